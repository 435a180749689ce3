/*
 * Runs statements on the formulation base and turns the values that come back into texts and
 * dates. Reading and executing follow the same path: the connection given, or OraDatabaseOrig
 * without one, must be open, and an Erreur_base is journaled and becomes a null pointer or an
 * empty optional, so callers test the result instead of catching it. Dates are first read by
 * position and go to Qt's parser only when that does not apply.
 */
#include "formula/formulation/formulation_query.h"

#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/journal.h"
#include "platform/system/clock.h"

namespace formula {

// With the owner ABC, table T becomes ABC.T; a blank owner leaves the bare name, which the
// database resolves for the connected user.
QString Table_orben(const QString& table) {
    const QString proprietaire = factories::usine.UID_ORIGINE.trimmed();
    return proprietaire.isEmpty() ? table : proprietaire + QLatin1Char('.') + table;
}

QString Litteral(const QString& texte) {
    QString t = texte;
    // Doubling the apostrophes keeps the text inside its literal: L'orge becomes 'L''orge'. The
    // work is done on a copy because replace changes the string in place.
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

platform::Resultat_ptr Lit_formulation(const QString& requete, const platform::Connexion_ptr& base) {
    return Lit_formulation(requete, QVariantList{}, base);
}

std::optional<long> Execute_formulation(const QString& instruction, const platform::Connexion_ptr& base) {
    return Execute_formulation(instruction, QVariantList{}, base);
}

platform::Resultat_ptr Lit_formulation(const QString& requete, const QVariantList& valeurs,
                                       const platform::Connexion_ptr& base) {
    const platform::Connexion_ptr cible = base ? base : foundation::OraDatabaseOrig;
    if (!cible || !cible->Ouverte()) {
        foundation::Ecrit_journal(QStringLiteral("Base de formulation non ouverte : ") + requete);
        return nullptr;
    }
    try {
        platform::Resultat_ptr r;
        if (valeurs.isEmpty())
            foundation::Execute_requete(requete, cible, &r);
        else
            foundation::Execute_requete(requete, valeurs, cible, &r);
        return r;
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") +
                                  e.description);
        return nullptr;
    }
}

// An empty optional means a closed base or a database error, so a returned 0 stays distinct from a
// failure.
std::optional<long> Execute_formulation(const QString& instruction, const QVariantList& valeurs,
                                        const platform::Connexion_ptr& base) {
    const platform::Connexion_ptr cible = base ? base : foundation::OraDatabaseOrig;
    if (!cible || !cible->Ouverte()) {
        foundation::Ecrit_journal(QStringLiteral("Base de formulation non ouverte : ") + instruction);
        return std::nullopt;
    }
    try {
        return foundation::Execute_requete(instruction, valeurs, cible);
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") +
                                  e.description);
        return std::nullopt;
    }
}

QString Texte(const QVariant& valeur) { return valeur.isNull() ? QString() : valeur.toString(); }

// Accepts ten characters for a date, or nineteen with a blank or T before the time. The length
// test must stay first, since it keeps the later positions from being read in a shorter text. Only
// digits and separators are checked here, so "2024-13-45" passes; the ranges are left to
// Champs_iso_locaux. After a false result `champs` may be partly filled.
bool Champs_iso(QStringView t, int (&champs)[6]) {
    const auto chiffres = [&](qsizetype debut, qsizetype n, int& v) {
        v = 0;
        for (qsizetype k = debut; k < debut + n; ++k) {
            const char16_t c = t[k].unicode();
            if (c < u'0' || c > u'9') return false;
            v = v * 10 + (c - u'0');
        }
        return true;
    };
    // A date without a time leaves these three at 0, which reads as midnight.
    champs[3] = champs[4] = champs[5] = 0;
    return (t.size() == 10 || (t.size() == 19 && (t[10] == u' ' || t[10] == u'T'))) && t[4] == u'-' && t[7] == u'-' &&
           chiffres(0, 4, champs[0]) && chiffres(5, 2, champs[1]) && chiffres(8, 2, champs[2]) &&
           (t.size() == 10 || (t[13] == u':' && t[16] == u':' && chiffres(11, 2, champs[3]) &&
                               chiffres(14, 2, champs[4]) && chiffres(17, 2, champs[5])));
}

// The digits are read first, as the range checks use them, and the clock-change test comes last
// because it needs a valid day.
bool Champs_iso_locaux(QStringView t, int (&champs)[6]) {
    return Champs_iso(t, champs) && QDate::isValid(champs[0], champs[1], champs[2]) &&
           QTime::isValid(champs[3], champs[4], champs[5]) &&
           platform::Sans_changement_d_heure(QDate(champs[0], champs[1], champs[2]));
}

namespace {

// The texts the bases give most (the ISO ones of Champs_iso) read by position: Qt's parser makes
// several local date-times for each text it reads, and each one looks at the time zone's file
// again. Anything else goes to the parser, and so does a day whose clock changes: the parser
// chooses between an hour's two occurrences its own way.
std::optional<QDateTime> Date_iso(QStringView t) {
    int c[6];
    if (!Champs_iso_locaux(t, c)) return std::nullopt;
    const QDate jour(c[0], c[1], c[2]);
    const QTime heure(c[3], c[4], c[5]);
    const QDateTime moment = t.size() == 10 ? platform::Debut_du_jour(jour) : QDateTime(jour, heure);
    // A moment that does not give back the same day and time was shifted when it was built, so it
    // is refused and the text goes to the parser.
    if (!moment.isValid() || moment.date() != jour || moment.time() != heure) return std::nullopt;
    return moment;
}

}  // namespace

// Values already typed as dates skip the text reading, a plain date becoming the start of its day.
// Null, blank and unreadable values all give an empty optional.
std::optional<QDateTime> Date(const QVariant& valeur) {
    if (valeur.isNull()) return std::nullopt;
    if (valeur.typeId() == QMetaType::QDateTime) return valeur.toDateTime();
    if (valeur.typeId() == QMetaType::QDate) return valeur.toDate().startOfDay();
    const QString t = valeur.toString().trimmed();
    if (t.isEmpty()) return std::nullopt;
    if (auto moment = Date_iso(t)) return moment;
    // The formats are tried in order and each must match the whole text: "05/03/2024" fails the
    // first five and is read by the last as 5 March.
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd",
                          "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid()) return d;
    }
    return std::nullopt;
}

platform::Connexion_ptr Base_etiquettes() {
    // The label base is used only when open. The fallback is returned without a test, so it may be
    // null or closed; the reading and executing functions check that themselves.
    if (foundation::OraDatabaseOrigEtiq && foundation::OraDatabaseOrigEtiq->Ouverte())
        return foundation::OraDatabaseOrigEtiq;
    return foundation::OraDatabaseOrig;
}

}  // namespace formula
