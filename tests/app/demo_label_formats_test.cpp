// The label formats on the demo, through the transfer window: BREST sends a bulk label as an ETQ
// text file and a bag label as its label printer's DMP file; SAINT-MALO sends two labels into one
// document (RTF, a page per label). Each label is stamped as sent.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "common/testsupport.h"
#include "common/window_driver.h"
#include "demo_fixture.h"
#include "foundation/own_database/own_database.h"
#include "label_delivery/formats/printer_formats.h"
#include "label_delivery/sending/label_batch.h"
#include "label_delivery/sending/label_transfer.h"
#include "labels/label_file/label_file.h"
#include "labels/scales/label_scales.h"
#include "platform/database/database.h"
#include "platform/text/textfile.h"
#include "transfer/lists/list_lines.h"
#include "transfer/lists/list_queries.h"

using testsupport::Messages;

namespace {

// Opens the factory in the transfer window, selects the labels, clicks ">>>" of the label tab and
// leaves; gives the messages shown.
QStringList Envoie_etiquettes(foundation::FRM_menuprin& principale, const QString& nom_usine, const QStringList& codes,
                              int nb_messages) {
    // Both lists are filled by reference from inside the callback, which is set up before the menu
    // action opens the window. They are read only after trigger() returns.
    QStringList messages, choisies;
    testsupport::Sur_fenetre_modale([&](QWidget* w) {
        auto* usines = w->findChild<QComboBox*>(QStringLiteral("CBX_usine"));
        // findText gives -1 for an unknown factory name, which would leave the combo box with no
        // selection; the check on the chosen codes at the end then fails.
        usines->setCurrentIndex(usines->findText(nom_usine));
        w->findChild<QPushButton*>(QStringLiteral("BUT_usine"))->click();
        w->findChild<QTabWidget*>(QStringLiteral("SST_chemins"))->setCurrentIndex(1);
        auto* a_envoyer = w->findChild<QListWidget*>(QStringLiteral("LST_code_0"));
        for (int i = 0; i < a_envoyer->count(); ++i) {
            // The code is parsed out of the row's displayed text, so the selection depends on the
            // list's line layout as well as on the demo's data.
            const QString code = transfer::Lit_ligne_etiquette(a_envoyer->item(i)->text()).code_produit;
            if (!codes.contains(code)) continue;
            a_envoyer->item(i)->setSelected(true);
            // Every matching row is noted, so a code listed twice appears twice here and no longer
            // equals the codes asked for.
            choisies << code;
        }
        Messages::Efface();
        // One Ok is queued for each message the send is expected to show.
        for (int i = 0; i < nb_messages; ++i) Messages::Repondre(platform::Reponse::Ok);
        w->findChild<QPushButton*>(QStringLiteral("BUT_transfert_1"))->click();
        // Copied before leaving the window, so that what quitting displays is not mixed with the
        // messages of the send.
        messages = Messages::Textes();
        // An Ok that the send did not use would otherwise be taken by the question asked on
        // leaving, which needs Oui.
        Messages::Reponses_en_attente().clear();
        Messages::Repondre(platform::Reponse::Oui);
        w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();  // leave the factory
        // The second click is made only if the window is still the active modal one, that is, if
        // leaving the factory did not already close it.
        if (QApplication::activeModalWidget() == w)
            w->findChild<QPushButton*>(QStringLiteral("BUT_quitter"))->click();  // close the window
    });
    testsupport::Garde_fou(60000);
    principale.findChild<QAction*>(QStringLiteral("MNU_transfert"))->trigger();
    Messages::Reponses_en_attente().clear();
    choisies.sort();
    // Only the choices are sorted, so callers must pass their codes in ascending order: "30003"
    // before "E30001", digits coming before letters. Equality also proves that every code asked
    // for was in the list.
    EXPECT_EQ(choisies, codes);
    return messages;
}

}  // namespace

