// The tab "Retours Usine" in the transfer window, under the offscreen platform: when it shows, the
// period set by the opening, one click that posts and fills the coloured error grid, the ticks and
// the re-posting.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "common/grid_driver.h"
#include "common/testsupport.h"
#include "foundation/databases/lookups.h"
#include "foundation/main_window/window_registry.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/widgets/grid_widget.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "production/corrections_tab/corrections_tab_window.h"
#include "production/corrections_tab/production_records.h"
#include "production/production_fixture.h"
#include "production/returns_tab/error_editing.h"
#include "production/returns_tab/legend_window.h"
#include "production/returns_tab/returns_tab_window.h"
#include "transfer/window/transfer_window.h"

using namespace production;
using platform::Reponse;
using testsupport::Messages;

namespace {

class FenetreRetours : public Production {
protected:
    void SetUp() override {
        Production::SetUp();
        foundation::Enregistre_onglet(foundation::Onglet_transfert::Retours_usine,
                                      [](QWidget* fenetre) { return new Onglet_retours_usine(fenetre); });
    }
    // `nom`, a factory that retrieves the text files `masque` of `format` dropped in `depot`, taken
    // away into the test's archive once read; `automatique`: by itself, last on 13/12/2026.
    void Usine_texte(int16_t code, const QString& nom, const QString& depot, const QString& format,
                     const QString& masque, bool automatique) {
        Usine_production(code, nom, "35", [&](auto& u) {
            if (automatique) {
                u.RECUP_AUTO_USINE = true;
                u.DATE_RECUP_USINE = QDateTime(QDate(2026, 12, 13), QTime(0, 0));
            }
            u.FORMAT_RECUP_USINE = QStringLiteral("TEXTE");
            u.FORMAT_RECUP_TEXTE_USINE = format;
            u.CHEMIN_RECUP_USINE = depot;
            u.NOM_FICHIER_RECUP_USINE = masque;
            u.SUPPRESSION_FICHIERS_USINE = true;
            u.REPERTOIRE_ARCHIVE_USINE = testsupport::Chemin("archives/");
        });
    }
    // Every box is noted in `vus`, acknowledged, and a question answered No.
    static void Note_messages(QStringList& vus) {
        platform::Fixe_gestionnaire_messages([&vus](const platform::Message& m) {
            vus << m.texte;
            return m.boutons == platform::Boutons::Ok ? Reponse::Ok : Reponse::Non;
        });
    }
    static void Ouvre_dans(transfer::FRM_transfert& f, const QString& nom) {
        f.CBX_usine->setCurrentText(nom);
        f.BUT_usine->click();
        ASSERT_TRUE(f.FRA_transfert->isVisible()) << Messages::Textes().join('|').toStdString();
    }
};

}  // namespace

// The tab shows for a factory that retrieves by hand, with the period of the last 35 days; not for
// one that does not retrieve, nor for one whose retrieval runs by itself (its timer runs instead).
TEST_F(FenetreRetours, OngletSelonLaRecuperationDeLUsine) {
    Usine_production(1, "ALPHA", "35");
    Usine(2, "BETA", "35");
    Usine_production(3, "GAMMA", "35", [](auto& u) { u.RECUP_AUTO_USINE = true; });
    transfer::FRM_transfert f;
    f.show();
    auto* page = f.findChild<Onglet_retours_usine*>();
    ASSERT_NE(page, nullptr);

    Ouvre_dans(f, QStringLiteral("ALPHA"));
    EXPECT_TRUE(f.SST_chemins->isTabVisible(7));
    EXPECT_EQ(f.SST_chemins->tabText(7), QStringLiteral("Retours Usine"));
    EXPECT_EQ(page->TXT_du_au[0]->text(), QStringLiteral("09/11/2026"));
    EXPECT_EQ(page->TXT_du_au[1]->text(), QStringLiteral("14/12/2026"));
    EXPECT_TRUE(page->BUT_recup->isEnabled());
    EXPECT_FALSE(page->FRA_erreurs->isVisibleTo(page));
    EXPECT_FALSE(page->LST_pb->isVisibleTo(page));
    EXPECT_FALSE(f.C<QWidget>(QStringLiteral("BUT_changer_date"))->isVisibleTo(page));
    EXPECT_FALSE(f.Tim_recup->isActive());
    EXPECT_TRUE(f.SST_chemins->isTabVisible(8));

    // Neither tab of ALPHA stays for the factory opened after it.
    for (const auto& [nom, recup_auto] : {std::pair{"GAMMA", true}, std::pair{"BETA", false}}) {
        Messages::Repondre(Reponse::Oui);
        f.BUT_quitter->click();
        Ouvre_dans(f, QString::fromLatin1(nom));
        EXPECT_FALSE(f.SST_chemins->isTabVisible(7)) << nom;
        EXPECT_FALSE(f.SST_chemins->isTabVisible(8)) << nom;
        EXPECT_EQ(f.Tim_recup->isActive(), recup_auto) << nom;
    }
}

TEST_F(FenetreRetours, UnClicIntegreEtLaGrilleDErreursSeRemplit) {
    Usine_production(1, "ALPHA", "35");
    Lot(QStringLiteral("L1"), 1, QStringLiteral("2026-12-01 08:00:00"), QStringLiteral("1234"), 2, 7500);
    Lot(QStringLiteral("L2"), 1, QStringLiteral("2026-12-02 08:00:00"), QStringLiteral("XYZ"), 1, 500);
    Lot(QStringLiteral("L3"), 1, QStringLiteral("2026-12-10 08:00:00"), QStringLiteral("5678"), 1, 2000);
    transfer::FRM_transfert f;
    f.show();
    Ouvre_dans(f, QStringLiteral("ALPHA"));
    auto* page = f.findChild<Onglet_retours_usine*>();
    f.SST_chemins->setCurrentIndex(7);

    Messages::Repondre({Reponse::Ok, Reponse::Ok});
    page->BUT_recup->click();
    EXPECT_EQ(Messages::Textes(), (QStringList{Message_pdf(), "Récupération terminée !"}));
    EXPECT_TRUE(page->BUT_recup->isEnabled());
    EXPECT_FALSE(f.C<QGroupBox>(QStringLiteral("FRA_avance"))->isVisible());
    EXPECT_FALSE(f.C<QLineEdit>(QStringLiteral("TXT_etat_recup"))->isVisible());
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|1", "L2|0", "L3|0"}));

    foundation::Grille& g = *page->GRD_erreur_version;
    ASSERT_EQ(g.Nb_lignes(), 3);
    EXPECT_EQ(g.Texte(0, 8), QStringLiteral("DateDeb"));
    EXPECT_EQ(g.Texte(1, 0), QStringLiteral("XYZ"));
    EXPECT_EQ(g.Texte(1, 8), QStringLiteral("Inconnue"));
    EXPECT_EQ(g.Texte(2, 0), QStringLiteral("5678"));
    EXPECT_EQ(g.Texte(2, 8), QStringLiteral("01/01/2025"));
    EXPECT_EQ(g.Texte(2, 9), QStringLiteral("01/06/2025"));
    // Red for an unknown product, green for a version unchanged for more than a year; the factory's
    // code column keeps the grid's own.
    EXPECT_EQ(g.Couleur_fond(1, 1), QColor(255, 0, 0));
    EXPECT_EQ(g.Couleur_fond(1, 13), QColor(255, 0, 0));
    EXPECT_EQ(g.Couleur_fond(2, 5), QColor(0, 255, 0));
    EXPECT_FALSE(g.Couleur_fond(2, 0).isValid());
    EXPECT_TRUE(page->FRA_erreurs->isVisible());
    EXPECT_TRUE(page->LST_pb->isVisible());
    EXPECT_EQ(page->LST_pb->count(), 4);

    // "Toutes" ticks both; the first has no formula: nothing is posted.
    page->BUT_toutes->click();
    EXPECT_EQ(g.Texte(1, 13), QStringLiteral("X"));
    EXPECT_EQ(g.Texte(2, 13), QStringLiteral("X"));
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    page->BUT_valider_cochees->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"La ligne 1 doit avoir son code ORBEN renseigné !"});
    EXPECT_EQ(g.Nb_lignes(), 3);

    // Only the second, ticked by a click in its tick column, goes through and leaves the grid.
    page->BUT_aucune->click();
    EXPECT_EQ(g.Texte(1, 13), QString());
    g.Fixe_cellule(2, 13);
    Q_EMIT g.Click();
    EXPECT_EQ(g.Texte(2, 13), QStringLiteral("X"));
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    page->BUT_valider_cochees->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Données mise à jour !"});
    ASSERT_EQ(g.Nb_lignes(), 2);
    EXPECT_EQ(g.Texte(1, 0), QStringLiteral("XYZ"));
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|1", "L2|0", "L3|1"}));
    EXPECT_TRUE(page->BUT_valider_cochees->isEnabled());
}

