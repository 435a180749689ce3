// The mask editor and its composition windows driven with the mouse as a user drives them, over
// the own database; a label printed on the mask drawn shows its texts where they were placed.
#include "labels/mask_editor/mask_editor_window.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "common/testsupport.h"
#include "common/window_driver.h"
#include "factories/record/factory_fixture.h"
#include "labels/label_printing/label_printing.h"
#include "labels/mask_editor/label_choice_window.h"
#include "labels/mask_editor/logo_choice_window.h"
#include "labels/mask_editor/text_composition_window.h"
#include "labels/print_state/print_state.h"
#include "platform/ui/printing.h"

using namespace labels;
using factories::Type_logo_masque;
using factories::Type_texte_masque;
using platform::Reponse;
using testsupport::Messages;
using testsupport::Sur_fenetre_modale;

namespace {

constexpr double marge_pdf = 5;  // the PDF printer's margins, mm
constexpr double mm_par_pt = 25.4 / 72;

// The top left corner of a word of a PDF's first page, mm from the page's corner (pdftotext -bbox).
std::optional<QPointF> Coin_mot(const QString& pdf, const QString& mot) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    p.waitForFinished(testsupport::garde_ms);
    static const QRegularExpression boite(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    for (auto it = boite.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(3) == mot)
            return QPointF(m.captured(1).toDouble() * mm_par_pt, m.captured(2).toDouble() * mm_par_pt);
    }
    return std::nullopt;
}

class Fenetre_masque : public ::testing::Test {
protected:
    void SetUp() override {
        base = testusine::Prepare_base(testusine::Mode::Sql_sqlite);
        base->Execute(QStringLiteral("INSERT INTO USINES(CODE_USINE, NOM_USINE) VALUES(1, 'SAINT-MALO')"));
        base->Execute(QStringLiteral("INSERT INTO USINES(CODE_USINE, NOM_USINE) VALUES(2, 'LAMBALLE')"));
        factories::CODE_USINE = 1;
        testsupport::Garde_fou(15000);
    }
    // A drag with the left button from `depart` on `objet` by `decalage`, the moves and the
    // release going to the canvas under it (the object may move away from the pointer's place).
    static void Glisse(QWidget* objet, QPoint depart, QPoint decalage) {
        QWidget* toile = objet->parentWidget();
        const QPoint debut = objet->mapTo(toile, depart);
        QTest::mousePress(objet, Qt::LeftButton, {}, depart);
        QTest::mouseMove(toile, debut + decalage / 2);
        QTest::mouseMove(toile, debut + decalage);
        QTest::mouseRelease(toile, Qt::LeftButton, {}, debut + decalage);
    }
    // Draws a new object with a palette tool.
    static void Dessine(FRM_etiq& f, QToolButton* outil, QPoint a, QPoint b) {
        outil->click();
        QTest::mousePress(f.PIC_etiq, Qt::LeftButton, {}, a);
        QTest::mouseMove(f.PIC_etiq, b);
        QTest::mouseRelease(f.PIC_etiq, Qt::LeftButton, {}, b);
    }
    // The context menu's "&Modifier" on an object, the window it opens driven by `action`.
    static void Modifie(FRM_etiq& f, QWidget* objet, std::function<void(QWidget*)> action) {
        QTest::mousePress(objet, Qt::RightButton, {}, QPoint(3, 3));
        EXPECT_TRUE(f.MNU_option->isVisible());
        f.MNU_option->close();
        Sur_fenetre_modale(std::move(action));
        f.MNU_modifier->trigger();
    }
    static void Ecrit_texte(QWidget* w, const QString& texte, bool tourne = false) {
        auto* t = qobject_cast<FRM_aide_texte*>(w);
        ASSERT_NE(t, nullptr);
        t->TXT_texte->setPlainText(texte);
        if (tourne) t->CHK_rotation->click();
        EXPECT_FALSE(t->PIC_apercu->pixmap().isNull() && t->PIC_apercu_90->pixmap().isNull());
        t->BUT_valider->click();
    }
    QString Logo(const QString& nom) {
        QImage image(60, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString chemin = testsupport::Chemin(nom);
        EXPECT_TRUE(image.save(chemin, "BMP"));
        return chemin;
    }
    platform::Connexion_ptr base;
};

}  // namespace

