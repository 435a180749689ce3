#include "formats/documents/rtf_writer.h"

#include <cmath>

#include "platform/text/textfile.h"

namespace formats {

QStringList Entete_rtf() {
    return {QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl"
                           "{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}"
                           "{\\f2\\fswiss\\fprq2\\fcharset0 Arial;}"
                           "{\\f3\\fmodern\\fprq1\\fcharset0 Courier New;}}"),
            QStringLiteral("{\\*\\generator Msftedit 5.41.15.1507;}\\viewkind4\\uc1")};
}

long long Entier_rtf(double valeur, long long minimum, long long maximum) {
    if (std::isnan(valeur)) return minimum;
    if (valeur <= double(minimum)) return minimum;
    if (valeur >= double(maximum)) return maximum;
    return static_cast<long long>(valeur);
}

long long Retrait_droit_rtf(double largeur) {
    return Entier_rtf(std::floor((165.9 - largeur) * 56.7), -twips_maximum_rtf, twips_maximum_rtf);
}

QString Texte_rtf(const QString& texte) {
    QString r;
    r.reserve(texte.size() + 8);
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte.at(i);
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            r += QLatin1Char('\\');
            r += c;
        } else if (u == u'\r' || u == u'\n') {
            // A line break of the text (CR, LF or both) is a line break of the paragraph: raw, a
            // reader would drop it.
            if (u == u'\r' && i + 1 < texte.size() && texte.at(i + 1) == u'\n') ++i;
            r += QStringLiteral("\\line ");
        } else if ((u < 0x20 && u != u'\t') || u == 0x7f) {
            // Any other control character as its code: raw, it would be taken for the document's.
            r += QStringLiteral("\\'%1").arg(int(u), 2, 16, QLatin1Char('0'));
        } else if (u < 0x80) {
            r += c;
        } else {
            // Raw 8-bit bytes are legal RTF but several readers drop them; the escaped form reads
            // everywhere and still names the letter of the declared code page.
            const QByteArray octets = platform::Encode_windows(QString(c));
            if (octets.size() == 1 && static_cast<unsigned char>(octets[0]) >= 0x80 && octets[0] != '?')
                r += QStringLiteral("\\'%1").arg(static_cast<unsigned char>(octets[0]), 2, 16, QLatin1Char('0'));
            else
                r += QStringLiteral("\\u%1?").arg(static_cast<int16_t>(u));
        }
    }
    return r;
}

namespace {

QString Debut_paragraphe(double taille, int police, bool gras, bool italique, double largeur) {
    if (taille == 0) taille = 10;
    if (police == 0) police = 3;
    if (largeur == 0) largeur = 180;
    QString r = QStringLiteral("\\pard\\f") + QString::number(police) + QStringLiteral("\\fs") +
                QString::number(Entier_rtf(std::floor(2 * taille), 0, demi_points_maximum_rtf)) +
                (gras ? QStringLiteral("\\b") : QStringLiteral("\\b0")) +
                (italique ? QStringLiteral("\\i") : QStringLiteral("\\i0"));
    if (largeur != 170) r += QStringLiteral("\\ri") + QString::number(Retrait_droit_rtf(largeur));
    return r + QLatin1Char(' ');
}

}  // namespace

QString Renvoie_paragraphe_rtf(const QString& texte, double taille, int police, bool gras, bool italique,
                               double largeur) {
    return Debut_paragraphe(taille, police, gras, italique, largeur) + Texte_rtf(texte) + QStringLiteral("\\par");
}

QString Paragraphe_saut_page_rtf(int police) {
    return Debut_paragraphe(10, police, false, false, 180) + QStringLiteral("\\page \\par");
}

bool Ecrit_entete_rtf(const QString& chemin) { return platform::Ecrit_fichier_windows(chemin, Entete_rtf()); }

}  // namespace formats
