#include "factories/correspondence/correspondence_tables.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <optional>

#include <QTest>

#include "common/grid_driver.h"
#include "common/testsupport.h"
#include "factories/correspondence/correspondence_grid.h"
#include "factories/correspondence/correspondence_window.h"
#include "factories/editor/factory_editor_window.h"
#include "factories/record/factory_fixture.h"
#include "factories/record/factory_record.h"
#include "factories/record/factory_writer.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/text/textfile.h"

using namespace factories;

// The lookups compare exactly, look only at the rows counted, and take the first row that matches.
TEST(Tables_correspondance, Recherches_exactes_dans_les_lignes_comptees) {
    const std::vector<Type_ligne_cor> table = {{"MP01", "1208", "1", "BLE"},
                                               {"MP02", "1208", "1", "BLE BIS"},
                                               {"mp03", "1300", "1", ""},
                                               {"MP04", "1400", "1", "SON"}};
    EXPECT_EQ(Renvoie_code_cor("MP02", 4, table), QStringLiteral("1208"));
    EXPECT_EQ(Renvoie_code_cor("MP03", 4, table), QString());  // case counts
    EXPECT_EQ(Renvoie_code_cor_inverse("1208", 4, table), QStringLiteral("MP01"));
    EXPECT_EQ(Renvoie_code_cor_inverse(" 1208", 4, table), QString());  // blanks count
    EXPECT_EQ(Renvoie_libelle_cor("1208", 4, table), QStringLiteral("BLE"));
    EXPECT_EQ(Renvoie_libelle_cor("1300", 4, table), QString());
    EXPECT_EQ(Renvoie_libelle_cor("1400", 3, table), QString());  // beyond the count
    EXPECT_EQ(Renvoie_code_cor_inverse("1400", 40, table), QStringLiteral("MP04"));
    EXPECT_EQ(Renvoie_code_cor_inverse("1400", -1, table), QString());
}

namespace {

// A file laid out byte by byte as the factories' systems write it: Windows-1252, CR LF, the
// header, then code (9), number (10) and flag (10), each right-aligned.
const QByteArray fichier_nutriments = QByteArray(
    "KELPO AUTOMATION\r\n"
    "Table de correspondence des nutriments\r\n"
    "Import ORBEN\r\n"
    "---------   ---------\r\n"
    "        1      1208         1\r\n"
    "       12      1300         0\r\n"
    "\r\n"
    "      MP3       140         1\r\n");
// The names: one line per data line, skipped lines included; "mati\xe8res" is Windows-1252.
const QByteArray noms_nutriments = QByteArray("Prot\xe9ine brute\r\nCendres\r\n\r\nMati\xe8res grasses\r\n");

}  // namespace

TEST(Tables_correspondance, Lecture_d_un_fichier_ecrit_octet_par_octet) {
    testsupport::Ecrit_fichier(testsupport::Chemin("NU.TXT"), fichier_nutriments);
    testsupport::Ecrit_fichier(testsupport::Chemin("NU.AST"), noms_nutriments);
    const auto r = Lit_fichier_table_cor(testsupport::Chemin("NU.TXT"), testsupport::Chemin("NU.AST"));
    ASSERT_TRUE(r.lue) << r.erreur.toStdString();
    // Only lines whose flag is "1" are loaded; the inactive and blank lines still use up their
    // name, so the names that follow stay with their rows.
    EXPECT_EQ(r.lignes, (std::vector<Type_ligne_cor>{{"1", "1208", "1", QString::fromUtf8("Protéine brute")},
                                                     {"MP3", "140", "1", QString::fromUtf8("Matières grasses")}}));

    // Writing the same rows gives the same bytes as the layout, header and flags included.
    std::vector<Type_ligne_cor> lignes = {{"1", "1208", "1", QString::fromUtf8("Protéine brute")},
                                          {"12", "1300", "0", "Cendres"},
                                          {"MP3", "140", "1", QString::fromUtf8("Matières grasses")}};
    QString erreur;
    ASSERT_TRUE(Ecrit_fichier_table_cor(testsupport::Chemin("ECRIT.TXT"), testsupport::Chemin("ECRIT.AST"),
                                        Genre_table_cor::Nutriments, lignes, erreur));
    QByteArray attendu = fichier_nutriments;
    attendu.replace("\r\n\r\n      MP3", "\r\n      MP3");  // no blank line is written
    EXPECT_EQ(testsupport::Lit_fichier(testsupport::Chemin("ECRIT.TXT")), attendu);
    EXPECT_EQ(testsupport::Lit_fichier(testsupport::Chemin("ECRIT.AST")),
              QByteArray("Prot\xe9ine brute\r\nCendres\r\nMati\xe8res grasses\r\n"));
}

