#include "formula/labels/stored_labels.h"

#include <gtest/gtest.h>

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_fixture.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/startup/site_config.h"

using namespace formula;

namespace {

// One formula of site 35 with two versions (internal 11 shown as 1, produced; internal 12 shown
// as 2, not produced yet) and its stored labels:
//  900  label version 1, French, current, made for version 12, model 7, release 3
//  901  label version 1, Dutch, current in Dutch, made for version 12, release 4
//  902  label version 2, French, current, made for version 11, release 40000
//  899  label version 1, French, an older label, no longer active
class Etiquettes : public Formulation {
protected:
    static constexpr int formule = 1051234;

    void SetUp() override {
        Formulation::SetUp();
        foundation::OraDatabaseOrigEtiq = base;
        factories::usine.EXTRACTION_10001_10004[1] = 3;
        factories::usine.EXTRACTION_10001_10004[2] = 3;
        Version(formule, 11, 1, QStringLiteral("2026-03-01 00:00:00"));
        Version(formule, 12, 2);
        Ligne("SP", "NR,SY_NR,NM,SEQ", {formule, 35, QStringLiteral("TG"), QStringLiteral("RV")});
        Etiquette(899, 1, "FR", 11, 0, 2, 0);
        Etiquette(900, 1, "FR", 12, 1, 3, 7);
        Etiquette(901, 1, "NL", 12, 1, 4, 7);
        Etiquette(902, 2, "FR", 11, 1, 40000, 0);
        Ligne("LBL", "SP_NR,LBL_VE_NR,DESCR,DT_UPD", {formule, 1, QStringLiteral("TG"), "2026-10-01 00:00:00"});
        Ligne("LBL", "SP_NR,LBL_VE_NR,DESCR,DT_UPD", {formule, 2, QStringLiteral("TG B"), "2026-11-20 00:00:00"});
        Ligne("LBL", "SP_NR,LBL_VE_NR,DESCR,DT_UPD", {formule, 3, QStringLiteral("BH"), "2026-09-01 00:00:00"});
        Ligne("LBL", "SP_NR,LBL_VE_NR,DESCR,DT_UPD", {formule, 5, QStringLiteral("vide"), "2026-09-01 00:00:00"});
        Courante(1, "FR", 900);
        Courante(1, "NL", 901);
        Courante(2, "FR", 902);
        Courante(3, "FR", 903);
        Courante(5, "FR", QVariant());
        Texte_utilisateur(1, 10008, "Complet");
        Texte_utilisateur(12, 10008, " Minéral ");
        Texte_utilisateur(1, 10004, " TG-12 ");
        Texte_utilisateur(2, 10004, "TG-12");
        Texte_utilisateur(3, 10004, "BLE D'HIVER");

        // The lines of label 900, in a scrambled insertion order: they are read by position.
        Ln(900, 9, 4, 20004, "Composition :\r\nblé\r\n\r\norge", "CMP");
        Ln(900, 1, 1, 10001, "ALIMENT TRUIE\r\nGESTANTE", "N");
        Ln(900, 2, 1, 10004, "TG-12", "C");
        Ln(900, 3, 1, 10006, " 3760 1234 5678 9 ", "B");
        Ln(900, 4, 1, 10008, " Complémentaire ", "U");
        Ln(900, 5, 2, 20003, "Protéine brute", "PB");
        Ln(900, 6, 2, 20003, "ligne cachée", "@");
        Ln(900, 7, 3, 20002, "GARANTIES :", "G");
        Ln(900, 8, 0, 20005, "Recto\tverso ==========", "X");
        base->Execute(
            QStringLiteral("UPDATE ST_LBL_LN SET VAL = 16.5, UVAL = '17,5', EH = '%', FT_FACE_NM = 'Arial', "
                           "FT_SIZE = 8.5, FT_ISBOLD = 1, FT_ISITALIC = 0, ALN_TYPE_NR = 2, COMMA = 1, "
                           "SEPARATOR = ':', WIDTH_MM = 90 WHERE ST_LBL_NR = 900 AND LN_POS = 5"));
        Ln(902, 1, 1, 10001, "TRUIE B", "N");
        Ln(902, 2, 1, 10004, "TG-12B", "C");
        Ln(899, 1, 1, 10004, "ANCIEN-12", "C");
        // Label 900 was requested under another name and code; label 902 under the formula's own
        // number as its name.
        Ligne("LBL_REQ", "NR,ST_LBL_NR", {51, 900});
        Ligne("LBL_REQ_ARG", "REQ_NR,ARG_CODE,VAL",
              {51, QStringLiteral("DESCR"), QStringLiteral("TRUIE GESTANTE PLUS")});
        Ligne("LBL_REQ_ARG", "REQ_NR,ARG_CODE,VAL", {51, QStringLiteral("NR"), QStringLiteral("TG-12R")});
        Ligne("LBL_REQ", "NR,ST_LBL_NR", {52, 902});
        Ligne("LBL_REQ_ARG", "REQ_NR,ARG_CODE,VAL", {52, QStringLiteral("DESCR"), QString::number(formule)});
    }

