#include "platform/database/odbc_sources.h"

#include <odbcinst.h>

#include <QByteArray>
#include <QFileInfo>

namespace platform {
namespace {

QString Derniere_erreur() {
    DWORD code = 0;
    char message[SQL_MAX_MESSAGE_LENGTH + 1] = {};
    WORD longueur = 0;
    if (SQLInstallerError(1, &code, message, sizeof message, &longueur) == SQL_NO_DATA) return QString();
    return QString::fromLocal8Bit(message);
}

// The user data sources only, whatever mode an earlier call left.
struct Mode_utilisateur {
    UWORD ancien = ODBC_BOTH_DSN;
    Mode_utilisateur() {
        SQLGetConfigMode(&ancien);
        SQLSetConfigMode(ODBC_USER_DSN);
    }
    ~Mode_utilisateur() { SQLSetConfigMode(ancien); }
};

// One value of a section of odbc.ini (user, then system data sources) or of odbcinst.ini.
QString Valeur_profil(const QByteArray& section, const char* cle, const char* fichier) {
    char valeur[1024] = {};
    SQLGetPrivateProfileString(section.constData(), cle, "", valeur, sizeof valeur, fichier);
    return QString::fromLocal8Bit(valeur).trimmed();
}

bool Bibliotheque_sqlite(const QString& chemin) {
    return QFileInfo(chemin).fileName().startsWith(QLatin1String("libsqlite3odbc"));
}

}  // namespace

bool Ajoute_source_odbc_utilisateur(const QString& dsn, const QString& pilote, const QStringList& attributs,
                                    QString* erreur) {
    Mode_utilisateur mode;
    const QByteArray nom = dsn.toLocal8Bit();
    SQLRemoveDSNFromIni(nom.constData());
    bool ok = SQLWriteDSNToIni(nom.constData(), pilote.toLocal8Bit().constData());
    for (const QString& a : attributs) {
        if (!ok) break;
        const qsizetype egal = a.indexOf(QLatin1Char('='));
        if (egal <= 0) continue;
        const QString cle = a.left(egal).trimmed();
        if (cle.compare(QLatin1String("DSN"), Qt::CaseInsensitive) == 0) continue;
        ok = SQLWritePrivateProfileString(nom.constData(), cle.toLocal8Bit().constData(),
                                          a.mid(egal + 1).toLocal8Bit().constData(), "ODBC.INI");
    }
    if (!ok && erreur) *erreur = Derniere_erreur();
    return ok;
}

bool Supprime_source_odbc_utilisateur(const QString& dsn) {
    Mode_utilisateur mode;
    if (Attributs_source_odbc_utilisateur(dsn).isEmpty()) return false;
    return SQLRemoveDSNFromIni(dsn.toLocal8Bit().constData());
}

QStringList Attributs_source_odbc_utilisateur(const QString& dsn) {
    Mode_utilisateur mode;
    const QByteArray nom = dsn.toLocal8Bit();
    char cles[4096] = {};
    const int n = SQLGetPrivateProfileString(nom.constData(), nullptr, "", cles, sizeof cles, "ODBC.INI");
    QStringList attributs;
    for (int i = 0; i < n;) {
        const QByteArray cle(cles + i);
        if (cle.isEmpty()) break;
        char valeur[1024] = {};
        SQLGetPrivateProfileString(nom.constData(), cle.constData(), "", valeur, sizeof valeur, "ODBC.INI");
        attributs << QString::fromLocal8Bit(cle) + QLatin1Char('=') + QString::fromLocal8Bit(valeur);
        i += cle.size() + 1;
    }
    return attributs;
}

QString Fichier_source_sqlite(const QString& dsn) {
    const QString nom = dsn.trimmed();
    if (nom.isEmpty() || nom.contains(QLatin1Char('=')) || nom.contains(QLatin1Char('['))) return QString();
    UWORD ancien = ODBC_BOTH_DSN;
    SQLGetConfigMode(&ancien);
    SQLSetConfigMode(ODBC_BOTH_DSN);
    const QByteArray section = nom.toLocal8Bit();
    const QString pilote = Valeur_profil(section, "Driver", "ODBC.INI");
    const QString base = Valeur_profil(section, "Database", "ODBC.INI");
    // A driver's registered name stands for the library odbcinst.ini gives it.
    const bool sqlite =
        !pilote.isEmpty() && (Bibliotheque_sqlite(pilote) ||
                              Bibliotheque_sqlite(Valeur_profil(pilote.toLocal8Bit(), "Driver", "ODBCINST.INI")));
    SQLSetConfigMode(ancien);
    return sqlite ? base : QString();
}

}  // namespace platform
