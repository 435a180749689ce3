#pragma once
// Showing and hiding the tabs of a tab control.
#include <QTabWidget>

namespace foundation {

// Shows or hides a tab, touching the tab bar only when that changes: Qt 6.4 forgets the new layout
// of a tab bar not on screen when it is then told a visibility it already has, and the bar, once
// shown, leaves the space of a hidden tab empty and a shown one without room.
void Montre_onglet(QTabWidget* onglets, int index, bool visible);

}  // namespace foundation
