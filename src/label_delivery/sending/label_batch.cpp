#include "label_delivery/sending/label_batch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/services/mail.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "label_delivery/formats/label_formats.h"
#include "label_delivery/outside_tables/label_rows.h"
#include "label_delivery/representatives/representative_documents.h"
#include "label_delivery/sending/label_destination.h"
#include "labels/label_file/label_file.h"
#include "platform/system/file_identity.h"
#include "platform/system/folder_lock.h"
#include "platform/system/private_folder.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "transfer/dispatch/dispatcher.h"
#include "transfer/dispatch/pending_ftp.h"

namespace label_delivery {

namespace {

using factories::usine;
using foundation::Ecrit_journal;
using platform::MsgBox;

bool Silencieux() { return foundation::configuration_site.TRANSFERT_AUTOMATIQUE; }

// The messages of the sending, except its warnings, are not shown in the fully automatic mode.
void Annonce(const QString& texte) {
    if (!Silencieux()) MsgBox(texte);
}


bool Est_mineral(const QString& nom) { return nom.startsWith(QLatin1String("CM"), Qt::CaseInsensitive); }

// The files of the folder that match the pattern and the mineral flag.
QStringList Fichiers(const QString& dossier, bool mineral) {
    QStringList retenus;
    const QStringList tous = QDir(dossier).entryList({mineral ? QStringLiteral("CM*.LLB") : QStringLiteral("*.LLB")},
                                                     QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QString& nom : tous)
        if (Est_mineral(nom) == mineral) retenus << nom;
    return retenus;
}

// The mail of a destination's labels.
foundation::Resultat_courriel Envoie_courriel(const Envoi_etiquettes& e, const QString& sujet,
                                              const QString& destinataires, const QStringList& fichiers) {
    foundation::Rapport_envoi r;
    r.sujet = sujet;
    r.destinataires = destinataires;
    r.formules = false;
    r.codes_elements = e.codes_elements;
    r.lignes_elements = e.lignes_elements;
    r.nb_elements = int16_t(r.codes_elements.size());
    r.fichiers_joints = fichiers;
    r.commentaire = e.commentaire;
    const auto resultat =
        foundation::Envoi_courriel(r, {usine.EMAIL_FORMULATEUR_USINE, usine.NOM_USINE, usine.CODE_USINE_ORBEN});
    if (!resultat.envoye)
        Ecrit_journal(QStringLiteral("Courriel non envoyé à ") + destinataires + QStringLiteral(" : ") +
                      resultat.Message());
    return resultat;
}

// Whether a destination's mail left: for every recipient, or for some of them (what it carried
// reached those, and is never mailed to them again).
bool Courriel_parti(const foundation::Resultat_courriel& r) { return r.Parti(); }

// A destination's mail that left for some of its recipients only: those it missed are said, with
// its labels, for the user to forward it to them. The mail of the systematic .LLB copy (`llb`) is
// named as such: it is another mail than the destination's own.
void Dit_courriel_incomplet(const Envoi_etiquettes& e, const foundation::Resultat_courriel& r, bool llb = false) {
    if (r.envoye || r.remis.isEmpty()) return;
    QStringList codes;
    for (const Etiquette_envoyee& l : e.livrees) codes << l.code;
    Avertit(foundation::Message_courriel_partiel(
        (llb ? QStringLiteral("des copies LLB des étiquettes ") : QStringLiteral("des étiquettes ")) +
            codes.join(QStringLiteral(", ")),
        r, QStringLiteral("le paramétrage des étiquettes")));
}

// The mail of the systematic .LLB copy that left for none of its recipients: said, as the copy's
// upload is. Its labels are stamped once their destination has them, and the copy does not go again.
void Dit_courriel_llb_refuse(const Envoi_etiquettes& e, const QString& destinataires) {
    QStringList codes;
    for (const Etiquette_envoyee& l : e.livrees) codes << l.code;
    if (codes.isEmpty()) return;
    Avertit(QStringLiteral("Les copies LLB des étiquettes ") + codes.join(QStringLiteral(", ")) +
            QStringLiteral(" n'ont pas été envoyées par courriel à ") + destinataires +
            QStringLiteral(" : elles ne partiront pas d'elles-mêmes une fois ces étiquettes arrivées à leur "
                           "destination, contrôlez cette adresse dans le paramétrage des étiquettes !"));
}

void Remet_elements(Envoi_etiquettes& e) {
    e.nb_elements_envoyes = 0;
    e.codes_elements.clear();
    e.lignes_elements.clear();
    e.fichiers_joints.clear();
    e.livrees.clear();
    e.courriel_a_suivre = false;
    e.a_retirer.clear();
    e.a_remettre.clear();
    e.fichiers_listes.clear();
    e.a_noter.clear();
    e.documents_differes.clear();
}

// A bag label hidden as .LLS that could not take its name back: it stays under that name, unsent,
// and comes back at the start of the next sending.
void Dit_etiquette_sac_cachee(const QString& dossier, const QString& lls) {
    Avertit(QStringLiteral("L'étiquette sac ") + lls + QStringLiteral(" n'a pas pu reprendre son nom (") +
            platform::Erreur_ecriture() + QStringLiteral(") : elle reste dans ") + dossier +
            QStringLiteral(", n'est pas envoyée ni marquée envoyée, et repartira au prochain envoi."));
}

// The bag labels hidden as .LLS while the bulk destination is served come back as .LLB (a .LLB of
// the same name, the bulk destination's copy not yet consumed, is the same label); also those a
// stopped sending left hidden, which are the only copy of their label. With `dues_au_sac` (bag
// labels that also go to the bulk destination) a .LLS alone is a bag label the bulk destination
// already took and the bag one not: it stays hidden from the bulk destination, which would have it
// twice, and its .LLB name is given back.
QStringList Remet_etiquettes_sac(const QString& dossier, bool dues_au_sac = false) {
    QStringList dues;
    for (const QString& nom : QDir(dossier).entryList({QStringLiteral("*.LLS")}, QDir::Files)) {
        const QString lls = dossier + nom;
        const QString llb = lls.left(lls.size() - 4) + QStringLiteral(".LLB");
        if (dues_au_sac && !QFileInfo::exists(llb)) {
            dues << QFileInfo(llb).fileName();
            continue;
        }
        const bool remise =
            QFileInfo::exists(llb) ? platform::Efface_fichier(lls) : platform::Renomme_fichier(lls, llb);
        if (!remise) Dit_etiquette_sac_cachee(dossier, nom);
    }
    return dues;
}

// The bag destination is the bulk one when every setting that says where and how its files go is the
// same (channel, format, file name, folder, FTP address, mailbox, version in the name, confirmations):
// its labels then go with the bulk labels, once, rather than as a second file of the same name at the
// same place, which would replace the first or be refused.
bool Destinations_confondues() {
    const auto& u = usine;
    const QString canal = u.TYPE_DEST_ETIQ[2];
    if (canal != QLatin1String("TEXTE") && canal != QLatin1String("EMAIL") && canal != QLatin1String("FTP"))
        return false;
    const bool meme_dossier = u.CHEMIN_FICHIER_ETIQ_DEST[1] == u.CHEMIN_FICHIER_ETIQ_DEST[2] ||
                              platform::Meme_fichier(u.CHEMIN_FICHIER_ETIQ_DEST[1], u.CHEMIN_FICHIER_ETIQ_DEST[2]);
    return meme_dossier && u.TYPE_DEST_ETIQ[1] == canal &&
           u.FORMAT_FICHIER_ETIQ_DEST[1] == u.FORMAT_FICHIER_ETIQ_DEST[2] &&
           u.NOM_FICHIER_ETIQ_DEST[1] == u.NOM_FICHIER_ETIQ_DEST[2] &&
           u.FTP_FICHIER_ETIQ_DEST[1] == u.FTP_FICHIER_ETIQ_DEST[2] &&
           u.EMAIL_FICHIER_ETIQ_DEST[1] == u.EMAIL_FICHIER_ETIQ_DEST[2] &&
           u.VERSION_DANS_NOM_ETIQUETTE[1] == u.VERSION_DANS_NOM_ETIQUETTE[2] &&
           u.ENVOI_EMAIL_CONF_ETIQ[1] == u.ENVOI_EMAIL_CONF_ETIQ[2] &&
           u.ADRESSE_CONF_ETIQ_1[1] == u.ADRESSE_CONF_ETIQ_1[2] && u.ADRESSE_CONF_ETIQ_2[1] == u.ADRESSE_CONF_ETIQ_2[2];
}

QString Cle_etiquette(const QString& code, const QString& langue) { return code + QLatin1Char('\t') + langue; }

// The labels of the label files the destination under way is given, as they are counted
// ("code\tlangue").
QStringList Etiquettes_confiees(const Envoi_etiquettes& e) {
    QStringList cles;
    for (const QString& nom : Fichiers_envoi(e)) {
        labels::Lignes_simplifiees lignes;
        if (labels::Lit_etiquette_simplifiee(e.dossier + nom, lignes) <= 0) continue;
        const QString cle = Cle_etiquette(Code_etiquette(e.dossier, nom, lignes), lignes.front().langue);
        if (!cles.contains(cle)) cles << cle;
    }
    return cles;
}

// The labels of a sending that some destination it was sent to did not get whole, with the
// destinations that miss them: a label is stamped as sent only once every one holds it.
using Manquantes = QHash<QString, QStringList>;

QString Destination_nommee(int i, int nb_destinations) {
    if (nb_destinations == 1) return QStringLiteral("la destination des étiquettes");
    return i == 1 ? QStringLiteral("la destination vrac") : QStringLiteral("la destination sac");
}

// The labels destination i was given and did not take (`livrees`: what it delivered).
void Note_manquantes(Manquantes& manquantes, const QStringList& confiees, const std::vector<Etiquette_envoyee>& livrees,
                     const QString& destination) {
    for (const QString& cle : confiees) {
        const bool prise = std::any_of(livrees.begin(), livrees.end(), [&](const Etiquette_envoyee& l) {
            return Cle_etiquette(l.code, l.langue) == cle;
        });
        if (!prise && !manquantes[cle].contains(destination)) manquantes[cle] << destination;
    }
}

// The labels a destination delivered join the sent-label list.
void Retient_livrees(Envoi_etiquettes& e) {
    for (const Etiquette_envoyee& l : e.livrees)
        Ajoute_etiquette_envoyee(e.etiquettes_envoyees, l.code, l.langue, l.espece, l.complement);
}

// A destination's mail that did not leave: its labels are not delivered. Their files stay in the
// sending's folder, and the files it appended to are put back as they were, so that a later sending
// appends them once.
void Courriel_refuse(Envoi_etiquettes& e, const QString& destinataires) {
    QString non_remis;
    for (const auto& [chemin, avant] : e.a_remettre)
        if (!(avant ? Remplace_fichier_destination(chemin, *avant, QStringLiteral("EMAIL"))
                    : platform::Efface_fichier(chemin)))
            non_remis += QStringLiteral(" Le fichier ") + chemin +
                         QStringLiteral(" n'a pas pu être remis comme avant l'envoi (") + platform::Erreur_ecriture() +
                         QStringLiteral(") : elles y seront ajoutées de nouveau au prochain envoi.");
    QStringList codes;
    for (const Etiquette_envoyee& l : e.livrees) codes << l.code;
    Avertit(QStringLiteral("Les étiquettes ") +
            (codes.isEmpty() ? QString() : codes.join(QStringLiteral(", ")) + QLatin1Char(' ')) +
            QStringLiteral("n'ont pas été envoyées à ") + destinataires + QStringLiteral(" : elles restent dans ") +
            e.dossier + QStringLiteral(" et ne sont pas marquées envoyées !") + non_remis);
}

// The bag labels the bulk destination took that the bag destination did not: hidden again as .LLS,
// for the bag destination alone at the next sending (the bulk one has them already).
void Garde_dues_au_sac(const QString& dossier, const QStringList& prises_par_vrac) {
    for (const QString& nom : prises_par_vrac) {
        const QString llb = dossier + nom;
        if (!QFileInfo::exists(llb)) continue;
        if (platform::Renomme_fichier(llb, llb.left(llb.size() - 4) + QStringLiteral(".LLS"))) continue;
        Avertit(QStringLiteral("L'étiquette sac ") + nom + QStringLiteral(", déjà envoyée à la destination vrac, ") +
                QStringLiteral("n'a pas pu être mise de côté pour la seule destination sac (") +
                platform::Erreur_ecriture() + QStringLiteral(") : retirez-la de ") + dossier +
                QStringLiteral(" si elle ne doit pas repartir vers la destination vrac au prochain envoi !"));
    }
}

// The files of the factory's label folder whose texts this sending's stamped copies are, archived
// (TYPE_ORIGINE_ETIQ "TEXTE" with SUPPRESSION_ETIQ_TEXTE_ORIGINE): each moved to ARCHIVES/ of its
// folder while it holds the text it held when copied, its copy whole there before it goes. One written
// anew since stays, to be sent; one that cannot be archived is said.
void Archive_sources_envoyees(Envoi_etiquettes& e) {
    if (usine.TYPE_ORIGINE_ETIQ != QLatin1String("TEXTE") || !usine.SUPPRESSION_ETIQ_TEXTE_ORIGINE || !e.journal)
        return;
    QStringList vues, restes;
    QString raison, dossier;
    for (const QString& id : e.copies_marquees) {
        const Copie_notee* c = e.journal->Copie(id);
        if (!c || c->origine.source.isEmpty() || vues.contains(c->origine.source)) continue;
        const QString source = c->origine.source;
        const auto contenu = platform::Lit_fichier_octets(source);
        // A copy of an older text of that file (a send stopped before it stamped it) leaves it as it
        // is: another copy may be of the text it holds.
        if (!contenu || QString::fromLatin1(platform::Empreinte_sha256(*contenu)) != c->origine.empreinte_source)
            continue;
        vues << source;
        const QFileInfo info(source);
        const QString archives = info.path() + QStringLiteral("/ARCHIVES/");
        // A label folder the workstations of a group share: its archives are theirs, each replaced
        // whoever of them archived that file last.
        const bool groupe = platform::Dossier_de_groupe(info.path());
        const bool archivee = groupe ? platform::Prepare_sous_dossier_de_travail(archives) &&
                                           platform::Remplace_fichier_de_travail(archives + info.fileName(), *contenu)
                                     : platform::Cree_dossier(archives) &&
                                           platform::Remplace_fichier_octets(archives + info.fileName(), *contenu);
        if (archivee && platform::Efface_fichier(source)) {
            e.sources_archivees << source;
            continue;
        }
        restes << info.fileName();
        raison = platform::Erreur_ecriture();
        dossier = info.path() + QLatin1Char('/');
    }
    // Sent and stamped, but still listed among the files to send: the user knows why.
    if (!restes.isEmpty())
        Avertit(QStringLiteral("Les fichiers d'étiquettes envoyés ") + restes.join(QStringLiteral(", ")) +
                QStringLiteral(" n'ont pas pu être archivés dans ") + dossier + QStringLiteral("ARCHIVES/ (") + raison +
                QStringLiteral(") : ils restent dans ") + dossier + QStringLiteral(" !"));
}

bool Canal_tables(const QString& canal) {
    return canal == QLatin1String("NUTRICIEL") || canal == QLatin1String("FERU") || canal == QLatin1String("QIR");
}

// Destination i's labels written as rows into its label tables; the labels written are delivered.
// Answers how many were.
int Envoi_tables(Envoi_etiquettes& e, int i, const QString& canal) {
    // The representatives' documents of the labels written, made once their file's delivery is noted:
    // a document that cannot be written shows a box, and its mail may hang, where a workstation
    // stopped must leave the delivery noted.
    std::vector<labels::Lignes_simplifiees> documents;
    const auto apres = [&e, &documents](const labels::Lignes_simplifiees& lignes, const QString& code) {
        const auto& l = lignes.front();
        e.codes_elements << code;
        e.lignes_elements << QString::number(l.numero_etiquette) + QLatin1Char(' ') + l.nom_produit;
        Ajoute_etiquette_envoyee(e.livrees, code, l.langue, l.code_espece, l.texte_complementaire);
        documents.push_back(lignes);
    };
    const auto documents_faits = [&e, &documents] {
        for (const labels::Lignes_simplifiees& lignes : documents) Document_commerciaux(e, lignes);
        documents.clear();
    };
    // A file whose labels are all in the tables: noted delivered, then removed while it is still the
    // copy read.
    const auto retire = [&e, &documents_faits](const QString& nom) {
        Note_livraison(e, e.dossier + nom);
        documents_faits();
        return Retire_copie_livree(e, nom);
    };
    const QStringList fichiers = Fichiers_envoi(e);
    const platform::Connexion_ptr& base = foundation::OraDatabaseDestEtiq[size_t(i)];
    const Bilan_tables bilan =
        canal == QLatin1String("NUTRICIEL")
            ? Envoi_etiquettes_nutriciel(e.dossier, fichiers, usine.CODE_USINE_ORBEN, base, apres, retire)
            : Envoi_etiquettes_feru(e.dossier, fichiers, Code_site_etiquette(), base, apres, retire);
    // Those of a file kept back for a label the tables refused: its other labels are in them.
    documents_faits();
    e.nb_elements_envoyes = int16_t(bilan.envoyees);
    const QString echecs = Message_echecs_tables(bilan);
    if (!echecs.isEmpty()) Avertit(echecs);
    return bilan.envoyees;
}

// What a destination delivered, for its confirmations and its message once the sending ends.
struct Bilan_destination {
    QString canal;
    bool echec_llb = false;
    QStringList codes, lignes;  // its mail items
    std::vector<Etiquette_envoyee> livrees;
};

QString Affiche(const QString& cle) {
    return Affiche_etiquette(cle.section(QLatin1Char('\t'), 0, 0), cle.section(QLatin1Char('\t'), 1));
}

// The end of a sending: what still waits for the destinations' FTP addresses leaves; then each
// destination's confirmations (with what left for its address) and messages; the user is told which
// labels that waited left and, in one box, what failed at the FTP addresses: which labels wait, for
// which server, where, and why. A server's word to say once (its refusal of renames) ends that box,
// or the last message of the sending, or is said alone.
void Termine_envoi(Envoi_etiquettes& e, Bilan_destination (&bilans)[3], const QStringList& en_attente_avant,
                   const Manquantes& manquantes, int nb_destinations) {
    // A waiting text this sending's deliveries made older (its destination's folder got a newer one)
    // does not leave after it.
    Retire_attentes_depassees(e);
    // What leaves from the queue now goes up alone, after the destinations' mails: no mail is to
    // follow that would make its documents.
    e.courriel_a_suivre = false;
    for (const Etiquette_partie& p : Renvoie_etiquettes_en_attente(e)) {
        Bilan_destination& b = bilans[p.destination];
        b.codes << p.code;
        b.lignes << p.ligne;
    }
    // What still waits, but for the files kept back for carrying an older text (said when they
    // were): they are not to leave, and the labels of theirs that this sending delivered are whole.
    const std::vector<Attente_usine> attentes = Attentes_usine();
    const QStringList en_attente_apres = Etiquettes_en_attente_usine(attentes, e.retenus_ftp);
    const QStringList en_file_apres = Etiquettes_en_attente_usine(attentes);
    QStringList parties;
    // A label withdrawn from the queue for a newer text of it did not leave: said when it was.
    for (const QString& cle : en_attente_avant)
        if (!en_file_apres.contains(cle) && !e.remplacees.contains(cle)) parties << Affiche(cle);

    // A label one destination took and another did not (or whose upload waits) is not stamped: its
    // stamp would take it off the labels to send while a destination still misses it. What it
    // misses stays in the sending's folder or waits for its FTP address; a destination it misses for
    // a failed upload is said in the box of the FTP problems, which names it.
    QStringList incompletes;
    std::erase_if(e.etiquettes_envoyees, [&](const Etiquette_envoyee& l) {
        const QString cle = Cle_etiquette(l.code, l.langue);
        // Put back into the work folder for a destination whose waiting file was withdrawn (said
        // then): it leaves for that one with the next sending, and is stamped then.
        if (e.remises.contains(cle) && !e.marquees.contains(cle)) return true;
        const bool attend = en_attente_apres.contains(cle);
        QStringList ou = manquantes.value(cle);
        const qsizetype manques = ou.size();
        for (int i = 1; i <= 2; ++i)
            if (e.echecs_ftp.value(Destination_journal(i)).contains(cle))
                ou.removeAll(Destination_nommee(i, nb_destinations));
        if (ou.isEmpty()) return attend || ou.size() < manques;
        if (attend) ou << QStringLiteral("son envoi FTP en attente");
        incompletes << Affiche(cle) + QStringLiteral(" (manque à ") + ou.join(QStringLiteral(", ")) + QLatin1Char(')');
        return true;
    });
    if (incompletes.size() == 1)
        Avertit(QStringLiteral("L'étiquette ") + incompletes.front() +
                QStringLiteral(" n'a pas atteint toutes ses destinations de cet envoi : elle n'est pas marquée "
                               "envoyée !"));
    else if (incompletes.size() > 1)
        Avertit(QStringLiteral("Les étiquettes ") + incompletes.join(QStringLiteral(", ")) +
                QStringLiteral(" n'ont pas atteint toutes leurs destinations de cet envoi : elles ne sont pas "
                               "marquées envoyées !"));

    // The messages of a sending that went as it should, shown once the sending's end is known.
    QStringList annonces;
    const QString sujet = QStringLiteral("Envoi d'étiquettes pour l'usine de ") + usine.NOM_USINE;
    for (int i = 1; i <= 2; ++i) {
        Bilan_destination& b = bilans[i];
        if (b.codes.isEmpty()) continue;
        if (usine.ENVOI_EMAIL_CONF_ETIQ[i]) {
            Envoi_etiquettes confirmation;
            confirmation.codes_elements = b.codes;
            confirmation.lignes_elements = b.lignes;
            confirmation.commentaire = e.commentaire;
            for (const QString& liste : {usine.ADRESSE_CONF_ETIQ_1[i], usine.ADRESSE_CONF_ETIQ_2[i]})
                if (liste.toUpper() == QLatin1String("MOI") || foundation::Verifie_adresses_courriel(liste))
                    // A confirmation delivers nothing: one that does not leave is journaled.
                    static_cast<void>(Envoie_courriel(confirmation, sujet, liste, {}));
        }
        const QString adresse = usine.FTP_FICHIER_ETIQ_DEST[i];
        if (b.canal == QLatin1String("FTP") && !adresse.isEmpty() && !b.echec_llb && !b.livrees.empty()) {
            const QString lieu = transfer::Adresse_ftp_affichable(adresse);
            if (b.livrees.size() == 1)
                annonces << QStringLiteral("Le fichier ") + b.livrees.front().code +
                                QStringLiteral(" a été créé sous ") + lieu + QStringLiteral(" !");
            else
                annonces << QStringLiteral("Les fichiers ont été créés sous ") + lieu + QStringLiteral(" !");
        }
    }
    if (parties.size() == 1)
        annonces << QStringLiteral("L'étiquette ") + parties.front() +
                        QStringLiteral(", en attente depuis un envoi précédent, est partie avec cet envoi !");
    else if (parties.size() > 1)
        annonces << QStringLiteral("Les étiquettes ") + parties.join(QStringLiteral(", ")) +
                        QStringLiteral(", en attente depuis un envoi précédent, sont parties avec cet envoi !");
    // Every label that waits, of this sending or of an earlier one, is named, in one box.
    QString probleme = Message_probleme_ftp(e, attentes);
    const QString notes = e.notes_ftp.join(QStringLiteral("\n\n"));
    if (!notes.isEmpty()) {
        if (!probleme.isEmpty())
            probleme += QStringLiteral("\n\n") + notes;
        else if (!annonces.isEmpty() && !Silencieux())
            annonces.last() += QStringLiteral("\n\n") + notes;
        else
            probleme = notes;
    }
    for (const QString& texte : annonces) Annonce(texte);
    if (!probleme.isEmpty()) Avertit(probleme);
    // The representatives' documents that wait from earlier sends leave with this one, though it made
    // none of its own.
    if (!e.documents_a_dire.essaye) Envoie_documents_en_attente(e.documents_a_dire);
    // The representatives' documents that did not leave, in one box.
    if (const QString documents = Message_documents_en_attente(e.documents_a_dire); !documents.isEmpty())
        Avertit(documents);
}

// The settings that share a sending's label files between the factory's destinations.
struct Repartition {
    bool separees = false;      // the bag labels have their own destination
    bool sac_sur_vrac = false;  // the bag labels go to the bulk destination too
    bool systematique = false;  // the .LLB files delivered as they are too, whatever the format
    bool site_21 = false;       // its mineral orders' labels always go by FTP
};

Repartition Lit_repartition() {
    Repartition r;
    r.separees = usine.DIFF_DEST_ETIQ_VRAC_SAC && !Destinations_confondues();
    if (usine.DIFF_DEST_ETIQ_VRAC_SAC && !r.separees)
        Ecrit_journal(QStringLiteral("Destinations vrac et sac identiques : une seule destination"));
    r.sac_sur_vrac = usine.DEST_ETIQ_SAC_SUR_VRAC;
    r.systematique = usine.ENVOI_SYSTEMATIQUE_LLB;
    r.site_21 = usine.CODE_USINE_ORBEN.toInt() == 21;
    return r;
}

// What a sending does, from its start to its last destination: its settings, its files by
// destination, and what the destinations did as they are served one after the other.
struct Etat_envoi {
    Repartition r;
    QStringList vrac, sac;
    // The bag labels the bulk destination took and the bag one not (an earlier sending): hidden as
    // .LLS, for the bag destination alone.
    QStringList dues;
    int nb_destinations = 1;
    // The labels that waited for the destinations' FTP addresses when the sending began.
    QStringList en_attente_avant;
    int ecrites_feru = 0, ecrites_nutriciel = 0;  // labels written into label tables
    QStringList non_caches;                       // bag labels that could not be hidden: they wait for a later sending
    QStringList prises_par_vrac;    // bag labels the bulk destination took (or took in an earlier sending)
    QStringList gardees_pour_vrac;  // bag labels the bulk destination did not take: kept for both
    Bilan_destination bilans[3];
    Manquantes manquantes;
};

// The files of each destination: every file of the sending to the bulk one, but the bag labels when
// they have their own destination (and do not go to the bulk one too).
void Repartit_fichiers(const Envoi_etiquettes& e, Etat_envoi& s) {
    s.sac = s.dues;
    for (const QString& nom : Fichiers(e.dossier, e.mineral)) {
        if (!s.r.separees) {
            s.vrac << nom;
            continue;
        }
        const bool est_sac =
            !nom.contains(QLatin1String("CM"), Qt::CaseInsensitive) && Est_etiquette_sac(e.dossier + nom);
        if (est_sac) s.sac << nom;
        if (!est_sac || s.r.sac_sur_vrac) s.vrac << nom;
    }
}

// Each file's copy is noted with its destinations before anything leaves; what an earlier sending
// already delivered to all of them is not sent again, nor what the sending did not take. False,
// said, when nothing may leave.
bool Prend_fichiers(Envoi_etiquettes& e, Etat_envoi& s, const std::vector<Attente_usine>& attentes) {
    QHash<QString, QStringList> destinations;
    for (const QString& nom : s.vrac) destinations[nom] << Destination_journal(1);
    for (const QString& nom : s.sac) destinations[nom] << Destination_journal(s.r.separees ? 2 : 1);
    if (!Prend_fichiers_envoi(e, destinations, attentes)) return false;
    const auto non_pris = [&e](const QString& nom) { return !e.copies.contains(nom); };
    s.vrac.removeIf(non_pris);
    s.sac.removeIf(non_pris);
    return true;
}

// Where a bag label's file stands while the bulk destination (1) then the bag one (2) is served: the
// first row of its destination whose case holds decides.
enum class Sort_sac {
    Laissee,           // left as it is
    Cachee,            // hidden from the bulk destination as .LLS (copied there when it goes to both)
    Jumelle_retiree,   // its hidden twin has nothing left to do: removed
    Gardee_pour_vrac,  // stays whole as .LLB, for both destinations at the next sending
    Rendue,            // its .LLB name given back, for the bag destination
};

struct Cas_sac {
    bool due;           // hidden since the bulk destination took it (an earlier sending)
    bool tenue_vrac;    // the bulk destination has its copy (a sending stopped before its end)
    bool tenue_sac;     // the bag destination has its copy
    bool non_cachee;    // it could not be hidden, or given its name back
    bool cachee;        // its .LLS is there
    bool llb;           // its .LLB is there
    bool sac_sur_vrac;  // bag labels go to the bulk destination too
};

struct Regle_sac {
    int destination;
    bool (*tient)(const Cas_sac&);
    Sort_sac sort;
};

constexpr Regle_sac regles_sac[] = {
    // It stays hidden: the bulk destination has it.
    {1, [](const Cas_sac& c) { return c.due; }, Sort_sac::Laissee},
    // The bulk destination has it since a sending stopped before its end: it stays for the bag one
    // alone (the bulk one leaves it, by the journal).
    {1, [](const Cas_sac& c) { return c.tenue_vrac; }, Sort_sac::Laissee},
    {1, [](const Cas_sac&) { return true; }, Sort_sac::Cachee},
    // Served by neither destination rather than by the wrong one, or by one only.
    {2, [](const Cas_sac& c) { return c.non_cachee || !c.cachee; }, Sort_sac::Laissee},
    // The bag destination has that very text already (an earlier copy of the label reached it).
    {2, [](const Cas_sac& c) { return c.tenue_sac; }, Sort_sac::Jumelle_retiree},
    // The bulk destination did not take it: served now by the bag one, it would leave the folder and
    // never reach the bulk one.
    {2, [](const Cas_sac& c) { return c.sac_sur_vrac && c.llb; }, Sort_sac::Gardee_pour_vrac},
    {2, [](const Cas_sac&) { return true; }, Sort_sac::Rendue},
};

Sort_sac Sort_etiquette_sac(const Envoi_etiquettes& e, const Etat_envoi& s, int i, const QString& nom) {
    const QString llb = e.dossier + nom;
    const Cas_sac cas{s.dues.contains(nom),
                      Tenue_par(e, nom, Destination_journal(1)),
                      Tenue_par(e, nom, Destination_journal(2)),
                      s.non_caches.contains(nom),
                      QFileInfo::exists(llb.left(llb.size() - 4) + QStringLiteral(".LLS")),
                      QFileInfo::exists(llb),
                      s.r.sac_sur_vrac};
    for (const Regle_sac& r : regles_sac)
        if (r.destination == i && r.tient(cas)) return r.sort;
    return Sort_sac::Laissee;
}

// A file that could not be removed is only journaled: the next sending finds it by the journal.
void Retire_jumelle(const QString& lls) {
    if (!platform::Efface_fichier(lls))
        Ecrit_journal(QStringLiteral("Copie non supprimée : ") + lls + QStringLiteral(" (") +
                      platform::Erreur_ecriture() + QLatin1Char(')'));
}

// The bag label `nom` as its row says, before destination i is served.
void Place_etiquette_sac(Envoi_etiquettes& e, Etat_envoi& s, const QString& nom, Sort_sac sort) {
    const QString llb = e.dossier + nom;
    const QString lls = llb.left(llb.size() - 4) + QStringLiteral(".LLS");
    switch (sort) {
        case Sort_sac::Laissee: return;
        case Sort_sac::Cachee: {
            std::optional<QByteArray> copie;
            const bool cachee = s.r.sac_sur_vrac ? (copie = platform::Lit_fichier_octets(llb)) &&
                                                       platform::Remplace_fichier_de_travail(lls, *copie)
                                                 : platform::Renomme_fichier(llb, lls);
            // The hidden copy is the same copy of the label, in another file.
            if (cachee && s.r.sac_sur_vrac) Note_autre_fichier(e, nom, lls);
            if (cachee) return;
            s.non_caches << nom;
            e.ecartes << nom;
            Avertit(QStringLiteral("L'étiquette sac ") + nom +
                    QStringLiteral(" n'a pas pu être mise de côté pendant l'envoi des étiquettes vrac (") +
                    platform::Erreur_ecriture() + QStringLiteral(") : elle reste dans ") + e.dossier +
                    QStringLiteral(" et n'est pas envoyée ni marquée envoyée."));
            return;
        }
        case Sort_sac::Jumelle_retiree: Retire_jumelle(lls); return;
        case Sort_sac::Gardee_pour_vrac:
            Retire_jumelle(lls);
            s.gardees_pour_vrac << nom;
            return;
        case Sort_sac::Rendue: {
            if (s.r.sac_sur_vrac) s.prises_par_vrac << nom;
            if (platform::Renomme_fichier(lls, llb)) return;
            s.non_caches << nom;
            Dit_etiquette_sac_cachee(e.dossier, lls.mid(e.dossier.size()));
            // The bulk destination has it, the bag one will not have it from this sending.
            labels::Lignes_simplifiees lignes;
            if (s.r.sac_sur_vrac && labels::Lit_etiquette_simplifiee(lls, lignes) > 0)
                Note_manquantes(s.manquantes,
                                {Cle_etiquette(Code_etiquette(e.dossier, nom, lignes), lignes.front().langue)}, {},
                                Destination_nommee(2, 2));
            return;
        }
    }
}

// Before the bag destination: a bulk label the bulk destination did not take (its copy failed, it
// was only listed) stays for the next send, and so does a bag label kept for both: the bag
// destination is not their destination.
void Ecarte_etiquettes_vrac(Envoi_etiquettes& e, const Etat_envoi& s) {
    e.ecartes = s.non_caches + s.gardees_pour_vrac;
    const QStringList& gardees = s.gardees_pour_vrac;
    if (!gardees.isEmpty())
        Avertit((gardees.size() == 1
                     ? QStringLiteral("L'étiquette sac ") + gardees.front() +
                           QStringLiteral(", que la destination vrac n'a pas prise, n'est pas envoyée à "
                                          "la destination sac non plus : elle reste dans ")
                     : QStringLiteral("Les étiquettes sac ") + gardees.join(QStringLiteral(", ")) +
                           QStringLiteral(", que la destination vrac n'a pas prises, ne sont pas envoyées "
                                          "à la destination sac non plus : elles restent dans ")) +
                e.dossier + QStringLiteral(" pour les deux destinations au prochain envoi."));
    for (const QString& nom : Fichiers(e.dossier, e.mineral))
        if (!s.sac.contains(nom)) e.ecartes << nom;
    if (!e.ecartes.isEmpty())
        Ecrit_journal(QStringLiteral("Etiquettes vrac non envoyées, gardées hors de la destination sac : ") +
                      e.ecartes.join(QStringLiteral(", ")));
}

// The bag files wait as .LLS while the bulk destination is served, and come back for the bag one.
void Place_etiquettes_sac(Envoi_etiquettes& e, Etat_envoi& s, int i) {
    for (const QString& nom : s.sac) Place_etiquette_sac(e, s, nom, Sort_etiquette_sac(e, s, i, nom));
    if (i == 2) Ecarte_etiquettes_vrac(e, s);
}

// The systematic .LLB copy of destination i, before its own format: each label file delivered as it
// is (uploaded whatever the channel), and mailed when the destination has a mailbox. A failed upload
// is said in the box that ends the sending.
void Copie_systematique_llb(Envoi_etiquettes& e, int i) {
    const QString courriel = usine.EMAIL_FICHIER_ETIQ_DEST[i];
    Ecrit_journal(QStringLiteral("ENVOI_SYSTEMATIQUE_LLB : ") + usine.FORMAT_FICHIER_ETIQ_DEST[i]);
    e.courriel_a_suivre = !courriel.isEmpty();
    e.destination_journal = Destination_journal(i, true);
    Envoi_fichiers_LLB_destination(e, i, true, true);
    foundation::Resultat_courriel resultat;
    resultat.envoye = true;
    if (!courriel.isEmpty())
        resultat = Envoie_courriel(e, QStringLiteral("Envoi d'étiquettes LLB pour l'usine de ") + usine.NOM_USINE,
                                   courriel, e.fichiers_joints);
    if (Courriel_parti(resultat)) {
        Note_livraisons_differees(e);
        Retient_livrees(e);
    } else {
        Dit_courriel_llb_refuse(e, courriel);
    }
    Dit_courriel_incomplet(e, resultat, true);
    Ecrit_journal(QStringLiteral("ENVOI_SYSTEMATIQUE_LLB fait."));
    Remet_elements(e);
    e.destination_journal = Destination_journal(i);
}

// What a destination's own channel and format did with its labels.
struct Livraison {
    bool delivrable = false;  // its settings give it its files
    bool echec_llb = false;   // an upload of its .LLB files failed
    bool arret = false;       // a missing document model stops the whole sending
};

// Destination i's labels by its channel (`canal`) and format: rows into its label tables, or files in
// its format, into its folder, uploaded or mailed.
Livraison Livre_destination(Envoi_etiquettes& e, Etat_envoi& s, int i, const QString& canal) {
    Livraison l;
    const QString format = usine.FORMAT_FICHIER_ETIQ_DEST[i];
    if (Canal_tables(canal)) {
        l.delivrable = true;
        (canal == QLatin1String("NUTRICIEL") ? s.ecrites_nutriciel : s.ecrites_feru) += Envoi_tables(e, i, canal);
    } else if (canal == QLatin1String("TEXTE") || canal == QLatin1String("EMAIL") || canal == QLatin1String("FTP")) {
        if (usine.NOM_FICHIER_ETIQ_DEST[i] == QLatin1String("?")) Demande_nom_fichier_destination(i);
        e.courriel_a_suivre = canal == QLatin1String("EMAIL") && !usine.EMAIL_FICHIER_ETIQ_DEST[i].isEmpty();
        if (format == QLatin1String("LLB")) {
            l.delivrable = true;
            // A failed upload is said in the box that ends the sending.
            if (!Envoi_fichiers_LLB_destination(e, i, false, e.mineral && s.r.site_21)) l.echec_llb = true;
        } else if (const Format_etiquette* f = Format_etiquette_de(format)) {
            const Issue_format issue = f->envoi(e, i);
            l.arret = issue == Issue_format::Arret_envoi;
            l.delivrable = issue == Issue_format::Traitee;
        } else {
            Avertit(QStringLiteral("Les étiquettes ne peuvent pas être envoyées au format ") + format +
                    QStringLiteral(" : elles ne sont pas envoyées ni marquées envoyées, elles restent dans ") +
                    e.dossier + QStringLiteral(", contrôlez les paramètres de l'usine !"));
        }
    } else {
        Avertit(QStringLiteral("Aucun envoi d'étiquettes n'est possible vers une destination de type ") + canal +
                QStringLiteral(" : les étiquettes ne sont pas envoyées ni marquées envoyées, elles restent dans ") +
                e.dossier + QStringLiteral(", contrôlez les paramètres de l'usine !"));
    }
    // A destination that took nothing (its settings give no file) leaves its labels where they are,
    // said: they leave with a later sending, once its settings are put right.
    if (!l.delivrable && !l.arret) Ecrit_journal(QStringLiteral("Etiquettes gardées dans ") + e.dossier);
    return l;
}

// After destination i: its mail, then what it delivered, noted and kept for its confirmations and its
// message at the end of the sending; what it missed of the labels it was given (`confiees`).
void Termine_destination(Envoi_etiquettes& e, Etat_envoi& s, int i, const QString& canal, const QStringList& confiees,
                         bool echec_llb) {
    const QString format = usine.FORMAT_FICHIER_ETIQ_DEST[i];
    const QString courriel = usine.EMAIL_FICHIER_ETIQ_DEST[i];
    bool parti = true;
    if (canal == QLatin1String("EMAIL") && !courriel.isEmpty() && !e.fichiers_joints.isEmpty()) {
        const QString sujet = QStringLiteral("Envoi d'étiquettes pour l'usine de ") + usine.NOM_USINE;
        const foundation::Resultat_courriel resultat = Envoie_courriel(e, sujet, courriel, e.fichiers_joints);
        parti = Courriel_parti(resultat);
        // What it carried is noted before anything else.
        if (parti) Note_livraisons_differees(e);
        if (!parti)
            Courriel_refuse(e, courriel);
        else if (!resultat.envoye)
            Dit_courriel_incomplet(e, resultat);
        else if (e.fichiers_joints.size() == 1)
            Annonce(QStringLiteral("1 fichier envoyé en EMAIL à ") + courriel);
        else
            Annonce(QString::number(e.fichiers_joints.size()) + QStringLiteral(" fichiers envoyés en EMAIL à ") +
                    courriel);
    }
    Note_manquantes(s.manquantes, confiees, parti ? e.livrees : std::vector<Etiquette_envoyee>{},
                    Destination_nommee(i, s.nb_destinations));
    if (!parti) {
        e.a_noter.clear();
        e.documents_differes.clear();
        return;
    }
    Note_livraisons_differees(e);
    // The label files its mail carried leave the folder now, each while it is still the copy the
    // mail carried; one that cannot is said, and the journal tells the next sending.
    for (const QString& f : e.a_retirer) static_cast<void>(Retire_copie_livree(e, f.mid(e.dossier.size())));
    Retient_livrees(e);
    // The files only listed left with the mail.
    for (const QString& f : e.fichiers_listes) static_cast<void>(Retire_copie_livree(e, f));
    if ((canal == QLatin1String("TEXTE") || canal == QLatin1String("EMAIL")) && format == QLatin1String("ALL"))
        for (const Etiquette_envoyee& l : e.livrees)
            if (!e.codes_avec_formule.contains(l.code)) e.codes_avec_formule << l.code;
    if (e.livrees.empty()) return;
    // Its confirmations and its message follow what waited for its address, at the end.
    Bilan_destination& b = s.bilans[i];
    b.canal = canal;
    b.echec_llb = echec_llb;
    b.codes = e.codes_elements;
    b.lignes = e.lignes_elements;
    b.livrees = e.livrees;
}

// The end of the sending: what waits leaves, the destinations' confirmations and messages, the stamps
// left to record, the label folder's files archived.
void Finit_envoi(Envoi_etiquettes& e, Etat_envoi& s) {
    Termine_envoi(e, s.bilans, s.en_attente_avant, s.manquantes, s.nb_destinations);
    Marque_restantes(e);
    Archive_sources_envoyees(e);
}

// Serves destination i: its systematic .LLB copy, its own channel and format, its mail. False when
// the sending stopped there (a missing document model): its label files stay, the bag labels as .LLB
// again, and the sending is ended.
bool Sert_destination(Envoi_etiquettes& e, Etat_envoi& s, int i) {
    Remet_elements(e);
    e.destination_journal = Destination_journal(i);
    const QStringList confiees = Etiquettes_confiees(e);
    QString canal = usine.TYPE_DEST_ETIQ[i];
    if (s.r.site_21 && e.mineral) canal = QStringLiteral("FTP");
    // A destination that takes its labels as .LLB files has them so already: a systematic copy would
    // deliver each twice (twice in its combined file, a second mail).
    const bool format_llb =
        usine.FORMAT_FICHIER_ETIQ_DEST[i] == QLatin1String("LLB") &&
        (canal == QLatin1String("TEXTE") || canal == QLatin1String("EMAIL") || canal == QLatin1String("FTP"));
    if (s.r.systematique && !format_llb && (i == 1 || !s.r.sac_sur_vrac)) Copie_systematique_llb(e, i);
    const Livraison l = Livre_destination(e, s, i, canal);
    if (l.arret) {
        Note_manquantes(s.manquantes, confiees, {}, Destination_nommee(i, s.nb_destinations));
        Garde_dues_au_sac(e.dossier, s.prises_par_vrac);
        Remet_etiquettes_sac(e.dossier, s.r.separees && s.r.sac_sur_vrac);
        Finit_envoi(e, s);
        return false;
    }
    Termine_destination(e, s, i, canal, confiees, l.echec_llb);
    return true;
}

// A label leaves the work folder once delivered: a folder that cannot give it up would deliver it
// again with every later sending. Refused, said, before anything leaves.
bool Dossier_refuse(const Envoi_etiquettes& e) {
    const QString refus = Refus_dossier_envoi(e.dossier, e.mineral);
    if (refus.isEmpty()) return false;
    Avertit(refus);
    return true;
}

// Where the earlier sendings left things, put right before this one takes its files: the folder's
// journal of deliveries read, and what they left in the queue of the FTP addresses. False, said,
// when nothing may leave.
bool Reprend_envoi(Envoi_etiquettes& e) {
    // What the earlier sendings delivered, as the folder's journal keeps it.
    if (!Ouvre_journal_livraisons(e)) return false;
    // A file a stopped sending uploaded from the queue, before it could leave it, does not go again.
    Retire_attentes_livrees(e);
    // One an earlier sending made older and stopped before it could withdraw it.
    Retire_attentes_depassees(e);
    return true;
}

}  // namespace

void Document_commerciaux(Envoi_etiquettes& envoi, const labels::Lignes_simplifiees& lignes) {
    if (lignes.empty()) return;
    if (envoi.courriel_a_suivre) {
        envoi.documents_differes.push_back(lignes);
        return;
    }
    const QString code = lignes.front().code_produit;
    if (envoi.documents_commerciaux.contains(code)) return;
    envoi.documents_commerciaux << code;
    // The representatives get each text of a label once.
    if (envoi.journal)
        for (const QString& id : envoi.copies) {
            const Copie_notee* c = envoi.journal->Copie(id);
            if (c && c->code == code && c->langue == lignes.front().langue &&
                envoi.textes_documentes.contains(c->code + QLatin1Char('\t') + c->langue + QLatin1Char('\t') +
                                                 c->empreinte))
                return;
        }
    Envoi_document_commerciaux(lignes, &envoi.documents_a_dire);
}

QString Destination_journal(int i, bool systematique) {
    return QString::number(i) + (systematique ? QStringLiteral(" LLB") : QString());
}

QString Code_site_etiquette() {
    if (usine.CODE_USINE_FABRICATION != 0) {
        const QString site = foundation::Renvoie_code_usine_ORBEN(usine.CODE_USINE_FABRICATION);
        if (!site.isEmpty()) return site;
    }
    return usine.CODE_USINE_ORBEN;
}

void Ajoute_etiquette_envoyee(std::vector<Etiquette_envoyee>& liste, const QString& code, const QString& langue,
                              const QString& espece, const QString& complement) {
    for (const Etiquette_envoyee& e : liste)
        if (e.code == code && e.langue == langue) return;
    liste.push_back({code, langue, espece, complement});
}

bool Est_etiquette_sac(const QString& chemin) {
    if (QFileInfo(chemin).isFile()) {
        labels::Lignes_simplifiees lignes;
        if (labels::Lit_etiquette_simplifiee(chemin, lignes) <= 0) return false;
        return lignes.front().type_etiquette == QLatin1String("S");
    }
    QString nom = chemin.section(QLatin1Char('\\'), -1).section(QLatin1Char('/'), -1);
    const qsizetype plus = nom.indexOf(QLatin1Char('+'));
    nom = plus >= 0 ? nom.left(plus) : nom.section(QLatin1Char('.'), 0, 0);
    const bool vrac =
        nom.endsWith(QLatin1Char('Q')) || nom.endsWith(QLatin1Char('0')) || nom.size() < 6 || nom.size() == 8;
    return !vrac;
}

QString Refus_nom_fichier(const QString& nom) {
    const QString huit = QStringLiteral("Le nom d'un fichier ne doit pas dépasser 8 caractères !");
    const qsizetype point = nom.indexOf(QLatin1Char('.'));
    if (point == 0) return QStringLiteral("Le nom d'un fichier ne peut être vide !");
    if (point > 0) {
        if (point > 8) return huit;
        if (nom.size() - point - 1 > 3)
            return QStringLiteral("L'extension d'un fichier ne doit pas dépasser 3 caractères !");
    } else {
        if (nom.size() > 8) return huit;
        if (nom.contains(QLatin1Char(' ')))
            return QStringLiteral("Le nom d'un fichier ne doit pas contenir d'espaces !");
    }
    const QString interdits = QStringLiteral("%$*!?<>&()[]@§£¤+|`^éèçàù{}='\"");
    for (const QChar c : interdits)
        if (nom.contains(c))
            return QStringLiteral("Un nom de fichier ne doit pas contenir le caractère ") + c + QStringLiteral(" !");
    return {};
}

void Demande_nom_fichier_destination(int i) {
    const QString invite = i == 1 ? QStringLiteral("Entrez le nom du fichier destination des étiquettes vrac : ")
                                  : QStringLiteral("Entrez le nom du fichier destination des étiquettes sac : ");
    for (;;) {
        const std::optional<QString> reponse =
            Saisie_nom_fichier_etiquettes ? Saisie_nom_fichier_etiquettes(invite) : std::nullopt;
        const QString nom = reponse.value_or(QString());
        const QString refus = Refus_nom_fichier(nom);
        if (refus.isEmpty()) {
            usine.NOM_FICHIER_ETIQ_DEST[i] = nom;
            return;
        }
        MsgBox(refus, platform::Boutons::Ok, platform::Icone::Exclamation);
    }
}

Envoi_etiquettes Envoi_fichiers_LLB(const QString& dossier, bool mineral, const QString& commentaire) {
    // The sending's uploads: a server that does not answer costs one wait, not one per file.
    const transfer::Seance_ftp seance;
    Envoi_etiquettes e;
    e.commentaire = commentaire;
    e.dossier = platform::Avec_separateur_final(dossier);
    e.mineral = mineral;
    Etat_envoi s;
    s.r = Lit_repartition();
    if (Dossier_refuse(e)) return e;
    // Two sendings from one work folder at once (two workstations sharing it) would each take the
    // same label files and deliver them both, before either could note it: one at a time.
    const platform::Verrou_dossier verrou(e.dossier);
    if (!verrou.Acquis()) {
        Avertit(QStringLiteral("Un autre envoi d'étiquettes se fait en ce moment depuis le dossier de travail ") +
                e.dossier +
                QStringLiteral(" (sur un autre poste ?) : aucune étiquette n'est envoyée. Les étiquettes y restent et "
                               "ne sont pas marquées envoyées ; recommencez l'envoi une fois l'autre fini."));
        return e;
    }
    if (!Reprend_envoi(e)) return e;
    // A bag label the bulk destination took and the bag one not waits for the bag one alone.
    s.dues = Remet_etiquettes_sac(e.dossier, s.r.separees && s.r.sac_sur_vrac);
    Repartit_fichiers(e, s);
    // The labels that wait for the destinations' FTP addresses since an earlier sending: they leave
    // with this one, joined to its files of the same names or at its end.
    const std::vector<Attente_usine> attentes = Attentes_usine();
    if (!Prend_fichiers(e, s, attentes)) return e;
    s.en_attente_avant = Etiquettes_en_attente_usine(attentes);
    Ecrit_journal(s.vrac.isEmpty() ? QStringLiteral("Envoi_fichiers_LLB : Aucune étiquette à envoyer...")
                                   : QStringLiteral("Envoi_fichiers_LLB : ") + QString::number(s.vrac.size()) +
                                         QStringLiteral(" à envoyer..."));
    s.nb_destinations = !s.sac.isEmpty() && s.r.separees ? 2 : 1;
    for (int i = 1; i <= s.nb_destinations; ++i) {
        if (s.nb_destinations == 2) Place_etiquettes_sac(e, s, i);
        if ((i == 1 ? s.vrac : s.sac).isEmpty()) continue;
        if (!Sert_destination(e, s, i)) return e;
    }
    Garde_dues_au_sac(e.dossier, s.prises_par_vrac);
    Finit_envoi(e, s);
    // Said once the last destination is served, and only when the tables took labels: those they
    // refused were listed.
    if (s.ecrites_feru > 0) Annonce(QStringLiteral("Etiquettes envoyées !"));
    if (s.ecrites_nutriciel > 0) Annonce(QStringLiteral("Etiquettes envoyées à Nutriciel !"));
    return e;
}

}  // namespace label_delivery
