// The mask editor's rules without a window: proportions, dragging, names, storing, and the text
// composition's choices.
#include "labels/mask_editor/mask_editing.h"

#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "factories/record/factory_fixture.h"
#include "labels/mask_editor/text_composition.h"
#include "labels/print_state/print_state.h"

using namespace labels;
using factories::Type_logo_masque;
using factories::Type_texte_masque;
using testsupport::Messages;

namespace {

Type_texte_masque Texte(double y, double hauteur, const QString& texte = QStringLiteral("LOT"), int16_t angle = 0) {
    Type_texte_masque t;
    t.x_pourcent = 10;
    t.y_pourcent = y;
    t.largeur = 30;
    t.hauteur = hauteur;
    t.texte = texte;
    t.police = QStringLiteral("Arial");
    t.taille = 10;
    t.angle = angle;
    return t;
}

}  // namespace

// A4 to 21 x 14.85 halves the label: the default body zone would be cut, an object in the lower
// half would be hidden; once both end in the upper half, every percentage of the height doubles,
// so that what the user sees keeps its place on the canvas.
TEST(EditionMasque, ProportionsGardentLesObjetsEnPlace) {
    masque_courant = Masque_neuf();
    EXPECT_NEAR(masque_courant.y_pourcent, 1.79, 0.005);
    EXPECT_NEAR(masque_courant.largeur, 98.21, 0.005);
    EXPECT_NEAR(masque_courant.hauteur, 89.54, 0.005);
    EXPECT_EQ(Hauteur_affichee(masque_courant.rapport_xy), QStringLiteral("29.7"));

    EXPECT_EQ(Applique_proportions(21, 0).refus, Refus_proportions::Hauteur_nulle);
    EXPECT_EQ(Applique_proportions(0, 10).refus, Refus_proportions::Largeur_nulle);
    EXPECT_EQ(Applique_proportions(21, 14.85).refus, Refus_proportions::Corps_coupe);
    masque_courant.hauteur = 40;
    textes_masque = {Texte(5, 10), Texte(45, 10, QStringLiteral("BAS"), 90)};
    logos_masque = {{50, 60, 20, 20, QStringLiteral("/logo.bmp")}};
    const Resultat_proportions r = Applique_proportions(21, 14.85);
    EXPECT_EQ(r.refus, Refus_proportions::Objets_caches);
    EXPECT_EQ(r.objets_caches, 2);
    EXPECT_EQ(Message_refus(r.refus), QStringLiteral("Impossible, car vous allez cacher des objets !"));
    EXPECT_NEAR(masque_courant.rapport_xy, 21 / 29.7, 1e-12);  // nothing changed

    textes_masque[1].y_pourcent = 30;
    logos_masque.clear();
    ASSERT_EQ(Applique_proportions(21, 14.85).refus, Refus_proportions::Aucun);
    EXPECT_NEAR(masque_courant.rapport_xy, 21 / 14.85, 1e-12);
    EXPECT_NEAR(masque_courant.hauteur, 80, 1e-9);
    // The turned text keeps its place and size on the canvas: same x and width, twice the
    // percentages of a label half as high.
    EXPECT_EQ(textes_masque[1].x_pourcent, 10);
    EXPECT_EQ(textes_masque[1].largeur, 30);
    EXPECT_NEAR(textes_masque[1].y_pourcent, 60, 1e-9);
    EXPECT_NEAR(textes_masque[1].hauteur, 20, 1e-9);
    EXPECT_EQ(Hauteur_affichee(21.0 / 10), QStringLiteral("10.0"));
    EXPECT_EQ(Hauteur_affichee(masque_courant.rapport_xy), QStringLiteral("14.85"));
}

