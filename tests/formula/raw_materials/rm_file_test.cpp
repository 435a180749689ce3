/*
 * Checks the RM text file written for raw materials: a two-line header, then a block of 209 lines
 * per raw material, compared byte for byte in the Windows encoding. The fixture gives each test
 * the same three raw materials and correspondence tables, the tables being globals that a test may
 * empty before it reads. The expected blocks are rebuilt by the helpers here and set against what
 * the extraction leaves on disk, while other tests look at the returned lines or at the messages
 * shown.
 */
#include "formula/raw_materials/rm_file.h"

#include <gtest/gtest.h>
#include <QFile>

#include "factories/correspondence/correspondence_tables.h"
#include "foundation/startup/globals.h"
#include "platform/text/textfile.h"
#include "raw_material_fixture.h"

using namespace formula;
using factories::Type_ligne_cor;
using testsupport::Messages;

namespace {

class Fichier_rm : public Matieres {
protected:
    void SetUp() override {
        Matieres::SetUp();
        foundation::REP_TEMP = testsupport::Dossier_test();
        // The nutrient table: its first row (the volume) is not read; slots 2, 3 and 7.
        factories::table_cor_nu = {
            {"1", "900", "1", "VOLUME"}, {"2", "10", "1", "MS"}, {"3", "11", "1", "PROT"}, {"7", "12", "1", "CELL"}};
        // The count is held apart from the table, so the two must change together; the test that
        // empties the tables resets both.
        factories::nb_table_cor_nu = 4;
        factories::table_cor_mp = {{"MP01", "1208", "1", "BLE FORMAT"}};
        factories::nb_table_cor_mp = 1;

        Nutriment(10, "MS", "Matière sèche");
        Nutriment(11, "PROT", "Protéines");
        Nutriment(12, "CELL", "Cellulose");
        Matiere(1208, "BLE", "Blé", "Blé tendre");
        Site(1208, "A,B");
        Analyse(1208, 10, 87.5);
        Analyse(1208, 12, 2.25);
        Matiere(1209, "ORGE", "Orge", "Orge d'hiver");  // no row for the site
        Analyse(1209, 11, 1234.56789);
        // With a null last name, the block falls back on "Tourteau". Its number is also absent
        // from table_cor_mp, so the code before the comma stays empty.
        Matiere(1210, "TOURTEAU", "Tourteau", QVariant());  // no analyses
        Site(1210, "T");
    }

    // A block as the layout lays it out: the first line, then the fixed lines, then the slots 2 to
    // 200 with the values given by slot.
    static QStringList Bloc(const QString& premiere, const std::map<int, QString>& valeurs) {
        // These ten lines plus the 199 slots from 2 to 200 make 209. Slot n therefore sits at
        // index n + 8: the volume line is at 9 and slot 2 at 10.
        QStringList l{premiere,
                      "      0.000,0,",
                      "      0.000,",
                      "    0.000,",
                      "    0.000,",
                      "    0.000,   0,14-déc.-26,0",
                      "      0.000,     0.000,     0.000,     0.000,",
                      "      0.000,     0.000,     0.000,     0.000,",
                      "  200,",
                      "    100.00000,[VOLUME]"};
        const std::map<int, QString> libelles = {{2, "MS"}, {3, "PROT"}, {7, "CELL"}};
        for (int slot = 2; slot <= 200; ++slot) {
            const auto v = valeurs.find(slot);
            QString ligne = v == valeurs.end() ? QStringLiteral("      0.00000,") : v->second + QLatin1Char(',');
            // The label depends on the slot and not on its value: slot 3 without an analysis still
            // gives "      0.00000,PROT".
            if (libelles.count(slot)) ligne += libelles.at(slot);
            l << ligne;
        }
        return l;
    }
    static QByteArray Octets(const QStringList& lignes) {
        QByteArray o;
        // The last line gets its line end too, so counting the line ends in a file counts its
        // lines.
        for (const QString& l : lignes) o += platform::Encode_windows(l) + "\r\n";
        return o;
    }
};

}  // namespace

TEST_F(Fichier_rm, Trois_matieres_premieres_un_entete_et_trois_blocs) {
    const QString chemin = testsupport::Chemin(QStringLiteral("RM.TMP"));
    EXPECT_TRUE(Extrait_matiere_premiere_rm(1208, chemin, false));
    EXPECT_TRUE(Extrait_matiere_premiere_rm(1209, chemin, true));
    EXPECT_FALSE(Extrait_matiere_premiere_rm(4242, chemin, true));  // not found: nothing written
    EXPECT_TRUE(Extrait_matiere_premiere_rm(1210, chemin, true));

    // The literal is cut after \xE9 because the "c" that follows is a hexadecimal digit and would
    // be read as part of the escape. The expected header also needs the clock to stand at 09:30 on
    // 14 December 2026.
    const QByteArray attendu = QByteArray(
                                   " RM  09:30\r\n ALL 14-d\xE9"
                                   "c.-26\r\n") +
                               Octets(Bloc("MP01,BLE FORMAT", {{2, "     87.50000"}, {7, "      2.25000"}})) +
                               Octets(Bloc(",Orge d'hiver", {{3, "   1234.56789"}})) + Octets(Bloc(",Tourteau", {}));
    const QByteArray lu = testsupport::Lit_fichier(chemin);
    EXPECT_EQ(lu, attendu);
    EXPECT_EQ(lu.count("\r\n"), 2 + 3 * 209);
    EXPECT_EQ(testsupport::Lit_fichier(testsupport::Chemin(QStringLiteral("RM.ERR"))), QByteArray());
}

