#pragma once
// The lookups between formula and raw-material numbers and their administrative codes, in both
// directions, on the current factory's site (CODE_USINE_ORBEN) unless a site is given. Each runs on
// the formulation connection and answers its empty value both when nothing matches and when the
// statement does not run (the journal tells which); the two raw-material matches answer "0" when
// nothing matches and "" when the statement did not run.
//
// The factory's settings change where codes come from:
//  - ENVOI_CODES_FORM_USINE / ENVOI_CODES_FORM_GESTION: a formula's factory / management code is
//    its number (the readers give the number, the matches give back the code they receive);
//    ENVOI_CODES_MATIERES_USINE / ENVOI_CODES_MATIERES_GESTION: the same for raw materials;
//  - CODE_ADMIN_DANS_TABLE: a formula's factory code is kept in COR_OBJ (type 21) and it has no
//    management code;
//  - COMPATIBILITE_DANS_TABLE: a formula's compatibility code is SP.CODE_CONT.
//
// Codes typed by users go into the statements as quoted literals, LIKE patterns with their
// wildcards escaped, so that no code can change what a statement does.
#include <QString>
#include <cstdint>

#include "formula/codes/code_rules.h"

namespace formula {

// The formula (SP.NR) of a factory code on `site` (the current one when empty); "" for an empty
// code. Through COR_OBJ in the table mode (the code as given, on that site only); the code itself
// when the factory sends formula numbers; else the formulas whose code begins with the code (or
// with "," and the code), active ones only (newest first) unless `toutes` (then active ones
// first), with a version of displayed number `version_affichee` when it is not 0: the first whose
// cleaned code, without a leading comma, has the trimmed code as its first field. Each character
// the cleaning drops is shown to the user. `lue`, when given, tells whether the look-up ran (False:
// the statement failed or the base is not open, so "" does not mean "no such code").
QString Renvoie_formule_par_code_usine(const QString& code, bool toutes = false, int32_t version_affichee = 0,
                                       const QString& site = QString(), bool* lue = nullptr);
// The formula of a management code: the first formula of the site whose code holds "," and the
// code (any field after the first that begins with it). "" in the table mode.
QString Renvoie_formule_par_code_gestion(const QString& code, bool toutes = false, const QString& site = QString());
// The raw material (GS_NR) of a factory code: the first of the site whose cleaned code is the code
// or has it as its first field.
QString Renvoie_mp_par_code_usine(const QString& code);
// The raw material of a management code: the first whose code ends with "," and the code, else the
// first whose whole code is the code.
QString Renvoie_mp_par_code_gestion(const QString& code);

// A formula's normalised code on the current site (see Normalise_code_formule); its number when
// the factory sends formula numbers for both codes.
QString Renvoie_codes_admin_formule(const QString& numero);
// The field readers. `code_adm` is in and out: when it is given and empty, the reader that needs
// the stored code reads the normalised one and leaves it there, so that reading several fields of
// one formula costs one query; when it holds a code, the reader works on that text as it is.
QString Renvoie_code_usine_formule(const QString& numero, QString* code_adm = nullptr);
QString Renvoie_code_gestion_formule(const QString& numero, QString* code_adm = nullptr);
QString Renvoie_code_compatibilite_formule(const QString& numero, QString* code_adm = nullptr);
QString Renvoie_code_label_formule(const QString& numero, QString* code_adm = nullptr);

// A raw material's code on the current site, trimmed and cleaned (each dropped character shown to
// the user); its number when the factory sends raw-material numbers for both codes.
QString Renvoie_codes_admin_mp(const QString& numero);
QString Renvoie_code_usine_mp(const QString& numero, QString* code_adm = nullptr);
QString Renvoie_code_gestion_mp(const QString& numero, QString* code_adm = nullptr);

// CODE_EXT1 (trimmed) of the COR_OBJ row of that type and number whose internal code is `code`
// (compared as a number when it reads as one).
QString Renvoie_code_externe_cor_obj(int32_t type, int32_t numero, const QString& code);
// The species code (ESP.CODE, trimmed) of a formula of the current site.
QString Renvoie_code_espece_formule(const QString& numero);
// The French description (trimmed) of a species code.
QString Renvoie_description_espece(int32_t code);
// The article's ART_REF (trimmed) in the management base (OraDatabaseGescom); "" when that base is
// not open.
QString Renvoie_reference_article(const QString& article);

// A LIKE pattern matching the texts that begin with `debut`: its apostrophes doubled, its "%", "_"
// and "\" escaped, quoted, followed by the escape clause.
QString Motif_commence_par(const QString& debut);

}  // namespace formula
