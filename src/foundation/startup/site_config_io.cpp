#include "foundation/startup/site_config_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/label_station_config.h"
#include "foundation/startup/site_config.h"
#include "foundation/startup/system_services.h"
#include "platform/system/private_folder.h"
#include "platform/text/format.h"
#include "platform/text/ini_profile.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace foundation {
namespace {

const QString section_site = QStringLiteral("SITE");

QString Oui_non(bool b) { return b ? QStringLiteral("OUI") : QStringLiteral("NON"); }
bool Est_oui(const QString& v) { return v.toUpper() == QLatin1String("OUI"); }

QString Message_fichier_manquant() {
    return QStringLiteral("Le fichier '") + repertoire_ini + QStringLiteral("PIRANDEL.INI' est manquant !\n") +
           QStringLiteral("Vérifiez avant de relancer.");
}

QString Message_fichier_corrompu() {
    return QStringLiteral("Le fichier '") + repertoire_ini + QStringLiteral("PIRANDEL.INI' est corrompu !\n") +
           QStringLiteral("Vérifiez avant de relancer.");
}

// One key after the other, straight from and to the file, as the profile functions do: a default
// written back is on disk even when a later key stops the reading.
class Section_site {
public:
    explicit Section_site(QString chemin) : fichier_(std::move(chemin)) {}

    // As Lit_chaine_profil, the file read once for all the keys (the start reads some fifty): a
    // file that cannot be read gives empty values.
    QString Lit(const QString& cle) const {
        if (!lisible_) lisible_ = fichier_.Charge();
        return *lisible_ ? fichier_.Lit(section_site, cle) : QString();
    }
    // Written into the file at once, as Ecrit_chaine_profil, and into the copy read. A file that
    // refuses it (read-only, disk full) keeps the value in force for this run only: journaled, so
    // that a question asked again at the next start has its reason.
    void Ecrit(const QString& cle, const QString& valeur) const {
        if (!platform::Ecrit_chaine_profil(fichier_.Chemin(), section_site, cle, valeur)) {
            Ecrit_journal(QStringLiteral("Impossible d'écrire la clé ") + cle + QStringLiteral(" dans ") +
                          fichier_.Chemin() + QStringLiteral(" : elle ne vaut que pour cette session."));
            return;
        }
        if (lisible_.value_or(false)) fichier_.Ecrit(section_site, cle, valeur);
    }

    // A missing or empty key: `ecrit` goes into the file and `tenu` is the value in force.
    QString Texte(const QString& cle, const QString& tenu, const QString& ecrit) const {
        const QString v = Lit(cle);
        if (!v.isEmpty()) return v;
        Ecrit(cle, ecrit);
        return tenu;
    }
    bool Interrupteur(const QString& cle, bool tenu, const QString& ecrit) const {
        const QString v = Lit(cle);
        if (!v.isEmpty()) return Est_oui(v);
        Ecrit(cle, ecrit);
        return tenu;
    }
    // A switch whose field keeps its value when the key is missing.
    void Interrupteur_garde(const QString& cle, bool& champ, const QString& ecrit) const {
        const QString v = Lit(cle);
        if (!v.isEmpty())
            champ = Est_oui(v);
        else
            Ecrit(cle, ecrit);
    }
    // A 16-bit number; false when the value lies beyond the range.
    bool Entier(const QString& cle, qint16& champ, qint16 tenu) const {
        const QString v = Lit(cle);
        if (v.isEmpty()) {
            Ecrit(cle, QString::number(tenu));
            champ = tenu;
            return true;
        }
        const auto n = Valeur_entier_16(v);
        if (!n) return false;
        champ = *n;
        return true;
    }

private:
    mutable platform::Fichier_profil fichier_;
    mutable std::optional<bool> lisible_;  // none until the file is loaded
};

}  // namespace

double Valeur_numerique(const QString& texte) { return platform::Val(texte); }

