// pirandel-demo FOLDER: lays out the demo's data in FOLDER, for the run command.
// pirandel-demo --plateforme FOLDER: plays the label platform of the demo in FOLDER until stopped.
#include <QCoreApplication>
#include <QTextStream>

#include "app/demo.h"
#include "app/demo_platform.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--plateforme")) return app::Joue_plateforme_demo(args.at(2));
    if (args.size() != 2) {
        QTextStream(stderr) << "Usage : pirandel-demo DOSSIER, ou pirandel-demo --plateforme DOSSIER\n";
        return 2;
    }
    QString erreur;
    if (!app::Prepare_demo(args.at(1), erreur)) {
        QTextStream(stderr) << "Impossible de préparer la démonstration : " << erreur << "\n";
        return 1;
    }
    return 0;
}
