#pragma once
// Supplementations as the formula road reads them: a supplementation is a named premix of a site (a
// few components, raw materials or, when the factory allows finished products in a premix,
// formulas, each with the percentage it adds to a feed), medicated or not. A supplemented formula is
// a base formula plus one supplementation, with codes and names of its own.
//
// The tables live in the formulation schema under the names the factory reader sets
// (factories::table_suppl...) only for a factory whose formulas come from the formulation system:
// for any other factory no statement is sent at all, whatever names an earlier factory left. Every
// value goes into the statements bound; the site number as the number it holds. Each lookup
// answers its empty value (empty text, False, 0) both when no row matches and when its statement
// does not run (the failure is journaled).
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace formula {

// True when the current factory's formulas come from the formulation system ("ORBEN") and its
// supplementation tables are named: the only case in which the statements below are sent.
bool Supplementations_actives();

// A site number as the tables hold it (a whole number); `site` empty: the current factory's
// CODE_USINE_ORBEN.
QVariant Site_lie(const QString& site = QString());

// The site number of the factory that manufactures the current factory's formulas
// (CODE_USINE_FABRICATION); the current factory's own when it is its own manufacturer, has none or
// that factory is not found.
QString Site_fabrication();

// One supplementation's components, in the order the base gives them.
struct Composition_supplementation {
    QStringList codes;  // raw-material numbers as text
    QStringList noms;
    QList<double> pourcentages;
    int Nb() const { return int(codes.size()); }
};

// Reads the components of `code` on `site` (empty: the manufacturing site, which the variable then
// receives). With `developpe` and the factory's PF_DANS_SUPPL, a component that is a formula is
// replaced by the ingredients of its version in production, each scaled to the component's share,
// and then equal codes are merged. `nb` is set to 0 at the first component and grows; the lists
// are appended to. `medicamenteuse` takes the catalogue's flag from each plain component. False
// when the supplementation has no component, a statement fails or a formula cannot be read.
bool Lit_composition_supplementation(const QString& code, int& nb, Composition_supplementation& composition,
                                     bool& medicamenteuse, bool developpe, QString& site);

QString Renvoie_nom_supplementation(const QString& code);
QString Renvoie_code_supplementation(const QString& nom);
bool Est_supplementation_medicamenteuse(const QString& code, const QString& site = QString());
// True when the supplementation exists for the current site and each of its components is found,
// as a formula (finished products allowed and the code begins with the site number) or as a raw
// material of the site.
bool Verifie_existence_supplementation(const QString& code);
// The sum of the distinct (component, percentage) pairs of the supplementation of the supplemented
// formula whose factory code is `code_usine`.
double Calcule_pourcentage_supplementation(const QString& code_usine);

// The rinse substitution of a formula on a site: the raw material replaced (factory code), its
// substitute and the percentage moved. False, with the three emptied, when the formula has none.
bool Renvoie_rincage_formule(const QString& formule, QString& code_mp, QString& code_mp_subst, double& pourcentage,
                             const QString& site = QString());

}  // namespace formula
