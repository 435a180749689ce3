// The label scale table on the formulation stand-in (label origin "ORBEN") and in the own
// database (any other origin), with the masks of the own database.
#include "labels/scales/label_scales.h"

#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "factories/masks/label_masks.h"
#include "foundation/own_database/own_database.h"
#include "scales_fixture.h"

using namespace labels;
using factories::usine;


// A label printed at 120 gets its row at 120, white; printed again at 140 only its scale changes.
// The key is the factory's site, whatever factory number is given.
TEST_F(Echelles, EchelleDUneEtiquetteImprimee) {
    EXPECT_EQ(Renvoie_echelle_etiquette(3, QStringLiteral("101"), QStringLiteral("FR")), -1);
    ASSERT_TRUE(Enregistre_echelle_etiquette(3, QStringLiteral("101"), QStringLiteral("FR"), 120));
    EXPECT_EQ(Rangees(), QStringList{"35|101|FR|120|BLANCHE|<null>|<null>|<null>"});
    base->Execute(QStringLiteral("update VESTRIM_ECHELLE_ETIQ set COULEUR = 'CYAN'"));
    ASSERT_TRUE(Enregistre_echelle_etiquette(99, QStringLiteral("101"), QStringLiteral("FR"), 140));
    EXPECT_EQ(Rangees(), QStringList{"35|101|FR|140|CYAN|<null>|<null>|<null>"});
    EXPECT_EQ(Renvoie_echelle_etiquette(3, QStringLiteral("101"), QStringLiteral("FR")), 140);
    EXPECT_EQ(Renvoie_echelle_etiquette(3, QStringLiteral("101"), QStringLiteral("NL")), -1);  // per language

    // A row without a scale reads 0; a factory without label origin reads 1 without looking.
    Ligne(QStringLiteral("VESTRIM_ECHELLE_ETIQ"), QStringLiteral("CODE_USINE,CODE_ETIQUETTE,LANGUE"),
          {35, QStringLiteral("102"), QStringLiteral("FR")});
    EXPECT_EQ(Renvoie_echelle_etiquette(3, QStringLiteral("102"), QStringLiteral("FR")), 0);
    usine.TYPE_ORIGINE_ETIQ.clear();
    EXPECT_EQ(Renvoie_echelle_etiquette(3, QStringLiteral("101"), QStringLiteral("FR")), 1);
}

// A row made by the send-date stamp (no colour) takes its colour by an update, and a row made by a
// scale write its mask.
TEST_F(Echelles, CouleurEtMasqueSurUneLigneExistante) {
    ASSERT_TRUE(Enregistre_date_envoi_etiquette(3, QStringLiteral("201"), QStringLiteral("FR")));
    EXPECT_EQ(Renvoie_couleur_etiquette(3, QStringLiteral("201"), QStringLiteral("FR")), QString());
    ASSERT_TRUE(Enregistre_couleur_etiquette(3, QStringLiteral("201"), QStringLiteral("FR"), QStringLiteral("CYAN")));
    EXPECT_EQ(Rangees(), QStringList{"35|201|FR|<null>|CYAN|<null>|2026-12-14 09:30:00|<null>"});
    EXPECT_EQ(Renvoie_couleur_etiquette(3, QStringLiteral("201"), QStringLiteral("FR")), QStringLiteral("CYAN"));

    ASSERT_TRUE(Enregistre_echelle_etiquette(3, QStringLiteral("202"), QStringLiteral("FR"), 80));
    ASSERT_TRUE(Enregistre_masque_etiquette(3, QStringLiteral("202"), QStringLiteral("FR"), QStringLiteral("VRAC")));
    EXPECT_EQ(Rangees()[1], QStringLiteral("35|202|FR|80|BLANCHE|8|<null>|<null>"));
    EXPECT_EQ(Renvoie_masque_etiquette(3, QStringLiteral("202"), QStringLiteral("FR")), QStringLiteral("VRAC"));

    // New rows: a colour alone at scale 100; a mask alone at 100, white.
    ASSERT_TRUE(Enregistre_couleur_etiquette(3, QStringLiteral("203"), QStringLiteral("FR"), QStringLiteral("ROUGE")));
    ASSERT_TRUE(
        Enregistre_masque_etiquette(3, QStringLiteral("204"), QStringLiteral("FR"), QStringLiteral("SAC D'AUGE")));
    EXPECT_EQ(Rangees().mid(2),
              (QStringList{"35|203|FR|100|ROUGE|<null>|<null>|<null>", "35|204|FR|100|BLANCHE|7|<null>|<null>"}));
}

