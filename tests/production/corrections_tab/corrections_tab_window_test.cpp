// The tab "Corrections QIR" driven as a user does, under the offscreen platform: a period loaded,
// cells typed, a row added with Enter, one removed with Delete, saved; Abandon asks before losing
// changes; a period without records switches to manual mode.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/testsupport.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/text_input.h"
#include "production/corrections_tab/corrections_tab_window.h"
#include "production/corrections_tab/production_records.h"
#include "production/posting/tonnage_posting.h"
#include "production/production_fixture.h"
#include "production/retrieval/retrieval.h"

using namespace production;
namespace col = colonnes_saisie;

namespace {

class Onglet_corrections : public Production {
protected:
    void SetUp() override {
        Production::SetUp();
        Lot(QStringLiteral("L01"), 1, QStringLiteral("2026-12-01 06:10:00"), QStringLiteral("1234"), 2, 12500);
        Lot(QStringLiteral("L02"), 1, QStringLiteral("2026-12-02 08:00:00"), QStringLiteral("5678"), 2, 4000);
        Usine_production(1, "ALPHA", "35");
        Ouvre("ALPHA");
        page = std::make_unique<Onglet_corrections_QIR>();
        page->resize(1200, 600);
        page->show();
    }
    void Periode(const QString& du, const QString& au) {
        page->TXT_date_fabrication[0]->setText(du);
        page->TXT_date_fabrication[1]->setText(au);
    }
    void Tape(int r, int c, const QString& texte) {
        page->GRD_saisie->Fixe_cellule(r, c);
        QTest::keyClicks(page->GRD_saisie, texte);
    }
    QStringList Enregistrements() const {
        return testsupport::Lignes(Base_production(),
                                   QStringLiteral("SELECT EFAB_NLOT, EFAB_NMEL, EFAB_DATE, EFAB_CFB, "
                                                  "EFAB_IFB, EFAB_REEL FROM EXPORT_FABRICATION "
                                                  "ORDER BY EFAB_NLOT"));
    }

    std::unique_ptr<Onglet_corrections_QIR> page;
};

}  // namespace

TEST_F(Onglet_corrections, ChargerCorrigerAjouterSupprimerEnregistrer) {
    EXPECT_TRUE(page->FRA_QIR->isHidden());
    Periode(QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"));
    page->BUT_OK_QIR->click();
    EXPECT_TRUE(page->FRA_QIR->isVisible());
    EXPECT_FALSE(page->FRA_date_QIR->isEnabled());
    foundation::Grille& g = *page->GRD_saisie;
    ASSERT_EQ(g.Nb_lignes(), 3);
    EXPECT_EQ(page->TXT_total->text(), QStringLiteral("16.5"));

    // L01's real quantity retyped: the total follows.
    g.Fixe_cellule(1, col::reel);
    for (int i = 0; i < 6; ++i) QTest::keyClick(&g, Qt::Key_Backspace);
    QTest::keyClicks(&g, QStringLiteral("10"));
    EXPECT_EQ(g.Texte(1, col::quantite), QStringLiteral("10"));
    EXPECT_EQ(page->TXT_total->text(), QStringLiteral("14"));
    EXPECT_TRUE(page->Donnees_modifiees());

    // Enter in the last column of the last row: a new row with the next batch number.
    g.Fixe_cellule(2, col::ok);
    QTest::keyClick(&g, Qt::Key_Return);
    ASSERT_EQ(g.Nb_lignes(), 4);
    EXPECT_EQ(g.Texte(3, col::lot), QStringLiteral("L03"));
    EXPECT_EQ(g.Colonne(), col::code);
    QTest::keyClicks(&g, QStringLiteral("1234"));
    QTest::keyClick(&g, Qt::Key_Return);  // leaving the code fills the name
    EXPECT_EQ(g.Texte(3, col::nom), QStringLiteral("ALIMENT 1234"));
    EXPECT_EQ(g.Colonne(), col::version);
    QTest::keyClicks(&g, QStringLiteral("2"));
    Tape(3, col::reel, QStringLiteral("3.5"));

    // L02 removed with Delete.
    g.Fixe_cellule(2, col::lot);
    QTest::keyClick(&g, Qt::Key_Delete);
    ASSERT_EQ(g.Nb_lignes(), 3);
    EXPECT_EQ(g.Texte(2, col::lot), QStringLiteral("L03"));

    // The removal is asked, and the save says it is done.
    testsupport::Messages::Repondre({platform::Reponse::Oui, platform::Reponse::Ok});
    page->BUT_enregistrer_QIR->click();
    EXPECT_EQ(testsupport::Messages::Textes(),
              (QStringList{"Cet enregistrement supprime 1 fabrication de la base de l'usine, avec ses composants : "
                           "voulez-vous continuer ?",
                           "Enregistrement effectué !"}));
    EXPECT_FALSE(page->Donnees_modifiees());
    EXPECT_EQ(Enregistrements(),
              (QStringList{"L01|1|2026-12-01 06:10:00|1234|2|10000", "L03|0|2026-12-02 08:00:00|1234|2|3500"}));
}

TEST_F(Onglet_corrections, AbandonDemandeAvantDePerdreLesModifications) {
    Periode(QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"));
    page->BUT_OK_QIR->click();
    page->GRD_saisie->Fixe_texte(1, col::version, QStringLiteral("1"));
    testsupport::Messages::Repondre(platform::Reponse::Non);
    page->BUT_abandon_QIR->click();
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"Etes-vous sur de vouloir abandonner les modifications ?"});
    EXPECT_TRUE(page->FRA_QIR->isVisible());
    testsupport::Messages::Repondre(platform::Reponse::Oui);
    page->BUT_abandon_QIR->click();
    EXPECT_TRUE(page->FRA_QIR->isHidden());
    EXPECT_TRUE(page->FRA_date_QIR->isEnabled());
    EXPECT_FALSE(page->Donnees_modifiees());
    // Nothing was written.
    EXPECT_EQ(Enregistrements().value(0), QStringLiteral("L01|1|2026-12-01 06:10:00|1234|2|12500"));
}

