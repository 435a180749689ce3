/*
 * Prints a table held in shared variables (titles, headers, widths, formats, cells) over as many
 * pages as it needs, or writes it as tab-separated text. The caller fills those variables, then
 * calls Imprime_tableau, which hands over to Exporte_tableau when export is on. Otherwise it
 * splits the rows into page heights and the visible columns into blocks, and draws one page for
 * each pair. The title block is measured by the code that draws it, so that the page heights match
 * the drawing. The last functions are printer helpers apart from the table.
 */
#include "foundation/services/table_printer.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "foundation/services/text_helpers.h"
#include "platform/system/clock.h"
#include "platform/system/program_state.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/printing.h"

namespace foundation {
namespace {

// Width of reference of the printed page, in millimetres.
constexpr double largeur_portrait = 190;
constexpr double largeur_paysage = 280;

const QString police_tableau = QStringLiteral("Courier New");

bool Est_vide(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A number in a column with a format is formatted and right-aligned; anything else is written
// as it is.
bool Est_formate(const QVariant& v, const QString& format) {
    // Alignment in Imprime_ligne_bande and text in Texte_cellule both rest on this test, so a
    // number is right-aligned exactly when it was formatted.
    return !format.isEmpty() && !Est_vide(v) && platform::IsNumeric(v);
}

// Only the title block uses this width; the table's own is the sum of its columns. Any orientation
// other than PAYSAGE counts as portrait.
double Largeur_reference() {
    return orientation_tableau.compare(QLatin1String("PAYSAGE"), Qt::CaseInsensitive) == 0 ? largeur_paysage
                                                                                           : largeur_portrait;
}

void Police(double taille, bool gras = false) {
    platform::Police p;
    p.nom = police_tableau;
    p.taille = taille;
    p.gras = gras;
    platform::Fixe_police(p);
}

// The width is measured in the font in force, so Police must be called before: a text 30 mm wide
// that ends at 190 starts at 160.
void Texte_a_droite(double fin, double y, const QString& texte) {
    platform::Imprime_texte(fin - platform::Largeur_texte(texte), y, texte);
}

void Texte_centre(double largeur, double y, const QString& texte) {
    platform::Imprime_texte((largeur - platform::Largeur_texte(texte)) / 2, y, texte);
}

// What one page shows: the rows from premiere_ligne (a row count from 1), lignes printed lines,
// and the columns of one column block.
struct Page {
    int premiere_ligne = 1;
    int lignes = 0;
    std::vector<int> colonnes;
    // True on every page of the last row block, one for each column block, so that each printed
    // column gets its totals.
    bool totaux = false;
    int numero = 0;
    int total = 0;
};

struct Geometrie {
    double largeur_libelles = 0;  // the row-label column, 0 when there is none
    double largeur_bande = 0;
    double largeur_totale = 0;
    double hauteur_ligne = 0;
};

// Writes one line of a band: the label and the cells, each cell formatted and placed in its column.
void Imprime_ligne_bande(const Geometrie& g, const std::vector<int>& colonnes, double gauche, double y,
                         const QString& libelle, bool cellules_sans_libelle,
                         const std::function<QVariant(int)>& cellule) {
    double plume = gauche + 1;
    if (g.largeur_libelles > 0) {
        if (!libelle.isEmpty()) {
            Police(taille_police_tableau, true);
            platform::Imprime_texte(plume, y, libelle + QLatin1Char(' '));
        }
        // The pen moves past the label column even when the label is empty, so the cells stay
        // under their headers.
        plume += g.largeur_libelles;
    }
    Police(taille_police_tableau);
    for (int j : colonnes) {
        const double largeur = largeurs_colonnes[j];
        if (largeur == 0) continue;
        const QVariant v = cellule(j);
        // A table row without a label prints none of its cells, as in the export; total lines pass
        // cellules_sans_libelle and print theirs anyway.
        if ((cellules_sans_libelle || !libelle.isEmpty()) && v.isValid() && !v.isNull()) {
            const QString format = formats_colonnes[j];
            const QString texte = Texte_cellule(v, format);
            if (Est_formate(v, format))
                Texte_a_droite(plume + largeur - 1.5, y, texte);
            else
                platform::Imprime_texte(plume, y, texte);
        }
        plume += largeur;
    }
}

// The column rules of every band between y_haut and y_bas.
void Regles_colonnes(const Geometrie& g, const std::vector<int>& colonnes, int bandes, double y_haut, double y_bas) {
    // The last column of non-zero width closes the band with a thick rule; a hidden column at the
    // end must not take that place, or the band would end in a thin one.
    int derniere = -1;
    for (int j : colonnes)
        if (largeurs_colonnes[j] != 0) derniere = j;
    for (int b = 0; b < bandes; ++b) {
        double x = b * g.largeur_bande;
        if (g.largeur_libelles > 0) {
            x += g.largeur_libelles;
            platform::Trace_ligne(x, y_haut, x, y_bas, platform::trait_epais);
        }
        for (int j : colonnes) {
            const double largeur = largeurs_colonnes[j];
            if (largeur == 0) continue;
            x += largeur;
            platform::Trace_ligne(x, y_haut, x, y_bas, j == derniere ? platform::trait_epais : platform::trait_fin);
        }
    }
    platform::Trace_ligne(0, y_haut, 0, y_bas, platform::trait_epais);
}

QString Texte_page(const Page& p) { return QStringLiteral(" -Page %1/%2-").arg(p.numero).arg(p.total); }

// The title block; gives where the table starts. Without a page, only measures it.
double Imprime_titres(const Page* p) {
    // The fonts are set even without a page, because each height is read in the font in force;
    // skipping them when measuring would give another height.
    const double reference = Largeur_reference();
    Police(10, true);
    const double hauteur_titre = platform::Hauteur_texte();
    if (p) Texte_centre(reference, 0, titres_tableau[1].toUpper());

    const QDateTime maintenant = platform::Maintenant();
    Police(6);
    if (p)
        Texte_a_droite(reference, 0,
                       QStringLiteral("Imprimé le ") + maintenant.toString(QStringLiteral("dd/MM/yy")) +
                           QStringLiteral(" à ") + QString::number(maintenant.time().hour()) + QLatin1Char('H') +
                           maintenant.toString(QStringLiteral("mm")) + QStringLiteral("   "));

    double bas = hauteur_titre;
    if (nb_titres_tableau < 2) {
        Police(8);
        if (p) Texte_a_droite(reference, hauteur_titre, Texte_page(*p));
        bas = hauteur_titre + platform::Hauteur_texte();
    } else {
        // Titles 2 to 4 at most: index 5 holds the heading of the label column. With a title
        // height of 4 mm, the second title starts at 6 and the third at 12. The page number shares
        // the second title's line.
        for (int i = 2; i <= std::min(nb_titres_tableau, 4); ++i) {
            const double y = (i - 1) * (hauteur_titre + 2);
            Police(10);
            if (p) Texte_centre(reference, y, titres_tableau[i]);
            bas = y + platform::Hauteur_texte();
            if (i == 2) {
                Police(8);
                if (p) Texte_a_droite(reference, y, Texte_page(*p));
                bas = std::max(bas, y + platform::Hauteur_texte());
            }
        }
        // Leaves the same font as the other branch, so the empty line below has one height in
        // both.
        Police(8);
    }
    // One empty line under the block.
    return bas + platform::Hauteur_texte();
}

// The height of a printed line of the table.
double Hauteur_ligne_tableau() {
    Police(taille_police_tableau);
    const int interligne = interligne_tableau != 0 ? interligne_tableau : (quadrillage_tableau ? 2 : 1);
    return platform::Hauteur_texte() + interligne;
}

// Where the rows start on a page: under the title block and the header lines.
double Haut_des_lignes() {
    double y;
    if (impression_titres_tableau) {
        y = Imprime_titres(nullptr);
    } else {
        Police(taille_police_tableau);
        y = platform::Hauteur_texte();
    }
    // Must give the same value as y1 in Imprime_page_tableau: the page split rests on it, and a
    // difference could push the last rows off the paper.
    return std::floor(y) + Hauteur_ligne_tableau() * nb_lignes_entetes;
}

// How many printed lines each page takes: as many as asked (lignes_par_page), but never more than
// the paper holds under the title block and the headers, and on the last page leaving room for the
// total lines, which come with the last rows. At least one line a page.
std::vector<int> Lignes_des_pages(int lignes_imprimees) {
    const double hauteur = platform::Zone_imprimable().height();
    const double h = Hauteur_ligne_tableau();
    const double haut = Haut_des_lignes();
    // With 200 mm under the headers and lines of 5 mm, 40 lines fit; a lignes_par_page of 60 is
    // then brought down to 40.
    const int tiennent = std::max(1, int(std::floor((hauteur - haut) / h)));
    const int par_page = std::max(1, std::min(lignes_par_page, tiennent));
    // The total lines' frame ends (total lines + 1) lines under the last row, less 4 mm.
    const int totaux = nb_lignes_totaux > 0 ? nb_lignes_totaux + 1 : 0;
    // The same 200 mm with two total lines: (200 + 4) / 5 gives 40, less 3 leaves 37 rows, and the
    // frame ends 196 mm below the headers.
    const int derniere = std::max(
        1, std::min(par_page, int(std::floor((hauteur - haut + (nb_lignes_totaux > 0 ? 4 : 0)) / h)) - totaux));
    std::vector<int> pages;
    int reste = std::max(0, lignes_imprimees);
    // Each turn takes at least one row and leaves at least one for the last page. With 40 a page,
    // 36 on the last and 78 rows, the pages take 40, 2 and 36.
    while (reste > derniere) {
        int prises = std::min(par_page, reste);
        // The last rows go with the totals on a page of their own.
        if (prises == reste) prises = reste - derniere;
        pages.push_back(prises);
        reste -= prises;
    }
    // Pushed even when 0, so an empty table still has one page with its headers.
    pages.push_back(reste);
    return pages;
}

// One page of the table; gives the bottom of what it drew.
double Imprime_page_tableau(const Page& p, int lignes) {
    Geometrie g;
    g.hauteur_ligne = Hauteur_ligne_tableau();
    // An empty heading removes the label column whatever its width, but the row labels still
    // decide whether the cells are printed.
    g.largeur_libelles = titres_tableau[5].isEmpty() ? 0 : largeurs_colonnes[0];
    g.largeur_bande = g.largeur_libelles;
    for (int j : p.colonnes) g.largeur_bande += largeurs_colonnes[j];
    g.largeur_totale = g.largeur_bande * bandes_tableau;

    double y;
    if (impression_titres_tableau) {
        y = Imprime_titres(&p);
    } else {
        Police(taille_police_tableau);
        y = platform::Hauteur_texte();
    }
    // Imprime_titres leaves a font of size 8 in force, so the table's own is set again before the
    // headers.
    Police(taille_police_tableau);
    const double h = g.hauteur_ligne;
    const double y0 = std::floor(y);
    const double y1 = y0 + h * nb_lignes_entetes;

    for (int i = 1; i <= nb_lignes_entetes; ++i) {
        const double yi = y0 + (i - 1) * h + 1;
        for (int b = 0; b < bandes_tableau; ++b) {
            double plume = b * g.largeur_bande + 1;
            if (g.largeur_libelles > 0) {
                if (i == 1) platform::Imprime_texte(plume, yi, titres_tableau[5]);
                plume += g.largeur_libelles;
            }
            for (int j : p.colonnes) {
                const double largeur = largeurs_colonnes[j];
                if (largeur != 0) platform::Imprime_texte(plume, yi, entetes_colonnes(j, i));
                plume += largeur;
            }
        }
    }

    for (int k = 0; k < p.lignes; ++k) {
        const double yk = y1 + k * h + 1;
        for (int b = 0; b < bandes_tableau; ++b) {
            // Rows run across the bands, then down. With 3 bands and 7 rows, the third line starts
            // at row 7 and stops before row 8.
            const int r = p.premiere_ligne + k * bandes_tableau + b;
            if (r > lignes) break;
            Imprime_ligne_bande(g, p.colonnes, b * g.largeur_bande, yk, libelles_lignes[r], false,
                                [r](int j) { return cellules_tableau(j, r); });
        }
    }

    const double bas_lignes = y1 + p.lignes * h;
    platform::Trace_rectangle(0, y0, g.largeur_totale, y1, platform::trait_epais);
    Regles_colonnes(g, p.colonnes, bandes_tableau, y0, bas_lignes);
    platform::Trace_ligne(0, bas_lignes, g.largeur_totale, bas_lignes, platform::trait_fin);
    if (quadrillage_tableau)
        for (int k = 1; k < p.lignes; ++k)
            platform::Trace_ligne(0, y1 + k * h, g.largeur_totale, y1 + k * h, platform::trait_fin);

    double bas = bas_lignes;
    if (p.totaux && nb_lignes_totaux > 0) {
        for (int t = 1; t <= nb_lignes_totaux; ++t) {
            // The text sits 3 mm above the line step and the frame's top 4 mm above it, which
            // keeps the text 1 mm inside the frame, as in the rows. Lignes_des_pages counts on
            // these figures.
            const double yt = y1 + (p.lignes + t) * h - 3;
            Imprime_ligne_bande(g, p.colonnes, 0, yt, libelles_totaux[t], true,
                                [t](int j) { return cellules_totaux(j, t); });
        }
        const double haut = y1 + (p.lignes + 1) * h - 4;
        bas = haut + nb_lignes_totaux * h;
        // Totals are printed once, under the first band, so their frame and rules cover one band
        // only.
        platform::Trace_rectangle(0, haut, g.largeur_bande, bas, platform::trait_epais);
        Regles_colonnes(g, p.colonnes, 1, haut, bas);
    }
    return bas;
}

}  // namespace

void Initialise_tableau() { PIRANDEL_REMET_VARIABLES(FOUNDATION_TABLEAU); }

// The page and the export both take their text from here, so that they show a cell alike. A
// missing value gives an empty text.
QString Texte_cellule(const QVariant& valeur, const QString& format) {
    if (Est_vide(valeur)) return QString();
    return Est_formate(valeur, format) ? Formate_decimales(valeur, format) : platform::CStr(valeur);
}

bool Imprime_tableau(int lignes, int colonnes) {
    if (export_fichier_tableau) return Exporte_tableau(lignes, colonnes);

    page_tableau = 0;
    // Without titles the font and orientation stay as the caller left them. The orientation is set
    // before Lignes_des_pages reads the printable height.
    if (impression_titres_tableau) {
        Applique_police_imprimante();
        platform::Fixe_orientation(orientation_tableau.compare(QLatin1String("PAYSAGE"), Qt::CaseInsensitive) == 0
                                       ? platform::Orientation::Paysage
                                       : platform::Orientation::Portrait);
    }
    bandes_tableau = std::max(1, bandes_tableau);
    // The integer division turns 60 lines asked into 50. It comes before the floor of 1 below,
    // since 1 * 5 / 6 is 0.
    if (quadrillage_tableau) lignes_par_page = lignes_par_page * 5 / 6;  // a fifth more height a line
    lignes_par_page = std::max(1, lignes_par_page);
    colonnes_par_page = std::max(1, colonnes_par_page);

    // Rounds up: 7 rows in 3 bands take (7 - 1) / 3 + 1 = 3 printed lines.
    const int lignes_imprimees = lignes > 0 ? (lignes - 1) / bandes_tableau + 1 : 0;
    const std::vector<int> blocs_lignes = Lignes_des_pages(lignes_imprimees);
    // Column blocks of the columns printed: a hidden column makes no page of its own. Each band
    // repeats the block's columns.
    const int colonnes_par_bloc = std::max(1, colonnes_par_page / bandes_tableau);
    // 12 columns a page in 2 bands make blocks of 6, so 8 visible columns give blocks of 6 and 2.
    // Starting with one empty block keeps a page even when every column is hidden.
    std::vector<std::vector<int>> blocs_colonnes(1);
    for (int j = 1; j <= colonnes; ++j) {
        if (largeurs_colonnes[j] == 0) continue;
        if (int(blocs_colonnes.back().size()) == colonnes_par_bloc) blocs_colonnes.emplace_back();
        blocs_colonnes.back().push_back(j);
    }
    const int total = int(blocs_lignes.size() * blocs_colonnes.size());

    int premiere_ligne = 1;
    for (size_t bl = 0; bl < blocs_lignes.size(); ++bl) {
        // Pages go across first: the same rows for every column block, then the next rows. So
        // premiere_ligne moves on only after the last block.
        for (const std::vector<int>& colonnes_bloc : blocs_colonnes) {
            Page p;
            p.premiere_ligne = premiere_ligne;
            p.lignes = blocs_lignes[bl];
            p.colonnes = colonnes_bloc;
            p.totaux = bl + 1 == blocs_lignes.size();
            p.numero = ++page_tableau;
            p.total = total;
            const double bas = Imprime_page_tableau(p, lignes);
            const bool derniere = page_tableau == total;
            if (!derniere) {
                platform::Nouvelle_page();
            } else if (fin_document_tableau) {
                return platform::Fin_document();
            } else {
                // The document stays open so that the caller can print more below the table.
                platform::Fixe_position(0, bas + 3);
                return platform::Document_ouvert();
            }
        }
        premiere_ligne += blocs_lignes[bl] * bandes_tableau;
    }
    return true;
}

bool Exporte_tableau(int lignes, int colonnes) {
    if (fichier_export_tableau.trimmed().isEmpty()) return false;
    const QString tab = QStringLiteral("\t");
    QStringList sortie;
    if (impression_titres_tableau) {
        sortie << titres_tableau[1].toUpper();
        for (int i = 2; i <= nb_titres_tableau; ++i) sortie << titres_tableau[i];
    }
    if (impression_entetes_tableau) {
        for (int i = 1; i <= nb_lignes_entetes; ++i) {
            QString ligne = titres_tableau[5] + tab;
            for (int j = 1; j <= colonnes; ++j) ligne += entetes_colonnes(j, i) + tab;
            sortie << ligne;
        }
    }
    for (int r = 1; r <= lignes; ++r) {
        const QString libelle = libelles_lignes[r];
        // A row without a label is a line with the blank and the tab alone, its cells left out as
        // on the printed page.
        QString ligne = libelle + QStringLiteral(" ") + tab;
        if (!libelle.isEmpty())
            for (int j = 1; j <= colonnes; ++j)
                ligne += Texte_cellule(cellules_tableau(j, r), formats_colonnes[j]) + tab;
        sortie << ligne;
    }
    return ajout_export_tableau ? platform::Ajoute_lignes_windows(fichier_export_tableau, sortie)
                                : platform::Ecrit_fichier_windows(fichier_export_tableau, sortie);
}

void Applique_police_imprimante() { platform::Fixe_police(platform::Police_imprimante()); }

void Dessine_rectangle(double x1, double y1, double x2, double y2, double epaisseur) {
    platform::Trace_ligne(x1, y1, x1, y2, epaisseur);
    platform::Trace_ligne(x1, y2, x2, y2, epaisseur);
    platform::Trace_ligne(x2, y2, x2, y1, epaisseur);
    platform::Trace_ligne(x2, y1, x1, y1, epaisseur);
}

int Imprime_texte_oriente(const QString& texte, double y, double x, const QString& police, double taille, bool italique,
                          int poids, bool souligne, bool barre, int orientation, const QString& cible,
                          QPaintDevice* image) {
    // An empty target means the printer; any other name draws on `image`, and without one nothing
    // is drawn and 0 is returned.
    const bool imprimante = cible.isEmpty() || cible.compare(QLatin1String("PRINTER"), Qt::CaseInsensitive) == 0;
    if (!imprimante && !image) return 0;
    if (!imprimante) platform::Dessine_sur(image);
    const int dpi = imprimante ? platform::Resolution_imprimante() : image->logicalDpiY();
    // Only returned, not used to draw: at 300 dpi, size 10 gives -3000 / 85, cut to -35.
    const int hauteur = static_cast<int>(-(dpi * taille) / 85);

    const platform::Police avant = platform::Police_imprimante();
    platform::Police p;
    p.nom = police;
    p.taille = taille;
    p.italique = italique;
    p.gras = poids >= 600;
    p.souligne = souligne;
    p.barre = barre;
    // Done before the new font is set, so the move down is one line of the former font.
    if (imprimante) platform::Fixe_position(0, platform::Position_y() + platform::Hauteur_texte());
    platform::Fixe_police(p);
    // The orientation counts in tenths: 900 is passed on as 90.
    platform::Imprime_texte_tourne(x, y, texte, orientation / 10.0);
    platform::Fixe_police(avant);
    if (!imprimante) platform::Fin_dessin_appareil();
    return hauteur;
}

void Lit_qualite_impression() {
    qualite_impression = platform::Resolution_imprimante();
    // A printer at 600 gives a ratio of 2; the divisor 300.0 keeps the fraction for other
    // resolutions.
    ratio_qualite_impression = qualite_impression / 300.0;
}

int Renvoie_orientation_imprimante() { return static_cast<int>(platform::Orientation_imprimante()); }

int Renvoie_index_imprimante(const QString& nom) {
    const QStringList noms = platform::Liste_imprimantes();
    for (int i = 0; i < noms.size(); ++i)
        if (noms[i].compare(nom, Qt::CaseInsensitive) == 0) return i;
    // An unknown name gives 0 too, the index of the first printer, so the result alone does not
    // tell whether the name was found.
    return 0;
}

}  // namespace foundation
