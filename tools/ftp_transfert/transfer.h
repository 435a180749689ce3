#pragma once
// One FTP request carried out with libcurl.
#include <string>
#include <vector>

#include "request.h"

namespace ftp_transfert {

// What became of an upload, as the result file "Envoi.txt" says it.
struct Compte_rendu_envoi {
    // What confirmed the upload: "taille" (the server's SIZE of the file it holds, every byte
    // sent), "liste" (the size that a listing gives: MLST, else LIST), "presence" (a listing shows
    // the file without its size), "226" (the server says nothing more: the file already taken away
    // from a folder whose listing works, or an account that may not look; its "226" after every
    // byte sent stands). Empty when the upload is not confirmed.
    std::string confirmation;
    std::string temporaire;  // the temporary name uploaded under, when the request asked for one
    std::string renommage;   // "fait", or "refuse" when the server refused to rename the temporary file
};

// Carries out the request. False with the French reason in `erreur` (which never holds the
// password) on failure; for a list request, `entrees` receives the names of the folder; for an
// upload, `envoi` says what became of it, failed or not.
bool Execute(const Requete& requete, std::vector<std::string>& entrees, Compte_rendu_envoi& envoi, std::string& erreur);

}  // namespace ftp_transfert
