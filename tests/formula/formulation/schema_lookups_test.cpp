#include <gtest/gtest.h>

#include "formula/formulation/formulation_fixture.h"
#include "formula/formulation/schema_lookups.h"

using namespace formula;

TEST_F(Formulation, LeSubstitutRangeUnTexteVideCommeNull) {
    Ligne(QStringLiteral("SY"), QStringLiteral("NR,NM,DESCR"), {35, QStringLiteral("SAINT-MALO"), QString("")});
    base->Execute(QStringLiteral("UPDATE ORBEN.SY SET NM = '' WHERE NR = 35"));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT NR FROM SY WHERE NM is Null and DESCR is Null")), QStringList{"35"});
}

TEST_F(Formulation, DescriptionsEtNomsDeLaBase) {
    Ligne(QStringLiteral("SP_TAAL"), QStringLiteral("SP_NR,TAAL_CODE,DESCR,NM"),
          {100, QStringLiteral("FR"), QStringLiteral("  Truie gestante  "), QStringLiteral("TG")});
    // A description made only of spaces counts as none; the row's NM, PORC, is not used in its
    // place.
    Ligne(QStringLiteral("SP_TAAL"), QStringLiteral("SP_NR,TAAL_CODE,DESCR,NM"),
          {101, QStringLiteral("FR"), QStringLiteral("   "), QStringLiteral("PORC")});
    // The only row for 102 is Dutch, so the French lookup must find nothing.
    Ligne(QStringLiteral("SP_TAAL"), QStringLiteral("SP_NR,TAAL_CODE,DESCR,NM"),
          {102, QStringLiteral("NL"), QStringLiteral("Zeug"), QStringLiteral("Z")});
    Ligne(QStringLiteral("SY"), QStringLiteral("NR,NM,DESCR"),
          {35, QStringLiteral(" SAINT-MALO "), QStringLiteral("   ")});
    // DESCR wins over NM when it is not blank and is returned with its spaces, whereas site 35
    // falls back to its NM, which is trimmed. The name also begins like that of 35, so "SAINT-MALO
    // N" must pick 36.
    Ligne(QStringLiteral("SY"), QStringLiteral("NR,NM,DESCR"),
          {36, QStringLiteral("SAINT-MALO NORD"), QStringLiteral(" Usine du port ")});
    // The apostrophe checks that a name can be searched without breaking the statement.
    Ligne(QStringLiteral("SY"), QStringLiteral("NR,NM,DESCR"),
          {61, QStringLiteral("L'ISLE"), QStringLiteral("L'Isle")});
    // Links version 3 of formula 100 to plant 7; version 4 has no such row and so gives 0.
    Ligne(QStringLiteral("FO"), QStringLiteral("SP_NR,VE_NR,PL_NR"), {100, 3, 7});
    Ligne(QStringLiteral("PL"), QStringLiteral("NR,NM"), {7, QStringLiteral("Saint-Malo presse 2 ")});
    Ligne(QStringLiteral("NU"), QStringLiteral("NR,NM"), {13, QStringLiteral("PROTEINE BRUTE")});
    // Differs from nutrient 13 by case, so a search that ignored case could not tell the two
    // beginnings apart.
    Ligne(QStringLiteral("NU"), QStringLiteral("NR,NM"), {14, QStringLiteral("Proteine digestible")});

    struct Cas {
        QString nom, obtenu, attendu;
    };
    // The lookups run while this table is being built, so every row must be inserted before it.
    // Numbers are turned into text so that one loop can compare them all.
    const std::vector<Cas> cas = {
        {"description trimmed", Renvoie_description_formule("100"), "Truie gestante"},
        {"blank description", Renvoie_description_formule("101"), ""},
        {"no French row", Renvoie_description_formule("102"), ""},
        {"zero", Renvoie_description_formule("0"), ""},
        {"empty", Renvoie_description_formule(""), ""},
        {"system NM when DESCR is blank", Renvoie_nom_systeme(35), "SAINT-MALO"},
        {"system DESCR as stored", Renvoie_nom_systeme(36), " Usine du port "},
        {"unknown system", Renvoie_nom_systeme(99), ""},
        {"system by name", QString::number(Renvoie_numero_systeme("L'ISLE")), "61"},
        {"system by a name's beginning", QString::number(Renvoie_numero_systeme("  SAINT-MALO N")), "36"},
        {"no such system", QString::number(Renvoie_numero_systeme("BREST")), "0"},
        {"plant of a version", QString::number(Renvoie_numero_usine_production(100, 3)), "7"},
        {"no plant", QString::number(Renvoie_numero_usine_production(100, 4)), "0"},
        {"plant name", Renvoie_nom_usine_production(7), "Saint-Malo presse 2 "},
        // The case-sensitive LIKE of the formulation base.
        {"nutrient by name", QString::number(Renvoie_code_nutriment_ORBEN("PROTEINE")), "13"},
        {"nutrient other case", QString::number(Renvoie_code_nutriment_ORBEN("Proteine")), "14"},
    };
    for (const Cas& c : cas) EXPECT_EQ(c.obtenu, c.attendu) << c.nom.toStdString();
}