TEST_F(Onglet_corrections, UnePeriodeSansFabricationPasseEnSaisieManuelle) {
    // Unticking the factory's code asks first.
    testsupport::Messages::Repondre(platform::Reponse::Non);
    page->CHK_code_usine->click();
    EXPECT_TRUE(page->CHK_code_usine->isChecked());
    testsupport::Messages::Repondre(platform::Reponse::Oui);
    page->CHK_code_usine->click();
    EXPECT_FALSE(page->CHK_code_usine->isChecked());
    page->CHK_code_usine->click();  // checking it asks nothing
    EXPECT_TRUE(page->CHK_code_usine->isChecked());
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList(2, "ATTENTION, êtes vous vraiment sûr de ne pas vouloir tenir compte de l'usine ?"));
    testsupport::Messages::Efface();
    Periode(QStringLiteral("05/12/2026"), QStringLiteral("06/12/2026"));
    page->TXT_heure_fabrication[0]->setText(QStringLiteral("00:00:00"));
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    page->BUT_OK_QIR->click();
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"Aucune fabrication QIR sur cette période !"});
    EXPECT_TRUE(page->CHK_saisie_manuelle->isChecked());
    EXPECT_EQ(page->GRD_saisie->Largeur_colonne(col::lot), 0);
    EXPECT_TRUE(page->FRA_QIR->isVisible());
    EXPECT_TRUE(page->BUT_purger_ORBEN->isHidden());

    // What is typed and pasted goes to the columns shown, never to the batch number hidden.
    foundation::Grille& g = *page->GRD_saisie;
    EXPECT_EQ(g.Colonne(), col::code);
    testsupport::Messages::Efface();
    QTest::keyClicks(&g, QStringLiteral("1234"));
    EXPECT_EQ(g.Texte(1, col::code), QStringLiteral("1234"));
    EXPECT_EQ(g.Texte(1, col::lot), QString());
    // Left, the code typed takes its formula's name, and, on a row without a day, the version
    // asked, as anywhere else.
    testsupport::Saisies::Repondre(QStringLiteral("2"));
    QTest::keyClick(&g, Qt::Key_Return);
    EXPECT_EQ(g.Texte(1, col::nom), QStringLiteral("ALIMENT 1234"));
    EXPECT_EQ(g.Texte(1, col::version), QStringLiteral("2"));
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty()) << testsupport::Messages::Textes().join('|').toStdString();
    g.Fixe_cellule(1, col::lot);
    QTest::keyClicks(&g, QStringLiteral("L9"));
    EXPECT_EQ(g.Texte(1, col::lot), QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("L7\t4"));
    QTest::keyClick(&g, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(g.Texte(1, col::lot), QString());
    EXPECT_EQ(g.Texte(1, col::melange), QString());
}

namespace {

// A click on a cell of the grid, as the user makes it.
void Clique(foundation::Grille& g, int r, int c) {
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualItemRect(g.item(r, c)).center());
}

QString Valeur(const platform::Connexion_ptr& base, const QString& sql) {
    return testsupport::Lignes(base, sql).value(0);
}

}  // namespace

