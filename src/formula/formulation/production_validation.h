#pragma once
// Telling the formulation base that a version sent to a factory is in production: its production
// date is set by the base's own package (pck_st_pfo.f_dt_pd_set), never written directly.
#include <QDate>
#include <QString>
#include <cstdint>

namespace formula {

// The statement that asks the package to set the production date of a version: two arguments, or
// three with the date.
QString Bloc_date_production(int32_t formule, int32_t version_interne, const QDate& date = {});

// Records the version as produced, unless a later version of the formula has already gone out
// (refused with a message, silent in the automatic mode). `date` invalid: none; 01/01/2000 marks a
// version recorded as produced without a real production. True when the version is, after the call,
// recorded as produced: a version already validated gives True without a write; the block's run is
// judged by reading the production date back.
bool Valide_formule_en_production(int32_t formule, int32_t version_interne, const QDate& date = {});

}  // namespace formula
