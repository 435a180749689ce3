#pragma once
// A factory of the production retrieval's simulated month: its system writes each batch into its
// drop folder as it ends (in the layout the factory returns, FRMM, LIM or WUP daily files, by whole
// lines in one, two or three writes, the last line with or without its line end), and its IT
// rotates the files every night by one of the schemes real sites use. Every batch carries a number
// of its own, in the columns no layout reads and in the month's record, with a tonnage no other
// batch has, so that the tonnages posted tell which batches went in; or, a mixer of fixed size
// (`pareils`), nothing in those columns and one tonnage per product: two batches of a product and
// day are the same bytes, and the month counts them by their product and day. The record keeps, for each
// batch, the file that holds it and whether its line is whole; for each file, when its bytes last
// changed and when a retrieval first found them so, from which the month knows when each batch is
// there to be read. File times follow the factory's clock, which may be minutes off the month's.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

#include "common/simulation.h"

namespace mois_production {

enum class Disposition { Frmm_kilos, Frmm_tonnes, Lim, Wup };

// How the factory's IT rotates its files.
enum class Rotation {
    Copie_minuit,         // FABR.DAT copied to FABR<yyyymmdd>.DAT at midnight (the mask takes it), then emptied
    Copie_matin,          // the same at 06:25, after the morning's automatic run
    Renommage,            // FABR.DAT renamed FABR<yyyymmdd>.DAT at midnight; the next batch begins a new one
    Deplacement,          // FABR.DAT moved out of the drop folder at midnight, into the factory's own archive
    Instantane_glissant,  // FABR.DAT a rolling window of days, written whole; copied each night to FABR<yyyymmdd>.DAT
    Instantane_trie,      // FABR.DAT sorted by product, written whole; copied each night likewise
    Numerotee,            // FABR.DAT.1 renamed FABR.DAT.2, FABR.DAT copied to FABR.DAT.1 then emptied
    Fichier_par_lot,      // one file per batch, its one line without its end; IT removes those a week old
    Retires,              // each file finished under another name, then renamed; taken away once read
    Journalier,           // one file a day, named for its day (WUP: the day is read from the name), kept
    Ajout_retire,         // each batch appended to FABR.DAT, which the program takes away once read
};
const char* Nom_rotation(Rotation r);

// How the factory's system writes a batch's line.
enum class Ecriture {
    Entiere,            // the line and its line end, at once
    Sans_fin,           // the line without its end; the next line begins with it
    En_deux,            // its fields when the batch starts, its quantity and line end when it ends
    En_trois_sans_fin,  // three writes, no line end until the next line
};
const char* Nom_ecriture(Ecriture e);

enum class Sort {
    Ecrit,    // written (or being written): not yet there to read
    Integre,  // posted
    Retenu,   // held for the user (a product the formulation system does not know, a return)
    Coupe,    // its posting cut short by a workstation stopped dead: held for the user to check
    Perdu,    // gone from the drop folder before any retrieval could read it (moved away at night)
    Douteux,  // alike another batch: held for the user to say whether it is a batch of its own
};

struct Lot {
    int numero = 0;
    QString code;          // as the factory writes it
    int formule = 0;       // the formula its code is (0: none the formulation system knows)
    QDate jour;            // its production day
    double tonnes = 0;     // its own, no other batch's; negative for a return
    QStringList morceaux;  // the writes of its lines
    int ecrits = 0;
    QDateTime fin_ecriture;  // when its last write is due
    QString fichier;         // the file that holds it (its key)
    bool fin = false;        // its line end written
    Sort sort = Sort::Ecrit;
    bool dans_orben = false;  // its tonnage is in the formulation system
    int formule_postee = 0;   // under which formula (the user names one for an unknown product)
    QDateTime lisible;        // the first retrieval it was there for
};

struct Fichier_usine {
    QString nom;            // in the drop folder, or outside it
    bool depot = true;      // in the drop folder, under a name the mask takes
    std::vector<int> lots;  // the batches it holds, in its order
    bool reste = false;     // its last line has no line end
    QDateTime change;       // when its bytes last changed
    QDateTime vu;           // the first retrieval that found them so (invalid: none yet)
    QByteArray contenu;     // its bytes
};

class Usine_simulee {
public:
    Usine_simulee(testsupport::simulation::Mois& mois, const QString& depot, const QString& dehors);

    Disposition disposition = Disposition::Frmm_kilos;
    Rotation rotation = Rotation::Copie_minuit;
    Ecriture ecriture = Ecriture::Entiere;
    int decalage = 0;               // the factory's clock, in seconds ahead of the month's
    bool inodes_instables = false;  // a share that gives files new inode numbers each time
    bool pareils = false;           // batches of a product and day alike byte for byte

    QString Masque() const;
    bool Retire_les_fichiers() const { return rotation == Rotation::Retires || rotation == Rotation::Ajout_retire; }
    // The tonnes of a batch of that product (`retour`: a return) when batches are alike.
    static int Kilos_pareils(int formule, bool retour);
    // The formulation system's version (display version 2) of the products it makes.
    static int Version_interne(int formule);
    // The products a mixer of fixed size makes besides 1234 and 5678.
    static constexpr int autres_formules[] = {2468, 1357, 9753};

    // The day's batches drawn, each with its writes at its times (from the day's start).
    void Tire_journee(const QDate& jour);
    // The next thing the factory does, at or after `apres` (an invalid time: nothing more).
    QDateTime Prochain() const;
    // Does what is due at the month's time.
    void Agit();

    // A completed retrieval at the month's time by a workstation that shares the memory: which
    // batches it had to read (their line whole and in the folder), the files it found then; the
    // files it took away (SUPPRESSION) are gone from the record.
    std::vector<int> Lecture_faite(const QDateTime& quand);
    // The batches readable now (as Lecture_faite would find them, nothing changed).
    std::vector<int> Lisibles(const QDateTime& quand) const;

    // Every file of the drop folder given a new inode (the same bytes and time).
    void Nouveaux_inodes();

    std::map<int, Lot> lots;
    std::map<QString, Fichier_usine> fichiers;

private:
    struct Ecriture_due {
        QDateTime quand;
        int lot = 0;  // 0: a rotation
        int morceau = 0;
        bool operator<(const Ecriture_due& o) const { return quand != o.quand ? quand < o.quand : lot < o.lot; }
    };
    QDateTime Usine(const QDateTime& quand) const { return quand.addSecs(decalage); }
    QString Nom_courant(const QDateTime& quand_usine, int lot) const;
    void Ecrit_morceau(Lot& l);
    void Reecrit_entier(const QString& cle);
    void Tourne();
    void Purge();
    void Date_fichier(const QString& chemin, const QDateTime& quand);
    QByteArray Octets_de(const QString& cle) const;
    QString Chemin(const Fichier_usine& f) const;
    void Note(const QString& texte) { mois.Note(QStringLiteral("usine : ") + texte); }

    testsupport::simulation::Mois& mois;
    QString depot, dehors;
    std::vector<Ecriture_due> a_faire;
    std::map<QByteArray, QDateTime> vues_octets;  // the bytes of files whose last line waits, first found then
    int numero = 0;
    QDateTime derniere_ecriture;  // the last write drawn, by the factory's clock
};

}  // namespace mois_production