// A value typed into a cell reached with the mouse or the arrows replaces the one it held: version
// 2 typed 1 is 1, not 21; a padded quantity ("4    ") typed .42 is 0.42; the real quantity follows.
TEST_F(Onglet_corrections, UneValeurTapeeRemplaceCelleDeLaCellule) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get(), testsupport::garde_ms));
    Periode(QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"));
    page->BUT_OK_QIR->click();
    foundation::Grille& g = *page->GRD_saisie;
    ASSERT_EQ(g.Texte(2, col::theorique), QStringLiteral("4    "));
    Clique(g, 2, col::version);
    QTest::keyClicks(&g, QStringLiteral("1"));
    EXPECT_EQ(g.Texte(2, col::version), QStringLiteral("1"));
    for (int i = 0; i < 3; ++i) QTest::keyClick(&g, Qt::Key_Right);  // supplementation, date, theoretical
    ASSERT_EQ(g.Colonne(), col::theorique);
    QTest::keyClicks(&g, QStringLiteral(".42"));
    EXPECT_EQ(g.Texte(2, col::theorique), QStringLiteral("0.42"));
    EXPECT_EQ(g.Texte(2, col::reel), QStringLiteral("0.42"));
    QTest::keyClick(&g, Qt::Key_Right);
    QTest::keyClicks(&g, QStringLiteral("3.5"));
    EXPECT_EQ(g.Texte(2, col::reel), QStringLiteral("3.5"));
    EXPECT_EQ(g.Texte(2, col::quantite), QStringLiteral("3.5"));
    EXPECT_EQ(page->TXT_total->text(), QStringLiteral("16"));

    testsupport::Messages::Repondre(platform::Reponse::Ok);
    page->BUT_enregistrer_QIR->click();
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"Enregistrement effectué !"});
    EXPECT_EQ(Valeur(Base_production(), QStringLiteral("SELECT EFAB_IFB, EFAB_THEO, EFAB_REEL FROM EXPORT_FABRICATION "
                                                       "WHERE EFAB_NLOT = 'L02'")),
              QStringLiteral("1|420|3500"));
}

// A number or a date that does not read is refused where it is typed, with its column's message,
// and the cell gets back the value it had; the save refuses a record whose cell holds such a value
// and says why, and Abandon still asks.
TEST_F(Onglet_corrections, UneValeurIllisibleEstRefuseeLaOuElleEstTapee) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get(), testsupport::garde_ms));
    Periode(QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"));
    page->BUT_OK_QIR->click();
    foundation::Grille& g = *page->GRD_saisie;
    struct Cas {
        int colonne;
        const char* touches;
        const char* message;
    };
    const Cas cas[] = {
        {col::reel, "-", "Vous devez indiquer la quantité à la ligne 1 !"},
        {col::theorique, "-", "Vous devez indiquer la quantité théorique à la ligne 1 !"},
        {col::version, "-", "La version de formule à la ligne 1 est manquante !"},
        {col::melange, "-", "Vous devez indiquer le mélange à la ligne 1 !"},
        {col::date, "30010226", "Date incorrecte à la ligne 1 : \"30/01/0226\" !"},
    };
    for (const Cas& c : cas) {
        testsupport::Messages::Efface();
        testsupport::Messages::Repondre(platform::Reponse::Ok);
        const QString avant = g.Texte(1, c.colonne);
        Clique(g, 1, c.colonne);
        QTest::keyClicks(&g, QString::fromLatin1(c.touches));
        EXPECT_NE(g.Texte(1, c.colonne), avant) << c.message;
        Clique(g, 2, col::code);
        EXPECT_EQ(testsupport::Messages::Textes(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(g.Texte(1, c.colonne), avant) << c.message;
    }
    EXPECT_EQ(g.Texte(1, col::quantite), QStringLiteral("12.5"));
    EXPECT_FALSE(page->Donnees_modifiees());

    // Saved straight after a "-": nothing stored, the user is told why, once, and the quantity
    // typed before it is back.
    Clique(g, 1, col::reel);
    QTest::keyClicks(&g, QStringLiteral("-"));
    testsupport::Messages::Efface();
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    page->BUT_enregistrer_QIR->click();
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"Vous devez indiquer la quantité à la ligne 1 !"});
    EXPECT_EQ(Enregistrements().value(0), QStringLiteral("L01|1|2026-12-01 06:10:00|1234|2|12500"));
    EXPECT_EQ(g.Texte(1, col::reel), QStringLiteral("12.5  "));
    // A text that is no number, put there some other way, is refused at the save, not written as 0.
    Clique(g, 1, col::reel);
    QTest::keyClicks(&g, QStringLiteral("11"));
    g.Fixe_texte(1, col::theorique, QStringLiteral("onze"));
    g.Fixe_texte(1, col::date, QStringLiteral("01/12/2026 06:10:00"));
    g.Fixe_texte(1, col::version, QStringLiteral("2"));
    testsupport::Messages::Efface();
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    page->BUT_enregistrer_QIR->click();
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"Vous devez indiquer la quantité théorique à la ligne 1 !"});
    EXPECT_EQ(Enregistrements().value(0), QStringLiteral("L01|1|2026-12-01 06:10:00|1234|2|12500"));

    testsupport::Messages::Efface();
    testsupport::Messages::Repondre(platform::Reponse::Non);
    page->BUT_abandon_QIR->click();
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"Etes-vous sur de vouloir abandonner les modifications ?"});
    EXPECT_TRUE(page->FRA_QIR->isVisible());
}

