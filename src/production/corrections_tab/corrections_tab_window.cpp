/*
 * Builds and drives the page where a period's batches are loaded into a grid, edited and saved.
 * Charge fills the grid and copies it into GRD_controle_saisie; every later question of what
 * changed compares the two. The grid's signals bring keys, clicks and left cells to small
 * handlers, which call the rule functions and then refresh the total. The two frames take turns:
 * the dates are enabled while the records are hidden, and locked from Charge until Abandonne. Code
 * that reads the grid as a whole first settles the cell being typed in through
 * Regle_cellule_courante.
 */
#include "production/corrections_tab/corrections_tab_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "factories/record/factory_record.h"
#include "foundation/services/date_helpers.h"
#include "foundation/services/printed_files.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/text_input.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "production/batch_detail/batch_detail_window.h"
#include "production/components/recalculation_code_window.h"
#include "production/corrections_tab/posted_tonnage.h"
#include "production/corrections_tab/production_records.h"

namespace production {

namespace {

using foundation::Cree_bouton;
using foundation::Cree_case;
namespace col = colonnes_saisie;

// Function key codes follow one another, so each is an offset from F1: F4 is touche_f1 + 3.
constexpr int touche_f2 = foundation::touche_f1 + 1, touche_f3 = foundation::touche_f1 + 2,
              touche_f4 = foundation::touche_f1 + 3;
// Index 0 is the start of the period and 1 its end, so untouched hours cover whole days. They are
// also what an hour falls back to when its text cannot be completed.
const QString heures_defaut[2] = {QStringLiteral("00:00:00"), QStringLiteral("23:59:59")};
// The longest text each column shows, which widens it past its width in twips on this screen's font.
const char* const textes_les_plus_longs[col::nombre] = {
    "000",      "00000000000", "Mel", "0000000", "PORC CROISSANCE FARINE", "Ver", "Supp", "00/00/0000 00:00:00",
    "0000.000", "0000.000",    "",    "Ok"};
const QString texte_premier_produit = QStringLiteral("Choisissez d'abord une ligne contenant un produit !");

}  // namespace

// The widgets must exist before Relie connects them, and the columns be prepared before they are
// measured. The control copy comes last, so that the empty grid counts as unmodified.
Onglet_corrections_QIR::Onglet_corrections_QIR(QWidget* parent) : QWidget(parent) {
    Construit();
    Relie();
    Prepare_grille_saisie(*GRD_saisie);
    Elargit_colonnes();
    foundation::Copie_grille_controle(*GRD_saisie, GRD_controle_saisie);
}

void Onglet_corrections_QIR::Construit() {
    auto* page = new QVBoxLayout(this);

    FRA_date_QIR = foundation::Cree_cadre(this, QStringLiteral("FRA_date_QIR"), QStringLiteral("Date de fabrication"));
    auto* d = new QHBoxLayout(FRA_date_QIR);
    const QString libelles[2] = {QStringLiteral("Date debut :"), QStringLiteral("Date fin :")};
    // The index i ties everything together: 0 is the start and 1 the end in the labels, the
    // default hours, both arrays and the handlers connected in Relie.
    for (int i = 0; i < 2; ++i) {
        auto* date =
            new foundation::Zone_saisie(this, foundation::Nom_element(QStringLiteral("TXT_date_fabrication"), i));
        date->Fixe_indice(i);
        date->Fixe_format(foundation::Format_saisie::Date);
        date->Fixe_longueur_max(10);
        // The end date is filled from the start date: a date typed over it must replace it.
        date->Fixe_selection_a_l_entree(true);
        // The sample has one digit more than the ten characters allowed, and 12 pixels are added,
        // so a full date fits without scrolling.
        date->setFixedWidth(date->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
        auto* heure =
            new foundation::Zone_saisie(this, foundation::Nom_element(QStringLiteral("TXT_heure_fabrication"), i));
        heure->Fixe_indice(i);
        heure->Fixe_longueur_max(8);
        heure->Fixe_selection_a_l_entree(true);
        heure->setText(heures_defaut[i]);
        heure->setFixedWidth(heure->fontMetrics().horizontalAdvance(QStringLiteral("00:00:000")) + 12);
        auto* libelle = new QLabel(libelles[i], this);
        libelle->setBuddy(date);
        d->addWidget(libelle);
        d->addWidget(date);
        d->addWidget(heure);
        d->addSpacing(12);
        TXT_date_fabrication[size_t(i)] = date;
        TXT_heure_fabrication[size_t(i)] = heure;
    }
    BUT_OK_QIR = Cree_bouton(this, QStringLiteral("BUT_OK_QIR"), QStringLiteral("&OK"));
    d->addWidget(BUT_OK_QIR);
    d->addSpacing(12);
    CHK_code_usine = Cree_case(this, QStringLiteral("CHK_code_usine"), QStringLiteral("Tenir compte du code usine"));
    CHK_code_usine->setChecked(true);
    CHK_saisie_manuelle =
        Cree_case(this, QStringLiteral("CHK_saisie_manuelle"), QStringLiteral("Mode \"Saisie manuelle\""));
    auto* cases = new QVBoxLayout;
    cases->addWidget(CHK_code_usine);
    cases->addWidget(CHK_saisie_manuelle);
    d->addLayout(cases);
    BUT_purger_ORBEN =
        Cree_bouton(this, QStringLiteral("BUT_purger_ORBEN"), QStringLiteral("Purger les données ORBEN à ces dates"));
    // Stays hidden until Montre_purge gets a caption for the dates typed.
    BUT_purger_ORBEN->hide();
    foundation::Garde_place_cachee(BUT_purger_ORBEN);
    auto* haut = new QHBoxLayout;
    haut->addWidget(FRA_date_QIR);
    haut->addWidget(BUT_purger_ORBEN, 0, Qt::AlignVCenter);
    haut->addStretch();
    page->addLayout(haut);

    FRA_QIR = foundation::Cree_cadre(this, QStringLiteral("FRA_QIR"), QStringLiteral("Saisie QIR"));
    auto* q = new QHBoxLayout(FRA_QIR);
    auto* gauche = new QVBoxLayout;
    // Kept for Elargit_noms, which measures this column's width against the grid's to know how far
    // the names may grow.
    zone_grille = gauche;
    GRD_saisie = new foundation::Grille(this, QStringLiteral("GRD_saisie"));
    GRD_saisie->setToolTip(QStringLiteral("Ici, saisissez les quantités en tonnes !"));
    gauche->addWidget(GRD_saisie, 1);
    auto* bas = new QHBoxLayout;
    auto* aides = new QVBoxLayout;
    aides->addWidget(new QLabel(QStringLiteral("<F2> Prochain produit identique  <F3> Doublon ?"), this));
    aides->addWidget(new QLabel(QStringLiteral("<F4> Tous les doublons présumés"), this));
    bas->addLayout(aides);
    bas->addStretch();
    auto* total = new QLabel(QStringLiteral("Total :"), this);
    TXT_total = foundation::Cree_zone(this, QStringLiteral("TXT_total"));
    TXT_total->setReadOnly(true);
    TXT_total->setAlignment(Qt::AlignRight);
    TXT_total->setFixedWidth(TXT_total->fontMetrics().horizontalAdvance(QStringLiteral("0000000.000")) + 12);
    total->setBuddy(TXT_total);
    bas->addWidget(total);
    bas->addWidget(TXT_total);
    gauche->addLayout(bas);
    q->addLayout(gauche, 1);

    BUT_flagger = Cree_bouton(this, QStringLiteral("BUT_flagger"), QStringLiteral("Tout flagger"));
    BUT_deflagger = Cree_bouton(this, QStringLiteral("BUT_deflagger"), QStringLiteral("Tout déflagger"));
    BUT_increment_date = Cree_bouton(this, QStringLiteral("BUT_increment_date"),
                                     QStringLiteral("Incrémenter la date à partir de ce point"));
    BUT_decrement_date = Cree_bouton(this, QStringLiteral("BUT_decrement_date"),
                                     QStringLiteral("Décrémenter la date à partir de ce point"));
    BUT_recalcul_compo = Cree_bouton(this, QStringLiteral("BUT_recalcul_compo"), QStringLiteral("Recalcul magique"));
    // The captions change with the selection: the column keeps the width of the longest.
    for (QPushButton* b : {BUT_increment_date, BUT_decrement_date})
        b->setMinimumWidth(
            b->fontMetrics().horizontalAdvance(QStringLiteral("Décrémenter la date de cette sélection")) + 24);
    CHK_jour_par_jour_QIR = Cree_case(this, QStringLiteral("CHK_jour_par_jour_QIR"), QStringLiteral("Jour par jour"));
    CHK_fichier = Cree_case(this, QStringLiteral("CHK_fichier"), QStringLiteral("Fichier"));
    BUT_imprimer_QIR = Cree_bouton(this, QStringLiteral("BUT_imprimer_QIR"), QStringLiteral("&Imprimer"));
    BUT_enregistrer_QIR = Cree_bouton(this, QStringLiteral("BUT_enregistrer_QIR"), QStringLiteral("&Enregistrer"));
    BUT_abandon_QIR = Cree_bouton(this, QStringLiteral("BUT_abandon_QIR"), QStringLiteral("&Abandon"));
    auto* droite = new QVBoxLayout;
    for (QPushButton* b : {BUT_flagger, BUT_deflagger, BUT_increment_date, BUT_decrement_date, BUT_recalcul_compo})
        droite->addWidget(b);
    droite->addStretch();
    auto* impression = new QHBoxLayout;
    impression->addWidget(CHK_jour_par_jour_QIR);
    impression->addWidget(CHK_fichier);
    droite->addLayout(impression);
    for (QPushButton* b : {BUT_imprimer_QIR, BUT_enregistrer_QIR, BUT_abandon_QIR}) droite->addWidget(b);
    q->addLayout(droite);
    // Hidden until Charge shows it. Its hidden state also serves as the test for "no records
    // loaded" in Donnees_modifiees and Elargit_noms.
    FRA_QIR->hide();
    page->addWidget(FRA_QIR, 1);
    // While the records frame is hidden, this stretch takes the free height and keeps the dates at
    // the top; once shown, the frame's factor of 1 wins the height over it.
    page->addStretch();
}

void Onglet_corrections_QIR::Relie() {
    connect(BUT_OK_QIR, &QPushButton::clicked, this, [this] { Charge(); });
    connect(BUT_enregistrer_QIR, &QPushButton::clicked, this, [this] { Enregistre(); });
    connect(BUT_abandon_QIR, &QPushButton::clicked, this, [this] { Abandonne(); });
    for (int i = 0; i < 2; ++i) {
        connect(TXT_date_fabrication[size_t(i)], &foundation::Zone_saisie::Focus_perdu, this,
                [this, i] { Quitte_date(i); });
        connect(TXT_heure_fabrication[size_t(i)], &foundation::Zone_saisie::Focus_perdu, this,
                [this, i] { Quitte_heure(i); });
        // The key code comes by reference: a handler that sets it to 0 has consumed the key. The
        // index is captured by value because the loop variable is gone when the signal fires.
        connect(TXT_heure_fabrication[size_t(i)], &foundation::Zone_saisie::Touche_pressee, this,
                [this, i](int& code) { Touche_heure(i, code); });
    }
    // The clicked signal comes from the user and not from setChecked, so putting the check back in
    // Code_usine_clique does not bring the handler in again.
    connect(CHK_code_usine, &QCheckBox::clicked, this, [this] { Code_usine_clique(); });
    // Unlike clicked, toggled also fires when code changes the box: Charge relies on it to switch
    // the grid to manual entry when it finds no batch.
    connect(CHK_saisie_manuelle, &QCheckBox::toggled, this, [this](bool manuelle) {
        // A cell now hidden is left for one shown (which tells the grid's rules of a cell left).
        Fixe_saisie_manuelle(*GRD_saisie, manuelle);
        Elargit_colonnes();
    });
    connect(BUT_flagger, &QPushButton::clicked, this, [this] { Flagge_tout(*GRD_saisie, GRD_controle_saisie, true); });
    connect(BUT_deflagger, &QPushButton::clicked, this,
            [this] { Flagge_tout(*GRD_saisie, GRD_controle_saisie, false); });
    connect(BUT_increment_date, &QPushButton::clicked, this, [this] { Decale(1); });
    connect(BUT_decrement_date, &QPushButton::clicked, this, [this] { Decale(-1); });
    connect(BUT_purger_ORBEN, &QPushButton::clicked, this, [this] { Purge(); });
    connect(BUT_recalcul_compo, &QPushButton::clicked, this, [this] { Recalcule(); });
    connect(BUT_imprimer_QIR, &QPushButton::clicked, this, [this] {
        // On the PDF printer the print is a file: the user is told where.
        const foundation::Suivi_pdf pdf;
        Imprime_fabrications(*GRD_saisie, TXT_date_fabrication[0]->text(), TXT_date_fabrication[1]->text(),
                             CHK_jour_par_jour_QIR->isChecked(), CHK_fichier->isChecked());
        pdf.Annonce();
    });
    Relie_grille();
}

// Touche_grille receives the characters typed, with Enter and the clipboard keys, while
// Touche_enfoncee receives Delete and the function keys. Each can consume its key through the
// reference.
void Onglet_corrections_QIR::Relie_grille() {
    foundation::Grille* g = GRD_saisie;
    connect(g, &foundation::Grille::Touche_pressee, this, [this](int& code) { Touche_grille(code); });
    connect(g, &foundation::Grille::Touche_enfoncee, this,
            [this](int& code, int majuscules) { Touche_enfoncee(code, majuscules); });
    connect(g, &foundation::Grille::Click, this, [this] { Clic_grille(); });
    connect(g, &foundation::Grille::Souris_relachee, this,
            [this](int bouton, int, int, int) { Souris_relachee(bouton); });
    // The answer is not used here; callers that must stop on a refusal go through
    // Regle_cellule_courante instead.
    connect(g, &foundation::Grille::Cellule_quittee, this,
            [this](int ligne, int colonne) { Quitte_cellule(ligne, colonne); });
    // Giving up an entry can bring back another tonnage, so the total is taken again.
    connect(g, &foundation::Grille::Saisie_annulee, this, [this](int) { Affiche_total(); });
    // Entete_detail gives nothing for a row that has no detail to show, and the double click then
    // does nothing.
    connect(g, &foundation::Grille::Double_click, this, [this] {
        if (const auto valeurs = Entete_detail(*GRD_saisie, GRD_saisie->Ligne()))
            Ouvre_detail_fabrication(window(), *valeurs);
    });
}

// A width of 0 marks a hidden column, which is skipped so that it stays hidden. The others can
// only grow here, since the larger of the present width and the sample's is kept; calling this
// again is therefore harmless.
void Onglet_corrections_QIR::Elargit_colonnes() {
    foundation::Grille& g = *GRD_saisie;
    for (int c = 0; c < col::nombre; ++c)
        if (const int twips = g.Largeur_colonne(c); twips > 0)
            g.Fixe_largeur_colonne(
                c,
                std::max(twips, foundation::Pixels_en_twips(
                                    g.fontMetrics().horizontalAdvance(QLatin1String(textes_les_plus_longs[c])) + 12)));
    // Must come before Elargit_noms, which works out the free room from the grid's own width.
    foundation::Ajuste_largeur_grille(g);
    Elargit_noms();
}

void Onglet_corrections_QIR::Elargit_noms() {
    foundation::Grille& g = *GRD_saisie;
    if (FRA_QIR->isHidden() || g.Largeur_colonne(col::nom) == 0) return;
    int voulue = 0;
    // Row 0 holds the headings, so the names start at row 1.
    for (int r = 1; r < g.Nb_lignes(); ++r)
        voulue = std::max(voulue, g.fontMetrics().horizontalAdvance(g.Texte(r, col::nom).trimmed()) + 12);
    // Column widths are held in twips and text is measured in pixels: the comparison is made in
    // pixels and converted back when the width is set.
    const int actuelle = foundation::Twips_en_pixels(g.Largeur_colonne(col::nom));
    if (voulue <= actuelle) return;
    // The room the frame leaves beside the grid, which is as wide as its columns: the window keeps
    // its size.
    layout()->activate();
    const int place = zone_grille->geometry().width() - g.width();
    if (place <= 0) return;
    // The column grows by what it lacks or by the room left, whichever is smaller. With 150 pixels
    // now, 210 wanted and 40 free, min(60, 40) gives 190, and the longest names stay cut.
    g.Fixe_largeur_colonne(col::nom, foundation::Pixels_en_twips(actuelle + std::min(voulue - actuelle, place)));
    foundation::Ajuste_largeur_grille(g);
}

bool Onglet_corrections_QIR::Donnees_modifiees() const {
    // No records shown (none loaded, or a factory opened since): nothing to lose.
    return !FRA_QIR->isHidden() && foundation::Grille_modifiee(*GRD_saisie, GRD_controle_saisie);
}

void Onglet_corrections_QIR::Affiche_total() {
    const double total = Calcule_total(*GRD_saisie, GRD_saisie->Ligne(), GRD_saisie->Ligne_selection());
    // At most three decimals are shown: 12.5 stays "12.5", while 12 first comes out as "12." and
    // loses its last character below.
    QString texte = platform::Format_nombre(total, QStringLiteral("0.###"));
    // A whole number of tonnes without the bare separator the format leaves.
    if (texte.endsWith(QLatin1Char('.')) || texte.endsWith(QLatin1Char(','))) texte.chop(1);
    TXT_total->setText(texte);
}

// One optional decides both things: a caption shows the button with that text, and none hides it.
// It must be called again when the period changes, or the button would go on announcing earlier
// dates.
void Onglet_corrections_QIR::Montre_purge() {
    const auto libelle =
        Libelle_purge(TXT_date_fabrication[0]->text(), TXT_heure_fabrication[0]->text(),
                      TXT_date_fabrication[1]->text(), TXT_heure_fabrication[1]->text(), platform::Aujourdhui());
    if (libelle) BUT_purger_ORBEN->setText(*libelle);
    BUT_purger_ORBEN->setVisible(libelle.has_value());
}

void Onglet_corrections_QIR::Charge() {
    const auto periode = Verifie_periode_saisie(TXT_date_fabrication[0]->text(), TXT_heure_fabrication[0]->text(),
                                                TXT_date_fabrication[1]->text(), TXT_heure_fabrication[1]->text(),
                                                platform::Aujourdhui());
    // A refused period leaves the grid, its control copy and both frames as they were.
    if (!periode) return;
    int n = 0;
    {
        // The inner block closes before the message box below, so the wait cursor does not last
        // while the user reads it.
        foundation::Sablier sablier;
        GRD_saisie->Fixe_redessin(false);
        n = Charge_fabrications(*GRD_saisie, *periode, CHK_code_usine->isChecked());
        GRD_saisie->Fixe_cellule(1, col::lot);
        Rend_colonne_visible(*GRD_saisie);
        GRD_saisie->Fixe_redessin(true);
        Affiche_total();
        // Taken once the grid is filled, so that freshly loaded records do not count as changes.
        foundation::Copie_grille_controle(*GRD_saisie, GRD_controle_saisie);
    }
    // An empty period still opens the grid, in manual entry, so that batches can be typed in.
    // Checking the box fires its toggled handler, which changes the columns, unless it was already
    // checked.
    if (n == 0) {
        platform::MsgBox(QStringLiteral("Aucune fabrication QIR sur cette période !"));
        BUT_purger_ORBEN->hide();
        CHK_saisie_manuelle->setChecked(true);
    }
    // The frame is shown before the columns are widened because Elargit_noms returns at once while
    // it is hidden.
    FRA_QIR->show();
    // Locks the period so that the dates on screen remain those of the records; Abandonne unlocks
    // it.
    FRA_date_QIR->setEnabled(false);
    Elargit_colonnes();
    GRD_saisie->setFocus();
}

void Onglet_corrections_QIR::Enregistre() {
    {
        foundation::Sablier sablier;
        // The cell being typed in obeys its rules before the save reads it; a refusal was told.
        if (!Regle_cellule_courante()) return;
        // What is saved is done with: Escape no longer gives it up.
        GRD_saisie->Fixe_saisie_en_cours(false);
        // A save that does not succeed ends here, with the records still on screen to be corrected
        // or saved again.
        if (!Enregistre_fabrications(*GRD_saisie, GRD_controle_saisie, true)) return;
    }
    // Records reloaded as the base holds them bring their names.
    Elargit_noms();
    Affiche_total();
}

void Onglet_corrections_QIR::Abandonne() {
    // The question is asked when something changed; any answer but Oui, closing the box included,
    // keeps the records open.
    if (Donnees_modifiees() &&
        platform::MsgBox(QStringLiteral("Etes-vous sur de vouloir abandonner les modifications ?"),
                         platform::Boutons::OuiNon) != platform::Reponse::Oui)
        return;
    // The copy goes from the grid to the control, not back: the abandoned values stay in the
    // hidden grid but no longer count as changes, until the next load replaces them.
    foundation::Copie_grille_controle(*GRD_saisie, GRD_controle_saisie);
    FRA_QIR->hide();
    FRA_date_QIR->setEnabled(true);
    BUT_purger_ORBEN->hide();
    TXT_date_fabrication[0]->setFocus();
}

void Onglet_corrections_QIR::Quitte_date(int i) {
    auto* du = TXT_date_fabrication[0];
    auto* au = TXT_date_fabrication[1];
    // Leaving the start date keeps the end from preceding it. With a start of 15/03, an empty end
    // becomes 15/03 at 23:59:59, an end of 10/03 becomes 15/03 with its hour kept, and 20/03
    // stays. If either date cannot be read, no comparison is made. Leaving the end date corrects
    // nothing.
    if (i == 0) {
        const auto debut = foundation::Lit_date_texte(du->text().trimmed());
        if (au->text().trimmed().isEmpty()) {
            au->setText(du->text());
            TXT_heure_fabrication[1]->setText(heures_defaut[1]);
        } else if (const auto fin = foundation::Lit_date_texte(au->text().trimmed()); debut && fin && *fin < *debut) {
            au->setText(du->text());
        }
    }
    Montre_purge();
}

// Complete_heure turns what was typed into a full hour, which replaces the text. When it cannot, a
// beep tells the user and the field returns to its default.
void Onglet_corrections_QIR::Quitte_heure(int i) {
    auto* boite = TXT_heure_fabrication[size_t(i)];
    if (const auto heure = Complete_heure(boite->text())) {
        boite->setText(*heure);
        return;
    }
    QApplication::beep();
    boite->setText(heures_defaut[i]);
}

void Onglet_corrections_QIR::Touche_heure(int i, int& code) {
    auto* boite = TXT_heure_fabrication[size_t(i)];
    // Escape gives the field its default hour back, not the text it held on entry.
    if (code == foundation::touche_echap) {
        boite->setText(heures_defaut[i]);
        code = 0;
    } else if (code == foundation::touche_entree && i == 1) {
        code = 0;
        // An hour that cannot be completed becomes 23:59:59 before Quitte_heure sees it, so Enter
        // goes on without the beep.
        if (!Complete_heure(boite->text())) boite->setText(heures_defaut[1]);
        Quitte_heure(1);
        Montre_purge();
        // Enter on the end hour acts as OK, but not while the dates are locked: reloading then
        // would overwrite the records being edited.
        if (FRA_date_QIR->isEnabled()) Charge();
    }
}

void Onglet_corrections_QIR::Code_usine_clique() {
    // Checking the box needs no confirmation; unchecking it does, and any answer but Oui checks it
    // again.
    if (CHK_code_usine->isChecked()) return;
    if (platform::MsgBox(
            QStringLiteral("ATTENTION, êtes vous vraiment sûr de ne pas vouloir tenir compte de l'usine ?"),
            platform::Boutons::OuiNon) != platform::Reponse::Oui)
        CHK_code_usine->setChecked(true);
}

void Onglet_corrections_QIR::Touche_grille(int& code) {
    foundation::Grille& g = *GRD_saisie;
    // The key is copied first because code is cleared on the next line.
    const int touche = code;
    code = 0;  // every key is handled here
    if (touche == foundation::touche_ctrl_c) {
        foundation::Copie_presse_papier(g, false);
        return;
    }
    if (touche == foundation::touche_ctrl_v) {
        // The cell being typed in obeys its rules first: the paste starts from a settled grid.
        if (!Regle_cellule_courante()) return;
        const auto texte = foundation::Lit_presse_papier();
        // A clipboard without text leaves the grid untouched.
        if (!texte) return;
        Colle_corrections(g, *texte, platform::Aujourdhui());
        Elargit_noms();
        Affiche_total();
        return;
    }
    if (touche == foundation::touche_entree) {
        // The cell obeys its rules before a new row copies its day.
        Regle_cellule_courante();
        if (Entree_corrections(g, GRD_controle_saisie)) foundation::Rend_ligne_visible(g);
        return;
    }
    // Tested after the clipboard keys and Enter, which therefore keep their meaning in the flag
    // column.
    if (g.Colonne() == col::ok) {
        // A key that types toggles the flag; Escape, Backspace and the control keys never do: the
        // batch un-flagged would be posted again by the next retrieval.
        if (touche >= foundation::touche_espace) Bascule_drapeau(g, GRD_controle_saisie, g.Ligne());
        return;
    }
    if (Saisit_correction(g, touche)) Affiche_total();
}

// Unlike in Touche_grille, the code is cleared for the handled keys alone; any other passes on
// unchanged. Each path ends by refreshing the total, since rows may have gone or the current row
// moved.
void Onglet_corrections_QIR::Touche_enfoncee(int& code, int) {
    foundation::Grille& g = *GRD_saisie;
    const int r = g.Ligne();
    const int touche = code;
    switch (touche) {
        case foundation::touche_suppr: {
            code = 0;
            foundation::Sablier sablier;
            g.Fixe_redessin(false);
            // Removes from the current row to the other end of the selection, which is the same
            // row when nothing is selected.
            Supprime_lignes_saisie(g, r, g.Ligne_selection());
            g.Fixe_redessin(true);
            break;
        }
        case touche_f2:
        case touche_f3: {
            code = 0;
            // Both searches start from the product of the current row, so a row without a code has
            // nothing to look for.
            if (g.Texte(r, col::code).isEmpty()) {
                platform::MsgBox(texte_premier_produit);
                break;
            }
            const bool doublon = touche == touche_f3;
            const int suivante = doublon ? Doublon_suivant(g, r) : Prochain_identique(g, r);
            // Row 0 is the heading, so 0 can stand for "not found". F3 then says so, while F2
            // leaves the cursor in place silently.
            if (suivante != 0) {
                g.Fixe_cellule(suivante, g.Colonne());
                foundation::Rend_ligne_visible(g);
            } else if (doublon) {
                platform::MsgBox(QStringLiteral("Pas de doublon de cette ligne !"));
            }
            break;
        }
        case touche_f4: {
            code = 0;
            std::vector<std::pair<int, int>> doublons;
            {
                foundation::Sablier sablier;
                g.Fixe_redessin(false);
                doublons = Doublons_presumes(g);
                for (const auto& [ligne, doublon] : doublons) {
                    // The current cell moves to each duplicate in turn and ends on the last, in
                    // the column the user was in. The second row of each pair is the one coloured,
                    // from column 1 on.
                    g.Fixe_cellule(doublon, g.Colonne());
                    for (int c = 1; c < col::nombre; ++c) g.Fixe_couleur_fond(doublon, c, QColor(255, 0, 0));
                }
                g.Fixe_redessin(true);
            }
            // Shown after the block, with redrawing back on, so the red rows can be seen behind
            // it. It is also shown when the count is 0.
            platform::MsgBox(Message_doublons(int(doublons.size())));
            break;
        }
        default: break;
    }
    Affiche_total();
}

void Onglet_corrections_QIR::Clic_grille() {
    foundation::Grille& g = *GRD_saisie;
    // A click on the heading row changes no flag.
    if (g.Colonne() == col::ok && g.Ligne() >= 1) Bascule_drapeau(g, GRD_controle_saisie, g.Ligne());
}

void Onglet_corrections_QIR::Souris_relachee(int bouton) {
    foundation::Grille& g = *GRD_saisie;
    // A selection here means several rows released with button 1. The captions just announce the
    // range; Decale asks Lignes_decalees for the real one when a button is pressed.
    const bool selection = bouton == 1 && g.Ligne() != g.Ligne_selection();
    BUT_increment_date->setText(selection ? QStringLiteral("Incrémenter la date de cette sélection")
                                          : QStringLiteral("Incrémenter la date à partir de ce point"));
    BUT_decrement_date->setText(selection ? QStringLiteral("Décrémenter la date de cette sélection")
                                          : QStringLiteral("Décrémenter la date à partir de ce point"));
    Affiche_total();
}

// The single road for a cell's rules, whether the user leaves it or a command settles it first, so
// both get the same checks and the same beep.
bool Onglet_corrections_QIR::Quitte_cellule(int ligne, int colonne) {
    const bool accepte = Quitte_cellule_saisie(*GRD_saisie, ligne, colonne, platform::Aujourdhui());
    if (!accepte) QApplication::beep();
    // A code typed brings its formula's name.
    if (colonne == col::code) Elargit_noms();
    return accepte;
}

bool Onglet_corrections_QIR::Regle_cellule_courante() {
    return Quitte_cellule(GRD_saisie->Ligne_entree(), GRD_saisie->Colonne_entree());
}

void Onglet_corrections_QIR::Decale(int jours) {
    // The first and last rows to shift come from the grid's state at the time of the click; jours
    // is 1 or -1.
    const auto [de, a] = Lignes_decalees(*GRD_saisie);
    Decale_dates(*GRD_saisie, de, a, jours);
}

void Onglet_corrections_QIR::Purge() {
    const auto du = foundation::Lit_date_texte(TXT_date_fabrication[0]->text().trimmed());
    const auto au = foundation::Lit_date_texte(TXT_date_fabrication[1]->text().trimmed());
    // Works on whole days: the hours typed are not passed on, and nothing is purged unless both
    // dates can be read.
    if (du && au) Purge_ORBEN(du->date(), au->date());
}


void Onglet_corrections_QIR::Recalcule() {
    // A cancel stops here. The code is not compared in this page but handed to
    // Recalcule_composants with the grid and its control copy.
    const auto code = Demande_code_magique(window());
    if (!code) return;
    Recalcule_composants(*GRD_saisie, GRD_controle_saisie, *code, [this](bool visible) {
        // The progress frame and its label belong to the hosting window and are looked up by name;
        // a host without them simply shows no progress.
        if (auto* cadre = window()->findChild<QGroupBox*>(QStringLiteral("FRA_avance"))) cadre->setVisible(visible);
        if (auto* ligne = window()->findChild<QLabel*>(QStringLiteral("ZLB_avance")))
            ligne->setText(visible ? QStringLiteral("Patience, recalculs en cours...") : QString());
        // Lets the window repaint now, since the recalculation would otherwise hold the event loop
        // and the message would not appear in time.
        QCoreApplication::processEvents();
    });
}

}  // namespace production
