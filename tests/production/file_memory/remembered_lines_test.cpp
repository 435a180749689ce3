// The own database's memory of a text factory's file lines, in each mode of the own database: a
// data source prepared before its tables existed gets them; a line is claimed by one retrieval
// only; held, posted and closed with its file, each state is kept by the line's own identity.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>

#include "common/testsupport.h"
#include "factories/record/factory_fixture.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/own_database/own_schema.h"
#include "platform/system/file_identity.h"
#include "production/file_memory/remembered_lines.h"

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
    // The lines as stored, file names and codes read back from their stored form.
    QStringList Lignes() const {
        QStringList lues = Lignes_stockees();
        for (QString& l : lues) {
            QStringList champs = l.split(QLatin1Char('|'));
            for (int k : {0, 1}) champs[k] = foundation::Texte_lu_de_cle(champs[k]);
            l = champs.join(QLatin1Char('|'));
        }
        return lues;
    }
    QStringList Lignes_stockees() const {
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
    // A file as a retrieval read it, before its whole was kept.
    static Fichier_memorise Fichier(const QString& nom, qint64 taille, const QByteArray& empreinte) {
        Fichier_memorise f;
        f.nom = nom;
        f.taille = taille;
        f.empreinte = empreinte;
        return f;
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
    fin.fichiers = {Fichier(QStringLiteral("FABR'01.DAT"), 120, platform::Empreinte_sha256("x"))};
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
    base->Execute(QStringLiteral("DELETE FROM LIGNES_RECUP_USINE WHERE NOM_FICHIER = 'FABR~2701.DAT'"));
    registre.Rouvre(archive, QStringLiteral("FABR'01.DAT"));
    EXPECT_EQ(Lignes().size(), 3);
    EXPECT_EQ(registre.Fichiers()[0].nom, QStringLiteral("FABR'01.DAT"));
}

// A line noted posted or given back only while it is still under the run's claim: a line gone, taken
// by another retrieval or given another state meanwhile fails the call, which notes none of its
// lines, never a silent success.
TEST_P(Memoire, UneLigneQuiNEstPlusSousLaPriseEchoue) {
    Registre_fichiers registre;
    const Ligne_de_fichier a = Ligne("FABR01.DAT", "1234", 0, 4), b = Ligne("FABR01.DAT", "5678", 0, 2);
    const QString groupe = Nouveau_groupe();
    ASSERT_EQ(registre.Prend({{a}, {b}}, groupe), (std::vector<bool>{true, true}));
    const auto echoue = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const platform::Erreur_base& e) {
            return e.numero == platform::erreurs_base::lignes_inattendues;
        }
        return false;
    };
    for (const char* sql : {"UPDATE LIGNES_RECUP_USINE SET GROUPE = 'autre' WHERE CODE = '5678'",
                            "UPDATE LIGNES_RECUP_USINE SET ETAT = 'R' WHERE CODE = '5678'",
                            "DELETE FROM LIGNES_RECUP_USINE WHERE CODE = '5678'"}) {
        SCOPED_TRACE(sql);
        const QStringList avant = Lignes();
        base->Execute(QString::fromLatin1(sql));
        const QStringList changees = Lignes();
        EXPECT_TRUE(echoue([&] { registre.Integrees(groupe, {a, b}); }));
        EXPECT_TRUE(echoue([&] { registre.Relache(groupe, {a, b}); }));
        EXPECT_EQ(Lignes(), changees);  // a still being posted, neither posted nor held
        // Put back for the next case.
        base->Execute(QStringLiteral("DELETE FROM LIGNES_RECUP_USINE"));
        ASSERT_EQ(registre.Prend({{a}, {b}}, groupe), (std::vector<bool>{true, true}));
        EXPECT_EQ(Lignes(), avant);
    }
    // Noted twice: the second finds the line no longer being posted.
    registre.Integrees(groupe, {a});
    EXPECT_TRUE(echoue([&] { registre.Integrees(groupe, {a}); }));
    EXPECT_EQ(Lignes(), (QStringList{"FABR01.DAT|1234|0|I|4", "FABR01.DAT|5678|0|E|2"}));
}

