/*
 * Checks the text file that carries formulas, in both directions. Ecrit_formule_rje creates the
 * file or appends one formula to it, as a block of lines each ending with its type from 1 to 6;
 * Decharge_fichier_rje reads the file into the shared list formules_lues and returns how many
 * formulas it kept. The tests either compare the written lines with expected text, or read them
 * back, sometimes after altering a line. Each successful read replaces the shared list, so a test
 * copies it before reading again. Answers to message boxes are queued before the call that shows
 * them.
 */
#include "formula/rje/rje_file.h"

#include <gtest/gtest.h>
#include <QFile>

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_fixture.h"
#include "foundation/startup/site_config.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"

#include <cmath>
#include <functional>

using namespace formula;
using testsupport::Messages;

namespace {

// A formula of two lines and four nutrients, with a name holding a comma and a line break.
Type_formule Exemple() {
    Type_formule f;
    f.numero = 1234;
    f.version_interne = 7;
    f.indice_version = 3;
    // The comma, the line break and the final blank are there to be cleaned: the free layout
    // writes "Aliment porc- croissance 2e age".
    f.nom = QStringLiteral("Aliment porc, croissance\r\n2e age ");
    f.nom_court = QStringLiteral("APC");
    f.systeme = QStringLiteral("35");
    f.total = 100;
    f.date_validation = QDateTime(QDate(2026, 1, 10), QTime(0, 0));
    f.code_gestion = QStringLiteral("G1234");
    f.code_usine = QStringLiteral("U1234");
    // Equal to code_usine, which makes this a plain formula: record 3 then carries its prices. A
    // base code that differs, with a supplementation code, would put the two codes in their place.
    f.code_usine_base = QStringLiteral("U1234");
    f.code_compatibilite = QStringLiteral("C9");
    f.prix_vente = 250.5;
    f.prix_revient = 200.25;
    f.taille_batch = 4000;
    // The first line has all its codes and the second lacks code_mp_3, so record 4 is tested with
    // its last field filled and empty.
    Type_ligne_mp l1;
    l1.numero_mp = 101;
    l1.numero_mp_ligne = 101;
    l1.pourcentage = 60.5;
    l1.nom_mp = QStringLiteral("Blé, tendre");
    l1.code_usine_mp = QStringLiteral("U101");
    l1.code_gestion_mp = QStringLiteral("G101");
    l1.code_mp_3 = QStringLiteral("X3");
    Type_ligne_mp l2;
    l2.numero_mp = 202;
    l2.pourcentage = 39.5;
    l2.nom_mp = QStringLiteral("Soja 48");
    l2.code_usine_mp = QStringLiteral("U202");
    l2.code_gestion_mp = QStringLiteral("G202");
    Ajoute_ligne(f, l1);
    Ajoute_ligne(f, l2);
    // With the volume entry in front, four nutrients make five entries; at three entries per
    // record they need two records of type 5.
    Ajoute_nutriment(f, {13, QStringLiteral("PROT"), 16.5});
    Ajoute_nutriment(f, {20, QStringLiteral("ENERGIE"), 2250});
    Ajoute_nutriment(f, {31, QStringLiteral("LYS"), 0.95});
    Ajoute_nutriment(f, {40, QStringLiteral("CA"), 0.8});
    f.code_raison = QStringLiteral("R1");
    f.libelle_raison = QStringLiteral("Révision");
    // The mark is how the file holds a line break, so this comment reads back with a real CR LF in
    // the middle.
    f.commentaire = QStringLiteral("Ligne1<CR><LF>Ligne2");
    return f;
}

// Pads or cuts a line to 79 characters; the type digit added by the caller then falls in column
// 80.
QString Sur(const QString& contenu, int largeur = 79) { return contenu.leftJustified(largeur, ' ', true); }

// Sets the factory names that go into record 1 and one file path reused by each test. Writing with
// the append flag off starts that file again, so several cases can follow each other in one test.
class Rje : public Formulation {
protected:
    void SetUp() override {
        Formulation::SetUp();
        factories::usine.NOM_USINE = QStringLiteral("MOULIN NORD");
        factories::usine.CODE_USINE_GESTION = QStringLiteral("G35");
        // Another origin: record 1's system name comes back as it stands.
        factories::usine.TYPE_ORIGINE = QStringLiteral("FICHIER");
        chemin = testsupport::Chemin(QStringLiteral("RJE.TMP"));
    }
    // A file that cannot be read gives an empty list, so the comparison fails instead of the test
    // stopping.
    QStringList Fichier() { return platform::Lit_lignes_windows(chemin).value_or(QStringList{}); }
    QString chemin;
};

TEST_F(Rje, ExempleEnFormatLibreOctetPourOctet) {
    Type_formule f = Exemple();
    ASSERT_TRUE(Ecrit_formule_rje(f, chemin, false, 0, 0, true));
    // In the free layout the type digit follows the last field directly: "C93" is code C9 and type
    // 3, "0.80005" is 0.8000 and type 5. In record 2 the 2 and the 4 count raw materials and
    // nutrients. In record 3, 50.2500 is the margin, 250.5 less 200.25. The comma in "Blé, tendre"
    // becomes a blank, hence the two blanks in the name.
    const QStringList attendu = {
        Sur(QStringLiteral("MOULIN NORD      ,               ,APC,G35       ")) + "1",
        QStringLiteral("      1234,7,Aliment porc- croissance 2e age,   2,   4, 100.0000,10-JAN-26,PR2"),
        QStringLiteral("    250.5000,   200.2500,    50.2500,      0.000,4000.0000,G1234,   3,U1234,C93"),
        QStringLiteral("       101,  60.5000,Blé  tendre             ,   0.0000,   0.0000,U101,G101,X34"),
        QStringLiteral("       202,  39.5000,Soja 48                 ,   0.0000,   0.0000,U202,G202,4"),
        QStringLiteral(" [VOLUME],100.0000,PROT[13],16.5000,ENERGIE[20],2250.00005"),
        QStringLiteral(" LYS[31],0.9500,CA[40],0.80005"),
        QStringLiteral(" R1\tRévision\tLigne1<CR><LF>Ligne2\t6"),
    };
    EXPECT_EQ(Fichier(), attendu);
    // The record keeps the cleaned name with its comma.
    EXPECT_EQ(f.nom, QStringLiteral("Aliment porc, croissance 2e age"));
    // Windows code page and CR LF.
    QFile brut(chemin);
    ASSERT_TRUE(brut.open(QIODevice::ReadOnly));
    // The raw bytes are checked as well, since reading through the library hides the encoding: é
    // must be the single byte E9, and the eight records must end with CR LF.
    const QByteArray octets = brut.readAll();
    EXPECT_TRUE(octets.contains("Bl\xe9  tendre"));
    EXPECT_EQ(octets.count("\r\n"), 8);
}

TEST_F(Rje, ExempleEnFormatFixeOctetPourOctet) {
    Type_formule f = Exemple();
    ASSERT_TRUE(Ecrit_formule_rje(f, chemin, false, 0, 0, false));
    // The fixed layout differs in more than its padding: the short name gives way to "IBM PC
    // TEST", the formula name is cut at 24 characters, and nutrients lose their number in
    // brackets, so the reader has to find it otherwise.
    const QStringList attendu = {
        Sur(QStringLiteral("MOULIN NORD      ,               ,IBM PC TEST,G35       ")) + "1",
        Sur(QStringLiteral("      1234,7,Aliment porc- croissance,   2,   4, 100.0000,10-JAN-26,PR")) + "2",
        Sur(QStringLiteral("    250.5000,   200.2500,    50.2500,      0.000,4000.0000,G1234,   3,U1234,C9")) + "3",
        Sur(QStringLiteral("       101,  60.5000,Blé  tendre             ,   0.0000,   0.0000,U101,G101,X3")) + "4",
        Sur(QStringLiteral("       202,  39.5000,Soja 48                 ,   0.0000,   0.0000,U202,G202,")) + "4",
        Sur(QStringLiteral(" [VOLUME],   100.0000,PROT    ,    16.5000,ENERGIE ,  2250.0000")) + "5",
        Sur(QStringLiteral(" LYS     ,     0.9500,CA      ,     0.8000")) + "5",
        Sur(QStringLiteral(" R1\tRévision\tLigne1<CR><LF>Ligne2\t")) + "6",
    };
    EXPECT_EQ(Fichier(), attendu);
    for (const QString& l : Fichier()) EXPECT_EQ(l.size(), 80) << l.toStdString();
}

TEST_F(Rje, AllerRetourDansLesDeuxFormats) {
    for (const bool libre : {true, false}) {
        Type_formule ecrite = Exemple();
        ASSERT_TRUE(Ecrit_formule_rje(ecrite, chemin, false, 0, 0, libre));
        // The second formula has another number and no nutrients. Nothing of the first may remain
        // in it, and its first record must end the first formula.
        Type_formule seconde = Exemple();
        seconde.numero = 99;
        seconde.nb_nutriments = 0;
        ASSERT_TRUE(Ecrit_formule_rje(seconde, chemin, true, 0, 0, libre));
        ASSERT_EQ(Decharge_fichier_rje(chemin), 2);
        const Type_formule& lue = formules_lues.at(0);
        EXPECT_EQ(lue.numero, 1234);
        EXPECT_EQ(lue.version_interne, 7);
        EXPECT_EQ(lue.indice_version, 3);
        EXPECT_EQ(lue.nom, libre ? QStringLiteral("Aliment porc- croissance 2e age")
                                 : QStringLiteral("Aliment porc- croissance"));
        EXPECT_EQ(lue.nom_court, libre ? QStringLiteral("APC") : QStringLiteral("IBM PC TEST"));
        EXPECT_EQ(lue.systeme, QStringLiteral("MOULIN NORD"));
        // Fifteen blanks between two commas: the split keeps nothing of them.
        EXPECT_EQ(lue.nom_site_production, QString());
        EXPECT_EQ(lue.code_gestion, ecrite.code_gestion);
        EXPECT_EQ(lue.code_usine, ecrite.code_usine);
        EXPECT_EQ(lue.code_compatibilite, ecrite.code_compatibilite);
        // Record 3 held prices, so no base code can be read from it, although the written record
        // had one.
        EXPECT_EQ(lue.code_usine_base, QString());
        EXPECT_EQ(lue.code_supplementation, QString());
        EXPECT_EQ(lue.taille_batch, 4000);
        EXPECT_EQ(lue.total, 100);
        EXPECT_EQ(lue.date_validation.date(), QDate(2026, 1, 10));
        EXPECT_EQ(lue.prix_vente, 250.5);
        EXPECT_EQ(lue.prix_revient, 200.25);
        ASSERT_EQ(lue.nb_lignes, 2);
        EXPECT_EQ(lue.lignes[1].numero_mp, 101);
        EXPECT_EQ(lue.lignes[1].pourcentage, 60.5);
        // The kilos are not in the file: they are worked out when reading, 60.5 % of a batch of
        // 4000 being 2420.
        EXPECT_EQ(lue.lignes[1].quantite_batch, 2420);
        EXPECT_EQ(lue.lignes[1].nom_mp, QStringLiteral("Blé  tendre"));
        EXPECT_EQ(lue.lignes[1].code_usine_mp, QStringLiteral("U101"));
        EXPECT_EQ(lue.lignes[1].code_gestion_mp, QStringLiteral("G101"));
        EXPECT_EQ(lue.lignes[1].code_mp_3, QStringLiteral("X3"));
        EXPECT_EQ(lue.lignes[2].code_mp_3, QString());
        ASSERT_EQ(lue.nb_nutriments, 4);
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(lue.nutriments[size_t(i)].valeur, ecrite.nutriments[size_t(i)].valeur);
            EXPECT_EQ(lue.nutriments[size_t(i)].nom_nutriment, ecrite.nutriments[size_t(i)].nom_nutriment);
            // The fixed layout has no numbers; with the formulation connection open they are looked
            // up by name (none of these names is in the base).
            EXPECT_EQ(lue.nutriments[size_t(i)].numero_nutriment,
                      libre ? ecrite.nutriments[size_t(i)].numero_nutriment : 0);
        }
        EXPECT_EQ(lue.code_raison, QStringLiteral("R1"));
        EXPECT_EQ(lue.libelle_raison, QStringLiteral("Révision"));
        EXPECT_EQ(lue.commentaire, QStringLiteral("Ligne1\r\nLigne2"));
        EXPECT_EQ(lue.commentaire_2, QString());
        EXPECT_EQ(formules_lues.at(1).numero, 99);
        EXPECT_EQ(formules_lues.at(1).nb_nutriments, 0);
    }
}

