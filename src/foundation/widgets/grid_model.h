#pragma once
// The content of a flexible grid, without any window: cells of text addressed by (row, column)
// from 0, fixed header rows and columns, column widths and row heights in twips (0 hides),
// per-cell colours and alignment, the current cell, the selection and the first visible row.
//
// Every editable list of the program is such a grid. The visible grid (`Grille`, grid.h) is this
// model drawn by a Qt table; the hidden "twin" that keeps what was loaded, for the change test,
// can simply be a `Modele_grille` member of the window:
//
//   GRD_droit.Fixe_nb_lignes(2); GRD_droit.Fixe_texte(1, 0, "1"); ...
//   Copie_grille_controle(GRD_droit, GRD_controle);       // after loading
//   if (Grille_modifiee(GRD_droit, GRD_controle)) ...     // before leaving or saving
//
// Name correspondence with the grid control this replaces:
//   Rows/Cols            Nb_lignes() / Fixe_nb_lignes(), Nb_colonnes() / Fixe_nb_colonnes()
//   FixedRows/FixedCols  Lignes_fixes() / Fixe_lignes_fixes(), Colonnes_fixes() / ...
//   TextMatrix(r, c)     Texte(r, c) / Fixe_texte(r, c, t)
//   ColWidth / RowHeight Largeur_colonne(c) / Fixe_largeur_colonne(c, twips), Hauteur_ligne ...
//   ColAlignment         Fixe_alignement_colonne(c, a); CellAlignment: Fixe_alignement(r, c, a)
//   CellBackColor        Couleur_fond(r, c) / Fixe_couleur_fond(r, c, couleur)
//   CellForeColor        Couleur_texte(r, c) / Fixe_couleur_texte(r, c, couleur)
//   Row/Col              Ligne() / Colonne(), Fixe_cellule(r, c) (also resets the selection)
//   RowSel/ColSel        Ligne_selection() / Colonne_selection(), Fixe_selection(r, c)
//   TopRow               Premiere_ligne_visible() / Fixe_premiere_ligne_visible(r)
//   Redraw               Redessin() / Fixe_redessin(b)
//   AddItem / RemoveItem Ajoute_ligne(textes) / Supprime_ligne(r)
//   Clear                Efface()   (empties every text; sizes stay)
//   Left/Top/Width/Height Gauche(), Haut(), Largeur(), Hauteur() and their Fixe_ (twips)
//   ColPos/RowPos        Position_colonne(c) / Position_ligne(r) (twips, from the grid's edge)
// Reading or writing a cell outside the grid does nothing and reads "": a window's slip never
// corrupts memory.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace foundation {

// Screen units: the windows' sizes are given in twips, 15 twips to a pixel.
constexpr int twips_par_pixel = 15;
constexpr int Twips_en_pixels(int twips) { return twips / twips_par_pixel; }
constexpr int Pixels_en_twips(int pixels) { return pixels * twips_par_pixel; }

struct Cellule_grille {
    QString texte;
    QColor fond;         // invalid: the grid's default
    QColor couleur;      // text colour; invalid: default
    int alignement = 0;  // Qt::Alignment flags; 0: the column's
};

class Modele_grille {
public:
    static constexpr int largeur_defaut = 960;  // twips
    static constexpr int hauteur_defaut = 255;  // twips

    Modele_grille(int lignes = 2, int colonnes = 2);
    virtual ~Modele_grille() = default;
    Modele_grille(const Modele_grille&) = default;
    Modele_grille& operator=(const Modele_grille&) = default;

    // Rows and columns
    int Nb_lignes() const { return int(cellules.size()); }
    int Nb_colonnes() const { return nb_colonnes; }
    void Fixe_nb_lignes(int n);
    void Fixe_nb_colonnes(int n);
    int Lignes_fixes() const { return lignes_fixes; }
    int Colonnes_fixes() const { return colonnes_fixes; }
    void Fixe_lignes_fixes(int n);
    void Fixe_colonnes_fixes(int n);
    int Derniere_ligne() const { return Nb_lignes() - 1; }
    int Derniere_colonne() const { return nb_colonnes - 1; }
    bool Existe(int ligne, int colonne) const;

