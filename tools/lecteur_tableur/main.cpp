// The workbook reader. Pirandel starts it for each label sheet (.xls) it reads, and for nothing
// else: it reads the first worksheet through libfreexl and writes its cells on its standard output
// in the plain format Pirandel parses (src/platform/text/spreadsheet.h):
//
//   lecteur_tableur <workbook> <columns> <most bytes>
//
// columns: how many columns are read, from the left (1 to 256); most bytes: the largest answer it
// may write. Exit status: 0 the answer is whole (whether the workbook opened or not); 3 the answer
// would be larger than allowed, or memory ran out; 2 the arguments are wrong; 1 the answer could
// not be written.
//
// The library reads out of bounds on some damaged workbooks. Whatever it does stays in this
// process: Pirandel starts it afresh (never a copy of itself), with nothing open but its standard
// input, output and error, under limits of memory, processor time and file size set before it
// runs, and ends it when its time or its answer runs over. The answer is written as it is made,
// never held whole: a sheet whose cells all repeat one long text costs its length once.
#include <freexl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

namespace {

constexpr int sortie_complete = 0;
constexpr int sortie_non_ecrite = 1;
constexpr int sortie_arguments = 2;
constexpr int sortie_trop_volumineuse = 3;

// BIFF8's rows and columns.
constexpr unsigned lignes_maximum = 65536;
constexpr unsigned colonnes_maximum = 256;

// The answer, written on the standard output through a buffer of fixed size, never past its limit.
class Reponse {
public:
    explicit Reponse(unsigned long long limite) : limite(limite) {}

    // False when the bytes would take the answer past its limit; nothing of them is then written.
    bool Ajoute(const char* octets, size_t longueur) {
        if (longueur > limite - ecrits) return false;
        ecrits += longueur;
        while (longueur > 0) {
            const size_t n = std::min(longueur, sizeof tampon - rempli);
            std::memcpy(tampon + rempli, octets, n);
            rempli += n;
            octets += n;
            longueur -= n;
            if (rempli == sizeof tampon) Vide();
        }
        return true;
    }
    bool Ajoute(std::string_view texte) { return Ajoute(texte.data(), texte.size()); }

    // Writes what the buffer holds; ends the program when the output is closed or fails.
    void Vide() {
        const char* octets = tampon;
        while (rempli > 0) {
            const ssize_t n = write(STDOUT_FILENO, octets, rempli);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) _exit(sortie_non_ecrite);
            octets += n;
            rempli -= size_t(n);
        }
    }

private:
    const unsigned long long limite;
    unsigned long long ecrits = 0;
    char tampon[65536];
    size_t rempli = 0;
};

bool Ajoute_cellule(Reponse& r, unsigned ligne, unsigned colonne, char genre, const char* octets, size_t longueur) {
    char tete[64];
    const int n = std::snprintf(tete, sizeof tete, "%u %u %c %zu\n", ligne, colonne, genre, longueur);
    return r.Ajoute(tete, size_t(n)) && r.Ajoute(octets, longueur) && r.Ajoute("\n", 1);
}

// One cell's kind and bytes in the answer; false when the answer cannot take them.
bool Ajoute_valeur(Reponse& r, unsigned ligne, unsigned colonne, const FreeXL_CellValue& v) {
    char nombre[64];
    switch (v.type) {
        case FREEXL_CELL_INT: {
            const int n = std::snprintf(nombre, sizeof nombre, "%d", v.value.int_value);
            return Ajoute_cellule(r, ligne, colonne, 'I', nombre, size_t(n));
        }
        case FREEXL_CELL_DOUBLE: {
            const int n = std::snprintf(nombre, sizeof nombre, "%a", v.value.double_value);
            return Ajoute_cellule(r, ligne, colonne, 'D', nombre, size_t(n));
        }
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: {
            if (!v.value.text_value) return true;
            const char genre = v.type == FREEXL_CELL_DATE       ? 'd'
                               : v.type == FREEXL_CELL_DATETIME ? 'h'
                               : v.type == FREEXL_CELL_TIME     ? 't'
                                                                : 'T';
            return Ajoute_cellule(r, ligne, colonne, genre, v.value.text_value, std::strlen(v.value.text_value));
        }
        default: return true;
    }
}

