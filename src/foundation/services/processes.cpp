/*
 * Runs outside programs and waits for their end: the command-line form splits its text into words
 * and passes them to the form that takes program and arguments apart, which does the run and
 * journals a failure.
 */
#include "foundation/services/processes.h"

#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "platform/system/process.h"

namespace foundation {

bool Lance_et_attend(const QString& ligne_commande, int16_t delai) {
    const QStringList mots = platform::Decoupe_ligne_commande(ligne_commande);
    if (mots.isEmpty()) {
        Ecrit_journal(QStringLiteral("Lance_et_attend : ligne de commande vide"));
        return false;
    }
    return Lance_et_attend(mots.first(), mots.mid(1), delai, {});
}

bool Lance_et_attend(const QString& programme, const QStringList& arguments, int delai,
                     const QMap<QString, QString>& environnement, QString* erreur) {
    // A negative delay counts as 0, no limit. The exit code is not looked at: the result tells
    // only whether the program ended.
    const platform::Resultat_processus r =
        platform::Execute_et_attend(programme, arguments, delai > 0 ? delai : 0, environnement);
    // A program that crashed has ended too.
    if (r.fin == platform::Fin_processus::Termine || r.fin == platform::Fin_processus::Interrompu) return true;
    Ecrit_journal(r.erreur);
    // Written only on failure: after a success the caller's text is unchanged.
    if (erreur) *erreur = r.erreur;
    return false;
}

QString Chemin_programme(const QString& nom) {
    QString dossier = repertoire_programme;
    while (dossier.endsWith(QLatin1Char('/'))) dossier.chop(1);
    return dossier + QLatin1Char('/') + nom;
}

void Termine_processus(const QString& nom) { platform::Termine_processus_nommes(nom); }

}  // namespace foundation
