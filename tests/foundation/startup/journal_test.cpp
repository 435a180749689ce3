#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include "common/testsupport.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"

using namespace foundation;

TEST(Journal, RienSansModeDebogage) {
    repertoire_journal = testsupport::Chemin("absent/");
    Ecrit_journal(QStringLiteral("texte"));
    repertoire_journal = testsupport::Dossier_test();
    Ecrit_journal(QStringLiteral("texte"));
    EXPECT_FALSE(QFile::exists(testsupport::Chemin("Pirandel.err")));
}

TEST(Journal, EnTeteALaCreationPuisLignesDatees) {
    mode_debogage = true;
    repertoire_journal = testsupport::Dossier_test();
    platform::Fixe_horloge(QDateTime(QDate(2026, 3, 5), QTime(8, 9, 10)));
    Ecrit_journal(QStringLiteral("J'appelle <Ouverture_bases>"));
    platform::Fixe_horloge(QDateTime(QDate(2026, 3, 5), QTime(8, 9, 11)));
    Ecrit_journal(QStringLiteral("Séparateur décimal testé"));
    const QByteArray attendu =
        "\r\n---------------------------------------------\r\n\r\nSession du 05/03/2026 08:09:10\r\n\r\n"
        "---------------------------------------------\r\n"
        "05/03/2026 08:09:10 : J'appelle <Ouverture_bases>\r\n"
        "05/03/2026 08:09:11 : S\xe9parateur d\xe9"
        "cimal test\xe9\r\n";
    EXPECT_EQ(testsupport::Lit_fichier(testsupport::Chemin("Pirandel.err")), attendu);
}

TEST(Journal, LienSymboliqueALaPlaceDuJournalNonSuivi) {
    mode_debogage = true;
    repertoire_journal = testsupport::Dossier_test();
    // A link planted under the journal's name, to a file of someone else's choosing.
    const QString cible = testsupport::Chemin("ailleurs/cible.txt");
    QDir().mkpath(testsupport::Chemin("ailleurs"));
    testsupport::Ecrit_fichier(cible, "intact");
    ASSERT_TRUE(QFile::link(cible, testsupport::Chemin("Pirandel.err")));
    Ecrit_journal(QStringLiteral("ligne"));
    EXPECT_EQ(testsupport::Lit_fichier(cible), QByteArray("intact"));
    // A link to a file yet to be made does not make it either.
    QFile::remove(testsupport::Chemin("Pirandel.err"));
    ASSERT_TRUE(QFile::link(testsupport::Chemin("ailleurs/nouveau.txt"), testsupport::Chemin("Pirandel.err")));
    Ecrit_journal(QStringLiteral("ligne"));
    EXPECT_FALSE(QFile::exists(testsupport::Chemin("ailleurs/nouveau.txt")));
}

TEST(Journal, ModeVerbeuxMontreSansEcrire) {
    mode_debogage = true;
    mode_verbeux = true;
    repertoire_journal = testsupport::Dossier_test();
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    Ecrit_journal(QStringLiteral("Fichier .ini lu"));
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{QStringLiteral("Fichier .ini lu")});
    EXPECT_FALSE(QFile::exists(testsupport::Chemin("Pirandel.err")));
}

namespace {
// The journal "Visu" and "Del" work on.
struct Journal_affiche {
    Journal_affiche() {
        mode_debogage = true;
        repertoire_journal = testsupport::Dossier_test();
    }
};
}  // namespace

TEST(Journal, VisuEtDelTravaillentSurLeJournalDuDossierDeTravail) {
    Journal_affiche j;
    EXPECT_EQ(Chemin_journal_affiche(), testsupport::Chemin("PIRANDEL.ERR"));
    Ecrit_journal(QStringLiteral("ligne"));
    // Found whatever the case of its name.
    EXPECT_EQ(Chemin_journal_affiche(), testsupport::Chemin("Pirandel.err"));
    // Without a journal folder yet, the work folder.
    repertoire_journal.clear();
    REP_TEMP = testsupport::Dossier_test();
    EXPECT_EQ(Chemin_journal_affiche(), testsupport::Chemin("Pirandel.err"));
}

TEST(Journal, EffacementAccepteOuRefuse) {
    Journal_affiche j;
    Ecrit_journal(QStringLiteral("ligne"));
    // No: the journal stays.
    testsupport::Messages::Repondre(platform::Reponse::Non);
    Efface_journal();
    EXPECT_TRUE(QFile::exists(testsupport::Chemin("Pirandel.err")));
    // Yes: deleted and said so; the next line starts a new header.
    testsupport::Messages::Repondre({platform::Reponse::Oui, platform::Reponse::Ok});
    Efface_journal();
    EXPECT_EQ(testsupport::Messages::Textes(),
              (QStringList{QStringLiteral("Voulez-vous effacer le journal de débogage pour le réinitialiser ?"),
                           QStringLiteral("Voulez-vous effacer le journal de débogage pour le réinitialiser ?"),
                           QStringLiteral("Journal effacé !")}));
    EXPECT_FALSE(QFile::exists(testsupport::Chemin("Pirandel.err")));
    Ecrit_journal(QStringLiteral("après"));
    EXPECT_TRUE(testsupport::Lit_fichier(testsupport::Chemin("Pirandel.err")).contains("Session du "));
    // No journal: no question.
    QFile::remove(testsupport::Chemin("Pirandel.err"));
    Efface_journal();
    EXPECT_EQ(testsupport::Messages::Textes().size(), 3);
}

TEST(Journal, EffacementImpossibleAbandonneApresQuelquesEssais) {
    Journal_affiche j;
    // A folder in place of the file cannot be deleted as a file, even by the administrator.
    QDir().mkpath(testsupport::Chemin("PIRANDEL.ERR/contenu"));
    testsupport::Messages::Repondre({platform::Reponse::Oui, platform::Reponse::Ok});
    // It gives up (it does return, a box said), however long its few tries take the machine.
    Efface_journal();
    const QStringList textes = testsupport::Messages::Textes();
    ASSERT_EQ(textes.size(), 2);
    EXPECT_EQ(textes[1],
              QStringLiteral("Le journal de débogage ") + testsupport::Chemin("PIRANDEL.ERR") +
                  QStringLiteral(" n'a pas pu être effacé : il est peut-être ouvert par un autre programme."));
    EXPECT_TRUE(QFileInfo::exists(testsupport::Chemin("PIRANDEL.ERR")));
}
