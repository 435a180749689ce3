#pragma once
// The label station's rules that need no window: the print date and its checks, the scale bar and
// its options, the search as you type, the copies of a print, the supplemented formula chosen.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace labels {

// The print date as the station shows and reads it.
QString Texte_date_edition(const QDate& jour);

// What the print date typed above "&Imprimer" allows.
enum class Verdict_date_edition {
    Valide,
    Pas_une_date,  // the field goes back to today
    Future,        // refused
    Ancienne,      // more than this many days before today: the user confirms
};
inline constexpr int jours_date_ancienne = 300;
struct Controle_date_edition {
    Verdict_date_edition verdict = Verdict_date_edition::Pas_une_date;
    QDate date;
};
Controle_date_edition Controle_date(const QString& texte, const QDate& aujourdhui);
// The message of a verdict other than Valide.
QString Message_date_edition(Verdict_date_edition verdict);

// The station's timer puts the print date back to today during the night, before this hour: a
// label printed early in the morning never keeps the previous day's date.
inline constexpr int heure_fin_remise_date = 7;
inline constexpr int intervalle_minuterie_ms = 10000;
bool Date_edition_a_remettre(const QDateTime& maintenant);

// The scale options "60 %" ... "160 %" and the scale bar's range.
inline constexpr std::array<int, 6> echelles_options{60, 80, 100, 120, 140, 160};
inline constexpr int echelle_minimum = 60;
inline constexpr int echelle_maximum = 160;
inline constexpr int echelle_defaut = 100;
// The option of a scale, or none for a scale between two options.
std::optional<int> Option_echelle(int echelle);
// The scale the bar shows for a scale stored for the label (Renvoie_echelle_etiquette): the
// stored one within the bar's range, else 100 (no row, no scale, no label origin).
int Echelle_montree(int echelle_stockee);

// Search as you type: the first entry that begins with the text upper-cased (exact comparison);
// none when no entry does, or the text is empty.
std::optional<int> Entree_commencant_par(const QStringList& entrees, const QString& texte);

// The copies of a print in passes: more than 50 copies are printed one first, checked by the
// user, then all of them; fewer in one pass.
inline constexpr int copies_sans_essai = 50;
std::vector<int> Passes_copies(int copies);

// The supplemented formula chosen in the station's combo: its entries are " Aucune" then, per
// formula, its management code padded to 10 characters and its name.
inline const QString aucune_supplementation = QStringLiteral(" Aucune");
inline constexpr int largeur_code_supplementation = 10;
QString Entree_supplementation(const QString& code_gescom, const QString& nom);
struct Supplementation_choisie {
    QString code;  // empty: none
    QString nom;
};
Supplementation_choisie Supplementation_de_texte(const QString& texte);

}  // namespace labels
