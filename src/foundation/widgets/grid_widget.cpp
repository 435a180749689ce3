/*
 * Keeps a Qt table and a grid model showing the same state, in both directions. The model's hooks
 * push cells, sizes and the current cell into the table under the flag synchronisation; the user's
 * moves come back through Vue_selection_changee, which does nothing while that flag is set. Keys,
 * mouse and focus go out as signals carrying codes and twips. When exactly one row is fixed, row 0
 * stays in the table but hidden, and the header shows its copy, so heights measured in the rows'
 * viewport need Hauteur_entete added before they leave the class.
 */
#include "foundation/widgets/grid_widget.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <memory>
#include <utility>

#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"

namespace foundation {

namespace {
// RAII guard: while the model pushes its state, the table's own signals are not echoed back.
struct Garde {
    bool& drapeau;
    // The earlier value is put back, not false: a guard nested in another leaves the flag true
    // until the outer one ends.
    bool avant;
    explicit Garde(bool& d) : drapeau(d), avant(d) { drapeau = true; }
    ~Garde() { drapeau = avant; }
};
}  // namespace

Grille::Grille(QWidget* parent, const QString& nom) : QTableWidget(parent) {
    if (!nom.isEmpty()) setObjectName(nom);
    // With one fixed row, the table's header shows it and stays in place while the rows scroll.
    horizontalHeader()->hide();
    // The header stands in for a row of cells, so it must not select a whole column when clicked.
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Mouse events of a scroll area arrive at its viewport, so the filter goes there and not on
    // the header itself.
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->hide();
    // With no minimum, the narrow sizes set by Applique_tailles, down to one pixel, are kept.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model holds a selection as two corner cells, so the table may only offer one rectangle.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab is left to move the focus between the window's controls instead of going from cell to
    // cell.
    setTabKeyNavigation(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);  // the first visible row is a whole row
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    // Either signal can come first or alone, so both lead to the same comparison with the model,
    // which decides what has really changed.
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int l, int c, int, int) { Vue_cellule_changee(l, c); });
    connect(this, &QTableWidget::itemSelectionChanged, this, [this] { Vue_selection_changee(); });
    // First full drawing. Called from a constructor, this runs the version of this class, not one
    // overridden further down.
    Sur_structure_changee();
}

// --- Model to table ----------------------------------------------------------------------------