// A record's day and time typed together, as the cell shows them: kept when they are a moment,
// refused with the value named when not (never turned into another day); a blank before or after
// the day is ignored, never wiping the cell.
TEST_F(Onglet_corrections, UneDateEtSonHeureTapeesEnsemble) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get(), testsupport::garde_ms));
    Periode(QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"));
    page->BUT_OK_QIR->click();
    foundation::Grille& g = *page->GRD_saisie;
    const QString charge = QStringLiteral("01/12/2026 06:10:00");
    ASSERT_EQ(g.Texte(1, col::date), charge);
    const struct {
        const char* touches;
        const char* tape;     // the cell as typed
        const char* quittee;  // the cell once left
        const char* message;  // told as it is left
    } cas[] = {
        {"05/12/2026 07:45:30", "05/12/2026 07:45:30", "05/12/2026 07:45:30", nullptr},
        {"05122026 0745", "05/12/2026 07:45", "05/12/2026 07:45:00", nullptr},
        {"05/12/2026 ", "05/12/2026 ", "05/12/2026 06:10:00", nullptr},
        {" 05/12/2026", "05/12/2026", "05/12/2026 06:10:00", nullptr},
        {"31/02/2026 06:44:00", "31/02/2026 06:44:00", "01/12/2026 06:10:00",
         "Date incorrecte à la ligne 1 : \"31/02/2026 06:44:00\" !"},
        {"05/12/2026 25:00", "05/12/2026 25:00", "01/12/2026 06:10:00",
         "Date incorrecte à la ligne 1 : \"05/12/2026 25:00\" !"},
    };
    for (const auto& c : cas) {
        g.Fixe_texte(1, col::date, charge);
        testsupport::Messages::Efface();
        if (c.message) testsupport::Messages::Repondre(platform::Reponse::Ok);
        Clique(g, 1, col::date);
        QTest::keyClicks(&g, QString::fromLatin1(c.touches));
        EXPECT_EQ(g.Texte(1, col::date), QString::fromLatin1(c.tape)) << c.touches;
        Clique(g, 2, col::code);
        EXPECT_EQ(g.Texte(1, col::date), QString::fromLatin1(c.quittee)) << c.touches;
        EXPECT_EQ(testsupport::Messages::Textes(),
                  c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList())
            << c.touches;
    }
}

// Escape while a value is typed gives it up: the cell, and the quantities and name that followed it,
// take back what they held; nothing is left to save, and nothing changes in the base.
TEST_F(Onglet_corrections, EchapRendLaValeurDAvantLaSaisie) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get(), testsupport::garde_ms));
    Periode(QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"));
    page->BUT_OK_QIR->click();
    foundation::Grille& g = *page->GRD_saisie;
    Clique(g, 2, col::reel);
    QTest::keyClicks(&g, QStringLiteral("4.4"));
    ASSERT_EQ(g.Texte(2, col::quantite), QStringLiteral("4.4"));
    ASSERT_EQ(page->TXT_total->text(), QStringLiteral("16.9"));
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_EQ(g.Texte(2, col::reel), QStringLiteral("4    "));
    EXPECT_EQ(g.Texte(2, col::quantite), QStringLiteral("4"));
    EXPECT_EQ(page->TXT_total->text(), QStringLiteral("16.5"));
    // Escape, and a key the column refuses, with nothing typed: nothing changes, not even the
    // hidden quantity (the flag then stays free to click).
    Clique(g, 2, col::reel);
    QTest::keyClick(&g, Qt::Key_Escape);
    QTest::keyClicks(&g, QStringLiteral("x"));
    Clique(g, 2, col::theorique);
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_EQ(g.Texte(2, col::quantite), QStringLiteral("4"));
    EXPECT_FALSE(page->Donnees_modifiees());
    // A code typed emptied the name: both come back.
    Clique(g, 1, col::code);
    QTest::keyClicks(&g, QStringLiteral("99"));
    ASSERT_EQ(g.Texte(1, col::nom), QString());
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_EQ(g.Texte(1, col::code), QStringLiteral("1234"));
    EXPECT_EQ(g.Texte(1, col::nom), QStringLiteral("ALIMENT 1234"));
    EXPECT_FALSE(page->Donnees_modifiees());
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    page->BUT_enregistrer_QIR->click();
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"Aucun changement effectué !"});
    EXPECT_EQ(Enregistrements(),
              (QStringList{"L01|1|2026-12-01 06:10:00|1234|2|12500", "L02|1|2026-12-02 08:00:00|5678|2|4000"}));
    // A value saved is done with: Escape after the save keeps it.
    testsupport::Messages::Efface();
    Clique(g, 2, col::reel);
    QTest::keyClicks(&g, QStringLiteral("4.4"));
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    page->BUT_enregistrer_QIR->click();
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_EQ(g.Texte(2, col::reel), QStringLiteral("4.4"));
    EXPECT_FALSE(page->Donnees_modifiees());
    EXPECT_EQ(Enregistrements().value(1), QStringLiteral("L02|1|2026-12-02 08:00:00|5678|2|4400"));
}

