/*
 * Converts between the settings window's plain values and the site configuration, in both
 * directions. On loading, the Option_ functions turn stored texts into button numbers; on
 * validation, Valide_parametres checks the screen's values and turns them back into stored texts.
 * The numbers are positions in the window's button arrays, so both directions and the window must
 * agree on them. Valide_parametres fills its outputs as it goes, so callers pass copies and drop
 * them on a refusal.
 */
#include "foundation/main_window/settings_rules.h"

#include <QFileInfo>

#include "foundation/startup/globals.h"
#include "foundation/startup/site_config_io.h"
#include "foundation/startup/system_folders.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace foundation {
namespace {

// The trimmed folder typed, `defaut` when empty, with its final separator. `ajoute` tells whether
// the separator had to be added.
QString Dossier_saisi(const QString& saisie, const QString& defaut, bool* ajoute = nullptr) {
    // Trimming comes first, so a box holding only spaces counts as empty and takes the default.
    QString d = saisie.trimmed();
    if (d.isEmpty()) d = defaut;
    // Tested after the default is put in: "/data" becomes "/data/" and reports an added separator,
    // while an empty box with the default "/" reports none.
    const bool manque = !d.endsWith(QLatin1Char('/'));
    if (manque) d += QLatin1Char('/');
    if (ajoute) *ajoute = manque;
    return d;
}

}  // namespace

// The comparison is exact, case included: "YYYY-MM-DD" gives 2, but "yyyy-mm-dd" gives 3. The
// result stays between 0 and 3, and the window indexes its four buttons with it unchecked.
int Option_format_date(const QString& format) {
    for (int i = 0; i < int(formats_date_options.size()); ++i)
        if (format == formats_date_options[size_t(i)]) return i;
    return 3;
}

QString Dossier_racine_defaut() { return QStringLiteral("/"); }

QString Dossier_base_usines_defaut() {
    const QString d = repertoire_installation.isEmpty() ? dossier_installation_systeme : repertoire_installation;
    return platform::Avec_separateur_final(d);
}

