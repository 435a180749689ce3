// The factory writer and reader together, in the file mode and in the SQL mode (SQLite ODBC and
// a real MariaDB server).
#include <gtest/gtest.h>

#include "foundation/databases/maker_tables.h"

#include <QDir>

#include "common/mariadb_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_fields.h"
#include "factories/record/factory_fixture.h"
#include "factories/record/factory_reader.h"
#include "factories/record/factory_writer.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/system/clock.h"

using namespace factories;
using testusine::Mode;

namespace {

// Each test runs once per mode on a database prepared for it. The reader and writer work on
// globals (usine, CODE_USINE and the companion lists), so a test fills these, saves, overwrites
// them with something else and reads back; without the overwriting, a field that the reader
// skipped would still compare equal.
class EcritureLecture : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        // A frozen clock makes the default retrieval date predictable:
        // LigneToutNullDonneLesValeursParDefaut expects midnight of this day.
        platform::Fixe_horloge(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
        base = testusine::Prepare_base(GetParam());
    }
    bool Mode_fichier() const { return GetParam() == Mode::Fichier; }
    // A stored value read with a literal query: on MariaDB through the server's own client, so
    // that what Qt would hide (a trailing NUL byte) shows.
    QString Stocke(const QString& sql) {
        // The database name is the one Prepare_base creates on the server. The client's answer is
        // text, so the surrounding white space is trimmed.
        if (GetParam() == Mode::Sql_mariadb)
            return testsupport::Serveur_mariadb::Instance().Sql(sql, QStringLiteral("USINES")).trimmed();
        const QVariant v = testusine::Valeur_stockee(*base, sql);
        // Null is spelled out so that it can be told from an empty text, and so that tests compare
        // with the same word in every mode.
        return v.isNull() ? QStringLiteral("NULL") : v.toString();
    }
    // Saves u as factory `code` by way of the globals that Ecrit_usine reads. The ASSERT leaves
    // this helper only, not the calling test; on failure it prints the messages that the save
    // displayed.
    void Ecrit(const Type_configuration_usine& u, int16_t code) {
        usine = u;
        CODE_USINE = code;
        ASSERT_TRUE(Ecrit_usine()) << testsupport::Messages::Textes().join(QLatin1Char('|')).toStdString();
    }
    platform::Connexion_ptr base;
};

TEST_P(EcritureLecture, ChaqueChampRevientTelQuelAvecSesListes) {
    for (int variante : {0, 1}) {  // 0 creates the factory, 1 updates every column
        // Both passes use code 7, so the second finds the row left by the first.
        const auto attendue = testusine::Usine_complete(variante);
        testusine::Listes_completes(variante);
        // Copies of the lists, because the globals are emptied below and filled again by the read.
        const auto nutriments = liste_nutriments_usine;
        const auto logos = logos_espece;
        const auto sequences = destinations_sequences;
        Ecrit(attendue, 7);

        // The other variant is loaded before the read, so a column the reader forgets keeps a
        // wrong value and shows up in Differences.
        usine = testusine::Usine_complete(1 - variante);
        liste_nutriments_usine.clear();
        logos_espece.clear();
        destinations_sequences.clear();
        ASSERT_TRUE(Lit_usine(7));
        EXPECT_EQ(testusine::Differences(usine, attendue), QStringList()) << "variante " << variante;
        EXPECT_EQ(liste_nutriments_usine, nutriments);
        EXPECT_EQ(nb_nutriments_usine, nutriments.size());
        EXPECT_EQ(logos_espece, logos);
        EXPECT_EQ(NB_LOGOS_ESPECE, int(logos.size()));
        EXPECT_EQ(destinations_sequences, sequences);
        EXPECT_EQ(nb_destinations_sequences, int(sequences.size()));
    }
    // Nutrients in list order.
    EXPECT_EQ(Stocke(QStringLiteral("select NO_ORDRE from NUTRIMENTS_USINE where CODE_USINE = 7")),
              QStringLiteral("1"));
    // The second save updated the row and did not add another.
    EXPECT_EQ(Stocke(QStringLiteral("select count(*) from USINES")), QStringLiteral("1"));
}

