/*
 * Edits the prohibition comments in a grid, through one text box laid over the cell being edited.
 * The constructor loads the rows, fills the grid and keeps a copy, against which Valider and
 * reject tell whether something changed. ligne_editee ties the box to the grid: -1 means that no
 * edit is open. The methods that act on the grid first call Fin_edition, so that text still in the
 * box reaches its cell. Only Valider saves, passing on the rows and the codes that have gone.
 */
#include "factories/prohibitions/prohibitions_window.h"

#include <QVBoxLayout>

#include "factories/prohibitions/prohibitions.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/database/database.h"
#include "platform/ui/messages.h"

namespace factories {

using foundation::Grille;

FRM_commentaires_interdits::FRM_commentaires_interdits(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_commentaires_interdits"));
    setWindowTitle(QStringLiteral("Commentaires des interdits de fabrications"));
    setModal(true);

    GRD_commentaire = new Grille(this, QStringLiteral("GRD_commentaire"));
    TXT_texte = new foundation::Zone_saisie(this, QStringLiteral("TXT_texte"));
    TXT_texte->Fixe_longueur_max(longueur_max_texte_interdit);
    TXT_texte->Fixe_bordure(false);
    TXT_texte->hide();
    BUT_ajouter = foundation::Cree_bouton(this, QStringLiteral("BUT_ajouter"), QStringLiteral("A&jouter un code"));
    BUT_valider = foundation::Cree_bouton(this, QStringLiteral("BUT_valider"), QStringLiteral("&Valider"));
    BUT_quitter = foundation::Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));

    auto* fenetre = new QVBoxLayout(this);
    fenetre->addWidget(GRD_commentaire, 1);
    auto* boutons = foundation::Rangee_boutons({BUT_valider, BUT_quitter});
    boutons->insertWidget(0, BUT_ajouter);
    fenetre->addLayout(boutons);
    fenetre->addSpacing(14);
    resize(960, 420);
    foundation::Ajoute_titre_forme(this);

    std::vector<Type_interdit> lignes;
    // A failed read is reported and leaves `lignes` empty; the window then opens with one blank
    // row.
    try {
        lignes = Lit_interdits();
    } catch (const platform::Erreur_base& e) {
        platform::MsgBox(QStringLiteral("Impossible de lire les interdits : ") + e.description, platform::Boutons::Ok,
                         platform::Icone::Critique);
    }
    // Kept for two uses: Edite_cellule refuses to open these codes, and Valider looks among them
    // for the ones to delete.
    for (const auto& l : lignes) codes_charges << l.code;
    Remplit_grille_interdits(*GRD_commentaire, lignes);
    foundation::Ajuste_largeur_grille(*GRD_commentaire);
    // Copied after the grid is filled and before the signals are connected, so that no edit gets
    // into the reference.
    foundation::Copie_grille_controle(*GRD_commentaire, GRD_controle);

    connect(GRD_commentaire, &Grille::Click, this,
            [this] { Edite_cellule(GRD_commentaire->Ligne(), GRD_commentaire->Colonne()); });
    connect(GRD_commentaire, &Grille::Touche_pressee, this, [this](int& code) {
        code = 0;  // the key opens the box but is not typed into it
        if (GRD_commentaire->Colonne() == 2) Edite_cellule(GRD_commentaire->Ligne(), 2);
    });
    connect(GRD_commentaire, &Grille::Touche_enfoncee, this, [this](int& code, int) {
        if (code != foundation::touche_suppr) return;
        code = 0;
        Supprime_ligne(GRD_commentaire->Ligne());
    });
    connect(TXT_texte, &foundation::Zone_saisie::Focus_perdu, this, [this] { Fin_edition(false); });
    connect(TXT_texte, &foundation::Zone_saisie::Touche_pressee, this, [this](int& code) {
        if (code == foundation::touche_echap) {
            code = 0;
            Fin_edition(true);
            GRD_commentaire->setFocus();
        } else if (code == foundation::touche_entree) {
            code = 0;
            Fin_edition(false);
            GRD_commentaire->setFocus();
        }
    });
    connect(BUT_ajouter, &QPushButton::clicked, this, [this] { Ajouter(); });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { reject(); });
}

// Closes any edit in progress before the checks, so that they see the grid as it now stands. Row 0
// is the header and column 0 the row number; neither can be edited.
bool FRM_commentaires_interdits::Edite_cellule(int ligne, int colonne) {
    Fin_edition(false);
    Grille& g = *GRD_commentaire;
    if (ligne < 1 || ligne >= g.Nb_lignes()) return false;
    // A stored code stays as it is: the comment belongs to it.
    if (colonne == 1 && codes_charges.contains(g.Texte(ligne, 1))) return false;
    if (colonne != 1 && colonne != 2) return false;
    ligne_editee = ligne;
    colonne_editee = colonne;
    // One box serves both columns, so its limit is set again before the text goes in: 50
    // characters for a code, 120 for a comment.
    TXT_texte->Fixe_longueur_max(colonne == 1 ? longueur_max_code_interdit : longueur_max_texte_interdit);
    foundation::Place_sur_cellule(TXT_texte, g, ligne, colonne);
    TXT_texte->Fixe_texte(g.Texte(ligne, colonne));
    TXT_texte->show();
    TXT_texte->raise();
    TXT_texte->setFocus();
    return true;
}

