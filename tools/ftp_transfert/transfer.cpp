#include "transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>

#include "listing.h"
#include "stop_points.h"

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

// The server's own words on a refusal: the last of its replies that says no (4xx or 5xx), as it
// wrote it; empty when it said none (no connection, a time-out...).
std::string Refus_du_serveur(const std::string& repliques) {
    std::string dernier;
    size_t debut = 0;
    while (debut < repliques.size()) {
        size_t fin = repliques.find('\n', debut);
        if (fin == std::string::npos) fin = repliques.size();
        std::string ligne = repliques.substr(debut, fin - debut);
        while (!ligne.empty() && (ligne.back() == '\r' || ligne.back() == ' ')) ligne.pop_back();
        if (ligne.size() >= 3 && (ligne[0] == '4' || ligne[0] == '5') &&
            std::isdigit(static_cast<unsigned char>(ligne[1])) && std::isdigit(static_cast<unsigned char>(ligne[2])))
            dernier = ligne;
        debut = fin + 1;
    }
    return dernier;
}

// Why a request failed, in the user's words: what libcurl's code and the server's reply mean for
// him (the server refused the connection, did not answer, refused the login, has no room left...).
std::string Cause(CURLcode code, long reponse, long delai_connexion) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
            return "l'adresse du serveur est inconnue (son nom ne se trouve pas sur le réseau)";
        case CURLE_COULDNT_CONNECT:
            return "le serveur refuse la connexion (aucun service FTP n'y répond, ou un pare-feu la bloque)";
        case CURLE_OPERATION_TIMEDOUT:
            return "le serveur n'a pas répondu dans le délai (" + std::to_string(delai_connexion) +
                   " s pour la connexion, une minute sans échange ensuite)";
        case CURLE_LOGIN_DENIED: return "le serveur a refusé l'identifiant ou le mot de passe";
        case CURLE_REMOTE_ACCESS_DENIED: return "le serveur refuse l'accès à ce dossier ou à ce fichier";
        case CURLE_REMOTE_FILE_NOT_FOUND: return "le fichier ou le dossier n'existe pas sur le serveur";
        case CURLE_UPLOAD_FAILED:
            switch (reponse) {
                case 452:
                case 552: return "le serveur refuse le fichier : son disque est plein ou la place permise est épuisée";
                case 450:
                case 550:
                    return "le serveur refuse d'écrire le fichier (fichier en cours d'utilisation, ou accès refusé)";
                case 553: return "le serveur refuse ce nom de fichier";
                default: return "le serveur a refusé le fichier envoyé";
            }
        case CURLE_PARTIAL_FILE:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING: return "la liaison avec le serveur a été coupée en cours de transfert";
        case CURLE_FTP_COULDNT_RETR_FILE: return "le serveur n'a pas pu donner le fichier";
        case CURLE_QUOTE_ERROR: return "le serveur a refusé la commande";
        case CURLE_WEIRD_SERVER_REPLY: return "le serveur a répondu de façon inattendue (est-ce bien un serveur FTP ?)";
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_FTP_ACCEPT_TIMEOUT:
        case CURLE_FTP_WEIRD_PASV_REPLY:
        case CURLE_FTP_WEIRD_227_FORMAT:
        case CURLE_FTP_CANT_GET_HOST:
        case CURLE_FTP_PORT_FAILED:
            return "la connexion de données avec le serveur n'a pu être ouverte (un pare-feu la bloque peut-être)";
        case CURLE_USE_SSL_FAILED: return "le serveur ne propose pas de connexion sécurisée (FTPS)";
        case CURLE_SSL_CONNECT_ERROR: return "la connexion sécurisée (FTPS) avec le serveur a échoué";
        case CURLE_PEER_FAILED_VERIFICATION: return "le certificat du serveur n'est pas reconnu (FTPS)";
        case CURLE_READ_ERROR: return "le fichier à envoyer n'a pu être lu";
        case CURLE_WRITE_ERROR: return "le fichier reçu n'a pu être écrit";
        case CURLE_ABORTED_BY_CALLBACK: return "le transfert a été interrompu";
        default: return "le transfert a échoué (erreur " + std::to_string(static_cast<int>(code)) + ")";
    }
}

