#include "transfer.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "listing.h"

namespace ftp_transfert {
namespace {

struct Liberation {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
    void operator()(FILE* f) const { std::fclose(f); }
};

// Percent-encodes a path for the URL; "/" separates the folders and stays.
std::string Encode_chemin(const std::string& chemin) {
    static const char hexa[] = "0123456789ABCDEF";
    std::string r;
    for (unsigned char c : chemin) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            r += static_cast<char>(c);
        } else {
            r += '%';
            r += hexa[c >> 4];
            r += hexa[c & 0x0F];
        }
    }
    return r;
}

// The path relative to the login folder, as FTP URLs mean it: without its leading "/".
std::string Chemin_relatif(const std::string& chemin) {
    size_t debut = 0;
    while (debut < chemin.size() && chemin[debut] == '/') ++debut;
    return chemin.substr(debut);
}

// The URL shown in messages and given to curl: never the credentials.
std::string Url(const Requete& r, const std::string& chemin) {
    return "ftp://" + r.adresse.hote + "/" + Encode_chemin(Chemin_relatif(chemin));
}

size_t Ecrit_fichier(char* donnees, size_t taille, size_t nombre, void* fichier) {
    return std::fwrite(donnees, taille, nombre, static_cast<FILE*>(fichier));
}

size_t Ignore(char*, size_t taille, size_t nombre, void*) { return taille * nombre; }

size_t Ajoute_texte(char* donnees, size_t taille, size_t nombre, void* texte) {
    static_cast<std::string*>(texte)->append(donnees, taille * nombre);
    return taille * nombre;
}

// How the server took a request: it did it, it refused it (a reply of its own, 4xx or 5xx), or it
// could not be asked (no connection, a cut, a time-out).
enum class Reponse_serveur { Acceptee, Refusee, Panne };

class Session {
public:
    explicit Session(const Requete& r) : requete(r), c(curl_easy_init()) {
        if (!c) return;
        curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, detail);
        curl_easy_setopt(c.get(), CURLOPT_USERNAME, r.adresse.utilisateur.c_str());
        curl_easy_setopt(c.get(), CURLOPT_PASSWORD, r.adresse.mot_de_passe.c_str());
        curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT, 30L);
        // A connection that stalls for a minute is given up.
        curl_easy_setopt(c.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c.get(), CURLOPT_LOW_SPEED_TIME, 60L);
        curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c.get(), CURLOPT_PROTOCOLS_STR, "ftp");
        if (r.securisee) {
            curl_easy_setopt(c.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
            // "AUTH TLS" first, as RFC 4217 has it (some servers mishandle the older "AUTH SSL").
            curl_easy_setopt(c.get(), CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
            // A site whose server has a certificate of its own authority names that authority's file.
            if (const char* ca = std::getenv("PIRANDEL_FTP_CERTIFICATS"); ca && *ca)
                curl_easy_setopt(c.get(), CURLOPT_CAINFO, ca);
        }
    }
    CURL* operator*() const { return c.get(); }
    bool Pret() const { return static_cast<bool>(c); }

    // `url_dite`: the address the messages name, when not `url`.
    bool Lance(const std::string& url, std::string& erreur, const std::string& url_dite = {}) {
        return Demande(url, erreur, url_dite) == Reponse_serveur::Acceptee;
    }

    // Runs the commands, one after the other, on the connection of the session (made again when
    // it was lost) once in the folder `url_dossier`; stops at the first one refused. A command
    // starting with "*" may be refused without stopping them. `reponse`: the last reply.
    Reponse_serveur Commandes(const std::string& url_dossier, const std::vector<std::string>& commandes,
                              Reponse& reponse, std::string& erreur) {
        std::unique_ptr<curl_slist, Liberation> liste;
        for (const std::string& commande : commandes) {
            curl_slist* suite = curl_slist_append(liste.get(), commande.c_str());
            if (!suite) return Reponse_serveur::Panne;
            liste.release();
            liste.reset(suite);
        }
        Sans_transfert();
        curl_easy_setopt(c.get(), CURLOPT_NOBODY, 1L);
        // After the folder is reached, so that a bare name means that folder's file.
        curl_easy_setopt(c.get(), CURLOPT_POSTQUOTE, liste.get());
        const Reponse_serveur r = Demande(url_dossier, erreur);
        curl_easy_setopt(c.get(), CURLOPT_POSTQUOTE, nullptr);
        reponse = Derniere_reponse(repliques);
        return r;
    }

    // Whether one of the replies to the last request carried this code (a command of a chain that
    // was taken before a later one was refused).
    bool A_repondu(int code) const {
        const std::string debut = std::to_string(code) + ' ';
        for (size_t i = 0; i < repliques.size();) {
            if (repliques.compare(i, debut.size(), debut) == 0) return true;
            const size_t fin = repliques.find('\n', i);
            if (fin == std::string::npos) break;
            i = fin + 1;
        }
        return false;
    }

    // The listing of the folder `url_dossier`: LIST, or NLST when `noms_seuls`.
    Reponse_serveur Liste(const std::string& url_dossier, bool noms_seuls, std::string& texte, std::string& erreur) {
        Sans_transfert();
        texte.clear();
        curl_easy_setopt(c.get(), CURLOPT_DIRLISTONLY, noms_seuls ? 1L : 0L);
        curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, Ajoute_texte);
        curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &texte);
        const Reponse_serveur r = Demande(url_dossier, erreur);
        curl_easy_setopt(c.get(), CURLOPT_DIRLISTONLY, 0L);
        curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, Ignore);
        return r;
    }

