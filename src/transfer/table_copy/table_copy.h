#pragma once
// The copy of the program's shared tables (supplementations, supplemented formulas, label scales,
// and on demand the error tables) from one formulation schema into another that lacks some of
// their rows, and the correction of the base formula numbers of the destination's supplemented
// formulas. Rows are only added (and, by the correction, CODE_ORBEN_BASE updated): nothing is
// ever deleted.
//
// Each table is copied in a transaction of its own, so a table is either copied whole or left as
// it was, and the report says for each table what the base answered. Every value read from the
// source goes into the destination's statements bound.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/database/database.h"

namespace transfer {

// How a column's value is written.
enum class Forme_valeur {
    Brut,            // as read (CODE_USINE, NO_LIGNE, ACTIVE)
    Nombre_ou_null,  // as read, Null when empty (ECHELLE, MASQUE)
    Texte,           // codes, free texts, LANGUE, COULEUR
    Pourcentage,     // "," read as "."
    Numerique,       // the numeric value, 0 when empty
    Date,            // to_date of day/month/year and the time unless midnight; Null when empty
};

struct Colonne_copiee {
    QString nom;
    Forme_valeur forme = Forme_valeur::Texte;
};

struct Table_copiee {
    QString nom;
    QStringList cle;  // the destination is looked up by these columns; empty: no look-up
    std::vector<Colonne_copiee> colonnes;
    bool erreurs = false;     // copied only "Avec les erreurs"
    QString colonne_requise;  // a source row without a value here is not copied
};

// The eleven tables, in the order they are copied.
const std::vector<Table_copiee>& Tables_copiees();

// A value of a source row in the form its column is written with; `marque` receives the
// placeholder ("?", "Null", or the to_date of a "?").
QVariant Valeur_copiee(const QVariant& lue, Forme_valeur forme, QString& marque);
// The date text of the to_date: day/month/year, then hours:minutes:seconds unless midnight.
QString Texte_date_copie(const QDateTime& moment);

// The boxes of the window, in the order they are checked.
struct Parametres_copie {
    QString dsn[2], base[2], uid[2], pwd[2];  // 0 source, 1 destination
};
// The message of the first empty box, or "".
QString Controle_parametres_copie(const Parametres_copie& p);

struct Bilan_table {
    QString table;
    int copiees = 0;
    int refusees = 0;  // error tables: rows the destination's unique key refused
    QString erreur;    // what the base answered when the table could not be copied
};
struct Bilan_copie {
    QString erreur_preparation;  // the destination's tables could not be created
    std::vector<Bilan_table> tables;
    bool Reussie() const;
};

using Progression_copie = std::function<void(const QString& table)>;

// Creates the tables the destination lacks, then copies tables 1 to 5, and 6 to 11 with
// `avec_erreurs`.
Bilan_copie Copie_tables_vestrim(const platform::Connexion_ptr& source, const platform::Connexion_ptr& destination,
                                 bool avec_erreurs, const Progression_copie& progression = {});
// The final message: "Transfert terminé !" and the rows copied per table when everything went
// through; otherwise what failed.
QString Message_bilan(const Bilan_copie& bilan);

struct Bilan_correction {
    int corrigees = 0;
    int non_verifiees = 0;  // look-ups that failed: their rows are left as they were
    QString erreur;         // what the base answered; nothing was then changed
    QStringList details;    // each correction: "Usine <site>, <CODE_GESCOM> : <old> -> <new>"
};
// Sets CODE_ORBEN_BASE of each of the destination's supplemented formulas to the number of the
// active formula of its site whose factory code is its CODE_USINE_BASE (empty when there is none),
// in one transaction. The look-ups read the destination (`destination`, schema owner `uid`) as the
// formulation schema; a look-up that fails leaves its row untouched.
Bilan_correction Corrige_codes_orben_base(const platform::Connexion_ptr& destination, const QString& uid);
// What the correction did, for the user: the codes corrected (or that none needed it) and the rows
// left unchecked; when the base refused, that nothing was corrected and why.
QString Message_correction(const Bilan_correction& bilan);

}  // namespace transfer
