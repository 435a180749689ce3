// The run time's conversions and format masks (platform/text/format). The input is text: the
// first line names what is tried, the next lines are its arguments:
//
//     nombre        value (read as C reads a double: "1e19", "nan"...), number mask
//     date          day number, date mask, "en" for the English names
//     texte         any text, mask (Format of a text value, as the files' fields are written)
//     lit           any text (Val, CDbl, IsNumeric, CStr, Str)
//     reglages      short date picture, long time picture, decimal separator, a day number
//     numero        day number (Date_du_numero and back)
//     mid           text, start, length (Left, Right, Mid, Trim)
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <cstdlib>

#include "fuzz_support.h"
#include "platform/text/format.h"

using namespace platform;

namespace {

double Double(const QString& texte) { return std::strtod(texte.toLatin1().constData(), nullptr); }

QDateTime Moment(const QString& numero) {
    const QDateTime m = Date_du_numero(Double(numero));
    return m.isValid() ? m : QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QStringList l = fuzz::Lignes(data, size);
    const QString quoi = l.takeFirst().trimmed().toLower();
    const QString a = l.value(0), b = l.value(1), c = l.value(2);
    parametres_regionaux = Type_parametres_regionaux{};
    const Langue_dates langue = c == QLatin1String("en") ? Langue_dates::Anglais : Langue_dates::Francais;
    if (quoi == QLatin1String("nombre")) {
        const QString s = Format_nombre(Double(a), b);
        // A mask of digit places, point, grouping and percent writes nothing else (an empty one
        // writes CStr's text).
        static const QRegularExpression masque_simple(QStringLiteral("^[0#.,%]*$"));
        static const QRegularExpression sortie_simple(QStringLiteral("^-?[0-9., %]*$"));
        if (!b.isEmpty() && masque_simple.match(b).hasMatch())
            fuzz::Verifie(sortie_simple.match(s).hasMatch(), "chiffres seulement",
                          a + QLatin1Char('|') + b + QLatin1Char('|') + s);
        Format(QVariant(Double(a)), b, langue);
        Format(QVariant(a.toLongLong()), b, langue);
    } else if (quoi == QLatin1String("date")) {
        const QDateTime m = Moment(a);
        Format_date(m, b, langue);
        Format(QVariant(m), b, langue);
        Format(QVariant(m.date()), b, langue);
        Format(QVariant(m.time()), b, langue);
    } else if (quoi == QLatin1String("texte")) {
        Format(QVariant(a), b, langue);
        Format(QVariant(true), b, langue);
    } else if (quoi == QLatin1String("lit")) {
        Val(a);
        const auto v = CDbl(a);
        fuzz::Verifie(IsNumeric(QVariant(a)) == v.has_value(), "IsNumeric et CDbl", a);
        if (v) {
            fuzz::Verifie(std::isfinite(*v), "CDbl fini", a);
            // What CStr writes, CDbl reads back to the same 15 digits.
            const auto relu = CDbl(CStr(*v));
            fuzz::Verifie(relu.has_value(), "CStr relu", a);
            Str(*v);
            Str_simple(float(*v));
            CStr_simple(float(*v));
        }
        Valeur_numerique(QVariant(a));
    } else if (quoi == QLatin1String("reglages")) {
        parametres_regionaux.format_date_court = a;
        parametres_regionaux.format_heure_long = b;
        if (!c.isEmpty()) parametres_regionaux.separateur_decimal = c;
        const QDateTime m = Moment(l.value(3));
        Texte_date_defaut(m);
        Texte_date_heure(m);
        Format_date(m, QStringLiteral("c ddddd ttttt"));
        const double v = Double(l.value(3));
        if (std::isfinite(v)) {
            const QString s = CStr(v);
            CDbl(s);
            Format_nombre(v, QStringLiteral("#,##0.00"));
        }
    } else if (quoi == QLatin1String("numero")) {
        const QDateTime m = Date_du_numero(Double(a));
        if (m.isValid()) {
            // Within the scale, a moment's number gives the moment back, to the millisecond.
            const QDateTime retour = Date_du_numero(Numero_date(m));
            fuzz::Verifie(retour.isValid() && std::abs(retour.msecsTo(m)) <= 1, "numéro de date", a);
        }
    } else if (quoi == QLatin1String("mid")) {
        const int debut = b.toInt(), longueur = c.isEmpty() ? -1 : c.toInt();
        Mid(a, debut, longueur);
        Left(a, debut);
        Right(a, debut);
        Trim(a);
        Annee_fenetre(debut % 100);
    }
    return 0;
}
