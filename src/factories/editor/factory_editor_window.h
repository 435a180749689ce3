#pragma once
// FRM_ajout_usine: the factory editor. It shows every setting of one factory (a header with its
// identity and operating mode, 15 tabs of settings), creates a factory ("AJOUT"), modifies one
// ("MODIF") or shows one read-only ("VISU"), and copies the configuration of another factory,
// possibly from another own-database file. It works on the current factory record: the first
// activation reads it (Lit_usine) and fills the screen (Remplit_ecran); "&Valider" checks the
// screen, reads it back (Decharge_ecran), writes the record (Ecrit_usine) and rewrites the
// factory's species and sequence rows.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "foundation/widgets/file_lists.h"
#include "foundation/widgets/grid_model.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/text_input.h"
#include "foundation/widgets/window_helpers.h"

namespace platform {
class Connexion;
}

namespace factories {

enum class Option_groupe;

class FRM_ajout_usine : public QDialog, public foundation::Controles_nommes<FRM_ajout_usine> {
    Q_OBJECT
public:
    // `mode` "AJOUT", "MODIF" or "VISU"; `code_usine` the factory's CODE_USINE (MODIF, VISU);
    // `avec_copie`: the copy panel is offered.
    FRM_ajout_usine(const QString& mode, int code_usine, bool avec_copie = true, QWidget* parent = nullptr);
    ~FRM_ajout_usine() override;

    // The first activation: reads the factory (MODIF, VISU), fills the screen, the grids and the
    // masks. Runs once; showing the window runs it.
    void Active();
    void Remplit_ecran(bool tout);
    void Decharge_ecran();
    // "&Valider": true when the factory was saved (the window then closes).
    bool Valider();
    void Abandon();
    void Copier_depuis();
    // Lists the factories of `base` (the own database when null) in CBX_choix_usine.
    void Rafraichir_usines(platform::Connexion* base);
    void Base_depuis_quittee();

    QString Mode() const { return mode; }
    bool Lecture_echouee() const { return lecture_echouee; }

    QTabWidget* SST_param = nullptr;
    foundation::Zone_saisie* TXT_code_usine = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_abandon = nullptr;
    foundation::Grille* GRD_espece = nullptr;
    foundation::Modele_grille GRD_controle_espece;
    foundation::Grille* GRD_dosages = nullptr;
    foundation::Grille* GRD_seq = nullptr;
    foundation::Modele_grille GRD_controle_seq;
    foundation::Grille* GRD_logo = nullptr;
    foundation::Liste_lecteurs* DRV_logo = nullptr;
    foundation::Liste_dossiers* DIR_logo = nullptr;
    foundation::Liste_fichiers* FLB_logo = nullptr;
    QListWidget* LST_masque = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Building (factory_editor_layout_window.cpp).
    void Construit();
    QWidget* Construit_entete();
    QWidget* Groupe_options(int k, const QString& titre);
    QWidget* Cadre_base(int k, const QString& titre);
    QWidget* Cadre_texte(int k);
    QWidget* Confirmation(int k);
    void Construit_onglets();
    void Remplit_listes();
    // Behaviour (factory_editor_window.cpp).
    void Relie();
    void Applique(const std::vector<struct Effet_affichage>& effets);
    void Option_choisie(Option_groupe o, int k);
    void Mode_choisi();
    void Applique_mode_lecture();
    int Option_mode() const;
    QString Code_groupe(int k) const;
    void Selectionne_code(int k, const QString& code);
    // Grids and masks (factory_editor_grids_window.cpp).
    void Prepare_grilles();
    void Remplit_especes();
    void Remplit_dosages();
    void Remplit_sequences();
    void Remplit_logos();
    void Decharge_logos();
    bool Verifie_logos();
    bool Range_sequences();
    void Reconstruit_nutriments();
    void Enregistre_especes_et_sequences(const QString& ancien_code_orben);
    void Liste_masques();
    void Modifier_masque();
    void Supprimer_masque();
    void Touche_dosages(int& code);
    void Touche_sequences(int& code);
    void Clic_logo();
    void Valider_logo();
    void Touche_logo(int& code);
    void Supprime_logo(int& code);

    QString mode;
    bool premiere_activation = true;
    bool lecture_echouee = false;
    int ligne_logo = 1;  // the logo grid's row the chooser and the deletion work on
    bool avec_copie = true;
    QString base_depuis;  // the other own-database file opened from the copy panel
};

// Opens the editor modally over `parent` (the factory list registers this).
void Ouvre_editeur_usine(QWidget* parent, const QString& mode, int code_usine, bool avec_copie);

}  // namespace factories
