/*
 * Checks the export of formulas to the ZOV base, both the exact SQL sent and the rows it leaves.
 * Statements go through a recording connection laid over a substitute database; the fixture seeds
 * and reads the substitute directly, so the record holds the export's statements alone. A test
 * queues formulas, calls Exporte_formules_ZOV with a count that the export may lower, then
 * compares statements, rows and messages. The serial number box is replaced by a function that
 * takes its answers from a shared queue. Other tests cover a server that stops, the KAPLUND text
 * file and the RJE route.
 */
#include "formats/database_exports/zov_export.h"

#include <QDir>
#include <deque>

#include "export_fixture.h"
#include "formats/database_exports/export_common.h"
#include "formula/formulation/formulation_schema.h"
#include "formula/sent_list/sent_list.h"
#include "foundation/databases/connections.h"
#include "platform/database/recording_connection.h"

using namespace formats;
using namespace testexport;

namespace {

// The answers typed in the serial number's box, in order; nothing: cancelled.
std::deque<std::optional<QString>> saisies;
// Counts how often the box was opened, which tells a question that was cancelled from one that was
// never asked; both give the number 0.
int questions = 0;

class Zov : public Exports {
protected:
    void SetUp() override {
        Exports::SetUp();
        saisies.clear();
        questions = 0;
        // Stands in for the real window, so no dialog opens. An exhausted queue counts as a
        // cancellation, which ends the questions instead of looping on them.
        Saisie_numero_serie = [](const QString& invite) -> std::optional<QString> {
            EXPECT_EQ(invite, QStringLiteral("Entrez un n° de série pour cet envoi groupé : "));
            ++questions;
            if (saisies.empty()) return std::nullopt;
            auto s = saisies.front();
            saisies.pop_front();
            return s;
        };
        substitut = Substitut(QStringLiteral("ZOV.DB"), QStringLiteral("dbo"));
        Cree_tables_ZOV(*substitut);
        // The export sees the recorder, while the fixture keeps the connection underneath. Rows
        // can therefore be read back even after the recorder has been told to stop.
        zov = std::make_shared<platform::Connexion_enregistreuse>(substitut);
        foundation::AdoConnectionDest = zov;
        factories::usine.CODE_USINE_ORBEN = QStringLiteral("35");
        factories::usine.CODE_USINE_GESTION = QStringLiteral("U5");
        // Raw materials carry archive version 2 and finished articles version 4, so the two
        // version columns of FORMULEH_MP can be told apart in the expected SQL.
        for (const char* mp : {"MP1", "MP2", "MP3"})
            Ligne_zov("INSERT INTO CM_ARTICLEQ (CMARQ_id, CMARQ_version_arh) VALUES (?, 2)", {QString::fromUtf8(mp)});
        Article("AB12", "B3");
        // Each nutrient has an identifier, a number for supervised feeds and a number for ordinary
        // feeds. PROT is thus found as 1 or as 101, depending on which column the export searches.
        substitut->Execute("INSERT INTO CM_NUTRIMENT VALUES ('PROT', 1, 101), ('LYS', 7, 107), ('CEND''X', 9, 109)");
    }
    void Ligne_zov(const char* sql, const QVariantList& valeurs) {
        substitut->Execute(QString::fromUtf8(sql), valeurs);
    }
    // The article's identifier is the management code of a formula, and its refbase the factory
    // code, here U_ plus the identifier. The export looks the article up by the first and updates
    // its formula version by the second.
    void Article(const char* code, const char* lieu, const char* presentation = "FA") {
        Ligne_zov(
            "INSERT INTO CM_ARTICLEQ (CMARQ_id, CMPRS_id, CMARQ_version_arh, CMARQ_lieu_fabr, CMARQ_refbase) "
            "VALUES (?, ?, 4, ?, ?)",
            {QString::fromUtf8(code), QString::fromUtf8(presentation), QString::fromUtf8(lieu),
             QStringLiteral("U_") + QString::fromUtf8(code)});
    }
    // The numbers 11 and 12 end up in FRMMP_code_format. Lysine is given a content of 0 so that
    // the expected SQL can show that such a nutrient is neither looked up nor written.
    static formula::Type_formule Formule_ab12(int version = 3) {
        return Formule("U_AB12", "AB12", "Truie gestante", version,
                       {{60, "MP1", "G1", "Blé", 11}, {40, "MP2", "G2", "Orge", 12}},
                       {{101, "Protéines", 15.5}, {107, "Lysine", 0}});
    }
    QStringList Lignes(const char* sql) { return testsupport::Lignes(substitut, sql); }
    platform::Connexion_ptr substitut;
    std::shared_ptr<platform::Connexion_enregistreuse> zov;
};

TEST_F(Zov, InstructionsDansLOrdre) {
    Envoie({Formule_ab12(3)});
    // The count must be a variable, because the export writes back to it when it drops a formula.
    int16_t nb = 1;
    EXPECT_EQ(Exporte_formules_ZOV(nb, false), 1);
    // Dates as yyyymmdd, which the server reads the same whatever its language: before, they went
    // as month/day/year texts.
    EXPECT_EQ(zov->Textes(),
              (QStringList{
                  "select * from CM_ARTICLEQ where CMARQ_id = 'MP1'",
                  "select * from CM_ARTICLEQ where CMARQ_id = 'MP2'",
                  "select * from CM_ARTICLEQ where CMARQ_id = 'AB12'",
                  "BEGIN TRANSACTION",
                  "delete FORMULEQ_MP where CMARQ_id = 'AB12'",
                  "delete from FORMULEQ_NUTRIMENT where CMARQ_id = 'AB12'",
                  "delete FORMULEQ where CMARQ_id = 'AB12'",
                  "delete FORMULEH_MP where CMARH_id = 'AB12' and FRMEC_version = 3 and CMARH_version = 4",
                  "delete from FORMULEH_NUTRIMENT where CMARH_id = 'AB12' and FRMEC_version = 3 and CMARH_version = 4",
                  "delete FORMULEH where CMARH_id = 'AB12' and FRMEC_version = 3 and CMARH_version = 4",
                  "insert into FORMULEQ_MP(CMARQ_id,FRMEC_version,FRMMP_CMARQ_id,FRMMP_cellule,FRMMP_code_format,"
                  "FRMMP_taux_incorporation,FRMMP_prix) values ('AB12',3,'MP1',0,11,60,0)",
                  "insert into FORMULEQ_MP(CMARQ_id,FRMEC_version,FRMMP_CMARQ_id,FRMMP_cellule,FRMMP_code_format,"
                  "FRMMP_taux_incorporation,FRMMP_prix) values ('AB12',3,'MP2',0,12,40,0)",
                  "select * from CMARQ_FAB where CMARQ_id = 'AB12'",
                  "insert CMARQ_FAB (CMARQ_id, CMARF_coef_peremption, CMARF_unite_fabr,CMARF_mini_fabr) values "
                  "('AB12',1,1000,1000)",
                  "Insert into FORMULEQ(CMARQ_id,FRMEC_version,FRMEC_etiquette,FRMEC_date_creation,FRMEC_date_maj,"
                  "FRMEC_usine,FRMEC_ref,FRMEC_version_ORBEN) values ('AB12',3,-1,'20261214','20261214',8,'20261214',"
                  "0)",
                  "select * from FORMULEQ_INTERF where CMARQ_id = 'AB12' and FRMEC_version = 3",
                  "insert FORMULEQ_INTERF values ('AB12',3,NULL,'20261214','20261214')",
                  "insert into FORMULEH_MP(CMARH_id,CMARH_version,FRMEC_version,FRMMP_CMARH_id,FRMMP_CMARH_version,"
                  "FRMMP_cellule,FRMMP_code_format,FRMMP_taux_incorporation,FRMMP_prix) values "
                  "('AB12',4,3,'MP1',2,0,11,60,0)",
                  "insert into FORMULEH_MP(CMARH_id,CMARH_version,FRMEC_version,FRMMP_CMARH_id,FRMMP_CMARH_version,"
                  "FRMMP_cellule,FRMMP_code_format,FRMMP_taux_incorporation,FRMMP_prix) values "
                  "('AB12',4,3,'MP2',2,0,12,40,0)",
                  "Execute DORVAKQL_NT.ZOV.dbo.versionformule_update @CMARQ_id = 'AB12',@CMARH_version = "
                  "4,@CMARQ_version_formule = 3",
                  "Update CM_ARTICLEQ set CMARQ_version_formule = 3 where CMARQ_refbase = 'U_AB12'",
                  "Insert into FORMULEH(CMARH_id,CMARH_version,FRMEC_version,FRMEC_etiquette,FRMEC_date_creation,"
                  "FRMEC_date_maj,FRMEC_version_ORBEN) values ('AB12',4,3,'-1','20261214','20261214',0)",
                  "Select CMNUT_id from CM_NUTRIMENT where CMNUT_no_formulation_aliment = 101",
                  "insert into FORMULEQ_NUTRIMENT(CMARQ_id,FRMEC_version,CMNUT_id,CMNUT_code_format,FRMNT_teneur,"
                  "FRMNT_garantie) values('AB12',3,'PROT',101,15.5,15.5)",
                  "insert into FORMULEH_NUTRIMENT(CMARH_id,CMARH_version,FRMEC_version,CMNUT_id,CMNUT_code_format,"
                  "FRMNT_teneur,FRMNT_garantie) values('AB12',4,3,'PROT',101,15.5,15.5)",
                  "COMMIT TRANSACTION",
              }));
    // The plain-SQL statements' effect on the stand-in.
    EXPECT_EQ(Lignes("SELECT * FROM FORMULEQ"), QStringList{"AB12|3|-1|20261214|20261214|8|20261214|0"});
    EXPECT_EQ(Lignes("SELECT * FROM CMARQ_FAB"), QStringList{"AB12|1|1000|1000"});
    EXPECT_EQ(Lignes("SELECT CMARQ_version_formule FROM CM_ARTICLEQ WHERE CMARQ_id = 'AB12'"), QStringList{"3"});
    EXPECT_EQ(Lignes("SELECT * FROM FORMULEQ_NUTRIMENT"), QStringList{"AB12|3|PROT|101|15.5|15.5"});
    EXPECT_EQ(numero_serie_envoi, 0);
    EXPECT_EQ(questions, 0);
}

// The number is asked for at sites 601, 602 and 605 when more than one formula is sent. At 602 the
// answers abc, 32001 and -4 each bring a message and a new question, and 32000, the limit itself,
// is accepted at the fourth. An answer of 17.4 is cut to 17, while an empty answer or a
// cancellation gives 0 without a message.
TEST_F(Zov, NumeroDeSerieDUnEnvoiGroupe) {
    const struct {
        const char* site;
        int nb_formules;
        std::vector<std::optional<QString>> saisies;
        QStringList messages;
        int numero;
        int questions;
    } cas[] = {
        {"601", 1, {}, {}, 0, 0},
        {"35", 2, {}, {}, 0, 0},
        {"602",
         2,
         {QString("abc"), QString("32001"), QString("-4"), QString("32000")},
         {"Vous devez saisir un numérique !", "Le n° de série ne doit pas dépasser 32000 !",
          "Le n° de série ne peut pas être négatif !"},
         32000,
         4},
        {"605", 2, {QString("17.4")}, {}, 17, 1},
        {"601", 3, {QString("")}, {}, 0, 1},
        {"601", 2, {std::nullopt}, {}, 0, 1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.site);
        factories::usine.CODE_USINE_ORBEN = QString::fromUtf8(c.site);
        saisies.assign(c.saisies.begin(), c.saisies.end());
        questions = 0;
        testsupport::Messages::Efface();
        // One confirmation for each expected message, since a wrong answer is reported before the
        // box opens again.
        Ok(c.messages.size());
        std::vector<formula::Type_formule> formules;
        // The formulas of a group are identical, so each replaces the one before it and FORMULEQ
        // ends with the single row that the reference check expects.
        for (int i = 0; i < c.nb_formules; ++i) formules.push_back(Formule_ab12(3));
        Envoie(formules);
        int16_t nb = static_cast<int16_t>(c.nb_formules);
        Exporte_formules_ZOV(nb, false);
        EXPECT_EQ(testsupport::Messages::Textes(), c.messages);
        EXPECT_EQ(numero_serie_envoi, c.numero);
        EXPECT_EQ(questions, c.questions);
        // The reference: the serial number, else today.
        EXPECT_EQ(Lignes("SELECT FRMEC_ref FROM FORMULEQ"),
                  QStringList{c.numero ? QString::number(c.numero) : QStringLiteral("20261214")});
    }
    // The unattended mode asks nothing.
    platform::Fixe_messages_silencieux(true);
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("602");
    questions = 0;
    Envoie({Formule_ab12(3), Formule_ab12(3)});
    int16_t nb = 2;
    Exporte_formules_ZOV(nb, false);
    platform::Fixe_messages_silencieux(false);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(numero_serie_envoi, 0);
}

TEST_F(Zov, RefusDesFormules) {
    Article("CD34", "U4");
    Ok(4);
    // The total is 50 + 30 + 20 = 100, so the unknown MPZ is the sole ground for refusal.
    auto manque = Formule("U_X", "CD34", "Porc", 1, {{50, "MP1", "G1"}, {30, "MP2", "G2"}, {20, "MPZ", "GZ"}});
    auto exact = Formule_ab12(3);
    // Lines are numbered from 1, so this is MP1. The total 99.9995 times 500 is 49999.75, which
    // rounds to 50000 and so to 100 %; the 99.998 of the next formula is exactly 49999 steps and
    // stays below.
    exact.lignes[1].pourcentage = 59.9995;  // 99.9995: to the nearest 1/500
    auto trop_bas = Formule("U_CD34", "CD34", "Porc bas", 2, {{59.998, "MP1", "G1"}, {40, "MP2", "G2"}});
    auto inconnue = Formule("U_EF", "EF56", "Inconnue", 1, {{100, "MP1", "G1"}});
    Envoie({exact, manque, trop_bas, inconnue});
    int16_t nb = 4;
    // Only the formula with the unknown raw material leaves the list and lowers the count. The two
    // others that are refused stay in formules_lues and are still counted, so 3 is not the number
    // written.
    EXPECT_EQ(Exporte_formules_ZOV(nb, false), 3);
    EXPECT_EQ(nb, 3);
    EXPECT_EQ(
        testsupport::Messages::Textes(),
        (QStringList{"ATTENTION, la mp MPZ n'existe pas dans le ZOV !", "Je ne peux pas envoyer la formule Porc !",
                     "Impossible d'envoyer Porc bas, le % total de la formule est de 99.998 % !",
                     "EF56 : Mauvais code formule, créez ce produit auparavant dans la Gescom de DORVAK !"}));
    ASSERT_EQ(formula::formules_lues.size(), 3u);
    EXPECT_EQ(formula::formules_lues[1].nom, QStringLiteral("Porc bas"));
    EXPECT_EQ(Lignes("SELECT CMARQ_id, FRMEC_version FROM FORMULEQ"), QStringList{"AB12|3"});
}

TEST_F(Zov, CellulesVersionsEtSitesDeFabrication) {
    Article("CD34", "U7");
    Article("GH78", "U5", "GR");
    // Rows on both sides of the versions to be sent: the old ones of AB12 must all go, while 10
    // and 61 of CD34 must survive the send of version 60.
    substitut->Execute(
        "INSERT INTO FORMULEQ (CMARQ_id, FRMEC_version) VALUES ('AB12', 10), ('AB12', 60), "
        "('CD34', 10), ('CD34', 61)");
    substitut->Execute("INSERT INTO FORMULEQ_INTERF VALUES ('AB12', 12, 1, '20260101', '1')");
    // The same raw material twice in one formula, to see how the rows are kept apart. ZOV accepts
    // this: the current table numbers the cells 0 and 1, while the history table has 0 for both.
    auto deux_fois = Formule("U_AB12", "AB12", "Deux fois", 12, {{60, "MP1", "G1"}, {40, "MP1", "G1"}});
    Ok();
    Envoie({deux_fois, Formule("U_CD34", "CD34", "Version 60", 60, {{100, "MP2", "G2"}}),
            Formule("U_GH78", "GH78", "Granulé", 1, {{100, "MP3", "G3"}})});
    int16_t nb = 3;
    EXPECT_EQ(Exporte_formules_ZOV(nb, false), 3);
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{"ATTENTION, l'usine de fabrication est U7, signalez le au ZOV !"});
    // Version 12 replaced every version of AB12; version 60 only version 60 of CD34.
    EXPECT_EQ(Lignes("SELECT CMARQ_id, FRMEC_version, FRMEC_usine FROM FORMULEQ ORDER BY 1, 2"),
              (QStringList{"AB12|12|8", "CD34|10|<null>", "CD34|60|7", "CD34|61|<null>", "GH78|1|5"}));
    EXPECT_EQ(Lignes("SELECT FRMMP_CMARQ_id, FRMMP_cellule FROM FORMULEQ_MP WHERE CMARQ_id = 'AB12'"),
              (QStringList{"MP1|0", "MP1|1"}));
    EXPECT_EQ(Lignes("SELECT FRMMP_CMARH_id, FRMMP_cellule FROM FORMULEH_MP WHERE CMARH_id = 'AB12'"),
              (QStringList{"MP1|0", "MP1|0"}));
    // The interface row of version 12 updated, the factory's flag cleared; none for version 60.
    EXPECT_EQ(Lignes("SELECT * FROM FORMULEQ_INTERF ORDER BY 1"),
              (QStringList{"AB12|12|<null>|20261214|20261214", "GH78|1|<null>|20261214|20261214"}));
    // The manufacturing sizes differ by article: 1000 for AB12, 2500 for GH78 and 0 for CD34,
    // whose plant U7 also brings the warning.
    EXPECT_EQ(Lignes("SELECT * FROM CMARQ_FAB ORDER BY 1"),
              (QStringList{"AB12|1|1000|1000", "CD34|1|0|0", "GH78|1|2500|2500"}));
}

