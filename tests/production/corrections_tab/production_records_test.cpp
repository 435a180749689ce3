// The factory's production records of a period, corrected in the record grid and saved back: the
// period's checks, the load, each column's typing, the batch-number increments, paste, new rows,
// removal, the save's checks, and the save itself, on the Oracle kind (a stand-in) and on the
// MySQL kind (the local MariaDB): the base holds exactly the grid afterwards, in one transaction.
#include <gtest/gtest.h>

#include <string>

#include <QRegularExpression>

#include "common/mariadb_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/widgets/grid.h"
#include "production/corrections_tab/production_records.h"
#include "production/posting/posted_batches.h"
#include "production/production_fixture.h"
#include "production/returns_tab/returns_run.h"

using namespace production;
using foundation::Modele_grille;
namespace col = colonnes_saisie;

TEST(Lots, IncrementDuNumeroDeLot) {
    const std::pair<const char*, const char*> cas[] = {{"A19", "A20"},     {"999", "000"}, {"12A", "12B"},
                                                       {"L0815", "L0816"}, {"B9Z", "B9["}, {"", ""}};
    for (const auto& [avant, apres] : cas)
        EXPECT_EQ(Incremente_lot(QString::fromLatin1(avant)), QString::fromLatin1(apres)) << avant;
}

TEST(Lots, HeuresEtDatesCompletees) {
    EXPECT_EQ(Complete_heure(QStringLiteral("08")), QStringLiteral("08:00:00"));
    EXPECT_EQ(Complete_heure(QStringLiteral("08:3")), QStringLiteral("08:30:00"));
    EXPECT_EQ(Complete_heure(QStringLiteral("25")), std::nullopt);
    const QDate jour(2026, 12, 14);
    EXPECT_EQ(Complete_date(QStringLiteral("12/03"), jour), QStringLiteral("12/03/2026"));
    EXPECT_EQ(Complete_date(QStringLiteral("12/03/"), jour), QStringLiteral("12/03/2026"));
    EXPECT_EQ(Complete_date(QStringLiteral("02/12/2026 06:15"), jour), QStringLiteral("02/12/2026 06:15:00"));
    EXPECT_EQ(Complete_date(QStringLiteral("31/02"), jour), std::nullopt);
    // A year typed with a leading zero is no year the base or a file holds.
    EXPECT_EQ(Complete_date(QStringLiteral("30/01/0226"), jour), std::nullopt);
    EXPECT_EQ(Complete_date(QStringLiteral("30/01/226"), jour), std::nullopt);
    EXPECT_EQ(Complete_date(QStringLiteral("30/01/26"), jour), QStringLiteral("30/01/2026"));
    // A day and its time: blanks around them ignored, the time completed, never another day.
    EXPECT_EQ(Complete_date(QStringLiteral(" 12/03/2026 06:44:00 "), jour), QStringLiteral("12/03/2026 06:44:00"));
    EXPECT_EQ(Complete_date(QStringLiteral("12/03 06:4"), jour), QStringLiteral("12/03/2026 06:40:00"));
    EXPECT_EQ(Complete_date(QStringLiteral("12/03/2026 "), jour, QStringLiteral("01/03/2026 06:10:00")),
              QStringLiteral("12/03/2026 06:10:00"));
    EXPECT_EQ(Complete_date(QStringLiteral("31/02/2026 06:44:00"), jour), std::nullopt);
    EXPECT_EQ(Complete_date(QStringLiteral("12/03/2026 25:00"), jour), std::nullopt);
    EXPECT_EQ(Complete_date(QStringLiteral("12/03/2026 6h"), jour), std::nullopt);
}

// The keys of a record's date cell: the day as in any date cell, its time after a blank; a blank
// anywhere else is ignored, never emptying the cell.
TEST(Lots, DateEtHeureTapeesDansLaCellule) {
    const struct {
        const char* depart;
        bool en_cours;
        const char* touches;  // \b backspace, \x05 Ctrl+E
        const char* attendu;
    } cas[] = {
        {"", true, "05122026 0745", "05/12/2026 07:45"},
        {"", true, "05/12/2026 07:45:30", "05/12/2026 07:45:30"},
        {"", true, "31/02/2026 06:44:00", "31/02/2026 06:44:00"},
        {"01/12/2026 06:10:00", false, " ", "01/12/2026 06:10:00"},
        {"01/12/2026 06:10:00", false, " 3", "3"},
        {"05/12", true, " ", "05/12"},
        {"05/12/2026 ", true, " ", "05/12/2026 "},
        {"05/12/2026 7", true, ":4", "05/12/2026 07:4"},
        {"05/12/2026 07:45:30", true, "1:", "05/12/2026 07:45:30"},
        {"05/12/2026 07:45", true, "\b\b", "05/12/2026 07"},
        {"05/12/2026 07", true, "\b\b", "05/12/2026"},
        {"01/12/2026 06:10:00", false, "\b", "01/12/2026 06:10:0"},
        {"01/12/2026 06:10:00", false, "\x05", ""},
    };
    for (const auto& c : cas) {
        QString texte = QString::fromLatin1(c.depart);
        bool en_cours = c.en_cours;
        for (const char touche : std::string(c.touches)) {
            const foundation::Resultat_saisie r = Applique_saisie_date_heure(texte, touche, en_cours);
            texte = r.texte;
            en_cours = en_cours || r.prise;
        }
        EXPECT_EQ(texte, QString::fromLatin1(c.attendu)) << c.depart << " + " << c.touches;
    }
}

