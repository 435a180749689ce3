// The supplementation calculation settings: the checks of Valider, and the window that edits the
// factory record in memory, in each mode of the own database.
#include "supplementation/settings/supplementation_settings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include "common/testsupport.h"
#include "factories/record/factory_fixture.h"
#include "factories/record/factory_reader.h"
#include "factories/record/factory_record.h"
#include "factories/record/factory_writer.h"
#include "foundation/widgets/text_input.h"
#include "foundation/widgets/window_helpers.h"
#include "supplementation/settings/supplementation_settings_window.h"

using namespace supplementation;
using factories::usine;
using platform::Reponse;
using testsupport::Messages;
using testusine::Mode;

namespace {

// Tests the checks on the supplementation settings with plain values, then the window that edits
// them in the shared record `usine`. Verifie_calculs_suppl returns a message on refusal and
// nullopt on acceptance, and it also rewrites the entries it is given into the form to be stored.
// For the window, the fixture stores a factory and reads it back, and the window is filled from
// that record. Valider moves the entries into the record only; Ecrit_usine and then Lit_usine show
// what survives storage.
TEST(ParametrageSupplementation, VerificationsDansLOrdre) {
    // The platform's own request folder is "in"; a share laid out by hand may say "IN".
    QDir().mkpath(testsupport::Chemin("tavlin/in"));
    QDir().mkpath(testsupport::Chemin("tavlin_maj/IN"));
    QDir().mkpath(testsupport::Chemin("tavlin_fichier"));
    // A plain file bearing the folder's name: a check that only asked whether "in" exists would
    // wrongly accept this path.
    testsupport::Ecrit_fichier(testsupport::Chemin("tavlin_fichier/in"), "pas un dossier");
    // A fresh copy for each case, because both the case and the check modify it; with mode 1 and
    // 15 % it has no option ticked that asks for further boxes.
    const auto saisie = [] {
        Saisie_calculs_suppl s;
        s.mode_calcul = 1;
        s.pourcentage_incorporation = QStringLiteral("15");
        return s;
    };
    struct Cas {
        const char* nom;
        std::function<void(Saisie_calculs_suppl&)> change;
        // Null when the entries must be accepted.
        const char* message;
    };
    // The same 9 % is refused in mode 2 and accepted in mode 1, so the minimum of this check
    // depends on the mode. Three blanks count as an empty packaging list, and "0" counts as no
    // factory code.
    const Cas cas[] = {
        {"mode 2 a 9 %", [](auto& s) { s.mode_calcul = 2, s.pourcentage_incorporation = "9"; },
         "Le pourcentage minimal d'incorporation est de 10% !"},
        {"mode 1 a 9 %", [](auto& s) { s.pourcentage_incorporation = "9"; }, nullptr},
        {"chemin vide", [](auto& s) { s.calcul_kelpo = true; },
         "Le chemin TAVLIN est obligatoire dans le paramétrage supplémentation !"},
        {"chemin absent", [](auto& s) { s.calcul_kelpo = true, s.chemin_tavlin = testsupport::Chemin("absent/"); },
         "Le chemin TAVLIN est introuvable !"},
        {"sans dossier IN", [](auto& s) { s.calcul_kelpo = true, s.chemin_tavlin = testsupport::Dossier_test(); },
         "Le dossier TAVLIN n'est pas accessible en écriture, impossible de l'accepter !"},
        {"IN est un fichier",
         [](auto& s) { s.calcul_kelpo = true, s.chemin_tavlin = testsupport::Chemin("tavlin_fichier"); },
         "Le dossier TAVLIN n'est pas accessible en écriture, impossible de l'accepter !"},
        {"IN en capitales", [](auto& s) { s.calcul_kelpo = true, s.chemin_tavlin = testsupport::Chemin("tavlin_maj"); },
         nullptr},
        {"correspondance sans base", [](auto& s) { s.correspondance = true; }, "Le DSN de la gescom est obligatoire !"},
        {"correspondance sans code destination",
         [](auto& s) {
             // All the other boxes of the correspondence are filled, so only the destination code
             // can be missing. The case before leaves them all empty and gets the DSN message,
             // which shows that the DSN is checked first.
             s.correspondance = true, s.dsn = "D", s.base = "B", s.uid = "U", s.pwd = "P", s.code_site_orig = "O";
         },
         "Le code destination est obligatoire !"},
        {"conditionnements vides", [](auto& s) { s.sur_conditionnement = true, s.conditionnement = "   "; },
         "Le champ conditionnement doit être rempli !"},
        {"serv vide", [](auto& s) { s.sur_serv = true; }, "Le champ serv doit être rempli !"},
        {"serv sans usine", [](auto& s) { s.sur_serv = true, s.serv = "a", s.code_usine_suppl = "0"; },
         "Le code usine pour la correspodance des supplémentations doit être rempli !"},
    };
    for (const auto& c : cas) {
        Saisie_calculs_suppl s = saisie();
        c.change(s);
        // An acceptance gives nullopt, turned here into an empty text so that both outcomes go
        // through one comparison.
        EXPECT_EQ(Verifie_calculs_suppl(s).value_or(QString()), c.message ? QString::fromUtf8(c.message) : QString())
            << c.nom;
    }
    // Mode 1 lets 9 through the check above, yet the value to store is raised to 10; 25 is kept as
    // it is.
    EXPECT_EQ(Pourcentage_incorporation_stocke(QStringLiteral("9")), 10);
    EXPECT_EQ(Pourcentage_incorporation_stocke(QStringLiteral("25")), 25);

    // Accepted: the path gets its final "/" and the write test leaves nothing in "in" (nor in "IN");
    // the management-base boxes and the lists are in capitals without blanks.
    Saisie_calculs_suppl s = saisie();
    s.calcul_kelpo = true;
    s.chemin_tavlin = testsupport::Chemin("tavlin");
    s.correspondance = true;
    s.dsn = " gescom ";
    s.base = "b";
    s.uid = "u";
    s.pwd = " mot de passe ";
    s.code_site_orig = "o 1";
    s.code_site_dest = "d";
    s.sur_conditionnement = true;
    s.conditionnement = "sac 25, vrac";
    // An ASSERT, because the values read below mean something only once the entries are accepted
    // and rewritten.
    ASSERT_EQ(Verifie_calculs_suppl(s), std::nullopt);
    EXPECT_EQ(s.chemin_tavlin, testsupport::Chemin("tavlin/"));
    EXPECT_EQ(QDir(testsupport::Chemin("tavlin/in")).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(testsupport::Chemin("tavlin_maj/IN")).entryList(QDir::Files), QStringList());
    // Beside the absence of leftover files, this shows that the check made no second folder next
    // to "in".
    EXPECT_EQ(QDir(testsupport::Chemin("tavlin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"in"});
    // Blanks are removed inside the text as well as at its ends, and even the password is put in
    // capitals.
    EXPECT_EQ(s.pwd, QStringLiteral("MOTDEPASSE"));
    EXPECT_EQ(s.code_site_orig, QStringLiteral("O1"));
    EXPECT_EQ(s.conditionnement, QStringLiteral("SAC25,VRAC"));
    // The same label the window shows further down while no rule box is ticked.
    EXPECT_EQ(Libelle_longueur(true), QStringLiteral("Longueur code :"));
}

class FenetreSupplementation : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        base = testusine::Prepare_base(GetParam());
        factories::Type_configuration_usine u;
        u.NOM_USINE = QStringLiteral("L'ISLE");
        u.CODE_USINE_ORBEN = QStringLiteral("21");
        u.MODE_CALCUL_SUPPL = 2;
        // Above the 10 % minimum of mode 2, so the window can be validated without touching this
        // box.
        u.POURCENTAGE_INCORPORATION = 12;
        u.ARCHIVAGE_FORM_SUPPL = 90;
        u.ATTRIBUTION_MANUELLE_CUS = false;
        // The flag says "manual" while the window's box says "auto", so true here means an
        // unticked box and a hidden second tab. The CUS flag above is false, and its tab is shown.
        u.ATTRIBUTION_MANUELLE_CGS = true;
        u.ENTETE_CUS = QStringLiteral("S");
        u.CODE_DANS_CUS = true;
        u.CODE_USINE_DANS_CUS = true;
        u.NB_CAR_CODE_DANS_CUS = 4;
        u.GAUCHE_CODE_DANS_CUS = true;
        u.CODE_SUPPL_DANS_CUS = true;
        u.LONGUEUR_SUFFIXE_CUS = 2;
        u.MODE_ATTRIBUTION_NUS = 1;
        u.TYPE_NOM_ETIQUETTE = 2;
        u.DSN_GESCOM = QStringLiteral("GESCOM");
        factories::CODE_USINE = 1;
        usine = u;
        ASSERT_TRUE(factories::Ecrit_usine());
        usine = {};
        // Read back so that the window starts from what the reader gives in this mode, not from
        // the values set by hand above.
        ASSERT_TRUE(factories::Lit_usine(1));
    }
    platform::Connexion_ptr base;
};

template <typename T>
T* E(FRM_parametrage_calculs_suppl& f, const char* nom, int k = -1) {
    // A negative index asks for a widget by its name alone; from 0 up it picks one element of a
    // numbered group.
    return k < 0 ? f.C<T>(QString::fromLatin1(nom)) : f.C<T>(QString::fromLatin1(nom), k);
}

// Filled from the record; values typed, Valider, the factory saved as the editor saves it: the
// reader gives them back.
TEST_P(FenetreSupplementation, ValiderPuisEnregistrerPuisRelire) {
    FRM_parametrage_calculs_suppl fenetre;
    fenetre.show();
    EXPECT_TRUE(E<QRadioButton>(fenetre, "OPT_mode_calcul_supplementation", 2)->isChecked());
    EXPECT_TRUE(E<QWidget>(fenetre, "TXT_pourcentage_incorporation")->isVisible());
    EXPECT_TRUE(E<QCheckBox>(fenetre, "CHK_archivage")->isChecked());
    EXPECT_TRUE(E<QCheckBox>(fenetre, "CHK_calcul_code", 0)->isChecked());  // a header is set
    EXPECT_TRUE(E<QRadioButton>(fenetre, "OPT_complet_partiel", 1)->isChecked());
    EXPECT_TRUE(E<QRadioButton>(fenetre, "OPT_attribution_nom_usine", 1)->isChecked());
    EXPECT_TRUE(fenetre.SST_codes->isTabVisible(0));
    EXPECT_FALSE(fenetre.SST_codes->isTabVisible(1));
    // The CUS side has rule boxes ticked, so its number range is not offered.
    EXPECT_FALSE(E<QWidget>(fenetre, "FRA_plage")->isVisible());

    E<QCheckBox>(fenetre, "CHK_archivage")->click();  // unticked: 0 whatever the day count
    E<QCheckBox>(fenetre, "CHK_attribution_auto_cgs")->click();
    EXPECT_TRUE(fenetre.SST_codes->isTabVisible(1));
    // None of the four rule boxes ticked: the code is a number of the range.
    EXPECT_FALSE(E<QWidget>(fenetre, "FRA_plage_gescom")->isHidden());
    EXPECT_EQ(E<QLabel>(fenetre, "LBL_longueur_suffixe_gescom")->text(), QStringLiteral("Longueur code :"));
    // One ticked rule is enough: the range disappears and the length now applies to a suffix
    // instead of the whole code.
    E<QCheckBox>(fenetre, "CHK_calcul_code_gescom", 2)->click();
    // isHidden() reads the frame's own flag, which stays meaningful when its tab is not the
    // current one; isVisible() would then be false in any case.
    EXPECT_TRUE(E<QWidget>(fenetre, "FRA_plage_gescom")->isHidden());
    EXPECT_EQ(E<QLabel>(fenetre, "LBL_longueur_suffixe_gescom")->text(), QStringLiteral("Longueur suffixe :"));
    E<foundation::Zone_saisie>(fenetre, "TXT_separateur_gescom")->Fixe_texte(QStringLiteral("-"));
    E<foundation::Zone_saisie>(fenetre, "TXT_base_gescom")->Fixe_texte(QStringLiteral("900000"));
    auto* longueur = E<foundation::Zone_saisie>(fenetre, "TXT_longueur_suffixe", 1);
    longueur->setFocus();
    longueur->Fixe_texte(QStringLiteral("1"));
    // The length is corrected when the box loses the focus. The signal is emitted by hand, so the
    // test does not depend on the window system moving the focus; 1 then becomes 2.
    Q_EMIT longueur->Focus_perdu();
    EXPECT_EQ(longueur->Texte(), QStringLiteral("2"));
    // The DSN is not typed afterwards: the "GESCOM" already in the record satisfies the check that
    // requires one.
    E<QCheckBox>(fenetre, "CHK_correspondance_suppl")->click();
    E<foundation::Zone_saisie>(fenetre, "TXT_base")->Fixe_texte(QStringLiteral("gc"));
    E<foundation::Zone_saisie>(fenetre, "TXT_uid")->Fixe_texte(QStringLiteral("lecteur"));
    E<foundation::Zone_saisie>(fenetre, "TXT_pwd")->Fixe_texte(QStringLiteral(" se cret "));
    E<foundation::Zone_saisie>(fenetre, "TXT_code_site_orig_suppl")->Fixe_texte(QStringLiteral("21"));
    // The apostrophe must survive the save in the SQL modes too, where it is also the string
    // delimiter; it is expected back as "D'21".
    E<foundation::Zone_saisie>(fenetre, "TXT_code_site_dest_suppl")->Fixe_texte(QStringLiteral("d'21"));
    ASSERT_TRUE(fenetre.Valider());
    EXPECT_TRUE(Messages::Textes().isEmpty());

    // Valider has changed only the record in memory, so the save is a step of its own.
    ASSERT_TRUE(factories::Ecrit_usine());
    usine = {};
    ASSERT_TRUE(factories::Lit_usine(1));
    EXPECT_EQ(usine.ARCHIVAGE_FORM_SUPPL, 0);
    EXPECT_FALSE(usine.ATTRIBUTION_MANUELLE_CGS);
    EXPECT_EQ(usine.SEPARATEUR_CGS, QStringLiteral("-"));
    // The "-" typed for the CGS code must not spill over to the CUS code, which has its own
    // separator.
    EXPECT_EQ(usine.SEPARATEUR_CUS, QString());
    EXPECT_EQ(usine.BASE_CGS, 900000);
    EXPECT_EQ(usine.LONGUEUR_SUFFIXE_CGS, 2);
    // The rule box ticked above was number 2, so this other rule has to stay off.
    EXPECT_FALSE(usine.CODE_DANS_CGS);
    // From here to the label type, values that were loaded and never edited: they must pass
    // through the window and the save unchanged.
    EXPECT_EQ(usine.ENTETE_CUS, QStringLiteral("S"));
    EXPECT_EQ(usine.NB_CAR_CODE_DANS_CUS, 4);
    EXPECT_TRUE(usine.GAUCHE_CODE_DANS_CUS);
    EXPECT_EQ(usine.MODE_ATTRIBUTION_NUS, 1);
    EXPECT_EQ(usine.TYPE_NOM_ETIQUETTE, 2);
    EXPECT_TRUE(usine.CORRESPONDANCE_SUPPL);
    EXPECT_EQ(usine.PWD_GESCOM, QStringLiteral("SECRET"));
    EXPECT_EQ(usine.CODE_SITE_DEST_SUPPL, QStringLiteral("D'21"));
    EXPECT_EQ(usine.POURCENTAGE_INCORPORATION, 12);
}

// Abandon after changes leaves the record as it was; a refusal keeps the window and the record.
TEST_P(FenetreSupplementation, RefusEtAbandon) {
    // A full copy, since the window works on the shared record itself.
    const auto avant = usine;
    FRM_parametrage_calculs_suppl fenetre;
    fenetre.show();
    // Refused because the fixture's factory is in mode 2; in mode 1 the same 9 would be accepted.
    E<foundation::Zone_saisie>(fenetre, "TXT_pourcentage_incorporation")->Fixe_texte(QStringLiteral("9"));
    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(fenetre.Valider());
    EXPECT_EQ(Messages::Textes(), QStringList{"Le pourcentage minimal d'incorporation est de 10% !"});
    // After the refusal the window still holds the changed percentage, so abandoning asks for a
    // confirmation, answered yes here.
    Messages::Repondre(Reponse::Oui);
    fenetre.BUT_abandon->click();
    EXPECT_FALSE(fenetre.isVisible());
    // Covers both steps at once: neither the refused Valider nor the abandon may have let the 9
    // into the record.
    EXPECT_EQ(testusine::Differences(avant, usine), QStringList());
}

// Each window test runs once per storage mode, since the round trip through writer and reader must
// give the same record in all three.
INSTANTIATE_TEST_SUITE_P(Modes, FenetreSupplementation,
                         ::testing::Values(Mode::Fichier, Mode::Sql_sqlite, Mode::Sql_mariadb), testusine::Nom_mode);

}  // namespace
