#pragma once
// The request file "requete.txt" and its result files, as Pirandel writes and reads them:
// Windows-1252 text, lines ended by CR LF.
#include <string>
#include <vector>

namespace ftp_transfert {

enum class Operation { Envoi, Recuperation, Suppression, Liste, Creation_dossier };

// A request URL "ftp://user:password@host[:port][/path]", split as Pirandel splits FTP addresses:
// the last "@" ends the credentials, the last ":" of the credentials ends the user.
struct Adresse {
    std::string utilisateur;
    std::string mot_de_passe;
    std::string hote;    // host[:port]
    std::string chemin;  // from the first "/" after the host, "/" kept; may be empty
};

struct Requete {
    Operation operation = Operation::Envoi;
    std::string nom_operation;  // "PUT", "SGET"... as written in the file
    bool securisee = false;     // the "S" forms: explicit FTPS (AUTH TLS) for control and data
    std::string fichier_local;  // PUT, GET
    Adresse adresse;
};

// Reads a request from the lines of the file (already converted to UTF-8). On a malformed
// request, false with the French reason in `erreur`.
bool Analyse_requete(const std::vector<std::string>& lignes, Requete& requete, std::string& erreur);
Adresse Decoupe_url(const std::string& url);

// Windows-1252 <-> UTF-8.
std::string Windows_vers_utf8(const std::string& octets);
std::string Utf8_vers_windows(const std::string& texte);

// The lines of a file (CR LF or LF), converted from Windows-1252. False when it cannot be read.
bool Lit_lignes(const std::string& chemin, std::vector<std::string>& lignes);
// Writes lines in Windows-1252 with CR LF, through a temporary file renamed over the target.
bool Ecrit_lignes(const std::string& chemin, const std::vector<std::string>& lignes);

}  // namespace ftp_transfert