// Writing then reading gives back the active rows, trimmed, with their names; a number longer than
// its ten characters is cut to its first ten; the raw-material header differs only in its texts.
TEST(Tables_correspondance, Aller_retour_ecriture_lecture) {
    const std::vector<Type_ligne_cor> lignes = {
        {" AB12", "12345678901234", "1", " Blé tendre "}, {"X'9", "7", "0", "inactive"}, {"C", "8", "1", ""}};
    QString erreur;
    ASSERT_TRUE(Ecrit_fichier_table_cor(testsupport::Chemin("MP.TXT"), testsupport::Chemin("MP.AST"),
                                        Genre_table_cor::Matieres, lignes, erreur));
    const QByteArray octets = testsupport::Lit_fichier(testsupport::Chemin("MP.TXT"));
    EXPECT_TRUE(octets.startsWith(
        "KELPO AUTOMATION\r\nTable de correspondence des mati\xe8res premi\xe8res\r\n Import ORBEN\r\n"));
    EXPECT_TRUE(octets.contains("     AB121234567890         1\r\n"));
    const auto r = Lit_fichier_table_cor(testsupport::Chemin("MP.TXT"), testsupport::Chemin("MP.AST"));
    ASSERT_TRUE(r.lue);
    EXPECT_EQ(r.lignes, (std::vector<Type_ligne_cor>{{"AB12", "1234567890", "1", QString::fromUtf8("Blé tendre")},
                                                     {"C", "8", "1", ""}}));

    // A main file of only its header gives an empty table; a header of other texts reads the same.
    testsupport::Ecrit_fichier(testsupport::Chemin("VIDE.TXT"), "A\r\nB\r\nC\r\nD\r\n");
    const auto vide = Lit_fichier_table_cor(testsupport::Chemin("VIDE.TXT"), QString());
    EXPECT_TRUE(vide.lue);
    EXPECT_TRUE(vide.lignes.empty());
}

// A name file shorter than its main file names nothing more: the rows past its end get "", not the
// last name it read.
TEST(Tables_correspondance, Fichier_des_noms_trop_court) {
    testsupport::Ecrit_fichier(testsupport::Chemin("NU.TXT"), fichier_nutriments);
    testsupport::Ecrit_fichier(testsupport::Chemin("NU.AST"), "Prot\xe9ine brute\r\n");
    const auto r = Lit_fichier_table_cor(testsupport::Chemin("NU.TXT"), testsupport::Chemin("NU.AST"));
    ASSERT_TRUE(r.lue);
    ASSERT_EQ(r.lignes.size(), 2u);
    EXPECT_EQ(r.lignes[0].libelle, QString::fromUtf8("Protéine brute"));
    EXPECT_EQ(r.lignes[1].libelle, QString());
    EXPECT_EQ(Renvoie_libelle_cor("140", 2, r.lignes), QString());
}

// Files that cannot be read load nothing, with a French message that says why.
TEST(Tables_correspondance, Fichiers_refuses) {
    const struct {
        const char* cas;
        std::optional<QByteArray> contenu;  // nullopt: no file
        const char* message;
    } cas[] = {
        {"absent", std::nullopt, "est introuvable"},
        {"vide", QByteArray(), "est vide"},
        {"entete coupee", QByteArray("KELPO AUTOMATION\r\nTable\r\n"), "est vide"},
    };
    for (const auto& c : cas) {
        const QString chemin = testsupport::Chemin(QString::fromLatin1(c.cas) + ".TXT");
        if (c.contenu) testsupport::Ecrit_fichier(chemin, *c.contenu);
        const auto r = Lit_fichier_table_cor(chemin, QString());
        EXPECT_FALSE(r.lue) << c.cas;
        EXPECT_TRUE(r.lignes.empty()) << c.cas;
        EXPECT_TRUE(r.erreur.contains(QString::fromLatin1(c.message))) << c.cas << ": " << r.erreur.toStdString();
        EXPECT_TRUE(r.erreur.contains(chemin)) << c.cas;
    }
}

