// The factory editor under the offscreen platform, in the file mode and in the SQL mode: a round
// trip of every control through the record, the checks of "&Valider" in order, the copy panel,
// and the species, names and sub-window buttons that the editor keeps consistent.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRadioButton>

#include "common/testsupport.h"
#include "factories/editor/editor_fields.h"
#include "factories/editor/factory_editor_window.h"
#include "factories/masks/label_masks.h"
#include "factories/record/factory_fixture.h"
#include "factories/record/factory_reader.h"
#include "factories/record/factory_record.h"
#include "factories/record/factory_writer.h"
#include "foundation/databases/connections.h"
#include "foundation/main_window/window_registry.h"
#include "foundation/startup/site_config.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/application.h"

using namespace factories;
using platform::Reponse;
using testsupport::Messages;
using testusine::Mode;

namespace {

// Fixture run once per storage mode. It stores two factories: code 1, a full record whose ORBEN
// site is 21, and code 2, ALPHA, a bare record at site 35. Site 21 also gets one species and one
// product sequence. Tests open the editor on factory 1 and use ALPHA as the other name, the copy
// source or the second factory of a site.
class EditeurUsine : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        base = testusine::Prepare_base(GetParam());
        // The species must exist in ESPECES for the ESPECE_USINE rows below and in the tests to
        // refer to it.
        base->Execute(QStringLiteral("INSERT INTO ESPECES (CODE_ESPECE, NOM_ESPECE) VALUES ('ZZPORC', 'Porc test')"));
        // ALPHA is written before factory 1 because Ecrit goes through the global record: the last
        // call decides which factory usine and CODE_USINE describe when a test starts.
        Ecrit(2, Autre());
        attendu = Complete();
        // The editor loads the factory's correspondence tables when it opens: they are there.
        QDir().mkpath(attendu.CHEMIN_TABLES_COR);
        // Both correspondence tables get the same content: a header and a ruler, with CRLF line
        // ends and no entries. The file names come from the record, so they follow whatever
        // Usine_complete sets.
        for (const QString& nom : {attendu.NOM_TABLE_COR_MP, attendu.NOM_TABLE_COR_NU})
            testsupport::Ecrit_fichier(attendu.CHEMIN_TABLES_COR + QLatin1Char('/') + nom,
                                       "KELPO AUTOMATION\r\nTable\r\nImport ORBEN\r\n---------   ---------\r\n");
        Ecrit(1, attendu);
        // Species hang on the ORBEN site code (21), not on CODE_USINE (1). The tests that change
        // TXT_code_orben depend on this difference.
        base->Execute(QStringLiteral("INSERT INTO ESPECE_USINE (CODE_USINE, CODE_ESPECE) VALUES (21, 'ZZPORC')"));
        // Sequences use the site code as well; this row is what GRD_seq shows in its first data
        // row.
        base->Execute(QStringLiteral("INSERT INTO SEQ_QUAMBERIO (CODE_USINE, SEQUENCE) VALUES (21, 'AB')"));
        // The formulation schema of the factory, with its product sequences.
        auto orben = platform::Connexion::Ouvre_substitut_oracle(attendu.DSN_ORIGINE, attendu.UID_ORIGINE);
        // The table stays empty: its presence alone is enough for sequences_sp_seq to be true once
        // the editor has opened the schema.
        orben->Execute(QStringLiteral("CREATE TABLE SP_SEQ (SEQ VARCHAR2(10))"));
        // Closed here so that the connection seen later in OraDatabaseOrig is one the editor
        // opened itself.
        orben->Ferme();
    }
    // Sets a name and a site code and nothing else, so every other field keeps its default. After
    // a copy from this factory the formula code length has to be typed before "&Valider" accepts
    // the form.
    static Type_configuration_usine Autre() {
        Type_configuration_usine u;
        u.NOM_USINE = QStringLiteral("ALPHA");
        u.CODE_USINE_ORBEN = QStringLiteral("35");
        return u;
    }
    // A record with a value in every control, each one a value the checks accept.
    static Type_configuration_usine Complete() {
        // Starts from the shared full record and overrides the fields whose value the editor
        // checks or uses to drive its frames. A field added to the record needs an accepted value
        // here, or the round trip will not exercise it.
        Type_configuration_usine u = testusine::Usine_complete(1);
        const QString d = testsupport::Dossier_test();
        u.TYPE_TRANSFERT = 2;
        u.TYPE_ORIGINE = QStringLiteral("ORBEN");
        u.DSN_ORIGINE = testsupport::Chemin(QStringLiteral("orben.db"));
        u.UID_ORIGINE = QStringLiteral("ORBEN");
        u.TYPE_DEST = QStringLiteral("BRULVEN");
        u.TYPE_DEST_USINE = QStringLiteral("NUTRICIEL");
        u.TYPE_ORIGINE_MP = QStringLiteral("TEXTE");
        u.TYPE_DEST_MP = QStringLiteral("FTP");
        u.TYPE_BASE_BRULVEN = 1;
        u.ENVOI_CODE_GESTION_BRULVEN = 0;
        // Must be one of 1, 10, 100, 1000 or 10000, the values the coefficient check lets through.
        u.MULTIPLICATION_POURCENT_MOVANE = 100;
        u.CHEMIN_FICHIER_FORM = QStringLiteral("/f/origine/");
        u.CHEMIN_FICHIER_FORM_DEST = QStringLiteral("/f/gestion/");
        u.CHEMIN_FICHIER_FORM_DEST_USINE = QStringLiteral("/f/usine/");
        u.CHEMIN_FICHIER_MP = QStringLiteral("/f/mp/");
        u.CHEMIN_FICHIER_MP_DEST = QStringLiteral("/f/mp dest/");
        u.CHEMIN_RECUP_USINE = QStringLiteral("/f/recup/");
        u.CHEMIN_ENVOI_USINE = QStringLiteral("/f/envoi/");
        u.REPERTOIRE_ARCHIVE_USINE = QStringLiteral("/f/archive/");
        u.CHEMIN_TABLES_COR = d + QStringLiteral("tables");
        u.TABLES_CORRESPONDANCE = true;
        // A lone separator is the shortest folder that already ends as the editor stores it, so
        // the round trip leaves it unchanged.
        u.CHEMIN_ORDO = QStringLiteral("/");
        // This is the code under which SetUp stores ALPHA, so the reference points at a factory
        // that exists.
        u.CODE_USINE_FABRICATION = 2;
        u.EMAIL_QUAMBEL = QStringLiteral("quambel@exemple.fr");
        u.GESTION_SUPPL = true;
        u.ENVOI_XML = true;
        u.ORIGINE_XML = d;
        u.DESTINATION_XML = d + QStringLiteral("TEMP/");
        u.RECUP_USINE = true;
        u.RECUP_AUTO_USINE = true;
        u.DIFF_DEST_ETIQ_VRAC_SAC = true;
        u.FORMAT_DATE = QStringLiteral("dd/mm/yyyy");
        u.VEVAVOD = true;
        return u;
    }
    // Ecrit_usine takes its input from globals, so this helper fills all of them first: the
    // record, its code, the nutrients and the logos. They stay set afterwards. The function
    // returns void because ASSERT_TRUE can only be used in such a function.
    void Ecrit(int16_t code, const Type_configuration_usine& u) {
        usine = u;
        CODE_USINE = code;
        // List and count are separate globals and have to agree. The order matters too: MAT.GRASSE
        // is second, and the round trip looks for it in grid row 2.
        liste_nutriments_usine = {QStringLiteral("PROTEINE"), QStringLiteral("MAT.GRASSE")};
        nb_nutriments_usine = 2;
        // One logo with each of its six values filled. The fractions 1.5, 2.25 and 12.5 would not
        // survive a passage through integers.
        logos_espece = {{QStringLiteral("12"), QStringLiteral("/logos/porc.bmp"), 1.5, 2.25, 10, 12.5}};
        NB_LOGOS_ESPECE = 1;
        ASSERT_TRUE(Ecrit_usine()) << Messages::Textes().join('|').toStdString();
    }
    // Queries the database through the fixture's own connection, so the result is what was stored
    // and not what the editor holds in memory.
    QStringList Lignes(const QString& sql) { return testsupport::Lignes(base, sql); }
    platform::Connexion_ptr base;
    // Kept apart from the global usine, which the editor and Lit_usine overwrite, so that a test
    // still has the original to compare with.
    Type_configuration_usine attendu;
};

