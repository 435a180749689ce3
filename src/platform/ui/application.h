#pragma once
// Facts about the running program itself.
#include <QDate>
#include <QString>

namespace platform {

// The executable's base name, upper-cased ("PIRANDEL"): some rules of the frame compare it with
// the program's and its siblings' names. Tests may pretend to be another executable.
QString Nom_executable();
void Fixe_nom_executable(const QString& nom);  // empty: the real name again

// The folder of the executable, without its final separator. Tests may pretend it lies elsewhere.
QString Dossier_executable();
void Fixe_dossier_executable(const QString& dossier);  // empty: the real folder again

}  // namespace platform

namespace platform {

// The program's version numbers, as the build gives them.
struct Version_programme {
    int majeur = 0;
    int mineur = 0;
    int revision = 0;
};
Version_programme Version_executable();
// The date of the executable's file.
QDate Date_executable();

}  // namespace platform
