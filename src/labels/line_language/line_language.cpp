/*
 * Turns the text of a label line into what is printed, by rewriting one working string in
 * successive passes: date forms first, from the longest to the shortest, then time stamps, then
 * the "§" fields. Operator answers are numbered in the order the passes meet them and kept in
 * Reponses_champs, so a further copy finds them again by number. Interprete_ligne_etiquette loads
 * that store from the print state and writes it back after each line. The document functions then
 * work on the interpreted line, adding TABs, "Alpha" and, if asked, RTF escaping.
 */
#include "labels/line_language/line_language.h"

#include <QTimeZone>
#include <limits>

#include "factories/record/factory_record.h"
#include "formats/documents/rtf_writer.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "labels/print_state/print_state.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"

namespace labels {
namespace {

using foundation::Ecrit_journal;

constexpr auto casse = Qt::CaseInsensitive;
const QChar paragraphe(u'§');

bool Est_chiffre(QChar c) { return c >= u'0' && c <= u'9'; }
bool Est_y(QChar c) { return c == u'Y' || c == u'y'; }
// Accepts a negative `i`, so callers can look back a few characters from a match at the start of
// the text.
bool Commence_par(const QString& texte, qsizetype i, QLatin1StringView motif) {
    return i >= 0 && QStringView(texte).mid(i).startsWith(motif, casse);
}

void Avertit_date_mal_construite(const QString& ligne) {
    platform::MsgBox_silencieux(
        QStringLiteral("Attention, la date dans la ligne '") + ligne + QStringLiteral(" est mal construite !"),
        platform::Boutons::Ok, platform::Icone::Exclamation);
}

// ---------------------------------------------------------------------------------------------
// Date forms

// The offset after a date form: blanks, "+", blanks, a whole number, blanks, one unit letter
// (months at the end of the line).
struct Decalage {
    // The defaults mean "add 0 months", which leaves the date as it is, so a form without an
    // offset needs no case of its own.
    int nombre = 0;
    QChar unite = u'M';
    qsizetype fin = 0;  // where the form ends
};

bool Unite_connue(QChar u) { return QStringLiteral("DWYMQHNS").contains(u); }

// The offset that starts at `i` (right after the form's last "Y"); none (the form ends at `i`)
// without "+", without a number, with a number beyond 32767 or a unit outside the table: the
// text then stays in the line as typed, so the print shows what was not understood.
Decalage Lit_decalage(const QString& t, qsizetype i) {
    Decalage d;
    // Set before any test, so each early return leaves the text after the form untouched. For
    // "DD/MM/YY + 6 M", `i` is 8, the "+" is at 9, the number at 11, the unit at 13, and `fin`
    // ends as 14.
    d.fin = i;
    const qsizetype n = t.size();
    qsizetype k = i;
    while (k < n && t.at(k) == u' ') ++k;
    if (k >= n || t.at(k) != u'+') return d;
    ++k;
    while (k < n && t.at(k) == u' ') ++k;
    const qsizetype debut_nombre = k;
    while (k < n && Est_chiffre(t.at(k))) ++k;
    if (k == debut_nombre) return d;
    bool ok = false;
    const int nombre = t.mid(debut_nombre, k - debut_nombre).toInt(&ok);
    if (!ok || nombre > std::numeric_limits<int16_t>::max()) {
        Ecrit_journal(QStringLiteral("Décalage de date trop grand ignoré : ") + t.mid(i, k - i));
        return d;
    }
    while (k < n && t.at(k) == u' ') ++k;
    // The number closes the line: the unit stays at months, and blanks after the number are taken
    // with the form.
    if (k >= n) {
        d.nombre = nombre;
        d.fin = n;
        return d;
    }
    const QChar unite = t.at(k).toUpper();
    if (!Unite_connue(unite)) {
        Ecrit_journal(QStringLiteral("Unité de décalage de date inconnue ignorée : ") + t.mid(i, k + 1 - i));
        return d;
    }
    d.nombre = nombre;
    d.unite = unite;
    d.fin = k + 1;
    return d;
}

// The print date plus the offset. The arithmetic runs in UTC, so that no change of summer time
// moves a date computed in hours.
QDateTime Ajoute_decalage(const QDate& base, const Decalage& d) {
    const QDateTime m(base, QTime(0, 0), QTimeZone::utc());
    switch (d.unite.unicode()) {
        // addMonths stays inside the target month: 31 January plus 1 month gives the last day of
        // February.
        case u'M': return m.addMonths(d.nombre);
        case u'Q': return m.addMonths(3 * d.nombre);
        // The base is midnight and the callers print no time, so hours, minutes and seconds show
        // only once they add up to whole days: 23 H changes nothing, 36 H gives the next day.
        case u'H': return m.addSecs(3600LL * d.nombre);
        case u'N': return m.addSecs(60LL * d.nombre);
        case u'S': return m.addSecs(d.nombre);
        default: return m.addDays(d.nombre);  // D, W, Y
    }
}

// Works on one line and is used once: the passes rewrite `t`, while `ligne` keeps the text as
// received for the messages. The context and the answers are held by reference and must outlive
// the object.
class Interpretation {
public:
    Interpretation(const QString& ligne, bool passer, const Contexte_ligne_etiquette& contexte,
                   Reponses_champs& reponses)
        : ligne(ligne), t(ligne), passer(passer), c(contexte), r(reponses) {}