std::optional<qint16> Valeur_entier_16(const QString& texte) {
    // Integers round half to even, as the run time stores a decimal value in an integer.
    const double arrondi = std::nearbyint(Valeur_numerique(texte));
    if (arrondi < -32768.0 || arrondi > 32767.0) return std::nullopt;
    return static_cast<qint16>(arrondi);
}

QString Repertoire_temporaire_defaut() { return platform::Dossier_temporaire_prive(QStringLiteral("pirandel")); }

QString Chemin_fichier_ini() { return platform::Chemin_sans_casse(repertoire_ini, QStringLiteral("PIRANDEL.INI")); }

namespace {
// The settings this system adds for its own transports and drivers. A missing or empty key keeps
// the built-in value and nothing is written back: a site sets them only when it needs to.
void Lecture_reglages_linux(const Section_site& s) {
    auto& c = configuration_site;
    const auto texte = [&s](const char* cle, QString& champ) {
        if (const QString v = s.Lit(QString::fromLatin1(cle)).trimmed(); !v.isEmpty()) champ = v;
    };
    texte("FTP_SERVEUR_DEFAUT", c.FTP_SERVEUR_DEFAUT);
    texte("FTP_UTILISATEUR_DEFAUT", c.FTP_UTILISATEUR_DEFAUT);
    texte("FTP_MOT_DE_PASSE_DEFAUT", c.FTP_MOT_DE_PASSE_DEFAUT);
    texte("EMAIL_EXPEDITEUR_DEFAUT", c.EMAIL_EXPEDITEUR_DEFAUT);
    texte("PILOTE_ODBC_MYSQL", c.PILOTE_ODBC_MYSQL);
    texte("PILOTE_ODBC_SQLSERVER", c.PILOTE_ODBC_SQLSERVER);
    texte("PILOTE_ODBC_ORACLE", c.PILOTE_ODBC_ORACLE);
    texte("DSN_COMMANDES", c.DSN_COMMANDES);
    texte("PWD_GESCOM_TOSKAR", c.PWD_GESCOM_TOSKAR);
    if (const double attente = Valeur_numerique(s.Lit(QStringLiteral("ATTENTE_REPONSE_TAVLIN"))); attente >= 1)
        c.ATTENTE_REPONSE_TAVLIN = static_cast<int>(std::min(attente, double(attente_tavlin_plafond)));
    // Read as a number first: a value beyond the integers ("1E300") must not wrap around.
    if (const double delai = Valeur_numerique(s.Lit(QStringLiteral("FTP_DELAI_MAXIMAL"))); delai >= 1)
        c.FTP_DELAI_MAXIMAL = static_cast<int>(std::min(delai, double(delai_ftp_plafond)));
    if (const double delai = Valeur_numerique(s.Lit(QStringLiteral("FTP_DELAI_CONNEXION"))); delai >= 1)
        c.FTP_DELAI_CONNEXION = static_cast<int>(std::min(delai, double(delai_connexion_ftp_plafond)));
}
}  // namespace

