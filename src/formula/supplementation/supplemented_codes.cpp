/*
 * Builds the codes and names of supplemented formulas from the settings in factories::usine. Both
 * kinds of code take one path: Regles picks the settings of the kind, Cree_code assembles a prefix
 * from them, and the code ends with the supplementation code, a numeric suffix or, without any
 * prefix, becomes a plain counter. Suffix and counter depend on the codes stored for the site, and
 * the suffix also on the rows the caller passes. A supplemented code is only computed here, not
 * stored. Mineral codes come instead from a counter in the factories' database, written back
 * before the code is returned.
 */
#include "formula/supplementation/supplemented_codes.h"

#include <algorithm>
#include <optional>

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "formula/supplementation/supplementation.h"
#include "formula/supplementation/supplementation_query.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/journal.h"
#include "platform/text/format.h"

namespace formula {
using foundation::Ecrit_journal;
namespace {

// One kind of code's rules, from the factory's settings of that kind.
struct Regles_code {
    // Regles fills this struct by position, so the order of the fields must match both of its
    // lists; swapping two fields of the same type would still compile and mix up the settings.
    bool usine = true;  // factory code (CUS), else management code (CGS)
    QString entete;
    bool code_dans = false;
    bool code_usine_dans = false;
    // Here and in nb_car_suppl, 0 or less takes the whole code, as Coupe does.
    int nb_car_code = 0;
    bool gauche_code = false;
    QString separateur;
    bool code_suppl_dans = false;
    int nb_car_suppl = 0;
    bool gauche_suppl = false;
    int longueur_suffixe = 2;
    // Where the plain counter starts while the site has no code to count from; on site 20 it is
    // also where the search for a free factory code begins.
    long base = 0;

