// Logins and names that try to change the users' statements, on both kinds of own database: the
// embedded file, and a real MariaDB reached as the SQL mode's data source (where a backslash in a
// quoted text is an escape unless the session says otherwise).
#include <gtest/gtest.h>

#include <functional>

#include "common/mariadb_server.h"
#include "foundation/own_database/own_database.h"
#include "foundation/own_database/own_db_fixture.h"
#include "foundation/own_database/own_schema.h"
#include "foundation/own_database/schema_patches.h"
#include "foundation/startup/globals.h"
#include "foundation/users/users_lookup.h"
#include "foundation/users/users_rights.h"

using namespace foundation;
using namespace owndb_test;

namespace {

// The administrator (code 1) and two users, one factory, written the same way into either base.
void Remplit(platform::Connexion& base) {
    base.Execute("DELETE FROM DROIT_UTILISATEUR");
    base.Execute("DELETE FROM UTILISATEUR");
    base.Execute("INSERT INTO USINES(CODE_USINE, NOM_USINE) VALUES (10, 'NORD')");
    base.Execute(
        "INSERT INTO UTILISATEUR(CODE_UTILISATEUR, LOGIN, NOM, EMAIL, ADMIN) VALUES "
        "(1, 'chef', 'CHEF', 'chef@x.fr', -1), (2, 'pmartin', 'MARTIN', 'p@x.fr', 0), "
        "(3, 'adurand', 'DURAND', 'a@x.fr', 0)");
}

struct Mode_base {
    const char* nom;
    // Prepares the own database with Remplit's rows and the site for it, the Windows user given.
    std::function<void(const QString& login)> prepare;
    // A connection of its own to the same base, to read it as it is.
    std::function<platform::Connexion_ptr()> ouvre;
};

const Mode_base modes[] = {
    {"Fichier",
     [](const QString& login) {
         Site_fichier(login);
         ASSERT_TRUE(Applique_patches());
         ASSERT_TRUE(Ouverture_bases());  // the users tables as the opening makes them
         Remplit(*base_usines);
         Fermeture_base_access();
     },
     [] { return Ouvre(); }},
    {"MariaDB",
     [](const QString& login) {
         auto& serveur = testsupport::Serveur_mariadb::Instance();
         serveur.Cree_base("USINES_INJECTION");
         {
             auto source = platform::Connexion::Ouvre_odbc(serveur.Chaine_connexion("USINES_INJECTION"));
             Cree_schema_source(*source);
             Remplit(*source);
         }
         Site_fichier(login);
         configuration_site.base_usines_access = false;
         configuration_site.DSN_USINES = serveur.Chaine_connexion("USINES_INJECTION");
     },
     [] {
         return platform::Connexion::Ouvre_odbc(
             testsupport::Serveur_mariadb::Instance().Chaine_connexion("USINES_INJECTION"));
     }},
};

void PrintTo(const Mode_base& mode, std::ostream* os) { *os << mode.nom; }

class Injection : public ::testing::TestWithParam<Mode_base> {};

// Every user as "code|login|name|e-mail|admin", read through a connection of its own.
QStringList Utilisateurs(const Mode_base& mode) {
    return Lignes(mode.ouvre(), "SELECT CODE_UTILISATEUR, LOGIN, NOM, EMAIL, ADMIN FROM UTILISATEUR ORDER BY 1");
}

const QStringList utilisateurs_remplis = {"1|chef|CHEF|chef@x.fr|-1", "2|pmartin|MARTIN|p@x.fr|0",
                                          "3|adurand|DURAND|a@x.fr|0"};

}  // namespace

TEST_P(Injection, UnLoginNObtientNiLeCodeNiLesDroitsDeLAdministrateur) {
    const Mode_base& mode = GetParam();
    const QString logins[] = {
        QStringLiteral("\\' OR ADMIN<>0 -- "),  // the quote escaped, the rest a condition
        QStringLiteral("' OR ADMIN<>0 -- "),
        QStringLiteral("DOMAINE\\"),  // a trailing backslash would swallow the closing quote
    };
    mode.prepare(logins[0]);
    int code_attendu = 4;
    for (const QString& login : logins) {
        SCOPED_TRACE(login.toStdString());
        login_windows = login;
        ASSERT_TRUE(Ouverture_bases());
        // A stranger: a new user of its own, with no administrator's right.
        EXPECT_EQ(CODE_UTILISATEUR, code_attendu);
        EXPECT_FALSE(droits_administrateur);
        EXPECT_EQ(Renvoie_code_utilisateur(login), code_attendu);
        const QStringList utilisateurs = Utilisateurs(mode);
        EXPECT_EQ(utilisateurs.mid(0, 3), utilisateurs_remplis);
        EXPECT_EQ(utilisateurs.value(code_attendu - 1).section('|', 0, 3),
                  QString::number(code_attendu) + QLatin1Char('|') + login + QStringLiteral("|<null>|<null>"));
        ++code_attendu;
    }
    EXPECT_EQ(Renvoie_code_utilisateur(QStringLiteral("chef")), 1);
    EXPECT_EQ(Utilisateurs(mode).size(), 6);
}

TEST_P(Injection, UnNomEstStockeTelQuelSansToucherLesAutresUtilisateurs) {
    const Mode_base& mode = GetParam();
    mode.prepare(QStringLiteral("chef"));
    ASSERT_TRUE(Ouverture_bases());
    const struct {
        int code;
        QString nom;
        QString email;
    } cas[] = {
        {2, QStringLiteral("\\', ADMIN=1 -- "), QStringLiteral("p@x.fr")},  // would make every user an administrator
        {3, QStringLiteral("DURAND\\"), QStringLiteral("a@x.fr\\")},        // a trailing backslash in each text
        {2, QStringLiteral("O'NEIL \\' OR 1=1"), QString()},                // an empty e-mail stays empty
    };
    QStringList attendus = utilisateurs_remplis;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom.toStdString());
        ASSERT_NO_THROW(Met_a_jour_utilisateur(c.code, c.nom, c.email));
        const auto lu = Lit_utilisateur(c.code);
        ASSERT_TRUE(lu);
        EXPECT_EQ(lu->nom, c.nom);
        EXPECT_EQ(lu->email, c.email);
        // That row has the texts as typed; the other rows, the administrator's right included,
        // are as they were.
        QStringList ligne = attendus[c.code - 1].split('|');
        ligne[2] = c.nom;
        ligne[3] = c.email;
        attendus[c.code - 1] = ligne.join('|');
        EXPECT_EQ(Utilisateurs(mode), attendus);
    }
    // The name is compared as a name, not as a condition.
    EXPECT_TRUE(Nom_utilise_par_autre(QStringLiteral("durand\\"), 2));
    EXPECT_FALSE(Nom_utilise_par_autre(QStringLiteral("X\\' OR 1=1 -- "), 3));
    EXPECT_FALSE(Nom_utilise_par_autre(QStringLiteral("X' OR '1'='1"), 3));
}

INSTANTIATE_TEST_SUITE_P(Modes, Injection, ::testing::ValuesIn(modes),
                         [](const ::testing::TestParamInfo<Mode_base>& i) { return std::string(i.param.nom); });
