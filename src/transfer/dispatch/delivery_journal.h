#pragma once
// The delivery journal of a work folder: what each copy of a file a send took (a label file, a
// formula file) has reached. A delivery
// cannot be taken back (a factory's combined file appended to, a mail gone, a file on its server),
// so each one is written down, on the disk, right after it happens and before anything else (the
// label's stamp, its file's removal); a send stopped at any point (the program killed while a mail
// or an upload hangs, the workstation shut down) leaves the next one what it needs: it never
// delivers a noted delivery again, and it finishes what the stopped one had not (the stamp, the
// removal of the copy).
//
// A copy is one file's content as it was when a send took it: its bytes (their SHA-256) and the
// file that held them (platform::Identite_fichier: a file written anew, even with the same bytes, is
// another copy, its time of writing another). A file put back with its size and time, as a work
// folder restored from a backup or copied with its times, is that very copy, whatever its file's
// number now. A copy is removed from the work folder only while the file there is still that
// very copy: a label written anew meanwhile (by another workstation on a shared folder, a transfer of
// the same label) is a new copy, which stays and leaves with the next send.
//
// The label send's journal is the folder's hidden ".LIVRAISONS.TXT", UTF-8, a record per line, its
// fields percent-encoded and separated by TABs, the last field a check of the others: a line cut by a
// stop, or garbled, is no record.
//   C  copy  digest  file identity  name  code  language  destinations   a send took the copy, for these destinations
//   A  copy  file identity                                                another file holds the copy (its .LLS twin,
//                                                                         its place in the FTP queue)
//   L  copy  destination  time  [evidence]                                that destination has it (for an upload,
//                                                                         what confirmed it: "taille", "liste",
//                                                                         "presence" or "226")
//   P  copy  destination  time                                            it waits for that destination's FTP address
//   R  copy  destination  time                                            withdrawn from that destination's FTP queue
//   T  copy  time                                                         its label is stamped as sent (its formulas
//                                                                         put into production)
//   O  copy  time taken  [source  source digest]                          where its text comes from: when it was
//                                                                         taken, which its stamp says, and the
//                                                                         file it was copied from, as it was then
//   F  file  size before  digest after  destination  copies               a send added the copies to that file
// A label destination is "1" (bulk) or "2" (bag), or "1 LLB" / "2 LLB" for the systematic .LLB copy.
// The formula send keeps the same records in its own journal (formula_deliveries.h says what its
// fields hold).
//
// The file a destination's labels are added to, at the end of what earlier sends wrote (the
// factory's combined file the workstation keeps), is written before its upload or its mail: the
// "F" note, made before it is written, tells the next send what a stopped send added there that its
// destination was never known to have (the stop may have come between the delivery and its note):
// those copies stay in the file, which the next send carries on without adding their texts again,
// noting them delivered with it, so that a label is in it once and the file only grows. The note
// and its copies are kept until then, though the label files of those copies were written anew
// meanwhile (the labels transferred again).
#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>

#include "platform/text/textfile.h"

namespace transfer {

inline const QString fichier_livraisons = QStringLiteral(".LIVRAISONS.TXT");

// What tells one copy of a file from any other: its file's identity and the digest of its bytes.
struct Empreinte_fichier {
    QString identite;
    QString empreinte;
};
// The file's, read now; nothing when it cannot be read.
std::optional<Empreinte_fichier> Empreinte(const QString& chemin);
// The digest of bytes, as Empreinte gives it.
QString Empreinte_octets(const QByteArray& octets);

// Where a copy's text comes from: when it was taken (the workstation's clock), and the file it was
// copied from with its digest then (none for a text read from a base).
struct Origine_copie {
    QDateTime prise;
    QString source;
    QString empreinte_source;
};

// A copy as the journal knows it.
struct Copie_notee {
    QString id;
    QString empreinte;
    QStringList identites;  // the files that hold it
    QString nom, code, langue;
    QStringList destinations;        // those the last send that took it gave it
    QStringList livree;              // the destinations that have it
    QMap<QString, QString> preuves;  // what confirmed each upload, by destination
    QStringList en_attente;          // the destinations whose FTP address it waits for
    bool marquee = false;
    Origine_copie origine;  // no time taken when the send that took it did not know it

