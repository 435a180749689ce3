/*
 * Exercises Lit_etiquette_importee, which reads an imported label from the label base for the
 * current factory. Rows go into IMPORT_ETIQ_ENT (headers) and IMPORT_ETIQUETTE (lines). With index
 * 0 the function picks the label with the latest import date from the headers and returns its
 * index; with an index given it goes straight to the lines. Besides the caller's vector it sets
 * the shared globals etiquette_recto_verso, nb_lignes_etiquette, lignes_etiquette and
 * largeur_etiquette, so these are checked right after each call.
 */
#include "formula/labels/imported_labels.h"

#include <gtest/gtest.h>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_schema.h"
#include "foundation/databases/connections.h"

using namespace formula;

namespace {

// The label base of a factory of site 35, a stand-in of its own, with two imported labels of the
// product "TG-12" (index 1 imported first, index 2 later), one of another site and one header
// without lines.
class Etiquettes_importees : public ::testing::Test {
protected:
    void SetUp() override {
        base = platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin(QStringLiteral("ETIQUETTES.DB")),
                                                           QStringLiteral("QIR"));
        // The tables must exist before the first Entete or Ligne call, and the global connection
        // must be set before any label is read.
        Cree_schema_etiquettes_importees(*base);
        foundation::OraDatabaseOrigEtiq = base;
        factories::usine.CODE_USINE_ORBEN = QStringLiteral("35");
        Entete("35", "TG-12", 1, "TRUIE GESTANTE", 3, "2026-11-02 08:00:00");
        Entete("35", "TG-12", 2, "TRUIE GESTANTE V2", 4, "2026-12-01 09:00:00");
        // Same product code and the latest date of all three TG-12 headers: it would win if the
        // header search did not filter on the site.
        Entete("36", "TG-12", 7, "AUTRE SITE", 9, "2026-12-10 09:00:00");
        Entete("35", "VIDE", 1, "SANS LIGNES", 1, "2026-12-01 09:00:00");
        Ligne("35", "TG-12", 1, 1, "Ancienne étiquette", 80, 10);
        Ligne("35", "TG-12", 2, 2, "Protéine\tbrute 16 %", 90, 10);
        Ligne("35", "TG-12", 2, 1, "TRUIE GESTANTE V2", 100, 20);
        Ligne("35", "TG-12", 2, 3, "==========", 60, 0);
        Ligne("36", "TG-12", 7, 1, "Autre site", 100, 0);
    }

    // Adds one label header. The date is passed as text, which lets a test store it in another
    // notation.
    void Entete(const char* site, const char* code, int indice, const char* nom, int version, const char* date) {
        base->Execute(QStringLiteral("INSERT INTO IMPORT_ETIQ_ENT (IETIE_CUSI, IETIE_CODE, IETIE_IND, IETIE_LIB, "
                                     "IETIE_VENR, IETIE_DATE) VALUES (?, ?, ?, ?, ?, ?)"),
                      {QLatin1String(site), QString::fromUtf8(code), indice, QString::fromUtf8(nom), version,
                       QLatin1String(date)});
    }
    void Ligne(const char* site, const char* code, int indice, int numero, const char* texte, int largeur, int marge) {
        base->Execute(QStringLiteral("INSERT INTO IMPORT_ETIQUETTE (IETIQ_CUSI, IETIQ_CODE, IETIQ_IND, IETIQ_LIGNE, "
                                     "IETIQ_TEXTE, IETIQ_POLICE, IETIQ_TAILLE, IETIQ_GRAS, IETIQ_SOULIGNE, "
                                     "IETIQ_ITALIQUE, IETIQ_STRIKEOUT, IETIQ_MARGE, IETIQ_LARGEUR, IETIQ_ALIGNEMENT) "
                                     "VALUES (?, ?, ?, ?, ?, 'Arial', 9.5, ?, 0, 1, 0, ?, ?, 2)"),
                      {QLatin1String(site), QString::fromUtf8(code), indice, numero, QString::fromUtf8(texte),
                       numero == 1 ? 1 : 0, marge, largeur});
    }
    static QStringList Textes(const std::vector<Type_ligne_etiquette_simplifiee>& lignes) {
        QStringList t;
        for (const auto& l : lignes) t << l.texte;
        return t;
    }

