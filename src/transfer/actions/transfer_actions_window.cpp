/*
 * Connects the transfer window's buttons, menu entries, double clicks and tabs to the actions
 * behind them. Relie_actions makes the connections; its handlers read the lists when a signal
 * arrives, pass the line texts to an action, and refill a list when the action answers true.
 * Windows of the registry receive no arguments, so a handler must first fill the variables they
 * read, such as etiquettes_a_imprimer, and only then call Ouvre_fenetre. Relie_actions is meant to
 * run once on a window: a second run would add the menu entries again and make each click act
 * twice.
 */
#include "transfer/actions/transfer_actions_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <functional>
#include <memory>

#include "factories/parasite/parasite_window.h"
#include "factories/record/factory_record.h"
#include "foundation/main_window/window_registry.h"
#include "foundation/services/printed_files.h"
#include "foundation/widgets/tabs.h"
#include "foundation/widgets/window_helpers.h"
#include "transfer/actions/transfer_actions.h"
#include "transfer/actions/transfer_menus.h"
#include "transfer/code_upkeep/formula_detail_window.h"
#include "transfer/lists/list_queries.h"
#include "transfer/window/transfer_window.h"

namespace transfer {

namespace {

using factories::usine;
using foundation::Fenetre_enregistree;
using foundation::Fenetre_menu;
using foundation::Ouvre_fenetre;

// Walks the rows instead of asking for selectedItems(), whose order Qt does not promise, so the
// texts come out in list order whatever the order of the clicks. Gives an empty list when nothing
// is selected.
QStringList Selection(const QListWidget* liste) {
    QStringList l;
    for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->isSelected()) l << liste->item(i)->text();
    return l;
}

QStringList Toutes(const QListWidget* liste) {
    QStringList l;
    for (int i = 0; i < liste->count(); ++i) l << liste->item(i)->text();
    return l;
}

// Entries are added in the order of the table, which is therefore the order the user sees. An
// entry whose menu is not found in the window is passed over.
void Relie_menus(FRM_transfert& f) {
    for (const Entree_menu& entree : Entrees_menus()) {
        auto* menu = f.C<QMenu>(entree.menu);
        if (!menu) continue;
        QAction* action = nullptr;
        if (entree.barre) {
            // A menu bar item that acts by itself: its menu is taken off so that a click runs it.
            action = menu->menuAction();
            action->setMenu(static_cast<QMenu*>(nullptr));
        } else {
            QMenu* sous = menu;
            if (!entree.sous_menu.isEmpty()) {
                // The caption serves as the submenu's objectName too. That is how the second
                // "Liste" entry finds the submenu created for the first instead of adding another;
                // without the name set below, each entry would get its own.
                sous = menu->findChild<QMenu*>(entree.sous_menu, Qt::FindDirectChildrenOnly);
                if (!sous) {
                    sous = menu->addMenu(entree.sous_menu);
                    sous->setObjectName(entree.sous_menu);
                }
            }
            action = sous->addAction(entree.titre);
            action->setObjectName(entree.nom);
        }
        // This entry has no registry window, so Entree_disponible would answer false and grey it.
        // It is connected to its own modal window and leaves the loop before that test.
        if (entree.nom == QLatin1String("MNU_parasites")) {
            QObject::connect(action, &QAction::triggered, &f, [&f] {
                factories::FRM_parasite fenetre(&f);
                fenetre.exec();
            });
            continue;
        }
        // Only the window's registration is judged here, once. The need for an open factory can
        // change later, so Ouvre_entree_menu tests it at each click.
        action->setEnabled(Entree_disponible(entree));
        QObject::connect(action, &QAction::triggered, &f, [&f, entree] { Ouvre_entree_menu(entree, &f); });
    }
}

// A button that opens a window of the registry: live only when that window is part of the program.
void Bouton_fenetre(FRM_transfert& f, const char* nom, Fenetre_menu fenetre, std::function<bool()> avant = {}) {
    auto* bouton = f.C<QPushButton>(QLatin1String(nom));
    bouton->setEnabled(Fenetre_enregistree(fenetre));
    QObject::connect(bouton, &QPushButton::clicked, &f, [&f, fenetre, avant] {
        // `avant` prepares what the window will read. When it answers false nothing is opened;
        // when none was given the window opens directly.
        if (avant && !avant()) return;
        Ouvre_fenetre(fenetre, &f);
    });
}

}  // namespace

