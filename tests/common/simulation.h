#pragma once
// The simulated month of a road (the formula send, the label send, the production retrieval): a
// factory group's ordinary days and common faults drawn at random from a seed, driven through the
// program's real functions against the local servers, the formulation stand-in and real files,
// with what users must trust checked after every event. Each road adds its events and its checks;
// what they share is here: the draws, the program's clock advanced by the run (no sleeps), the
// journal of events printed whole when a check fails, the message boxes seen and the questions
// asked, the FTP servers of each kind with their faults, the mail server's faults, the stops of a
// workstation at a marked step (inside an upload too) and how many were made, the clock's changes
// of the hour, and the seeds to play.
//
// Seeds: a road's test plays the seeds `Graines` gives: a handful by default (CI), or those of the
// environment's PIRANDEL_GRAINES ("1-500", "7,42,1003"), which scripts/simulate.sh sets to play
// hundreds at once. A seed that fails prints its events and the command that plays it again, and
// becomes a named case of its road (a test that plays that seed alone).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "common/child_program.h"
#include "common/ftp_server.h"
#include "common/testsupport.h"
#include "platform/database/database.h"
#include "platform/ui/messages.h"

namespace testsupport::simulation {

// Draws from a seed: the same seed gives the same draws on every machine and standard library
// (xoshiro256** seeded by splitmix64; no std:: distribution, whose results the library chooses).
class Tirage {
public:
    explicit Tirage(std::uint64_t graine);
    std::uint64_t Brut();
    // A whole number from `min` to `max`, both included (min <= max).
    int Entre(int min, int max);
    // True about `pour_cent` times in a hundred.
    bool Chance(int pour_cent) { return Entre(0, 99) < pour_cent; }
    template <class T>
    const T& Parmi(const std::vector<T>& valeurs) {
        return valeurs.at(std::size_t(Entre(0, int(valeurs.size()) - 1)));
    }
    template <class T>
    void Melange(std::vector<T>& valeurs) {
        for (int i = int(valeurs.size()) - 1; i > 0; --i)
            std::swap(valeurs[std::size_t(i)], valeurs[std::size_t(Entre(0, i))]);
    }

private:
    std::uint64_t etat[4];
};

// A check of the month that does not hold: ends the seed.
class Echec_mois : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One seed's month: its draws, its clock, its journal of events and the boxes it showed.
class Mois {
public:
    Mois(QString route, std::uint64_t graine, const QDateTime& debut);
    ~Mois();
    Mois(const Mois&) = delete;
    Mois& operator=(const Mois&) = delete;

    QString Route() const { return route; }
    std::uint64_t Graine() const { return graine; }
    Tirage& Des() { return des; }

    // The program's clock (platform::Maintenant), fixed by the month and moved only by it, forward.
    QDateTime Maintenant() const { return instant; }
    void Avance(qint64 secondes);
    void Va_a(const QDateTime& quand);
    // The next day at `heure`.
    void Lendemain(const QTime& heure);
    // Monday to Friday.
    bool Jour_ouvre() const;
    // The clock in the time zone `fuseau` ("Europe/Paris": TZ, for this program and the workstations
    // it runs apart) until the seed ends, its wall time kept. Its hours then change as a mill's do
    // twice a year: in autumn the clock goes back an hour (that hour's times come twice), in spring
    // it jumps one ahead (that hour's times never come). Avance and Va_a count true seconds, and the
    // journal gives each time its zone's name (CET, CEST).
    void Fixe_fuseau(const QByteArray& fuseau);
    // The first instant after the clock's next change of the hour, within a year; nothing without a
    // time zone or such a change.
    std::optional<QDateTime> Prochain_changement_d_heure() const;

    // The journal: each event with the month's time ("lun. 02/03 08:14 ...").
    void Note(const QString& evenement);
    const QStringList& Evenements() const { return evenements; }

    // A check after an event: when it does not hold, noted and the seed ends (Echec_mois).
    void Verifie(bool tient, const QString& ce_qui_doit_tenir);
    [[noreturn]] void Echoue(const QString& ce_qui_ne_tient_pas);

    // The message boxes of the month. Each is noted in the journal. A box that waits for an answer
    // with a choice (Oui/Non, OK/Annuler) is a question: it is answered by the road's `reponse`
    // (by default "Non", or "Annuler"), and on an ordinary day it is a fault, which
    // Verifie_sans_question() reports. A box that only informs is answered OK.
    using Reponse_mois = std::function<std::optional<platform::Reponse>(const platform::Message&)>;
    void Fixe_reponses(Reponse_mois reponse) { reponses = std::move(reponse); }
    // The questions the user's own gesture calls for (the confirmation of a send he clicked, of
    // leaving a factory): no fault on an ordinary day. By default, none.
    void Fixe_questions_voulues(std::function<bool(const platform::Message&)> voulue) {
        questions_voulues = std::move(voulue);
    }
    // Whether today's events are ordinary (the default): then no question is allowed.
    void Journee_ordinaire(bool ordinaire) { ordinaire_ = ordinaire; }
    bool Journee_ordinaire() const { return ordinaire_; }
    const std::vector<platform::Message>& Boites() const { return boites; }
    // The texts of the boxes shown since the box count `depuis` (Boites().size() taken before).
    QStringList Textes_depuis(std::size_t depuis) const;
    // Fails the seed when a question was asked on an ordinary day since the last call.
    void Verifie_sans_question();
    // Input boxes are answered by `saisie` (by default cancelled), and noted.
    void Fixe_saisies(std::function<std::optional<QString>(const platform::Saisie&)> saisie) {
        saisies = std::move(saisie);
    }