namespace {

// The production base of the kind under test, seen from outside the program.
class Saisie_fabrications : public Production, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        Production::SetUp();
        if (Mysql()) {
            auto& serveur = testsupport::Serveur_mariadb::Instance();
            serveur.Cree_base(QStringLiteral("pirandel"));
            auto m = platform::Connexion::Ouvre_odbc(serveur.Chaine_connexion(QStringLiteral("pirandel")));
            Cree_tables_production(*m);
            Usine_production(1, "ALPHA", "35", [&](auto& u) {
                u.FORMAT_RECUP_USINE = QStringLiteral("MYSQL");
                u.DSN_RECUP_USINE = serveur.Serveur();
                u.UID_RECUP_USINE = serveur.Utilisateur();
                u.PWD_RECUP_USINE = serveur.Mot_de_passe();
                u.BASE_RECUP_USINE = QStringLiteral("pirandel");
            });
        } else {
            Usine_production(1, "ALPHA", "35");
        }
        // Batches of site 35 on 1 and 2 December, and one of another site.
        Ecrit("L01", 1, "2026-12-01 06:10:00", "1234", 2, 12500, 1, "ALIMENT 1234");
        Ecrit("L02", 1, "2026-12-01 23:30:00", "5678", 2, 4000, 0, QString());
        Ecrit("L03", 1, "2026-12-02 08:00:00", "5678", 2, 8000, 0, "ALIMENT 5678");
        Ecrit("L04", 1, "2026-12-02 09:00:00", "1234", 2, 9000, 0, "ALIMENT 1234", "40");
        Composant("L01", 1, "MP1001", 12500);
        Composant("L03", 1, "MP1001", 8000);
        Ouvre("ALPHA");
        Prepare_grille_saisie(grille);
    }

    static bool Mysql() { return GetParam(); }
    platform::Connexion_ptr Base() const {
        if (Mysql())
            return platform::Connexion::Ouvre_odbc(
                testsupport::Serveur_mariadb::Instance().Chaine_connexion(QStringLiteral("pirandel")));
        return Base_production();
    }
    void Ecrit(const char* lot, int melange, const char* date, const char* code, double version, double reel, int flg,
               const QString& libelle, const char* site = "35") const {
        Base()->Execute(QStringLiteral("INSERT INTO EXPORT_FABRICATION (EFAB_CUSI,EFAB_NLOT,EFAB_NMEL,EFAB_DATE,"
                                       "EFAB_CFB,EFAB_IFB,EFAB_CPF,EFAB_THEO,EFAB_REEL,EFAB_FLG,EFAB_LIBELLE) VALUES "
                                       "(?,?,?,?,?,?,?,?,?,?,?)"),
                        {QString::fromLatin1(site), QString::fromLatin1(lot), melange, QString::fromLatin1(date),
                         QString::fromLatin1(code), version, QString::fromLatin1(code), reel, reel, flg,
                         libelle.isNull() ? QVariant() : QVariant(libelle)});
    }
    void Composant(const char* lot, int melange, const char* mp, double kilos, const char* site = "35") const {
        Base()->Execute(
            QStringLiteral("INSERT INTO EXPORT_COMPOSANT (ECOMP_CUSI,ECOMP_NLOT,ECOMP_NMEL,ECOMP_CMP,"
                           "ECOMP_THEO,ECOMP_REEL) VALUES (?,?,?,?,?,?)"),
            {QString::fromLatin1(site), QString::fromLatin1(lot), melange, QString::fromLatin1(mp), kilos, kilos});
    }
    // Site 35's records as "batch|mix|date|code|supplementation|version|kg|flag|name".
    QStringList Enregistrements() const {
        QStringList lignes;
        const auto base = Base();
        auto r = base->Requete(QStringLiteral(
            "SELECT EFAB_NLOT,EFAB_NMEL,EFAB_DATE,EFAB_CFB,EFAB_CFS,EFAB_IFB,EFAB_REEL,EFAB_FLG,EFAB_LIBELLE "
            "FROM EXPORT_FABRICATION WHERE EFAB_CUSI = '35' ORDER BY EFAB_NLOT"));
        for (; !r->Fin(); r->Suivant()) {
            QStringList l;
            for (int i = 0; i < 9; ++i) {
                const QVariant v = r->Valeur(i);
                if (i == 2)
                    l << Date_lot(v).value_or(QDateTime()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                else if (i == 1 || i == 5 || i == 6 || i == 7)
                    l << (v.isNull() ? QStringLiteral("<null>") : QString::number(v.toDouble()));
                else
                    l << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            lignes << l.join(QLatin1Char('|'));
        }
        return lignes;
    }
    QStringList Composants() const {
        QStringList lignes;
        const auto base = Base();
        auto r =
            base->Requete(QStringLiteral("SELECT ECOMP_CUSI,ECOMP_NLOT,ECOMP_NMEL,ECOMP_CMP,ECOMP_REEL FROM "
                                         "EXPORT_COMPOSANT ORDER BY ECOMP_CUSI,ECOMP_NLOT,ECOMP_CMP"));
        for (; !r->Fin(); r->Suivant())
            lignes << QStringList{r->Valeur(0).toString(), r->Valeur(1).toString(),
                                  QString::number(r->Valeur(2).toDouble()), r->Valeur(3).toString(),
                                  QString::number(r->Valeur(4).toDouble())}
                          .join(QLatin1Char('|'));
        return lignes;
    }
    // Every site's records as "site|batch|mix|code|presentation|product|company|theoretical kg|real kg".
    QStringList Tous_sites() const {
        QStringList lignes;
        const auto base = Base();
        auto r = base->Requete(
            QStringLiteral("SELECT EFAB_CUSI,EFAB_NLOT,EFAB_NMEL,EFAB_CFB,EFAB_PPF,EFAB_CPF,EFAB_SOCIETE,EFAB_THEO,"
                           "EFAB_REEL FROM EXPORT_FABRICATION ORDER BY EFAB_CUSI,EFAB_NLOT"));
        for (; !r->Fin(); r->Suivant()) {
            QStringList l;
            for (int i = 0; i < 9; ++i) {
                const QVariant v = r->Valeur(i);
                if (v.isNull())
                    l << QStringLiteral("<null>");
                else if (i == 2 || i >= 7)
                    l << QString::number(v.toDouble());
                else
                    l << v.toString();
            }
            lignes << l.join(QLatin1Char('|'));
        }
        return lignes;
    }
    // The grid row of a site's batch; 0 when none.
    int Rang(const char* site, const char* lot) const {
        for (int r = 1; r < grille.Nb_lignes(); ++r)
            if (grille.Texte(r, col::site) == QLatin1String(site) && grille.Texte(r, col::lot) == QLatin1String(lot))
                return r;
        return 0;
    }
    Periode_saisie Periode(const char* du = "01/12/2026", const char* heure_du = "00:00:00",
                           const char* au = "02/12/2026", const char* heure_au = "23:59:59") {
        auto p = Verifie_periode_saisie(QString::fromLatin1(du), QString::fromLatin1(heure_du), QString::fromLatin1(au),
                                        QString::fromLatin1(heure_au), QDate(2026, 12, 14));
        EXPECT_TRUE(p.has_value());
        return p.value_or(Periode_saisie{});
    }
    int Charge(const Periode_saisie& p, bool code_usine = true) {
        const int n = Charge_fabrications(grille, p, code_usine);
        foundation::Copie_grille_controle(grille, controle);
        return n;
    }
    QStringList Ligne(int r) const {
        QStringList l;
        for (int c = 1; c < col::nombre; ++c) l << grille.Texte(r, c);
        return l;
    }
    void Tape(int r, int c, const QString& texte) {
        grille.Fixe_cellule(r, c);
        for (QChar ch : texte) Saisit_correction(grille, ch.unicode());
    }
    void Efface(int r, int c) {
        grille.Fixe_cellule(r, c);
        // A number cell emptied reads 0, which the next digit replaces.
        for (int i = 0; i < 20 && !grille.Texte(r, c).isEmpty() && grille.Texte(r, c) != QLatin1String("0"); ++i)
            Saisit_correction(grille, 8);
    }

    Modele_grille grille, controle;
};

}  // namespace

TEST_P(Saisie_fabrications, ChargeLaPeriodeAuxHeuresDitesAvecLesNomsEtLesDrapeaux) {
    ASSERT_EQ(Charge(Periode()), 3);  // L04 is another site's
    EXPECT_EQ(Ligne(1), (QStringList{"L01", "1", "1234", "ALIMENT 1234", "2", "", "01/12/2026 06:10:00", "12.5  ",
                                     "12.5  ", "12.5", "X"}));
    // A record without its name shows the formula's.
    EXPECT_EQ(grille.Texte(2, col::nom), QStringLiteral("ALIMENT 5678"));
    EXPECT_EQ(grille.Texte(3, col::lot), QStringLiteral("L03"));
    // The first and last days' records outside the times asked are left out.
    EXPECT_EQ(Charge(Periode("01/12/2026", "06:30:00", "02/12/2026", "07:00:00")), 1);
    EXPECT_EQ(grille.Texte(1, col::lot), QStringLiteral("L02"));
    EXPECT_EQ(grille.Nb_lignes(), 2);
    // Without the site box, every site's.
    EXPECT_EQ(Charge(Periode(), false), 4);
    EXPECT_NEAR(Calcule_total(grille, 1, 1), 33.5, 1e-9);
    EXPECT_NEAR(Calcule_total(grille, 2, 3), 12, 1e-9);
}