TEST(EditionMasque, GlisserEtRedimensionner) {
    const QSize toile(317, 448);
    const QRect objet(100, 100, 50, 20);
    struct Cas {
        const char* quoi;
        QPoint decalage;
        bool par_axe;
        QRect attendu;
    };
    const Cas deplacements[] = {
        {"dedans", {30, -40}, false, QRect(130, 60, 50, 20)},
        {"au bord droit exactement", {167, 0}, false, QRect(267, 100, 50, 20)},
        {"dépasse à gauche : reste", {-101, 5}, false, objet},
        {"dépasse en bas : reste", {0, 329}, false, objet},
        {"le corps suit l'axe resté dedans", {-101, 5}, true, QRect(100, 105, 50, 20)},
        {"le corps, les deux axes dehors", {-101, 400}, true, objet},
    };
    for (const Cas& c : deplacements)
        EXPECT_EQ(Deplace(objet, c.decalage, objet, toile, c.par_axe), c.attendu) << c.quoi;

    EXPECT_EQ(Coin_sous_pointeur(objet, {103, 98}, 7), Coin::Haut_gauche);
    EXPECT_EQ(Coin_sous_pointeur(objet, {150, 120}, 7), Coin::Bas_droit);
    EXPECT_EQ(Coin_sous_pointeur(objet, {148, 101}, 7), Coin::Haut_droit);
    EXPECT_EQ(Coin_sous_pointeur(objet, {101, 119}, 7), Coin::Bas_gauche);
    EXPECT_EQ(Coin_sous_pointeur(objet, {125, 110}, 7), Coin::Aucun);

    EXPECT_EQ(Redimensionne(objet, Coin::Bas_droit, {10, 5}, objet, toile), QRect(100, 100, 60, 25));
    EXPECT_EQ(Redimensionne(objet, Coin::Haut_gauche, {-10, -5}, objet, toile), QRect(90, 95, 60, 25));
    // A width that would vanish stays, the height still follows.
    EXPECT_EQ(Redimensionne(objet, Coin::Haut_droit, {-50, 5}, objet, toile), QRect(100, 105, 50, 15));
    // The corner stays on the canvas.
    EXPECT_EQ(Redimensionne(objet, Coin::Bas_droit, {500, 0}, objet, toile), QRect(100, 100, 217, 20));

    // Percentages and back.
    const QRectF p = Pourcentages(QRect(0, 224, 317, 224), toile);
    EXPECT_DOUBLE_EQ(p.y(), 50);
    EXPECT_DOUBLE_EQ(p.height(), 50);
    EXPECT_EQ(Rectangle_toile(p.x(), p.y(), p.width(), p.height(), toile), QRect(0, 224, 317, 224));
    // A tall label is shown narrower rather than beyond the screen.
    EXPECT_EQ(Taille_toile(21 / 29.7), QSize(317, 448));
    EXPECT_EQ(Taille_toile(0.25), QSize(140, 560));
}

TEST(EditionMasque, NomsDesMasques) {
    const factories::Masques masques = {{1, 0, 0, 0, 0, QStringLiteral("SAC")},
                                        {1, 0, 0, 0, 0, QStringLiteral("SAC 25 KG")}};
    EXPECT_EQ(Nom_masque_normalise(QStringLiteral("  sac 25 kg ")), QStringLiteral("SAC 25 KG"));
    struct Cas {
        QString nom;
        bool nouveau;
        QString refus;
    };
    const QString existe = QStringLiteral("Ce nom de masque existe déjà !");
    const Cas cas[] = {
        {QString(), true, QStringLiteral("Vous devez indiquer un nom pour ce masque !")},
        {QStringLiteral("SAC 25 KG"), true, existe},  // the last of the list too
        {QStringLiteral("SAC"), true, existe},
        {QStringLiteral("SAC 25 KG"), false, QString()},  // the mask keeps its own name
        {QStringLiteral("VRAC"), true, QString()},
    };
    for (const Cas& c : cas) EXPECT_EQ(Refus_nom_masque(c.nom, c.nouveau, masques), c.refus) << c.nom.toStdString();
}

