// The text formats' writers, line for line.
#include "label_delivery/formats/text_formats.h"

#include <gtest/gtest.h>

namespace {

using namespace label_delivery;

// Builds one label line in which just the text and the tag vary; number, product name, product
// code and version are fixed because expected results further down spell them out. The code P2200
// comes back as "num*P2200", the version 3 as "ver*3" in ETQ and matches the "/3" of the ZEFT
// article line, and the product name fills the second LIM field. Changing a value here means
// changing those strings too.
labels::Type_ligne_etiquette_simplifiee Ligne(const QString& texte, const QString& balise = QString()) {
    labels::Type_ligne_etiquette_simplifiee l;
    l.numero_etiquette = 2200;
    l.nom_produit = QStringLiteral("ALIMENT VOLAILLES");
    l.code_produit = QStringLiteral("P2200");
    l.version_affichee = 3;
    l.texte = texte;
    l.balise = balise;
    return l;
}

TEST(FormatEtq, NomDuFichier) {
    // The name is the code, then the product name, then ".ETQ". The cases fix what happens to each
    // special character: "%", "*" and the backslash vanish, "/" becomes "-" and ":" becomes "_",
    // while dots and accented letters stay.
    const struct {
        const char *code, *nom, *fichier;
    } cas[] = {
        {"P2200", "ALIMENT 50% A/B", "P2200ALIMENT 50 A-B.ETQ"},
        {"P*22", "BLÉ\\MAÏS", "P22BLÉMAÏS.ETQ"},
        {"P22", "../X:Y", "P22..-X_Y.ETQ"},  // never another folder
    };
    // The literals hold accented letters in UTF-8, so fromUtf8 is needed; a Latin-1 conversion
    // would turn each of them into two characters.
    for (const auto& c : cas)
        EXPECT_EQ(Nom_fichier_etq(QString::fromUtf8(c.code), QString::fromUtf8(c.nom)), QString::fromUtf8(c.fichier));
}

TEST(FormatEtq, LignesBaliseesEtLargesDe80) {
    // With the 8 blanks between them these make 88 characters. Reaching 80 would leave no blank at
    // all, so the run shrinks to its minimum of one and the line comes out at 81, not truncated.
    const QString long_a(40, u'A'), long_b(40, u'B');
    const labels::Lignes_simplifiees lignes{
        Ligne(QStringLiteral("ALIMENT VOLAILLES"), QStringLiteral("art*")),
        Ligne(QStringLiteral("Constituants analytiques")),
        Ligne(QStringLiteral("Protéine brute          16.5 %"), QStringLiteral("gar*")),
        Ligne(QStringLiteral("Oligo-éléments"), QStringLiteral("zz*")),
        Ligne(QStringLiteral("VITAMINES")),
        Ligne(QStringLiteral("N° 12"), QStringLiteral("ver*")),
        Ligne(long_a + QString(8, u' ') + long_b),  // 88 characters: the run keeps one blank
        Ligne(QStringLiteral("Fin          ")),     // blanks at the end: nothing follows them
    };
    // The code and version lines come first, whatever the label holds. An untagged or
    // unknown-tagged line may get its tag from its text ("zz*" on "Oligo-éléments" gives "add*"),
    // and an incoming "ver*" becomes "rev*". The width of 80 leaves out the tag: 14 characters of
    // name, 60 blanks and 6 of value. Single blanks, as in "ALIMENT VOLAILLES", are not stretched.
    EXPECT_EQ(Lignes_etq(lignes), (QStringList{
                                      "num*P2200",
                                      "ver*3",
                                      "art*ALIMENT VOLAILLES",
                                      "gar*Constituants analytiques",
                                      "gar*Protéine brute" + QString(60, u' ') + "16.5 %",
                                      "add*Oligo-éléments",
                                      "add*VITAMINES",
                                      "rev*N° 12",
                                      long_a + " " + long_b,
                                      "Fin          ",
                                  }));
}

TEST(FormatLim, UneLigneParLigneDEtiquette) {
    const labels::Lignes_simplifiees lignes{Ligne(QStringLiteral("ALIMENT VOLAILLES")),
                                            Ligne(QStringLiteral("Protéine | brute 16 %"))};
    // The third field counts the label's lines from 1. A "|" inside a text turns into one blank,
    // so " | " gives three blanks and the line still has its four separators.
    EXPECT_EQ(Lignes_lim(QStringLiteral("E22001"), lignes),
              (QStringList{"E22001|ALIMENT VOLAILLES|1|ALIMENT VOLAILLES|",
                           "E22001|ALIMENT VOLAILLES|2|Protéine   brute 16 %|"}));
}

// Whatever a label's texts hold (a bare CR, a line feed, a "|", any control character), each
// writer keeps its format's structure: as many lines as for plain texts, none broken, and the
// "|"-separated lines with their own number of fields.
TEST(FormatsTexte, StructureGardeeQuelQueSoitLeTexte) {
    const QString hostiles[] = {QStringLiteral("Protéine\rbrute 16 %"), QStringLiteral("a\nb"),
                                QStringLiteral("a|b||c"), QStringLiteral("\x01\x1a\x7f\t"), QStringLiteral("x\r\n|\r")};
    // The hostile text goes into every place a writer might copy from: text, tag, product code and
    // product name. The "Cendres ... 5 %" line surrounds it with a name, a value and a unit, so
    // that the splitting of guaranteed values meets it too.
    const auto Label = [](const QString& texte, const QString& balise_texte) {
        labels::Lignes_simplifiees lignes{
            Ligne(texte, QStringLiteral("GAR,GAR")),
            Ligne(QStringLiteral("Cendres ") + texte + QStringLiteral(" 5 %"), QStringLiteral("ADD") + balise_texte),
            Ligne(texte, QStringLiteral("GPC")), Ligne(texte, QStringLiteral("art*"))};
        for (auto& l : lignes) {
            l.code_produit = QStringLiteral("P") + texte;
            l.nom_produit = texte;
        }
        return lignes;
    };
    // Tells whether a line still holds a control character, DEL included. "|" is not looked for
    // here, since it is legitimate as a separator; the field counts cover it.
    const auto Casse = [](const QStringList& lignes) {
        for (const QString& l : lignes)
            for (const QChar c : l)
                if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
        return false;
    };
    for (const QString& texte : hostiles) {
        SCOPED_TRACE(texte.toStdString());
        const labels::Lignes_simplifiees lignes = Label(texte, texte);
        // The same label with blanks in place of what the formats cannot carry.
        QString propre = texte;
        // Each character is replaced one for one, so both labels have texts of equal length, and
        // cuts made by length should give the same number of lines.
        for (QChar& c : propre)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == u'|') c = u' ';
        const labels::Lignes_simplifiees sain = Label(propre, propre);
        const QStringList etq = Lignes_etq(lignes);
        EXPECT_EQ(etq.size(), Lignes_etq(sain).size());
        EXPECT_FALSE(Casse(etq)) << etq.join('\n').toStdString();
        // The label code is hostile as well, since it is copied into the first field of each line.
        const QStringList lim = Lignes_lim(QStringLiteral("E|22\r"), lignes);
        EXPECT_EQ(lim.size(), qsizetype(lignes.size()));
        EXPECT_FALSE(Casse(lim));
        for (const QString& l : lim) EXPECT_EQ(l.count(u'|'), 4) << l.toStdString();
        for (const Format_balise f : {Format_balise::All, Format_balise::Kelpo}) {
            const QStringList balisees = Lignes_format_balise(lignes, QStringLiteral("F|\r"), f).lignes;
            EXPECT_EQ(balisees.size(), Lignes_format_balise(sain, QStringLiteral("F"), f).lignes.size());
            EXPECT_FALSE(Casse(balisees));
            // The count of 8 holds for ALL alone: KELPO mixes fixed-column lines without any "|"
            // with GPC lines that have them.
            if (f == Format_balise::All) {
                for (const QString& l : balisees) EXPECT_EQ(l.count(u'|'), 8) << l.toStdString();
            }
        }
        const QStringList zeft = Lignes_zeft(lignes).lignes;
        EXPECT_EQ(zeft.size(), Lignes_zeft(sain).lignes.size());
        EXPECT_FALSE(Casse(zeft));
    }
}

