#pragma once
// FRM_menuprin: the main window. Its menus open every other window (modal); its activation
// applies the modes (debug, automatic, restricted) and the user's rights, asks for the site
// password once and counts the factories.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>
#include <utility>
#include <vector>

#include "foundation/main_window/menus.h"
#include "foundation/main_window/window_registry.h"

namespace foundation {

class FRM_menuprin : public QMainWindow {
    Q_OBJECT
public:
    explicit FRM_menuprin(QWidget* parent = nullptr);

    // The activation steps; run at every activation of the window (also after a modal window
    // opened from it closes).
    void Active();

    // The fade-in: on from the start, or off and the window opaque.
    void Active_fondu(bool actif);

    qint16 Etat_transparence = 100;
    bool premiere_activation = true;

    // How the factories are counted: the own database (Compte_usines_base) unless replaced.
    static inline std::function<int()> compte_usines;
    // Whether the current user is an administrator: droits_administrateur unless replaced.
    static inline std::function<bool()> administrateur;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QAction* Ajoute_menu(QMenu* menu, const QString& nom, const QString& titre, std::function<void()> action);
    QAction* Ajoute_menu_fenetre(QMenu* menu, const QString& nom, const QString& titre, Fenetre_menu fenetre);
    void Ouvre(int fenetre);
    void Transfert();
    void Applique_debogage();
    void Place_logo(int marge_droite, int marge_basse);
    // Centres "Fin du programme..." a little above the middle of the window.
    void Place_fin();

    QAction* MNU_usines = nullptr;
    QAction* MNU_transfert = nullptr;
    QAction* MNU_supplementations = nullptr;
    QMenu* MNU_options = nullptr;
    QAction* MNU_utilisateurs = nullptr;
    QAction* MNU_droits = nullptr;
    QAction* MNU_parametres = nullptr;
    QAction* MNU_mode_debogage = nullptr;
    QAction* MNU_verbeux = nullptr;
    QPushButton* BUT_visu_debogage = nullptr;
    QPushButton* BUT_efface_debogage = nullptr;
    QCheckBox* CHK_debogage = nullptr;
    QLabel* PIC_logo = nullptr;
    QLabel* ZLB_fin = nullptr;
    QTimer* TIM_transparence = nullptr;
    QTimer* TIM_transfert = nullptr;
    QSystemTrayIcon* icone_notification = nullptr;
    bool en_activation = false;
    std::vector<std::pair<QAction*, Fenetre_menu>> menus_fenetres;
};

}  // namespace foundation
