#pragma once
// What the two postings share: that of a production base's batches (batch_posting.h) and that of
// the lines of a factory's files (file_line_posting.h). Each line is decided on the same way (a
// parasite's is never posted, an unknown product or a day out of its version's period is held);
// the tonnages go into the formulation system in groups, one transaction a group, a unit of several
// lines (a batch and its supplementation components) in a savepoint of its own so that one refused
// line takes the others of its unit back with it; what becomes of each line held is an error line
// with its messages. What each posting notes around the tonnages (claims before, marks after) is
// its own, behind the hooks below.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "production/components/component_rebuild.h"
#include "production/posting/error_lines.h"
#include "production/posting/posted_batches.h"
#include "production/posting/tonnage_posting.h"
#include "production/retrieval/tonnage_lines.h"

namespace platform {
class Erreur_base;
class Transaction;
}  // namespace platform

namespace production::envoi {

QString Jour(const QDate& d);
double Valeur(const QString& texte);
bool Site_140();
// The first line of a base's description, for the problem list.
QString Premiere_ligne(const QString& texte);

Ligne_erreur Ligne_de_tonnage(const Ligne_tonnage& t, Genre_erreur genre, const std::optional<Periode_version>& p);

// What the posting asks of the formulation system, once per run for each question.
class Periodes {
public:
    std::optional<Periode_version> De(const QString& formule, int32_t version, const QDate& date);
    // Whether the formulation system holds the formula on the site (a number a factory sends as
    // its code may be none); a lookup that fails says yes.
    bool Connue(const QString& formule);

private:
    int32_t Interne(int32_t numero, int32_t version, const QDate& date);

    std::map<std::pair<int32_t, int32_t>, std::optional<std::vector<std::pair<QDateTime, int32_t>>>> versions;
    std::map<int32_t, bool> connues;
    std::map<std::pair<int32_t, int32_t>, std::optional<Periode_version>> periodes;
};

bool Est_parasite(const QString& code, std::map<QString, bool>& connus);

// What the posting does with a line: a parasite's is never posted, an unknown product or a day out
// of its version's period is held, with why; the others are posted.
enum class Sort_ligne { Integree, Parasite, Retenue };
struct Decision {
    Sort_ligne sort = Sort_ligne::Integree;
    Genre_erreur genre = Genre_erreur::Hors_periode;
    std::optional<Periode_version> periode;
    QStringList messages;
};
Decision Decide_ligne(const Ligne_tonnage& l, Periodes& periodes, std::map<QString, bool>& parasites,
                      const QDate& aujourdhui);
// The lines the posting would hold back, as it would hold them (their kind, their messages, added to
// `messages`), with nothing posted: the lines it would post and those of parasites are left out.
std::vector<Ligne_erreur> Lignes_retenues(const std::vector<Ligne_tonnage>& lignes, QStringList& messages);

// How many lines go in one transaction of each base: few enough that the progress moves and a
// refused commit holds back little, enough that a disk's flush is not paid per unit.
inline constexpr size_t lignes_par_groupe = 1000;

// The problem list's words.
// A batch as the user reads it: its number without the blanks a column of fixed width pads it with.
QString Du_lot(const QString& lot, int32_t melange);
// "Maj impossible : 1234 - 1 (6 T fabriquée le 12/03/2026)"
QString Maj_impossible(const QString& formule, int32_t version, double tonnes, const QDate& jour);
QString Attente(const Ligne_tonnage& l);
QString Interrompue(const QString& lot, int32_t melange);
// A line of a factory's files: "la ligne 4 du fichier FABR01.DAT", or the first of those it stands for.
QString Ligne_du_fichier(const std::vector<Ligne_de_fichier>& origines);
QString Interrompue_fichier(const std::vector<Ligne_de_fichier>& origines);
// " (1234, 6 T fabriquée le 12/03/2026)": a line of the error grid as the questions name it.
QString Fabrication_de(const Ligne_erreur& l);
// Whether the tonnage of a line of a factory's files whose posting was cut short is in the
// formulation system already: the user says.
QString Question_interrompue_fichier(const Ligne_erreur& l);
QString Prise_ailleurs(const std::vector<Ligne_de_fichier>& origines);
QString Non_marque(const QString& lot, int32_t melange);
// A batch found claimed by another retrieval when this one began: it may be being posted there
// now, or that run may have been cut short before its end.
QString Reserve_ailleurs(const QString& lot, int32_t melange);
// A batch this retrieval read waiting whose claim another took first (or that was flagged or
// removed meanwhile).
QString Pris_ailleurs(const QString& lot, int32_t melange);
// A refused batch whose claim could not be given back: it stays claimed, and the next retrieval
// holds it for the user rather than posting it.
QString Reste_reserve(const QString& lot, int32_t melange);
// Why the own database cannot note the batches, or the lines of a factory's files: none of them is
// then posted.
QString Panne_registre(const platform::Erreur_base& e);
QString Panne_fichiers(const platform::Erreur_base& e);
// A line of a factory's files whose tonnage is in, but that the own database could not note so.
QString Integree_non_notee();
// The tonnes a file line is noted with, for a tonnage posted that stands for several: each its
// share of what is posted.
double Facteur_origines(const std::vector<Ligne_de_fichier>& origines, double tonnes);

// The first posting of a retrieval's lines, unit by unit, the units in groups. A group is written
// to bases that share no transaction (the own database, the formulation system and, for batches,
// the factory's production base); what each posting notes of its units, and in what order around
// the formulation system's commit, is told by the posting itself.
class Envoi {
public:
    Envoi(const std::vector<Ligne_tonnage>& lignes, const Suivi& suivi);
    virtual ~Envoi() = default;
    Resultat_envoi Fait();

protected:
    using Sort = Sort_ligne;
    using Decision = envoi::Decision;
    // A unit ready to post: its lines, and what the postings note of it. The batch, its claim and
    // its flag are a production base's; `lignes_fichiers`, a factory's files'.
    struct Lot_pret {
        QString numero;  // the batch number, as the base holds it, and the mix
        int32_t melange = 0;
        std::vector<size_t> lignes;  // the lines to post (a parasite's are not)
        std::vector<std::optional<Periode_version>> periodes;
        std::optional<Cle_lot> cle;  // a batch of a production base
        bool deja_integre = false;   // posted by an earlier run: only flagged
        std::optional<int> reserve;  // the claim on its flag: this run's, or an earlier run's once posted
        bool refuse = false;         // not posted (nor flagged) by this run
        bool repris = false;         // taken over by another run while this one posted it
        bool marque = false;
        bool lignes_fichiers = false;  // lines of a factory's files, claimed before their posting
    };

