#pragma once
// Registers the windows of every subsystem with the main window's menus.
#include <QString>
#include <QStringList>
#include <QWidget>

namespace app {

// Registers every window the main window's menus open. Run once at start-up, before the main
// window is shown.
void Enregistre_fenetres();

// The program's end asked by a window (a wrong site password): every window closes and the event
// loop stops, now or as soon as it runs.
void Termine_programme();

// The texts of the selected items of the list `liste` (a QListWidget) inside `fenetre`, in list
// order; empty when there is no such list.
QStringList Lignes_selectionnees(QWidget* fenetre, const QString& liste);

}  // namespace app