TEST(FormatAll, NomValeurUnite) {
    const struct {
        const char *texte, *nom, *valeur, *unite;
    } cas[] = {
        {"Protéine brute 16.5 %", "Protéine brute", "16.5", "%"},
        {"Matières grasses brutes 3,5 %", "Matières grasses brutes", "3,5", "%"},
        {"Vitamine A   10000 UI/kg", "Vitamine A", "10000", "UI/kg"},
        {"Cuivre (sulfate) 25 mg par kg", "Cuivre (sulfate)", "25", "mg par kg"},
        {"E 672 Vitamine A", "E", "672", "Vitamine A"},
        {"Calcium 0.8", "Calcium 0.8", "", ""},  // a value needs a unit after it
        {"Sodium", "Sodium", "", ""},
        {"", "", "", ""},
    };
    // The first number followed by a unit is the value, which is why "E 672 Vitamine A" splits at
    // 672. The value stays text, with its decimal comma or point as written, and the blanks around
    // it are dropped.
    for (const auto& c : cas)
        EXPECT_EQ(Decoupe_nom_valeur_unite(QString::fromUtf8(c.texte)),
                  (Nom_valeur_unite{QString::fromUtf8(c.nom), QString::fromUtf8(c.valeur), QString::fromUtf8(c.unite)}))
            << c.texte;
}

