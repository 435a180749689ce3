#pragma once
// The files waiting for an FTP destination. A file whose send failed waits, for the address it was
// meant for and no other, in a folder of that address under AttenteFTP/ of the work folder; the
// next send to that same address sends it first, and it leaves the folder once the server has it.
// Two destinations (the management and the factory stage, two factories of one site, a label
// destination) therefore never receive each other's files.
//
// An address's folder is named after its user, host and remote folder, never its password (which
// may be corrected between two sends), followed by a short digest of them, so that two addresses
// never share a folder whatever the cleaning of their names makes of them. The folders are the
// user's alone, or the group's in a work folder a group shares
// (platform::Prepare_sous_dossier_de_travail): no one outside can put a file there to be sent, or
// take one, and each user of the group sends what another left waiting.
//
// The formula dispatcher uses it for every file it sends; any other road that sends files by FTP
// (the labels) takes the same three calls.
//
// Every upload to an address goes under a temporary name renamed once the server holds the file
// whole (foundation::Envoie_ftp), so that a factory never reads a file half sent under its name.
// An address whose server refuses renames for good (it will not take a file's old name) is noted in
// its pending folder, in the hidden file ".renommage_refuse" (lists of waiting files leave hidden
// files out); from then on its files go up under their final name, and the user is told once.
// Removing that file makes the next upload try the rename again. A server that takes the old name
// but refuses the new one (a file held a moment by an antivirus) fails that upload only, the file
// waiting; it is noted in ".renommage_echoue", and only when a later send is refused again is it
// taken for a server that refuses renames.
//
// An upload cut once the server opened the file (a link dropped mid-upload) leaves nothing on the
// server under the factory's name or a temporary one: what the server kept is removed at once where
// it lets it; else it is noted in the address's pending folder (under "_a_retirer/", with the
// bytes sent under a final name) and removed at the next send to that address, before anything
// else goes up there, unless another whole file took its place meanwhile. Each is said.
//
// The uploads of one send (Seance_ftp) stop trying an address whose server did not answer (the
// connection taken and no word said, FTP_DELAI_CONNEXION): its other files wait for the next send
// without being tried, and the user is told once.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/services/ftp.h"
#include "platform/system/folder_lock.h"
#include "transfer/dispatch/delivery_journal.h"

