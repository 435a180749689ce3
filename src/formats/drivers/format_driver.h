#pragma once
// What every formula-file driver shares: the formulas of the transfer read back from its RJE file,
// one writer call per formula, and the factory file replaced only once complete.
//
// A driver reads the RJE file first and builds the new file in memory; the old file is replaced
// last, through a temporary file renamed over it, so a failed read or a failed write leaves the
// factory's file exactly as it was, and the attachment list names a file only once it is there.
// The database exports and the formula documents call the same frame with their own writer.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <functional>

#include "formula/record/formula_record.h"
#include "formula/sent_list/sent_list.h"
#include "platform/system/program_state.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"

namespace formats {

// The attachment list of the transfer report: the files the dispatcher joins to the e-mail that
// carries the formula file (item i is fichiers_joints[i - 1]).
#define FORMATS_PIECES_JOINTES(X)     \
    X(int16_t, Nb_fichiers_joints, 0) \
    X(QStringList, fichiers_joints, {})
PIRANDEL_VARIABLES_PROGRAMME(FORMATS_PIECES_JOINTES)

// Sets the attachment list to these paths.
void Fixe_fichiers_joints(const QStringList& chemins);

// The formulas a driver or a base writer delivered: written into a file that is now in place, or
// committed into its base. The dispatcher empties the list before a destination's writer and reads
// it after: a formula that is not there did not reach that destination (refused, not written, its
// transaction rolled back), so it is neither put into production nor confirmed as sent.
// A writer that makes a file per formula also says which file holds which formula
// (`fichiers_livres`), so that each formula's fate follows its own file; a formula noted without a
// file is in every file its writer listed.
using Fichiers_livres = std::vector<std::pair<formula::Cle_formule, QString>>;
#define FORMATS_LIVRAISON(X)                                   \
    X(std::vector<formula::Cle_formule>, formules_livrees, {}) \
    X(Fichiers_livres, fichiers_livres, {})
PIRANDEL_VARIABLES_PROGRAMME(FORMATS_LIVRAISON)
void Note_livree(const formula::Type_formule& formule);
void Note_livree(const formula::Type_formule& formule, const QString& fichier);

// The file a writer adds to: whether a file was there before this send (and kept), and the bytes
// of the lines written so far by this send, in Windows-1252, each line ended by CR LF. A writer
// adds lines with <<, or appends their bytes itself (Ajoute_cadre, platform::Ajoute_windows,
// platform::Ajoute_nombre_windows), each line ended by "\r\n".
struct Fichier_formules {
    bool fichier_existant = false;
    QByteArray octets;
    // No line yet, and nothing kept from before: the first formula of a new file.
    bool Nouveau() const { return !fichier_existant && octets.isEmpty(); }
    Fichier_formules& operator<<(const QString& ligne);
    Fichier_formules& operator<<(const QStringList& lignes);
    // The lines written so far, read back as the file's reader reads them.
    QStringList Lignes() const;
};

// Appends a text framed in `largeur` characters as Cadre_gauche (`a_gauche`, filled on the right)
// or Cadre_droite (filled on the left) frames it: cut to `largeur` when longer, in Windows-1252.
void Ajoute_cadre(QByteArray& octets, QStringView texte, int largeur, bool a_gauche, char remplissage = ' ');

// Appends a number through a mask, framed on the right in `largeur` characters: the bytes of
// Cadre_droite(Format_nombre(valeur, masque), largeur).
void Ajoute_nombre_cadre(QByteArray& octets, double valeur, const QString& masque, int largeur);
void Ajoute_nombre_cadre(QByteArray& octets, double valeur, const platform::Masque_nombre& masque, int largeur);

// A stretch of a line written straight into a file's bytes: room for `place` bytes is made once,
// each piece goes where it belongs, and the bytes are cut to what was written when the stretch
// ends. For the lines of hundreds of pieces a formula, where each append through QByteArray is a
// call. A piece that finds too little room left makes more: `place` is what the stretch expects
// to write (a text takes at most a byte for each of its UTF-16 units, a framed text its width).
class Troncon_octets {
public:
    Troncon_octets(QByteArray& octets, qsizetype place) : octets_(octets) { Prend_place(octets.size(), place); }
    ~Troncon_octets() { octets_.truncate(p_ - octets_.constData()); }
    Troncon_octets(const Troncon_octets&) = delete;
    Troncon_octets& operator=(const Troncon_octets&) = delete;

