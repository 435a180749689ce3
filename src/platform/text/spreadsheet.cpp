#include "platform/text/spreadsheet.h"

#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/deferred_library.h"
#include "platform/text/format.h"

namespace platform {

namespace {

// libfreexl is loaded at the first workbook (deferred_library.h): few sessions read one.
struct Api_freexl {
    decltype(&::freexl_open) open = nullptr;
    decltype(&::freexl_close) close = nullptr;
    decltype(&::freexl_get_info) get_info = nullptr;
    decltype(&::freexl_select_active_worksheet) select_active_worksheet = nullptr;
    decltype(&::freexl_worksheet_dimensions) worksheet_dimensions = nullptr;
    decltype(&::freexl_get_cell_value) get_cell_value = nullptr;
    bool chargee = false;
};

const Api_freexl& Freexl() {
    static const Api_freexl api = [] {
        Api_freexl a;
        QLibrary bibliotheque(QStringLiteral("freexl"), 1);
        a.chargee = bibliotheque.load() && Resous(bibliotheque, "freexl_open", a.open) &&
                    Resous(bibliotheque, "freexl_close", a.close) &&
                    Resous(bibliotheque, "freexl_get_info", a.get_info) &&
                    Resous(bibliotheque, "freexl_select_active_worksheet", a.select_active_worksheet) &&
                    Resous(bibliotheque, "freexl_worksheet_dimensions", a.worksheet_dimensions) &&
                    Resous(bibliotheque, "freexl_get_cell_value", a.get_cell_value);
        return a;
    }();
    return api;
}

// A number as a cell shows it by default: whole numbers without decimals, others in the shortest
// form that reads back the same.
QString Texte_nombre(double valeur) {
    if (std::isfinite(valeur) && valeur == std::trunc(valeur) && std::abs(valeur) < 1e15)
        return QString::number(qlonglong(valeur));
    return QString::number(valeur, 'g', QLocale::FloatingPointShortest);
}

QString Texte_date(unsigned char type, const QString& texte) {
    switch (type) {
        case FREEXL_CELL_DATE: {
            const QDate d = QDate::fromString(texte, Qt::ISODate);
            return d.isValid() ? Texte_date_courte(d) : texte;
        }
        case FREEXL_CELL_DATETIME: {
            const QDateTime d = QDateTime::fromString(texte, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            return d.isValid() ? Texte_date_heure(d) : texte;
        }
        default: {
            const QTime h = QTime::fromString(texte, QStringLiteral("HH:mm:ss"));
            return h.isValid() ? Texte_heure_longue(h) : texte;
        }
    }
}

using Ouverture = Classeur_tableur::Ouverture;

constexpr char entete_reponse[] = "PIRANDEL-TABLEUR 1\n";
constexpr char fin_reponse[] = "FIN\n";

// Opens the workbook and selects its first worksheet; the handle, when one is given back, must be
// closed whatever the answer.
Ouverture Ouvre_premiere_feuille(const QByteArray& nom, const void** poignee, unsigned int* lignes,
                                 unsigned short* colonnes) {
    const Api_freexl& x = Freexl();
    const int ouverture = x.open(nom.constData(), poignee);
    if (ouverture != FREEXL_OK)
        return ouverture == FREEXL_FILE_NOT_FOUND ? Ouverture::Introuvable : Ouverture::Illisible;
    unsigned int feuilles = 0;
    if (x.get_info(*poignee, FREEXL_BIFF_SHEET_COUNT, &feuilles) != FREEXL_OK || feuilles == 0 ||
        x.select_active_worksheet(*poignee, 0) != FREEXL_OK ||
        x.worksheet_dimensions(*poignee, lignes, colonnes) != FREEXL_OK)
        return Ouverture::Illisible;
    return Ouverture::Ouvert;
}

// One cell of the answer. Plain C strings only: this runs in the child of a program that may run
// threads, where little beyond the memory allocator is safe.
void Ajoute_cellule(std::string& r, unsigned int ligne, unsigned int colonne, char genre, const char* octets,
                    size_t longueur) {
    char tete[64];
    std::snprintf(tete, sizeof tete, "%u %u %c %zu\n", ligne, colonne, genre, longueur);
    r += tete;
    r.append(octets, longueur);
    r += '\n';
}

std::string Lit_feuille(const QByteArray& nom) {
    std::string r = entete_reponse;
    const Api_freexl& x = Freexl();
    const void* poignee = nullptr;
    unsigned int lignes = 0;
    unsigned short colonnes = 0;
    const Ouverture ouverture =
        x.chargee ? Ouvre_premiere_feuille(nom, &poignee, &lignes, &colonnes) : Ouverture::Illisible;
    if (ouverture != Ouverture::Ouvert) {
        r += ouverture == Ouverture::Introuvable ? "1\n" : "2\n";
    } else {
        lignes = std::min<unsigned int>(lignes, Classeur_tableur::lignes_maximum);
        const unsigned int nb_colonnes = std::min<unsigned int>(colonnes, Classeur_tableur::colonnes_maximum);
        char dimensions[64];
        std::snprintf(dimensions, sizeof dimensions, "0\n%u %u\n", lignes, nb_colonnes);
        r += dimensions;
        for (unsigned int i = 0; i < lignes; ++i)
            for (unsigned int j = 0; j < nb_colonnes; ++j) {
                FreeXL_CellValue v;
                if (x.get_cell_value(poignee, i, static_cast<unsigned short>(j), &v) != FREEXL_OK) continue;
                char nombre[64];
                switch (v.type) {
                    case FREEXL_CELL_INT: {
                        const int n = std::snprintf(nombre, sizeof nombre, "%d", v.value.int_value);
                        Ajoute_cellule(r, i + 1, j + 1, 'I', nombre, size_t(n));
                        break;
                    }
                    case FREEXL_CELL_DOUBLE: {
                        const int n = std::snprintf(nombre, sizeof nombre, "%a", v.value.double_value);
                        Ajoute_cellule(r, i + 1, j + 1, 'D', nombre, size_t(n));
                        break;
                    }
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME: {
                        if (!v.value.text_value) break;
                        const char genre = v.type == FREEXL_CELL_DATE       ? 'd'
                                           : v.type == FREEXL_CELL_DATETIME ? 'h'
                                           : v.type == FREEXL_CELL_TIME     ? 't'
                                                                            : 'T';
                        Ajoute_cellule(r, i + 1, j + 1, genre, v.value.text_value, std::strlen(v.value.text_value));
                        break;
                    }
                    default: break;
                }
            }
    }
    if (poignee) x.close(poignee);
    r += fin_reponse;
    return r;
}

bool Ecrit_tout(int fd, const char* octets, size_t longueur) {
    while (longueur > 0) {
        const ssize_t n = write(fd, octets, longueur);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        octets += n;
        longueur -= size_t(n);
    }
    return true;
}

// The worksheet read in a child process, its answer read back through a pipe: nothing when the
// child could not be made, died, or overran its time.
std::optional<QByteArray> Lecture_dans_un_enfant(const QByteArray& nom) {
    int tube[2];
    if (pipe2(tube, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t enfant = fork();
    if (enfant < 0) {
        close(tube[0]);
        close(tube[1]);
        return std::nullopt;
    }
    if (enfant == 0) {
        // A crash here ends the child alone, without the program's own handlers.
        for (const int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(s, SIG_DFL);
        close(tube[0]);
        bool ecrite = false;
        if (lecteur_classeur) {
            const QByteArray r = lecteur_classeur(nom);
            ecrite = Ecrit_tout(tube[1], r.constData(), size_t(r.size()));
        } else {
            const std::string r = Lit_feuille(nom);
            ecrite = Ecrit_tout(tube[1], r.data(), r.size());
        }
        _exit(ecrite ? 0 : 1);
    }
    close(tube[1]);
    QByteArray reponse;
    QElapsedTimer minuteur;
    minuteur.start();
    bool complete = false;
    bool arret = false;
    char tampon[65536];
    while (!arret) {
        const qint64 reste = delai_lecture_tableur_ms - minuteur.elapsed();
        if (reste <= 0) break;
        pollfd p{tube[0], POLLIN, 0};
        const int pret = poll(&p, 1, int(std::min<qint64>(reste, 1000)));
        if (pret < 0 && errno == EINTR) continue;
        if (pret < 0) break;
        if (pret == 0) continue;
        const ssize_t n = read(tube[0], tampon, sizeof tampon);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        if (n == 0) {
            complete = true;
            break;
        }
        reponse.append(tampon, qsizetype(n));
        arret = reponse.size() > Classeur_tableur::taille_maximale_reponse;
    }
    close(tube[0]);
    int statut = 0;
    // The pipe closed: the child is at its end. Otherwise it has overrun its time or its answer.
    pid_t fini = 0;
    while (complete && (fini = waitpid(enfant, &statut, WNOHANG)) == 0 && minuteur.elapsed() < delai_lecture_tableur_ms)
        usleep(1000);
    if (fini != enfant) {
        kill(enfant, SIGKILL);
        waitpid(enfant, &statut, 0);
        return std::nullopt;
    }
    if (!WIFEXITED(statut) || WEXITSTATUS(statut) != 0) return std::nullopt;
    return reponse;
}

// A number of the answer: decimal digits only, within [minimum, maximum].
bool Entier_transmis(std::string_view texte, long long minimum, long long maximum, long long& valeur) {
    if (texte.empty() || texte.size() > 18) return false;
    for (const char c : texte)
        if (c < '0' || c > '9') return false;
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
    return erreur == std::errc() && fin == texte.data() + texte.size() && valeur >= minimum && valeur <= maximum;
}

// The next line of the answer from `position` (without its "\n"); false when there is none.
bool Ligne_transmise(const QByteArray& r, qsizetype& position, std::string_view& ligne) {
    const qsizetype fin = r.indexOf('\n', position);
    if (fin < 0) return false;
    ligne = std::string_view(r.constData() + position, size_t(fin - position));
    position = fin + 1;
    return true;
}

// The fields of a line separated by one blank.
std::vector<std::string_view> Champs(std::string_view ligne) {
    std::vector<std::string_view> champs;
    size_t debut = 0;
    for (;;) {
        const size_t blanc = ligne.find(' ', debut);
        champs.push_back(ligne.substr(debut, blanc == std::string_view::npos ? std::string_view::npos : blanc - debut));
        if (blanc == std::string_view::npos) return champs;
        debut = blanc + 1;
    }
}

// The text of a cell from its kind and bytes; nothing when the bytes are not of that kind.
std::optional<QString> Texte_cellule(char genre, std::string_view octets) {
    switch (genre) {
        case 'I': {
            long long n = 0;
            const bool negatif = !octets.empty() && octets.front() == '-';
            if (!Entier_transmis(negatif ? octets.substr(1) : octets, 0, 1LL << 31, n)) return std::nullopt;
            return QString::number(negatif ? -n : n);
        }
        case 'D': {
            // C's "%a": [-]0xh.hhhp±d, or inf and nan.
            std::string_view t = octets;
            const bool negatif = !t.empty() && t.front() == '-';
            if (negatif) t.remove_prefix(1);
            double v = 0;
            if (t == "inf" || t == "nan") {
                v = t == "inf" ? HUGE_VAL : std::nan("");
            } else {
                if (t.size() < 3 || t.substr(0, 2) != "0x") return std::nullopt;
                t.remove_prefix(2);
                const auto [fin, erreur] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::hex);
                if (erreur != std::errc() || fin != t.data() + t.size()) return std::nullopt;
            }
            return Texte_nombre(negatif ? -v : v);
        }
        case 'T': return QString::fromUtf8(octets.data(), qsizetype(octets.size()));
        case 'd': return Texte_date(FREEXL_CELL_DATE, QString::fromUtf8(octets.data(), qsizetype(octets.size())));
        case 'h': return Texte_date(FREEXL_CELL_DATETIME, QString::fromUtf8(octets.data(), qsizetype(octets.size())));
        case 't': return Texte_date(FREEXL_CELL_TIME, QString::fromUtf8(octets.data(), qsizetype(octets.size())));
        default: return std::nullopt;
    }
}

}  // namespace

QByteArray Classeur_tableur::Cellules_transmises(const QByteArray& nom_fichier) {
    const std::string r = Lit_feuille(nom_fichier);
    return QByteArray(r.data(), qsizetype(r.size()));
}

std::unique_ptr<Classeur_tableur> Classeur_tableur::Depuis_cellules_transmises(const QByteArray& r, Ouverture* etat) {
    const auto Echec = [&](Ouverture raison) {
        if (etat) *etat = raison;
        return std::unique_ptr<Classeur_tableur>();
    };
    const auto Interrompue = [&] { return Echec(Ouverture::Interrompue); };
    if (!r.startsWith(entete_reponse) || !r.endsWith(fin_reponse) || r.size() > taille_maximale_reponse)
        return Interrompue();
    qsizetype position = qsizetype(sizeof entete_reponse - 1);
    const qsizetype fin = r.size() - qsizetype(sizeof fin_reponse - 1);
    std::string_view ligne;
    if (!Ligne_transmise(r, position, ligne)) return Interrompue();
    if (ligne == "1" || ligne == "2")
        return position == fin ? Echec(ligne == "1" ? Ouverture::Introuvable : Ouverture::Illisible) : Interrompue();
    if (ligne != "0" || !Ligne_transmise(r, position, ligne)) return Interrompue();
    const auto dimensions = Champs(ligne);
    long long lignes = 0, colonnes = 0;
    if (dimensions.size() != 2 || !Entier_transmis(dimensions[0], 0, lignes_maximum, lignes) ||
        !Entier_transmis(dimensions[1], 0, colonnes_maximum, colonnes))
        return Interrompue();
    std::unique_ptr<Classeur_tableur> classeur(new Classeur_tableur);
    classeur->nb_lignes = int(lignes);
    classeur->nb_colonnes = int(colonnes);
    while (position < fin) {
        if (!Ligne_transmise(r, position, ligne)) return Interrompue();
        const auto champs = Champs(ligne);
        long long i = 0, j = 0, longueur = 0;
        if (champs.size() != 4 || !Entier_transmis(champs[0], 1, lignes, i) ||
            !Entier_transmis(champs[1], 1, colonnes, j) || champs[2].size() != 1 ||
            !Entier_transmis(champs[3], 0, fin - position, longueur) || position + longueur >= fin ||
            r.at(position + qsizetype(longueur)) != '\n')
            return Interrompue();
        const auto texte = Texte_cellule(champs[2][0], std::string_view(r.constData() + position, size_t(longueur)));
        if (!texte) return Interrompue();
        position += qsizetype(longueur) + 1;
        if (!texte->isEmpty()) classeur->cellules.insert((i - 1) * colonnes_maximum + (j - 1), *texte);
    }
    if (position != fin) return Interrompue();
    if (etat) *etat = Ouverture::Ouvert;
    return classeur;
}

std::unique_ptr<Classeur_tableur> Classeur_tableur::Ouvre(const QString& chemin, Ouverture* etat) {
    const auto Echec = [&](Ouverture raison) {
        if (etat) *etat = raison;
        return std::unique_ptr<Classeur_tableur>();
    };
    if (!QFileInfo(chemin).isFile()) return Echec(Ouverture::Introuvable);
    // Loaded here, before the child process is made: a library is not loaded in a child of a
    // program that runs threads. Without it no workbook can be read.
    if (!lecteur_classeur && !Freexl().chargee) return Echec(Ouverture::Illisible);
    const QByteArray nom = QFile::encodeName(chemin);
    if (tableur_lu_dans_le_processus)
        return Depuis_cellules_transmises(lecteur_classeur ? lecteur_classeur(nom) : Cellules_transmises(nom), etat);
    const auto reponse = Lecture_dans_un_enfant(nom);
    if (!reponse) return Echec(Ouverture::Interrompue);
    return Depuis_cellules_transmises(*reponse, etat);
}

QString Classeur_tableur::Cellule(int ligne, int colonne) const {
    if (ligne < 1 || colonne < 1 || ligne > nb_lignes || colonne > nb_colonnes) return {};
    return cellules.value(qint64(ligne - 1) * colonnes_maximum + (colonne - 1));
}

QString Lit_cellule_tableur(int ligne, int colonne, const Classeur_tableur& classeur) {
    return classeur.Cellule(ligne, colonne);
}

}  // namespace platform