TEST(DemonstrationFormatsEtiquettes, BrestEnEtqEtDmpSaintMaloEnUnDocument) {
    foundation::FRM_menuprin principale;
    const QString dossier = Demarre_demo(principale);
    foundation::repertoire_modeles = dossier;  // the run command's -M: the demo's models
    const QString livraisons = dossier + QStringLiteral("TEMP/livraisons/");

    const QString brest = livraisons + QStringLiteral("BREST/etiquettes/");
    const QStringList messages_brest =
        Envoie_etiquettes(principale, QStringLiteral("BREST"), {QStringLiteral("30003"), QStringLiteral("E30001")}, 2);
    // Two labels, two messages: a general one, and one that names the DMP file with its full path.
    EXPECT_EQ(messages_brest, (QStringList{"Fichiers envoyés !", "Fichier " + brest + "30003.DMP créé !"}));
    // The wildcard allows for characters between the code and the extension; exactly one file may
    // match, since its name is used just below.
    const QStringList etq = QDir(brest).entryList({"E30001*.ETQ"}, QDir::Files);
    ASSERT_EQ(etq.size(), 1);
    const QByteArray texte = testsupport::Lit_fichier(brest + etq[0]);
    EXPECT_TRUE(texte.startsWith("num*E30001\r\nver*1\r\n")) << texte.toStdString();
    const label_delivery::Lignes_octets dmp =
        label_delivery::Decoupe_lignes_octets(testsupport::Lit_fichier(brest + "30003.DMP"));
    ASSERT_GT(dmp.size(), 5);
    EXPECT_TRUE(dmp[0].startsWith(" WK  "));
    EXPECT_TRUE(dmp[1].startsWith(" DMP "));
    // The fifth line announces how many lines come after it. With 12 lines in all, it would have
    // to read "   7,".
    EXPECT_EQ(dmp[4], "   " + QByteArray::number(dmp.size() - 5) + ",");
    // The analyses lined up as on a text printer: each line 68 characters after its font code, the
    // value at its end.
    int analyses = 0;
    for (qsizetype i = 5; i < dmp.size(); ++i) {
        if (!dmp[i].endsWith(" %")) continue;
        ++analyses;
        // The size is in bytes: 6 for the font code with its comma (such as "    9,") plus 68 of
        // text, 74 in all. An accented letter must therefore take one byte, or the line would come
        // out longer.
        EXPECT_EQ(dmp[i].size(), 6 + 68) << dmp[i].toStdString();
    }
    // Without this, a file with no analysis line would pass the loop above unchecked.
    EXPECT_GE(analyses, 4);

    const QString saint_malo = livraisons + QStringLiteral("SAINT-MALO/etiquettes/");
    const QStringList messages_saint_malo = Envoie_etiquettes(principale, QStringLiteral("SAINT-MALO"),
                                                              {QStringLiteral("E21001"), QStringLiteral("E21002")}, 1);
    EXPECT_EQ(messages_saint_malo, QStringList{"Fichiers créés et envoyés sous " + saint_malo + " !"});
    const QByteArray rtf = testsupport::Lit_fichier(saint_malo + "ETIQUETTES.RTF");
    // One RTF header for two labels shows a single document; the page break and the two
    // occurrences of "Aliment complet" show that both labels are in it.
    EXPECT_EQ(rtf.count("{\\rtf1"), 1);
    EXPECT_GE(rtf.count("\\page"), 1);
    EXPECT_EQ(rtf.count("Aliment complet"), 2) << rtf.toStdString();

    // Reads the stamps through a connection of its own, from the demo's base file. Both factories
    // are queried together and exactly four codes are expected, so a label stamped without having
    // been selected would fail the test as well.
    auto formulation = platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("FORMULATION.DB"),
                                                                   QStringLiteral("ORBEN"));
    EXPECT_EQ(testsupport::Lignes(formulation, QStringLiteral("SELECT CODE_ETIQUETTE FROM VESTRIM_ECHELLE_ETIQ "
                                                              "WHERE DATE_ENVOI IS NOT NULL AND CODE_USINE IN (21, 30) "
                                                              "ORDER BY CODE_ETIQUETTE")),
              (QStringList{"30003", "E21001", "E21002", "E30001"}));
}

