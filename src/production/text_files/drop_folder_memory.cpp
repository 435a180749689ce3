#include "production/text_files/drop_folder_memory.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "factories/record/factory_record.h"
#include "foundation/databases/lookups.h"
#include "foundation/startup/journal.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/system/system_info.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace production {

namespace {

// One memory noted in the file: its mark, the mask of the files it follows, and where it was first
// noted from, for the user.
struct Suivi_memoire {
    QString marque, site, masque, poste, base, depuis;
};

constexpr char separateur = '\t';

// A field as the file keeps it: one line, no separator.
QString Champ(QString texte) {
    for (QChar& c : texte)
        if (c == QLatin1Char(separateur) || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return texte.trimmed();
}

std::vector<Suivi_memoire> Lit_suivis(const QByteArray& octets) {
    std::vector<Suivi_memoire> suivis;
    for (const QString& ligne : platform::Lignes_windows(octets)) {
        const QStringList champs = ligne.split(QLatin1Char(separateur));
        if (champs.size() < 3 || champs[0].trimmed().isEmpty()) continue;
        suivis.push_back(
            {champs[0].trimmed(), champs.value(1), champs[2], champs.value(3), champs.value(4), champs.value(5)});
    }
    return suivis;
}

// Two masks that may take the same files: the same (case aside), one matching the other's text,
// or both matching a file found now.
bool Masques_croises(const QString& a, const QString& b, const QStringList& noms) {
    if (a.compare(b, Qt::CaseInsensitive) == 0 || QDir::match(a, b) || QDir::match(b, a)) return true;
    return std::any_of(noms.begin(), noms.end(), [&](const QString& nom) { return QDir::match(b, nom); });
}

}  // namespace

QString Nom_fichier_suivi() { return QStringLiteral(".pirandel_suivi"); }

bool Depot_suivi_par(const QString& depot, const QString& masque, const QStringList& noms, const QString& marque,
                     bool fichiers_connus) {
    const QString chemin = platform::Avec_separateur_final(depot) + Nom_fichier_suivi();
    // A folder this memory read files in, now with none of the mask's files and no note, holds
    // nothing to take twice; it may be the mount point of a share that dropped, which a note written
    // there would make look like the folder emptied, its files gone (drop_folder.h). A memory that
    // never read a file notes itself in the empty folder it is given, as the first to follow it.
    if (fichiers_connus && noms.isEmpty() && !platform::Fichier_existe_systeme(chemin)) return true;
    // Written only while it holds what was read of it: two workstations noting themselves at once
    // each see the other's line.
    for (int essai = 0; essai < 5; ++essai) {
        std::optional<QByteArray> actuel;
        if (platform::Fichier_existe_systeme(chemin)) {
            actuel = platform::Lit_fichier_octets(chemin);
            if (!actuel) {
                platform::MsgBox(
                    QStringLiteral("Le fichier ") + chemin +
                    QStringLiteral(", qui dit quel poste suit les fichiers de l'usine, ne peut être lu (") +
                    platform::Erreur_ecriture() + QStringLiteral(") : aucun fichier n'est lu et rien n'est intégré."));
                return false;
            }
        }
        const std::vector<Suivi_memoire> suivis = actuel ? Lit_suivis(*actuel) : std::vector<Suivi_memoire>{};
        bool note = false;
        for (const Suivi_memoire& s : suivis) {
            if (!Masques_croises(masque, s.masque, noms)) continue;
            if (s.marque == marque) {
                note = note || s.masque.compare(masque, Qt::CaseInsensitive) == 0;
                continue;
            }
            platform::MsgBox(
                QStringLiteral("Les fichiers de l'usine dans ") + depot +
                QStringLiteral(" sont suivis par la base USINES d'un autre poste (") +
                (s.poste.isEmpty() ? QString() : s.poste + QStringLiteral(", ")) + s.base +
                (s.depuis.isEmpty() ? QString() : QStringLiteral(", depuis le ") + s.depuis) +
                QStringLiteral(") : ce que celui-ci en a déjà intégré, ce poste ne le sait pas. Rien n'est intégré "
                               "ici, pour qu'aucune fabrication ne le soit deux fois : récupérez cette usine depuis "
                               "ce poste-là, ou donnez aux deux postes la même base USINES. (Si ce poste-là ne la "
                               "récupère plus, supprimez le fichier ") +
                chemin +
                QStringLiteral(" : ce poste suivra alors le répertoire, et les fichiers qui y sont restés y seront "
                               "lus comme nouveaux.)"));
            return false;
        }
        if (note) {
            // Written again, as it is, once a day: the factories' IT clean their folders of what has
            // not changed for weeks, and the file gone, the next workstation of another own
            // database to retrieve would note itself and post every file kept there a second time.
            if (actuel && QFileInfo(chemin).lastModified().secsTo(platform::Maintenant()) >= 24 * 3600 &&
                platform::Remplace_fichier_si_inchange(chemin, actuel, actuel) == platform::Remplacement_garde::Echec)
                foundation::Ecrit_journal(QStringLiteral("Le fichier ") + chemin +
                                          QStringLiteral(" ne peut être réécrit pour garder sa date (") +
                                          platform::Erreur_ecriture() +
                                          QStringLiteral(") : un nettoyage des vieux fichiers pourrait l'emporter"));
            return true;
        }
        const QString ligne = QStringList{marque,
                                          Champ(factories::usine.CODE_USINE_ORBEN),
                                          Champ(masque),
                                          Champ(platform::Nom_machine()),
                                          Champ(foundation::Base_usines_active().Description()),
                                          platform::Maintenant().toString(QStringLiteral("dd/MM/yyyy HH:mm"))}
                                  .join(QLatin1Char(separateur));
        QByteArray contenu =
            actuel ? *actuel
                   : platform::Octets_windows({QStringLiteral("Pirandel : quelle base USINES suit les fichiers "
                                                              "de ce répertoire (ne pas supprimer)")});
        if (!contenu.isEmpty() && !contenu.endsWith('\n')) contenu += "\r\n";
        contenu += platform::Octets_windows({ligne});
        switch (platform::Remplace_fichier_si_inchange(chemin, actuel, contenu)) {
            case platform::Remplacement_garde::Fait: return true;
            case platform::Remplacement_garde::Change: continue;
            case platform::Remplacement_garde::Echec:
                foundation::Ecrit_journal(QStringLiteral("Le poste qui suit les fichiers de ") + depot +
                                          QStringLiteral(" ne peut y être noté (") + platform::Erreur_ecriture() +
                                          QStringLiteral(") : la récupération continue"));
                return true;
        }
    }
    foundation::Ecrit_journal(QStringLiteral("Le poste qui suit les fichiers de ") + depot +
                              QStringLiteral(" n'a pu y être noté : le fichier change sans cesse"));
    return true;
}

}  // namespace production
