#include "app/startup.h"

#include <QApplication>
#include <QLabel>

namespace app {

int Lance_programme(QApplication& application) {
    QLabel fenetre(QStringLiteral("Pirandel"));
    fenetre.setObjectName(QStringLiteral("FRM_menuprin"));
    fenetre.show();
    return application.exec();
}

}  // namespace app