TEST_F(Formulation, NomsDesSystemesEtDesUsinesGardesLeTempsDUnEnvoi) {
    Ligne(QStringLiteral("SY"), QStringLiteral("NR,NM,DESCR"),
          {35, QStringLiteral(" SAINT-MALO "), QStringLiteral(" ")});
    Ligne(QStringLiteral("SY"), QStringLiteral("NR,NM,DESCR"),
          {36, QStringLiteral("SAINT-MALO NORD"), QStringLiteral(" Usine du port ")});
    Ligne(QStringLiteral("SY"), QStringLiteral("NR,NM"), {37, QStringLiteral("L'ISLE")});
    Ligne(QStringLiteral("PL"), QStringLiteral("NR,NM"), {7, QStringLiteral("Saint-Malo presse 2 ")});
    // A plant without a name must give an empty text, like an unknown one.
    Ligne(QStringLiteral("PL"), QStringLiteral("NR"), {8});
    // A name without a number: it must not turn up as the name of plant 0, which is asked for
    // below.
    Ligne(QStringLiteral("PL"), QStringLiteral("NM"), {QStringLiteral("sans numéro")});
    // Kept or not, every name is the one the statement a name gives.
    const auto Noms = [] {
        // Besides known numbers, each list asks for 99, which has no row, and for 0.
        QStringList n;
        for (int systeme : {35, 36, 37, 99, 0}) n << Renvoie_nom_systeme(systeme);
        for (int usine : {7, 8, 99, 0}) n << Renvoie_nom_usine_production(usine);
        return n;
    };
    const QStringList attendus = {
        "SAINT-MALO", " Usine du port ", "L'ISLE", "", "", "Saint-Malo presse 2 ", "", "", ""};
    // Taken with no guard alive, this is the reference for the guarded reads.
    ASSERT_EQ(Noms(), attendus);
    // Changes the tables through base and not through the global connection, so it still works
    // once that global points elsewhere or is closed. For system 36 it is DESCR that changes,
    // since it takes precedence over NM.
    const auto Renomme = [&](const QString& systeme, const QString& usine) {
        base->Execute(QStringLiteral("UPDATE SY SET DESCR = ? WHERE NR = 36"), {systeme});
        base->Execute(QStringLiteral("UPDATE PL SET NM = ? WHERE NR = 7"), {usine});
    };
    {
        // The guard acts through its lifetime: names are kept until this block ends.
        const Noms_formulation_gardes envoi;
        EXPECT_EQ(Noms(), attendus);
        // Read once for the send: a change made meanwhile waits for the next one, also under a
        // second guard inside the first.
        Renomme(QStringLiteral("Port"), QStringLiteral("Presse 3"));
        {
            const Noms_formulation_gardes imbrique;
            EXPECT_EQ(Renvoie_nom_systeme(36), QStringLiteral(" Usine du port "));
        }
        // Checked after the inner guard has gone: its end must not drop the names the outer one
        // still keeps.
        EXPECT_EQ(Renvoie_nom_usine_production(7), QStringLiteral("Saint-Malo presse 2 "));
        // Another connection (or another schema owner) reads the tables again.
        foundation::OraDatabaseOrig =
            platform::Connexion::Ouvre_substitut_oracle(base->Chemin_fichier(), QStringLiteral("ORBEN"));
        // The new connection opens the same file, so "Port" proves a fresh read; the kept name
        // would still be " Usine du port ".
        EXPECT_EQ(Renvoie_nom_systeme(36), QStringLiteral("Port"));
        // Renamed again before the owner changes, otherwise a name kept from the second connection
        // could not be told from one read anew.
        Renomme(QStringLiteral("Quai"), QStringLiteral("Presse 4"));
        factories::usine.UID_ORIGINE.clear();
        EXPECT_EQ(Renvoie_nom_systeme(36), QStringLiteral("Quai"));
        EXPECT_EQ(Renvoie_nom_usine_production(7), QStringLiteral("Presse 4"));
        // A closed connection gives no name, as the statement a name does.
        foundation::OraDatabaseOrig->Ferme();
        EXPECT_EQ(Renvoie_nom_systeme(36), QString());
    }
    // Only the second connection was closed; base is still open and takes its place again.
    foundation::OraDatabaseOrig = base;
    Renomme(QStringLiteral("Bassin"), QStringLiteral("Presse 5"));
    EXPECT_EQ(Renvoie_nom_systeme(36), QStringLiteral("Bassin"));  // the send over, nothing is kept
    EXPECT_EQ(Renvoie_nom_usine_production(7), QStringLiteral("Presse 5"));
}