    // The connection also held by foundation::OraDatabaseOrigEtiq, kept here so that tests can
    // insert rows and lend it to OraDatabaseOrig.
    platform::Connexion_ptr base;
};

TEST_F(Etiquettes_importees, LaDerniereEtiquetteImporteeDuProduit) {
    // Filled beforehand so that the check below proves the call empties this shared list.
    lignes_etiquette.resize(3);
    std::vector<Type_ligne_etiquette_simplifiee> lignes;
    int16_t indice = 0;
    ASSERT_EQ(Lit_etiquette_importee(QStringLiteral("TG-12"), lignes, indice), 3);
    EXPECT_EQ(indice, 2);
    ASSERT_EQ(lignes.size(), 3u);
    // The tab stored in the second text comes back as a blank.
    EXPECT_EQ(Textes(lignes), (QStringList{"TRUIE GESTANTE V2", "Protéine brute 16 %", "=========="}));
    const Type_ligne_etiquette_simplifiee& l = lignes[0];
    // The label number is the index found; the product name and displayed version come from the
    // header, the style fields from the line itself.
    EXPECT_EQ(l.numero_etiquette, 2);
    EXPECT_EQ(l.nom_produit, QStringLiteral("TRUIE GESTANTE V2"));
    EXPECT_EQ(l.code_produit, QStringLiteral("TG-12"));
    EXPECT_EQ(l.version_affichee, 4);
    EXPECT_EQ(l.police, QStringLiteral("Arial"));
    EXPECT_EQ(l.taille, 9.5);
    EXPECT_TRUE(l.gras);
    EXPECT_FALSE(l.souligne);
    EXPECT_TRUE(l.italique);
    EXPECT_FALSE(l.barre);
    EXPECT_EQ(l.marge, 20);
    EXPECT_EQ(l.largeur, 100);
    EXPECT_EQ(l.alignement, 2);
    EXPECT_EQ(l.version_interne, 0);
    EXPECT_EQ(l.numero_formule, QString());
    EXPECT_FALSE(lignes[1].gras);
    EXPECT_TRUE(etiquette_recto_verso);
    EXPECT_EQ(nb_lignes_etiquette, 3);
    EXPECT_TRUE(lignes_etiquette.empty());
    EXPECT_EQ(largeur_etiquette, 130);  // 100 + 20 = 120, taken as 130
}

// With an index given, the older label is read although a later one exists. The fields that come
// from the header stay at their defaults, an empty name and version 0. The width is 80 + 10 = 90.
TEST_F(Etiquettes_importees, UnIndiceDonneNeLitPasLEntete) {
    std::vector<Type_ligne_etiquette_simplifiee> lignes;
    int16_t indice = 1;
    ASSERT_EQ(Lit_etiquette_importee(QStringLiteral("TG-12"), lignes, indice), 1);
    EXPECT_EQ(indice, 1);
    EXPECT_EQ(lignes[0].texte, QStringLiteral("Ancienne étiquette"));
    EXPECT_EQ(lignes[0].nom_produit, QString());
    EXPECT_EQ(lignes[0].version_affichee, 0);
    EXPECT_FALSE(etiquette_recto_verso);
    EXPECT_EQ(largeur_etiquette, 90);
}

TEST_F(Etiquettes_importees, LargeurDeLEtiquette) {
    struct Cas {
        int largeur, marge;
        double attendue;
    };
    // The width is that of the widest line, text plus margin. Only a sum of exactly 120 is
    // changed, to 130: 100 + 20 and 60 + 60 both give 130, while 121 and 119 stay as they are.
    const Cas cas[] = {{100, 20, 130}, {100, 21, 121}, {119, 0, 119}, {60, 60, 130}};
    int indice_cas = 10;
    for (const Cas& c : cas) {
        Ligne("35", "LARGE", indice_cas, 1, "ligne", c.largeur, c.marge);
        // A narrower line, 10 + 0, read after the wide one: it must not replace the width already
        // found.
        Ligne("35", "LARGE", indice_cas, 2, "courte", 10, 0);
        std::vector<Type_ligne_etiquette_simplifiee> lignes;
        // The product LARGE has no header, so each case needs an index of its own, other than 0,
        // to reach its lines.
        int16_t indice = int16_t(indice_cas++);
        ASSERT_EQ(Lit_etiquette_importee(QStringLiteral("LARGE"), lignes, indice), 2);
        EXPECT_EQ(largeur_etiquette, c.attendue) << c.largeur << "+" << c.marge;
    }
}

