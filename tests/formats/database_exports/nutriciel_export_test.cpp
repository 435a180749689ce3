/*
 * Checks the export of formulas to the MOVANE base by sending small formulas to a substitute
 * database and reading back the impform headers and implig raw-material lines. The usual path is
 * to queue formulas with Envoie, call Exporte_formules_NUTRICIEL with their count and the
 * connection, then compare rows, message boxes and journal text with fixed values. The plant
 * settings in factories::usine are shared state that shapes the written rows, so they must be set
 * before the export runs. Ok has to come before an export that is expected to show a message. Two
 * tests make a statement fail part way to pin down the transaction around each formula.
 */
#include "formats/database_exports/nutriciel_export.h"

#include "export_fixture.h"
#include "formats/database_exports/export_common.h"
#include "formula/formulation/formulation_schema.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/site_config.h"
#include "platform/database/recording_connection.h"

using namespace formats;
using namespace testexport;

namespace {

class Nutriciel : public Exports {
protected:
    void SetUp() override {
        Exports::SetUp();
        movane = Substitut(QStringLiteral("MOVANE.DB"), QStringLiteral("movane"));
        Cree_tables_movane(*movane);
        // Neutral plant settings: a name other than KORLU2 keeps the management codes in CD_MPUSI,
        // and a coefficient of 1 leaves the percentages as they are. A test that needs other
        // values overwrites them before it exports.
        factories::usine.NOM_USINE = QStringLiteral("USINE DE L'OUEST");
        factories::usine.MULTIPLICATION_POURCENT_MOVANE = 1;
    }
    // A row comes back as one text, its columns joined by | and Null shown as <null>. The sort
    // keeps the comparison independent of the order of insertion.
    QStringList Entetes() { return testsupport::Lignes(movane, "SELECT * FROM impform ORDER BY CD_FORM, CD_VER"); }
    QStringList Lignes_mp() {
        return testsupport::Lignes(movane, "SELECT * FROM implig ORDER BY CD_FORM, CD_VER, CD_MPFOR");
    }
    platform::Connexion_ptr movane;
};

// The total is judged as if rounded to two decimals: 60 + 39.995 = 99.995 counts as 100, while 60
// + 39.994 = 99.994 is refused, and the message shows the unrounded figure. Duplicates are found
// by factory code, so different names do not tell two lines apart and two empty codes clash as
// well.
TEST_F(Nutriciel, RefusDesFormulesInvendables) {
    const struct {
        const char* cas;
        std::vector<Ligne> lignes;
        const char* message;  // nullptr: accepted
    } cas[] = {
        {"total arrondi à 100", {{60, "A", "GA"}, {39.995, "B", "GB"}}, nullptr},
        {"total trop bas",
         {{60, "A", "GA"}, {39.994, "B", "GB"}},
         "Impossible d'envoyer Truie, le % total de la formule est de 99.994 % !"},
        {"même code usine, noms différents",
         {{50, "A", "GA", "Blé"}, {50, "A", "GB", "Orge"}},
         "La matière Blé (Code usine : A) est en double dans la formule Truie (T1) !"},
        {"deux codes usine vides",
         {{50, "", "GA", "Blé"}, {50, "", "", "Orge"}},
         "La matière Blé (Code usine : ) est en double dans la formule Truie (T1) !"},
        {"code gestion vide",
         {{50, "A", "GA"}, {50, "B", ""}},
         "Il y a des codes MP non renseignées dans la formule Truie (T1) !"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        // The cases share one database, and the accepted case leaves a header and two lines;
        // without these deletes the refused cases would count them and miss their expected zero.
        movane->Execute("DELETE FROM impform");
        movane->Execute("DELETE FROM implig");
        testsupport::Messages::Efface();
        // An answer is queued just for the cases that show a message box.
        if (c.message) Ok();
        Envoie({Formule("T1", "T1", "Truie", 7, c.lignes)});
        Exporte_formules_NUTRICIEL(1, movane);
        EXPECT_EQ(testsupport::Messages::Textes(),
                  c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        // A refusal must leave both tables empty, not merely lack a header.
        EXPECT_EQ(Entetes().size(), c.message ? 0 : 1);
        EXPECT_EQ(Lignes_mp().size(), c.message ? 0 : 2);
    }
}

TEST_F(Nutriciel, LignesEtEnteteEcrites) {
    // Each percentage is multiplied by this coefficient on its way to QT_DOSE: 12.5 becomes 125,
    // 87.5 becomes 875 and 100 becomes 1000.
    factories::usine.MULTIPLICATION_POURCENT_MOVANE = 10;
    // 45 characters, an apostrophe in 40th place: the cut keeps it whole.
    const QString nom = QStringLiteral("Aliment complet croissance porcs à l'eng") + QStringLiteral("rais!");
    ASSERT_EQ(nom.at(39), QLatin1Char('g'));
    // Here the 40th character is the apostrophe itself. The name has to be cut before its
    // apostrophes are doubled for SQL, or the cut could separate the two halves of a pair and
    // break the statement.
    const QString nom_apostrophe = QStringLiteral("Aliment complet pour truies gestantes l'") + QStringLiteral("hiver");
    Envoie({Formule("U1", "G1", nom, 7, {{12.5, "MP1", "GMP1"}, {87.5, "MP2", "GMP2"}}),
            Formule("U2", "G2", nom_apostrophe, 12345, {{100, "MP'3", "G'3"}})});
    Exporte_formules_NUTRICIEL(2, movane);

    // The factory code fills CD_FORM and the management code the third column. Version 7 is padded
    // to 0007 in both version columns, while 12345 keeps its five digits.
    EXPECT_EQ(Entetes(), (QStringList{"U1|0007|G1|0007|Aliment complet croissance porcs à l'eng",
                                      "U2|12345|G2|12345|Aliment complet pour truies gestantes l'"}));
    EXPECT_EQ(Lignes_mp(), (QStringList{"U1|0007|MP1|GMP1|<null>|125", "U1|0007|MP2|GMP2|<null>|875",
                                        "U2|12345|MP'3|G'3|<null>|1000"}));
    // The statements as the journal shows them: one key for the deletes and the rows.
    const QStringList requetes = Requetes_journal();
    ASSERT_GE(requetes.size(), 5);
    // These five statements belong to U1: header and lines deleted, new lines inserted, header
    // last. The doubled apostrophe takes the quoted name to 41 characters, yet 40 are stored.
    EXPECT_EQ(requetes.mid(0, 5),
              (QStringList{"delete movane.impform where cd_form = 'U1' and cd_ver = '0007'",
                           "delete movane.implig where cd_form = 'U1' and cd_ver = '0007'",
                           "insert into movane.implig(CD_FORM,CD_VER,CD_MPFOR,CD_MPUSI,CD_CEL,QT_DOSE) "
                           "values('U1','0007','MP1','GMP1',null,125)",
                           "insert into movane.implig(CD_FORM,CD_VER,CD_MPFOR,CD_MPUSI,CD_CEL,QT_DOSE) "
                           "values('U1','0007','MP2','GMP2',null,875)",
                           "insert into movane.impform values ('U1','0007','G1','0007','Aliment complet "
                           "croissance porcs à l''eng')"}));
    EXPECT_TRUE(Journal().contains(QStringLiteral("MP envoyées !")));
}

TEST_F(Nutriciel, UsineKorlu2EtCoefficientUn) {
    // For this plant name CD_MPUSI repeats the factory code, so MP1 appears twice where another
    // plant would get MP1 and GMP1. The coefficient of 1 from SetUp leaves 12.5 unchanged.
    factories::usine.NOM_USINE = QStringLiteral("KORLU2");
    Envoie({Formule("U1", "U1", "Porcelet", 3, {{12.5, "MP1", "GMP1"}, {87.5, "MP2", "GMP2"}})});
    Exporte_formules_NUTRICIEL(1, movane);
    EXPECT_EQ(Lignes_mp(), (QStringList{"U1|0003|MP1|MP1|<null>|12.5", "U1|0003|MP2|MP2|<null>|87.5"}));
}

// A version sent again replaces its rows, also when the management and factory codes differ:
// before, the deletes looked for the management code and the old lines stayed beside the new.
TEST_F(Nutriciel, RenvoiRemplaceLaVersion) {
    Envoie({Formule("U1", "G1", "Porc", 7, {{50, "A", "GA"}, {50, "B", "GB"}})});
    Exporte_formules_NUTRICIEL(1, movane);
    // The second send has one line fewer, so a delete that misses the old rows would show up as a
    // leftover B line.
    Envoie({Formule("U1", "G1", "Porc", 7, {{100, "A", "GA"}})});
    Exporte_formules_NUTRICIEL(1, movane);
    EXPECT_EQ(Lignes_mp(), QStringList{"U1|0007|A|GA|<null>|100"});
    EXPECT_EQ(Entetes(), QStringList{"U1|0007|G1|0007|Porc"});
}

// A statement that fails in the middle of a formula leaves the version that was there: before, the
// deletes stayed and the version vanished from the factory's base.
TEST_F(Nutriciel, EchecAuMilieuGardeLaVersionPrecedente) {
    Envoie({Formule("U1", "U1", "Porc", 7, {{50, "A", "GA"}, {50, "B", "GB"}})});
    Exporte_formules_NUTRICIEL(1, movane);
    const QStringList avant_entetes = Entetes(), avant_lignes = Lignes_mp();

    // A constraint of the outside base refuses the second line.
    movane->Execute(
        "CREATE TRIGGER REFUS BEFORE INSERT ON implig WHEN NEW.CD_MPFOR = 'X' BEGIN "
        "SELECT RAISE(ABORT, 'matière inconnue de MOVANE'); END");
    Ok();
    // Line A of the first formula is accepted before X is refused, so the rollback has both the
    // deletes and a new row to undo. The second formula shows that the export carries on
    // afterwards.
    Envoie({Formule("U1", "U1", "Porc", 7, {{50, "A", "GA"}, {50, "X", "GX"}}),
            Formule("U2", "U2", "Veau", 1, {{100, "A", "GA"}})});
    Exporte_formules_NUTRICIEL(2, movane);
    EXPECT_EQ(Lignes_mp(), avant_lignes + QStringList{"U2|0001|A|GA|<null>|100"});
    EXPECT_EQ(Entetes(), avant_entetes + QStringList{"U2|0001|U2|0001|Veau"});
    ASSERT_EQ(testsupport::Messages::Textes().size(), 1);
    EXPECT_TRUE(testsupport::Messages::Textes()[0].startsWith(
        QStringLiteral("Impossible d'envoyer la formule Porc (U1) : rien n'a été écrit")));
    EXPECT_TRUE(testsupport::Messages::Textes()[0].contains(QStringLiteral("matière inconnue de MOVANE")));

    // The server stops after the deletes and the first line.
    auto serveur = std::make_shared<platform::Connexion_enregistreuse>(movane, QStringLiteral("Oracle"));
    // For a one-line formula the order is BEGIN, two deletes, the line, then the header, which
    // makes the header the fifth statement.
    serveur->Arrete_a(5);
    Ok();
    Envoie({Formule("U1", "U1", "Porc", 7, {{100, "A", "GA"}})});
    Exporte_formules_NUTRICIEL(1, serveur);
    EXPECT_EQ(serveur->Textes().mid(0, 2),
              (QStringList{"BEGIN TRANSACTION", "delete movane.impform where cd_form = 'U1' and cd_ver = '0007'"}));
    EXPECT_EQ(Lignes_mp(), avant_lignes + QStringList{"U2|0001|A|GA|<null>|100"});
    EXPECT_EQ(Entetes(), avant_entetes + QStringList{"U2|0001|U2|0001|Veau"});
}

// The caller is told of each formula committed, right after its commit and before the next one is
// written, and of no other; the writer itself puts nothing into production, whatever the flags say.
TEST_F(Nutriciel, SuiviDesSeulesFormulesEcrites) {
    auto orben = Substitut(QStringLiteral("FORMULATION.DB"), QStringLiteral("ORBEN"));
    formula::Cree_schema_formulation(*orben);
    foundation::OraDatabaseOrig = orben;
    factories::usine.UID_ORIGINE = QStringLiteral("ORBEN");
    factories::usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
    // Both production flags are on and the three ST_PFO rows match the formulas by number and
    // version, so a DT_PD that stays Null cannot be put down to a disabled setting.
    foundation::configuration_site.MAJ_DATE_PROD_ORBEN = true;
    formules_a_produire = true;
    for (int k = 1; k <= 3; ++k)
        orben->Execute(QStringLiteral("INSERT INTO ST_PFO (SP_NR, VE_NR, VE_NR_TOON, SY_NR, DT_VAN) "
                                      "VALUES (?, 7, 7, 35, '2026-01-10 00:00:00')"),
                       {500 + k});
    // The header is the last insert of a formula, so U2 fails when its line is already written.
    movane->Execute(
        "CREATE TRIGGER REFUS BEFORE INSERT ON impform WHEN NEW.CD_FORM = 'U2' BEGIN "
        "SELECT RAISE(ABORT, 'refusée'); END");
    QStringList suivies;
    Ok();
    std::vector<formula::Type_formule> formules;
    for (int k = 1; k <= 3; ++k) {
        auto f = Formule(QStringLiteral("U%1").arg(k), QStringLiteral("U%1").arg(k), QStringLiteral("Porc"), 7,
                         {{100, "A", "GA"}});
        f.numero = 500 + k;
        formules.push_back(f);
    }
    Envoie(formules);
    Exporte_formules_NUTRICIEL(3, movane, [&](const formula::Type_formule& f) {
        // What the base holds at that moment.
        suivies << f.code_usine + QLatin1Char(':') + Entetes().join(QLatin1Char(','));
    });
    // U1 is reported while the base holds U1 alone, and U3 once U1 and U3 are there; U2 appears
    // neither as a report nor as a row.
    EXPECT_EQ(suivies, (QStringList{"U1:U1|0007|U1|0007|Porc", "U3:U1|0007|U1|0007|Porc,U3|0007|U3|0007|Porc"}));
    EXPECT_EQ(testsupport::Lignes(orben, "SELECT DISTINCT DT_PD FROM ST_PFO"), QStringList{"<null>"});
}

// Zeros pad the version up to four digits, but a longer number is not cut.
TEST(CodeVersion, QuatreChiffresAuMoins) {
    EXPECT_EQ(Code_version(3), QStringLiteral("0003"));
    EXPECT_EQ(Code_version(7), QStringLiteral("0007"));
    EXPECT_EQ(Code_version(12345), QStringLiteral("12345"));
}

}  // namespace

namespace {

TEST_F(Nutriciel, PiloteLitLeFichierRje) {
    const QString rje = testsupport::Chemin(QStringLiteral("ENVOI.RJE"));
    auto f = Formule("R1", "R1", "Relu", 5, {{40, "MP1", "GMP1"}, {60, "MP2", "GMP2"}});
    ASSERT_TRUE(formula::Ecrit_formule_rje(f, rje, false));
    // No Envoie here: the formula reaches the export through the file alone.
    Transfert_RJE_NUTRICIEL(rje, movane);
    EXPECT_EQ(Entetes(), QStringList{"R1|0005|R1|0005|Relu"});
    EXPECT_EQ(Lignes_mp().size(), 2);
}

}  // namespace
