// The station's list: loading and activation, the list built from its source, a click on an
// entry (its scale, mask, colour and supplemented formulas), the search as you type, the
// information of an entry, deleting label files, the masks, the printers menu, and the list
// printed or written.
#include <QButtonGroup>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSignalBlocker>

#include "factories/masks/label_masks.h"
#include "factories/record/factory_record.h"
#include "foundation/main_window/window_registry.h"
#include "foundation/services/printed_files.h"
#include "foundation/services/table_printer.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/label_station_config.h"
#include "foundation/startup/site_config.h"
#include "foundation/widgets/grid.h"
#include "labels/print_state/print_state.h"
#include "labels/scales/colour_window.h"
#include "labels/scales/label_colours.h"
#include "labels/scales/label_scales.h"
#include "labels/station/label_info.h"
#include "labels/station/label_search_window.h"
#include "labels/station/station_files.h"
#include "labels/station/station_window.h"
#include "labels/station_list/station_list.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/printing.h"

namespace labels {
namespace {

using foundation::configuration_etiquette;
using foundation::configuration_site;
using platform::MsgBox;
using platform::Reponse;

// Row 0 of LST_masques, ahead of the factory's masks; Rafraichit_masques() falls back on it when
// no default mask matches.
const QString aucun_masque = QStringLiteral(" AUCUN");
// Where an item of the list keeps its entry's file (Entree_station::fichier).
constexpr int role_fichier = Qt::UserRole;

bool Est_formulation(const char* nom) { return factories::Formulation == QLatin1String(nom); }
// Whatever is neither ORBEN nor FERU, TEXTE included, takes its entries from the folder chosen in
// DLB_chemin.
bool Source_dossier() { return !Est_formulation("ORBEN") && !Est_formulation("FERU"); }

}  // namespace

// Connects the widgets to the methods, and must run once: a second call would connect the lambdas
// again and run each action twice. Two flags stop the list and the search box from driving each
// other in a loop, recherche_en_cours while a search moves the selection and clic_en_cours while a
// click fills the box.
void FRM_selection_ORBEN::Relie() {
    connect(LST_code, &QListWidget::itemSelectionChanged, this, [this] {
        if (!recherche_en_cours) Clic_liste();
    });
    connect(LST_code, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* e) { Double_clic(e); });
    connect(TXT_rechercher, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!clic_en_cours) Recherche(t);
    });
    // An option only moves the scroll bar; the bar's valueChanged then calls Fixe_echelle(), which
    // writes the value and ticks the matching option. The bar thus holds the one scale in force.
    for (int i = 0; i < 6; ++i)
        foundation::Sur_clic(OPT_ech[size_t(i)], [this, i] { HSC_echelle->setValue(echelles_options[size_t(i)]); });
    connect(HSC_echelle, &QScrollBar::valueChanged, this, [this](int v) { Fixe_echelle(v); });
    connect(BUT_couleurs, &QPushButton::clicked, this, [this] {
        if (LST_code->count() == 0) {
            MsgBox(QStringLiteral("Aucune étiquette présente !"));
            return;
        }
        // The colour window works on the texts of the whole list, not on the selection.
        FRM_couleur(Entrees(), this).exec();
        Active();
    });
    // Rafraichir has to be set first, since Active() rebuilds the list only when it finds it set.
    const auto rafraichit = [this] {
        foundation::Sablier sablier;
        Rafraichir = true;
        Active();
    };
    connect(BUT_rafraichir, &QPushButton::clicked, this, rafraichit);
    connect(CHK_mineraux, &QCheckBox::clicked, this, rafraichit);
    connect(DLB_chemin, &foundation::Liste_dossiers::Change, this, [this] {
        Rafraichir = true;
        Active();
    });
    // The two sort boxes exclude each other but may both be clear. Clearing this one rebuilds the
    // list just as ticking it does.
    connect(CHK_tri, &QCheckBox::clicked, this, [this](bool coche) {
        if (coche) {
            const QSignalBlocker b(CHK_tri_nom);
            CHK_tri_nom->setChecked(false);
        }
        Construit_liste();
    });
    connect(CHK_tri_nom, &QCheckBox::clicked, this, [this](bool coche) {
        if (!coche) return;
        const QSignalBlocker b(CHK_tri);
        CHK_tri->setChecked(false);
    });
    connect(BUT_liste, &QPushButton::clicked, this, [this] { Imprimer_liste(); });
    connect(BUT_apercu, &QPushButton::clicked, this, [this] { Apercu(); });
    connect(But_exe, &QPushButton::clicked, this, [this] { Imprimer(); });
    connect(BUT_ok, &QPushButton::clicked, this, [this] {
        if (!TXT_code_etiquette->text().isEmpty()) Imprimer_numero();
    });
    connect(BUT_apercu_orben, &QPushButton::clicked, this, [this] { Apercu_numero(); });
    connect(BUT_recherche_etiquette, &QPushButton::clicked, this, [this] {
        // The dialog lives on the stack, so Tag can still be read after exec() has hidden it. An
        // empty Tag, when no row was chosen, leaves the number already typed in place.
        FRM_recherche_etiquette recherche(this);
        recherche.exec();
        if (!recherche.Tag.isEmpty()) TXT_code_etiquette->setText(recherche.Tag);
        Active();
    });
    connect(But_fin, &QPushButton::clicked, this, [this] { hide(); });
    // Number 0 asks for a new mask; the masks are read again afterwards so that one just created
    // appears in the list.
    connect(BUT_ajouter_masque, &QPushButton::clicked, this, [this] {
        Ouvre_editeur_masque(0);
        Rafraichit_masques();
    });
    const auto modifie = [this] {
        const auto* choisi = LST_masques->currentItem();
        // A current item is not enough: a QListWidget can keep one that is no longer selected, so
        // both are tested before the editor opens.
        if (!choisi || !choisi->isSelected()) {
            MsgBox(QStringLiteral("Commencez par choisir un masque !"));
            return;
        }
        Ouvre_editeur_masque(factories::Renvoie_no_masque(choisi->text()));
    };
    connect(BUT_modifier_masque, &QPushButton::clicked, this, modifie);
    connect(LST_masques, &QListWidget::itemDoubleClicked, this, modifie);
    connect(MNU_imprimantes, &QMenu::triggered, this, [this](QAction* a) {
        for (QAction* x : MNU_imprimante) x->setChecked(false);
        Check_imprimante(a->text());
    });
    connect(Timer1, &QTimer::timeout, this, [this] { Tic_minuterie(); });
}

