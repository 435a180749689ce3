// The label search: the stored labels of a formula or of an article code within the dates
// asked, the window's two states and its choice, and a label sent again through the sending.
#include "labels/station/label_search.h"

#include <gtest/gtest.h>

#include <QTest>

#include "common/window_driver.h"
#include "formula/formulation/formulation_fixture.h"
#include "foundation/startup/globals.h"
#include "foundation/widgets/window_helpers.h"
#include "labels/station/label_search_window.h"
#include "platform/text/textfile.h"

using namespace labels;
using platform::Reponse;
using testsupport::Messages;

namespace {

// Formula 35000001 (today 14/12/2026): labels 501 (code 1050, 01/12/2026), 502 (code 1051,
// 10/06/2026), 503 (code 1050, two years old); 504 has no name row, its code row goes into the
// previous grid row; 601 belongs to another formula.
class Recherche : public Formulation {
protected:
    void SetUp() override {
        Formulation::SetUp();
        foundation::OraDatabaseOrigEtiq = base;
        factories::usine.BASE_ORIGINE = QStringLiteral("ORBEN");
        Etiquette(501, 35000001, 1050, "2026-12-01 10:00:00", "PORC\r\nCROISSANCE", "E1050");
        Etiquette(502, 35000001, 1051, "2026-06-10 10:00:00", "PORC SAC", "E1051");
        Etiquette(503, 35000001, 1050, "2024-11-01 10:00:00", "PORC ANCIEN", "E1050");
        Etiquette(504, 35000001, 1052, "2026-05-01 10:00:00", QString(), "E1052");
        Etiquette(601, 35000002, 1060, "2026-12-01 10:00:00", "AUTRE", "E1060");
        Etiquette(602, 35000003, 1099, "2026-12-02 10:00:00", "AUTRE", "CM1099");
    }
    void Etiquette(int nr, qint64 sp, int code, const char* maj, const QString& nom, const QString& code_produit) {
        Ligne("ST_LBL", "NR,SP_NR,LBL_VE_NR,DT_UPD,LBL_REL_NR,FO_VE_NR,TAAL_CODE,LA",
              {nr, sp, code, QString::fromLatin1(maj), 3, 12, "FR", 1});
        if (!nom.isEmpty()) Ligne("ST_LBL_LN", "ST_LBL_NR,LN_POS,LBL_SEC_TYPE_NR,TXT", {nr, 1, 10001, nom});
        Ligne("ST_LBL_LN", "ST_LBL_NR,LN_POS,LBL_SEC_TYPE_NR,TXT", {nr, 2, 10004, code_produit});
        Ligne("ST_LBL_LN", "ST_LBL_NR,LN_POS,LBL_SEC_TYPE_NR,TXT,FT_FACE_NM,FT_SIZE,WIDTH_MM",
              {nr, 3, 10010, QStringLiteral("Aliment complet"), "Arial", 10, 120});
    }
    static QStringList Numeros(const Resultat_recherche_etiquette& r) {
        QStringList n;
        for (const auto& e : r.etiquettes) n << e.numero + QLatin1Char(':') + e.code;
        return n;
    }
};

}  // namespace

TEST_F(Recherche, ParFormuleEtParArticle) {
    const QDate aujourdhui(2026, 12, 14);
    auto r = Cherche_etiquettes({false, "35000001", "14/12/2026", true}, aujourdhui);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->lignes_lues);
    // Newest first; 504 without a name row writes its code into 502's row.
    EXPECT_EQ(Numeros(*r), (QStringList{"501:E1050", "502:E1052"}));
    EXPECT_EQ(r->etiquettes[0].produit, QStringLiteral("PORC  CROISSANCE"));
    EXPECT_EQ(r->etiquettes[0].version_etiquette, QStringLiteral("3"));
    EXPECT_EQ(r->etiquettes[0].version_produit, QStringLiteral("12"));
    // Up to the end of the day asked; every earlier label without the year's limit.
    EXPECT_EQ(Numeros(*Cherche_etiquettes({false, "35000001", "30/11/2026", true}, aujourdhui)),
              (QStringList{"502:E1052"}));
    EXPECT_EQ(Numeros(*Cherche_etiquettes({false, "35000001", "01/12/2026", false}, aujourdhui)),
              (QStringList{"501:E1050", "502:E1052", "503:E1050"}));
    // By article code: the formula behind it, the other codes' rows skipped.
    r = Cherche_etiquettes({true, "1051", "14/12/2026", true}, aujourdhui);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->lignes_lues);
    EXPECT_EQ(Numeros(*r), (QStringList{"502:E1051"}));
    // Nothing edited then: the statement gives no row.
    r = Cherche_etiquettes({false, "35000009", "14/12/2026", true}, aujourdhui);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->lignes_lues);

    const struct {
        Critere_recherche_etiquette critere;
        const char* message;
    } refus[] = {
        {{false, "", "14/12/2026", true}, "Commencez par saisir une spécification de ORBEN !"},
        {{true, " ", "14/12/2026", true}, "Commencez par saisir un code article GESCOM !"},
        {{false, "35000001", "", true}, "Vous devez indiquer une date d'édition !"},
        {{false, "35000001", "15/12/2026", true}, "La date d'édition ne peut être dans le futur !"},
        {{true, "9999", "14/12/2026", true}, "Impossible de trouver de code article !"},
    };
    for (const auto& c : refus) {
        Messages::Repondre(Reponse::Ok);
        EXPECT_FALSE(Cherche_etiquettes(c.critere, aujourdhui));
        EXPECT_EQ(Messages::Textes().last(), QString::fromUtf8(c.message));
    }
}

