#include "formula/import/formula_import.h"

#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formula/sent_list/sent_list.h"
#include "platform/text/textfile.h"

using namespace formula;
using testsupport::Messages;

namespace {

// An export file as the formulation side writes it: key, tag and data separated by "|", the
// ingredient lines with their code, name and value. The first formula gives percentages, the
// second (after its column titles ending in "POIDS") weights in kilograms of a 5000 kg batch.
const QStringList fichier_export = {
    "000123         |01|000123",
    "000123         |02|FR",
    "000123         |03|  TRUIE GESTANTE FARINE  ",
    "000123         |09|1",
    "000123         |11|14/12/2026 10:30:00",
    "000123         |22|4000",
    "000123         |27|COMP           |LIBMP          |PCT",
    "000123         |15|19             |BLE TENDRE     |40.5",
    "000123         |15|194            |ORGE           |30",
    "000123         |15|2801           |TOURTEAU SOJA  |29.4",
    "000123         |17|13             |PROTEINE BRUTE ||16.25",
    "000123         |17|22             |ENERGIE        ||9.8",
    "000124         |01|000124",
    "000124         |03|PORC FINITION",
    "000124         |11|14-DEC-26",
    "000124         |22|5000",
    "000124         |27|COMP           |LIBMP          |POIDS",
    "000124         |15|MAIS           |MAIS           |2000",
    "000124         |15|SEL            |SEL            |125",
    "000124         |15|CARB           |CARBONATE      |2870",
    "",
};

class Import_formules : public ::testing::Test {
protected:
    void SetUp() override {
        factories::usine.NOM_USINE = QStringLiteral("VANNES");
        factories::usine.CODE_USINE_ORBEN = QStringLiteral("21");
        export_ = testsupport::Chemin(QStringLiteral("EXPORT.ALL"));
        rje = testsupport::Chemin(QStringLiteral("TRANSFERT.RJE"));
    }
    void Ecrit(const QString& chemin, const QStringList& lignes) {
        ASSERT_TRUE(platform::Ecrit_fichier_windows(chemin, lignes));
    }