Issue_fichier_ini Lecture_fichier_ini() {
    auto& c = configuration_site;
    const QString nom_journal = repertoire_ini + QStringLiteral("PIRANDEL.INI");
    Ecrit_journal(QStringLiteral("Lecture du fichier INI : ") + nom_journal);

    QString chemin = Chemin_fichier_ini();
    if (!QFileInfo::exists(chemin)) {
        QString dossier = repertoire_ini;
        if (dossier.endsWith(QLatin1Char('/'))) dossier.chop(1);
        // The file is then opened below, which says so when it could not be made.
        if (!dossier.isEmpty()) static_cast<void>(platform::Cree_dossier(dossier));
        static_cast<void>(platform::Ecrit_fichier_octets(chemin, QByteArray()));
    }
    {
        QFile essai(chemin);
        if (!essai.open(QIODevice::ReadOnly)) {
            platform::MsgBox(Message_fichier_manquant());
            return Issue_fichier_ini::Echec;
        }
    }
    Ecrit_journal(nom_journal + QStringLiteral(" ouvert..."));

    const Section_site s(chemin);
    const auto corrompu = [] {
        platform::MsgBox(Message_fichier_corrompu());
        return Issue_fichier_ini::Echec;
    };

    c.SOCIETE = s.Texte(QStringLiteral("SOCIETE"), QStringLiteral("FERU-BRULVEN"), QStringLiteral("FERU-BRULVEN"));
    c.LOGO = s.Texte(QStringLiteral("LOGO"), QString(), QString());
    c.PASSWORD = s.Texte(QStringLiteral("PASSWORD"), QString(), QString()).toUpper();
    c.NOM_FORMULATEUR =
        s.Texte(QStringLiteral("NOM_FORMULATEUR"), QStringLiteral("Inconnu"), QStringLiteral("Inconnu"));
    c.EMAIL_FORMULATEUR = s.Texte(QStringLiteral("EMAIL_FORMULATEUR"), QString(), QString());
    c.REPERTOIRE_ORBEN =
        s.Texte(QStringLiteral("REPERTOIRE_ORBEN"), QStringLiteral("Inconnu"), QStringLiteral("/mnt/ORBEN"));
    Ecrit_journal(QStringLiteral("Repertoire ORBEN : ") + c.REPERTOIRE_ORBEN + QStringLiteral(" ..."));

    c.base_usines_access =
        s.Texte(QStringLiteral("TYPE_BASE_USINES"), QStringLiteral("ACCESS"), QStringLiteral("ACCESS")).toUpper() ==
        QLatin1String("ACCESS");
    Ecrit_journal(c.base_usines_access ? QStringLiteral("Type base USINES : ACCESS ...")
                                       : QStringLiteral("Type base USINES : ORACLE ..."));

    // Folders keep their case: the file systems here tell upper and lower case apart.
    c.CHEMIN_BASE_USINES = s.Texte(QStringLiteral("CHEMIN_BASE_USINES"), repertoire_ini, repertoire_ini);
    Ecrit_journal(QStringLiteral("Chemin base USINES : ") + c.CHEMIN_BASE_USINES);

    c.PROVIDER = s.Texte(QStringLiteral("PROVIDER"), QStringLiteral("ORACLE"), QStringLiteral("OO4O")).toUpper();
    Ecrit_journal(QStringLiteral("PROVIDER : ") + c.PROVIDER);

    if (!s.Entier(QStringLiteral("VERSION_ORACLE"), c.VERSION_ORACLE, 9)) return corrompu();
    Ecrit_journal(QStringLiteral("VERSION_ORACLE : ") + QString::number(c.VERSION_ORACLE));

    // The default printer is asked for only when the settings name none.
    const auto imprimante = [&s](const QString& cle) {
        const QString nom = s.Lit(cle);
        return nom.isEmpty() ? s.Texte(cle, Imprimante_par_defaut(), Imprimante_par_defaut()) : nom;
    };
    c.IMPRIMANTE_GENERIQUE = imprimante(QStringLiteral("IMPRIMANTE_GENERIQUE"));
    Ecrit_journal(QStringLiteral("Imprimante choisie : ") + c.IMPRIMANTE_GENERIQUE + QStringLiteral(" ..."));
    c.IMPRIMANTE_GENERIQUE_A3 = imprimante(QStringLiteral("IMPRIMANTE_GENERIQUE_A3"));

    c.WORD_PRESENT = s.Interrupteur(QStringLiteral("WORD_PRESENT"), true, QStringLiteral("OUI"));
    if (c.WORD_PRESENT) Ecrit_journal(QStringLiteral("Word présent sur ce PC : OUI ..."));
    c.UTILISATION_WORD = s.Interrupteur(QStringLiteral("UTILISATION_WORD"), true, QStringLiteral("OUI"));
    c.IMPRESSION_PDF = s.Interrupteur(QStringLiteral("IMPRESSION_PDF"), false, QStringLiteral("NON"));

    c.NOM_SITE = s.Texte(QStringLiteral("NOM_SITE"), QStringLiteral("inconnu"), QStringLiteral("Inconnu"));
    Ecrit_journal(QStringLiteral("Site : ") + c.NOM_SITE + QStringLiteral(" ..."));
    c.TYPE_MESSAGERIE = s.Texte(QStringLiteral("TYPE_MESSAGERIE"), QStringLiteral("NOTES"), QStringLiteral("NOTES"));
    Ecrit_journal(QStringLiteral("Type messagerie : ") + c.TYPE_MESSAGERIE + QStringLiteral(" ..."));

    c.ADRESSE_SMTP = s.Texte(QStringLiteral("ADRESSE_SMTP"), adresse_smtp_defaut, adresse_smtp_defaut);
    if (c.ADRESSE_SMTP == adresse_smtp_obsolete) {
        c.ADRESSE_SMTP = adresse_smtp_defaut;
        s.Ecrit(QStringLiteral("ADRESSE_SMTP"), adresse_smtp_defaut);
    }
    Ecrit_journal(QStringLiteral("Adresse SMTP : ") + c.ADRESSE_SMTP + QStringLiteral(" ..."));

    if (const QString v = s.Lit(QStringLiteral("USINE_DEFAUT")); !v.isEmpty())
        c.USINE_DEFAUT = v;
    else
        s.Ecrit(QStringLiteral("USINE_DEFAUT"), QString());
    c.FORMAT_DATE_ODBC =
        s.Texte(QStringLiteral("FORMAT_DATE_ODBC"), QStringLiteral("dd/mm/yyyy"), QStringLiteral("dd/mm/yyyy"));
    c.GESTION_ETIQ = s.Interrupteur(QStringLiteral("GESTION_ETIQ"), false, QStringLiteral("OUI"));
    c.TYPE_CODE_BARRE =
        s.Texte(QStringLiteral("TYPE_CODE_BARRE"), QStringLiteral("CODE39"), QStringLiteral("CODE39")).toUpper();

    const qint16 tolerance =
        configuration_etiquette.IMPRIMANTE_JET_ENCRE.startsWith(QLatin1String("NOVEXX")) ? qint16(-3) : qint16(1);
    if (!s.Entier(QStringLiteral("TOLERANCE_ETIQUETTE"), c.TOLERANCE_ETIQUETTE, tolerance)) return corrompu();

    c.MAJ_DATE_PROD_ORBEN = s.Interrupteur(QStringLiteral("MAJ_DATE_PROD_ORBEN"), true, QStringLiteral("OUI"));
    c.GESTION_MULTI_ETIQUETTES =
        s.Interrupteur(QStringLiteral("GESTION_MULTI_ETIQUETTES"), true, QStringLiteral("OUI"));
    Ecrit_journal(QStringLiteral("GESTION_MULTI_ETIQUETTES : ") + Oui_non(c.GESTION_MULTI_ETIQUETTES) +
                  QStringLiteral(" ..."));
    c.AIDE_POURCENTAGE = s.Interrupteur(QStringLiteral("AIDE_POURCENTAGE"), false, QStringLiteral("NON"));
    s.Interrupteur_garde(QStringLiteral("BOUTON_RAFRAICHIR"), c.BOUTON_RAFRAICHIR, QStringLiteral("NON"));
    s.Interrupteur(QStringLiteral("IMPRESSION_ZEDOVIV"), false, QStringLiteral("NON"));
    c.IMPRESSION_ZEDOVIV = false;  // never in force, whatever the file says
    s.Interrupteur_garde(QStringLiteral("RAFRAICHISSEMENT_AUTOMATIQUE"), c.RAFRAICHISSEMENT_AUTOMATIQUE,
                         QStringLiteral("OUI"));
    c.FTP_DOS = s.Interrupteur(QStringLiteral("FTP_DOS"), false, QStringLiteral("NON"));
    c.CALCUL_DELAI_ATTENTE = s.Interrupteur(QStringLiteral("CALCUL_DELAI_ATTENTE"), false, QStringLiteral("NON"));
    Ecrit_journal(QStringLiteral("CALCUL_DELAI_ATTENTE : ") + Oui_non(c.CALCUL_DELAI_ATTENTE) + QStringLiteral(" ..."));
    c.ENVOI_SYSTEMATIQUE_RJE = s.Interrupteur(QStringLiteral("ENVOI_SYSTEMATIQUE_RJE"), true, QStringLiteral("OUI"));
    Ecrit_journal(QStringLiteral("ENVOI_SYSTEMATIQUE_RJE : ") + Oui_non(c.ENVOI_SYSTEMATIQUE_RJE) +
                  QStringLiteral(" ..."));
    s.Interrupteur_garde(QStringLiteral("ESPECES_DANS_ORBEN"), c.ESPECES_DANS_ORBEN, QStringLiteral("NON"));
    s.Interrupteur_garde(QStringLiteral("ALPHA"), c.ALPHA, QStringLiteral("NON"));
    s.Interrupteur_garde(QStringLiteral("ENLEVER_POURCENTAGES"), c.ENLEVER_POURCENTAGES, QStringLiteral("NON"));
    c.TRANSFERT_AUTOMATIQUE = s.Interrupteur(QStringLiteral("TRANSFERT_AUTOMATIQUE"), false, QStringLiteral("NON"));

    Ecrit_journal(QStringLiteral("Fin de lecture..."));
    Ecrit_journal(QStringLiteral("Contrôle de la base USINES..."));

    if (c.base_usines_access) {
        if (!QFileInfo::exists(platform::Chemin_sans_casse(c.CHEMIN_BASE_USINES, QStringLiteral("USINES.MDB")))) {
            platform::MsgBox(QStringLiteral("Impossible de trouver la bases usines ") + c.CHEMIN_BASE_USINES +
                             QStringLiteral("USINES.MDB, je quitte..."));
            return Issue_fichier_ini::Fin_programme;
        }
    } else {
        Lecture_dsn_usines();
    }

    if (const QString v = s.Lit(QStringLiteral("ACTIVE_DIRECTORY")); !v.isEmpty()) {
        c.ACTIVE_DIRECTORY = Est_oui(v);
    } else {
        c.ACTIVE_DIRECTORY =
            platform::MsgBox(QStringLiteral("Ce site est-il sous Active Directory ?"), platform::Boutons::OuiNon,
                             platform::Icone::Question) == platform::Reponse::Oui;
        s.Ecrit(QStringLiteral("ACTIVE_DIRECTORY"), Oui_non(c.ACTIVE_DIRECTORY));
    }
    Lecture_reglages_linux(s);
    return Issue_fichier_ini::Lu;
}