TEST_P(EcritureLecture, NomAvecApostropheEnregistreTelQuel) {
    // Apostrophes go into both tables and into an array element, each of which has its own column
    // to write.
    auto u = testusine::Usine_complete(0);
    u.NOM_USINE = QStringLiteral("L'ISLE");
    u.NOM_VEVAVOD = QStringLiteral("D'ARC");
    u.ADRESSE_CONF_ETIQ_1[2] = QStringLiteral("o'neil@x.fr");
    Ecrit(u, 3);
    EXPECT_EQ(Stocke(QStringLiteral("select count(*) from USINES where NOM_USINE = 'L''ISLE'")), QStringLiteral("1"));
    // L'ISLE has six characters. A stored doubled quote or a trailing NUL byte would make the
    // length 7, which a look at the text might not reveal.
    EXPECT_EQ(Stocke(QStringLiteral("select LENGTH(NOM_USINE) from USINES where CODE_USINE = 3")), QStringLiteral("6"));
    EXPECT_EQ(Stocke(QStringLiteral("select count(*) from USINES_SUITE where NOM_VEVAVOD = 'D''ARC'")),
              QStringLiteral("1"));
    // The update path too.
    u.NOM_USINE = QStringLiteral("L'ISLE D'ABEAU");
    Ecrit(u, 3);
    // Emptied so that the values checked below can only come from the read.
    usine = {};
    ASSERT_TRUE(Lit_usine(3));
    EXPECT_EQ(usine.NOM_USINE, QStringLiteral("L'ISLE D'ABEAU"));
    EXPECT_EQ(usine.ADRESSE_CONF_ETIQ_1[2], QStringLiteral("o'neil@x.fr"));
    // The formulation schema's tables and registries see the factory that was read.
    EXPECT_EQ(foundation::parametres_tables_maker.NOM_USINE, QStringLiteral("L'ISLE D'ABEAU"));
    // Lit_usine also passes the code, the name and the site number on to this shared structure, so
    // reading a factory has effects beyond usine.
    EXPECT_EQ(foundation::parametres_tables_maker.CODE_USINE, 3);
    EXPECT_EQ(foundation::parametres_tables_maker.CODE_USINE_ORBEN, usine.CODE_USINE_ORBEN);
    EXPECT_EQ(Stocke(QStringLiteral("select count(*) from USINES where NOM_USINE = 'L''ISLE D''ABEAU'")),
              QStringLiteral("1"));
}

TEST_P(EcritureLecture, BooleensSousUneSeuleFormeParMode) {
    auto u = testusine::Usine_complete(0);
    testusine::Listes_completes(0);
    // Usine_complete derives Booleans from the column's rank, so the ones checked here are set
    // explicitly and do not change when a column is added.
    u.ENVOI_FORMULES = true;
    u.ENVOI_SIMULTANE = true;
    u.VERSION_DANS_NOM_ETIQUETTE[2] = true;
    u.VEVAVOD = true;
    u.ENVOI_ETIQUETTES = false;
    Ecrit(u, 4);
    // True is stored as -1 in the file mode and as 1 in both SQL modes; false is 0 everywhere.
    // Code that compares a stored Boolean with a fixed 1 would miss the rows of the file mode.
    const QString vrai = Mode_fichier() ? QStringLiteral("-1") : QStringLiteral("1");
    EXPECT_EQ(Booleen_base(true), vrai.toInt());
    EXPECT_EQ(Booleen_base(false), 0);
    for (const char* colonne : {"ENVOI_FORMULES", "ENVOI_SIMULTANE", "VERSION_DANS_NOM_ETIQUETTE_SAC"})
        EXPECT_EQ(Stocke(QStringLiteral("select %1 from USINES where CODE_USINE = 4").arg(QLatin1String(colonne))),
                  vrai)
            << colonne;
    EXPECT_EQ(Stocke(QStringLiteral("select VEVAVOD from USINES_SUITE where CODE_USINE = 4")), vrai);
    EXPECT_EQ(Stocke(QStringLiteral("select ENVOI_ETIQUETTES from USINES where CODE_USINE = 4")), QStringLiteral("0"));
    // In variant 0 of the lists, GENE has its e-mail flag set and RUM does not, which covers both
    // values in the companion table.
    EXPECT_EQ(Stocke(QStringLiteral("select EMAIL from DESTINATION_SEQUENCE where CODE_USINE = 4 and "
                                    "CODE_SEQUENCE = 'GENE'")),
              vrai);
    EXPECT_EQ(Stocke(QStringLiteral("select EMAIL from DESTINATION_SEQUENCE where CODE_USINE = 4 and "
                                    "CODE_SEQUENCE = 'RUM'")),
              QStringLiteral("0"));
}

