/*
 * The dialog lets the user tick the product sequences a representative follows in the current
 * factory, and saves only the differences. Its first show runs Charge, which reads the factory's
 * list and the stored choices, fills the grid and copies it into GRD_controle. That copy is the
 * reference afterwards: Valider sends the rows that differ from it to the base, and reject asks
 * before dropping them. The representative's code must be in TXT_code before the window is shown.
 */
#include "label_delivery/representatives/representative_sequences_window.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "factories/record/factory_record.h"
#include "foundation/databases/lookups.h"
#include "foundation/startup/journal.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/window_helpers.h"
#include "label_delivery/representatives/choice_grid_window.h"
#include "label_delivery/representatives/representatives.h"
#include "label_delivery/settings/sequence_destinations.h"
#include "platform/ui/messages.h"

namespace label_delivery {

using foundation::Grille;

FRM_sequences_commercial::FRM_sequences_commercial(QWidget* parent) : QDialog(parent) {
    using foundation::Cree_bouton;
    setObjectName(QStringLiteral("FRM_sequences_commercial"));
    setWindowTitle(QStringLiteral("Séquence commercial"));
    setModal(true);

    FRA_commercial = foundation::Cree_cadre(this, QStringLiteral("FRA_commercial"), QStringLiteral("Commercial :"));
    TXT_code = new foundation::Zone_saisie(FRA_commercial, QStringLiteral("TXT_code"));
    TXT_nom = new foundation::Zone_saisie(FRA_commercial, QStringLiteral("TXT_nom"));
    // Both fields are for display. TXT_code is also the key used for reading and for writing, so
    // it must stay as the caller set it.
    for (foundation::Zone_saisie* z : {TXT_code, TXT_nom}) {
        z->setReadOnly(true);
        z->setFocusPolicy(Qt::NoFocus);
    }
    TXT_code->setMaximumWidth(70);
    // Which factory the ticks are for: the sequences are followed factory by factory.
    ZLB_usine = new QLabel(FRA_commercial);
    ZLB_usine->setObjectName(QStringLiteral("ZLB_usine"));
    auto* cadre = new QGridLayout(FRA_commercial);
    cadre->addWidget(TXT_code, 0, 0);
    cadre->addWidget(TXT_nom, 0, 1);
    cadre->addWidget(ZLB_usine, 1, 0, 1, 2);
    cadre->setColumnStretch(1, 1);

    GRD_sequence = new Grille(this, QStringLiteral("GRD_sequence"));
    BUT_toutes = Cree_bouton(this, QStringLiteral("BUT_toutes"), QStringLiteral("&Toutes"));
    BUT_aucunes = Cree_bouton(this, QStringLiteral("BUT_aucunes"), QStringLiteral("&Aucunes"));
    const auto boutons = foundation::Cree_valider_abandon(this);
    BUT_valider = boutons.valider;
    BUT_abandon = boutons.abandon;

    auto* milieu = new QHBoxLayout;
    milieu->addWidget(GRD_sequence, 1);
    milieu->addLayout(foundation::Colonne_boutons({BUT_toutes, BUT_aucunes}));
    auto* tout = new QVBoxLayout(this);
    tout->addWidget(FRA_commercial);
    tout->addLayout(milieu, 1);
    tout->addLayout(foundation::Rangee_boutons({BUT_valider, BUT_abandon}));
    tout->addSpacing(14);
    resize(340, 460);
    foundation::Ajoute_titre_forme(this);
    foundation::Garde_centree(this);

    Relie_colonne_marques(*GRD_sequence, colonne_ok_commercial);
    // The two mark buttons work on the grid alone. Nothing reaches the base before Valider, and
    // Abandon can still drop the marks.
    connect(BUT_toutes, &QPushButton::clicked, this,
            [this] { Marque_colonne(*GRD_sequence, colonne_ok_commercial, true); });
    connect(BUT_aucunes, &QPushButton::clicked, this,
            [this] { Marque_colonne(*GRD_sequence, colonne_ok_commercial, false); });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { reject(); });
}

