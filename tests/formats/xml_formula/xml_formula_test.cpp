// The XML formula document: its element tree, its key, and one file per formula or one named file.
#include "formats/xml_formula/xml_formula.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "factories/record/factory_record.h"
#include "formats/drivers/format_driver.h"
#include "formats/drivers/formats_fixture.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"

using namespace formats;
using formula::Type_formule;
using testformats::Exemple;
using testformats::Formats;
using testsupport::Messages;

namespace {

// The document as one line per start element: its path from the root, its attributes, its text.
QStringList Arbre(const QByteArray& document) {
    // chemin works as a stack: a start element pushes its name and an end element pops it, so
    // joining it gives the path of the element being read.
    QStringList r, chemin;
    QXmlStreamReader x(document);
    // The loop also ends on malformed XML, because QXmlStreamReader is at its end once it meets an
    // error. The hasError check after the loop is what tells a broken document from a complete
    // one.
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            chemin << x.name().toString();
            QString l = chemin.join('/');
            for (const auto& a : x.attributes()) l += QStringLiteral(" %1=%2").arg(a.name(), a.value());
            r << l;
        } else if (x.isEndElement()) {
            chemin.removeLast();
        } else if (x.isCharacters() && !x.isWhitespace()) {
            // Text goes to the line of the element started last, which is right as long as text
            // appears in leaf elements. Blank text is skipped, or the indentation between elements
            // would be added to those lines.
            r.last() += QStringLiteral(" = ") + x.text().toString();
        }
    }
    EXPECT_FALSE(x.hasError()) << qPrintable(x.errorString());
    return r;
}

// The document as Qt's XML writer makes it: the bytes the writer has always given.
QByteArray Document_de_reference(Type_formule f) {
    // Duplicates are merged first, as the expected document lists one line per material. The
    // formula is received by value, so the merge leaves the caller's copy alone.
    Fusionne_doublons(f);
    const QString cle = Cle_formule_xml(f);
    // The key replaces an empty name, and the result serves three times: for Name, for the
    // language description and for FactoryId.
    const QString nom = f.nom.isEmpty() ? cle : f.nom;
    QByteArray document;
    QXmlStreamWriter x(&document);
    // The line breaks and the indentation this adds belong to the comparison, which is made byte
    // for byte.
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("OrbenDocument"));
    x.writeStartElement(QStringLiteral("DocumentHeader"));
    x.writeTextElement(QStringLiteral("SchemaVersion"), QStringLiteral("0.0"));
    // The time comes from the platform clock, not the system's, so a test that fixes the clock
    // gets the same second here and in the document under test.
    x.writeTextElement(QStringLiteral("CreationDate"),
                       platform::Maintenant().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    x.writeEndElement();
    x.writeStartElement(QStringLiteral("Specifications"));
    x.writeStartElement(QStringLiteral("Specification"));
    x.writeTextElement(QStringLiteral("Id"), cle);
    x.writeTextElement(QStringLiteral("Name"), nom);
    x.writeStartElement(QStringLiteral("Descriptions"));
    x.writeStartElement(QStringLiteral("LanguageDescription"));
    x.writeAttribute(QStringLiteral("Id"), QStringLiteral("FR"));
    x.writeCharacters(nom);
    x.writeEndElement();
    x.writeEndElement();
    x.writeTextElement(QStringLiteral("FactoryId"), nom);
    x.writeStartElement(QStringLiteral("System"));
    x.writeAttribute(QStringLiteral("Id"), QStringLiteral("1"));
    x.writeCharacters(QStringLiteral("System 1"));
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
    x.writeStartElement(QStringLiteral("Formulae"));
    x.writeStartElement(QStringLiteral("Formula"));
    x.writeTextElement(QStringLiteral("Id"), cle);
    x.writeStartElement(QStringLiteral("RawMaterials"));
    // Lines are counted from 1, and so are the nutrients below. Entries beyond the count are
    // ignored even when they hold data.
    for (int i = 1; i <= f.nb_lignes; ++i) {
        const auto& m = f.lignes[i];
        // The attributes written next belong to this empty element, which needs no closing call:
        // the writer ends it when the following item begins.
        x.writeEmptyElement(QStringLiteral("RawMaterial"));
        x.writeAttribute(QStringLiteral("Id"), QString::number(m.numero_mp));
        x.writeAttribute(QStringLiteral("Name"), m.nom_mp);
        // CStr follows the decimal separator of the regional settings, so the number's text can
        // change with them. QString::number, used for the identifiers, does not.
        x.writeAttribute(QStringLiteral("PercentageRounded"), platform::CStr(m.pourcentage));
    }
    x.writeEndElement();
    x.writeStartElement(QStringLiteral("Nutrients"));
    for (int i = 1; i <= f.nb_nutriments; ++i) {
        const auto& n = f.nutriments[i];
        x.writeEmptyElement(QStringLiteral("Nutrient"));
        x.writeAttribute(QStringLiteral("Id"), QString::number(n.numero_nutriment));
        x.writeAttribute(QStringLiteral("Name"), n.nom_nutriment);
        x.writeAttribute(QStringLiteral("ValueRounded"), platform::CStr(n.valeur));
    }
    x.writeEndElement();
    // Formula, Formulae and OrbenDocument are still open at this point, and ending the document
    // closes them.
    x.writeEndDocument();
    return document;
}