namespace transfer {

// The pending folder of one FTP address: REP_TEMP + "AttenteFTP/" + the address's own folder.
QString Dossier_attente_ftp(const QString& adresse);
// The folder of every address's pending folder: REP_TEMP + "AttenteFTP/".
QString Racine_attente_ftp();

// The folder where the files a waiting file carries are kept (the label files of a label
// destination's file, by which its labels are counted once it leaves): in the address's pending
// folder, under "_contenus/" + the waiting file's name. It is never sent itself.
QString Dossier_contenu_attente(const QString& adresse, const QString& nom);
// The same, for the file `nom` of the pending folder `dossier` (an address's, ending with "/").
QString Contenu_du_fichier_en_attente(const QString& dossier, const QString& nom);
// That folder, then those a stop while the file was put to wait may have left beside it (the new
// content not yet in its place, the old one set aside), each ending with "/".
QStringList Contenus_possibles_du_fichier_en_attente(const QString& dossier, const QString& nom);

// What a waiting file carries: files by name and content.
using Contenu_attente = std::vector<std::pair<QString, QByteArray>>;

// Keeps a copy of the file for the address, under `nom` (its own name when empty): it replaces an
// older pending file of that name, which the new one supersedes, and what that one carried (a
// caller whose new file does not carry all of it must not call this). `contenu`: the files it
// carries, written beside it; the copy is kept only with all of them. False, journaled, when it
// cannot be made: nothing of it is left in the pending folder, and what waited there under that
// name still does.
bool Met_en_attente_ftp(const QString& chemin, const QString& adresse, const Contenu_attente& contenu = {},
                        const QString& nom = QString());

// What became of one file sent to an address.
enum class Issue_ftp {
    Envoye,      // the server has it
    En_attente,  // the send failed: a copy waits for the address's next send
    Non_envoye,  // the send failed and no copy could be kept (the pending folder cannot be made, a
                 // full disk): the file is the caller's to keep
};

// What one upload to an address gave.
struct Bilan_ftp {
    QString nom;  // the remote name
    Issue_ftp issue = Issue_ftp::Non_envoye;
    // Sent: what confirmed it (Mot_confirmation_ftp gives the word for a journal).
    foundation::Confirmation_ftp confirmation = foundation::Confirmation_ftp::Inconnue;
    QString motif;              // not sent: why, in French, for the user to see
    bool sans_reponse = false;  // not sent: the server did not answer, now or earlier in the send
    bool non_essaye = false;    // not sent: not even tried, the server did not answer earlier
    // Not sent, after the server had taken part of the file: the names that part was removed from
    // at once, and those it stays under until the next send to the address removes it.
    QStringList retires;
    QStringList restes;
    // What the send says to the user of the address, each once: its server refuses renames (its
    // files now go up under their final name) or refused one; it did not answer; what a cut upload
    // left there and what became of it, now or at this send from an earlier one. Every upload to the
    // address carries those gathered so far in the send: a road says each text once.
    QStringList notes;
};

// One send's FTP uploads (a formula send, a label send), from its start to its end: an address
// whose server did not answer is not tried again before it ends, what earlier sends left on an
// address's server is dealt with at the send's first upload there, and the notes of each address
// gather. Each road keeps one for the length of its send; one made while another lasts is part of
// it. An upload made outside any is a send of its own.
class Seance_ftp {
public:
    Seance_ftp();
    ~Seance_ftp();
    Seance_ftp(const Seance_ftp&) = delete;
    Seance_ftp& operator=(const Seance_ftp&) = delete;
};

// Sends one local file to the address under "/" + `nom` (its own name when empty). When the send
// fails the file waits for that address under that name with what it carries (Met_en_attente_ftp).
Issue_ftp Envoie_ou_met_en_attente_ftp(const QString& chemin, const QString& adresse,
                                       const Contenu_attente& contenu = {}, const QString& nom = QString());
// The same, with the whole outcome in `bilan`.
Issue_ftp Envoie_ou_met_en_attente_ftp(const QString& chemin, const QString& adresse, const Contenu_attente& contenu,
                                       const QString& nom, Bilan_ftp& bilan);
// The same, true only when it was sent (a caller whose file stays in its folder whatever happens).
bool Envoie_fichier_ftp(const QString& chemin, const QString& adresse);

// Sends the files waiting for the address, those that `garde` accepts (all when it is empty), in
// the order of their names; each leaves the folder once sent, the others stay. `parti` is told of
// each file sent, with the folder of what it carries, before the file and that folder go. Gives the names
// sent.
QStringList Renvoie_fichiers_en_attente(
    const QString& adresse, const std::function<bool(const QString& nom)>& garde = {},
    const std::function<void(const QString& nom, const QString& dossier_contenu)>& parti = {});
// The same, with the outcome of each file tried appended to `bilans`, in order (Envoye, or
// En_attente: it still waits).
QStringList Renvoie_fichiers_en_attente(
    const QString& adresse, const std::function<bool(const QString& nom)>& garde,
    const std::function<void(const QString& nom, const QString& dossier_contenu)>& parti,
    std::vector<Bilan_ftp>& bilans);

// The uploads of the work folder's files that a stopped workstation left in the middle (the program
// killed while its transfer program ran): each upload is noted in the work folder's hidden
// ".envois_ftp/" for as long as it runs, with the transfer program's own witness of each step; a
// note left behind tells whether the file was delivered under its final name and the names it may
// have left on the server.
QString Dossier_envois_ftp_en_cours();
struct Envoi_interrompu {
    QString dossier;  // the address's pending folder
    QString note;     // the note's own folder
    QString nom;      // the remote name
    QString fichier;  // the local file sent, and its identity and digest then
    Empreinte_fichier copie;
    bool livre = false;       // the file stands whole under its final name
    QStringList temporaires;  // the temporary names it went under
    QString final_;           // sent under its final name: that name, which may hold part of it
    std::shared_ptr<platform::Verrou_dossier> verrou;  // held while the note is dealt with
};
// Those left behind, each locked for its caller (the note of an upload still running is not one).
std::vector<Envoi_interrompu> Envois_interrompus();
// Settles one: what it may have left on the server (not delivered) is noted to be removed at the
// next send to its address, as a cut upload's is; then the note goes. A road whose own journal
// notes a delivered one as delivered settles it so too.
void Solde_envoi_interrompu(const Envoi_interrompu& e);

// A waiting formula file carries the description of its formulas (dispatch/formula_queue.h) under
// this name among its files: what it carries is formulas, not labels.
inline const QString fichier_description_formules = QStringLiteral("_FORMULES.TXT");

// Whether a waiting file carries labels of its own (a label destination's file).
bool Porte_un_contenu(const QString& adresse, const QString& nom);
// Whether a waiting file carries the description of its formulas.
bool Porte_des_formules(const QString& adresse, const QString& nom);

// Removes the file waiting for the address under `nom`, and what it carries: a file of that name
// that left with all it carried has superseded it. False (Erreur_ecriture() says why) when it stays.
[[nodiscard]] bool Retire_fichier_en_attente(const QString& adresse, const QString& nom);
// The same, for the file `nom` of the pending folder `dossier` (that of an address the destination
// no longer is, whose formulas left by the new one).
[[nodiscard]] bool Retire_du_dossier_en_attente(const QString& dossier, const QString& nom);

}  // namespace transfer
