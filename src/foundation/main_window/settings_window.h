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

#include "foundation/startup/site_config.h"

namespace foundation {

// The values of the screen, as Valider reads them.
struct Ecran_parametres {
    QString nom_site;
    QString qui_suis_je;
    QString email;
    int messagerie = -1;  // 0 Notes, 1 Outlook, 2 SMTP, -1 none selected
    QString adresse_smtp;
    QString format_date;  // the date format in force in the window
    QString usine;
    bool utilisation_word = false;
    bool active_directory = false;
    bool word_present = false;
    bool gestion_etiq = false;
    bool maj_date_prod = false;
    bool bouton_rafraichir = false;
    bool rafraichissement_automatique = false;
    bool ftp_dos = false;
    bool delai_attente = false;
    bool envoi_rje = false;
    bool especes_orben = false;
    bool transfert_automatique = false;
    bool pdf = false;
    int type_code_barre = -1;  // 0 Code 39, 1 Code 128, -1 none selected
    QString rep_temp;
    QString repertoire_orben;
    QString chemin_usines;
    QString logo;
    QString imprimante;
};

// The three date formats of the options, in their order; option 3 is "Autre".
inline const std::array<QString, 3> formats_date_options = {QStringLiteral("dd/mm/yyyy"), QStringLiteral("mm/dd/yyyy"),
                                                            QStringLiteral("YYYY-MM-DD")};
// The option a date format selects (3 for any other value).
int Option_format_date(const QString& format);

// Where an empty folder box points: the roots the workstations used ("C:\") and the program's
// installation folder.
QString Dossier_racine_defaut();
QString Dossier_base_usines_defaut();

// Valider's checks and conversions, in the window's order. The names are upper-cased and trimmed
// in `ecran` (the window shows them so). A refusal shows its message and answers False, with
// `configuration` and `rep_temp` partly filled; on True they hold every value to save.
bool Valide_parametres(Ecran_parametres& ecran, Type_configuration_site& configuration, QString& rep_temp);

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

    // What the window's rules have set but only Valider stores.
    QString format_date;
    bool transfert_automatique = false;
};

}  // namespace foundation