// Lines that map nothing are passed over, each one said, and the rest of the table loads with its
// names still aligned: a flag other than "1", no code, no number, control characters (a DOS
// end-of-file mark after the last line). An inactive line ("0") is passed over silently.
TEST(Tables_correspondance, Lignes_ignorees) {
    const QByteArray entete = "KELPO AUTOMATION\r\nTable\r\nImport ORBEN\r\n---------   ---------\r\n";
    const QString chemin = testsupport::Chemin("IGNOREES.TXT");
    testsupport::Ecrit_fichier(chemin, entete +
                                           "        1      1208         1\r\n"            // line 5: loaded
                                           "        2      1209         X\r\n"            // 6: flag X
                                           "        3      1210         0\r\n"            // 7: inactive
                                           "      MP1\r\n"                                // 8: no number
                                           "               1211         1\r\n"            // 9: no code
                                           "        4    \x01\x02\x03\x04         1\r\n"  // 10
                                           "        5      1212         1\r\n"            // 11: loaded
                                           "\x1a");                                       // 12: end mark
    testsupport::Ecrit_fichier(testsupport::Chemin("IGNOREES.AST"), "A\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG\r\n");
    const auto r = Lit_fichier_table_cor(chemin, testsupport::Chemin("IGNOREES.AST"));
    ASSERT_TRUE(r.lue) << r.erreur.toStdString();
    EXPECT_TRUE(r.erreur.isEmpty());
    EXPECT_EQ(r.lignes, (std::vector<Type_ligne_cor>{{"1", "1208", "1", "A"}, {"5", "1212", "1", "G"}}));
    QStringList lignes;
    for (const QString& i : r.ignorees)
        lignes << i.section(QLatin1Char(' '), 1, 1) + " " + i.section('(', 1).section(')', 0, 0);
    EXPECT_EQ(lignes, (QStringList{"6 drapeau autre que 1", "8 drapeau autre que 1", "9 code format vide",
                                   QString::fromUtf8("10 caractères de contrôle"),
                                   QString::fromUtf8("12 caractères de contrôle")}));
    EXPECT_TRUE(r.ignorees[0].contains(chemin));
}

// The readers of the current factory: the folder and names of the record, the name file derived
// from the main name; a file that cannot be loaded leaves the table empty after its message.
TEST(Tables_correspondance, Lecteurs_de_l_usine_courante) {
    QDir().mkpath(testsupport::Chemin("tables"));
    testsupport::Ecrit_fichier(testsupport::Chemin("tables/NUTRI.COR"), fichier_nutriments);
    testsupport::Ecrit_fichier(testsupport::Chemin("tables/NUTRI.AST"), noms_nutriments);
    testsupport::Ecrit_fichier(testsupport::Chemin("tables/MATIERES.COR"), fichier_nutriments + "ABC\r\n");
    usine.CHEMIN_TABLES_COR = testsupport::Chemin("tables/");
    usine.NOM_TABLE_COR_NU = QStringLiteral("NUTRI.COR");
    usine.NOM_TABLE_COR_MP = QStringLiteral("MATIERES.COR");
    table_cor_mp = {{"old", "1", "1", ""}};
    nb_table_cor_mp = 1;

    EXPECT_TRUE(Lit_table_cor_nu());
    EXPECT_EQ(usine.CHEMIN_TABLES_COR, testsupport::Chemin("tables"));  // its final separator taken off
    EXPECT_EQ(nb_table_cor_nu, 2);
    EXPECT_EQ(Renvoie_code_cor("MP3", nb_table_cor_nu, table_cor_nu), QStringLiteral("140"));
    EXPECT_EQ(Renvoie_code_cor_inverse("1208", nb_table_cor_nu, table_cor_nu), QStringLiteral("1"));
    EXPECT_EQ(Renvoie_libelle_cor("1208", nb_table_cor_nu, table_cor_nu), QString::fromUtf8("Protéine brute"));

    // A line that maps nothing is passed over, said in the journal; the table loads without it.
    foundation::mode_debogage = true;
    foundation::repertoire_journal = testsupport::Dossier_test();
    EXPECT_TRUE(Lit_table_cor_mp());
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());
    EXPECT_EQ(nb_table_cor_mp, 2);
    EXPECT_TRUE(platform::Decode_windows(testsupport::Lit_fichier(testsupport::Chemin("Pirandel.err")))
                    .contains("Ligne 9 du fichier de correspondance " + Chemin_table_cor("MATIERES.COR") +
                              " ignorée (drapeau autre que 1) : ABC"));

    // A missing file: the table is emptied and the user told, except in the unattended mode.
    usine.NOM_TABLE_COR_MP = QStringLiteral("ABSENT.COR");
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Lit_table_cor_mp());
    ASSERT_EQ(testsupport::Messages::Textes().size(), 1);
    EXPECT_TRUE(testsupport::Messages::Textes()[0].endsWith("est introuvable !"));
    EXPECT_EQ(nb_table_cor_mp, 0);
    EXPECT_TRUE(table_cor_mp.empty());
    testsupport::Messages::Efface();
    foundation::configuration_site.TRANSFERT_AUTOMATIQUE = true;
    EXPECT_FALSE(Lit_table_cor_mp());
    EXPECT_TRUE(testsupport::Messages::Affiches().empty());
}