    // The order of the passes matters. "DATE(dd/mm/yyyy)" and "#DD/MM/YY#" contain a plain date
    // form, "DD/MM/YY" contains "MM/YY", and that contains "/YY", so a shorter form searched first
    // would break up a longer one. "[S]" can go only after the date passes, because
    // Dates_completes looks for it. Champs comes last, which keeps its typed answers away from the
    // other passes.
    QString Resultat() {
        Ecrit_journal(QStringLiteral("Ligne à Interpréter : ") + ligne);
        Dates_decalees_en_mois();
        Dates_formatees();
        Dates_completes();
        Mois_annees();
        Annees_seules();
        t.remove(QStringLiteral("[S]"), casse);
        if (!passer) Horodatages();
        return Champs() ? t : QString();
    }

private:
    bool Site(const char* site) const { return platform::Trim(c.code_site) == QLatin1String(site); }

    // Checks the count and the list, because the two are stored separately; an ordinal inside one
    // but beyond the other is asked again instead of read out of range.
    bool A_une_reponse(int ordinal) const { return ordinal <= r.nb_reponses && ordinal <= r.reponses.size(); }
    // Pads the list with empty answers up to the ordinal, so that answer n always sits at index n
    // - 1 even when an earlier number was passed over.
    void Enregistre(int ordinal, const QString& reponse) {
        while (r.reponses.size() < ordinal) r.reponses.append(QString());
        r.reponses[ordinal - 1] = reponse;
        r.nb_reponses = ordinal;
    }

    // 1. "#DD/M<n>...#": the print date plus n months (one digit; "M" or anything else: none).
    void Dates_decalees_en_mois() {
        qsizetype depuis = 0;
        for (qsizetype i; (i = t.indexOf(QLatin1String("#DD/M"), depuis, casse)) >= 0;) {
            // Points just after the "M". With a print date of 15/01/2024, "#DD/M3/YYYY#" reads 3
            // here and gives 15/04/2024; in "#DD/MM/YY#" the character is a second "M", so no
            // month is added.
            const qsizetype apres = i + 5;
            const int mois = apres < t.size() && Est_chiffre(t.at(apres)) ? t.at(apres).digitValue() : 0;
            qsizetype fin = t.indexOf(u'#', apres);
            if (fin < 0) {
                Avertit_date_mal_construite(ligne);
                // Without a closing "#" the rest of the line counts as the form, and the date
                // replaces it all.
                fin = t.size();
            } else {
                ++fin;
            }
            const bool quatre = QStringView(t).mid(i, fin - i).endsWith(QLatin1String("YYYY#"), casse);
            const QString date = platform::Format_date(
                c.date_edition.addMonths(mois), quatre ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("dd/mm/yy"));
            t.replace(i, fin - i, date);
            // The search resumes after the inserted text, so a replacement is not read again by
            // the same pass. The other passes move `depuis` the same way.
            depuis = i + date.size();
            if (passer) break;
        }
    }

