#include "platform/text/textfile.h"

#include "platform/text/windows_lines.h"

#include "platform/system/private_folder.h"
#include "platform/system/program_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// The byte of a character of Windows-1252 beyond Latin-1's (0x80 to 0x9F), 0 when it has none.
char Octet_windows_1252(char16_t c) {
    switch (c) {
        case u'\u20ac': return char(0x80);
        case u'\u201a': return char(0x82);
        case u'\u0192': return char(0x83);
        case u'\u201e': return char(0x84);
        case u'\u2026': return char(0x85);
        case u'\u2020': return char(0x86);
        case u'\u2021': return char(0x87);
        case u'\u02c6': return char(0x88);
        case u'\u2030': return char(0x89);
        case u'\u0160': return char(0x8a);
        case u'\u2039': return char(0x8b);
        case u'\u0152': return char(0x8c);
        case u'\u017d': return char(0x8e);
        case u'\u2018': return char(0x91);
        case u'\u2019': return char(0x92);
        case u'\u201c': return char(0x93);
        case u'\u201d': return char(0x94);
        case u'\u2022': return char(0x95);
        case u'\u2013': return char(0x96);
        case u'\u2014': return char(0x97);
        case u'\u02dc': return char(0x98);
        case u'\u2122': return char(0x99);
        case u'\u0161': return char(0x9a);
        case u'\u203a': return char(0x9b);
        case u'\u0153': return char(0x9c);
        case u'\u017e': return char(0x9e);
        case u'\u0178': return char(0x9f);
        // The five bytes the code page leaves undefined read back as these controls: they go
        // back to the same bytes.
        case u'\u0081': return char(0x81);
        case u'\u008d': return char(0x8d);
        case u'\u008f': return char(0x8f);
        case u'\u0090': return char(0x90);
        case u'\u009d': return char(0x9d);
        default: return 0;
    }
}

}  // namespace

// A character the code page does not hold becomes "?", one per character, as Windows writes it:
// never the converter's substitute, Ctrl-Z, which ends a text file for many a reader.
char* Encode_windows_vers(QStringView texte, char* sortie) {
    const char16_t* c = texte.utf16();
    const qsizetype n = texte.size();
    qsizetype i = 0;
    // Four ASCII characters at a time (the names and codes of the factory files mostly are): the
    // low byte of each of the four 16-bit units, gathered two by two (units read little-endian).
    for (; std::endian::native == std::endian::little && i + 4 <= n; i += 4) {
        uint64_t unites;
        std::memcpy(&unites, c + i, sizeof unites);
        if (unites & 0xff80ff80ff80ff80ull) break;
        const uint64_t paires = unites | unites >> 8;
        const auto octets = uint32_t((paires & 0xffff) | (paires >> 16 & 0xffff0000));
        std::memcpy(sortie, &octets, sizeof octets);
        sortie += 4;
    }
    for (; i < n; ++i) {
        const char16_t u = c[i];
        // Windows-1252 agrees with Latin-1 outside 0x80-0x9F.
        if (u < 0x80 || (u >= 0xa0 && u <= 0xff)) {
            *sortie++ = char(u);
        } else if (const char o = Octet_windows_1252(u)) {
            *sortie++ = o;
        } else {
            *sortie++ = '?';
            if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(c[i + 1])) ++i;
        }
    }
    return sortie;
}

QByteArray Encode_windows(const QString& texte) {
    QByteArray octets(texte.size(), Qt::Uninitialized);
    octets.truncate(Encode_windows_vers(texte, octets.data()) - octets.constData());
    return octets;
}

void Ajoute_windows(QByteArray& octets, QStringView texte) {
    const qsizetype debut = octets.size();
    octets.resize(debut + texte.size());
    octets.truncate(Encode_windows_vers(texte, octets.data() + debut) - octets.constData());
}

namespace {

// Windows-1252 is Latin-1 but for bytes 0x80 to 0x9F, read from the code page's table (the five
// it leaves undefined read as the controls of the same number, as the system's converter reads
// them).
constexpr char16_t de_80_a_9f[32] = {u'\u20ac', u'\u0081', u'\u201a', u'\u0192', u'\u201e', u'\u2026', u'\u2020',
                                     u'\u2021', u'\u02c6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008d',
                                     u'\u017d', u'\u008f', u'\u0090', u'\u2018', u'\u2019', u'\u201c', u'\u201d',
                                     u'\u2022', u'\u2013', u'\u2014', u'\u02dc', u'\u2122', u'\u0161', u'\u203a',
                                     u'\u0153', u'\u009d', u'\u017e', u'\u0178'};

bool Hors_latin(char o) { return uchar(o) >= 0x80 && uchar(o) <= 0x9f; }

}  // namespace

QString Decode_windows(const QByteArray& octets) {
    // The text widened in one pass, then the few bytes that are not Latin-1 set from the table.
    QString texte = QString::fromLatin1(octets);
    if (std::none_of(octets.cbegin(), octets.cend(), Hors_latin)) return texte;
    QChar* c = texte.data();
    for (qsizetype i = 0; i < octets.size(); ++i)
        if (Hors_latin(octets[i])) c[i] = QChar(de_80_a_9f[uchar(octets[i]) - 0x80]);
    return texte;
}

