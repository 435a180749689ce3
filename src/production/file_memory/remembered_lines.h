#pragma once
// What the own database remembers of a text factory's files, line by line. A file a factory keeps
// in its folder is read again at every retrieval, rewritten in place (a quantity corrected, a batch
// inserted where it sorts), rolled (its oldest day dropped, a new day added), grown, renamed or
// copied: what was taken from it is remembered by each line's own identity (Ligne_de_fichier: the
// file, the fields read but the quantity, a rank telling apart the file's lines of those fields)
// and by its whole content, by which line_matching.h finds it again in its file; never by the
// file's first bytes, with its state:
//   "E" being posted: its tonnage was on its way into the formulation system, whether it went in
//       is unknown until the line is noted posted;
//   "I" posted, with the tonnes posted and the tonnes its file last said;
//   "R" held back, with its values, shown again by every retrieval until it is posted; a line held
//       for the user's decision (a copy, a line changed) says why, and is never posted by itself.
// A line of a file that repeats the bytes of a line taken from another file (a copy, a rotation by
// copy, a file put back under the name of one archived) is noted posted under the mark Marque_copie:
// nothing of it is to post. A line that follows its bytes into another file (Deplace) keeps its row,
// its state and what it waits for, under its new file's name.
// LIGNES_RECUP_USINE holds the lines; FICHIERS_RECUP_USINE one row per file: the byte after its
// last whole line when it was last read and those bytes' SHA-256, the whole file then, its identity
// on its disk, the chain of its lines' contents, and a WUP file's day; VUES_RECUP_USINE when each
// workstation first found a file's bytes while its last line waited for its line end. A file taken away into the archive keeps its
// rows under its name followed by "/" and a mark of its own, so that a new file dropped under that
// name is a new file. Names and fields are kept in the tables as foundation::Texte_de_cle writes
// them, whatever the own database's collation makes of texts; rows written before in their plain
// form are rewritten so when the memory is opened.
//
// Noting a line "being posted" is its claim: a line new to the base is inserted, one noted before
// is changed only from the state and mark it was read with; a second retrieval that meets it
// claimed leaves it. A line new when it was read may have been taken since by a retrieval that
// archived its file, its rows then gone under the archive's name: a line is read with the archives
// of its file's name (Archives_du_nom), and a line noted new that an archive made since holds is
// taken back at once, its claim failed. Every method throws platform::Erreur_base when the own
// database refuses.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "production/retrieval/tonnage_lines.h"

namespace platform {
class Connexion;
}

namespace production {

enum class Etat_ligne { En_cours, Integree, Retenue };

struct Ligne_memorisee {
    Ligne_de_fichier ligne;  // its mark in `groupe`, its tonnes those posted, being posted or held
    Etat_ligne etat = Etat_ligne::Retenue;
    double tonnes_lues = 0;  // what its file last said
};

struct Fichier_memorise {
    QString nom;
    qint64 taille = 0;     // the byte after the last whole line read
    QByteArray empreinte;  // SHA-256 of those bytes, hexadecimal
    QDateTime date_fichier;
    QDateTime date_lecture;       // when the bytes it was last read with were first read
    qint64 taille_totale = -1;    // the whole file when it was read (-1: read before this was kept)
    QByteArray empreinte_totale;  // its SHA-256
    QString identite;             // its device and inode ("" unknown)
    int32_t nb_lignes = -1;       // its whole lines (-1: unknown)
    QByteArray chaine;            // Chaine_lignes of those lines
    bool complet = false;         // every line of it read: none unreadable, none still being written
    int32_t jour = 0;             // a WUP file's production day (yyyymmdd), decided when it was first found
    QString precedent;            // the name it had before the rotation that renamed it (its file now newer)
    bool operator==(const Fichier_memorise&) const = default;
};

// The chain of a file's lines: each line's content hashed with the chain before it (SHA-256,
// hexadecimal; "" before the first line). Two files whose chains at their n-th lines are equal
// begin with the same n lines.
QByteArray Chaine_suivante(const QByteArray& chaine, const QString& ligne);
// A line's content as remembered: the SHA-256 of its text, hexadecimal.
QByteArray Contenu_ligne(const QString& texte);


// The archives of the file `nom` (the names its files taken away are remembered under), in order.
QStringList Archives_du_nom(const std::vector<Fichier_memorise>& fichiers, const QString& nom);
// A new mark, which no other retrieval or posting has.
QString Nouveau_groupe();
// Whether the name a file taken away is remembered under (Ferme, its mark's own letters lower-case
// hexadecimal digits) says the program took it away itself: nothing but the program's own archive
// can bring it back, and a file dropped under its name since is the factory's next one.
bool Retire_par_le_programme(const QString& archive);
// Whether that name says it left the folder while the factory may have written on into it, and the
// user has not been told yet.
bool Parti_a_dire(const QString& archive);
// The mark of a line of a file that repeats the bytes of a line read in another file (a copy, a
// file rotated by copying it, a file put back under the name of one archived): noted posted, since
// what it repeats was taken already, and never posted by itself.
QString Marque_copie();

class Registre_fichiers {
public:
    // On the own database of the current mode, for the current factory; the tables are made when a
    // data source prepared before they existed lacks them.
    Registre_fichiers();

