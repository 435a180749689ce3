#pragma once
// The label sending batch: every simplified label file (.LLB) of a folder delivered to the open
// factory's label destinations, the bulk one (index 1) and, when the factory sends its bag labels
// elsewhere (DIFF_DEST_ETIQ_VRAC_SAC), the bag one (index 2); each by its channel (a folder, a
// mail or an FTP server) and its file format; then the confirmation mails. Each delivery is written
// down in the folder's delivery journal as it happens (transfer/dispatch/delivery_journal.h), and each label is
// stamped as sent as soon as every destination of the sending has it; the sending leaves the list
// of the labels that reached their destinations and of those it stamped.
//
// A label counts as sent once its destination has it: its file copied and checked, uploaded, or
// mailed; when it goes to both destinations (a bag label also sent to the bulk one), only once each
// has it, and never on its systematic .LLB copy alone: stamped, it would leave the labels to send
// while a destination still misses it. The user is told which labels missed which destination. A
// label whose upload failed waits in the pending FTP folder of that address
// (transfer/dispatch/pending_ftp.h), whatever its file's format, and leaves at the end of the next
// sending, when it is counted; a label whose copy or mail failed, or whose failed upload
// could not wait (no pending folder), stays in the folder and is said. A label copied into
// POUBELLE/ of the work folder (its destination folder takes no file) or only listed where it is
// counts only when the destination's mail carried it. A destination whose format is not built
// counts nothing as sent. When the sending stops (a missing document model), the bag labels hidden
// while the bulk destination was served are put back first. A destination that takes rows
// (channels "NUTRICIEL", "FERU", "QIR")
// counts the labels its base took; those it refused are listed to the user and keep their files
// as .err.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "label_delivery/representatives/representative_documents.h"
#include "labels/label_file/label_file.h"
#include "platform/system/program_state.h"
#include "transfer/dispatch/delivery_journal.h"

namespace label_delivery {

// The delivery journal the formula send keeps too (transfer/dispatch/delivery_journal.h).
using transfer::Ajout_note;
using transfer::Copie_notee;
using transfer::Empreinte;
using transfer::Empreinte_fichier;
using transfer::Empreinte_octets;
using transfer::fichier_livraisons;
using transfer::Journal_livraisons;

// The label destinations as the journal names them: "1" (bulk) or "2" (bag), "1 LLB" / "2 LLB" for
// the systematic .LLB copy.
QString Destination_journal(int i, bool systematique = false);

// One label of the sent-label list.
struct Etiquette_envoyee {
    QString code;
    QString langue;
    QString espece;
    QString complement;
    bool operator==(const Etiquette_envoyee&) const = default;
};

// Appends the label unless it is already in the list (the same code in the same language: each
// language of a label is its own label).
void Ajoute_etiquette_envoyee(std::vector<Etiquette_envoyee>& liste, const QString& code, const QString& langue,
                              const QString& espece = QString(), const QString& complement = QString());

// What one sending did, and the lists its destinations fill as they go.
struct Envoi_etiquettes {
    QString dossier;  // the label files' folder, with its final separator
    bool mineral = false;
    QString commentaire;  // the user's comment, in the mails
    // The mail items of the destination under way: label codes, display lines, attachments.
    int16_t nb_elements_envoyes = 0;
    QStringList codes_elements;
    QStringList lignes_elements;
    QStringList fichiers_joints;
    // The labels the destination under way delivered; an e-mail destination's count once the mail
    // left.
    std::vector<Etiquette_envoyee> livrees;
    // The destination under way's mail will carry its attachments: a file that only the mail
    // carries (a copy kept in POUBELLE/, a file only listed where it is) then counts, once it left.
    // The label files it took leave the sending's folder only then (`a_retirer`), and the files it
    // appended to are put back as they were when the mail does not leave (`a_remettre`).
    bool courriel_a_suivre = false;
    QStringList a_retirer;
    std::vector<std::pair<QString, std::optional<QByteArray>>> a_remettre;
    // The label files of the sending's folder that the destination under way leaves alone: the bulk
    // labels still there while the bag destination is served.
    QStringList ecartes;
    // The label files of the sending's folder the destination under way only listed as its mail's
    // attachments: removed once the mail left, so that they do not leave again with the next send.
    QStringList fichiers_listes;
    // The labels that reached a destination (the sent-label list).
    std::vector<Etiquette_envoyee> etiquettes_envoyees;
    // The labels a folder or mailbox destination of the format ALL delivered: their formula record
    // went with them.
    QStringList codes_avec_formule;
    // The displayed formula version each label's file carried into a file of the formats that carry
    // the label's formula (ALL, KELPO), by label code: the version a label an ALL destination
    // delivered puts into production, though a newer version stored since the lists were read.
    QHash<QString, int32_t> versions_portees;
    // The files whose upload failed (names up to their first "."), waiting for the next send.
    QStringList fichiers_en_echec;
    // The labels whose file was neither uploaded nor kept for the next send (the pending folder
    // cannot be made, a full disk): their files stay in the folder, unsent.
    QStringList non_mises_en_attente;
    // The labels whose document for the sales representatives this sending made: a label that
    // reaches two destinations is documented, and mailed, once.
    QStringList documents_commerciaux;
    // The texts (their digests, "code\tlangue\tdigest") some destination had before this sending: their
    // documents were made then, and a label that brings one of them again (a bag label the bulk
    // destination took while the bag one's server was down, chosen again since) gets none.
    QSet<QString> textes_documentes;
    // The documents of the labels the destination's mail carries: made once that mail left (a label
    // it did not carry is not delivered, and gets none).
    std::vector<labels::Lignes_simplifiees> documents_differes;
    // What their mails gave to tell the user (documents that did not leave): said once, at the end.
    Documents_a_dire documents_a_dire;
    // The names this sending's files took at each place (a destination folder, an FTP address:
    // sending/label_destination.h) with the labels each carries ("code\tlangue"): no label's file
    // replaces another's.
    QHash<QString, QStringList> noms_pris;
    // The names of the files this sending uploaded or put to wait, by FTP address: what waits under
    // another name leaves at the end of the sending, never a second file of one name.
    QHash<QString, QStringList> noms_ftp;

