/*
 * Turns the first worksheet of a workbook into cell texts, by running a separate reader program
 * and checking the form of its answer. Ouvre runs that program within limits, or calls
 * lecteur_classeur when one is set, and maps the way it ended to an Ouverture reason. A normal end
 * passes the bytes to Depuis_cellules_transmises, which walks them with a single advancing
 * position and has Texte_cellule convert each cell. A failure gives a null pointer, with its
 * reason in `etat` when the caller passed one. Cellule finds a text again by the row and column
 * key the parser stored it under.
 */
#include "platform/text/spreadsheet.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/system/process.h"
#include "platform/text/format.h"

namespace platform {

namespace {

// A number as a cell shows it by default: whole numbers without decimals, others in the shortest
// form that reads back the same.
QString Texte_nombre(double valeur) {
    // Below 1e15 a whole double is exact and fits a qlonglong, so the cast loses nothing: 12.0
    // gives "12". Infinities, NaN and larger values take the general form below.
    if (std::isfinite(valeur) && valeur == std::trunc(valeur) && std::abs(valeur) < 1e15)
        return QString::number(qlonglong(valeur));
    return QString::number(valeur, 'g', QLocale::FloatingPointShortest);
}

// A date ('d'), a date and time ('h') or a time ('t') as the library gives them, in the program's
// formats; the text as it is when it is no such value.
QString Texte_date(char genre, const QString& texte) {
    // Texte_cellule passes only 'd', 'h' or 't', so the default case is the time. The formats must
    // match the whole text: a time with fractions of a second comes back unchanged.
    switch (genre) {
        case 'd': {
            const QDate d = QDate::fromString(texte, Qt::ISODate);
            return d.isValid() ? Texte_date_courte(d) : texte;
        }
        case 'h': {
            const QDateTime d = QDateTime::fromString(texte, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            return d.isValid() ? Texte_date_heure(d) : texte;
        }
        default: {
            const QTime h = QTime::fromString(texte, QStringLiteral("HH:mm:ss"));
            return h.isValid() ? Texte_heure_longue(h) : texte;
        }
    }
}

using Ouverture = Classeur_tableur::Ouverture;

// sizeof counts the closing null of these arrays, hence the "- 1" wherever their length is needed.
constexpr char entete_reponse[] = "PIRANDEL-TABLEUR 1\n";
constexpr char fin_reponse[] = "FIN\n";

// The reader program's status when the answer would have gone beyond its size, or its memory ran
// out (tools/lecteur_tableur).
constexpr int statut_trop_volumineux = 3;

// A number of the answer: decimal digits only, within [minimum, maximum].
bool Entier_transmis(std::string_view texte, long long minimum, long long maximum, long long& valeur) {
    // Eighteen digits at most always fit a long long. The digit loop also refuses the "-" that
    // from_chars would take.
    if (texte.empty() || texte.size() > 18) return false;
    for (const char c : texte)
        if (c < '0' || c > '9') return false;
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
    return erreur == std::errc() && fin == texte.data() + texte.size() && valeur >= minimum && valeur <= maximum;
}

// The next line of the answer from `position` (without its "\n"); false when there is none.
bool Ligne_transmise(const QByteArray& r, qsizetype& position, std::string_view& ligne) {
    // On failure `position` stays put. The line is a view into `r`, which must outlive it.
    const qsizetype fin = r.indexOf('\n', position);
    if (fin < 0) return false;
    ligne = std::string_view(r.constData() + position, size_t(fin - position));
    position = fin + 1;
    return true;
}

// The fields of a line separated by one blank.
std::vector<std::string_view> Champs(std::string_view ligne) {
    std::vector<std::string_view> champs;
    size_t debut = 0;
    for (;;) {
        // Each blank separates, so two in a row give an empty field and an empty line gives one
        // empty field; the callers' checks on the number of fields rely on this.
        const size_t blanc = ligne.find(' ', debut);
        champs.push_back(ligne.substr(debut, blanc == std::string_view::npos ? std::string_view::npos : blanc - debut));
        if (blanc == std::string_view::npos) return champs;
        debut = blanc + 1;
    }
}

// The text of a cell from its kind and bytes; nothing when the bytes are not of that kind.
std::optional<QString> Texte_cellule(char genre, std::string_view octets) {
    switch (genre) {
        case 'I': {
            long long n = 0;
            // The sign is taken off first because Entier_transmis accepts digits only: "-12" is
            // checked as "12", then negated.
            const bool negatif = !octets.empty() && octets.front() == '-';
            if (!Entier_transmis(negatif ? octets.substr(1) : octets, 0, 1LL << 31, n)) return std::nullopt;
            return QString::number(negatif ? -n : n);
        }
        case 'D': {
            // C's "%a": [-]0xh.hhhp±d, or inf and nan.
            std::string_view t = octets;
            const bool negatif = !t.empty() && t.front() == '-';
            if (negatif) t.remove_prefix(1);
            double v = 0;
            if (t == "inf" || t == "nan") {
                v = t == "inf" ? HUGE_VAL : std::nan("");
            } else {
                // from_chars reads hexadecimal without its "0x", so the prefix is checked and
                // removed here. "-0x1.5p+3" becomes 1.3125 * 8 = 10.5, shown as "-10.5".
                if (t.size() < 3 || t.substr(0, 2) != "0x") return std::nullopt;
                t.remove_prefix(2);
                const auto [fin, erreur] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::hex);
                if (erreur != std::errc() || fin != t.data() + t.size()) return std::nullopt;
            }
            return Texte_nombre(negatif ? -v : v);
        }
        // Bytes that are not valid UTF-8 become replacement characters; a text cell is not refused
        // for them.
        case 'T': return QString::fromUtf8(octets.data(), qsizetype(octets.size()));
        case 'd':
        case 'h':
        case 't': return Texte_date(genre, QString::fromUtf8(octets.data(), qsizetype(octets.size())));
        default: return std::nullopt;
    }
}

}  // namespace

std::unique_ptr<Classeur_tableur> Classeur_tableur::Depuis_cellules_transmises(const QByteArray& r, Ouverture* etat) {
    const auto Echec = [&](Ouverture raison) {
        if (etat) *etat = raison;
        return std::unique_ptr<Classeur_tableur>();
    };
    const auto Interrompue = [&] { return Echec(Ouverture::Interrompue); };
    if (r.size() > taille_maximale_reponse) return Echec(Ouverture::Trop_volumineux);
    if (!r.startsWith(entete_reponse) || !r.endsWith(fin_reponse)) return Interrompue();
    qsizetype position = qsizetype(sizeof entete_reponse - 1);
    // Where the closing "FIN\n" starts: the cells must end exactly there. Cell bytes are skipped
    // by their length, so a text that itself holds "FIN" does not end the reading.
    const qsizetype fin = r.size() - qsizetype(sizeof fin_reponse - 1);
    std::string_view ligne;
    if (!Ligne_transmise(r, position, ligne)) return Interrompue();
    if (ligne == "1" || ligne == "2")
        return position == fin ? Echec(ligne == "1" ? Ouverture::Introuvable : Ouverture::Illisible) : Interrompue();
    if (ligne != "0" || !Ligne_transmise(r, position, ligne)) return Interrompue();
    const auto dimensions = Champs(ligne);
    long long lignes = 0, colonnes = 0;
    // Zero rows or columns are accepted, but then no cell can pass the range checks below.
    if (dimensions.size() != 2 || !Entier_transmis(dimensions[0], 0, lignes_maximum, lignes) ||
        !Entier_transmis(dimensions[1], 0, colonnes_maximum, colonnes))
        return Interrompue();
    std::unique_ptr<Classeur_tableur> classeur(new Classeur_tableur);
    classeur->nb_lignes = int(lignes);
    classeur->nb_colonnes = int(colonnes);
    while (position < fin) {
        if (!Ligne_transmise(r, position, ligne)) return Interrompue();
        const auto champs = Champs(ligne);
        long long i = 0, j = 0, longueur = 0;
        // The number of fields is tested before they are indexed, and the length is bounded before
        // it is added to `position`. The strict comparison with `fin` leaves room for the "\n"
        // after the bytes: "1 2 T 3\nabc\n" advances by 3 + 1.
        if (champs.size() != 4 || !Entier_transmis(champs[0], 1, lignes, i) ||
            !Entier_transmis(champs[1], 1, colonnes, j) || champs[2].size() != 1 ||
            !Entier_transmis(champs[3], 0, fin - position, longueur) || position + longueur >= fin ||
            r.at(position + qsizetype(longueur)) != '\n')
            return Interrompue();
        const auto texte = Texte_cellule(champs[2][0], std::string_view(r.constData() + position, size_t(longueur)));
        if (!texte) return Interrompue();
        position += qsizetype(longueur) + 1;
        // Row 3, column 2 gets the key 2 * 256 + 1 = 513. Empty texts are not stored, since
        // Cellule gives "" for an absent key; a cell sent twice keeps its last non-empty text.
        if (!texte->isEmpty()) classeur->cellules.insert((i - 1) * colonnes_maximum + (j - 1), *texte);
    }
    if (position != fin) return Interrompue();
    if (etat) *etat = Ouverture::Ouvert;
    return classeur;
}

std::unique_ptr<Classeur_tableur> Classeur_tableur::Ouvre(const QString& chemin, const QString& lecteur, int colonnes,
                                                          Ouverture* etat) {
    const auto Echec = [&](Ouverture raison) {
        if (etat) *etat = raison;
        return std::unique_ptr<Classeur_tableur>();
    };
    if (!QFileInfo(chemin).isFile()) return Echec(Ouverture::Introuvable);
    const QByteArray nom = QFile::encodeName(chemin);
    // This way starts no process: `lecteur`, `colonnes` and the limits below are not used, but the
    // answer goes through the same parser.
    if (lecteur_classeur) return Depuis_cellules_transmises(lecteur_classeur(nom), etat);

    Limites_processus limites;
    limites.memoire_octets = memoire_maximale_lecture;
    // Milliseconds rounded up to whole seconds, at least one: 10000 gives 10, 1500 gives 2, 0
    // gives 1.
    limites.temps_processeur_s = std::max(1, (delai_lecture_tableur_ms + 999) / 1000);
    limites.fichiers_ouverts = fichiers_ouverts_lecture;
    limites.sans_processus = true;
    limites.sortie_octets = taille_maximale_reponse;
    limites.delai_ms = delai_lecture_tableur_ms;
    QByteArray reponse;
    // The column count is brought into range (0 becomes 1, 300 becomes 256). The reader is told
    // the same size limit that bounds its output, so it can stop by itself with
    // statut_trop_volumineux.
    const Resultat_processus r = Execute_isole(
        lecteur,
        {chemin, QString::number(std::clamp(colonnes, 1, colonnes_maximum)), QString::number(taille_maximale_reponse)},
        limites, reponse);
    switch (r.fin) {
        case Fin_processus::Termine:
            // A missing or unreadable workbook is reported inside an answer with status 0; any
            // other status but statut_trop_volumineux counts as an interrupted reading.
            if (r.code_sortie == statut_trop_volumineux) return Echec(Ouverture::Trop_volumineux);
            if (r.code_sortie != 0) return Echec(Ouverture::Interrompue);
            return Depuis_cellules_transmises(reponse, etat);
        case Fin_processus::Sortie_trop_longue: return Echec(Ouverture::Trop_volumineux);
        case Fin_processus::Delai_depasse: return Echec(Ouverture::Delai_depasse);
        case Fin_processus::Non_demarre: return Echec(Ouverture::Sans_lecteur);
        case Fin_processus::Interrompu: break;
    }
    return Echec(Ouverture::Interrompue);
}

QString Classeur_tableur::Cellule(int ligne, int colonne) const {
    // Without the column check, column 257 of row 1 would have key 256, which is row 2, column 1.
    if (ligne < 1 || colonne < 1 || ligne > nb_lignes || colonne > nb_colonnes) return {};
    return cellules.value(qint64(ligne - 1) * colonnes_maximum + (colonne - 1));
}

QString Lit_cellule_tableur(int ligne, int colonne, const Classeur_tableur& classeur) {
    return classeur.Cellule(ligne, colonne);
}

}  // namespace platform
