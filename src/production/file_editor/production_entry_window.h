#pragma once
// FRM_saisie "Saisie fabrication en usine": one production file of the factory's drop folder shown
// in a grid of kilograms, corrected, lines added or removed, days moved, and written back. The
// rules are production_entry.h; this window turns keys and clicks into them.
#include <QDialog>
#include <QString>

#include "foundation/widgets/grid_model.h"
#include "foundation/widgets/window_helpers.h"
#include "production/file_editor/production_entry.h"

class QGroupBox;
class QPushButton;

namespace foundation {
class Grille;
}

namespace production {

class FRM_saisie : public QDialog, public foundation::Controles_nommes<FRM_saisie> {
    Q_OBJECT
public:
    // The file at `chemin`, its lines read with codes of 4 characters (`code_usine`) or 6.
    FRM_saisie(const QString& chemin, bool code_usine, QWidget* parent = nullptr);

    // Saves the grid (Enregistre_fichier); the window stays.
    bool Enregistre_ecran(bool rapport);
    // "&Quitter" and the close box: asks before losing changes.
    void Quitte();
    const foundation::Modele_grille& Controle() const { return GRD_controle; }

    QGroupBox* FRA_saisie = nullptr;
    foundation::Grille* GRD_saisie = nullptr;
    QPushButton* BUT_increment_date = nullptr;
    QPushButton* BUT_decrement_date = nullptr;
    QPushButton* BUT_enregistrer_quitter = nullptr;
    QPushButton* BUT_enregistrer = nullptr;
    QPushButton* BUT_quitter = nullptr;

protected:
    void reject() override;

private:
    void Construit();
    // The columns shown made as wide as their longest text needs on this screen's font.
    void Elargit_colonnes();
    void Touche(int& code);
    void Touche_enfoncee(int& code, int majuscules);
    // The rule of a day cell left (the grid tells of every cell the user leaves, whoever moves
    // him); False when its text was refused (and told).
    bool Quitte_cellule(int ligne, int colonne);
    // The same on the cell the user is in (Ligne_entree), before a save or a paste reads the grid.
    bool Regle_cellule_courante();

    QString chemin;
    bool code_usine;
    Fichier_lu lu;  // the file's bytes as the grid shows them
    foundation::Modele_grille GRD_controle;
    bool fermeture = false;
};

// "Visualiser un fichier": a file of the drop folder chosen, then shown in the editor.
void Visualise_fichier(QWidget* parent);
// "Changer dates dans un fichier": a file of the drop folder chosen, then given a new day.
void Change_dates(QWidget* parent);

}  // namespace production
