/*
 * Moves the lines of labels just sent from the waiting list to the top of the sent list.
 */
#include "transfer/command/label_command.h"

#include "transfer/lists/list_lines.h"

namespace transfer {

void Deplace_etiquettes_envoyees(const QStringList& codes, QStringList& a_envoyer, QStringList& deja_envoyees,
                                 const QStringList& langues) {
    // A language list of another length, such as the empty default, is ignored and the code alone
    // decides.
    const bool par_langue = langues.size() == codes.size();
    for (qsizetype n = 0; n < codes.size(); ++n) {
        const QString& code = codes[n];
        const int ligne = par_langue ? Cherche_ligne_etiquette(a_envoyer, code, langues[n])
                                     : Cherche_ligne_etiquette(a_envoyer, code);
        if (ligne < 0) continue;
        deja_envoyees.prepend(a_envoyer.takeAt(ligne));
    }
}

}  // namespace transfer
