// The recoding files applied to the maker tables, the catch-up, and the recoding window, on the
// formulation stand-in.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "common/window_driver.h"
#include "formula/formulation/formulation_fixture.h"
#include "formula/recoding/recoding.h"
#include "formula/recoding/recoding_window.h"
#include "foundation/databases/maker_tables.h"

using namespace formula;
using platform::Reponse;
using testsupport::Messages;
namespace t = foundation::tables_maker;

namespace {

// The tables go into the base that Formulation provides, so its SetUp has to run first. A test
// then writes correspondence files into dossier, inserts the rows they should touch, calls
// Recodifie with a list of factories and compares what the tables hold afterwards.
class Recodage : public Formulation {
protected:
    void SetUp() override {
        Formulation::SetUp();
        for (const QString& table : {t::form_avec_rincage, t::form_suppl, t::form_suppl_arch, t::detail_suppl})
            for (const QString& sql : foundation::Creation_table_maker(table)) base->Execute(sql);
        dossier = testsupport::Chemin("programme/");
        QDir().mkpath(dossier);
    }
    // The content is given as bytes, with its own TABs and CR LF, so a test decides exactly what
    // the reader meets, bad lines included.
    void Fichier(const QString& nom, const QByteArray& contenu) { testsupport::Ecrit_fichier(dossier + nom, contenu); }
    // The raw materials and the percentage are the same on each row: the tests tell rows apart by
    // factory and formula code.
    void Rincage(int site, const QString& formule) {
        Ligne(t::form_avec_rincage, "Code_usine,Code_formule,Code_mp,Code_mp_subst,Pourcentage",
              {site, formule, "12", "13", 1.0});
    }
    // Serves both the current table and its archive, since the same columns are filled in each.
    // The last three codes default to null strings, so a test names just the codes it wants
    // recoded.
    void Suppl(const QString& table, int site, const QString& gescom, const QString& gescom_base,
               const QString& orben_base = {}, const QString& usine_base = {}, const QString& formule_usine = {}) {
        Ligne(
            table,
            "Code_usine,Code_gescom,Code_gescom_base,Code_orben_base,Code_usine_base,Code_formule_usine,Date_creation",
            {site, gescom, gescom_base, orben_base, usine_base, formule_usine, "2026-01-01 00:00:00"});
    }
    // Sorted in the query, so the comparison does not depend on the order in which rows were
    // inserted or rewritten.
    QStringList Rincages() {
        return Lignes("SELECT Code_usine || ':' || Code_formule FROM VESTRIM_FORM_AVEC_RINCAGE ORDER BY 1");
    }
    // Ends with a slash: file names are appended to it directly.
    QString dossier;
};

TEST_F(Recodage, ListeDesUsinesEtLectureDesFichiers) {
    // The factory list is split into placeholders and values to bind. "40, 41" and "40,41" must
    // give the same two values, so the blank after the comma is dropped, while 4'0 stays one value
    // with its apostrophe.
    const struct {
        const char* codes;
        const char* liste;
        QVariantList valeurs;
    } listes[] = {{"40, 41", "(?,?)", {"40", "41"}},
                  {"40,41", "(?,?)", {"40", "41"}},
                  {"44,45", "(?,?)", {"44", "45"}},
                  {"4'0", "(?)", {"4'0"}}};
    for (const auto& l : listes)
        EXPECT_EQ(Liste_usines_recodification(l.codes), (Usines_recodification{l.liste, l.valeurs})) << l.codes;

    QString erreur;
    EXPECT_FALSE(Lit_fichier_recodification(dossier + "absent.txt", Fichier_recodification::Spec, erreur));
    EXPECT_EQ(erreur, "Impossible de travailler avec ce fichier actuellement !");
    // The first line is a title even when it looks like a pair, so A to B is not returned. A third
    // column is ignored, C to C is dropped as it changes nothing, and the blanks around D are part
    // of the code.
    Fichier("Corresp.txt", "A\tB\r\nA1\tB1\textra\r\nC\tC\r\n D \tE\r\n");
    auto paires = Lit_fichier_recodification(dossier + "Corresp.txt", Fichier_recodification::Spec, erreur);
    ASSERT_TRUE(paires);
    // Title skipped, equal pair set aside, codes taken as written.
    EXPECT_EQ(*paires, (std::vector<Paire_codes>{{"A1", "B1"}, {" D ", "E"}}));
    // Management codes follow other rules: a new code beginning with a capital Z drops its pair
    // (G1), a small z is kept because it asks for a deletion (G2), and an equal pair is kept too
    // (G3).
    Fichier("Corresp_GE.txt", "t\tt\r\nG1\tZ1\r\nG2\tz2\r\nG3\tG3\r\n");
    paires = Lit_fichier_recodification(dossier + "Corresp_GE.txt", Fichier_recodification::Gescom, erreur);
    ASSERT_TRUE(paires);
    EXPECT_EQ(*paires, (std::vector<Paire_codes>{{"G2", "z2"}, {"G3", "G3"}}));
    // A title needs no TAB, but a later line without one refuses the whole file, including the
    // valid pair M1 to M2 before it.
    Fichier("Corresp_MP.txt", "titre sans tabulation\r\nM1\tM2\r\nmauvaise ligne\r\n");
    EXPECT_FALSE(Lit_fichier_recodification(dossier + "Corresp_MP.txt", Fichier_recodification::Mp, erreur));
    EXPECT_EQ(erreur, "Fichier incorrect !");
}

// Pairs that chain must not run into each other. Factory 40 lists A and B: with A to B and B to C
// it has to end with B and C, so the row that was A must stop at B, and B must be free before A
// takes its place.
TEST_F(Recodage, ChainesDeCodesEtUsinesChoisies) {
    Rincage(40, "A");
    Rincage(40, "B");
    Rincage(41, "A");
    Rincage(42, "A");  // not chosen
    Suppl(t::form_suppl, 41, "G1", "GB", "A");
    Suppl(t::form_suppl_arch, 40, "G1", "GB", "B");
    Ligne(t::detail_suppl, "Code_usine,Code_supplementation,Code_mp", {40, "S", "M1"});
    Ligne(t::detail_suppl, "Code_usine,Code_supplementation,Code_mp", {40, "S", "M2"});
    Ligne(t::detail_suppl, "Code_usine,Code_supplementation,Code_mp", {42, "S", "M1"});
    // The first A to B line is the title; the second one is the pair that counts.
    Fichier("Corresp.txt", "A\tB\r\nA\tB\r\nB\tC\r\nQ\tQ\r\n");
    Fichier("Corresp_MP.txt", "x\ty\r\nM1\tM2\r\nM2\tM3\r\n");
    std::vector<QString> progression;
    EXPECT_EQ(Recodifie(base, dossier, "40, 41", [&](const QString& p) { progression.push_back(p); }), "");
    EXPECT_EQ(Rincages(), (QStringList{"40:B", "40:C", "41:B", "42:A"}));
    EXPECT_EQ(Lignes("SELECT Code_orben_base FROM VESTRIM_FORM_SUPPL"), QStringList{"B"});
    EXPECT_EQ(Lignes("SELECT Code_orben_base FROM VESTRIM_FORM_SUPPL_ARCH"), QStringList{"C"});
    // Raw materials chain the same way: M1 becomes M2 while the old M2 becomes M3, and factory 42,
    // which is not in the list, keeps M1.
    EXPECT_EQ(Lignes("SELECT Code_usine || ':' || Code_mp FROM VESTRIM_DETAIL_SUPPL ORDER BY 1"),
              (QStringList{"40:M2", "40:M3", "42:M1"}));
    // The callback receives its texts in order. Corresp_MP.txt is the last file applied here, so
    // its text closes the list.
    EXPECT_EQ(progression.front(), "Première passe en cours...");
    EXPECT_NE(std::find(progression.begin(), progression.end(), "Conversion 2 en cours..."), progression.end());
    EXPECT_EQ(progression.back(), "Conversion des MP en cours...");

    // The same pairs as formulation codes of base formulas turn A into C in one run.
    QFile::remove(dossier + "Corresp.txt");
    // Both earlier files must be gone, or the next run would apply them again along with
    // Corresp_ORB.txt.
    QFile::remove(dossier + "Corresp_MP.txt");
    Fichier("Corresp_ORB.txt", "A\tB\r\nA\tB\r\nB\tC\r\n");
    // The first run left B in this row. Starting again from A shows the difference with
    // Corresp.txt: here the pairs are applied one after the other, so A becomes B and then C.
    base->Execute("UPDATE VESTRIM_FORM_SUPPL SET Code_orben_base = 'A'");
    EXPECT_EQ(Recodifie(base, dossier, "41"), "");
    EXPECT_EQ(Lignes("SELECT Code_orben_base FROM VESTRIM_FORM_SUPPL"), QStringList{"C"});
}

TEST_F(Recodage, CodesAvecApostrophe) {
    // Codes are bound: an apostrophe in a code, in a file or in the factory list, is a character
    // like any other.
    Rincage(40, "A'1");
    Rincage(40, "B");
    // One row holds an apostrophe in the column that each file recodes: Corresp.txt changes the
    // formulation code, Corresp_GE.txt the management code and Corresp_US.txt the factory code of
    // the base.
    Suppl(t::form_suppl, 40, "G'1", "GB", "A'1", "U'1", "F'1");
    Ligne(t::detail_suppl, "Code_usine,Code_supplementation,Code_mp", {40, "S", "M'1"});
    Fichier("Corresp.txt", "a\tb\r\nA'1\tC'1\r\n");
    Fichier("Corresp_MP.txt", "a\tb\r\nM'1\tM'2\r\n");
    Fichier("Corresp_GE.txt", "a\tb\r\nG'1\tH'1\r\n");
    Fichier("Corresp_US.txt", "a\tb\r\nU'1\tV'1\r\n");
    EXPECT_EQ(Recodifie(base, dossier, "40"), "");
    EXPECT_EQ(Rincages(), (QStringList{"40:B", "40:C'1"}));
    EXPECT_EQ(Lignes("SELECT Code_gescom || ':' || Code_orben_base || ':' || Code_usine_base FROM VESTRIM_FORM_SUPPL"),
              QStringList{"H'1:C'1:V'1"});
    EXPECT_EQ(Lignes("SELECT Code_mp FROM VESTRIM_DETAIL_SUPPL"), QStringList{"M'2"});
    // A factory code holding an apostrophe matches no row, and breaks no statement.
    EXPECT_EQ(Recodifie(base, dossier, "4'0"), "");
    EXPECT_EQ(Rincages(), (QStringList{"40:B", "40:C'1"}));
}

// A run that fails must be undone as a whole: neither the rinse table nor the archive, which holds
// A as well, may keep a code from the passes already done.
TEST_F(Recodage, UnEchecNeLaisseAucunCodeProvisoire) {
    Rincage(40, "A");
    Rincage(40, "B");
    Suppl(t::form_suppl_arch, 40, "G1", "GB", "A");
    // A into B where B is already listed for the factory: the last pass collides.
    Fichier("Corresp.txt", "ancien\tnouveau\r\nA\tB\r\n");
    const QString erreur = Recodifie(base, dossier, "40");
    EXPECT_TRUE(erreur.startsWith("La recodification du fichier Corresp.txt a échoué")) << erreur.toStdString();
    EXPECT_EQ(Rincages(), (QStringList{"40:A", "40:B"}));
    EXPECT_EQ(Lignes("SELECT Code_orben_base FROM VESTRIM_FORM_SUPPL_ARCH"), QStringList{"A"});
}

// Traced on factory 35: G1 is deleted, G2 gives way to the existing N1, G3 becomes N3. B9 stays,
// because a new code beginning with a capital Z sets its pair aside.
TEST_F(Recodage, CodesGescom) {
    Suppl(t::form_suppl, 35, "G1", "B1");
    Suppl(t::form_suppl, 35, "G2", "B2");
    Suppl(t::form_suppl, 35, "G3", "B3");
    Suppl(t::form_suppl, 35, "N1", "B9");
    Suppl(t::form_suppl, 36, "G1", "B1");  // not chosen
    // z: delete; a code recoded to one the factory has: the old rows go; else renamed.
    Fichier("Corresp_GE.txt", "a\tb\r\nG1\tzG1\r\nG2\tN1\r\nG3\tN3\r\nB9\tZ9\r\n");
    EXPECT_EQ(Recodifie(base, dossier, "35"), "");
    EXPECT_EQ(Lignes("SELECT Code_usine || ':' || Code_gescom || ':' || Code_gescom_base FROM VESTRIM_FORM_SUPPL "
                     "ORDER BY 1"),
              (QStringList{"35:N1:B9", "35:N3:B3", "36:G1:B1"}));

    // A base code recoded for another factory than 40 or 41: the management code follows.
    base->Execute("DELETE FROM VESTRIM_FORM_SUPPL");
    // The management code B5S1 begins with its base code B5. When the base becomes B6 that
    // beginning is replaced and the rest kept, which gives B6S1.
    Suppl(t::form_suppl, 35, "B5S1", "B5");
    Fichier("Corresp_GE.txt", "a\tb\r\nB5\tB6\r\n");
    EXPECT_EQ(Recodifie(base, dossier, "35"), "");
    EXPECT_EQ(Lignes("SELECT Code_gescom || ':' || Code_gescom_base FROM VESTRIM_FORM_SUPPL"), QStringList{"B6S1:B6"});
    // For factory 40 the management code stays.
    Suppl(t::form_suppl_arch, 40, "B6S1", "B6");
    Fichier("Corresp_GE.txt", "a\tb\r\nB6\tB7\r\n");
    EXPECT_EQ(Recodifie(base, dossier, "40"), "");
    EXPECT_EQ(Lignes("SELECT Code_gescom || ':' || Code_gescom_base FROM VESTRIM_FORM_SUPPL_ARCH"),
              QStringList{"B6S1:B7"});
}

// U1 becomes U9, but U2 keeps its code since Z2 begins with a capital Z.
TEST_F(Recodage, CodesUsineDesBases) {
    Suppl(t::form_suppl, 35, "G1", "B1", "", "U1", "F1");
    Suppl(t::form_suppl, 35, "G2", "B2", "", "U2", "F2");
    Fichier("Corresp_US.txt", "a\tb\r\nU1\tU9\r\nU2\tZ2\r\n");
    // Alone, this file does not start a run, but it is applied with the others.
    EXPECT_FALSE(Recodification_possible(dossier));
    // A title without any pair is enough to make a run possible.
    Fichier("Corresp_ORB.txt", "a\tb\r\n");
    EXPECT_TRUE(Recodification_possible(dossier));
    EXPECT_EQ(Recodifie(base, dossier, "35"), "");
    EXPECT_EQ(Lignes("SELECT Code_usine_base FROM VESTRIM_FORM_SUPPL ORDER BY 1"), (QStringList{"U2", "U9"}));
}

TEST_F(Recodage, RattrapageSurLaBaseDonnee) {
    // SP number 500 carries A100 as the first part of its CODE_ADM for factory 40. The archived
    // row whose base has factory code A100 must therefore change its formulation code from 123 to
    // 500.
    Ligne("SP", "NR,SY_NR,CODE_ADM,LA,DT_CRE", {500, 40, "A100,G100", 1, "2025-01-01 00:00:00"});
    Suppl(t::form_suppl_arch, 40, "G1", "B1", "123", "A100");
    Suppl(t::form_suppl_arch, 40, "G2", "B2", "777", "SANS");  // no formula: left alone
    const auto avant = foundation::OraDatabaseOrig;
    foundation::OraDatabaseOrig.reset();  // the lookups go to the base given, not to this one
    // A marker value: the catch-up is given another origin and a row of factory 40, and must put
    // the global factory record back as it found it.
    factories::usine.UID_ORIGINE = QStringLiteral("AUTRE");
    EXPECT_EQ(Rattrapage_codes_orben(base, "ORBEN"), 1);
    EXPECT_EQ(Lignes("SELECT Code_usine_base || ':' || Code_orben_base FROM VESTRIM_FORM_SUPPL_ARCH ORDER BY 1"),
              (QStringList{"A100:500", "SANS:777"}));
    EXPECT_EQ(foundation::OraDatabaseOrig, nullptr);
    EXPECT_EQ(factories::usine.UID_ORIGINE, "AUTRE");
    EXPECT_EQ(factories::usine.CODE_USINE_ORBEN, "35");
    // The checks above are EXPECTs, which do not leave the test when they fail, so the shared
    // connection is put back for the tests that follow.
    foundation::OraDatabaseOrig = avant;
}

TEST_F(Recodage, Fenetre) {
    {
        // The folder is still empty when this window is built. A second window is built once the
        // file exists, and its button is then enabled.
        FRM_recodif fenetre(nullptr, dossier);
        EXPECT_FALSE(fenetre.BUT_convertir->isEnabled());
        EXPECT_EQ(fenetre.ZLB_aucun->text(), "Aucun fichier de correspondance dans " + dossier + " !");
    }
    Rincage(40, "A");
    Rincage(41, "A");
    Fichier("Corresp.txt", "A\tB\r\nA\tB\r\n");
    FRM_recodif fenetre(nullptr, dossier);
    // A child widget counts as visible only once its window is shown; without this line the
    // visibility checks would pass whatever the window did.
    fenetre.show();
    EXPECT_TRUE(fenetre.BUT_convertir->isEnabled());
    EXPECT_FALSE(fenetre.ZLB_aucun->isVisible());
    EXPECT_FALSE(fenetre.ZLB_message->isVisible());
    // Nothing pre-filled for the account.
    EXPECT_EQ(fenetre.TXT_uid->Texte(), "");
    EXPECT_EQ(fenetre.TXT_pwd->Texte(), "");
    EXPECT_EQ(fenetre.TXT_code_usine->Texte(), "40");
    EXPECT_EQ(fenetre.TXT_dsn->Texte(), "ORBEN_GROUPE");

    // The answer must be queued before the click, since the message box opens during the click.
    Messages::Repondre(Reponse::Ok);
    fenetre.BUT_convertir->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Renseignez l'UID de départ !"});
    Messages::Efface();
    // The source name is the path of the test's own base, so the rows changed through the window
    // can be read back with Rincages.
    fenetre.TXT_dsn->Fixe_texte(testsupport::Chemin("FORMULATION.DB"));
    fenetre.TXT_uid->Fixe_texte("ORBEN");
    fenetre.TXT_pwd->Fixe_texte("secret");
    fenetre.TXT_code_usine->Fixe_texte("abc");
    Messages::Repondre(Reponse::Ok);
    fenetre.BUT_convertir->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Renseignez le code de l'usine (ou des usines) !"});
    Messages::Efface();

    fenetre.TXT_code_usine->Fixe_texte("40, 41");
    factories::usine.TYPE_ORIGINE = QStringLiteral("AUTRE");
    Messages::Repondre(Reponse::Ok);
    fenetre.BUT_convertir->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Conversion réussie !"});
    EXPECT_EQ(Rincages(), (QStringList{"40:B", "41:B"}));
    // The current factory record is left as it was.
    EXPECT_EQ(factories::usine.CODE_USINE_ORBEN, "35");
    EXPECT_EQ(factories::usine.TYPE_ORIGINE, "AUTRE");
    EXPECT_FALSE(fenetre.ZLB_message->isVisible());
    EXPECT_TRUE(fenetre.BUT_abandon->isEnabled());
    Messages::Efface();

    // A file with a bad line changes nothing, and the window is idle again.
    Fichier("Corresp.txt", "A\tB\r\nB\tC\r\nmauvaise\r\n");
    // The valid pair B to C comes before the bad line. Had it been applied, the rows would read
    // 40:C and 41:C.
    Messages::Repondre(Reponse::Ok);
    fenetre.BUT_convertir->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Fichier incorrect !"});
    EXPECT_EQ(Rincages(), (QStringList{"40:B", "41:B"}));
    EXPECT_FALSE(fenetre.ZLB_message->isVisible());
    EXPECT_TRUE(fenetre.BUT_abandon->isEnabled());
    // The wait cursor must be taken off on the failing path too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    Messages::Efface();

    // A base that does not open.
    fenetre.TXT_dsn->Fixe_texte("DSN_INEXISTANT_RECODIF");
    Messages::Repondre(Reponse::Ok);
    fenetre.BUT_ratrapage->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Impossible d'ouvrir la base d'origine !"});
}

}  // namespace
