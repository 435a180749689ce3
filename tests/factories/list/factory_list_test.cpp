// The factory list and the deletion of factories, in the file mode and in the SQL mode.
#include <gtest/gtest.h>

#include <QTest>

#include "common/testsupport.h"
#include "factories/list/factory_list.h"
#include "factories/list/factory_list_window.h"
#include "factories/record/factory_fixture.h"
#include "factories/record/factory_record.h"
#include "factories/record/factory_writer.h"
#include "foundation/own_database/own_database.h"

using namespace factories;
using platform::Reponse;
using testsupport::Messages;
using testusine::Mode;

namespace {

// Every test starts from ALPHA (code 1) and BETA (code 3) on site 35 and ALTO (code 2) on site 36,
// with user 4 entitled to all three and no administrator flag. Factory code and site number differ
// on purpose, so that a statement keyed by the wrong one shows up in the counts.
class ListeUsines : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        // The base comes first, because Usine and Droit both execute statements on it.
        base = testusine::Prepare_base(GetParam());
        Usine(1, "ALPHA", "35");
        Usine(2, "ALTO", "36");
        Usine(3, "BETA", "35");  // shares ALPHA's site
        foundation::CODE_UTILISATEUR = 4;
        foundation::droits_administrateur = false;
        Droit(1);
        Droit(2);
        Droit(3);
    }
    // Writes a factory the way the program does: Ecrit_usine and Ecrit_nutriments_usine take no
    // arguments and work from the globals set here, which keep the last factory's values
    // afterwards. An ASSERT that fails leaves this helper only, not its caller.
    void Usine(int16_t code, const char* nom, const char* site) {
        usine = {};
        // Cleared first, otherwise fields of the factory written before would be stored again
        // under the new code.
        usine.NOM_USINE = QString::fromLatin1(nom);
        usine.CODE_USINE_ORBEN = QString::fromLatin1(site);
        CODE_USINE = code;
        liste_nutriments_usine = {QStringLiteral("PROTEINE")};
        ASSERT_TRUE(Ecrit_usine()) << Messages::Textes().join('|').toStdString();
        ASSERT_TRUE(Ecrit_nutriments_usine());
        base->Execute(QStringLiteral("INSERT INTO MASQUE (CODE_USINE, NO_MASQUE, NOM_MASQUE) VALUES (?, 1, 'M')"),
                      {code});
        // Species are kept by site number.
        base->Execute(QStringLiteral("INSERT INTO ESPECE_USINE (CODE_USINE, CODE_ESPECE) VALUES (?, ?)"),
                      {QString::fromLatin1(site).toInt(), QStringLiteral("PORC%1").arg(code)});
    }
    // A right is a row pairing a factory code with a user; the default, 4, is the current user
    // chosen in SetUp.
    void Droit(int code, int utilisateur = 4) {
        base->Execute(QStringLiteral("INSERT INTO DROIT_UTILISATEUR (CODE_USINE, CODE_UTILISATEUR) VALUES (?, ?)"),
                      {code, utilisateur});
    }
    QStringList Lignes(const QString& sql) { return testsupport::Lignes(base, sql); }
    // The count comes back as text, since Lignes returns rows as strings, hence the comparisons
    // with "0" and "1".
    QString Compte(const QString& table, int code) {
        return Lignes(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODE_USINE = %2").arg(table).arg(code)).join("");
    }
    platform::Connexion_ptr base;
};

