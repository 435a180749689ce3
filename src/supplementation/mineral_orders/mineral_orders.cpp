/*
 * Lists the recent order lines to which a mineral was added, previews their labels and can undo
 * the link between an order line and its mineral formula. Lit_commandes_minerales produces the
 * records that the other functions work on; Calcule_etat_coches turns the ticked lines into button
 * states, and Apercu_commandes builds each label and hands it to a callback. Recree_association
 * restores the original product on the order line, then deletes the mineral formula, across two
 * connections that may or may not be the same. Label reading and the abandon flag go through
 * globals shared with the formula and labels modules.
 */
#include "supplementation/mineral_orders/mineral_orders.h"

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "formula/labels/stored_labels.h"
#include "formula/supplementation/archiving.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/journal.h"
#include "labels/print_state/print_state.h"
#include "labels/simplification/simplification.h"
#include "platform/database/transaction.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"

namespace supplementation {
namespace {

using foundation::Texte_lie;
using platform::Boutons;
using platform::Icone;
using platform::MsgBox;
using platform::Reponse;

// How far back the list goes.
constexpr int mois_listes = 3;
// An order keeps its association once older than this.
constexpr int jours_recreation = 2;

// A line number bound as the number its column holds.
QVariant Ligne_liee(const QString& ligne) { return ligne.trimmed().toLongLong(); }

}  // namespace

// The journal is written first, so the failure is recorded even while the message box waits for an
// answer.
void Signale_echec(const QString& texte) {
    foundation::Ecrit_journal(texte);
    MsgBox(texte, Boutons::Ok, Icone::Critique);
}

// A label number that is blank or reads as zero, such as "0", counts as no label.
bool Commande_minerale::Sans_etiquette() const {
    return etiquette.trimmed().isEmpty() || platform::Val(etiquette) == 0;
}

// SQLite gets the moment as zero-padded text, year first, so that comparing strings gives the same
// order as comparing dates; other engines get the date-time itself.
QVariant Date_liee(const platform::Connexion& base, const QDateTime& moment) {
    if (base.Moteur_base() == platform::Moteur::Sqlite) return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return moment;
}

// Gives nullopt when the base cannot be opened or read, after telling the user, and an empty
// vector when there are simply no orders. Callers can thus tell a failure from an empty list.
std::optional<std::vector<Commande_minerale>> Lit_commandes_minerales(const QDate& aujourdhui) {
    const platform::Connexion_ptr base = formula::Base_commandes();
    if (!base) {
        Signale_echec(QStringLiteral("La base des commandes ne peut être ouverte : la liste des commandes est vide."));
        return std::nullopt;
    }
    std::vector<Commande_minerale> commandes;
    try {
        platform::Resultat_ptr r;
        // TRF_CMD is joined to itself: T1 is the ordered product's line and T2 a mineral line
        // whose CDL_MEL points to it within the same order. A product line with two different
        // mineral lines therefore comes out twice. The date limit applies to the mineral line,
        // whereas the date kept is the product line's.
        foundation::Execute_requete(
            QStringLiteral("Select distinct T1.CDE,T1.CDL,T1.ART,T1.ART_LIB,T1.QTE_CDE,T2.ART,T2.ART_LIB,T2.QTE_CDE,"
                           "T1.DAT_CDE,T1.ETIQ_ORBEN from TRF_CMD T1,TRF_CMD T2 where T1.USI = ? and T2.CDL_MEL is Not "
                           "Null and T2.DAT_CDE > ? and T1.CDE = T2.CDE and T1.CDL = T2.CDL_MEL order by T1.DAT_CDE "
                           "Desc"),
            {Texte_lie(factories::usine.CODE_USINE_ORBEN.trimmed()),
             Date_liee(*base, aujourdhui.addMonths(-mois_listes).startOfDay())},
            base, &r);
        for (; r && !r->Fin(); r->Suivant()) {
            Commande_minerale c;
            // Columns are read by position because ART, ART_LIB and QTE_CDE each occur twice in
            // the select; the indexes must follow any change to its column list.
            c.commande = formula::Texte(r->Valeur(0)).trimmed();
            c.ligne = formula::Texte(r->Valeur(1)).trimmed();
            c.code = formula::Texte(r->Valeur(2)).trimmed();
            c.libelle = formula::Texte(r->Valeur(3)).trimmed();
            c.quantite = platform::Valeur_numerique(r->Valeur(4));
            c.code_mineral = formula::Texte(r->Valeur(5)).trimmed();
            c.libelle_mineral = formula::Texte(r->Valeur(6)).trimmed();
            c.quantite_mineral = platform::Valeur_numerique(r->Valeur(7));
            c.date = formula::Date(r->Valeur(8)).value_or(QDateTime());
            c.etiquette = formula::Texte(r->Valeur(9)).trimmed();
            commandes.push_back(std::move(c));
        }
    } catch (const platform::Erreur_base& e) {
        Signale_echec(QStringLiteral("Impossible de lire les commandes avec ajout de minéral : ") + e.description);
        return std::nullopt;
    }
    return commandes;
}

// Order "12345", line "3" gives "CM1234503": the line number is padded with a zero to two
// characters.
QString Code_etiquette_commande(const QString& commande, const QString& ligne) {
    return QStringLiteral("CM") + commande.trimmed() +
           foundation::Cadre_droite(ligne.trimmed(), 2, QStringLiteral("0"));
}

// With 1000 ordered and 50 of mineral, the name is the product's label, then "+5%", then the
// mineral's label. A zero ordered quantity leaves the percentage out, which avoids the division.
QString Nom_produit_mineral(const Commande_minerale& c) {
    QString part;
    if (c.quantite != 0)
        part = foundation::Formate_decimales(c.quantite_mineral / c.quantite * 100, QStringLiteral("0")).trimmed() +
               QLatin1Char('%');
    return c.libelle + QLatin1Char('+') + part + c.libelle_mineral;
}

// Counts calendar days and ignores the time: an order of Monday still qualifies on Wednesday and
// no longer on Thursday. An invalid date is refused; a date after today gives a negative count and
// is accepted.
bool Association_supprimable(const QDateTime& date_commande, const QDate& aujourdhui) {
    return date_commande.isValid() && date_commande.date().daysTo(aujourdhui) <= jours_recreation;
}

// No tick hides both buttons, one tick shows the preview and perhaps the recreation, several show
// the preview alone with a plural caption. For ticks {false, true, false} and a recent order, the
// line to recreate is 2, since the result is counted from 1.
Etat_coches Calcule_etat_coches(const std::vector<bool>& coches, const std::vector<QDateTime>& dates,
                                const QDate& aujourdhui) {
    Etat_coches e;
    int nb = 0;
    size_t premiere = 0;
    // The scan stops at the second tick, because only none, one or several matters.
    for (size_t i = 0; i < coches.size() && nb < 2; ++i)
        if (coches[i]) {
            if (nb == 0) premiere = i;
            ++nb;
        }
    if (nb == 0) return e;
    e.apercu_visible = true;
    if (nb > 1) {
        e.legende_apercu = QStringLiteral("&Aperçu étiquettes");
        return e;
    }
    e.legende_apercu = QStringLiteral("&Aperçu étiquette");
    // The bounds check covers a `dates` shorter than `coches`: the recreation button then stays
    // hidden.
    if (premiere < dates.size() && Association_supprimable(dates[premiere], aujourdhui)) {
        e.recreer_visible = true;
        e.ligne_a_recreer = int(premiere) + 1;
    }
    return e;
}

// Gives no lines when the order has no positive label number or when the simplification yields
// nothing; Apercu_commandes relies on this to skip the order.
labels::Lignes_simplifiees Lignes_etiquette_commande(const Commande_minerale& c) {
    labels::Lignes_simplifiees lignes;
    const auto numero = int32_t(platform::Val(c.etiquette));
    if (numero <= 0) return lignes;
    formula::Lit_etiquette_ORBEN(numero);
    // The label just read lies in globals of the formula module, so the simplification is given
    // local copies to work on.
    labels::Lignes_detaillees detail = formula::lignes_etiquette;
    int16_t nb = formula::nb_lignes_etiquette;
    // No file: a label file of the work folder whose name begins with "CM" would leave with the
    // next label sending.
    if (labels::Simplifie_etiquette(detail, nb, lignes, QString(), 0, Code_etiquette_commande(c.commande, c.ligne),
                                    Nom_produit_mineral(c)) <= 0)
        lignes.clear();
    return lignes;
}

// The abandon flag is shared, so it is cleared first, lest an earlier abandon stop this run. It is
// tested after each preview: the one during which the user gave up is still counted, while orders
// without a label are not.
int Apercu_commandes(const std::vector<Commande_minerale>& commandes, const Montre_commande& montre) {
    labels::abandon_impression = false;
    int montrees = 0;
    for (const Commande_minerale& c : commandes) {
        labels::Lignes_simplifiees lignes = Lignes_etiquette_commande(c);
        if (lignes.empty()) continue;
        montre(lignes, c);
        ++montrees;
        if (labels::abandon_impression) break;
    }
    return montrees;
}

// Nothing is written until the age check, both confirmations and the read of the base product have
// passed. Each refusal has its own result, so the caller can tell a cancelled operation from a
// failed one.
Issue_recreation Recree_association(const Commande_minerale& c, const QDate& aujourdhui) {
    if (!Association_supprimable(c.date, aujourdhui)) {
        MsgBox(
            QStringLiteral("Il n'est pas possible de supprimer l'association d'une commande de plus de deux jours !"),
            Boutons::Ok, Icone::Exclamation);
        return Issue_recreation::Trop_ancienne;
    }
    if (MsgBox(QStringLiteral("Attention, cette opération n'a d'intérêt que pour des problèmes de codification (MP ou "
                              "formule), on continue ?"),
               Boutons::OuiNon, Icone::Question) != Reponse::Oui ||
        MsgBox(QStringLiteral("Attention, on va supprimer cette formule et elle sera automatiquement récréée, "
                              "probablement avec un code usine différent, voulez-vous faire celà ?"),
               Boutons::OuiNon, Icone::Question) != Reponse::Oui)
        return Issue_recreation::Abandonnee;

    // The product the order line had before its mineral formula replaced it.
    const QString table = factories::table_form_min;
    // The same key, order then numeric line, serves the mineral formula table and TRF_CMD.
    const QVariantList cle{Texte_lie(c.commande), Ligne_liee(c.ligne)};
    QString code_gestion, code_usine, nom;
    QVariant quantite;
    if (!table.isEmpty())
        if (auto r = formula::Lit_formulation(
                QStringLiteral("Select * from ") + table + QStringLiteral(" where CODE_COMMANDE = ? and NO_LIGNE = ?"),
                cle);
            r && !r->Fin()) {
            code_gestion = formula::Texte(r->Valeur(QStringLiteral("CODE_GESCOM_BASE"))).trimmed();
            code_usine = formula::Texte(r->Valeur(QStringLiteral("CODE_USINE_BASE"))).trimmed();
            nom = formula::Texte(r->Valeur(QStringLiteral("NOM_PRODUIT_BASE")));
            quantite = r->Valeur(QStringLiteral("QUANTITE_BASE"));
        }
    // An empty base code means that no mineral formula was found, or none with a product to
    // restore; leaving the connection null sends that case to the same refusal as a base that
    // cannot be reached.
    const platform::Connexion_ptr commandes = code_gestion.isEmpty() ? nullptr : formula::Base_commandes();
    const platform::Connexion_ptr formulation = foundation::OraDatabaseOrig;
    if (!commandes || !formulation) {
        MsgBox(QStringLiteral("Opération impossible à réaliser, voyez avec l'informatique !"), Boutons::Ok,
               Icone::Exclamation);
        return Issue_recreation::Impossible;
    }

    const QString reference = QStringLiteral("La commande ") + c.commande + QStringLiteral(" ligne ") + c.ligne;
    // The order line is put back first, with its mineral lines, in one transaction: the mineral
    // formula, which alone keeps the product the line had, goes only once that is done.
    std::optional<platform::Transaction> suppression;
    try {
        platform::Transaction remise(*commandes);
        // The order line itself, or nothing is changed; then it and its mineral lines (at least
        // itself) go back to be processed.
        foundation::Execute_requete_lignes(
            QStringLiteral("Update TRF_CMD set ART = ?,FRM = ?,COD_ART_USI = ?,ART_LIB = ?,QTE_CDE = ? where CDE = ? "
                           "and CDL = ?"),
            {Texte_lie(code_gestion), Texte_lie(code_usine), Texte_lie(code_usine), Texte_lie(nom), quantite, cle[0],
             cle[1]},
            commandes);
        const QString remises =
            QStringLiteral("Update TRF_CMD set ETAT_TRF_ORBEN = 0 where CDE = ? and (CDL = ? or CDL_MEL = ?)");
        if (const long n = foundation::Execute_requete(remises, {cle[0], cle[1], cle[1]}, commandes); n < 1)
            throw foundation::Erreur_lignes(remises, {cle[0], cle[1], cle[1]}, n, 1);
        // When both connections are the same, the delete belongs to the transaction already open;
        // otherwise it gets its own, which outlives this block so that it can be committed after
        // the order's.
        if (formulation != commandes) suppression.emplace(*formulation);
        // The mineral formula of the line, whatever is left of it.
        foundation::Execute_requete_sans_compte(
            QStringLiteral("Delete from ") + table + QStringLiteral(" where CODE_COMMANDE = ? and NO_LIGNE = ?"), cle,
            formulation);
        // The delete has already run but is not yet committed on a separate connection, so an
        // error in it lands in the catch below before the order line is committed.
        remise.Valide();
    } catch (const platform::Erreur_base& e) {
        // Drops the pending delete before the message box opens, so that its transaction does not
        // stay open while the user reads.
        suppression.reset();
        Signale_echec(reference + QStringLiteral(" n'a pas été remise en ligne, rien n'a été changé : ") +
                      e.description);
        return Issue_recreation::Echec;
    }
    // With separate connections the two commits cannot be made as one. If this second one fails,
    // the order line is already restored and the mineral formula remains, hence a message
    // different from the one above.
    try {
        if (suppression) suppression->Valide();
    } catch (const platform::Erreur_base& e) {
        Signale_echec(reference +
                      QStringLiteral(" a été remise en ligne, mais sa formule minérale n'a pas pu être supprimée : ") +
                      e.description);
        return Issue_recreation::Echec;
    }
    foundation::Ecrit_journal(reference + QStringLiteral(" remise en ligne, sa formule minérale supprimée"));
    return Issue_recreation::Faite;
}

}  // namespace supplementation
