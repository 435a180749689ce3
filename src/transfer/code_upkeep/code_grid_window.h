#pragma once
// The frame that the formula and raw-material code windows (formulas_window.h,
// raw_materials_window.h) share: the site line with its check boxes, the grid of listed codes
// (number, name, then the typed code columns from column 2, the hidden "OK" column last), the
// column of buttons, the list built when it is needed, the keys, the printed list, the end of a
// save and the leave-without-saving question. Each window lists, checks and saves its own rows.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <optional>
#include <vector>

#include "foundation/widgets/grid_model.h"
#include "foundation/widgets/grid_widget.h"

namespace transfer {

class FRM_codes : public QDialog {
    Q_OBJECT
public:
    QLabel* ZLB_code = nullptr;  // the current site's code
    foundation::Modele_grille GRD_controle;
    QPushButton* BUT_imprimer = nullptr;
    QPushButton* BUT_imprimer_controle = nullptr;  // no action
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_quitter = nullptr;

    // Builds the list when it is needed (first activation, a check box changed).
    void Active();
    virtual void Imprimer() = 0;
    virtual void Valider() = 0;
    // Closes the window, once the user agreed to lose what was typed when the grid was changed.
    void Quitter();
    // Escape and the close box leave as "&Quitter" does.
    void reject() override;

protected:
    struct Grille_codes {
        QString nom;                // the grid's objectName
        QStringList entetes;        // row 0
        std::vector<int> largeurs;  // twips; the last column, 0 wide, is the hidden "OK" one
        int derniere_colonne = 3;   // the last code column typed into
    };
    FRM_codes(QWidget* parent, const QString& nom, const QString& titre, const Grille_codes& description);

    // A check box of the site line; clicking it builds the list again, with the codes typed in it
    // kept (each row's hidden data is what it stands for). Codes typed on rows the new list will not
    // show are asked about first: kept, the box goes back as it was.
    QCheckBox* Case_liste(const QString& nom, const QString& libelle);
    // Lays the window out, `hauteur` pixels high: the site line ending with `cases`, the grid with
    // `sous_grille` below it (none: nothing), the buttons on the right.
    void Dispose(const QList<QCheckBox*>& cases, QWidget* sous_grille, int hauteur);

    // Fills the grid (Dimensionne, then the rows from 1, each given as hidden data the key of what
    // it stands for) and gives the number of rows listed; nothing when the list cannot be read, the
    // grid then staying as it was.
    virtual std::optional<size_t> Remplit_liste() = 0;
    // Whether listed row `ligne` is listed again by the check boxes as they stand.
    virtual bool Restera_listee(int ligne) const;
    // Makes the grid hold `nb` listed rows (one empty row at the least, cleared).
    void Dimensionne(size_t nb);

    // Asks `question`, then prints the grid's rows with their columns 0 to largeurs.size() - 2
    // under `titre` (`largeurs` in millimetres, the row-label column first); `echec` when printing
    // failed.
    void Imprime_liste(const QString& question, const QString& titre, const std::vector<int>& largeurs,
                       const QString& echec);

    // The start of a save: the two code columns cleaned up (Nettoie_code_saisi).
    void Nettoie_codes();
    // True, after "Aucun changement effectué !" and closing the window, when the grid is as listed.
    bool Sans_changement();
    // The listed rows changed since the list whose management or factory code is typed: a row whose
    // two codes were emptied keeps its stored code.
    std::vector<int> Lignes_changees() const;
    // The end of a save that wrote `ecrites` rows: "Changements enregistrés !" when it wrote any,
    // then the window closes.
    void Fin_enregistrement(int ecrites);

    void showEvent(QShowEvent* e) override;

    foundation::Grille* grille = nullptr;
    size_t nb_listees = 0;

private:
    void Touche(int& code);
    // Before listing anew: False when codes typed would be lost and the user keeps them.
    bool Accepte_nouvelle_liste();

    int derniere_colonne;
    bool liste_a_faire = true;
};

}  // namespace transfer