private:
    // The session's handle made ready for a request that moves no file of its own.
    void Sans_transfert() {
        curl_easy_setopt(c.get(), CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(c.get(), CURLOPT_READDATA, nullptr);
        curl_easy_setopt(c.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
        curl_easy_setopt(c.get(), CURLOPT_NOBODY, 0L);
        curl_easy_setopt(c.get(), CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_NONE));
        curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, Ignore);
    }

    Reponse_serveur Demande(const std::string& url, std::string& erreur, const std::string& url_dite = {}) {
        // FTP hands every reply of the server to the header function: the last one is the answer
        // to the last command.
        repliques.clear();
        curl_easy_setopt(c.get(), CURLOPT_HEADERFUNCTION, Ajoute_texte);
        curl_easy_setopt(c.get(), CURLOPT_HEADERDATA, &repliques);
        detail[0] = 0;
        curl_easy_setopt(c.get(), CURLOPT_URL, url.c_str());
        const CURLcode code = curl_easy_perform(c.get());
        if (code == CURLE_OK) return Reponse_serveur::Acceptee;
        std::string texte = detail[0] ? detail : curl_easy_strerror(code);
        while (!texte.empty() && (texte.back() == '\n' || texte.back() == '\r')) texte.pop_back();
        erreur = "Échec de la requête " + requete.nom_operation + " sur " + (url_dite.empty() ? url : url_dite) +
                 " : " + texte + " (code " + std::to_string(static_cast<int>(code)) + ")";
        long reponse = 0;
        curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &reponse);
        const bool refus_du_serveur = code == CURLE_QUOTE_ERROR || code == CURLE_REMOTE_ACCESS_DENIED ||
                                      code == CURLE_REMOTE_FILE_NOT_FOUND || code == CURLE_FTP_COULDNT_RETR_FILE;
        return refus_du_serveur && reponse >= 400 ? Reponse_serveur::Refusee : Reponse_serveur::Panne;
    }

    const Requete& requete;
    std::unique_ptr<CURL, Liberation> c;
    char detail[CURL_ERROR_SIZE] = {};
    std::string repliques;
};

// 64 bits of chance, for a temporary name no other upload takes.
unsigned long long Hasard() {
    std::random_device source;
    return (static_cast<unsigned long long>(source()) << 32) ^ source();
}