    void Octet(char c) { *Place(1) = c; }
    template <std::size_t N>
    void Octets(const char (&texte)[N]) {
        std::copy_n(texte, N - 1, Place(N - 1));
    }
    void Octets(QByteArrayView octets) {
        if (!octets.isEmpty()) std::copy_n(octets.data(), octets.size(), Place(octets.size()));
    }
    void Repete(char c, qsizetype n) {
        if (n > 0) std::fill_n(Place(n), n, c);
    }
    void Texte(QStringView texte) {
        Place(texte.size());
        p_ = platform::Encode_windows_vers(texte, p_ - texte.size());
    }
    // As Ajoute_cadre: cut to `largeur` characters, or filled up to it on the right (`a_gauche`)
    // or on the left.
    void Cadre(QStringView texte, int largeur, bool a_gauche, char remplissage = ' ') {
        const qsizetype l = std::max(largeur, 0);
        if (texte.size() >= l) return Texte(texte.left(l));
        if (!a_gauche) Repete(remplissage, l - texte.size());
        Texte(texte);
        if (a_gauche) Repete(remplissage, l - texte.size());
    }
    // `n` slots of `largeur` bytes, all `remplissage`, for texts written in them by Dans_case
    // (a fixed layout's columns): gives the first slot, good until the piece's next write.
    char* Cases(qsizetype n, int largeur, char remplissage) {
        const qsizetype taille = n * std::max(largeur, 0);
        char* const d = Place(taille);
        std::fill_n(d, taille, remplissage);
        return d;
    }
    // A text in a slot of Cases, cut to the slot's width or left in its filling: on the left
    // (`a_gauche`) or on the right. (A character outside Windows-1252 is one byte, "?", whatever
    // its UTF-16 units.)
    static void Dans_case(char* case_texte, QStringView texte, int largeur, bool a_gauche) {
        if (largeur <= 0) return;
        const char remplissage = case_texte[largeur - 1];
        const qsizetype taille = platform::Encode_windows_vers(texte.left(largeur), case_texte) - case_texte;
        if (a_gauche || taille == largeur) return;
        std::copy_backward(case_texte, case_texte + taille, case_texte + largeur);
        std::fill_n(case_texte, largeur - taille, remplissage);
    }
    // As Cadre for a text on the left filled with blanks, written at `o`, which has room for
    // `largeur` bytes: gives the end. For a line written in one stretch (Ecrit_au_plus).
    template <int largeur>
    static char* Cadre_gauche_vers(char* o, QStringView texte) {
        std::fill_n(o, largeur, ' ');
        const QStringView garde = texte.size() > largeur ? texte.left(largeur) : texte;
        return platform::Encode_windows_vers(garde, o) + (largeur - garde.size());
    }
    // As Ajoute_nombre_cadre.
    void Nombre_cadre(double valeur, const platform::Masque_nombre& masque, int largeur);

    // At most `n` bytes written by `ecrit(debut)`, which gives the end of what it wrote.
    template <class Ecrit>
    void Ecrit_au_plus(qsizetype n, Ecrit&& ecrit) {
        char* const debut = Place(n);
        p_ = ecrit(debut);
    }
    // The bytes' count so far, and a byte already written (by that count at its writing).
    qsizetype Taille() const { return p_ - octets_.constData(); }
    char& operator[](qsizetype position) { return octets_.data()[position]; }

private:
    // Room for `n` more bytes, counted as written: gives where they go.
    // The growing apart, out of line, so that the common case stays a compare and an add where
    // it is written (a document writes thousands of pieces).
    char* Place(qsizetype n) {
        if (fin_ - p_ < n) [[unlikely]]
            Agrandit(n);
        char* const d = p_;
        p_ += n;
        return d;
    }
    void Agrandit(qsizetype n);
    void Prend_place(qsizetype ecrits, qsizetype place) {
        octets_.resize(ecrits + place);
        p_ = octets_.data() + ecrits;
        fin_ = p_ + place;
    }

