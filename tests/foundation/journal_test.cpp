/*
 * Checks the debug journal in three states: off, on, and on with the verbose mode, which turns the
 * text into a message box instead of a line in the file.
 */
#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "foundation/globals.h"
#include "foundation/journal.h"
#include "platform/clock.h"
#include "platform/textfile.h"

using namespace foundation;

TEST(Journal, RienSansModeDebogage) {
    // The journal is off here, so neither a missing folder nor an existing one may end up with a
    // file.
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
    // Lines end in CRLF and é is the single byte E9. The literal is cut after "d\xe9" because the
    // c of "cimal" is a hexadecimal digit and would be read into the escape.
    const QByteArray attendu =
        "\r\n---------------------------------------------\r\n\r\nSession du 05/03/2026 08:09:10\r\n\r\n"
        "---------------------------------------------\r\n"
        "05/03/2026 08:09:10 : J'appelle <Ouverture_bases>\r\n"
        "05/03/2026 08:09:11 : S\xe9parateur d\xe9" "cimal test\xe9\r\n";
    EXPECT_EQ(testsupport::Lit_fichier(testsupport::Chemin("Pirandel.err")), attendu);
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