// Finds a control by name. With k left at -1 the name is that of a single control; from 0 up, k
// picks one member of a control array, as in OPT_mode 0.
template <typename T>
T* E(FRM_ajout_usine& f, const char* nom, int k = -1) {
    return k < 0 ? f.C<T>(QString::fromLatin1(nom)) : f.C<T>(QString::fromLatin1(nom), k);
}

// Opens the full record, saves it untouched and reads it back. A control that loads or stores its
// field wrongly appears by name in the list of differences.
TEST_P(EditeurUsine, AllerRetourDeChaqueControle) {
    {
        FRM_ajout_usine fenetre(QStringLiteral("MODIF"), 1);
        fenetre.show();
        EXPECT_EQ(fenetre.windowTitle(), "Modification Usine");
        EXPECT_EQ(E<foundation::Zone_saisie>(fenetre, "TXT_nom_usine")->Texte(), "L'ISLE");
        // A factory whose formulas come from the formulation system: its schema is opened, and
        // its table of product sequences is noted.
        ASSERT_NE(foundation::OraDatabaseOrig, nullptr);
        EXPECT_TRUE(foundation::OraDatabaseOrig->Ouverte());
        EXPECT_TRUE(sequences_sp_seq);
        // Row 0 of a grid holds the headings and column 0 the row numbers, so the second nutrient
        // sits at (2, 1).
        EXPECT_EQ(fenetre.GRD_dosages->Texte(2, 1), "MAT.GRASSE");
        EXPECT_EQ(fenetre.GRD_seq->Texte(1, 1), "AB");
        // The answer is queued before the call because the question is asked inside Valider, which
        // needs the reply before it can return.
        Messages::Repondre(Reponse::Oui);
        EXPECT_TRUE(fenetre.Valider()) << Messages::Textes().join('|').toStdString();
        EXPECT_EQ(Messages::Textes(), QStringList{"Etes-vous sûr de vouloir enregistrer ces informations ?"});
    }
    // Blanks the global record, which still holds the saved values, so that what is compared next
    // can only come from Lit_usine.
    usine = {};
    ASSERT_TRUE(Lit_usine(1));
    EXPECT_EQ(testusine::Differences(attendu, usine), QStringList());
    EXPECT_EQ(liste_nutriments_usine, (QStringList{"PROTEINE", "MAT.GRASSE"}));
    ASSERT_EQ(logos_espece.size(), 1u);
    EXPECT_EQ(logos_espece[0].code_espece, "12");
    EXPECT_EQ(logos_espece[0].hauteur, 12.5);
    // The site code did not change, so saving must leave exactly one species row under 21, neither
    // lost nor doubled.
    EXPECT_EQ(Lignes("SELECT CODE_ESPECE FROM ESPECE_USINE WHERE CODE_USINE = 21"), QStringList{"ZZPORC"});
}

