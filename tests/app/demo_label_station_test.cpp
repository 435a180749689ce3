// The label station on the demo: a user opens SAINT-MALO in the transfer window, chooses
// "Etiquettes", finds the factory's stored labels in the station, and prints one to PDF.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include "common/testsupport.h"
#include "common/window_driver.h"
#include "demo_fixture.h"
#include "labels/station_list/station_list.h"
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
