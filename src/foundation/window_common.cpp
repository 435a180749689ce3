#include "foundation/window_common.h"

#include "platform/printing.h"

namespace foundation {

QLabel* Cree_titre_forme(QWidget* fenetre) {
    auto* titre = new QLabel(fenetre->objectName(), fenetre);
    titre->setObjectName(QStringLiteral("ZLB_titre_forme"));
    QFont police = titre->font();
    police.setItalic(true);
    police.setPointSizeF(qMax(6.0, police.pointSizeF() - 2));
    titre->setFont(police);
    return titre;
}

QStringList Liste_choix_imprimantes() {
    QStringList liste = platform::Liste_imprimantes();
    liste << platform::nom_imprimante_courante;
    return liste;
}

}  // namespace foundation