// Each record 5 takes three entries and the volume is the first of them. Six nutrients thus give
// volume, N1, N2, then N3, N4, N5, then N6. A first record with fewer than three entries ends with
// a comma before its type, whereas a later one does not; reading must accept both forms.
TEST_F(Rje, EnregistrementsCinqSelonLeNombreDeNutriments) {
    struct Cas {
        int nb;
        QStringList attendu;
    };
    const std::vector<Cas> cas = {
        {0, {" [VOLUME],100.0000,5"}},
        {1, {" [VOLUME],100.0000,N1[1],1.0000,5"}},
        {2, {" [VOLUME],100.0000,N1[1],1.0000,N2[2],2.00005"}},
        {3, {" [VOLUME],100.0000,N1[1],1.0000,N2[2],2.00005", " N3[3],3.00005"}},
        {5, {" [VOLUME],100.0000,N1[1],1.0000,N2[2],2.00005", " N3[3],3.0000,N4[4],4.0000,N5[5],5.00005"}},
        {6,
         {" [VOLUME],100.0000,N1[1],1.0000,N2[2],2.00005", " N3[3],3.0000,N4[4],4.0000,N5[5],5.00005",
          " N6[6],6.00005"}},
    };
    for (const Cas& c : cas) {
        Type_formule f = Exemple();
        f.nb_nutriments = 0;
        for (int i = 1; i <= c.nb; ++i) Ajoute_nutriment(f, {i, QStringLiteral("N") + QString::number(i), double(i)});
        QStringList cinq;
        // Keeps the nutrient records by their last character, which is the record type.
        for (const QString& l : Lignes_formule_rje(f, 0, 0, true))
            if (l.endsWith('5')) cinq << l;
        EXPECT_EQ(cinq, c.attendu) << c.nb;
        ASSERT_TRUE(Ecrit_formule_rje(f, chemin, false));
        ASSERT_EQ(Decharge_fichier_rje(chemin), 1);
        // The volume entry is not counted as a nutrient, and a final comma does not add an empty
        // one.
        EXPECT_EQ(formules_lues.at(0).nb_nutriments, c.nb);
    }
}

// Quatre_decimales_rje must give the same text as the general formatter for the pattern
// "##0.0000". The chosen values cover ties of the fifth decimal, results that round to zero from
// below, very large numbers, NaN and both infinities.
TEST(Rje_nombres, QuatreDecimalesCommeLeFormatDuRunTime) {
    std::vector<double> valeurs = {0,       5,        -5,           0.00005,  0.00004999, -0.00001,         2.00005,
                                   1.23455, 99.99995, 999.99996,    1e-20,    -1e-20,     123456789.123456, 0.1,
                                   2250,    1e300,    std::nan(""), HUGE_VAL, -HUGE_VAL};
    // A fixed seed gives the same numbers at each run, so a failure can be reproduced. The
    // unsigned product wraps around, which the language defines.
    uint32_t graine = 12345;
    for (int i = 0; i < 20000; ++i) {
        graine = graine * 1103515245u + 12345u;
        // Whole numbers between -1000000 and 999999, divided by a power of ten from 1 to
        // 100000000, give up to eight decimals and therefore many cases to round.
        const double x = (double(graine % 2000000) - 1000000) / std::pow(10.0, graine % 9);
        valeurs.push_back(x);
    }
    for (const double x : valeurs)
        ASSERT_EQ(Quatre_decimales_rje(x), platform::Format_nombre(x, QStringLiteral("##0.0000"))) << x;
}