// ALL on a factory whose labels come from the formulation system: each label's formula record
// (read from the demo's formulation base) goes first, then its tagged lines as record-18 lines
// keyed by the formula's code.
TEST(DemonstrationFormatsEtiquettes, AllAvecLaFormuleDeLEtiquette) {
    ASSERT_NO_FATAL_FAILURE(Ouvre_saint_malo(testsupport::Chemin("demo/")));
    // Taken by reference after the record has been read: the changes below apply to the record in
    // memory, which the sending code uses, and the test does not write them to the factory base.
    auto& u = factories::usine;
    const QString destination = testsupport::Chemin("all/");
    QDir().mkpath(destination);
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("ALL");
    u.NOM_FICHIER_ETIQ_DEST[1] = QStringLiteral("ETIQ");
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = destination;
    // Two lines of one label: number, product, formula and tag are the same, and only the text
    // differs.
    labels::Lignes_simplifiees lignes(2);
    for (auto& l : lignes) {
        l.numero_etiquette = 500001;
        l.nom_produit = QStringLiteral("ALIMENT SPECIAL 1");
        l.code_produit = QStringLiteral("E21001");
        l.numero_formule = QStringLiteral("21000001");
        l.version_affichee = 1;
        l.police = QStringLiteral("Arial");
        l.taille = 10;
        l.balise = QStringLiteral("GAR,GAR");
    }
    lignes[0].texte = QStringLiteral("Protéine brute 16.5 %");
    lignes[1].texte = QStringLiteral("Cellulose brute 4 %");
    // The file has to be in REP_TEMP before the send, which is given that folder rather than a
    // list of labels. The fixture has set REP_TEMP to the test's folder.
    ASSERT_TRUE(
        platform::Ecrit_fichier_windows(foundation::REP_TEMP + "E21001.LLB", labels::Lignes_fichier_llb(lignes, {})));
    Messages::Repondre(platform::Reponse::Ok);
    const label_delivery::Envoi_etiquettes e = label_delivery::Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    ASSERT_EQ(e.etiquettes_envoyees.size(), 1u);
    const QStringList all = platform::Decode_windows(testsupport::Lit_fichier(destination + "ETIQ.ALL"))
                                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Six lines are expected from the label, so more than six means that the formula's record is
    // there too. It also makes first() and the slice below valid.
    ASSERT_GT(all.size(), 6);
    const QString cle = all.first().left(16);  // the formula's code in 15 characters, then "|"
    EXPECT_TRUE(all.first().startsWith(cle + "01|")) << all.first().toStdString();
    EXPECT_FALSE(cle.trimmed().isEmpty());
    // Each text is cut into name, value and unit: "Protéine brute 16.5 %" gives pieces 1 to 3,
    // "Protéine brute", "16.5" and "%". Two texts of three pieces make the six last lines,
    // numbered by text and then by piece, with the name kept whole despite its space.
    EXPECT_EQ(all.mid(all.size() - 6),
              (QStringList{
                  cle + "18|GAR|  1|               |GAR|  1|  1|Protéine brute",
                  cle + "18|GAR|  1|               |GAR|  1|  2|16.5", cle + "18|GAR|  1|               |GAR|  1|  3|%",
                  cle + "18|GAR|  2|               |GAR|  2|  1|Cellulose brute",
                  cle + "18|GAR|  2|               |GAR|  2|  2|4", cle + "18|GAR|  2|               |GAR|  2|  3|%"}));
    EXPECT_EQ(Messages::Textes(), QStringList{"Fichier " + destination + "ETIQ.ALL créé !"});
}