TEST_F(Formats, XmlOctetsDuRedacteurXml) {
    // The document is written directly as bytes: the same bytes as Qt's XML writer, whatever the
    // texts hold (markup characters, accents, characters beyond Latin-1, controls, line breaks,
    // surrogates), with or without lines and nutrients.
    const QStringList textes{QString(),
                             QStringLiteral("ALIMENT VEAU 2"),
                             QStringLiteral("Veau <bio> & \"été\" l'œuf 5€ ]]>"),
                             QStringLiteral("ligne\r\ncoupée\tTAB"),
                             QStringLiteral("contrôle \x01\x1f fin"),
                             QStringLiteral("smiley \U0001F600 中"),
                             QString(QChar(0xd800)) + QStringLiteral(" seul"),
                             QStringLiteral("ÿ\u0080\u07ff\u0800\ufffd")};
    // The last text sits on the limits of UTF-8 lengths: U+0080 and U+07FF are the first and last
    // characters of two bytes, U+0800 the first of three. The lone U+D800 is half a surrogate
    // pair, which has no valid encoding of its own.
    for (const QString& t : textes) {
        for (int avec_lignes = 0; avec_lignes < 2; ++avec_lignes) {
            Type_formule f = Exemple();
            // The same text is placed in an element through the formula's name and in attributes
            // through the material and nutrient names, so both ways of writing it are compared.
            // The empty text also brings in the key as a name.
            f.nom = t;
            f.lignes[1].nom_mp = t;
            f.nutriments[2].nom_nutriment = t;
            f.nutriments[3].valeur = -1234.56789;
            // Only the counts are set to zero and the arrays keep their contents, so a writer that
            // went by the contents would still print the lines.
            if (!avec_lignes) {
                f.nb_lignes = 0;
                f.nb_nutriments = 0;
            }
            EXPECT_EQ(Document_formule_xml(f), Document_de_reference(f)) << qPrintable(t);
        }
    }
    // Plain ASCII is written eight characters at a time: each kind of character, at each place of
    // a text of 18, is written as the XML writer writes it.
    for (const QString& autre :
         {QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("&"), QStringLiteral("\""), QStringLiteral("\x01"),
          QStringLiteral("\x7f"), QStringLiteral("é"), QStringLiteral("€"), QStringLiteral("\U0001F600")})
        for (int place = 0; place < 18; ++place) {
            QString t = QStringLiteral("ABCDEFGHIJKLMNOPQR");
            // One letter is replaced, but the smiley takes two UTF-16 units, so that text grows to
            // 19 and the letters after it shift by one place.
            t.replace(place, 1, autre);
            Type_formule f = Exemple();
            f.nom = t;
            f.lignes[1].nom_mp = t;
            EXPECT_EQ(Document_formule_xml(f), Document_de_reference(f)) << qPrintable(t);
        }
    // Every length around the eight-character steps, plain or ending in a character to escape or
    // to widen: the last characters of a plain text are written over the bytes before them.
    for (int longueur = 1; longueur <= 26; ++longueur)
        for (const QString& fin : {QStringLiteral("Z"), QStringLiteral("&"), QStringLiteral("é")}) {
            // At length 1 the text is the ending alone. At 26 it holds three steps of eight and
            // two more characters. The source has 36 characters, so left() never runs short.
            const QString t = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ").left(longueur - 1) + fin;
            Type_formule f = Exemple();
            f.lignes[1].nom_mp = t;
            f.nutriments[1].nom_nutriment = t;
            EXPECT_EQ(Document_formule_xml(f), Document_de_reference(f)) << qPrintable(t);
        }
    // With a decimal comma in the settings, the values are written as CStr writes them.
    const QString separateur = platform::parametres_regionaux.separateur_decimal;
    platform::parametres_regionaux.separateur_decimal = QStringLiteral(",");
    Type_formule virgule = Exemple();
    virgule.nutriments[3].valeur = -1234.56789;
    // A very small percentage is included because CStr decides its notation, and the document has
    // to give the same text as CStr does.
    virgule.lignes[1].pourcentage = 1e-7;
    const QByteArray document_virgule = Document_formule_xml(virgule);
    EXPECT_EQ(document_virgule, Document_de_reference(virgule));
    // Equality alone would also hold if neither document used the comma. This line proves that the
    // setting reached the output.
    EXPECT_TRUE(document_virgule.contains("\"-1234,56789\"")) << document_virgule.constData();
    platform::parametres_regionaux.separateur_decimal = separateur;
    Type_formule d = testformats::Doublons();
    // The reference gets a fresh Doublons() and not d, so it does its own merge from the unmerged
    // lines, whatever the first call did to d.
    EXPECT_EQ(Document_formule_xml(d), Document_de_reference(testformats::Doublons()));
}

