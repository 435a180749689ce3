// The transfer window's lists filled from a formulation stand-in: formula versions by production
// state, labels to send and already sent, raw materials, and the searches.
#include <gtest/gtest.h>

#include <optional>

#include "common/testsupport.h"
#include "factories/record/factory_fixture.h"
#include "formula/formulation/formulation_fixture.h"
#include "foundation/databases/maker_tables.h"
#include "transfer/lists/list_lines.h"
#include "transfer/lists/list_queries.h"

using namespace transfer;

namespace {

class ListesTransfert : public Formulation {
protected:
    void SetUp() override {
        Formulation::SetUp();
        factories::usine.TYPE_ORIGINE_ETIQ = QStringLiteral("ORBEN");
        factories::usine.ENVOI_CODES_FORM_USINE = 1;  // a formula's factory code is its number
        foundation::OraDatabaseOrigEtiq = base;
        foundation::OraDatabaseOrigMp = base;
        for (const QString& s : foundation::Creation_table_maker(foundation::tables_maker::echelle_etiq))
            base->Execute(s);
    }
    // A formula of the site with one French description; `actif` 0 for a study formula.
    void Formule(int sp, const QString& nom, int actif = 1, int site = 35, const QVariant& sequence = {}) {
        Ligne("SP", "NR,SY_NR,NM,LA,TO_INT,SEQ", {sp, site, nom, 1, actif, sequence});
        Ligne("SP_TAAL", "SP_NR,TAAL_CODE,DESCR", {sp, QStringLiteral("FR"), nom});
    }
    void Version(int sp, int ve, const QString& validation, const QVariant& production) {
        Ligne("ST_PFO", "SP_NR,VE_NR,VE_NR_TOON,SY_NR,DT_VAN,DT_PD", {sp, ve, ve / 10, 35, validation, production});
    }
    // A current label of a formula version, with its code and name sections.
    void Etiquette(int nr, int sp, int ve, const QString& code, const QString& nom, const QString& maj,
                   const QString& langue = QStringLiteral("FR")) {
        Ligne("ST_LBL", "NR,SP_NR,LBL_VE_NR,TAAL_CODE,DT_UPD,LA,FO_VE_NR_PD", {nr, sp, 1, langue, maj, 1, ve});
        Ligne("LBL_TAAL", "SP_NR,LBL_VE_NR,ST_LBL_NR_CURR,TAAL_CODE", {sp, 1, nr, langue});
        Ligne("ST_LBL_LN", "ST_LBL_NR,LN_POS,LBL_SEC_TYPE_NR,TXT", {nr, 1, 10004, code});
        Ligne("ST_LBL_LN", "ST_LBL_NR,LN_POS,LBL_SEC_TYPE_NR,TXT", {nr, 2, 10001, nom});
    }
    void Envoi(const QString& code, const QString& quand, const QString& langue = QStringLiteral("FR")) {
        Ligne("VESTRIM_ECHELLE_ETIQ", "CODE_USINE,CODE_ETIQUETTE,LANGUE,DATE_ENVOI", {35, code, langue, quand});
    }
    static QStringList Numeros(const QStringList& lignes) {
        QStringList n;
        for (const QString& l : lignes) {
            const Ligne_formule f = Lit_ligne_formule(l);
            n << f.numero + "/" + f.version_interne;
        }
        return n;
    }
    static QStringList Codes(const QStringList& lignes) {
        QStringList c;
        for (const QString& l : lignes) c << Lit_ligne_etiquette(l).code_produit;
        return c;
    }
};

}  // namespace