// Leaving an FRMM factory keeps its held lines: they are the own database's since they were held,
// so leaving asks only "Etes-vous sûr...", writes nothing, and the next retrieval shows them again,
// once. A line the user added in the grid and did not post, which no file holds, is asked about.
TEST_F(FenetreRetours, QuitterUneUsineFrmmGardeSesLignesRetenues) {
    const QString depot = testsupport::Chemin("depot/");
    QDir().mkpath(depot);
    Usine_texte(1, "ALPHA", depot, "FRMM", "FABR*.DAT", false);
    Usine_production(2, "BETA", "35");
    // 4 t of 1234 v2 on 01/12, posted; 2 t of 5678 v1 on 10/12, a version replaced long ago: held.
    ASSERT_TRUE(platform::Ecrit_fichier_windows(depot + "FABR01.DAT",
                                                {QStringLiteral("126120112340021234   400000   400000"),
                                                 QStringLiteral("126121056780015678   200000   200000")}));
    transfer::FRM_transfert f;
    f.show();
    Ouvre_dans(f, QStringLiteral("ALPHA"));
    auto* page = f.findChild<Onglet_retours_usine*>();
    f.SST_chemins->setCurrentIndex(7);
    const auto recupere = [&] {
        Messages::Efface();
        Messages::Repondre({Reponse::Ok, Reponse::Ok});
        page->BUT_recup->click();
        EXPECT_EQ(Messages::Textes(), (QStringList{Message_pdf(), "Récupération terminée !"}));
    };
    recupere();
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-01 00:00:00|4"});
    ASSERT_EQ(page->Etat().erreurs.size(), 1u);
    const QString sur = QStringLiteral("Etes-vous sûr de ne plus vouloir transférer pour cette usine ?");

    // A line of the user's: "No" keeps the factory open with it.
    foundation::Grille& g = *page->GRD_erreur_version;
    g.Fixe_cellule(1, 13);
    QTest::keyClick(&g, Qt::Key_Return);
    QTest::keyClicks(&g, QStringLiteral("1234"));
    ASSERT_EQ(page->Etat().erreurs.size(), 2u);
    Messages::Efface();
    Messages::Repondre({Reponse::Oui, Reponse::Non});
    f.BUT_quitter->click();
    ASSERT_EQ(Messages::Textes().size(), 2);
    EXPECT_EQ(Messages::Textes()[0], sur);
    EXPECT_TRUE(Messages::Textes()[1].startsWith("La ligne 2 ( du ) ne peut être réécrite"))
        << Messages::Textes()[1].toStdString();
    EXPECT_TRUE(f.FRA_transfert->isVisible());
    EXPECT_EQ(page->Etat().erreurs.size(), 2u);

    Messages::Efface();
    Messages::Repondre({Reponse::Oui, Reponse::Oui});
    f.BUT_quitter->click();
    EXPECT_EQ(Messages::Textes().value(0), sur);
    EXPECT_FALSE(f.FRA_transfert->isVisible());
    EXPECT_TRUE(page->Etat().erreurs.empty());
    EXPECT_TRUE(QDir(depot).entryList(QDir::Files).isEmpty());

    // Back in the same factory: the held line comes back once, and nothing is posted twice.
    for (int fois = 0; fois < 2; ++fois) {
        Ouvre_dans(f, QStringLiteral("ALPHA"));
        recupere();
        EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-01 00:00:00|4"});
        ASSERT_EQ(page->Etat().erreurs.size(), 1u);
        EXPECT_EQ(page->Etat().erreurs[0].code_usine, QStringLiteral("5678"));
        EXPECT_EQ(page->Etat().erreurs[0].tonnes, QStringLiteral("2"));
        Messages::Efface();
        Messages::Repondre(Reponse::Oui);
        f.BUT_quitter->click();
        EXPECT_TRUE(QDir(depot).entryList(QDir::Files).isEmpty());
    }
}

// After a restart (a new window, nothing of the last run in memory), the lines a text factory's
// retrieval held for the user show as soon as the factory is opened, before any retrieval, with
// their reasons: held in the own database, they are not gone. Ticked and validated from there, they
// are posted once.
TEST_F(FenetreRetours, LesLignesRetenuesSeMontrentDesLOuvertureDeLUsine) {
    const QString depot = testsupport::Chemin("depot/");
    QDir().mkpath(depot);
    Usine_texte(1, "ALPHA", depot, "FRMM", "FABR*.DAT", false);
    // 4 t of 1234 v2 on 01/12, posted; 2 t of 5678 v1 on 10/12, a version replaced long ago: held.
    ASSERT_TRUE(platform::Ecrit_fichier_windows(depot + "FABR01.DAT",
                                                {QStringLiteral("126120112340021234   400000   400000"),
                                                 QStringLiteral("126121056780015678   200000   200000")}));
    QStringList vus;
    Note_messages(vus);
    QStringList messages;
    {
        transfer::FRM_transfert f;
        f.show();
        Ouvre_dans(f, QStringLiteral("ALPHA"));
        auto* page = f.findChild<Onglet_retours_usine*>();
        f.SST_chemins->setCurrentIndex(7);
        page->BUT_recup->click();
        ASSERT_EQ(page->Etat().erreurs.size(), 1u);
        messages = page->Etat().messages;
    }
    transfer::FRM_transfert f;
    f.show();
    Ouvre_dans(f, QStringLiteral("ALPHA"));
    auto* page = f.findChild<Onglet_retours_usine*>();
    EXPECT_TRUE(f.SST_chemins->isTabVisible(7));
    ASSERT_EQ(page->Etat().erreurs.size(), 1u);
    EXPECT_EQ(page->Etat().erreurs[0].genre, Genre_erreur::Version_perimee);
    EXPECT_EQ(page->Etat().erreurs[0].quantite, QStringLiteral("2.000"));
    EXPECT_EQ(page->Etat().messages, messages);
    f.SST_chemins->setCurrentIndex(7);
    EXPECT_TRUE(page->FRA_erreurs->isVisible());
    EXPECT_EQ(page->GRD_erreur_version->Texte(1, 0), QStringLiteral("5678"));
    EXPECT_TRUE(page->LST_pb->isVisible());
    EXPECT_EQ(page->LST_pb->count(), messages.size());
    EXPECT_TRUE(Tonnages().filter("5678").isEmpty());

    page->BUT_toutes->click();
    page->BUT_valider_cochees->click();
    EXPECT_TRUE(page->Etat().erreurs.empty()) << vus.join('|').toStdString();
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-01 00:00:00|4", "5678|21|35|2026-12-10 00:00:00|2"}));
    vus.clear();
    page->BUT_recup->click();
    EXPECT_EQ(vus.value(0), QStringLiteral("Rien à récupérer ce jour !"));
    EXPECT_EQ(Tonnages().size(), 2);
}

// Held lines of an FRMM factory, unknown products, corrected in the grid as the user does it and
// validated, are done with: the next retrieval, the files archived, neither holds them again nor
// posts them twice. Each reaches its formula number by another road that once lost the line's
// link to the file line it stands for: typed; pasted after an Escape in its day; pasted after a
// day refused.
TEST_F(FenetreRetours, UneLigneRetenueCorrigeeEtValideeNeRevientPas) {
    const QString depot = testsupport::Chemin("depot/");
    QDir().mkpath(depot);
    Usine_texte(1, "ALPHA", depot, "FRMM", "FABR*.DAT", false);
    // 2.5 t of three products unknown, on 08/12, 09/12 and 10/12, made at version 2.
    ASSERT_TRUE(platform::Ecrit_fichier_windows(
        depot + "FABR10.DAT",
        {Frmm("261208", "9991", 2, 250000), Frmm("261209", "9992", 2, 250000), Frmm("261210", "9993", 2, 250000)}));
    QStringList vus;
    Note_messages(vus);
    transfer::FRM_transfert f;
    f.show();
    Ouvre_dans(f, QStringLiteral("ALPHA"));
    auto* page = f.findChild<Onglet_retours_usine*>();
    f.SST_chemins->setCurrentIndex(7);
    page->BUT_recup->click();
    ASSERT_EQ(page->Etat().erreurs.size(), 3u) << vus.join('|').toStdString();
    ASSERT_EQ(page->Etat().erreurs[0].genre, Genre_erreur::Produit_inconnu);
    EXPECT_TRUE(Tonnages().isEmpty());

    foundation::Grille& g = *page->GRD_erreur_version;
    // The first: its formula number typed.
    testsupport::Clique_cellule(g, 1, colonne_formule);
    QTest::keyClicks(&g, QStringLiteral("1234"));
    QTest::keyClick(&g, Qt::Key_C, Qt::ControlModifier);
    // The second: a day begun then given up, then the number pasted.
    testsupport::Clique_cellule(g, 2, colonne_date);
    QTest::keyClicks(&g, QStringLiteral("1"));
    QTest::keyClick(&g, Qt::Key_Escape);
    testsupport::Clique_cellule(g, 2, colonne_formule);
    QTest::keyClick(&g, Qt::Key_V, Qt::ControlModifier);
    // The third: a day of a three-digit year refused as its cell is left, then the number pasted.
    testsupport::Clique_cellule(g, 3, colonne_date);
    QTest::keyClicks(&g, QStringLiteral("30010226"));
    vus.clear();
    testsupport::Clique_cellule(g, 3, colonne_formule);
    EXPECT_EQ(vus, QStringList{"La ligne 3 a une date incorrecte : \"30/01/0226\" !"});
    QTest::keyClick(&g, Qt::Key_V, Qt::ControlModifier);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(g.Texte(r, colonne_formule), QStringLiteral("1234")) << r;
        EXPECT_EQ(page->Etat().erreurs[size_t(r - 1)].origines.size(), 1u) << r;
    }

    page->BUT_toutes->click();
    vus.clear();
    page->BUT_valider_cochees->click();
    EXPECT_EQ(vus, QStringList{"Données mise à jour !"});
    EXPECT_TRUE(page->Etat().erreurs.empty());
    const QStringList posees = {"1234|12|35|2026-12-08 00:00:00|2.5", "1234|12|35|2026-12-09 00:00:00|2.5",
                                "1234|12|35|2026-12-10 00:00:00|2.5"};
    EXPECT_EQ(Tonnages(), posees);
    for (int fois = 0; fois < 2; ++fois) {
        vus.clear();
        page->BUT_recup->click();
        EXPECT_TRUE(page->Etat().erreurs.empty()) << vus.join('|').toStdString();
        EXPECT_EQ(Tonnages(), posees);
    }
}

