/*
 * Creates and upgrades the maker database's tables and brings the rows of older local tables into
 * them. The checks look in Oracle's dictionary first, then create a table from its entry in
 * Definitions or add the columns an older one lacks, so they can run again at each opening. Local
 * rows are read whole, turned into SQL fragments with their bound values, joined into statements
 * and run in a transaction. Migre moves rows and deletes the local ones, while Copie_ou_abandon
 * fills a table just created and drops it on failure. Tables must therefore exist before rows are
 * moved, and a factory without a numeric site number has no rows moved.
 */
#include "foundation/databases/maker_tables.h"

#include <QDateTime>
#include <functional>
#include <map>
#include <optional>

#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/database/sqlite_oracle.h"
#include "platform/database/transaction.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"

namespace foundation {
namespace {

namespace t = tables_maker;

// These texts are pasted as they stand between the parentheses of the Create statements, so they
// carry no outer parentheses. An empty index name means the table gets no index, and
// colonnes_index is then ignored.
struct Definition {
    QString colonnes;
    QString index;
    QString colonnes_index;
};

// Shared by the live and the archive table so that both are created with the same columns.
// Version_orben and Date_archivage are not among the columns Migrations fills, so rows moved from
// the local tables hold Null there.
const QString colonnes_form_suppl = QStringLiteral(
    "Code_usine Int, Code_orben_base Varchar(10), Code_supplementation Varchar(10), "
    "Nom_formule_supplementee Varchar(50), Code_gescom Varchar(10), Code_formule_usine Varchar(10), "
    "Date_creation Date, Active Number, Code_usine_base Varchar(10), Date_derniere_commande Date, "
    "Code_gescom_base Varchar(10), Nom_formule_supplementee_usine Varchar(50), Code_etiquette Varchar(15), "
    "Version_orben int, Date_archivage Date");

// Only minerals 1 and 2 are here: Verifie_existence_tables_mineraux adds the higher numbers to the
// live table. The archive table appends its own DATE_ARCHIVAGE to this text, hence no comma at the
// end.
const QString colonnes_form_min = QStringLiteral(
    "CODE_USINE Int, CODE_COMMANDE Varchar(10), NO_LIGNE Int, CODE_GESCOM_BASE Varchar(10), "
    "CODE_USINE_BASE Varchar(10), NOM_PRODUIT_BASE Varchar(50), QUANTITE_BASE INT, CODE_MINERAL_1 Varchar(10), "
    "QTE_MINERAL_1 Real, CODE_MINERAL_2 Varchar(10), QTE_MINERAL_2 Real, NOM_FORMULE_MINERALE Varchar(50), "
    "CODE_GESCOM Varchar(15), CODE_FORMULE_USINE Varchar(10), DATE_CREATION Date");

// Built once, at the first call, then shared. The columns of each index decide which rows count as
// duplicates, and the `cle` flags in Migrations have to name the same columns. Changing an entry
// alters only tables created afterwards; an existing one needs its own upgrade step in the checks
// below.
const std::map<QString, Definition>& Definitions() {
    static const std::map<QString, Definition> d = {
        {t::suppl,
         {"Code_usine Int, Code_supplementation Varchar(10), Nom_supplementation Varchar(50), Date_creation Date, "
          "Medicamenteuse Number, Negoce Number",
          "IDX_SUPPL", "Code_usine, Code_supplementation"}},
        {t::detail_suppl,
         {"Code_usine Int, Code_supplementation Varchar(10), Code_mp Varchar(10), Pourcentage_mp Real, "
          "Nom_mp Varchar(50)",
          "IDX_DETAIL_SUPPL", "Code_usine, Code_supplementation, Code_mp"}},
        {t::espece_suppl,
         {"Code_usine Int, Code_supplementation Varchar(10), Code_espece Varchar(10)", "IDX_ESPECE_SUPPL",
          "Code_usine, Code_supplementation, Code_espece"}},
        {t::form_avec_rincage,
         {"Code_usine Int, Code_formule Varchar(10), Code_mp Varchar(10), Code_mp_subst Varchar(10), "
          "Pourcentage Real",
          "IDX_FORM_AVEC_RINCAGE", "Code_usine, Code_formule"}},
        {t::form_suppl, {colonnes_form_suppl, "IDX_FORM_SUPPL", "Code_usine, Code_gescom"}},
        {t::form_suppl_arch, {colonnes_form_suppl, "IDX_FORM_SUPPL_ARCH", "Code_usine, Code_gescom, Date_creation"}},
        {t::erreur_suppl,
         {"Code_usine Int, Code_suppl Varchar(10), Date_erreur Date", "IDX_ERREUR_SUPPL", "Code_usine, Code_suppl"}},
        {t::message_erreur_suppl,
         {"Code_usine Int, Code_suppl Varchar(10), No_ligne Int, Texte Varchar(150)", "IDX_MESSAGE_ERREUR_SUPPL",
          "Code_usine, Code_suppl, No_ligne"}},
        {t::erreur_cde_suppl,
         {"Code_usine Int, Code_commande Varchar(10), Date_erreur Date", "IDX_ERREUR_CDE_SUPPL",
          "Code_usine, Code_commande"}},
        {t::message_err_cde_suppl,
         {"Code_usine Int, Code_commande Varchar(10), No_ligne Int, Texte Varchar(150)", "IDX_MESSAGE_ERR_CDE_SUPPL",
          "Code_usine, Code_commande, No_ligne"}},
        {t::message_err_etiq_suppl,
         {"Code_usine Int, Code_commande Varchar(10), Texte Varchar(150)", "IDX_MESSAGE_ERR_ETIQ_SUPPL",
          "Code_usine, Code_commande"}},
        {t::message_err_etiq,
         {"Code_usine Int, Code_gescom Varchar(10), Texte Varchar(150)", "IDX_MESSAGE_ERR_ETIQ",
          "Code_usine, Code_gescom"}},
        {t::erreur_cde_min,
         {"Code_usine Int, Code_commande Varchar(10), Date_erreur Date", "IDX_ERREUR_CDE_MIN",
          "Code_usine, Code_commande"}},
        {t::message_err_cde_min,
         {"Code_usine Int, Code_commande Varchar(10), No_ligne Int, Texte Varchar(150)", "IDX_MESSAGE_ERR_CDE_MIN",
          "Code_usine, Code_commande, No_ligne"}},
        {t::etiq_suppl_attente,
         {"Code_usine Int, Code_orben_base varchar(10), Code_gescom_base varchar(10), Code_supplementation "
          "Varchar(10), Nom_formule_supplementee varchar(250), Code_etiquette Varchar(15), Mineral Number, "
          "Code_commande Varchar(10), No_ligne Int, Date_demande Date",
          "IDX_VESTRIM_ETIQ_SUPPL_ATTENTE", "Code_usine, Code_etiquette"}},
        {t::deduction,
         {"Code_usine Int, Code_orben_base Varchar(10), Code_supplementation Varchar(10), Code_mp Varchar(10), "
          "Nom_mp Varchar(255), Pourcentage_mp Real",
          "IDX_VESTRIM_DEDUCTION", "Code_usine, Code_orben_base, Code_supplementation, Code_mp, Pourcentage_mp"}},
        {t::formule_quambel,
         {"Code_usine Int, Code_formule Varchar(10)", "IDX_VESTRIM_FORMULE_QUAMBEL", "Code_usine, Code_formule"}},
        {t::mp_quambel, {"Code_usine Int, Code_mp Varchar(10)", "IDX_VESTRIM_MP_QUAMBEL", "Code_usine, Code_mp"}},
        {t::nutriment_quambel,
         {"Code_usine Int, Code_nutriment Varchar(10), Multiplicateur Real", "IDX_VESTRIM_NUTRIMENT_QUAMBEL",
          "Code_usine, Code_nutriment"}},
        {t::echelle_etiq,
         {"Code_usine Int, Code_etiquette Varchar(20), Echelle Int, Couleur Varchar(10), Masque Int, "
          "Date_envoi Date, Langue Char(2)",
          "IDX_ECHELLE_ETIQ", "Code_usine, Code_etiquette, Langue"}},
        {t::formule_parasite,
         {"CODE_USINE Int, CODE_FORMULE_USINE varchar(10)", "PrimaryKey", "CODE_USINE, CODE_FORMULE_USINE"}},
        {t::form_min, {colonnes_form_min, "IDX_FORM_MIN", "CODE_USINE, CODE_GESCOM, CODE_FORMULE_USINE"}},
        {t::form_min_arch,
         {colonnes_form_min + QStringLiteral(", DATE_ARCHIVAGE Date"), "IDX_FORM_MIN_ARCH",
          "CODE_USINE, CODE_GESCOM, CODE_FORMULE_USINE, DATE_ARCHIVAGE"}},
        {t::email_xml, {"Code_usine Int, Email Varchar(50)", QString(), QString()}},
    };
    return d;
}

// A statement and the values bound to its "?", in order.
struct Instruction {
    QString sql;
    QVariantList valeurs;
};

// A table's or index's definition, or a statement over all the rows of a table: no count to check.
void Execute(const platform::Connexion_ptr& base, const QString& sql) { Execute_requete_sans_compte(sql, {}, base); }
// A row copied into a maker table: written, or the copy fails.
void Execute(const platform::Connexion_ptr& base, const Instruction& i) {
    Execute_requete_lignes(i.sql, i.valeurs, base);
}

// The result may be null, which is why the callers test it before reading. It is left open on its
// first row, and the caller closes it once done.
platform::Resultat_ptr Lit(const platform::Connexion_ptr& base, const QString& sql, const QVariantList& valeurs = {}) {
    platform::Resultat_ptr r;
    Execute_requete(sql, valeurs, base, &r);
    return r;
}

// True when the query gives at least one row.
bool A_des_lignes(const platform::Connexion_ptr& base, const QString& sql, const QVariantList& valeurs = {}) {
    auto r = Lit(base, sql, valeurs);
    // A result that is already at its end before any move has no row. The answer is kept in a
    // variable so that the result can be closed before returning.
    const bool lignes = r && !r->Fin();
    if (r) r->Ferme();
    return lignes;
}
bool A_des_lignes(const platform::Connexion_ptr& base, const Instruction& i) {
    return A_des_lignes(base, i.sql, i.valeurs);
}

// Any entry of that name counts here, whatever its type, whereas Verifie_existence_table wants a
// real table. The comparison is exact, so the name must be given in the case the dictionary
// stores, capitals for an unquoted name.
bool Absente_du_dictionnaire(const platform::Connexion_ptr& base, const QString& table) {
    return !A_des_lignes(base, QStringLiteral("Select * from SYS.TAB where TNAME = ?"), {Texte_lie(table)});
}

// The statements run in the order they are given, the table before its index. The first failure
// throws and stops the check that asked for the table.
void Cree_table(const platform::Connexion_ptr& base, const QString& table) {
    for (const QString& sql : Creation_table_maker(table)) Execute(base, sql);
}

// Each statement has its own try, so a table that already exists does not prevent the next
// statement from running. Only database errors are swallowed; anything else still reaches the
// caller.
void Cree_table_sans_erreur(const platform::Connexion_ptr& base, const QString& table) {
    for (const QString& sql : Creation_table_maker(table)) {
        try {
            Execute(base, sql);
        } catch (const platform::Erreur_base&) {}
    }
}

// Table and column go into the statement unbound, since a definition cannot take "?" values. Rows
// already present hold Null in the new column until an Update fills it.
void Ajoute_colonne(const platform::Connexion_ptr& base, const QString& table, const QString& colonne) {
    Execute(base, QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + colonne);
}

// The own database that holds the older local tables: the file in the file mode, the data
// source in the SQL mode.
platform::Connexion_ptr Base_locale() { return configuration_site.base_usines_access ? base_usines : connexion_usines; }

// An older local table the own database does not have has nothing to move.
bool Table_locale_existe(const platform::Connexion_ptr& locale, const QString& table) {
    return locale->Tables().contains(table, Qt::CaseInsensitive);
}

// The site number as it goes into SQL: digits only, or nothing when the factory has none.
std::optional<QString> Numero_site(const QString& code) {
    // The text is turned into a number and back because the result is pasted into statements
    // instead of being bound. For example " 012 " gives "12", while "12A" and an empty code give
    // nothing.
    const QString n = code.trimmed();
    bool ok = false;
    const qlonglong v = n.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return QString::number(v);
}

// ---- Values of the local rows as they go into statements --------------------------------------

// A value in a statement: SQL the program writes itself (a number, Null, a date), or "?" and the
// text bound to it, so that no text of the local base can change the statement.
struct Valeur_sql {
    // The fragment holds as many "?" as `liees` has values. Insertion and Conditions append
    // fragments and values in the same pass and rely on this to keep each value facing its
    // placeholder.
    QString sql;
    QVariantList liees;
};

bool Est_nul(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A column the local table lacks reads as Null.
QVariant Champ(const platform::Resultat& r, const QString& nom) { return r.A_champ(nom) ? r.Valeur(nom) : QVariant(); }

// A field that is there but Null is bound as an empty text, and only a column the table lacks
// gives the literal Null. Egalite treats the two differently, though both find a Null in the maker
// table.
Valeur_sql Sql_texte(const QVariant& v) {
    if (!v.isValid()) return {QStringLiteral("Null"), {}};  // a column the table lacks
    return {QStringLiteral("?"), {Texte_lie(v.isNull() ? QString() : v.toString())}};
}

// Anything that is not a number, blank text included, becomes the word Null instead of failing the
// copy. Fifteen significant digits keep the noise of binary fractions out: 0.1 is written 0.1, not
// 0.10000000000000001. Code_usine_orben also uses this text as its cache key.
QString Nombre_sql(const QVariant& v) {
    if (Est_nul(v) || v.toString().trimmed().isEmpty() || !platform::IsNumeric(v)) return QStringLiteral("Null");
    return QString::number(platform::Valeur_numerique(v), 'g', 15);
}
Valeur_sql Sql_nombre(const QVariant& v) { return {Nombre_sql(v), {}}; }

// The maker columns are numbers, so the answer is the digit 1 or 0 and never Null. A Null gives 0,
// a Boolean its own value, the word "True" in any case 1, and a number 1 unless it is zero, so -1
// gives 1. Other text gives 0.
Valeur_sql Sql_booleen(const QVariant& v) {
    const auto sql = [](bool b) { return Valeur_sql{b ? QStringLiteral("1") : QStringLiteral("0"), {}}; };
    if (Est_nul(v)) return sql(false);
    if (v.typeId() == QMetaType::Bool) return sql(v.toBool());
    const QString t = v.toString().trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return sql(true);
    return sql(platform::IsNumeric(v) && platform::Valeur_numerique(v) != 0);
}

// Local dates can arrive as real dates or as text, so the typed values are tried first, then the
// ISO form, then the day-first forms. Text that fits none of them gives nothing, which Sql_date
// writes as Null.
std::optional<QDateTime> Lit_date(const QVariant& v) {
    if (Est_nul(v)) return std::nullopt;
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    const QString t = v.toString().trimmed();
    if (t.isEmpty()) return std::nullopt;
    if (auto d = platform::oracle::Lit_date_iso(t)) return d;
    // The whole text has to match a format, so a date with a time is not cut short by the second
    // one. The day comes first: "05/03/2024" is 5 March.
    for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    return std::nullopt;
}

// The date as the program writes it: digits and separators only.
Valeur_sql Sql_date(const QVariant& v) {
    const auto d = Lit_date(v);
    if (!d) return {QStringLiteral("Null"), {}};
    // The time is added only when it is not midnight, because Oracle's TO_DATE accepts a text that
    // stops before the time and takes midnight. So 5 March 2024 at 14:30 gives '05/03/2024
    // 14:30:00', and at midnight '05/03/2024'. Fractions of a second are dropped.
    QString texte = d->toString(QStringLiteral("dd/MM/yyyy"));
    if (d->time() != QTime(0, 0)) texte += d->toString(QStringLiteral(" HH:mm:ss"));
    return {QStringLiteral("TO_DATE('") + texte + QStringLiteral("','dd/mm/yyyy hh24:mi:ss')"), {}};
}

// The test of a column against a value: Null compares with "is Null", and the empty text also
// finds Null, which is what Oracle stores for it.
Valeur_sql Egalite(const QString& colonne, const Valeur_sql& v) {
    // The marker is compared exactly, so the functions that build values must spell it "Null".
    // Written as "= Null", the test would be true for no row, and a row already copied would look
    // different from its source.
    if (v.sql == QLatin1String("Null")) return {colonne + QStringLiteral(" is Null"), {}};
    // The parentheses matter: Conditions joins the tests with "and", which binds tighter than
    // "or". Without them a single Null in this column would make the whole row match. The fragment
    // still has one "?" for its one bound value.
    if (v.sql == QLatin1String("?") && v.liees.value(0).toString().isEmpty())
        return {QStringLiteral("(") + colonne + QStringLiteral(" = ? or ") + colonne + QStringLiteral(" is Null)"),
                v.liees};
    return {colonne + QStringLiteral(" = ") + v.sql, v.liees};
}

// "Insert into TABLE(A,B) values(x,y)", or with `espace` "...) values (x,y)".
Instruction Insertion(const QString& table, const QStringList& colonnes, const std::vector<Valeur_sql>& valeurs,
                      bool espace = false) {
    // Columns and values are matched by position only, so both lists need the same length and
    // order. With the values 12 and a bound text for Code_usine and Code_mp, the statement ends in
    // "(Code_usine,Code_mp) values(12,?)" and the list holds that one text.
    Instruction i;
    QStringList sql;
    for (const Valeur_sql& v : valeurs) {
        sql << v.sql;
        i.valeurs << v.liees;
    }
    i.sql = QStringLiteral("Insert into ") + table + QLatin1Char('(') + colonnes.join(QLatin1Char(',')) +
            (espace ? QStringLiteral(") values (") : QStringLiteral(") values(")) + sql.join(QLatin1Char(',')) +
            QLatin1Char(')');
    return i;
}

// Conditions joined with " and ", their bound values in order.
Instruction Conditions(const QString& debut, const std::vector<Valeur_sql>& egalites) {
    // An empty list would leave the opening text alone, a Select ending in "where". Migre never
    // gives one, because each migration has the site column, which is part of the key.
    Instruction i;
    QStringList sql;
    for (const Valeur_sql& e : egalites) {
        sql << e.sql;
        i.valeurs << e.liees;
    }
    i.sql = debut + sql.join(QStringLiteral(" and "));
    return i;
}

// ---- Moves of the older local tables ----------------------------------------------------------

struct Colonne_migree {
    QString cible;                                                // column of the maker table
    QString source;                                               // column of the local table
    // Called while the result stands on the row concerned. The function holds its own copy of the
    // column name or site number, because it is used after the builder that made it has returned.
    std::function<Valeur_sql(const platform::Resultat&)> valeur;  // its value
    // The marked columns must be those of the target's unique index. With one too few, a different
    // row would be taken for the same key; with one too many, an insert could break the index.
    bool cle = false;                                             // part of the unique index
};

// The order of the columns is free, but it sets the order of the names, the values and the bound
// texts in every statement Migre builds from it.
struct Migration {
    QString locale;
    QString cible;
    std::vector<Colonne_migree> colonnes;
};

// The site number: digits only (see Numero_site).
Colonne_migree Site(const QString& site) {
    // The value comes from the argument and not from the row, which is equivalent because Migre
    // selects only the rows of that site. The source column still serves in the condition that
    // deletes the local row.
    return {QStringLiteral("Code_usine"), QStringLiteral("CODE_USINE"),
            [site](const platform::Resultat&) {
                return Valeur_sql{site, {}};
            },
            true};
}
// The name is captured by copy in these builders, and Champ is asked for each row, so a local
// table that lacks the column is still moved, with Null in its place.
Colonne_migree Texte(const QString& cible, const QString& source, bool cle = false) {
    return {cible, source, [source](const platform::Resultat& r) { return Sql_texte(Champ(r, source)); }, cle};
}
Colonne_migree Nombre(const QString& cible, const QString& source) {
    return {cible, source, [source](const platform::Resultat& r) { return Sql_nombre(Champ(r, source)); }, false};
}
Colonne_migree Booleen(const QString& cible, const QString& source) {
    return {cible, source, [source](const platform::Resultat& r) { return Sql_booleen(Champ(r, source)); }, false};
}
Colonne_migree Date(const QString& cible, const QString& source, bool cle = false) {
    return {cible, source, [source](const platform::Resultat& r) { return Sql_date(Champ(r, source)); }, cle};
}

std::vector<Migration> Migrations(const QString& site) {
    // The live and the archived formulas have the same columns and differ in their key. The
    // archive's index includes the creation date, so one Code_gescom can have several archived
    // rows there; `date_cle` makes the date part of the key for that table alone.
    const auto formule_supplementee = [&](const QString& locale, const QString& cible, bool date_cle) {
        return Migration{
            locale,
            cible,
            {Site(site), Texte("Code_orben_base", "CODE_ORBEN_BASE"),
             Texte("Code_supplementation", "CODE_SUPPLEMENTATION"),
             Texte("Nom_formule_supplementee", "NOM_FORMULE_SUPPLEMENTEE"), Texte("Code_gescom", "CODE_GESCOM", true),
             Texte("Code_formule_usine", "CODE_FORMULE_USINE"), Date("Date_creation", "DATE_CREATION", date_cle),
             Booleen("Active", "ACTIVE"), Texte("Code_usine_base", "CODE_USINE_BASE"),
             Date("Date_derniere_commande", "DATE_DERNIERE_COMMANDE"), Texte("Code_gescom_base", "CODE_GESCOM_BASE"),
             Texte("Nom_formule_supplementee_usine", "NOM_FORMULE_SUPPLEMENTEE_USINE"),
             Texte("Code_etiquette", "CODE_ETIQUETTE")}};
    };
    // Each entry pairs a local table with its maker table. Code_usine is in every key, so the rows
    // of two factories never stand for one another.
    return {
        {"SUPPLEMENTATION",
         t::suppl,
         {Site(site), Texte("Code_supplementation", "CODE_SUPPLEMENTATION", true),
          Texte("Nom_supplementation", "NOM_SUPPLEMENTATION"), Date("Date_creation", "DATE_CREATION"),
          Booleen("Medicamenteuse", "MEDICAMENTEUSE"), Booleen("Negoce", "NEGOCE")}},
        {"DETAIL_SUPPLEMENTATION",
         t::detail_suppl,
         {Site(site), Texte("Code_supplementation", "CODE_SUPPLEMENTATION", true), Texte("Code_mp", "CODE_MP", true),
          Nombre("Pourcentage_mp", "POURCENTAGE_MP"), Texte("Nom_mp", "NOM_MP")}},
        {"ESPECE_SUPPLEMENTATION",
         t::espece_suppl,
         {Site(site), Texte("Code_supplementation", "CODE_SUPPLEMENTATION", true),
          Texte("Code_espece", "CODE_ESPECE", true)}},
        formule_supplementee("FORMULE_SUPPLEMENTEE", t::form_suppl, false),
        formule_supplementee("FORMULE_SUPPLEMENTEE_ARCHIVEE", t::form_suppl_arch, true),
        {"FORMULE_AVEC_RINCAGE",
         t::form_avec_rincage,
         {Site(site), Texte("Code_formule", "CODE_FORMULE", true), Texte("Code_mp", "CODE_MP"),
          Texte("Code_mp_subst", "CODE_MP_SUBST"), Nombre("Pourcentage", "POURCENTAGE")}},
    };
}

// One local row on its way: how it is written into the maker table, how the maker table tells
// whether it already holds that key or that very row, and how the local row itself is deleted.
struct Ligne_migree {
    Instruction insertion;
    Instruction cle_presente;
    Instruction ligne_presente;
    QString suppression;
    // Holds only the values that are not Null, in the order of the "?" in `suppression`. A Null is
    // written into the condition as "is Null" and binds nothing.
    QVariantList valeurs_locales;
    QString cle;  // for the journal
};

// Moves the factory's rows of one local table, all or nothing: the inserts into the maker table
// and the deletes of the local rows copied run in one transaction on each side, the maker side
// committed first, so that a failure anywhere leaves both tables as they were (or, when only the
// local commit fails, the rows in both places, which the next move recognises).
// A local row whose key the maker table already holds is not written: when the maker row is the
// same (an earlier move that stopped before the local delete), the local row goes; when it
// differs, the local row stays and the journal says so, since deleting it would lose it.
void Migre(const platform::Connexion_ptr& base, const platform::Connexion_ptr& locale, const Migration& m,
           const QString& site) {
    if (!Table_locale_existe(locale, m.locale)) return;
    // Every row is turned into its statements while the result is open, and the result is closed
    // before the first write. No read is then under way on the local table when its rows are
    // deleted.
    std::vector<Ligne_migree> lignes;
    {
        auto r =
            Lit(locale, QStringLiteral("Select * from ") + m.locale + QStringLiteral(" where CODE_USINE = ") + site);
        if (!r) return;
        QStringList noms;
        // Collected once for all the rows, in the order in which the loop below pushes the values.
        for (const auto& c : m.colonnes) noms << c.cible;
        while (!r->Fin()) {
            Ligne_migree ligne;
            std::vector<Valeur_sql> valeurs, cles, egalites;
            QStringList conditions_locales;
            for (const auto& c : m.colonnes) {
                valeurs.push_back(c.valeur(*r));
                // One test per column: together they recognise the very same row in the maker
                // table, and those of the key columns alone recognise a row with the same key.
                egalites.push_back(Egalite(c.cible, valeurs.back()));
                if (c.cle) cles.push_back(egalites.back());
                // The local row is found again by the values it was read with, bound as read.
                if (!r->A_champ(c.source)) continue;
                const QVariant v = r->Valeur(c.source);
                // An "= ?" bound to Null is true for no row, so the delete would miss a local row
                // with an empty field. A column absent from the local table adds no condition,
                // since naming it would fail the statement.
                if (Est_nul(v)) {
                    conditions_locales << c.source + QStringLiteral(" is Null");
                } else {
                    conditions_locales << c.source + QStringLiteral(" = ?");
                    ligne.valeurs_locales << v;
                }
            }
            ligne.insertion = Insertion(m.cible, noms, valeurs, true);
            const Instruction cle = Conditions(QString(), cles);
            ligne.cle = platform::Requete_lisible(cle.sql, cle.valeurs);
            const QString selection = QStringLiteral("Select * from ") + m.cible + QStringLiteral(" where ");
            // Two questions for the maker table: whether it has a row with this key, then whether
            // that row agrees on every column moved. Columns outside the migration, such as
            // Version_orben, are not compared.
            ligne.cle_presente = Conditions(selection, cles);
            ligne.ligne_presente = Conditions(selection, egalites);
            ligne.suppression = QStringLiteral("Delete from ") + m.locale + QStringLiteral(" where ") +
                                conditions_locales.join(QStringLiteral(" and "));
            lignes.push_back(std::move(ligne));
            r->Suivant();
        }
        r->Ferme();
    }
    // Nothing left to move is the usual case once the first move has succeeded; no transaction is
    // opened for it.
    if (lignes.empty()) return;

    platform::Transaction transaction_cible(*base);
    std::optional<platform::Transaction> transaction_locale;
    // When the two sides are one connection, the first transaction already covers the deletes, so
    // a second one is not begun on it.
    if (locale != base) transaction_locale.emplace(*locale);
    for (const Ligne_migree& ligne : lignes) {
        // Stays true when the row is inserted just now. When the key is already there, it becomes
        // the answer to the full comparison, and that decides whether the local row may be
        // deleted.
        bool copiee = true;
        if (!A_des_lignes(base, ligne.cle_presente))
            Execute(base, ligne.insertion);
        else
            copiee = A_des_lignes(base, ligne.ligne_presente);
        if (copiee) {
            Ecrit_journal(QStringLiteral("Requète     : ") + ligne.suppression);
            // The local row goes by its key (with its twins, if the old table had any), or the copy is
            // undone and tried again at the next check.
            if (const long n = locale->Execute(ligne.suppression, ligne.valeurs_locales); n < 1)
                throw Erreur_lignes(ligne.suppression, ligne.valeurs_locales, n, 1);
        } else {
            Ecrit_journal(QStringLiteral("Ligne de ") + m.locale + QStringLiteral(" gardée : ") + m.cible +
                          QStringLiteral(" a déjà une autre ligne où ") + ligne.cle);
        }
    }
    // Reached only when every row has gone through; an exception in the loop leaves before either
    // commit.
    transaction_cible.Valide();
    if (transaction_locale) transaction_locale->Valide();
}

// Runs a copy into a maker table just created; when it fails, the copied rows are undone and the
// table dropped, so that the next check creates and fills it again.
void Copie_ou_abandon(const platform::Connexion_ptr& base, const QString& table, const std::function<void()>& copie) {
    try {
        // The transaction lives inside the try, so it has ended before the handler drops the
        // table.
        platform::Transaction transaction(*base);
        copie();
        transaction.Valide();
    } catch (...) {
        // An error of the Drop is swallowed so that the caller receives the one that made the copy
        // fail.
        try {
            Execute(base, QStringLiteral("Drop Table ") + table);
        } catch (const platform::Erreur_base&) {}
        // Rethrows the copy's own exception, the inner handler having finished with the other. The
        // caller's check stops here.
        throw;
    }
}

// Gives the site code of a factory from its local key, or an empty text when the key is not a
// number, the factory is unknown or it has no code. Numero_site then gives nothing for that empty
// text, and the callers skip the row.
QString Code_usine_orben(const platform::Connexion_ptr& locale, const QVariant& code_usine,
                         std::map<QString, QString>& cache) {
    const QString code = Nombre_sql(code_usine);
    if (code == QLatin1String("Null")) return QString();
    const auto it = cache.find(code);
    if (it != cache.end()) return it->second;
    QString site;
    auto r = Lit(locale, QStringLiteral("Select CODE_USINE_ORBEN from USINES where CODE_USINE = ") + code);
    if (r && !r->Fin()) {
        const QVariant v = r->Valeur(0);
        site = Est_nul(v) ? QString() : v.toString().trimmed();
    }
    if (r) r->Ferme();
    // Empty answers are kept too, so a factory without a code costs one query and not one for each
    // of its rows.
    cache[code] = site;
    return site;
}

}  // namespace

// The table comes first because the index names it. The name must be a key of Definitions in the
// exact case; for any other, at() throws std::out_of_range, which is not a database error and so
// passes through Cree_table_sans_erreur.
QStringList Creation_table_maker(const QString& table) {
    const auto& d = Definitions().at(table);
    QStringList sql{QStringLiteral("Create table ") + table + QStringLiteral(" (") + d.colonnes + QLatin1Char(')')};
    if (!d.index.isEmpty())
        sql << QStringLiteral("Create unique index ") + d.index + QStringLiteral(" on ") + table +
                   QStringLiteral(" (") + d.colonnes_index + QLatin1Char(')');
    return sql;
}

// The second column of SYS.TAB is the type, so a view or a synonym of that name does not count as
// the table. The loop stops at the first row that says TABLE.
bool Verifie_existence_table(const platform::Connexion_ptr& base, const QString& table) {
    auto r = Lit(base, QStringLiteral("Select * from SYS.TAB where TNAME = ?"), {Texte_lie(table)});
    bool existe = false;
    if (r) {
        for (; !r->Fin() && !existe; r->Suivant()) existe = r->Valeur(1).toString() == QLatin1String("TABLE");
        r->Ferme();
    }
    return existe;
}

// The dictionary holds unquoted names in capitals, so the column is raised to capitals here:
// "Version_etiquette" finds VERSION_ETIQUETTE. The table name is used as given. A missing table
// also answers false, so a caller unsure of the table must test it first.
bool Verifie_existence_colonne(const platform::Connexion_ptr& base, const QString& table, const QString& colonne) {
    return A_des_lignes(base, QStringLiteral("Select * from SYS.COL where TNAME = ? and CNAME = ?"),
                        {Texte_lie(table), Texte_lie(colonne.toUpper())});
}

// Goes in a fixed order: create what is absent, widen the waiting-label table, move the local
// rows, then add the later columns. `sans_migration` creates the tables whatever the settings and
// leaves the local rows alone.
void Verifie_existence_tables_supplementation(const platform::Connexion_ptr& base, bool sans_migration) {
    Ecrit_journal(QStringLiteral("Avant Verifie_existence_tables_supplementation"));
    const auto& usine = parametres_tables_maker;
    if (sans_migration || (parametres_connexion_usine.TYPE_ORIGINE == QLatin1String("ORBEN") && usine.GESTION_SUPPL)) {
        // The first table answers for the whole group, which is created together. A table added to
        // this list would reach new databases only, which is why the ones below have tests of
        // their own.
        if (Absente_du_dictionnaire(base, t::suppl))
            for (const QString& table : {t::suppl, t::detail_suppl, t::espece_suppl, t::form_avec_rincage,
                                         t::form_suppl, t::form_suppl_arch, t::erreur_suppl, t::message_erreur_suppl,
                                         t::erreur_cde_suppl, t::message_err_cde_suppl, t::message_err_etiq_suppl})
                Cree_table(base, table);
        if (!Verifie_existence_table(base, t::message_err_etiq)) Cree_table(base, t::message_err_etiq);
        // One test for two tables, the errors and their messages, which are created as a pair.
        if (Absente_du_dictionnaire(base, t::erreur_cde_min)) {
            Cree_table(base, t::erreur_cde_min);
            Cree_table(base, t::message_err_cde_min);
        }
        if (Absente_du_dictionnaire(base, t::etiq_suppl_attente)) Cree_table(base, t::etiq_suppl_attente);
        // A table created just above also passes here, since its definition lacks the column. The
        // old index goes first because the new one takes its name, and the column must exist
        // before it is indexed. Rows already present get version 0 and stay distinct, as they were
        // already unique on the other two columns. One label can then wait in several versions.
        if (!Verifie_existence_colonne(base, t::etiq_suppl_attente, QStringLiteral("Version_etiquette"))) {
            Ajoute_colonne(base, t::etiq_suppl_attente, QStringLiteral("Version_etiquette INT"));
            Execute(base, QStringLiteral("DROP INDEX IDX_VESTRIM_ETIQ_SUPPL_ATTENTE"));
            Execute(base, QStringLiteral("Update VESTRIM_ETIQ_SUPPL_ATTENTE set Version_etiquette = 0"));
            Execute(base, QStringLiteral("Create unique index IDX_VESTRIM_ETIQ_SUPPL_ATTENTE on "
                                         "VESTRIM_ETIQ_SUPPL_ATTENTE (Code_usine, Code_etiquette, Version_etiquette)"));
        }
        if (!sans_migration) {
            // Both are needed: a numeric site to select the rows and an open own database to read
            // them from. Otherwise the tables stay as they are and the move is tried again at the
            // next check.
            const auto site = Numero_site(usine.CODE_USINE_ORBEN);
            const auto locale = Base_locale();
            if (site && locale)
                for (const Migration& m : Migrations(*site)) Migre(base, locale, m, *site);
        }
        // Only for tables older than this column, as new ones are created with it. The live table
        // answers for the archive as well, and the two are altered together here and in the steps
        // below.
        if (!Verifie_existence_colonne(base, t::form_suppl, QStringLiteral("DATE_ARCHIVAGE"))) {
            Ajoute_colonne(base, t::form_suppl, QStringLiteral("DATE_ARCHIVAGE DATE"));
            Ajoute_colonne(base, t::form_suppl_arch, QStringLiteral("DATE_ARCHIVAGE DATE"));
        }
        if (!Verifie_existence_colonne(base, t::form_suppl, QStringLiteral("NOM_GESCOM_BASE"))) {
            for (const QString& table : {t::form_suppl, t::form_suppl_arch}) {
                Ajoute_colonne(base, table, QStringLiteral("NOM_GESCOM_BASE varchar(100)"));
                Ajoute_colonne(base, table, QStringLiteral("NOM_ORBEN_BASE varchar(100)"));
            }
        }
    }
    // Outside the settings test, so tables created earlier are upgraded even where the management
    // is now off. The table is tested first because a missing one also reports the column as
    // absent, and the Alter would then fail.
    if (Verifie_existence_table(base, t::form_suppl) &&
        !Verifie_existence_colonne(base, t::form_suppl, QStringLiteral("VERSION_ORBEN_ETIQ"))) {
        Ajoute_colonne(base, t::form_suppl, QStringLiteral("VERSION_ORBEN_ETIQ Int"));
        Ajoute_colonne(base, t::form_suppl_arch, QStringLiteral("VERSION_ORBEN_ETIQ Int"));
    }
    // The composition of the supplementation a supplemented formula's label was computed for: a label
    // states it, and one computed for another composition is not that formula's label.
    if (Verifie_existence_table(base, t::form_suppl) &&
        !Verifie_existence_colonne(base, t::form_suppl, QStringLiteral("COMPOSITION_ETIQ"))) {
        Ajoute_colonne(base, t::form_suppl, QStringLiteral("COMPOSITION_ETIQ Varchar(40)"));
        Ajoute_colonne(base, t::form_suppl_arch, QStringLiteral("COMPOSITION_ETIQ Varchar(40)"));
    }
    Ecrit_journal(QStringLiteral("Verifie_existence_tables_supplementation passee"));
    // Created whatever the settings, unlike the tables of the first block.
    if (Absente_du_dictionnaire(base, t::deduction)) Cree_table(base, t::deduction);
    Ecrit_journal(QStringLiteral("Verifie_existence_tables_supplementation passee"));
}

void Verifie_existence_tables_QUAMBEL(const platform::Connexion_ptr& base) {
    Ecrit_journal(QStringLiteral("Avant Verifie_existence_tables_QUAMBEL"));
    // This one table answers for all three. It is also the one dropped when the copy fails, so its
    // absence makes the next check start again. The other two then still exist, and that is why
    // errors of creation are ignored here.
    if (!Verifie_existence_table(base, t::mp_quambel)) {
        for (const QString& table : {t::formule_quambel, t::mp_quambel, t::nutriment_quambel})
            Cree_table_sans_erreur(base, table);
        if (const auto locale = Base_locale()) {
            // The local rows are keyed by the own factory key, the maker tables by the site number:
            // a row of a factory without one has no place there.
            std::vector<Instruction> insertions;
            // Shared by both loops below, so a factory met among the raw materials is not looked
            // up again for the nutrients.
            std::map<QString, QString> sites;
            const auto site_de = [&](const platform::Resultat& r) {
                return Numero_site(Code_usine_orben(locale, Champ(r, QStringLiteral("CODE_USINE")), sites));
            };
            // Stays null when the local table does not exist, and the loop is then passed over.
            platform::Resultat_ptr r;
            if (Table_locale_existe(locale, QStringLiteral("MATIERES_PREMIERES_QUAMBEL")))
                r = Lit(locale, QStringLiteral("Select * from MATIERES_PREMIERES_QUAMBEL"));
            for (; r && !r->Fin(); r->Suivant()) {
                const auto site = site_de(*r);
                if (!site) continue;
                insertions.push_back(Insertion(
                    QStringLiteral("VESTRIM_MP_QUAMBEL"), {QStringLiteral("Code_usine"), QStringLiteral("Code_mp")},
                    {Valeur_sql{*site, {}}, Sql_texte(Champ(*r, QStringLiteral("CODE_MP")))}));
            }
            if (r) r->Ferme();
            // Without this, a missing nutrient table would leave the second loop on the first
            // result, already closed.
            r.reset();
            if (Table_locale_existe(locale, QStringLiteral("NUTRIMENTS_QUAMBEL")))
                r = Lit(locale, QStringLiteral("Select * from NUTRIMENTS_QUAMBEL"));
            for (; r && !r->Fin(); r->Suivant()) {
                const auto site = site_de(*r);
                if (!site) continue;
                insertions.push_back(Insertion(
                    QStringLiteral("VESTRIM_NUTRIMENT_QUAMBEL"),
                    {QStringLiteral("Code_usine"), QStringLiteral("Code_nutriment"), QStringLiteral("Multiplicateur")},
                    {Valeur_sql{*site, {}}, Sql_texte(Champ(*r, QStringLiteral("CODE_NUTRIMENT"))),
                     Sql_nombre(Champ(*r, QStringLiteral("MULTIPLICATEUR")))}));
            }
            if (r) r->Ferme();
            // The statements for both tables were prepared beforehand and run in one transaction,
            // so the two are filled together or not at all. The local rows are not deleted; the
            // presence of the maker table is what prevents a second copy. With no row to copy, the
            // new tables simply stay empty.
            if (!insertions.empty())
                Copie_ou_abandon(base, t::mp_quambel, [&] {
                    for (const Instruction& i : insertions) Execute(base, i);
                });
        }
    }
    Ecrit_journal(QStringLiteral("Verifie_existence_tables_QUAMBEL passe"));
}

// Fills a new table from one source at most: an older table in the same database if there is one,
// otherwise the one of the own database. The extra column comes last, for new and existing tables
// alike.
void Verifie_existence_table_echelle(const platform::Connexion_ptr& base) {
    if (!Verifie_existence_table(base, t::echelle_etiq)) {
        Cree_table_sans_erreur(base, t::echelle_etiq);
        if (!Absente_du_dictionnaire(base, QStringLiteral("ECHELLE_ETIQUETTE"))) {
            // The older table goes only with the copy; a failure of either drops the new table and
            // keeps the older one, so that the next check moves it again. (Oracle commits the copy
            // before the Drop: a Drop that fails still ends with the new table dropped.)
            Copie_ou_abandon(base, t::echelle_etiq, [&] {
                // "select *" matches columns by position, so the older table needs the same seven
                // columns in the same order as the definition. The copy therefore has to run
                // before ENVOI_COMMERCIAUX is added below, which would make eight.
                Execute(base, QStringLiteral("Insert into VESTRIM_ECHELLE_ETIQ select * from ECHELLE_ETIQUETTE"));
                Execute(base, QStringLiteral("Drop Table ECHELLE_ETIQUETTE"));
            });
        } else if (const auto locale = Base_locale();
                   locale && Table_locale_existe(locale, QStringLiteral("ECHELLE_ETIQUETTE"))) {
            // The local keys have to be changed into site numbers row by row, so a single Insert
            // from a Select would not do. The local table is only read here and keeps its rows.
            std::vector<Instruction> insertions;
            std::map<QString, QString> sites;
            auto r = Lit(locale, QStringLiteral("Select * from ECHELLE_ETIQUETTE"));
            for (; r && !r->Fin(); r->Suivant()) {
                const auto site = Numero_site(Code_usine_orben(locale, Champ(*r, QStringLiteral("CODE_USINE")), sites));
                if (!site) continue;
                // An absent, Null or empty colour is written as the literal Null, where the other
                // texts of the row would be bound as an empty text.
                const QVariant couleur = Champ(*r, QStringLiteral("COULEUR"));
                insertions.push_back(Insertion(
                    QStringLiteral("VESTRIM_ECHELLE_ETIQ"),
                    {QStringLiteral("Code_usine"), QStringLiteral("Code_etiquette"), QStringLiteral("Echelle"),
                     QStringLiteral("Couleur"), QStringLiteral("Masque"), QStringLiteral("Date_envoi"),
                     QStringLiteral("Langue")},
                    {Valeur_sql{*site, {}}, Sql_texte(Champ(*r, QStringLiteral("CODE_ETIQUETTE"))),
                     Sql_nombre(Champ(*r, QStringLiteral("ECHELLE"))),
                     Est_nul(couleur) || couleur.toString().isEmpty() ? Valeur_sql{QStringLiteral("Null"), {}}
                                                                      : Sql_texte(couleur),
                     Sql_nombre(Champ(*r, QStringLiteral("MASQUE"))), Sql_date(Champ(*r, QStringLiteral("DATE_ENVOI"))),
                     Sql_texte(Champ(*r, QStringLiteral("LANGUE")))},
                    true));
            }
            if (r) r->Ferme();
            if (!insertions.empty())
                Copie_ou_abandon(base, t::echelle_etiq, [&] {
                    for (const Instruction& i : insertions) Execute(base, i);
                });
        }
    }
    // Runs after the copy so that the Update reaches the rows just brought in as well. The column
    // has no default: a row added later holds Null unless its insert gives a value.
    if (!Verifie_existence_colonne(base, t::echelle_etiq, QStringLiteral("ENVOI_COMMERCIAUX"))) {
        Ajoute_colonne(base, t::echelle_etiq, QStringLiteral("ENVOI_COMMERCIAUX NUMBER(1)"));
        Execute(base, QStringLiteral("Update VESTRIM_ECHELLE_ETIQ set ENVOI_COMMERCIAUX = 1"));
    }
}

// A failed creation throws out of the check, and the journal line is written only when both the
// table and its index were made.
void Verifie_existence_table_parasite(const platform::Connexion_ptr& base) {
    if (!Verifie_existence_table(base, t::formule_parasite)) {
        Cree_table(base, t::formule_parasite);
        Ecrit_journal(QStringLiteral("Après création TABLE VESTRIM_FORMULE_PARASITE"));
    }
}

// This table is not in Definitions and is never created here. A database without it is left alone,
// and one that has it gains the column once.
void Verifie_colonne_ETIQ_ORBEN(const platform::Connexion_ptr& base) {
    if (Verifie_existence_table(base, QStringLiteral("TRF_CMD")) &&
        !Verifie_existence_colonne(base, QStringLiteral("TRF_CMD"), QStringLiteral("ETIQ_ORBEN")))
        Ajoute_colonne(base, QStringLiteral("TRF_CMD"), QStringLiteral("ETIQ_ORBEN NUMBER(9)"));
}

void Verifie_existence_tables_mineraux(const platform::Connexion_ptr& base) {
    Ecrit_journal(QStringLiteral("Avant Verifie_existence_tables_mineraux"));
    // Adds a code and a quantity for each number from `de` to `a`, both included: 3 to 5 makes six
    // Alter statements.
    const auto ajoute_groupe = [&](int de, int a) {
        for (int n = de; n <= a; ++n) {
            Ajoute_colonne(base, t::form_min, QStringLiteral("CODE_MINERAL_%1 Varchar(10)").arg(n));
            Ajoute_colonne(base, t::form_min, QStringLiteral("QTE_MINERAL_%1 Real").arg(n));
        }
    };
    // The first column of each group tells whether the group is there. One branch at most runs per
    // call: a live table with minerals 1 and 2 gains 3 to 5, and one that already has 3 gains 6 to
    // 10 if it lacks them.
    if (Absente_du_dictionnaire(base, t::form_min)) {
        Cree_table(base, t::form_min);
        Cree_table(base, t::form_min_arch);
    } else if (!Verifie_existence_colonne(base, t::form_min, QStringLiteral("CODE_MINERAL_3"))) {
        ajoute_groupe(3, 5);
    } else if (!Verifie_existence_colonne(base, t::form_min, QStringLiteral("CODE_MINERAL_6"))) {
        ajoute_groupe(6, 10);
    }
    Ecrit_journal(QStringLiteral("Après Verifie_existence_tables_mineraux"));
}

void Verifie_existence_table_email_xml(const platform::Connexion_ptr& base) {
    // Database errors are ignored here, so a caller can go on without this table. It has no index,
    // so the same address may appear several times for a factory.
    if (!Verifie_existence_table(base, t::email_xml)) Cree_table_sans_erreur(base, t::email_xml);
}

// Copies a stored PDF into the temporary folder. False means no connection, no document of that
// name, or a file that could not be written.
bool Recupere_document_ORD_FIC(const platform::Connexion_ptr& base, const QString& code) {
    if (!base) return false;
    // The same name serves for the search and for the file: code 123 looks for "L123.pdf" and
    // writes it under that name.
    const QString nom = QStringLiteral("L") + code + QStringLiteral(".pdf");
    auto r = Lit(base, QStringLiteral("select DOC from ORD_FIC where FIC_NOM = ?"), {nom});
    if (!r || r->Fin()) return false;
    // The bytes are taken while the result is still open on its row, then the result is closed
    // before the file is written.
    const QByteArray document = r->Valeur(0).toByteArray();
    r->Ferme();
    return platform::Ecrit_fichier_octets(platform::Avec_separateur_final(REP_TEMP) + nom, document);
}

}  // namespace foundation
