#include "foundation/users/rights_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "foundation/users/users_lookup.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"

namespace foundation {

void Prepare_grille_droits(Modele_grille& g, const std::vector<Usine_nommee>& usines) {
    g.Fixe_nb_colonnes(4);
    g.Fixe_nb_lignes(int(usines.size()) + 1);
    g.Fixe_lignes_fixes(1);
    g.Fixe_colonnes_fixes(0);
    g.Fixe_texte(0, 0, QStringLiteral("N°"));
    g.Fixe_texte(0, 2, QStringLiteral("USINE"));
    g.Fixe_texte(0, colonne_droit_ok, QStringLiteral("Ok"));
    g.Fixe_largeur_colonne(0, 600);
    g.Fixe_largeur_colonne(colonne_droit_code, 0);
    g.Fixe_largeur_colonne(2, 2500);
    g.Fixe_largeur_colonne(colonne_droit_ok, 300);
    for (int i = 0; i < int(usines.size()); ++i) {
        g.Fixe_texte(i + 1, 0, QString::number(i + 1));
        g.Fixe_texte(i + 1, colonne_droit_code, QString::number(usines[size_t(i)].code));
        g.Fixe_texte(i + 1, 2, usines[size_t(i)].nom);
        g.Fixe_texte(i + 1, colonne_droit_ok, QString());
    }
}

void Marque_droits(Modele_grille& g, const std::vector<int>& usines) {
    Coche_tous_droits(g, false);
    for (int usine : usines) {
        const QString code = QString::number(usine);
        for (int l = 1; l < g.Nb_lignes(); ++l) {
            if (g.Texte(l, colonne_droit_code) == code) {
                g.Fixe_texte(l, colonne_droit_ok, QStringLiteral("X"));
                break;
            }
        }
    }
}

void Bascule_droit(Modele_grille& g, int ligne) {
    if (ligne < 1 || ligne >= g.Nb_lignes()) return;
    g.Fixe_texte(ligne, colonne_droit_ok,
                 g.Texte(ligne, colonne_droit_ok) == QLatin1String("X") ? QString() : QStringLiteral("X"));
}

void Coche_tous_droits(Modele_grille& g, bool coche) {
    for (int l = 1; l < g.Nb_lignes(); ++l) g.Fixe_texte(l, colonne_droit_ok, coche ? QStringLiteral("X") : QString());
}

std::vector<int> Usines_cochees(const Modele_grille& g) {
    std::vector<int> usines;
    for (int l = 1; l < g.Nb_lignes(); ++l)
        if (g.Texte(l, colonne_droit_ok) == QLatin1String("X"))
            usines.push_back(g.Texte(l, colonne_droit_code).toInt());
    return usines;
}

FRM_droits::FRM_droits(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_droits"));
    setWindowTitle(QStringLiteral("GESTION des droits"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto bouton = [this](QWidget* parent, const char* nom, const QString& texte) {
        auto* b = new QPushButton(texte, parent);
        b->setObjectName(QString::fromLatin1(nom));
        b->setAutoDefault(false);
        return b;
    };

    FRA_utilisateur = new QGroupBox(this);
    FRA_utilisateur->setObjectName(QStringLiteral("FRA_utilisateur"));
    CBX_user = new QComboBox(FRA_utilisateur);
    CBX_user->setObjectName(QStringLiteral("CBX_user"));
    // A list of logins in which typing is refused.
    CBX_user->setEditable(true);
    CBX_user->setInsertPolicy(QComboBox::NoInsert);
    CBX_user->lineEdit()->setReadOnly(true);
    BUT_ok = bouton(FRA_utilisateur, "BUT_ok", QStringLiteral("&OK"));
    TXT_code = new Zone_saisie(FRA_utilisateur, QStringLiteral("TXT_code"));
    TXT_code->hide();
    auto* l_user = new QHBoxLayout(FRA_utilisateur);
    l_user->addWidget(new QLabel(QStringLiteral("Utilisateur :"), FRA_utilisateur));
    l_user->addWidget(CBX_user, 1);
    l_user->addWidget(BUT_ok);

    FRA_droits = new QGroupBox(this);
    FRA_droits->setObjectName(QStringLiteral("FRA_droits"));
    GRD_droit = new Grille(FRA_droits, QStringLiteral("GRD_droit"));
    BUT_tous = bouton(FRA_droits, "BUT_tous", QStringLiteral("&Tous"));
    BUT_aucune = bouton(FRA_droits, "BUT_aucune", QStringLiteral("&Aucune"));
    BUT_valider = bouton(FRA_droits, "BUT_valider", QStringLiteral("&Valider"));
    auto* l_droits = new QGridLayout(FRA_droits);
    l_droits->addWidget(GRD_droit, 0, 0, 4, 1);
    l_droits->addWidget(BUT_tous, 0, 1);
    l_droits->addWidget(BUT_aucune, 1, 1);
    l_droits->addWidget(BUT_valider, 2, 1);
    FRA_droits->hide();

    BUT_quitter = bouton(this, "BUT_quitter", QStringLiteral("&Quitter"));
    auto* tout = new QVBoxLayout(this);
    tout->addWidget(FRA_utilisateur);
    tout->addWidget(FRA_droits, 1);
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(BUT_quitter);
    tout->addLayout(bas);
    tout->addSpacing(14);
    resize(480, 460);
    Ajoute_titre_forme(this);

    connect(BUT_ok, &QPushButton::clicked, this, [this] { OK(); });
    connect(BUT_tous, &QPushButton::clicked, this, [this] { Coche_tous_droits(*GRD_droit, true); });
    connect(BUT_aucune, &QPushButton::clicked, this, [this] { Coche_tous_droits(*GRD_droit, false); });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { Quitter(); });
    connect(GRD_droit, &Grille::Souris_relachee, this, [this](int bouton, int, int, int) {
        if (bouton == 1) Relachement_souris();
    });
    connect(GRD_droit, &Grille::Click, this, [this] { Clic_grille(); });
    connect(GRD_droit, &Grille::Touche_pressee, this, [this](int& code) {
        if (code == touche_espace && GRD_droit->Colonne() == colonne_droit_ok) {
            Bascule_droit(*GRD_droit, GRD_droit->Ligne());
            code = 0;
        }
    });

    Charge();
}

void FRM_droits::Charge() {
    try {
        CBX_user->addItems(Lit_logins());
        CBX_user->setEditText(QString());
        Prepare_grille_droits(*GRD_droit, Lit_usines_par_nom());
    } catch (const std::exception& e) {
        platform::MsgBox(QStringLiteral("Impossible de lire les utilisateurs et les usines : ") +
                         QString::fromUtf8(e.what()));
    }
    Ajuste_largeur_grille(*GRD_droit);
}

void FRM_droits::OK() {
    const QString login = CBX_user->currentText();
    if (login.isEmpty()) {
        platform::MsgBox(QStringLiteral("Choisissez d'abord un utilisateur !"));
        return;
    }
    Coche_tous_droits(*GRD_droit, false);
    try {
        const int code = Renvoie_code_utilisateur(login);
        TXT_code->Fixe_texte(QString::number(code));
        Marque_droits(*GRD_droit, Lit_droits_utilisateur(code));
    } catch (const std::exception& e) {
        platform::MsgBox(QStringLiteral("Impossible de lire les droits : ") + QString::fromUtf8(e.what()));
        return;
    }
    Copie_grille_controle(*GRD_droit, GRD_controle);
    BUT_quitter->setText(QStringLiteral("&Abandon"));
    FRA_droits->show();
    FRA_utilisateur->setEnabled(false);
    edition = true;
}

void FRM_droits::Valider() {
    if (Grille_modifiee(*GRD_droit, GRD_controle)) {
        try {
            Ecrit_droits_utilisateur(TXT_code->Texte().toInt(), Usines_cochees(*GRD_droit));
        } catch (const std::exception& e) {
            platform::MsgBox(QStringLiteral("Impossible d'enregistrer les droits : ") + QString::fromUtf8(e.what()));
            return;
        }
        Copie_grille_controle(*GRD_droit, GRD_controle);
    }
    Abandon();
}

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

void FRM_droits::Relachement_souris() {
    const Modele_grille& g = *GRD_droit;
    if (g.Colonne() != colonne_droit_ok || g.Colonne_selection() != colonne_droit_ok) return;
    if (g.Ligne() == g.Ligne_selection()) return;  // a single row: the click toggles it
    const int debut = std::max(1, std::min(g.Ligne(), g.Ligne_selection()));
    const int fin = std::max(g.Ligne(), g.Ligne_selection());
    for (int l = debut; l <= fin; ++l) Bascule_droit(*GRD_droit, l);
    ignorer_clic = true;
}

void FRM_droits::Clic_grille() {
    if (ignorer_clic) {
        ignorer_clic = false;
        return;
    }
    if (GRD_droit->Colonne() == colonne_droit_ok) Bascule_droit(*GRD_droit, GRD_droit->Ligne());
}

}  // namespace foundation
