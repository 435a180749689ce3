// The label-sending settings: their rules, and the window that edits the factory record in memory,
// in each mode of the own database.
#include "label_delivery/settings/label_settings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

#include "common/testsupport.h"
#include "factories/record/factory_fixture.h"
#include "factories/record/factory_reader.h"
#include "factories/record/factory_record.h"
#include "factories/record/factory_writer.h"
#include "foundation/widgets/text_input.h"
#include "foundation/widgets/window_helpers.h"
#include "label_delivery/settings/label_settings_window.h"

using namespace label_delivery;
using factories::usine;
using platform::Reponse;
using testsupport::Messages;
using testusine::Mode;

namespace {

TEST(ParametrageEtiquettes, Regles) {
    // Splitting a value into its two flags and joining them again must give it back for each value
    // from 0 to 3. 10001 weighs 1 and 10004 weighs 2, so 3 ticks both boxes and 2 ticks 10004
    // alone.
    for (int e = 0; e <= 3; ++e) EXPECT_EQ(Extraction_sections(Extrait_10001(e), Extrait_10004(e)), e);
    // The first flag wins: with both set the label says .DOC. The second only chooses between .PDF
    // and .RTF when the first is false.
    EXPECT_EQ(Libelle_envoi_commerciaux(true, true),
              QString::fromUtf8("Envoi simultané d'un fichier .DOC aux commerciaux"));
    EXPECT_EQ(Libelle_envoi_commerciaux(false, true),
              QString::fromUtf8("Envoi simultané d'un fichier .PDF aux commerciaux"));
    EXPECT_EQ(Libelle_envoi_commerciaux(false, false),
              QString::fromUtf8("Envoi simultané d'un fichier .RTF aux commerciaux"));
    // Only the tail of the list is pinned, so a format inserted among the first five, or a
    // reordering of the last four, fails here.
    EXPECT_EQ(Formats_destination_etiquettes().mid(5), (QStringList{"NC", "ZEFT", "DOC", "ETQ"}));
    // Outer blanks go before the final "/" is added; the other way round, the slash would land
    // after the trailing blank.
    EXPECT_EQ(Dossier_saisi_etiquettes(QStringLiteral(" /srv/etiq ")), QStringLiteral("/srv/etiq/"));

    // Each case pairs a bulk and a bag destination, given as type, email, ftp. Only the field that
    // the type uses is judged: NUTRICIEL passes with "x" as its email, and TEXTE passes with both
    // fields empty. A blank email counts as missing, not as incorrect, while a blank ftp address
    // is reported as incorrect.
    const struct {
        Destination_etiquettes_saisie vrac, sac;
        const char* message;  // nullptr: accepted
    } cas[] = {
        {{"EMAIL", " a@b.fr ", ""}, {"TEXTE", "", ""}, nullptr},
        {{"EMAIL", "  ", ""}, {"TEXTE", "", ""}, "L'adresse Email du destinataire des étiquettes est manquante !"},
        {{"EMAIL", "pas une adresse", ""},
         {"TEXTE", "", ""},
         "L'adresse Email du destinataire des étiquettes est incorrecte !"},
        {{"TEXTE", "", ""}, {"EMAIL", "", ""}, "L'adresse Email du destinataire des étiquettes est manquante !"},
        {{"FTP", "", " "}, {"TEXTE", "", ""}, "L'adresse ftp d'envoi des étiquettes est incorrecte !"},
        {{"FTP", "", "ftp.usine.fr"}, {"NUTRICIEL", "x", ""}, nullptr},
    };
    // The check may rewrite the entries it is given, so each case is copied into a fresh array. No
    // refusal becomes an empty string, which matches the nullptr cases.
    for (const auto& c : cas) {
        std::array<Destination_etiquettes_saisie, 2> d{c.vrac, c.sac};
        const auto refus = Verifie_destinations_etiquettes(d);
        EXPECT_EQ(refus.value_or(QString()), c.message ? QString::fromUtf8(c.message) : QString())
            << c.vrac.type.toStdString() << "/" << c.sac.type.toStdString();
    }
    std::array<Destination_etiquettes_saisie, 2> d{{{"EMAIL", " a@b.fr ", ""}, {"TEXTE", "", ""}}};
    Verifie_destinations_etiquettes(d);
    EXPECT_EQ(d[0].email, QStringLiteral("a@b.fr"));
}

// Saves two contrasting factories in the database of the mode under test, then leaves the first
// one loaded in the global record, which the window reads and edits. Factory 1 has separate bulk
// and bag destinations; factory 2 keeps the default of a single one.
class FenetreParametrage : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        base = testusine::Prepare_base(GetParam());
        factories::Type_configuration_usine u;
        u.NOM_USINE = QStringLiteral("L'ISLE");
        u.CODE_USINE_ORBEN = QStringLiteral("21");
        u.TYPE_ORIGINE_ETIQ = QStringLiteral("TEXTE");
        u.FORMAT_FICHIER_ETIQ = QStringLiteral("LLB");
        u.CHEMIN_FICHIER_ETIQ = QStringLiteral("/srv/etiquettes/");
        u.TYPE_DEST_ETIQ[1] = QStringLiteral("EMAIL");
        u.EMAIL_FICHIER_ETIQ_DEST[1] = QStringLiteral("etiq@l-isle.fr");
        u.TYPE_DEST_ETIQ[2] = QStringLiteral("FTP");
        u.FTP_FICHIER_ETIQ_DEST[2] = QStringLiteral("ftp.l-isle.fr");
        // 3 is both sections together, so the window must open with the two boxes of destination 1
        // ticked.
        u.EXTRACTION_10001_10004[1] = 3;
        u.NB_MAX_CAR_ETIQ[1] = 1000;
        u.NB_MAX_CAR_ETIQ[2] = 40;
        u.DIFF_DEST_ETIQ_VRAC_SAC = true;
        Ecrit(1, u);
        factories::Type_configuration_usine autre;
        autre.NOM_USINE = QStringLiteral("BREST");
        autre.CODE_USINE_ORBEN = QStringLiteral("8");
        autre.TYPE_ORIGINE_ETIQ = QStringLiteral("ORBEN");
        autre.DSN_ORIGINE_ETIQ = QStringLiteral("ORBEN_BREST");
        autre.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
        Ecrit(2, autre);
        // Writing factory 2 left its values in the global record, so factory 1 has to be read
        // again before a test opens the window.
        Lit(1);
    }
    // As the editor reads the factory it edits.
    static void Lit(int16_t code) {
        // The reader fills the global record, so the current code is switched along with it. A
        // failed ASSERT leaves only this helper, not the calling test.
        factories::CODE_USINE = code;
        ASSERT_TRUE(factories::Lit_usine(code));
    }
    void Ecrit(int16_t code, const factories::Type_configuration_usine& u) {
        // Ecrit_usine takes no argument: it saves the global record, so the record and the current
        // code are both replaced first. Whatever was loaded before is lost.
        usine = u;
        factories::CODE_USINE = code;
        ASSERT_TRUE(factories::Ecrit_usine());
    }
    platform::Connexion_ptr base;
};

