#pragma once
// FRM_utilisateurs ("Gestion des utilisateurs"): the list of users, with a search box, the user
// editor and the deletion of users.
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include "foundation/users/user_rules.h"
#include "foundation/widgets/text_input.h"

namespace foundation {

class FRM_utilisateurs : public QDialog {
    Q_OBJECT
public:
    explicit FRM_utilisateurs(QWidget* parent = nullptr);

    Zone_saisie* TXT_rechercher = nullptr;
    QListWidget* LST_utilisateurs = nullptr;
    QPushButton* BUT_modifier = nullptr;
    QPushButton* BUT_supprimer = nullptr;
    QPushButton* BUT_imprimer = nullptr;
    QPushButton* BUT_quitter = nullptr;

    // Reads the list again when it is due (first display, after an edit or a deletion).
    void Active();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Modifier();
    void Supprimer();

    bool rafraichir = true;
    int index_a_reselectionner = -1;
};

// Opens the users list: under another executable name with a site password, the password is
// asked first and the list does not open without it.
void Ouvre_utilisateurs(QWidget* parent);

}  // namespace foundation
