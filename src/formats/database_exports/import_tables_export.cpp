/*
 * Writes the formulas held in formula::formules_lues into the three Import_formule tables of a
 * destination, in two variants that share the delete and nutrient steps. A transfer call unloads
 * the RJE file and passes the resulting count to its exporter, which takes the records themselves
 * from the shared list. The exporter checks the base settings once; then, formula by formula, it
 * checks the total, merges repeated raw materials, checks the codes and writes from inside the
 * callback given to Ecrit_formule_en_transaction. A formula is noted as delivered and reported to
 * `suivi` after that call has returned true. A refused formula is skipped and the loop goes on
 * with the next one.
 */
#include "formats/database_exports/import_tables_export.h"

#include <QDateTime>

#include "factories/record/factory_record.h"
#include "formats/database_exports/export_common.h"
#include "formats/database_exports/product_copy.h"
#include "formats/drivers/format_driver.h"
#include "formula/rje/rje_file.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/journal.h"
#include "platform/system/clock.h"
#include "platform/ui/messages.h"

namespace formats {
namespace {

using formula::Type_formule;
using foundation::Ecrit_journal;
using foundation::Execute_requete;
using foundation::Execute_requete_lignes;
using foundation::Execute_requete_sans_compte;
using foundation::Texte_lie;

// Serves the optional codes IF_CPROD and IF_CSUP: a formula without one carries Null there and not
// an empty text.
QVariant Texte_ou_null(const QString& texte) { return texte.isEmpty() ? QVariant() : Texte_lie(texte); }

// The text identifies the formula by its name, since the management code is the very thing that is
// missing.
QString Refus_code_gestion(const Type_formule& f) {
    return QStringLiteral("Impossible de transférer la formule ") + f.nom +
           QStringLiteral(", vous n'avez pas renseigné son code gestion !");
}

// The version's earlier rows, nutrients first, under the key its new rows are written with.
void Supprime_version(const QString& prefixe, const QString& site, const Type_formule& f,
                      const platform::Connexion_ptr& base) {
    // Debut_suppression supplies the opening of the delete for this connection, and the schema is
    // joined to it as plain text because an identifier cannot be a bound value.
    const QString d = Debut_suppression(*base) + prefixe;
    // The order must match the three where clauses: site, factory code, version. With site 20,
    // code A12 and version 3, the rows of versions 2 and 4 and those of other sites stay.
    const QVariantList cle{Texte_lie(site), Texte_lie(f.code_usine), f.indice_version};
    // Whatever rows an earlier send left under that key: none is as good as many.
    Execute_requete_sans_compte(
        d + QStringLiteral(".Import_formule_nutr where IFNUTR_CUSI = ? and IFNUTR_CODE = ? and IFNUTR_IND = ?"), cle,
        base);
    Execute_requete_sans_compte(
        d + QStringLiteral(".Import_formule_comp where IFCOMP_CUSI = ? and  IFCOMP_CODE = ? and IFCOMP_IND = ?"), cle,
        base);
    Execute_requete_sans_compte(d + QStringLiteral(".Import_formule where IF_CUSI = ? and  IF_CODE = ? and IF_IND = ?"),
                                cle, base);
}

// Runs inside the transaction callback of both exporters, after Supprime_version has cleared the
// key. `journaliser` changes the journal only, not the rows: the QIR writer passes true, the
// AGROELEC one false.
void Insere_nutriments(const QString& prefixe, const QString& site, const Type_formule& f,
                       const platform::Connexion_ptr& base, bool journaliser) {
    // Nutrients are read from index 1 up to and including nb_nutriments, so the array must reach
    // that index; a count of 0 writes nothing.
    for (int i = 1; i <= f.nb_nutriments; ++i) {
        const auto& n = f.nutriments[i];
        if (journaliser)
            Ecrit_journal(QStringLiteral("Insertion du nutriment ") + QString::number(i) + QStringLiteral(" : ") +
                          n.nom_nutriment);
        // The placeholders carry no names, so the values must follow the column list position by
        // position. The nutrient number is bound as text because IFNUTR_NUT is a character column
        // in Cree_tables_import.
        Execute_requete_lignes(QStringLiteral("insert into ") + prefixe +
                                   QStringLiteral(".Import_formule_nutr(IFNUTR_CUSI,IFNUTR_CODE,IFNUTR_IND,IFNUTR_NUT,"
                                                  "IFNUTR_LIB,IFNUTR_QTE) values(?,?,?,?,?,?)"),
                               {Texte_lie(site), Texte_lie(f.code_usine), f.indice_version,
                                QString::number(n.numero_nutriment), Texte_lie(n.nom_nutriment), Nombre_lie(n.valeur)},
                               base);
    }
}

}  // namespace

void Transfert_RJE_AGROELEC(const QString& chemin, const platform::Connexion_ptr& base, const QString& schema,
                            const Suivi_livraison& suivi) {
    // The exporter gets only the count and reads the records from formula::formules_lues, so
    // nothing may refill that list between these two calls.
    const int16_t nb = formula::Decharge_fichier_rje(chemin);
    Exporte_formules_AGROELEC(nb, base, schema, suivi);
}

void Transfert_RJE_FERU(const QString& chemin, const QString& nom_base, const platform::Connexion_ptr& base,
                        const Suivi_livraison& suivi) {
    const int16_t nb = formula::Decharge_fichier_rje(chemin);
    Exporte_formules_FERU(nb, nom_base, base, suivi);
}

QString Schema_AGROELEC(bool gestion) {
    const auto& usine = factories::usine;
    if (!gestion) return usine.UID_DEST_USINE;
    // With mode 2, a factory destination AGROELEC, UID_DEST_USINE "FAB" and UID_DEST "GES", both
    // values of `gestion` give "FAB". If the mode or type differs, or UID_DEST_USINE is empty, the
    // management side gets "GES"; the emptiness test keeps it from taking an empty schema from the
    // factory side.
    const bool deux_agroelec = usine.TYPE_TRANSFERT == 2 && usine.TYPE_DEST_USINE == QLatin1String("AGROELEC") &&
                               !usine.UID_DEST_USINE.isEmpty();
    return deux_agroelec ? usine.UID_DEST_USINE : usine.UID_DEST;
}

void Exporte_formules_AGROELEC(int16_t nb_formules, const platform::Connexion_ptr& base, const QString& schema,
                               const Suivi_livraison& suivi) {
    const auto& usine = factories::usine;
    const QString& prefixe = schema;
    const QString site = usine.CODE_USINE_ORBEN;
    // An empty text means the export may go on. The test stands before the loop because schema and
    // site are the same for all the formulas: a refusal here gives one message and writes nothing.
    if (const QString refus = Refus_base(QStringLiteral("AGROELEC"), prefixe, site); !refus.isEmpty()) {
        platform::MsgBox_silencieux(refus, platform::Boutons::Ok, platform::Icone::Exclamation);
        return;
    }
    auto& formules = formula::formules_lues;
    // Bounded by the count and by the list size: a count of 5 with 3 records stops after the
    // third. Formulas are indexed from 0, whereas their lines and nutrients are indexed from 1.
    for (int n = 0; n < nb_formules && n < static_cast<int>(formules.size()); ++n) {
        Type_formule& f = formules[n];
        const double total = Total_formule(f);
        // A wrong total drops this formula only, before its earlier rows are touched; the ones
        // after it are still tried.
        if (!Total_a_100(total, 100)) {
            platform::MsgBox_silencieux(Message_total(f, total));
            continue;
        }
        Ecrit_journal(QStringLiteral("Transfert formule ") + f.code_gestion + QStringLiteral(" en cours..."));
        // Must come before the writes: the ingredient rows are keyed by raw material code, so a
        // material repeated on two lines would clash in Import_formule_comp. nb_lignes is read
        // after the merge, so IF_NB_COMP agrees with the number of ingredient rows inserted below.
        Fusionne_matieres_repetees(f);
        // The management code is required although none of the columns written below stores it;
        // the rows are keyed by the factory code.
        if (f.code_gestion.isEmpty()) {
            platform::MsgBox_silencieux(Refus_code_gestion(f));
            continue;
        }
        // The callback captures by reference and works on the `f`, `site` and `prefixe` of this
        // turn of the loop. Delete and inserts belong to the same transaction, so a failed insert
        // does not leave the base without the version's earlier rows.
        const bool ecrite = Ecrit_formule_en_transaction(base, f, [&] {
            // Has to precede the inserts: the new rows carry the same key, so a later delete would
            // remove them as well.
            Supprime_version(prefixe, site, f, base);
            // The name is cut, then bound: no apostrophe can be cut in half.
            Execute_requete_lignes(
                QStringLiteral("insert into ") + prefixe +
                    QStringLiteral(".Import_formule(IF_CUSI,IF_CODE,IF_LIB,IF_IND,IF_NB_COMP,IF_ESP,"
                                   "IF_SOCIETE)  values (?,?,?,?,?,?,?)"),
                {Texte_lie(site), Texte_lie(f.code_usine), Texte_lie(f.nom.left(35)), f.indice_version, f.nb_lignes,
                 Texte_lie(f.code_compatibilite), Texte_lie(usine.CODE_REGION)},
                base);
            for (int i = 1; i <= f.nb_lignes; ++i) {
                const auto& l = f.lignes[i];
                // The percentage goes out unscaled here, unlike in the MOVANE writer, which
                // multiplies it by a factory setting.
                Execute_requete_lignes(
                    QStringLiteral("insert into ") + prefixe +
                        QStringLiteral(".Import_formule_comp(IFCOMP_CUSI,IFCOMP_CODE,IFCOMP_IND,IFCOMP_CMP,"
                                       "IFCOMP_LMP,IFCOMP_PCT,IFCOMP_SOCIETE) values(?,?,?,?,?,?,?)"),
                    {Texte_lie(site), Texte_lie(f.code_usine), f.indice_version, Texte_lie(l.code_usine_mp),
                     Texte_lie(l.nom_mp), Nombre_lie(l.pourcentage), Texte_lie(usine.CODE_REGION)},
                    base);
            }
            Insere_nutriments(prefixe, site, f, base, false);
        });
        // Past this point the rows are committed. Noting the delivery any earlier would report a
        // formula that the base does not hold.
        if (!ecrite) continue;
        Note_livree(f);
        if (suivi) suivi(f);
        // Kept outside the callback because the copy opens a transaction of its own. Its database
        // errors are caught and journaled there, so they neither undo this formula nor stop the
        // loop.
        Cree_produit_par_copie(f.code_usine, base, prefixe);
    }
}

void Exporte_formules_FERU(int16_t nb_formules, const QString& nom_base, const platform::Connexion_ptr& base,
                           const Suivi_livraison& suivi) {
    const auto& usine = factories::usine;
    const QString& prefixe = nom_base;
    // The flag governs the column name and the value together, in the header insert and in the
    // ingredient insert. Changing one side without the other shifts the values against the
    // columns.
    const bool gaspel = nom_base == QLatin1String("GASPEL");
    const QString site = Site_QIR();
    if (const QString refus = Refus_base(QStringLiteral("QIR"), prefixe, site); !refus.isEmpty()) {
        platform::MsgBox_silencieux(refus, platform::Boutons::Ok, platform::Icone::Exclamation);
        return;
    }
    auto& formules = formula::formules_lues;
    for (int n = 0; n < nb_formules && n < static_cast<int>(formules.size()); ++n) {
        Type_formule& f = formules[n];
        const double total = Total_formule(f);
        if (!Total_a_100(total, 100)) {
            platform::MsgBox_silencieux(Message_total(f, total));
            continue;
        }
        Ecrit_journal(QStringLiteral("Transfert formule ") + f.code_gestion + QStringLiteral(" en cours..."));
        Fusionne_matieres_repetees(f);
        // With CODE_ADMIN_DANS_TABLE set, a formula without a management code is accepted;
        // otherwise it is refused as in the AGROELEC export.
        if (f.code_gestion.isEmpty() && !usine.CODE_ADMIN_DANS_TABLE) {
            platform::MsgBox_silencieux(Refus_code_gestion(f));
            continue;
        }
        // The loop does not stop at the first gap: two lines without a code among five give two
        // messages, then a single refusal of the formula. It runs ahead of the transaction, so a
        // refused formula keeps its earlier rows in the base.
        bool sans_code = false;
        for (int i = 1; i <= f.nb_lignes; ++i) {
            const auto& l = f.lignes[i];
            if (!l.code_usine_mp.isEmpty()) continue;
            sans_code = true;
            platform::MsgBox_silencieux(QStringLiteral("Impossible de transférer la formule ") + f.nom +
                                        QStringLiteral(", le code usine de la matière ") + l.nom_mp +
                                        QStringLiteral("(") + QString::number(l.numero_mp) +
                                        QStringLiteral(") n'est pas renseigné !"));
        }
        if (sans_code) continue;

        // IF_LIB_COURT and IF_LIB are 8 and 50 characters wide in Cree_tables_import. The cuts are
        // made in the shared record and not in a copy, so `suivi` also receives the shortened
        // texts: a name of 60 characters is written and reported as its first 50.
        f.nom_court = f.nom_court.left(8);
        f.nom = f.nom.left(50);
        f.code_compatibilite = f.code_compatibilite.left(2);
        // Names without a name are written as one blank; the user is told once the formula is safe.
        QStringList sans_nom;
        const bool ecrite = Ecrit_formule_en_transaction(base, f, [&] {
            // The list lives outside the callback, so it is emptied on entry; should the callback
            // run more than once, a material is still listed once per nameless line.
            sans_nom.clear();
            Ecrit_journal(QStringLiteral("Efface la formule ") + f.code_gestion +
                          QStringLiteral(" dans QIR si elle existe..."));
            Supprime_version(prefixe, site, f, base);
            Ecrit_journal(QStringLiteral("Insère l'entête de la formule ") + f.code_gestion +
                          QStringLiteral(" dans QIR..."));
            // The order follows the column list of the insert below, where the code comes before
            // the site, the reverse of the AGROELEC insert. The placeholders are counted from this
            // list: 11 values with the company column, 10 for GASPEL.
            QVariantList entete{Texte_lie(f.code_usine),        Texte_lie(site),  Texte_lie(f.nom),
                                Texte_lie(f.nom_court),         f.indice_version, f.nb_lignes,
                                Texte_lie(f.code_compatibilite)};
            // Must be appended at this point, between IF_ESP and IF_CPROD, because IF_SOCIETE
            // stands there in the column list.
            if (!gaspel) entete << Texte_lie(usine.CODE_REGION);
            // IF_DATE takes a date with a time; midnight is bound, so rows written on the same day
            // carry equal values.
            entete << Texte_ou_null(f.code_usine_base) << Texte_ou_null(f.code_supplementation)
                   << QDateTime(platform::Aujourdhui(), QTime(0, 0));
            Execute_requete_lignes(
                QStringLiteral("insert into ") + prefixe +
                    QStringLiteral(".Import_formule(IF_CODE,IF_CUSI,IF_LIB,IF_LIB_COURT,IF_IND,IF_NB_COMP,"
                                   "IF_ESP,") +
                    (gaspel ? QString() : QStringLiteral("IF_SOCIETE,")) +
                    QStringLiteral("IF_CPROD,IF_CSUP,IF_DATE) values (") +
                    QStringLiteral("?,").repeated(entete.size() - 1) + QStringLiteral("?)"),
                entete, base);
            for (int i = 1; i <= f.nb_lignes; ++i) {
                const auto& l = f.lignes[i];
                Ecrit_journal(QStringLiteral("Insertion de la MP ") + QString::number(i) + QStringLiteral(" : ") +
                              l.nom_mp);
                // A missing name does not block the send, whereas a missing code has already
                // refused the formula above. The code is kept to identify the line in the warning,
                // since there is no name to show.
                if (l.nom_mp.isEmpty()) sans_nom << l.code_usine_mp;
                QVariantList valeurs{Texte_lie(f.code_usine),
                                     Texte_lie(site),
                                     f.indice_version,
                                     Texte_lie(l.code_usine_mp),
                                     Texte_lie(l.nom_mp.isEmpty() ? QStringLiteral(" ") : l.nom_mp),
                                     Nombre_lie(l.pourcentage)};
                // IFCOMP_SOCIETE closes the column list, so its value goes last: 7 values with it,
                // 6 for GASPEL, and the placeholders follow the size of the list.
                if (!gaspel) valeurs << Texte_lie(usine.CODE_REGION);
                Execute_requete_lignes(QStringLiteral("insert into ") + prefixe +
                                           QStringLiteral(".Import_formule_comp(IFCOMP_CODE,IFCOMP_CUSI,"
                                                          "IFCOMP_IND,IFCOMP_CMP,IFCOMP_LMP,IFCOMP_PCT") +
                                           (gaspel ? QString() : QStringLiteral(",IFCOMP_SOCIETE")) +
                                           QStringLiteral(") values(") +
                                           QStringLiteral("?,").repeated(valeurs.size() - 1) + QStringLiteral("?)"),
                                       valeurs, base);
            }
            Insere_nutriments(prefixe, site, f, base, true);
        });
        // The delivery is followed up before any box waits for the user.
        if (ecrite) {
            Note_livree(f);
            if (suivi) suivi(f);
        }
        for (const QString& code : sans_nom)
            platform::MsgBox_silencieux(QStringLiteral("ATTENTION, la MP ") + code + QStringLiteral(" de la formule ") +
                                        f.code_usine + QStringLiteral(" n'a pas de nom renseigné !"));
    }
}

}  // namespace formats
