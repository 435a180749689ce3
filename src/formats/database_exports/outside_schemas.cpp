/*
 * Creates the tables that the database exports write into, by running CREATE TABLE statements one
 * after another on the given connection. The import, MOVANE and ZOV tables are spelled out, while
 * the product and parameter tables are built from Colonnes_copiees, the same lists the product
 * copy inserts with. No statement tests whether its table exists, so a function expects a base
 * that does not have its tables yet. Column widths, nullable columns and keys have to stay in step
 * with the writers.
 */
#include "formats/database_exports/outside_schemas.h"

#include <QStringList>

#include "formats/database_exports/product_copy.h"
#include "platform/database/database.h"

namespace formats {
namespace {

// Runs the statements in list order and opens no transaction of its own. A CREATE TABLE has no
// affected rows worth checking, hence the call without a count.
void Execute_tout(platform::Connexion& base, const QStringList& instructions) {
    for (const QString& sql : instructions) base.Execute_sans_compte(sql);
}

// Two column types are enough: numbers become DOUBLE and the rest VARCHAR(60), dates included,
// since the copy binds its date as text. An empty `cle` leaves the table without a primary key.
// PRODUIT with P_CODE gives CREATE TABLE PRODUIT (P_CODE VARCHAR(60), P_LIB VARCHAR(60), and so
// on, ending with PRIMARY KEY (P_CODE)).
QString Table_copiee(const QString& table, const QString& cle) {
    QStringList colonnes;
    for (const auto& c : Colonnes_copiees(table))
        colonnes << c.nom + (c.nombre ? QStringLiteral(" DOUBLE") : QStringLiteral(" VARCHAR(60)"));
    if (!cle.isEmpty()) colonnes << QStringLiteral("PRIMARY KEY (") + cle + QLatin1Char(')');
    return QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (") + colonnes.join(QStringLiteral(", ")) +
           QLatin1Char(')');
}

}  // namespace

// The key of implig adds CD_MPFOR to formula and version, so a material can occur once per
// version; Refus_NUTRICIEL turns away formulas that would break this. The column order of impform
// must not change, because the writer inserts into it without naming columns.
void Cree_tables_movane(platform::Connexion& base) {
    // LB_FORM is as wide as the 40 characters the writer keeps of the name. CD_CEL has to accept
    // Null, the value the writer gives it.
    Execute_tout(base, {
                           QStringLiteral("CREATE TABLE movane.impform (CD_FORM VARCHAR(20) NOT NULL, "
                                          "CD_VER VARCHAR(8) NOT NULL, CD_GEST VARCHAR(20), CD_VER_GEST VARCHAR(8), "
                                          "LB_FORM VARCHAR(40), PRIMARY KEY (CD_FORM, CD_VER))"),
                           QStringLiteral("CREATE TABLE movane.implig (CD_FORM VARCHAR(20) NOT NULL, "
                                          "CD_VER VARCHAR(8) NOT NULL, CD_MPFOR VARCHAR(20) NOT NULL, "
                                          "CD_MPUSI VARCHAR(20), CD_CEL VARCHAR(10), QT_DOSE DOUBLE NOT NULL, "
                                          "PRIMARY KEY (CD_FORM, CD_VER, CD_MPFOR))"),
                       });
}

// One set of tables serves both import writers, so the columns that one of them leaves out are
// nullable: the AGROELEC writer does not fill IF_LIB_COURT, IF_CPROD, IF_CSUP or IF_DATE, and the
// GASPEL variant leaves out IF_SOCIETE and IFCOMP_SOCIETE. Neither writer sets IF_ETAT.
void Cree_tables_import(platform::Connexion& base) {
    // The three keys begin with site, code and version, the trio Supprime_version deletes by. The
    // ingredient table adds the material code and the nutrient table the nutrient number, so
    // either can occur once in a version: this is why repeated materials are merged before the
    // insert.
    Execute_tout(
        base,
        {
            QStringLiteral("CREATE TABLE Import_formule (IF_CUSI VARCHAR(10) NOT NULL, IF_CODE VARCHAR(20) NOT NULL, "
                           "IF_IND INTEGER NOT NULL, IF_LIB VARCHAR(50), IF_LIB_COURT VARCHAR(8), IF_NB_COMP INTEGER, "
                           "IF_ESP VARCHAR(10), IF_SOCIETE VARCHAR(10), IF_CPROD VARCHAR(20), IF_CSUP VARCHAR(20), "
                           "IF_DATE DATETIME, IF_ETAT INTEGER, PRIMARY KEY (IF_CUSI, IF_CODE, IF_IND))"),
            QStringLiteral(
                "CREATE TABLE Import_formule_comp (IFCOMP_CUSI VARCHAR(10) NOT NULL, "
                "IFCOMP_CODE VARCHAR(20) NOT NULL, IFCOMP_IND INTEGER NOT NULL, "
                "IFCOMP_CMP VARCHAR(20) NOT NULL, IFCOMP_LMP VARCHAR(60), IFCOMP_PCT DOUBLE NOT NULL, "
                "IFCOMP_SOCIETE VARCHAR(10), PRIMARY KEY (IFCOMP_CUSI, IFCOMP_CODE, IFCOMP_IND, IFCOMP_CMP))"),
            QStringLiteral("CREATE TABLE Import_formule_nutr (IFNUTR_CUSI VARCHAR(10) NOT NULL, "
                           "IFNUTR_CODE VARCHAR(20) NOT NULL, IFNUTR_IND INTEGER NOT NULL, "
                           "IFNUTR_NUT VARCHAR(10) NOT NULL, IFNUTR_LIB VARCHAR(60), IFNUTR_QTE DOUBLE, "
                           "PRIMARY KEY (IFNUTR_CUSI, IFNUTR_CODE, IFNUTR_IND, IFNUTR_NUT))"),
        });
}

// The product tables have their code as key, since the copy adds one row per product. The
// parameter tables get none: the copy can insert several PARAM_GRANULATION rows with the same
// PGRA_CPROD, which a key on that column would reject.
void Cree_tables_produits(platform::Connexion& base) {
    Execute_tout(base, {
                           Table_copiee(QStringLiteral("PRODUIT"), QStringLiteral("P_CODE")),
                           Table_copiee(QStringLiteral("PRODUIT_FINI"), QStringLiteral("PF_CODE")),
                           Table_copiee(QStringLiteral("PARAM_FABRICATION"), QString()),
                           Table_copiee(QStringLiteral("PARAM_GRANULATION"), QString()),
                       });
}

// The FORMULEQ tables are keyed by CMARQ_id and FRMEC_version; the FORMULEH ones put CMARH_version
// between the two, so the same FRMEC_version can exist under several values of it. FORMULEQ_MP
// also has FRMMP_cellule in its key: one ingredient in cells 1 and 2 makes two rows. FORMULEH_MP
// has no key, so this schema does not stop repeated rows there.
void Cree_tables_ZOV(platform::Connexion& base) {
    // Creation, update and transfer dates are texts of at most 8 characters, not date columns.
    // FRMEC_etiquette is an integer in FORMULEQ but a text in FORMULEH, so a value carried from
    // one to the other changes type.
    Execute_tout(
        base,
        {
            QStringLiteral("CREATE TABLE CM_ARTICLEQ (CMARQ_id VARCHAR(20) NOT NULL PRIMARY KEY, CMPRS_id VARCHAR(4), "
                           "CMARQ_version_arh INTEGER, CMARQ_lieu_fabr VARCHAR(4), CMARQ_refbase VARCHAR(20), "
                           "CMARQ_version_formule INTEGER)"),
            QStringLiteral("CREATE TABLE CM_NUTRIMENT (CMNUT_id VARCHAR(20) NOT NULL PRIMARY KEY, "
                           "CMNUT_no_formulation_super INTEGER, CMNUT_no_formulation_aliment INTEGER)"),
            QStringLiteral("CREATE TABLE CMARQ_FAB (CMARQ_id VARCHAR(20) NOT NULL PRIMARY KEY, "
                           "CMARF_coef_peremption INTEGER, CMARF_unite_fabr INTEGER, CMARF_mini_fabr INTEGER)"),
            QStringLiteral("CREATE TABLE FORMULEQ (CMARQ_id VARCHAR(20) NOT NULL, FRMEC_version INTEGER NOT NULL, "
                           "FRMEC_etiquette INTEGER, FRMEC_date_creation VARCHAR(8), FRMEC_date_maj VARCHAR(8), "
                           "FRMEC_usine INTEGER, FRMEC_ref VARCHAR(10), FRMEC_version_ORBEN INTEGER, "
                           "PRIMARY KEY (CMARQ_id, FRMEC_version))"),
            QStringLiteral("CREATE TABLE FORMULEQ_MP (CMARQ_id VARCHAR(20) NOT NULL, FRMEC_version INTEGER NOT NULL, "
                           "FRMMP_CMARQ_id VARCHAR(20) NOT NULL, FRMMP_cellule INTEGER NOT NULL, "
                           "FRMMP_code_format INTEGER, FRMMP_taux_incorporation DOUBLE, FRMMP_prix DOUBLE, "
                           "PRIMARY KEY (CMARQ_id, FRMEC_version, FRMMP_CMARQ_id, FRMMP_cellule))"),
            QStringLiteral(
                "CREATE TABLE FORMULEQ_NUTRIMENT (CMARQ_id VARCHAR(20) NOT NULL, "
                "FRMEC_version INTEGER NOT NULL, CMNUT_id VARCHAR(20) NOT NULL, CMNUT_code_format INTEGER, "
                "FRMNT_teneur DOUBLE, FRMNT_garantie DOUBLE, PRIMARY KEY (CMARQ_id, FRMEC_version, CMNUT_id))"),
            QStringLiteral(
                "CREATE TABLE FORMULEQ_INTERF (CMARQ_id VARCHAR(20) NOT NULL, FRMEC_version INTEGER NOT NULL, "
                "FRMIN_top_usine INTEGER, FRMIN_date_transfert VARCHAR(8), FRMEC_ref VARCHAR(10), "
                "PRIMARY KEY (CMARQ_id, FRMEC_version))"),
            QStringLiteral(
                "CREATE TABLE FORMULEH (CMARH_id VARCHAR(20) NOT NULL, CMARH_version INTEGER NOT NULL, "
                "FRMEC_version INTEGER NOT NULL, FRMEC_etiquette VARCHAR(10), FRMEC_date_creation VARCHAR(8), "
                "FRMEC_date_maj VARCHAR(8), FRMEC_version_ORBEN INTEGER, "
                "PRIMARY KEY (CMARH_id, CMARH_version, FRMEC_version))"),
            QStringLiteral("CREATE TABLE FORMULEH_MP (CMARH_id VARCHAR(20) NOT NULL, CMARH_version INTEGER NOT NULL, "
                           "FRMEC_version INTEGER NOT NULL, FRMMP_CMARH_id VARCHAR(20) NOT NULL, "
                           "FRMMP_CMARH_version INTEGER, FRMMP_cellule INTEGER, FRMMP_code_format INTEGER, "
                           "FRMMP_taux_incorporation DOUBLE, FRMMP_prix DOUBLE)"),
            QStringLiteral("CREATE TABLE FORMULEH_NUTRIMENT (CMARH_id VARCHAR(20) NOT NULL, "
                           "CMARH_version INTEGER NOT NULL, FRMEC_version INTEGER NOT NULL, "
                           "CMNUT_id VARCHAR(20) NOT NULL, CMNUT_code_format INTEGER, FRMNT_teneur DOUBLE, "
                           "FRMNT_garantie DOUBLE, PRIMARY KEY (CMARH_id, CMARH_version, FRMEC_version, CMNUT_id))"),
        });
}

}  // namespace formats
