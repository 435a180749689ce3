/*
 * Checks the copy of the VESTRIM tables from one schema to another, and the correction of base
 * numbers in VESTRIM_FORM_SUPPL. The copy tests start from a filled source and a nearly bare
 * destination, run Copie_tables_vestrim, then compare both the returned report and the rows read
 * back from the destination. The window test goes through the same copy by way of the boxes and
 * the messages, with the answers queued before each call. The correction tests use the formulation
 * fixture instead, and compare the rows and the message after each run.
 */
#include "transfer/table_copy/table_copy.h"

#include <gtest/gtest.h>

#include "../../formula/formulation/formulation_fixture.h"
#include "common/window_driver.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/startup/site_config.h"
#include "transfer/table_copy/table_copy_window.h"

using namespace transfer;
using platform::Reponse;
using testsupport::Messages;

namespace {

// Two separate schemas, opened afresh for each test. The supplementation tables are asked for on
// the source alone, so a test that reads them in the destination relies on the copy to have put
// them there.
class Copie_tables : public ::testing::Test {
protected:
    void SetUp() override {
        chemin_source = testsupport::Chemin(QStringLiteral("SOURCE.DB"));
        chemin_destination = testsupport::Chemin(QStringLiteral("GROUPE.DB"));
        source = platform::Connexion::Ouvre_substitut_oracle(chemin_source, QStringLiteral("ORBEN"));
        destination = platform::Connexion::Ouvre_substitut_oracle(chemin_destination, QStringLiteral("ORBEN"));
        foundation::Verifie_existence_tables_supplementation(source, true);
        foundation::Verifie_existence_table_echelle(source);
        foundation::Verifie_existence_table_echelle(destination);
        // Inserts one row in the source with one question mark per value, so six values give
        // "?,?,?,?,?,?". The list of values must be as long as the list of columns. Since the
        // values are bound, texts such as D'ETE need no doubled apostrophe.
        const auto ligne = [this](const QString& table, const QString& colonnes, const QVariantList& valeurs) {
            QStringList marques;
            for (int i = 0; i < valeurs.size(); ++i) marques << QStringLiteral("?");
            source->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, colonnes, marques.join(',')),
                            valeurs);
        };
        // The null NEGOCE is deliberate: the copy is expected to write it as 0, while the date and
        // the apostrophe must arrive unchanged.
        ligne("VESTRIM_SUPPL",
              "CODE_USINE,CODE_SUPPLEMENTATION,NOM_SUPPLEMENTATION,DATE_CREATION,MEDICAMENTEUSE,NEGOCE",
              {35, "S1", "D'ETE", "2026-03-02 00:00:00", 1, QVariant()});
        // The percentage is a text with a decimal comma; the destination must hold 2.5.
        ligne("VESTRIM_DETAIL_SUPPL", "CODE_USINE,CODE_SUPPLEMENTATION,CODE_MP,POURCENTAGE_MP,NOM_MP",
              {35, "S1", "MP1", "2,5", "L'OXYDE"});
        // DATE_DERNIERE_COMMANDE is not given, so it is null in the source and must still be null
        // after the copy, unlike NEGOCE, which turns into 0.
        ligne("VESTRIM_FORM_SUPPL",
              "CODE_USINE,CODE_ORBEN_BASE,CODE_SUPPLEMENTATION,NOM_FORMULE_SUPPLEMENTEE,CODE_GESCOM,"
              "CODE_FORMULE_USINE,DATE_CREATION,ACTIVE,CODE_USINE_BASE,VERSION_ORBEN",
              {35, "100", "S1", "TRUIE D'ETE", "G100S1", "U100S1", "2026-03-02 10:15:00", 1, "U100", 3});
        // Three rows that must end as one: E1 in FR, E1 again in EN, and a row whose label is
        // null.
        ligne("VESTRIM_ECHELLE_ETIQ", "CODE_USINE,CODE_ETIQUETTE,ECHELLE,COULEUR,MASQUE,LANGUE",
              {35, "E1", 2, "BLEU", 1, "FR"});
        ligne("VESTRIM_ECHELLE_ETIQ", "CODE_USINE,CODE_ETIQUETTE,ECHELLE,COULEUR,MASQUE,LANGUE",
              {35, "E1", 2, "BLEU", 1, "EN"});
        ligne("VESTRIM_ECHELLE_ETIQ", "CODE_USINE,CODE_ETIQUETTE,ECHELLE,LANGUE", {35, QVariant(), 3, "FR"});
        // One row for each error table, there to show that they stay behind until the third
        // argument of the copy is true.
        ligne("VESTRIM_ERREUR_SUPPL", "CODE_USINE,CODE_SUPPL,DATE_ERREUR", {35, "S1", "2026-03-03 08:00:00"});
        ligne("VESTRIM_MESSAGE_ERREUR_SUPPL", "CODE_USINE,CODE_SUPPL,NO_LIGNE,TEXTE", {35, "S1", 1, "Pas d'MP"});
    }
    QStringList Dest(const QString& sql) { return testsupport::Lignes(destination, sql); }

    // The paths are kept beside the connections because the window test types them into the DSN
    // boxes.
    QString chemin_source, chemin_destination;
    platform::Connexion_ptr source, destination;
};

}  // namespace