    // 2. "DATE(format)": the current date and time in that format.
    void Dates_formatees() {
        qsizetype depuis = 0;
        for (qsizetype i; (i = t.indexOf(QLatin1String("DATE("), depuis, casse)) >= 0;) {
            const qsizetype fin = t.indexOf(u')', i + 5);
            if (fin < 0) {
                Avertit_date_mal_construite(ligne);
                // Nothing tells where an unclosed format ends, so the line is cut at the form and
                // the text before it kept.
                t.truncate(i);
                break;
            }
            QString format = t.mid(i + 5, fin - i - 5);
            if (format.endsWith(QLatin1String("24MI"), casse)) format.chop(4);
            const QString date = platform::Format_date(c.maintenant, format);
            t.replace(i, fin + 1 - i, date);
            depuis = i + date.size();
            if (passer) break;
        }
    }

    qsizetype Fin_des_y(qsizetype k) const {
        while (k < t.size() && Est_y(t.at(k))) ++k;
        return k;
    }

    // Replaces a date form, from `debut` to its last "Y" (`fin_y`) and the offset after it, by the
    // print date plus that offset in `format` (two more "y" when the form holds four "Y").
    // A "§" right before makes it a date the operator confirms (`confirmable`).
    void Remplace_date(qsizetype debut, qsizetype fin_y, int nb_y, QString format, bool confirmable,
                       qsizetype& depuis) {
        const bool quatre = nb_y >= 4;
        const Decalage d = Lit_decalage(t, fin_y);
        // "dd/mm/yy" becomes "dd/mm/yyyy". Three "Y" still give a two-digit year, though all three
        // are replaced.
        if (quatre) format += QStringLiteral("yy");
        if (quatre && !Site("62"))
            Ecrit_journal(QStringLiteral("J'ajoute ") + QString::number(d.nombre) + QLatin1Char(' ') + d.unite +
                          QStringLiteral(" à la date du ") + platform::Texte_date_courte(c.date_edition));
        const QString date = platform::Format_date(Ajoute_decalage(c.date_edition, d), format);

        // The lower bound keeps a "§" inside text already inserted by this pass from being taken
        // as the mark of this form.
        if (confirmable && debut - 1 >= depuis && t.at(debut - 1) == paragraphe) {
            if (passer) {
                // The "§" stays, so that the line is dropped at the end.
                t.remove(debut, d.fin - debut);
                depuis = debut;
                return;
            }
            // The text before the "§" names the field in the question. The answer replaces the
            // mark, the form and its offset together; an empty answer removes them from the line.
            const QString reponse = Champ_confirme(t.left(debut - 1), date);
            t.replace(debut - 1, d.fin - (debut - 1), reponse);
            depuis = debut - 1 + reponse.size();
            return;
        }
        t.replace(debut, d.fin - debut, date);
        depuis = debut + date.size();
    }

    // 3. "DD/MM/YY[YY]", "[S]DD/MM/YY", "§DD/MM/YY", each with its offset.
    void Dates_completes() {
        const QString format = Site("62") ? QStringLiteral("dd mmm yy") : QStringLiteral("dd/mm/yy");
        qsizetype depuis = 0;
        for (qsizetype i; (i = t.indexOf(QLatin1String("DD/MM/YY"), depuis, casse)) >= 0;) {
            // In "DD/MM/YYYY" at 0 the scan starts at 8 and stops at 10; the "Y" begin at 6, so
            // the count passed below is 10 - 6 = 4.
            const qsizetype fin_y = Fin_des_y(i + 8);
            const bool s = i - 3 >= depuis && Commence_par(t, i - 3, QLatin1String("[S]"));
            // With "[S]" the replacement starts at the marker, which goes with the form, and the
            // date is never put to the operator.
            Remplace_date(s ? i - 3 : i, fin_y, int(fin_y - (i + 6)), format, !s, depuis);
            if (passer) break;
        }
    }

