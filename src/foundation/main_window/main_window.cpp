/*
 * Runs the program's main window: its menus open the other windows, and Active brings menus, boxes
 * and logo back in line with the global modes, rights and site settings. Active runs on each
 * window activation and again after Ouvre, so it must stand being repeated and even re-entered.
 * Menu entries tied to a window are listed in menus_fenetres, which Active uses to grey them. The
 * debug boxes and menus go through Applique_debogage, which guards itself with en_activation.
 * Closing the window releases the databases and ends the program.
 */
#include "foundation/main_window/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QMenuBar>
#include <QPixmap>

#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/main_window/journal_window.h"
#include "foundation/main_window/window_registry.h"
#include "foundation/own_database/own_database.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "foundation/startup/system_services.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/system/program_state.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace foundation {
namespace {
// Both replacements are static and so outlive any one window. Emptying them makes Active fall back
// on Compte_usines_base and droits_administrateur.
const platform::Reinitialisation reinitialisation([] {
    FRM_menuprin::compte_usines = nullptr;
    FRM_menuprin::administrateur = nullptr;
});

// Twips of the original layout, at 15 twips a pixel.
constexpr int Pixels(int twips) { return twips / 15; }
}  // namespace

FRM_menuprin::FRM_menuprin(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FRM_menuprin"));
    setWindowTitle(QStringLiteral("PIRANDEL"));
    // The close button is taken out of the title bar; the Quitter entry calls close() instead,
    // which leads to closeEvent.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(800, 560);
    Garde_centree(this);  // no parent: on the screen

    auto* centre = new QWidget(this);
    setCentralWidget(centre);

    QMenuBar* barre = menuBar();
    MNU_usines =
        Ajoute_menu_fenetre(nullptr, QStringLiteral("MNU_usines"), QStringLiteral("&Usines"), Fenetre_menu::Usines);
    MNU_transfert =
        Ajoute_menu(nullptr, QStringLiteral("MNU_transfert"), QStringLiteral("&Transfert"), [this] { Transfert(); });
    // This entry runs Transfert(), which checks for factories first, so it is not built by
    // Ajoute_menu_fenetre. It has to be listed by hand for Active to grey it when its window is
    // not registered.
    menus_fenetres.push_back({MNU_transfert, Fenetre_menu::Transfert});
    MNU_supplementations =
        Ajoute_menu(nullptr, QStringLiteral("MNU_supplementations"), QStringLiteral("&Supplémentations"),
                    [this] { Ouvre(int(Fenetre_menu::Supplementation)); });
    MNU_supplementations->setVisible(false);  // never shown

    MNU_options = barre->addMenu(QStringLiteral("&Options"));
    MNU_options->setObjectName(QStringLiteral("MNU_options"));
    MNU_options->menuAction()->setObjectName(QStringLiteral("MNU_options"));
    Ajoute_menu_fenetre(MNU_options, QStringLiteral("MNU_compactage_base"), QStringLiteral("&Compactage de la base"),
                        Fenetre_menu::Reparation_base);
    MNU_utilisateurs = Ajoute_menu_fenetre(MNU_options, QStringLiteral("MNU_utilisateurs"),
                                           QStringLiteral("&Utilisateurs"), Fenetre_menu::Utilisateurs);
    MNU_droits =
        Ajoute_menu_fenetre(MNU_options, QStringLiteral("MNU_droits"), QStringLiteral("&Droits"), Fenetre_menu::Droits);
    Ajoute_menu_fenetre(MNU_options, QStringLiteral("MNU_recodif"),
                        QStringLiteral("&Recodification (Spec, MP ou Gescom)"), Fenetre_menu::Recodif);
    Ajoute_menu_fenetre(MNU_options, QStringLiteral("MNU_transfert_VESTRIM"),
                        QStringLiteral("Transfert des tables VESTRIM"), Fenetre_menu::Transfert_VESTRIM);
    Ajoute_menu_fenetre(MNU_options, QStringLiteral("MNU_especes"), QStringLiteral("&Especes"), Fenetre_menu::Especes);
    Ajoute_menu_fenetre(MNU_options, QStringLiteral("MNU_commerciaux"), QStringLiteral("&Commerciaux"),
                        Fenetre_menu::Commerciaux);
    MNU_parametres = Ajoute_menu_fenetre(MNU_options, QStringLiteral("MNU_parametres"), QStringLiteral("Paramètres"),
                                         Fenetre_menu::Parametres);
    Ajoute_menu_fenetre(MNU_options, QStringLiteral("MNU_imprimante"), QStringLiteral("Imprimante par défaut"),
                        Fenetre_menu::Imprimante);
    Ajoute_menu_fenetre(MNU_options, QStringLiteral("MNU_interdits"), QStringLiteral("Interdits"),
                        Fenetre_menu::Interdits);
    QMenu* debogage = MNU_options->addMenu(QStringLiteral("Debogage"));
    debogage->setObjectName(QStringLiteral("MNU_debogage"));
    debogage->menuAction()->setObjectName(QStringLiteral("MNU_debogage"));
    MNU_mode_debogage =
        Ajoute_menu(debogage, QStringLiteral("MNU_mode_debogage"), QStringLiteral("Mode débogage"), [this] {
            // The click has already turned the mark over.
            Bascule_mode_debogage(!MNU_mode_debogage->isChecked(), mode_debogage, mode_verbeux);
            Applique_debogage();
        });
    MNU_mode_debogage->setCheckable(true);
    MNU_verbeux = Ajoute_menu(debogage, QStringLiteral("MNU_verbeux"), QStringLiteral("Mode verbeux"), [this] {
        // The flag decides, not the mark the click has just changed: Applique_debogage sets the
        // mark again from the computed state.
        mode_verbeux = !mode_verbeux;
        Applique_debogage();
    });
    MNU_verbeux->setCheckable(true);
    Ajoute_menu(nullptr, QStringLiteral("MNU_quitter"), QStringLiteral("&Quitter"), [this] { close(); });
    Ajoute_menu_fenetre(nullptr, QStringLiteral("MNU_a_propos"), QStringLiteral("&A propos"), Fenetre_menu::A_propos);

    BUT_visu_debogage = Cree_bouton(centre, QStringLiteral("BUT_visu_debogage"), QStringLiteral("Visu"));
    BUT_visu_debogage->setToolTip(QStringLiteral("Permet de visualiser le journal de débogage"));
    BUT_visu_debogage->setGeometry(10, 10, 50, 24);
    connect(BUT_visu_debogage, &QPushButton::clicked, this, [this] { Montre_journal(this); });

    BUT_efface_debogage = Cree_bouton(centre, QStringLiteral("BUT_efface_debogage"), QStringLiteral("Del"));
    BUT_efface_debogage->setToolTip(QStringLiteral("Permet d'effacer le journal de débogage pour le réinitialiser"));
    BUT_efface_debogage->setGeometry(65, 10, 50, 24);
    connect(BUT_efface_debogage, &QPushButton::clicked, this, [this] {
        Efface_journal();
        // With false, a journal that is gone after the deletion brings no message; if a file is
        // still there, it is shown.
        Montre_journal(this, false);
    });

    CHK_debogage = Cree_case(centre, QStringLiteral("CHK_debogage"), QStringLiteral("Mode debogage"));
    CHK_debogage->setGeometry(10, 40, 160, 24);
    // The box switches the mode; the buttons and the menus follow at once, as the window's next
    // activation would set them (nothing activates it while the user works in it).
    connect(CHK_debogage, &QCheckBox::toggled, this, [this](bool coche) {
        // Applique_debogage also changes this box and so fires this signal. Without the test, a
        // programmatic change would write the mode and start Applique_debogage again from inside
        // itself.
        if (en_activation) return;
        mode_debogage = coche;
        Applique_debogage();
    });

    PIC_logo = new QLabel(centre);
    PIC_logo->setObjectName(QStringLiteral("PIC_logo"));
    // Stays hidden until Active has loaded an image, so a site without a logo shows no empty
    // label.
    PIC_logo->hide();

    ZLB_fin = new QLabel(QStringLiteral("Fin du programme..."), centre);
    ZLB_fin->setObjectName(QStringLiteral("ZLB_fin"));
    QFont f = ZLB_fin->font();
    f.setPointSize(24);
    f.setBold(true);
    ZLB_fin->setFont(f);
    ZLB_fin->setStyleSheet(QStringLiteral("color: red"));
    ZLB_fin->setAlignment(Qt::AlignCenter);
    // Sized when it shows, at the end: measuring its large font here would load that font before
    // the window's first frame.
    ZLB_fin->hide();

    TIM_transparence = new QTimer(this);
    TIM_transparence->setObjectName(QStringLiteral("TIM_transparence"));
    TIM_transparence->setInterval(1);
    // One step of the fade-in per tick. From 100, the first 15 ticks set the opacity from 110/255
    // to 250/255; the 16th reaches 260 and only stops the timer, as that value is beyond the
    // scale.
    connect(TIM_transparence, &QTimer::timeout, this, [this] {
        Etat_transparence = qint16(Etat_transparence + 10);
        if (Etat_transparence >= 256) {
            TIM_transparence->stop();
            return;
        }
        setWindowOpacity(Etat_transparence / 255.0);
    });

    TIM_transfert = new QTimer(this);
    TIM_transfert->setObjectName(QStringLiteral("TIM_transfert"));
    TIM_transfert->setInterval(10000);  // the unattended mode has no periodic work of its own
}