// The rows the destination lacks are copied with their values in the right forms; a second run
// copies nothing; the error tables are touched only when asked for.
TEST_F(Copie_tables, Copie_les_lignes_absentes_une_seule_fois) {
    // With false, the report holds five tables; with true, further entries follow from index 5 on.
    const Bilan_copie bilan = Copie_tables_vestrim(source, destination, false);
    ASSERT_TRUE(bilan.Reussie()) << Message_bilan(bilan).toStdString();
    EXPECT_EQ(bilan.tables.size(), 5u);
    EXPECT_EQ(Dest("select CODE_USINE, CODE_SUPPLEMENTATION, NOM_SUPPLEMENTATION, DATE_CREATION, MEDICAMENTEUSE, "
                   "NEGOCE from VESTRIM_SUPPL"),
              QStringList({"35|S1|D'ETE|2026-03-02 00:00:00|1|0"}));
    EXPECT_EQ(Dest("select POURCENTAGE_MP, NOM_MP from VESTRIM_DETAIL_SUPPL"), QStringList({"2.5|L'OXYDE"}));
    EXPECT_EQ(Dest("select NOM_FORMULE_SUPPLEMENTEE, DATE_CREATION, DATE_DERNIERE_COMMANDE, VERSION_ORBEN from "
                   "VESTRIM_FORM_SUPPL"),
              QStringList({"TRUIE D'ETE|2026-03-02 10:15:00|<null>|3"}));
    // The label copied once (its first language), never the row without a label.
    EXPECT_EQ(Dest("select CODE_ETIQUETTE, LANGUE, MASQUE from VESTRIM_ECHELLE_ETIQ"), QStringList({"E1|FR|1"}));
    EXPECT_EQ(Dest("select count(*) from VESTRIM_ERREUR_SUPPL"), QStringList({"0"}));
    // Only the first line is compared, as the report goes on with other lines after it.
    EXPECT_EQ(Message_bilan(bilan).section(QLatin1Char('\n'), 0, 0), QStringLiteral("Transfert terminé !"));

    // This run differs in two ways: the five tables find their rows already there and count 0
    // copied, while the error rows, asked for now for the first time, do go across.
    const Bilan_copie seconde = Copie_tables_vestrim(source, destination, true);
    ASSERT_TRUE(seconde.Reussie());
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(seconde.tables[i].copiees, 0) << i;
    EXPECT_EQ(seconde.tables[5].copiees, 1);
    EXPECT_EQ(Dest("select TEXTE from VESTRIM_MESSAGE_ERREUR_SUPPL"), QStringList({"Pas d'MP"}));
    // The unique key refuses what the destination holds already.
    const Bilan_copie troisieme = Copie_tables_vestrim(source, destination, true);
    // An error row already present is not passed over in silence as in the other tables: it is
    // tried again, refused by the key and counted in `refusees`. The count of 1 below shows that
    // no double was stored.
    EXPECT_EQ(troisieme.tables[5].copiees, 0);
    EXPECT_EQ(troisieme.tables[5].refusees, 1);
    EXPECT_EQ(Dest("select count(*) from VESTRIM_ERREUR_SUPPL"), QStringList({"1"}));
}

