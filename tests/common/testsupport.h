#pragma once
// What every test program shares: a private temporary folder per test, a clean program state,
// and scripted message boxes.
#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>
#include <ctime>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "platform/database/database.h"
#include "platform/ui/messages.h"

namespace testsupport {

// The current test's own folder, ending with "/". Removed when the test ends.
QString Dossier_test();
// A path inside it.
QString Chemin(const QString& nom);
// The source tree (for fixtures), ending with "/".
QString Dossier_sources();
// Where the build puts the program and the programs that lie next to it (build/src/app), without
// a final "/".
QString Dossier_programmes();

// An object that lives for the current test only: timers given it as their context (watchdogs,
// pollers of modal windows) never fire into a later test.
QObject* Contexte_test();

// Scripted message boxes. Every box shown during a test is recorded; each takes the next queued
// answer. A box that comes with no answer queued fails the test and is answered "Annuler" (or "Non"),
// so a test never hangs on a box.
class Messages {
public:
    static void Repondre(platform::Reponse r);
    static void Repondre(std::initializer_list<platform::Reponse> r);
    static const std::vector<platform::Message>& Affiches();
    static QStringList Textes();
    static void Efface();
    // Answers left unused at the end of a test fail it too.
    static std::deque<platform::Reponse>& Reponses_en_attente();
};
// The scripted answer itself (the message handler every test starts with), for a test whose
// handler does something while a box is shown, then answers as scripted.
platform::Reponse Reponse_scriptee(const platform::Message& m);

// Scripted input boxes, as the message boxes above: each box shown is recorded and takes the next
// queued answer (std::nullopt: the user cancels). A box with no answer queued fails the test and
// is cancelled; answers left unused at the end of a test fail it too.
class Saisies {
public:
    static void Repondre(std::optional<QString> r);
    static void Repondre(std::initializer_list<std::optional<QString>> r);
    static const std::vector<platform::Saisie>& Affichees();
    static QStringList Invites();
    static void Efface();
    static std::deque<std::optional<QString>>& Reponses_en_attente();
};

// Every row of a statement, each row's values joined with "|" (Null as "<null>").
QStringList Lignes(platform::Connexion& base, const QString& sql);
inline QStringList Lignes(const platform::Connexion_ptr& base, const QString& sql) { return Lignes(*base, sql); }

// A stand-in for one of the programs the program starts: a shell script `nom` in the test's folder
// "faux/" (run as given, without a shell of ours), made executable. Gives its path.
QString Programme_factice(const QString& nom, const QByteArray& script);

// Writes a file (bytes as given).
void Ecrit_fichier(const QString& chemin, const QByteArray& contenu);
QByteArray Lit_fichier(const QString& chemin);

// The permission bits of a file or folder (a link's own, not its target's), as 0600 reads; -1
// when there is nothing under that name.
int Mode_fichier(const QString& chemin);

// Sets an environment variable for the life of the object, then puts back what was there.
class Variable_environnement {
public:
    Variable_environnement(const char* nom, const QByteArray& valeur)
        : nom_(nom), avant_(qgetenv(nom)), existait_(qEnvironmentVariableIsSet(nom)) {
        qputenv(nom, valeur);
    }
    ~Variable_environnement() {
        if (existait_)
            qputenv(nom_, avant_);
        else
            qunsetenv(nom_);
    }
    Variable_environnement(const Variable_environnement&) = delete;
    Variable_environnement& operator=(const Variable_environnement&) = delete;

private:
    const char* nom_;
    QByteArray avant_;
    bool existait_;
};

// Sets the time zone (TZ) for the life of the object, the C library told at once, then puts back
// what was there.
class Fuseau_horaire {
public:
    explicit Fuseau_horaire(const QByteArray& fuseau) {
        variable_.emplace("TZ", fuseau);
        tzset();
    }
    ~Fuseau_horaire() {
        variable_.reset();
        tzset();
    }
    Fuseau_horaire(const Fuseau_horaire&) = delete;
    Fuseau_horaire& operator=(const Fuseau_horaire&) = delete;

private:
    std::optional<Variable_environnement> variable_;
};

// The bound of the tests' waits for a mark, a server's word, a process's end or a window: what is
// waited for ends the wait; the bound is only there so that a test gone wrong does not hold CTest
// until its own limit, far beyond what any machine, however loaded, takes to do it.
inline constexpr int garde_ms = 10 * 60 * 1000;

// Waits until `condition` holds (a mark made, a process ended), looking again every few
// milliseconds without running the event loop; false when it never came (garde_ms).
bool Attend_que(const std::function<bool()>& condition);

// A TCP port of 127.0.0.1 on which no one listens, held for the object's life: a connection to it
// is refused. Held, not merely found free: no server of another test program, and no outgoing
// connection, can be given that number while the test counts on it being closed.
class Port_ferme {
public:
    Port_ferme();
    ~Port_ferme();
    Port_ferme(const Port_ferme&) = delete;
    Port_ferme& operator=(const Port_ferme&) = delete;
    int Numero() const { return numero; }

private:
    int descripteur = -1;
    int numero = 0;
};

// Debian's own Python, which has the modules the test servers need.
QString Python_systeme();

// The text of a PDF file by poppler-utils' pdftotext (-layout keeps the columns); `page` 0 gives
// every page. Empty when the tool fails.
QString Texte_pdf(const QString& chemin, int page = 0, bool mise_en_page = true);
// The page count of a PDF file by pdfinfo (0 when it fails).
int Pages_pdf(const QString& chemin);

}  // namespace testsupport

// Texts as texts in the failure reports (every test file sees the same printer).
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