bool Valide_parametres(Ecran_parametres& e, Type_configuration_site& c, QString& rep_temp) {
    // Trimmed before the test, so a name made of spaces is refused like an empty one.
    e.nom_site = e.nom_site.toUpper().trimmed();
    if (e.nom_site.isEmpty()) {
        platform::MsgBox(QStringLiteral("Le nom du site est obligatoire !"));
        return false;
    }
    e.qui_suis_je = e.qui_suis_je.toUpper().trimmed();
    if (e.qui_suis_je.isEmpty()) {
        platform::MsgBox(QStringLiteral("L'identité du formulateur est obligatoire !"));
        return false;
    }
    c.NOM_SITE = e.nom_site;
    c.NOM_FORMULATEUR = e.qui_suis_je;
    c.EMAIL_FORMULATEUR = e.email;

    // With no button selected (-1) the stored type stays as it was. The server address is replaced
    // only when SMTP is chosen, so text left in the hidden box is not stored.
    switch (e.messagerie) {
        case 0: c.TYPE_MESSAGERIE = QStringLiteral("NOTES"); break;
        case 1: c.TYPE_MESSAGERIE = QStringLiteral("OUTLOOK"); break;
        case 2:
            c.TYPE_MESSAGERIE = QStringLiteral("SMTP");
            c.ADRESSE_SMTP = e.adresse_smtp;
            break;
        default: break;
    }

    c.FORMAT_DATE_ODBC = e.format_date;
    if (c.FORMAT_DATE_ODBC.isEmpty()) {
        platform::MsgBox(QStringLiteral("Vous devez indiquer le format de date !"));
        return false;
    }
    // A format of nine characters or fewer needs a confirmation: "dd/mm/yy" has eight and asks,
    // "dd/mm/yyyy" has ten and passes. Answering Non refuses the settings.
    if (c.FORMAT_DATE_ODBC.size() <= 9 &&
        platform::MsgBox(QStringLiteral("Etes-vous sûr du format de date ?"), platform::Boutons::OuiNon,
                         platform::Icone::Question) == platform::Reponse::Non) {
        platform::MsgBox(QStringLiteral("Indiquez un format correct !"));
        return false;
    }

    c.USINE_DEFAUT = e.usine;
    c.UTILISATION_WORD = e.utilisation_word;
    c.ACTIVE_DIRECTORY = e.active_directory;
    c.WORD_PRESENT = e.word_present;
    c.GESTION_ETIQ = e.gestion_etiq;
    c.MAJ_DATE_PROD_ORBEN = e.maj_date_prod;
    c.BOUTON_RAFRAICHIR = e.bouton_rafraichir;
    c.RAFRAICHISSEMENT_AUTOMATIQUE = e.rafraichissement_automatique;
    c.FTP_DOS = e.ftp_dos;
    c.CALCUL_DELAI_ATTENTE = e.delai_attente;
    c.ENVOI_SYSTEMATIQUE_RJE = e.envoi_rje;
    c.ESPECES_DANS_ORBEN = e.especes_orben;
    c.TRANSFERT_AUTOMATIQUE = e.transfert_automatique;
    c.IMPRESSION_PDF = e.pdf;
    // As for the mail type, -1 matches neither test and leaves the stored bar code type alone.
    if (e.type_code_barre == 0) c.TYPE_CODE_BARRE = QStringLiteral("CODE39");
    if (e.type_code_barre == 1) c.TYPE_CODE_BARRE = QStringLiteral("CODE128");

    // An empty work folder falls back on the user's private folder of the temporary folder, never
    // on the temporary folder itself, which every user may write into.
    rep_temp = Dossier_saisi(e.rep_temp, Repertoire_temporaire_defaut());
    if (rep_temp == Repertoire_temporaire_defaut() && !Prepare_repertoire_temporaire_defaut()) return false;

    bool ajoute = false;
    c.REPERTOIRE_ORBEN = Dossier_saisi(e.repertoire_orben, Dossier_racine_defaut(), &ajoute);
    // The sequence file is looked for only when the separator had to be added: "/orben" is
    // checked, "/orben/" is not. A missing file gives a warning, and the validation goes on.
    if (ajoute) {
        const QString vvd = platform::Chemin_sans_casse(c.REPERTOIRE_ORBEN, QStringLiteral("VVD"));
        if (!QFileInfo(platform::Chemin_sans_casse(vvd + QLatin1Char('/'), QStringLiteral("SP_SEQ.CL"))).isFile())
            platform::MsgBox(QStringLiteral("Pas de fichiers de séquence présent dans le répertoire ") +
                             c.REPERTOIRE_ORBEN + QStringLiteral("VVD/ !"));
    }

    c.CHEMIN_BASE_USINES = Dossier_saisi(e.chemin_usines, Dossier_base_usines_defaut());
    c.LOGO = e.logo;
    c.IMPRIMANTE_GENERIQUE = e.imprimante;
    return true;
}

Aspect_parametres Calcule_aspect_parametres(const Choix_parametres& choix) {
    Aspect_parametres a;
    // These numbers are button positions: 3 is "Autre" and 2 is SMTP. With nothing selected (-1)
    // both parts stay hidden.
    a.format_libre_visible = choix.option_date == 3;
    a.smtp_visible = choix.messagerie == 2;
    a.pdf_rtf_visible = choix.utilisation_word;
    a.code_barre_visible = choix.gestion_etiq;
    a.legende_utilisation_word = choix.word_present ? QStringLiteral("Utilisation des transferts DOC")
                                                    : QStringLiteral("Utilisation des transferts");
    return a;
}

// The range test gives an empty text for 3 and for -1 alike, and keeps the index inside the array
// of three formats.
QString Format_de_l_option(int option) {
    return option >= 0 && option < int(formats_date_options.size()) ? formats_date_options[size_t(option)] : QString();
}

int Option_messagerie(const QString& type) {
    if (type == QLatin1String("NOTES")) return 0;
    if (type == QLatin1String("OUTLOOK")) return 1;
    if (type == QLatin1String("SMTP")) return 2;
    return -1;
}

int Option_code_barre(const QString& type) {
    if (type == QLatin1String("CODE39")) return 0;
    if (type == QLatin1String("CODE128")) return 1;
    return -1;
}

QString Usine_affichee(const QStringList& usines, const QString& usine_defaut) {
    if (usine_defaut.isEmpty()) return QString();
    // With the single factory A and the default B, A is shown; with A and C, B is shown although
    // it is not in the list.
    return usines.size() == 1 ? usines.first() : usine_defaut;
}

bool Modeles_rje_presents(const QString& repertoire) {
    return QFileInfo(platform::Chemin_sans_casse(repertoire, QStringLiteral("MODELE_RJE.DOC"))).isFile();
}

}  // namespace foundation