    // 4. "MM/YY[YY]": month and year; an "M" right before goes with it.
    void Mois_annees() {
        const QString format = Site("62") ? QStringLiteral("mmm yy") : QStringLiteral("mm/yy");
        qsizetype depuis = 0;
        for (qsizetype i; (i = t.indexOf(QLatin1String("MM/YY"), depuis, casse)) >= 0;) {
            const qsizetype fin_y = Fin_des_y(i + 5);
            // In "MMM/YY" the search matches at 1, and the "M" at 0 would otherwise stay in front
            // of the printed month.
            const bool m = i - 1 >= depuis && (t.at(i - 1) == u'M' || t.at(i - 1) == u'm');
            Remplace_date(m ? i - 1 : i, fin_y, int(fin_y - (i + 3)), format, true, depuis);
            if (passer) break;
        }
    }

    // 5. "/YY[YY]", "DD/MM/YY" once written with a double "/": a whole date.
    void Annees_seules() {
        // The test comes first because the next step shortens every "//" of the line, not just the
        // one in a date. A line with no "/YY" left keeps its double slashes.
        if (!t.contains(QLatin1String("/YY"), casse)) return;
        while (t.contains(QLatin1String("//"))) t.replace(QLatin1String("//"), QLatin1String("/"));
        const QString format = Site("62") ? QStringLiteral("mmm yy") : QStringLiteral("dd/mm/yy");
        qsizetype depuis = 0;
        for (qsizetype i; (i = t.indexOf(QLatin1String("/YY"), depuis, casse)) >= 0;) {
            const qsizetype fin_y = Fin_des_y(i + 3);
            const bool jour_mois = i - 5 >= depuis && Commence_par(t, i - 5, QLatin1String("DD/MM"));
            Remplace_date(jour_mois ? i - 5 : i, fin_y, int(fin_y - (i + 1)), format, true, depuis);
            if (passer) break;
        }
    }

    // A date the operator confirms, asked once per print: the next field's answer.
    QString Champ_confirme(const QString& avant, const QString& date) {
        // The number moves on even when the answer is already known, so each copy gives a field
        // the same ordinal. This needs the counter to restart with each drawing, and adding,
        // removing or reordering passes that ask would shift the stored answers.
        const int ordinal = ++r.no_champ_courant;
        if (A_une_reponse(ordinal)) return r.reponses.at(ordinal - 1);
        const QString reponse =
            platform::InputBox(QStringLiteral("Confirmez le champ ") + avant + QStringLiteral(" : "), QString(), date)
                .value_or(QString());
        Enregistre(ordinal, reponse);
        return reponse;
    }

    // 7. "DDMMYY" and its longer forms: the current date and time. The form is read where it
    // stands, so that two batch codes of different lengths on one line each keep their own.
    void Horodatages() {
        struct Forme {
            QLatin1StringView motif;
            const char* format;
        };
        // Longest forms first: each one begins with "DDMMYY", so the short entry placed higher
        // would match them all and leave "HHMM" in the text.
        static const Forme formes[] = {
            {QLatin1String("DDMMYYHH24MI"), "ddmmyyhhmm"}, {QLatin1String("DDMMYYHHMMSS"), "ddmmyyhhmmss"},
            {QLatin1String("DDMMYYHHMM"), "ddmmyyhhmm"},   {QLatin1String("DDMMYYHH"), "ddmmyyhh"},
            {QLatin1String("DDMMYY"), "ddmmyy"},
        };
        qsizetype depuis = 0;
        for (qsizetype i; (i = t.indexOf(QLatin1String("DDMMYY"), depuis, casse)) >= 0;) {
            // The last entry equals the text searched for, so one entry matches each time and
            // `depuis` advances. Without it a plain "DDMMYY" would be found again forever.
            for (const Forme& f : formes) {
                if (!Commence_par(t, i, f.motif)) continue;
                const QString valeur = platform::Format_date(c.maintenant, QString::fromLatin1(f.format));
                t.replace(i, f.motif.size(), valeur);
                depuis = i + valeur.size();
                break;
            }
        }
    }

