#pragma once
// The save of the record grid of "Corrections QIR" (production_records.h) as a sequence of stages
// over plain rows: the rows are taken from the grid once, checked by the rules of a value typed and
// those of a record, given batch numbers when none has one, written to the production base in one
// transaction, and their components rebuilt; the grid then takes back what the save made of them.
// No stage reads or writes a widget: each runs on the rows alone, and on the bases.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "production/corrections_tab/production_records.h"
#include "production/retrieval/record_statements.h"

namespace production {

// A row of the record grid as the save reads it: the texts of its cells, those shown and the
// hidden ones, addressed by the grid's columns (colonnes_saisie).
struct Ligne_saisie {
    std::array<QString, colonnes_saisie::nombre_total> cellules;
    const QString& operator[](int colonne) const { return cellules[size_t(colonne)]; }
    QString& operator[](int colonne) { return cellules[size_t(colonne)]; }
};

// What a save works on: the grid's rows and its snapshot's, each at its row's rank (0 is the header
// row), and for each row of the grid the snapshot row that holds the same record (0 for a row typed
// here, or whose record the snapshot does not hold).
struct Saisie {
    std::vector<Ligne_saisie> lignes, controle;
    std::vector<int> controles;
    int Derniere() const { return int(lignes.size()) - 1; }
};
Saisie Saisie_de(std::vector<Ligne_saisie> lignes, std::vector<Ligne_saisie> controle);

// The site of a row's record: the one it was read from (`site_lu`, its hidden cell), the current
// factory's for a row typed here.
QString Site_enregistrement(const QString& site_lu);
inline QString Site_de(const Ligne_saisie& l) { return Site_enregistrement(l[colonnes_saisie::site]); }

// The key a row's record has in the base, as it was read (or written by a save).
Cle_enregistrement Cle_lue(const Ligne_saisie& l);
// The row of `lignes` that holds the same record as `l`, the first with its key as read; 0 when
// none (`l` is a row typed here, or its record is not among them).
int Meme_ligne(const std::vector<Ligne_saisie>& lignes, const Ligne_saisie& l);

// The message of a row's number cell that holds no number (the column's own words).
QString Message_nombre(int colonne, int ligne);

// What a save did in the base: the rows written (with what their records now hold), those whose
// components are to be rebuilt (with their snapshot row, 0 for a new record), the rows and the
// snapshot rows of records the base changed since they were loaded (left as the base holds them),
// and how many records went.
struct Bilan_enregistrement {
    struct Reconstruction {
        int ligne, controle;
    };
    std::vector<Reconstruction> a_reconstruire;
    std::vector<std::pair<int, Etat_enregistrement>> ecrits;
    std::vector<int> perimees;
    std::vector<int> suppressions_perimees;
    int supprimees = 0;
    // What the user is told of the posted records he corrected: the formulation system keeps what
    // was posted of them.
    QStringList non_reportees;
    bool Ecrit() const { return !ecrits.empty() || supprimees > 0; }
};

// The stages, in the order the save runs them; each that refuses has shown why.
// Every row to be written, checked by the rules of a value typed and those of a record; a row typed
// without a code that holds a quantity or a version cannot be written, and is said.
bool Verifie_lignes(const Saisie& s, const QDate& aujourdhui);
// Batch numbers: the row numbers, when no row has one.
void Numerote_lots(Saisie& s);
// A batch number is one record of its site, whatever its mix numbers.
bool Verifie_lots_uniques(const Saisie& s);
// A batch the own database notes between its posting and its flag keeps its number and mix.
bool Verifie_lots_notes(const Saisie& s);
// The snapshot rows whose records the save deletes (rows removed, or whose code was emptied),
// once the user agreed; nothing when he did not.
std::optional<std::vector<int>> Suppressions_acceptees(const Saisie& s);
// A row typed without a mix gets mix 1 (given back: those rows, which get no component rebuild),
// names are trimmed.
std::vector<bool> Prepare_lignes(Saisie& s);
// The deletions and writes, in one transaction; nothing when it was refused (and told).
std::optional<Bilan_enregistrement> Ecrit_enregistrements(const Saisie& s, const std::vector<int>& suppressions,
                                                          const std::vector<bool>& sans_melange);
// The records written that were posted when they were loaded, corrected in what was posted of them
// (code, version, day, quantity): the formulation system keeps what was posted. In the user's words.
QStringList Corrections_non_reportees(const Saisie& s, const Bilan_enregistrement& bilan);
// The rows written hold what their records now hold, for the next save.
void Note_ecrits(Saisie& s, const Bilan_enregistrement& bilan);
// The components of the records written, each batch on its own.
void Reconstruit_composants(const Saisie& s, const Bilan_enregistrement& bilan);

// The whole sequence: what was written, or nothing when a stage refused. The rows hold what the
// save made of them either way (batch numbers, mixes, names, keys), as far as it went.
std::optional<Bilan_enregistrement> Enregistre_saisie(Saisie& s, const QDate& aujourdhui);

}  // namespace production
