/*
 * Takes one supplemented formula out of the current table and reports it to the orders base.
 * Archive_formule_supplementee reads the row, keeps the four fields the orders base will need, has
 * Deplace_vers_archive move the row in one transaction, then calls Informe_base_commandes. That
 * order matters: the fields cannot be read from the current table once the row is deleted, and the
 * orders base must not hear of a move that was refused. A failure on the orders side is journaled
 * and shown but does not undo the archiving. The orders connection is shared through
 * foundation::OraDatabaseQirGescom and opened on first need.
 */
#include "formula/supplementation/archiving.h"

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "formula/supplementation/supplementation.h"
#include "formula/supplementation/supplementation_query.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/database/transaction.h"
#include "platform/ui/messages.h"

namespace formula {
using foundation::Ecrit_journal;
using foundation::Texte_lie;
namespace {

// Same width as the ART_LIB column in Cree_schema_commandes: the two must change together, since
// the name is cut to this length before the insert.
constexpr int longueur_libelle_attente = 50;
// Goes into the ETAT column of the waiting table row written for sites 40 and 41.
constexpr int etat_archivee = 9;

// A statement on the orders base, journaled with the site before and "Excécuté." after; false
// (journaled) when it did not run or wrote no row.
[[nodiscard]] bool Execute_commandes(const platform::Connexion_ptr& base, const QString& site, const QString& sql,
                                     const QVariantList& valeurs) {
    // Journaled before the statement runs, so that one that fails still leaves its text and values
    // on record.
    Ecrit_journal(site + QStringLiteral(" : ") + platform::Requete_lisible(sql, valeurs));
    const std::optional<long> lignes = Execute_formulation(sql, valeurs, base);
    if (!lignes) return false;
    // Running without touching a row counts as a failure too, because each caller here expects at
    // least one row to be deleted or inserted.
    if (*lignes < 1) {
        Ecrit_journal(QStringLiteral("Aucune ligne écrite."));
        return false;
    }
    Ecrit_journal(QStringLiteral("Excécuté."));
    return true;
}

// The fields of the current row that outlive it: they are copied out before the move and sent to
// the orders base after it.
struct Formule_archivee {
    QString code_supplementation, code_gestion_base, nom_usine, code_usine;
};

// Stamp, copy into the archive, delete: one transaction, so that a refused copy keeps the row.
bool Deplace_vers_archive(const QString& site, const QString& code_gestion) {
    using namespace factories;
    const auto& base = foundation::OraDatabaseOrig;
    const QString conditions = QStringLiteral(" where CODE_USINE = ? and CODE_GESCOM = ?");
    // The bound values follow the order of the two question marks in the conditions; the stamp
    // puts its date in front of them because its own mark comes first.
    const QVariantList cle{Site_lie(site), Texte_lie(code_gestion)};
    try {
        // The Qt pattern and the TO_DATE mask of the stamp describe the same layout and must
        // change together: MM and mm are the month, mm and mi the minutes, HH and hh24 the hour on
        // 24 hours.
        const QString maintenant = foundation::Renvoie_date_serveur().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        platform::Transaction transaction(*base);
        // The formula's rows (one a key, but the table does not hold it to that): each step moves as
        // many rows as the first stamped, or the whole move is undone.
        const long lignes = foundation::Execute_requete(
            QStringLiteral("Update ") + table_form_suppl +
                QStringLiteral(" set DATE_ARCHIVAGE = TO_DATE(?,'dd/mm/yyyy hh24:mi:ss')") + conditions,
            QVariantList{maintenant} + cle, base);
        // The caller read the row before this transaction began, so it may have gone since; a
        // stamp that touches nothing raises an error here and never reaches the commit.
        if (lignes < 1)
            throw foundation::Erreur_lignes(QStringLiteral("Update ") + table_form_suppl + conditions, cle, lignes, 1);
        // The copy comes after the stamp so that the archived row carries its DATE_ARCHIVAGE. With
        // "select *" and no column list, the archive table must have the same columns in the same
        // order as the current one: a column added to one must be added to the other.
        foundation::Execute_requete_lignes(QStringLiteral("Insert into ") + table_form_suppl_arch +
                                               QStringLiteral(" select * from ") + table_form_suppl + conditions,
                                           cle, base, lignes);
        foundation::Execute_requete_lignes(QStringLiteral("Delete from ") + table_form_suppl + conditions, cle, base,
                                           lignes);
        // Until this call nothing is final; an exception from one of the steps above leaves
        // without it, and the row stays current.
        transaction.Valide();
        return true;
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") + e.description);
        return false;
    }
}

void Informe_base_commandes(const QString& site, const QString& code_gestion, const Formule_archivee& f) {
    const platform::Connexion_ptr base = Base_commandes();
    // With no orders base to reach, the formula stays archived and no message is shown from here.
    if (!base) return;
    // Site_lie turns an empty site into the current factory's code and gives a number, so the text
    // written in USI has no leading zeros: "040" becomes "40".
    const qlonglong numero_site = Site_lie(site).toLongLong();
    const QString usi = QString::number(numero_site);
    // The &= operator does not short-circuit: each later statement is still attempted after one
    // has failed, and a single failure is enough for the final message.
    bool informee = true;
    if (numero_site == 40 || numero_site == 41) {
        auto r = Lit_formulation(
            QStringLiteral("Select * from VESTRIM_FORM_SUPPL_ATTENTE where USI = ? and CODE_GESCOM = ?"),
            {Texte_lie(usi), Texte_lie(code_gestion)}, base);
        // An earlier waiting row for the same formula is deleted first, so that the insert below
        // replaces it instead of adding a second one. The delete is issued when a row was seen,
        // since Execute_commandes would report a delete of nothing as a failure.
        if (r && !r->Fin()) {
            r->Ferme();
            informee &= Execute_commandes(
                base, usi, QStringLiteral("Delete from VESTRIM_FORM_SUPPL_ATTENTE where USI = ? and CODE_GESCOM = ?"),
                {Texte_lie(usi), Texte_lie(code_gestion)});
        }
        informee &= Execute_commandes(
            base, usi,
            QStringLiteral("Insert into VESTRIM_FORM_SUPPL_ATTENTE (CODE_GESCOM,USI,ART,ART_LIB,SPL,ETAT,"
                           "FRM,PRE) values (?,?,?,?,?,?,?,?)"),
            {Texte_lie(code_gestion), Texte_lie(usi), Texte_lie(f.code_gestion_base),
             Texte_lie(f.nom_usine.left(longueur_libelle_attente)), Texte_lie(f.code_supplementation), etat_archivee,
             Texte_lie(f.code_usine), Texte_lie(QString())});
    }
    // Outside the test on sites 40 and 41: the archive list receives the management code whatever
    // the site.
    informee &= Execute_commandes(base, usi, QStringLiteral("Insert into FORMSUP_ARCH (USI,ART) values (?,?)"),
                                  {Texte_lie(usi), Texte_lie(code_gestion)});
    if (informee) return;
    const QString texte = QStringLiteral(
                              "La base des commandes n'a pas pu être informée de l'archivage de la formule "
                              "supplémentée ") +
                          code_gestion + QStringLiteral(" : prévenez le service commandes.");
    Ecrit_journal(texte);
    // In automatic transfer nobody is there to close a message box, so the journal line above has
    // to be enough.
    if (!foundation::configuration_site.TRANSFERT_AUTOMATIQUE)
        platform::MsgBox(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
}

}  // namespace

platform::Connexion_ptr Base_commandes() {
    auto& base = foundation::OraDatabaseQirGescom;
    // A connection that has been closed since fails this test and is opened again below.
    if (base && base->Ouverte()) return base;
    const auto& usine = factories::usine;
    // The site setting wins over the factory record. The user and password stay empty with it, so
    // whatever the source needs to log in must be in its own text.
    QString source = foundation::configuration_site.DSN_COMMANDES.trimmed();
    QString utilisateur, mot_de_passe;
    if (source.isEmpty()) {
        source = usine.DSN_QIR_GESCOM.trimmed();
        utilisateur = usine.UID_QIR_GESCOM;
        mot_de_passe = usine.PWD_QIR_GESCOM;
    }
    if (source.isEmpty()) return nullptr;
    try {
        // base is a reference to the shared connection, so this assignment is what lets the next
        // call reuse it.
        base = platform::Connexion::Ouvre_source(source, utilisateur, mot_de_passe);
        return base;
    } catch (const platform::Erreur_base& e) {
        // The source text can carry a password, hence the mask before it reaches the journal.
        Ecrit_journal(QStringLiteral("Base des commandes non ouverte : ") + platform::Masque_mot_de_passe(source) +
                      QStringLiteral(" : ") + e.description);
        // Drops what the shared pointer held, so that the next call tries to open the source
        // again.
        base.reset();
        return nullptr;
    }
}

bool Archive_formule_supplementee(const QString& site, const QString& code_gestion) {
    Ecrit_journal(QStringLiteral("J'archive la formule ") + code_gestion + QStringLiteral("..."));
    auto r = suppl::Lit(QStringLiteral("Select * from ") + factories::table_form_suppl +
                            QStringLiteral(" where CODE_USINE = ? and CODE_GESCOM = ?"),
                        {Site_lie(site), Texte_lie(code_gestion)});
    if (r && !r->Fin()) {
        const Formule_archivee f{Texte(r->Valeur(QStringLiteral("CODE_SUPPLEMENTATION"))).trimmed(),
                                 Texte(r->Valeur(QStringLiteral("CODE_GESCOM_BASE"))).trimmed(),
                                 Texte(r->Valeur(QStringLiteral("NOM_FORMULE_SUPPLEMENTEE_USINE"))),
                                 Texte(r->Valeur(QStringLiteral("CODE_FORMULE_USINE"))).trimmed()};
        // The result is closed and released before the move, which updates and deletes the very
        // row it was reading.
        r->Ferme();
        r.reset();
        if (!Deplace_vers_archive(site, code_gestion)) {
            const QString texte = QStringLiteral("La formule supplémentée ") + code_gestion +
                                  QStringLiteral(
                                      " n'a pas pu être archivée (l'archive la refuse) : elle reste dans les formules "
                                      "en cours.");
            Ecrit_journal(texte);
            if (!foundation::configuration_site.TRANSFERT_AUTOMATIQUE)
                platform::MsgBox(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
            return false;
        }
        // Reached once the move is committed; its outcome does not change the value returned,
        // which speaks of the archive alone.
        Informe_base_commandes(site, code_gestion, f);
    }
    Ecrit_journal(QStringLiteral("Formule ") + code_gestion + QStringLiteral(" archivée..."));
    return true;
}

void Cree_schema_commandes(platform::Connexion& base) {
    // Names are put in upper case because engines differ in the case they report; the names tested
    // below must therefore be written in upper case.
    QStringList existantes;
    for (const QString& t : base.Tables()) existantes << t.toUpper();
    if (!existantes.contains(QStringLiteral("VESTRIM_FORM_SUPPL_ATTENTE")))
        base.Execute_sans_compte(QStringLiteral(
            "Create table VESTRIM_FORM_SUPPL_ATTENTE (CODE_GESCOM Varchar(10), USI Varchar(10), ART Varchar(10), "
            "ART_LIB Varchar(50), SPL Varchar(10), ETAT Integer, FRM Varchar(10), PRE Varchar(10))"));
    if (!existantes.contains(QStringLiteral("FORMSUP_ARCH")))
        base.Execute_sans_compte(QStringLiteral("Create table FORMSUP_ARCH (USI Varchar(10), ART Varchar(10))"));
    // The order lines: a mineral line names in CDL_MEL the product line it goes into.
    if (!existantes.contains(QStringLiteral("TRF_CMD")))
        base.Execute_sans_compte(QStringLiteral(
            "Create table TRF_CMD (CDE Varchar(10), CDL Integer, ART Varchar(15), ART_LIB Varchar(50), QTE_CDE "
            "Decimal(12,3), DAT_CDE Datetime, USI Varchar(10), CDL_MEL Integer, FRM Varchar(10), COD_ART_USI "
            "Varchar(10), SPL Varchar(10), ETA_CDE Integer, ETAT_TRF_ORBEN Integer, ETIQ_ORBEN Integer, ART_ORI "
            "Varchar(15), ART_USI Varchar(15))"));
}

}  // namespace formula
