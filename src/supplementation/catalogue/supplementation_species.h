#pragma once
// The species each supplementation of the site is reserved for, as the species window
// (supplementation_species_window.h) shows them: one line per supplementation, one column per
// species of the factory, a mark where a species row exists.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "foundation/widgets/grid_model.h"
#include "supplementation/catalogue/catalogue.h"

namespace supplementation {

struct Matrice_especes {
    std::vector<Supplementation_catalogue> supplementations;  // ordered by name
    std::vector<Espece_usine> especes;                        // ordered by name
    std::vector<std::vector<bool>> marques;                   // [supplementation][species]
};

// Marks each supplementation's species by code; a row whose supplementation or species has no
// place in the matrix marks nothing.
void Place_reservations(Matrice_especes& matrice, const std::vector<Reservation>& reservations);

// The site's supplementations, the factory's species and the marks. What could not be read stays
// empty and its failure is told in `erreur` (the first one).
Matrice_especes Lit_matrice_especes(QString& erreur);

// A supplementation whose marks changed, with the species now marked.
struct Especes_supplementation {
    QString code;
    QStringList especes;
};
// Replaces the species rows of each supplementation given, all in one transaction; shows what the
// base answered when it refused. True when everything was written.
bool Enregistre_especes(const std::vector<Especes_supplementation>& lignes);

// The mark of a species grid's cell: "X" or nothing.
inline const QString marque_espece = QStringLiteral("X");
// Turns a mark over (nothing on a fixed row or column).
void Bascule_marque(foundation::Modele_grille& grille, int ligne, int colonne);
// A mouse press and release in a species grid: on one row, each mark of that row from the press's
// column to the release's turns over on its own; on one column, each mark of that column from row
// to row; nothing when both differ. Fixed rows and columns are never changed.
void Bascule_marques(foundation::Modele_grille& grille, int ligne_1, int colonne_1, int ligne_2, int colonne_2);

}  // namespace supplementation
