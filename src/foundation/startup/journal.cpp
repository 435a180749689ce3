/*
 * Appends dated lines to a text file while debug mode is on, or shows them in message boxes when
 * verbose mode is on too. A call that brings no path has one worked out from the folder variables
 * of the moment, so lines written before and after the journal folder is set can land in different
 * files. Showing and deleting the journal use their own path rule, and the heartbeat file shares
 * only the timestamp.
 */
#include "foundation/startup/journal.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "foundation/startup/globals.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/system/system_info.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/application.h"
#include "platform/ui/messages.h"

namespace foundation {

// The run time's default text of the moment: the short date and the long time of the program's
// regional settings. The time is written even at midnight, so that every line has one.
QString Horodatage_journal() { return platform::Texte_date_heure(platform::Maintenant()); }

void Journalise_erreur(const platform::Erreur_base& e) {
    Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") + e.description);
}

QString Chemin_journal() {
    // The program folder serves until the journal folder is known; it has no final separator, so
    // one is added below.
    QString dossier = repertoire_journal.isEmpty() ? repertoire_programme : repertoire_journal;
    dossier = platform::Avec_separateur_final(dossier);
    const QString exe = platform::Nom_executable();
    // The name tests are case-sensitive, and "VIZAROZ" wins if the executable's name holds both
    // words.
    QString nom = QStringLiteral("Pirandel.err");
    if (exe.contains(QLatin1String("VIZAROZ")))
        nom = QStringLiteral("EtiquetteOrben.err");
    else if (exe.contains(QLatin1String("MOSKEVAR")))
        nom = QStringLiteral("Moskevar.err");
    return platform::Chemin_sans_casse(dossier, nom);
}

void Ecrit_journal(const QString& texte) {
    QString chemin;
    Ecrit_journal(texte, chemin);
}

void Ecrit_journal(const QString& texte, QString& chemin) {
    if (!mode_debogage) return;
    // Filled before the verbose branch, so the caller gets the path even when the text only goes
    // to a box; with debug mode off it stays empty.
    if (chemin.isEmpty()) chemin = Chemin_journal();
    if (mode_verbeux) {
        platform::MsgBox(texte);
        return;
    }
    const QString horodatage = Horodatage_journal();
    // A new file first gets a session header framed by two rows of 45 dashes. If that header
    // cannot be written, the line itself is not tried.
    if (!QFile::exists(chemin)) {
        const QString tirets(45, QLatin1Char('-'));
        if (!platform::Ajoute_lignes_windows(
                chemin, {QString(), tirets, QString(), QStringLiteral("Session du ") + horodatage, QString(), tirets}))
            return;
    }
    // A journal that cannot be written has nowhere to say so: its line is lost, nothing else.
    static_cast<void>(platform::Ajoute_lignes_windows(chemin, {horodatage + QStringLiteral(" : ") + texte}));
}

bool Ecrit_fichier_top() {
    return platform::Ecrit_fichier_windows(
        platform::Avec_separateur_final(repertoire_top) + QStringLiteral("MOSKEVAR.TOP"), {Horodatage_journal()});
}

QString Chemin_journal_affiche() {
    const QString dossier = repertoire_journal.isEmpty() ? REP_TEMP : repertoire_journal;
    return platform::Chemin_sans_casse(dossier, QStringLiteral("PIRANDEL.ERR"));
}

void Efface_journal() {
    const QString chemin = Chemin_journal_affiche();
    if (QFileInfo::exists(chemin) &&
        platform::MsgBox(QStringLiteral("Voulez-vous effacer le journal de débogage pour le réinitialiser ?"),
                         platform::Boutons::OuiNon, platform::Icone::Question) == platform::Reponse::Oui) {
        // Five tries with 100 ms before each but the first, so the calling thread waits 400 ms at
        // most.
        for (int essai = 0; essai < essais_effacement_journal && QFileInfo::exists(chemin); ++essai) {
            if (essai > 0) QThread::msleep(100);
            if (platform::Efface_fichier(chemin)) break;
        }
        // The outcome is judged by the file's presence, not by the last return value: a journal
        // that another program removed meanwhile counts as deleted.
        if (QFileInfo::exists(chemin))
            platform::MsgBox(
                QStringLiteral("Le journal de débogage ") + chemin +
                    QStringLiteral(" n'a pas pu être effacé : il est peut-être ouvert par un autre programme."),
                platform::Boutons::Ok, platform::Icone::Exclamation);
        else
            platform::MsgBox(QStringLiteral("Journal effacé !"));
    }
}

}  // namespace foundation