// The list shows a user the factories he has a right to, and an administrator all of them. The
// window is then tried for its search box and for the check made before a factory is modified.
TEST_P(ListeUsines, RechercheEtDroitsDeModification) {
    base->Execute(QStringLiteral("DELETE FROM DROIT_UTILISATEUR WHERE CODE_USINE = 2"));
    EXPECT_EQ(Liste_usines_visibles(), (QStringList{"ALPHA", "BETA"}));
    foundation::droits_administrateur = true;
    EXPECT_EQ(Liste_usines_visibles(), (QStringList{"ALPHA", "ALTO", "BETA"}));

    int ouvertures = 0;
    QString mode_ouvert;
    Fixe_editeur_usine([&](QWidget*, const QString& mode, int code, bool) {
        ++ouvertures;
        mode_ouvert = mode + QString::number(code);
    });
    // Built while the administrator flag is set, so that ALTO is listed although user 4 has no
    // right to it; the refusal below needs that row.
    FRM_usines fenetre;
    fenetre.show();
    ASSERT_EQ(fenetre.LST_usines->count(), 3);
    // Each search starts from the last row, BETA, so a match shows as a move and a failed search
    // as BETA still being current.
    const auto cherche = [&](const QString& texte) {
        fenetre.LST_usines->setCurrentRow(2);
        fenetre.TXT_rechercher->Fixe_texte(texte);
        return fenetre.LST_usines->currentItem()->text();
    };
    // Both ALPHA and ALTO begin with AL; the first in list order is taken, and one more letter is
    // needed to reach ALTO.
    EXPECT_EQ(cherche(QStringLiteral("AL")), QStringLiteral("ALPHA"));
    EXPECT_EQ(cherche(QStringLiteral("ALT")), QStringLiteral("ALTO"));
    EXPECT_EQ(cherche(QStringLiteral("al")), QStringLiteral("BETA"));  // case counts: nothing moves

    // Modifying ALTO without the right, then with the administrator's.
    foundation::droits_administrateur = false;
    // The list was filled before the flag was dropped, so row 1 is still ALTO; the right is
    // checked at the click, not only when the list is filled.
    fenetre.LST_usines->setCurrentRow(1);
    Messages::Repondre(Reponse::Ok);
    fenetre.BUT_modifier->click();
    EXPECT_EQ(Messages::Textes(), QStringList{"Vous n'avez pas le droit de modifier cette usine !"});
    EXPECT_EQ(ouvertures, 0);
    foundation::droits_administrateur = true;
    fenetre.BUT_modifier->click();
    // The mode followed by the code: ALTO is factory 2, while adding passes code 0.
    EXPECT_EQ(mode_ouvert, QStringLiteral("MODIF2"));
    fenetre.BUT_ajouter->click();  // adding needs no right
    EXPECT_EQ(mode_ouvert, QStringLiteral("AJOUT0"));
    EXPECT_EQ(fenetre.LST_usines->currentRow(), 1);  // the factory last modified is selected again
}

// Deletion asks two questions for the whole list of names, then handles each factory on its own
// and returns how many went.
TEST_P(ListeUsines, SuppressionDUneEtDePlusieursUsines) {
    // Declined at the second question: nothing happens.
    Messages::Repondre({Reponse::Oui, Reponse::Non});
    // A declined question gives -1, which keeps a cancelled deletion apart from a count of deleted
    // factories.
    EXPECT_EQ(Supprime_usines({QStringLiteral("ALPHA")}), -1);
    EXPECT_EQ(Compte(QStringLiteral("USINES"), 1), QStringLiteral("1"));

    // ALPHA: every row keyed by the factory goes, its site's species stay (BETA shares the site).
    Messages::Efface();
    Messages::Repondre({Reponse::Oui, Reponse::Oui});
    EXPECT_EQ(Supprime_usines({QStringLiteral("ALPHA")}), 1);
    EXPECT_EQ(Messages::Textes(),
              (QStringList{"Etes-vous vraiment sûr de vouloir supprimer cette usine ?",
                           "Cette usine sera définitivement supprimée, voulez vous vraiment faire cela ?"}));
    for (const char* table : {"USINES", "USINES_SUITE", "NUTRIMENTS_USINE", "DROIT_UTILISATEUR", "MASQUE"})
        EXPECT_EQ(Compte(QString::fromLatin1(table), 1), QStringLiteral("0")) << table;
    // BETA has the same site as ALPHA but another code, so its row shows that the deletion goes by
    // code.
    EXPECT_EQ(Compte(QStringLiteral("USINES"), 3), QStringLiteral("1"));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT COUNT(*) FROM ESPECE_USINE")), QStringList{"3"});

    // Two factories, one without the right: the refusal, then one deleted.
    base->Execute(QStringLiteral("DELETE FROM DROIT_UTILISATEUR WHERE CODE_USINE = 2"));
    Messages::Efface();
    // The third answer is for the refusal about ALTO, which is shown after the two questions.
    Messages::Repondre({Reponse::Oui, Reponse::Oui, Reponse::Ok});
    // The refusal does not stop the loop: ALTO is skipped, BETA is deleted, and the result is 1.
    EXPECT_EQ(Supprime_usines({QStringLiteral("ALTO"), QStringLiteral("BETA")}), 1);
    EXPECT_EQ(Messages::Textes().mid(2), QStringList{"Vous n'avez pas de droits sur l'usine ALTO !"});
    // The plural follows the number of names asked for, two here, even though only one factory is
    // deleted in the end.
    EXPECT_EQ(Messages::Textes().first(), QStringLiteral("Etes-vous vraiment sûr de vouloir supprimer ces usines ?"));
    EXPECT_EQ(Compte(QStringLiteral("USINES"), 2), QStringLiteral("1"));
    EXPECT_EQ(Compte(QStringLiteral("USINES"), 3), QStringLiteral("0"));

    EXPECT_EQ(Message_usines_effacees(0), QStringLiteral("Aucune usine effacée !"));
    EXPECT_EQ(Message_usines_effacees(1), QStringLiteral("Usine effacée !"));
    EXPECT_EQ(Message_usines_effacees(2), QStringLiteral("Usines effacées !"));
}