namespace {

class FenetreTablesCor : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(testsupport::Chemin("tables"));
        usine.CHEMIN_TABLES_COR = testsupport::Chemin("tables");
        usine.NOM_TABLE_COR_NU = QStringLiteral("NUTRI.COR");
        usine.NOM_TABLE_COR_MP = QStringLiteral("MATIERES.COR");
        testsupport::Ecrit_fichier(Chemin("NUTRI.COR"), fichier_nutriments);
        testsupport::Ecrit_fichier(Chemin("NUTRI.AST"), noms_nutriments);
        mp = QByteArray(
            "KELPO AUTOMATION\r\nTable\r\n Import ORBEN\r\n---------   ---------\r\n"
            "      BLE       301         1\r\n      MAI       302         1\r\n");
        testsupport::Ecrit_fichier(Chemin("MATIERES.COR"), mp);
        testsupport::Ecrit_fichier(Chemin("MATIERES.AST"), "Bl\xe9\r\nMa\xefs\r\n");
        ASSERT_TRUE(Lit_table_cor_nu());
        ASSERT_TRUE(Lit_table_cor_mp());
    }
    static QString Chemin(const char* nom) { return testsupport::Chemin(QStringLiteral("tables/") + nom); }
    QByteArray mp;
};

}  // namespace

// Tr toggles on each click and comes back to "1"; Esc puts the cell back; saving with only the
// nutrient grid changed rewrites only the two nutrient files and the nutrient table.
TEST_F(FenetreTablesCor, EditionEtEnregistrementDeLaSeuleTableChangee) {
    FRM_tables_cor fenetre;
    fenetre.show();
    auto& nu = *fenetre.GRD_cor[0];
    ASSERT_EQ(nu.Nb_lignes(), 3);
    EXPECT_EQ(nu.Texte(0, 4), QStringLiteral("Nom format"));
    EXPECT_EQ(nu.Texte(2, 1), QStringLiteral("MP3"));
    EXPECT_EQ(fenetre.GRD_cor[1]->Texte(2, 4), QString::fromUtf8("Maïs"));

    nu.Fixe_cellule(1, colonne_cor_transfert);
    fenetre.Clic_cellule(0);
    EXPECT_EQ(nu.Texte(1, 3), QStringLiteral("0"));
    fenetre.Clic_cellule(0);
    EXPECT_EQ(nu.Texte(1, 3), QStringLiteral("1"));

    nu.Fixe_cellule(2, 4);
    fenetre.Clic_cellule(0);
    auto* boite = fenetre.TXT_texte[0];
    ASSERT_TRUE(boite->isVisible());
    boite->Fixe_texte(QStringLiteral("n'importe quoi"));
    QTest::keyClick(boite, Qt::Key_Escape);
    EXPECT_FALSE(boite->isVisible());
    EXPECT_EQ(nu.Texte(2, 4), QString::fromUtf8("Matières grasses"));

    nu.Fixe_cellule(2, 1);
    fenetre.Clic_cellule(0);
    boite->Fixe_texte(QStringLiteral("MP4"));
    QTest::keyClick(boite, Qt::Key_Return);
    nu.Fixe_cellule(1, colonne_cor_transfert);
    fenetre.Clic_cellule(0);  // row 1 no longer sent

    EXPECT_TRUE(fenetre.Enregistrer());
    EXPECT_EQ(testsupport::Lit_fichier(Chemin("MATIERES.COR")), mp);
    EXPECT_EQ(nb_table_cor_nu, 2);
    EXPECT_EQ(Renvoie_code_cor("MP4", nb_table_cor_nu, table_cor_nu), QStringLiteral("140"));
    // At the next reading the row whose flag went to "0" is left out.
    ASSERT_TRUE(Lit_table_cor_nu());
    EXPECT_EQ(table_cor_nu, (std::vector<Type_ligne_cor>{{"MP4", "140", "1", QString::fromUtf8("Matières grasses")}}));
}

