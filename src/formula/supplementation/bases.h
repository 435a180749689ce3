#pragma once
// From the factory code of a supplemented or mineral formula back to its base formula and to what
// was added: production records and labels carry those codes. The current rows are looked at
// first, then the archived ones. Same rules as supplementation.h: only for a factory of origin
// "ORBEN", values bound, a failing statement read as "no row".
#include <QDateTime>
#include <QString>

namespace formula {

// The base formula's factory code of the supplemented formula of factory code `code` on `site`
// (empty: the current site), and its supplementation code; from the archive when the formula is
// no longer current: the row whose last order is the oldest on or after `date` minus 7 days (no
// bound without a date). Empty when none; `code_supplementation` then keeps what it held.
QString Renvoie_base_formule_supplementee(const QString& code, QString& code_supplementation,
                                          const QDateTime& date = {}, const QString& site = QString());
// The same for a mineral formula, with its first two minerals: the newest current row, else the
// newest archived one.
QString Renvoie_base_formule_minerale(const QString& code, QString& code_mineral_1, QString& code_mineral_2,
                                      const QDateTime& date = {}, const QString& site = QString());
// The base formula's factory code (CODE_USINE_BASE), or management code (CODE_GESCOM_BASE), of the
// supplemented formula of management code `code` on the current site: the code itself when it is
// no supplemented formula, empty when the statement does not run.
QString Renvoie_code_usine_base(const QString& code);
QString Renvoie_code_gestion_base(const QString& code);
// The destination site's code of a supplementation in the management base's correspondence table
// (CODE_SITE_ORIG_SUPPL to CODE_SITE_DEST_SUPPL); empty when none or that base is not open.
QString Renvoie_correspondance_supplementation(const QString& code);

}  // namespace formula