TEST(FormatAll, PartiesGpc) {
    // The joined text has its last "/" at index 152, within the first 200 characters, so the first
    // part is the 152 characters before it and the two blanks after it are trimmed from the
    // second.
    const QString a(150, u'a'), b(120, u'b');
    EXPECT_EQ(Parties_gpc(QString(450, u'x')),
              (QStringList{QString(200, u'x'), QString(200, u'x'), QString(50, u'x')}));
    // Cut at the last "/" of the first 200, which goes; the next part is trimmed.
    EXPECT_EQ(Parties_gpc(a + "/x/" + "  " + b), (QStringList{a + "/x", b}));
    // A text that fits in one part is not cut, even at a "/".
    EXPECT_EQ(Parties_gpc("blé / maïs"), QStringList{"blé / maïs"});
    EXPECT_TRUE(Parties_gpc(QString()).isEmpty());
}

// Record 18: the counters of the sections and sub-tags, the GPC parts, and the name, value and
// unit of the guaranteed values; KELPO's lines of fixed columns.
TEST(FormatAll, Record18EtKelpo) {
    const QString gpc(450, u'g');
    const labels::Lignes_simplifiees lignes{
        Ligne(QStringLiteral("ALIMENT VOLAILLES")),  // no tag: not written
        Ligne(QStringLiteral("Protéine brute 16.5 %"), QStringLiteral("GAR,GAR")),
        Ligne(QStringLiteral("Cellulose brute 4 %"), QStringLiteral("GAR,GAR")),
        Ligne(QStringLiteral("Humidité"), QStringLiteral("GAR,HUM")),
        Ligne(QStringLiteral("Vitamine A 10000 UI/kg"), QStringLiteral("ADD")),
        Ligne(gpc, QStringLiteral("GPC")),
    };
    // Start of an expected line: the label code padded to 15 characters, the record number, then
    // section and sub-tag, each with its counter, and the part number. Numbers are right-aligned
    // on 3 characters.
    const auto prefixe = [](const char* section, int cs, const char* sous, int ct, int partie) {
        return QStringLiteral("F2200          |18|%1|%2|               |%3|%4|%5|")
            .arg(QLatin1String(section))
            .arg(cs, 3)
            .arg(QLatin1String(sous))
            .arg(ct, 3)
            .arg(partie, 3);
    };
    const Lignes_balisees all = Lignes_format_balise(lignes, QStringLiteral("F2200"), Format_balise::All);
    EXPECT_TRUE(all.balisee);
    // The section counter runs on through "GAR,HUM" (3) while the sub-tag counter restarts at 1; a
    // new section restarts both. "ADD" without a comma serves as its own sub-tag. "Humidité" has
    // no value, so it gives one line instead of three: 3 + 3 + 1 + 3 + 3 = 13.
    EXPECT_EQ(all.lignes, (QStringList{
                              prefixe("GAR", 1, "GAR", 1, 1) + "Protéine brute",
                              prefixe("GAR", 1, "GAR", 1, 2) + "16.5",
                              prefixe("GAR", 1, "GAR", 1, 3) + "%",
                              prefixe("GAR", 2, "GAR", 2, 1) + "Cellulose brute",
                              prefixe("GAR", 2, "GAR", 2, 2) + "4",
                              prefixe("GAR", 2, "GAR", 2, 3) + "%",
                              prefixe("GAR", 3, "HUM", 1, 1) + "Humidité",
                              prefixe("ADD", 1, "ADD", 1, 1) + "Vitamine A",
                              prefixe("ADD", 1, "ADD", 1, 2) + "10000",
                              prefixe("ADD", 1, "ADD", 1, 3) + "UI/kg",
                              prefixe("GPC", 1, "GPC", 1, 1) + QString(200, u'g'),
                              prefixe("GPC", 1, "GPC", 1, 2) + QString(200, u'g'),
                              prefixe("GPC", 1, "GPC", 1, 3) + QString(50, u'g'),
                          }));

    const Lignes_balisees kelpo = Lignes_format_balise(lignes, QString(), Format_balise::Kelpo);
    // Tag, name cut or padded to 60, value right-aligned on 10, a blank, then the unit. An empty
    // value still fills its column, so "Humidité" ends with 11 blanks after the name column.
    const auto ligne_kelpo = [](const char* tag, const QString& nom, const char* valeur, const char* unite) {
        return QLatin1String(tag) + nom.leftJustified(60, u' ', true) + QStringLiteral("%1").arg(valeur, 10) + " " +
               QString::fromUtf8(unite);
    };
    // Four guaranteed or additive lines, name, value and unit together, plus the three GPC parts.
    // It is an ASSERT because index 4 is read below.
    ASSERT_EQ(kelpo.lignes.size(), 7);
    EXPECT_EQ(kelpo.lignes.mid(0, 4),
              (QStringList{ligne_kelpo("gar*", "Protéine brute", "16.5", "%"),
                           ligne_kelpo("gar*", "Cellulose brute", "4", "%"), ligne_kelpo("gar*", "Humidité", "", ""),
                           ligne_kelpo("add*", "Vitamine A", "10000", "UI/kg")}));
    // GPC parts keep the record 18 layout in KELPO; the empty label code becomes 15 blanks.
    EXPECT_EQ(kelpo.lignes[4], QString(15, u' ') + "|18|GPC|  1|               |GPC|  1|  1|" + QString(200, u'g'));

    EXPECT_FALSE(Lignes_format_balise({Ligne(QStringLiteral("ALIMENT"))}, {}, Format_balise::All).balisee);
}

