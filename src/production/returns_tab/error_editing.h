#pragma once
// The corrections the user makes in the error grid of the tab "Retours Usine", as rules over the
// error lines: what each column takes when typed in, the ticks, the formula numbers copied from
// one line to others, the period that follows a version typed, and the version the formulation
// system had in production on a line's day.
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "production/posting/error_lines.h"

namespace production {

inline constexpr int colonne_formule = 1, colonne_version = 2, colonne_date = 4, colonne_quantite = 5,
                     colonne_tonnes = 6, colonne_supplementation = 7, colonne_debut = 8, colonne_fin = 9,
                     colonne_coche = 13;

// What typing in a column takes: the input type and size of the keystroke filter. A line without
// colour (its day outside its version's period, or refused by the formulation system) takes only a
// version of two digits; the other columns take nothing.
struct Saisie_colonne {
    QString type;
    double taille = 0;
};
std::optional<Saisie_colonne> Saisie_erreur(int colonne, Genre_erreur genre);

// One key typed in a column of a line: the cell's new text (the quantity is also the tonnes posted
// again). False when the column takes no typing or the filter refused the key. `en_cours` is the
// grid's typing under way in the cell (foundation::Modele_grille::Saisie_en_cours): without it the
// key starts a new value; it becomes true once a key edited the cell.
bool Saisit(Ligne_erreur& l, int colonne, int code, bool& en_cours);
// The same, typing under way.
bool Saisit(Ligne_erreur& l, int colonne, int code);

// The day cell of a line left: a text that is no date, or whose year has fewer than four digits
// ("30/01/0226", which the posting would take as the year 226), is emptied and False given (the
// caller puts back the day it replaced when it knows it, and tells Message_date_erreur). An empty
// day stays.
bool Quitte_date_erreur(Ligne_erreur& l);


// How many error lines hold corrections of the user's that leaving the factory loses: a line the
// retrieval or the last re-posting left (`controle`) whose cells or tick he changed, and a line he
// added and filled, unless the factory's files take such lines back (`fichiers`: a text factory,
// whose leaving writes them into its retrieval file, or asks about one it cannot).
int Corrections_perdues(const std::vector<Ligne_erreur>& erreurs, const std::vector<Ligne_erreur>& controle,
                        bool fichiers);

// The ticks of lines `de` to `a` (indices in `lignes`, either order, clipped to the lines): all
// "X", or all empty.
void Fixe_coches(std::vector<Ligne_erreur>& lignes, int de, int a, bool coche);

// Ctrl+V of copied formula numbers over lines `de` to `a`: one number copied goes to every line;
// several are written in order from the first line, as far as they go. Nothing when none was copied.
// A number goes only where it could be typed: a line whose formula number takes no typing (a line
// without colour) keeps its own, as does any line for a number its column would refuse typed. Gives
// how many lines kept theirs so; `refusees`, when given, takes each of them (its index in `lignes`)
// with the number it refused.
int Colle_formules(std::vector<Ligne_erreur>& lignes, int de, int a, const QStringList& copiees,
                   std::vector<std::pair<int, QString>>* refusees = nullptr);

// After the version of a line was typed (its text differs from the line as retrieved): the
// production period of that version, its start and end "dd/mm/yyyy"; nothing when the formulation
// system gives none (the period shown stays).
std::optional<std::pair<QString, QString>> Periode_version_saisie(const Ligne_erreur& l);

// The displayed version the formulation system had in production on the line's day; 0 when the
// line has no formula number.
int Version_probable(const Ligne_erreur& l);

}  // namespace production
