// The sales representatives and the product sequences they follow, their rules and their windows,
// in each mode of the own database.
#include "label_delivery/representatives/representatives.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "common/testsupport.h"
#include "common/window_driver.h"
#include "factories/record/factory_fixture.h"
#include "factories/record/factory_record.h"
#include "foundation/startup/site_config.h"
#include "foundation/widgets/grid.h"
#include "label_delivery/representatives/representative_edit_window.h"
#include "label_delivery/representatives/representative_sequences_window.h"
#include "label_delivery/representatives/representatives_window.h"
#include "label_delivery/settings/sequence_destinations_window.h"

using namespace label_delivery;
using platform::Reponse;
using testsupport::Messages;
using testusine::Mode;

namespace {

// The fixtures open saint_malo as the current factory. brest is a second code, used to check that
// sequences are kept factory by factory.
constexpr int saint_malo = 1, brest = 3;

// Runs its tests once per mode given at the instantiation below. Both tables start empty, which
// lets the tests compare their whole content and count on codes being given from 1 upwards in the
// order of the Ajoute calls.
class Commerciaux : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        base = testusine::Prepare_base(GetParam());
        base->Execute(QStringLiteral("DELETE FROM SEQUENCE_COMMERCIAL"));
        base->Execute(QStringLiteral("DELETE FROM COMMERCIAL"));
        QDir().mkpath(testsupport::Chemin("orben/VVD"));
        // A title line, then one sequence per line as code, space and label. These five sequences
        // are what the sequences window shows below its heading row, so adding one here changes
        // the row counts expected further down.
        testsupport::Ecrit_fichier(testsupport::Chemin("orben/VVD/SP_SEQ.CL"),
                                   "SEQUENCES PRODUITS\r\nPORC Porcs\r\nVOL Volailles\r\nRUM Ruminants\r\n"
                                   "LAP Lapins\r\nBIO Gamme bio\r\n");
        // These settings are globals that outlive a test, so they are set again before the next
        // one. "TEXTE" goes with the sequence file written above, under the VVD directory of this
        // root.
        foundation::configuration_site.REPERTOIRE_ORBEN = testsupport::Chemin("orben");
        factories::usine.NOM_USINE = QStringLiteral("SAINT-MALO");
        factories::usine.CODE_USINE_ORBEN = QStringLiteral("21");
        factories::usine.TYPE_ORIGINE_ETIQ = QStringLiteral("TEXTE");
        factories::CODE_USINE = saint_malo;
    }
    // Gives one string per row, the columns joined by "|" and a Null shown as "<null>".
    QStringList Lignes(const QString& sql) { return testsupport::Lignes(base, sql); }
    QStringList Commerciaux_stockes() {
        return Lignes(QStringLiteral(
            "SELECT CODE_COMMERCIAL, NOM_COMMERCIAL, EMAIL_COMMERCIAL FROM COMMERCIAL ORDER BY CODE_COMMERCIAL"));
    }
    // A row reads factory, representative, sequence: "3|1|RUM" is RUM followed by representative 1
    // in factory 3. The sort makes the result independent of the order of ticking.
    QStringList Sequences_stockees() {
        return Lignes(
            QStringLiteral("SELECT CODE_USINE, CODE_COMMERCIAL, CODE_SEQUENCE FROM SEQUENCE_COMMERCIAL "
                           "ORDER BY CODE_USINE, CODE_COMMERCIAL, CODE_SEQUENCE"));
    }
    // A representative saved as the editor saves him.
    int Ajoute(const QString& nom, const QString& email = {}) {
        // True with code 0 means a new representative. Enregistre_commercial writes the code it
        // gave back into s, and that code is returned.
        Saisie_commercial s{true, 0, nom, email};
        QString refus;
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_EQ(Enregistre_commercial(s, refus), Issue_commercial::Enregistre) << refus.toStdString();
        return s.code;
    }
    // The base refuses to delete a representative, as a base whose rules forbid it would.
    void Refuse_suppressions() {
        // MariaDB raises an error with SIGNAL, SQLite with RAISE, hence two texts for one trigger.
        // Both carry "suppression interdite", which the test looks for in the message shown. The
        // trigger covers COMMERCIAL only, so the sequence rows by themselves can still be deleted.
        if (GetParam() == Mode::Sql_mariadb)
            base->Execute(
                QStringLiteral("CREATE TRIGGER refus_suppression BEFORE DELETE ON COMMERCIAL FOR EACH ROW "
                               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'suppression interdite'"));
        else
            base->Execute(
                QStringLiteral("CREATE TRIGGER refus_suppression BEFORE DELETE ON COMMERCIAL "
                               "BEGIN SELECT RAISE(ABORT, 'suppression interdite'); END"));
    }
    platform::Connexion_ptr base;
};

// The centre of a grid cell, where the mouse goes.
QPoint Centre(const foundation::Grille& g, int ligne, int colonne) {
    // The cell's rectangle is taken in the coordinates of the grid's parent, while mouse events
    // are sent to the viewport, so the point has to be converted or the click would land beside
    // the cell.
    return g.viewport()->mapFrom(g.parentWidget(), g.Rectangle_cellule(ligne, colonne).center());
}

// Names are stored trimmed and in upper case and are unique; an empty e-mail is stored as Null;
// texts with quotes and separators are stored as typed.
TEST_P(Commerciaux, AjoutEtModificationVerifies) {
    // Enregistre_commercial takes s by reference and writes back both the new code and the cleaned
    // name. The e-mail is trimmed too but keeps its lower case.
    Saisie_commercial s{true, 0, QStringLiteral("  le gall yann "), QStringLiteral(" yann.legall@demo.invalid ")};
    QString refus;
    EXPECT_EQ(Enregistre_commercial(s, refus), Issue_commercial::Enregistre);
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.nom, QStringLiteral("LE GALL YANN"));
    // Run as SQL instead of stored as text, this name would empty the table. Finding both rows
    // below shows that it went in as plain data.
    EXPECT_EQ(Ajoute(QStringLiteral("o'brien'); delete from COMMERCIAL; --")), 2);
    EXPECT_EQ(Commerciaux_stockes(), (QStringList{"1|LE GALL YANN|yann.legall@demo.invalid",
                                                  "2|O'BRIEN'); DELETE FROM COMMERCIAL; --|<null>"}));

    // The fields are new or not, code, name and e-mail. Names are compared after cleaning, so "Le
    // Gall Yann" meets the stored "LE GALL YANN". A changed representative is compared with the
    // others only: code 2 may not take that name, code 1 may keep it.
    const struct {
        Saisie_commercial saisie;
        Issue_commercial issue;
        const char* refus;
    } cas[] = {
        {{true, 0, QStringLiteral("   "), {}}, Issue_commercial::Refuse, "Le nom est obligatoire !"},
        {{true, 0, QStringLiteral("Le Gall Yann"), {}}, Issue_commercial::Refuse, "Ce nom existe déjà !"},
        {{false, 2, QStringLiteral("le gall yann"), {}}, Issue_commercial::Refuse, "Ce nom existe déjà !"},
        // His own name, his e-mail taken away.
        {{false, 1, QStringLiteral("le gall yann"), QStringLiteral("  ")}, Issue_commercial::Enregistre, ""},
        // Deleted meanwhile: not recreated.
        {{false, 9, QStringLiteral("MORVAN"), {}}, Issue_commercial::Disparu, ""},
    };
    for (const auto& c : cas) {
        // A copy, since the table is const and saving rewrites its argument. refus is emptied as
        // well, so that a message left by the case before cannot be taken for this one's.
        Saisie_commercial saisie = c.saisie;
        refus.clear();
        EXPECT_EQ(Enregistre_commercial(saisie, refus), c.issue) << c.saisie.nom.toStdString();
        EXPECT_EQ(refus, QString::fromUtf8(c.refus)) << c.saisie.nom.toStdString();
    }
    // Of the five cases only the fourth wrote anything: representative 1 lost his e-mail. Code 9
    // has produced no row.
    EXPECT_EQ(Commerciaux_stockes(),
              (QStringList{"1|LE GALL YANN|<null>", "2|O'BRIEN'); DELETE FROM COMMERCIAL; --|<null>"}));
    // ASSERT, because the next line reads the value and an empty optional must stop the test
    // first.
    ASSERT_TRUE(Lit_commercial(2).has_value());
    EXPECT_EQ(Lit_commercial(2)->nom, QStringLiteral("O'BRIEN'); DELETE FROM COMMERCIAL; --"));
    EXPECT_FALSE(Lit_commercial(9).has_value());
}

