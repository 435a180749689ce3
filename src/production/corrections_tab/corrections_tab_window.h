#pragma once
// The tab "Corrections QIR" of the transfer window FRM_transfert: the factory's own production
// records of a period, corrected, added and removed in a grid and saved back with their components,
// and the upkeep of what was posted from them (flags, date shifts, purge of posted tonnages,
// protected recalculation, print). The transfer window hosts it (the application registers it,
// foundation/main_window/window_registry.h), shows it for the factories whose production base it
// reads, and asks before leaving a factory whose records were changed and not saved. The rules are
// production_records.h and posted_tonnage.h; this page turns the user's keys and clicks into them.
#include <QWidget>
#include <array>
#include <optional>

#include "foundation/widgets/grid_model.h"
#include "foundation/widgets/window_helpers.h"

class QCheckBox;
class QGroupBox;
class QLayout;
class QLineEdit;
class QPushButton;

namespace foundation {
class Grille;
class Zone_saisie;
}  // namespace foundation

namespace production {


class Onglet_corrections_QIR : public QWidget, public foundation::Controles_nommes<Onglet_corrections_QIR> {
    Q_OBJECT
public:
    explicit Onglet_corrections_QIR(QWidget* parent = nullptr);

    // The grid differs from what was last loaded or saved (the transfer window asks before
    // leaving the factory).
    Q_INVOKABLE bool Donnees_modifiees() const;

    // "&OK": the records of the period.
    void Charge();
    // "&Enregistrer".
    void Enregistre();
    // "&Abandon".
    void Abandonne();
    const foundation::Modele_grille& Controle() const { return GRD_controle_saisie; }

    QGroupBox* FRA_date_QIR = nullptr;
    std::array<foundation::Zone_saisie*, 2> TXT_date_fabrication{};
    std::array<foundation::Zone_saisie*, 2> TXT_heure_fabrication{};
    QPushButton* BUT_OK_QIR = nullptr;
    QCheckBox* CHK_code_usine = nullptr;
    QCheckBox* CHK_saisie_manuelle = nullptr;
    QPushButton* BUT_purger_ORBEN = nullptr;
    QGroupBox* FRA_QIR = nullptr;
    foundation::Grille* GRD_saisie = nullptr;
    QLineEdit* TXT_total = nullptr;
    QPushButton* BUT_enregistrer_QIR = nullptr;
    QPushButton* BUT_abandon_QIR = nullptr;
    QPushButton* BUT_flagger = nullptr;
    QPushButton* BUT_deflagger = nullptr;
    QPushButton* BUT_increment_date = nullptr;
    QPushButton* BUT_decrement_date = nullptr;
    QPushButton* BUT_recalcul_compo = nullptr;
    QPushButton* BUT_imprimer_QIR = nullptr;
    QCheckBox* CHK_jour_par_jour_QIR = nullptr;
    QCheckBox* CHK_fichier = nullptr;

private:
    void Construit();
    void Relie();
    void Relie_grille();
    // The columns shown made as wide as their longest text needs.
    void Elargit_colonnes();
    // The names' column as wide as the longest name shown needs, within the room beside the grid.
    void Elargit_noms();
    void Affiche_total();
    void Montre_purge();
    void Quitte_date(int i);
    void Quitte_heure(int i);
    void Touche_heure(int i, int& code);
    void Code_usine_clique();
    void Touche_grille(int& code);
    void Touche_enfoncee(int& code, int majuscules);
    void Clic_grille();
    void Souris_relachee(int bouton);
    // The rules of a cell left (the grid tells of every cell the user leaves, whoever moves him);
    // False when its text was refused (and told).
    bool Quitte_cellule(int ligne, int colonne);
    // The same on the cell the user is in (Ligne_entree), before a save, a paste or Enter reads the
    // grid.
    bool Regle_cellule_courante();
    void Decale(int jours);
    void Purge();
    void Recalcule();

    foundation::Modele_grille GRD_controle_saisie;
    QLayout* zone_grille = nullptr;  // the grid's column of the frame, and the room it leaves
};

}  // namespace production
