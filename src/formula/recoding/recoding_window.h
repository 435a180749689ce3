#pragma once
// FRM_recodif: applies the recoding files of the program's folder to the maker tables of one
// formulation base, for the factories typed, on a connection of its own; and the one-off
// catch-up of the base formulas' formulation numbers.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <optional>

#include "foundation/widgets/text_input.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/database/database.h"

namespace formula {

class FRM_recodif : public QDialog {
    Q_OBJECT
public:
    // `dossier`: where the recoding files are looked for (empty: Dossier_recodification of the settings
    // folder).
    explicit FRM_recodif(QWidget* parent = nullptr, const QString& dossier = QString());

    QLabel* ZLB_consigne_0 = nullptr;
    QLabel* ZLB_consigne_1 = nullptr;
    QLabel* ZLB_consigne_2 = nullptr;
    QGroupBox* FRA_base_0 = nullptr;
    foundation::Zone_saisie* TXT_dsn = nullptr;
    foundation::Zone_saisie* TXT_base = nullptr;
    foundation::Zone_saisie* TXT_uid = nullptr;
    foundation::Zone_saisie* TXT_pwd = nullptr;
    foundation::Zone_saisie* TXT_code_usine = nullptr;
    QLabel* ZLB_aucun = nullptr;
    QLabel* ZLB_message = nullptr;
    QPushButton* BUT_convertir = nullptr;
    QPushButton* BUT_ratrapage = nullptr;
    QPushButton* BUT_abandon = nullptr;

    // The window's own connection (open after a run or a catch-up).
    platform::Connexion_ptr Connexion() const { return connexion; }

private:
    // The checks of the boxes and the opening of the connection: False after a message.
    bool Prepare(bool avec_usines);
    void Convertir();
    void Rattrapage();
    void Repos();

    QString dossier;
    platform::Connexion_ptr connexion;
    std::optional<foundation::Sablier> sablier;  // up from the first progress line of a run
};

}  // namespace formula
