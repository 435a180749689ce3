/*
 * Thin wrappers give the rest of the program its view of the system: folders, user, printer,
 * version, regional formats, files, windows and links. Nearly all pass straight to the platform
 * layer and keep nothing themselves. State lives in two shared places: NOM_IMPRIMANTE, filled on
 * first need, and platform::parametres_regionaux, which the setters change in place for whatever
 * reads it afterwards. The printer and version queries also write to the journal.
 */
#include "foundation/startup/system_services.h"

#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "platform/system/system_info.h"
#include "platform/text/format.h"
#include "platform/ui/printing.h"

namespace foundation {

QString Renvoie_dossier_special(int n) {
    using platform::Dossier_standard;
    switch (n) {
        case 0: return platform::Dossier_standard_systeme(Dossier_standard::Bureau);
        // Determine_repertoire_ftp cuts this path after its last "/", so "/home/u/Documents" gives
        // "/home/u/"; a final separator here would leave the documents folder itself as the base.
        case 5: return platform::Dossier_standard_systeme(Dossier_standard::Documents);
        case 13: return platform::Dossier_standard_systeme(Dossier_standard::Musique);
        case 14: return platform::Dossier_standard_systeme(Dossier_standard::Videos);
        case 39: return platform::Dossier_standard_systeme(Dossier_standard::Images);
        default: return QString();
    }
}

QString Renvoie_utilisateur_reseau() { return platform::Utilisateur_systeme(); }

QString Imprimante_par_defaut() {
    // A name already in NOM_IMPRIMANTE, wherever it was set, is returned without asking the print
    // system or writing to the journal; emptying it makes the next call ask again.
    if (NOM_IMPRIMANTE.isEmpty()) {
        const QString imprimante = platform::Nom_imprimante_defaut();
        Ecrit_journal(QStringLiteral("Printer.deviceName : ") + imprimante);
        NOM_IMPRIMANTE = imprimante;
        Ecrit_journal(QStringLiteral("NOM_IMPRIMANTE est devenue : ") + NOM_IMPRIMANTE);
    }
    return NOM_IMPRIMANTE;
}

QString Nom_version_windows(int plateforme, int majeur, int mineur, const QString& nom_produit) {
    switch (plateforme) {
        case 0: return QStringLiteral("Win32s on Windows 3.1");
        // Only the minor number counts on this platform: 0 and 90 are singled out, and any other,
        // such as 10, gives "Windows 98".
        case 1:
            if (mineur == 0) return QStringLiteral("Windows 95");
            if (mineur == 90) return QStringLiteral("Windows Me");
            return QStringLiteral("Windows 98");
        case 2:
            if (majeur == 3) return QStringLiteral("Windows NT 3.5");
            if (majeur == 4) return QStringLiteral("Windows NT 4.0");
            if (majeur == 5 && mineur == 0) return QStringLiteral("Windows 2000");
            if (majeur == 5 && mineur == 1) return QStringLiteral("Windows XP");
            if (majeur == 5 && mineur == 2) return QStringLiteral("Windows Server 2003");
            if (majeur == 6 && mineur == 0) return QStringLiteral("VISTA");
            if (majeur == 6 && mineur == 1) return QStringLiteral("Windows 7");
            // 6.2 alone does not settle the name, so the product name decides: "Windows 8.1" is
            // returned as it is, while an empty or different one gives "Windows 10".
            if (majeur == 6 && mineur == 2) {
                if (nom_produit == QLatin1String("Windows 8") || nom_produit == QLatin1String("Windows 8.1"))
                    return nom_produit;
                return QStringLiteral("Windows 10");
            }
            // Reached by pairs not matched above, for instance 6.3 or 10.0.
            return QStringLiteral("Windows NT");
        default: return QString();
    }
}

// The detected values go only to the journal; the result is fixed and does not pass through
// Nom_version_windows.
QString Renvoie_version_windows() {
    const platform::Version_systeme v = platform::Version_du_systeme();
    Ecrit_journal(QStringLiteral("Version Windows :"));
    Ecrit_journal(QStringLiteral("   osv.PlatformID : ") + v.nom);
    Ecrit_journal(QStringLiteral("   osv.dwVerMajor : ") + QString::number(v.majeur));
    Ecrit_journal(QStringLiteral("   osv.dwVerMinor : ") + QString::number(v.mineur));
    return QStringLiteral("Windows NT");
}

// Position 1 is the character after the leading digit: "1,1" gives ",".
QString Renvoie_separateur_format() { return platform::CStr(1.1).mid(1, 1); }

QString Renvoie_separateur_decimal() { return platform::parametres_regionaux.separateur_decimal; }

void Fixe_separateur_decimal(const QString& separateur) {
    platform::parametres_regionaux.separateur_decimal = separateur;
}

QString Renvoie_format_date_court() { return platform::parametres_regionaux.format_date_court; }

void Fixe_format_date_court(const QString& format) { platform::parametres_regionaux.format_date_court = format; }

bool Fichier_existe(const QString& chemin) { return platform::Fichier_existe_systeme(chemin); }

bool Fenetre_chargee(const QString& nom) { return platform::Fenetres_chargees().contains(nom, Qt::CaseInsensitive); }

bool Fenetre_chargee_exacte(const QString& nom) {
    return platform::Fenetres_chargees().contains(nom, Qt::CaseSensitive);
}

bool Ouvre_lien(const QString& lien) { return platform::Ouvre_document(lien); }

}  // namespace foundation
