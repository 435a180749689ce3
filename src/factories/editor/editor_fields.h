#pragma once
// The editor's controls that hold one field of the factory record each, as a table: the control's
// objectName, the field's column and the conversion. Filling and reading back the screen walk it;
// the controls with rules of their own (options, folders, grids...) are handled beside it.
#include <QString>
#include <vector>

namespace factories {

enum class Conversion {
    Texte,        // the control's text is the field, both ways
    Texte_coupe,  // read back trimmed of surrounding blanks
    Nombre,       // decimal text; read back as the leading number, rounded (empty gives 0)
    Case,         // ticked exactly when the Boolean field is True
    Case_1_0,     // the box's value is the field: 1 ticked, 0 not
};

struct Colonne_usine;

struct Lien_controle {
    QString controle;  // objectName
    QString colonne;   // the field's name (factory_fields.h: a few columns bear another name)
    Conversion conversion;
};

const std::vector<Lien_controle>& Liens_controles();

// The field of that name (not a pair's bag slot); null when there is none.
const Colonne_usine* Champ_usine(const QString& champ);

// A number read back from a box: the leading number of the text, rounded half to even.
int Nombre_de_texte(const QString& texte);

// A folder as stored: with a final "/" (an empty folder gives "/").
QString Dossier_stocke(const QString& texte);

}  // namespace factories