// Sequences are followed factory by factory; ticking one already stored keeps one row; deleting
// representatives takes their sequences in every factory, in one go.
TEST_P(Commerciaux, SequencesEtSuppression) {
    // The codes are 1, 2 and 3 in this order, and the rows expected at the end rely on it.
    const int yann = Ajoute(QStringLiteral("LE GALL YANN")), claire = Ajoute(QStringLiteral("MORVAN CLAIRE"));
    const int anne = Ajoute(QStringLiteral("GUEGUEN ANNE"));
    // Each pair is a sequence and whether it is ticked. RUM, unticked, is not stored here, so PORC
    // and VOL are this factory's rows until the second call for yann removes PORC and leaves VOL
    // alone.
    Ecrit_sequences_commercial(yann, saint_malo, {{"PORC", true}, {"VOL", true}, {"RUM", false}});
    // RUM is followed in the other factory only, and must not appear when yann's sequences are
    // read for saint_malo.
    Ecrit_sequences_commercial(yann, brest, {{"RUM", true}});
    Ecrit_sequences_commercial(claire, saint_malo, {{"VOL", true}, {"L'A;B", true}});
    Ecrit_sequences_commercial(anne, brest, {{"LAP", true}});
    Ecrit_sequences_commercial(yann, saint_malo, {{"VOL", true}, {"PORC", false}});
    EXPECT_EQ(Lit_sequences_commercial(yann, saint_malo), QStringList{"VOL"});
    EXPECT_EQ(Lit_sequences_commercial(claire, saint_malo).size(), 2);

    // At this point yann has rows in both factories and claire has two in one. Only anne's row may
    // remain: factory 3, representative 3, LAP.
    Supprime_commerciaux({yann, claire});
    EXPECT_EQ(Commerciaux_stockes(), QStringList{"3|GUEGUEN ANNE|<null>"});
    EXPECT_EQ(Sequences_stockees(), QStringList{"3|3|LAP"});
}

