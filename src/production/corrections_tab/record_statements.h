#pragma once
// The statements of the tab "Corrections QIR" on the factory's production base: a record deleted
// or written again, its components removed, its flag set. Each runs on the connection it is given
// (the production base by the factory's rule, production_base.h), values bound, dates in the
// engine's own form, and throws platform::Erreur_base when the base refuses it.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "platform/database/database.h"

namespace production {

// A record as the grid gives it (quantities in tonnes).
struct Enregistrement {
    QString site;  // EFAB_CUSI; empty: the current factory's
    QString lot;
    int32_t melange = 1;
    QDateTime date;
    QString code;  // empty: stored as Null (a record read without one)
    QString supplementation;
    double version = 0;
    double theorique = 0, reel = 0;
    bool integre = false;
    QString libelle;  // the name shown: stored when it is a text, cut to the column's 35 characters
    // What the record read from the base held (an empty one is stored as Null); nothing for a
    // record typed here: 'VRAC', the code and the factory's region.
    std::optional<QString> presentation, produit, societe;
};

// A date and time in a statement on the production base: 'yyyy-mm-dd hh:mm:ss' for MySQL, a
// to_date of day and time for the Oracle kinds.
QString Date_heure_production(const QDateTime& moment);

// The record of a site's batch and mix (empty site: the current factory's), and (with
// `composants`) its components.
void Supprime_enregistrement(const platform::Connexion_ptr& base, const QString& site, const QString& lot,
                             int32_t melange, bool composants);
void Insere_enregistrement(const platform::Connexion_ptr& base, const Enregistrement& e);

// The components of a site's batch number (empty site: the current factory's), of every mix (no
// `melange`).
void Supprime_composants(const platform::Connexion_ptr& base, const QString& site, const QString& lot,
                         std::optional<int32_t> melange);
// EFAB_FLG of a site's batch number (empty site: the current factory's), of every mix (no
// `melange`). Another site's records of the same number are that site's own batches: flagged
// here, they would never be posted.
void Fixe_drapeau(const platform::Connexion_ptr& base, const QString& site, const QString& lot,
                  std::optional<int32_t> melange, bool integre);

// The base's refusal journaled and told to the user.
void Signale_erreur_base(const platform::Erreur_base& e);

}  // namespace production