    // 8. The "§" fields. False when the line is dropped.
    bool Champs() {
        if (passer) return !t.contains(paragraphe);
        qsizetype depuis = 0;
        for (qsizetype i; (i = t.indexOf(paragraphe, depuis)) >= 0;) {
            qsizetype j = i + 1;
            while (j < t.size() && t.at(j) != u'.' && t.at(j) != u' ') ++j;
            const QString nom = t.mid(i + 1, j - i - 1).toUpper();
            // The "." or blank that ends the name is swallowed with the field: for "§LOT.A" the
            // name is "LOT", `fin` is 5, and the answer "123" gives "123A".
            const qsizetype fin = j < t.size() ? j + 1 : j;
            const int ordinal = ++r.no_champ_courant;
            const bool lot = nom == QLatin1String("LOT") || nom == QLatin1String("LOT_NR");
            QString reponse;
            // Tested before the stored answers, because a later field may have padded this ordinal
            // with an empty one, which would then print the line. The ordinal is already counted,
            // so the fields of later lines keep their numbers.
            if (lot && r.lot_saisi) {
                // A second batch field in the same drawing: the line goes (on every copy alike).
                return false;
            } else if (A_une_reponse(ordinal)) {
                reponse = r.reponses.at(ordinal - 1);
                if (lot) r.lot_saisi = true;
            } else {
                reponse = lot ? Demande_lot() : Demande_champ(nom);
                Enregistre(ordinal, reponse);
            }
            t.replace(i, fin - i, reponse);
            depuis = i + reponse.size();
        }
        return true;
    }

    QString Demande_lot() {
        const QString invite = QStringLiteral("Entrez le n° de lot de cette étiquette : ");
        const QString titre = QStringLiteral("N° lot étiquette");
        // Set whatever the operator answers, so even an empty batch number makes a second batch
        // field drop its line.
        r.lot_saisi = true;
        if (!Site("41")) return platform::InputBox(invite, titre).value_or(QString());
        const QString defaut = platform::Format_date(c.maintenant, QStringLiteral("ddmmyy"));
        // A cancelled box comes back as an empty text and is asked again, so this site cannot
        // leave the loop without a number.
        for (;;) {
            const QString reponse = platform::InputBox(invite, titre, defaut).value_or(QString());
            if (!platform::Trim(reponse).isEmpty()) return reponse;
            platform::MsgBox(QStringLiteral("Le n° de lot est obligatoire !"), platform::Boutons::Ok,
                             platform::Icone::Exclamation);
        }
    }

    static QString Demande_champ(const QString& nom) {
        static const struct {
            const char* nom;
            const char* invite;
        } champs[] = {
            {"DESCR", "Entrez la description de cette étiquette : "},
            {"DUREEM", "Entrez la durée en mois : "},
            {"DUREEJ", "Entrez la durée en jour : "},
            {"QUANTITE", "Entrez la quantité : "},
            {"ORDNR", "Entrez le numéro de commande : "},
        };
        for (const auto& champ : champs)
            if (nom == QLatin1String(champ.nom))
                return platform::InputBox(QString::fromUtf8(champ.invite)).value_or(QString());
        // An unknown name asks nothing. Champs still stores the empty answer under its ordinal,
        // and the field vanishes from the line.
        return QString();
    }

