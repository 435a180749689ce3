#pragma once
// The batches the program posts from a factory's production base: a batch whose tonnage is being
// posted, is posted while its flag in the factory's production base is not yet set, or is posted
// and flagged, is noted in the own database (LOT_EN_INTEGRATION) by its own identity, the site, the
// factory's batch number and the mix, never by its values (two batches of one formula, day and
// quantity are common). A retrieval that meets a batch noted as posted only flags it; one that meets
// a batch whose posting was cut short holds it back for the user to check; one that meets a batch
// posted and flagged before, waiting again without the program having un-flagged it (the factory's
// system set it back, or restored a backup of its base), holds it for the user to decide. The
// program's own un-flag and purge forget the batch first: it is then posted again.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace platform {
class Connexion;
}

namespace production {

struct Cle_lot {
    QString site;
    QString lot;
    int32_t melange = 0;
    bool operator<(const Cle_lot& autre) const {
        return std::tie(site, lot, melange) < std::tie(autre.site, autre.lot, autre.melange);
    }
    bool operator==(const Cle_lot&) const = default;
};

enum class Etat_lot {
    En_cours,  // "E": its tonnage was being posted; whether the formulation system kept it is unknown
    Integre,   // "I": its tonnage is in the formulation system, its flag at the factory is not set
    Marque,    // "F": posted and flagged
};

// A batch posted and flagged: when, and its tonnes.
struct Lot_integre {
    QDateTime date;
    double tonnes = 0;
};

// The own database's record of these batches. Every method throws platform::Erreur_base when the
// own database refuses; each writes in one transaction of its own.
class Registre_lots {
public:
    // On the own database of the current mode; the table is made when a data source prepared
    // before it existed lacks it.
    Registre_lots();

    // The batches of a site between their posting and their flag.
    std::map<Cle_lot, Etat_lot> Lit(const QString& site);
    // Of these batches, those posted and flagged.
    std::map<Cle_lot, Lot_integre> Integres(const std::vector<Cle_lot>& lots);
    // Notes the batches as being posted, with the tonnes each posts (none given: 0), under a new
    // group mark that it gives. A batch already noted (a batch posted and flagged before among them)
    // is noted afresh.
    QString Note_en_cours(const std::vector<Cle_lot>& lots, bool remplace = false,
                          const std::vector<double>& tonnes = {});
    // The group's tonnages are in the formulation system: its batches become posted, but for those
    // whose posting was refused, whose record goes.
    void Note_integres(const QString& groupe, const std::vector<Cle_lot>& refuses);
    // The group's batches are flagged: noted so ("F", kept), but for the batches not flagged, which
    // stay posted awaiting their flag; `autres` are batches of earlier runs now flagged.
    void Efface_marques(const QString& groupe, const std::vector<Cle_lot>& non_marques,
                        const std::vector<Cle_lot>& autres = {});

    // The records these batches have take `etat` (a batch without one stays without).
    void Change_etat(const std::vector<Cle_lot>& lots, Etat_lot etat);

    // These batches are no longer posted, or no longer need a record: their records go, whatever
    // their state. Run before the change that un-posts them is committed (a flag cleared, a
    // tonnage deleted), so that a batch is never left unflagged under a stale "posted" record,
    // which the next retrieval would only flag.
    void Oublie(const std::vector<Cle_lot>& lots);

private:
    platform::Connexion& base;
};

}  // namespace production
