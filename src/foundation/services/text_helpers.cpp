/*
 * Turns values and texts into the exact character runs that fixed-width fields, number columns and
 * SQL literals need, and cuts texts and file masks into pieces. The framing functions follow one
 * path: the width is raised to at least 0, the value becomes text according to its type, then that
 * text is cut or padded. They differ in how a number becomes text, which decides whether 0.5 opens
 * with a point, a zero or a blank. Nothing is kept between calls, but Formate_decimales depends on
 * the program-wide decimal separator.
 */
#include "foundation/services/text_helpers.h"

#include <QMetaType>
#include <algorithm>

#include "platform/text/format.h"

namespace foundation {
namespace {

bool Est_nul(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Str of a value that holds a number (integers exactly, singles with 7 digits).
QString Texte_str(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::Double: return platform::Str(v.toDouble());
        // Singles have their own conversion because widening one to double brings out digits it
        // never held: 0.1 would read as 0.10000000149.
        case QMetaType::Float: return platform::Str_simple(v.toFloat());
        // Unsigned values go apart because toLongLong cannot hold those above 9223372036854775807.
        // The blank in front takes the place Str leaves for the sign of a non-negative number.
        case QMetaType::ULongLong:
        case QMetaType::ULong: return QLatin1Char(' ') + QString::number(v.toULongLong());
        default: return platform::Str(v.toLongLong());
    }
}

// The text of a value that is not a number: texts as they are, Null empty, the rest as CStr.
QString Texte_brut(const QVariant& v) {
    if (Est_nul(v)) return QString();
    if (v.metaType().id() == QMetaType::QString) return v.toString();
    return platform::CStr(v);
}

QChar Caractere_remplissage(const QString& remplissage) {
    return remplissage.isEmpty() ? QLatin1Char(' ') : remplissage.at(0);
}

// A text framed in `l` characters, in one allocation: the factory files frame every field.
QString Cadre_texte(const QString& texte, int l, QChar remplissage, bool a_gauche) {
    // Must come before the copy: past this point l is greater than the text's length, so the
    // filled string has room for it. "AB" in 5 characters is then copied from position 0 on the
    // left, or from 5 - 2 = 3 on the right.
    if (texte.size() >= l) return texte.left(l);
    QString r(l, remplissage);
    std::copy(texte.cbegin(), texte.cend(), r.begin() + (a_gauche ? 0 : l - texte.size()));
    return r;
}

}  // namespace

QString Cadre_gauche(const QVariant& valeur, int16_t largeur, const QString& remplissage) {
    const int l = std::max<int>(0, largeur);
    // The cast reads the text in place, without a copy, and is valid only because the type was
    // just compared with QString.
    if (valeur.metaType().id() == QMetaType::QString)
        return Cadre_texte(*static_cast<const QString*>(valeur.constData()), l, Caractere_remplissage(remplissage),
                           true);
    const QString texte = platform::Est_type_nombre(valeur) ? platform::Trim(Texte_str(valeur)) : Texte_brut(valeur);
    if (texte.size() >= l) return texte.left(l);
    return texte + QString(l - texte.size(), Caractere_remplissage(remplissage));
}

QString Cadre_droite(const QVariant& valeur, int16_t largeur, const QString& remplissage) {
    const int l = std::max<int>(0, largeur);
    if (valeur.metaType().id() == QMetaType::QString)
        return Cadre_texte(*static_cast<const QString*>(valeur.constData()), l, Caractere_remplissage(remplissage),
                           false);
    const QString texte = platform::Est_type_nombre(valeur) ? platform::CStr(valeur) : Texte_brut(valeur);
    if (texte.size() >= l) return texte.left(l);
    return QString(l - texte.size(), Caractere_remplissage(remplissage)) + texte;
}

QString Centre_texte(const QVariant& valeur, int16_t largeur) {
    const int l = std::max<int>(0, largeur);
    QString texte;
    if (platform::Est_type_nombre(valeur))
        texte = Texte_str(valeur);
    else if (platform::IsNumeric(valeur))
        texte = platform::Str(platform::Valeur_numerique(valeur));
    else
        texte = Texte_brut(valeur);
    if (texte.size() >= l) return texte.left(l);
    // The number 12 in a width of 6: Str gives " 12", 3 characters, so ecart is 3 and moitie 1; 2
    // blanks go before and 1 after.
    const int ecart = l - texte.size();
    const int moitie = ecart / 2;
    return QString(moitie + ecart % 2, QLatin1Char(' ')) + texte + QString(moitie, QLatin1Char(' '));
}

QString Formate_decimales(const QVariant& valeur, const QString& format) {
    if (Est_nul(valeur) || !platform::IsNumeric(valeur)) return QString();
    static const QStringList formats = {"0", "0.0", "0.00", "0.000", "0.0000", "0.00000"};
    if (!formats.contains(format)) return QString();
    QString texte = platform::Format_nombre(platform::Valeur_numerique(valeur), format);
    const QString point = platform::parametres_regionaux.separateur_decimal;
    // A text without the separator has no decimals, and the loop below would blank the zeros of a
    // whole number, leaving only the 1 of 100.
    if (point.size() != 1 || !texte.contains(point)) return texte;
    // With "0.00", 100 is first "100.00": positions 5 and 4 become blanks, the loop stops on the
    // point at 3, which is then blanked too. The zeros before the point are never reached.
    int i = texte.size() - 1;
    while (i >= 0 && texte.at(i) == QLatin1Char('0')) texte[i--] = QLatin1Char(' ');
    if (i > 0 && texte.at(i) == point.at(0)) texte[i] = QLatin1Char(' ');
    return texte;
}

QString Double_apostrophes(const QVariant& valeur) {
    QString texte = Texte_brut(valeur);
    return texte.replace(QLatin1Char('\''), QLatin1String("''"));
}

QString Remplace_virgule(QString& valeur, const QString& remplacement) {
    valeur.replace(QLatin1Char(','), remplacement.isEmpty() ? QStringLiteral(".") : remplacement);
    return valeur;
}

QString Supprime_espaces(const QString& texte, const QString& remplacement) {
    QString r = texte;
    return r.replace(QLatin1Char(' '), remplacement);
}

QString Supprime_accents(const QString& texte) {
    QString r = texte;
    // Each match is one character replaced by one, so the length and the positions in the text do
    // not change. Only the single-character accented forms match, not a plain letter followed by a
    // combining accent.
    for (QChar& c : r) {
        switch (c.unicode()) {
            case 0x00EE:
            case 0x00EF:  // î ï
                c = QLatin1Char('i');
                break;
            case 0x00E9:
            case 0x00EA:
            case 0x00EB:
            case 0x00E8:  // é ê ë è
                c = QLatin1Char('e');
                break;
            case 0x00F6:
            case 0x00F4:
            case 0x00B0:  // ö ô °
                c = QLatin1Char('o');
                break;
            case 0x00F9:
            case 0x00FB:
            case 0x00FC:  // ù û ü
                c = QLatin1Char('u');
                break;
            case 0x00E2:
            case 0x00E4:
            case 0x00E0:  // â ä à
                c = QLatin1Char('a');
                break;
            default: break;
        }
    }
    return r;
}

QString Formate_majuscule_initiale(const QString& texte) {
    if (texte.isEmpty()) return texte;
    return texte.left(1).toUpper() + texte.mid(1).toLower();
}

// This is a substring test, so for longer texts the order counts: ")]" is accepted, ":;" is not.
bool Est_separateur(const QString& caractere) { return QStringLiteral(";:-.,)]} +").contains(caractere); }

int Decoupe_chaine(const QString& texte, QStringList& parties, const QString& separateur) {
    const QString sep = separateur.isEmpty() ? QStringLiteral("\t") : separateur;
    // Starting with one empty part keeps last() valid from the first character, and makes "a;b;"
    // split on ";" give "a", "b" and "". The old list is dropped before the text is read, so the
    // text must not be one of its elements.
    parties = QStringList{QString()};
    for (QChar c : texte) {
        if (sep.size() == 1 && c == sep.at(0))
            parties << QString();
        else
            parties.last() += c;
    }
    return int(parties.size());
}

void Decoupe_masque_fichier(const QString& masque, QString& prefixe, QString& extension, bool& etoile) {
    // The outputs are emptied before the mask is read, so none of them may be the mask itself.
    prefixe.clear();
    extension.clear();
    etoile = false;
    auto special = [](QChar c) { return c == QLatin1Char('*') || c == QLatin1Char('.'); };
    int i = 0;
    while (i < masque.size() && !special(masque.at(i))) ++i;
    prefixe = masque.left(i);
    // Only the first run is skipped: "ab*.txt" gives "ab", "txt" and etoile true, while "a.b*"
    // gives "a", "b*" and etoile false.
    while (i < masque.size() && special(masque.at(i))) {
        if (masque.at(i) == QLatin1Char('*')) etoile = true;
        ++i;
    }
    extension = masque.mid(i);
}

}  // namespace foundation