// The last line of a reply, to be quoted in a message.
std::string Texte_reponse(const Reponse& r) { return r.lignes.empty() ? std::string() : r.lignes.back(); }

// One upload's remote names: its folder (relative to the login folder, "/" at its end or empty),
// the final name, and the name it is uploaded under.
struct Cible {
    std::string dossier;
    std::string nom;
    std::string envoye_sous;
};

// Finds, from the best evidence the server gives, whether it holds every byte of the file it
// received (`taille` bytes). Where it gives a size (SIZE, else the facts of MLST, else a LIST
// line), that size must be every byte; where it gives none (SIZE, MLST and listings refused, or
// the file already taken away from a folder whose listing works), its "226" after every byte
// sent stands, as every FTP client takes it. False, with the reason, when the size differs (then
// `incomplet`) or the server cannot be asked. `url`: the upload's address as the messages name it.
bool Confirme(Session& s, const std::string& url_dossier, const Cible& c, unsigned long long taille,
              const std::string& url, std::string& confirmation, bool& incomplet, std::string& erreur) {
    const auto garde = [&](long long octets, const char* preuve) {
        if (static_cast<unsigned long long>(octets) == taille) {
            confirmation = preuve;
            return true;
        }
        incomplet = true;
        erreur = "Le serveur n'a gardé que " + std::to_string(octets) + " octets des " + std::to_string(taille) +
                 " du fichier envoyé sur " + url + " : l'envoi est tenu pour échoué.";
        return false;
    };
    const auto injoignable = [&] {
        erreur = "L'envoi sur " + url + " n'est pas confirmé, le serveur ne répond plus : " + erreur;
        return false;
    };
    Reponse reponse;
    // The size comes in binary mode only on some servers.
    switch (s.Commandes(url_dossier, {"*TYPE I", "SIZE " + c.envoye_sous}, reponse, erreur)) {
        case Reponse_serveur::Panne: return injoignable();
        case Reponse_serveur::Acceptee:
            if (const size_t blanc = Texte_reponse(reponse).find(' '); reponse.code == 213 && blanc == 3) {
                std::string octets = Texte_reponse(reponse).substr(4);
                while (!octets.empty() && octets.back() == ' ') octets.pop_back();
                if (!octets.empty() && octets.size() <= 18 &&
                    octets.find_first_not_of("0123456789") == std::string::npos)
                    return garde(std::stoll(octets), "taille");
            }
            break;
        case Reponse_serveur::Refusee: break;
    }
    bool vu = false;
    switch (s.Commandes(url_dossier, {"MLST " + c.envoye_sous}, reponse, erreur)) {
        case Reponse_serveur::Panne: return injoignable();
        case Reponse_serveur::Acceptee:
            if (const long long octets = Taille_mlst(reponse); octets >= 0) return garde(octets, "liste");
            vu = reponse.code >= 200 && reponse.code < 300;
            break;
        case Reponse_serveur::Refusee: break;
    }
    std::string texte;
    for (const bool noms_seuls : {false, true}) {
        switch (s.Liste(url_dossier, noms_seuls, texte, erreur)) {
            case Reponse_serveur::Panne: return injoignable();
            case Reponse_serveur::Acceptee: {
                const Vu_dans_liste v = Cherche_dans_liste(texte, c.envoye_sous, noms_seuls);
                if (v.present && v.taille >= 0) return garde(v.taille, "liste");
                // Absent from a listing that works: taken away already, as by an upload hook.
                confirmation = v.present || vu ? "presence" : "226";
                return true;
            }
            case Reponse_serveur::Refusee: break;
        }
    }
    // The account may not look (a write-only drop box).
    confirmation = vu ? "presence" : "226";
    return true;
}

