/*
 * Lets the user create or change one supplementation: its code and name, two flags, a composition
 * picked from a list of raw materials, and the species it is allowed for. The constructor builds
 * and connects the controls and fills the list and the species; the first display then loads an
 * existing supplementation and copies both grids as a reference. While editing, the grids
 * themselves hold the data, and line numbers, button states and codes are worked out from their
 * cells. Valider gathers the cells into a Supplementation_saisie for Enregistre_supplementation,
 * and Quitter compares with the reference copies to decide whether to ask before closing. The
 * composition grid keeps at least its header and one data line, blank when there is no raw
 * material.
 */
#include "supplementation/catalogue/supplementation_editor_window.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "foundation/main_window/window_registry.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/entry_list.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"
#include "platform/ui/messages.h"
#include "supplementation/catalogue/kind_reservations.h"
#include "supplementation/catalogue/supplementation_editor.h"
#include "supplementation/formulas/supplementation_formulas_window.h"

namespace supplementation {

namespace {

using foundation::Grille;

// Any other mode means a change of an existing supplementation.
const QString mode_ajout = QStringLiteral("AJOUT");

// The width a grid needs to show its visible columns without a horizontal scroll bar.
int Largeur_grille(const Grille& grille) {
    // The widths are added up in twips and converted once, so that rounding does not build up
    // column by column. The column widths must be set before this is called. The species grid, for
    // example, adds up 0 + 4200 + 400 = 4600 twips before conversion.
    int twips = 0;
    for (int c = 0; c < grille.Nb_colonnes(); ++c) twips += grille.Largeur_colonne(c);
    return foundation::Twips_en_pixels(twips) + grille.verticalScrollBar()->sizeHint().width() +
           2 * grille.frameWidth() + 2;
}

}  // namespace

// The controls must exist and be connected before anything is filled in. The supplementation's
// composition, flags and species are not read here but in Active, at the first display; only the
// code and name passed by the caller are shown now.
FRM_ajout_supplementation::FRM_ajout_supplementation(const QString& mode_, const QString& code, const QString& nom,
                                                     QWidget* parent)
    : QDialog(parent), mode(mode_) {
    Construit();
    Relie();
    if (mode != mode_ajout) {
        TXT_code->Fixe_texte(code);
        TXT_nom->Fixe_texte(nom);
        // Every statement of a save addresses the code: changing it would write a composition
        // under a code that has no catalogue row.
        TXT_code->setReadOnly(true);
    }
    Remplit_liste_mp();
    QString erreur;
    // If the species cannot be read, `especes` stays empty and the window behaves as for a factory
    // without species: the frame is hidden, and a save neither checks nor writes species.
    if (auto lues = Lit_especes_usine(erreur)) {
        especes = std::move(*lues);
    } else {
        platform::MsgBox(QStringLiteral("Impossible de lire les espèces de l'usine : ") + erreur, platform::Boutons::Ok,
                         platform::Icone::Critique);
    }
    auto& g = *GRD_espece;
    g.Fixe_nb_lignes(int(especes.size()) + 1);
    for (int i = 0; i < int(especes.size()); ++i) {
        g.Fixe_texte(i + 1, col_code_espece, especes[size_t(i)].code);
        g.Fixe_texte(i + 1, col_espece, especes[size_t(i)].nom);
        g.Fixe_texte(i + 1, col_ok, QString());
    }
    // A first reference for the header fields; Active takes it again once the stored flags are
    // loaded.
    entete_chargee = Entete_affichee();
}

// Creates the controls, then arranges them. Each grid gets its columns and widths before
// Largeur_grille measures it.
void FRM_ajout_supplementation::Construit() {
    using namespace foundation;
    setObjectName(QStringLiteral("FRM_ajout_supplementation"));
    setWindowTitle(QStringLiteral("Ajout de supplémentation"));
    setModal(true);

    TXT_code = new Zone_saisie(this, QStringLiteral("TXT_code"));
    TXT_code->Fixe_longueur_max(10);
    TXT_code->setMaximumWidth(110);
    TXT_nom = new Zone_saisie(this, QStringLiteral("TXT_nom"));
    TXT_nom->Fixe_longueur_max(50);
    TXT_nom->setMinimumWidth(360);
    CHK_medicamenteux =
        Cree_case(this, QStringLiteral("CHK_medicamenteux"), QStringLiteral("Supplémentation médicamenteuse"));
    CHK_medicamenteux->setChecked(true);
    CHK_negoce = Cree_case(this, QStringLiteral("CHK_negoce"), QStringLiteral("Supplémentation de négoce"));

    auto* entete = new QGridLayout;
    auto* titre = new QLabel(QStringLiteral("Supplementation :"), this);
    QFont gras = titre->font();
    gras.setBold(true);
    titre->setFont(gras);
    entete->addWidget(titre, 0, 0);
    Ajoute_ligne_libellee(entete, 1, QStringLiteral("Code"), TXT_code);
    Ajoute_ligne_libellee(entete, 2, QStringLiteral("Nom"), TXT_nom);
    entete->addWidget(CHK_medicamenteux, 1, 3);
    entete->addWidget(CHK_negoce, 2, 3);
    entete->setColumnStretch(2, 1);
    entete->setColumnMinimumWidth(2, 20);

    FRA_mp = Cree_cadre(this, QStringLiteral("FRA_mp"));
    CHK_tri_code = Cree_case(FRA_mp, QStringLiteral("CHK_tri_code"), QStringLiteral("Tri par code"));
    LST_mp = Cree_liste_entrees(FRA_mp, QStringLiteral("LST_mp"), false, false);
    LST_mp->setToolTip(
        QStringLiteral("Double-cliquez sur une ligne pour ajouter la matière première à la "
                       "supplémentation (ou pour l'enlever !)"));
    // Room for 62 wide letters: 40 for the name, 15 for the code and 7 for the number.
    LST_mp->setMinimumWidth(QFontMetrics(LST_mp->font()).horizontalAdvance(QString(62, QLatin1Char('M'))));
    BUT_ajouter = Cree_bouton(FRA_mp, QStringLiteral("BUT_ajouter"), QStringLiteral(">>>"));
    BUT_enlever = Cree_bouton(FRA_mp, QStringLiteral("BUT_enlever"), QStringLiteral("<<<"));
    // Both arrows start disabled, since nothing is selected yet; Etat_boutons enables them
    // according to the choice in the list.
    BUT_ajouter->setEnabled(false);
    BUT_enlever->setEnabled(false);
    BUT_tout_effacer = Cree_bouton(FRA_mp, QStringLiteral("BUT_tout_effacer"), QStringLiteral("&Tout effacer"));
    BUT_formules = Cree_bouton(FRA_mp, QStringLiteral("BUT_formules"), QStringLiteral("&Formules associées"));
    BUT_formules->setToolTip(
        QStringLiteral("Ce bouton permet de visualiser toutes les formules portant sur cette supplémentation"));
    BUT_matieres_premieres =
        Cree_bouton(FRA_mp, QStringLiteral("BUT_matieres_premieres"), QStringLiteral("Gestion des matières premières"));
    // Checked once, when the window is built: the button is usable only if a raw-material codes
    // window is registered by then.
    BUT_matieres_premieres->setEnabled(Fenetre_enregistree(Fenetre_menu::Matieres_premieres_codes));

    GRD_mp = new Grille(FRA_mp, QStringLiteral("GRD_mp"));
    Prepare_grille_mp();
    GRD_mp->setMinimumWidth(Largeur_grille(*GRD_mp));
    GRD_mp->setMinimumHeight(220);

    FRA_espece = Cree_cadre(FRA_mp, QStringLiteral("FRA_espece"), QStringLiteral("Especes autorisées"));
    GRD_espece = new Grille(FRA_espece, QStringLiteral("GRD_espece"));
    auto& g = *GRD_espece;
    g.Fixe_nb_colonnes(3);
    g.Fixe_nb_lignes(1);
    g.Fixe_colonnes_fixes(1);
    g.Fixe_texte(0, col_espece, QStringLiteral("Espèce"));
    g.Fixe_texte(0, col_ok, QStringLiteral("OK"));
    // Zero width hides the column, but its text is needed: loading and saving match species by
    // this code, not by the name shown.
    g.Fixe_largeur_colonne(col_code_espece, 0);
    g.Fixe_largeur_colonne(col_espece, 4200);
    g.Fixe_largeur_colonne(col_ok, 400);
    g.Fixe_alignement_colonne(col_ok, int(Qt::AlignCenter));
    g.setFixedWidth(Largeur_grille(g));
    g.setMinimumHeight(150);
    BUT_toutes = Cree_bouton(FRA_espece, QStringLiteral("BUT_toutes"), QStringLiteral("&Toutes"));
    BUT_aucune = Cree_bouton(FRA_espece, QStringLiteral("BUT_aucune"), QStringLiteral("&Aucune"));
    auto* especes_disposition = new QHBoxLayout(FRA_espece);
    especes_disposition->addWidget(GRD_espece);
    especes_disposition->addLayout(Colonne_boutons({BUT_toutes, BUT_aucune}));

    auto* liste = new QVBoxLayout;
    liste->addWidget(CHK_tri_code);
    liste->addWidget(LST_mp, 1);
    auto* fleches = new QVBoxLayout;
    fleches->addStretch();
    fleches->addLayout(Colonne_boutons({BUT_ajouter, BUT_enlever, BUT_tout_effacer}));
    fleches->addStretch();
    auto* droite = new QVBoxLayout;
    droite->addWidget(GRD_mp, 1);
    droite->addWidget(FRA_espece);
    auto* haut_cadre = new QHBoxLayout;
    haut_cadre->addLayout(liste, 1);
    haut_cadre->addLayout(fleches);
    haut_cadre->addLayout(droite);
    auto* bas_cadre = new QHBoxLayout;
    bas_cadre->addWidget(BUT_formules);
    bas_cadre->addWidget(BUT_matieres_premieres);
    bas_cadre->addStretch();
    auto* cadre = new QVBoxLayout(FRA_mp);
    cadre->addLayout(haut_cadre, 1);
    cadre->addLayout(bas_cadre);
    for (QPushButton* b : {BUT_formules, BUT_matieres_premieres}) b->setMinimumWidth(Largeur_bouton(b));

    BUT_valider = Cree_bouton(this, QStringLiteral("BUT_valider"), QStringLiteral("&Valider"));
    BUT_quitter = Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));
    auto* tout = new QVBoxLayout(this);
    tout->addLayout(entete);
    tout->addWidget(FRA_mp, 1);
    tout->addLayout(Rangee_boutons({BUT_valider, BUT_quitter}));
    tout->addSpacing(14);
    // The trading flag hides the composition, whose place stays so that nothing moves.
    Garde_place_cachee(FRA_mp);
    Garde_place_cachee(FRA_espece);
    Ajoute_titre_forme(this);
    resize(sizeHint().width(), 620);
    Garde_centree(this);
}

