/*
 * Shows the factory's rinse formulas in a list window, from which they are added, changed, deleted
 * or printed, with a second window for editing one of them. The list holds only formula codes: the
 * edit window gets the code as text and reads the rest of the row itself, and printing reads the
 * rows again. While codes are typed, the edit window looks up their descriptions, which it later
 * submits with the entry. The list is reloaded only when `rafraichir` is set, so a handler that
 * may have changed the table sets it before calling Active.
 */
#include "formula/rinse/rinse_window.h"

#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "formula/rinse/rinse_formulas.h"
#include "foundation/services/table_printer.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/entry_list.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"

namespace formula {
namespace {

// The frame and the minimum width keep the place of a description visible while it is still empty.
QLabel* Description(QWidget* parent, const char* nom) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->setFrameShape(QFrame::Box);
    l->setMinimumWidth(260);
    return l;
}

}  // namespace

// `tag` is kept as the mode: "MODIF" loads an existing row at the first show, "AJOUT" makes
// Valider insert a new one. For a change, the caller must put the formula code in its box before
// showing the window.
FRM_ajout_rincage::FRM_ajout_rincage(const QString& tag, QWidget* parent) : QDialog(parent), mode(tag) {
    using foundation::Format_saisie;
    using foundation::Zone_saisie;
    setObjectName(QStringLiteral("FRM_ajout_rincage"));
    setWindowTitle(QStringLiteral("Ajout/Modif Formule avec rinçage"));
    setModal(true);
    const auto zone = [this](const char* nom, int longueur, Format_saisie format) {
        auto* z = new Zone_saisie(this, QString::fromLatin1(nom));
        z->Fixe_longueur_max(longueur);
        z->Fixe_format(format);
        return z;
    };
    TXT_code_formule = zone("TXT_code_formule", 8, Format_saisie::Entier);
    TXT_code_MP = zone("TXT_code_MP", 6, Format_saisie::Entier);
    TXT_code_MP->setToolTip(
        QStringLiteral("Indiquez ici le code usine de la MP qui sera partiellement substituée par du rinçage"));
    TXT_code_subst = zone("TXT_code_subst", 6, Format_saisie::Entier);
    TXT_code_subst->setToolTip(QStringLiteral("Indiquez ici le code usine de la MP de rinçage de substitution"));
    TXT_pourcentage = zone("TXT_pourcentage", 0, Format_saisie::Decimal);
    // The ceiling of 10 is set on the box alone; Enregistre_rincage tests the percentage only for
    // zero.
    TXT_pourcentage->Fixe_valeur_max(10);
    ZLB_nom_formule = Description(this, "ZLB_nom_formule");
    ZLB_nom_mp = Description(this, "ZLB_nom_mp");
    ZLB_nom_subst = Description(this, "ZLB_nom_subst");
    BUT_valider = foundation::Cree_bouton(this, QStringLiteral("BUT_valider"), QStringLiteral("&Valider"));
    BUT_quitter = foundation::Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));

    auto* grille = new QGridLayout;
    // A null description leaves the third column empty, as on the percentage row.
    const auto ligne = [&](int i, const QString& libelle, QWidget* zone_saisie, QWidget* description) {
        grille->addWidget(new QLabel(libelle, this), i, 0);
        grille->addWidget(zone_saisie, i, 1);
        if (description) grille->addWidget(description, i, 2);
    };
    ligne(0, QStringLiteral("Code formule ORBEN :"), TXT_code_formule, ZLB_nom_formule);
    ligne(1, QStringLiteral("Code MP à remplacer :"), TXT_code_MP, ZLB_nom_mp);
    ligne(2, QStringLiteral("Code MP substituée :"), TXT_code_subst, ZLB_nom_subst);
    ligne(3, QStringLiteral("Pourcentage d'incoporation :"), TXT_pourcentage, nullptr);
    auto* tout = new QVBoxLayout(this);
    tout->addLayout(grille);
    tout->addLayout(foundation::Rangee_boutons({BUT_valider, BUT_quitter}));
    tout->addSpacing(14);
    resize(560, 210);
    foundation::Ajoute_titre_forme(this);

    // The three labels are more than display: Valider sends their texts as the proof that the
    // codes exist. They must therefore follow every change of their box, or an old description
    // would vouch for a new code.
    connect(TXT_code_formule, &Zone_saisie::Change, this,
            [this] { ZLB_nom_formule->setText(Description_formule_rincage(TXT_code_formule->Texte())); });
    connect(TXT_code_MP, &Zone_saisie::Change, this,
            [this] { ZLB_nom_mp->setText(Description_mp_usine(TXT_code_MP->Texte())); });
    connect(TXT_code_subst, &Zone_saisie::Change, this,
            [this] { ZLB_nom_subst->setText(Description_mp_usine(TXT_code_subst->Texte())); });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { reject(); });
}

