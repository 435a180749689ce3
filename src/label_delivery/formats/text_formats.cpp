/*
 * Builds the lines of the label text formats in memory and keeps no state between calls except
 * compiled regular expressions. Control characters are blanked one for one, so lengths and
 * positions hold whether a text is cut before or after that step. ETQ and LIM take every line of
 * the label, whereas ALL, KELPO and ZEFT choose lines by their tag and report in `balisee` whether
 * they met one. In ALL and KELPO the tag also decides how the text is split: "GPC" texts by
 * length, guaranteed values into name, value and unit, the others not at all.
 */
#include "label_delivery/formats/text_formats.h"

#include <QRegularExpression>

#include "foundation/services/text_helpers.h"
#include "platform/system/file_names.h"

namespace label_delivery {

namespace {

using foundation::Cadre_droite;
using foundation::Cadre_gauche;

// ETQ lines are widened to this many characters at their first long run of blanks.
constexpr qsizetype largeur_ligne_etq = 80;
constexpr qsizetype blancs_minimum_etq = 8;
// Longest part of a "GPC" text, and longest ZEFT piece.
constexpr qsizetype longueur_partie_gpc = 200;
constexpr qsizetype longueur_morceau_zeft = 40;
// The name and value columns of a KELPO line; one blank and the unit follow them, the unit without
// a width of its own.
constexpr int16_t largeur_nom_kelpo = 60;
constexpr int16_t largeur_valeur_kelpo = 10;

// The ETQ line's first run of at least eight blanks followed by text, resized so the line is 80
// characters long (one blank at least).
QString Ajuste_blancs_etq(const QString& texte) {
    static const QRegularExpression blancs(QStringLiteral(" {8,}(?=\\S)"));
    const QRegularExpressionMatch m = blancs.match(texte);
    if (!m.hasMatch()) return texte;
    // The width the rest of the line leaves free: a text of 30 characters with a run of 10 blanks
    // has 20 others, so the run becomes 60. The tag is added later and is not counted in the 80.
    const qsizetype n = largeur_ligne_etq - (texte.size() - m.capturedLength());
    return texte.left(m.capturedStart()) + QString(n > 1 ? n : 1, u' ') + texte.mid(m.capturedEnd());
}

// Used only to recognise headings, so "Oligo-éléments" compares equal to "OLIGO-ELEMENTS"; the
// line itself is written with its own case and accents.
QString Majuscules_sans_accents(const QString& texte) {
    return foundation::Supprime_accents(texte.trimmed().toLower()).toUpper();
}

// Whether a text of one or two characters reads as a number ("5", "16", ".5", "6.", " 1", "1 ").
bool Lu_comme_nombre(QStringView texte) {
    // A sign with a digit ("-5") passes too, as does a comma in place of the point; a sign or a
    // point alone does not.
    static const QRegularExpression nombre(QStringLiteral("^[+-]?(\\d+[.,]?\\d*|[.,]\\d+)$"));
    const QString t = texte.trimmed().toString();
    return !t.isEmpty() && nombre.match(t).hasMatch();
}

bool Est_chiffre(QChar c) { return c >= u'0' && c <= u'9'; }

// A tag's section and sub-tag.
struct Balise {
    QString section;
    QString sous_balise;
};
// Only the first comma separates: "GAR,GAR" gives GAR twice, and "A,B,C" gives "A" and "B,C".
Balise Decoupe_balise(const QString& balise) {
    const qsizetype virgule = balise.indexOf(QLatin1Char(','));
    if (virgule < 0) return {balise.trimmed(), balise.trimmed()};
    return {balise.left(virgule).trimmed(), balise.mid(virgule + 1).trimmed()};
}

bool Est_balisee(const labels::Type_ligne_etiquette_simplifiee& l) { return !l.balise.trimmed().isEmpty(); }

}  // namespace

QString Texte_sur_une_ligne(const QString& texte) {
    QString r = texte;
    for (QChar& c : r)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = u' ';
    return r;
}

QString Champ_barre(const QString& texte) { return Texte_sur_une_ligne(texte).replace(u'|', u' '); }

// Code and name are joined with nothing between them: "12/3" and "Porc 5%" give "12-3Porc 5.ETQ"
// before the general cleaning.
QString Nom_fichier_etq(const QString& code_produit, const QString& nom_produit) {
    QString nom = code_produit + nom_produit + QStringLiteral(".ETQ");
    nom.remove(u'%').remove(u'*').remove(u'\\').replace(u'/', u'-');
    return platform::Nom_fichier_nettoye(nom);
}

// The two header lines take the code and the version from the first label line, which is why an
// empty label returns before `front()` is called.
QStringList Lignes_etq(const labels::Lignes_simplifiees& lignes) {
    if (lignes.empty()) return {};
    QStringList r{QStringLiteral("num*") + Texte_sur_une_ligne(lignes.front().code_produit),
                  QStringLiteral("ver*") + QString::number(lignes.front().version_affichee)};
    for (const auto& l : lignes) {
        const QString texte = Ajuste_blancs_etq(Texte_sur_une_ligne(l.texte));
        const QString nu = Majuscules_sans_accents(l.texte);
        QString balise = Texte_sur_une_ligne(l.balise);
        // The whole trimmed text must be the heading, not just contain it; a match replaces
        // whatever tag the line carried.
        if (nu == QLatin1String("VITAMINES") || nu == QLatin1String("OLIGO-ELEMENTS"))
            balise = QStringLiteral("add*");
        else if (nu == QLatin1String("CONSTITUANTS ANALYTIQUES"))
            balise = QStringLiteral("gar*");
        // "ver*" belongs to the header's version line, so a label line with that tag is renamed to
        // keep the two apart.
        if (balise == QLatin1String("ver*")) balise = QStringLiteral("rev*");
        r << balise + texte;
    }
    return r;
}

// Each line repeats the code and the first text, and empty lines are numbered too: code A1 with
// texts X and Y gives "A1|X|1|X|" then "A1|X|2|Y|".
QStringList Lignes_lim(const QString& code, const labels::Lignes_simplifiees& lignes) {
    QStringList r;
    if (lignes.empty()) return r;
    const QString premiere = Champ_barre(lignes.front().texte);
    const QString champ_code = Champ_barre(code);
    int n = 0;
    for (const auto& l : lignes)
        r << champ_code + QLatin1Char('|') + premiere + QLatin1Char('|') + QString::number(++n) + QLatin1Char('|') +
                 Champ_barre(l.texte) + QLatin1Char('|');
    return r;
}

// Scans backwards for a blank that follows a digit. In "Vitamine A 15000 UI" the scan skips "UI",
// stops at p = 16 on the last 0, then k moves back to 11: name "Vitamine A", value "15000", unit
// "UI". A number glued to its unit, as in "Fer 30%", is skipped as a word, and the whole text
// stays the name.
Nom_valeur_unite Decoupe_nom_valeur_unite(const QString& texte) {
    // Positions from 1, as the scan is described; t[p - 1] is the character at p.
    const QString& t = texte;
    qsizetype p = t.size();
    for (;;) {
        while (p >= 1 && t[p - 1] != u' ') --p;  // the word
        while (p >= 1 && t[p - 1] == u' ') --p;  // the blanks before it
        // No earlier word is left to test; this also ends the scan of an empty text.
        if (p <= 1) return {texte.trimmed(), {}, {}};
        if (Est_chiffre(t[p - 1])) break;
    }
    const QString unite = t.mid(p).trimmed();
    // k moves back while the two characters at k - 1 and k read as a number. A blank beside a
    // digit passes, so "1 000" stays one value; a letter or two blanks stop it.
    qsizetype k = p;  // the value starts at k
    while (k - 1 >= 2 && Lu_comme_nombre(QStringView(t).mid(k - 2, 2))) --k;
    return {t.left(k - 1).trimmed(), t.mid(k - 1, p - k + 1).trimmed(), unite};
}

// With 250 characters and the last usable "/" at index 180, the parts hold 180 and 69 characters.
// Each turn removes at least the "/", so the loop ends; an empty text gives no part.
QStringList Parties_gpc(const QString& texte) {
    QStringList parties;
    QString reste = texte;
    while (reste.size() > longueur_partie_gpc) {
        const qsizetype barre = reste.left(longueur_partie_gpc).lastIndexOf(u'/');
        if (barre >= 0) {
            parties << reste.left(barre);
            reste = reste.mid(barre + 1).trimmed();
        } else {
            parties << reste.left(longueur_partie_gpc);
            reste = reste.mid(longueur_partie_gpc);
        }
    }
    if (!reste.isEmpty()) parties << reste;
    return parties;
}

Lignes_balisees Lignes_format_balise(const labels::Lignes_simplifiees& lignes, const QString& code_formule,
                                     Format_balise format) {
    Lignes_balisees r;
    QString section_courante;
    QString sous_balise_courante;
    int compteur_section = 0;
    int compteur_sous_balise = 0;
    for (const auto& l : lignes) {
        if (!Est_balisee(l)) continue;
        const Balise b = Decoupe_balise(Champ_barre(l.balise));
        // `balisee` still tells here whether an earlier tagged line exists, so it must be set
        // after this test. The counters follow consecutive lines: "GAR,A", "GAR,B", "ADD,ADD" are
        // numbered 1/1, 2/1 and 1/1, and a section that comes back later starts again at 1.
        if (!r.balisee || b.section != section_courante) {
            compteur_section = 1;
            compteur_sous_balise = 1;
        } else {
            ++compteur_section;
            compteur_sous_balise = b.sous_balise == sous_balise_courante ? compteur_sous_balise + 1 : 1;
        }
        r.balisee = true;
        section_courante = b.section;
        sous_balise_courante = b.sous_balise;
        const QString prefixe = Cadre_gauche(Champ_barre(code_formule), 15) + QStringLiteral("|18|") +
                                Cadre_gauche(b.section, 3) + QLatin1Char('|') + Cadre_droite(compteur_section, 3) +
                                QLatin1Char('|') + QString(15, u' ') + QLatin1Char('|') +
                                Cadre_gauche(b.sous_balise, 3) + QLatin1Char('|') +
                                Cadre_droite(compteur_sous_balise, 3) + QLatin1Char('|');
        const auto record_18 = [&](int partie, const QString& valeur) {
            r.lignes << prefixe + Cadre_droite(partie, 3) + QLatin1Char('|') + Champ_barre(valeur);
        };
        // Comes before the choice of format, so "GPC" texts are written as record 18 in KELPO too.
        // An empty one writes no line but still counts as tagged.
        if (b.sous_balise == QLatin1String("GPC")) {
            int partie = 0;
            for (const QString& p : Parties_gpc(l.texte)) record_18(++partie, p);
            continue;
        }
        // Other sub-tags of these sections keep their text whole as the name, even when it ends
        // like a value with a unit.
        const bool garantie = (b.section == QLatin1String("GAR") && b.sous_balise == QLatin1String("GAR")) ||
                              (b.section == QLatin1String("ADD") && b.sous_balise == QLatin1String("ADD"));
        const Nom_valeur_unite nvu =
            garantie && !l.texte.isEmpty() ? Decoupe_nom_valeur_unite(l.texte) : Nom_valeur_unite{l.texte, {}, {}};
        if (format == Format_balise::All) {
            record_18(1, nvu.nom);
            if (!nvu.valeur.isEmpty()) record_18(2, nvu.valeur);
            if (!nvu.unite.isEmpty()) record_18(3, nvu.unite);
        } else {
            r.lignes << (b.section == QLatin1String("GAR") ? QStringLiteral("gar*") : QStringLiteral("add*")) +
                            Cadre_gauche(Texte_sur_une_ligne(nvu.nom), largeur_nom_kelpo) +
                            Cadre_droite(Texte_sur_une_ligne(nvu.valeur), largeur_valeur_kelpo) + QLatin1Char(' ') +
                            Texte_sur_une_ligne(nvu.unite);
        }
    }
    return r;
}

QString Sans_paires_de_blancs(QString texte) {
    while (texte.contains(QLatin1String("  "))) texte.replace(QLatin1String("  "), QString());
    return texte;
}

// If character 41 continues a word, the cut moves back to just after the last blank: with that
// blank at index 35 the piece has 36 characters. A word longer than 40 is cut at 40. The single
// piece for an empty text lets Lignes_zeft still write that line.
QStringList Morceaux_zeft(const QString& texte) {
    if (texte.isEmpty()) return {QString()};
    QStringList morceaux;
    QString reste = texte;
    while (!reste.isEmpty()) {
        QString morceau = reste.left(longueur_morceau_zeft);
        if (reste.size() > longueur_morceau_zeft && reste[longueur_morceau_zeft] != u' ' && morceau.contains(u' '))
            morceau = morceau.left(morceau.lastIndexOf(u' ') + 1);
        morceaux << morceau;
        reste = reste.mid(morceau.size());
        if (reste.startsWith(u' ')) reste = reste.mid(1);
    }
    return morceaux;
}

// Untagged lines with a text are left out; untagged empty ones are written but do not set
// `balisee`.
Lignes_balisees Lignes_zeft(const labels::Lignes_simplifiees& lignes) {
    Lignes_balisees r;
    for (const auto& l : lignes) {
        const bool balisee = Est_balisee(l);
        if (!balisee && !l.texte.trimmed().isEmpty()) continue;
        r.balisee = r.balisee || balisee;
        QString texte = Texte_sur_une_ligne(l.texte);
        // Added before the text is cut, so the "/" and the version count in the 40 characters; the
        // tag, put before each piece, does not.
        if (l.balise == QLatin1String("art*")) texte += QLatin1Char('/') + QString::number(l.version_affichee);
        const QString balise = Texte_sur_une_ligne(l.balise);
        for (const QString& m : Morceaux_zeft(Sans_paires_de_blancs(texte))) r.lignes << balise + m;
    }
    return r;
}

}  // namespace label_delivery