// The fade goes on from the current Etat_transparence, so the caller sets the starting value and
// the matching opacity before calling with true. With false, a fade under way is dropped and the
// window is opaque at once.
void FRM_menuprin::Active_fondu(bool actif) {
    if (actif) {
        TIM_transparence->start();
    } else {
        TIM_transparence->stop();
        setWindowOpacity(1.0);
    }
}

// Captures the window's identifier by value for the click, and records the pair so that Active can
// enable or grey the entry.
QAction* FRM_menuprin::Ajoute_menu_fenetre(QMenu* menu, const QString& nom, const QString& titre,
                                           Fenetre_menu fenetre) {
    QAction* a = Ajoute_menu(menu, nom, titre, [this, fenetre] { Ouvre(int(fenetre)); });
    menus_fenetres.push_back({a, fenetre});
    return a;
}

// A null menu puts the entry directly in the menu bar. The action runs on triggered, which a
// user's click emits and setChecked does not, so Applique_debogage can set the marks without
// starting these handlers.
QAction* FRM_menuprin::Ajoute_menu(QMenu* menu, const QString& nom, const QString& titre,
                                   std::function<void()> action) {
    QAction* a = menu ? menu->addAction(titre) : menuBar()->addAction(titre);
    a->setObjectName(nom);
    connect(a, &QAction::triggered, this, [action] { action(); });
    return a;
}