// Today is 14/12/2026 (the fixture's clock).
TEST_F(ListesTransfert, FormulesParEtatDeProduction) {
    Formule(35000001, "TRUIE GESTANTE");
    Version(35000001, 30, "2026-12-01 08:00:00", {});                     // to produce
    Version(35000001, 50, "2026-12-10 08:00:00", {});                     // to produce, newer
    Version(35000001, 20, "2026-10-01 08:00:00", "2026-12-02 06:00:00");  // produced this month
    Formule(35000002, "PORCELET");
    Version(35000002, 10, "2025-11-01 08:00:00", {});                     // validated more than a year ago
    Version(35000002, 20, "2026-06-01 08:00:00", "2026-12-05 06:00:00");  // validated 6 months ago
    Formule(35000003, "ETUDE", 0);
    Version(35000003, 10, "2026-12-01 08:00:00", {});
    Formule(36000001, "AUTRE SITE", 1, 36);
    Ligne("ST_PFO", "SP_NR,VE_NR,VE_NR_TOON,SY_NR,DT_VAN", {36000001, 10, 1, 36, QStringLiteral("2026-12-01")});

    const auto a_produire =
        Liste_formules(Etat_production::A_produire, Tri_formules(Etat_production::A_produire, false), false);
    EXPECT_EQ(Numeros(a_produire), (QStringList{"35000001/50", "35000001/30"}));
    EXPECT_EQ(a_produire[0].mid(48, 19), QStringLiteral("10/12/2026 08:00:00"));  // the validation date
    EXPECT_EQ(
        Numeros(Liste_formules(Etat_production::A_produire, Tri_formules(Etat_production::A_produire, true), true)),
        (QStringList{"35000001/50", "35000001/30", "35000003/10"}));
    // A month: produced after 14/11, validated after 14/09.
    const auto mois =
        Liste_formules(Etat_production::Depuis_un_mois, Tri_formules(Etat_production::Depuis_un_mois, false), false);
    EXPECT_EQ(Numeros(mois), QStringList{"35000001/20"});
    EXPECT_EQ(mois[0].mid(48, 19), QStringLiteral("02/12/2026 06:00:00"));  // the production date
    EXPECT_EQ(Numeros(Liste_formules(Etat_production::Depuis_un_an, Tri_formules(Etat_production::Depuis_un_an, false),
                                     false)),
              (QStringList{"35000002/20", "35000001/20"}));
}

// A version's date shows in the list as its date-time does, in a time zone whose clock changes
// too: the day it skips an hour, the day it repeats one, and values that are no date-time.
TEST_F(ListesTransfert, DatesDesFormulesCommeLeursDatesHeures) {
    std::optional<testsupport::Fuseau_horaire> paris(std::in_place, "Europe/Paris");
    struct Cas {
        const char* valeur;
        const char* ecrit;  // positions 49-67 of the line
    };
    const Cas cas[] = {
        {"2026-12-01 08:05:09", "01/12/2026 08:05:09"},
        {"2026-12-02", "02/12/2026 00:00:00"},
        {"2026-12-03T23:59:59", "03/12/2026 23:59:59"},
        {"2026-03-29 01:59:59", "29/03/2026 01:59:59"},  // the clock skips 02:00 to 03:00
        {"2026-03-29 02:30:00", ""},                     // no such local time
        {"2026-03-29 03:00:00", "29/03/2026 03:00:00"},
        {"2026-03-28 02:30:00", "28/03/2026 02:30:00"},
        {"2026-10-25 02:30:00", "25/10/2026 02:30:00"},  // the hour 02:00 to 03:00 comes twice
        {"2026-02-30 08:00:00", ""},
        {"2026-12-04 24:00:00", "04/12/2026 00:00:00"},
        {"2026-12-05 8:00:00", ""},
        {"2026-12-06 08:00", ""},
    };
    Formule(35000001, "TRUIE GESTANTE");
    int version = 0;
    for (const Cas& c : cas) Version(35000001, ++version, QString::fromLatin1(c.valeur), {});
    const QStringList lignes =
        Liste_formules(Etat_production::A_produire, Tri_formules(Etat_production::A_produire, true), false);
    paris.reset();
    ASSERT_EQ(lignes.size(), version);
    for (const QString& ligne : lignes) {
        const int v = Lit_ligne_formule(ligne).version_interne.toInt();
        ASSERT_GE(v, 1);
        ASSERT_LE(v, version);
        EXPECT_EQ(ligne.mid(48, 19), QString::fromLatin1(cas[v - 1].ecrit).leftJustified(19)) << cas[v - 1].valeur;
        EXPECT_EQ(ligne.size(), 86);
    }
}

TEST_F(ListesTransfert, LeSiteEstLieALaRequete) {
    const Requete_liee r =
        Requete_formules(Etat_production::A_produire, Tri_formules(Etat_production::A_produire, false), false,
                         QStringLiteral("ORBEN"), QStringLiteral("35' or '1'='1"), QDate(2026, 12, 14));
    EXPECT_FALSE(r.sql.contains(QStringLiteral("'1'='1")));
    EXPECT_EQ(r.valeurs, QVariantList{QStringLiteral("35' or '1'='1")});
    EXPECT_TRUE(r.sql.contains(QStringLiteral("from ORBEN.SP, ORBEN.ST_PFO, ORBEN.SP_TAAL")));
}