// Finds a control by name, and by index when it belongs to an array; -1 means a control without
// index. Index 0 is the origin, 1 the bulk destination and 2 the bag destination.
template <typename T>
T* E(FRM_parametrage_etiquettes& f, const char* nom, int k = -1) {
    return k < 0 ? f.C<T>(QString::fromLatin1(nom)) : f.C<T>(QString::fromLatin1(nom), k);
}

// Values typed, Valider, the factory saved as the editor saves it: the reader gives them back.
TEST_P(FenetreParametrage, ValiderPuisEnregistrerPuisRelire) {
    FRM_parametrage_etiquettes fenetre;
    fenetre.show();
    EXPECT_TRUE(E<QRadioButton>(fenetre, "OPT_texte", 0)->isChecked());
    EXPECT_TRUE(E<QRadioButton>(fenetre, "OPT_email", 1)->isChecked());
    // isHidden tells whether the control itself was hidden. isVisible would also be false for a
    // control shown on a tab that is not the current one.
    EXPECT_FALSE(E<QWidget>(fenetre, "TXT_email_texte", 1)->isHidden());
    EXPECT_TRUE(E<QWidget>(fenetre, "FRA_base", 0)->isHidden());
    EXPECT_TRUE(E<QWidget>(fenetre, "TXT_nom_texte", 0)->isHidden());  // an LLB origin has no file name
    EXPECT_TRUE(E<QCheckBox>(fenetre, "CHK_10001", 1)->isChecked());
    EXPECT_TRUE(E<QCheckBox>(fenetre, "CHK_10004", 1)->isChecked());
    EXPECT_EQ(E<foundation::Zone_saisie>(fenetre, "TXT_nb_max_car_etiq", 2)->Texte(), QStringLiteral("40"));
    EXPECT_TRUE(fenetre.SST_parametrage->isTabVisible(2));

    foundation::Coche(E<QRadioButton>(fenetre, "OPT_orben", 0), true);
    EXPECT_FALSE(E<QWidget>(fenetre, "FRA_base", 0)->isHidden());
    E<foundation::Zone_saisie>(fenetre, "TXT_dsn", 0)->Fixe_texte(QStringLiteral("ORBEN_ISLE"));
    E<foundation::Zone_saisie>(fenetre, "TXT_uid", 0)->Fixe_texte(QStringLiteral("ETIQ"));
    E<QComboBox>(fenetre, "CBX_format_texte", 1)->setCurrentText(QStringLiteral("ZEFT"));
    // Unticking 10001 takes 1 away from the stored 3, so 2 is expected after the reading.
    E<QCheckBox>(fenetre, "CHK_10001", 1)->click();
    // Destination 1 is of type EMAIL, yet its folder is still saved, with the final "/" added by
    // the validation.
    E<foundation::Zone_saisie>(fenetre, "TXT_destination_ad", 1)->Fixe_texte(QStringLiteral("/srv/vrac"));
    E<foundation::Zone_saisie>(fenetre, "TXT_email_texte", 1)->Fixe_texte(QStringLiteral(" vrac@l-isle.fr "));
    // An emptied maximum is stored as 0, replacing the 40 of the fixture.
    E<foundation::Zone_saisie>(fenetre, "TXT_nb_max_car_etiq", 2)->Fixe_texte(QString());
    E<QCheckBox>(fenetre, "CHK_email_confirmation", 2)->click();
    EXPECT_FALSE(E<QWidget>(fenetre, "FRA_email_confirmation", 2)->isHidden());
    E<foundation::Zone_saisie>(fenetre, "TXT_email_confirmation_1", 2)->Fixe_texte(QStringLiteral(" conf@l-isle.fr "));
    E<QCheckBox>(fenetre, "CHK_commentaire")->click();
    E<foundation::Zone_saisie>(fenetre, "TXT_nb_car_code_etiq")->Fixe_texte(QStringLiteral("6"));
    // Valider only updates the record in memory; saving it is a separate call, made below as the
    // editor does.
    ASSERT_TRUE(fenetre.Valider());
    EXPECT_TRUE(Messages::Textes().isEmpty());

    ASSERT_TRUE(factories::Ecrit_usine());
    // Emptying the record first proves that the values checked below come from the database and
    // not from what Valider left in memory.
    usine = {};
    ASSERT_TRUE(factories::Lit_usine(1));
    EXPECT_EQ(usine.TYPE_ORIGINE_ETIQ, QStringLiteral("ORBEN"));
    EXPECT_EQ(usine.DSN_ORIGINE_ETIQ, QStringLiteral("ORBEN_ISLE"));
    EXPECT_EQ(usine.UID_ORIGINE_ETIQ, QStringLiteral("ETIQ"));
    EXPECT_EQ(usine.FORMAT_FICHIER_ETIQ_DEST[1], QStringLiteral("ZEFT"));
    EXPECT_EQ(usine.EXTRACTION_10001_10004[1], 2);
    EXPECT_EQ(usine.CHEMIN_FICHIER_ETIQ_DEST[1], QStringLiteral("/srv/vrac/"));
    EXPECT_EQ(usine.EMAIL_FICHIER_ETIQ_DEST[1], QStringLiteral("vrac@l-isle.fr"));
    EXPECT_EQ(usine.NB_MAX_CAR_ETIQ[2], 0);
    EXPECT_TRUE(usine.ENVOI_EMAIL_CONF_ETIQ[2]);
    EXPECT_EQ(usine.ADRESSE_CONF_ETIQ_1[2], QStringLiteral("conf@l-isle.fr"));
    // This type and the origin folder checked last were not touched in the window: they must
    // survive the round trip unchanged.
    EXPECT_EQ(usine.TYPE_DEST_ETIQ[2], QStringLiteral("FTP"));
    EXPECT_TRUE(usine.COMMENTAIRE_ETIQ_OBLIGATOIRE);
    EXPECT_EQ(usine.NB_CAR_CODE_ETIQ, 6);
    EXPECT_EQ(usine.CHEMIN_FICHIER_ETIQ, QStringLiteral("/srv/etiquettes/"));
}

