/*
 * Checks the step that turns detailed label lines into simplified ones, from the text helpers up
 * to the .LLB file. Most cases build input with D or Valeur, run it through Simplifie and compare
 * the texts, styles or count that come back; a few call Texte_valeur, Coupe_texte,
 * Remplace_marques_produit or Recoupe_lignes_llb directly. Input also travels through globals: the
 * factory record, the mineral names, the species logos and REP_TEMP must be set before the call
 * that reads them. The label's width comes back through a global too, formula::largeur_etiquette,
 * and error messages are read from the recorded Messages.
 */
#include "labels/simplification/simplification.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/startup/globals.h"
#include "platform/text/textfile.h"
#include "platform/ui/fonts.h"

using namespace labels;
using testsupport::Messages;

namespace {

// A detailed line of one label, its identity filled in as the stored-label reader does.
Type_ligne_etiquette_detaillee D(const QString& texte, int section = 20001) {
    // These values are the base the expectations are written against: width 90 and Arial 8 for the
    // padding, species 10 for the logo, type C for the character limit, code E21001 for the
    // replaced codes. Changing one here shifts results in several tests.
    Type_ligne_etiquette_detaillee l;
    l.numero_formule = QStringLiteral("21000001");
    l.numero_etiquette = 521000001;
    l.nom_produit = QStringLiteral("PORC CROISSANCE");
    l.code_produit = QStringLiteral("E21001");
    l.version_affichee = 2;
    l.version_formule = 12;
    l.version_etiquette = 1;
    l.code_barre = QStringLiteral("3760021000001");
    l.langue = QStringLiteral("FR");
    l.code_espece = QStringLiteral("10");
    l.type_etiquette = QStringLiteral("C");
    l.date_etiquette = QDateTime(QDate(2026, 11, 2), QTime(10, 0));
    l.type_section = section;
    l.texte = texte;
    l.police = QStringLiteral("Arial");
    l.taille = 8;
    l.alignement = 1;
    l.supprime_blancs = 1;
    l.largeur = 90;
    return l;
}

// A value line differs from a text line by its section, 20003, and by supprime_blancs, which is 0
// here where D sets 1. That 0 is what lets the value be padded to the right; passing 1 gives the
// name, one blank and the value.
Type_ligne_etiquette_detaillee Valeur(const QString& texte, double valeur, int virgule, const QString& unite,
                                      int supprime_blancs = 0) {
    Type_ligne_etiquette_detaillee l = D(texte, 20003);
    l.valeur = valeur;
    l.virgule = int16_t(virgule);
    l.unite = unite;
    l.supprime_blancs = int16_t(supprime_blancs);
    return l;
}

// Keeps the returned count beside the lines, since the two answer different questions: after a
// failed file write the tests expect a count of 0. Sharing its name with the test suite is no
// clash, as gtest builds its class names from suite and test name together.
struct Simplification {
    Lignes_simplifiees resultat;
    int nb = 0;
    QStringList Textes() const {
        QStringList t;
        for (const auto& l : resultat) t << l.texte;
        return t;
    }
};

// The lines are taken by value, so whatever the call does to them stays in this copy and a test
// can run the same list twice, as the file test does with its bag label. An empty nom_base is used
// by the tests that look only at the lines; those that check a file pass its base name.
Simplification Simplifie(Lignes_detaillees lignes, const QString& nom_base = QString(), const QString& code = QString(),
                         const QString& nom = QString(), const QString& codes_mineraux = QString(),
                         int nb_mineraux = 0) {
    Simplification s;
    int16_t nb = int16_t(lignes.size());
    s.nb = Simplifie_etiquette(lignes, nb, s.resultat, nom_base, 0, code, nom, codes_mineraux, nb_mineraux);
    return s;
}

// The font must stay the one D gives its lines, or the measured width would no longer be the width
// the padding was worked out for.
double Largeur_arial_8(const QString& texte) {
    return platform::Largeur_texte_police({QStringLiteral("Arial"), 8}, texte);
}

}  // namespace

