#include "formula/extraction/extraction.h"

#include <gtest/gtest.h>
#include <QFile>

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_fixture.h"
#include "formula/reader/formula_reader.h"
#include "formula/rje/rje_file.h"
#include "foundation/startup/globals.h"
#include "platform/text/textfile.h"

using namespace formula;
using platform::Reponse;
using testsupport::Messages;

namespace {

class Extraction : public Formulation {
protected:
    void SetUp() override {
        // The base fixture goes first: it opens the connection through which Ligne and Version
        // insert rows.
        Formulation::SetUp();
        foundation::REP_TEMP = testsupport::Dossier_test();
        // Three decimals decide which shares count as zero: 0.0004 becomes 0.000 and blocks a
        // transfer, as a later test relies on.
        factories::usine.NB_DECIMALES_USINE = 3;
        factories::table_form_suppl = QStringLiteral("VESTRIM_FORM_SUPPL");
        factories::table_form_min = QStringLiteral("VESTRIM_FORM_MIN");
        chemin = testsupport::Chemin(QStringLiteral("RJE35_1.TMP"));
    }
    // A formula of one version (internal 1), lines of the given shares, one nutrient unless told.
    void Formule(int sp, const QList<double>& parts, bool nutriment = true) {
        // CODE_ADM holds two codes split by a comma, U40 then G40 for formula 40. The tests check
        // which of the two comes back as code_gestion.
        Ligne(QStringLiteral("SP"), QStringLiteral("NR,SY_NR,NM,CODE_ADM,BATCHQ"),
              {sp, 35, QStringLiteral("F") + QString::number(sp), QStringLiteral("U%1,G%1").arg(sp), 1000});
        Version(sp, 1, 1);
        for (int i = 0; i < parts.size(); ++i) {
            // Raw material numbers derive from the formula: 40 gives 400, 401 and so on. Beyond
            // ten shares they would run into those of formula 41, which start at 410.
            const int gs = sp * 10 + i;
            Ligne(QStringLiteral("GS"), QStringLiteral("NR,NM"), {gs, QStringLiteral("MP") + QString::number(gs)});
            Ligne(QStringLiteral("SY_GS"), QStringLiteral("SY_NR,GS_NR,CODE_ADM"),
                  {35, gs, QStringLiteral("C%1").arg(gs)});
            Ligne(QStringLiteral("ST_PFO_GS"), QStringLiteral("SP_NR,VE_NR,GS_NR,GS_NR_BASIS,SY_NR,AANDEEL"),
                  {sp, 1, gs, gs, 35, parts[i]});
        }
        // The nutrient takes the formula's own number, so formula 40 reads back nutrient 40.
        // Without these rows the extraction asks whether to send anyway.
        if (nutriment) {
            Ligne(QStringLiteral("NU"), QStringLiteral("NR,NM"), {sp, QStringLiteral("N") + QString::number(sp)});
            Ligne(QStringLiteral("ST_PFO_NU"), QStringLiteral("SP_NR,VE_NR,NU_NR,AANDEEL"), {sp, 1, sp, 1.5});
        }
    }
    QString chemin;
};

// The first call passes false as fourth argument and the second passes true; the file then holds
// both formulas, so true adds to what is there.
TEST_F(Extraction, UneFormuleParAppelEtErreursRemisesAZero) {
    // An old line is put in the error file so that finding it empty after the first call proves
    // that the call cleared it.
    ASSERT_TRUE(platform::Ecrit_fichier_windows(Chemin_rje_err(), {"ancienne erreur"}));
    Formule(40, {70, 30});
    Formule(41, {100});
    EXPECT_EQ(Extrait_formule_rje(40, 1, chemin, false, QString(), true, false), 1);
    EXPECT_EQ(platform::Lit_lignes_windows(Chemin_rje_err()), QStringList{});
    EXPECT_EQ(Extrait_formule_rje(41, 1, chemin, true, QString(), true, false), 1);
    // Asserted rather than expected, because the indexes below need two formulas. The list of
    // formulas counts from 0, but lignes and nutriments count from 1: lignes[1] is the first
    // material, 400.
    ASSERT_EQ(Decharge_fichier_rje(chemin), 2);
    EXPECT_EQ(formules_lues[0].numero, 40);
    EXPECT_EQ(formules_lues[0].code_gestion, QStringLiteral("G40"));
    EXPECT_EQ(formules_lues[0].nb_lignes, 2);
    EXPECT_EQ(formules_lues[0].lignes[1].code_usine_mp, QStringLiteral("C400"));
    EXPECT_EQ(formules_lues[0].nutriments[1].numero_nutriment, 40);
    // The base factory code equals the factory code: record 3 carries prices, read back as such.
    EXPECT_EQ(formules_lues[0].code_usine_base, QString());
    EXPECT_EQ(formules_lues[1].numero, 41);
    EXPECT_TRUE(Messages::Textes().isEmpty());
}

// With GESTION_SUPPL on, code_gestion takes the first field of "U42,G42" instead of the second.
TEST_F(Extraction, GestionDesSupplementationsPrendLeCodeUsine) {
    factories::usine.GESTION_SUPPL = true;
    Formule(42, {100});
    EXPECT_EQ(Extrait_formule_rje(42, 1, chemin, false, QString(), true, false), 1);
    ASSERT_EQ(Decharge_fichier_rje(chemin), 1);
    EXPECT_EQ(formules_lues[0].code_gestion, QStringLiteral("U42"));
}

TEST_F(Extraction, PourcentageNulOuSansNutrimentsOuIntrouvable) {
    // A share that the factory's three decimals make zero.
    Formule(43, {99.9996, 0.0004});
    transfert_en_cours = true;
    Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Extrait_formule_rje(43, 1, chemin, false, QString(), false, false), 0);
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Impossible de tranférer la formule 43/1, elle a au moins un pourcentage nul !"});
    // A refused formula returns 0 and leaves no file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(chemin));
    transfert_en_cours = false;

