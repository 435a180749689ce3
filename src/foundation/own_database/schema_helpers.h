#pragma once
// Questions about the tables of the own database file (base_usines) and changes to single
// columns. The file is an embedded base: these read its catalogue and rebuild a table where the
// engine cannot change a column in place.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace platform {
class Connexion;
}

namespace foundation {

// The engine's type codes of the file mode, as the program knows them.
namespace types_champ {
inline constexpr int16_t booleen = 1;
inline constexpr int16_t octet = 2;
inline constexpr int16_t entier_court = 3;
inline constexpr int16_t entier_long = 4;
inline constexpr int16_t monetaire = 5;
inline constexpr int16_t reel_simple = 6;
inline constexpr int16_t reel_double = 7;
inline constexpr int16_t date = 8;
inline constexpr int16_t texte = 10;
inline constexpr int16_t binaire = 11;
inline constexpr int16_t memo = 12;
}  // namespace types_champ

// True when a table of base_usines (the engine's own tables included) has that name, both names
// compared in capitals.
bool Existe_table_access(const QString& table);
// Looks the table up by its exact name (case counts): False when there is none; then True when
// it has a column of that name (case does not count).
bool Existe_champ_access(const QString& table, const QString& champ);
// The column's type code; -1 when the table or the column is missing.
int16_t Type_champ_access(const QString& table, const QString& champ);
// Renames a column; False on any failure.
bool Renomme_champ_access(const QString& table, const QString& ancien, const QString& nouveau);
// The declared size of the column (characters for a text column, bytes otherwise) when the table
// and the column exist; 0 otherwise.
int16_t Taille_champ_access(const QString& table, const QString& champ);
// Makes a text column `longueur` characters long (values kept) when the table and the column
// exist; nothing otherwise. A failure throws platform::Erreur_base.
void Modifie_champ_texte_access(const QString& table, const QString& champ, int longueur);
// The engine refuses to change the type of an existing column: throws platform::Erreur_base when
// the table and the column exist, does nothing otherwise.
void Change_type_champ_access(const QString& table, const QString& champ, int16_t type);
// The column's type code when the table and the column exist; 0 otherwise.
int16_t Type_champ_verifie_access(const QString& table, const QString& champ);

// The same questions on any embedded base (the helpers above ask them of base_usines).
namespace fichier {
QStringList Tables(platform::Connexion& base);  // the engine's own tables included
bool Existe_table(platform::Connexion& base, const QString& table);
bool Existe_table_exacte(platform::Connexion& base, const QString& table);
bool Existe_champ(platform::Connexion& base, const QString& table, const QString& champ);
QString Type_declare(platform::Connexion& base, const QString& table, const QString& champ);  // "" when missing
QStringList Colonnes(platform::Connexion& base, const QString& table);
int16_t Code_type(const QString& type_declare);
int16_t Taille(const QString& type_declare);
// True when the table has its unique primary index.
bool A_cle_primaire(platform::Connexion& base, const QString& table);
// Gives a column another declared type, keeping the values, the order of the columns and the
// indexes: the table is rebuilt inside one transaction. Throws platform::Erreur_base.
void Change_type_colonne(platform::Connexion& base, const QString& table, const QString& champ,
                         const QString& type_declare);
}  // namespace fichier

}  // namespace foundation