// A retrieval run twice in a row posts nothing the second time and loses nothing the first held
// back. A production base keeps its held batches unflagged: they come back as they were. An FRMM
// factory's held lines were taken from files already archived: the own database keeps them, and
// each retrieval shows them again, once, writing no file.
TEST_F(FenetreRetours, UneRecuperationRelanceeNeDoubleNiNePerdRien) {
    const QString depot = testsupport::Chemin("depot/");
    QDir().mkpath(depot);
    Usine_production(1, "ALPHA", "35");
    Usine_texte(2, "BETA", depot, "FRMM", "FABR*.DAT", false);
    Lot(QStringLiteral("L1"), 1, QStringLiteral("2026-12-01 08:00:00"), QStringLiteral("1234"), 2, 7500);
    Lot(QStringLiteral("L2"), 1, QStringLiteral("2026-12-02 08:00:00"), QStringLiteral("XYZ"), 1, 500);
    // 4 t of 1234 v2 on 01/12, posted; 2 t of 5678 v1 on 10/12, a version replaced long ago: held.
    ASSERT_TRUE(platform::Ecrit_fichier_windows(depot + "FABR01.DAT",
                                                {QStringLiteral("126120112340021234   400000   400000"),
                                                 QStringLiteral("126121056780015678   200000   200000")}));
    // Every box is seen and acknowledged (the print of what was held back may be told too); the
    // only question is the leaving's.
    QStringList vus;
    platform::Fixe_gestionnaire_messages([&](const platform::Message& m) {
        vus << m.texte;
        if (m.boutons == platform::Boutons::Ok) return Reponse::Ok;
        return m.texte == QStringLiteral("Etes-vous sûr de ne plus vouloir transférer pour cette usine ?")
                   ? Reponse::Oui
                   : Reponse::Non;
    });
    transfer::FRM_transfert f;
    f.show();
    auto* page = f.findChild<Onglet_retours_usine*>();
    const auto recupere = [&] {
        vus.clear();
        page->BUT_recup->click();
    };
    const auto terminee = [&] { return vus.value(vus.size() - 1); };
    const auto lignes = [&] {
        QStringList l;
        for (const Ligne_erreur& e : page->Etat().erreurs) l << Cellules(e).mid(0, 7).join(QLatin1Char('|'));
        return l;
    };

    Ouvre_dans(f, QStringLiteral("ALPHA"));
    f.SST_chemins->setCurrentIndex(7);
    recupere();
    const QStringList posees = Tonnages();
    EXPECT_EQ(posees, QStringList{"1234|12|35|2026-12-01 00:00:00|7.5"});
    const QStringList retenues = lignes();
    EXPECT_EQ(retenues.size(), 1);
    recupere();
    EXPECT_EQ(terminee(), QStringLiteral("Récupération terminée !"));
    EXPECT_EQ(Tonnages(), posees);
    EXPECT_EQ(lignes(), retenues);
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|1", "L2|0"}));
    f.BUT_quitter->click();

    Ouvre_dans(f, QStringLiteral("BETA"));
    f.SST_chemins->setCurrentIndex(7);
    recupere();
    const QStringList avec_frmm = QStringList{"1234|12|35|2026-12-01 00:00:00|4"} + posees;
    EXPECT_EQ(Tonnages(), avec_frmm);
    const QStringList retenue_frmm = lignes();
    ASSERT_EQ(retenue_frmm.size(), 1);
    EXPECT_TRUE(retenue_frmm[0].startsWith(QStringLiteral("5678|")));
    for (int fois = 0; fois < 2; ++fois) {
        recupere();
        EXPECT_EQ(terminee(), QStringLiteral("Récupération terminée !"));
        EXPECT_EQ(Tonnages(), avec_frmm);
        EXPECT_EQ(lignes(), retenue_frmm);
    }

    EXPECT_TRUE(QDir(depot).entryList(QDir::Files).isEmpty());
}

// The automatic retrieval of an FRMM factory, day after day: the line it left in the grid (a
// negative quantity waits for the user) is held again by the next day's run, once; nothing is
// posted twice.
TEST_F(FenetreRetours, LaRecuperationAutomatiqueDuLendemainRetientLesLignesRetenues) {
    const QString depot = testsupport::Chemin("depot/");
    QDir().mkpath(depot);
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
    Usine_texte(1, "ALPHA", depot, "FRMM", "FABR*.DAT", true);
    // 4 t of 1234 v2 on 13/12, posted; -4 t of the same, held back.
    ASSERT_TRUE(platform::Ecrit_fichier_windows(depot + "FABR13.DAT",
                                                {QStringLiteral("126121312340021234   400000   400000"),
                                                 QStringLiteral("126121312340021234   999999-00400000")}));
    QStringList vus;
    Note_messages(vus);
    transfer::FRM_transfert f;
    f.show();
    Ouvre_dans(f, QStringLiteral("ALPHA"));
    auto* page = f.findChild<Onglet_retours_usine*>();
    const QStringList posee{"1234|12|35|2026-12-13 00:00:00|4"};
    for (const QDate jour : {QDate(2026, 12, 14), QDate(2026, 12, 15), QDate(2026, 12, 16)}) {
        platform::Fixe_horloge(QDateTime(jour, QTime(8, 0)));
        vus.clear();
        QMetaObject::invokeMethod(f.Tim_recup, "timeout");
        // One box that does not wait says it all.
        ASSERT_EQ(vus.size(), 1) << vus.join('|').toStdString();
        EXPECT_TRUE(vus[0].contains(QStringLiteral("\nRécupération terminée !\n"))) << vus[0].toStdString();
        EXPECT_EQ(Tonnages(), posee) << jour.toString().toStdString();
        ASSERT_EQ(page->Etat().erreurs.size(), 1u) << jour.toString().toStdString();
        EXPECT_EQ(page->Etat().erreurs[0].tonnes, QStringLiteral("-4"));
        EXPECT_EQ(factories::usine.DATE_RECUP_USINE.date(), jour);
    }
}

// A file with a line the layout cannot read stays in the drop folder, told, until it is corrected.
// On a day when nothing else comes, the automatic run finds nothing and so runs again at every
// tick: what it has to tell is told once, its report printed once, not again at each tick.
TEST_F(FenetreRetours, LaRecuperationAutomatiqueNeRepeteCeQuElleADejaDit) {
    const QString depot = testsupport::Chemin("depot/");
    QDir().mkpath(depot);
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
    Usine_texte(1, "ALPHA", depot, "FRMM", "FABR*.DAT", true);
    ASSERT_TRUE(platform::Ecrit_fichier_windows(
        depot + "FABR13.DAT",
        {QStringLiteral("126121312340021234   400000   400000"), QStringLiteral("1261213123400212")}));
    QStringList vus;
    Note_messages(vus);
    transfer::FRM_transfert f;
    f.show();
    Ouvre_dans(f, QStringLiteral("ALPHA"));
    const auto rapports = [] {
        return platform::Lit_lignes_windows(foundation::REP_TEMP + "PB_RECUP.TXT")
            .value_or(QStringList())
            .filter(QStringLiteral("ligne 2 illisible"))
            .size();
    };
    QMetaObject::invokeMethod(f.Tim_recup, "timeout");
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-13 00:00:00|4"});
    EXPECT_EQ(rapports(), 1);
    // The next day, nothing new: told once, however many ticks come.
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    vus.clear();
    for (int minute = 0; minute < 3; ++minute) {
        platform::Fixe_horloge(QDateTime(QDate(2026, 12, 15), QTime(8, minute)));
        QMetaObject::invokeMethod(f.Tim_recup, "timeout");
    }
    EXPECT_EQ(rapports(), 2);
    EXPECT_EQ(vus.filter(QStringLiteral("Rien n'a été récupéré")).size() +
                  vus.filter(QStringLiteral("Rien à récupérer")).size(),
              1)
        << vus.join('|').toStdString();
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-13 00:00:00|4"});
    EXPECT_EQ(QDir(depot).entryList(QDir::Files), QStringList{"FABR13.DAT"});
}

// The same days for a LIM and a WUP factory: the held lines are held again by each run, once;
// nothing is posted twice, and leaving writes no file.
TEST_F(FenetreRetours, LaRecuperationAutomatiqueRetientLesLignesLimEtWup) {
    struct Cas {
        int numero;
        const char* nom;
        const char* format;
        const char* masque;
        const char* depose;
        QStringList lignes;  // 4 t and -4 t of 1234 v2 on 13/12
        QStringList posees;  // WUP finds products by their factory code: 1234 is unknown there
        int retenues;
    };
    const QString detail = QString(43, QLatin1Char(' '));
    const Cas cas[] = {
        {1,
         "ALPHA",
         "LIM",
         "LIM*.TXT",
         "LIM13.TXT",
         {"A|1234||||1234|2|13/12/2026|4000", "A|1234||||1234|2|13/12/2026|-4000"},
         {"1234|12|35|2026-12-13 00:00:00|4"},
         1},
        {2,
         "BETA",
         "WUP",
         "PROD*.TXT",
         "PROD1312.TXT",
         {"F1234     002", detail + "4", "F1234     002", detail + "-4"},
         {},
         2},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.format);
        const QString depot = testsupport::Chemin(QStringLiteral("depot_") + QString::fromLatin1(c.format) + "/");
        QDir().mkpath(depot);
        Formulation()->Execute(QStringLiteral("DELETE FROM ST_PFO_TON"));
        platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
        Usine_texte(c.numero, c.nom, depot, c.format, c.masque, true);
        ASSERT_TRUE(platform::Ecrit_fichier_windows(depot + c.depose, c.lignes));
        QStringList vus;
        Note_messages(vus);
        transfer::FRM_transfert f;
        f.show();
        Ouvre_dans(f, QString::fromLatin1(c.nom));
        auto* page = f.findChild<Onglet_retours_usine*>();
        QStringList premieres;
        for (const QDate jour : {QDate(2026, 12, 14), QDate(2026, 12, 15), QDate(2026, 12, 16)}) {
            platform::Fixe_horloge(QDateTime(jour, QTime(8, 0)));
            vus.clear();
            QMetaObject::invokeMethod(f.Tim_recup, "timeout");
            // One box that does not wait says it all.
            ASSERT_EQ(vus.size(), 1) << vus.join('|').toStdString();
            EXPECT_TRUE(vus[0].contains(QStringLiteral("\nRécupération terminée !\n"))) << vus[0].toStdString();
            EXPECT_EQ(Tonnages(), c.posees) << jour.toString().toStdString();
            QStringList retenues;
            for (const Ligne_erreur& e : page->Etat().erreurs) retenues << Cellules(e).mid(0, 7).join('|');
            ASSERT_EQ(retenues.size(), c.retenues) << jour.toString().toStdString();
            EXPECT_TRUE(retenues.last().endsWith(QStringLiteral("|-4")));
            if (premieres.isEmpty()) premieres = retenues;
            EXPECT_EQ(retenues, premieres);
        }
        // Left, the grid is empty; the lines wait in the own database.
        EXPECT_TRUE(page->Quitte_usine());
        EXPECT_TRUE(page->Etat().erreurs.empty());
        EXPECT_TRUE(QDir(depot).entryList(QDir::Files).isEmpty());
    }
}

