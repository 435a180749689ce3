#pragma once
// The visible grid: the grid model (grid_model.h) drawn by a Qt table. Everything a window does
// goes through the model's API (Texte, Fixe_texte, Fixe_nb_lignes, Fixe_largeur_colonne...), and
// the table follows; the user moves the current cell and the selection, which the model follows.
// Cells are never edited in place: the window turns keys into text (Saisie_cellule, grid.h) or
// places a text box over a cell (Rectangle_cellule). A click, an arrow, Enter or Tab back into the
// grid reaches a cell anew (Saisie_en_cours false): the first key typed there replaces its value.
//
// A single fixed row is drawn as the table's header and stays in place while the rows scroll;
// other fixed rows and the fixed columns are drawn as shaded cells and scroll with the others.
// Mouse positions and row positions count from the top of that header row, as the windows expect.
//
// Events, as signals (connect with lambdas; the reference arguments may be changed by the
// handler, which must then be connected directly, the default):
//   Touche_enfoncee(int& code, int majuscules)  key down: key code and Shift/Ctrl/Alt (keys.h);
//                                                 setting code to 0 swallows the key
//   Touche_pressee(int& code)                    character code of a typed key (keys.h)
//   Souris_enfoncee / Souris_relachee(bouton, majuscules, x, y)  twips from the cells' corner,
//                                                 ready for Renvoie_cellule_souris
//   Click(), Double_click(), Focus_recu(), Focus_perdu(), Cellule_entree() (current cell
//   changed by the user), Selection_changee()
//   Cellule_quittee(ligne, colonne)              the current cell left the cell the user was in,
//                                                 whoever moved it (the user, or the window for
//                                                 Enter or a function key), given where its row
//                                                 stands now (Modele_grille::Ligne_entree): the
//                                                 place for a window's rules of a cell left, which
//                                                 then keeps no cell of its own
//   Saisie_annulee(ligne)                        Escape while typing: the row typed in took back
//                                                 the texts it had before (Annule_saisie); windows
//                                                 that keep the rows elsewhere read it back
// Escape while typing is the grid's own: no handler sees it. Focus taken by another control of the
// window ends the typing (the value stays); a message box over the grid does not.
#include <QTableWidget>

#include "foundation/widgets/grid_model.h"

namespace foundation {

class Grille : public QTableWidget, public Modele_grille {
    Q_OBJECT
public:
    explicit Grille(QWidget* parent = nullptr, const QString& nom = QString());

    // Placement: read from and applied to the widget (twips, in its parent's coordinates).
    int Gauche() const override;
    int Haut() const override;
    int Largeur() const override;
    int Hauteur() const override;
    void Fixe_position(int gauche_twips, int haut_twips) override;
    void Fixe_largeur(int twips) override;
    void Fixe_hauteur(int twips) override;
    int Position_colonne(int colonne) const override;
    int Position_ligne(int ligne) const override;
    bool Ligne_visible(int ligne) const override;
    int Premiere_ligne_visible() const override;
    void Fixe_premiere_ligne_visible(int ligne) override;

    // A cell's rectangle in the parent's coordinates (pixels): where to place an edit box.
    QRect Rectangle_cellule(int ligne, int colonne) const;

Q_SIGNALS:
    void Touche_enfoncee(int& code, int majuscules);
    void Touche_pressee(int& code);
    void Souris_enfoncee(int bouton, int majuscules, int x, int y);
    void Souris_relachee(int bouton, int majuscules, int x, int y);
    void Click();
    void Double_click();
    void Focus_recu();
    void Focus_perdu();
    void Cellule_entree();
    void Selection_changee();
    void Saisie_annulee(int ligne);
    void Cellule_quittee(int ligne, int colonne);

protected:
    void Sur_cellule_changee(int ligne, int colonne) override;
    void Sur_structure_changee() override;
    void Sur_dimensions_changees() override;
    void Sur_tailles_changees() override;
    void Sur_courant_change() override;
    void Sur_cellule_quittee(int ligne, int colonne) override;

    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void Dessine_cellule(int ligne, int colonne);
    bool Entete_fige() const;
    int Hauteur_entete() const;  // pixels
    void Applique_tailles();
    void Montre_courant();
    void Vue_cellule_changee(int ligne, int colonne);
    void Vue_selection_changee();

    bool synchronisation = false;  // the model is pushing its state to the table
    int lignes_dessinees = 0, colonnes_dessinees = 0, lignes_fixes_dessinees = -1, colonnes_fixes_dessinees = -1;
};

// Places a floating edit box over a cell, as the comment and correspondence windows do: 70 twips
// in from the cell's left edge, 40 twips down from its top, as wide as the column less 70 twips.
// The box must share the grid's parent.
void Place_sur_cellule(QWidget* boite, const Grille& grille, int ligne, int colonne);

// Ties the mouse rule of a grid of marks (Bascule_marques, grid.h) to `grille`: a left press and
// release on cells of the columns `premiere_colonne` to `derniere_colonne` (-1: the last) turn the
// marks between them over; a click turns one over.
void Relie_marques_souris(Grille& grille, int premiere_colonne = 0, int derniere_colonne = -1);

}  // namespace foundation
