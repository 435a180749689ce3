// Label sheets (labels/spreadsheets). In the program the library (libfreexl) runs only in the
// workbook reader (tools/lecteur_tableur), a program started afresh for each workbook, which hands
// the worksheet's cells back in a plain format; the program's own process only reads that answer
// and the label in it. The input is such an answer, made in the target's own process as the
// reader's answer for a label sheet (the row to start from is the input's size modulo 4), so that
// the target runs thousands of inputs a second. Whatever the answer, it is refused or gives cells
// inside its sheet only, and the label reader gives the lines of one product or none, each with a
// language, a size within a label's bounds and no TAB, CR or LF in its texts. The library itself
// is not fuzzed here: it crashes on damaged workbooks, in its own process.
#include <QFileInfo>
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

void Verifie_lecture(const QString& chemin, int a_sauter) {
    labels::Lignes_simplifiees lignes;
    const int nb = labels::Lit_etiquette_tableur(chemin, lignes, a_sauter);
    fuzz::Verifie(nb == int(lignes.size()), "autant de lignes que le compte");
    for (const auto& l : lignes) {
        fuzz::Verifie(l.code_produit == lignes.front().code_produit, "un seul produit", l.code_produit);
        fuzz::Verifie(!l.langue.isEmpty(), "une langue");
        fuzz::Verifie(l.type_etiquette.size() <= 1, "un caractère de type");
        fuzz::Verifie(l.taille >= 0 && l.taille <= labels::taille_maximale_llb, "une taille bornée");
        for (const QString& v : {l.nom_produit, l.code_produit, l.texte, l.police, l.langue, l.code_barre})
            fuzz::Verifie(v == labels::Valeur_llb(v), "ni tabulation ni saut de ligne", v);
    }
}

// The input, the answer of the reading in progress; the label sheet's path, with a language in its
// name as the text rows take it from the name.
QByteArray reponse;
QString chemin;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    // The reader's file only has to be there: its cells are the input's.
    chemin = fuzz::Dossier_travail() + QStringLiteral("ETIQ210001_NL.XLS");
    if (!platform::Ecrit_fichier_octets(chemin, "x")) std::abort();
    platform::lecteur_classeur = [](const QByteArray&) { return reponse; };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    reponse = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto classeur = platform::Classeur_tableur::Depuis_cellules_transmises(reponse))
        Verifie_classeur(*classeur);
    Verifie_lecture(chemin, int(size % 4));
    return 0;
}
