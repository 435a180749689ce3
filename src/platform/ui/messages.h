#pragma once
// Every message box of the program goes through here, so that the unattended mode can silence
// them and tests can answer them and read their exact texts.
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

enum class Boutons { Ok, OkAnnuler, OuiNon, OuiNonAnnuler };
enum class Icone { Aucune, Information, Exclamation, Critique, Question };
enum class Reponse { Ok, Annuler, Oui, Non };

// The caption of a box whose caller gives none.
inline const QString titre_par_defaut = QStringLiteral("Pirandel");

struct Message {
    QString texte;
    Boutons boutons = Boutons::Ok;
    Icone icone = Icone::Aucune;
    QString titre;
};

// Shows a box and waits for the answer.
Reponse MsgBox(const QString& texte, Boutons boutons = Boutons::Ok, Icone icone = Icone::Aucune,
               const QString& titre = QString());

// Same, but in the unattended mode (see messages_silencieux) nothing is shown and the answer is
// `reponse_silencieuse`.
Reponse MsgBox_silencieux(const QString& texte, Boutons boutons = Boutons::Ok, Icone icone = Icone::Aucune,
                          const QString& titre = QString(), Reponse reponse_silencieuse = Reponse::Ok);

// The window a box opens over, so it shows in front of the window that raised it: the active
// modal window, else the active window, else the last shown top-level window; none when the
// program shows no window.
QWidget* Parent_des_messages();

// Unattended mode: set by the main window when the automatic transfer mode is on.
void Fixe_messages_silencieux(bool silencieux);
bool Messages_silencieux();

// Replaces the real boxes (tests). The handler gets each message and gives the answer.
// An empty function puts the real boxes back.
using Gestionnaire_messages = std::function<Reponse(const Message&)>;
void Fixe_gestionnaire_messages(Gestionnaire_messages gestionnaire);

// An input box: a prompt, a caption (the program's when empty) and a default answer. It gives the
// text typed, or std::nullopt when the user cancels.
struct Saisie {
    QString invite;
    QString titre;
    QString defaut;
};
std::optional<QString> InputBox(const QString& invite, const QString& titre = QString(),
                                const QString& defaut = QString());

// Replaces the real input boxes (tests), as Fixe_gestionnaire_messages does for the messages.
using Gestionnaire_saisies = std::function<std::optional<QString>(const Saisie&)>;
void Fixe_gestionnaire_saisies(Gestionnaire_saisies gestionnaire);

}  // namespace platform
