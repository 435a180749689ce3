#include "labels/line_output/line_output.h"

#include <gtest/gtest.h>
#include <QFile>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/startup/site_config.h"
#include "labels/barcodes/barcode_scanning.h"
#include "labels/line_output/label_printer_file.h"
#include "labels/print_state/print_state.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "platform/ui/fonts.h"
#include "platform/ui/printing.h"

using namespace labels;
using factories::usine;
using foundation::configuration_site;

namespace {

constexpr int dpi = 300;

void Police(double taille, const QString& nom = QStringLiteral("Arial")) {
    platform::Police p;
    p.nom = nom;
    p.taille = taille;
    platform::Fixe_police(p);
}

// A factory whose bulk labels go to a label printer's file of that layout and maximum.
Destination_etiquette Fichier(int maximum, const QString& format = QStringLiteral("DMP")) {
    usine.NB_MAX_CAR_ETIQ[1] = int16_t(maximum);
    usine.FORMAT_FICHIER_ETIQ_DEST[1] = format;
    return Destination_etiquette_nommee(testsupport::Chemin(QStringLiteral("ETIQ.") + format));
}

// The lines of the file as text (code page 850), without their CR LF.
QStringList Lignes(const Destination_etiquette& d) {
    const QByteArray octets = testsupport::Lit_fichier(d.fichier);
    QStringList lignes = platform::Decode_oem(octets).split(QStringLiteral("\r\n"));
    if (!lignes.isEmpty() && lignes.last().isEmpty()) lignes.removeLast();
    return lignes;
}

// Where the dark pixels of the picture lie, in mm: the leftmost and rightmost columns of rows
// y0 to y1 (mm), and the lowest row of the whole picture.
struct Encre {
    double gauche = 1e9, droite = -1, bas = -1;
};
Encre Encre_image(const QImage& image, double y0 = 0, double y1 = 1e9) {
    const double par_mm = image.dotsPerMeterX() / 1000.0;
    Encre e;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) >= 128) continue;
            e.bas = std::max(e.bas, (y + 1) / par_mm);
            if (y / par_mm < y0 || y / par_mm > y1) continue;
            e.gauche = std::min(e.gauche, x / par_mm);
            e.droite = std::max(e.droite, (x + 1) / par_mm);
        }
    }
    return e;
}

}  // namespace

TEST(FichierImprimanteEtiquettes, CodesDePolice) {
    struct Cas {
        double taille;
        const char* site;
        bool nc;
        const char* texte;
        int code;
    };
    const Cas cas[] = {
        {8, "27", false, "x", 3},
        {10, "27", false, "x", 2},
        {14, "27", false, "x", 1},
        {20, "27", false, "x", 1},
        {9.9, "20", false, "x", 3},
        {12, "20", false, "x", 2},
        {14, "20", false, "x", 5},
        {16, "20", false, "x", 5},
        {12, "45", false, "x", 4},
        {12, "45", false, "", 1},
        {14, "45", false, "x", 4},
        {15.5, "45", false, "x", 9},
        {12, "50", false, "x", 2},
        {14, "50", false, "x", 4},
        {20, "50", false, "x", 4},
        {20, "27", true, "", 1},
        {8, "27", true, "x", 1},
        {12, "27", true, "x", 3},
        {17.9, "27", true, "x", 4},
        {18, "27", true, "ABCDEFGHIJKLMN", 9},
        {20, "27", true, "ABCDEFGHIJKLMNO", 8},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(Code_police_etiquette(c.taille, QString::fromLatin1(c.site), c.nc, QString::fromLatin1(c.texte)),
                  c.code)
            << c.taille << " pt, site " << c.site << (c.nc ? " NC" : "") << " \"" << c.texte << "\"";
    }
}