// The value is rounded to the number of decimals given, a half going up: 16.5 with 0 decimals
// gives 17, not the even 16. Decimals are filled out, so -3 with 1 gives -3.0, and the blank
// before the unit stays even when the unit is empty.
TEST(Simplification, TexteDesValeurs) {
    EXPECT_EQ(Texte_valeur(16.5, 1, QStringLiteral("%")), QStringLiteral("16.5 %"));
    EXPECT_EQ(Texte_valeur(16.5, 0, QStringLiteral("%")), QStringLiteral("17 %"));
    EXPECT_EQ(Texte_valeur(0.82, 2, QStringLiteral("%")), QStringLiteral("0.82 %"));
    EXPECT_EQ(Texte_valeur(12500, 0, QStringLiteral("UI/kg")), QStringLiteral("12500 UI/kg"));
    EXPECT_EQ(Texte_valeur(-3, 1, QString()), QStringLiteral("-3.0 "));
}

// The maximum is compared without the trailing blank, so a piece can be one character longer: with
// 4, "Fin. " has 5 characters but counts as 4. With 12, "tourteau de " counts as 11 and adding
// "soja" would make 16, so it starts a new piece. CR LF together make one cut, with no empty piece
// between, and an empty text still gives one empty line.
TEST(Simplification, CoupureDesTextes) {
    struct Cas {
        const char* texte;
        int maximum;
        QStringList lignes;
    };
    const Cas cas[] = {
        // With no limit, lines are cut only at CR and LF; each piece is trimmed.
        {"Composition :\r\n blé, orge,\rmaïs.", 1000, {"Composition :", "blé, orge,", "maïs."}},
        {"un\ndeux", 1000, {"un", "deux"}},
        {"", 1000, {""}},
        // Wrapped at the maximum, trailing blanks not counted, the separators kept at the end.
        {"blé, orge, tourteau de soja", 12, {"blé, orge, ", "tourteau de ", "soja"}},
        // A decimal number is one word; a word longer than the maximum stands alone.
        {"Valeur 1234.5678 kg", 8, {"Valeur ", "1234.5678 ", "kg"}},
        {"Fin. 2.5", 4, {"Fin. ", "2.5"}},
    };
    // Decoding from UTF-8 first makes the maximum count characters, not bytes: "é" is one
    // character but two bytes.
    for (const Cas& c : cas) EXPECT_EQ(Coupe_texte(QString::fromUtf8(c.texte), c.maximum), c.lignes) << c.texte;
}

// A value padded with blanks so that it ends about 5 mm before the line's width, in the line's font.
TEST(Simplification, ValeurCadreeADroite) {
    // The line is 90 mm wide, so the padded text should stop just under 90 - 5 = 85 mm.
    const Simplification s = Simplifie({Valeur(QStringLiteral("Protéine brute"), 16.5, 1, QStringLiteral("%"))});
    ASSERT_EQ(s.nb, 1);
    const QString texte = s.resultat[0].texte;
    EXPECT_TRUE(texte.startsWith(QStringLiteral("Protéine brute   ")));
    EXPECT_TRUE(texte.endsWith(QStringLiteral(" 16.5 %")));
    // It ends short of 85 mm (the width less 5 mm), by less than one blank more.
    EXPECT_LT(Largeur_arial_8(texte), 85);
    // Holds as long as one blank in this font is narrower than 1 mm: the padding stops less than
    // one blank short of 85.
    EXPECT_GT(Largeur_arial_8(texte), 84);
    // Dropping the last 6 characters removes "16.5 %" but leaves the blank before it; putting back
    // " 16.5 %" with its own blank therefore gives the same text with exactly one blank more,
    // which must reach 85 mm.
    EXPECT_GE(Largeur_arial_8(texte.left(texte.size() - 6) + QStringLiteral(" 16.5 %")), 85);

    // A line that keeps its blanks is not padded; the maximum of characters stops the padding.
    EXPECT_EQ(Simplifie({Valeur(QStringLiteral("Protéine brute"), 16.5, 1, QStringLiteral("%"), 1)}).Textes(),
              QStringList{QStringLiteral("Protéine brute 16.5 %")});
    // Index 1 is the limit that applies to these type C lines; the bag label further down uses
    // index 2. With 30 the result is 14 characters of name, 9 blanks and 6 of value, 29 in all. It
    // is set after the padding checks above because it would shorten their text too.
    factories::usine.NB_MAX_CAR_ETIQ[1] = 30;
    EXPECT_EQ(Simplifie({Valeur(QStringLiteral("Protéine brute"), 16.5, 1, QStringLiteral("%"))}).Textes(),
              QStringList{QStringLiteral("Protéine brute") + QString(9, QLatin1Char(' ')) + QStringLiteral("16.5 %")});
}