    // The folder's delivery journal (transfer/dispatch/delivery_journal.h), and the label files this sending took:
    // each file's name (its .LLB name) and the copy it was then. A file not taken, or written anew
    // since, is not this sending's to deliver or to remove.
    std::shared_ptr<Journal_livraisons> journal;
    QHash<QString, QString> copies;
    // The destination under way as the journal names it ("1", "2", "1 LLB"...), and the
    // deliveries its mail will make: noted once the mail left.
    QString destination_journal;
    struct Note_differee {
        QString copie, destination;
        bool en_attente = false;
    };
    std::vector<Note_differee> a_noter;
    // The labels ("code\tlangue") this sending stamped as sent, and those whose stamp could not be
    // recorded (the next sending records it).
    QStringList marquees;
    QStringList non_marquees;
    // The copies (the journal's keys) this sending stamped, or found stamped: where the factory's
    // labels are files of its label folder whose sent files are archived, the file each came from
    // leaves that folder for its ARCHIVES/ once its text reached the factory, while it still holds
    // that text (one written anew since stays, to be sent), whichever sending the text left with;
    // in a label folder a group shares, its archives are the group's, each replaced whoever of its
    // users archived that file last. The files archived.
    QStringList copies_marquees;
    QStringList sources_archivees;
    // The labels that waited for an FTP address since an earlier sending and were withdrawn, a newer
    // copy of theirs having reached that address or waiting for it: never an older text after a
    // newer one. Each with the waiting file it left.
    QStringList remplacees;
    // The labels a withdrawn waiting file carried besides, put back into the work folder to leave
    // with the next sending ("code\tlangue"): a destination still misses them, whatever another took
    // from this sending.
    QStringList remises;
    // The waiting files that carry an older text of a label this sending delivered or put to wait
    // and could not be withdrawn from the queue (said, with what to do), by FTP address (its
    // Lieu_ftp): they never leave with this sending, after the newer text.
    QHash<QString, QStringList> retenus_ftp;
    // The journal could not take a note: said once.
    bool journal_en_defaut = false;
    // What the FTP uploads of this sending gave that the user is told in the one box that ends it
    // (sending/label_destination.h, Message_probleme_ftp), for each FTP address an upload to which
    // failed: the first reason its server gave, the labels (as the user reads them) whose file
    // could be neither uploaded nor kept for the next send, those of the systematic .LLB copy
    // likewise, and whether files of that copy wait for the address.
    struct Probleme_ftp {
        QString lieu;     // the address's place (Lieu_ftp)
        QString adresse;  // as the factory's settings give it
        QString motif;
        QStringList non_mises;
        QStringList non_mises_llb;
        bool llb_en_attente = false;
    };
    std::vector<Probleme_ftp> problemes_ftp;
    // The labels ("code\tlangue") whose upload failed, by the destination as the journal names it
    // ("1", "2", "1 LLB"): the box of the FTP problems names each, so a label that missed a
    // destination only for that is not named again among the labels that missed one.
    QHash<QString, QStringList> echecs_ftp;
    // What the servers did, to be said once: refused renames, did not answer, kept part of a cut
    // file (and what became of it).
    QStringList notes_ftp;
};

// After a label reached a destination: its document for the sales representatives, once a sending
// (representatives/representative_documents.h).
void Document_commerciaux(Envoi_etiquettes& envoi, const labels::Lignes_simplifiees& lignes);

// The site written into the factories' label tables: that of the factory that makes the formulas
// (CODE_USINE_FABRICATION) when there is one and it is known, else the open factory's.
QString Code_site_etiquette();

// Whether a label file is a bag label: by its first line's label type ("S") when the file exists,
// else by its name: the name after the last folder separator, cut before its first "+" (or, with
// none, its first "."), is a bulk label when it ends with "Q" or "0", has fewer than 6 characters or
// exactly 8.
bool Est_etiquette_sac(const QString& chemin);

// The answer to the destination name prompt ("?"): empty when the name is accepted, else the
// message that refuses it.
QString Refus_nom_fichier(const QString& nom);

// The prompt of a destination name: the answer typed, nothing when the box is cancelled (taken
// as an empty name). Set by the program's wiring.
using Saisie_nom = std::function<std::optional<QString>(const QString& invite)>;
#define LABEL_DELIVERY_BATCH(X) X(Saisie_nom, Saisie_nom_fichier_etiquettes, nullptr)
PIRANDEL_VARIABLES_PROGRAMME(LABEL_DELIVERY_BATCH)

// Asks the name of destination i (1 bulk, 2 bag) until it passes the checks, and keeps it as the
// factory's NOM_FICHIER_ETIQ_DEST(i) until the factory is read again.
void Demande_nom_fichier_destination(int i);

// Sends the label files of `dossier` ("CM*.LLB" with `mineral`, the others without) to the open
// factory's label destinations. Each label is stamped as sent as soon as every destination the
// sending gave it has it (`marquees`); the deliveries are noted in the folder's journal as they
// happen (transfer/dispatch/delivery_journal.h).
Envoi_etiquettes Envoi_fichiers_LLB(const QString& dossier, bool mineral, const QString& commentaire = QString());

}  // namespace label_delivery
