#pragma once
// The state that the label printing shares between its procedures: the label-line language, the
// drawing of one label, its lines on the printer, the preview window, the Word output and the label
// station's printing. One label is printed at a time.
//
// The variables declared here are the printing's own. The others it reads belong to the code that
// fills them and are named here, in namespace labels, so that the printing finds the whole state
// in one place:
//  - largeur_etiquette, etiquette_recto_verso: the label being handled, set by its readers
//    (formula/labels/label_lines.h);
//  - logos_espece, NB_LOGOS_ESPECE: its species logos (factories/record/factory_record.h);
//  - masque_courant, textes_masque, logos_masque: the mask it is printed on
//    (factories/masks/label_masks.h);
//  - format_page_etiquette: the page layout, only ever "A4" (transfer/actions/transfer_actions.h).
#include <QDate>
#include <QStringList>
#include <cstdint>

#include "factories/masks/label_masks.h"
#include "factories/record/factory_record.h"
#include "formula/labels/label_lines.h"
#include "platform/system/program_state.h"
#include "transfer/actions/transfer_actions.h"

namespace labels {

using factories::logos_espece;
using factories::logos_masque;
using factories::masque_courant;
using factories::NB_LOGOS_ESPECE;
using factories::textes_masque;
using formula::etiquette_recto_verso;
using formula::largeur_etiquette;
using transfer::format_page_etiquette;

// date_edition: the print date, base of every date a label line computes; invalid until a print
//   sets it (the printing then takes today).
// imprimer_verso: the verso of a two-sided label is printed (decided at the sheet's first slot).
// lot_saisi: a batch number was asked during the current print; no_champ_courant: ordinal of the
//   "§" field being filled. Both last for one label drawing.
// reponses_champs, nb_reponses_champs: the answers already given to the "§" fields, the answer of
//   ordinal n being element n - 1; the following copies of a label reuse them. The label station
//   empties them when it starts a new label.
// position_y_impression: the vertical position in millimetres reached after the last line drawn.
// abandon_impression: the user left the preview with "&Abandon"; the loops of previews stop.
// echelle_impression: the label station's print scale (its scale bar / 100); 0 until it is set.
// emplacement_etiquette: the slot of the label on its sheet, 1 for the first; 0 until a print sets
//   it.
#define LABELS_ETAT_IMPRESSION(X)       \
    X(QDate, date_edition, {})          \
    X(bool, imprimer_verso, false)      \
    X(bool, lot_saisi, false)           \
    X(int16_t, no_champ_courant, 0)     \
    X(QStringList, reponses_champs, {}) \
    X(int16_t, nb_reponses_champs, 0)   \
    X(double, position_y_impression, 0) \
    X(bool, abandon_impression, false)  \
    X(double, echelle_impression, 0)    \
    X(int16_t, emplacement_etiquette, 0)
PIRANDEL_VARIABLES_PROGRAMME(LABELS_ETAT_IMPRESSION)

}  // namespace labels