// Three versions for three cases: a reason with a French description, a reason described only in
// Dutch, and no reason.
TEST_F(Formulation, RaisonDeLaVersion) {
    Version(200, 1, 1);
    Version(200, 2, 2);
    Version(200, 3, 3);
    base->Execute(QStringLiteral("UPDATE ST_PFO SET ET_REASON_NR = 5 WHERE VE_NR = 1"));
    base->Execute(QStringLiteral("UPDATE ST_PFO SET ET_REASON_NR = 6 WHERE VE_NR = 2"));
    Ligne(QStringLiteral("SP"), QStringLiteral("NR,SY_NR,NM"), {200, 35, QStringLiteral("VL")});
    Ligne(QStringLiteral("ET_REASON"), QStringLiteral("NR,CODE"), {5, QStringLiteral("PRIX")});
    Ligne(QStringLiteral("ET_REASON"), QStringLiteral("NR,CODE"), {6, QStringLiteral("QUAL")});
    Ligne(QStringLiteral("ET_REASON_TAAL"), QStringLiteral("ET_REASON_NR,TAAL_CODE,DESCR"),
          {5, QStringLiteral("FR"), QStringLiteral("Variation des prix")});
    Ligne(QStringLiteral("ET_REASON_TAAL"), QStringLiteral("ET_REASON_NR,TAAL_CODE,DESCR"),
          {6, QStringLiteral("NL"), QStringLiteral("Kwaliteit")});

    // The code is an output parameter. It is preset before each call to tell a code that was
    // emptied from one that was left alone.
    QString code = QStringLiteral("ancien");
    EXPECT_EQ(Renvoie_raison_version(200, 1, code), QStringLiteral("Variation des prix"));
    EXPECT_EQ(code, QStringLiteral("PRIX"));
    code = QStringLiteral("ancien");
    EXPECT_EQ(Renvoie_raison_version(200, 2, code), QString());  // no French description: no row
    // Emptied although reason 6 has the code QUAL: without a French description, neither text nor
    // code is returned.
    EXPECT_EQ(code, QString());
    code = QStringLiteral("ancien");
    EXPECT_EQ(Renvoie_raison_version(200, 3, code), QString());  // no reason at all
    EXPECT_EQ(code, QString());

    foundation::OraDatabaseOrig.reset();  // a statement that does not run leaves the code as it was
    code = QStringLiteral("ancien");
    EXPECT_EQ(Renvoie_raison_version(200, 1, code), QString());
    EXPECT_EQ(code, QStringLiteral("ancien"));
    // With no connection a lookup returns an empty text instead of failing.
    EXPECT_EQ(Renvoie_description_formule("100"), QString());
}

