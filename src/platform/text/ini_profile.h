#pragma once
// Profile files (INI) read and written the way the Windows profile-string functions do it, so
// that the files stay the ones the sites already keep: sections and keys matched without regard
// to case, the file, the section and the key created on write, every other line (comments,
// blank lines, other sections) kept in its place, values read cut to 254 characters and nothing
// escaped. The file is in the Windows code page with CR LF line ends.
#include <QString>
#include <QStringList>

namespace platform {

// Longest value a read hands back: the profile functions read into a buffer of 255 characters.
inline constexpr int longueur_max_valeur_profil = 254;

class Fichier_profil {
public:
    explicit Fichier_profil(QString chemin);

    // Reads the file. False when it exists but cannot be read; a missing file is an empty profile.
    bool Charge();
    // Writes the whole file through a temporary file. False when it cannot be written (a missing
    // folder, no right to write): the file on disk then keeps what it had.
    [[nodiscard]] bool Enregistre() const;

    // The value of `cle` in `section`, its surrounding blanks removed and a pair of enclosing
    // quotes dropped, cut to 254 characters; `defaut` (cut the same way) when the key is absent.
    // A key present with an empty value gives the empty text, not the default.
    QString Lit(const QString& section, const QString& cle, const QString& defaut = QString()) const;
    bool Contient(const QString& section, const QString& cle) const;
    // Sets a key in memory: replaces its line, or adds it at the end of its section, or adds the
    // section at the end of the file. Line breaks in the value become blanks (one line per key).
    // False when the key's line was that already: nothing changed.
    bool Ecrit(const QString& section, const QString& cle, const QString& valeur);

    const QString& Chemin() const { return chemin_; }
    const QStringList& Lignes() const { return lignes_; }

private:
    struct Position {
        int section = -1;      // line of the section header, -1 when absent
        int cle = -1;          // line of the key, -1 when absent
        int fin_section = -1;  // line after the section's last non-blank line
    };
    Position Cherche(const QString& section, const QString& cle) const;

    QString chemin_;
    QStringList lignes_;
};

// One read, as GetPrivateProfileString: a missing or unreadable file gives the default.
QString Lit_chaine_profil(const QString& chemin, const QString& section, const QString& cle,
                          const QString& defaut = QString());
// One write, as WritePrivateProfileString: creates the file (not its folder), the section and the
// key as needed and keeps the rest; a key that holds the value already leaves the file untouched.
// False when the file cannot be read or written.
[[nodiscard]] bool Ecrit_chaine_profil(const QString& chemin, const QString& section, const QString& cle,
                                       const QString& valeur);

}  // namespace platform
