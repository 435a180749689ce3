/*
 * Runs the transfer window: it connects the controls, opens and leaves a factory, and fills the
 * lists of formulas, labels, raw materials and files. The first showing lists the user's
 * factories; Ouvre then has Ouvre_usine fill `presentation`, which Applique copies to the controls
 * before Applique_listes loads the lists. Controls are found by name and index through C<>, so
 * Construit must run before anything else here. The set `a_venir` holds the buttons whose command
 * is not available, and is consulted before one is enabled. Quitter is the common way out, leaving
 * either the factory or the window.
 */
#include "transfer/window/transfer_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTableWidget>

#include "factories/record/factory_record.h"
#include "formats/database_exports/export_common.h"
#include "foundation/databases/connections.h"
#include "foundation/own_database/own_database.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/tabs.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"
#include "platform/ui/printing.h"
#include "platform/ui/waiting.h"
#include "transfer/actions/transfer_actions_window.h"
#include "transfer/command/label_command.h"
#include "transfer/command/transfer_command_window.h"
#include "transfer/lists/list_lines.h"
#include "transfer/lists/list_queries.h"

namespace transfer {

namespace {

using factories::usine;
using foundation::Coche;
using foundation::configuration_site;
using foundation::Ecrit_journal;
using foundation::Sur_clic;
using platform::MsgBox;

// Returns the stored records, not the text the delegate draws. Position i in the result is row i
// of the list, so an index found in it can be given straight to Rend_courante.
QStringList Lignes(const QListWidget* liste) {
    QStringList l;
    for (int i = 0; i < liste->count(); ++i) l << liste->item(i)->text();
    return l;
}

// Replaces the whole content of a list. `fichiers` and `montrees` run parallel to `lignes`: the
// first attaches to each row the file behind it, the second the text to draw. Either may be empty
// or shorter, in which case the remaining rows get no such data.
void Remplit(QListWidget* liste, const QStringList& lignes, const QStringList& fichiers = {},
             const QStringList& montrees = {}) {
    // Painting is held back while rows are added one by one, and must be switched on again at the
    // end or the list would stay frozen on screen.
    liste->setUpdatesEnabled(false);
    liste->clear();
    liste->addItems(lignes);
    // Fichiers_lignes reads this role back, so a command gets the file name without having to
    // extract it from the displayed line.
    for (int i = 0; i < fichiers.size() && i < liste->count(); ++i) liste->item(i)->setData(Qt::UserRole, fichiers[i]);
    for (int i = 0; i < montrees.size() && i < liste->count(); ++i)
        liste->item(i)->setData(role_ligne_montree, montrees[i]);
    liste->setUpdatesEnabled(true);
}

// The row must exist: both users of a search result test for a negative index before coming here.
void Rend_courante(QListWidget* liste, int ligne) {
    liste->setCurrentRow(ligne);
    liste->scrollToItem(liste->item(ligne), QAbstractItemView::PositionAtTop);
}

}  // namespace

// The order matters. Construit creates the controls, Relie looks them up to connect them, and only
// then can the first presentation be applied and the missing commands greyed.
FRM_transfert::FRM_transfert(QWidget* parent) : QDialog(parent) {
    Construit();
    Relie();

    // Loading.
    C<QWidget>(QStringLiteral("BUT_recalcul_compo"))
        ->setVisible(configuration_site.NOM_FORMULATEUR == QLatin1String("VAZURA RUZUZAVURE"));
    if (configuration_site.RAFRAICHISSEMENT_AUTOMATIQUE) TIM_rafraichir->start();
    // The site can do without manual refreshing of labels and text files. The raw materials'
    // refresh button is not concerned and stays.
    if (!configuration_site.BOUTON_RAFRAICHIR) {
        C<QWidget>(QStringLiteral("BUT_rafraichir"))->hide();
        for (int i = 0; i < 2; ++i) C<QWidget>(QStringLiteral("BUT_rafraichir_formules_texte"), i)->hide();
    }
    // The site's printer while the window is open; the user's own comes back when it closes.
    imprimante_initiale = platform::Nom_imprimante();
    const QString generique = configuration_site.IMPRIMANTE_GENERIQUE;
    // The printer is changed only if the site's one is neither the user's default on arrival nor
    // the one already chosen by the program, which avoids a needless switch.
    if (generique != imprimante_initiale && generique != platform::nom_imprimante_courante)
        platform::Choisit_imprimante(generique);  // none of that name: no change
    presentation = Presentation_chargement();
    Applique(presentation);
    // Comes after Applique, which has just set the send buttons from the presentation, so that the
    // greying has the last word. Later calls of Applique consult a_venir themselves.
    Grise_a_venir();
    Relie_actions(*this);
    // What a transfer waits for (a server, a file) shows in the progress line while the window
    // keeps drawing (platform/ui/waiting.h).
    platform::annonce_attente = [this](const QString& texte) { Annonce_attente(texte); };
}

// A text announces a wait, an empty text ends it. Several announcements can follow one another
// before the end; only the first one saves what was shown, so the later ones cannot overwrite it.
void FRM_transfert::Annonce_attente(const QString& texte) {
    auto* cadre = C<QGroupBox>(QStringLiteral("FRA_avance"));
    auto* ligne = C<QLabel>(QStringLiteral("ZLB_avance"));
    if (!texte.isEmpty()) {
        // The command's own progress comes back once the wait is over.
        if (!attente_annoncee) {
            avance_avant = ligne->text();
            // isHidden() tells whether this frame itself was hidden, whereas isVisible() would
            // also be false because a parent is not shown, and the frame would then be wrongly
            // hidden afterwards.
            avance_visible_avant = !cadre->isHidden();
            attente_annoncee = true;
        }
        ligne->setText(texte);
        cadre->show();
        return;
    }
    // An end without a wait in progress changes nothing; otherwise it would put back a text saved
    // long ago.
    if (!attente_annoncee) return;
    // For example, with "3/10" on the line, waits "A" then "B" then an empty text bring back
    // "3/10", not "A", and the frame is hidden again if it was so before.
    attente_annoncee = false;
    ligne->setText(avance_avant);
    cadre->setVisible(avance_visible_avant);
}

// The global callback holds `this`, so it must be cleared before the window disappears, or the
// next wait would call into a destroyed object.
FRM_transfert::~FRM_transfert() {
    platform::annonce_attente = nullptr;
    // The name is read again now, since the printer may have changed while the window was open;
    // nothing is done if the user's own is already in place.
    if (platform::Nom_imprimante() != imprimante_initiale) platform::Choisit_imprimante(imprimante_initiale);
}

// Connects each control to its handler, once, from the constructor. Numbered controls are
// connected in loops that capture their index by value, and the handler uses that index to find
// its list or its sort order.
void FRM_transfert::Relie() {
    connect(BUT_usine, &QPushButton::clicked, this, [this] { Ouvre(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { Quitter(); });
    for (int i = 0; i < 3; ++i)
        Sur_clic(C<QRadioButton>(QStringLiteral("OPT_etat_production"), i), [this, i] {
            // The option is tested again on the click, so that the list is read only for a state
            // that is really selected.
            if (C<QRadioButton>(QStringLiteral("OPT_etat_production"), i)->isChecked()) Remplit_formules(i);
        });
    for (const char* nom : {"CHK_tri_formules", "CHK_etudes"})
        Sur_clic(C<QCheckBox>(QLatin1String(nom)), [this] {
            // The sort and study boxes change how the current state is listed. With no state
            // selected, Etat_selectionne returns -1 and there is nothing to read again.
            if (Etat_selectionne() >= 0) Remplit_formules(Etat_selectionne());
        });
    connect(LST_formules, &QListWidget::itemSelectionChanged, this, [this] { Clic_formules(); });
    // The production date of the versions sent is set as the box says, for this factory's sends.
    connect(C<QCheckBox>(QStringLiteral("CHK_maj_dt_pd")), &QCheckBox::toggled, this,
            [](bool coche) { configuration_site.MAJ_DATE_PROD_ORBEN = coche; });
    connect(C<QPushButton>(QStringLiteral("BUT_rafraichir")), &QPushButton::clicked, this,
            [this] { Remplit_etiquettes(); });
    for (int i = 0; i < 4; ++i)
        Sur_clic(C<QRadioButton>(QStringLiteral("OPT_tri"), i), [this, i] {
            if (!C<QRadioButton>(QStringLiteral("OPT_tri"), i)->isChecked()) return;
            // Remembered in the window, so that later refreshes, from the button or a sequence
            // code, keep the same order.
            tri_etiquettes = Tri_etiquettes(i);
            Remplit_etiquettes();
        });
    auto* sequence = C<foundation::Zone_saisie>(QStringLiteral("TXT_code_seq"));
    // Leaving the box and pressing Enter both confirm the code, so one entry can run
    // Code_sequence_saisi twice; doing so must stay harmless.
    connect(sequence, &foundation::Zone_saisie::Focus_perdu, this, [this] { Code_sequence_saisi(); });
    connect(sequence, &foundation::Zone_saisie::Touche_pressee, this, [this](int& code) {
        if (code == foundation::touche_entree) Code_sequence_saisi();
    });
    // Index 0 stands for formulas and 1 for labels for the search and the text files. For
    // LST_code, however, 0 and 1 are the two label lists.
    for (int i = 0; i < 2; ++i) {
        connect(C<QListWidget>(QStringLiteral("LST_code"), i), &QListWidget::itemSelectionChanged, this,
                [this, i] { Clic_etiquettes(i); });
        connect(C<QPushButton>(QStringLiteral("BUT_recherche"), i), &QPushButton::clicked, this,
                [this, i] { Recherche(i); });
        connect(C<foundation::Zone_saisie>(QStringLiteral("TXT_recherche"), i),
                &foundation::Zone_saisie::Touche_pressee, this, [this, i](int& code) {
                    if (code == foundation::touche_entree) Recherche(i);
                });
        connect(C<QPushButton>(QStringLiteral("BUT_rafraichir_formules_texte"), i), &QPushButton::clicked, this,
                [this, i] { Remplit_fichiers_texte(i); });
        // A change of path lists the folder again, but only once the window is shown: the
        // constructor also writes this box through Applique, and no folder should be read at that
        // point.
        connect(C<foundation::Zone_saisie>(QStringLiteral("DIR_texte"), i), &foundation::Zone_saisie::Change, this,
                [this, i] {
                    if (isVisible()) Remplit_fichiers_texte(i);
                });
    }
    // Not every family need have a format box, hence the null test. `activated` is emitted for a
    // choice by the user and not for Applique's setEditText, so applying a presentation does not
    // set off Format_texte_clic.
    for (int i = 0; i < famille::nombre; ++i)
        if (auto* format = C<QComboBox>(QStringLiteral("CBX_format_texte"), i))
            connect(format, &QComboBox::activated, this, [this, i] { Format_texte_clic(i); });
    // Only the list of labels already sent gets the jump by letter, done in eventFilter.
    C<QListWidget>(QStringLiteral("LST_code"), 1)->installEventFilter(this);
    // Changing inner tab changes which list the counters describe, so it goes through the same
    // handler as a selection.
    connect(SST_etiq, &QTabWidget::currentChanged, this, [this](int onglet) { Clic_etiquettes(onglet); });
    connect(C<QPushButton>(QStringLiteral("BUT_rafraichir_MP")), &QPushButton::clicked, this, [this] { Remplit_mp(); });
    for (int i = 0; i < 3; ++i)
        Sur_clic(C<QRadioButton>(QStringLiteral("OPT_tri_mp"), i), [this, i] {
            if (C<QRadioButton>(QStringLiteral("OPT_tri_mp"), i)->isChecked()) Remplit_mp();
        });
    Relie_commandes_transfert(*this);
    connect(TIM_rafraichir, &QTimer::timeout, this, [this] {
        // Every tenth tick, that is every ten minutes.
        if (++compteur_rafraichissement % 10 == 0) Active();
    });
}

void FRM_transfert::Grise_a_venir() {
    // The sending, printing, forcing and upkeep commands of this window: shown, greyed until they
    // are part of the program.
    const char* commandes[] = {"BUT_transfert_0",       "BUT_transfert_1",      "BUT_transfert_2",
                               "BUT_imprimer_0",        "BUT_imprimer_1",       "BUT_forcer",
                               "BUT_forcer_etiquettes", "BUT_apercu",           "BUT_selection_etiquettes",
                               "BUT_supplementations",  "BUT_formules_VELSORT", "BUT_controle_formule_QIR",
                               "BUT_formules_attente",  "BUT_supprimer_texte"};
    // The names are complete, index included. A control that does not exist is skipped, as is one
    // whose command Commande_reliee reports as connected.
    for (const char* nom : commandes)
        if (auto* w = C<QWidget>(QLatin1String(nom)); w && !Commande_reliee(QLatin1String(nom))) {
            // Disabling alone would not last, because Applique and Remplit_formules set the
            // buttons again. Being in this set is what keeps them grey.
            a_venir.insert(w);
            w->setEnabled(false);
        }
    // The formulas and the raw materials are sent: their buttons follow the opened factory.
    for (const char* nom : {"BUT_transfert_0", "BUT_transfert_2"}) a_venir.remove(C<QWidget>(QLatin1String(nom)));
    // The labels' once the label subsystems installed their commands.
    if (Transfert_etiquettes_usine) a_venir.remove(C<QWidget>(QStringLiteral("BUT_transfert_1")));
    // Applique never enables this button, and Montre_forcer_etiquettes only sets its visibility.
    // It must therefore be enabled here as soon as its command is installed.
    if (Force_etiquettes_envoyees) {
        auto* forcer = C<QWidget>(QStringLiteral("BUT_forcer_etiquettes"));
        a_venir.remove(forcer);
        forcer->setEnabled(true);
    }
}

// The base class goes first, so the window already counts as visible when Active tests isVisible()
// to learn whether an opening has closed it.
void FRM_transfert::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Active();
}

void FRM_transfert::Active() {
    // showEvent can arrive again, for instance after the window was minimised, and the factory
    // list must not be reloaded over an open factory.
    if (!premiere_activation) return;
    // Cleared before the work, not after: opening a factory may bring up other windows, and a new
    // show event during that time must not start everything again.
    premiere_activation = false;
    if (foundation::aucune_imprimante)
        for (const char* nom : {"BUT_imprimer_0", "BUT_imprimer_1"}) C<QWidget>(QLatin1String(nom))->setEnabled(false);
    for (QMenu* m : menus_usine)
        if (m->objectName() != QLatin1String("MNU_etiquettes")) m->menuAction()->setVisible(false);
    // Without Word the print buttons stay (they print on the printer); only the boxes that print
    // along with a send are hidden and unticked.
    const bool word = configuration_site.WORD_PRESENT;
    for (int i = 0; i < 2; ++i) {
        auto* impression = C<QCheckBox>(QStringLiteral("CHK_impression"), i);
        impression->setVisible(word);
        if (!word) impression->setChecked(false);
    }

    const QStringList usines = Usines_utilisateur(foundation::CODE_UTILISATEUR);
    CBX_usine->clear();
    CBX_usine->addItems(usines);
    nb_usines = int(usines.size());
    // The first factory is the fallback; the site's default replaces it below when the user has it
    // in his list.
    if (nb_usines > 0) CBX_usine->setCurrentIndex(0);
    foundation::Agrandit_liste_deroulante(*CBX_usine, 25);
    if (usines.contains(configuration_site.USINE_DEFAUT))
        CBX_usine->setCurrentIndex(int(usines.indexOf(configuration_site.USINE_DEFAUT)));
    repaint();
    // With a single factory there is nothing to choose, so it is opened at once.
    if (nb_usines == 1) Ouvre();
    // A factory given on the command line is opened as if typed in the box. The visibility test
    // covers the case where the opening just above has already closed the window.
    if (!foundation::usine_ligne_commande.isEmpty() && isVisible()) {
        CBX_usine->setEditText(foundation::usine_ligne_commande);
        repaint();
        Ouvre();
    }
    if (!isVisible()) return;  // the opening closed the window
    C<QCheckBox>(QStringLiteral("CHK_maj_dt_pd"))->setChecked(configuration_site.MAJ_DATE_PROD_ORBEN);
    if (auto* pb = C<QWidget>(QStringLiteral("LST_pb"))) pb->hide();
}

// Opens the factory named in the box. Ouvre_usine does the work and describes the result in
// `presentation`; this method only shows it, or closes the window if the outcome demands it.
void FRM_transfert::Ouvre() {
    Issue_ouverture issue;
    {
        // The block limits the wait cursor to the opening itself; Applique_listes sets its own.
        foundation::Sablier sablier;
        issue = Ouvre_usine(CBX_usine->currentText(), CHK_sans_etiquettes->isChecked(), presentation);
        Applique(presentation);
    }
    if (issue == Issue_ouverture::Fenetre_fermee) {
        // Set before done(), so that closeEvent and reject let the closing through instead of
        // sending it back to Quitter and its question.
        en_fermeture = true;
        done(QDialog::Rejected);
        return;
    }
    // Comes after Applique because the lists are read according to the boxes it filled: folder,
    // file name and format. The page is told last, through a method found by name, so it needs no
    // shared header.
    Applique_listes(presentation);
    // The production retrieval tab shows again what it holds for this factory.
    if (QWidget* page = pages[7]; page && page->metaObject()->indexOfMethod("Usine_ouverte()") >= 0)
        QMetaObject::invokeMethod(page, "Usine_ouverte", Qt::DirectConnection);
}

void FRM_transfert::Montre_onglets(const Presentation_transfert& p) {
    for (int i = 0; i < 10; ++i) {
        // Tab numbers are those of `pages` in Construit; the arrays of the presentation must have
        // ten entries in the same order.
        foundation::Montre_onglet(SST_chemins, i, p.onglet_visible[size_t(i)]);
        SST_chemins->setTabEnabled(i, p.onglet_actif[size_t(i)]);
    }
    // A hidden tab is never made current; in that case the tab widget keeps its own choice.
    if (p.onglet_visible[size_t(p.onglet_courant)]) SST_chemins->setCurrentIndex(p.onglet_courant);
    // Needed after each change of visible tabs, since the width they take depends on which ones
    // are shown.
    Ajuste_aux_onglets();
}

void FRM_transfert::Ajuste_aux_onglets() {
    QTabBar* barre = SST_chemins->tabBar();
    // The tab bar's own font, back to the window's before each factory: a factory with few tabs
    // gets them at full size.
    barre->setFont(QFont());
    // Pending layout changes are carried out now, or the widths measured next would be those from
    // before the tabs changed.
    if (QLayout* l = layout()) l->activate();
    // What the window needs around its tab bar, and the width that shows every visible tab.
    const int marges = width() - SST_chemins->width() + 8;
    // Evaluated again at each call, so it follows the tabs' current font. With a bar of 1300
    // pixels and 38 around it, 1338 are wanted.
    const auto voulue = [&] { return barre->sizeHint().width() + marges; };
    if (voulue() <= width()) return;
    // First the window widens as far as the screen lets it, centred again over its parent...
    int large = voulue();
    // On a screen 1366 wide the limit is 1346: a wish of 1338 is granted in full, one of 1438 is
    // cut to 1346 and leads to the smaller font below.
    if (const QScreen* ecran = screen()) large = std::min(large, ecran->availableGeometry().width() - 20);
    if (large > width()) {
        resize(large, height());
        foundation::Centre_fenetre(this);
    }
    // ...then, where even that is too narrow (every tab of a factory that has them all, on a
    // laptop's screen), the tabs' captions are drawn a point smaller. The captions stay whole.
    if (voulue() > width()) {
        QFont petite = barre->font();
        petite.setPointSizeF(petite.pointSizeF() - 1);
        barre->setFont(petite);
    }
}

// Copies the whole presentation to the controls and reads nothing back, so it can be called at any
// time: at loading, after an opening, after leaving a factory. Controls that may be absent are
// tested for null; the others must have been built by Construit or by a tab's page.
void FRM_transfert::Applique(const Presentation_transfert& p) {
    using foundation::Nom_element;
    Montre_onglets(p);
    for (int i = 0; i < famille::nombre; ++i) {
        if (auto* w = C<QWidget>(QStringLiteral("FRA_fichier"), i)) w->setVisible(!p.chemins_saisis);
        if (auto* w = C<QWidget>(QStringLiteral("FRA_fichier_ad"), i)) w->setVisible(p.chemins_saisis);
        const Boites_famille& b = p.familles[size_t(i)];
        // Writes one box of the current family and skips it if that family does not have it, which
        // lets the lines below treat origins and destinations alike.
        const auto texte = [&](const char* nom, const QString& valeur) {
            if (auto* z = C<QLineEdit>(QLatin1String(nom), i)) z->setText(valeur);
        };
        texte("TXT_dsn", b.dsn);
        texte("TXT_uid", b.uid);
        texte("TXT_pwd", b.pwd);
        // The same path goes to the typed form and to the folder form; only one of the two is
        // visible, but neither is left with the path of the previous factory.
        texte("TXT_fichier_ad", b.chemin);
        texte("DIR_texte", b.chemin);
        texte("TXT_nom_texte", b.nom);
        texte("TXT_email_texte", b.email);
        texte("TXT_ftp_texte", b.ftp);
        if (auto* lecteur = C<QComboBox>(QStringLiteral("DRV_texte"), i)) {
            // The list holds just the drive of this family, or nothing, so the previous factory's
            // entry has to go first.
            lecteur->clear();
            if (!b.lecteur.isEmpty()) lecteur->addItem(b.lecteur);
        }
        if (auto* format = C<QComboBox>(QStringLiteral("CBX_format_texte"), i)) format->setEditText(b.format);
        for (const char* nom : {"ZLB_nom_transfert_gestion", "TXT_nom_texte"})
            if (auto* w = C<QWidget>(QLatin1String(nom), i)) w->setVisible(b.nom_visible);
        for (const char* nom : {"ZLB_email_texte", "TXT_email_texte"})
            if (auto* w = C<QWidget>(QLatin1String(nom), i)) w->setVisible(b.email_visible);
        for (const char* nom : {"ZLB_ftp_texte", "TXT_ftp_texte"})
            if (auto* w = C<QWidget>(QLatin1String(nom), i)) w->setVisible(b.ftp_visible);
        const Confirmation_courriel& c = p.confirmations[size_t(i)];
        if (auto* coche = C<QCheckBox>(QStringLiteral("CHK_email_confirmation"), i)) {
            coche->setChecked(c.cochee);
            C<QWidget>(QStringLiteral("FRA_email_confirmation"), i)->setVisible(c.cochee);
            texte("TXT_email_confirmation_1", c.adresse_1);
            texte("TXT_email_confirmation_2", c.adresse_2);
        }
    }
    // Shows frame `montre` among `nombre` frames of the same name. With 1 out of 3, frames 0 and 2
    // are hidden and 1 is shown; a negative value leaves them as they were. The count must not
    // exceed the frames built, as they are used without a null test.
    const auto cadres = [&](const char* nom, int montre, int nombre) {
        if (montre < 0) return;
        for (int k = 0; k < nombre; ++k) C<QWidget>(QLatin1String(nom), k)->setVisible(k == montre);
    };
    cadres("FRA_origine", p.cadres.origine, 3);
    cadres("FRA_origine_etiquettes", p.cadres.origine_etiquettes, 3);
    cadres("FRA_origine_mp", p.cadres.origine_mp, 2);
    cadres("FRA_destination", p.cadres.destination, 2);
    cadres("FRA_destination_usine", p.cadres.destination_usine, 2);
    cadres("FRA_destination_etiquettes", p.cadres.destination_etiquettes, 2);
    cadres("FRA_destination_matieres", p.cadres.destination_matieres, 2);

    LST_masques->clear();
    LST_masques->addItems(p.masques);
    // The first mask is selected in advance; with an empty list this has no effect.
    LST_masques->setCurrentRow(0);
    C<QWidget>(QStringLiteral("FRA_masque"))->setVisible(p.masques_visibles);

    const std::pair<const char*, bool> menus[] = {
        {"MNU_matieres", p.menu_matieres_visible},
        {"MNU_formules", p.menu_formules_visible},
        {"MNU_supplementations", p.menu_supplementations},
        {"MNU_especes_supplementations", p.menu_especes_supplementations},
        {"MNU_formules_supplementees", p.menu_formules_supplementees},
        {"MNU_etiquettes", p.menu_etiquettes},
        {"MNU_commandes", p.menu_commandes},
        {"MNU_quambel", p.menu_quambel},
    };
    for (const auto& [nom, visible] : menus) C<QMenu>(QLatin1String(nom))->menuAction()->setVisible(visible);
    // The restricted mode (re-sending only) greys the code upkeep.
    C<QMenu>(QStringLiteral("MNU_matieres"))->menuAction()->setEnabled(p.menu_matieres_actif);
    C<QMenu>(QStringLiteral("MNU_formules"))->menuAction()->setEnabled(p.menu_formules_actif);

    const std::pair<const char*, bool> visibles[] = {
        {"BUT_formules_VELSORT", p.formules_velsort},
        {"BUT_controle_formule_QIR", p.controle_formule_qir},
        {"BUT_formules_attente", false},
        {"BUT_selection_etiquettes", p.selection_etiquettes},
        {"BUT_supplementations", p.supplementations},
        {"CHK_etiq_suppl", p.supplementations},
        {"CHK_kaplund", p.kaplund_visible},
        {"BUT_forcer", p.forcer_visible},
        {"BUT_changer_date", p.changer_date_visible},
        {"BUT_visu_fichier", p.visu_fichier_visible},
        {"FRA_erreurs", p.erreurs_visibles},
        {"LST_pb", p.erreurs_visibles},
        {"FRA_QIR", p.fra_qir_visible},
    };
    // The retrieval tab's controls are those of its page, absent when none is part of the program.
    for (const auto& [nom, visible] : visibles)
        if (auto* w = C<QWidget>(QLatin1String(nom))) w->setVisible(visible);
    C<QCheckBox>(QStringLiteral("CHK_kaplund"))->setChecked(p.kaplund_coche);
    C<QCheckBox>(QStringLiteral("CHK_maj_dt_pd"))->setChecked(p.maj_dt_pd_coche);
    C<QWidget>(QStringLiteral("BUT_rafraichir"))->setEnabled(p.rafraichir_actif);
    C<QWidget>(QStringLiteral("BUT_rafraichir_MP"))->setEnabled(p.rafraichir_mp_actif);
    C<QWidget>(QStringLiteral("FRA_date_QIR"))->setEnabled(p.date_qir_actif);
    for (int i = 0; i < 3; ++i) {
        QWidget* b = C<QWidget>(QStringLiteral("BUT_transfert"), i);
        // Two conditions: the factory allows the sending, and the command exists. Without the
        // second, opening a factory would wake a button that does nothing.
        b->setEnabled(p.transfert_actif[size_t(i)] && !a_venir.contains(b));
    }
    // Starting a timer that already runs begins its interval again, so each presentation applied
    // pushes the next automatic retrieval back to a full interval.
    if (p.recup_auto)
        Tim_recup->start();
    else
        Tim_recup->stop();
    const QDate periode[] = {p.du, p.au};
    // The boxes belong to the retrieval page and may be absent. A null date gives an empty string,
    // so a factory without a period empties them.
    for (int i = 0; i < 2; ++i)
        if (auto* boite = C<QLineEdit>(QStringLiteral("TXT_du_au"), i))
            boite->setText(periode[i].toString(QStringLiteral("dd/MM/yyyy")));

    ZLB_rappel_formules->setText(p.rappel_formules);
    ZLB_rappel_etiquettes->setText(p.rappel_etiquettes);
    FRA_transfert->setVisible(p.transfert_visible);
    FRA_usine->setEnabled(p.usine_active);
    // More than a caption: Quitter compares this text with "&Sortir" to know whether a factory is
    // open. Changing the wording in one place only would break the way out.
    BUT_quitter->setText(p.quitter);
}

// Loads the lists the opened factory needs, as its flags say. It is separate from Applique because
// these readings can take time and are not wanted at loading or when a factory is left.
void FRM_transfert::Applique_listes(const Presentation_transfert& p) {
    foundation::Sablier sablier;
    auto* a_produire = C<QRadioButton>(QStringLiteral("OPT_etat_production"), 0);
    a_produire->setEnabled(p.option_a_produire_active);
    // A negative state means that no option is to be ticked for this factory.
    if (p.etat_formules >= 0) Coche(C<QRadioButton>(QStringLiteral("OPT_etat_production"), p.etat_formules), true);
    if (p.rafraichir_fichiers_formules) Remplit_fichiers_texte(0);
    Ecrit_journal(QStringLiteral("Formules rafraichies"));
    SST_etiq->setTabEnabled(0, p.onglet_a_envoyer_actif);
    if (p.rafraichir_etiquettes) {
        SST_etiq->setCurrentIndex(p.onglet_etiquettes);
        // The labels are not read when the user asked to transfer formulas only, which spares a
        // long reading; the inner tab is still set.
        if (!CHK_sans_etiquettes->isChecked()) Remplit_etiquettes();
    }
    // Index 1 is the labels' text origin: the files are listed by the format that Applique has
    // just written in the box.
    if (p.rafraichir_fichiers_etiquettes) Format_texte_clic(1);
    // The factory before may have left it shown or hidden: it follows this one's origin and tab.
    Montre_forcer_etiquettes();
    if (p.rafraichir_mp) Remplit_mp();
}

// Returns the index of the ticked state, or -1 if none is; callers must test it before using it as
// a state.
int FRM_transfert::Etat_selectionne() const {
    for (int i = 0; i < 3; ++i)
        if (C<QRadioButton>(QStringLiteral("OPT_etat_production"), i)->isChecked()) return i;
    return -1;
}

void FRM_transfert::Remplit_formules(int etat) {
    Ecrit_journal(QStringLiteral("Rafraichissement des formules disponibles"));
    // Text origins have no such list, so the method stops before it touches the controls or the
    // list.
    if (usine.TYPE_ORIGINE != QLatin1String("ORBEN")) return;
    const bool a_produire = etat == 0;
    auto* forcer = C<QWidget>(QStringLiteral("BUT_forcer"));
    // Forcing applies only to formulas still to be produced, and the button stays grey in any case
    // while its command is in a_venir.
    forcer->setEnabled(a_produire && !a_venir.contains(forcer));
    C<QWidget>(QStringLiteral("CHK_maj_dt_pd"))->setVisible(a_produire);
    // Shared with the database exports, which thus learn which kind of list the selected formulas
    // come from. It must follow the option each time the list is read.
    formats::formules_a_produire = a_produire;
    const auto e = Etat_production(etat);
    tri_formules = Tri_formules(e, C<QCheckBox>(QStringLiteral("CHK_tri_formules"))->isChecked());
    foundation::Sablier sablier;
    // Emptied before the query, so that the formulas of the previous state do not remain on screen
    // while the new ones are read.
    LST_formules->clear();
    // Each formula shows its whole name, which its line cuts at 30 characters.
    QStringList descriptions;
    const QStringList lignes =
        Liste_formules(e, tri_formules, C<QCheckBox>(QStringLiteral("CHK_etudes"))->isChecked(), &descriptions);
    // Each item keeps its raw record as text and gets the full-name version as the text to draw.
    // `descriptions` must run parallel to `lignes` for the names to fall on the right rows.
    Remplit(LST_formules, lignes, {}, Lignes_formules_en_colonnes(lignes, descriptions));
    // Called directly to bring the counter and the choice box in line with the new list, without
    // depending on a selection signal.
    Clic_formules();
}

void FRM_transfert::Clic_formules() {
    const auto n = LST_formules->selectedItems().size();
    C<QLineEdit>(QStringLiteral("TXT_nb_formules"))->setText(QString::number(n));
    // The choice of a formula only makes sense for one formula at a time, and for factories that
    // manage supplemented formulas.
    C<QWidget>(QStringLiteral("CHK_choix_formule"))->setVisible(n == 1 && usine.GESTION_SUPPL_FORM);
}

// Reads both label lists in one go, with the sequence code as typed and the order last chosen, and
// keeps what the reading returned in lecture_etiquettes for later use.
void FRM_transfert::Remplit_etiquettes() {
    foundation::Sablier sablier;
    Listes_etiquettes listes;
    Remplit_listes_etiquettes(C<QLineEdit>(QStringLiteral("TXT_code_seq"))->text(), tri_etiquettes, listes);
    lecture_etiquettes = listes.lecture;
    Remplit(C<QListWidget>(QStringLiteral("LST_code"), 0), listes.a_envoyer);
    Remplit(C<QListWidget>(QStringLiteral("LST_code"), 1), listes.deja_envoyees);
    C<QLineEdit>(QStringLiteral("TXT_nb_etiquettes"))->setText(QString::number(listes.a_envoyer.size()));
    // The lists have just been refilled, so nothing is selected any more.
    C<QLineEdit>(QStringLiteral("TXT_nb_etiquettes_sel"))->setText(QStringLiteral("0"));
}

void FRM_transfert::Clic_etiquettes(int indice) {
    // Only the list shown speaks for the tab: the other one's selection changes when the program
    // fills it again (a refresh, the opening of the next factory), and it would hide "&Forcer" from
    // "A envoyer" and give its counts.
    if (indice != SST_etiq->currentIndex()) return;
    auto* liste = C<QListWidget>(QStringLiteral("LST_code"), indice);
    if (!liste) return;
    C<QLineEdit>(QStringLiteral("TXT_nb_etiquettes_sel"))->setText(QString::number(liste->selectedItems().size()));
    C<QLineEdit>(QStringLiteral("TXT_nb_etiquettes"))->setText(QString::number(liste->count()));
    Montre_forcer_etiquettes();
}

void FRM_transfert::Montre_forcer_etiquettes() {
    // Forcing is offered only from the first inner tab, and only when the labels come from the
    // database. Both can change separately, so this is called on a change of tab and on the
    // opening of a factory.
    C<QWidget>(QStringLiteral("BUT_forcer_etiquettes"))
        ->setVisible(SST_etiq->currentIndex() == 0 && usine.TYPE_ORIGINE_ETIQ == QLatin1String("ORBEN"));
}

void FRM_transfert::Code_sequence_saisi() {
    auto* boite = C<QLineEdit>(QStringLiteral("TXT_code_seq"));
    // Typed " ab1 ", the code becomes "AB1", and the box shows what will really be searched.
    // Running it again on that result gives the same code.
    const QString code = boite->text().toUpper().trimmed();
    boite->setText(code);
    // An emptied box keeps the lists as they are until the next refresh.
    if (!code.isEmpty()) Remplit_etiquettes();
}

void FRM_transfert::Remplit_mp() {
    foundation::Sablier sablier;
    // If no option is ticked the order stays 0, the sort by code, so the list is filled in any
    // case.
    int tri = 0;
    for (int i = 0; i < 3; ++i)
        if (C<QRadioButton>(QStringLiteral("OPT_tri_mp"), i)->isChecked()) tri = i;
    LST_mp->clear();
    Remplit(LST_mp, Liste_mp(Tri_mp(tri)));
}

void FRM_transfert::Remplit_fichiers_texte(int indice) {
    // Any index other than 0 is treated as the labels' one, since only these two origins have a
    // file list.
    const int i = indice == 0 ? 0 : 1;
    const QString dossier = C<QLineEdit>(QStringLiteral("DIR_texte"), i)->text();
    const QString nom = C<QLineEdit>(QStringLiteral("TXT_nom_texte"), i)->text();
    // The extension is worked out from both the file name and the format, unlike in
    // Format_texte_clic, where the format alone is used.
    const QString extension =
        Extension_fichiers(nom, C<QComboBox>(QStringLiteral("CBX_format_texte"), i)->currentText());
    auto* liste = C<QListWidget>(QStringLiteral("LST_formules_texte"), i);
    if (i == 0) {
        // An output of the call: it stays at -1 when no file is to be selected, and then the list
        // keeps no current row.
        int selection = -1;
        Remplit(liste, Liste_fichiers_formules(dossier, extension, nom, selection));
        if (selection >= 0) liste->setCurrentRow(selection);
    } else {
        QStringList fichiers;
        const QStringList lignes = Liste_fichiers_etiquettes(dossier, extension, &fichiers);
        // For labels the line shown is not the file name, so the names are passed along and stored
        // on the rows.
        Remplit(liste, lignes, fichiers);
    }
    C<QWidget>(QStringLiteral("BUT_supprimer_texte"))->setVisible(LST_formules->count() < 2);
}

// What a format means depends on the family: at the factory destination it decides whether a file
// name is asked for, at the two origins it lists the files again, and elsewhere it changes
// nothing.
void FRM_transfert::Format_texte_clic(int indice) {
    const QString format = C<QComboBox>(QStringLiteral("CBX_format_texte"), indice)->currentText();
    if (indice == famille::usine) {
        // With the format "LLB" the file name and its caption disappear together; any other format
        // brings them back.
        const bool nom = format != QLatin1String("LLB");
        C<QWidget>(QStringLiteral("ZLB_nom_transfert_gestion"), 3)->setVisible(nom);
        C<QWidget>(QStringLiteral("TXT_nom_texte"), 3)->setVisible(nom);
        return;
    }
    if (indice > 1) return;
    const QString dossier = C<QLineEdit>(QStringLiteral("DIR_texte"), indice)->text();
    int selection = -1;
    QStringList fichiers;
    // No file name is passed and the row proposed in `selection` is not used: a change of format
    // shows the matching files without choosing one. For formulas `fichiers` stays empty, so no
    // name is stored on the rows.
    const QStringList lignes = indice == 0 ? Liste_fichiers_formules(dossier, format, QString(), selection)
                                           : Liste_fichiers_etiquettes(dossier, format, &fichiers);
    Remplit(C<QListWidget>(QStringLiteral("LST_formules_texte"), indice), lignes, fichiers);
}

// Index 0 searches a factory code among the formulas, 1 a management code among the labels. The
// formulas always go through the database first; the labels do so only when the list of those
// already sent does not have the code.
void FRM_transfert::Recherche(int indice) {
    auto* boite = C<QLineEdit>(QStringLiteral("TXT_recherche"), indice);
    const QString code = boite->text().toUpper().trimmed();
    boite->setText(code);
    if (code.isEmpty()) {
        MsgBox(QStringLiteral("Indiquez le code à chercher !"));
        return;
    }
    if (indice == 0) {
        Resultat_recherche r;
        {
            foundation::Sablier sablier;
            // The reading sits in its own block so that the wait cursor is gone before the message
            // box asks for a click.
            r = Recherche_code_usine(code);
        }
        MsgBox(r.message);
        const int ligne = Cherche_ligne_formule(Lignes(LST_formules), r.numero);
        // An empty number means the code was not found, and must not pass for a match even if the
        // search returned a row.
        if (ligne >= 0 && !r.numero.isEmpty())
            Rend_courante(LST_formules, ligne);
        else
            MsgBox(QStringLiteral("Je ne le trouve pas dans cette liste..."));
        return;
    }
    auto* envoyees = C<QListWidget>(QStringLiteral("LST_code"), 1);
    const int ligne = Cherche_ligne_etiquette(Lignes(envoyees), code);
    if (ligne >= 0) {
        Rend_courante(envoyees, ligne);
        return;
    }
    Resultat_recherche r;
    {
        foundation::Sablier sablier;
        r = Recherche_code_gestion(code);
    }
    MsgBox(r.message);
}

// Serves two watched objects: the label of the last retrieval, whose visibility is passed on to
// its scroll area, and the list of labels already sent, where a letter jumps to a row. Everything
// else goes to the base class.
bool FRM_transfert::eventFilter(QObject* objet, QEvent* e) {
    if (defile_recup_auto && objet == defile_recup_auto->widget() &&
        (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent))
        defile_recup_auto->setVisible(e->type() == QEvent::ShowToParent);
    auto* envoyees = C<QListWidget>(QStringLiteral("LST_code"), 1);
    if (objet == envoyees && e->type() == QEvent::KeyPress) {
        const QString texte = static_cast<QKeyEvent*>(e)->text();
        // Arrows and function keys give no text, and are left to the list.
        if (texte.size() == 1) {
            // The search starts from the current row, which lets the same letter typed again move
            // on. A negative result means no row matches.
            const int ligne = Saut_lettre(Lignes(envoyees), envoyees->currentRow(), texte.at(0));
            if (ligne >= 0) {
                Rend_courante(envoyees, ligne);
                return true;
            }
            // Other keys keep the list's own behaviour only when they are not letters.
            if (texte.at(0).toUpper() >= QLatin1Char('A') && texte.at(0).toUpper() <= QLatin1Char('Z')) return true;
        }
    }
    return QDialog::eventFilter(objet, e);
}

bool FRM_transfert::Corrections_modifiees() const {
    // The production records tab's page, when the program has one, tells whether its grid differs
    // from what it last loaded or saved.
    bool modifiees = false;
    if (QWidget* page = pages[8]; page && page->metaObject()->indexOfMethod("Donnees_modifiees()") >= 0)
        QMetaObject::invokeMethod(page, "Donnees_modifiees", Qt::DirectConnection, Q_RETURN_ARG(bool, modifiees));
    // Stays false when the page has no such method, so leaving then asks nothing about
    // corrections.
    return modifiees;
}

// With no factory open it closes the window. Otherwise it asks its questions in turn, and each
// refusal returns before anything of the window's state has changed; only then is the factory
// left.
void FRM_transfert::Quitter() {
    if (BUT_quitter->text() != QLatin1String("&Sortir")) {
        // The connections are given up before the window closes, since no factory is using them
        // any more.
        foundation::Libere_connexions();
        en_fermeture = true;
        accept();
        return;
    }
    if (MsgBox(QStringLiteral("Etes-vous sûr de ne plus vouloir transférer pour cette usine ?"),
               platform::Boutons::OuiNon) != platform::Reponse::Oui)
        return;
    // The production retrieval tab gives a text factory's unposted lines back to its retrieval file;
    // it may keep the factory open (a file that cannot be written, a line the user keeps).
    if (QWidget* page = pages[7]) {
        bool quitter = true;
        if (page->metaObject()->indexOfMethod("Quitte_usine()") >= 0)
            QMetaObject::invokeMethod(page, "Quitte_usine", Qt::DirectConnection, Q_RETURN_ARG(bool, quitter));
        if (!quitter) return;
    }
    // Whatever the kind of production base: the records typed are lost the same way.
    if (Corrections_modifiees() &&
        MsgBox(QStringLiteral("Vous avez modifié les données QIR, êtes-vous sûr de ne pas les enregistrer ?"),
               platform::Boutons::OuiNon) != platform::Reponse::Oui)
        return;
    // Quambel works on the factory left.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FRM_quambel") && w->isVisible()) w->close();
    // Quitte_usine is given the number of factories and tells whether the window should close too.
    // If not, it has put in `presentation` the state that is applied below.
    const bool ferme = Quitte_usine(nb_usines, presentation);
    if (ferme) {
        en_fermeture = true;
        accept();
        return;
    }
    Applique(presentation);
    // Belongs to the retrieval page, which may be absent, hence the test, while FRA_fabr below is
    // required.
    if (auto* recup = C<QWidget>(QStringLiteral("BUT_recup"))) recup->setEnabled(true);
    C<QWidget>(QStringLiteral("FRA_fabr"))->hide();
    // Puts the user back on the factory list, ready to open another one.
    CBX_usine->setFocus();
}

void FRM_transfert::reject() {
    // Escape and the window's close box leave as "&Quitter" / "&Sortir" does.
    if (en_fermeture) {
        // Reached once the closing has been decided, when asking again would loop back into
        // Quitter.
        QDialog::reject();
        return;
    }
    Quitter();
}

void FRM_transfert::closeEvent(QCloseEvent* e) {
    // A close request from the user is refused and handed to Quitter, which closes the window
    // itself if all is agreed. A closing already under way, one with a result set or a window
    // already hidden passes straight through.
    if (!en_fermeture && result() == 0 && isVisible()) {
        e->ignore();
        Quitter();
        return;
    }
    QDialog::closeEvent(e);
}

// exec() returns only when the window is closed. The window is a local object, so its destructor
// then runs at once and gives back the user's printer.
void Ouvre_transferts(QWidget* parent) {
    FRM_transfert fenetre(parent);
    fenetre.exec();
}

// Gives the names stored by Remplit, in the order of the rows and not of the clicks. A row without
// a stored name yields an empty string rather than being skipped.
QStringList Fichiers_lignes(const QListWidget* liste, bool selectionnees) {
    QStringList fichiers;
    for (int i = 0; i < liste->count(); ++i)
        if (!selectionnees || liste->item(i)->isSelected()) fichiers << liste->item(i)->data(Qt::UserRole).toString();
    return fichiers;
}

}  // namespace transfer
