/*
 * Checks how formulas written to an RJE file come back as display lines, first in file order and
 * then sorted by factory code. The cases write formulas through the fixture, read them with
 * Lit_formules_envoyees, then call Tri_formules_envoyees, which reorders and rewrites what the
 * read left behind. Both functions work on shared global lists where one index stands for one
 * formula, so the lines, management codes, reasons and medicated flags must move together. The
 * last case reads a path where nothing was written.
 */
#include "formula/sent_list/sent_list.h"

#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formula/rje/rje_file.h"

using namespace formula;

namespace {

// The internal version is set 10 above the displayed one, so a line built from the wrong field
// shows: version 3 would appear as 13. The base factory code starts equal to the factory code; the
// medicated case overrides it.
Type_formule Formule(int32_t numero, const QString& nom, const QString& code_usine, const QString& code_gestion,
                     int16_t version, const QString& raison) {
    Type_formule f;
    f.numero = numero;
    f.nom = nom;
    f.code_usine = code_usine;
    f.code_usine_base = code_usine;
    f.code_gestion = code_gestion;
    f.indice_version = version;
    f.version_interne = version + 10;
    f.total = 100;
    f.code_raison = raison;
    return f;
}

// The final layout: the first part in 35 characters.
QString L35(const QString& debut, const QString& fin) { return debut.leftJustified(35, ' ', true) + fin; }

// gtest builds a new fixture for each test, so premiere_ecrite starts false each time, while the
// global lists outlive the test.
class Liste_envoi : public ::testing::Test {
protected:
    void SetUp() override { chemin = testsupport::Chemin(QStringLiteral("RJE.TMP")); }
    void Ecrit(Type_formule f) {
        // The flag is false for the first formula and true for the next ones, which lets several
        // formulas gather in one file. A failed ASSERT only leaves this helper, not the calling
        // test, and the flag then stays unchanged.
        ASSERT_TRUE(Ecrit_formule_rje(f, chemin, premiere_ecrite, 0, 0, true));
        premiere_ecrite = true;
    }
    QString chemin;
    bool premiere_ecrite = false;
};

TEST_F(Liste_envoi, LignesLuesPuisTrieesParCodeUsine) {
    Ecrit(Formule(11, QStringLiteral("Porc croissance"), QStringLiteral("B"), QStringLiteral("GB"), 3, "R1"));
    Ecrit(Formule(12, QStringLiteral("Vache laitiere"), QStringLiteral("A"), QStringLiteral("GA"), 4, "R2"));
    Ecrit(Formule(13, QStringLiteral("Lapin"), QString(), QString(), 1, "R3"));
    Lit_formules_envoyees(chemin);
    ASSERT_EQ(nb_elements_envoyes, 3);
    // Before sorting, the lines keep the order of writing. A formula without a factory code still
    // gets its label, ending with a space and nothing after it.
    EXPECT_EQ(lignes_elements_envoyes, QStringList({"Porc croissance -> Code formulation : 11 version 3 Code usine : B",
                                                    "Vache laitiere -> Code formulation : 12 version 4 Code usine : A",
                                                    "Lapin -> Code formulation : 13 version 1 Code usine : "}));
    EXPECT_EQ(codes_elements_envoyes, QStringList({"GB", "GA", ""}));
    EXPECT_EQ(raisons_elements_envoyes, QStringList({"R1", "R2", "R3"}));

    // The sort goes by the code itself and not by the text shown: the empty code comes first
    // although it is displayed as "Indéfini", which would fall after "B" alphabetically.
    Tri_formules_envoyees();
    EXPECT_EQ(lignes_elements_envoyes, QStringList({L35("Indéfini/1 (Lapin) ", " CodeF : 13 (CodeG : )"),
                                                    L35("A/4 (Vache laitiere) ", " CodeF : 12 (CodeG : GA)"),
                                                    L35("B/3 (Porc croissance) ", " CodeF : 11 (CodeG : GB)")}));
    EXPECT_EQ(codes_elements_envoyes, QStringList({"", "GA", "GB"}));
    EXPECT_EQ(raisons_elements_envoyes, QStringList({"R3", "R2", "R1"}));
}

TEST_F(Liste_envoi, NomQuiContientVersionOuFleche) {
    // The display fields are kept apart, so a name holding the words the old parsing looked for
    // keeps its place.
    Ecrit(Formule(21, QStringLiteral("Mash version 2 -> export"), QStringLiteral("Z9"), QStringLiteral("G"), 5, {}));
    // Written second but sorted first, since A1 comes before Z9.
    Ecrit(Formule(22, QStringLiteral("Un nom bien trop long pour la colonne"), QStringLiteral("A1"),
                  QStringLiteral("G2"), 1, {}));
    Lit_formules_envoyees(chemin);
    EXPECT_EQ(lignes_elements_envoyes.value(0),
              QStringLiteral("Mash version 2 -> export -> Code formulation : 21 version 5 Code usine : Z9"));
    Tri_formules_envoyees();
    // The first part is cut as well as padded. "A1/1 (Un nom bien trop long pour la" is exactly 35
    // characters, so the rest of the name and its closing parenthesis are lost, and the next
    // column still starts at the same place.
    EXPECT_EQ(lignes_elements_envoyes,
              QStringList({"A1/1 (Un nom bien trop long pour la CodeF : 22 (CodeG : G2)",
                           L35("Z9/5 (Mash version 2 -> export) ", " CodeF : 21 (CodeG : G)")}));
}

TEST_F(Liste_envoi, SupplementationMedicamenteuseSuitSaLigne) {
    factories::usine.GESTION_SUPPL_FORM = true;
    QStringList testees;
    // Records the codes it is asked about, so the test can tell which formulas the reader took for
    // supplemented ones.
    Est_supplementation_medicamenteuse = [&](const QString& code) {
        testees << code;
        return code == QStringLiteral("MED");
    };
    Type_formule medicamenteuse =
        Formule(31, QStringLiteral("Porc med"), QStringLiteral("C"), QStringLiteral("G"), 1, {});
    medicamenteuse.code_usine_base = QStringLiteral("BASE");
    medicamenteuse.code_supplementation = QStringLiteral("MED");
    Ecrit(medicamenteuse);
    // A plain formula with a cost price is not taken for a supplemented one.
    Type_formule prix = Formule(32, QStringLiteral("Porc prix"), QStringLiteral("A"), QStringLiteral("G"), 1, {});
    prix.prix_revient = 12.5;
    Ecrit(prix);
    Lit_formules_envoyees(chemin);
    // One question for two formulas: the one with only a price was never looked up.
    EXPECT_EQ(testees, QStringList{"MED"});
    EXPECT_EQ(medicamenteux_elements_envoyes, QList<bool>({true, false}));
    Tri_formules_envoyees();
    // A sorts before C, so the medicated flag moves from index 0 to index 1 with its line.
    EXPECT_EQ(medicamenteux_elements_envoyes, QList<bool>({false, true}));
    EXPECT_TRUE(lignes_elements_envoyes.value(1).startsWith(QStringLiteral("C/1 (Porc med)")));
}

TEST_F(Liste_envoi, FichierIllisible) {
    // Leftovers from an earlier read, to show that a failed read empties the lists instead of
    // leaving old entries on display.
    nb_elements_envoyes = 4;
    codes_elements_envoyes = {"x"};
    Lit_formules_envoyees(testsupport::Chemin(QStringLiteral("absent/RJE.TMP")));
    EXPECT_EQ(nb_elements_envoyes, 0);
    EXPECT_TRUE(codes_elements_envoyes.isEmpty());
}

}  // namespace