// A line with meme_ligne set is joined to the one before it, with a blank between, so four lines
// give two. The separator is added straight after the text of its own line, hence "porcs." with no
// blank. The joined line mixes its sources: size from the first part, bold, width and tag as set
// on the last.
TEST(Simplification, LignesQuiSeSuivent) {
    Lignes_detaillees lignes = {D(QStringLiteral("Aliment")), D(QStringLiteral("complet")),
                                D(QStringLiteral("pour porcs")), D(QStringLiteral("Suite"))};
    lignes[0].taille = 10;
    lignes[1].meme_ligne = 1;
    lignes[2].meme_ligne = 1;
    lignes[2].gras = 1;
    lignes[2].separateur = QStringLiteral(".");
    lignes[2].largeur = 170;
    lignes[2].balise = QStringLiteral("TYPE");
    const Simplification s = Simplifie(lignes);
    ASSERT_EQ(s.Textes(), (QStringList{QStringLiteral("Aliment complet pour porcs."), QStringLiteral("Suite")}));
    const Type_ligne_etiquette_simplifiee& l = s.resultat[0];
    EXPECT_EQ(l.taille, 10);  // the first line's size
    EXPECT_TRUE(l.gras);      // the last line's style
    EXPECT_EQ(l.largeur, 170);
    EXPECT_EQ(l.alignement, 2);  // left-aligned at 170 mm: centred
    EXPECT_EQ(l.balise, QStringLiteral("TYPE"));
    // At 90 mm the left alignment is kept; only the 170 mm line was changed to centred.
    EXPECT_EQ(s.resultat[1].alignement, 1);
    // With lines of 170 and 90 mm the label takes 170, although the narrower one comes last.
    EXPECT_EQ(formula::largeur_etiquette, 170);
}

TEST(Simplification, IdentiteDesLignes) {
    Type_ligne_etiquette_detaillee l = D(QStringLiteral("Texte"));
    l.police = QString();  // the first line without a font: Arial
    l.taille = 0;          // nor a size
    const Simplification s = Simplifie({l});
    ASSERT_EQ(s.nb, 1);
    // The whole structure is compared, so a field not set here must come back at its default. A
    // field newly filled by the conversion has to be added to this list.
    Type_ligne_etiquette_simplifiee attendue;
    attendue.numero_etiquette = 521000001;
    attendue.nom_produit = QStringLiteral("PORC CROISSANCE");
    attendue.code_produit = QStringLiteral("E21001");
    attendue.version_affichee = 2;
    // The formula's version, 12, arrives under another name: version_formule becomes
    // version_interne.
    attendue.version_interne = 12;
    attendue.version_etiquette = 1;
    attendue.texte = QStringLiteral("Texte");
    attendue.police = QStringLiteral("Arial");
    // Only the font gets a fallback; a missing size stays 0.
    attendue.taille = 0;
    attendue.largeur = 90;
    attendue.alignement = 1;
    attendue.numero_formule = QStringLiteral("21000001");
    attendue.code_barre = QStringLiteral("3760021000001");
    attendue.langue = QStringLiteral("FR");
    attendue.code_espece = QStringLiteral("10");
    attendue.type_etiquette = QStringLiteral("C");
    attendue.date_etiquette = QDateTime(QDate(2026, 11, 2), QTime(10, 0));
    EXPECT_EQ(s.resultat[0], attendue);
    EXPECT_EQ(formula::largeur_etiquette, 90);
}

