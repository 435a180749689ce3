#pragma once
// The error lines of a retrieval: the tonnage lines the posting held back, as data that the error
// grid of the tab "Retours Usine" only shows, each with its kind. Their fields are the grid's
// texts, since the user corrects them there before posting them again.
#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "production/retrieval/tonnage_lines.h"

namespace production {

// Why a line was held back. The first five are the kinds the legend explains to the user.
enum class Genre_erreur {
    Hors_periode = 1,         // the date does not fall in the version's production period
    Produit_inconnu = 2,      // the factory's code maps to no formula
    Avant_envoi = 3,          // made before the version was put in production
    Ancienne = 4,             // made more than five days ago, without a version check (a warning)
    Version_perimee = 5,      // the version was replaced more than a year before (a warning)
    Integration_refusee,      // the formulation system refused the tonnage: posted again as it is
    Attente_du_lot,           // fit to post, held with the other lines of its batch, one of which is held
    Ajoutee,                  // a line the user added in the grid
    Quantite_negative,        // a negative quantity read: held back until the user posts it knowingly
    Integration_interrompue,  // its batch's posting was cut short before the formulation system's answer
                              // was known: posted again only by the user, once checked there
    Douteuse,                 // it may be a production posted already (its `doute`): posted, or noted
                              // without its tonnage, only as the user decides
};

// The colour painted over the line (columns 1 to the last); none (the grid's background) for the
// first kind, for a refused tonnage and for a line held with its batch. Red 255, orange 33023, cyan
// 16776960 and green 65280 (the fifth kind, and a line the user added) in the red-lowest numbering of
// the factories' settings; yellow for a negative quantity.
QColor Couleur_erreur(Genre_erreur genre);

inline constexpr int nb_colonnes_erreurs = 14;
// The headers of the error grid, columns 0 to 13 (the hidden ones empty).
const QStringList& Entetes_erreurs();

// A batch's reading (Releve_lot, tonnage_lines.h) as the own database keeps it with the held lines,
// and back (nothing for a text that is none).
QString Texte_releve(const std::optional<Releve_lot>& releve);
std::optional<Releve_lot> Releve_de_texte(const QString& texte);

struct Ligne_erreur {
    Genre_erreur genre = Genre_erreur::Hors_periode;
    QString code_usine;       // 0 "CodeU"
    QString formule;          // 1 "CodeF"
    QString version;          // 2 "Ver"
    QString libelle;          // 3 "OK" for a supplementation component
    QString date;             // 4 "Date" dd/mm/yyyy
    QString quantite;         // 5 "Qté" the tonnes with three decimals
    QString tonnes;           // 6 the tonnes posted again
    QString supplementation;  // 7 "Supp"
    QString date_debut;       // 8 "DateDeb": the version's production start, or "Inconnue"
    QString date_fin;         // 9 "DateFin"
    QString lot;              // 10 the batch
    QString melange;          // 11 the mix
    QString site;             // 12 the site (lines whose formula was not found)
    QString coche;            // 13 "OK": "X" when ticked
    QStringList messages;     // what the problem list says of it (in no column): it goes when the line is posted
    std::vector<Ligne_de_fichier> origines = {};  // not shown: the factory file lines it stands for
    Doute doute = Doute::Aucun;                   // a Douteuse line's: why it may be posted already
    std::optional<Releve_lot> releve = {};        // not shown: its batch's record as read, when it was
    bool operator==(const Ligne_erreur&) const = default;
};

// The line's texts in the grid's column order, and back.
QStringList Cellules(const Ligne_erreur& l);
Ligne_erreur Ligne_de_cellules(const QStringList& cellules, Genre_erreur genre);

// Sets one column's text (0 to 13); another column changes nothing.
void Fixe_cellule(Ligne_erreur& l, int colonne, const QString& texte);
// Sets every column's text. What is in no column stays the line's whatever the cells say: its kind,
// its messages, the factory file lines it stands for (which its posting marks read) and its doubt.
void Fixe_cellules(Ligne_erreur& l, const QStringList& cellules);

// "X" in every line (`coche`) or in none.
void Coche_toutes(std::vector<Ligne_erreur>& lignes, bool coche);

// What the user is told of the day `texte` refused on line `ligne` (from 1): that it is wrong, naming
// it; that it is missing when nothing was typed ("La ligne n doit avoir sa date renseignée !").
QString Message_date_erreur(int ligne, const QString& texte);

// Takes a posted line's messages out of the problem list, in their order, each run of them where the
// list holds it (what was said of the line after its reading too); a twin line's own stay.
void Retire_messages(QStringList& liste, const QStringList& messages);

}  // namespace production