TEST_F(Zov, NutrimentsSelonLUsineDeGestion) {
    // With U8 the lookup goes through CMNUT_no_formulation_super instead of the number for
    // ordinary feeds.
    factories::usine.CODE_USINE_GESTION = QStringLiteral("U8");
    auto f = Formule_ab12(3);
    f.nutriments[2] = {7, "Lysine", 1.1};  // lysine, numbered 7 for supervised feeds
    formula::Ajoute_nutriment(f, {9, "Cendres", 6});
    // No nutrient is numbered 55, and the protein's 101 is not a supervised number either. Both
    // are passed over without a message and without a row.
    formula::Ajoute_nutriment(f, {55, "Inconnu", 2});
    Ok();
    Envoie({f});
    int16_t nb = 1;
    Exporte_formules_ZOV(nb, false);
    // An identifier holding an apostrophe is shown, and written all the same.
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"CEND'X"});
    EXPECT_EQ(Lignes("SELECT CMNUT_id, CMNUT_code_format FROM FORMULEQ_NUTRIMENT ORDER BY 2"),
              (QStringList{"LYS|7", "CEND'X|9"}));
    EXPECT_TRUE(Journal().contains(
        QStringLiteral("Usine U8 : Select CMNUT_id from CM_NUTRIMENT where CMNUT_no_formulation_super = 7")));
    EXPECT_TRUE(Journal().contains(QStringLiteral("Nutriment =  LYS")));
}

