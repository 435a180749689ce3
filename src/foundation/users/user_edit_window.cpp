/*
 * Edits one existing user, identified by a code the caller places in a hidden box. Showing the
 * window loads the user's row into the boxes, and Valider gathers the boxes into one record and
 * hands it to the saving rules. The window closes as accepted only when those rules return no
 * refusal; a refusal or a database failure leaves it open with the entry in place.
 */
#include "foundation/users/user_edit_window.h"

#include <QGridLayout>

#include "foundation/users/user_rules.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"

namespace foundation {

FRM_ajout_utilisateur::FRM_ajout_utilisateur(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_ajout_utilisateur"));
    setWindowTitle(QStringLiteral("Modification utilisateur"));
    setModal(true);

    TXT_login = new Zone_saisie(this, QStringLiteral("TXT_login"));
    TXT_login->Fixe_longueur_max(20);
    TXT_nom = new Zone_saisie(this, QStringLiteral("TXT_nom"));
    TXT_nom->Fixe_longueur_max(50);
    TXT_nom->setToolTip(
        QStringLiteral("Tapez ici un nom permettant de repérer facilement l'utilisateur "
                       "(Prénom suivi du nom par éxemple...)"));
    TXT_email = new Zone_saisie(this, QStringLiteral("TXT_email"));
    TXT_email->Fixe_longueur_max(255);
    // Holds the key of the row to load and update; it stays hidden because the user may not change
    // it.
    TXT_code = new Zone_saisie(this, QStringLiteral("TXT_code"));
    TXT_code->hide();
    const auto boutons = Cree_valider_abandon(this);
    BUT_valider = boutons.valider;
    BUT_abandon = boutons.abandon;

    auto* grille = new QGridLayout(this);
    Ajoute_ligne_libellee(grille, 0, QStringLiteral("Login :"), TXT_login, 2);
    Ajoute_ligne_libellee(grille, 1, QStringLiteral("Nom :"), TXT_nom, 2);
    Ajoute_ligne_libellee(grille, 2, QStringLiteral("Courriel :"), TXT_email, 2);
    grille->addWidget(BUT_valider, 3, 1);
    grille->addWidget(BUT_abandon, 3, 2);
    // Row 4 holds no widget: it only reserves space under the buttons.
    grille->setRowMinimumHeight(4, 14);
    grille->setColumnStretch(1, 1);
    grille->setColumnStretch(2, 1);
    setMinimumWidth(420);
    Ajoute_titre_forme(this);
    Garde_centree(this);

    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { reject(); });
}

// Loading waits for the show event because the code is not yet known when the constructor runs.
void FRM_ajout_utilisateur::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Active();
}

void FRM_ajout_utilisateur::Active() {
    try {
        // An empty or non-numeric code converts to 0 and is looked up like any other. No row found
        // is not an error, whereas a failed read throws and is reported below.
        if (const auto u = Lit_utilisateur(TXT_code->Texte().toInt())) {
            TXT_login->Fixe_texte(u->login);
            TXT_nom->Fixe_texte(u->nom);
            TXT_email->Fixe_texte(u->email);
        }
    } catch (const std::exception& e) {
        platform::MsgBox(QStringLiteral("Impossible de lire l'utilisateur : ") + QString::fromUtf8(e.what()));
    }
}

void FRM_ajout_utilisateur::Valider() {
    // The fields are filled by position, so their order must follow the declaration of
    // Saisie_utilisateur.
    Saisie_utilisateur saisie{TXT_code->Texte().toInt(), TXT_login->Texte(), TXT_nom->Texte(), TXT_email->Texte()};
    QString refus;
    try {
        refus = Enregistre_utilisateur(saisie);
    } catch (const std::exception& e) {
        platform::MsgBox(QStringLiteral("Impossible d'enregistrer l'utilisateur : ") + QString::fromUtf8(e.what()));
        return;
    }
    // The saving rules rewrite the name and the login in the record. They are put back before any
    // refusal is shown, so that the message concerns the text on screen: "  atelier " becomes
    // "ATELIER". The e-mail is not rewritten, hence not put back.
    TXT_nom->Fixe_texte(saisie.nom);
    TXT_login->Fixe_texte(saisie.login);
    if (!refus.isEmpty()) {
        platform::MsgBox(refus);
        return;
    }
    accept();
}

}  // namespace foundation