TEST_F(Etiquettes_importees, SansEtiquetteRienNEstLu) {
    std::vector<Type_ligne_etiquette_simplifiee> lignes(2);
    lignes[0].texte = QStringLiteral("avant");
    int16_t indice = 0;
    // A header without lines: 0, and the caller's lines stay as they were.
    EXPECT_EQ(Lit_etiquette_importee(QStringLiteral("VIDE"), lignes, indice), 0);
    // The header was found, so the index is set to 1 even though no line follows; a return of 0
    // does not mean the index is unchanged.
    EXPECT_EQ(indice, 1);
    ASSERT_EQ(lignes.size(), 2u);
    EXPECT_EQ(lignes[0].texte, QStringLiteral("avant"));
    // No header for this site.
    indice = 0;
    EXPECT_EQ(Lit_etiquette_importee(QStringLiteral("INCONNU"), lignes, indice), 0);
    EXPECT_EQ(indice, 0);
    // The other site's label is not this factory's.
    indice = 7;
    // The given index skips the headers, so this shows that the line query filters on the site
    // too.
    EXPECT_EQ(Lit_etiquette_importee(QStringLiteral("TG-12"), lignes, indice), 0);
    // No label connection: nothing is read, even with a formulation connection.
    foundation::OraDatabaseOrig = base;
    foundation::OraDatabaseOrigEtiq.reset();
    indice = 0;
    EXPECT_EQ(Lit_etiquette_importee(QStringLiteral("TG-12"), lignes, indice), 0);
    // The connection is a global that outlives the test, so it is released here.
    foundation::OraDatabaseOrig.reset();
}

// The product code is bound: a code with an apostrophe is read, and one made to widen the
// statement reads nothing.
TEST_F(Etiquettes_importees, LeCodeProduitEstLie) {
    Entete("35", "AGNEAU D'HERBE", 1, "AGNEAU", 1, "2026-12-01 09:00:00");
    Ligne("35", "AGNEAU D'HERBE", 1, 1, "Agneau d'herbe", 80, 5);
    std::vector<Type_ligne_etiquette_simplifiee> lignes;
    int16_t indice = 0;
    ASSERT_EQ(Lit_etiquette_importee(QStringLiteral("AGNEAU D'HERBE"), lignes, indice), 1);
    EXPECT_EQ(lignes[0].texte, QStringLiteral("Agneau d'herbe"));
    // Index 0 sends this code through the header query; the next one, with index 2, goes through
    // the line query alone. Both statements are thus tried.
    indice = 0;
    EXPECT_EQ(Lit_etiquette_importee(QStringLiteral("x' or 'a'='a"), lignes, indice), 0);
    indice = 2;
    EXPECT_EQ(Lit_etiquette_importee(QStringLiteral("x' or IETIQ_CODE <> 'y"), lignes, indice), 0);
}

