/*
 * Lists the site's supplementations in a modal window and opens the editor, the deletion or the
 * formulas for the selected one. The window keeps no copy of the catalogue: the selected code and
 * name are cut back out of the text of the list line. Adding, changing and deleting set
 * `rafraichir` and then call Active, which reads the list again and lowers the flag.
 */
#include "supplementation/catalogue/catalogue_window.h"

#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/entry_list.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"
#include "supplementation/catalogue/supplementation_editor_window.h"
#include "supplementation/formulas/supplementation_formulas_window.h"

namespace supplementation {

// Builds and connects the controls but reads nothing: `rafraichir` starts true, so the first
// showEvent fills the list.
FRM_supplementation::FRM_supplementation(QWidget* parent) : QDialog(parent) {
    using namespace foundation;
    setObjectName(QStringLiteral("FRM_supplementation"));
    setWindowTitle(QStringLiteral("Création de formules et étiquettes pour supplémentation"));
    setModal(true);

    ZLB_choix_support = new QLabel(QStringLiteral("Liste des supplémentations"), this);
    ZLB_choix_support->setObjectName(QStringLiteral("ZLB_choix_support"));
    CHK_code = Cree_case(this, QStringLiteral("CHK_code"), QStringLiteral("Trié par code"));
    LST_supplementations = Cree_liste_entrees(this, QStringLiteral("LST_supplementations"), false, false);
    BUT_ajouter = Cree_bouton(this, QStringLiteral("BUT_ajouter"), QStringLiteral("&Ajouter"));
    BUT_modifier = Cree_bouton(this, QStringLiteral("BUT_modifier"), QStringLiteral("&Modifier"));
    BUT_supprimer = Cree_bouton(this, QStringLiteral("BUT_supprimer"), QStringLiteral("&Supprimer"));
    BUT_formules = Cree_bouton(this, QStringLiteral("BUT_formules"), QStringLiteral("&Formules"));
    BUT_quitter = Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));

    auto* dessus = new QWidget(this);
    auto* ligne = new QHBoxLayout(dessus);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->addWidget(ZLB_choix_support);
    ligne->addStretch();
    ligne->addWidget(CHK_code);
    Dispose_fenetre_liste(this, dessus, LST_supplementations, {BUT_ajouter, BUT_modifier, BUT_supprimer, BUT_formules},
                          {BUT_quitter}, QSize(620, 420));

    // The order comes from the query, not from the list control, so a change of sort reads the
    // catalogue again at once, without the flag.
    Sur_clic(CHK_code, [this] { Rafraichir_liste(); });
    connect(LST_supplementations, &QListWidget::itemDoubleClicked, this, [this] { Modifier(); });
    connect(BUT_ajouter, &QPushButton::clicked, this, [this] { Ajouter(); });
    connect(BUT_modifier, &QPushButton::clicked, this, [this] { Modifier(); });
    connect(BUT_supprimer, &QPushButton::clicked, this, [this] { Supprimer(); });
    connect(BUT_formules, &QPushButton::clicked, this, [this] { Formules(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { reject(); });
}

// A window can receive several show events, for instance when it is restored after being
// minimised; the flag tested in Active keeps those from reading the base again.
void FRM_supplementation::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Active();
}

void FRM_supplementation::Active() {
    if (!rafraichir) return;
    foundation::Sablier sablier;
    Rafraichir_liste();
    // Lowered even when the read failed: the user has had the message, and the read is not tried
    // again until an action raises the flag or the sort changes.
    rafraichir = false;
}

void FRM_supplementation::Rafraichir_liste() {
    // The supplementation selected stays selected when it is still there.
    const QListWidgetItem* avant = LST_supplementations->currentItem();
    // Taken before clear(), which deletes the items and would leave `avant` pointing at nothing. A
    // current item is not necessarily selected, hence the two tests.
    const QString choisie = avant && avant->isSelected() ? Decoupe_ligne_catalogue(avant->text()).code : QString();
    LST_supplementations->clear();
    QString erreur;
    const auto catalogue = Lit_catalogue(CHK_code->isChecked(), erreur);
    if (!catalogue) {
        platform::MsgBox(QStringLiteral("Impossible de lire les supplémentations : ") + erreur, platform::Boutons::Ok,
                         platform::Icone::Critique);
        // The list was cleared before the read, so it stays empty after a failure instead of
        // showing old lines.
        return;
    }
    for (const Supplementation_catalogue& s : *catalogue) {
        LST_supplementations->addItem(Ligne_catalogue(s));
        // Matching on the code keeps the selection on a supplementation whose name, and so perhaps
        // its place in the list, has changed.
        if (!choisie.isEmpty() && s.code == choisie)
            LST_supplementations->setCurrentRow(LST_supplementations->count() - 1);
    }
}

// `choisie` is filled only when True is returned; on False it is left as the caller passed it.
bool FRM_supplementation::Selection(Supplementation_catalogue& choisie) {
    const QListWidgetItem* ligne = LST_supplementations->currentItem();
    if (!ligne || !ligne->isSelected()) {
        platform::MsgBox(QStringLiteral("Commencez par sélectionner une supplémentation !"), platform::Boutons::Ok,
                         platform::Icone::Exclamation);
        return false;
    }
    choisie = Decoupe_ligne_catalogue(ligne->text());
    return true;
}

void FRM_supplementation::Ajouter() {
    rafraichir = true;
    {
        // The inner block destroys the editor before the list is read again. What exec() returns
        // is ignored, so the list is refreshed even when the user gave up.
        FRM_ajout_supplementation editeur(QStringLiteral("AJOUT"), QString(), QString(), this);
        editeur.exec();
    }
    Active();
}

void FRM_supplementation::Modifier() {
    Supplementation_catalogue choisie;
    if (!Selection(choisie)) return;
    {
        FRM_ajout_supplementation editeur(QStringLiteral("MODIF"), choisie.code, choisie.nom, this);
        editeur.exec();
    }
    rafraichir = true;
    Active();
}

void FRM_supplementation::Supprimer() {
    Supplementation_catalogue choisie;
    if (!Selection(choisie)) return;
    // On False the user has already been told why and nothing was deleted, so the list is left as
    // it is.
    if (!Supprime_supplementation(choisie.code)) return;
    rafraichir = true;
    // Refreshed before the message, so that the deleted line is already gone when the user reads
    // it.
    Active();
    platform::MsgBox(QStringLiteral("Suppression effectuée !"));
}

void FRM_supplementation::Formules() {
    Supplementation_catalogue choisie;
    if (!Selection(choisie)) return;
    FRM_formules_par_suppl formules(choisie.code, this);
    formules.exec();
}

// The check comes before the window is built, so a factory without a catalogue sees only the
// message.
void Ouvre_supplementations(QWidget* parent) {
    if (!Catalogue_accessible()) return;
    FRM_supplementation fenetre(parent);
    fenetre.exec();
}

}  // namespace supplementation