void Grille::Dessine_cellule(int ligne, int colonne) {
    // A position for which the model gives no cell is passed over, so no table item is made for
    // it.
    const Cellule_grille* cellule = Cellule(ligne, colonne);
    if (!cellule) return;
    QTableWidgetItem* element = item(ligne, colonne);
    if (!element) {
        element = new QTableWidgetItem;
        setItem(ligne, colonne, element);
    }
    const bool fixe = ligne < Lignes_fixes() || colonne < Colonnes_fixes();
    element->setText(cellule->texte);
    // Fixed cells stay enabled to keep their normal text colour, but cannot be part of a
    // selection.
    element->setFlags(fixe ? Qt::ItemIsEnabled : (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    // A colour set on the cell wins over the shading of fixed cells.
    QColor fond = cellule->fond;
    if (!fond.isValid() && fixe) fond = palette().color(QPalette::Button);
    // Items are reused, so an empty brush is needed to remove a colour the cell no longer has.
    element->setBackground(fond.isValid() ? QBrush(fond) : QBrush());
    element->setForeground(cellule->couleur.isValid() ? QBrush(cellule->couleur) : QBrush());
    int alignement = Alignement(ligne, colonne);
    if (alignement == 0) alignement = Qt::AlignLeft;
    // A value with no vertical part is centred vertically: AlignRight alone becomes right and
    // centred, while AlignRight with AlignTop is kept as it is.
    const Qt::Alignment a =
        Qt::Alignment(alignement) | (alignement & Qt::AlignVertical_Mask ? Qt::Alignment() : Qt::AlignVCenter);
    element->setTextAlignment(a);
    // Row 0 is written twice, as a cell and as a header item. Keeping the cell lets the table and
    // the model use the same row numbers.
    if (ligne == 0 && Entete_fige()) {
        QTableWidgetItem* entete = horizontalHeaderItem(colonne);
        if (!entete) {
            entete = new QTableWidgetItem;
            setHorizontalHeaderItem(colonne, entete);
        }
        entete->setText(cellule->texte);
        entete->setTextAlignment(a);
        if (cellule->couleur.isValid()) entete->setForeground(cellule->couleur);
    }
}

bool Grille::Entete_fige() const { return Lignes_fixes() == 1 && Nb_lignes() >= 1; }

// Pixels to add to a height in the rows' viewport to count from the top of the fixed row; zero
// when the header is hidden, as it is when row 0 has no height.
int Grille::Hauteur_entete() const {
    return Entete_fige() && !horizontalHeader()->isHidden() ? horizontalHeader()->height() : 0;
}

// While Redessin() is false the hooks draw nothing, and the table keeps its last state.
void Grille::Sur_cellule_changee(int ligne, int colonne) {
    if (!Redessin()) return;
    Garde g(synchronisation);
    Dessine_cellule(ligne, colonne);
}

void Grille::Applique_tailles() {
    for (int c = 0; c < Nb_colonnes(); ++c) {
        const int largeur = Largeur_colonne(c);
        // A size of zero means hidden. A positive one that converts to zero pixels is raised to 1,
        // so that it does not look hidden.
        setColumnHidden(c, largeur == 0);
        if (largeur > 0) setColumnWidth(c, std::max(Twips_en_pixels(largeur), 1));
    }
    for (int l = 0; l < Nb_lignes(); ++l) {
        const int hauteur = Hauteur_ligne(l);
        // The header already shows the fixed row; without this it would appear a second time among
        // the rows.
        setRowHidden(l, hauteur == 0 || (l == 0 && Entete_fige()));
        if (hauteur > 0) setRowHeight(l, std::max(Twips_en_pixels(hauteur), 1));
    }
    if (Entete_fige() && Hauteur_ligne(0) > 0) {
        horizontalHeader()->setFixedHeight(std::max(Twips_en_pixels(Hauteur_ligne(0)), 1));
        horizontalHeader()->show();
    } else {
        horizontalHeader()->hide();
    }
}

void Grille::Sur_structure_changee() {
    if (!Redessin()) return;
    Garde g(synchronisation);
    // The counts come first, because items and the current cell can only be placed at positions
    // the table already has. Sizes and the current cell follow once the cells are drawn.
    setRowCount(Nb_lignes());
    setColumnCount(Nb_colonnes());
    for (int l = 0; l < Nb_lignes(); ++l)
        for (int c = 0; c < Nb_colonnes(); ++c) Dessine_cellule(l, c);
    // What has been drawn is noted for Sur_dimensions_changees, which uses it to draw only the
    // cells added since.
    lignes_dessinees = Nb_lignes();
    colonnes_dessinees = Nb_colonnes();
    lignes_fixes_dessinees = Lignes_fixes();
    colonnes_fixes_dessinees = Colonnes_fixes();
    Applique_tailles();
    Montre_courant();
}

void Grille::Sur_dimensions_changees() {
    if (!Redessin()) return;
    // Another number of fixed rows or columns changes the shading and flags of cells already
    // drawn, so everything is drawn again. The counts start at -1, which no real count equals.
    if (lignes_fixes_dessinees != Lignes_fixes() || colonnes_fixes_dessinees != Colonnes_fixes()) {
        Sur_structure_changee();
        return;
    }
    Garde g(synchronisation);
    setRowCount(Nb_lignes());
    setColumnCount(Nb_colonnes());
    // Only the cells the table did not have yet.
    for (int l = 0; l < Nb_lignes(); ++l)
        for (int c = (l < lignes_dessinees ? colonnes_dessinees : 0); c < Nb_colonnes(); ++c) Dessine_cellule(l, c);
    // The counts are noted after a shrink too, so rows removed and later added again are drawn as
    // new. Going from 3 rows by 2 columns to 4 by 3 draws column 2 of rows 0 to 2, then the whole
    // of row 3.
    lignes_dessinees = Nb_lignes();
    colonnes_dessinees = Nb_colonnes();
    Applique_tailles();
    Montre_courant();
}

void Grille::Sur_tailles_changees() {
    if (!Redessin()) return;
    Garde g(synchronisation);
    Applique_tailles();
}

void Grille::Sur_courant_change() {
    if (!Redessin()) return;
    Garde g(synchronisation);
    Montre_courant();
}

// Not subject to Redessin(): the signal goes out even while drawing is suspended.
void Grille::Sur_cellule_quittee(int ligne, int colonne) { Q_EMIT Cellule_quittee(ligne, colonne); }

// Callers must hold a Garde, since clearing and setting the selection raises the table's signals,
// which would otherwise write half-made states into the model.
void Grille::Montre_courant() {
    if (Nb_lignes() == 0 || Nb_colonnes() == 0) return;
    // NoUpdate moves the current cell without touching the selection, which is rebuilt just below
    // from both corners.
    setCurrentCell(Ligne_selection(), Colonne_selection(), QItemSelectionModel::NoUpdate);
    clearSelection();
    // The end may lie above or left of the anchor, while a range needs its corners in order:
    // anchor row 5 and end row 2 give rows 2 to 5.
    const int l1 = std::min(Ligne(), Ligne_selection()), l2 = std::max(Ligne(), Ligne_selection());
    const int c1 = std::min(Colonne(), Colonne_selection()), c2 = std::max(Colonne(), Colonne_selection());
    setRangeSelected(QTableWidgetSelectionRange(l1, c1, l2, c2), true);
}

// --- Table to model ----------------------------------------------------------------------------

void Grille::Vue_cellule_changee(int, int) { Vue_selection_changee(); }

// The table's current cell is the moving end of a selection; the model's current cell is where
// the selection started (its anchor) and the selection's end is the table's current cell.
void Grille::Vue_selection_changee() {
    if (synchronisation || currentRow() < 0 || currentColumn() < 0) return;
    // The first cell the user may reach. When every row is fixed it falls back to the last one: 1
    // fixed row out of 1 gives min(1, 0) = 0.
    const int premiere_l = std::min(Lignes_fixes(), Nb_lignes() - 1);
    const int premiere_c = std::min(Colonnes_fixes(), Nb_colonnes() - 1);
    // The user cannot make a header cell current.
    const int fin_l = std::max(currentRow(), premiere_l), fin_c = std::max(currentColumn(), premiere_c);
    // Without a single range that holds the current cell, the selection is taken as that one cell.
    int debut_l = fin_l, debut_c = fin_c;
    const auto plages = selectedRanges();
    if (plages.size() == 1) {
        const QTableWidgetSelectionRange& p = plages.first();
        if (p.topRow() <= fin_l && fin_l <= p.bottomRow() && p.leftColumn() <= fin_c && fin_c <= p.rightColumn()) {
            // The anchor is the corner opposite the end. With rows 2 to 5 and columns 1 to 3
            // selected and the end at (5, 3), row 5 is not the top, so the anchor row is 2, and
            // likewise the column is 1.
            debut_l = fin_l == p.topRow() ? p.bottomRow() : p.topRow();
            debut_c = fin_c == p.leftColumn() ? p.rightColumn() : p.leftColumn();
        }
    }
    // Both comparisons must come before Note_courant, which gives the model the new positions.
    const bool cellule_changee = debut_l != Ligne() || debut_c != Colonne();
    const bool selection_changee = fin_l != Ligne_selection() || fin_c != Colonne_selection();
    Note_courant(debut_l, debut_c, fin_l, fin_c);
    // The end was moved out of the fixed cells, so the table is brought back to it. The guard ends
    // with this block, before the signals, so what a handler then does in the table is not
    // ignored.
    if (fin_l != currentRow() || fin_c != currentColumn()) {
        Garde g(synchronisation);
        Montre_courant();
    }
    if (cellule_changee) Q_EMIT Cellule_entree();
    if (selection_changee || cellule_changee) Q_EMIT Selection_changee();
}

// --- Placement ---------------------------------------------------------------------------------

int Grille::Gauche() const { return Pixels_en_twips(x()); }
int Grille::Haut() const { return Pixels_en_twips(y()); }
int Grille::Largeur() const { return Pixels_en_twips(width()); }
int Grille::Hauteur() const { return Pixels_en_twips(height()); }

void Grille::Fixe_position(int gauche_twips, int haut_twips) {
    move(Twips_en_pixels(gauche_twips), Twips_en_pixels(haut_twips));
}

void Grille::Fixe_largeur(int twips) {
    const int px = Twips_en_pixels(twips);
    // A layout would undo a plain resize at its next pass, so the width is fixed there instead.
    // Fixe_hauteur does the same for the height.
    if (parentWidget() && parentWidget()->layout())
        setFixedWidth(px);
    else
        resize(px, height());
}

void Grille::Fixe_hauteur(int twips) {
    const int px = Twips_en_pixels(twips);
    if (parentWidget() && parentWidget()->layout())
        setFixedHeight(px);
    else
        resize(width(), px);
}

int Grille::Position_colonne(int colonne) const {
    // The table can only place columns it has; the model answers for the others. The table's own
    // figure follows horizontal scrolling and is negative for a column gone past the left edge.
    if (colonne < 0 || colonne >= columnCount()) return Modele_grille::Position_colonne(colonne);
    return Pixels_en_twips(columnViewportPosition(colonne));
}

int Grille::Position_ligne(int ligne) const {
    if (ligne < 0 || ligne >= rowCount()) return Modele_grille::Position_ligne(ligne);
    // The header does not scroll, so the fixed row is at 0 whatever row comes first below it.
    if (ligne == 0 && Entete_fige()) return 0;
    return Pixels_en_twips(Hauteur_entete() + rowViewportPosition(ligne));
}

bool Grille::Ligne_visible(int ligne) const {
    if (ligne == 0 && Entete_fige()) return true;
    if (ligne < 0 || ligne >= rowCount() || isRowHidden(ligne)) return false;
    const int y = rowViewportPosition(ligne);
    // The whole row must fit. The viewport starts below the header, so the header's height plays
    // no part here.
    return y >= 0 && y + rowHeight(ligne) <= viewport()->height();
}

int Grille::Premiere_ligne_visible() const {
    // rowAt gives -1 when no row lies at the top of the viewport, as in an empty table.
    const int l = rowAt(0);
    return l < 0 ? Modele_grille::Premiere_ligne_visible() : l;
}

void Grille::Fixe_premiere_ligne_visible(int ligne) {
    Modele_grille::Fixe_premiere_ligne_visible(ligne);
    // A row outside the table is still passed to the model, but scrolls nothing.
    if (ligne >= 0 && ligne < rowCount()) scrollTo(model()->index(ligne, 0), QAbstractItemView::PositionAtTop);
}

QRect Grille::Rectangle_cellule(int ligne, int colonne) const {
    if (ligne == 0 && Entete_fige()) {
        const QHeaderView* entete = horizontalHeader();
        QRect r(entete->sectionViewportPosition(colonne), 0, entete->sectionSize(colonne), entete->height());
        // The header and the rows have separate viewports, so each case maps from its own. Without
        // a parent the rectangle stays in viewport coordinates.
        if (parentWidget()) r.moveTopLeft(entete->viewport()->mapTo(parentWidget(), r.topLeft()));
        return r;
    }
    QRect r(columnViewportPosition(colonne), rowViewportPosition(ligne), columnWidth(colonne), rowHeight(ligne));
    if (parentWidget()) r.moveTopLeft(viewport()->mapTo(parentWidget(), r.topLeft()));
    return r;
}

// --- Events ------------------------------------------------------------------------------------

void Grille::keyPressEvent(QKeyEvent* e) {
    // Escape gives the value being typed up, as every spreadsheet does.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && Saisie_en_cours()) {
        e->accept();
        // A negative row means nothing was given back, and no signal is sent.
        if (const int ligne = Annule_saisie(); ligne >= 0) Q_EMIT Saisie_annulee(ligne);
        return;
    }
    // A key goes through two stages: the "a" key is announced as 65 by Touche_enfoncee, then as 97
    // by Touche_pressee. A handler that sets the first code to 0 stops the second stage and the
    // table's own handling too.
    int code = Code_touche(*e);
    if (code != 0) {
        Q_EMIT Touche_enfoncee(code, Etat_majuscules(e->modifiers()));
        if (code == 0) {
            e->accept();
            return;
        }
    }
    int caractere = Code_caractere(*e);
    // Tab has a character code but is not announced as typed, so it goes on to the table below.
    if (caractere != 0 && caractere != touche_tabulation) {
        Q_EMIT Touche_pressee(caractere);
        // Enter ends the value typed, whether or not the window moves on: the next key starts anew.
        if (caractere == touche_entree) Fixe_saisie_en_cours(false);
        e->accept();
        return;
    }
    // Only movement keys reach the table, which keeps its own search by typed letters out.
    // Ignoring the others lets Qt offer them to the parent widget.
    switch (e->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Tab:
        case Qt::Key_Backtab: QTableWidget::keyPressEvent(e); break;
        default: e->ignore();
    }
}

bool Grille::eventFilter(QObject* objet, QEvent* e) {
    if (objet == horizontalHeader()->viewport()) {
        // The fixed row's mouse events, at its place above the rows.
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
            auto* souris = static_cast<QMouseEvent*>(e);
            // The header's viewport begins at the top of the fixed row, so no height is added
            // here.
            const QPoint p = souris->position().toPoint();
            const int bouton = Code_bouton(souris->button()), etat = Etat_majuscules(souris->modifiers());
            if (e->type() == QEvent::MouseButtonPress) {
                Q_EMIT Souris_enfoncee(bouton, etat, Pixels_en_twips(p.x()), Pixels_en_twips(p.y()));
            } else {
                Q_EMIT Souris_relachee(bouton, etat, Pixels_en_twips(p.x()), Pixels_en_twips(p.y()));
                if (souris->button() == Qt::LeftButton) Q_EMIT Click();
            }
        } else if (e->type() == QEvent::MouseButtonDblClick) {
            // Qt sends this event in place of the second press, so on the header a double click
            // gives Double_click with no second Souris_enfoncee before it.
            Q_EMIT Double_click();
        }
    }
    // The event is observed, not consumed: the header still receives it.
    return QTableWidget::eventFilter(objet, e);
}

