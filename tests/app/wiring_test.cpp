#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <QAction>
#include "common/testsupport.h"
#include "common/window_driver.h"
#include "foundation/main_window/main_window.h"
#include "foundation/startup/site_config.h"
#include "platform/ui/application.h"

#include "../formats/documents/document_fixture.h"
#include "app/wiring.h"
#include "factories/masks/label_masks.h"
#include "formula/rje/rje_file.h"
#include "foundation/main_window/window_registry.h"
#include "foundation/startup/command_line.h"
#include "foundation/startup/globals.h"
#include "labels/label_file/label_file.h"
#include "platform/ui/printing.h"
#include "transfer/code_upkeep/formula_detail.h"
#include "transfer/command/transfer_command.h"

using foundation::Fenetre_menu;

TEST(Cablage, FenetresDuCadreEnregistrees) {
    app::Enregistre_fenetres();
    for (Fenetre_menu f :
         {Fenetre_menu::Imprimante, Fenetre_menu::Demande_password, Fenetre_menu::Parametres, Fenetre_menu::A_propos,
          Fenetre_menu::Reparation_base, Fenetre_menu::Utilisateurs, Fenetre_menu::Droits})
        EXPECT_TRUE(foundation::Fenetre_enregistree(f)) << int(f);
}

// The mask editor, opened through the registry (by the factory editor and the label station), on
// the mask they name.
TEST(Cablage, EditeurDeMasques) {
    app::Enregistre_fenetres();
    factories::no_masque_a_editer = 0;
    QString ouverte;
    bool nom_saisissable = false;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        ouverte = w->objectName();
        if (auto* nom = w->findChild<QLineEdit*>("TXT_nom")) nom_saisissable = nom->isEnabled();
        w->findChild<QPushButton*>("BUT_abandon")->click();
    });
    EXPECT_TRUE(foundation::Ouvre_fenetre(Fenetre_menu::Editeur_masque, nullptr));
    EXPECT_EQ(ouverte, QStringLiteral("FRM_etiq"));
    EXPECT_TRUE(nom_saisissable);  // a new mask
}

TEST(Cablage, MauvaisMotDePasseTermineLeProgramme) {
    app::Enregistre_fenetres();
    platform::Fixe_nom_executable(QStringLiteral("PIRANDEL"));
    foundation::configuration_site.PASSWORD = QStringLiteral("ABC");
    QWidget principale;
    principale.show();
    testsupport::Sur_fenetre_modale([](QWidget* w) {
        QTest::keyClicks(w->findChild<QLineEdit*>("TXT_motpasse"), "xyz");
        w->findChild<QPushButton*>("BUT_OK")->click();
    });
    testsupport::Garde_fou(3000);
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_TRUE(foundation::Ouvre_fenetre(Fenetre_menu::Demande_password, &principale));
    EXPECT_TRUE(principale.isVisible());  // the end comes from the event loop, not from the window
    QCoreApplication::processEvents();
    EXPECT_FALSE(principale.isVisible());
}

// The main window's menus open the species, recoding and sales representatives windows
// registered by the wiring.
TEST(Cablage, MenusEspecesEtRecodification) {
    app::Enregistre_fenetres();
    for (Fenetre_menu f :
         {Fenetre_menu::Especes, Fenetre_menu::Recodif, Fenetre_menu::Rincages, Fenetre_menu::Commerciaux})
        EXPECT_TRUE(foundation::Fenetre_enregistree(f)) << int(f);
    foundation::FRM_menuprin principale;
    for (const auto& [menu, fenetre] : std::vector<std::pair<const char*, const char*>>{
             {"MNU_especes", "FRM_especes"}, {"MNU_recodif", "FRM_recodif"}, {"MNU_commerciaux", "FRM_commerciaux"}}) {
        QString ouverte;
        testsupport::Sur_fenetre_modale([&ouverte](QWidget* w) {
            ouverte = w->objectName();
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        });
        testsupport::Garde_fou(3000);
        // No own database here: the species and representatives lists say they cannot read it.
        if (QString::fromLatin1(menu) != QLatin1String("MNU_recodif"))
            testsupport::Messages::Repondre(platform::Reponse::Ok);
        auto* action = principale.findChild<QAction*>(QString::fromLatin1(menu));
        ASSERT_NE(action, nullptr) << menu;
        action->trigger();
        EXPECT_EQ(ouverte, QString::fromLatin1(fenetre)) << menu;
        testsupport::Messages::Efface();
    }
}