// The server stops in the middle of a formula: the ZOV base keeps the version it had, and the next
// formula is tried (and fails the same way on a server that is gone).
TEST_F(Zov, ServeurArreteAuMilieuDUneFormule) {
    Envoie({Formule_ab12(3)});
    int16_t nb = 1;
    Exporte_formules_ZOV(nb, false);
    const QStringList avant = Lignes("SELECT * FROM FORMULEQ_MP ORDER BY 3");
    ASSERT_EQ(avant.size(), 2);

    // Clears the record of the first send, so that the stop below is counted from the start of the
    // second.
    zov->Efface();
    // Three lookups, BEGIN, six deletes and the first insert make eleven statements, so the
    // twelfth is the insert of MP2.
    zov->Arrete_a(12);  // after the deletes and the first raw-material row
    auto f = Formule_ab12(3);
    // 70 and 30 instead of the stored 60 and 40: the total stays valid, and rows of the failed
    // send could not pass for the old ones.
    f.lignes[1].pourcentage = 70;
    f.lignes[2].pourcentage = 30;
    Ok();
    Envoie({f});
    nb = 1;
    // The second argument asks for the KAPLUND file, which must depend on the success of the ZOV
    // transaction.
    Exporte_formules_ZOV(nb, true);
    EXPECT_EQ(Lignes("SELECT * FROM FORMULEQ_MP ORDER BY 3"), avant);
    EXPECT_EQ(Lignes("SELECT COUNT(*) FROM FORMULEQ"), QStringList{"1"});
    ASSERT_EQ(testsupport::Messages::Textes().size(), 1);
    EXPECT_TRUE(testsupport::Messages::Textes()[0].startsWith(
        QStringLiteral("Impossible d'envoyer la formule Truie gestante (AB12) : rien n'a été écrit")));
    // No KAPLUND file for a formula ZOV did not take.
    EXPECT_FALSE(QDir(testsupport::Chemin(QStringLiteral("programmes/kaplund"))).exists());
}