// Qt also sends a show event when a minimised window is restored. The flag limits the loading to
// the first one, so that what the user has typed since is not overwritten by the stored row.
void FRM_ajout_rincage::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!active) Active();
}

void FRM_ajout_rincage::Active() {
    // Set before the reading, so that a read that fails is not tried again at the next show or by
    // Valider.
    active = true;
    if (mode != QLatin1String("MODIF")) {
        setWindowTitle(QStringLiteral("Ajout formule avec rinçage"));
        return;
    }
    // The code is the key by which the row is read and updated, so it cannot be edited here.
    TXT_code_formule->setEnabled(false);
    setWindowTitle(QStringLiteral("Modification formule avec rinçage"));
    try {
        // If the row has gone since the list was read, the three boxes are left as they are.
        if (const auto r = Lit_rincage(TXT_code_formule->Texte())) {
            TXT_code_MP->Fixe_texte(r->code_mp);
            TXT_code_subst->Fixe_texte(r->code_subst);
            // Up to 15 significant digits without padding, the form Enregistre_rincage also
            // writes: 2.5 gives "2.5", not "2.500000".
            TXT_pourcentage->Fixe_texte(QString::number(r->pourcentage, 'g', 15));
        }
    } catch (const std::exception& e) {
        platform::MsgBox(QStringLiteral("Impossible de lire la formule : ") + QString::fromUtf8(e.what()));
    }
}

void FRM_ajout_rincage::Valider() {
    // A click sent from code before the window was ever shown still gets the stored row loaded.
    // This has to come before the boxes are copied, since loading changes them.
    if (!active) Active();
    Saisie_rincage s;
    s.ajout = mode == QLatin1String("AJOUT");
    s.code_formule = TXT_code_formule->Texte();
    s.code_mp = TXT_code_MP->Texte();
    s.code_subst = TXT_code_subst->Texte();
    s.pourcentage = TXT_pourcentage->Texte();
    s.nom_formule = ZLB_nom_formule->text();
    s.nom_mp = ZLB_nom_mp->text();
    s.nom_subst = ZLB_nom_subst->text();
    // A refused entry and a database failure share one way out: the text is shown and the window
    // stays open with the entry intact. Only an empty text, meaning saved, reaches accept().
    QString refus;
    try {
        refus = Enregistre_rincage(s);
    } catch (const std::exception& e) {
        refus = QStringLiteral("Enregistrement impossible : ") + QString::fromUtf8(e.what());
    }
    if (!refus.isEmpty()) {
        platform::MsgBox(refus, platform::Boutons::Ok, platform::Icone::Exclamation);
        return;
    }
    accept();
}

FRM_rincages::FRM_rincages(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_rincages"));
    setWindowTitle(QStringLiteral("Gestion des formules avec rinçage"));
    setModal(true);
    LST_rincages = foundation::Cree_liste_entrees(this, QStringLiteral("LST_rincages"), false, true);
    BUT_ajouter = foundation::Cree_bouton(this, QStringLiteral("BUT_ajouter"), QStringLiteral("&Ajouter"));
    BUT_modifier = foundation::Cree_bouton(this, QStringLiteral("BUT_modifier"), QStringLiteral("&Modifier"));
    BUT_supprimer = foundation::Cree_bouton(this, QStringLiteral("BUT_supprimer"), QStringLiteral("&Supprimer"));
    BUT_imprimer = foundation::Cree_bouton(this, QStringLiteral("BUT_imprimer"), QStringLiteral("&Imprimer liste"));
    BUT_quitter = foundation::Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));
    foundation::Dispose_fenetre_liste(this, nullptr, LST_rincages,
                                      {BUT_ajouter, BUT_modifier, BUT_supprimer, BUT_imprimer}, {BUT_quitter},
                                      QSize(420, 320));

    connect(LST_rincages, &QListWidget::itemDoubleClicked, this, [this] { Ouvre_edition(false); });
    connect(BUT_ajouter, &QPushButton::clicked, this, [this] { Ouvre_edition(true); });
    connect(BUT_modifier, &QPushButton::clicked, this, [this] { Ouvre_edition(false); });
    connect(BUT_supprimer, &QPushButton::clicked, this, [this] { Supprimer(); });
    connect(BUT_imprimer, &QPushButton::clicked, this, [this] { Imprimer(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { reject(); });
}

// Called at each show, unlike in the edit window: `rafraichir` decides whether anything is read.
void FRM_rincages::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Active();
}

