/*
 * Shows the formulas of a selection that have an XML file, lets the user tick them, and starts the
 * sending. The constructor does the preparation: it archives old files, reads the recipients, then
 * fills the grid. A hidden grid is the sign that there is nothing to send, and OK relies on it.
 * Ticks live only in the grid cells, changed by the two buttons or by pressing and releasing the
 * mouse in the last column.
 */
#include "formats/premix_xml/premix_xml_window.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "factories/record/factory_record.h"
#include "formats/premix_xml/premix_xml.h"
#include "formats/xml_recipients/xml_recipients.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"

namespace formats {

using foundation::Grille;

FRM_liste_ftp_YTR::FRM_liste_ftp_YTR(const QStringList& lignes_selection, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_liste_ftp_YTR"));
    setWindowTitle(QStringLiteral("Envoi des fichiers XML de ORBEN"));
    setModal(true);
    // Only a title bar is asked for, with no system menu or close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    ZLB_consigne = new QLabel(
        QStringLiteral("Indiquez ici les formules pour lesquelles vous désirez envoyer un fichier XML"), this);
    ZLB_consigne->setObjectName(QStringLiteral("ZLB_consigne"));
    GRD_liste = new Grille(this, QStringLiteral("GRD_liste"));
    ZLB_aucun = new QLabel(QStringLiteral("Aucun fichier XML pour cette sélection !"), this);
    ZLB_aucun->setObjectName(QStringLiteral("ZLB_aucun"));
    ZLB_aucun->setAlignment(Qt::AlignCenter);
    ZLB_aucun->setWordWrap(true);
    QFont rouge = ZLB_aucun->font();
    rouge.setPointSize(18);
    rouge.setBold(true);
    ZLB_aucun->setFont(rouge);
    ZLB_aucun->setStyleSheet(QStringLiteral("color: red;"));
    ZLB_email = new QLabel(QStringLiteral("Courriel :"), this);
    ZLB_email->setObjectName(QStringLiteral("ZLB_email"));
    GRD_email = new Grille(this, QStringLiteral("GRD_email"));
    BUT_toutes = foundation::Cree_bouton(this, QStringLiteral("BUT_toutes"), QStringLiteral("&Toutes"));
    BUT_aucunes = foundation::Cree_bouton(this, QStringLiteral("BUT_aucunes"), QStringLiteral("&Aucunes"));
    BUT_ok = foundation::Cree_bouton(this, QStringLiteral("BUT_ok"), QStringLiteral("&OK"));
    // Enter sends what is ticked, from the grid too, as in every dialog.
    BUT_ok->setDefault(true);

    // The red notice lies behind the grid: it shows when the grid is hidden.
    auto* pile = new QStackedLayout;
    // Both widgets are shown on top of each other, where the default mode would show one at a
    // time.
    pile->setStackingMode(QStackedLayout::StackAll);
    pile->addWidget(GRD_liste);
    pile->addWidget(ZLB_aucun);
    auto* courriel = new QHBoxLayout;
    courriel->addWidget(ZLB_email, 0, Qt::AlignTop);
    courriel->addWidget(GRD_email, 1);
    auto* fenetre = new QVBoxLayout(this);
    fenetre->addWidget(ZLB_consigne);
    fenetre->addLayout(pile, 1);
    fenetre->addLayout(courriel);
    fenetre->addLayout(foundation::Rangee_boutons({BUT_toutes, BUT_aucunes, BUT_ok}));
    fenetre->addSpacing(14);
    GRD_email->setMaximumHeight(110);
    // The grids are ticked with the mouse and read: the keys stay the window's (a grid would take
    // Enter and Escape for its cells).
    GRD_liste->setFocusPolicy(Qt::NoFocus);
    GRD_email->setFocusPolicy(Qt::NoFocus);
    resize(620, 480);
    foundation::Ajoute_titre_forme(this);

    // Files three months old go to the archive folder first.
    const QString origine = platform::Avec_separateur_final(factories::usine.ORIGINE_XML);
    // This has to precede the search for XML files, so that an archived file is not offered. On 31
    // May the limit is the last day of February, as addMonths shortens the day to fit. Without a
    // source folder the step is skipped, since the paths would then be relative to the current
    // directory.
    if (!origine.isEmpty()) Archive_fichiers_xml(origine, platform::Aujourdhui().addMonths(-3));

