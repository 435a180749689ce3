/*
 * Sends the formulas of formula::formules_lues to the two MOVANE import tables without changing
 * the records. Refus_NUTRICIEL examines a formula before any statement runs, and its text, when
 * not empty, is shown and the formula is skipped. Otherwise Ecrit_formule_NUTRICIEL replaces the
 * version's rows from inside the callback of Ecrit_formule_en_transaction. The delivery is noted
 * and `suivi` called once that has returned true.
 */
#include "formats/database_exports/nutriciel_export.h"

#include "factories/record/factory_record.h"
#include "formats/database_exports/export_common.h"
#include "formats/drivers/format_driver.h"
#include "formula/rje/rje_file.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/journal.h"
#include "platform/ui/messages.h"

namespace formats {
namespace {

using formula::Type_formule;

// The refusal of a formula, or an empty text when it can be sent.
QString Refus_NUTRICIEL(const Type_formule& f) {
    // The tests run in the order total, duplicates, missing codes, and the first that fails
    // supplies the only message for the formula.
    const double total = Total_formule(f);
    if (!Total_a_100(total, 100)) return Message_total(f, total);
    // Compares each pair of lines once, 6 pairs for 4 lines. A repeated material is refused and
    // not merged, because CD_MPFOR is part of the key of movane.implig and a second row would
    // clash.
    for (int i = 1; i <= f.nb_lignes; ++i)
        for (int k = i + 1; k <= f.nb_lignes; ++k)
            if (f.lignes[i].code_usine_mp == f.lignes[k].code_usine_mp)
                return QStringLiteral("La matière ") + f.lignes[i].nom_mp + QStringLiteral(" (Code usine : ") +
                       f.lignes[i].code_usine_mp + QStringLiteral(") est en double dans la formule ") + f.nom +
                       QStringLiteral(" (") + f.code_usine + QStringLiteral(") !");
    // Both codes are required for all factories, KORLU2 included, although the writer does not
    // send the management code there.
    for (int i = 1; i <= f.nb_lignes; ++i)
        if (f.lignes[i].code_usine_mp.isEmpty() || f.lignes[i].code_gestion_mp.isEmpty())
            return QStringLiteral("Il y a des codes MP non renseignées dans la formule ") + f.nom +
                   QStringLiteral(" (") + f.code_usine + QStringLiteral(") !");
    return {};
}

// Expects a formula that Refus_NUTRICIEL has accepted, and a transaction opened by the caller. The
// header insert names no columns, so its five values depend on the column order of movane.impform:
// factory code, version, management code, version again, name.
void Ecrit_formule_NUTRICIEL(const Type_formule& f, const platform::Connexion_ptr& base) {
    using foundation::Ecrit_journal;
    using foundation::Execute_requete_lignes;
    using foundation::Execute_requete_sans_compte;
    using foundation::Texte_lie;
    // The deletes and the inserts must use this same text for CD_VER; with two different forms the
    // earlier rows would not be found.
    const QString version = Code_version(f.indice_version);
    const bool korlu2 = factories::usine.NOM_USINE == QLatin1String("KORLU2");
    // Scales the doses: with a factor of 10, a line at 12.5 % is stored as 125 in QT_DOSE; a
    // factor of 1 stores the percentage unchanged.
    const int facteur = factories::usine.MULTIPLICATION_POURCENT_MOVANE;

    // The version's earlier rows go under the key its new rows are written with.
    const QVariantList cle{Texte_lie(f.code_usine), version};
    // Whatever rows an earlier send left under that key: none is as good as many.
    Execute_requete_sans_compte(QStringLiteral("delete movane.impform where cd_form = ? and cd_ver = ?"), cle, base);
    Ecrit_journal(QStringLiteral("Requete exécutée !"));
    Execute_requete_sans_compte(QStringLiteral("delete movane.implig where cd_form = ? and cd_ver = ?"), cle, base);
    Ecrit_journal(QStringLiteral("Requete exécutée !"));

    for (int i = 1; i <= f.nb_lignes; ++i) {
        const auto& l = f.lignes[i];
        // CD_MPFOR receives the factory code of the material. CD_MPUSI receives its management
        // code, except at KORLU2, where the factory code fills both columns.
        Execute_requete_lignes(
            QStringLiteral("insert into movane.implig(CD_FORM,CD_VER,CD_MPFOR,CD_MPUSI,CD_CEL,QT_DOSE) "
                           "values(?,?,?,?,null,?)"),
            {Texte_lie(f.code_usine), version, Texte_lie(l.code_usine_mp),
             Texte_lie(korlu2 ? l.code_usine_mp : l.code_gestion_mp), Nombre_lie(l.pourcentage * facteur)},
            base);
    }
    Ecrit_journal(QStringLiteral("MP envoyées !"));

    // The name is cut before it is bound: an apostrophe in it is a character like any other.
    Execute_requete_lignes(
        QStringLiteral("insert into movane.impform values (?,?,?,?,?)"),
        {Texte_lie(f.code_usine), version, Texte_lie(f.code_gestion), version, Texte_lie(f.nom.left(40))}, base);
    Ecrit_journal(QStringLiteral("Requete exécutée !"));
}

}  // namespace

void Transfert_RJE_NUTRICIEL(const QString& chemin, const platform::Connexion_ptr& base, const Suivi_livraison& suivi) {
    const int16_t nb = formula::Decharge_fichier_rje(chemin);
    Exporte_formules_NUTRICIEL(nb, base, suivi);
}

void Exporte_formules_NUTRICIEL(int16_t nb_formules, const platform::Connexion_ptr& base,
                                const Suivi_livraison& suivi) {
    const auto& formules = formula::formules_lues;
    for (int n = 0; n < nb_formules && n < static_cast<int>(formules.size()); ++n) {
        const Type_formule& f = formules[n];
        const QString refus = Refus_NUTRICIEL(f);
        if (!refus.isEmpty()) {
            platform::MsgBox_silencieux(refus);
            continue;
        }
        // A false result skips the follow-up of this formula only; the loop goes on with the next
        // one.
        if (!Ecrit_formule_en_transaction(base, f, [&] { Ecrit_formule_NUTRICIEL(f, base); })) continue;
        Note_livree(f);
        if (suivi) suivi(f);
    }
}

}  // namespace formats