void Grille::mousePressEvent(QMouseEvent* e) {
    // The table goes first, so handlers of Souris_enfoncee find the cell clicked already current.
    QTableWidget::mousePressEvent(e);
    // A click reaches a cell, the current one too: the next key starts a new value there.
    Fixe_saisie_en_cours(false);
    const QPoint p = e->position().toPoint() + QPoint(0, Hauteur_entete());
    Q_EMIT Souris_enfoncee(Code_bouton(e->button()), Etat_majuscules(e->modifiers()), Pixels_en_twips(p.x()),
                           Pixels_en_twips(p.y()));
}

void Grille::mouseReleaseEvent(QMouseEvent* e) {
    QTableWidget::mouseReleaseEvent(e);
    // Kept in viewport coordinates for the test below; the header's height is added only in the
    // signal. A release outside the viewport gives Souris_relachee without Click.
    const QPoint p = e->position().toPoint();
    Q_EMIT Souris_relachee(Code_bouton(e->button()), Etat_majuscules(e->modifiers()), Pixels_en_twips(p.x()),
                           Pixels_en_twips(p.y() + Hauteur_entete()));
    if (e->button() == Qt::LeftButton && viewport()->rect().contains(p)) Q_EMIT Click();
}

void Grille::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableWidget::mouseDoubleClickEvent(e);
    Q_EMIT Double_click();
}

