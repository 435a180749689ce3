#pragma once
// The delivery of the simplified label files of a sending's folder, as they are, to one label
// destination of the open factory: by copy into the destination folder, or by FTP. The batch
// (label_batch.h) calls it for a destination of format "LLB" and for the systematic delivery of
// the .LLB files (ENVOI_SYSTEMATIQUE_LLB).
//
// Before anything it proves that the destination folder takes a file (TOTO.TXT is written there,
// then removed);
// a folder that does not is replaced, until the factory is read again, by POUBELLE/ of the work
// folder. A label copied there reaches no one and is not counted, unless the destination's mail
// carries the copy; a label uploaded leaves from the sending's folder and counts as any upload.
// The files a destination only lists where they are (a fixed name beginning with "*") count only
// when its mail carries them.
#include "label_delivery/sending/label_batch.h"
#include "labels/label_file/label_file.h"
#include "transfer/dispatch/pending_ftp.h"

namespace label_delivery {

// A warning of the sending: noted in the journal, and shown.
void Avertit(const QString& texte);
// A label as the user reads it: its code, followed by its language in brackets when not French.
QString Affiche_etiquette(const QString& code, const QString& langue);

// The label files of a sending in `dossier`: a mineral order's ("CM...") with `mineral`, the
// others without; never those of `ecartes`.
QStringList Fichiers_etiquettes(const QString& dossier, bool mineral, const QStringList& ecartes = {});
// The code the label file `nom` of `dossier` (read into `lignes`) is counted and stamped under: the
// code its road noted when it wrote it (labels/label_file/label_identity.h); never read back from
// its name, which lost the characters no file name holds and may have a "_" of its own
// ("E22_002.LLB" is the label E22_002, not E22). A file that has no note (a factory's label file
// copied from its folder, one put there by hand or by an older version): its first line's product
// code when its name was made of it, else its name without ".LLB" and without its language's suffix.
QString Code_etiquette(const QString& dossier, const QString& nom, const labels::Lignes_simplifiees& lignes);

// Why the label files of `dossier` cannot be sent now, or nothing when they can. A label leaves the
// folder once delivered, and one that could not leave would be delivered again by every later
// send: the folder must take a file and give it up again (not read-only, not full), and each
// label file of the send ("CM..." with `mineral`) must be one the program may remove.
QString Refus_dossier_envoi(const QString& dossier, bool mineral);
// Opens the folder's delivery journal for the sending (transfer/dispatch/delivery_journal.h); false, said, when it
// cannot be kept (nothing may leave then). A journal with lines no one can read is said, and the
// sending goes on only when the user wants it to.
[[nodiscard]] bool Ouvre_journal_livraisons(Envoi_etiquettes& e);
// Takes the label files `destinations` gives (name -> the journal's destinations of this sending):
// each file's copy noted in the journal before anything leaves. A copy an earlier sending already
// delivered to every destination it has now (a sending stopped before its end, a folder that turned
// read-only) is not sent again: its label is stamped when it was not, its file goes, and the user
// is told, and it joins the sent-label list. Those that remain are taken (`e.copies`); the stamps an
// earlier sending could not record are recorded; the journal keeps the copies of `attentes` (what
// waits for the FTP addresses, Attentes_usine). False, said, when the journal cannot take the
// notes: nothing may leave.
struct Attente_usine;
[[nodiscard]] bool Prend_fichiers_envoi(Envoi_etiquettes& e, const QHash<QString, QStringList>& destinations,
                                        const std::vector<Attente_usine>& attentes);
// The label files of the sending the destination under way takes: those the sending took, still
// the very copies it took, not set aside (`e.ecartes`), and not already delivered to that destination
// by an earlier sending (or waiting for its address).
QStringList Fichiers_envoi(const Envoi_etiquettes& e);
// Whether `octets`, just read from the sending's file `nom`, are the copy the sending took: a file
// written anew since is the next sending's.
bool Est_copie_prise(const Envoi_etiquettes& e, const QString& nom, const QByteArray& octets);
// The journal's key of the label copy a file of this sending, or a copy that waited for an FTP
// address, is.
QString Copie_portee(const Envoi_etiquettes& e, const QString& fichier, const QString& copie = QString());
// Notes, right after it happened, that the destination under way has the label file's copy
// (`fichier`: the sending's file, or a copy that waited for the FTP address, then `copie` and the
// destination it waited for); with `en_attente`, that it waits for the destination's FTP address.
// A copy every destination of its sending has is stamped as sent at once. With the destination's
// mail to follow, the notes wait for it to leave (Note_livraisons_differees).
// With `a_marquer`, the stamp waits for Marque_livrees: the labels a file carries together are each
// noted before any of them is stamped, so that a stop at a stamp never leaves one of them unnoted.
void Note_livraison(Envoi_etiquettes& e, const QString& fichier, bool en_attente = false, const QString& copie = {},
                    const QString& destination = {}, QStringList* a_marquer = nullptr);
// Stamps the copies `ids` whose every destination has them.
void Marque_livrees(Envoi_etiquettes& e, const QStringList& ids);
// Whether the destination (as the journal names it) has the copy the sending took under `nom`, or
// that copy waits for its FTP address.
bool Tenue_par(const Envoi_etiquettes& e, const QString& nom, const QString& destination);
// The file `chemin` now holds the copy the sending took under `nom` as well (a bag label's hidden
// twin): noted, so that it is known for that copy.
void Note_autre_fichier(Envoi_etiquettes& e, const QString& nom, const QString& chemin);
// Stamps as sent, at the end of the sending, each label of the sent-label list that no delivery of
// its copy stamped (one whose note the journal could not take, or that waited in a file parked by
// an older version).
void Marque_restantes(Envoi_etiquettes& e);
// Once the destination's mail left: the deliveries it made.
void Note_livraisons_differees(Envoi_etiquettes& e);
// Removes a label file of the sending's folder once its copy was delivered: only while it is still
// that very copy. One written anew meanwhile stays, to leave with the next sending, and the user is
// told; one that cannot be removed is said (Retire_fichier_etiquette). True when it went.
[[nodiscard]] bool Retire_copie_livree(Envoi_etiquettes& e, const QString& nom);
// Removes a label file of the sending's folder that can give nothing (or that its delivery noted);
// false after a message naming the file and why, which stays: the journal tells the next sending
// what became of its copy.
[[nodiscard]] bool Retire_fichier_etiquette(const QString& dossier, const QString& nom);
// A label delivered: its mail item (code, display line) and its place among the destination's
// delivered labels.
void Note_etiquette_livree(Envoi_etiquettes& e, const QString& code, const labels::Lignes_simplifiees& lignes,
                           const QString& ligne_affichee);

// A label as a destination's file carries it: the code and language it is counted under, and its
// label file: in the sending's folder, or the copy kept with a file that waited for its FTP address
// since an earlier sending (`en_attente`: not the sending's to remove).
struct Etiquette_portee {
    QString code;
    QString langue;
    QString fichier;
    bool en_attente = false;
    // A copy that waited: the journal's key of the copy, and the destination it waited for (empty for
    // one parked by an older version).
    QString copie = {};
    QString destination = {};
};

// Whether the copy a waiting label's file carries reached another destination already (a bag label
// that reached the bag destination while the bulk one's server was down): it had its document then,
// and the representatives do not get that text a second time when it leaves.
bool Documentee_ailleurs(const Envoi_etiquettes& e, const Etiquette_portee& p);

// The labels the file `nom` waiting for the FTP address carries (none when nothing waits under that
// name).
std::vector<Etiquette_portee> Etiquettes_en_attente(const QString& adresse, const QString& nom);

// The places a destination's files land in, each known whatever its spelling: a folder, and an FTP
// address (without its password).
QString Lieu_dossier(const QString& dossier);
QString Lieu_ftp(const QString& adresse);

// The name of one label's own file at its places (`adresse`: its FTP address, or empty): `nom` when
// no other label of this sending took that name there, nor waits under it for that address; else
// `nom` with "_" and the label's language before its extension, then "_2", "_3"... It is taken for
// the label. The factories read one file per label: a second label under the same name would
// replace the first.
QString Nom_libre(Envoi_etiquettes& e, const QStringList& lieux, const QString& adresse, const QString& nom,
                  const QString& code, const QString& langue);
// Takes the name of a file that gathers labels at its places: false (said, the labels stay in the
// sending's folder) when another destination of this sending already took it there for other
// labels, whose file this one would replace.
bool Prend_nom_commun(Envoi_etiquettes& e, const QStringList& lieux, const QString& nom,
                      const std::vector<Etiquette_portee>& etiquettes);

// Uploads a destination's file `chemin` (of destination `i`) to an FTP address under `nom` (its
// own name when empty). The labels of what waited under that name for the address are among
// `etiquettes`, or were: once the upload succeeds, the waiting file is superseded and goes, and the
// journal notes each label delivered with what confirmed the upload (the server's size, a listing,
// or its "226" where it says nothing more). When it fails the file waits for the address's next
// send with the label files it carries and their codes, by which its labels are counted once it
// leaves (transfer/dispatch/pending_ftp.h); a file waiting under that name with other labels is
// never replaced (the upload is then neither sent nor kept). A failure, with the server's reason,
// and a server's word to say once are kept for the box that ends the sending
// (Message_probleme_ftp); nothing is shown here.
transfer::Issue_ftp Envoie_fichier_etiquettes(Envoi_etiquettes& e, const QString& chemin, const QString& adresse,
                                              const std::vector<Etiquette_portee>& etiquettes,
                                              const QString& nom = QString());

// Writes a destination's file whole, through a new file renamed in its place. A destination that
// mails or uploads its files (channel "EMAIL" or "FTP", and the waste folder) writes them in its folder
// only to do so: they are the send's own, as the work folder's (platform::Remplace_fichier_de_travail),
// replaced whichever workstation of a folder they share wrote them last. A folder destination's
// ("TEXTE") is the factory's: a file there this user may not write is refused, as any program does
// (platform::Remplace_fichier_octets). False, Erreur_ecriture() saying why, when it is not written.
[[nodiscard]] bool Remplace_fichier_destination(const QString& chemin, const QByteArray& contenu, const QString& canal);

// What waits for the FTP addresses of the factory's label destinations, each address once: the
// labels of each waiting file, with its address's place (Lieu_ftp) and its name.
struct Attente_usine {
    QString lieu;
    QString nom;
    Etiquette_portee portee;
};
std::vector<Attente_usine> Attentes_usine();
// The labels among `attentes`, as "code\tlangue"; not those of the files `sauf` names (by
// Lieu_ftp), which do not leave.
QStringList Etiquettes_en_attente_usine(const std::vector<Attente_usine>& attentes,
                                        const QHash<QString, QStringList>& sauf = {});
// The labels waiting now, all of them.
QStringList Etiquettes_en_attente_usine();

// The one box that ends a sending whose FTP uploads failed, empty when none did and nothing waits:
// "Problème de transfert FTP !", then for each FTP address (shown without its password) the labels
// that wait for it (`attentes`, but those of a file kept back) and where, those that could neither
// leave nor wait and where they stay, and the reason its server gave for the first failed upload.
// When files of the systematic .LLB copy wait, the warning that they will be sent again follows the
// first line.
QString Message_probleme_ftp(const Envoi_etiquettes& e, const std::vector<Attente_usine>& attentes);

// Sends what still waits for the FTP addresses of the factory's label destinations, each address
// once: the .LLB files and the files of the other formats, which carry their labels; never a file
// of a name this sending already sent or put to wait at that address, nor one it kept back
// (`retenus_ftp`). Each label that leaves joins
// the sent-label list; it is given back with its destination (the first whose address it waited
// for) and its mail item's display line.
struct Etiquette_partie {
    int destination = 1;
    QString code;
    QString ligne;
};
std::vector<Etiquette_partie> Renvoie_etiquettes_en_attente(Envoi_etiquettes& envoi);

// What a stopped sending left in the queue of the factory's label addresses: a waiting file that went
// up (the journal notes one of the labels it carries delivered to the destination it waited for)
// before it could leave the queue. It leaves the queue without going up again, each of its labels
// noted delivered (and stamped once every destination of its sending has it); one that cannot leave
// the queue is kept back from this sending (`retenus_ftp`), and the next finds it the same way.
void Retire_attentes_livrees(Envoi_etiquettes& e);

// What waits for the factory's label addresses and carries a label whose destination already holds a
// later-taken text of it (it reached the destination by another road while the server was down, the
// journal says): withdrawn from the queue, as an older text must never reach the factory after a
// newer one; the other labels the file carries go back to the work folder. Said.
void Retire_attentes_depassees(Envoi_etiquettes& e);

// Removes a label file of the sending's folder that the destination under way took; when its mail
// carries its files, only once the mail left (kept until then). True when it went now.
bool Retire_etiquette(Envoi_etiquettes& e, const QString& chemin);
// A file the destination under way appended to, as it was before (none: it did not exist): put back
// when its mail does not leave, so that its labels are not appended twice.
void Retient_etat_fichier(Envoi_etiquettes& e, const QString& chemin, const std::optional<QByteArray>& avant);

// The folder where the files of a destination folder that takes none are kept.
QString Dossier_poubelle();

// Delivers the .LLB files of `envoi.dossier` to destination `i` (1 bulk, 2 bag). `garder`: the
// files stay in the folder (the systematic delivery, before the destination's own format);
// `ftp_systematique`: uploaded even when the destination's channel is not "FTP". Fills the mail
// items and `envoi.livrees` with what reached the destination; a file whose upload failed waits
// for the next send (`envoi.fichiers_en_echec`) or, when it cannot, stays in the folder
// (`envoi.non_mises_en_attente`). False when an upload failed. A destination that uploads its files
// one by one without an FTP address is refused with a message; its files stay.
bool Envoi_fichiers_LLB_destination(Envoi_etiquettes& envoi, int i, bool garder, bool ftp_systematique);

}  // namespace label_delivery