// Breaks one rule at a time and repairs it before breaking the next, so each call to Valider stops
// at a known check. The messages are compared once at the end, which pins both their wording and
// their order.
TEST_P(EditeurUsine, ControlesDeValiderDansLOrdre) {
    FRM_ajout_usine fenetre(QStringLiteral("MODIF"), 1);
    fenetre.show();
    auto* orben = E<foundation::Zone_saisie>(fenetre, "TXT_code_orben");
    auto* nom = E<foundation::Zone_saisie>(fenetre, "TXT_nom_usine");
    auto* longueur = E<foundation::Zone_saisie>(fenetre, "TXT_longueur_code_formule");
    auto* coefficient = E<foundation::Zone_saisie>(fenetre, "TXT_coeff_movane");
    // Queues one Ok for the single message a refusal shows, then requires Valider to fail.
    const auto refuse = [&] {
        Messages::Repondre(Reponse::Ok);
        EXPECT_FALSE(fenetre.Valider());
    };
    // Blanks alone count as a missing code.
    orben->Fixe_texte(QStringLiteral("   "));
    refuse();
    orben->Fixe_texte(QStringLiteral("21"));
    // The comparison ignores case and surrounding blanks: " alpha " collides with the stored
    // ALPHA. The box itself is rewritten to "ALPHA", which is checked after the refusal.
    nom->Fixe_texte(QStringLiteral(" alpha "));  // another factory's name
    refuse();
    EXPECT_EQ(nom->Texte(), "ALPHA");
    nom->Fixe_texte(QString());
    refuse();
    nom->Fixe_texte(QStringLiteral("L'ISLE"));
    longueur->Fixe_texte(QString());
    refuse();
    longueur->Fixe_texte(QStringLiteral("6"));
    // The option is ticked before the coefficient is typed, so the value 5 is judged with
    // NUTRICIEL chosen as the destination.
    foundation::Coche(E<QRadioButton>(fenetre, "OPT_NUTRICIEL", 2), true);
    coefficient->Fixe_texte(QStringLiteral("5"));
    refuse();
    coefficient->Fixe_texte(QStringLiteral("10000"));  // the check takes it, though the box stops at 1000
    // All checks now pass and the final question is reached. Answering Non makes Valider return
    // false as well, so a false result does not by itself mean that a value was wrong.
    Messages::Repondre(Reponse::Non);
    EXPECT_FALSE(fenetre.Valider());
    // Six calls give six messages: five refusals, then the confirmation.
    EXPECT_EQ(Messages::Textes(),
              (QStringList{"Le code usine ORBEN est obligatoire !", "Ce nom d'usine est déjà pris !",
                           "Le nom de l'usine est obligatoire !", "La longueur du code formule ne peut être nulle !",
                           "Le coefficient multiplicateur d'MOVANE doit être 1,10,100,1000 ou 10000 !",
                           "Etes-vous sûr de vouloir enregistrer ces informations ?"}));
    EXPECT_TRUE(fenetre.isVisible());
    usine = {};
    ASSERT_TRUE(Lit_usine(1));
    EXPECT_EQ(usine.NOM_USINE, "L'ISLE");
}

// Factory 1 is the only one at site 21, so changing its code to 22 must move the species row: it
// is found under 22 and nothing is left under 21.
TEST_P(EditeurUsine, NouveauCodeOrbenEmporteLesEspeces) {
    {
        FRM_ajout_usine fenetre(QStringLiteral("MODIF"), 1);
        fenetre.show();
        E<foundation::Zone_saisie>(fenetre, "TXT_code_orben")->Fixe_texte(QStringLiteral("22"));
        Messages::Repondre(Reponse::Oui);
        ASSERT_TRUE(fenetre.Valider()) << Messages::Textes().join('|').toStdString();
    }
    EXPECT_EQ(Lignes("SELECT CODE_ESPECE FROM ESPECE_USINE WHERE CODE_USINE = 22"), QStringList{"ZZPORC"});
    EXPECT_EQ(Lignes("SELECT COUNT(*) FROM ESPECE_USINE WHERE CODE_USINE = 21"), QStringList{"0"});
}

// "&Rincages" opens the factory's formulation schema from the stored record first, and shows the
// rinse formulas only when it opened.
TEST_P(EditeurUsine, RincagesOuvrentLaFormulationDAbord) {
    bool ouverte_a_l_appel = false;
    int appels = 0;
    foundation::Enregistre_fenetre(foundation::Fenetre_menu::Rincages, [&](QWidget*) {
        ++appels;
        ouverte_a_l_appel = foundation::OraDatabaseOrig && foundation::OraDatabaseOrig->Ouverte();
    });
    FRM_ajout_usine fenetre(QStringLiteral("MODIF"), 1);
    fenetre.show();
    auto* rincages = E<QPushButton>(fenetre, "BUT_rincages");
    ASSERT_TRUE(rincages->isEnabled());
    // Opening the editor already opened the schema. Dropping that connection means an open one
    // seen by the callback can only come from the click.
    foundation::OraDatabaseOrig.reset();
    rincages->click();
    EXPECT_EQ(appels, 1);
    EXPECT_TRUE(ouverte_a_l_appel);

    // A schema that does not open: the opener says so, and the window does not show.
    platform::Fixe_nom_executable(QStringLiteral("PIRANDEL"));
    // The folder "absente" does not exist, so the open must fail. The global record is changed and
    // not the editor's box, since the record is what the click reads.
    usine.DSN_ORIGINE = testsupport::Chemin(QStringLiteral("absente/orben.db"));
    Messages::Repondre(Reponse::Ok);
    rincages->click();
    // Still 1: the second click did not reach the rinse window, and the failed open leaves no
    // connection behind.
    EXPECT_EQ(appels, 1);
    EXPECT_FALSE(foundation::OraDatabaseOrig);
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].startsWith("Impossible d'ouvrir la base de "))
        << Messages::Textes()[0].toStdString();
}

// The prescriptions folder is stored as typed, with its final separator: on this system its name
// in capitals would name another folder.
TEST_P(EditeurUsine, CheminDesOrdonnancesGardeSaCasse) {
    // Mixed case on purpose: a conversion to capitals would show up in the stored path. The folder
    // is created so that it exists when the form is validated.
    const QString dossier = testsupport::Chemin(QStringLiteral("Ordonnances/Porcs"));
    ASSERT_TRUE(QDir().mkpath(dossier));
    {
        FRM_ajout_usine fenetre(QStringLiteral("MODIF"), 1);
        fenetre.show();
        // Blanks are added at both ends. They must be trimmed while the separator before the last
        // one stays: " X/ " is stored as "X/".
        E<foundation::Zone_saisie>(fenetre, "TXT_chemin_ordo")->Fixe_texte(QStringLiteral(" ") + dossier + "/ ");
        Messages::Repondre(Reponse::Oui);
        ASSERT_TRUE(fenetre.Valider()) << Messages::Textes().join('|').toStdString();
        EXPECT_EQ(Messages::Textes(), QStringList{"Etes-vous sûr de vouloir enregistrer ces informations ?"});
    }
    usine = {};
    ASSERT_TRUE(Lit_usine(1));
    EXPECT_EQ(usine.CHEMIN_ORDO, dossier + "/");
}