void Decode_windows(const char* octets, qsizetype taille, QString& texte) {
    texte.resize(taille);
    QChar* c = texte.data();
    for (qsizetype i = 0; i < taille; ++i)
        c[i] = Hors_latin(octets[i]) ? QChar(de_80_a_9f[uchar(octets[i]) - 0x80]) : QChar(uchar(octets[i]));
}

namespace {
const char* const nom_page_oem = "IBM850";

// Each character of the code page by its byte, the way back from the converter's own table.
const QHash<char16_t, char>& Table_oem() {
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        QStringDecoder dec(nom_page_oem);
        if (!dec.isValid()) return t;
        for (int b = 0; b < 256; ++b) {
            const QString c = dec.decode(QByteArray(1, char(b)));
            if (c.size() == 1 && !t.contains(c.at(0).unicode())) t.insert(c.at(0).unicode(), char(b));
        }
        return t;
    }();
    return table;
}
}  // namespace

namespace {

// The readable text a label printer is given for a character its code page lacks: what a reader of
// the label takes for the same thing (an apostrophe for the typographic one, "oe" for "œ", "EUR" for
// the euro sign...). Quotation marks become the French ones the code page holds, never a double
// quote, which ends the quoted texts of the printers' files. Nothing for the characters that only
// shape the text (zero-width joiners, byte-order marks).
std::optional<QStringView> Equivalent_lisible(char16_t c) {
    switch (c) {
        case u'\u2018':
        case u'\u2019':
        case u'\u201a':
        case u'\u201b':
        case u'\u2032':
        case u'\u2035':
        case u'\u02bc': return u"'";
        case u'\u201c':
        case u'\u201e':
        case u'\u201f':
        case u'\u2039': return u"\u00ab";
        case u'\u201d':
        case u'\u203a': return u"\u00bb";
        case u'\u2033': return u"''";
        case u'\u2010':
        case u'\u2011':
        case u'\u2012':
        case u'\u2013':
        case u'\u2014':
        case u'\u2015':
        case u'\u2212':
        case u'\u2022':
        case u'\u2043': return u"-";
        case u'\u2026': return u"...";
        case u'\u0153': return u"oe";
        case u'\u0152': return u"OE";
        case u'\u20ac': return u"EUR";
        case u'\u2030': return u"o/oo";
        case u'\u2122': return u"TM";
        case u'\u2020': return u"+";
        case u'\u2021': return u"++";
        case u'\u02c6': return u"^";
        case u'\u02dc': return u"~";
        case u'\u2264': return u"<=";
        case u'\u2265': return u">=";
        case u'\u2260': return u"<>";
        case u'\u2248': return u"~";
        case u'\u03bc': return u"\u00b5";
        // Latin letters whose stroke or hook no decomposition takes away.
        case u'\u0110': return u"D";
        case u'\u0111': return u"d";
        case u'\u0126': return u"H";
        case u'\u0127': return u"h";
        case u'\u0141': return u"L";
        case u'\u0142': return u"l";
        case u'\u014a': return u"N";
        case u'\u014b': return u"n";
        case u'\u0166': return u"T";
        case u'\u0167': return u"t";
        case u'\u0138': return u"k";
        case u'\u2215':
        case u'\u2044': return u"/";
        case u'\u200b':
        case u'\u200c':
        case u'\u200d':
        case u'\u2060':
        case u'\ufeff': return u"";
        default: break;
    }
    // The blanks of every width (thin, narrow no-break, figure...): a blank.
    if ((c >= 0x2000 && c <= 0x200a) || c == 0x202f || c == 0x205f || c == 0x3000) return u" ";
    return std::nullopt;
}

}  // namespace

QString Texte_page_oem(const QString& texte) {
    const auto& table = Table_oem();
    // Most texts hold only characters of the code page: given back as they are.
    const auto absent = [&table](QChar c) { return !table.contains(c.unicode()); };
    if (table.isEmpty() || std::none_of(texte.cbegin(), texte.cend(), absent)) return texte;
    QString r;
    r.reserve(texte.size() + 8);
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte.at(i);
        if (!absent(c)) {
            r += c;
            continue;
        }
        // A character beyond the 16-bit plane (two UTF-16 units) is one character.
        const bool paire = c.isHighSurrogate() && i + 1 < texte.size() && texte.at(i + 1).isLowSurrogate();
        if (!paire) {
            if (const auto equivalent = Equivalent_lisible(c.unicode())) {
                r += *equivalent;
                continue;
            }
        }
        // Else its letters without their accents and the like (ŝ, ő, the ligature ﬁ...), when the code
        // page holds them all; else an unknown character.
        const QString decompose = (paire ? texte.mid(i, 2) : QString(c)).normalized(QString::NormalizationForm_KD);
        QString lisible;
        bool connu = true;
        for (const QChar d : decompose) {
            if (d.category() == QChar::Mark_NonSpacing) continue;
            if (!absent(d)) {
                lisible += d;
            } else if (const auto equivalent = Equivalent_lisible(d.unicode())) {
                lisible += *equivalent;
            } else {
                connu = false;
                break;
            }
        }
        r += connu && !lisible.isEmpty() ? lisible : QStringLiteral("?");
        if (paire) ++i;
    }
    return r;
}