// A table the destination cannot take is left out whole and the report says what the base
// answered, in place of "Transfert terminé !"; the other tables are copied.
TEST_F(Copie_tables, Une_table_refusee_est_signalee) {
    // The table is rebuilt with two columns only, so it exists but has no place for ECHELLE,
    // COULEUR, MASQUE or LANGUE, and the rows of the source cannot go in.
    destination->Execute(QStringLiteral("DROP TABLE VESTRIM_ECHELLE_ETIQ"));
    destination->Execute(
        QStringLiteral("CREATE TABLE VESTRIM_ECHELLE_ETIQ (CODE_USINE Int, CODE_ETIQUETTE Varchar(20))"));
    const Bilan_copie bilan = Copie_tables_vestrim(source, destination, false);
    // One refused table is enough to make the whole report a failure, even though the checks below
    // find the rows of other tables copied.
    EXPECT_FALSE(bilan.Reussie());
    const QString message = Message_bilan(bilan);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Transfert terminé, mais des tables n'ont pas été copiées !")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("VESTRIM_ECHELLE_ETIQ : non copiée, la base a répondu : ")));
    EXPECT_TRUE(message.contains(QStringLiteral("VESTRIM_SUPPL : 1 ligne copiée")));
    EXPECT_EQ(Dest("select count(*) from VESTRIM_ECHELLE_ETIQ"), QStringList({"0"}));
    EXPECT_EQ(Dest("select count(*) from VESTRIM_FORM_SUPPL"), QStringList({"1"}));
}

// The boxes are checked in their order, the first empty one named.
TEST(Parametres_copie, Boites_vides_dans_l_ordre) {
    Parametres_copie p;
    const QStringList attendus = {"Renseignez le DSN de départ !",      "Renseignez le DSN d'arrivée !",
                                  "Renseignez la base de départ !",     "Renseignez la base d'arrivée !",
                                  "Renseignez l'UID de départ !",       "Renseignez l'UID d'arrivée !",
                                  "Renseignez le password de départ !", "Renseignez le password d'arrivée !"};
    // Pointers to the fields in the same order as the messages above, index 0 being the departure
    // and 1 the arrival. The two lists must be kept in step, since the loop pairs them by
    // position.
    QString* boites[] = {&p.dsn[0], &p.dsn[1], &p.base[0], &p.base[1], &p.uid[0], &p.uid[1], &p.pwd[0], &p.pwd[1]};
    for (int i = 0; i < 8; ++i) {
        // Checked before the box is filled, so at turn i exactly i boxes hold a text. At i = 2
        // both DSN are given and the departure base is the first one missing.
        EXPECT_EQ(Controle_parametres_copie(p), attendus[i]);
        *boites[i] = QStringLiteral("X");
    }
    // With all eight filled there is nothing left to name, and an empty text is the sign that the
    // copy may go on.
    EXPECT_EQ(Controle_parametres_copie(p), QString());
}