// The factory editor's settings windows and the prohibitions are registered; the main window's
// "Interdits" opens the prohibition comments.
TEST(Cablage, ReglagesDeLEditeurEtInterdits) {
    app::Enregistre_fenetres();
    for (Fenetre_menu f : {Fenetre_menu::Interdits, Fenetre_menu::Commentaires_interdits, Fenetre_menu::Tables_cor,
                           Fenetre_menu::Parametrage_etiquettes, Fenetre_menu::Parametrage_calculs_suppl})
        EXPECT_TRUE(foundation::Fenetre_enregistree(f)) << int(f);
    foundation::FRM_menuprin principale;
    QString ouverte;
    testsupport::Sur_fenetre_modale([&ouverte](QWidget* w) {
        ouverte = w->objectName();
        if (auto* d = qobject_cast<QDialog*>(w)) d->done(0);
    });
    testsupport::Garde_fou(3000);
    // No own database here: the window says it cannot read the prohibitions.
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    auto* action = principale.findChild<QAction*>(QStringLiteral("MNU_interdits"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    EXPECT_EQ(ouverte, QStringLiteral("FRM_commentaires_interdits"));
    testsupport::Messages::Efface();
}

// The transfer window opens the premix XML list with the lines selected in its formula list.
TEST(Cablage, ListeXmlEtQuambelEnregistrees) {
    app::Enregistre_fenetres();
    for (Fenetre_menu f : {Fenetre_menu::Liste_ftp_YTR, Fenetre_menu::Quambel})
        EXPECT_TRUE(foundation::Fenetre_enregistree(f)) << int(f);
    QWidget transfert;
    auto* liste = new QListWidget(&transfert);
    liste->setObjectName(QStringLiteral("LST_formules"));
    liste->setSelectionMode(QAbstractItemView::MultiSelection);
    liste->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    liste->item(2)->setSelected(true);
    liste->item(0)->setSelected(true);
    EXPECT_EQ(app::Lignes_selectionnees(&transfert, QStringLiteral("LST_formules")), (QStringList{"A", "C"}));
    EXPECT_TRUE(app::Lignes_selectionnees(nullptr, QStringLiteral("LST_formules")).isEmpty());
}

// The options menu opens the copy of the shared tables, with no password written in.
TEST(Cablage, MenuTransfertTablesVestrim) {
    app::Enregistre_fenetres();
    for (Fenetre_menu f : {Fenetre_menu::Transfert_VESTRIM, Fenetre_menu::Formules_codes,
                           Fenetre_menu::Matieres_premieres_codes, Fenetre_menu::Formules_velsort})
        EXPECT_TRUE(foundation::Fenetre_enregistree(f)) << int(f);
    foundation::FRM_menuprin principale;
    QString ouverte;
    QStringList mots_de_passe;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        ouverte = w->objectName();
        for (const char* nom : {"TXT_pwd_0", "TXT_pwd_1"})
            if (auto* z = w->findChild<QLineEdit*>(nom))
                mots_de_passe << z->text() + (z->echoMode() == QLineEdit::Password ? "|masque" : "|visible");
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    });
    testsupport::Garde_fou(3000);
    auto* action = principale.findChild<QAction*>(QStringLiteral("MNU_transfert_VESTRIM"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    EXPECT_EQ(ouverte, QStringLiteral("FRM_transfert_VESTRIM"));
    EXPECT_EQ(mots_de_passe, QStringList({"|masque", "|masque"}));
}

// The formula viewer's sheet button prints through the formula documents once the program is wired:
// without Word output, the mixing sheet with its analyses goes to the printer (here the PDF printer).
TEST(Cablage, FicheDuVisualiseurDeFormule) {
    app::Enregistre_fenetres();
    ASSERT_TRUE(static_cast<bool>(transfer::imprime_fiche_formule));
    foundation::configuration_site.WORD_PRESENT = false;
    ASSERT_TRUE(platform::Choisit_imprimante(platform::nom_imprimante_pdf));
    const QString dossier = testsupport::Chemin(QStringLiteral("fiche_pdf/"));
    QDir().mkpath(dossier);
    platform::Fixe_dossier_pdf(dossier);
    platform::Fixe_fichier_sortie(QString());
    const QString rje = testsupport::Chemin(QStringLiteral("RJE21_1.TMP"));
    formula::Type_formule formule = testdoc::Exemple(100003, QStringLiteral("PORC CROISSANCE"));
    ASSERT_TRUE(formula::Ecrit_formule_rje(formule, rje, false));
    EXPECT_TRUE(transfer::imprime_fiche_formule(rje, nullptr));
    const QFileInfoList pdfs = QDir(dossier).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    const QString texte = testsupport::Texte_pdf(pdfs[0].absoluteFilePath());
    EXPECT_TRUE(texte.contains(QStringLiteral("PORC CROISSANCE")));
    // The mixing sheet carries the formula's analyses.
    EXPECT_TRUE(texte.contains(QStringLiteral("Analyses"))) << texte.toStdString();
}

// A malformed label file unselects its label in the transfer window: the wiring says where.
TEST(Cablage, EtiquetteMalFormeeDeselectionneeDansLeTransfert) {
    EXPECT_FALSE(labels::Deselectionne_etiquette_transfert);
    app::Enregistre_fenetres();
    EXPECT_TRUE(labels::Deselectionne_etiquette_transfert);
}

// The transfer window's label preview and print are wired, and -E prints through the label
// printing: a missing file is said and ends the program with status 1.
TEST(Cablage, ApercuImpressionEtiquettesEtOptionE) {
    app::Enregistre_fenetres();
    for (Fenetre_menu f : {Fenetre_menu::Apercu_etiquettes, Fenetre_menu::Impression_etiquettes})
        EXPECT_TRUE(foundation::Fenetre_enregistree(f)) << int(f);
    const QString absent = testsupport::Chemin(QStringLiteral("absent.LLB"));
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(foundation::Lecture_ligne_commande({QStringLiteral("-E") + absent}),
              foundation::Issue_ligne_commande::Quitter);
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{QStringLiteral("Le fichier ") + absent +
                                                           QStringLiteral(" est introuvable, contrôlez cela !")});
    EXPECT_EQ(foundation::code_fin_programme, 1);
    foundation::Fixe_impression_etiquette_ligne_commande(nullptr);
}

// After a formula send, the transfer asks the label platform for the labels of the formulas sent.
TEST(Cablage, EtiquettesDemandeesApresUnEnvoiDeFormules) {
    EXPECT_FALSE(transfer::demande_etiquettes_formules);
    app::Enregistre_fenetres();
    EXPECT_TRUE(transfer::demande_etiquettes_formules);
}
