#pragma once
// What the supplementation editor (supplementation_editor_window.h) reads and writes: the site's
// raw materials it offers, a supplementation with its composition and species, the checks of a
// save and the save itself.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace supplementation {

// --- The raw materials offered -------------------------------------------------------------------

// A line of the raw-material list: the name left-aligned in 40 characters, the raw material's code
// left-aligned in 15, then its number (GS.NR), which is what a composition stores.
struct Matiere_offerte {
    QString nom;
    QString code;
    QString numero;
};
QString Ligne_matiere(const Matiere_offerte& m);
// The name (characters 1 to 40, trimmed), code (41 to 55, trimmed) and number (from 56, trimmed).
Matiere_offerte Decoupe_ligne_matiere(const QString& ligne);

// The site's active raw materials that have a name (French descriptions when the factory names
// them so), ordered by code or by name.
std::optional<std::vector<Matiere_offerte>> Lit_matieres_offertes(bool tri_code, QString& erreur);

// --- A supplementation ---------------------------------------------------------------------------

struct Ligne_composition {
    QString code;  // raw-material number
    QString nom;
    QString pourcentage;  // as shown: a number with a decimal point
    QString code_gestion;
    QString code_usine;
};

struct Supplementation_lue {
    bool medicamenteuse = false;
    bool negoce = false;
    std::vector<Ligne_composition> composition;  // ordered by raw-material code
    QStringList especes;                         // the species it is reserved for
};

// Reads a supplementation of the site: its flags, its composition with each raw material's
// management and factory codes, and its species. Nothing when a statement did not run, with the
// base's answer; a code the site does not have gives empty flags and lists.
std::optional<Supplementation_lue> Lit_supplementation(const QString& code, QString& erreur);

// A raw material's management and factory codes as the factory's settings read them.
void Codes_matiere(const QString& numero, QString& code_gestion, QString& code_usine);

// --- Saving --------------------------------------------------------------------------------------

struct Supplementation_saisie {
    bool ajout = true;  // a new supplementation, else a change of the one whose code is given
    QString code;
    QString nom;
    bool medicamenteuse = true;
    bool negoce = false;
    // The composition grid's lines in order (lines without a name are not part of it).
    std::vector<Ligne_composition> composition;
    bool composition_modifiee = false;
    // The factory has species, which were ticked, and whether the ticks changed.
    bool usine_a_especes = false;
    QStringList especes;
    bool especes_modifiees = false;
};

// The refusal of a save, or "" when it may go on: the checks on the code, the name, the
// composition's percentages and codes and the species, in that order. Reads the catalogue for
// the code and the name already taken.
QString Refus_supplementation(const Supplementation_saisie& s);

// Saves: the raw materials' administrative codes (unless the factory keeps them in
// correspondence tables; fields other than the factory and management codes stay as stored),
// the catalogue row, then the composition and the species when they changed; a trading
// supplementation saves its row only. Code and name are taken as they are given (the window
// trims them and puts them in capitals). Shows the refusal, or what the base answered; True when
// everything was written.
[[nodiscard]] bool Enregistre_supplementation(const Supplementation_saisie& s);

}  // namespace supplementation
