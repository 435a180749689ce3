#include "app/startup.h"

#include <QApplication>

#include "app/wiring.h"
#include "foundation/databases/connections.h"
#include "foundation/main_window/main_window.h"
#include "foundation/main_window/main_window_load.h"
#include "foundation/startup/globals.h"

namespace app {

namespace {
// Runs the program proper; whatever way it ends, its connections are closed afterwards by the caller.
int Execute_programme(QApplication& application) {
    Enregistre_fenetres();
    foundation::FRM_menuprin fenetre;
    QStringList arguments = application.arguments();
    arguments.removeFirst();
    if (foundation::Charge_fenetre_principale(fenetre, arguments) == foundation::Issue_demarrage::Fin)
        return foundation::code_fin_programme;
    fenetre.show();
    fenetre.Active();
    return application.exec();
}
}  // namespace

int Lance_programme(QApplication& application) {
    const int code = Execute_programme(application);
    // The connections live in program-wide variables, which outlive the application object: closed
    // after it, they would reach a database layer that is already gone.
    foundation::Libere_toutes_connexions();
    return code;
}

}  // namespace app