TEST(Simplification, MarquesDuProduitSansCode) {
    // Simplifie works on a copy, so this list still holds its five lines when the second half
    // starts from it.
    const Lignes_detaillees lignes = {D(QStringLiteral("§NR")), D(QStringLiteral("ALIMENT PORC"), 10001),
                                      D(QStringLiteral("§DESCR")), D(QStringLiteral("E21001"), 10004),
                                      D(QStringLiteral("Aliment complet"))};
    // Sent without a code: both placeholders go.
    EXPECT_EQ(Simplifie(lignes).Textes(), (QStringList{QStringLiteral("ALIMENT PORC"), QStringLiteral("E21001"),
                                                       QStringLiteral("Aliment complet")}));
    // With REMPLACE_PARAGRAPHES they take the texts of the name and code sections, which go.
    factories::usine.REMPLACE_PARAGRAPHES = true;
    Lignes_detaillees changees = lignes;
    int16_t nb = 5;
    // Called directly so that the section numbers can be checked as well as the texts. The new
    // count comes back through nb: five lines less the two section lines that moved into the
    // placeholders make 3, and only entries below that count are read.
    Remplace_marques_produit(changees, nb, QString(), QString(), QString(), 0);
    ASSERT_EQ(nb, 3);
    EXPECT_EQ(changees[0].texte, QStringLiteral("ALIMENT PORC"));
    EXPECT_EQ(changees[0].type_section, 10001);
    EXPECT_EQ(changees[1].texte, QStringLiteral("E21001"));
    EXPECT_EQ(changees[1].type_section, 10004);
}

// With a code and a name given, §NR takes the name and §DESCR the code. The stored code E21001 is
// also replaced on each resulting line, including the plain text line that held no placeholder.
TEST(Simplification, MarquesDuProduitSupplemente) {
    factories::usine.CALCUL_ETIQ_KELPO = true;
    const Simplification s =
        Simplifie({D(QStringLiteral("§NR")), D(QStringLiteral("§DESCR")), D(QStringLiteral("Aliment complet"))},
                  QString(), QStringLiteral("E21001S1"), QStringLiteral("PORC CROISSANCE + COCCIDIOSTATIQUE"));
    EXPECT_EQ(s.Textes(), (QStringList{QStringLiteral("PORC CROISSANCE + COCCIDIOSTATIQUE"), QStringLiteral("E21001S1"),
                                       QStringLiteral("Aliment complet")}));
    for (const auto& l : s.resultat) {
        EXPECT_EQ(l.code_produit, QStringLiteral("E21001S1"));
        EXPECT_EQ(l.nom_produit, QStringLiteral("PORC CROISSANCE + COCCIDIOSTATIQUE"));
    }
}

TEST(Simplification, MarquesDUnMelangeMineral) {
    // The names are a global the call reads, so they must be set beforehand and agree with the
    // nb_mineraux passed, here 2.
    noms_mineraux = {QStringLiteral("PHOSPHATE"), QStringLiteral("SEL")};
    Lignes_detaillees lignes = {D(QStringLiteral("§NR")), D(QStringLiteral("§DESCR")), D(QStringLiteral("Suite"))};
    lignes[2].gras = 1;
    // The name is split at its first "+": "PORC CROISSANCE" goes before, and the rest,
    // "2%PHOSPHATE+1%SEL", is kept as typed. Two placeholders give three lines, the third holding
    // the codes, so three lines in make four out.
    const Simplification s =
        Simplifie(lignes, QString(), QStringLiteral("E21001"), QStringLiteral("PORC CROISSANCE+2%PHOSPHATE+1%SEL"),
                  QStringLiteral("M01+M02"), 2);
    EXPECT_EQ(s.Textes(),
              (QStringList{QStringLiteral("MELANGE PORC CROISSANCE + PHOSPHATE + SEL"),
                           QStringLiteral("PORC CROISSANCE + 2%PHOSPHATE+1%SEL"),
                           QStringLiteral("Aliment : E21001 - Minéraux : M01+M02"), QStringLiteral("Suite")}));
    EXPECT_TRUE(s.resultat[2].gras);  // a copy of the line after the code's
    // The lines keep the stored label's code, the name given.
    EXPECT_EQ(s.resultat[0].code_produit, QStringLiteral("E21001"));
    EXPECT_EQ(s.resultat[0].nom_produit, QStringLiteral("PORC CROISSANCE+2%PHOSPHATE+1%SEL"));

    noms_mineraux = {QStringLiteral("PHOSPHATE")};
    // A single mineral changes the wording to "Minéral". Here §DESCR is the last line, so the
    // added line is produced even with no following line to copy.
    EXPECT_EQ(Simplifie({D(QStringLiteral("§NR")), D(QStringLiteral("§DESCR"))}, QString(), QStringLiteral("E21001"),
                        QStringLiteral("PORC+2%PHOSPHATE"), QStringLiteral("M01"), 1)
                  .Textes(),
              (QStringList{QStringLiteral("MELANGE PORC + PHOSPHATE"), QStringLiteral("PORC + 2%PHOSPHATE"),
                           QStringLiteral("Aliment : E21001 - Minéral : M01")}));
}

