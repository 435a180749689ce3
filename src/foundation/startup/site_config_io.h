#pragma once
// Reading and writing the site configuration, section [SITE] of PIRANDEL.INI in repertoire_ini.
#include <QString>
#include <functional>
#include <optional>

#include "platform/system/program_state.h"

namespace foundation {

// The SMTP server when none is configured, and the retired server address that is replaced by it
// in memory and in the file.
inline const QString adresse_smtp_defaut = QStringLiteral("localhost");
inline const QString adresse_smtp_obsolete = QStringLiteral("192.0.2.1");

// The longest FTP_DELAI_MAXIMAL taken, in seconds: a request still running after a day is stuck,
// not slow, and the wait counts its time in milliseconds within an int.
inline constexpr int delai_ftp_plafond = 86400;
// The longest FTP_DELAI_CONNEXION taken, in seconds.
inline constexpr int delai_connexion_ftp_plafond = 3600;
// The longest wait for an answer of the label platform, in seconds.
inline constexpr int attente_tavlin_plafond = 600;

// The work folder when none is configured: the user's private folder "pirandel-<user id>/" in
// the system's temporary folder.
QString Repertoire_temporaire_defaut();

// PIRANDEL.INI in repertoire_ini (an existing file is found whatever the case of its name).
QString Chemin_fichier_ini();

enum class Issue_fichier_ini {
    Lu,            // the configuration is in force
    Echec,         // the file could not be read; its message has been shown
    Fin_programme  // the own database file is missing; its message has been shown
};
// Reads [SITE] into configuration_site, writing every missing key's default back.
Issue_fichier_ini Lecture_fichier_ini();

// Writes the settings back. The factory's own work folder is taken off REP_TEMP first: a factory
// whose CODE_USINE_ORBEN is given (or, without argument, answered by code_usine_orben_courant).
// False, after a message, when the file is missing or cannot be written; the file then keeps
// what it had and the program goes on.
[[nodiscard]] bool Ecrit_fichier_ini();
[[nodiscard]] bool Ecrit_fichier_ini(const QString& code_usine_orben);
// The CODE_USINE_ORBEN of the factory open in the transfer window ("" when none); set by the
// factory configuration when it reads a factory.
#define FOUNDATION_USINE_COURANTE(X) X(std::function<QString()>, code_usine_orben_courant, {})
PIRANDEL_VARIABLES_PROGRAMME(FOUNDATION_USINE_COURANTE)

// Makes Repertoire_temporaire_defaut() ready as the user's alone (platform::Prepare_dossier_prive);
// when it is refused, a message says why and the answer is false.
bool Prepare_repertoire_temporaire_defaut();

// Reads REP_TEMP, creates the folder, points the journal at it. A missing key is written empty;
// an empty one stands for Repertoire_temporaire_defaut(). Either is made ready as above (the user's
// alone, no symbolic link): when it is refused, REP_TEMP and the journal folder are left empty and
// the result is false.
bool Lecture_repertoire_temporaire();

// The three keys of the data-source mode, read and written as the reader and the writer do.
void Lecture_dsn_usines();
void Ecrit_dsn_usines();

// The numeric value of an INI text, as the run time's Val reads it ("12abc" gives 12, "abc" gives 0).
double Valeur_numerique(const QString& texte);
// The numeric value of an INI text taken as a 16-bit integer: the leading number ("12abc" gives
// 12, "abc" gives 0). std::nullopt when it lies beyond the 16-bit range.
std::optional<qint16> Valeur_entier_16(const QString& texte);

}  // namespace foundation