TEST_P(Saisie_fabrications, LaBaseTientExactementLaGrilleEnregistree) {
    ASSERT_EQ(Charge(Periode()), 3);
    // L01: another quantity (theoretical equal to real: both follow) and another version.
    grille.Fixe_texte(1, col::theorique, QStringLiteral("12.5"));
    grille.Fixe_texte(1, col::reel, QStringLiteral("12.5"));
    Efface(1, col::theorique);
    Tape(1, col::theorique, QStringLiteral("13.25"));
    EXPECT_EQ(grille.Texte(1, col::reel), QStringLiteral("13.25"));
    EXPECT_EQ(grille.Texte(1, col::quantite), QStringLiteral("13.25"));
    Efface(1, col::version);
    Tape(1, col::version, QStringLiteral("1x"));  // a digit only
    EXPECT_EQ(grille.Texte(1, col::version), QStringLiteral("1"));
    // L02: removed.
    grille.Fixe_cellule(2, 1);
    Supprime_lignes_saisie(grille, 2, 2);
    EXPECT_EQ(grille.Texte(2, col::lot), QStringLiteral("L03"));
    EXPECT_EQ(grille.Texte(2, col::numero), QStringLiteral("2"));
    // L03: only its date moves (its components stay).
    grille.Fixe_texte(2, col::date, QStringLiteral("03/12"));
    EXPECT_TRUE(Quitte_cellule_saisie(grille, 2, col::date, QDate(2026, 12, 14)));
    EXPECT_EQ(grille.Texte(2, col::date), QStringLiteral("03/12/2026"));
    // A new row after the last: the next batch number, mix 0, supplementation 000, the same date.
    grille.Fixe_cellule(2, col::ok);
    EXPECT_TRUE(Entree_corrections(grille, controle));
    EXPECT_EQ(Ligne(3), (QStringList{"L04", "0", "", "", "", "000", "03/12/2026", "", "", "", ""}));
    EXPECT_EQ(grille.Colonne(), col::code);
    Tape(3, col::code, QStringLiteral("1234"));
    EXPECT_TRUE(Quitte_cellule_saisie(grille, 3, col::code, QDate(2026, 12, 14)));
    EXPECT_EQ(grille.Texte(3, col::nom), QStringLiteral("ALIMENT 1234"));
    Tape(3, col::version, QStringLiteral("2"));
    grille.Fixe_texte(3, col::supplementation, QString());
    Tape(3, col::reel, QStringLiteral("7.5"));
    // The batch typed is upper-cased and cut to 16 characters.
    Efface(3, col::lot);
    Tape(3, col::lot, QStringLiteral("n5-abcdefghijklmnopq"));
    EXPECT_EQ(grille.Texte(3, col::lot), QStringLiteral("N5-ABCDEFGHIJKLM"));

    // L02's removal is asked.
    testsupport::Messages::Repondre(platform::Reponse::Oui);
    ASSERT_TRUE(Enregistre_fabrications(grille, controle)) << testsupport::Messages::Textes().join('|').toStdString();
    EXPECT_EQ(testsupport::Messages::Textes().size(), 1);
    testsupport::Messages::Efface();
    EXPECT_FALSE(foundation::Grille_modifiee(grille, controle));
    // Only the cells changed are written: the supplementations stay as they were stored.
    EXPECT_EQ(Enregistrements(), (QStringList{"L01|1|2026-12-01 06:10:00|1234|<null>|1|13250|1|ALIMENT 1234",
                                              "L03|1|2026-12-03 00:00:00|5678|<null>|2|8000|0|ALIMENT 5678",
                                              "N5-ABCDEFGHIJKLM|0|2026-12-03 00:00:00|1234||2|7500|0|ALIMENT 1234"}));
    // L01 rebuilt at its new quantity, L03 kept, the new batch built, L02 had none; site 40 untouched.
    EXPECT_EQ(Composants(),
              (QStringList{"35|L01|1|MP1001|13250", "35|L03|1|MP1001|8000", "35|N5-ABCDEFGHIJKLM|0|MP1001|7500"}));
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty()) << testsupport::Messages::Textes().join('|').toStdString();

    // Saving again changes nothing and says nothing.
    EXPECT_TRUE(Enregistre_fabrications(grille, controle));
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());
}

// Ctrl+V of one value writes the one cell it covers: nothing else changes, no record goes. Rows
// pasted over rows of records give them their values (their batch numbers too: the same records
// under new numbers), the hidden quantity following the real one; the rows after them stay.
TEST_P(Saisie_fabrications, UnCollageNEcritQueLesCellulesQuIlCouvre) {
    const QDate jour(2026, 12, 14);
    ASSERT_EQ(Charge(Periode()), 3);
    grille.Fixe_cellule(2, col::reel);
    Colle_corrections(grille, QStringLiteral("4.5"), jour);
    for (int r = 1; r < grille.Nb_lignes(); ++r)
        for (int c = 1; c < col::nombre_total; ++c)
            if (r != 2 || (c != col::reel && c != col::quantite)) {
                EXPECT_EQ(grille.Texte(r, c), controle.Texte(r, c)) << r << " " << c;
            }
    EXPECT_EQ(grille.Texte(2, col::quantite), QStringLiteral("4.5"));
    ASSERT_TRUE(Enregistre_fabrications(grille, controle)) << testsupport::Messages::Textes().join('|').toStdString();
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty()) << testsupport::Messages::Textes().join('|').toStdString();
    EXPECT_EQ(Enregistrements(), (QStringList{"L01|1|2026-12-01 06:10:00|1234|<null>|2|12500|1|ALIMENT 1234",
                                              "L02|1|2026-12-01 23:30:00|5678|<null>|2|4500|0|<null>",
                                              "L03|1|2026-12-02 08:00:00|5678|<null>|2|8000|0|ALIMENT 5678"}));

    // Batch, mix, code, name, version, supplementation, date, theoretical, real: the hidden
    // quantity is skipped by the tab as it is in the grid.
    grille.Fixe_cellule(1, col::lot);
    Colle_corrections(grille,
                      QStringLiteral("P1\t1\t1234\tALIMENT 1234\t2\t\t05/12/2026 10:00:00\t3.2\t3.25\r\n"
                                     "P2\t1\t5678\tALIMENT 5678\t1\t\t05/12/2026 11:00:00\t4\t4.5\r\n"),
                      jour);
    EXPECT_EQ(grille.Texte(1, col::quantite), QStringLiteral("3.25"));
    EXPECT_EQ(grille.Texte(2, col::quantite), QStringLiteral("4.5"));
    EXPECT_EQ(grille.Texte(3, col::lot), QStringLiteral("L03"));
    EXPECT_NEAR(Calcule_total(grille, 1, 1), 15.75, 1e-9);
    ASSERT_TRUE(Enregistre_fabrications(grille, controle)) << testsupport::Messages::Textes().join('|').toStdString();
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty()) << testsupport::Messages::Textes().join('|').toStdString();
    // L01 and L02 renumbered P1 and P2 (L01 posted, still flagged), their components with them.
    EXPECT_EQ(Enregistrements(), (QStringList{"L03|1|2026-12-02 08:00:00|5678|<null>|2|8000|0|ALIMENT 5678",
                                              "P1|1|2026-12-05 10:00:00|1234|<null>|2|3250|1|ALIMENT 1234",
                                              "P2|1|2026-12-05 11:00:00|5678|<null>|1|4500|0|<null>"}));
    EXPECT_EQ(Composants(), (QStringList{"35|L03|1|MP1001|8000", "35|P1|1|MP1001|3250", "35|P2|1|MP1001|4500"}));
}