// Whether the server shows a file `nom` in the folder `url_dossier`: its size (SIZE), else its name
// in a listing. False when it shows none, or says nothing.
bool Montre(Session& s, const std::string& url_dossier, const std::string& nom) {
    Reponse reponse;
    std::string erreur;
    if (s.Commandes(url_dossier, {"*TYPE I", "SIZE " + nom}, reponse, erreur) == Reponse_serveur::Acceptee &&
        reponse.code == 213)
        return true;
    std::string texte;
    for (const bool noms_seuls : {false, true})
        if (s.Liste(url_dossier, noms_seuls, texte, erreur) == Reponse_serveur::Acceptee)
            return Cherche_dans_liste(texte, nom, noms_seuls).present;
    return false;
}

// Removes the temporary file of an upload that did not go through, where the server allows it;
// says so in `erreur` where it stays.
void Retire_temporaire(Session& s, const std::string& url_dossier, const Cible& c, std::string& erreur) {
    Reponse reponse;
    std::string motif;
    if (s.Commandes(url_dossier, {"DELE " + c.envoye_sous}, reponse, motif) != Reponse_serveur::Acceptee)
        erreur += " Le fichier temporaire " + c.envoye_sous +
                  " reste peut-être sur le serveur (il n'a pas pu y être supprimé).";
}

// Removes the part of the file the server kept under its final name (an upload without a temporary
// name found short): a factory reading that name must not take a cut file for a whole one. Says in
// `erreur` whether it went.
void Retire_incomplet(Session& s, const std::string& url_dossier, const Cible& c, std::string& erreur) {
    Reponse reponse;
    std::string motif;
    if (s.Commandes(url_dossier, {"DELE " + c.nom}, reponse, motif) == Reponse_serveur::Acceptee)
        erreur += " Ce fichier incomplet a été retiré du serveur.";
    else
        erreur += " Ce fichier incomplet n'a pas pu être retiré du serveur, où il reste sous le nom " + c.nom +
                  " : faites-le retirer avant que l'usine ne le lise !";
}