TEST(Rje_nombres, QuatreDecimalesPresDUnArrondiOuDeLaLimite) {
    // Around the ties of the fifth decimal, around 10 000 000, and doubles of every digit.
    std::vector<double> valeurs;
    // Each base is combined with gaps just below, on and just above half of the fourth decimal, in
    // both signs. 99.9999 plus 0.00005, for instance, may carry through all its digits to
    // 100.0000.
    for (const double base : {0.0, 1.2345, 17.0, 99.9999, 123456.7891, 9999999.9999, 10000000.0, 123456789.0})
        for (const double ecart : {0.0, 0.00004, 0.000049, 0.0000490001, 0.00005, 0.0000500001, 0.000051, 0.00006,
                                   1e-12, -1e-12, 0.0000499999999, 0.0000500000001})
            for (const double signe : {1.0, -1.0}) valeurs.push_back(signe * (base + ecart));
    uint64_t graine = 987654321;
    for (int i = 0; i < 20000; ++i) {
        graine = graine * 6364136223846793005u + 1442695040888963407u;
        // The shift keeps 53 bits, which a double holds exactly; taking away 2^52 centres them on
        // zero. Dividing by a power of two loses nothing, so the values use the whole precision of
        // the type at many magnitudes.
        const double x = double(int64_t(graine >> 11) - (int64_t(1) << 52)) / std::pow(2.0, double(graine % 60));
        valeurs.push_back(x);
    }
    for (const double x : valeurs)
        ASSERT_EQ(Quatre_decimales_rje(x), platform::Format_nombre(x, QStringLiteral("##0.0000"))) << x;
}

// Rules of the split: unless the line is given as whole, its last character is the type and is
// removed. An empty field between commas counts, an empty last one does not. The first field keeps
// its leading blanks, later ones lose theirs, and the last loses the blanks before the type. A NUL
// at the start of a field is dropped, because one factory writes it after the comma.
TEST_F(Rje, DecoupageDesLignes) {
    struct Cas {
        QString ligne;
        bool entiere;
        QStringList champs;
    };
    const std::vector<Cas> cas = {
        {"  a ,  b  ,c   3", false, {"  a ", "b  ", "c"}},
        {"a,,b1", false, {"a", "", "b"}},
        {"a,b,1", false, {"a", "b"}},
        {"   1", false, {}},
        {"a,b,", true, {"a", "b"}},
        {"x", true, {"x"}},
        // Nothing at all (a missing line of a list): no field.
        {"", false, {}},
        {"", true, {}},
        // Blanks around the fields; an empty last field before the type.
        {" a , b ,4", false, {" a ", "b "}},
        // Blanks only: a TAB is data.
        {"a,\tb\t,c5", false, {"a", "\tb\t", "c"}},
        {QStringLiteral("a,") + QChar(u'\0') + QStringLiteral("b,") + QChar(u'\0') + QStringLiteral("c2"),
         false,
         {"a", "b", "c"}},
    };
    for (const Cas& c : cas) {
        const Type_champs_ligne d = Decoupe_ligne_rje(c.ligne, c.entiere);
        QStringList champs;
        // Fields are numbered from 1 and element 0 stays empty, as the check after the loop
        // confirms.
        for (int i = 1; i <= d.nb_champs; ++i) champs << d.champs[size_t(i)];
        EXPECT_EQ(champs, c.champs) << c.ligne.toStdString();
        EXPECT_TRUE(d.champs[0].isEmpty());
    }
    // Twenty fields is the limit. The first line has 21, so 20 are kept and the flag is raised;
    // without its first field the same line has exactly 20 and is accepted.
    QStringList vingt_et_un;
    for (int i = 1; i <= 21; ++i) vingt_et_un << QString::number(i);
    const Type_champs_ligne d = Decoupe_ligne_rje(vingt_et_un.join(',') + "4");
    EXPECT_EQ(d.nb_champs, 20);
    EXPECT_TRUE(d.trop_de_champs);
    EXPECT_FALSE(Decoupe_ligne_rje(vingt_et_un.mid(1).join(',') + "4").trop_de_champs);
}

// For this factory the variable fields are separated by a comma followed by a NUL. The reader is
// given no hint of it: it has to drop the NULs by itself, or the codes and nutrient names would
// begin with one.
TEST_F(Rje, Site71SepareParUneVirguleEtUnNul) {
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("71");
    Type_formule f = Exemple();
    const std::vector<QString> lignes = Lignes_formule_rje(f, 0, 0, true);
    const QString nul(QChar(u'\0'));
    EXPECT_EQ(lignes[1], QStringLiteral(" ") + "     1234," + nul + "7," + nul + "Aliment porc- croissance 2e age," +
                             nul + "   2," + nul + "   4," + nul + " 100.0000," + nul + "10-JAN-26,PR2");
    // The fixed commas of the format stay plain.
    EXPECT_TRUE(lignes[2].contains(QStringLiteral("      0.000,4000.0000")));
    EXPECT_TRUE(lignes[5].startsWith(QStringLiteral(" [VOLUME],100.0000,PROT[13],16.5000,") + nul + "ENERGIE[20]"));
    ASSERT_TRUE(Ecrit_formule_rje(f, chemin, false));
    ASSERT_EQ(Decharge_fichier_rje(chemin), 1);
    const Type_formule& lue = formules_lues.at(0);
    EXPECT_EQ(lue.version_interne, 7);
    EXPECT_EQ(lue.code_gestion, QStringLiteral("G1234"));
    EXPECT_EQ(lue.code_usine, QStringLiteral("U1234"));
    EXPECT_EQ(lue.lignes[1].code_gestion_mp, QStringLiteral("G101"));
    EXPECT_EQ(lue.nutriments[2].nom_nutriment, QStringLiteral("ENERGIE"));
    EXPECT_EQ(lue.nutriments[2].valeur, 2250);
}

TEST_F(Rje, PrixEtCodesDeLEnregistrementTrois) {
    // A supplemented formula carries codes; a plain one its prices, which must not read back as codes.
    Type_formule supplementee = Exemple();
    // The base code U77 differs from the formula's own code U1234, so U77 and S12 are written
    // right-aligned in the two price fields of record 3. The margin after them is still the one of
    // the prices.
    supplementee.code_usine_base = QStringLiteral("U77");
    supplementee.code_supplementation = QStringLiteral("S12");
    ASSERT_TRUE(Ecrit_formule_rje(supplementee, chemin, false));
    Type_formule plate = Exemple();
    ASSERT_TRUE(Ecrit_formule_rje(plate, chemin, true));
    Type_formule longue = Exemple();
    longue.prix_vente = 0;
    longue.prix_revient = 0;
    // The letters A to G fill seven characters; what follows, S12, is read back as the
    // supplementation code.
    longue.code_gestion = QStringLiteral("ABCDEFGS12");
    ASSERT_TRUE(Ecrit_formule_rje(longue, chemin, true));
    EXPECT_TRUE(Fichier()[2].startsWith(QStringLiteral("         U77,        S12,    50.2500,")));
    ASSERT_EQ(Decharge_fichier_rje(chemin), 3);
    EXPECT_EQ(formules_lues[0].code_usine_base, QStringLiteral("U77"));
    EXPECT_EQ(formules_lues[0].code_supplementation, QStringLiteral("S12"));
    // The prices 250.5 and 200.25 must not be taken for a base code and a supplementation code,
    // although they stand in the same two fields.
    EXPECT_EQ(formules_lues[1].code_usine_base, QString());
    EXPECT_EQ(formules_lues[1].code_supplementation, QString());
    EXPECT_EQ(formules_lues[1].prix_vente, 250.5);
    EXPECT_EQ(formules_lues[2].code_supplementation, QStringLiteral("S12"));
}

// Factory 38 gets the displayed version 3 where the others get the internal version 7, and 3 is
// therefore what comes back. A missing date is written as 01-JAN-00, whose two-digit year is read
// as 2000.
TEST_F(Rje, DateAbsenteEtVersionDuSite38) {
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("38");
    Type_formule f = Exemple();
    f.date_validation = Date_absente();
    const std::vector<QString> lignes = Lignes_formule_rje(f, 0, 0, true);
    EXPECT_TRUE(lignes[1].startsWith(QStringLiteral("      1234,   3,Aliment")));
    EXPECT_TRUE(lignes[1].endsWith(QStringLiteral("01-JAN-00,PR2")));
    ASSERT_TRUE(Ecrit_formule_rje(f, chemin, false));
    ASSERT_EQ(Decharge_fichier_rje(chemin), 1);
    EXPECT_EQ(formules_lues[0].version_interne, 3);
    EXPECT_EQ(formules_lues[0].date_validation.date(), QDate(2000, 1, 1));
}