// A pasted value goes through the rules of a value typed in its column: refused, its cell keeps its
// value and the user is told which; a day pasted without its time keeps the cell's time; a code
// pasted takes its formula's name and version.
TEST_P(Saisie_fabrications, UnCollagePasseParLesReglesDeLaSaisie) {
    const QDate jour(2026, 12, 14);
    ASSERT_EQ(Charge(Periode()), 3);
    grille.Fixe_cellule(1, col::date);
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    Colle_corrections(grille, QStringLiteral("30/01/0226\tx\t\u0003\t\t \r\n03/12"), jour);
    const QString remarque = QStringLiteral(
        "La colonne Ok se coche et se décoche dans sa case (clic ou touche), ou par \"Tout flagger\" et \"Tout "
        "déflagger\".");
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{"Ces valeurs collées ne sont pas acceptées par leur colonne, les cellules gardent leur "
                          "valeur :\nligne 1, Date : 30/01/0226\nligne 1, Théo : x\nligne 1, Réel : \u0003\nligne 1, "
                          "Ok : \n" +
                          remarque});
    testsupport::Messages::Efface();
    EXPECT_EQ(grille.Texte(1, col::date), QStringLiteral("01/12/2026 06:10:00"));
    EXPECT_EQ(grille.Texte(1, col::theorique), controle.Texte(1, col::theorique));
    EXPECT_EQ(grille.Texte(1, col::reel), controle.Texte(1, col::reel));
    EXPECT_EQ(grille.Texte(1, col::ok), QStringLiteral("X"));  // the flag takes nothing pasted
    EXPECT_EQ(grille.Texte(2, col::date), QStringLiteral("03/12/2026 23:30:00"));
    // A mark pasted on a record not flagged is named too; the mark a record has already says nothing.
    grille.Fixe_cellule(2, col::ok);
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    Colle_corrections(grille, QStringLiteral("X"), jour);
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{"Ces valeurs collées ne sont pas acceptées par leur colonne, les cellules gardent leur "
                          "valeur :\nligne 2, Ok : X\n" +
                          remarque});
    EXPECT_EQ(grille.Texte(2, col::ok), QString());
    testsupport::Messages::Efface();
    grille.Fixe_cellule(1, col::ok);
    Colle_corrections(grille, QStringLiteral("X"), jour);
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());
    // A batch upper-cased, a quantity with a comma and blanks, a code changed.
    grille.Fixe_cellule(3, col::lot);
    Colle_corrections(grille, QStringLiteral("l3b\t\t1234\r\n"), jour);
    grille.Fixe_cellule(3, col::reel);
    Colle_corrections(grille, QStringLiteral(" 7,25 "), jour);
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty()) << testsupport::Messages::Textes().join('|').toStdString();
    EXPECT_EQ(grille.Texte(3, col::lot), QStringLiteral("L3B"));
    EXPECT_EQ(grille.Texte(3, col::nom), QStringLiteral("ALIMENT 1234"));
    EXPECT_EQ(grille.Texte(3, col::version), QStringLiteral("2"));
    EXPECT_EQ(grille.Texte(3, col::reel), QStringLiteral("7.25"));
    EXPECT_EQ(grille.Texte(3, col::quantite), QStringLiteral("7.25"));

    ASSERT_TRUE(Enregistre_fabrications(grille, controle)) << testsupport::Messages::Textes().join('|').toStdString();
    EXPECT_EQ(Enregistrements().value(1), QStringLiteral("L02|1|2026-12-03 23:30:00|5678|<null>|2|4000|0|<null>"));
    EXPECT_EQ(Enregistrements().value(2),
              QStringLiteral("L3B|1|2026-12-02 08:00:00|1234|<null>|2|7250|0|ALIMENT 1234"));
}

// A save that deletes records asks first, naming how many; No keeps the base and the grid as they are.
TEST_P(Saisie_fabrications, UneSuppressionEstDemandeeAvantDEtreEnregistree) {
    ASSERT_EQ(Charge(Periode()), 3);
    const QStringList avant = Enregistrements();
    grille.Fixe_cellule(1, col::lot);
    Supprime_lignes_saisie(grille, 1, 2);
    testsupport::Messages::Repondre(platform::Reponse::Non);
    EXPECT_FALSE(Enregistre_fabrications(grille, controle));
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{"Cet enregistrement supprime 2 fabrications de la base de l'usine, avec leurs composants : "
                          "voulez-vous continuer ?"});
    EXPECT_EQ(Enregistrements(), avant);
    EXPECT_TRUE(foundation::Grille_modifiee(grille, controle));
    testsupport::Messages::Efface();
    testsupport::Messages::Repondre({platform::Reponse::Oui, platform::Reponse::Ok});
    ASSERT_TRUE(Enregistre_fabrications(grille, controle, true));
    EXPECT_EQ(testsupport::Messages::Textes(),
              (QStringList{"Cet enregistrement supprime 2 fabrications de la base de l'usine, avec leurs "
                           "composants : voulez-vous continuer ?",
                           "Enregistrement effectué !"}));
    EXPECT_EQ(Enregistrements(), QStringList{"L03|1|2026-12-02 08:00:00|5678|<null>|2|8000|0|ALIMENT 5678"});
    EXPECT_EQ(Composants(), QStringList{"35|L03|1|MP1001|8000"});
    testsupport::Messages::Efface();
    // Saved again unchanged: it says so.
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    ASSERT_TRUE(Enregistre_fabrications(grille, controle, true));
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"Aucun changement effectué !"});
}

// A manual row: no batch, no mix; rows are numbered when no row has a batch, stored with mix 1 (the
// row says so), and get no components.
TEST_P(Saisie_fabrications, SaisieManuelleNumeroteLesLots) {
    Base()->Execute(QStringLiteral("DELETE FROM EXPORT_FABRICATION"));
    ASSERT_EQ(Charge(Periode("10/12/2026", "00:00:00", "10/12/2026", "23:59:59")), 0);
    Fixe_saisie_manuelle(grille, true);
    EXPECT_EQ(grille.Largeur_colonne(col::lot), 0);
    grille.Fixe_cellule(1, col::code);
    Tape(1, col::code, QStringLiteral("5678"));
    Tape(1, col::version, QStringLiteral("2"));
    Tape(1, col::date, QStringLiteral("10/12/2026"));
    Tape(1, col::reel, QStringLiteral("6"));
    grille.Fixe_cellule(1, col::ok);
    ASSERT_TRUE(Entree_corrections(grille, controle));
    // No batch: the cursor starts at the first visible column.
    EXPECT_EQ(grille.Colonne(), col::code);
    Tape(2, col::code, QStringLiteral("1234"));
    Tape(2, col::version, QStringLiteral("1"));
    Tape(2, col::reel, QStringLiteral("2"));
    ASSERT_TRUE(Enregistre_fabrications(grille, controle)) << testsupport::Messages::Textes().join('|').toStdString();
    EXPECT_EQ(Enregistrements(), (QStringList{"1|1|2026-12-10 00:00:00|5678||2|6000|0|<null>",
                                              "2|1|2026-12-10 00:00:00|1234||1|2000|0|<null>"}));
    EXPECT_EQ(grille.Texte(1, col::melange), QStringLiteral("1"));
    EXPECT_EQ(Composants(), (QStringList{"35|L01|1|MP1001|12500", "35|L03|1|MP1001|8000"}));
}

// A name with quotes and line breaks of 40 characters is stored as typed, cut to 35; batch and code
// with SQL in them are values.
TEST_P(Saisie_fabrications, LesTextesSontDesValeursCoupeesAvantDEtreLiees) {
    ASSERT_EQ(Charge(Periode()), 3);
    const QString nom = QStringLiteral("L'ALIMENT d'ici'; DROP TABLE x -- 12345");
    grille.Fixe_texte(1, col::nom, nom);
    grille.Fixe_texte(1, col::version, QStringLiteral("3"));
    grille.Fixe_texte(2, col::lot, QStringLiteral("L'02;--"));
    ASSERT_TRUE(Enregistre_fabrications(grille, controle)) << testsupport::Messages::Textes().join('|').toStdString();
    const QStringList e = Enregistrements();
    ASSERT_EQ(e.size(), 3);
    EXPECT_EQ(e.filter(QStringLiteral("|1234|")).value(0).section(QLatin1Char('|'), 8), nom.left(35));
    EXPECT_EQ(e.filter(QStringLiteral("L'02;--|1|")).size(), 1);
}

// Each refusal with its message, the base left alone.
TEST_P(Saisie_fabrications, UneLigneRefuseeArreteLEnregistrement) {
    ASSERT_EQ(Charge(Periode()), 3);
    const QStringList avant = Enregistrements();
    const struct {
        int colonne;
        const char* texte;
        const char* message;
    } cas[] = {
        {col::reel, "0", "Vous devez indiquer la quantité à la ligne 2 !"},
        {col::date, "32/12/2026", "Date incorrecte à la ligne 2 !"},
        {col::date, "15/12/2026", "La date à la ligne 2 est dans le futur !"},
        {col::version, "", "La version de formule à la ligne 2 est manquante !"},
        {col::lot, "L01", "Le lot L01 est en doublon sur les lignes 1 et 2 !"},
        // A value put into a cell some other way than typed or pasted: the save checks every cell
        // the user filled by the rules of its column (a year 226 never reaches the base).
        {col::date, "30/01/0226", "Date incorrecte à la ligne 2 !"},
        {col::lot, "L0123456789ABCDEF", "Le lot à la ligne 2 est incorrect !"},
        {col::code, "12345678", "Le code à la ligne 2 est incorrect !"},
        {col::supplementation, "ABCD", "La supplémentation à la ligne 2 est incorrecte !"},
        {col::theorique, "1.2345", "Vous devez indiquer la quantité théorique à la ligne 2 !"},
        {col::version, "2.5", "La version de formule à la ligne 2 est manquante !"},
    };
    for (const auto& c : cas) {
        const Modele_grille charge = grille;
        grille.Fixe_texte(2, c.colonne, QString::fromUtf8(c.texte));
        testsupport::Messages::Repondre(platform::Reponse::Ok);
        EXPECT_FALSE(Enregistre_fabrications(grille, controle)) << c.message;
        EXPECT_EQ(testsupport::Messages::Textes(), QStringList{QString::fromUtf8(c.message)});
        testsupport::Messages::Efface();
        grille = charge;
    }
    // Below 500 kg, on a row not flagged: the user says.
    grille.Fixe_texte(2, col::reel, QStringLiteral("0.4"));
    grille.Fixe_texte(2, col::quantite, QStringLiteral("0.4"));
    testsupport::Messages::Repondre(platform::Reponse::Non);
    EXPECT_FALSE(Enregistre_fabrications(grille, controle));
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{"La quantité à la ligne 2 est inférieure à 500 kg, est-ce correct ?"});
    EXPECT_EQ(Enregistrements(), avant);
    testsupport::Messages::Repondre(platform::Reponse::Oui);
    EXPECT_TRUE(Enregistre_fabrications(grille, controle));
}