void Grille::focusInEvent(QFocusEvent* e) {
    QTableWidget::focusInEvent(e);
    // Coming back with Tab or a click reaches the cell anew; a message box closing does not.
    if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason ||
        e->reason() == Qt::MouseFocusReason)
        Fixe_saisie_en_cours(false);
    Q_EMIT Focus_recu();
}

void Grille::focusOutEvent(QFocusEvent* e) {
    QTableWidget::focusOutEvent(e);
    // Another control taken with the mouse or Tab: the value typed is done with, as leaving the
    // cell makes it; a message box or a menu over the grid leaves it being typed.
    if (e->reason() == Qt::MouseFocusReason || e->reason() == Qt::TabFocusReason ||
        e->reason() == Qt::BacktabFocusReason || e->reason() == Qt::ShortcutFocusReason)
        Fixe_saisie_en_cours(false);
    // A menu opening over the grid is not a loss of focus for handlers. A change of active window
    // is one, though the typing goes on.
    if (e->reason() != Qt::PopupFocusReason) Q_EMIT Focus_perdu();
}

void Place_sur_cellule(QWidget* boite, const Grille& grille, int ligne, int colonne) {
    const QRect cellule = grille.Rectangle_cellule(ligne, colonne);
    // The offset is taken off the size as well, so the box ends at the cell's right edge: if dx is
    // 5 pixels, a cell 100 wide gets a box 95 wide. The box never becomes lower than it already
    // was.
    const int dx = Twips_en_pixels(70), dy = Twips_en_pixels(40);
    boite->setGeometry(cellule.x() + dx, cellule.y() + dy, std::max(cellule.width() - dx, 1),
                       std::max(boite->height(), cellule.height() - dy));
    boite->raise();
}

