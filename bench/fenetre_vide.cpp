// The floor of banc_demarrage: a Qt program that shows an empty main window and leaves as soon as
// it is shown, through the same watch as the program timed.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow fenetre;
    fenetre.setObjectName(QStringLiteral("FRM_menuprin"));
    auto* quitter = fenetre.menuBar()->addMenu(QStringLiteral("&Fichier"))->addAction(QStringLiteral("&Quitter"));
    quitter->setObjectName(QStringLiteral("MNU_quitter"));
    QObject::connect(quitter, &QAction::triggered, &application, &QApplication::quit);
    fenetre.resize(800, 600);
    fenetre.show();
    return application.exec();
}