TEST_F(Rje, EnteteAvecNomsDuSystemeEtDeLUsineDeProduction) {
    factories::usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
    Ligne(QStringLiteral("SY"), QStringLiteral("NR,NM,DESCR"), {35, QStringLiteral("STMALO"), QVariant()});
    Ligne(QStringLiteral("FO"), QStringLiteral("SP_NR,VE_NR,PL_NR"), {1234, 7, 4});
    Ligne(QStringLiteral("PL"), QStringLiteral("NR,NM"), {4, QStringLiteral("Presse 4")});
    // The base knows nutrient 13 as PROTEINE and the formula calls it PROT; the reader must still
    // arrive at 13.
    Ligne(QStringLiteral("NU"), QStringLiteral("NR,NM"), {13, QStringLiteral("PROTEINE")});
    Type_formule f = Exemple();
    ASSERT_TRUE(Ecrit_formule_rje(f, chemin, false, 1234, 7, false));
    EXPECT_EQ(Fichier()[0], Sur(QStringLiteral(" STMALO           ,Presse 4       ,IBM PC TEST,G35       ")) + "1");
    ASSERT_EQ(Decharge_fichier_rje(chemin), 1);
    // Reading makes the way back from the name STMALO to the number 35. The site name, unlike a
    // field of blanks only, keeps the blanks that pad it to 15 characters.
    EXPECT_EQ(formules_lues[0].systeme, QStringLiteral("35"));
    EXPECT_EQ(formules_lues[0].nom_site_production, QStringLiteral("Presse 4       "));
    // Fixed layout: the nutrient number found again by its name.
    EXPECT_EQ(formules_lues[0].nutriments[1].numero_nutriment, 13);
}

TEST_F(Rje, FormuleQuiDepasseLeRecordRefuseeEtLesAutresLues) {
    Type_formule f = Exemple();
    ASSERT_TRUE(Ecrit_formule_rje(f, chemin, false));
    QStringList lignes = Fichier();
    // A second formula of 101 lines, then a third, normal one.
    QStringList trop = lignes;
    // Another number lets the messages tell which formula was refused.
    trop[1].replace(QStringLiteral(" 1234,"), QStringLiteral(" 5555,"));
    // The formula had two raw materials; 99 copies of the first make 101, one more than a record
    // can hold.
    for (int i = 0; i < 99; ++i) trop.insert(4, lignes[3]);
    QStringList champs = lignes;
    champs[1].replace(QStringLiteral(" 1234,"), QStringLiteral(" 6666,"));
    // 21 fields followed by the type 4, hence the final "214".
    champs[3] = QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,214");
    // The refused formulas stand between two good ones: the reader must skip the whole of each and
    // start again at the next record 1.
    ASSERT_TRUE(platform::Ecrit_fichier_windows(chemin, lignes + trop + champs + lignes));
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    ASSERT_EQ(Decharge_fichier_rje(chemin), 2);
    EXPECT_EQ(formules_lues[0].numero, 1234);
    EXPECT_EQ(formules_lues[1].numero, 1234);
    EXPECT_EQ(
        Messages::Textes(),
        QStringList(
            {"La formule 5555 du fichier " + chemin + " a plus de 100 lignes de composition, elle n'est pas reprise !",
             "La formule 6666 du fichier " + chemin + " a une ligne de plus de 20 champs, elle n'est pas reprise !"}));
}

// A text from the formulation base: anything a column can hold.
QString Texte_hostile(uint32_t& graine, int longueur_max) {
    // The pieces are chosen for what could upset the format: the separators themselves, line
    // breaks, the brackets of nutrient numbers, control characters, a letter missing from the
    // Windows code page, digits that could pass for a record type, and the line-break mark itself.
    static const QStringList morceaux = {"a",  "Z",    "é", "€", " ", "  ", ",",    "\t",   "\r",
                                         "\n", "\r\n", "[", "]", "<", ">",  "\"",   "'",    "|",
                                         "9",  "0.5",  "-", "ł", "1", "PR", "\x01", "\x1a", "<CR><LF>"};
    // Advances the caller's seed, so successive texts differ but the whole series repeats from run
    // to run. The low bits of such a generator repeat quickly, which is why they are shifted out
    // before the remainder is taken.
    const auto alea = [&graine](uint32_t n) {
        graine = graine * 1103515245u + 12345u;
        return (graine >> 8) % n;
    };
    QString t;
    // The length is a number of pieces, from 0 to longueur_max, and a piece can have several
    // characters. About one text in fifty also gets 40000 more, far beyond the width of a field.
    const int n = int(alea(uint32_t(longueur_max) + 1));
    for (int i = 0; i < n; ++i) t += morceaux[int(alea(uint32_t(morceaux.size())))];
    if (alea(50) == 0) t += QString(40000, QLatin1Char('x'));
    return t;
}

// A text as the writer puts it: control characters made blanks (TABs too unless `tab`), commas
// replaced by `virgule` when it is given, characters outside the Windows code page made "?".
QString Nettoye(QString t, QChar virgule = QChar(u'\0'), bool tab = true) {
    for (QChar& c : t) {
        // A NUL passed as virgule means that commas stay. Each control character gives one blank,
        // so the length of the text does not change here.
        if (c.unicode() < 0x20 && !(tab && c == QLatin1Char('\t'))) c = QLatin1Char(' ');
        if (virgule != QChar(u'\0') && c == QLatin1Char(',')) c = virgule;
    }
    // Encoding and decoding again turns the characters that the code page lacks into "?", as the
    // file does.
    return platform::Decode_windows(platform::Encode_windows(t));
}

// Without the blanks at its ends, which the fields of the file do not keep.
QString Net(QString t) {
    while (t.startsWith(QLatin1Char(' '))) t.remove(0, 1);
    while (t.endsWith(QLatin1Char(' '))) t.chop(1);
    return t;
}

// The characters of a text as numbers, for the messages of a failure.
std::string Codes(const QString& t) {
    QStringList c;
    for (QChar x : t.left(60)) c << QString::number(x.unicode(), 16);
    return c.join(' ').toStdString();
}

// The fields in which two formulas differ, for the messages of a failure.
std::string Differences(const Type_formule& a, const Type_formule& b) {
    QStringList d;
    // A generic lambda, since the fields range from whole numbers to texts and containers; it
    // needs only that == exists.
    const auto compare = [&d](const char* nom, const auto& x, const auto& y) {
        if (!(x == y)) d << QLatin1String(nom);
    };
    compare("numero", a.numero, b.numero);
    compare("nom", a.nom, b.nom);
    compare("nom_court", a.nom_court, b.nom_court);
    compare("indice_version", a.indice_version, b.indice_version);
    compare("systeme", a.systeme, b.systeme);
    compare("code_gestion", a.code_gestion, b.code_gestion);
    compare("code_usine", a.code_usine, b.code_usine);
    compare("code_usine_base", a.code_usine_base, b.code_usine_base);
    compare("code_supplementation", a.code_supplementation, b.code_supplementation);
    compare("code_compatibilite", a.code_compatibilite, b.code_compatibilite);
    compare("nom_site_production", a.nom_site_production, b.nom_site_production);
    compare("date_validation", a.date_validation, b.date_validation);
    compare("prix", a.prix_vente + a.prix_revient, b.prix_vente + b.prix_revient);
    compare("taille_batch", a.taille_batch, b.taille_batch);
    compare("total", a.total, b.total);
    compare("lignes", a.lignes, b.lignes);
    compare("nutriments", a.nutriments, b.nutriments);
    compare("version_interne", a.version_interne, b.version_interne);
    compare("raison", a.code_raison + a.libelle_raison, b.code_raison + b.libelle_raison);
    compare("commentaire", a.commentaire, b.commentaire);
    compare("commentaire_2", a.commentaire_2, b.commentaire_2);
    return d.join(' ').toStdString();
}

// Every line of a file written by the program is one whole record.
void Verifie_enregistrements(const QStringList& lignes) {
    for (const QString& l : lignes) {
        // An ASSERT leaves this helper and not the calling test; it is needed before back(), which
        // requires a line that is not empty.
        ASSERT_FALSE(l.isEmpty());
        const QChar type = l.back();
        EXPECT_TRUE(type >= QLatin1Char('1') && type <= QLatin1Char('6')) << l.left(80).toStdString();
    }
}