// Giving up takes the same path as keeping: the box first gets the cell's text back, so the cell
// receives what it had. A code is trimmed and put in capitals: " ca " becomes "CA".
void FRM_commentaires_interdits::Fin_edition(bool abandon) {
    if (ligne_editee < 0) return;
    const int ligne = ligne_editee;
    // Cleared before the box is hidden: hiding it can take its focus away, and Focus_perdu calls
    // this method again, which then returns at once.
    ligne_editee = -1;
    Grille& g = *GRD_commentaire;
    if (abandon) TXT_texte->Fixe_texte(g.Texte(ligne, colonne_editee));
    g.Fixe_texte(ligne, colonne_editee,
                 colonne_editee == 1 ? TXT_texte->Texte().trimmed().toUpper() : TXT_texte->Texte());
    TXT_texte->hide();
}

void FRM_commentaires_interdits::Ajouter() {
    Fin_edition(false);
    Grille& g = *GRD_commentaire;
    // Two lines are the header and one row; if that row is blank, it takes the new code.
    const bool seule_vide = g.Nb_lignes() == 2 && g.Texte(1, 1).isEmpty() && g.Texte(1, 2).isEmpty();
    if (!seule_vide) {
        g.Ajoute_ligne();
        g.Fixe_texte(g.Derniere_ligne(), 0, QString::number(g.Derniere_ligne()));
        g.Fixe_alignement(g.Derniere_ligne(), 2, Qt::AlignLeft | Qt::AlignVCenter);
    }
    g.Fixe_cellule(g.Derniere_ligne(), 1);
    foundation::Rend_ligne_visible(g);
    Edite_cellule(g.Derniere_ligne(), 1);
}

void FRM_commentaires_interdits::Supprime_ligne(int ligne) {
    Fin_edition(false);
    Grille& g = *GRD_commentaire;
    if (ligne < 1 || ligne >= g.Nb_lignes()) return;
    // A key pressed by mistake must not take a code away: a row with something in it is removed
    // only once the user said so.
    const QString code = g.Texte(ligne, 1);
    if ((!code.isEmpty() || !g.Texte(ligne, 2).isEmpty()) &&
        platform::MsgBox(QStringLiteral("Etes-vous sûr de vouloir supprimer l'interdit ") + code + QStringLiteral(" ?"),
                         platform::Boutons::OuiNon) != platform::Reponse::Oui)
        return;
    // At least one row stays under the header, so the last one is emptied rather than removed.
    if (g.Nb_lignes() <= 2) {
        g.Fixe_texte(1, 1, QString());
        g.Fixe_texte(1, 2, QString());
        return;
    }
    g.Supprime_ligne(ligne);
    // The number shown is the row's index: removing row 2 of 3 leaves 1 and 3, renumbered 1 and 2.
    for (int i = 1; i < g.Nb_lignes(); ++i) g.Fixe_texte(i, 0, QString::number(i));
    g.Fixe_cellule(std::min(ligne, g.Derniere_ligne()), g.Colonne());
}

bool FRM_commentaires_interdits::Valider() {
    Fin_edition(false);
    if (!foundation::Grille_modifiee(*GRD_commentaire, GRD_controle)) {
        accept();
        return true;
    }
    std::vector<Type_interdit> lignes = Lignes_grille_interdits(*GRD_commentaire);
    // This call also changes `lignes` (codes normalised, blank rows dropped), so it must come
    // before the search for removed codes.
    if (const auto erreur = Verifie_interdits(lignes)) {
        platform::MsgBox(*erreur, platform::Boutons::Ok, platform::Icone::Exclamation);
        return false;
    }
    QStringList supprimes;
    // With A, B and C loaded and A, C and D in the grid, only B goes into `supprimes`; D is among
    // the rows to save.
    for (const QString& code : codes_charges)
        if (std::none_of(lignes.begin(), lignes.end(), [&](const Type_interdit& l) { return l.code == code; }))
            supprimes << code;
    try {
        Ecrit_interdits(lignes, supprimes);
    } catch (const platform::Erreur_base& e) {
        platform::MsgBox(QStringLiteral("Impossible d'enregistrer les commentaires des interdits : ") + e.description,
                         platform::Boutons::Ok, platform::Icone::Critique);
        // The window stays open with the edits still in the grid, so the user can try again.
        return false;
    }
    accept();
    return true;
}

// The box is committed first so that text still being typed counts as a change. Any answer but Yes
// keeps the window open.
void FRM_commentaires_interdits::reject() {
    Fin_edition(false);
    if (foundation::Grille_modifiee(*GRD_commentaire, GRD_controle) &&
        platform::MsgBox(QStringLiteral("Voulez-vous abandonner les changements effectués ?"),
                         platform::Boutons::OuiNon) != platform::Reponse::Oui)
        return;
    QDialog::reject();
}

}  // namespace factories
