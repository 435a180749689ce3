#pragma once
// FRM_parametres ("Paramètres application"): edits most of the site configuration and saves it.
//
// The window works on its own copy of what it edits: nothing reaches the configuration in memory
// before Valider has accepted every value, so Abandon (or a refused Valider followed by Abandon)
// leaves the configuration as it was.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "foundation/main_window/settings_rules.h"

namespace foundation {

class FRM_parametres : public QDialog {
    Q_OBJECT
public:
    explicit FRM_parametres(QWidget* parent = nullptr);

    QLineEdit* TXT_qui_suis_je = nullptr;
    QLineEdit* TXT_email = nullptr;
    QLineEdit* TXT_nom_site = nullptr;
    QComboBox* CBX_usine = nullptr;
    QComboBox* CBX_logo = nullptr;
    QLineEdit* TXT_chemin_usines = nullptr;
    QLineEdit* TXT_rep_temp = nullptr;
    QComboBox* CBX_imprimante = nullptr;
    QGroupBox* FRA_orben = nullptr;
    QLineEdit* TXT_repertoire_ORBEN = nullptr;
    QCheckBox* CHK_maj_dt_pd = nullptr;
    QGroupBox* FRA_format_date = nullptr;
    std::array<QRadioButton*, 4> OPT_format_date{};
    QLineEdit* TXT_format_date = nullptr;
    QCheckBox* CHK_AUTOMATIQUE = nullptr;
    QCheckBox* CHK_bouton_rafraichir = nullptr;
    QCheckBox* CHK_rafraichissement_automatique = nullptr;
    std::array<QRadioButton*, 3> OPT_messagerie{};
    QGroupBox* FRA_smtp = nullptr;
    QLineEdit* TXT_adresse_smtp = nullptr;
    QCheckBox* CHK_active_directory = nullptr;
    QCheckBox* CHK_FTP = nullptr;
    QCheckBox* CHK_word_present = nullptr;
    QCheckBox* CHK_utilisation_word = nullptr;
    QGroupBox* FRA_pdf_rtf = nullptr;
    std::array<QRadioButton*, 2> OPT_pdf_rtf{};
    QCheckBox* CHK_especes_ORBEN = nullptr;
    QCheckBox* CHK_gestion_etiquettes = nullptr;
    QGroupBox* FRA_type_code_barre = nullptr;
    std::array<QRadioButton*, 2> OPT_type_code_barre{};
    QCheckBox* CHK_delai_attente = nullptr;
    QCheckBox* CHK_envoi_RJE = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_abandon = nullptr;

    // The screen's values as Valider reads them.
    Ecran_parametres Ecran() const;

private:
    void Construit();
    void Charge();
    void Valider();
    // Shows and hides the parts of the screen that follow its choices.
    void Applique_aspect();

    // What the window's rules have set but only Valider stores.
    QString format_date;
    bool transfert_automatique = false;
};

}  // namespace foundation