    // Recorded messages are cleared so that the next comparison sees only the question about
    // nutrients.
    Messages::Efface();
    Formule(44, {100}, false);
    Messages::Repondre(Reponse::Non);
    EXPECT_EQ(Extrait_formule_rje(44, 1, chemin, false, QString(), false, false), 0);
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Attention la formule F44 n'a pas de nutriments renseignés, on l'envoie quand même ?"});
    EXPECT_FALSE(QFile::exists(chemin));
    // Same formula, other answer: No gave 0 and no file, Yes writes it and gives 1.
    Messages::Repondre(Reponse::Oui);
    EXPECT_EQ(Extrait_formule_rje(44, 1, chemin, false, QString(), false, false), 1);

    // Not read: nothing written, after the question on its (empty) nutrients.
    Messages::Repondre(Reponse::Oui);
    // Formula 45 has no rows at all. The call is in adding mode, so the file must still hold just
    // formula 44 afterwards.
    EXPECT_EQ(Extrait_formule_rje(45, 1, chemin, true, QString(), false, false), 0);
    EXPECT_EQ(Decharge_fichier_rje(chemin), 1);
}

TEST_F(Extraction, RequetesDesFormulesSupplementeesEtMinerales) {
    // Every value bound, the site as a number: a code or a name cannot change the statement.
    const QString long_nom = QString(99, 'a') + QStringLiteral("'bc");
    Instruction_formulation i = Requete_formules_supplementees(40);
    EXPECT_EQ(i.sql, QStringLiteral("Select * from VESTRIM_FORM_SUPPL where CODE_USINE = ? and CODE_ORBEN_BASE = ? and "
                                    "ACTIVE <> 0"));
    EXPECT_EQ(i.valeurs, (QVariantList{35LL, QStringLiteral("40")}));
    i = Requete_noms_formules_supplementees(QStringLiteral("G'1"), QStringLiteral("S1"));
    EXPECT_EQ(i.sql, QStringLiteral("Select * from VESTRIM_FORM_SUPPL where CODE_USINE = ? and CODE_GESCOM_BASE = ? "
                                    "and ACTIVE <> 0 and Code_supplementation = ?"));
    // The apostrophe in G'1 is bound as it stands, neither doubled nor removed.
    EXPECT_EQ(i.valeurs, (QVariantList{35LL, QStringLiteral("G'1"), QStringLiteral("S1")}));
    // Cut to 100 characters: the apostrophe at the 100th place stays whole.
    i = Mise_a_jour_noms_formule_supplementee(long_nom, QStringLiteral("Usine"), QStringLiteral("G1"),
                                              QStringLiteral("S1"));
    EXPECT_EQ(i.sql, QStringLiteral("Update VESTRIM_FORM_SUPPL set Nom_formule_supplementee = ?,"
                                    "Nom_formule_supplementee_usine = ? where CODE_USINE = ? and Code_gescom_base = ? "
                                    "and Code_supplementation = ?"));
    // Values follow the question marks: the two names of the Set clause first, then site, code and
    // supplementation.
    EXPECT_EQ(i.valeurs, (QVariantList{QString(99, 'a') + QStringLiteral("'"), QStringLiteral("Usine"), 35LL,
                                       QStringLiteral("G1"), QStringLiteral("S1")}));
    i = Requete_formules_minerales(QStringLiteral("U40"), QDate(2026, 12, 14));
    EXPECT_EQ(i.sql, QStringLiteral("Select * from VESTRIM_FORM_MIN where CODE_USINE = ? and CODE_USINE_BASE = ? and "
                                    "DATE_CREATION > to_date(?,'dd/mm/yyyy')"));
    // The limit is four days before the date given: 14/12/2026 becomes 10/12/2026. The comparison
    // is strict and to_date yields midnight, so an order created exactly then is left out and one
    // created later that day is kept.
    EXPECT_EQ(i.valeurs, (QVariantList{35LL, QStringLiteral("U40"), QStringLiteral("10/12/2026")}));
}

}  // namespace