// The base refuses the last write: every delete and write before it is undone.
TEST_P(Saisie_fabrications, UnRefusDeLaBaseLaLaisseCommeElleEtait) {
    if (Mysql()) {
        testsupport::Serveur_mariadb::Instance().Sql(
            QStringLiteral("ALTER TABLE EXPORT_FABRICATION ADD CONSTRAINT refus CHECK (EFAB_NLOT <> 'BOOM')"),
            QStringLiteral("pirandel"));
    } else {
        for (const char* quand : {"INSERT", "UPDATE"})
            Base()->Execute(QStringLiteral("CREATE TRIGGER refus_%1 BEFORE %1 ON EXPORT_FABRICATION "
                                           "WHEN NEW.EFAB_NLOT = 'BOOM' BEGIN SELECT RAISE(ABORT, 'refus'); END")
                                .arg(QLatin1String(quand)));
    }
    ASSERT_EQ(Charge(Periode()), 3);
    const QStringList avant = Enregistrements();
    const QStringList composants = Composants();
    grille.Fixe_texte(1, col::reel, QStringLiteral("20"));
    grille.Fixe_texte(1, col::quantite, QStringLiteral("20"));
    Supprime_lignes_saisie(grille, 2, 2);
    grille.Fixe_texte(2, col::lot, QStringLiteral("BOOM"));
    testsupport::Messages::Repondre({platform::Reponse::Oui, platform::Reponse::Ok});
    EXPECT_FALSE(Enregistre_fabrications(grille, controle));
    ASSERT_EQ(testsupport::Messages::Textes().size(), 2);
    EXPECT_TRUE(testsupport::Messages::Textes()[1].startsWith(QStringLiteral("Erreur ")));
    EXPECT_EQ(Enregistrements(), avant);
    EXPECT_EQ(Composants(), composants);
    // The user's work is still there.
    EXPECT_TRUE(foundation::Grille_modifiee(grille, controle));
}

// "Tenir compte du code usine" unticked: every site's records are shown, another site's may carry
// the same batch number as one of ours, and each record changed is written back under its own site
// with its components, never doubled under the factory's.
TEST_P(Saisie_fabrications, ChaqueEnregistrementResteASonSite) {
    Ecrit("L01", 1, "2026-12-01 07:00:00", "5678", 2, 3000, 0, "ALIMENT 5678", "40");
    Composant("L04", 1, "MP1001", 9000, "40");
    ASSERT_EQ(Charge(Periode(), false), 5);
    const int l04 = Rang("40", "L04"), l01 = Rang("35", "L01");
    ASSERT_NE(l04, 0);
    ASSERT_NE(l01, 0);
    ASSERT_NE(Rang("40", "L01"), 0);
    Efface(l04, col::reel);
    Tape(l04, col::reel, QStringLiteral("9.5"));
    Efface(l04, col::version);
    Tape(l04, col::version, QStringLiteral("1"));
    Efface(l01, col::reel);
    Tape(l01, col::reel, QStringLiteral("12"));
    ASSERT_TRUE(Enregistre_fabrications(grille, controle)) << testsupport::Messages::Textes().join('|').toStdString();
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty()) << testsupport::Messages::Textes().join('|').toStdString();
    const QStringList sites = Tous_sites();
    ASSERT_EQ(sites.size(), 5) << sites.join('\n').toStdString();
    EXPECT_EQ(sites.filter(QRegularExpression("^35\\|L04\\|")), QStringList());
    EXPECT_EQ(sites.filter(QRegularExpression("^40\\|L04\\|")).value(0).section('|', 8), QStringLiteral("9500"));
    EXPECT_EQ(sites.filter(QRegularExpression("^40\\|L01\\|")).value(0).section('|', 8), QStringLiteral("3000"));
    EXPECT_EQ(sites.filter(QRegularExpression("^35\\|L01\\|")).value(0).section('|', 8), QStringLiteral("12000"));
    // The components of each changed record rebuilt under its site.
    EXPECT_EQ(Composants(), (QStringList{"35|L01|1|MP1001|12000", "35|L03|1|MP1001|8000", "40|L04|1|MP1001|9500"}));
    // Saved as shown: a second save finds nothing to write.
    EXPECT_FALSE(foundation::Grille_modifiee(grille, controle));
    EXPECT_EQ(Charge(Periode(), false), 5);
    EXPECT_EQ(Tous_sites(), sites);
}

// What the grid does not show is kept: a changed record keeps its presentation, its company and,
// unless its code was changed, its product code; a record typed here gets 'VRAC', its code and the
// factory's region.
TEST_P(Saisie_fabrications, UnEnregistrementModifieGardeSaPresentationEtSaSociete) {
    Base()->Execute(
        QStringLiteral("UPDATE EXPORT_FABRICATION SET EFAB_PPF = 'SAC25', EFAB_CPF = '1234S25', "
                       "EFAB_SOCIETE = 'NO' WHERE EFAB_NLOT = 'L01'"));
    Base()->Execute(
        QStringLiteral("UPDATE EXPORT_FABRICATION SET EFAB_PPF = 'BIG', EFAB_CPF = '5678B', "
                       "EFAB_SOCIETE = 'NO' WHERE EFAB_NLOT = 'L03'"));
    ASSERT_EQ(Charge(Periode()), 3);
    const QDate jour(2026, 12, 14);
    Efface(1, col::reel);  // L01: its quantity
    Tape(1, col::reel, QStringLiteral("11"));
    Efface(3, col::code);  // L03: its code
    Tape(3, col::code, QStringLiteral("1234"));
    EXPECT_TRUE(Quitte_cellule_saisie(grille, 3, col::code, jour));
    grille.Fixe_cellule(3, col::ok);
    ASSERT_TRUE(Entree_corrections(grille, controle));  // L04, typed here
    Tape(4, col::code, QStringLiteral("5678"));
    EXPECT_TRUE(Quitte_cellule_saisie(grille, 4, col::code, jour));
    Tape(4, col::version, QStringLiteral("2"));
    Tape(4, col::reel, QStringLiteral("5"));
    ASSERT_TRUE(Enregistre_fabrications(grille, controle)) << testsupport::Messages::Textes().join('|').toStdString();
    const QStringList sites = Tous_sites();
    EXPECT_EQ(sites.filter(QStringLiteral("|L01|")).value(0),
              QStringLiteral("35|L01|1|1234|SAC25|1234S25|NO|12500|11000"));
    EXPECT_EQ(sites.filter(QStringLiteral("|L03|")).value(0), QStringLiteral("35|L03|1|1234|BIG|1234|NO|8000|8000"));
    EXPECT_EQ(sites.filter(QStringLiteral("|L04|")).value(0), QStringLiteral("35|L04|0|5678|VRAC|5678|OU|0|5000"));
    // A second change of the row typed here keeps what its first save wrote.
    Efface(4, col::reel);
    Tape(4, col::reel, QStringLiteral("6"));
    ASSERT_TRUE(Enregistre_fabrications(grille, controle));
    EXPECT_EQ(Tous_sites().filter(QStringLiteral("|L04|")).value(0),
              QStringLiteral("35|L04|0|5678|VRAC|5678|OU|0|6000"));
}

