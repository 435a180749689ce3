/*
 * Edits the destination folder of each sequence in a grid, laying a list or a text box over the
 * cell being changed. The constructor fills the grid from the record and copies it to
 * GRD_controle; the list of sequences is read when the window is first shown. Clic_cellule opens
 * an editor and notes its row in ligne_editee, then Fin_sequence or Fin_destination writes to that
 * row and closes the editor. Both are called before a row is deleted, before the grid is checked
 * and before the window is abandoned. The record changes in Valider, and then only if the grid
 * differs from its copy.
 */
#include "label_delivery/settings/sequence_destinations_window.h"

#include <QVBoxLayout>
#include <algorithm>

#include "factories/record/factory_record.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/window_helpers.h"
#include "label_delivery/representatives/representatives_window.h"
#include "label_delivery/settings/sequence_destinations.h"
#include "platform/ui/messages.h"

namespace label_delivery {

using foundation::Grille;

FRM_envoi_commerciaux::FRM_envoi_commerciaux(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_envoi_commerciaux"));
    setWindowTitle(QStringLiteral("Configuration d'envoi de fichier d'étiquettes au format.DOC"));
    setModal(true);

    GRD_envoi = new Grille(this, QStringLiteral("GRD_envoi"));
    CBX_seq = foundation::Cree_liste(this, QStringLiteral("CBX_seq"), true);
    // The list and the box belong to the window and stay hidden until Clic_cellule places one over
    // a cell.
    CBX_seq->hide();
    TXT_texte = new foundation::Zone_saisie(this, QStringLiteral("TXT_texte"));
    TXT_texte->Fixe_longueur_max(100);
    TXT_texte->Fixe_bordure(false);
    TXT_texte->hide();
    BUT_commerciaux = foundation::Cree_bouton(this, QStringLiteral("BUT_commerciaux"), QStringLiteral("&Commerciaux"));
    BUT_valider = foundation::Cree_bouton(this, QStringLiteral("BUT_valider"), QStringLiteral("&Valider"));
    BUT_abandon = foundation::Cree_bouton(this, QStringLiteral("BUT_abandon"), QStringLiteral("&Abandon"));

    auto* fenetre = new QVBoxLayout(this);
    fenetre->addWidget(GRD_envoi, 1);
    auto* boutons = foundation::Rangee_boutons({BUT_valider, BUT_abandon});
    boutons->insertWidget(0, BUT_commerciaux);
    fenetre->addLayout(boutons);
    fenetre->addSpacing(14);
    resize(600, 360);
    foundation::Ajoute_titre_forme(this);
    Remplit_grille_envoi(*GRD_envoi, factories::destinations_sequences);
    // The copy has to follow the filling and precede any edit, because Valider and reject compare
    // the grid with it to find changes.
    foundation::Copie_grille_controle(*GRD_envoi, GRD_controle);

    connect(GRD_envoi, &Grille::Click, this, [this] { Clic_cellule(); });
    connect(GRD_envoi, &Grille::Touche_enfoncee, this, [this](int& code, int majuscules) { Touche(code, majuscules); });
    // The key arrives by reference and is set to 0 at the end, so the grid gets 0 back whichever
    // branch ran.
    connect(GRD_envoi, &Grille::Touche_pressee, this, [this](int& code) {
        if (code == 3) {  // Ctrl+C keeps the cell's text
            texte_copie = GRD_envoi->Texte_courant();
        } else if (code == 22) {  // Ctrl+V writes it back
            // Headings and row numbers cannot be pasted over. The text goes in unchanged, so in
            // the Email column anything but "OUI" will later be read as no email.
            if (!texte_copie.isEmpty() && GRD_envoi->Ligne() >= 1 && GRD_envoi->Colonne() >= 1)
                GRD_envoi->Fixe_texte_courant(texte_copie);
        } else if (code == foundation::touche_espace && GRD_envoi->Colonne() == colonne_email) {
            GRD_envoi->Fixe_texte_courant(Bascule_email(GRD_envoi->Texte_courant()));
        } else if (GRD_envoi->Colonne() == colonne_destination && code != foundation::touche_echap &&
                   code != foundation::touche_entree && code != 0) {
            // Another key typed on a destination opens the box with the cell's present text; the
            // typed character is not added to it.
            Clic_cellule();
        }
        code = 0;
    });
    // activated is emitted when the user picks an entry, not on setCurrentIndex, so preselecting
    // the cell's value in Clic_cellule does not close the list.
    connect(CBX_seq, &QComboBox::activated, this, [this] { Fin_sequence(true); });
    // Leaving the box by clicking elsewhere keeps what was typed; Esc is the way to drop it.
    connect(TXT_texte, &foundation::Zone_saisie::Focus_perdu, this, [this] { Fin_destination(false); });
    connect(TXT_texte, &foundation::Zone_saisie::Touche_pressee, this, [this](int& code) {
        if (code == foundation::touche_echap || code == foundation::touche_entree) {
            const bool abandon = code == foundation::touche_echap;
            code = 0;
            Fin_destination(abandon);
            GRD_envoi->setFocus();
        }
    });
    connect(BUT_commerciaux, &QPushButton::clicked, this, [this] {
        FRM_commerciaux commerciaux(this);
        commerciaux.exec();
    });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { reject(); });
}