// A factory whose labels arrive as its label printer's DMP files: the selected file's products
// become label files, leave for the destination, are stamped as sent, and the DMP file is archived.
TEST(DemonstrationFormatsEtiquettes, OrigineDmpConvertieEtEnvoyee) {
    ASSERT_NO_FATAL_FAILURE(Ouvre_saint_malo(testsupport::Chemin("demo/")));
    foundation::Tab_echetiq_ouvert = true;  // as the program's start finds the own label-scale table
    const QString origine = testsupport::Chemin("origine/"), destination = testsupport::Chemin("destination/");
    QDir().mkpath(origine);
    QDir().mkpath(destination);
    auto& u = factories::usine;
    u.TYPE_ORIGINE_ETIQ = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ = QStringLiteral("DMP");
    u.CHEMIN_FICHIER_ETIQ = origine;
    // Asks for the source file to be taken out of the origin folder; the last two checks show that
    // it ends up in ARCHIVES and is not simply deleted.
    u.SUPPRESSION_ETIQ_TEXTE_ORIGINE = true;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = destination;
    // With no destination file name set, the output is expected as one file per product, named
    // after its code, such as P2102.LLB.
    u.NOM_FICHIER_ETIQ_DEST[1] = QString();
    QByteArray dmp;
    // Writes two products one after the other into a single file. The code stands in the first and
    // the tenth field of the long line, "2," announces the two text lines that follow, and each of
    // those starts with its font code. \x82 is é in the DOS code pages; the escape ends there
    // because the next letter, i, is not a hexadecimal digit.
    for (const QByteArray& code : {QByteArray("P2101"), QByteArray("P2102")})
        dmp += " WK  09:05\r\n DMP 14-DEC-26\r\n" + code + ",ALIMENT " + code + "\r\n" + code +
               ",   0,   0,   0,2101,   0,   0,   0,   0," + code + ",    \r\n   2,\r\n    9,ALIMENT " + code +
               "\r\n    2,Prot\x82ine brute 16 %\r\n";
    testsupport::Ecrit_fichier(origine + "ETIQ.DMP", dmp);

    // The command is filled by hand instead of by the window. lignes_texte and selection_texte go
    // together by position, and the file is named without its extension.
    transfer::Commande_etiquettes c;
    c.lignes_texte = {QStringLiteral("ETIQ")};
    c.selection_texte = {true};
    Messages::Efface();
    Messages::Repondre(platform::Reponse::Ok);
    label_delivery::Transfert_etiquettes(c);
    // Sorted because the order in which the products of one file leave is not what is tested.
    c.envoyees.sort();
    EXPECT_EQ(c.envoyees, (QStringList{"P2101", "P2102"}));
    EXPECT_EQ(Messages::Textes(), QStringList{"Les fichiers LLB ont été créés sous " + destination + " !"});
    labels::Lignes_simplifiees lignes;
    // Two lines read back, the number that the DMP file announced for this product.
    ASSERT_EQ(labels::Lit_etiquette_simplifiee(destination + "P2102.LLB", lignes), 2);
    // Font code 9 of the DMP line must have become size 16.
    EXPECT_EQ(lignes[0].taille, 16);
    // The DOS byte \x82 must come back as é after the conversion to a label file.
    EXPECT_EQ(lignes[1].texte, QStringLiteral("Protéine brute 16 %"));
    EXPECT_TRUE(QFile::exists(origine + "ARCHIVES/ETIQ.DMP"));
    EXPECT_FALSE(QFile::exists(origine + "ETIQ.DMP"));
}

// A factory whose labels are label files of a folder sends the same label in French and in Dutch:
// two labels, each stamped as sent in its language, and both files archived.
TEST(DemonstrationFormatsEtiquettes, OrigineTexteUneEtiquetteEnDeuxLangues) {
    ASSERT_NO_FATAL_FAILURE(Ouvre_saint_malo(testsupport::Chemin("demo/")));
    foundation::Tab_echetiq_ouvert = true;  // as the program's start finds the own label-scale table
    const QString origine = testsupport::Chemin("origine/"), destination = testsupport::Chemin("destination/");
    QDir().mkpath(origine);
    QDir().mkpath(destination);
    auto& u = factories::usine;
    u.TYPE_ORIGINE_ETIQ = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ = QStringLiteral("LLB");
    u.CHEMIN_FICHIER_ETIQ = origine;
    u.SUPPRESSION_ETIQ_TEXTE_ORIGINE = true;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = destination;
    u.NOM_FICHIER_ETIQ_DEST[1] = QString();
    for (const QString& langue : {QStringLiteral("FR"), QStringLiteral("NL")}) {
        labels::Lignes_simplifiees lignes(1);
        lignes[0].numero_etiquette = 2101;
        lignes[0].code_produit = QStringLiteral("P2101");
        lignes[0].nom_produit = QStringLiteral("ALIMENT P2101");
        lignes[0].texte = QStringLiteral("ALIMENT P2101 ") + langue;
        lignes[0].police = QStringLiteral("Arial");
        lignes[0].taille = 10;
        lignes[0].langue = langue;
        // The path is built from the code and the language. As the names used below show, French
        // gives P2101.LLB and Dutch P2101_NL.LLB, so the second file does not overwrite the first.
        ASSERT_TRUE(
            platform::Ecrit_fichier_windows(labels::Chemin_fichier_llb(origine, QStringLiteral("P2101"), langue),
                                            labels::Lignes_fichier_llb(lignes, {})));
    }

    transfer::Commande_etiquettes c;
    c.lignes_texte = {QStringLiteral("P2101"), QStringLiteral("P2101_NL")};
    c.selection_texte = {true, true};
    Messages::Efface();
    Messages::Repondre(platform::Reponse::Ok);
    label_delivery::Transfert_etiquettes(c);
    // The same code is expected twice, once per file; langues_envoyees runs in parallel and tells
    // the two apart.
    EXPECT_EQ(c.envoyees, (QStringList{"P2101", "P2101"}));
    EXPECT_EQ(c.langues_envoyees, (QStringList{"FR", "NL"}));
    for (const char* langue : {"FR", "NL"}) {
        const QDateTime envoi = labels::Renvoie_date_envoi_etiquette(factories::CODE_USINE, "P2101", langue);
        // Two special values stand for the absence of a sending date, so a real stamp has to
        // differ from both.
        EXPECT_NE(envoi, labels::Date_envoi_sans_ligne()) << langue;
        EXPECT_NE(envoi, labels::Date_envoi_vide()) << langue;
    }
    EXPECT_TRUE(QFile::exists(destination + "P2101.LLB"));
    EXPECT_TRUE(QFile::exists(destination + "P2101_NL.LLB"));
    EXPECT_EQ(QDir(origine + "ARCHIVES/").entryList(QDir::Files, QDir::Name),
              (QStringList{"P2101.LLB", "P2101_NL.LLB"}));
    // The origin folder still holds ARCHIVES, but QDir::Files leaves folders out and does not look
    // inside them.
    EXPECT_TRUE(QDir(origine).entryList(QDir::Files).isEmpty());
}