namespace testsupport {
platform::Reponse Reponse_scriptee(const platform::Message& m);
}  // namespace testsupport

namespace {

// A retrieval of ALPHA that leaves, in this order: XYZ (unknown, red) and 5678 (a version replaced
// more than a year before, green).
class GrilleErreurs : public FenetreRetours {
protected:
    void SetUp() override {
        FenetreRetours::SetUp();
        Usine_production(1, "ALPHA", "35");
        Lot(QStringLiteral("L2"), 1, QStringLiteral("2026-12-02 08:00:00"), QStringLiteral("XYZ"), 1, 500);
        Lot(QStringLiteral("L3"), 1, QStringLiteral("2026-12-10 08:00:00"), QStringLiteral("5678"), 1, 2000);
        fenetre = std::make_unique<transfer::FRM_transfert>();
        fenetre->show();
        Ouvre_dans(*fenetre, QStringLiteral("ALPHA"));
        page = fenetre->findChild<Onglet_retours_usine*>();
        fenetre->SST_chemins->setCurrentIndex(7);
        Messages::Repondre({Reponse::Ok, Reponse::Ok});
        page->BUT_recup->click();
        Messages::Efface();
    }
    void TearDown() override {
        fenetre.reset();
        FenetreRetours::TearDown();
    }
    foundation::Grille& Grille() const { return *page->GRD_erreur_version; }
    // The user moves to a cell (the grid tells the page of the cell left).
    void Va(int ligne, int colonne) const { Grille().Fixe_cellule(ligne, colonne); }
    std::unique_ptr<transfer::FRM_transfert> fenetre;
    Onglet_retours_usine* page = nullptr;
};

}  // namespace

// Typing in the grid: the version typed brings its period when the cell is left; the quantity is
// also the tonnes posted again; a white line takes only its version.
TEST_F(GrilleErreurs, SaisieEtPeriodeDeLaVersionTapee) {
    foundation::Grille& g = Grille();
    ASSERT_EQ(g.Nb_lignes(), 3);
    Va(2, 2);
    QTest::keyClick(&g, Qt::Key_Backspace);
    QTest::keyClicks(&g, QStringLiteral("2"));
    EXPECT_EQ(g.Texte(2, 2), QStringLiteral("2"));
    EXPECT_EQ(g.Texte(2, 8), QStringLiteral("01/01/2025"));
    Va(2, 5);
    EXPECT_EQ(g.Texte(2, 8), QStringLiteral("01/06/2025"));
    EXPECT_EQ(g.Texte(2, 9), QStringLiteral("14/12/2026"));
    QTest::keyClick(&g, Qt::Key_Backspace);
    QTest::keyClicks(&g, QStringLiteral("3"));
    EXPECT_EQ(g.Texte(2, 5), QStringLiteral("2.00"));
    EXPECT_EQ(g.Texte(2, 6), QStringLiteral("2.00"));
    EXPECT_EQ(page->Etat().erreurs[1].tonnes, QStringLiteral("2.00"));
    // Leaving a version as it was retrieved leaves its period.
    Va(1, 2);
    Va(1, 4);
    EXPECT_EQ(g.Texte(1, 8), QStringLiteral("Inconnue"));

    // Enter: one column to the right past the hidden ones, then the next line's formula number.
    Va(1, 2);
    QTest::keyClick(&g, Qt::Key_Return);
    EXPECT_EQ(g.Colonne(), 4);
    Va(1, 13);
    QTest::keyClick(&g, Qt::Key_Return);
    EXPECT_EQ(std::pair(g.Ligne(), g.Colonne()), std::pair(2, 1));
    // At the last line: a new green line, since this one has a formula number.
    Va(2, 13);
    QTest::keyClick(&g, Qt::Key_Return);
    ASSERT_EQ(g.Nb_lignes(), 4);
    EXPECT_EQ(std::pair(g.Ligne(), g.Colonne()), std::pair(3, 1));
    EXPECT_EQ(g.Couleur_fond(3, 1), QColor(0, 255, 0));
    EXPECT_EQ(g.Couleur_fond(3, 13), QColor(0, 255, 0));
    // The new line has no formula number: Enter at its end adds nothing.
    Va(3, 13);
    QTest::keyClick(&g, Qt::Key_Return);
    EXPECT_EQ(g.Nb_lignes(), 4);
    EXPECT_TRUE(Messages::Textes().isEmpty());
}

// The first key typed into a cell just reached replaces the line's value; the next keys edit it.
TEST_F(GrilleErreurs, UneValeurTapeeRemplaceCelleDeLaLigne) {
    foundation::Grille& g = Grille();
    Va(2, 2);
    ASSERT_EQ(g.Texte(2, 2), QStringLiteral("1"));
    QTest::keyClicks(&g, QStringLiteral("2"));
    EXPECT_EQ(g.Texte(2, 2), QStringLiteral("2"));
    QTest::keyClicks(&g, QStringLiteral("x5"));  // a letter refused, then the next digit
    EXPECT_EQ(g.Texte(2, 2), QStringLiteral("25"));
    Va(2, 1);
    Va(2, 2);
    QTest::keyClicks(&g, QStringLiteral("1"));
    EXPECT_EQ(page->Etat().erreurs[1].version, QStringLiteral("1"));

    // A day of a three-digit year is refused when the cell is left, and before a re-posting reads
    // it: the day it replaced comes back.
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    Va(2, colonne_date);
    QTest::keyClicks(&g, QStringLiteral("30010226"));
    EXPECT_EQ(g.Texte(2, colonne_date), QStringLiteral("30/01/0226"));
    Va(2, 1);
    EXPECT_EQ(Messages::Textes(), QStringList{"La ligne 2 a une date incorrecte : \"30/01/0226\" !"});
    EXPECT_EQ(g.Texte(2, colonne_date), QStringLiteral("10/12/2026"));
    EXPECT_EQ(page->Etat().erreurs[1].date, QStringLiteral("10/12/2026"));
    Va(2, colonne_coche);
    Q_EMIT g.Click();
    Va(2, colonne_date);
    QTest::keyClicks(&g, QStringLiteral("30010226"));
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    page->BUT_valider_cochees->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"La ligne 2 a une date incorrecte : \"30/01/0226\" !"});
    EXPECT_EQ(g.Texte(2, colonne_date), QStringLiteral("10/12/2026"));
    EXPECT_EQ(Drapeaux(), (QStringList{"L2|0", "L3|0"}));
}

// Escape while a value is typed gives it up, in the grid and in the line the re-posting reads: the
// line posted again is the one retrieved.
TEST_F(GrilleErreurs, EchapRendLaValeurDAvantLaSaisie) {
    foundation::Grille& g = Grille();
    Va(2, colonne_quantite);
    const Ligne_erreur retenue = page->Etat().erreurs[1];
    QTest::keyClicks(&g, QStringLiteral("4.4"));
    ASSERT_EQ(page->Etat().erreurs[1].tonnes, QStringLiteral("4.4"));
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_EQ(g.Texte(2, colonne_quantite), retenue.quantite);
    EXPECT_EQ(page->Etat().erreurs[1], retenue);
    Va(2, colonne_version);
    QTest::keyClicks(&g, QStringLiteral("2"));
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_EQ(g.Texte(2, colonne_version), QStringLiteral("1"));
    EXPECT_EQ(page->Etat().erreurs[1], retenue);
    Va(2, colonne_coche);
    Q_EMIT g.Click();
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    page->BUT_valider_cochees->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Données mise à jour !"});
    EXPECT_EQ(Tonnages().filter(QStringLiteral("5678|")), QStringList{"5678|21|35|2026-12-10 00:00:00|2"});
}

