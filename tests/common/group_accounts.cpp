/*
 * Makes sure the mill's group and its three accounts exist, then reads their numbers and groups
 * for tests that run child programs under them. Comptes_du_moulin takes a lock shared by the test
 * programs, then has Fait run a system tool through Lance for whatever is missing, the group
 * before its members. Accounts already there are kept, so later runs change nothing.
 * Groupe_en_plus is separate: it changes the groups of the test process itself.
 */
#include "common/group_accounts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>

namespace testsupport {
namespace {

const QString groupe_moulin = QStringLiteral("pir-moulin");

// Runs one of the system's account tools; its complaint, or nothing.
QString Lance(const QString& outil, const QStringList& arguments) {
    QString programme = QStandardPaths::findExecutable(outil);
    // The search path of a session may leave out /usr/sbin, where the account tools usually live.
    if (programme.isEmpty()) programme = QStandardPaths::findExecutable(outil, {QStringLiteral("/usr/sbin")});
    if (programme.isEmpty()) return outil + QStringLiteral(" est introuvable");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programme, arguments);
    // There is no time limit. A tool that could not start also lands here, since waitForFinished
    // then returns false.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return outil + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(" : ") +
               QString::fromLocal8Bit(p.readAll()).trimmed();
    return {};
}

// Something else on the machine may be changing the accounts at the same moment (the system's tools
// take a lock of their own and refuse meanwhile): tried again while the account is still missing.
template <typename Present>
QString Fait(Present present, const QString& outil, const QStringList& arguments) {
    QString erreur;
    // The check comes before the first run, so nothing is launched for an account that is already
    // there. Twenty tries with pauses of 200 ms give a busy system about 4 seconds, besides the
    // time the tool itself takes.
    for (int essai = 0; essai < 20 && !present(); ++essai) {
        erreur = Lance(outil, arguments);
        if (!erreur.isEmpty() && !present()) ::usleep(200000);
    }
    // Presence decides, not the tool's exit code: a complaint is dropped if another program made
    // the account meanwhile.
    return present() ? QString() : erreur;
}

bool Groupe_present(const QString& nom) { return ::getgrnam(nom.toLocal8Bit().constData()) != nullptr; }

bool Compte_present(const QString& nom, bool du_moulin) {
    const passwd* pw = ::getpwnam(nom.toLocal8Bit().constData());
    if (!pw) return false;
    if (!du_moulin) return true;
    const group* gr = ::getgrnam(groupe_moulin.toLocal8Bit().constData());
    if (!gr) return false;
    // The member list names only those added to the group; a user who has it as primary group is
    // normally not listed, hence the comparison of numbers after the loop.
    for (char** m = gr->gr_mem; m && *m; ++m)
        if (nom == QString::fromLocal8Bit(*m)) return true;
    return pw->pw_gid == gr->gr_gid;
}

Compte_test Compte(const QString& nom) {
    Compte_test c;
    c.nom = nom;
    const passwd* pw = ::getpwnam(nom.toLocal8Bit().constData());
    if (!pw) return c;
    c.uid = pw->pw_uid;
    c.gid = pw->pw_gid;
    int n = 64;
    std::vector<gid_t> groupes(static_cast<size_t>(n));
    // With too little room the call returns -1 and puts the number needed in n: for 70 groups the
    // first call fails, the list grows from 64 to 70 and is asked for again. The resize below then
    // drops unused places, such as 62 of 64 for a user of two groups.
    if (::getgrouplist(pw->pw_name, pw->pw_gid, groupes.data(), &n) < 0) {
        groupes.resize(static_cast<size_t>(n));
        ::getgrouplist(pw->pw_name, pw->pw_gid, groupes.data(), &n);
    }
    groupes.resize(static_cast<size_t>(std::max(n, 0)));
    c.groupes = groupes;
    return c;
}

}  // namespace

