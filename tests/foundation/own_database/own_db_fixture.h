#pragma once
// What the own-database tests share: a file-mode site in the test's folder, direct reads of an
// embedded file, and a dump of a whole file to compare two states.
#include <QString>
#include <QStringList>
#include <QVariant>

#include "common/testsupport.h"
#include "foundation/databases/connections.h"
#include "foundation/own_database/own_schema.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/ui/application.h"

namespace owndb_test {

// The file mode, the own database in the test's folder, the program under its own name.
inline void Site_fichier(const QString& login = QStringLiteral("jdupont")) {
    foundation::configuration_site.base_usines_access = true;
    foundation::configuration_site.CHEMIN_BASE_USINES = testsupport::Dossier_test();
    foundation::login_windows = login;
    platform::Fixe_nom_executable(QStringLiteral("PIRANDEL"));
}

inline QString Chemin_usines() { return testsupport::Chemin(QStringLiteral("USINES.MDB")); }

inline platform::Connexion_ptr Ouvre(const QString& chemin = Chemin_usines()) {
    return platform::Connexion::Ouvre_fichier(chemin);
}

using testsupport::Lignes;

inline QString Valeur(platform::Connexion& base, const QString& sql) {
    const QStringList l = Lignes(base, sql);
    return l.isEmpty() ? QString() : l.front();
}

// The declared columns of a table: "NAME TYPE" each, in order.
inline QStringList Colonnes_declarees(platform::Connexion& base, const QString& table) {
    QStringList l;
    auto r = base.Requete(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
    for (; !r->Fin(); r->Suivant()) l << r->Valeur(0).toString() + QLatin1Char(' ') + r->Valeur(1).toString().toUpper();
    return l;
}

// The same, as the schema declares them (the engine gives some type names in capitals).
inline QStringList Colonnes_attendues(const std::vector<foundation::Colonne>& colonnes) {
    QStringList l;
    for (const foundation::Colonne& c : colonnes)
        l << c.nom + QLatin1Char(' ') + foundation::Type_declare(c, foundation::Dialecte::Fichier).toUpper();
    return l;
}

// The whole file: its catalogue and every row of every table.
inline QStringList Empreinte(const QString& chemin = Chemin_usines()) {
    auto base = Ouvre(chemin);
    QStringList e;
    for (const QString& objet :
         Lignes(*base, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"))) {
        e << objet;
        const QStringList parties = objet.split(QLatin1Char('|'));
        if (parties[0] == QLatin1String("table"))
            e << Lignes(*base, QStringLiteral("SELECT * FROM \"%1\"").arg(parties[1]));
    }
    base->Ferme();
    return e;
}

}  // namespace owndb_test