    // The seed's own folder (every testsupport::Chemin of the seed lands in it), ending with "/".
    QString Dossier() const { return dossier; }

    // The stops of workstations at a marked step (Arrete_au_point): those tried, and those made (the
    // workstation reached its step and was killed there). A stop not made (the workstation ended
    // before its step: a send with fewer boxes, an upload refused before its rename) is owed to the
    // month, in the road's words for its kind ("message 2", "ftp pendant l'envoi 1"), as given to
    // Arrete_au_point: the road plans it again at its next event that may stop (Arret_du()), until
    // it is made, or missed three times over (then dropped, the journal says so). Joue adds up the
    // counts over the seeds and prints them.
    int Arrets_tentes() const { return arrets_tentes; }
    int Arrets_faits() const { return arrets_faits; }
    std::optional<QString> Arret_du() const;
    // Called by Arrete_au_point.
    void Compte_arret(bool fait, const QString& genre);

private:
    platform::Reponse Repond(const platform::Message& m);

    QString route;
    std::uint64_t graine;
    Tirage des;
    QDateTime instant;
    QStringList evenements;
    std::vector<platform::Message> boites;
    Reponse_mois reponses;
    std::function<bool(const platform::Message&)> questions_voulues;
    std::function<std::optional<QString>(const platform::Saisie&)> saisies;
    bool ordinaire_ = true;
    std::vector<QString> questions_du_jour;
    QString dossier;
    QByteArray fuseau;
    std::optional<Fuseau_horaire> fuseau_fixe;
    int arrets_tentes = 0, arrets_faits = 0;
    QString arret_du;
    int essais_arret_du = 0;
};

// The seeds to play: those of PIRANDEL_GRAINES ("1-500", "7,42,1003", or both mixed: "1-20,99")
// when it is set, else `par_defaut`.
std::vector<std::uint64_t> Graines(const std::vector<std::uint64_t>& par_defaut);

// Plays the road's month for each seed, each in a folder of its own (testsupport::Chemin lands
// there), on a program state put back between seeds, from `debut` on the month's clock. A seed
// that fails (a check of the month, a test assertion, an exception) is reported as a test failure
// with its events and the command that plays it again; the run stops at the first one unless
// PIRANDEL_GRAINES_TOUTES is set. Gives the seeds that failed. The time taken, the count of seeds
// and of the stops of workstations tried and made are printed at the end.
std::vector<std::uint64_t> Joue(const QString& route, const std::vector<std::uint64_t>& graines, const QDateTime& debut,
                                const std::function<void(Mois&)>& mois);

// The FTP server kinds the tests know, with the words of tests/common/ftp_server.py that make a
// plain server one of them; and the faults of a bad day, in the same words.
struct Genre_ftp {
    const char* nom;  // for the journal
    QByteArray mots;
};
// Kinds a factory's server is, all month long: ordinary, no SIZE, no SIZE nor MLST with Unix or
// IIS listings, an upload hook, a write-only drop box, renames refused (not understood, or denied),
// renames not over a file.
const std::vector<Genre_ftp>& Genres_ftp();
// Faults that last a while (a server down, a full disk that keeps part of each file, a link that
// drops mid-upload, a hanging service, a server made to require FTPS, which refuses the plain login
// of the sends) or happen once (a rename refused once, the file in use).
const std::vector<Genre_ftp>& Pannes_ftp();

// Faults of the mail server (testsupport::Serveur_smtp::Comportement) that last a while: a server
// down, one that drops the link in the middle of each message. A recipient refused: the words
// Refus_destinataire gives. A hanging mail server is a stop of a workstation: its mail hangs at the
// server's silence ("muet"), whose mark (Serveur_smtp::Marque_muette) the month waits for and kills
// it there, as its user ends a program that does not answer; a send of the month's own process
// would wait for the mail's time-out.
struct Panne_smtp {
    const char* nom;  // for the journal
    QByteArray mots;
};
const std::vector<Panne_smtp>& Pannes_smtp();
QByteArray Refus_destinataire(const QString& adresse);

// FTP servers for a whole test, handed again to each seed emptied: starting one costs a second,
// which hundreds of seeds would pay many times over.
class Parc_ftp {
public:
    // The servers' folders are made in the test's folder as it is now, not in a seed's.
    Parc_ftp();
    Parc_ftp(const Parc_ftp&) = delete;
    Parc_ftp& operator=(const Parc_ftp&) = delete;

