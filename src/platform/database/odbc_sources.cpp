/*
 * Reads and edits ODBC data sources through unixODBC's installer library, without parsing odbc.ini
 * here. The functions offered outside check that the library is loaded before they call it, and
 * answer false, an empty list or an empty string when it is not. The installer's configuration
 * mode is shared state that selects the odbc.ini used: the functions for user sources hold it at
 * user-only while they run, the two lookups widen it to user and system, and both put back the
 * mode they found. Names and values cross into the library as local 8-bit text.
 */
#include "platform/database/odbc_sources.h"

#include <odbcinst.h>

#include <QByteArray>
#include <QFileInfo>

#include "platform/system/deferred_library.h"

namespace platform {
namespace {

// unixODBC's installer library is loaded at the first look at the data sources
// (deferred_library.h): the file mode never needs it.
struct Api_odbcinst {
    // decltype takes each pointer's type from odbcinst.h, so a call through the table is checked
    // like a direct one while the program needs no link to the library.
    decltype(&::SQLInstallerError) InstallerError = nullptr;
    decltype(&::SQLGetConfigMode) GetConfigMode = nullptr;
    decltype(&::SQLSetConfigMode) SetConfigMode = nullptr;
    decltype(&::SQLGetPrivateProfileString) GetPrivateProfileString = nullptr;
    decltype(&::SQLWritePrivateProfileString) WritePrivateProfileString = nullptr;
    decltype(&::SQLWriteDSNToIni) WriteDSNToIni = nullptr;
    decltype(&::SQLRemoveDSNFromIni) RemoveDSNFromIni = nullptr;
    QString erreur;  // why it could not be loaded; empty once it is
};

// The local static is filled once, even when several threads arrive together. A failed load is
// kept too: later calls find the same error and do not try again.
const Api_odbcinst& Odbcinst() {
    static const Api_odbcinst api = [] {
        Api_odbcinst a;
        // The 2 is the major version QLibrary puts in the file name, libodbcinst.so.2 on Linux.
        QLibrary bibliotheque(QStringLiteral("odbcinst"), 2);
        // The chain stops at the first step that fails, so errorString() is read right after it.
        // One missing function is enough to mark the whole table as not loaded.
        if (!bibliotheque.load() || !Resous(bibliotheque, "SQLInstallerError", a.InstallerError) ||
            !Resous(bibliotheque, "SQLGetConfigMode", a.GetConfigMode) ||
            !Resous(bibliotheque, "SQLSetConfigMode", a.SetConfigMode) ||
            !Resous(bibliotheque, "SQLGetPrivateProfileString", a.GetPrivateProfileString) ||
            !Resous(bibliotheque, "SQLWritePrivateProfileString", a.WritePrivateProfileString) ||
            !Resous(bibliotheque, "SQLWriteDSNToIni", a.WriteDSNToIni) ||
            !Resous(bibliotheque, "SQLRemoveDSNFromIni", a.RemoveDSNFromIni))
            a.erreur = bibliotheque.errorString();
        return a;
    }();
    return api;
}

bool Odbcinst_chargee() { return Odbcinst().erreur.isEmpty(); }

// Without the library, the load error stands in for the installer's message. Otherwise entry 1 of
// the installer's error list is read, and no entry gives an empty string.
QString Derniere_erreur() {
    if (!Odbcinst_chargee()) return Odbcinst().erreur;
    DWORD code = 0;
    char message[SQL_MAX_MESSAGE_LENGTH + 1] = {};
    WORD longueur = 0;
    if (Odbcinst().InstallerError(1, &code, message, sizeof message, &longueur) == SQL_NO_DATA) return QString();
    return QString::fromLocal8Bit(message);
}

// The user data sources only, whatever mode an earlier call left (the library loaded).
struct Mode_utilisateur {
    // Given a valid mode beforehand, so that the destructor has one to restore even if
    // GetConfigMode writes nothing.
    UWORD ancien = ODBC_BOTH_DSN;
    Mode_utilisateur() {
        Odbcinst().GetConfigMode(&ancien);
        Odbcinst().SetConfigMode(ODBC_USER_DSN);
    }
    // Runs on every way out of the scope, early returns included.
    ~Mode_utilisateur() { Odbcinst().SetConfigMode(ancien); }
};

// One value of a section of odbc.ini (user, then system data sources) or of odbcinst.ini.
QString Valeur_profil(const QByteArray& section, const char* cle, const char* fichier) {
    // A missing section or key leaves the empty default given in the call.
    char valeur[1024] = {};
    Odbcinst().GetPrivateProfileString(section.constData(), cle, "", valeur, sizeof valeur, fichier);
    return QString::fromLocal8Bit(valeur).trimmed();
}

// Only the start of the file name counts: /usr/lib/odbc/libsqlite3odbc.so matches, a registered
// name such as SQLite3 does not.
bool Bibliotheque_sqlite(const QString& chemin) {
    return QFileInfo(chemin).fileName().startsWith(QLatin1String("libsqlite3odbc"));
}

}  // namespace

bool Ajoute_source_odbc_utilisateur(const QString& dsn, const QString& pilote, const QStringList& attributs,
                                    QString* erreur) {
    if (!Odbcinst_chargee()) {
        if (erreur) *erreur = Derniere_erreur();
        return false;
    }
    // Must come after the load check, since its constructor already calls through the table.
    Mode_utilisateur mode;
    const QByteArray nom = dsn.toLocal8Bit();
    // Clears the attributes of a former source of this name. The answer is not looked at: a name
    // that is not there yet must not stop the addition.
    Odbcinst().RemoveDSNFromIni(nom.constData());
    bool ok = Odbcinst().WriteDSNToIni(nom.constData(), pilote.toLocal8Bit().constData());
    for (const QString& a : attributs) {
        if (!ok) break;
        const qsizetype egal = a.indexOf(QLatin1Char('='));
        // Skipped, not refused: "SERVER" gives -1 and "=x" gives 0, neither of which leaves a key.
        if (egal <= 0) continue;
        const QString cle = a.left(egal).trimmed();
        // The section name already carries the source's name.
        if (cle.compare(QLatin1String("DSN"), Qt::CaseInsensitive) == 0) continue;
        // Only the first '=' separates: "DESCRIPTION=a=b" stores the value a=b.
        ok = Odbcinst().WritePrivateProfileString(nom.constData(), cle.toLocal8Bit().constData(),
                                                  a.mid(egal + 1).toLocal8Bit().constData(), "ODBC.INI");
    }
    // Read before `mode` is destroyed, since its destructor calls the installer again.
    if (!ok && erreur) *erreur = Derniere_erreur();
    return ok;
}

bool Supprime_source_odbc_utilisateur(const QString& dsn) {
    if (!Odbcinst_chargee()) return false;
    Mode_utilisateur mode;
    // A source without attributes counts as unknown. The nested call finds the user mode and puts
    // that same mode back, so the removal below still works on the user's file.
    if (Attributs_source_odbc_utilisateur(dsn).isEmpty()) return false;
    return Odbcinst().RemoveDSNFromIni(dsn.toLocal8Bit().constData());
}

QStringList Attributs_source_odbc_utilisateur(const QString& dsn) {
    if (!Odbcinst_chargee()) return {};
    Mode_utilisateur mode;
    const QByteArray nom = dsn.toLocal8Bit();
    char cles[4096] = {};
    // A null key asks for the names of all the section's keys, each ended by a zero. "Driver",
    // then "SERVER", are found at offsets 0 and 7, hence the step of size + 1.
    const int n = Odbcinst().GetPrivateProfileString(nom.constData(), nullptr, "", cles, sizeof cles, "ODBC.INI");
    QStringList attributs;
    for (int i = 0; i < n;) {
        const QByteArray cle(cles + i);
        if (cle.isEmpty()) break;
        char valeur[1024] = {};
        Odbcinst().GetPrivateProfileString(nom.constData(), cle.constData(), "", valeur, sizeof valeur, "ODBC.INI");
        attributs << QString::fromLocal8Bit(cle) + QLatin1Char('=') + QString::fromLocal8Bit(valeur);
        i += cle.size() + 1;
    }
    return attributs;
}

QString Fichier_source_sqlite(const QString& dsn) {
    const QString nom = dsn.trimmed();
    // A text with '=' is a connection string, not a source name. The load check comes last, so a
    // name refused here does not load the library.
    if (nom.isEmpty() || nom.contains(QLatin1Char('=')) || nom.contains(QLatin1Char('[')) || !Odbcinst_chargee())
        return QString();
    UWORD ancien = ODBC_BOTH_DSN;
    Odbcinst().GetConfigMode(&ancien);
    Odbcinst().SetConfigMode(ODBC_BOTH_DSN);
    const QByteArray section = nom.toLocal8Bit();
    const QString pilote = Valeur_profil(section, "Driver", "ODBC.INI");
    const QString base = Valeur_profil(section, "Database", "ODBC.INI");
    // A driver's registered name stands for the library odbcinst.ini gives it.
    const bool sqlite =
        !pilote.isEmpty() && (Bibliotheque_sqlite(pilote) ||
                              Bibliotheque_sqlite(Valeur_profil(pilote.toLocal8Bit(), "Driver", "ODBCINST.INI")));
    // Restored only after the last lookup, because the driver's registered name is resolved under
    // the widened mode too.
    Odbcinst().SetConfigMode(ancien);
    return sqlite ? base : QString();
}

QString Attribut_source_odbc(const QString& dsn, const char* cle) {
    const QString nom = dsn.trimmed();
    // Brackets delimit section names in the file, so a name that holds one is not looked up.
    if (nom.isEmpty() || nom.contains(QLatin1Char('[')) || nom.contains(QLatin1Char(']')) || !Odbcinst_chargee())
        return QString();
    UWORD ancien = ODBC_BOTH_DSN;
    Odbcinst().GetConfigMode(&ancien);
    Odbcinst().SetConfigMode(ODBC_BOTH_DSN);
    const QString valeur = Valeur_profil(nom.toLocal8Bit(), cle, "ODBC.INI");
    Odbcinst().SetConfigMode(ancien);
    return valeur;
}

}  // namespace platform