void Relie_marques_souris(Grille& grille, int premiere_colonne, int derniere_colonne) {
    // The cell where the press began; none after another button.
    auto pression = std::make_shared<std::pair<int, int>>(-1, -1);
    const auto dans_les_marques = [&grille, premiere_colonne, derniere_colonne](int ligne, int colonne) {
        // Worked out at each use, so -1 follows columns added after the connection was made.
        const int derniere = derniere_colonne < 0 ? grille.Derniere_colonne() : derniere_colonne;
        return ligne >= grille.Lignes_fixes() && colonne >= premiere_colonne && colonne <= derniere;
    };
    QObject::connect(&grille, &Grille::Souris_enfoncee, &grille, [&grille, pression](int bouton, int, int x, int y) {
        Renvoie_cellule_souris(grille, x, y, pression->first, pression->second);
        // Pressing another button during a drag forgets its start, so the release that follows
        // turns nothing over.
        if (bouton != 1) *pression = {-1, -1};
    });
    QObject::connect(
        &grille, &Grille::Souris_relachee, &grille,
        [&grille, pression, dans_les_marques](int bouton, int, int x, int y) {
            int ligne = -1, colonne = -1;
            Renvoie_cellule_souris(grille, x, y, ligne, colonne);
            // Copied before the reset, which would otherwise leave only -1 to test.
            const auto [ligne_pression, colonne_pression] = *pression;
            *pression = {-1, -1};
            // Both ends must be on marks. With 1 fixed row and columns 2 to 4, (3, 2) to (5, 2)
            // passes, but a release at (0, 2) does nothing. A start of -1 fails the row test.
            if (bouton == 1 && dans_les_marques(ligne_pression, colonne_pression) && dans_les_marques(ligne, colonne))
                Bascule_marques(grille, ligne_pression, colonne_pression, ligne, colonne);
        });
}

}  // namespace foundation