// A new mask takes the highest number of every factory plus one and joins the factory's list; a
// text never written and a logo never given a picture are not stored, and the others close up.
TEST(EditionMasque, EnregistrementDUnNouveauMasque) {
    auto base = testusine::Prepare_base(testusine::Mode::Sql_sqlite);
    factories::CODE_USINE = 1;
    masque_courant = Masque_neuf();
    masque_courant.nom_masque = QStringLiteral("AUTRE");
    ASSERT_TRUE(factories::Ecrit_zone_masque(2, 7));

    masque_courant = Masque_neuf();
    textes_masque = {Texte(5, 5, QStringLiteral("UN")), Texte(10, 5, QStringLiteral("  ")),
                     Texte(15, 5, QStringLiteral("TROIS")), Texte(20, 5, QStringLiteral("QUATRE"))};
    textes_masque[3].angle = 90;
    logos_masque = {{1, 1, 10, 10, QString()}, {50, 2, 20, 10, QStringLiteral("/logos/l'usine.jpg")}};
    int16_t no = 0;
    ASSERT_TRUE(Enregistre_masque(1, no, QStringLiteral("SAC")));
    EXPECT_EQ(no, 8);
    ASSERT_EQ(factories::masques.size(), 1u);
    EXPECT_EQ(factories::masques[0].nom_masque, QStringLiteral("SAC"));
    EXPECT_EQ(testsupport::Lignes(base, QStringLiteral("Select NO_TEXTE, TEXTE, ANGLE from MASQUE_TEXTE where "
                                                       "CODE_USINE = 1 and NO_MASQUE = 8 order by NO_TEXTE")),
              (QStringList{"1|UN|0", "2|TROIS|0", "3|QUATRE|90"}));
    EXPECT_EQ(testsupport::Lignes(base, QStringLiteral("Select NO_LOGO, CHEMIN from MASQUE_LOGO where NO_MASQUE = 8")),
              QStringList{"1|/logos/l'usine.jpg"});
    EXPECT_EQ(factories::Renvoie_no_masque(QStringLiteral("SAC")), 8);

    // Changed again: the same number, the rows replaced.
    Supprime_texte_masque(0);
    ASSERT_TRUE(Enregistre_masque(1, no, QStringLiteral("SAC")));
    EXPECT_EQ(no, 8);
    EXPECT_EQ(testsupport::Lignes(base, QStringLiteral("Select NO_TEXTE, TEXTE from MASQUE_TEXTE where NO_MASQUE = 8 "
                                                       "order by NO_TEXTE")),
              (QStringList{"1|TROIS", "2|QUATRE"}));
    EXPECT_EQ(factories::masques.size(), 1u);
    EXPECT_TRUE(Messages::Textes().isEmpty());
}