TEST_F(Zov, FichierKaplund) {
    // The share is the root; the export adds programmes/kaplund below it, so the folder is created
    // here beforehand.
    partage_kaplund = testsupport::Dossier_test();
    QDir().mkpath(testsupport::Chemin(QStringLiteral("programmes/kaplund")));
    auto f = Formule_ab12(3);
    f.lignes[1].pourcentage = 59.5;
    f.lignes[2].pourcentage = 40.5;
    f.nom = QStringLiteral("Truie gestante été");
    Envoie({f});
    int16_t nb = 1;
    Exporte_formules_ZOV(nb, true);
    // The file is Latin-1, with é as the single byte E9, tabs between fields and CRLF line ends.
    // The header line ends with an extra tab, and the lines carry the management codes G1 and G2
    // rather than MP1 and MP2.
    EXPECT_EQ(testsupport::Lit_fichier(testsupport::Chemin(QStringLiteral("programmes/kaplund/formule_AB12_3.txt"))),
              QByteArray("AB12\t3\tTruie gestante \xe9t\xe9\t\r\nAB12\t3\tG1\t59.5\r\nAB12\t3\tG2\t40.5\r\n"));

    // A share that cannot be written: the message, and False.
    partage_kaplund = testsupport::Chemin(QStringLiteral("absent"));
    Ok();
    // Called directly, because the outcome under test is the return value and the message, not the
    // ZOV rows.
    EXPECT_FALSE(Ecrit_fichier_KAPLUND(f));
    ASSERT_EQ(testsupport::Messages::Affiches().size(), 1u);
    EXPECT_EQ(testsupport::Messages::Affiches()[0].texte,
              QStringLiteral("Impossible de créer le fichier (formule_AB12_3.txt) pour KAPLUND. La formule ne sera "
                             "donc pas exportée vers KAPLUND."));
    EXPECT_EQ(testsupport::Messages::Affiches()[0].titre, QStringLiteral("Envoi KAPLUND"));

    // A management code from the formulation base cannot take the file out of the KAPLUND folder.
    f.code_gestion = QStringLiteral("../../../PIEGE");
    // Each slash becomes an underscore and the dots stay, so the result is one plain file name
    // with no folder part.
    EXPECT_EQ(Nom_fichier_KAPLUND(f), QStringLiteral("formule_.._.._.._PIEGE_3.txt"));
}

TEST_F(Zov, PiloteBrulven) {
    // The RJE file of the send, read back.
    const QString rje = testsupport::Chemin(QStringLiteral("ENVOI.RJE"));
    auto f = Formule_ab12(3);
    ASSERT_TRUE(formula::Ecrit_formule_rje(f, rje, false));
    // With type 1 nothing reaches the ZOV connection, not even a lookup; type 2 sends the same
    // file. Running type 1 first keeps the record empty for that check.
    factories::usine.TYPE_BASE_BRULVEN = 1;
    Transfert_RJE_BRULVEN(rje, false);
    EXPECT_TRUE(zov->Textes().isEmpty());
    factories::usine.TYPE_BASE_BRULVEN = 2;
    Transfert_RJE_BRULVEN(rje, false);
    EXPECT_EQ(formula::nb_elements_envoyes, 1);
    EXPECT_EQ(Lignes("SELECT CMARQ_id, FRMEC_version FROM FORMULEQ"), QStringList{"AB12|3"});
}

}  // namespace