// Files and lines whose names or fields differ only by their case or a trailing blank are different
// files and lines, whatever the data source's collation makes of their texts (MariaDB's takes them
// for one): a line is never taken for another already posted, nor refused as a second one.
TEST_P(Memoire, UnFichierEtSesLignesParLeurTexteExact) {
    Registre_fichiers registre;
    const std::vector<Ligne_de_fichier> lignes{Ligne("FABR01.DAT", "1234", 0, 1),  Ligne("fabr01.dat", "1234", 0, 2),
                                               Ligne("FABR01.DAT ", "1234", 0, 3), Ligne("FABR01.DAT", "1234 ", 0, 4),
                                               Ligne("FABR01.DAT", "abc", 0, 5),   Ligne("FABR01.DAT", "ABC", 0, 6),
                                               Ligne("FABRÉ1.DAT", "1234", 0, 7),  Ligne("FABRE1.DAT", "1234", 0, 8)};
    const QString groupe = Nouveau_groupe();
    std::vector<std::vector<Ligne_de_fichier>> unites;
    for (const Ligne_de_fichier& l : lignes) unites.push_back({l});
    EXPECT_EQ(registre.Prend(unites, groupe), std::vector<bool>(lignes.size(), true));
    registre.Integrees(groupe, {lignes[0], lignes[4]});
    registre.Relache(groupe, {lignes[1]});
    QStringList attendues{"FABR01.DAT|1234|0|I|1", "FABR01.DAT|1234 |0|E|4", "FABR01.DAT|ABC|0|E|6",
                          "FABR01.DAT|abc|0|I|5",  "FABR01.DAT |1234|0|E|3", "FABRE1.DAT|1234|0|E|8",
                          "FABRÉ1.DAT|1234|0|E|7", "fabr01.dat|1234|0|R|2"};
    QStringList lues;
    for (const Ligne_memorisee& m : registre.Lignes())
        lues << m.ligne.fichier + '|' + m.ligne.code + '|' + QString::number(m.ligne.rang) + '|' +
                    QString::fromLatin1(m.etat == Etat_ligne::Integree   ? "I"
                                        : m.etat == Etat_ligne::En_cours ? "E"
                                                                         : "R") +
                    '|' + QString::number(m.ligne.tonnes);
    lues.sort();
    attendues.sort();
    EXPECT_EQ(lues, attendues);
    // The usual names and codes are stored as they read.
    EXPECT_TRUE(Lignes_stockees().contains(QStringLiteral("FABR01.DAT|1234|0|I|1")));

    // Each file's row is its own; one taken away leaves the others of its name under collation.
    Registre_fichiers::Fin_lecture fin;
    for (const char* nom : {"FABR01.DAT", "fabr01.dat", "FABR01.DAT "})
        fin.fichiers.push_back(Fichier(QString::fromUtf8(nom), 10, platform::Empreinte_sha256(nom)));
    registre.Termine(fin, Nouveau_groupe());
    ASSERT_EQ(registre.Fichiers().size(), 3u);
    const QString archive = registre.Ferme(QStringLiteral("fabr01.dat"));
    QStringList noms;
    for (const Fichier_memorise& f : registre.Fichiers()) noms << f.nom;
    noms.sort();
    EXPECT_EQ(noms, (QStringList{"FABR01.DAT", "FABR01.DAT ", archive}));
    int archivees = 0;
    for (const Ligne_memorisee& m : registre.Lignes()) archivees += m.ligne.fichier == archive;
    EXPECT_EQ(archivees, 1);
}