void FRM_sequences_commercial::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A second load would overwrite the user's ticks and take a new snapshot, so later shows leave
    // the grid alone.
    if (!charge) Charge();
}

void FRM_sequences_commercial::Charge() {
    charge = true;
    foundation::Sablier sablier;
    const int code = TXT_code->Texte().toInt();
    // Valider reads the same global again when it writes. The current factory must therefore stay
    // the same while the dialog is open, or the ticks would be saved for another one.
    const int code_usine = factories::CODE_USINE;
    ZLB_usine->setText(QStringLiteral("Usine : ") + factories::usine.NOM_USINE);
    // The flag is not cleared: a value found by the factory editor or the transfer window stands.
    QString message;
    const QStringList sequences = Liste_sequences_produits(message, false);
    // The detail goes to the journal. The user is told below, and only if the list came back
    // empty.
    if (!message.isEmpty()) foundation::Ecrit_journal(message);
    QStringList suivies;
    // The error is kept until the grid is ready, so that even after a failed read the window has
    // its header, its rows and its snapshot.
    QString erreur;
    try {
        // If this first read throws, the second is skipped too: `suivies` stays empty and the rows
        // appear without marks.
        TXT_nom->Fixe_texte(foundation::Renvoie_nom_commercial(code));
        suivies = Lit_sequences_commercial(code, code_usine);
    } catch (const platform::Erreur_base& e) {
        erreur = e.description;
    }
    Remplit_grille_sequences(*GRD_sequence, sequences, suivies);
    // The snapshot is taken straight after the filling, before the user can touch a cell. It is
    // the starting state that Valider and reject compare the grid with.
    foundation::Copie_grille_controle(*GRD_sequence, GRD_controle);
    Fixe_largeur_selon_colonnes(*GRD_sequence);
    if (sequences.isEmpty())
        platform::MsgBox(QStringLiteral("Aucune séquence produit n'a pu être lue pour l'usine ") +
                             factories::usine.NOM_USINE + QStringLiteral(" !"),
                         platform::Boutons::Ok, platform::Icone::Exclamation);
    if (!erreur.isEmpty())
        platform::MsgBox(QStringLiteral("Impossible de lire les séquences du commercial : ") + erreur,
                         platform::Boutons::Ok, platform::Icone::Critique);
    // Row 0 is the header. With three sequences the grid has four rows and the cursor goes to row
    // 1; with none it has one row and the cursor stays on row 0.
    GRD_sequence->Fixe_cellule(GRD_sequence->Nb_lignes() > 1 ? 1 : 0, colonne_ok_commercial);
    GRD_sequence->setFocus();
}

bool FRM_sequences_commercial::Valider() {
    // An unchanged grid skips the base altogether, and the window closes as accepted.
    if (foundation::Grille_modifiee(*GRD_sequence, GRD_controle)) {
        try {
            Ecrit_sequences_commercial(TXT_code->Texte().toInt(), factories::CODE_USINE,
                                       Changements_sequences(*GRD_sequence, GRD_controle));
        } catch (const platform::Erreur_base& e) {
            platform::MsgBox(QStringLiteral("Impossible d'enregistrer les séquences du commercial, rien n'a été "
                                            "enregistré : ") +
                                 e.description,
                             platform::Boutons::Ok, platform::Icone::Critique);
            // The changes are written in one transaction, so a failure stores none of them. The
            // ticks and the snapshot are untouched, and the user can validate again.
            return false;
        }
    }
    accept();
    return true;
}

// Qt also calls this for the Escape key and for the window's close box, so the question covers
// those ways out as well as BUT_abandon. Valider leaves through accept and does not ask.
void FRM_sequences_commercial::reject() {
    // The question is put only when something changed, and any answer other than Oui keeps the
    // window open with its ticks.
    if (foundation::Grille_modifiee(*GRD_sequence, GRD_controle) &&
        platform::MsgBox(QStringLiteral("Voulez-vous abandonner les changements effectués ?"),
                         platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return;
    QDialog::reject();
}

}  // namespace label_delivery
