/*
 * Exercises reading and writing one key at a time in INI files on disk, through Lit_chaine_profil
 * and Ecrit_chaine_profil. The tests start either from one shared sample file or from no file at
 * all, so the writer has to create it. Results are checked in two ways: the value read back, and
 * the raw bytes, which also show line order, key spelling and encoding. The last test watches the
 * modification date too, to tell an untouched file from one rewritten with the same content.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "common/testsupport.h"
#include "platform/text/ini_profile.h"
#include "platform/text/textfile.h"

using platform::Ecrit_chaine_profil;
using platform::Lit_chaine_profil;

namespace {
// The odd details are needed: the blank after FERU-BRULVEN, the quotes around the printer, the
// empty Logo, and one key present in two sections with different case.
const QByteArray fichier_site =
    "; configuration du site\r\n"
    "[Site]\r\n"
    "Societe = FERU-BRULVEN \r\n"
    "Logo=\r\n"
    "Imprimante=\"HP LaserJet 4\"\r\n"
    "\r\n"
    "[AUTRE]\r\n"
    "societe=autre\r\n";
}

TEST(ProfilIni, LectureSansCasseEtValeurs) {
    const QString chemin = testsupport::Chemin("PIRANDEL.INI");
    testsupport::Ecrit_fichier(chemin, fichier_site);
    struct Cas {
        const char* section;
        const char* cle;
        const char* attendu;
    };
    // A key that is present but empty gives an empty text, not the default; only a missing key or
    // section gives the default. Blanks at the end and a pair of enclosing quotes are dropped from
    // the value.
    for (const Cas& c :
         {Cas{"SITE", "SOCIETE", "FERU-BRULVEN"}, Cas{"site", "societe", "FERU-BRULVEN"},
          Cas{"autre", "SOCIETE", "autre"}, Cas{"SITE", "LOGO", ""}, Cas{"SITE", "IMPRIMANTE", "HP LaserJet 4"},
          Cas{"SITE", "ABSENTE", "défaut"}, Cas{"ABSENTE", "SOCIETE", "défaut"}}) {
        EXPECT_EQ(
            Lit_chaine_profil(chemin, QString::fromUtf8(c.section), QString::fromUtf8(c.cle), QStringLiteral("défaut")),
            QString::fromUtf8(c.attendu))
            << c.section << "/" << c.cle;
    }
    // A missing file reads like a missing key: the default comes back.
    EXPECT_EQ(Lit_chaine_profil(testsupport::Chemin("absent.ini"), QStringLiteral("SITE"), QStringLiteral("X"),
                                QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST(ProfilIni, ValeurLongueCoupeeA254) {
    const QString chemin = testsupport::Chemin("PIRANDEL.INI");
    const QString longue(300, QLatin1Char('x'));
    ASSERT_TRUE(Ecrit_chaine_profil(chemin, QStringLiteral("SITE"), QStringLiteral("LOGO"), longue));
    EXPECT_TRUE(testsupport::Lit_fichier(chemin).contains(platform::Encode_windows(longue)));  // stored whole
    EXPECT_EQ(Lit_chaine_profil(chemin, QStringLiteral("SITE"), QStringLiteral("LOGO")), longue.left(254));
    // The cut applies to the default as well, not only to values found in the file.
    EXPECT_EQ(Lit_chaine_profil(chemin, QStringLiteral("SITE"), QStringLiteral("ABSENTE"), longue), longue.left(254));
}

TEST(ProfilIni, EcritureGardeLesAutresLignesEtLeurOrdre) {
    const QString chemin = testsupport::Chemin("PIRANDEL.INI");
    testsupport::Ecrit_fichier(chemin, fichier_site);
    // An existing key keeps its place and its spelling; a new key ends its section; a new
    // section ends the file. Nothing is escaped.
    ASSERT_TRUE(Ecrit_chaine_profil(chemin, QStringLiteral("SITE"), QStringLiteral("SOCIETE"),
                                    QStringLiteral("Société \"A\"")));
    // "site" finds [Site], and the new key goes after Imprimante, before the blank line that
    // closes the section.
    ASSERT_TRUE(
        Ecrit_chaine_profil(chemin, QStringLiteral("site"), QStringLiteral("REP_TEMP"), QStringLiteral("C:\\TEMP\\")));
    ASSERT_TRUE(
        Ecrit_chaine_profil(chemin, QStringLiteral("Nouvelle"), QStringLiteral("CLE"), QStringLiteral("a=b;c")));
    // \xe9 is the single Windows-1252 byte for é.
    EXPECT_EQ(testsupport::Lit_fichier(chemin), QByteArray("; configuration du site\r\n"
                                                           "[Site]\r\n"
                                                           "Societe=Soci\xe9t\xe9 \"A\"\r\n"
                                                           "Logo=\r\n"
                                                           "Imprimante=\"HP LaserJet 4\"\r\n"
                                                           "REP_TEMP=C:\\TEMP\\\r\n"
                                                           "\r\n"
                                                           "[AUTRE]\r\n"
                                                           "societe=autre\r\n"
                                                           "[Nouvelle]\r\n"
                                                           "CLE=a=b;c\r\n"));
    // The value starts after the first equals sign, and a later semicolon does not cut it.
    EXPECT_EQ(Lit_chaine_profil(chemin, QStringLiteral("NOUVELLE"), QStringLiteral("cle")), QStringLiteral("a=b;c"));
    // Quotes that do not enclose the whole value stay in it.
    EXPECT_EQ(Lit_chaine_profil(chemin, QStringLiteral("SITE"), QStringLiteral("SOCIETE")),
              QStringLiteral("Société \"A\""));
}

TEST(ProfilIni, FichierCreeALEcritureMaisPasSonDossier) {
    const QString chemin = testsupport::Chemin("neuf.ini");
    ASSERT_TRUE(Ecrit_chaine_profil(chemin, QStringLiteral("SITE"), QStringLiteral("SOCIETE"), QStringLiteral("X")));
    EXPECT_EQ(testsupport::Lit_fichier(chemin), QByteArray("[SITE]\r\nSOCIETE=X\r\n"));

    const QString sans_dossier = testsupport::Chemin("absent/neuf.ini");
    EXPECT_FALSE(
        Ecrit_chaine_profil(sans_dossier, QStringLiteral("SITE"), QStringLiteral("SOCIETE"), QStringLiteral("X")));
    EXPECT_FALSE(QFile::exists(sans_dossier));
}

TEST(ProfilIni, UnSautDeLigneNeCreePasDeCle) {
    const QString chemin = testsupport::Chemin("PIRANDEL.INI");
    ASSERT_TRUE(
        Ecrit_chaine_profil(chemin, QStringLiteral("SITE"), QStringLiteral("LOGO"), QStringLiteral("a\r\nPASSWORD=x")));
    // The default "aucun" tells an absent key from an empty one.
    EXPECT_EQ(Lit_chaine_profil(chemin, QStringLiteral("SITE"), QStringLiteral("PASSWORD"), QStringLiteral("aucun")),
              QStringLiteral("aucun"));
}

// Writing the line a key has already leaves the file as it is, not even rewritten (the start writes
// back its empty keys every time); any other difference of the line, quotes or blanks included, is
// written as before.
TEST(ProfilIni, UneValeurDejaTenueLaisseLeFichierIntact) {
    const QString chemin = testsupport::Chemin("PIRANDEL.INI");
    testsupport::Ecrit_fichier(chemin, fichier_site);
    // Three days back, so that a rewrite shows in the date however coarse the file system's clock
    // is.
    const QDateTime passe = QDateTime::currentDateTime().addDays(-3);
    // A new QFileInfo each time, because an existing one may return cached data.
    const auto Date = [&] { return QFileInfo(chemin).lastModified(); };
    {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(passe, QFileDevice::FileModificationTime));
    }
    // Read back rather than taken from passe, as the file system may store the date less
    // precisely.
    const QDateTime avant = Date();
    ASSERT_TRUE(Ecrit_chaine_profil(chemin, QStringLiteral("site"), QStringLiteral("LOGO"), QString()));
    EXPECT_EQ(Date(), avant);
    EXPECT_EQ(testsupport::Lit_fichier(chemin), fichier_site);

    struct Cas {
        const char* cle;
        const char* valeur;
        const char* ligne;
    };
    // Both values already read back the same from the sample, yet the lines are rewritten, losing
    // the quotes and the blank at the end: lines are compared, not values.
    for (const Cas& c : {Cas{"IMPRIMANTE", "HP LaserJet 4", "Imprimante=HP LaserJet 4\r\n"},
                         Cas{"SOCIETE", "FERU-BRULVEN", "Societe=FERU-BRULVEN\r\n"}}) {
        ASSERT_TRUE(Ecrit_chaine_profil(chemin, QStringLiteral("SITE"), QString::fromLatin1(c.cle),
                                        QString::fromLatin1(c.valeur)));
        EXPECT_TRUE(testsupport::Lit_fichier(chemin).contains(c.ligne)) << c.cle;
    }
    // Shows that a real write does move the date, without which the equality above would prove
    // nothing.
    EXPECT_NE(Date(), avant);
}