TEST_F(Fichier_rm, Un_nouvel_envoi_recommence_le_fichier_et_vide_RM_ERR) {
    const QString chemin = testsupport::Chemin(QStringLiteral("RM.TMP"));
    const QString erreurs = testsupport::Chemin(QStringLiteral("RM.ERR"));
    testsupport::Ecrit_fichier(chemin, "ancien envoi\r\n");
    testsupport::Ecrit_fichier(erreurs, "ancienne erreur\r\n");
    // With true the block is added at the end: the old content stays in front, no header is
    // written and RM.ERR keeps its line.
    EXPECT_TRUE(Extrait_matiere_premiere_rm(1210, chemin, true));
    EXPECT_EQ(testsupport::Lit_fichier(erreurs), QByteArray("ancienne erreur\r\n"));
    EXPECT_TRUE(testsupport::Lit_fichier(chemin).startsWith("ancien envoi\r\n,Tourteau\r\n"));

    // With false the file starts again with its header and RM.ERR is emptied, hence 2 + 209 lines
    // and no trace of the two earlier blocks.
    EXPECT_TRUE(Extrait_matiere_premiere_rm(1210, chemin, false));
    EXPECT_EQ(testsupport::Lit_fichier(erreurs), QByteArray());
    EXPECT_TRUE(testsupport::Lit_fichier(chemin).startsWith(" RM  09:30\r\n"));
    EXPECT_EQ(testsupport::Lit_fichier(chemin).count("\r\n"), 2 + 209);

    // A raw material that is not found leaves the file as it was.
    EXPECT_FALSE(Extrait_matiere_premiere_rm(4242, testsupport::Chemin(QStringLiteral("AUTRE.TMP")), false));
    EXPECT_FALSE(QFile::exists(testsupport::Chemin(QStringLiteral("AUTRE.TMP"))));
}

// Slots past the last one the table names, and slots it skips, are written bare.
TEST_F(Fichier_rm, Emplacements_sans_nutriment_et_sans_table) {
    // Without these rows, 1208 loses both "MP01" and "BLE FORMAT", and its block opens with its
    // own name, "Blé tendre".
    factories::table_cor_nu.clear();
    factories::nb_table_cor_nu = 0;
    factories::table_cor_mp.clear();
    factories::nb_table_cor_mp = 0;
    Type_matiere_premiere m;
    ASSERT_TRUE(Lit_matiere_premiere(1208, m));
    const QStringList bloc = Bloc_matiere_premiere_rm(m, 1208, QDate(2027, 2, 3));
    ASSERT_EQ(bloc.size(), 209);
    EXPECT_EQ(bloc[0], QStringLiteral(",Blé tendre"));
    EXPECT_EQ(bloc[5], QStringLiteral("    0.000,   0,03-févr.-27,0"));
    // Index 10 is slot 2. The analyses 87.5 and 2.25 of 1208 are still stored, but with no table
    // to give them a slot they leave zeros.
    for (int i = 10; i < 209; ++i) EXPECT_EQ(bloc[i], QStringLiteral("      0.00000,"));
    // Hour, minute and day are padded to two digits, and the month is the French short form, which
    // has no full stop for "août" but has one for "févr.".
    EXPECT_EQ(Entete_rm(QDateTime(QDate(2027, 8, 1), QTime(7, 5))), (QStringList{" RM  07:05", " ALL 01-août-27"}));
}

TEST_F(Fichier_rm, Fichier_impossible_a_creer) {
    const QString chemin = testsupport::Chemin(QStringLiteral("ABSENT/RM.TMP"));
    // Two answers are queued because two calls below show the message: the extraction, then the
    // direct write in append mode.
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    // Found, but its block not written (said): the raw material is not counted as extracted.
    EXPECT_FALSE(Extrait_matiere_premiere_rm(1208, chemin, false));
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Impossible de créer le fichier '" + chemin +
                          ",\nSoit le répertoire n'existe pas, soit le fichier existe et est utilisé.\nContrôlez "
                          "cela et recommencez !"});
    Type_matiere_premiere m;
    EXPECT_FALSE(Ecrit_matiere_premiere_rm(m, chemin, true, 1208));
    EXPECT_EQ(Messages::Textes().size(), 2);

    Messages::Efface();
    // In automatic mode the failure is told by the return value alone; no message is shown.
    foundation::configuration_site.TRANSFERT_AUTOMATIQUE = true;
    EXPECT_FALSE(Ecrit_matiere_premiere_rm(m, chemin, false, 1208));
    EXPECT_TRUE(Messages::Textes().isEmpty());
}