    const QStringList adresses = Lit_destinataires_xml(factories::CODE_USINE);
    GRD_email->Fixe_nb_colonnes(1);
    GRD_email->Fixe_lignes_fixes(0);
    GRD_email->Fixe_colonnes_fixes(0);
    // With no recipient one blank row remains; OK leaves it out when it gathers the addresses.
    GRD_email->Fixe_nb_lignes(std::max<int>(1, int(adresses.size())));
    GRD_email->Fixe_largeur_colonne(0, 5200);
    for (int i = 0; i < adresses.size(); ++i) {
        GRD_email->Fixe_texte(i, 0, adresses[i]);
        GRD_email->Fixe_alignement(i, 0, Qt::AlignLeft | Qt::AlignVCenter);
    }

    const QList<Formule_xml> formules =
        origine.isEmpty() ? QList<Formule_xml>{} : Formules_avec_xml(lignes_selection, origine);
    Remplit_grille_xml(*GRD_liste, formules);
    // Hiding the grid uncovers the red notice and is also the state that OK tests.
    if (formules.isEmpty()) GRD_liste->hide();
    ZLB_aucun->lower();

    connect(BUT_toutes, &QPushButton::clicked, this, [this] {
        // Row 0 holds the titles and must not receive a mark.
        for (int l = 1; l < GRD_liste->Nb_lignes(); ++l) GRD_liste->Fixe_texte(l, 4, QStringLiteral("X"));
    });
    connect(BUT_aucunes, &QPushButton::clicked, this, [this] {
        for (int l = 1; l < GRD_liste->Nb_lignes(); ++l) GRD_liste->Fixe_texte(l, 4, QString());
    });
    connect(BUT_ok, &QPushButton::clicked, this, [this] { OK(); });
    connect(GRD_liste, &Grille::Souris_enfoncee, this, [this](int bouton, int, int x, int y) {
        int ligne = 0, colonne = 0;
        foundation::Renvoie_cellule_souris(*GRD_liste, x, y, ligne, colonne);
        // Remembers the row where a press in the OK column began; -1 means no press is pending. A
        // press in another column or with another button cancels an earlier one.
        ligne_enfoncee = bouton == 1 && colonne == 4 ? ligne : -1;
    });
    connect(GRD_liste, &Grille::Souris_relachee, this, [this](int bouton, int, int x, int y) {
        if (bouton != 1 || ligne_enfoncee < 0) return;
        int ligne = 0, colonne = 0;
        foundation::Renvoie_cellule_souris(*GRD_liste, x, y, ligne, colonne);
        // The release must also be in the OK column, or nothing is toggled. A title row at either
        // end is brought to row 1 by the function called.
        if (colonne == 4) Bascule_plage_xml(*GRD_liste, ligne_enfoncee, ligne);
        // Cleared even when nothing was toggled, so that a later release cannot reuse this row.
        ligne_enfoncee = -1;
    });
}

void FRM_liste_ftp_YTR::OK() {
    // isHidden tells whether the grid itself was hidden, whatever the state of the window around
    // it, which isVisible would not.
    if (GRD_liste->isHidden()) {
        accept();
        return;
    }
    QStringList adresses;
    // The recipients are taken from the grid as displayed, not read again from their source.
    for (int i = 0; i < GRD_email->Nb_lignes(); ++i)
        if (!GRD_email->Texte(i, 0).isEmpty()) adresses << GRD_email->Texte(i, 0);
    const Resultat_envoi_xml r = Envoie_fichiers_xml(Formules_cochees(*GRD_liste), adresses);
    if (r.copie_echouee) return;  // the window stays: OK starts again from the first ticked row
    // Any other outcome closes the window too: nothing ticked, a sheet that could not be written,
    // or a mail that did not leave. The messages have been shown by then.
    accept();
}

void Propose_fichiers_xml(const QStringList& lignes_selection, QWidget* parent) {
    // Building the window already archives old files and searches the folder, even when it is not
    // shown afterwards.
    FRM_liste_ftp_YTR fenetre(lignes_selection, parent);
    if (fenetre.A_proposer()) fenetre.exec();
}

}  // namespace formats
