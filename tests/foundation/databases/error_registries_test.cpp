/*
 * Checks the error registries that live partly in database tables and partly in text logs: what is
 * stored for a message, what a repeated error changes, and what purging or deleting leaves behind.
 * The fixture opens two Oracle substitutes and a local base, publishes them through the global
 * connections and parameters, fixes the clock and has the tables created before a test body runs.
 * The tests then write through the registry functions and read back raw rows and log bytes. Keys
 * such as C'12/2 hold an apostrophe, so a key pasted unescaped into the SQL would break the
 * statement.
 */
#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/error_registries.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"

using namespace foundation;
using platform::Connexion_ptr;
using testsupport::Lignes;

namespace {

// Several registry functions take no connection and work on the globals that SetUp fills. A test
// that needs another setting must therefore change the global in its own body, after SetUp, as the
// last test does with TYPE_ORIGINE.
class Registres : public ::testing::Test {
protected:
    Connexion_ptr orben;
    Connexion_ptr commandes;
    Connexion_ptr locale;

    void SetUp() override {
        orben = platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin("orben.db"), QStringLiteral("ORBEN"));
        commandes =
            platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin("gescom.db"), QStringLiteral("QIR"));
        locale = platform::Connexion::Cree_fichier(testsupport::Chemin("usines.db"));
        locale->Execute("Create table USINES (CODE_USINE Int, NOM_USINE Text, CODE_USINE_ORBEN Text)");
        // The local code 5 and the site number 266 designate the same factory. Registry rows carry
        // the site number, so the tests expect 266 in the first column and not 5.
        locale->Execute("Insert into USINES values (5, 'Usine d''Hérouville', '266')");
        configuration_site.base_usines_access = true;
        base_usines = locale;
        OraDatabaseOrig = orben;
        OraDatabaseQirGescom = commandes;
        parametres_connexion_usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
        parametres_tables_maker.CODE_USINE_ORBEN = QStringLiteral("266");
        parametres_tables_maker.CODE_USINE = 5;
        parametres_tables_maker.NOM_USINE = QStringLiteral("Usine d'Hérouville");
        REP_TEMP = testsupport::Dossier_test();
        // The temporary and log directories both point to the test's own folder, where
        // FENDRIKO.TXT, MOSKEVAR_ERR.LOG and MOSKEVAR.LOG are read back.
        repertoire_journal = testsupport::Dossier_test();
        // Expected dates are literal, so the clock must stand still. FENDRIKO keeps only the day
        // (00:00:00), whereas VESTRIM_ERREUR_CDE_MIN keeps 08:09:10 as well.
        platform::Fixe_horloge(QDateTime(QDate(2026, 3, 5), QTime(8, 9, 10)));
        Verifie_existence_tables_supplementation(orben, true);
        Verifie_existence_tables_FENDRIKO(commandes);
    }
};

}  // namespace

