#pragma once
// The request file "requete.txt" and its result files, as Pirandel writes and reads them:
// Windows-1252 text, lines ended by CR LF.
#include <cstdio>
#include <string>
#include <vector>

namespace ftp_transfert {

enum class Operation { Envoi, Recuperation, Suppression, Liste, Creation_dossier, Retrait };

// A request URL "ftp://user:password@host[:port][/path]", user, password and path
// percent-encoded by Pirandel: the first "/" ends the host part, in which the last "@" ends the
// credentials and the first ":" the user; the three parts are then decoded.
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
    // PUT: the line "TEMPORAIRE" between the URL and "end" asks for the upload under a temporary
    // name of the same remote folder (Nom_temporaire), confirmed, then renamed to the URL's name.
    bool par_temporaire = false;
    // PUT: the line "TEMOIN=" and a local file between the URL and "end": the upload's witness, which
    // Pirandel keeps in its work folder for as long as the upload lasts. It is written again at each
    // step, right before the step can leave a name on the server and right after the file is
    // delivered under its final name ("TEMPORAIRE=" each temporary name it may stand under,
    // "LIVRE=" the final name), so that a program stopped at any point leaves what it did known.
    std::string temoin;
    // RETIRE (the removal of what a cut upload left on the server): the line "PARTIE_DE=" and a
    // local file between the URL and "end" asks to remove the remote file only while it is a
    // beginning, shorter, of that file (the bytes once sent under that name): a whole file that
    // took its place since stays. Without it, the remote file is removed whatever it holds (a
    // temporary name of an upload, which nothing else takes).
    std::string partie_de;
};

// Reads a request from the lines of the file (already converted to UTF-8). On a malformed
// request, false with the French reason in `erreur`.
bool Analyse_requete(const std::vector<std::string>& lignes, Requete& requete, std::string& erreur);
Adresse Decoupe_url(const std::string& url);

// The temporary name of an upload whose final name is `nom_final`, from 64 bits of chance:
// "pirandel-" and 16 hexadecimal digits, then ".part" (".partiel" when the final name itself ends
// with ".part"). Never the final name's extension, nor a name that a factory's mask ("*.TXT",
// "FORMULES.*", "*.LLB") takes for one of its files.
std::string Nom_temporaire(const std::string& nom_final, unsigned long long hasard);
// "%XX" turned back into its byte; a "%" not followed by two hexadecimal digits is kept.
std::string Decode_pourcent(const std::string& texte);

// Windows-1252 <-> UTF-8.
std::string Windows_vers_utf8(const std::string& octets);
std::string Utf8_vers_windows(const std::string& texte);

// The lines of a file (CR LF or LF), converted from Windows-1252. False when it cannot be read.
bool Lit_lignes(const std::string& chemin, std::vector<std::string>& lignes);
// Writes lines in Windows-1252 with CR LF, through a temporary file renamed over the target; the
// file is the user's alone (mode 0600).
bool Ecrit_lignes(const std::string& chemin, const std::vector<std::string>& lignes);

// Opens a new temporary file beside `chemin` under a name of its own ("<chemin>.XXXXXX", given
// back in `temporaire`), created by mkstemp so that no file or link already there is written
// through. Mode 0600 when `prive`, else the usual mode of a new file. nullptr when it cannot be made.
FILE* Cree_temporaire(const std::string& chemin, std::string& temporaire, bool prive);

}  // namespace ftp_transfert
