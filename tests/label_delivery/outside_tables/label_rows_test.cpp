// Labels written as rows into the label tables of the factories' systems: the site rules, the
// line texts, the size classes, one transaction per label, on SQLite stand-ins and on MariaDB.
#include "label_delivery/outside_tables/label_rows.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "../../formula/formulation/formulation_fixture.h"
#include "common/mariadb_server.h"
#include "common/testsupport.h"
#include "platform/text/textfile.h"

using namespace label_delivery;
using labels::Type_ligne_etiquette_simplifiee;

TEST(LignesTablesEtiquettes, TexteDesLignesFeru) {
    const struct {
        const char* texte;
        const char* attendu;
    } cas[] = {
        {"", " "},
        {"A consommer avant MM/YY +28d", "A consommer avant MM/YY +28d"},  // without [S] nothing changes
        {"[S]A consommer avant MM/YY +28d", "A consommer avant MM/YY +28D"},
        {"[S]DLUO MM/YY +120d [S]", "DLUO MM/YY +120D "},
        {"[S]MM/YY +28j", "MM/YY +28j"},
        {"[S]MM/YY + 28d", "MM/YY + 28d"},          // digits only right after the "+"
        {"[S]+5d avant MM/YY", "+5d avant MM/YY"},  // a "+" before the date does not count
        {"[S]MM/YY +28", "MM/YY +28"},              // the text ends after the digits
        {"[S]Lot", "Lot"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Texte_ligne_feru(QString::fromUtf8(c.texte)), QString::fromUtf8(c.attendu)) << c.texte;
}

TEST(LignesTablesEtiquettes, RèglesDesSites) {
    EXPECT_EQ(Site_tables_feru(QStringLiteral("22")), QStringLiteral("20"));
    EXPECT_EQ(Site_tables_feru(QStringLiteral("21")), QStringLiteral("21"));
    EXPECT_EQ(Site_tables_feru(QStringLiteral("2")), QStringLiteral("2"));
    // The sites are a list: a site that is only part of one of them is none.
    for (const char* s : {"20", "21", "30", "31"}) EXPECT_TRUE(Site_codes_sans_plus(QLatin1String(s))) << s;
    for (const char* s : {"2", "0", "1", "3", "-", "20-21", "22", ""})
        EXPECT_FALSE(Site_codes_sans_plus(QLatin1String(s))) << s;

    const struct {
        const char* site;
        double taille;
        bool vide;
        const char* classe;
    } cas[] = {
        {"606", 16, false, "15,"}, {"606", 15, false, "15,"}, {"18", 12, false, "12,"}, {"18", 8, false, "10,"},
        {"18", 7.5, false, "6,"},  {"18", 12, true, "12,"},   {"140", 18, false, "9,"}, {"140", 20, false, "4,"},
        {"140", 12, false, "1,"},  {"140", 18, true, "1,"},   {"35", 16, false, "9,"},  {"35", 10.5, false, "4,"},
        {"35", 10, false, "1,"},   {"35", 20, true, "1,"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Classe_taille_nutriciel(QLatin1String(c.site), c.taille, c.vide), QLatin1String(c.classe))
            << c.site << " " << c.taille << " " << c.vide;
    EXPECT_TRUE(Est_titre_additifs(QStringLiteral("Additifs")));
    EXPECT_TRUE(Est_titre_additifs(QStringLiteral("DODATKI ")));
    EXPECT_FALSE(Est_titre_additifs(QStringLiteral("ADDITIFS NUTRITIONNELS")));
}

namespace {

Type_ligne_etiquette_simplifiee Ligne(const QString& code, const QString& texte, double taille = 10,
                                      int32_t numero = 700, int16_t version = 3) {
    Type_ligne_etiquette_simplifiee l;
    l.numero_etiquette = numero;
    l.nom_produit = QStringLiteral("PORC CROISSANCE ") + code;
    l.code_produit = code;
    l.version_affichee = version;
    l.version_interne = 12;
    l.version_etiquette = 2;
    l.texte = texte;
    l.police = QStringLiteral("Arial");
    l.taille = taille;
    l.gras = true;
    l.marge = 5;
    l.largeur = 150;
    l.alignement = 1;
    return l;
}

// Tables of a factory's systems in the test's folder, a formulation base whose labels 700 and 701
// are formulas of sites 21 and 35, and label files written as the sending finds them.
class TablesEtiquettes : public Formulation {
protected:
    void SetUp() override {
        Formulation::SetUp();
        Ligne(QStringLiteral("ST_LBL"), QStringLiteral("NR,SP_NR"), {700, 210456});
        Ligne(QStringLiteral("ST_LBL"), QStringLiteral("NR,SP_NR"), {701, 350456});
        // PC+03 is a supplemented formula of the base formula PC.
        factories::table_suppl = QStringLiteral("VESTRIM_SUPPL");
        factories::table_form_suppl = QStringLiteral("VESTRIM_FORM_SUPPL");
        base->Execute(
            QStringLiteral("CREATE TABLE VESTRIM_FORM_SUPPL (CODE_USINE INTEGER, CODE_GESCOM VARCHAR(20), "
                           "CODE_USINE_BASE VARCHAR(20), CODE_GESCOM_BASE VARCHAR(20))"));
        Ligne(QStringLiteral("VESTRIM_FORM_SUPPL"),
              QStringLiteral("CODE_USINE,CODE_GESCOM,CODE_USINE_BASE,CODE_GESCOM_BASE"),
              {35, QStringLiteral("PC+03"), QStringLiteral("PCU"), QStringLiteral("PC")});
        usine_base =
            platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin("USINE.DB"), QStringLiteral("QIR"));
        usine_base->Declare_proprietaire(QStringLiteral("movane"));
        Cree_tables_import_etiquettes(*usine_base);
        Cree_table_impetiq(*usine_base);
        factories::usine.CODE_REGION = QStringLiteral("OUEST");
        dossier = testsupport::Dossier_test();
    }
    using Formulation::Ligne;
    void Fichier(const QString& nom, const std::vector<labels::Lignes_simplifiees>& etiquettes) {
        QStringList lignes;
        for (const auto& e : etiquettes) lignes += labels::Lignes_fichier_llb(e, {});
        ASSERT_TRUE(platform::Ecrit_fichier_windows(dossier + nom, lignes));
    }
    QStringList Usine(const QString& sql) { return testsupport::Lignes(usine_base, sql); }

    platform::Connexion_ptr usine_base;
    QString dossier;
};

}  // namespace

// Three labels in one file: three header rows, each label's lines numbered from 1; site 21 takes
// the "+" out of the codes; a formula number of another site is written "-"; a supplemented
// formula's label names its base formula. Sent again, a label replaces its rows.
TEST_F(TablesEtiquettes, FeruTroisEtiquettesDUnFichier) {
    const QString a = QStringLiteral("PC+01"), b = QStringLiteral("PC+02"), c = QStringLiteral("PC+03");
    Fichier(QStringLiteral("PC.LLB"), {{::Ligne(a, QStringLiteral("PORC CROISSANCE")),
                                        ::Ligne(a, QStringLiteral("[S]A consommer MM/YY +28d")), ::Ligne(a, QString())},
                                       {::Ligne(b, QStringLiteral("L'aliment d'Yann"), 12, 701)},
                                       {::Ligne(c, QStringLiteral("Un")), ::Ligne(c, QStringLiteral("Deux"))}});
    QStringList vus;
    const Bilan_tables bilan =
        Envoi_etiquettes_feru(dossier, {QStringLiteral("PC.LLB")}, QStringLiteral("21"), usine_base,
                              [&](const labels::Lignes_simplifiees& l, const QString& code) {
                                  vus << code + QLatin1Char('/') + QString::number(l.size());
                              });
    EXPECT_EQ(bilan.envoyees, 3);
    EXPECT_TRUE(bilan.echecs.isEmpty()) << bilan.echecs.join('\n').toStdString();
    // The sending knows each label by its own code, whatever the tables write.
    EXPECT_EQ(vus, (QStringList{"PC+01/3", "PC+02/1", "PC+03/2"}));
    EXPECT_FALSE(QFileInfo::exists(dossier + QStringLiteral("PC.LLB")));
    EXPECT_EQ(Usine(QStringLiteral(
                  "SELECT IETIE_CODE, IETIE_CUSI, IETIE_IND, IETIE_LIB, IETIE_NB_LIGNES, IETIE_SOCIETE, IETIE_SUPPL, "
                  "IETIE_FRM, IETIE_VENR, IETIE_IND_REV, IETIE_ETAT, IETIE_CODE_BASE FROM IMPORT_ETIQ_ENT "
                  "ORDER BY IETIE_CODE")),
              (QStringList{"PC01|21|3|PORC CROISSANCE PC+01|3|OUEST|0|PC+01|12|2|0|PC+01",
                           "PC02|21|3|PORC CROISSANCE PC+02|1|OUEST|0|PC+02|12|2|0|PC+02",
                           "PC03|21|3|PORC CROISSANCE PC+03|2|OUEST|0|PC|12|2|0|PC"}));
    EXPECT_EQ(Usine(QStringLiteral("SELECT IETIQ_CODE, IETIQ_GCOM, IETIQ_LIGNE, IETIQ_TEXTE, IETIQ_POLICE, "
                                   "IETIQ_TAILLE, IETIQ_STRIKEOUT, IETIQ_GRAS, IETIQ_SOULIGNE, IETIQ_ITALIQUE, "
                                   "IETIQ_MARGE, IETIQ_LARGEUR, IETIQ_ALIGNEMENT, IETIQ_CADRE, IETIQ_SOCIETE, "
                                   "IETIQ_SUPPL FROM IMPORT_ETIQUETTE ORDER BY IETIQ_CODE, IETIQ_LIGNE")),
              (QStringList{"PC01|210456|1|PORC CROISSANCE|Arial|10|0|1|0|0|5|150|1|0|OUEST|0",
                           "PC01|210456|2|A consommer MM/YY +28D|Arial|10|0|1|0|0|5|150|1|0|OUEST|0",
                           "PC01|210456|3| |Arial|10|0|1|0|0|5|150|1|0|OUEST|0",
                           "PC02|-|1|L'aliment d'Yann|Arial|12|0|1|0|0|5|150|1|0|OUEST|0",
                           "PC03|210456|1|Un|Arial|10|0|1|0|0|5|150|1|0|OUEST|0",
                           "PC03|210456|2|Deux|Arial|10|0|1|0|0|5|150|1|0|OUEST|0"}));

    Fichier(QStringLiteral("PC.LLB"), {{::Ligne(a, QStringLiteral("Nouveau texte"))}});
    EXPECT_EQ(Envoi_etiquettes_feru(dossier, {QStringLiteral("PC.LLB")}, QStringLiteral("21"), usine_base).envoyees, 1);
    EXPECT_EQ(Usine(QStringLiteral("SELECT IETIQ_LIGNE, IETIQ_TEXTE FROM IMPORT_ETIQUETTE WHERE IETIQ_CODE = 'PC01'")),
              (QStringList{"1|Nouveau texte"}));
    EXPECT_EQ(Usine(QStringLiteral("SELECT IETIE_NB_LIGNES FROM IMPORT_ETIQ_ENT WHERE IETIE_CODE = 'PC01'")),
              (QStringList{"1"}));
}

// Site 22 is written as site 20, whose codes lose their "+"; a mineral order's file names its
// label; a label without product code ends its file, kept as .err, after the labels before it.
TEST_F(TablesEtiquettes, FeruSite22CommandeMineraleEtEtiquetteSansCode) {
    Fichier(QStringLiteral("CM2612001.LLB"), {{::Ligne(QStringLiteral("PC+09"), QStringLiteral("Minéral"))}});
    Fichier(QStringLiteral("X.LLB"), {{::Ligne(QStringLiteral("X+1"), QStringLiteral("Avant"))},
                                      {::Ligne(QString(), QStringLiteral("Sans code"))},
                                      {::Ligne(QStringLiteral("X+3"), QStringLiteral("Après"))}});
    const Bilan_tables bilan = Envoi_etiquettes_feru(
        dossier, {QStringLiteral("CM2612001.LLB"), QStringLiteral("X.LLB")}, QStringLiteral("22"), usine_base);
    EXPECT_EQ(bilan.envoyees, 2);
    EXPECT_EQ(Usine(QStringLiteral("SELECT IETIE_CODE, IETIE_CUSI, IETIE_CODE_BASE FROM IMPORT_ETIQ_ENT "
                                   "ORDER BY IETIE_CODE")),
              (QStringList{"CM2612001|20|PC+09", "X1|20|X+1"}));
    EXPECT_FALSE(QFileInfo::exists(dossier + QStringLiteral("X.LLB")));
    EXPECT_TRUE(QFileInfo::exists(dossier + QStringLiteral("X.LLB.err")));
    EXPECT_FALSE(QFileInfo::exists(dossier + QStringLiteral("CM2612001.LLB.err")));
}

// A base that refuses a label's header row keeps the label's earlier rows: the delete and the
// inserts go together. The label is not counted as sent and its file is kept as .err.
TEST_F(TablesEtiquettes, FeruRefusGardeLesAnciennesLignes) {
    Fichier(QStringLiteral("PC.LLB"), {{::Ligne(QStringLiteral("PC01"), QStringLiteral("Ancien"))}});
    ASSERT_EQ(Envoi_etiquettes_feru(dossier, {QStringLiteral("PC.LLB")}, QStringLiteral("35"), usine_base).envoyees, 1);
    usine_base->Execute(
        QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON IMPORT_ETIQ_ENT "
                       "BEGIN SELECT RAISE(ABORT, 'entete refusee'); END"));
    Fichier(QStringLiteral("PC.LLB"), {{::Ligne(QStringLiteral("PC01"), QStringLiteral("Nouveau")),
                                        ::Ligne(QStringLiteral("PC01"), QStringLiteral("Suite"))}});
    int apres = 0;
    const Bilan_tables bilan =
        Envoi_etiquettes_feru(dossier, {QStringLiteral("PC.LLB")}, QStringLiteral("35"), usine_base,
                              [&](const labels::Lignes_simplifiees&, const QString&) { ++apres; });
    EXPECT_EQ(bilan.envoyees, 0);
    EXPECT_EQ(apres, 0);
    ASSERT_EQ(bilan.echecs.size(), 1);
    EXPECT_TRUE(bilan.echecs[0].startsWith(QStringLiteral("PC01 : "))) << bilan.echecs[0].toStdString();
    EXPECT_TRUE(Message_echecs_tables(bilan).contains(QStringLiteral("PC01 : ")));
    EXPECT_EQ(Usine(QStringLiteral("SELECT IETIQ_LIGNE, IETIQ_TEXTE FROM IMPORT_ETIQUETTE")),
              (QStringList{"1|Ancien"}));
    EXPECT_EQ(Usine(QStringLiteral("SELECT COUNT(*) FROM IMPORT_ETIQ_ENT")), (QStringList{"1"}));
    EXPECT_TRUE(QFileInfo::exists(dossier + QStringLiteral("PC.LLB.err")));
}

