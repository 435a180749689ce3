// The delivery journal of a work folder on real files: what it notes is read back as it was written
// whatever the texts hold, a line cut short by a stop or garbled is no record, and a copy is the very
// file it was, never another file of the same bytes nor the same file written anew.
#include "transfer/dispatch/delivery_journal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/testsupport.h"
#include "platform/text/textfile.h"

namespace {

using namespace transfer;

class Journal : public ::testing::Test {
protected:
    void SetUp() override {
        dossier = testsupport::Chemin(QStringLiteral("TEMP22/"));
        QDir().mkpath(dossier);
    }
    // A label file of the folder and what the journal takes it for.
    Empreinte_fichier Fichier(const QString& nom, const QByteArray& octets) {
        testsupport::Ecrit_fichier(dossier + nom, octets);
        const auto f = Empreinte(dossier + nom);
        EXPECT_TRUE(f.has_value());
        return f.value_or(Empreinte_fichier{});
    }
    QString dossier;
};

// Each note read back as written, codes and languages holding what a file name cannot (a TAB, a line
// break, "%", a slash, accents, blanks, dots); a copy taken again by a later send keeps what it
// reached and gets its new destinations; a copy whose files are gone is forgotten when the journal
// is written again without it, and so is what was noted of a file it was added to.
TEST_F(Journal, NotesRelues) {
    const QString codes[] = {QStringLiteral("E22001"), QStringLiteral("E 22/0.1é\t%41\r\nœ")};
    QStringList ids;
    {
        Journal_livraisons j = Journal_livraisons::Lit(dossier);
        for (const QString& code : codes) {
            const Empreinte_fichier f = Fichier(QStringLiteral("E%1.LLB").arg(ids.size()), code.toUtf8());
            const Copie_notee* c =
                j.Inscrit(QStringLiteral("E%1.LLB").arg(ids.size()), f, code, QStringLiteral("N L"), {"1", "2"});
            ASSERT_TRUE(c);
            ids << c->id;
            EXPECT_TRUE(j.Note_livree(c->id, QStringLiteral("1")));
            EXPECT_TRUE(j.Note_en_attente(c->id, QStringLiteral("2")));
        }
        // An upload is noted with what confirmed it.
        EXPECT_TRUE(j.Note_livree(ids[0], QStringLiteral("1 LLB"), QStringLiteral("226")));
        EXPECT_TRUE(j.Note_retiree(ids[0], QStringLiteral("2")));
        EXPECT_TRUE(j.Note_livree(ids[1], QStringLiteral("2")));
        EXPECT_TRUE(j.Note_marquee(ids[1]));
        // The files the copies were added to, each with its own copy.
        EXPECT_TRUE(j.Note_ajout({dossier + "usine/ETIQ\t%.LLB", -1, "d1", "1", {ids[0]}}));
        EXPECT_TRUE(j.Note_ajout({dossier + "usine 2/ETIQ.LLB", 166, "d2", "2 LLB", {ids[1]}}));
    }
    Journal_livraisons j = Journal_livraisons::Lit(dossier);
    EXPECT_EQ(j.Lignes_illisibles(), 0);
    ASSERT_EQ(j.Copies().size(), 2u);
    const Copie_notee& a = *j.Copie(ids[0]);
    EXPECT_EQ(a.code, codes[0]);
    EXPECT_EQ(a.langue, QStringLiteral("N L"));
    EXPECT_EQ(a.destinations, (QStringList{"1", "2"}));
    EXPECT_EQ(a.livree, (QStringList{"1", "1 LLB"}));
    EXPECT_EQ(a.preuves, (QMap<QString, QString>{{"1 LLB", "226"}}));
    EXPECT_TRUE(a.en_attente.isEmpty());
    EXPECT_FALSE(a.Livree_partout());
    EXPECT_FALSE(a.Partie_partout());
    EXPECT_TRUE(a.Tenue_par(QStringLiteral("1 LLB")));
    const Copie_notee& b = *j.Copie(ids[1]);
    EXPECT_EQ(b.code, codes[1]);
    EXPECT_EQ(b.nom, QStringLiteral("E1.LLB"));
    EXPECT_TRUE(b.Livree_partout() && b.marquee);
    const Ajout_note* ajout = j.Ajout(dossier + "usine 2/ETIQ.LLB");
    ASSERT_TRUE(ajout);
    EXPECT_EQ(ajout->taille_avant, 166);
    EXPECT_EQ(ajout->empreinte_apres, QStringLiteral("d2"));
    EXPECT_EQ(ajout->destination, QStringLiteral("2 LLB"));
    EXPECT_EQ(ajout->copies, QStringList{ids[1]});
    ASSERT_TRUE(j.Ajout(dossier + "usine/ETIQ\t%.LLB"));
    EXPECT_EQ(j.Ajout(dossier + "usine/ETIQ\t%.LLB")->taille_avant, -1);

    // Taken again by a send that gives it the bulk destination alone: what it reached stays.
    const Copie_notee* encore =
        j.Inscrit(QStringLiteral("E0.LLB"), *Empreinte(dossier + "E0.LLB"), codes[0], QStringLiteral("N L"), {"1"});
    ASSERT_TRUE(encore);
    EXPECT_EQ(encore->id, ids[0]);
    EXPECT_TRUE(encore->Livree_partout());

    // Written again keeping the first alone: the second is forgotten, the first read back whole.
    ASSERT_TRUE(j.Reecrit([&](const Copie_notee& c) { return c.id == ids[0]; }));
    EXPECT_TRUE(j.Note_marquee(ids[0]));
    Journal_livraisons relu = Journal_livraisons::Lit(dossier);
    ASSERT_EQ(relu.Copies().size(), 1u);
    const Copie_notee& r = *relu.Copie(ids[0]);
    EXPECT_EQ(r.destinations, QStringList{"1"});
    EXPECT_EQ(r.livree, (QStringList{"1", "1 LLB"}));
    EXPECT_EQ(r.preuves.value(QStringLiteral("1 LLB")), QStringLiteral("226"));
    EXPECT_TRUE(r.marquee);
    // The addition of the copy kept is kept; the other's is forgotten with it.
    EXPECT_TRUE(relu.Ajout(dossier + "usine/ETIQ\t%.LLB"));
    EXPECT_FALSE(relu.Ajout(dossier + "usine 2/ETIQ.LLB"));
}

// A line cut short by a stop is no record and nothing is wrong (it goes before the next note); a line with one byte changed, or lines that are
// no journal's, are no record and are counted, and set aside when the journal is written again.
TEST_F(Journal, LignesCoupeesOuIllisibles) {
    QString id;
    {
        Journal_livraisons j = Journal_livraisons::Lit(dossier);
        const Copie_notee* c = j.Inscrit(QStringLiteral("E1.LLB"), Fichier(QStringLiteral("E1.LLB"), "E1"),
                                         QStringLiteral("E1"), QStringLiteral("FR"), {"1"});
        ASSERT_TRUE(c);
        id = c->id;
        EXPECT_TRUE(j.Note_livree(id, QStringLiteral("1")));
    }
    const QString chemin = dossier + fichier_livraisons;
    const QByteArray entier = testsupport::Lit_fichier(chemin);
    const qsizetype derniere = entier.lastIndexOf('\n', entier.size() - 2) + 1;

    testsupport::Ecrit_fichier(chemin, entier.left(derniere + 10));
    Journal_livraisons coupe = Journal_livraisons::Lit(dossier);
    EXPECT_EQ(coupe.Lignes_illisibles(), 0);
    ASSERT_TRUE(coupe.Copie(id));
    EXPECT_TRUE(coupe.Copie(id)->livree.isEmpty());
    // The cut line goes before the next note, never glued to it.
    EXPECT_TRUE(coupe.Note_livree(id, QStringLiteral("2")));
    Journal_livraisons suite = Journal_livraisons::Lit(dossier);
    EXPECT_EQ(suite.Lignes_illisibles(), 0);
    EXPECT_EQ(suite.Copie(id)->livree, QStringList{"2"});

    QByteArray change = entier;
    change[derniere + 3] = change[derniere + 3] == 'x' ? 'y' : 'x';
    testsupport::Ecrit_fichier(chemin, change + "pas une ligne du journal\n\n");
    Journal_livraisons illisible = Journal_livraisons::Lit(dossier);
    EXPECT_EQ(illisible.Lignes_illisibles(), 2);
    EXPECT_TRUE(illisible.Copie(id)->livree.isEmpty());
    ASSERT_TRUE(illisible.Reecrit([](const Copie_notee&) { return true; }));
    EXPECT_EQ(Journal_livraisons::Lit(dossier).Lignes_illisibles(), 0);
    const QByteArray mises_de_cote = testsupport::Lit_fichier(chemin + QStringLiteral(".illisible"));
    EXPECT_TRUE(mises_de_cote.contains("pas une ligne du journal")) << mises_de_cote.toStdString();
    EXPECT_TRUE(mises_de_cote.startsWith(change.mid(derniere, 4)));
}

// A copy is the very file the send took: the same file renamed still is; the same bytes in another
// file are not, nor the file written over with other bytes of the same size. A file noted as holding
// the copy too (a bag label's hidden twin) is.
TEST_F(Journal, UneCopieEstLeFichierMeme) {
    Journal_livraisons j = Journal_livraisons::Lit(dossier);
    const QByteArray octets = "E22001\tALIMENT\r\n";
    const Copie_notee* c = j.Inscrit(QStringLiteral("E1.LLB"), Fichier(QStringLiteral("E1.LLB"), octets),
                                     QStringLiteral("E1"), QStringLiteral("FR"), {"1"});
    ASSERT_TRUE(c);
    const QString id = c->id;
    ASSERT_TRUE(QFile::rename(dossier + "E1.LLB", dossier + "E1.LLS"));
    EXPECT_EQ(j.Copie_du_fichier(*Empreinte(dossier + "E1.LLS")), j.Copie(id));

    const Empreinte_fichier double_ = Fichier(QStringLiteral("E1.LLB"), octets);
    EXPECT_EQ(j.Copie_du_fichier(double_), nullptr);
    EXPECT_TRUE(j.Note_autre_fichier(id, double_.identite));
    EXPECT_EQ(j.Copie_du_fichier(double_), j.Copie(id));

    // The file written over in place with other bytes of the same size.
    QFile f(dossier + "E1.LLS");
    QByteArray autres = octets;
    autres[1] = '3';
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write(autres);
    f.close();
    EXPECT_EQ(j.Copie_du_fichier(*Empreinte(dossier + "E1.LLS")), nullptr);
}

// A journal that cannot take a note (a folder in its place) says why, and the copy it could not
// note is not taken for noted.
TEST_F(Journal, JournalQuiNePrendPasDeNote) {
    QDir().mkpath(dossier + fichier_livraisons);
    Journal_livraisons j = Journal_livraisons::Lit(dossier);
    EXPECT_EQ(j.Inscrit(QStringLiteral("E1.LLB"), Fichier(QStringLiteral("E1.LLB"), "E1"), QStringLiteral("E1"),
                        QStringLiteral("FR"), {"1"}),
              nullptr);
    EXPECT_FALSE(platform::Erreur_ecriture().isEmpty());
    EXPECT_TRUE(j.Copies().empty());
}

}  // namespace
