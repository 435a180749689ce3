#pragma once
// Small lookups in the own database: one value of one row from one key. Each reads the file mode's
// base_usines directly, or runs the same statement through the query runner on connexion_usines
// in the SQL mode. Keys that are texts are bound to the statement, never written into it.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <vector>

namespace platform {
class Connexion;
}

namespace foundation {

// Reading and writing the own database in either mode (used by the lookups and the opening);
// `valeurs` are bound to the statement's "?" placeholders, in order.
// The first column of the first row; std::nullopt when there is no row. A failing statement throws.
std::optional<QVariant> Valeur_base_usines(const QString& requete, const QVariantList& valeurs = {},
                                           platform::Connexion* autre_base = nullptr);
// The first column of every row.
std::vector<QVariant> Valeurs_base_usines(const QString& requete, const QVariantList& valeurs = {});
// A statement that writes into the own database (the file, or the data source); the rows it wrote.
[[nodiscard]] long Execute_base_usines(const QString& requete, const QVariantList& valeurs = {});
// While one lives, these read and write the embedded file open as base_usines whatever the mode:
// the opening of a file checks its user in that file.
class Base_fichier_imposee {
public:
    Base_fichier_imposee();
    ~Base_fichier_imposee();
    Base_fichier_imposee(const Base_fichier_imposee&) = delete;
    Base_fichier_imposee& operator=(const Base_fichier_imposee&) = delete;

private:
    bool avant;
};
// True when these read the embedded file (file mode, or a file's opening under way).
bool Base_fichier_active();
// The own database these read: the embedded file or the data source. Throws platform::Erreur_base
// when it is not open.
platform::Connexion& Base_usines_active();
// The own database has that table (name compared without regard to case).
bool Existe_table_base_usines(const QString& table);

// Species of management (ESPECES) and of the formulation system (ESPECES_ORBEN); "" when absent.
QString Renvoie_nom_espece(const QString& code_espece);
QString Renvoie_code_espece(const QString& nom_espece);
QString Renvoie_nom_espece_ORBEN(const QString& code_espece);
QString Renvoie_code_espece_ORBEN(const QString& nom_espece);

// Sales representatives (COMMERCIAL); 0 or "" when absent.
int Renvoie_code_commercial(const QString& nom_commercial);
QString Renvoie_nom_commercial(int code_commercial);
QString Renvoie_email_commercial(int code_commercial);
// The largest code plus 1; 1 for an empty table.
int Renvoie_nouveau_code_commercial();

// Factories (USINES); "" or 0 when absent.
QString Renvoie_nom_usine(int code_usine);
QString Renvoie_code_usine_ORBEN(int code_usine);
QString Renvoie_code_usine_gestion(int code_usine);
// The factory's key from its name, in the own database or in another embedded file given.
int Renvoie_code_usine(const QString& nom_usine, platform::Connexion* autre_base = nullptr);
int Renvoie_code_usine_du_site(const QString& site);
int Renvoie_code_usine_du_site_2(const QString& site);

}  // namespace foundation