void Lecture_dsn_usines() {
    auto& c = configuration_site;
    const Section_site s(Chemin_fichier_ini());
    c.DSN_USINES = s.Lit(QStringLiteral("DSN_USINES"));
    if (c.DSN_USINES.isEmpty()) {
        c.DSN_USINES = QStringLiteral("USINES");
        c.UID_USINES.clear();
        c.PWD_USINES.clear();
        Ecrit_dsn_usines();
    }
    c.UID_USINES = s.Lit(QStringLiteral("UID_USINES"));
    c.PWD_USINES = s.Lit(QStringLiteral("PWD_USINES"));
}

void Ecrit_dsn_usines() {
    const auto& c = configuration_site;
    const Section_site s(Chemin_fichier_ini());
    s.Ecrit(QStringLiteral("DSN_USINES"), c.DSN_USINES);
    s.Ecrit(QStringLiteral("UID_USINES"), c.UID_USINES);
    s.Ecrit(QStringLiteral("PWD_USINES"), c.PWD_USINES);
}

namespace {

// The message that says why the work folder cannot be used.
bool Refuse_repertoire_de_travail(const QString& raison, const QString& qui) {
    platform::MsgBox(raison + QStringLiteral("\nLe dossier de travail doit appartenir à ") + qui +
                         QStringLiteral(" : supprimez-le, ou indiquez-en un autre (REP_TEMP) dans ") +
                         Chemin_fichier_ini() + QLatin1Char('.'),
                     platform::Boutons::Ok, platform::Icone::Critique);
    return false;
}

// The site's work folder: the user's alone, or that of a group of theirs that no one else may write
// in (two workstations sending from one shared folder).
bool Prepare_repertoire_de_travail(const QString& dossier) {
    QString raison;
    if (platform::Prepare_dossier_de_travail(dossier, &raison)) return true;
    return Refuse_repertoire_de_travail(
        raison,
        QStringLiteral("l'utilisateur seul, ou à un groupe dont il est membre et où personne d'autre ne peut écrire"));
}

}  // namespace

