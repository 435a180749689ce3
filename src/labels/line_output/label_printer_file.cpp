#include "labels/line_output/label_printer_file.h"

#include "foundation/services/text_helpers.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/fonts.h"

namespace labels {
namespace {

// The byte of "ñ" in code page 850, and the one the label printers read as the alpha sign.
constexpr char ntilde_oem = char(0xA4);
constexpr char alpha_imprimante = char(0xFE);
// FRISCAVEN's printer reads lines of this many characters.
constexpr int16_t largeur_friscaven = 75;
// Beyond any line of a label: the centring of site 45 never runs further.
constexpr int blancs_maximum = 1000;

bool Site(const QString& site, const char* numero) { return platform::Trim(site) == QLatin1String(numero); }

// Site 45's largest texts: trimmed, then centred with blanks while narrower than the width - 2 mm.
QString Centre_site_45(const QString& texte, double largeur) {
    const platform::Police police = platform::Police_imprimante();
    const QString t = platform::Trim(texte);
    int n = 0;
    auto avec = [&](int k) { return QString(k, u' ') + t + QString(k, u' '); };
    while (n < blancs_maximum && platform::Largeur_texte_police(police, avec(n)) < largeur - 2) ++n;
    return avec(n);
}

}  // namespace

int Code_police_etiquette(double taille, const QString& site, bool format_nc, const QString& texte) {
    if (format_nc) {
        if (texte.isEmpty() || taille < 10) return 1;
        if (taille < 14) return 3;
        if (taille < 18) return 4;
        return texte.size() < 15 ? 9 : 8;
    }
    if (taille < 10) return 3;
    if (Site(site, "20")) return taille < 14 ? 2 : 5;
    if (Site(site, "45")) {
        if (taille < 14) return platform::Trim(texte).isEmpty() ? 1 : 4;
        return taille < 15.5 ? 4 : 9;
    }
    if (Site(site, "50")) return taille < 14 ? 2 : 4;
    return taille < 14 ? 2 : 1;
}

QByteArray Ligne_fichier_etiquette(const QString& texte, const Ligne_imprimante_texte& ligne) {
    // Any control character of the text, a CR or LF as the others (a DOS reader ends the file at
    // Ctrl-Z), becomes a blank: the file stays one line per piece.
    // The text as the printer's code page holds it first: the padding and centring below count the
    // characters written ("œ" is two, "oe").
    QString t = platform::Texte_page_oem(texte);
    for (QChar& c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = u' ';
    const int code = Code_police_etiquette(ligne.taille, ligne.site, ligne.nc, t);
    if (!ligne.nc && code == 9 && Site(ligne.site, "45")) t = Centre_site_45(t, ligne.largeur);
    if (platform::Trim(ligne.nom_usine) == QLatin1String("FRISCAVEN"))
        t = foundation::Cadre_gauche(t, largeur_friscaven);
    QString l;
    if (ligne.nc)
        l = QString::number(code) + QStringLiteral(",\"") + t.replace(u'"', u'\'') + QStringLiteral("\", ");
    else
        l = QStringLiteral("    ") + QString::number(code) + QLatin1Char(',') + t;
    QByteArray octets = platform::Encode_oem(l);
    if (const qsizetype i = octets.indexOf(ntilde_oem); i >= 0) octets[i] = alpha_imprimante;
    return octets + "\r\n";
}

bool Ajoute_ligne_fichier_etiquette(const QString& chemin, const QString& texte, const Ligne_imprimante_texte& ligne) {
    return platform::Ajoute_octets(chemin, Ligne_fichier_etiquette(texte, ligne));
}

}  // namespace labels