// The data sources of the SQL mode hold VEVAVOD and NOM_VEVAVOD in USINES as well: the SQL mode
// reads them there, the file mode from USINES_SUITE when its row holds them, and a save keeps
// both tables up to date.
TEST_P(EcritureLecture, VevavodLuEtEcritLaOuLaBaseLeTient) {
    // The prepared schema has the pair in USINES_SUITE only, so these columns are added to
    // reproduce the other layout. The reader and writer have to notice them on a connection that
    // is already open.
    base->Execute(QStringLiteral("ALTER TABLE USINES ADD VEVAVOD SMALLINT"));
    base->Execute(QStringLiteral("ALTER TABLE USINES ADD NOM_VEVAVOD VARCHAR(30)"));
    const int vrai = Booleen_base(true);
    // Factory 1 holds the pair in both tables, with other values in each; factory 2 in USINES only.
    base->Execute(QStringLiteral("insert into USINES(CODE_USINE, NOM_USINE, VEVAVOD, NOM_VEVAVOD) values "
                                 "(1, 'UN', ?, 'DUNVERAC'), (2, 'DEUX', ?, 'CORLIDE')"),
                  {vrai, vrai});
    // No USINES_SUITE row is inserted for factory 2, which forces the file mode to fall back on
    // USINES. The 0 means false in every mode.
    base->Execute(QStringLiteral("insert into USINES_SUITE(CODE_USINE, VEVAVOD, NOM_VEVAVOD) values (1, 0, 'ANCIEN')"));
    struct Lu {
        int16_t code;
        bool vevavod;
        QString nom;
    };
    // For factory 1 the file mode expects false and ANCIEN, from USINES_SUITE, while the SQL modes
    // expect true and DUNVERAC, from USINES. Factory 2 gives true and CORLIDE in all of them.
    for (const Lu& l : {Lu{1, !Mode_fichier(), Mode_fichier() ? QStringLiteral("ANCIEN") : QStringLiteral("DUNVERAC")},
                        Lu{2, true, QStringLiteral("CORLIDE")}}) {
        usine = {};
        ASSERT_TRUE(Lit_usine(l.code));
        EXPECT_EQ(usine.VEVAVOD, l.vevavod) << l.code;
        EXPECT_EQ(usine.NOM_VEVAVOD, l.nom) << l.code;
    }

    // Updated (1, 2) or created (3): both tables take the values.
    for (int16_t code : {1, 2, 3}) {
        auto u = testusine::Usine_complete(0);
        u.NOM_USINE = QStringLiteral("USINE ") + QString::number(code);
        // False for factory 2 only, whose stored value was true: the save has to be able to clear
        // the flag as well as set it. For factory 1 it replaces the 0 held by USINES_SUITE.
        u.VEVAVOD = code != 2;
        u.NOM_VEVAVOD = QStringLiteral("MIRVOLT ") + QString::number(code);
        Ecrit(u, code);
        for (const char* table : {"USINES", "USINES_SUITE"}) {
            // Shared end of both queries, so that the name and the flag are checked on the same
            // row of each table.
            const QString ligne = QStringLiteral(" from %1 where CODE_USINE = %2").arg(QLatin1String(table)).arg(code);
            EXPECT_EQ(Stocke(QStringLiteral("select NOM_VEVAVOD") + ligne), u.NOM_VEVAVOD) << table << code;
            EXPECT_EQ(Stocke(QStringLiteral("select VEVAVOD") + ligne), QString::number(u.VEVAVOD ? vrai : 0))
                << table << code;
        }
        // The read now gives the same values in every mode, since the save left no disagreement
        // between the two tables.
        usine = {};
        ASSERT_TRUE(Lit_usine(code));
        EXPECT_EQ(usine.VEVAVOD, u.VEVAVOD) << code;
        EXPECT_EQ(usine.NOM_VEVAVOD, u.NOM_VEVAVOD) << code;
    }
}