// "Copier depuis" without "Tout" keeps this factory's site: the copied factory's species stay.
TEST_P(EditeurUsine, CopieSansToutGardeLesEspecesDeLaSource) {
    // Gives ALPHA's site a species of its own, which a save under the wrong site code would move
    // or delete.
    base->Execute(QStringLiteral("INSERT INTO ESPECE_USINE (CODE_USINE, CODE_ESPECE) VALUES (35, 'ZZPORC')"));
    {
        FRM_ajout_usine fenetre(QStringLiteral("MODIF"), 1);
        fenetre.show();
        E<QComboBox>(fenetre, "CBX_choix_usine")->setCurrentText(QStringLiteral("ALPHA"));
        fenetre.Copier_depuis();
        // The rest of the form now comes from ALPHA, but the site code is still 21. Had it become
        // 35, the save would act on ALPHA's species.
        EXPECT_EQ(E<foundation::Zone_saisie>(fenetre, "TXT_code_orben")->Texte(), "21");
        // ALPHA's record sets no length, and Valider refuses a form without one.
        E<foundation::Zone_saisie>(fenetre, "TXT_longueur_code_formule")->Fixe_texte(QStringLiteral("6"));
        Messages::Repondre(Reponse::Oui);
        ASSERT_TRUE(fenetre.Valider()) << Messages::Textes().join('|').toStdString();
    }
    // Both sites must end with their own row: 35 was only read from, and 21 is still the site of
    // factory 1.
    EXPECT_EQ(Lignes("SELECT CODE_ESPECE FROM ESPECE_USINE WHERE CODE_USINE = 35"), QStringList{"ZZPORC"});
    EXPECT_EQ(Lignes("SELECT CODE_ESPECE FROM ESPECE_USINE WHERE CODE_USINE = 21"), QStringList{"ZZPORC"});
}

// A factory moved to another site leaves the old site's species to the factory still working for
// it, and takes them to a site that has none.
TEST_P(EditeurUsine, UnSitePartageGardeSesEspeces) {
    // Puts factory 2 at site 21 too, straight in the database, so that factory 1 leaves a site
    // that is still in use.
    base->Execute(QStringLiteral("UPDATE USINES SET CODE_USINE_ORBEN = '21' WHERE CODE_USINE = 2"));
    {
        FRM_ajout_usine fenetre(QStringLiteral("MODIF"), 1);
        fenetre.show();
        E<foundation::Zone_saisie>(fenetre, "TXT_code_orben")->Fixe_texte(QStringLiteral("22"));
        Messages::Repondre(Reponse::Oui);
        ASSERT_TRUE(fenetre.Valider()) << Messages::Textes().join('|').toStdString();
    }
    // The species are copied here, not moved: 21 keeps its row for factory 2 and 22 receives the
    // same one.
    EXPECT_EQ(Lignes("SELECT CODE_ESPECE FROM ESPECE_USINE WHERE CODE_USINE = 21"), QStringList{"ZZPORC"});
    EXPECT_EQ(Lignes("SELECT CODE_ESPECE FROM ESPECE_USINE WHERE CODE_USINE = 22"), QStringList{"ZZPORC"});

    // Back to site 21, which has its species: they are not replaced.
    base->Execute(QStringLiteral("INSERT INTO ESPECES (CODE_ESPECE, NOM_ESPECE) VALUES ('ZZVEAU', 'Veau test')"));
    // Site 22 gets a different species, so the checks below can tell whether 21 kept its own list
    // (ZZPORC) or took the one brought along (ZZVEAU).
    base->Execute(QStringLiteral("UPDATE ESPECE_USINE SET CODE_ESPECE = 'ZZVEAU' WHERE CODE_USINE = 22"));
    base->Execute(QStringLiteral("INSERT INTO SEQ_QUAMBERIO (CODE_USINE, SEQUENCE) VALUES (22, 'AB')"));
    {
        FRM_ajout_usine fenetre(QStringLiteral("MODIF"), 1);
        fenetre.show();
        E<foundation::Zone_saisie>(fenetre, "TXT_code_orben")->Fixe_texte(QStringLiteral("21"));
        Messages::Repondre(Reponse::Oui);
        ASSERT_TRUE(fenetre.Valider()) << Messages::Textes().join('|').toStdString();
    }
    // Site 21 keeps ZZPORC because it already had species. Site 22 has no factory left, so its row
    // goes.
    EXPECT_EQ(Lignes("SELECT CODE_ESPECE FROM ESPECE_USINE WHERE CODE_USINE = 21"), QStringList{"ZZPORC"});
    EXPECT_EQ(Lignes("SELECT COUNT(*) FROM ESPECE_USINE WHERE CODE_USINE = 22"), QStringList{"0"});
}

// Follows an addition from the empty form to the stored record: greyed buttons, a copy with
// nothing chosen, a full copy, a name already taken, then a save under a new code.
TEST_P(EditeurUsine, AjoutCopieEtBoutonsGrisesJusquALEnregistrement) {
    // An empty handler is enough to make the XML window available. The button is then enabled for
    // an existing factory, so its greyed state in the addition comes from the mode and not from a
    // missing window.
    foundation::Enregistre_fenetre(foundation::Fenetre_menu::Destinations_XML, [](QWidget*) {});
    {
        FRM_ajout_usine modif(QStringLiteral("MODIF"), 1);
        modif.show();
        EXPECT_TRUE(E<QWidget>(modif, "BUT_XML")->isEnabled());
    }
    // Left on factory 1 on purpose: the new form must not pick up its species. The species grid is
    // expected to have one row, its heading.
    CODE_USINE = 1;  // the factory last read
    FRM_ajout_usine fenetre(QStringLiteral("AJOUT"), 0);
    fenetre.show();
    EXPECT_EQ(fenetre.windowTitle(), "Ajout Usine");
    // Its code does not exist yet: the windows that write under it at once stay greyed.
    EXPECT_FALSE(E<QWidget>(fenetre, "BUT_XML")->isEnabled());
    EXPECT_FALSE(E<QWidget>(fenetre, "BUT_ajouter_masque")->isEnabled());
    EXPECT_EQ(fenetre.GRD_espece->Nb_lignes(), 1);

    auto* choix = E<QComboBox>(fenetre, "CBX_choix_usine");
    // Both stored factories are offered but neither is preselected, so the first copy below can
    // only ask for a choice.
    EXPECT_EQ(choix->count(), 2);
    Messages::Repondre(Reponse::Ok);
    fenetre.Copier_depuis();
    choix->setCurrentText(QStringLiteral("L'ISLE"));
    // With "Tout" the copy also takes the name and the site code. The name then belongs to factory
    // 1, which is why the next Valider refuses it.
    foundation::Coche(E<QCheckBox>(fenetre, "CHK_tout_copier"), true);
    fenetre.Copier_depuis();
    EXPECT_EQ(E<foundation::Zone_saisie>(fenetre, "TXT_nom_usine")->Texte(), "L'ISLE");
    Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(fenetre.Valider());  // the name is taken
    E<foundation::Zone_saisie>(fenetre, "TXT_nom_usine")->Fixe_texte(QStringLiteral("NOUVELLE"));
    // Two questions need two answers, in this order: the warning about the empty species list,
    // then the confirmation.
    Messages::Repondre({Reponse::Oui, Reponse::Oui});
    ASSERT_TRUE(fenetre.Valider());
    EXPECT_EQ(Messages::Textes(), (QStringList{"Commencez par choisir une usine !", "Ce nom d'usine est déjà pris !",
                                               "Aucune espèce définie pour cette usine, est-ce normal ?",
                                               "Etes-vous sûr de vouloir enregistrer ces informations ?"}));
    // Codes 1 and 2 are in use, so the new factory gets 3, and the global follows it.
    EXPECT_EQ(CODE_USINE, 3);
    usine = {};
    ASSERT_TRUE(Lit_usine(3));
    // A full copy equals its source in everything but the name typed over it.
    Type_configuration_usine copie = attendu;
    copie.NOM_USINE = QStringLiteral("NOUVELLE");
    EXPECT_EQ(testusine::Differences(copie, usine), QStringList());
}