// Joins the factory code, the formulation, the label folder and the DUMP address, so a change in
// any of them gives another key. The line breaks keep neighbouring values apart: without them, 1
// followed by "2A" and 12 followed by "A" would read the same.
QString Cle_usine_station() {
    return QString::number(factories::CODE_USINE) + QLatin1Char('\n') + factories::Formulation + QLatin1Char('\n') +
           factories::usine.CHEMIN_FICHIER_ETIQ + QLatin1Char('\n') + configuration_etiquette.Adresse_DUMP;
}

// Prepares the window for the current factory without filling the list: it sets Rafraichir, and
// the next Active() does the building from the sort boxes and the folder set here.
void FRM_selection_ORBEN::Charge() {
    usine_chargee = Cle_usine_station();
    TXT_date_edition->setText(Texte_date_edition(platform::Aujourdhui()));
    Rafraichir = true;
    CHK_tri_nom->setChecked(configuration_etiquette.TRI_ETIQUETTE_NOM);
    CHK_tri->setChecked(!configuration_etiquette.TRI_ETIQUETTE_NOM);
    OPT_Impression[0]->setChecked(true);
    // The menu must be rebuilt before Check_imprimante(), which can tick only actions that exist.
    Reconstruit_imprimantes();
    Check_imprimante(configuration_site.IMPRIMANTE_GENERIQUE);
    // The folder source starts on the DUMP folder when there is one, else on the factory's label
    // folder.
    if (Source_dossier()) {
        const QString avant = DLB_chemin->Chemin();
        // The loop below drops trailing separators, so "D:/dump//" becomes "D:/dump"; a lone "/"
        // is kept, as it names the root.
        QString dump = configuration_etiquette.Adresse_DUMP;
        while (dump.endsWith(QLatin1Char('\\')) || (dump.size() > 1 && dump.endsWith(QLatin1Char('/')))) dump.chop(1);
        if (!dump.isEmpty() && QFileInfo(dump).isDir()) {
            foundation::Ecrit_journal(QStringLiteral("ADRESSE DUMP 1 = ") + avant);
            DLB_chemin->Fixe_chemin(dump);
            foundation::Ecrit_journal(QStringLiteral("ADRESSE DUMP 2 = ") + DLB_chemin->Chemin());
        } else {
            if (!dump.isEmpty()) foundation::Ecrit_journal(QStringLiteral("Acces impossible à ") + dump);
            // Reached when the DUMP address is empty as well as when it is not a folder; only the
            // second case is noted in the journal.
            DLB_chemin->Fixe_chemin(factories::usine.CHEMIN_FICHIER_ETIQ);
        }
    }
    // Without a registered editor both buttons are greyed. A double click on a mask does not pass
    // through them, which is why Ouvre_editeur_masque() tests the same thing again.
    const bool editeur = foundation::Fenetre_enregistree(foundation::Fenetre_menu::Editeur_masque);
    BUT_ajouter_masque->setEnabled(editeur);
    BUT_modifier_masque->setEnabled(editeur);
    Timer1->start();
}

