#include <gtest/gtest.h>

#include "foundation/services/date_helpers.h"
#include "foundation/startup/site_config.h"
#include "platform/text/format.h"

using namespace foundation;

TEST(DatesSql, FormateToDateSuitLeFormatDuSite) {
    const QDate d(2024, 3, 5);
    EXPECT_EQ(Formate_to_date(d), "to_date('05/03/2024','dd/mm/yyyy')");  // empty setting: default
    configuration_site.FORMAT_DATE_ODBC = "dd/mm/yyyy";
    EXPECT_EQ(Formate_to_date(QDateTime(d, QTime(14, 30))), "to_date('05/03/2024','dd/mm/yyyy')");
    configuration_site.FORMAT_DATE_ODBC = "yyyy-mm-dd";
    EXPECT_EQ(Formate_to_date(d), "to_date('2024-03-05','yyyy-mm-dd')");
    configuration_site.FORMAT_DATE_ODBC = "YYYY-MM-DD";
    EXPECT_EQ(Formate_to_date(d), "to_date('2024-03-05','YYYY-MM-DD')");
    configuration_site.FORMAT_DATE_ODBC = "mm/dd/yyyy";
    EXPECT_EQ(Formate_to_date(d), "to_date('03/05/2024','mm/dd/yyyy')");
    configuration_site.FORMAT_DATE_ODBC = "dd/mm/yyyy hh:nn:ss";
    EXPECT_EQ(Formate_to_date(QDateTime(d, QTime(14, 30, 5))), "to_date('05/03/2024 14:30:05','dd/mm/yyyy hh:nn:ss')");
    // An apostrophe in the setting cannot end the SQL literal.
    configuration_site.FORMAT_DATE_ODBC = "dd/mm/yyyy'x";
    EXPECT_EQ(Formate_to_date(d), "to_date('05/03/2024''x','dd/mm/yyyy''x')");
}

TEST(DatesOracle, FormateEtConvertit) {
    EXPECT_EQ(Formate_date_oracle(QDate(2024, 3, 5)), "05-MAR-24");
    EXPECT_EQ(Formate_date_oracle(QDate(1999, 12, 31)), "31-DEC-99");
    EXPECT_EQ(Formate_date_oracle(QDate(2000, 1, 1)), "01-JAN-00");
    EXPECT_EQ(Formate_date_oracle(QDate()), "");
    const struct {
        const char* texte;
        QDate attendu;
    } cas[] = {
        {"05-MAR-24", QDate(2024, 3, 5)},
        {"05-MAR-2024", QDate(2024, 3, 5)},  // only the last two characters are the year
        {"31-DEC-99", QDate(1999, 12, 31)},
        {"01-JAN-29", QDate(2029, 1, 1)},  // hundred-year window 1930-2029
        {"01-JAN-30", QDate(1930, 1, 1)},
        {"29-FEB-24", QDate(2024, 2, 29)},
        {"31-FEB-24", platform::Date_zero()},
        {"05-XYZ-24", platform::Date_zero()},
        {"05-mar-24", platform::Date_zero()},  // abbreviations are exact capitals
        {"5-MAR-24", platform::Date_zero()},   // the digit and the hyphen make the day
        {"", platform::Date_zero()},
        {"00-MAR-24", platform::Date_zero()},
    };
    for (const auto& c : cas) EXPECT_EQ(Convertit_date_oracle(c.texte), c.attendu) << c.texte;
    for (QDate d = QDate(1999, 12, 25); d < QDate(2001, 1, 10); d = d.addDays(17))
        EXPECT_EQ(Convertit_date_oracle(Formate_date_oracle(d)), d);
}

TEST(Mois, NomsEtNumeros) {
    EXPECT_EQ(Renvoie_nom_mois(1), "JANVIER");
    EXPECT_EQ(Renvoie_nom_mois(2), "FEVRIER");
    EXPECT_EQ(Renvoie_nom_mois(8), "AOUT");
    EXPECT_EQ(Renvoie_nom_mois(12), "DECEMBRE");
    EXPECT_EQ(Renvoie_nom_mois(0), "");
    EXPECT_EQ(Renvoie_nom_mois(13), "");
    EXPECT_EQ(Renvoie_nom_mois_court(7), "JUIL");
    EXPECT_EQ(Renvoie_nom_mois_court(9), "SEPT");
    EXPECT_EQ(Renvoie_nom_mois_court(-1), "");
    EXPECT_EQ(Renvoie_numero_mois("aout"), 8);
    EXPECT_EQ(Renvoie_numero_mois("Decembre"), 12);
    EXPECT_EQ(Renvoie_numero_mois("AOÛT"), 0);
    EXPECT_EQ(Renvoie_numero_mois(""), 0);
}