// A base that refuses the deletion: nothing is deleted, the sequences neither, and the list says
// what the base answered rather than that the representative was deleted.
TEST_P(Commerciaux, SuppressionRefuseeParLaBase) {
    const int yann = Ajoute(QStringLiteral("LE GALL YANN"));
    Ecrit_sequences_commercial(yann, saint_malo, {{"PORC", true}});
    // Set up after the sequence is stored. As the trigger guards COMMERCIAL alone, a deletion that
    // was not all or nothing could lose PORC while the representative stayed.
    Refuse_suppressions();
    // Called directly, the deletion lets the base's error through. The window, tried next, has to
    // turn the same error into a message.
    EXPECT_THROW(Supprime_commerciaux({yann}), platform::Erreur_base);

    FRM_commerciaux f;
    f.show();
    f.LST_commerciaux->item(0)->setSelected(true);
    // The answers are queued before the click, in the order the boxes appear: two confirmations,
    // then the Ok of the failure message.
    Messages::Repondre({Reponse::Oui, Reponse::Oui, Reponse::Ok});
    f.BUT_supprimer->click();
    // ASSERT, since the third text is read just below.
    ASSERT_EQ(Messages::Textes().size(), 3);
    EXPECT_TRUE(Messages::Textes()[2].startsWith("Impossible de supprimer, rien n'a été effacé : "));
    EXPECT_TRUE(Messages::Textes()[2].contains("suppression interdite"));
    EXPECT_EQ(f.LST_commerciaux->count(), 1);
    EXPECT_EQ(Commerciaux_stockes(), QStringList{"1|LE GALL YANN|<null>"});
    EXPECT_EQ(Sequences_stockees(), QStringList{"1|1|PORC"});
}

