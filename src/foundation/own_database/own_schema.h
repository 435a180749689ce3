#pragma once
// The tables of the program's own database, as data: every table with its columns in order,
// its key and the rows the program puts in it. The template BASEVIDE.MDB, the schema patches,
// the creation of the tables in a data source and the tests all read this one description.
#include <QString>
#include <QStringList>
#include <vector>

namespace platform {
class Connexion;
}

namespace foundation {

// The column types as the program declares them.
enum class Type_colonne { Bit, Int, Integer, Real, Datetime, Text, Varchar };

struct Colonne {
    QString nom;
    Type_colonne type = Type_colonne::Text;
    int taille = 0;  // characters, for Text and Varchar
    bool non_nul = false;
};

struct Table_schema {
    QString nom;
    std::vector<Colonne> colonnes;
    QStringList cle;  // columns of the unique primary index; empty: no key and no index
    // The columns a named subset of, in order (names compared without regard to case).
    std::vector<Colonne> Colonnes(const QStringList& noms) const;
    // The columns from the first one to `dernier` included.
    std::vector<Colonne> Colonnes_jusqua(const QString& dernier) const;
    const Colonne* Trouve(const QString& nom) const;
    QStringList Noms() const;
};

// Two ways of writing the types: the file mode keeps the program's own type names ("Text(50)",
// "Bit", "Int"...), which the embedded engine stores as declared so that the schema helpers can
// read them back; the SQL mode uses the portable equivalents (VARCHAR(n), SMALLINT for the
// Booleans, which hold 1 there, INTEGER, REAL, DATETIME).
enum class Dialecte { Fichier, Sql };

QString Type_declare(const Colonne& colonne, Dialecte dialecte);
// "NOM Text(50)"; a Boolean of the file mode is declared "Bit DEFAULT 0": never empty, false
// unless a value is given, and false in the rows already there when the column is added.
QString Declaration_colonne(const Colonne& colonne, Dialecte dialecte);

// Index names are global to an embedded file, so each table's key has a name of its own.
QString Nom_cle_primaire(const QString& table);

// "CREATE TABLE ..." for the given columns (every column of the table when empty).
QString Creation_table(const Table_schema& table, Dialecte dialecte, const std::vector<Colonne>& colonnes = {});
// "CREATE UNIQUE INDEX ..." of the table's key on `cle` (the table's own key when empty).
QString Creation_cle(const QString& table, const QStringList& cle);

// The final schema, every table in order (ECHELLE_ETIQUETTE included).
const std::vector<Table_schema>& Tables_schema();
// One table of the final schema; nullptr when the name is not one (compared without regard to case).
const Table_schema* Table_du_schema(const QString& nom);

// The tables of the template file BASEVIDE.MDB: the factories table with its first columns, the
// user tables as the opening creates them, and the older tables that come only from the template.
const std::vector<Table_schema>& Tables_modele();

// Factories: the template's columns of USINES, the columns the patches add (in the order they
// are added, with their final types), and the final column list of USINES in the table's order
// (the address and e-mail columns widened to 100 characters and moved after NOM_RESPONSABLE).
const std::vector<Colonne>& Colonnes_modele_usines();
const std::vector<Colonne>& Colonnes_ajoutees_usines();
std::vector<Colonne> Colonnes_ajoutees_entre(const QString& premiere, const QString& derniere);
const Colonne& Colonne_ajoutee(const QString& nom);
QStringList Colonnes_usines();
QStringList Colonnes_usines_suite();

// Rows the program puts in.
struct Espece_par_defaut {
    QString code;
    QString nom;
};
const std::vector<Espece_par_defaut>& Especes_par_defaut();  // ESPECES, when it is empty
const QStringList& Nutriments_par_defaut();                  // NUTRIMENTS_USINE, NO_ORDRE 1 to 10
const QStringList& Sequences_quamberio_par_defaut();         // SEQ_QUAMBERIO, per site number
QString Nom_vevavod(const QString& site);                    // USINES_SUITE: "" = no VEVAVOD

// Writes the template file (an embedded database) at `chemin`, through a temporary file, so that
// a failure never leaves a half-made template. False when it cannot be written.
[[nodiscard]] bool Cree_base_vide(const QString& chemin);

// Creates in a data source (SQL mode) every table of the final schema that it does not have yet,
// with its key, and puts in the default species. The program itself never calls this at start-up:
// the data source is prepared outside; this is the tool to prepare it.
void Cree_schema_source(platform::Connexion& connexion);

// On a data source of MariaDB or MySQL, the text columns of `table` declared narrower than the
// schema has them (a data source prepared before they were widened) are widened, keys included:
// their engine refuses, or cuts, a text longer than its column. Nothing on other engines, which
// keep a text whole whatever its column says.
void Elargit_colonnes_source(platform::Connexion& connexion, const QString& table);
// On a data source of any engine, the columns of `table` that the schema has and the table lacks (a
// data source prepared before they existed) are added, each as the schema declares it.
void Ajoute_colonnes_source(platform::Connexion& connexion, const QString& table);
// A table of the own database that the program keeps for itself, ready on `connexion`: the file
// mode's patches make it; a data source is prepared outside, maybe before the table existed (it is
// created, with its key) or before its columns were added or widened (they are).
void Prepare_table_propre(platform::Connexion& connexion, const QString& table);

// A text (a batch number, a file's name, a line's code) as a key column of the own database keeps
// it. A data source may compare texts without regard to case, accents or trailing blanks (MariaDB's
// usual collations do), where "L1", "L1 " and "l1", or "FABR01.DAT" and "fabr01.dat", are two
// things: capitals, digits and "-", "_", ".", "/" stand as they are, so that the usual numbers and
// names read as they are, and every other byte of the text's UTF-8 is written "~" and two
// hexadecimal capitals, which every collation tells apart.
QString Texte_de_cle(const QString& texte);
// The text a key column holds: every "~" and two hexadecimal digits read as that byte.
QString Texte_lu_de_cle(const QString& stocke);
// Whether a key column's text is in that form (not a text written as it was, before).
bool Forme_de_cle(const QString& stocke);

}  // namespace foundation