QByteArray Encode_oem(const QString& texte) {
    const auto& table = Table_oem();
    const QString lisible = Texte_page_oem(texte);
    QByteArray b;
    b.reserve(lisible.size());
    for (const QChar c : lisible) {
        const auto trouve = table.constFind(c.unicode());
        b += trouve != table.cend() ? *trouve : '?';
    }
    return b;
}

QString Decode_oem(const QByteArray& octets) {
    QStringDecoder dec(nom_page_oem);
    return dec.decode(octets);
}

bool Page_oem_disponible() { return QStringEncoder(nom_page_oem).isValid() && Table_oem().size() == 256; }

namespace {
QByteArray Lignes_crlf(const QStringList& lignes) {
    // Every line encoded straight into the file's bytes, in one buffer.
    qsizetype taille = 0;
    for (const auto& l : lignes) taille += l.size() + 2;
    QByteArray octets(taille, Qt::Uninitialized);
    char* fin = octets.data();
    for (const auto& l : lignes) {
        fin = Encode_windows_vers(l, fin);
        *fin++ = '\r';
        *fin++ = '\n';
    }
    octets.truncate(fin - octets.constData());
    return octets;
}

// Why the last replacement failed.
thread_local QString erreur_ecriture;

bool Echec(const QString& raison) {
    erreur_ecriture = raison;
    return false;
}

QString Raison_systeme(int erreur) {
    switch (erreur) {
        case EACCES:
        case EPERM: return QStringLiteral("accès refusé");
        case ENOENT:
        case ENOTDIR: return QStringLiteral("le dossier n'existe pas");
        case ENOSPC: return QStringLiteral("le disque est plein");
        case EDQUOT: return QStringLiteral("le quota du disque est atteint");
        case EROFS: return QStringLiteral("le disque est en lecture seule");
        case EISDIR: return QStringLiteral("un dossier porte ce nom");
        case EEXIST: return QStringLiteral("ce nom est déjà pris");
        default: return QStringLiteral("erreur système ") + QString::number(erreur);
    }
}

// The system's last error as the reason of a failure.
bool Echec_systeme() { return Echec(Raison_systeme(errno)); }

bool Ecrit_tout(int fd, const QByteArray& b) {
    qsizetype ecrit = 0;
    while (ecrit < b.size()) {
        const ssize_t n = ::write(fd, b.constData() + ecrit, static_cast<size_t>(b.size() - ecrit));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        ecrit += n;
    }
    return true;
}

// The rights a new file is given: `mode` when not negative (else those the system gives a new file),
// and, for a work file of a group's folder, that group's to read and write.
struct Droits {
    int mode = -1;
    bool groupe = false;
    gid_t gid = 0;
};

// A work file of a group's folder made the group's: its group, and the group's rights to read and
// write it, whatever the user's umask. Where the system keeps rights itself (a share mounted with
// fixed ones) they stay as it gives them.
void Donne_au_groupe(int fd, gid_t gid) {
    struct stat s {};
    if (::fstat(fd, &s) != 0) return;
    if (s.st_gid != gid && ::fchown(fd, static_cast<uid_t>(-1), gid) != 0) {
        // Kept as the system made it: the rights below are all that can be given.
    }
    const mode_t voulu = (s.st_mode & 07777) | S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP;
    if (voulu != (s.st_mode & 07777) && ::fchmod(fd, voulu) != 0) {
        // As the system keeps them.
    }
}

// The rights of a work file in the folder of `chemin`: the group's, in a group's folder.
Droits Droits_de_travail(const QString& chemin) {
    Droits d;
    const QString dossier = QFileInfo(chemin).absolutePath();
    struct stat s {};
    if (Dossier_de_groupe(dossier) && ::stat(QFile::encodeName(dossier).constData(), &s) == 0) {
        d.groupe = true;
        d.gid = s.st_gid;
    }
    return d;
}

}  // namespace

