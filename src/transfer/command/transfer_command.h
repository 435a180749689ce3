#pragma once
// The transfer window's ">>>" commands for formulas and raw materials. A formula transfer gathers
// the chosen versions into a temporary RJE file of the factory's work folder, lets the user choose
// among them when asked, hands the file to the send dispatcher, then refreshes the lists and
// deletes the file. A raw-material transfer writes the chosen raw materials into RM.TMP and copies
// it to the raw-material destination.
//
// The commands work on a plain picture of the window's controls (what is selected, ticked, typed)
// with the window's few actions as functions, so they run and are tested without a window.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/system/program_state.h"

namespace transfer {

// nb_matieres_envoyees: the raw materials the last raw-material transfer wrote.
#define TRANSFER_COMMANDE(X) X(int16_t, nb_matieres_envoyees, 0)
PIRANDEL_VARIABLES_PROGRAMME(TRANSFER_COMMANDE)

// Keeps, among the selected lines of one formula, the line of its highest internal version only.
// True when a line was deselected.
bool Reduit_versions(const QStringList& lignes, std::vector<bool>& selection);

// The selection of formula lines carried to another filling of the list: a line of `nouvelles` is
// selected when a selected line of `anciennes` names the same formula number and internal version.
// Never by row: once the versions sent have left the list, the same rows hold other formulas.
std::vector<bool> Reporte_selection(const QStringList& anciennes, const std::vector<bool>& selection,
                                    const QStringList& nouvelles);

// The window's side of a formula transfer.
struct Commande_formules {
    // LST_formules: its lines and which are selected (the version rule deselects lines here).
    QStringList lignes;
    std::vector<bool> selection;
    int etat = 0;  // the state option selected: 0 "A produire", 1, 2
    QString commentaire;
    bool choix_offert = false;  // CHK_choix_formule shown and ticked
    bool impression = false;    // CHK_impression(0)
    bool kaplund = false;       // CHK_kaplund
    bool maj_dt_pd = false;     // CHK_maj_dt_pd
    // Tab 1 (labels) of SST_chemins shown.
    bool onglet_etiquettes = false;
    // Text origin: LST_formules_texte(0), its current line, TXT_nom_texte(0), CBX_format_texte(0).
    QStringList lignes_texte;
    std::vector<bool> selection_texte;
    int courante_texte = -1;
    QString nom_texte, format_texte;
    // The window's actions (each may be left empty).
    std::function<void(const QString&)> avance;  // the progress line; empty text hides the frame
    std::function<bool(const QString&)> selection_dans_rje;
    std::function<void()> liste_xml;                  // the premix XML window
    std::function<void()> rafraichit_formules;        // the list "A produire" again
    std::function<void()> rafraichit_fichiers_texte;  // the text-file list 0 again
};

// Called at the end of a formula transfer that reached the send dispatcher, with the window's side
// of it: asks the label platform for the labels of the formulas sent (set by the program's wiring).
using Suite_transfert_formules = std::function<void(const Commande_formules&)>;
#define TRANSFER_SUITE_COMMANDE(X) X(Suite_transfert_formules, demande_etiquettes_formules, nullptr)
PIRANDEL_VARIABLES_PROGRAMME(TRANSFER_SUITE_COMMANDE)

// Index 0 of BUT_transfert.
void Transfert_formules(Commande_formules& c);

// The window's side of a raw-material transfer: LST_mp's lines and selection.
struct Commande_matieres {
    QStringList lignes;
    std::vector<bool> selection;
    std::function<void(const QString&)> avance;
};

// Index 2 of BUT_transfert.
void Transfert_matieres(Commande_matieres& c);

// Copies `dossier` + "RM.TMP" to the raw-material destination of a file kind (TEXTE, EMAIL, FTP):
// CHEMIN_FICHIER_MP_DEST + NOM_FICHIER_MP_DEST, or "RM.TMP" there when no name is set. False, after
// its message, when the copy fails; True with nothing done for the other kinds.
bool Copie_fichier_mp(const QString& dossier);

// The line of the formula-choice list for a formula: management code on 12 characters, name on 80,
// then the factory code.
QStringList Lignes_choix_formules();

// Rewrites the RJE file with the formulas of formula::formules_lues at these indexes (from 0), in
// that order, through a file renamed over it once whole. False when nothing could be written (the
// file then holds none of them).
[[nodiscard]] bool Reecrit_formules_choisies(const QString& chemin, const std::vector<int>& indices);

}  // namespace transfer
