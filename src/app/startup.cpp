#include "app/startup.h"

#include <QApplication>

#include "app/wiring.h"
#include "foundation/main_window/main_window.h"
#include "foundation/main_window/main_window_load.h"

namespace app {

int Lance_programme(QApplication& application) {
    Enregistre_fenetres();
    foundation::FRM_menuprin fenetre;
    QStringList arguments = application.arguments();
    arguments.removeFirst();
    if (foundation::Charge_fenetre_principale(fenetre, arguments) == foundation::Issue_demarrage::Fin) return 0;
    fenetre.show();
    fenetre.Active();
    return application.exec();
}

}  // namespace app