// The default folder lies in the system's temporary folder, among every user's: it is the user's alone.
bool Prepare_repertoire_temporaire_defaut() {
    QString raison;
    if (platform::Prepare_dossier_prive(Repertoire_temporaire_defaut(), &raison)) return true;
    return Refuse_repertoire_de_travail(raison, QStringLiteral("l'utilisateur seul"));
}

bool Lecture_repertoire_temporaire() {
    Ecrit_journal(QStringLiteral("Avant Lecture_repertoire_temporaire"));
    const QString cle = QStringLiteral("REP_TEMP");
    const Section_site s(Chemin_fichier_ini());
    const QString valeur = s.Lit(cle);
    // The default differs from one user to the next: the file holds it as an empty value, so
    // that each user of a shared PIRANDEL.INI gets a private folder of their own.
    if (valeur.isEmpty()) {
        const QString absente = QStringLiteral("<absente>");
        if (platform::Lit_chaine_profil(Chemin_fichier_ini(), section_site, cle, absente) == absente)
            s.Ecrit(cle, QString());
        if (!Prepare_repertoire_temporaire_defaut()) {
            REP_TEMP.clear();
            repertoire_journal.clear();
            return false;
        }
        REP_TEMP = Repertoire_temporaire_defaut();
    } else {
        // File names are appended to the folder directly: a value typed without its final
        // separator still names the folder.
        // The site's own folder gets the same checks as the default one: the work files (the
        // send's RJE files, the files waiting for an FTP server) must be the user's alone, or the
        // group's that shares the folder, never reached through a link someone planted.
        const QString dossier = platform::Avec_separateur_final(valeur);
        if (!Prepare_repertoire_de_travail(dossier)) {
            REP_TEMP.clear();
            repertoire_journal.clear();
            return false;
        }
        REP_TEMP = dossier;
    }
    repertoire_journal = REP_TEMP;
    Ecrit_journal(QStringLiteral("Après Lecture_repertoire_temporaire"));
    return true;
}