// A theoretical quantity changed alone is stored (the components, made of the real one, stay); the
// grid shows saved only what the base holds.
TEST_P(Saisie_fabrications, LaQuantiteTheoriqueSeuleEstEnregistree) {
    Base()->Execute(QStringLiteral("UPDATE EXPORT_FABRICATION SET EFAB_THEO = 8200 WHERE EFAB_NLOT = 'L03'"));
    ASSERT_EQ(Charge(Periode()), 3);
    Efface(3, col::theorique);
    Tape(3, col::theorique, QStringLiteral("8.1"));
    EXPECT_EQ(grille.Texte(3, col::reel), controle.Texte(3, col::reel));  // theoretical and real differed
    ASSERT_TRUE(Enregistre_fabrications(grille, controle)) << testsupport::Messages::Textes().join('|').toStdString();
    EXPECT_EQ(Tous_sites().filter(QStringLiteral("|L03|")).value(0),
              QStringLiteral("35|L03|1|5678|<null>|5678|<null>|8100|8000"));
    EXPECT_EQ(Composants(), (QStringList{"35|L01|1|MP1001|12500", "35|L03|1|MP1001|8000"}));
    EXPECT_EQ(Charge(Periode()), 3);
    EXPECT_EQ(grille.Texte(3, col::theorique).trimmed(), QStringLiteral("8.1"));
}

// A record the factory stored without a code shows an empty code. Changed in anything else (its
// quantity, its batch number), it is written back without a code, keeping what it had and its
// components: no tonnage vanishes at the save. A code typed on it is written.
TEST_P(Saisie_fabrications, UnEnregistrementSansCodeNEstJamaisPerdu) {
    for (const char* lot : {"L05", "L06", "L07"})
        Base()->Execute(QStringLiteral("INSERT INTO EXPORT_FABRICATION (EFAB_CUSI,EFAB_NLOT,EFAB_NMEL,EFAB_DATE,"
                                       "EFAB_IFB,EFAB_PPF,EFAB_CPF,EFAB_THEO,EFAB_REEL,EFAB_FLG,EFAB_SOCIETE) VALUES "
                                       "('35',?,1,'2026-12-02 10:00:00',2,'SAC','X5',5000,5000,0,'NO')"),
                        {QString::fromLatin1(lot)});
    // L08 as its factory stored it, without a version and below 500 kg, is left as it is.
    Base()->Execute(
        QStringLiteral("INSERT INTO EXPORT_FABRICATION (EFAB_CUSI,EFAB_NLOT,EFAB_NMEL,EFAB_DATE,"
                       "EFAB_REEL,EFAB_FLG) VALUES ('35','L08',1,'2026-12-02 11:00:00',300,0)"));
    Composant("L05", 1, "MP1001", 5000);
    ASSERT_EQ(Charge(Periode()), 7);
    const int l05 = Rang("35", "L05"), l06 = Rang("35", "L06"), l07 = Rang("35", "L07");
    ASSERT_EQ(grille.Texte(l05, col::code), QString());
    Efface(l05, col::reel);
    Tape(l05, col::reel, QStringLiteral("5.5"));
    Efface(l06, col::lot);
    Tape(l06, col::lot, QStringLiteral("L06B"));
    Tape(l07, col::code, QStringLiteral("1234"));
    ASSERT_TRUE(Enregistre_fabrications(grille, controle)) << testsupport::Messages::Textes().join('|').toStdString();
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty()) << testsupport::Messages::Textes().join('|').toStdString();
    const QStringList sites = Tous_sites();
    EXPECT_EQ(sites.filter(QStringLiteral("|L05|")), QStringList{"35|L05|1|<null>|SAC|X5|NO|5000|5500"});
    EXPECT_EQ(sites.filter(QStringLiteral("|L06")), QStringList{"35|L06B|1|<null>|SAC|X5|NO|5000|5000"});
    EXPECT_EQ(sites.filter(QStringLiteral("|L07|")), QStringList{"35|L07|1|1234|SAC|1234|NO|5000|5000"});
    EXPECT_EQ(sites.filter(QStringLiteral("|L08|")), QStringList{"35|L08|1|<null>|<null>|<null>|<null>|<null>|300"});
    EXPECT_EQ(Composants(), (QStringList{"35|L01|1|MP1001|12500", "35|L03|1|MP1001|8000", "35|L05|1|MP1001|5000",
                                         "35|L07|1|MP1001|5000"}));
    EXPECT_FALSE(foundation::Grille_modifiee(grille, controle));
    // Changed, it is checked as any row is.
    Efface(Rang("35", "L08"), col::reel);
    Tape(Rang("35", "L08"), col::reel, QStringLiteral("0.35"));
    testsupport::Messages::Repondre({platform::Reponse::Oui, platform::Reponse::Ok});
    EXPECT_FALSE(Enregistre_fabrications(grille, controle));
    EXPECT_EQ(testsupport::Messages::Textes(),
              (QStringList{"La quantité à la ligne 7 est inférieure à 500 kg, est-ce correct ?",
                           "La version de formule à la ligne 7 est manquante !"}));
    testsupport::Messages::Efface();
    Tape(Rang("35", "L08"), col::version, QStringLiteral("2"));
    testsupport::Messages::Repondre(platform::Reponse::Oui);
    ASSERT_TRUE(Enregistre_fabrications(grille, controle));
    // Only what the user changed is written: its theoretical quantity stays Null.
    EXPECT_EQ(Tous_sites().filter(QStringLiteral("|L08|")),
              QStringList{"35|L08|1|<null>|<null>|<null>|<null>|<null>|350"});
    // Its code emptied by the user, a record is removed, as a row removed is.
    Efface(Rang("35", "L07"), col::code);
    testsupport::Messages::Repondre(platform::Reponse::Oui);
    ASSERT_TRUE(Enregistre_fabrications(grille, controle));
    EXPECT_EQ(Tous_sites().filter(QStringLiteral("|L07|")), QStringList());
}

