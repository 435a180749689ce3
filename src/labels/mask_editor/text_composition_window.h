#pragma once
// FRM_aide_texte ("Composition du texte"): gives one fixed text of the mask being edited its text
// or barcode, font, size, styles and turn, with a live preview drawn as the label prints it;
// "&Supprimer" removes the text from the mask. Only the mask in memory changes: the editor stores
// it.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "foundation/widgets/text_input.h"
#include "labels/mask_editor/text_composition.h"

namespace labels {

class FRM_aide_texte : public QDialog {
    Q_OBJECT
public:
    // `indice`: the text's place in textes_masque.
    FRM_aide_texte(size_t indice, QWidget* parent = nullptr);

    std::array<QRadioButton*, 2> OPT_texte{};
    QCheckBox* CHK_rotation = nullptr;
    QComboBox* CBX_police = nullptr;
    QComboBox* CBX_taille = nullptr;
    QCheckBox* CHK_gras = nullptr;
    QCheckBox* CHK_italique = nullptr;
    QCheckBox* CHK_souligne = nullptr;
    QPlainTextEdit* TXT_texte = nullptr;
    std::array<QRadioButton*, 3> OPT_code_barre{};
    QComboBox* CBX_police_CB = nullptr;
    QComboBox* CBX_taille_CB = nullptr;
    foundation::Zone_saisie* TXT_texte_CB = nullptr;
    QLabel* PIC_CB = nullptr;
    QLabel* PIC_apercu = nullptr;
    QLabel* PIC_apercu_90 = nullptr;
    QPushButton* BUT_supprimer = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_abandon = nullptr;

    // The choices the controls hold.
    Composition_texte Composition() const;

    // The fonts offered: the Windows names the labels carry, then the system's Liberation fonts
    // that draw them (any other name would print in Liberation Sans).
    static QStringList Polices_proposees();

private:
    void Remplit(const Composition_texte& c);
    void Montre_cadre();
    void Rafraichit_echantillon();
    void Rafraichit_apercu();
    void Valider();
    void Supprimer();
    void Limite_texte();

    size_t indice;
    bool chargement = false;
    QWidget* cadre_texte = nullptr;
    QWidget* cadre_code_barre = nullptr;
    QLabel* libelle_police_CB = nullptr;
};

}  // namespace labels