bool Envoie(const Requete& r, Session& s, Compte_rendu_envoi& compte_rendu, std::string& erreur) {
    std::unique_ptr<FILE, Liberation> f(std::fopen(r.fichier_local.c_str(), "rb"));
    std::error_code ec;
    const auto taille = std::filesystem::file_size(r.fichier_local, ec);
    if (!f || ec) {
        erreur = "Le fichier local " + r.fichier_local + " n'existe pas ou ne peut pas être lu.";
        return false;
    }
    Cible c;
    const std::string chemin = Chemin_relatif(r.adresse.chemin);
    const size_t barre = chemin.rfind('/');
    c.dossier = barre == std::string::npos ? std::string() : chemin.substr(0, barre + 1);
    c.nom = chemin.substr(barre == std::string::npos ? 0 : barre + 1);
    if (c.nom.empty()) {
        erreur = "L'adresse de la requête " + r.nom_operation + " ne nomme aucun fichier distant.";
        return false;
    }
    if (r.par_temporaire) compte_rendu.temporaire = Nom_temporaire(c.nom, Hasard());
    c.envoye_sous = r.par_temporaire ? compte_rendu.temporaire : c.nom;
    const std::string url_dossier = Url(r, c.dossier);
    const std::string url = Url(r, c.dossier + c.nom);
    const std::string url_envoi = Url(r, c.dossier + c.envoye_sous);
    // The messages name the file as the factory sees it, and the name it went under.
    const std::string url_dite = r.par_temporaire ? url + " (sous le nom temporaire " + c.envoye_sous + ")" : url;

    curl_easy_setopt(*s, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(*s, CURLOPT_READDATA, f.get());
    curl_easy_setopt(*s, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(taille));
    curl_easy_setopt(*s, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    const bool parti = s.Lance(url_envoi, erreur, url_dite);
    curl_off_t envoyes = -1;
    curl_easy_getinfo(*s, CURLINFO_SIZE_UPLOAD_T, &envoyes);
    f.reset();
    if (!parti) {
        // Part of it may be there, under a name that no factory reads.
        if (r.par_temporaire && envoyes > 0) Retire_temporaire(s, url_dossier, c, erreur);
        return false;
    }
    if (envoyes < 0 || static_cast<uintmax_t>(envoyes) != taille) {
        erreur = "Le fichier local " + r.fichier_local + " a changé pendant son envoi sur " + url_dite +
                 " : l'envoi est tenu pour échoué.";
        if (r.par_temporaire) Retire_temporaire(s, url_dossier, c, erreur);
        return false;
    }
    // A server can answer "226 Transfer complete" and keep only part of the file (its disk or the
    // user's quota full, a data connection cut and taken for the file's end).
    std::string confirmation;
    bool incomplet = false;
    if (!Confirme(s, url_dossier, c, taille, url_dite, confirmation, incomplet, erreur)) {
        if (r.par_temporaire)
            Retire_temporaire(s, url_dossier, c, erreur);
        else if (incomplet)
            Retire_incomplet(s, url_dossier, c, erreur);
        return false;
    }
    if (r.par_temporaire) {
        // The factory's name is given to the file only now that it is whole: until then the
        // earlier file of that name stays as it was.
        Reponse reponse;
        std::string motif;
        Reponse_serveur renomme = s.Commandes(url_dossier, {"RNFR " + c.envoye_sous, "RNTO " + c.nom}, reponse, motif);
        // A server that takes the rename but not over a file already there (an IIS server by
        // default: "550 Cannot create a file when that file already exists") takes it once the
        // earlier file is gone: the factory then finds no file for a moment, never part of one.
        if (renomme == Reponse_serveur::Refusee && reponse.code >= 500 && s.A_repondu(350)) {
            Reponse ecrase;
            std::string motif_ecrase;
            if (s.Commandes(url_dossier, {"DELE " + c.nom, "RNFR " + c.envoye_sous, "RNTO " + c.nom}, ecrase,
                            motif_ecrase) == Reponse_serveur::Acceptee) {
                renomme = Reponse_serveur::Acceptee;
            } else if (Montre(s, url_dossier, c.nom)) {
                // The earlier file is still there. When the account may remove files (its own temporary
                // one goes), that one is in use (by the factory's system, on a Windows server): a
                // failed upload for this time, no refusal of renames for good.
                Reponse retrait;
                std::string motif_retrait;
                if (s.Commandes(url_dossier, {"DELE " + c.envoye_sous}, retrait, motif_retrait) ==
                    Reponse_serveur::Acceptee) {
                    erreur = "Le fichier reçu " + c.envoye_sous + " n'a pas pu remplacer " + c.nom + " sur " +
                             url_dossier + " (" + Texte_reponse(ecrase) + ") : l'envoi est tenu pour échoué.";
                    return false;
                }
            }
        }
        switch (renomme) {
            case Reponse_serveur::Acceptee: break;
            case Reponse_serveur::Refusee:
                // For good (5xx: not implemented, not permitted, the file already taken away): the
                // caller uploads under the final name. A passing refusal (4xx) is a failed upload.
                if (reponse.code >= 500) {
                    compte_rendu.renommage = "refuse";
                    erreur = "Le serveur refuse de renommer le fichier reçu " + c.envoye_sous + " en " + c.nom +
                             " sur " + url_dossier + " (" + Texte_reponse(reponse) + ").";
                } else {
                    erreur = "Le fichier reçu " + c.envoye_sous + " n'a pas pu être renommé en " + c.nom + " sur " +
                             url_dossier + " (" + Texte_reponse(reponse) + ") : l'envoi est tenu pour échoué.";
                }
                Retire_temporaire(s, url_dossier, c, erreur);
                return false;
            case Reponse_serveur::Panne:
                erreur = "Le fichier reçu " + c.envoye_sous + " n'a pas pu être renommé en " + c.nom + " sur " +
                         url_dossier + ", le serveur ne répond plus : " + motif;
                Retire_temporaire(s, url_dossier, c, erreur);
                return false;
        }
        compte_rendu.renommage = "fait";
    }
    compte_rendu.confirmation = confirmation;
    return true;
}

bool Recupere(const Requete& r, Session& s, std::string& erreur) {
    // Into a temporary file first: a failed transfer never replaces a good local file.
    std::string temporaire;
    std::unique_ptr<FILE, Liberation> f(Cree_temporaire(r.fichier_local, temporaire, false));
    if (!f) {
        erreur = "Le fichier local " + r.fichier_local + " ne peut pas être écrit.";
        return false;
    }
    curl_easy_setopt(*s, CURLOPT_WRITEFUNCTION, Ecrit_fichier);
    curl_easy_setopt(*s, CURLOPT_WRITEDATA, f.get());
    bool ok = s.Lance(Url(r, r.adresse.chemin), erreur);
    if (std::fclose(f.release()) != 0 && ok) {
        erreur = "Le fichier local " + r.fichier_local + " n'a pas pu être écrit en entier.";
        ok = false;
    }
    if (ok && std::rename(temporaire.c_str(), r.fichier_local.c_str()) != 0) {
        erreur = "Le fichier local " + r.fichier_local + " n'a pas pu être remplacé.";
        ok = false;
    }
    if (!ok) std::remove(temporaire.c_str());
    return ok;
}

bool Supprime(const Requete& r, Session& s, std::string& erreur) {
    std::unique_ptr<curl_slist, Liberation> commandes(
        curl_slist_append(nullptr, ("DELE " + Chemin_relatif(r.adresse.chemin)).c_str()));
    curl_easy_setopt(*s, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(*s, CURLOPT_QUOTE, commandes.get());
    return s.Lance("ftp://" + r.adresse.hote + "/", erreur);
}

std::string Dossier_url(const Requete& r) {
    std::string chemin = Chemin_relatif(r.adresse.chemin);
    if (!chemin.empty() && chemin.back() != '/') chemin += '/';
    return "ftp://" + r.adresse.hote + "/" + Encode_chemin(chemin);
}

bool Liste(const Requete& r, Session& s, std::vector<std::string>& entrees, std::string& erreur) {
    std::string texte;
    curl_easy_setopt(*s, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(*s, CURLOPT_WRITEFUNCTION, Ajoute_texte);
    curl_easy_setopt(*s, CURLOPT_WRITEDATA, &texte);
    if (!s.Lance(Dossier_url(r), erreur)) return false;
    for (std::string ligne : Lignes(texte)) {
        // Some servers answer with the folder in front of each name.
        if (const size_t barre = ligne.rfind('/'); barre != std::string::npos) ligne = ligne.substr(barre + 1);
        if (!ligne.empty() && ligne != "." && ligne != "..") entrees.push_back(std::move(ligne));
    }
    return true;
}

bool Cree_dossier(const Requete& r, Session& s, std::string& erreur) {
    // Walking into the folder creates every missing level; an existing folder is not an error.
    curl_easy_setopt(*s, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(*s, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    return s.Lance(Dossier_url(r), erreur);
}

}  // namespace

bool Execute(const Requete& r, std::vector<std::string>& entrees, Compte_rendu_envoi& envoi, std::string& erreur) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    Session s(r);
    if (!s.Pret()) {
        erreur = "La bibliothèque de transfert n'a pas pu démarrer.";
        return false;
    }
    switch (r.operation) {
        case Operation::Envoi: return Envoie(r, s, envoi, erreur);
        case Operation::Recuperation: return Recupere(r, s, erreur);
        case Operation::Suppression: return Supprime(r, s, erreur);
        case Operation::Liste: return Liste(r, s, entrees, erreur);
        case Operation::Creation_dossier: return Cree_dossier(r, s, erreur);
    }
    return false;
}

}  // namespace ftp_transfert
