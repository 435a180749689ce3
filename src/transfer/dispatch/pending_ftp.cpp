#include "transfer/dispatch/pending_ftp.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include "foundation/services/ftp.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "platform/system/file_names.h"
#include "platform/system/private_folder.h"
#include "platform/text/textfile.h"

namespace transfer {

namespace {

using foundation::Ecrit_journal;

// The address as it names its destination: user, host and remote folder, without the password.
QString Destination(const QString& adresse) {
    const foundation::Adresse_ftp a = foundation::Decoupe_adresse_ftp(adresse);
    return a.utilisateur + QLatin1Char('@') + a.hote;
}

// The pending folder's root and the address's folder in it, both made the user's alone. Empty,
// journaled, when one of them is refused (a symbolic link, another user's folder).
QString Dossier_pret(const QString& adresse) {
    const QString racine = platform::Avec_separateur_final(foundation::REP_TEMP) + QStringLiteral("AttenteFTP/");
    const QString dossier = Dossier_attente_ftp(adresse);
    QString raison;
    if (platform::Prepare_dossier_prive(racine, &raison) && platform::Prepare_dossier_prive(dossier, &raison))
        return dossier;
    Ecrit_journal(QStringLiteral("File d'attente FTP inutilisable : ") + raison);
    return {};
}

bool Envoi(const QString& chemin, const QString& adresse) {
    const foundation::Adresse_ftp a = foundation::Decoupe_adresse_ftp(adresse);
    return foundation::Transfert_ftp(QStringLiteral("ENVOI"), chemin, QLatin1Char('/') + QFileInfo(chemin).fileName(),
                                     a.hote, QString(), a.utilisateur, a.mot_de_passe, false);
}

}  // namespace

QString Dossier_attente_ftp(const QString& adresse) {
    const QString destination = Destination(adresse);
    const QByteArray empreinte =
        QCryptographicHash::hash(destination.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    return platform::Avec_separateur_final(foundation::REP_TEMP) + QStringLiteral("AttenteFTP/") +
           platform::Nom_fichier_nettoye(destination).left(60) + QLatin1Char('-') + QString::fromLatin1(empreinte) +
           QLatin1Char('/');
}

bool Met_en_attente_ftp(const QString& chemin, const QString& adresse) {
    const QString dossier = Dossier_pret(adresse);
    const QString copie = dossier + QFileInfo(chemin).fileName();
    const auto contenu = platform::Lit_fichier_octets(chemin);
    // Written through a temporary file renamed in place: a link standing under that name is
    // replaced, never written through.
    if (dossier.isEmpty() || !contenu || !platform::Remplace_fichier_octets(copie, *contenu)) {
        Ecrit_journal(QStringLiteral("Impossible de mettre en attente le fichier ") + chemin);
        return false;
    }
    Ecrit_journal(QStringLiteral("Fichier mis en attente d'envoi FTP : ") + copie);
    return true;
}

bool Envoie_fichier_ftp(const QString& chemin, const QString& adresse) {
    if (Envoi(chemin, adresse)) return true;
    Met_en_attente_ftp(chemin, adresse);
    return false;
}

QStringList Renvoie_fichiers_en_attente(const QString& adresse, const std::function<bool(const QString&)>& garde) {
    QStringList envoyes;
    const QDir dossier(Dossier_attente_ftp(adresse));
    if (!dossier.exists() || Dossier_pret(adresse).isEmpty()) return envoyes;
    for (const QString& nom : dossier.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name)) {
        if (garde && !garde(nom)) continue;
        const QString chemin = dossier.absoluteFilePath(nom);
        Ecrit_journal(QStringLiteral("Renvoi du fichier en attente ") + nom);
        // It leaves the pending folder only once the server has it.
        if (Envoi(chemin, adresse)) {
            QFile::remove(chemin);
            envoyes << nom;
        }
    }
    return envoyes;
}

}  // namespace transfer