    QByteArray& octets_;
    char* p_ = nullptr;
    char* fin_ = nullptr;
};

// Copies a fixed text (a literal, without its final nul) to `o`, by its known length; gives the
// end.
template <std::size_t N>
char* Copie_fixe(char* o, const char (&texte)[N]) {
    return std::copy_n(texte, N - 1, o);
}

// A writer: appends one formula's lines. False refuses the formula (the writer has said why); the
// lines it may have added are dropped. It may change the record (duplicate merging).
using Ecrivain_formule = std::function<bool(formula::Type_formule&, Fichier_formules&)>;

struct Regles_pilote {
    bool supprime_cible = true;  // the new file replaces the old one; else it goes after its content
};

// Reads the transfer's RJE file into formula::formules_lues. False, after the reader's message,
// when the file gives no formula (formules_lues is then empty).
bool Lit_formules_transfert(const QString& chemin_rje);

// The shared driver: reads the RJE file, has the writer add each formula, then writes the target in
// one go; the attachment list then names it, and the formulas it holds are noted delivered. False
// when the RJE file gives nothing, when a formula was refused (the others are written) or when the
// file cannot be written (the old one stays as it was).
bool Transfert_par_ecrivain(const QString& chemin_rje, const QString& cible, const Regles_pilote& regles,
                            const Ecrivain_formule& ecrivain);

// Writes bytes in place of a file, or after its content with `ajout`, the old file staying whole
// until the new one is complete. False when it cannot be written: the journal and, outside the
// unattended mode, a message say which file and why.
[[nodiscard]] bool Ecrit_fichier_formules(const QString& cible, const QByteArray& contenu, bool ajout = false);
// The same for lines, each written in Windows-1252 followed by CR LF.
[[nodiscard]] bool Ecrit_fichier_formules(const QString& cible, const QStringList& lignes, bool ajout);

// The file names the formulas of one send took, compared without regard to case as the factories'
// Windows shares do (each character folded as QString's case-insensitive comparison folds it). A
// set rather than a list: a send of thousands of formulas asks once for each.
class Noms_pris {
public:
    // False when the name was taken already; otherwise it is now.
    bool Prend(const QString& nom);

private:
    QSet<QString> plies_;
};

// The name of one formula's file in a destination that takes one file per formula: `base` (a code
// or a name of the formula) made a file name (platform::Nom_fichier_nettoye) followed by
// `extension`. Empty, after Refuse_formule's message, when it names no file of its own ("", ".",
// "..") or when another formula of this send took it already (`pris`): that second formula is not
// sent, rather than overwrite the first one's file.
QString Nom_fichier_formule(const formula::Type_formule& formule, const QString& base, const QString& extension,
                            Noms_pris& pris);

// One writer call on its own: the formula's lines appended to the file (created when missing),
// whole or not at all. False when the writer refuses or the file cannot be written.
[[nodiscard]] bool Ajoute_formule(formula::Type_formule& formule, const QString& chemin,
                                  const Ecrivain_formule& ecrivain);

// Lines with the same factory ingredient code (compared exactly, empty codes included) become the
// first of them, with the percentages and batch kilograms summed; the later ones are removed.
void Fusionne_doublons(formula::Type_formule& formule);

// The current factory is site 61 / 16 / ... (CODE_USINE_ORBEN read as a number).
bool Est_site(int site);

// A number written alone on a line: a blank (the sign's place), the digits, a blank.
QString Nombre_imprime(double valeur);

// Journal and message of a formula refused by a format that cannot hold it whole.
bool Refuse_formule(const formula::Type_formule& formule, const QString& raison);

}  // namespace formats
