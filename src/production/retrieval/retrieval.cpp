/*
 * Turns the batch records of the production base into tonnage lines. Lit_fabrications takes the
 * waiting batches of a run and Lit_lot a single batch by its key; both read all rows into memory,
 * then hand them one by one to a Correspondance_fabrications. That object finds the formula behind
 * each batch's code, takes off the supplementation or mineral share and adds a main line,
 * sometimes followed by component lines. It remembers its look-ups from batch to batch, so one
 * object serves a whole run. Lit_fabrications journals a failed read and returns no line, while
 * Lit_lot lets the error reach its caller.
 */
#include "production/retrieval/retrieval.h"

#include <cmath>

#include "factories/record/factory_record.h"
#include "formula/codes/administrative_codes.h"
#include "formula/formulation/formulation_query.h"
#include "formula/formulation/versions.h"
#include "formula/supplementation/bases.h"
#include "formula/supplementation/supplementation.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/date_helpers.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/journal.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "production/retrieval/production_base.h"

namespace production {

using factories::usine;
using foundation::Journalise_erreur;

namespace {

// Formula codes are held as text; the tests below take a value of 0 to mean that no formula was
// found.
double Valeur(const QString& texte) { return platform::Val(texte); }

// A quantity as the base gives it; a comma read as the decimal point.
double Nombre(const QVariant& v) {
    // Null counts as 0, so a batch without a quantity ends up giving no line.
    if (v.isNull()) return 0;
    // Native numbers skip the text route. Other types are read through their text, where "12,5"
    // becomes 12.5.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return v.toDouble();
    QString t = v.toString();
    return platform::Val(foundation::Remplace_virgule(t));
}

QString Texte(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// What a run reads of a batch: its CPF, CFB, IFB, date, real quantity (summed by day for a MySQL
// base), number and mix, in this order.
QString Colonnes_lues(bool mysql) {
    return mysql ? QStringLiteral(
                       "EFAB_CPF,EFAB_CFB,EFAB_IFB,EFAB_date as Date_fab,Sum(EFAB_REEL) as Qte, EFAB_NLOT,EFAB_NMEL")
                 : QStringLiteral(
                       "EFAB_CPF,EFAB_CFB,EFAB_IFB,EFAB_date as Date_fab,EFAB_REEL as Qte, EFAB_NLOT,EFAB_NMEL");
}
// Names each selected column that is not summed. Two rows alike in all six, with 500 and 700, come
// back as one row of 1200.
const QString groupes_mysql = QStringLiteral(" group by EFAB_date,EFAB_CPF,EFAB_CFB,EFAB_IFB,EFAB_NLOT,EFAB_NMEL");

Fabrication Fabrication_lue(const platform::Resultat& r) {
    Fabrication f;
    f.cpf = Texte(r.Valeur(0));
    f.cfb = Texte(r.Valeur(1));
    f.ifb = Nombre(r.Valeur(2));
    // The date may come out empty; such a batch is read here but gives no line in Ajoute_lignes.
    f.date = Date_lot(r.Valeur(3));
    f.quantite = Nombre(r.Valeur(4));
    // The batch's key as stored, blanks and all: it is flagged and remembered by it.
    f.lot = r.Valeur(5).isNull() ? QString() : r.Valeur(5).toString();
    // A Null mix becomes 0.
    f.melange = int32_t(Nombre(r.Valeur(6)));
    return f;
}

}  // namespace

// Checks stop at the first failure, so the user gets one message at a time and the caller gets
// nothing. Today is accepted for both ends, and so is a period of a single day.
std::optional<Periode_recuperation> Verifie_periode(const QString& du, const QString& au) {
    // A box left empty is asked for; something typed that is no date is said to be none, named.
    const auto pas_une_date = [](const QString& quelle, const QString& texte) {
        return QStringLiteral("La date de ") + quelle + QStringLiteral(" de récupération \"") +
               texte.trimmed().left(40) + QStringLiteral("\" n'est pas une date !");
    };
    const auto debut = foundation::Lit_date_texte(du);
    if (!debut) {
        platform::MsgBox(du.trimmed().isEmpty() ? QStringLiteral("Indiquez la date de debut de récupération")
                                                : pas_une_date(QStringLiteral("début"), du));
        return std::nullopt;
    }
    const auto fin = foundation::Lit_date_texte(au);
    if (!fin) {
        platform::MsgBox(au.trimmed().isEmpty() ? QStringLiteral("Indiquez la date de fin de récupération")
                                                : pas_une_date(QStringLiteral("fin"), au));
        return std::nullopt;
    }
    const QDate aujourdhui = platform::Aujourdhui();
    if (debut->date() > aujourdhui) {
        platform::MsgBox(QStringLiteral("La date de début de récupération est dans le futur !"));
        return std::nullopt;
    }
    if (fin->date() > aujourdhui) {
        platform::MsgBox(QStringLiteral("La date de fin de récupération est dans le futur !"));
        return std::nullopt;
    }
    if (debut->date() > fin->date()) {
        platform::MsgBox(QStringLiteral("Les dates de récupération ne sont pas cohérentes entre elles !"));
        return std::nullopt;
    }
    // Times are dropped: the period is made of whole days, both ends included.
    return Periode_recuperation{debut->date(), fin->date()};
}

// The factory's own site comes first, and the order matters: Ajoute_lignes keeps the first site on
// which a code is found.
QStringList Lit_sites() {
    QStringList sites{usine.CODE_USINE_ORBEN.trimmed()};
    try {
        for (const QVariant& v : foundation::Valeurs_base_usines(
                 QStringLiteral("Select Code_usine_ORBEN from USINES U,USINES_SUITE US where "
                                "CODE_USINE_FABRICATION = ? and U.Code_usine = US.Code_usine"),
                 {factories::CODE_USINE})) {
            const QString site = Texte(v);
            if (!site.isEmpty() && !sites.contains(site)) sites << site;
        }
    } catch (const platform::Erreur_base& e) {
        // A failed read is only journaled. The list still holds the factory's own site, so the run
        // can go on.
        Journalise_erreur(e);
    }
    return sites;
}

QString Code_fabrication(const Fabrication& f, bool mysql) {
    QString code = f.cfb.trimmed();
    if (code.isEmpty()) code = f.cpf.trimmed();
    // On this site with a MySQL base, whatever follows the last digit is cut: "1234AB" becomes
    // "1234". A code without a digit is left whole, since the search ends at -1.
    if (mysql && usine.CODE_USINE_ORBEN.trimmed() == QLatin1String("140")) {
        qsizetype dernier = code.size() - 1;
        while (dernier >= 0 && !code.at(dernier).isDigit()) --dernier;
        if (dernier >= 0) code.truncate(dernier + 1);
    }
    return code;
}

Correspondance_fabrications::Correspondance_fabrications(QStringList sites, bool mysql)
    : sites(std::move(sites)), mysql(mysql) {
    // `this->` is needed because the parameter of the same name hides the member and has already
    // been moved from. At least one site must remain, otherwise the loop in Ajoute_lignes would
    // drop each batch.
    if (this->sites.isEmpty()) this->sites << usine.CODE_USINE_ORBEN.trimmed();
}

// Each pair of code and site is worked out once, then served from the map. Anything that differs
// between two batches of the same code must therefore stay out of the association.
const Correspondance_fabrications::Association& Correspondance_fabrications::Associe(const QString& code,
                                                                                     const QString& site) {
    const auto cle = std::make_pair(code, site);
    if (const auto it = associations.find(cle); it != associations.end()) return it->second;
    Association& a = associations[cle];
    // An empty code is remembered as a blank association without any look-up.
    if (code.isEmpty()) return a;
    const bool supplementees = usine.GESTION_SUPPL_FORM;

    // The MySQL path does not use the site and never sets `trouvee`; its caller does not test it
    // either. The tries run from the factory code to the base of a supplemented formula, then to
    // the management code.
    if (mysql) {
        a.formule = formula::Renvoie_formule_par_code_usine(code, true);
        if (Valeur(a.formule) == 0 && supplementees) {
            QString supplementation;
            const QString base = formula::Renvoie_base_formule_supplementee(code, supplementation);
            a.formule = formula::Renvoie_formule_par_code_usine(base, false);
        }
        // Computed from the batch's own code, whichever try found the formula.
        a.pourcentage = supplementees ? formula::Calcule_pourcentage_supplementation(code) : 0;
        if (a.formule.isEmpty() || a.formule == QLatin1String("0"))
            a.formule = formula::Renvoie_formule_par_code_gestion(code);
        return a;
    }

    // The formula by its factory code on this site, else as the base of a supplemented formula.
    a.formule = formula::Renvoie_formule_par_code_usine(code, true, 0, site);
    // A direct hit sets neither supplementation nor percentage.
    if (Valeur(a.formule) != 0) {
        a.trouvee = true;
    } else if (supplementees) {
        const QString base = formula::Renvoie_base_formule_supplementee(code, a.supplementation, {}, site);
        a.formule = formula::Renvoie_formule_par_code_usine(base, false, 0, site);
        // A percentage is taken off only when a supplementation was identified with the base
        // formula.
        a.pourcentage = a.supplementation.isEmpty() ? 0 : formula::Calcule_pourcentage_supplementation(code);
        a.trouvee = Valeur(a.formule) != 0;
    }
    // The site rules, on the factory's own site whatever site is being tried.
    const QString site_usine = usine.CODE_USINE_ORBEN.trimmed();
    // Here the formula is always "3" followed by the code, 1234 giving 31234, and replaces what
    // was found. `trouvee` keeps the result of the look-up, so it still decides whether the next
    // site is tried.
    if (site_usine == QLatin1String("3")) {
        a.formule = QStringLiteral("3") + code;
    } else if (site_usine == QLatin1String("7")) {
        // The formula is built only when the look-ups left it empty, and it counts as not found,
        // so the remaining sites still get their chance.
        if (a.formule.isEmpty()) {
            a.formule = QStringLiteral("7") + code;
            a.trouvee = false;
        }
    } else if (a.formule.isEmpty() || a.formule == QLatin1String("0")) {
        // Last try for the other sites: the code read as a management code.
        a.formule = formula::Renvoie_formule_par_code_gestion(code, false, site);
        a.trouvee = Valeur(a.formule) != 0;
    }
    // A mineral formula: its base formula, the minerals' share taken from each batch.
    if (Valeur(a.formule) == 0 && usine.CREATION_FORMULE_MINERALE) {
        const QString base = formula::Renvoie_base_formule_minerale(code, a.mineral_1, a.mineral_2);
        a.formule = formula::Renvoie_formule_par_code_usine(base, false, 0, site);
        // `minerale` is set only once the base formula exists. The share itself is not stored
        // here, because it depends on what each batch really received; Ajoute_lignes asks
        // Part_minerale for it.
        if (Valeur(a.formule) != 0) a.trouvee = a.minerale = true;
    }
    return a;
}

// Gives the minerals' percentage of the components weighed. With 900, 60 and 40, the last two
// being the minerals, it is 100 / 1000 * 100 = 10.
double Correspondance_fabrications::Part_minerale(const Association& a, const Fabrication& f,
                                                  double pourcentage) const {
    double minerals = 0, total = 0;
    try {
        platform::Resultat_ptr r;
        // The condition has no mix, so the share is that of the batch number as a whole.
        Execute_production(QStringLiteral("Select ECOMP_CMP, ECOMP_REEL from ") +
                               Table_production(QStringLiteral("EXPORT_COMPOSANT")) +
                               QStringLiteral(" where ECOMP_CUSI = ? and ECOMP_NLOT = ?"),
                           {foundation::Texte_lie(usine.CODE_USINE_ORBEN), foundation::Texte_lie(f.lot)}, &r);
        for (; r && !r->Fin(); r->Suivant()) {
            const QString composant = Texte(r->Valeur(0));
            const double reel = Nombre(r->Valeur(1));
            total += reel;
            // A formula may have only one mineral, leaving the other name empty. Without the first
            // test, a component with no name would match it and count as mineral.
            if (!composant.isEmpty() && (composant == a.mineral_1 || composant == a.mineral_2)) minerals += reel;
        }
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
    }
    // A total of 0, as for a batch without components, would mean dividing by zero; the caller's
    // percentage is used instead.
    return total != 0 ? minerals / total * 100 : pourcentage;
}

// Quantities are in kilograms unless the factory works in tonnes: 2500 gives 2.5.
double Correspondance_fabrications::Tonnes(double quantite) const {
    return usine.USINE_EN_TONNES ? quantite : quantite / 1000;
}

// Adds one line per component formula of the supplementation and returns how many. The batch must
// have a date, which Ajoute_lignes has checked before calling.
int Correspondance_fabrications::Ajoute_composants(const QString& supplementation, const QString& site,
                                                   const Fabrication& f, std::vector<Ligne_tonnage>& lignes) {
    const auto cle = std::make_pair(supplementation, site);
    auto it = compositions.find(cle);
    // The composition is read once per supplementation and site. An empty one is remembered too,
    // so it is not looked up again for the next batch.
    if (it == compositions.end()) {
        std::vector<Composant> formules;
        int nb = 0;
        formula::Composition_supplementation composition;
        bool medicamenteuse = false;
        QString site_composition = site;
        if (formula::Lit_composition_supplementation(supplementation, nb, composition, medicamenteuse, false,
                                                     site_composition))
            for (int k = 0; k < composition.Nb(); ++k) {
                int32_t version = 0;
                QString systeme = site;
                // Only components that exist as formulas are kept, so the lines may cover less
                // than the whole supplementation.
                if (formula::Verifie_existence_formule(int32_t(Valeur(composition.codes[k])), version, systeme))
                    formules.push_back({composition.codes[k], composition.pourcentages[k]});
            }
        it = compositions.emplace(cle, std::move(formules)).first;
    }
    int ajoutees = 0;
    for (const Composant& c : it->second) {
        // The percentage applies to the batch's full quantity, not to what the main line kept: 2 %
        // of 10000 kg gives 0.2 tonne.
        const double tonnes = Tonnes(f.quantite * c.pourcentage / 100);
        if (tonnes == 0) continue;
        const QDate jour = f.date->date();
        // The version in production is looked up once per component and day, then shared by that
        // day's other batches.
        auto v = versions_composants.find({c.code, jour});
        if (v == versions_composants.end())
            v = versions_composants
                    .emplace(std::make_pair(c.code, jour),
                             formula::Renvoie_version_en_production(int32_t(Valeur(c.code)), *f.date))
                    .first;
        // The component's code stands both as code and as formula, and the fourth value, true
        // here, is false on the main lines.
        lignes.push_back({c.code, c.code, v->second, true, jour, tonnes, f.lot, f.melange, QString(), site});
        ++ajoutees;
    }
    return ajoutees;
}

int Correspondance_fabrications::Ajoute(const Fabrication& f, std::vector<Ligne_tonnage>& lignes) {
    // Marks where this batch's lines begin, so lines already in the vector are left alone.
    const size_t avant = lignes.size();
    const int ajoutees = Ajoute_lignes(f, lignes);
    // What the record made of each line, as read: a held line is compared with it when validated.
    for (size_t k = avant; k < lignes.size(); ++k) lignes[k].releve = Releve_de(lignes[k]);
    return ajoutees;
}

int Correspondance_fabrications::Ajoute_lignes(const Fabrication& f, std::vector<Ligne_tonnage>& lignes) {
    // The day is needed on each line, so a batch without a date is left out and counts for 0.
    if (!f.date) return 0;
    const QString code = Code_fabrication(f, mysql);
    // The version is a whole number cut downwards: 12.7 gives 12.
    int32_t version = int32_t(std::floor(f.ifb));
    const QDate jour = f.date->date();

    if (mysql) {
        const Association& a = Associe(code, QString());
        // What remains once the supplementation is taken off: 5 % on 2000 kg leaves 1900 kg, so
        // 1.9 tonnes.
        const double tonnes = Tonnes((100 - a.pourcentage) * f.quantite / 100);
        if (tonnes == 0) return 0;
        // The line is added even when no formula was found, and its site stays empty.
        lignes.push_back({code, a.formule, version, false, jour, tonnes, f.lot, f.melange, QString(), QString()});
        return 1;
    }

    // Placed after the MySQL return, so the replacement of version 0 by 100 applies only to the
    // other bases.
    if (usine.CODE_USINE_ORBEN.trimmed() == QLatin1String("25") && version == 0) version = 100;
    for (qsizetype i = 0; i < sites.size(); ++i) {
        const QString& site = sites[i];
        const Association& a = Associe(code, site);
        // A site that does not know the code gives way to the next, except the last one. With two
        // sites and no match, the second still produces a line, so the batch is not lost.
        if (!a.trouvee && i + 1 < sites.size()) continue;
        // Only a mineral formula has its share measured batch by batch; the others use the
        // remembered percentage.
        const double pourcentage = a.minerale ? Part_minerale(a, f, a.pourcentage) : a.pourcentage;
        const double tonnes = Tonnes((100 - pourcentage) * f.quantite / 100);
        // Ends the search: a batch with nothing left to count is not tried on the following sites.
        if (tonnes == 0) return 0;
        lignes.push_back(
            {code, a.formule, version, false, jour, tonnes, f.lot, f.melange, QString(), a.trouvee ? site : QString()});
        int ajoutees = 1;
        // The main line has already lost this share; here it comes back as component lines, when
        // the factory asks for them and the supplementation is known.
        if (pourcentage != 0 && usine.PF_DANS_SUPPL && !a.supplementation.isEmpty())
            ajoutees += Ajoute_composants(a.supplementation, site, f, lignes);
        return ajoutees;
    }
    // Not reached while there is a site, since the last one always returns from the loop.
    return 0;
}

std::vector<Ligne_tonnage> Lit_fabrications(const Periode_recuperation& periode, const QStringList& sites,
                                            const Suivi& suivi) {
    std::vector<Ligne_tonnage> lignes;
    // When the factory's format does not come from a base, there is nothing to read here.
    if (!Source_base(usine.FORMAT_RECUP_USINE)) return lignes;
    const bool mysql = Base_mysql();
    const QString fabrications = Table_production(QStringLiteral("EXPORT_FABRICATION"));
    // For upkeep statements: a refusal is journaled and the retrieval goes on.
    const auto essaie = [](const QString& sql, const QVariantList& valeurs = {}) {
        try {
            Execute_production_sans_compte(sql, valeurs);
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e);
        }
    };

