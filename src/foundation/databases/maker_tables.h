#pragma once
// The program's own tables in the formulation schema (prefix VESTRIM_): supplementations,
// supplemented formulas, label scales, rinse and parasite formulas, errors, feed management.
// The checks create what is missing on the connection they are given, add the columns later
// versions need, and move the current factory's rows of the older local tables (own database)
// into them. Every statement goes through Execute_requete (the deletes of moved local rows, which
// bind the values read, are journaled the same way); a failing statement stops the check and
// reaches the caller as platform::Erreur_base, except where a check says it ignores errors. Each
// move and copy is all or nothing: a failure leaves the maker and the local tables as they were.
#include <QString>
#include <QStringList>

#include "platform/database/database.h"
#include "platform/system/program_state.h"

namespace foundation {

// What the checks and the error registries read of the current factory record. The factory layer
// copies these fields from the record it reads, as it does for parametres_connexion_usine.
struct Parametres_tables_maker {
    QString CODE_USINE_ORBEN;  // the site number: the key of every maker table
    bool GESTION_SUPPL = false;
    long CODE_USINE = 0;  // the own database's key
    QString NOM_USINE;
    bool operator==(const Parametres_tables_maker&) const = default;
};
#define FOUNDATION_TABLES_MAKER(X) X(Parametres_tables_maker, parametres_tables_maker, {})
PIRANDEL_VARIABLES_PROGRAMME(FOUNDATION_TABLES_MAKER)

// The maker tables' names (the factory reader's table-name variables hold the same names).
namespace tables_maker {
inline const QString suppl = QStringLiteral("VESTRIM_SUPPL");
inline const QString detail_suppl = QStringLiteral("VESTRIM_DETAIL_SUPPL");
inline const QString espece_suppl = QStringLiteral("VESTRIM_ESPECE_SUPPL");
inline const QString form_avec_rincage = QStringLiteral("VESTRIM_FORM_AVEC_RINCAGE");
inline const QString form_suppl = QStringLiteral("VESTRIM_FORM_SUPPL");
inline const QString form_suppl_arch = QStringLiteral("VESTRIM_FORM_SUPPL_ARCH");
inline const QString erreur_suppl = QStringLiteral("VESTRIM_ERREUR_SUPPL");
inline const QString message_erreur_suppl = QStringLiteral("VESTRIM_MESSAGE_ERREUR_SUPPL");
inline const QString erreur_cde_suppl = QStringLiteral("VESTRIM_ERREUR_CDE_SUPPL");
inline const QString message_err_cde_suppl = QStringLiteral("VESTRIM_MESSAGE_ERR_CDE_SUPPL");
inline const QString message_err_etiq_suppl = QStringLiteral("VESTRIM_MESSAGE_ERR_ETIQ_SUPPL");
inline const QString message_err_etiq = QStringLiteral("VESTRIM_MESSAGE_ERR_ETIQ");
inline const QString erreur_cde_min = QStringLiteral("VESTRIM_ERREUR_CDE_MIN");
inline const QString message_err_cde_min = QStringLiteral("VESTRIM_MESSAGE_ERR_CDE_MIN");
inline const QString etiq_suppl_attente = QStringLiteral("VESTRIM_ETIQ_SUPPL_ATTENTE");
inline const QString deduction = QStringLiteral("VESTRIM_DEDUCTION");
inline const QString formule_quambel = QStringLiteral("VESTRIM_FORMULE_QUAMBEL");
inline const QString mp_quambel = QStringLiteral("VESTRIM_MP_QUAMBEL");
inline const QString nutriment_quambel = QStringLiteral("VESTRIM_NUTRIMENT_QUAMBEL");
inline const QString echelle_etiq = QStringLiteral("VESTRIM_ECHELLE_ETIQ");
inline const QString formule_parasite = QStringLiteral("VESTRIM_FORMULE_PARASITE");
inline const QString form_min = QStringLiteral("VESTRIM_FORM_MIN");
inline const QString form_min_arch = QStringLiteral("VESTRIM_FORM_MIN_ARCH");
inline const QString email_xml = QStringLiteral("VESTRIM_EMAIL_XML");
}  // namespace tables_maker

// True when the dictionary (SYS.TAB) lists `table` as a table (a view or a synonym does not
// count). The name is compared as given: callers pass it in upper case.
bool Verifie_existence_table(const platform::Connexion_ptr& base, const QString& table);
// True when the dictionary (SYS.COL) lists the column (upper-cased) of the table.
bool Verifie_existence_colonne(const platform::Connexion_ptr& base, const QString& table, const QString& colonne);

// The supplementation, error, label-waiting and deduction tables; with `sans_migration` False the
// current factory's rows of the older local tables are moved into them.
void Verifie_existence_tables_supplementation(const platform::Connexion_ptr& base, bool sans_migration);
// The three feed-management tables, filled from the local tables when they are created.
void Verifie_existence_tables_QUAMBEL(const platform::Connexion_ptr& base);
// The label-scale table, filled from the older table when it is created.
void Verifie_existence_table_echelle(const platform::Connexion_ptr& base);
void Verifie_existence_table_parasite(const platform::Connexion_ptr& base);
// The label column of the order table TRF_CMD.
void Verifie_colonne_ETIQ_ORBEN(const platform::Connexion_ptr& base);
// The mineral-formula tables; on an older table one call adds one group of mineral columns.
void Verifie_existence_tables_mineraux(const platform::Connexion_ptr& base);
void Verifie_existence_table_email_xml(const platform::Connexion_ptr& base);

// Writes the document "L<code>.pdf" of the order system's file table ORD_FIC, read on `base`,
// into REP_TEMP. False when there is no such document or it cannot be written.
bool Recupere_document_ORD_FIC(const platform::Connexion_ptr& base, const QString& code);

// The statements that create a maker table and its index, as the checks run them.
QStringList Creation_table_maker(const QString& table);

}  // namespace foundation
