/*
 * Opens, checks, backs up and repairs the factory database. Ouverture_bases drives the start-up:
 * in file mode it creates USINES.MDB if needed, opens it through Ouverture_base_access, counts the
 * factories and makes the periodic backup; otherwise it opens the data source. An opening that
 * returns false stops the start-up, while an exception in file mode leads to repair or to
 * restoring a backup. The steps share base_usines, the stored cause of a failed opening and the
 * flags that the repair sets, so anything that closes or replaces the file must go through
 * Fermeture_base_access first.
 */
#include "foundation/own_database/own_database.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <memory>
#include <utility>

#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/main_window/window_registry.h"
#include "foundation/own_database/own_schema.h"
#include "foundation/own_database/schema_helpers.h"
#include "foundation/services/file_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "foundation/users/users_lookup.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace foundation {

namespace {

// While the repair reopens the file, a file that is still not a database asks nothing more.
bool en_reparation = false;

// Why the last Ouverture_base_access failed, when it failed without a message of its own: the
// start-up tells the user before it stops.
QString cause_echec_ouverture;

// See Garde_connexion_patchee.
std::weak_ptr<platform::Connexion> connexion_patchee;

// The start-up cannot go on without its database: says why, unless the opening already did.
void Signale_echec_ouverture() {
    // An empty cause means that Ouverture_base_access has already shown its own message, and a
    // second one would repeat it.
    if (cause_echec_ouverture.isEmpty()) return;
    platform::MsgBox(QStringLiteral("Impossible d'ouvrir la base ") +
                     Chemin_fichier_base(QStringLiteral("USINES.MDB")) + QStringLiteral(" : ") + cause_echec_ouverture +
                     QStringLiteral(".\nLe programme va s'arrêter."));
}

// Day 0 of the dates stored as numbers, used by Lit_date_base: day 1 is 31 December 1899, day 2 is
// 1 January 1900.
const QDate origine_numeros_jour(1899, 12, 30);

bool Est_fichier(const QString& chemin) { return QFileInfo(chemin).isFile(); }

QString Chemin_usines() { return Chemin_fichier_base(QStringLiteral("USINES.MDB")); }

// The size comes from taille_ecran when that is set, then from the primary screen. The last
// resort, 800 x 600, passes the minimum asked by Ouverture_bases, so having no screen does not
// block the start-up.
QSize Ecran() {
    if (taille_ecran) return taille_ecran();
    if (QScreen* e = QGuiApplication::primaryScreen()) return e->size();
    return QSize(800, 600);
}

// Daily copy of the own file, once a day at most: the copy keeps the file's modification time, so
// it is made again at each opening until the file itself has been written that day.
bool Copie_du_jour_faite(const QString& chemin) {
    const QString sav = chemin + QStringLiteral(".SAV");
    const QDateTime minuit(platform::Aujourdhui(), QTime(0, 0));
    // With a file last written yesterday at 18:00, the copy carries that time, falls before
    // midnight and is made again. Once the file has been written and copied today, the test holds
    // until tomorrow.
    return Est_fichier(sav) && QFileInfo(sav).lastModified() >= minuit;
}

void Copie_du_jour(const QString& chemin) {
    const QString sav = chemin + QStringLiteral(".SAV");
    if (Copie_du_jour_faite(chemin)) return;
    // A failed copy is only logged: the opening goes on without it.
    if (!Copie_fichier(chemin, sav, true)) Ecrit_journal(QStringLiteral("Copie journalière impossible : ") + sav);
}

// The current user, created at its first opening with a right on every factory there is.
void Controle_utilisateur() {
    Verifie_existence_table_droits();
    Ecrit_journal(QStringLiteral("Contrôle de l'utilisateur ") + login_windows);
    CODE_UTILISATEUR = static_cast<int16_t>(Renvoie_code_utilisateur(login_windows));
    // Code 0 stands for a login that has no user yet.
    if (CODE_UTILISATEUR == 0) {
        Ecrit_journal(QStringLiteral("CODE_UTILISATEUR = 0, je tente de créer l'utilisateur..."));
        CODE_UTILISATEUR = static_cast<int16_t>(Renvoie_nouveau_code_utilisateur());
        // The login is the network's: bound, whatever it holds.
        const QString requete = QStringLiteral("Insert into UTILISATEUR(CODE_UTILISATEUR,LOGIN) values(?,?)");
        const QVariantList valeurs{int(CODE_UTILISATEUR), Texte_lie(login_windows)};
        Ecrit_journal(QStringLiteral("Je lance la requête : ") + platform::Requete_lisible(requete, valeurs));
        Verifie_lignes(Execute_base_usines(requete, valeurs), 1, requete, valeurs);
        Ecrit_journal(QStringLiteral("Requête exécutée..."));
        Ecrit_journal(QStringLiteral("Je rajoute les droits utilisateur"));
        // One right for each factory present at this moment; a factory added later gets none from
        // here, since the user then exists and this branch is skipped. The codes go through
        // toLongLong, so only numbers are joined into the SQL text.
        for (const QVariant& usine : Valeurs_base_usines(QStringLiteral("Select Code_usine from USINES"))) {
            const QString droit = QStringLiteral("Insert into DROIT_UTILISATEUR(CODE_UTILISATEUR,CODE_USINE) values(") +
                                  QString::number(CODE_UTILISATEUR) + QLatin1Char(',') +
                                  QString::number(usine.toLongLong()) + QLatin1Char(')');
            Verifie_lignes(Execute_base_usines(droit), 1, droit);
        }
        Ecrit_journal(QStringLiteral("Droits utilisateur ajoutés"));
    }
    // Worked out again at each opening, for a known user as for a new one. The development mode
    // grants the rights whatever the database holds.
    droits_administrateur = Utilisateur_administrateur(CODE_UTILISATEUR) || mode_developpement;
}

// In the SQL mode the users live in the data source too, when it has their tables: the program
// creates none there.
void Controle_utilisateur_source() {
    // If either table is missing, CODE_UTILISATEUR and droits_administrateur keep their values. An
    // error is logged and goes no further, so in this mode the user check cannot stop the
    // start-up.
    try {
        if (!Existe_table_base_usines(QStringLiteral("UTILISATEUR")) ||
            !Existe_table_base_usines(QStringLiteral("DROIT_UTILISATEUR")))
            return;
        Controle_utilisateur();
    } catch (const std::exception& e) {
        Ecrit_journal(QStringLiteral("Contrôle de l'utilisateur impossible : ") + QString::fromUtf8(e.what()));
    }
}

// The tables the other parts of the program keep reading: each one must be there and readable.
void Verifie_tables_ouvertes(platform::Connexion& base) {
    const std::pair<const char*, const char*> tables[] = {
        {"USINES", "Tab_usine"},
        {"USINES_SUITE", "Tab_usine_suite"},
        {"COMMERCIAL", "Tab_commercial"},
        {"MASQUE", "Tab_masque"},
        {"MASQUE_LOGO", "Tab_masque_logo"},
        {"MASQUE_TEXTE", "Tab_masque_texte"},
        {"NUTRIMENTS_USINE", "Tab_nutr_usine"},
        {"MATIERES_PREMIERES_QUAMBEL", "Tab_mp_QUAMBEL"},
        {"NUTRIMENTS_QUAMBEL", "Tab_nutr_QUAMBEL"},
    };
    // A statement on the table checks both without taking its columns (some have hundreds).
    for (const auto& [table, nom] : tables) {
        base.Requete(QStringLiteral("SELECT 1 FROM ") + QString::fromLatin1(table) + QStringLiteral(" WHERE 1 = 0"))
            ->Ferme();
        Ecrit_journal(QString::fromLatin1(nom) + QStringLiteral(" ouvert..."));
    }
    // Unlike the tables above, this one may be absent: the flag then stays false and the opening
    // still succeeds.
    Tab_echetiq_ouvert = fichier::Existe_table(base, QStringLiteral("ECHELLE_ETIQUETTE"));
    if (Tab_echetiq_ouvert) {
        base.Requete(QStringLiteral("SELECT 1 FROM ECHELLE_ETIQUETTE WHERE 1 = 0"))->Ferme();
        Ecrit_journal(QStringLiteral("Tab_echetiq ouvert..."));
    }
}

// Sets when the next backup falls due. An empty INFOS_BASE gives today, so no backup is made; a
// null or unreadable date gives 1900, so one is made at this start.
QDate Lit_date_sauvegarde(platform::Connexion& base) {
    auto r = base.Requete(QStringLiteral("Select DATE_SAUVEGARDE from INFOS_BASE"));
    if (r->Fin()) return platform::Aujourdhui();
    const auto d = Lit_date_base(r->Valeur(0));
    // A row without a date counts as never saved.
    return d ? d->date() : QDate(1900, 1, 1);
}

// The question about a file the engine does not take for a database; the program ends afterwards.
void Propose_reparation() {
    if (platform::MsgBox(question_base_corrompue, platform::Boutons::OuiNon, platform::Icone::Question) ==
        platform::Reponse::Non) {
        platform::MsgBox(message_pas_lancer);
    } else {
        // Cleared before the window opens and set by Repare_et_compacte_base at its end, so the
        // value read afterwards tells whether a repair was run from that window.
        reparation_effectuee = false;
        Ouvre_fenetre(Fenetre_menu::Reparation_base, nullptr);
        platform::MsgBox(reparation_effectuee ? message_relancer : message_reparer_avant);
    }
    // Set for both answers: even after a repair the user has to start the program again.
    // Ouverture_bases reads it to leave without a further message.
    fin_programme_demandee = true;
}

// The count the main window reads too; a failed count leaves nb_usines as it was.
void Compte_usines() {
    if (const int n = Compte_usines_base(); n >= 0) nb_usines = n;
}

// Every few days the file is kept as USINES.MDS, the previous one as USINES.MDSS. The date is
// stored only when the copy was made, so that a failed backup is tried again at the next start.
// False when the database could not be opened again after the copy (the user has been told).
bool Sauvegarde_trois_jours() {
    // Saved on the 10th, the file is not copied on the 13th (3 days) but is on the 14th (4 days).
    // An invalid date skips the backup.
    if (!DATE_SAUVEGARDE.isValid() || DATE_SAUVEGARDE.daysTo(platform::Aujourdhui()) <= 3) return true;
    const QString mds = Chemin_fichier_base(QStringLiteral("USINES.MDS"));
    const QString mdss = Chemin_fichier_base(QStringLiteral("USINES.MDSS"));
    // The previous backup moves to USINES.MDSS before USINES.MDS is written again. If it cannot,
    // the function leaves while the database is still open, so the start-up goes on normally.
    if (Est_fichier(mds)) {
        if (!Copie_fichier(mds, mdss, true) || !platform::Efface_fichier(mds)) {
            Ecrit_journal(QStringLiteral("Sauvegarde impossible : ") + mds + QStringLiteral(" n'a pas pu devenir ") +
                          mdss);
            return true;
        }
    }
    // Closed so that the copy is taken from a file this connection no longer holds. From here
    // base_usines is null, which is why the reopening below comes before the result of the copy is
    // looked at.
    Fermeture_base_access();
    const bool copiee = Copie_fichier(Chemin_usines(), mds, true);
    if (!copiee) Ecrit_journal(QStringLiteral("Sauvegarde impossible : ") + mds);
    if (!Ouverture_base_access()) {
        Signale_echec_ouverture();
        return false;
    }
    if (!copiee) return true;
    const QDate aujourdhui = platform::Aujourdhui();
    try {
        const QString sql =
            QStringLiteral("Update INFOS_BASE set DATE_SAUVEGARDE = ") + Date_sql(QDateTime(aujourdhui, QTime(0, 0)));
        // Written after the copy, so USINES.MDS itself still holds the old date: a database
        // restored from it is due for a backup at once.
        Verifie_lignes(base_usines->Execute(sql), 1, sql);
        DATE_SAUVEGARDE = aujourdhui;
    } catch (const std::exception& e) {
        Ecrit_journal(QStringLiteral("Date de sauvegarde non enregistrée : ") + QString::fromUtf8(e.what()));
    }
    return true;
}

bool Base_ouverte() { return base_usines && base_usines->Ouverte(); }

// The damaged-database path of the file mode: repair, or restore the latest backup.
void Recuperation_fichier() {
    // Reached when an exception has interrupted the opening in file mode. It returns nothing:
    // Ouverture_bases judges the outcome by whether the database is open afterwards, and an
    // exception thrown here ends in Echec_source.
    Ecrit_journal(QStringLiteral("Base USINES endommagée ou inaccessible !"));
    if (platform::MsgBox(question_reparation, platform::Boutons::OuiNon, platform::Icone::Question,
                         titre_base_endommagee) == platform::Reponse::Oui) {
        reparation_effectuee = false;
        Ouvre_fenetre(Fenetre_menu::Reparation_base, nullptr);
        return;
    }
    // The latest backup is USINES.MDS; USINES.MDSS, one backup older, serves only when the first
    // is missing. With neither, the damaged file is left in place.
    QString source = Chemin_fichier_base(QStringLiteral("USINES.MDS"));
    if (!Est_fichier(source)) source = Chemin_fichier_base(QStringLiteral("USINES.MDSS"));
    if (!Est_fichier(source)) return;
    // The connection must be released before its file is deleted and replaced.
    Fermeture_base_access();
    const QString cible = Chemin_usines();
    if (!platform::Efface_fichier(cible))
        throw platform::Erreur_base(3044, QStringLiteral("Impossible de supprimer ") + cible);
    if (!Copie_fichier(source, cible, true))
        throw platform::Erreur_base(3044, QStringLiteral("Impossible de copier ") + source);
    if (Ouverture_base_access()) Compte_usines();
}

// The result is the constant false, so that Ouverture_bases can stop with a single return. The
// password in the DSN is masked before the text is shown, and the settings window then opens for
// the user to correct the value.
bool Echec_source() {
    platform::MsgBox(QStringLiteral("Impossible d'ouvrir le DSN ") +
                     platform::Masque_mot_de_passe(configuration_site.DSN_USINES) +
                     QStringLiteral(", contrôlez cette donnée !"));
    Ouvre_fenetre(Fenetre_menu::Parametres, nullptr);
    return false;
}

}  // namespace