// The seconds a server has to take the connection, greet and let the user in: Pirandel's setting
// FTP_DELAI_CONNEXION, handed in PIRANDEL_FTP_DELAI_CONNEXION; 30 without it.
long Delai_connexion() {
    if (const char* v = std::getenv("PIRANDEL_FTP_DELAI_CONNEXION"); v && *v) {
        char* fin = nullptr;
        const long secondes = std::strtol(v, &fin, 10);
        if (fin && *fin == 0 && secondes >= 1 && secondes <= 3600) return secondes;
    }
    return 30;
}

class Session {
public:
    explicit Session(const Requete& r) : requete(r), c(curl_easy_init()) {
        if (!c) return;
        curl_easy_setopt(c.get(), CURLOPT_USERNAME, r.adresse.utilisateur.c_str());
        curl_easy_setopt(c.get(), CURLOPT_PASSWORD, r.adresse.mot_de_passe.c_str());
        // The greeting and the login are part of the connection: a service that takes the
        // connection and never says a word costs this, once.
        curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT, Delai_connexion());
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
    // The server did not answer in time: nothing more is asked of it, each question would cost the
    // same wait again.
    bool Muet() const { return muet; }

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

    // The first `maximum` bytes of the file at `url` into `texte`; `plein` when it holds more (the
    // transfer is then stopped, and is no failure of the server).
    Reponse_serveur Lit_debut(const std::string& url, size_t maximum, std::string& texte, bool& plein,
                              std::string& erreur) {
        struct Debut {
            std::string* texte;
            size_t maximum;
            bool plein = false;
        } debut{&texte, maximum};
        const auto garde = [](char* donnees, size_t taille, size_t nombre, void* d) -> size_t {
            auto* b = static_cast<Debut*>(d);
            const size_t n = taille * nombre;
            if (b->texte->size() + n > b->maximum) {
                b->plein = true;
                return 0;
            }
            b->texte->append(donnees, n);
            return n;
        };
        Sans_transfert();
        texte.clear();
        curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, static_cast<curl_write_callback>(garde));
        curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &debut);
        const Reponse_serveur r = Demande(url, erreur);
        curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, Ignore);
        plein = debut.plein;
        return r;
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
        curl_easy_setopt(c.get(), CURLOPT_READFUNCTION, nullptr);
        curl_easy_setopt(c.get(), CURLOPT_READDATA, nullptr);
        curl_easy_setopt(c.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
        curl_easy_setopt(c.get(), CURLOPT_NOBODY, 0L);
        curl_easy_setopt(c.get(), CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_NONE));
        curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, Ignore);
    }

    Reponse_serveur Demande(const std::string& url, std::string& erreur, const std::string& url_dite = {}) {
        if (muet) {
            erreur = "Le serveur " + requete.adresse.hote + " n'a pas répondu : rien ne lui est plus demandé.";
            return Reponse_serveur::Panne;
        }
        // FTP hands every reply of the server to the header function: the last one is the answer
        // to the last command.
        repliques.clear();
        curl_easy_setopt(c.get(), CURLOPT_HEADERFUNCTION, Ajoute_texte);
        curl_easy_setopt(c.get(), CURLOPT_HEADERDATA, &repliques);
        curl_easy_setopt(c.get(), CURLOPT_URL, url.c_str());
        const CURLcode code = curl_easy_perform(c.get());
        if (code == CURLE_OK) return Reponse_serveur::Acceptee;
        long reponse = 0;
        curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &reponse);
        // The cause in the user's words, then the server's own when it said no.
        erreur = "Échec de la requête " + requete.nom_operation + " sur " + (url_dite.empty() ? url : url_dite) +
                 " : " + Cause(code, reponse, Delai_connexion());
        if (code == CURLE_OPERATION_TIMEDOUT) {
            muet = true;
            erreur += ", il est tenu pour injoignable";
        }
        if (const std::string mots = Refus_du_serveur(repliques); !mots.empty())
            erreur += ". Réponse du serveur : « " + mots + " »";
        else
            erreur += ".";

        const bool refus_du_serveur = code == CURLE_QUOTE_ERROR || code == CURLE_REMOTE_ACCESS_DENIED ||
                                      code == CURLE_REMOTE_FILE_NOT_FOUND || code == CURLE_FTP_COULDNT_RETR_FILE;
        return refus_du_serveur && reponse >= 400 ? Reponse_serveur::Refusee : Reponse_serveur::Panne;
    }

    const Requete& requete;
    std::unique_ptr<CURL, Liberation> c;
    std::string repliques;
    bool muet = false;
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
// says so in `erreur` where it stays. `partiel`: it may hold part of the file only, or its server
// stopped answering (a cut, a file found short): where it stays it is named in the report, for the
// caller to remove later; a whole file that a server answering would not remove (a write-only
// drop box) is not.
void Retire_temporaire(Session& s, const std::string& url_dossier, const Cible& c, Compte_rendu_envoi& compte_rendu,
                       std::string& erreur, bool partiel) {
    Reponse reponse;
    std::string motif;
    if (s.Commandes(url_dossier, {"DELE " + c.envoye_sous}, reponse, motif) == Reponse_serveur::Acceptee) {
        if (partiel) compte_rendu.retires.push_back(c.envoye_sous);
        return;
    }
    erreur +=
        " Le fichier temporaire " + c.envoye_sous + " reste peut-être sur le serveur (il n'a pas pu y être supprimé).";
    if (partiel) compte_rendu.restes.push_back(c.envoye_sous);
}