    // Adds a row at the end (or before `avant`), its cells taken from `textes` in column order.
    void Ajoute_ligne(const QStringList& textes = {}, int avant = -1);
    void Supprime_ligne(int ligne);
    void Efface();

    // Cells
    QString Texte(int ligne, int colonne) const;
    void Fixe_texte(int ligne, int colonne, const QString& texte);
    QColor Couleur_fond(int ligne, int colonne) const;
    void Fixe_couleur_fond(int ligne, int colonne, const QColor& couleur);
    QColor Couleur_texte(int ligne, int colonne) const;
    void Fixe_couleur_texte(int ligne, int colonne, const QColor& couleur);
    int Alignement(int ligne, int colonne) const;  // the cell's, else the column's
    void Fixe_alignement(int ligne, int colonne, int alignement);
    int Alignement_colonne(int colonne) const;
    void Fixe_alignement_colonne(int colonne, int alignement);
    const Cellule_grille* Cellule(int ligne, int colonne) const;
    // Exchanges two rows' cells over the columns given, with their colours or not; over every
    // column, the rows' hidden data too (Donnee_ligne): the rows themselves change places.
    void Echange_lignes(int l1, int l2, int premiere_colonne, int derniere_colonne, bool couleurs);

    // A row's hidden data: what the window keeps of the row and no column shows (the key of the
    // record or of the thing the row stands for, the line of a file it came from). It belongs to
    // the row, not to its place: it moves with the row when rows are inserted or removed above it
    // and when rows are sorted, a row added has none, the snapshot twin takes it with the texts
    // (Copie_grille_controle), and typing, Escape and a paste, which change cells, never touch it.
    QVariant Donnee_ligne(int ligne) const;
    void Fixe_donnee_ligne(int ligne, const QVariant& donnee);
    // The first row whose hidden data is `donnee` (a valid one), looked for from `depuis` on and
    // then from the top; -1 when none.
    int Ligne_de_donnee(const QVariant& donnee, int depuis = 0) const;

    // Sizes (twips). A width or height of 0 hides the column or row.
    int Largeur_colonne(int colonne) const;
    void Fixe_largeur_colonne(int colonne, int twips);
    int Hauteur_ligne(int ligne) const;
    void Fixe_hauteur_ligne(int ligne, int twips);
    virtual int Position_colonne(int colonne) const;
    virtual int Position_ligne(int ligne) const;
    virtual bool Ligne_visible(int ligne) const;

    // Placement of the grid in its window (twips).
    virtual int Gauche() const { return gauche; }
    virtual int Haut() const { return haut; }
    virtual int Largeur() const { return largeur; }
    virtual int Hauteur() const { return hauteur; }
    virtual void Fixe_position(int gauche_twips, int haut_twips);
    virtual void Fixe_largeur(int twips);
    virtual void Fixe_hauteur(int twips);

    // Current cell, selection, scrolling
    int Ligne() const { return ligne_courante; }
    int Colonne() const { return colonne_courante; }
    void Fixe_cellule(int ligne, int colonne);
    void Fixe_ligne(int ligne) { Fixe_cellule(ligne, colonne_courante); }
    void Fixe_colonne(int colonne) { Fixe_cellule(ligne_courante, colonne); }
    int Ligne_selection() const { return ligne_selection; }
    int Colonne_selection() const { return colonne_selection; }
    void Fixe_selection(int ligne, int colonne);
    QString Texte_courant() const { return Texte(ligne_courante, colonne_courante); }
    void Fixe_texte_courant(const QString& t) { Fixe_texte(ligne_courante, colonne_courante, t); }
    virtual int Premiere_ligne_visible() const { return premiere_ligne_visible; }
    virtual void Fixe_premiere_ligne_visible(int ligne);

