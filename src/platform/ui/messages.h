#pragma once
// Every message box of the program goes through here, so that the unattended mode can silence
// them and tests can answer them and read their exact texts.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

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
    bool attend = true;  // False: a box that does not wait for its answer (Affiche_message)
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

// The boxes of a run that must wait for nobody (the automatic retrieval, which a box left open over
// a weekend would hold back day after day): while one of these lives, no box is shown; each is kept,
// and answered at once, a plain box Ok, a question with its cautious answer (Non, or Annuler: nothing
// is done that the user did not ask for). The run then tells the user, in one box that does not
// wait, what it would have shown.
class Recueil_messages {
public:
    Recueil_messages();
    ~Recueil_messages();
    const std::vector<Message>& Messages() const { return recus; }

    Recueil_messages(const Recueil_messages&) = delete;
    Recueil_messages& operator=(const Recueil_messages&) = delete;

private:
    friend Reponse MsgBox(const QString&, Boutons, Icone, const QString&);
    std::vector<Message> recus;
    Recueil_messages* precedent;
};

// A box that does not wait: shown over the window that raised it and left open while the program
// goes on; shown again under the same `nom`, it takes the place of the one before. The handler of
// Fixe_gestionnaire_messages gets it like any other (its answer is not looked at).
void Affiche_message(const QString& texte, const QString& nom, Icone icone = Icone::Information,
                     const QString& titre = QString());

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
