#pragma once
// FRM_destinations_XML ("Destinataires des fichiers XML"): the e-mail recipients of the current
// factory's (CODE_USINE) premix XML sheets, one address a row, edited in place and saved by Valider.
#include <QDialog>
#include <QPushButton>

#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/text_input.h"

namespace formats {

class FRM_destinations_XML : public QDialog {
    Q_OBJECT
public:
    explicit FRM_destinations_XML(QWidget* parent = nullptr);

    foundation::Grille* GRD_email = nullptr;
    foundation::Modele_grille GRD_controle;        // what was loaded
    foundation::Zone_saisie* TXT_texte = nullptr;  // laid over the cell being edited
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_quitter = nullptr;

    // Lays the editor over a cell of the Email column with the cell's text.
    void Edite_cellule(int ligne);

protected:
    void reject() override;  // Quitter, Esc and the close box

private:
    void Fin_edition(bool abandon);
    void Touche(int& code);
    void Valider();

    int ligne_editee = -1;
};

}  // namespace formats
