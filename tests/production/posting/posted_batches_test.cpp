// The own database's record of the batches from their posting to their flag, and once flagged for
// good, in each mode of the own database; a data source prepared before the table existed gets it.
#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "factories/record/factory_fixture.h"
#include "foundation/databases/connections.h"
#include "foundation/own_database/own_schema.h"
#include "production/posting/posted_batches.h"

using namespace production;
using testusine::Mode;

namespace {

class Registre : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override { base = testusine::Prepare_base(GetParam()); }
    void TearDown() override { foundation::Libere_connexions(); }
    QStringList Lignes() const {
        return testsupport::Lignes(base, QStringLiteral("SELECT SITE, LOT, MELANGE, ETAT FROM LOT_EN_INTEGRATION "
                                                        "ORDER BY SITE, LOT, MELANGE"));
    }
    static QStringList Etats(const std::map<Cle_lot, Etat_lot>& lus) {
        QStringList e;
        for (const auto& [cle, etat] : lus)
            e << cle.lot + QLatin1Char('/') + QString::number(cle.melange) +
                     (etat == Etat_lot::Integre ? QStringLiteral(":I") : QStringLiteral(":E"));
        return e;
    }
    platform::Connexion_ptr base;
};

TEST_P(Registre, DuPostingAuDrapeau) {
    base->Execute(QStringLiteral("DROP TABLE LOT_EN_INTEGRATION"));
    Registre_lots registre;
    const Cle_lot a{QStringLiteral("35"), QStringLiteral("A'1"), 1}, b{QStringLiteral("35"), QStringLiteral("A'1"), 2},
        c{QStringLiteral("35"), QStringLiteral("B7"), 1}, ailleurs{QStringLiteral("36"), QStringLiteral("B7"), 1};
    const QString groupe = registre.Note_en_cours({a, b, c, ailleurs});
    EXPECT_EQ(Etats(registre.Lit(QStringLiteral("35"))), (QStringList{"A'1/1:E", "A'1/2:E", "B7/1:E"}));

    // Posted but for c, refused and forgotten; then flagged but for b, the others kept flagged.
    registre.Note_integres(groupe, {c});
    EXPECT_EQ(Etats(registre.Lit(QStringLiteral("35"))), (QStringList{"A'1/1:I", "A'1/2:I"}));
    registre.Efface_marques(groupe, {b});
    EXPECT_EQ(Lignes(), (QStringList{"35|A~271|1|F", "35|A~271|2|I", "36|B7|1|F"}));  // its quote written so
    EXPECT_EQ(Etats(registre.Lit(QStringLiteral("35"))), QStringList{"A'1/2:I"});

    // A later run: b flagged at last; a batch posted again is noted afresh.
    const QString suivant = registre.Note_en_cours({c}, true, {2.5});
    EXPECT_NE(suivant, groupe);
    registre.Efface_marques(QString(), {}, {b});
    EXPECT_EQ(Lignes(), (QStringList{"35|A~271|1|F", "35|A~271|2|F", "35|B7|1|E", "36|B7|1|F"}));
    EXPECT_EQ(registre.Note_en_cours({c}, true).isEmpty(), false);
    EXPECT_EQ(Lignes(), (QStringList{"35|A~271|1|F", "35|A~271|2|F", "35|B7|1|E", "36|B7|1|F"}));

    // Those flagged, by their exact keys; one posted again is noted afresh.
    const auto integres = registre.Integres({a, b, c});
    ASSERT_EQ(integres.size(), 2u);
    EXPECT_TRUE(integres.count(a) && integres.count(b));
    registre.Note_en_cours({a}, true);
    EXPECT_EQ(registre.Integres({a, b}).size(), 1u);
    EXPECT_EQ(Etats(registre.Lit(QStringLiteral("35"))), (QStringList{"A'1/1:E", "B7/1:E"}));
}

// Batch numbers that differ only by a trailing blank, their case or an accent are different batches,
// whatever the data source's collation makes of their texts (MariaDB's ignore all three).
TEST_P(Registre, UnLotEstNoteParSonNumeroExact) {
    Registre_lots registre;
    const QString site = QStringLiteral("35");
    const std::vector<Cle_lot> lots{{site, QStringLiteral("L1"), 1},  {site, QStringLiteral("L1 "), 1},
                                    {site, QStringLiteral("l1"), 1},  {site, QStringLiteral("LÉ1"), 1},
                                    {site, QStringLiteral("LE1"), 1}, {site, QStringLiteral("L~31"), 1}};
    const QString groupe = registre.Note_en_cours(lots);
    EXPECT_EQ(registre.Lit(site).size(), lots.size());
    registre.Note_integres(groupe, {lots[1], lots[3]});
    registre.Oublie({lots[2]});
    registre.Change_etat({lots[5]}, Etat_lot::En_cours);
    EXPECT_EQ(Etats(registre.Lit(site)), (QStringList{"L1/1:I", "LE1/1:I", "L~31/1:E"}));
    // The usual numbers are kept as they read.
    EXPECT_EQ(Lignes().filter(QStringLiteral("|LE1|")), QStringList{"35|LE1|1|I"});
}

// A table prepared before numbers were kept so, narrower: it takes them still.
TEST_P(Registre, UneTablePrepareeAvantPrendLesNumerosEntiers) {
    foundation::Table_schema table = *foundation::Table_du_schema(QStringLiteral("LOT_EN_INTEGRATION"));
    table.colonnes[1].taille = 20;
    ASSERT_EQ(table.colonnes[1].nom, QStringLiteral("LOT"));
    base->Execute(QStringLiteral("DROP TABLE LOT_EN_INTEGRATION"));
    base->Execute(foundation::Creation_table(table, foundation::Dialecte::Sql));
    base->Execute(foundation::Creation_cle(table.nom, table.cle));
    Registre_lots registre;
    const Cle_lot lot{QStringLiteral("35"), QStringLiteral("lot du 12/12 n°1"), 1};
    registre.Note_en_cours({lot});
    EXPECT_EQ(Etats(registre.Lit(QStringLiteral("35"))), QStringList{"lot du 12/12 n°1/1:E"});
}

INSTANTIATE_TEST_SUITE_P(Modes, Registre, ::testing::Values(Mode::Fichier, Mode::Sql_sqlite, Mode::Sql_mariadb),
                         testusine::Nom_mode);

}  // namespace
