// Main of every test program: a headless QApplication, a private folder per test, a clean
// program state and scripted message boxes.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "common/child_program.h"
#include "common/odbc_sources.h"
#include "common/testsupport.h"
#include "platform/system/clock.h"
#include "platform/system/program_state.h"
#include "platform/ui/printing.h"

namespace testsupport {
void Fixe_dossier_test(const QString& d);
void Fixe_contexte_test(QObject* contexte);
platform::Reponse Reponse_scriptee(const platform::Message& m);
std::optional<QString> Saisie_scriptee(const platform::Saisie& s);
}  // namespace testsupport

namespace {
class Environnement_par_test : public ::testing::EmptyTestEventListener {
    std::unique_ptr<QTemporaryDir> dossier;
    std::unique_ptr<QObject> contexte;
    QString dossier_initial;

    void OnTestStart(const ::testing::TestInfo&) override {
        dossier_initial = QDir::currentPath();
        dossier = std::make_unique<QTemporaryDir>();
        contexte = std::make_unique<QObject>();
        testsupport::Fixe_contexte_test(contexte.get());
        QString d = dossier->path();
        if (!d.endsWith('/')) d += '/';
        testsupport::Fixe_dossier_test(d);
        QDir::setCurrent(d);
        platform::Reinitialise_etat_programme();
        platform::Fixe_horloge(std::nullopt);
        // A document printed to PDF lands in the test's folder, never in the user's documents.
        platform::Fixe_dossier_pdf(d);
        testsupport::Messages::Efface();
        platform::Fixe_gestionnaire_messages(testsupport::Reponse_scriptee);
        testsupport::Saisies::Efface();
        platform::Fixe_gestionnaire_saisies(testsupport::Saisie_scriptee);
    }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (!testsupport::Messages::Reponses_en_attente().empty() && info.result()->Passed()) {
            ADD_FAILURE() << testsupport::Messages::Reponses_en_attente().size()
                          << " réponse(s) préparée(s) sans boîte de message";
        }
        if (!testsupport::Saisies::Reponses_en_attente().empty() && info.result()->Passed()) {
            ADD_FAILURE() << testsupport::Saisies::Reponses_en_attente().size()
                          << " réponse(s) préparée(s) sans boîte de saisie";
        }
        testsupport::Saisies::Efface();
        testsupport::Messages::Efface();
        // Every hourglass a window put up is taken down again, on every road out of its command.
        if (QApplication::overrideCursor()) {
            if (info.result()->Passed()) ADD_FAILURE() << "pointeur d'attente resté affiché après le test";
            while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        }
        // The test's pending timers go with it.
        testsupport::Fixe_contexte_test(qApp);
        contexte.reset();
        platform::Reinitialise_etat_programme();
        QDir::setCurrent(dossier_initial);
        if (qEnvironmentVariableIsSet("PIRANDEL_GARDER_DOSSIERS_TEST")) dossier->setAutoRemove(false);
        dossier.reset();
    }
};
}  // namespace

int main(int argc, char** argv) {
    // Test discovery runs this program at build time, with no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder, and says so on every start without one (discovery too).
    std::optional<QTemporaryDir> execution;
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") && execution.emplace().isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(execution->path()));
    // The program finds its FTP request folder from the user's documents folder: each test program
    // gets a documents folder of its own, so that programs run side by side never take each
    // other's requests.
    std::optional<QTemporaryDir> profil;
    if (profil.emplace().isValid()) {
        const QString config = profil->filePath(QStringLiteral("config"));
        QDir().mkpath(config);
        QFile dossiers(config + QStringLiteral("/user-dirs.dirs"));
        if (dossiers.open(QIODevice::WriteOnly))
            dossiers.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(profil->filePath(QStringLiteral("Documents"))) +
                           "\"\n");
        dossiers.close();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    }
    testsupport::Prepare_sources_odbc();
    QApplication app(argc, argv);
    // Started again by a test to run one piece of it in a program of its own (common/child_program.h).
    if (int code = 0; testsupport::Execute_piece_enfant(code)) return code;
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Environnement_par_test);
    return RUN_ALL_TESTS();
}
