#pragma once
// Conventions shared by every window.
//
// Names. Each window's objectName is its name (`FRM_message`), each control's objectName its
// control name (`BUT_valider`, `TXT_nom`, `GRD_droit`). A control array `OPT_tri(0)`,
// `OPT_tri(1)` ... becomes controls named `OPT_tri_0`, `OPT_tri_1` ... (Nom_element); find one
// with Element<QRadioButton>(fenetre, "OPT_tri", 1).
//
// Window name label. Most windows show their own name in a small italic label `ZLB_titre_forme`
// at their lower left, in debug mode only: call Ajoute_titre_forme(this) once the window's
// objectName is set.
//
// Check boxes and option buttons set by the program. The windows' click handlers also run when
// the program itself ticks a box or selects an option (windows rely on it to show or hide
// frames). So:
//   - connect the handler with Sur_clic(bouton, handler) (it runs on the user's click);
//   - set the state with Coche(bouton, etat), never with setChecked: a check box's handler then
//     runs when its state changes, an option button's whenever it is set to true (even when it
//     already was), as the original controls did.
//
// Placement. Dialogs open centred over the window they are opened from (Qt does it when they
// are given that window as parent). Windows that are not dialogs (the main window, the start-up
// windows) are centred with Centre_fenetre once their size is known. A window whose size may
// still change once shown calls Garde_centree.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <functional>

namespace foundation {

QString Nom_element(const QString& nom, int indice);

template <typename T>
T* Element(QWidget* fenetre, const QString& nom, int indice) {
    return fenetre->findChild<T*>(Nom_element(nom, indice));
}

// For windows with many controls that are not members: a control by its objectName (arrays:
// Nom_element), for the window's own code and the tests. A window derives from it after QDialog:
// class FRM_x : public QDialog, public Controles_nommes<FRM_x>.
template <typename Fenetre>
class Controles_nommes {
public:
    template <typename T>
    T* C(const QString& nom) const {
        return static_cast<const Fenetre*>(this)->template findChild<T*>(nom);
    }
    template <typename T>
    T* C(const QString& nom, int k) const {
        return C<T>(Nom_element(nom, k));
    }
};

// The label `ZLB_titre_forme` with the window's objectName, kept at its lower left corner and
// shown when the window is shown in debug mode (mode_debogage).
QLabel* Ajoute_titre_forme(QWidget* fenetre);

// The handler of a button's click (user or Coche).
void Sur_clic(QAbstractButton* bouton, std::function<void()> traitement);
// Sets a check box or option button as the program, running its click handler as described above.
void Coche(QAbstractButton* bouton, bool etat);

// Centres the window over its parent's window when that one is shown, else on the screen.
void Centre_fenetre(QWidget* fenetre);
// Keeps the window centred so (Centre_fenetre) each time it is shown and while its size settles
// after showing (its fonts and layout are final only then), until it is moved by the user.
void Garde_centree(QWidget* fenetre);

// Keeps the window, its frame included, within the screen's available area (panels excluded): a
// window larger than a small screen allows is made smaller once shown, when its frame is known.
// Its layout must let it shrink (scrolled pages, or a scroll area).
void Tient_dans_l_ecran(QWidget* fenetre);

// Loading. A window loads its lists when it is first shown, and never again on its own: it is
// shown again without being opened anew when it comes back from the task bar or from behind
// another window, and what the user typed there since is his (reloading would drop it, and retake
// the snapshot a save compares against). A window that lists anew on the user's demand (a box
// ticked, a button) carries over what he typed or asks first (grid.h, Reporte_modifications).
// True the first time `fenetre` is shown, False at every showing after.
bool Premier_affichage(QWidget* fenetre);

// The hourglass pointer for the life of the object (restored however the scope is left).
class Sablier {
public:
    Sablier() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sablier() { QApplication::restoreOverrideCursor(); }
    Sablier(const Sablier&) = delete;
    Sablier& operator=(const Sablier&) = delete;
};

}  // namespace foundation