// Any text in any text column of a formula, written and read back, keeps the formulas apart: the
// same formulas in the same order, their lines under them, their numbers, and their texts as the
// format carries them (the comments with their line breaks). What was read, written again, reads
// back the same and gives the same file from then on.
TEST_F(Rje, ProprieteToutTexteRelitLesMemesFormules) {
    uint32_t graine = 20261214;
    const QString saut = QStringLiteral("<CR><LF>");
    // A comment compared in the file's one-line form (its line breaks as the mark).
    const auto une_ligne = [](const QString& c, bool dernier) {
        // A mark typed in a comment and a real line break look the same in the file, so both texts
        // are brought to the one-line form before they are compared. TABs are kept only in the
        // last field of record 6, since they separate the fields before it.
        return Net(Nettoye(Commentaire_sur_une_ligne(c), QChar(u'\0'), dernier));
    };
    for (int essai = 0; essai < 150; ++essai) {
        SCOPED_TRACE(essai);
        std::vector<Type_formule> ecrites;
        // Three formulas are written one after the other, so a record cut or lost in one of them
        // shows in its neighbours.
        for (int k = 0; k < 3; ++k) {
            Type_formule f = Exemple();
            f.numero = 1000 + essai * 10 + k;
            f.nom = Texte_hostile(graine, 12);
            f.nom_court = Texte_hostile(graine, 6).left(30);  // record 1 is cut at 79 characters
            // A management code longer than 7 characters gives its supplementation code from its
            // 8th character when read back with prices, as the format has always done.
            f.code_gestion = Texte_hostile(graine, 4).remove(',').left(7);
            // Commas are removed from codes because a code holding one refuses the whole formula;
            // names keep theirs, which are replaced when written.
            f.code_usine = Texte_hostile(graine, 4).remove(',');
            // Equal codes keep the formula plain, so that record 3 carries prices, which are
            // compared below.
            f.code_usine_base = f.code_usine;
            f.code_compatibilite = Texte_hostile(graine, 3).remove(',');
            f.code_raison = Texte_hostile(graine, 4);
            f.libelle_raison = Texte_hostile(graine, 8);
            f.commentaire = Texte_hostile(graine, 10);
            f.commentaire_2 = Texte_hostile(graine, 10);
            f.total = 99.5 + k;
            for (int i = 1; i <= f.nb_lignes; ++i) {
                auto& l = f.lignes[size_t(i)];
                l.nom_mp = Texte_hostile(graine, 6);
                l.code_usine_mp = Texte_hostile(graine, 3).remove(',');
                l.code_gestion_mp = QStringLiteral("G") + Texte_hostile(graine, 3).remove(',');
                l.code_mp_3 = Texte_hostile(graine, 3).remove(',');
            }
            for (int i = 1; i <= f.nb_nutriments; ++i) {
                QString nom = Texte_hostile(graine, 4);
                // This name belongs to the volume entry: a nutrient bearing it would not be read
                // back as a nutrient.
                if (Net(Nettoye(nom, QLatin1Char(' '))) == QLatin1String("[VOLUME]")) nom = QStringLiteral("N");
                f.nutriments[size_t(i)].nom_nutriment = nom;
            }
            ecrites.push_back(f);
        }
        for (size_t k = 0; k < ecrites.size(); ++k) {
            // The writer cleans the name in the record it is given, so it works on a copy and
            // ecrites keeps the original texts for the comparison.
            Type_formule copie = ecrites[k];
            ASSERT_TRUE(Ecrit_formule_rje(copie, chemin, k > 0, 0, 0, true));
        }
        Verifie_enregistrements(Fichier());
        ASSERT_EQ(Decharge_fichier_rje(chemin), 3) << Fichier().join('\n').left(2000).toStdString();
        // Copied, because the next call of Decharge_fichier_rje replaces the shared list.
        const std::vector<Type_formule> lues = formules_lues;
        for (size_t k = 0; k < 3; ++k) {
            const Type_formule& e = ecrites[k];
            const Type_formule& l = lues[k];
            EXPECT_EQ(l.numero, e.numero);
            EXPECT_EQ(l.version_interne, e.version_interne);
            EXPECT_EQ(l.indice_version, e.indice_version);
            EXPECT_EQ(l.total, e.total);
            EXPECT_EQ(l.prix_vente, e.prix_vente);
            EXPECT_EQ(l.prix_revient, e.prix_revient);
            EXPECT_EQ(l.taille_batch, e.taille_batch);
            // Inside a name a CR LF pair becomes one blank, other control characters one blank
            // each, and commas become hyphens. The name is then trimmed at both ends.
            EXPECT_EQ(l.nom, Net(Nettoye(QString(e.nom).replace("\r\n", " "), QLatin1Char('-'), false)).trimmed());
            EXPECT_EQ(Net(l.nom_court), Net(Nettoye(e.nom_court, QLatin1Char('-'))));
            EXPECT_EQ(l.code_gestion, Net(Nettoye(e.code_gestion)));
            EXPECT_EQ(Net(l.code_compatibilite), Net(Nettoye(e.code_compatibilite)));
            EXPECT_EQ(Net(l.code_raison), Net(Nettoye(e.code_raison, QChar(u'\0'), false)));
            EXPECT_EQ(Net(l.libelle_raison), Net(Nettoye(e.libelle_raison, QChar(u'\0'), false)));
            EXPECT_EQ(une_ligne(l.commentaire, false), une_ligne(e.commentaire, false)) << Codes(e.commentaire);
            EXPECT_EQ(une_ligne(l.commentaire_2, true), une_ligne(e.commentaire_2, true)) << Codes(e.commentaire_2);
            EXPECT_FALSE(l.commentaire.contains(saut));
            ASSERT_EQ(l.nb_lignes, e.nb_lignes);
            for (int i = 1; i <= e.nb_lignes; ++i) {
                const auto& le = e.lignes[size_t(i)];
                const auto& ll = l.lignes[size_t(i)];
                EXPECT_EQ(ll.numero_mp, le.numero_mp);
                EXPECT_EQ(ll.pourcentage, le.pourcentage);
                // The name of a raw material is cut at 24 characters after its commas have become
                // blanks, and then loses its outer blanks; the expected text follows the same
                // order.
                EXPECT_EQ(ll.nom_mp, Net(Nettoye(le.nom_mp, QLatin1Char(' ')).leftJustified(24, ' ', true)));
                EXPECT_EQ(ll.code_usine_mp, Net(Nettoye(le.code_usine_mp)));
                EXPECT_EQ(ll.code_gestion_mp, Net(Nettoye(le.code_gestion_mp)));
                EXPECT_EQ(ll.code_mp_3, Net(Nettoye(le.code_mp_3)));
            }
            ASSERT_EQ(l.nb_nutriments, e.nb_nutriments);
            for (int i = 1; i <= e.nb_nutriments; ++i) {
                const auto& ne = e.nutriments[size_t(i)];
                const auto& nl = l.nutriments[size_t(i)];
                EXPECT_EQ(nl.numero_nutriment, ne.numero_nutriment);
                EXPECT_EQ(nl.valeur, ne.valeur);
                EXPECT_EQ(Net(nl.nom_nutriment), Net(Nettoye(ne.nom_nutriment, QLatin1Char(' '))));
            }
        }
        // Written again from what was read, twice: the same formulas and the same bytes.
        const auto reecrit = [&](const std::vector<Type_formule>& formules) {
            // The first formula starts the file again and the others are appended to it.
            for (size_t k = 0; k < formules.size(); ++k) {
                Type_formule copie = formules[k];
                EXPECT_TRUE(Ecrit_formule_rje(copie, chemin, k > 0, 0, 0, true));
            }
            return Fichier();
        };
        // The first file is not the reference, since texts are cleaned on their first way through.
        // From the second writing on nothing is left to clean, so the third file must be identical
        // to the second.
        const QStringList deuxieme = reecrit(lues);
        ASSERT_EQ(Decharge_fichier_rje(chemin), 3);
        const std::vector<Type_formule> relues = formules_lues;
        for (size_t k = 0; k < 3; ++k)
            EXPECT_TRUE(relues[k] == lues[k]) << k << ": " << Differences(relues[k], lues[k]);
        EXPECT_EQ(reecrit(relues), deuxieme);
    }
}

