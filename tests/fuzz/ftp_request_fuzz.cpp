// The FTP program's request file (tools/ftp_transfert/request.cpp): the input is requete.txt's
// bytes, read as the program reads it, with its option lines ("TEMPORAIRE", "PARTIE_DE="). Also the program's
// own Windows-1252 codec: every byte comes back through UTF-8 unchanged.
#include <fstream>

#include "fuzz_support.h"
#include "request.h"

using namespace ftp_transfert;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string octets(reinterpret_cast<const char*>(data), size);
    const std::string chemin = fuzz::Dossier_travail().toStdString() + "requete.txt";
    {
        std::ofstream f(chemin, std::ios::binary | std::ios::trunc);
        f << octets;
    }
    std::vector<std::string> lignes;
    fuzz::Verifie(Lit_lignes(chemin, lignes), "requête lue");
    Requete r;
    std::string erreur;
    if (Analyse_requete(lignes, r, erreur)) {
        fuzz::Verifie(!r.adresse.hote.empty(), "serveur nommé");
        for (const std::string* s : {&r.adresse.chemin, &r.adresse.utilisateur, &r.adresse.mot_de_passe})
            fuzz::Verifie(s->find_first_of(std::string("\r\n\0", 3)) == std::string::npos,
                          "saut de ligne ou caractère nul dans l'adresse");
        fuzz::Verifie(!r.par_temporaire || r.operation == Operation::Envoi, "nom temporaire d'un envoi seulement");
        fuzz::Verifie(r.partie_de.empty() || r.operation == Operation::Retrait, "partie d'un retrait seulement");
        // The temporary name is never the final one, whatever that is.
        const std::string final_ = r.adresse.chemin.substr(r.adresse.chemin.rfind('/') + 1);
        const std::string temporaire = Nom_temporaire(final_, size);
        fuzz::Verifie(temporaire != final_ && temporaire.rfind("pirandel-", 0) == 0, "nom temporaire");
    } else {
        fuzz::Verifie(!erreur.empty(), "motif du refus");
    }
    for (const std::string& l : lignes) {
        Decoupe_url(l);
        const std::string decode = Decode_pourcent(l);
        fuzz::Verifie(decode.size() <= l.size(), "décodage plus court");
        if (l.find('%') == std::string::npos) fuzz::Verifie(decode == l, "texte sans % inchangé");
    }

    fuzz::Verifie(Utf8_vers_windows(Windows_vers_utf8(octets)) == octets, "aller-retour Windows-1252");
    Utf8_vers_windows(octets);
    // The lines written come back as they were.
    if (Ecrit_lignes(chemin, lignes)) {
        std::vector<std::string> relues;
        fuzz::Verifie(Lit_lignes(chemin, relues), "résultat relu");
        fuzz::Verifie(relues == lignes, "lignes relues");
    }
    return 0;
}
