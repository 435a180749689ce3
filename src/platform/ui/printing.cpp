/*
 * Keeps one shared state record and turns positions in millimetres into painter calls on a
 * printer, a PDF file or a preview device. Drawing functions go through Peintre(), which opens the
 * document on first use, while measuring goes through Appareil() and opens nothing. Settings may
 * change between documents; the QPrinter built from them is dropped and rebuilt when needed. A PDF
 * is written under a temporary name and takes its real name in Fin_document, which, like
 * Abandonne_document, closes the painter before it lets go of the printer.
 */
#include "platform/ui/printing.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <filesystem>
#include <memory>

#include "platform/system/program_state.h"
#include "platform/ui/fonts.h"

namespace platform {
namespace {

// The PDF printer's margins: about what a desktop printer cannot reach.
constexpr double marge_pdf_mm = 5.0;

// `peintre` is set exactly while a document is open. It is declared after `printer`, so it is
// destroyed first: a painter must not outlive the device it paints on. `appareil` belongs to the
// caller and is never deleted here.
struct Etat {
    QString imprimante;  // empty: the default printer
    Orientation orientation = Orientation::Portrait;
    QPageSize::PageSizeId papier = QPageSize::A4;
    QString fichier_sortie;
    QString dossier_pdf;
    QString dernier_pdf;
    QStringList pdf_ecrits;    // every PDF the printer wrote, oldest first
    QString fichier_en_cours;  // the PDF being written (a temporary name beside the target)
    QString cible_en_cours;    // the PDF it becomes at the end of the document
    Police police;
    double x = 0;
    double y = 0;
    QString erreur;
    bool echec_ouverture = false;
    std::unique_ptr<QPrinter> printer;  // configured for the current choice, painted on only in a document
    std::unique_ptr<QPainter> peintre;  // open while a document is
    QPaintDevice* appareil = nullptr;   // drawing redirected to a preview
    std::unique_ptr<QPainter> peintre_appareil;
};

// A static local is built at the first call, so code that runs during static initialisation can
// already use the state.
Etat& etat() {
    static Etat e;
    return e;
}

bool Est_pdf(const QString& nom) { return nom.compare(nom_imprimante_pdf, Qt::CaseInsensitive) == 0; }

void Applique_mise_en_page(QPrinter& p) {
    auto& e = etat();
    p.setPageSize(QPageSize(e.papier));
    p.setPageOrientation(e.orientation == Orientation::Paysage ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// Builds the QPrinter on demand from the current choice and keeps it until Oublie_printer. Having
// one does not mean a document is open, as measuring and resolution queries need it too.
QPrinter& printer() {
    auto& e = etat();
    if (!e.printer) {
        const QString nom = Nom_imprimante();
        if (Est_pdf(nom)) {
            e.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            e.printer->setOutputFormat(QPrinter::PdfFormat);
            e.printer->setPageMargins(QMarginsF(marge_pdf_mm, marge_pdf_mm, marge_pdf_mm, marge_pdf_mm),
                                      QPageLayout::Millimeter);
        } else {
            e.printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(nom), QPrinter::HighResolution);
        }
        e.printer->setDocName(QStringLiteral("Pirandel"));
        // With full page off, the painter's origin is the corner inside the margins, which is what
        // lets positions count from the printable area.
        e.printer->setFullPage(false);
        Applique_mise_en_page(*e.printer);
    }
    return *e.printer;
}

// Drops the QPrinter so that the next printer() call builds one for the current choice. It does
// nothing while the painter is open, hence callers that end a document must run Ferme_peintre
// first.
void Oublie_printer() {
    auto& e = etat();
    if (!e.peintre) e.printer.reset();
}

QString Fichier_automatique() {
    const QString dossier = QDir(Dossier_pdf()).absolutePath() + QLatin1Char('/');
    const QString base =
        QStringLiteral("Impression ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd HHmmss"));
    QString chemin = dossier + base + QStringLiteral(".pdf");
    // Two documents within the same second would share a name: the second gets " (2)", the third "
    // (3)", and so on until a name is free.
    for (int i = 2; QFile::exists(chemin); ++i) chemin = dossier + base + QStringLiteral(" (%1).pdf").arg(i);
    return chemin;
}

// Opens the document on the printer at the first drawing call.
QPainter* Peintre() {
    auto& e = etat();
    // The preview device comes before an open document, so a preview can be drawn in the middle of
    // one without touching its pages.
    if (e.appareil) {
        if (!e.peintre_appareil) e.peintre_appareil = std::make_unique<QPainter>(e.appareil);
        return e.peintre_appareil.get();
    }
    if (e.peintre) return e.peintre.get();
    // After a failed opening, later drawing calls get no painter and do not try again, until
    // Fin_document or Abandonne_document clears the flag. One document thus gives one failure, not
    // one per call.
    if (e.echec_ouverture) return nullptr;
    QPrinter& p = printer();
    Applique_mise_en_page(p);
    if (p.outputFormat() == QPrinter::PdfFormat) {
        e.cible_en_cours = e.fichier_sortie.isEmpty() ? Fichier_automatique() : e.fichier_sortie;
        // The temporary file sits in the target's own folder, so the final rename stays within one
        // file system, and an earlier PDF of that name remains whole until the new one is
        // complete.
        e.fichier_en_cours = e.cible_en_cours + QStringLiteral(".partiel");
        p.setOutputFileName(e.fichier_en_cours);
    }
    // The painter is held locally until begin() succeeds, so a failed opening never makes
    // Document_ouvert true.
    auto peintre = std::make_unique<QPainter>();
    if (!peintre->begin(&p)) {
        e.erreur = p.outputFormat() == QPrinter::PdfFormat
                       ? QStringLiteral("Impossible d'écrire le fichier ") + e.cible_en_cours
                       : QStringLiteral("Impossible d'imprimer sur l'imprimante ") + Nom_imprimante();
        e.echec_ouverture = true;
        QFile::remove(e.fichier_en_cours);
        e.fichier_en_cours.clear();
        return nullptr;
    }
    e.peintre = std::move(peintre);
    e.x = e.y = 0;
    return e.peintre.get();
}

// What texts are measured on: the device drawn on now, else the printer, without starting a
// document.
QPaintDevice* Appareil() {
    auto& e = etat();
    if (e.appareil) return e.appareil;
    return &printer();
}

// Device dots per millimetre, not typographic points: at 600 dpi, 600 / 25.4 gives about 23.6.
double Points_par_mm_x() { return Appareil()->logicalDpiX() / 25.4; }
double Points_par_mm_y() { return Appareil()->logicalDpiY() / 25.4; }

// Every print draws the Windows font names with their Liberation families (fonts.h).
QFont Fonte(const Police& p) { return Fonte_police(p); }

QFontMetricsF Metriques() { return QFontMetricsF(Fonte(etat().police), Appareil()); }

// drawText places the baseline, so the text is lowered by the ascent to make (x, y) its top left
// corner. The shift comes after the rotation and therefore turns with the text. Qt turns clockwise
// for positive angles, hence the minus sign.
void Dessine_texte(QPainter& pt, double x, double y, const QString& texte, double angle) {
    const QFont f = Fonte(etat().police);
    pt.setFont(f);
    pt.setPen(QPen(Qt::black));
    const QFontMetricsF fm(f, pt.device());
    pt.save();
    pt.translate(x * Points_par_mm_x(), y * Points_par_mm_y());
    if (angle != 0) pt.rotate(-angle);
    pt.drawText(QPointF(0, fm.ascent()), texte);
    pt.restore();
}

// A thickness of 0.3 mm at 600 dpi gives about 7.1 dots; a negative one counts as 0, which Qt
// draws one dot wide. The square cap runs half a width past each end, so lines that meet at a
// corner leave no notch.
QPen Plume(double epaisseur) {
    QPen pen(Qt::black);
    pen.setWidthF(std::max(epaisseur, 0.0) * Points_par_mm_x());
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

void Ferme_peintre() {
    auto& e = etat();
    if (e.peintre) {
        e.peintre->end();
        e.peintre.reset();
    }
}

// The order matters: the open document is dropped with its temporary file and both painters are
// ended before the blank state replaces the devices under them.
void Reinitialise() {
    auto& e = etat();
    Abandonne_document();
    Fin_dessin_appareil();
    e = Etat{};
}

const Reinitialisation reinitialisation(Reinitialise);

}  // namespace

QStringList Liste_imprimantes() {
    QStringList noms = QPrinterInfo::availablePrinterNames();
    // Removed before being appended, so the name is listed once and last even if a system printer
    // bears it too.
    noms.removeAll(nom_imprimante_pdf);
    noms.append(nom_imprimante_pdf);
    return noms;
}

QString Nom_imprimante_defaut() {
    const QString nom = QPrinterInfo::defaultPrinterName();
    return nom.isEmpty() ? nom_imprimante_pdf : nom;
}

QString Nom_imprimante() {
    const auto& e = etat();
    return e.imprimante.isEmpty() ? Nom_imprimante_defaut() : e.imprimante;
}

// An empty choice is stored for the default printer, so a later change of the system's default is
// followed. Otherwise the name is kept as the list spells it, whatever case the caller used.
bool Choisit_imprimante(const QString& nom) {
    auto& e = etat();
    if (e.peintre) return false;
    const QString n = nom.trimmed();
    if (n.isEmpty() || n.compare(nom_imprimante_courante, Qt::CaseInsensitive) == 0) {
        e.imprimante.clear();
        Oublie_printer();
        return true;
    }
    for (const QString& existant : Liste_imprimantes()) {
        if (existant.compare(n, Qt::CaseInsensitive) == 0) {
            e.imprimante = existant;
            Oublie_printer();
            return true;
        }
    }
    return false;
}

void Fixe_orientation(Orientation orientation) {
    auto& e = etat();
    e.orientation = orientation;
    if (e.printer) Applique_mise_en_page(*e.printer);
}

Orientation Orientation_imprimante() { return etat().orientation; }

// An unknown name returns before the state is touched, so the former paper size stays.
bool Fixe_format_papier(const QString& nom) {
    const QString n = nom.trimmed().toUpper();
    QPageSize::PageSizeId id;
    if (n == QLatin1String("A4"))
        id = QPageSize::A4;
    else if (n == QLatin1String("A3"))
        id = QPageSize::A3;
    else if (n == QLatin1String("A5"))
        id = QPageSize::A5;
    else if (n == QLatin1String("LETTER"))
        id = QPageSize::Letter;
    else
        return false;
    auto& e = etat();
    e.papier = id;
    if (e.printer) Applique_mise_en_page(*e.printer);
    return true;
}

QString Format_papier() {
    switch (etat().papier) {
        case QPageSize::A3: return QStringLiteral("A3");
        case QPageSize::A5: return QStringLiteral("A5");
        case QPageSize::Letter: return QStringLiteral("LETTER");
        default: return QStringLiteral("A4");
    }
}

// Read when a document opens: a change made while one is open counts for the next. Fin_document
// does not clear it.
void Fixe_fichier_sortie(const QString& chemin) { etat().fichier_sortie = chemin; }
QString Fichier_sortie() { return etat().fichier_sortie; }

void Fixe_dossier_pdf(const QString& dossier) { etat().dossier_pdf = dossier; }

QString Dossier_pdf() {
    const auto& e = etat();
    if (!e.dossier_pdf.isEmpty()) return e.dossier_pdf;
    // The desktop's documents folder (XDG), made when the account has none yet, rather than the
    // home folder's root.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents)) return documents;
    return QDir::homePath();
}

QString Dernier_fichier_pdf() { return etat().dernier_pdf; }
QStringList Fichiers_pdf_ecrits() { return etat().pdf_ecrits; }

void Fixe_police(const Police& police) { etat().police = police; }
Police Police_imprimante() { return etat().police; }

// Counts line breaks plus one, so "a\nb" is two lines high and an empty text still one.
double Hauteur_texte(const QString& texte) {
    const int lignes = static_cast<int>(texte.count(QLatin1Char('\n'))) + 1;
    return lignes * Metriques().height() / Points_par_mm_y();
}

double Largeur_texte(const QString& texte) { return Metriques().horizontalAdvance(texte) / Points_par_mm_x(); }

double Position_x() { return etat().x; }
double Position_y() { return etat().y; }

void Fixe_position(double x, double y) {
    auto& e = etat();
    e.x = x;
    e.y = y;
}

void Imprime(const QString& texte, bool fin_de_ligne) {
    // Opening the document puts the pen at (0, 0), so Peintre() must run before the position is
    // read. Without a painter nothing is drawn, but the pen still moves and the caller's layout
    // goes on.
    QPainter* pt = Peintre();
    auto& e = etat();
    if (pt && !texte.isEmpty()) Dessine_texte(*pt, e.x, e.y, texte, 0);
    if (fin_de_ligne) {
        e.y += Hauteur_texte();
        e.x = 0;
    } else {
        e.x += Largeur_texte(texte);
    }
}

namespace {

// The longest start of `texte` that fits in `largeur` millimetres, cut after its last blank when it
// has one there; at least one character, so that the text always moves on.
qsizetype Longueur_qui_tient(const QString& texte, double largeur) {
    if (Largeur_texte(texte) <= largeur) return texte.size();
    qsizetype bas = 1, haut = texte.size() - 1;  // bas fits (or is the least), haut does not
    while (bas < haut) {
        // Rounded up, since with `bas` 5 and `haut` 6 rounding down would give 5 again and the
        // loop would never end.
        const qsizetype milieu = (bas + haut + 1) / 2;
        if (Largeur_texte(texte.left(milieu)) <= largeur)
            bas = milieu;
        else
            haut = milieu - 1;
    }
    const qsizetype blanc = texte.lastIndexOf(QLatin1Char(' '), bas - 1);
    // A blank with nothing but blanks before it is no place to cut, as that would print an empty
    // line ahead of an indented long word.
    return blanc > 0 && !texte.left(blanc).trimmed().isEmpty() ? blanc + 1 : bas;
}

// The printable area of the page being drawn, or of the device drawn on instead.
QSizeF Zone_courante() {
    auto& e = etat();
    if (e.appareil) return QSizeF(e.appareil->widthMM(), e.appareil->heightMM());
    return printer().pageLayout().paintRect(QPageLayout::Millimeter).size();
}

}  // namespace

bool Tient_sur_la_page(double hauteur) {
    auto& e = etat();
    // At the top of a page the answer is yes whatever the height, or a block taller than the page
    // would ask for new pages without end. Elsewhere, with 287 mm of height and the pen at 284, a
    // 4 mm line reaches 288 and does not fit.
    return e.appareil || e.y <= 0 || e.y + hauteur <= Zone_courante().height();
}

void Imprime_ligne(const QString& texte) {
    auto& e = etat();
    const bool page = !e.appareil;
    const QSizeF zone = Zone_courante();
    const QStringList lignes = texte.split(QLatin1Char('\n'));
    for (QString reste : lignes) {
        // Splitting "a\r\nb" at the line feed leaves "a\r", whose carriage return must not be
        // printed.
        if (reste.endsWith(QLatin1Char('\r'))) reste.chop(1);
        // The body runs at least once, so an empty line still moves the pen down. Only the first
        // piece can start away from the left margin: Imprime then puts the pen at 0 and later
        // pieces get the full width.
        do {
            const qsizetype n = Longueur_qui_tient(reste, zone.width() - e.x);
            const QString morceau = reste.left(n);
            reste = reste.mid(n);
            if (page && !Tient_sur_la_page(Hauteur_texte())) {
                // Nouvelle_page sends the pen to the left margin, but the piece was cut for the
                // room right of `x`, so that position is put back.
                const double x = e.x;
                Nouvelle_page();
                e.x = x;
            }
            Imprime(morceau);
        } while (!reste.isEmpty());
    }
}

void Imprime_texte(double x, double y, const QString& texte) {
    if (QPainter* pt = Peintre()) Dessine_texte(*pt, x, y, texte, 0);
}

void Imprime_texte_tourne(double x, double y, const QString& texte, double angle) {
    if (QPainter* pt = Peintre()) Dessine_texte(*pt, x, y, texte, angle);
}

void Trace_ligne(double x1, double y1, double x2, double y2, double epaisseur) {
    QPainter* pt = Peintre();
    if (!pt) return;
    const double kx = Points_par_mm_x(), ky = Points_par_mm_y();
    pt->setPen(Plume(epaisseur));
    pt->drawLine(QPointF(x1 * kx, y1 * ky), QPointF(x2 * kx, y2 * ky));
}

void Trace_rectangle(double x1, double y1, double x2, double y2, double epaisseur, bool plein) {
    QPainter* pt = Peintre();
    if (!pt) return;
    const double kx = Points_par_mm_x(), ky = Points_par_mm_y();
    // The corners may come in any order; sorting them keeps the rectangle's width and height from
    // being negative.
    const QRectF r(QPointF(std::min(x1, x2) * kx, std::min(y1, y2) * ky),
                   QPointF(std::max(x1, x2) * kx, std::max(y1, y2) * ky));
    pt->setPen(Plume(epaisseur));
    pt->setBrush(plein ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    pt->drawRect(r);
    // The painter is shared by later drawing calls, so the fill is taken off again.
    pt->setBrush(Qt::NoBrush);
}

void Imprime_image(double x, double y, double largeur, double hauteur, const QImage& image) {
    QPainter* pt = Peintre();
    if (!pt || image.isNull()) return;
    const double kx = Points_par_mm_x(), ky = Points_par_mm_y();
    pt->drawImage(QRectF(x * kx, y * ky, largeur * kx, hauteur * ky), image);
}

void Dessine_en_mm(const std::function<void(QPainter&)>& dessin) {
    QPainter* pt = Peintre();
    if (!pt) return;
    pt->save();
    pt->scale(Points_par_mm_x(), Points_par_mm_y());
    dessin(*pt);
    pt->restore();
}

// Called before any drawing, it opens the document first and so leaves a blank page ahead. The pen
// returns to the corner even when the opening failed.
void Nouvelle_page() {
    auto& e = etat();
    if (e.appareil) return;
    QPainter* pt = Peintre();
    if (pt) {
        // The layout is set just before newPage(), so a paper size or orientation changed during
        // the document holds for the new page.
        Applique_mise_en_page(printer());
        printer().newPage();
    }
    e.x = e.y = 0;
}

bool Fin_document() {
    auto& e = etat();
    // The message was stored by Peintre when the opening failed; clearing the flag here lets the
    // next document try again.
    if (e.echec_ouverture) {
        e.echec_ouverture = false;
        Oublie_printer();
        return false;
    }
    if (!e.peintre) return true;
    QPrinter& p = printer();
    const bool pdf = p.outputFormat() == QPrinter::PdfFormat;
    // Ending the painter finishes the output, so the printer's state and the file's size can be
    // judged only after it.
    Ferme_peintre();
    e.x = e.y = 0;
    bool ok = p.printerState() != QPrinter::Error && p.printerState() != QPrinter::Aborted;
    if (pdf) {
        const QString partiel = e.fichier_en_cours, cible = e.cible_en_cours;
        e.fichier_en_cours.clear();
        e.cible_en_cours.clear();
        std::error_code erreur;
        // A missing or empty file counts as a failure even if the printer reports no error. The
        // rename replaces an existing target and reports trouble through `erreur` instead of
        // throwing.
        if (ok && QFileInfo(partiel).size() > 0)
            std::filesystem::rename(partiel.toStdString(), cible.toStdString(), erreur);
        else
            erreur = std::make_error_code(std::errc::io_error);
        if (erreur) {
            QFile::remove(partiel);
            e.erreur = QStringLiteral("Impossible d'écrire le fichier ") + cible;
            ok = false;
        } else {
            e.dernier_pdf = cible;
            e.pdf_ecrits << cible;
        }
    } else if (!ok) {
        e.erreur = QStringLiteral("Impossible d'imprimer sur l'imprimante ") + Nom_imprimante();
    }
    // Comes last because `p` refers to the printer it destroys.
    Oublie_printer();
    return ok;
}

// Also usable with no document open: it then clears a failed opening and puts the pen back at the
// corner. The temporary file is removed after the painter is closed, since closing may still write
// to it.
void Abandonne_document() {
    auto& e = etat();
    if (e.peintre) {
        printer().abort();
        Ferme_peintre();
        if (!e.fichier_en_cours.isEmpty()) QFile::remove(e.fichier_en_cours);
    }
    e.fichier_en_cours.clear();
    e.cible_en_cours.clear();
    e.echec_ouverture = false;
    e.x = e.y = 0;
    Oublie_printer();
}

bool Document_ouvert() { return etat().peintre != nullptr; }

// A later success does not clear the message, so it tells something about a document only when
// that document's Fin_document returned false.
QString Erreur_impression() { return etat().erreur; }

// Describes the printer even while drawing goes to a preview, unlike Zone_courante, which then
// gives the device's size.
QSizeF Zone_imprimable() {
    QPrinter& p = printer();
    Applique_mise_en_page(p);
    return p.pageLayout().paintRect(QPageLayout::Millimeter).size();
}

int Resolution_imprimante() { return printer().resolution(); }

int Resolution_dessin() { return Appareil()->logicalDpiX(); }

// Any former preview is ended first, as its painter is tied to the old device. The caller must
// keep `appareil` alive until Fin_dessin_appareil. The pen is shared with the printer's document
// and is not moved here.
void Dessine_sur(QPaintDevice* appareil) {
    Fin_dessin_appareil();
    etat().appareil = appareil;
}

void Fin_dessin_appareil() {
    auto& e = etat();
    if (e.peintre_appareil) {
        // The painter is ended before the pointer is dropped, after which the caller may read or
        // destroy the device.
        e.peintre_appareil->end();
        e.peintre_appareil.reset();
    }
    e.appareil = nullptr;
}

}  // namespace platform