    // The server `rang` (from 0), started on first use under the test's folder.
    Serveur_ftp& Serveur(int rang);
    // Every server started so far: emptied (its root, what it took away, its journal of what it
    // came to hold), back to a plain server.
    void Remet_a_neuf();
    // The server `rang` is of `genre` all month; `panne`: a fault of the day on top of it (empty:
    // none). Noted in the month's journal.
    void Regle(Mois& mois, int rang, const Genre_ftp& genre, const QByteArray& panne = {});
    const Genre_ftp& Genre(int rang) const;
    QByteArray Panne(int rang) const;
    // Every server started so far has dealt with what reached it (Serveur_ftp::Synchronise): to
    // call once a workstation was stopped inside an upload, before reading what the servers hold,
    // so that a month reads the same whatever the machine's speed.
    void Synchronise() const;

private:
    struct Place {
        std::unique_ptr<Serveur_ftp> serveur;
        Genre_ftp genre{"ordinaire", {}};
        QByteArray panne;
    };
    std::vector<Place> places;
    QString dossier;
};

// Stops of a workstation at a marked step: the piece of the road runs in a program of its own
// (testsupport::Enfant), makes its mark when it reaches the step and waits; the month kills it there
// (SIGKILL: nothing tidied) and goes on with what it left.

// A connection that stops the program for good, after making its mark, at the `rang`-th statement
// (from 1) whose text holds `fragment`: a workstation stopped between two writes.
class Connexion_arretee : public platform::Connexion {
public:
    Connexion_arretee(platform::Connexion_ptr base, QString fragment, int rang, QString marque);
    std::unique_ptr<platform::Resultat> Requete(const QString& sql) override { return Requete(sql, {}); }
    std::unique_ptr<platform::Resultat> Requete(const QString& sql, const QVariantList& valeurs) override;
    void Debut_transaction() override { base->Debut_transaction(); }
    void Valide_transaction() override { base->Valide_transaction(); }
    void Annule_transaction() override { base->Annule_transaction(); }
    bool Ouverte() const override { return base->Ouverte(); }
    void Ferme() override { base->Ferme(); }
    platform::Moteur Moteur_base() const override { return base->Moteur_base(); }
    QString Nom_sgbd() const override { return base->Nom_sgbd(); }
    QString Chemin_fichier() const override { return base->Chemin_fichier(); }
    QString Description() const override { return base->Description(); }
    void Declare_proprietaire(const QString& proprietaire) override { base->Declare_proprietaire(proprietaire); }
    QStringList Tables() override { return base->Tables(); }
    QStringList Colonnes(const QString& table) override { return base->Colonnes(table); }
    long Execute_instruction(const QString& sql, const QVariantList& valeurs) override;

private:
    void Arret(const QString& sql);
    platform::Connexion_ptr base;
    QString fragment;
    int rang;
    int vus = 0;
    QString marque;
};

// Where in an FTP request a workstation is stopped: before the transfer program starts (an upload
// that hangs: nothing reached the server), in the middle of an upload (the transfer program itself
// stopped once the server holds part of the file, under the name being written), between an upload
// and its rename (the file whole on the server under its temporary name, confirmed), or once the
// request is done (the file renamed into place) and before the program could hear of it and write
// its journal line.
enum class Arret_ftp { Avant_envoi, Pendant_envoi, Avant_renommage, Apres_envoi };
// All four, in that order, to draw from.
const std::vector<Arret_ftp>& Arrets_ftp();
// "avant l'envoi", "pendant l'envoi", "avant le renommage", "après l'envoi": for the journal.
QString Nom_arret_ftp(Arret_ftp point);

// A folder of programs to run the program with (its FTP transfer program's folder): the real FTP
// transfer program, but one that stops for good at `point`, after making its mark (holding the
// number of the process to kill with the workstation), in its `rang`-th start (from 1) whose
// request file holds `motif` (the remote or local name of a file, "PUT ", "ftp://"...), or in the
// first such start after it that reaches `point` (an upload refused before its rename goes on, and
// the next one is stopped). Before the program starts, the `rang`-th such start is stopped, its
// upload hanging. Gives the folder. A request that is not an upload never stops inside.
QString Programmes_ftp_arretes(const QString& motif, int rang, const QString& marque,
                               Arret_ftp point = Arret_ftp::Avant_envoi);

// Runs the piece `piece` registered by the road (testsupport::Enregistre_piece_enfant) with its
// arguments, on the month's clock (the piece calls Reprend_horloge() first), as the workstation
// `identite` when one is given (another user of the machine: testsupport::Identite), waits for
// `marque` and kills it there. False, noted with what the piece wrote, when it ended before its mark
// (a piece that has none to make runs to its end so). `genre`: the kind of the stop in the road's
// words, counted by the month (Mois::Arrets_faits) and owed to it when not made (Mois::Arret_du);
// empty for a workstation run apart without a stop.
bool Arrete_au_point(Mois& mois, const QString& piece, const QStringList& arguments, const QString& marque,
                     const std::optional<Identite_enfant>& identite = std::nullopt, const QString& genre = QString());
// In a piece: the program's clock set to the month's instant of the workstation that started it.
void Reprend_horloge();

}  // namespace testsupport::simulation