// A factory whose labels are label files of a folder: its list shows 12 characters of each file's
// name, but each line is its own file. The Dutch file 123456789012_NL.LLB and the file
// 1234567890123.LLB, chosen, are the ones sent, stamped and archived; the French file
// 123456789012.LLB, which their first 12 characters name, stays where it is, unsent.
TEST(DemonstrationFormatsEtiquettes, OrigineTexteChaqueLigneSonFichier) {
    ASSERT_NO_FATAL_FAILURE(Ouvre_saint_malo(testsupport::Chemin("demo/")));
    foundation::Tab_echetiq_ouvert = true;
    const QString origine = testsupport::Chemin("origine/"), destination = testsupport::Chemin("destination/");
    QDir().mkpath(origine);
    QDir().mkpath(destination);
    auto& u = factories::usine;
    u.TYPE_ORIGINE_ETIQ = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ = QStringLiteral("LLB");
    u.CHEMIN_FICHIER_ETIQ = origine;
    u.SUPPRESSION_ETIQ_TEXTE_ORIGINE = true;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = destination;
    u.NOM_FICHIER_ETIQ_DEST[1] = QString();
    // The three files share their first 12 characters, so neither a shortened code nor the code
    // without its language is enough to tell them apart.
    const struct {
        const char *code, *langue;
    } fichiers[] = {{"123456789012", "FR"}, {"123456789012", "NL"}, {"1234567890123", "FR"}};
    for (const auto& f : fichiers) {
        labels::Lignes_simplifiees lignes(1);
        lignes[0].numero_etiquette = 2101;
        lignes[0].code_produit = QLatin1String(f.code);
        lignes[0].nom_produit = QStringLiteral("ALIMENT ") + QLatin1String(f.code);
        lignes[0].texte = QStringLiteral("TEXTE ") + QLatin1String(f.code) + QLatin1Char(' ') + QLatin1String(f.langue);
        lignes[0].police = QStringLiteral("Arial");
        lignes[0].taille = 10;
        lignes[0].langue = QLatin1String(f.langue);
        ASSERT_TRUE(platform::Ecrit_fichier_windows(
            labels::Chemin_fichier_llb(origine, QLatin1String(f.code), QLatin1String(f.langue)),
            labels::Lignes_fichier_llb(lignes, {})));
    }

    transfer::Commande_etiquettes c;
    // The lines to display are returned, while the full file names go into fichiers_texte; the two
    // lists match by position.
    c.lignes_texte = transfer::Liste_fichiers_etiquettes(origine, QStringLiteral("LLB"), &c.fichiers_texte);
    // Must hold before the selection is set, since the flags below refer to positions: 0 is the
    // French file that stays, 1 the 13-character code, 2 the Dutch file.
    ASSERT_EQ(c.fichiers_texte, (QStringList{"123456789012.LLB", "1234567890123.LLB", "123456789012_NL.LLB"}));
    c.selection_texte = {false, true, true};
    Messages::Efface();
    Messages::Repondre(platform::Reponse::Ok);
    label_delivery::Transfert_etiquettes(c);
    // Codes come back in full, not cut to the 12 characters displayed, and in list order.
    EXPECT_EQ(c.envoyees, (QStringList{"1234567890123", "123456789012"}));
    EXPECT_EQ(c.langues_envoyees, (QStringList{"FR", "NL"}));
    // The unsent French label shares its code with the Dutch one that left: a stamp that ignored
    // the language would show up here.
    EXPECT_EQ(labels::Renvoie_date_envoi_etiquette(factories::CODE_USINE, "123456789012", "FR"),
              labels::Date_envoi_sans_ligne());
    EXPECT_EQ(QDir(destination).entryList(QDir::Files, QDir::Name),
              (QStringList{"1234567890123.LLB", "123456789012_NL.LLB"}));
    // The contents are checked as well as the names, since the French text could have been sent
    // under the Dutch file's name.
    EXPECT_TRUE(testsupport::Lit_fichier(destination + "123456789012_NL.LLB").contains("TEXTE 123456789012 NL"));
    EXPECT_TRUE(testsupport::Lit_fichier(destination + "1234567890123.LLB").contains("TEXTE 1234567890123 FR"));
    EXPECT_EQ(QDir(origine + "ARCHIVES/").entryList(QDir::Files, QDir::Name),
              (QStringList{"1234567890123.LLB", "123456789012_NL.LLB"}));
    EXPECT_EQ(QDir(origine).entryList(QDir::Files), QStringList{"123456789012.LLB"});
}