// A text and a logo drawn, given content, dragged and resized, a turned text, the mask stored and
// read back with the percentages of what the canvas shows; a label printed on it shows the text
// where it was placed.
TEST_F(Fenetre_masque, TexteEtLogoALaSourisPuisImpression) {
    const QString logo = Logo(QStringLiteral("logo.bmp"));
    FRM_etiq f(0);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Mise à jour d'un masque d'étiquette"));
    EXPECT_TRUE(f.OPT_rapport[0]->isChecked());
    EXPECT_EQ(f.TXT_hauteur->Texte(), QStringLiteral("29.7"));
    const QSize toile = f.PIC_etiq->size();
    ASSERT_EQ(toile, QSize(317, 448));

    Dessine(f, f.PIC_texte0, {40, 40}, {200, 70});
    ASSERT_EQ(textes_masque.size(), 1u);
    ASSERT_NE(f.Objet_texte(0), nullptr);
    EXPECT_EQ(f.Objet_texte(0)->objectName(), QStringLiteral("PIC_texte_1"));
    EXPECT_EQ(f.Objet_texte(0)->geometry(), QRect(40, 40, 161, 31));
    EXPECT_FALSE(f.PIC_texte0->isChecked());  // the tool is dropped
    Modifie(f, f.Objet_texte(0), [](QWidget* w) { Ecrit_texte(w, QStringLiteral("FABRIQUE EN BRETAGNE")); });
    EXPECT_EQ(textes_masque[0].texte, QStringLiteral("FABRIQUE EN BRETAGNE"));
    EXPECT_EQ(textes_masque[0].police, QStringLiteral("Arial"));
    EXPECT_FALSE(f.Objet_texte(0)->pixmap().isNull());  // drawn as it prints

    Dessine(f, f.PIC_logo0, {220, 300}, {280, 329});
    ASSERT_EQ(logos_masque.size(), 1u);
    Modifie(f, f.Objet_logo(0), [logo](QWidget* w) {
        auto* l = qobject_cast<FRM_aide_logo*>(w);
        ASSERT_NE(l, nullptr);
        l->DIR_logo->Fixe_chemin(testsupport::Dossier_test());
        l->FLB_logo->Fixe_chemin(testsupport::Dossier_test());
        ASSERT_TRUE(l->FLB_logo->Choisit(QStringLiteral("logo.bmp")));
        EXPECT_EQ(l->ZLB_chemin_complet->text(), logo);
        l->BUT_valider->click();
    });
    EXPECT_EQ(logos_masque[0].chemin, logo);

    // The text moved (grabbed in its middle), the logo resized by its bottom right corner.
    Glisse(f.Objet_texte(0), {80, 15}, {20, 20});
    EXPECT_EQ(f.Objet_texte(0)->geometry(), QRect(60, 60, 161, 31));
    // The release on the text itself, which rebuilds the objects from its own event.
    QLabel* texte = f.Objet_texte(0);
    QTest::mousePress(texte, Qt::LeftButton, {}, {80, 15});
    QTest::mouseMove(texte, {90, 15});
    QTest::mouseRelease(texte, Qt::LeftButton, {}, {80, 15});
    QCoreApplication::processEvents();
    EXPECT_EQ(f.Objet_texte(0)->geometry(), QRect(70, 60, 161, 31));
    const QRect logo_avant = f.Objet_logo(0)->geometry();
    Glisse(f.Objet_logo(0), {logo_avant.width() - 2, logo_avant.height() - 2}, {20, 10});
    EXPECT_EQ(f.Objet_logo(0)->geometry(), logo_avant.adjusted(0, 0, 20, 10));

    // A turned text.
    Dessine(f, f.PIC_texte0, {290, 40}, {310, 240});
    Modifie(f, f.Objet_texte(1), [](QWidget* w) { Ecrit_texte(w, QStringLiteral("SAC 25 KG"), true); });
    EXPECT_EQ(f.Objet_texte(1)->objectName(), QStringLiteral("PIC_texte_90_2"));

    f.TXT_nom->Fixe_texte(QStringLiteral("  sac essai "));
    f.BUT_enregistrer->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join(u'|').toStdString();
    const int no = f.No_masque();
    EXPECT_EQ(no, 1);
    EXPECT_EQ(factories::Renvoie_no_masque(QStringLiteral("SAC ESSAI")), 1);

    textes_masque.clear();
    logos_masque.clear();
    factories::Lit_textes_masque(1, no);
    factories::Lit_logos_masque(1, no);
    ASSERT_EQ(textes_masque.size(), 2u);
    ASSERT_EQ(logos_masque.size(), 1u);
    // The base keeps fifteen digits.
    const auto attendu = [&](const auto& objet, QRect r) {
        const QRectF p = Pourcentages(r, toile);
        EXPECT_NEAR(objet.x_pourcent, p.x(), 1e-9);
        EXPECT_NEAR(objet.y_pourcent, p.y(), 1e-9);
        EXPECT_NEAR(objet.largeur, p.width(), 1e-9);
        EXPECT_NEAR(objet.hauteur, p.height(), 1e-9);
    };
    attendu(textes_masque[0], QRect(70, 60, 161, 31));
    attendu(textes_masque[1], QRect(290, 40, 21, 201));
    attendu(logos_masque[0], logo_avant.adjusted(0, 0, 20, 10));
    EXPECT_EQ(textes_masque[1].angle, 90);
    EXPECT_EQ(logos_masque[0].chemin, logo);

    // Printed: the text where it was placed, within a millimetre.
    const QString pdf = testsupport::Chemin(QStringLiteral("etiquette.pdf"));
    platform::Choisit_imprimante(platform::nom_imprimante_pdf);
    platform::Fixe_fichier_sortie(pdf);
    Type_ligne_etiquette_simplifiee ligne;
    ligne.texte = QStringLiteral("PROTEINE BRUTE");
    ligne.police = QStringLiteral("Arial");
    ligne.taille = 10;
    ligne.largeur = 150;
    ligne.alignement = 1;
    Lignes_simplifiees lignes = {ligne};
    Impression_etiquette p;
    p.origine_x = p.origine_y = 3;
    p.code_usine = 1;
    p.no_masque = no;
    Imprime_etiquette_KELPO_simplifiee(lignes, p);
    ASSERT_TRUE(platform::Fin_document());
    const QSizeF page = platform::Zone_imprimable();
    const auto coin = Coin_mot(pdf, QStringLiteral("FABRIQUE"));
    ASSERT_TRUE(coin.has_value()) << testsupport::Texte_pdf(pdf).toStdString();
    EXPECT_NEAR(coin->x(), marge_pdf + 3 + textes_masque[0].x_pourcent * page.width() / 100, 1);
    EXPECT_NEAR(coin->y(), marge_pdf + 3 + textes_masque[0].y_pourcent * page.height() / 100, 1);
}