// Refreshes straight after the opened window returns, since it may have changed rights, modes or
// the number of factories; this does not rely on an activation event arriving.
void FRM_menuprin::Ouvre(int fenetre) {
    Ouvre_fenetre(Fenetre_menu(fenetre), this);
    Active();
}

void FRM_menuprin::Transfert() {
    // nb_usines is the count last stored by Active. At 0 the user gets the message and the
    // transfer window is not opened.
    if (nb_usines == 0) {
        platform::MsgBox(QStringLiteral("Commencez par créer les usines dans le menu USINES !"));
        return;
    }
    Ouvre(int(Fenetre_menu::Transfert));
}

void FRM_menuprin::Applique_debogage() {
    // The automatic, restricted and administrator inputs are passed as false because only the
    // debug results are read here; Active makes its own calculation with the real values for the
    // rest.
    const Aspect_menus a = Calcule_aspect_menus({mode_debogage, mode_verbeux, false, false, false});
    // Held true while the controls are set, so that the handler of CHK_debogage ignores the
    // changes made here.
    en_activation = true;
    MNU_mode_debogage->setChecked(a.mode_debogage_coche);
    MNU_verbeux->setEnabled(a.verbeux_actif);
    MNU_verbeux->setChecked(a.verbeux_coche);
    CHK_debogage->setChecked(a.mode_debogage_coche);
    BUT_visu_debogage->setVisible(a.boutons_debogage_visibles);
    BUT_efface_debogage->setVisible(a.boutons_debogage_visibles);
    en_activation = false;
}

// Places the logo from the bottom right corner of the central area, with margins in twips.
// Active's 300 and 1000 become 20 and 66 pixels; resizeEvent's 200 and 800 become 13 and 53, the
// integer division dropping the fraction. The label must already have its image's size.
void FRM_menuprin::Place_logo(int marge_droite, int marge_basse) {
    QWidget* c = centralWidget();
    PIC_logo->move(c->width() - PIC_logo->width() - Pixels(marge_droite),
                   c->height() - PIC_logo->height() - Pixels(marge_basse));
}