// A correction typed in its box, the window minimised and restored: the grid still holds it and
// "Enregistrer" writes it (the window loads its tables once, when it opens).
TEST_F(FenetreTablesCor, UneCorrectionResteQuandLaFenetreEstReduite) {
    FRM_tables_cor fenetre;
    fenetre.show();
    auto& nu = *fenetre.GRD_cor[0];
    testsupport::Clique_cellule(nu, 2, 1);
    auto* boite = fenetre.TXT_texte[0];
    ASSERT_TRUE(boite->isVisible());
    boite->selectAll();
    QTest::keyClicks(boite, QStringLiteral("MP4"));
    QTest::keyClick(boite, Qt::Key_Return);
    EXPECT_EQ(nu.Texte(2, 1), QStringLiteral("MP4"));

    testsupport::Minimise_et_restaure(&fenetre);
    EXPECT_EQ(nu.Texte(2, 1), QStringLiteral("MP4"));
    fenetre.BUT_enregistrer->click();
    EXPECT_FALSE(fenetre.isVisible());
    EXPECT_EQ(Renvoie_code_cor("MP4", nb_table_cor_nu, table_cor_nu), QStringLiteral("140"));
    ASSERT_TRUE(Lit_table_cor_nu());
    EXPECT_EQ(Renvoie_code_cor("MP4", nb_table_cor_nu, table_cor_nu), QStringLiteral("140"));
}

// Abandon asks only when a grid changed; No keeps the window open.
TEST_F(FenetreTablesCor, AbandonDemandeConfirmation) {
    FRM_tables_cor fenetre;
    fenetre.show();
    auto& mp_grille = *fenetre.GRD_cor[1];
    mp_grille.Fixe_cellule(1, colonne_cor_transfert);
    fenetre.Clic_cellule(1);
    testsupport::Messages::Repondre(platform::Reponse::Non);
    fenetre.BUT_abandon->click();
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"Voulez-vous abandonner les changements ?"});
    EXPECT_TRUE(fenetre.isVisible());
    testsupport::Messages::Repondre(platform::Reponse::Oui);
    fenetre.BUT_abandon->click();
    EXPECT_FALSE(fenetre.isVisible());
    EXPECT_EQ(testsupport::Lit_fichier(Chemin("MATIERES.COR")), mp);
    EXPECT_EQ(table_cor_mp[0].transfert, QStringLiteral("1"));
}

namespace {

class EditeurTablesCor : public ::testing::TestWithParam<testusine::Mode> {
protected:
    void SetUp() override {
        base = testusine::Prepare_base(GetParam());
        QDir().mkpath(testsupport::Chemin("tables"));
        testsupport::Ecrit_fichier(testsupport::Chemin("tables/NUTRI.COR"), fichier_nutriments);
        testsupport::Ecrit_fichier(testsupport::Chemin("tables/MATIERES.COR"),
                                   "KELPO AUTOMATION\r\nT\r\nI\r\n-\r\n      BLE       301         1\r\n");
        Type_configuration_usine u;
        u.NOM_USINE = QStringLiteral("L'ISLE");
        u.CODE_USINE_ORBEN = QStringLiteral("22");
        u.TABLES_CORRESPONDANCE = true;
        u.CHEMIN_TABLES_COR = testsupport::Chemin("tables/");
        u.NOM_TABLE_COR_NU = QStringLiteral("NUTRI.COR");
        u.NOM_TABLE_COR_MP = QStringLiteral("MATIERES.COR");
        usine = u;
        CODE_USINE = 1;
        ASSERT_TRUE(Ecrit_usine());
        usine = {};
    }
    platform::Connexion_ptr base;
};

// The editor loads both tables when it opens a factory that has them; "Rafraichir les
// correspondances" reads the nutrient table again, and only that one.
TEST_P(EditeurTablesCor, ChargementALOuvertureEtRafraichissement) {
    FRM_ajout_usine editeur(QStringLiteral("MODIF"), 1);
    editeur.show();
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());
    EXPECT_EQ(nb_table_cor_nu, 2);
    EXPECT_EQ(nb_table_cor_mp, 1);
    EXPECT_FALSE(editeur.C<QWidget>(QStringLiteral("BUT_tables_cor"))->isHidden());

    testsupport::Ecrit_fichier(testsupport::Chemin("tables/NUTRI.COR"),
                               "KELPO AUTOMATION\r\nT\r\nI\r\n-\r\n       40      9999         1\r\n");
    testsupport::Ecrit_fichier(testsupport::Chemin("tables/MATIERES.COR"), "");
    editeur.C<QPushButton>(QStringLiteral("BUT_rafraichir_correspondance"))->click();
    EXPECT_EQ(table_cor_nu, (std::vector<Type_ligne_cor>{{"40", "9999", "1", ""}}));
    EXPECT_EQ(nb_table_cor_mp, 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, EditeurTablesCor,
                         ::testing::Values(testusine::Mode::Fichier, testusine::Mode::Sql_sqlite,
                                           testusine::Mode::Sql_mariadb),
                         testusine::Nom_mode);

}  // namespace
