#pragma once
// What the benchmarks share: wall and CPU time of a stage, medians of alternating trials, the
// process's peak memory and the heap in use, and the physical floors every stage is set against
// (plain sqlite3 statements prepared once and bound, bytes read, split and converted with
// std::from_chars, bytes written with one system call a file).
#include <fcntl.h>
#include <malloc.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

namespace banc {

inline int Ecrit(const QString& texte) {
    std::fputs(qPrintable(texte + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
    return 0;
}

inline qint64 Horloge(clockid_t horloge) {
    timespec t{};
    clock_gettime(horloge, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// One stage's time: wall clock and the process's CPU time (steadier on a shared machine).
struct Temps {
    qint64 mur = 0;
    qint64 cpu = 0;
};

// Times a stage; `ok` false when it failed.
inline Temps Chronometre(const std::function<void()>& etape) {
    const qint64 m = Horloge(CLOCK_MONOTONIC), c = Horloge(CLOCK_PROCESS_CPUTIME_ID);
    etape();
    return {Horloge(CLOCK_MONOTONIC) - m, Horloge(CLOCK_PROCESS_CPUTIME_ID) - c};
}

// The medians of several trials, wall and CPU apart.
inline Temps Mediane(const std::vector<Temps>& essais) {
    std::vector<qint64> m, c;
    for (const Temps& t : essais) m.push_back(t.mur), c.push_back(t.cpu);
    std::sort(m.begin(), m.end());
    std::sort(c.begin(), c.end());
    return {m[m.size() / 2], c[c.size() / 2]};
}

// The process's peak resident memory, in megabytes.
inline double Pic_memoire_mo() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// The bytes the heap holds now, large blocks (mapped apart) included.
inline qint64 Tas_utilise() {
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

// A stage against its floor, from their trials (the same count, trial k of each timed one beside
// the other): "name : project X ms (CPU Y ms), floor ..., ratio (CPU) R (wall W)". The times are
// the medians; the ratios are the medians of each trial's own ratio, so that a spell of the shared
// machine that slows a few trials moves both sides of their ratios rather than one of the two
// medians.
inline QString Ligne_rapport(const QString& nom, const std::vector<Temps>& projet, const std::vector<Temps>& plancher) {
    const auto ms = [](qint64 ns) { return QString::number(double(ns) / 1e6, 'f', 1); };
    const auto rapport = [&](qint64 Temps::*mesure) {
        std::vector<double> r;
        for (size_t k = 0; k < std::min(projet.size(), plancher.size()); ++k)
            r.push_back(double(projet[k].*mesure) / double(std::max<qint64>(plancher[k].*mesure, 1)));
        std::sort(r.begin(), r.end());
        return QString::number(r.empty() ? 0.0 : r[r.size() / 2], 'f', 2);
    };
    const Temps p = Mediane(projet), f = Mediane(plancher);
    return nom + QStringLiteral(" : %1 ms (UC %2 ms), plancher %3 ms (UC %4 ms), rapport au plancher : UC %5 (mur %6)")
                     .arg(ms(p.mur), ms(p.cpu), ms(f.mur), ms(f.cpu), rapport(&Temps::cpu), rapport(&Temps::mur));
}

// The least CPU time of a stage's trials and of its floor's: "Au mieux, name : CPU X ms, floor CPU
// Y ms". For comparing runs of different sizes, each its own process: a spell of the shared machine
// only ever adds to a trial, so the least is the steadiest figure from one run to the next.
inline QString Ligne_minimum(const QString& nom, const std::vector<Temps>& projet, const std::vector<Temps>& plancher) {
    const auto minimum = [](const std::vector<Temps>& essais) {
        qint64 m = essais.empty() ? 0 : essais.front().cpu;
        for (const Temps& t : essais) m = std::min(m, t.cpu);
        return QString::number(double(m) / 1e6, 'f', 1);
    };
    return QStringLiteral("Au mieux, ") + nom +
           QStringLiteral(" : UC %1 ms, plancher UC %2 ms").arg(minimum(projet), minimum(plancher));
}

// Writes bytes as a new file with one system call; false on failure.
inline bool Ecrit_octets(const QByteArray& chemin, const QByteArray& octets, bool ajout = false) {
    const int fd = ::open(chemin.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | (ajout ? O_APPEND : O_TRUNC), 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, octets.constData(), size_t(octets.size())) == octets.size();
    return ::close(fd) == 0 && ok;
}

// The same bytes put in place as a program must put a factory file: written whole to a new file
// beside it, then renamed over it, so that whoever reads the file meets the old content or the
// new, never a part.
inline bool Remplace_octets(const QByteArray& chemin, const QByteArray& octets) {
    const QByteArray temporaire = chemin + ".plancher";
    if (!Ecrit_octets(temporaire, octets)) return false;
    return ::rename(temporaire.constData(), chemin.constData()) == 0;
}

inline QByteArray Lit_octets(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file's bytes by plain read() calls into a buffer whose room is kept from one call to the next.
inline const QByteArray& Lit_octets_dans(const QString& chemin, QByteArray& tampon) {
    tampon.resize(0);
    const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return tampon;
    qsizetype lus = 0;
    for (;;) {
        if (lus == tampon.size()) tampon.resize(lus + (1 << 20));
        const ssize_t n = ::read(fd, tampon.data() + lus, size_t(tampon.size() - lus));
        if (n <= 0) break;
        lus += n;
    }
    ::close(fd);
    tampon.resize(lus);
    return tampon;
}

// The floor of reading a formula file: its bytes split into lines and comma-separated fields,
// every field that starts like a number converted with std::from_chars. Gives the sum of the
// numbers, so that nothing is optimised away.
inline double Decoupe_plancher(const QByteArray& octets) {
    double somme = 0;
    const char* p = octets.constData();
    const char* const fin = p + octets.size();
    while (p < fin) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', size_t(fin - p)));
        if (!eol) eol = fin;
        const char* champ = p;
        while (champ < eol) {
            const char* virgule = static_cast<const char*>(std::memchr(champ, ',', size_t(eol - champ)));
            if (!virgule) virgule = eol;
            const char* c = champ;
            while (c < virgule && *c == ' ') ++c;
            if (c < virgule && (*c == '-' || (*c >= '0' && *c <= '9'))) {
                double v = 0;
                std::from_chars(c, virgule, v);
                somme += v;
            }
            champ = virgule + 1;
        }
        p = eol + 1;
    }
    return somme;
}

// The floor of a driver: the formula file read as the reader reads it (plain reads into a buffer
// kept from one call to the next) and split as above, then the driver's own output (`sorties`,
// already in memory: path and bytes) put in place as a factory file must be, written whole with
// one system call to a new file beside it and renamed over it, so that no reader ever meets half a
// file. (Writing over the file in place would be cheaper, but a program that did so could leave a
// factory half a file: it is no floor for one that must not.)
// With `sans_ancien`, each file is first removed, as the benchmark removes a driver's file that
// adds to its old content before each trial, so that both start from none.
inline bool Plancher_pilote(const QString& rje, const std::vector<std::pair<QByteArray, QByteArray>>& sorties,
                            double& somme, QByteArray& tampon, bool sans_ancien = false) {
    somme += Decoupe_plancher(Lit_octets_dans(rje, tampon));
    for (const auto& [chemin, octets] : sorties) {
        if (sans_ancien) ::unlink(chemin.constData());
        if (!Remplace_octets(chemin, octets)) return false;
    }
    return true;
}

// Every column of every row of a prepared statement, each value read once; gives the number of
// values (texts and blobs count their bytes into `octets`).
inline qint64 Lit_lignes_sqlite(sqlite3_stmt* s, qint64& octets) {
    qint64 valeurs = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const int n = sqlite3_column_count(s);
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(s, i)) {
                case SQLITE_INTEGER: octets += sqlite3_column_int64(s, i) != 0; break;
                case SQLITE_FLOAT: octets += sqlite3_column_double(s, i) != 0; break;
                case SQLITE_NULL: break;
                default: sqlite3_column_text(s, i); octets += sqlite3_column_bytes(s, i);
            }
            ++valeurs;
        }
    }
    sqlite3_reset(s);
    return valeurs;
}

}  // namespace banc
