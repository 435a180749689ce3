#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "common/testsupport.h"
#include "common/window_driver.h"
#include "platform/ui/messages.h"

namespace {

// Answers the real box once it is up (looked for every 10 ms, for as long as the test runs) and
// notes the window it opened over.
void Repond_a_la_boite(QPointer<QWidget>* parent, bool* vue) {
    QTimer::singleShot(10, testsupport::Contexte_test(), [=] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *vue = true;
            *parent = box->parentWidget();
            box->buttons().first()->click();
        } else {
            Repond_a_la_boite(parent, vue);
        }
    });
}

}  // namespace

TEST(Messages, LaBoiteSOuvreSurLaFenetreQuiLaDemande) {
    platform::Fixe_gestionnaire_messages({});  // the real boxes

    // Raised from a modal window: the box opens over it.
    QDialog fenetre;
    QPointer<QWidget> parent;
    bool vue = false;
    QTimer::singleShot(0, &fenetre, [&] {
        Repond_a_la_boite(&parent, &vue);
        EXPECT_EQ(platform::MsgBox(QStringLiteral("Bonjour")), platform::Reponse::Ok);
        fenetre.accept();
    });
    testsupport::Apres_temps_processeur(
        5000, [&] { fenetre.done(-1); }, &fenetre);
    EXPECT_EQ(fenetre.exec(), QDialog::Accepted);
    EXPECT_TRUE(vue);
    EXPECT_EQ(parent.data(), &fenetre);

    // Raised while a window is shown but none is active: the box still has that window as parent.
    QWidget principale;
    principale.show();
    vue = false;
    parent = nullptr;
    Repond_a_la_boite(&parent, &vue);
    platform::MsgBox(QStringLiteral("Bonjour"), platform::Boutons::OuiNon);
    EXPECT_TRUE(vue);
    EXPECT_EQ(parent.data(), &principale);
}

// Under the hourglass of a long task, a box shows the arrow while it waits for the user; the
// hourglass comes back with the answer. Without an hourglass nothing is changed.
TEST(Messages, FlecheSurLaBoitePendantLeSablier) {
    std::vector<int> formes;
    platform::Fixe_gestionnaire_messages([&](const platform::Message&) {
        const QCursor* c = QApplication::overrideCursor();
        formes.push_back(c ? int(c->shape()) : -1);
        return platform::Reponse::Oui;
    });
    platform::MsgBox(QStringLiteral("Sans sablier"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EXPECT_EQ(platform::MsgBox(QStringLiteral("On continue ?"), platform::Boutons::OuiNon), platform::Reponse::Oui);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(formes, (std::vector<int>{-1, int(Qt::ArrowCursor)}));
}

// The real input box: over the window that asks, the default answer shown, what is typed given
// back; cancelled, no answer.
TEST(Messages, BoiteDeSaisie) {
    platform::Fixe_gestionnaire_saisies({});
    QDialog fenetre;
    QPointer<QWidget> parent;
    QStringList defauts;
    std::optional<QString> tape, annule = QStringLiteral("pas encore");
    const auto repond = [&](const QString& texte, bool accepte) {
        QTimer::singleShot(10, &fenetre, [&, texte, accepte] {
            auto* boite = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(boite, nullptr);
            parent = boite->parentWidget();
            defauts << boite->textValue();
            EXPECT_EQ(boite->windowTitle(), QStringLiteral("N° lot étiquette"));
            boite->findChild<QLineEdit*>()->setText(texte);
            if (accepte)
                boite->accept();
            else
                boite->reject();
        });
    };
    QTimer::singleShot(0, &fenetre, [&] {
        repond(QStringLiteral("L-0412"), true);
        tape = platform::InputBox(QStringLiteral("Entrez le n° de lot de cette étiquette : "),
                                  QStringLiteral("N° lot étiquette"), QStringLiteral("140326"));
        repond(QStringLiteral("perdu"), false);
        annule = platform::InputBox(QStringLiteral("Entrez le n° de lot de cette étiquette : "),
                                    QStringLiteral("N° lot étiquette"));
        fenetre.accept();
    });
    testsupport::Apres_temps_processeur(
        5000, [&] { fenetre.done(-1); }, &fenetre);
    EXPECT_EQ(fenetre.exec(), QDialog::Accepted);
    EXPECT_EQ(parent.data(), &fenetre);
    EXPECT_EQ(tape, std::optional<QString>(QStringLiteral("L-0412")));
    EXPECT_EQ(annule, std::nullopt);
    EXPECT_EQ(defauts, QStringList({QStringLiteral("140326"), QString()}));
}
