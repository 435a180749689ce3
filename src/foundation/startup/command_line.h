#pragma once
// The command line: folders, factory, printer, debug journal and modes, or printing one label
// file and quitting.
//
// Each argument as the system hands it over is one option ("-" or "/", one letter in either case)
// with its value glued to the letter; the value is the whole argument, blanks included, so
// -I"HP LaserJet 4" (the shell takes off the quotes) names the printer "HP LaserJet 4".
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace foundation {

enum class Issue_ligne_commande {
    Continuer,  // go on with the start-up
    Quitter     // the program ends here (option -E, or a work folder refused as not the user's own)
};

// What the arguments ask for, read in order up to the first that is not an option (or -F, -A).
struct Options_ligne_commande {
    std::optional<QString> usine;       // -U
    std::optional<QString> imprimante;  // -I
    std::optional<QString> ini;         // -R, normalised
    std::optional<QString> modeles;     // -M, normalised
    std::optional<QString> top;         // -S, normalised
    bool debogage = false;              // -D or -V
    bool verbeux = false;               // -V
    bool sans_effets = false;           // -T
    bool restreint = false;             // -L
    std::optional<QString> etiquette;   // -E: the label file; the options after it are not read
};
Options_ligne_commande Interprete_ligne_commande(const QStringList& arguments);

// Parses the arguments (without the program's own path), sets the folders, the factory, the
// printer and the modes, then reads the work folder from the configuration file.
Issue_ligne_commande Lecture_ligne_commande(const QStringList& arguments);

// Cuts a command line given as one text into arguments: at the blanks, except that a printer
// option followed by a double quote runs to the closing quote (-I"nom avec blancs").
QStringList Decoupe_ligne_commande(const QString& texte);

// A folder value as the options give it: a final "/" is added when missing; an empty value gives
// "/". A single character is a folder of that name ("-Rd" gives "d/"): there are no drive letters.
QString Normalise_dossier_ligne_commande(const QString& valeur);

// Prints a simplified label file on the default printer (option -E); false after its message when
// the file is missing or unreadable or the print failed. Installed by the program's wiring; without
// it -E only ends the program. A failed print ends it with code_fin_programme 1.
using Impression_etiquette_ligne_commande = std::function<bool(const QString& fichier)>;
void Fixe_impression_etiquette_ligne_commande(Impression_etiquette_ligne_commande impression);

}  // namespace foundation
