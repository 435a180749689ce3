/*
 * Writes a batch's component rows from its formula, and separately keeps the date of the latest
 * batch. Ecrit_composants_fabrication first decides whether old rows go and whether new ones are
 * built, then works out the whole list: Formule_du_code finds the formula's number, Lit reads it,
 * Composants_du_lot shares the tonnage out. The production base is changed only after that, in one
 * transaction, so a formula that cannot be read leaves the rows alone. Maj_date_derniere_recup
 * sets its date both in `usine` and in the USINES table. Base errors caught here are logged, not
 * shown.
 */
#include "production/components/component_rebuild.h"

#include <algorithm>
#include <cmath>

#include "factories/record/factory_record.h"
#include "formula/codes/administrative_codes.h"
#include "formula/formulation/versions.h"
#include "formula/reader/formula_reader.h"
#include "formula/supplementation/bases.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/journal.h"
#include "platform/database/transaction.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "production/retrieval/production_base.h"

namespace production {

using factories::usine;
using foundation::Journalise_erreur;
using foundation::Texte_lie;

namespace {

// Kilograms to the gram: the sums and their comparison stay exact.
double Au_gramme(double kilos) { return std::round(kilos * 1000) / 1000; }

double Valeur(const QString& texte) { return platform::Val(texte); }

// The formula of a batch's code on the current site: by its factory code, as the base of a
// supplemented formula, then by its management code. "" when none.
QString Formule_du_code(const QString& code) {
    QString formule = formula::Renvoie_formule_par_code_usine(code, true);
    // A text whose number is 0 counts as no formula, like an empty one; the return brings all such
    // results to "" so that the caller has one case to test.
    if (Valeur(formule) == 0 && usine.GESTION_SUPPL_FORM) {
        QString supplementation;
        const QString base = formula::Renvoie_base_formule_supplementee(code, supplementation);
        if (!base.isEmpty()) formule = formula::Renvoie_formule_par_code_usine(base, true);
    }
    if (Valeur(formule) == 0) formule = formula::Renvoie_formule_par_code_gestion(code);
    return Valeur(formule) == 0 ? QString() : formule;
}

bool Lit(int32_t numero, int32_t& version, const QString& supplementation, formula::Type_formule& formule) {
    // Emptied first: Ecrit_composants_fabrication may read a second version into the same
    // variable, and no line of the first attempt must remain.
    formule = {};
    // The consumption of a batch made, not a send: none of the send's questions.
    formula::Lecture_sans_questions sans_questions;
    return formula::Lit_formule(numero, version, formule, QString(), false, supplementation) ==
           formula::lecture_reussie;
}

// The components kept by the production system itself, whatever happens to the batch.
bool Site_sans_reconstruction(const QString& site) {
    // Compared as whole texts, so the site must come already trimmed.
    return site == QLatin1String("4") || site == QLatin1String("8") || site == QLatin1String("140");
}

}  // namespace

// Kilograms per material, in the order the materials first appear, adding up to the batch's
// tonnage to the gram. Empty, which the caller takes as a failure, when the formula has no line or
// when any line lacks a factory code: a partial list would pass for the whole batch.
std::vector<Composant_lot> Composants_du_lot(const formula::Type_formule& formule, double tonnes) {
    std::vector<Composant_lot> composants;
    double somme = 0, plus_grande = 0;
    size_t indice_plus_grande = 0;
    for (int i = 1; i <= formule.nb_lignes; ++i) {
        const formula::Type_ligne_mp& l = formule.lignes[size_t(i)];
        const QString matiere = l.code_usine_mp.trimmed();
        if (matiere.isEmpty()) return {};
        // Tonnes to kilograms (1000) times a percentage (1/100) leaves the 10: 4.71 t at 12.5 %
        // gives 588.75 kg.
        const double kilos = Au_gramme(tonnes * l.pourcentage * 10);
        somme += kilos;
        // The largest single line, not the largest merged material; a tie keeps the first. Its
        // index is the place about to be pushed, or the earlier entry when the material is already
        // listed.
        if (i == 1 || kilos > plus_grande) {
            plus_grande = kilos;
            indice_plus_grande = composants.size();
            for (size_t k = 0; k < composants.size(); ++k)
                if (composants[k].matiere == matiere) indice_plus_grande = k;
        }
        // Two lines of one material make one entry, since the base's rows are looked up by
        // material within the batch.
        auto meme = std::find_if(composants.begin(), composants.end(),
                                 [&](const Composant_lot& c) { return c.matiere == matiere; });
        if (meme != composants.end())
            meme->kilos = Au_gramme(meme->kilos + kilos);
        else
            composants.push_back({matiere, kilos});
    }
    // Rounding each line can miss the tonnage: 1 t over three lines of 33.3333 % gives 3 times
    // 333.333 = 999.999 kg, and the missing 0.001 goes to the first, now 333.334. A gap left by
    // percentages that do not add up to 100 goes the same way.
    const double ecart = Au_gramme(tonnes * 1000 - Au_gramme(somme));
    if (ecart != 0 && !composants.empty())
        composants[indice_plus_grande].kilos = Au_gramme(composants[indice_plus_grande].kilos + ecart);
    return composants;
}

// True when the rows are written or nothing had to be done; False when the formula cannot be used
// or the write fails. `b` is also an output: its version is replaced when the batch's own cannot
// be read.
bool Ecrit_composants_fabrication(Composants_fabrication& b) {
    const QString format = usine.FORMAT_RECUP_USINE;
    if (format != QLatin1String("QIR") && format != QLatin1String("ZOV") && format != QLatin1String("MYSQL"))
        return true;
    const QString site = b.site.trimmed().isEmpty() ? usine.CODE_USINE_ORBEN.trimmed() : b.site.trimmed();
    // An empty or zero former value means unchanged: the current one stands in, and the
    // comparisons below see no difference.
    const QString code_avant = b.code_precedent.isEmpty() ? b.code_usine : b.code_precedent;
    const int32_t version_avant = b.version_precedente == 0 ? b.version : b.version_precedente;
    const double tonnes_avant = b.tonnes_precedentes == 0 ? b.tonnes : b.tonnes_precedentes;
    const QString supplementation_avant =
        b.supplementation_precedente.isEmpty() ? b.supplementation : b.supplementation_precedente;

    // The batch as the factory's rows tell it is no longer the batch posted: its rows go.
    const bool autre_lot = b.version != version_avant || b.code_usine != code_avant ||
                           Valeur(b.supplementation) != Valeur(supplementation_avant);
    // A new tonnage makes the old rows go in every case; a new code, version or supplementation
    // does so only while RECUP_FABRICATIONS_REELLES is off.
    const bool remplace = b.remplacer || b.tonnes != tonnes_avant || (autre_lot && !usine.RECUP_FABRICATIONS_REELLES);
    const QString composants_table = Table_production(QStringLiteral("EXPORT_COMPOSANT"));
    const QString du_lot = QStringLiteral(" where ECOMP_CUSI = ? and ECOMP_NLOT = ? and ECOMP_NMEL = ?");
    const QVariantList cle_lot{Texte_lie(site), Texte_lie(b.lot), b.melange};

    std::vector<Composant_lot> composants;
    bool reconstruit = !Site_sans_reconstruction(site);
    // Rows nothing would replace stay: those the production system keeps itself.
    if (b.remplacer && !reconstruit) return true;
    if (reconstruit && !remplace) {
        // Rows already there (those the factory sent, or an earlier rebuild) stay.
        try {
            platform::Resultat_ptr r;
            Execute_production(QStringLiteral("Select ECOMP_NLOT from ") + composants_table + du_lot, cle_lot, &r);
            if (r && !r->Fin()) return true;
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e);
        }
    }
    if (reconstruit) {
        const QString formule = Formule_du_code(b.code_usine);
        if (formule.isEmpty()) {
            // Asked to rebuild: rows that nothing can replace stay, and the caller tells why.
            if (b.remplacer) return false;
            // Without an explicit rebuild, a changed batch still loses its old rows below, with no
            // new ones.
            reconstruit = false;
        } else {
            const int32_t numero = int32_t(Valeur(formule));
            formula::Type_formule lue;
            int32_t version = b.version;
            if (!Lit(numero, version, b.supplementation, lue)) {
                // The batch's own version could not be read: the one in production on its day is
                // tried instead. Without a date there is nothing to look it up by.
                if (!b.date.isValid()) return false;
                QDateTime jour = b.date.startOfDay();
                b.version = formula::Renvoie_version_affichee_en_production(formule, jour);
                version = b.version;
                if (!Lit(numero, version, b.supplementation, lue)) return false;
            }
            composants = Composants_du_lot(lue, b.tonnes);
            if (composants.empty()) return false;
        }
    }
    // Past this point the list may be empty, when nothing is rebuilt: then only the delete runs.
    if (!remplace && !reconstruit) return true;