// The latest label is told by its import date: a date that is none (as a hand-made row or a
// faulty import leaves it) makes every label of the product unreadable, with a message naming it,
// rather than any label taken as the latest. A date written another way is still a date, and the
// latest by date wins whatever its text.
TEST_F(Etiquettes_importees, UneDateDImportMalFormeeEstRefusee) {
    // Holds a line break and 40000 digits, to check that the message replaces control characters
    // and cuts the text short.
    const QString longue = QStringLiteral("2026-12-01\r\n") + QString(40000, u'9');
    const struct {
        QString date;
        QString vue;  // as the message shows it
    } mal_formees[] = {
        {QStringLiteral("2026-12--18 07:30:00"), QStringLiteral("2026-12--18 07:30:00")},
        {QStringLiteral("2026-13-01 00:00:00"), QStringLiteral("2026-13-01 00:00:00")},
        {QStringLiteral("2026-02-30 10:00:00"), QStringLiteral("2026-02-30 10:00:00")},
        {QStringLiteral("hier"), QStringLiteral("hier")},
        {longue, QStringLiteral("2026-12-01  999999999999999999999999999")},
    };
    int n = 10;
    for (const auto& c : mal_formees) {
        SCOPED_TRACE(c.vue.toStdString());
        // Each case has its own product, MAL-10, MAL-11 and so on, because one bad date blocks
        // every label of its product.
        const QByteArray code = QByteArray("MAL-") + QByteArray::number(n);
        Entete("35", code.constData(), 1, "ANCIENNE", 1, "2026-11-02 08:00:00");
        Entete("35", code.constData(), 2, "MAL DATEE", 2, "2026-11-03 08:00:00");
        // Only index 2 gets the bad date. Index 1 keeps a good one and has a line, so falling back
        // on it would return 1 and be noticed.
        base->Execute(
            QStringLiteral("UPDATE IMPORT_ETIQ_ENT SET IETIE_DATE = ? WHERE IETIE_CODE = ? AND IETIE_IND = 2"),
            {c.date, QString::fromLatin1(code)});
        Ligne("35", code.constData(), 1, 1, "Ancienne", 80, 10);
        Ligne("35", code.constData(), 2, 1, "Mal datée", 80, 10);
        std::vector<Type_ligne_etiquette_simplifiee> lignes(1);
        lignes[0].texte = QStringLiteral("avant");
        int16_t indice = 0;
        // Clears the messages of the previous case, since exactly one is expected for each.
        testsupport::Messages::Efface();
        testsupport::Messages::Repondre(platform::Reponse::Ok);
        EXPECT_EQ(Lit_etiquette_importee(QString::fromLatin1(code), lignes, indice), 0);
        EXPECT_EQ(indice, 0);
        ASSERT_EQ(lignes.size(), 1u);
        EXPECT_EQ(lignes[0].texte, QStringLiteral("avant"));
        ASSERT_EQ(testsupport::Messages::Textes().size(), 1);
        const QString message = testsupport::Messages::Textes()[0];
        // Only the first 20 characters of the date are compared. For the long one these are the
        // ten of the date, two blanks for the line break and eight digits.
        EXPECT_TRUE(message.startsWith(QStringLiteral("La date d'import \"")) && message.contains(c.vue.left(20)) &&
                    message.contains(QString::fromLatin1(code)) && message.size() < 400)
            << message.toStdString();
        ++n;
    }

    // Written day first, a later date than the one the text order puts first.
    testsupport::Messages::Efface();
    Entete("35", "JOUR", 1, "NOVEMBRE", 1, "2026-11-02 08:00:00");
    // As text "02/12/2026" sorts below "2026-11-02", so a comparison of strings would choose
    // November; as dates, 2 December is the later.
    Entete("35", "JOUR", 2, "DECEMBRE", 2, "02/12/2026 09:00:00");
    Ligne("35", "JOUR", 1, 1, "Novembre", 80, 10);
    Ligne("35", "JOUR", 2, 1, "Décembre", 80, 10);
    std::vector<Type_ligne_etiquette_simplifiee> lignes;
    int16_t indice = 0;
    ASSERT_EQ(Lit_etiquette_importee(QStringLiteral("JOUR"), lignes, indice), 1);
    EXPECT_EQ(indice, 2);
    EXPECT_EQ(lignes[0].texte, QStringLiteral("Décembre"));
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());
}

TEST_F(Etiquettes_importees, LaDateDImportVientDeLInsertion) {
    // The insertion leaves out IETIE_DATE, so the value counted below can only come from the table
    // itself. Without it such a header would have no date to be ranked by.
    base->Execute(
        QStringLiteral("INSERT INTO IMPORT_ETIQ_ENT (IETIE_CUSI, IETIE_CODE, IETIE_IND) VALUES ('35', 'N', 1)"));
    EXPECT_EQ(testsupport::Lignes(base, QStringLiteral("SELECT count(*) FROM IMPORT_ETIQ_ENT WHERE IETIE_CODE = 'N' "
                                                       "AND IETIE_DATE IS NOT NULL")),
              QStringList{"1"});
}

}  // namespace
