#include "foundation/users/user_edit_window.h"

#include <QGridLayout>
#include <QLabel>

#include "foundation/users/users_rights.h"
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
    TXT_code = new Zone_saisie(this, QStringLiteral("TXT_code"));
    TXT_code->hide();
    BUT_valider = new QPushButton(QStringLiteral("&Valider"), this);
    BUT_valider->setObjectName(QStringLiteral("BUT_valider"));
    BUT_abandon = new QPushButton(QStringLiteral("&Abandon"), this);
    BUT_abandon->setObjectName(QStringLiteral("BUT_abandon"));
    BUT_valider->setAutoDefault(false);
    BUT_abandon->setAutoDefault(false);

    auto* grille = new QGridLayout(this);
    grille->addWidget(new QLabel(QStringLiteral("Login :"), this), 0, 0);
    grille->addWidget(TXT_login, 0, 1, 1, 2);
    grille->addWidget(new QLabel(QStringLiteral("Nom :"), this), 1, 0);
    grille->addWidget(TXT_nom, 1, 1, 1, 2);
    grille->addWidget(new QLabel(QStringLiteral("Courriel :"), this), 2, 0);
    grille->addWidget(TXT_email, 2, 1, 1, 2);
    grille->addWidget(BUT_valider, 3, 1);
    grille->addWidget(BUT_abandon, 3, 2);
    grille->setRowMinimumHeight(4, 14);
    setMinimumWidth(420);
    Ajoute_titre_forme(this);

    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { reject(); });
}

void FRM_ajout_utilisateur::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Active();
}

void FRM_ajout_utilisateur::Active() {
    try {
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
    const QString nom = TXT_nom->Texte().toUpper().trimmed();
    TXT_nom->Fixe_texte(nom);
    if (nom.isEmpty()) {
        platform::MsgBox(QStringLiteral("Le nom est obligatoire !"));
        return;
    }
    const int code = TXT_code->Texte().toInt();
    try {
        if (Nom_utilise_par_autre(nom, code)) {
            platform::MsgBox(QStringLiteral("Ce nom existe déjà pour un autre utilisateur !"));
            return;
        }
        Met_a_jour_utilisateur(code, nom, TXT_email->Texte());
    } catch (const std::exception& e) {
        platform::MsgBox(QStringLiteral("Impossible d'enregistrer l'utilisateur : ") + QString::fromUtf8(e.what()));
        return;
    }
    accept();
}

}  // namespace foundation
