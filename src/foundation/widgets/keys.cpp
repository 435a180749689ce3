/*
 * Translates Qt's keys, modifiers and mouse buttons into plain integer codes, keeping no state.
 * One key can have both a character code and a key code: "a" gives 97 and 65, while the left arrow
 * gives 0 and 37.
 */
#include "foundation/widgets/keys.h"

namespace foundation {

int Code_caractere(const QKeyEvent& e) {
    const int cle = e.key();
    if (e.modifiers() & Qt::ControlModifier) {
        // Tested before the text, so the result does not depend on what Qt puts there: Ctrl+C
        // gives 3.
        if (cle >= Qt::Key_A && cle <= Qt::Key_Z) return cle - Qt::Key_A + 1;
    }
    switch (cle) {
        case Qt::Key_Backspace: return touche_retour_arriere;
        case Qt::Key_Return:
        case Qt::Key_Enter: return touche_entree;
        case Qt::Key_Escape: return touche_echap;
        case Qt::Key_Tab: return touche_tabulation;
        default: break;
    }
    const QString texte = e.text();
    // Control characters and 127 count as typing nothing, which keeps Delete out.
    if (texte.isEmpty() || texte[0].unicode() < 32 || texte[0].unicode() == 127) return 0;
    return texte[0].unicode();
}

int Code_touche(const QKeyEvent& e) {
    const int cle = e.key();
    // Qt numbers letters and digits as their capital ASCII codes, so they pass unchanged.
    if ((cle >= Qt::Key_A && cle <= Qt::Key_Z) || (cle >= Qt::Key_0 && cle <= Qt::Key_9)) return cle;
    // F5 gives 112 + 4 = 116.
    if (cle >= Qt::Key_F1 && cle <= Qt::Key_F12) return touche_f1 + (cle - Qt::Key_F1);
    switch (cle) {
        case Qt::Key_Backspace: return 8;
        case Qt::Key_Tab: return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        case Qt::Key_Shift: return 16;
        case Qt::Key_Control: return 17;
        case Qt::Key_Alt: return 18;
        case Qt::Key_Escape: return 27;
        case Qt::Key_Space: return 32;
        case Qt::Key_PageUp: return 33;
        case Qt::Key_PageDown: return 34;
        case Qt::Key_End: return 35;
        case Qt::Key_Home: return 36;
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        case Qt::Key_Insert: return 45;
        case Qt::Key_Delete: return 46;
        default: return 0;
    }
}

int Etat_majuscules(Qt::KeyboardModifiers m) {
    // The states add up: Shift with Ctrl gives 3.
    int etat = 0;
    if (m & Qt::ShiftModifier) etat |= majuscule_shift;
    if (m & Qt::ControlModifier) etat |= majuscule_ctrl;
    if (m & Qt::AltModifier) etat |= majuscule_alt;
    return etat;
}

int Code_bouton(Qt::MouseButtons b) {
    int code = 0;
    if (b & Qt::LeftButton) code |= 1;
    if (b & Qt::RightButton) code |= 2;
    if (b & Qt::MiddleButton) code |= 4;
    return code;
}

}  // namespace foundation
