#pragma once
// FRM_ajout_supplementation ("Ajout de supplémentation"): creates a supplementation of the current
// site ("AJOUT") or changes one ("MODIF", its code then fixed): code, name, medicated and trading
// flags, the composition chosen among the site's raw materials with each one's percentage and
// codes, and the species it is reserved for. "&Valider" saves through Enregistre_supplementation
// (supplementation_editor.h); "&Quitter" asks before losing changes.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QListWidget>
#include <QPushButton>
#include <utility>
#include <vector>

#include "foundation/widgets/grid_model.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/text_input.h"
#include "foundation/widgets/window_helpers.h"
#include "supplementation/catalogue/catalogue.h"

namespace supplementation {

class FRM_ajout_supplementation : public QDialog, public foundation::Controles_nommes<FRM_ajout_supplementation> {
    Q_OBJECT
public:
    // Composition grid columns.
    static constexpr int col_numero = 0;
    static constexpr int col_nom = 1;
    static constexpr int col_code = 2;
    static constexpr int col_pourcentage = 3;
    static constexpr int col_gestion = 4;
    static constexpr int col_usine = 5;
    // Species grid columns.
    static constexpr int col_code_espece = 0;
    static constexpr int col_espece = 1;
    static constexpr int col_ok = 2;

    // `mode` "AJOUT" or "MODIF"; for "MODIF", the code and name of the supplementation.
    FRM_ajout_supplementation(const QString& mode, const QString& code, const QString& nom, QWidget* parent = nullptr);

    foundation::Zone_saisie* TXT_code = nullptr;
    foundation::Zone_saisie* TXT_nom = nullptr;
    QCheckBox* CHK_medicamenteux = nullptr;
    QCheckBox* CHK_negoce = nullptr;
    QGroupBox* FRA_mp = nullptr;
    QCheckBox* CHK_tri_code = nullptr;
    QListWidget* LST_mp = nullptr;
    QPushButton* BUT_ajouter = nullptr;  // ">>>"
    QPushButton* BUT_enlever = nullptr;  // "<<<"
    QPushButton* BUT_tout_effacer = nullptr;
    QPushButton* BUT_formules = nullptr;
    QPushButton* BUT_matieres_premieres = nullptr;
    foundation::Grille* GRD_mp = nullptr;
    foundation::Modele_grille GRD_controle;
    QGroupBox* FRA_espece = nullptr;
    foundation::Grille* GRD_espece = nullptr;
    foundation::Modele_grille GRD_controle_espece;
    QPushButton* BUT_toutes = nullptr;
    QPushButton* BUT_aucune = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_quitter = nullptr;

    const QString& Tag() const { return mode; }

    // The first activation loads the supplementation being changed.
    void Active();
    void Remplit_liste_mp();
    // A line of the raw-material list chosen: the grid line of that raw material becomes current.
    void Choix_liste();
    void Ajoute_mp();  // ">>>"
    void Enleve_mp();  // "<<<"
    void Double_clic_liste();
    void Tout_effacer();
    // Raw-material codes window, then the codes it changed shown.
    void Gestion_matieres_premieres();
    bool Valider();
    void Quitter();
    // Anything changed since the supplementation was loaded: code, name, flags, composition, species.
    bool Modifiee() const;

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void Construit();
    void Relie();
    void Prepare_grille_mp();
    // False after the message saying why it could not be read.
    bool Charge_supplementation();
    int Ligne_du_code(const QString& numero) const;
    bool Ligne_utilisee(int ligne) const;
    // Removes a line of the composition; a single line is emptied instead (its N° kept when asked).
    void Supprime_ligne(int ligne, bool garde_numero);
    // The buttons after a choice, an addition or a removal, by the raw material chosen in the list.
    void Etat_boutons();
    QString Numero_choisi() const;
    void Touche_mp(int& code);
    void Touche_espece(int& code);
    void Rafraichit_codes();

    QString mode;
    bool rafraichir = true;
    std::vector<Espece_usine> especes;
    // What the header held when loaded, for the leave question.
    struct Entete {
        QString code;
        QString nom;
        bool medicamenteuse = true;
        bool negoce = false;
        bool operator==(const Entete&) const = default;
    } entete_chargee;
    Entete Entete_affichee() const;
    // Each raw material's (management, factory) codes as last read from the base.
    QHash<QString, std::pair<QString, QString>> codes_lus;
};

}  // namespace supplementation
