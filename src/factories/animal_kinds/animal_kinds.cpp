/*
 * Reads, checks and writes the rows of the two species tables, a Liste_especes value choosing the
 * table and its lookups. Saving and the deletion test answer with the message to show, empty when
 * nothing stands in the way, while statement failures leave as exceptions. Deleting does not run
 * the deletion test itself, so the caller asks first. The import copies species from the Oracle
 * base into ESPECES_ORBEN; it shares the global `usine` and the connection OraDatabaseOrig with
 * the supplementation test, and leaves both changed.
 */
#include "factories/animal_kinds/animal_kinds.h"

#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/journal.h"
#include "platform/database/database.h"
#include "platform/text/format.h"

namespace factories {
namespace {


// The result is joined into the SQL text, because a ? marker can stand for a value but not for a
// table name.
QString Table(Liste_especes liste) {
    return liste == Liste_especes::Orben ? QStringLiteral("ESPECES_ORBEN") : QStringLiteral("ESPECES");
}

// Folds two cases into "": no row found, and a row whose column is Null. Callers cannot tell them
// apart.
QString Texte(const std::optional<QVariant>& v) { return v && !v->isNull() ? v->toString() : QString(); }

}  // namespace

// More than a label: FRM_especes puts this text in the tag it gives FRM_ajout_espece, which
// compares it with "ORBEN" to choose the list. Both sides must change together.
QString Nom_liste(Liste_especes liste) {
    return liste == Liste_especes::Orben ? QStringLiteral("ORBEN") : QStringLiteral("GESCOM");
}

QStringList Lit_noms_especes(Liste_especes liste) {
    QStringList noms;
    // A Null name becomes an empty entry instead of being skipped, so the result keeps one entry
    // per row.
    for (const QVariant& v : foundation::Valeurs_base_usines(QStringLiteral("Select NOM_ESPECE from ") + Table(liste) +
                                                             QStringLiteral(" order by NOM_ESPECE")))
        noms << (v.isNull() ? QString() : v.toString());
    return noms;
}

// Enregistre_espece also uses this as an existence test: "" is taken to mean that the code is
// free, or that its row has gone.
QString Nom_espece(Liste_especes liste, const QString& code) {
    return liste == Liste_especes::Orben ? foundation::Renvoie_nom_espece_ORBEN(code)
                                         : foundation::Renvoie_nom_espece(code);
}

// The windows list names only and come back to the code through this lookup, which is why saving
// refuses a name already held by another code.
QString Code_espece(Liste_especes liste, const QString& nom) {
    return liste == Liste_especes::Orben ? foundation::Renvoie_code_espece_ORBEN(nom)
                                         : foundation::Renvoie_code_espece(nom);
}

QString Code_gescom_espece_ORBEN(const QString& code) {
    return Texte(foundation::Valeur_base_usines(
        QStringLiteral("Select CODE_GESCOM from ESPECES_ORBEN where CODE_ESPECE = ?"), {foundation::Texte_lie(code)}));
}

// The entry is taken by reference so that the normalised name returns to the caller even when the
// save is refused. The checks run before any write, and the first that fails gives the message.
QString Enregistre_espece(Saisie_espece& s) {
    // Done before the lookups, so they compare the form that will be stored: " bovin " is searched
    // for and written as "BOVIN".
    s.nom = s.nom.trimmed().toUpper();
    if (s.nom.isEmpty()) return QStringLiteral("Vous devez entrer un nom d'espèce !");
    const bool orben = s.liste == Liste_especes::Orben;
    if (orben && s.code_gescom.isEmpty()) return QStringLiteral("Vous devez entrer un code GESCOM !");
    if (s.ajout) {
        // An addition needs both a free code and a free name; a modification below only has to
        // keep its name apart from the other codes.
        if (!Nom_espece(s.liste, s.code).isEmpty()) return QStringLiteral("Ce code espèce est déjà pris !");
        if (!Code_espece(s.liste, s.nom).isEmpty()) return QStringLiteral("Ce nom espèce est déjà pris !");
        const long ecrites =
            orben ? foundation::Execute_base_usines(
                        QStringLiteral("Insert into ESPECES_ORBEN (Code_espece,Nom_espece,Code_gescom) values (?,?,?)"),
                        {foundation::Texte_lie(s.code), foundation::Texte_lie(s.nom),
                         foundation::Texte_lie(s.code_gescom)})
                  : foundation::Execute_base_usines(
                        QStringLiteral("Insert into ESPECES (Code_espece,Nom_espece) values (?,?)"),
                        {foundation::Texte_lie(s.code), foundation::Texte_lie(s.nom)});
        return ecrites == 1 ? QString() : QStringLiteral("L'espèce n'a pas pu être enregistrée !");
    }
    // Renaming code 12 to BOVIN passes when the name belongs to nobody or to 12 itself; if it
    // belongs to 7, the message names code 7.
    const QString autre = Code_espece(s.liste, s.nom);
    if (!autre.isEmpty() && autre != s.code)
        return QStringLiteral("Cette espèce ") + Nom_liste(s.liste) +
               QStringLiteral(" est déjà référencée avec le code ") + autre + QStringLiteral(" !");
    const long ecrites =
        orben
            ? foundation::Execute_base_usines(
                  QStringLiteral("Update ESPECES_ORBEN set NOM_ESPECE = ?, CODE_GESCOM = ? where CODE_ESPECE = ?"),
                  {foundation::Texte_lie(s.nom), foundation::Texte_lie(s.code_gescom), foundation::Texte_lie(s.code)})
            : foundation::Execute_base_usines(QStringLiteral("Update ESPECES set NOM_ESPECE = ? where CODE_ESPECE = ?"),
                                              {foundation::Texte_lie(s.nom), foundation::Texte_lie(s.code)});
    // None written: the species no longer there, or (MariaDB, MySQL) written again as it was.
    if (ecrites >= 1 || !Nom_espece(s.liste, s.code).isEmpty()) return QString();
    // Reached only when no row was written and the code no longer gives a name.
    return QStringLiteral("Cette espèce n'existe plus : elle a été supprimée entre-temps !");
}

// Looks at the factories first, then at the supplementations. The lookup's result is tested for
// presence, not for its value: one row found is enough to refuse.
QString Verifie_espece_supprimable(const QString& code) {
    if (foundation::Valeur_base_usines(QStringLiteral("Select CODE_ESPECE from ESPECE_USINE where CODE_ESPECE = ?"),
                                       {foundation::Texte_lie(code)}))
        return QStringLiteral("Impossible de supprimer cette espèce qui est référencée dans une usine au moins !");
    // No factory of origin "ORBEN" read yet: no table to look in.
    if (table_espece_suppl.isEmpty()) {
        foundation::Ecrit_journal(
            QStringLiteral("Aucune table des espèces de supplémentation connue : test des supplémentations omis."));
        return QString();
    }
    const QString requete =
        QStringLiteral("Select CODE_ESPECE from ") + table_espece_suppl + QStringLiteral(" where CODE_ESPECE = ?");
    bool utilisee = false;
    // The origin of the current factory decides which base is asked. Nothing here opens
    // OraDatabaseOrig, so for "ORBEN" it must already be open.
    if (usine.TYPE_ORIGINE == QLatin1String("ORBEN")) {
        platform::Resultat_ptr r;
        foundation::Execute_requete(requete, {foundation::Texte_lie(code)}, foundation::OraDatabaseOrig, &r);
        // No result object, or one already at its end, counts as not used.
        utilisee = r && !r->Fin();
    } else {
        utilisee = foundation::Valeur_base_usines(requete, {foundation::Texte_lie(code)}).has_value();
    }
    if (utilisee)
        return QStringLiteral(
            "Impossible de supprimer cette espèce qui est référencée dans une supplémentation au moins !");
    return QString();
}

// Runs no use test: for a management species, call Verifie_espece_supprimable first and stop if it
// returns a message.
void Supprime_espece(Liste_especes liste, const QString& code) {
    // Deleted meanwhile by someone else is gone as wanted: any count will do.
    static_cast<void>(foundation::Execute_base_usines(
        QStringLiteral("Delete from ") + Table(liste) + QStringLiteral(" where CODE_ESPECE = ?"),
        {foundation::Texte_lie(code)}));
}

bool Importe_especes_ORBEN() {
    platform::Resultat_ptr r;
    const QString requete = QStringLiteral(
        "Select DSN_ORIGINE,UID_ORIGINE,PWD_ORIGINE,BASE_ORIGINE from USINES where TYPE_ORIGINE = 'ORBEN' and "
        "CODE_USINE_ORBEN = '21'");
    // Stays empty when no factory matches, which keeps that case apart from a factory whose
    // connection texts are empty.
    std::optional<std::array<QString, 3>> parametres;
    {
        platform::Resultat_ptr lignes;
        // The own database is reached in one of two ways: through base_usines in file mode, where
        // a missing base ends the import, or else through connexion_usines.
        if (foundation::Base_fichier_active()) {
            if (!foundation::base_usines) return false;
            lignes = foundation::base_usines->Requete(requete);
        } else {
            foundation::Execute_requete(requete, foundation::connexion_usines, &lignes);
        }
        // Uses `lignes` without testing it, so call it only after the test for a present,
        // non-empty result below.
        const auto texte = [&](int i) {
            const QVariant v = lignes->Valeur(i);
            return v.isNull() ? QString() : v.toString();
        };
        if (lignes && !lignes->Fin()) parametres = std::array<QString, 3>{texte(0), texte(1), texte(2)};
    }
    if (!parametres) return false;
    // These values stay in the global `usine` after the return, even when the base then fails to
    // open.
    usine.DSN_ORIGINE = (*parametres)[0];
    usine.UID_ORIGINE = (*parametres)[1];
    usine.PWD_ORIGINE = (*parametres)[2];
    if (!foundation::Ouverture_base_oracle(foundation::OraDatabaseOrig, usine.DSN_ORIGINE, usine.UID_ORIGINE,
                                           usine.PWD_ORIGINE, true))
        return false;
    foundation::Execute_requete(
        QStringLiteral("Select ESP_TAAL.DESCR, ESP.CODE from ESP_TAAL, ESP where ESP_TAAL.ESP_NR = ESP.NR and "
                       "ESP_TAAL.TAAL_CODE = 'FR' order by ESP_TAAL.ESP_NR"),
        foundation::OraDatabaseOrig, &r);
    struct Espece {
        QString code, nom;
    };
    // The whole list is read into memory before the first write, so reading Oracle and writing the
    // own database do not interleave.
    std::vector<Espece> especes;
    for (; r && !r->Fin(); r->Suivant()) {
        // The query gives the description first and the code second, the reverse of the fields of
        // Espece.
        const QVariant d = r->Valeur(0), c = r->Valeur(1);
        especes.push_back({c.isNull() ? QString() : c.toString(), d.isNull() ? QString() : d.toString()});
    }
    for (const Espece& e : especes) {
        // Code 99 is imported, code 100 is passed over.
        if (platform::Val(e.code) >= 100) continue;
        const QVariantList code = {foundation::Texte_lie(e.code)};
        const bool existe = foundation::Valeur_base_usines(
                                QStringLiteral("Select CODE_ESPECE from ESPECES_ORBEN where CODE_ESPECE = ?"), code)
                                .has_value();
        // The update leaves CODE_GESCOM as it was. An inserted row has none, so Enregistre_espece
        // refuses to modify it until one is entered.
        const QString sql = existe ? QStringLiteral("Update ESPECES_ORBEN set NOM_ESPECE = ? where CODE_ESPECE = ?")
                                   : QStringLiteral("Insert into ESPECES_ORBEN (CODE_ESPECE,NOM_ESPECE) values (?,?)");
        // The values follow the ? markers: name then code for the update, code then name for the
        // insert.
        const QVariantList valeurs = existe ? QVariantList{foundation::Texte_lie(e.nom), foundation::Texte_lie(e.code)}
                                            : QVariantList{foundation::Texte_lie(e.code), foundation::Texte_lie(e.nom)};
        // A species left out of the import fails it, as a statement that fails does.
        if (foundation::Execute_base_usines(sql, valeurs) < 1) throw foundation::Erreur_lignes(sql, valeurs, 0, 1);
    }
    return true;
}

}  // namespace factories
