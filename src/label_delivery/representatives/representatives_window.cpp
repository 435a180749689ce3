/*
 * The window lists the representatives and starts their addition, modification and deletion. Its
 * actions share one pattern: they set Rafraichir, then call Active, which reloads the list only
 * when that flag is set and selects the row kept in index_a_reselectionner. Showing the window
 * goes through Active too. Each entry carries its representative's code in Qt::UserRole, and that
 * code, not the name, is what the editor and the deletion work with.
 */
#include "label_delivery/representatives/representatives_window.h"

#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/entry_list.h"
#include "foundation/widgets/window_helpers.h"
#include "label_delivery/representatives/representative_edit_window.h"
#include "label_delivery/representatives/representatives.h"
#include "platform/ui/messages.h"

namespace label_delivery {

FRM_commerciaux::FRM_commerciaux(QWidget* parent) : QDialog(parent) {
    using foundation::Cree_bouton;
    setObjectName(QStringLiteral("FRM_commerciaux"));
    setWindowTitle(QStringLiteral("Gestion des commerciaux"));
    setModal(true);

    LST_commerciaux = foundation::Cree_liste_entrees(this, QStringLiteral("LST_commerciaux"), true, true);
    // A search selects the entry found alone, so that a deletion never takes entries chosen before.
    TXT_rechercher = foundation::Cree_recherche(this, LST_commerciaux, QItemSelectionModel::ClearAndSelect);
    BUT_ajouter = Cree_bouton(this, QStringLiteral("BUT_ajouter"), QStringLiteral("&Ajouter"));
    BUT_modifier = Cree_bouton(this, QStringLiteral("BUT_modifier"), QStringLiteral("&Modifier"));
    BUT_supprimer = Cree_bouton(this, QStringLiteral("BUT_supprimer"), QStringLiteral("&Supprimer"));
    BUT_imprimer = Cree_bouton(this, QStringLiteral("BUT_imprimer"), QStringLiteral("&Imprimer liste"));
    BUT_quitter = Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));
    foundation::Dispose_fenetre_liste(this, TXT_rechercher, LST_commerciaux,
                                      {BUT_ajouter, BUT_modifier, BUT_supprimer, BUT_imprimer}, {BUT_quitter},
                                      QSize(520, 380));

    // A double click takes the same path as the button: the entry clicked has become the current
    // one, which Modifier looks at first.
    connect(LST_commerciaux, &QListWidget::itemDoubleClicked, this, [this] { Modifier(); });
    connect(BUT_ajouter, &QPushButton::clicked, this, [this] { Ajouter(); });
    connect(BUT_modifier, &QPushButton::clicked, this, [this] { Modifier(); });
    connect(BUT_supprimer, &QPushButton::clicked, this, [this] { Supprimer(); });
    connect(BUT_imprimer, &QPushButton::clicked, this, [] {});
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { reject(); });
}

void FRM_commerciaux::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Active();
}

void FRM_commerciaux::Active() {
    // Without a change to show, the list is left alone and keeps its selection.
    if (!Rafraichir) return;
    LST_commerciaux->clear();
    try {
        for (const Commercial& c : Lit_commerciaux()) {
            // Giving the list as parent both inserts the entry and makes the list its owner, so it
            // is neither added nor deleted by hand.
            auto* entree = new QListWidgetItem(c.nom, LST_commerciaux);
            entree->setData(Qt::UserRole, c.code);
        }
    } catch (const platform::Erreur_base& e) {
        platform::MsgBox(QStringLiteral("Impossible de lire les commerciaux : ") + e.description, platform::Boutons::Ok,
                         platform::Icone::Critique);
    }
    // After a failed read the list is empty as well, since Lit_commerciaux returns everything or
    // throws. The controls that need an entry are then hidden, while BUT_ajouter and BUT_quitter
    // stay.
    const bool entrees = LST_commerciaux->count() > 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{TXT_rechercher, LST_commerciaux, BUT_modifier, BUT_supprimer, BUT_imprimer})
        w->setVisible(entrees);
    // Cleared after a failure too, so that the error is not repeated at each show.
    Rafraichir = false;
    // The selection is remembered by position, and the list may have become shorter. With four
    // entries, positions 0 to 3 are restored and 4 is ignored.
    if (index_a_reselectionner >= 0 && index_a_reselectionner < LST_commerciaux->count())
        LST_commerciaux->setCurrentRow(index_a_reselectionner, QItemSelectionModel::ClearAndSelect);
}

void FRM_commerciaux::Ajouter() {
    FRM_ajout_commercial edition(mode_ajout_commercial, this);
    // The result of exec cannot tell whether to reload: after an addition the editor stays open
    // and may then be left with Abandon, although a row was stored. The list is therefore read
    // again in all cases.
    Rafraichir = true;
    edition.exec();
    // This window stayed visible behind the editor, so no show event will refresh it.
    Active();
}

void FRM_commerciaux::Modifier() {
    QListWidgetItem* entree = LST_commerciaux->currentItem();
    // With a multiple selection the current entry may be one just deselected. The first selected
    // entry is used instead, and nothing happens when there is none.
    if (!entree || !entree->isSelected()) {
        const auto choisies = LST_commerciaux->selectedItems();
        entree = choisies.isEmpty() ? nullptr : choisies.first();
    }
    if (!entree) return;
    index_a_reselectionner = LST_commerciaux->row(entree);
    FRM_ajout_commercial edition(mode_modif_commercial, this);
    // The editor reads the code on its first show, so it has to be set before exec.
    edition.TXT_code->Fixe_texte(QString::number(entree->data(Qt::UserRole).toInt()));
    // Reloaded even when the editor is rejected: it closes that way when the representative was
    // deleted meanwhile, and his entry must then leave the list.
    Rafraichir = true;
    edition.exec();
    Active();
}

void FRM_commerciaux::Supprimer() {
    // The codes are copied out now because Active clears the list, which destroys the entries.
    std::vector<int> codes;
    for (const QListWidgetItem* entree : LST_commerciaux->selectedItems())
        codes.push_back(entree->data(Qt::UserRole).toInt());
    if (codes.empty()) return;
    const auto textes = Textes_suppression_commerciaux(int(codes.size()));
    const auto oui = [](const QString& question) {
        return platform::MsgBox(question, platform::Boutons::OuiNon, platform::Icone::Question) ==
               platform::Reponse::Oui;
    };
    // Both questions need a yes, and a no to the first one spares the user the second.
    if (!oui(textes.premiere_question) || !oui(textes.seconde_question)) return;
    // The error is kept until the list has been read again, so that the final message appears over
    // the rows really left. Empty here means the deletion went through.
    QString refus;
    try {
        // Its scope ends with the try block, before any message box opens.
        foundation::Sablier sablier;
        Supprime_commerciaux(codes);
    } catch (const platform::Erreur_base& e) {
        refus = e.description;
    }
    Rafraichir = true;
    Active();
    if (refus.isEmpty())
        platform::MsgBox(textes.effectue);
    else
        platform::MsgBox(QStringLiteral("Impossible de supprimer, rien n'a été effacé : ") + refus,
                         platform::Boutons::Ok, platform::Icone::Critique);
}

}  // namespace label_delivery