// Display mode: the frames are locked and "&Valider" is hidden, yet the rules that show or enable
// tabs still run when a control changes. The test ticks controls from code to watch those rules.
TEST_P(EditeurUsine, VisuEtRegles) {
    FRM_ajout_usine fenetre(QStringLiteral("VISU"), 1);
    fenetre.show();
    EXPECT_EQ(fenetre.windowTitle(), "Visualisation Usine");
    // Goes through the table that links controls to record fields and requires a real widget
    // behind each name, so a renamed or removed control is reported by its name.
    for (const auto& l : Liens_controles())
        EXPECT_NE(fenetre.C<QWidget>(l.controle), nullptr) << l.controle.toStdString();
    EXPECT_TRUE(fenetre.BUT_valider->isHidden());
    EXPECT_FALSE(E<QWidget>(fenetre, "FRA_usine")->isEnabled());
    for (int k : {0, 1, 2, 5, 6}) EXPECT_FALSE(E<QWidget>(fenetre, "FRA_formulation", k)->isEnabled());
    EXPECT_FALSE(E<QWidget>(fenetre, "FRA_base", 7)->isEnabled());
    // The loaded values drive the frames: mode 2 of 3, supplementation, QUAMBEL, ORBEN source.
    EXPECT_TRUE(fenetre.SST_param->isTabEnabled(1));
    EXPECT_TRUE(fenetre.SST_param->isTabEnabled(2));
    EXPECT_TRUE(fenetre.SST_param->isTabVisible(12));
    EXPECT_FALSE(fenetre.SST_param->isTabVisible(4));
    EXPECT_FALSE(fenetre.SST_param->isTabVisible(9));  // "Logo/Espèce"
    EXPECT_FALSE(E<QWidget>(fenetre, "FRA_quambel")->isHidden());
    EXPECT_FALSE(E<QWidget>(fenetre, "BUT_rincages")->isHidden());
    EXPECT_FALSE(E<QWidget>(fenetre, "FRA_base", 0)->isHidden());
    EXPECT_TRUE(E<QWidget>(fenetre, "FRA_texte", 0)->isHidden());
    // Mode 0 keeps tab 1 and greys tab 2, where the loaded mode enabled both.
    foundation::Coche(E<QRadioButton>(fenetre, "OPT_mode", 0), true);
    EXPECT_TRUE(fenetre.SST_param->isTabEnabled(1));
    EXPECT_FALSE(fenetre.SST_param->isTabEnabled(2));
    foundation::Coche(E<QCheckBox>(fenetre, "CHK_usine_fabrication"), false);
    EXPECT_FALSE(fenetre.SST_param->isTabEnabled(2));
    // Supplementation governs two places at once, its tab and its options frame, and both must
    // disappear together.
    foundation::Coche(E<QCheckBox>(fenetre, "CHK_gestion_supplementation"), false);
    EXPECT_FALSE(fenetre.SST_param->isTabVisible(12));
    EXPECT_TRUE(E<QWidget>(fenetre, "FRA_option_supplementation")->isHidden());
    // Choosing the second option of the pair ticks the automatic creation of articles and hides
    // the management code frame, without any further action.
    foundation::Coche(E<QRadioButton>(fenetre, "OPT_brulven_ou_zov", 1), true);
    EXPECT_TRUE(E<QCheckBox>(fenetre, "CHK_creation_auto_article_sql")->isChecked());
    EXPECT_TRUE(E<QWidget>(fenetre, "FRA_envoi_code_gestion_BRULVEN")->isHidden());
    fenetre.Abandon();  // no question in this mode
    EXPECT_TRUE(Messages::Textes().isEmpty());
}