    // Components rebuilt since the last retrieval are taken from now on.
    essaie(QStringLiteral("Update ") + Table_production(QStringLiteral("EXPORT_COMPOSANT")) +
           QStringLiteral(" set ECOMP_FLG = 1 where ECOMP_FLG <> 1"));
    QString selection, compte;
    // The count and the selection each hold a single placeholder, the site, so the same list
    // serves both.
    const QVariantList site{foundation::Texte_lie(usine.CODE_USINE_ORBEN)};
    // A batch whose flag is not 1, a Null flag included, waits.
    const QString en_attente = QStringLiteral(" where coalesce(EFAB_FLG,0) <> 1 and EFAB_CUSI = ?");
    if (mysql) {
        // Clears batches older than three months, but only those flagged 1; the ones still waiting
        // are kept whatever their age.
        essaie(QStringLiteral("Delete from ") + fabrications + QStringLiteral(" where EFAB_DATE < ") +
               Date_production(platform::Aujourdhui().addMonths(-3)) + QStringLiteral(" and EFAB_FLG = 1"));
        // On MySQL the period asked for is not applied: all batches waiting since 1 June 2010 are
        // taken.
        selection = QStringLiteral("Select ") + Colonnes_lues(true) + QStringLiteral(" from ") + fabrications +
                    en_attente + QStringLiteral(" and EFAB_date >= ") + Date_production(QDate(2010, 6, 1)) +
                    groupes_mysql;
        // Counting over the grouped selection gives the number of batches returned, not of rows
        // stored.
        compte = QStringLiteral("Select count(*) from (") + selection + QStringLiteral(") T");
    } else {
        // The upper bound is the day after, excluded. A period ending on 31 March reads up to 1
        // April at 0:00, so batches made late on the 31st are included.
        const QString conditions = en_attente + QStringLiteral(" and EFAB_date >= ") + Date_production(periode.du) +
                                   QStringLiteral(" and EFAB_date < ") + Date_production(periode.au.addDays(1));
        selection =
            QStringLiteral("Select ") + Colonnes_lues(false) + QStringLiteral(" from ") + fabrications + conditions;
        compte = QStringLiteral("Select count(*) from ") + fabrications + conditions;
    }

