/*
 * Opens, reopens and releases the program's shared database connections, reads the server's clock
 * and manages temporary ODBC data sources. Data sources go through Ouvre_base, while server
 * connections go through Ouverture_connexion_ado, which builds a driver string and records its
 * parameters in ouvertures_ado. Reouverture_connexion_ado depends on that record, so it works only
 * for connections of the second kind. Both openers close the connection they are given before
 * trying the new one: after a failed attempt the caller holds a null pointer, not the former
 * connection.
 */
#include "foundation/databases/connections.h"

#include <map>

#include "foundation/databases/query_runner.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/database/odbc_sources.h"
#include "platform/system/clock.h"
#include "platform/system/program_state.h"
#include "platform/ui/application.h"
#include "platform/ui/messages.h"

namespace foundation {
namespace {

// How Ouverture_connexion_ado opened each connection, so that it can be opened again the same way.
struct Ouverture_ado {
    // Weak, so that the record does not keep a connection alive, and so that a record whose
    // connection is gone can be recognised.
    std::weak_ptr<platform::Connexion> connexion;
    QString serveur, uid, pwd, base;
    bool mysql = false;
};
// The raw pointer serves only as a key and is not dereferenced. Being static inside the function,
// the map is built at its first use, whatever the order in which the program's globals are set up.
std::map<const platform::Connexion*, Ouverture_ado>& ouvertures_ado() {
    static std::map<const platform::Connexion*, Ouverture_ado> m;
    return m;
}

const platform::Reinitialisation reinitialisation([] { ouvertures_ado().clear(); });

// Closes the connection itself and not just this reference, so other holders of the same pointer
// see it closed too. Errors are swallowed so that the pointer is reset in every case.
void Ferme(Connexion_ptr& connexion) {
    if (!connexion) return;
    try {
        connexion->Ferme();
    } catch (...) {
        // Nothing open, or already closed.
    }
    connexion.reset();
}

// The openers' box; under another executable's name the text goes to the journal instead.
void Message_ouverture_impossible(const QString& source) {
    const QString texte = QStringLiteral("Impossible d'ouvrir la base de ") + platform::Masque_mot_de_passe(source) +
                          QStringLiteral(",\nContrôlez cette entrée !");
    if (platform::Nom_executable() == QLatin1String("PIRANDEL"))
        platform::MsgBox(texte);
    else
        Ecrit_journal(texte);
}

// Opens as Ouverture_base_oracle says; `schema_oracle` false for a base that is no Oracle schema
// (the own database of the SQL mode), whose data source always goes through ODBC.
bool Ouvre_base(Connexion_ptr& connexion, const QString& dsn, const QString& uid, const QString& pwd, bool silencieux,
                bool schema_oracle) {
    // Tested before Ferme: an empty name answers false and leaves the present connection open.
    if (dsn.isEmpty()) return false;
    Ferme(connexion);
    const QString source = platform::Masque_mot_de_passe(dsn);
    try {
        Ecrit_journal(QStringLiteral("Avant d'ouvrir Oracle pour ") + source);
        const QString provider = configuration_site.PROVIDER;
        // The provider only decides whether these lines are journaled; the opening below does not
        // depend on it.
        if (provider != QLatin1String("ORACLE") && provider != QLatin1String("MICROSOFT")) {
            Ecrit_journal(QStringLiteral("Lien oo4o créé !"));
            Ecrit_journal(QStringLiteral("Avant d'ouvrir : ") + source +
                          QStringLiteral(", Prompt:=rdDriverNoPrompt, Connect:= 'uid = ") + uid +
                          QStringLiteral(";pwd = ") + platform::mot_de_passe_masque + QStringLiteral(";database=") +
                          parametres_connexion_usine.BASE_GESCOM);
        }
        // SQLite's ODBC driver does not speak Oracle's dialect: its data source is opened as the
        // stand-in file it names, as that file's path would be.
        const QString fichier = schema_oracle ? platform::Fichier_source_sqlite(dsn) : QString();
        if (!fichier.isEmpty())
            Ecrit_journal(QStringLiteral("La source ") + source + QStringLiteral(" est la base SQLite ") + fichier +
                          QStringLiteral(", ouverte comme substitut d'Oracle"));
        connexion = platform::Connexion::Ouvre_source(fichier.isEmpty() ? dsn : fichier, uid, pwd);
    } catch (const platform::Erreur_base& e) {
        // In debug mode the error reaches the caller even when `silencieux` is set, and
        // `connexion` is then already null.
        if (mode_debogage) throw;
        if (!silencieux) {
            Message_ouverture_impossible(dsn);
            Ecrit_journal(QString::number(e.numero) + QStringLiteral("  ") +
                          platform::Masque_mot_de_passe(e.description));
        }
        return false;
    }
    Ecrit_journal(QStringLiteral("Après ouverture"));
    return true;
}

}  // namespace

bool Ouverture_base_oracle(Connexion_ptr& connexion, const QString& dsn, const QString& uid, const QString& pwd,
                           bool silencieux, bool reserve) {
    Q_UNUSED(reserve);
    return Ouvre_base(connexion, dsn, uid, pwd, silencieux, true);
}

// Keywords of an ODBC connection string ignore case, so the two spellings are equivalent. The
// driver name stands in braces, as ODBC expects, and the password passes through Valeur_odbc
// because a character such as ";" would otherwise end the value early.
QString Chaine_connexion_ado(const QString& serveur, const QString& uid, const QString& pwd, const QString& base,
                             bool mysql) {
    if (mysql)
        return QStringLiteral("DRIVER={") + configuration_site.PILOTE_ODBC_MYSQL + QStringLiteral("};") +
               QStringLiteral("SERVER=") + serveur + QStringLiteral("; DATABASE=") + base + QStringLiteral("; UID=") +
               uid + QStringLiteral(";PWD=") + platform::Valeur_odbc(pwd) + QStringLiteral(";");
    return QStringLiteral("DRIVER={") + configuration_site.PILOTE_ODBC_SQLSERVER + QStringLiteral("};SERVER=") +
           serveur + QStringLiteral(";uid=") + uid + QStringLiteral(";pwd=") + platform::Valeur_odbc(pwd) +
           QStringLiteral(";database=") + base + QStringLiteral(";");
}

bool Ouverture_connexion_ado(Connexion_ptr& connexion, const QString& serveur, const QString& uid, const QString& pwd,
                             const QString& base, bool reserve, bool mysql) {
    Q_UNUSED(reserve);
    // As in Ouvre_base, an empty name is refused before the present connection is touched.
    if (serveur.isEmpty()) return false;
    Ferme(connexion);
    try {
        Ecrit_journal(QStringLiteral("Avant d'ouvrir : env.OpenConnection(DSName:= ") +
                      platform::Masque_mot_de_passe(serveur) +
                      QStringLiteral(", Prompt:=rdDriverNoPrompt, Connect:= 'uid = ") + uid +
                      QStringLiteral(";pwd = ") + platform::mot_de_passe_masque + QStringLiteral(";database=") + base);
        connexion = platform::Connexion::Ouvre_odbc(Chaine_connexion_ado(serveur, uid, pwd, base, mysql));
    } catch (const platform::Erreur_base&) {
        // Under another executable's name nothing more is written: in the journal, a failure shows
        // only as an "Avant d'ouvrir" line without its "Après ouverture". Unlike Ouvre_base, the
        // error is not passed on in debug mode.
        if (platform::Nom_executable() == QLatin1String("PIRANDEL"))
            platform::MsgBox(QStringLiteral("Impossible d'ouvrir la base de ") +
                             platform::Masque_mot_de_passe(serveur) + QStringLiteral(",\nContrôlez cette entrée !"));
        return false;
    }
    auto& ouvertures = ouvertures_ado();
    // Records of vanished connections go first, which keeps the map from growing with each
    // reopening. A new connection may also get the address of a freed one; the assignment below
    // then replaces whatever record that address had.
    std::erase_if(ouvertures, [](const auto& o) { return o.second.connexion.expired(); });
    ouvertures[connexion.get()] = Ouverture_ado{connexion, serveur, uid, pwd, base, mysql};
    Ecrit_journal(QStringLiteral("Après ouverture"));
    return true;
}

// Opens the connection again with the parameters recorded at its opening. If that fails,
// `connexion` is left null, so a second call answers false at once: the caller must then go back
// to Ouverture_connexion_ado with the full parameters.
bool Reouverture_connexion_ado(Connexion_ptr& connexion) {
    if (!connexion) return false;
    const auto it = ouvertures_ado().find(connexion.get());
    // Finding the address is not enough, since it may have belonged to an earlier connection; the
    // record counts only if its weak pointer still leads to this very object.
    if (it == ouvertures_ado().end() || it->second.connexion.lock() != connexion) return false;
    // The copy is needed: the call below closes the connection and then erases expired records,
    // this one among them if no one else holds the connection. A reference into the map would
    // leave its parameters dangling.
    const Ouverture_ado o = it->second;
    return Ouverture_connexion_ado(connexion, o.serveur, o.uid, o.pwd, o.base, false, o.mysql);
}

bool Ouverture_DSN_usines() {
    const auto& s = configuration_site;
    // Passed as no Oracle schema, so a data source naming an SQLite file is still opened through
    // ODBC. With `silencieux` false, a failed opening is reported by Ouvre_base as well as by the
    // box below; an empty name gets only that box.
    if (Ouvre_base(connexion_usines, s.DSN_USINES, s.UID_USINES, s.PWD_USINES, false, false)) return true;
    // An empty password is shown as empty and not as the mask, so that a missing setting can be
    // seen.
    platform::MsgBox(QStringLiteral("Impossible d'ouvrir le DSN ") + platform::Masque_mot_de_passe(s.DSN_USINES) +
                     QStringLiteral("(") + s.UID_USINES + QStringLiteral(",") +
                     (s.PWD_USINES.isEmpty() ? QString() : platform::mot_de_passe_masque) + QStringLiteral(") !"));
    return false;
}

void Libere_connexions() {
    // connexion_usines is the own database of the SQL mode: the next factory and the lookups still
    // need it, so it stays open. The three connections of Ouverture_connexion_ado are each closed by
    // their opener before it opens them again.
    OraDatabaseOrig.reset();
    // reset() only drops the global's reference, unlike Ferme: code that still holds one of these
    // connections can go on using it.
    OraDatabaseDest.reset();
    OraDatabaseDestUsine.reset();
    OraDatabaseOrigEtiq.reset();
    // Element 0 is left alone here; Libere_toutes_connexions releases it.
    OraDatabaseDestEtiq[1].reset();
    OraDatabaseDestEtiq[2].reset();
    OraDatabaseOrigMp.reset();
    OraDatabaseDestMp.reset();
    OraDatabaseRecupUsine.reset();
    OraDatabaseQirGescom.reset();
    OraDatabaseGescom.reset();
}

void Libere_toutes_connexions() {
    Libere_connexions();
    // The list holds addresses so that Ferme resets the globals themselves; a list of copies would
    // leave them pointing to closed connections.
    for (Connexion_ptr* c :
         {&AdoConnectionDest, &AdoConnectionDestUsine, &AdoConnectionRecupUsine, &connexion_usines, &base_usines})
        Ferme(*c);
    OraDatabaseDestEtiq[0].reset();
    // With the connections closed, their opening parameters have no further use.
    ouvertures_ado().clear();
}

namespace {
// The server's clock as text, and the PC's clock just after it was read.
QDateTime Lit_horloge_serveur(QDateTime* maintenant) {
    platform::Resultat_ptr r;
    // The explicit format makes the text independent of the session's date settings. It must stay
    // in step with the one given to fromString below, or the date would come out invalid.
    Execute_requete(QStringLiteral("select to_char(sysdate,'DD/MM/YYYY HH24:MI:SS') from DUAL"),
                    OraDatabaseOrig ? OraDatabaseOrig : OraDatabaseOrigEtiq, &r);
    // Read straight after the query and before the text is parsed, so that as little time as
    // possible slips into the difference between the clocks.
    if (maintenant) *maintenant = platform::Maintenant();
    const QDateTime serveur =
        QDateTime::fromString(r->Valeur(0).toString().trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    r->Ferme();
    return serveur;
}
}  // namespace

QDateTime Renvoie_date_serveur() { return Lit_horloge_serveur(nullptr); }

// Seconds to add to the PC's clock to get the server's: with the PC at 10:00:00 and the server at
// 10:00:05 the result is 5, and it is negative when the PC is ahead. secsTo gives 0 if the
// server's date could not be parsed, which then looks like no difference.
long Renvoie_ecart_horloge() {
    QDateTime pc;
    const QDateTime serveur = Lit_horloge_serveur(&pc);
    return static_cast<long>(pc.secsTo(serveur));
}

namespace {
// Kinds are compared with their case; another kind has no default, and its driver name stays
// empty.
QString Pilote_par_defaut(const QString& genre) {
    if (genre == QLatin1String("MYSQL")) return configuration_site.PILOTE_ODBC_MYSQL;
    if (genre == QLatin1String("ORACLE")) return configuration_site.PILOTE_ODBC_ORACLE;
    return QString();
}
}  // namespace

// `pilote` works both ways: a name given by the caller is used as it is, while an empty one
// receives the default of the kind, which the caller can read afterwards even if the creation
// fails.
bool Cree_DSN_temporaire(const QString& genre, const QString& serveur, const QString& dsn, QString& pilote) {
    Ecrit_journal(QStringLiteral("Création du DSN temporaire..."));
    // A source of that name left over is replaced by the one made below, which says whether it was.
    static_cast<void>(Supprime_DSN(genre, dsn));
    if (pilote.isEmpty()) pilote = Pilote_par_defaut(genre);
    Ecrit_journal(pilote);
    const QStringList attributs = {QStringLiteral("SERVER=") + serveur, QStringLiteral("DESCRIPTION=DSN Temporaire"),
                                   QStringLiteral("DSN=") + dsn};
    if (platform::Ajoute_source_odbc_utilisateur(dsn, pilote, attributs)) {
        Ecrit_journal(QStringLiteral("DSN temporaire créé."));
        return true;
    }
    const QChar nul(0);
    // The attributes are joined with null characters, the separator SQLConfigDataSource expects,
    // so the journal shows the equivalent call.
    Ecrit_journal(
        QStringLiteral("Impossible de créer le DSN temporaire : SQLConfigDataSource(vbAPINull, ODBC_ADD_DSN, ") +
        pilote + QStringLiteral(",") + attributs.join(nul) + nul + QStringLiteral(")"));
    return false;
}

bool Supprime_DSN(const QString& genre, const QString& dsn) {
    Q_UNUSED(genre);
    return platform::Supprime_source_odbc_utilisateur(dsn);
}

}  // namespace foundation