// A mask of 21 x 10 opens with its own proportions; a change asks before leaving, and leaving
// stores nothing.
TEST_F(Fenetre_masque, MasqueExistantEtAbandon) {
    masque_courant = {2.1, 5, 20, 90, 70, QStringLiteral("ETROIT")};
    ASSERT_TRUE(factories::Ecrit_zone_masque(1, 5));
    const factories::Type_masque stocke = masque_courant;
    masque_courant = {};
    FRM_etiq f(5);
    f.show();
    EXPECT_TRUE(f.OPT_rapport[1]->isChecked());
    EXPECT_EQ(f.TXT_largeur->Texte(), QStringLiteral("21"));
    EXPECT_EQ(f.TXT_hauteur->Texte(), QStringLiteral("10.0"));
    EXPECT_FALSE(f.TXT_nom->isEnabled());
    EXPECT_EQ(f.TXT_nom->Texte(), QStringLiteral("ETROIT"));
    EXPECT_EQ(f.PIC_fond->size(), QSize(317, 151));
    EXPECT_FALSE(f.Modifie());

    // The body zone dragged down: it moves along the axis that stays inside.
    const QRect corps = f.PIC_corps->geometry();
    Glisse(f.PIC_corps, {corps.width() / 2, corps.height() / 2}, {40, 5});
    EXPECT_EQ(f.PIC_corps->geometry(), corps.translated(0, 5));
    EXPECT_TRUE(f.Modifie());

    Messages::Repondre({Reponse::Non, Reponse::Oui});
    f.BUT_abandon->click();
    EXPECT_TRUE(f.isVisible());
    f.BUT_abandon->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Messages::Textes(),
              QStringList(2, QStringLiteral("Voulez-vous quitter et abandonner les modifications ?")));
    factories::Lit_zone_masque(1, 5);
    EXPECT_EQ(masque_courant, stocke);
}