    int nombre = 0;
    std::vector<Fabrication> lues;
    try {
        platform::Resultat_ptr r;
        Execute_production(compte, site, &r);
        nombre = r && !r->Fin() ? int(Nombre(r->Valeur(0))) : 0;
        // Nothing waits, so the selection is not run.
        if (nombre == 0) return lignes;
        Execute_production(selection + QStringLiteral(" order by EFAB_date,EFAB_NLOT,EFAB_NMEL"), site, &r);
        // Read whole before the look-ups, which may read the same base again.
        for (; r && !r->Fin(); r->Suivant()) lues.push_back(Fabrication_lue(*r));
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        // Returns an empty list rather than the batches read before the failure.
        return lignes;
    }

    Correspondance_fabrications correspondance(sites, mysql);
    int gardees = 0;
    const QString sur = QStringLiteral(" / ") + QString::number(nombre) + QStringLiteral(" en cours...");
    for (const Fabrication& f : lues) {
        const int ajoutees = correspondance.Ajoute(f, lignes);
        // A batch that gave no line does not move the progress on.
        if (ajoutees == 0) continue;
        // Counts lines, components included, whereas the total shown beside it counts batches.
        gardees += ajoutees;
        suivi.Avance(QStringLiteral(" Récupération ") + QString::number(gardees) + sur);
        suivi.Etat(QStringLiteral("Récup ") + QString::number(gardees));
    }
    return lignes;
}

// Reads one batch again by its key, with no condition on flag or period, so a batch already
// flagged is found too.
std::vector<Ligne_tonnage> Lit_lot(const QString& lot, int32_t melange, const QStringList& sites) {
    std::vector<Ligne_tonnage> lignes;
    const bool mysql = Base_mysql();
    std::vector<Fabrication> lues;
    {
        platform::Resultat_ptr r;
        // The batch number is bound as received, without trimming, to match the key exactly as
        // stored. Grouping is added only for MySQL, whose columns include a sum.
        Execute_production(QStringLiteral("Select ") + Colonnes_lues(mysql) + QStringLiteral(" from ") +
                               Table_production(QStringLiteral("EXPORT_FABRICATION")) +
                               QStringLiteral(" where EFAB_CUSI = ? and EFAB_NLOT = ? and EFAB_NMEL = ?") +
                               (mysql ? groupes_mysql : QString()) + QStringLiteral(" order by EFAB_date"),
                           {foundation::Texte_lie(usine.CODE_USINE_ORBEN), foundation::Texte_lie(lot), melange}, &r);
        for (; r && !r->Fin(); r->Suivant()) lues.push_back(Fabrication_lue(*r));
    }
    Correspondance_fabrications correspondance(sites, mysql);
    // Goes through the same Ajoute as a full run, so its lines are built by the same rules.
    for (const Fabrication& f : lues) correspondance.Ajoute(f, lignes);
    return lignes;
}

}  // namespace production