TEST(FichierImprimanteEtiquettes, PageDeCode850) {
    // Qt's converter of code page 850 is there (Debian's Qt is built with ICU).
    ASSERT_TRUE(platform::Page_oem_disponible());
    // What the code page lacks is written as the nearest readable text; only a character that has
    // none is "?". Quotation marks never become a double quote, which would end a quoted field.
    const struct {
        const char* texte;
        const char* octets;
    } cas[] = {
        {"Protéine ñ àçÉü ñ € œ 😀", "Prot\x82ine \xA4 \x85\x87\x90\x81 \xA4 EUR oe ?"},
        {"Mode d’emploi : poules pondeuses d’œufs", "Mode d'emploi : poules pondeuses d'oeufs"},
        {"ALIMENT D’ALLAITEMENT ŒUFS", "ALIMENT D'ALLAITEMENT OEUFS"},
        {"“bio” ‘x’ « y » „z“",
         "\xAE"
         "bio\xAF 'x' \xAE y \xAF \xAE"
         "z\xAE"},
        {"1 – 2 — 3 − 4 • 5 … 6 ‰ 7 ™", "1 - 2 - 3 - 4 - 5 ... 6 o/oo 7 TM"},
        {"10\u202Fkg 5\u2009% ≤ 3 ≥ 2 μg", "10 kg 5 % <= 3 >= 2 \xE6g"},
        {"Š ž Ÿ ŝ ő ﬁn", "S z Y s o fin"},
        {"a\u200Bb\uFEFF", "ab"},
        {"µg ° ± × ½ ² \u00A0", "\xE6g \xF8 \xF1 \x9E \xAB \xFD \xFF"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(platform::Encode_oem(QString::fromUtf8(c.texte)), QByteArray(c.octets)) << c.texte;
    EXPECT_EQ(platform::Decode_oem(QByteArray("\x82\x85\xA4")), QStringLiteral("éàñ"));
    // Every character of Windows-1252 (the formulation base's texts) and of the Latin letters of
    // Europe has a readable form, written one byte a character.
    QString latins;
    for (int b = 0x20; b <= 0xff; ++b)
        if (b != 0x7f &&
            (b < 0x80 || b > 0x9f || platform::Decode_windows(QByteArray(1, char(b))).at(0).unicode() > 0xff))
            latins += platform::Decode_windows(QByteArray(1, char(b)));
    for (char16_t c = 0x100; c <= 0x17f; ++c) latins += QChar(c);
    for (const QChar c : latins) {
        const QByteArray octets = platform::Encode_oem(QString(c));
        EXPECT_FALSE(octets.contains('?') && c != u'?') << QString(c).toStdString();
        EXPECT_EQ(platform::Decode_oem(octets), platform::Texte_page_oem(QString(c))) << QString(c).toStdString();
    }
    // The factory files, in Windows-1252, which holds those signs, keep them exactly.
    EXPECT_EQ(platform::Encode_windows(QStringLiteral("d’œufs 12 € “bio” – …")), QByteArray("d\x92\x9C"
                                                                                            "ufs 12 \x80 \x93"
                                                                                            "bio\x94 \x96 \x85"));

    // In the file the first "ñ" is the printers' alpha sign, byte 254.
    const Ligne_imprimante_texte ligne{false, 12, 80, QStringLiteral("27"), QStringLiteral("SAINT-MALO")};
    EXPECT_EQ(Ligne_fichier_etiquette(QStringLiteral("Vitamine E (ñ-tocophérol) ñ"), ligne),
              QByteArray("    2,Vitamine E (\xFE-tocoph\x82rol) \xA4\r\n"));
}

TEST(FichierImprimanteEtiquettes, DispositionsDesUsines) {
    Police(20);
    Ligne_imprimante_texte nc{true, 20, 80, QStringLiteral("27"), QStringLiteral("SAINT-MALO")};
    EXPECT_EQ(Ligne_fichier_etiquette(QStringLiteral("POULET BIO"), nc), QByteArray("9,\"POULET BIO\", \r\n"));
    // A quote or a line break in the text cannot end the quoted text or the line.
    EXPECT_EQ(Ligne_fichier_etiquette(QStringLiteral("SAC \"25\"\r\nKG"), nc), QByteArray("9,\"SAC '25'  KG\", \r\n"));
    // Nor any other control character (found by the label formats' fuzz target): a DOS reader ends
    // the file at Ctrl-Z.
    EXPECT_EQ(Ligne_fichier_etiquette(QStringLiteral("{\\rtf1 \x01\x1a\t}\x7f"), nc),
              QByteArray("9,\"{\\rtf1    } \", \r\n"));

    // A curly quote in an NC text keeps its field whole.
    EXPECT_EQ(Ligne_fichier_etiquette(QStringLiteral("SAC “25” D’ŒUFS"), nc), QByteArray("8,\"SAC \xAE"
                                                                                         "25\xAF D'OEUFS\", \r\n"));
    // FRISCAVEN's printer takes lines of 75 characters, counted as written ("œ" is "oe").
    EXPECT_EQ(Ligne_fichier_etiquette(QString(73, u'x') + QStringLiteral("œ"),
                                      {false, 10, 80, QStringLiteral("27"), QStringLiteral("FRISCAVEN")}),
              "    2," + QByteArray(73, 'x') + "oe\r\n");
    // FRISCAVEN's printer takes lines of 75 characters.
    const Ligne_imprimante_texte friscaven{false, 10, 80, QStringLiteral("27"), QStringLiteral("FRISCAVEN")};
    EXPECT_EQ(Ligne_fichier_etiquette(QStringLiteral("Blé"), friscaven),
              QByteArray("    2,Bl\x82") + QByteArray(72, ' ') + "\r\n");
    EXPECT_EQ(Ligne_fichier_etiquette(QString(90, u'x'), friscaven), "    2," + QByteArray(75, 'x') + "\r\n");

    // Site 45 centres its largest texts in the line's width, less 2 mm, in the printer's font.
    Police(16);
    const Ligne_imprimante_texte site_45{false, 16, 80, QStringLiteral("45"), QStringLiteral("GUINGAMP")};
    const QByteArray centree = Ligne_fichier_etiquette(QStringLiteral("  VOLAILLES "), site_45);
    ASSERT_TRUE(centree.startsWith("    9,"));
    const QString texte = QString::fromLatin1(centree.mid(6).chopped(2));
    EXPECT_EQ(texte.trimmed(), QStringLiteral("VOLAILLES"));
    const qsizetype gauche = texte.indexOf(u'V'), droite = texte.size() - texte.lastIndexOf(u'S') - 1;
    EXPECT_EQ(gauche, droite);
    const platform::Police p = platform::Police_imprimante();
    EXPECT_GE(platform::Largeur_texte_police(p, texte), 78);
    EXPECT_LT(platform::Largeur_texte_police(p, texte.mid(1).chopped(1)), 78);
}

TEST(SortieLignesEtiquette, LargeursDuFichierDUneImprimanteTexte) {
    Police(12);
    // A text printer of 40 characters: a name, six blanks and a value too wide for the line come
    // out as one line of exactly 40 characters, the value at its end.
    Destination_etiquette d = Fichier(40);
    EXPECT_TRUE(Impression_texte_kelpo(false, QStringLiteral("Phosphore.      0.65 %"), 3, 20, 1, d, false));
    ASSERT_EQ(Lignes(d).size(), 1);
    EXPECT_EQ(Lignes(d)[0], QStringLiteral("    2,Phosphore.") + QString(24, u' ') + QStringLiteral("0.65 %"));
    EXPECT_EQ(Lignes(d)[0].size(), 6 + 40);

    // However wide the line may be in millimetres: exactly min(maximum, 68) characters, the value
    // at the end, with as many blanks as that takes (more than the ten kept between words).
    struct Cas {
        int maximum;
        QString texte;
        QString attendu;
    };
    const QString nom = QStringLiteral("Phosphore.");
    for (const Cas& c : {Cas{40, nom + QString(6, u' ') + QStringLiteral("0.65 %"),
                             nom + QString(24, u' ') + QStringLiteral("0.65 %")},
                         Cas{40, nom + QString(30, u' ') + QStringLiteral("0.65 %"),
                             nom + QString(24, u' ') + QStringLiteral("0.65 %")},
                         Cas{1000, nom + QString(6, u' ') + QStringLiteral("0.65 %"),
                             nom + QString(52, u' ') + QStringLiteral("0.65 %")},
                         // Blanks at the end are no column: the line is trimmed as any other.
                         Cas{40, nom + QString(6, u' '), nom}}) {
        QFile::remove(d.fichier);
        d = Fichier(c.maximum);
        EXPECT_TRUE(Impression_texte_kelpo(false, c.texte, 3, 150, 1, d, false));
        EXPECT_EQ(Lignes(d), QStringList(QStringLiteral("    2,") + c.attendu)) << c.maximum;
    }

    // Centred in 30 characters: 28 or 29, the text in the middle; filled: 29.
    QFile::remove(d.fichier);
    d = Fichier(30);
    Sortie_ligne_etiquette(false, QStringLiteral("TITRE"), 3, 100, 2, d, false);
    Sortie_ligne_etiquette(false, QStringLiteral("TITRE!"), 3, 100, 2, d, false);
    Sortie_ligne_etiquette(false, QStringLiteral("TITRE"), 3, 100, 3, d, false);
    EXPECT_EQ(Lignes(d),
              QStringList({QStringLiteral("    2,") + QString(12, u' ') + QStringLiteral("TITRE") + QString(12, u' '),
                           QStringLiteral("    2,") + QString(11, u' ') + QStringLiteral("TITRE!") + QString(11, u' '),
                           QStringLiteral("    2,TITRE") + QString(24, u' ')}));

    // A maximum of 1000 adds no blanks by character count.
    QFile::remove(d.fichier);
    d = Fichier(1000);
    Sortie_ligne_etiquette(false, QStringLiteral("TITRE"), 3, 100, 2, d, false);
    Sortie_ligne_etiquette(false, QStringLiteral("TITRE"), 3, 100, 3, d, false);
    EXPECT_EQ(Lignes(d), QStringList(2, QStringLiteral("    2,TITRE")));
}

TEST(SortieLignesEtiquette, LignesCoupees) {
    Police(10);
    configuration_site.TOLERANCE_ETIQUETTE = 2;
    const QString texte = QStringLiteral(
        "Aliment complémentaire pour porcs charcutiers de 25 kg à l'abattage, à distribuer à volonté. "
        "A consommer avant DD/MM/YY+6M; teneur 12.75 % en protéine.");

    // To the width: every piece fits within 40 mm + the tolerance, no word or number is cut.
    Destination_etiquette d = Fichier(1000);
    EXPECT_TRUE(Impression_texte_kelpo(false, texte, 3, 40, 1, d, false));
    QStringList pieces;
    for (const QString& l : Lignes(d)) pieces << l.mid(6);
    EXPECT_GT(pieces.size(), 3);
    const platform::Police police = platform::Police_imprimante();
    for (const QString& p : pieces) EXPECT_LE(platform::Largeur_texte_police(police, p), 42) << p.toStdString();
    EXPECT_EQ(pieces.join(QLatin1Char(' ')).simplified(), texte.simplified());
    EXPECT_TRUE(std::any_of(pieces.cbegin(), pieces.cend(),
                            [](const QString& p) { return p.contains(QStringLiteral("DD/MM/YY+6M;")); }));
    EXPECT_TRUE(std::any_of(pieces.cbegin(), pieces.cend(),
                            [](const QString& p) { return p.contains(QStringLiteral("12.75")); }));

    // To the characters of an NC text printer: the width does not count there.
    QFile::remove(d.fichier);
    d = Fichier(30, QStringLiteral("NC"));
    Impression_texte_kelpo(false, texte, 3, 40, 1, d, false);
    for (const QString& l : Lignes(d)) {
        const QString p = l.section(u'"', 1, 1);
        EXPECT_LE(p.size(), 30) << p.toStdString();
    }

    // Two columns stay together on a text printer, even beyond its maximum.
    QFile::remove(d.fichier);
    d = Fichier(20);
    Impression_texte_kelpo(false, QStringLiteral("Protéine brute          16.5 %"), 3, 200, 1, d, false);
    EXPECT_EQ(Lignes(d), QStringList(QStringLiteral("    2,Protéine brute          16.5 %")));

    // An empty line is a line.
    QFile::remove(d.fichier);
    Impression_texte_kelpo(false, QString(), 3, 40, 1, d, false);
    EXPECT_EQ(Lignes(d), QStringList(QStringLiteral("    2,")));
}

TEST(SortieLignesEtiquette, FichierImpossibleAEcrire) {
    Police(10);
    Destination_etiquette d = Fichier(1000);
    d.fichier = testsupport::Chemin(QStringLiteral("absent/ETIQ.DMP"));
    EXPECT_FALSE(Impression_texte_kelpo(false, QStringLiteral("Ligne"), 3, 40, 1, d, false));
    // A link planted in the file's place is not written through.
    const QString cible = testsupport::Chemin(QStringLiteral("autre.txt"));
    testsupport::Ecrit_fichier(cible, "garde");
    d.fichier = testsupport::Chemin(QStringLiteral("lien.DMP"));
    ASSERT_TRUE(QFile::link(cible, d.fichier));
    EXPECT_FALSE(Sortie_ligne_etiquette(false, QStringLiteral("Ligne"), 3, 40, 1, d, false));
    EXPECT_EQ(testsupport::Lit_fichier(cible), QByteArray("garde"));
}

TEST(SortieLignesEtiquette, ColonnesSurLImprimante) {
    // Drawn as on the printer (the rules of the printer destination) on a picture at 300 dpi.
    configuration_site.TOLERANCE_ETIQUETTE = 2;
    usine.NB_MAX_CAR_ETIQ[1] = 1000;
    Police(10);
    Image_apercu image(200, 60, dpi);
    image.Commence_dessin();
    const Destination_etiquette imprimante;

    // A word, ten blanks and a value in 100 mm: the value ends at 100 mm + the tolerance.
    platform::Fixe_position(10, 5);
    Impression_texte_kelpo(false, QStringLiteral("Cendres brutes          6.2 %"), 10, 100, 1, imprimante, false);
    const double ligne = platform::Hauteur_texte();
    EXPECT_NEAR(position_y_impression, 5 + ligne, 0.01);
    // A short name with its value, too wide for 15 mm: one line, the value ending at 140 mm.
    Impression_texte_kelpo(false, QStringLiteral("Sel          0.4 %"), 10, 15, 1, imprimante, false);
    // Centred in 100 mm.
    Impression_texte_kelpo(false, QStringLiteral("VOLAILLES"), 10, 100, 2, imprimante, false);
    // The value would start within 2 mm of the text: it goes to the next line.
    platform::Fixe_position(10, 30);
    Imprime_ligne_etiquette(QStringLiteral("Désignation du produit fini          12"), false, false, 30, 10);
    EXPECT_NEAR(position_y_impression, 30 + 2 * ligne, 0.01);
    image.Termine_dessin();

    const auto encre = [&](double y) { return Encre_image(image.Image(), y + 0.5, y + ligne - 0.5); };
    EXPECT_NEAR(encre(5).droite, 10 + 100 + 2, 0.5);
    EXPECT_NEAR(encre(5).gauche, 10, 0.5);
    EXPECT_NEAR(encre(5 + ligne).droite, 10 + 140, 0.5);
    const Encre centre = encre(5 + 2 * ligne);
    EXPECT_NEAR((centre.gauche + centre.droite) / 2, 10 + 50, 2);
    EXPECT_NEAR(encre(30 + ligne).droite, 10 + 30 + 2, 0.5);
}

TEST(SortieLignesEtiquette, ApercuQuiGrandit) {
    usine.NB_MAX_CAR_ETIQ[1] = 1000;
    Police(10);
    Image_apercu image(80, 10, 96);
    image.Commence_dessin();
    const Destination_etiquette apercu = Destination_etiquette_nommee(QStringLiteral("apercu"), &image);
    ASSERT_EQ(apercu.genre, Genre_destination::Apercu);
    for (int i = 1; i <= 10; ++i)
        Impression_texte_kelpo(false, QStringLiteral("Ligne %1").arg(i), 0, 70, 1, apercu, false);
    image.Termine_dessin();
    EXPECT_GT(image.Hauteur_mm(), position_y_impression);
    EXPECT_NEAR(Encre_image(image.Image()).bas, position_y_impression, platform::Hauteur_texte());
}

TEST(SortieLignesEtiquette, CodesBarresDesLignes) {
    usine.NB_MAX_CAR_ETIQ[1] = 1000;
    Police(10);
    const Destination_etiquette imprimante;

    // After a text, at the line's size (Code 39 at 26 points at least).
    configuration_site.TYPE_CODE_BARRE = QStringLiteral("CODE39");
    Image_apercu texte_et_code(120, 30, dpi);
    texte_et_code.Commence_dessin();
    platform::Fixe_position(5, 5);
    Impression_texte_kelpo(false, QStringLiteral("Lot BARCODE(LOT12)"), 5, 100, 1, imprimante, false);
    texte_et_code.Termine_dessin();
    EXPECT_EQ(testsupport::Lit_code_barre(texte_et_code.Image()), QStringLiteral("LOT12"));

    // Alone on its line: centred in the line's width.
    configuration_site.TYPE_CODE_BARRE = QStringLiteral("CODE13");
    Image_apercu seul(120, 30, dpi);
    seul.Commence_dessin();
    platform::Fixe_position(5, 5);
    Impression_texte_kelpo(false, QStringLiteral("BARCODE(376002100000)"), 5, 100, 1, imprimante, false);
    const double fin = position_y_impression;
    seul.Termine_dessin();
    EXPECT_EQ(testsupport::Lit_code_barre(seul.Image()), QStringLiteral("3760021000003"));
    const Encre e = Encre_image(seul.Image());
    EXPECT_NEAR((e.gauche + e.droite) / 2, 5 + 50, 2);  // the first figure stands in the left margin
    EXPECT_GT(fin, 5 + 10);
}

TEST(SortieLignesEtiquette, AlphaEtDateSurLImprimantePdf) {
    platform::Fixe_horloge(QDateTime(QDate(2026, 3, 14), QTime(9, 5)));
    platform::Choisit_imprimante(platform::nom_imprimante_pdf);
    platform::Fixe_fichier_sortie(testsupport::Chemin(QStringLiteral("lignes.pdf")));
    usine.NB_MAX_CAR_ETIQ[1] = 1000;
    const Destination_etiquette imprimante;
    Police(11);
    platform::Fixe_position(10, 10);
    configuration_site.ALPHA = true;
    Impression_texte_kelpo(false, QStringLiteral("Vitamine E (ñ-tocophérol)"), 10, 150, 1, imprimante, false);
    configuration_site.ALPHA = false;
    Impression_texte_kelpo(false, QStringLiteral("Vitamine E (ñ-tocophérol)"), 10, 150, 1, imprimante, false);
    // A DATE( form the skip flag left is printed by the line itself.
    Impression_texte_kelpo(false, QStringLiteral("Edité le DATE(dd/mm/yyyy) et le DATE() fin"), 10, 150, 1, imprimante,
                           true);
    ASSERT_TRUE(platform::Fin_document());
    const QString pdf = testsupport::Texte_pdf(testsupport::Chemin(QStringLiteral("lignes.pdf")), 0, false);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Vitamine E (α-tocophérol)"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Vitamine E (Alpha-tocophérol)"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Edité le 14/03/2026 et le 14/03/2026 fin"))) << pdf.toStdString();
}
