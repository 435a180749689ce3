// Archiving a supplemented formula, with the orders base told.
#include "formula/supplementation/archiving.h"

#include <gtest/gtest.h>

#include "formula/supplementation/supplementation_fixture.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/site_config.h"

using namespace formula;
using platform::Reponse;
using testsupport::Messages;

namespace {

// Adds a second database, the orders base, beside the formulation base of the parent fixture.
// Commandes reads the former and Courantes the latter, so each case can check both sides of an
// archiving.
class Archivage : public Supplementations {
protected:
    void SetUp() override {
        Supplementations::SetUp();
        const QString chemin = testsupport::Chemin(QStringLiteral("COMMANDES.DB"));
        {
            // The schema is made on a connection of its own and closed before the setting is
            // filled in; the code under test then opens the file itself through Base_commandes.
            auto commandes = platform::Connexion::Cree_fichier(chemin);
            Cree_schema_commandes(*commandes);
            commandes->Ferme();
        }
        // The orders base is reached through the site's setting.
        foundation::configuration_site.DSN_COMMANDES = chemin;
    }
    QStringList Commandes(const QString& sql) { return testsupport::Lignes(Base_commandes(), sql); }
    QStringList Courantes() { return Lignes("SELECT CODE_GESCOM FROM VESTRIM_FORM_SUPPL ORDER BY CODE_GESCOM"); }
};

TEST_F(Archivage, LaLignePasseALArchiveEtLaBaseDesCommandesEstPrevenue) {
    // Matches the site archived below. The next case archives for site 35 without making this
    // setting, and there the waiting table stays empty.
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("41");
    // 53 characters, with the apostrophe in 50th place, the last one kept. Doubling the quote
    // before cutting would split the pair, so this name checks the order of the two steps as well
    // as the length.
    const QString long_nom = QString(48, 'N') + QStringLiteral("D'ETE");
    Formule_supplementee({.site = 41,
                          .base = "1",
                          .supplementation = "M1",
                          .code_gescom = "G1",
                          .code_usine = "S1",
                          .nom_usine = long_nom,
                          .code_gescom_base = "GB1"});
    // A second formula of the same site and base, which must stay current when G1 is archived.
    Formule_supplementee({.site = 41, .base = "1", .supplementation = "M2", .code_gescom = "G2", .code_usine = "S2"});
    // Stops the test here if the orders base did not open, since the next statement dereferences
    // the connection.
    ASSERT_NE(Base_commandes(), nullptr);
    Base_commandes()->Execute(
        "Insert into VESTRIM_FORM_SUPPL_ATTENTE (CODE_GESCOM,USI,ART,ETAT) values ('G1','41','ANCIEN',1)");

    EXPECT_TRUE(Archive_formule_supplementee("41", "G1"));
    EXPECT_EQ(Courantes(), QStringList{"G2"});
    // The archive date is compared to the second, so it has to come from a fixed test clock.
    EXPECT_EQ(Lignes("SELECT Code_gescom, Code_formule_usine, Date_archivage FROM VESTRIM_FORM_SUPPL_ARCH"),
              QStringList{"G1|S1|2026-12-14 09:30:00"});
    // The waiting row replaced by the archived one, its name cut to 50 characters.
    EXPECT_EQ(Commandes("Select CODE_GESCOM, USI, ART, ART_LIB, SPL, ETAT, FRM, PRE from VESTRIM_FORM_SUPPL_ATTENTE"),
              QStringList{"G1|41|GB1|" + QString(48, 'N') + "D'|M1|9|S1|"});
    // ART does not mean the same in both tables: here it holds the supplemented formula's own code
    // G1, while the waiting row holds the base's code GB1.
    EXPECT_EQ(Commandes("Select USI, ART from FORMSUP_ARCH"), QStringList{"41|G1"});
}

TEST_F(Archivage, AutreSiteSeulementLaListeDesArchives) {
    Formule_supplementee({.base = "1", .supplementation = "M1", .code_gescom = "G1", .code_usine = "S1"});
    EXPECT_TRUE(Archive_formule_supplementee("35", "G1"));
    EXPECT_TRUE(Courantes().isEmpty());
    EXPECT_TRUE(Commandes("Select * from VESTRIM_FORM_SUPPL_ATTENTE").isEmpty());
    EXPECT_EQ(Commandes("Select USI, ART from FORMSUP_ARCH"), QStringList{"35|G1"});
    // Not found: nothing changes, and nothing is told.
    EXPECT_TRUE(Archive_formule_supplementee("35", "ABSENTE"));
    // An unknown code still returns true, so the result alone does not tell that something was
    // archived; the count staying at 1 does.
    EXPECT_EQ(Commandes("Select USI, ART from FORMSUP_ARCH").size(), 1);
}

// The archive already holds a row of the same key: the copy fails, the current row must stay.
TEST_F(Archivage, CopieRefuseeLaLigneReste) {
    const Supplementee s{.base = "1", .supplementation = "M1", .code_gescom = "G1", .code_usine = "S1"};
    Formule_supplementee(s);
    // The same values in the archive table make the key clash that refuses the copy.
    Formule_supplementee(s, "VESTRIM_FORM_SUPPL_ARCH");
    // The answer is prepared before the call because the refusal shows its message during it.
    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Archive_formule_supplementee("35", "G1"));
    EXPECT_EQ(Messages::Textes(),
              QStringList{"La formule supplémentée G1 n'a pas pu être archivée (l'archive la refuse) : elle reste "
                          "dans les formules en cours."});
    EXPECT_EQ(Courantes(), QStringList{"G1"});
    // The current row must not keep an archive date after a refused copy, or it would look
    // archived while still in use.
    EXPECT_EQ(Lignes("SELECT Date_archivage FROM VESTRIM_FORM_SUPPL"), QStringList{"<null>"});
    // The orders base hears of an archiving only once the copy has succeeded.
    EXPECT_TRUE(Commandes("Select * from FORMSUP_ARCH").isEmpty());
}

}  // namespace
