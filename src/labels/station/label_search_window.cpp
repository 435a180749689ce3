/*
 * Searches the stored labels by formula number or article code and lets the user pick one or send
 * it again. The criteria typed go through Chercher() to Cherche_etiquettes, and the labels found
 * fill the grid while the criteria frame is disabled. Two states share the window, criteria and
 * results; Montre_resultats() switches between them, and the caption of BUT_quitter tells
 * Quitter() which one is on. A chosen row leaves its label number in Tag, to be read by the caller
 * once exec() returns. Grid row 0 is the header, so the row handlers start at 1.
 */
#include "labels/station/label_search_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/window_helpers.h"
#include "labels/station/label_search.h"
#include "labels/station/station_rules.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace labels {
namespace {

// These two captions also hold the window's state: Quitter() compares the button's text with
// titre_abandon, so they must stay different and Montre_resultats() must set the button from them.
const QString titre_quitter = QStringLiteral("&Quitter");
const QString titre_abandon = QStringLiteral("&Abandon");
// The widths, the titles in Prepare_grille(), the cells in Chercher() and the indexes col_numero
// and col_code all follow one column order; a column added or moved has to change in each of them.
constexpr int nb_colonnes = 7;
// The date column shows the edition time too, hence wider than a date alone needs.
constexpr std::array<int, nb_colonnes> largeurs{500, 1300, 2300, 900, 1200, 4000, 900};

}  // namespace