// New proportions are refused while the body zone would be cut, the fields going back to those
// applied; accepted once the body ends in the upper half, the label's picture then half as high.
TEST_F(Fenetre_masque, Proportions) {
    FRM_etiq f(0);
    f.show();
    f.OPT_rapport[1]->click();
    EXPECT_TRUE(f.TXT_hauteur->isVisible());
    f.TXT_hauteur->Fixe_texte(QStringLiteral("14.85"));
    Messages::Repondre({Reponse::Ok, Reponse::Ok});
    f.BUT_appliquer->click();
    EXPECT_EQ(f.TXT_hauteur->Texte(), QStringLiteral("29.7"));
    EXPECT_TRUE(f.OPT_rapport[1]->isChecked());
    EXPECT_EQ(f.PIC_etiq->size(), QSize(317, 448));
    f.TXT_hauteur->Fixe_texte(QStringLiteral("0"));
    f.BUT_appliquer->click();
    EXPECT_EQ(Messages::Textes(),
              (QStringList{QStringLiteral("Impossible, commencez par réduire la taille du corps sinon il sera coupé !"),
                           QStringLiteral("La hauteur ne peut être nulle !")}));

    // The body zone's bottom edge dragged up into the upper half.
    const QRect corps = f.PIC_corps->geometry();
    Glisse(f.PIC_corps, {corps.width() - 2, corps.height() - 2}, {0, -250});
    ASSERT_LT(f.PIC_corps->geometry().bottom(), 224);
    f.TXT_hauteur->Fixe_texte(QStringLiteral("14.85"));
    f.BUT_appliquer->click();
    EXPECT_EQ(f.PIC_etiq->size(), QSize(317, 224));
    // The body keeps its place and size on the canvas (its percentages of the height double).
    EXPECT_EQ(f.PIC_corps->geometry(), QRect(corps.topLeft(), QSize(corps.width(), corps.height() - 250)));
    EXPECT_NEAR(masque_courant.rapport_xy, 21 / 14.85, 1e-12);
    EXPECT_EQ(Messages::Textes().size(), 2);
}