Groupe_en_plus::Groupe_en_plus(gid_t groupe) {
    const int n = ::getgroups(0, nullptr);
    avant.resize(static_cast<size_t>(std::max(n, 0)));
    if (n > 0) avant.resize(static_cast<size_t>(std::max(::getgroups(n, avant.data()), 0)));
    // setgroups replaces the whole list, so the new group is added to a copy of the current ones.
    // The untouched list serves the destructor; nested objects must therefore end in reverse
    // order.
    std::vector<gid_t> groupes = avant;
    groupes.push_back(groupe);
    if (::setgroups(groupes.size(), groupes.data()) != 0) {
        // Not root: the checks see the groups as they are.
    }
}

Groupe_en_plus::~Groupe_en_plus() {
    if (::setgroups(avant.size(), avant.data()) != 0) {
        // As above.
    }
}

Identite_enfant Identite(const Compte_test& c, mode_t umask) { return {c.uid, c.gid, c.groupes, umask}; }

Comptes_moulin Comptes_du_moulin(QString& raison) {
    Comptes_moulin c;
    raison.clear();
    if (::geteuid() != 0) {
        raison = QStringLiteral("il faut être root pour faire les comptes d'un groupe");
        return c;
    }
    // Test programs run side by side: one of them makes the accounts while the others wait for it
    // (and then find them made), rather than each racing the others for the system's own lock.
    struct Verrou {
        int fd = -1;
        ~Verrou() {
            if (fd >= 0) ::close(fd);  // lets the lock go
        }
    } verrou;
    // O_CLOEXEC keeps the account tools from inheriting the descriptor, which would hold the lock
    // for as long as one of them had it open.
    verrou.fd =
        ::open(QFile::encodeName(QDir::tempPath() + QStringLiteral("/pirandel-comptes-moulin.lock")).constData(),
               O_CREAT | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Waits for as long as another test program holds the lock. If the file could not be opened,
    // the work goes on without it and relies on the retries in Fait.
    if (verrou.fd >= 0) ::flock(verrou.fd, LOCK_EX);
    const QString sans_session = QStringLiteral("/usr/sbin/nologin");
    raison = Fait([] { return Groupe_present(groupe_moulin); }, QStringLiteral("groupadd"), {groupe_moulin});
    for (const auto& [nom, du_moulin] :
         {std::pair{QStringLiteral("pir-poste-a"), true}, std::pair{QStringLiteral("pir-poste-b"), true},
          std::pair{QStringLiteral("pir-dehors"), false}}) {
        if (!raison.isEmpty()) break;
        // The copies are needed because C++17 does not let a lambda capture structured bindings
        // directly.
        const auto present = [nom = nom, du_moulin = du_moulin] { return Compte_present(nom, du_moulin); };
        // An account that exists outside the group is added to it; -a keeps its other groups,
        // which -G alone would replace. If it is already a member, Fait runs nothing.
        if (::getpwnam(nom.toLocal8Bit().constData()) && du_moulin)
            raison = Fait(present, QStringLiteral("usermod"),
                          {QStringLiteral("-a"), QStringLiteral("-G"), groupe_moulin, nom});
        else if (du_moulin)
            raison = Fait(present, QStringLiteral("useradd"),
                          {QStringLiteral("-M"), QStringLiteral("-U"), QStringLiteral("-G"), groupe_moulin,
                           QStringLiteral("-s"), sans_session, nom});
        else
            raison = Fait(present, QStringLiteral("useradd"),
                          {QStringLiteral("-M"), QStringLiteral("-U"), QStringLiteral("-s"), sans_session, nom});
    }
    // On failure the result stays blank, so callers must look at `raison` before using any
    // account.
    if (!raison.isEmpty()) return c;
    c.groupe = groupe_moulin;
    c.gid = ::getgrnam(groupe_moulin.toLocal8Bit().constData())->gr_gid;
    c.a = Compte(QStringLiteral("pir-poste-a"));
    c.b = Compte(QStringLiteral("pir-poste-b"));
    c.dehors = Compte(QStringLiteral("pir-dehors"));
    return c;
}

}  // namespace testsupport
