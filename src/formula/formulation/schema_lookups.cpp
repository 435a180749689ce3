#include "formula/formulation/schema_lookups.h"

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>

#include "formula/formulation/formulation_query.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/journal.h"
#include "platform/system/program_state.h"
#include "platform/text/format.h"

namespace formula {
namespace {

// A system's name: its DESCR as stored when it has text, else its NM trimmed.
QString Nom_systeme(const QVariant& descr, const QVariant& nm) {
    const QString d = Texte(descr);
    return d.trimmed().isEmpty() ? Texte(nm).trimmed() : d;
}

// The names a send keeps (Noms_formulation_gardes): by number, the first row of each number
// as the statement a name would find it; nothing until read, or when the table could not be read.
enum class Table_noms { systemes, usines, nutriments };
struct Noms_gardes {
    int portees = 0;                                       // the live Noms_formulation_gardes
    std::weak_ptr<platform::Connexion> base;               // what they were read from: the connection...
    QString proprietaire;                                  // ...and its schema owner
    std::array<std::optional<Noms_par_numero>, 3> noms{};  // by Table_noms
    std::array<bool, 3> lus{};
};
#define FORMULA_NOMS_GARDES(X) X(Noms_gardes, noms_gardes, {})
PIRANDEL_VARIABLES_PROGRAMME(FORMULA_NOMS_GARDES)

// The names kept for the current connection and owner, the table read first when it was not yet:
// nothing outside a send, or when the table cannot be read.
const Noms_par_numero* Noms_de(Table_noms table) {
    Noms_gardes& g = noms_gardes;
    if (g.portees == 0 || !foundation::OraDatabaseOrig || !foundation::OraDatabaseOrig->Ouverte()) return nullptr;
    const QString proprietaire = Table_orben(QString());  // "OWNER." or nothing
    if (g.base.lock() != foundation::OraDatabaseOrig || g.proprietaire != proprietaire) {
        const int portees = g.portees;
        g = Noms_gardes{};
        g.portees = portees;
        g.base = foundation::OraDatabaseOrig;
        g.proprietaire = proprietaire;
    }
    const auto t = size_t(table);
    std::optional<Noms_par_numero>& noms = g.noms[t];
    if (!g.lus[t]) {
        g.lus[t] = true;
        const bool systemes = table == Table_noms::systemes;
        auto r = Lit_formulation(
            (systemes ? QStringLiteral("Select NR, DESCR, NM from ") : QStringLiteral("Select NR, NM from ")) +
            Table_orben(systemes                      ? QStringLiteral("SY")
                        : table == Table_noms::usines ? QStringLiteral("PL")
                                                      : QStringLiteral("NU")));
        if (r) {
            noms.emplace();
            for (; !r->Fin(); r->Suivant()) {
                // A Null or a number that is no whole number is never the number a caller asks for.
                const QVariant nr = r->Valeur(0);
                bool entier = false;
                const qint64 n = nr.toLongLong(&entier);
                if (nr.isNull() || !entier || nr.toDouble() != double(n)) continue;
                noms->try_emplace(n, systemes ? Nom_systeme(r->Valeur(1), r->Valeur(2)) : Texte(r->Valeur(1)));
            }
        }
    }
    return noms ? &*noms : nullptr;
}

// The first value of the first row, as text; nothing when the statement did not run or found no row.
std::optional<QString> Premiere_valeur(const QString& requete, const QVariantList& valeurs = {}) {
    auto r = Lit_formulation(requete, valeurs);
    if (!r || r->Fin()) return std::nullopt;
    return Texte(r->Valeur(0));
}

}  // namespace

QString Renvoie_description_formule(const QString& numero) {
    if (numero.trimmed().isEmpty() || platform::Val(numero) == 0) return {};
    auto r = Lit_formulation(QStringLiteral("Select DESCR, NM from ") + Table_orben(QStringLiteral("SP_TAAL")) +
                                 QStringLiteral(" where SP_NR = ? and TAAL_CODE = 'FR'"),
                             {qint64(platform::Val(numero))});
    if (!r || r->Fin()) return {};
    return Texte(r->Valeur(QStringLiteral("DESCR"))).trimmed();
}

QString Renvoie_nom_systeme(int32_t systeme) {
    if (const Noms_par_numero* noms = Noms_de(Table_noms::systemes)) {
        const auto it = noms->find(systeme);
        return it == noms->end() ? QString() : it->second;
    }
    auto r = Lit_formulation(
        QStringLiteral("Select DESCR, NM from ") + Table_orben(QStringLiteral("SY")) + QStringLiteral(" where NR = ?"),
        {systeme});
    if (!r || r->Fin()) return {};
    return Nom_systeme(r->Valeur(QStringLiteral("DESCR")), r->Valeur(QStringLiteral("NM")));
}

int32_t Renvoie_numero_systeme(const QString& nom) {
    foundation::Ecrit_journal(QStringLiteral("Lecture code système..."));
    const auto v = Premiere_valeur(QStringLiteral("Select NR from ") + Table_orben(QStringLiteral("SY")) +
                                   QStringLiteral(" where NM like ") + Litteral(nom.trimmed() + QLatin1Char('%')));
    if (!v) return 0;
    const int32_t n = int32_t(platform::Val(*v));
    foundation::Ecrit_journal(QStringLiteral("Code système lu : ") + QString::number(n));
    return n;
}

int32_t Renvoie_numero_usine_production(int32_t formule, int32_t version_interne) {
    const auto v = Premiere_valeur(QStringLiteral("Select PL_NR from ") + Table_orben(QStringLiteral("FO")) +
                                       QStringLiteral(" where SP_NR = ? and VE_NR = ?"),
                                   {formule, version_interne});
    return v ? int32_t(platform::Val(*v)) : 0;
}

QString Renvoie_nom_usine_production(int32_t usine) {
    if (const Noms_par_numero* noms = Noms_de(Table_noms::usines)) {
        const auto it = noms->find(usine);
        return it == noms->end() ? QString() : it->second;
    }
    return Premiere_valeur(
               QStringLiteral("Select NM from ") + Table_orben(QStringLiteral("PL")) + QStringLiteral(" where NR = ?"),
               {usine})
        .value_or(QString());
}

int32_t Renvoie_code_nutriment_ORBEN(const QString& nom) {
    const auto v = Premiere_valeur(QStringLiteral("Select NR from ") + Table_orben(QStringLiteral("NU")) +
                                   QStringLiteral(" where NM like ") + Litteral(nom + QLatin1Char('%')));
    return v ? int32_t(platform::Val(*v)) : 0;
}

QString Renvoie_raison_version(int32_t formule, int32_t version_interne, QString& code) {
    // Bare table names: the reasons are read in the connection user's own schema. The language
    // condition stays outside the joins, so a reason without a French description gives no row.
    auto r = Lit_formulation(QStringLiteral("Select c.descr,b.code from st_pfo a join sp on a.sp_nr = sp.nr"
                                            " left join et_reason b on a.et_reason_nr = b.nr"
                                            " left join et_reason_taal c on a.et_reason_nr = c.et_reason_nr"
                                            " where sp.nr = ? and a.ve_nr = ? and C.taal_code = 'FR'"),
                             {QString::number(formule), version_interne});
    if (!r) return {};
    if (r->Fin()) {
        code.clear();
        return {};
    }
    code = Texte(r->Valeur(1));
    return Texte(r->Valeur(0));
}

QString Renvoie_description_mp(int32_t numero, const QString& langue) {
    const QString taal = langue.trimmed().isEmpty() ? QStringLiteral("FR") : langue.trimmed();
    if (auto r = Lit_formulation(QStringLiteral("Select DESCR from ") + Table_orben(QStringLiteral("GS_TAAL")) +
                                 QStringLiteral(" where GS_NR = ") + QString::number(numero) +
                                 QStringLiteral(" and TAAL_CODE = ") + Litteral(taal));
        r && !r->Fin())
        return Texte(r->Valeur(0)).trimmed();
    return Premiere_valeur(QStringLiteral("Select NM from ") + Table_orben(QStringLiteral("GS")) +
                           QStringLiteral(" where NR = ") + QString::number(numero))
        .value_or(QString())
        .trimmed();
}

const Noms_par_numero* Noms_nutriments_gardes() { return Noms_de(Table_noms::nutriments); }

Noms_formulation_gardes::Noms_formulation_gardes() { ++noms_gardes.portees; }

Noms_formulation_gardes::~Noms_formulation_gardes() {
    if (--noms_gardes.portees == 0) noms_gardes = Noms_gardes{};
}

}  // namespace formula
