#pragma once
// The tonnage lines of a retrieval: each batch (or group of batches) the factory produced, turned
// into what the formulation system is told, with how a long run shows its progress.
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

namespace production {

// One tonnage line; the tonnage grid's columns in the order it shows them.
struct Ligne_tonnage {
    QString code_usine;       // "CodeU": the factory's product code, after the site rules
    QString formule;          // "CodeF": the formula number (SP.NR) it maps to; "" when none
    int32_t version = 0;      // "Ver": as the factory gives it (a component: the version in production)
    bool composant = false;   // "Libellé" "OK": a supplementation component, posted without the
                              // version-period check
    QDate date;               // "Date": the production day
    double tonnes = 0;        // the tonnes posted ("Qté" shows them with three decimals)
    QString lot;              // "Lot": the batch number
    int32_t melange = 0;      // "Mel": the mix number within the batch
    QString supplementation;  // "Supp": the batch's supplementation code (not read from the base)
    QString site;             // the site under which the formula was found; "" when not found
    bool operator==(const Ligne_tonnage&) const = default;
};

// The tonnes as the grids show them: three decimals, a point.
QString Quantite_affichee(double tonnes);

// What a long run shows while it works, and where it lets the window system process its events.
// `avance`: the large progress caption of the transfer window ("" when the run is over); `etat`:
// the tab's short state ("Récup 12", "Envoi 3/40"). Either may be empty (tests, benchmark).
struct Suivi {
    std::function<void(const QString&)> avance;
    std::function<void(const QString&)> etat;
    void Avance(const QString& texte) const {
        if (avance) avance(texte);
    }
    void Etat(const QString& texte) const {
        if (etat) etat(texte);
    }
};

}  // namespace production
