/*
 * Builds a modal dialog around a list that allows several selected rows. The list starts empty:
 * whoever shows the window fills it and reads the selection through the public members. Validating
 * accepts the dialog, while giving up goes through reject, which asks first.
 */
#include "labels/mask_editor/label_choice_window.h"

#include <QHBoxLayout>

#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"

namespace labels {

FRM_choix_etiquettes::FRM_choix_etiquettes(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_choix_etiquettes"));
    setWindowTitle(QStringLiteral("Choix des étiquettes"));
    setModal(true);
    LST_formules = new QListWidget(this);
    LST_formules->setObjectName(QStringLiteral("LST_formules"));
    // In this mode a click toggles one row and leaves the others as they are; selectAll also needs
    // a mode that allows several rows.
    LST_formules->setSelectionMode(QAbstractItemView::MultiSelection);
    LST_formules->setFont(QFont(QStringLiteral("Liberation Mono"), 10));
    LST_formules->setMinimumSize(520, 320);
    BUT_toutes = foundation::Cree_bouton(this, QStringLiteral("BUT_toutes"), QStringLiteral("&Toutes"));
    BUT_aucune = foundation::Cree_bouton(this, QStringLiteral("BUT_aucune"), QStringLiteral("Au&cune"));
    BUT_valider = foundation::Cree_bouton(this, QStringLiteral("BUT_valider"), QStringLiteral("&Valider"));
    BUT_abandon = foundation::Cree_bouton(this, QStringLiteral("BUT_abandon"), QStringLiteral("&Abandon"));
    auto* tout = new QHBoxLayout(this);
    tout->addWidget(LST_formules, 1);
    tout->addLayout(foundation::Colonne_boutons({BUT_toutes, BUT_aucune}, {BUT_valider, BUT_abandon}));
    foundation::Ajoute_titre_forme(this);
    foundation::Garde_centree(this);
    connect(BUT_toutes, &QPushButton::clicked, LST_formules, &QListWidget::selectAll);
    connect(BUT_aucune, &QPushButton::clicked, LST_formules, &QListWidget::clearSelection);
    connect(BUT_valider, &QPushButton::clicked, this, &QDialog::accept);
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { reject(); });
}

// QDialog also calls this for the Escape key and the window's close button, so they ask the same
// question. On an answer other than Oui the base reject is not called, and the window stays open
// with its selection.
void FRM_choix_etiquettes::reject() {
    if (platform::MsgBox(QStringLiteral("Voulez vous vraiment abandonner cette impression ?"),
                         platform::Boutons::OuiNon, platform::Icone::Question) == platform::Reponse::Oui)
        QDialog::reject();
}

}  // namespace labels
