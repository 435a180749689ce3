// From a supplemented or mineral formula's code back to its base formula.
#include "formula/supplementation/bases.h"

#include <gtest/gtest.h>

#include "formula/supplementation/supplementation_fixture.h"
#include "foundation/databases/connections.h"

using namespace formula;

namespace {

class Bases : public Supplementations {
protected:
    // Puts in one mineral formula of site 35, its management code being "G" followed by the base
    // factory code. The given date serves as creation date and, in an archive table, as archiving
    // date too. Without mineral_2 the second mineral is stored as null.
    void Minerale(const QString& table, const QString& code, const QString& base_usine, const QString& date,
                  const QVariant& mineral_2 = QVariant()) {
        // The table's name decides the shape of the row: archive tables take one more column, so
        // the column list and the value list must change together.
        const bool archive = table.endsWith(QStringLiteral("ARCH"));
        Ligne(
            table,
            QStringLiteral("CODE_USINE,CODE_GESCOM,CODE_FORMULE_USINE,CODE_USINE_BASE,CODE_MINERAL_1,CODE_MINERAL_2,") +
                (archive ? QStringLiteral("DATE_CREATION,DATE_ARCHIVAGE") : QStringLiteral("DATE_CREATION")),
            archive ? QVariantList{35, "G" + base_usine, code, base_usine, "42", mineral_2, date, date}
                    : QVariantList{35, "G" + base_usine, code, base_usine, "42", mineral_2, date});
    }
};

TEST_F(Bases, FormuleSupplementeeCouranteOuArchivee) {
    Formule_supplementee(
        {.base = "1", .supplementation = "M1", .code_gescom = "G1", .code_usine = "S1", .code_usine_base = "U1"});
    // Same factory code S1 as the current formula but another base, so a search that preferred the
    // archive would return U9 instead of U1.
    Formule_supplementee({.base = "9",
                          .supplementation = "OLD",
                          .code_gescom = "G1",
                          .code_usine = "S1",
                          .code_usine_base = "U9",
                          .derniere_commande = QStringLiteral("2026-01-01 00:00:00")},
                         "VESTRIM_FORM_SUPPL_ARCH");
    // Archived twice: the oldest last order within the window.
    Formule_supplementee({.base = "2",
                          .supplementation = "A2",
                          .code_gescom = "G2",
                          .code_usine = "S2",
                          .code_usine_base = "U2",
                          .creation = "2026-03-01 00:00:00",
                          .derniere_commande = QStringLiteral("2026-11-20 00:00:00")},
                         "VESTRIM_FORM_SUPPL_ARCH");
    Formule_supplementee({.base = "2",
                          .supplementation = "B2",
                          .code_gescom = "G2",
                          .code_usine = "S2",
                          .code_usine_base = "U2B",
                          .creation = "2026-04-01 00:00:00",
                          .derniere_commande = QStringLiteral("2026-12-10 00:00:00")},
                         "VESTRIM_FORM_SUPPL_ARCH");
    // A value that must be overwritten when the formula is found.
    QString supplementation = "avant";
    EXPECT_EQ(Renvoie_base_formule_supplementee("S1", supplementation), QStringLiteral("U1"));
    EXPECT_EQ(supplementation, QStringLiteral("M1"));
    EXPECT_EQ(Renvoie_base_formule_supplementee("S2", supplementation), QStringLiteral("U2"));
    EXPECT_EQ(supplementation, QStringLiteral("A2"));
    // With no date the row last ordered on 20 November is chosen; with 14 December given, the one
    // last ordered on 10 December is. The supplementation must come from the same row as the base
    // code, B2 with U2B.
    EXPECT_EQ(Renvoie_base_formule_supplementee("S2", supplementation, QDateTime(QDate(2026, 12, 14), QTime(9, 0))),
              QStringLiteral("U2B"));
    EXPECT_EQ(supplementation, QStringLiteral("B2"));
    // When nothing is found, the result is empty and the caller's variable keeps its value, so
    // callers must test the result before using the supplementation.
    supplementation = "garde";
    EXPECT_EQ(Renvoie_base_formule_supplementee("S9", supplementation), QString());
    EXPECT_EQ(supplementation, QStringLiteral("garde"));
    // S1 exists on site 35 only; asking for site 36 must not find it.
    EXPECT_EQ(Renvoie_base_formule_supplementee("S1", supplementation, {}, "36"), QString());
}

TEST_F(Bases, FormuleMinerale) {
    // The older row has a second mineral, 43, and the newer one has none. The empty m2 expected
    // below therefore proves two things: both minerals come from the newest row, and a null clears
    // the earlier "avant".
    Minerale("VESTRIM_FORM_MIN", "FM1", "U1", "2026-12-01 00:00:00", "43");
    Minerale("VESTRIM_FORM_MIN", "FM1", "U1B", "2026-12-05 00:00:00");
    // Two archived rows and no current one: the newest wins here too, whereas for supplemented
    // formulas the oldest last order was taken.
    Minerale("VESTRIM_FORM_MIN_ARCH", "FM2", "U2", "2020-01-01 00:00:00");
    Minerale("VESTRIM_FORM_MIN_ARCH", "FM2", "U2B", "2021-01-01 00:00:00");
    base->Execute("UPDATE VESTRIM_FORM_MIN SET CODE_GESCOM = CODE_USINE_BASE");
    QString m1, m2 = "avant";
    EXPECT_EQ(Renvoie_base_formule_minerale("FM1", m1, m2), QStringLiteral("U1B"));  // the newest
    EXPECT_EQ(m1, QStringLiteral("42"));
    EXPECT_EQ(m2, QString());
    EXPECT_EQ(Renvoie_base_formule_minerale("FM2", m1, m2), QStringLiteral("U2B"));  // archived, however old
    EXPECT_EQ(Renvoie_base_formule_minerale("FM9", m1, m2), QString());
}

TEST_F(Bases, CodesDeBaseParCodeDeGestion) {
    Formule_supplementee({.base = "1",
                          .supplementation = "M1",
                          .code_gescom = "G1",
                          .code_usine = "S1",
                          .code_usine_base = "U1",
                          .code_gescom_base = "GB1"});
    // Both lookups start from the management code G1; one gives the base's factory code, the other
    // its management code.
    EXPECT_EQ(Renvoie_code_usine_base("G1"), QStringLiteral("U1"));
    EXPECT_EQ(Renvoie_code_gestion_base("G1"), QStringLiteral("GB1"));
    // No supplemented formula: the code itself; a statement that fails: empty.
    EXPECT_EQ(Renvoie_code_usine_base("GB1"), QStringLiteral("GB1"));
    // The apostrophe would break a statement that did not quote it, and a failed statement gives
    // an empty result in the factory code lookup. Getting the code back whole shows that the query
    // ran and simply found no row.
    EXPECT_EQ(Renvoie_code_gestion_base("X'1"), QStringLiteral("X'1"));
    // Dropping the table forces the failure, which must differ from "not found": G1 now gives an
    // empty string and not G1 itself.
    base->Execute("DROP TABLE VESTRIM_FORM_SUPPL");
    EXPECT_EQ(Renvoie_code_usine_base("G1"), QString());
}

TEST_F(Bases, CorrespondanceDeSupplementation) {
    EXPECT_EQ(Renvoie_correspondance_supplementation("M1"), QString());  // management base not open
    auto gescom = platform::Connexion::Cree_fichier(testsupport::Chemin(QStringLiteral("GESCOM.DB")));
    gescom->Execute(
        "Create table gencorr (corr_typ Text, corr_ste Text, Corr_ste2 Text, corr_data1 Text, Corr_cod1 Text)");
    // Only the first row fits the type, both sites and the code. The second differs by its
    // destination site 41 and the third by its type, so each would give a wrong answer if that
    // condition were dropped.
    gescom->Execute(
        "Insert into gencorr values ('SPL', '35', '40', 'M1', 'MX1'), ('SPL', '35', '41', 'M1', 'MY1'), "
        "('ART', '35', '40', 'M1', 'A1')");
    foundation::OraDatabaseGescom = gescom;
    // Origin 35 and destination 40 select MX1; with destination 41 the same code would correspond
    // to MY1.
    factories::usine.CODE_SITE_ORIG_SUPPL = QStringLiteral("35");
    factories::usine.CODE_SITE_DEST_SUPPL = QStringLiteral("40");
    EXPECT_EQ(Renvoie_correspondance_supplementation("M1"), QStringLiteral("MX1"));
    // A code without a correspondence gives an empty string, unlike the base lookups above, which
    // hand back the code they were given.
    EXPECT_EQ(Renvoie_correspondance_supplementation("M2"), QString());
}

}  // namespace