platform::Options_fichier Options_ouverture_usines(const QString& chemin) {
    platform::Options_fichier options;
    // Ouverture_base_access asks for these options before it makes the daily copy, so the
    // integrity check runs at the first opening of the day, and again at later ones as long as the
    // file has not been written that day.
    options.controle_integrite = !Copie_du_jour_faite(chemin);
    return options;
}

// Returns -1 when the count could not be made, which keeps it apart from 0, an empty table. The
// file mode reads base_usines, the other mode connexion_usines. Only database errors are caught
// here.
int Compte_usines_base() {
    try {
        platform::Resultat_ptr r;
        if (configuration_site.base_usines_access) {
            if (!base_usines) return -1;
            r = base_usines->Requete(QStringLiteral("Select Count(*) from USINES"));
        } else {
            if (!connexion_usines) return -1;
            Execute_requete(QStringLiteral("Select Count(*) from USINES"), connexion_usines, &r);
        }
        if (!r || r->Fin()) return -1;
        return r->Valeur(0).toInt();
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Comptage des usines impossible : ") + e.description);
        return -1;
    }
}

QString Chemin_fichier_base(const QString& nom) {
    return platform::Chemin_sans_casse(platform::Avec_separateur_final(configuration_site.CHEMIN_BASE_USINES), nom);
}