TEST(CompositionTexte, ChoixLusEtEcrits) {
    // A text just drawn has no font: the defaults stay; the site's barcode type decides the option.
    Composition_texte c = Composition_de(Type_texte_masque{}, QStringLiteral("CODE39"));
    EXPECT_EQ(c.police, QStringLiteral("Arial"));
    EXPECT_EQ(c.taille, QStringLiteral("10"));
    EXPECT_EQ(c.police_cb, QStringLiteral("CodeBarre39-48"));
    EXPECT_EQ(c.type_code_barre, 0);
    EXPECT_EQ(Composition_de(Type_texte_masque{}, QStringLiteral("CODE128")).type_code_barre, 1);

    // With an empty text the entry stays as it was.
    const Type_texte_masque avant = Texte(5, 5, QStringLiteral("AVANT"));
    EXPECT_EQ(Texte_compose(c, avant), avant);

    // Three lines typed are stored with CR LF and shown back on three lines.
    c.texte = Lignes_stockees(QStringLiteral("Fabriqué par\nl'usine de\nSAINT-MALO"));
    c.gras = true;
    c.rotation = true;
    c.taille = QStringLiteral("14");
    Type_texte_masque t = Texte_compose(c, avant);
    EXPECT_EQ(t.texte, QStringLiteral("Fabriqué par\r\nl'usine de\r\nSAINT-MALO"));
    EXPECT_EQ(t.angle, 90);
    EXPECT_TRUE(t.gras);
    EXPECT_EQ(t.taille, 14);
    EXPECT_FALSE(t.code_barre);
    EXPECT_EQ(t.y_pourcent, avant.y_pourcent);  // the place is the editor's
    EXPECT_EQ(Lignes_affichees(Composition_de(t, {}).texte), QStringLiteral("Fabriqué par\nl'usine de\nSAINT-MALO"));
    // A text read back from the base holds CR alone: no line feed is doubled.
    t.texte = QStringLiteral("A\rB\r\nC");
    EXPECT_EQ(Composition_de(t, {}).texte, QStringLiteral("A\r\nB\r\nC"));

    // EAN128 stores the Code 128 font and type 1, whatever the Code 39 list shows.
    Composition_texte cb;
    cb.code_barre = true;
    cb.type_code_barre = 1;
    cb.police_cb = QStringLiteral("BARCODES 12Pts");
    cb.taille_cb = QStringLiteral("36");
    cb.texte_cb = QStringLiteral("§CODEBARRE");
    t = Texte_compose(cb, avant);
    EXPECT_TRUE(t.code_barre);
    EXPECT_EQ(t.type_code_barre, 1);
    EXPECT_EQ(t.police, QStringLiteral("Code 128 Normal"));
    EXPECT_EQ(t.taille, 36);
    EXPECT_FALSE(t.gras);
    const Composition_texte relue = Composition_de(t, QStringLiteral("CODE39"));
    EXPECT_TRUE(relue.code_barre);
    EXPECT_EQ(relue.type_code_barre, 1);
    EXPECT_EQ(relue.texte_cb, QStringLiteral("§CODEBARRE"));
    EXPECT_EQ(relue.police_cb, QStringLiteral("CodeBarre39-48"));  // a Code 128 font is no Code 39 one

    // No font or no size is refused; a Code 128 or EAN-13 needs neither.
    struct Cas {
        bool code_barre;
        int type;
        QString police, taille, refus;
    };
    const QString police = QStringLiteral("Vous devez indiquer une police !");
    const QString taille = QStringLiteral("Vous devez indiquer la taille !");
    const Cas cas[] = {
        {false, 0, "", "10", police}, {false, 0, "Arial", "", taille},         {false, 0, "Arial", "grand", taille},
        {true, 0, "", "48", police},  {true, 0, "CodeBarre39-48", "", taille}, {true, 2, "", "", ""},
        {false, 0, "Arial", "10", ""}};
    for (const Cas& k : cas) {
        Composition_texte x;
        x.code_barre = k.code_barre;
        x.type_code_barre = k.type;
        (k.code_barre ? x.police_cb : x.police) = k.police;
        (k.code_barre ? x.taille_cb : x.taille) = k.taille;
        EXPECT_EQ(Refus_composition(x), k.refus) << k.police.toStdString() << "/" << k.taille.toStdString();
    }
    const Codes_barres_disponibles codes = Polices_code_barre_installees();
    EXPECT_TRUE(codes.code39 && codes.code128 && codes.ean13);
}

// What the editor shows is the printing's drawing: ink where the text is, a turned text taller than wide.
TEST(EditionMasque, ImageDUnTexteCommeALImpression) {
    Type_texte_masque t = Texte(0, 0, QStringLiteral("SAINT-MALO"));
    EXPECT_TRUE(Image_texte_masque(Type_texte_masque{}, QSize(100, 20)).isNull());
    const QImage image = Image_texte_masque(t, QSize(200, 30));
    ASSERT_FALSE(image.isNull());
    int encre = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) encre += qAlpha(image.pixel(x, y)) > 128;
    EXPECT_GT(encre, 200);
    // A barcode of a field filled at print time still shows its place and kind.
    for (const int16_t type : {0, 1, 2}) {
        Type_texte_masque cb = t;
        cb.texte = QStringLiteral("§CODEBARRE");
        cb.code_barre = true;
        cb.type_code_barre = type;
        EXPECT_FALSE(Image_texte_masque(cb, QSize(200, 40)).isNull()) << type;
    }
    const QSizeF droit = Taille_texte_masque(t);
    t.angle = 90;
    const QSizeF tourne = Taille_texte_masque(t);
    EXPECT_GT(droit.width(), droit.height());
    EXPECT_NEAR(tourne.width(), droit.height(), 1e-9);
    EXPECT_NEAR(tourne.height(), droit.width(), 1e-9);
}
