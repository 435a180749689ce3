// The roads of the demo that reach outside the demo folder's files: L'ISLE's e-mail and FTP sends
// to the demo's own servers and its raw materials, the ODBC data sources of the stand-in bases,
// and a recoding file.
#include <QDir>
#include <QFile>

#include "app/demo.h"
#include "factories/record/factory_record.h"
#include "platform/database/database.h"
#include "platform/text/textfile.h"

namespace app {

namespace {
inline constexpr int16_t usine_envois = 2;  // L'ISLE
inline constexpr int site_envois = 22;
}  // namespace

void Regle_envois_demo(int16_t code_usine, const QString& sortie) {
    if (code_usine != usine_envois) return;
    auto& u = factories::usine;
    // The management file goes by e-mail, the factory file to the factory's FTP server (the
    // demo's), both still written in their folders first.
    u.TYPE_DEST = QStringLiteral("EMAIL");
    u.EMAIL_FICHIER_FORM_DEST = QStringLiteral("gestion.lisle@demo.invalid");
    u.TYPE_DEST_USINE = QStringLiteral("FTP");
    // No account in the address: the site's default FTP user and password (PIRANDEL.INI) serve.
    u.FTP_FICHIER_FORM_DEST_USINE = QStringLiteral("ftp://127.0.0.1:%1/lisle").arg(port_ftp_demo);
    // Raw materials from the formulation base, sent as an RM file.
    u.TYPE_ORIGINE_MP = QStringLiteral("ORBEN");
    u.DSN_ORIGINE_MP = u.DSN_ORIGINE;
    u.UID_ORIGINE_MP = u.UID_ORIGINE;
    u.TYPE_DEST_MP = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_MP_DEST = QStringLiteral("RM");
    u.CHEMIN_FICHIER_MP_DEST = sortie + QStringLiteral("matieres/");
    u.NOM_FICHIER_MP_DEST = QStringLiteral("MATIERES.TXT");
    // A folder that cannot be made is said by the raw materials' send, which writes into it.
    static_cast<void>(platform::Cree_dossier(u.CHEMIN_FICHIER_MP_DEST));
}

bool Ecrit_sources_odbc_demo(const QString& dossier, QString& erreur) {
    // SQLite's ODBC driver as Debian registers it; the program opens these sources as the stand-in
    // files they name.
    const QString texte = QStringLiteral(
                              "[ORBEN_FRISCAVEN]\n"
                              "Description=Formulation de la démonstration\n"
                              "Driver=SQLite3\n"
                              "Database=%1FORMULATION.DB\n"
                              "\n"
                              "[ORBEN_GROUPE]\n"
                              "Description=Schéma du groupe de la démonstration\n"
                              "Driver=SQLite3\n"
                              "Database=%1FORMULATION_GROUPE.DB\n")
                              .arg(dossier);
    QFile f(dossier + QStringLiteral("odbc.ini"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texte.toUtf8()) < 0) {
        erreur = QStringLiteral("odbc.ini ne peut être écrit dans ") + dossier;
        return false;
    }
    return true;
}

bool Ecrit_recodification_demo(const QString& dossier, const QString& chemin_formulation, QString& erreur) {
    QStringList lignes = {QStringLiteral("ANCIEN CODE GESCOM\tNOUVEAU CODE GESCOM")};
    try {
        auto base = platform::Connexion::Ouvre_substitut_oracle(chemin_formulation, QStringLiteral("ORBEN"));
        auto r = base->Requete(
            QStringLiteral("select CODE_GESCOM from VESTRIM_FORM_SUPPL where CODE_USINE = ? order by CODE_GESCOM"),
            {site_envois});
        // The management system renumbered them: each code gained a leading "G".
        for (; !r->Fin(); r->Suivant()) {
            const QString ancien = r->Valeur(0).toString().trimmed();
            if (!ancien.isEmpty()) lignes << ancien + QLatin1Char('\t') + QLatin1Char('G') + ancien;
        }
        r.reset();
        base->Ferme();
    } catch (const platform::Erreur_base& e) {
        erreur = QStringLiteral("le fichier de recodification ne peut être préparé : ") + e.description;
        return false;
    }
    if (!platform::Ecrit_fichier_windows(dossier + QStringLiteral("Corresp_GE.txt"), lignes)) {
        erreur = QStringLiteral("Corresp_GE.txt ne peut être écrit dans ") + dossier;
        return false;
    }
    return true;
}

}  // namespace app