TEST_P(EcritureLecture, LecteurTolerantAuxFormesDesBooleens) {
    // The literals mix the forms of both modes, and add a 2. Each nonzero value has to read as
    // true whatever the mode, so a row written under the other convention stays readable.
    base->Execute(
        QStringLiteral("insert into USINES(CODE_USINE, NOM_USINE, ENVOI_FORMULES, ENVOI_ETIQUETTES, "
                       "ENVOI_SIMULTANE, MAJ_DATE_PROD) values (5, 'X', 1, -1, 0, 2)"));
    // Starts as true, so that the false expected below proves the 0 was read.
    usine.ENVOI_SIMULTANE = true;
    ASSERT_TRUE(Lit_usine(5));
    EXPECT_TRUE(usine.ENVOI_FORMULES);
    EXPECT_TRUE(usine.ENVOI_ETIQUETTES);
    EXPECT_FALSE(usine.ENVOI_SIMULTANE);
    EXPECT_TRUE(usine.MAJ_DATE_PROD);
}

TEST_P(EcritureLecture, ViderUnReglageMatieresEfface) {
    auto u = testusine::Usine_complete(0);
    // A first save with values is needed: clearing must overwrite something, and the check that
    // follows makes sure it was there.
    Ecrit(u, 6);
    EXPECT_NE(Stocke(QStringLiteral("select TYPE_ORIGINE_MP from USINES where CODE_USINE = 6")),
              QStringLiteral("NULL"));
    // A cleared text is stored as NULL, not as an empty string; the queries below count on "is
    // null" to tell the two apart.
    u.TYPE_ORIGINE_MP.clear();
    u.NOM_TABLE_COR_NU.clear();
    u.ADRESSE_CONF_MP_2.clear();
    Ecrit(u, 6);
    for (const char* colonne : {"TYPE_ORIGINE_MP", "NOM_TABLE_COR_NU", "ADRESSE_CONF_MP_2"}) {
        const QString sql = QStringLiteral("select count(*) from USINES where CODE_USINE = 6 and %1 is null")
                                .arg(QLatin1String(colonne));
        EXPECT_EQ(Stocke(sql), QStringLiteral("1")) << colonne;
    }
    // Loaded with other texts, so the empty setting expected after the read is not a leftover.
    usine = testusine::Usine_complete(1);
    ASSERT_TRUE(Lit_usine(6));
    EXPECT_EQ(usine.TYPE_ORIGINE_MP, QString());
}

TEST_P(EcritureLecture, EchecAnnuleToutLEnregistrement) {
    auto u = testusine::Usine_complete(0);
    testusine::Listes_completes(0);
    // This save succeeds and is the state to which the failed one must return: SAINT-MALO, three
    // nutrients and two logos.
    Ecrit(u, 8);
    // The last statements of the save cannot run: the factory stays as it was stored.
    base->Execute(QStringLiteral("drop table DESTINATION_SEQUENCE"));
    u.NOM_USINE = QStringLiteral("NOUVEAU NOM");
    usine = u;
    // One nutrient in place of three: if the earlier statements of the failed save were kept, the
    // count would be 1 and not 3.
    liste_nutriments_usine = {QStringLiteral("SODIUM")};
    nb_nutriments_usine = 1;
    // The answer to the message box is queued before the save, which displays the failure itself.
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Ecrit_usine());
    // ASSERT, because the next check indexes the first message.
    ASSERT_EQ(testsupport::Messages::Textes().size(), 1);
    // Only the start of the text is compared. It names the new factory name, taken from memory,
    // although the stored one has not changed.
    EXPECT_TRUE(testsupport::Messages::Textes()[0].startsWith(
        QStringLiteral("Impossible d'enregistrer l'usine NOUVEAU NOM !\nAucune modification n'a été enregistrée.")))
        << testsupport::Messages::Textes()[0].toStdString();
    EXPECT_EQ(Stocke(QStringLiteral("select NOM_USINE from USINES where CODE_USINE = 8")),
              QStringLiteral("SAINT-MALO"));
    EXPECT_EQ(Stocke(QStringLiteral("select count(*) from NUTRIMENTS_USINE where CODE_USINE = 8")),
              QStringLiteral("3"));
    // The logos in memory did not change, so a count of 2 excludes a deletion that was kept
    // without its insertions.
    EXPECT_EQ(Stocke(QStringLiteral("select count(*) from LOGO_ESPECE where CODE_USINE = 8")), QStringLiteral("2"));
}

