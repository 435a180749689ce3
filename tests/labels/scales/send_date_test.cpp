// The send stamp of the label-scale table, in the formulation schema's stand-in and in an own
// database file.
#include "labels/scales/label_scales.h"

#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/own_database/own_database.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"

namespace {

using labels::Enregistre_date_envoi_etiquette;
using labels::Renvoie_date_envoi_etiquette;

class DateEnvoi : public ::testing::Test {
protected:
    void SetUp() override { platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5))); }
    void TearDown() override { platform::Fixe_horloge(std::nullopt); }
};

// The formulation table, keyed by the open factory's site: a first stamp creates the row without a
// colour, the next one updates its date only; a label with an apostrophe is a value like another.
TEST_F(DateEnvoi, TableDeLaFormulation) {
    auto base = platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin(QStringLiteral("F.DB")),
                                                            QStringLiteral("ORBEN"));
    base->Execute(QStringLiteral(
        "CREATE TABLE VESTRIM_ECHELLE_ETIQ (Code_usine Int, Code_etiquette Varchar(20), Echelle Int, "
        "Couleur Varchar(10), Masque Int, Date_envoi Date, Langue Char(2), ENVOI_COMMERCIAUX NUMBER(1))"));
    base->Execute(QStringLiteral(
        "CREATE UNIQUE INDEX IDX_ECHELLE_ETIQ ON VESTRIM_ECHELLE_ETIQ (Code_usine, Code_etiquette, Langue)"));
    foundation::OraDatabaseOrig = foundation::OraDatabaseOrigEtiq = base;
    auto& u = factories::usine;
    u.TYPE_ORIGINE_ETIQ = QStringLiteral("ORBEN");
    u.CODE_USINE_ORBEN = QStringLiteral("22");

    EXPECT_EQ(Renvoie_date_envoi_etiquette(2, "E22001", "FR"), labels::Date_envoi_sans_ligne());
    EXPECT_TRUE(Enregistre_date_envoi_etiquette(2, "E22001", "FR"));
    EXPECT_TRUE(Enregistre_date_envoi_etiquette(2, "E'22", "NL"));
    base->Execute(QStringLiteral("UPDATE VESTRIM_ECHELLE_ETIQ SET COULEUR = 'CYAN', ECHELLE = 120"));
    EXPECT_EQ(testsupport::Lignes(base, QStringLiteral("SELECT Code_usine || ' ' || Code_etiquette || ' ' || Langue "
                                                       "FROM VESTRIM_ECHELLE_ETIQ ORDER BY Code_etiquette")),
              (QStringList{"22 E'22 NL", "22 E22001 FR"}));
    EXPECT_EQ(Renvoie_date_envoi_etiquette(2, "E22001", "FR").date(), QDate(2026, 12, 14));

    // A row without a date reads as one; the stamp updates the date alone.
    base->Execute(QStringLiteral("UPDATE VESTRIM_ECHELLE_ETIQ SET DATE_ENVOI = NULL"));
    EXPECT_EQ(Renvoie_date_envoi_etiquette(2, "E22001", "FR"), labels::Date_envoi_vide());
    EXPECT_TRUE(Enregistre_date_envoi_etiquette(2, "E22001", "FR"));
    EXPECT_EQ(testsupport::Lignes(base, QStringLiteral("SELECT COULEUR || ' ' || ECHELLE || ' ' || "
                                                       "(DATE_ENVOI IS NOT NULL) FROM VESTRIM_ECHELLE_ETIQ "
                                                       "WHERE Code_etiquette = 'E22001'")),
              QStringList{"CYAN 120 1"});
    EXPECT_EQ(testsupport::Lignes(base, QStringLiteral("SELECT count(*) FROM VESTRIM_ECHELLE_ETIQ")), QStringList{"2"});
}

// The own table, keyed by the factory number given, with the workstation's clock; a base without
// the table writes nothing.
TEST_F(DateEnvoi, TableDeLaBasePropre) {
    platform::Options_fichier options;
    options.creer = true;
    auto base = platform::Connexion::Ouvre_fichier(testsupport::Chemin(QStringLiteral("USINES.MDB")), options);
    base->Execute(QStringLiteral(
        "CREATE TABLE ECHELLE_ETIQUETTE (CODE_USINE Int, CODE_ETIQUETTE text(15), ECHELLE int, COULEUR Text(10), "
        "MASQUE Int, DATE_ENVOI DateTime, LANGUE Text(2), PRIMARY KEY (CODE_USINE, CODE_ETIQUETTE, LANGUE))"));
    foundation::base_usines = base;
    foundation::configuration_site.base_usines_access = true;
    factories::usine.TYPE_ORIGINE_ETIQ = QStringLiteral("TEXTE");
    EXPECT_FALSE(Enregistre_date_envoi_etiquette(3, "E30001", "FR"));  // the table is not open
    foundation::Tab_echetiq_ouvert = true;
    EXPECT_TRUE(Enregistre_date_envoi_etiquette(3, "E30001", "FR", "ROUGE"));
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 15), QTime(7, 0)));
    EXPECT_TRUE(Enregistre_date_envoi_etiquette(3, "E30001", "FR"));
    EXPECT_EQ(testsupport::Lignes(base, QStringLiteral("SELECT CODE_USINE || ' ' || COULEUR || ' ' || DATE_ENVOI "
                                                       "FROM ECHELLE_ETIQUETTE")),
              QStringList{"3 ROUGE 2026-12-15 07:00:00"});
    EXPECT_EQ(Renvoie_date_envoi_etiquette(3, "E30001", "FR"), QDateTime(QDate(2026, 12, 15), QTime(7, 0)));
}

}  // namespace
