// The frame's program-wide variables go back to their launch values when the program state is
// reset, those that a factory read sets included.
#include <gtest/gtest.h>
#include <QCoreApplication>

#include "common/program_variables.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/main_window/main_window_load.h"
#include "foundation/own_database/own_database.h"
#include "foundation/services/table_printer.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/label_station_config.h"
#include "foundation/startup/site_config.h"
#include "foundation/startup/site_config_io.h"
#include "platform/system/program_state.h"
#include "platform/text/format.h"

using namespace foundation;
using platform::parametres_regionaux;
using platform::Type_parametres_regionaux;

namespace {

// Derange for the frame's own types: one field moved is enough to tell the value from the launch one.
using testsupport::Derange;
void Derange(Type_configuration_site& v) { v.SOCIETE += QStringLiteral("~"); }
void Derange(Type_configuration_etiquette& v) { v.polices[8].Gras += QStringLiteral("~"); }
void Derange(Parametres_tables_maker& v) { v.CODE_USINE_ORBEN += QStringLiteral("~"); }
void Derange(Parametres_connexion_usine& v) { v.TYPE_ORIGINE += QStringLiteral("~"); }
void Derange(Type_parametres_regionaux& v) { v.separateur_decimal = QStringLiteral(","); }
void Derange(Connexion_ptr& v) {
    static int n = 0;
    v = platform::Connexion::Cree_fichier(QStringLiteral("variable_%1.db").arg(++n));
}
void Derange(Connexions_etiquettes& v) { Derange(v[2]); }
void Derange(std::unique_ptr<platform::Verrou_instance>& v) {
    v = std::make_unique<platform::Verrou_instance>(
        QStringLiteral("pirandel-variables-%1").arg(QCoreApplication::applicationPid()));
}
template <class T>
void Derange(Tableau_1d<T>& v) {
    Derange(v[1]);
}
template <class T>
void Derange(Tableau_2d<T>& v) {
    Derange(v(1, 1));
}

// Every list of the frame's headers, and the platform's regional settings.
#define TOUTES_LES_LISTES(X)              \
    FOUNDATION_GLOBALS(X)                 \
    FOUNDATION_BASE_PROPRE(X)             \
    FOUNDATION_TABLEAU(X)                 \
    FOUNDATION_QUALITE_IMPRESSION(X)      \
    FOUNDATION_CONNEXIONS(X)              \
    FOUNDATION_TABLES_MAKER(X)            \
    FOUNDATION_CONFIGURATION_SITE(X)      \
    FOUNDATION_CONFIGURATION_ETIQUETTE(X) \
    FOUNDATION_USINE_COURANTE(X)          \
    FOUNDATION_VERROU_INSTANCE(X)         \
    PLATFORM_PARAMETRES_REGIONAUX(X)

}  // namespace

// What a factory read leaves behind (the maker tables' key, the site of the open factory) must not
// reach the next run.
TEST(VariablesProgramme, CeQueLaLectureDUneUsineLaisseEstEfface) {
    parametres_tables_maker = {QStringLiteral("42"), true, 7, QStringLiteral("USINE DU NORD")};
    code_usine_orben_courant = [] { return QStringLiteral("42"); };
    parametres_connexion_usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
    mode_debogage = true;
    REP_TEMP = QStringLiteral("/tmp/pirandel/TEMP42/");
    lignes_par_page = 12;
    orientation_tableau = QStringLiteral("PAYSAGE");
    nom_verrou_instance = QStringLiteral("autre");
    configuration_site.base_usines_access = true;
    nb_usines = 3;

    platform::Reinitialise_etat_programme();

    EXPECT_EQ(parametres_tables_maker, Parametres_tables_maker{});
    EXPECT_TRUE(parametres_tables_maker.CODE_USINE_ORBEN.isEmpty());
    EXPECT_FALSE(code_usine_orben_courant);
    EXPECT_EQ(parametres_connexion_usine, Parametres_connexion_usine{});
    EXPECT_FALSE(mode_debogage);
    EXPECT_TRUE(REP_TEMP.isEmpty());
    EXPECT_EQ(lignes_par_page, 50);
    EXPECT_EQ(orientation_tableau, QStringLiteral("PORTRAIT"));
    EXPECT_EQ(nom_verrou_instance, QStringLiteral("pirandel"));
    EXPECT_FALSE(configuration_site.base_usines_access);
    EXPECT_EQ(nb_usines, 0);
}

TEST(VariablesProgramme, ChaqueVariableDesListesRevientASaValeurDeLancement) {
    TOUTES_LES_LISTES(TESTSUPPORT_DERANGE)
    platform::Reinitialise_etat_programme();
    TOUTES_LES_LISTES(TESTSUPPORT_VERIFIE_LANCEMENT)
}