// F2, F3 and F4 move the user to another row: the code he then types is that row's, checked as that
// row's when he leaves its cell, and the row he came from keeps its name. F2 is then saved: only the
// row typed on is rewritten, under its new formula's name.
TEST_F(Onglet_corrections, UnCodeTapeApresF2F3F4VaSurLaLigneAtteinte) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get(), testsupport::garde_ms));
    // L03 a presumed duplicate of L01 (same code, version and quantities).
    Lot(QStringLiteral("L03"), 1, QStringLiteral("2026-12-03 07:00:00"), QStringLiteral("1234"), 2, 12500);
    foundation::Grille& g = *page->GRD_saisie;
    for (const auto touche : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F2}) {
        SCOPED_TRACE(touche);
        Periode(QStringLiteral("01/12/2026"), QStringLiteral("03/12/2026"));
        page->BUT_OK_QIR->click();
        ASSERT_EQ(g.Nb_lignes(), 4);
        Clique(g, 1, col::code);
        if (touche == Qt::Key_F4) testsupport::Messages::Repondre(platform::Reponse::Ok);
        QTest::keyClick(&g, touche);
        ASSERT_EQ(g.Ligne(), 3);
        QTest::keyClicks(&g, QStringLiteral("5678"));
        Clique(g, 2, col::lot);
        EXPECT_EQ(g.Texte(1, col::code), QStringLiteral("1234"));
        EXPECT_EQ(g.Texte(1, col::nom), QStringLiteral("ALIMENT 1234"));
        EXPECT_EQ(g.Texte(3, col::code), QStringLiteral("5678"));
        EXPECT_EQ(g.Texte(3, col::nom), QStringLiteral("ALIMENT 5678"));
        EXPECT_FALSE(foundation::Ligne_modifiee(g, 1, page->Controle()));
        if (touche != Qt::Key_F2) {
            testsupport::Messages::Repondre(platform::Reponse::Oui);
            page->BUT_abandon_QIR->click();
        }
    }
    testsupport::Messages::Efface();
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    page->BUT_enregistrer_QIR->click();
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"Enregistrement effectué !"});
    EXPECT_EQ(testsupport::Lignes(Base_production(), QStringLiteral("SELECT EFAB_NLOT, EFAB_CFB, EFAB_LIBELLE FROM "
                                                                    "EXPORT_FABRICATION ORDER BY EFAB_NLOT")),
              (QStringList{"L01|1234|<null>", "L02|5678|<null>", "L03|5678|ALIMENT 5678"}));
}

// Ctrl+V of one value from the clipboard writes the cell it lands in, and nothing else: the save
// deletes nothing and says it is done. A value the column refuses leaves its cell as it was; a day
// typed without its time keeps the time.
TEST_F(Onglet_corrections, CtrlVDUneValeurNEcritQueSaCellule) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get(), testsupport::garde_ms));
    Periode(QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"));
    page->BUT_OK_QIR->click();
    foundation::Grille& g = *page->GRD_saisie;
    QGuiApplication::clipboard()->setText(QStringLiteral("5"));
    Clique(g, 2, col::reel);
    QTest::keyClick(&g, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(g.Texte(2, col::reel), QStringLiteral("5"));
    EXPECT_EQ(g.Texte(2, col::quantite), QStringLiteral("5"));
    EXPECT_EQ(page->TXT_total->text(), QStringLiteral("17.5"));
    EXPECT_EQ(g.Texte(1, col::lot), QStringLiteral("L01"));
    EXPECT_EQ(g.Texte(2, col::code), QStringLiteral("5678"));

    QGuiApplication::clipboard()->setText(QStringLiteral("30/01/0226"));
    Clique(g, 1, col::date);
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    QTest::keyClick(&g, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{"Ces valeurs collées ne sont pas acceptées par leur colonne, les cellules gardent leur "
                          "valeur :\nligne 1, Date : 30/01/0226"});
    EXPECT_EQ(g.Texte(1, col::date), QStringLiteral("01/12/2026 06:10:00"));
    testsupport::Messages::Efface();
    QTest::keyClicks(&g, QStringLiteral("0312"));
    Clique(g, 1, col::code);
    EXPECT_EQ(g.Texte(1, col::date), QStringLiteral("03/12/2026 06:10:00"));

    testsupport::Messages::Repondre(platform::Reponse::Ok);
    page->BUT_enregistrer_QIR->click();
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"Enregistrement effectué !"});
    EXPECT_EQ(Enregistrements(),
              (QStringList{"L01|1|2026-12-03 06:10:00|1234|2|12500", "L02|1|2026-12-02 08:00:00|5678|2|5000"}));
}