bool Ajoute_octets(const QString& chemin, const QByteArray& octets) {
    erreur_ecriture.clear();
    // O_NOFOLLOW: a symbolic link in place of the file is refused, not written through.
    const int fd =
        ::open(QFile::encodeName(chemin).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return Echec_systeme();
    const bool ecrit = Ecrit_tout(fd, octets);
    const int erreur = errno;
    if (::close(fd) != 0) return Echec_systeme();
    return ecrit || Echec(Raison_systeme(erreur));
}

bool Ajoute_lignes_windows(const QString& chemin, const QStringList& lignes) {
    return Ajoute_octets(chemin, Lignes_crlf(lignes));
}

bool Ajoute_lignes_windows_entieres(const QString& chemin, const QStringList& lignes) {
    return Ajoute_octets_entiers(chemin, Lignes_crlf(lignes));
}

namespace {

// `octets` at the end of the file open on `fd`, whole (and on the disk with `synchronise`) or not
// at all: a write cut short is taken back. False with errno kept.
bool Ajoute_entier(int fd, const QByteArray& octets, bool synchronise) {
    const off_t avant = ::lseek(fd, 0, SEEK_END);
    if (avant >= 0 && Ecrit_tout(fd, octets) && (!synchronise || ::fdatasync(fd) == 0)) return true;
    const int erreur = errno;
    if (avant >= 0 && ::ftruncate(fd, avant) != 0) {
        // Nothing more can be done: the write's failure is the answer.
    }
    errno = erreur;
    return false;
}

// The folder of `chemin` synced, so that an entry just made in it is on the disk. False with errno
// kept.
bool Synchronise_dossier_de(const QString& chemin) {
    const int dossier =
        ::open(QFile::encodeName(QFileInfo(chemin).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synchronise = dossier >= 0 && ::fsync(dossier) == 0;
    const int erreur = errno;
    if (dossier >= 0) ::close(dossier);
    errno = erreur;
    return synchronise;
}

}  // namespace

bool Ajoute_octets_entiers(const QString& chemin, const QByteArray& octets) {
    erreur_ecriture.clear();
    const QByteArray nom = QFile::encodeName(chemin);
    const bool existait = ::access(nom.constData(), F_OK) == 0;
    const int fd = ::open(nom.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return Echec_systeme();
    const bool ecrit = Ajoute_entier(fd, octets, false);
    const int erreur = errno;
    const bool ferme = ::close(fd) == 0;
    if (!(ecrit && ferme)) {
        const int raison = ecrit ? errno : erreur;
        // A file this call made goes again whatever happens: the failure is the answer.
        if (!existait) static_cast<void>(::unlink(nom.constData()));
        return Echec(Raison_systeme(raison));
    }
    return true;
}

Fichier_notes::Fichier_notes(const QString& chemin_notes) : chemin(chemin_notes) {
    erreur_ecriture.clear();
    const QByteArray nom = QFile::encodeName(chemin);
    bool existait = ::access(nom.constData(), F_OK) == 0;
    fd = ::open(nom.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && existait && (errno == EACCES || errno == EPERM)) {
        // Another user's notes in a folder this one may write (a work folder of their group): taken
        // over, whole, in a new file of this user's put in their place.
        const int refus = errno;
        struct stat s {};
        const std::optional<QByteArray> notes =
            ::lstat(nom.constData(), &s) == 0 && S_ISREG(s.st_mode) ? Lit_fichier_octets(chemin) : std::nullopt;
        if (!notes) {
            Echec(Raison_systeme(refus));
            return;
        }
        if (!Remplace_fichier_de_travail(chemin, *notes)) return;
        fd = ::open(nom.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
        // Its folder's entry is new.
        existait = false;
    } else if (fd >= 0 && !existait) {
        const Droits droits = Droits_de_travail(chemin);
        if (droits.groupe) Donne_au_groupe(fd, droits.gid);
    }
    if (fd < 0) {
        Echec_systeme();
        return;
    }
    // A file just made is reached only once its folder's entry is on the disk too.
    if (existait || Synchronise_dossier_de(chemin)) return;
    Echec_systeme();
    ::close(fd);
    fd = -1;
}

Fichier_notes::~Fichier_notes() {
    if (fd >= 0) ::close(fd);
}

bool Fichier_notes::Ajoute(const QByteArray& octets) {
    erreur_ecriture.clear();
    if (fd < 0) return Echec(QStringLiteral("le fichier n'est pas ouvert"));
    return Ajoute_entier(fd, octets, true) || Echec_systeme();
}

bool Fichier_notes::Synchronise() {
    erreur_ecriture.clear();
    if (fd < 0) return Echec(QStringLiteral("le fichier n'est pas ouvert"));
    if (::fdatasync(fd) != 0) return Echec_systeme();
    return Synchronise_dossier_de(chemin) || Echec_systeme();
}

namespace {

// Protected, as a file's mode says it: anything but a plain file, or a file no one may write. The
// mode bits alone: what the running user may do is the system's to say, and the administrator
// may do anything.
bool Mode_protege(mode_t mode) { return !S_ISREG(mode) || (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

}  // namespace

bool Fichier_protege(const QString& chemin) {
    struct stat s {};
    return ::stat(QFile::encodeName(chemin).constData(), &s) == 0 && Mode_protege(s.st_mode);
}

namespace {

// The file a path finally names: a symbolic link is followed to the file it points at (which the
// replacement then replaces, the link staying a link).
QString Chemin_final(const QString& chemin) {
    QFileInfo info(chemin);
    for (int profondeur = 0; profondeur < 128 && info.isSymLink(); ++profondeur) info.setFile(info.symLinkTarget());
    return info.isSymLink() ? chemin : info.filePath();
}

QByteArray Nom_temporaire(const QByteArray& cible) {
    return cible + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
}

// `contenu` written whole to a new file in the target's folder, closed, and left under a free
// temporary name beside the target (given back), with `droits`. Where the file system allows it the
// file is made without a name (O_TMPFILE) and named only once complete, so that a stop of the
// program midway leaves nothing in the factory's folder. False, nothing left, when the folder takes
// no file or the content cannot be written.
bool Ecrit_temporaire(const QByteArray& dossier, const QByteArray& cible, const QByteArray& contenu,
                      const Droits& droits, QByteArray& nom_temporaire) {
    const auto Prepare = [&](int fd) {
        if (!Ecrit_tout(fd, contenu) || (droits.mode >= 0 && ::fchmod(fd, mode_t(droits.mode)) != 0)) return false;
        if (droits.groupe) Donne_au_groupe(fd, droits.gid);
        return true;
    };
#ifdef O_TMPFILE
    const int anonyme = ::open(dossier.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (anonyme >= 0) {
        if (!Prepare(anonyme)) {
            ::close(anonyme);
            return false;
        }
        // Named from its descriptor where the system lets its opener do so (Linux 6.10 on, or
        // with the right to search any folder), else through its /proc link.
        bool par_descripteur = true;
        QByteArray lien;
        const auto Nomme = [&](const QByteArray& nom) {
            if (par_descripteur) {
                if (::linkat(anonyme, "", AT_FDCWD, nom.constData(), AT_EMPTY_PATH) == 0) return true;
                if (errno != EPERM && errno != ENOENT && errno != EINVAL) return false;
                par_descripteur = false;
                lien = "/proc/self/fd/" + QByteArray::number(anonyme);
            }
            return ::linkat(AT_FDCWD, lien.constData(), AT_FDCWD, nom.constData(), AT_SYMLINK_FOLLOW) == 0;
        };
        bool nomme = false;
        for (int essai = 0; !nomme && essai < 100; ++essai) {
            nom_temporaire = Nom_temporaire(cible);
            nomme = Nomme(nom_temporaire);
            if (!nomme && errno != EEXIST) break;
        }
        const bool ferme = ::close(anonyme) == 0;
        if (nomme && ferme) return true;
        if (nomme) ::unlink(nom_temporaire.constData());
        if (!ferme) return false;
        // Not named (no /proc): made again below under its temporary name.
    }
#else
    Q_UNUSED(dossier);
#endif
    for (int essai = 0; essai < 100; ++essai) {
        nom_temporaire = Nom_temporaire(cible);
        const int fd = ::open(nom_temporaire.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return false;
        const bool ok = Prepare(fd);
        if (::close(fd) == 0 && ok) return true;
        ::unlink(nom_temporaire.constData());
        return false;
    }
    return false;
}

// What a replacement writes over: the path, or the file a symbolic link standing there finally
// names (the link staying a link), and what stands there now, if anything.
struct Cible_remplacee {
    QString chemin;
    QByteArray nom;
    bool existe = false;
    struct stat etat {};
};

Cible_remplacee Cible_de(const QString& chemin) {
    Cible_remplacee c{chemin, QFile::encodeName(chemin)};
    c.existe = ::lstat(c.nom.constData(), &c.etat) == 0;
    if (c.existe && S_ISLNK(c.etat.st_mode)) {
        c.chemin = Chemin_final(chemin);
        c.nom = QFile::encodeName(c.chemin);
        c.existe = ::stat(c.nom.constData(), &c.etat) == 0;
    }
    return c;
}

// Ecrit_temporaire beside `cible` (the file `final` names); false with the reason noted.
bool Prepare_temporaire(const QString& final, const QByteArray& cible, const QByteArray& contenu, const Droits& droits,
                        QByteArray& nom_temporaire) {
    errno = 0;
    return Ecrit_temporaire(QFile::encodeName(QFileInfo(final).absolutePath()), cible, contenu, droits,
                            nom_temporaire) ||
           Echec(errno != 0 ? Raison_systeme(errno) : QStringLiteral("erreur d'écriture"));
}
bool Prepare_temporaire(const QString& final, const QByteArray& cible, const QByteArray& contenu, int mode,
                        QByteArray& nom_temporaire) {
    return Prepare_temporaire(final, cible, contenu, Droits{mode}, nom_temporaire);
}

// `contenu` under the name `cible` through a temporary file in its folder, with `droits`.
bool Remplace_par(const QString& final, const QByteArray& cible, const QByteArray& contenu, const Droits& droits) {
    QByteArray nom_temporaire;
    if (!Prepare_temporaire(final, cible, contenu, droits, nom_temporaire)) return false;
    if (::rename(nom_temporaire.constData(), cible.constData()) == 0) return true;
    const int e = errno;
    ::unlink(nom_temporaire.constData());  // the failure is the answer
    return Echec(Raison_systeme(e));
}
// The same with `mode` (negative: the permissions a new file gets).
bool Remplace_par(const QString& final, const QByteArray& cible, const QByteArray& contenu, int mode) {
    return Remplace_par(final, cible, contenu, Droits{mode});
}

}  // namespace

QString Erreur_ecriture() { return erreur_ecriture; }

bool Ecrit_fichier_octets(const QString& chemin, const QByteArray& contenu) {
    erreur_ecriture.clear();
    // The name itself is replaced: a symbolic link standing under it (planted in a folder that
    // others could once write in) gives way to the new file and is never written through.
    const QByteArray cible = QFile::encodeName(chemin);
    struct stat avant {};
    const bool fichier = ::lstat(cible.constData(), &avant) == 0 && S_ISREG(avant.st_mode);
    return Remplace_par(chemin, cible, contenu, fichier ? int(avant.st_mode & 07777) : -1);
}

bool Remplace_fichier_octets(const QString& chemin, const QByteArray& contenu) {
    erreur_ecriture.clear();
    // The new content goes to a temporary file in the target's folder, renamed over the target only
    // once written whole and closed without error. The rename is atomic: whoever reads the target,
    // the factory's system included, sees the old file or the new one, never a part of one, and any
    // failure before it (a folder that vanishes, a full disk, the program stopped) leaves the old
    // file as it was. That guarantee needs no disk sync, so none is asked for. A sync would only
    // add durability across a power loss of this very machine in the seconds after the send (ext4,
    // the local case, already writes the data before such a rename over an existing file; on a
    // network share the server decides), and a sync per file made a send of 1,000 per-formula
    // files wait for the disk 1,000 times.
    //
    // One look at the path says what stands there (a send of one file per formula replaces
    // hundreds): a symbolic link is followed to the file it finally names, which is replaced (the
    // link staying a link).
    const Cible_remplacee c = Cible_de(chemin);
    const QString& final = c.chemin;
    const QByteArray& cible = c.nom;
    const bool existe = c.existe;
    const struct stat& avant = c.etat;
    if (existe && S_ISDIR(avant.st_mode)) return Echec(Raison_systeme(EISDIR));
    if (existe && Mode_protege(avant.st_mode)) return Echec(QStringLiteral("le fichier est protégé en écriture"));
    // As any program writing through the system: a file this user may not write is refused.
    if (existe && ::access(cible.constData(), W_OK) != 0) return Echec(Raison_systeme(errno));
    // The replaced file's permissions carry over to its new content.
    return Remplace_par(final, cible, contenu, existe ? int(avant.st_mode & 07777) : -1);
}

bool Remplace_fichier_de_travail(const QString& chemin, const QByteArray& contenu) {
    erreur_ecriture.clear();
    // The name itself is replaced, whoever owns what stands there: the folder's write right is what
    // allows it, and a link planted under the name is never written through.
    const QByteArray cible = QFile::encodeName(chemin);
    struct stat avant {};
    const bool existe = ::lstat(cible.constData(), &avant) == 0;
    const bool fichier = existe && S_ISREG(avant.st_mode);
    if (existe && S_ISDIR(avant.st_mode)) return Echec(Raison_systeme(EISDIR));
    if (fichier && Mode_protege(avant.st_mode)) return Echec(QStringLiteral("le fichier est protégé en écriture"));
    Droits droits = Droits_de_travail(chemin);
    // The replaced file's permissions carry over (without the set-id bits), the group's added.
    droits.mode = fichier ? int(avant.st_mode & 0777) : -1;
    return Remplace_par(chemin, cible, contenu, droits);
}

namespace {

std::function<void(const QString&)> ecriture_pendant_remplacement;

Remplacement_garde Refus(const QString& raison) {
    erreur_ecriture = raison;
    return Remplacement_garde::Echec;
}
const Reinitialisation oubli_ecriture_pendant_remplacement([] { ecriture_pendant_remplacement = {}; });

// Everything the descriptor's file holds, read from its start (the file may have been renamed over
// or removed since it was opened: it is still that very copy).
std::optional<QByteArray> Contenu_descripteur(int fd) {
    QByteArray octets;
    constexpr qsizetype morceau = 1 << 16;
    for (;;) {
        const qsizetype lus = octets.size();
        octets.resize(lus + morceau);
        const ssize_t n = ::pread(fd, octets.data() + lus, size_t(morceau), off_t(lus));
        if (n < 0 && errno == EINTR) {
            octets.resize(lus);
            continue;
        }
        if (n < 0) return std::nullopt;
        octets.resize(lus + n);
        if (n == 0) return octets;
    }
}


}  // namespace

void Fixe_ecriture_pendant_remplacement(std::function<void(const QString&)> ecriture) {
    ecriture_pendant_remplacement = std::move(ecriture);
}

Remplacement_garde Remplace_fichier_si_inchange(const QString& chemin, const std::optional<QByteArray>& attendu,
                                                const std::optional<QByteArray>& contenu) {
    erreur_ecriture.clear();
    const Cible_remplacee c = Cible_de(chemin);
    const QString& final = c.chemin;
    const QByteArray& cible = c.nom;
    const bool existe = c.existe;
    const struct stat& avant = c.etat;
    // A file there when none was read, or none where one was: not the file the program knows.
    if (existe != attendu.has_value()) return Remplacement_garde::Change;
    if (!existe) {
        if (!contenu) return Remplacement_garde::Fait;
        // A new file, named only where no file stands: one made meanwhile is never replaced.
        QByteArray nom_temporaire;
        if (!Prepare_temporaire(final, cible, *contenu, -1, nom_temporaire)) return Remplacement_garde::Echec;
        const bool lie = ::link(nom_temporaire.constData(), cible.constData()) == 0;
        const int e = errno;
        ::unlink(nom_temporaire.constData());
        if (lie) return Remplacement_garde::Fait;
        return e == EEXIST ? Remplacement_garde::Change : Refus(Raison_systeme(e));
    }
    if (S_ISDIR(avant.st_mode)) return Refus(Raison_systeme(EISDIR));
    if (Mode_protege(avant.st_mode)) return Refus(QStringLiteral("le fichier est protégé en écriture"));
    if (::access(cible.constData(), W_OK) != 0) return Refus(Raison_systeme(errno));
    // The copy that stands there now, kept open to the end: what it holds is looked at through it,
    // before and after it gives way.
    const int fd = ::open(cible.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Refus(Raison_systeme(errno));
    struct Fermeture {
        int fd;
        ~Fermeture() { ::close(fd); }
    } fermeture{fd};
    struct stat ouvert {};
    if (::fstat(fd, &ouvert) != 0) return Refus(Raison_systeme(errno));
    if (ouvert.st_dev != avant.st_dev || ouvert.st_ino != avant.st_ino || Contenu_descripteur(fd) != attendu)
        return Remplacement_garde::Change;
    const int mode = int(ouvert.st_mode & 07777);
    QByteArray nom_temporaire;
    if (contenu && !Prepare_temporaire(final, cible, *contenu, mode, nom_temporaire)) return Remplacement_garde::Echec;
    // The last look, the new content ready: a write since is kept, nothing is replaced.
    if (Contenu_descripteur(fd) != attendu) {
        if (contenu) ::unlink(nom_temporaire.constData());
        return Remplacement_garde::Change;
    }
    if (ecriture_pendant_remplacement) ecriture_pendant_remplacement(final);
    const int resultat =
        contenu ? ::rename(nom_temporaire.constData(), cible.constData()) : ::unlink(cible.constData());
    if (resultat != 0) {
        const int e = errno;
        if (contenu) ::unlink(nom_temporaire.constData());
        return Refus(Raison_systeme(e));
    }
    // Whoever had the file open wrote to the copy replaced until the renaming: when it grew in that
    // instant, it takes its name back with all it holds, followed by what was written after the
    // program's content to the new file since.
    const std::optional<QByteArray> remplace = Contenu_descripteur(fd);
    if (remplace == attendu) return Remplacement_garde::Fait;
    QByteArray rendu = remplace.value_or(*attendu);
    const std::optional<QByteArray> depuis = Lit_fichier_octets(final);
    if (depuis && contenu && depuis->startsWith(*contenu))
        rendu += depuis->mid(contenu->size());
    else if (depuis && !contenu)
        rendu += *depuis;
    if (!Remplace_par(final, cible, rendu, mode)) return Remplacement_garde::Echec;
    return Remplacement_garde::Change;
}

bool Efface_fichier(const QString& chemin) {
    erreur_ecriture.clear();
    const QByteArray nom = QFile::encodeName(chemin);
    struct stat s {};
    if (::lstat(nom.constData(), &s) != 0) return errno == ENOENT || Echec_systeme();
    if (S_ISDIR(s.st_mode)) return Echec(Raison_systeme(EISDIR));
    return ::unlink(nom.constData()) == 0 || errno == ENOENT || Echec_systeme();
}

bool Renomme_fichier(const QString& source, const QString& cible) {
    erreur_ecriture.clear();
    const QByteArray de = QFile::encodeName(source);
    struct stat s {};
    if (::lstat(de.constData(), &s) != 0) return Echec_systeme();
    if (S_ISDIR(s.st_mode)) return Echec(Raison_systeme(EISDIR));
    return ::rename(de.constData(), QFile::encodeName(cible).constData()) == 0 || Echec_systeme();
}

bool Cree_dossier(const QString& chemin) {
    erreur_ecriture.clear();
    if (chemin.isEmpty()) return Echec(Raison_systeme(ENOENT));
    if (QFileInfo(chemin).isDir()) return true;
    errno = 0;
    if (QDir().mkpath(chemin) && QFileInfo(chemin).isDir()) return true;
    return Echec(errno != 0 ? Raison_systeme(errno) : QStringLiteral("le dossier ne peut être créé"));
}

bool Efface_dossier(const QString& chemin) {
    erreur_ecriture.clear();
    const QFileInfo info(chemin);
    if (!info.exists() && !info.isSymLink()) return true;
    if (info.isSymLink() || !info.isDir()) return Efface_fichier(chemin);
    errno = 0;
    if (QDir(chemin).removeRecursively() && !QFileInfo::exists(chemin)) return true;
    return Echec(errno != 0 ? Raison_systeme(errno) : QStringLiteral("le dossier ne peut être supprimé"));
}

bool Renomme_dossier(const QString& source, const QString& cible) {
    erreur_ecriture.clear();
    const QByteArray de = QFile::encodeName(source);
    struct stat s {};
    if (::lstat(de.constData(), &s) != 0) return Echec_systeme();
    if (!S_ISDIR(s.st_mode)) return Echec(Raison_systeme(ENOTDIR));
    const QByteArray vers = QFile::encodeName(cible);
    // Never over what stands there (rename would take the place of an empty folder).
    if (::lstat(vers.constData(), &s) == 0) return Echec(Raison_systeme(EEXIST));
    return ::rename(de.constData(), vers.constData()) == 0 || Echec_systeme();
}

bool Dossier_inscriptible(const QString& dossier) {
    erreur_ecriture.clear();
    if (!QFileInfo(dossier).isDir()) return Echec(Raison_systeme(ENOENT));
    // A name of its own, made only by this call (O_EXCL): never a file the folder already holds.
    const QByteArray base = QFile::encodeName(Avec_separateur_final(dossier)) + "~ESSAI";
    for (int essai = 0; essai < 100; ++essai) {
        const QByteArray nom = Nom_temporaire(base);
        const int fd = ::open(nom.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return Echec_systeme();
        // A few bytes, as a label's line: a disk so full that it takes none is a disk that takes
        // no file.
        bool ecrit = Ecrit_tout(fd, QByteArrayLiteral("TEST\r\n"));
        int erreur = errno;
        if (::close(fd) != 0 && ecrit) {
            ecrit = false;
            erreur = errno;
        }
        if (::unlink(nom.constData()) != 0) return Echec_systeme();
        return ecrit || Echec(Raison_systeme(erreur));
    }
    return Echec(Raison_systeme(EEXIST));
}

bool Fichier_supprimable(const QString& chemin) {
    erreur_ecriture.clear();
    const QByteArray nom = QFile::encodeName(chemin);
    struct stat fichier {};
    if (::lstat(nom.constData(), &fichier) != 0) return errno == ENOENT || Echec_systeme();
    const QByteArray dossier = QFile::encodeName(QFileInfo(chemin).absolutePath());
    if (::access(dossier.constData(), W_OK | X_OK) != 0) return Echec_systeme();
    struct stat d {};
    if (::stat(dossier.constData(), &d) != 0) return Echec_systeme();
    const uid_t moi = ::geteuid();
    if ((d.st_mode & S_ISVTX) && moi != 0 && fichier.st_uid != moi && d.st_uid != moi)
        return Echec(Raison_systeme(EPERM));
    return true;
}

QByteArray Octets_windows(const QStringList& lignes) { return Lignes_crlf(lignes); }

std::optional<QByteArray> Lit_fichier_octets(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

bool Lit_fichier_octets(const QString& chemin, QByteArray& tampon) {
    tampon.resize(0);  // keeps its room
    const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat etat {};
    if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode)) {
        ::close(fd);
        return false;
    }
    // The size known at the opening is only a hint: a file that grows meanwhile is read to its end.
    constexpr qsizetype morceau = 1 << 20;
    qsizetype lus = 0;
    tampon.resize(qsizetype(etat.st_size) + 1);
    for (;;) {
        if (lus == tampon.size()) tampon.resize(lus + morceau);
        const ssize_t n = ::read(fd, tampon.data() + lus, size_t(std::min(morceau, tampon.size() - lus)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            tampon.resize(0);
            return false;
        }
        if (n == 0) break;
        lus += n;
    }
    ::close(fd);
    tampon.resize(lus);
    return true;
}

bool Ecrit_fichier_windows(const QString& chemin, const QStringList& lignes) {
    return Ecrit_fichier_octets(chemin, Lignes_crlf(lignes));
}

bool Ecrit_fichier_windows_prive(const QString& chemin, const QStringList& lignes) {
    // mkstemp makes a new file (never an existing one, never through a link) with mode 0600.
    erreur_ecriture.clear();
    QByteArray modele = QFile::encodeName(chemin) + ".XXXXXX";
    const int fd = ::mkostemp(modele.data(), O_CLOEXEC);
    if (fd < 0) return Echec_systeme();
    const QByteArray b = Lignes_crlf(lignes);
    const bool ecrit = Ecrit_tout(fd, b);
    int erreur = errno;
    const bool ferme = ::close(fd) == 0;
    if (ecrit && !ferme) erreur = errno;
    if (!ferme || !ecrit || ::rename(modele.constData(), QFile::encodeName(chemin).constData()) != 0) {
        if (ecrit && ferme) erreur = errno;
        static_cast<void>(::unlink(modele.constData()));  // the failure is the answer
        return Echec(Raison_systeme(erreur));
    }
    return true;
}

std::optional<QStringList> Lit_lignes_windows(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return Lignes_windows(f.readAll());
}

QStringList Lignes_windows(const QByteArray& octets) {
    const QString texte = Decode_windows(octets);
    // Split at LF, each line losing the CR before its LF: one pass and one copy a line, for the
    // formula files read back line by line. A CR not followed by LF stays in its line.
    QStringList l;
    const QStringView vue(texte);
    qsizetype debut = 0;
    for (;;) {
        const qsizetype fin = vue.indexOf(QLatin1Char('\n'), debut);
        if (fin < 0) break;
        const qsizetype longueur = fin > debut && vue.at(fin - 1) == QLatin1Char('\r') ? fin - 1 - debut : fin - debut;
        l.append(vue.mid(debut, longueur).toString());
        debut = fin + 1;
    }
    // The text after the last LF, unless there is none.
    if (debut < vue.size()) l.append(vue.mid(debut).toString());
    return l;
}

QString Chemin_sans_casse(const QString& dossier, const QString& nom) {
    const QString d = Avec_separateur_final(dossier);
    if (QFile::exists(d + nom)) return d + nom;
    const QStringList entrees = QDir(d).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const auto& e : entrees) {
        if (e.compare(nom, Qt::CaseInsensitive) == 0) return d + e;
    }
    return d + nom;
}

QString Avec_separateur_final(const QString& dossier) {
    if (dossier.isEmpty() || dossier.endsWith('/')) return dossier;
    return dossier + '/';
}

}  // namespace platform
