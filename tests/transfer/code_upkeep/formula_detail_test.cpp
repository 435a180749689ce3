#include "transfer/code_upkeep/formula_detail.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QRegularExpression>

#include "../../formula/formulation/formulation_fixture.h"
#include "common/grid_driver.h"
#include "common/window_driver.h"
#include "formats/database_exports/outside_schemas.h"
#include "formula/rje/rje_file.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "transfer/code_upkeep/formula_detail_window.h"
#include "transfer/code_upkeep/formulas_window.h"

using namespace transfer;
using platform::Reponse;
using testsupport::Messages;

namespace {

formula::Type_formule Formule_parts(const QList<double>& parts, bool codes = true) {
    formula::Type_formule f;
    for (double p : parts) {
        formula::Type_ligne_mp l;
        l.pourcentage = p;
        if (codes) l.code_usine_mp = QStringLiteral("U");
        formula::Ajoute_ligne(f, l);
    }
    return f;
}

}  // namespace

// The total rounds to the hundredth: 99.996 % is 100 %, 99.99 % is a problem; lines without codes
// and nil shares are pointed out.
TEST(Detail_formule, Controle_du_total) {
    const auto ok = Controle_total_formule(Formule_parts({60, 39.996}));
    EXPECT_EQ(ok.texte, QStringLiteral("Le total est à 100%"));
    EXPECT_FALSE(ok.rouge);
    const auto probleme = Controle_total_formule(Formule_parts({60, 39.99}));
    EXPECT_EQ(probleme.texte, QStringLiteral("Problème : Le total est à 99.99 % !"));
    EXPECT_TRUE(probleme.rouge);
    const auto sans_codes = Controle_total_formule(Formule_parts({100, 0}, false));
    EXPECT_EQ(sans_codes.texte, QStringLiteral("Le total est à 100%\nMais une ou plusieurs MP sont incomplètes !"));
    EXPECT_TRUE(sans_codes.rouge);
    EXPECT_TRUE(sans_codes.pourcentages_nuls);
    EXPECT_FALSE(ok.pourcentages_nuls);

    EXPECT_EQ(Texte_date_envoi(QDateTime(QDate(2026, 12, 3), QTime(14, 5, 9))),
              QStringLiteral("Envoyé en usine le 03/12/2026 à 14:05:09"));
    EXPECT_EQ(Texte_date_envoi(formula::Date_absente()), QStringLiteral("Pas encore envoyé en usine !"));
}

// The sheet's temporary file takes any free number, well past the 16-bit range, never a name
// already taken.
TEST(Detail_formule, Nom_du_fichier_temporaire_libre) {
    const QString dossier = testsupport::Dossier_test();
    const QRegularExpression forme(QStringLiteral("^RJE35_([0-9]+)\\.TMP$"));
    QSet<QString> noms;
    bool au_dela_de_16_bits = false;
    for (int i = 0; i < 200; ++i) {
        const QString nom = Nom_fichier_fiche(dossier, QStringLiteral("35"));
        ASSERT_TRUE(nom.startsWith(dossier));
        const auto m = forme.match(nom.mid(dossier.size()));
        ASSERT_TRUE(m.hasMatch()) << nom.toStdString();
        if (m.captured(1).toLongLong() > 32767) au_dela_de_16_bits = true;
        testsupport::Ecrit_fichier(nom, "x");
        noms.insert(nom);
    }
    EXPECT_EQ(noms.size(), 200);
    EXPECT_TRUE(au_dela_de_16_bits);
}

namespace {

class Detail : public Formulation {
protected:
    void SetUp() override {
        Formulation::SetUp();
        foundation::REP_TEMP = testsupport::Dossier_test();
        Ligne(QStringLiteral("SP"), QStringLiteral("NR,SY_NR,NM,CODE_ADM,BATCHQ,LA"),
              {100, 35, QStringLiteral("TRUIE"), QStringLiteral("F100,G100,,Q"), 2000, 1});
        Version(100, 1, 1, QStringLiteral("2026-11-02 08:15:00"));
        Version(100, 2, 2, QStringLiteral("2026-12-01 10:00:00"));
        for (int ve : {1, 2})
            for (int i = 0; i < 2; ++i) {
                const int gs = 500 + i;
                if (ve == 1) {
                    Ligne(QStringLiteral("GS"), QStringLiteral("NR,NM"),
                          {gs, QStringLiteral("MP") + QString::number(gs)});
                    Ligne(QStringLiteral("SY_GS"), QStringLiteral("SY_NR,GS_NR,CODE_ADM"),
                          {35, gs, QStringLiteral("U%1,G%1").arg(gs)});
                }
                Ligne(QStringLiteral("ST_PFO_GS"), QStringLiteral("SP_NR,VE_NR,GS_NR,GS_NR_BASIS,SY_NR,AANDEEL"),
                      {100, ve, gs, gs, 35, i == 0 ? 70.0 : (ve == 1 ? 30.0 : 29.0)});
            }
    }
};

}  // namespace