    // Everything is known: the batch's rows are replaced at once, or not at all.
    try {
        const platform::Connexion_ptr base = Connexion_production();
        // Every statement below is given `base`, the connection the transaction is opened on; one
        // sent through another would not be part of it.
        platform::Transaction transaction(*base);
        // The batch's earlier components, whatever they were.
        if (remplace)
            foundation::Execute_requete_sans_compte(QStringLiteral("Delete from ") + composants_table + du_lot, cle_lot,
                                                    base);
        const QString du_composant = QStringLiteral(
            " where ECOMP_SOCIETE = ? and ECOMP_CUSI = ? and ECOMP_NLOT = ? and ECOMP_NMEL = ? "
            "and ECOMP_CMP = ?");
        for (const Composant_lot& c : composants) {
            // The order counts: these values fill the key's placeholders in the select, follow the
            // two quantities in the update, where "set" precedes "where", and come before them in
            // the insert.
            const QVariantList cle{Texte_lie(usine.CODE_REGION), Texte_lie(site), Texte_lie(b.lot), b.melange,
                                   Texte_lie(c.matiere)};
            platform::Resultat_ptr r;
            foundation::Execute_requete(QStringLiteral("Select ECOMP_NLOT from ") + composants_table + du_composant,
                                        cle, base, &r);
            if (r && !r->Fin()) {
                // The select's result is let go before the same connection writes. The update adds
                // to the row found and does not overwrite it.
                r.reset();
                foundation::Execute_requete_lignes(QStringLiteral("Update ") + composants_table +
                                                       QStringLiteral(" set ECOMP_REEL = ECOMP_REEL + ?, ECOMP_THEO = "
                                                                      "ECOMP_THEO + ?") +
                                                       du_composant,
                                                   QVariantList{c.kilos, c.kilos} + cle, base);
            } else {
                r.reset();
                // Theoretical and real kilograms get the same figure: the formula is the only
                // source here.
                foundation::Execute_requete_lignes(
                    QStringLiteral("insert into ") + composants_table +
                        QStringLiteral(" (ECOMP_SOCIETE,ECOMP_CUSI,ECOMP_NLOT,ECOMP_NMEL,ECOMP_CMP,ECOMP_THEO,"
                                       "ECOMP_REEL,ECOMP_FLG) values (?,?,?,?,?,?,?,-1)"),
                    cle + QVariantList{c.kilos, c.kilos}, base);
            }
        }
        transaction.Valide();
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        return false;
    }
    return true;
}

