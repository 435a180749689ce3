/*
 * Keeps the contents, sizes and current cell of a text grid in memory and tells a derived view of
 * changes through virtual hooks that do nothing here. Cells, row heights and hidden row data are
 * parallel vectors, so an operation that adds or removes rows must change all three before it
 * calls a hook. Besides the current cell, the model tracks the cell entered, whose departure is
 * announced, and a copy of the row taken when typing begins. Moving the current cell ends typing
 * but keeps that copy, so the rules run on the cell left can still put the old texts back.
 */
#include "foundation/widgets/grid_model.h"

#include <algorithm>

namespace foundation {

// Columns are set first, so each row is created at full width. That call also pulls the current
// row down to 0, as no row exists yet, which is why the position is computed again afterwards: 1
// for two rows, 0 for a single one. Hooks called during construction run this class's empty
// versions, not a derived view's.
Modele_grille::Modele_grille(int lignes, int colonnes) {
    Fixe_nb_colonnes(colonnes);
    Fixe_nb_lignes(lignes);
    // Like the grid control: the first non-fixed cell is current.
    ligne_courante = ligne_selection = std::min(lignes_fixes, std::max(Nb_lignes() - 1, 0));
    colonne_courante = colonne_selection = std::min(colonnes_fixes, std::max(nb_colonnes - 1, 0));
    ligne_entree = ligne_courante;
    colonne_entree = colonne_courante;
    premiere_ligne_visible = lignes_fixes;
}

bool Modele_grille::Existe(int ligne, int colonne) const {
    return ligne >= 0 && ligne < Nb_lignes() && colonne >= 0 && colonne < nb_colonnes;
}

void Modele_grille::Fixe_nb_lignes(int n) {
    n = std::max(n, 0);
    // Tested before the resize: a typed or entered row at index n or beyond is about to disappear.
    // The forgotten value -1 never passes, since n is at least 0.
    if (n <= ligne_saisie) Oublie_saisie();
    if (n <= ligne_entree) Oublie_entree();
    cellules.resize(size_t(n), std::vector<Cellule_grille>(size_t(nb_colonnes)));
    hauteurs.resize(size_t(n), hauteur_defaut);
    donnees.resize(size_t(n));
    // The fixed count must be lowered before Ajuste_courant, which uses it as the lower bound for
    // the first visible row.
    if (lignes_fixes > n) lignes_fixes = n;
    Ajuste_courant();
    Sur_dimensions_changees();
}

void Modele_grille::Fixe_nb_colonnes(int n) {
    n = std::max(n, 0);
    nb_colonnes = n;
    // Existing rows are resized one by one so that every row keeps exactly nb_colonnes cells; the
    // other methods index cells after checking against that count alone.
    for (auto& ligne : cellules) ligne.resize(size_t(n));
    largeurs.resize(size_t(n), largeur_defaut);
    alignements_colonnes.resize(size_t(n), 0);
    if (colonnes_fixes > n) colonnes_fixes = n;
    Ajuste_courant();
    Sur_dimensions_changees();
}

void Modele_grille::Fixe_lignes_fixes(int n) {
    // Raising the count can also push the first visible row down, through Ajuste_courant, since
    // scrolling starts below the fixed rows.
    lignes_fixes = std::clamp(n, 0, Nb_lignes());
    Ajuste_courant();
    Sur_dimensions_changees();
}

void Modele_grille::Fixe_colonnes_fixes(int n) {
    colonnes_fixes = std::clamp(n, 0, nb_colonnes);
    Ajuste_courant();
    Sur_dimensions_changees();
}

// Texts beyond the last column are ignored and missing ones leave empty cells. An `avant` that is
// negative, or equal to or above the row count, appends. The current cell keeps its indices even
// when a row is inserted above it.
void Modele_grille::Ajoute_ligne(const QStringList& textes, int avant) {
    std::vector<Cellule_grille> ligne(static_cast<size_t>(nb_colonnes));
    for (int c = 0; c < nb_colonnes && c < textes.size(); ++c) ligne[size_t(c)].texte = textes[c];
    if (avant < 0 || avant >= Nb_lignes()) {
        cellules.push_back(std::move(ligne));
        hauteurs.push_back(hauteur_defaut);
        donnees.emplace_back();
        Sur_dimensions_changees();
    } else {
        if (avant <= ligne_saisie) Oublie_saisie();  // the rows below moved down
        // The entered cell follows its row: entered at 3, an insertion before 2 makes it 4. If
        // typing was just forgotten it is -1, which stays untouched because `avant` is at least 0
        // here.
        if (avant <= ligne_entree) ++ligne_entree;
        cellules.insert(cellules.begin() + avant, std::move(ligne));
        hauteurs.insert(hauteurs.begin() + avant, hauteur_defaut);
        donnees.insert(donnees.begin() + avant, QVariant());
        Sur_structure_changee();
    }
}

void Modele_grille::Supprime_ligne(int ligne) {
    if (ligne < 0 || ligne >= Nb_lignes()) return;
    cellules.erase(cellules.begin() + ligne);
    hauteurs.erase(hauteurs.begin() + ligne);
    donnees.erase(donnees.begin() + ligne);
    // Worked out before Oublie_saisie, which also wipes the entered cell; the result is put back
    // after it. Entered at row 4, removing row 2 gives 3, removing row 4 gives -1, and a cell
    // already forgotten stays at -1.
    const int entree = ligne == ligne_entree ? -1 : ligne_entree - (ligne < ligne_entree ? 1 : 0);
    const int colonne = colonne_entree;
    Oublie_saisie();  // the rows below moved up: the current cell holds another value
    if (entree >= 0) {
        ligne_entree = entree;
        colonne_entree = colonne;
    }
    if (lignes_fixes > Nb_lignes()) lignes_fixes = Nb_lignes();
    Ajuste_courant();
    Sur_structure_changee();
}

// Colours, alignments, sizes and the current position are kept.
void Modele_grille::Efface() {
    for (auto& ligne : cellules)
        for (auto& c : ligne) c.texte.clear();
    // Emptied, the rows stand for nothing any more.
    for (QVariant& d : donnees) d.clear();
    Oublie_saisie();
    Sur_structure_changee();
}

// The pointer leads into the row's own storage, so use it at once: adding or removing rows or
// columns can leave it dangling.
const Cellule_grille* Modele_grille::Cellule(int ligne, int colonne) const {
    if (!Existe(ligne, colonne)) return nullptr;
    return &cellules[size_t(ligne)][size_t(colonne)];
}

QString Modele_grille::Texte(int ligne, int colonne) const {
    const auto* c = Cellule(ligne, colonne);
    return c ? c->texte : QString();
}

void Modele_grille::Fixe_texte(int ligne, int colonne, const QString& texte) {
    if (!Existe(ligne, colonne)) return;
    cellules[size_t(ligne)][size_t(colonne)].texte = texte;
    Sur_cellule_changee(ligne, colonne);
}

QColor Modele_grille::Couleur_fond(int ligne, int colonne) const {
    const auto* c = Cellule(ligne, colonne);
    return c ? c->fond : QColor();
}

void Modele_grille::Fixe_couleur_fond(int ligne, int colonne, const QColor& couleur) {
    if (!Existe(ligne, colonne)) return;
    cellules[size_t(ligne)][size_t(colonne)].fond = couleur;
    Sur_cellule_changee(ligne, colonne);
}

QColor Modele_grille::Couleur_texte(int ligne, int colonne) const {
    const auto* c = Cellule(ligne, colonne);
    return c ? c->couleur : QColor();
}

void Modele_grille::Fixe_couleur_texte(int ligne, int colonne, const QColor& couleur) {
    if (!Existe(ligne, colonne)) return;
    cellules[size_t(ligne)][size_t(colonne)].couleur = couleur;
    Sur_cellule_changee(ligne, colonne);
}

int Modele_grille::Alignement(int ligne, int colonne) const {
    const auto* c = Cellule(ligne, colonne);
    if (!c) return 0;
    // Zero means no alignment of its own, so a later change to the column's alignment shows in
    // this cell too.
    return c->alignement ? c->alignement : Alignement_colonne(colonne);
}

void Modele_grille::Fixe_alignement(int ligne, int colonne, int alignement) {
    if (!Existe(ligne, colonne)) return;
    cellules[size_t(ligne)][size_t(colonne)].alignement = alignement;
    Sur_cellule_changee(ligne, colonne);
}

int Modele_grille::Alignement_colonne(int colonne) const {
    if (colonne < 0 || colonne >= nb_colonnes) return 0;
    return alignements_colonnes[size_t(colonne)];
}

void Modele_grille::Fixe_alignement_colonne(int colonne, int alignement) {
    if (colonne < 0 || colonne >= nb_colonnes) return;
    alignements_colonnes[size_t(colonne)] = alignement;
    Sur_structure_changee();
}

void Modele_grille::Echange_lignes(int l1, int l2, int premiere_colonne, int derniere_colonne, bool couleurs) {
    if (l1 == l2 || l1 < 0 || l2 < 0 || l1 >= Nb_lignes() || l2 >= Nb_lignes()) return;
    if (l1 == ligne_saisie || l2 == ligne_saisie) Oublie_saisie();
    premiere_colonne = std::max(premiere_colonne, 0);
    derniere_colonne = std::min(derniere_colonne, nb_colonnes - 1);
    // Compared after clamping, so in a grid of 4 columns a request for 0 to 99 becomes 0 to 3 and
    // counts as whole rows. The hidden data and the entered cell then change places with the
    // texts; over part of the columns the data stays where it is.
    if (premiere_colonne == 0 && derniere_colonne == nb_colonnes - 1) {
        std::swap(donnees[size_t(l1)], donnees[size_t(l2)]);
        if (ligne_entree == l1 || ligne_entree == l2) ligne_entree = ligne_entree == l1 ? l2 : l1;
    } else if ((ligne_entree == l1 || ligne_entree == l2) && colonne_entree >= premiere_colonne &&
               colonne_entree <= derniere_colonne) {
        Oublie_entree();  // its value went to another row
    }
    for (int c = premiere_colonne; c <= derniere_colonne; ++c) {
        auto& a = cellules[size_t(l1)][size_t(c)];
        auto& b = cellules[size_t(l2)][size_t(c)];
        std::swap(a.texte, b.texte);
        if (couleurs) std::swap(a.fond, b.fond);
        Sur_cellule_changee(l1, c);
        Sur_cellule_changee(l2, c);
    }
}

QVariant Modele_grille::Donnee_ligne(int ligne) const {
    if (ligne < 0 || ligne >= Nb_lignes()) return {};
    return donnees[size_t(ligne)];
}

void Modele_grille::Fixe_donnee_ligne(int ligne, const QVariant& donnee) {
    if (ligne < 0 || ligne >= Nb_lignes()) return;
    donnees[size_t(ligne)] = donnee;
}

int Modele_grille::Ligne_de_donnee(const QVariant& donnee, int depuis) const {
    // An invalid value would equal the empty data of rows that were given none, so it is refused.
    if (!donnee.isValid()) return -1;
    const int n = Nb_lignes();
    depuis = std::clamp(depuis, 0, std::max(n - 1, 0));
    for (int k = 0; k < n; ++k) {
        // Wraps round to the top: with 5 rows and `depuis` 3, the order is 3, 4, 0, 1, 2. An empty
        // grid never gets here, so the modulo cannot divide by zero.
        const int l = (depuis + k) % n;
        if (donnees[size_t(l)] == donnee) return l;
    }
    return -1;
}

int Modele_grille::Largeur_colonne(int colonne) const {
    if (colonne < 0 || colonne >= nb_colonnes) return 0;
    return largeurs[size_t(colonne)];
}

void Modele_grille::Fixe_largeur_colonne(int colonne, int twips) {
    if (colonne < 0 || colonne >= nb_colonnes) return;
    largeurs[size_t(colonne)] = std::max(twips, 0);
    Sur_tailles_changees();
}

int Modele_grille::Hauteur_ligne(int ligne) const {
    if (ligne < 0 || ligne >= Nb_lignes()) return 0;
    return hauteurs[size_t(ligne)];
}

void Modele_grille::Fixe_hauteur_ligne(int ligne, int twips) {
    if (ligne < 0 || ligne >= Nb_lignes()) return;
    hauteurs[size_t(ligne)] = std::max(twips, 0);
    Sur_tailles_changees();
}

// Sums the widths before the column: at the default 960, column 2 starts at 1920. An index past
// the end gives the total width, a negative one gives 0.
int Modele_grille::Position_colonne(int colonne) const {
    int x = 0;
    for (int c = 0; c < colonne && c < nb_colonnes; ++c) x += largeurs[size_t(c)];
    return x;
}

int Modele_grille::Position_ligne(int ligne) const {
    int y = 0;
    for (int l = 0; l < ligne && l < Nb_lignes(); ++l) y += hauteurs[size_t(l)];
    return y;
}

// A scrolled row must fit entirely under the fixed ones. With the default heights of 255 and 3000,
// one fixed row and row 1 at the top, row 10 ends at 2805 and is visible, while row 11 ends at
// 3060 and is not.
bool Modele_grille::Ligne_visible(int ligne) const {
    if (ligne < 0 || ligne >= Nb_lignes()) return false;
    if (ligne < lignes_fixes) return true;
    if (ligne < premiere_ligne_visible) return false;
    int y = 0;
    for (int l = 0; l < lignes_fixes; ++l) y += hauteurs[size_t(l)];
    for (int l = premiere_ligne_visible; l <= ligne; ++l) y += hauteurs[size_t(l)];
    return y <= hauteur;
}

void Modele_grille::Fixe_position(int gauche_twips, int haut_twips) {
    gauche = gauche_twips;
    haut = haut_twips;
}

void Modele_grille::Fixe_largeur(int twips) { largeur = std::max(twips, 0); }
void Modele_grille::Fixe_hauteur(int twips) { hauteur = std::max(twips, 0); }

// The new position is stored and shown before Entre announces the cell left, so a handler of that
// notice already sees the cell reached. In an empty grid the position is (0, 0), which Existe
// refuses.
void Modele_grille::Fixe_cellule(int ligne, int colonne) {
    saisie_en_cours = false;
    ligne_courante = ligne_selection = std::clamp(ligne, 0, std::max(Nb_lignes() - 1, 0));
    colonne_courante = colonne_selection = std::clamp(colonne, 0, std::max(nb_colonnes - 1, 0));
    Sur_courant_change();
    Entre(ligne_courante, colonne_courante);
}

void Modele_grille::Entre(int ligne, int colonne) {
    if (ligne == ligne_entree && colonne == colonne_entree) return;
    const int quittee_l = ligne_entree, quittee_c = colonne_entree;
    // Updated before the hook runs, because the hook may itself move the current cell: a nested
    // call then starts from the new cell and does not announce the old one twice.
    ligne_entree = ligne;
    colonne_entree = colonne;
    if (quittee_l >= 0 && quittee_l < Nb_lignes() && quittee_c >= 0) Sur_cellule_quittee(quittee_l, quittee_c);
}

void Modele_grille::Fixe_selection(int ligne, int colonne) {
    ligne_selection = std::clamp(ligne, 0, std::max(Nb_lignes() - 1, 0));
    colonne_selection = std::clamp(colonne, 0, std::max(nb_colonnes - 1, 0));
    Sur_courant_change();
}

void Modele_grille::Fixe_premiere_ligne_visible(int ligne) {
    // The upper bound is never below the lower one, as std::clamp requires: with 2 rows, both
    // fixed, the bounds are 2 and 2.
    premiere_ligne_visible = std::clamp(ligne, lignes_fixes, std::max(Nb_lignes() - 1, lignes_fixes));
    Sur_courant_change();
}

void Modele_grille::Fixe_saisie_en_cours(bool en_cours) {
    // The row is copied on the change from false to true; further calls with true while typing
    // goes on must not replace the original texts with half-typed ones.
    if (en_cours && !saisie_en_cours && Existe(ligne_courante, colonne_courante)) {
        // The cell typed in is the one the user is in.
        ligne_entree = ligne_courante;
        colonne_entree = colonne_courante;
        ligne_saisie = ligne_courante;
        colonne_saisie = colonne_courante;
        avant_saisie.clear();
        for (const Cellule_grille& c : cellules[size_t(ligne_courante)]) avant_saisie.push_back(c.texte);
    }
    saisie_en_cours = en_cours;
}

int Modele_grille::Annule_saisie() {
    if (!saisie_en_cours) return -1;
    const int ligne = ligne_saisie;
    // Cleared before the texts go back, so hooks called by the restoration find typing already
    // over. The copy itself is kept.
    saisie_en_cours = false;
    if (!Retablit_avant_saisie(ligne_saisie, colonne_saisie)) return -1;
    return ligne;
}

std::optional<QString> Modele_grille::Texte_avant_saisie(int ligne, int colonne) const {
    // The negative test matters: a forgotten typing is stored as (-1, -1), and a query for that
    // pair would otherwise match. The size test covers columns added since the copy was made.
    if (ligne != ligne_saisie || colonne != colonne_saisie || ligne < 0 || colonne < 0 ||
        size_t(colonne) >= avant_saisie.size())
        return std::nullopt;
    return avant_saisie[size_t(colonne)];
}

bool Modele_grille::Retablit_avant_saisie(int ligne, int colonne) {
    if (!Texte_avant_saisie(ligne, colonne) || ligne >= Nb_lignes()) return false;
    // A local copy, because Fixe_texte calls a hook that could end up clearing or replacing
    // avant_saisie during the loop.
    const std::vector<QString> textes = avant_saisie;
    for (int c = 0; c < nb_colonnes && size_t(c) < textes.size(); ++c)
        if (Texte(ligne, c) != textes[size_t(c)]) Fixe_texte(ligne, c, textes[size_t(c)]);
    return true;
}

void Modele_grille::Oublie_saisie() {
    saisie_en_cours = false;
    ligne_saisie = colonne_saisie = -1;
    avant_saisie.clear();
    Oublie_entree();
}

void Modele_grille::Fixe_redessin(bool actif) {
    const bool avant = redessin;
    redessin = actif;
    // Turning redraw back on asks for one full redraw; repeating true does nothing. The setters
    // call their hooks whatever the flag says, so a view has to check Redessin itself.
    if (actif && !avant) Sur_structure_changee();
}

// Indices are stored unclamped, so the caller must pass valid ones. Sur_courant_change is not
// called, which avoids an echo to the view, but the cell left is still announced through Entre.
void Modele_grille::Note_courant(int ligne, int colonne, int ligne_sel, int colonne_sel) {
    const bool autre = ligne != ligne_courante || colonne != colonne_courante;
    if (autre) saisie_en_cours = false;
    ligne_courante = ligne;
    colonne_courante = colonne;
    ligne_selection = ligne_sel;
    colonne_selection = colonne_sel;
    if (autre) Entre(ligne, colonne);
}

void Modele_grille::Ajuste_courant() {
    const int dl = std::max(Nb_lignes() - 1, 0), dc = std::max(nb_colonnes - 1, 0);
    // Checked before the indices are lowered, since afterwards the overflow no longer shows. With
    // the current row at 5 and 3 rows left, typing ends and the row becomes 2, without any notice
    // of a cell left.
    if (ligne_courante > dl || colonne_courante > dc) saisie_en_cours = false;
    ligne_courante = std::min(ligne_courante, dl);
    ligne_selection = std::min(ligne_selection, dl);
    colonne_courante = std::min(colonne_courante, dc);
    colonne_selection = std::min(colonne_selection, dc);
    premiere_ligne_visible = std::clamp(premiere_ligne_visible, lignes_fixes, std::max(dl, lignes_fixes));
}

}  // namespace foundation