bool Ecrit_fichier_ini() {
    return Ecrit_fichier_ini(code_usine_orben_courant ? code_usine_orben_courant() : QString());
}

bool Ecrit_fichier_ini(const QString& code_usine_orben) {
    auto& c = configuration_site;
    const QString chemin = Chemin_fichier_ini();
    platform::Fichier_profil f(chemin);
    if (!QFileInfo(chemin).isFile() || !f.Charge()) {
        platform::MsgBox(Message_fichier_manquant());
        return false;
    }

    // A factory open in the transfer window works in its own folder "TEMP<site>/" inside the
    // site's: the site's folder is the one saved.
    if (!code_usine_orben.isEmpty()) {
        const QString propre = QStringLiteral("TEMP") + code_usine_orben + QLatin1Char('/');
        if (REP_TEMP.endsWith(propre, Qt::CaseInsensitive)) REP_TEMP.chop(propre.size());
    }

    const auto ecrit = [&f](const char* cle, const QString& valeur) {
        f.Ecrit(section_site, QLatin1String(cle), valeur);
    };
    ecrit("SOCIETE", c.SOCIETE);
    ecrit("LOGO", c.LOGO);
    ecrit("NOM_FORMULATEUR", c.NOM_FORMULATEUR);
    ecrit("EMAIL_FORMULATEUR", c.EMAIL_FORMULATEUR);
    ecrit("NOM_SITE", c.NOM_SITE);
    ecrit("REPERTOIRE_ORBEN", c.REPERTOIRE_ORBEN);
    ecrit("FORMAT_DATE_ODBC", c.FORMAT_DATE_ODBC);
    // The user's private default stays an empty value: it is another folder for each user.
    ecrit("REP_TEMP", REP_TEMP == Repertoire_temporaire_defaut() ? QString() : REP_TEMP);
    ecrit("CHEMIN_BASE_USINES", c.CHEMIN_BASE_USINES);
    ecrit("GESTION_ETIQ", Oui_non(c.GESTION_ETIQ));  // "NON" too, or switching it off would be lost
    ecrit("TYPE_CODE_BARRE", c.TYPE_CODE_BARRE);
    ecrit("ALPHA", Oui_non(c.ALPHA));
    ecrit("ENLEVER_POURCENTAGES", Oui_non(c.ENLEVER_POURCENTAGES));
    ecrit("MAJ_DATE_PROD_ORBEN", Oui_non(c.MAJ_DATE_PROD_ORBEN));
    ecrit("GESTION_MULTI_ETIQUETTES", Oui_non(c.GESTION_MULTI_ETIQUETTES));
    ecrit("AIDE_POURCENTAGE", Oui_non(c.AIDE_POURCENTAGE));
    ecrit("ACTIVE_DIRECTORY", Oui_non(c.ACTIVE_DIRECTORY));
    ecrit("BOUTON_RAFRAICHIR", Oui_non(c.BOUTON_RAFRAICHIR));
    ecrit("RAFRAICHISSEMENT_AUTOMATIQUE", Oui_non(c.RAFRAICHISSEMENT_AUTOMATIQUE));
    ecrit("FTP_DOS", Oui_non(c.FTP_DOS));
    ecrit("CALCUL_DELAI_ATTENTE", Oui_non(c.CALCUL_DELAI_ATTENTE));
    ecrit("ENVOI_SYSTEMATIQUE_RJE", Oui_non(c.ENVOI_SYSTEMATIQUE_RJE));
    ecrit("ESPECES_DANS_ORBEN", Oui_non(c.ESPECES_DANS_ORBEN));
    ecrit("TRANSFERT_AUTOMATIQUE", Oui_non(c.TRANSFERT_AUTOMATIQUE));
    // The file mode never reads the data source's keys: they keep what the file holds.
    if (!c.base_usines_access) {
        ecrit("DSN_USINES", c.DSN_USINES);
        ecrit("UID_USINES", c.UID_USINES);
        ecrit("PWD_USINES", c.PWD_USINES);
    }
    ecrit("USINE_DEFAUT", c.USINE_DEFAUT.trimmed());
    ecrit("TYPE_MESSAGERIE", c.TYPE_MESSAGERIE);
    ecrit("ADRESSE_SMTP", c.ADRESSE_SMTP);
    ecrit("IMPRIMANTE_GENERIQUE", c.IMPRIMANTE_GENERIQUE);
    ecrit("IMPRIMANTE_GENERIQUE_A3", c.IMPRIMANTE_GENERIQUE_A3);
    ecrit("WORD_PRESENT", Oui_non(c.WORD_PRESENT));
    ecrit("UTILISATION_WORD", Oui_non(c.UTILISATION_WORD));
    ecrit("IMPRESSION_PDF", Oui_non(c.IMPRESSION_PDF));

    // All keys in one write, so a failure leaves the file as it was.
    if (!f.Enregistre()) {
        platform::MsgBox(QStringLiteral("Impossible d'enregistrer le fichier '") + repertoire_ini +
                         QStringLiteral("PIRANDEL.INI' !\nLes paramètres n'ont pas été enregistrés."));
        return false;
    }
    return true;
}

}  // namespace foundation
