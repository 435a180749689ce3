// pirandel-demo FOLDER: lays out the demo's data in FOLDER, for the run command.
#include <QCoreApplication>
#include <QTextStream>

#include "app/demo.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "Usage : pirandel-demo DOSSIER\n";
        return 2;
    }
    QString erreur;
    if (!app::Prepare_demo(args.at(1), erreur)) {
        QTextStream(stderr) << "Impossible de préparer la démonstration : " << erreur << "\n";
        return 1;
    }
    return 0;
}