// KORLU2's label-printer file of two products, its codes in the eleventh field: each product
// reaches the destination (in a format that reads one label a file) and is stamped under its own
// code, never under the name of a file that gathers them; the file is archived once both left.
TEST(DemonstrationFormatsEtiquettes, OrigineDmpDeKorlu2ChaqueProduitSonEtiquette) {
    ASSERT_NO_FATAL_FAILURE(Ouvre_saint_malo(testsupport::Chemin("demo/")));
    foundation::Tab_echetiq_ouvert = true;
    const QString origine = testsupport::Chemin("origine/"), destination = testsupport::Chemin("destination/");
    QDir().mkpath(origine);
    QDir().mkpath(destination);
    auto& u = factories::usine;
    // Changes the name in memory alone. CODE_USINE keeps the value 1 set by the fixture, so the
    // stamps are looked up under that factory.
    u.NOM_USINE = QStringLiteral("KORLU2");
    u.TYPE_ORIGINE_ETIQ = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ = QStringLiteral("DMP");
    u.CHEMIN_FICHIER_ETIQ = origine;
    u.SUPPRESSION_ETIQ_TEXTE_ORIGINE = true;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("DMP");
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = destination;
    u.NOM_FICHIER_ETIQ_DEST[1] = QString();
    QByteArray dmp;
    // The first and fifth fields hold 2101 for both products, so a code taken from either would
    // merge the two; only the eleventh field of the long line tells K2101 from K2102.
    for (const QByteArray& code : {QByteArray("K2101"), QByteArray("K2102")})
        dmp += " WK  09:05\r\n DMP 14-DEC-26\r\n2101,ALIMENT " + code +
               "\r\n2101,   0,   0,   0,2101,   0,   0,   0,   0,   0," + code + ",    \r\n   1,\r\n    9,ALIMENT " +
               code + "\r\n";
    testsupport::Ecrit_fichier(origine + "ETIQ.DMP", dmp);

    transfer::Commande_etiquettes c;
    c.lignes_texte = transfer::Liste_fichiers_etiquettes(origine, QStringLiteral("DMP"), &c.fichiers_texte);
    // One flag for one file: ETIQ.DMP is alone in the origin folder, though it yields two labels.
    c.selection_texte = {true};
    Messages::Efface();
    Messages::Repondre(platform::Reponse::Ok);
    label_delivery::Transfert_etiquettes(c);
    c.envoyees.sort();
    EXPECT_EQ(c.envoyees, (QStringList{"K2101", "K2102"}));
    // ETIQDMP is the name of the whole file with its dot removed; no stamp may exist under it.
    EXPECT_EQ(labels::Renvoie_date_envoi_etiquette(factories::CODE_USINE, "ETIQDMP", "FR"),
              labels::Date_envoi_sans_ligne());
    // The exact list also shows that no gathered ETIQ.DMP was delivered beside the two product
    // files.
    EXPECT_EQ(QDir(destination).entryList(QDir::Files, QDir::Name), (QStringList{"K2101.DMP", "K2102.DMP"}));
    EXPECT_TRUE(testsupport::Lit_fichier(destination + "K2102.DMP").contains("ALIMENT K2102"));
    EXPECT_TRUE(QFile::exists(origine + "ARCHIVES/ETIQ.DMP"));
    EXPECT_FALSE(QFile::exists(origine + "ETIQ.DMP"));
}