// The viewer shows the version's composition and checks, saves the codes it shows keeping the
// fourth (here a "Q"), and greys the sheet's printing until the formula documents are wired in.
TEST_F(Detail, Affiche_et_enregistre_les_codes) {
    FRM_formule_detail fenetre;
    fenetre.TXT_spec->setText(QStringLiteral("100"));
    fenetre.TXT_nom->setText(QStringLiteral("TRUIE"));
    fenetre.TXT_ver->setText(QStringLiteral("1"));
    fenetre.Fixe_origine(QStringLiteral("ORBEN"));
    fenetre.Active();
    EXPECT_EQ(fenetre.TXT_code_usine->Texte(), QStringLiteral("F100"));
    EXPECT_EQ(fenetre.TXT_code_gestion->Texte(), QStringLiteral("G100"));
    EXPECT_EQ(fenetre.GRD_mp->Nb_lignes(), 3);
    EXPECT_EQ(fenetre.GRD_mp->Texte(1, 1), QStringLiteral("G500"));
    EXPECT_EQ(fenetre.GRD_mp->Texte(1, 4), QStringLiteral("70"));
    EXPECT_EQ(fenetre.ZLB_alerte->text(), QStringLiteral("Le total est à 100%"));
    EXPECT_EQ(fenetre.ZLB_dt_pd->text(), QStringLiteral("Envoyé en usine le 02/11/2026 à 08:15:00"));
    EXPECT_FALSE(fenetre.BUT_enregistrer->isEnabled());
    EXPECT_FALSE(fenetre.BUT_imprimer->isEnabled());

    fenetre.TXT_code_gestion->Fixe_texte(QStringLiteral(" g7 "));
    EXPECT_TRUE(fenetre.BUT_enregistrer->isEnabled());
    Messages::Repondre(Reponse::Oui);
    fenetre.Enregistrer();
    EXPECT_EQ(Lignes(QStringLiteral("select CODE_ADM from SP where NR = 100")), QStringList({"F100,G7,,Q"}));
    EXPECT_EQ(fenetre.TXT_code_gestion->Texte(), QStringLiteral("G7"));
    EXPECT_FALSE(fenetre.BUT_enregistrer->isEnabled());

    // The next version: its total is short.
    Messages::Efface();
    fenetre.Version_voisine(true);
    EXPECT_EQ(fenetre.TXT_ver->text(), QStringLiteral("2"));
    EXPECT_EQ(fenetre.ZLB_alerte->text(), QStringLiteral("Problème : Le total est à 99 % !"));
}

// Codes typed and not saved stay when the window is minimised and restored, and when another
// version is shown: they are the formula's, whatever version shows; "&Enregistrer" then saves them.
TEST_F(Detail, Les_codes_tapes_restent_a_l_ecran) {
    FRM_formule_detail fenetre;
    fenetre.TXT_spec->setText(QStringLiteral("100"));
    fenetre.TXT_nom->setText(QStringLiteral("TRUIE"));
    fenetre.TXT_ver->setText(QStringLiteral("1"));
    fenetre.Fixe_origine(QStringLiteral("ORBEN"));
    fenetre.show();
    ASSERT_EQ(fenetre.TXT_code_gestion->Texte(), QStringLiteral("G100"));
    fenetre.TXT_code_gestion->setFocus();
    fenetre.TXT_code_gestion->selectAll();
    QTest::keyClicks(fenetre.TXT_code_gestion, QStringLiteral("G7"));
    ASSERT_TRUE(fenetre.BUT_enregistrer->isEnabled());

    testsupport::Minimise_et_restaure(&fenetre);
    EXPECT_EQ(fenetre.TXT_code_gestion->Texte(), QStringLiteral("G7"));
    EXPECT_TRUE(fenetre.BUT_enregistrer->isEnabled());
    fenetre.BUT_suivante->click();
    EXPECT_EQ(fenetre.TXT_ver->text(), QStringLiteral("2"));
    EXPECT_EQ(fenetre.TXT_code_gestion->Texte(), QStringLiteral("G7"));
    EXPECT_EQ(fenetre.TXT_code_usine->Texte(), QStringLiteral("F100"));
    Messages::Repondre(Reponse::Oui);
    fenetre.BUT_enregistrer->click();
    EXPECT_EQ(Lignes(QStringLiteral("select CODE_ADM from SP where NR = 100")), QStringList({"F100,G7,,Q"}));
}

