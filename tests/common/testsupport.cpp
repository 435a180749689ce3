/*
 * Holds the running test's state in file-level variables (its folder, its timer context, the boxes
 * shown and the answers queued) and gives helpers over files, queries, ports and command-line
 * tools. A test queues answers through Repondre; when the program opens a box, the scripted
 * handler records it, then takes the front of the queue. The test main installs the handlers and
 * resets this state before a test, then checks what the queues still hold after it. The variables
 * have no lock, so boxes and answers belong to one thread.
 */
#include "common/testsupport.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {
namespace {
QString dossier_courant;
std::vector<platform::Message> affiches;
std::deque<platform::Reponse> reponses;
std::vector<platform::Saisie> saisies_affichees;
// An element holding std::nullopt is a queued cancel, which is not the same as an empty queue:
// that one means the box was not expected.
std::deque<std::optional<QString>> reponses_saisies;
}  // namespace

void Fixe_dossier_test(const QString& d) { dossier_courant = d; }

namespace {
// Borrowed, never deleted here. The test main points it at qApp before it destroys a test's
// context, so it does not dangle between two tests.
QObject* contexte_courant = nullptr;
}
void Fixe_contexte_test(QObject* contexte) { contexte_courant = contexte; }
QObject* Contexte_test() { return contexte_courant ? contexte_courant : qApp; }

QString Dossier_test() { return dossier_courant; }
// Plain concatenation: it relies on the folder already ending with "/", which the test main sees
// to.
QString Chemin(const QString& nom) { return dossier_courant + nom; }
QString Dossier_sources() {
    QString s = qEnvironmentVariable("PIRANDEL_SOURCE_DIR", QStringLiteral(PIRANDEL_SOURCE_DIR_DEFAUT));
    if (!s.endsWith('/')) s += '/';
    return s;
}

QString Dossier_programmes() {
    const QString construction =
        qEnvironmentVariable("PIRANDEL_BINARY_DIR", QStringLiteral(PIRANDEL_BINARY_DIR_DEFAUT));
    return construction + QStringLiteral("/src/app");
}

void Messages::Repondre(platform::Reponse r) { reponses.push_back(r); }
void Messages::Repondre(std::initializer_list<platform::Reponse> rs) {
    for (auto r : rs) reponses.push_back(r);
}
const std::vector<platform::Message>& Messages::Affiches() { return affiches; }
QStringList Messages::Textes() {
    QStringList l;
    for (const auto& m : affiches) l << m.texte;
    return l;
}
void Messages::Efface() {
    affiches.clear();
    reponses.clear();
}
std::deque<platform::Reponse>& Messages::Reponses_en_attente() { return reponses; }

platform::Reponse Reponse_scriptee(const platform::Message& m) {
    // Recorded before the early returns, so a box that does not wait, or that nobody expected,
    // still shows up in Affiches().
    affiches.push_back(m);
    // A box that does not wait takes no answer.
    if (!m.attend) return platform::Reponse::Ok;
    if (reponses.empty()) {
        // ADD_FAILURE marks the test as failed but does not stop it, so the caller still needs an
        // answer to go on with.
        ADD_FAILURE() << "Boîte de message inattendue : \"" << m.texte.toStdString() << "\"";
        return m.boutons == platform::Boutons::OuiNon ? platform::Reponse::Non : platform::Reponse::Annuler;
    }
    auto r = reponses.front();
    reponses.pop_front();
    return r;
}

void Saisies::Repondre(std::optional<QString> r) { reponses_saisies.push_back(std::move(r)); }
void Saisies::Repondre(std::initializer_list<std::optional<QString>> rs) {
    for (const auto& r : rs) reponses_saisies.push_back(r);
}
const std::vector<platform::Saisie>& Saisies::Affichees() { return saisies_affichees; }
QStringList Saisies::Invites() {
    QStringList l;
    for (const auto& s : saisies_affichees) l << s.invite;
    return l;
}
void Saisies::Efface() {
    saisies_affichees.clear();
    reponses_saisies.clear();
}
std::deque<std::optional<QString>>& Saisies::Reponses_en_attente() { return reponses_saisies; }