    // Typing in the current cell, as in any spreadsheet: false from the moment a cell is reached
    // (moved to, clicked, a row removed, the grid emptied or pasted into), so that the first key
    // typed there replaces its value; true once a key has edited it, so that the next keys edit
    // what is being typed (Saisie_cellule, grid.h, keeps it).
    bool Saisie_en_cours() const { return saisie_en_cours; }
    // Typing begins (true) with the current cell's row kept as it stands, so that it can be put
    // back; it ends (false) with that row still kept, for the rules of the cell when it is left.
    void Fixe_saisie_en_cours(bool en_cours);
    // Escape: while typing is under way, the row typed in takes back the texts it had when typing
    // began (the cell, and whatever the window wrote beside it as the keys came) and typing ends.
    // Gives the row, or -1 when no typing was under way.
    int Annule_saisie();
    // The text cell (`ligne`, `colonne`) had before the last typing in it began; nothing when the
    // last typing was in another cell, or rows have moved since.
    std::optional<QString> Texte_avant_saisie(int ligne, int colonne) const;
    // A value the cell's rules refuse when it is left gives way to the one it replaced: the row
    // takes back the texts it had before the last typing in that cell. False (nothing changed)
    // when that typing is not known (Texte_avant_saisie).
    bool Retablit_avant_saisie(int ligne, int colonne);
    // Typing ends and the row it began with is forgotten (the rows moved, the grid was pasted into,
    // filled anew), and with it the cell entered: no rule of a cell left is owed any more.
    void Oublie_saisie();

    // The cell the user is in, for the rules of a cell left (a code looked up, a day checked): the
    // current cell as the user or the window last moved it, its row followed through rows inserted
    // or removed (a sort of whole rows too), as typing makes it known again; (-1, -1) once its row is
    // gone (removed, cut, emptied) or Oublie_saisie forgot it. Whenever the current cell moves
    // elsewhere, whoever moves it (a click, an arrow, the window's Fixe_cellule for Enter or a
    // function key), the cell left is told (Sur_cellule_quittee; the visible grid's
    // Cellule_quittee), so that a window's rules always run on the cell the user typed in, and
    // what he types next lands on the row reached.
    int Ligne_entree() const { return ligne_entree; }
    int Colonne_entree() const { return colonne_entree; }

    bool Redessin() const { return redessin; }
    void Fixe_redessin(bool actif);

protected:
    // Hooks for a view drawing the model; nothing happens in the bare model.
    virtual void Sur_cellule_changee(int, int) {}
    virtual void Sur_structure_changee() {}    // anything: redraw it all
    virtual void Sur_dimensions_changees() {}  // row/column counts or fixed rows/columns
    virtual void Sur_tailles_changees() {}     // widths and heights
    virtual void Sur_courant_change() {}
    // The current cell left the cell entered (`ligne`, `colonne`, where its row stands now).
    virtual void Sur_cellule_quittee(int, int) {}
    // Lets a view set the current cell and selection it already shows, without being told back.
    void Note_courant(int ligne, int colonne, int ligne_sel, int colonne_sel);
    void Note_premiere_ligne_visible(int ligne) { premiere_ligne_visible = ligne; }

private:
    void Ajuste_courant();
    // The current cell is now (ligne, colonne): the cell entered before it, when known and another,
    // is told it was left.
    void Entre(int ligne, int colonne);
    void Oublie_entree() { ligne_entree = colonne_entree = -1; }

    std::vector<std::vector<Cellule_grille>> cellules;
    int nb_colonnes = 0;
    int lignes_fixes = 1;
    int colonnes_fixes = 1;
    std::vector<int> largeurs;
    std::vector<int> alignements_colonnes;
    std::vector<int> hauteurs;
    std::vector<QVariant> donnees;  // per row (Donnee_ligne)
    int ligne_courante = 1;
    int colonne_courante = 1;
    int ligne_selection = 1;
    int colonne_selection = 1;
    int premiere_ligne_visible = 1;
    bool saisie_en_cours = false;
    int ligne_entree = 1, colonne_entree = 1;  // Ligne_entree
    // The row of the last typing as it was when that typing began, and the cell typed in.
    int ligne_saisie = -1, colonne_saisie = -1;
    std::vector<QString> avant_saisie;
    bool redessin = true;
    int gauche = 0, haut = 0, largeur = 4800, hauteur = 3000;
};

}  // namespace foundation
