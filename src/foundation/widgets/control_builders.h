#pragma once
// The controls every window builds the same way. Each builder names the control (its objectName
// is its control name, window_helpers.h) and gives it the house settings, so a window only places
// what it gets back and wires it.
//
//   auto [BUT_valider, BUT_abandon] = Cree_valider_abandon(this);
//   disposition->addLayout(Rangee_boutons({BUT_valider, BUT_abandon}));
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <array>
#include <initializer_list>
#include <vector>

namespace foundation {

// A push button. Buttons never take the default role when they get the focus: Enter belongs to
// the control that has the focus, and only a button made default on purpose answers it.
QPushButton* Cree_bouton(QWidget* parent, const QString& nom, const QString& texte);

struct Boutons_valider_abandon {
    QPushButton* valider = nullptr;
    QPushButton* abandon = nullptr;
};
// BUT_valider "&Valider" and BUT_abandon "&Abandon".
Boutons_valider_abandon Cree_valider_abandon(QWidget* parent);
// A row of buttons pushed to the right, each with room on both sides of its caption.
QHBoxLayout* Rangee_boutons(std::initializer_list<QPushButton*> boutons);
// A column of buttons, each as wide as the widest caption needs with room on both sides, so no
// caption touches its button's edges; `bas` are pushed to the bottom.
QVBoxLayout* Colonne_boutons(std::initializer_list<QPushButton*> haut, std::initializer_list<QPushButton*> bas = {});
// The width a button needs for its caption, with its margins. The builders of rows and columns
// measure it again once the window is shown, when its fonts are final.
int Largeur_bouton(const QPushButton* bouton);

// A check box, with its tooltip when one is given.
QCheckBox* Cree_case(QWidget* parent, const QString& nom, const QString& texte, const QString& bulle = QString());
// A line edit of at most `longueur_max` characters (0: no limit).
QLineEdit* Cree_zone(QWidget* parent, const QString& nom, int longueur_max = 0);
// A combo box whose text may show a value that is not in its list; `saisie_refusee`: typing is
// refused, so only a listed entry can be chosen.
QComboBox* Cree_liste(QWidget* parent, const QString& nom, bool saisie_refusee = false);
// A frame, with its caption when one is given.
QGroupBox* Cree_cadre(QWidget* parent, const QString& nom, const QString& titre = QString());
// A caption in front of a control, in the grid's row `ligne` (caption column 0, control from
// column 1 over `colonnes` columns). The caption is the control's buddy (its shortcut focuses it).
QLabel* Ajoute_ligne_libellee(QGridLayout* grille, int ligne, const QString& libelle, QWidget* controle,
                              int colonnes = 1);

// An option group `nom_0`, `nom_1` ... with these captions, exclusive among themselves (and only
// among themselves), placed one after the other in `disposition`.
std::vector<QRadioButton*> Cree_options(QWidget* parent, const QString& nom, const QStringList& legendes,
                                        QBoxLayout* disposition);
template <size_t N>
std::array<QRadioButton*, N> Cree_options(QWidget* parent, const QString& nom, const QStringList& legendes,
                                          QBoxLayout* disposition) {
    const std::vector<QRadioButton*> options = Cree_options(parent, nom, legendes, disposition);
    std::array<QRadioButton*, N> tableau{};
    for (size_t i = 0; i < N && i < options.size(); ++i) tableau[i] = options[i];
    return tableau;
}

// A control that the window's rules show and hide keeps its place while hidden, so the window
// keeps its size and nothing around it moves.
void Garde_place_cachee(QWidget* controle);

}  // namespace foundation