// Gives a quoted literal ready to join into a statement: 5 March 2024 at midnight becomes
// '2024-03-05 00:00:00'. The date must be valid, as an invalid one gives just two quotes.
QString Date_sql(const QDateTime& date) {
    return QLatin1Char('\'') + date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\'');
}

// Accepts the forms a date may take when read back: a number of days, a date-time value or a text.
// Null, empty and unrecognised values give nullopt.
std::optional<QDateTime> Lit_date_base(const QVariant& valeur) {
    if (valeur.isNull()) return std::nullopt;
    bool nombre = false;
    // Numbers are tried first, even when they arrive as text, so a text of digits alone such as
    // 20240305 is read as a count of days and not as a date.
    const double jours = valeur.toString().toDouble(&nombre);
    if (nombre) {
        // 45000.25 splits into 45000 days, 15 March 2023, and 0.25 of 86400000 ms, 06:00. Rounding
        // down rather than towards zero keeps the fraction between 0 and 1 for negative numbers
        // too.
        const qint64 entier = static_cast<qint64>(std::floor(jours));
        const qint64 millisecondes = static_cast<qint64>(std::llround((jours - entier) * 86400000.0));
        return QDateTime(origine_numeros_jour.addDays(entier), QTime(0, 0)).addMSecs(millisecondes);
    }
    if (valeur.canConvert<QDateTime>() && valeur.typeId() == QMetaType::QDateTime) return valeur.toDateTime();
    // An ISO text such as 2024-03-05T14:30:00 then fits the first format below, without a second
    // set of formats for the T.
    const QString texte = valeur.toString().trimmed().replace(QLatin1Char('T'), QLatin1Char(' '));
    for (const QString& format : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"),
                                  QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd"),
                                  QStringLiteral("dd/MM/yyyy HH:mm:ss"), QStringLiteral("dd/MM/yyyy")}) {
        // The format must fit the whole text, so a date alone is not taken by a format that has a
        // time. With slashes the day comes first: 05/03/2024 is 5 March.
        const QDateTime d = QDateTime::fromString(texte, format);
        if (d.isValid()) return d;
    }
    return std::nullopt;
}