// Copies from a second database file. GAMMA exists only in that file, so finding it in the list
// proves which base was read.
TEST_P(EditeurUsine, CopieDepuisUnAutreFichier) {
    if (GetParam() != Mode::Fichier) GTEST_SKIP() << "another own-database file exists in the file mode only";
    const QString autre = testsupport::Dossier_test() + QStringLiteral("AUTRE.MDB");
    // Row 2 is renamed, the file copied, then the row is renamed back. Factory code 2 is therefore
    // GAMMA at site 77 in the copy and ALPHA at site 35 in the own base.
    base->Execute(
        QStringLiteral("UPDATE USINES SET NOM_USINE = 'GAMMA', CODE_USINE_ORBEN = '77' WHERE CODE_USINE = 2"));
    ASSERT_TRUE(QFile::copy(testsupport::Dossier_test() + QStringLiteral("USINES.MDB"), autre));
    base->Execute(
        QStringLiteral("UPDATE USINES SET NOM_USINE = 'ALPHA', CODE_USINE_ORBEN = '35' WHERE CODE_USINE = 2"));
    FRM_ajout_usine fenetre(QStringLiteral("MODIF"), 1);
    fenetre.show();
    auto* chemin = E<foundation::Zone_saisie>(fenetre, "TXT_base_depuis");
    chemin->Fixe_texte(testsupport::Dossier_test() + QStringLiteral("AUTRE.TXT"));
    // The handler for leaving the box is called directly, so the test does not depend on keyboard
    // focus under the offscreen platform.
    fenetre.Base_depuis_quittee();
    auto* choix = E<QComboBox>(fenetre, "CBX_choix_usine");
    EXPECT_EQ(choix->findText(QStringLiteral("GAMMA")), -1);  // not a database name: the list stays
    chemin->Fixe_texte(autre);
    fenetre.Base_depuis_quittee();
    ASSERT_NE(choix->findText(QStringLiteral("GAMMA")), -1);
    choix->setCurrentText(QStringLiteral("GAMMA"));
    fenetre.Copier_depuis();  // "Tout" unticked: the identity stays
    EXPECT_EQ(E<foundation::Zone_saisie>(fenetre, "TXT_nom_usine")->Texte(), "L'ISLE");
    EXPECT_EQ(E<foundation::Zone_saisie>(fenetre, "TXT_code_orben")->Texte(), "21");
    // The same source is copied again with "Tout", and now the name and site code follow: L'ISLE
    // and 21 become GAMMA and 77.
    foundation::Coche(E<QCheckBox>(fenetre, "CHK_tout_copier"), true);
    fenetre.Copier_depuis();
    EXPECT_EQ(E<foundation::Zone_saisie>(fenetre, "TXT_nom_usine")->Texte(), "GAMMA");
    EXPECT_EQ(E<foundation::Zone_saisie>(fenetre, "TXT_code_orben")->Texte(), "77");
    // Copying fills the form from another factory but must not change which one is being edited,
    // or the save would overwrite the wrong record.
    EXPECT_EQ(CODE_USINE, 1);
    EXPECT_TRUE(Messages::Textes().isEmpty());
}

TEST_P(EditeurUsine, CopiesSuccessivesDepuisLaBasePropre) {
    FRM_ajout_usine fenetre(QStringLiteral("MODIF"), 1);
    fenetre.show();
    // The panel names the own database file, which is what a copy reads when no other is named.
    EXPECT_EQ(E<foundation::Zone_saisie>(fenetre, "TXT_base_depuis")->Texte(),
              foundation::configuration_site.CHEMIN_BASE_USINES + "USINES.MDB");
    auto* choix = E<QComboBox>(fenetre, "CBX_choix_usine");
    auto* orben = E<foundation::Zone_saisie>(fenetre, "TXT_code_orben");
    // With "Tout" ticked the site code shows which factory a copy read: 35 for ALPHA, then 21 for
    // L'ISLE.
    foundation::Coche(E<QCheckBox>(fenetre, "CHK_tout_copier"), true);
    choix->setCurrentText(QStringLiteral("ALPHA"));
    fenetre.Copier_depuis();
    EXPECT_EQ(orben->Texte(), "35");
    // A second copy: the record now holds the first copy's factory.
    choix->setCurrentText(QStringLiteral("L'ISLE"));
    fenetre.Copier_depuis();
    EXPECT_EQ(orben->Texte(), "21");
    EXPECT_EQ(E<foundation::Zone_saisie>(fenetre, "TXT_nom_usine")->Texte(), "L'ISLE");
    EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modes, EditeurUsine, ::testing::Values(Mode::Fichier, Mode::Sql_sqlite, Mode::Sql_mariadb),
                         testusine::Nom_mode);

}  // namespace

