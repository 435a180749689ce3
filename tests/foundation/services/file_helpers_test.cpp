#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/testsupport.h"
#include "foundation/services/file_helpers.h"

using namespace foundation;
using testsupport::Chemin;

TEST(Chemins, ExistenceEtAttributs) {
    QDir().mkpath(Chemin("dossier"));
    testsupport::Ecrit_fichier(Chemin("fichier.txt"), "x");
    uint32_t a = 0;
    EXPECT_TRUE(Verifie_existence_chemin(Chemin("dossier"), a));
    EXPECT_TRUE(a & ATTRIBUT_REPERTOIRE);
    EXPECT_TRUE(Verifie_existence_chemin(Chemin("dossier/"), a));
    EXPECT_TRUE(a & ATTRIBUT_REPERTOIRE);
    EXPECT_TRUE(Verifie_existence_chemin(Chemin("fichier.txt"), a));
    EXPECT_FALSE(a & ATTRIBUT_REPERTOIRE);
    EXPECT_TRUE(a & ATTRIBUT_ARCHIVE);
    EXPECT_FALSE(Verifie_existence_chemin(Chemin("absent.txt"), a));
    EXPECT_EQ(a, ATTRIBUTS_INVALIDES);
    EXPECT_FALSE(Verifie_existence_chemin(Chemin("*.txt"), a));  // no wildcards
    EXPECT_FALSE(Verifie_existence_chemin(QString(), a));
}