// A clipboard of 40 kB of line breaks is not pasted: the grid keeps its rows, the window answers at
// once, and nothing reaches the base. Codes pasted that no formula has are told in one message, not
// one box a row.
TEST_F(Onglet_corrections, UnGrosCollageNeBloquePasLaFenetre) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get(), testsupport::garde_ms));
    Periode(QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"));
    page->BUT_OK_QIR->click();
    foundation::Grille& g = *page->GRD_saisie;
    QGuiApplication::clipboard()->setText(QString(40000, QLatin1Char('\n')));
    Clique(g, 1, col::lot);
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    QTest::keyClick(&g, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{"Le presse-papier contient 40000 lignes : un collage en prend 5000 au plus, rien n'est "
                          "collé."});
    EXPECT_EQ(g.Nb_lignes(), 3);
    EXPECT_EQ(g.Texte(1, col::lot), QStringLiteral("L01"));
    EXPECT_FALSE(page->Donnees_modifiees());

    // Thirty codes no formula has, pasted under the rows: one message names their rows.
    QString codes;
    for (int i = 0; i < 30; ++i) codes += QStringLiteral("X%1\r\n").arg(i);
    QGuiApplication::clipboard()->setText(codes);
    Clique(g, 1, col::code);
    testsupport::Messages::Efface();
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    QTest::keyClick(&g, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{"Code usine ou gestion inconnu aux lignes 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, ... et 18 "
                          "autres !"});
    EXPECT_EQ(g.Nb_lignes(), 31);
    EXPECT_EQ(g.Texte(30, col::code), QStringLiteral("X29"));
    // The rows of a code alone are refused by the save; the records stay as they were.
    testsupport::Messages::Efface();
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    page->BUT_enregistrer_QIR->click();
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"Vous devez indiquer la quantité à la ligne 3 !"});
    EXPECT_EQ(Enregistrements(),
              (QStringList{"L01|1|2026-12-01 06:10:00|1234|2|12500", "L02|1|2026-12-02 08:00:00|5678|2|4000"}));
}

// In the column "Ok", Escape, Backspace and the control keys mark nothing: a batch is flagged or
// un-flagged (and so posted again by the next retrieval) only by a key that types, or a click.
TEST_F(Onglet_corrections, EchapDansLaColonneOkNeChangePasLeDrapeau) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get(), testsupport::garde_ms));
    Periode(QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"));
    page->BUT_OK_QIR->click();
    foundation::Grille& g = *page->GRD_saisie;
    Clique(g, 1, col::reel);
    QTest::keyClick(&g, Qt::Key_Right);
    ASSERT_EQ(g.Colonne(), col::ok);
    const QString drapeaux = QStringLiteral("SELECT EFAB_NLOT, EFAB_FLG FROM EXPORT_FABRICATION ORDER BY EFAB_NLOT");
    const QStringList avant = testsupport::Lignes(Base_production(), drapeaux);
    QTest::keyClick(&g, Qt::Key_Escape);
    QTest::keyClick(&g, Qt::Key_Backspace);
    QTest::keyClick(&g, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(g.Texte(1, col::ok), QString());
    EXPECT_EQ(testsupport::Lignes(Base_production(), drapeaux), avant);
    QTest::keyClick(&g, Qt::Key_Space);
    EXPECT_EQ(g.Texte(1, col::ok), QStringLiteral("X"));
    EXPECT_EQ(testsupport::Lignes(Base_production(), drapeaux), (QStringList{"L01|1", "L02|0"}));
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty()) << testsupport::Messages::Textes().join('|').toStdString();
}

// "Date fin" filled from "Date debut" takes the date typed over it after a click.
TEST_F(Onglet_corrections, UneDateFinTapeeSurLaBoiteRempliePrendLaPlace) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get(), testsupport::garde_ms));
    QApplication::setActiveWindow(page.get());
    auto* du = page->TXT_date_fabrication[0];
    auto* au = page->TXT_date_fabrication[1];
    const auto clic = [](QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    };
    clic(du);
    QTest::keyClicks(du, QStringLiteral("01/12/2026"));
    clic(au);
    ASSERT_EQ(au->text(), QStringLiteral("01/12/2026"));  // taken from the start when it was left
    QTest::keyClicks(au, QStringLiteral("02/12/2026"));
    EXPECT_EQ(au->text(), QStringLiteral("02/12/2026"));
    page->BUT_OK_QIR->click();
    EXPECT_EQ(page->GRD_saisie->Nb_lignes(), 3);  // both days
}

