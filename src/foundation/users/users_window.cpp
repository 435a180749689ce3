/*
 * Shows the users in a modal list from which they can be edited or deleted. Active fills the list,
 * but only while rafraichir is set: it starts set for the first display, and Modifier and
 * Supprimer set it again before calling Active themselves. Each entry carries its user's code as
 * item data, and both actions work from that code, never from the displayed text.
 * Ouvre_utilisateurs is the way in and builds the window only once access is granted.
 */
#include "foundation/users/users_window.h"

#include "foundation/users/password_window.h"
#include "foundation/users/user_edit_window.h"
#include "foundation/users/users_rights.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/entry_list.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"

namespace foundation {

FRM_utilisateurs::FRM_utilisateurs(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_utilisateurs"));
    setWindowTitle(QStringLiteral("Gestion des utilisateurs"));
    setModal(true);

    // Several entries can be selected, for deletion. The list does not sort itself, so the order
    // made in Active stands.
    LST_utilisateurs = Cree_liste_entrees(this, QStringLiteral("LST_utilisateurs"), true, false);
    TXT_rechercher = Cree_recherche(this, LST_utilisateurs, QItemSelectionModel::SelectCurrent);
    BUT_modifier = Cree_bouton(this, QStringLiteral("BUT_modifier"), QStringLiteral("&Modifier"));
    BUT_supprimer = Cree_bouton(this, QStringLiteral("BUT_supprimer"), QStringLiteral("&Supprimer"));
    BUT_imprimer = Cree_bouton(this, QStringLiteral("BUT_imprimer"), QStringLiteral("&Imprimer liste"));
    BUT_quitter = Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));
    Dispose_fenetre_liste(this, TXT_rechercher, LST_utilisateurs, {BUT_modifier, BUT_supprimer, BUT_imprimer},
                          {BUT_quitter}, QSize(560, 380));

    connect(LST_utilisateurs, &QListWidget::itemDoubleClicked, this, [this] { Modifier(); });
    connect(BUT_modifier, &QPushButton::clicked, this, [this] { Modifier(); });
    connect(BUT_supprimer, &QPushButton::clicked, this, [this] { Supprimer(); });
    connect(BUT_imprimer, &QPushButton::clicked, this, [] {});
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { reject(); });
}

void FRM_utilisateurs::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Active();
}

void FRM_utilisateurs::Active() {
    // A window can be shown more than once; without this test each show event would read the table
    // again and lose the selection.
    if (!rafraichir) return;
    LST_utilisateurs->clear();
    try {
        std::vector<Utilisateur> utilisateurs = Lit_utilisateurs();
        Trie_pour_liste(utilisateurs);
        for (const Utilisateur& u : utilisateurs) {
            auto* item = new QListWidgetItem(Entree_utilisateur(u), LST_utilisateurs);
            item->setData(Qt::UserRole, u.code);
        }
    } catch (const std::exception& e) {
        platform::MsgBox(QStringLiteral("Impossible de lire les utilisateurs : ") + QString::fromUtf8(e.what()));
    }
    // With no entry, after a failed read as well, only BUT_quitter stays visible.
    const bool entrees = LST_utilisateurs->count() > 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{TXT_rechercher, LST_utilisateurs, BUT_modifier, BUT_supprimer, BUT_imprimer})
        w->setVisible(entrees);
    rafraichir = false;
    // -1 means no edit has taken place yet. The upper bound matters because the new list can be
    // shorter: row 4 of five entries no longer exists when four are left.
    if (index_a_reselectionner >= 0 && index_a_reselectionner < LST_utilisateurs->count())
        LST_utilisateurs->setCurrentRow(index_a_reselectionner);
}

void FRM_utilisateurs::Modifier() {
    QListWidgetItem* courant = LST_utilisateurs->currentItem();
    if (!courant) return;
    FRM_ajout_utilisateur edition(this);
    edition.TXT_code->Fixe_texte(QString::number(courant->data(Qt::UserRole).toInt()));
    // The result of exec() is not looked at: the list is read again even when the editor was
    // abandoned.
    rafraichir = true;
    index_a_reselectionner = LST_utilisateurs->currentRow();
    edition.exec();
    Active();
}

void FRM_utilisateurs::Supprimer() {
    std::vector<int> codes;
    for (int i = 0; i < LST_utilisateurs->count(); ++i)
        if (LST_utilisateurs->item(i)->isSelected())
            codes.push_back(LST_utilisateurs->item(i)->data(Qt::UserRole).toInt());
    if (codes.empty()) return;
    const Textes_suppression textes = Textes_de_suppression(int(codes.size()));
    const auto oui = [](const QString& question) {
        return platform::MsgBox(question, platform::Boutons::OuiNon, platform::Icone::Question) ==
               platform::Reponse::Oui;
    };
    // The second question is asked only after a yes to the first; anything but two yeses deletes
    // nothing.
    if (!oui(textes.premiere_question) || !oui(textes.seconde_question)) return;
    bool fait = true;
    try {
        // Lives only inside the try block, so it is gone before any message box opens.
        Sablier sablier;
        Supprime_utilisateurs(codes);
    } catch (const std::exception& e) {
        fait = false;
        platform::MsgBox(QStringLiteral("Impossible de supprimer : ") + QString::fromUtf8(e.what()));
    }
    // Read again after a failure too, so the list shows what the database holds; success is
    // announced only once the list is up to date.
    rafraichir = true;
    Active();
    if (fait) platform::MsgBox(textes.effectue);
}

void Ouvre_utilisateurs(QWidget* parent) {
    if (Controle_acces_fenetre(parent) != Issue_mot_de_passe::Accepte) return;
    FRM_utilisateurs fenetre(parent);
    fenetre.exec();
}

}  // namespace foundation
