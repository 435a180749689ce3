#pragma once
// Facts the operating system gives the program: who is logged on, the user's standard folders,
// the system's version, the loaded windows, and opening a document or a link with the desktop's
// associated program.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace platform {

// The logged-on user's name: the account of the process in the system's user database
// (getpwuid of the real user id); empty when it has none.
QString Utilisateur_systeme();

// The machine's name on the network (its host name); empty when the system gives none.
QString Nom_machine();
// Fixes that name (tests: another workstation); std::nullopt puts the system's back.
void Fixe_nom_machine(std::optional<QString> nom);

// The user's standard folders (no final separator); empty when the desktop does not know one.
enum class Dossier_standard { Bureau, Documents, Musique, Videos, Images };
QString Dossier_standard_systeme(Dossier_standard dossier);

// The running system: its name and its version numbers (major, minor).
struct Version_systeme {
    QString nom;  // "Linux"
    int majeur = 0;
    int mineur = 0;
};
Version_systeme Version_du_systeme();

// True when a file (not a folder) matches the path; `*` and `?` are allowed in the last part, and
// the last part is matched without regard to case.
bool Fichier_existe_systeme(const QString& chemin);

// The object names of the program's loaded windows (top-level widgets, shown or hidden).
QStringList Fenetres_chargees();

// The user's private runtime folder ($XDG_RUNTIME_DIR), which the window system's libraries
// expect and complain of at every start when the session gives none (a start from a plain shell,
// over ssh, from a service). Then a folder of the user's own, readable by nobody else, is made
// under the temporary folder and named in the environment. Called before the application object
// is made. Returns the folder in force (empty when none could be had).
QString Prepare_dossier_execution();

// Opens a file or a link with the desktop's associated program (xdg-open). True when started.
bool Ouvre_document(const QString& chemin_ou_lien);
// Replaces the opener (tests); an empty function puts the desktop's back.
void Fixe_ouvreur_documents(std::function<bool(const QString&)> ouvreur);

}  // namespace platform
