#include "labels/label_file/label_identity.h"

#include <QByteArrayList>
#include <QFileInfo>
#include <QUrl>

#include "foundation/startup/journal.h"
#include "platform/system/file_identity.h"
#include "platform/text/textfile.h"

namespace labels {

namespace {


struct Note {
    QString nom;
    QByteArray empreinte;
    QString code;
};

std::vector<Note> Lit_notes(const QString& dossier) {
    std::vector<Note> notes;
    const auto contenu = platform::Lit_fichier_octets(dossier + fichier_identites);
    if (!contenu) return notes;
    for (const QByteArray& ligne : contenu->split('\n')) {
        const QByteArrayList champs = ligne.trimmed().split('\t');
        if (champs.size() != 3) continue;
        notes.push_back({QUrl::fromPercentEncoding(champs[0]), champs[1], QUrl::fromPercentEncoding(champs[2])});
    }
    return notes;
}

}  // namespace

bool Note_code_etiquette(const QString& chemin, const QString& code) {
    const QFileInfo info(chemin);
    const QString dossier = info.path() + QLatin1Char('/');
    const auto contenu = platform::Lit_fichier_octets(chemin);
    QByteArray texte;
    if (contenu) {
        for (const Note& n : Lit_notes(dossier))
            if (n.nom != info.fileName() && QFileInfo::exists(dossier + n.nom))
                texte +=
                    QUrl::toPercentEncoding(n.nom) + '\t' + n.empreinte + '\t' + QUrl::toPercentEncoding(n.code) + '\n';
        texte += QUrl::toPercentEncoding(info.fileName()) + '\t' + platform::Empreinte_sha256(*contenu) + '\t' +
                 QUrl::toPercentEncoding(code) + '\n';
    }
    // The folder's notes, whoever of its users wrote them last.
    if (contenu && platform::Remplace_fichier_de_travail(dossier + fichier_identites, texte)) return true;
    foundation::Ecrit_journal(QStringLiteral("Code de l'étiquette ") + chemin + QStringLiteral(" non noté : ") + code);
    return false;
}

std::optional<QString> Code_etiquette_note(const QString& chemin) {
    const QFileInfo info(chemin);
    const auto contenu = platform::Lit_fichier_octets(chemin);
    if (!contenu) return std::nullopt;
    const QByteArray empreinte = platform::Empreinte_sha256(*contenu);
    for (const Note& n : Lit_notes(info.path() + QLatin1Char('/')))
        if (n.nom == info.fileName() && n.empreinte == empreinte) return n.code;
    return std::nullopt;
}

}  // namespace labels
