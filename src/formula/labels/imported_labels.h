#pragma once
// Labels held as plain lines in the two import tables of the label base: a header per label
// (IMPORT_ETIQ_ENT) and its lines (IMPORT_ETIQUETTE), keyed by site, product code and index. They
// are read on the label connection OraDatabaseOrigEtiq itself, without owner prefix, straight into
// simplified label lines ready for preview and printing.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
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

// A header of IMPORT_ETIQ_ENT: its product, name, index, version and import date as the base holds it.
struct Entete_importee {
    QString code;
    QString nom;
    int16_t indice = 0;
    int16_t version = 0;
    QVariant date;
};

// The latest of one product's headers: the one of the latest import date, dates compared as
// dates (a text date would sort as text: "09/12/2026" before "10/11/2026"); a header without a
// date is older than any dated one, and of two of one date the one of the higher index is the
// later. Nothing when a date is not a date: the latest cannot then be known, and `illisible` gets
// that header.
std::optional<Entete_importee> Plus_recente(const std::vector<Entete_importee>& entetes,
                                            Entete_importee* illisible = nullptr);

// The latest imported label of each product of the current factory (CODE_USINE_ORBEN), by product
// code; the products whose latest cannot be known (a date that is none) apart, with that header.
// Nothing, journaled, when the statement does not run.
struct Dernieres_importees {
    std::vector<Entete_importee> etiquettes;
    std::vector<Entete_importee> illisibles;
};
Dernieres_importees Lit_dernieres_etiquettes_importees();

// The date of a header as a message shows it (one line, at most 40 characters).
QString Date_importee_montree(const Entete_importee& e);

}  // namespace formula
