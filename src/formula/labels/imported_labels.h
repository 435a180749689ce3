#pragma once
// Labels held as plain lines in the two import tables of the label base: a header per label
// (IMPORT_ETIQ_ENT) and its lines (IMPORT_ETIQUETTE), keyed by site, product code and index. They
// are read on the label connection OraDatabaseOrigEtiq itself, without owner prefix, straight into
// simplified label lines ready for preview and printing.
#include <QString>
#include <cstdint>
#include <vector>

#include "formula/labels/label_lines.h"

namespace formula {

// Reads the imported label of `code_produit` for the current factory (CODE_USINE_ORBEN): the one of
// index `indice`, or with `indice` 0 the most recently imported one (and `indice` receives its
// index). `lignes` is resized to the lines read (line i is element i - 1); it is left as it was
// when nothing is read. Sets etiquette_recto_verso, nb_lignes_etiquette (the lines read),
// largeur_etiquette (the widest width + margin, 120 counting as 130) and empties lignes_etiquette.
// Returns the number of lines read; 0 when there is no such label or a statement does not run.
int Lit_etiquette_importee(const QString& code_produit, std::vector<Type_ligne_etiquette_simplifiee>& lignes,
                           int16_t& indice);

}  // namespace formula