TEST_F(Registres, FendrikoMessagesDecoupesEtEtats) {
    // 200 characters exceed the 150 that a message line keeps, so the tail must be cut in the
    // table and in the text file alike.
    const QString longue(200, QLatin1Char('x'));
    const QString texte =
        QStringLiteral("L'étiquette manque\r\n") + longue + QStringLiteral("\r\nun\nseul\r\n\r\nfin\r\n");
    EXPECT_TRUE(Inscrit_erreur_FENDRIKO(commandes, "ETIQ'UETTE", "C'12/2", texte, 7));
    EXPECT_EQ(Lignes(commandes, "Select * from FENDRIKO"),
              QStringList{"266|ETIQ'UETTE|C'12/2|7|2026-03-05 00:00:00|0"});
    // Only CR LF separates lines: the lone line feed stays inside row 3. The empty line still
    // takes number 4, and the closing CR LF does not open a sixth row.
    EXPECT_EQ(Lignes(commandes, "Select No_ligne, Texte from FENDRIKO_MESSAGE order by No_ligne"),
              (QStringList{"1|L'étiquette manque", "2|" + QString(150, 'x'), "3|un\nseul", "4|", "5|fin"}));
    // The text file holds one byte per accented letter (\xe9 for é), hence the comparison on raw
    // bytes.
    EXPECT_EQ(testsupport::Lit_fichier(testsupport::Chemin("FENDRIKO.TXT")),
              "L'\xe9tiquette manque\r\n" + QByteArray(150, 'x') + "\r\nun\nseul\r\n\r\nfin\r\n");

    // A live error is left as it is.
    platform::Fixe_horloge(QDateTime(QDate(2026, 3, 9), QTime(9, 0)));
    // False means that no new error was registered. The date stays at 5 March although the clock
    // now says 9 March, and the text "autre" is not stored.
    EXPECT_FALSE(Inscrit_erreur_FENDRIKO(commandes, "ETIQ'UETTE", "C'12/2", "autre", 7));
    EXPECT_EQ(Lignes(commandes, "Select Date_erreur, Purge from FENDRIKO"), QStringList{"2026-03-05 00:00:00|0"});
    EXPECT_EQ(Lignes(commandes, "Select count(*) from FENDRIKO_MESSAGE"), QStringList{"5"});

    // Purging every error number of the reference, then re-arming one without new lines.
    EXPECT_TRUE(Inscrit_erreur_FENDRIKO(commandes, "ETIQ'UETTE", "C'12/2", "", 8));
    // Same reference and number under another application: the purge below must leave this row at
    // 0, which shows that the application is part of the key.
    Inscrit_erreur_FENDRIKO(commandes, "AUTRE", "C'12/2", "", 7);
    // Error number 0 stands for every number of this application and reference, here 7 and 8. With
    // false as last argument the rows are only marked Purge = 1, and their message lines stay.
    Purge_erreur_FENDRIKO(commandes, "ETIQ'UETTE", "C'12/2", 0, false);
    EXPECT_EQ(Lignes(commandes, "Select Appli, No_erreur, Purge from FENDRIKO order by Appli, No_erreur"),
              (QStringList{"AUTRE|7|0", "ETIQ'UETTE|7|1", "ETIQ'UETTE|8|1"}));
    // The row already exists, so the answer is false even though Purge goes back to 0. The text
    // "nouveau" is dropped: the count below is still the five lines of the first message.
    EXPECT_FALSE(Inscrit_erreur_FENDRIKO(commandes, "ETIQ'UETTE", "C'12/2", "nouveau", 7));
    EXPECT_EQ(Lignes(commandes, "Select No_erreur, Purge from FENDRIKO where Appli = 'ETIQ''UETTE' order by 1"),
              (QStringList{"7|0", "8|1"}));
    EXPECT_EQ(Lignes(commandes, "Select count(*) from FENDRIKO_MESSAGE"), QStringList{"5"});

    // With true the row is deleted together with its message lines. Number 8 was registered with
    // an empty text, so no line remains at all.
    Purge_erreur_FENDRIKO(commandes, "ETIQ'UETTE", "C'12/2", 7, true);
    EXPECT_EQ(Lignes(commandes, "Select Appli, No_erreur from FENDRIKO order by 1, 2"),
              (QStringList{"AUTRE|7", "ETIQ'UETTE|8"}));
    EXPECT_EQ(Lignes(commandes, "Select count(*) from FENDRIKO_MESSAGE"), QStringList{"0"});
}

TEST_F(Registres, JournalMoskevarReecritLeRegistre) {
    const QString texte = QStringLiteral("Minéral d'origine inconnu\r\n\r\nCommande l'an 2026\r\n");
    // The second argument picks the registry: 3 for mineral orders, 2 for supplemented orders, 1
    // for supplementations, 0 for plain information. The order key is the trimmed order number, a
    // slash and the line: " C'12 " and "2" give C'12/2.
    Ecrit_journal_MOSKEVAR(texte, 3, " C'12 ", "2", QString());
    // Unlike FENDRIKO, this registry skips the empty line and numbers the rest without a gap, 1
    // and 2. The log checked below keeps the text with its empty line.
    EXPECT_EQ(Lignes(orben, "Select * from VESTRIM_MESSAGE_ERR_CDE_MIN order by No_ligne"),
              (QStringList{"266|C'12/2|1|Minéral d'origine inconnu", "266|C'12/2|2|Commande l'an 2026"}));
    EXPECT_EQ(Lignes(orben, "Select * from VESTRIM_ERREUR_CDE_MIN"), QStringList{"266|C'12/2|2026-03-05 08:09:10"});
    EXPECT_TRUE(Existe_erreur_commande_mineral("C'12/2"));
    EXPECT_EQ(testsupport::Lit_fichier(testsupport::Chemin("MOSKEVAR_ERR.LOG")),
              "Usine d'H\xe9rouville\r\n05/03/2026 08:09:10 : Min\xe9ral d'origine inconnu\r\n\r\nCommande l'an "
              "2026\r\n\r\n");

    // The next error of the same order line replaces the lines and the error row.
    platform::Fixe_horloge(QDateTime(QDate(2026, 3, 6), QTime(7, 0)));
    Ecrit_journal_MOSKEVAR("Toujours pas", 3, " C'12 ", "2", QString());
    EXPECT_EQ(Lignes(orben, "Select Code_commande, No_ligne, Texte from VESTRIM_MESSAGE_ERR_CDE_MIN"),
              QStringList{"C'12/2|1|Toujours pas"});
    EXPECT_EQ(Lignes(orben, "Select Date_erreur from VESTRIM_ERREUR_CDE_MIN"), QStringList{"2026-03-06 07:00:00"});

    // Supplementations and supplemented orders.
    Ecrit_journal_MOSKEVAR("Dose d'huile", 1, QString(), QString(), "S'1");
    // Writing the same error twice must still leave a single row.
    Ecrit_journal_MOSKEVAR("Dose d'huile", 1, QString(), QString(), "S'1");
    EXPECT_EQ(Lignes(orben, "Select * from VESTRIM_MESSAGE_ERREUR_SUPPL"), QStringList{"266|S'1|1|Dose d'huile"});
    EXPECT_TRUE(Existe_erreur_supplementation("S'1"));
    Ecrit_journal_MOSKEVAR("Sans étiquette", 2, "C'13", "1", QString());
    EXPECT_EQ(Lignes(orben, "Select * from VESTRIM_MESSAGE_ERR_CDE_SUPPL"), QStringList{"266|C'13/1|1|Sans étiquette"});
    EXPECT_TRUE(Existe_erreur_commande("C'13/1"));
    Supprime_erreurs_commande("C'13/1");
    EXPECT_FALSE(Existe_erreur_commande("C'13/1"));
    EXPECT_EQ(Lignes(orben, "Select count(*) from VESTRIM_MESSAGE_ERR_CDE_SUPPL"), QStringList{"0"});
    Supprime_erreurs_supplementation("S'1");
    Supprime_erreurs_commande_mineral("C'12/2");
    EXPECT_FALSE(Existe_erreur_supplementation("S'1"));
    EXPECT_FALSE(Existe_erreur_commande_mineral("C'12/2"));

    // Information lines only go to the other log.
    Ecrit_journal_MOSKEVAR("Tout va bien", 0, QString(), QString(), QString());
    EXPECT_TRUE(testsupport::Lit_fichier(testsupport::Chemin("MOSKEVAR.LOG")).endsWith(" : Tout va bien\r\n"));
}