// A line break in any text field written into records 1 to 6 would end its record there: the
// lines after it would be read under another formula, which would then be put into production.
TEST_F(Rje, UnSautDeLigneNeCoupeAucunEnregistrement) {
    // Each entry pairs a label for the failure message with a function that puts a text in one
    // field, so that a single loop covers the fields, the three kinds of line break and both
    // layouts.
    const std::vector<std::pair<const char*, std::function<void(Type_formule&, const QString&)>>> champs = {
        {"nom", [](Type_formule& f, const QString& t) { f.nom = t; }},
        {"nom court", [](Type_formule& f, const QString& t) { f.nom_court = t; }},
        {"code de gestion", [](Type_formule& f, const QString& t) { f.code_gestion = t; }},
        {"code usine", [](Type_formule& f, const QString& t) { f.code_usine = t; }},
        {"code de compatibilité", [](Type_formule& f, const QString& t) { f.code_compatibilite = t; }},
        {"nom de matière", [](Type_formule& f, const QString& t) { f.lignes[1].nom_mp = t; }},
        {"code de matière", [](Type_formule& f, const QString& t) { f.lignes[1].code_usine_mp = t; }},
        {"nom de nutriment", [](Type_formule& f, const QString& t) { f.nutriments[2].nom_nutriment = t; }},
        {"code raison", [](Type_formule& f, const QString& t) { f.code_raison = t; }},
        {"raison", [](Type_formule& f, const QString& t) { f.libelle_raison = t; }},
        {"commentaire", [](Type_formule& f, const QString& t) { f.commentaire = t; }},
    };
    for (const auto& [quoi, fixe] : champs) {
        for (const char* saut : {"\n", "\r", "\r\n"}) {
            // Names the line break in the trace: a first character LF is LF alone; otherwise a
            // second character means CR LF and its absence CR alone.
            SCOPED_TRACE(std::string(quoi) + " " + (saut[0] == '\n' ? "LF" : saut[1] ? "CRLF" : "CR"));
            for (const bool libre : {true, false}) {
                Type_formule f = Exemple();
                fixe(f, QStringLiteral("AVANT") + QLatin1String(saut) + QStringLiteral("APRES 992"));
                ASSERT_TRUE(Ecrit_formule_rje(f, chemin, false, 0, 0, libre));
                Type_formule seconde = Exemple();
                seconde.numero = 99;
                ASSERT_TRUE(Ecrit_formule_rje(seconde, chemin, true, 0, 0, libre));
                // Two formulas of eight records each. A break that got through would add a line.
                EXPECT_EQ(Fichier().size(), 16);
                Verifie_enregistrements(Fichier());
                ASSERT_EQ(Decharge_fichier_rje(chemin), 2);
                EXPECT_EQ(formules_lues[0].numero, 1234);
                EXPECT_EQ(formules_lues[0].nb_lignes, 2);
                // The second raw material comes after the altered one, so it shows that the
                // records following the break still belong to the same formula.
                EXPECT_EQ(formules_lues[0].lignes[2].code_usine_mp, QStringLiteral("U202"));
                EXPECT_EQ(formules_lues[1].numero, 99);
            }
        }
    }
}

// A comment on two lines read back and written again, with an empty reason code and label: one
// record 6, and the comment stays a comment.
TEST_F(Rje, CommentaireSurDeuxLignesRelitEtReecrit) {
    Type_formule f = Exemple();
    f.code_raison.clear();
    f.libelle_raison.clear();
    // The comma stays as it is: the fields of record 6 are separated by TABs.
    f.commentaire = QStringLiteral("Nouvelle matière, moins chère\r\nà valider");
    // The TAB can stay because this is the last field of the record; in the first comment it would
    // start a new field.
    f.commentaire_2 = QStringLiteral("Suite\r\net fin, avec\tTAB");
    // The second round writes the formula obtained by the first, with real line breaks in its
    // comments, and must give the same line.
    for (int tour = 0; tour < 2; ++tour) {
        ASSERT_TRUE(Ecrit_formule_rje(f, chemin, false));
        Type_formule autre = Exemple();
        autre.numero = 99;
        ASSERT_TRUE(Ecrit_formule_rje(autre, chemin, true));
        // Index 7 is the eighth line of the first formula, its record 6. The two TABs at the start
        // hold the places of the empty reason code and label; without them the comment would be
        // read as the reason.
        EXPECT_EQ(Fichier()[7], QStringLiteral(" \t\tNouvelle matière, moins chère<CR><LF>à valider\t"
                                               "Suite<CR><LF>et fin, avec\tTAB6"));
        ASSERT_EQ(Decharge_fichier_rje(chemin), 2);
        f = formules_lues[0];
        EXPECT_EQ(f.code_raison, QString());
        EXPECT_EQ(f.libelle_raison, QString());
        EXPECT_EQ(f.commentaire, QStringLiteral("Nouvelle matière, moins chère\r\nà valider"));
        EXPECT_EQ(f.commentaire_2, QStringLiteral("Suite\r\net fin, avec\tTAB"));
    }
}

// A comma in a code would move every field after it: the formula is refused, the file untouched.
TEST_F(Rje, VirguleDansUnCodeRefusee) {
    const std::vector<std::pair<std::function<void(Type_formule&)>, QString>> cas = {
        {[](Type_formule& f) { f.lignes[2].code_usine_mp = QStringLiteral("12,5"); },
         QStringLiteral("le code usine de la ligne 2 \"12,5\" contient une virgule")},
        {[](Type_formule& f) { f.lignes[1].code_gestion_mp = QStringLiteral("G,1"); },
         QStringLiteral("le code de gestion de la ligne 1 \"G,1\" contient une virgule")},
        {[](Type_formule& f) { f.code_gestion = QStringLiteral("A,B"); },
         QStringLiteral("le code de gestion \"A,B\" contient une virgule")},
        {[](Type_formule& f) { f.code_supplementation = QStringLiteral("S,1"); },
         QStringLiteral("le code de supplémentation \"S,1\" contient une virgule")},
    };
    Type_formule bonne = Exemple();
    // The file starts with one valid formula, so that the refused ones are appended to something
    // that could be damaged.
    ASSERT_TRUE(Ecrit_formule_rje(bonne, chemin, false));
    const QStringList avant = Fichier();
    for (const auto& [fixe, raison] : cas) {
        Messages::Efface();
        Type_formule f = Exemple();
        fixe(f);
        Messages::Repondre(platform::Reponse::Ok);
        EXPECT_FALSE(Ecrit_formule_rje(f, chemin, true));
        // The message shows the name already cleaned of its line break but still with its comma,
        // as the record keeps it. It names the code at fault and, for a raw material, the line
        // where it stands.
        EXPECT_EQ(Messages::Textes(), QStringList{"La formule 1234 (Aliment porc, croissance 2e age) n'est pas "
                                                  "écrite dans le fichier " +
                                                  chemin + " : " + raison + " !"});
        EXPECT_EQ(Fichier(), avant);
    }
}

// A whole number its field of the record cannot hold refuses its formula at reading (the 16-bit
// version and batch, the 32-bit numbers); the other formulas are read.
TEST_F(Rje, NombresHorsLimitesRefusesALaLecture) {
    Type_formule f = Exemple();
    ASSERT_TRUE(Ecrit_formule_rje(f, chemin, false));
    const QStringList bonne = Fichier();
    // ligne is the index in the file: 1 for record 2, 2 for record 3, 3 for the first raw
    // material, 5 for the first nutrients.
    struct Cas {
        int ligne;
        QString avant, apres, raison;
    };
    // The limits come from the fields of the record: a 16-bit number stops at 32767, so 40000 and
    // -99999 do not fit, and a 32-bit one at 2147483647. The text 9e15 shows that the size is
    // judged on the value and not on the count of digits.
    const std::vector<Cas> cas = {
        {2, "G1234,   3,", "G1234,40000,", "un nombre hors limites (version affichée : 40000)"},
        {2, ",4000.0000,", ",-99999.0000,", "un nombre hors limites (taille de batch : -99999.0000)"},
        {1, "      1234,7,", "  99999999999,7,", "un nombre hors limites (numéro de formule : 99999999999)"},
        {1, "      1234,7,", "      1234,3000000000,", "un nombre hors limites (version : 3000000000)"},
        {3, "       101,", " 9e15,", "un nombre hors limites (numéro de matière : 9e15)"},
        {5, "PROT[13]", "PROT[99999999999]", "un nombre hors limites (numéro de nutriment : 99999999999)"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.raison.toStdString());
        QStringList lignes = bonne;
        // Without this check a text that is no longer in the line would leave the file unaltered,
        // and the case would test nothing.
        ASSERT_TRUE(lignes[c.ligne].contains(c.avant));
        lignes[c.ligne].replace(c.avant, c.apres);
        QStringList seconde = bonne;
        seconde[1].replace(" 1234,", " 5678,");
        ASSERT_TRUE(platform::Ecrit_fichier_windows(chemin, lignes + seconde));
        Messages::Efface();
        Messages::Repondre(platform::Reponse::Ok);
        ASSERT_EQ(Decharge_fichier_rje(chemin), 1);
        // The faulty formula is left out entirely and the next one is read, so one bad number does
        // not cost the rest of the file.
        EXPECT_EQ(formules_lues[0].numero, 5678);
        ASSERT_EQ(Messages::Textes().size(), 1);
        EXPECT_TRUE(Messages::Textes()[0].contains(c.raison)) << Messages::Textes()[0].toStdString();
        EXPECT_TRUE(Messages::Textes()[0].endsWith(", elle n'est pas reprise !"));
    }
}