// With these flags the title bar has no close button. Escape still goes straight to reject()
// through QDialog, without passing by Quitter().
FRM_recherche_etiquette::FRM_recherche_etiquette(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FRM_recherche_etiquette"));
    setWindowTitle(QStringLiteral("Recherche des étiquettes d'une spécification"));
    setModal(true);
    QPalette blanc = palette();
    blanc.setColor(QPalette::Window, Qt::white);
    setPalette(blanc);
    setAutoFillBackground(true);

    FRA_sp_nr = foundation::Cree_cadre(this, QStringLiteral("FRA_sp_nr"));
    auto* quoi = new QHBoxLayout;
    const auto options =
        foundation::Cree_options<2>(FRA_sp_nr, QStringLiteral("OPT_quoi"),
                                    {QStringLiteral("Spec ORBEN"), QStringLiteral("Code article (Gescom)")}, quoi);
    OPT_quoi = options;
    OPT_quoi[0]->setChecked(true);
    ZLB_quoi = new QLabel(QStringLiteral("Spécification ORBEN :"), FRA_sp_nr);
    ZLB_quoi->setObjectName(QStringLiteral("ZLB_quoi"));
    TXT_sp_nr = foundation::Cree_zone(FRA_sp_nr, QStringLiteral("TXT_sp_nr"), 9);
    // The field serves both options, so an article code is held to digits as well. The pattern
    // also matches an empty text, which can therefore reach Cherche_etiquettes.
    TXT_sp_nr->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), TXT_sp_nr));
    TXT_date = foundation::Cree_zone(FRA_sp_nr, QStringLiteral("TXT_date"), 10);
    CHK_date = foundation::Cree_case(FRA_sp_nr, QStringLiteral("CHK_date"),
                                     QStringLiteral("Etiquettes de moins d'un an avant cette date"));
    CHK_date->setChecked(true);
    BUT_chercher = foundation::Cree_bouton(FRA_sp_nr, QStringLiteral("BUT_chercher"), QStringLiteral("&Chercher"));
    auto* criteres = new QGridLayout(FRA_sp_nr);
    criteres->addLayout(quoi, 0, 0, 1, 3);
    criteres->addWidget(ZLB_quoi, 1, 0);
    criteres->addWidget(TXT_sp_nr, 1, 1);
    criteres->addWidget(new QLabel(QStringLiteral("Editées avant le :"), FRA_sp_nr), 2, 0);
    criteres->addWidget(TXT_date, 2, 1);
    criteres->addWidget(CHK_date, 3, 0, 1, 2);
    criteres->addWidget(BUT_chercher, 1, 2, 3, 1, Qt::AlignCenter);
    criteres->setColumnStretch(3, 1);

    FRA_etiq = foundation::Cree_cadre(this, QStringLiteral("FRA_etiq"));
    GRD_etiq = new foundation::Grille(FRA_etiq, QStringLiteral("GRD_etiq"));
    ZLB_aucune = new QLabel(QStringLiteral("Aucune étiquette pour cette spécification !"), FRA_etiq);
    ZLB_aucune->setObjectName(QStringLiteral("ZLB_aucune"));
    ZLB_aucune->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    ZLB_aucune->setAlignment(Qt::AlignCenter);
    auto* pile = new QStackedLayout(FRA_etiq);
    // StackAll keeps both pages on show instead of a current one, so Chercher() decides with
    // setVisible whether the grid or the message is seen.
    pile->setStackingMode(QStackedLayout::StackAll);
    pile->addWidget(GRD_etiq);
    pile->addWidget(ZLB_aucune);
    FRA_etiq->hide();

    BUT_quitter = foundation::Cree_bouton(this, QStringLiteral("BUT_quitter"), titre_quitter);
    MNU_envoi = new QMenu(QStringLiteral("Envoi"), this);
    MNU_envoi->setObjectName(QStringLiteral("MNU_envoi"));
    MNU_envoyer = MNU_envoi->addAction(QStringLiteral("Envoyer"));
    MNU_envoyer->setObjectName(QStringLiteral("MNU_envoyer"));
    // No slot is connected to this entry here: choosing it just closes the menu, as a QMenu does
    // by itself.
    MNU_echap = MNU_envoi->addAction(QStringLiteral("Echap"));
    MNU_echap->setObjectName(QStringLiteral("MNU_echap"));

    auto* tout = new QVBoxLayout(this);
    // The criteria keep their height; the results take the room, or nothing does before a search.
    FRA_sp_nr->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    tout->addWidget(FRA_sp_nr);
    tout->addWidget(FRA_etiq, 1);
    // While FRA_etiq is hidden this stretch holds the criteria at the top; once the frame is
    // visible its factor of 1 wins over the stretch's 0 and the results take the height.
    tout->addStretch();
    tout->addLayout(foundation::Rangee_boutons({BUT_quitter}));
    tout->addSpacing(14);
    resize(900, 560);
    foundation::Ajoute_titre_forme(this);
    Prepare_grille();

    // Changing the option alters the caption alone: a number already typed stays and is searched
    // as the other kind.
    for (int i = 0; i < 2; ++i)
        foundation::Sur_clic(OPT_quoi[size_t(i)], [this, i] {
            ZLB_quoi->setText(i == 1 ? QStringLiteral("Code_article :") : QStringLiteral("Spécification ORBEN :"));
        });
    connect(BUT_chercher, &QPushButton::clicked, this, [this] { Chercher(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { Quitter(); });
    connect(GRD_etiq, &foundation::Grille::Double_click, this, [this] { Choisit_ligne(GRD_etiq->Ligne()); });
    connect(GRD_etiq, &foundation::Grille::Souris_enfoncee, this, [this](int bouton, int, int x, int y) {
        if (bouton != 2) return;
        int ligne = 0, colonne = 0;
        // The row comes from the mouse position, not from Ligne(); Menu_ligne() then makes it
        // current.
        foundation::Renvoie_cellule_souris(*GRD_etiq, x, y, ligne, colonne);
        Menu_ligne(ligne);
    });
    connect(MNU_envoyer, &QAction::triggered, this, [this] { Envoyer(); });
}

// Tag is emptied at each showing because leaving by Escape does not go through Quitter(): a window
// shown twice would otherwise hand back the earlier choice. The date also returns to today.
void FRM_recherche_etiquette::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Tag.clear();
    TXT_date->setText(Texte_date_edition(platform::Aujourdhui()));
}

// Brings the grid back to its header alone. It runs at construction and again before each fill, so
// cutting to one row drops the labels of the previous search. Drawing is off meanwhile and has to
// be turned on again at the end.
void FRM_recherche_etiquette::Prepare_grille() {
    foundation::Grille& g = *GRD_etiq;
    g.Fixe_redessin(false);
    g.Fixe_nb_colonnes(nb_colonnes);
    g.Fixe_nb_lignes(1);
    g.Fixe_lignes_fixes(1);
    g.Fixe_colonnes_fixes(0);
    // Two columns are headed "Code": index 1 (col_numero) receives e.numero and index 4 (col_code)
    // receives e.code.
    const QStringList titres{QStringLiteral("N°"),      QStringLiteral("Code"), QStringLiteral("Date"),
                             QStringLiteral("VerEtiq"), QStringLiteral("Code"), QStringLiteral("Produit"),
                             QStringLiteral("VerProd")};
    for (int c = 0; c < nb_colonnes; ++c) {
        g.Fixe_largeur_colonne(c, largeurs[size_t(c)]);
        g.Fixe_texte(0, c, titres[c]);
    }
    g.Fixe_redessin(true);
}

