/*
 * Answers questions about the catalogue of an SQLite file (tables, columns, declared types and
 * sizes) and changes a column's type by rebuilding its table. The functions of fichier work on the
 * connection they are given; those ending in _access put the same questions to base_usines, and
 * most of them turn an exception into a negative answer. Table lists and columns pass through a
 * cache, one per thread, which Schema_garde empties as soon as the schema has moved; a connection
 * that gives no mark is read afresh at each question.
 */
#include "foundation/own_database/schema_helpers.h"

#include <QHash>
#include <QRegularExpression>
#include <optional>

#include "foundation/databases/connections.h"
#include "platform/database/database.h"
#include "platform/database/transaction.h"

namespace foundation {

namespace fichier {

namespace {

struct Info_colonne {
    QString nom;
    QString type;
    bool non_nul = false;
    QVariant defaut;
};

// A table's columns in their order, and where each name (without regard to case: its first
// column of that name) stands among them.
struct Table_lue {
    std::vector<Info_colonne> colonnes;
    QHash<QString, int> par_nom;  // the name case-folded
    // The pointer leads into colonnes and is null for an unknown name; it lasts as long as this
    // Table_lue is left unchanged.
    const Info_colonne* Colonne(const QString& nom) const {
        const auto it = par_nom.constFind(nom.toCaseFolded());
        return it == par_nom.cend() ? nullptr : &colonnes[size_t(*it)];
    }
};

// The start checks a few hundred columns of tables that have up to two hundred and fifty: the
// table list and each table's columns are read once for a given view of the schema, and kept while
// the connection's mark (its own changes) and the file's schema version (other programs') stay.
struct Schema_lu {
    quint64 marque = 0;
    qint64 version = -1;
    // Optional, so that a list not read yet differs from one already read.
    std::optional<QStringList> tables;
    QHash<QString, Table_lue> colonnes;
};

// The schema kept for this connection as it stands, emptied when it no longer is; none when the
// connection cannot tell its changes.
Schema_lu* Schema_garde(platform::Connexion& base) {
    const std::optional<quint64> marque = base.Marque_schema();
    if (!marque) return nullptr;
    const qint64 version = base.Version_schema().value_or(-1);
    thread_local Schema_lu schema;
    // A change of either value drops the table list and the columns together. References taken
    // from the cache before that are then dead, so none may be kept across another call of
    // Schema_garde.
    if (schema.marque != *marque || schema.version != version) schema = Schema_lu{*marque, version, {}, {}};
    return &schema;
}

Table_lue Lit_infos(platform::Connexion& base, const QString& table) {
    Table_lue t;
    auto r = base.Requete(
        QStringLiteral("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?, 'main') ORDER BY cid"),
        {table});
    for (; !r->Fin(); r->Suivant()) {
        t.colonnes.push_back(
            {r->Valeur(0).toString(), r->Valeur(1).toString(), r->Valeur(2).toInt() != 0, r->Valeur(3)});
        // The first column of a name is the one a search finds.
        const QString nom = t.colonnes.back().nom.toCaseFolded();
        if (!t.par_nom.contains(nom)) t.par_nom.insert(nom, int(t.colonnes.size() - 1));
    }
    return t;
}

// A table's columns, from the schema kept when there is one (`schema`, from Schema_garde), read
// into `lue` otherwise; valid until the schema is asked for another table.
const Table_lue& Infos(platform::Connexion& base, const QString& table, Schema_lu* schema, Table_lue& lue) {
    // The result is stored in the caller's variable, so the reference returned does not point to a
    // temporary.
    if (!schema) return lue = Lit_infos(base, table);
    // The key is the name as the caller wrote it: two spellings make two entries. An unknown table
    // is kept too, as an empty entry, until the schema changes.
    auto it = schema->colonnes.find(table);
    if (it == schema->colonnes.end()) it = schema->colonnes.insert(table, Lit_infos(base, table));
    return *it;
}

QStringList Lit_tables(platform::Connexion& base) {
    // sqlite_master does not list itself, so it is put in by hand.
    QStringList t{QStringLiteral("sqlite_master")};
    auto r = base.Requete(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY name"));
    for (; !r->Fin(); r->Suivant()) t << r->Valeur(0).toString();
    return t;
}

const Table_lue& Infos(platform::Connexion& base, const QString& table, Table_lue& lue) {
    return Infos(base, table, Schema_garde(base), lue);
}

// The table list, from the schema kept when there is one.
QStringList Tables(platform::Connexion& base, Schema_lu* schema) {
    if (!schema) return Lit_tables(base);
    if (!schema->tables) schema->tables = Lit_tables(base);
    return *schema->tables;
}

// Gives the table's name as the catalogue spells it, or a null text when there is none.
// Change_type_colonne needs that spelling, because its search for the indexes compares tbl_name
// exactly.
QString Nom_reel(platform::Connexion& base, const QString& table) {
    auto r = base.Requete(
        QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND upper(name) = upper(?)"), {table});
    return r->Fin() ? QString() : r->Valeur(0).toString();
}

QString Entre_guillemets(const QString& nom) {
    QString n = nom;
    // A quote inside the name is doubled: a"b becomes "a""b".
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

}  // namespace

QStringList Tables(platform::Connexion& base) { return Tables(base, Schema_garde(base)); }

bool Existe_table(platform::Connexion& base, const QString& table) {
    const QString cherche = table.toUpper();
    for (const QString& t : Tables(base))
        if (t.toUpper() == cherche) return true;
    return false;
}

bool Existe_table_exacte(platform::Connexion& base, const QString& table) {
    return Tables(base).contains(table, Qt::CaseSensitive);
}

bool Existe_champ(platform::Connexion& base, const QString& table, const QString& champ) {
    // One look at the schema's state for both questions.
    Schema_lu* schema = Schema_garde(base);
    if (!Tables(base, schema).contains(table, Qt::CaseSensitive)) return false;
    Table_lue lue;
    return Infos(base, table, schema, lue).Colonne(champ) != nullptr;
}

// A missing column gives a null text, which Type_champ_access recognises with isNull().
QString Type_declare(platform::Connexion& base, const QString& table, const QString& champ) {
    Table_lue lue;
    const Info_colonne* c = Infos(base, table, lue).Colonne(champ);
    return c ? c->type : QString();
}

QStringList Colonnes(platform::Connexion& base, const QString& table) {
    QStringList l;
    Table_lue lue;
    for (const Info_colonne& c : Infos(base, table, lue).colonnes) l << c.nom;
    return l;
}

// Just the word before the parenthesis counts: NUMERIC(10,2) is read as NUMERIC and gives
// reel_double. A word found in none of the lists, TEXT among them, gives texte.
int16_t Code_type(const QString& type_declare) {
    const QString t = type_declare.trimmed().toUpper();
    const QString mot = t.section(QLatin1Char('('), 0, 0).trimmed();
    if (mot == QLatin1String("BIT") || mot == QLatin1String("BOOLEAN") || mot == QLatin1String("YESNO") ||
        mot == QLatin1String("LOGICAL"))
        return types_champ::booleen;
    if (mot == QLatin1String("BYTE") || mot == QLatin1String("TINYINT")) return types_champ::octet;
    if (mot == QLatin1String("SMALLINT") || mot == QLatin1String("SHORT")) return types_champ::entier_court;
    if (mot == QLatin1String("INT") || mot == QLatin1String("INTEGER") || mot == QLatin1String("LONG"))
        return types_champ::entier_long;
    if (mot == QLatin1String("CURRENCY") || mot == QLatin1String("MONEY")) return types_champ::monetaire;
    if (mot == QLatin1String("REAL") || mot == QLatin1String("SINGLE")) return types_champ::reel_simple;
    if (mot == QLatin1String("DOUBLE") || mot == QLatin1String("FLOAT") || mot == QLatin1String("NUMERIC") ||
        mot == QLatin1String("NUMBER"))
        return types_champ::reel_double;
    if (mot == QLatin1String("DATETIME") || mot == QLatin1String("DATE") || mot == QLatin1String("TIME") ||
        mot == QLatin1String("TIMESTAMP"))
        return types_champ::date;
    if (mot == QLatin1String("MEMO") || mot == QLatin1String("LONGTEXT")) return types_champ::memo;
    if (mot == QLatin1String("BLOB") || mot == QLatin1String("LONGBINARY")) return types_champ::binaire;
    return types_champ::texte;
}

int16_t Taille(const QString& type_declare) {
    switch (Code_type(type_declare)) {
        case types_champ::booleen:
        case types_champ::octet: return 1;
        case types_champ::entier_court: return 2;
        case types_champ::entier_long:
        case types_champ::reel_simple: return 4;
        case types_champ::monetaire:
        case types_champ::reel_double:
        case types_champ::date: return 8;
        // Text(30) gives 30; a text type without a number in parentheses gives 255. Memo and
        // binary columns fall to the default, 0.
        case types_champ::texte: {
            static const QRegularExpression taille(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
            const auto m = taille.match(type_declare);
            return m.hasMatch() ? static_cast<int16_t>(m.captured(1).toInt()) : 255;
        }
        default: return 0;
    }
}

// The key is known by the name of its index, for example PrimaryKey_USINES, and that index must be
// unique. A key written in the table's own declaration has another index name and is not found
// here.
bool A_cle_primaire(platform::Connexion& base, const QString& table) {
    auto r =
        base.Requete(QStringLiteral("SELECT \"unique\" FROM pragma_index_list(?, 'main') WHERE upper(name) = upper(?)"),
                     {table, QStringLiteral("PrimaryKey_") + table.toUpper()});
    return !r->Fin() && r->Valeur(0).toInt() != 0;
}

// Everything needed for the rebuild (columns, index statements) is read first; then the new table
// is created, filled, put in the place of the old one and indexed again. An exception on the way
// leaves the savepoint without Valide, so the old table stays.
void Change_type_colonne(platform::Connexion& base, const QString& table, const QString& champ,
                         const QString& type_declare) {
    const QString nom = Nom_reel(base, table);
    if (nom.isEmpty()) throw platform::Erreur_base(3265, QStringLiteral("Table introuvable : %1").arg(table));
    // A copy: the rebuild below changes the schema the columns were kept for.
    Table_lue lue;
    const std::vector<Info_colonne> colonnes = Infos(base, nom, lue).colonnes;
    QStringList declarations, noms;
    bool trouvee = false;
    for (const Info_colonne& c : colonnes) {
        QString type = c.type;
        if (c.nom.compare(champ, Qt::CaseInsensitive) == 0) {
            type = type_declare;
            trouvee = true;
        }
        // A column is written back with its name, type, NOT NULL and default, for example "NOM"
        // Text(50) NOT NULL DEFAULT 'x'.
        QString d = Entre_guillemets(c.nom) + QLatin1Char(' ') + type;
        if (c.non_nul) d += QStringLiteral(" NOT NULL");
        if (!c.defaut.isNull()) d += QStringLiteral(" DEFAULT ") + c.defaut.toString();
        declarations << d;
        noms << Entre_guillemets(c.nom);
    }
    if (!trouvee) throw platform::Erreur_base(3265, QStringLiteral("Champ introuvable : %1.%2").arg(table, champ));

    QStringList index;
    {
        // Read before the DROP, which removes the indexes with their table. Automatic indexes have
        // no statement and are left out. The block ends the reader before the table is touched, as
        // SQLite refuses to drop a table still being read.
        auto r = base.Requete(
            QStringLiteral(
                "SELECT sql FROM main.sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"),
            {nom});
        for (; !r->Fin(); r->Suivant()) index << r->Valeur(0).toString();
    }
    const QString provisoire = QStringLiteral("reconstruction_") + nom;
    // A savepoint, so that the rebuild also runs inside a transaction already open.
    platform::Point_de_sauvegarde point(base);
    base.Execute_sans_compte(
        QStringLiteral("CREATE TABLE %1(%2)").arg(Entre_guillemets(provisoire), declarations.join(',')));
    // Every row of the table, whatever their number.
    base.Execute_sans_compte(QStringLiteral("INSERT INTO %1(%2) SELECT %2 FROM %3")
                                 .arg(Entre_guillemets(provisoire), noms.join(','), Entre_guillemets(nom)));
    // The old table must go before the rename, which needs its name free.
    base.Execute_sans_compte(QStringLiteral("DROP TABLE ") + Entre_guillemets(nom));
    base.Execute_sans_compte(
        QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(Entre_guillemets(provisoire), Entre_guillemets(nom)));
    // These statements name the original table, so they can run only after the rename.
    for (const QString& i : index) base.Execute_sans_compte(i);
    point.Valide();
}

}  // namespace fichier

namespace {

platform::Connexion* Base() { return base_usines ? base_usines.get() : nullptr; }

// The table test ignores case but the column test does not, so together they demand the table's
// exact name.
bool Table_et_champ(const QString& table, const QString& champ) {
    return Existe_table_access(table) && Existe_champ_access(table, champ);
}

}  // namespace

bool Existe_table_access(const QString& table) {
    try {
        return Base() && fichier::Existe_table(*Base(), table);
    } catch (const std::exception&) {
        return false;
    }
}

bool Existe_champ_access(const QString& table, const QString& champ) {
    try {
        return Base() && fichier::Existe_champ(*Base(), table, champ);
    } catch (const std::exception&) {
        return false;
    }
}

int16_t Type_champ_access(const QString& table, const QString& champ) {
    try {
        // Case does not count for the table here, unlike in Existe_champ_access.
        if (!Base() || !fichier::Existe_table(*Base(), table)) return -1;
        const QString type = fichier::Type_declare(*Base(), table, champ);
        if (type.isNull()) return -1;
        return fichier::Code_type(type);
    } catch (const std::exception&) {
        return -1;
    }
}

bool Renomme_champ_access(const QString& table, const QString& ancien, const QString& nouveau) {
    try {
        if (!Base()) return false;
        // The names go into the statement without quotes, so they must be plain identifiers.
        Base()->Execute_sans_compte(
            QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(table, ancien, nouveau));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int16_t Taille_champ_access(const QString& table, const QString& champ) {
    try {
        if (!Table_et_champ(table, champ)) return 0;
        return fichier::Taille(fichier::Type_declare(*Base(), table, champ));
    } catch (const std::exception&) {
        return 0;
    }
}

// No handler here: an error of the rebuild reaches the caller.
void Modifie_champ_texte_access(const QString& table, const QString& champ, int longueur) {
    if (!Table_et_champ(table, champ)) return;
    fichier::Change_type_colonne(*Base(), table, champ, QStringLiteral("Text(%1)").arg(longueur));
}

void Change_type_champ_access(const QString& table, const QString& champ, int16_t) {
    if (!Table_et_champ(table, champ)) return;
    throw platform::Erreur_base(3219, QStringLiteral("Opération non valide."));
}

// Missing is 0 here, where Type_champ_access answers -1.
int16_t Type_champ_verifie_access(const QString& table, const QString& champ) {
    if (!Table_et_champ(table, champ)) return 0;
    return Type_champ_access(table, champ);
}

}  // namespace foundation