// An existing file is left untouched. Otherwise it is copied from the model BASEVIDE.MDB, itself
// created when missing. False means that the model could not be created; a failed copy throws
// instead, which sends Ouverture_bases to the recovery.
bool Prepare_fichier_usines() {
    const QString usines = Chemin_usines();
    if (Est_fichier(usines)) return true;
    const QString modele = Chemin_fichier_base(QStringLiteral("BASEVIDE.MDB"));
    if (!QFileInfo::exists(modele)) {
        Ecrit_journal(QStringLiteral("Création du modèle ") + modele);
        if (!Cree_base_vide(modele)) return false;
    }
    if (!Copie_fichier(modele, usines, true))
        throw platform::Erreur_base(
            3044, QStringLiteral("Impossible de copier ") + modele + QStringLiteral(" vers ") + usines);
    return true;
}

bool Ouverture_base_access() {
    QString chemin;
    return Ouverture_base_access(chemin);
}

// An empty `chemin` is replaced by the path of USINES.MDB, so the caller learns which file was
// used. Each failure reported by false leaves either a cause for Signale_echec_ouverture or a
// message already shown.
bool Ouverture_base_access(QString& chemin) {
    cause_echec_ouverture.clear();
    if (chemin.isEmpty()) chemin = Chemin_usines();
    // Compared as absolute paths, so a relative spelling of the same file is recognised. Any other
    // file is opened without being created from the model, without a daily copy and without
    // reusing the patched connection.
    const bool fichier_propre = QFileInfo(chemin).absoluteFilePath() == QFileInfo(Chemin_usines()).absoluteFilePath();
    if (fichier_propre && !Est_fichier(chemin) &&
        QFileInfo::exists(Chemin_fichier_base(QStringLiteral("BASEVIDE.MDB"))))
        Prepare_fichier_usines();
    if (!Est_fichier(chemin)) {
        cause_echec_ouverture = QStringLiteral("le fichier ") + chemin + QStringLiteral(" n'existe pas");
        return false;
    }

    Ecrit_journal(QStringLiteral("Avant ouverture base : ") + chemin);
    // Taken out before Fermeture_base_access, which clears it. The exchange empties the variable
    // whatever follows, so a patched connection is offered to one opening only; lock gives null if
    // its owner has released it.
    const platform::Connexion_ptr patchee = std::exchange(connexion_patchee, {}).lock();
    // Reused only while it is still the current connection and open. The closing is then skipped,
    // so the flag it would have reset is cleared by hand just below.
    const bool reprise = fichier_propre && patchee && patchee == base_usines && patchee->Ouverte();
    if (reprise)
        Tab_echetiq_ouvert = false;
    else
        Fermeture_base_access();
    try {
        if (!reprise) base_usines = platform::Connexion::Ouvre_fichier(chemin, Options_ouverture_usines(chemin));
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Ouverture impossible : ") + e.description);
        base_usines.reset();
        // A missing engine and a file that is not a database have messages of their own, so the
        // cause stays empty for them. During a repair the second case falls through to the last
        // branch: asking again would open the repair from within itself.
        if (e.numero == platform::erreurs_base::moteur_absent) {
            platform::MsgBox(message_pilotes_access);
        } else if (e.numero == platform::erreurs_base::pas_une_base && !en_reparation) {
            Propose_reparation();
            // Its messages said it all, whatever the repair's own reopening left here.
            cause_echec_ouverture.clear();
        } else {
            cause_echec_ouverture =
                QStringLiteral("le fichier ne peut être ouvert (") + e.description + QLatin1Char(')');
        }
        return false;
    }
    Ecrit_journal(QStringLiteral("Base ouverte"));
    // What was being done when it failed, for the user's message.
    QString etape = QStringLiteral("la copie journalière a échoué");
    // `etape` is updated before each step, so that the handler below names the one that threw.
    try {
        // Comes before the user check, which may insert rows: the copy keeps the file as it was
        // found.
        if (fichier_propre) Copie_du_jour(chemin);
        // Lives until the end of the try block, so it covers the user check and the reads that
        // follow.
        const Base_fichier_imposee fichier;
        etape = QStringLiteral("le contrôle de l'utilisateur ") + login_windows + QStringLiteral(" a échoué");
        Controle_utilisateur();
        etape = QStringLiteral("la lecture de ses tables a échoué");
        Verifie_tables_ouvertes(*base_usines);
        etape = QStringLiteral("la lecture de la date de sauvegarde a échoué");
        DATE_SAUVEGARDE = Lit_date_sauvegarde(*base_usines);
    } catch (const std::exception& e) {
        Ecrit_journal(QStringLiteral("Erreur à l'ouverture de la base : ") + QString::fromUtf8(e.what()));
        cause_echec_ouverture = etape + QStringLiteral(" (") + QString::fromUtf8(e.what()) + QLatin1Char(')');
        return false;
    }
    return true;
}

