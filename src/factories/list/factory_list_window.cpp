#include "factories/list/factory_list_window.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "factories/list/factory_list.h"
#include "foundation/databases/lookups.h"
#include "foundation/own_database/own_database.h"
#include "foundation/users/password_window.h"
#include "foundation/users/user_rules.h"
#include "foundation/users/users_rights.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/system/program_state.h"
#include "platform/ui/messages.h"

namespace factories {
namespace {
Ouvreur_editeur_usine& Editeur() {
    static Ouvreur_editeur_usine ouvreur;
    return ouvreur;
}
const platform::Reinitialisation reinitialisation([] { Editeur() = nullptr; });
}  // namespace

void Fixe_editeur_usine(Ouvreur_editeur_usine ouvreur) { Editeur() = std::move(ouvreur); }

FRM_usines::FRM_usines(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_usines"));
    setWindowTitle(QStringLiteral("Gestion des usines"));
    setModal(true);

    TXT_rechercher = new foundation::Zone_saisie(this, QStringLiteral("TXT_rechercher"));
    TXT_rechercher->installEventFilter(this);
    LST_usines = new QListWidget(this);
    LST_usines->setObjectName(QStringLiteral("LST_usines"));
    LST_usines->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LST_usines->setSortingEnabled(true);
    LST_usines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    using foundation::Cree_bouton;
    BUT_ajouter = Cree_bouton(this, QStringLiteral("BUT_ajouter"), QStringLiteral("&Ajouter"));
    BUT_modifier = Cree_bouton(this, QStringLiteral("BUT_modifier"), QStringLiteral("&Modifier"));
    BUT_supprimer = Cree_bouton(this, QStringLiteral("BUT_supprimer"), QStringLiteral("&Supprimer"));
    BUT_imprimer = Cree_bouton(this, QStringLiteral("BUT_imprimer"), QStringLiteral("&Imprimer liste"));
    BUT_quitter = Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));
    // Until the editor is in the program, adding and modifying are offered greyed.
    BUT_ajouter->setEnabled(bool(Editeur()));
    BUT_modifier->setEnabled(bool(Editeur()));

    QVBoxLayout* boutons =
        foundation::Colonne_boutons({BUT_ajouter, BUT_modifier, BUT_supprimer, BUT_imprimer}, {BUT_quitter});
    auto* gauche = new QVBoxLayout;
    gauche->addWidget(TXT_rechercher);
    gauche->addWidget(LST_usines);
    auto* tout = new QHBoxLayout;
    tout->addLayout(gauche, 1);
    tout->addLayout(boutons);
    auto* fenetre = new QVBoxLayout(this);
    fenetre->addLayout(tout);
    fenetre->addSpacing(14);
    resize(560, 380);
    foundation::Ajoute_titre_forme(this);
    foundation::Garde_centree(this);

    connect(TXT_rechercher, &foundation::Zone_saisie::Change, this, [this] { Recherche(); });
    connect(LST_usines, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (recherche_en_cours || !item) return;
        clic_en_cours = true;
        TXT_rechercher->Fixe_texte(item->text());
        clic_en_cours = false;
    });
    connect(LST_usines, &QListWidget::itemDoubleClicked, this, [this] { Modifier(); });
    connect(BUT_ajouter, &QPushButton::clicked, this, [this] { Ajouter(); });
    connect(BUT_modifier, &QPushButton::clicked, this, [this] { Modifier(); });
    connect(BUT_supprimer, &QPushButton::clicked, this, [this] { Supprimer(); });
    connect(BUT_imprimer, &QPushButton::clicked, this, [] {});
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { reject(); });
}

void FRM_usines::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Active();
}

bool FRM_usines::eventFilter(QObject* objet, QEvent* e) {
    if (objet == TXT_rechercher && e->type() == QEvent::FocusIn) TXT_rechercher->selectAll();
    return QDialog::eventFilter(objet, e);
}

void FRM_usines::Active() {
    if (rafraichir) {
        LST_usines->clear();
        LST_usines->addItems(Liste_usines_visibles());
        const bool entrees = LST_usines->count() > 0;
        for (QWidget* w :
             std::initializer_list<QWidget*>{TXT_rechercher, LST_usines, BUT_modifier, BUT_supprimer, BUT_imprimer})
            w->setVisible(entrees);
        rafraichir = false;
    }
    if (index_derniere_usine >= 0 && index_derniere_usine < LST_usines->count()) {
        LST_usines->setCurrentRow(index_derniere_usine);
        LST_usines->item(index_derniere_usine)->setSelected(true);
    }
}

void FRM_usines::Recherche() {
    if (clic_en_cours) return;
    QStringList entrees;
    for (int i = 0; i < LST_usines->count(); ++i) entrees << LST_usines->item(i)->text();
    const int ligne = foundation::Cherche_entree(entrees, TXT_rechercher->Texte());
    if (ligne < 0) return;
    recherche_en_cours = true;
    LST_usines->setCurrentRow(ligne, QItemSelectionModel::ClearAndSelect);
    recherche_en_cours = false;
}

void FRM_usines::Ajouter() {
    if (!Editeur()) return;
    rafraichir = true;
    Editeur()(this, QStringLiteral("AJOUT"), 0, LST_usines->count() > 0);
    Active();
}

void FRM_usines::Modifier() {
    QListWidgetItem* courant = LST_usines->currentItem();
    if (!courant || !Editeur()) return;
    const int code = foundation::Renvoie_code_usine(courant->text().trimmed());
    if (!foundation::droits_administrateur && !foundation::Usine_autorisee(code, foundation::CODE_UTILISATEUR)) {
        platform::MsgBox(QStringLiteral("Vous n'avez pas le droit de modifier cette usine !"));
        return;
    }
    rafraichir = true;
    index_derniere_usine = LST_usines->currentRow();
    Editeur()(this, QStringLiteral("MODIF"), code, LST_usines->count() > 0);
    Active();
}

void FRM_usines::Supprimer() {
    QStringList noms;
    for (int i = 0; i < LST_usines->count(); ++i)
        if (LST_usines->item(i)->isSelected()) noms << LST_usines->item(i)->text();
    if (noms.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int supprimees = Supprime_usines(noms);
    QApplication::restoreOverrideCursor();
    if (supprimees < 0) return;  // not confirmed
    rafraichir = true;
    Active();
    platform::MsgBox(Message_usines_effacees(supprimees));
}

void Ouvre_usines(QWidget* parent) {
    if (foundation::Controle_acces_fenetre(parent) != foundation::Issue_mot_de_passe::Accepte) return;
    FRM_usines fenetre(parent);
    fenetre.exec();
}

}  // namespace factories