// "4.2⏎7.7" pasted from the last row's real quantity: the 7.7 makes a row without a code. The save
// names that row and why, writes nothing, and keeps it on screen; Abandon asks before dropping it.
// The row removed, the 4.2 is saved.
TEST_F(Onglet_corrections, UneLigneColleeSansCodeEstDiteEtGardee) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get(), testsupport::garde_ms));
    Periode(QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"));
    page->BUT_OK_QIR->click();
    foundation::Grille& g = *page->GRD_saisie;
    const QStringList avant = Enregistrements();
    Clique(g, 2, col::reel);
    QGuiApplication::clipboard()->setText(QStringLiteral("4.2\n7.7"));
    QTest::keyClick(&g, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(g.Nb_lignes(), 4);
    EXPECT_EQ(g.Texte(3, col::reel), QStringLiteral("7.7"));
    EXPECT_EQ(page->TXT_total->text(), QStringLiteral("24.4"));

    testsupport::Messages::Repondre(platform::Reponse::Ok);
    page->BUT_enregistrer_QIR->click();
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{"La ligne 3 n'a pas de code (colonne CodeU) : elle ne peut pas être enregistrée. Saisissez "
                          "son code, ou supprimez la ligne (touche Suppr) !"});
    EXPECT_EQ(Enregistrements(), avant);
    ASSERT_EQ(g.Nb_lignes(), 4);
    EXPECT_EQ(g.Texte(3, col::reel), QStringLiteral("7.7"));
    EXPECT_TRUE(page->Donnees_modifiees());
    testsupport::Messages::Efface();
    testsupport::Messages::Repondre(platform::Reponse::Non);
    page->BUT_abandon_QIR->click();
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"Etes-vous sur de vouloir abandonner les modifications ?"});
    EXPECT_TRUE(page->FRA_QIR->isVisible());

    Clique(g, 3, col::lot);
    QTest::keyClick(&g, Qt::Key_Delete);
    ASSERT_EQ(g.Nb_lignes(), 3);
    testsupport::Messages::Efface();
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    page->BUT_enregistrer_QIR->click();
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"Enregistrement effectué !"});
    EXPECT_EQ(Enregistrements().value(1), QStringLiteral("L02|1|2026-12-02 08:00:00|5678|2|4200"));
}

// L01, posted and flagged, corrected from 12.5 to 12.2 t: the save says what it did, and that the
// formulation system keeps the 12.5 t it was given.
TEST_F(Onglet_corrections, UnLotIntegreCorrigeLeDitALEnregistrement) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get(), testsupport::garde_ms));
    Base_production()->Execute(QStringLiteral("UPDATE EXPORT_FABRICATION SET EFAB_FLG = 1 WHERE EFAB_NLOT = 'L01'"));
    Periode(QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"));
    page->BUT_OK_QIR->click();
    foundation::Grille& g = *page->GRD_saisie;
    ASSERT_EQ(g.Texte(1, col::ok), QStringLiteral("X"));
    Clique(g, 1, col::reel);
    QTest::keyClicks(&g, QStringLiteral("12.2"));
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    page->BUT_enregistrer_QIR->click();
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{"Enregistrement effectué !\n\nLe lot L01 était déjà intégré dans ORBEN : sa correction "
                          "(Réel 12.500 -> 12.200) n'y est pas reportée, ORBEN garde ce qui a été intégré. Pour l'y "
                          "reporter, purgez ORBEN à sa date, puis déflaggez les fabrications de ce jour."});
    EXPECT_EQ(Enregistrements().value(0), QStringLiteral("L01|1|2026-12-01 06:10:00|1234|2|12200"));
    // A batch not posted yet says nothing more.
    testsupport::Messages::Efface();
    Clique(g, 2, col::reel);
    QTest::keyClicks(&g, QStringLiteral("4.1"));
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    page->BUT_enregistrer_QIR->click();
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"Enregistrement effectué !"});
}

