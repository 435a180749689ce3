#pragma once
class QApplication;

namespace app {
// Runs the program: start-up sequence, main window, event loop. Returns the exit code.
int Lance_programme(QApplication& application);
}  // namespace app