TEST_F(Recherche, FenetreChoixEtEnvoi) {
    testsupport::Garde_fou();
    foundation::REP_TEMP = testsupport::Chemin(QStringLiteral("temp/"));
    QDir().mkpath(foundation::REP_TEMP);
    QStringList envois;
    Envoi_etiquettes_dossier = [&](const QString& dossier, bool mineral) {
        envois << dossier + (mineral ? QStringLiteral(" CM") : QString());
    };
    FRM_recherche_etiquette f;
    f.show();
    EXPECT_EQ(f.TXT_date->text(), QStringLiteral("14/12/2026"));
    foundation::Coche(f.OPT_quoi[1], true);
    EXPECT_EQ(f.ZLB_quoi->text(), QStringLiteral("Code_article :"));
    foundation::Coche(f.OPT_quoi[0], true);
    QTest::keyClicks(f.TXT_sp_nr, QStringLiteral("35x000001"));  // digits only
    EXPECT_EQ(f.TXT_sp_nr->text(), QStringLiteral("35000001"));
    f.BUT_chercher->click();
    EXPECT_TRUE(f.FRA_etiq->isVisible());
    EXPECT_FALSE(f.FRA_sp_nr->isEnabled());
    EXPECT_EQ(f.BUT_quitter->text(), QStringLiteral("&Abandon"));
    ASSERT_EQ(f.GRD_etiq->Nb_lignes(), 3);
    EXPECT_EQ(f.GRD_etiq->Texte(0, 5), QStringLiteral("Produit"));
    EXPECT_EQ(f.GRD_etiq->Texte(1, 1), QStringLiteral("501"));
    EXPECT_EQ(f.GRD_etiq->Texte(1, 4), QStringLiteral("E1050"));

    // "Envoyer" on row 1: the label simplified into the work folder, the folder handed over.
    f.GRD_etiq->Fixe_cellule(1, 0);
    Messages::Repondre(Reponse::Oui);
    f.MNU_envoyer->trigger();
    EXPECT_EQ(envois, QStringList{foundation::REP_TEMP});
    EXPECT_TRUE(QFile::exists(foundation::REP_TEMP + QStringLiteral("E1050.LLB")));
    Messages::Repondre(Reponse::Non);  // not confirmed: nothing sent
    f.MNU_envoyer->trigger();
    EXPECT_EQ(envois.size(), 1);

    // The header row chooses nothing; a row hands its number back.
    f.Choisit_ligne(0);
    EXPECT_TRUE(f.isVisible());
    f.Choisit_ligne(2);
    EXPECT_EQ(f.Tag, QStringLiteral("502"));
    EXPECT_FALSE(f.isVisible());

    // "&Abandon" goes back to the criteria; nothing found shows the red label.
    f.show();
    EXPECT_TRUE(f.Tag.isEmpty());
    f.BUT_quitter->click();
    EXPECT_TRUE(f.FRA_sp_nr->isEnabled());
    EXPECT_FALSE(f.FRA_etiq->isVisible());
    f.TXT_sp_nr->setText(QStringLiteral("35000009"));
    f.BUT_chercher->click();
    EXPECT_TRUE(f.ZLB_aucune->isVisible());
    EXPECT_FALSE(f.GRD_etiq->isVisible());
}

// A mineral-order label goes with the mineral flag.
TEST_F(Recherche, EnvoiDUneEtiquetteMinerale) {
    foundation::REP_TEMP = testsupport::Chemin(QStringLiteral("temp/"));
    QDir().mkpath(foundation::REP_TEMP);
    bool mineral = false;
    Envoi_etiquettes_dossier = [&](const QString&, bool m) { mineral = m; };
    Messages::Repondre(Reponse::Oui);
    EXPECT_TRUE(Renvoie_etiquette(602, QStringLiteral("CM1099")));
    EXPECT_TRUE(mineral);
    // Without the sending wired, the user is told.
    Envoi_etiquettes_dossier = nullptr;
    Messages::Repondre({Reponse::Oui, Reponse::Ok});
    EXPECT_FALSE(Renvoie_etiquette(602, QStringLiteral("CM1099")));
    EXPECT_EQ(Messages::Textes().last(), QStringLiteral("L'envoi des étiquettes n'est pas disponible !"));
}