// A label's stamp is the moment the text its factory holds was taken: a label updated after it, even
// within the same minute, is to send; one taken in the very second of its update may have been read
// before it, and is to send too.
TEST_F(ListesTransfert, EtiquettesAEnvoyerEtDejaEnvoyees) {
    for (int k = 1; k <= 8; ++k) {
        Formule(35000000 + k, QStringLiteral("F%1").arg(k), 1, 35, QStringLiteral("AB%1").arg(k));
        Version(35000000 + k, 10, "2026-11-01 08:00:00", "2026-11-02 08:00:00");
    }
    Etiquette(501, 35000001, 10, "C1", "CANARD", "2026-12-01 10:15:40");
    Envoi("C1", "2026-12-01 10:15:41");  // taken the second after its update: already sent
    Etiquette(507, 35000007, 10, "C7", "OIE", "2026-12-01 10:15:40");
    Envoi("C7", "2026-12-01 10:15:10");  // taken the same minute, before its update: to send
    Etiquette(508, 35000008, 10, "C8", "CAILLE", "2026-12-01 10:15:40");
    Envoi("C8", "2026-12-01 10:15:40");  // taken the very second of its update: to send
    Etiquette(502, 35000002, 10, "C2", "DINDE", "2026-12-01 10:16:00");
    Envoi("C2", "2026-12-01 10:15:59");                                     // sent the minute before: to send
    Etiquette(503, 35000003, 10, " C3 ", "CHEVAL", "2026-12-01 10:00:00");  // never sent
    Etiquette(504, 35000004, 10, "   ", "VIDE", "2026-12-01 10:00:00");     // blank code: not listed
    Etiquette(505, 35000005, 10, "C5", "ANGLAIS", "2026-12-01 10:00:00", "EN");
    Envoi("C5", "2026-12-02 10:00:00", "FR");  // sent in another language only
    Formule(3600001, "AUTRE", 1, 35);          // a formula number of another site's digits
    Version(3600001, 10, "2026-11-01 08:00:00", "2026-11-02 08:00:00");
    Etiquette(506, 3600001, 10, "C6", "AUTRE", "2026-12-01 10:00:00");

    Listes_etiquettes l;
    ASSERT_TRUE(Remplit_listes_etiquettes(QString(), Tri_etiquettes(1), l));
    // In the order of the code sections' text: " C3 " before "C2".
    EXPECT_EQ(Codes(l.a_envoyer), (QStringList{"C3", "C2", "C5", "C7", "C8"}));
    ASSERT_EQ(Codes(l.deja_envoyees), QStringList{"C1"});
    EXPECT_EQ(Lit_ligne_etiquette(l.a_envoyer.value(2)).langue, QStringLiteral("EN"));
    EXPECT_EQ(Lit_ligne_etiquette(l.deja_envoyees[0]).nom_produit, QStringLiteral("CANARD"));
}

// A factory whose label table is the own database's: the send dates are read under the factory's
// number, the key the label stamps write them under, not under its site.
TEST_F(ListesTransfert, DatesDEnvoiDeLaTablePropreSousLeNumeroDeLUsine) {
    const platform::Connexion_ptr propre = testusine::Prepare_base(testusine::Mode::Fichier);
    factories::usine.TYPE_ORIGINE_ETIQ = QStringLiteral("TEXTE");
    factories::CODE_USINE = 7;
    for (int k = 1; k <= 2; ++k) {
        Formule(35000000 + k, QStringLiteral("F%1").arg(k));
        Version(35000000 + k, 10, "2026-11-01 08:00:00", "2026-11-02 08:00:00");
        Etiquette(500 + k, 35000000 + k, 10, QStringLiteral("C%1").arg(k), QStringLiteral("NOM%1").arg(k),
                  "2026-12-01 10:00:00");
    }
    for (const auto& [usine, code] : {std::pair{7, "C1"}, std::pair{35, "C2"}})
        ASSERT_EQ(propre->Execute(
                      QStringLiteral("INSERT INTO ECHELLE_ETIQUETTE (CODE_USINE, CODE_ETIQUETTE, LANGUE, DATE_ENVOI) "
                                     "VALUES (?, ?, 'FR', '2026-12-02 10:00:00')"),
                      {usine, QString::fromLatin1(code)}),
                  1);
    Listes_etiquettes l;
    ASSERT_TRUE(Remplit_listes_etiquettes(QString(), Tri_etiquettes(1), l));
    EXPECT_EQ(Codes(l.deja_envoyees), QStringList{"C1"});
    EXPECT_EQ(Codes(l.a_envoyer), QStringList{"C2"});
}

