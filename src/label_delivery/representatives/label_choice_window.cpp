/*
 * Shows a modal window where a clerk ticks which labels go to the sales representatives, then
 * stores what changed. The constructor fills the grid and wires the buttons; the first show sorts
 * the rows, ticks them from the database and copies the grid into GRD_controle. That copy is the
 * reference for the rest: Valider() writes the differences from it, and reject() uses it to know
 * whether there are changes to lose.
 */
#include "label_delivery/representatives/label_choice_window.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/window_helpers.h"
#include "label_delivery/representatives/choice_grid_window.h"
#include "label_delivery/representatives/label_choice.h"
#include "platform/database/database.h"
#include "platform/ui/messages.h"

namespace label_delivery {

using foundation::Grille;

FRM_selection_etiquettes::FRM_selection_etiquettes(const QList<QStringList>& lignes, QWidget* parent)
    : QDialog(parent) {
    using foundation::Cree_bouton;
    setObjectName(QStringLiteral("FRM_selection_etiquettes"));
    setWindowTitle(QStringLiteral("Sélection des étiquettes à envoyer aux commerciaux"));
    setModal(true);

    GRD_etiq = new Grille(this, QStringLiteral("GRD_etiq"));
    Remplit_grille_choix_etiquettes(*GRD_etiq, lignes);
    BUT_tous = Cree_bouton(this, QStringLiteral("BUT_tous"), QStringLiteral("&Tous"));
    BUT_aucun = Cree_bouton(this, QStringLiteral("BUT_aucun"), QStringLiteral("&Aucun"));
    BUT_valider = Cree_bouton(this, QStringLiteral("BUT_valider"), QStringLiteral("&Valider"));
    BUT_quitter = Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));
    BUT_valider->setDefault(true);

    auto* milieu = new QHBoxLayout;
    milieu->addWidget(GRD_etiq, 1);
    milieu->addLayout(foundation::Colonne_boutons({BUT_tous, BUT_aucun}));
    auto* tout = new QVBoxLayout(this);
    tout->addLayout(milieu, 1);
    tout->addLayout(foundation::Rangee_boutons({BUT_valider, BUT_quitter}));
    tout->addSpacing(14);
    // The width is settled before the size hint is read below, so the window opens wide enough for
    // the grid's columns; only the height is a fixed number.
    Fixe_largeur_selon_colonnes(*GRD_etiq);
    resize(sizeHint().width(), 520);
    foundation::Ajoute_titre_forme(this);
    foundation::Garde_centree(this);

    Relie_colonne_marques(*GRD_etiq, colonne_ok_choix);
    // Nothing is typed in this grid: Escape leaves as "&Quitter" does, where the grid, which holds
    // the keyboard from the start, would take it for a key typed into its "OK" column.
    connect(GRD_etiq, &Grille::Touche_pressee, this, [this](int& code) {
        if (code != foundation::touche_echap) return;
        // The key arrives by reference, so the zero reaches the grid that sent it. It is set
        // before reject(), which may stop on a question.
        code = 0;
        reject();
    });
    connect(BUT_tous, &QPushButton::clicked, this, [this] { Marque_colonne(*GRD_etiq, colonne_ok_choix, true); });
    connect(BUT_aucun, &QPushButton::clicked, this, [this] { Marque_colonne(*GRD_etiq, colonne_ok_choix, false); });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { reject(); });
}

// A window can be shown more than once: the flag keeps a later show from reading the stored
// choices again over the clerk's ticks.
void FRM_selection_etiquettes::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!charge) Charge();
}

void FRM_selection_etiquettes::Charge() {
    // Set before the work, so that a show event arriving while the message box below is open does
    // not load a second time.
    charge = true;
    QString erreur;
    {
        // The hourglass lasts for this block only; the error text is carried out of it so that the
        // message appears after the hourglass has ended.
        foundation::Sablier sablier;
        foundation::Tri_grille(*GRD_etiq, colonne_nom_choix);
        try {
            Marque_etiquettes_commerciaux(*GRD_etiq);
        } catch (const platform::Erreur_base& e) {
            erreur = e.description;
        }
        // Copied after the sort and the ticks, so both hold the same rows in the same order. It is
        // also done after a failed read: what is shown then becomes the reference.
        foundation::Copie_grille_controle(*GRD_etiq, GRD_controle);
    }
    if (!erreur.isEmpty())
        platform::MsgBox(QStringLiteral("Impossible de lire quelles étiquettes vont aux commerciaux, aucune n'est "
                                        "cochée : ") +
                             erreur,
                         platform::Boutons::Ok, platform::Icone::Exclamation);
    // With 5 rows the cursor goes to row 1; a grid of a single row has no row 1, so row 0 is
    // taken.
    GRD_etiq->Fixe_cellule(GRD_etiq->Nb_lignes() > 1 ? 1 : 0, colonne_ok_choix);
    GRD_etiq->setFocus();
}

bool FRM_selection_etiquettes::Valider() {
    // What the clerk validates is what he sees: the labels he changed, and those shown unticked that
    // had no choice stored yet.
    if (const auto choix = Changements_choix_etiquettes(*GRD_etiq, GRD_controle); !choix.empty()) {
        try {
            foundation::Sablier sablier;
            Ecrit_choix_etiquettes(choix);
        } catch (const platform::Erreur_base& e) {
            platform::MsgBox(QStringLiteral("Impossible d'enregistrer le choix des étiquettes, rien n'a été "
                                            "enregistré : ") +
                                 e.description,
                             platform::Boutons::Ok, platform::Icone::Critique);
            // Leaving without accept() keeps the window and its ticks, so the clerk can try again.
            return false;
        }
    }
    accept();
    return true;
}

// Qt also calls this when the window is closed by its frame, so the question covers that road as
// well as Escape and "&Quitter". An answer other than Oui keeps the window open.
void FRM_selection_etiquettes::reject() {
    if (foundation::Grille_modifiee(*GRD_etiq, GRD_controle) &&
        platform::MsgBox(QStringLiteral("Voulez-vous abandonner les changements ?"), platform::Boutons::OuiNon,
                         platform::Icone::Question) != platform::Reponse::Oui)
        return;
    QDialog::reject();
}

}  // namespace label_delivery
