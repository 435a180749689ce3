#pragma once
// The program's printer: the system's printers plus a built-in PDF printer that always exists, so
// that a workstation without a configured printer can still print (to a PDF file).
//
// Like the printer object of the original workstation, there is one current printer and one
// document at a time. The document starts with the first drawing call and goes to the printer (or
// into the PDF file) at Fin_document. Every position is in millimetres from the top left corner of
// the printable area; fonts are in points.
#include <QImage>
#include <QPaintDevice>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;

namespace platform {

// The built-in PDF printer's name, listed after the system's printers.
inline const QString nom_imprimante_pdf = QStringLiteral("Imprimer en PDF");
// The name that stands for the default printer in the configuration.
inline const QString nom_imprimante_courante = QStringLiteral("COURANTE");

// Device names of the installed printers, the PDF printer last.
QStringList Liste_imprimantes();
// The system's default printer, or the PDF printer when the system has none.
QString Nom_imprimante_defaut();
// The printer the next document goes to.
QString Nom_imprimante();
// Chooses the printer by name, without regard to case; empty or "COURANTE" gives the default
// printer. False (and the choice unchanged) when no printer bears that name. Ignored while a
// document is open.
bool Choisit_imprimante(const QString& nom);

enum class Orientation { Portrait = 1, Paysage = 2 };
void Fixe_orientation(Orientation orientation);
Orientation Orientation_imprimante();

// Paper size by name: "A4", "A3", "A5", "LETTER" (case-insensitive). False for another name.
bool Fixe_format_papier(const QString& nom);
QString Format_papier();

// Where the PDF printer writes its next document. Empty: a new file
// "Impression yyyymmdd hhmmss.pdf" in Dossier_pdf().
void Fixe_fichier_sortie(const QString& chemin);
QString Fichier_sortie();
// The folder of the PDF printer's automatic file names: unless set, the user's documents folder
// (XDG), made when missing.
void Fixe_dossier_pdf(const QString& dossier);
QString Dossier_pdf();
// The file the PDF printer wrote last (empty before any).
QString Dernier_fichier_pdf();
// Every file the PDF printer wrote, oldest first: what a print action wrote is what it added.
QStringList Fichiers_pdf_ecrits();

struct Police {
    QString nom = QStringLiteral("Courier New");
    double taille = 10;  // points
    bool gras = false;
    bool italique = false;
    bool souligne = false;
    bool barre = false;
};
// Takes effect for the next text.
void Fixe_police(const Police& police);
Police Police_imprimante();

// Height of a line of text and width of a text in the current font, in millimetres.
double Hauteur_texte(const QString& texte = QStringLiteral("Xg"));
double Largeur_texte(const QString& texte);

// The pen position, where Imprime writes next.
double Position_x();
double Position_y();
void Fixe_position(double x, double y);

// Writes a text with its top left corner at the pen position. With a line end the pen goes to
// the left margin of the next line; without, it stays on the line right after the text.
void Imprime(const QString& texte, bool fin_de_ligne = true);
// Writes a text as one line of a listing, from the pen position: a line that would pass the bottom
// of the printable area starts a new page first, and a text wider than the page (or holding line
// breaks) goes on over the next lines, cut at a blank when it can be, so that nothing of it falls off
// the paper. The pen goes to the left margin of the next line. Drawing on another device (a preview)
// turns no page.
void Imprime_ligne(const QString& texte);
// Whether `hauteur` millimetres still fit under the pen on the current page (always, on another
// device): a caller keeps lines together by starting a new page first when they do not.
bool Tient_sur_la_page(double hauteur);
// Writes a text with its top left corner at (x, y); the pen does not move.
void Imprime_texte(double x, double y, const QString& texte);
// Same, turned anticlockwise by `angle` degrees around (x, y).
void Imprime_texte_tourne(double x, double y, const QString& texte, double angle);

// Lines and frames; the thickness is in millimetres.
inline constexpr double trait_fin = 0.1;
inline constexpr double trait_epais = 0.3;
void Trace_ligne(double x1, double y1, double x2, double y2, double epaisseur = trait_fin);
void Trace_rectangle(double x1, double y1, double x2, double y2, double epaisseur = trait_fin, bool plein = false);
void Imprime_image(double x, double y, double largeur, double hauteur, const QImage& image);
// Runs a drawing of the caller's own (barcodes...) on the current page or device, the painter's
// unit being the millimetre from the printable area's top left corner. Its pen, brush, font and
// transformation are put back afterwards. Nothing is drawn when the document could not be opened.
void Dessine_en_mm(const std::function<void(QPainter&)>& dessin);

// Ends the page and starts the next one.
void Nouvelle_page();
// Sends the open document to the printer (or writes the PDF file). False when the document
// could not be printed (Erreur_impression says why). True when no document was open.
[[nodiscard]] bool Fin_document();
// Drops the open document without printing it.
void Abandonne_document();
bool Document_ouvert();
QString Erreur_impression();

// The printable area of the current printer, paper and orientation, in millimetres.
QSizeF Zone_imprimable();
// The current printer's resolution in dots per inch.
int Resolution_imprimante();
// The resolution of what is drawn on now: the printer, or the device of Dessine_sur.
int Resolution_dessin();

// Draws on another device (a preview picture) in place of the printer: every drawing call above
// goes to `appareil` until Fin_dessin_appareil. Positions stay in millimetres of that device.
void Dessine_sur(QPaintDevice* appareil);
void Fin_dessin_appareil();

}  // namespace platform
