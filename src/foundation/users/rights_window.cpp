/*
 * Edits the factories allowed to a chosen user, one user at a time. Logins and factories are
 * loaded once at construction; OK then loads the chosen user's ticks, takes a snapshot of the grid
 * and switches to editing. Valider and Abandon compare the grid with that snapshot to know whether
 * there is anything to save or to ask about, and both lead back to the choice of a user. The flag
 * edition follows these states and decides what the single Quitter/Abandon button does.
 */
#include "foundation/users/rights_window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/users/users_lookup.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"

namespace foundation {

FRM_droits::FRM_droits(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_droits"));
    setWindowTitle(QStringLiteral("GESTION des droits"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    FRA_utilisateur = Cree_cadre(this, QStringLiteral("FRA_utilisateur"));
    // A list of logins in which typing is refused.
    CBX_user = Cree_liste(FRA_utilisateur, QStringLiteral("CBX_user"), true);
    BUT_ok = Cree_bouton(FRA_utilisateur, QStringLiteral("BUT_ok"), QStringLiteral("&OK"));
    // Never shown: it carries the user's code from OK() to Valider(), so saving does not look the
    // login up again.
    TXT_code = new Zone_saisie(FRA_utilisateur, QStringLiteral("TXT_code"));
    TXT_code->hide();
    auto* l_user = new QHBoxLayout(FRA_utilisateur);
    auto* libelle_user = new QLabel(QStringLiteral("Utilisateur :"), FRA_utilisateur);
    libelle_user->setBuddy(CBX_user);
    l_user->addWidget(libelle_user);
    l_user->addWidget(CBX_user, 1);
    l_user->addWidget(BUT_ok);

    FRA_droits = Cree_cadre(this, QStringLiteral("FRA_droits"));
    GRD_droit = new Grille(FRA_droits, QStringLiteral("GRD_droit"));
    BUT_tous = Cree_bouton(FRA_droits, QStringLiteral("BUT_tous"), QStringLiteral("&Tous"));
    BUT_aucune = Cree_bouton(FRA_droits, QStringLiteral("BUT_aucune"), QStringLiteral("&Aucune"));
    BUT_valider = Cree_bouton(FRA_droits, QStringLiteral("BUT_valider"), QStringLiteral("&Valider"));
    auto* l_droits = new QHBoxLayout(FRA_droits);
    l_droits->addWidget(GRD_droit, 1);
    l_droits->addLayout(Colonne_boutons({BUT_tous, BUT_aucune, BUT_valider}));
    // The window keeps its size in both states: the rights frame's place stays empty while a
    // user is chosen, and the user frame keeps its own height at the top.
    Garde_place_cachee(FRA_droits);
    FRA_droits->hide();

    BUT_quitter = Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));
    auto* tout = new QVBoxLayout(this);
    tout->addWidget(FRA_utilisateur);
    tout->addWidget(FRA_droits, 1);
    tout->addLayout(Rangee_boutons({BUT_quitter}));
    tout->addSpacing(14);
    resize(480, 460);
    Ajoute_titre_forme(this);
    Garde_centree(this);

    connect(BUT_ok, &QPushButton::clicked, this, [this] { OK(); });
    connect(BUT_tous, &QPushButton::clicked, this, [this] { Coche_tous_droits(*GRD_droit, true); });
    connect(BUT_aucune, &QPushButton::clicked, this, [this] { Coche_tous_droits(*GRD_droit, false); });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { Quitter(); });
    // The release and the click that follows it are handled separately: the release treats a
    // selection over several rows, the click a single row.
    connect(GRD_droit, &Grille::Souris_relachee, this, [this](int bouton, int, int, int) {
        if (bouton == 1) Relachement_souris();
    });
    connect(GRD_droit, &Grille::Click, this, [this] { Clic_grille(); });
    // Space toggles the current row only in the tick column; the code is then zeroed so the grid
    // does not handle the key as well. In other columns it passes through unchanged.
    connect(GRD_droit, &Grille::Touche_pressee, this, [this](int& code) {
        if (code == touche_espace && GRD_droit->Colonne() == colonne_droit_ok) {
            Bascule_droit(*GRD_droit, GRD_droit->Ligne());
            code = 0;
        }
    });

    // Has to come last, as it fills the list and the grid created above.
    Charge();
}

