#pragma once
// FRM_usines ("Gestion des usines"): the list of factories, with a search box, the factory editor
// (adding, modifying) and the deletion of factories.
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <functional>

#include "foundation/widgets/text_input.h"

namespace factories {

// How the list opens the factory editor, modal over `parent`: `mode` "AJOUT" (with no code) or
// "MODIF" with the factory's CODE_USINE; `avec_copie`: whether the editor offers to copy the
// settings of another factory (there are factories to copy from).
using Ouvreur_editeur_usine =
    std::function<void(QWidget* parent, const QString& mode, int code_usine, bool avec_copie)>;
void Fixe_editeur_usine(Ouvreur_editeur_usine ouvreur);

class FRM_usines : public QDialog {
    Q_OBJECT
public:
    explicit FRM_usines(QWidget* parent = nullptr);

    foundation::Zone_saisie* TXT_rechercher = nullptr;
    QListWidget* LST_usines = nullptr;
    QPushButton* BUT_ajouter = nullptr;
    QPushButton* BUT_modifier = nullptr;
    QPushButton* BUT_supprimer = nullptr;
    QPushButton* BUT_imprimer = nullptr;
    QPushButton* BUT_quitter = nullptr;

    // Reads the list again when it is due (first display, after the editor or a deletion), then
    // selects the factory last modified again.
    void Active();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Ajouter();
    void Modifier();
    void Supprimer();

    bool rafraichir = true;
    int index_derniere_usine = -1;
};

// Opens the factory list over `parent`: under another executable name with a site password, the
// password is asked first and the list does not open without it.
void Ouvre_usines(QWidget* parent);

}  // namespace factories