    // The mark by which this memory of the factory's files names itself in the drop folder it reads
    // (text_files/drop_folder_memory.h), made the first time it is asked for.
    QString Marque();

    std::vector<Ligne_memorisee> Lignes();
    // The lines not posted (held back, being posted), of every file.
    std::vector<Ligne_memorisee> Lignes_a_revoir();
    // The lines of one file, whatever their state.
    std::vector<Ligne_memorisee> Lignes_du_fichier(const QString& nom);
    // The lines of the files `noms` (their names as remembered) of the day `jour` (yyyymmdd).
    std::vector<Ligne_memorisee> Lignes_du_jour(const std::set<QString>& noms, int32_t jour);
    // The files (their names as remembered, archives included) that hold lines of these contents,
    // by content.
    std::multimap<QByteArray, QString> Fichiers_des_contenus(const std::vector<QByteArray>& contenus);
    std::vector<Fichier_memorise> Fichiers();

    // When a run of the workstation `poste` that ended first found a file of the bytes `empreinte`
    // (the whole file's SHA-256) whose last line waits for its line end, on its own clock (Termine
    // notes it); invalid when none did. `avant`, when valid, is the time the memory kept with those
    // bytes before each workstation counted on its own clock: it stands for that time when no
    // workstation has noted those bytes.
    QDateTime Premiere_vue(const QString& poste, const QByteArray& empreinte, const QDateTime& avant);

    // Claims the lines of each tonnage line under `groupe`, each tonnage line whole or not at all,
    // in one transaction; each line's tonnes noted are its own times its `facteurs` (the tonnes
    // posted over the tonnes read). Gives, for each, whether it was claimed (not: another retrieval
    // holds one of its lines). Throws when the base refuses; then nothing is claimed.
    std::vector<bool> Prend(const std::vector<std::vector<Ligne_de_fichier>>& unites, const QString& groupe,
                            const std::vector<double>& facteurs = {});
    // Held lines as a grid loaded a while ago shows them, each made the row that stands for it now:
    // since then a retrieval may have noted it held again under its own mark, or followed its file
    // renamed, or its bytes into another file (its name and rank then). A line whose row is posted,
    // being posted or gone is left as it is: claiming it fails, as it should.
    void Suit_retenues(std::vector<Ligne_de_fichier>& lignes);
    // The lines claimed under `groupe` are in the formulation system. Each must still be under that
    // claim: one that is not (gone, taken by another retrieval, its state changed) changes no row,
    // and the call throws (platform::erreurs_base::lignes_inattendues), noting none of them.
    void Integrees(const QString& groupe, const std::vector<Ligne_de_fichier>& lignes);
    // A held line the user says is a line of its file posted already, or whose posting was cut short
    // (the bytes of such a line of that file, which it may have been): its row goes, that line's
    // stands for it (the cut-short one settled on its own). Kept, it would stand for the next batch
    // alike the file receives. False, nothing done, when its file holds no such line (a copy of
    // another file's line is noted as such).
    bool Oublie_pareille(const Ligne_de_fichier& ligne);
    // The lines claimed under `groupe` were refused: held back again; throws as Integrees does.
    void Relache(const QString& groupe, const std::vector<Ligne_de_fichier>& lignes);

    // The own database's connection, for a transaction that holds the three steps below together
    // around the formulation system's commit: the claims confirmed before it, so that no other hand
    // takes them over until the lines are noted posted (or given back) after it.
    platform::Connexion& Base() { return base; }
    // Inside a transaction open on Base(): the lines of each unit claimed under `groupe`, still
    // claimed so, written again (their rows held until the transaction ends); gives, by unit,
    // whether all its lines were.
    std::vector<bool> Confirme(const QString& groupe, const std::vector<std::vector<Ligne_de_fichier>>& unites);
    // Integrees and Relache inside a transaction open on Base().
    void Note_integrees(const QString& groupe, const std::vector<Ligne_de_fichier>& lignes);
    void Note_relachees(const QString& groupe, const std::vector<Ligne_de_fichier>& lignes);