// A code freed by a deletion can be given to a new factory, so any row left under it would clash
// with the new insert or pass to the newcomer.
TEST_P(ListeUsines, UnCodeReutiliseNHeritePasDeLAncienneUsine) {
    Messages::Repondre({Reponse::Oui, Reponse::Oui});
    ASSERT_EQ(Supprime_usines({QStringLiteral("ALTO")}), 1);
    // ALTO's code is 2 but its species are filed under its site, 36.
    EXPECT_EQ(Lignes(QStringLiteral("SELECT COUNT(*) FROM ESPECE_USINE WHERE CODE_USINE = 36")),
              QStringList{"0"});  // the last factory of site 36: its species go with it
    Usine(2, "GAMMA", "40");      // the code comes back: the insert goes through, no right is inherited
    foundation::droits_administrateur = false;
    // GAMMA now has code 2, for which SetUp had given user 4 a right; its absence shows that the
    // right was deleted with ALTO.
    EXPECT_EQ(Liste_usines_visibles(), (QStringList{"ALPHA", "BETA"}));
}

// The same deletion through the window, which reports the result and reloads its list, first with
// a factory left and then with none.
TEST_P(ListeUsines, LaFenetreSupprimeEtRecharge) {
    foundation::droits_administrateur = true;
    FRM_usines fenetre;
    fenetre.show();
    // Rows 0 and 1 are ALPHA and ALTO; both stay selected only if the list accepts a multiple
    // selection.
    fenetre.LST_usines->item(0)->setSelected(true);
    fenetre.LST_usines->item(1)->setSelected(true);
    // Two answers for the questions and one for the message that gives the result.
    Messages::Repondre({Reponse::Oui, Reponse::Oui, Reponse::Ok});
    fenetre.BUT_supprimer->click();
    EXPECT_EQ(Messages::Textes().last(), QStringLiteral("Usines effacées !"));
    EXPECT_EQ(fenetre.LST_usines->count(), 1);
    EXPECT_FALSE(fenetre.BUT_ajouter->isEnabled());  // no editor in the program yet

    Messages::Efface();
    // After the reload row 0 is BETA, the only factory left.
    fenetre.LST_usines->item(0)->setSelected(true);
    Messages::Repondre({Reponse::Oui, Reponse::Oui, Reponse::Ok});
    fenetre.BUT_supprimer->click();
    EXPECT_EQ(Messages::Textes().last(), QStringLiteral("Usine effacée !"));
    // An empty list hides the search box, the list and the buttons that need an entry.
    EXPECT_TRUE(fenetre.LST_usines->isHidden());
    EXPECT_TRUE(fenetre.TXT_rechercher->isHidden());
    EXPECT_TRUE(fenetre.BUT_modifier->isHidden());
    EXPECT_FALSE(fenetre.BUT_quitter->isHidden());
}

// Each test above runs once per mode, with Nom_mode supplying the end of its name.
INSTANTIATE_TEST_SUITE_P(Modes, ListeUsines, ::testing::Values(Mode::Fichier, Mode::Sql_sqlite, Mode::Sql_mariadb),
                         testusine::Nom_mode);

}  // namespace