// The whole road through the windows: a representative added in the list, his sequences ticked
// with the mouse in the sequences window, then deleted with the other one.
TEST_P(Commerciaux, AjoutSequencesEtSuppressionParLesFenetres) {
    // Takes code 1, so the representative added through the window gets 2. His name sorts first
    // all the same, which tells the list's order from the order of codes.
    Ajoute(QStringLiteral("MORVAN CLAIRE"));
    FRM_commerciaux f;
    f.show();
    ASSERT_EQ(f.LST_commerciaux->count(), 1);
    testsupport::Garde_fou(15000);
    // The handler has to be in place before the button is clicked: the click returns only once the
    // modal window has closed, and the handler is what works that window meanwhile.
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* edition = qobject_cast<FRM_ajout_commercial*>(w);
        // A failed ASSERT here leaves only the lambda, not the test, but it does keep the null
        // pointer from being used.
        ASSERT_NE(edition, nullptr);
        EXPECT_EQ(edition->Tag(), QStringLiteral("AJOUT"));
        // The sequences button stays hidden until the first save has given the representative a
        // code to attach sequences to.
        EXPECT_TRUE(edition->BUT_sequences->isHidden());
        edition->TXT_nom->setText(QStringLiteral(" le gall yann "));
        edition->TXT_email->setText(QStringLiteral("yann.legall@demo.invalid"));
        EXPECT_TRUE(edition->Valider());
        // The window stays, now changing the representative just added.
        EXPECT_EQ(edition->TXT_code->text(), QStringLiteral("2"));
        EXPECT_EQ(edition->TXT_nom->text(), QStringLiteral("LE GALL YANN"));
        EXPECT_EQ(edition->Tag(), QStringLiteral("MODIF"));
        EXPECT_FALSE(edition->BUT_sequences->isHidden());
        // A handler inside the handler: the sequences window opens on top of the editor, so this
        // one must be registered before the button is clicked below.
        testsupport::Sur_fenetre_modale([&](QWidget* w2) {
            auto* s = qobject_cast<FRM_sequences_commercial*>(w2);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->TXT_nom->text(), QStringLiteral("LE GALL YANN"));
            EXPECT_EQ(s->ZLB_usine->text(), QStringLiteral("Usine : SAINT-MALO"));
            auto& g = *s->GRD_sequence;
            // The heading is row 0, followed by the five sequences of the file: PORC 1, VOL 2, RUM
            // 3, LAP 4, BIO 5.
            ASSERT_EQ(g.Nb_lignes(), 6);
            EXPECT_EQ(g.Texte(1, colonne_sequence_commercial), QStringLiteral("PORC"));
            // A drag from row 4 up to row 2 of "OK" ticks rows 2 to 4; a click unticks row 3.
            QTest::mousePress(g.viewport(), Qt::LeftButton, {}, Centre(g, 4, colonne_ok_commercial));
            QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, Centre(g, 2, colonne_ok_commercial));
            // Waits past the double-click interval, with 50 ms to spare, so that the next click is
            // not joined to the press before it and taken for a double click.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, Centre(g, 3, colonne_ok_commercial));
            QStringList coches;
            for (int i = 1; i < g.Nb_lignes(); ++i)
                if (g.Texte(i, colonne_ok_commercial) == foundation::marque_grille)
                    coches << g.Texte(i, colonne_sequence_commercial);
            // The drag ticked VOL, RUM and LAP, and the click took RUM away. The grid keeps the
            // file's order, whereas the table read later is sorted and gives LAP before VOL.
            EXPECT_EQ(coches, (QStringList{"VOL", "LAP"}));
            EXPECT_TRUE(s->Valider());
        });
        edition->BUT_sequences->click();
        // This second save must change row 2 and not add a third, although the window was opened
        // for adding.
        edition->TXT_email->setText(QStringLiteral("y.legall@demo.invalid"));
        EXPECT_TRUE(edition->Valider());  // "MODIF": saved and closed
    });
    // Everything in the handlers above happens during this call. The checks that follow see the
    // base and the list after both windows have closed.
    f.BUT_ajouter->click();
    EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join('|').toStdString();
    EXPECT_EQ(Commerciaux_stockes(), (QStringList{"1|MORVAN CLAIRE|<null>", "2|LE GALL YANN|y.legall@demo.invalid"}));
    EXPECT_EQ(Sequences_stockees(), (QStringList{"1|2|LAP", "1|2|VOL"}));
    ASSERT_EQ(f.LST_commerciaux->count(), 2);
    // The list is sorted by name: code 2 comes before code 1.
    EXPECT_EQ(f.LST_commerciaux->item(0)->text(), QStringLiteral("LE GALL YANN"));

    // Both selected: the questions for several, then both gone with their sequences.
    f.LST_commerciaux->selectAll();
    Messages::Repondre({Reponse::Oui, Reponse::Oui, Reponse::Ok});
    f.BUT_supprimer->click();
    EXPECT_EQ(Messages::Textes(),
              (QStringList{"Etes-vous vraiment sûr de vouloir supprimer ces commerciaux ?",
                           "Ces commerciaux seront définitivement supprimés, voulez vous vraiment faire cela ?",
                           "Commerciaux effacés !"}));
    EXPECT_TRUE(Commerciaux_stockes().isEmpty());
    EXPECT_TRUE(Sequences_stockees().isEmpty());
    // An empty list hides everything but adding and leaving.
    for (QWidget* w : std::initializer_list<QWidget*>{f.TXT_rechercher, f.LST_commerciaux, f.BUT_modifier,
                                                      f.BUT_supprimer, f.BUT_imprimer})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_FALSE(f.BUT_ajouter->isHidden());
}