void FRM_menuprin::Active() {
    // The replacement function, when set, takes precedence over the global right, and it is asked
    // again at each activation.
    const bool admin = administrateur ? administrateur() : foundation::droits_administrateur;
    const Aspect_menus a = Calcule_aspect_menus(
        {mode_debogage, mode_verbeux, configuration_site.TRANSFERT_AUTOMATIQUE, mode_restreint, admin});
    Applique_debogage();

    // Found whatever the case of its name on disk, as every other file the program is given.
    const QString logo =
        platform::Chemin_sans_casse(repertoire_programme, configuration_site.LOGO + QStringLiteral(".JPG"));
    QPixmap image;
    // The name is tested for emptiness because an empty one would still make the path ".JPG". If
    // any of the three tests fails, the label stays as it was.
    if (!configuration_site.LOGO.isEmpty() && QFile::exists(logo) && image.load(logo)) {
        PIC_logo->setPixmap(image);
        PIC_logo->resize(image.size());
        PIC_logo->show();
        Place_logo(300, 1000);
    }

    // The automatic mode works unattended: the boxes meant to be silenced then stay closed.
    platform::Fixe_messages_silencieux(a.fenetre_cachee);
    if (a.fenetre_cachee) {
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            // Active comes through here at each activation in automatic mode, so the icon is
            // created once and afterwards only shown again. The window owns it.
            if (!icone_notification) {
                icone_notification = new QSystemTrayIcon(windowIcon(), this);
                icone_notification->setObjectName(QStringLiteral("icone_notification"));
                icone_notification->setToolTip(QStringLiteral("PIRANDEL "));
                connect(icone_notification, &QSystemTrayIcon::activated, this,
                        [this](QSystemTrayIcon::ActivationReason r) {
                            if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick) show();
                        });
            }
            icone_notification->show();
        }
        TIM_transfert->start();
        MNU_transfert->setVisible(false);
        hide();
    } else {
        TIM_transfert->stop();
        MNU_transfert->setVisible(true);
        if (premiere_activation) {
            // Cleared before the login box opens: when that box closes, this window is activated
            // again and Active re-enters, and a flag still set would ask for the password a second
            // time. In automatic mode this branch is not reached and the flag keeps its value.
            premiere_activation = false;
            if (!configuration_site.PASSWORD.isEmpty()) {
                // The menus cannot be reached while the login box is up, and must not look as if
                // they could.
                menuBar()->setEnabled(false);
                Ouvre_fenetre(Fenetre_menu::Demande_password, this);
                menuBar()->setEnabled(true);
            }
        }
    }

    // An entry whose window is not part of this program yet stays in the menu, greyed.
    for (const auto& [action, fenetre] : menus_fenetres) action->setEnabled(Fenetre_enregistree(fenetre));
    // Must follow the loop, which has just enabled this entry on registration alone; here the
    // computed right is required as well.
    MNU_usines->setEnabled(a.usines_actif && Fenetre_enregistree(Fenetre_menu::Usines));
    MNU_options->menuAction()->setEnabled(a.options_actif);
    MNU_droits->setVisible(a.menus_administrateur_visibles);
    MNU_parametres->setVisible(a.menus_administrateur_visibles);
    MNU_utilisateurs->setVisible(a.menus_administrateur_visibles);

    const int n = compte_usines ? compte_usines() : Compte_usines_base();
    // A count of 0 or less leaves nb_usines unchanged, so a positive number found earlier stays in
    // force.
    if (n > 0) nb_usines = n;
}

bool FRM_menuprin::event(QEvent* e) {
    // The refresh runs before Qt's own handling, and the event is still passed on to the base
    // class.
    if (e->type() == QEvent::WindowActivate) Active();
    return QMainWindow::event(e);
}

void FRM_menuprin::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    Ecrit_journal(QStringLiteral("Redimensionne la forme MENUPRIN"));
    // Qt holds back the resize event of a window not yet shown, so the labels exist here although
    // the constructor calls resize() before creating them.
    Place_logo(200, 800);
    if (ZLB_fin->isVisible()) Place_fin();
    Ecrit_journal(QStringLiteral("MENUPRIN redimensionné "));
}

void FRM_menuprin::Place_fin() {
    QWidget* c = centralWidget();
    // Only 0.8 of the height is used for the vertical centring. With an area 500 high and a label
    // 40 high, the top is (400 - 40) / 2 = 180, against 230 for the true middle.
    ZLB_fin->move((c->width() - ZLB_fin->width()) / 2, int((0.8 * c->height() - ZLB_fin->height()) / 2));
}

void FRM_menuprin::closeEvent(QCloseEvent* e) {
    // The label gets its size now, because Place_fin computes the position from it.
    ZLB_fin->adjustSize();
    Place_fin();
    ZLB_fin->show();
    // Drawn at once: the fade below does not return to the event loop, so a queued update would
    // not show the farewell text in time.
    repaint();
    if (!mode_sans_effets && isVisible() && Renvoie_version_windows() == QLatin1String("Windows NT")) {
        // The fade-out runs to its end before the program stops, without pause between steps.
        for (int alpha = 255; alpha >= 0; alpha -= 5) setWindowOpacity(alpha / 255.0);
    }
    if (icone_notification) icone_notification->hide();
    // The program ends here: its databases are let go while the application still stands.
    Libere_toutes_connexions();
    e->accept();
    QApplication::closeAllWindows();
    QApplication::quit();
}

}  // namespace foundation