// Ctrl+C in the formula column keeps the numbers of the lines selected; Ctrl+V writes them over
// the lines selected; Space in the tick column ticks as a click does.
TEST_F(GrilleErreurs, CopierCollerEtCoches) {
    foundation::Grille& g = Grille();
    Va(1, 1);
    QTest::keyClick(&g, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(g.Texte(1, 1), QString());
    Va(2, 1);
    QTest::keyClick(&g, Qt::Key_C, Qt::ControlModifier);
    Va(1, 1);
    QTest::keyClick(&g, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(g.Texte(1, 1), QStringLiteral("5678"));
    EXPECT_EQ(page->Etat().erreurs[0].formule, QStringLiteral("5678"));

    g.Fixe_cellule(1, 13);
    g.Fixe_selection(2, 13);
    QTest::keyClick(&g, Qt::Key_Space);
    EXPECT_EQ(g.Texte(1, 13), QStringLiteral("X"));
    EXPECT_EQ(g.Texte(2, 13), QStringLiteral("X"));
    QTest::keyClicks(&g, QStringLiteral("a1"));
    EXPECT_EQ(g.Texte(1, 13), QStringLiteral("X"));
    // Corrected, both go through: nothing is left to tell nor to print.
    Messages::Repondre(Reponse::Ok);
    page->BUT_valider_cochees->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Données mise à jour !"});
    EXPECT_EQ(Drapeaux(), (QStringList{"L2|1", "L3|1"}));
    EXPECT_FALSE(page->FRA_erreurs->isVisible());
    EXPECT_FALSE(page->LST_pb->isVisible());
    EXPECT_FALSE(page->BUT_imprimer_erreurs->isVisible());
}

// Ctrl+V pastes a formula number only where one could be typed: a line without colour (its day
// outside its version's period) keeps its own, and the re-posting posts it under that number.
TEST_F(GrilleErreurs, UnCollageLaisseLeNumeroDUneLigneQuiNeLePrendPas) {
    Lot(QStringLiteral("L4"), 1, QStringLiteral("2026-12-10 08:00:00"), QStringLiteral("1234"), 1, 2000);
    Messages::Repondre({Reponse::Ok, Reponse::Ok});
    page->BUT_recup->click();
    Messages::Efface();
    foundation::Grille& g = Grille();
    ASSERT_EQ(g.Nb_lignes(), 4);
    ASSERT_EQ(g.Texte(3, 1), QStringLiteral("1234"));
    ASSERT_FALSE(g.Couleur_fond(3, 1).isValid());
    Va(2, 1);
    QTest::keyClick(&g, Qt::Key_C, Qt::ControlModifier);
    Va(1, 1);
    g.Fixe_selection(3, 1);
    Messages::Repondre(Reponse::Ok);
    QTest::keyClick(&g, Qt::Key_V, Qt::ControlModifier);
    // The line that keeps its own number is named, with why.
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Ces valeurs collées ne sont pas acceptées par leur colonne, les cellules gardent leur "
                          "valeur :\nligne 3, CodeF : 5678\nUne ligne sans couleur garde son code ORBEN : seule sa "
                          "version se corrige."});
    Messages::Efface();
    EXPECT_EQ(g.Texte(1, 1), QStringLiteral("5678"));
    EXPECT_EQ(g.Texte(3, 1), QStringLiteral("1234"));
    EXPECT_EQ(page->Etat().erreurs[2].formule, QStringLiteral("1234"));
    // Typed there, the number is refused too.
    Va(3, 1);
    QTest::keyClicks(&g, QStringLiteral("5678"));
    EXPECT_EQ(g.Texte(3, 1), QStringLiteral("1234"));
    Va(3, colonne_coche);
    Q_EMIT g.Click();
    Messages::Repondre(Reponse::Ok);
    page->BUT_valider_cochees->click();
    EXPECT_EQ(Tonnages().filter(QStringLiteral("1234|")), QStringList{"1234|11|35|2026-12-10 00:00:00|2"});
}

// A double click tells the version in production on the line's day; a right click shows the formula
// (the version in production when the line's is 0); a double click on the problem list enlarges it.
TEST_F(GrilleErreurs, VersionProbableVisuEtListeAgrandie) {
    foundation::Grille& g = Grille();
    Va(2, 2);
    Messages::Repondre(Reponse::Ok);
    Q_EMIT g.Double_click();
    EXPECT_EQ(Messages::Textes(), QStringList{"A priori, la bonne version de cette formule serait la 2 !"});
    Va(1, 2);
    Messages::Efface();
    Q_EMIT g.Double_click();
    EXPECT_TRUE(Messages::Textes().isEmpty());

    // Version 0 on the 5678 line: the probable version is shown.
    Va(2, 2);
    QTest::keyClick(&g, Qt::Key_Backspace);
    QTest::keyClicks(&g, QStringLiteral("0"));
    QStringList vues;
    QTimer::singleShot(0, testsupport::Contexte_test(), [&] {
        if (auto* detail = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            vues << detail->objectName() + ":" + detail->findChild<QLineEdit*>("TXT_spec")->text() + ":" +
                        detail->findChild<QLineEdit*>("TXT_ver")->text();
            detail->reject();
        }
    });
    Messages::Repondre(Reponse::Ok);
    Q_EMIT g.Souris_enfoncee(2, 0, g.Position_colonne(1) + 30, g.Position_ligne(2) + 30);
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Impossible d'afficher une version 0, j'affiche la version probable : 2"});
    EXPECT_EQ(vues, QStringList{"FRM_formule_detail:5678:22"});
    // No formula number: nothing.
    Messages::Efface();
    Q_EMIT g.Souris_enfoncee(2, 0, g.Position_colonne(1) + 30, g.Position_ligne(1) + 30);
    EXPECT_TRUE(Messages::Textes().isEmpty());

    Q_EMIT page->LST_pb->itemDoubleClicked(page->LST_pb->item(0));
    EXPECT_FALSE(page->FRA_erreurs->isVisible());
    EXPECT_EQ(page->LST_pb->toolTip(), QStringLiteral("Double-cliquez sur cette liste pour la réduire !"));
    Q_EMIT page->LST_pb->itemDoubleClicked(page->LST_pb->item(0));
    EXPECT_TRUE(page->FRA_erreurs->isVisible());
}

// "Valider les lignes cochées": the problem list then tells only of the lines still held, whole (it
// scrolls sideways for a message wider than itself), and hides once nothing is left to tell.
TEST_F(GrilleErreurs, LaListeDesProblemesSuitLesLignesValidees) {
    QListWidget& liste = *page->LST_pb;
    const auto textes = [&] {
        QStringList t;
        for (int i = 0; i < liste.count(); ++i) t << liste.item(i)->text();
        return t;
    };
    const QStringList xyz = {"Impossible de trouver la formule ORBEN de code usine XYZ",
                             "   (version 1, fabriquée le 02/12/2026 pour 0.5 tonnes)"};
    ASSERT_EQ(textes().mid(0, 2), xyz);
    ASSERT_EQ(liste.count(), 4);
    // The list is narrower than its messages: it scrolls to show them whole.
    liste.setFixedWidth(liste.fontMetrics().horizontalAdvance(xyz[0]) / 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(liste.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_GE(liste.horizontalScrollBar()->maximum(), liste.fontMetrics().horizontalAdvance(xyz[0]) / 3);
    EXPECT_EQ(liste.textElideMode(), Qt::ElideNone);

    Va(2, 13);
    Q_EMIT Grille().Click();
    Messages::Repondre(Reponse::Ok);
    page->BUT_valider_cochees->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Données mise à jour !"});
    EXPECT_EQ(textes(), xyz);
    EXPECT_TRUE(liste.isVisible());

    // The unknown product given a formula and a version, then posted: nothing left to tell.
    foundation::Grille& g = Grille();
    Va(1, 1);
    QTest::keyClicks(&g, QStringLiteral("1234"));
    Va(1, 2);
    QTest::keyClick(&g, Qt::Key_Backspace);
    QTest::keyClicks(&g, QStringLiteral("2"));
    Va(1, 13);
    Q_EMIT g.Click();
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    page->BUT_valider_cochees->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Données mise à jour !"});
    EXPECT_EQ(textes(), QStringList());
    EXPECT_FALSE(liste.isVisible());
    EXPECT_EQ(Tonnages().size(), 2);
}

// Leaving the factory, or running the retrieval again, while a correction typed, a line added or a
// tick waits to be posted asks first: No stays on the tab with the corrections as they were; a grid
// the user did not touch asks the usual question only.
TEST_F(GrilleErreurs, QuitterOuRecupererDemandeAvantDePerdreLesCorrections) {
    foundation::Grille& g = Grille();
    const QString sortir = QStringLiteral("Etes-vous sûr de ne plus vouloir transférer pour cette usine ?");
    const QString question = QStringLiteral(
        "Des corrections faites dans l'onglet \"Retours Usine\" (1 ligne corrigée, ajoutée ou cochée) n'ont pas été "
        "validées : elles seront perdues si vous quittez cette usine.\n\nVoulez-vous quitter quand même ?");
    // Untouched: the usual question alone.
    Messages::Repondre(Reponse::Non);
    fenetre->BUT_quitter->click();
    EXPECT_EQ(Messages::Textes(), QStringList{sortir});

    Va(2, 2);
    QTest::keyClicks(&g, QStringLiteral("2"));
    Va(2, 1);
    // A retrieval run again would clear them too: asked the same way.
    Messages::Efface();
    Messages::Repondre(Reponse::Non);
    page->BUT_recup->click();
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Des corrections faites dans l'onglet \"Retours Usine\" (1 ligne corrigée, ajoutée ou "
                          "cochée) n'ont pas été validées : elles seront perdues si vous relancez la "
                          "récupération.\n\nVoulez-vous la relancer quand même ?"});
    EXPECT_EQ(page->Etat().erreurs[1].version, QStringLiteral("2"));
    fenetre->SST_chemins->setCurrentIndex(0);
    Messages::Efface();
    Messages::Repondre({Reponse::Oui, Reponse::Non});
    fenetre->BUT_quitter->click();
    EXPECT_EQ(Messages::Textes(), (QStringList{sortir, question}));
    EXPECT_EQ(fenetre->BUT_quitter->text(), QStringLiteral("&Sortir"));
    EXPECT_EQ(fenetre->SST_chemins->currentIndex(), 7);
    EXPECT_EQ(page->Etat().erreurs[1].version, QStringLiteral("2"));
    EXPECT_EQ(g.Texte(2, 2), QStringLiteral("2"));

    Messages::Efface();
    Messages::Repondre({Reponse::Oui, Reponse::Oui});
    fenetre->BUT_quitter->click();
    EXPECT_EQ(Messages::Textes(), (QStringList{sortir, question}));
    // The factory is left (the window closes when it is the only one).
    EXPECT_TRUE(!fenetre->isVisible() || fenetre->BUT_quitter->text() == QStringLiteral("&Quitter"));
}

