/*
 * Tells whether a label's ENVOI_COMMERCIAUX flag is set for the open factory, and adds the missing
 * row for a label not yet in the table.
 */
#include "labels/label_scale/representatives_flag.h"

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/journal.h"

namespace labels {

// "CM12" and "cm12" match; a code shorter than two characters does not.
bool Est_etiquette_commande_minerale(const QString& code) {
    return code.left(2).compare(QLatin1String("CM"), Qt::CaseInsensitive) == 0;
}

// Not a pure read: an unknown code gets a row with the flag at 1, yet this call answers false. A
// later call that finds the row reads 1 and answers true.
bool Verifie_envoi_commerciaux(const QString& code) {
    const platform::Connexion_ptr& base = foundation::OraDatabaseOrigEtiq;
    if (Est_etiquette_commande_minerale(code) || !base) return false;
    const QVariant site = factories::usine.CODE_USINE_ORBEN.toInt();
    auto r = formula::Lit_formulation(
        QStringLiteral("Select ENVOI_COMMERCIAUX from VESTRIM_ECHELLE_ETIQ where CODE_USINE = ? and "
                       "CODE_ETIQUETTE = ?"),
        {site, code}, base);
    if (!r) return false;
    if (r->Fin()) {
        foundation::Ecrit_journal(QStringLiteral("Avant de créer l'étiquette ") + code +
                                  QStringLiteral(" dans la table VESTRIM_ECHELLE_ETIQ"));
        if (formula::Execute_formulation(
                QStringLiteral(
                    "Insert into VESTRIM_ECHELLE_ETIQ(CODE_USINE,CODE_ETIQUETTE,ENVOI_COMMERCIAUX) values(?,?,1)"),
                {site, code}, base))
            foundation::Ecrit_journal(QStringLiteral("Etiquette créée."));
        return false;
    }
    // Text that is not a number converts to 0, hence false.
    return formula::Texte(r->Valeur(0)).trimmed().toDouble() != 0;
}

}  // namespace labels
