/*
 * Runs two modal windows: one lists the species of the chosen list by name and offers to add,
 * modify, delete, print or import them, the other edits a single species. The list window
 * describes the task to the edit window in a tag such as "MODIF ORBEN" and, for a modification,
 * fills in the code before showing it. Checks and statements are left to the species functions,
 * whose refusals are shown as message boxes. After an operation that may change the list,
 * `rafraichir` is set and Active() called; without that flag Active() only adjusts buttons and
 * keeps the names already shown.
 */
#include "factories/animal_kinds/animal_kinds_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "foundation/own_database/own_database.h"
#include "foundation/services/table_printer.h"
#include "foundation/startup/site_config.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/entry_list.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"

namespace factories {
namespace {

// Any answer other than Oui counts as a refusal.
bool Oui(const QString& question) {
    return platform::MsgBox(question, platform::Boutons::OuiNon, platform::Icone::Question) == platform::Reponse::Oui;
}

}  // namespace

// The tag is only stored here and is split in Active(), at the first display. That leaves the
// caller time to fill TXT_code_espece between construction and exec().
FRM_ajout_espece::FRM_ajout_espece(const QString& tag, QWidget* parent) : QDialog(parent), mode(tag) {
    setObjectName(QStringLiteral("FRM_ajout_espece"));
    setWindowTitle(QStringLiteral("Ajout/Modif Espèce Animale"));
    setModal(true);
    TXT_code_espece = new foundation::Zone_saisie(this, QStringLiteral("TXT_code_espece"));
    TXT_code_espece->Fixe_longueur_max(10);
    TXT_nom_espece = new foundation::Zone_saisie(this, QStringLiteral("TXT_nom_espece"));
    TXT_nom_espece->Fixe_longueur_max(50);
    TXT_code_GESCOM = new foundation::Zone_saisie(this, QStringLiteral("TXT_code_GESCOM"));
    TXT_code_GESCOM->Fixe_longueur_max(10);
    ZLB_code_gescom = new QLabel(QStringLiteral("Code GESCOM :"), this);
    ZLB_code_gescom->setObjectName(QStringLiteral("ZLB_code_gescom"));
    BUT_valider = foundation::Cree_bouton(this, QStringLiteral("BUT_valider"), QStringLiteral("&Valider"));
    BUT_abandon = foundation::Cree_bouton(this, QStringLiteral("BUT_abandon"), QStringLiteral("&Abandon"));

    auto* champs = new QFormLayout;
    champs->addRow(QStringLiteral("Code espece :"), TXT_code_espece);
    champs->addRow(QStringLiteral("Nom espèce :"), TXT_nom_espece);
    champs->addRow(ZLB_code_gescom, TXT_code_GESCOM);
    auto* tout = new QVBoxLayout(this);
    tout->addLayout(champs);
    tout->addLayout(foundation::Rangee_boutons({BUT_valider, BUT_abandon}));
    tout->addSpacing(14);
    resize(420, 170);
    foundation::Ajoute_titre_forme(this);
    // Hidden until Active() has read the list from the tag; it shows both again for "ORBEN" only.
    TXT_code_GESCOM->hide();
    ZLB_code_gescom->hide();

    // The button does not close the window itself: Valider() accepts only after a successful save,
    // whereas Abandon closes without writing.
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { reject(); });
}

// A window can receive several show events, but the preparation must run once: it cuts the tag,
// and a second run would also overwrite what the user has typed.
void FRM_ajout_espece::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!active) Active();
}

