// The label station on the demo: a user opens SAINT-MALO in the transfer window, chooses
// "Etiquettes", finds the factory's stored labels in the station, and prints one to PDF; the search
// of a formula's stored labels sends one again and stamps it.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "common/testsupport.h"
#include "common/window_driver.h"
#include "demo_fixture.h"
#include "labels/station/label_search_window.h"
#include "labels/station_list/station_list.h"
#include "platform/database/database.h"
#include "platform/ui/printing.h"

using testsupport::Messages;

TEST(DemonstrationStationEtiquettes, SaintMaloImprimeUneEtiquetteEnPdf) {
    foundation::FRM_menuprin principale;
    const QString dossier = Demarre_demo(principale);
    const QString pdf = testsupport::Chemin(QStringLiteral("station.pdf"));
    QStringList entrees;
    QString titre, produit;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* usines = w->findChild<QComboBox*>(QStringLiteral("CBX_usine"));
        usines->setCurrentIndex(usines->findText(QStringLiteral("SAINT-MALO")));
        w->findChild<QPushButton*>(QStringLiteral("BUT_usine"))->click();
        testsupport::Sur_fenetre_modale([&](QWidget* station) {
            titre = station->windowTitle();
            auto* liste = station->findChild<QListWidget*>(QStringLiteral("LST_code"));
            for (int i = 0; i < liste->count(); ++i) entrees << liste->item(i)->text();
            if (liste->count() > 0) {
                liste->setCurrentRow(0);
                produit = labels::Lit_entree_orben(entrees.first()).nom_produit;
                platform::Fixe_fichier_sortie(pdf);
                Messages::Repondre(platform::Reponse::Ok);  // where the PDF is
                station->findChild<QPushButton*>(QStringLiteral("But_exe"))->click();
            }
            station->findChild<QPushButton*>(QStringLiteral("But_fin"))->click();
        });
        for (QAction* a : w->findChildren<QAction*>(QStringLiteral("MNU_etiquettes")))
            if (a->isEnabled()) {
                a->trigger();
                break;
            }
        Messages::Reponses_en_attente().clear();
        Messages::Repondre(platform::Reponse::Oui);
        w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();  // leave the factory
        if (QApplication::activeModalWidget() == w)
            w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();  // close the window
    });
    testsupport::Garde_fou(60000);
    principale.findChild<QAction*>(QStringLiteral("MNU_transfert"))->trigger();
    Messages::Reponses_en_attente().clear();

    EXPECT_EQ(titre,
              QStringLiteral("Sélection Etiquettes (vers ") + platform::nom_imprimante_pdf + QStringLiteral(")"));
    ASSERT_FALSE(entrees.isEmpty());
    // The labels by article code of SAINT-MALO's formulas.
    EXPECT_EQ(labels::Code_entree(entrees.first()), QStringLiteral("21001"));
    EXPECT_EQ(produit, QStringLiteral("PORCELET 2EME AGE SPECIAL 1"));
    const QString texte = testsupport::Texte_pdf(pdf);
    EXPECT_TRUE(texte.contains(QStringLiteral("Aliment complet"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Constituants analytiques"))) << texte.toStdString();
}

// "Envoyer" of the label search sends the label through SAINT-MALO's label destination (its one
// document of labels) and stamps it as sent, as the transfer window's send does: a label that
// reached its destination does not stay in "A envoyer" to be sent twice.
TEST(DemonstrationStationEtiquettes, LaRechercheRenvoieEtMarqueLEtiquette) {
    const QString dossier = testsupport::Chemin("demo/");
    ASSERT_NO_FATAL_FAILURE(Ouvre_saint_malo(dossier));
    app::Enregistre_fenetres();
    foundation::repertoire_modeles = dossier;  // the run command's -M: the demo's models
    testsupport::Garde_fou();
    // The factory's stored labels, as the transfer window connects them for the station.
    const auto& u = factories::usine;
    ASSERT_TRUE(foundation::Ouverture_base_oracle(foundation::OraDatabaseOrigEtiq, u.DSN_ORIGINE_ETIQ,
                                                  u.UID_ORIGINE_ETIQ, u.PWD_ORIGINE_ETIQ));
    auto formulation = platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("FORMULATION.DB"),
                                                                   QStringLiteral("ORBEN"));
    const QString envoi = QStringLiteral(
        "SELECT COUNT(*) FROM VESTRIM_ECHELLE_ETIQ WHERE CODE_ETIQUETTE = '21001' AND DATE_ENVOI IS NOT NULL");
    ASSERT_EQ(testsupport::Lignes(formulation, envoi), QStringList{"0"});

    labels::FRM_recherche_etiquette f;
    f.show();
    QTest::keyClicks(f.TXT_sp_nr, QStringLiteral("21000001"));
    f.BUT_chercher->click();
    ASSERT_GE(f.GRD_etiq->Nb_lignes(), 2);
    int ligne = 1;
    while (ligne < f.GRD_etiq->Nb_lignes() && f.GRD_etiq->Texte(ligne, 4) != QLatin1String("21001")) ++ligne;
    ASSERT_LT(ligne, f.GRD_etiq->Nb_lignes());
    f.GRD_etiq->Fixe_cellule(ligne, 0);
    Messages::Efface();
    Messages::Repondre({platform::Reponse::Oui, platform::Reponse::Ok, platform::Reponse::Ok});
    f.MNU_envoyer->trigger();
    Messages::Reponses_en_attente().clear();

    const QString document = dossier + QStringLiteral("TEMP/livraisons/SAINT-MALO/etiquettes/ETIQUETTES.RTF");
    EXPECT_TRUE(Messages::Textes().contains("Fichier " + document + " créé !"))
        << Messages::Textes().join('\n').toStdString();
    EXPECT_EQ(testsupport::Lit_fichier(document).count("Aliment complet"), 1);
    EXPECT_EQ(testsupport::Lignes(formulation, envoi), QStringList{"1"});
}
