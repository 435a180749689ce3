#pragma once
// The program's own database: opening at start-up, the daily and three-day copies, recovery from
// a damaged file, and the repair (compaction) that the window FRM_reparation_base runs.
//
// File mode (TYPE_BASE_USINES = "ACCESS"): the embedded file USINES.MDB in CHEMIN_BASE_USINES,
// opened as base_usines, with its companions BASEVIDE.MDB (the template, made by the program from
// its schema when missing), USINES.MDB.SAV (daily copy), USINES.MDS and USINES.MDSS (the two
// backup generations) and USINES.MDR (the compaction's output).
// SQL mode: the data source DSN_USINES, opened as connexion_usines; no file step applies there.
#include <QDate>
#include <QDateTime>
#include <QSize>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/database/database.h"
#include "platform/system/program_state.h"

namespace foundation {

// "Select Count(*) from USINES" on the own database of either mode; -1 when it cannot be read.
int Compte_usines_base();

// nb_usines: the number of factories of the own database, as last counted.
// CODE_UTILISATEUR, droits_administrateur: the current user, found or created from login_windows
// at each opening.
// DATE_SAUVEGARDE: the date of the last three-day backup, read from INFOS_BASE.
// Tab_echetiq_ouvert: the label-scale table ECHELLE_ETIQUETTE is there (its table is used only
// then).
// fin_programme_demandee: set when a failure of the own database must end the program (its
// messages have been shown): the caller stops what it was doing and the program quits.
// reparation_effectuee: set by each repair that ran (Repare_et_compacte_base), so that the caller
// of the repair window knows whether it was used.
// taille_ecran: the screen's size as the opening checks it (tests may impose one); empty: the
// primary screen.
#define FOUNDATION_BASE_PROPRE(X)          \
    X(int, nb_usines, 0)                   \
    X(int16_t, CODE_UTILISATEUR, 0)        \
    X(bool, droits_administrateur, false)  \
    X(QDate, DATE_SAUVEGARDE, {})          \
    X(bool, Tab_echetiq_ouvert, false)     \
    X(bool, fin_programme_demandee, false) \
    X(bool, reparation_effectuee, false)   \
    X(std::function<QSize()>, taille_ecran, {})
PIRANDEL_VARIABLES_PROGRAMME(FOUNDATION_BASE_PROPRE)

// "Select Count(*) from USINES" on the own database of either mode; -1 when it cannot be read.
int Compte_usines_base();

// The path of a file of the own database's folder (CHEMIN_BASE_USINES): "USINES.MDB", ...
QString Chemin_fichier_base(const QString& nom);

// A date as the file mode's statements write it: 'yyyy-MM-dd HH:mm:ss' (quotes included).
QString Date_sql(const QDateTime& date);
// A stored date: an ISO text, or a day number (days since 30 December 1899) in older files.
std::optional<QDateTime> Lit_date_base(const QVariant& valeur);

// Makes USINES.MDB from the template when it is missing (the template itself is made from the
// schema when it is missing too). False when neither exists and the template cannot be made;
// throws platform::Erreur_base when the copy fails.
bool Prepare_fichier_usines();

// How the own file is opened: read and checked whole when the day's copy is to be made from it,
// so that a damaged file never replaces the copy of a sound one and is found at the day's first
// start (a crash in the middle of a write is found at any opening).
platform::Options_fichier Options_ouverture_usines(const QString& chemin);

// Opens the own database at start-up, makes the three-day backup and counts the factories.
// False when the program must end: the messages have been shown (and, in the SQL mode, the start-up
// journals that the data source could not be opened).
bool Ouverture_bases();

// Opens an embedded file as base_usines (empty `chemin`: the own USINES.MDB, and the path is
// written back) and sets the current user, the tables and DATE_SAUVEGARDE. False when it could not
// be opened or prepared. A failure to make the own file from the template throws
// platform::Erreur_base. A file that is not a database asks whether to repair it, and in every
// case sets fin_programme_demandee.
bool Ouverture_base_access(QString& chemin);
bool Ouverture_base_access();  // the own file

// Closes the file mode's database, ignoring failures.
void Fermeture_base_access();

// The patches' connection to the own file, left open as base_usines when they succeeded: the
// opening that follows them takes it over rather than open and check the file a second time (the
// patches' opening checked it). Any other use of base_usines in between forgets it.
void Garde_connexion_patchee(const platform::Connexion_ptr& connexion);

// The repair and compaction of USINES.MDB, as the window's "&Réparer et compacter" runs it:
// closes the database, compacts the file into USINES.MDR and, when that succeeded, keeps the file
// as it was as USINES.MDS and puts the compacted one in its place; reopens it in the file mode and
// shows the sizes in ko. `affiche` receives the progress texts for TXTprocess as they come.
struct Rapport_reparation {
    qint64 taille_avant = 0;  // bytes
    qint64 taille_apres = 0;
    bool compactee = false;
};
Rapport_reparation Repare_et_compacte_base(const std::function<void(const QString&)>& affiche = {});
// "Réparation et compactage terminés !" and the two sizes in ko (a thousand bytes).
QString Texte_rapport_reparation(qint64 taille_avant, qint64 taille_apres);

// Messages.
inline const QString message_ecran_trop_petit =
    QStringLiteral("IMPOSSIBLE DE LANCER CETTE APPLICATION\nDANS UN MODE GRAPHIQUE INFERIEUR A 800 x 600 !");
inline const QString message_pilotes_access = QStringLiteral(
    "Attention, les pilotes ACCESS ont été mal installés, il est impossible de lancer cette application");
inline const QString question_base_corrompue =
    QStringLiteral("Il est possible que la base soit corrompue ou endommagée, voulez-vous tenter de la réparer ?");
inline const QString message_pas_lancer = QStringLiteral("Vous ne pouvez pas lancer cette application !");
inline const QString message_relancer =
    QStringLiteral("Le programme va s'arrêter, relancez-le pour vérifier que la réparation s'est bien déroulée.");
inline const QString message_reparer_avant =
    QStringLiteral("Vous ne pouvez pas lancer cette application sans avoir préalablement réparé la base !");
inline const QString question_reparation =
    QStringLiteral("Voulez-vous lancer la réparation et le compactage de la base ?");
inline const QString titre_base_endommagee = QStringLiteral("Base endommagée !");

}  // namespace foundation
