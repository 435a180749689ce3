/*
 * Reads one batch from the production tables, checks its components' sum against its quantity and
 * has the components rebuilt on request. Lit_detail_lot works in a fixed order: neighbouring
 * numbers, the record, the formula's name, then the components, whose query needs the mix number
 * the record gave. Total_en_alerte only compares figures and touches no base. Recalcule_lot turns
 * the header's texts back into typed values and hands them to Ecrit_composants_fabrication.
 */
#include "production/batch_detail/batch_detail.h"

#include <QApplication>
#include <cmath>

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "formula/formulation/schema_lookups.h"
#include "formula/formulation/versions.h"
#include "formula/supplementation/bases.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/date_helpers.h"
#include "foundation/services/text_helpers.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "production/components/component_rebuild.h"
#include "production/retrieval/production_base.h"
#include "production/retrieval/record_statements.h"
#include "supplementation/consumption/consumption.h"

namespace production {

namespace {

using factories::usine;
using formula::Texte;
using foundation::Texte_lie;

// The reading and the rebuild both take the site from here, so the rows shown and the rows
// replaced belong to the same one.
QString Site(const Entete_lot& e) {
    return e.site.trimmed().isEmpty() ? usine.CODE_USINE_ORBEN.trimmed() : e.site.trimmed();
}

// MAX or MIN of the site's batch numbers before or after `lot` (compared as texts).
std::optional<QString> Voisin(const QString& site, const QString& lot, bool precedent) {
    try {
        platform::Resultat_ptr r;
        Execute_production(QStringLiteral("Select ") + (precedent ? QStringLiteral("MAX") : QStringLiteral("MIN")) +
                               QStringLiteral("(EFAB_NLOT) from ") +
                               Table_production(QStringLiteral("EXPORT_FABRICATION")) +
                               QStringLiteral(" where EFAB_CUSI = ? and EFAB_NLOT ") +
                               (precedent ? QStringLiteral("<") : QStringLiteral(">")) + QStringLiteral(" ?"),
                           {Texte_lie(site), Texte_lie(lot)}, &r);
        // MAX and MIN give a row even when no number matches, holding a null: the empty text, not
        // a missing row, tells that there is no neighbour on that side.
        if (r && !r->Fin()) {
            const QString voisin = Texte(r->Valeur(0));
            if (!voisin.isEmpty()) return voisin;
        }
    } catch (const platform::Erreur_base& e) {
        Signale_erreur_base(e);
    }
    return std::nullopt;
}

QString Nombre(double valeur) { return QString::number(valeur, 'g', 15); }

// The record's formula name and internal version, by its factory code, else through the base formula
// of a supplemented code, else by management code.
void Nomme_formule(Entete_lot& e) {
    QString formule = formula::Renvoie_formule_par_code_usine(e.code, true);
    if (formule.isEmpty() && usine.GESTION_SUPPL_FORM) {
        QString supplementation;
        const QString base = formula::Renvoie_base_formule_supplementee(e.code, supplementation);
        if (!base.isEmpty()) formule = formula::Renvoie_formule_par_code_usine(base);
    }
    e.nom = formula::Renvoie_description_formule(formule);
    if (!formule.isEmpty()) {
        e.version_orben = QString::number(
            formula::Renvoie_version_interne(int32_t(platform::Val(formule)), int32_t(platform::Val(e.version))));
    } else if (e.nom.isEmpty()) {
        // Last resort, for the name alone: a formula found by management code does not set the
        // internal version, which keeps the "0" put by Lit_detail_lot.
        e.nom = formula::Renvoie_description_formule(formula::Renvoie_formule_par_code_gestion(e.code, true));
    }
}

// With the setting on, the code is itself the number whose description is wanted. Otherwise it is
// tried as a management code, then as a factory code if that gave no name. Empty when neither
// gives one.
QString Nom_matiere(const QString& code) {
    if (usine.ENVOI_CODES_MATIERES_USINE) return formula::Renvoie_description_mp(int32_t(platform::Val(code)));
    const QString par_gestion = formula::Renvoie_mp_par_code_gestion(code);
    QString nom =
        par_gestion.isEmpty() ? QString() : formula::Renvoie_description_mp(int32_t(platform::Val(par_gestion)));
    if (nom.isEmpty()) {
        const QString par_usine = formula::Renvoie_mp_par_code_usine(code);
        if (!par_usine.isEmpty()) nom = formula::Renvoie_description_mp(int32_t(platform::Val(par_usine)));
    }
    return nom;
}

}  // namespace

Detail_lot Lit_detail_lot(const Entete_lot& entete) {
    Detail_lot d;
    d.entete = entete;
    const QString lot = entete.lot;
    const QString site = Site(entete);
    // Read before the record and kept even when it is missing, so that the window can still step
    // away from such a number.
    d.precedent = Voisin(site, lot, true);
    d.suivant = Voisin(site, lot, false);
    try {
        platform::Resultat_ptr r;
        Execute_production(QStringLiteral("Select * from ") + Table_production(QStringLiteral("EXPORT_FABRICATION")) +
                               QStringLiteral(" where EFAB_NLOT = ? and EFAB_CUSI = ?"),
                           {Texte_lie(lot), Texte_lie(site)}, &r);
        if (r && !r->Fin()) {
            Entete_lot& e = d.entete;
            e.supplementation = Texte(r->Valeur(QStringLiteral("EFAB_CFS"))).trimmed();
            e.version = Nombre(supplementation::Quantite(r->Valeur(QStringLiteral("EFAB_IFB"))));
            e.melange = Texte(r->Valeur(QStringLiteral("EFAB_NMEL"))).trimmed();
            const auto date = Date_lot(r->Valeur(QStringLiteral("EFAB_DATE")));
            e.date = date ? platform::Texte_date_defaut(*date) : Texte(r->Valeur(QStringLiteral("EFAB_DATE")));
            e.code = Texte(r->Valeur(QStringLiteral("EFAB_CFB"))).trimmed();
            e.quantite = Nombre(supplementation::Quantite(r->Valeur(QStringLiteral("EFAB_REEL"))));
            e.version_orben = QStringLiteral("0");
            // Set last: if a column fails to read, `trouve` stays false and the half-filled header
            // is not taken for a record.
            d.trouve = true;
        }
    } catch (const platform::Erreur_base& e) {
        Signale_erreur_base(e);
    }
    if (!d.trouve) return d;
    Nomme_formule(d.entete);
    try {
        platform::Resultat_ptr r;
        // The mix comes from the record just read, not from the caller: components of another mix
        // under the same batch number stay out of the total.
        Execute_production(QStringLiteral("Select ECOMP_CMP, ECOMP_THEO, ECOMP_REEL from ") +
                               Table_production(QStringLiteral("EXPORT_COMPOSANT")) +
                               QStringLiteral(" where ECOMP_NLOT = ? and ECOMP_NMEL = ? and ECOMP_CUSI = ?"
                                              " order by ECOMP_REEL Desc"),
                           {Texte_lie(lot), int32_t(platform::Val(d.entete.melange)), Texte_lie(site)}, &r);
        for (; r && !r->Fin(); r->Suivant()) {
            Composant_detail c;
            c.matiere = Texte(r->Valeur(0)).trimmed();
            c.theorique = supplementation::Quantite(r->Valeur(1));
            c.reel = supplementation::Quantite(r->Valeur(2));
            d.composants.push_back(c);
        }
    } catch (const platform::Erreur_base& e) {
        Signale_erreur_base(e);
    }
    // Names are looked up once the result is released, not between two rows.
    for (Composant_detail& c : d.composants) {
        c.nom = Nom_matiere(c.matiere);
        d.total += c.reel;
    }
    return d;
}

QString Texte_total(double total) { return foundation::Formate_decimales(total, QStringLiteral("0.000")); }

bool Total_en_alerte(double total, const QString& quantite) {
    QString q = quantite.trimmed();
    foundation::Remplace_virgule(q);
    // The components are weighed finer than the batch (to the hundredth against the kilogram): their
    // sum is brought to the quantity's own precision, rounded, not cut (4709.99 kg is 4710 kg), and
    // taken as shown, so that a sum that reads 4710 in binary as 4709.999... is 4710 too.
    const qsizetype point = q.indexOf(QLatin1Char('.'));
    // Digits after the point, three at most: "4710" gives 0, "4709.5" gives 1, "12.3456" gives 3.
    int decimales = 0;
    if (point >= 0)
        while (decimales < 3 && point + 1 + decimales < q.size() && q.at(point + 1 + decimales).isDigit()) ++decimales;
    const double echelle = std::pow(10.0, decimales);
    const double affiche = std::round(total * 1000) / 1000;
    // Whole numbers are compared, so no binary remainder raises the alarm. Against "4709.5", a
    // total of 4709.46 gives 47095 on both sides; against "4710" it gives 4709, and the alarm is
    // on.
    return std::llround(affiche * echelle) != std::llround(platform::Val(q) * echelle);
}

std::optional<bool> Recalcule_lot(const Entete_lot& e, const QString& code_saisi) {
    // With an empty mix no record has been read, and the quantity may still be the grid's, in
    // tonnes, where the division below expects kilograms ("4710" gives 4.71).
    if (!Code_recalcul_accepte(code_saisi) || e.melange.isEmpty()) return std::nullopt;
    foundation::Sablier sablier;
    Composants_fabrication b;
    b.code_usine = e.code;
    b.version = int32_t(platform::Val(e.version));
    QString q = e.quantite.trimmed();
    b.tonnes = platform::Val(foundation::Remplace_virgule(q)) / 1000;
    b.lot = e.lot;
    b.melange = int32_t(platform::Val(e.melange));
    b.supplementation = e.supplementation;
    // The text may be a formatted date or the base's raw value, so a second reader is tried. A
    // date left invalid matters only if the batch's own formula version cannot be read.
    if (const auto date = Date_lot(e.date); date) b.date = date->date();
    if (!b.date.isValid())
        if (const auto date = foundation::Lit_date_texte(e.date); date) b.date = date->date();
    b.site = Site(e);
    // Replaced in one transaction: a formula that cannot be read leaves the old rows.
    b.remplacer = true;
    if (!Ecrit_composants_fabrication(b)) {
        platform::MsgBox(QStringLiteral("La formule ") + e.code +
                         QStringLiteral(" n'a pas été trouvée ou a des codes MP usine non renseignés !"));
        return false;
    }
    return true;
}

}  // namespace production