// The list is cleared before the read, so a failure leaves it empty rather than out of date. The
// flag drops in that case too: the next try comes only after an edit or a deletion sets it again.
void FRM_rincages::Active() {
    if (!rafraichir) return;
    LST_rincages->clear();
    try {
        LST_rincages->addItems(Lit_codes_rincages());
    } catch (const std::exception& e) {
        platform::MsgBox(QStringLiteral("Impossible de lire les formules avec rinçage : ") +
                         QString::fromUtf8(e.what()));
    }
    // Changing, deleting and printing need at least one row, so their buttons disappear with the
    // last one. Adding stays available to start the list.
    const bool codes = LST_rincages->count() > 0;
    for (QPushButton* b : {BUT_modifier, BUT_supprimer, BUT_imprimer}) b->setVisible(codes);
    rafraichir = false;
}

void FRM_rincages::Ouvre_edition(bool ajout) {
    QListWidgetItem* choisi = LST_rincages->currentItem();
    // In a Qt list the current item is not necessarily selected, so both are tested; otherwise a
    // row that is not highlighted could be opened.
    if (!ajout && (!choisi || !choisi->isSelected())) {
        platform::MsgBox(QStringLiteral("Sélectionnez d'abord une formule !"), platform::Boutons::Ok,
                         platform::Icone::Exclamation);
        return;
    }
    FRM_ajout_rincage edition(ajout ? QStringLiteral("AJOUT") : QStringLiteral("MODIF"), this);
    // Must come before exec(): the first show reads the row by this code.
    if (!ajout) edition.TXT_code_formule->Fixe_texte(choisi->text());
    // Set whatever way the window is closed, so that a cancelled edit also reloads the list and
    // shows what others have changed meanwhile.
    rafraichir = true;
    edition.exec();
    Active();
}

// Deletes the selected formula after a confirmation; any answer but Oui leaves without touching
// the table. A database failure returns before the reload, so the list and its selection stay as
// they were.
void FRM_rincages::Supprimer() {
    QListWidgetItem* choisi = LST_rincages->currentItem();
    if (!choisi || !choisi->isSelected()) {
        platform::MsgBox(QStringLiteral("Aucune formule sélectionnée : rien n'a été supprimé !"), platform::Boutons::Ok,
                         platform::Icone::Exclamation);
        return;
    }
    if (platform::MsgBox(QStringLiteral("Etes-vous vraiment sur de vouloir supprimer cette formule des formules avec "
                                        "rincage ?"),
                         platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return;
    try {
        foundation::Sablier sablier;
        Supprime_rincage(choisi->text());
    } catch (const std::exception& e) {
        platform::MsgBox(QStringLiteral("Suppression impossible : ") + QString::fromUtf8(e.what()));
        return;
    }
    rafraichir = true;
    // Reloading clears the list and thereby destroys its items: `choisi` must not be used from
    // here on.
    Active();
    platform::MsgBox(QStringLiteral("Suppression effectuée !"));
}

void FRM_rincages::Imprimer() {
    using namespace foundation;
    try {
        // Ends with the try block, so it is gone before either closing message opens.
        foundation::Sablier sablier;
        // The print arrays belong to the foundation namespace, not to this window, so they are
        // initialised before being filled.
        Initialise_tableau();
        titres_tableau[1] = QStringLiteral("Liste des formules avec rinçage");
        titres_tableau[5] = QStringLiteral("N°");
        largeurs_colonnes[0] = 10;
        const QStringList entetes = {QStringLiteral(" Formule"), QStringLiteral(" CodeMP"), QStringLiteral(" Subst."),
                                     QStringLiteral("   %")};
        // Columns count from 1 and the headings from 0, hence c - 1: column 4 takes entetes[3]. It
        // is also the only one with two decimals, being the percentage; the others hold codes.
        for (int c = 1; c <= 4; ++c) {
            entetes_colonnes(c, 1) = entetes[c - 1];
            largeurs_colonnes[c] = 30;
            formats_colonnes[c] = c == 4 ? QStringLiteral("0.00") : QStringLiteral("0");
        }
        int i = 0;
        for (const Rincage& r : Lit_rincages()) {
            // Incremented before use because lines are numbered from 1 as well. Cells are
            // addressed by column, then line: the second formula's percentage goes to (4, 2).
            ++i;
            libelles_lignes[i] = QString::number(i);
            cellules_tableau(1, i) = r.code_formule;
            cellules_tableau(2, i) = r.code_mp;
            cellules_tableau(3, i) = r.code_subst;
            cellules_tableau(4, i) = r.pourcentage;
        }
        Imprime_tableau(LST_rincages->count(), 4);
        QApplication::beep();
    } catch (const std::exception& e) {
        platform::MsgBox(QStringLiteral("Impression impossible : ") + QString::fromUtf8(e.what()));
        return;
    }
    platform::MsgBox(QStringLiteral("Impression terminée !"));
}

}  // namespace formula