// The window: no password written in, masked boxes, the empty-box messages, then a copy between
// two stand-in schemas with its report.
TEST_F(Copie_tables, Fenetre_copie_entre_deux_schemas) {
    FRM_transfert_VESTRIM fenetre;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(fenetre.TXT_pwd[i]->Texte(), QString());
        EXPECT_EQ(fenetre.TXT_uid[i]->Texte(), QString());
        EXPECT_EQ(fenetre.TXT_pwd[i]->echoMode(), QLineEdit::Password);
    }
    // The answer is queued before the call, because Transferer shows its message and needs the
    // reply while it runs.
    Messages::Repondre(Reponse::Ok);
    // Emptied explicitly, so the check does not depend on what the window puts in this box when it
    // opens.
    fenetre.TXT_dsn[0]->Fixe_texte(QString());
    fenetre.Transferer();
    for (int i = 0; i < 2; ++i) {
        fenetre.TXT_dsn[i]->Fixe_texte(i == 0 ? chemin_source : chemin_destination);
        fenetre.TXT_uid[i]->Fixe_texte(QStringLiteral("ORBEN"));
        // Only the arrival password is left out, so the next message must name that box. The test
        // never fills the base boxes and takes them as the window opens them.
        fenetre.TXT_pwd[i]->Fixe_texte(i == 0 ? QStringLiteral("secret") : QString());
    }
    Messages::Repondre(Reponse::Ok);
    fenetre.Transferer();
    EXPECT_EQ(Messages::Textes(), QStringList({"Renseignez le DSN de départ !", "Renseignez le password d'arrivée !"}));
    // Clears the two messages already compared, so that the positions 0 and 1 used below belong to
    // the real copy.
    Messages::Efface();

    fenetre.TXT_pwd[1]->Fixe_texte(QStringLiteral("secret"));
    // Two answers in the order they are used: yes to the confirmation, then Ok to the final
    // report.
    Messages::Repondre({Reponse::Oui, Reponse::Ok});
    fenetre.Transferer();
    ASSERT_EQ(Messages::Textes().size(), 2);
    EXPECT_EQ(Messages::Textes()[0], QStringLiteral("Etes-vous vraiment sûr de vouloir transférer ces tables ?"));
    EXPECT_TRUE(Messages::Textes()[1].startsWith(QStringLiteral("Transfert terminé !")));
    EXPECT_EQ(Dest("select count(*) from VESTRIM_FORM_SUPPL"), QStringList({"1"}));
    EXPECT_TRUE(fenetre.ZLB_transfert->isHidden());
}

namespace {

// Adds supplemented formulas to the formulation fixture, which brings the `base` connection and
// the Ligne and Lignes helpers.
class Correction : public Formulation {
protected:
    // Writes an active formula of site 35. `base_orben` is the number the correction may change,
    // and `base_usine` the code it is looked up from.
    void Supplementee(const QString& gescom, const QVariant& base_orben, const QString& base_usine) {
        Ligne(QStringLiteral("VESTRIM_FORM_SUPPL"),
              QStringLiteral("CODE_USINE,CODE_ORBEN_BASE,CODE_GESCOM,CODE_USINE_BASE,ACTIVE"),
              {35, base_orben, gescom, base_usine, 1});
    }
};

}  // namespace

