// The outside feed system export: the DOSPR / DOSPF files byte for byte, mailed through a real SMTP
// server, the choice tables, and the window.
#include "formats/feed_system/quambel.h"

#include <gtest/gtest.h>

#include "common/smtp_server.h"
#include "factories/record/factory_fixture.h"
#include "formats/feed_system/quambel_window.h"
#include "formula/formulation/formulation_fixture.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/startup/globals.h"
#include "foundation/widgets/grid_model.h"

using namespace formats;
using platform::Reponse;
using testsupport::Messages;

namespace {

// The table pins fifteen significant digits, no exponent and no trailing zeros. In doubles 100 -
// 87.9 is slightly under 12.1, and rounding to fifteen digits brings back "12.1".
TEST(QuambelNombres, FormeLaPlusCourte) {
    const std::pair<double, const char*> cas[] = {
        {12.5, "12.5"},
        {100 - 87.9, "12.1"},
        {2250, "2250"},
        {0.000012, "0.000012"},
        {1e20, "100000000000000000000"},
        {-0.5, "-0.5"},
        {1.0 / 3, "0.333333333333333"},
        {0, "0"},
    };
    for (const auto& [valeur, attendu] : cas) EXPECT_EQ(Nombre_quambel(valeur), QString(attendu)) << attendu;
    // An empty result means all codes are numbers, and a leading blank as in " 20" is accepted.
    // Otherwise the offending code itself comes back, ready for a message.
    EXPECT_EQ(Code_nutriment_incorrect({"13", " 20", "1"}), QString());
    EXPECT_EQ(Code_nutriment_incorrect({"13", "MS", "1"}), QStringLiteral("MS"));
}

TEST(QuambelLignes, DospfEtDosprDeLExemple) {
    formula::Type_formule f;
    f.numero = 1234567;  // more than 6 digits: its last 6
    f.nom = QStringLiteral("Porc croissance");
    formula::Ajoute_nutriment(f, {1, QStringLiteral("PROT"), 16.5});
    // Nutrient 13 is exported as its complement to 100 under the name MS: 100 - 88.5 = 11.5. The
    // other nutrients keep their own name and value.
    formula::Ajoute_nutriment(f, {13, QStringLiteral("HUMIDITE"), 88.5});
    formula::Ajoute_nutriment(f, {20, QStringLiteral("ENERGIE"), 2250});
    // The nutrient list's order, a nutrient missing from the formula writes nothing.
    EXPECT_EQ(Lignes_dospf(f, {"13", "99", "1"}),
              (QStringList{"234567\tPorc croissance\tMS\t13\t11.5", "234567\tPorc croissance\tPROT\t1\t16.5"}));
    formula::Type_matiere_premiere m;
    m.numero_mp = 501;
    m.dosage_min = 0.02;
    m.nb_analyses = 2;
    // The analyses are filled from index 1, so with nb_analyses = 2 the entries used are 1 and 2.
    m.analyses[1] = {13, QStringLiteral("HUMIDITE"), 87.9};
    m.analyses[2] = {20, QStringLiteral("ENERGIE"), 2250};
    EXPECT_EQ(Lignes_dospr(m, {"20", "13"}), (QStringList{"501\t0.02\t20\t2250", "501\t0.02\t13\t12.1"}));
}

// Adds a running SMTP server and one small data set to the Formulation fixture. The keys must
// agree across the tables: formula 1234567 version 1, raw material 501, site 35 and nutrients 1,
// 13 and 20 link the rows that the exports read.
class Quambel : public Formulation {
protected:
    void SetUp() override {
        Formulation::SetUp();
        // A fatal failure here ends SetUp and keeps the test body from running. The server is
        // started before its address is copied into the site settings.
        ASSERT_TRUE(smtp.Demarre());
        auto& site = foundation::configuration_site;
        site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
        site.ADRESSE_SMTP = smtp.Adresse();
        site.EMAIL_FORMULATEUR = QStringLiteral("formulation@feru.example");
        foundation::REP_TEMP = testsupport::Dossier_test();
        auto& u = factories::usine;
        u.NOM_USINE = QStringLiteral("SAINT-MALO");
        u.NB_DECIMALES_USINE = 3;
        u.QUANTITE_BATCH = 1000;
        u.EMAIL_QUAMBEL = QStringLiteral("quambel@usine.example");
        foundation::Verifie_existence_tables_QUAMBEL(base);
        // Nutrients: 1 and 13 in sequence 1, 20 in sequence 2.
        for (const auto& [nr, nm, seq] :
             {std::tuple{1, "PROT", 1}, {13, "HUMIDITE", 1}, {20, "ENERGIE", 2}, {21, "ABC", 1}}) {
            // Nutrient 21 gets the code "ABC" where the others use their number, which gives the
            // window test a code to refuse.
            Ligne("NU", "NR,NM,CODE,SEQ,LA",
                  {nr, nm, nr == 21 ? QVariant("ABC") : QVariant(QString::number(nr)), seq, 1});
            Ligne("NU_TAAL", "NR,TAAL_CODE,DESCR", {nr, "FR", QString(nm).toLower()});
        }
        // A formula of 7 digits with its nutrients.
        Ligne("SP", "NR,SY_NR,NM,CODE_ADM,BATCHQ,SEQ", {1234567, 35, "Porc croissance", "F1,G1", 1000, 4});
        Ligne("SP_TAAL", "SP_NR,TAAL_CODE,DESCR", {1234567, "FR", "Porc croissance"});
        Version(1234567, 1, 1);
        Ligne("GS", "NR,NM,CODE,LA,SEQ", {501, "Blé", "501", 1, 7});
        Ligne("GS_TAAL", "GS_NR,TAAL_CODE,NM,DESCR", {501, "FR", "Blé", "Blé tendre"});
        // The stored minimum dosage of 20 appears in the DOSPR file as 0.02, a thousandth of it.
        Ligne("SY_GS", "SY_NR,GS_NR,CODE_ADM,DOSAGE_MIN", {35, 501, "U501,G501", 20});
        Ligne("ST_PFO_GS", "SP_NR,VE_NR,GS_NR,GS_NR_BASIS,SY_NR,AANDEEL", {1234567, 1, 501, 501, 35, 100});
        for (const auto& [nu, v] : {std::pair{1, 16.5}, {13, 88.5}, {20, 2250.0}})
            Ligne("ST_PFO_NU", "SP_NR,VE_NR,NU_NR,AANDEEL", {1234567, 1, nu, v});
        Ligne("MX", "NR", {1});
        // Analyses of raw material 501: 13 is exported as 100 - 87.9 = 12.1, while 1 goes out
        // unchanged as 10.25.
        for (const auto& [nu, v] : {std::pair{13, 87.9}, {1, 10.25}})
            Ligne("MX_GS_NU", "MX_NR,GS_NR,NU_NR,AN", {1, 501, nu, v});
    }
    // GoogleTest builds a new fixture object for each test, so each test has its own server and
    // the mails of another test are not counted.
    testsupport::Serveur_smtp smtp;
};

TEST_F(Quambel, FichierDesFormulesEnvoyeOctetPourOctet) {
    // Two answers for two messages, in order: the notice about the formula not found, then the
    // confirmation of sending.
    Messages::Repondre({Reponse::Ok, Reponse::Ok});
    // Formula 999 has no row. It is reported by its name and left out, yet the rest is sent and
    // the result is still true.
    EXPECT_TRUE(Envoie_formules_quambel({{"1234567", "1", "Porc croissance"}, {"999", "1", "Absente"}},
                                        {"13", "1", "20"}, QStringLiteral("quambel@usine.example")));
    EXPECT_EQ(Messages::Textes(), (QStringList{"Impossible de trouver la formule Absente", "Données envoyées !"}));
    const QByteArray attendu =
        "234567\tPorc croissance\tMS\t13\t11.5\r\n"
        "234567\tPorc croissance\tPROT\t1\t16.5\r\n"
        "234567\tPorc croissance\tENERGIE\t20\t2250\r\n";
    // The file follows the order of the nutrient list given, 13, 1, 20, and the formula number
    // 1234567 is cut to its last six digits.
    EXPECT_EQ(testsupport::Lit_fichier(Chemin_dospf()), attendu);
    const auto c = smtp.Messages(1);
    // Stops the test before c[0] is read if the mail did not arrive.
    ASSERT_EQ(c.size(), 1);
    EXPECT_EQ(c[0].Entete("subject"), QStringLiteral("Envoi des formules du Quamberio pour l'usine de SAINT-MALO"));
    EXPECT_EQ(c[0].Entete("to"), QStringLiteral("quambel@usine.example"));
    EXPECT_TRUE(c[0].corps.contains(QStringLiteral("Détachez ce fichier sur votre bureau puis lancez QUAMBEL !")));
    ASSERT_EQ(c[0].pieces_jointes.size(), 1);
    EXPECT_EQ(c[0].pieces_jointes[0].nom, QStringLiteral("DOSPF_ORBEN.TXT"));
    EXPECT_EQ(c[0].pieces_jointes[0].contenu, attendu);
}

TEST_F(Quambel, FichierDesMatieresPremieresEtCourrielRefuse) {
    // One answer is enough: the unknown raw material 999 is skipped without a message, unlike an
    // unknown formula.
    Messages::Repondre(Reponse::Ok);
    EXPECT_TRUE(Envoie_matieres_quambel({"999", "501"}, {"13", "1"}, QStringLiteral("quambel@usine.example")));
    EXPECT_EQ(testsupport::Lit_fichier(Chemin_dospr()), QByteArray("501\t0.02\t13\t12.1\r\n501\t0.02\t1\t10.25\r\n"));
    EXPECT_EQ(Messages::Textes(), QStringList{"Données envoyées !"});

    // A mail the server does not take is not announced as sent.
    const testsupport::Port_ferme ferme;
    // Points the site at a port where nothing listens, so the connection fails. SetUp puts the
    // working address back for the next test.
    foundation::configuration_site.ADRESSE_SMTP = QStringLiteral("127.0.0.1:") + QString::number(ferme.Numero());
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Envoie_matieres_quambel({"501"}, {"13"}, QStringLiteral("quambel@usine.example")));
    // The text is compared by its beginning, since what follows the address is not fixed by this
    // test. The size check must come first, as the next line reads element 0.
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(
        Messages::Textes()[0].startsWith(QStringLiteral("Les données n'ont pas été envoyées à quambel@usine.example")));
}