// Nom_mode supplies the suffix that tells the runs of a test apart by mode.
INSTANTIATE_TEST_SUITE_P(Modes, Commerciaux, ::testing::Values(Mode::Fichier, Mode::Sql_sqlite, Mode::Sql_mariadb),
                         testusine::Nom_mode);

// Window tests that need a single mode. The representatives are inserted directly with fixed codes
// that differ from the order of names: the list shows GUEGUEN (4), LE BRIS (3), LE GALL (1),
// MORVAN (2), so a test that confused row and code would fail.
class FenetresCommerciaux : public ::testing::Test {
protected:
    void SetUp() override {
        base = testusine::Prepare_base(Mode::Fichier);
        base->Execute(QStringLiteral("DELETE FROM COMMERCIAL"));
        base->Execute(QStringLiteral("DELETE FROM SEQUENCE_COMMERCIAL"));
        for (const auto& [code, nom] : {std::pair{1, "LE GALL YANN"}, std::pair{2, "MORVAN CLAIRE"},
                                        std::pair{3, "LE BRIS ERWAN"}, std::pair{4, "GUEGUEN ANNE"}})
            base->Execute(QStringLiteral("INSERT INTO COMMERCIAL (CODE_COMMERCIAL, NOM_COMMERCIAL) VALUES (?, ?)"),
                          {code, QString::fromLatin1(nom)});
        factories::usine.NOM_USINE = QStringLiteral("SAINT-MALO");
        factories::CODE_USINE = saint_malo;
    }
    platform::Connexion_ptr base;
};