// Both batches posted by a retrieval. "Tout déflagger" would have the next retrieval post them a
// second time: it asks first, naming them; No changes nothing. Yes un-flags them, and the next
// retrieval posts them again, as the clerk chose. Once the days are purged from the formulation
// system, un-flagging them to post them again is what the button is for: it asks nothing.
TEST_F(Onglet_corrections, ToutDeflaggerDemandeAvantDeDoublerUnePeriode) {
    const auto recupere = [] {
        return Envoi_tonnages_ORBEN(Lit_fabrications({QDate(2026, 11, 9), QDate(2026, 12, 14)}, Lit_sites(), {}), {});
    };
    ASSERT_EQ(recupere().integrees, 2);
    const QStringList postes = Tonnages();
    ASSERT_EQ(postes.size(), 2);
    Periode(QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"));
    page->BUT_OK_QIR->click();
    const QString drapeaux = QStringLiteral("SELECT EFAB_NLOT, EFAB_FLG FROM EXPORT_FABRICATION ORDER BY 1");
    const QString question = QStringLiteral(
        "2 lots déjà intégrés dans ORBEN (16.500 t) seraient déflaggés : la prochaine récupération les y intégrera "
        "une seconde fois.\nPour les intégrer de nouveau sans doublon, purgez d'abord ORBEN à ces dates.\n\n"
        "Voulez-vous vraiment les déflagger ?");

    testsupport::Messages::Repondre(platform::Reponse::Non);
    page->BUT_deflagger->click();
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{question});
    EXPECT_EQ(testsupport::Lignes(Base_production(), drapeaux), (QStringList{"L01|1", "L02|1"}));
    EXPECT_EQ(page->GRD_saisie->Texte(1, col::ok), QStringLiteral("X"));

    testsupport::Messages::Efface();
    testsupport::Messages::Repondre({platform::Reponse::Oui, platform::Reponse::Ok});
    page->BUT_deflagger->click();
    EXPECT_EQ(testsupport::Messages::Textes(), (QStringList{question, "Opération terminée !"}));
    EXPECT_EQ(testsupport::Lignes(Base_production(), drapeaux), (QStringList{"L01|0", "L02|0"}));
    ASSERT_EQ(recupere().integrees, 2);
    EXPECT_EQ(Tonnages().size(), 4);

    // Flagged again, purged, then un-flagged: posted once more, once.
    testsupport::Messages::Efface();
    page->BUT_abandon_QIR->click();
    page->BUT_OK_QIR->click();
    testsupport::Messages::Repondre({platform::Reponse::Oui, platform::Reponse::Ok, platform::Reponse::Ok});
    page->BUT_purger_ORBEN->click();
    EXPECT_TRUE(Tonnages().isEmpty());
    page->BUT_deflagger->click();
    EXPECT_EQ(testsupport::Messages::Textes().value(2), QStringLiteral("Opération terminée !"))
        << testsupport::Messages::Textes().join('|').toStdString();
    ASSERT_EQ(recupere().integrees, 2);
    EXPECT_EQ(Tonnages(), postes);
}

// The period loaded, then both batches posted by a retrieval (the tab "Retours Usine", another
// workstation): the grid still shows them waiting. The clerk wants the period posted again: "Tout
// déflagger", as the question advises a purge of these days, then a retrieval. Each batch is posted
// again, once: "Tout déflagger" acts on the flags the base holds now, and counts them in its question;
// it no longer leaves flagged a batch posted meanwhile, whose tonnage the purge then took away for good.
TEST_F(Onglet_corrections, ToutDeflaggerPrendLesLotsIntegresDepuisLeChargement) {
    const auto recupere = [] {
        return Envoi_tonnages_ORBEN(Lit_fabrications({QDate(2026, 11, 9), QDate(2026, 12, 14)}, Lit_sites(), {}), {});
    };
    Periode(QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"));
    page->BUT_OK_QIR->click();
    ASSERT_EQ(page->GRD_saisie->Texte(1, col::ok), QString());
    ASSERT_EQ(recupere().integrees, 2);
    const QStringList postes = Tonnages();
    ASSERT_EQ(postes.size(), 2);

    QStringList vus;
    platform::Fixe_gestionnaire_messages([&vus](const platform::Message& m) {
        vus << m.texte;
        return m.boutons == platform::Boutons::Ok ? platform::Reponse::Ok : platform::Reponse::Oui;
    });
    page->BUT_deflagger->click();
    EXPECT_TRUE(vus.value(0).startsWith(QStringLiteral("2 lots déjà intégrés dans ORBEN (16.500 t)")))
        << vus.join('|').toStdString();
    const QString drapeaux = QStringLiteral("SELECT EFAB_NLOT, EFAB_FLG FROM EXPORT_FABRICATION ORDER BY 1");
    EXPECT_EQ(testsupport::Lignes(Base_production(), drapeaux), (QStringList{"L01|0", "L02|0"}));
    EXPECT_EQ(page->GRD_saisie->Texte(1, col::ok), QString());
    page->BUT_purger_ORBEN->click();
    EXPECT_TRUE(Tonnages().isEmpty());
    EXPECT_EQ(recupere().integrees, 2);
    EXPECT_EQ(Tonnages(), postes);
    platform::Fixe_gestionnaire_messages(testsupport::Reponse_scriptee);
}

// A name longer than the one the column was first made for shows whole at 1366x768, in the room
// the frame leaves beside the grid.
TEST_F(Onglet_corrections, LesNomsLongsNeSontPasCoupes) {
    page->resize(1366, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get(), testsupport::garde_ms));
    Base_production()->Execute(QStringLiteral(
        "UPDATE EXPORT_FABRICATION SET EFAB_LIBELLE = 'CANARD PRET A GAVER FARINE EXTRA' WHERE EFAB_NLOT = 'L01'"));
    Periode(QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"));
    page->BUT_OK_QIR->click();
    foundation::Grille& g = *page->GRD_saisie;
    ASSERT_EQ(g.Texte(1, col::nom), QStringLiteral("CANARD PRET A GAVER FARINE EXTRA"));
    EXPECT_GE(g.columnWidth(col::nom), g.fontMetrics().horizontalAdvance(g.Texte(1, col::nom)) + 6);
    EXPECT_LE(g.x() + g.width(), page->width());
}
