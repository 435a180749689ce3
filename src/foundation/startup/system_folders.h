#pragma once
// The system folders the start-up fixes before reading the command line.
//   repertoire_windows      "/etc/": the system's configuration folder
//   repertoire_installation "/opt/pirandel" when it exists (an installed copy), else the parent
//                           of the program's folder (a copy run from where it was built)
//   repertoire_ftp          the FTP program's work folder beside the user's documents:
//                           <documents' parent>/.local/share/Ftp/, created when missing (mode 0700)
#include <QString>

namespace foundation {

inline const QString dossier_installation_systeme = QStringLiteral("/opt/pirandel");

QString Determine_repertoire_windows();
// No final separator (the folders under it are appended as "/PIRANDEL/").
QString Determine_repertoire_installation();
// Ends with "/". Creates the folder and its missing parents; a failure is left to the FTP
// transfers, which create it again before each request.
QString Determine_repertoire_ftp();

// Sets repertoire_windows, repertoire_installation and repertoire_ftp, in that order.
void Fixe_repertoires_systeme();

}  // namespace foundation
