#pragma once
// Registers the windows of every subsystem with the main window's menus.
namespace app {

// Registers every window the main window's menus open. Run once at start-up, before the main
// window is shown.
void Enregistre_fenetres();

// The program's end asked by a window (a wrong site password): every window closes and the event
// loop stops, now or as soon as it runs.
void Termine_programme();

}  // namespace app
