// The label send in each destination format, on real parts: label files in the test's work
// folder, a destination folder, the local FTP server, real PDF output.
#include "label_delivery/formats/label_formats.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "common/ftp_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "label_delivery/formats/printer_formats.h"
#include "label_delivery/sending/label_destination.h"
#include "label_delivery/sending/send_fixture.h"
#include "labels/dmp_import/dmp_import.h"
#include "labels/label_file/label_file.h"
#include "labels/label_file/label_identity.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "transfer/dispatch/dispatcher.h"
#include "transfer/dispatch/pending_ftp.h"

namespace {

using namespace label_delivery;
using testsupport::Messages;

QString Dossier_programmes_construits() {
    const QString construction = qEnvironmentVariable("PIRANDEL_BINARY_DIR");
    if (!construction.isEmpty()) return construction + QStringLiteral("/src/app");
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/app")).absolutePath();
}

TEST(FormatsEtiquettes, RegleDuNom) {
    const struct {
        const char *reglage, *format;
        bool word;
        Nom_destination nom;
    } cas[] = {
        {"*.TXT", "DOC", false, {"*", ".TXT", false}},
        {"*.DOC", "DOC", false, {"*", ".DOC", false}},  // the first form keeps ".DOC"
        {"ETIQ", "ALL", false, {"ETIQ", ".ALL", true}},
        {"ETIQ.TXT", "DMP", false, {"ETIQ", ".TXT", true}},
        {"ETIQ.DOC", "DOC", false, {"ETIQ", ".RTF", true}},
        {"ETIQ.DOC", "DOC", true, {"ETIQ", ".DOC", true}},
        {"", "RTF", false, {"", ".RTF", false}},
        {"$NOM", "NC", false, {"$NOM", ".NC", false}},
        {"*", "ZEFT", false, {"*", ".ZEFT", false}},
        {"A.B.C", "ETI", false, {"A", ".B.C", true}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Regle_nom_destination(QLatin1String(c.reglage), QLatin1String(c.format), c.word), c.nom)
            << c.reglage << " " << c.format;
    for (const char* code : {"ETQ", "LIM", "ALL", "KELPO", "ZEFT", "DOC", "RTF", "DMP", "ETI", "NC"})
        EXPECT_NE(Format_etiquette_de(QLatin1String(code)), nullptr) << code;
    EXPECT_EQ(Format_etiquette_de(QStringLiteral("LLB")), nullptr);  // the files as they are: not a format here
}

class Formats : public Envoi_lisle {
protected:
    void Format(const char* format, const char* nom = "") {
        factories::usine.FORMAT_FICHIER_ETIQ_DEST[1] = QLatin1String(format);
        factories::usine.NOM_FICHIER_ETIQ_DEST[1] = QString::fromUtf8(nom);
    }
    // A label file of the work folder: its product line (`premiere`, or the product's name and the
    // language unless French) and a guaranteed value, both tagged, then `autres` lines.
    QString Etiquette(const QString& code, int autres = 0, bool balises = true, const QString& type = QString(),
                      const QString& langue = QStringLiteral("FR"), const QString& premiere = QString()) {
        labels::Lignes_simplifiees lignes(size_t(2 + autres));
        int n = 0;
        for (auto& l : lignes) {
            l.numero_etiquette = 2200 + code.right(1).toInt();
            l.nom_produit = QStringLiteral("ALIMENT ") + code;
            l.code_produit = code;
            l.version_affichee = 3;
            l.police = QStringLiteral("Arial");
            l.taille = 10;
            l.largeur = 100;
            l.alignement = 1;
            l.langue = langue;
            l.texte = QStringLiteral("Ligne ") + QString::number(++n);
            l.type_etiquette = type;
        }
        lignes[0].texte = !premiere.isEmpty() ? premiere
                                              : QStringLiteral("ALIMENT ") + code +
                                                    (langue == QLatin1String("FR") ? QString() : " " + langue);
        lignes[1].texte = QStringLiteral("Protéine brute 16.5 %");
        if (balises) {
            lignes[0].balise = QStringLiteral("art*");
            lignes[1].balise = QStringLiteral("GAR,GAR");
        }
        const QString chemin = labels::Chemin_fichier_llb(foundation::REP_TEMP, code, langue);
        EXPECT_TRUE(platform::Ecrit_fichier_windows(chemin, labels::Lignes_fichier_llb(lignes, {})));
        // As the roads that write label files do.
        EXPECT_TRUE(labels::Note_code_etiquette(chemin, code));
        return chemin;
    }
    void Vide_destination() {
        QDir(destination).removeRecursively();
        QDir().mkpath(destination);
    }
    Envoi_etiquettes Envoie(std::initializer_list<platform::Reponse> reponses = {}) {
        Messages::Efface();
        Messages::Reponses_en_attente().clear();
        Messages::Repondre(reponses);
        return Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    }
    // The local FTP server and the program that speaks to it; the good address, and one it refuses.
    void Ftp(const testsupport::Serveur_ftp& serveur) {
        foundation::repertoire_ftp = dossier + QStringLiteral("Ftp/");
        foundation::repertoire_programme = Dossier_programmes_construits();
        factories::usine.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
        factories::usine.FTP_FICHIER_ETIQ_DEST[1] =
            "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    }
    // The labels waiting for destination 1's address, each as "code/language", in its file's name.
    static QStringList En_attente(const QString& nom) {
        QStringList l;
        for (const auto& p : Etiquettes_en_attente(factories::usine.FTP_FICHIER_ETIQ_DEST[1], nom))
            l << p.code + QLatin1Char('/') + p.langue;
        l.sort();
        return l;
    }
};

// Each format writes its files into the destination folder, by the name rule; both labels are
// counted as sent and the work folder is emptied.
TEST_F(Formats, ChaqueFormatSousSonNom) {
    const struct {
        const char *format, *nom;
        QStringList fichiers;
        const char* message;  // "<d>" stands for the destination folder
    } cas[] = {
        {"ETQ", "", {"E22001ALIMENT E22001.ETQ", "E22002ALIMENT E22002.ETQ"}, "Fichiers envoyés !"},
        {"LIM", "", {"LIM.LIM"}, "Fichiers créés et envoyés sous <d> !"},
        {"LIM", "ETIQ.TXT", {"ETIQ.LIM"}, "Fichiers créés et envoyés sous <d> !"},
        {"ALL", "ETIQ", {"ETIQ.ALL"}, "Fichier <d>ETIQ.ALL créé !"},
        {"KELPO", "ETIQ.KEL", {"ETIQ.KEL"}, "Fichier <d>ETIQ.KEL créé !"},
        {"ZEFT", "", {"E22001.ZEFT", "E22002.ZEFT"}, "Fichier <d>E22002.ZEFT créé !"},
        {"ZEFT", "Z.TXT", {"E22001.TXT", "E22002.TXT", "Z.TXT"}, "Fichier <d>E22002.TXT créé !"},
        {"RTF", "", {"E22001.RTF", "E22002.RTF"}, "Fichiers créés et envoyés sous <d> !"},
        {"DOC", "*.WRI", {"E22001.WRI", "E22002.WRI"}, "Fichier <d>E22002.WRI créé !"},
        {"DOC", "MES ETIQ.DOC", {"MES_ETIQ.RTF"}, "Fichiers créés et envoyés sous <d> !"},
        {"DMP", "", {"E22001.DMP", "E22002.DMP"}, "Fichiers créés et envoyés sous <d> !"},
        {"ETI", "ETIQ", {"ETIQ.ETI"}, "Fichiers créés et envoyés sous <d> !"},
        {"NC", "$NOM", {"ALIMENT_E22001.NC", "ALIMENT_E22002.NC"}, "Fichiers créés et envoyés sous <d> !"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.format) + " " + c.nom);
        Vide_destination();
        Format(c.format, c.nom);
        Etiquette(QStringLiteral("E22001"));
        Etiquette(QStringLiteral("E22002"));
        const Envoi_etiquettes e = Envoie({platform::Reponse::Ok});
        EXPECT_EQ(Fichiers(), c.fichiers);
        EXPECT_EQ(Codes(e), (QStringList{"E22001", "E22002"}));
        EXPECT_TRUE(Reste().isEmpty());
        EXPECT_EQ(Messages::Textes(), QStringList{QString::fromUtf8(c.message).replace("<d>", destination)});
    }
}

// The label the platform computed for a formula version waits in the work folder under the formula's
// and version's name (100_1.LLB), noted under its label's code: the label printer gets it as that
// label, in the file a send of the label from the list writes (E22001.DMP, its header naming
// E22001), never as a second file "100_1.DMP" beside the label's older one, naming a label that
// does not exist.
TEST_F(Formats, EtiquetteCalculeeSousLeNomDeSaFormuleVaALImprimanteSousSonCode) {
    for (const char* format : {"DMP", "NC"}) {
        SCOPED_TRACE(format);
        Vide_destination();
        Format(format);
        const QString ecrite = Etiquette(QStringLiteral("E22001"));
        const QString calculee = foundation::REP_TEMP + QStringLiteral("100_1.LLB");
        ASSERT_TRUE(QFile::rename(ecrite, calculee));
        ASSERT_TRUE(labels::Note_code_etiquette(calculee, QStringLiteral("E22001")));
        const Envoi_etiquettes e = Envoie({platform::Reponse::Ok});
        EXPECT_EQ(Codes(e), QStringList{"E22001"});
        EXPECT_EQ(Fichiers(), QStringList{QStringLiteral("E22001.") + QLatin1String(format)});
        const QByteArray contenu =
            testsupport::Lit_fichier(destination + QStringLiteral("E22001.") + QLatin1String(format));
        EXPECT_FALSE(contenu.contains("100_1")) << contenu.toStdString();
        EXPECT_TRUE(Reste().isEmpty());
    }
}

// The same label in French and in Dutch, in a format of one file per label: each language gets its
// own file, holding its own text, and is counted in its language under the label's code.
TEST_F(Formats, DeuxLanguesChacuneSonFichier) {
    const struct {
        const char *format, *nom;
        QStringList fichiers;  // the French label's, then the Dutch one's
    } cas[] = {
        {"RTF", "", {"E22001.RTF", "E22001_NL.RTF"}},
        {"DOC", "*.WRI", {"E22001.WRI", "E22001_NL.WRI"}},
        {"ETQ", "", {"E22001ALIMENT E22001.ETQ", "E22001ALIMENT E22001_NL.ETQ"}},
        {"DMP", "", {"E22001.DMP", "E22001_NL.DMP"}},
        {"NC", "", {"E22001.NC", "E22001_NL.NC"}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.format);
        Vide_destination();
        Format(c.format, c.nom);
        Etiquette(QStringLiteral("E22001"));
        Etiquette(QStringLiteral("E22001"), 0, true, QString(), QStringLiteral("NL"));
        const Envoi_etiquettes e = Envoie({platform::Reponse::Ok});
        QStringList codes;
        for (const auto& x : e.etiquettes_envoyees) codes << x.code + QLatin1Char('/') + x.langue;
        EXPECT_EQ(codes, (QStringList{"E22001/FR", "E22001/NL"}));
        EXPECT_EQ(Fichiers(), c.fichiers);
        ASSERT_EQ(Fichiers().size(), 2);
        const QByteArray fr = testsupport::Lit_fichier(destination + c.fichiers[0]);
        const QByteArray nl = testsupport::Lit_fichier(destination + c.fichiers[1]);
        EXPECT_TRUE(fr.contains("ALIMENT E22001") && !fr.contains("ALIMENT E22001 NL")) << fr.toStdString();
        EXPECT_TRUE(nl.contains("ALIMENT E22001 NL")) << nl.toStdString();
        EXPECT_TRUE(Reste().isEmpty());
    }
}

// A label whose code holds a "_", or a character no file name holds (its file is E22_003_NL.LLB),
// is counted under its own code and language in every format, never under the code its file name
// reads as (E22): the label E22 was not sent. The same when its file waited for the FTP address.
TEST_F(Formats, CodeEtLangueDeLEtiquetteEcrite) {
    const struct {
        const char *format, *nom;
    } cas[] = {
        {"LLB", ""},           {"LLB", "ETIQ"}, {"ETQ", ""},    {"LIM", ""},       {"ALL", "ETIQ"},
        {"KELPO", "ETIQ.KEL"}, {"ZEFT", ""},    {"RTF", ""},    {"RTF", "TOUTES"}, {"DMP", ""},
        {"DMP", "$NOM"},       {"ETI", ""},     {"NC", "ETIQ"},
    };
    const QStringList attendues{"E22/003/NL", "E22_002/FR"};
    const auto envoyees = [](const Envoi_etiquettes& e) {
        QStringList l;
        for (const auto& x : e.etiquettes_envoyees) l << x.code + QLatin1Char('/') + x.langue;
        l.sort();
        return l;
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.format) + " " + c.nom);
        Vide_destination();
        Format(c.format, c.nom);
        Etiquette(QStringLiteral("E22_002"));
        Etiquette(QStringLiteral("E22/003"), 0, true, QString(), QStringLiteral("NL"));
        const Envoi_etiquettes e = Envoie({platform::Reponse::Ok});
        EXPECT_EQ(envoyees(e), attendues);
        EXPECT_TRUE(Reste().isEmpty());
    }

    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    foundation::repertoire_ftp = dossier + QStringLiteral("Ftp/");
    foundation::repertoire_programme = Dossier_programmes_construits();
    auto& u = factories::usine;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
    for (const char* format : {"LLB", "DMP"}) {
        SCOPED_TRACE(format);
        Format(format);
        u.FTP_FICHIER_ETIQ_DEST[1] = "ftp://" + serveur.Utilisateur() + ":mauvais@" + serveur.Hote();
        Etiquette(QStringLiteral("E22_002"));
        Etiquette(QStringLiteral("E22/003"), 0, true, QString(), QStringLiteral("NL"));
        Envoi_etiquettes e = Envoie({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
        Messages::Reponses_en_attente().clear();
        EXPECT_TRUE(e.etiquettes_envoyees.empty());
        u.FTP_FICHIER_ETIQ_DEST[1] =
            "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
        e = Envoie({platform::Reponse::Ok, platform::Reponse::Ok});
        Messages::Reponses_en_attente().clear();
        EXPECT_EQ(envoyees(e), attendues);
    }
}

// An ALL file carries each label's formula record: the labels it took are the ones whose formula
// the send puts into production; a bag label that went to a folder of label files beside it is not.
TEST_F(Formats, LesEtiquettesDUnAllPortentLeurFormule) {
    auto& u = factories::usine;
    Format("ALL", "ETIQ");
    const QString sacs = dossier + QStringLiteral("sacs/");
    QDir().mkpath(sacs);
    u.DIFF_DEST_ETIQ_VRAC_SAC = true;
    u.TYPE_DEST_ETIQ[2] = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ_DEST[2] = QStringLiteral("LLB");
    u.CHEMIN_FICHIER_ETIQ_DEST[2] = sacs;
    Etiquette(QStringLiteral("E22001"));
    Etiquette(QStringLiteral("E22002"), 0, true, QStringLiteral("S"));
    const Envoi_etiquettes e = Envoie({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(Codes(e), (QStringList{"E22001", "E22002"}));
    EXPECT_EQ(e.codes_avec_formule, QStringList{"E22001"});
    // Sent to a folder of label files alone, no label carries its formula.
    Vide_destination();
    u.DIFF_DEST_ETIQ_VRAC_SAC = false;
    Format("LLB", "");
    Etiquette(QStringLiteral("E22001"));
    EXPECT_TRUE(Envoie({platform::Reponse::Ok}).codes_avec_formule.isEmpty());
}

// The bytes of one label: ETQ in Windows-1252, LIM in code page 850, ZEFT without pairs of blanks,
// each line ended by CR LF.
TEST_F(Formats, OctetsDUneEtiquette) {
    const struct {
        const char* format;
        const char* fichier;
        QByteArray octets;
    } cas[] = {
        {"ETQ", "E22001ALIMENT E22001.ETQ",
         "num*E22001\r\nver*3\r\nart*ALIMENT E22001\r\nGAR,GARProt\xE9ine brute 16.5 %\r\n"},
        {"LIM", "LIM.LIM",
         "E22001|ALIMENT E22001|1|ALIMENT E22001|\r\nE22001|ALIMENT E22001|2|Prot\x82ine brute 16.5 %|\r\n"},
        {"ZEFT", "E22001.ZEFT", "art*ALIMENT E22001/3\r\nGAR,GARProt\xE9ine brute 16.5 %\r\n"},
        {"ALL", "ETIQ.ALL",
         "               |18|art|  1|               |art|  1|  1|ALIMENT E22001\r\n"
         "               |18|GAR|  1|               |GAR|  1|  1|Prot\xE9ine brute\r\n"
         "               |18|GAR|  1|               |GAR|  1|  2|16.5\r\n"
         "               |18|GAR|  1|               |GAR|  1|  3|%\r\n"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.format);
        Vide_destination();
        Format(c.format, "ETIQ");
        if (QLatin1String(c.format) != QLatin1String("ALL")) factories::usine.NOM_FICHIER_ETIQ_DEST[1].clear();
        Etiquette(QStringLiteral("E22001"));
        Envoie({platform::Reponse::Ok});
        EXPECT_EQ(testsupport::Lit_fichier(destination + QString::fromUtf8(c.fichier)), c.octets);
    }
}

// Two labels in one fixed DMP file: two blocks, each with its own count of text lines; an NC file
// has one file header whatever the number of its records. Code page 850.
TEST_F(Formats, FichiersDesImprimantes) {
    Format("DMP", "ETIQ.DMP");
    Etiquette(QStringLiteral("E22001"), 2);
    Etiquette(QStringLiteral("E22002"));
    Envoie({platform::Reponse::Ok});
    const Lignes_octets dmp = Decoupe_lignes_octets(testsupport::Lit_fichier(destination + "ETIQ.DMP"));
    ASSERT_EQ(dmp.size(), 5 + 4 + 5 + 2);
    EXPECT_EQ(dmp.mid(0, 5), (Lignes_octets{" WK  09:05", " DMP 14-DEC-26", "2201 ,ALIMENT E22001",
                                            "E22001,   0,   0,   0,2201,   0,   0,   0,   0,E22001,    ", "   4,"}));
    EXPECT_TRUE(dmp[5].startsWith("    ") && dmp[5].endsWith(",ALIMENT E22001")) << dmp[5].toStdString();
    EXPECT_TRUE(dmp[6].endsWith(",Prot\x82ine brute 16.5 %")) << dmp[6].toStdString();
    EXPECT_EQ(dmp[13], "   2,");

    Format("NC", "ETIQ");
    Etiquette(QStringLiteral("E22001"));
    Etiquette(QStringLiteral("E22002"));
    Envoie({platform::Reponse::Ok});
    const Lignes_octets nc = Decoupe_lignes_octets(testsupport::Lit_fichier(destination + "ETIQ.NC"));
    EXPECT_EQ(nc.count("\"SLABEL\", "), 1);
    ASSERT_EQ(nc.size(), 7 + 2 * (11 + 2));
    EXPECT_EQ(nc[7], "\"E22001\", ");
    EXPECT_EQ(nc.mid(13, 5), (Lignes_octets{"2, ", "2, ", "0, ", "0, ", "2, "}));
    EXPECT_TRUE(nc[18].endsWith(",\"ALIMENT E22001\", ")) << nc[18].toStdString();
}

// A DMP file the send wrote reads back into the same labels' texts, one label file per product.
TEST_F(Formats, DmpRelu) {
    Format("DMP", "ETIQ.DMP");
    Etiquette(QStringLiteral("E22001"), 1);
    Etiquette(QStringLiteral("E22002"));
    Envoie({platform::Reponse::Ok});
    QStringList codes;
    ASSERT_TRUE(labels::Convertit_dmp_en_llb(destination + "ETIQ.DMP", QString(), &codes));
    EXPECT_EQ(codes, (QStringList{"2201", "2202"}));
    labels::Lignes_simplifiees lignes;
    ASSERT_EQ(labels::Lit_etiquette_simplifiee(foundation::REP_TEMP + "2201.LLB", lignes), 3);
    EXPECT_EQ(lignes[0].nom_produit, "ALIMENT E22001");
    EXPECT_EQ(lignes[1].texte, QStringLiteral("Protéine brute 16.5 %"));
    EXPECT_EQ(lignes[2].texte, "Ligne 3");
    EXPECT_EQ(lignes[2].numero_etiquette, 2201);
}

// ETI at site 30: one line of 80 characters a text line, without line ends but the last; a label
// of more than 68 lines is sent with a warning.
TEST_F(Formats, EtiDuSite30) {
    factories::usine.CODE_USINE_ORBEN = QStringLiteral("30");
    Format("ETI");
    Etiquette(QStringLiteral("E22001"), 1);
    Etiquette(QStringLiteral("E22002"), 68);
    const Envoi_etiquettes e = Envoie({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(Codes(e), (QStringList{"E22001", "E22002"}));
    const QByteArray petite = testsupport::Lit_fichier(destination + "E22001.ETI");
    ASSERT_EQ(petite.size(), 3 * 80 + 2);
    EXPECT_TRUE(petite.startsWith("2ALIMENT E22001 ") || petite.startsWith("1ALIMENT E22001 ")) << petite.toStdString();
    EXPECT_TRUE(petite.endsWith(QByteArray("Ligne 3") + QByteArray(80 - 8, ' ') + "\r\n")) << petite.toStdString();
    EXPECT_EQ(Messages::Textes(), (QStringList{"ATTENTION, l'étiquette " + destination +
                                                   "E22002.ETI a plus de 68 lignes, elle risque de planter en Usine !",
                                               "Fichiers créés et envoyés sous " + destination + " !"}));
}

// Several labels in one document are one RTF document with a page break between them (a second
// document appended to the file would not be read); with IMPRESSION_PDF the labels are printed into
// a PDF, and the user is told its name.
TEST_F(Formats, DocumentsRtfEtPdf) {
    Format("RTF", "TOUTES");
    Etiquette(QStringLiteral("E22001"));
    Etiquette(QStringLiteral("E22002"));
    Envoie({platform::Reponse::Ok});
    const QByteArray rtf = testsupport::Lit_fichier(destination + "TOUTES.RTF");
    EXPECT_EQ(rtf.count("{\\rtf1"), 1);
    EXPECT_EQ(rtf.count("\r\n\\page\r\n"), 1);
    EXPECT_LT(rtf.indexOf("ALIMENT E22001"), rtf.indexOf("\\page"));
    EXPECT_GT(rtf.indexOf("ALIMENT E22002"), rtf.indexOf("\\page"));
    EXPECT_TRUE(rtf.endsWith("}\r\n"));

    foundation::configuration_site.IMPRESSION_PDF = true;
    Vide_destination();
    Etiquette(QStringLiteral("E22001"));
    Etiquette(QStringLiteral("E22002"));
    const Envoi_etiquettes e = Envoie({platform::Reponse::Ok});
    EXPECT_EQ(Fichiers(), QStringList{"TOUTES.pdf"});
    EXPECT_TRUE(testsupport::Lit_fichier(destination + "TOUTES.pdf").startsWith("%PDF"));
    EXPECT_EQ(Codes(e), (QStringList{"E22001", "E22002"}));
    EXPECT_EQ(Messages::Textes(), QStringList{"Fichiers créés et envoyés sous " + destination + " !"});

    // A PDF that cannot be written: the user is told, and the labels go as an RTF document.
    Vide_destination();
    QDir().mkpath(destination + "TOUTES.pdf");
    Etiquette(QStringLiteral("E22001"));
    const Envoi_etiquettes repli = Envoie({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(Codes(repli), QStringList{"E22001"});
    EXPECT_TRUE(testsupport::Lit_fichier(destination + "TOUTES.rtf").startsWith("{\\rtf1"));
    ASSERT_EQ(Messages::Textes().size(), 2);
    EXPECT_TRUE(
        Messages::Textes()[0].startsWith("Le document PDF " + destination + "TOUTES.pdf n'a pas pu être écrit"));
    EXPECT_TRUE(
        Messages::Textes()[0].endsWith("les étiquettes sont écrites en RTF dans " + destination + "TOUTES.rtf."));
    EXPECT_EQ(Messages::Textes()[1], "Fichier " + destination + "TOUTES.rtf créé !");
}

// A file that cannot be written is said and its label stays unsent in the work folder; the next
// labels go on. A document destination without its model stops the sending, the labels kept.
TEST_F(Formats, FichierImpossibleEtModeleAbsent) {
    Format("ETQ");
    const QString protege = destination + "E22001ALIMENT E22001.ETQ";
    testsupport::Ecrit_fichier(protege, "ancien");
    QFile::setPermissions(protege, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    Etiquette(QStringLiteral("E22001"));
    Etiquette(QStringLiteral("E22002"));
    Envoi_etiquettes e = Envoie({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(Codes(e), QStringList{"E22002"});
    EXPECT_EQ(Reste(), QStringList{"E22001.LLB"});
    EXPECT_EQ(testsupport::Lit_fichier(protege), "ancien");
    ASSERT_EQ(Messages::Textes().size(), 2);
    EXPECT_TRUE(Messages::Textes()[0].startsWith("Le fichier " + protege + " n'a pas pu être écrit : "));
    EXPECT_EQ(Messages::Textes()[1], "Fichiers envoyés !");
    QFile::remove(foundation::REP_TEMP + "E22001.LLB");

    foundation::configuration_site.WORD_PRESENT = true;
    foundation::repertoire_modeles = dossier + "modeles/";
    Format("DOC");
    Etiquette(QStringLiteral("E22003"));
    e = Envoie({platform::Reponse::Ok});
    EXPECT_TRUE(e.etiquettes_envoyees.empty());
    EXPECT_EQ(Reste(), QStringList{"E22003.LLB"});
    EXPECT_EQ(Messages::Textes(), QStringList{"Impossible, le modèle " + dossier +
                                              "modeles/MODELE_LLB.DOC \rn'existe pas, contrôlez ce fichier !"});
    // With its model the document is written by the program's Word output.
    QDir().mkpath(foundation::repertoire_modeles);
    testsupport::Ecrit_fichier(foundation::repertoire_modeles + "MODELE_LLB.DOC", "{\\rtf1 }");
    e = Envoie({platform::Reponse::Ok});
    EXPECT_EQ(Codes(e), QStringList{"E22003"});
    EXPECT_TRUE(testsupport::Lit_fichier(destination + "E22003.DOC").startsWith("{\\rtf1"));
}

// Settings that give no file, and labels without tags: said, nothing counted as sent.
TEST_F(Formats, ReglagesEtBalisesManquants) {
    Format("ALL", "*.ALL");
    Etiquette(QStringLiteral("E22001"));
    Envoi_etiquettes e = Envoie({platform::Reponse::Ok});
    EXPECT_TRUE(e.etiquettes_envoyees.empty());
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Le format ALL demande un nom de fichier destination fixe (par exemple ALL.TXT) : les "
                          "étiquettes ne sont pas envoyées ni marquées envoyées, elles restent dans " +
                          foundation::REP_TEMP + ", contrôlez les paramètres de l'usine !"});
    EXPECT_EQ(Reste(), QStringList{"E22001.LLB"});

    Format("ZEFT");
    Etiquette(QStringLiteral("E22001"), 0, false);
    Etiquette(QStringLiteral("E22002"));
    e = Envoie({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(Codes(e), QStringList{"E22002"});
    EXPECT_EQ(Messages::Textes(),
              (QStringList{"ATTENTION, vous avez oublié de renseigner les tag section de l'étiquette E22001, elle ne "
                           "peut être envoyée !",
                           "Fichier " + destination + "E22002.ZEFT créé !"}));
    // The label without tags stays, unsent, for a sending once its tags are set.
    EXPECT_EQ(Reste(), QStringList{"E22001.LLB"});
    QFile::remove(foundation::REP_TEMP + "E22001.LLB");

    factories::usine.CHEMIN_FICHIER_ETIQ_DEST[1] = dossier + "absent/";
    Etiquette(QStringLiteral("E22003"));
    e = Envoie({platform::Reponse::Ok});
    EXPECT_TRUE(e.etiquettes_envoyees.empty());
    EXPECT_EQ(Messages::Textes(),
              QStringList{"Le dossier destination des étiquettes " + dossier +
                          "absent/ n'existe pas : les étiquettes ne sont pas envoyées au format ZEFT ni marquées "
                          "envoyées, elles restent dans " +
                          foundation::REP_TEMP + ", contrôlez les paramètres de l'usine !"});
    EXPECT_EQ(Reste(), QStringList{"E22003.LLB"});
}

// Over FTP every format uploads its files. A document the server refuses stays in the folder and
// waits for the address with its label; the next send uploads it first, counts its label as sent,
// then removes it from the folder.
TEST_F(Formats, EnvoisFtp) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    foundation::repertoire_ftp = dossier + QStringLiteral("Ftp/");
    foundation::repertoire_programme = Dossier_programmes_construits();
    auto& u = factories::usine;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
    const QString bonne = "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    const QString refusee = "ftp://" + serveur.Utilisateur() + ":mauvais@" + serveur.Hote();

    u.FTP_FICHIER_ETIQ_DEST[1] = bonne;
    Format("ETQ");
    Etiquette(QStringLiteral("E22001"));
    Envoi_etiquettes e = Envoie({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(Codes(e), QStringList{"E22001"});
    EXPECT_TRUE(QFile::exists(serveur.Racine() + "E22001ALIMENT E22001.ETQ"));

    u.FTP_FICHIER_ETIQ_DEST[1] = refusee;
    Format("RTF");
    Etiquette(QStringLiteral("E22002"));
    e = Envoie({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_TRUE(e.etiquettes_envoyees.empty());
    EXPECT_EQ(e.fichiers_en_echec, QStringList{"E22002"});
    EXPECT_TRUE(QFile::exists(destination + "E22002.RTF"));
    EXPECT_TRUE(QFile::exists(transfer::Dossier_attente_ftp(refusee) + "E22002.RTF"));
    // One box: the label that waits, for which server, where, and why.
    ASSERT_EQ(Messages::Textes().size(), 1) << Messages::Textes().join("\n---\n").toStdString();
    EXPECT_TRUE(Messages::Textes().first().startsWith(
        "Problème de transfert FTP !\n\nL'étiquette E22002 attend son envoi FTP vers " +
        transfer::Adresse_ftp_affichable(refusee) + " dans " + transfer::Dossier_attente_ftp(refusee) +
        " : Pirandel essaiera de l'envoyer au prochain envoi, elle n'est pas marquée envoyée !\nCause : Échec de la "
        "requête PUT sur ftp://" +
        serveur.Hote() + "/E22002.RTF"))
        << Messages::Textes().first().toStdString();

    Etiquette(QStringLiteral("E22003"));
    u.FTP_FICHIER_ETIQ_DEST[1] = refusee;  // the password corrected keeps the same waiting folder
    const QString attente = transfer::Dossier_attente_ftp(refusee);
    u.FTP_FICHIER_ETIQ_DEST[1] = bonne;
    ASSERT_EQ(transfer::Dossier_attente_ftp(bonne), attente);
    e = Envoie({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(Messages::Textes().last(),
              "L'étiquette E22002, en attente depuis un envoi précédent, est partie avec cet envoi !");
    EXPECT_EQ(Codes(e), (QStringList{"E22002", "E22003"}));
    EXPECT_TRUE(QFile::exists(serveur.Racine() + "E22002.RTF"));
    EXPECT_TRUE(QFile::exists(serveur.Racine() + "E22003.RTF"));
    EXPECT_FALSE(QFile::exists(attente + "E22002.RTF"));
    EXPECT_FALSE(QFile::exists(destination + "E22003.RTF"));
}

// A file of any format that waited for its address leaves at the next sending, even one with no
// label for that destination, and its label is then counted as sent, once: under its code and in
// its language, also when its file keeps the language's suffix (E22001_NL).
TEST_F(Formats, FichierEnAttenteCompteASonDepart) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    foundation::repertoire_ftp = dossier + QStringLiteral("Ftp/");
    foundation::repertoire_programme = Dossier_programmes_construits();
    auto& u = factories::usine;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("FTP");
    const QString bonne = "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    const QString refusee = "ftp://" + serveur.Utilisateur() + ":mauvais@" + serveur.Hote();
    const QString attente = transfer::Dossier_attente_ftp(bonne);
    const struct {
        const char *format, *nom, *fichier, *langue;
    } cas[] = {
        {"ETQ", "", "E22001ALIMENT E22001.ETQ", "FR"},
        {"LIM", "", "LIM.LIM", "FR"},
        {"ALL", "ETIQ.TXT", "ETIQ.TXT", "FR"},
        {"KELPO", "ETIQ.KEL", "ETIQ.KEL", "FR"},
        {"ZEFT", "", "E22001.ZEFT", "FR"},
        {"RTF", "", "E22001.RTF", "FR"},
        {"DMP", "", "E22001.DMP", "FR"},
        {"ETI", "", "E22001.ETI", "FR"},
        {"NC", "", "E22001.NC", "FR"},
        {"RTF", "", "E22001_NL.RTF", "NL"},
        {"DMP", "", "E22001_NL.DMP", "NL"},
        {"ETI", "", "E22001_NL.ETI", "NL"},
        {"NC", "", "E22001_NL.NC", "NL"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.fichier);
        Vide_destination();
        Format(c.format, c.nom);
        u.FTP_FICHIER_ETIQ_DEST[1] = refusee;
        Etiquette(QStringLiteral("E22001"), 0, true, QString(), QLatin1String(c.langue));
        Envoi_etiquettes e = Envoie({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
        Messages::Reponses_en_attente().clear();
        EXPECT_TRUE(e.etiquettes_envoyees.empty());
        EXPECT_TRUE(Reste().isEmpty());
        ASSERT_TRUE(QFile::exists(attente + QLatin1String(c.fichier)));
        EXPECT_TRUE(transfer::Porte_un_contenu(bonne, QLatin1String(c.fichier)));

        u.FTP_FICHIER_ETIQ_DEST[1] = bonne;
        e = Envoie({platform::Reponse::Ok});
        EXPECT_EQ(Messages::Textes(),
                  QStringList{QStringLiteral("L'étiquette E22001") +
                              (QLatin1String(c.langue) == QLatin1String("NL") ? " (NL)" : "") +
                              ", en attente depuis un envoi précédent, est partie avec cet envoi !"});
        EXPECT_EQ(Codes(e), QStringList{"E22001"});
        ASSERT_FALSE(e.etiquettes_envoyees.empty());
        EXPECT_EQ(e.etiquettes_envoyees.front().langue, QLatin1String(c.langue));
        EXPECT_TRUE(QFile::exists(serveur.Racine() + QLatin1String(c.fichier)));
        EXPECT_FALSE(QFile::exists(attente + QLatin1String(c.fichier)));
        EXPECT_FALSE(QFileInfo::exists(transfer::Dossier_contenu_attente(bonne, QLatin1String(c.fichier))));
        e = Envoie();
        EXPECT_TRUE(e.etiquettes_envoyees.empty());
        QFile::remove(serveur.Racine() + QLatin1String(c.fichier));
    }
}

}  // namespace

namespace {

// Label printers' files named from the first line ("$NOM"): the French and Dutch labels of one
// product, and another product whose first line reads the same, each get a file of their own,
// holding its own label, and each is counted; on FTP too, also when a file of that name waits for
// the address with another label, which then leaves under its own name.
TEST_F(Formats, PremiereLigneCommuneChacunSonFichier) {
    const QString porc = QStringLiteral("ALIMENT PORC");
    const auto ecrit = [&] {
        Etiquette(QStringLiteral("E22001"), 0, true, QString(), QStringLiteral("FR"), porc);
        Etiquette(QStringLiteral("E22001"), 0, true, QString(), QStringLiteral("NL"), porc);
        Etiquette(QStringLiteral("E22002"), 0, true, QString(), QStringLiteral("FR"), porc);
    };
    const QStringList attendus{"E22001/FR", "E22001/NL", "E22002/FR"};
    const auto codes = [](const Envoi_etiquettes& e) {
        QStringList l;
        for (const auto& x : e.etiquettes_envoyees) l << x.code + QLatin1Char('/') + x.langue;
        l.sort();
        return l;
    };
    // The label each file holds: its header names the label's file (E22001_NL for the Dutch one).
    const auto contient = [](const QByteArray& octets, const char* code) {
        return octets.contains(QByteArray(code) + ",") || octets.contains('"' + QByteArray(code) + '"');
    };
    for (const char* format : {"DMP", "ETI", "NC"}) {
        SCOPED_TRACE(format);
        Vide_destination();
        Format(format, "$NOM");
        ecrit();
        const Envoi_etiquettes e = Envoie({platform::Reponse::Ok});
        EXPECT_EQ(codes(e), attendus);
        const QString x = QStringLiteral(".") + QLatin1String(format);
        EXPECT_EQ(Fichiers(), (QStringList{"ALIMENT_PORC" + x, "ALIMENT_PORC_FR" + x, "ALIMENT_PORC_NL" + x}));
        EXPECT_TRUE(Reste().isEmpty());
        if (QLatin1String(format) == QLatin1String("ETI")) continue;  // plain text: no header
        EXPECT_TRUE(contient(testsupport::Lit_fichier(destination + "ALIMENT_PORC" + x), "E22001"));
        EXPECT_TRUE(contient(testsupport::Lit_fichier(destination + "ALIMENT_PORC_NL" + x), "E22001_NL"));
        EXPECT_TRUE(contient(testsupport::Lit_fichier(destination + "ALIMENT_PORC_FR" + x), "E22002"));
    }

    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    Ftp(serveur);
    Format("DMP", "$NOM");
    serveur.Refuse_les_envois(true);
    Etiquette(QStringLiteral("E22003"), 0, true, QString(), QStringLiteral("FR"), porc);
    Envoie({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(En_attente("ALIMENT_PORC.DMP"), QStringList{"E22003/FR"});
    serveur.Refuse_les_envois(false);
    ecrit();
    const Envoi_etiquettes e = Envoie({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(Messages::Textes().last(),
              "L'étiquette E22003, en attente depuis un envoi précédent, est partie avec cet envoi !");
    EXPECT_EQ(codes(e), (QStringList{"E22001/FR", "E22001/NL", "E22002/FR", "E22003/FR"}));
    const QString r = serveur.Racine();
    EXPECT_TRUE(contient(testsupport::Lit_fichier(r + "ALIMENT_PORC.DMP"), "E22003"));
    EXPECT_TRUE(contient(testsupport::Lit_fichier(r + "ALIMENT_PORC_FR.DMP"), "E22001"));
    EXPECT_TRUE(contient(testsupport::Lit_fichier(r + "ALIMENT_PORC_NL.DMP"), "E22001_NL"));
    EXPECT_TRUE(contient(testsupport::Lit_fichier(r + "ALIMENT_PORC_FR_2.DMP"), "E22002"));
    EXPECT_TRUE(En_attente("ALIMENT_PORC.DMP").isEmpty());
}

// A file that gathers labels under one name (LIM, a fixed DMP, NC or ETI name, a fixed document, a
// combined LLB file, ALL), the server refusing two sends in a row, each with its own label: the
// second file takes the first's label with its own, and waits carrying both. When the server
// accepts, one upload carries them all (with a new label, or alone at the end of a send without
// one), each is counted, and nothing waits any more.
TEST_F(Formats, FichierEnAttenteRejointParLesEtiquettesSuivantes) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    Ftp(serveur);
    const struct {
        const char *format, *nom, *fichier;
        bool nouvelle;  // the accepted send brings a label of its own
    } cas[] = {
        {"LIM", "", "LIM.LIM", true},      {"LIM", "", "LIM.LIM", false},      {"DMP", "ETIQ.DMP", "ETIQ.DMP", true},
        {"NC", "ETIQ", "ETIQ.NC", true},   {"ETI", "ETIQ", "ETIQ.ETI", true},  {"RTF", "TOUTES", "TOUTES.RTF", true},
        {"LLB", "ETIQ", "ETIQ.LLB", true}, {"LLB", "ETIQ", "ETIQ.LLB", false}, {"ALL", "ETIQ", "ETIQ.ALL", true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.fichier) + (c.nouvelle ? " avec une nouvelle" : " seule"));
        QDir(foundation::REP_TEMP + "AttenteFTP").removeRecursively();
        QFile::remove(serveur.Racine() + QLatin1String(c.fichier));
        Vide_destination();
        Format(c.format, c.nom);
        const QString fichier = QLatin1String(c.fichier);
        serveur.Refuse_les_envois(true);
        QByteArray llb = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001")));
        Envoi_etiquettes e = Envoie({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
        EXPECT_TRUE(e.etiquettes_envoyees.empty());
        EXPECT_EQ(En_attente(fichier), QStringList{"E22001/FR"});
        llb += testsupport::Lit_fichier(Etiquette(QStringLiteral("E22002")));
        e = Envoie({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
        EXPECT_TRUE(e.etiquettes_envoyees.empty());
        EXPECT_EQ(En_attente(fichier), (QStringList{"E22001/FR", "E22002/FR"}));
        const QByteArray attente = testsupport::Lit_fichier(
            transfer::Dossier_attente_ftp(factories::usine.FTP_FICHIER_ETIQ_DEST[1]) + fichier);
        EXPECT_TRUE(attente.contains("ALIMENT E22001") && attente.contains("ALIMENT E22002"));
        const QString adresse = factories::usine.FTP_FICHIER_ETIQ_DEST[1];
        EXPECT_TRUE(Messages::Textes().last().startsWith(
            "Problème de transfert FTP !\n\nLes étiquettes E22001, E22002 attendent leur envoi FTP vers " +
            transfer::Adresse_ftp_affichable(adresse) + " dans " + transfer::Dossier_attente_ftp(adresse) +
            " : Pirandel essaiera de les envoyer au prochain envoi, elles ne sont pas marquées envoyées !\nCause : "))
            << Messages::Textes().join("\n---\n").toStdString();
        EXPECT_TRUE(Reste().isEmpty());

        serveur.Refuse_les_envois(false);
        if (c.nouvelle) llb += testsupport::Lit_fichier(Etiquette(QStringLiteral("E22003")));
        e = Envoie({platform::Reponse::Ok, platform::Reponse::Ok, platform::Reponse::Ok});
        Messages::Reponses_en_attente().clear();
        EXPECT_EQ(Codes(e),
                  c.nouvelle ? (QStringList{"E22001", "E22002", "E22003"}) : (QStringList{"E22001", "E22002"}));
        const QByteArray recu = testsupport::Lit_fichier(serveur.Racine() + fichier);
        EXPECT_TRUE(recu.contains("ALIMENT E22001") && recu.contains("ALIMENT E22002")) << recu.toStdString();
        EXPECT_EQ(recu.contains("ALIMENT E22003"), c.nouvelle);
        // The combined file holds each label once.
        if (QLatin1String(c.format) == QLatin1String("LLB")) {
            EXPECT_EQ(recu, llb);
        }
        EXPECT_TRUE(Messages::Textes().contains(
            "Les étiquettes E22001, E22002, en attente depuis un envoi précédent, sont parties avec cet envoi !"))
            << Messages::Textes().join('\n').toStdString();
        EXPECT_TRUE(Etiquettes_en_attente_usine().isEmpty());
        EXPECT_TRUE(Reste().isEmpty());
    }
}

}  // namespace

namespace {

// A destination that is the work folder under another spelling, in a format whose files the name
// setting makes .LLB files: they would take the place of the labels they are made of. Refused, said,
// the labels stay.
TEST_F(Formats, FichiersLlbRefusesDansLeDossierDeTravail) {
    ASSERT_TRUE(QFile::link(foundation::REP_TEMP.chopped(1), dossier + "lien"));
    factories::usine.CHEMIN_FICHIER_ETIQ_DEST[1] = dossier + "lien/";
    Format("DMP", "*.LLB");
    const QByteArray e1 = testsupport::Lit_fichier(Etiquette(QStringLiteral("E22001")));
    const Envoi_etiquettes e = Envoie({platform::Reponse::Ok});
    EXPECT_TRUE(e.etiquettes_envoyees.empty());
    EXPECT_EQ(
        Messages::Textes(),
        QStringList{"Les étiquettes au format DMP ne peuvent pas être écrites en fichiers .LLB dans le dossier de "
                    "travail " +
                    foundation::REP_TEMP +
                    " : elles ne sont pas envoyées ni marquées envoyées, elles y restent, contrôlez les "
                    "paramètres de l'usine !"});
    EXPECT_EQ(Reste(), QStringList{"E22001.LLB"});
    EXPECT_EQ(testsupport::Lit_fichier(foundation::REP_TEMP + "E22001.LLB"), e1);
}

// The bulk and bag destinations upload a file of one fixed name to one FTP address. With every
// setting the same they are one destination: one file carries both labels, once, and the next send
// with a bulk label of its own delivers only that one. Set apart in anything else (another
// format), the bag destination's file would replace the bulk one's on the server: it is not sent,
// its labels stay, and the user is told which settings to put right, not promised the next send.
TEST_F(Formats, DeuxDestinationsUnMemeFichierAUneMemeAdresse) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    Ftp(serveur);
    auto& u = factories::usine;
    u.DIFF_DEST_ETIQ_VRAC_SAC = true;
    for (int i = 1; i <= 2; ++i) {
        u.TYPE_DEST_ETIQ[i] = QStringLiteral("FTP");
        u.FORMAT_FICHIER_ETIQ_DEST[i] = QStringLiteral("LIM");
        u.NOM_FICHIER_ETIQ_DEST[i].clear();
        u.CHEMIN_FICHIER_ETIQ_DEST[i] = destination;
    }
    u.FTP_FICHIER_ETIQ_DEST[2] = u.FTP_FICHIER_ETIQ_DEST[1];
    Etiquette(QStringLiteral("E22001"));
    Etiquette(QStringLiteral("E22002"), 0, true, QStringLiteral("S"));
    Envoi_etiquettes e = Envoie({platform::Reponse::Ok});
    EXPECT_EQ(Codes(e), (QStringList{"E22001", "E22002"}));
    QByteArray recu = testsupport::Lit_fichier(serveur.Racine() + "LIM.LIM");
    EXPECT_TRUE(recu.contains("ALIMENT E22001") && recu.contains("ALIMENT E22002"));
    EXPECT_EQ(recu.count("|1|ALIMENT E22002|"), 1);
    EXPECT_TRUE(Reste().isEmpty());
    Etiquette(QStringLiteral("E22003"));
    e = Envoie({platform::Reponse::Ok});
    EXPECT_EQ(Codes(e), QStringList{"E22003"});
    recu = testsupport::Lit_fichier(serveur.Racine() + "LIM.LIM");
    EXPECT_TRUE(recu.contains("ALIMENT E22003") && !recu.contains("ALIMENT E22002"));

    // Another format for the bag labels, under the same file name.
    u.FORMAT_FICHIER_ETIQ_DEST[2] = QStringLiteral("DMP");
    u.NOM_FICHIER_ETIQ_DEST[2] = QStringLiteral("LIM.LIM");
    Etiquette(QStringLiteral("E22004"));
    Etiquette(QStringLiteral("E22005"), 0, true, QStringLiteral("S"));
    e = Envoie({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(Codes(e), QStringList{"E22004"});
    recu = testsupport::Lit_fichier(serveur.Racine() + "LIM.LIM");
    EXPECT_TRUE(recu.contains("ALIMENT E22004") && !recu.contains("ALIMENT E22005"));
    EXPECT_EQ(Reste(), QStringList{"E22005.LLB"});
    EXPECT_EQ(Messages::Textes().first(),
              "Le fichier LIM.LIM vient d'être écrit pour d'autres étiquettes de cet envoi, au même endroit : les "
              "étiquettes E22005 restent dans " +
                  foundation::REP_TEMP +
                  " et ne sont pas marquées envoyées. Les destinations vrac et sac de l'usine écrivent ce même fichier "
                  "au même endroit : donnez-leur des noms de fichiers ou des adresses différents (ou les mêmes "
                  "paramètres en tout), sinon ces étiquettes ne partiront qu'avec un envoi sans étiquette pour "
                  "l'autre destination !");
    // A send without a bulk label takes it.
    e = Envoie({platform::Reponse::Ok});
    EXPECT_EQ(Codes(e), QStringList{"E22005"});
    EXPECT_TRUE(Reste().isEmpty());
}

// Two combined .LLB files of one name uploaded to one address by the bulk and the bag destination,
// each from a folder of its own: the bag destination's would replace the bulk one's on the server.
// It is not uploaded; its label stays.
TEST_F(Formats, DeuxFichiersCombinesUnMemeNomAUneMemeAdresse) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    Ftp(serveur);
    auto& u = factories::usine;
    u.DIFF_DEST_ETIQ_VRAC_SAC = true;
    for (int i = 1; i <= 2; ++i) {
        u.TYPE_DEST_ETIQ[i] = QStringLiteral("FTP");
        u.FORMAT_FICHIER_ETIQ_DEST[i] = QStringLiteral("LLB");
        u.NOM_FICHIER_ETIQ_DEST[i] = QStringLiteral("ETIQ");
    }
    u.CHEMIN_FICHIER_ETIQ_DEST[2] = dossier + QStringLiteral("sacs/");
    QDir().mkpath(u.CHEMIN_FICHIER_ETIQ_DEST[2]);
    u.FTP_FICHIER_ETIQ_DEST[2] = u.FTP_FICHIER_ETIQ_DEST[1];
    Etiquette(QStringLiteral("E22001"));
    Etiquette(QStringLiteral("E22002"), 0, true, QStringLiteral("S"));
    const Envoi_etiquettes e = Envoie({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_EQ(Codes(e), QStringList{"E22001"});
    const QByteArray recu = testsupport::Lit_fichier(serveur.Racine() + "ETIQ.LLB");
    EXPECT_TRUE(recu.contains("ALIMENT E22001") && !recu.contains("ALIMENT E22002"));
    EXPECT_EQ(Reste(), QStringList{"E22002.LLB"});
}

}  // namespace
