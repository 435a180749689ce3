#include "transfer.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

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

    bool Lance(const std::string& url, std::string& erreur) {
        curl_easy_setopt(c.get(), CURLOPT_URL, url.c_str());
        const CURLcode code = curl_easy_perform(c.get());
        if (code == CURLE_OK) return true;
        std::string texte = detail[0] ? detail : curl_easy_strerror(code);
        while (!texte.empty() && (texte.back() == '\n' || texte.back() == '\r')) texte.pop_back();
        erreur = "Échec de la requête " + requete.nom_operation + " sur " + url + " : " + texte + " (code " +
                 std::to_string(static_cast<int>(code)) + ")";
        return false;
    }

private:
    const Requete& requete;
    std::unique_ptr<CURL, Liberation> c;
    char detail[CURL_ERROR_SIZE] = {};
};

bool Envoie(const Requete& r, Session& s, std::string& erreur) {
    std::unique_ptr<FILE, Liberation> f(std::fopen(r.fichier_local.c_str(), "rb"));
    std::error_code ec;
    const auto taille = std::filesystem::file_size(r.fichier_local, ec);
    if (!f || ec) {
        erreur = "Le fichier local " + r.fichier_local + " n'existe pas ou ne peut pas être lu.";
        return false;
    }
    curl_easy_setopt(*s, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(*s, CURLOPT_READDATA, f.get());
    curl_easy_setopt(*s, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(taille));
    curl_easy_setopt(*s, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    const std::string url = Url(r, r.adresse.chemin);
    if (!s.Lance(url, erreur)) return false;
    curl_off_t envoyes = -1;
    curl_easy_getinfo(*s, CURLINFO_SIZE_UPLOAD_T, &envoyes);
    f.reset();
    // A server can answer "226 Transfer complete" and keep only part of the file (its disk or the
    // user's quota full, a data connection cut and taken for the file's end): the size it gives for
    // the file it now holds must be every byte sent, or the file is not delivered.
    curl_easy_setopt(*s, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(*s, CURLOPT_READDATA, nullptr);
    curl_easy_setopt(*s, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
    curl_easy_setopt(*s, CURLOPT_NOBODY, 1L);
    // The size comes back as a header line, also given as the body: no one is to see it.
    curl_easy_setopt(*s, CURLOPT_HEADERFUNCTION, Ignore);
    curl_easy_setopt(*s, CURLOPT_WRITEFUNCTION, Ignore);
    if (!s.Lance(url, erreur)) {
        erreur = "Le serveur ne dit pas la taille du fichier reçu, l'envoi n'est pas confirmé : " + erreur;
        return false;
    }
    curl_off_t garde = -1;
    curl_easy_getinfo(*s, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &garde);
    if (garde < 0) {
        erreur = "Le serveur ne dit pas la taille du fichier reçu sur " + url + ", l'envoi n'est pas confirmé.";
        return false;
    }
    if (envoyes < 0 || static_cast<uintmax_t>(envoyes) != taille) {
        erreur = "Le fichier local " + r.fichier_local + " a changé pendant son envoi sur " + url +
                 " : l'envoi est tenu pour échoué.";
        return false;
    }
    if (garde != envoyes) {
        erreur = "Le serveur n'a gardé que " + std::to_string(static_cast<long long>(garde)) + " octets des " +
                 std::to_string(static_cast<unsigned long long>(taille)) + " du fichier envoyé sur " + url +
                 " : l'envoi est tenu pour échoué.";
        return false;
    }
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
    size_t debut = 0;
    while (debut < texte.size()) {
        size_t fin = texte.find('\n', debut);
        if (fin == std::string::npos) fin = texte.size();
        std::string ligne = texte.substr(debut, fin - debut);
        if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
        // Some servers answer with the folder in front of each name.
        if (const size_t barre = ligne.rfind('/'); barre != std::string::npos) ligne = ligne.substr(barre + 1);
        if (!ligne.empty() && ligne != "." && ligne != "..") entrees.push_back(ligne);
        debut = fin + 1;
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

bool Execute(const Requete& r, std::vector<std::string>& entrees, std::string& erreur) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    Session s(r);
    if (!s.Pret()) {
        erreur = "La bibliothèque de transfert n'a pas pu démarrer.";
        return false;
    }
    switch (r.operation) {
        case Operation::Envoi: return Envoie(r, s, erreur);
        case Operation::Recuperation: return Recupere(r, s, erreur);
        case Operation::Suppression: return Supprime(r, s, erreur);
        case Operation::Liste: return Liste(r, s, entrees, erreur);
        case Operation::Creation_dossier: return Cree_dossier(r, s, erreur);
    }
    return false;
}

}  // namespace ftp_transfert
