/*
 * Turns the text files a factory drops into lines of production, and turns lines still in error
 * back into such text. Bytes go through Decoupe_lignes_entieres, then through the reader of the
 * factory's layout (FRMM, LIM or WUP), and Ajoute_production sums what was read by product,
 * version and day. The other way, Rend_lignes_a_l_usine sends error lines through the matching
 * writer into files laid out for those readers. A reader and its writer share one layout and must
 * change together. The format, path and file mask come from the global `usine`, which has to hold
 * the right factory before they are used.
 */
#include "production/text_files/production_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "factories/record/factory_record.h"
#include "formula/codes/administrative_codes.h"
#include "formula/formulation/versions.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/date_helpers.h"
#include "foundation/services/file_helpers.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "platform/system/clock.h"
#include "platform/system/raw_file_names.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "production/file_memory/remembered_lines.h"

namespace production {

using factories::usine;

namespace {

// Characters `debut` (from 1) to `fin` of a line, as the factories' layouts number them; what the
// line does not reach reads empty.
QString Colonnes(const QString& ligne, int debut, int fin) { return ligne.mid(debut - 1, fin - debut + 1); }

// ASCII digits, at least one. The field readers lean on the refusal of an empty text: it is what
// turns away a "-" alone or "12." with nothing after the point.
bool Chiffres(QStringView t) {
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// A whole number of a field: digits between blanks, a "-" before them when `signe`; nothing for
// anything else (a field cut short, two numbers, a letter) or beyond what 9 digits hold.
std::optional<qint64> Entier_champ(const QString& champ, bool signe) {
    // Blanks go from around the field, not from inside it: "  -5 " gives -5, while "- 5" still has
    // a blank after its sign and is refused.
    QStringView t = QStringView(champ).trimmed();
    bool negatif = false;
    if (signe && t.startsWith(QLatin1Char('-'))) {
        negatif = true;
        t = t.mid(1);
    }
    // Nine digits at most (999999999) also fit an int32_t, so the callers can narrow a version
    // without overflow.
    if (!Chiffres(t) || t.size() > 9) return std::nullopt;
    const qint64 v = t.toLongLong();
    return negatif ? -v : v;
}

// A quantity of a field: digits, a decimal point or comma and digits after it, a "-" before them;
// nothing for anything else or beyond what a factory produces.
std::optional<double> Quantite_champ(const QString& champ) {
    QStringView t = QStringView(champ).trimmed();
    const bool negatif = t.startsWith(QLatin1Char('-'));
    if (negatif) t = t.mid(1);
    // indexOf gives -1 for an absent separator, so the larger index is the one present. With both,
    // as in "1.234,5", the cut falls at the comma, the whole part "1.234" still holds a point and
    // the field is refused: thousands separators are not read.
    const qsizetype separateur = std::max(t.indexOf(QLatin1Char('.')), t.indexOf(QLatin1Char(',')));
    const QStringView entiere = separateur < 0 ? t : t.left(separateur);
    const QStringView decimales = separateur < 0 ? QStringView() : t.mid(separateur + 1);
    // Digits are required before the separator, and after it when there is one: ",5" and "12," are
    // refused, "12" and "12,5" pass.
    if (!Chiffres(entiere) || (separateur >= 0 && !Chiffres(decimales)) || entiere.size() > 12) return std::nullopt;
    const double v =
        (entiere.toString() + QLatin1Char('.') + (decimales.isEmpty() ? QStringLiteral("0") : decimales.toString()))
            .toDouble();
    if (!std::isfinite(v)) return std::nullopt;
    return negatif ? -v : v;
}

double Tonnes_finies(double tonnes) { return std::isfinite(tonnes) ? tonnes : 0; }

// Tonnes added line to line, to the nearest billionth: the hundredths of a kilogram they count in
// stay what they were, without the binary rests of the sums.
double Somme(double a, double b) { return std::round((a + b) * 1e9) / 1e9; }

}  // namespace

// Each field ends one column before the next begins, so the bounds follow Disposition_frmm alone.
// The braces fill Champs_frmm by position: their order is that of its members. Fields come out
// untrimmed, and column 1 is not looked at.
Champs_frmm Decoupe_ligne_frmm(const QString& ligne, bool code_usine) {
    const Colonnes_frmm d = Disposition_frmm(code_usine);
    return {Colonnes(ligne, 2, 7),
            Colonnes(ligne, d.code(), d.version() - 1),
            Colonnes(ligne, d.version(), d.code_bis() - 1),
            Colonnes(ligne, d.code_bis(), d.quantite() - 1),
            Colonnes(ligne, d.quantite(), d.quantite_bis() - 1),
            Colonnes(ligne, d.quantite_bis(), d.longueur())};
}

// Writes what Decoupe_ligne_frmm cuts: a "1", the day on six digits, the code, the version, the
// code again, then the quantity twice. Nothing is checked here: the caller makes sure that each
// value fits its columns, as Ligne_frmm_erreur does.
QString Ligne_frmm(const QDate& jour, const QString& code, int32_t version, qint64 centiemes, bool code_usine) {
    const Colonnes_frmm d = Disposition_frmm(code_usine);
    const QString code_cadre = foundation::Cadre_droite(code.trimmed(), int16_t(d.largeur_code), QStringLiteral("0"));
    const QString quantite = foundation::Cadre_droite(centiemes, Colonnes_frmm::largeur_quantite);
    return QStringLiteral("1") + jour.toString(QStringLiteral("yyMMdd")) + code_cadre +
           foundation::Cadre_droite(version, 3, QStringLiteral("0")) + code_cadre + quantite + quantite;
}

// Cuts a file's bytes into lines and sets `fin` to the offset just after the bytes they came from.
// For "a\nbc", `fin` is 2, the one line is "a" and `reste` is true; with `lire_reste`, "bc" is
// taken as a line too, `fin` is 4 and `reste` is false.
Lignes_entieres Decoupe_lignes_entieres(const QByteArray& octets, bool lire_reste) {
    Lignes_entieres l;
    // A byte-order mark some exporters write first: the layouts count their columns after it.
    const qsizetype debut = octets.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype derniere = octets.lastIndexOf('\n');
    // Without any line end lastIndexOf gives -1, hence 0 here; the max then keeps `fin` from
    // falling inside the byte-order mark.
    l.fin = std::max<qsizetype>(derniere + 1, debut);
    const QByteArray apres = octets.mid(l.fin);
    // Blanks, tabs, carriage returns and the old end-of-file mark after the last line end are no
    // line begun: a file closed that way counts as complete.
    for (const char c : apres)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\x1a') {
            l.reste = true;
            break;
        }
    if (l.reste && lire_reste) {
        l.reste = false;
        l.fin = octets.size();
        l.lignes = platform::Decode_windows(octets.mid(debut)).split(QLatin1Char('\n'));
    } else if (l.fin > debut) {
        // The last line end is left out of the text, or split would add an empty line after it:
        // "a\nb\n" gives two lines, not three.
        l.lignes = platform::Decode_windows(octets.mid(debut, l.fin - 1 - debut)).split(QLatin1Char('\n'));
    } else {
        // Leaving here matters: the trimming below calls last(), which needs a list that is not
        // empty. Both branches above give at least one line, since split returns one item even for
        // an empty text.
        return l;
    }
    for (QString& ligne : l.lignes)
        if (ligne.endsWith(QLatin1Char('\r'))) ligne.chop(1);
    // The old end-of-file mark after a last line without its line end is no part of it.
    while (l.lignes.last().endsWith(QChar(0x1a))) l.lignes.last().chop(1);
    return l;
}

// The extract is cut to 60 characters and its control characters, tabs among them, become blanks,
// so that the message stays on one line.
QString Probleme_ligne(const QString& nom_fichier, const Ligne_lue& l) {
    QString extrait = l.texte.left(60);
    for (QChar& c : extrait)
        if (c.unicode() < 32) c = QLatin1Char(' ');
    return QStringLiteral("Fichier ") + nom_fichier + QStringLiteral(", ligne ") + QString::number(l.numero) +
           QStringLiteral(" illisible (") + l.probleme + QStringLiteral(") : ") + extrait;
}

// Reads FRMM lines one by one; a line that cannot be read is returned too, with `probleme` filled
// in, so that the caller can tell it. Blank lines give nothing but still count in `numero`, which
// stays the line's place in the list, from 1.
std::vector<Ligne_lue> Lignes_frmm(const QStringList& lignes, bool code_usine, bool en_tonnes) {
    std::vector<Ligne_lue> lues;
    const Colonnes_frmm d = Disposition_frmm(code_usine);
    for (qsizetype n = 0; n < lignes.size(); ++n) {
        const QString& ligne = lignes[n];
        if (ligne.trimmed().isEmpty()) continue;
        Ligne_lue l;
        l.numero = int32_t(n + 1);
        l.texte = ligne;
        // The layout's length; what a line holds beyond it must be blank, or it is not this layout
        // (two lines run together, a line of another file).
        if (ligne.size() < d.longueur() || !ligne.mid(d.longueur()).trimmed().isEmpty()) {
            l.probleme = QStringLiteral("ligne de ") + QString::number(ligne.size()) +
                         QStringLiteral(" caractères au lieu de ") + QString::number(d.longueur());
            lues.push_back(std::move(l));
            continue;
        }
        const Champs_frmm champs = Decoupe_ligne_frmm(ligne, code_usine);
        // The two-digit year is taken in the 2000s. QDate refuses impossible days: "240229" is 29
        // February 2024, "230229" is invalid and gives an unreadable day, as do letters, which
        // leave the date unset.
        if (Chiffres(champs.jour))
            l.date =
                QDate(2000 + champs.jour.left(2).toInt(), champs.jour.mid(2, 2).toInt(), champs.jour.mid(4, 2).toInt());
        const auto version = Entier_champ(champs.version, false);
        // The tonnage comes from the second quantity of the line; the first is cut out but not
        // read.
        const auto quantite = Entier_champ(champs.quantite_bis, true);
        if (!l.date.isValid())
            l.probleme = QStringLiteral("jour illisible");
        else if (!version)
            l.probleme = QStringLiteral("version illisible");
        else if (!quantite)
            l.probleme = QStringLiteral("quantité illisible");
        if (!l.probleme.isEmpty()) {
            // The day may have been read before the version or quantity failed; it is cleared so
            // that an unreadable line carries no date.
            l.date = QDate();
            lues.push_back(std::move(l));
            continue;
        }
        l.code = champs.code;
        // Without factory codes the leading zeros are the padding Ligne_frmm puts in, and are
        // dropped: "000123" becomes "123". A factory code keeps its zeros and blanks, which may be
        // part of it.
        if (!code_usine) {
            qsizetype zeros = 0;
            while (zeros < l.code.size() && l.code.at(zeros) == QLatin1Char('0')) ++zeros;
            l.code = l.code.mid(zeros);
        }
        l.version = int32_t(*version);
        // The field counts hundredths, of a tonne or of a kilogram as the factory works: 2500 with
        // `en_tonnes` and 2500000 without are both 25 tonnes. Ligne_frmm_erreur multiplies by the
        // same factors.
        l.tonnes = Tonnes_finies(double(*quantite) / (en_tonnes ? 100 : 100000));
        lues.push_back(std::move(l));
    }
    return lues;
}

// Reads fields parted by "|", counted from 0: code in 1, presentation in 2, formula in 5, version
// in 6, day in 7, kilograms in 8. Lines that fail a check are returned with their problem and
// without values.
std::vector<Ligne_lue> Lignes_lim(const QStringList& lignes) {
    std::vector<Ligne_lue> lues;
    for (qsizetype n = 0; n < lignes.size(); ++n) {
        const QString& ligne = lignes[n];
        if (ligne.trimmed().isEmpty()) continue;
        Ligne_lue l;
        l.numero = int32_t(n + 1);
        l.texte = ligne;
        const QStringList champs = ligne.split(QLatin1Char('|'));
        // Fewer than nine fields would put the indexes below out of range; fields beyond the ninth
        // are ignored.
        if (champs.size() < 9) {
            l.probleme = QString::number(champs.size()) + QStringLiteral(" champ(s) au lieu de 9");
            lues.push_back(std::move(l));
            continue;
        }
        const auto version = Entier_champ(champs[6], false);
        const auto kilos = Quantite_champ(champs[8]);
        const QString jour = champs[7].trimmed();
        // Day and month are read by position and the year from the last four characters, so the
        // year needs four digits: in "05/03/24" those four are "3/24" and the date is refused. The
        // two separators themselves are not checked.
        QDate date;
        if (jour.size() >= 8 && Chiffres(jour.left(2)) && Chiffres(jour.mid(3, 2)) && Chiffres(jour.right(4)))
            date = QDate(jour.right(4).toInt(), jour.mid(3, 2).toInt(), jour.left(2).toInt());
        QString code = champs[1].trimmed();
        const QString formule = champs[5].trimmed();
        if (code.size() > 40)
            l.probleme = QStringLiteral("code de plus de 40 caractères");
        else if (formule.size() > 20)
            l.probleme = QStringLiteral("numéro de formule de plus de 20 caractères");
        else if (!version)
            l.probleme = QStringLiteral("version illisible");
        else if (!date.isValid())
            l.probleme = QStringLiteral("date illisible");
        else if (!kilos)
            l.probleme = QStringLiteral("quantité illisible");
        if (!l.probleme.isEmpty()) {
            lues.push_back(std::move(l));
            continue;
        }
        // The presentation becomes two digits at the end of the code: code "1234" with "G" or "V"
        // gives "123410". Any other letter, or none, leaves the code as it is, which is what lets
        // Ligne_lim_erreur write back a code already completed.
        const QString presentation = champs[2].trimmed();
        if (presentation == QLatin1String("F"))
            code += QStringLiteral("00");
        else if (presentation == QLatin1String("G") || presentation == QLatin1String("V"))
            code += QStringLiteral("10");
        else if (presentation == QLatin1String("M"))
            code += QStringLiteral("20");
        l.code = code;
        l.formule = formule;
        l.version = int32_t(*version);
        l.date = date;
        l.tonnes = Tonnes_finies(*kilos / 1000);
        lues.push_back(std::move(l));
    }
    return lues;
}

// Reads product lines, which start with "F" and carry code and version, each followed by detail
// lines that carry a quantity. The lines hold no day: `date` is given to every detail read. Order
// counts, as a detail takes its code and version from the last product line above it.
std::vector<Ligne_lue> Lignes_wup(const QStringList& lignes, const QDate& date) {
    std::vector<Ligne_lue> lues;
    // The product the detail lines below belong to; a product line that cannot be read leaves
    // its detail lines belonging to nothing known.
    struct Produit {
        int32_t numero = 0;
        QString code;
        int32_t version = 0;
        bool lisible = false;
    };
    std::optional<Produit> produit;
    for (qsizetype n = 0; n < lignes.size(); ++n) {
        const QString& ligne = lignes[n];
        if (ligne.trimmed().isEmpty()) continue;
        if (ligne.startsWith(QLatin1Char('F'))) {
            Produit p;
            p.numero = int32_t(n + 1);
            p.code = Colonnes(ligne, 2, 9).trimmed();
            const auto version = Entier_champ(Colonnes(ligne, 10, 15), false);
            // Anything but blanks after column 15 makes the product line unreadable, as does a
            // missing code or version.
            p.lisible = version && !p.code.isEmpty() && Colonnes(ligne, 16, ligne.size()).trimmed().isEmpty();
            p.version = int32_t(version.value_or(0));
            // A readable product line yields nothing of its own: its details do. An unreadable one
            // is returned as a problem, so that it is told even when no detail follows.
            if (!p.lisible) {
                Ligne_lue l;
                l.numero = p.numero;
                l.texte = ligne;
                l.probleme = p.code.isEmpty() ? QStringLiteral("ligne de produit sans code")
                                              : QStringLiteral("ligne de produit illisible");
                lues.push_back(std::move(l));
            }
            // Kept even when unreadable: if the product before it stayed in place, the details
            // that follow would be counted as that product's tonnage.
            produit = p;
            continue;
        }
        Ligne_lue l;
        l.numero = int32_t(n + 1);
        l.texte = ligne;
        // Columns 44 to 93 hold the quantity, already in tonnes, so nothing is divided here as it
        // is for the other layouts.
        const auto quantite = Quantite_champ(Colonnes(ligne, 44, 93));
        if (!produit)
            l.probleme = QStringLiteral("détail avant toute ligne de produit");
        else if (!produit->lisible)
            l.probleme = QStringLiteral("détail du produit illisible de la ligne ") + QString::number(produit->numero);
        else if (ligne.size() < 44 || !quantite || !Colonnes(ligne, 94, ligne.size()).trimmed().isEmpty())
            l.probleme = QStringLiteral("quantité illisible");
        // Code, version, day and tonnage are set once no problem is left; `produit` then ties the
        // detail to the number of its product line.
        if (l.probleme.isEmpty()) {
            l.code = produit->code;
            l.version = produit->version;
            l.date = date;
            l.tonnes = Tonnes_finies(*quantite);
            l.produit = produit->numero;
        }
        lues.push_back(std::move(l));
    }
    return lues;
}

// Takes the day from characters 5 and 6 of the name and the month from 7 and 8; a year written
// after them is not read. Nothing is returned when these are not digits or when no year puts the
// date near today.
std::optional<QDate> Date_fichier_wup(const QString& nom_fichier, const QDate& aujourdhui) {
    const QString jour = nom_fichier.mid(4, 2), mois = nom_fichier.mid(6, 2);
    if (!Chiffres(jour) || !Chiffres(mois) || jour.size() != 2 || mois.size() != 2) return std::nullopt;
    // The year nearest to today: a clock a few minutes or hours off around the new year, or a
    // factory's ahead of the workstation's, never moves a day a year away.
    std::optional<QDate> proche;
    // Read on 2 January 2025, a name saying 31 December gives 2024, two days back; 2025 would be
    // 363 days ahead and is passed over.
    for (int annee : {aujourdhui.year() - 1, aujourdhui.year(), aujourdhui.year() + 1}) {
        const QDate date(annee, mois.toInt(), jour.toInt());
        // The limit of about half a year matters for 29 February, which most years lack: on 1
        // December 2025 the one candidate would be in 2024, 641 days back, and no date is better
        // than that one.
        if (!date.isValid() || std::abs(date.daysTo(aujourdhui)) > 183) continue;
        if (!proche || std::abs(date.daysTo(aujourdhui)) < std::abs(proche->daysTo(aujourdhui))) proche = date;
    }
    return proche;
}

// Adds a production to the line of the same key, or appends it. `index` holds positions in
// `lignes`, which stay good when the vector grows, as pointers would not. The two go together:
// start both empty, and neither remove nor reorder lines between calls.
void Ajoute_production(std::vector<Ligne_tonnage>& lignes, const Ligne_tonnage& ligne, bool par_code,
                       Index_productions& index) {
    // Two products unknown to the formulation system are not one: their code tells them apart.
    const bool inconnue = platform::Val(ligne.formule) == 0;
    // By code, the key is version, day and factory code, with the formula left out. Otherwise it
    // is version, day and formula, and the factory code joins in when the formula's number reads
    // as 0.
    const auto cle =
        par_code ? std::make_tuple(ligne.version, ligne.date, ligne.code_usine, QString())
                 : std::make_tuple(ligne.version, ligne.date, ligne.formule, inconnue ? ligne.code_usine : QString());
    // The size before the push is the position a new line will take, so key and place are noted in
    // one lookup; if the key is known, the stored position is left alone.
    const auto [it, nouvelle] = index.try_emplace(cle, lignes.size());
    if (nouvelle) {
        lignes.push_back(ligne);
        return;
    }
    Ligne_tonnage& l = lignes[it->second];
    // Lines of 12.5 and 7.5 tonnes under one key become a single line of 20 with the origins of
    // both; its other fields stay those of the first line met.
    l.tonnes = Somme(l.tonnes, ligne.tonnes);
    l.origines.insert(l.origines.end(), ligne.origines.begin(), ligne.origines.end());
}

// Finds a free name for an archived file. An FRMM file "PROD.TXT" archived on 15 March 2024
// becomes "PROD150324.old", then "PROD150324_1.old" if that is taken. Other formats get no day.
// The folder must already end with its separator, and the name is free only as of this check:
// nothing is created.
QString Nom_archive(const QString& dossier_archive, const QString& nom_fichier, bool frmm, const QDate& aujourdhui) {
    const qsizetype point = nom_fichier.lastIndexOf(QLatin1Char('.'));
    QString base = point < 0 ? nom_fichier : nom_fichier.left(point);
    if (frmm) base += aujourdhui.toString(QStringLiteral("ddMMyy"));
    QString chemin = dossier_archive + base + QStringLiteral(".old");
    for (int n = 1; QFileInfo::exists(chemin); ++n)
        chemin = dossier_archive + base + QLatin1Char('_') + QString::number(n) + QStringLiteral(".old");
    return chemin;
}

// FRMM may be set as the retrieval format itself, or as the kind of text under the "TEXTE" format;
// both lead to the same layout.
bool Usine_frmm() {
    const QString format = usine.FORMAT_RECUP_USINE.trimmed();
    return format == QLatin1String("FRMM") ||
           (format == QLatin1String("TEXTE") && usine.FORMAT_RECUP_TEXTE_USINE.trimmed() == QLatin1String("FRMM"));
}

// A mask without a star is the file's name as it stands. With one, today's date replaces the star:
// prefix "PR" and extension "TXT" give "PR150324.TXT" on 15 March 2024.
QString Nom_fichier_recuperation(const QString& masque, const QDate& aujourdhui) {
    QString prefixe, extension;
    bool etoile = false;
    foundation::Decoupe_masque_fichier(masque.trimmed(), prefixe, extension, etoile);
    if (!etoile) return masque.trimmed();
    QString nom = prefixe + aujourdhui.toString(QStringLiteral("ddMMyy"));
    if (!extension.isEmpty()) nom += QLatin1Char('.') + extension;
    return nom;
}

namespace {

// What an error line says of the production, as its texts stand in the grid; nothing when one of
// them cannot be read.
struct Valeurs_erreur {
    QString code;
    int version = 0;
    QDate jour;
    double tonnes = 0;
};
// Turns the grid's texts back into values for the three writers below, which then add the limits
// of their own layout. A missing code, a negative version or an invalid day gives nothing, so that
// no half-read line is written.
std::optional<Valeurs_erreur> Valeurs(const Ligne_erreur& l) {
    Valeurs_erreur v;
    v.code = l.code_usine.trimmed();
    if (v.code.isEmpty()) return std::nullopt;
    bool version_lue = false;
    v.version = l.version.trimmed().toInt(&version_lue);
    if (!version_lue || v.version < 0) return std::nullopt;
    const auto jour = foundation::Lit_date_texte(l.date);
    if (!jour || !jour->date().isValid()) return std::nullopt;
    v.jour = jour->date();
    // The tonnage cell comes first; the quantity cell serves when it is blank. With both blank
    // there is nothing to write, which is not the same as a zero.
    const QString posees = l.tonnes.trimmed().isEmpty() ? l.quantite : l.tonnes;
    if (posees.trimmed().isEmpty()) return std::nullopt;
    QString t = posees.trimmed();
    v.tonnes = platform::Val(foundation::Remplace_virgule(t));
    // The bound also keeps the products by 100000 in Ligne_frmm_erreur well inside what a qint64
    // holds.
    if (!std::isfinite(v.tonnes) || std::fabs(v.tonnes) > 1e8) return std::nullopt;
    return v;
}

// A text a factory file carries as it is: each character survives Windows-1252.
bool Transportable(const QString& texte) {
    // The text makes the round trip through the encoding, with the line end that Octets_windows
    // adds; a character that comes back changed makes the two differ.
    return platform::Decode_windows(platform::Octets_windows({texte})) == texte + QStringLiteral("\r\n");
}

}  // namespace

// Gives the FRMM line that Lignes_frmm would read back, or nothing when a value does not fit: a
// code wider than its columns or a version beyond three digits.
std::optional<QString> Ligne_frmm_erreur(const Ligne_erreur& l, bool code_usine, bool en_tonnes) {
    const Colonnes_frmm d = Disposition_frmm(code_usine);
    const auto v = Valeurs(l);
    if (!v || v->code.size() > d.largeur_code || v->version > 999) return std::nullopt;
    // The layout keeps two digits of the year and the reader adds 2000: 1999 would come back as
    // 2099.
    if (v->jour.year() < 2000 || v->jour.year() > 2099) return std::nullopt;
    const double centiemes = std::round(v->tonnes * (en_tonnes ? 100 : 100000));
    // Both bounds are nine characters wide, the sign included. Counted in hundredths of a
    // kilogram, the largest line is 9999.99999 tonnes. The check comes before the conversion to
    // qint64, which is undefined for a double out of range.
    if (!std::isfinite(centiemes) || centiemes > 999999999 || centiemes < -99999999) return std::nullopt;
    QString ligne = Ligne_frmm(v->jour, v->code, v->version, qint64(centiemes), code_usine);
    // A factory code is read as it stands: padded with blanks, it reads back as the grid shows it.
    if (code_usine) {
        // Ligne_frmm has padded the code with zeros, which Lignes_frmm does not strip from a
        // factory code. The replacement has the same width, so the columns after it do not move.
        const QString cadre = v->code.leftJustified(d.largeur_code, QLatin1Char(' '));
        ligne.replace(d.code() - 1, d.largeur_code, cadre);
        ligne.replace(d.code_bis() - 1, d.largeur_code, cadre);
    }
    return ligne;
}

// Writes the line in the field order of Lignes_lim, the tonnes turned into kilograms with three
// decimals. The presentation stays empty: the code in the grid already has its two digits, and a
// letter there would add them again.
std::optional<QString> Ligne_lim_erreur(const Ligne_erreur& l) {
    const auto v = Valeurs(l);
    // The reader takes the last four characters as the year, hence a year of exactly four digits.
    if (!v || v->jour.year() < 1000 || v->jour.year() > 9999) return std::nullopt;
    const QString formule = l.formule.trimmed();
    // A bar inside the code or the formula would shift every field after it.
    if (v->code.contains(QLatin1Char('|')) || formule.contains(QLatin1Char('|'))) return std::nullopt;
    const QString ligne = QStringLiteral("|") + v->code + QStringLiteral("||||") + formule + QLatin1Char('|') +
                          QString::number(v->version) + QLatin1Char('|') +
                          v->jour.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('|') +
                          QString::number(v->tonnes * 1000, 'f', 3);
    if (!Transportable(ligne)) return std::nullopt;
    return ligne;
}

// Gives two lines, product then detail, which must stay together and in that order for Lignes_wup.
// The day is in neither: the caller puts it in the file's name.
std::optional<QStringList> Lignes_wup_erreur(const Ligne_erreur& l) {
    const auto v = Valeurs(l);
    if (!v || v->code.size() > 8 || v->version > 999999) return std::nullopt;
    // "F", eight columns of code and six of version fill columns 1 to 15; in the detail, 43 blanks
    // bring the quantity to column 44 and its padding runs to column 93.
    const QStringList lignes{
        QStringLiteral("F") + v->code.leftJustified(8, QLatin1Char(' ')) +
            QString::number(v->version).rightJustified(6, QLatin1Char(' ')),
        QString(43, QLatin1Char(' ')) + QString::number(v->tonnes, 'f', 6).leftJustified(50, QLatin1Char(' '))};
    // The detail is made of blanks and a number, so the product line, which carries the code, is
    // the one to check.
    if (!Transportable(lignes[0])) return std::nullopt;
    return lignes;
}

// Builds the name of a file for `jour` that the mask finds and whose day reads back right, or an
// empty one. Without a star in the mask, a name cannot carry the day.
QString Nom_fichier_wup(const QString& masque, const QDate& jour, const QDate& aujourdhui) {
    QString prefixe, extension;
    bool etoile = false;
    foundation::Decoupe_masque_fichier(masque.trimmed(), prefixe, extension, etoile);
    if (!etoile) return QString();
    // The day is read from the name's fifth to eighth characters.
    QString nom = prefixe.leftJustified(4, QLatin1Char('0')) + jour.toString(QStringLiteral("ddMMyy"));
    if (!extension.isEmpty()) nom += QLatin1Char('.') + extension;
    // Reading the name back catches a prefix longer than four characters, which pushes the day out
    // of its place, and a day too far from today, which would come back in another year or not at
    // all.
    if (Date_fichier_wup(nom, aujourdhui) != jour) return QString();
    // The zeros added to a short prefix are part of the name, so it is tried against the mask
    // again.
    if (!QDir::match(masque.trimmed(), nom)) return QString();
    return nom;
}

// An empty answer stands for a factory whose format is none of the three; Rend_lignes_a_l_usine
// then has nothing to write.
QString Format_fichiers_usine() {
    if (Usine_frmm()) return QStringLiteral("FRMM");
    if (usine.FORMAT_RECUP_USINE.trimmed() != QLatin1String("TEXTE")) return QString();
    const QString texte = usine.FORMAT_RECUP_TEXTE_USINE.trimmed();
    if (texte == QLatin1String("LIM") || texte == QLatin1String("WUP")) return texte;
    return QString();
}

// Returns true when the caller may go on, and false when the user refuses to lose a line or a file
// cannot be written. All questions are asked before the first write, so a "no" leaves the files
// untouched. `depart` changes the wording of the messages and nothing else.
bool Rend_lignes_a_l_usine(const std::vector<Ligne_erreur>& erreurs, Depart_lignes depart) {
    const QString format = Format_fichiers_usine();
    if (format.isEmpty()) return true;
    const bool quittee = depart == Depart_lignes::Usine_quittee;
    const QDate aujourdhui = platform::Aujourdhui();
    // The lines by the file that takes them: the day's for FRMM and LIM, which carry each line's
    // day; one per production day for WUP, whose files carry their day in their name only.
    std::map<QString, QStringList> par_fichier;
    int numero = 0;
    for (const Ligne_erreur& e : erreurs) {
        // Counted before the lines are skipped, so the number in the question is the line's place
        // among all those of `erreurs`.
        ++numero;
        // A line read from the factory's files is in the own database; one added in the grid and
        // left empty holds nothing of the factory's.
        if (!e.origines.empty()) continue;
        if (e.code_usine.trimmed().isEmpty() && e.formule.trimmed().isEmpty() && e.tonnes.trimmed().isEmpty() &&
            e.quantite.trimmed().isEmpty())
            continue;
        QString nom;
        std::optional<QStringList> lignes;
        if (format == QLatin1String("WUP")) {
            const auto jour = foundation::Lit_date_texte(e.date);
            if (jour) nom = Nom_fichier_wup(usine.NOM_FICHIER_RECUP_USINE, jour->date(), aujourdhui);
            if (!nom.isEmpty()) lignes = Lignes_wup_erreur(e);
        } else {
            nom = Nom_fichier_recuperation(usine.NOM_FICHIER_RECUP_USINE, aujourdhui);
            const auto ligne = format == QLatin1String("LIM")
                                   ? Ligne_lim_erreur(e)
                                   : Ligne_frmm_erreur(e, usine.SAISIE_CODE_USINE, usine.USINE_EN_TONNES);
            if (ligne) lignes = QStringList{*ligne};
        }
        if (lignes && !nom.isEmpty()) {
            // Lines for one file are gathered in the order of `erreurs`, and the two WUP lines of
            // an error go in together, so each detail stays under its product.
            par_fichier[nom] << *lignes;
            continue;
        }
        if (platform::MsgBox(
                QStringLiteral("La ligne ") + QString::number(numero) + QStringLiteral(" (") + e.code_usine.trimmed() +
                    QStringLiteral(" du ") + e.date.trimmed() +
                    QStringLiteral(") ne peut être réécrite dans le fichier de récupération de l'usine "
                                   "et sera perdue, voulez-vous quand même ") +
                    (quittee ? QStringLiteral("quitter l'usine ?") : QStringLiteral("lancer la récupération ?")),
                platform::Boutons::OuiNon) != platform::Reponse::Oui)
            return false;
        foundation::Ecrit_journal(
            QStringLiteral("Ligne non intégrée abandonnée ") +
            (quittee ? QStringLiteral("en quittant l'usine : ") : QStringLiteral("en relançant la récupération : ")) +
            Cellules(e).join(QLatin1Char('|')));
    }
    if (par_fichier.empty()) return true;

    const QString dossier = platform::Avec_separateur_final(usine.CHEMIN_RECUP_USINE);
    // The files as they were before, to put back when a later one cannot be written: the grid keeps
    // every line then, and none of them may be in a file too, or they would be read twice.
    std::vector<std::pair<QString, std::optional<QByteArray>>> ecrits;
    // Undoes the files already written: one that existed gets its bytes back, a new one is
    // deleted. Those that cannot be put back are named in the message, as their lines are then
    // both in the grid and in the file. It returns false so that the callers below can return it
    // directly.
    const auto echec = [&](const QString& chemin, const QString& raison) {
        QStringList restes;
        for (auto it = ecrits.rbegin(); it != ecrits.rend(); ++it) {
            const bool remis = it->second ? platform::Remplace_fichier_octets(it->first, *it->second)
                                          : platform::Efface_fichier(it->first);
            if (!remis) restes << it->first;
        }
        QString texte = QStringLiteral("Les lignes non intégrées n'ont pu être réécrites dans ") + chemin +
                        QStringLiteral(" (") + raison +
                        (quittee ? QStringLiteral(") : l'usine reste ouverte")
                                 : QStringLiteral(") : la récupération n'est pas lancée")) +
                        QStringLiteral(", elles sont toujours dans la grille des erreurs.");
        if (!restes.isEmpty())
            texte += QStringLiteral(" ATTENTION : ") + restes.join(QStringLiteral(", ")) +
                     QStringLiteral(" en contient déjà une partie, à retirer de la grille ou du fichier.");
        platform::MsgBox(texte);
        return false;
    };
    for (const auto& [nom, lignes] : par_fichier) {
        const QString chemin = dossier + nom;
        if (dossier.isEmpty() || nom.isEmpty())
            return echec(chemin, QStringLiteral("chemin de récupération non renseigné"));
        // What the factory dropped there since stays, before the lines given back.
        QByteArray contenu;
        // Left empty for a file that did not exist, which tells `echec` to delete it; an existing
        // file of zero bytes holds an empty array instead and is put back as such.
        std::optional<QByteArray> avant;
        if (QFileInfo::exists(chemin)) {
            avant = platform::Lit_fichier_octets(chemin);
            if (!avant) return echec(chemin, QStringLiteral("le fichier ne peut être lu"));
            contenu = *avant;
            // A last line without its end would otherwise run into the first line given back, and
            // neither could be read.
            if (!contenu.isEmpty() && !contenu.endsWith('\n')) contenu += "\r\n";
        } else {
            // A new file under a name taken before: nothing of it was read.
            try {
                // Done before the write: if the local database fails, this file has not been
                // created yet and the earlier ones are undone.
                Registre_fichiers().Ferme(platform::Nom_brut_lisible(QFile::encodeName(nom)));
            } catch (const platform::Erreur_base& e) {
                foundation::Journalise_erreur(e);
                return echec(chemin, QStringLiteral("la base locale ne peut noter qu'il est à relire"));
            }
        }
        contenu += platform::Octets_windows(lignes);
        if (!platform::Remplace_fichier_octets(chemin, contenu)) return echec(chemin, platform::Erreur_ecriture());
        // Listed once written, with its former content, so that `echec` touches the files that
        // received lines and no others.
        ecrits.emplace_back(chemin, avant);
    }
    // Told to the journal after the last file is written: an undone attempt leaves no entry saying
    // that lines were given back.
    for (const auto& [nom, lignes] : par_fichier)
        foundation::Ecrit_journal(QString::number(lignes.size()) +
                                  QStringLiteral(" ligne(s) non intégrée(s) réécrite(s) dans ") + dossier + nom);
    return true;
}

}  // namespace production