// Opened through the registry: the mask named, else the mask its caller loaded, else a new one;
// a number named serves once.
TEST_F(Fenetre_masque, OuvertureDemandee) {
    masque_courant = {2.1, 5, 20, 90, 70, QStringLiteral("ETROIT")};
    ASSERT_TRUE(factories::Ecrit_zone_masque(1, 5));
    masque_courant.nom_masque = QStringLiteral("LARGE");
    ASSERT_TRUE(factories::Ecrit_zone_masque(1, 6));
    QStringList ouverts;
    const auto ouvre = [&] {
        Sur_fenetre_modale([&](QWidget* w) {
            auto* f = qobject_cast<FRM_etiq*>(w);
            ASSERT_NE(f, nullptr);
            ouverts << (f->TXT_nom->isEnabled() ? QStringLiteral("nouveau") : f->TXT_nom->Texte());
            f->BUT_abandon->click();
        });
        Ouvre_editeur_masque_demande(nullptr);
    };
    factories::no_masque_a_editer = 5;
    ouvre();
    EXPECT_EQ(factories::no_masque_a_editer, 0);
    masque_courant = {};
    factories::Lit_zone_masque(1, 6);
    ouvre();
    masque_courant = {};
    ouvre();
    EXPECT_EQ(ouverts, (QStringList{"ETROIT", "LARGE", "nouveau"}));
}

// The content of another factory's mask taken over, and stored under the edited mask's name and
// number in the current factory; the source stays as it was.
TEST_F(Fenetre_masque, CopieDepuisUneAutreUsine) {
    masque_courant = {21 / 14.85, 0, 50, 100, 50, QStringLiteral("VRAC")};
    textes_masque = {{5, 5, 40, 10, 0, QStringLiteral("Lot §LOT"), QStringLiteral("Arial"), 12, true}};
    ASSERT_TRUE(factories::Ecrit_zone_masque(2, 3));
    ASSERT_TRUE(factories::Ecrit_textes_masque(2, 3));
    const QStringList source = testsupport::Lignes(base, QStringLiteral("Select * from MASQUE_TEXTE"));

    FRM_etiq f(0);
    f.show();
    f.TXT_nom->Fixe_texte(QStringLiteral("copie"));
    Messages::Repondre(Reponse::Ok);
    f.BUT_copier->click();
    EXPECT_EQ(Messages::Textes(), QStringList{QStringLiteral("Commencez par choisir un masque !")});
    f.CBX_usine->setCurrentText(QStringLiteral("LAMBALLE"));
    ASSERT_EQ(f.CBX_masque->count(), 1);
    f.CBX_masque->setCurrentText(QStringLiteral("VRAC"));
    f.BUT_copier->click();
    EXPECT_EQ(factories::CODE_USINE, 1);
    EXPECT_EQ(f.TXT_nom->Texte(), QStringLiteral("copie"));
    EXPECT_EQ(f.TXT_hauteur->Texte(), QStringLiteral("14.85"));
    ASSERT_NE(f.Objet_texte(0), nullptr);
    f.BUT_enregistrer->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);

    EXPECT_EQ(factories::Renvoie_no_masque(QStringLiteral("COPIE")), 4);
    EXPECT_EQ(
        testsupport::Lignes(base, QStringLiteral("Select NOM_MASQUE, YPOURCENT from MASQUE where CODE_USINE = 1")),
        QStringList{"COPIE|50"});
    EXPECT_EQ(testsupport::Lignes(base, QStringLiteral("Select TEXTE from MASQUE_TEXTE where CODE_USINE = 1")),
              QStringList{QStringLiteral("Lot §LOT")});
    EXPECT_EQ(testsupport::Lignes(base, QStringLiteral("Select * from MASQUE_TEXTE where CODE_USINE = 2")), source);
}