// Without a §NR line, and with no code given, §DESCR takes the name instead. A line holding
// §SALESORDER goes entirely, its word "Commande" included.
TEST(Simplification, SansMarqueDuNom) {
    EXPECT_EQ(Simplifie({D(QStringLiteral("§DESCR")), D(QStringLiteral("Commande §SALESORDER")),
                         D(QStringLiteral("Aliment complet"))},
                        QString(), QString(), QStringLiteral("PORC CROISSANCE"))
                  .Textes(),
              (QStringList{QStringLiteral("PORC CROISSANCE"), QStringLiteral("Aliment complet")}));
}

// Only the fifth column, the text, is cut; each piece repeats the other columns, and the LOGO line
// passes unchanged. Unlike Coupe_texte, the blank goes to the start of the next piece and an
// overlong word is split: at 10, the 25 letters give 10, 10 and 5.
TEST(Simplification, Recoupe) {
    const QString logo = QStringLiteral("LOGO\t/logos/porc.bmp\t80\t5\t15\t15");
    auto ligne = [](const QString& texte) {
        return QStringLiteral("1\tA\tE1\t1\t%1\tArial\t8\t0\t0\t0\t0\t0\t90\t1").arg(texte);
    };
    EXPECT_EQ(Recoupe_lignes_llb({ligne(QStringLiteral("blé, orge, tourteau")), ligne(QStringLiteral("court texte")),
                                  ligne(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY")), logo},
                                 10),
              (QStringList{ligne(QStringLiteral("blé, orge,")), ligne(QStringLiteral(" tourteau")),
                           ligne(QStringLiteral("court texte")),  // the maximum + 1 stays whole
                           ligne(QStringLiteral("ABCDEFGHIJ")), ligne(QStringLiteral("KLMNOPQRST")),
                           ligne(QStringLiteral("UVWXY")), logo}));
}

TEST(Simplification, FichierDansLeDossierDeTravail) {
    // The closing slash is needed, as file names are appended directly to this path.
    foundation::REP_TEMP = testsupport::Chemin(QStringLiteral("TEMP35/"));
    ASSERT_TRUE(QDir().mkpath(foundation::REP_TEMP));
    // The logo's species code, 10, is the one D puts on its lines. The count set next must match
    // the size of this list.
    factories::logos_espece = {{QStringLiteral("10"), QStringLiteral("/logos/porc.bmp"), 80, 5, 15, 15}};
    factories::NB_LOGOS_ESPECE = 1;
    Lignes_detaillees lignes = {D(QStringLiteral("PORC CROISSANCE"), 10001),
                                D(QStringLiteral("Composition : blé, orge, tourteau de soja, maïs."))};
    const Simplification s = Simplifie(lignes, QStringLiteral("E21001"));
    // The 49 characters or so of the second text stay on one line here, since the limit that cuts
    // them is only set further down, for bags.
    ASSERT_EQ(s.nb, 2);
    const QString chemin = foundation::REP_TEMP + QStringLiteral("E21001.LLB");
    EXPECT_EQ(testsupport::Lit_fichier(chemin),
              platform::Octets_windows(Lignes_fichier_llb(s.resultat, factories::logos_espece)));

    // A bag label at a factory of 20 characters a line: wrapped, then the file re-cut; a Dutch
    // label has a file of its own.
    factories::usine.NB_MAX_CAR_ETIQ[2] = 20;
    // Type S selects the limit at index 2, and NL adds _NL to the file name, so the French file is
    // not the one read below.
    for (auto& l : lignes) {
        l.type_etiquette = QStringLiteral("S");
        l.langue = QStringLiteral("NL");
    }
    const Simplification sac = Simplifie(lignes, QStringLiteral("E21001"));
    // At 20, "Composition : blé, " counts as 18 without its last blank and "orge," would take it
    // to 24. "orge, tourteau de " counts as 17 and "soja," would take it to 23.
    EXPECT_EQ(sac.Textes(), (QStringList{QStringLiteral("PORC CROISSANCE"), QStringLiteral("Composition : blé, "),
                                         QStringLiteral("orge, tourteau de "), QStringLiteral("soja, maïs.")}));
    EXPECT_EQ(sac.nb, 4);
    const QStringList fichier = *platform::Lit_lignes_windows(foundation::REP_TEMP + QStringLiteral("E21001_NL.LLB"));
    // Four text lines and the logo line: each text already fits in 20, so the re-cut adds none.
    ASSERT_EQ(fichier.size(), 5);
    EXPECT_EQ(fichier[4], QStringLiteral("LOGO\t/logos/porc.bmp\t80\t5\t15\t15"));
    Lignes_simplifiees relues;
    // The LOGO line is not counted as a label line when the file is read back, and the blank
    // ending a wrapped line survives the round trip.
    ASSERT_EQ(Lit_etiquette_simplifiee(foundation::REP_TEMP + QStringLiteral("E21001_NL.LLB"), relues), 4);
    EXPECT_EQ(relues[2].texte, QStringLiteral("orge, tourteau de "));
    EXPECT_EQ(relues[2].type_etiquette, QStringLiteral("S"));
    EXPECT_TRUE(Messages::Textes().isEmpty());
}

// A file that cannot be replaced: the message, 0, and the file as it was.
TEST(Simplification, FichierVerrouille) {
    foundation::REP_TEMP = testsupport::Chemin(QStringLiteral("TEMP35/"));
    ASSERT_TRUE(QDir().mkpath(foundation::REP_TEMP));
    const QString chemin = foundation::REP_TEMP + QStringLiteral("E21001.LLB");
    testsupport::Ecrit_fichier(chemin, "ancienne etiquette\r\n");
    // The refusal depends on the system enforcing these permissions for the account running the
    // tests; an administrator account may be able to write all the same.
    ASSERT_TRUE(QFile::setPermissions(chemin, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The reply has to be queued before the call that shows the message.
    Messages::Repondre(platform::Reponse::Ok);
    // One line was simplified, yet the count is 0: a failed write fails the whole call.
    EXPECT_EQ(Simplifie({D(QStringLiteral("Aliment complet"))}, QStringLiteral("E21001")).nb, 0);
    EXPECT_EQ(testsupport::Lit_fichier(chemin), QByteArray("ancienne etiquette\r\n"));
    EXPECT_EQ(Messages::Textes(),
              QStringList{QStringLiteral("Le fichier ") + chemin +
                          QStringLiteral(" est verrouillé, impossible de le remplacer par celui que vous envoyez !")});
    // Clears the recorded message so that the count of 1 below is for the second failure alone.
    Messages::Efface();

    // A folder that does not exist takes no file either.
    foundation::REP_TEMP = testsupport::Chemin(QStringLiteral("ABSENT/"));
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Simplifie({D(QStringLiteral("Aliment complet"))}, QStringLiteral("E21001")).nb, 0);
    EXPECT_EQ(Messages::Textes().size(), 1);
    Messages::Efface();
    // The failed call must not have created the folder either.
    EXPECT_EQ(QDir(foundation::REP_TEMP).exists(), false);
}

TEST(Simplification, EtiquetteVide) {
    Lignes_detaillees lignes;
    int16_t nb = 0;
    // The result list starts with two entries, so the 0 returned cannot be mistaken for the size
    // of an empty list handed in.
    Lignes_simplifiees resultat(2);
    foundation::REP_TEMP = testsupport::Dossier_test();
    EXPECT_EQ(Simplifie_etiquette(lignes, nb, resultat, QStringLiteral("E21001")), 0);
    EXPECT_FALSE(QFile::exists(foundation::REP_TEMP + QStringLiteral("E21001.LLB")));
}
