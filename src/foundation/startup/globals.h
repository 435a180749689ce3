#pragma once
// The program-wide variables of the frame: folders fixed at start-up, the modes, who is logged on.
// Folder values end with "/" (except repertoire_programme, which has no final separator).
#include <QString>

namespace foundation {

// Set by the start-up sequence.
inline bool aucune_imprimante = false;
inline bool mode_developpement = false;
inline bool word_deja_ouvert = false;
inline QString repertoire_windows;
inline QString repertoire_installation;
inline QString repertoire_ftp;
inline QString login_windows;
inline QString login_identifie;
inline QString NOM_IMPRIMANTE;

// Set by the command line.
inline QString repertoire_ini;
inline QString repertoire_modeles;
inline QString repertoire_programme;
inline QString repertoire_top;
inline QString usine_ligne_commande;
inline QString imprimante_ligne_commande;
inline bool mode_debogage = false;
inline bool mode_verbeux = false;
inline bool mode_sans_effets = false;
inline bool mode_restreint = false;

// Set by the site configuration reader: the work folder (the factory's own while a factory is
// open) and the journal folder.
inline QString REP_TEMP;
inline QString repertoire_journal;

// Puts every variable above back to its launch value.
void Reinitialise_globales();

}  // namespace foundation
