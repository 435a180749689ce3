// Label sheets (labels/spreadsheets, through libfreexl). In the program a child process reads the
// workbook and hands its cells back; here the reading runs in the target's own process, so that
// the target runs thousands of inputs a second. An input beginning with the child's answer header
// ("PIRANDEL-TABLEUR") is such an answer, read as the program reads it; any other input's first
// byte is the row to start from, the other bytes the workbook. Whatever the file, the reader gives
// the lines of one product or none, each with a language, and the cells read inside the sheet only.
#include <algorithm>

#include "fuzz_support.h"
#include "labels/spreadsheets/label_sheets.h"
#include "platform/text/spreadsheet.h"
#include "platform/text/textfile.h"

namespace {

void Verifie_classeur(const platform::Classeur_tableur& classeur) {
    fuzz::Verifie(classeur.Nb_lignes() >= 0 && classeur.Nb_lignes() <= platform::Classeur_tableur::lignes_maximum &&
                      classeur.Nb_colonnes() >= 0 &&
                      classeur.Nb_colonnes() <= platform::Classeur_tableur::colonnes_maximum,
                  "dimensions");
    const int lignes_lues = std::min(classeur.Nb_lignes(), 64);
    for (int i = 0; i <= lignes_lues + 1; ++i)
        for (int j = 0; j <= std::min(classeur.Nb_colonnes(), 32) + 1; ++j) classeur.Cellule(i, j);
    fuzz::Verifie(classeur.Cellule(classeur.Nb_lignes() + 1, 1).isEmpty(), "rien hors de la feuille");
    fuzz::Verifie(classeur.Cellule(1, classeur.Nb_colonnes() + 1).isEmpty(), "rien hors de la feuille");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    platform::tableur_lu_dans_le_processus = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QByteArray octets(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (octets.startsWith("PIRANDEL-TABLEUR")) {
        if (const auto classeur = platform::Classeur_tableur::Depuis_cellules_transmises(octets))
            Verifie_classeur(*classeur);
        return 0;
    }
    const int a_sauter = data[0];
    // A name with a language, as the text rows take it from the name.
    const QString chemin = fuzz::Dossier_travail() + QStringLiteral("ETIQ210001_NL.XLS");
    if (!platform::Ecrit_fichier_octets(chemin, octets.mid(1))) return 0;
    labels::Lignes_simplifiees lignes;
    const int nb = labels::Lit_etiquette_tableur(chemin, lignes, a_sauter);
    fuzz::Verifie(nb == int(lignes.size()), "autant de lignes que le compte");
    for (const auto& l : lignes) {
        fuzz::Verifie(l.code_produit == lignes.front().code_produit, "un seul produit", l.code_produit);
        fuzz::Verifie(!l.langue.isEmpty(), "une langue");
        fuzz::Verifie(l.type_etiquette.size() <= 1, "un caractère de type");
        fuzz::Verifie(l.taille >= 0 && l.taille <= labels::taille_maximale_llb, "une taille bornée");
    }
    if (const auto classeur = platform::Classeur_tableur::Ouvre(chemin)) Verifie_classeur(*classeur);
    return 0;
}
