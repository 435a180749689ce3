/*
 * Carries the program from launch to a main window ready for use. Charge_fenetre_principale resets
 * the start flags, lets Initialise_application go through the ordered checks and set the title
 * once they succeed. Each check can end the start by returning Issue_demarrage::Fin: command line,
 * single instance, separators, printer, .ini file, then the own database. Two start-up windows
 * stay up meanwhile, held in file-level pointers; success closes them in Initialise_application
 * and failure in Charge_fenetre_principale.
 */
#include "foundation/main_window/main_window_load.h"

#include <QApplication>
#include <QFileInfo>

#include "foundation/main_window/about_window.h"
#include "foundation/main_window/main_window.h"
#include "foundation/main_window/startup_window.h"
#include "foundation/own_database/own_database.h"
#include "foundation/own_database/schema_patches.h"
#include "foundation/startup/command_line.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "foundation/startup/site_config_io.h"
#include "foundation/startup/system_folders.h"
#include "foundation/startup/system_services.h"
#include "platform/database/database.h"
#include "platform/system/program_state.h"
#include "platform/text/format.h"
#include "platform/ui/application.h"
#include "platform/ui/messages.h"

namespace foundation {
namespace {


std::unique_ptr<FRM_demarrage> fenetre_demarrage;
std::unique_ptr<FRM_image> fenetre_image;

void Demarrage_affiche() {
    fenetre_demarrage = std::make_unique<FRM_demarrage>();
    Affiche_et_peint(fenetre_demarrage.get());
}

void Image_affichee() {
    fenetre_image = std::make_unique<FRM_image>(fenetre_demarrage.get());
    fenetre_image->Active();
}

// The image was built with a pointer to fenetre_demarrage, so it is destroyed first. Resetting
// empty pointers does nothing, which lets this run at any stage of the start and more than once.
void Ferme_images_demarrage() {
    fenetre_image.reset();
    fenetre_demarrage.reset();
}

const platform::Reinitialisation reinitialisation(Ferme_images_demarrage);

// The own database: in the file mode the patches first (they open and close USINES.MDB
// themselves), then the opening with its backups; in the SQL mode the data source alone.
Issue_demarrage Ouvre_base_propre() {
    if (configuration_site.base_usines_access) {
        Ecrit_journal(QStringLiteral("Patches lancés..."));
        // The patches can succeed and still leave a request to end the program, so both are tested
        // before the database is opened.
        if (!Applique_patches() || fin_programme_demandee) return Issue_demarrage::Fin;
        // A database that stays unopened after the recovery ends the start-up here, cleanly,
        // rather than leaving the user in a program with no database.
        const bool ouverte = Ouverture_bases();
        Ecrit_journal(QStringLiteral("Patches exécutés..."));
        // The end request is read again because the opening may have raised it even though it
        // returned true.
        return ouverte && !fin_programme_demandee ? Issue_demarrage::Continuer : Issue_demarrage::Fin;
    }
    if (!Ouverture_bases()) {
        Ecrit_journal(QStringLiteral("Impossible d'ouvrir le DSN ") +
                      platform::Masque_mot_de_passe(configuration_site.DSN_USINES));
        return Issue_demarrage::Fin;
    }
    return Issue_demarrage::Continuer;
}

}  // namespace

// Brings a short date format to ten characters. An empty one becomes dd/MM/yyyy and one of ten is
// kept as it is; otherwise the last character is taken as the year letter and repeated four times,
// so dd/MM/yy gives dd/MM/yyyy.
QString Normalise_format_date_court(const QString& format) {
    if (format.size() == 10 || format.isEmpty()) return format.isEmpty() ? QStringLiteral("dd/MM/yyyy") : format;
    return QStringLiteral("dd/MM/") + QString(4, format.back());
}

QString Titre_fenetre_principale() {
    const QString date = platform::Format_date(platform::Date_executable(), QStringLiteral("dd/mm/yyyy"));
    const QString fichier = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // QFileInfo objects are compared rather than strings, so two spellings of the same folder can
    // still match. This case gives the title with version and date, and also writes it to the
    // journal.
    if (QFileInfo(platform::Dossier_executable()) == QFileInfo(repertoire_programme)) {
        Ecrit_journal(QStringLiteral("Affichage de la version..."));
        const QString titre = QStringLiteral("Pirandel -  version ") + Version_programme() + QStringLiteral(" (") +
                              date + QLatin1Char(')');
        Ecrit_journal(titre);
        return titre;
    }
    // An installed copy is recognised by its own name used twice: a program file named abc is
    // looked for as /opt/abc/abc. Anywhere else the title carries the version without the date.
    if (QFileInfo::exists(QStringLiteral("/opt/") + fichier + QLatin1Char('/') + fichier))
        return QStringLiteral("Pirandel - version ") + Version_programme() + QStringLiteral(" (") + date +
               QLatin1Char(')');
    Ecrit_journal(QStringLiteral("Affichage de la version..."));
    return QStringLiteral("Version ") + Version_programme();
}

Issue_demarrage Charge_fenetre_principale(FRM_menuprin& fenetre, const QStringList& arguments) {
    // Lets the window's first visible activation ask for the site password, even if the same
    // window object has been activated before.
    fenetre.premiere_activation = true;
    // The PDF file printer is always there, so some printer always is: asking the print system
    // for its list here (a round trip to its server) would only slow the start.
    aucune_imprimante = false;
    // The test ignores case and looks at the whole path, so a folder such as /work/Development/bin
    // turns the development mode on.
    mode_developpement = platform::Dossier_executable().toUpper().contains(QLatin1String("DEVELOP"));
    if (Initialise_application(fenetre, arguments) == Issue_demarrage::Fin) {
        // The early returns of Initialise_application leave the start-up windows open; they are
        // closed here for all of them.
        Ferme_images_demarrage();
        return Issue_demarrage::Fin;
    }
    fenetre.setWindowTitle(Titre_fenetre_principale());
    return Issue_demarrage::Continuer;
}

Issue_demarrage Initialise_application(FRM_menuprin& fenetre, const QStringList& arguments) {
    word_deja_ouvert = false;
    Demarrage_affiche();
    Fixe_repertoires_systeme();

    // Read before the steps below because they depend on values such as mode_sans_effets.
    if (Lecture_ligne_commande(arguments) == Issue_ligne_commande::Quitter) return Issue_demarrage::Fin;

    login_windows = Renvoie_utilisateur_reseau();
    const bool fondu = !mode_sans_effets && Renvoie_version_windows() == QLatin1String("Windows NT");
    if (mode_sans_effets) {
        // Without effects there is no image window and the system login counts as the identified
        // user; otherwise the identified login starts empty.
        login_identifie = login_windows;
    } else {
        if (fondu) {
            // Set before Active_fondu starts the timer: the first tick adds 10 to this value, so
            // the counter and the visible opacity have to begin at the same level.
            fenetre.Etat_transparence = 100;
            fenetre.setWindowOpacity(100 / 255.0);
        }
        Image_affichee();
        login_identifie.clear();
    }
    fenetre.Active_fondu(fondu);

    Ecrit_journal(QStringLiteral("Ligne de commande interprétée"));
    Ecrit_journal(QStringLiteral("Nom du user connecté : ") + Renvoie_utilisateur_reseau());

    // Kept in a global so that the lock outlasts this function. It is taken before the settings
    // and the database are touched, so a second instance stops without reaching them.
    if (!verrou_instance) verrou_instance = std::make_unique<platform::Verrou_instance>(nom_verrou_instance);
    if (!verrou_instance->Acquiert()) {
        platform::MsgBox(QStringLiteral("Cette application est déjà active!"), platform::Boutons::Ok,
                         platform::Icone::Critique, QStringLiteral("PIRANDEL"));
        return Issue_demarrage::Fin;
    }

    if (Renvoie_separateur_format() != QLatin1String(".")) {
        platform::MsgBox(
            QStringLiteral("Impossible de lancert Pirandel si le séparateur décimal n'est pas le point décimal !"));
        return Issue_demarrage::Fin;
    }

    Ecrit_journal(QStringLiteral("Je teste l'existence d'au moins une imprimante..."));
    // The print system is loaded when something first needs the default printer (settings that
    // name no printer, a print); the debug journal names it here, as the start always did.
    if (mode_debogage && Imprimante_par_defaut().isEmpty()) {
        platform::MsgBox(QStringLiteral("Cette application ne peut démarrer car aucune imprimante n'est configurée "
                                        "dans le système ! (") +
                         QStringLiteral("Aucune imprimante") + QLatin1Char(')'));
        return Issue_demarrage::Fin;
    }

    switch (Lecture_fichier_ini()) {
        case Issue_fichier_ini::Lu: Ecrit_journal(QStringLiteral("Fichier .ini lu")); break;
        case Issue_fichier_ini::Echec:
            platform::MsgBox(QStringLiteral("Problème pour lire & ") + repertoire_ini + QStringLiteral("PIRANDEL.INI") +
                             QLatin1Char('\r') + QStringLiteral("Impossible de lancer cette application !"));
            Ecrit_journal(QStringLiteral("Impossible de lire le fichier ") + repertoire_ini +
                          QStringLiteral("PIRANDEL.INI"));
            return Issue_demarrage::Fin;
        case Issue_fichier_ini::Fin_programme: return Issue_demarrage::Fin;
    }

    // Comes after the .ini file is read, so that the printer given on the command line wins over
    // the configured one.
    if (!imprimante_ligne_commande.isEmpty()) configuration_site.IMPRIMANTE_GENERIQUE = imprimante_ligne_commande;

    // This separator is corrected and the start goes on, unlike the formatting separator tested
    // above, which ends it.
    if (Renvoie_separateur_decimal() != QLatin1String(".")) Fixe_separateur_decimal(QStringLiteral("."));
    Ecrit_journal(QStringLiteral("Séparateur décimal testé"));

    const QString format_court = Renvoie_format_date_court();
    if (format_court.size() != 10) Fixe_format_date_court(Normalise_format_date_court(format_court));
    Ecrit_journal(QStringLiteral("Format date testé"));

    Ecrit_journal(QStringLiteral("J'appelle <Ouverture_bases>"));
    // Opened last, once the settings that choose between file and SQL mode have been read.
    if (Ouvre_base_propre() == Issue_demarrage::Fin) return Issue_demarrage::Fin;

    Ferme_images_demarrage();
    return Issue_demarrage::Continuer;
}

}  // namespace foundation
