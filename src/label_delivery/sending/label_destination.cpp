#include "label_delivery/sending/label_destination.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "factories/record/factory_record.h"
#include "foundation/services/ftp.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "labels/label_file/label_file.h"
#include "platform/system/file_names.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "transfer/dispatch/dispatcher.h"
#include "transfer/dispatch/pending_ftp.h"

namespace label_delivery {

namespace {

using factories::usine;
using foundation::Ecrit_journal;
using platform::MsgBox;

const QString probleme_ftp = QStringLiteral("Problème de transfert FTP !");

// The sites whose destination takes one file per label whatever its fixed name.
bool Site_un_fichier_par_etiquette() {
    const int site = usine.CODE_USINE_ORBEN.toInt();
    return site == 530 || site == 143 || site == 144;
}

bool Est_llb(const QString& nom) { return nom.endsWith(QLatin1String(".LLB"), Qt::CaseInsensitive); }

QString Avant_point(const QString& nom) { return nom.section(QLatin1Char('.'), 0, 0); }

bool Memes_dossiers(const QString& a, const QString& b) {
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

// Whether the folder takes a file: "TEST" is written into its TOTO.TXT, which stays there.
bool Dossier_accessible(const QString& dossier) {
    if (dossier.isEmpty()) return false;
    const QString temoin = dossier + QStringLiteral("TOTO.TXT");
    platform::Ecrit_fichier_windows(temoin, {QStringLiteral("TEST")});
    return QFileInfo(temoin).isFile();
}

QString Ligne_affichee(const labels::Lignes_simplifiees& lignes) {
    return QString::number(lignes.front().numero_etiquette) + QLatin1Char(' ') + lignes.front().nom_produit;
}

// The files waiting for the address leave first; each label among them counts as delivered once
// the server has it.
void Renvoie_en_attente(Envoi_etiquettes& e, const QString& adresse) {
    const QString attente = transfer::Dossier_attente_ftp(adresse);
    QHash<QString, labels::Lignes_simplifiees> lues;
    const QStringList envoyes = transfer::Renvoie_fichiers_en_attente(adresse, [&](const QString& nom) {
        if (!Est_llb(nom)) return false;  // the formula senders' own
        labels::Lignes_simplifiees lignes;
        if (labels::Lit_etiquette_simplifiee(attente + nom, lignes) > 0) lues.insert(nom, lignes);
        return true;
    });
    for (const QString& nom : envoyes) {
        Ecrit_journal(QStringLiteral("Fichier en attente envoyé : ") + nom);
        if (!lues.contains(nom)) continue;
        Note_etiquette_livree(e, Code_fichier_etiquette(nom), lues.value(nom), Ligne_affichee(lues.value(nom)));
        Document_commerciaux(e, lues.value(nom));
    }
}

// Gives the file its displayed version in its name (X.LLB becomes X_3.LLB); the name it has after.
QString Nom_avec_version(const QString& dossier, const QString& nom, int16_t version) {
    const QString suffixe = QLatin1Char('_') + QString::number(version) + QStringLiteral(".LLB");
    if (nom.endsWith(suffixe, Qt::CaseInsensitive)) return nom;
    const QString nouveau = nom.left(nom.size() - 4) + suffixe;
    QFile::remove(dossier + nouveau);
    return QFile::rename(dossier + nom, dossier + nouveau) ? nouveau : nom;
}

// Copies a label file into the destination, written whole through a temporary file; the reason
// when it could not be.
QString Copie(const QString& source, const QString& cible) {
    const auto contenu = platform::Lit_fichier_octets(source);
    if (!contenu) return QStringLiteral("le fichier ne peut être lu");
    if (!platform::Remplace_fichier_octets(cible, *contenu)) return platform::Erreur_ecriture();
    return {};
}

}  // namespace

// The label files of the sending: a mineral order's ("CM...") with the mineral flag, the others
// without, so that neither leaves with the other's sending.
QStringList Fichiers_etiquettes(const QString& dossier, bool mineral, const QStringList& ecartes) {
    QStringList retenus;
    for (const QString& nom :
         QDir(dossier).entryList({QStringLiteral("*.LLB")}, QDir::Files | QDir::NoSymLinks, QDir::Name))
        if (nom.startsWith(QLatin1String("CM"), Qt::CaseInsensitive) == mineral && !ecartes.contains(nom))
            retenus << nom;
    return retenus;
}

// The label code of a file name: the name without ".LLB", cut before its first "_".
QString Code_fichier_etiquette(const QString& nom) {
    QString code = nom.left(nom.size() - 4);
    const qsizetype tiret = code.indexOf(QLatin1Char('_'));
    return tiret >= 0 ? code.left(tiret) : code;
}

// A label delivered: its mail item and its place in the destination's delivered labels.
void Note_etiquette_livree(Envoi_etiquettes& e, const QString& code, const labels::Lignes_simplifiees& lignes,
                           const QString& ligne_affichee) {
    const auto& l = lignes.front();
    e.codes_elements << code;
    e.lignes_elements << ligne_affichee;
    Ajoute_etiquette_envoyee(e.livrees, code, l.langue, l.code_espece, l.texte_complementaire);
}

QString Dossier_poubelle() {
    return platform::Avec_separateur_final(foundation::REP_TEMP) + QStringLiteral("POUBELLE/");
}

bool Envoi_fichiers_LLB_destination(Envoi_etiquettes& e, int i, bool garder, bool ftp_systematique) {
    bool resultat = true;
    const QString dossier = e.dossier;
    QString& destination = usine.CHEMIN_FICHIER_ETIQ_DEST[i];

    // 1. Write test.
    if (!Dossier_accessible(destination)) {
        QDir().mkpath(Dossier_poubelle());
        Ecrit_journal(QStringLiteral("Le dossier ") + destination + QStringLiteral(" n'accepte aucun fichier : ") +
                      Dossier_poubelle());
        destination = Dossier_poubelle();
    }
    // A file copied into the waste folder reaches no one, unless the destination's mail carries it;
    // an upload leaves from the sending's folder and does not care.
    const bool poubelle = Memes_dossiers(destination, Dossier_poubelle());
    QStringList en_poubelle;  // the labels whose copy only the waste folder has

    const QString canal = usine.TYPE_DEST_ETIQ[i];
    const QString adresse = usine.FTP_FICHIER_ETIQ_DEST[i];
    const QString adresse_affichee = transfer::Adresse_ftp_affichable(adresse);
    const bool par_ftp = !adresse.isEmpty() && (ftp_systematique || canal == QLatin1String("FTP"));
    const QString nom_fixe = usine.NOM_FICHIER_ETIQ_DEST[i];

    // 2. Pending uploads.
    if (par_ftp) Renvoie_en_attente(e, adresse);

    const size_t livrees_avant = e.livrees.size();
    // A label delivered; its document for the sales representatives follows, except for the files
    // listed where they are, which go as the attachments of the destination's mail.
    const auto livree = [&](const QString& code, const labels::Lignes_simplifiees& lignes, const QString& ligne,
                            bool document = true) {
        Note_etiquette_livree(e, code, lignes, ligne);
        if (document) Document_commerciaux(e, lignes);
    };
    // A label whose file was copied into the destination folder.
    const auto copiee = [&](const QString& code, const labels::Lignes_simplifiees& lignes, const QString& ligne) {
        if (poubelle && !e.courriel_a_suivre)
            en_poubelle << code;
        else
            livree(code, lignes, ligne);
    };
    QStringList listees;  // the labels only listed where they are, which nothing carries
    bool probleme_dit = false;
    int nb_fichiers = 0;
    QString nom_unique;  // the name of the one file handled, for the final message
    bool combine = false;

    // 3. Passes, while label files remain and a pass moves one.
    QStringList gardes;  // the files whose copy failed: they stay, and are not tried again
    for (;;) {
        QStringList fichiers = Fichiers_etiquettes(dossier, e.mineral, e.ecartes);
        for (const QString& f : gardes) fichiers.removeAll(f);
        if (fichiers.isEmpty()) break;
        int retires = 0;
        if ((nom_fixe.isEmpty() || Site_un_fichier_par_etiquette()) && !Memes_dossiers(dossier, destination)) {
            // One file per label.
            Ecrit_journal(QStringLiteral("J'envoie les etiquettes en LLB..."));
            Ecrit_journal(QStringLiteral("J'ai lu les ") + QString::number(fichiers.size()) +
                          QStringLiteral(" étiquettes trouvées"));
            for (QString nom : fichiers) {
                labels::Lignes_simplifiees lignes;
                if (labels::Lit_etiquette_simplifiee(dossier + nom, lignes) <= 0) continue;
                const QString code = Code_fichier_etiquette(nom);
                Ecrit_journal(QStringLiteral("TYPE_DEST_ETIQ(") + QString::number(i) + QStringLiteral(") = ") + canal);
                Ecrit_journal(ftp_systematique ? QStringLiteral("Envoi FTP SYSTEMATIQUE")
                                               : QStringLiteral("Pas d'envoi FTP SYSTEMATIQUE"));
                Ecrit_journal(QStringLiteral("FTP_FICHIER_ETIQ_DEST(") + QString::number(i) + QStringLiteral(") = ") +
                              adresse_affichee);
                if (usine.VERSION_DANS_NOM_ETIQUETTE[i])
                    nom = Nom_avec_version(dossier, nom, lignes.front().version_affichee);
                bool traite = true;
                if (!par_ftp) {
                    const QString cible = destination + foundation::Supprime_espaces(nom, QStringLiteral("_"));
                    Ecrit_journal(QStringLiteral("Copie de ") + dossier + nom + QStringLiteral(" vers ") + cible +
                                  QStringLiteral(" lancée..."));
                    const QString echec = Copie(dossier + nom, cible);
                    if (echec.isEmpty()) {
                        Ecrit_journal(QStringLiteral("Copie effectuée."));
                        e.fichiers_joints << cible;
                        copiee(code, lignes, Ligne_affichee(lignes));
                    } else {
                        // The label stays in the folder, unsent, and the user knows why.
                        traite = false;
                        gardes << nom;
                        Ecrit_journal(QStringLiteral("Copie échouée : ") + echec);
                        MsgBox(QStringLiteral("L'étiquette ") + code + QStringLiteral(" n'a pas pu être copiée vers ") +
                                   cible + QStringLiteral(" : ") + echec + QStringLiteral(" !"),
                               platform::Boutons::Ok, platform::Icone::Exclamation);
                    }
                } else if (transfer::Envoie_fichier_ftp(dossier + nom, adresse)) {
                    livree(code, lignes, Ligne_affichee(lignes));
                } else {
                    // It waits in the address's pending folder for the next send.
                    e.fichiers_en_echec << Avant_point(nom);
                    resultat = false;
                    if (!probleme_dit) MsgBox(probleme_ftp, platform::Boutons::Ok, platform::Icone::Exclamation);
                    probleme_dit = true;
                }
                ++nb_fichiers;
                nom_unique = code + QStringLiteral(".LLB");
                if (!garder && traite && QFile::exists(dossier + nom)) {
                    Ecrit_journal(QStringLiteral("Avant suppression ") + dossier + nom);
                    if (QFile::remove(dossier + nom)) ++retires;
                    Ecrit_journal(QStringLiteral("Fichier supprimé !"));
                }
            }
        } else if (!nom_fixe.isEmpty() && !nom_fixe.startsWith(QLatin1Char('*'))) {
            // Every label appended to one file, which keeps what earlier sendings wrote.
            combine = true;
            Ecrit_journal(QStringLiteral("J'envoie les etiquettes en LLB..."));
            QString nom = platform::Nom_fichier_nettoye(foundation::Supprime_espaces(nom_fixe, QStringLiteral("_")));
            if (!nom.contains(QLatin1Char('.'))) nom += QStringLiteral(".LLB");
            nom_unique = nom;
            const QString cible = destination + nom;
            QByteArray contenu = platform::Lit_fichier_octets(cible).value_or(QByteArray());
            QStringList ajoutes;
            std::vector<std::pair<QString, labels::Lignes_simplifiees>> etiquettes;
            for (const QString& f : fichiers) {
                // The combined file itself, when the destination is the sending's folder.
                if (Memes_dossiers(dossier, destination) && f.compare(nom, Qt::CaseInsensitive) == 0) continue;
                labels::Lignes_simplifiees lignes;
                if (labels::Lit_etiquette_simplifiee(dossier + f, lignes) <= 0) continue;
                const auto octets = platform::Lit_fichier_octets(dossier + f);
                if (!octets) continue;
                contenu += *octets;
                if (!contenu.isEmpty() && !contenu.endsWith('\n')) contenu += "\r\n";
                ajoutes << f;
                etiquettes.emplace_back(Code_fichier_etiquette(f), lignes);
            }
            if (ajoutes.isEmpty()) break;
            // Written whole: a failure leaves the file as it was and the labels in the folder.
            if (!platform::Remplace_fichier_octets(cible, contenu)) {
                MsgBox(QStringLiteral("Le fichier ") + cible + QStringLiteral(" n'a pas pu être écrit : ") +
                           platform::Erreur_ecriture() + QStringLiteral(" !"),
                       platform::Boutons::Ok, platform::Icone::Exclamation);
                break;
            }
            nb_fichiers = int(ajoutes.size());
            e.fichiers_joints << cible;
            bool envoye = true;
            if (canal == QLatin1String("FTP") && !adresse.isEmpty()) {
                Ecrit_journal(QStringLiteral("Avant envoi en ftp"));
                const foundation::Adresse_ftp a = foundation::Decoupe_adresse_ftp(adresse);
                // The whole file goes again with the next sending when this one fails.
                envoye = foundation::Transfert_ftp(QStringLiteral("ENVOI"), cible, QLatin1Char('/') + nom, a.hote,
                                                   QString(), a.utilisateur, a.mot_de_passe, false);
                if (!envoye) {
                    MsgBox(probleme_ftp, platform::Boutons::Ok, platform::Icone::Exclamation);
                    resultat = false;
                    e.fichiers_en_echec << Avant_point(cible);
                }
                Ecrit_journal(QStringLiteral("Après envoi en ftp"));
            } else {
                Ecrit_journal(QStringLiteral("Pas d'envoi en FTP !"));
            }
            for (const auto& [code, lignes] : etiquettes) {
                if (!envoye) continue;
                if (canal == QLatin1String("FTP") && !adresse.isEmpty())
                    livree(code, lignes, Ligne_affichee(lignes));
                else
                    copiee(code, lignes, Ligne_affichee(lignes));
            }
            for (const QString& f : ajoutes)
                if (!garder && QFile::remove(dossier + f)) ++retires;
            Ecrit_journal(QStringLiteral("Nb_fichiers_joints : ") + QString::number(e.fichiers_joints.size()) +
                          QStringLiteral(" !"));
        } else if (canal != QLatin1String("FTP")) {
            // The files are the attachments where they are; they stay in the folder. Only the
            // destination's mail carries them: without it they reach no one.
            for (const QString& f : fichiers) {
                labels::Lignes_simplifiees lignes;
                if (labels::Lit_etiquette_simplifiee(dossier + f, lignes) <= 0) continue;
                e.fichiers_joints << dossier + f;
                const QString code = Code_fichier_etiquette(f);
                if (e.courriel_a_suivre) {
                    livree(code, lignes, Ligne_affichee(lignes), false);
                    e.fichiers_listes << f;
                } else {
                    listees << code;
                }
                ++nb_fichiers;
            }
            break;
        } else {
            // Each file uploaded.
            for (const QString& f : fichiers) {
                labels::Lignes_simplifiees lignes;
                if (labels::Lit_etiquette_simplifiee(dossier + f, lignes) <= 0) continue;
                ++nb_fichiers;
                nom_unique = f;
                if (!adresse.isEmpty() && transfer::Envoie_fichier_ftp(dossier + f, adresse)) {
                    e.fichiers_joints << destination + f;
                    livree(Code_fichier_etiquette(f), lignes, lignes.front().nom_produit);
                } else {
                    MsgBox(probleme_ftp, platform::Boutons::Ok, platform::Icone::Exclamation);
                    e.fichiers_en_echec << Avant_point(f);
                    resultat = false;
                }
                if (!garder && QFile::remove(dossier + f)) ++retires;
            }
        }
        if (garder || retires == 0) break;
    }
    e.nb_elements_envoyes = int16_t(nb_fichiers);

    Ecrit_journal(QStringLiteral("Tout a été envoyé..."));
    if (!en_poubelle.isEmpty())
        MsgBox(QStringLiteral("Le dossier destination des étiquettes n'accepte aucun fichier : les fichiers sont "
                              "gardés dans ") +
                   Dossier_poubelle() + QStringLiteral(" et ne sont pas comptés comme envoyés !"),
               platform::Boutons::Ok, platform::Icone::Exclamation);
    if (!listees.isEmpty()) {
        const QString texte = QStringLiteral("Les étiquettes ") + listees.join(QStringLiteral(", ")) +
                              QStringLiteral(" sont seulement listées dans ") + dossier +
                              QStringLiteral(
                                  " : elles ne sont envoyées nulle part et ne sont pas comptées comme "
                                  "envoyées !");
        Ecrit_journal(texte);
        // Before the destination's own format, the labels still leave by it.
        if (!garder) MsgBox(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
    }
    const bool livre = e.livrees.size() > livrees_avant;
    if (!garder && canal == QLatin1String("TEXTE") && livre && !foundation::configuration_site.TRANSFERT_AUTOMATIQUE) {
        if (e.livrees.size() - livrees_avant == 1 || combine)
            MsgBox(QStringLiteral("Le fichier ") + nom_unique + QStringLiteral(" a été créé sous ") + destination +
                   QStringLiteral(" !"));
        else
            MsgBox(QStringLiteral("Les fichiers LLB ont été créés sous ") + destination + QStringLiteral(" !"));
    }
    return resultat;
}

}  // namespace label_delivery
