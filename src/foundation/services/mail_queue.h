#pragma once
// The messages that did not leave, kept to leave later, each once. A road whose message matters (the
// announcement of a supplemented formula switched on or off, a label document for the sales
// representatives) puts it in the queue of its work folder before it sends it, and takes it out
// once every recipient list has it; a message that did not leave for some lists stays, for those
// lists alone, and leaves at the road's next pass, oldest first. It survives the program stopped at
// any point: what a stop leaves in the queue is sent again by the next pass, never what was noted
// sent.
//
// The queue is the folder AttenteCourriel/ of the work folder (REP_TEMP), one folder per message,
// named for its making (the program's clock, then a count and a random part), so that the names sort
// in the order the messages were made. A message's folder holds its file COURRIEL.TXT (UTF-8, a
// field per line, "NAME<TAB>value", each value percent-encoded, the last line "FIN") and copies of
// its attachments (in "1/", "2/"...: each keeps its name). It is made whole in a hidden folder, then
// renamed into place; it is taken out the same way: renamed hidden, then removed. Hidden leftovers of
// a stop are cleared by the next pass.
//
// A work folder may be shared by the users of a group (two workstations): a message's folder is
// locked by the process that makes, finishes or sends it (platform::Verrou_dossier, dropped by the
// system when the process ends), and no other process touches it meanwhile; its road's later
// messages to the same addresses wait behind it, so that each address receives a road's messages in
// their order.
//
// A message may be made "prepared" before the step it announces (a switch stored in a base): its
// road keeps what it needs to finish it (`preparation`) and rewrites it ready once the step is done.
// A prepared message a stopped program left is finished by the road's next pass, from what the
// step left in its base (the `finit` of Envoie_courriels_en_attente).
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/services/mail.h"

namespace foundation {

// A message of the queue.
struct Courriel_garde {
    QString genre;     // the road it belongs to ("annonce", "document"): each road sends and names its own
    QString objet;     // what it carries, as the user is told of it ("l'annonce ...", "le document ...")
    QString cle;       // a later message of the same road and key supersedes it (empty: none)
    QDateTime moment;  // when it was made (the program's clock)
    // Its subject, comment and items; its recipients are `listes`, its attachments those given when
    // it was put in the queue (read from its copies afterwards).
    Rapport_envoi rapport;
    QStringList listes;  // the recipient lists it has still to reach, each one call of Envoi_courriel
    Usine_courriel usine;
    QStringList preparation;  // not empty: prepared, what its road needs to finish it
    // Set by the queue: the message's folder, and why it did not leave at the last try.
    QString dossier;
    QString raison;
};

// The queue's folder: REP_TEMP + "AttenteCourriel/".
QString Dossier_courriels_en_attente();

// A message put in the queue and held by this process while the object lives: no other process
// sends or finishes it meanwhile. Dropped (the process ended) it waits for a pass.
class Courriel_en_file {
public:
    // Puts the message in the queue, whole (its attachments copied into it) or not at all.
    explicit Courriel_en_file(Courriel_garde courriel);
    ~Courriel_en_file();
    Courriel_en_file(const Courriel_en_file&) = delete;
    Courriel_en_file& operator=(const Courriel_en_file&) = delete;

    // Whether it is in the queue; else Erreur() says why in French.
    bool Garde() const { return garde; }
    QString Erreur() const { return erreur; }
    const Courriel_garde& Courriel() const { return courriel; }
    // Its new content (its preparation done, its lists left), written whole in place of the old;
    // false (Erreur() says why) when it stays as it was. Its attachments are not changed.
    [[nodiscard]] bool Remplace(const Courriel_garde& nouveau);
    // Takes it out of the queue; false (Erreur() says why) when it stays.
    [[nodiscard]] bool Retire();

private:
    struct Verrou;
    Courriel_garde courriel;
    std::unique_ptr<Verrou> verrou;
    bool garde = false;
    QString erreur;
};

// What a pass did: the messages of its road that left for every list (as they were), and those that
// still wait, each with why (`raison`), its `listes` those it has still to reach.
struct Bilan_courriels {
    std::vector<Courriel_garde> partis;
    std::vector<Courriel_garde> restants;
    // Messages that cannot be read (a file damaged): their folders, left as they are.
    QStringList illisibles;
    // Messages that left for a list but could not be noted so (a disk gone read-only): they may
    // leave for it again. Each text says which, for the user.
    QStringList avertissements;
};

// How a prepared message a stopped program left is finished: the message as its step left it (its
// lines of what was really done), or nothing when there is nothing to send (it leaves the queue);
// `std::nullopt` inside the outer optional cannot be told from that, so a failure to read what the
// step left throws platform::Erreur_base (the message stays prepared for a later pass).
using Fin_preparation = std::function<std::optional<Courriel_garde>(const Courriel_garde& prepare)>;

// Sends the messages of the road `genre`, oldest first: each list that receives one is taken out of
// it at once, and it leaves the queue once none is left; the addresses of a list it missed keep it
// (those of the list that received it do not), and the road's later messages are not sent to those
// addresses before it leaves (to the other addresses of their lists they go). A message held by
// another process (being made, finished or sent there) is left to it, and its addresses wait for it
// too. Once the mail system cannot be reached (the server down or silent), nothing more is tried in
// the pass: the messages left wait, for that cause. A message sent again after its making says so in
// its comment, with the day and hour it was made.
// `finit` finishes the prepared messages a stopped program left (none: they wait). Without
// `envoyer`, only that is done: nothing is sent (a road about to change what `finit` reads finishes
// what a stop left first).
Bilan_courriels Envoie_courriels_en_attente(const QString& genre, const Fin_preparation& finit = {},
                                            bool envoyer = true);

// Takes out of the queue the messages of the road `genre` and key `cle` that wait (not those held by
// another process): a newer message of the same key supersedes them. Gives how many were taken.
int Retire_courriels_de_cle(const QString& genre, const QString& cle);

// The messages of the road that wait in the queue now, oldest first (read only, held or not).
std::vector<Courriel_garde> Courriels_en_attente(const QString& genre);

}  // namespace foundation