TEST_P(EcritureLecture, LigneToutNullDonneLesValeursParDefaut) {
    // Only the key is given, so the other columns are NULL. Both tables get a row, which keeps
    // this case apart from that of a missing USINES_SUITE row.
    base->Execute(QStringLiteral("insert into USINES(CODE_USINE) values (9)"));
    base->Execute(QStringLiteral("insert into USINES_SUITE(CODE_USINE) values (9)"));
    usine = testusine::Usine_complete(0);  // what the previous factory left
    ASSERT_TRUE(Lit_usine(9));
    Type_configuration_usine attendue;
    // The expected record starts from the null values of each table. The three assignments after
    // it are what the reader works out once the columns are loaded: a factor of 1, the default
    // retrieval format and the factory's own code as the manufacturing one.
    Remet_valeurs_nulles(attendue, Table_usine::USINES);
    Remet_valeurs_nulles(attendue, Table_usine::USINES_SUITE);
    attendue.MULTIPLICATION_POURCENT_MOVANE = 1;
    attendue.FORMAT_RECUP_USINE = QStringLiteral("FRMM");
    attendue.CODE_USINE_FABRICATION = 9;
    EXPECT_EQ(testusine::Differences(usine, attendue), QStringList());
    // The values listed for such a row.
    EXPECT_EQ(usine.NB_CAR_WUP, 4);
    EXPECT_EQ(usine.NB_MAX_CAR_ETIQ[1], 1000);
    EXPECT_EQ(usine.NB_MAX_CAR_ETIQ[2], 1000);
    EXPECT_EQ(usine.FORMAT_DATE, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(usine.CHEMIN_RECUP_USINE, dossier_temp_defaut);
    EXPECT_EQ(usine.CHEMIN_ENVOI_USINE, dossier_temp_defaut);
    EXPECT_EQ(usine.NOM_FICHIER_RECUP_USINE, QStringLiteral("FABR*.DAT"));
    // Today according to the frozen clock, with the time cut from 9:00 to midnight.
    EXPECT_EQ(usine.DATE_RECUP_USINE, QDateTime(QDate(2026, 6, 15), QTime(0, 0)));
    // Day zero of the date type used by Access, which stands for "no date" here.
    EXPECT_EQ(usine.DATE_DERNIERE_RECUP, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    // 0 because the column exists and holds NULL. When the column itself is missing, the reader
    // gives 1, as BaseAncienneSansLesDrapeauxDeCodes checks.
    EXPECT_EQ(usine.ENVOI_CODES_FORM_USINE, 0);
    EXPECT_EQ(usine.ENVOI_CODES_MATIERES_GESTION, 0);
    EXPECT_EQ(usine.NOM_USINE, QString());
    EXPECT_EQ(usine.IMPRESSION_FORM_TYPE, QString());
    EXPECT_FALSE(usine.ENVOI_FORMULES);
    EXPECT_FALSE(usine.GESTION_SUPPL);
    EXPECT_EQ(usine.BASE_CUS, 0);
}

TEST_P(EcritureLecture, UsineAbsenteNeToucheAucunChamp) {
    const auto avant = testusine::Usine_complete(1);
    usine = avant;
    CODE_USINE = 11;
    // A leftover entry, to show that the companion lists are emptied even though the read fails.
    liste_nutriments_usine = {QStringLiteral("reste")};
    EXPECT_FALSE(Lit_usine(11));
    // A failed read leaves the record as it was, but not the lists: code that ignores the returned
    // false would have the old factory's fields with no nutrients or logos.
    EXPECT_EQ(testusine::Differences(usine, avant), QStringList());
    EXPECT_EQ(nb_nutriments_usine, 0);
    EXPECT_TRUE(liste_nutriments_usine.isEmpty());
    EXPECT_EQ(NB_LOGOS_ESPECE, 0);
}

// Runs every TEST_P above in the three modes, under names such as
// Modes/EcritureLecture.ViderUnReglageMatieresEfface/SqlMariaDB. The last mode needs the MariaDB
// test server.
INSTANTIATE_TEST_SUITE_P(Modes, EcritureLecture, ::testing::Values(Mode::Fichier, Mode::Sql_sqlite, Mode::Sql_mariadb),
                         testusine::Nom_mode);

}  // namespace