    void Ligne(const char* table, const char* colonnes, const QVariantList& valeurs) {
        Formulation::Ligne(QLatin1String(table), QLatin1String(colonnes), valeurs);
    }
    void Etiquette(int nr, int version, const char* langue, int pour, int actif, int publication, int modele) {
        Ligne("ST_LBL", "NR,SP_NR,LBL_VE_NR,LBL_MOD_NR,TAAL_CODE,DT_UPD,LA,FO_VE_NR_PD,LBL_REL_NR",
              {nr, formule, version, modele ? QVariant(modele) : QVariant(), QLatin1String(langue),
               QStringLiteral("2026-11-02 10:00:00"), actif, pour, publication});
    }
    void Courante(int version, const char* langue, const QVariant& etiquette) {
        Ligne("LBL_TAAL", "SP_NR,LBL_VE_NR,TAAL_CODE,ST_LBL_NR_CURR",
              {formule, version, QLatin1String(langue), etiquette});
    }
    void Texte_utilisateur(int version, int section, const char* texte) {
        Ligne("LBL_USR_TXT", "SP_NR,LBL_VE_NR,TAAL_CODE,LBL_SEC_TYPE_NR,TXT",
              {formule, version, QStringLiteral("FR"), section, QString::fromUtf8(texte)});
    }
    void Ln(int etiquette, int position, int section_pos, int section, const char* texte, const char* balise) {
        Ligne("ST_LBL_LN", "ST_LBL_NR,LN_POS,SEC_POS,LBL_SEC_TYPE_NR,TXT,TAG",
              {etiquette, position, section_pos, section, QString::fromUtf8(texte), QLatin1String(balise)});
    }

