#pragma once
// Formula versions and production dates. A formula (SP_NR) has versions, one row of ST_PFO each,
// with an internal number VE_NR (what compositions, nutrients and labels refer to) and a displayed
// number VE_NR_TOON (what users and factories see). DT_PD is the moment from which a version is
// produced; 01/01/2000 marks a version recorded as produced without a real production.
//
// Each lookup answers its default (0, -1, False) when a statement does not run; the error is only
// journaled.
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace formula {

// The marker date of a version recorded as produced without a real production.
QDate Date_sans_production();

// True when ST_PFO holds that internal version for the current factory's system.
bool Verifie_version_dans_systeme(int32_t formule, int32_t version_interne);

// True when the version has a usable production date: `debut` receives it, `fin` the next later
// version's production date (today when none).
bool Renvoie_periode_production(int32_t formule, int32_t version_interne, QDateTime& debut, QDateTime& fin);

// The internal version in production on `date` (invalid: today): the latest produced on or before
// that day, else the first produced after it, else any version; -1 when the formula has none, 0
// when a statement fails. `version_affichee` not 0 restricts to that displayed number; with
// `sans_date` -1 the latest produced whatever the date.
int16_t Renvoie_version_en_production(int32_t formule, const QDateTime& date = {}, int32_t version_affichee = 0,
                                      int sans_date = 0);

// The next / previous version produced (after 01/01/2001): its internal number, and its displayed
// number in `version_affichee`; 0 (and `version_affichee` unchanged) when none.
int16_t Renvoie_version_suivante(int32_t formule, int32_t version_interne, QString& version_affichee);
int16_t Renvoie_version_precedente(int32_t formule, int32_t version_interne, QString& version_affichee);

// The displayed version in production on `date` (invalid: today, and `date` receives it); the
// highest displayed version when none was produced; 1 for a Null; 0 for an empty formula number or
// a failed statement.
int16_t Renvoie_version_affichee_en_production(const QString& formule, QDateTime& date);

// The displayed version of an internal version, read on the label connection; 0 when none.
int16_t Renvoie_version_affichee(const QString& formule, int16_t version_interne);

// The displayed version already produced: without `seulement_cette_version`, the most recent
// production of the last 180 days among `version` (a displayed number) and the later versions;
// with it, `version` (an internal number) itself when it has a production date. 0 when none.
int32_t Renvoie_version_validee(int32_t formule, int32_t version, bool seulement_cette_version);

// Whether the version (a displayed number, its highest internal version) was recorded as produced
// without a real production (its production date the marker date, "Forcer"): the formulas its send
// meant are not to go into production over that mark, nor to leave for the factory.
bool Version_forcee(int32_t formule, int32_t version_affichee);

// Whether a version later than this one (a displayed number) was recorded as produced without a
// send: the factory has it, whenever the mark was set, and this one must not reach it after that.
bool Version_plus_recente_forcee(int32_t formule, int32_t version_affichee);

// The internal version standing for a displayed one (the highest); with `date` valid, only versions
// produced up to 15 days after it. A displayed number that no version carries is returned as it is;
// 0 when the statement fails.
int32_t Renvoie_version_interne(int32_t formule, int32_t version_affichee, const QDateTime& date = {});

// True when the formula (version) has a composition. `systeme` empty: the current factory's site
// (and the variable receives it). A version given that is not an internal number of the system is
// taken as a displayed number: `version` then receives the internal number.
bool Verifie_existence_formule(int32_t formule, int32_t& version, QString& systeme);

}  // namespace formula