    // What a retrieval notes once its lines are posted, in one transaction.
    struct Fin_lecture {
        std::vector<Ligne_de_fichier> retenues;  // held: noted "R" under the run's mark
        std::vector<Ligne_memorisee> ajoutees;   // first noted as they are (a file taken before)
        std::vector<Ligne_memorisee> vues;       // posted lines found again elsewhere in their file (or their
                                                 // content first known): their line number and content
        std::vector<Ligne_memorisee> oubliees;   // held lines gone from their file
        std::vector<Fichier_memorise> fichiers;  // the files read, as read
        QString poste;                           // the workstation that read them (platform::Nom_machine)
        // The bytes of its files whose last line waits, with when it first found them (Premiere_vue);
        // what it noted of other bytes goes.
        std::map<QByteArray, QDateTime> premieres_vues;
        QStringList partis_dits;  // the files gone from the folder the run told of (Parti_a_dire)
    };
    // Gives back the held lines, their mark now `groupe`; a line another retrieval claimed meanwhile
    // is left out.
    std::vector<Ligne_de_fichier> Termine(const Fin_lecture& fin, const QString& groupe);

    // Of the files read (by name, with their Archives_du_nom then), those archived since, with the
    // archives made since.
    std::map<QString, QStringList> Archives_depuis(const std::map<QString, QStringList>& lus);

    // A file taken away: its rows go under `nom` + "/" + a new mark, which it gives; `retire`: by
    // the program itself, archived and removed (Retire_par_le_programme tells it of the name).
    QString Ferme(const QString& nom, bool retire = false);
    // A file dropped again that begins with the bytes of one taken away before: its rows come back
    // under its name.
    void Rouvre(const QString& archive, const QString& nom);
    // A file renamed (the same file on its disk, that still begins with what was read of it): its
    // rows go under its new name.
    void Renomme(const QString& ancien, const QString& nom);
    // Files that took other names, one another's among them (two names swapped, a rotation that
    // moves each file one number on), all in one transaction: the rows of each name of `fermes`
    // (whose file is gone from it, another file there now) go first under that name followed by "/"
    // and a new mark, as Ferme does, given in their order; then each file's rows under its new name.
    // Each file's row still as it was read, its identity `identites` gives by its name ("": none
    // kept), or nothing moves and it throws (platform::erreurs_base::lignes_inattendues): another
    // retrieval moved them meanwhile. A name `identites` does not give is a file known by its lines
    // alone (a run stopped before it noted the file): its lines move, whatever row there is. The row
    // of each renamed file of `separes` (by its new name) notes the name it had: the file of that
    // name since is a newer one (Fichier_memorise::precedent).
    // The names of `a_dire` among `fermes` are those of files that left the folder, which the user
    // is to be told of: their mark says so (Parti_a_dire) until Dit() notes them told.
    QStringList Renomme(const std::vector<std::pair<QString, QString>>& renommages, const QStringList& fermes,
                        const std::map<QString, QString>& identites, const std::set<QString>& separes = {},
                        const std::set<QString>& a_dire = {});
    // A file that left the folder, the user told of it: its mark says so no longer. Gives the name
    // its rows are under now.
    QString Dit(const QString& archive);

    // A line that follows its bytes into another file: a file rotated into a copy of its lines,
    // written again without lines another file found in the same retrieval holds now, or a file
    // dropped under the name of one archived that repeats a line held there. Its row goes as it is
    // (its state, mark, tonnes, reason) under the identity it takes there (`vers`: its file, rank
    // and line number); `remplace`, a row of that file that stood for the same bytes as a copy's
    // (posted, under the mark Marque_copie), goes first.
    struct Deplacement {
        Ligne_memorisee de;  // as it was read
        Ligne_de_fichier vers;
        std::optional<Ligne_de_fichier> remplace;
    };
    // All in one transaction, each row only from the state and mark it was read with: when one is
    // not (another retrieval took it meanwhile), none moves and it throws
    // (platform::erreurs_base::lignes_inattendues).
    void Deplace(const std::vector<Deplacement>& deplacements);

private:
    // Inside Termine's transaction: what `poste` first found of the bytes `vues`, noted when it is
    // not; what it noted of other bytes (its files changed since, or read) forgotten.
    void Note_vues(const QString& poste, const std::map<QByteArray, QDateTime>& vues);
    std::vector<Ligne_memorisee> Lit_lignes(const QString& condition, const QVariantList& valeurs);

    // A line as a transaction left it: noted under `groupe`, inserted (`ancien` empty) or changed
    // from the mark `ancien`.
    struct Notee {
        Ligne_de_fichier ligne;
        QString groupe, ancien;
    };
    // The units (each whole) with a line inserted that an archive of its file made since it was read
    // holds (another retrieval took it): their lines taken back (removed, or held again under their
    // old mark), and the row of a file that they alone stood for. Gives the units taken back.
    std::vector<bool> Reprend_archivees(const std::vector<std::vector<Notee>>& unites);

    platform::Connexion& base;
};

}  // namespace production
