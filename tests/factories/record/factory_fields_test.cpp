/*
 * Checks how the stored columns of a factory are tied to the fields of its record, and how loosely
 * typed values are converted. An entry found by column name gives its table, field and slot, and
 * writes or reads that field in the record passed to it. Null defaults are put back for one table
 * at a time, and the clock is fixed for that test because one of them is the current day. The last
 * test compares the entries with the schema in both directions, so a column added on one side
 * alone makes it fail.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "factories/record/factory_fields.h"
#include "foundation/own_database/own_schema.h"
#include "platform/system/clock.h"

using namespace factories;

// Column names must be unique, since entries are looked up by name and a second one could not be
// told apart from the first.
TEST(ChampsUsine, UneColonneParChampEtParCaseDePaire) {
    const auto& colonnes = Colonnes_usine();
    QSet<QString> noms;
    for (const auto& c : colonnes) {
        EXPECT_FALSE(noms.contains(c.colonne)) << c.colonne.toStdString();
        noms.insert(c.colonne);
    }
    // Bulk and bag slots of a pair.
    const auto* vrac = Colonne_par_nom(QStringLiteral("ADRESSE_CONF_ETIQ_1"));
    // One field holds both values of a pair: the plain column is slot 1 and the one ending in _SAC
    // is slot 2.
    const auto* sac = Colonne_par_nom(QStringLiteral("ADRESSE_CONF_ETIQ_1_SAC"));
    // An unknown name gives a null pointer, so both are checked before they are used.
    ASSERT_TRUE(vrac && sac);
    EXPECT_EQ(vrac->indice, 1);
    EXPECT_EQ(sac->indice, 2);
    EXPECT_EQ(sac->champ, QStringLiteral("ADRESSE_CONF_ETIQ_1"));
    // The "QIR" group lives in the short-named columns.
    ASSERT_TRUE(Colonne_par_nom(QStringLiteral("DSN_QIR")));
    // Column and field names differ here: DSN_QIR feeds the field DSN_QIR_GESCOM, and the long
    // name is not found as a column.
    EXPECT_EQ(Colonne_par_nom(QStringLiteral("DSN_QIR"))->champ, QStringLiteral("DSN_QIR_GESCOM"));
    EXPECT_EQ(Colonne_par_nom(QStringLiteral("DSN_QIR_GESCOM")), nullptr);
    // The second table.
    EXPECT_EQ(Colonne_par_nom(QStringLiteral("CODE_USINE_FABRICATION"))->table, Table_usine::USINES_SUITE);
    EXPECT_EQ(Colonne_par_nom(QStringLiteral("VEVAVOD"))->table, Table_usine::USINES_SUITE);
}

TEST(ChampsUsine, ValeurEtAffectationParColonne) {
    Type_configuration_usine u;
    // One pair is set through its slot 2 and the other through its slot 1, so that a swapped or
    // shared slot would show in the checks below.
    Colonne_par_nom(QStringLiteral("NB_MAX_CAR_ETIQ_SAC"))->Affecte(u, 250);
    Colonne_par_nom(QStringLiteral("VERSION_DANS_NOM_ETIQUETTE"))->Affecte(u, true);
    Colonne_par_nom(QStringLiteral("NOM_USINE"))->Affecte(u, QStringLiteral("L'ISLE"));
    EXPECT_EQ(u.NB_MAX_CAR_ETIQ[2], 250);
    EXPECT_EQ(u.NB_MAX_CAR_ETIQ[1], 0);
    EXPECT_TRUE(u.VERSION_DANS_NOM_ETIQUETTE[1]);
    EXPECT_FALSE(u.VERSION_DANS_NOM_ETIQUETTE[2]);
    EXPECT_EQ(Colonne_par_nom(QStringLiteral("NOM_USINE"))->Valeur(u).toString(), QStringLiteral("L'ISLE"));
    EXPECT_EQ(Colonne_par_nom(QStringLiteral("NB_MAX_CAR_ETIQ_SAC"))->Valeur(u).toInt(), 250);
}

TEST(ChampsUsine, ValeursDesColonnesNulles) {
    // A time other than midnight, to show that the default recovery date keeps the day and drops
    // the hour.
    platform::Fixe_horloge(QDateTime(QDate(2026, 5, 4), QTime(10, 30)));
    Type_configuration_usine u;
    // Filled beforehand, so that the values checked afterwards must come from the reset.
    u.NOM_USINE = QStringLiteral("ancienne");
    u.ENVOI_FORMULES = true;
    u.CODE_USINE_FABRICATION = 9;
    Remet_valeurs_nulles(u, Table_usine::USINES);
    EXPECT_EQ(u.NOM_USINE, QString());
    EXPECT_FALSE(u.ENVOI_FORMULES);
    // A Null does not always read as zero or empty: some columns have a default of their own, and
    // both slots of a pair receive it.
    EXPECT_EQ(u.NB_CAR_WUP, 4);
    EXPECT_EQ(u.NB_MAX_CAR_ETIQ[1], 1000);
    EXPECT_EQ(u.NB_MAX_CAR_ETIQ[2], 1000);
    EXPECT_EQ(u.FORMAT_DATE, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(u.CHEMIN_RECUP_USINE, dossier_temp_defaut);
    EXPECT_EQ(u.CHEMIN_ENVOI_USINE, dossier_temp_defaut);
    EXPECT_EQ(u.NOM_FICHIER_RECUP_USINE, QStringLiteral("FABR*.DAT"));
    EXPECT_EQ(u.DATE_RECUP_USINE, QDateTime(QDate(2026, 5, 4), QTime(0, 0)));
    // This is day 0 of the OLE Automation scale, unlike the previous date, which follows the
    // clock.
    EXPECT_EQ(u.DATE_DERNIERE_RECUP, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(u.CODE_USINE_FABRICATION, 9);  // USINES_SUITE not touched
    Remet_valeurs_nulles(u, Table_usine::USINES_SUITE);
    EXPECT_EQ(u.CODE_USINE_FABRICATION, 0);
}

// The number at the head of the text is read and the rest ignored; without one the result is 0. In
// "2E" the exponent has no digits, so only the 2 counts, whereas "1e3" gives 1000.
TEST(ConversionsUsine, NombreEnTete) {
    struct Cas {
        const char* texte;
        double attendu;
    };
    for (const Cas& c : {Cas{"12", 12}, Cas{"  -3.5", -3.5}, Cas{"12abc", 12}, Cas{"abc", 0}, Cas{"", 0},
                         Cas{".5", 0.5}, Cas{"1e3", 1000}, Cas{"2E", 2}, Cas{"+7", 7}, Cas{"-", 0}})
        EXPECT_DOUBLE_EQ(Valeur_numerique(QString::fromLatin1(c.texte)), c.attendu) << c.texte;
}

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Texts are first read by their
// leading number, as "12 ans" shows.
TEST(ConversionsUsine, EntierArrondiAuPairEtBornes) {
    EXPECT_EQ(Entier_de(QStringLiteral("2.5"), -32768, 32767), 2);
    EXPECT_EQ(Entier_de(QStringLiteral("3.5"), -32768, 32767), 4);
    EXPECT_EQ(Entier_de(-2.5, -32768, 32767), -2);
    EXPECT_EQ(Entier_de(QStringLiteral("12 ans"), -32768, 32767), 12);
    EXPECT_EQ(Entier_de(QStringLiteral("x"), -32768, 32767), 0);
    // A value outside the bounds gives nothing rather than the nearest bound; the same 40000
    // passes with the wider bounds below.
    EXPECT_EQ(Entier_de(40000, -32768, 32767), std::nullopt);
    EXPECT_EQ(Entier_de(40000, INT32_MIN, INT32_MAX), 40000);
    // True counts as -1, whether it comes as a boolean or as the word.
    EXPECT_EQ(Entier_de(true, -32768, 32767), -1);
    EXPECT_EQ(Entier_de(QStringLiteral("True"), -32768, 32767), -1);
}

// Any number other than 0 is true, 2.0 and -1 included, as a number or as text; the word is
// accepted in either case.
TEST(ConversionsUsine, BooleenTolerant) {
    for (const QVariant& vrai :
         {QVariant(true), QVariant(1), QVariant(-1), QVariant(QStringLiteral("True")), QVariant(QStringLiteral("true")),
          QVariant(QStringLiteral("-1")), QVariant(QByteArray("\x01", 1)), QVariant(2.0)})
        EXPECT_TRUE(Booleen_de(vrai)) << vrai.toString().toStdString();
    // Null and empty text count as false. The length given to QByteArray matters: without it the
    // zero byte would end the string and leave an empty array.
    for (const QVariant& faux :
         {QVariant(false), QVariant(0), QVariant(QStringLiteral("False")), QVariant(QStringLiteral("0")),
          QVariant(QByteArray("\x00", 1)), QVariant(), QVariant(QStringLiteral(""))})
        EXPECT_FALSE(Booleen_de(faux)) << faux.toString().toStdString();
}

// Text, date and number forms all lead to the same moment, and a date without a time means
// midnight.
TEST(ConversionsUsine, Dates) {
    const QDateTime midi(QDate(2026, 2, 1), QTime(12, 0));
    EXPECT_EQ(Date_de(QStringLiteral("2026-02-01 12:00:00")), midi);
    EXPECT_EQ(Date_de(QStringLiteral("2026-02-01T12:00:00")), midi);
    // With slashes the day comes first: 1 February, not 2 January.
    EXPECT_EQ(Date_de(QStringLiteral("01/02/2026")), QDateTime(QDate(2026, 2, 1), QTime(0, 0)));
    EXPECT_EQ(Date_de(QVariant(midi)), midi);
    EXPECT_EQ(Date_de(QVariant(QDate(2026, 2, 1))), QDateTime(QDate(2026, 2, 1), QTime(0, 0)));
    // Day numbers of the OLE Automation scale, noon adding .5.
    EXPECT_EQ(Date_de(46054.5), midi);
    // 1 February 2026 is 46054 days after 30 December 1899; a number given as text is read on the
    // same scale.
    EXPECT_EQ(Date_de(QStringLiteral("46054.5")), midi);
    EXPECT_EQ(Date_de(0), Date_zero());
    // Unreadable text and Null give no date at all, which keeps them apart from the number 0, a
    // valid day.
    EXPECT_EQ(Date_de(QStringLiteral("pas une date")), std::nullopt);
    EXPECT_EQ(Date_de(QVariant()), std::nullopt);
}

// The record and the schema agree: every column the record reads and writes is one the schema
// creates, and every column of the schema has a field, but those that no field feeds.
TEST(ChampsUsine, MemesColonnesQueLeSchema) {
    QStringList usines, suite;
    for (const auto& c : Colonnes_usine()) (c.table == Table_usine::USINES ? usines : suite) << c.colonne;
    // Returns the names of the first list that the second lacks, ignoring case. The result is
    // sorted so that it does not depend on the order of the columns, and swapping the arguments
    // checks the other direction.
    const auto manquantes = [](const QStringList& record, const QStringList& schema) {
        QStringList m;
        for (const QString& c : record)
            if (!schema.contains(c, Qt::CaseInsensitive)) m << c;
        m.sort();
        return m;
    };
    EXPECT_EQ(manquantes(usines, foundation::Colonnes_usines()), QStringList());
    EXPECT_EQ(manquantes(suite, foundation::Colonnes_usines_suite()), QStringList());
    // The key, the responsible's name that no one fills, the current mineral code, and the other
    // family of the "QIR" group and of the raw-material addresses, left as the schema has them.
    EXPECT_EQ(
        manquantes(foundation::Colonnes_usines(), usines),
        (QStringList{QStringLiteral("ADRESSE_CONFIRM_MP_1"), QStringLiteral("ADRESSE_CONFIRM_MP_2"),
                     QStringLiteral("BASE_QIR_GESCOM"), QStringLiteral("CODE_FM_COURANT"), QStringLiteral("CODE_USINE"),
                     QStringLiteral("DRIVER_QIR_GESCOM"), QStringLiteral("DSN_QIR_GESCOM"),
                     QStringLiteral("NOM_RESPONSABLE"), QStringLiteral("PWD_QIR_GESCOM"),
                     QStringLiteral("SERVEUR_QIR_GESCOM"), QStringLiteral("UID_QIR_GESCOM")}));
    // The key links the row to its factory and is not a field of the record.
    EXPECT_EQ(manquantes(foundation::Colonnes_usines_suite(), suite), QStringList{QStringLiteral("CODE_USINE")});
}
