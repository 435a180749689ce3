/*
 * Sets up a database for one of three modes and supplies the records and comparisons that the
 * factory tests run on it. Prepare_base comes first: it points the global site configuration at
 * the test folder and stores the open connection in the global that the mode uses. Usine_complete
 * returns its record by value, whereas Listes_completes fills the global companion lists and their
 * counters, so a test that needs them later copies them before a read replaces them. Differences
 * and Valeur_stockee then check the outcome, one between two records in memory, the other on a
 * stored value.
 */
#include "factories/record/factory_fixture.h"

#include <QDir>

#include "common/mariadb_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_fields.h"
#include "foundation/databases/connections.h"
#include "foundation/own_database/own_database.h"
#include "foundation/own_database/own_schema.h"
#include "foundation/own_database/schema_patches.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/text/textfile.h"

using namespace factories;

namespace testusine {
namespace {

// Writes n as two base-36 digits, the high one first: 0 gives "AA", 36 gives "BA" and 401 gives
// "LF" (11 * 36 + 5). Codes repeat only after 1296 values, and n must not be negative because it
// indexes the string.
QString Code_texte(int n) {
    static const QString chiffres = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    return QString(chiffres[(n / 36) % 36]) + chiffres[n % 36];
}

}  // namespace

std::string Nom_mode(const ::testing::TestParamInfo<Mode>& info) {
    // GoogleTest accepts letters and digits in these suffixes, hence no underscore as in the
    // enumerators.
    switch (info.param) {
        case Mode::Fichier: return "Fichier";
        case Mode::Sql_sqlite: return "SqlSqlite";
        case Mode::Sql_mariadb: return "SqlMariaDB";
    }
    return "?";
}

platform::Connexion_ptr Prepare_base(Mode mode) {
    auto& site = foundation::configuration_site;
    // File names are appended to this path as they are, so it has to end with a separator.
    const QString dossier = testsupport::Dossier_test();
    site.CHEMIN_BASE_USINES = dossier;
    foundation::repertoire_ini = dossier;
    QDir().mkpath(dossier + QStringLiteral("TEMP"));
    platform::Ecrit_fichier_windows(
        dossier + QStringLiteral("PIRANDEL.INI"),
        {QStringLiteral("[SITE]"), QStringLiteral("REP_TEMP=") + dossier + QStringLiteral("TEMP/")});
    platform::Connexion_ptr base;
    switch (mode) {
        case Mode::Fichier:
            // The own file as the start-up makes it: the template, brought to the current schema.
            site.base_usines_access = true;
            // EXPECT is used because the ASSERT macros return without a value, which a function
            // that returns a connection cannot do. The file must exist before the patches run, and
            // both steps come before the connection is opened.
            EXPECT_TRUE(foundation::Prepare_fichier_usines());
            EXPECT_TRUE(foundation::Applique_patches());
            base = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("USINES.MDB"));
            foundation::base_usines = base;
            break;
        case Mode::Sql_sqlite: {
            site.base_usines_access = false;
            const QString fichier = dossier + QStringLiteral("usines_odbc.db");
            // Created and closed first, so that the ODBC driver opens a file that exists and that
            // this connection no longer holds.
            platform::Connexion::Cree_fichier(fichier)->Ferme();
            base = platform::Connexion::Ouvre_odbc(
                QStringLiteral("DRIVER=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so;Database=") + fichier);
            foundation::Cree_schema_source(*base);
            foundation::connexion_usines = base;
            break;
        }
        case Mode::Sql_mariadb: {
            site.base_usines_access = false;
            auto& serveur = testsupport::Serveur_mariadb::Instance();
            serveur.Cree_base(QStringLiteral("USINES"));
            base = platform::Connexion::Ouvre_odbc(serveur.Chaine_connexion(QStringLiteral("USINES")));
            foundation::Cree_schema_source(*base);
            foundation::connexion_usines = base;
            break;
        }
    }
    return base;
}

Type_configuration_usine Usine_complete(int variante) {
    Type_configuration_usine u;
    int n = 0;
    for (const auto& c : Colonnes_usine()) {
        // k is the column's rank, shifted by 401 for variant 1. The first column gets 0 or 401: as
        // a text "AA" or "LF", as an integer 100 or 501, as a flag 0 or 1.
        const int k = n++ + variante * 401;  // odd: every Boolean flips
        switch (c.genre) {
            case Genre::Texte: c.Affecte(u, Code_texte(k)); break;
            case Genre::Entier: c.Affecte(u, 100 + k); break;
            case Genre::Long: c.Affecte(u, 100000 + k); break;
            case Genre::Drapeau: c.Affecte(u, k % 2); break;
            case Genre::Booleen: c.Affecte(u, k % 2 == 0); break;
            case Genre::Date: c.Affecte(u, QDateTime(QDate(2026, 3, 1 + variante), QTime(12, 30))); break;
        }
    }
    // Set after the loop, which has already given these columns generated codes. Variant 1 carries
    // an apostrophe, so that saving it exercises quoting.
    u.NOM_USINE = variante ? QStringLiteral("L'ISLE") : QStringLiteral("SAINT-MALO");
    u.CODE_USINE_ORBEN = variante ? QStringLiteral("21") : QStringLiteral("8");
    u.DATE_DERNIERE_RECUP = Date_zero();  // written only by the retrieval
    return u;
}

void Listes_completes(int variante) {
    // Variant 1 has fewer nutrients and logos than variant 0 (1 against 3, and 1 against 2), so
    // saving it over variant 0 also shows that surplus rows go away.
    liste_nutriments_usine = variante ? QStringList{QStringLiteral("PROTEINE")}
                                      : QStringList{QStringLiteral("HUMIDITE GPF %"), QStringLiteral("PROTEINE"),
                                                    QStringLiteral("MAT.GRASSE")};
    // The counter is a separate global and has to follow the list by hand.
    nb_nutriments_usine = int16_t(liste_nutriments_usine.size());
    logos_espece = {{QStringLiteral("A"), QStringLiteral("volaille.bmp"), 1.5, 2.25, 10, 12.5}};
    if (!variante) logos_espece.push_back({QStringLiteral("B"), QStringLiteral("l'oeuf.bmp"), 50, 60, 5.5, 7});
    NB_LOGOS_ESPECE = int16_t(logos_espece.size());
    destinations_sequences = {{QStringLiteral("GENE"), QStringLiteral("/srv/gene/"), variante == 0},
                              {QStringLiteral("RUM"), QStringLiteral("/srv/l'rum/"), variante == 1}};
    nb_destinations_sequences = int16_t(destinations_sequences.size());
}

QStringList Differences(const Type_configuration_usine& a, const Type_configuration_usine& b) {
    QStringList d;
    for (const auto& c : Colonnes_usine())
        if (c.Valeur(a) != c.Valeur(b))
            d << c.colonne + QStringLiteral(": ") + c.Valeur(a).toString() + QStringLiteral(" / ") +
                     c.Valeur(b).toString();
    return d;
}

QVariant Valeur_stockee(platform::Connexion& base, const QString& sql) {
    auto r = base.Requete(sql);
    // The value is taken before the result is closed. A query without rows gives a null QVariant,
    // just as a stored NULL does; a caller that must tell them apart has to count rows.
    const QVariant v = r->Fin() ? QVariant() : r->Valeur(0);
    r->Ferme();
    return v;
}

}  // namespace testusine
