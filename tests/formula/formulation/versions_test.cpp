#include <gtest/gtest.h>

#include "formula/formulation/formulation_fixture.h"
#include "formula/formulation/production_validation.h"
#include "formula/formulation/versions.h"

using namespace formula;

// Today is 14/12/2026 09:30 (the fixture's clock).
class Versions : public Formulation {
protected:
    void SetUp() override {
        Formulation::SetUp();
        // Formula 10: internal versions differ from the displayed ones.
        Version(10, 21, 5, QStringLiteral("2026-03-01 08:00:00"));
        Version(10, 22, 6, QStringLiteral("2026-09-15 06:00:00"));
        Version(10, 23, 6, QStringLiteral("2026-11-20 07:00:00"));
        Version(10, 24, 7);  // validated, never produced
        // Formula 11: produced only in the future.
        Version(11, 1, 1, QStringLiteral("2027-01-10 00:00:00"));
        // Formula 12: never produced.
        Version(12, 1, 1);
        Version(12, 2, 2);
        // Formula 13: marked as produced without a production, then produced at 10:00 today.
        Version(13, 1, 1, QStringLiteral("2000-01-01 00:00:00"));
        Version(13, 2, 2, QStringLiteral("2026-12-14 10:00:00"));
        // Formula 14: another site's version.
        Version(14, 1, 1, QStringLiteral("2026-01-01 00:00:00"), 61);
    }
};

TEST_F(Versions, VersionEnProductionALaDate) {
    struct Cas {
        const char* nom;
        int formule;
        QDateTime date;
        int affichee, sans_date, attendu;
    };
    const QDateTime aucune;
    const std::vector<Cas> cas = {
        {"latest produced before today", 10, aucune, 0, 0, 23},
        {"at a past date", 10, QDateTime(QDate(2026, 6, 1), QTime()), 0, 0, 21},
        {"displayed version given", 10, aucune, 5, 0, 21},
        {"only later productions: the first after the date", 11, aucune, 0, 0, 1},
        {"never produced: any version", 12, aucune, 0, 0, 1},
        {"unknown formula", 99, aucune, 0, 0, -1},
        {"produced at 10:00 today counts today", 13, aucune, 0, 0, 2},
        {"no-date flag: the latest whatever the date", 10, QDateTime(QDate(2026, 1, 1), QTime()), 0, -1, 23},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Renvoie_version_en_production(c.formule, c.date, c.affichee, c.sans_date), c.attendu) << c.nom;
}

TEST_F(Versions, PeriodeDeProduction) {
    QDateTime debut, fin;
    ASSERT_TRUE(Renvoie_periode_production(10, 22, debut, fin));
    EXPECT_EQ(debut, QDateTime(QDate(2026, 9, 15), QTime(6, 0)));
    EXPECT_EQ(fin, QDateTime(QDate(2026, 11, 20), QTime(7, 0)));
    ASSERT_TRUE(Renvoie_periode_production(10, 23, debut, fin));
    EXPECT_EQ(fin, QDateTime(QDate(2026, 12, 14), QTime(9, 30)));  // the newest: until today
    debut = QDateTime(QDate(2020, 2, 2), QTime());
    EXPECT_FALSE(Renvoie_periode_production(13, 1, debut, fin));  // marked 01/01/2000
    EXPECT_EQ(debut, QDateTime(QDate(2020, 2, 2), QTime()));
    EXPECT_FALSE(Renvoie_periode_production(12, 1, debut, fin));  // never produced
    EXPECT_FALSE(debut.isValid());
}

TEST_F(Versions, SuivanteEtPrecedente) {
    QString affichee = QStringLiteral("?");
    EXPECT_EQ(Renvoie_version_suivante(10, 21, affichee), 22);
    EXPECT_EQ(affichee, QStringLiteral("6"));
    EXPECT_EQ(Renvoie_version_precedente(10, 23, affichee), 22);
    affichee = QStringLiteral("?");
    EXPECT_EQ(Renvoie_version_suivante(10, 23, affichee), 0);
    EXPECT_EQ(affichee, QStringLiteral("?"));
    EXPECT_EQ(Renvoie_version_precedente(13, 2, affichee), 0);  // 01/01/2000 is not a production
}

TEST_F(Versions, VersionsAffichees) {
    QDateTime date;
    EXPECT_EQ(Renvoie_version_affichee_en_production(QStringLiteral("10"), date), 6);
    EXPECT_EQ(date.date(), QDate(2026, 12, 14));  // the caller's date becomes today
    QDateTime passe(QDate(2026, 4, 1), QTime());
    EXPECT_EQ(Renvoie_version_affichee_en_production(QStringLiteral("10"), passe), 5);
    EXPECT_EQ(Renvoie_version_affichee_en_production(QStringLiteral("12"), date), 2);  // highest, never produced
    EXPECT_EQ(Renvoie_version_affichee_en_production(QStringLiteral("99"), date), 1);  // no version
    EXPECT_EQ(Renvoie_version_affichee_en_production(QString(), date), 0);

    EXPECT_EQ(Renvoie_version_affichee(QStringLiteral("10"), 22), 6);
    EXPECT_EQ(Renvoie_version_affichee(QStringLiteral("10"), 99), 0);

    EXPECT_EQ(Renvoie_version_interne(10, 6), 23);  // the highest internal one
    EXPECT_EQ(Renvoie_version_interne(10, 9), 9);   // no version: the number itself
    EXPECT_EQ(Renvoie_version_interne(10, 6, QDateTime(QDate(2026, 9, 1), QTime())), 22);  // +15 days

    EXPECT_TRUE(Verifie_version_dans_systeme(10, 22));
    EXPECT_FALSE(Verifie_version_dans_systeme(14, 1));  // another site's
}

