#pragma once
// FRM_association_supplementations ("Association des supplémentations à une formule"): the
// supplemented formulas of one base formula of the site. The user chooses the base formula (or
// the transfer window hands it over), ticks the supplementations to add to it, edits the codes and
// names the factory's rules propose, switches them active, duplicates, removes or archives lines,
// and "&Valider" writes the changed lines (supplemented_formulas.h).
//
// Two states: the choice of a formula ("&Quitter"), and the editing of its supplementations
// ("&Abandon", which returns to the choice).
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "foundation/widgets/grid_model.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/text_input.h"
#include "supplementation/formulas/supplemented_formulas.h"

namespace supplementation {

class FRM_association_supplementations : public QDialog {
    Q_OBJECT
public:
    explicit FRM_association_supplementations(QWidget* parent = nullptr);

    QGroupBox* FRA_choix_formule = nullptr;
    QComboBox* CBX_choix_formule = nullptr;
    std::array<QRadioButton*, 2> OPT_tri{};
    QGroupBox* FRA_formule = nullptr;  // the base-formula boxes
    foundation::Zone_saisie* TXT_code_ORBEN = nullptr;
    foundation::Zone_saisie* TXT_nom_orben = nullptr;
    QGroupBox* FRA_codes_autres = nullptr;  // the base formula's codes and species
    foundation::Zone_saisie* TXT_code_usine = nullptr;
    foundation::Zone_saisie* TXT_code_gescom = nullptr;
    foundation::Zone_saisie* TXT_espece = nullptr;
    QGroupBox* FRA_suppl = nullptr;
    foundation::Grille* GRD_suppl = nullptr;
    foundation::Modele_grille GRD_controle;  // as loaded or last saved
    foundation::Modele_grille GRD_memoire;   // the codes and name each line last had
    foundation::Zone_saisie* TXT_texte = nullptr;
    QPushButton* BUT_supplementations = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_quitter = nullptr;

    // The transfer window's opening on a formula: its number and name, as Enter in the code box.
    void Ouvre_sur_formule(const QString& numero, const QString& nom);
    // Enter in the code box: the formula's codes, then its supplementations.
    void Code_saisi();
    // A formula chosen in the list.
    void Choix_formule();
    void Remplit_formules();
    // Refills the supplementation lines for a species ("0" or empty: every one of the site).
    void Rafraichir_supplementations(const QString& espece = QStringLiteral("0"));
    // The window's activation: brings it into the state its boxes call for when asked to.
    void Active();

    // A left click on a cell: ticks, unticks, switches "Act" or opens the edit box.
    void Clic_cellule(int ligne, int colonne);
    // Opens the edit box over an editable cell of a ticked line; False when it is not editable. It
    // holds the cell's text, or, when a key typed in the grid opened it, that key alone: as in every
    // grid of the program, a value typed into a cell replaces the one it held.
    bool Edite_cellule(int ligne, int colonne, const QString& debut = QString());
    // Closes the edit box, its text written into the cell unless `abandon`.
    void Fin_edition(bool abandon);
    // The line menu's entries for a line, and what each does.
    QStringList Entrees_menu(int ligne) const;
    void Menu_ligne(int ligne, const QString& entree);
    bool Valider();
    void Quitter();
    void Supplementations();
    bool Editee() const { return ligne_editee >= 0; }

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void Construit();
    void Relie();
    void Etat_choix();
    bool Colonne_editable(int colonne) const;
    // Enter: the next column, then column 3 of the next line, after the last line the first.
    void Suivante();
    void Souris(int bouton, int x, int y);

    bool rafraichir = true;
    Formule_base base;
    int ligne_editee = -1;
    int colonne_editee = -1;
};

// Shows the window over `parent`: on the formula the transfer window hands over when it gives one,
// else on the choice of a formula.
void Ouvre_association_supplementations(QWidget* parent, const QString& numero = QString(),
                                        const QString& nom = QString());

}  // namespace supplementation
