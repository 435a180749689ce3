#pragma once
// The block the list windows share (users, factories, species, rinse formulas): a list of entries
// in a fixed-width font with a column of buttons at its right and, for some, an incremental
// search box above it. Each window keeps its own loading, buttons and rules.
//
//   LST_x = Cree_liste_entrees(this, "LST_x", true, true);
//   TXT_rechercher = Cree_recherche(this, LST_x, QItemSelectionModel::ClearAndSelect);
//   Dispose_fenetre_liste(this, TXT_rechercher, LST_x, {BUT_modifier, ...}, {BUT_quitter}, {560, 380});
#include <QDialog>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QStringList>
#include <initializer_list>

#include "foundation/widgets/text_input.h"

namespace foundation {

// The first entry, from the top, that begins with `texte` (case counts); an empty text gives the
// first entry; -1 when none does.
int Cherche_entree(const QStringList& entrees, const QString& texte);

// A list of entries named `nom`, in a fixed-width font: several entries selectable (Shift, Ctrl)
// when `plusieurs`, kept sorted when `triee`.
QListWidget* Cree_liste_entrees(QWidget* parent, const QString& nom, bool plusieurs, bool triee);

// The search box TXT_rechercher of `liste`. Each change of its text makes the first entry that
// begins with it (Cherche_entree) the list's current entry, `selection` telling what becomes of
// the entries selected before; when none begins with it the list does not move. A click on an
// entry writes the entry into the box without searching. Getting the focus selects the box's
// whole text.
Zone_saisie* Cree_recherche(QWidget* parent, QListWidget* liste, QItemSelectionModel::SelectionFlags selection);

// Lays a list window out: `dessus` (a search box, a row of options; none: nullptr) over the list
// on the left, the buttons `haut` in a column at its right with `bas` at the column's foot, the
// window's name at its lower left. The window opens at `taille`, centred over its parent.
void Dispose_fenetre_liste(QDialog* fenetre, QWidget* dessus, QListWidget* liste,
                           std::initializer_list<QPushButton*> haut, std::initializer_list<QPushButton*> bas,
                           QSize taille);

}  // namespace foundation