void FRM_envoi_commerciaux::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A show event can come more than once in a window's life; the flag keeps the sequences from
    // being read again and the current cell from moving.
    if (!active) Active();
}

void FRM_envoi_commerciaux::Active() {
    active = true;
    QString message;
    // With the default argument sequences_sp_seq is cleared first, so the flag then reflects this
    // reading and not an earlier one.
    const QStringList sequences = Liste_sequences_produits(message);
    if (!message.isEmpty()) platform::MsgBox(message, platform::Boutons::Ok, platform::Icone::Exclamation);
    CBX_seq->clear();
    // Added apart from the sorted values so that it stays at the top of the list.
    CBX_seq->addItem(sequence_tous);
    QStringList triees = sequences;
    triees.sort();
    CBX_seq->addItems(triees);
    GRD_envoi->Fixe_cellule(1, 1);
    GRD_envoi->setFocus();
}

void FRM_envoi_commerciaux::Clic_cellule() {
    Grille& g = *GRD_envoi;
    const int ligne = g.Ligne(), colonne = g.Colonne();
    if (ligne < 1) return;
    // Email toggles in place: no editor opens and ligne_editee is left alone.
    if (colonne == colonne_email) {
        g.Fixe_texte(ligne, colonne, Bascule_email(g.Texte(ligne, colonne)));
        return;
    }
    // The row is noted now because the current cell may have moved by the time the editor closes.
    // In column 0 no editor opens, and the two closing methods return at their visibility test.
    ligne_editee = ligne;
    if (colonne == colonne_sequence) {
        foundation::Place_sur_cellule(CBX_seq, g, ligne, colonne);
        const int k = CBX_seq->findText(g.Texte(ligne, colonne));
        // A value missing from the list leaves the list on its previous entry; the cell keeps its
        // text unless the user picks one.
        if (k >= 0) CBX_seq->setCurrentIndex(k);
        CBX_seq->show();
        CBX_seq->raise();
        CBX_seq->setFocus();
    } else if (colonne == colonne_destination) {
        foundation::Place_sur_cellule(TXT_texte, g, ligne, colonne);
        TXT_texte->Fixe_texte(g.Texte(ligne, colonne));
        TXT_texte->show();
        TXT_texte->raise();
        TXT_texte->setFocus();
    }
}

void FRM_envoi_commerciaux::Fin_sequence(bool garder) {
    if (!CBX_seq->isVisible()) return;
    // With garder false, or with an empty choice, the cell keeps its former text.
    if (garder && ligne_editee >= 1 && !CBX_seq->currentText().isEmpty())
        GRD_envoi->Fixe_texte(ligne_editee, colonne_sequence, CBX_seq->currentText());
    CBX_seq->hide();
    ligne_editee = -1;
    GRD_envoi->setFocus();
}

