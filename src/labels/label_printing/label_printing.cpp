/*
 * Draws a simplified label on a preview picture, on the printer or into a label printer's file.
 * One central routine serves the different entry points: it settles the side and the size,
 * prepares the mask's logos and texts apart from the label, places them, prints the text lines
 * over them and, on paper, adds the species logos. The entry points differ in where the lines come
 * from and which options they set. Side, sheet slot, edition date and mask contents are shared
 * variables, so what one label leaves there can affect the next.
 */
#include "labels/label_printing/label_printing.h"

#include <QFileInfo>
#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <cmath>
#include <vector>

#include "factories/record/factory_record.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "labels/barcodes/barcode_symbols.h"
#include "labels/label_printing/mask_fields.h"
#include "labels/print_state/print_state.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/ui/fonts.h"
#include "platform/ui/messages.h"
#include "platform/ui/printing.h"

namespace labels {
namespace {

using foundation::Ecrit_journal;

// Text printers: the longest line they take.
constexpr int longueur_ligne_fichier = 78;
// What a line's size and width of 0 stand for.
constexpr double taille_par_defaut = 11;
constexpr int16_t largeur_par_defaut = 120;
// The smallest width of a logo on the printer, mm.
constexpr double largeur_minimale_logo = 8;
// The mask texts are drawn at four times their size, then fitted into their place.
constexpr double agrandissement_texte_masque = 4;
// Resolution of the pictures the mask texts are drawn in (dots per inch).
constexpr int resolution_code_barre_masque = 300;

// A mask text's barcode: its symbology, font and size; none for an unknown type.
struct Code_barre_masque {
    Symbologie symbologie;
    double taille;
};
// The size is four times the text's size at the horizontal scale, but at least 32: at scale 1,
// size 10 gives 40 and size 6 gives 32. Code39 does not use it and takes 72. With an unknown type
// the text is not drawn at all.
std::optional<Code_barre_masque> Code_barre_de_texte(const factories::Type_texte_masque& t, double echelle_x) {
    const double taille = std::max(32.0, t.taille * echelle_x * 4);
    switch (t.type_code_barre) {
        case 0: return Code_barre_masque{Symbologie::Code39, 72};
        case 1: return Code_barre_masque{Symbologie::Code128, taille};
        case 2: return Code_barre_masque{Symbologie::Ean13, taille};
        default: return std::nullopt;
    }
}

// A text the symbology cannot print is reported in the journal and gives a drawing of empty size,
// which is how the callers recognise that there is nothing to place.
Dessin_texte_masque Dessin_code_barre(const QString& texte, const Code_barre_masque& c) {
    const QString chaine =
        Code_barre_imprimable(c.symbologie, texte) ? Encode_code_barre(c.symbologie, texte) : QString();
    if (chaine.isEmpty()) {
        Ecrit_journal(QStringLiteral("Code barre du masque non imprimable : ") +
                      Controle_code_barre(c.symbologie, texte));
        return Dessin_texte_masque();
    }
    Dessin_texte_masque d;
    d.symbole = Trace_symbole(c.symbologie, chaine, c.taille, resolution_code_barre_masque);
    d.code_barre = true;
    d.taille = QSizeF(d.symbole.largeur, d.symbole.hauteur_ligne);
    return d;
}

Dessin_texte_masque Dessin_texte(const QString& texte, const factories::Type_texte_masque& t) {
    platform::Police police;
    police.nom = t.police;
    // A size of 10 is drawn at 40, and a missing size at 44; the final size comes from the
    // stretching into the place.
    police.taille = (t.taille > 0 ? t.taille : taille_par_defaut) * agrandissement_texte_masque;
    police.gras = t.gras;
    police.italique = t.italique;
    police.souligne = t.souligne;
    // Cutting at the carriage return and then dropping a leading line feed handles both CR and CR
    // LF; a line feed alone does not start a new line.
    QStringList lignes = texte.split(QLatin1Char('\r'));
    for (QString& l : lignes)
        if (l.startsWith(QLatin1Char('\n'))) l.remove(0, 1);
    Dessin_texte_masque d;
    // The font is shared by all drawing, so the current one is kept and put back once the picture
    // is finished.
    const platform::Police avant = platform::Police_imprimante();
    platform::Dessine_sur(&d.dessin);
    platform::Fixe_police(police);
    platform::Fixe_position(0, 0);
    double largeur = 0;
    for (const QString& l : lignes) {
        largeur = std::max(largeur, platform::Largeur_texte(l));
        Imprime_texte_alpha(l);
    }
    // The height is the position reached after the last line, so it has to be read while this
    // picture is still the target.
    d.taille = QSizeF(largeur, platform::Position_y());
    platform::Fin_dessin_appareil();
    platform::Fixe_police(avant);
    // A text without width is given up here, since its width later serves as a divisor.
    if (largeur <= 0) return Dessin_texte_masque();
    return d;
}

// The product fields come from the first line and keep their defaults for a label without lines;
// the date, time and site are filled in either case.
Contexte_champs_masque Contexte_masque(const Lignes_simplifiees& lignes) {
    Contexte_champs_masque c;
    if (!lignes.empty()) {
        c.code_barre = lignes.front().code_barre;
        c.code_produit = lignes.front().code_produit;
        c.nom_produit = lignes.front().nom_produit;
    }
    c.date_edition = date_edition;
    c.maintenant = platform::Maintenant();
    c.code_site = factories::usine.CODE_USINE_ORBEN;
    return c;
}

// One picture of the mask and where it goes, in mm of the page: a logo, or a fixed text.
struct Image_placee {
    QImage image;
    QRectF place;
};
// A mask text and its place in mm of the page; the drawing is stretched to the place only when it
// is put on the label.
struct Texte_place {
    Dessin_texte_masque dessin;
    QRectF place;
};

// The target of the drawing: the preview picture, or the printer.
void Reprend_cible(const Destination_etiquette& d) {
    // The mask texts are drawn on pictures of their own, which moves the drawing away from the
    // preview; this takes it back. Nothing is done for the other targets.
    if (d.genre == Genre_destination::Apercu && d.apercu) d.apercu->Commence_dessin();
}

// An unreadable file gives a null image and a line in the journal; the callers skip that logo and
// go on with the label.
QImage Image_fichier(const QString& chemin) {
    QImage image(chemin);
    if (image.isNull()) Ecrit_journal(QStringLiteral("Image illisible : ") + chemin);
    return image;
}

}  // namespace

void Imprime_texte_alpha(const QString& texte) {
    // The ñ in a label's text stands for α, printed raised by a third of the height of an A. The
    // pieces before the end are printed with false so that they stay on one line, and the height
    // is set back for the rest. Only the first ñ is replaced.
    const qsizetype i = texte.indexOf(u'ñ');
    if (i < 0) {
        platform::Imprime(texte);
        return;
    }
    platform::Imprime(texte.left(i), false);
    const double y = platform::Position_y();
    const double hausse = platform::Hauteur_texte(QStringLiteral("A")) / 3;
    platform::Fixe_position(platform::Position_x(), y - hausse);
    platform::Imprime(QStringLiteral("α"), false);
    platform::Fixe_position(platform::Position_x(), y);
    platform::Imprime(texte.mid(i + 1));
}

// The scale matters only for barcodes, where 0 is taken as 1; an ordinary text gets its size from
// its place. An empty text or an unknown barcode type gives an empty drawing.
Dessin_texte_masque Dessin_texte_masque_de(const factories::Type_texte_masque& texte, double echelle_x) {
    if (texte.texte.isEmpty()) return Dessin_texte_masque();
    Dessin_texte_masque d;
    if (texte.code_barre) {
        const auto c = Code_barre_de_texte(texte, echelle_x == 0 ? 1 : echelle_x);
        if (!c) return Dessin_texte_masque();
        d = Dessin_code_barre(texte.texte, *c);
    } else {
        d = Dessin_texte(texte.texte, texte);
    }
    // The angle's value is not kept: anything other than 0 means the single quarter turn that
    // Dessine_texte_masque makes.
    d.tourne = texte.angle != 0;
    return d;
}

void Dessine_texte_masque(const Dessin_texte_masque& d, const QRectF& place) {
    // An empty drawing is left out here, before its width and height are used as divisors.
    if (d.taille.isEmpty()) return;
    // A painter replays a picture made at another resolution at the resolution of its device: the
    // picture's units are then the device's dots.
    // The bars are drawn in millimetres, so that they fall on the dots of the device.
    const double k = d.code_barre ? 1 : platform::Resolution_dessin() / 25.4;
    platform::Dessine_en_mm([&](QPainter& peintre) {
        if (d.tourne) {
            // A quarter turn clockwise: the text reads from top to bottom, its top towards the right.
            peintre.translate(place.right(), place.top());
            peintre.rotate(90);
            // After the turn the text's width runs down the page, so it is fitted to the height of
            // the place: a text 80 long and 10 high in a place 10 wide and 40 high is halved in
            // length and keeps its height.
            peintre.scale(place.height() / (d.taille.width() * k), place.width() / (d.taille.height() * k));
        } else {
            peintre.translate(place.topLeft());
            peintre.scale(place.width() / (d.taille.width() * k), place.height() / (d.taille.height() * k));
        }
        if (d.code_barre)
            Dessine_symbole(peintre, QPointF(0, 0), d.symbole);
        else
            peintre.drawPicture(0, 0, d.dessin);
    });
}

Lignes_simplifiees Lignes_pour_fichier(const Lignes_simplifiees& lignes, int maximum) {
    const qsizetype cible = std::min(maximum, largeur_colonnes_fichier);
    Lignes_simplifiees r;
    r.reserve(lignes.size());
    // Each line is copied, so the list received stays as it was.
    for (Type_ligne_etiquette_simplifiee l : lignes) {
        QString& t = l.texte;
        t = Colonnes_justifiees(t, cible);
        while (t.size() > longueur_ligne_fichier) {
            const QStringView debut_ligne = QStringView(t).left(longueur_ligne_fichier);
            const qsizetype coupe = std::max(debut_ligne.lastIndexOf(u' '), debut_ligne.lastIndexOf(u','));
            // The cut falls after the last blank or comma of the first 78 characters, which stays
            // with the first piece; without one it falls at 78. If the last blank of a
            // 100-character line is at index 70, the pieces have 71 and 29 characters. At least
            // one character goes each time, so the loop ends.
            const qsizetype longueur = coupe >= 0 ? coupe + 1 : longueur_ligne_fichier;
            // Each piece keeps the font, margin and alignment of the line it was cut from.
            Type_ligne_etiquette_simplifiee morceau = l;
            morceau.texte = t.left(longueur);
            r.push_back(std::move(morceau));
            t.remove(0, longueur);
        }
        r.push_back(std::move(l));
    }
    return r;
}

int Echelle_conseillee(double hauteur, double etendue, double echelle) {
    // 0 means no advice. For a height of 200, an extent of 250 and a scale of 1, the result is 200
    // / 250 * 100 - 2 = 78; the 2 points taken off leave a small margin.
    if (etendue <= hauteur || etendue <= 0) return 0;
    const double n = hauteur / etendue * echelle * 100 - 2;
    return n > 0 ? int(std::lround(n)) : 0;
}

namespace {

// The drawing of a label; false when a line could not be written to a label printer's file.
bool Dessine_etiquette(Lignes_simplifiees& lignes, const Impression_etiquette& p) {
    const Destination_etiquette& destination = p.destination;
    const Genre_destination genre = destination.genre;
    const bool apercu = genre == Genre_destination::Apercu;
    // Without a preview picture there is nothing to draw, and this is no failure: false is kept
    // for a line lost from a label printer's file.
    if (apercu && !destination.apercu) return true;

    // A missing edition date becomes today's and stays set for the labels that follow. It has to
    // be settled before the mask's fields are filled, since they use it.
    if (!date_edition.isValid()) date_edition = platform::Aujourdhui();
    lot_saisi = false;
    no_champ_courant = 0;
    // Set by the caller or by the factory; it goes along with each printed line and also silences
    // the scale advice at the end.
    const bool passer = p.champs == Champs_lignes::Passes || factories::usine.ON_PASSE_LES_PARAGRAPHES;
    // The side is chosen at slot 1 only, and later slots keep that choice. The question is put
    // only for a two-sided label outside the preview; in the other cases slot 1 resets the choice
    // to the recto.
    if (emplacement_etiquette == 1)
        imprimer_verso =
            !apercu && etiquette_recto_verso &&
            platform::MsgBox(QStringLiteral("Voulez-vous imprimer le recto de cette étiquette (sinon le verso) ?"),
                             platform::Boutons::OuiNon, platform::Icone::Question) == platform::Reponse::Non;
    const bool sac = !lignes.empty() && lignes.front().type_etiquette == QLatin1String("S");
    const int maximum = factories::usine.NB_MAX_CAR_ETIQ[sac ? 2 : 1];
    // The caller's own list is replaced by the cut lines, so the line count and the verso search
    // below work on the pieces.
    if (genre == Genre_destination::Fichier) lignes = Lignes_pour_fichier(lignes, maximum);

    // The label's size (W by H, mm), and where it starts.
    const bool avec_masque =
        p.no_masque != 0 && (apercu || (genre == Genre_destination::Imprimante && !imprimer_verso));
    // Loads masque_courant, which the size and the text area below depend on. A mask is used in
    // the preview and on a printed recto, not on a verso or in a file.
    if (avec_masque) factories::Lit_zone_masque(p.code_usine, p.no_masque);
    double largeur = 0, hauteur = 0;
    const QSizeF page = platform::Zone_imprimable();
    if (apercu) {
        largeur = destination.apercu->Largeur_mm();
        hauteur = destination.apercu->Hauteur_mm();
        if (avec_masque && masque_courant.rapport_xy > 0) {
            // The mask's ratio of width to height sets the height: a preview 200 wide with a ratio
            // of 0.5 becomes 400 high, and the picture grows by the difference.
            hauteur = largeur / masque_courant.rapport_xy;
            destination.apercu->Agrandit(hauteur - destination.apercu->Hauteur_mm());
        }
    } else if (genre == Genre_destination::Imprimante) {
        largeur = page.width() * p.echelle_x;
        hauteur = page.height() * p.echelle_y;
    }
    const double ox = apercu ? 0 : p.origine_x;
    const double oy = apercu ? 0 : p.origine_y;
    // Corrects the height of the mask's logos on the printer only. It is 1 when width / height is
    // 0.707, and 0 without a height, which avoids dividing by zero.
    const double o = hauteur > 0 ? largeur / hauteur / 0.707 : 0;
    double x0 = ox, y0 = oy, corps = hauteur;

    // The mask's pictures are prepared before the drawing starts: each is drawn on a picture of
    // its own, never on the label.
    std::vector<Image_placee> images;
    std::vector<Texte_place> textes;
    if (avec_masque) {
        const factories::Type_masque& zone = masque_courant;
        // The mask gives its places in percent of the label, with the origin added: 10 % of a
        // width of 200 from an origin of 3 starts the text at 23. Without a mask the text starts
        // at the origin and has the full height.
        x0 = zone.x_pourcent * largeur / 100 + ox;
        y0 = zone.y_pourcent * hauteur / 100 + oy;
        corps = zone.hauteur * hauteur / 100;

        factories::Lit_logos_masque(p.code_usine, p.no_masque);
        for (const factories::Type_logo_masque& logo : logos_masque) {
            QImage image = Image_fichier(logo.chemin);
            if (image.isNull()) continue;
            const QPointF coin(logo.x_pourcent * largeur / 100 + ox, logo.y_pourcent * hauteur / 100 + oy);
            // The preview keeps the exact size. On the printer the width is rounded to a whole mm
            // and held to at least 8: 3 % of 200 gives 6, printed as 8.
            const QSizeF taille =
                apercu ? QSizeF(logo.largeur * largeur / 100, logo.hauteur * hauteur / 100)
                       : QSizeF(std::max(largeur_minimale_logo, std::round(logo.largeur * largeur / 100)),
                                logo.hauteur * hauteur / 100 * o);
            images.push_back({std::move(image), QRectF(coin, taille)});
        }

        // When the caller has already filled textes_masque, reading the texts again would
        // overwrite them.
        if (!p.textes_prets) {
            factories::Lit_textes_masque(p.code_usine, p.no_masque);
            const Contexte_champs_masque contexte = Contexte_masque(lignes);
            // One set of entries serves all the texts of this label, so it is created outside the
            // loop.
            Saisies_champs_masque saisies;
            for (factories::Type_texte_masque& t : textes_masque)
                t.texte = Remplit_champs_masque(t.texte, contexte, saisies);
        }
        for (const factories::Type_texte_masque& t : textes_masque) {
            Dessin_texte_masque dessin = Dessin_texte_masque_de(t, p.echelle_x);
            if (dessin.taille.isEmpty()) continue;
            const QRectF place(t.x_pourcent * largeur / 100 + ox, t.y_pourcent * hauteur / 100 + oy,
                               t.largeur * largeur / 100, t.hauteur * hauteur / 100);
            textes.push_back({std::move(dessin), place});
        }
    }

    // What is drawn later lies on top: logos first, then the mask's texts, then the label's lines.
    Reprend_cible(destination);
    for (const Image_placee& i : images)
        platform::Imprime_image(i.place.x(), i.place.y(), i.place.width(), i.place.height(), i.image);
    for (const Texte_place& t : textes) Dessine_texte_masque(t.dessin, t.place);

    // The text lines, from the recto's first or the verso's.
    const qsizetype nb = qsizetype(lignes.size());
    qsizetype premiere = 0;
    if (imprimer_verso)
        for (qsizetype i = 0; i < nb; ++i)
            if (lignes[size_t(i)].texte.contains(formula::marque_recto_verso)) {
                // The verso starts after the marker: a marker at index 4 gives 5, the sixth line.
                // If no line holds the marker, the start remains 0.
                premiere = i + 1;
                break;
            }
    if (genre != Genre_destination::Fichier) platform::Fixe_position(x0, y0);
    // The lowest point reached by the text; it moves only on the printer and is compared with the
    // available height for the scale advice.
    double etendue = y0;
    const QString sur = QStringLiteral("/") + QString::number(nb);
    bool ecrite = true;
    for (qsizetype i = premiere; i < nb; ++i) {
        Type_ligne_etiquette_simplifiee& l = lignes[size_t(i)];
        Ecrit_journal(QStringLiteral("Avant impression ligne ") + QString::number(i + 1) + sur);
        // These defaults are written into the caller's lines. A size of 0 is replaced only for the
        // preview; elsewhere the line keeps its 0 and just the font below takes 11.
        if (l.taille == 0 && apercu) l.taille = taille_par_defaut;
        if (l.largeur == 0) l.largeur = largeur_par_defaut;
        platform::Police police;
        police.nom = l.police;
        police.taille = (l.taille > 0 ? l.taille : taille_par_defaut) * p.echelle_x;
        police.barre = l.barre;
        police.gras = l.gras;
        police.italique = l.italique;
        police.souligne = l.souligne;
        platform::Fixe_police(police);
        // The line that starts the verso ends the recto: the same marker for both sides, so
        // that no side is printed with the other.
        if (l.texte.contains(formula::marque_recto_verso)) break;
        // The margin is scaled but the start of the text area is not: a margin of 10 at scale 0.5
        // from a start of 3 gives 8.
        if (!Impression_texte_kelpo(sac, l.texte, std::round(l.marge * p.echelle_x + x0),
                                    std::round(l.largeur * p.echelle_x), l.alignement, destination, passer)) {
            // A label printer's file that lost a line holds an incomplete label: the caller throws
            // it away, and the reason of this first failure is the one it tells.
            ecrite = false;
            break;
        }
        Ecrit_journal(QStringLiteral("Après impression ligne ") + QString::number(i + 1) + sur + QStringLiteral(" (") +
                      l.texte + QLatin1Char(')'));
        if (genre == Genre_destination::Imprimante) etendue = std::max(etendue, platform::Position_y());
    }

    // Only slot 1 can bring up this message, so the labels in the other slots of a sheet do not
    // repeat it.
    if (!apercu && emplacement_etiquette == 1 && foundation::configuration_site.AIDE_POURCENTAGE && !passer)
        if (const int n = Echelle_conseillee(corps, etendue, echelle_impression); n > 0)
            platform::MsgBox(QStringLiteral("Vous devriez imprimer cette étiquette à l'échelle ") +
                             platform::Format(n, QStringLiteral("###")) + QStringLiteral(" !"));

    if (genre == Genre_destination::Imprimante)
        for (const factories::Type_logo_espece& logo : factories::logos_espece) {
            const QImage image = Image_fichier(logo.nom_logo);
            if (image.isNull()) continue;
            // The logo's natural size follows from its own resolution: 300 dots at 11811 dots per
            // metre make 25.4 mm. Its place is a percentage of the printable page, without the
            // label's origin.
            const double l_mm = image.width() * 1000.0 / image.dotsPerMeterX();
            const double h_mm = image.height() * 1000.0 / image.dotsPerMeterY();
            platform::Imprime_image(logo.x_pourcent * page.width() / 100 * p.echelle_x,
                                    logo.y_pourcent * page.height() / 100 * p.echelle_x, l_mm * p.echelle_x,
                                    h_mm * p.echelle_x, image);
        }
    // Closes the drawing that Reprend_cible opened; both must be reached once per preview.
    if (apercu) destination.apercu->Termine_dessin();
    return ecrite;
}

}  // namespace

// A line lost from a file is only noted in the journal here; a caller that has to know uses
// Ecrit_etiquette_fichier_imprimante, which returns the result.
void Imprime_etiquette_KELPO_simplifiee(Lignes_simplifiees& lignes, const Impression_etiquette& p) {
    if (!Dessine_etiquette(lignes, p))
        Ecrit_journal(QStringLiteral("Etiquette incomplète dans le fichier ") + p.destination.fichier);
}

bool Ecrit_etiquette_fichier_imprimante(Lignes_simplifiees& lignes, const QString& fichier) {
    Impression_etiquette p;
    p.origine_x = p.origine_y = 3;
    p.destination = Destination_etiquette{Genre_destination::Fichier, fichier, nullptr};
    // No recto/verso question and no scale advice for a file: it is not the first slot of a sheet.
    const int16_t emplacement = emplacement_etiquette;
    emplacement_etiquette = 0;
    const bool ecrite = Dessine_etiquette(lignes, p);
    // The slot is shared with sheet printing, so it is put back whether or not the file was
    // complete.
    emplacement_etiquette = emplacement;
    return ecrite;
}

// Gives false when the file yields no line. On the printer the document is left open, so the
// caller has to end it.
bool Imprime_fichier_llb(const QString& nom, const QString& dossier, double echelle, double origine_x, double origine_y,
                         const Destination_etiquette& destination, int code_usine, int no_masque) {
    QString chemin = dossier;
    if (!chemin.endsWith(QLatin1Char('/'))) chemin += QLatin1Char('/');
    chemin += nom + QStringLiteral(".LLB");
    Lignes_simplifiees lignes;
    if (Lit_etiquette_simplifiee(chemin, lignes) == 0) return false;
    Impression_etiquette p;
    p.echelle_x = p.echelle_y = echelle;
    p.origine_x = origine_x;
    p.origine_y = origine_y;
    p.destination = destination;
    p.code_usine = code_usine;
    p.no_masque = no_masque;
    // A preview passes over the lines' fields, whatever the factory's own setting.
    if (destination.genre == Genre_destination::Apercu) p.champs = Champs_lignes::Passes;
    return Dessine_etiquette(lignes, p);
}

bool Imprime_etiquette_ligne_commande(const QString& fichier) {
    format_page_etiquette = QStringLiteral("A4");
    Lignes_simplifiees lignes;
    if (Lit_etiquette_simplifiee(fichier, lignes) == 0) return false;
    // Slot 1 allows the recto or verso question and the scale advice, as for the first label of a
    // sheet.
    emplacement_etiquette = 1;
    platform::Choisit_imprimante(QString());
    Impression_etiquette p;
    p.origine_x = p.origine_y = 3;
    Imprime_etiquette_KELPO_simplifiee(lignes, p);
    // The drawing itself reports no printer failure; it is known only once the document has ended.
    if (!platform::Fin_document()) {
        platform::MsgBox(QStringLiteral("L'étiquette ") + fichier + QStringLiteral(" n'a pas pu être imprimée : ") +
                             platform::Erreur_impression(),
                         platform::Boutons::Ok, platform::Icone::Exclamation);
        return false;
    }
    // The name of the PDF file is asked for after the document has ended, so that it is the file
    // of this label.
    if (platform::Nom_imprimante() == platform::nom_imprimante_pdf)
        Ecrit_journal(QStringLiteral("Etiquette imprimée dans ") + platform::Dernier_fichier_pdf());
    return true;
}

}  // namespace labels
