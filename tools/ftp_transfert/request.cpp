#include "request.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace ftp_transfert {
namespace {

// Code points of the bytes 0x80 to 0x9F; the five undefined bytes keep their own value.
const char32_t table_80_9f[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void Ajoute_utf8(std::string& s, char32_t c) {
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Majuscules(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

std::string Windows_vers_utf8(const std::string& octets) {
    std::string r;
    for (unsigned char o : octets) {
        if (o >= 0x80 && o <= 0x9F)
            Ajoute_utf8(r, table_80_9f[o - 0x80]);
        else
            Ajoute_utf8(r, o);
    }
    return r;
}

std::string Utf8_vers_windows(const std::string& texte) {
    std::string r;
    for (size_t i = 0; i < texte.size();) {
        const unsigned char o = static_cast<unsigned char>(texte[i]);
        char32_t c = 0;
        size_t n = 0;
        if (o < 0x80) {
            c = o;
            n = 1;
        } else if ((o & 0xE0) == 0xC0) {
            c = o & 0x1F;
            n = 2;
        } else if ((o & 0xF0) == 0xE0) {
            c = o & 0x0F;
            n = 3;
        } else if ((o & 0xF8) == 0xF0) {
            c = o & 0x07;
            n = 4;
        }
        bool valide = n > 0 && i + n <= texte.size();
        for (size_t k = 1; valide && k < n; ++k) {
            const unsigned char s = static_cast<unsigned char>(texte[i + k]);
            if ((s & 0xC0) != 0x80) valide = false;
            c = (c << 6) | (s & 0x3F);
        }
        if (!valide) {  // not UTF-8: the byte is kept as it is
            r += static_cast<char>(o);
            ++i;
            continue;
        }
        i += n;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            r += static_cast<char>(c);
            continue;
        }
        const auto p = std::find(std::begin(table_80_9f), std::end(table_80_9f), c);
        r += p != std::end(table_80_9f) ? static_cast<char>(0x80 + (p - std::begin(table_80_9f))) : '?';
    }
    return r;
}

bool Lit_lignes(const std::string& chemin, std::vector<std::string>& lignes) {
    std::ifstream f(chemin, std::ios::binary);
    if (!f) return false;
    std::stringstream tampon;
    tampon << f.rdbuf();
    std::string contenu = tampon.str();
    lignes.clear();
    size_t debut = 0;
    while (debut < contenu.size()) {
        size_t fin = contenu.find('\n', debut);
        if (fin == std::string::npos) fin = contenu.size();
        std::string ligne = contenu.substr(debut, fin - debut);
        if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
        lignes.push_back(Windows_vers_utf8(ligne));
        debut = fin + 1;
    }
    return true;
}

FILE* Cree_temporaire(const std::string& chemin, std::string& temporaire, bool prive) {
    // A name of its own, made by mkstemp: never an existing file, never a symbolic link that
    // someone planted under a fixed name.
    std::string modele = chemin + ".XXXXXX";
    const int fd = ::mkostemp(modele.data(), O_CLOEXEC);
    if (fd < 0) return nullptr;
    if (!prive) {
        // The mode an ordinary new file gets; mkstemp makes it 0600.
        const mode_t masque = ::umask(0);
        ::umask(masque);
        ::fchmod(fd, 0666 & ~masque);
    }
    FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        ::unlink(modele.c_str());
        return nullptr;
    }
    temporaire = modele;
    return f;
}

bool Ecrit_lignes(const std::string& chemin, const std::vector<std::string>& lignes) {
    std::string temporaire;
    FILE* f = Cree_temporaire(chemin, temporaire, true);
    if (!f) return false;
    std::string contenu;
    for (const std::string& l : lignes) contenu += Utf8_vers_windows(l) + "\r\n";
    const bool ecrit = std::fwrite(contenu.data(), 1, contenu.size(), f) == contenu.size();
    if (std::fclose(f) != 0 || !ecrit || std::rename(temporaire.c_str(), chemin.c_str()) != 0) {
        std::remove(temporaire.c_str());
        return false;
    }
    return true;
}

std::string Decode_pourcent(const std::string& texte) {
    const auto valeur = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string r;
    for (size_t i = 0; i < texte.size(); ++i) {
        if (texte[i] == '%' && i + 2 < texte.size() && valeur(texte[i + 1]) >= 0 && valeur(texte[i + 2]) >= 0) {
            r += static_cast<char>(valeur(texte[i + 1]) * 16 + valeur(texte[i + 2]));
            i += 2;
        } else {
            r += texte[i];
        }
    }
    return r;
}

Adresse Decoupe_url(const std::string& url) {
    Adresse a;
    // The scheme "ftp://" is six characters; they are dropped whatever they are.
    const std::string reste = url.size() > 6 ? url.substr(6) : std::string();
    // User, password and path come percent-encoded: the first "/" ends the host part, whatever
    // the remote name holds, and inside it the last "@" ends the credentials, the first ":" the user.
    const size_t barre = reste.find('/');
    const std::string autorite = reste.substr(0, barre);
    if (barre != std::string::npos) a.chemin = Decode_pourcent(reste.substr(barre));
    const size_t arobase = autorite.rfind('@');
    a.hote = arobase == std::string::npos ? autorite : autorite.substr(arobase + 1);
    if (arobase != std::string::npos) {
        const std::string identite = autorite.substr(0, arobase);
        const size_t deux_points = identite.find(':');
        a.utilisateur = Decode_pourcent(identite.substr(0, deux_points));
        if (deux_points != std::string::npos) a.mot_de_passe = Decode_pourcent(identite.substr(deux_points + 1));
    }
    return a;
}

std::string Nom_temporaire(const std::string& nom_final, unsigned long long hasard) {
    static const char hexa[] = "0123456789abcdef";
    std::string nom = "pirandel-";
    for (int i = 15; i >= 0; --i) nom += hexa[(hasard >> (4 * i)) & 0xF];
    const std::string fin = Majuscules(nom_final.size() >= 5 ? nom_final.substr(nom_final.size() - 5) : nom_final);
    return nom + (fin == ".PART" ? ".partiel" : ".part");
}

bool Analyse_requete(const std::vector<std::string>& lignes, Requete& r, std::string& erreur) {
    if (lignes.empty() || lignes[0].empty()) {
        erreur = "Le fichier requete.txt est vide.";
        return false;
    }
    std::string op = Majuscules(lignes[0]);
    r.nom_operation = op;
    r.securisee = false;
    r.par_temporaire = false;
    r.partie_de.clear();
    r.temoin.clear();
    if (op == "SPUT" || op == "SGET" || op == "SDIR" || op == "SMKDIR") {
        r.securisee = true;
        op = op.substr(1);
    }
    size_t nb_lignes = 0;
    std::string url;
    if (op == "PUT") {
        r.operation = Operation::Envoi;
        nb_lignes = 3;
        r.fichier_local = lignes.size() > 1 ? lignes[1] : std::string();
        url = lignes.size() > 2 ? lignes[2] : std::string();
        // Options between the URL and "end".
        const std::string temoin = "TEMOIN=";
        for (size_t i = 3; i < lignes.size() && Majuscules(lignes[i]) != "END"; ++i) {
            if (Majuscules(lignes[i]) == "TEMPORAIRE") r.par_temporaire = true;
            if (Majuscules(lignes[i].substr(0, temoin.size())) == temoin) r.temoin = lignes[i].substr(temoin.size());
        }
    } else if (op == "GET") {
        r.operation = Operation::Recuperation;
        nb_lignes = 3;
        url = lignes.size() > 1 ? lignes[1] : std::string();
        r.fichier_local = lignes.size() > 2 ? lignes[2] : std::string();
    } else if (op == "RETIRE") {
        r.operation = Operation::Retrait;
        nb_lignes = 2;
        url = lignes.size() > 1 ? lignes[1] : std::string();
        const std::string cle = "PARTIE_DE=";
        for (size_t i = 2; i < lignes.size() && Majuscules(lignes[i]) != "END"; ++i)
            if (Majuscules(lignes[i].substr(0, cle.size())) == cle) r.partie_de = lignes[i].substr(cle.size());
    } else if (op == "DEL" || op == "DIR" || op == "MKDIR") {
        r.operation = op == "DEL"   ? Operation::Suppression
                      : op == "DIR" ? Operation::Liste
                                    : Operation::Creation_dossier;
        nb_lignes = 2;
        url = lignes.size() > 1 ? lignes[1] : std::string();
    } else {
        erreur = "Requête inconnue : " + lignes[0];
        return false;
    }
    if (lignes.size() < nb_lignes) {
        erreur = "Le fichier requete.txt est incomplet (requête " + r.nom_operation + ").";
        return false;
    }
    if (Majuscules(url.substr(0, 6)) != "FTP://") {
        erreur = "L'adresse de la requête " + r.nom_operation + " ne commence pas par ftp://.";
        return false;
    }
    r.adresse = Decoupe_url(url);
    if (r.adresse.hote.empty()) {
        erreur = "L'adresse de la requête " + r.nom_operation + " ne nomme aucun serveur.";
        return false;
    }
    if ((r.operation == Operation::Envoi || r.operation == Operation::Recuperation) && r.fichier_local.empty()) {
        erreur = "La requête " + r.nom_operation + " ne nomme aucun fichier local.";
        return false;
    }
    // A line break inside a name would end the FTP command and start another one; a NUL would
    // cut the name short.
    for (const std::string* s : {&r.adresse.chemin, &r.adresse.utilisateur, &r.adresse.mot_de_passe, &r.adresse.hote}) {
        if (s->find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
            erreur = "L'adresse de la requête " + r.nom_operation + " contient un saut de ligne ou un caractère nul.";
            return false;
        }
    }
    return true;
}

}  // namespace ftp_transfert
