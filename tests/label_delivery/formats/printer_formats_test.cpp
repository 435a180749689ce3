// The label-printer files' headers, counts and plain-text form, byte for byte (code page 850).
#include "label_delivery/formats/printer_formats.h"

#include <gtest/gtest.h>

namespace {

using namespace label_delivery;

labels::Type_ligne_etiquette_simplifiee Premiere() {
    labels::Type_ligne_etiquette_simplifiee l;
    l.numero_etiquette = 2200;
    l.nom_produit = QStringLiteral("ALIMENT PORCELETS É");
    l.numero_formule = QStringLiteral("22000003");
    return l;
}

const QDateTime maintenant(QDate(2026, 12, 4), QTime(9, 5, 7));

TEST(FormatDmp, EnteteDUneEtiquette) {
    EXPECT_EQ(Joint_lignes_octets(Entete_dmp(Premiere(), QStringLiteral("22003_EN"), QString(), maintenant)),
              QByteArray(" WK  09:05\r\n"
                         " DMP 04-DEC-26\r\n"
                         "2200 ,ALIMENT PORCELETS \x90\r\n"
                         "22003_EN,   0,   0,   0,2200,   0,   0,   0,   0,22003_EN,    \r\n"
                         "   0,\r\n"));
    // The printer code of the third line.
    const struct {
        const char* site;
        const char* code;
    } cas[] = {{"130", "22000003"}, {"530", "22000003"}, {"143", "22000003"}, {"144", "22000003"},
               {"71", "22003"},     {"22", ""},          {"1300", ""}};
    for (const auto& c : cas)
        EXPECT_EQ(Code_imprimante_dmp(QLatin1String(c.site), QStringLiteral("22003"), Premiere()),
                  QLatin1String(c.code))
            << c.site;
    EXPECT_EQ(Entete_dmp(Premiere(), "22003", "22000003", maintenant)[2],
              QByteArray("22000003,ALIMENT PORCELETS \x90"));
}

// Each block's count line gets the number of its text lines, an empty block "   0,".
TEST(FormatDmp, CompteDesLignes) {
    Lignes_octets fichier = Entete_dmp(Premiere(), "A1", {}, maintenant);
    fichier << "    2,ALIMENT"
            << "    3,Prot\x82ine 16 %";
    fichier << Entete_dmp(Premiere(), "A2", {}, maintenant);
    fichier << Entete_dmp(Premiere(), "A3", {}, maintenant) << "    2,FIN";
    const Lignes_octets compte = Compte_lignes_dmp(fichier);
    ASSERT_EQ(compte.size(), fichier.size());
    EXPECT_EQ(compte[4], "   2,");
    EXPECT_EQ(compte[6], "    3,Prot\x82ine 16 %");
    EXPECT_EQ(compte[11], "   0,");
    EXPECT_EQ(compte[16], "   1,");
    // A file cut inside its header keeps what it has, with a count.
    EXPECT_EQ(Compte_lignes_dmp({" WK  09:05", " DMP 04-DEC-26"}),
              (Lignes_octets{" WK  09:05", " DMP 04-DEC-26", "   0,"}));
}

TEST(FormatNc, EntetesEtComptes) {
    EXPECT_EQ(Joint_lignes_octets(Entete_fichier_nc("22", "L'ISLE", maintenant)), QByteArray("\"SLABEL\", \r\n"
                                                                                             "22,\"L'ISLE\", \r\n"
                                                                                             "\"WL\", \r\n"
                                                                                             "\"EXP\", \r\n"
                                                                                             "\"04/12/26\", \r\n"
                                                                                             "\"09:05:07\", \r\n"
                                                                                             "3,0,0,1, \r\n"));
    EXPECT_EQ(Joint_lignes_octets(Entete_slabel(Premiere(), "22003", maintenant.date())),
              QByteArray("\"22003\", \r\n"
                         "\"ALIMENT PORCELETS \x90\", \r\n"
                         "5, \r\n"
                         "\"04/12/26\", \r\n"
                         "\"04/12/26\", \r\n"
                         "\" \", \r\n"
                         "0, \r\n0, \r\n0, \r\n0, \r\n0, \r\n"));

    Lignes_octets fichier = Entete_fichier_nc("22", "L'ISLE", maintenant);
    fichier << Entete_slabel(Premiere(), "A1", maintenant.date()) << "9,\"ALIMENT\", "
            << "1,\"Prot\x82ine\", "
            << "1,\"\", ";
    fichier << Entete_slabel(Premiere(), "A2", maintenant.date()) << "9,\"FIN\", ";
    const Lignes_octets compte = Compte_lignes_slabel(fichier);
    ASSERT_EQ(compte.size(), fichier.size());
    EXPECT_EQ(compte.mid(13, 5), (Lignes_octets{"3, ", "3, ", "0, ", "0, ", "3, "}));
    EXPECT_EQ(compte.mid(27, 5), (Lignes_octets{"1, ", "1, ", "0, ", "0, ", "1, "}));
    EXPECT_EQ(compte.mid(0, 7), fichier.mid(0, 7));
}

// A product name, label code or printer code holding a bare CR, a line feed, a control character
// or (NC) a double quote keeps the headers' lines and fields: each header has its number of lines
// once the whole file is cut at its line ends, no byte below a blank, and NC's quoted fields hold
// two double quotes.
TEST(FormatsImprimante, EntetesGardesQuelQueSoitLeTexte) {
    labels::Type_ligne_etiquette_simplifiee l = Premiere();
    l.nom_produit = QStringLiteral("ALIMENT\rPORC \"X\"\n\x01");
    const Lignes_octets dmp = Entete_dmp(l, QStringLiteral("22\r003"), QStringLiteral("CODE\r\n"), maintenant);
    const Lignes_octets nc = Entete_fichier_nc("22\r", "L'ISLE\r\"", maintenant) +
                             Entete_slabel(l, QStringLiteral("22\"\n003"), maintenant.date());
    for (const Lignes_octets* entete : {&dmp, &nc}) {
        const Lignes_octets relues = Decoupe_lignes_octets(Joint_lignes_octets(*entete));
        EXPECT_EQ(relues.size(), entete->size());
        for (const QByteArray& ligne : relues) {
            for (const char c : ligne) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << ligne.toStdString();
            if (entete == &nc && ligne.contains('"')) {
                EXPECT_EQ(ligne.count('"'), 2) << ligne.toStdString();
            }
        }
    }
    EXPECT_EQ(dmp[2], QByteArray("CODE  ,ALIMENT PORC \"X\"  "));
    EXPECT_EQ(nc[8], QByteArray("\"ALIMENT PORC 'X'  \", "));

    // A label code or printer code beginning with " WK" or " DMP" (found by the label formats' fuzz
    // target) would start another block for the counts and the ETI file: the label keeps its block.
    Lignes_octets fichier = Entete_dmp(l, QStringLiteral(" WK1"), QStringLiteral(" DMP"), maintenant);
    fichier << "    2,ALIMENT";
    EXPECT_EQ(fichier[2], QByteArray("DMP,ALIMENT PORC \"X\"  "));
    EXPECT_EQ(fichier[3].left(9), QByteArray("WK1  ,   "));
    const Lignes_octets compte = Compte_lignes_dmp(fichier);
    ASSERT_EQ(compte.size(), fichier.size());
    EXPECT_EQ(compte[4], "   1,");
    EXPECT_EQ(Nettoie_fichier_eti(compte, false, [](const QString& t) { return t; }).nb_lignes, 4);
}

// ETI: the DMP file as plain text. Site 30 gives 80-character lines without line ends, without
// headers, dates or fields; the other sites drop only the " WK" and " DMP" lines.
TEST(FormatEti, FichierNettoye) {
    Lignes_octets dmp = Entete_dmp(Premiere(), "A1", {}, maintenant);
    dmp[4] = "   4,";
    dmp << "    2,ALIMENT"
        << "    3,Lot DD/MM/YY"
        << "    3,Date(dd/mm/yy)"
        << "    3,Prot\x82ine 16 %"
        << "    1,Poids \xF5QTE";
    const auto interprete = [](const QString& t) { return t + QStringLiteral("<"); };

    const Fichier_eti site_30 = Nettoie_fichier_eti(dmp, true, interprete);
    EXPECT_EQ(site_30.nb_lignes, 2);
    EXPECT_EQ(site_30.contenu,
              "2ALIMENT" + QByteArray(72, ' ') + "<" + "3Prot\x82ine 16 %" + QByteArray(66, ' ') + "<\r\n");

    const Fichier_eti ailleurs = Nettoie_fichier_eti(dmp, false, interprete);
    EXPECT_EQ(ailleurs.contenu, QByteArray("2200 ,ALIMENT PORCELETS \x90<\r\n"
                                           "A1   ,   0,   0,   0,2200,   0,   0,   0,   0,A1,    <\r\n"
                                           "   4,<\r\n"
                                           "    2,ALIMENT<\r\n"
                                           "    3,Lot DD/MM/YY<\r\n"
                                           "    3,Date(dd/mm/yy)<\r\n"
                                           "    3,Prot\x82ine 16 %<\r\n"
                                           "    1,Poids \xF5QTE<\r\n"));
}

}  // namespace
