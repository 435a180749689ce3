/*
 * Builds the French message that lists the PDF files written during a print action and shows it:
 * Suivi_pdf notes how many files the platform's list held when it was made, and reports those that
 * come after that mark.
 */
#include "foundation/services/printed_files.h"

#include <QFileInfo>

#include "platform/ui/messages.h"
#include "platform/ui/printing.h"

namespace foundation {

namespace {
// A long run of files would make a box taller than the screen: the first ones and a count.
QString Liste(QStringList noms) {
    constexpr qsizetype montres = 10;
    // Eleven names are still shown in full, since cutting one would only put a count line in its
    // place; twelve give ten names and "... et 2 autres".
    if (noms.size() > montres + 1) {
        const qsizetype autres = noms.size() - montres;
        noms = noms.mid(0, montres);
        noms << QStringLiteral("... et %1 autres").arg(autres);
    }
    return noms.join(QLatin1Char('\n'));
}
}  // namespace

QString Message_fichiers_pdf(const QStringList& fichiers) {
    if (fichiers.isEmpty()) return QString();
    if (fichiers.size() == 1) return QStringLiteral("Le document a été écrit en PDF dans le fichier :\n") + fichiers[0];
    const QString dossier = QFileInfo(fichiers[0]).absolutePath();
    QStringList noms;
    bool meme_dossier = true;
    for (const QString& f : fichiers) {
        meme_dossier = meme_dossier && QFileInfo(f).absolutePath() == dossier;
        noms << QFileInfo(f).fileName();
    }
    if (!meme_dossier)
        return QStringLiteral("Les %1 documents ont été écrits en PDF dans les fichiers :\n").arg(fichiers.size()) +
               Liste(fichiers);
    // The folder is appended after arg() has run, so a "%1" in its name stays as it is.
    return QStringLiteral("Les %1 documents ont été écrits en PDF dans le dossier ").arg(fichiers.size()) + dossier +
           QStringLiteral(" :\n") + Liste(noms);
}

Suivi_pdf::Suivi_pdf() : deja(platform::Fichiers_pdf_ecrits().size()) {}

// mid() past the end gives an empty list, and Annonce then shows no box.
QStringList Suivi_pdf::Nouveaux() const { return platform::Fichiers_pdf_ecrits().mid(deja); }

void Suivi_pdf::Annonce() const {
    const QString message = Message_fichiers_pdf(Nouveaux());
    if (!message.isEmpty()) platform::MsgBox_silencieux(message, platform::Boutons::Ok, platform::Icone::Information);
}

}  // namespace foundation