TEST_F(Quambel, LaFenetreChoisitEnregistreEtEnvoie) {
    auto propre = testusine::Prepare_base(testusine::Mode::Fichier);
    propre->Execute(QStringLiteral("DELETE FROM SEQ_QUAMBERIO"));
    // Sequence 1 selects the nutrients offered for site 35, which leaves out nutrient 20 of
    // sequence 2. This row and the ones below must be stored before the window is opened, because
    // its grids are checked as soon as it is shown.
    propre->Execute(QStringLiteral("INSERT INTO SEQ_QUAMBERIO(CODE_USINE,SEQUENCE) VALUES (35,'1')"));
    foundation::REP_TEMP = testsupport::Dossier_test();
    // The user sees nutrients 1, 13 and 21 through his profile (20 is of another sequence anyway).
    foundation::login_windows = QStringLiteral("jdupont");
    // The rows form a chain from the Windows login: JD ties GBR to GBR_AUT, and 7 ties that to AUT
    // and to the visible nutrients.
    Ligne("GBR", "CODE,GBR_OS", {"JD", "jdupont"});
    Ligne("GBR_AUT", "GBR_CODE,AUT_NR", {"JD", 7});
    Ligne("AUT", "NR,NU_AL_VIS", {7, 0});
    for (int nu : {1, 13, 21}) Ligne("AUT_NU_VIS", "AUT_NR,NU_NR", {7, nu});
    Ligne("VESTRIM_FORMULE_QUAMBEL", "CODE_USINE,CODE_FORMULE", {35, "1234567"});

    FRM_quambel f;
    f.show();
    EXPECT_EQ(f.TXT_email_QUAMBEL->text(), QStringLiteral("quambel@usine.example"));
    auto& mp = *f.GRD_mp[0];
    // Row 0 is the heading, so one raw material gives 2 rows, and three nutrients give 4 in the
    // nutrient grid.
    ASSERT_EQ(mp.Nb_lignes(), 2);
    EXPECT_EQ(mp.Texte(1, 1), QStringLiteral("Blé"));
    auto& formules = *f.GRD_mp[1];
    ASSERT_EQ(formules.Nb_lignes(), 2);
    EXPECT_EQ(formules.Texte(1, 2), QStringLiteral("1234567"));
    EXPECT_EQ(formules.Texte(1, 5), QStringLiteral("X"));  // stored choice
    auto& nut = *f.GRD_nut[0];
    ASSERT_EQ(nut.Nb_lignes(), 4);                                                // abc, humidite, prot
    EXPECT_EQ(Codes_coches(nut, Grille_quambel::Nutriments), QStringList{"13"});  // dry matter always
    EXPECT_EQ(f.GRD_nut[1]->Nb_lignes(), 4);

    // Dry matter cannot be unticked; another nutrient ticks in both grids.
    const int humidite = nut.Texte(2, 2) == "13" ? 2 : -1;
    // The steps below address rows by fixed number (1 abc, 2 humidite, 3 prot), so the test stops
    // if the order differs.
    ASSERT_EQ(humidite, 2);
    f.Bascule_nutriment(2);
    EXPECT_EQ(nut.Texte(2, 4), QStringLiteral("X"));
    f.Bascule_nutriment(3);
    EXPECT_EQ(f.GRD_nut[1]->Texte(3, 4), QStringLiteral("X"));

    // A nutrient whose code is not a number is refused: nothing is stored.
    f.Bascule_nutriment(1);
    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(f.Valider(1));
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Le code de nutriment ABC n'est pas un nombre : la sélection n'est pas enregistrée."});
    // The refusal covers the whole selection: 1 and 13 were ticked and valid, but they are not
    // stored either.
    EXPECT_TRUE(Lignes("SELECT CODE_NUTRIMENT FROM VESTRIM_NUTRIMENT_QUAMBEL").isEmpty());
    // Toggling row 1 again unticks ABC; otherwise the save made by Transferer would be refused
    // too.
    f.Bascule_nutriment(1);

    // Sending saves first, then mails the formula file.
    Messages::Efface();
    // Oui answers the question before sending, Ok closes the confirmation after it.
    Messages::Repondre({Reponse::Oui, Reponse::Ok});
    f.Transferer(1);
    EXPECT_EQ(Messages::Textes(), (QStringList{"Voulez-vous envoyer les formules QUAMBEL ?", "Données envoyées !"}));
    EXPECT_EQ(Lignes("SELECT CODE_USINE, CODE_NUTRIMENT FROM VESTRIM_NUTRIMENT_QUAMBEL ORDER BY 2"),
              (QStringList{"35|1", "35|13"}));
    // 13 comes before 1, as in the grid, where humidite stands above prot, and not as in the
    // sorted query above.
    EXPECT_EQ(testsupport::Lit_fichier(Chemin_dospf()),
              QByteArray("234567\tPorc croissance\tMS\t13\t11.5\r\n234567\tPorc croissance\tPROT\t1\t16.5\r\n"));

    // Raw materials: ticking the row by a drag over the Ok column, then saving the tab.
    Bascule_lignes_quambel(mp, Grille_quambel::Matieres, 0, 1);
    Messages::Efface();
    EXPECT_TRUE(f.Valider(0));
    EXPECT_EQ(Lignes("SELECT CODE_MP FROM VESTRIM_MP_QUAMBEL WHERE CODE_USINE = 35"), QStringList{"501"});
    // Saving also brings the list held in memory into line with the table.
    EXPECT_EQ(factories::codes_mp_quambel, QStringList{"501"});

    // Only the selection shown.
    f.CHK_selection[1]->setChecked(true);
    f.Affiche_selection(1);
    // The box of the other tab follows, so both nutrient grids show the same filter.
    EXPECT_TRUE(f.CHK_selection[0]->isChecked());
    // Unticked rows get height 0 and are not removed, so row numbers stay valid.
    EXPECT_EQ(nut.Hauteur_ligne(1), 0);  // abc, not ticked
    // Column 0 numbers the visible rows: humidite is still row 2 but is now the first one shown.
    EXPECT_EQ(nut.Texte(2, 0), QStringLiteral("1"));
}

}  // namespace