    // The answer is one of two fixed literals, so it can be joined into the statement text while
    // the values stay bound.
    QString Colonne() const { return usine ? QStringLiteral("CODE_FORMULE_USINE") : QStringLiteral("CODE_GESCOM"); }
};

Regles_code Regles(bool usine_) {
    const auto& u = factories::usine;
    Regles_code r;
    if (usine_) {
        r = {true,
             u.ENTETE_CUS,
             u.CODE_DANS_CUS,
             u.CODE_USINE_DANS_CUS,
             u.NB_CAR_CODE_DANS_CUS,
             u.GAUCHE_CODE_DANS_CUS,
             u.SEPARATEUR_CUS,
             u.CODE_SUPPL_DANS_CUS,
             u.NB_CAR_SUPPL_DANS_CUS,
             u.GAUCHE_SUPPL_DANS_CUS,
             u.LONGUEUR_SUFFIXE_CUS,
             long(u.BASE_CUS)};
    } else {
        r = {false,
             u.ENTETE_CGS,
             u.CODE_DANS_CGS,
             u.CODE_USINE_DANS_CGS,
             u.NB_CAR_CODE_DANS_CGS,
             u.GAUCHE_CODE_DANS_CGS,
             u.SEPARATEUR_CGS,
             u.CODE_SUPPL_DANS_CGS,
             u.NB_CAR_SUPPL_DANS_CGS,
             u.GAUCHE_SUPPL_DANS_CGS,
             u.LONGUEUR_SUFFIXE_CGS,
             long(u.BASE_CGS)};
    }
    // The settings window keeps the suffix between 2 and 8 digits; a factory saved without one has 2.
    r.longueur_suffixe = std::clamp(r.longueur_suffixe, 2, 8);
    return r;
}

// With "12345" and 3, the left cut gives "123" and the right cut "345"; a text shorter than `nb`
// comes back whole.
QString Coupe(const QString& texte, int nb, bool gauche) {
    if (nb <= 0) return texte;
    return gauche ? texte.left(nb) : texte.right(nb);
}

bool Site_est(int numero) { return qlonglong(platform::Val(factories::usine.CODE_USINE_ORBEN)) == numero; }

// Gives exactly `longueur` characters for the numbers used here: 7 on 3 gives "007". A number with
// more digits than that keeps its first ones.
QString Suffixe(long n, int longueur) {
    const QString chiffres = QString::number(n);
    if (chiffres.size() >= longueur) return chiffres.left(longueur);
    return QString(longueur - chiffres.size(), QLatin1Char('0')) + chiffres;
}

// A LIKE pattern of the prefix followed by `longueur` single characters, for "escape '\'".
QString Motif(const QString& prefixe, int longueur) {
    QString p = prefixe;
    // The backslash has to be doubled first, or the ones added before % and _ would be doubled
    // too. Without the escapes a "_" in the prefix would match any character and bring in codes of
    // other prefixes. "A_" with a length of 2 becomes "A\_" followed by "__".
    p.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return p + QString(longueur, QLatin1Char('_'));
}

// The stored codes of the site made of the prefix and a suffix, in ascending order; nothing when
// they cannot be read.
std::optional<QStringList> Codes_stockes(const Regles_code& r, const QString& prefixe) {
    // The order matters to Numero_suffixe, which looks for gaps between neighbours: zero-padded
    // suffixes of one length sort as text in the same order as their numbers.
    auto res = suppl::Lit(QStringLiteral("Select ") + r.Colonne() + QStringLiteral(" from ") +
                              factories::table_form_suppl + QStringLiteral(" where CODE_USINE = ? and ") + r.Colonne() +
                              QStringLiteral(" like ? escape '\\' order by ") + r.Colonne(),
                          {Site_lie(), foundation::Texte_lie(Motif(prefixe, r.longueur_suffixe))});
    // Kept apart from an empty list: empty means that no code has this prefix yet and numbering
    // may start at 1, while nothing means that the stored codes are unknown.
    if (!res) return std::nullopt;
    QStringList codes;
    for (; !res->Fin(); res->Suivant()) codes << Texte(res->Valeur(0));
    return codes;
}

QString Code_de_ligne(const Regles_code& r, const Ligne_association& l) {
    return r.usine ? l.code_usine : l.code_gestion;
}

// Picks the number of the suffix: the first free one from 1 when nothing is stored for the prefix,
// otherwise the first usable gap between stored numbers, and failing that the one after the last.
// When the stored codes cannot be read it answers 0, which Suffixe turns into zeros.
long Numero_suffixe(const Regles_code& r, const QString& prefixe, const QString& code_supplementation,
                    const std::vector<Ligne_association>& lignes, int ligne) {
    // Tells whether a row of the window shows the code made with `n`. With `toutes` each row
    // counts. Otherwise a factory code ignores the rows with the same supplementation, which may
    // therefore share it, and a management code ignores only the row being coded, so that its
    // present code does not block itself.
    const auto tenu = [&](long n, bool toutes) {
        const QString code = prefixe + Suffixe(n, r.longueur_suffixe);
        for (size_t i = 0; i < lignes.size(); ++i) {
            if (!toutes) {
                if (r.usine && lignes[i].code_supplementation == code_supplementation) continue;
                if (!r.usine && int(i) == ligne) continue;
            }
            if (Code_de_ligne(r, lignes[i]) == code) return true;
        }
        return false;
    };
    const auto stockes = Codes_stockes(r, prefixe);
    if (!stockes) return 0;
    if (stockes->isEmpty()) {
        // Only the rows decide here: if another supplementation's row already shows suffix 01, the
        // factory code gets 02.
        long n = 1;
        while (tenu(n, false)) ++n;
        return n;
    }
    long dernier = 0;
    long numero = 0;
    for (const QString& code : *stockes) {
        numero = long(platform::Val(code.mid(prefixe.size())));
        // A difference of 2 or more leaves free numbers in between. With 01, 02 and 05 stored, the
        // step from 2 to 5 tries 3, then 4, and returns the first that no row shows. As `dernier`
        // starts at 0, a list beginning at 03 offers 1 and 2.
        if (numero - dernier >= 2) {
            for (long n = dernier + 1; n < numero; ++n)
                if (!tenu(n, true)) return n;
        }
        dernier = numero;
    }
    return numero + 1;
}

// The plain counter of a kind: 1 + the highest stored code read as a number, the base when none.
QString Compteur(const Regles_code& r) {
    const auto& table = factories::table_form_suppl;
    if (r.usine && Site_est(20)) {
        // The first value from the base up that no supplemented formula of the site holds. A reading
        // that fails stops the search: the same value would be tried again without end.
        for (long n = r.base;; ++n) {
            auto res = suppl::Lit(QStringLiteral("Select count(*) from ") + table +
                                      QStringLiteral(" where CODE_USINE = ? and CODE_FORMULE_USINE = ?"),
                                  {Site_lie(), QString::number(n)});
            if (!res || res->Fin()) {
                Ecrit_journal(QStringLiteral("Erreur : impossible de vérifier le code usine ") + QString::number(n) +
                              QStringLiteral(", aucun code n'est attribué"));
                return QString();
            }
            if (suppl::Nombre(res->Valeur(0)) == 0) return QString::number(n);
        }
    }
    // In Oracle, to_number fails on a stored code that is not a number; the statement then yields
    // nothing and the caller gets an empty code.
    QString requete = QStringLiteral("Select max(to_number(") + r.Colonne() + QStringLiteral(")) from ") + table +
                      QStringLiteral(" where CODE_USINE = ?");
    // Codes from 99999 up are left out of the maximum on this site, so they do not push the
    // counter beyond them.
    if (!r.usine && Site_est(40)) requete += QStringLiteral(" and to_number(CODE_GESCOM) < 99999");
    auto res = suppl::Lit(requete, {Site_lie()});
    if (!res || res->Fin()) return QString();
    const QVariant max = res->Valeur(0);
    // max() gives one row even when no code matches, with a null in it: that null, not a missing
    // row, is the sign to start from the base.
    if (max.isNull() || Texte(max).isEmpty()) return QString::number(r.base);
    // The base is no lower limit once codes exist: with 12 as the highest code and a base of 1000,
    // the next is 13.
    return QString::number(qlonglong(suppl::Nombre(max)) + 1);
}

// With header "S", the first 3 characters of base code "12345" and separator "-", the prefix is
// "S123-". Supplementation "078" taken whole then gives "S123-078"; with a 2-digit suffix instead,
// the first code is "S123-01".
QString Cree_code(const Regles_code& r, const QString& code_gestion_base, const QString& code_usine_base,
                  const QString& code_supplementation, const std::vector<Ligne_association>& lignes, int ligne) {
    QString prefixe = r.entete;
    if (r.code_dans)
        prefixe += Coupe(r.code_usine_dans ? code_usine_base : code_gestion_base, r.nb_car_code, r.gauche_code);
    prefixe += r.separateur;
    // No stored code is consulted in this case: the same base and supplementation give the same
    // code again.
    if (r.code_suppl_dans) return prefixe + Coupe(code_supplementation, r.nb_car_suppl, r.gauche_suppl);
    // The prefix is empty only when header, base part and separator all are; the code is then a
    // bare number from the counter.
    if (!prefixe.isEmpty())
        return prefixe + Suffixe(Numero_suffixe(r, prefixe, code_supplementation, lignes, ligne), r.longueur_suffixe);
    return Compteur(r);
}

// Rule 0 joins the base name and the supplementation's code, rule 1 the base name and its name,
// and other rules add nothing. Without a supplementation code the name is used whatever the rule.
QString Compose_nom(int regle, const QString& nom_orben_base, const QString& nom_gestion_base,
                    const QString& code_supplementation, const QString& nom_supplementation, bool gestion) {
    const QString base = factories::usine.NOM_USINE_BASE_SUR_ORBEN ? nom_orben_base : nom_gestion_base;
    if (code_supplementation.isEmpty()) return base + QLatin1Char('+') + nom_supplementation;
    switch (regle) {
        case 0: {
            const QString nom = base + QLatin1Char('+') + code_supplementation;
            // Base "X" and code "12" give "X+12", or "mX+12" when medicated. The lookup also
            // answers False when it fails, and the "m" is then absent.
            if (Site_est(20) && Est_supplementation_medicamenteuse(code_supplementation)) return QLatin1Char('m') + nom;
            return nom;
        }
        case 1: return base + QLatin1Char('+') + nom_supplementation;
        // The factory name takes the ORBEN name here whatever NOM_USINE_BASE_SUR_ORBEN says; the
        // management name still follows that setting.
        default: return gestion ? base : nom_orben_base;
    }
}

}  // namespace

// The row index is -1 because Numero_suffixe tells factory codes apart by supplementation, not by
// row.
QString Cree_code_usine_supplementee(const QString& code_gestion_base, const QString& code_usine_base,
                                     const QString& code_supplementation,
                                     const std::vector<Ligne_association>& lignes) {
    if (code_supplementation.isEmpty()) return Cree_code_formule_minerale();
    return Cree_code(Regles(true), code_gestion_base, code_usine_base, code_supplementation, lignes, -1);
}

QString Cree_code_gestion_supplementee(const QString& code_gestion_base, const QString& code_usine_base,
                                       const QString& code_supplementation,
                                       const std::vector<Ligne_association>& lignes, int ligne) {
    return Cree_code(Regles(false), code_gestion_base, code_usine_base, code_supplementation, lignes, ligne);
}

QString Cree_code_formule_minerale() {
    const auto& u = factories::usine;
    try {
        const auto lu = foundation::Valeur_base_usines(
            QStringLiteral("Select CODE_FM_COURANT from USINES where CODE_USINE = ?"), {int(factories::CODE_USINE)});
        if (!lu) {
            Ecrit_journal(QStringLiteral("Usine ") + QString::number(factories::CODE_USINE) +
                          QStringLiteral(" introuvable : pas de code de formule minérale"));
            return QString();
        }
        long courant = long(suppl::Nombre(*lu));
        // Both limits can be handed out. With a base of 100 and a ceiling of 199, 198 gives 199,
        // 199 goes back to 99 and gives 100, and a counter still at 0 gives 100 too.
        if (courant >= u.PLAFOND_FM || courant < u.BASE_FM) courant = u.BASE_FM - 1;
        ++courant;
        // A code handed out is one the factory's row remembers: otherwise the next one would be the same.
        const QString sql = QStringLiteral("Update USINES set CODE_FM_COURANT = ? where CODE_USINE = ?");
        const QVariantList valeurs{qlonglong(courant), int(factories::CODE_USINE)};
        foundation::Verifie_lignes(foundation::Execute_base_usines(sql, valeurs), 1, sql, valeurs);
        return QString::number(courant);
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") + e.description);
        return QString();
    }
}

QString Compose_nom_usine_supplementee(const QString& nom_donne, const QString& nom_orben_base,
                                       const QString& nom_gestion_base, const QString& code_supplementation,
                                       const QString& nom_supplementation) {
    if (!nom_donne.isEmpty()) return nom_donne;
    return Compose_nom(factories::usine.MODE_ATTRIBUTION_NUS, nom_orben_base, nom_gestion_base, code_supplementation,
                       nom_supplementation, false);
}

QString Compose_nom_gestion_supplementee(const QString& nom_donne, const QString& nom_orben_base,
                                         const QString& nom_gestion_base, const QString& code_supplementation,
                                         const QString& nom_supplementation) {
    // Site 18 keeps the given name even when it is empty, so no management name is composed there.
    if (Site_est(18) || !nom_donne.isEmpty()) return nom_donne;
    return Compose_nom(factories::usine.MODE_ATTRIBUTION_NGS, nom_orben_base, nom_gestion_base, code_supplementation,
                       nom_supplementation, true);
}

}  // namespace formula
