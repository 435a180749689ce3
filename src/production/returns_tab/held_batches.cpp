/*
 * Keeps the held error lines of a base factory in a table of the own database, one set per
 * factory, replaced whole at each save. Loading reads the set back, asks the production base which
 * batches still wait, and saves again without the settled ones. After a run, the kept lines it did
 * not read are added to its own before the result is saved. Database errors are journaled here and
 * do not reach the caller.
 */
#include "production/returns_tab/held_batches.h"

#include <set>
#include <utility>

#include "factories/record/factory_record.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/own_database/own_schema.h"
#include "foundation/startup/journal.h"
#include "platform/database/database.h"
#include "platform/database/transaction.h"
#include "platform/system/clock.h"
#include "production/retrieval/production_base.h"

namespace production {

using factories::usine;

namespace {

const QString table = QStringLiteral("LIGNES_RETENUES_BASE");
// One order serves three places: this list, the values built by Valeurs, and the positions 0 to 17
// read in Lit_gardees. A column added or moved must change in all three, and the insert's 20
// placeholders are these 18 plus CODE_USINE and DATE_RETENUE.
const QString colonnes = QStringLiteral(
    "RANG,GENRE,CODE,FORMULE,VERSION,LIBELLE,JOUR,QUANTITE,TONNES,SUPPLEMENTATION,DATE_DEBUT,DATE_FIN,LOT,MELANGE,"
    "SITE,DOUTE,MESSAGES,RELEVE");

// A text as long as its column takes: a data source refuses a longer one.
QVariant Texte(const QString& texte, int taille) { return foundation::Texte_lie(texte.left(taille)); }

// The tick is not among the values, so it is not kept. The batch number goes through Texte_de_cle,
// which Lit_gardees undoes with Texte_lu_de_cle; the messages become one text, a line break
// between them, cut at 2000 characters.
QVariantList Valeurs(int rang, const Ligne_erreur& l) {
    return {rang,
            int(l.genre),
            Texte(l.code_usine, 150),
            Texte(l.formule, 60),
            Texte(l.version, 20),
            Texte(l.libelle, 60),
            Texte(l.date, 10),
            Texte(l.quantite, 30),
            Texte(l.tonnes, 30),
            Texte(l.supplementation, 60),
            Texte(l.date_debut, 20),
            Texte(l.date_fin, 20),
            Texte(foundation::Texte_de_cle(l.lot), 200),
            Texte(l.melange, 20),
            Texte(l.site, 10),
            int(l.doute),
            Texte(l.messages.join(QLatin1Char('\n')), 2000),
            Texte(Texte_releve(l.releve), 100)};
}

std::vector<Ligne_erreur> Lit_gardees() {
    platform::Connexion& base = foundation::Base_usines_active();
    foundation::Prepare_table_propre(base, table);
    std::vector<Ligne_erreur> lignes;
    // RANG, position 0, serves only to give the lines back in the order they were saved. A failure
    // here is thrown to Charge_retenues_base, which journals it.
    auto r = base.Requete(QStringLiteral("Select ") + colonnes + QStringLiteral(" from ") + table +
                              QStringLiteral(" where CODE_USINE = ? order by RANG"),
                          {factories::CODE_USINE});
    for (; !r->Fin(); r->Suivant()) {
        Ligne_erreur l;
        const auto texte = [&](int i) { return r->Valeur(i).toString(); };
        l.genre = Genre_erreur(r->Valeur(1).toInt());
        l.code_usine = texte(2);
        l.formule = texte(3);
        l.version = texte(4);
        l.libelle = texte(5);
        l.date = texte(6);
        l.quantite = texte(7);
        l.tonnes = texte(8);
        l.supplementation = texte(9);
        l.date_debut = texte(10);
        l.date_fin = texte(11);
        l.lot = foundation::Texte_lu_de_cle(texte(12));
        l.melange = texte(13);
        l.site = texte(14);
        l.doute = Doute(r->Valeur(15).toInt());
        // Splitting an empty text would give a list of one empty message, so it is left out.
        if (const QString m = texte(16); !m.isEmpty()) l.messages = m.split(QLatin1Char('\n'));
        // Kept before the record's reading was: the re-posting cannot tell a change of it.
        l.releve = Releve_de_texte(texte(17));
        lignes.push_back(std::move(l));
    }
    return lignes;
}

// Whether the production base still holds the line's batch waiting (any flag but posted). A line
// without a batch, and any line when the base cannot tell, is taken as waiting: it stays shown.
bool Attend_encore(const Ligne_erreur& l) {
    if (l.lot.isEmpty()) return true;
    try {
        platform::Resultat_ptr r;
        // A null flag is read as 0 so that it is compared like any other value; in SQL a null
        // compared with <> would not match, and a batch never flagged would look settled.
        Execute_production(QStringLiteral("Select count(*) from ") +
                               Table_production(QStringLiteral("EXPORT_FABRICATION")) +
                               QStringLiteral(" where EFAB_NLOT = ? and EFAB_NMEL = ? and coalesce(EFAB_FLG,0) <> ?"),
                           {foundation::Texte_lie(l.lot), l.melange.toInt(), drapeau_integre}, &r);
        // Only a count of 0 actually read says the batch is settled; no result or no row leaves it
        // waiting.
        return !r || r->Fin() || r->Valeur(0).toLongLong() > 0;
    } catch (const platform::Erreur_base& e) {
        foundation::Journalise_erreur(e);
        return true;
    }
}

// A batch is its number and its mix together: two mixes of one number are settled separately.
std::pair<QString, QString> Lot_de(const Ligne_erreur& l) { return {l.lot, l.melange}; }

}  // namespace

bool Retenues_en_base() { return factories::CODE_USINE != 0 && Source_base(usine.FORMAT_RECUP_USINE.trimmed()); }

bool Charge_retenues_base(Etat_retours& etat) {
    // Emptied before any test, so a false return leaves nothing of the former factory in `etat`.
    etat = {};
    if (!Retenues_en_base()) return false;
    std::vector<Ligne_erreur> gardees;
    try {
        gardees = Lit_gardees();
    } catch (const platform::Erreur_base& e) {
        foundation::Journalise_erreur(e);
        return false;
    }
    const size_t avant = gardees.size();
    // A batch is settled as a whole: its lines go together.
    std::set<std::pair<QString, QString>> reglees;
    // A batch found settled is not asked about again for its other lines. Lines without a batch
    // number are never put in the set.
    for (const Ligne_erreur& l : gardees)
        if (!l.lot.isEmpty() && !reglees.count(Lot_de(l)) && !Attend_encore(l)) reglees.insert(Lot_de(l));
    std::erase_if(gardees, [&](const Ligne_erreur& l) { return !l.lot.isEmpty() && reglees.count(Lot_de(l)) > 0; });
    // The table is rewritten only when a batch was dropped; otherwise it already holds these
    // lines.
    if (gardees.size() != avant) Memorise_retenues_base(gardees);
    for (const Ligne_erreur& l : gardees) etat.messages << l.messages;
    etat.erreurs = std::move(gardees);
    // The snapshot starts equal to the lines, so Corrections_perdues counts nothing until the user
    // changes one.
    etat.controle = etat.erreurs;
    return !etat.erreurs.empty();
}

void Complete_retenues_base(Etat_retours& etat) {
    if (!Retenues_en_base()) return;
    Etat_retours gardees;
    if (Charge_retenues_base(gardees)) {
        std::set<std::pair<QString, QString>> lus;
        // The run read a batch whether it became a tonnage or an error line; both are gathered so
        // the kept copy does not come back beside the new one. The mix is made text here, 2
        // becoming "2", to compare with an error line's.
        for (const Ligne_tonnage& t : etat.tonnages) lus.emplace(t.lot, QString::number(t.melange));
        for (const Ligne_erreur& l : etat.erreurs) lus.insert(Lot_de(l));
        // Taken before any line is added. The snapshot is matched to the lines by index, so it
        // grows with them only if both had the same length; otherwise the added lines would fall
        // at different indices.
        const bool memes = etat.controle.size() == etat.erreurs.size();
        for (Ligne_erreur& l : gardees.erreurs) {
            if (lus.count(Lot_de(l))) continue;
            l.coche.clear();
            etat.messages << l.messages;
            if (memes) etat.controle.push_back(l);
            etat.erreurs.push_back(std::move(l));
        }
    }
    // Outside the test above, since the run's own lines must be kept even when nothing was kept
    // before.
    Memorise_retenues_base(etat.erreurs);
}

void Memorise_retenues_base(const std::vector<Ligne_erreur>& lignes) {
    if (!Retenues_en_base()) return;
    try {
        platform::Connexion& base = foundation::Base_usines_active();
        foundation::Prepare_table_propre(base, table);
        const QDateTime maintenant = platform::Maintenant();
        // The delete and the inserts are validated together at the end, so the former set is not
        // given up for a half-written one.
        platform::Transaction transaction(base);
        // Whatever the factory's earlier run or re-posting kept.
        base.Execute_sans_compte(QStringLiteral("Delete from ") + table + QStringLiteral(" where CODE_USINE = ?"),
                                 {factories::CODE_USINE});
        const QString sql = QStringLiteral("Insert into ") + table + QStringLiteral(" (CODE_USINE,") + colonnes +
                            QStringLiteral(",DATE_RETENUE) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        int rang = 0;
        for (const Ligne_erreur& l : lignes) {
            if (l.genre == Genre_erreur::Ajoutee) continue;
            // The rank rises only for a line that is stored: of three lines whose second was added
            // by the user, the first and third get 1 and 2.
            const QVariantList valeurs =
                QVariantList{factories::CODE_USINE} + Valeurs(++rang, l) + QVariantList{maintenant};
            foundation::Verifie_lignes(base.Execute(sql, valeurs), 1, sql, valeurs);
        }
        transaction.Valide();
    } catch (const platform::Erreur_base& e) {
        foundation::Journalise_erreur(e);
    }
}

}  // namespace production