// The QIR line, as the user pages through the versions of a factory whose sends write into QIR: a
// version found there, one that is not, and, once the check cannot be made (the table gone, the base
// closed), that it could not, never what was said of the version shown before.
TEST_F(Detail, LaLigneQirDitQuandLaVerificationNAPasPuSeFaire) {
    auto& u = factories::usine;
    u.TYPE_TRANSFERT = 3;
    u.TYPE_DEST_USINE = QStringLiteral("FERU");
    u.BASE_DEST_USINE = QStringLiteral("QIR");
    const auto qir = platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin(QStringLiteral("QIR.DB")),
                                                                 QStringLiteral("QIR"));
    formats::Cree_tables_import(*qir);
    qir->Execute(QStringLiteral("INSERT INTO Import_formule (IF_CUSI, IF_CODE, IF_IND) VALUES ('35', 'F100', 1)"));
    foundation::OraDatabaseDestUsine = qir;
    const QString present = QStringLiteral("Cette version de formule est dans QIR");
    const QString absent = QStringLiteral("Cette version de formule n'est pas dans QIR !");
    const QString impossible = QStringLiteral("Impossible de vérifier si cette version de formule est dans QIR : ");

    FRM_formule_detail fenetre;
    fenetre.TXT_spec->setText(QStringLiteral("100"));
    fenetre.TXT_nom->setText(QStringLiteral("TRUIE"));
    fenetre.TXT_ver->setText(QStringLiteral("1"));
    fenetre.Fixe_origine(QStringLiteral("ORBEN"));
    fenetre.show();
    EXPECT_EQ(fenetre.ZLB_alerte1->text(), present);
    EXPECT_TRUE(fenetre.ZLB_alerte1->isVisible());
    QTest::mouseClick(fenetre.BUT_suivante, Qt::LeftButton);
    ASSERT_EQ(fenetre.TXT_ver_toon->text(), QStringLiteral("2"));
    EXPECT_EQ(fenetre.ZLB_alerte1->text(), absent);
    QTest::mouseClick(fenetre.BUT_precedente, Qt::LeftButton);
    EXPECT_EQ(fenetre.ZLB_alerte1->text(), present);

    // The table gone: version 2 is not said to be there.
    qir->Execute(QStringLiteral("ALTER TABLE Import_formule RENAME TO Import_formule_partie"));
    QTest::mouseClick(fenetre.BUT_suivante, Qt::LeftButton);
    ASSERT_EQ(fenetre.TXT_ver_toon->text(), QStringLiteral("2"));
    EXPECT_TRUE(fenetre.ZLB_alerte1->text().startsWith(impossible)) << fenetre.ZLB_alerte1->text().toStdString();
    EXPECT_TRUE(fenetre.ZLB_alerte1->isVisible());
    EXPECT_EQ(fenetre.ZLB_alerte1->styleSheet(), QStringLiteral("color: red"));

    // Back, then the base closed: version 1, found a moment ago, is not said found either.
    qir->Execute(QStringLiteral("ALTER TABLE Import_formule_partie RENAME TO Import_formule"));
    QTest::mouseClick(fenetre.BUT_precedente, Qt::LeftButton);
    EXPECT_EQ(fenetre.ZLB_alerte1->text(), present);
    QTest::mouseClick(fenetre.BUT_suivante, Qt::LeftButton);
    EXPECT_EQ(fenetre.ZLB_alerte1->text(), absent);
    qir->Ferme();
    QTest::mouseClick(fenetre.BUT_precedente, Qt::LeftButton);
    ASSERT_EQ(fenetre.TXT_ver_toon->text(), QStringLiteral("1"));
    EXPECT_EQ(fenetre.ZLB_alerte1->text(), impossible + QStringLiteral("la base QIR n'est pas ouverte !"));
    foundation::OraDatabaseDestUsine.reset();
}

