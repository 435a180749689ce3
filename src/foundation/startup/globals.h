#pragma once
// The program-wide variables of the frame: folders fixed at start-up, the modes, who is logged on.
// Folder values end with "/" (except repertoire_programme, which has no final separator).
#include <QString>

#include "platform/system/program_state.h"

namespace foundation {

// Set by the start-up sequence: aucune_imprimante ... NOM_IMPRIMANTE.
// Set by the command line: repertoire_ini ... mode_restreint.
// Set by the site configuration reader: the work folder REP_TEMP (the factory's own while a
// factory is open) and the journal folder.
// code_fin_programme: the program's exit status when the start-up ends it (the command line's
// label print that failed gives 1).
#define FOUNDATION_GLOBALS(X)                 \
    X(bool, aucune_imprimante, false)         \
    X(bool, mode_developpement, false)        \
    X(bool, word_deja_ouvert, false)          \
    X(QString, repertoire_windows, {})        \
    X(QString, repertoire_installation, {})   \
    X(QString, repertoire_ftp, {})            \
    X(QString, login_windows, {})             \
    X(QString, login_identifie, {})           \
    X(QString, NOM_IMPRIMANTE, {})            \
    X(QString, repertoire_ini, {})            \
    X(QString, repertoire_modeles, {})        \
    X(QString, repertoire_programme, {})      \
    X(QString, repertoire_top, {})            \
    X(QString, usine_ligne_commande, {})      \
    X(QString, imprimante_ligne_commande, {}) \
    X(bool, mode_debogage, false)             \
    X(bool, mode_verbeux, false)              \
    X(bool, mode_sans_effets, false)          \
    X(bool, mode_restreint, false)            \
    X(QString, REP_TEMP, {})                  \
    X(QString, repertoire_journal, {})        \
    X(int, code_fin_programme, 0)
PIRANDEL_VARIABLES_PROGRAMME(FOUNDATION_GLOBALS)

}  // namespace foundation
