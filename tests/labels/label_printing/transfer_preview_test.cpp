// The transfer window's label preview and print, over the formulation stand-in's stored labels and
// a folder of label files: which labels are shown, the supplemented labels of "Etiquettes suppl.",
// and the preview's "&Imprimer" of a supplemented label.
#include <gtest/gtest.h>

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "../scales/scales_fixture.h"
#include "common/window_driver.h"
#include "foundation/databases/maker_tables.h"
#include "labels/label_file/label_file.h"
#include "labels/label_printing/label_preview.h"
#include "labels/label_printing/preview_window.h"
#include "labels/print_state/print_state.h"
#include "platform/text/textfile.h"
#include "platform/ui/printing.h"
#include "transfer/actions/transfer_actions.h"

using namespace labels;
using platform::Reponse;
using testsupport::Messages;

namespace {

// A line of the transfer window's label lists: code, name, formula number, label number.
QString Ligne_liste(const QString& code, const QString& nom, const QString& formule, int numero) {
    return code.leftJustified(12) + nom.leftJustified(38) + formule.leftJustified(10) + QString(20, u' ') +
           QString::number(numero).leftJustified(10) + QStringLiteral("12");
}

// What one preview window showed: its label number, supplementation fields and picture's text.
struct Vue {
    QString numero;
    QStringList suppl;
    bool operator==(const Vue&) const = default;
};

// The window the preview is opened over, with its progress frame and caption; what the caption
// said while each preview was shown.
struct Ouvreur {
    QWidget fenetre;
    QGroupBox* cadre = new QGroupBox(&fenetre);
    QLabel* legende = new QLabel(cadre);
    QStringList legendes;
    Ouvreur() {
        cadre->setObjectName(QStringLiteral("FRA_avance"));
        legende->setObjectName(QStringLiteral("ZLB_avance"));
        cadre->hide();
    }
    void Note() { legendes << (cadre->isVisibleTo(&fenetre) ? legende->text() : QStringLiteral("(caché)")); }
};

// Two stored labels of formula 35000001 (the base label 501 and the label 601 of its copper
// supplemented formula), the label 502 of another formula, a supplemented formula whose label code
// is no stored label's number.
class ApercuTransfert : public Echelles {
protected:
    void SetUp() override {
        Echelles::SetUp();
        testsupport::Garde_fou();
        foundation::Verifie_existence_tables_supplementation(base, true);
        factories::table_form_suppl = foundation::tables_maker::form_suppl;
        factories::usine.NB_MAX_CAR_ETIQ[1] = 1000;
        Etiquette(501, 35000001, 1050, QStringLiteral("PORCS"), QStringLiteral("Aliment complet pour porcs"));
        Etiquette(601, 35000001, 1060, QStringLiteral("PORCS"), QStringLiteral("Aliment supplémenté cuivre"));
        Etiquette(502, 35000002, 1051, QStringLiteral("AGNEAUX"), QStringLiteral("Aliment pour agneaux"));
        Ligne("VESTRIM_FORM_SUPPL",
              "CODE_USINE,CODE_ORBEN_BASE,CODE_SUPPLEMENTATION,CODE_GESCOM,NOM_FORMULE_SUPPLEMENTEE,CODE_ETIQUETTE",
              {35, "35000001", "CUIV", "35001C", "PORCS + CUIVRE", "601"});
        Ligne("VESTRIM_FORM_SUPPL",
              "CODE_USINE,CODE_ORBEN_BASE,CODE_SUPPLEMENTATION,CODE_GESCOM,NOM_FORMULE_SUPPLEMENTEE,CODE_ETIQUETTE",
              {35, "35000001", "ZINC", "35001Z", "PORCS + ZINC", "E35000001Z"});
        pdf = testsupport::Chemin(QStringLiteral("transfert.pdf"));
        platform::Choisit_imprimante(platform::nom_imprimante_pdf);
        platform::Fixe_fichier_sortie(pdf);
    }
    void Etiquette(int nr, qint64 sp, int code, const QString& nom, const QString& texte) {
        if (Lignes(QStringLiteral("select NR from SP where NR = ") + QString::number(sp)).isEmpty())
            Ligne("SP", "NR,SY_NR", {sp, 35});
        Ligne("ST_LBL", "NR,SP_NR,LBL_VE_NR,TAAL_CODE,DT_UPD,LA,FO_VE_NR_PD",
              {nr, sp, code, "FR", "2026-12-01 10:00:00", 1, 12});
        Ligne("LBL_TAAL", "SP_NR,LBL_VE_NR,ST_LBL_NR_CURR,TAAL_CODE", {sp, code, nr, "FR"});
        Ligne("ST_LBL_LN", "ST_LBL_NR,LN_POS,LBL_SEC_TYPE_NR,TXT",
              {nr, 1, 10004, QStringLiteral("E") + QString::number(sp)});
        Ligne("ST_LBL_LN", "ST_LBL_NR,LN_POS,LBL_SEC_TYPE_NR,TXT", {nr, 2, 10001, nom});
        Ligne("ST_LBL_LN", "ST_LBL_NR,LN_POS,LBL_SEC_TYPE_NR,TXT,FT_FACE_NM,FT_SIZE,WIDTH_MM",
              {nr, 3, 10010, texte, "Arial", 10, 120});
    }
    // Runs the transfer window's preview, going on through every window (printing the one whose
    // label number is `imprimer`), and gives what each window showed.
    struct Pilote {
        QList<Vue> vues;
        QString imprimer;
        bool fini = false;
        Ouvreur* ouvreur = nullptr;
    };
    static void Pas(const std::shared_ptr<Pilote>& p) {
        testsupport::Sur_fenetre_modale([p](QWidget* w) {
            auto* f = qobject_cast<FRM_apercu_KELPO*>(w);
            if (p->fini || !f) return;
            if (p->ouvreur) p->ouvreur->Note();
            p->vues.push_back({f->TXT_code_etiquette->text(),
                               {f->TXT_suppl[0]->text(), f->TXT_suppl[1]->text(), f->TXT_suppl[2]->text()}});
            if (!p->imprimer.isEmpty() && f->TXT_code_etiquette->text() == p->imprimer) {
                EXPECT_TRUE(f->BUT_imprimer->isVisible());
                Messages::Repondre(Reponse::Ok);  // where the PDF is
                f->BUT_imprimer->click();
            }
            Pas(p);
            f->BUT_suivant->click();
        });
    }
    QList<Vue> Apercus(const QString& imprimer = {}, Ouvreur* ouvreur = nullptr) {
        auto p = std::make_shared<Pilote>();
        p->imprimer = imprimer;
        p->ouvreur = ouvreur;
        Pas(p);
        Apercu_etiquettes_transfert(ouvreur ? &ouvreur->fenetre : nullptr);
        p->fini = true;
        return p->vues;
    }
    QString pdf;
};

}  // namespace