// The criteria are disabled, not cleared, so going back from the results finds them as they were
// typed.
void FRM_recherche_etiquette::Montre_resultats(bool montres) {
    FRA_etiq->setVisible(montres);
    FRA_sp_nr->setEnabled(!montres);
    BUT_quitter->setText(montres ? titre_abandon : titre_quitter);
}

void FRM_recherche_etiquette::Chercher() {
    Critere_recherche_etiquette critere{OPT_quoi[1]->isChecked(), TXT_sp_nr->text(), TXT_date->text(),
                                        CHK_date->isChecked()};
    std::optional<Resultat_recherche_etiquette> resultat;
    {
        foundation::Sablier sablier;
        resultat = Cherche_etiquettes(critere, platform::Aujourdhui());
        // No result at all leaves the window as it was: the grid has not been touched yet and the
        // criteria stay open for correction.
        if (!resultat) return;
        Prepare_grille();
        foundation::Grille& g = *GRD_etiq;
        // One row more than the labels, for the header: 3 labels give 4 rows, the header at 0 and
        // the labels at 1 to 3, numbered likewise in the first column.
        g.Fixe_nb_lignes(int(resultat->etiquettes.size()) + 1);
        int ligne = 0;
        for (const Etiquette_trouvee& e : resultat->etiquettes) {
            ++ligne;
            const QStringList cellules{QString::number(ligne), e.numero, e.date, e.version_etiquette, e.code, e.produit,
                                       e.version_produit};
            for (int c = 0; c < nb_colonnes; ++c) g.Fixe_texte(ligne, c, cellules[c]);
        }
        foundation::Ajuste_largeur_grille(g);
    }
    // The choice between grid and message rests on lignes_lues, not on the number of labels put in
    // the grid.
    GRD_etiq->setVisible(resultat->lignes_lues);
    ZLB_aucune->setVisible(!resultat->lignes_lues);
    Montre_resultats(true);
}

// With results on show a first click only returns to the criteria; the next one closes the dialog
// with Tag empty.
void FRM_recherche_etiquette::Quitter() {
    if (BUT_quitter->text() == titre_abandon) {
        Montre_resultats(false);
        return;
    }
    Tag.clear();
    reject();
}

// Accepts rows 1 to Nb_lignes() - 1: of 4 rows, 1 to 3 pass while 0 (the header) and 4 are ignored
// and the dialog stays open. Tag is set before accept() so that it is ready when exec() returns.
void FRM_recherche_etiquette::Choisit_ligne(int ligne) {
    if (ligne < 1 || ligne >= GRD_etiq->Nb_lignes()) return;
    Tag = GRD_etiq->Texte(ligne, col_numero);
    accept();
}

void FRM_recherche_etiquette::Menu_ligne(int ligne) {
    if (ligne < 1 || ligne >= GRD_etiq->Nb_lignes()) return;
    // Envoyer() takes no row and reads the current one, so the row clicked must become current
    // before the menu opens. A negative column, when none is current, becomes 0.
    GRD_etiq->Fixe_cellule(ligne, GRD_etiq->Colonne() < 0 ? 0 : GRD_etiq->Colonne());
    // popup() returns at once; the sending comes later, through the triggered signal of
    // MNU_envoyer.
    MNU_envoi->popup(QCursor::pos());
}

// The row is checked again because this runs apart from Menu_ligne(). The dialog stays open and
// Tag is left alone, so several labels can be sent in turn.
void FRM_recherche_etiquette::Envoyer() {
    const int ligne = GRD_etiq->Ligne();
    if (ligne < 1 || ligne >= GRD_etiq->Nb_lignes()) return;
    Renvoie_etiquette(int32_t(platform::Val(GRD_etiq->Texte(ligne, col_numero))), GRD_etiq->Texte(ligne, col_code));
}

}  // namespace labels