// Removes what the server kept under the final name of a failed upload (`court`: found short by
// the confirmation; else cut, or not confirmed): a factory reading that name must not take part of
// a file for a whole one. Says in `erreur` whether it went; where it stays, it is named in the
// report for the caller to remove later.
void Retire_final(Session& s, const std::string& url_dossier, const Cible& c, bool court,
                  Compte_rendu_envoi& compte_rendu, std::string& erreur) {
    Reponse reponse;
    std::string motif;
    if (s.Commandes(url_dossier, {"DELE " + c.nom}, reponse, motif) == Reponse_serveur::Acceptee) {
        compte_rendu.retires.push_back(c.nom);
        erreur += court ? " Ce fichier incomplet a été retiré du serveur."
                        : " Ce que le serveur en a gardé sous le nom " + c.nom + " en a été retiré.";
        return;
    }
    compte_rendu.restes.push_back(c.nom);
    erreur += court ? " Ce fichier incomplet n'a pas pu être retiré du serveur, où il reste sous le nom " + c.nom +
                          " : faites-le retirer avant que l'usine ne le lise !"
                    : " Ce que le serveur en a peut-être gardé sous le nom " + c.nom +
                          " n'a pas pu en être retiré : faites-le retirer avant que l'usine ne le lise !";
}

// What an upload's bytes are read from: the local file; the first read, once the server took the
// command and opened the remote file, calls `debut`.
struct Lecture_envoi {
    FILE* fichier = nullptr;
    unsigned long long taille = 0;
    std::function<void()> debut;
    bool commence = false;
};

size_t Lit_envoi(char* tampon, size_t taille, size_t nombre, void* donnees) {
    auto* l = static_cast<Lecture_envoi*>(donnees);
    size_t place = taille * nombre;
    if (Arret_demande(Point_arret::Envoi)) {
        // Half the file goes, then the program stops with the rest unsent.
        if (l->commence) Arrete_si_demande(Point_arret::Envoi);
        place = std::min<size_t>(place, static_cast<size_t>(std::max(1ULL, l->taille / 2)));
    }
    if (!l->commence) {
        l->commence = true;
        if (l->debut) l->debut();
    }
    return std::fread(tampon, 1, place, l->fichier);
}