    // The posting's own: what it reads before the units, and how it cuts the lines into units.
    virtual void Prepare() = 0;
    virtual std::vector<std::vector<size_t>> Unites() = 0;
    // Before its lines are decided on: True when the unit is settled already (held, or queued only
    // to be flagged).
    virtual bool Unite_connue(const std::vector<size_t>& unite, Lot_pret& lot) = 0;
    // Why the unit cannot be noted, and so cannot be posted; empty when it can.
    virtual QString Panne(const Lot_pret& lot) const = 0;
    // Whether a unit of parasites alone, with nothing to post, goes on (to be flagged).
    virtual bool Garde_sans_tonnage() const = 0;
    // Before the group's tonnages: its units claimed and noted (a unit not claimed is `refuse`).
    virtual void Reserve_groupe() = 0;
    // Just before the formulation system's commit: each unit to post still this run's, held so (its
    // claim written again, its row kept from any other hand) until Conclut_groupe has noted it. A
    // unit another run took over meanwhile (the user having said there that it was not posted) is
    // `refuse`, said so, and False: the group is then posted again without it, so that a batch is
    // never posted by both. Throws platform::Erreur_base when the claims cannot be confirmed.
    virtual bool Confirme_groupe() { return true; }
    // Whether a unit whose tonnages were sent but whose commit failed may be in the formulation
    // system after all, and what the user is told of it then.
    virtual bool Issue_a_verifier(const Lot_pret& lot) const = 0;
    virtual QString Interrompu(const Lot_pret& lot) const = 0;
    // After the formulation system's commit (or its failure, `issue_inconnue` when its outcome is
    // unknown): the units noted posted, or given back.
    virtual void Conclut_groupe(bool issue_inconnue) = 0;
    // An error line of line `i` takes what the posting noted of its origins.
    virtual void Note_erreur(size_t i, Ligne_erreur& e) { (void)i, (void)e; }

    Decision Decide(size_t i);
    void Erreur(size_t i, Genre_erreur genre, const std::optional<Periode_version>& periode,
                const QStringList& messages = {}, Doute doute = Doute::Aucun);
    void Messages(size_t i, const QStringList& m) {
        if (!m.isEmpty()) messages.emplace_back(i, m);
    }
    // A unit that could not be posted: its refused line with its messages, the others waiting with it.
    void Retient(const Lot_pret& lot, size_t refusee, const QStringList& messages_refus,
                 Genre_erreur genre = Genre_erreur::Integration_refusee);
    // Queues a unit to post, its group posted once full.
    void Ajoute(Lot_pret lot, size_t lignes_unite);
    void Avance();

    const std::vector<Ligne_tonnage>& lignes;
    const Suivi& suivi;
    const QDate aujourdhui;
    const QString site;
    size_t vues = 0;
    std::map<QString, bool> parasites;
    std::vector<Lot_pret> groupe;
    std::set<const Lot_pret*> a_poster;  // the units of the group whose tonnages were sent

private:
    void Lot(const std::vector<size_t>& unite);
    void Integre_groupe();
    // The group's tonnages in one transaction of the formulation system, committed once its units
    // are confirmed; `repris` when some were taken over (rolled back), `envoyes` once the commit is
    // asked for. Throws platform::Erreur_base.
    void Poste_groupe(bool& repris, bool& envoyes);