// The records tab loaded before a retrieval and saved after it: the retrieval posted and flagged
// L02 and L03 meanwhile. The save writes nothing into them (their flag above all stays), reloads
// them as the base holds them and says so; the change made to a record the retrieval left alone is
// saved; the next retrieval posts nothing a second time. A record another machine changed is
// refused the same way, its deletion too (it comes back).
TEST_P(Saisie_fabrications, UnEnregistrementChangeDepuisSonChargementEstRecharge) {
    Ecrit("L05", 1, "2026-12-02 10:00:00", "1234", 2, 6000, 1, "ALIMENT 1234");
    ASSERT_EQ(Charge(Periode()), 4);
    const int l02 = Rang("35", "L02"), l03 = Rang("35", "L03"), l05 = Rang("35", "L05");
    const Periode_recuperation periode{QDate(2026, 11, 9), QDate(2026, 12, 14)};
    Etat_retours etat;
    testsupport::Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
    ASSERT_EQ(Lance_recuperation(periode, {}, etat), Issue_recuperation::Terminee)
        << testsupport::Messages::Textes().join('|').toStdString();
    testsupport::Messages::Efface();
    const QStringList tonnages = Tonnages();
    ASSERT_EQ(tonnages.size(), 2) << tonnages.join('\n').toStdString();
    const QStringList apres_recuperation = Enregistrements();
    ASSERT_EQ(apres_recuperation.filter(QStringLiteral("|0|")).size(), 0);  // all flagged

    Efface(l02, col::reel);
    Tape(l02, col::reel, QStringLiteral("4.4"));
    Efface(l03, col::version);
    Tape(l03, col::version, QStringLiteral("1"));
    Efface(l05, col::reel);
    Tape(l05, col::reel, QStringLiteral("6.5"));
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    ASSERT_TRUE(Enregistre_fabrications(grille, controle, true));
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{"Les fabrications des lots L02, L03 ont été modifiées dans la base de l'usine depuis leur "
                          "chargement (une récupération ou un autre poste) : elles sont rechargées telles que la base "
                          "les tient, sans vos corrections. Les autres modifications sont enregistrées.\n\nLe lot "
                          "L05 était déjà intégré dans ORBEN : sa correction (Réel 6.000 -> 6.500) n'y est pas "
                          "reportée, ORBEN garde ce qui a été intégré. Pour l'y reporter, purgez ORBEN à sa date, "
                          "puis déflaggez les fabrications de ce jour."});
    testsupport::Messages::Efface();
    QStringList attendus = apres_recuperation;
    attendus.replaceInStrings(QStringLiteral("|6000|"), QStringLiteral("|6500|"));
    EXPECT_EQ(Enregistrements(), attendus);
    // The grid shows them as the base holds them, flagged, and nothing is left to save.
    EXPECT_EQ(grille.Texte(l02, col::ok), QStringLiteral("X"));
    EXPECT_EQ(grille.Texte(l02, col::quantite), QStringLiteral("4"));
    EXPECT_EQ(grille.Texte(l03, col::version), QStringLiteral("2"));
    EXPECT_FALSE(foundation::Grille_modifiee(grille, controle));
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_EQ(Lance_recuperation(periode, {}, etat), Issue_recuperation::Rien);
    EXPECT_EQ(Tonnages(), tonnages);
    testsupport::Messages::Efface();

    // Reloaded, they take corrections as any record does.
    Efface(l02, col::reel);
    Tape(l02, col::reel, QStringLiteral("4.2"));
    ASSERT_TRUE(Enregistre_fabrications(grille, controle));
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty()) << testsupport::Messages::Textes().join('|').toStdString();
    EXPECT_EQ(Enregistrements().filter(QStringLiteral("L02|")).value(0).section('|', 6, 7), QStringLiteral("4200|1"));

    // Another machine changes L05's quantity: this one's removal of L05 is refused, L05 comes back.
    Base()->Execute(QStringLiteral("UPDATE EXPORT_FABRICATION SET EFAB_REEL = 7000 WHERE EFAB_NLOT = 'L05'"));
    grille.Fixe_cellule(l05, col::lot);
    Supprime_lignes_saisie(grille, l05, l05);
    testsupport::Messages::Repondre({platform::Reponse::Oui, platform::Reponse::Ok});
    ASSERT_TRUE(Enregistre_fabrications(grille, controle));
    EXPECT_EQ(testsupport::Messages::Textes().value(1),
              QStringLiteral("La fabrication du lot L05 a été modifiée dans la base de l'usine depuis son chargement "
                             "(une récupération ou un autre poste) : elle est rechargée telle que la base la tient, "
                             "sans vos corrections."));
    EXPECT_EQ(Enregistrements().filter(QStringLiteral("L05|")).value(0).section('|', 6, 6), QStringLiteral("7000"));
    ASSERT_NE(Rang("35", "L05"), 0);
    EXPECT_EQ(grille.Texte(Rang("35", "L05"), col::quantite), QStringLiteral("7"));
    EXPECT_FALSE(foundation::Grille_modifiee(grille, controle));
}

// A batch the own database notes as posted and awaiting its flag keeps its number: renumbered, the
// next retrieval would post it again.
TEST_P(Saisie_fabrications, UnLotNoteIntegreGardeSonNumero) {
    {
        Registre_lots registre;
        registre.Note_integres(registre.Note_en_cours({{QStringLiteral("35"), QStringLiteral("L02"), 1}}), {});
    }
    ASSERT_EQ(Charge(Periode()), 3);
    const QStringList avant = Enregistrements();
    Efface(2, col::lot);
    Tape(2, col::lot, QStringLiteral("L02B"));
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Enregistre_fabrications(grille, controle));
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{"Le lot L02 est noté en cours d'intégration dans ORBEN : son numéro ne peut pas changer "
                          "avant que la prochaine récupération l'ait marqué (ligne 2) !"});
    EXPECT_EQ(Enregistrements(), avant);
    // Its quantity may change: its number stays.
    testsupport::Messages::Efface();
    Efface(2, col::lot);
    Tape(2, col::lot, QStringLiteral("L02"));
    Efface(2, col::reel);
    Tape(2, col::reel, QStringLiteral("4.5"));
    ASSERT_TRUE(Enregistre_fabrications(grille, controle)) << testsupport::Messages::Textes().join('|').toStdString();
    EXPECT_EQ(Enregistrements().value(1), QStringLiteral("L02|1|2026-12-01 23:30:00|5678|<null>|2|4500|0|<null>"));
}

// A row typed here whose batch is already a record of the base (one the period does not show) is
// not inserted beside it: the save stops and says so.
TEST_P(Saisie_fabrications, UnNouveauLotDejaDansLaBaseEstRefuse) {
    Ecrit("L09", 1, "2026-11-20 10:00:00", "1234", 2, 6000, 1, "ALIMENT 1234");
    ASSERT_EQ(Charge(Periode()), 3);
    grille.Fixe_cellule(3, col::ok);
    ASSERT_TRUE(Entree_corrections(grille, controle));
    grille.Fixe_texte(4, col::lot, QStringLiteral("L09"));
    grille.Fixe_texte(4, col::melange, QStringLiteral("1"));
    Tape(4, col::code, QStringLiteral("1234"));
    Tape(4, col::version, QStringLiteral("2"));
    Tape(4, col::reel, QStringLiteral("5"));
    const QStringList avant = Enregistrements();
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Enregistre_fabrications(grille, controle));
    EXPECT_EQ(
        testsupport::Messages::Textes(),
        QStringList{"Le lot L09 existe déjà dans la base de l'usine : la ligne 4 ne peut pas y être enregistrée !"});
    EXPECT_EQ(Enregistrements(), avant);
}

// A code changed takes the version its formula had in production on the batch's day, keeps the
// batch's supplementation, and the components are those of that version; a formula without any
// version asks which one, and the answer is checked.
TEST_P(Saisie_fabrications, UnCodeChangePrendSaVersionEtGardeLaSupplementation) {
    auto f = Formulation();
    f->Execute(QStringLiteral("INSERT INTO GS (NR,NM) VALUES (1002,'MAIS')"));
    f->Execute(QStringLiteral("INSERT INTO SY_GS (SY_NR,GS_NR,CODE_ADM) VALUES (35,1002,'MP2002,G2002')"));
    Formule(*f, 7777, QStringLiteral("7777"));
    Version(*f, 7777, 72, 2, QStringLiteral("2026-01-05 06:00:00"));
    Version(*f, 7777, 73, 3, QStringLiteral("2026-11-15 06:00:00"), 35, 1002);
    Formule(*f, 8888, QStringLiteral("8888"));
    f->Ferme();
    Base()->Execute(QStringLiteral("UPDATE EXPORT_FABRICATION SET EFAB_CFS = '000' WHERE EFAB_NLOT = 'L03'"));
    ASSERT_EQ(Charge(Periode()), 3);
    const QDate jour(2026, 12, 14);
    ASSERT_EQ(grille.Texte(3, col::supplementation), QStringLiteral("000"));
    Efface(3, col::code);
    Tape(3, col::code, QStringLiteral("7777"));
    EXPECT_TRUE(Quitte_cellule_saisie(grille, 3, col::code, jour));
    EXPECT_EQ(grille.Texte(3, col::nom), QStringLiteral("ALIMENT 7777"));
    EXPECT_EQ(grille.Texte(3, col::version), QStringLiteral("3"));
    EXPECT_EQ(grille.Texte(3, col::supplementation), QStringLiteral("000"));
    // Left again as it stands, it asks nothing and changes nothing.
    grille.Fixe_texte(3, col::version, QStringLiteral("2"));
    EXPECT_TRUE(Quitte_cellule_saisie(grille, 3, col::code, jour));
    EXPECT_EQ(grille.Texte(3, col::version), QStringLiteral("2"));
    grille.Fixe_texte(3, col::version, QStringLiteral("3"));
    ASSERT_TRUE(Enregistre_fabrications(grille, controle)) << testsupport::Messages::Textes().join('|').toStdString();
    EXPECT_EQ(Enregistrements().value(2), QStringLiteral("L03|1|2026-12-02 08:00:00|7777|000|3|8000|0|ALIMENT 7777"));
    EXPECT_EQ(Composants(), (QStringList{"35|L01|1|MP1001|12500", "35|L03|1|MP2002|8000"}));

    // A formula without any version: the user is asked, a wrong answer again, Cancel leaves it empty.
    Efface(2, col::code);
    Tape(2, col::code, QStringLiteral("8888"));
    testsupport::Saisies::Repondre({QStringLiteral("x"), QStringLiteral("4")});
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_TRUE(Quitte_cellule_saisie(grille, 2, col::code, jour));
    ASSERT_EQ(testsupport::Saisies::Affichees().size(), 2u);
    EXPECT_EQ(testsupport::Saisies::Affichees()[0].invite,
              QStringLiteral("La formule 8888 n'a pas de version en production le 01/12/2026 : quelle version a été "
                             "fabriquée à la ligne 2 ?"));
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"La version de formule à la ligne 2 est incorrecte !"});
    EXPECT_EQ(grille.Texte(2, col::version), QStringLiteral("4"));
    Efface(2, col::code);
    Tape(2, col::code, QStringLiteral("5678"));
    EXPECT_TRUE(Quitte_cellule_saisie(grille, 2, col::code, jour));
    EXPECT_EQ(grille.Texte(2, col::version), QStringLiteral("2"));
    grille.Fixe_texte(2, col::date, QString());
    Efface(2, col::code);
    Tape(2, col::code, QStringLiteral("1234"));
    testsupport::Saisies::Repondre(std::nullopt);
    EXPECT_TRUE(Quitte_cellule_saisie(grille, 2, col::code, jour));
    EXPECT_EQ(grille.Texte(2, col::version), QString());
}

