/*
 * Checks, copies, creates and deletes files and folders, and answers two list questions: whether a
 * label's sending succeeded and whether a unit of measure is known. Copie_fichier writes beside
 * the destination and replaces it only once everything is written. Deletions go through
 * Vers_corbeille, which tries the trash first. Deletions and the recursive folder creation report
 * nothing back, whereas the other operations return a success flag.
 */
#include "foundation/services/file_helpers.h"

#include "foundation/startup/journal.h"
#include "platform/text/textfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace foundation {
namespace {

// Counted in characters and inclusive: a path of 260 is accepted, one of 261 is refused before any
// file is touched.
constexpr int longueur_chemin_max = 260;

// A name with a wildcard is refused by the existence check, but expanded into matching files by
// Supprime_fichier.
bool A_joker(const QString& nom) { return nom.contains(QLatin1Char('*')) || nom.contains(QLatin1Char('?')); }

void Vers_corbeille(const QString& chemin) {
    const QFileInfo info(chemin);
    // exists() follows links, so a link whose target is gone looks absent; isSymLink keeps it
    // deletable.
    if (!info.exists() && !info.isSymLink()) return;
    if (QFile::moveToTrash(chemin)) return;
    // No trash for that place: a file is deleted outright; a folder is left alone. Nothing is given
    // back, as the system's trash gave nothing: the callers look for the file where it matters.
    if (!info.isDir()) static_cast<void>(platform::Efface_fichier(chemin));
}

}  // namespace

bool Verifie_existence_chemin(const QString& chemin, uint32_t& attributs) {
    // Set before any return, so that a caller given false never reads attributes left from an
    // earlier call.
    attributs = ATTRIBUTS_INVALIDES;
    if (chemin.isEmpty() || A_joker(chemin)) return false;
    const QFileInfo info(chemin);
    if (!info.exists()) return false;
    // The flags add up: a file named ".x" that cannot be written gets ATTRIBUT_ARCHIVE,
    // ATTRIBUT_LECTURE_SEULE and ATTRIBUT_CACHE. Hidden is judged by the leading dot alone.
    uint32_t a = info.isDir() ? ATTRIBUT_REPERTOIRE : ATTRIBUT_ARCHIVE;
    if (!info.isWritable()) a |= ATTRIBUT_LECTURE_SEULE;
    if (info.fileName().startsWith(QLatin1Char('.'))) a |= ATTRIBUT_CACHE;
    attributs = a;
    return true;
}

bool Verifie_existence_chemin(const QString& chemin) {
    uint32_t attributs = 0;
    return Verifie_existence_chemin(chemin, attributs);
}

bool Copie_fichier(const QString& source, const QString& destination, bool ecrase) {
    if (source.size() > longueur_chemin_max || destination.size() > longueur_chemin_max) return false;
    const QFileInfo info_source(source);
    // isFile refuses both a missing source and a folder.
    if (!info_source.isFile()) return false;
    const QFileInfo info_destination(destination);
    if (info_destination.isDir()) return false;
    if (info_destination.exists() && !ecrase) return false;

    QFile entree(source);
    if (!entree.open(QIODevice::ReadOnly)) return false;
    // QSaveFile writes to a temporary file, so an existing destination keeps its content until
    // commit succeeds; every failure before that leaves it as it was.
    QSaveFile sortie(destination);
    if (!sortie.open(QIODevice::WriteOnly)) return false;
    constexpr qint64 bloc = 1 << 20;
    // Reading in blocks of 1 MiB bounds the memory used whatever the file's size. An empty source
    // skips the loop and gives an empty copy.
    while (!entree.atEnd()) {
        const QByteArray octets = entree.read(bloc);
        // An empty block alone is not a failure; only the file's error state tells a failed read
        // from the end of the data.
        if (octets.isEmpty() && entree.error() != QFileDevice::NoError) {
            sortie.cancelWriting();
            return false;
        }
        // A short write, on a full disk for instance, counts as a failure.
        if (sortie.write(octets) != octets.size()) {
            sortie.cancelWriting();
            return false;
        }
    }
    if (!sortie.commit()) return false;
    // The copy is whole: a date or permissions that could not follow it are only journaled (the
    // next backup is then made a day early).
    if (!QFile::setPermissions(destination, info_source.permissions()))
        Ecrit_journal(QStringLiteral("Droits non recopiés sur ") + destination);
    QFile copie(destination);
    // The file must be open for its date to be set. ReadWrite keeps the content, where WriteOnly
    // alone would empty the new copy. This comes after the commit, since the writing itself would
    // renew the date.
    if (!copie.open(QIODevice::ReadWrite) ||
        !copie.setFileTime(info_source.lastModified(), QFileDevice::FileModificationTime))
        Ecrit_journal(QStringLiteral("Date non recopiée sur ") + destination);
    return true;
}