// NUTRICIEL: at site 606 an additives title in fifth position is set off by a rule (row 5) and a
// blank row (6) and becomes row 7; accents go, the alpha is written out; sites 140 and 18 write
// empty lines each their way.
TEST_F(TablesEtiquettes, NutricielClassesEtAdditifs) {
    const QString p = QStringLiteral("TRUIE");
    labels::Lignes_simplifiees e;
    for (const char* t : {"TRUIE GESTANTE", "Composition :", "Blé, orge", ""}) e.push_back(::Ligne(p, t, 16));
    e.push_back(::Ligne(p, QStringLiteral("Additifs"), 12));
    e.push_back(::Ligne(p, QStringLiteral("Vitamine E (ñ-tocophérol) : 40 mg"), 8));
    Fichier(QStringLiteral("T.LLB"), {e});
    const Bilan_tables bilan =
        Envoi_etiquettes_nutriciel(dossier, {QStringLiteral("T.LLB")}, QStringLiteral("606"), usine_base);
    EXPECT_EQ(bilan.envoyees, 1);
    EXPECT_FALSE(QFileInfo::exists(dossier + QStringLiteral("T.LLB")));
    EXPECT_EQ(Usine(QStringLiteral("SELECT CD_FORM, CD_VER, NO_LIGNE, LB_LIGNE FROM movane.impetiq ORDER BY NO_LIGNE")),
              (QStringList{"TRUIE|3|1|15,TRUIE GESTANTE", "TRUIE|3|2|15,Composition :", "TRUIE|3|3|15,Ble, orge",
                           "TRUIE|3|4|15,", "TRUIE|3|5|8,============", "TRUIE|3|6|6,", "TRUIE|3|7|12,Additifs",
                           "TRUIE|3|8|10,Vitamine E (alpha-tocopherol) : 40 mg"}));

    for (const auto& [site, ligne_vide] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("140"), QStringLiteral("1,")}, {QStringLiteral("18"), QStringLiteral("15,")}}) {
        Fichier(QStringLiteral("T.LLB"), {e});
        ASSERT_EQ(Envoi_etiquettes_nutriciel(dossier, {QStringLiteral("T.LLB")}, site, usine_base).envoyees, 1);
        const QStringList l = Usine(QStringLiteral("SELECT NO_LIGNE, LB_LIGNE FROM movane.impetiq ORDER BY NO_LIGNE"));
        EXPECT_EQ(l.value(3), QStringLiteral("4|") + ligne_vide) << site.toStdString();
        // Only sites 18 and 606 set the additives off: the earlier version's rows are all replaced.
        EXPECT_EQ(l.size(), site == QLatin1String("18") ? 8 : 6) << site.toStdString();
    }
}