// Records written before names and fields were kept so are read as they were written and brought
// into that form: a posted line is not posted again, a held one is claimed from its mark.
TEST_P(Memoire, LesLignesNoteesAvantRestentValables) {
    // Tables prepared before: their texts as narrow as they were.
    for (const char* nom : {"LIGNES_RECUP_USINE", "FICHIERS_RECUP_USINE"}) {
        foundation::Table_schema table = *foundation::Table_du_schema(QString::fromLatin1(nom));
        for (foundation::Colonne& c : table.colonnes)
            if (c.nom == QLatin1String("NOM_FICHIER") || c.nom == QLatin1String("CODE") ||
                c.nom == QLatin1String("FORMULE"))
                c.taille = c.nom == QLatin1String("NOM_FICHIER") ? 255 : c.nom == QLatin1String("CODE") ? 50 : 20;
        base->Execute(QStringLiteral("DROP TABLE ") + table.nom);
        base->Execute(foundation::Creation_table(table, foundation::Dialecte::Sql));
        base->Execute(foundation::Creation_cle(table.nom, table.cle));
    }
    // As the tables held them: names and fields written as they were.
    const QString insertion = QStringLiteral(
        "INSERT INTO LIGNES_RECUP_USINE (CODE_USINE,NOM_FICHIER,CODE,FORMULE,VERSION,JOUR,RANG,ETAT,GROUPE,TONNES,"
        "TONNES_LUES,NO_LIGNE) VALUES (7,?,?,'',2,20261210,?,?,?,?,?,1)");
    base->Execute(insertion, {QStringLiteral("fabr 01.dat"), QStringLiteral("1234"), 0, QStringLiteral("I"),
                              QStringLiteral("g1"), 4.0, 4.0});
    base->Execute(insertion, {QStringLiteral("fabr 01.dat"), QStringLiteral("5678"), 0, QStringLiteral("R"),
                              QStringLiteral("g1"), 2.0, 2.0});
    base->Execute(insertion, {QStringLiteral("FABR02.DAT"), QStringLiteral("1234"), 0, QStringLiteral("I"),
                              QStringLiteral("g1"), 1.0, 1.0});
    // A formula whose stored form no longer fits the column it had.
    base->Execute(
        QStringLiteral("INSERT INTO LIGNES_RECUP_USINE (CODE_USINE,NOM_FICHIER,CODE,FORMULE,VERSION,JOUR,"
                       "RANG,ETAT,GROUPE,TONNES,TONNES_LUES,NO_LIGNE) VALUES (7,'FABR03.DAT','1234',"
                       "'aliment porc',2,20261210,0,'I','g1',3,3,1)"));
    base->Execute(
        QStringLiteral("INSERT INTO FICHIERS_RECUP_USINE (CODE_USINE,NOM_FICHIER,TAILLE,EMPREINTE) VALUES "
                       "(7,'fabr 01.dat',10,'x')"));

    Registre_fichiers registre;
    EXPECT_EQ(Lignes_stockees(),
              (QStringList{"FABR02.DAT|1234|0|I|1", "FABR03.DAT|1234|0|I|3", "~66~61~62~72~2001.~64~61~74|1234|0|I|4",
                           "~66~61~62~72~2001.~64~61~74|5678|0|R|2"}));
    EXPECT_EQ(testsupport::Lignes(base, QStringLiteral("SELECT FORMULE FROM LIGNES_RECUP_USINE WHERE NOM_FICHIER = "
                                                       "'FABR03.DAT'")),
              QStringList{"~61~6C~69~6D~65~6E~74~20~70~6F~72~63"});
    ASSERT_EQ(registre.Fichiers().size(), 1u);
    EXPECT_EQ(registre.Fichiers()[0].nom, QStringLiteral("fabr 01.dat"));
    // The posted line is found posted under its name; a new line of that name is new.
    Ligne_de_fichier posee = Ligne("fabr 01.dat", "1234", 0, 4);
    EXPECT_EQ(registre.Prend({{posee}}, Nouveau_groupe()), std::vector<bool>{false});
    Ligne_de_fichier tenue = Ligne("fabr 01.dat", "5678", 0, 2);
    tenue.groupe = QStringLiteral("g1");
    const QString groupe = Nouveau_groupe();
    EXPECT_EQ(registre.Prend({{tenue}, {Ligne("fabr 01.dat", "9999", 0, 1)}}, groupe), (std::vector<bool>{true, true}));
    registre.Integrees(groupe, {tenue});
    EXPECT_EQ(Lignes(), (QStringList{"FABR02.DAT|1234|0|I|1", "FABR03.DAT|1234|0|I|3", "fabr 01.dat|1234|0|I|4",
                                     "fabr 01.dat|5678|0|I|2", "fabr 01.dat|9999|0|E|1"}));
}

