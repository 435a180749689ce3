/*
 * Keeps, in one hidden file per folder, the code and text origin of each label file, tied to the
 * file by its name and a digest of its content. Every lookup reads the label, computes its digest
 * and searches the folder's parsed notes, so a changed file simply has no note. Every change goes
 * through one function that rebuilds the whole notes file. A caller about to rewrite a label must
 * therefore fetch its note first and store it again once the new content is in place.
 */
#include "labels/label_file/label_identity.h"

#include <QByteArrayList>
#include <QFileInfo>
#include <QUrl>

#include "foundation/startup/journal.h"
#include "labels/scales/label_scales.h"
#include "platform/system/clock.h"
#include "platform/system/file_identity.h"
#include "platform/text/textfile.h"

namespace labels {

namespace {

// `a_code` tells a note whose code is empty from one for which only an origin line was found.
struct Note {
    QString nom;
    QByteArray empreinte;
    QString code;
    std::optional<Origine_etiquette> origine;
    bool a_code = false;
};

// Percent-encoding turns a TAB into "%09" and a line feed into "%0A", so no name, code or path can
// break the separators of the notes file.
QByteArray Champ(const QString& texte) { return QUrl::toPercentEncoding(texte); }
QString Texte(const QByteArray& champ) { return QUrl::fromPercentEncoding(champ); }

// The notes of the folder, a file's code and origin gathered into one.
std::vector<Note> Lit_notes(const QString& dossier) {
    std::vector<Note> notes;
    const auto contenu = platform::Lit_fichier_octets(dossier + fichier_identites);
    if (!contenu) return notes;
    // Finds or creates the entry for a name and digest, which is how the code line and the origin
    // line of one file meet in either order. The reference holds only until the next insertion, so
    // it is used at once.
    const auto note_de = [&notes](const QString& nom, const QByteArray& empreinte) -> Note& {
        for (Note& n : notes)
            if (n.nom == nom && n.empreinte == empreinte) return n;
        notes.push_back({nom, empreinte, {}, {}, false});
        return notes.back();
    };
    for (const QByteArray& ligne : contenu->split('\n')) {
        // Its empty fields at the end are fields: the line is not trimmed of its TABs.
        QByteArray texte = ligne;
        if (texte.endsWith('\r')) texte.chop(1);
        const QByteArrayList champs = texte.split('\t');
        // The number of fields tells the kinds of line apart: three for a code, five for an
        // origin. Anything else is passed over, including the empty piece after the last line
        // feed. If a line is repeated for the same name and digest, the later one wins.
        if (champs.size() == 3) {
            Note& n = note_de(Texte(champs[0]), champs[1]);
            n.code = Texte(champs[2]);
            n.a_code = true;
        } else if (champs.size() == 5) {
            const QDateTime prise = QDateTime::fromString(QString::fromLatin1(champs[2]), Qt::ISODateWithMs);
            // An origin without a readable time is dropped, while the code noted for the same file
            // stays.
            if (prise.isValid())
                note_de(Texte(champs[0]), champs[1]).origine =
                    Origine_etiquette{prise, Texte(champs[3]), QString::fromLatin1(champs[4])};
        }
    }
    // A note is a code first: an origin alone says nothing of which label the file holds.
    std::erase_if(notes, [](const Note& n) { return !n.a_code; });
    return notes;
}

// Both lines repeat the name and digest, since Lit_notes joins them by these two fields.
QByteArray Lignes(const Note& n) {
    const QByteArray debut = Champ(n.nom) + '\t' + n.empreinte + '\t';
    QByteArray texte = debut + Champ(n.code) + '\n';
    if (n.origine)
        texte += debut + n.origine->prise.toString(Qt::ISODateWithMs).toLatin1() + '\t' + Champ(n.origine->source) +
                 '\t' + n.origine->empreinte_source.toLatin1() + '\n';
    return texte;
}

// The digest is taken from the file as it is now, so both name and content must match. An
// unreadable label gives the same answer as one without a note.
std::optional<Note> Note_du_fichier(const QString& chemin) {
    const QFileInfo info(chemin);
    const auto contenu = platform::Lit_fichier_octets(chemin);
    if (!contenu) return std::nullopt;
    const QByteArray empreinte = platform::Empreinte_sha256(*contenu);
    for (Note& n : Lit_notes(info.path() + QLatin1Char('/')))
        if (n.nom == info.fileName() && n.empreinte == empreinte) return std::move(n);
    return std::nullopt;
}

}  // namespace

bool Note_code_etiquette(const QString& chemin, const QString& code, const Origine_etiquette& origine) {
    const QFileInfo info(chemin);
    const QString dossier = info.path() + QLatin1Char('/');
    const auto contenu = platform::Lit_fichier_octets(chemin);
    QByteArray texte;
    // When the label cannot be read, `texte` stays empty and must not be written, as that would
    // erase the other notes of the folder; the condition below tests `contenu` again for this
    // reason.
    if (contenu) {
        // The file's own earlier notes are left out whatever their digest, so it ends up with a
        // single one, for its present content.
        for (const Note& n : Lit_notes(dossier))
            if (n.nom != info.fileName() && QFileInfo::exists(dossier + n.nom)) texte += Lignes(n);
        Origine_etiquette o = origine;
        if (!o.prise.isValid()) o.prise = Heure_dates_envoi();
        texte += Lignes({info.fileName(), platform::Empreinte_sha256(*contenu), code, o, true});
    }
    // The folder's notes, whoever of its users wrote them last.
    if (contenu && platform::Remplace_fichier_de_travail(dossier + fichier_identites, texte)) return true;
    foundation::Ecrit_journal(QStringLiteral("Code de l'étiquette ") + chemin + QStringLiteral(" non noté : ") + code);
    return false;
}

bool Retire_etiquette_non_notee(const QString& chemin) {
    if (platform::Efface_fichier(chemin)) {
        foundation::Ecrit_journal(QStringLiteral("Etiquette sans note retirée du dossier de travail : ") + chemin);
        return true;
    }
    foundation::Ecrit_journal(QStringLiteral("Etiquette sans note non retirée du dossier de travail : ") + chemin);
    return false;
}

// An empty string means that an empty code was noted; no value means that no note matches.
std::optional<QString> Code_etiquette_note(const QString& chemin) {
    if (auto n = Note_du_fichier(chemin)) return n->code;
    return std::nullopt;
}

// No value covers two cases: no matching note, or a note holding a code without an origin.
std::optional<Origine_etiquette> Origine_etiquette_notee(const QString& chemin) {
    if (auto n = Note_du_fichier(chemin)) return n->origine;
    return std::nullopt;
}

std::optional<Note_etiquette> Note_avant_reecriture(const QString& chemin) {
    auto n = Note_du_fichier(chemin);
    if (!n) return std::nullopt;
    // A missing origin becomes one with an invalid time, which Note_code_etiquette replaces by the
    // current time when the note is stored again.
    return Note_etiquette{n->code, n->origine.value_or(Origine_etiquette{})};
}

// Only the time changes; the code, the source and its digest are carried over. Call it after the
// label has been noted and before its content changes again, otherwise no note is found. An
// invalid `prise` ends up as the current time.
bool Fixe_prise_etiquette(const QString& chemin, const QDateTime& prise) {
    const auto n = Note_du_fichier(chemin);
    if (!n) return false;
    Origine_etiquette origine = n->origine.value_or(Origine_etiquette{});
    origine.prise = prise;
    return Note_code_etiquette(chemin, n->code, origine);
}

void Garde_note_etiquette(const QString& chemin, const std::optional<Note_etiquette>& note) {
    if (!note) return;
    // Without the note (journaled), the label is known by its lines, its text taken when it was
    // rewritten.
    static_cast<void>(Note_code_etiquette(chemin, note->code, note->origine));
}

}  // namespace labels