// The composition windows on their own: a barcode composed, a refusal, deletions.
TEST_F(Fenetre_masque, FenetresDeComposition) {
    textes_masque = {Type_texte_masque{}, {1, 1, 10, 10, 0, QStringLiteral("GARDE")}};
    {
        FRM_aide_texte t(0);
        EXPECT_EQ(t.windowTitle(), QStringLiteral("Composition du texte"));
        EXPECT_TRUE(t.OPT_texte[1]->isEnabled());  // the bars need no font
        EXPECT_TRUE(t.Polices_proposees().startsWith(QStringLiteral("Arial")));
        t.CBX_police->setCurrentText(QString());
        t.TXT_texte->setPlainText(QStringLiteral("X"));
        Messages::Repondre(Reponse::Ok);
        t.BUT_valider->click();
        EXPECT_EQ(Messages::Textes(), QStringList{QStringLiteral("Vous devez indiquer une police !")});
        EXPECT_EQ(textes_masque[0].texte, QString());

        t.OPT_texte[1]->click();
        t.OPT_code_barre[1]->click();
        EXPECT_FALSE(t.CBX_police_CB->isVisibleTo(&t));  // Code 39 only
        t.TXT_texte_CB->Fixe_texte(QStringLiteral("3760000010001"));
        EXPECT_FALSE(t.PIC_CB->pixmap().isNull());
        t.BUT_valider->click();
        EXPECT_EQ(t.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(textes_masque[0].code_barre);
    EXPECT_EQ(textes_masque[0].type_code_barre, 1);
    EXPECT_EQ(textes_masque[0].police, QStringLiteral("Code 128 Normal"));
    EXPECT_EQ(textes_masque[0].texte, QStringLiteral("3760000010001"));
    {
        FRM_aide_texte t(0);
        EXPECT_TRUE(t.OPT_texte[1]->isChecked() && t.OPT_code_barre[1]->isChecked());
        Messages::Repondre(Reponse::Oui);
        t.BUT_supprimer->click();
    }
    ASSERT_EQ(textes_masque.size(), 1u);
    EXPECT_EQ(textes_masque[0].texte, QStringLiteral("GARDE"));

    // Logos: a file is needed, and one that is a picture; the second of three deleted.
    Messages::Efface();
    logos_masque = {{0, 0, 1, 1, QStringLiteral("/a.bmp")},
                    {0, 0, 1, 1, QStringLiteral("/b.bmp")},
                    {0, 0, 1, 1, QStringLiteral("/c.bmp")}};
    testsupport::Ecrit_fichier(testsupport::Chemin(QStringLiteral("faux.jpg")), "pas une image");
    {
        FRM_aide_logo l(1);
        EXPECT_EQ(l.ZLB_chemin_complet->text(), QStringLiteral("/b.bmp"));
        l.DIR_logo->Fixe_chemin(testsupport::Dossier_test());
        l.FLB_logo->Fixe_chemin(testsupport::Dossier_test());
        Messages::Repondre({Reponse::Ok, Reponse::Ok, Reponse::Oui});
        l.FLB_logo->clearSelection();
        l.FLB_logo->setCurrentRow(-1);
        l.BUT_valider->click();
        ASSERT_TRUE(l.FLB_logo->Choisit(QStringLiteral("faux.jpg")));
        l.BUT_valider->click();
        EXPECT_EQ(logos_masque[1].chemin, QStringLiteral("/b.bmp"));
        l.BUT_supprimer->click();
    }
    ASSERT_EQ(Messages::Textes().size(), 3);
    EXPECT_EQ(Messages::Textes()[0], QStringLiteral("Vous devez choisir une image !"));
    EXPECT_TRUE(Messages::Textes()[1].contains(QStringLiteral("faux.jpg")));
    ASSERT_EQ(logos_masque.size(), 2u);
    EXPECT_EQ(logos_masque[1].chemin, QStringLiteral("/c.bmp"));

    // The label choice: all, none, and giving up asks.
    Messages::Efface();
    FRM_choix_etiquettes c;
    c.LST_formules->addItems({QStringLiteral("F2100  TRUIE"), QStringLiteral("F2200  PORC")});
    c.BUT_toutes->click();
    EXPECT_EQ(c.LST_formules->selectedItems().size(), 2);
    c.BUT_aucune->click();
    EXPECT_TRUE(c.LST_formules->selectedItems().isEmpty());
    Messages::Repondre(Reponse::Non);
    c.show();
    c.BUT_abandon->click();
    EXPECT_TRUE(c.isVisible());
    EXPECT_EQ(Messages::Textes(), QStringList{QStringLiteral("Voulez vous vraiment abandonner cette impression ?")});
}