    const QString n;
    Periodes periodes;
    size_t lignes_groupe = 0;
    std::vector<std::pair<size_t, Ligne_erreur>> erreurs;
    std::vector<std::pair<size_t, QStringList>> messages;
    int integrees = 0;
};

// The re-posting of the error lines the user ticked, unit by unit, each in a transaction of its own
// in the formulation system: a line's components rebuilt, its tonnage posted, and when refused, the
// version in production on its day tried. What each posting notes of a unit around its tonnages
// is its own, behind the hooks below.
class Reprise {
public:
    Reprise(std::vector<Ligne_erreur>& erreurs, const std::vector<Ligne_erreur>& controle, QStringList& messages,
            const Suivi& suivi);
    virtual ~Reprise() = default;
    Issue_reprise Fait();

protected:
    // A unit of the re-posting, as it goes.
    struct Unite {
        std::vector<size_t> lignes;
        QStringList faits, echecs;  // what the problem list is told, as the unit goes through or not
        bool echec = false;
        bool deja_integre = false;  // already in the formulation system, or not to post: only noted
        bool sans_tonnage = false;  // not to post (a copy, a correction): noted without its tonnes
        bool ailleurs = false;      // taken by another retrieval first, or flagged or removed since
        bool issue_inconnue = false;
    };

    // The posting's own: a ticked line's check beyond the common ones (a message shown: refused),
    // how it cuts the ticked lines into units, and what it opens before them.
    virtual bool Verifie(const std::vector<size_t>& a_reprendre) = 0;
    virtual std::vector<std::vector<size_t>> Unites(const std::vector<size_t>& a_reprendre) = 0;
    virtual void Prepare(const std::vector<std::vector<size_t>>& unites) = 0;
    // The question asked of one unit before it is posted again: its posting was cut short, or it may
    // be posted already (its first doubtful line's `doute`). Oui: only noted, Non: posted.
    virtual QString Question(const std::vector<size_t>& unite) const = 0;
    // Before a unit's tonnages: claimed and noted; a failure sets `echec` (with `ailleurs` when
    // another retrieval holds it) and says why in `echecs`.
    virtual void Reserve(Unite& u) = 0;
    // Just before the formulation system's commit: its claim confirmed and held until it is noted
    // (as Envoi::Confirme_groupe); taken over meanwhile, the unit fails as `ailleurs`. May throw.
    virtual void Confirme(Unite& u) { (void)u; }
    // Whether the unit's outcome may be unknown after a refused commit (it was noted), and what the
    // user is told then.
    virtual bool Notee(const Unite& u) const = 0;
    virtual QString Interrompu(const Unite& u) const = 0;
    // After the unit: not posted (given back, unless its outcome is unknown); or posted: noted so
    // at once, then, once the problem list is told, flagged.
    virtual void Echec(Unite& u) = 0;
    virtual void Integree(Unite& u) = 0;
    virtual void Marque(Unite& u) = 0;

    // A failure before the unit's first line: the unit is told refused with its first line.
    void Echec_avant(Unite& u, const platform::Erreur_base& e);
    bool Interrompue(const std::vector<size_t>& unite) const;
    // Why a unit may be posted already, if it may: a doubtful line's.
    Doute Doute_de(const std::vector<size_t>& unite) const;

    std::vector<Ligne_erreur>& erreurs;
    const std::vector<Ligne_erreur>& controle;
    QStringList& messages;
    const Suivi& suivi;
    const QDate aujourdhui;

private:
    // A unit, stage by stage: the formulation system's transaction opened, each line posted (or
    // only noted), the claim confirmed and the tonnages committed (or taken back), then what the
    // unit became told and noted.
    void Poste(Unite& u);
    void Ouvre_transaction(Unite& u, std::optional<platform::Transaction>& transaction);
    void Poste_lignes(Unite& u);
    // A line the user says is not to post (a copy, a correction) or is in already: only noted.
    void Note_sans_integration(const Unite& u, size_t i, Composants_fabrication& c);
    // A line's components rebuilt and its tonnage posted; refused, with the version in production on
    // its day. A failure fails the unit.
    void Integre_ligne(Unite& u, size_t i, Composants_fabrication& c);
    void Valide_transaction(Unite& u, std::optional<platform::Transaction>& transaction);
    void Conclut_echec(Unite& u);
    void Conclut_integree(Unite& u);

    std::vector<bool> en_echec;
    std::vector<bool> sans_composants;  // posted, its components not rebuilt
    int sans_composants_integrees = 0;
    int traitees = 0;
};

}  // namespace production::envoi