// The legend's colours are its own: those of the fourth and fifth kinds are lighter than the grid's;
// the sixth, a negative quantity's, is the grid's yellow.
TEST_F(GrilleErreurs, Legende) {
    QStringList vues;
    QString explication;
    QTimer::singleShot(0, testsupport::Contexte_test(), [&] {
        auto* legende = qobject_cast<FRM_legende_recup*>(QApplication::activeModalWidget());
        if (!legende) return;
        vues << legende->windowTitle();
        explication = legende->findChild<QLabel*>(QStringLiteral("ZLB_explication"))->text();
        for (int i = 0;; ++i) {
            auto* cadre = legende->findChild<QGroupBox*>(QStringLiteral("FRA_erreur_%1").arg(i));
            if (!cadre) break;
            auto* pastille = legende->findChild<QWidget*>(QStringLiteral("PIC_couleur_%1").arg(i));
            vues << cadre->title() + " " + pastille->palette().color(QPalette::Window).name();
            // Each text whole, however many lines it wraps to.
            auto* texte = legende->findChild<QLabel*>(QStringLiteral("ZLB_erreur_%1").arg(i));
            EXPECT_GE(texte->height(), texte->heightForWidth(texte->width())) << i;
        }
        legende->BUT_ok->click();
    });
    page->BUT_legende->click();
    ASSERT_EQ(vues.size(), 7);
    EXPECT_EQ(vues[0], QStringLiteral("Légende des erreurs"));
    // The yellow of a negative quantity is the grid's very own.
    EXPECT_EQ(vues.mid(2),
              (QStringList{
                  "Deuxième erreur #ff0000", "Troisième erreur #ff8000", "Quatrième erreur (avertissement) #80ffff",
                  "Cinquième erreur (avertissement) #00c000",
                  "Sixième erreur (à valider vous-même) " + Couleur_erreur(Genre_erreur::Quantite_negative).name()}));
    EXPECT_TRUE(explication.contains(QStringLiteral(" Six types d'erreur ont été référencés.")))
        << explication.toStdString();
    EXPECT_EQ(Couleur_erreur(Genre_erreur::Ancienne).name(), QStringLiteral("#00ffff"));
    EXPECT_EQ(Couleur_erreur(Genre_erreur::Version_perimee).name(), QStringLiteral("#00ff00"));
    EXPECT_EQ(Grille().Couleur_fond(2, 1).name(), QStringLiteral("#00ff00"));
}

namespace {

// GAMMA retrieves by itself; today is 14/12/2026 at 8:00 and its last retrieval that found lines
// was yesterday. Its batches: 1234 (posted) and 5678 (a version replaced more than a year ago).
class RecuperationAutomatique : public FenetreRetours {
protected:
    void SetUp() override {
        FenetreRetours::SetUp();
        platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
        Usine_production(2, "BETA", "35");
        Usine_production(3, "GAMMA", "35", [](auto& u) {
            u.RECUP_AUTO_USINE = true;
            u.DATE_RECUP_USINE = QDateTime(QDate(2026, 12, 13), QTime(0, 0));
        });
        Lot(QStringLiteral("L1"), 1, QStringLiteral("2026-12-13 08:00:00"), QStringLiteral("1234"), 2, 7500);
        Lot(QStringLiteral("L3"), 1, QStringLiteral("2026-12-10 08:00:00"), QStringLiteral("5678"), 1, 2000);
        fenetre = std::make_unique<transfer::FRM_transfert>();
        fenetre->show();
        Ouvre_dans(*fenetre, QStringLiteral("GAMMA"));
    }
    void TearDown() override {
        fenetre.reset();
        FenetreRetours::TearDown();
    }
    // One tick of the window's timer, as 65 seconds would bring it.
    void Tic() const { QMetaObject::invokeMethod(fenetre->Tim_recup, "timeout"); }
    // What the last run says on the window's first page, as the user sees it there.
    QString Bilan() const {
        auto* zlb = fenetre->findChild<QLabel*>(QStringLiteral("ZLB_recup_auto"));
        return zlb && zlb->isVisibleTo(fenetre->SST_chemins->widget(0)) ? zlb->text() : QString();
    }
    static QString Entete(const QDateTime& quand) {
        return QStringLiteral("Récupération automatique de GAMMA du ") + quand.toString(QStringLiteral("dd/MM/yyyy")) +
               QStringLiteral(" à ") + quand.toString(QStringLiteral("HH:mm")) + QStringLiteral(" :\n");
    }
    std::unique_ptr<transfer::FRM_transfert> fenetre;
};

}  // namespace

// Once a day after the last retrieval that found lines: every error line is then ticked and posted.
// The run waits for nobody: what it would have shown is said at its end in one box that does not
// wait, and on the window's first page; an ordinary day's run (lines posted, nothing held, nothing
// to tell, or nothing to retrieve) only writes there.
TEST_F(RecuperationAutomatique, UneFoisParJourPuisLesErreursSontValidees) {
    ASSERT_TRUE(fenetre->Tim_recup->isActive());
    EXPECT_EQ(fenetre->Tim_recup->interval(), 65000);
    EXPECT_FALSE(fenetre->SST_chemins->isTabVisible(7));
    Tic();
    const QString premier = Entete(QDateTime(QDate(2026, 12, 14), QTime(8, 0))) + Message_pdf() +
                            QStringLiteral("\nRécupération terminée !\nDonnées mise à jour !");
    EXPECT_EQ(Messages::Textes(), QStringList{premier});
    EXPECT_EQ(Bilan(), premier);
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|1", "L3|1"}));
    EXPECT_EQ(Tonnages().size(), 2);
    EXPECT_EQ(factories::usine.DATE_RECUP_USINE.date(), QDate(2026, 12, 14));
    // Nothing held for the user: the tab stays hidden.
    EXPECT_FALSE(fenetre->SST_chemins->isTabVisible(7));
    // The day's retrieval found lines: nothing more today.
    Messages::Efface();
    Tic();
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(23, 59)));
    Tic();
    EXPECT_TRUE(Messages::Textes().isEmpty());

    // After midnight, with the period of the new day; nothing new: tried again at every tick.
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 15), QTime(0, 1)));
    Lot(QStringLiteral("L4"), 1, QStringLiteral("2026-12-15 00:00:30"), QStringLiteral("1234"), 2, 1000);
    Tic();
    EXPECT_TRUE(Messages::Textes().isEmpty());
    EXPECT_EQ(Bilan(), Entete(QDateTime(QDate(2026, 12, 15), QTime(0, 1))) + QStringLiteral("Récupération terminée !"));
    auto* page = fenetre->findChild<Onglet_retours_usine*>();
    EXPECT_EQ(page->TXT_du_au[0]->text(), QStringLiteral("10/11/2026"));
    EXPECT_EQ(page->TXT_du_au[1]->text(), QStringLiteral("15/12/2026"));
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    Messages::Efface();
    Tic();
    Tic();
    EXPECT_TRUE(Messages::Textes().isEmpty());
    EXPECT_EQ(Bilan(),
              Entete(QDateTime(QDate(2026, 12, 16), QTime(9, 0))) + QStringLiteral("Rien à récupérer ce jour !"));
    EXPECT_EQ(factories::usine.DATE_RECUP_USINE.date(), QDate(2026, 12, 15));
}

// A line the run holds for the user (a negative quantity) shows him the tab "Retours Usine", hidden
// until then, with the line and its reason, and he is told where to act; there he posts it
// knowingly, and the next days' runs post nothing twice.
TEST_F(RecuperationAutomatique, LesLignesRetenuesPourLUtilisateurSontMontrees) {
    Lot(QStringLiteral("L5"), 1, QStringLiteral("2026-12-13 09:00:00"), QStringLiteral("1234"), 2, -500);
    fenetre->SST_chemins->setCurrentIndex(0);
    Tic();
    const QString bilan = Entete(QDateTime(QDate(2026, 12, 14), QTime(8, 0))) + Message_pdf() +
                          QStringLiteral(
                              "\nRécupération terminée !\nDonnées mise à jour !\n1 ligne(s) retenue(s) par la "
                              "récupération automatique attendent votre décision dans l'onglet \"Retours Usine\" : "
                              "corrigez-les si besoin, cochez-les puis cliquez sur \"Valider les lignes cochées\".");
    EXPECT_EQ(Messages::Textes(), QStringList{bilan});
    EXPECT_EQ(Bilan(), bilan);
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|1", "L3|1", "L5|0"}));
    EXPECT_TRUE(fenetre->SST_chemins->isTabVisible(7));
    EXPECT_EQ(fenetre->SST_chemins->currentIndex(), 0);  // the user is not taken away from his work
    fenetre->SST_chemins->setCurrentIndex(7);
    auto* page = fenetre->findChild<Onglet_retours_usine*>();
    foundation::Grille& g = *page->GRD_erreur_version;
    ASSERT_EQ(g.Nb_lignes(), 2);
    EXPECT_EQ(g.Texte(1, 6), QStringLiteral("-0.5"));
    EXPECT_TRUE(page->FRA_erreurs->isVisible());
    ASSERT_TRUE(page->LST_pb->isVisible());
    EXPECT_TRUE(page->LST_pb->item(0)->text().startsWith(QStringLiteral("Quantité négative")));

    g.Fixe_cellule(1, 13);
    Q_EMIT g.Click();
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    page->BUT_valider_cochees->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Données mise à jour !"});
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|1", "L3|1", "L5|1"}));
    EXPECT_EQ(Tonnages().size(), 3);
    // The next day finds nothing new and posts nothing twice.
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    Messages::Efface();
    Tic();
    EXPECT_TRUE(Messages::Textes().isEmpty());
    EXPECT_TRUE(Bilan().endsWith(QStringLiteral("Rien à récupérer ce jour !")));
    EXPECT_EQ(Tonnages().size(), 3);
}