bool Cree_repertoire(const QString& chemin) {
    if (chemin.isEmpty()) return false;
    // A folder that already exists is a success, so the call can be repeated.
    if (QFileInfo(chemin).isDir()) return true;
    return platform::Cree_dossier(chemin);
}

void Cree_repertoire_recursif(const QString& chemin) {
    // The callers look for the folder themselves where it matters.
    if (!chemin.isEmpty()) static_cast<void>(platform::Cree_dossier(chemin));
}

void Supprime_fichier(const QString& chemin) {
    const QFileInfo info(chemin);
    // Only the last part of the path is searched for wildcards. Without one, the path is taken as
    // it stands and may also name a folder, which then goes to the trash if possible.
    if (!A_joker(info.fileName())) {
        if (!chemin.isEmpty()) Vers_corbeille(chemin);
        return;
    }
    const QDir dossier = info.dir();
    // Files only: a folder whose name fits the pattern is left in place. The list is complete
    // before the first deletion, so the loop does not depend on a folder that is changing.
    const QStringList noms = dossier.entryList({info.fileName()}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& nom : noms) Vers_corbeille(dossier.filePath(nom));
}

// Success is the absence of a matching failure, so an empty list means that every label was sent.
bool Envoi_reussi(const QString& code_etiquette, const QStringList& fichiers_en_echec) {
    for (const QString& echec : fichiers_en_echec) {
        // A path: the combined file of the sending, which held every label.
        if (echec.contains(QLatin1Char('/')) || echec.contains(QLatin1Char('\\'))) return false;
        if (echec.compare(code_etiquette, Qt::CaseInsensitive) == 0) return false;
        // The label's own file, named after its code and followed by "_" and a version or a
        // language.
        if (echec.section(QLatin1Char('_'), 0, 0).compare(code_etiquette, Qt::CaseInsensitive) == 0) return false;
    }
    return true;
}

bool Est_unite_mesure(const QString& unite) {
    // Built once, at the first call. The match is exact, with case and blanks: "kcal/kg" is found,
    // "KCAL/KG" is not.
    static const QSet<QString> unites = {
        "TGU/g",          "EPU/g",      "IFP/g",      "FBG/g",      "FXU/g",       "UTI/mg",     "U/g",
        "MJ/kg",          "% de MG",    "...",        "degréC",     "EPU/kg",      "EXU/kg",     "FBG/kg",
        "FTU/kg",         "FXU/kg",     "FYT/kg",     "IFP/kg",     "IU/kg",       "PPU",        "TXU/Kg",
        "U/kg",           "UFC/g",      "UFC/kg",     "UI/kg",      "Mg cantha",   "g/cm3",      "g/kg",
        "kcal/kg",        "kilo",       "mg/kg",      "%",          "p.mille",     "ppb",        "aucune",
        "centimètre",     "Minute",     "ng/kg",      "germes/g",   "Mois",        "bar",        "Tonne",
        "Mg n / g / Min", "FTU/g",      "10E6UFC/kg", "Mg",         "mic mol / g", "pg/kg",      "G/L",
        "mEQ/kg",         "% acide",    "1000 Sac",   "grammes",    "quintal",     "Semaines",   "kg / Tonne",
        "ug/100g",        "Kcal/kg MO", "Ampère",     "g/kg de MS", "mgKOH/gfat",  "% DE MS",    "pg/g",
        "mionUFC",        "Note",       "Tonne/Heur", "millimètre", "ml/g MS",     "g/kg MO",    "litre",
        "seconde",        "%DE MS",     "spores/g",   "mg/100g",    "TOURS/MIN",   "Ceralpha/g", "TGU / kg",
        "kg/hl",          "TIU/G",      "ppm",        "Jours",      "giod/100g",   "kcal/100g",  "kg/l",
        "µg/kg",          "ug/kg",      "Mg/g",       "FYT/g",      "Centipoise",  "PROT/kg",    "Prot/g",
        "TXU/g",          "IU/g"};
    // No unit at all is accepted, as is the listed "aucune".
    return unite.isEmpty() || unites.contains(unite);
}

}  // namespace foundation
