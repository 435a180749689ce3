/*
 * Exercises two steps that cut formula files down for the factories. Formulas built in memory are
 * written to an RJE file, Regroupe_mp_hors_liste rewrites that file in place, and
 * Decharge_fichier_rje loads the result into the shared list formules_lues, which is compared as
 * short texts. The grouping tests set CODE_USINE_ORBEN before the call, since the expected result
 * differs by site. The remaining tests feed tab-separated text to Simplifie_fichier_BRAVENNE and
 * compare the file it leaves behind.
 */
#include "formula/import/factory_simplifications.h"

#include <gtest/gtest.h>

#include <QFile>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_fixture.h"
#include "formula/rje/rje_file.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"

using namespace formula;
using testsupport::Messages;

namespace {

// Builds a formula from pairs of factory code and percentage. Every other field of a line is
// derived from the code, so an expected text such as "MP 192" shows which source line it came
// from.
Type_formule Formule(int numero, const QString& code, const QList<std::pair<QString, double>>& lignes) {
    Type_formule f;
    f.numero = numero;
    f.nom = QStringLiteral("FORMULE ") + code;
    f.code_gestion = code;
    f.code_usine = code;
    f.indice_version = 1;
    f.taille_batch = 4000;
    for (const auto& [mp, pourcentage] : lignes) {
        Type_ligne_mp l;
        l.numero_mp = 1000 + int(platform::Val(mp));
        l.code_usine_mp = mp;
        l.code_gestion_mp = QStringLiteral("G") + mp;
        l.nom_mp = QStringLiteral("MP ") + mp;
        l.pourcentage = pourcentage;
        // One percent of the batch of 4000 is 40, so 10 % gives 400. Changing taille_batch means
        // changing this factor and the expected quantities below.
        l.quantite_batch = pourcentage * 40;
        Ajoute_ligne(f, l);
        f.total += pourcentage;
    }
    return f;
}

// What a line of an RJE file gives back: factory code, name, percentage.
QStringList Lignes_lues(const Type_formule& f) {
    QStringList r;
    // Formula lines are numbered from 1, so the loop starts there and includes nb_lignes.
    for (int i = 1; i <= f.nb_lignes; ++i) {
        const Type_ligne_mp& l = f.lignes[size_t(i)];
        r << QStringLiteral("%1 %2 %3 %4").arg(l.code_usine_mp, l.nom_mp).arg(l.pourcentage).arg(l.quantite_batch);
    }
    return r;
}

class Regroupement : public Formulation {
protected:
    void SetUp() override {
        Formulation::SetUp();
        factories::usine.NOM_USINE = QStringLiteral("VANNES");
        rje = testsupport::Chemin(QStringLiteral("TRANSFERT.RJE"));
    }
    QString rje;
};

TEST_F(Regroupement, Site20RegroupeLesMatieresHorsListe) {
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("20");
    // 500 and 600 are the codes lumped here: 5 + 65 = 70 % and 200 + 2600 = 2800. Their sum takes
    // the place of the first of them, between 192 and 219.
    Type_formule a = Formule(1001, "A1", {{"192", 10}, {"500", 5}, {"219", 20}, {"600", 65}});
    Type_formule b = Formule(1002, "B2", {{"8199", 50}, {"6792", 50}});
    ASSERT_TRUE(Ecrit_formule_rje(a, rje, false, 0, 0, false));
    // The third argument appends: the first formula starts the file with false, the second is
    // added to it with true.
    ASSERT_TRUE(Ecrit_formule_rje(b, rje, true, 0, 0, false));

    ASSERT_TRUE(Regroupe_mp_hors_liste(rje));
    ASSERT_EQ(Decharge_fichier_rje(rje), 2);
    EXPECT_EQ(Lignes_lues(formules_lues[0]),
              (QStringList{"192 MP 192 10 400", "5999 RIEN 70 2800", "219 MP 219 20 800"}));
    // With no line to lump, a formula comes back unchanged and gets no 5999 line.
    EXPECT_EQ(Lignes_lues(formules_lues[1]), (QStringList{"8199 MP 8199 50 2000", "6792 MP 6792 50 2000"}));

    // Free layout, record 1 with the factory's name, the lumped line without management code or
    // raw-material number.
    const QStringList lignes = *platform::Lit_lignes_windows(rje);
    EXPECT_TRUE(lignes[0].startsWith(QStringLiteral("VANNES           ,"))) << lignes[0].toStdString();
    EXPECT_TRUE(lignes[1].endsWith(QStringLiteral(",PR2"))) << lignes[1].toStdString();
    EXPECT_EQ(lignes[4], QStringLiteral("         0,  70.0000,RIEN                    ,   0.0000,   0.0000,5999,,4"));
}

TEST_F(Regroupement, Site30NeGardeQueLaSequenceRV) {
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("30");
    // The sequence is looked up in the SP table by formula number, so each formula written below
    // needs its row there.
    Ligne(QStringLiteral("SP"), QStringLiteral("NR,SY_NR,NM,SEQ"),
          {2001, 30, QStringLiteral("A"), QStringLiteral("RV")});
    Ligne(QStringLiteral("SP"), QStringLiteral("NR,SY_NR,NM,SEQ"),
          {2002, 30, QStringLiteral("B"), QStringLiteral("AL")});
    // 12 and 13 are not neighbours, yet they end in a single line: 30 + 30 = 60 %, quantity 2400,
    // at the place of 12.
    Type_formule a = Formule(2001, "A", {{"5481", 30}, {"12", 30}, {"5500", 10}, {"13", 30}});
    Type_formule b = Formule(2002, "B", {{"5481", 100}});
    ASSERT_TRUE(Ecrit_formule_rje(a, rje, false));
    ASSERT_TRUE(Ecrit_formule_rje(b, rje, true));

    ASSERT_TRUE(Regroupe_mp_hors_liste(rje));
    ASSERT_EQ(Decharge_fichier_rje(rje), 1);
    EXPECT_EQ(formules_lues[0].numero, 2001);
    EXPECT_EQ(Lignes_lues(formules_lues[0]),
              (QStringList{"5481 MP 5481 30 1200", "5999 RIEN 60 2400", "5500 MP 5500 10 400"}));

    // No formula of sequence RV: the file is deleted and none replaces it.
    ASSERT_TRUE(Ecrit_formule_rje(b, rje, false));
    // Dropping every formula still counts as success; only the next call, which finds no file,
    // returns false.
    ASSERT_TRUE(Regroupe_mp_hors_liste(rje));
    EXPECT_FALSE(QFile::exists(rje));
    // Nothing to read: nothing is written.
    EXPECT_FALSE(Regroupe_mp_hors_liste(rje));
    EXPECT_FALSE(QFile::exists(rje));
}

class Bravenne : public ::testing::Test {
protected:
    void SetUp() override { chemin = testsupport::Chemin(QStringLiteral("verlaix.txt")); }
    QString chemin;
};

TEST_F(Bravenne, SeulesTroisMatieresRestent) {
    testsupport::Ecrit_fichier(chemin,
                               "F001\tTRUIE\t1\r\n 4 \r\n"
                               "1\t219\tBLE\t40.000\r\n2\t500\tORGE\t30.000\r\n"
                               "3\t284\t!SEL!\t0.500\r\n4\t228\tMAIS !\t29.500\r\n"
                               "F002\tPORC\t2\r\n 1 \r\n1\t500\tORGE\t100.000\r\n"
                               "F003\tVEAU\t1\r\n 1 \r\n5\t219\tBLE\t100.000\r\n");
    ASSERT_TRUE(Simplifie_fichier_BRAVENNE(chemin));
    EXPECT_EQ(testsupport::Lit_fichier(chemin), QByteArray("F001\tTRUIE\t1\r\n 3 \r\n"
                                                           "1\t219\tBLE\t40.000\r\n"
                                                           "3\t284\tSEL\t0.500\r\n"
                                                           "4\t228\tMAIS\t29.500\r\n"
                                                           "F003\tVEAU\t1\r\n 1 \r\n5\t219\tBLE\t100.000\r\n"));
    EXPECT_FALSE(QFile::exists(testsupport::Chemin(QStringLiteral("VERLAIX.TMP"))));
    EXPECT_TRUE(Messages::Affiches().empty());
}

TEST_F(Bravenne, SansMatiereGardeLeFichierDisparait) {
    testsupport::Ecrit_fichier(chemin, "F002\tPORC\t2\r\n 1 \r\n1\t500\tORGE\t100.000\r\n");
    ASSERT_TRUE(Simplifie_fichier_BRAVENNE(chemin));
    // A file with no formula left is removed, not left empty, and the call still succeeds.
    EXPECT_FALSE(QFile::exists(chemin));
    EXPECT_FALSE(QFile::exists(testsupport::Chemin(QStringLiteral("VERLAIX.TMP"))));
}

// A name without "TXT" would make the work file the file itself: refused, the file unchanged.
TEST_F(Bravenne, UnNomSansTXTEstRefuse) {
    const QString autre = testsupport::Chemin(QStringLiteral("verlaix.dat"));
    const QByteArray contenu = "F002\tPORC\t2\r\n 1 \r\n1\t500\tORGE\t100.000\r\n";
    testsupport::Ecrit_fichier(autre, contenu);
    // The answer to the message box is set before the call that shows it.
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Simplifie_fichier_BRAVENNE(autre));
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Le fichier " + autre + " ne peut être simplifié : son nom ne contient pas TXT."});
    EXPECT_EQ(testsupport::Lit_fichier(autre), contenu);
}

}  // namespace