// The same rows on a MariaDB server, as a factory's MySQL-like base takes them: texts with
// apostrophes and backslashes, replaced on a second send.
TEST_F(TablesEtiquettes, FeruEtNutricielSurMariaDB) {
    auto& serveur = testsupport::Serveur_mariadb::Instance();
    serveur.Cree_base(QStringLiteral("USINE"));
    serveur.Cree_base(QStringLiteral("movane"));
    auto usine = platform::Connexion::Ouvre_odbc(serveur.Chaine_connexion(QStringLiteral("USINE")));
    Cree_tables_import_etiquettes(*usine);
    Cree_table_impetiq(*usine);
    const QString texte = QStringLiteral("L'aliment \\ {d'Yann} é");
    for (int envoi = 0; envoi < 2; ++envoi) {
        Fichier(QStringLiteral("PC.LLB"), {{::Ligne(QStringLiteral("PC+01"), texte),
                                            ::Ligne(QStringLiteral("PC+01"), QStringLiteral("[S]MM/YY +7d"))}});
        EXPECT_EQ(Envoi_etiquettes_feru(dossier, {QStringLiteral("PC.LLB")}, QStringLiteral("30"), usine).envoyees, 1);
        Fichier(QStringLiteral("PC.LLB"), {{::Ligne(QStringLiteral("PC+01"), texte)}});
        EXPECT_EQ(Envoi_etiquettes_nutriciel(dossier, {QStringLiteral("PC.LLB")}, QStringLiteral("35"), usine).envoyees,
                  1);
    }
    EXPECT_EQ(testsupport::Lignes(usine, QStringLiteral("SELECT IETIQ_CODE, IETIQ_CUSI, IETIQ_LIGNE, IETIQ_TEXTE, "
                                                        "IETIQ_TAILLE FROM IMPORT_ETIQUETTE ORDER BY IETIQ_LIGNE")),
              (QStringList{"PC01|30|1|" + texte + "|10", "PC01|30|2|MM/YY +7D|10"}));
    EXPECT_EQ(testsupport::Lignes(usine, QStringLiteral("SELECT IETIE_CODE, IETIE_NB_LIGNES FROM IMPORT_ETIQ_ENT")),
              (QStringList{"PC01|2"}));
    EXPECT_EQ(testsupport::Lignes(usine, QStringLiteral("SELECT CD_FORM, NO_LIGNE, LB_LIGNE FROM movane.impetiq")),
              (QStringList{"PC+01|1|1,L'aliment \\ {d'Yann} e"}));
}
