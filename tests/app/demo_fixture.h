#pragma once
// What the demo tests share: the demo laid out in the test's folder, and the program started on it
// or a demo factory opened on it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>

#include "app/demo.h"
#include "app/wiring.h"
#include "common/testsupport.h"
#include "factories/record/factory_reader.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/main_window/main_window.h"
#include "foundation/main_window/main_window_load.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "foundation/startup/site_config_io.h"

// The demo laid out in `dossier` and SAINT-MALO opened as the transfer window opens it: the
// settings read, its record read, its formulation base connected. Call it under
// ASSERT_NO_FATAL_FAILURE.
inline void Ouvre_saint_malo(const QString& dossier) {
    QString erreur;
    ASSERT_TRUE(app::Prepare_demo(dossier, erreur)) << erreur.toStdString();
    auto& site = foundation::configuration_site;
    foundation::repertoire_ini = dossier;
    ASSERT_EQ(foundation::Lecture_fichier_ini(), foundation::Issue_fichier_ini::Lu);
    site.base_usines_access = true;
    site.CHEMIN_BASE_USINES = dossier;
    foundation::base_usines = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("USINES.MDB"));
    factories::CODE_USINE = 1;
    ASSERT_TRUE(factories::Lit_usine(1));
    const auto& u = factories::usine;
    ASSERT_TRUE(
        foundation::Ouverture_base_oracle(foundation::OraDatabaseOrig, u.DSN_ORIGINE, u.UID_ORIGINE, u.PWD_ORIGINE));
    foundation::REP_TEMP = testsupport::Dossier_test();
}

// The demo laid out in the test's folder and the program started on it, as the run command does;
// gives the demo's folder.
inline QString Demarre_demo(foundation::FRM_menuprin& principale) {
    foundation::nom_verrou_instance = QStringLiteral("pirandel-demo-test-%1").arg(QCoreApplication::applicationPid());
    qputenv("TMPDIR", testsupport::Dossier_test().toUtf8());
    const QString dossier = testsupport::Chemin("demo/");
    QString erreur;
    EXPECT_TRUE(app::Prepare_demo(dossier, erreur)) << erreur.toStdString();
    app::Enregistre_fenetres();
    EXPECT_EQ(foundation::Charge_fenetre_principale(principale, {QStringLiteral("-R") + dossier, QStringLiteral("-T")}),
              foundation::Issue_demarrage::Continuer);
    principale.show();
    principale.Active();
    return dossier;
}

// In the transfer window `w`: clicks the send button `bouton` ("BUT_transfert_1"), answering the
// messages with `reponses`, then leaves the factory and closes the window; gives the messages the
// send showed.
inline QStringList Envoie_et_quitte(QWidget* w, const QString& bouton,
                                    std::initializer_list<platform::Reponse> reponses) {
    using testsupport::Messages;
    Messages::Efface();
    Messages::Repondre(reponses);
    w->findChild<QPushButton*>(bouton)->click();
    const QStringList messages = Messages::Textes();
    Messages::Reponses_en_attente().clear();
    Messages::Repondre(platform::Reponse::Oui);
    w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();  // leave the factory
    if (QApplication::activeModalWidget() == w)
        w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();  // close the window
    return messages;
}
