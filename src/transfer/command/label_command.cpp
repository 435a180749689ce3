#include "transfer/command/label_command.h"

#include "transfer/lists/list_lines.h"

namespace transfer {

void Deplace_etiquettes_envoyees(const QStringList& codes, QStringList& a_envoyer, QStringList& deja_envoyees) {
    for (const QString& code : codes) {
        const int ligne = Cherche_ligne_etiquette(a_envoyer, code);
        if (ligne < 0) continue;
        deja_envoyees.prepend(a_envoyer.takeAt(ligne));
    }
}

}  // namespace transfer