// Names passing from file to file (two names swapped, FABR.1.DAT taking FABR.2.DAT's name as
// FABR.DAT takes its own): each file's rows follow it at once, those of a name whose file is gone go
// as an archive's. Moved meanwhile by another retrieval (a row no longer of the identity read),
// nothing moves.
TEST_P(Memoire, DesNomsQuiPassentDUnFichierALAutre) {
    Registre_fichiers registre;
    Registre_fichiers::Fin_lecture fin;
    for (const auto& [nom, code, identite] :
         {std::tuple<const char*, const char*, const char*>{"FABR.DAT", "1111", "1:10"},
          {"FABR.1.DAT", "2222", "1:11"},
          {"FABR.2.DAT", "3333", "1:12"}}) {
        const Ligne_de_fichier l = Ligne(nom, code, 0, 1);
        const QString groupe = Nouveau_groupe();
        ASSERT_EQ(registre.Prend({{l}}, groupe), std::vector<bool>{true});
        registre.Integrees(groupe, {l});
        Fichier_memorise f = Fichier(QString::fromLatin1(nom), 10, platform::Empreinte_sha256(nom));
        f.taille_totale = 10;
        f.identite = QString::fromLatin1(identite);
        fin.fichiers.push_back(f);
    }
    registre.Termine(fin, Nouveau_groupe());
    // The codes of the lines by their file's name ("archive" for an archive's).
    const auto par_nom = [&] {
        std::map<QString, QString> codes;
        for (const Ligne_memorisee& m : registre.Lignes())
            codes[m.ligne.fichier.contains('/') ? QStringLiteral("archive") : m.ligne.fichier] += m.ligne.code;
        return codes;
    };
    const std::map<QString, QString> identites{{"FABR.DAT", "1:10"}, {"FABR.1.DAT", "1:11"}, {"FABR.2.DAT", "1:12"}};
    // Read before another retrieval swapped two of them: nothing moves.
    const std::map<QString, QString> perimees{{"FABR.DAT", "1:11"}, {"FABR.1.DAT", "1:10"}, {"FABR.2.DAT", "1:12"}};
    const std::vector<std::pair<QString, QString>> rotation{{"FABR.1.DAT", "FABR.2.DAT"}, {"FABR.DAT", "FABR.1.DAT"}};
    try {
        registre.Renomme(rotation, {}, perimees);
        ADD_FAILURE() << "moved from rows of another identity";
    } catch (const platform::Erreur_base& e) {
        EXPECT_EQ(e.numero, platform::erreurs_base::lignes_inattendues);
    }
    EXPECT_EQ(par_nom(),
              (std::map<QString, QString>{{"FABR.DAT", "1111"}, {"FABR.1.DAT", "2222"}, {"FABR.2.DAT", "3333"}}));

    const QStringList archives = registre.Renomme(rotation, {QStringLiteral("FABR.2.DAT")}, identites);
    ASSERT_EQ(archives.size(), 1);
    EXPECT_TRUE(archives[0].startsWith(QStringLiteral("FABR.2.DAT/")));
    EXPECT_EQ(par_nom(),
              (std::map<QString, QString>{{"FABR.1.DAT", "1111"}, {"FABR.2.DAT", "2222"}, {"archive", "3333"}}));
    std::map<QString, QString> fichiers;
    for (const Fichier_memorise& f : registre.Fichiers()) fichiers[f.nom] = f.identite;
    EXPECT_EQ(fichiers,
              (std::map<QString, QString>{{"FABR.1.DAT", "1:10"}, {"FABR.2.DAT", "1:11"}, {archives[0], "1:12"}}));
}

INSTANTIATE_TEST_SUITE_P(Modes, Memoire, ::testing::Values(Mode::Fichier, Mode::Sql_sqlite, Mode::Sql_mariadb),
                         testusine::Nom_mode);

}  // namespace
