/*
 * Sets a tab's visibility only after comparing it with the current one.
 */
#include "foundation/widgets/tabs.h"

namespace foundation {

void Montre_onglet(QTabWidget* onglets, int index, bool visible) {
    if (onglets->isTabVisible(index) != visible) onglets->setTabVisible(index, visible);
}

}  // namespace foundation