// Abandon leaves the record as it was; the window made for another factory shows that factory's
// values, not those typed for the first one.
TEST_P(FenetreParametrage, AbandonEtRemplissageParUsine) {
    // A copy of the whole record, so that a change to a field this test does not name is noticed
    // too.
    const auto avant = usine;
    {
        FRM_parametrage_etiquettes fenetre;
        fenetre.show();
        E<foundation::Zone_saisie>(fenetre, "TXT_nom_texte", 1)->Fixe_texte(QStringLiteral("ABANDONNE"));
        E<QCheckBox>(fenetre, "CHK_etiq_vrac_brelox")->click();
        // Ticking this box hides the bulk tab, so the abandoned changes include one that alters
        // the layout as well as a typed text.
        EXPECT_FALSE(fenetre.SST_parametrage->isTabVisible(1));
        // The answer is queued before the click, because the question is asked and answered while
        // click() runs. Non keeps the window open, Oui closes it, and each click asks once.
        Messages::Repondre(Reponse::Non);
        fenetre.BUT_abandon->click();
        EXPECT_TRUE(fenetre.isVisible());
        Messages::Repondre(Reponse::Oui);
        fenetre.BUT_abandon->click();
        EXPECT_FALSE(fenetre.isVisible());
        EXPECT_EQ(Messages::Textes().size(), 2);
        EXPECT_EQ(Messages::Textes()[0], QString::fromUtf8("Voulez-vous abandonner les éventuelles modifications "
                                                           "apportées au paramétrage de l'envoi des étiquettes ?"));
    }
    EXPECT_EQ(testusine::Differences(avant, usine), QStringList());

    {
        // "USINE 1" reaches the record in memory but is not saved. Reading factory 2 then replaces
        // the record, and a new window must show its empty file name.
        FRM_parametrage_etiquettes fenetre;
        E<foundation::Zone_saisie>(fenetre, "TXT_nom_texte", 1)->Fixe_texte(QStringLiteral("USINE 1"));
        ASSERT_TRUE(fenetre.Valider());
    }
    Lit(2);
    FRM_parametrage_etiquettes fenetre;
    fenetre.show();
    EXPECT_EQ(E<foundation::Zone_saisie>(fenetre, "TXT_nom_texte", 1)->Texte(), QString());
    EXPECT_EQ(E<foundation::Zone_saisie>(fenetre, "TXT_dsn", 0)->Texte(), QStringLiteral("ORBEN_BREST"));
    EXPECT_TRUE(E<QRadioButton>(fenetre, "OPT_orben", 0)->isChecked());
    EXPECT_FALSE(fenetre.SST_parametrage->isTabVisible(2));  // one destination for both
    EXPECT_EQ(fenetre.SST_parametrage->tabText(1), QString::fromUtf8("Destination étiquettes"));
}

