/*
 * Turns the factory record's field list into a table of columns and gives access to the record's
 * members through it. The list macro is expanded into Champs, from which Colonnes_usine derives
 * one entry for a single field and two for a pair; an entry's rang leads back to its member
 * pointer. Valeur and Affecte use that pointer to carry values as QVariant. The conversions at the
 * end turn loosely typed database values into integers, Booleans and dates, and belong before
 * Affecte, which checks nothing.
 */
#include "factories/record/factory_fields.h"

#include <QHash>
#include <cmath>
#include <limits>
#include <variant>

#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace factories {
namespace {

using U = Type_configuration_usine;
using Membre = std::variant<QString U::*, int16_t U::*, int32_t U::*, bool U::*, QDateTime U::*, Paire<QString> U::*,
                            Paire<int16_t> U::*, Paire<bool> U::*>;

// Kind and pair-ness of each kind token of the list.
constexpr Genre genre_Texte = Genre::Texte, genre_Entier = Genre::Entier, genre_Long = Genre::Long,
                genre_Booleen = Genre::Booleen, genre_Date = Genre::Date, genre_Drapeau = Genre::Drapeau,
                genre_Texte2 = Genre::Texte, genre_Entier2 = Genre::Entier, genre_Booleen2 = Genre::Booleen;
// The list macro pastes each kind token onto both prefixes, so Booleen2 gives Genre::Booleen and
// true. A new token needs a constant in each group.
constexpr bool paire_Texte = false, paire_Entier = false, paire_Long = false, paire_Booleen = false, paire_Date = false,
               paire_Drapeau = false, paire_Texte2 = true, paire_Entier2 = true, paire_Booleen2 = true;

template <class T>
struct Element {
    using type = T;
};
// A pair has one Null value for both slots, so it is converted to the type of a slot, not of the
// pair.
template <class V>
struct Element<Paire<V>> {
    using type = V;
};

template <class T>
constexpr bool est_paire = false;
template <class V>
constexpr bool est_paire<Paire<V>> = true;

// The explicit T converts the list's value before an En_variant overload is chosen. A bare text
// literal would otherwise pick the bool overload, since a pointer converts to bool ahead of
// QString.
template <class T>
T Nul(T v) {
    return v;
}

QVariant En_variant(const QString& v) { return v; }
QVariant En_variant(int16_t v) { return int(v); }
QVariant En_variant(int32_t v) { return int(v); }
QVariant En_variant(bool v) { return v; }
QVariant En_variant(const QDateTime& v) { return v; }

void Depuis_variant(QString& m, const QVariant& v) { m = v.toString(); }
// The cast checks no range: the value must already lie within -32768 to 32767, as Entier_de can
// ensure.
void Depuis_variant(int16_t& m, const QVariant& v) { m = int16_t(v.toInt()); }
void Depuis_variant(int32_t& m, const QVariant& v) { m = int32_t(v.toInt()); }
void Depuis_variant(bool& m, const QVariant& v) { m = v.toBool(); }
void Depuis_variant(QDateTime& m, const QVariant& v) { m = v.toDateTime(); }

struct Champ {
    const char* nom;
    Genre genre;
    bool paire;
    Table_usine table;
    QVariant nul;
    unsigned options;
    Membre membre;
};

// Built on first use and constant afterwards, so ranks and references into it stay valid.
const std::vector<Champ>& Champs() {
    static const std::vector<Champ> champs = {
#define FACTORIES_CHAMP(nom, genre, table, nul, options)           \
    Champ{#nom,                                                    \
          genre_##genre,                                           \
          paire_##genre,                                           \
          Table_usine::table,                                      \
          En_variant(Nul<Element<genre_champ::genre>::type>(nul)), \
          options,                                                 \
          &U::nom},
        FACTORIES_CHAMPS_USINE(FACTORIES_CHAMP)
#undef FACTORIES_CHAMP
    };
    return champs;
}

// The one place where a column does not bear its field's name: the connection group of the "QIR"
// management database lives in the short-named columns that the schema creates, in both modes.
QString Colonne_de_champ(const QString& champ) {
    static const QHash<QString, QString> autres = {
        {QStringLiteral("DSN_QIR_GESCOM"), QStringLiteral("DSN_QIR")},
        {QStringLiteral("SERVEUR_QIR_GESCOM"), QStringLiteral("SERVEUR_QIR")},
        {QStringLiteral("BASE_QIR_GESCOM"), QStringLiteral("BASE_QIR")},
        {QStringLiteral("UID_QIR_GESCOM"), QStringLiteral("UID_QIR")},
        {QStringLiteral("PWD_QIR_GESCOM"), QStringLiteral("PWD_QIR")},
        {QStringLiteral("DRIVER_QIR_GESCOM"), QStringLiteral("DRIVER_QIR")},
    };
    return autres.value(champ, champ);
}

const Champ& Champ_de(const Colonne_usine& c) { return Champs()[c.rang]; }

}  // namespace

// A pair X gives columns X (indice 1) and X_SAC (indice 2), both with the same rang. Only single
// fields go through Colonne_de_champ.
const std::vector<Colonne_usine>& Colonnes_usine() {
    static const std::vector<Colonne_usine> colonnes = [] {
        std::vector<Colonne_usine> l;
        for (std::size_t rang = 0; rang < Champs().size(); ++rang) {
            const Champ& ch = Champs()[rang];
            const QString nom = QLatin1String(ch.nom);
            if (ch.paire) {
                l.push_back({nom, nom, ch.genre, ch.table, 1, ch.nul, ch.options, rang});
                l.push_back({nom, nom + QStringLiteral("_SAC"), ch.genre, ch.table, 2, ch.nul, ch.options, rang});
            } else {
                l.push_back({nom, Colonne_de_champ(nom), ch.genre, ch.table, 0, ch.nul, ch.options, rang});
            }
        }
        return l;
    }();
    return colonnes;
}