// Starts the grid with its header and one blank line, which is also the smallest size that
// deleting, clearing or loading leaves.
void FRM_ajout_supplementation::Prepare_grille_mp() {
    auto& g = *GRD_mp;
    g.Fixe_nb_colonnes(6);
    g.Fixe_nb_lignes(2);
    // A position in this array and in the widths below is a column number, so both must follow the
    // order of the col_ constants.
    const char* entetes[] = {"N°", "Nom", "Code", "Qté (%)", "CdGescom", "CdUsine"};
    // A little wider than the old control's twips, so that the headers fit today's fonts.
    const int largeurs[] = {400, 3400, 900, 900, 1100, 1100};
    for (int c = 0; c < 6; ++c) {
        g.Fixe_texte(0, c, QString::fromUtf8(entetes[c]));
        g.Fixe_largeur_colonne(c, largeurs[c]);
        g.Fixe_texte(1, c, QString());
    }
    g.Fixe_alignement_colonne(col_nom, int(Qt::AlignLeft | Qt::AlignVCenter));
    for (int c : {col_code, col_pourcentage}) g.Fixe_alignement_colonne(c, int(Qt::AlignRight | Qt::AlignVCenter));
}

// Connects the controls to the methods that do the work. The grid's key signals pass the key by
// reference, so a handler can put 0 in its place and hand no key back to the grid.
void FRM_ajout_supplementation::Relie() {
    using foundation::Grille;
    // Hiding the frame leaves the composition in the grid: unticking the box brings it back, and a
    // save with the box ticked ignores it.
    foundation::Sur_clic(CHK_negoce, [this] { FRA_mp->setVisible(!CHK_negoce->isChecked()); });
    foundation::Sur_clic(CHK_tri_code, [this] { Remplit_liste_mp(); });
    // Both signals are needed: moving with the keyboard gives no click, and clicking the line that
    // is already current gives no change of current item.
    connect(LST_mp, &QListWidget::itemClicked, this, [this] { Choix_liste(); });
    connect(LST_mp, &QListWidget::currentItemChanged, this, [this] { Choix_liste(); });
    connect(LST_mp, &QListWidget::itemDoubleClicked, this, [this] { Double_clic_liste(); });
    connect(BUT_ajouter, &QPushButton::clicked, this, [this] { Ajoute_mp(); });
    connect(BUT_enlever, &QPushButton::clicked, this, [this] { Enleve_mp(); });
    connect(BUT_tout_effacer, &QPushButton::clicked, this, [this] { Tout_effacer(); });
    connect(BUT_matieres_premieres, &QPushButton::clicked, this, [this] { Gestion_matieres_premieres(); });
    connect(BUT_formules, &QPushButton::clicked, this, [this] {
        FRM_formules_par_suppl formules(TXT_code->Texte().trimmed(), this);
        formules.exec();
    });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { Quitter(); });
    // Once the grid has the focus, removal works on its current line and not on the list's choice,
    // so the button depends on whether any line holds a name.
    connect(GRD_mp, &Grille::Focus_recu, this, [this] {
        bool nom = false;
        for (int l = 1; l < GRD_mp->Nb_lignes() && !nom; ++l) nom = !GRD_mp->Texte(l, col_nom).isEmpty();
        BUT_enlever->setEnabled(nom);
    });
    connect(GRD_mp, &Grille::Touche_pressee, this, [this](int& code) { Touche_mp(code); });
    // Delete empties or removes the current line. On the last remaining line the number is kept;
    // the line then has no name, so a save skips it and Ajoute_mp can fill it again.
    connect(GRD_mp, &Grille::Touche_enfoncee, this, [this](int& code, int) {
        if (code != foundation::touche_suppr) return;
        code = 0;
        if (Ligne_utilisee(GRD_mp->Ligne())) Supprime_ligne(GRD_mp->Ligne(), true);
        Etat_boutons();
    });
    connect(GRD_espece, &Grille::Touche_pressee, this, [this](int& code) { Touche_espece(code); });
    Relie_marques_souris(*GRD_espece, col_ok, col_ok);
    // Writes the same mark that loading puts in and that Valider looks for.
    connect(BUT_toutes, &QPushButton::clicked, this, [this] {
        for (int l = 1; l < GRD_espece->Nb_lignes(); ++l) GRD_espece->Fixe_texte(l, col_ok, marque_espece);
    });
    connect(BUT_aucune, &QPushButton::clicked, this, [this] {
        for (int l = 1; l < GRD_espece->Nb_lignes(); ++l) GRD_espece->Fixe_texte(l, col_ok, QString());
    });
}