    const QString ligne;
    QString t;
    const bool passer;
    const Contexte_ligne_etiquette& c;
    Reponses_champs& r;
};

// The first run of ten blanks or more, whole; empty when there is none.
QString Premiere_tabulation(const QString& texte) {
    const qsizetype i = texte.indexOf(QLatin1String("          "));
    if (i < 0) return QString();
    qsizetype j = i;
    while (j < texte.size() && texte.at(j) == u' ') ++j;
    // The whole run is returned, not just ten blanks, so that replacing it leaves no blanks beside
    // the TAB.
    return texte.mid(i, j - i);
}

}  // namespace

QString Interprete_texte_etiquette(const QString& texte, bool passer, const Contexte_ligne_etiquette& contexte,
                                   Reponses_champs& reponses) {
    return Interpretation(texte, passer, contexte, reponses).Resultat();
}

QString Interprete_ligne_etiquette(const QString& texte, bool passer) {
    const Contexte_ligne_etiquette contexte{date_edition.isValid() ? date_edition : platform::Aujourdhui(),
                                            platform::Maintenant(), factories::usine.CODE_USINE_ORBEN};
    // Works on a copy of the print state, written back below. Without that the fields of the next
    // line would start again from the same ordinal and receive the answers of this one.
    Reponses_champs r{no_champ_courant, reponses_champs, nb_reponses_champs, lot_saisi};
    const QString resultat = Interprete_texte_etiquette(texte, passer, contexte, r);
    // The print state holds 16-bit counters, so a larger value is held at 32767 instead of
    // wrapping to a negative number.
    no_champ_courant = int16_t(std::min<int>(r.no_champ_courant, std::numeric_limits<int16_t>::max()));
    reponses_champs = r.reponses;
    nb_reponses_champs = int16_t(std::min<int>(r.nb_reponses, std::numeric_limits<int16_t>::max()));
    lot_saisi = r.lot_saisi;
    return resultat;
}

// After the interpretation there may still be a DATE( form: with `passer` only the first one was
// resolved, and an operator's answer can contain one.
QString Remplace_date_courante(const QString& texte, const QDateTime& maintenant) {
    const qsizetype i = texte.indexOf(QLatin1String("DATE("), 0, casse);
    if (i < 0) return texte;
    qsizetype fin = texte.indexOf(u')', i + 5);
    const bool fermee = fin >= 0;
    if (!fermee) fin = texte.size();
    QString format = texte.mid(i + 5, fin - i - 5);
    if (platform::Trim(format).isEmpty()) format = QStringLiteral("dd/mm/yyyy");
    return texte.left(i) + platform::Format_date(maintenant, format) + (fermee ? texte.mid(fin + 1) : QString());
}

QString Texte_document_ligne(const QString& ligne, const QDateTime& maintenant, bool rtf) {
    QString t = Remplace_date_courante(ligne, maintenant);
    // Replaces each occurrence of that exact run: if the first has 12 blanks, another of 12
    // becomes a TAB too, while one of 11 stays as blanks.
    if (const QString run = Premiere_tabulation(t); !run.isEmpty()) t.replace(run, QStringLiteral("\t"));
    // Done before the RTF step, which would turn the "ñ" into an escape that this search could not
    // find.
    const qsizetype alpha = t.indexOf(u'ñ');
    if (alpha >= 0) t.replace(alpha, 1, QStringLiteral("Alpha"));
    if (!rtf) return t;
    // The TABs are converted after the escaping, which would otherwise double the backslash of
    // "\tab". The blank after the word ends it in RTF, so letters that follow do not join it.
    return formats::Texte_rtf(t).replace(QLatin1Char('\t'), QStringLiteral("\\tab "));
}

QString Renvoie_texte_ligne_etiquette(const QString& texte, bool passer, Forme_document forme) {
    // Only Selon_site looks at the site configuration; a form named by the caller is kept as
    // given.
    if (forme == Forme_document::Selon_site)
        forme = foundation::configuration_site.WORD_PRESENT ? Forme_document::Texte : Forme_document::Rtf;
    return Texte_document_ligne(Interprete_ligne_etiquette(texte, passer), platform::Maintenant(),
                                forme == Forme_document::Rtf);
}

}  // namespace labels