// The next day's run comes while the user corrects the line held for him: it waits, and his
// correction stays, until he has posted it (then the run comes at the next tick). Left and opened
// again, the factory shows the line that waits, in its tab.
TEST_F(RecuperationAutomatique, LaRecuperationAttendQueLesCorrectionsSoientValidees) {
    foundation::mode_debogage = true;
    foundation::repertoire_journal = testsupport::Dossier_test();
    Lot(QStringLiteral("L5"), 1, QStringLiteral("2026-12-13 09:00:00"), QStringLiteral("1234"), 2, -500);
    Tic();
    auto* page = fenetre->findChild<Onglet_retours_usine*>();
    fenetre->SST_chemins->setCurrentIndex(7);
    foundation::Grille& g = *page->GRD_erreur_version;
    ASSERT_EQ(g.Nb_lignes(), 2);
    ASSERT_EQ(g.Texte(1, colonne_version), QStringLiteral("2"));

    // Left and opened again the same day: the line waits in its tab, which shows.
    Messages::Efface();
    Messages::Repondre(Reponse::Oui);
    fenetre->BUT_quitter->click();
    Ouvre_dans(*fenetre, QStringLiteral("GAMMA"));
    EXPECT_TRUE(fenetre->SST_chemins->isTabVisible(7));
    fenetre->SST_chemins->setCurrentIndex(7);
    EXPECT_TRUE(page->FRA_erreurs->isVisible());
    ASSERT_EQ(g.Nb_lignes(), 2);
    EXPECT_EQ(g.Texte(1, 6), QStringLiteral("-0.5"));

    // Escape in the quantity with nothing typed is no correction: the run would not wait for it.
    g.Fixe_cellule(1, colonne_quantite);
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_FALSE(Corrections_en_attente(page->Etat()));
    // The next morning, the user types another version: the day's run waits for him, and says so.
    g.Fixe_cellule(1, colonne_version);
    QTest::keyClicks(&g, QStringLiteral("1"));
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    Lot(QStringLiteral("L6"), 1, QStringLiteral("2026-12-15 06:00:00"), QStringLiteral("1234"), 2, 1000);
    Messages::Efface();
    Tic();
    Tic();
    EXPECT_TRUE(Messages::Textes().isEmpty());
    EXPECT_EQ(g.Texte(1, colonne_version), QStringLiteral("1"));
    EXPECT_EQ(page->Etat().erreurs.front().version, QStringLiteral("1"));
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|1", "L3|1", "L5|0", "L6|0"}));
    const QString journal =
        platform::Lit_lignes_windows(foundation::Chemin_journal()).value_or(QStringList()).join('\n');
    EXPECT_EQ(journal.count(QStringLiteral("Récupération automatique reportée")), 1) << journal.toStdString();

    // Ticked and posted as corrected: the run comes at the next tick.
    g.Fixe_cellule(1, colonne_coche);
    Q_EMIT g.Click();
    Messages::Repondre(Reponse::Ok);
    page->BUT_valider_cochees->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Données mise à jour !"});
    EXPECT_EQ(Tonnages().filter(QStringLiteral("|-0.5")), QStringList{"1234|11|35|2026-12-13 00:00:00|-0.5"});
    Messages::Efface();
    Tic();
    EXPECT_TRUE(Messages::Textes().isEmpty());
    EXPECT_TRUE(Bilan().endsWith(QStringLiteral("Récupération terminée !")));
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|1", "L3|1", "L5|1", "L6|1"}));
}

// The day of the last retrieval is the one the own database holds at the tick: a factory whose row
// holds none (made without it) is retrieved at the first tick, not never (read as today, it would
// be so every day the factory is opened); a day another machine stored since is not run again.
TEST_F(RecuperationAutomatique, LaDateDeRecuperationEstCelleDeLaBase) {
    foundation::Execute_base_usines(QStringLiteral("Update USINES set DATE_RECUP_USINE = NULL where CODE_USINE = 3"));
    Messages::Repondre(Reponse::Oui);
    fenetre->BUT_quitter->click();
    Ouvre_dans(*fenetre, QStringLiteral("GAMMA"));
    ASSERT_EQ(factories::usine.DATE_RECUP_USINE.date(), QDate(2026, 12, 14));  // Null reads as today
    Messages::Efface();
    Tic();
    EXPECT_TRUE(Bilan().contains(QStringLiteral("\nRécupération terminée !\n"))) << Bilan().toStdString();
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|1", "L3|1"}));

    // The next day, another machine ran the day's retrieval first: this one leaves it.
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    Lot(QStringLiteral("L7"), 1, QStringLiteral("2026-12-15 06:00:00"), QStringLiteral("1234"), 2, 1000);
    foundation::Execute_base_usines(QStringLiteral("Update USINES set DATE_RECUP_USINE = ? where CODE_USINE = 3"),
                                    {QDateTime(QDate(2026, 12, 15), QTime(0, 0))});
    Messages::Efface();
    Tic();
    EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join('|').toStdString();
    EXPECT_EQ(Drapeaux().value(2), QStringLiteral("L7|0"));
}

// A tick that comes while a run is under way (its progress lets the window system work) is not a
// second run; the timer stops when the factory is closed, and a tick without a factory open stops it
// too. The box a run leaves open does not keep the next days' runs from coming.
TEST_F(RecuperationAutomatique, JamaisDeuxALaFoisEtArreteALaFermeture) {
    int tics_pendant_la_recuperation = 0;
    platform::Fixe_gestionnaire_messages([&](const platform::Message& m) {
        if (m.texte.contains(QStringLiteral("Récupération terminée !"))) {
            ++tics_pendant_la_recuperation;
            Tic();
        }
        return testsupport::Reponse_scriptee(m);
    });
    Tic();
    EXPECT_EQ(tics_pendant_la_recuperation, 1);
    EXPECT_EQ(Messages::Textes().size(), 1);
    EXPECT_EQ(Tonnages().size(), 2);

    // The box left open, the next day's run comes all the same.
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    Lot(QStringLiteral("L8"), 1, QStringLiteral("2026-12-15 06:00:00"), QStringLiteral("1234"), 2, 1000);
    Tic();
    EXPECT_EQ(Tonnages().size(), 3);

    Messages::Efface();
    Messages::Repondre(Reponse::Oui);
    fenetre->BUT_quitter->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Etes-vous sûr de ne plus vouloir transférer pour cette usine ?"});
    EXPECT_FALSE(fenetre->Tim_recup->isActive());
    fenetre->Tim_recup->start();
    Tic();
    EXPECT_FALSE(fenetre->Tim_recup->isActive());
    // Another factory without the automatic retrieval: no timer either.
    Ouvre_dans(*fenetre, QStringLiteral("BETA"));
    EXPECT_FALSE(fenetre->Tim_recup->isActive());
}

// The lines GAMMA's run held for the user stay in reach: another factory opened meanwhile does not
// show them, GAMMA opened again after it, or with the program started again, shows them in their
// tab, until they are settled, there or on another workstation.
TEST_F(RecuperationAutomatique, LesLignesRetenuesRestentAPorteeJusquAuReglement) {
    Lot(QStringLiteral("L5"), 1, QStringLiteral("2026-12-13 09:00:00"), QStringLiteral("1234"), 2, -500);
    Lot(QStringLiteral("L6"), 1, QStringLiteral("2026-12-13 10:00:00"), QStringLiteral("5678"), 2, -300);
    Tic();
    ASSERT_TRUE(fenetre->SST_chemins->isTabVisible(7));
    const auto lignes_vues = [this] {
        QStringList l;
        if (!fenetre->SST_chemins->isTabVisible(7)) return l;
        fenetre->SST_chemins->setCurrentIndex(7);
        auto* page = fenetre->findChild<Onglet_retours_usine*>();
        if (!page->FRA_erreurs->isVisible()) return l;
        const foundation::Grille& g = *page->GRD_erreur_version;
        for (int r = 1; r < g.Nb_lignes(); ++r) l << g.Texte(r, 0) + QLatin1Char('|') + g.Texte(r, 6);
        return l;
    };
    const QStringList retenues{"1234|-0.5", "5678|-0.3"};
    EXPECT_EQ(lignes_vues(), retenues);
    const auto change_d_usine = [this](const char* nom) {
        Messages::Repondre(Reponse::Oui);
        fenetre->BUT_quitter->click();
        Ouvre_dans(*fenetre, QString::fromLatin1(nom));
    };

    change_d_usine("BETA");
    EXPECT_TRUE(lignes_vues().isEmpty());
    change_d_usine("GAMMA");
    EXPECT_EQ(lignes_vues(), retenues);

    // The program started again: the lines wait for the user all the same.
    Messages::Repondre(Reponse::Oui);
    fenetre->BUT_quitter->click();
    fenetre.reset();
    foundation::Libere_connexions();
    fenetre = std::make_unique<transfer::FRM_transfert>();
    fenetre->show();
    Ouvre_dans(*fenetre, QStringLiteral("GAMMA"));
    EXPECT_EQ(lignes_vues(), retenues);

    // L6 posted on another workstation meanwhile: only L5 waits; posted here, nothing does.
    Base_production()->Execute(QStringLiteral("UPDATE EXPORT_FABRICATION SET EFAB_FLG = 1 WHERE EFAB_NLOT = 'L6'"));
    change_d_usine("GAMMA");
    EXPECT_EQ(lignes_vues(), QStringList{"1234|-0.5"});
    auto* page = fenetre->findChild<Onglet_retours_usine*>();
    page->BUT_toutes->click();
    Messages::Repondre(Reponse::Ok);
    page->BUT_valider_cochees->click();
    EXPECT_EQ(Drapeaux(), (QStringList{"L1|1", "L3|1", "L5|1", "L6|1"}));
    change_d_usine("GAMMA");
    EXPECT_FALSE(fenetre->SST_chemins->isTabVisible(7));
}

