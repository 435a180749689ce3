#pragma once
// What the factory editor does on the formulation side when it shows a factory whose formulas
// come from the formulation system.
namespace factories {

// For a current record whose TYPE_ORIGINE is "ORBEN": the formulation connection OraDatabaseOrig
// is released and opened again with the record's DSN_ORIGINE, UID_ORIGINE and PWD_ORIGINE (so the
// rinse formulas and the lookups reach the schema of the factory shown). When it opens,
// sequences_sp_seq tells whether the schema has the table SP_SEQ, or the site is one whose
// sequences always come from there. When it does not open, the opener has said why and
// sequences_sp_seq keeps its value. Any other origin: nothing. Returns whether it opened.
bool Reouvre_formulation_usine();

}  // namespace factories