TEST(Semaines, AutourDesChangementsDAnnee) {
    const struct {
        QDate jour;
        int semaine;
        int annee;
    } cas[] = {
        {QDate(2014, 12, 28), 52, 2014}, {QDate(2014, 12, 29), 1, 2015},  // 1 January 2015 was a Thursday
        {QDate(2015, 1, 1), 1, 2015},    {QDate(2015, 12, 31), 53, 2015}, {QDate(2016, 1, 1), 53, 2015},
        {QDate(2016, 1, 3), 53, 2015},   {QDate(2016, 1, 4), 1, 2016},    {QDate(2018, 1, 1), 1, 2018},  // a Monday
        {QDate(2020, 12, 31), 53, 2020}, {QDate(2021, 1, 3), 53, 2020},   {QDate(2024, 1, 1), 1, 2024},
        {QDate(2024, 12, 30), 1, 2025},  {QDate(2027, 1, 1), 53, 2026},   {QDate(2022, 1, 2), 52, 2021},
    };
    for (const auto& c : cas) {
        int annee = 0;
        EXPECT_EQ(Numero_semaine(c.jour, annee), c.semaine) << c.jour.toString().toStdString();
        EXPECT_EQ(annee, c.annee) << c.jour.toString().toStdString();
    }
    // Same answers as Qt's own ISO week numbers over several years.
    for (QDate d(2010, 12, 20); d < QDate(2030, 1, 10); d = d.addDays(1)) {
        int annee = 0, annee_qt = 0;
        ASSERT_EQ(Numero_semaine(d, annee), d.weekNumber(&annee_qt)) << d.toString().toStdString();
        ASSERT_EQ(annee, annee_qt);
    }
    EXPECT_EQ(Code_annee_semaine(QDate(2024, 1, 2)), "202401");
    EXPECT_EQ(Code_annee_semaine(QDate(2016, 1, 1)), "201553");
    EXPECT_EQ(Code_annee_semaine(QDate(2024, 3, 5)), "202410");
}

TEST(Semaines, BornesEtNombre) {
    QDate lundi, dimanche;
    EXPECT_TRUE(Bornes_semaine(1, 2015, lundi, dimanche));
    EXPECT_EQ(lundi, QDate(2014, 12, 29));
    EXPECT_EQ(dimanche, QDate(2015, 1, 4));
    Bornes_semaine(53, 2015, lundi, dimanche);
    EXPECT_EQ(lundi, QDate(2015, 12, 28));
    EXPECT_EQ(dimanche, QDate(2016, 1, 3));
    Bornes_semaine(1, 2016, lundi, dimanche);  // 1 January 2016 was a Friday
    EXPECT_EQ(lundi, QDate(2016, 1, 4));
    EXPECT_EQ(dimanche, QDate(2016, 1, 10));
    Bornes_semaine(10, 2024, lundi, dimanche);
    EXPECT_EQ(lundi, QDate(2024, 3, 4));
    EXPECT_EQ(dimanche, QDate(2024, 3, 10));
    EXPECT_EQ(Nombre_semaines(2015), 53);
    EXPECT_EQ(Nombre_semaines(2014), 52);
    EXPECT_EQ(Nombre_semaines(2020), 53);
    EXPECT_EQ(Nombre_semaines(2021), 52);
    EXPECT_EQ(Nombre_semaines(2026), 53);
    EXPECT_EQ(Est_annee_bissextile(1900), 0);
    EXPECT_EQ(Est_annee_bissextile(2000), 1);
    EXPECT_EQ(Est_annee_bissextile(2024), 1);
    EXPECT_EQ(Est_annee_bissextile(2023), 0);
}