// The bag tab is checked even when hidden; ticking "BRELOX" forces separate destinations.
TEST_P(FenetreParametrage, OngletSacCacheEtBrelox) {
    Lit(2);
    FRM_parametrage_etiquettes fenetre;
    fenetre.show();
    // Factory 2 has one destination for both, so this choice is made on a hidden tab. With no
    // address typed, Valider must still refuse it.
    foundation::Coche(E<QRadioButton>(fenetre, "OPT_email", 2), true);
    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(fenetre.Valider());
    EXPECT_EQ(Messages::Textes(),
              QStringList{QString::fromUtf8("L'adresse Email du destinataire des étiquettes est manquante !")});
    // Back to a type that needs no address, otherwise the refusal above would also stop the second
    // validation.
    foundation::Coche(E<QRadioButton>(fenetre, "OPT_texte", 2), true);
    E<QCheckBox>(fenetre, "CHK_etiq_vrac_brelox")->click();
    EXPECT_TRUE(fenetre.SST_parametrage->isTabVisible(2));
    ASSERT_TRUE(fenetre.Valider());
    EXPECT_TRUE(usine.ETIQ_VRAC_BRELOX);
    // Factory 2 was loaded with this setting off; ticking the box alone turned it on, which is
    // also why the bag tab appeared.
    EXPECT_TRUE(usine.DIFF_DEST_ETIQ_VRAC_SAC);
}

// Each TEST_P above runs once per mode, so the three ways of storing a factory must give the same
// results. Regles touches no database and runs once.
INSTANTIATE_TEST_SUITE_P(Modes, FenetreParametrage,
                         ::testing::Values(Mode::Fichier, Mode::Sql_sqlite, Mode::Sql_mariadb), testusine::Nom_mode);

}  // namespace