TEST(FormatZeft, PairesDeBlancsEtMorceaux) {
    // Blanks go two by two: runs of 2 and 4 disappear and join the words, a run of 3 leaves one.
    EXPECT_EQ(Sans_paires_de_blancs(QStringLiteral("Blé  tendre   français    local")),
              QStringLiteral("Blétendre françaislocal"));
    const QString a(40, u'A'), x(45, u'X');
    const struct {
        QString texte;
        QStringList morceaux;
    } cas[] = {
        // The 41st character is inside a word: the piece ends with its last blank.
        {"1234567890 1234567890 1234567890 12345678 XYZ", {"1234567890 1234567890 1234567890 ", "12345678 XYZ"}},
        // The 41st is a blank: the cut falls at 40 and the next piece loses that blank.
        {a + " B", {a, "B"}},
        // One word longer than a piece.
        {x, {x.left(40), x.left(5)}},
        {"", {""}},
    };
    // An empty text gives one empty piece, whereas Parties_gpc gives no part for it.
    for (const auto& c : cas) EXPECT_EQ(Morceaux_zeft(c.texte), c.morceaux) << c.texte.toStdString();
}

TEST(FormatZeft, LignesBaliseesEtVides) {
    const labels::Lignes_simplifiees lignes{
        Ligne(QStringLiteral("ALIMENT  VOLAILLES"), QStringLiteral("art*")),
        Ligne(QStringLiteral("Sans balise")),
        Ligne(QString()),
        Ligne(QStringLiteral("Protéine brute 16 %"), QStringLiteral("gar*")),
        Ligne(QString(), QStringLiteral("gar*")),
    };
    const Lignes_balisees z = Lignes_zeft(lignes);
    EXPECT_TRUE(z.balisee);
    // An untagged line is left out if it has text but kept as an empty line if it has none, and a
    // tagged empty line leaves its bare tag. Five lines in, four out.
    EXPECT_EQ(z.lignes, (QStringList{"art*ALIMENTVOLAILLES/3", "", "gar*Protéine brute 16 %", "gar*"}));
    EXPECT_FALSE(Lignes_zeft({Ligne(QStringLiteral("Sans balise"))}).balisee);
}

}  // namespace