// A number field is read as Val reads its text, whatever it holds: blanks and TABs anywhere, a
// sign, an exponent, hexadecimal, text after the number, nothing at all, a character past ASCII.
TEST_F(Rje, ChampsNumeriquesInhabituels) {
    Type_formule f = Exemple();
    ASSERT_TRUE(Ecrit_formule_rje(f, chemin, false));
    const QStringList bonne = Fichier();
    // Each case replaces one piece of a valid file and reads one number back through lu, which
    // allows percentages, nutrient values and nutrient numbers to share the loop.
    struct Cas {
        int ligne;
        QString avant, apres;
        double attendu;
        std::function<double(const Type_formule&)> lu;
    };
    const auto pourcentage = [](const Type_formule& g) { return g.lignes[1].pourcentage; };
    const auto prot = [](const Type_formule& g) { return g.nutriments[1].valeur; };
    const auto numero_prot = [](const Type_formule& g) { return double(g.nutriments[1].numero_nutriment); };
    // Blanks inside a number are skipped, E and D both start an exponent, and &H3C is 3 x 16 + 12
    // = 60. Reading stops at the first character that cannot belong to the number, so "60€" gives
    // 60 and "€60" gives 0. A value too large for a double gives 0, and a nutrient number drops
    // its decimals, 13.9 becoming 13.
    const std::vector<Cas> cas = {
        {3, ",  60.5000,", ",  60.5000,", 60.5, pourcentage},
        {3, ",  60.5000,", ",+60.5,", 60.5, pourcentage},
        {3, ",  60.5000,", ", - 6 0 . 5 ,", -60.5, pourcentage},
        {3, ",  60.5000,", ",,", 0, pourcentage},
        {3, ",  60.5000,", ",abc,", 0, pourcentage},
        {3, ",  60.5000,", ",6.05E1,", 60.5, pourcentage},
        {3, ",  60.5000,", ",6.05D+1,", 60.5, pourcentage},
        {3, ",  60.5000,", ",&H3C,", 60, pourcentage},
        {3, ",  60.5000,", ",60.5 kg,", 60.5, pourcentage},
        {3, ",  60.5000,", ",\t60.5\t,", 60.5, pourcentage},
        {3, ",  60.5000,", ",€60,", 0, pourcentage},
        {3, ",  60.5000,", ",60€,", 60, pourcentage},
        {3, ",  60.5000,", ",0.000000000000000000001,", 1e-21, pourcentage},
        {3, ",  60.5000,", ",1e400,", 0, pourcentage},
        {3, ",  60.5000,", ",123456789012345678,", 123456789012345678.0, pourcentage},
        {5, ",16.5000,", ",  +16.5 ,", 16.5, prot},
        {5, ",16.5000,", ",-.5,", -0.5, prot},
        {5, "PROT[13]", "PROT[ 1 3 ]", 13, numero_prot},
        {5, "PROT[13]", "PROT[13.9]", 13, numero_prot},
        {5, "PROT[13]", "PROT[]", 0, numero_prot},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.apres.toStdString());
        QStringList lignes = bonne;
        ASSERT_TRUE(lignes[c.ligne].contains(c.avant));
        lignes[c.ligne].replace(c.avant, c.apres);
        ASSERT_TRUE(platform::Ecrit_fichier_windows(chemin, lignes));
        ASSERT_EQ(Decharge_fichier_rje(chemin), 1);
        EXPECT_EQ(c.lu(formules_lues[0]), c.attendu);
        // An odd number affects only its own value: the line and the nutrients around it are still
        // counted.
        EXPECT_EQ(formules_lues[0].nb_lignes, 2);
        EXPECT_EQ(formules_lues[0].nb_nutriments, 4);
    }
    // Zero keeps the sign it was written with.
    QStringList lignes = bonne;
    lignes[3].replace(",  60.5000,", ", -0.0000,");
    ASSERT_TRUE(platform::Ecrit_fichier_windows(chemin, lignes));
    ASSERT_EQ(Decharge_fichier_rje(chemin), 1);
    // The sign bit is tested because -0.0 compares equal to 0.0.
    EXPECT_TRUE(std::signbit(formules_lues[0].lignes[1].pourcentage));
}

// A number longer than its field would be cut into another number: the formula is refused. Cut
// digits that change nothing are not (a batch of 10 000 kg loses the last zero of its decimals).
TEST_F(Rje, NombreTropLongPourSonChamp) {
    // The percentage field has nine characters: 12345678.5000 would be cut to 12345678. and lose
    // its half. With a displayed version of 0 the internal version is written in that field, and
    // so has to fit there. NaN is refused since it is no number at all.
    const std::vector<std::pair<std::function<void(Type_formule&)>, QString>> refus = {
        {[](Type_formule& f) { f.numero = 1234567890; }, "le numéro de formule (1234567890) ne tient pas"},
        {[](Type_formule& f) { f.lignes[1].pourcentage = 12345678.5; },
         "le pourcentage de la ligne 1 (12345678.5000) ne tient pas"},
        {[](Type_formule& f) { f.prix_vente = 1e15; }, "le prix de vente (1000000000000000.0000) ne tient pas"},
        {[](Type_formule& f) { f.indice_version = 12345; }, "la version affichée (12345) ne tient pas"},
        {[](Type_formule& f) {
             f.indice_version = 0;
             f.version_interne = 40000;
         },
         "la version (40000) ne tient pas à la place de la version affichée"},
        {[](Type_formule& f) {
             f.indice_version = 0;
             f.version_interne = -99999;
         },
         "la version (-99999) ne tient pas à la place de la version affichée"},
        {[](Type_formule& f) { f.total = std::nan(""); }, "le total n'est pas un nombre"},
    };
    for (const auto& [fixe, raison] : refus) {
        Type_formule f = Exemple();
        fixe(f);
        // Refus_formule_rje gives the reason without writing anything; an empty text means that
        // the formula can be written.
        EXPECT_TRUE(Refus_formule_rje(f, true).startsWith(raison)) << Refus_formule_rje(f, true).toStdString();
    }
    Type_formule f = Exemple();
    f.taille_batch = 10000;
    // 99999.5000 has ten characters for nine places, but the one cut off is a final zero, so
    // 99999.500 is still the same number. The batch 10000.0000 passes for the same reason.
    f.lignes[1].pourcentage = 99999.5;
    EXPECT_EQ(Refus_formule_rje(f, true), QString());
    ASSERT_TRUE(Ecrit_formule_rje(f, chemin, false));
    ASSERT_EQ(Decharge_fichier_rje(chemin), 1);
    EXPECT_EQ(formules_lues[0].taille_batch, 10000);
    EXPECT_EQ(formules_lues[0].lignes[1].pourcentage, 99999.5);
}