// The window becomes active when it is shown, and again when one of its own windows (colour
// window, search, mask editor, label information) closes; the previews of a series and the
// messages do not count, so that the printer chosen holds for the next preview and print.
void FRM_selection_ORBEN::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Active();
}

// Puts the station back to its starting state: one copy, no entry seen yet, and the configured
// printer in place of one picked from the menu. The list itself is rebuilt only on request, so
// closing a child window normally keeps the selection and the scroll position.
void FRM_selection_ORBEN::Active() {
    ZLB_consigne_suppression->setVisible(configuration_etiquette.SUPPRESSION_ETIQUETTES);
    // No row equals -1, so the next click counts as a change of label even on the entry used last.
    derniere_entree = -1;
    emplacement_etiquette = 1;
    FRA_nb_exemplaires->hide();
    TXT_nb_exemplaires->setText(QStringLiteral("1"));
    foundation::NOM_IMPRIMANTE = configuration_site.IMPRIMANTE_GENERIQUE;
    setWindowTitle(QStringLiteral("Sélection Etiquettes (vers ") + foundation::NOM_IMPRIMANTE + QStringLiteral(")"));
    // When the printer in use already is the configured one, the menu keeps its ticks.
    if (platform::Nom_imprimante() != foundation::NOM_IMPRIMANTE) {
        foundation::Applique_police_imprimante();
        Check_imprimante(foundation::NOM_IMPRIMANTE);
        foundation::Applique_police_imprimante();
    }
    if (Rafraichir) Construit_liste();
}

void FRM_selection_ORBEN::Reconstruit_imprimantes() {
    // Deleting a QAction also takes it out of the menu. The vector is emptied right after, so that
    // Check_imprimante() never meets a deleted action.
    for (QAction* a : MNU_imprimante) delete a;
    MNU_imprimante.clear();
    const QStringList imprimantes = platform::Liste_imprimantes();
    for (int i = 0; i < imprimantes.size(); ++i) {
        QAction* a = MNU_imprimantes->addAction(imprimantes[i]);
        a->setObjectName(foundation::Nom_element(QStringLiteral("MNU_imprimante"), i));
        a->setCheckable(true);
        MNU_imprimante.push_back(a);
    }
}

void FRM_selection_ORBEN::Check_imprimante(const QString& nom_imprimante) {
    for (QAction* a : MNU_imprimante) a->setChecked(false);
    // The ticks are cleared before the choice is tried: a printer that cannot be chosen leaves the
    // menu with none ticked.
    if (!platform::Choisit_imprimante(nom_imprimante)) return;
    // The tick follows the printer the platform reports after the choice, not the name asked for,
    // and ignores case.
    const QString courante = platform::Nom_imprimante().toUpper();
    for (QAction* a : MNU_imprimante)
        if (a->text().toUpper() == courante) {
            a->setChecked(true);
            break;
        }
}

