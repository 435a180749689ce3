/*
 * Hands the Qt application to Lance_programme, whose result becomes the exit code.
 */
#include <QApplication>

#include "app/startup.h"
#include "platform/system/system_info.h"

// Prepare_dossier_execution runs before QApplication exists, so it cannot rely on qApp.
int main(int argc, char** argv) {
    platform::Prepare_dossier_execution();
    QApplication application(argc, argv);
    return app::Lance_programme(application);
}
