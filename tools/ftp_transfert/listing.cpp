/*
 * Reads the text an FTP server sends back, to learn how a command ended and whether a file is
 * there and how large. Derniere_reponse isolates the last reply of a session's text, and
 * Taille_mlst takes a size from such a reply. Cherche_dans_liste works on a directory listing
 * instead, reading each line through Lit_ligne_liste, which tries the Unix layout and then the DOS
 * one. No state is kept between calls, and text that can't be read gives a code of 0, a size of -1
 * or a line not marked `lue` rather than an exception.
 */
#include "listing.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace ftp_transfert {

// Empty lines inside the text are kept, but a final newline adds none: "a\r\n\r\nb\n" gives "a",
// "" and "b".
std::vector<std::string> Lignes(const std::string& texte) {
    std::vector<std::string> lignes;
    size_t debut = 0;
    while (debut < texte.size()) {
        size_t fin = texte.find('\n', debut);
        if (fin == std::string::npos) fin = texte.size();
        std::string ligne = texte.substr(debut, fin - debut);
        if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
        lignes.push_back(std::move(ligne));
        debut = fin + 1;
    }
    return lignes;
}

namespace {

// An empty string is refused, so a missing number never passes for one. The unsigned char matters:
// std::isdigit is undefined for the negative values an accented char may have.
bool Chiffres(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string Minuscules(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A size of at most 18 digits (what a long long holds); -1 otherwise.
long long Nombre(const std::string& s) {
    // The length is tested before the conversion because std::stoll throws on overflow. Leading
    // zeros count among the 18 digits.
    if (!Chiffres(s) || s.size() > 18) return -1;
    return std::stoll(s);
}

// The code of a reply's last line ("226 Transfer complete", "226"): three digits, the first from 1
// to 5; 0 when the line is none.
int Code_final(const std::string& ligne) {
    // A line such as "226-Done" gives 0 because its fourth character is no space; Derniere_reponse
    // relies on this to tell a reply's opening from its end.
    if (ligne.size() < 3 || !Chiffres(ligne.substr(0, 3)) || ligne[0] < '1' || ligne[0] > '5' ||
        (ligne.size() > 3 && ligne[3] != ' '))
        return 0;
    return std::stoi(ligne.substr(0, 3));
}

struct Mot {
    std::string texte;
    size_t fin = 0;  // the position just after it in the line
};

// Each word keeps its end position so that a file name holding blanks can be cut from the original
// line, not rebuilt from words.
std::vector<Mot> Mots(const std::string& ligne) {
    std::vector<Mot> mots;
    size_t i = 0;
    while (i < ligne.size()) {
        while (i < ligne.size() && (ligne[i] == ' ' || ligne[i] == '\t')) ++i;
        const size_t debut = i;
        while (i < ligne.size() && ligne[i] != ' ' && ligne[i] != '\t') ++i;
        if (i > debut) mots.push_back({ligne.substr(debut, i - debut), i});
    }
    return mots;
}

bool Mois(const std::string& s) {
    static const char* const mois[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                       "jul", "aug", "sep", "oct", "nov", "dec"};
    const std::string m = Minuscules(s);
    return std::any_of(std::begin(mois), std::end(mois), [&](const char* x) { return m == x; });
}

// "9:30", "09:30", with "AM"/"PM" after it when `meridien`.
bool Heure(std::string s, bool meridien) {
    // "09:30PM" is cut to "09:30" before the test. A lone "PM" is left whole and fails below for
    // want of a colon.
    if (meridien && s.size() > 2) {
        const std::string fin = Minuscules(s.substr(s.size() - 2));
        if (fin == "am" || fin == "pm") s.resize(s.size() - 2);
    }
    const size_t deux_points = s.find(':');
    return deux_points != std::string::npos && deux_points >= 1 && deux_points <= 2 &&
           Chiffres(s.substr(0, deux_points)) && s.size() - deux_points - 1 == 2 && Chiffres(s.substr(deux_points + 1));
}

// "12-17-26", "12/17/2026", "2026-12-17": three groups of digits.
bool Date_dos(const std::string& s) {
    int groupes = 0;
    size_t i = 0;
    while (i < s.size()) {
        const size_t debut = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        // Refuses an empty group, as in "12--26", and one of more than four digits.
        if (i == debut || i - debut > 4) return false;
        ++groupes;
        if (i < s.size()) {
            if (s[i] != '-' && s[i] != '/' && s[i] != '.') return false;
            ++i;
            if (i == s.size()) return false;
        }
    }
    return groupes == 3;
}

// In "-rw-r--r-- 1 own grp 1234 Dec 17 09:30 my file.txt", the month is found at m = 5, so the
// size is word 4 and the name starts after word 7: "my file.txt". `mots` must not be empty.
Ligne_liste Ligne_unix(const std::string& ligne, const std::vector<Mot>& mots) {
    Ligne_liste l;
    const std::string& droits = mots[0].texte;
    if (droits.size() < 10 || !std::strchr("-dlcbps", droits[0])) return l;
    // The size stands before the date (month, day, time or year), the name after it; owner and
    // group may hold anything, or the group be missing.
    for (size_t m = 2; m + 2 < mots.size(); ++m) {
        const std::string& heure_ou_annee = mots[m + 2].texte;
        if (!Mois(mots[m].texte) || !Chiffres(mots[m + 1].texte) || mots[m + 1].texte.size() > 2 ||
            !(Heure(heure_ou_annee, false) || (heure_ou_annee.size() == 4 && Chiffres(heure_ou_annee))) ||
            !Chiffres(mots[m - 1].texte))
            continue;
        // Skips exactly one separator, so a name that itself begins with a blank keeps it.
        const size_t debut_nom = mots[m + 2].fin + 1;
        if (debut_nom >= ligne.size()) return l;
        l.nom = ligne.substr(debut_nom);
        // A link is listed as "name -> target"; only the name is kept.
        if (droits[0] == 'l') l.nom = l.nom.substr(0, l.nom.find(" -> "));
        if (l.nom.empty()) return l;
        l.dossier = droits[0] == 'd';
        l.taille = Nombre(mots[m - 1].texte);
        l.lue = true;
        return l;
    }
    return l;
}

// Accepts the half-day joined to the time or apart: in "12-17-26 09:30 AM 1234 a.txt" the size is
// word 3, with "09:30AM" it is word 2.
Ligne_liste Ligne_dos(const std::string& ligne, const std::vector<Mot>& mots) {
    Ligne_liste l;
    if (mots.size() < 4 || !Date_dos(mots[0].texte) || !Heure(mots[1].texte, true)) return l;
    size_t i = 2;
    const std::string meridien = Minuscules(mots[2].texte);
    if (meridien == "am" || meridien == "pm") ++i;
    if (i + 1 >= mots.size()) return l;
    if (mots[i].texte == "<DIR>") {
        l.dossier = true;
    } else {
        l.taille = Nombre(mots[i].texte);
        if (l.taille < 0) return l;
    }
    // Unlike the Unix layout, all blanks before the name are skipped, since they pad the column.
    size_t debut_nom = mots[i].fin;
    while (debut_nom < ligne.size() && (ligne[debut_nom] == ' ' || ligne[debut_nom] == '\t')) ++debut_nom;
    l.nom = ligne.substr(debut_nom);
    l.lue = true;
    return l;
}

}  // namespace

// From "150 Open", "226-Done", "more", "226 End", the code is 226 and the lines kept are the last
// three. The backward scan stops at "150 Open", which ends an earlier reply; with no opening
// found, only the last line is kept.
Reponse Derniere_reponse(const std::string& texte) {
    Reponse r;
    std::vector<std::string> lignes = Lignes(texte);
    while (!lignes.empty() && lignes.back().empty()) lignes.pop_back();
    if (lignes.empty()) return r;
    r.code = Code_final(lignes.back());
    if (r.code == 0) return r;
    // A multi-line reply opens with "<code>-"; the line before it ends the reply before.
    const std::string ouverture = lignes.back().substr(0, 3) + '-';
    size_t debut = lignes.size() - 1;
    for (size_t j = lignes.size() - 1; j-- > 0;) {
        if (Code_final(lignes[j]) != 0) break;
        if (lignes[j].compare(0, 4, ouverture) == 0) debut = j;
    }
    r.lignes.assign(lignes.begin() + static_cast<std::ptrdiff_t>(debut), lignes.end());
    return r;
}

// For " type=file;size=1234; a.txt" the facts are "type=file;size=1234;" and the result is 1234.
// Lines without "=" in their first word, such as "250 End", are passed over.
long long Taille_mlst(const Reponse& reponse) {
    if (reponse.code < 200 || reponse.code >= 300) return -1;
    for (const std::string& ligne : reponse.lignes) {
        // " fact=value;fact=value; pathname": the facts end at the first blank after the leading one.
        const size_t debut = ligne.find_first_not_of(' ');
        if (debut == std::string::npos) continue;
        const size_t fin = ligne.find(' ', debut);
        const std::string faits = ligne.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
        if (faits.find('=') == std::string::npos) continue;
        long long taille = -1;
        bool dossier = false;
        size_t i = 0;
        while (i < faits.size()) {
            size_t j = faits.find(';', i);
            if (j == std::string::npos) j = faits.size();
            const std::string fait = faits.substr(i, j - i);
            const size_t egal = fait.find('=');
            if (egal != std::string::npos) {
                const std::string cle = Minuscules(fait.substr(0, egal));
                const std::string valeur = Minuscules(fait.substr(egal + 1));
                if (cle == "size") taille = Nombre(valeur);
                // Any type other than "file" counts as a folder, whose size is ignored below.
                if (cle == "type" && valeur != "file") dossier = true;
            }
            i = j + 1;
        }
        if (!dossier && taille >= 0) return taille;
    }
    return -1;
}

// The empty test also protects Ligne_unix, which reads the first word unchecked.
Ligne_liste Lit_ligne_liste(const std::string& ligne) {
    const std::vector<Mot> mots = Mots(ligne);
    if (mots.empty()) return {};
    if (Ligne_liste l = Ligne_unix(ligne, mots); l.lue) return l;
    return Ligne_dos(ligne, mots);
}

// An exact name wins at once, wherever it stands; a name differing only by case is held back until
// every line has been read, and serves only if it is the sole one.
Vu_dans_liste Cherche_dans_liste(const std::string& texte, const std::string& nom, bool noms_seuls) {
    Vu_dans_liste autre_casse;
    int autres_casses = 0;
    const std::string nom_minuscules = Minuscules(nom);
    for (const std::string& ligne : Lignes(texte)) {
        Vu_dans_liste vu;
        std::string lu;
        if (noms_seuls) {
            const size_t barre = ligne.rfind('/');
            // Some servers put the path before each name: "dir/a.txt" is compared as "a.txt".
            lu = barre == std::string::npos ? ligne : ligne.substr(barre + 1);
        } else if (const Ligne_liste l = Lit_ligne_liste(ligne); l.lue) {
            // A folder bearing the wanted name does not make the file present.
            if (l.dossier) continue;
            lu = l.nom;
            vu.taille = l.taille;
        } else if (ligne.size() > nom.size() && ligne[ligne.size() - nom.size() - 1] == ' ' &&
                   Minuscules(ligne.substr(ligne.size() - nom.size())) == nom_minuscules) {
            // A line of another form that ends with the name: the file is there, its size unknown.
            lu = ligne.substr(ligne.size() - nom.size());
        } else {
            continue;
        }
        vu.present = true;
        if (lu == nom) return vu;
        if (Minuscules(lu) == nom_minuscules) {
            autre_casse = vu;
            ++autres_casses;
        }
    }
    // Two names that differ only by their case: which one is this file cannot be told.
    if (autres_casses == 1) return autre_casse;
    if (autres_casses > 1) return {true, -1};
    return {};
}

}  // namespace ftp_transfert
