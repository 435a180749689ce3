#pragma once
// The transfer window's label commands: ">>>" of the label tab (index 1 of BUT_transfert) and
// "&Forcer" (labels recorded as sent without sending them). They simplify, send and stamp labels,
// the work of the label subsystems, which install them here through the program's wiring; until
// then their buttons stay greyed.
//
// Like the formula transfer, a command works on a plain picture of the window's controls and tells
// the window what to change.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/system/program_state.h"

namespace transfer {

struct Commande_etiquettes {
    QString commentaire;  // TXT_commentaire_etiquettes
    int onglet = 0;       // SST_etiq: 0 "A envoyer", 1 "Déjà envoyées"
    // LST_code(onglet): its lines and which are selected.
    QStringList lignes;
    std::vector<bool> selection;
    // When those lines were read from the base, on the clock of the label stamps (invalid: not
    // known): a label recorded as sent without being sent is stamped with it.
    QDateTime lecture_lignes;
    // LST_formules_texte(1), for a factory whose labels are files of a folder, and each line's own
    // file name (empty: the file named by its first 12 characters).
    QStringList lignes_texte;
    std::vector<bool> selection_texte;
    QStringList fichiers_texte;
    // The window's actions (each may be left empty).
    std::function<void(const QString&)> avance;       // the progress line; empty text hides the frame
    std::function<void()> rafraichit_fichiers_texte;  // the text-file lists again
    // Filled by the command: the codes of the labels recorded as sent, in order, and the language
    // of each (a label is sent language by language); not a label whose text that left had waited
    // since before the lines were read, which may be older than they show. The window moves the
    // line of each, code and language, from "A envoyer" to the top of "Déjà envoyées".
    QStringList envoyees;
    QStringList langues_envoyees;
};

using Commande_etiquettes_usine = std::function<void(Commande_etiquettes&)>;

// Transfert_etiquettes_usine: the label send; Force_etiquettes_envoyees: the selected lines of
// "A envoyer" recorded as sent, in the text they had when the lines were read.
#define TRANSFER_COMMANDE_ETIQUETTES(X)                               \
    X(Commande_etiquettes_usine, Transfert_etiquettes_usine, nullptr) \
    X(Commande_etiquettes_usine, Force_etiquettes_envoyees, nullptr)
PIRANDEL_VARIABLES_PROGRAMME(TRANSFER_COMMANDE_ETIQUETTES)

// Moves, for each code, the first line of `a_envoyer` whose first 12 characters trimmed are the
// code, and whose language is the code's in `langues` (when it gives one for each code), to the top
// of `deja_envoyees` (the last code ends on top). Codes without a line are skipped.
void Deplace_etiquettes_envoyees(const QStringList& codes, QStringList& a_envoyer, QStringList& deja_envoyees,
                                 const QStringList& langues = {});

}  // namespace transfer