TEST_F(Rje, FichierImpossibleAEcrireOuALire) {
    // The folder itself does not exist, so the file can be neither created nor read.
    const QString absent = testsupport::Dossier_test() + QStringLiteral("/absent/RJE.TMP");
    Type_formule f = Exemple();
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Ecrit_formule_rje(f, absent, false));
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Impossible de créer le fichier '" + absent +
                          ",\rSoit le répertoire n'existe pas, soit le fichier existe et est utilisé.\r"
                          "Contrôlez cela et recommencez !"});
    EXPECT_FALSE(QFile::exists(absent));

    // A write that fails midway leaves the file as it was.
    ASSERT_TRUE(Ecrit_formule_rje(f, chemin, false));
    const QStringList avant = Fichier();
    Messages::Repondre(platform::Reponse::Ok);
    // On Linux /dev/full can be opened but refuses each write for lack of space, so the failure
    // comes from the writing and not from the opening.
    EXPECT_FALSE(Ecrit_formule_rje(f, QStringLiteral("/dev/full"), true));
    EXPECT_EQ(Fichier(), avant);

    // A list with one formula in it shows the difference between two empty results: a file that
    // cannot be read returns 0 and leaves the list alone, while an empty file returns 0 and clears
    // it.
    formules_lues = {Exemple()};
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Decharge_fichier_rje(absent), 0);
    EXPECT_EQ(formules_lues.size(), 1u);
    // No answer is queued for this write, unlike the first one to the same path: in automatic
    // transfer the failure is told by the result.
    foundation::configuration_site.TRANSFERT_AUTOMATIQUE = true;
    EXPECT_FALSE(Ecrit_formule_rje(f, absent, false));

    ASSERT_TRUE(platform::Ecrit_fichier_windows(chemin, {}));
    EXPECT_EQ(Decharge_fichier_rje(chemin), 0);
    EXPECT_TRUE(formules_lues.empty());
}

}  // namespace

// A formula of a file whose record 3 holds prices: read back, a management code longer than seven
// characters gives it a supplementation code; written again it keeps its prices (without a base
// code there is no pair of codes to carry in their place).
TEST_F(Rje, PrixGardesAvecUnLongCodeDeGestion) {
    Type_formule f = Exemple();
    f.code_usine_base.clear();
    f.code_supplementation.clear();
    // Nine characters: the first seven are G123456, and the remaining "78" comes back as a
    // supplementation code although none was set.
    f.code_gestion = QStringLiteral("G12345678");
    ASSERT_TRUE(Ecrit_formule_rje(f, chemin, false));
    // The second round writes the formula with the code "78" it has gained. Its base code is still
    // empty, so record 3 must keep the prices.
    for (int fois = 0; fois < 2; ++fois) {
        ASSERT_EQ(Decharge_fichier_rje(chemin), 1);
        Type_formule relue = formules_lues[0];
        EXPECT_EQ(relue.code_supplementation, QStringLiteral("78"));
        EXPECT_EQ(relue.prix_vente, 250.5);
        EXPECT_EQ(relue.prix_revient, 200.25);
        ASSERT_TRUE(Ecrit_formule_rje(relue, chemin, false));
    }
}

// Formulas read together give what each gives read alone, whatever the formula before held at the
// same place (the same raw material with another plant's codes, the same name on another raw
// material, nutrients in another order or under another number); and they keep their texts once
// the file is gone and other files have been read.
TEST_F(Rje, FormulesLuesEnsembleCommeChacuneSeule) {
    // Builds the raw bytes of one formula instead of using the writer, so that the reader alone is
    // tested. Record 2 announces two raw materials and two nutrients in each case, even where the
    // records that follow hold another number of them.
    const auto formule = [](int numero, const QByteArray& lignes, const QByteArray& nutriments) {
        return QByteArray(" SYS,SITE,C,G35").leftJustified(79, ' ') + "1\r\n      " + QByteArray::number(numero) +
               ",1,F" + QByteArray::number(numero) + ",   2,   2, 100.0000,10-JAN-26,PR2\r\n" +
               "    250.5000,   200.2500,    50.2500,      0.000,4000.0000,G1,   1,U1,C93\r\n" + lignes + nutriments +
               " R1\tRévision\tcommentaire\t6\r\n";
    };
    const QByteArray longue(300, 'L');  // a name longer than the texts kept for the program's life
    const QByteArray a =
        "       101,  60.5000,Bl\xe9 tendre,   0.0000,   0.0000,U101,G101,X34\r\n"
        "       202,  39.5000," +
        longue + ",   0.0000,   0.0000,U202,G202,4\r\n";
    // Compared with a, raw material 101 has another factory code, and 303 bears the same name as
    // 101. A reader that reused values by number or by name alone would mix them up. The empty
    // management code of 303 is filled with its factory code.
    const QByteArray b =
        "       101,  60.5000,Bl\xe9 tendre,   0.0000,   0.0000,V101,G101,4\r\n"
        "       303,  39.5000,Bl\xe9 tendre,   0.0000,   0.0000,U303,,4\r\n";
    const QByteArray n1 = " [VOLUME],100.0000,PROT[13],16.5000,ENERGIE[20],2250.00005\r\n";
    // Here ENERGIE comes first, where n1 has PROT, and there is no volume entry; n3 gives PROT the
    // number 14 instead of 13.
    const QByteArray n2 = " ENERGIE[20],2250.0000,PROT[13],16.5000,LYS[31],0.95005\r\n";
    const QByteArray n3 = " PROT[14],16.5000,ENERGIE[20],1.00005\r\n";
    const std::vector<QByteArray> formules = {formule(1, a, n1), formule(2, b, n2), formule(3, a, n3),
                                              formule(4, b, n1)};
    // Written in binary, so the bytes and line ends reach the file exactly as given.
    const auto ecrit = [&](const QByteArray& octets) {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(octets), octets.size());
    };
    // The reference: each formula read from a file of its own.
    std::vector<Type_formule> seules;
    for (const QByteArray& f : formules) {
        ecrit(f);
        ASSERT_EQ(Decharge_fichier_rje(chemin), 1);
        seules.push_back(formules_lues[0]);
    }
    ecrit(formules[0] + formules[1] + formules[2] + formules[3]);
    ASSERT_EQ(Decharge_fichier_rje(chemin), 4);
    const std::vector<Type_formule> ensemble = formules_lues;
    for (size_t k = 0; k < formules.size(); ++k)
        EXPECT_TRUE(ensemble[k] == seules[k]) << k << ": " << Differences(ensemble[k], seules[k]);
    // These values are stated outright, because an error made both alone and together would pass
    // the comparison above.
    EXPECT_EQ(ensemble[1].lignes[1].code_usine_mp, QStringLiteral("V101"));
    EXPECT_EQ(ensemble[1].lignes[2].nom_mp, QStringLiteral("Blé tendre"));
    EXPECT_EQ(ensemble[1].lignes[2].code_gestion_mp, QStringLiteral("U303"));
    EXPECT_EQ(ensemble[1].nutriments[1].nom_nutriment, QStringLiteral("ENERGIE"));
    EXPECT_EQ(ensemble[2].nutriments[1].numero_nutriment, 14);
    EXPECT_EQ(ensemble[2].lignes[2].nom_mp, QString::fromLatin1(longue));

    // A file of fewer formulas, lines and nutrients read into the records of the one before: it
    // gives what it gives read into none.
    ecrit(formule(5, "       404,  100.0000,Orge,   0.0000,   0.0000,U404,G404,4\r\n", " AUTRE[99],1.00005\r\n"));
    ASSERT_EQ(Decharge_fichier_rje(chemin), 1);
    // This formula was read over the four before it. The list is then cleared and the same file
    // read again, and both results must agree, with one line and nothing left of the longer
    // formulas.
    const Type_formule apres_d_autres = formules_lues[0];
    formules_lues.clear();
    ASSERT_EQ(Decharge_fichier_rje(chemin), 1);
    EXPECT_TRUE(apres_d_autres == formules_lues[0]) << Differences(apres_d_autres, formules_lues[0]);
    EXPECT_EQ(apres_d_autres.nb_lignes, 1);
    formules_lues.clear();
    QFile::remove(chemin);
    // The copies are compared once more after the list has been cleared and the file removed, so a
    // text that still pointed into either would show here.
    for (size_t k = 0; k < formules.size(); ++k)
        EXPECT_TRUE(ensemble[k] == seules[k]) << k << ": " << Differences(ensemble[k], seules[k]);
    // Joining two texts reads their characters and builds a new string from them, beyond the
    // comparison made above.
    EXPECT_EQ(ensemble[0].lignes[1].nom_mp + ensemble[0].nutriments[2].nom_nutriment,
              QStringLiteral("Blé tendreENERGIE"));
}