TEST_F(Versions, VersionValidee) {
    EXPECT_EQ(Renvoie_version_validee(10, 5, false), 6);  // 180 days from displayed 5 (internal 21) on
    EXPECT_EQ(Renvoie_version_validee(10, 24, true), 0);  // this version only: not produced
    EXPECT_EQ(Renvoie_version_validee(10, 22, true), 6);
    EXPECT_EQ(Renvoie_version_validee(12, 1, false), 0);
}

TEST_F(Versions, ExistenceDeLaFormule) {
    Ligne(QStringLiteral("SP"), QStringLiteral("NR,SY_NR,NM"), {10, 35, QStringLiteral("TRUIE")});
    Ligne(QStringLiteral("GS"), QStringLiteral("NR,NM"), {1208, QStringLiteral("BLE")});
    Ligne(QStringLiteral("ST_PFO_GS"), QStringLiteral("SP_NR,VE_NR,GS_NR,GS_NR_BASIS,SY_NR,AANDEEL"),
          {10, 22, 1208, 1208, 35, 100.0});
    int32_t version = 0;
    QString systeme;
    EXPECT_TRUE(Verifie_existence_formule(10, version, systeme));
    EXPECT_EQ(systeme, QStringLiteral("35"));
    version = 22;
    EXPECT_TRUE(Verifie_existence_formule(10, version, systeme));
    EXPECT_EQ(version, 22);
    version = 6;  // a displayed number: the internal one stands for it...
    EXPECT_FALSE(Verifie_existence_formule(10, version, systeme));  // ...23, which has no composition
    EXPECT_EQ(version, 23);
    version = 0;
    EXPECT_FALSE(Verifie_existence_formule(12, version, systeme));
}

// Production validation, as the formulation base's package sees it.
TEST_F(Versions, BlocDeLaDateDeProduction) {
    EXPECT_EQ(Bloc_date_production(123, 5),
              QStringLiteral("Declare RC number;begin RC := ORBEN.pck_st_pfo.f_dt_pd_set(123,5);end;"));
    EXPECT_EQ(Bloc_date_production(123, 5, QDate(2000, 1, 1)),
              QStringLiteral("Declare RC number;begin RC := ORBEN.pck_st_pfo.f_dt_pd_set(123,5,"
                             "to_date('01/01/2000','dd/mm/yyyy'));end;"));
}

TEST_F(Versions, ValidationEnProduction) {
    // A version never produced: the package sets its date, read back.
    EXPECT_TRUE(Valide_formule_en_production(12, 2));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT DT_PD FROM ST_PFO WHERE SP_NR = 12 AND VE_NR = 2")),
              QStringList{"2026-12-14 09:30:00"});
    // Marked with 01/01/2000: only this version is looked at.
    EXPECT_TRUE(Valide_formule_en_production(12, 1, QDate(2000, 1, 1)));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT DT_PD FROM ST_PFO WHERE SP_NR = 12 AND VE_NR = 1")),
              QStringList{"2000-01-01 00:00:00"});
    // Already produced: True without a write.
    base->Execute(
        QStringLiteral("CREATE TRIGGER PAS_D_ECRITURE BEFORE UPDATE ON ST_PFO BEGIN "
                       "SELECT RAISE(ABORT, 'aucune écriture attendue'); END"));
    EXPECT_TRUE(Valide_formule_en_production(10, 6));
    EXPECT_TRUE(testsupport::Messages::Affiches().empty());
}

TEST_F(Versions, ValidationRefuseeOuEchouee) {
    Version(123, 5, 5);
    Version(123, 7, 7, QStringLiteral("2026-10-01 00:00:00"));
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Valide_formule_en_production(123, 5));
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{"ATTENTION, la version 5 de la formule 123 ne peut être validée car la version "
                          "précédente (7) a déjà été envoyée !"});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT DT_PD FROM ST_PFO WHERE SP_NR = 123 AND VE_NR = 5")),
              QStringList{"<null>"});

    testsupport::Messages::Efface();
    foundation::configuration_site.TRANSFERT_AUTOMATIQUE = true;  // the same refusal, silent
    EXPECT_FALSE(Valide_formule_en_production(123, 5));
    EXPECT_TRUE(testsupport::Messages::Affiches().empty());

    // The block ran but the date cannot be read back (no such version): not in production.
    EXPECT_FALSE(Valide_formule_en_production(99, 1));
    // No formulation connection: nothing runs, nothing is reported as done.
    foundation::OraDatabaseOrig.reset();
    EXPECT_FALSE(Valide_formule_en_production(12, 2));
    EXPECT_TRUE(testsupport::Messages::Affiches().empty());
}

// A block that the base cannot run says so, except in the unattended mode; the version is not
// counted as in production.
TEST_F(Versions, BlocQuiNeTournePas) {
    base->Execute(
        QStringLiteral("CREATE TRIGGER REFUS BEFORE UPDATE ON ST_PFO BEGIN SELECT RAISE(ABORT, 'verrou'); END"));
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Valide_formule_en_production(12, 2));
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{"Problème de mise à jour de date de production dans ORBEN !"});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT DT_PD FROM ST_PFO WHERE SP_NR = 12 AND VE_NR = 2")), QStringList{"<null>"});

    testsupport::Messages::Efface();
    foundation::configuration_site.TRANSFERT_AUTOMATIQUE = true;
    EXPECT_FALSE(Valide_formule_en_production(12, 2));
    EXPECT_TRUE(testsupport::Messages::Affiches().empty());
}