void Maj_date_derniere_recup() {
    QDate derniere;
    try {
        platform::Resultat_ptr r;
        Execute_production(QStringLiteral("Select Max(EFAB_date) from ") +
                               Table_production(QStringLiteral("EXPORT_FABRICATION")) +
                               QStringLiteral(" where EFAB_CUSI = ?"),
                           {Texte_lie(usine.CODE_USINE_ORBEN.trimmed())}, &r);
        // With no batch, Max still gives a row, holding a null: the date stays invalid and the
        // default below applies. A failed read returns instead, with the known date unchanged.
        if (r && !r->Fin()) derniere = Date_lot(r->Valeur(0)).value_or(QDateTime()).date();
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        return;
    }
    if (!derniere.isValid()) {
        // None yet: the last day of the month before last.
        const QDate aujourdhui = platform::Aujourdhui();
        derniere = QDate(aujourdhui.year(), aujourdhui.month(), 1).addDays(-1).addMonths(-1);
    }
    // Set in memory before the base: if the update fails, the session goes on with the new date.
    usine.DATE_DERNIERE_RECUP = QDateTime(derniere, QTime(0, 0));
    try {
        const QString sql = QStringLiteral("Update USINES set DATE_DERNIERE_RECUP = ? where CODE_USINE = ?");
        // Two codes for the open factory: its batches are sought by CODE_USINE_ORBEN, its row in
        // USINES by CODE_USINE.
        const QVariantList valeurs{usine.DATE_DERNIERE_RECUP, factories::CODE_USINE};
        // The open factory's own row, counted even when it held that day already: none is the
        // factory gone from the base.
        foundation::Verifie_lignes(foundation::Execute_base_usines(sql, valeurs), 1, sql, valeurs);
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
    }
}

bool Code_recalcul_accepte(const QString& code_saisi) { return code_saisi == QStringLiteral("TOLVEK"); }

}  // namespace production
