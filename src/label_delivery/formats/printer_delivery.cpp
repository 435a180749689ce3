// The label-printer destinations "DMP", "ETI" and "NC": one file for the whole sending under a
// fixed name, or one per label named after its label file (or, with "$NOM", after its first
// line). Each label: its header, then its text lines as the label-printer output writes them, then
// the counts of the headers put right over the whole file.
#include <QFile>
#include <QFileInfo>

#include "factories/record/factory_record.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "label_delivery/formats/format_delivery.h"
#include "label_delivery/formats/printer_formats.h"
#include "label_delivery/sending/label_destination.h"
#include "labels/label_printing/label_printing.h"
#include "labels/line_language/line_language.h"
#include "labels/print_state/print_state.h"
#include "platform/system/clock.h"
#include "platform/system/file_names.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "transfer/dispatch/pending_ftp.h"

namespace label_delivery {

namespace {

using factories::usine;
using foundation::Ecrit_journal;
using platform::MsgBox;

// The label's text lines as the label-printer output writes them, through a work file of the
// work folder; nothing, with why, when they cannot all be written and read back (a full disk, a
// read-only folder): a label with part of its lines must not leave.
std::optional<QByteArray> Lignes_texte_imprimante(const labels::Lignes_simplifiees& lignes, QString& erreur) {
    const QString travail = platform::Avec_separateur_final(foundation::REP_TEMP) + QStringLiteral("~ETIQ.PRN");
    // The lines are appended to the file: what an earlier label left there must be gone first.
    if (!platform::Efface_fichier(travail)) {
        erreur = platform::Erreur_ecriture();
        return std::nullopt;
    }
    labels::Lignes_simplifiees copie = lignes;
    const bool ecrites = labels::Ecrit_etiquette_fichier_imprimante(copie, travail);
    if (!ecrites) erreur = platform::Erreur_ecriture();
    std::optional<QByteArray> octets = platform::Lit_fichier_octets(travail);
    if (ecrites && !octets) erreur = QStringLiteral("le fichier ne peut être relu");
    // The work file is emptied again before its next use, which fails when it cannot be: a file
    // that stays is only in the way.
    if (!platform::Efface_fichier(travail))
        Ecrit_journal(QStringLiteral("Fichier de travail non supprimé : ") + travail + QStringLiteral(" (") +
                      platform::Erreur_ecriture() + QLatin1Char(')'));
    if (!ecrites) return std::nullopt;
    return octets;
}

// A label whose file could not be written whole: it stays in the work folder, unsent; one that
// waited for the address (`attente`, its pending folder) goes on waiting there.
void Dit_etiquette_non_ecrite(const QString& code, const QString& fichier, const QString& erreur,
                              const QString& attente) {
    const QString texte = QStringLiteral("L'étiquette ") + code + QStringLiteral(" n'a pas pu être écrite dans ") +
                          fichier + QStringLiteral(" : ") + erreur +
                          (attente.isEmpty() ? QStringLiteral(". Elle reste dans ") + foundation::REP_TEMP
                                             : QStringLiteral(". Elle attend toujours son envoi FTP dans ") + attente) +
                          QStringLiteral(" et n'est pas marquée envoyée !");
    Ecrit_journal(texte);
    MsgBox(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
}

// The ETI form of a DMP file's bytes; at site 30 a label of more than 68 lines is said.
QByteArray En_eti(const QByteArray& dmp, const QString& chemin) {
    const bool site_30 = usine.CODE_USINE_ORBEN.toInt() == 30;
    const Fichier_eti eti = Nettoie_fichier_eti(Decoupe_lignes_octets(dmp), site_30, [](const QString& texte) {
        return labels::Interprete_ligne_etiquette(texte, usine.ON_PASSE_LES_PARAGRAPHES);
    });
    if (site_30 && eti.nb_lignes > nb_lignes_maximum_eti)
        MsgBox(QStringLiteral("ATTENTION, l'étiquette ") + chemin +
                   QStringLiteral(" a plus de 68 lignes, elle risque de planter en Usine !"),
               platform::Boutons::Ok, platform::Icone::Exclamation);
    return eti.contenu;
}

}  // namespace

Issue_format Envoi_imprimante(Envoi_etiquettes& envoi, int i) {
    auto destination = Prepare_destination(envoi, i);
    if (!destination) return Issue_format::Impossible;
    Destination_format& d = *destination;
    const bool nc = d.format == QLatin1String("NC");
    const bool eti = d.format == QLatin1String("ETI");
    const QDateTime maintenant = platform::Maintenant();
    const QString site = usine.CODE_USINE_ORBEN;

    const QString nom_fixe = d.nom.fixe ? platform::Nom_fichier_nettoye(foundation::Supprime_espaces(
                                              d.nom.base + d.nom.extension, QStringLiteral("_")))
                                        : QString();
    std::vector<Etiquette_lue> etiquettes;
    for (const QString& nom : d.fichiers)
        if (auto e = Lit_etiquette_envoi(d, nom)) etiquettes.push_back(std::move(*e));
    // A fixed file also takes the labels that waited for the address in a file of its name.
    if (d.nom.fixe) {
        std::vector<Etiquette_lue> toutes = Etiquettes_a_joindre(d, nom_fixe, etiquettes);
        for (Etiquette_lue& e : etiquettes) toutes.push_back(std::move(e));
        etiquettes = std::move(toutes);
    }

    struct Fichier {
        QString chemin;
        QString nom;  // its name at the destination
        QByteArray contenu;
        std::vector<Etiquette_ecrite> ecrites;
        std::vector<Etiquette_portee> portees;
    };
    std::vector<Fichier> fichiers;
    int nb_etiquettes = 0;
    for (Etiquette_lue& e : etiquettes) {
        auto& l = e.lignes.front();
        if (l.langue.isEmpty()) l.langue = QStringLiteral("FR");
        // Its lines first: a label whose lines could not all be written stays, unsent, and takes no
        // file.
        QString erreur;
        const std::optional<QByteArray> texte = Lignes_texte_imprimante(e.lignes, erreur);
        if (!texte) {
            Dit_etiquette_non_ecrite(
                e.portee.code, platform::Avec_separateur_final(foundation::REP_TEMP) + QStringLiteral("~ETIQ.PRN"),
                erreur, e.portee.en_attente ? transfer::Dossier_attente_ftp(d.adresse) : QString());
            continue;
        }
        // The files and their headers keep a language's suffix (E1_EN); the label sent is E1 in
        // that language.
        const QString& code = e.base;
        const Etiquette_ecrite etiquette{e.portee.code, e.lignes,
                                         QStringLiteral("Nom : ") + l.nom_produit +
                                             QStringLiteral(", Code_etiquette : ") +
                                             QString::number(l.numero_etiquette),
                                         e.portee};
        if (!d.nom.fixe || fichiers.empty()) {
            Fichier f;
            if (d.nom.fixe) {
                f.nom = nom_fixe;
            } else {
                // Named after the label's file, or its first line ("$NOM"): two labels whose first
                // lines agree (a product's languages) each get a name of their own.
                const QString base = d.nom.base == QLatin1String("$NOM") ? l.texte : code;
                f.nom = Nom_libre(d.envoi, d.Lieux(), d.Adresse_ftp(),
                                  platform::Nom_fichier_nettoye(
                                      foundation::Supprime_espaces(base + d.nom.extension, QStringLiteral("_"))),
                                  e.portee.code, e.portee.langue);
            }
            f.chemin = d.dossier + f.nom;
            fichiers.push_back(std::move(f));
        }
        Fichier& f = fichiers.back();
        Lignes_octets entete;
        if (nc) {
            if (f.contenu.isEmpty()) entete = Entete_fichier_nc(site, usine.NOM_USINE, maintenant);
            entete << Entete_slabel(l, code, maintenant.date());
        } else {
            entete = Entete_dmp(l, code, Code_imprimante_dmp(site, code, l), maintenant);
        }
        f.contenu += Joint_lignes_octets(entete) + *texte;
        const Lignes_octets comptees = Decoupe_lignes_octets(f.contenu);
        f.contenu = Joint_lignes_octets(nc ? Compte_lignes_slabel(comptees) : Compte_lignes_dmp(comptees));
        f.ecrites.push_back(etiquette);
        f.portees.push_back(e.portee);
        if (!e.portee.en_attente) ++nb_etiquettes;
    }

    // Each file is written, is an attachment, and on FTP leaves for the server (it stays in the
    // folder).
    d.envoi.nb_elements_envoyes = int16_t(nb_etiquettes);
    QString dernier;
    for (const Fichier& f : fichiers) {
        if (d.nom.fixe && !Prend_nom_commun(d.envoi, d.Lieux(), f.nom, f.portees)) continue;
        if (!Ecrit_fichier_destination(d, f.chemin, eti ? En_eti(f.contenu, f.chemin) : f.contenu)) continue;
        dernier = f.chemin;
        d.envoi.fichiers_joints << f.chemin;
        if (!Livre_fichier_ecrit(d, f.chemin, f.portees)) continue;
        for (const Etiquette_ecrite& e : f.ecrites) Livre(d, e);
    }
    Annonce_fichiers_crees(d, nb_etiquettes, dernier);
    return Issue_format::Traitee;
}

}  // namespace label_delivery
