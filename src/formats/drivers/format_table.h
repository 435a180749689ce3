#pragma once
// The table of formula file formats: for each format code, its driver and writer, what the driver
// does with the old file, and the factory file's default name. Plain data with lookups. Every
// driver names the files it wrote in the attachment list.
#include <QString>
#include <vector>

namespace formats {

enum class Suppression_cible {
    Non,                      // the formulas go after what the file holds
    Oui,                      // the new file replaces the old one
    Oui_avec_premiere_ligne,  // replaced; the driver owns the file's first line
    Fichiers_correspondants,  // every file matching the target (a "*" is a wildcard) is deleted
    Sauf_dossier_usine,       // replaced, unless the target is the factory folder (one file each)
    Par_formule,              // one file per formula, each replaced
};

struct Format_formule {
    QString code;
    QString pilote;
    QString ecrivain;
    QString ecrivain_site_61;  // empty: the same writer at site 61
    Suppression_cible suppression = Suppression_cible::Oui;
    QString nom_defaut;          // empty: no default name (one file per formula in the folder)
    QString nom_defaut_site_61;  // empty: the same name at site 61
    QString nom_gestion;         // the management file's default name; empty: the same name
};

// Every format, in the table's order.
const std::vector<Format_formule>& Formats_formule();

// The format of that code (exact, as the factory settings hold it), or nullptr.
const Format_formule* Format_de_code(const QString& code);

// The default name of the factory file (or, with `gestion`, of the management file) of a format;
// empty for an unknown format or one without a default name.
QString Nom_fichier_defaut(const QString& code, bool site_61, bool gestion = false);

}  // namespace formats