// Held by a weak pointer, so it does not keep the connection alive: the caller must leave it in
// base_usines for the next Ouverture_base_access to take it over.
void Garde_connexion_patchee(const platform::Connexion_ptr& connexion) { connexion_patchee = connexion; }

// Can be called with nothing open. An error while closing is swallowed so that base_usines is null
// afterwards in every case, which the callers need before they copy, delete or rename the file.
void Fermeture_base_access() {
    connexion_patchee.reset();
    Tab_echetiq_ouvert = false;
    try {
        if (base_usines) base_usines->Ferme();
    } catch (const std::exception&) {}
    base_usines.reset();
}

// False means that the program must not go on. The start-up window and messages aside, a true
// result in file mode comes only after the backup step has also left the database open.
bool Ouverture_bases() {
    const QSize ecran = Ecran();
    // Exactly 700 x 500 is accepted; one pixel less in either direction is refused before any
    // database is touched.
    if (ecran.height() < 500 || ecran.width() < 700) {
        platform::MsgBox(message_ecran_trop_petit);
        return false;
    }
    const bool access = configuration_site.base_usines_access;
    try {
        if (access) {
            // A data source has no file: the file steps belong to the file mode only.
            if (!Prepare_fichier_usines()) {
                platform::MsgBox(QStringLiteral("La base USINES située dans le fichier ") +
                                 platform::Avec_separateur_final(configuration_site.CHEMIN_BASE_USINES) +
                                 QStringLiteral("USINES.MDB n'existe pas !"));
                return false;
            }
            // A false result has its cause already known and stops here. Only exceptions reach the
            // handler below and its recovery.
            if (!Ouverture_base_access()) {
                Signale_echec_ouverture();
                return false;
            }
        } else {
            if (!Ouverture_DSN_usines()) return false;
            Controle_utilisateur_source();
        }
        Compte_usines();
    } catch (const std::exception& e) {
        Ecrit_journal(QStringLiteral("Ouverture de la base impossible : ") + QString::fromUtf8(e.what()));
        // A data source has no file to repair or restore, so the user is sent to the settings
        // instead.
        if (!access) return Echec_source();
        try {
            Recuperation_fichier();
        } catch (const std::exception& e2) {
            Ecrit_journal(QStringLiteral("Récupération impossible : ") + QString::fromUtf8(e2.what()));
            return Echec_source();
        }
        // The reopening may have asked its own question about the file and announced the end of
        // the program; another message would be one too many.
        if (fin_programme_demandee) return false;
        // Nothing repaired nor restored: the program cannot go on without its database.
        if (!Base_ouverte()) {
            platform::MsgBox(QStringLiteral("La base ") + Chemin_usines() +
                             QStringLiteral(" n'a pu être ni réparée ni restaurée, le programme va s'arrêter."));
            return false;
        }
    }
    // Kept for last because it closes and reopens the database. It also runs after a successful
    // recovery.
    if (access && !Sauvegarde_trois_jours()) return false;
    return true;
}

