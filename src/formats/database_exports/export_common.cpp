/*
 * Provides the steps shared by the writers that send formulas to outside databases. Some functions
 * prepare a formula and its values: totals, merged lines, number and version formats. Others deal
 * with the destination: the delete syntax of its engine, the refusal when a parameter is missing,
 * and the transaction that wraps a formula's writes. Ecrit_formule_en_transaction takes those
 * writes as a callback and reports a database failure itself, so the caller only has to test the
 * result.
 */
#include "formats/database_exports/export_common.h"

#include <cmath>

#include "formula/supplementation/supplementation.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/journal.h"
#include "platform/database/transaction.h"
#include "platform/ui/messages.h"

namespace formats {

// The number is written as text with 15 digits and read back, which drops the noise beyond them
// while still binding a double.
QVariant Nombre_lie(double valeur) { return QString::number(valeur, 'g', 15).toDouble(); }

QString Code_version(int16_t indice_version) {
    // A version longer than four digits is kept whole: 12345 stays "12345".
    return QString::number(indice_version).rightJustified(4, QLatin1Char('0'));
}

double Total_formule(const formula::Type_formule& formule) {
    double total = 0;
    for (int i = 1; i <= formule.nb_lignes; ++i) total += formule.lignes[i].pourcentage;
    return total;
}

// Rounds halves upward at the step, then compares. With `pas` 100, 99.996 becomes 10000 / 100 and
// passes, while 99.994 becomes 99.99 and fails.
bool Total_a_100(double total, double pas) { return std::floor(total * pas + 0.5) / pas == 100.0; }

QString Message_total(const formula::Type_formule& formule, double total) {
    return QStringLiteral("Impossible d'envoyer ") + formule.nom +
           QStringLiteral(", le % total de la formule est de ") + QString::number(total, 'g', 15) +
           QStringLiteral(" % !");
}

// Works in place and keeps the order of first appearance. Codes A, B, A, A at 10, 20, 30, 40 end
// as A 80 and B 20, so the total is unchanged and nb_lignes falls from 4 to 2.
void Fusionne_matieres_repetees(formula::Type_formule& f) {
    for (int i = 1; i < f.nb_lignes; ++i) {
        int k = i + 1;
        while (k <= f.nb_lignes) {
            if (f.lignes[k].code_usine_mp != f.lignes[i].code_usine_mp) {
                ++k;
                continue;
            }
            f.lignes[i].pourcentage += f.lignes[k].pourcentage;
            // The following lines move up one place, so `k` is not advanced: it already points to
            // the next line to compare.
            for (int j = k; j < f.nb_lignes; ++j) f.lignes[j] = f.lignes[j + 1];
            // The slot freed at the end is cleared before the count drops, so no stale copy of the
            // last line remains behind it.
            f.lignes[f.nb_lignes] = {};
            --f.nb_lignes;
        }
    }
}

QString Debut_suppression(const platform::Connexion& base) {
    const QString sgbd = base.Nom_sgbd();
    const bool mysql = sgbd.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive) ||
                       sgbd.contains(QLatin1String("MySQL"), Qt::CaseInsensitive);
    return mysql ? QStringLiteral("delete from ") : QStringLiteral("delete ");
}

QString Site_QIR() { return formula::Site_fabrication(); }

QString Refus_base(const QString& base, const QString& schema, const QString& site) {
    // Only the first missing parameter is named, the schema before the site; a value made of
    // spaces counts as missing.
    QString manque;
    if (schema.trimmed().isEmpty())
        manque = QStringLiteral("le schéma de ses tables (l'utilisateur ou le nom de la base de la destination)");
    else if (site.trimmed().isEmpty())
        manque = QStringLiteral("le code usine ORBEN de l'usine (son numéro de site)");
    if (manque.isEmpty()) return {};
    return QStringLiteral("Aucune formule n'est envoyée dans la base ") + base + QStringLiteral(" : ") + manque +
           QStringLiteral(" n'est pas renseigné. Contrôlez les paramètres de l'usine !");
}

bool Ecrit_formule_en_transaction(const platform::Connexion_ptr& base, const formula::Type_formule& formule,
                                  const std::function<void()>& ecritures) {
    try {
        // Thrown inside the try, so a null or closed connection takes the same path as a failing
        // statement.
        if (!base || !base->Ouverte())
            throw platform::Erreur_base(platform::erreurs_base::connexion_fermee,
                                        QStringLiteral("La base de destination n'est pas ouverte."));
        platform::Transaction transaction(*base);
        // The callback must write through this same connection, otherwise its rows would fall
        // outside the transaction. Exceptions other than Erreur_base are not caught here and reach
        // the caller.
        ecritures();
        transaction.Valide();
        return true;
    } catch (const platform::Erreur_base& e) {
        // The password is masked once here, before the text is used in both the journal and the
        // message.
        const QString erreur = platform::Masque_mot_de_passe(e.description);
        foundation::Ecrit_journal(QStringLiteral("Erreur requète !!! ") + QString::number(e.numero) +
                                  QStringLiteral(" : ") + erreur);
        // `base` may be null at this point, hence the test before its description is read.
        platform::MsgBox_silencieux(QStringLiteral("Impossible d'envoyer la formule ") + formule.nom +
                                        QStringLiteral(" (") + formule.code_usine +
                                        QStringLiteral(") : rien n'a été écrit pour elle dans la base ") +
                                        platform::Masque_mot_de_passe(base ? base->Description() : QString()) +
                                        QStringLiteral(", qui garde la version qu'elle avait.\n") + erreur,
                                    platform::Boutons::Ok, platform::Icone::Exclamation);
        return false;
    }
}

}  // namespace formats
