/*
 * Covers the label station's settings, read from VEVAVUVU.INI into configuration_etiquette by
 * Lecture_etiquett_ini and saved by Ecrit_etiquett_ini. Both directions also touch the site file:
 * what the station read decides a default that Lecture_fichier_ini later applies, and a save
 * carries the label tolerance into PIRANDEL.INI. Results are checked in memory and again in the
 * files, because some defaults are written back and others are only held.
 */
#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/label_station_config.h"
#include "foundation/startup/site_config.h"
#include "foundation/startup/site_config_io.h"
#include "platform/text/ini_profile.h"

using namespace foundation;

namespace {
QString Vevavuvu() { return testsupport::Chemin("VEVAVUVU.INI"); }
// The "<absente>" default separates a key that is not in the file from one that is there but
// empty, which would otherwise both read as an empty text.
QString Cle(const char* section, const char* cle) {
    return platform::Lit_chaine_profil(Vevavuvu(), QLatin1String(section), QLatin1String(cle),
                                       QStringLiteral("<absente>"));
}
}  // namespace

TEST(PosteEtiquettes, LectureAvecDefautsEcrits) {
    repertoire_ini = testsupport::Dossier_test();
    // Pays3 is left out on purpose: the country list stops there with two entries, and Pays4 is
    // never reached.
    testsupport::Ecrit_fichier(
        Vevavuvu(),
        "[Site]\r\nNom_site=Usine\r\n[Etiquette]\r\nTRI_ETIQUETTE_NOM=OUI\r\nSUPPRESSION_ETIQUETTES=oui\r\n"
        "[IMPRIMANTE]\r\nIMPRIMANTE_JET_ENCRE=NOVEXX 64\r\nHAUTEUR_JET_ENCRE=120\r\n"
        "[Chemins]\r\nPays1=France\r\nChemin_pays1=/fr/\r\nPays2=Belgique\r\nPays4=Perdu\r\n"
        "[Polices]\r\nPolice3=Arial\r\nTaille3=12\r\n");
    ASSERT_TRUE(Lecture_etiquett_ini());
    const auto& e = configuration_etiquette;
    EXPECT_EQ(e.Nom_site, QStringLiteral("Usine"));
    EXPECT_EQ(e.Identification, QStringLiteral("FERU-BRULVEN"));
    EXPECT_EQ(e.Formulation, QStringLiteral("TEXTE"));
    EXPECT_EQ(e.Adresse_DUMP, repertoire_ini);
    EXPECT_TRUE(e.TRI_ETIQUETTE_NOM);
    EXPECT_FALSE(e.SUPPRESSION_ETIQUETTES);  // exactly "OUI" only
    EXPECT_EQ(e.UID, QStringLiteral("inconnu"));
    // The height comes from the file, while the resolution and the width below are defaults for
    // keys it lacks.
    EXPECT_EQ(e.HAUTEUR_JET_ENCRE, 120);
    EXPECT_EQ(e.RESOLUTION_JET_ENCRE, 600);
    EXPECT_EQ(e.LARGEUR_JET_ENCRE, 80);
    ASSERT_EQ(e.pays.size(), 2);  // up to the first empty country name
    EXPECT_EQ(e.pays[0].Chemin_pays, QStringLiteral("/fr/"));
    EXPECT_EQ(e.pays[1].Pays, QStringLiteral("Belgique"));
    // Numbers in the keys start at 1 and the array at 0, so Police3 lands in polices[2].
    EXPECT_EQ(e.polices[2].Police, QStringLiteral("Arial"));
    // Written back: the marked defaults only.
    EXPECT_EQ(Cle("Site", "Identification"), QStringLiteral("FERU-BRULVEN"));
    // Written back although its default is empty: the key now exists. UID and RESOLUTION_JET_ENCRE
    // have defaults as well, yet stay out of the file.
    EXPECT_EQ(Cle("Site", "CODE_USINE_ORBEN"), QString());
    EXPECT_EQ(Cle("SITE", "CONFIRMATION_IMPRIMANTE"), QStringLiteral("NON"));
    EXPECT_EQ(Cle("SERVEUR", "UID"), QStringLiteral("<absente>"));
    EXPECT_EQ(Cle("IMPRIMANTE", "RESOLUTION_JET_ENCRE"), QStringLiteral("<absente>"));

    // The ink-jet printer sets the label tolerance's default of the site file.
    NOM_IMPRIMANTE = QStringLiteral("PDF");
    // In file mode the site reading ends the program when this base is missing. Its content does
    // not matter here.
    testsupport::Ecrit_fichier(testsupport::Chemin("USINES.MDB"), "base");
    // Active Directory is answered in the file, so the reading asks no question and no reply has
    // to be queued.
    testsupport::Ecrit_fichier(testsupport::Chemin("PIRANDEL.INI"), "[SITE]\r\nACTIVE_DIRECTORY=NON\r\n");
    ASSERT_EQ(Lecture_fichier_ini(), Issue_fichier_ini::Lu);
    // The tolerance defaults to 1 on a site without this ink-jet setting. The station file must
    // therefore be read before the site file for -3 to be chosen.
    EXPECT_EQ(configuration_site.TOLERANCE_ETIQUETTE, -3);
    EXPECT_EQ(platform::Lit_chaine_profil(testsupport::Chemin("PIRANDEL.INI"), "SITE", "TOLERANCE_ETIQUETTE"),
              QStringLiteral("-3"));
}

