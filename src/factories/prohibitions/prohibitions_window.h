#pragma once
// FRM_commentaires_interdits ("Commentaires des interdits de fabrications"): the comment of each
// production prohibition, edited through a box laid over the cell. Codes already stored cannot be
// changed; a code is added with "&Ajouter un code" and removed with the Delete key on its row.
// "&Valider" saves a changed grid, every row rewritten, and closes.
#include <QDialog>
#include <QPushButton>
#include <QStringList>

#include "foundation/widgets/grid_model.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/text_input.h"

namespace factories {

class FRM_commentaires_interdits : public QDialog {
    Q_OBJECT
public:
    explicit FRM_commentaires_interdits(QWidget* parent = nullptr);

    foundation::Grille* GRD_commentaire = nullptr;
    foundation::Modele_grille GRD_controle;  // what was loaded
    foundation::Zone_saisie* TXT_texte = nullptr;
    QPushButton* BUT_ajouter = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_quitter = nullptr;

    // Opens the box on a cell (a comment, or the code of a row not yet stored); false when that
    // cell cannot be edited.
    bool Edite_cellule(int ligne, int colonne);
    // "&Valider": true when the window closed.
    bool Valider();

protected:
    void reject() override;  // "&Quitter", Esc and the close box

private:
    void Fin_edition(bool abandon);
    void Ajouter();
    void Supprime_ligne(int ligne);

    QStringList codes_charges;  // the codes stored when the window loaded
    int ligne_editee = -1, colonne_editee = 0;
};

}  // namespace factories