void FRM_ajout_espece::Active() {
    active = true;
    // "MODIF ORBEN" gives the list "ORBEN", then the mode "MODIF". The list must be taken first,
    // since the next line drops it from `mode`; on a second pass it would come out empty and be
    // treated as GESCOM.
    liste = mode.mid(5).trimmed();
    mode = mode.left(5);
    const bool orben = liste == QLatin1String("ORBEN");
    if (mode == QLatin1String("AJOUT")) {
        setWindowTitle(QStringLiteral("Ajout espèce ") + liste);
        TXT_code_espece->setEnabled(true);
    } else if (mode == QLatin1String("MODIF")) {
        setWindowTitle(QStringLiteral("Modification espèce ") + liste);
        // The code is the key of the Update's where clause, so it cannot be edited during a
        // modification.
        TXT_code_espece->setEnabled(false);
        // Relies on the caller having filled this field before the window was shown; the name and
        // the management code are both looked up from it.
        const QString code = TXT_code_espece->Texte();
        TXT_nom_espece->Fixe_texte(Nom_espece(orben ? Liste_especes::Orben : Liste_especes::Gescom, code));
        if (orben) {
            // With ESPECES_DANS_ORBEN set, the name of a formulation species is locked, while its
            // management code can still be changed.
            TXT_nom_espece->setEnabled(!foundation::configuration_site.ESPECES_DANS_ORBEN);
            TXT_code_GESCOM->Fixe_texte(Code_gescom_espece_ORBEN(code));
        }
    }
    TXT_code_GESCOM->setVisible(orben);
    ZLB_code_gescom->setVisible(orben);
}

void FRM_ajout_espece::Valider() {
    // Makes sure the tag has been split before `mode` and `liste` are read, should this run before
    // the first display.
    if (!active) Active();
    Saisie_espece saisie;
    saisie.ajout = mode == QLatin1String("AJOUT");
    saisie.liste = liste == QLatin1String("ORBEN") ? Liste_especes::Orben : Liste_especes::Gescom;
    saisie.code = TXT_code_espece->Texte();
    saisie.nom = TXT_nom_espece->Texte();
    saisie.code_gescom = TXT_code_GESCOM->Texte();
    QString refus;
    // A failed statement is turned into a refusal text, so both kinds of failure take the same
    // path below and leave the window open.
    try {
        refus = Enregistre_espece(saisie);
    } catch (const std::exception& e) {
        refus = QStringLiteral("Enregistrement impossible : ") + QString::fromUtf8(e.what());
    }
    // Puts back the trimmed, upper-cased name even after a refusal, so that the user corrects the
    // text that was actually checked.
    TXT_nom_espece->Fixe_texte(saisie.nom);
    if (!refus.isEmpty()) {
        platform::MsgBox(refus, platform::Boutons::Ok, platform::Icone::Exclamation);
        // Returning without accept() keeps the window and its entries for another try.
        return;
    }
    accept();
}

FRM_especes::FRM_especes(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_especes"));
    setWindowTitle(QStringLiteral("Gestion des espèces"));
    setModal(true);
    OPT_especes_0 = new QRadioButton(QStringLiteral("ORBEN"), this);
    OPT_especes_0->setObjectName(foundation::Nom_element(QStringLiteral("OPT_especes"), 0));
    OPT_especes_1 = new QRadioButton(QStringLiteral("GESCOM"), this);
    OPT_especes_1->setObjectName(foundation::Nom_element(QStringLiteral("OPT_especes"), 1));
    auto* groupe = new QButtonGroup(this);
    groupe->addButton(OPT_especes_0);
    groupe->addButton(OPT_especes_1);
    OPT_especes_0->setChecked(true);
    LST_especes = foundation::Cree_liste_entrees(this, QStringLiteral("LST_especes"), false, true);
    BUT_ajouter = foundation::Cree_bouton(this, QStringLiteral("BUT_ajouter"), QStringLiteral("&Ajouter"));
    BUT_modifier = foundation::Cree_bouton(this, QStringLiteral("BUT_modifier"), QStringLiteral("&Modifier"));
    BUT_supprimer = foundation::Cree_bouton(this, QStringLiteral("BUT_supprimer"), QStringLiteral("&Supprimer"));
    BUT_recup_ORBEN = foundation::Cree_bouton(this, QStringLiteral("BUT_recup_ORBEN"), QStringLiteral("&Récup ORBEN"));
    BUT_imprimer = foundation::Cree_bouton(this, QStringLiteral("BUT_imprimer"), QStringLiteral("&Imprimer liste"));
    BUT_quitter = foundation::Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));

    auto* options = new QWidget(this);
    auto* rangee = new QHBoxLayout(options);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->addWidget(OPT_especes_0);
    rangee->addWidget(OPT_especes_1);
    rangee->addStretch();
    foundation::Dispose_fenetre_liste(this, options, LST_especes,
                                      {BUT_ajouter, BUT_modifier, BUT_supprimer, BUT_recup_ORBEN, BUT_imprimer},
                                      {BUT_quitter}, QSize(480, 360));

    // One handler serves both buttons, as Active() asks Liste_choisie() which is checked. Without
    // the flag, the names of the previous list would stay on screen.
    for (QRadioButton* o : {OPT_especes_0, OPT_especes_1})
        foundation::Sur_clic(o, [this] {
            rafraichir = true;
            Active();
        });
    connect(LST_especes, &QListWidget::itemDoubleClicked, this, [this] { Ouvre_edition(false); });
    connect(BUT_ajouter, &QPushButton::clicked, this, [this] { Ouvre_edition(true); });
    connect(BUT_modifier, &QPushButton::clicked, this, [this] { Ouvre_edition(false); });
    connect(BUT_supprimer, &QPushButton::clicked, this, [this] { Supprimer(); });
    connect(BUT_imprimer, &QPushButton::clicked, this, [this] { Imprimer(); });
    connect(BUT_recup_ORBEN, &QPushButton::clicked, this, [this] { Recup_ORBEN(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { reject(); });
}

// ORBEN is the fallback: it is returned whenever the GESCOM button is not checked.
Liste_especes FRM_especes::Liste_choisie() const {
    return OPT_especes_1->isChecked() ? Liste_especes::Gescom : Liste_especes::Orben;
}

void FRM_especes::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Active();
}

