/*
 * Shows the factories the user may see and starts adding, modifying and deleting them. The editor
 * is reached through a registered opener, so this window does not depend on the editor's code.
 * Each action that may change the list sets rafraichir and then calls Active, which reloads the
 * names and puts the selection back on the last modified row.
 */
#include "factories/list/factory_list_window.h"

#include "factories/list/factory_list.h"
#include "foundation/databases/lookups.h"
#include "foundation/own_database/own_database.h"
#include "foundation/users/password_window.h"
#include "foundation/users/user_rules.h"
#include "foundation/users/users_rights.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/entry_list.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/system/program_state.h"
#include "platform/ui/messages.h"

namespace factories {
namespace {
// A static inside the function is built at first use, so the opener can be registered from another
// file's start-up code whatever the initialisation order.
Ouvreur_editeur_usine& Editeur() {
    static Ouvreur_editeur_usine ouvreur;
    return ouvreur;
}
// Gives the program-state reset a way to empty the opener.
const platform::Reinitialisation reinitialisation([] { Editeur() = nullptr; });
}  // namespace

// Call it before the window is built: the constructor reads the opener once to enable the add and
// modify buttons.
void Fixe_editeur_usine(Ouvreur_editeur_usine ouvreur) { Editeur() = std::move(ouvreur); }

FRM_usines::FRM_usines(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_usines"));
    setWindowTitle(QStringLiteral("Gestion des usines"));
    setModal(true);

    LST_usines = foundation::Cree_liste_entrees(this, QStringLiteral("LST_usines"), true, true);
    // The search selects the entry it finds alone: a deletion then takes only that factory.
    TXT_rechercher = foundation::Cree_recherche(this, LST_usines, QItemSelectionModel::ClearAndSelect);
    using foundation::Cree_bouton;
    BUT_ajouter = Cree_bouton(this, QStringLiteral("BUT_ajouter"), QStringLiteral("&Ajouter"));
    BUT_modifier = Cree_bouton(this, QStringLiteral("BUT_modifier"), QStringLiteral("&Modifier"));
    BUT_supprimer = Cree_bouton(this, QStringLiteral("BUT_supprimer"), QStringLiteral("&Supprimer"));
    BUT_imprimer = Cree_bouton(this, QStringLiteral("BUT_imprimer"), QStringLiteral("&Imprimer liste"));
    BUT_quitter = Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));
    // Until the editor is in the program, adding and modifying are offered greyed.
    BUT_ajouter->setEnabled(bool(Editeur()));
    BUT_modifier->setEnabled(bool(Editeur()));
    foundation::Dispose_fenetre_liste(this, TXT_rechercher, LST_usines,
                                      {BUT_ajouter, BUT_modifier, BUT_supprimer, BUT_imprimer}, {BUT_quitter},
                                      QSize(560, 380));

    // A double click does not go through the greyed button, which is why Modifier tests the opener
    // itself.
    connect(LST_usines, &QListWidget::itemDoubleClicked, this, [this] { Modifier(); });
    connect(BUT_ajouter, &QPushButton::clicked, this, [this] { Ajouter(); });
    connect(BUT_modifier, &QPushButton::clicked, this, [this] { Modifier(); });
    connect(BUT_supprimer, &QPushButton::clicked, this, [this] { Supprimer(); });
    connect(BUT_imprimer, &QPushButton::clicked, this, [] {});
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { reject(); });
}

void FRM_usines::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Active();
}

void FRM_usines::Active() {
    // Showing the window again without a change keeps the list as it is.
    if (rafraichir) {
        LST_usines->clear();
        LST_usines->addItems(Liste_usines_visibles());
        const bool entrees = LST_usines->count() > 0;
        // With no factory to show, only the add and quit buttons remain visible.
        for (QWidget* w :
             std::initializer_list<QWidget*>{TXT_rechercher, LST_usines, BUT_modifier, BUT_supprimer, BUT_imprimer})
            w->setVisible(entrees);
        rafraichir = false;
    }
    // The list may have become shorter since the row was kept: with index 4 and only 4 entries
    // left, nothing is selected.
    if (index_derniere_usine >= 0 && index_derniere_usine < LST_usines->count()) {
        LST_usines->setCurrentRow(index_derniere_usine);
        LST_usines->item(index_derniere_usine)->setSelected(true);
    }
}

void FRM_usines::Ajouter() {
    if (!Editeur()) return;
    rafraichir = true;
    // Code 0 stands for a factory that does not exist yet. The last argument offers the copy panel
    // only when the list holds a factory.
    Editeur()(this, QStringLiteral("AJOUT"), 0, LST_usines->count() > 0);
    Active();
}

void FRM_usines::Modifier() {
    QListWidgetItem* courant = LST_usines->currentItem();
    if (!courant || !Editeur()) return;
    const int code = foundation::Renvoie_code_usine(courant->text().trimmed());
    // Administrators skip the check by factory, in line with the list, which shows them all the
    // factories.
    if (!foundation::droits_administrateur && !foundation::Usine_autorisee(code, foundation::CODE_UTILISATEUR)) {
        platform::MsgBox(QStringLiteral("Vous n'avez pas le droit de modifier cette usine !"));
        return;
    }
    rafraichir = true;
    // Kept before the editor opens, because Active clears the list and with it the current row.
    index_derniere_usine = LST_usines->currentRow();
    Editeur()(this, QStringLiteral("MODIF"), code, LST_usines->count() > 0);
    Active();
}

void FRM_usines::Supprimer() {
    QStringList noms;
    for (int i = 0; i < LST_usines->count(); ++i)
        if (LST_usines->item(i)->isSelected()) noms << LST_usines->item(i)->text();
    if (noms.isEmpty()) return;
    int supprimees = 0;
    {
        // The inner block ends the life of sablier before the result message is shown.
        foundation::Sablier sablier;
        supprimees = Supprime_usines(noms);
    }
    if (supprimees < 0) return;  // not confirmed
    rafraichir = true;
    Active();
    // Shown after Active, so the list behind the message is already up to date.
    platform::MsgBox(Message_usines_effacees(supprimees));
}

void Ouvre_usines(QWidget* parent) {
    // Any outcome of the access check other than Accepte returns before the window is built.
    if (foundation::Controle_acces_fenetre(parent) != foundation::Issue_mot_de_passe::Accepte) return;
    FRM_usines fenetre(parent);
    fenetre.exec();
}

}  // namespace factories
