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
#include "platform/ui/messages.h"

namespace transfer {

namespace {

using foundation::Ecrit_journal;

// The address as it names its destination: user, host and remote folder, without the password.
QString Destination(const QString& adresse) {
    const foundation::Adresse_ftp a = foundation::Decoupe_adresse_ftp(adresse);
    return a.utilisateur + QLatin1Char('@') + a.hote;
}

// The pending folder's root and the address's folder in it, both made the user's alone, or the
// group's in a work folder a group shares. Empty, journaled, when one of them is refused (a symbolic
// link, another user's folder, one that others may write in).
QString Dossier_pret(const QString& adresse) {
    const QString racine = Racine_attente_ftp();
    const QString dossier = Dossier_attente_ftp(adresse);
    QString raison;
    if (platform::Prepare_sous_dossier_de_travail(racine, &raison) &&
        platform::Prepare_sous_dossier_de_travail(dossier, &raison))
        return dossier;
    Ecrit_journal(QStringLiteral("File d'attente FTP inutilisable : ") + raison);
    return {};
}

// The one upload of both roads: under a temporary name renamed once confirmed, unless the address's
// server is known to refuse renames; at its first refusal, noted for the address, the file goes up
// under its final name at once. The issue is Envoye, or Non_envoye for the caller to settle.
Bilan_ftp Envoi(const QString& chemin, const QString& adresse, const QString& nom) {
    const foundation::Adresse_ftp a = foundation::Decoupe_adresse_ftp(adresse);
    const QString distant = QLatin1Char('/') + nom;
    const QString refus = Dossier_attente_ftp(adresse) + QStringLiteral(".renommage_refuse");
    const bool renomme = !QFileInfo(refus).isFile();
    foundation::Bilan_envoi_ftp envoi =
        foundation::Envoie_ftp(chemin, distant, a.hote, a.utilisateur, a.mot_de_passe, false, renomme);
    Bilan_ftp bilan;
    bilan.nom = nom;
    if (renomme && envoi.renommage_refuse) {
        bilan.note = QStringLiteral("Le serveur ftp://") + Destination(adresse) +
                     QStringLiteral(
                         " refuse de renommer les fichiers reçus : ils lui sont désormais envoyés "
                         "directement sous leur nom final (un fichier en cours d'envoi peut y être lu "
                         "incomplet).");
        Ecrit_journal(bilan.note);
        // Not noted, the next upload tries the rename again, and says so again.
        if (Dossier_pret(adresse).isEmpty() || !platform::Ecrit_fichier_windows(refus, {bilan.note}))
            Ecrit_journal(QStringLiteral("Refus de renommer non noté : ") + refus + QStringLiteral(" (") +
                          platform::Erreur_ecriture() + QLatin1Char(')'));
        envoi = foundation::Envoie_ftp(chemin, distant, a.hote, a.utilisateur, a.mot_de_passe, false, false);
    }
    bilan.issue = envoi.envoye ? Issue_ftp::Envoye : Issue_ftp::Non_envoye;
    bilan.confirmation = envoi.confirmation;
    bilan.motif = envoi.motif;
    return bilan;
}

}  // namespace

QString Racine_attente_ftp() {
    return platform::Avec_separateur_final(foundation::REP_TEMP) + QStringLiteral("AttenteFTP/");
}

QString Dossier_attente_ftp(const QString& adresse) {
    const QString destination = Destination(adresse);
    const QByteArray empreinte =
        QCryptographicHash::hash(destination.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    return Racine_attente_ftp() + platform::Nom_fichier_nettoye(destination).left(60) + QLatin1Char('-') +
           QString::fromLatin1(empreinte) + QLatin1Char('/');
}

QString Contenu_du_fichier_en_attente(const QString& dossier, const QString& nom) {
    return dossier + QStringLiteral("_contenus/") + platform::Nom_fichier_nettoye(nom) + QLatin1Char('/');
}

QString Dossier_contenu_attente(const QString& adresse, const QString& nom) {
    return Contenu_du_fichier_en_attente(Dossier_attente_ftp(adresse), nom);
}

bool Porte_un_contenu(const QString& adresse, const QString& nom) {
    return QFileInfo(Dossier_contenu_attente(adresse, nom)).isDir() && !Porte_des_formules(adresse, nom);
}

bool Porte_des_formules(const QString& adresse, const QString& nom) {
    return QFileInfo(Dossier_contenu_attente(adresse, nom) + fichier_description_formules).isFile();
}

namespace {

// What a waiting file's step leaves of a list folder it gave up: removed, or journaled (the next
// attempt of that name removes it first).
void Abandonne(const QString& porte) {
    if (!platform::Efface_dossier(porte))
        Ecrit_journal(QStringLiteral("Dossier non supprimé : ") + porte + QStringLiteral(" (") +
                      platform::Erreur_ecriture() + QLatin1Char(')'));
}

}  // namespace

bool Met_en_attente_ftp(const QString& chemin, const QString& adresse, const Contenu_attente& contenu,
                        const QString& nom_attente) {
    const QString dossier = Dossier_pret(adresse);
    const QString nom =
        platform::Nom_fichier_nettoye(nom_attente.isEmpty() ? QFileInfo(chemin).fileName() : nom_attente);
    const QString copie = dossier + nom;
    const auto octets = platform::Lit_fichier_octets(chemin);
    const auto echec = [&] {
        Ecrit_journal(QStringLiteral("Impossible de mettre en attente le fichier ") + chemin);
        return false;
    };
    if (dossier.isEmpty() || !octets) return echec();
    // What the new file carries is written apart first, then the copy takes the old one's place,
    // then its list: until the end, what waited under that name is whole, and a stop between two
    // steps never leaves a list naming a label its file does not hold.
    const QString porte = Dossier_contenu_attente(adresse, nom);
    const QString porte_neuve = porte.chopped(1) + QStringLiteral(".nouveau/");
    const QString porte_ancienne = porte.chopped(1) + QStringLiteral(".ancien/");
    // What an earlier attempt left of both must go first, or nothing is changed.
    if (!platform::Efface_dossier(porte_neuve) || !platform::Efface_dossier(porte_ancienne)) return echec();
    // Something else standing where its list goes: nothing is changed.
    const QFileInfo place(porte.chopped(1));
    if (place.exists() && !place.isDir()) return echec();
    if (!contenu.empty()) {
        QString raison;
        bool garde = platform::Prepare_sous_dossier_de_travail(dossier + QStringLiteral("_contenus/"), &raison) &&
                     platform::Prepare_sous_dossier_de_travail(porte_neuve, &raison);
        for (const auto& [nom_porte, octets_porte] : contenu) {
            if (!garde) break;
            garde = platform::Remplace_fichier_de_travail(porte_neuve + platform::Nom_fichier_nettoye(nom_porte),
                                                          octets_porte);
        }
        if (!garde) {
            Abandonne(porte_neuve);
            return echec();
        }
    }
    // Written through a temporary file renamed in place: a link standing under that name is
    // replaced, never written through, and a file another user of the folder's group left there too.
    if (!platform::Remplace_fichier_de_travail(copie, *octets)) {
        Abandonne(porte_neuve);
        return echec();
    }
    const bool avait = QFileInfo(porte).isDir();
    if (avait && !platform::Renomme_dossier(porte.chopped(1), porte_ancienne.chopped(1))) {
        Abandonne(porte_neuve);
        return echec();
    }
    if (!contenu.empty() && !platform::Renomme_dossier(porte_neuve.chopped(1), porte.chopped(1))) {
        if (avait && !platform::Renomme_dossier(porte_ancienne.chopped(1), porte.chopped(1)))
            Ecrit_journal(QStringLiteral("Liste des étiquettes en attente non remise : ") + porte_ancienne);
        Abandonne(porte_neuve);
        return echec();
    }
    Abandonne(porte_ancienne);
    Ecrit_journal(QStringLiteral("Fichier mis en attente d'envoi FTP : ") + copie);
    return true;
}

Issue_ftp Envoie_ou_met_en_attente_ftp(const QString& chemin, const QString& adresse, const Contenu_attente& contenu,
                                       const QString& nom, Bilan_ftp& bilan) {
    bilan = Envoi(chemin, adresse, nom.isEmpty() ? QFileInfo(chemin).fileName() : nom);
    if (bilan.issue != Issue_ftp::Envoye)
        bilan.issue = Met_en_attente_ftp(chemin, adresse, contenu, nom) ? Issue_ftp::En_attente : Issue_ftp::Non_envoye;
    return bilan.issue;
}

Issue_ftp Envoie_ou_met_en_attente_ftp(const QString& chemin, const QString& adresse, const Contenu_attente& contenu,
                                       const QString& nom) {
    Bilan_ftp bilan;
    return Envoie_ou_met_en_attente_ftp(chemin, adresse, contenu, nom, bilan);
}

bool Envoie_fichier_ftp(const QString& chemin, const QString& adresse) {
    return Envoie_ou_met_en_attente_ftp(chemin, adresse) == Issue_ftp::Envoye;
}

QStringList Renvoie_fichiers_en_attente(const QString& adresse, const std::function<bool(const QString&)>& garde,
                                        const std::function<void(const QString&, const QString&)>& parti) {
    std::vector<Bilan_ftp> bilans;
    return Renvoie_fichiers_en_attente(adresse, garde, parti, bilans);
}

QStringList Renvoie_fichiers_en_attente(const QString& adresse, const std::function<bool(const QString&)>& garde,
                                        const std::function<void(const QString&, const QString&)>& parti,
                                        std::vector<Bilan_ftp>& bilans) {
    QStringList envoyes;
    const QDir dossier(Dossier_attente_ftp(adresse));
    if (!dossier.exists() || Dossier_pret(adresse).isEmpty()) return envoyes;
    for (const QString& nom : dossier.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name)) {
        if (garde && !garde(nom)) continue;
        const QString chemin = dossier.absoluteFilePath(nom);
        Ecrit_journal(QStringLiteral("Renvoi du fichier en attente ") + nom);
        // It leaves the pending folder only once the server has it.
        Bilan_ftp& bilan = bilans.emplace_back(Envoi(chemin, adresse, nom));
        if (bilan.issue != Issue_ftp::Envoye) bilan.issue = Issue_ftp::En_attente;
        if (bilan.issue == Issue_ftp::Envoye) {
            const QString porte = Dossier_contenu_attente(adresse, nom);
            if (parti) parti(nom, porte);
            // A file that stays would leave again with the next send, and its labels be counted
            // again: the user is told.
            if (!platform::Efface_fichier(chemin) || !platform::Efface_dossier(porte)) {
                const QString texte =
                    QStringLiteral("Le fichier en attente ") + chemin +
                    QStringLiteral(" a été envoyé mais n'a pas pu être retiré de la file d'attente (") +
                    platform::Erreur_ecriture() +
                    QStringLiteral(") : retirez-le avant le prochain envoi, qui l'enverrait de nouveau !");
                Ecrit_journal(texte);
                platform::MsgBox(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
            }
            envoyes << nom;
        }
    }
    return envoyes;
}

bool Retire_fichier_en_attente(const QString& adresse, const QString& nom) {
    return Retire_du_dossier_en_attente(Dossier_attente_ftp(adresse), nom);
}

bool Retire_du_dossier_en_attente(const QString& dossier, const QString& nom) {
    return platform::Efface_fichier(dossier + nom) &&
           platform::Efface_dossier(Contenu_du_fichier_en_attente(dossier, nom));
}

}  // namespace transfer