// Refills LST_code from the source named by the current formulation. The sort, the minerals box
// and the folder are read from the widgets, so these must be set before the call. The masks are
// read again at the same time.
void FRM_selection_ORBEN::Construit_liste() {
    foundation::Sablier sablier;
    foundation::Ecrit_journal(QStringLiteral("ADRESSE DUMP = ") + configuration_etiquette.Adresse_DUMP);
    LST_code->hide();
    foundation::Coche(OPT_ech[1], true);
    DLB_chemin->setVisible(Source_dossier());
    FRA_orben->setVisible(Est_formulation("ORBEN"));
    Choix_liste_station choix;
    choix.formulation = factories::Formulation;
    choix.tri_code = CHK_tri->isChecked();
    choix.tri_nom = CHK_tri_nom->isChecked();
    choix.mineraux = CHK_mineraux->isChecked();
    choix.dossier = DLB_chemin->Chemin();
    choix.adresse_dump = configuration_etiquette.Adresse_DUMP;
    const Entrees_station entrees = Liste_etiquettes_station(choix);
    {
        // Clearing a list with a selection would otherwise send itemSelectionChanged and run
        // Clic_liste() on a list being emptied. The block ends with the braces, before the list is
        // shown again.
        const QSignalBlocker b(LST_code);
        LST_code->clear();
        for (const Entree_station& e : entrees) {
            // Giving LST_code as parent both appends the item and makes the list its owner;
            // clear() will delete it.
            auto* item = new QListWidgetItem(e.texte, LST_code);
            // The text does not identify the file, since a code may be cut or shared by two files;
            // deletion and the information window read the name from here.
            item->setData(role_fichier, e.fichier);
        }
    }
    // Row numbers from the previous list mean nothing in the new one.
    derniere_entree = -1;
    LST_code->show();
    Rafraichit_masques();
    // Reset once the list is built; left set, it would make each later Active() read everything
    // again.
    Rafraichir = false;
}

// With no mask for the factory, the list keeps its items and only the button for changing a mask
// is hidden.
void FRM_selection_ORBEN::Rafraichit_masques() {
    factories::Lit_masques(factories::CODE_USINE);
    const bool avec = !factories::masques.empty();
    if (avec) {
        LST_masques->clear();
        LST_masques->addItem(aucun_masque);
        for (const auto& m : factories::masques) LST_masques->addItem(m.nom_masque);
        int choisi = 0;
        const QString defaut = factories::usine.NOM_MASQUE_DEFAUT.trimmed();
        // Row 0 is skipped, as it is not a mask. With masks "A" and "B" and the default " b ", the
        // trimmed name matches row 2 whatever its case; an empty or unknown default leaves row 0.
        if (!defaut.isEmpty())
            for (int i = 1; i < LST_masques->count(); ++i)
                if (LST_masques->item(i)->text().compare(defaut, Qt::CaseInsensitive) == 0) {
                    choisi = i;
                    break;
                }
        LST_masques->setCurrentRow(choisi);
    }
    BUT_modifier_masque->setVisible(avec);
    FRA_masque->show();
}

// Position in the result equals row in LST_code; Recherche() uses the index found in it directly
// as a row.
QStringList FRM_selection_ORBEN::Entrees() const {
    QStringList e;
    for (int i = 0; i < LST_code->count(); ++i) e << LST_code->item(i)->text();
    return e;
}

// Gives the selection in list order, not in the order of the clicks. The entries are copies, still
// valid after the list has been rebuilt.
Entrees_station FRM_selection_ORBEN::Entrees_selectionnees() const {
    Entrees_station e;
    for (int i = 0; i < LST_code->count(); ++i)
        if (const QListWidgetItem* item = LST_code->item(i); item->isSelected())
            e << Entree_station{item->text(), item->data(role_fichier).toString()};
    return e;
}

Source_station FRM_selection_ORBEN::Source() const { return {factories::Formulation, DLB_chemin->Chemin()}; }