TEST(Copies, GardeLaDateEtRespecteLEcrasement) {
    const QString source = Chemin("USINES.MDB");
    const QString cible = Chemin("USINES.MDB.SAV");
    testsupport::Ecrit_fichier(source, QByteArray(3 << 20, 'a') + "fin");
    const QDateTime hier = QDateTime::currentDateTime().addDays(-1).addSecs(-5);
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(hier, QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(Copie_fichier(source, cible, true));
    EXPECT_EQ(testsupport::Lit_fichier(cible), testsupport::Lit_fichier(source));
    EXPECT_EQ(QFileInfo(cible).lastModified().toSecsSinceEpoch(), hier.toSecsSinceEpoch());

    testsupport::Ecrit_fichier(cible, "ancien");
    EXPECT_FALSE(Copie_fichier(source, cible, false));  // exists, no overwrite
    EXPECT_EQ(testsupport::Lit_fichier(cible), "ancien");
    EXPECT_TRUE(Copie_fichier(source, cible, true));
    EXPECT_EQ(QFileInfo(cible).size(), QFileInfo(source).size());

    EXPECT_FALSE(Copie_fichier(Chemin("absent"), Chemin("autre"), true));
    EXPECT_FALSE(QFile::exists(Chemin("autre")));
    EXPECT_FALSE(Copie_fichier(source, Chemin("sans/dossier"), true));
}

TEST(Copies, CheminsTropLongs) {
    const QString source = Chemin("a.txt");
    testsupport::Ecrit_fichier(source, "x");
    QString long_ = Chemin("");
    long_ += QString(261 - long_.size(), QLatin1Char('b'));
    ASSERT_EQ(long_.size(), 261);
    EXPECT_FALSE(Copie_fichier(source, long_, true));
    EXPECT_FALSE(QFile::exists(long_));
    QString juste = Chemin("");
    juste += QString(260 - juste.size(), QLatin1Char('c'));
    EXPECT_TRUE(Copie_fichier(source, juste, true));
}

TEST(Repertoires, CreeLesParentsEtDitSIlExiste) {
    QDir().mkpath(Chemin("un"));
    EXPECT_TRUE(Cree_repertoire(Chemin("un/deux/trois")));
    EXPECT_TRUE(QFileInfo(Chemin("un/deux/trois")).isDir());
    EXPECT_TRUE(Cree_repertoire(Chemin("un/deux/trois/")));  // already there
    EXPECT_TRUE(Cree_repertoire(Chemin("quatre/cinq/")));
    EXPECT_TRUE(QFileInfo(Chemin("quatre/cinq")).isDir());
    // Not created: the answer says so.
    EXPECT_FALSE(Cree_repertoire(QStringLiteral("/proc/pirandel_absent/a/b")));
    testsupport::Ecrit_fichier(Chemin("fichier"), "x");
    EXPECT_FALSE(Cree_repertoire(Chemin("fichier")));
    EXPECT_FALSE(Cree_repertoire(Chemin("fichier/sous")));
    EXPECT_FALSE(Cree_repertoire(QString()));

    Cree_repertoire_recursif(Chemin("Ftp/a/b"));
    EXPECT_TRUE(QFileInfo(Chemin("Ftp/a/b")).isDir());
    Cree_repertoire_recursif(Chemin("Ftp/a/b"));  // already there: nothing happens
    Cree_repertoire_recursif(QStringLiteral("/proc/pirandel_absent/a"));
}

TEST(Corbeille, EnvoieLesFichiersALaCorbeille) {
    // The trash of this test only.
    const QByteArray ancien = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", Chemin("donnees").toUtf8());
    QDir().mkpath(Chemin("donnees"));
    QDir().mkpath(Chemin("travail"));
    testsupport::Ecrit_fichier(Chemin("travail/ETIQ.XML"), "<a/>");
    testsupport::Ecrit_fichier(Chemin("travail/A.LLS"), "1");
    testsupport::Ecrit_fichier(Chemin("travail/B.lls"), "2");
    testsupport::Ecrit_fichier(Chemin("travail/C.LLB"), "3");
    QDir().mkpath(Chemin("travail/D.LLS"));

    Supprime_fichier(Chemin("travail/ETIQ.XML"));
    EXPECT_FALSE(QFile::exists(Chemin("travail/ETIQ.XML")));
    EXPECT_TRUE(QFile::exists(Chemin("donnees/Trash/files/ETIQ.XML")));

    Supprime_fichier(Chemin("travail/*.LLS"));  // files only, any case
    EXPECT_FALSE(QFile::exists(Chemin("travail/A.LLS")));
    EXPECT_FALSE(QFile::exists(Chemin("travail/B.lls")));
    EXPECT_TRUE(QFile::exists(Chemin("travail/C.LLB")));
    EXPECT_TRUE(QFileInfo(Chemin("travail/D.LLS")).isDir());

    Supprime_fichier(Chemin("travail/absent.txt"));  // nothing to do, no complaint
    if (ancien.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", ancien);
}

TEST(Etiquettes, EnvoiReussiSeulementSansEchec) {
    EXPECT_TRUE(Envoi_reussi("12345", {}));
    const QStringList echecs = {"12345", "777_3", "888_EN"};
    const struct {
        const char* code;
        bool reussi;
    } cas[] = {
        {"12345", false},  // its file failed
        {"777", false},    // its file with a version
        {"888", false},    // its file with a language
        {"999", true},    {"1234", true}, {"123456", true}, {"777_3", false},
    };
    for (const auto& c : cas) EXPECT_EQ(Envoi_reussi(c.code, echecs), c.reussi) << c.code;
    // A combined file that failed carried every label of the sending.
    EXPECT_FALSE(Envoi_reussi("999", {"/srv/etiquettes/ENVOI"}));
}

TEST(Unites, ListeExacte) {
    for (const char* u : {"mg/kg", "", "%", "...", "degréC", "µg/kg", "Mg n / g / Min", "TXU/Kg", "IU/g"})
        EXPECT_TRUE(Est_unite_mesure(QString::fromUtf8(u))) << u;
    for (const char* u : {"MG/KG", "mg/kg ", "degreC", "kg", "txu/kg"})
        EXPECT_FALSE(Est_unite_mesure(QString::fromUtf8(u))) << u;
}