// The pointer leads into the static table, so the caller must not free it; nullptr means an
// unknown name.
const Colonne_usine* Colonne_par_nom(const QString& colonne) {
    for (const auto& c : Colonnes_usine())
        if (c.colonne.compare(colonne, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

bool Aussi_dans_usines(const Colonne_usine& c) {
    return c.table == Table_usine::USINES_SUITE &&
           (c.colonne == QLatin1String("VEVAVOD") || c.colonne == QLatin1String("NOM_VEVAVOD"));
}

// The visit recovers the member's real type, and the compile-time test decides whether to index
// it. For a single field, indice is not used.
QVariant Colonne_usine::Valeur(const Type_configuration_usine& u) const {
    const int i = indice;
    return std::visit(
        [&](auto membre) -> QVariant {
            const auto& m = u.*membre;
            if constexpr (est_paire<std::decay_t<decltype(m)>>)
                return En_variant(m[i]);
            else
                return En_variant(m);
        },
        Champ_de(*this).membre);
}

void Colonne_usine::Affecte(Type_configuration_usine& u, const QVariant& v) const {
    const int i = indice;
    std::visit(
        [&](auto membre) {
            auto& m = u.*membre;
            if constexpr (est_paire<std::decay_t<decltype(m)>>)
                Depuis_variant(m[i], v);
            else
                Depuis_variant(m, v);
        },
        Champ_de(*this).membre);
}

QDateTime Date_zero() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

// Resets one table's fields only, so a full reset takes a call for each table. Two dates ignore
// the list's value: DATE_RECUP_USINE gets today at midnight and DATE_DERNIERE_RECUP day 0.
void Remet_valeurs_nulles(Type_configuration_usine& u, Table_usine table) {
    for (const auto& c : Colonnes_usine()) {
        if (c.table != table) continue;
        if (c.colonne == QLatin1String("DATE_RECUP_USINE"))
            c.Affecte(u, QDateTime(platform::Aujourdhui(), QTime(0, 0)));
        else if (c.colonne == QLatin1String("DATE_DERNIERE_RECUP"))
            c.Affecte(u, Date_zero());
        else
            c.Affecte(u, c.nul);
    }
}

double Valeur_numerique(const QString& texte) { return platform::Val(texte); }

std::optional<int32_t> Entier_de(const QVariant& v, int32_t minimum, int32_t maximum) {
    double x;
    if (v.typeId() == QMetaType::Bool) {
        // True counts as -1, as in Basic; the text "True" below gives the same.
        x = v.toBool() ? -1 : 0;
    } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        x = v.toDouble();
    } else {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            x = -1;
        else
            x = Valeur_numerique(t);
    }
    // Must precede the range test: comparisons with NaN are false, so NaN would pass it.
    if (!std::isfinite(x)) return std::nullopt;
    const double arrondi = std::nearbyint(x);  // the default rounding: half to even
    // The range applies to the rounded value: with a maximum of 32767, 32767.4 is accepted, but
    // 32767.5 rounds to 32768 and is refused.
    if (arrondi < minimum || arrondi > maximum) return std::nullopt;
    return int32_t(arrondi);
}

bool Booleen_de(const QVariant& v) {
    if (v.isNull()) return false;
    switch (v.typeId()) {
        case QMetaType::Bool: return v.toBool();
        case QMetaType::QByteArray: {
            // A BIT column of some drivers: raw bytes rather than digits.
            const QByteArray b = v.toByteArray();
            // Bytes that are all 0x20 or above are read as text, so "0" (byte 0x30) is false. One
            // lower byte makes the whole value raw: 0x00 gives false, 0x01 true.
            bool texte = !b.isEmpty();
            for (char c : b)
                if (uchar(c) < 0x20) texte = false;
            if (texte) break;
            for (char c : b)
                if (c != 0) return true;
            return false;
        }
        default: break;
    }
    const QString t = v.toString().trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    return Valeur_numerique(t) != 0;
}

std::optional<QDateTime> Date_de(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    switch (v.typeId()) {
        case QMetaType::QDateTime:
            if (v.toDateTime().isValid()) return v.toDateTime();
            return std::nullopt;
        case QMetaType::QDate:
            if (v.toDate().isValid()) return QDateTime(v.toDate(), QTime(0, 0));
            return std::nullopt;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        // The fraction is the time of day: 1.5 days is 129600000 ms after day 0.
        case QMetaType::Float: return Date_zero().addMSecs(qint64(std::llround(v.toDouble() * 86400000.0)));
        default: break;
    }
    const QString t = v.toString().trimmed();
    if (t.isEmpty()) return std::nullopt;
    for (auto format : {Qt::ISODateWithMs, Qt::ISODate}) {
        const QDateTime d = QDateTime::fromString(t, format);
        if (d.isValid()) return d;
    }
    // With slashes the day comes first: "05/03/2024" is 5 March.
    for (const char* format : {"yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-dd hh:mm:ss", "dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(format));
        if (d.isValid()) return d;
    }
    const QDate d = QDate::fromString(t, Qt::ISODate);
    if (d.isValid()) return QDateTime(d, QTime(0, 0));
    // Tried last, once no date format fits. The bound refuses numbers too large for a date and
    // keeps the product in milliseconds well within qint64.
    bool nombre = false;
    const double jours = t.toDouble(&nombre);
    if (nombre && std::isfinite(jours) && std::fabs(jours) < 3e6)
        return Date_zero().addMSecs(qint64(std::llround(jours * 86400000.0)));
    return std::nullopt;
}

}  // namespace factories