// Two labels chosen together whose files would have one name (codes "E21/009" and "E21_009"): the
// second would replace the first in the work folder, which would leave without a word. It is not
// sent, and said; the first leaves and is stamped, alone.
TEST(DemonstrationFormatsEtiquettes, DeuxEtiquettesDUnMemeNomDeFichier) {
    ASSERT_NO_FATAL_FAILURE(Ouvre_saint_malo(testsupport::Chemin("demo/")));
    const auto& u = factories::usine;
    // The fixture connects the formulation base but not the labels' own connection. This test
    // needs it because its labels come from list lines, not from files of a folder.
    ASSERT_TRUE(foundation::Ouverture_base_oracle(foundation::OraDatabaseOrigEtiq, u.DSN_ORIGINE_ETIQ,
                                                  u.UID_ORIGINE_ETIQ, u.PWD_ORIGINE_ETIQ));
    foundation::Tab_echetiq_ouvert = true;
    const QString destination = testsupport::Chemin("destination/");
    QDir().mkpath(destination);
    // The same record as u, this time without const so that the destination can be changed.
    auto& reglages = factories::usine;
    reglages.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
    reglages.NOM_FICHIER_ETIQ_DEST[1] = QString();
    reglages.CHEMIN_FICHIER_ETIQ_DEST[1] = destination;
    reglages.ENVOI_AUTO_FICHIER_DOC = false;
    transfer::Commande_etiquettes c;
    // The two lines differ in nothing but the code. A slash cannot stand in a file name, so
    // E21/009 is written as E21_009.LLB, exactly the name that E21_009 gets.
    for (const char* code : {"E21/009", "E21_009"})
        c.lignes << transfer::Ligne_liste_etiquettes(
            {QLatin1String(code), QStringLiteral("PORCELET 2EME AGE SPECIAL 1"), QStringLiteral("21000001"),
             QDateTime(QDate(2026, 11, 2), QTime(10, 0)), QStringLiteral("21500001"), QStringLiteral("11"),
             QStringLiteral("FR")});
    c.selection = {true, true};
    Messages::Efface();
    // Two answers for two messages: first the label that is held back, then the file created.
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    label_delivery::Transfert_etiquettes(c);
    // The first in list order wins, and the command reports its code with the slash, not the form
    // used in the file name.
    EXPECT_EQ(c.envoyees, QStringList{"E21/009"});
    EXPECT_EQ(Messages::Textes(),
              (QStringList{"L'étiquette E21_009 (son fichier E21_009.LLB est celui de E21/009) n'est pas envoyée ni "
                           "marquée envoyée : envoyez-la seule.",
                           "Le fichier E21_009.LLB a été créé sous " + destination + " !"}));
    EXPECT_EQ(labels::Renvoie_date_envoi_etiquette(factories::CODE_USINE, "E21_009", "FR"),
              labels::Date_envoi_sans_ligne());
    // The work folder must be left without label files. The listing does not go into subfolders,
    // so a delivered file in one of them would not count here.
    EXPECT_TRUE(QDir(foundation::REP_TEMP).entryList({"*.LLB"}, QDir::Files).isEmpty());
    EXPECT_EQ(QDir(destination).entryList(QDir::Files), QStringList{"E21_009.LLB"});
    labels::Lignes_simplifiees lignes;
    ASSERT_GT(labels::Lit_etiquette_simplifiee(destination + "E21_009.LLB", lignes), 0);
    // The file name suits both labels, so only the code stored inside proves that the one
    // delivered is E21/009.
    EXPECT_EQ(lignes.front().code_produit, QStringLiteral("E21/009"));
}
