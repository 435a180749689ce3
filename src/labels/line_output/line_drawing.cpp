/*
 * Draws one label line on the printing layer's current target, and supplies the in-memory picture
 * that serves as the target for a preview. Imprime_ligne_etiquette interprets the line, then
 * prints it in one of four ways: as a date, a barcode, a text with the alpha sign, or columns.
 * These share the layer's pen position and current font, so a fragment printed without ending the
 * line leaves the pen ready for the next. Image_apercu lends its own picture to that layer and
 * takes it back before the picture is replaced or destroyed.
 */
#include "labels/line_output/line_drawing.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "foundation/startup/site_config.h"
#include "labels/barcodes/barcode_printing.h"
#include "labels/barcodes/barcode_symbols.h"
#include "labels/line_language/line_language.h"
#include "labels/print_state/print_state.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/ui/printing.h"

namespace labels {
namespace {

constexpr auto casse = Qt::CaseInsensitive;
const QLatin1String cinq_blancs("     ");
const QLatin1String six_blancs("      ");
const QLatin1String dix_blancs("          ");
// A barcode that starts its line is drawn at the size its font had there.
constexpr double taille_code_barre_ligne = 36;
// How close the right column may come to the left one before it goes to the next line, in mm.
constexpr double ecart_minimal_colonnes = 2;

qsizetype Fin_des_blancs(const QString& t, qsizetype i) {
    while (i < t.size() && t.at(i) == u' ') ++i;
    return i;
}

// A line with its columns: a value after a gap, or (right-aligned) after the last gap of five.
void Imprime_colonnes(const QString& t, bool aligner_droite, double largeur, double x) {
    // The search starts five characters before the end of the trimmed text, so that trailing
    // blanks are not taken for the gap. With "     AB     ", fin_texte is 7 and the gap is found
    // at 0; "AB     " is then placed with its blanks measured.
    if (aligner_droite) {
        const qsizetype fin_texte = platform::RTrim(t).size();
        qsizetype debut = fin_texte >= 5 ? t.lastIndexOf(cinq_blancs, fin_texte - 5) : -1;
        if (debut >= 0) {
            while (debut > 0 && t.at(debut - 1) == u' ') --debut;
            const QString apres = t.mid(Fin_des_blancs(t, debut));
            platform::Imprime(t.left(debut), false);
            platform::Fixe_position(x + largeur - platform::Largeur_texte(apres), platform::Position_y());
            platform::Imprime(apres);
            return;
        }
    } else {
        // Leading blanks are skipped first, as an indent is no gap between columns.
        const qsizetype ecart = t.indexOf(dix_blancs, Fin_des_blancs(t, 0));
        if (ecart >= 0) {
            const QString apres = t.mid(Fin_des_blancs(t, ecart));
            // A further gap of six blanks means more than two columns: the line is then printed as
            // it stands.
            if (!apres.contains(six_blancs)) {
                platform::Imprime(t.left(ecart), false);
                const double depart =
                    x + largeur + foundation::configuration_site.TOLERANCE_ETIQUETTE - platform::Largeur_texte(apres);
                // Printing an empty text ends the line. Position_y is read after it, so that the
                // value lands on the new line.
                if (depart < platform::Position_x() + ecart_minimal_colonnes) platform::Imprime(QString());
                platform::Fixe_position(depart, platform::Position_y());
                platform::Imprime(apres);
                return;
            }
        }
    }
    platform::Imprime(t);
}

// "ñ" stands for the Greek alpha, which the label fonts have (the workstations took it from the
// font "Symbol"); without ALPHA the word is written.
void Imprime_alpha(QString t) {
    // The caller has checked that the sign is there, so i is not negative. Only the first one is
    // replaced.
    const qsizetype i = t.indexOf(u'ñ');
    if (!foundation::configuration_site.ALPHA) {
        platform::Imprime(t.replace(i, 1, QStringLiteral("Alpha")));
        return;
    }
    platform::Imprime(t.left(i), false);
    platform::Imprime(QStringLiteral("α"), false);
    platform::Imprime(t.mid(i + 1));
}

void Imprime_code_barre_ligne(const QString& ligne, double largeur, double x) {
    // Trimming lets an indented barcode count as starting its line.
    const QString t = platform::Trim(ligne);
    const qsizetype i = t.indexOf(QLatin1String("BARCODE("), 0, casse);
    // 8 is the length of "BARCODE(": in "BARCODE(123)", i is 0, fin is 11 and the data is the 3
    // characters from 8. Without a closing bracket, the data runs to the end of the line.
    const qsizetype fin = t.indexOf(u')', i + 8);
    QString donnees = fin < 0 ? t.mid(i + 8) : t.mid(i + 8, fin - i - 8);
    if (platform::Trim(donnees).isEmpty()) donnees.clear();
    platform::Imprime(t.left(i), false);
    // With nothing to encode, the empty print still ends the line begun by the text before.
    if (donnees.isEmpty()) {
        platform::Imprime(QString());
        return;
    }
    const QString type = foundation::configuration_site.TYPE_CODE_BARRE;
    const platform::Police police = platform::Police_imprimante();
    QString nom_police = police.nom;
    double taille = police.taille;
    if (i == 0) {
        // Alone on its line, the barcode is centred in the line's width.
        nom_police = Police_code_barre_ligne(type);
        taille = taille_code_barre_ligne;
        const Symbologie symbologie = Symbologie_code_barre(type);
        const QString chaine =
            Code_barre_imprimable(symbologie, donnees) ? Encode_code_barre(symbologie, donnees) : QString();
        const double largeur_symbole =
            Trace_symbole(symbologie, chaine, Taille_code_barre(symbologie, nom_police, taille),
                          platform::Resolution_dessin())
                .largeur;
        // A 60 mm symbol in a 100 mm width starts at x + 20; one wider than the line starts at x,
        // not to the left of it.
        platform::Fixe_position(x + std::max(0.0, (largeur - largeur_symbole) / 2), platform::Position_y());
    }
    Imprime_code_barre(donnees, type, nom_police, taille);
}

}  // namespace

QString Police_code_barre_ligne(const QString& type_code_barre) {
    switch (Symbologie_code_barre(type_code_barre)) {
        case Symbologie::Code39: return QStringLiteral("CodeBarre39-32");
        case Symbologie::Code128: return QStringLiteral("Code 128 Normal");
        case Symbologie::Ean13: return QStringLiteral("EanT30Rfz");
    }
    return QString();
}

void Imprime_ligne_etiquette(const QString& texte, bool passer, bool aligner_droite, double largeur, double x) {
    const QString t = Interprete_ligne_etiquette(texte, passer);
    if (t.contains(QLatin1String("DATE("), casse))
        platform::Imprime(Remplace_date_courante(t, platform::Maintenant()));
    else if (t.contains(QLatin1String("BARCODE("), casse))
        Imprime_code_barre_ligne(t, largeur, x);
    else if (t.contains(u'ñ'))
        Imprime_alpha(t);
    else
        Imprime_colonnes(t, aligner_droite, largeur, x);
    position_y_impression = platform::Position_y();
}

// ---------------------------------------------------------------------------------------------

namespace {
// At least one point, so that no side of the picture is empty. 100 mm at 96 dots per inch is
// 377.95, rounded to 378.
int Points(double mm, int resolution) { return std::max(1, int(std::lround(mm * resolution / 25.4))); }
}  // namespace

Image_apercu::Image_apercu(double largeur_mm, double hauteur_mm, int resolution)
    : image(Points(std::clamp(largeur_mm, 1.0, 1000.0), resolution),
            Points(std::clamp(hauteur_mm, 1.0, hauteur_maximale_mm), resolution), QImage::Format_RGB32) {
    // 96 dots per inch give 3780 per metre. The picture carries this scale, from which its size in
    // millimetres is computed back.
    const int points_par_metre = int(std::lround(resolution / 0.0254));
    image.setDotsPerMeterX(points_par_metre);
    image.setDotsPerMeterY(points_par_metre);
    image.fill(Qt::white);
}

// The printing layer holds the address of image, so the drawing ends before that member is
// destroyed.
Image_apercu::~Image_apercu() {
    if (dessin_en_cours) Termine_dessin();
}

void Image_apercu::Commence_dessin() {
    platform::Dessine_sur(&image);
    dessin_en_cours = true;
}

void Image_apercu::Termine_dessin() {
    platform::Fin_dessin_appareil();
    dessin_en_cours = false;
}

double Image_apercu::Largeur_mm() const { return image.width() * 1000.0 / image.dotsPerMeterX(); }
double Image_apercu::Hauteur_mm() const { return image.height() * 1000.0 / image.dotsPerMeterY(); }

void Image_apercu::Agrandit(double mm) {
    // A negative growth counts as zero. At the maximum height no point is gained, and the drawing
    // is left undisturbed.
    const double hauteur = std::min(Hauteur_mm() + std::max(0.0, mm), hauteur_maximale_mm);
    const int points = int(std::lround(hauteur * image.dotsPerMeterY() / 1000.0));
    if (points <= image.height()) return;
    // Termine_dessin clears the flag, hence the copy. The target is released first because a
    // picture must not be replaced under an active painter.
    const bool en_cours = dessin_en_cours;
    if (en_cours) Termine_dessin();
    QImage plus_grande(image.width(), points, image.format());
    plus_grande.setDotsPerMeterX(image.dotsPerMeterX());
    plus_grande.setDotsPerMeterY(image.dotsPerMeterY());
    plus_grande.fill(Qt::white);
    {
        // The block ends this painter before plus_grande is moved.
        QPainter peintre(&plus_grande);
        peintre.drawImage(0, 0, image);
    }
    image = std::move(plus_grande);
    if (en_cours) Commence_dessin();
}

}  // namespace labels