std::optional<QString> Saisie_scriptee(const platform::Saisie& s) {
    saisies_affichees.push_back(s);
    if (reponses_saisies.empty()) {
        ADD_FAILURE() << "Boîte de saisie inattendue : \"" << s.invite.toStdString() << "\"";
        return std::nullopt;
    }
    // front() is a reference into the queue: both the cancel mark and the text are copied out
    // before pop_front destroys the element. A queued empty string stays a confirmed empty entry.
    const bool annulee = !reponses_saisies.front().has_value();
    const QString texte = reponses_saisies.front().value_or(QString());
    reponses_saisies.pop_front();
    if (annulee) return std::nullopt;
    return texte;
}

QStringList Lignes(platform::Connexion& base, const QString& sql) {
    QStringList lignes;
    auto r = base.Requete(sql);
    for (; !r->Fin(); r->Suivant()) {
        QStringList champs;
        for (int i = 0; i < r->Nb_champs(); ++i) {
            const QVariant v = r->Valeur(i);
            // Null is tested first because toString() would turn it into an empty string, the same
            // as an empty text. A row holding P1 and Null gives "P1|<null>".
            champs << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        lignes << champs.join(QLatin1Char('|'));
    }
    return lignes;
}

QString Programme_factice(const QString& nom, const QByteArray& script) {
    const QString dossier = Chemin(QStringLiteral("faux/"));
    QDir().mkpath(dossier);
    const QString chemin = dossier + nom;
    Ecrit_fichier(chemin, "#!/bin/sh\n" + script);
    QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return chemin;
}

void Ecrit_fichier(const QString& chemin, const QByteArray& contenu) {
    QFile f(chemin);
    // ASSERT_TRUE returns from this function only: the failure is recorded, but the calling test
    // goes on without the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << chemin.toStdString();
    f.write(contenu);
}

QByteArray Lit_fichier(const QString& chemin) {
    QFile f(chemin);
    // A file that cannot be opened gives the same empty bytes as an empty file.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

int Mode_fichier(const QString& chemin) {
    struct stat etat {};
    if (::lstat(QFile::encodeName(chemin).constData(), &etat) != 0) return -1;
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits:
    // 0100600 for a plain file becomes 0600.
    return static_cast<int>(etat.st_mode & 07777);
}

bool Attend_que(const std::function<bool()>& condition) {
    QElapsedTimer garde;
    garde.start();
    // The condition is looked at before the clock, so one that already holds returns at once,
    // without a pause.
    while (!condition()) {
        if (garde.elapsed() > garde_ms) return false;
        QThread::msleep(10);
    }
    return true;
}

Port_ferme::Port_ferme() {
    // Bound and never listened on, without SO_REUSEADDR: no other socket may bind the number while
    // it is held (a server's own SO_REUSEADDR does not get past a socket that lacks it).
    descripteur = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free number; getsockname then reads back which one it gave.
    adresse.sin_port = 0;
    socklen_t longueur = sizeof adresse;
    // The order matters: bind needs a valid descriptor, and getsockname tells the number only once
    // bind has succeeded. On failure numero stays 0 and the destructor still closes a socket that
    // was opened.
    if (descripteur < 0 || ::bind(descripteur, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0 ||
        ::getsockname(descripteur, reinterpret_cast<sockaddr*>(&adresse), &longueur) != 0) {
        ADD_FAILURE() << "Aucun port de 127.0.0.1 n'a pu être réservé";
        return;
    }
    numero = ntohs(adresse.sin_port);
}

Port_ferme::~Port_ferme() {
    if (descripteur >= 0) ::close(descripteur);
}

QString Python_systeme() {
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

namespace {
QString Sortie_outil(const QString& programme, const QStringList& arguments) {
    QProcess p;
    p.start(programme, arguments);
    // Also false when the tool could not be started. After a kill, the second wait lets the
    // process end before the QProcess is destroyed.
    if (!p.waitForFinished(garde_ms)) {
        p.kill();
        p.waitForFinished(-1);
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

QString Texte_pdf(const QString& chemin, int page, bool mise_en_page) {
    QStringList arguments;
    if (mise_en_page) arguments << QStringLiteral("-layout");
    // Page 3 gives "-f 3 -l 3", first and last page alike; 0 adds no bounds.
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    arguments << chemin << QStringLiteral("-");
    return Sortie_outil(QStringLiteral("pdftotext"), arguments);
}

int Pages_pdf(const QString& chemin) {
    const QString info = Sortie_outil(QStringLiteral("pdfinfo"), {chemin});
    // Multiline, so that ^ matches at the start of a line inside the output, not only at its very
    // beginning.
    const auto m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

}  // namespace testsupport
