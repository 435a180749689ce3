/*
 * Builds RTF in two stages: labels are first typed as body fragments into a Document_etiquettes,
 * then the whole file is assembled from it. Successive labels can go into one document, since
 * typing only appends to its body and font list. The body names a font by its index in that list,
 * so an entry must keep its place once used. The font table is made from the finished list at
 * assembly, which is why all labels must be typed before the file is written.
 */
#include "labels/word_output/word_output.h"

#include <cmath>

#include "factories/masks/label_masks.h"
#include "formats/documents/rtf_writer.h"
#include "labels/line_language/line_language.h"
#include "platform/text/textfile.h"

namespace labels {
namespace {

// The text boxes of a mask's fixed texts, in twips: 205 points from the left, 10 from the top,
// 45 points wide and 350 high.
constexpr int boite_gauche = 4100;
constexpr int boite_haut = 200;
constexpr int boite_largeur = 900;
constexpr int boite_hauteur = 7000;
// A box's fill half transparent (the opacity in 1/65536).
constexpr int opacite_boite = 32768;
// A line holding this marks the recto/verso separator.
const QLatin1String separateur_pages("=====");

// The number of a font in the document's table, added when new. A name keeps only what the font
// table can hold (its ";" ends the name, braces and backslashes are RTF's own).
int Numero_police(Document_etiquettes& document, QString nom) {
    // For example "Arial;{x}" is kept as "Arialx"; a name with nothing left falls back to Arial.
    nom.removeIf([](QChar c) { return c == u';' || c == u'{' || c == u'}' || c == u'\\' || c < u' '; });
    nom = nom.trimmed();
    if (nom.isEmpty()) nom = QStringLiteral("Arial");
    // The match is exact, so two spellings that differ in case get two entries.
    qsizetype i = document.polices.indexOf(nom);
    if (i < 0) {
        document.polices << nom;
        i = document.polices.size() - 1;
    }
    return int(i);
}

// RTF counts font sizes in half-points: 10.5 points gives \fs21.
QString Taille(double taille) {
    return QStringLiteral("\\fs") +
           QString::number(formats::Entier_rtf(std::round(2 * taille), 1, formats::demi_points_maximum_rtf));
}

}  // namespace

// The mask's boxes are typed before the label's lines. The scale applies to the lines alone: the
// boxes keep the mask's own sizes.
void Ecrit_etiquette_word(Document_etiquettes& document, const Lignes_simplifiees& lignes, bool saut_final,
                          double echelle, int code_usine, int no_masque, bool passer) {
    if (echelle == 0) echelle = 1;
    if (no_masque != 0) {
        // Must come before the loop, which reads the shared list factories::textes_masque.
        factories::Lit_textes_masque(code_usine, no_masque);
        // Each box shows the first line's product name; a label without lines gives empty boxes.
        const QString nom = lignes.empty() ? QString() : lignes.front().nom_produit;
        for (const factories::Type_texte_masque& t : factories::textes_masque) {
            const QString police = QStringLiteral("\\f") + QString::number(Numero_police(document, t.police));
            // RTF wants the box's edges, not its size: right is 4100 + 900 = 5000, bottom 200 +
            // 7000 = 7200. The groups opened here are closed by the "}}}" of the last fragment.
            document.corps << QStringLiteral(
                                  "{\\shp{\\*\\shpinst\\shpleft%1\\shptop%2\\shpright%3\\shpbottom%4\\shpfhdr0"
                                  "\\shpbxcolumn\\shpbypara\\shpwr3\\shpz0")
                                  .arg(boite_gauche)
                                  .arg(boite_haut)
                                  .arg(boite_gauche + boite_largeur)
                                  .arg(boite_haut + boite_hauteur)
                           << QStringLiteral(
                                  "{\\sp{\\sn shapeType}{\\sv 202}}{\\sp{\\sn txflTextFlow}{\\sv 3}}"
                                  "{\\sp{\\sn fillOpacity}{\\sv %1}}{\\sp{\\sn fLine}{\\sv 0}}")
                                  .arg(opacite_boite)
                           << QStringLiteral("{\\shptxt\\pard\\plain") + police + Taille(t.taille) +
                                  (t.gras ? QStringLiteral("\\b ") : QStringLiteral("\\b0 ")) +
                                  formats::Texte_rtf(nom) + QStringLiteral("\\par}}}");
        }
    }
    for (const Type_ligne_etiquette_simplifiee& l : lignes) {
        // The whole line gives way to the page break, with any other text it holds.
        if (l.texte.contains(separateur_pages)) {
            document.corps << QStringLiteral("\\pard\\plain\\page");
            continue;
        }
        const QString police = QStringLiteral("\\f") + QString::number(Numero_police(document, l.police));
        // \plain clears the previous line's styles, so only those set need writing. The blank ends
        // the last control word; without it the text's first letters would be read as part of it.
        document.corps << QStringLiteral("\\pard\\plain") + police + Taille(l.taille * echelle) +
                              (l.gras ? QStringLiteral("\\b") : QString()) +
                              (l.italique ? QStringLiteral("\\i") : QString()) +
                              (l.souligne ? QStringLiteral("\\ul") : QStringLiteral("\\ulnone")) + QLatin1Char(' ') +
                              Renvoie_texte_ligne_etiquette(l.texte, passer, Forme_document::Rtf) +
                              QStringLiteral("\\par");
    }
    if (saut_final) document.corps << QStringLiteral("\\pard\\plain\\page");
}

QStringList Lignes_document_rtf(const Document_etiquettes& document) {
    QString table = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl");
    for (qsizetype i = 0; i < document.polices.size(); ++i)
        table += QStringLiteral("{\\f") + QString::number(i) + QStringLiteral("\\fnil\\fcharset0 ") +
                 formats::Texte_rtf(document.polices[i]) + QStringLiteral(";}");
    // \deff0 makes font 0 the default, so the table needs one even when no text was typed.
    if (document.polices.isEmpty()) table += QStringLiteral("{\\f0\\fswiss\\fcharset0 Arial;}");
    table += QLatin1Char('}');
    QStringList r{table, QStringLiteral("\\viewkind4\\uc1")};
    // The last brace closes the group opened by "{\rtf1".
    r << document.corps << QStringLiteral("}");
    return r;
}

bool Ecrit_document_rtf(const QString& chemin, const Document_etiquettes& document) {
    return platform::Ecrit_fichier_windows(chemin, Lignes_document_rtf(document));
}

}  // namespace labels