    QString export_, rje;
};

TEST_F(Import_formules, ImportDUnFichierDExport) {
    Ecrit(export_, fichier_export);
    ASSERT_TRUE(Importe_fichier_formules(export_, rje, false));
    EXPECT_TRUE(Messages::Affiches().empty());

    ASSERT_EQ(formules_lues.size(), 2u);
    EXPECT_EQ(codes_elements_envoyes, (QStringList{"123", "124"}));
    EXPECT_EQ(lignes_elements_envoyes, (QStringList{"TRUIE GESTANTE FARINE", "PORC FINITION"}));
    EXPECT_EQ(raisons_elements_envoyes, (QStringList{"", ""}));

    const Type_formule& a = formules_lues[0];
    EXPECT_EQ(a.numero, 123);
    EXPECT_EQ(a.code_gestion, QStringLiteral("123"));
    EXPECT_EQ(a.code_usine, QStringLiteral("123"));
    EXPECT_EQ(a.indice_version, 1);
    EXPECT_EQ(a.nom, QStringLiteral("TRUIE GESTANTE FARINE"));
    EXPECT_EQ(a.date_validation, QDateTime(QDate(2026, 12, 14), QTime(0, 0)));  // the time of day dropped
    EXPECT_EQ(a.taille_batch, 4000);
    ASSERT_EQ(a.nb_lignes, 3);
    // Percentages completed to 100 on the largest line, whose kilograms follow.
    EXPECT_DOUBLE_EQ(a.lignes[1].pourcentage, 40.6);
    EXPECT_DOUBLE_EQ(a.lignes[1].quantite_batch, 1624);
    EXPECT_DOUBLE_EQ(a.lignes[2].pourcentage, 30);
    EXPECT_DOUBLE_EQ(a.lignes[2].quantite_batch, 1200);
    EXPECT_DOUBLE_EQ(a.total, 99.9);
    EXPECT_EQ(a.lignes[1].code_gestion_mp, QStringLiteral("1900"));
    EXPECT_EQ(a.lignes[1].code_usine_mp, QStringLiteral("1900"));
    EXPECT_EQ(a.lignes[2].code_gestion_mp, QStringLiteral("1940"));
    EXPECT_EQ(a.lignes[3].code_gestion_mp, QStringLiteral("2801"));
    EXPECT_EQ(a.lignes[1].nom_mp, QStringLiteral("BLE TENDRE"));
    ASSERT_EQ(a.nb_nutriments, 2);
    EXPECT_EQ(a.nutriments[1].numero_nutriment, 13);
    EXPECT_EQ(a.nutriments[1].nom_nutriment, QStringLiteral("PROTEINE BRUTE"));
    EXPECT_DOUBLE_EQ(a.nutriments[1].valeur, 16.25);

    // Weights: 125 kg of 5000 kg is 2.5 %; the largest line takes the rest.
    const Type_formule& b = formules_lues[1];
    EXPECT_EQ(b.date_validation.date(), QDate(2026, 12, 14));
    EXPECT_DOUBLE_EQ(b.lignes[1].pourcentage, 40);
    EXPECT_DOUBLE_EQ(b.lignes[2].pourcentage, 2.5);
    EXPECT_DOUBLE_EQ(b.lignes[2].quantite_batch, 125);
    EXPECT_DOUBLE_EQ(b.lignes[3].pourcentage, 57.5);
    EXPECT_DOUBLE_EQ(b.lignes[3].quantite_batch, 2875);

    // The RJE file holds both, in the free layout: read back, the codes are whole and the
    // nutrients keep their numbers.
    ASSERT_EQ(Decharge_fichier_rje(rje), 2);
    EXPECT_EQ(formules_lues[0].numero, 123);
    EXPECT_EQ(formules_lues[0].nom, QStringLiteral("TRUIE GESTANTE FARINE"));
    EXPECT_DOUBLE_EQ(formules_lues[0].lignes[1].pourcentage, 40.6);
    EXPECT_EQ(formules_lues[0].lignes[1].code_usine_mp, QStringLiteral("1900"));
    EXPECT_EQ(formules_lues[0].nutriments[1].numero_nutriment, 13);
    EXPECT_EQ(formules_lues[0].nutriments[2].nom_nutriment, QStringLiteral("ENERGIE"));
    EXPECT_DOUBLE_EQ(formules_lues[1].lignes[3].pourcentage, 57.5);
    EXPECT_EQ(formules_lues[1].nb_nutriments, 0);
}

TEST_F(Import_formules, LeDrapeauDAjoutEnchaineLesFichiers) {
    Ecrit(export_, fichier_export);
    const QString second = testsupport::Chemin(QStringLiteral("SECOND.ALL"));
    Ecrit(second, {"77|01|77", "77|03|VEAU", "77|22|1000", "77|15|5|LAIT|100"});

    ASSERT_TRUE(Importe_fichier_formules(export_, rje, false));
    ASSERT_TRUE(Importe_fichier_formules(second, rje, true));
    // The lists hold the last file's formulas; the RJE file all of them.
    EXPECT_EQ(codes_elements_envoyes, QStringList{"77"});
    ASSERT_EQ(Decharge_fichier_rje(rje), 3);
    EXPECT_EQ(formules_lues[2].numero, 77);
    EXPECT_EQ(formules_lues[2].lignes[1].code_usine_mp, QStringLiteral("5000"));

    // Without the flag the RJE file is made anew.
    ASSERT_TRUE(Importe_fichier_formules(second, rje, false));
    EXPECT_EQ(Decharge_fichier_rje(rje), 1);
}

TEST_F(Import_formules, CodesDesMatieresEtDatesDeValidation) {
    Erreur_export erreur;
    const auto f = Lit_formules_export({"1|01|", "1|22|100", "1|15|AB|A|10", "1|15|ABC|B|10", "1|15|ABCD|C|10",
                                        "1|15|ABCDE|D|10", "1|15||E|60", "X|01|"},
                                       erreur);
    ASSERT_TRUE(f.has_value()) << erreur.raison.toStdString();
    ASSERT_EQ(f->size(), 2u);
    QStringList codes;
    for (int i = 1; i <= f->at(0).nb_lignes; ++i) codes << f->at(0).lignes[size_t(i)].code_gestion_mp;
    EXPECT_EQ(codes, (QStringList{"AB00", "ABC0", "ABCD", "ABCDE", "0000"}));
    EXPECT_EQ(f->at(1).code_gestion, QStringLiteral("0"));  // a key that is not a number

    // Tags of no use here are skipped, however they are written.
    const auto autres = Lit_formules_export(
        {"1|01|", "1|15.5|x", "1|0112222222222222222222222222222222|15", "1|-15|x", "1|1e300|x", "1|15|19|BLE|100"},
        erreur);
    ASSERT_TRUE(autres.has_value()) << erreur.raison.toStdString();
    ASSERT_EQ(autres->size(), 1u);
    EXPECT_EQ(autres->at(0).nb_lignes, 1);

    struct Cas {
        QString texte;
        QDate date;
    };
    const Cas cas[] = {
        {"14/12/2026 10:30:00", {2026, 12, 14}}, {"05/03/2024", {2024, 3, 5}}, {"2026-12-14 10:30:00", {2026, 12, 14}},
        {"2025-01-31", {2025, 1, 31}},           {"05-MAR-24", {2024, 3, 5}},  {" 14/12/2026 ", {2026, 12, 14}}};
    for (const Cas& c : cas) {
        const auto d = Lit_formules_export({"1|01|", "1|11|" + c.texte}, erreur);
        ASSERT_TRUE(d.has_value()) << c.texte.toStdString() << " : " << erreur.raison.toStdString();
        EXPECT_EQ(d->at(0).date_validation, QDateTime(c.date, QTime(0, 0))) << c.texte.toStdString();
    }
}

// A file with a line that cannot be read is refused whole: the message names the line, the RJE
// file and the lists keep what they held.
TEST_F(Import_formules, UnFichierMalFormeNImporteRien) {
    struct Cas {
        const char* nom;
        QStringList lignes;
        int ligne;
        QString raison;
    };
    const QStringList debut = {"000123|01|000123", "000123|22|4000"};
    const Cas cas[] = {
        {"bad percentage", debut + QStringList{"000123|15|19|BLE|4O.5"}, 3,
         "le pourcentage de la matière n'est pas un nombre : '4O.5'"},
        {"comma decimal", debut + QStringList{"000123|15|19|BLE|40,5"}, 3,
         "le pourcentage de la matière n'est pas un nombre : '40,5'"},
        {"truncated ingredient", debut + QStringList{"000123|15|19|BLE"}, 3,
         "la ligne est incomplète (4 champs au lieu de 5)"},
        {"truncated nutrient", debut + QStringList{"000123|17|13|PB|"}, 3,
         "la ligne est incomplète (4 champs au lieu de 6)"},
        {"bad nutrient value", debut + QStringList{"000123|17|13|PB||beaucoup"}, 3,
         "la valeur du nutriment n'est pas un nombre : 'beaucoup'"},
        {"bad batch",
         {"000123|01|000123", "000123|22|quatre mille"},
         2,
         "la taille de batch n'est pas un nombre : 'quatre mille'"},
        {"batch out of range",
         {"000123|01|000123", "000123|22|40000"},
         2,
         "la taille de batch est hors limites : 40000"},
        {"bad date", debut + QStringList{"000123|11|31/02/2026"}, 3,
         "la date de validation est illisible : '31/02/2026'"},
        {"weights without batch",
         {"1|01|1", "1|27|A|B|POIDS", "1|15|19|BLE|125"},
         3,
         "des poids sont donnés sans taille de batch (balise 22)"},
    };
    for (const Cas& c : cas) {
        Ecrit(rje, {"CONTENU PRECEDENT"});
        formules_lues = {Type_formule{}};
        codes_elements_envoyes = {QStringLiteral("ancien")};
        Ecrit(export_, c.lignes);
        Messages::Repondre(platform::Reponse::Ok);
        EXPECT_FALSE(Importe_fichier_formules(export_, rje, true)) << c.nom;
        EXPECT_EQ(Messages::Textes(),
                  QStringList{"Le fichier " + export_ + " ne peut être importé : ligne " + QString::number(c.ligne) +
                              ", " + c.raison + ".\rAucune formule de ce fichier n'est importée."})
            << c.nom;
        Messages::Efface();
        EXPECT_EQ(platform::Lit_lignes_windows(rje), QStringList{"CONTENU PRECEDENT"}) << c.nom;
        EXPECT_EQ(formules_lues.size(), 1u) << c.nom;
        EXPECT_EQ(codes_elements_envoyes, QStringList{"ancien"}) << c.nom;
    }
}

// What the import skips: a line without a readable tag, a line before the first formula, a date
// or a batch size left empty; each is told, the formulas read in full.
TEST_F(Import_formules, LignesPasseesSansRefuserLeFichier) {
    Erreur_export erreur;
    QStringList ignorees;
    const auto f = Lit_formules_export(
        {"EXPORT DU 14/12/2026", "000123|03|AVANT", "000123|01|000123", "000123 15 19 BLE 40", "000123|A5|19|BLE|40",
         "000123|11|", "000123|22|", "000123|03|TRUIE", "000123|15|19|BLE|100"},
        erreur, &ignorees);
    ASSERT_TRUE(f.has_value()) << erreur.raison.toStdString();
    ASSERT_EQ(f->size(), 1u);
    EXPECT_EQ(f->at(0).nom, QStringLiteral("TRUIE"));
    EXPECT_EQ(f->at(0).nb_lignes, 1);
    EXPECT_EQ(f->at(0).date_validation, Type_formule{}.date_validation);  // none given
    EXPECT_EQ(
        ignorees,
        (QStringList{"ligne 1 ignorée : balise absente ou illisible",
                     "ligne 2 ignorée : elle précède la première formule (balise 1)",
                     "ligne 4 ignorée : balise absente ou illisible", "ligne 5 ignorée : balise absente ou illisible",
                     "ligne 6 ignorée : date de validation absente", "ligne 7 ignorée : taille de batch absente"}));
}

// An ingredient code holding a comma would move the fields of its RJE record: the code of another
// column would reach the factory. The file is refused whole, the RJE file kept as it was.
TEST_F(Import_formules, UneVirguleDansUnCodeRefuseLeFichier) {
    Ecrit(rje, {"CONTENU PRECEDENT"});
    QStringList lignes = fichier_export;
    lignes[18] = QStringLiteral("000124         |15|SEL,FIN        |SEL            |125");
    Ecrit(export_, lignes);
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Importe_fichier_formules(export_, rje, true));
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Le fichier " + export_ +
                          " ne peut être importé : la formule 124 (PORC FINITION) n'est pas transmissible, le code "
                          "usine de la ligne 2 \"SEL,FIN\" contient une virgule.\rAucune formule de ce fichier "
                          "n'est importée."});
    EXPECT_EQ(platform::Lit_lignes_windows(rje), QStringList{"CONTENU PRECEDENT"});

    // A long code reaches the RJE file whole, both as the factory and the management code.
    lignes[18] = QStringLiteral("000124         |15|SELMARINFIN12  |SEL            |125");
    Ecrit(export_, lignes);
    ASSERT_TRUE(Importe_fichier_formules(export_, rje, false));
    ASSERT_EQ(Decharge_fichier_rje(rje), 2);
    EXPECT_EQ(formules_lues[1].lignes[2].code_usine_mp, QStringLiteral("SELMARINFIN12"));
    EXPECT_EQ(formules_lues[1].lignes[2].code_gestion_mp, QStringLiteral("SELMARINFIN12"));
}