void FRM_envoi_commerciaux::Fin_destination(bool abandon) {
    if (!TXT_texte->isVisible() || ligne_editee < 1) return;
    if (!abandon) GRD_envoi->Fixe_texte(ligne_editee, colonne_destination, TXT_texte->Texte());
    // Reset before hiding: a box that loses the focus as it is hidden can bring this method back
    // in, and the test above then stops the second call from writing an abandoned text.
    ligne_editee = -1;
    TXT_texte->hide();
}

void FRM_envoi_commerciaux::Touche(int& code, int) {
    Grille& g = *GRD_envoi;
    if (code == foundation::touche_suppr) {
        code = 0;
        // A list or a box open over a row is that row's: it closes before rows move up under it.
        Fin_sequence(false);
        Fin_destination(false);
        const int ligne = g.Ligne();
        Supprime_ligne_envoi(g, ligne);
        // Deleting row 3 of 3 puts the cursor on row 2. The clamp needs a last row of at least 1,
        // which Supprime_ligne_envoi guarantees by emptying a lone row.
        g.Fixe_cellule(std::clamp(ligne, 1, g.Derniere_ligne()), std::max(1, g.Colonne()));
        return;
    }
    if (code != foundation::touche_entree) return;
    code = 0;
    // Enter moves through the columns from left to right, and the steps below apply from the last
    // one.
    if (g.Colonne() < g.Derniere_colonne()) {
        g.Fixe_colonne(std::max(1, g.Colonne() + 1));
        return;
    }
    const int ligne = g.Ligne();
    // An incomplete row sends the cursor back to its sequence, so Enter does not add a row after
    // it.
    if (g.Texte(ligne, colonne_sequence).isEmpty() || g.Texte(ligne, colonne_destination).isEmpty()) {
        g.Fixe_colonne(1);
        return;
    }
    if (ligne == g.Derniere_ligne()) {
        g.Ajoute_ligne();
        g.Fixe_texte(g.Derniere_ligne(), 0, QString::number(g.Derniere_ligne()));
    }
    g.Fixe_cellule(ligne + 1, 1);
    foundation::Rend_ligne_visible(g);
}

bool FRM_envoi_commerciaux::Valider() {
    // A list still open is closed without taking its entry, whereas text in the box is kept, so
    // the check below sees it.
    Fin_sequence(false);
    Fin_destination(false);
    if (const auto refus = Verifie_grille_envoi(*GRD_envoi)) {
        platform::MsgBox(*refus, platform::Boutons::Ok, platform::Icone::Exclamation);
        return false;
    }
    // The comparison comes after the check, so a "/" added or a row removed there counts as a
    // change.
    if (foundation::Grille_modifiee(*GRD_envoi, GRD_controle)) {
        std::vector<factories::Type_destination_sequence> d;
        // The check can leave one emptied row; filtering it out gives an empty vector and a count
        // of 0.
        for (const auto& ligne : Destinations_grille(*GRD_envoi))
            if (!ligne.code_sequence.isEmpty()) d.push_back(ligne);
        factories::destinations_sequences = d;
        factories::nb_destinations_sequences = int16_t(d.size());
    }
    accept();
    return true;
}

void FRM_envoi_commerciaux::reject() {
    // Closing the box first writes its text into the grid, so typing not yet confirmed counts as a
    // change and brings up the question.
    Fin_sequence(false);
    Fin_destination(false);
    if (foundation::Grille_modifiee(*GRD_envoi, GRD_controle) &&
        platform::MsgBox(QStringLiteral("Voulez-vous abandonner les changements ?"), platform::Boutons::OuiNon) !=
            platform::Reponse::Oui)
        return;
    QDialog::reject();
}

}  // namespace label_delivery
