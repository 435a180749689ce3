/*
 * Keeps the last send date of each label, one row per factory, code and language, in one of two
 * tables picked on each call from the open factory's TYPE_ORIGINE_ETIQ. The stamp starts with a
 * read: a row found is updated, otherwise one is inserted. The select and update statements share
 * one key clause, so they bind factory, code and language last, in that order. The own database is
 * used only while Tab_echetiq_ouvert is set.
 */
#include "labels/label_scale/send_date.h"

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/own_database/own_database.h"
#include "foundation/startup/journal.h"
#include "platform/system/clock.h"

namespace labels {

namespace {

using factories::usine;
using foundation::Ecrit_journal;

// The comparison is exact, case included, and reads the factory record each time, so opening
// another factory can switch the table between two calls.
bool Depuis_formulation() { return usine.TYPE_ORIGINE_ETIQ == QLatin1String("ORBEN"); }

// The formulation table is keyed by the open factory's site, whatever factory the caller names.
QVariant Site() { return usine.CODE_USINE_ORBEN.toInt(); }

// Looked up for each statement rather than kept, so the connection follows Base_fichier_active
// when that changes.
platform::Connexion_ptr Base_propre() {
    return foundation::Base_fichier_active() ? foundation::base_usines : foundation::connexion_usines;
}

// A statement on the own database; false, journaled, when it does not run.
bool Execute_propre(const QString& instruction, const QVariantList& valeurs, platform::Resultat_ptr* resultat) {
    // Only database errors become false; any other exception still reaches the caller.
    try {
        return foundation::Execute_requete(instruction, valeurs, Base_propre(), resultat);
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Erreur requète !!!"));
        Ecrit_journal(QStringLiteral("Description erreur : ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// The row of a factory, label and language.
const QString cle = QStringLiteral(" where CODE_USINE = ? and CODE_ETIQUETTE = ? and LANGUE = ?");

}  // namespace

std::optional<QDateTime> Renvoie_date_envoi_etiquette(int16_t usine_appelante, const QString& code,
                                                      const QString& langue) {
    platform::Resultat_ptr r;
    if (Depuis_formulation()) {
        r = formula::Lit_formulation(QStringLiteral("Select DATE_ENVOI from VESTRIM_ECHELLE_ETIQ") + cle,
                                     {Site(), code, langue}, formula::Base_etiquettes());
    } else {
        if (!foundation::Tab_echetiq_ouvert) return std::nullopt;
        if (!Execute_propre(QStringLiteral("Select DATE_ENVOI from ECHELLE_ETIQUETTE") + cle,
                            {usine_appelante, code, langue}, &r))
            return std::nullopt;
    }
    if (!r || r->Fin()) return std::nullopt;
    // A row without a usable date gives an engaged optional holding an invalid QDateTime.
    // Enregistre_date_envoi_etiquette relies on this: std::nullopt here would make it insert a
    // second row for the same key.
    return formula::Date(r->Valeur(0)).value_or(QDateTime());
}

bool Enregistre_date_envoi_etiquette(int16_t usine_appelante, const QString& code, const QString& langue,
                                     const QString& couleur) {
    Ecrit_journal(QStringLiteral("Je contrôle la date d'envoi de l'étiquette ") + code + QLatin1Char('/') + langue +
                  QStringLiteral(" pour l'usine ") + QString::number(usine_appelante));
    const std::optional<QDateTime> d = Renvoie_date_envoi_etiquette(usine_appelante, code, langue);
    Ecrit_journal(QStringLiteral("Date d'envoi : ") +
                  (d ? d->toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QStringLiteral("0")));
    // An empty colour leaves COULEUR out of an update, so the stored colour stays; an insert binds
    // a null value for it.
    const bool avec_couleur = !couleur.isEmpty();
    if (Depuis_formulation()) {
        // The server's clock, as every other date of the formulation base; the workstation's when
        // the server does not answer.
        QDateTime maintenant;
        try {
            maintenant = foundation::Renvoie_date_serveur();
        } catch (const platform::Erreur_base&) {}
        if (!maintenant.isValid()) maintenant = platform::Maintenant();
        // The date travels as text, so this Qt format and the Oracle mask below must describe the
        // same layout, with minutes "mm" here and "mi" there. 5 March 2024 at 14:07:09 is sent as
        // "05/03/2024 14:07:09".
        const QString date = maintenant.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        const QString to_date = QStringLiteral("To_date(?,'dd/mm/yyyy hh24:mi:ss')");
        // Values follow the question marks from left to right: date, colour if given, then the
        // key. A column added to the text needs its value at the same place in both lists.
        if (d)
            return formula::Execute_formulation(QStringLiteral("Update VESTRIM_ECHELLE_ETIQ set DATE_ENVOI = ") +
                                                    to_date +
                                                    (avec_couleur ? QStringLiteral(", COULEUR = ?") : QString()) + cle,
                                                avec_couleur ? QVariantList{date, couleur, Site(), code, langue}
                                                             : QVariantList{date, Site(), code, langue},
                                                formula::Base_etiquettes());
        return formula::Execute_formulation(
            QStringLiteral("Insert into VESTRIM_ECHELLE_ETIQ(CODE_USINE,CODE_ETIQUETTE,LANGUE,COULEUR,DATE_ENVOI) "
                           "values (?,?,?,?,") +
                to_date + QLatin1Char(')'),
            {Site(), code, langue, avec_couleur ? QVariant(couleur) : QVariant(), date}, formula::Base_etiquettes());
    }
    // With the table closed the read above has already answered std::nullopt, so without this stop
    // the code would go on to the insert.
    if (!foundation::Tab_echetiq_ouvert) return false;
    // The own database keeps its dates as ISO texts.
    const QDateTime maintenant = platform::Maintenant();
    const QString iso = maintenant.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (d) {
        Ecrit_journal(QStringLiteral("Je l'ai trouvée et je la mets au ") +
                      maintenant.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        return Execute_propre(QStringLiteral("Update ECHELLE_ETIQUETTE set DATE_ENVOI = ?") +
                                  (avec_couleur ? QStringLiteral(", COULEUR = ?") : QString()) + cle,
                              avec_couleur ? QVariantList{iso, couleur, usine_appelante, code, langue}
                                           : QVariantList{iso, usine_appelante, code, langue},
                              nullptr);
    }
    return Execute_propre(
        QStringLiteral("Insert into ECHELLE_ETIQUETTE(CODE_USINE,CODE_ETIQUETTE,LANGUE,COULEUR,DATE_ENVOI) "
                       "values (?,?,?,?,?)"),
        {usine_appelante, code, langue, avec_couleur ? QVariant(couleur) : QVariant(), iso}, nullptr);
}

}  // namespace labels