// The first call finds no file. The second finds a width of 70000, beyond the 32767 a signed
// 16-bit number can hold, and reports the file as corrupt. Each failure shows one box and returns
// false.
TEST(PosteEtiquettes, FichierManquantOuCorrompu) {
    repertoire_ini = testsupport::Dossier_test();
    testsupport::Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_FALSE(Lecture_etiquett_ini());
    testsupport::Ecrit_fichier(Vevavuvu(), "[IMPRIMANTE]\r\nLARGEUR_JET_ENCRE=70000\r\n");
    EXPECT_FALSE(Lecture_etiquett_ini());
    EXPECT_EQ(testsupport::Messages::Textes(),
              (QStringList{QStringLiteral("Le fichier '") + Vevavuvu() +
                               QStringLiteral(" est manquant !\nVérifiez avant de relancer."),
                           QStringLiteral("Le fichier '") + Vevavuvu() +
                               QStringLiteral(" est corrompu !\nVérifiez avant de relancer.")}));
}

TEST(PosteEtiquettes, Ecriture) {
    repertoire_ini = testsupport::Dossier_test();
    testsupport::Ecrit_fichier(Vevavuvu(), "; poste\r\n[Site]\r\nNom_site=Usine\r\n");
    // The save also updates this file. SOCIETE is there to show that the other keys are left as
    // they were.
    testsupport::Ecrit_fichier(testsupport::Chemin("PIRANDEL.INI"), "[SITE]\r\nSOCIETE=ACME\r\n");
    auto& e = configuration_etiquette;
    e.CODE_USINE_ORBEN = QStringLiteral("12");
    e.UID_FERU = QStringLiteral("feru");
    e.PWD_FERU = QStringLiteral("motferu");
    // This address is held in memory only: the save must not create its key, as checked below.
    e.Adresse_DUMP_tertiaire = QStringLiteral("/tertiaire/");
    e.pays = {{QStringLiteral("France"), QStringLiteral("/fr/")}};
    configuration_site.TOLERANCE_ETIQUETTE = 4;
    ASSERT_TRUE(Ecrit_etiquett_ini());
    // Nothing was read into memory first, so this name can only be the one the file already held.
    EXPECT_EQ(Cle("Site", "Nom_site"), QStringLiteral("Usine"));
    EXPECT_EQ(Cle("Site", "CODE_USINE_ORBEN"), QStringLiteral("12"));
    EXPECT_EQ(Cle("SERVEUR", "UID_feru"), QStringLiteral("feru"));
    EXPECT_EQ(Cle("SERVEUR", "PWD_feru"), QStringLiteral("motferu"));
    EXPECT_EQ(Cle("Etiquette", "Adresse_DUMP_tertiaire"), QStringLiteral("<absente>"));
    // The first country of the list is saved under number 1.
    EXPECT_EQ(Cle("Chemins", "Chemin_pays1"), QStringLiteral("/fr/"));
    EXPECT_EQ(platform::Lit_chaine_profil(testsupport::Chemin("PIRANDEL.INI"), "SITE", "TOLERANCE_ETIQUETTE"),
              QStringLiteral("4"));
    EXPECT_EQ(platform::Lit_chaine_profil(testsupport::Chemin("PIRANDEL.INI"), "SITE", "SOCIETE"),
              QStringLiteral("ACME"));
}
