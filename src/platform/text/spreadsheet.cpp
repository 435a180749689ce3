#include "platform/text/spreadsheet.h"

#include <freexl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>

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

// The library (libfreexl 1.0.6) can read out of bounds and crash on some damaged workbooks. The
// workbook is therefore first read in a child process: only when the child comes through is it
// read here. A child still at work after 10 seconds is stopped and the workbook refused.
bool Lecture_sans_danger(const QByteArray& nom) {
    const pid_t enfant = fork();
    if (enfant < 0) return true;  // no child to try it in: read it as before
    if (enfant == 0) {
        // A crash here ends the child alone, without the program's own handlers.
        for (const int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(s, SIG_DFL);
        const void* poignee = nullptr;
        unsigned int lignes = 0;
        unsigned short colonnes = 0;
        if (Ouvre_premiere_feuille(nom, &poignee, &lignes, &colonnes) == Ouverture::Ouvert) {
            FreeXL_CellValue valeur;
            for (unsigned int i = 0; i < std::min(lignes, 65536u); ++i)
                for (unsigned short j = 0; j < std::min<unsigned short>(colonnes, 64); ++j)
                    Freexl().get_cell_value(poignee, i, j, &valeur);
        }
        if (poignee) Freexl().close(poignee);
        _exit(0);
    }
    int statut = 0;
    for (int attente = 0; attente < 1000; ++attente) {
        const pid_t fini = waitpid(enfant, &statut, WNOHANG);
        if (fini == enfant) return WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
        if (fini < 0) return false;
        usleep(10000);
    }
    kill(enfant, SIGKILL);
    waitpid(enfant, &statut, 0);
    return false;
}

}  // namespace

std::unique_ptr<Classeur_tableur> Classeur_tableur::Ouvre(const QString& chemin, Ouverture* etat) {
    const auto Echec = [&](Ouverture raison) {
        if (etat) *etat = raison;
        return std::unique_ptr<Classeur_tableur>();
    };
    if (!QFileInfo(chemin).isFile()) return Echec(Ouverture::Introuvable);
    // Loaded here, before the trial reading's child process is made: a library is not loaded in
    // a child of a program that runs threads. Without it no workbook can be read.
    if (!Freexl().chargee) return Echec(Ouverture::Illisible);
    const QByteArray nom = QFile::encodeName(chemin);
    if (!Lecture_sans_danger(nom)) return Echec(Ouverture::Illisible);
    std::unique_ptr<Classeur_tableur> classeur(new Classeur_tableur);
    // The library must be closed even after a failed opening, so that what it took is released:
    // the destructor does it.
    unsigned int lignes = 0;
    unsigned short colonnes = 0;
    const Ouverture ouverture = Ouvre_premiere_feuille(nom, &classeur->poignee, &lignes, &colonnes);
    if (ouverture != Ouverture::Ouvert) return Echec(ouverture);
    classeur->nb_lignes = int(std::min<unsigned int>(lignes, 1u << 24));
    classeur->nb_colonnes = colonnes;
    if (etat) *etat = Ouverture::Ouvert;
    return classeur;
}

Classeur_tableur::~Classeur_tableur() {
    if (poignee) Freexl().close(poignee);
}

QString Classeur_tableur::Cellule(int ligne, int colonne) const {
    if (ligne < 1 || colonne < 1 || ligne > nb_lignes || colonne > nb_colonnes) return {};
    FreeXL_CellValue valeur;
    if (Freexl().get_cell_value(poignee, unsigned(ligne - 1), static_cast<unsigned short>(colonne - 1), &valeur) !=
        FREEXL_OK)
        return {};
    switch (valeur.type) {
        case FREEXL_CELL_INT: return QString::number(valeur.value.int_value);
        case FREEXL_CELL_DOUBLE: return Texte_nombre(valeur.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            return valeur.value.text_value ? QString::fromUtf8(valeur.value.text_value) : QString();
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return valeur.value.text_value ? Texte_date(valeur.type, QString::fromUtf8(valeur.value.text_value))
                                           : QString();
        default: return {};
    }
}

QString Lit_cellule_tableur(int ligne, int colonne, const Classeur_tableur& classeur) {
    return classeur.Cellule(ligne, colonne);
}

}  // namespace platform
