// The formulation side of the factory editor: the schema of the factory shown is opened again,
// and the product sequences' source is noted.
#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "factories/editor/formulation_link.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "platform/ui/application.h"

using namespace factories;

namespace {

// A formulation stand-in owned by ORBEN, with or without the table of product sequences.
QString Formulation(const QString& nom, bool avec_sp_seq) {
    const QString chemin = testsupport::Chemin(nom);
    auto base = platform::Connexion::Ouvre_substitut_oracle(chemin, QStringLiteral("ORBEN"));
    base->Execute(QStringLiteral("CREATE TABLE SP (NR NUMBER(10))"));
    if (avec_sp_seq) base->Execute(QStringLiteral("CREATE TABLE SP_SEQ (SEQ VARCHAR2(10))"));
    base->Ferme();
    return chemin;
}

TEST(FormulationUsine, SequencesSelonLaTableEtLeSite) {
    const struct {
        bool table;
        const char* site;
        bool attendu;
    } cas[] = {{true, "21", true},
               {false, "21", false},
               {false, "35", true},
               {false, "61", true},
               // A piece of the list of sites is not one of them.
               {false, "3", false},
               {false, "6", false},
               {false, "", false}};
    int n = 0;
    for (const auto& c : cas) {
        usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
        usine.DSN_ORIGINE = Formulation(QStringLiteral("orben%1.db").arg(n++), c.table);
        usine.UID_ORIGINE = QStringLiteral("ORBEN");
        usine.CODE_USINE_ORBEN = QString::fromLatin1(c.site);
        sequences_sp_seq = !c.attendu;
        EXPECT_TRUE(Reouvre_formulation_usine()) << c.site;
        EXPECT_EQ(sequences_sp_seq, c.attendu) << c.table << " " << c.site;
        ASSERT_NE(foundation::OraDatabaseOrig, nullptr);
        EXPECT_TRUE(foundation::OraDatabaseOrig->Ouverte());
    }
}

TEST(FormulationUsine, AutreOrigineOuBaseIntrouvable) {
    platform::Fixe_nom_executable(QStringLiteral("PIRANDEL"));
    auto avant = platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin("avant.db"), QStringLiteral("ORBEN"));
    foundation::OraDatabaseOrig = avant;
    usine.TYPE_ORIGINE = QStringLiteral("TEXTE");
    usine.DSN_ORIGINE = Formulation(QStringLiteral("orben.db"), true);
    usine.CODE_USINE_ORBEN = QStringLiteral("35");
    EXPECT_FALSE(Reouvre_formulation_usine());
    EXPECT_EQ(foundation::OraDatabaseOrig, avant);
    EXPECT_FALSE(sequences_sp_seq);

    // The origin's base does not open: its opener says so, and the flag keeps its value.
    usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
    usine.DSN_ORIGINE = QStringLiteral("DRIVER={Absent}");
    sequences_sp_seq = true;
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Reouvre_formulation_usine());
    EXPECT_TRUE(sequences_sp_seq);
    EXPECT_EQ(foundation::OraDatabaseOrig, nullptr);
    EXPECT_EQ(testsupport::Messages::Textes().size(), 1);
}

}  // namespace