// Works in two stages: the buttons that depend on the list and the site's settings are set at each
// call, the names and the buttons that need at least one name only when `rafraichir` is set.
void FRM_especes::Active() {
    // True when the formulation list is shown and the site keeps its species in ORBEN: adding and
    // deleting are then withdrawn, and the import is offered if there is at least one factory.
    const bool orben_seul =
        Liste_choisie() == Liste_especes::Orben && foundation::configuration_site.ESPECES_DANS_ORBEN;
    if (orben_seul) {
        BUT_ajouter->hide();
        BUT_supprimer->hide();
        BUT_recup_ORBEN->setVisible(foundation::nb_usines != 0);
    } else {
        // BUT_supprimer is not shown again here because its state also depends on there being
        // names, which is settled after the reading below.
        BUT_ajouter->show();
        BUT_recup_ORBEN->hide();
    }
    if (!rafraichir) return;
    LST_especes->clear();
    // The list is already cleared, so a failed reading leaves it empty and the buttons that need a
    // name are hidden.
    try {
        LST_especes->addItems(Lit_noms_especes(Liste_choisie()));
    } catch (const std::exception& e) {
        platform::MsgBox(QStringLiteral("Impossible de lire les espèces : ") + QString::fromUtf8(e.what()));
    }
    const bool noms = LST_especes->count() > 0;
    for (QPushButton* b : {BUT_modifier, BUT_supprimer, BUT_imprimer}) b->setVisible(noms);
    // Must follow the loop, which has just shown BUT_supprimer again because there are names.
    if (noms && orben_seul) BUT_supprimer->hide();
    rafraichir = false;
}

// Serves adding and modifying alike; only a modification needs a selected species and its code.
void FRM_especes::Ouvre_edition(bool ajout) {
    const QString liste = Nom_liste(Liste_choisie());
    QString code;
    if (!ajout) {
        QListWidgetItem* choisi = LST_especes->currentItem();
        // The current item of a Qt list can be unselected, so both conditions are tested before
        // its text is used.
        if (!choisi || !choisi->isSelected()) {
            platform::MsgBox(QStringLiteral("Sélectionnez d'abord une espèce !"), platform::Boutons::Ok,
                             platform::Icone::Exclamation);
            return;
        }
        code = Code_espece(Liste_choisie(), choisi->text());
    }
    // The tag must begin with a word of five letters, as FRM_ajout_espece cuts it at that
    // position: "AJOUT " followed by "GESCOM", for instance.
    FRM_ajout_espece edition((ajout ? QStringLiteral("AJOUT ") : QStringLiteral("MODIF ")) + liste, this);
    if (!ajout) edition.TXT_code_espece->Fixe_texte(code);
    // Set whatever the outcome of the edit window, so the names are read again even after Abandon.
    rafraichir = true;
    edition.exec();
    Active();
}

