#pragma once
// What an FTP server says of a file it holds, read from its answers: the reply to a command, the
// facts of an MLST reply, the lines of a LIST or NLST listing.
#include <string>
#include <vector>

namespace ftp_transfert {

// The lines of a server's text, each without its CR LF or LF; a last line without its end counts.
std::vector<std::string> Lignes(const std::string& texte);

// The last reply in the text of the server's replies (its code, 0 when there is none, and its
// lines, a multi-line reply's included).
struct Reponse {
    int code = 0;
    std::vector<std::string> lignes;
};
Reponse Derniere_reponse(const std::string& texte);

// The size an MLST reply gives in its facts ("size=377;type=file; /depot/F.DAT"); -1 when it gives
// none, or the facts are those of a folder.
long long Taille_mlst(const Reponse& reponse);

// One line of a LIST listing, Unix ("-rw-r--r--   1 owner group   377 Dec 17 09:30 F.DAT") or
// Windows/IIS ("12-17-26  09:30AM                  377 F.DAT", "<DIR>" for a folder).
struct Ligne_liste {
    bool lue = false;  // one of these two forms
    bool dossier = false;
    long long taille = -1;
    std::string nom;
};
Ligne_liste Lit_ligne_liste(const std::string& ligne);

// What a listing of a folder shows of the file `nom`: absent, present, and its size where the line
// gives one. `noms_seuls`: an NLST listing, a name a line (a folder in front of it is dropped). A
// name found only in another case counts, as on a server that keeps the case of an older file.
struct Vu_dans_liste {
    bool present = false;
    long long taille = -1;
};
Vu_dans_liste Cherche_dans_liste(const std::string& texte, const std::string& nom, bool noms_seuls);

}  // namespace ftp_transfert