    QStringList Textes() const {
        QStringList t;
        for (int i = 0; i < nb_lignes_etiquette; ++i) t << lignes_etiquette[size_t(i)].texte;
        return t;
    }
};

TEST_F(Etiquettes, LectureDUneEtiquetteStockee) {
    QString code, nom;
    int16_t version = 0;
    ASSERT_TRUE(Lit_etiquette_ORBEN(900, &code, &version, &nom));
    // The defaults looked up reach the caller.
    EXPECT_EQ(code, QStringLiteral("TG-12"));
    EXPECT_EQ(version, 12);
    EXPECT_EQ(nom, QStringLiteral("ALIMENT TRUIE GESTANTE"));

    // The barcode section and the "@" line are never read; the name and code sections show what
    // the label was requested with; a tab becomes a blank.
    EXPECT_EQ(Textes(), (QStringList{"TRUIE GESTANTE PLUS", "TG-12R", " Complémentaire ", "Protéine brute",
                                     "GARANTIES :", "Recto verso ==========", "Composition :\r\nblé\r\n\r\norge"}));
    EXPECT_TRUE(etiquette_recto_verso);

    const Type_ligne_etiquette_detaillee& l = lignes_etiquette[3];
    EXPECT_EQ(l.numero_formule, QStringLiteral("1051234"));
    EXPECT_EQ(l.numero_etiquette, 900);
    EXPECT_EQ(l.nom_produit, QStringLiteral("ALIMENT TRUIE GESTANTE"));
    EXPECT_EQ(l.code_produit, QStringLiteral("TG-12"));
    EXPECT_EQ(l.version_affichee, 2);
    EXPECT_EQ(l.version_formule, 12);
    EXPECT_EQ(l.version_etiquette, 4);  // the newest active label made for a version shown as 2: 901
    EXPECT_EQ(l.code_barre, QStringLiteral("3760123456789"));
    EXPECT_EQ(l.langue, QStringLiteral("FR"));
    EXPECT_EQ(l.code_espece, QStringLiteral("5"));
    EXPECT_EQ(l.type_etiquette, QStringLiteral(" "));  // a code of letters names no label version
    EXPECT_EQ(l.date_etiquette, QDateTime(QDate(2026, 11, 2), QTime(10, 0)));
    EXPECT_EQ(l.type_section, 20003);
    EXPECT_EQ(l.position_section, 2);
    EXPECT_EQ(l.balise, QStringLiteral("PB"));
    EXPECT_EQ(l.valeur, 16.5);
    EXPECT_EQ(l.valeur_haute, 17.5);  // a comma read as a point
    EXPECT_EQ(l.unite, QStringLiteral("%"));
    EXPECT_EQ(l.police, QStringLiteral("Arial"));
    EXPECT_EQ(l.taille, 8.5);
    EXPECT_EQ(l.gras, 1);
    EXPECT_EQ(l.alignement, 2);
    EXPECT_EQ(l.virgule, 1);
    EXPECT_EQ(l.separateur, QStringLiteral(":"));
    EXPECT_EQ(l.largeur, 90);
    // The tag is kept only with a model, a section position and a text other than the titles.
    EXPECT_EQ(lignes_etiquette[4].balise, QString());  // "GARANTIES :"
    EXPECT_EQ(lignes_etiquette[5].balise, QString());  // section position 0
    EXPECT_EQ(lignes_etiquette[6].balise, QStringLiteral("CMP"));
}

TEST_F(Etiquettes, FiltreDesSectionsNomEtCode) {
    struct Cas {
        int vrac, sac;
        bool nom, code;
    };
    // The larger of the bulk and bag settings applies.
    const Cas cas[] = {{0, 2, true, false}, {3, 0, true, true},  {0, 0, false, false},
                       {1, 0, false, true}, {2, 1, true, false}, {0, 9, true, true}};
    for (const Cas& c : cas) {
        factories::usine.EXTRACTION_10001_10004[1] = int16_t(c.vrac);
        factories::usine.EXTRACTION_10001_10004[2] = int16_t(c.sac);
        ASSERT_TRUE(Lit_etiquette_ORBEN(900));
        QList<double> sections;
        for (int i = 0; i < nb_lignes_etiquette; ++i) sections << lignes_etiquette[size_t(i)].type_section;
        const QString cas_texte = QStringLiteral("%1/%2").arg(c.vrac).arg(c.sac);
        EXPECT_EQ(sections.contains(10001), c.nom) << cas_texte.toStdString();
        EXPECT_EQ(sections.contains(10004), c.code) << cas_texte.toStdString();
        EXPECT_FALSE(sections.contains(10006)) << cas_texte.toStdString();
        EXPECT_EQ(nb_lignes_etiquette, 5 + int(c.nom) + int(c.code)) << cas_texte.toStdString();
    }
}

TEST_F(Etiquettes, ArgumentsDeLaDemandeEtTypeDEtiquette) {
    // Requested under the formula's own number as name: the stored name shows. The code "2+X"
    // names label version 2, whose user text is missing: the type is a blank.
    QString code = QStringLiteral("2+X");
    ASSERT_TRUE(Lit_etiquette_ORBEN(902, &code));
    EXPECT_EQ(Textes(), (QStringList{"TRUIE B", "TG-12B"}));
    EXPECT_EQ(lignes_etiquette[0].type_etiquette, QStringLiteral(" "));
    EXPECT_EQ(lignes_etiquette[0].version_etiquette, 1);  // a release above 32000
    EXPECT_EQ(lignes_etiquette[0].version_formule, 11);   // not its product code: the version in production
    EXPECT_FALSE(etiquette_recto_verso);

    // "1+B" names label version 1, whose user text begins with "C".
    code = QStringLiteral("1+B");
    ASSERT_TRUE(Lit_etiquette_ORBEN(900, &code));
    EXPECT_EQ(lignes_etiquette[0].type_etiquette, QStringLiteral("C"));
}

TEST_F(Etiquettes, CoupureDesLignesAuxSites40Et41) {
    for (const char* site : {"40", "41", "35"}) {
        factories::usine.CODE_USINE_ORBEN = QLatin1String(site);
        ASSERT_TRUE(Lit_etiquette_ORBEN(900));
        const bool coupe = QLatin1String(site) != QLatin1String("35");
        EXPECT_EQ(nb_lignes_etiquette, coupe ? 9 : 7) << site;
        EXPECT_EQ(int(lignes_etiquette.size()), int(nb_lignes_etiquette)) << site;
        if (!coupe) continue;
        // The pieces keep the line's position, font and tag.
        EXPECT_EQ(Textes().mid(6), (QStringList{"Composition :", "blé", "orge"})) << site;
        for (int i = 6; i < 9; ++i) {
            EXPECT_EQ(lignes_etiquette[size_t(i)].balise, QStringLiteral("CMP"));
            EXPECT_EQ(lignes_etiquette[size_t(i)].position_section, 4);
        }
    }

    struct Cas {
        QString texte;
        QStringList morceaux;
    };
    const Cas cas[] = {{"A\r\nB", {"A", "B"}}, {"A\r\n\r\nB", {"A", "B"}},   {"\r\nA", {"", "A"}},
                       {"A\n", {"A", ""}},     {"A\rB\nC", {"A", "B", "C"}}, {"A", {"A"}},
                       {"\n\r\n", {"", ""}}};
    for (const Cas& c : cas) EXPECT_EQ(Decoupe_aux_sauts(c.texte), c.morceaux) << c.texte.toStdString();
}

TEST_F(Etiquettes, LogosDeLEspeceDeLEtiquette) {
    auto propre = platform::Connexion::Cree_fichier(testsupport::Chemin(QStringLiteral("USINES.MDB")));
    propre->Execute(
        QStringLiteral("CREATE TABLE LOGO_ESPECE (CODE_USINE INTEGER, CODE_ESPECE TEXT, NOM_LOGO TEXT, "
                       "XPOURCENT REAL, YPOURCENT REAL, LARGEUR REAL, HAUTEUR REAL)"));
    propre->Execute(
        QStringLiteral("INSERT INTO LOGO_ESPECE VALUES (4, '5', 'porc.bmp', 10, 20, 15, 12), "
                       "(4, '6', 'volaille.bmp', 0, 0, 10, 10), (3, '5', 'autre.bmp', 0, 0, 10, 10)"));
    foundation::configuration_site.base_usines_access = true;
    foundation::base_usines = propre;
    factories::CODE_USINE = 4;

    ASSERT_TRUE(Lit_etiquette_ORBEN(900));
    ASSERT_EQ(factories::NB_LOGOS_ESPECE, 1);
    const factories::Type_logo_espece& logo = factories::logos_espece.at(0);
    EXPECT_EQ(logo.nom_logo, QStringLiteral("porc.bmp"));
    EXPECT_EQ(logo.x_pourcent, 10);
    EXPECT_EQ(logo.y_pourcent, 20);
    EXPECT_EQ(logo.largeur, 15);
    EXPECT_EQ(logo.hauteur, 12);
    EXPECT_EQ(logo.code_espece, QString());

    // A formula number of six digits has no species: no logos.
    Ligne("ST_LBL", "NR,SP_NR,LBL_VE_NR,TAAL_CODE,LA", {950, 105123, 1, QStringLiteral("FR"), 1});
    ASSERT_TRUE(Lit_etiquette_ORBEN(950));
    EXPECT_EQ(factories::NB_LOGOS_ESPECE, 0);
    EXPECT_TRUE(factories::logos_espece.empty());
}

TEST_F(Etiquettes, LesLignesIllisiblesLaissentLEtiquettePrecedente) {
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("40");
    ASSERT_TRUE(Lit_etiquette_ORBEN(900));
    const auto avant = lignes_etiquette;
    base->Execute(QStringLiteral("DROP TABLE ST_LBL_LN"));
    EXPECT_TRUE(Lit_etiquette_ORBEN(900));
    EXPECT_EQ(nb_lignes_etiquette, 0);
    EXPECT_EQ(lignes_etiquette, avant);
}

TEST_F(Etiquettes, RenseignementsDUneEtiquette) {
    Ligne("ST_LBL", "NR,SP_NR,LBL_VE_NR,TAAL_CODE,LA", {903, formule, 3, QStringLiteral("  "), 1});
    struct Cas {
        const char* nom;
        QString obtenu, attendu;
    };
    const Cas cas[] = {
        {"formula", Renvoie_formule_etiquette(900), "1051234"},
        {"no such label", Renvoie_formule_etiquette(12345), ""},
        {"name, breaks made blanks", Renvoie_texte_nom_etiquette(900), "ALIMENT TRUIE GESTANTE"},
        {"name, breaks kept", Renvoie_texte_nom_etiquette(900, -1), "ALIMENT TRUIE\r\nGESTANTE"},
        {"no name", Renvoie_texte_nom_etiquette(12345), "INCONNU"},
        {"code", Renvoie_texte_code_etiquette(900), "TG-12"},
        {"barcode", Renvoie_code_barre_etiquette(900), "3760123456789"},
        {"user text", Renvoie_texte_utilisateur_etiquette(900), "Complémentaire"},
        {"language", Renvoie_langue_etiquette(901), "NL"},
        {"blank language", Renvoie_langue_etiquette(903), "FR"},
        {"no language", Renvoie_langue_etiquette(12345), "FR"},
        {"model", Renvoie_modele_etiquette(900), "7"},
        {"no model", Renvoie_modele_etiquette(902), ""},
        {"product name as requested", Renvoie_nom_produit_etiquette(900, 0, true), "TRUIE GESTANTE PLUS"},
        {"product name stored", Renvoie_nom_produit_etiquette(900, 0, false), "ALIMENT TRUIE GESTANTE"},
        {"product name never requested", Renvoie_nom_produit_etiquette(899, 0, true), "INCONNU"},
        {"product code as requested", Renvoie_code_produit_etiquette(900, true), "TG-12R"},
        {"product code stored", Renvoie_code_produit_etiquette(900, false), "TG-12"},
        {"species", Renvoie_code_espece_etiquette(900), "5"},
        {"user text of version 12", Renvoie_texte_utilisateur_version("1051234", "12+B"), "Minéral"},
        {"user text of version 1", Renvoie_texte_utilisateur_version("1051234", "1"), "Complet"},
        {"no label version named", Renvoie_texte_utilisateur_version("1051234", "ABC"), " "},
        {"a version without user text", Renvoie_texte_utilisateur_version("1051234", "7"), ""},
    };
    for (const Cas& c : cas) EXPECT_EQ(c.obtenu, c.attendu) << c.nom;

    EXPECT_EQ(Renvoie_date_etiquette(900), QDateTime(QDate(2026, 11, 2), QTime(10, 0)));
    EXPECT_EQ(Renvoie_date_etiquette(12345), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(Code_espece_du_numero("1051234"), QStringLiteral("5"));
    EXPECT_EQ(Code_espece_du_numero("1231234"), QStringLiteral("23"));
    EXPECT_EQ(Code_espece_du_numero("105123"), QString());
}

TEST_F(Etiquettes, VersionsEtEtiquettesCourantes) {
    struct Cas {
        const char* nom;
        long obtenu, attendu;
    };
    const Cas cas[] = {
        {"current label of version 2", Renvoie_etiquette_courante("1051234", 2), 902},
        {"version without current label", Renvoie_etiquette_courante("1051234", 5), 0},
        {"formula without label version", Renvoie_etiquette_courante("777", 0), -1},
        {"made for version 12", Renvoie_version_formule_etiquette(900, "TG-12"), 12},
        // Another code, or a label that is not the current one: the version in production today.
        {"other code", Renvoie_version_formule_etiquette(900, "AUTRE"), 11},
        {"old label", Renvoie_version_formule_etiquette(899, "ANCIEN-12"), 11},
        {"release, any label version", Renvoie_version_etiquette("1051234", "TG-12", 2), 4},
        {"release within label version 1", Renvoie_version_etiquette("1051234", "1", 2), 4},
        {"release within label version 2", Renvoie_version_etiquette("1051234", "2", 1), 40000},
        {"inactive labels only", Renvoie_version_etiquette("1051234", "1", 1), 0},
        {"no label for that version", Renvoie_version_etiquette("1051234", "2", 2), 0},
    };
    for (const Cas& c : cas) EXPECT_EQ(c.obtenu, c.attendu) << c.nom;
}

TEST_F(Etiquettes, VersionDEtiquetteParTexte) {
    QString systeme;
    // Two label versions carry the text (one with blanks around it): the newest update first.
    EXPECT_EQ(Renvoie_LBL_VE_NR_par_texte("1051234", "TG-12", systeme), 2);
    EXPECT_EQ(systeme, QStringLiteral("35"));
    systeme = QStringLiteral("36");
    EXPECT_EQ(Renvoie_LBL_VE_NR_par_texte("1051234", "TG-12", systeme), 0);
    EXPECT_EQ(systeme, QStringLiteral("36"));
}

// The texts given to the lookups are bound: a text with an apostrophe is found, and a text made
// to rewrite the statement finds nothing.
TEST_F(Etiquettes, LesTextesDesRecherchesSontLies) {
    QString systeme;
    EXPECT_EQ(Renvoie_LBL_VE_NR_par_texte("1051234", "BLE D'HIVER", systeme), 3);
    EXPECT_EQ(Renvoie_LBL_VE_NR_par_texte("1051234", "x' or 'a'='a", systeme), 0);

    Ln(903, 1, 1, 10004, "L'ORGE", "C");
    Courante(4, "FR", 903);
    Ligne("ST_LBL", "NR,SP_NR,LBL_VE_NR,TAAL_CODE,LA,FO_VE_NR_PD", {903, formule, 4, QStringLiteral("FR"), 1, 12});
    EXPECT_EQ(Renvoie_version_formule_etiquette(903, "L'ORGE"), 12);
    EXPECT_EQ(Renvoie_version_formule_etiquette(900, "x' or LL.TXT <> 'y"), 11);
}

// A numeric code that names no label version may be that of a supplemented formula: the release
// is then that of its base's label.
TEST_F(Etiquettes, PublicationDUneFormuleSupplementee) {
    for (const QString& sql : foundation::Creation_table_maker(foundation::tables_maker::form_suppl))
        base->Execute(sql);
    QString code = QStringLiteral("5");
    int16_t version = 11;
    ASSERT_TRUE(Lit_etiquette_ORBEN(902, &code, &version));
    EXPECT_EQ(lignes_etiquette[0].version_etiquette, 0);

    Ligne("VESTRIM_FORM_SUPPL", "CODE_USINE,Code_gescom,Code_gescom_base",
          {35, QStringLiteral("5"), QStringLiteral("TG-12")});
    ASSERT_TRUE(Lit_etiquette_ORBEN(902, &code, &version));
    EXPECT_EQ(lignes_etiquette[0].version_etiquette, 1);  // 40000, the release of 902
}

TEST_F(Etiquettes, SequencesDeProduit) {
    Type_ligne_etiquette_simplifiee ligne;
    ligne.numero_etiquette = 900;
    EXPECT_EQ(Renvoie_sequence_produit(ligne), QStringLiteral("RV"));
    ligne.numero_etiquette = 899;  // not the current label
    EXPECT_EQ(Renvoie_sequence_produit(ligne), QString());
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("142");
    EXPECT_EQ(Renvoie_sequence_produit(ligne), QStringLiteral("ANCIEN-12"));

    Type_formule f;
    f.numero = formule;
    EXPECT_EQ(Renvoie_sequence_formule(f), QStringLiteral("RV"));
    f.numero = 4;
    EXPECT_EQ(Renvoie_sequence_formule(f), QString());
}

// Label data in a base of its own: the lookups take OraDatabaseOrigEtiq when it is open, the
// formulation base otherwise; with the OO4O provider any label connection set is taken.
TEST_F(Formulation, ConnexionDesEtiquettes) {
    Ligne(QStringLiteral("ST_LBL"), QStringLiteral("NR,SP_NR"), {900, 111});
    auto etiquettes = platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin(QStringLiteral("ETIQ.DB")),
                                                                  QStringLiteral("ORBEN"));
    formula::Cree_schema_formulation(*etiquettes);
    etiquettes->Execute(QStringLiteral("INSERT INTO ST_LBL (NR, SP_NR) VALUES (900, 222)"));
    etiquettes->Execute(QStringLiteral("INSERT INTO LBL_TAAL (SP_NR, LBL_VE_NR, ST_LBL_NR_CURR) VALUES (5, 1, 900)"));
    Ligne(QStringLiteral("LBL_TAAL"), QStringLiteral("SP_NR,LBL_VE_NR,ST_LBL_NR_CURR"), {5, 1, 800});

    EXPECT_EQ(Renvoie_formule_etiquette(900), QStringLiteral("111"));  // none set
    foundation::OraDatabaseOrigEtiq = etiquettes;
    EXPECT_EQ(Renvoie_formule_etiquette(900), QStringLiteral("222"));
    EXPECT_EQ(Renvoie_etiquette_courante("5", 1), 900);
    etiquettes->Ferme();
    EXPECT_EQ(Renvoie_formule_etiquette(900), QStringLiteral("111"));
    EXPECT_EQ(Renvoie_etiquette_courante("5", 1), 800);
    foundation::configuration_site.PROVIDER = QStringLiteral("OO4O");
    EXPECT_EQ(Renvoie_formule_etiquette(900), QString());  // the closed label connection
    EXPECT_EQ(Renvoie_etiquette_courante("5", 1), 800);    // tests the connection whatever the provider
    foundation::OraDatabaseOrigEtiq.reset();
}

}  // namespace
