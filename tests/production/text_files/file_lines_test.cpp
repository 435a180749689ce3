// The own database's memory of a text factory's file lines, in each mode of the own database: a
// data source prepared before its tables existed gets them; a line is claimed by one retrieval
// only; held, posted and closed with its file, each state is kept by the line's own identity.
#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "factories/record/factory_fixture.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "production/text_files/file_lines.h"

using namespace production;
using testusine::Mode;

namespace {

class Memoire : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        base = testusine::Prepare_base(GetParam());
        factories::CODE_USINE = 7;
    }
    void TearDown() override { foundation::Libere_connexions(); }
    QStringList Lignes() const {
        return testsupport::Lignes(base, QStringLiteral("SELECT NOM_FICHIER, CODE, RANG, ETAT, TONNES FROM "
                                                        "LIGNES_RECUP_USINE ORDER BY NOM_FICHIER, CODE, RANG"));
    }
    static Ligne_de_fichier Ligne(const char* fichier, const char* code, int rang, double tonnes) {
        Ligne_de_fichier l;
        l.fichier = QString::fromUtf8(fichier);
        l.code = QString::fromLatin1(code);
        l.version = 2;
        l.jour = 20261210;
        l.rang = rang;
        l.tonnes = tonnes;
        return l;
    }
    platform::Connexion_ptr base;
};

TEST_P(Memoire, DeLaPriseALArchive) {
    for (const char* table : {"LIGNES_RECUP_USINE", "FICHIERS_RECUP_USINE"})
        base->Execute(QStringLiteral("DROP TABLE ") + QString::fromLatin1(table));
    Registre_fichiers registre;
    const Ligne_de_fichier a = Ligne("FABR'01.DAT", "1234", 0, 4), b = Ligne("FABR'01.DAT", "1234", 1, 1),
                           c = Ligne("FABR'01.DAT", "5678", 0, 2);

    // Two retrievals at once: the second finds a, and so the tonnage a and b make, taken.
    const QString premier = Nouveau_groupe(), second = Nouveau_groupe();
    EXPECT_EQ(registre.Prend({{a}, {c}}, premier), (std::vector<bool>{true, true}));
    EXPECT_EQ(registre.Prend({{b, a}}, second), std::vector<bool>{false});
    EXPECT_EQ(Lignes(), (QStringList{"FABR'01.DAT|1234|0|E|4", "FABR'01.DAT|5678|0|E|2"}));

    // a posted, c refused: held again, its mark that of the run that held it.
    registre.Integrees(premier, {a});
    registre.Relache(premier, {c});
    Registre_fichiers::Fin_lecture fin;
    Ligne_de_fichier c_tenue = c;
    c_tenue.groupe = premier;
    fin.retenues = {c_tenue, b};
    fin.fichiers = {{QStringLiteral("FABR'01.DAT"), 120, Empreinte("x"), QDateTime(), QDateTime()}};
    const QString fin_groupe = Nouveau_groupe();
    const std::vector<Ligne_de_fichier> notees = registre.Termine(fin, fin_groupe);
    ASSERT_EQ(notees.size(), 2u);
    EXPECT_EQ(notees[0].groupe, fin_groupe);
    EXPECT_EQ(Lignes(), (QStringList{"FABR'01.DAT|1234|0|I|4", "FABR'01.DAT|1234|1|R|1", "FABR'01.DAT|5678|0|R|2"}));
    ASSERT_EQ(registre.Fichiers().size(), 1u);
    EXPECT_EQ(registre.Fichiers()[0].taille, 120);

    // Held lines claimed again from the mark they were noted with; a stale mark takes nothing.
    EXPECT_EQ(registre.Prend({{c}}, Nouveau_groupe()), std::vector<bool>{false});
    EXPECT_EQ(registre.Prend({{notees[0]}}, Nouveau_groupe()), std::vector<bool>{true});

    // The file archived: its lines go with it, and a new file of that name is a new file.
    const QString archive = registre.Ferme(QStringLiteral("FABR'01.DAT"));
    EXPECT_TRUE(archive.startsWith(QStringLiteral("FABR'01.DAT/")));
    for (const Ligne_memorisee& m : registre.Lignes()) EXPECT_EQ(m.ligne.fichier, archive);
    // A line read before (by a retrieval running meanwhile) is the archived file's: taken back at
    // once, nothing left under the name; a line of a new file dropped under it is new.
    EXPECT_EQ(registre.Prend({{a}}, Nouveau_groupe()), std::vector<bool>{false});
    EXPECT_EQ(Lignes().filter(QStringLiteral("FABR'01.DAT|")), QStringList());
    // One the archive does not hold (its file replaced meanwhile by another of its name, which the
    // other retrieval archived) is still this one's.
    EXPECT_EQ(registre.Prend({{Ligne("FABR'01.DAT", "9999", 0, 3)}}, Nouveau_groupe()), std::vector<bool>{true});
    Ligne_de_fichier nouvelle = a;
    nouvelle.archives = Archives_du_nom(registre.Fichiers(), QStringLiteral("FABR'01.DAT"));
    EXPECT_EQ(registre.Prend({{nouvelle}}, Nouveau_groupe()), std::vector<bool>{true});
    EXPECT_EQ(registre.Fichiers()[0].nom, archive);
    // Or it is brought back.
    base->Execute(QStringLiteral("DELETE FROM LIGNES_RECUP_USINE WHERE NOM_FICHIER = 'FABR''01.DAT'"));
    registre.Rouvre(archive, QStringLiteral("FABR'01.DAT"));
    EXPECT_EQ(Lignes().size(), 3);
    EXPECT_EQ(registre.Fichiers()[0].nom, QStringLiteral("FABR'01.DAT"));
}

INSTANTIATE_TEST_SUITE_P(Modes, Memoire, ::testing::Values(Mode::Fichier, Mode::Sql_sqlite, Mode::Sql_mariadb),
                         testusine::Nom_mode);

}  // namespace
