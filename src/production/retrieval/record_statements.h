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

// A record's key as the base holds it: its site, its batch number exactly as stored (blanks
// included) and its mix.
struct Cle_enregistrement {
    QString site;
    QString lot;
    int32_t melange = 1;
    bool operator==(const Cle_enregistrement&) const = default;
};

// The columns a record is read with, in this order: EFAB_NLOT, EFAB_NMEL, EFAB_DATE, EFAB_CFB,
// EFAB_LIBELLE, EFAB_IFB, EFAB_CFS, EFAB_THEO, EFAB_REEL, EFAB_FLG, EFAB_CUSI, EFAB_PPF, EFAB_CPF,
// EFAB_SOCIETE.
QString Colonnes_enregistrement();
// What a record read so holds besides its flag, as one text: two reads give the same text exactly
// when the record did not change in between. Its flag as read ("" for Null).
QString Empreinte_enregistrement(const platform::Resultat& r);
QString Drapeau_enregistrement(const platform::Resultat& r);

// A record as it stands in the base, read again in the save's transaction (locked there on a MySQL
// base until the commit); nothing when no record has that key. `nombre`: how many records have it.
struct Etat_enregistrement {
    QString empreinte, drapeau;
    QString code, presentation, produit, societe;  // EFAB_CFB, EFAB_PPF, EFAB_CPF, EFAB_SOCIETE
    int nombre = 0;
};
std::optional<Etat_enregistrement> Etat_stocke(const platform::Connexion_ptr& base, const Cle_enregistrement& cle);

// The cells of a record the user changed, the only ones a save writes (quantities in tonnes).
struct Changements {
    std::optional<QString> lot;
    std::optional<int32_t> melange;
    std::optional<QString> code;  // its product code follows it; empty: stored as Null
    std::optional<QString> libelle;
    std::optional<double> version;
    std::optional<QString> supplementation;
    std::optional<QDateTime> date;
    std::optional<double> theorique, reel;
    bool Vide() const;
};
// Writes the changes into the record of `cle` whose flag is still `drapeau` as read ("" Null), and
// gives how many records the statement matched (one already holding the values counts).
long Met_a_jour_enregistrement(const platform::Connexion_ptr& base, const Cle_enregistrement& cle,
                               const QString& drapeau, const Changements& changements);
// Deletes the record of `cle` whose flag is still `drapeau`, and (with `composants`) its
// components; gives how many records went.
long Supprime_enregistrement_lu(const platform::Connexion_ptr& base, const Cle_enregistrement& cle,
                                const QString& drapeau, bool composants);
// The components of a record follow it to its new key.
void Deplace_composants(const platform::Connexion_ptr& base, const Cle_enregistrement& de,
                        const Cle_enregistrement& vers);

void Insere_enregistrement(const platform::Connexion_ptr& base, const Enregistrement& e);

// The components of a site's batch number (empty site: the current factory's), of every mix (no
// `melange`).
void Supprime_composants(const platform::Connexion_ptr& base, const QString& site, const QString& lot,
                         std::optional<int32_t> melange);
// EFAB_FLG of a site's batch number (empty site: the current factory's), of every mix (no
// `melange`): 1 where it is not, or 0 where it is 1; gives how many records changed, none when the
// batch is no longer as it was loaded. Another site's records of the same number are that site's
// own batches: flagged here, they would never be posted.
[[nodiscard]] long Fixe_drapeau(const platform::Connexion_ptr& base, const QString& site, const QString& lot,
                                std::optional<int32_t> melange, bool integre);

// The base's refusal journaled and told to the user.
void Signale_erreur_base(const platform::Erreur_base& e);

}  // namespace production
