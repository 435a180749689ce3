#pragma once
// Accounts of the machine for the tests of a work folder that a group shares: two users of one
// group (the two workstations of a mill, each under its own account) and a user outside it. They are
// made once, as root, with the system's own tools (groupadd, useradd), and taken as they are on the
// runs after; each has a group of its own besides, as the system gives every new user.
#include <QString>

#include <sys/types.h>

#include <vector>
#include "common/child_program.h"

namespace testsupport {

struct Compte_test {
    QString nom;
    uid_t uid = 0;
    gid_t gid = 0;               // its own group
    std::vector<gid_t> groupes;  // every group it is of, its own first
};

struct Comptes_moulin {
    QString groupe;  // the mill's group, which `a` and `b` are of and `dehors` is not
    gid_t gid = 0;
    Compte_test a, b, dehors;
};

// The test program (run as root) of one more group for the life of the object, as a user of that
// group is: the checks that look at the user's groups then count it among them.
class Groupe_en_plus {
public:
    explicit Groupe_en_plus(gid_t groupe);
    ~Groupe_en_plus();
    Groupe_en_plus(const Groupe_en_plus&) = delete;
    Groupe_en_plus& operator=(const Groupe_en_plus&) = delete;

private:
    std::vector<gid_t> avant;
};

// The identity of a piece run as `c`, with `umask`.
Identite_enfant Identite(const Compte_test& c, mode_t umask = 022);

// The accounts, made when missing. `raison` is emptied when they are there, else says why not (the
// tests do not run as root, the system's tools are missing), for GTEST_SKIP.
Comptes_moulin Comptes_du_moulin(QString& raison);

}  // namespace testsupport