bool Envoie(const Requete& r, Session& s, Compte_rendu_envoi& compte_rendu, std::string& erreur,
            const std::function<void()>& en_cours) {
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

    // Once the bytes start going, the name written may hold part of the file: said at once, so that
    // a program stopped during the upload leaves it known.
    Lecture_envoi lecture;
    lecture.fichier = f.get();
    lecture.taille = taille;
    lecture.debut = [&] {
        compte_rendu.restes = {c.envoye_sous};
        if (en_cours) en_cours();
    };
    curl_easy_setopt(*s, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(*s, CURLOPT_READFUNCTION, Lit_envoi);
    curl_easy_setopt(*s, CURLOPT_READDATA, &lecture);
    curl_easy_setopt(*s, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(taille));
    curl_easy_setopt(*s, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    const bool parti = s.Lance(url_envoi, erreur, url_dite);
    compte_rendu.restes.clear();
    // The server took the command and opened the file under that name: part of it, or nothing, may
    // be there now.
    const bool ouvert = lecture.commence || s.A_repondu(150) || s.A_repondu(125);
    curl_off_t envoyes = -1;
    curl_easy_getinfo(*s, CURLINFO_SIZE_UPLOAD_T, &envoyes);
    f.reset();
    // What a failed upload left under the name it went under goes, where the server lets it.
    const auto retire = [&](bool court) {
        if (r.par_temporaire)
            Retire_temporaire(s, url_dossier, c, compte_rendu, erreur, true);
        else
            Retire_final(s, url_dossier, c, court, compte_rendu, erreur);
    };
    if (!parti) {
        // A link dropped mid-upload: the server may keep the first bytes under that name.
        if (ouvert || envoyes > 0) retire(false);
        return false;
    }
    if (envoyes < 0 || static_cast<uintmax_t>(envoyes) != taille) {
        erreur = "Le fichier local " + r.fichier_local + " a changé pendant son envoi sur " + url_dite +
                 " : l'envoi est tenu pour échoué.";
        retire(false);
        return false;
    }
    // A server can answer "226 Transfer complete" and keep only part of the file (its disk or the
    // user's quota full, a data connection cut and taken for the file's end).
    std::string confirmation;
    bool incomplet = false;
    if (!Confirme(s, url_dossier, c, taille, url_dite, confirmation, incomplet, erreur)) {
        retire(incomplet);
        return false;
    }
    if (r.par_temporaire) {
        Arrete_si_demande(Point_arret::Renommage);
        // The factory's name is given to the file only now that it is whole: until then the
        // earlier file of that name stays as it was.
        const std::vector<std::string> renommage = {"RNFR " + c.envoye_sous, "RNTO " + c.nom};
        Reponse reponse;
        std::string motif;
        Reponse_serveur renomme = s.Commandes(url_dossier, renommage, reponse, motif);
        // The server took the old name (350) and refused the new one. The new file held a moment
        // (an antivirus reading it on a Windows server: "550 The process cannot access the file
        // because it is being used by another process.") is let go by the next try. A server that
        // renames, but not over a file already there (an IIS server by default: "550 Cannot create a
        // file when that file already exists"), renames the file under another new name: it takes
        // the final one once the earlier file is gone (the factory then finds no file for a moment,
        // never part of one). One that renames under no name keeps the earlier file.
        const bool nom_pris = renomme == Reponse_serveur::Refusee && s.A_repondu(350);
        if (nom_pris) renomme = s.Commandes(url_dossier, renommage, reponse, motif);
        bool sur_un_autre_nom = false;
        if (nom_pris && renomme == Reponse_serveur::Refusee && s.A_repondu(350)) {
            const std::string autre = Nom_temporaire(c.nom, Hasard());
            Reponse essai;
            std::string motif_essai;
            sur_un_autre_nom = s.Commandes(url_dossier, {"RNFR " + c.envoye_sous, "RNTO " + autre}, essai,
                                           motif_essai) == Reponse_serveur::Acceptee;
            if (sur_un_autre_nom) c.envoye_sous = compte_rendu.temporaire = autre;
        }
        if (sur_un_autre_nom) {
            Reponse ecrase;
            std::string motif_ecrase;
            if (s.Commandes(url_dossier, {"DELE " + c.nom, "RNFR " + c.envoye_sous, "RNTO " + c.nom}, ecrase,
                            motif_ecrase) == Reponse_serveur::Acceptee) {
                renomme = Reponse_serveur::Acceptee;
            } else if (Montre(s, url_dossier, c.nom)) {
                // The earlier file is still there. When the account may remove files (its own temporary
                // one goes), that one is in use (by the factory's system, on a Windows server): a
                // failed upload for this time, no refusal of renames.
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
                // Refused for good when the server would not even take the old name (5xx: not
                // implemented, not permitted, the file already taken away): the caller uploads under
                // the final name. A new name refused twice may be a passing refusal: a failed upload,
                // said as such for the caller to judge (so is a 4xx).
                if (!nom_pris && reponse.code >= 500) {
                    compte_rendu.renommage = "refuse";
                    erreur = "Le serveur refuse de renommer le fichier reçu " + c.envoye_sous + " en " + c.nom +
                             " sur " + url_dossier + " (" + Texte_reponse(reponse) + ").";
                } else {
                    if (nom_pris) compte_rendu.renommage = "echoue";
                    erreur = "Le fichier reçu " + c.envoye_sous + " n'a pas pu être renommé en " + c.nom + " sur " +
                             url_dossier + " (" + Texte_reponse(reponse) + ") : l'envoi est tenu pour échoué.";
                }
                Retire_temporaire(s, url_dossier, c, compte_rendu, erreur, false);
                return false;
            case Reponse_serveur::Panne:
                erreur = "Le fichier reçu " + c.envoye_sous + " n'a pas pu être renommé en " + c.nom + " sur " +
                         url_dossier + ", le serveur ne répond plus : " + motif;
                // Whole, but the upload failed and goes again: a factory that reads every file of its
                // folder must not read it twice.
                Retire_temporaire(s, url_dossier, c, compte_rendu, erreur, true);
                return false;
        }
        compte_rendu.renommage = "fait";
    }
    compte_rendu.confirmation = confirmation;
    return true;
}

// What a cut upload left on the server under a name (the request RETIRE): removed, unless it is no
// longer the part of a file once sent (`partie_de`), which a whole file took the place of.
bool Retire_reste(const Requete& r, Session& s, std::string& retrait, std::string& erreur) {
    Cible c;
    const std::string chemin = Chemin_relatif(r.adresse.chemin);
    const size_t barre = chemin.rfind('/');
    c.dossier = barre == std::string::npos ? std::string() : chemin.substr(0, barre + 1);
    c.nom = c.envoye_sous = chemin.substr(barre == std::string::npos ? 0 : barre + 1);
    if (c.nom.empty()) {
        erreur = "L'adresse de la requête " + r.nom_operation + " ne nomme aucun fichier distant.";
        return false;
    }
    const std::string url_dossier = Url(r, c.dossier);
    const std::string url = Url(r, c.dossier + c.nom);
    // Gone already (taken by the factory's system, removed by hand): nothing to do. A server that
    // says nothing of its files is asked to remove it all the same.
    const auto absent = [&] {
        std::string texte, motif;
        for (const bool noms_seuls : {false, true})
            if (s.Liste(url_dossier, noms_seuls, texte, motif) == Reponse_serveur::Acceptee)
                return !Cherche_dans_liste(texte, c.nom, noms_seuls).present;
        return false;
    };
    if (!r.partie_de.empty()) {
        std::ifstream local(r.partie_de, std::ios::binary);
        if (!local) {
            erreur = "Le fichier local " + r.partie_de + " n'existe pas ou ne peut pas être lu.";
            return false;
        }
        const std::string envoye((std::istreambuf_iterator<char>(local)), std::istreambuf_iterator<char>());
        // What the server holds now, at most one byte more than was sent: enough to tell.
        std::string distant, motif;
        bool plein = false;
        const Reponse_serveur lu = s.Lit_debut(url, envoye.size() + 1, distant, plein, motif);
        if (lu == Reponse_serveur::Panne && !plein) {
            erreur = motif;
            return false;
        }
        if (lu == Reponse_serveur::Refusee) {
            if (absent()) {
                retrait = "absent";
                return true;
            }
        } else if (distant.size() >= envoye.size() || envoye.compare(0, distant.size(), distant) != 0) {
            // A whole file of that name took its place since (another workstation's send): it stays.
            retrait = "garde";
            return true;
        }
    }
    Reponse reponse;
    std::string motif;
    switch (s.Commandes(url_dossier, {"DELE " + c.nom}, reponse, motif)) {
        case Reponse_serveur::Acceptee: retrait = "retire"; return true;
        case Reponse_serveur::Panne: erreur = motif; return false;
        case Reponse_serveur::Refusee: break;
    }
    if (absent()) {
        retrait = "absent";
        return true;
    }
    retrait = "refuse";
    erreur = "Le serveur refuse de retirer le fichier " + c.nom + " de " + url_dossier + " (" + Texte_reponse(reponse) +
             ").";
    return false;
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

bool Execute(const Requete& r, std::vector<std::string>& entrees, Compte_rendu& compte_rendu, std::string& erreur,
             const std::function<void(const Compte_rendu&)>& en_cours) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    Session s(r);
    if (!s.Pret()) {
        erreur = "La bibliothèque de transfert n'a pas pu démarrer.";
        return false;
    }
    bool reussi = false;
    switch (r.operation) {
        case Operation::Envoi:
            reussi = Envoie(r, s, compte_rendu.envoi, erreur, [&] {
                if (en_cours) en_cours(compte_rendu);
            });
            break;
        case Operation::Recuperation: reussi = Recupere(r, s, erreur); break;
        case Operation::Suppression: reussi = Supprime(r, s, erreur); break;
        case Operation::Liste: reussi = Liste(r, s, entrees, erreur); break;
        case Operation::Creation_dossier: reussi = Cree_dossier(r, s, erreur); break;
        case Operation::Retrait: reussi = Retire_reste(r, s, compte_rendu.retrait, erreur); break;
    }
    compte_rendu.sans_reponse = s.Muet();
    return reussi;
}

}  // namespace ftp_transfert