TEST_F(Formulation, CodesUsineDesMatieresEtDesFormules) {
    Ligne(QStringLiteral("SY_GS"), QStringLiteral("SY_NR,GS_NR,CODE_ADM"), {35, 1208, QStringLiteral("B12 ,G-77")});
    // B1 is also the beginning of B12, so finding 1300 shows that the whole field is compared.
    Ligne(QStringLiteral("SY_GS"), QStringLiteral("SY_NR,GS_NR,CODE_ADM"), {35, 1300, QStringLiteral("B1")});
    Ligne(QStringLiteral("SY_GS"), QStringLiteral("SY_NR,GS_NR,CODE_ADM"), {36, 1400, QStringLiteral("B1")});
    Ligne(QStringLiteral("GS"), QStringLiteral("NR,NM"), {1208, QStringLiteral(" BLE TENDRE ")});
    Ligne(QStringLiteral("GS_TAAL"), QStringLiteral("GS_NR,TAAL_CODE,DESCR"),
          {1208, QStringLiteral("FR"), QStringLiteral(" Blé tendre ")});
    Ligne(QStringLiteral("GS"), QStringLiteral("NR,NM"), {1300, QStringLiteral("MAIS")});
    Ligne(QStringLiteral("SP"), QStringLiteral("NR,SY_NR,CODE_ADM,LA,DT_CRE"),
          {500, 35, QStringLiteral("A100,G100"), 1, QStringLiteral("2025-01-01 00:00:00")});
    // Shares the factory code A100 with formula 500 but was created a year later, which makes it
    // the default choice.
    Ligne(QStringLiteral("SP"), QStringLiteral("NR,SY_NR,CODE_ADM,LA,DT_CRE"),
          {501, 35, QStringLiteral("A100,G101"), 1, QStringLiteral("2026-01-01 00:00:00")});
    // The first field of the code is empty and LA is 0, so this formula is found only when
    // inactive ones are asked for.
    Ligne(QStringLiteral("SP"), QStringLiteral("NR,SY_NR,CODE_ADM,LA,DT_CRE"),
          {502, 35, QStringLiteral(",A200"), 0, QStringLiteral("2026-02-01 00:00:00")});
    // Only formula 500 has a displayed version 4 (internal 1). Asking for that version therefore
    // picks 500 over the newer 501.
    Version(500, 1, 4);

    EXPECT_EQ(Renvoie_mp_par_code_usine("B12"), QStringLiteral("1208"));  // "B12,G77" cleaned, first field
    EXPECT_EQ(Renvoie_mp_par_code_usine("B1"), QStringLiteral("1300"));   // the site's row, not site 36's
    // An unknown material gives "0", whereas an unknown formula gives an empty text; callers have
    // to test for each differently.
    EXPECT_EQ(Renvoie_mp_par_code_usine("Z9"), QStringLiteral("0"));
    // The quotes belong to the code being searched, so this matches no row and gives "0" like any
    // unknown code.
    EXPECT_EQ(Renvoie_mp_par_code_usine("B1' OR '1'='1"), QStringLiteral("0"));
    EXPECT_EQ(Renvoie_description_mp(1208), QStringLiteral("Blé tendre"));
    EXPECT_EQ(Renvoie_description_mp(1300), QStringLiteral("MAIS"));  // no language row: the name
    EXPECT_EQ(Renvoie_description_mp(9999), QString());

    EXPECT_EQ(Renvoie_formule_par_code_usine("A100"), QStringLiteral("501"));  // active ones, newest first
    EXPECT_EQ(Renvoie_formule_par_code_usine("A100", false, 4), QStringLiteral("500"));
    EXPECT_EQ(Renvoie_formule_par_code_usine("A200"), QString());  // not active
    EXPECT_EQ(Renvoie_formule_par_code_usine("A200", true), QStringLiteral("502"));
    EXPECT_EQ(Renvoie_formule_par_code_usine("A100", false, 0, "36"), QString());

    // With these two settings on, the lookups give back the factory code itself instead of the
    // internal number: B12 stays B12 and no longer becomes 1208.
    factories::usine.ENVOI_CODES_MATIERES_USINE = 1;
    factories::usine.ENVOI_CODES_FORM_USINE = 1;
    EXPECT_EQ(Renvoie_mp_par_code_usine("B12"), QStringLiteral("B12"));
    EXPECT_EQ(Renvoie_formule_par_code_usine("A100"), QStringLiteral("A100"));

    // The codes now come from COR_OBJ, where F-01 stands for formula 500 at site 35. This takes
    // precedence over the setting above, which is still on: F-01 gives 500, and the unknown F-02
    // gives an empty text instead of being handed back.
    factories::usine.CODE_ADMIN_DANS_TABLE = true;
    Ligne(QStringLiteral("COR_OBJ"), QStringLiteral("COR_TYPE_NR,COR_NR,CODE_INT1,CODE_EXT1"),
          {21, 35, QStringLiteral("500"), QStringLiteral("F-01")});
    EXPECT_EQ(Renvoie_formule_par_code_usine("F-01"), QStringLiteral("500"));
    EXPECT_EQ(Renvoie_formule_par_code_usine("F-02"), QString());
}
