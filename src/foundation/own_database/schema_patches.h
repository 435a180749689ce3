#pragma once
// The schema patches: at every start of the file mode, bring USINES.MDB from whatever older
// version it is to the current tables, each patch testing first for what it adds, so that an
// up-to-date file goes through unchanged.
#include <QString>

namespace foundation {

// Opens CHEMIN_BASE_USINES & "USINES.MDB" as base_usines, runs the patches in order and closes it.
// False when the start-up must end: the file cannot be opened, or a patch failed (the messages
// have been shown, the patches before the failing one stay applied). A file that the engine does not
// take for a database is left alone (True): the opening that follows offers its repair. At the
// first start USINES.MDB is made from the template.
bool Applique_patches();

// The messages of a failure.
inline const QString message_erreur_patches = QStringLiteral(
    "Une erreur s'est produite durant l'application des patches.\nIl est possible que l'appli ne fonctionne pas "
    "correctement !");
inline const QString message_base_endommagee = QStringLiteral(
    "La base de données est endommagée ou vous n'avez pas installé correctement les composants ACCESS. Il faut "
    "installer les composants ACCESS ou bien essayer de réparer la base ou peut-être restaurer une sauvegarde !");
inline const QString message_pas_entrer = QStringLiteral("Vous ne pouvez pas entrer dans le programme PIRANDEL !");

}  // namespace foundation
