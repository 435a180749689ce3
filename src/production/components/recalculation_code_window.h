#pragma once
// The access code of a "Recalcul magique" (the records tab's, a batch's detail), asked for before
// it runs.
#include <QString>
#include <optional>

class QWidget;

namespace production {

// The code typed masked in FRM_code_magique; nothing when the user cancels. The code goes nowhere
// but to the comparison (Code_recalcul_accepte).
std::optional<QString> Demande_code_magique(QWidget* parent);

}  // namespace production
