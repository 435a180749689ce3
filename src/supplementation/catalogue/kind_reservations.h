#pragma once
// The species each supplementation of the site is reserved for, as the species window
// (kind_reservations_window.h) shows them: one line per supplementation, one column per
// species of the factory, a mark where a species row exists.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "foundation/widgets/grid.h"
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
[[nodiscard]] bool Enregistre_especes(const std::vector<Especes_supplementation>& lignes);

// The mark of a species grid's cell: "X" or nothing (turned over by foundation's Bascule_marque
// and Bascule_marques, grid.h).
inline const QString& marque_espece = foundation::marque_grille;

}  // namespace supplementation