TEST_F(Import_formules, FichierIntrouvable) {
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Importe_fichier_formules(export_, rje, false));
    EXPECT_EQ(Messages::Textes(), QStringList{"Impossible de créer le fichier '" + export_ +
                                              ",\rSoit le répertoire n'existe pas, soit le fichier existe et est "
                                              "utilisé.\rContrôlez cela et recommencez !"});
    EXPECT_FALSE(QFile::exists(rje));
}

TEST_F(Import_formules, DecoupeDUneLigneDExport) {
    const Type_champs_ligne c = Decoupe_ligne_export(QStringLiteral(" 000123   | 15 |19  | BLE, TENDRE |40.5 "));
    ASSERT_EQ(c.nb_champs, 5);
    EXPECT_EQ(c.champs[1], QStringLiteral(" 000123   "));  // the first field keeps its blanks
    EXPECT_EQ(c.champs[2], QStringLiteral("15 "));         // later fields lose their leading blanks
    EXPECT_EQ(c.champs[4], QStringLiteral("BLE, TENDRE "));
    EXPECT_EQ(c.champs[5], QStringLiteral("40.5"));
    EXPECT_EQ(Decoupe_ligne_export(QStringLiteral("K|03|")).nb_champs, 2);  // a trailing "|" adds nothing
    EXPECT_EQ(Decoupe_ligne_export(QStringLiteral("K|17|13|PB||9.8")).nb_champs, 6);
}

}  // namespace
