#pragma once
// The program's version as the about box and the main window's caption show it.
#include <QString>

namespace foundation {

// The program's version numbers "major.minor.revision" (the application's version when set).
QString Version_programme();
// Where the running executable is found: the program's folder, else /opt/<name>/; "" when in
// neither.
QString Chemin_executable_programme();
// "Version x.y.z (dd/mm/yyyy)" with the date of the executable found, "Version x.y.z" when none.
QString Texte_version(const QString& chemin_executable);

}  // namespace foundation