    // Whether the file (its empreinte now) is this very copy.
    bool Est(const Empreinte_fichier& f) const;
    // The destination has it, or it waits for the destination's address: it must not go there again.
    bool Tenue_par(const QString& destination) const {
        return livree.contains(destination) || en_attente.contains(destination);
    }
    // Every destination it was given has it: its label is to be stamped.
    bool Livree_partout() const;
    // Every destination it was given has it or waits for it: its file has nothing left to do in the
    // work folder.
    bool Partie_partout() const;
};

// A file a send added label copies to ("F" above): its size before (-1: it was not there), the
// digest of what it held after, the destination and the copies.
struct Ajout_note {
    QString chemin;
    qint64 taille_avant = -1;
    QString empreinte_apres;
    QString destination;
    QStringList copies;
};

class Journal_livraisons {
public:
    // The journal `nom` of `dossier` (with its final separator), read; an absent journal is an empty
    // one. Each send keeps its own in the work folder: the labels' (fichier_livraisons), the
    // formulas' (formula_deliveries.h).
    static Journal_livraisons Lit(const QString& dossier, const QString& nom = fichier_livraisons);

    QString Chemin() const { return dossier + nom; }
    // The lines that are no record, besides a last line cut short (a stop while it was written).
    int Lignes_illisibles() const { return illisibles; }
    // The journal is there but could not be read at all: what it holds is unknown.
    bool Illisible() const { return illisible; }
    // Opens the journal for the notes of a sending, before anything leaves: held open, it takes them
    // even if the folder turns read-only meanwhile. False (platform::Erreur_ecriture() says why)
    // when it cannot be.
    [[nodiscard]] bool Ouvre();

    // The copy the file is now, when the journal knows it.
    Copie_notee* Copie_du_fichier(const Empreinte_fichier& f);
    Copie_notee* Copie(const QString& id);
    std::map<QString, Copie_notee>& Copies() { return copies; }

    // A send takes the file `nom` (now `f`) for `destinations`: the copy the journal knows, its
    // destinations now these, or a new one, its text's origin noted when given and not known yet.
    // Nothing when the note cannot be written.
    Copie_notee* Inscrit(const QString& nom, const Empreinte_fichier& f, const QString& code, const QString& langue,
                         const QStringList& destinations, const Origine_copie& origine = {});
    // The notes that follow are gathered until the journal is written again (Reecrit), on the disk
    // at once: the many notes a send takes before anything leaves cost one wait for the disk.
    void Rassemble_notes() { rassemblees = true; }
    // Each note below is on the disk when it answers true, unless notes are gathered.
    [[nodiscard]] bool Note_autre_fichier(const QString& id, const QString& identite);
    [[nodiscard]] bool Note_livree(const QString& id, const QString& destination, const QString& preuve = QString());
    [[nodiscard]] bool Note_en_attente(const QString& id, const QString& destination);
    [[nodiscard]] bool Note_retiree(const QString& id, const QString& destination);
    [[nodiscard]] bool Note_marquee(const QString& id);
    [[nodiscard]] bool Note_ajout(const Ajout_note& ajout);
    // The last addition noted to the file `chemin`, when there is one.
    const Ajout_note* Ajout(const QString& chemin) const;
    // The last addition noted to each file.
    const std::map<QString, Ajout_note>& Ajouts() const { return ajouts; }

    // Writes the journal again, on the disk, with only the copies `garde` keeps (a copy done with is
    // forgotten, and an addition none of whose copies is kept), and sets the unreadable lines aside in ".LIVRAISONS.TXT.illisible"; false when it
    // cannot be written. The notes are no longer gathered.
    template <typename Garde>
    [[nodiscard]] bool Reecrit(Garde garde) {
        std::map<QString, Copie_notee> gardees;
        for (auto& [id, c] : copies)
            if (garde(c)) gardees.emplace(id, c);
        return Reecrit_copies(std::move(gardees));
    }

private:
    [[nodiscard]] bool Ajoute(const QStringList& champs);
    [[nodiscard]] bool Reecrit_copies(std::map<QString, Copie_notee> gardees);
    void Applique(const QStringList& champs);

    QString dossier;
    QString nom;
    std::shared_ptr<platform::Fichier_notes> notes;
    std::map<QString, Copie_notee> copies;
    std::map<QString, Ajout_note> ajouts;
    // The journal ends with a line a stop cut short: it goes before the next note.
    bool fin_coupee = false;
    bool rassemblees = false;
    int illisibles = 0;
    QByteArray lignes_illisibles;
    bool illisible = false;
};

}  // namespace transfer