// A code typed in the sequence box is bound and only ever matches a beginning.
TEST_F(ListesTransfert, SequenceSaisieLiee) {
    Formule(35000001, "F1", 1, 35, QStringLiteral("AB1"));
    Formule(35000002, "F2", 1, 35, QStringLiteral("XY1"));
    Formule(35000003, "F3", 1, 35, QStringLiteral("A%1"));
    for (int k = 1; k <= 3; ++k) {
        Version(35000000 + k, 10, "2026-11-01 08:00:00", "2026-11-02 08:00:00");
        Etiquette(500 + k, 35000000 + k, 10, QStringLiteral("C%1").arg(k), "NOM", "2026-12-01 10:00:00");
    }
    struct Cas {
        const char* sequence;
        QStringList codes;
    };
    for (const Cas& c : std::vector<Cas>{{"AB", {"C1"}},
                                         {"", {"C1", "C2", "C3"}},
                                         {"A%", {"C3"}},  // the typed "%" is a percent sign, not a wildcard
                                         {"_B", {}},
                                         {"' OR '1'='1", {}},
                                         {"X' OR SP.SEQ LIKE '", {}},
                                         {"AB' --", {}}}) {
        Listes_etiquettes l;
        ASSERT_TRUE(Remplit_listes_etiquettes(QString::fromLatin1(c.sequence), Tri_etiquettes(1), l)) << c.sequence;
        EXPECT_EQ(Codes(l.a_envoyer), c.codes) << c.sequence;
    }
    const Requete_liee r = Requete_etiquettes(QStringLiteral("ORBEN"), QStringLiteral("35"), false,
                                              QStringLiteral("AB' --"), Tri_etiquettes(0));
    EXPECT_FALSE(r.sql.contains(QStringLiteral("AB'")));
}

TEST_F(ListesTransfert, MatieresUneFoisASaDerniereMiseAJour) {
    Ligne("GS", "NR,NM,CODE,LA", {1001, QStringLiteral("BLE"), QStringLiteral(" MP1 "), 1});
    Ligne("GS_TAAL", "GS_NR,TAAL_CODE,DESCR", {1001, QStringLiteral("FR"), QStringLiteral("Blé tendre")});
    Ligne("GS", "NR,NM,CODE,LA", {1002, QStringLiteral("ORGE"), QStringLiteral("MP2"), 1});
    Ligne("GS_TAAL", "GS_NR,TAAL_CODE,DESCR", {1002, QStringLiteral("FR"), QStringLiteral("Orge")});
    Ligne("GS", "NR,NM,CODE,LA", {1003, QStringLiteral("INACTIVE"), QStringLiteral("MP0"), 0});
    Ligne("GS_TAAL", "GS_NR,TAAL_CODE,DESCR", {1003, QStringLiteral("FR"), QStringLiteral("Inactive")});
    for (const auto& [mx, date] : std::vector<std::pair<int, const char*>>{
             {1, "2026-01-05 00:00:00"}, {2, "2026-06-05 00:00:00"}, {3, "2026-03-05 00:00:00"}})
        Ligne("MX_GS", "MX_NR,GS_NR,DT_UPD", {mx, 1001, QString::fromLatin1(date)});
    Ligne("MX_GS", "MX_NR,GS_NR,DT_UPD", {1, 1002, QStringLiteral("2026-02-01 00:00:00")});

    const QStringList par_date = Liste_mp(Tri_mp::Date);
    ASSERT_EQ(par_date.size(), 2);
    EXPECT_EQ(par_date[0], Ligne_liste_mp(QStringLiteral("Blé tendre"), QStringLiteral("MP1"),
                                          QStringLiteral("05/06/2026 00:00:00"), QStringLiteral("1001")));
    EXPECT_EQ(Numero_ligne_mp(par_date[1]), QStringLiteral("1002"));
    const QStringList par_nom = Liste_mp(Tri_mp::Nom);
    ASSERT_EQ(par_nom.size(), 2);  // the inactive one is left out
    EXPECT_EQ(par_nom[0].mid(55, 20), QString(20, ' '));
    EXPECT_EQ(Numero_ligne_mp(par_nom[1]), QStringLiteral("1002"));
}

TEST_F(ListesTransfert, RechercheParCodeUsine) {
    Formule(35000001, "ACTIVE");
    Ligne("SP", "NR,SY_NR,NM,LA,TO_INT", {35000002, 35, QStringLiteral("INACTIVE"), 0, 1});
    struct Cas {
        const char* code;
        const char* message;
        const char* numero;
    };
    factories::usine.ENVOI_CODES_FORM_USINE = 0;  // factory codes are the formulas' own codes
    base->Execute(QStringLiteral("UPDATE SP SET CODE_ADM = 'U' || NR"));
    for (const Cas& c : std::vector<Cas>{
             {"U35000001", "Code orben de cette formule : 35000001", "35000001"},
             {"U35000002", "Code orben de cette formule : 35000002\n(ATTENTION : formule inactive !)", "35000002"},
             {"U99", "Code usine inconnu dans ORBEN !", ""}}) {
        const Resultat_recherche r = Recherche_code_usine(QString::fromLatin1(c.code));
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.code;
        EXPECT_EQ(r.numero, QString::fromLatin1(c.numero)) << c.code;
    }
}
