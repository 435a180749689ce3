/*
 * Asks for the password in a modal dialog and turns the answer into an outcome that the caller
 * reads after the dialog has closed. Keys are filtered on their way into the box, Enter is
 * redirected to the OK button, and the OK and Abandon handlers record the outcome before closing.
 * The free functions at the end wrap this sequence, and one of them first decides whether there is
 * anything to ask.
 */
#include "foundation/users/password_window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/startup/site_config.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"

namespace foundation {

FRM_demande_password::FRM_demande_password(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_demande_password"));
    setWindowTitle(QStringLiteral("Login opérateur"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    auto* libelle = new QLabel(QStringLiteral("Mot de passe :"), this);
    libelle->setObjectName(QStringLiteral("ZLB_mot_de_passe"));
    TXT_motpasse = new Zone_saisie(this, QStringLiteral("TXT_motpasse"));
    TXT_motpasse->Fixe_longueur_max(8);
    TXT_motpasse->Fixe_caractere_mot_de_passe(QLatin1Char('*'));
    QFont police = TXT_motpasse->font();
    police.setPointSize(12);
    police.setBold(true);
    TXT_motpasse->setFont(police);
    // The code arrives by reference and is zeroed for a key the box must not receive. Enter has to
    // be tested before the filter, which would otherwise discard it without pressing OK. BUT_OK is
    // still null at this point, but the lambda reads it only when a key is pressed.
    connect(TXT_motpasse, &Zone_saisie::Touche_pressee, this, [this](int& code) {
        if (code == touche_entree) {
            code = 0;
            BUT_OK->click();
        } else if (!Touche_password_acceptee(code)) {
            code = 0;
        }
    });

    BUT_OK = Cree_bouton(this, QStringLiteral("BUT_OK"), QStringLiteral("&OK"));
    BUT_abandon = Cree_bouton(this, QStringLiteral("BUT_abandon"), QStringLiteral("&Abandon"));

    auto* ligne = new QHBoxLayout;
    ligne->addWidget(libelle);
    ligne->addWidget(TXT_motpasse);
    auto* tout = new QVBoxLayout(this);
    tout->addLayout(ligne);
    tout->addLayout(Rangee_boutons({BUT_OK, BUT_abandon}));
    tout->addSpacing(14);
    // The window follows its layout's size hint and cannot be resized by the user.
    tout->setSizeConstraint(QLayout::SetFixedSize);
    Ajoute_titre_forme(this);
    Garde_centree(this);

    connect(BUT_OK, &QPushButton::clicked, this, [this] { OK(); });
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { Abandon(); });
}

void FRM_demande_password::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    TXT_motpasse->setFocus();
}

// QDialog answers Escape with reject(), which would bypass Abandon() and leave the outcome at its
// initial Refuse, even where the executable calls for Fin_programme.
void FRM_demande_password::keyPressEvent(QKeyEvent* e) {
    // The window has no control box: Escape does not close it.
    if (e->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(e);
}

void FRM_demande_password::OK() {
    QString saisie = TXT_motpasse->text();
    const Controle_mot_de_passe controle = Controle_password(saisie);
    // Shows the upper-cased, trimmed text even when it was refused, so the box matches what was
    // checked.
    TXT_motpasse->setText(saisie);
    switch (controle) {
        // An empty entry is no refusal: the dialog stays open for another try and the outcome is
        // unchanged.
        case Controle_mot_de_passe::Vide: return;
        case Controle_mot_de_passe::Incorrect:
            issue = Issue_du_refus();
            reject();
            return;
        case Controle_mot_de_passe::Correct:
            issue = Issue_mot_de_passe::Accepte;
            accept();
            return;
    }
}

void FRM_demande_password::Abandon() {
    issue = Issue_du_refus();
    reject();
}

// The result of exec() is ignored because it only tells accepted from rejected, while the caller
// needs Refuse and Fin_programme apart. The outcome is copied out before the local dialog is
// destroyed.
Issue_mot_de_passe Demande_password(QWidget* parent) {
    FRM_demande_password fenetre(parent);
    fenetre.exec();
    return fenetre.Issue();
}

Issue_mot_de_passe Controle_acces_fenetre(QWidget* parent) {
    // Past this test the executable bears another name, so a refusal in the dialog can only give
    // Refuse, not Fin_programme.
    if (Password_termine_programme() || configuration_site.PASSWORD.isEmpty()) return Issue_mot_de_passe::Accepte;
    return Demande_password(parent);
}

}  // namespace foundation
