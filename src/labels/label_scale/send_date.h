#pragma once
// When each label was last sent to a factory, in the label-scale table: VESTRIM_ECHELLE_ETIQ of the
// label origin's base when the factory's labels come from the formulation system (TYPE_ORIGINE_ETIQ
// "ORBEN", keyed by the factory's site number), the own database's ECHELLE_ETIQUETTE otherwise
// (keyed by the factory number given). One row per factory, label code and language; the send
// stamp creates the row when there is none.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

namespace labels {

// The last send of a label: std::nullopt when there is no row or the table cannot be read; an
// invalid date when the row has no send date.
std::optional<QDateTime> Renvoie_date_envoi_etiquette(int16_t usine, const QString& code, const QString& langue);

// Records now as the label's send date (and the colour, when one is given): the database server's
// clock in the formulation base, the workstation's in the own database. False, journaled, when
// nothing could be written.
bool Enregistre_date_envoi_etiquette(int16_t usine, const QString& code, const QString& langue,
                                     const QString& couleur = QString());

}  // namespace labels
