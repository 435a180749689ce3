#pragma once
// The label scale table: for each factory, label and language, how the label was last printed
// (its print scale in percent, the mask laid under it), the colour the label station shows for it,
// when it was last sent to the factory, and whether it goes to the sales representatives.
//
// Two tables hold the same rows; the current factory's label origin (TYPE_ORIGINE_ETIQ) chooses,
// at each call:
//  - "ORBEN": VESTRIM_ECHELLE_ETIQ of the formulation schema, on the label-origin connection
//    (OraDatabaseOrigEtiq), keyed by the current factory's site number CODE_USINE_ORBEN whatever
//    factory number the caller gives;
//  - any other origin: ECHELLE_ETIQUETTE of the own database, keyed by the factory number given
//    (CODE_USINE), when the own database has that table; without it, reads answer as for a label
//    without row and writes do nothing.
// The key is (factory, label code, language). Every value is bound: a code or a language holding
// an apostrophe is a code like any other. A statement that fails is journaled ("Erreur requète
// !!!") and the read gives its "failed" answer; the writers answer false and leave the table as it
// was.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

namespace labels {

// The scale the label was last printed at, in percent: -1 when it has no row, 0 when the statement
// failed or its row holds no scale, 1 when the factory has no label origin (nothing is read).
int16_t Renvoie_echelle_etiquette(int16_t usine, const QString& code, const QString& langue);
// Stores the scale: a label without row gets one, at that scale and the colour "BLANCHE"; a label
// with one has its scale changed, nothing else.
[[nodiscard]] bool Enregistre_echelle_etiquette(int16_t usine, const QString& code, const QString& langue,
                                                int16_t echelle);

// The label's colour name: "" when the statement failed, when the formulation schema has no row for
// it or its row holds no colour; "0" when the own database has no row for it.
QString Renvoie_couleur_etiquette(int16_t usine, const QString& code, const QString& langue);
// Stores the colour: a label without row gets one, at scale 100 with that colour; a label with one
// has its colour changed.
[[nodiscard]] bool Enregistre_couleur_etiquette(int16_t usine, const QString& code, const QString& langue,
                                                const QString& couleur);

// The name of the mask the label was last printed on: "" when it has no row, no mask number, or
// no mask of that number in the current factory's masks.
QString Renvoie_masque_etiquette(int16_t usine, const QString& code, const QString& langue);
// Stores the mask by its number among the current factory's masks (0 for " AUCUN" or a name that
// is no mask of the factory). Nothing is written when the stored name is already that one. A label
// without row gets one, at scale 100, colour "BLANCHE".
[[nodiscard]] bool Enregistre_masque_etiquette(int16_t usine, const QString& code, const QString& langue,
                                               const QString& nom_masque);

// The answers of Renvoie_date_envoi_etiquette that are not a send: no row (or the statement failed),
// and a row without a send date, the first two days of the date scale (Date_zero, the day after).
QDateTime Date_envoi_sans_ligne();
QDateTime Date_envoi_vide();
// Whether the open factory keeps its labels' send dates: its label origin's table can be reached
// (the formulation schema's through its connection, or the own database's when it has one). Without
// it no stamp is recorded, and none is missing.
bool Dates_envoi_tenues();
// The date and time the label was last sent to the factory.
QDateTime Renvoie_date_envoi_etiquette(int16_t usine, const QString& code, const QString& langue);
// Now, on the clock of the open factory's label updates, which its label stamps are compared with:
// the formulation server's for the formulation schema (the workstation's when it cannot be read),
// the workstation's for the own database.
QDateTime Heure_dates_envoi();
// Records the label's send date (and its colour, when one is given): the time the text its
// destinations now hold was taken, `prise`, on the clock of Heure_dates_envoi (now when it is not
// given), which the lists compare with the label's last update: a text that waited days to leave is
// stamped with the moment it was read, so that a correction made meanwhile is still to send. A label
// without row gets one, with its code, language, that date and the colour given (none otherwise).
// False when nothing could be recorded.
[[nodiscard]] bool Enregistre_date_envoi_etiquette(int16_t usine, const QString& code, const QString& langue,
                                                   const QString& couleur = QString(), const QDateTime& prise = {});
// Whether the label goes to the sales representatives (the formulation schema's flag, whatever the
// label origin, on the label-origin connection). A mineral-order label (code beginning with "CM",
// any case) never does, nor any label when the factory has no label-origin connection. A label
// without any row gets one (no language) with the flag set, and the answer is false this time. A
// label with rows goes when one of its rows holds a flag other than 0 (an empty flag reads 0).
bool Verifie_envoi_commerciaux(const QString& code);
// The same flag as stored, nothing written: whether the label goes, or nothing when it has no row (a
// label never chosen nor sent). A mineral-order label, or no label-origin connection: false. Throws
// platform::Erreur_base when the table cannot be read.
std::optional<bool> Lit_envoi_commerciaux(const QString& code);
// True for the labels of orders with a mineral added at loading (a code beginning with "CM", any
// case), which never go to the representatives.
bool Est_etiquette_commande_minerale(const QString& code);
// Sets or clears the flag on every row (every language) of the label, on the same connection.
[[nodiscard]] bool Enregistre_envoi_commerciaux(const QString& code, bool envoi);

}  // namespace labels
