// Label sheets (labels/spreadsheets, through libfreexl): the first byte is the row to start from,
// the other bytes the workbook. Whatever the file, the reader gives the lines of one product or
// none, each with a language, and the cells of a workbook that opens read inside its sheet only.
#include <algorithm>

#include "fuzz_support.h"
#include "labels/spreadsheets/label_sheets.h"
#include "platform/text/spreadsheet.h"
#include "platform/text/textfile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int a_sauter = data[0];
    // A name with a language, as the text rows take it from the name.
    const QString chemin = fuzz::Dossier_travail() + QStringLiteral("ETIQ210001_NL.XLS");
    if (!platform::Ecrit_fichier_octets(
            chemin, QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1))))
        return 0;
    labels::Lignes_simplifiees lignes;
    const int nb = labels::Lit_etiquette_tableur(chemin, lignes, a_sauter);
    fuzz::Verifie(nb == int(lignes.size()), "autant de lignes que le compte");
    for (const auto& l : lignes) {
        fuzz::Verifie(l.code_produit == lignes.front().code_produit, "un seul produit", l.code_produit);
        fuzz::Verifie(!l.langue.isEmpty(), "une langue");
        fuzz::Verifie(l.type_etiquette.size() <= 1, "un caractère de type");
    }
    if (const auto classeur = platform::Classeur_tableur::Ouvre(chemin)) {
        fuzz::Verifie(classeur->Nb_lignes() >= 0 && classeur->Nb_colonnes() >= 0, "dimensions");
        const int lignes_lues = std::min(classeur->Nb_lignes(), 64);
        for (int i = 0; i <= lignes_lues + 1; ++i)
            for (int j = 0; j <= std::min(classeur->Nb_colonnes(), 32) + 1; ++j) classeur->Cellule(i, j);
        fuzz::Verifie(classeur->Cellule(classeur->Nb_lignes() + 1, 1).isEmpty(), "rien hors de la feuille");
    }
    return 0;
}