// "Etiquettes suppl." adds, after each stored label, the supplemented labels of its formula whose
// label code is a stored label; the preview's hidden fields name the supplementation, so that its
// "&Imprimer" prints the supplemented label.
TEST_F(ApercuTransfert, EtiquettesSupplementeesApresLeurBase) {
    transfer::etiquettes_a_imprimer = {
        Ligne_liste(QStringLiteral("E35000001"), QStringLiteral("PORCS"), QStringLiteral("35000001"), 501),
        Ligne_liste(QStringLiteral("E35000002"), QStringLiteral("AGNEAUX"), QStringLiteral("35000002"), 502)};
    const QStringList rien = {QString(), QString(), QString()};

    transfer::etiquettes_suppl_a_imprimer = false;
    EXPECT_EQ(Apercus(), (QList<Vue>{{QStringLiteral("501"), rien}, {QStringLiteral("502"), rien}}));

    transfer::etiquettes_suppl_a_imprimer = true;
    EXPECT_EQ(Apercus(QStringLiteral("601")), (QList<Vue>{{QStringLiteral("501"), rien},
                                                          {QStringLiteral("601"), {"CUIV", "35001C", "PORCS + CUIVRE"}},
                                                          {QStringLiteral("502"), rien}}));
    const QString texte = testsupport::Texte_pdf(pdf);
    EXPECT_TRUE(texte.contains(QStringLiteral("Aliment supplémenté cuivre"))) << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("Aliment complet pour porcs"))) << texte.toStdString();
}

// While a label of the list is shown, with its supplemented labels, the opener's progress caption
// names it; the frame is hidden once the series is over.
TEST_F(ApercuTransfert, LegendeDAvancement) {
    transfer::etiquettes_a_imprimer = {
        Ligne_liste(QStringLiteral("E35000001"), QStringLiteral("PORCS"), QStringLiteral("35000001"), 501),
        Ligne_liste(QStringLiteral("E35000002"), QStringLiteral("AGNEAUX"), QStringLiteral("35000002"), 502)};
    transfer::etiquettes_suppl_a_imprimer = true;
    Ouvreur ouvreur;
    EXPECT_EQ(Apercus({}, &ouvreur).size(), 3);
    EXPECT_EQ(ouvreur.legendes,
              (QStringList{"Aperçu étiquette E35000001", "Aperçu étiquette E35000001", "Aperçu étiquette E35000002"}));
    EXPECT_FALSE(ouvreur.cadre->isVisibleTo(&ouvreur.fenetre));
}

// A factory whose labels are files: the lines of the label-file list (name in the first 12
// characters, then the product's name), read from the list's folder for the preview and from the
// factory's label folder for the print.
TEST_F(ApercuTransfert, EtiquettesEnFichiers) {
    factories::usine.TYPE_ORIGINE_ETIQ = QStringLiteral("TEXTE");
    const auto fichier = [](const QString& dossier, const QString& texte) {
        QDir().mkpath(dossier);
        Type_ligne_etiquette_simplifiee l;
        l.code_produit = QStringLiteral("F2100");
        l.nom_produit = QStringLiteral("TRUIE");
        l.texte = texte;
        l.police = QStringLiteral("Arial");
        l.taille = 10;
        l.largeur = 150;
        l.alignement = 1;
        ASSERT_TRUE(
            platform::Ecrit_fichier_windows(dossier + QStringLiteral("F2100.LLB"), Lignes_fichier_llb({l}, {})));
    };
    const QString liste = testsupport::Chemin(QStringLiteral("liste/"));
    const QString usine = testsupport::Chemin(QStringLiteral("usine/"));
    fichier(liste, QStringLiteral("Etiquette de la liste"));
    factories::usine.CHEMIN_FICHIER_ETIQ = usine;
    transfer::dossier_etiquettes_a_imprimer = liste;
    transfer::etiquettes_a_imprimer = {QStringLiteral("F2100       TRUIE GESTANTE              (0)")};
    transfer::etiquettes_suppl_a_imprimer = false;
    // Only the list's folder holds the file: the preview shows it.
    EXPECT_EQ(Apercus(), (QList<Vue>{{QString(), {QString(), QString(), QString()}}}));

    fichier(usine, QStringLiteral("Etiquette de l'usine"));
    Messages::Repondre(Reponse::Ok);  // where the PDF is
    Impression_etiquettes_transfert(nullptr);
    const QString texte = testsupport::Texte_pdf(pdf);
    EXPECT_TRUE(texte.contains(QStringLiteral("Etiquette de l'usine"))) << texte.toStdString();
}