QString Texte_rapport_reparation(qint64 taille_avant, qint64 taille_apres) {
    // Whole division, so the rest is dropped: 2345678 bytes show as 2345ko, and anything under
    // 1000 bytes as 0ko.
    return QStringLiteral("Réparation et compactage terminés !\nTaille avant compactage : ") +
           QString::number(taille_avant / 1000) + QStringLiteral("ko\nTaille après compactage : ") +
           QString::number(taille_apres / 1000) + QStringLiteral("ko\n");
}

// Compacts USINES.MDB into USINES.MDR, swaps the two files, then reopens the database in file
// mode. `affiche` receives the progress texts and may be empty. Failures do not throw for the
// compaction or the reopening: they are logged, and `compactee` tells the caller whether the new
// file is in place.
Rapport_reparation Repare_et_compacte_base(const std::function<void(const QString&)>& affiche) {
    auto montre = [&](const QString& t) {
        if (affiche) affiche(t);
    };
    Rapport_reparation rapport;
    Fermeture_base_access();
    const QString usines = Chemin_usines();
    const QString mdr = Chemin_fichier_base(QStringLiteral("USINES.MDR"));
    const QString mds = Chemin_fichier_base(QStringLiteral("USINES.MDS"));
    rapport.taille_avant = QFileInfo(usines).size();
    montre(QStringLiteral("REPARATION BASE USINE\r\nVEUILLEZ PATIENTER ...\r\n"));
    try {
        // A compaction left over from an earlier attempt would make this one fail.
        if (!platform::Efface_fichier(mdr))
            throw platform::Erreur_base(
                platform::erreurs_base::ouverture_impossible,
                mdr + QStringLiteral(" ne peut être supprimé : ") + platform::Erreur_ecriture());
        // Straight on the file: the normal opening refuses the damaged files this is for.
        platform::Compacte_fichier(usines, mdr);
        // Reached only when the compaction has not thrown; otherwise the swap below is skipped and
        // the original file stays where it is.
        rapport.compactee = true;
    } catch (const std::exception& e) {
        Ecrit_journal(QStringLiteral("Compactage impossible : ") + QString::fromUtf8(e.what()));
    }
    // The repaired file takes the damaged one's place, which is kept as the backup USINES.MDS.
    if (rapport.compactee) {
        QString echec;
        // The original is moved aside first to free its name, then the compacted file takes it. If
        // the second step fails, the original is moved back. An empty `echec` means that both
        // steps succeeded.
        if (!platform::Renomme_fichier(usines, mds)) {
            echec = platform::Erreur_ecriture();
        } else if (!platform::Renomme_fichier(mdr, usines)) {
            echec = platform::Erreur_ecriture();
            // Never leave the program without its file.
            if (!platform::Renomme_fichier(mds, usines))
                echec += QStringLiteral(" ; la base d'origine est gardée sous ") + mds;
        }
        if (!echec.isEmpty()) {
            // The compaction itself worked, but the program still runs on the old file, so the
            // report must not claim otherwise.
            rapport.compactee = false;
            platform::MsgBox(QStringLiteral("La base réparée n'a pas pu remplacer ") + usines + QStringLiteral(" (") +
                                 echec + QStringLiteral(") : elle est gardée sous ") + mdr + QStringLiteral(" !"),
                             platform::Boutons::Ok, platform::Icone::Exclamation);
        }
    }
    montre(QStringLiteral("REPARATION BASE USINE TERMINEE !"));
    // Read after the swap: when the compaction or the swap failed, this is the size of the
    // original file again.
    rapport.taille_apres = QFileInfo(usines).size();
    if (configuration_site.base_usines_access) {
        // Keeps Ouverture_base_access from proposing another repair if the file is still refused.
        // Exceptions are caught below so that the flag is lowered again.
        en_reparation = true;
        try {
            Ouverture_base_access();
        } catch (const std::exception& e) {
            Ecrit_journal(QStringLiteral("Réouverture impossible : ") + QString::fromUtf8(e.what()));
        }
        en_reparation = false;
    }
    reparation_effectuee = true;
    platform::MsgBox(Texte_rapport_reparation(rapport.taille_avant, rapport.taille_apres));
    return rapport;
}

}  // namespace foundation