// Brings the scale, colour, mask and supplemented formulas in line with the current entry. It runs
// on a change of selection and is called directly by Recherche(). With several entries selected,
// the details are those of the current row.
void FRM_selection_ORBEN::Clic_liste() {
    const int courante = LST_code->currentRow();
    // The number of copies goes back to 1 only when the row changes, so a count typed for an entry
    // survives another selection event on the same row.
    if (courante != derniere_entree) {
        TXT_nb_exemplaires->setText(QStringLiteral("1"));
        etiquette_changee = true;
        derniere_entree = courante;
    }
    const Entrees_station choisies = Entrees_selectionnees();
    bool suppl = false;
    // The formulas belong to one label, so they are looked up for a single selected entry; with
    // none or several the frame is hidden. The query runs last, once the formulation and the
    // factory's setting allow it.
    if (choisies.size() == 1 && Est_formulation("ORBEN") && factories::usine.GESTION_SUPPL) {
        const QStringList entrees = Entrees_supplementation(Lit_entree_orben(choisies.first().texte).numero_formule);
        if (!entrees.isEmpty()) {
            CBX_supplementation->clear();
            CBX_supplementation->addItems(entrees);
            foundation::Agrandit_liste_deroulante(*CBX_supplementation, 15);
            suppl = true;
        }
    }
    FRA_supplementation->setVisible(suppl);
    // After the selection is cleared there may be no current row. The frame above has been dealt
    // with by then, and item(-1) would give a null pointer below.
    if (courante < 0) return;

    const QString entree = LST_code->item(courante)->text();
    const QString code = Code_entree(entree);
    const QString langue = Langue_entree(entree, factories::Formulation);
    const auto usine = int16_t(factories::CODE_USINE);
    const int echelle = Renvoie_echelle_etiquette(usine, code, langue);
    const QString couleur = Renvoie_couleur_etiquette(usine, code, langue);
    const QString masque = Renvoie_masque_etiquette(usine, code, langue);

    // A stored mask is looked for by its exact name, case included. If the list lacks it, row 0 is
    // taken; a label without a stored mask leaves nothing selected instead, a state that the mask
    // editing command refuses.
    if (!masque.isEmpty()) {
        const auto trouves = LST_masques->findItems(masque, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (!trouves.isEmpty())
            LST_masques->setCurrentItem(trouves.first());
        else if (LST_masques->isVisible() && LST_masques->count() > 0)
            LST_masques->setCurrentRow(0);
    } else {
        LST_masques->clearSelection();
        LST_masques->setCurrentRow(-1);
    }
    if (const auto affichage = Couleur_affichee(couleur)) {
        QPalette p = PIC_couleur->palette();
        p.setColor(QPalette::Window, *affichage);
        PIC_couleur->setPalette(p);
    }
    // Moving the bar is enough: its valueChanged updates the text and the options through
    // Fixe_echelle().
    HSC_echelle->setValue(Echelle_montree(echelle));
    // During a search the box belongs to the user: typing "AB" and landing on "AB120" must not
    // replace the two letters with the full code. On a real click the code is written with
    // clic_en_cours set, so that no search starts from it.
    if (!recherche_en_cours) {
        clic_en_cours = true;
        TXT_rechercher->setText(code);
        clic_en_cours = false;
    }
}

// Runs at each change of the box and selects the first entry that Entree_commencant_par finds for
// the text in capitals.
void FRM_selection_ORBEN::Recherche(const QString& texte) {
    const QString haut = texte.toUpper();
    if (haut != texte) {
        // The box shows what is looked for; the change comes back here once.
        const int curseur = TXT_rechercher->cursorPosition();
        // setText sends textChanged before it returns, so for "ab1" the search on "AB1" is already
        // done at this point. What remains is to put the cursor back, since setText moves it to
        // the end.
        TXT_rechercher->setText(haut);
        TXT_rechercher->setCursorPosition(curseur);
        return;
    }
    // Clearing and then selecting would each run Clic_liste() through the signal; the flag mutes
    // them and one direct call follows when an entry is found. It must be cleared on the way out,
    // or later clicks would be ignored.
    recherche_en_cours = true;
    LST_code->clearSelection();
    const auto trouvee = Entree_commencant_par(Entrees(), haut);
    if (trouvee) {
        LST_code->setCurrentRow(*trouvee, QItemSelectionModel::ClearAndSelect);
        LST_code->scrollToItem(LST_code->item(*trouvee));
        Clic_liste();
    } else {
        LST_code->setCurrentRow(-1, QItemSelectionModel::Clear);
    }
    recherche_en_cours = false;
}

// Opens the label information for ORBEN and TEXTE entries; other formulations do nothing. The item
// must not be used after Active(), which deletes it if it rebuilds the list.
void FRM_selection_ORBEN::Double_clic(QListWidgetItem* entree) {
    if (!entree) return;
    const QString texte = entree->text();
    if (Est_formulation("ORBEN")) {
        const Entree_orben e = Lit_entree_orben(texte);
        QString dossier, nom = e.nom_produit, version = e.version_production;
        Affiche_info_etiquette(e.code, int32_t(platform::Val(e.numero_etiquette)), QStringLiteral("ORBEN"), dossier,
                               e.numero_formule, nom, version);
        Active();
    } else if (Est_formulation("TEXTE")) {
        QString dossier = DLB_chemin->Chemin() + QLatin1Char('/'), nom, version;
        // A label file by its own name (its code in the list may be cut, or another file's too).
        const QString fichier = entree->data(role_fichier).toString();
        // A label file gives its code by losing the four characters of its extension: "P100.LLB"
        // becomes "P100". A label sheet, or an entry without a file, keeps the code read from the
        // list.
        const QString code =
            fichier.isEmpty() || Est_feuille_etiquette(fichier) ? Code_entree(texte) : fichier.chopped(4);
        Affiche_info_etiquette(code, 0, QStringLiteral("TEXTE"), dossier, QString(), nom, version);
        Active();
    }
}

// Delete on the list is consumed even when deleting is not allowed by the configuration, so the
// list never handles that key itself.
bool FRM_selection_ORBEN::eventFilter(QObject* objet, QEvent* e) {
    if (objet == LST_code && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        if (configuration_etiquette.SUPPRESSION_ETIQUETTES) Supprime_selection();
        return true;
    }
    return QDialog::eventFilter(objet, e);
}

void FRM_selection_ORBEN::keyPressEvent(QKeyEvent* e) {
    // Escape hides the station as "&Fin" does.
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Asks twice, then hands the selected entries to Supprime_etiquettes. The entries and their file
// names are copied before the questions, so the messages still count correctly after the list has
// been rebuilt.
void FRM_selection_ORBEN::Supprime_selection() {
    const Entrees_station choisies = Entrees_selectionnees();
    if (choisies.isEmpty()) {
        MsgBox(QStringLiteral("Commencez par sélectionner des étiquettes à supprimer !"));
        return;
    }
    const bool une = choisies.size() == 1;
    if (MsgBox(QStringLiteral("Etes-vous sûr de vouloir supprimer ") +
                   (une ? QStringLiteral("cette étiquette") : QStringLiteral("ces étiquettes")) + QStringLiteral(" ?"),
               platform::Boutons::OuiNon, platform::Icone::Question) != Reponse::Oui)
        return;
    if (MsgBox(QStringLiteral("Cette suppression est définitive, êtes-vous sûr de vouloir continuer ?"),
               platform::Boutons::OuiNon, platform::Icone::Exclamation) != Reponse::Oui)
        return;
    const QStringList restees = Supprime_etiquettes(choisies, DLB_chemin->Chemin());
    {
        foundation::Sablier sablier;
        // The list is read again before any message, so that it already shows what is left in the
        // folder.
        Rafraichir = true;
        Active();
    }
    // As many codes left as entries chosen means nothing was deleted. With 3 chosen and 1 left,
    // the success message comes first and then the one naming the entry that stays.
    if (restees.size() == choisies.size()) {
        MsgBox(QStringLiteral("Aucune étiquette n'a été supprimée : pas de fichier d'étiquette à archiver dans ") +
                   DLB_chemin->Chemin() + QStringLiteral(" pour ") + restees.join(QStringLiteral(", ")) +
                   QStringLiteral(" !"),
               platform::Boutons::Ok, platform::Icone::Exclamation);
        return;
    }
    // The singular is exact: a single entry that could not be deleted has already returned above.
    MsgBox(une ? QStringLiteral("Etiquette supprimée !") : QStringLiteral("Etiquettes supprimées !"));
    if (!restees.isEmpty())
        MsgBox(QStringLiteral("Ces étiquettes n'ont pas de fichier à archiver et restent : ") +
                   restees.join(QStringLiteral(", ")),
               platform::Boutons::Ok, platform::Icone::Exclamation);
}

void FRM_selection_ORBEN::Fixe_echelle(int valeur) {
    TXT_ech->setText(QString::number(valeur));
    // Empty when the value is none of the six preset scales; the loop then clears all the options,
    // and the text alone shows the scale.
    const auto option = Option_echelle(valeur);
    // The options are exclusive: clearing all of them needs the rule lifted for the while.
    QButtonGroup* groupe = OPT_ech[0]->group();
    if (groupe) groupe->setExclusive(false);
    for (int i = 0; i < 6; ++i) {
        QRadioButton* o = OPT_ech[size_t(i)];
        o->setAutoExclusive(false);
        o->setChecked(option && *option == i);
        // A button in a group leaves exclusivity to the group; autoExclusive is put back only for
        // buttons without one.
        o->setAutoExclusive(!groupe);
    }
    if (groupe) groupe->setExclusive(true);
}

// Returns without effect when no editor is registered. The mask number travels in a global, not as
// an argument, so it must be set before the window opens. Active() then resets the station once
// the editor is done.
void FRM_selection_ORBEN::Ouvre_editeur_masque(int no_masque) {
    if (!foundation::Fenetre_enregistree(foundation::Fenetre_menu::Editeur_masque)) return;
    // The editor opens on the mask named; with none, on a new mask (never on one loaded before).
    factories::no_masque_a_editer = int16_t(no_masque);
    if (no_masque == 0) factories::masque_courant = {};
    foundation::Ouvre_fenetre(foundation::Fenetre_menu::Editeur_masque, this);
    Active();
}

void FRM_selection_ORBEN::Imprimer_liste() {
    if (MsgBox(QStringLiteral("Voulez-vous imprimer la liste des étiquettes ?"), platform::Boutons::OuiNon,
               platform::Icone::Question) != Reponse::Oui)
        return;
    // The folder and the name are joined as they are, so REP_TEMP has to end with a separator.
    const QString fichier = foundation::REP_TEMP + nom_liste_etiquettes;
    // Answering yes writes the file and stops there, before any printer setting is touched.
    if (MsgBox(QStringLiteral("Voulez-vous générer un fichier texte plutôt que d'imprimer ?"),
               platform::Boutons::OuiNon, platform::Icone::Question) == Reponse::Oui) {
        if (Ecrit_liste_etiquettes(Entrees(), fichier))
            MsgBox(QStringLiteral("Le fichier ") + fichier + QStringLiteral(" a été créé !"));
        else
            MsgBox(QStringLiteral("Impossible de créer le fichier ") + fichier + QStringLiteral(" !"),
                   platform::Boutons::Ok, platform::Icone::Exclamation);
        return;
    }
    // The list always goes to the program's printer, whatever the station's menu chose.
    const QString avant_nom = foundation::NOM_IMPRIMANTE;
    // The program's printer name and the platform's current printer are saved separately, as they
    // may differ. Both are restored before the result is tested, so a failed print does not leave
    // the station on the other printer.
    const QString avant = platform::Nom_imprimante();
    foundation::NOM_IMPRIMANTE = configuration_site.IMPRIMANTE_GENERIQUE;
    platform::Choisit_imprimante(foundation::NOM_IMPRIMANTE);
    const foundation::Suivi_pdf pdf;
    bool imprimee = false;
    {
        foundation::Sablier sablier;
        imprimee = Imprime_liste_etiquettes(Entrees());
    }
    foundation::NOM_IMPRIMANTE = avant_nom;
    platform::Choisit_imprimante(avant);
    // Imprime_liste_etiquettes() has already shown the failure message, so nothing is added here.
    if (!imprimee) return;
    MsgBox(QStringLiteral("Impression terminée !"));
    pdf.Annonce();
}

}  // namespace labels
