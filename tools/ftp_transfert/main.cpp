// The FTP transfer program. Started without arguments, it reads the request "requete.txt" from
// the user's FTP work folder, carries it out, leaves "Error.txt" there only when it failed,
// writes "Dir_.txt" for a list request, "Envoi.txt" for an upload (what confirmed it, the
// temporary name, the rename, what a failed upload left on the server: lines "CONFIRMATION=",
// "TEMPORAIRE=", "RENOMMAGE=", "RETIRE=", "RESTE="; written a first time as soon as the bytes
// start going) and "Retrait.txt" for a request RETIRE ("RETRAIT="), and deletes "requete.txt" once
// handled. It ends with 0 when the request succeeded, 3 when the server did not answer in time, 1
// for any other failure.
//
// The FTP work folder is the one named by the environment variable PIRANDEL_REPERTOIRE_FTP
// (Pirandel sets it when it starts this program); without it, the user's "~/.local/share/Ftp/",
// where Pirandel's own folder usually is.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "request.h"
#include "stop_points.h"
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
    const std::string chemin_envoi = dossier + "Envoi.txt";
    const std::string chemin_retrait = dossier + "Retrait.txt";
    // Results of an earlier request must not be taken for this one's.
    for (const std::string* chemin : {&chemin_erreur, &chemin_liste, &chemin_envoi, &chemin_retrait})
        std::remove(chemin->c_str());

    std::vector<std::string> lignes;
    ftp_transfert::Requete requete;
    std::vector<std::string> entrees;
    ftp_transfert::Compte_rendu compte_rendu;
    std::string erreur;
    bool reussi = false;
    bool analysee = false;
    // An upload's report; the upload's outcome stands without it: its caller then knows it only sent
    // or not.
    const auto ecrit_envoi = [&chemin_envoi](const ftp_transfert::Compte_rendu& c) {
        const ftp_transfert::Compte_rendu_envoi& envoi = c.envoi;
        std::vector<std::string> texte;
        if (!envoi.confirmation.empty()) texte.push_back("CONFIRMATION=" + envoi.confirmation);
        if (!envoi.temporaire.empty()) texte.push_back("TEMPORAIRE=" + envoi.temporaire);
        if (!envoi.renommage.empty()) texte.push_back("RENOMMAGE=" + envoi.renommage);
        for (const std::string& nom : envoi.retires) texte.push_back("RETIRE=" + nom);
        for (const std::string& nom : envoi.restes) texte.push_back("RESTE=" + nom);
        if (!ftp_transfert::Ecrit_lignes(chemin_envoi, texte))
            std::fprintf(stderr, "Le fichier %s n'a pas pu être écrit.\n", chemin_envoi.c_str());
    };
    if (!ftp_transfert::Lit_lignes(chemin_requete, lignes))
        erreur = "Le fichier " + chemin_requete + " est introuvable.";
    else if ((analysee = ftp_transfert::Analyse_requete(lignes, requete, erreur)))
        reussi = ftp_transfert::Execute(requete, entrees, compte_rendu, erreur, ecrit_envoi);

    if (reussi && requete.operation == ftp_transfert::Operation::Liste &&
        !ftp_transfert::Ecrit_lignes(chemin_liste, entrees)) {
        reussi = false;
        erreur = "Le fichier " + chemin_liste + " n'a pas pu être écrit.";
    }
    if (reussi && requete.operation == ftp_transfert::Operation::Envoi)
        ftp_transfert::Arrete_si_demande(ftp_transfert::Point_arret::Fin);
    if (analysee && requete.operation == ftp_transfert::Operation::Envoi) ecrit_envoi(compte_rendu);
    if (analysee && requete.operation == ftp_transfert::Operation::Retrait && !compte_rendu.retrait.empty() &&
        !ftp_transfert::Ecrit_lignes(chemin_retrait, {"RETRAIT=" + compte_rendu.retrait}))
        std::fprintf(stderr, "Le fichier %s n'a pas pu être écrit.\n", chemin_retrait.c_str());
    std::remove(chemin_requete.c_str());
    if (reussi) return 0;
    std::fprintf(stderr, "%s\n", erreur.c_str());
    ftp_transfert::Ecrit_lignes(chemin_erreur, {erreur});
    return compte_rendu.sans_reponse ? 3 : 1;
}
