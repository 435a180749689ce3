// The FTP transfer program. Started without arguments, it reads the request "requete.txt" from
// the user's FTP work folder, carries it out, leaves "Error.txt" there only when it failed,
// writes "Dir_.txt" for a list request, and deletes "requete.txt" once handled.
//
// The FTP work folder is the one named by the environment variable PIRANDEL_REPERTOIRE_FTP
// (Pirandel sets it when it starts this program); without it, the user's "~/.local/share/Ftp/",
// where Pirandel's own folder usually is.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "request.h"
#include "transfer.h"

namespace {

std::string Repertoire_ftp() {
    std::string dossier;
    if (const char* d = std::getenv("PIRANDEL_REPERTOIRE_FTP"); d && *d) {
        dossier = d;
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        dossier = std::string(h) + "/.local/share/Ftp";
    }
    if (!dossier.empty() && dossier.back() != '/') dossier += '/';
    return dossier;
}

}  // namespace

int main() {
    const std::string dossier = Repertoire_ftp();
    if (dossier.empty()) {
        std::fputs("Le répertoire FTP de l'utilisateur est inconnu (ni PIRANDEL_REPERTOIRE_FTP ni HOME).\n", stderr);
        return 2;
    }
    const std::string chemin_requete = dossier + "requete.txt";
    const std::string chemin_erreur = dossier + "Error.txt";
    const std::string chemin_liste = dossier + "Dir_.txt";
    // Results of an earlier request must not be taken for this one's.
    std::remove(chemin_erreur.c_str());
    std::remove(chemin_liste.c_str());

    std::vector<std::string> lignes;
    ftp_transfert::Requete requete;
    std::vector<std::string> entrees;
    std::string erreur;
    bool reussi = false;
    if (!ftp_transfert::Lit_lignes(chemin_requete, lignes))
        erreur = "Le fichier " + chemin_requete + " est introuvable.";
    else if (ftp_transfert::Analyse_requete(lignes, requete, erreur))
        reussi = ftp_transfert::Execute(requete, entrees, erreur);

    if (reussi && requete.operation == ftp_transfert::Operation::Liste &&
        !ftp_transfert::Ecrit_lignes(chemin_liste, entrees)) {
        reussi = false;
        erreur = "Le fichier " + chemin_liste + " n'a pas pu être écrit.";
    }
    std::remove(chemin_requete.c_str());
    if (reussi) return 0;
    std::fprintf(stderr, "%s\n", erreur.c_str());
    ftp_transfert::Ecrit_lignes(chemin_erreur, {erreur});
    return 1;
}