// The correction sets each supplemented formula's base number from its base factory code; a code
// that is not found empties it; a look-up that fails leaves the row as it was.
TEST_F(Correction, Corrige_les_numeros_de_base) {
    foundation::Verifie_existence_tables_supplementation(base, true);
    // CODE_ADM holds two codes separated by a comma, and U200 has to be found as one of them to
    // lead to number 200.
    Ligne(QStringLiteral("SP"), QStringLiteral("NR,SY_NR,CODE_ADM,LA,DT_CRE"), {200, 35, "U200,G200", 1, "2026-01-01"});
    // Three cases: G1 goes from 100 to 200, G2 has a code that no formula carries and loses its
    // 300, and G3 already has 200. That makes two corrections, G3 not being counted.
    Supplementee("G1", "100", "U200");
    Supplementee("G2", "300", "INCONNU");
    Supplementee("G3", "200", "U200");
    const Bilan_correction bilan = Corrige_codes_orben_base(base, QStringLiteral("ORBEN"));
    EXPECT_EQ(bilan.erreur, QString());
    EXPECT_EQ(bilan.corrigees, 2);
    EXPECT_EQ(Lignes(QStringLiteral("select CODE_GESCOM, CODE_ORBEN_BASE from VESTRIM_FORM_SUPPL order by 1")),
              QStringList({"G1|200", "G2|", "G3|200"}));
    EXPECT_EQ(Message_correction(bilan), QStringLiteral("2 code(s) de base ORBEN corrigé(s) dans VESTRIM_FORM_SUPPL :\n"
                                                        "Usine 35, G1 : 100 -> 200\nUsine 35, G2 : 300 -> (vide)"));
    // Run again: nothing left to correct, and the user is told so.
    EXPECT_EQ(Message_correction(Corrige_codes_orben_base(base, QStringLiteral("ORBEN"))),
              QStringLiteral("Aucun code de base ORBEN n'était à corriger dans VESTRIM_FORM_SUPPL."));

    // Without the formulation tables every look-up fails: nothing changes.
    base->Execute(QStringLiteral("UPDATE VESTRIM_FORM_SUPPL SET CODE_ORBEN_BASE = '999'"));
    base->Execute(QStringLiteral("DROP TABLE SP"));
    const Bilan_correction echec = Corrige_codes_orben_base(base, QStringLiteral("ORBEN"));
    // A failed look-up is counted apart from a code not found: the first keeps the number, the
    // second empties it as for G2 above.
    EXPECT_EQ(echec.non_verifiees, 3);
    EXPECT_EQ(echec.corrigees, 0);
    EXPECT_EQ(Message_correction(echec),
              QStringLiteral("Aucun code de base ORBEN n'a été corrigé dans VESTRIM_FORM_SUPPL.\n\n3 formule(s) "
                             "supplémentée(s) n'ont pu être vérifiée(s) et restent telles qu'elles étaient."));
    EXPECT_EQ(Lignes(QStringLiteral("select CODE_ORBEN_BASE from VESTRIM_FORM_SUPPL")),
              QStringList({"999", "999", "999"}));
}

// Each row's base code is looked up as its own site's factory knows its formulas, whatever factory
// was opened last: one that sends formula numbers as codes does not turn base codes into numbers.
// A site the own database has no factory for keeps the current factory's settings.
TEST_F(Correction, Selon_les_reglages_de_l_usine_du_site) {
    foundation::Verifie_existence_tables_supplementation(base, true);
    Ligne(QStringLiteral("SP"), QStringLiteral("NR,SY_NR,CODE_ADM,LA,DT_CRE"), {200, 35, "U200,G200", 1, "2026-01-01"});
    Supplementee("G1", "100", "U200");
    // This setting is the opposite of the one given to the factory of site 35 below, so the result
    // tells which of the two was used.
    factories::usine.ENVOI_CODES_FORM_USINE = true;  // the factory opened last
    foundation::configuration_site.base_usines_access = true;
    foundation::base_usines = platform::Connexion::Cree_fichier(testsupport::Chemin(QStringLiteral("USINES.MDB")));
    foundation::base_usines->Execute(
        QStringLiteral("CREATE TABLE USINES (CODE_USINE INTEGER, CODE_USINE_ORBEN TEXT, CODE_ADMIN_DANS_TABLE INTEGER, "
                       "ENVOI_CODES_FORM_USINE INTEGER)"));
    // Factory 4 belongs to site '35' and has ENVOI_CODES_FORM_USINE at 0, so U200 is turned into
    // number 200.
    foundation::base_usines->Execute(QStringLiteral("INSERT INTO USINES VALUES (4, '35', 0, 0)"));
    const QString requete = QStringLiteral("select CODE_GESCOM, CODE_ORBEN_BASE from VESTRIM_FORM_SUPPL");
    EXPECT_EQ(Corrige_codes_orben_base(base, QStringLiteral("ORBEN")).corrigees, 1);
    EXPECT_EQ(Lignes(requete), QStringList{"G1|200"});
    EXPECT_TRUE(factories::usine.ENVOI_CODES_FORM_USINE);  // the current factory's settings are put back

    // With no factory left for site 35, the current setting, still true, applies: the code is kept
    // as it is, and the 200 written by the first run becomes U200. This is again one correction.
    foundation::base_usines->Execute(QStringLiteral("DELETE FROM USINES"));
    EXPECT_EQ(Corrige_codes_orben_base(base, QStringLiteral("ORBEN")).corrigees, 1);
    EXPECT_EQ(Lignes(requete), QStringList{"G1|U200"});
}