// The mask stored is compared by name: the same name writes nothing; " AUCUN" stores 0; a mask
// deleted from the factory reads as none.
TEST_F(Echelles, MasqueParSonNom) {
    ASSERT_TRUE(Enregistre_masque_etiquette(3, QStringLiteral("301"), QStringLiteral("FR"), QStringLiteral("VRAC")));
    Connexion_en_lecture_seule();
    EXPECT_TRUE(Enregistre_masque_etiquette(3, QStringLiteral("301"), QStringLiteral("FR"), QStringLiteral("VRAC")));
    EXPECT_FALSE(
        Enregistre_masque_etiquette(3, QStringLiteral("301"), QStringLiteral("FR"), QStringLiteral("SAC D'AUGE")));
    foundation::OraDatabaseOrigEtiq = base;
    ASSERT_TRUE(Enregistre_masque_etiquette(3, QStringLiteral("301"), QStringLiteral("FR"), QStringLiteral(" AUCUN")));
    EXPECT_EQ(Rangees(), QStringList{"35|301|FR|100|BLANCHE|0|<null>|<null>"});
    EXPECT_EQ(Renvoie_masque_etiquette(3, QStringLiteral("301"), QStringLiteral("FR")), QString());

    ASSERT_TRUE(Enregistre_masque_etiquette(3, QStringLiteral("301"), QStringLiteral("FR"), QStringLiteral("VRAC")));
    ASSERT_TRUE(factories::Supprime_masque(3, 8));
    EXPECT_EQ(Renvoie_masque_etiquette(3, QStringLiteral("301"), QStringLiteral("FR")), QString());
    EXPECT_EQ(Renvoie_masque_etiquette(3, QStringLiteral("999"), QStringLiteral("FR")), QString());
}

