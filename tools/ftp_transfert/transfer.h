#pragma once
// One FTP request carried out with libcurl.
#include <functional>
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
    // "fait"; "refuse" when the server refuses renames for good (it would not even take the old name,
    // RNFR: not implemented, not permitted, the file already taken away); "echoue" when it took the
    // old name but refused the new one again at a second try (a file held a moment, a permission):
    // maybe a passing refusal, the upload failed.
    std::string renommage;
    // A failed upload whose server took part of the file (the link dropped mid-upload, a transfer
    // cut, a file found short): the names under which that part was removed at once, and those
    // under which it may stay (the server did not answer or would not remove it). Until the upload
    // ends, `restes` names what is being written.
    std::vector<std::string> retires;
    std::vector<std::string> restes;
};

// What became of every request: the server did not answer in time (no connection, no greeting,
// no reply, a transfer stalled), after which nothing more was asked of it; for a request RETIRE,
// what became of the remote file: "retire" (removed), "absent" (not there), "garde" (another
// file took its place: left), "refuse" (the server would not remove it).
struct Compte_rendu {
    bool sans_reponse = false;
    std::string retrait;
    Compte_rendu_envoi envoi;  // for an upload, failed or not
};

// Carries out the request. False with the French reason in `erreur` (which never holds the
// password) on failure; for a list request, `entrees` receives the names of the folder;
// `compte_rendu` says what became of it, failed or not. `en_cours` is called with what is known of
// an upload once its bytes start going (the temporary name, what is being written), so that a
// program stopped during the upload leaves that said.
bool Execute(const Requete& requete, std::vector<std::string>& entrees, Compte_rendu& compte_rendu, std::string& erreur,
             const std::function<void(const Compte_rendu&)>& en_cours = {});

}  // namespace ftp_transfert
