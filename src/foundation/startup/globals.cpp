/*
 * Puts the start-up folders, names and mode switches back to empty or false, and hands that
 * function to platform::Reinitialisation.
 */
#include "foundation/startup/globals.h"

#include "platform/system/program_state.h"

namespace foundation {

void Reinitialise_globales() {
    aucune_imprimante = false;
    mode_developpement = false;
    word_deja_ouvert = false;
    repertoire_windows.clear();
    repertoire_installation.clear();
    repertoire_ftp.clear();
    login_windows.clear();
    login_identifie.clear();
    NOM_IMPRIMANTE.clear();
    repertoire_ini.clear();
    repertoire_modeles.clear();
    repertoire_programme.clear();
    repertoire_top.clear();
    usine_ligne_commande.clear();
    imprimante_ligne_commande.clear();
    mode_debogage = false;
    mode_verbeux = false;
    mode_sans_effets = false;
    mode_restreint = false;
    REP_TEMP.clear();
    repertoire_journal.clear();
}

namespace {
// Built during static initialisation, so the reset is handed over without any start-up code having
// to call for it.
const platform::Reinitialisation reinitialisation(Reinitialise_globales);
}

}  // namespace foundation