// The send date: 0 for a label never sent, the day-one value for a row without date, else the
// formulation server's time; a colour given is stored with it, none leaves the colour.
TEST_F(Echelles, DateDEnvoi) {
    platform::Fixe_ecart_horloge_substitut(*base, 90);
    EXPECT_EQ(Renvoie_date_envoi_etiquette(3, QStringLiteral("401"), QStringLiteral("FR")), Date_envoi_sans_ligne());
    EXPECT_EQ(Date_envoi_sans_ligne(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    ASSERT_TRUE(Enregistre_couleur_etiquette(3, QStringLiteral("401"), QStringLiteral("FR"), QStringLiteral("JAUNE")));
    EXPECT_EQ(Renvoie_date_envoi_etiquette(3, QStringLiteral("401"), QStringLiteral("FR")), Date_envoi_vide());
    EXPECT_EQ(Date_envoi_vide(), QDateTime(QDate(1899, 12, 31), QTime(0, 0)));

    ASSERT_TRUE(Enregistre_date_envoi_etiquette(3, QStringLiteral("401"), QStringLiteral("FR")));
    EXPECT_EQ(Renvoie_date_envoi_etiquette(3, QStringLiteral("401"), QStringLiteral("FR")),
              QDateTime(QDate(2026, 12, 14), QTime(9, 31, 30)));
    ASSERT_TRUE(
        Enregistre_date_envoi_etiquette(3, QStringLiteral("401"), QStringLiteral("FR"), QStringLiteral("VERTE")));
    ASSERT_TRUE(
        Enregistre_date_envoi_etiquette(3, QStringLiteral("402"), QStringLiteral("NL"), QStringLiteral("ORANGE")));
    EXPECT_EQ(Rangees(), (QStringList{"35|401|FR|100|VERTE|<null>|2026-12-14 09:31:30|<null>",
                                      "35|402|NL|<null>|ORANGE|<null>|2026-12-14 09:31:30|<null>"}));
}

// A code or a language holding an apostrophe is stored and found like any other.
TEST_F(Echelles, ApostrophesDansLaCle) {
    const QString code = QStringLiteral("L'AB' or '1'='1");
    const QString langue = QStringLiteral("F'");
    ASSERT_TRUE(Enregistre_echelle_etiquette(3, code, langue, 120));
    ASSERT_TRUE(Enregistre_couleur_etiquette(3, code, langue, QStringLiteral("MAGENTA")));
    ASSERT_TRUE(Enregistre_masque_etiquette(3, code, langue, QStringLiteral("SAC D'AUGE")));
    ASSERT_TRUE(Enregistre_date_envoi_etiquette(3, code, langue));
    EXPECT_EQ(Renvoie_echelle_etiquette(3, code, langue), 120);
    EXPECT_EQ(Renvoie_couleur_etiquette(3, code, langue), QStringLiteral("MAGENTA"));
    EXPECT_EQ(Renvoie_masque_etiquette(3, code, langue), QStringLiteral("SAC D'AUGE"));
    EXPECT_EQ(Renvoie_date_envoi_etiquette(3, code, langue), QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    EXPECT_FALSE(Verifie_envoi_commerciaux(code));
    ASSERT_TRUE(Enregistre_envoi_commerciaux(code, true));
    EXPECT_TRUE(Verifie_envoi_commerciaux(code));
    EXPECT_EQ(Rangees(), QStringList{"35|" + code + "|F'|120|MAGENTA|7|2026-12-14 09:30:00|1"});
}

// The sales representatives' flag: a label without row gets one flagged and answers no this time,
// yes the next; a mineral-order label never goes; the flag is set or cleared for every language.
TEST_F(Echelles, EnvoiAuxCommerciaux) {
    EXPECT_FALSE(Verifie_envoi_commerciaux(QStringLiteral("501")));
    EXPECT_EQ(Rangees(), QStringList{"35|501|<null>|<null>|<null>|<null>|<null>|1"});
    EXPECT_TRUE(Verifie_envoi_commerciaux(QStringLiteral("501")));
    EXPECT_FALSE(Verifie_envoi_commerciaux(QStringLiteral("cm12")));
    EXPECT_FALSE(Verifie_envoi_commerciaux(QStringLiteral("CM13")));
    EXPECT_EQ(Rangees().size(), 1);  // no row for the mineral-order labels

    // A language row added later by a scale write has an empty flag: the label still goes.
    ASSERT_TRUE(Enregistre_echelle_etiquette(3, QStringLiteral("501"), QStringLiteral("FR"), 100));
    EXPECT_TRUE(Verifie_envoi_commerciaux(QStringLiteral("501")));
    ASSERT_TRUE(Enregistre_envoi_commerciaux(QStringLiteral("501"), false));
    EXPECT_EQ(Lignes(QStringLiteral("select LANGUE, ENVOI_COMMERCIAUX from VESTRIM_ECHELLE_ETIQ order by LANGUE")),
              (QStringList{"<null>|0", "FR|0"}));
    EXPECT_FALSE(Verifie_envoi_commerciaux(QStringLiteral("501")));
    ASSERT_TRUE(Enregistre_envoi_commerciaux(QStringLiteral("501"), true));
    EXPECT_TRUE(Verifie_envoi_commerciaux(QStringLiteral("501")));

    // A label whose only row came from another write (an empty flag) does not go, and is not
    // created again.
    ASSERT_TRUE(Enregistre_echelle_etiquette(3, QStringLiteral("502"), QStringLiteral("FR"), 100));
    EXPECT_FALSE(Verifie_envoi_commerciaux(QStringLiteral("502")));
    EXPECT_EQ(Rangees().size(), 3);

    foundation::OraDatabaseOrigEtiq.reset();
    EXPECT_FALSE(Verifie_envoi_commerciaux(QStringLiteral("501")));
}

// Statements that fail give the reads' failed answers and the writers' false, and leave the table
// as it was; without the label connection nothing reaches the own database.
TEST_F(Echelles, InstructionsEnEchec) {
    ASSERT_TRUE(Enregistre_echelle_etiquette(3, QStringLiteral("601"), QStringLiteral("FR"), 120));
    const QStringList avant = Rangees();
    Connexion_en_lecture_seule();
    EXPECT_FALSE(Enregistre_echelle_etiquette(3, QStringLiteral("601"), QStringLiteral("FR"), 140));
    EXPECT_FALSE(Enregistre_echelle_etiquette(3, QStringLiteral("602"), QStringLiteral("FR"), 140));
    EXPECT_FALSE(Enregistre_couleur_etiquette(3, QStringLiteral("601"), QStringLiteral("FR"), QStringLiteral("CYAN")));
    EXPECT_FALSE(Enregistre_date_envoi_etiquette(3, QStringLiteral("601"), QStringLiteral("FR")));
    EXPECT_FALSE(Verifie_envoi_commerciaux(QStringLiteral("603")));
    EXPECT_EQ(Rangees(), avant);

    base->Execute(QStringLiteral("drop table VESTRIM_ECHELLE_ETIQ"));
    foundation::OraDatabaseOrigEtiq = base;
    EXPECT_EQ(Renvoie_echelle_etiquette(3, QStringLiteral("601"), QStringLiteral("FR")), 0);
    EXPECT_EQ(Renvoie_couleur_etiquette(3, QStringLiteral("601"), QStringLiteral("FR")), QString());
    EXPECT_EQ(Renvoie_masque_etiquette(3, QStringLiteral("601"), QStringLiteral("FR")), QString());
    EXPECT_EQ(Renvoie_date_envoi_etiquette(3, QStringLiteral("601"), QStringLiteral("FR")), Date_envoi_sans_ligne());
    EXPECT_FALSE(Verifie_envoi_commerciaux(QStringLiteral("601")));

    foundation::OraDatabaseOrigEtiq.reset();
    EXPECT_EQ(Renvoie_echelle_etiquette(3, QStringLiteral("601"), QStringLiteral("FR")), 0);
    EXPECT_FALSE(Enregistre_couleur_etiquette(3, QStringLiteral("601"), QStringLiteral("FR"), QStringLiteral("CYAN")));
    EXPECT_EQ(testsupport::Lignes(propre, QStringLiteral("select count(*) from ECHELLE_ETIQUETTE")), QStringList{"0"});
}

namespace {

// The own database's table, for a factory whose labels come from elsewhere, in each mode.
class Echelles_base_propre : public ::testing::TestWithParam<testusine::Mode> {
protected:
    void SetUp() override {
        platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        base = testusine::Prepare_base(GetParam());
        foundation::Tab_echetiq_ouvert = true;
        usine.TYPE_ORIGINE_ETIQ = QStringLiteral("TEXTE");
        usine.CODE_USINE_ORBEN = QStringLiteral("35");
        factories::CODE_USINE = 3;
    }
    void TearDown() override { platform::Fixe_horloge(std::nullopt); }
    QStringList Rangees() {
        return testsupport::Lignes(base, QStringLiteral("select CODE_USINE, CODE_ETIQUETTE, LANGUE, ECHELLE, COULEUR, "
                                                        "MASQUE from ECHELLE_ETIQUETTE order by CODE_ETIQUETTE"));
    }
    platform::Connexion_ptr base;
};

}  // namespace

// Keyed by the factory number given; a colour of a label without row reads "0"; the send date is
// the workstation's clock.
TEST_P(Echelles_base_propre, LignesDeLUsine) {
    EXPECT_EQ(Renvoie_couleur_etiquette(3, QStringLiteral("A1"), QStringLiteral("FR")), QStringLiteral("0"));
    EXPECT_EQ(Renvoie_echelle_etiquette(3, QStringLiteral("A1"), QStringLiteral("FR")), -1);
    ASSERT_TRUE(Enregistre_echelle_etiquette(3, QStringLiteral("A1"), QStringLiteral("FR"), 120));
    ASSERT_TRUE(Enregistre_echelle_etiquette(3, QStringLiteral("A1"), QStringLiteral("FR"), 140));
    ASSERT_TRUE(Enregistre_couleur_etiquette(4, QStringLiteral("A1"), QStringLiteral("FR"), QStringLiteral("BLEUE")));
    ASSERT_TRUE(Enregistre_date_envoi_etiquette(3, QStringLiteral("A2"), QStringLiteral("NL")));
    ASSERT_TRUE(Enregistre_masque_etiquette(3, QStringLiteral("A2"), QStringLiteral("NL"), QStringLiteral(" AUCUN")));
    EXPECT_EQ(Rangees(),
              (QStringList{"3|A1|FR|140|BLANCHE|<null>", "4|A1|FR|100|BLEUE|<null>", "3|A2|NL|<null>|<null>|0"}));
    EXPECT_EQ(Renvoie_couleur_etiquette(4, QStringLiteral("A1"), QStringLiteral("FR")), QStringLiteral("BLEUE"));
    EXPECT_EQ(Renvoie_date_envoi_etiquette(3, QStringLiteral("A2"), QStringLiteral("NL")),
              QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    EXPECT_EQ(Renvoie_date_envoi_etiquette(3, QStringLiteral("A1"), QStringLiteral("FR")), Date_envoi_vide());
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 15), QTime(7, 0)));
    ASSERT_TRUE(Enregistre_date_envoi_etiquette(3, QStringLiteral("A2"), QStringLiteral("NL"), QStringLiteral("CYAN")));
    EXPECT_EQ(Renvoie_date_envoi_etiquette(3, QStringLiteral("A2"), QStringLiteral("NL")),
              QDateTime(QDate(2026, 12, 15), QTime(7, 0)));
    EXPECT_EQ(Renvoie_couleur_etiquette(3, QStringLiteral("A2"), QStringLiteral("NL")), QStringLiteral("CYAN"));

    // Without the table: reads as for a label without row, writes do nothing.
    foundation::Tab_echetiq_ouvert = false;
    EXPECT_EQ(Renvoie_echelle_etiquette(3, QStringLiteral("A1"), QStringLiteral("FR")), -1);
    EXPECT_EQ(Renvoie_couleur_etiquette(3, QStringLiteral("A1"), QStringLiteral("FR")), QStringLiteral("0"));
    EXPECT_EQ(Renvoie_date_envoi_etiquette(3, QStringLiteral("A2"), QStringLiteral("NL")), Date_envoi_sans_ligne());
    EXPECT_FALSE(Enregistre_echelle_etiquette(3, QStringLiteral("A3"), QStringLiteral("FR"), 100));
    EXPECT_FALSE(Enregistre_date_envoi_etiquette(3, QStringLiteral("A3"), QStringLiteral("FR")));
}

INSTANTIATE_TEST_SUITE_P(Modes, Echelles_base_propre,
                         ::testing::Values(testusine::Mode::Fichier, testusine::Mode::Sql_sqlite,
                                           testusine::Mode::Sql_mariadb),
                         testusine::Nom_mode);
