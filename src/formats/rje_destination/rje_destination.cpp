#include "formats/rje_destination/rje_destination.h"

#include "factories/record/factory_record.h"
#include "formats/drivers/format_driver.h"
#include "formula/rje/rje_file.h"
#include "foundation/services/ftp.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace formats {

using formula::Type_formule;
using foundation::Ecrit_journal;

QString Nom_fichier_rje_destination(const QString& nom_configure) {
    QString nom = nom_configure.contains(QLatin1Char('.')) ? nom_configure : nom_configure + QStringLiteral(".RJE");
    if (nom.endsWith(QLatin1Char('.'))) nom.chop(1);
    return nom;
}

QString Nom_fichier_de_formule(const QString& nom) {
    QString resultat = nom;
    for (QChar& c : resultat) {
        if (c == QLatin1Char(' ') || c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    return resultat;
}

namespace {

struct Destination {
    QString dossier;
    QString nom;
    QString format;
    QString genre;
    QString ftp;
};

Destination Destination_choisie(bool usine) {
    const auto& u = factories::usine;
    if (usine)
        return {u.CHEMIN_FICHIER_FORM_DEST_USINE, u.NOM_FICHIER_FORM_DEST_USINE, u.FORMAT_FICHIER_FORM_DEST_USINE,
                u.TYPE_DEST_USINE, u.FTP_FICHIER_FORM_DEST_USINE};
    return {u.CHEMIN_FICHIER_FORM_DEST, u.NOM_FICHIER_FORM_DEST, u.FORMAT_FICHIER_FORM_DEST, u.TYPE_DEST,
            u.FTP_FICHIER_FORM_DEST};
}

bool Envoie_ftp(const Destination& d, const QString& nom) {
    if (d.genre != QLatin1String("FTP") || d.ftp.isEmpty()) return true;
    const foundation::Adresse_ftp a = foundation::Decoupe_adresse_ftp(d.ftp);
    if (foundation::Transfert_ftp(QStringLiteral("ENVOI"), platform::Avec_separateur_final(d.dossier) + nom,
                                  QStringLiteral("/") + nom, a.hote, QString(), a.utilisateur, a.mot_de_passe, false))
        return true;
    Ecrit_journal(QStringLiteral("Problème de transfert FTP de ") + nom);
    if (!foundation::configuration_site.TRANSFERT_AUTOMATIQUE)
        platform::MsgBox(QStringLiteral("Problème de transfert FTP !"));
    return false;
}

}  // namespace

bool Transfert_RJE_format_RJE(const QString& chemin_rje, bool usine, bool kaplund) {
    Ecrit_journal(QStringLiteral("Transfert RJE lancé"));
    const Destination d = Destination_choisie(usine);
    const bool libre = d.format == QLatin1String("RJE2");
    const QString dossier = platform::Avec_separateur_final(d.dossier);
    if (!Lit_formules_transfert(chemin_rje)) return false;
    auto& formules = formula::formules_lues;

    if (!d.nom.isEmpty() && d.nom != QLatin1String("$NOM")) {
        const QString nom = Nom_fichier_rje_destination(d.nom);
        const QString chemin = dossier + nom;
        const bool avec_kaplund = kaplund && !usine && libre && formula::Ecrit_fichier_KAPLUND;
        QStringList lignes;
        for (auto& f : formules) {
            for (QString& l : formula::Lignes_formule_rje(f, 0, 0, libre)) lignes << std::move(l);
            if (avec_kaplund) formula::Ecrit_fichier_KAPLUND(f);
        }
        if (!Ecrit_fichier_formules(chemin, lignes, false)) {
            Ecrit_journal(QStringLiteral("Impossible d'écrire le fichier ") + chemin);
            return false;
        }
        const bool envoye = Envoie_ftp(d, nom);
        Fixe_fichiers_joints({chemin});
        return envoye;
    }

    bool tout = true;
    QStringList joints;
    for (auto& f : formules) {
        const QString nom = (d.nom.isEmpty() ? f.code_gestion : Nom_fichier_de_formule(f.nom)) + QStringLiteral(".RJE");
        const QString chemin = dossier + nom;
        const std::vector<QString> rje = formula::Lignes_formule_rje(f, 0, 0, libre);
        if (!Ecrit_fichier_formules(chemin, QStringList(rje.begin(), rje.end()), false)) {
            Ecrit_journal(QStringLiteral("Impossible d'écrire le fichier ") + chemin);
            tout = false;
            continue;
        }
        tout = Envoie_ftp(d, nom) && tout;
        if (!joints.contains(chemin)) joints << chemin;
    }
    Fixe_fichiers_joints(joints);
    return tout;
}

}  // namespace formats