namespace {

// Fixture for the grids and the mask list, in the file mode alone. It stores one bare factory,
// code 1 at site 35, with two masks, so what a test finds in a grid comes from the test itself.
class GrillesEtMasques : public ::testing::Test {
protected:
    void SetUp() override {
        base = testusine::Prepare_base(Mode::Fichier);
        usine = {};
        usine.NOM_USINE = QStringLiteral("ALPHA");
        usine.CODE_USINE_ORBEN = QStringLiteral("35");
        CODE_USINE = 1;
        ASSERT_TRUE(Ecrit_usine());
        // Numbers and names are in opposite orders: PETIT is 1 and GRAND is 2. A list sorted by
        // name can thus be told from one sorted by number.
        for (int no : {1, 2})
            base->Execute(QStringLiteral("INSERT INTO MASQUE (CODE_USINE, NO_MASQUE, NOM_MASQUE) VALUES (1, ?, ?)"),
                          {no, no == 1 ? QStringLiteral("PETIT") : QStringLiteral("GRAND")});
    }
    platform::Connexion_ptr base;
};

TEST_F(GrillesEtMasques, MasquesDeLUsine) {
    FRM_ajout_usine fenetre(QStringLiteral("MODIF"), 1);
    fenetre.show();
    ASSERT_EQ(fenetre.LST_masque->count(), 2);
    // Names are sorted, so GRAND comes first although its number is 2. A row index must not be
    // taken for a mask number.
    EXPECT_EQ(fenetre.LST_masque->item(0)->text(), "GRAND");
    auto* modifier = E<QPushButton>(fenetre, "BUT_modifier_masque");
    auto* supprimer = E<QPushButton>(fenetre, "BUT_supprimer_masque");
    EXPECT_FALSE(modifier->isHidden());
    EXPECT_FALSE(modifier->isEnabled());  // no mask editor is registered here
    // No mask is selected yet, so the click only shows a message asking for one, and that message
    // needs an Ok.
    Messages::Repondre(Reponse::Ok);
    supprimer->click();
    fenetre.LST_masque->setCurrentRow(0);
    // The default is set in the global record at once, by name, before any save.
    E<QPushButton>(fenetre, "BUT_par_defaut")->click();
    EXPECT_EQ(usine.NOM_MASQUE_DEFAUT, "GRAND");
    // A deletion asks twice. Oui then Non must leave both masks in the list.
    Messages::Repondre({Reponse::Oui, Reponse::Non});  // the second question declines
    supprimer->click();
    EXPECT_EQ(fenetre.LST_masque->count(), 2);
    // The third answer closes the notice that follows a completed deletion.
    Messages::Repondre({Reponse::Oui, Reponse::Oui, Reponse::Ok});
    supprimer->click();
    EXPECT_EQ(Messages::Textes(),
              (QStringList{"Commencez par choisir un masque !", "Etes-vous sûr de vouloir supprimer le masque GRAND ?",
                           "Cette suppression sera définitive, la confirmez-vous ?",
                           "Etes-vous sûr de vouloir supprimer le masque GRAND ?",
                           "Cette suppression sera définitive, la confirmez-vous ?", "Suppression effectuée !"}));
    ASSERT_EQ(fenetre.LST_masque->count(), 1);
    EXPECT_EQ(fenetre.LST_masque->item(0)->text(), "PETIT");
    EXPECT_EQ(usine.NOM_MASQUE_DEFAUT, "GRAND");  // the default may name a deleted mask
    EXPECT_EQ(testsupport::Lignes(base, "SELECT NOM_MASQUE FROM MASQUE WHERE CODE_USINE = 1"), QStringList{"PETIT"});
}

// "&Ajouter" opens the mask editor on a new mask, "&Modifier" on the chosen one, loaded; the list
// then shows what the editor stored.
TEST_F(GrillesEtMasques, EditeurDeMasques) {
    QList<int> ouverts;
    QStringList charges;
    // Stands in for the mask editor: it notes the number and the loaded name it is given through
    // the globals. Number 0 means a new mask, for which it stores number 3, NEUF, as the real
    // window would before returning.
    foundation::Enregistre_fenetre(foundation::Fenetre_menu::Editeur_masque, [&](QWidget*) {
        ouverts << no_masque_a_editer;
        charges << masque_courant.nom_masque;
        if (no_masque_a_editer == 0)
            base->Execute(
                QStringLiteral("INSERT INTO MASQUE (CODE_USINE, NO_MASQUE, NOM_MASQUE) VALUES (1, 3, 'NEUF')"));
    });
    FRM_ajout_usine fenetre(QStringLiteral("MODIF"), 1);
    fenetre.show();
    auto* ajouter = E<QPushButton>(fenetre, "BUT_ajouter_masque");
    auto* modifier = E<QPushButton>(fenetre, "BUT_modifier_masque");
    ASSERT_TRUE(ajouter->isEnabled());
    ASSERT_TRUE(modifier->isEnabled());
    // A leftover number from an earlier edit: the add button must reset it to 0, which the first
    // entry of ouverts confirms.
    no_masque_a_editer = 2;
    ajouter->click();
    ASSERT_EQ(fenetre.LST_masque->count(), 3);
    // The list was reloaded after the editor returned and is now GRAND, NEUF, PETIT. Row 2 is
    // therefore PETIT, whose number is 1, and that is the number expected from the edit button.
    EXPECT_EQ(fenetre.LST_masque->item(1)->text(), "NEUF");
    fenetre.LST_masque->setCurrentRow(2);
    modifier->click();
    EXPECT_EQ(ouverts, (QList<int>{0, 1}));
    EXPECT_EQ(charges.last(), "PETIT");
}

// Types into the dosage and sequence grids and saves. It covers the length limits, the rows added
// by Enter, and the trimming and skipping of empty rows on the way to the database.
TEST_F(GrillesEtMasques, DosagesEtSequences) {
    FRM_ajout_usine fenetre(QStringLiteral("MODIF"), 1);
    fenetre.show();
    auto& dosages = *fenetre.GRD_dosages;
    // Emits the grid's key signal directly, so the editor's handlers run without keyboard events
    // or focus.
    const auto touche = [](foundation::Grille& g, int code) {
        int c = code;
        Q_EMIT g.Touche_pressee(c);
    };
    dosages.Fixe_cellule(1, 1);
    touche(dosages, foundation::touche_entree);  // an empty last row adds nothing
    // Two rows are the heading and the one empty row the grid starts with.
    EXPECT_EQ(dosages.Nb_lignes(), 2);
    for (QChar c : QStringLiteral("prot")) touche(dosages, c.unicode());
    touche(dosages, foundation::touche_entree);
    // Enter on a filled last row adds one, numbers it in column 0 and moves the cursor there, so
    // the next characters go into row 2.
    ASSERT_EQ(dosages.Nb_lignes(), 3);
    EXPECT_EQ(dosages.Texte(2, 0), "2");
    EXPECT_EQ(dosages.Ligne(), 2);
    // 23 characters are typed and 20 kept, which leaves "CELLULOSE BRUTE ET P".
    for (QChar c : QStringLiteral("CELLULOSE BRUTE ET PLUS")) touche(dosages, c.unicode());
    EXPECT_EQ(dosages.Texte(2, 1).size(), 20);

    auto& seq = *fenetre.GRD_seq;
    seq.Fixe_cellule(1, 1);
    // Five letters are typed; the sequence cell stops at four.
    for (QChar c : QStringLiteral("abcde")) touche(seq, c.unicode());
    EXPECT_EQ(seq.Texte(1, 1).size(), 4);
    touche(seq, foundation::touche_entree);
    touche(seq, foundation::touche_entree);  // the new last row is empty: it stays
    EXPECT_EQ(seq.Nb_lignes(), 3);
    // Added below the row 2 that stayed empty, in lower case and with blanks. The save must skip
    // the empty row and store this one as GH.
    seq.Ajoute_ligne({QStringLiteral("3"), QStringLiteral(" gh ")});
    // The sending option is ticked together with an address, then the missing formula length is
    // filled in, so that Valider has nothing left to refuse and only asks its confirmation.
    foundation::Coche(E<QCheckBox>(fenetre, "CHK_envoi_QUAMBEL"), true);
    E<foundation::Zone_saisie>(fenetre, "TXT_email_QUAMBEL")->Fixe_texte(QStringLiteral("q@exemple.fr"));
    E<foundation::Zone_saisie>(fenetre, "TXT_longueur_code_formule")->Fixe_texte(QStringLiteral("6"));
    Messages::Repondre(Reponse::Oui);
    ASSERT_TRUE(fenetre.Valider()) << Messages::Textes().join('|').toStdString();
    // The expected names are read from the grid, so the check is that the save carries its cells
    // over in order, whatever case the typing produced.
    EXPECT_EQ(liste_nutriments_usine, (QStringList{dosages.Texte(1, 1).trimmed(), dosages.Texte(2, 1)}));
    // Sequences are stored under the site code 35, not under factory code 1.
    EXPECT_EQ(testsupport::Lignes(base, "SELECT SEQUENCE FROM SEQ_QUAMBERIO WHERE CODE_USINE = 35 ORDER BY SEQUENCE"),
              (QStringList{seq.Texte(1, 1), "GH"}));
    EXPECT_EQ(seq.Texte(2, 0), "2");
}

// Runs the logo grid from the file chooser to the stored record: picking a file, adding and
// deleting rows, then saving and reading back.
TEST_F(GrillesEtMasques, LogosEtLeurFichier) {
    const QString dossier = testsupport::Chemin(QStringLiteral("logos"));
    ASSERT_TRUE(QDir().mkpath(dossier));
    // The extension of "porc.BMP" differs in case from the path in the record below, and notes.txt
    // is there to be left out of the file list.
    for (const char* f : {"porc.BMP", "vache.jpg", "notes.txt"})
        testsupport::Ecrit_fichier(dossier + QLatin1Char('/') + QLatin1String(f), "x");
    logos_espece = {{QStringLiteral("12"), dossier + QStringLiteral("/porc.bmp"), 10, 20, 30, 40}};
    NB_LOGOS_ESPECE = 1;
    // Stored again because the editor is to load this logo and the fixture's record had none.
    ASSERT_TRUE(Ecrit_usine());
    FRM_ajout_usine fenetre(QStringLiteral("MODIF"), 1);
    fenetre.show();
    // The logos' tab stays hidden: the grid carries the record's logos to the save.
    const int onglet = fenetre.SST_param->indexOf(fenetre.GRD_logo->parentWidget());
    ASSERT_GE(onglet, 0);
    EXPECT_FALSE(fenetre.SST_param->isTabVisible(onglet));
    EXPECT_EQ(fenetre.SST_param->tabText(onglet), "Logo/Espèce");
    auto& g = *fenetre.GRD_logo;
    auto* choix = E<QWidget>(fenetre, "FRA_chemin");
    EXPECT_TRUE(choix->isHidden());
    // The current cell is set before the signal, which carries no position of its own: the click
    // handler has to read it from the grid.
    const auto clic = [&](int ligne, int colonne) {
        g.Fixe_cellule(ligne, colonne);
        Q_EMIT g.Click();
    };
    // Column 1 is not the path, so the chooser stays closed.
    clic(1, 1);
    EXPECT_TRUE(choix->isHidden());
    // A click on the path opens the chooser on the logo's folder, its file chosen (any case).
    clic(1, 2);
    EXPECT_FALSE(choix->isHidden());
    EXPECT_EQ(fenetre.DIR_logo->Chemin(), QDir::cleanPath(dossier));
    QStringList fichiers;
    for (int i = 0; i < fenetre.FLB_logo->count(); ++i) fichiers << fenetre.FLB_logo->item(i)->text();
    EXPECT_EQ(fichiers, (QStringList{"porc.BMP", "vache.jpg"}));
    EXPECT_EQ(fenetre.FLB_logo->Nom_choisi(), "porc.BMP");
    // The name is given in capitals, but the path written to the grid takes the file's own
    // spelling, "vache.jpg".
    fenetre.FLB_logo->Choisit(QStringLiteral("VACHE.JPG"));
    E<QPushButton>(fenetre, "BUT_valider_logo")->click();
    EXPECT_EQ(g.Texte(1, 2), QDir::cleanPath(dossier) + "/vache.jpg");
    EXPECT_TRUE(choix->isHidden());

    // Enter runs along the row, then opens a new numbered row when the row is filled.
    const auto touche = [&](int code) { Q_EMIT g.Touche_pressee(code); };
    // Enter goes from column 5 to 6, the last one. Pressed there on a filled row, it opens row 2
    // and returns to column 1.
    g.Fixe_cellule(1, 5);
    touche(foundation::touche_entree);
    EXPECT_EQ(g.Colonne(), 6);
    touche(foundation::touche_entree);
    ASSERT_EQ(g.Nb_lignes(), 3);
    EXPECT_EQ(g.Texte(2, 0), "2");
    EXPECT_EQ(g.Ligne(), 2);
    EXPECT_EQ(g.Colonne(), 1);
    for (QChar c : QStringLiteral("13")) touche(c.unicode());
    g.Fixe_colonne(3);
    // The letter is dropped, 1 and 2 fill the cell, and 3 and 4 exceed its two digits: "12"
    // remains.
    for (QChar c : QStringLiteral("1x234")) touche(c.unicode());  // two digits at most
    EXPECT_EQ(g.Texte(2, 1), "13");
    EXPECT_EQ(g.Texte(2, 3), "12");
    g.Fixe_colonne(6);
    touche(foundation::touche_entree);  // the row lacks its path: back to the first row
    EXPECT_EQ(g.Nb_lignes(), 3);
    EXPECT_EQ(g.Ligne(), 1);

    // Delete asks first; the second row goes.
    g.Fixe_cellule(2, 1);
    // Delete goes through the key-down signal, Touche_enfoncee, unlike Enter and the characters,
    // which use Touche_pressee.
    const auto suppr = [&] {
        int code = foundation::touche_suppr;
        Q_EMIT g.Touche_enfoncee(code, 0);
    };
    Messages::Repondre(Reponse::Non);
    suppr();
    EXPECT_EQ(g.Nb_lignes(), 3);
    Messages::Repondre(Reponse::Oui);
    suppr();
    EXPECT_EQ(g.Nb_lignes(), 2);
    EXPECT_EQ(Messages::Textes(), (QStringList{"On supprime ce logo ?", "On supprime ce logo ?"}));
    Messages::Efface();

    E<foundation::Zone_saisie>(fenetre, "TXT_longueur_code_formule")->Fixe_texte(QStringLiteral("6"));
    Messages::Repondre(Reponse::Oui);
    ASSERT_TRUE(fenetre.Valider()) << Messages::Textes().join('|').toStdString();
    // Empties the global list so that the logo checked below comes from the database and not from
    // the editor's save.
    logos_espece.clear();
    ASSERT_TRUE(Lit_usine(1));
    // The second row was deleted, so one logo remains. It has the newly chosen path and still the
    // first number it was stored with, 10.
    ASSERT_EQ(logos_espece.size(), 1u);
    EXPECT_EQ(logos_espece[0].nom_logo, QDir::cleanPath(dossier) + "/vache.jpg");
    EXPECT_EQ(logos_espece[0].x_pourcent, 10);
}

}  // namespace