void FRM_especes::Supprimer() {
    QListWidgetItem* choisi = LST_especes->currentItem();
    if (!choisi || !choisi->isSelected()) return;
    // Taken once, so that the code lookup, the use test and the deletion all work on the same
    // list.
    const Liste_especes liste = Liste_choisie();
    try {
        const QString code = Code_espece(liste, choisi->text());
        // The use test concerns management species, so a formulation species goes straight to the
        // confirmations.
        if (liste == Liste_especes::Gescom) {
            QString refus;
            {
                // The inner block ends the Sablier before a refusal is shown.
                foundation::Sablier sablier;
                refus = Verifie_espece_supprimable(code);
            }
            if (!refus.isEmpty()) {
                platform::MsgBox(refus, platform::Boutons::Ok, platform::Icone::Exclamation);
                return;
            }
        }
        // Both questions must be answered Oui, and they come after the use test, so nobody is
        // asked to confirm a deletion that would be refused.
        if (!Oui(QStringLiteral(
                "Etes-vous vraiment sur de vouloir supprimer toutes les informations relatives à cette espèce ?")))
            return;
        if (!Oui(QStringLiteral("Cette espèce sera définitivement supprimée, voulez vous vraiment faire cela ?")))
            return;
        Supprime_espece(liste, code);
    } catch (const std::exception& e) {
        platform::MsgBox(QStringLiteral("Suppression impossible : ") + QString::fromUtf8(e.what()));
        return;
    }
    // Reached only after a deletion without exception; the list is reread before the message, so
    // the species has left the screen when it appears.
    rafraichir = true;
    Active();
    platform::MsgBox(QStringLiteral("Suppression effectuée !"));
}

// Passes the table to the printer through shared arrays of `foundation`, filled between
// Initialise_tableau() and Imprime_tableau(). The printed names come from the list on screen, not
// from a new reading.
void FRM_especes::Imprimer() {
    using namespace foundation;
    {
        foundation::Sablier sablier;
        Initialise_tableau();
        titres_tableau[1] = QStringLiteral("Liste des espèces");
        titres_tableau[5] = QStringLiteral("N°");
        // Index 0 is the column of row labels; the name and the code take columns 1 and 2. The
        // three widths, 10, 60 and 30, add up to 100.
        largeurs_colonnes[0] = 10;
        entetes_colonnes(1, 1) = QStringLiteral(" Libellé");
        largeurs_colonnes[1] = 60;
        formats_colonnes[1] = QStringLiteral("0");
        entetes_colonnes(2, 1) = QStringLiteral(" Code");
        largeurs_colonnes[2] = 30;
        formats_colonnes[2] = QStringLiteral("0");
        const int lignes = LST_especes->count();
        // List items count from 0 and table rows from 1: item 0 fills row 1, labelled "1". The
        // code is looked up by name, as the list does not hold it.
        for (int i = 0; i < lignes; ++i) {
            const QString nom = LST_especes->item(i)->text();
            libelles_lignes[i + 1] = QString::number(i + 1);
            cellules_tableau(1, i + 1) = nom;
            cellules_tableau(2, i + 1) = Code_espece(Liste_choisie(), nom);
        }
        // The 2 leaves out the label column.
        Imprime_tableau(lignes, 2);
        QApplication::beep();
    }
    platform::MsgBox(QStringLiteral("Impression terminée !"));
}

void FRM_especes::Recup_ORBEN() {
    if (!Oui(QStringLiteral("Voulez-vous effectuer la mise à jour des espèces depuis la base ORBEN ?"))) return;
    // Two variables keep three outcomes apart: an error text for an exception, false when the
    // factory is missing or its base does not open, true when the import went through.
    bool fait = false;
    QString erreur;
    {
        foundation::Sablier sablier;
        try {
            fait = Importe_especes_ORBEN();
        } catch (const std::exception& e) {
            erreur = QString::fromUtf8(e.what());
        }
    }
    if (!erreur.isEmpty())
        platform::MsgBox(QStringLiteral("Mise à jour impossible : ") + erreur);
    else
        platform::MsgBox(fait ? QStringLiteral("Mise à jour effectuée !") : QStringLiteral("Mise à jour impossible !"));
    // Reread after a failure too: the import writes species one by one, so an error can come after
    // others were written.
    rafraichir = true;
    Active();
}

}  // namespace factories
