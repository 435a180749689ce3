#pragma once
// How the formula code reads the formulation schema: every statement through the one query runner
// (which journals it), on the formulation connection; a statement that does not run is journaled and
// gives the caller's default, never a message.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

#include "platform/database/database.h"

namespace formula {

// OWNER.TABLE with the current factory's schema owner (UID_ORIGINE); the bare name without one.
QString Table_orben(const QString& table);

// A text as an SQL literal: quoted, apostrophes doubled.
QString Litteral(const QString& texte);

// Runs a query on `base` (OraDatabaseOrig when none is given). Nothing when it did not run (no
// connection, or the base refused it; the error is journaled).
platform::Resultat_ptr Lit_formulation(const QString& requete, const platform::Connexion_ptr& base = nullptr);
// The same with `valeurs` bound to the statement's "?" placeholders, in order.
platform::Resultat_ptr Lit_formulation(const QString& requete, const QVariantList& valeurs,
                                       const platform::Connexion_ptr& base = nullptr);

// Runs any other statement on `base` (OraDatabaseOrig when none is given): the rows it wrote, which
// the caller checks; nothing when it did not run (no connection, or the base refused it; the error
// is journaled).
[[nodiscard]] std::optional<long> Execute_formulation(const QString& instruction,
                                                      const platform::Connexion_ptr& base = nullptr);
// The same with `valeurs` bound to the statement's "?" placeholders, in order.
[[nodiscard]] std::optional<long> Execute_formulation(const QString& instruction, const QVariantList& valeurs,
                                                      const platform::Connexion_ptr& base = nullptr);

// A value read as text joined to an empty text: a Null reads "".
QString Texte(const QVariant& valeur);
// The fields of an ISO text "yyyy-MM-dd HH:mm:ss" (or "yyyy-MM-ddTHH:mm:ss", or "yyyy-MM-dd" at
// midnight): year, month, day, hours, minutes, seconds; false when it is not one. Not checked as a
// date.
bool Champs_iso(QStringView t, int (&champs)[6]);
// The same fields, only for a text that names a valid date and time on a day whose clock does not
// change (platform::Sans_changement_d_heure): a local time as written, once.
bool Champs_iso_locaux(QStringView t, int (&champs)[6]);
// A date value as the base gives it (a date, an ISO text, or dd/mm/yyyy[ hh:mm:ss]); nothing for a
// Null or an empty text.
std::optional<QDateTime> Date(const QVariant& valeur);

// The label connection: OraDatabaseOrigEtiq when it is open, else OraDatabaseOrig.
platform::Connexion_ptr Base_etiquettes();

}  // namespace formula
