#pragma once
// The settings window's rules, over plain values: what Valider checks and stores, what the
// screen shows for its choices, and how the configuration selects the screen's options.
#include <QString>
#include <QStringList>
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

// The screen's choices that show and hide parts of it.
struct Choix_parametres {
    int option_date = -1;  // OPT_format_date, -1 none selected
    int messagerie = -1;   // OPT_messagerie
    bool utilisation_word = false;
    bool word_present = false;
    bool gestion_etiq = false;
};
struct Aspect_parametres {
    bool format_libre_visible = false;  // TXT_format_date, with "Autre"
    bool smtp_visible = false;          // FRA_smtp, with "Messagerie SMTP"
    bool pdf_rtf_visible = false;       // FRA_pdf_rtf, with the DOC transfers
    bool code_barre_visible = false;    // FRA_type_code_barre and CHK_delai_attente, with the labels
    QString legende_utilisation_word;   // CHK_utilisation_word's caption
};
Aspect_parametres Calcule_aspect_parametres(const Choix_parametres& choix);

// The date format a date option sets at once; "" for "Autre".
QString Format_de_l_option(int option);
// The option selected by TYPE_MESSAGERIE and by TYPE_CODE_BARRE; -1 for any other value.
int Option_messagerie(const QString& type);
int Option_code_barre(const QString& type);
// What the factory combo shows at load: USINE_DEFAUT, or the only factory's name when there is
// exactly one; nothing when USINE_DEFAUT is empty.
QString Usine_affichee(const QStringList& usines, const QString& usine_defaut);
// Whether the models folder holds the RJE model that the DOC transfers need.
bool Modeles_rje_presents(const QString& repertoire);

}  // namespace foundation
