// L'ISLE's factory FTP server was down for the last send of yesterday: one of its formulas waits in
// the work folder's queue for that server, as the real send left it, to leave with the next send
// from L'ISLE (which says so, and puts it into production).
#include "app/demo.h"
#include "factories/record/factory_reader.h"
#include "factories/record/factory_record.h"
#include "formats/database_exports/export_common.h"
#include "formula/extraction/extraction.h"
#include "foundation/databases/connections.h"
#include "foundation/own_database/own_database.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/system/private_folder.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "transfer/dispatch/dispatcher.h"

namespace app {

bool Met_en_attente_demo(const QString& dossier, QString& erreur) {
    auto& site = foundation::configuration_site;
    const auto site_avant = site;
    const QString rep_temp_avant = foundation::REP_TEMP;
    const QString programme_avant = foundation::repertoire_programme;
    const int16_t usine_avant = factories::CODE_USINE;
    const auto fin = [&](bool ok) {
        factories::CODE_USINE = usine_avant;
        foundation::Libere_connexions();
        if (foundation::base_usines) foundation::base_usines->Ferme();
        foundation::base_usines.reset();
        site = site_avant;
        foundation::REP_TEMP = rep_temp_avant;
        foundation::repertoire_programme = programme_avant;
        return ok;
    };
    // Nothing is shown: what the send would have said is in the README.
    const platform::Recueil_messages recueil;
    site.base_usines_access = true;
    site.CHEMIN_BASE_USINES = dossier;
    site.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
    site.MAJ_DATE_PROD_ORBEN = true;
    site.ENVOI_SYSTEMATIQUE_RJE = true;
    site.WORD_PRESENT = true;
    int32_t numero = 0, version = 0;
    try {
        foundation::base_usines = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("USINES.MDB"));
        // The waiting file is L'ISLE's: its next send takes it, no other factory's.
        factories::CODE_USINE = 2;
        if (!factories::Lit_usine(2)) {
            erreur = QStringLiteral("l'usine L'ISLE n'est pas dans USINES.MDB");
            return fin(false);
        }
        foundation::OraDatabaseOrig = platform::Connexion::Ouvre_substitut_oracle(
            dossier + QStringLiteral("FORMULATION.DB"), QStringLiteral("ORBEN"));
        // The version of L'ISLE's list "A produire" that waits the longest: the last of the list.
        auto r = foundation::OraDatabaseOrig->Requete(
            QStringLiteral("SELECT SP_NR, VE_NR FROM ST_PFO WHERE SY_NR = 22 AND DT_PD IS NULL AND DT_VAN IS NOT NULL "
                           "ORDER BY DT_VAN, SP_NR LIMIT 1"));
        if (r->Fin()) {
            erreur = QStringLiteral("L'ISLE n'a pas de formule à produire");
            return fin(false);
        }
        numero = r->Valeur(0).toInt();
        version = r->Valeur(1).toInt();
    } catch (const platform::Erreur_base& e) {
        erreur = QStringLiteral("la formule en attente de L'ISLE ne peut être préparée : ") + e.description;
        return fin(false);
    }
    foundation::REP_TEMP = dossier + QStringLiteral("TEMP/TEMP22/");
    if (!platform::Prepare_dossier_prive(dossier + QStringLiteral("TEMP/"), &erreur) ||
        !platform::Prepare_dossier_prive(foundation::REP_TEMP, &erreur))
        return fin(false);
    // The factory stage alone, as it was when its server stopped answering; no FTP program is
    // within reach here, as none was then.
    factories::usine.TYPE_TRANSFERT = 3;
    formats::formules_a_produire = true;
    foundation::repertoire_programme = dossier + QStringLiteral("sans_programme");
    const QString rje = foundation::REP_TEMP + QStringLiteral("RJE22_DEMO.TMP");
    if (formula::Extrait_formule_rje(numero, version, rje, false, QString(), false, false) == 0) {
        erreur = QStringLiteral("la formule en attente de L'ISLE ne peut être lue");
        return fin(false);
    }
    const transfer::Bilan_envoi bilan = transfer::Envoie_formules_usine(rje, false);
    static_cast<void>(platform::Efface_fichier(rje));
    if (bilan.livre || bilan.problemes_ftp.isEmpty()) {
        erreur = QStringLiteral("la formule de L'ISLE n'a pas été mise en attente");
        return fin(false);
    }
    return fin(true);
}

}  // namespace app