// Typing the first letters of a name, in the list's case, selects it alone; another case finds
// nothing; a click writes the entry into the box.
TEST_F(FenetresCommerciaux, Recherche) {
    FRM_commerciaux f;
    f.show();
    auto* liste = f.LST_commerciaux;
    ASSERT_EQ(liste->count(), 4);
    EXPECT_EQ(liste->item(0)->text(), QStringLiteral("GUEGUEN ANNE"));
    // Another entry is selected first, to prove that the search drops the old selection instead of
    // adding to it.
    liste->item(0)->setSelected(true);
    QTest::keyClicks(f.TXT_rechercher, "LE B");
    EXPECT_EQ(liste->currentItem()->text(), QStringLiteral("LE BRIS ERWAN"));
    EXPECT_EQ(liste->selectedItems().size(), 1);
    f.TXT_rechercher->clear();
    // Row 3 is MORVAN CLAIRE. If case were ignored, "le g" would move the selection to LE GALL
    // YANN in row 2.
    liste->setCurrentRow(3);
    QTest::keyClicks(f.TXT_rechercher, "le g");
    EXPECT_EQ(liste->currentRow(), 3);
    // Item rectangles are in the viewport's coordinates, so the click goes to the viewport and not
    // to the list itself.
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(liste->item(2)).center());
    EXPECT_EQ(f.TXT_rechercher->text(), QStringLiteral("LE GALL YANN"));
}

// "Modifier" opens the representative selected with his row; "&Séquences" needs a factory; coming
// back keeps the entry selected.
TEST_F(FenetresCommerciaux, ModificationEtUsineAbsente) {
    FRM_commerciaux f;
    f.show();
    f.LST_commerciaux->setCurrentRow(3, QItemSelectionModel::ClearAndSelect);  // MORVAN CLAIRE
    // 0 means that no factory is open. The fixtures set the code again before the next test.
    factories::CODE_USINE = 0;
    testsupport::Garde_fou(10000);
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* edition = qobject_cast<FRM_ajout_commercial*>(w);
        ASSERT_NE(edition, nullptr);
        EXPECT_EQ(edition->TXT_code->text(), QStringLiteral("2"));
        EXPECT_EQ(edition->TXT_nom->text(), QStringLiteral("MORVAN CLAIRE"));
        // Queued just before the click, which brings up a message in place of the sequences
        // window.
        Messages::Repondre(Reponse::Ok);
        edition->BUT_sequences->click();
        edition->TXT_nom->setText(QStringLiteral("Morvan Claire-Marie"));
        // Saving a change also closes the editor, which lets the click on "Modifier" return.
        edition->BUT_valider->click();
    });
    f.BUT_modifier->click();
    ASSERT_EQ(Messages::Textes().size(), 1);
    EXPECT_TRUE(Messages::Textes()[0].startsWith("Aucune usine n'est ouverte"));
    // The name comes back in upper case, and the entry is still the current one under its new
    // text.
    EXPECT_EQ(f.LST_commerciaux->currentItem()->text(), QStringLiteral("MORVAN CLAIRE-MARIE"));
    EXPECT_TRUE(testsupport::Lignes(base, "SELECT CODE_SEQUENCE FROM SEQUENCE_COMMERCIAL").isEmpty());
}

