// Whether a label goes to the sales representatives: the flag of the label-scale table, read on
// the label origin's connection.
#include "labels/scales/label_scales.h"

#include <gtest/gtest.h>

#include "../../formula/formulation/formulation_fixture.h"

namespace {

class EnvoiCommerciaux : public Formulation {
protected:
    void SetUp() override {
        Formulation::SetUp();
        base->Execute(
            QStringLiteral("CREATE TABLE VESTRIM_ECHELLE_ETIQ (Code_usine Int, Code_etiquette Varchar(20), "
                           "Echelle Int, Couleur Varchar(10), Masque Int, Date_envoi Date, Langue Char(2), "
                           "ENVOI_COMMERCIAUX NUMBER(1))"));
        foundation::OraDatabaseOrigEtiq = base;
    }
};

}  // namespace

// A label seen for the first time gets its row, flag set, and answers no that time, yes the next;
// a row without flag, or another site's row, does not send it; nor does a mineral order's label.
TEST_F(EnvoiCommerciaux, PremiereFoisNonPuisOui) {
    EXPECT_FALSE(labels::Verifie_envoi_commerciaux(QStringLiteral("TG-12")));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT CODE_USINE, CODE_ETIQUETTE, LANGUE, ENVOI_COMMERCIAUX "
                                    "FROM VESTRIM_ECHELLE_ETIQ")),
              (QStringList{"35|TG-12|<null>|1"}));
    EXPECT_TRUE(labels::Verifie_envoi_commerciaux(QStringLiteral("TG-12")));

    Ligne(QStringLiteral("VESTRIM_ECHELLE_ETIQ"), QStringLiteral("CODE_USINE,CODE_ETIQUETTE,LANGUE,ECHELLE"),
          {35, QStringLiteral("P'12"), QStringLiteral("FR"), 100});
    Ligne(QStringLiteral("VESTRIM_ECHELLE_ETIQ"), QStringLiteral("CODE_USINE,CODE_ETIQUETTE,LANGUE,ENVOI_COMMERCIAUX"),
          {21, QStringLiteral("P'12"), QStringLiteral("EN"), 1});
    EXPECT_FALSE(labels::Verifie_envoi_commerciaux(QStringLiteral("P'12")));

    EXPECT_FALSE(labels::Verifie_envoi_commerciaux(QStringLiteral("cm2612001")));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT COUNT(*) FROM VESTRIM_ECHELLE_ETIQ WHERE CODE_ETIQUETTE LIKE 'cm%'")),
              (QStringList{"0"}));

    // Without the label origin nothing is read or written.
    foundation::OraDatabaseOrigEtiq = nullptr;
    EXPECT_FALSE(labels::Verifie_envoi_commerciaux(QStringLiteral("TG-12")));
    EXPECT_FALSE(labels::Verifie_envoi_commerciaux(QStringLiteral("NEUF")));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT COUNT(*) FROM VESTRIM_ECHELLE_ETIQ WHERE CODE_ETIQUETTE = 'NEUF'")),
              (QStringList{"0"}));
}