// Active runs at every display but does its work only once, thanks to its flag.
void FRM_ajout_supplementation::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Active();
}

void FRM_ajout_supplementation::Active() {
    if (!rafraichir) return;
    rafraichir = false;
    FRA_espece->setVisible(!especes.empty());
    // A supplementation that cannot be read is not offered for editing: a save would write what
    // the empty window shows.
    if (mode != mode_ajout && !Charge_supplementation()) {
        // Queued so that the window closes after the show event has finished, not in the middle of
        // it. Calling done avoids reject, which could ask about losing changes.
        QMetaObject::invokeMethod(
            this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
        return;
    }
    // Taken after loading, so that what came from the base does not count as a change. For an
    // addition the copies are of blank grids, and any raw material added makes the composition
    // count as changed.
    foundation::Copie_grille_controle(*GRD_mp, GRD_controle);
    foundation::Copie_grille_controle(*GRD_espece, GRD_controle_espece);
    entete_chargee = Entete_affichee();
}

// Fills the flags, the composition and the ticks from the base. Nothing on screen is touched until
// the whole read has succeeded; on failure it shows the message and leaves the closing to Active.
bool FRM_ajout_supplementation::Charge_supplementation() {
    QString erreur;
    std::optional<Supplementation_lue> lue;
    {
        foundation::Sablier sablier;
        lue = Lit_supplementation(TXT_code->Texte(), erreur);
    }
    if (!lue) {
        platform::MsgBox(QStringLiteral("Impossible de lire la supplémentation : ") + erreur, platform::Boutons::Ok,
                         platform::Icone::Critique);
        return false;
    }
    foundation::Coche(CHK_medicamenteux, lue->medicamenteuse);
    foundation::Coche(CHK_negoce, lue->negoce);
    auto& g = *GRD_mp;
    // One line more than the composition for the header, and never under two: 0 raw materials give
    // 2 lines, 1 gives 2 and 3 give 4.
    g.Fixe_nb_lignes(std::max<int>(2, int(lue->composition.size()) + 1));
    for (int i = 0; i < int(lue->composition.size()); ++i) {
        const Ligne_composition& l = lue->composition[size_t(i)];
        g.Fixe_texte(i + 1, col_numero, QString::number(i + 1));
        g.Fixe_texte(i + 1, col_nom, l.nom);
        g.Fixe_texte(i + 1, col_code, l.code);
        g.Fixe_texte(i + 1, col_pourcentage, l.pourcentage);
        g.Fixe_texte(i + 1, col_gestion, l.code_gestion);
        g.Fixe_texte(i + 1, col_usine, l.code_usine);
        // Remembers the codes as read, so that Rafraichit_codes can tell them from codes typed
        // since.
        codes_lus.insert(l.code, {l.code_gestion, l.code_usine});
    }
    // Every line is written, ticked or not, so no earlier mark survives.
    for (int l = 1; l < GRD_espece->Nb_lignes(); ++l)
        GRD_espece->Fixe_texte(
            l, col_ok, lue->especes.contains(GRD_espece->Texte(l, col_code_espece)) ? marque_espece : QString());
    return true;
}

void FRM_ajout_supplementation::Remplit_liste_mp() {
    QString erreur;
    std::optional<std::vector<Matiere_offerte>> matieres;
    {
        foundation::Sablier sablier;
        matieres = Lit_matieres_offertes(CHK_tri_code->isChecked(), erreur);
    }
    // Cleared even when the read failed: an empty list goes with the error message, not the lines
    // of the previous order.
    LST_mp->clear();
    if (!matieres) {
        platform::MsgBox(QStringLiteral("Impossible de lire les matières premières : ") + erreur, platform::Boutons::Ok,
                         platform::Icone::Critique);
        return;
    }
    for (const Matiere_offerte& m : *matieres) LST_mp->addItem(Ligne_matiere(m));
}

FRM_ajout_supplementation::Entete FRM_ajout_supplementation::Entete_affichee() const {
    return {TXT_code->Texte(), TXT_nom->Texte(), CHK_medicamenteux->isChecked(), CHK_negoce->isChecked()};
}

// Compares contents and not keystrokes: a name changed and then typed back as it was is no change.
bool FRM_ajout_supplementation::Modifiee() const {
    return !(Entete_affichee() == entete_chargee) || foundation::Grille_modifiee(*GRD_mp, GRD_controle) ||
           foundation::Grille_modifiee(*GRD_espece, GRD_controle_espece);
}

// A line counts as used when it has a number in its first column. Adding and loading write that
// number, and clearing a line through the buttons removes it.
bool FRM_ajout_supplementation::Ligne_utilisee(int ligne) const {
    return ligne >= 1 && ligne < GRD_mp->Nb_lignes() && !GRD_mp->Texte(ligne, col_numero).isEmpty();
}

// The "Code" column holds the raw material's number, which is the key searched for. An empty
// number is turned away first and gives -1, like a number that is not in the grid.
int FRM_ajout_supplementation::Ligne_du_code(const QString& numero) const {
    if (numero.isEmpty()) return -1;
    for (int l = 1; l < GRD_mp->Nb_lignes(); ++l)
        if (Ligne_utilisee(l) && GRD_mp->Texte(l, col_code) == numero) return l;
    return -1;
}

// An item can be current without being selected, and then it does not count as a choice. The
// number is cut out of the line's text, as the item is given nothing else.
QString FRM_ajout_supplementation::Numero_choisi() const {
    const QListWidgetItem* ligne = LST_mp->currentItem();
    if (!ligne || !ligne->isSelected()) return {};
    return Decoupe_ligne_matiere(ligne->text()).numero;
}

// Bases both arrows on the list's choice. A raw material already in the composition moves the grid
// to its line and can only be removed; one that is absent can only be added; with no choice both
// arrows are disabled.
void FRM_ajout_supplementation::Etat_boutons() {
    const QString numero = Numero_choisi();
    const int ligne = Ligne_du_code(numero);
    if (ligne >= 1) GRD_mp->Fixe_ligne(ligne);
    BUT_ajouter->setEnabled(!numero.isEmpty() && ligne < 0);
    BUT_enlever->setEnabled(ligne >= 1);
}

void FRM_ajout_supplementation::Choix_liste() { Etat_boutons(); }

void FRM_ajout_supplementation::Ajoute_mp() {
    const QListWidgetItem* choisie = LST_mp->currentItem();
    if (!choisie || !choisie->isSelected()) return;
    const Matiere_offerte m = Decoupe_ligne_matiere(choisie->text());
    // A raw material appears once at most: choosing one already present only updates the buttons
    // and the grid's current line.
    if (Ligne_du_code(m.numero) < 0) {
        auto& g = *GRD_mp;
        // The last line takes the raw material while it holds none; otherwise a line is added.
        int ligne = g.Derniere_ligne();
        if (ligne < 1 || !g.Texte(ligne, col_nom).isEmpty() || !g.Texte(ligne, col_code).isEmpty()) {
            g.Ajoute_ligne();
            ligne = g.Derniere_ligne();
        }
        QString gestion, usine;
        Codes_matiere(m.numero, gestion, usine);
        // Recorded for added lines as well, so that a later visit to the raw-material codes window
        // refreshes them too.
        codes_lus.insert(m.numero, {gestion, usine});
        g.Fixe_texte(ligne, col_numero, QString::number(ligne));
        g.Fixe_texte(ligne, col_nom, m.nom);
        g.Fixe_texte(ligne, col_code, m.numero);
        // A save refuses 0, so the user has to type a real percentage before this line can be
        // stored.
        g.Fixe_texte(ligne, col_pourcentage, QStringLiteral("0"));
        g.Fixe_texte(ligne, col_gestion, gestion);
        g.Fixe_texte(ligne, col_usine, usine);
        g.Fixe_ligne(ligne);
    }
    Etat_boutons();
}

// The grid's current line comes first; the list's choice is used only when that line is blank or
// is the header. After a choice in the list the two agree, because Etat_boutons has moved the
// grid.
void FRM_ajout_supplementation::Enleve_mp() {
    int ligne = GRD_mp->Ligne();
    if (!Ligne_utilisee(ligne)) ligne = Ligne_du_code(Numero_choisi());
    if (ligne >= 1) Supprime_ligne(ligne, false);
    Etat_boutons();
}

// Works as a toggle: a raw material in the composition is removed, one that is not is added.
void FRM_ajout_supplementation::Double_clic_liste() {
    const int ligne = Ligne_du_code(Numero_choisi());
    if (ligne >= 1) {
        Supprime_ligne(ligne, false);
        Etat_boutons();
    } else {
        Ajoute_mp();
    }
}

void FRM_ajout_supplementation::Supprime_ligne(int ligne, bool garde_numero) {
    auto& g = *GRD_mp;
    if (g.Nb_lignes() <= 2) {
        for (int c = garde_numero ? col_nom : col_numero; c < g.Nb_colonnes(); ++c) g.Fixe_texte(ligne, c, QString());
        return;
    }
    g.Supprime_ligne(ligne);
    for (int l = 1; l < g.Nb_lignes(); ++l) g.Fixe_texte(l, col_numero, QString::number(l));
}

void FRM_ajout_supplementation::Tout_effacer() {
    GRD_mp->Fixe_nb_lignes(2);
    // Cutting the grid to two lines leaves the first raw material in place, so its cells have to
    // be emptied as well, number included.
    for (int c = 0; c < GRD_mp->Nb_colonnes(); ++c) GRD_mp->Fixe_texte(1, c, QString());
    GRD_mp->Fixe_cellule(1, col_nom);
    Etat_boutons();
}

void FRM_ajout_supplementation::Touche_mp(int& code) {
    auto& g = *GRD_mp;
    const int ligne = g.Ligne();
    const int colonne = g.Colonne();
    const int touche = code;
    // The key is taken over here: the code below passes `touche` on to Saisie_cellule for the
    // cells that can be typed in.
    code = 0;
    if (ligne < 1) return;
    if (touche == foundation::touche_entree) {
        // Enter moves through the typed columns, then to the next line's percentage.
        if (colonne >= col_pourcentage && colonne < col_usine)
            g.Fixe_colonne(colonne + 1);
        else if (ligne < g.Derniere_ligne())
            g.Fixe_cellule(ligne + 1, col_pourcentage);
        else
            g.Fixe_cellule(1, col_pourcentage);
        foundation::Rend_ligne_visible(g);
        return;
    }
    // The line number and the raw material's number fall to the default beep: the first is
    // computed, and the second identifies what the line stores.
    switch (colonne) {
        case col_nom: foundation::Saisie_cellule(g, touche, foundation::saisie_chaine, 50); break;
        case col_pourcentage:
            // A percentage is above 0: no sign.
            if (Ligne_utilisee(ligne) && touche != '-')
                foundation::Saisie_cellule(g, touche, foundation::saisie_reel, 5.2);
            else
                QApplication::beep();
            break;
        case col_gestion:
        case col_usine: foundation::Saisie_cellule(g, touche, foundation::saisie_chaine, 10); break;
        default: QApplication::beep();
    }
}

void FRM_ajout_supplementation::Touche_espece(int& code) {
    auto& g = *GRD_espece;
    const int touche = code;
    code = 0;
    if (touche == foundation::touche_espace) {
        Bascule_marque(g, g.Ligne(), col_ok);
        return;
    }
    const QChar lettre = QChar(touche).toUpper();
    if (lettre >= QLatin1Char('A') && lettre <= QLatin1Char('Z')) {
        for (int l = 1; l < g.Nb_lignes(); ++l)
            if (g.Texte(l, col_espece).startsWith(lettre, Qt::CaseInsensitive)) {
                g.Fixe_ligne(l);
                foundation::Rend_ligne_visible(g);
                return;
            }
    }
    QApplication::beep();
}

void FRM_ajout_supplementation::Gestion_matieres_premieres() {
    foundation::Ouvre_fenetre(foundation::Fenetre_menu::Matieres_premieres_codes, this);
    // Runs when the call above returns, to pick up codes changed in the meantime.
    Rafraichit_codes();
}

void FRM_ajout_supplementation::Rafraichit_codes() {
    // Codes changed in the raw-material codes window: a line whose codes are still those read
    // before shows the new ones, so that the save does not write the old ones back. Codes the user
    // typed here stay.
    auto& g = *GRD_mp;
    for (int l = 1; l < g.Nb_lignes(); ++l) {
        const QString numero = g.Texte(l, col_code);
        const auto lus = codes_lus.constFind(numero);
        if (!Ligne_utilisee(l) || lus == codes_lus.cend()) continue;
        // A copy, not a reference: the old codes are still compared with the control grid after
        // the insert below has replaced them in `codes_lus`.
        const auto [gestion_lu, usine_lu] = *lus;
        // One edited code is enough to keep the whole line. If G1 and U1 were read and the user
        // typed U2, both G1 and U2 stay as shown.
        if (g.Texte(l, col_gestion) != gestion_lu || g.Texte(l, col_usine) != usine_lu) continue;
        QString gestion, usine;
        Codes_matiere(numero, gestion, usine);
        codes_lus.insert(numero, {gestion, usine});
        g.Fixe_texte(l, col_gestion, gestion);
        g.Fixe_texte(l, col_usine, usine);
        // What was loaded is no change of the user's.
        if (GRD_controle.Texte(l, col_code) == numero && GRD_controle.Texte(l, col_gestion) == gestion_lu &&
            GRD_controle.Texte(l, col_usine) == usine_lu) {
            // The grid and its control copy change together, so Grille_modifiee finds no
            // difference in these cells. A line that has moved since loading fails the test above,
            // but its new place already makes the composition count as changed.
            GRD_controle.Fixe_texte(l, col_gestion, gestion);
            GRD_controle.Fixe_texte(l, col_usine, usine);
        }
    }
}

// Trims and capitalises the code and name in the fields themselves, so the checks, the stored
// values and the screen agree; the fields stay that way if the save is refused.
bool FRM_ajout_supplementation::Valider() {
    TXT_code->Fixe_texte(TXT_code->Texte().trimmed().toUpper());
    TXT_nom->Fixe_texte(TXT_nom->Texte().trimmed().toUpper());
    Supplementation_saisie s;
    s.ajout = mode == mode_ajout;
    s.code = TXT_code->Texte();
    s.nom = TXT_nom->Texte();
    s.medicamenteuse = CHK_medicamenteux->isChecked();
    s.negoce = CHK_negoce->isChecked();
    const auto& g = *GRD_mp;
    for (int l = 1; l < g.Nb_lignes(); ++l) {
        // Passes over the blank line and a line that has kept only its number after Delete.
        if (g.Texte(l, col_nom).isEmpty()) continue;
        s.composition.push_back({g.Texte(l, col_code), g.Texte(l, col_nom), g.Texte(l, col_pourcentage),
                                 g.Texte(l, col_gestion).trimmed(), g.Texte(l, col_usine).trimmed()});
    }
    // Compares the whole grid, so a change to a code alone also has the composition rows
    // rewritten.
    s.composition_modifiee = foundation::Grille_modifiee(g, GRD_controle);
    s.usine_a_especes = !especes.empty();
    for (int l = 1; l < GRD_espece->Nb_lignes(); ++l)
        if (GRD_espece->Texte(l, col_ok) == marque_espece) s.especes << GRD_espece->Texte(l, col_code_espece);
    // An addition has no species rows yet, so they are always to be written, whatever the
    // comparison says.
    s.especes_modifiees = s.ajout || foundation::Grille_modifiee(*GRD_espece, GRD_controle_espece);
    // After a refusal or an error, which has already been shown, the window stays open with
    // everything the user entered.
    if (!Enregistre_supplementation(s)) return false;
    platform::MsgBox(QStringLiteral("Supplémentation enregistrée !"));
    accept();
    return true;
}

void FRM_ajout_supplementation::Quitter() {
    if (Modifiee() && platform::MsgBox(QStringLiteral("Voulez-vous vraiment abandonner les changements ?"),
                                       platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return;
    // Calls the base class directly: this class's own reject leads back to Quitter, which would
    // call itself without end.
    QDialog::reject();
}

// Escape and the title bar's close button reach QDialog through reject, so they ask the same
// question as the Quitter button.
void FRM_ajout_supplementation::reject() { Quitter(); }

}  // namespace supplementation