// The sequences come from the label origin's SP_SEQ when it has one (a value equal, case ignored,
// to the one before it skipped); "&Toutes" and "&Aucunes"; leaving after a change asks first.
TEST_F(FenetresCommerciaux, SequencesDeLaBaseEtAbandon) {
    const QString chemin = testsupport::Chemin("orben.db");
    {
        // A local file plays the label origin's base. It is filled and closed within this block,
        // before the window reads it.
        auto orben = platform::Connexion::Ouvre_substitut_oracle(chemin, QStringLiteral("ORBEN"));
        orben->Execute(QStringLiteral("CREATE TABLE SP_SEQ (SEQ VARCHAR2(10))"));
        // Five values give four grid rows, "Porc" being dropped because it directly follows
        // "PORC".
        for (const char* seq : {"35", "36", "PORC", "Porc", "VOL"})
            orben->Execute(QStringLiteral("INSERT INTO SP_SEQ (SEQ) VALUES (?)"), {QString::fromLatin1(seq)});
        orben->Ferme();
    }
    auto& u = factories::usine;
    u.TYPE_ORIGINE_ETIQ = QStringLiteral("ORBEN");
    u.DSN_ORIGINE_ETIQ = chemin;
    u.UID_ORIGINE_ETIQ = QStringLiteral("ORBEN");
    u.CODE_USINE_ORBEN = QStringLiteral("3");  // not one of the sites whose sequences are always in the base
    // Only the first row belongs to representative 1 in factory 1. The two VOL rows, one for
    // another factory and one for another representative, must leave VOL unticked.
    base->Execute(QStringLiteral(
        "INSERT INTO SEQUENCE_COMMERCIAL (CODE_USINE, CODE_SEQUENCE, CODE_COMMERCIAL) VALUES (1, '36', 1), "
        "(3, 'VOL', 1), (1, 'VOL', 2)"));
    FRM_sequences_commercial s;
    // The code is set before the window is shown, so that the grid is filled with the ticks of
    // this representative.
    s.TXT_code->setText(QStringLiteral("1"));
    s.show();
    EXPECT_TRUE(factories::sequences_sp_seq);
    auto& g = *s.GRD_sequence;
    QStringList lignes;
    for (int i = 1; i < g.Nb_lignes(); ++i)
        lignes << g.Texte(i, colonne_sequence_commercial) + QLatin1Char('|') + g.Texte(i, colonne_ok_commercial);
    EXPECT_EQ(lignes, (QStringList{"35|", "36|X", "PORC|", "VOL|"}));
    // After both buttons 36 has lost the tick it opened with, so there is a change to abandon.
    s.BUT_toutes->click();
    s.BUT_aucunes->click();
    // "Non" keeps the window open with its changes; the second attempt, answered "Oui", closes it.
    Messages::Repondre(Reponse::Non);
    s.BUT_abandon->click();
    EXPECT_TRUE(s.isVisible());
    Messages::Repondre(Reponse::Oui);
    s.BUT_abandon->click();
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(Messages::Textes(), (QStringList{"Voulez-vous abandonner les changements effectués ?",
                                               "Voulez-vous abandonner les changements effectués ?"}));
    // The three rows inserted above are still there: leaving has written nothing.
    EXPECT_EQ(testsupport::Lignes(base, "SELECT count(*) FROM SEQUENCE_COMMERCIAL"), QStringList{"3"});
}

// The sequence destinations window opens the representatives.
TEST_F(FenetresCommerciaux, DepuisLesDestinationsDesSequences) {
    // Set here because this fixture does not do it, and another test may have left the origin at
    // "ORBEN".
    foundation::configuration_site.REPERTOIRE_ORBEN = testsupport::Chemin("orben");
    factories::usine.TYPE_ORIGINE_ETIQ = QStringLiteral("TEXTE");
    FRM_envoi_commerciaux destinations;
    destinations.show();
    EXPECT_TRUE(destinations.BUT_commerciaux->isEnabled());
    // What the handler sees is kept in locals and checked after the click. It uses a plain if, not
    // an ASSERT, so that close is reached whatever window opened and the click can return.
    QString ouverte;
    int entrees = 0;
    testsupport::Garde_fou(5000);
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        ouverte = w->objectName();
        if (auto* f = qobject_cast<FRM_commerciaux*>(w)) entrees = f->LST_commerciaux->count();
        w->close();
    });
    destinations.BUT_commerciaux->click();
    EXPECT_EQ(ouverte, QStringLiteral("FRM_commerciaux"));
    EXPECT_EQ(entrees, 4);
}

}  // namespace
