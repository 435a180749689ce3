// The formula check window over the production system's import tables (the Oracle stand-in):
// the name shown when the code box is left, the checks, both states, the components' percentages.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/testsupport.h"
#include "foundation/databases/connections.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/text_input.h"
#include "production/formula_check/formula_check.h"
#include "production/formula_check/formula_check_window.h"
#include "production/production_fixture.h"

using namespace production;
using testsupport::Messages;

namespace {

class Controle_QIR : public Production {
protected:
    void SetUp() override {
        Production::SetUp();
        auto b = Base_production();
        b->Execute(
            QStringLiteral("CREATE TABLE IMPORT_FORMULE (IF_CODE VARCHAR(10), IF_IND INTEGER, IF_LIB "
                           "VARCHAR(40), IF_DATE DATETIME, IF_ETAT INTEGER)"));
        b->Execute(
            QStringLiteral("CREATE TABLE IMPORT_FORMULE_COMP (IFCOMP_CODE VARCHAR(10), IFCOMP_IND INTEGER, "
                           "IFCOMP_CMP VARCHAR(10), IFCOMP_LMP VARCHAR(40), IFCOMP_PCT VARCHAR(20))"));
        b->Execute(
            QStringLiteral("INSERT INTO IMPORT_FORMULE VALUES ('110312',3,'PORC CROISSANCE',"
                           "'2026-12-10 14:05:00',5),('110312',4,'PORC CROISSANCE V4','2026-12-12 09:00:00',"
                           "10)"));
        b->Execute(
            QStringLiteral("INSERT INTO IMPORT_FORMULE_COMP VALUES ('110312',3,'M026','MAIS GRAIN','62,5'),"
                           "('110312',3,'B030','BLE','37.5')"));
        Usine_production(1, "ALPHA", "35");
        Ouvre("ALPHA");
    }
};

}  // namespace

TEST(Etats_QIR, EtatEtPourcentages) {
    EXPECT_EQ(Etat_qir(5), QStringLiteral("Pas encore récupéré"));
    EXPECT_EQ(Etat_qir(QStringLiteral("9")), QStringLiteral("Pas encore récupéré"));
    EXPECT_EQ(Etat_qir(10), QStringLiteral("Déja récupéré"));
    EXPECT_EQ(Etat_qir(30), QStringLiteral("Déja récupéré"));
    EXPECT_EQ(Pourcentage_qir(QStringLiteral("62,5")), QStringLiteral("62.500"));
    EXPECT_EQ(Pourcentage_qir(12.25), QStringLiteral("12.250"));
}

// Leaving the code box shows the first row's name before any version is typed; "&Afficher" checks
// the code and the version, then shows the date, the state and the components.
TEST_F(Controle_QIR, CodeVersionEtatEtComposants) {
    FRM_controle_formule_QIR f(nullptr);
    f.show();
    EXPECT_TRUE(f.FRA_affichage->isHidden());
    Messages::Repondre(platform::Reponse::Ok);
    f.BUT_afficher->click();
    f.TXT_code->setText(QStringLiteral("110312"));
    emit f.TXT_code->Focus_perdu();
    EXPECT_EQ(f.ZLB_nom->text(), QStringLiteral("PORC CROISSANCE"));
    Messages::Repondre(platform::Reponse::Ok);
    f.BUT_afficher->click();
    f.TXT_version->setText(QStringLiteral("7"));
    Messages::Repondre(platform::Reponse::Ok);
    f.BUT_afficher->click();
    EXPECT_EQ(Messages::Textes(), (QStringList{QStringLiteral("Vous devez saisir un code !"),
                                               QStringLiteral("Vous devez saisir une version !"),
                                               QStringLiteral("Cette formule n'est pas présente dans QIR dans "
                                                              "cette version !")}));
    EXPECT_TRUE(f.FRA_affichage->isHidden());

    f.TXT_version->setText(QStringLiteral("3"));
    f.BUT_afficher->click();
    EXPECT_FALSE(f.FRA_affichage->isHidden());
    EXPECT_FALSE(f.FRA_demande->isEnabled());
    EXPECT_EQ(f.BUT_quitter->text(), QStringLiteral("&Abandon"));
    EXPECT_EQ(f.TXT_date->text(), QStringLiteral("10/12/2026 14:05:00"));
    EXPECT_EQ(f.TXT_etat->text(), QStringLiteral("Pas encore récupéré"));
    const auto& g = *f.GRD_compo;
    ASSERT_EQ(g.Nb_lignes(), 3);
    EXPECT_EQ(g.Texte(0, 3), QStringLiteral("  %"));
    EXPECT_EQ(g.Texte(1, 1) + '|' + g.Texte(1, 2) + '|' + g.Texte(1, 3), QStringLiteral("M026|MAIS GRAIN|62.500"));
    EXPECT_EQ(g.Texte(2, 3), QStringLiteral("37.500"));

    f.BUT_quitter->click();
    EXPECT_TRUE(f.FRA_affichage->isHidden());
    EXPECT_TRUE(f.FRA_demande->isEnabled());
    f.TXT_version->setText(QStringLiteral("4"));
    f.BUT_afficher->click();
    EXPECT_EQ(f.TXT_etat->text(), QStringLiteral("Déja récupéré"));
    EXPECT_EQ(f.GRD_compo->Nb_lignes(), 1);  // no component sent
}

// A version written by the formula send, its day bound as a date and time (the embedded stand-in
// keeps it as ISO text with milliseconds), shows that day like any other.
TEST_F(Controle_QIR, DateEcriteParLEnvoi) {
    Base_production()->Execute(QStringLiteral("INSERT INTO IMPORT_FORMULE VALUES ('110312',5,'PORC',?,NULL)"),
                               {QDateTime(QDate(2026, 12, 14), QTime(0, 0))});
    const auto f = Lit_formule_qir(QStringLiteral("110312"), QStringLiteral("5"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->date, QStringLiteral("14/12/2026"));
    EXPECT_EQ(f->etat, QStringLiteral("Pas encore récupéré"));
}

// A value typed with a quote stays a value: no row, the message, nothing else.
TEST_F(Controle_QIR, CodeLie) {
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Lit_formule_qir(QStringLiteral("1' or '1'='1"), QStringLiteral("3")));
    EXPECT_EQ(Messages::Textes(),
              QStringList{QStringLiteral("Cette formule n'est pas présente dans QIR dans cette version !")});
}

// A factory whose production base is not open: said so, never read from another base.
TEST_F(Controle_QIR, SansBaseDeProductionOuverte) {
    foundation::OraDatabaseRecupUsine.reset();
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(Nom_formule_qir(QStringLiteral("110312")), QString());
    EXPECT_FALSE(Lit_formule_qir(QStringLiteral("110312"), QStringLiteral("3")));
    ASSERT_EQ(Messages::Textes().size(), 2);
    for (const QString& m : Messages::Textes())
        EXPECT_TRUE(m.endsWith(QStringLiteral("La base de production de l'usine n'est pas ouverte.")))
            << m.toStdString();
}
