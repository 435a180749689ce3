// What the FTP program reads of a server's answers (tools/ftp_transfert/listing.cpp): the input is
// the text of the server's replies, or a listing; its first line names the file looked for.
#include "fuzz_support.h"
#include "listing.h"

using namespace ftp_transfert;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string texte(reinterpret_cast<const char*>(data), size);
    const size_t fin = texte.find('\n');
    const std::string nom = texte.substr(0, fin == std::string::npos ? texte.size() : fin);

    const Reponse r = Derniere_reponse(texte);
    fuzz::Verifie(r.code == 0 || (r.code >= 100 && r.code <= 599 && !r.lignes.empty()), "code de réponse");
    fuzz::Verifie(Taille_mlst(r) >= -1, "taille MLST");

    size_t debut = 0;
    while (debut < texte.size()) {
        size_t fin_ligne = texte.find('\n', debut);
        if (fin_ligne == std::string::npos) fin_ligne = texte.size();
        const std::string ligne = texte.substr(debut, fin_ligne - debut);
        const Ligne_liste l = Lit_ligne_liste(ligne);
        if (l.lue) {
            // The name is the end of the line, never made up.
            fuzz::Verifie(!l.nom.empty() && ligne.find(l.nom) != std::string::npos, "nom lu dans la ligne");
            fuzz::Verifie(l.taille >= -1, "taille lue");
        }
        debut = fin_ligne + 1;
    }
    for (const bool noms_seuls : {false, true}) {
        const Vu_dans_liste v = Cherche_dans_liste(texte, nom, noms_seuls);
        fuzz::Verifie(v.taille >= -1 && (v.present || v.taille == -1), "fichier vu");
    }
    return 0;
}
