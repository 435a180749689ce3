/*
 * Builds the header lines of the DMP and NC files, recounts their text lines and turns DMP lines
 * into ETI content. The functions share no state and work on lists of byte lines without line
 * ends. For each label, the sending joins a header whose counts are 0 to the text lines, splits
 * the whole file again and passes it through the matching count function. The ETI conversion reads
 * a finished DMP file, so it relies on the same block layout. Headers and count functions must
 * agree on the number of lines in each part.
 */
#include "label_delivery/formats/printer_formats.h"

#include "foundation/services/date_helpers.h"
#include "foundation/services/text_helpers.h"
#include "label_delivery/formats/text_formats.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"

namespace label_delivery {

namespace {

using foundation::Cadre_droite;
using foundation::Cadre_gauche;

// These sizes mirror the lists returned by Entete_dmp, Entete_fichier_nc and Entete_slabel. A line
// added to or removed from one of them without its constant would make the count functions
// overwrite a wrong line.
constexpr qsizetype lignes_tete_dmp = 4;       // the block's lines before its count
constexpr qsizetype lignes_fichier_nc = 7;     // the NC file's own header
constexpr qsizetype lignes_tete_slabel = 6;    // the record's lines before its counts
constexpr qsizetype lignes_compte_slabel = 5;  // its count lines
constexpr int16_t largeur_ligne_eti_30 = 80;

QByteArray Oem(const QString& texte) { return platform::Encode_oem(texte); }

// A text between double quotes, on one line and without a double quote of its own (an apostrophe
// in its place, as in the label's text lines): it can neither end the field nor the line.
QString Guillemets(const QString& texte) {
    return QLatin1Char('"') + Texte_sur_une_ligne(texte).replace(u'"', u'\'') + QLatin1Char('"');
}

QByteArray Compte_dmp(qsizetype n) { return "   " + QByteArray::number(n) + ","; }
QByteArray Compte_slabel(qsizetype n) { return QByteArray::number(n) + ", "; }

// Compares as numbers, so " 071" matches 71; a site that is empty or not a number matches none.
bool Site_parmi(const QString& site, std::initializer_list<int> sites) {
    bool ok = false;
    const int n = platform::Trim(site).toInt(&ok);
    if (!ok) return false;
    for (int s : sites)
        if (s == n) return true;
    return false;
}

}  // namespace

Lignes_octets Decoupe_lignes_octets(const QByteArray& contenu) {
    Lignes_octets lignes = contenu.split('\n');
    // Content ending in a line end leaves one empty piece after the split, which is not a line:
    // "a\r\nb\r\n" gives a and b. Only that one goes, so a real blank last line is kept and
    // counted.
    if (!lignes.isEmpty() && lignes.back().isEmpty()) lignes.removeLast();
    for (QByteArray& l : lignes)
        if (l.endsWith('\r')) l.chop(1);
    return lignes;
}

// The last line gets its CR LF too, so text lines can be appended directly after a joined header.
QByteArray Joint_lignes_octets(const Lignes_octets& lignes) {
    QByteArray r;
    for (const QByteArray& l : lignes) r += l + "\r\n";
    return r;
}

QString Code_imprimante_dmp(const QString& site, const QString& code,
                            const labels::Type_ligne_etiquette_simplifiee& l) {
    if (Site_parmi(site, {130, 530, 143, 144})) return l.numero_formule;
    if (Site_parmi(site, {71})) return code;
    // With an empty code, Entete_dmp puts the label number on the third line instead.
    return {};
}

Lignes_octets Entete_dmp(const labels::Type_ligne_etiquette_simplifiee& premiere, const QString& code,
                         const QString& code_imprimante, const QDateTime& maintenant) {
    const QString numero = QString::number(premiere.numero_etiquette);
    // Without their leading blanks: a line beginning with " WK" or " DMP" is the next label's
    // header for the counts and the ETI files (a label file named " WK1.LLB" would end its block).
    const QString imprimante = code_imprimante.isEmpty() ? numero.trimmed().leftJustified(5)
                                                         : platform::LTrim(Texte_sur_une_ligne(code_imprimante));
    const QString code_ligne = platform::LTrim(Texte_sur_une_ligne(code));
    return {
        Oem(QStringLiteral(" WK  ") + maintenant.toString(QStringLiteral("HH:mm"))),
        Oem(QStringLiteral(" DMP ") + foundation::Formate_date_oracle(maintenant.date())),
        Oem(imprimante + QLatin1Char(',') + Texte_sur_une_ligne(premiere.nom_produit)),
        Oem(code_ligne.leftJustified(5) + QStringLiteral(",   0,   0,   0,") + Cadre_droite(numero, 4) +
            QStringLiteral(",   0,   0,   0,   0,") + code_ligne + QStringLiteral(",    ")),
        Compte_dmp(0),
    };
}

Lignes_octets Entete_fichier_nc(const QString& site, const QString& nom_usine, const QDateTime& maintenant) {
    return {
        Oem(Guillemets(QStringLiteral("SLABEL")) + QStringLiteral(", ")),
        Oem(Texte_sur_une_ligne(site) + QLatin1Char(',') + Guillemets(nom_usine) + QStringLiteral(", ")),
        Oem(Guillemets(QStringLiteral("WL")) + QStringLiteral(", ")),
        Oem(Guillemets(QStringLiteral("EXP")) + QStringLiteral(", ")),
        Oem(Guillemets(maintenant.date().toString(QStringLiteral("dd/MM/yy"))) + QStringLiteral(", ")),
        Oem(Guillemets(maintenant.time().toString(QStringLiteral("HH:mm:ss"))) + QStringLiteral(", ")),
        "3,0,0,1, ",
    };
}

Lignes_octets Entete_slabel(const labels::Type_ligne_etiquette_simplifiee& premiere, const QString& code,
                            const QDate& jour) {
    const QByteArray date = Oem(Guillemets(jour.toString(QStringLiteral("dd/MM/yy"))) + QStringLiteral(", "));
    return {
        Oem(Guillemets(code) + QStringLiteral(", ")),
        Oem(Guillemets(premiere.nom_produit) + QStringLiteral(", ")),
        "5, ",
        date,
        date,
        "\" \", ",
        Compte_slabel(0),
        Compte_slabel(0),
        "0, ",
        "0, ",
        Compte_slabel(0),
    };
}

Lignes_octets Compte_lignes_dmp(const Lignes_octets& lignes) {
    Lignes_octets r;
    const qsizetype n = lignes.size();
    qsizetype i = 0;
    while (i < n) {
        // The four head lines are copied without being examined, and this also guarantees
        // progress: each turn consumes at least the " WK" line that stopped the previous one.
        for (qsizetype k = 0; k < lignes_tete_dmp && i < n; ++k) r << lignes[i++];
        if (i < n) ++i;  // the old count
        qsizetype j = i;
        while (j < n && !lignes[j].startsWith(" WK")) ++j;
        // The old count is dropped and a new one computed, so recounting earlier blocks each time
        // a label is added is harmless. A block of 4 head lines, "   0," and 2 text lines gets "
        // 2,".
        r << Compte_dmp(j - i);
        for (; i < j; ++i) r << lignes[i];
    }
    return r;
}

Lignes_octets Compte_lignes_slabel(const Lignes_octets& lignes) {
    Lignes_octets r;
    const qsizetype n = lignes.size();
    qsizetype i = 0;
    for (; i < lignes_fichier_nc && i < n; ++i) r << lignes[i];
    while (i < n) {
        // The head must be skipped by number, since its code, name and date lines begin with a
        // double quote and would pass for the next record.
        for (qsizetype k = 0; k < lignes_tete_slabel && i < n; ++k) r << lignes[i++];
        for (qsizetype k = 0; k < lignes_compte_slabel && i < n; ++k) ++i;  // the old counts
        qsizetype j = i;
        while (j < n && !lignes[j].startsWith('"')) ++j;
        const qsizetype compte = j - i;
        // Five lines replace the five skipped, the third and fourth staying 0: three text lines
        // give 3, 3, 0, 0, 3.
        r << Compte_slabel(compte) << Compte_slabel(compte) << "0, "
          << "0, " << Compte_slabel(compte);
        for (; i < j; ++i) r << lignes[i];
    }
    return r;
}

Fichier_eti Nettoie_fichier_eti(const Lignes_octets& lignes, bool site_30,
                                const std::function<QString(const QString&)>& interprete) {
    Fichier_eti r;
    const qsizetype n = lignes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QByteArray& octets = lignes[i];
        if (site_30 && octets.startsWith(" WK")) {
            // With the loop's own increment this passes five lines: " WK", the three other head
            // lines and the count.
            i += 4;  // the header's other lines
            continue;
        }
        // Away from site 30 the block's third and fourth lines and its count stay in the output,
        // and are included in nb_lignes.
        if (octets.startsWith(" WK") || octets.startsWith(" DMP")) continue;
        QString texte = platform::Decode_oem(octets);
        if (!site_30) {
            r.contenu += Oem(interprete(texte)) + "\r\n";
            ++r.nb_lignes;
            continue;
        }
        texte = platform::LTrim(texte);
        // Drops the second character, the comma after a one-digit font code: "2,Protéine" becomes
        // "2Protéine".
        if (!texte.isEmpty()) texte.remove(1, 1);
        texte = Cadre_gauche(texte, largeur_ligne_eti_30);
        // Tested before the line is interpreted, while the date forms and "§" fields are still in
        // the text; a dropped line is not counted.
        if (texte.contains(QLatin1String("DD/MM/YY")) || texte.contains(QLatin1String("DATE("), Qt::CaseInsensitive) ||
            texte.contains(u'§'))
            continue;
        r.contenu += Oem(interprete(texte));
        ++r.nb_lignes;
    }
    // When no line was kept, the content stays empty rather than holding a lone line end.
    if (site_30 && r.nb_lignes > 0) r.contenu += "\r\n";
    return r;
}

}  // namespace label_delivery
