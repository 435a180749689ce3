#include "platform/text/format.h"

#include <QMetaType>
#include <cmath>
#include <cstdio>
#include <vector>

namespace platform {
namespace {

// printf-style "%.<precision>G": the run time's CStr writes its digits this way.
QString Texte_G(double valeur, int precision) {
    char tampon[64];
    std::snprintf(tampon, sizeof tampon, "%.*G", precision, valeur);
    return QString::fromLatin1(tampon);
}

QString Avec_separateur(QString texte) {
    if (parametres_regionaux.separateur_decimal != QLatin1String("."))
        texte.replace(QLatin1Char('.'), parametres_regionaux.separateur_decimal);
    return texte;
}

bool Est_blanc_val(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'); }

// A whole number in base 16 or 8 after "&H" / "&O", taken as the run time does: up to 4 hex
// digits (6 octal) is a 16-bit value, up to 8 hex digits (11 octal) a 32-bit value, so that
// "&HFFFF" is -1.
std::optional<double> Entier_base(const QString& chiffres, int base) {
    if (chiffres.isEmpty()) return std::nullopt;
    bool ok = false;
    const qulonglong v = chiffres.toULongLong(&ok, base);
    if (!ok) return std::nullopt;
    const int limite16 = base == 16 ? 4 : 6;
    if (chiffres.size() <= limite16 && v <= 0xFFFF) return double(static_cast<qint16>(static_cast<quint16>(v)));
    if (v <= 0xFFFFFFFFull) return double(static_cast<qint32>(static_cast<quint32>(v)));
    return std::nullopt;
}

// The grammar shared by IsNumeric and CDbl: [sign] digits [sep digits] [E|D [sign] digits],
// surrounded by blanks; or "&H" / "&O" followed by digits of that base.
std::optional<double> Lit_nombre_strict(const QString& brut) {
    const QString texte = brut.trimmed();
    if (texte.isEmpty()) return std::nullopt;
    if (texte.startsWith(QLatin1Char('&')) && texte.size() > 2) {
        const QChar b = texte.at(1).toUpper();
        if (b == QLatin1Char('H')) return Entier_base(texte.mid(2), 16);
        if (b == QLatin1Char('O')) return Entier_base(texte.mid(2), 8);
        return std::nullopt;
    }
    const QString sep = parametres_regionaux.separateur_decimal;
    QString normalise;
    int i = 0;
    const int n = texte.size();
    if (texte.at(i) == QLatin1Char('+') || texte.at(i) == QLatin1Char('-')) normalise += texte.at(i++);
    int chiffres = 0;
    while (i < n && texte.at(i).isDigit() && texte.at(i).unicode() < 128) {
        normalise += texte.at(i++);
        ++chiffres;
    }
    if (i < n && !sep.isEmpty() && texte.mid(i, sep.size()) == sep) {
        normalise += QLatin1Char('.');
        i += sep.size();
        while (i < n && texte.at(i).isDigit() && texte.at(i).unicode() < 128) {
            normalise += texte.at(i++);
            ++chiffres;
        }
    }
    if (chiffres == 0) return std::nullopt;
    if (i < n && QStringLiteral("EeDd").contains(texte.at(i))) {
        normalise += QLatin1Char('e');
        ++i;
        if (i < n && (texte.at(i) == QLatin1Char('+') || texte.at(i) == QLatin1Char('-'))) normalise += texte.at(i++);
        int exposant = 0;
        while (i < n && texte.at(i).isDigit() && texte.at(i).unicode() < 128) {
            normalise += texte.at(i++);
            ++exposant;
        }
        if (exposant == 0) return std::nullopt;
    }
    if (i != n) return std::nullopt;
    bool ok = false;
    const double v = normalise.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// ---- Number masks ---------------------------------------------------------------------------

// The decimal digits of |valeur| rounded half away from zero to `decimales` places, taken from
// its 15 significant digits. Gives the integer digits (no leading zeros, "" for zero) and exactly
// `decimales` fraction digits.
void Chiffres_arrondis(double valeur, int decimales, QString& entiers, QString& fraction) {
    const double a = std::fabs(valeur);
    // Scientific form with 15 significant digits: d.dddddddddddddde±XX.
    char tampon[64];
    std::snprintf(tampon, sizeof tampon, "%.14e", a);
    const QString s = QString::fromLatin1(tampon);
    const int e = s.indexOf(QLatin1Char('e'));
    QString mantisse = s.left(e);
    mantisse.remove(QLatin1Char('.'));
    const int exposant = s.mid(e + 1).toInt();
    // Digit string D with the point after position (exposant + 1).
    int point = exposant + 1;
    QString d = mantisse;
    if (a == 0.0) {
        d = QStringLiteral("0");
        point = 1;
    }
    if (point <= 0) {
        d = QString(-point, QLatin1Char('0')) + d;
        point = 0;
    }
    if (d.size() < point + decimales) d += QString(point + decimales - d.size(), QLatin1Char('0'));
    // Round at point + decimales.
    QString garde = d.left(point + decimales);
    const bool arrondir_haut = d.size() > point + decimales && d.at(point + decimales) >= QLatin1Char('5');
    if (arrondir_haut) {
        int k = garde.size() - 1;
        while (k >= 0) {
            if (garde[k] == QLatin1Char('9')) {
                garde[k] = QLatin1Char('0');
                --k;
            } else {
                garde[k] = QChar(garde[k].unicode() + 1);
                break;
            }
        }
        if (k < 0) {
            garde.prepend(QLatin1Char('1'));
            ++point;
        }
    }
    entiers = garde.left(point);
    fraction = garde.mid(point);
    int z = 0;
    while (z < entiers.size() && entiers.at(z) == QLatin1Char('0')) ++z;
    entiers = entiers.mid(z);
}

enum class Genre { Zero, Diese, Point, Virgule, Litteral };
struct Jeton {
    Genre genre;
    QString texte;  // for Litteral
};

std::vector<Jeton> Analyse_section(const QString& masque, bool& pourcent) {
    std::vector<Jeton> jetons;
    pourcent = false;
    bool point_vu = false;
    for (int i = 0; i < masque.size(); ++i) {
        const QChar c = masque.at(i);
        if (c == QLatin1Char('"')) {
            const int fin = masque.indexOf(QLatin1Char('"'), i + 1);
            const QString t = fin < 0 ? masque.mid(i + 1) : masque.mid(i + 1, fin - i - 1);
            jetons.push_back({Genre::Litteral, t});
            i = fin < 0 ? masque.size() : fin;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < masque.size()) jetons.push_back({Genre::Litteral, QString(masque.at(++i))});
        } else if (c == QLatin1Char('0')) {
            jetons.push_back({Genre::Zero, {}});
        } else if (c == QLatin1Char('#')) {
            jetons.push_back({Genre::Diese, {}});
        } else if (c == QLatin1Char('.') && !point_vu) {
            point_vu = true;
            jetons.push_back({Genre::Point, {}});
        } else if (c == QLatin1Char(',') && !point_vu) {
            jetons.push_back({Genre::Virgule, {}});
        } else {
            if (c == QLatin1Char('%')) pourcent = true;
            jetons.push_back({Genre::Litteral, QString(c)});
        }
    }
    return jetons;
}

bool Est_chiffre(const Jeton& j) { return j.genre == Genre::Zero || j.genre == Genre::Diese; }

// One section of a number mask applied to a value that is not negative.
QString Applique_section(double valeur, const QString& masque) {
    bool pourcent = false;
    const std::vector<Jeton> jetons = Analyse_section(masque, pourcent);
    if (pourcent) valeur *= 100.0;

    std::size_t index_point = jetons.size();
    for (std::size_t k = 0; k < jetons.size(); ++k)
        if (jetons[k].genre == Genre::Point) {
            index_point = k;
            break;
        }

    // Integer places, decimal places, grouping.
    std::vector<std::size_t> places_entieres, places_decimales;
    bool groupement = false;
    for (std::size_t k = 0; k < jetons.size(); ++k) {
        if (!Est_chiffre(jetons[k])) continue;
        (k < index_point ? places_entieres : places_decimales).push_back(k);
    }
    // A comma counts as grouping when digit places stand on both sides of it.
    for (std::size_t k = 0; k < index_point && k < jetons.size(); ++k) {
        if (jetons[k].genre != Genre::Virgule) continue;
        bool avant = false, apres = false;
        for (std::size_t a = 0; a < k; ++a) avant = avant || Est_chiffre(jetons[a]);
        for (std::size_t a = k + 1; a < index_point && a < jetons.size(); ++a) apres = apres || Est_chiffre(jetons[a]);
        groupement = groupement || (avant && apres);
    }

    const int decimales = int(places_decimales.size());
    QString entiers, fraction;
    Chiffres_arrondis(valeur, decimales, entiers, fraction);

    // Trailing "#" decimal places drop their zeros.
    int garder = decimales;
    while (garder > 0 && jetons[places_decimales[garder - 1]].genre == Genre::Diese &&
           fraction.at(garder - 1) == QLatin1Char('0'))
        --garder;

    // Fewest integer digits: every place from the leftmost "0" on.
    const int n = int(places_entieres.size());
    int minimum = 0;
    for (int k = 0; k < n; ++k)
        if (jetons[places_entieres[k]].genre == Genre::Zero) {
            minimum = n - k;
            break;
        }
    if (entiers.size() < minimum) entiers = QString(minimum - entiers.size(), QLatin1Char('0')) + entiers;
    if (groupement) {
        QString g;
        for (int k = 0; k < entiers.size(); ++k) {
            if (k > 0 && (entiers.size() - k) % 3 == 0) g += parametres_regionaux.separateur_milliers;
            g += entiers.at(k);
        }
        entiers = g;
    }

    // Integer digits fill their places from the right; extra digits go to the leftmost place.
    std::vector<QString> texte_place(jetons.size());
    if (groupement) {
        if (n > 0) texte_place[places_entieres[0]] = entiers;
    } else {
        const int l = entiers.size();
        for (int k = 0; k < n; ++k) {
            const int depuis_droite = n - 1 - k;
            if (k == 0) {
                texte_place[places_entieres[k]] = entiers.left(std::max(0, l - (n - 1)));
            } else if (depuis_droite < l) {
                texte_place[places_entieres[k]] = QString(entiers.at(l - 1 - depuis_droite));
            }
        }
    }
    for (int k = 0; k < decimales; ++k)
        if (k < garder) texte_place[places_decimales[k]] = QString(fraction.at(k));

    QString resultat;
    bool entiers_ecrits = n > 0;
    for (std::size_t k = 0; k < jetons.size(); ++k) {
        const Jeton& j = jetons[k];
        switch (j.genre) {
            case Genre::Zero:
            case Genre::Diese: resultat += texte_place[k]; break;
            case Genre::Point:
                if (!entiers_ecrits) {
                    resultat += entiers;
                    entiers_ecrits = true;
                }
                resultat += parametres_regionaux.separateur_decimal;
                break;
            case Genre::Virgule: break;
            case Genre::Litteral: resultat += j.texte; break;
        }
    }
    if (!entiers_ecrits && !places_decimales.empty()) resultat.prepend(entiers);
    return resultat;
}

QStringList Sections(const QString& masque) {
    QStringList sections;
    QString courante;
    for (int i = 0; i < masque.size(); ++i) {
        const QChar c = masque.at(i);
        if (c == QLatin1Char('"')) {
            const int fin = masque.indexOf(QLatin1Char('"'), i + 1);
            const int f = fin < 0 ? masque.size() - 1 : fin;
            courante += masque.mid(i, f - i + 1);
            i = f;
        } else if (c == QLatin1Char('\\') && i + 1 < masque.size()) {
            courante += c;
            courante += masque.at(++i);
        } else if (c == QLatin1Char(';')) {
            sections << courante;
            courante.clear();
        } else {
            courante += c;
        }
    }
    sections << courante;
    return sections;
}

QString Masque_nomme(const QString& masque) {
    const QString m = masque.toLower();
    if (m == QLatin1String("fixed")) return QStringLiteral("0.00");
    if (m == QLatin1String("standard")) return QStringLiteral("#,##0.00");
    if (m == QLatin1String("percent")) return QStringLiteral("0.00%");
    return masque;
}

bool Est_type_date(const QVariant& v) {
    const int t = v.metaType().id();
    return t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
}

// A date, a date and time, or a time (a time is a moment of the zero date, as in the run time).
QDateTime Moment(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
        case QMetaType::QTime: return QDateTime(Date_zero(), v.toTime());
        default: return v.toDateTime();
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

QString Format_nombre(double valeur, const QString& masque_donne) {
    if (!std::isfinite(valeur)) return QString();
    if (masque_donne.isEmpty() || masque_donne.compare(QLatin1String("General Number"), Qt::CaseInsensitive) == 0)
        return CStr(valeur);
    const QStringList sections = Sections(Masque_nomme(masque_donne));
    QString section = sections.at(0);
    bool signe = valeur < 0;
    if (valeur < 0 && sections.size() >= 2 && !sections.at(1).isEmpty()) {
        section = sections.at(1);
        signe = false;
    } else if (valeur == 0 && sections.size() >= 3 && !sections.at(2).isEmpty()) {
        section = sections.at(2);
    }
    // Past 1.8E+306 the percentage no longer fits a double: no text, as for any value that is not
    // a number, rather than the letters of "inf" taken for digits.
    bool pourcent = false;
    Analyse_section(section, pourcent);
    if (pourcent && !std::isfinite(valeur * 100.0)) return QString();
    const QString texte = Applique_section(std::fabs(valeur), section);
    return signe ? QLatin1Char('-') + texte : texte;
}

QString Format(const QVariant& valeur, const QString& masque, Langue_dates langue) {
    if (valeur.isNull() || !valeur.isValid()) return QString();
    if (Est_type_date(valeur)) {
        const QDateTime m = Moment(valeur);
        return masque.isEmpty() ? Texte_date_defaut(m) : Format_date(m, masque, langue);
    }
    if (valeur.metaType().id() == QMetaType::Bool) {
        if (masque.isEmpty()) return valeur.toBool() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
        return Format_nombre(valeur.toBool() ? -1.0 : 0.0, masque);
    }
    if (Est_type_nombre(valeur)) {
        if (masque.isEmpty()) return CStr(valeur);
        return Format_nombre(valeur.toDouble(), masque);
    }
    const QString texte = valeur.toString();
    if (masque.isEmpty()) return texte;
    if (const auto v = CDbl(texte)) return Format_nombre(*v, masque);
    return texte;
}

// ---- Conversions ----------------------------------------------------------------------------

QString CStr(double valeur) {
    if (!std::isfinite(valeur)) return QString();
    if (valeur == 0) valeur = 0.0;  // no "-0"
    return Avec_separateur(Texte_G(valeur, 15));
}

QString CStr_simple(float valeur) {
    if (!std::isfinite(valeur)) return QString();
    return Avec_separateur(Texte_G(double(valeur), 7));
}

bool Est_type_nombre(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar: return true;
        default: return false;
    }
}

QString CStr(const QVariant& valeur) {
    if (valeur.isNull() || !valeur.isValid()) return QString();
    const int t = valeur.metaType().id();
    if (t == QMetaType::Double) return CStr(valeur.toDouble());
    if (t == QMetaType::Float) return CStr_simple(valeur.toFloat());
    if (t == QMetaType::ULongLong || t == QMetaType::ULong || t == QMetaType::UInt || t == QMetaType::UShort ||
        t == QMetaType::UChar)
        return QString::number(valeur.toULongLong());
    if (Est_type_nombre(valeur)) return QString::number(valeur.toLongLong());
    if (t == QMetaType::Bool) return valeur.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (Est_type_date(valeur)) return Texte_date_defaut(Moment(valeur));
    return valeur.toString();
}

QString Str(double valeur) {
    if (!std::isfinite(valeur)) return QString();
    if (valeur == 0) valeur = 0.0;  // no "-0"
    QString t = Texte_G(valeur, 15);
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
        t.remove(1, 1);
    return valeur < 0 ? t : QLatin1Char(' ') + t;
}

QString Str_simple(float valeur) {
    if (!std::isfinite(valeur)) return QString();
    if (valeur == 0) valeur = 0.0f;
    QString t = Texte_G(double(valeur), 7);
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
        t.remove(1, 1);
    return valeur < 0 ? t : QLatin1Char(' ') + t;
}

QString Str(qlonglong valeur) {
    return valeur < 0 ? QString::number(valeur) : QLatin1Char(' ') + QString::number(valeur);
}

double Val(const QString& texte) {
    QString s;
    s.reserve(texte.size());
    for (QChar c : texte)
        if (!Est_blanc_val(c)) s += c;
    if (s.size() >= 2 && s.at(0) == QLatin1Char('&')) {
        const QChar b = s.at(1).toUpper();
        const int base = b == QLatin1Char('H') ? 16 : b == QLatin1Char('O') ? 8 : 0;
        if (base == 0) return 0;
        int i = 2;
        QString chiffres;
        while (i < s.size()) {
            bool ok = false;
            QString(s.at(i)).toInt(&ok, base);
            if (!ok) break;
            chiffres += s.at(i++);
        }
        return Entier_base(chiffres, base).value_or(0);
    }
    QString n;
    int i = 0;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) n += s.at(i++);
    int chiffres = 0;
    while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128) {
        n += s.at(i++);
        ++chiffres;
    }
    if (i < s.size() && s.at(i) == QLatin1Char('.')) {
        n += s.at(i++);
        while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128) {
            n += s.at(i++);
            ++chiffres;
        }
    }
    if (chiffres == 0) return 0;
    if (i < s.size() && QStringLiteral("EeDd").contains(s.at(i))) {
        QString e = QStringLiteral("e");
        int j = i + 1;
        if (j < s.size() && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-'))) e += s.at(j++);
        int ce = 0;
        while (j < s.size() && s.at(j).isDigit() && s.at(j).unicode() < 128) {
            e += s.at(j++);
            ++ce;
        }
        if (ce > 0) n += e;
    }
    bool ok = false;
    const double v = n.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

std::optional<double> CDbl(const QString& texte) { return Lit_nombre_strict(texte); }

bool IsNumeric(const QVariant& valeur) {
    if (valeur.isNull() || !valeur.isValid()) return false;
    if (Est_type_nombre(valeur) || valeur.metaType().id() == QMetaType::Bool) return true;
    if (Est_type_date(valeur)) return false;
    if (!valeur.canConvert<QString>()) return false;
    return Lit_nombre_strict(valeur.toString()).has_value();
}

double Valeur_numerique(const QVariant& valeur) {
    if (valeur.isNull() || !valeur.isValid()) return 0;
    if (valeur.metaType().id() == QMetaType::Bool) return valeur.toBool() ? -1 : 0;
    if (Est_type_nombre(valeur)) return valeur.toDouble();
    return Lit_nombre_strict(valeur.toString()).value_or(0);
}

// ---- Text functions -------------------------------------------------------------------------

QString LTrim(const QString& texte) {
    int i = 0;
    while (i < texte.size() && texte.at(i) == QLatin1Char(' ')) ++i;
    return texte.mid(i);
}

QString RTrim(const QString& texte) {
    int i = texte.size();
    while (i > 0 && texte.at(i - 1) == QLatin1Char(' ')) --i;
    return texte.left(i);
}

QString Trim(const QString& texte) { return LTrim(RTrim(texte)); }

QString Left(const QString& texte, int n) { return n <= 0 ? QString() : texte.left(n); }

QString Right(const QString& texte, int n) { return n <= 0 ? QString() : texte.right(n); }

QString Mid(const QString& texte, int debut, int longueur) {
    if (debut < 1) debut = 1;
    if (debut > texte.size()) return QString();
    return longueur < 0 ? texte.mid(debut - 1) : texte.mid(debut - 1, longueur);
}

}  // namespace platform
