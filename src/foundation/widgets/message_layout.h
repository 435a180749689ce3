#pragma once
// The message window's layout rules, in twips as the window was designed: which buttons a style
// gets, how wide the window is and where its text and buttons go.
#include <QList>
#include <QString>
#include <QStringList>

namespace foundation {

// Styles and answers (the run time's numbers).
constexpr int style_ok = 0;  // 1 also gives one "OK"
constexpr int style_oui_non_abandon = 3;
constexpr int style_oui_non = 4;
constexpr int reponse_ok = 0;
constexpr int reponse_abandon = 2;
constexpr int reponse_oui = 6;
constexpr int reponse_non = 7;

// The buttons' captions of a style: one "OK" for styles 0 and 1, and for any other style too, or
// the window could never close; "Oui", "Non", "Abandon" for 3; "Oui", "Non" for 4.
QStringList Legendes_message(int style);

inline constexpr int largeur_bouton_message = 1215;  // twips

// Where things go, in twips, for a text this wide and this many buttons: the window is the text's
// width plus 600, or wider when the buttons need it (1315 a button plus 500); the text is centred;
// one button centred, two side by side around the middle, three centred as a row.
struct Disposition_message {
    int largeur = 0;
    int gauche_texte = 0;
    QList<int> gauches_boutons;
};
Disposition_message Calcule_disposition_message(int largeur_texte, int nombre_boutons);

}  // namespace foundation