TEST_F(Formats, XmlArbreDeLExemple) {
    Type_formule f = Exemple();
    const QByteArray d = Document_formule_xml(f);
    // The declaration is checked on the bytes, since Arbre reports elements only and would not
    // show it.
    EXPECT_TRUE(d.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The key 1234007 is formula number 1234 followed by version 7 on three digits. Values carry
    // no padding: 60.5, 2250 and 0, where the tagged formats write fixed decimals.
    EXPECT_EQ(Arbre(d), QStringList({"OrbenDocument",
                                     "OrbenDocument/DocumentHeader",
                                     "OrbenDocument/DocumentHeader/SchemaVersion = 0.0",
                                     "OrbenDocument/DocumentHeader/CreationDate = 2026-12-14T09:30:15",
                                     "OrbenDocument/Specifications",
                                     "OrbenDocument/Specifications/Specification",
                                     "OrbenDocument/Specifications/Specification/Id = 1234007",
                                     "OrbenDocument/Specifications/Specification/Name = ALIMENT VEAU 2",
                                     "OrbenDocument/Specifications/Specification/Descriptions",
                                     "OrbenDocument/Specifications/Specification/Descriptions/LanguageDescription "
                                     "Id=FR = ALIMENT VEAU 2",
                                     "OrbenDocument/Specifications/Specification/FactoryId = ALIMENT VEAU 2",
                                     "OrbenDocument/Specifications/Specification/System Id=1 = System 1",
                                     "OrbenDocument/Formulae",
                                     "OrbenDocument/Formulae/Formula",
                                     "OrbenDocument/Formulae/Formula/Id = 1234007",
                                     "OrbenDocument/Formulae/Formula/RawMaterials",
                                     "OrbenDocument/Formulae/Formula/RawMaterials/RawMaterial Id=101 Name=BLE "
                                     "TENDRE PercentageRounded=60.5",
                                     "OrbenDocument/Formulae/Formula/RawMaterials/RawMaterial Id=202 Name=SOJA 48 "
                                     "PercentageRounded=39.5",
                                     "OrbenDocument/Formulae/Formula/Nutrients",
                                     "OrbenDocument/Formulae/Formula/Nutrients/Nutrient Id=13 Name=PROT "
                                     "ValueRounded=16.5",
                                     "OrbenDocument/Formulae/Formula/Nutrients/Nutrient Id=20 Name=ENERGIE "
                                     "ValueRounded=2250",
                                     "OrbenDocument/Formulae/Formula/Nutrients/Nutrient Id=31 Name=LYS "
                                     "ValueRounded=0"}));
}

// Each document is dated to its own second, the same second giving the same text.
TEST_F(Formats, XmlDateDeChaqueDocument) {
    // Sets the clock, builds a new document and returns its fourth line, which is CreationDate:
    // the root, the header and SchemaVersion come before it.
    const auto date = [](const QDateTime& instant) {
        platform::Fixe_horloge(instant);
        Type_formule f = Exemple();
        return Arbre(Document_formule_xml(f)).at(3);
    };
    const QDateTime t(QDate(2026, 12, 14), QTime(23, 59, 59, 400));
    EXPECT_EQ(date(t), "OrbenDocument/DocumentHeader/CreationDate = 2026-12-14T23:59:59");
    // 59.400 s plus 500 ms is 59.900 s: milliseconds are dropped, not rounded up, so the text
    // stays the same.
    EXPECT_EQ(date(t.addMSecs(500)), "OrbenDocument/DocumentHeader/CreationDate = 2026-12-14T23:59:59");
    // 600 ms more than t is exactly midnight, so seconds, minutes, hours and day change at once.
    // The offsets are counted from t, not from the previous step.
    EXPECT_EQ(date(t.addMSecs(600)), "OrbenDocument/DocumentHeader/CreationDate = 2026-12-15T00:00:00");
    // The clock goes back an hour here. The date has to follow it, so text kept from an earlier
    // document must not be used again merely because it is later.
    EXPECT_EQ(date(t.addSecs(-3600)), "OrbenDocument/DocumentHeader/CreationDate = 2026-12-14T22:59:59");
}

TEST_F(Formats, XmlCleNomVideDoublonsEtCaracteresSpeciaux) {
    struct Cas {
        int numero;
        int version;
        const char* cle;
    };
    // The version takes exactly three digits after the number: 0 becomes 000, 45 becomes 045, and
    // 1234 is cut to 123, which turns 9 and 1234 into 9123.
    for (const Cas& c : {Cas{1234, 7, "1234007"}, Cas{5, 0, "5000"}, Cas{88, 45, "88045"}, Cas{9, 1234, "9123"}}) {
        Type_formule f = Exemple();
        f.numero = c.numero;
        f.indice_version = static_cast<int16_t>(c.version);
        EXPECT_EQ(Cle_formule_xml(f), QString::fromLatin1(c.cle));
    }

    // No name: the key stands in; no nutrients and no lines: empty elements.
    Type_formule vide = Exemple();
    vide.nom.clear();
    vide.nb_lignes = 0;
    vide.nb_nutriments = 0;
    const QStringList a = Arbre(Document_formule_xml(vide));
    EXPECT_TRUE(a.contains("OrbenDocument/Specifications/Specification/Name = 1234007"));
    EXPECT_TRUE(a.contains("OrbenDocument/Specifications/Specification/FactoryId = 1234007"));
    EXPECT_TRUE(
        a.contains("OrbenDocument/Specifications/Specification/Descriptions/LanguageDescription Id=FR = 1234007"));
    // Nutrients as the last line means that no Nutrient element comes after it. The container
    // itself is still written when it has nothing to hold.
    EXPECT_EQ(a.last(), QStringLiteral("OrbenDocument/Formulae/Formula/Nutrients"));
    EXPECT_TRUE(a.contains("OrbenDocument/Formulae/Formula/RawMaterials"));
    // The trailing blank matters: Arbre puts one before the attributes, so this finds a
    // RawMaterial element but not its container RawMaterials.
    EXPECT_FALSE(a.join('\n').contains("RawMaterial "));

    // Duplicates merged into the first line; markup characters and accents kept as text, in UTF-8.
    Type_formule d = testformats::Doublons();
    d.nom = QStringLiteral("Veau <bio> & \"été\"");
    const QByteArray doc = Document_formule_xml(d);
    // This looks at the raw bytes, where the markup characters must be escaped. The check through
    // Arbre further down sees the text after the reader has turned the escapes back into
    // characters.
    EXPECT_TRUE(doc.contains("Veau &lt;bio&gt; &amp; "));
    EXPECT_TRUE(doc.contains("\xC3\xA9t\xC3\xA9"));
    const QStringList b = Arbre(doc);
    EXPECT_TRUE(b.contains(QStringLiteral("OrbenDocument/Specifications/Specification/Name = Veau <bio> & \"été\"")));
    EXPECT_TRUE(
        b.contains("OrbenDocument/Formulae/Formula/RawMaterials/RawMaterial Id=1 Name=MP 1 PercentageRounded=30"));
    EXPECT_TRUE(
        b.contains("OrbenDocument/Formulae/Formula/RawMaterials/RawMaterial Id=2 Name=MP 2 PercentageRounded=70"));
    // The two lines checked above must be the only ones. A duplicate left unmerged would add a
    // third even if both of them were right.
    EXPECT_EQ(b.filter("RawMaterial ").size(), 2);
}

TEST_F(Formats, XmlUnFichierParFormuleDansLeDossierDeLUsine) {
    const QString usine = dossier + QStringLiteral("usine/");
    QDir().mkpath(usine);
    // The target passed below is this same folder, which makes the transfer write one file per
    // formula, named by the formula's number without its version.
    factories::usine.CHEMIN_FICHIER_FORM_DEST_USINE = usine;
    testsupport::Ecrit_fichier(usine + QStringLiteral("AUTRE.XML"), "<x/>");
    ASSERT_TRUE(Transfert_RJE_XML(Rje({Exemple(), testformats::Doublons()}), usine));
    // AUTRE.XML was there before and must remain: writing into the folder does not empty it.
    EXPECT_EQ(QDir(usine).entryList(QDir::Files, QDir::Name), QStringList({"1234.XML", "555.XML", "AUTRE.XML"}));
    // Every file written is listed, never the folder: each one is sent and mailed.
    EXPECT_EQ(fichiers_joints, QStringList({usine + "1234.XML", usine + "555.XML"}));
    EXPECT_EQ(formules_livrees, (std::vector<formula::Cle_formule>{{1234, 7, {}}, {555, 2, {}}}));

    // Two versions of one formula would share one file: the second is not sent, rather than
    // overwrite the first, which alone counts as delivered.
    Type_formule v8 = Exemple();
    v8.indice_version = 8;
    // The delivered keys are cleared by hand so that the next comparison covers one transfer.
    // fichiers_joints needs no such step, as its checks find just the files of the latest call.
    formules_livrees.clear();
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Transfert_RJE_XML(Rje({Exemple(), v8}, QStringLiteral("V8.RJE")), usine));
    EXPECT_EQ(Messages::Textes(), QStringList{"La formule G1234 (ALIMENT VEAU 2) n'est pas envoyée : son fichier "
                                              "1234.XML serait celui d'une autre formule de cet envoi !"});
    // The content is read back as well as the name, since the file exists either way: the key
    // ending in 007 shows that version 8 did not overwrite version 7.
    EXPECT_TRUE(
        Arbre(testsupport::Lit_fichier(usine + "1234.XML")).contains("OrbenDocument/Formulae/Formula/Id = 1234007"));
    EXPECT_EQ(fichiers_joints, QStringList{usine + "1234.XML"});
    EXPECT_EQ(formules_livrees, (std::vector<formula::Cle_formule>{{1234, 7, {}}}));

    // A named target holds one document, the last formula's: the others are said not sent.
    Messages::Efface();
    formules_livrees.clear();
    const QString nomme = dossier + QStringLiteral("FORMULES.XML");
    // The old content is not XML, so anything left of it in the file would make the reader report
    // an error in Arbre.
    testsupport::Ecrit_fichier(nomme, "ancien");
    Messages::Repondre(platform::Reponse::Ok);
    // The result is false although the file is written, because formula 1234 was left out. A
    // caller cannot take false to mean that nothing was sent.
    EXPECT_FALSE(Transfert_RJE_XML(Rje({Exemple(), testformats::Doublons()}, QStringLiteral("B.RJE")), nomme));
    EXPECT_EQ(Messages::Textes(), QStringList{"Le fichier XML " + nomme +
                                              " ne contient qu'une formule : seule la dernière (555) est envoyée, "
                                              "pas les formules 1234 !"});
    EXPECT_TRUE(Arbre(testsupport::Lit_fichier(nomme)).contains("OrbenDocument/Formulae/Formula/Id = 555002"));
    EXPECT_EQ(fichiers_joints, QStringList{nomme});
    // Delivery follows what the file really holds: 555 in version 2 is recorded, and 1234, named
    // in the message as not sent, is not.
    EXPECT_EQ(formules_livrees, (std::vector<formula::Cle_formule>{{555, 2, {}}}));
}

}  // namespace