// Keep this list in step with Relie_actions: a button wired there but absent here would be
// reported as not wired. The suffixes _0 and _1 tell apart two buttons that share a base name.
bool Commande_reliee(const QString& nom) {
    static const QStringList reliees = {"BUT_imprimer_0",       "BUT_imprimer_1",       "BUT_apercu",
                                        "BUT_forcer",           "BUT_supprimer_texte",  "BUT_selection_etiquettes",
                                        "BUT_supplementations", "BUT_formules_VELSORT", "BUT_controle_formule_QIR"};
    return reliees.contains(nom);
}

bool Choix_sans_etiquettes_permis(const QString& nom_usine) {
    return nom_usine != QLatin1String("NUBRELA") && nom_usine != QLatin1String("VOLSANTE");
}

void Relie_actions(FRM_transfert& f) {
    Relie_menus(f);
    auto* formules = f.LST_formules;
    auto* fichiers = f.C<QListWidget>(QStringLiteral("LST_formules_texte"), 0);

    QObject::connect(
        f.C<QPushButton>(QStringLiteral("BUT_imprimer"), 0), &QPushButton::clicked, &f, [formules, fichiers] {
            // `pdf` is created ahead of the print and outlives it, while the inner block destroys
            // `sablier` before Annonce is called. Keep this nesting.
            const foundation::Suivi_pdf pdf;
            {
                foundation::Sablier sablier;
                // Whether there is a current line is passed apart from the selection, because in a
                // Qt list an item can be current without being selected.
                Imprime_formules(Selection(formules), formules->currentItem() != nullptr, Selection(fichiers));
            }
            pdf.Annonce();
        });
    QObject::connect(f.C<QPushButton>(QStringLiteral("BUT_forcer")), &QPushButton::clicked, &f, [&f, formules] {
        if (!Force_formules(Selection(formules))) return;
        // The option is set before the refill, so the list is rebuilt with "produced" already
        // chosen.
        foundation::Coche(f.C<QRadioButton>(QStringLiteral("OPT_etat_production"), 0), true);
        f.Remplit_formules(0);
    });
    QObject::connect(
        f.C<QPushButton>(QStringLiteral("BUT_supprimer_texte")), &QPushButton::clicked, &f, [&f, fichiers] {
            const QString extension =
                Extension_fichiers(f.C<QLineEdit>(QStringLiteral("TXT_nom_texte"), 0)->text(),
                                   f.C<QComboBox>(QStringLiteral("CBX_format_texte"), 0)->currentText());
            if (Supprime_fichiers_formules(Selection(fichiers), f.C<QLineEdit>(QStringLiteral("DIR_texte"), 0)->text(),
                                           extension))
                f.Remplit_fichiers_texte(0);
        });

    // Both lists are taken whole, selected or not: index 0 holds the lines to send, index 1 those
    // already sent.
    Bouton_fenetre(f, "BUT_selection_etiquettes", Fenetre_menu::Selection_etiquettes, [&f] {
        etiquettes_a_choisir = Lignes_choix_etiquettes(Toutes(f.C<QListWidget>(QStringLiteral("LST_code"), 0)),
                                                       Toutes(f.C<QListWidget>(QStringLiteral("LST_code"), 1)));
        return true;
    });
    Bouton_fenetre(f, "BUT_supplementations", Fenetre_menu::Association_supplementations, [formules] {
        // A missing current line is passed as a null pointer, which differs from a line with empty
        // text. The false answer then keeps the window closed.
        const QListWidgetItem* courante = formules->currentItem();
        const QString texte = courante ? courante->text() : QString();
        return Formule_de_ligne_courante(courante ? &texte : nullptr, formule_a_supplementer);
    });
    Bouton_fenetre(f, "BUT_formules_VELSORT", Fenetre_menu::Formules_velsort);
    // A second handler on the same button. Qt runs handlers in the order they were connected, so
    // this one processes pending events after Ouvre_fenetre has returned.
    QObject::connect(f.C<QPushButton>(QStringLiteral("BUT_formules_VELSORT")), &QPushButton::clicked, &f,
                     [] { QApplication::processEvents(); });
    Bouton_fenetre(f, "BUT_controle_formule_QIR", Fenetre_menu::Controle_formule_QIR);
    // The labels ticked in the list shown (the sub-tab's, or the label files'), on the mask chosen.
    const auto etiquettes = [&f] {
        // The origin decides which list is read and which variables count: file names are filled
        // only for labels that are files, the supplementation tick only for "ORBEN". Each variable
        // is assigned on every click, so nothing is left over from an earlier one.
        const bool stockees = usine.TYPE_ORIGINE_ETIQ == QLatin1String("ORBEN");
        const QListWidget* liste = stockees ? f.C<QListWidget>(QStringLiteral("LST_code"), f.SST_etiq->currentIndex())
                                            : f.C<QListWidget>(QStringLiteral("LST_formules_texte"), 1);
        etiquettes_a_imprimer = Selection(liste);
        fichiers_etiquettes_a_imprimer = stockees ? QStringList() : Fichiers_lignes(liste, true);
        etiquettes_suppl_a_imprimer = stockees && f.C<QCheckBox>(QStringLiteral("CHK_etiq_suppl"))->isChecked();
        dossier_etiquettes_a_imprimer = f.C<QLineEdit>(QStringLiteral("DIR_texte"), 1)->text();
        const QListWidgetItem* masque = f.LST_masques->currentItem();
        masque_a_imprimer = masque ? masque->text() : QString();
        return true;
    };
    Bouton_fenetre(f, "BUT_imprimer_1", Fenetre_menu::Impression_etiquettes, etiquettes);
    Bouton_fenetre(f, "BUT_apercu", Fenetre_menu::Apercu_etiquettes, etiquettes);

    // Double clicks on a list's current line.
    const auto detail = [&f](const Detail_formule& d) {
        Ouvre_formule_detail(&f, d.spec, d.nom, d.ver, d.ver_toon, d.tag);
    };
    QObject::connect(formules, &QListWidget::itemDoubleClicked, &f,
                     [detail](QListWidgetItem* ligne) { detail(Detail_de_ligne_formule(ligne->text())); });
    QObject::connect(fichiers, &QListWidget::itemDoubleClicked, &f, [detail](QListWidgetItem* ligne) {
        detail(Detail_de_fichier_formule(ligne->text(), usine.FORMAT_FICHIER_FORM));
    });
    for (int i = 0; i < 2; ++i)
        QObject::connect(f.C<QListWidget>(QStringLiteral("LST_code"), i), &QListWidget::itemDoubleClicked, &f,
                         [&f](QListWidgetItem* ligne) {
                             // Filled in a local first, so that an origin without label
                             // information leaves etiquette_a_decrire as it was.
                             Info_etiquette info;
                             if (!Info_de_ligne_etiquette(ligne->text(), usine.TYPE_ORIGINE_ETIQ, info)) return;
                             etiquette_a_decrire = info;
                             Ouvre_fenetre(Fenetre_menu::Info_etiquette, &f);
                         });

    // The factory frame and the tabs.
    QObject::connect(f.CHK_sans_etiquettes, &QCheckBox::toggled, &f, [&f](bool coche) {
        foundation::Montre_onglet(f.SST_chemins, 1, !coche);
        foundation::Montre_onglet(f.SST_chemins, 4, !coche);
    });
    QObject::connect(f.CBX_usine, &QComboBox::activated, &f, [&f] {
        const bool permis = Choix_sans_etiquettes_permis(f.CBX_usine->currentText());
        // Unticked before being disabled, since the user could no longer do it himself. The change
        // fires `toggled`, and the handler above shows tabs 1 and 4 again.
        if (!permis) f.CHK_sans_etiquettes->setChecked(false);
        f.CHK_sans_etiquettes->setEnabled(permis);
    });
    // currentChanged gives only the new tab, so the one before is kept here, shared with the
    // handler for as long as the connection lasts.
    auto precedent = std::make_shared<int>(f.SST_chemins->currentIndex());
    QObject::connect(f.SST_chemins, &QTabWidget::currentChanged, &f, [&f, precedent](int onglet) {
        const int avant = *precedent;
        *precedent = onglet;
        // Focus moves only on arriving at tab 8 from another, for example from 3 to 8. isHidden()
        // tells whether the frame itself was hidden, not whether it is on screen, so the answer
        // does not depend on the tab being shown.
        if (onglet == 8 && avant != 8 && f.C<QWidget>(QStringLiteral("FRA_QIR"))->isHidden())
            f.C<QWidget>(QStringLiteral("TXT_date_fabrication"), 0)->setFocus();
    });
}

}  // namespace transfer