// The answer for the workbook; the exit status. The library's handle is never closed: the process
// ends with the answer.
int Lit_classeur(const char* chemin, unsigned colonnes_lues, Reponse& r) {
    if (!r.Ajoute("PIRANDEL-TABLEUR 1\n")) return sortie_trop_volumineuse;
    const void* poignee = nullptr;
    const int ouverture = freexl_open(chemin, &poignee);
    if (ouverture == FREEXL_INSUFFICIENT_MEMORY) return sortie_trop_volumineuse;
    unsigned int feuilles = 0;
    unsigned int lignes = 0;
    unsigned short colonnes = 0;
    int etat = ouverture;
    if (etat == FREEXL_OK) etat = freexl_get_info(poignee, FREEXL_BIFF_SHEET_COUNT, &feuilles);
    if (etat == FREEXL_OK && feuilles > 0) etat = freexl_select_active_worksheet(poignee, 0);
    if (etat == FREEXL_OK && feuilles > 0) etat = freexl_worksheet_dimensions(poignee, &lignes, &colonnes);
    if (etat == FREEXL_INSUFFICIENT_MEMORY) return sortie_trop_volumineuse;
    if (etat != FREEXL_OK || feuilles == 0) {
        if (!r.Ajoute(ouverture == FREEXL_FILE_NOT_FOUND ? "1\nFIN\n" : "2\nFIN\n")) return sortie_trop_volumineuse;
        r.Vide();
        return sortie_complete;
    }
    lignes = std::min(lignes, lignes_maximum);
    const unsigned nb_colonnes = std::min<unsigned>(colonnes, colonnes_lues);
    char dimensions[64];
    const int n = std::snprintf(dimensions, sizeof dimensions, "0\n%u %u\n", lignes, nb_colonnes);
    if (!r.Ajoute(dimensions, size_t(n))) return sortie_trop_volumineuse;
    for (unsigned i = 0; i < lignes; ++i)
        for (unsigned j = 0; j < nb_colonnes; ++j) {
            FreeXL_CellValue v;
            const int lue = freexl_get_cell_value(poignee, i, static_cast<unsigned short>(j), &v);
            if (lue == FREEXL_INSUFFICIENT_MEMORY) return sortie_trop_volumineuse;
            if (lue == FREEXL_OK && !Ajoute_valeur(r, i + 1, j + 1, v)) return sortie_trop_volumineuse;
        }
    if (!r.Ajoute("FIN\n")) return sortie_trop_volumineuse;
    r.Vide();
    return sortie_complete;
}

// A whole number of the arguments, within [minimum, maximum].
bool Nombre(const char* texte, unsigned long long minimum, unsigned long long maximum, unsigned long long& valeur) {
    const std::string_view t(texte);
    const auto [fin, erreur] = std::from_chars(t.data(), t.data() + t.size(), valeur);
    return !t.empty() && erreur == std::errc() && fin == t.data() + t.size() && valeur >= minimum && valeur <= maximum;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long colonnes = 0;
    unsigned long long limite = 0;
    if (argc != 4 || !Nombre(argv[2], 1, colonnes_maximum, colonnes) || !Nombre(argv[3], 1, 1ULL << 40, limite)) {
        std::fputs("Usage : lecteur_tableur <classeur> <colonnes> <octets au plus>\n", stderr);
        return sortie_arguments;
    }
    try {
        Reponse reponse(limite);
        return Lit_classeur(argv[1], unsigned(colonnes), reponse);
    } catch (const std::bad_alloc&) {
        return sortie_trop_volumineuse;
    }
}