// With the hook set, the sheet is printed from a temporary RJE file of the work folder, removed
// afterwards.
TEST_F(Detail, Impression_de_la_fiche_par_le_crochet) {
    QStringList recus;
    QString lu;
    imprime_fiche_formule = [&](const QString& fichier, QWidget*) {
        recus << fichier;
        if (formula::Decharge_fichier_rje(fichier) == 1) lu = formula::formules_lues.front().code_usine;
        return true;
    };
    FRM_formule_detail fenetre;
    fenetre.TXT_spec->setText(QStringLiteral("100"));
    fenetre.TXT_ver->setText(QStringLiteral("1"));
    fenetre.Fixe_origine(QStringLiteral("ORBEN"));
    fenetre.Active();
    EXPECT_TRUE(fenetre.BUT_imprimer->isEnabled());
    fenetre.Imprimer_fiche();
    ASSERT_EQ(recus.size(), 1);
    EXPECT_TRUE(recus[0].startsWith(testsupport::Dossier_test() + QStringLiteral("RJE35_")));
    EXPECT_EQ(lu, QStringLiteral("F100"));
    EXPECT_FALSE(QFile::exists(recus[0]));
}

// From the list, the detail opens on the version in production today.
TEST_F(Detail, Ouverture_depuis_la_liste_des_formules) {
    Ligne(QStringLiteral("SP_TAAL"), QStringLiteral("SP_NR,TAAL_CODE,DESCR"), {100, QStringLiteral("FR"), "TRUIE"});
    FRM_formules liste;
    liste.Active();
    ASSERT_EQ(liste.GRD_formule->Texte(1, 0), QStringLiteral("100"));
    QStringList vu;
    testsupport::Sur_fenetre_modale([&vu](QWidget* w) {
        auto* d = qobject_cast<FRM_formule_detail*>(w);
        ASSERT_TRUE(d);
        vu << d->TXT_nom->text() << d->TXT_ver->text() << d->TXT_ver_toon->text() << d->ZLB_alerte->text();
        d->reject();
    });
    testsupport::Garde_fou(4000);
    liste.Ouvre_detail(1);
    EXPECT_EQ(vu, QStringList({"TRUIE", "2", "2", "Problème : Le total est à 99 % !"}));
}

// A formula file of the factory: its first formula is shown, without the version buttons; an
// origin the viewer does not know closes it.
TEST_F(Detail, Formule_d_un_fichier_de_l_usine) {
    factories::usine.CHEMIN_FICHIER_FORM = testsupport::Dossier_test();
    formula::Type_formule f = Formule_parts({60, 40});
    f.nom = QStringLiteral("VEAU ELEVAGE");
    f.indice_version = 4;
    f.code_usine = QStringLiteral("V1");
    ASSERT_TRUE(formula::Ecrit_formule_rje(f, testsupport::Chemin(QStringLiteral("700.RJE")), false));
    FRM_formule_detail fenetre;
    fenetre.TXT_spec->setText(QStringLiteral("700"));
    fenetre.Fixe_origine(QStringLiteral("RJE"));
    fenetre.show();
    EXPECT_EQ(fenetre.TXT_nom->text(), QStringLiteral("VEAU ELEVAGE"));
    EXPECT_EQ(fenetre.TXT_ver_toon->text(), QStringLiteral("4"));
    EXPECT_EQ(fenetre.TXT_code_usine->Texte(), QStringLiteral("V1"));
    EXPECT_EQ(fenetre.GRD_mp->Nb_lignes(), 3);
    EXPECT_TRUE(fenetre.BUT_precedente->isHidden());
    fenetre.hide();

    FRM_formule_detail autre;
    autre.Fixe_origine(QStringLiteral("FAB"));
    testsupport::Garde_fou(3000);
    EXPECT_EQ(autre.exec(), QDialog::Rejected);
}