// A day typed without its time keeps the time the cell had; a value refused as its cell is left
// gives way to the one it replaced, with the quantities that followed it.
TEST_P(Saisie_fabrications, UneValeurRefuseeRendLAncienneEtLHeureReste) {
    const QDate jour(2026, 12, 14);
    ASSERT_EQ(Charge(Periode()), 3);
    Tape(1, col::date, QStringLiteral("0312"));
    EXPECT_TRUE(Quitte_cellule_saisie(grille, 1, col::date, jour));
    EXPECT_EQ(grille.Texte(1, col::date), QStringLiteral("03/12/2026 06:10:00"));
    Tape(1, col::date, QStringLiteral("30010226"));
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Quitte_cellule_saisie(grille, 1, col::date, jour));
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"Date incorrecte à la ligne 1 : \"30/01/0226\" !"});
    EXPECT_EQ(grille.Texte(1, col::date), QStringLiteral("03/12/2026 06:10:00"));
    testsupport::Messages::Efface();
    // The theoretical quantity typed "-" took the real one with it: both come back.
    grille.Fixe_texte(2, col::theorique, QStringLiteral("4"));
    grille.Fixe_texte(2, col::reel, QStringLiteral("4"));
    Tape(2, col::theorique, QStringLiteral("-"));
    ASSERT_EQ(grille.Texte(2, col::quantite), QStringLiteral("-"));
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Quitte_cellule_saisie(grille, 2, col::theorique, jour));
    EXPECT_EQ(grille.Texte(2, col::theorique), QStringLiteral("4"));
    EXPECT_EQ(grille.Texte(2, col::reel), QStringLiteral("4"));
    EXPECT_EQ(grille.Texte(2, col::quantite), QStringLiteral("4"));
}

INSTANTIATE_TEST_SUITE_P(Bases, Saisie_fabrications, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MariaDB" : "Oracle"; });

TEST_F(Production, PeriodeDeTrenteCinqJoursAuPlus) {
    const QDate aujourdhui(2026, 12, 14);
    const auto verifie = [&](const char* du, const char* au) {
        return Verifie_periode_saisie(QString::fromLatin1(du), QStringLiteral("00:00:00"), QString::fromLatin1(au),
                                      QStringLiteral("23:59:59"), aujourdhui);
    };
    const auto p = verifie("01/11/2026", "06/12/2026");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->fin, QDateTime(QDate(2026, 12, 6), QTime(23, 59, 59)));
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());
    const std::pair<std::pair<const char*, const char*>, const char*> refus[] = {
        {{"01/11/2026", "07/12/2026"}, "Impossible de contrôler sur une période aussi longue !"},
        {{"", "07/12/2026"}, "Saisissez une date début !"},
        {{"01/12/2026", "31/12"}, "Saisissez une date fin !"},
        {{"01/12/2026", "15/12/2026"}, "Rien à contrôler dans le futur !"},
        {{"05/12/2026", "04/12/2026"}, "La date de fin est antérieure à la date de début !"},
    };
    for (const auto& [dates, message] : refus) {
        testsupport::Messages::Repondre(platform::Reponse::Ok);
        EXPECT_FALSE(verifie(dates.first, dates.second).has_value()) << message;
        EXPECT_EQ(testsupport::Messages::Textes(), QStringList{QString::fromUtf8(message)});
        testsupport::Messages::Efface();
    }
}

TEST(Doublons, RecherchesDesLignesIdentiques) {
    Modele_grille g;
    Prepare_grille_saisie(g);
    const QStringList lignes[] = {{"A1", "1", "1234", "", "2", "", "", "5", "5"},
                                  {"A2", "1", "5678", "", "1", "", "", "4", "4"},
                                  {"A3", "1", "1234", "", "2", "", "", "5", "5"},
                                  {"A4", "1", "1234", "", "2", "", "", "5", "6"},
                                  {"A5", "1", "5678", "", "1", "", "", "4", "4"}};
    g.Fixe_nb_lignes(6);
    for (int r = 1; r <= 5; ++r)
        for (int c = 0; c < lignes[r - 1].size(); ++c) g.Fixe_texte(r, c + 1, lignes[r - 1][c]);
    EXPECT_EQ(Prochain_identique(g, 1), 3);
    EXPECT_EQ(Prochain_identique(g, 4), 1);  // cycling
    EXPECT_EQ(Doublon_suivant(g, 3), 1);
    EXPECT_EQ(Doublon_suivant(g, 4), 0);
    EXPECT_EQ(Doublons_presumes(g), (std::vector<std::pair<int, int>>{{1, 3}, {2, 5}}));
    EXPECT_EQ(Message_doublons(0), QStringLiteral("Aucun doublon présumé n'a été trouvé !"));
    EXPECT_EQ(Message_doublons(1), QStringLiteral("Un doublon présumé a été trouvé !"));
    EXPECT_EQ(Message_doublons(2), QStringLiteral("2 doublons présumés ont été trouvés !"));
}

// A double click on a row shows its batch's detail with the quantity the save writes (the hidden
// column); a row without a batch number tells why nothing opens.
TEST(Detail, EnteteDuLotDUneLigne) {
    Modele_grille g;
    Prepare_grille_saisie(g);
    g.Fixe_nb_lignes(3);
    const QStringList ligne = {"L07",    "1",      "1234", "ALIMENT 1234", "2", "", "01/12/2026 06:10:00",
                               "12.5  ", "12.5  ", "12.5"};
    for (int c = 0; c < ligne.size(); ++c) g.Fixe_texte(1, c + 1, ligne[c]);
    g.Fixe_texte(1, col::site, QStringLiteral("40"));  // another site's record
    g.Fixe_texte(2, col::code, QStringLiteral("5678"));
    const auto e = Entete_detail(g, 1);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->lot, QStringLiteral("L07"));
    EXPECT_EQ(e->code, QStringLiteral("1234"));
    EXPECT_EQ(e->date, QStringLiteral("01/12/2026 06:10:00"));
    EXPECT_EQ(e->nom, QStringLiteral("ALIMENT 1234"));
    EXPECT_EQ(e->quantite, QStringLiteral("12.5"));
    EXPECT_EQ(e->site, QStringLiteral("40"));
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Entete_detail(g, 2).has_value());
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{"Cette ligne n'a pas de numéro de lot, impossible d'afficher le détail de la fabrication : "
                          "enregistrez-la d'abord !"});
}