TEST_F(Registres, MessagesDEtiquette) {
    Enregistre_erreur_etiquette("G'7");
    Enregistre_erreur_etiquette("G'7");
    // A repeated label error also keeps one row, and its text carries the date, the factory name
    // and the label.
    EXPECT_EQ(Lignes(orben, "Select * from VESTRIM_MESSAGE_ERR_ETIQ"),
              QStringList{"266|G'7|05/03/2026 08:09:10 Usine d'Hérouville : ORBEN ne parvient pas à calculer cette "
                          "étiquette : G'7 !"});
    EXPECT_TRUE(Existe_erreur_etiquette("G'7"));
    EXPECT_FALSE(Existe_erreur_etiquette("G7"));
    Supprime_messages_etiquette("G'7");
    EXPECT_FALSE(Existe_erreur_etiquette("G'7"));

    // The key is again order/line, C'14/3, but this message has no date in front.
    Enregistre_erreur_etiquette_blanche("C'14", "3", "Blé d'hiver", "Maïs");
    EXPECT_EQ(Lignes(orben, "Select * from VESTRIM_MESSAGE_ERR_ETIQ_SUPPL"),
              QStringList{"266|C'14/3|Usine d'Hérouville : l'association Blé d'hiver + Maïs (commande C'14/3 n'a pas "
                          "d'étiquette blanche !"});
    Supprime_messages_etiquette_suppl("C'14/3");
    EXPECT_EQ(Lignes(orben, "Select count(*) from VESTRIM_MESSAGE_ERR_ETIQ_SUPPL"), QStringList{"0"});
}

TEST_F(Registres, UsineHorsOrbenRienNEstEcrit) {
    // Changed after SetUp, so the tables exist and can be counted. Any origin other than the one
    // set there must leave them empty.
    parametres_connexion_usine.TYPE_ORIGINE = QStringLiteral("AUTRE");
    Ecrit_journal_MOSKEVAR("Erreur", 3, "C1", "1", QString());
    Enregistre_erreur_etiquette("G1");
    EXPECT_EQ(Lignes(orben, "Select count(*) from VESTRIM_MESSAGE_ERR_CDE_MIN"), QStringList{"0"});
    EXPECT_EQ(Lignes(orben, "Select count(*) from VESTRIM_ERREUR_CDE_MIN"), QStringList{"0"});
    EXPECT_EQ(Lignes(orben, "Select count(*) from VESTRIM_MESSAGE_ERR_ETIQ"), QStringList{"0"});
    EXPECT_FALSE(Existe_erreur_etiquette("G1"));
    EXPECT_FALSE(Existe_erreur_commande_mineral("C1/1"));
    // The sibling's log is still written.
    EXPECT_TRUE(QFile::exists(testsupport::Chemin("MOSKEVAR_ERR.LOG")));
}
