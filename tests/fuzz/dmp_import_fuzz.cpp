// A DMP label-printer file as a factory drops it (code page 850, blocks of a header, a count and
// text lines). Either every product is read whole or the file is refused with a reason; a product
// has a code, and each line keeps it, its product's number and a size of 10, 12 or 16 points.
#include "fuzz_support.h"
#include "labels/dmp_import/dmp_import.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool korlu2 = (data[0] & 1) != 0;
    const QByteArray contenu(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const labels::Lecture_dmp l = labels::Lit_produits_dmp(contenu, korlu2);
    fuzz::Verifie(l.erreur.isEmpty() || l.produits.empty(), "tout ou rien");
    for (const labels::Produit_dmp& p : l.produits) {
        fuzz::Verifie(!p.code.isEmpty() && p.code == p.code.trimmed(), "un code", p.code);
        for (const auto& ligne : p.lignes) {
            fuzz::Verifie(ligne.code_produit == p.code, "le code du produit", p.code);
            fuzz::Verifie(ligne.taille == 10 || ligne.taille == 12 || ligne.taille == 16, "une taille", p.code);
            fuzz::Verifie(ligne.gras == (ligne.taille != 10), "gras selon la taille", p.code);
        }
    }
    return 0;
}
