// The automatic retrieval of the transfer window on a workstation that may not read the factory's
// drop folder (another workstation, of an own database of its own, follows it): the window stays
// open all day, its timer ticking every 65 seconds.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>

#include "common/testsupport.h"
#include "foundation/main_window/window_registry.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "production/production_fixture.h"
#include "production/returns_tab/returns_tab_window.h"
#include "production/text_files/drop_folder_memory.h"
#include "transfer/window/transfer_window.h"

using namespace production;
using testsupport::Messages;

namespace {

class RecuperationRefusee : public Production {
protected:
    void SetUp() override {
        Production::SetUp();
        foundation::Enregistre_onglet(foundation::Onglet_transfert::Retours_usine,
                                      [](QWidget* fenetre) { return new Onglet_retours_usine(fenetre); });
        depot = testsupport::Chemin("depot/");
        QDir().mkpath(depot);
        Usine_production(3, "GAMMA", "35", [&](auto& u) {
            u.RECUP_AUTO_USINE = true;
            u.DATE_RECUP_USINE = QDateTime(QDate(2026, 12, 13), QTime(0, 0));
            u.FORMAT_RECUP_USINE = QStringLiteral("TEXTE");
            u.FORMAT_RECUP_TEXTE_USINE = QStringLiteral("FRMM");
            u.CHEMIN_RECUP_USINE = depot;
            u.NOM_FICHIER_RECUP_USINE = QStringLiteral("FABR*.DAT");
            u.SUPPRESSION_FICHIERS_USINE = false;
        });
    }
    void TearDown() override {
        fenetre.reset();
        Production::TearDown();
    }
    void Tic() const { QMetaObject::invokeMethod(fenetre->Tim_recup, "timeout"); }
    std::unique_ptr<transfer::FRM_transfert> fenetre;
    QString depot;
};

}  // namespace

// The manager's workstation follows the folder; the formulator's, with its own database, has the
// factory set to retrieve by itself and the transfer window open from 08:00. Its runs are refused,
// rightly, and he is told why: once, not in a new box every 65 seconds all day long, which would
// bury whatever he is doing.
TEST_F(RecuperationRefusee, UnPosteQuiNeSuitPasLeDepotLeDitUneFoisEtNonAChaqueTic) {
    ASSERT_TRUE(platform::Ecrit_fichier_windows(
        depot + Nom_fichier_suivi(),
        {QStringLiteral("Pirandel : quelle base USINES suit les fichiers de ce répertoire (ne pas supprimer)"),
         QStringLiteral("AUTREMARQUEAUTREMARQUE\t35\tFABR*.DAT\tPOSTE-GESTION\tUSINES.DB\t01/12/2026 08:00")}));
    ASSERT_TRUE(platform::Ecrit_fichier_windows(depot + "FABR.DAT", {Frmm("261214", "1234", 2, 400000)}));
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
    fenetre = std::make_unique<transfer::FRM_transfert>();
    fenetre->show();
    fenetre->CBX_usine->setCurrentText(QStringLiteral("GAMMA"));
    fenetre->BUT_usine->click();
    ASSERT_TRUE(fenetre->FRA_transfert->isVisible()) << Messages::Textes().join('|').toStdString();
    Messages::Efface();
    QDateTime quand = QDateTime(QDate(2026, 12, 14), QTime(8, 0));
    for (int k = 0; k < 10; ++k, quand = quand.addSecs(65)) {
        platform::Fixe_horloge(quand);
        Tic();
    }
    const QStringList dits = Messages::Textes();
    EXPECT_EQ(dits.filter(QStringLiteral("sont suivis par la base USINES d'un autre poste")).size(), 1)
        << dits.join("\n----\n").toStdString();
    EXPECT_TRUE(Tonnages().isEmpty());
}