void FRM_droits::Charge() {
    try {
        CBX_user->addItems(Lit_logins());
        // Adding items to an empty combo box makes the first one current. Clearing the text means
        // OK() refuses until a login has really been chosen.
        CBX_user->setEditText(QString());
        Prepare_grille_droits(*GRD_droit, Lit_usines_par_nom());
    } catch (const std::exception& e) {
        platform::MsgBox(QStringLiteral("Impossible de lire les utilisateurs et les usines : ") +
                         QString::fromUtf8(e.what()));
    }
    // Outside the try block, so the width is adjusted even when the reading failed and the window
    // opens with what it has.
    Ajuste_largeur_grille(*GRD_droit);
}

// Enters the editing state only once everything has been read: an empty login or a failed read
// returns early, with the user frame still enabled and the rights still hidden.
void FRM_droits::OK() {
    const QString login = CBX_user->currentText();
    if (login.isEmpty()) {
        platform::MsgBox(QStringLiteral("Choisissez d'abord un utilisateur !"));
        return;
    }
    // Removes the previous user's ticks before reading, so a failure cannot leave them in the
    // grid.
    Coche_tous_droits(*GRD_droit, false);
    try {
        const int code = Renvoie_code_utilisateur(login);
        TXT_code->Fixe_texte(QString::number(code));
        Marque_droits(*GRD_droit, Lit_droits_utilisateur(code));
    } catch (const std::exception& e) {
        platform::MsgBox(QStringLiteral("Impossible de lire les droits : ") + QString::fromUtf8(e.what()));
        return;
    }
    // Must follow the marking: a snapshot taken earlier would make the loaded rights themselves
    // look like changes.
    Copie_grille_controle(*GRD_droit, GRD_controle);
    BUT_quitter->setText(QStringLiteral("&Abandon"));
    FRA_droits->show();
    // The user cannot be changed while these rights are on screen, which keeps the login shown and
    // the code in TXT_code in step.
    FRA_utilisateur->setEnabled(false);
    edition = true;
}

// Writes only when the grid differs from the snapshot. If the writing fails, the window stays in
// the editing state with the ticks as they are, so the user can try again.
void FRM_droits::Valider() {
    if (Grille_modifiee(*GRD_droit, GRD_controle)) {
        try {
            Ecrit_droits_utilisateur(TXT_code->Texte().toInt(), Usines_cochees(*GRD_droit));
        } catch (const std::exception& e) {
            platform::MsgBox(QStringLiteral("Impossible d'enregistrer les droits : ") + QString::fromUtf8(e.what()));
            return;
        }
        // Without a fresh snapshot, the Abandon() below would ask whether to give up the changes
        // just saved.
        Copie_grille_controle(*GRD_droit, GRD_controle);
    }
    Abandon();
}

// The question is asked only if the grid has changed, since the comparison comes first. Changed
// ticks are not undone here: they are hidden with the frame, and the next OK() clears and reloads
// them.
bool FRM_droits::Abandon() {
    if (Grille_modifiee(*GRD_droit, GRD_controle) &&
        platform::MsgBox(QStringLiteral("Voulez-vous abandonner les changements effectués ?"),
                         platform::Boutons::OuiNon, platform::Icone::Question) == platform::Reponse::Non)
        return false;
    BUT_quitter->setText(QStringLiteral("&Quitter"));
    FRA_droits->hide();
    FRA_utilisateur->setEnabled(true);
    CBX_user->setFocus();
    edition = false;
    return true;
}

// The same button closes the window only while a user is being chosen; during editing it merely
// goes back to that choice, if Abandon() agrees.
void FRM_droits::Quitter() {
    if (edition)
        Abandon();
    else
        accept();
}

void FRM_droits::keyPressEvent(QKeyEvent* e) {
    // No control box: Escape does not close the window.
    if (e->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(e);
}

// Each row of the drag is inverted on its own rather than set to one value: ticked, empty, ticked
// becomes empty, ticked, empty.
void FRM_droits::Relachement_souris() {
    const Plage_lignes plage = Lignes_a_basculer(*GRD_droit);
    if (plage.Vide()) return;
    for (int l = plage.premiere; l <= plage.derniere; ++l) Bascule_droit(*GRD_droit, l);
    // The click that follows the release would toggle the current row a second time and undo part
    // of the drag, so Clic_grille() is told to skip one click.
    ignorer_clic = true;
}

void FRM_droits::Clic_grille() {
    if (ignorer_clic) {
        // The flag serves for one click only; the next one toggles normally again.
        ignorer_clic = false;
        return;
    }
    if (GRD_droit->Colonne() == colonne_droit_ok) Bascule_droit(*GRD_droit, GRD_droit->Ligne());
}

}  // namespace foundation
