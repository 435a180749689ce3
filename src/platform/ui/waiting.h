#pragma once
// A wait for something outside the program (a program it started, a server that program talks to).
// The program is single-threaded: while it waits, its windows are drawn and their timers run from
// the wait itself, under the hourglass, and what the user clicks or types on them is dropped, so
// that nothing he starts runs in the middle of the wait, nor queues to run after it. Whoever shows
// the user what the program does (a window's progress line) is told what it waits for.
#include <QString>
#include <functional>

#include "platform/system/program_state.h"

class QEvent;
class QObject;

namespace platform {

// Whether the event is the user's input to a window (a click, a key, the wheel, a drop...), which
// a window that works on its own (a wait, a run) drops.
bool Saisie_utilisateur(const QEvent& e);

// Told what the program waits for, with the seconds it has waited ("Envoi de FORMULES.TXT au
// serveur 10.0.0.5 : en attente de sa réponse (12 s)..."), then, the wait over, an empty text. Set
// by the window that shows a command's progress while the command runs; none: nobody is told.
using Annonce_attente = std::function<void(const QString&)>;
#define PLATFORM_ATTENTE(X) X(Annonce_attente, annonce_attente, nullptr)
PIRANDEL_VARIABLES_PROGRAMME(PLATFORM_ATTENTE)

// While one lives, the windows' input is dropped and the hourglass shows; Vit() lets the windows
// draw and their timers run for at most `ms` milliseconds, or until Arrete() is called from one of
// them (a signal the wait waits for).
class Attente_visible {
public:
    // `quoi`: what is waited for, in the user's words, told to annonce_attente (empty: nothing told).
    explicit Attente_visible(QString quoi);
    ~Attente_visible();
    Attente_visible(const Attente_visible&) = delete;
    Attente_visible& operator=(const Attente_visible&) = delete;

    // Whether the program has windows to draw (a graphical application): without, a wait has
    // nothing to do but wait.
    static bool Fenetres();
    void Vit(int ms);
    void Arrete();

private:
    void Annonce();
    QString quoi;
    qint64 debut = 0;
    qint64 dite = -1;  // the last second told
    QObject* filtre = nullptr;
    QObject* boucle = nullptr;
};

}  // namespace platform
