/*
 * Fills a grid with one row per label, lets a click or a letter change a colour cell in memory,
 * and writes to the label scale table only on validation. GRD_controle is a copy of the grid as
 * loaded, brought up to date row by row as colours are stored. Valider and reject compare the grid
 * with it to find what is unsaved, so the copy must be taken once every row is filled. Rows are
 * read and stored under the same factory, code and language.
 */
#include "labels/scales/colour_window.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "factories/record/factory_record.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/window_helpers.h"
#include "labels/scales/label_colours.h"
#include "labels/scales/label_scales.h"
#include "platform/ui/messages.h"

namespace labels {

using foundation::Grille;

FRM_couleur::FRM_couleur(const QStringList& entrees, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_couleur"));
    setWindowTitle(QStringLiteral("Couleurs d'étiquettes"));
    setModal(true);

    GRD_couleur = new Grille(this, QStringLiteral("GRD_couleur"));
    const auto boutons = foundation::Cree_valider_abandon(this);
    BUT_valider = boutons.valider;
    BUT_abandon = boutons.abandon;

    auto* grille = new QHBoxLayout;
    grille->addStretch();
    grille->addWidget(GRD_couleur);
    grille->addStretch();
    auto* fenetre = new QVBoxLayout(this);
    fenetre->addLayout(grille, 1);
    fenetre->addLayout(foundation::Rangee_boutons({BUT_valider, BUT_abandon}));
    fenetre->addSpacing(14);
    resize(440, 420);
    foundation::Ajoute_titre_forme(this);

    // The load comes before the connections below, so nothing it does to the grid can reach the
    // click and key handlers.
    Charge(entrees);

    connect(GRD_couleur, &Grille::Click, this, [this] { Clic_cellule(); });
    connect(GRD_couleur, &Grille::Touche_pressee, this, [this](int& code) { Touche(code); });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { reject(); });
}

void FRM_couleur::Charge(const QStringList& entrees) {
    Grille& g = *GRD_couleur;
    g.Fixe_redessin(false);
    g.Fixe_nb_colonnes(4);
    g.Fixe_nb_lignes(int(entrees.size()) + 1);
    g.Fixe_lignes_fixes(1);
    g.Fixe_colonnes_fixes(0);
    // The language column has width 0: the user does not see it, but Valider needs it as part of
    // the row's key. The grid's own width is their sum plus 360, so 5360 here.
    const int largeurs[] = {1000, 3000, 1000, 0};
    const QString titres[] = {QStringLiteral("Code"), QStringLiteral("Nom"), QStringLiteral("Couleur"),
                              QStringLiteral("Langue")};
    for (int c = 0; c < 4; ++c) {
        g.Fixe_largeur_colonne(c, largeurs[c]);
        g.Fixe_texte(0, c, titres[c]);
    }
    for (int i = 0; i < entrees.size(); ++i) {
        const Etiquette_couleur e = Lit_entree_couleur(entrees[i], factories::Formulation);
        const int ligne = i + 1;
        g.Fixe_texte(ligne, col_code, e.code);
        g.Fixe_texte(ligne, col_nom, e.nom);
        g.Fixe_texte(ligne, col_langue, e.langue);
        // Couleur_montree turns an empty colour or "0" into BLANCHE before the control copy is
        // taken, so showing white for such a label does not count as a change to store.
        Fixe_couleur(ligne, Couleur_montree(Renvoie_couleur_etiquette(factories::CODE_USINE, e.code, e.langue)));
    }
    // The grid as wide as its columns and its scroll bar: every colour in sight, never scrolled sideways.
    g.Fixe_largeur(largeurs[0] + largeurs[1] + largeurs[2] + largeurs[3] + 360);
    g.Fixe_redessin(true);
    // With no entry only the title row exists and row 0 becomes current; the handlers ignore rows
    // below 1.
    g.Fixe_cellule(entrees.isEmpty() ? 0 : 1, col_couleur);
    foundation::Copie_grille_controle(g, GRD_controle);
}

void FRM_couleur::Fixe_couleur(int ligne, const QString& couleur) {
    GRD_couleur->Fixe_texte(ligne, col_couleur, couleur);
    // A word outside the nine keeps the grid's own colour.
    if (const auto affichage = Couleur_affichee(couleur))
        GRD_couleur->Fixe_couleur_fond(ligne, col_couleur, *affichage);
}

// Works on the grid's current cell and does nothing outside the colour column. A cell at JAUNE
// becomes VERTE, one at MARRON goes back to BLANCHE.
void FRM_couleur::Clic_cellule() {
    const int ligne = GRD_couleur->Ligne();
    if (ligne < 1 || GRD_couleur->Colonne() != col_couleur) return;
    Fixe_couleur(ligne, Couleur_suivante(GRD_couleur->Texte(ligne, col_couleur)));
}

// A key that chooses a colour is handed back to the signal's sender as 0; any other key keeps its
// code. Codes outside 1 to 0xFFFF are refused first, because a QChar holds a single 16-bit unit.
void FRM_couleur::Touche(int& code) {
    const int ligne = GRD_couleur->Ligne();
    if (ligne < 1 || GRD_couleur->Colonne() != col_couleur || code <= 0 || code > 0xFFFF) return;
    if (const auto couleur = Couleur_touche(QChar(code), GRD_couleur->Texte(ligne, col_couleur))) {
        Fixe_couleur(ligne, *couleur);
        code = 0;
    }
}

// Without changes the window closes with no write and no message. Otherwise a row's control copy
// is renewed only once its colour is stored, so a second attempt writes just the rows refused
// before.
void FRM_couleur::Valider() {
    Grille& g = *GRD_couleur;
    if (!foundation::Grille_modifiee(g, GRD_controle)) {
        accept();
        return;
    }
    QStringList refusees;
    {
        // The inner block destroys this object before a message box can open.
        foundation::Sablier sablier;
        for (int ligne = 1; ligne < g.Nb_lignes(); ++ligne) {
            if (!foundation::Ligne_modifiee(g, ligne, GRD_controle)) continue;
            const QString code = g.Texte(ligne, col_code);
            if (Enregistre_couleur_etiquette(factories::CODE_USINE, code, g.Texte(ligne, col_langue),
                                             g.Texte(ligne, col_couleur)))
                foundation::Copie_ligne_controle(g, ligne, GRD_controle);
            else
                refusees << code;
        }
    }
    if (!refusees.isEmpty()) {
        // What was stored is kept; the rows refused stay changed, for another try.
        platform::MsgBox(
            QStringLiteral("La couleur n'a pas pu être enregistrée pour ") +
                (refusees.size() == 1 ? QStringLiteral("l'étiquette ") : QStringLiteral("les étiquettes ")) +
                refusees.join(QStringLiteral(", ")) + QStringLiteral(" : vérifiez l'accès à la base."),
            platform::Boutons::Ok, platform::Icone::Exclamation);
        return;
    }
    platform::MsgBox(QStringLiteral("Changements enregistrés !"));
    accept();
}

// Qt also brings Escape and the title bar's close button here, so they ask the same question as
// "&Abandon". accept() does not pass through here.
void FRM_couleur::reject() {
    if (foundation::Grille_modifiee(*GRD_couleur, GRD_controle) &&
        platform::MsgBox(QStringLiteral("Etes-vous sûr de vouloir quitter sans enregistrer ?"),
                         platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return;
    QDialog::reject();
}

}  // namespace labels