// The automatic run's summary, on the window's first page, is its factory's: it names it, another
// factory opened does not show it, GAMMA opened again does.
TEST_F(RecuperationAutomatique, LeBilanDuneRecuperationAutomatiqueResteASonUsine) {
    Lot(QStringLiteral("L5"), 1, QStringLiteral("2026-12-13 09:00:00"), QStringLiteral("1234"), 2, -500);
    Tic();
    const QString bilan = Bilan();
    EXPECT_TRUE(bilan.startsWith(QStringLiteral("Récupération automatique de GAMMA du 14/12/2026 à 08:00 :\n")))
        << bilan.toStdString();
    for (const auto& [nom, montre] : {std::pair{"BETA", false}, std::pair{"GAMMA", true}}) {
        Messages::Repondre(Reponse::Oui);
        fenetre->BUT_quitter->click();
        Ouvre_dans(*fenetre, QString::fromLatin1(nom));
        EXPECT_EQ(Bilan(), montre ? bilan : QString()) << nom;
    }
}

// The clerk corrects in "Corrections QIR" the real quantity of a batch held in "Retours Usine", then
// validates the held line he gave its version: it is not posted with the 10.5 t it showed, the
// factory's correction lost. It shows what the base now holds (10.600, his version kept), the box
// names the change, and validated again it is posted as the base holds it. So for a record another
// workstation changed meanwhile (its day here), and for one whose product changed (held again, its
// new formula's).
TEST_F(FenetreRetours, UneLigneRetenueDontLeLotAChangeEstMontreeTelleQueLaBaseLeTient) {
    foundation::Enregistre_onglet(foundation::Onglet_transfert::Corrections_QIR,
                                  [](QWidget* fenetre) { return new Onglet_corrections_QIR(fenetre); });
    Lot(QStringLiteral("L01"), 1, QStringLiteral("2026-12-11 06:00:00"), QStringLiteral("1234"), 9, 10500);
    Usine_production(1, "ALPHA", "35");
    transfer::FRM_transfert f;
    f.show();
    Ouvre_dans(f, QStringLiteral("ALPHA"));
    QStringList vus;
    Note_messages(vus);
    auto* retours = f.findChild<Onglet_retours_usine*>();
    f.SST_chemins->setCurrentWidget(retours);
    retours->BUT_recup->click();
    ASSERT_EQ(retours->Etat().erreurs.size(), 1u) << vus.join('|').toStdString();
    foundation::Grille& e = *retours->GRD_erreur_version;
    EXPECT_EQ(e.Texte(1, colonne_quantite), QStringLiteral("10.500"));
    testsupport::Clique_cellule(e, 1, colonne_version);
    QTest::keyClicks(&e, QStringLiteral("2"));

    auto* corrections = f.findChild<Onglet_corrections_QIR*>();
    f.SST_chemins->setCurrentWidget(corrections);
    corrections->TXT_date_fabrication[0]->setText(QStringLiteral("11/12/2026"));
    corrections->TXT_date_fabrication[1]->setText(QStringLiteral("11/12/2026"));
    corrections->BUT_OK_QIR->click();
    foundation::Grille& g = *corrections->GRD_saisie;
    ASSERT_EQ(g.Texte(1, colonnes_saisie::lot), QStringLiteral("L01"));
    testsupport::Clique_cellule(g, 1, colonnes_saisie::reel);
    QTest::keyClicks(&g, QStringLiteral("10.6"));
    vus.clear();
    corrections->BUT_enregistrer_QIR->click();
    EXPECT_EQ(vus, QStringList{"Enregistrement effectué !"});

    f.SST_chemins->setCurrentWidget(retours);
    testsupport::Clique_cellule(e, 1, colonne_coche);
    vus.clear();
    retours->BUT_valider_cochees->click();
    EXPECT_TRUE(Tonnages().isEmpty()) << Tonnages().join('|').toStdString();
    EXPECT_EQ(Drapeaux(), QStringList{"L01|0"});
    ASSERT_EQ(retours->Etat().erreurs.size(), 1u);
    EXPECT_EQ(e.Texte(1, colonne_quantite), QStringLiteral("10.600"));
    EXPECT_EQ(e.Texte(1, colonne_version), QStringLiteral("2"));
    EXPECT_EQ(e.Texte(1, colonne_coche), QString());
    ASSERT_FALSE(vus.isEmpty());
    EXPECT_TRUE(vus.front().startsWith(QStringLiteral("Le lot L01 (mélange 1) a changé dans la base de l'usine")) &&
                vus.front().contains(QStringLiteral("Qté 10.500 -> 10.600")))
        << vus.join('|').toStdString();

    testsupport::Clique_cellule(e, 1, colonne_coche);
    vus.clear();
    retours->BUT_valider_cochees->click();
    EXPECT_EQ(vus.value(vus.size() - 1), QStringLiteral("Données mise à jour !")) << vus.join('|').toStdString();
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-11 00:00:00|10.6"});
    EXPECT_EQ(Drapeaux(), QStringList{"L01|1"});

    // Held, then moved to another day by another workstation: held again on that day.
    Lot(QStringLiteral("L02"), 1, QStringLiteral("2026-12-12 06:00:00"), QStringLiteral("1234"), 9, 8000);
    retours->BUT_recup->click();
    ASSERT_EQ(retours->Etat().erreurs.size(), 1u) << vus.join('|').toStdString();
    Base_production()->Execute(
        QStringLiteral("UPDATE EXPORT_FABRICATION SET EFAB_DATE = '2026-12-13 05:00:00' WHERE EFAB_NLOT = 'L02'"));
    testsupport::Clique_cellule(e, 1, colonne_version);
    QTest::keyClicks(&e, QStringLiteral("2"));
    testsupport::Clique_cellule(e, 1, colonne_coche);
    vus.clear();
    retours->BUT_valider_cochees->click();
    EXPECT_EQ(Tonnages().size(), 1);
    EXPECT_EQ(e.Texte(1, colonne_date), QStringLiteral("13/12/2026"));
    EXPECT_TRUE(vus.value(0).contains(QStringLiteral("date 12/12/2026 -> 13/12/2026"))) << vus.join('|').toStdString();
    // Then made another product: its line is the new product's, at the version the base gives.
    Base_production()->Execute(
        QStringLiteral("UPDATE EXPORT_FABRICATION SET EFAB_CFB = '5678', EFAB_CPF = '5678', EFAB_IFB = 2 WHERE "
                       "EFAB_NLOT = 'L02'"));
    testsupport::Clique_cellule(e, 1, colonne_coche);
    vus.clear();
    retours->BUT_valider_cochees->click();
    EXPECT_EQ(Tonnages().size(), 1);
    EXPECT_EQ(e.Texte(1, 0), QStringLiteral("5678"));
    EXPECT_EQ(e.Texte(1, colonne_formule), QStringLiteral("5678"));
    EXPECT_EQ(e.Texte(1, colonne_version), QStringLiteral("2"));
    EXPECT_TRUE(vus.value(0).contains(QStringLiteral("code 1234 -> 5678"))) << vus.join('|').toStdString();
    testsupport::Clique_cellule(e, 1, colonne_coche);
    retours->BUT_valider_cochees->click();
    EXPECT_EQ(Tonnages(), (QStringList{"1234|12|35|2026-12-11 00:00:00|10.6", "5678|22|35|2026-12-13 00:00:00|8"}));
    EXPECT_EQ(Drapeaux(), (QStringList{"L01|1", "L02|1"}));
    platform::Fixe_gestionnaire_messages(testsupport::Reponse_scriptee);
}

// Two batches of one product held for their version; another workstation corrects the first's
// real quantity. Validated, it is refused naming the change; validated again, it is posted. The
// problem list then tells only of the batch still held, its lines in their order: neither the
// first batch's old problem (its 10.5 t, posted as 10.6) nor the refusal its posting made untrue.
TEST_F(FenetreRetours, LaListeDesProblemesOublieUnLotIntegreApresAvoirChange) {
    Lot(QStringLiteral("L01"), 1, QStringLiteral("2026-12-11 06:00:00"), QStringLiteral("1234"), 9, 10500);
    Lot(QStringLiteral("L02"), 1, QStringLiteral("2026-12-12 06:00:00"), QStringLiteral("1234"), 9, 8000);
    Usine_production(1, "ALPHA", "35");
    transfer::FRM_transfert f;
    f.show();
    Ouvre_dans(f, QStringLiteral("ALPHA"));
    QStringList vus;
    Note_messages(vus);
    auto* retours = f.findChild<Onglet_retours_usine*>();
    f.SST_chemins->setCurrentWidget(retours);
    retours->BUT_recup->click();
    ASSERT_EQ(retours->Etat().erreurs.size(), 2u) << vus.join('|').toStdString();
    const QStringList de_L02 = retours->Etat().erreurs[1].messages;
    ASSERT_FALSE(de_L02.isEmpty());
    Base_production()->Execute(
        QStringLiteral("UPDATE EXPORT_FABRICATION SET EFAB_REEL = 10600 WHERE EFAB_NLOT = 'L01'"));

    foundation::Grille& e = *retours->GRD_erreur_version;
    testsupport::Clique_cellule(e, 1, colonne_version);
    QTest::keyClicks(&e, QStringLiteral("2"));
    testsupport::Clique_cellule(e, 1, colonne_coche);
    retours->BUT_valider_cochees->click();
    EXPECT_TRUE(Tonnages().isEmpty());
    testsupport::Clique_cellule(e, 1, colonne_coche);
    vus.clear();
    retours->BUT_valider_cochees->click();
    EXPECT_EQ(vus.value(vus.size() - 1), QStringLiteral("Données mise à jour !")) << vus.join('|').toStdString();
    EXPECT_EQ(Tonnages(), QStringList{"1234|12|35|2026-12-11 00:00:00|10.6"});
    ASSERT_EQ(retours->Etat().erreurs.size(), 1u);

    QStringList liste;
    for (int i = 0; i < retours->LST_pb->count(); ++i) liste << retours->LST_pb->item(i)->text();
    EXPECT_EQ(liste, de_L02);
    platform::Fixe_gestionnaire_messages(testsupport::Reponse_scriptee);
}
