// A label's document for the sales representatives: its RTF, its route by product sequence, and
// the mail to each representative who follows the sequence.
#include "label_delivery/representatives/representative_documents.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include "common/child_program.h"
#include "common/group_accounts.h"
#include "common/smtp_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_fixture.h"
#include "formula/formulation/formulation_schema.h"
#include "foundation/databases/connections.h"
#include "foundation/services/mail_queue.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "label_delivery/sending/label_batch.h"
#include "platform/text/textfile.h"

using namespace label_delivery;
using labels::Type_ligne_etiquette_simplifiee;

namespace {

Type_ligne_etiquette_simplifiee Ligne(const char* police, double taille, int16_t largeur, bool gras = false,
                                      bool italique = false) {
    Type_ligne_etiquette_simplifiee l;
    l.code_produit = QStringLiteral("TG-12");
    l.nom_produit = QStringLiteral("TRUIE GESTANTE");
    l.police = QLatin1String(police);
    l.taille = taille;
    l.largeur = largeur;
    l.gras = gras;
    l.italique = italique;
    return l;
}

// A workstation of a mill's group writing label TG-12's document, of text `a[1]`, into the work
// folder `a[0]` they share, to be mailed (no address: only the writing is looked at); it writes
// down in `a[2]` what it was told, then "ECRIT" or "REFUSE".
const testsupport::Enregistre_piece_enfant piece_document("document_commerciaux", [](const QStringList& a) {
    foundation::REP_TEMP = a.value(0);
    const auto note = [&a](const QString& texte) {
        QFile f(a.value(2));
        if (f.open(QIODevice::Append)) f.write(texte.toUtf8() + '\n');
    };
    platform::Fixe_gestionnaire_messages([&](const platform::Message& m) {
        note(m.texte);
        return platform::Reponse::Ok;
    });
    Type_ligne_etiquette_simplifiee l = Ligne("Arial", 10, 170);
    l.texte = a.value(1);
    const bool ecrit = Ecrit_document_rtf_commerciaux({l}, {l.texte}, {foundation::REP_TEMP + "TG-12.rtf", {}});
    note(ecrit ? QStringLiteral("ECRIT") : QStringLiteral("REFUSE"));
});

}  // namespace

// The work folder two workstations of a mill's group share (a group folder): a label's document
// the one wrote there, with its umask of 077, the other replaces with the label's newer text, and
// the document stays the group's. Refused, the representatives would never get that text.
TEST(DocumentCommerciaux, DossierDeTravailPartageParLesPostesDuGroupe) {
    QString raison;
    const testsupport::Comptes_moulin comptes = testsupport::Comptes_du_moulin(raison);
    if (!raison.isEmpty()) GTEST_SKIP() << raison.toStdString();
    const QString racine = testsupport::Dossier_test();
    const QString travail = racine + QStringLiteral("TEMP35/");
    QDir().mkpath(travail);
    ASSERT_EQ(::chmod(QFile::encodeName(racine).constData(), 0711), 0);
    ASSERT_EQ(::chown(QFile::encodeName(travail).constData(), 0, comptes.gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(travail).constData(), 02770), 0);
    const auto ecrit_par = [&](const testsupport::Compte_test& c, const QString& texte) {
        const QString notes = racine + c.nom + QStringLiteral(".txt");
        testsupport::Ecrit_fichier(notes, QByteArray());
        static_cast<void>(::chmod(QFile::encodeName(notes).constData(), 0666));
        testsupport::Enfant poste(QStringLiteral("document_commerciaux"), {travail, texte, notes},
                                  testsupport::Identite(c, 077));
        EXPECT_FALSE(poste.Attend(racine + QStringLiteral("jamais")));
        return QString::fromUtf8(testsupport::Lit_fichier(notes)).trimmed();
    };
    ASSERT_EQ(ecrit_par(comptes.a, QStringLiteral("VERSION UN")), QStringLiteral("ECRIT"));
    EXPECT_EQ(ecrit_par(comptes.b, QStringLiteral("VERSION DEUX")), QStringLiteral("ECRIT"));
    EXPECT_TRUE(testsupport::Lit_fichier(travail + QStringLiteral("TG-12.rtf")).contains("VERSION DEUX"));
    struct stat etat {};
    ASSERT_EQ(::stat(QFile::encodeName(travail + QStringLiteral("TG-12.rtf")).constData(), &etat), 0);
    EXPECT_EQ(etat.st_gid, comptes.gid);
    EXPECT_EQ(etat.st_mode & 0060, 0060u);
}

// Fonts in order of first use, each paragraph naming its own; the right indent from the width
// (none at 170 mm); the size times the factor; the text escaped.
TEST(DocumentCommerciaux, RtfDeLEtiquette) {
    const QByteArray rtf =
        Document_rtf_etiquette({Ligne("Arial", 10.5, 150, true), Ligne("Times New Roman", 12, 170, false, true),
                                Ligne("Arial", 8, 180), Ligne("Wingdings", 9, 170)},
                               {QStringLiteral("TRUIE {GESTANTE}"), QStringLiteral("Blé \\ 45 % \u03b1"),
                                QStringLiteral("Lot"), QStringLiteral("x")},
                               0.5);
    EXPECT_EQ(rtf,
              QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl"
                         "{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}}\r\n"
                         "{\\*\\generator Msftedit 5.41.15.1507;}\\viewkind4\\uc1\r\n"
                         "\\pard\\tx5900\\f0\\fs10\\b\\i0\\ri901 TRUIE \\{GESTANTE\\}\\par\r\n"
                         "\\pard\\tx5900\\f1\\fs12\\b0\\i Bl\\'e9 \\\\ 45 % \\u945?\\par\r\n"
                         "\\pard\\tx5900\\f0\\fs8\\b0\\i0\\ri-800 Lot\\par\r\n"
                         "\\pard\\tx5900\\f2\\fs9\\b0\\i0 x\\par\r\n"
                         "}\r\n"));
}

// Sizes and widths of any value (a label file's 1e300, a large factor) give control words within a
// word processor's bounds; a text's line breaks are the paragraph's.
TEST(DocumentCommerciaux, TaillesEtTextesHostiles) {
    const QByteArray rtf =
        Document_rtf_etiquette({Ligne("Arial", 1e300, 32767), Ligne("Arial", -1e300, -32768), Ligne("Arial", 10, 170)},
                               {QStringLiteral("a\rb"), QStringLiteral("c\r\nd"), QStringLiteral("e\x01}")}, 1e10);
    EXPECT_TRUE(rtf.contains("\\pard\\tx5900\\f0\\fs3276\\b0\\i0\\ri-32767 a\\line b\\par\r\n")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\pard\\tx5900\\f0\\fs0\\b0\\i0\\ri32767 c\\line d\\par\r\n")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\fs3276\\b0\\i0 e\\'01\\}\\par\r\n")) << rtf.toStdString();
}

namespace {

class RouteCommerciaux : public ::testing::TestWithParam<testusine::Mode> {
protected:
    void SetUp() override {
        base = testusine::Prepare_base(GetParam());
        for (const char* t : {"SEQUENCE_COMMERCIAL", "COMMERCIAL", "DESTINATION_SEQUENCE"})
            base->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        for (const auto& [code, nom, email] : std::vector<std::tuple<int, QString, QVariant>>{
                 {1, QStringLiteral("LE GALL"), QStringLiteral("yann@demo.invalid")},
                 {2, QStringLiteral("MORVAN"), QStringLiteral("claire@demo.invalid")},
                 {3, QStringLiteral("SANS ADRESSE"), QVariant()}})
            base->Execute(QStringLiteral("INSERT INTO COMMERCIAL (CODE_COMMERCIAL, NOM_COMMERCIAL, EMAIL_COMMERCIAL) "
                                         "VALUES (?,?,?)"),
                          {code, nom, email});
        // (factory, sequence, representative): at factory 1, 35 is followed by 1 and 3, 37 by 2.
        for (const auto& [u, s, c] : std::vector<std::tuple<int, QString, int>>{{1, QStringLiteral("35"), 1},
                                                                                {1, QStringLiteral("35"), 3},
                                                                                {1, QStringLiteral("37"), 2},
                                                                                {2, QStringLiteral("36"), 2}})
            base->Execute(QStringLiteral("INSERT INTO SEQUENCE_COMMERCIAL (CODE_USINE, CODE_SEQUENCE, CODE_COMMERCIAL) "
                                         "VALUES (?,?,?)"),
                          {u, s, c});
        dossier = testsupport::Chemin("documents/");
        QDir().mkpath(dossier);
        Destination(QStringLiteral("35"), dossier);
        factories::CODE_USINE = 1;
        foundation::REP_TEMP = testsupport::Chemin("temp/");
    }
    void Destination(const QString& sequence, const QString& destination) {
        base->Execute(QStringLiteral("INSERT INTO DESTINATION_SEQUENCE (CODE_USINE, CODE_SEQUENCE, DESTINATION) "
                                     "VALUES (1,?,?)"),
                      {sequence, destination});
    }
    platform::Connexion_ptr base;
    QString dossier;
};

}  // namespace

// A sequence's folder and followers; a sequence without folder mails from the work folder; one
// nobody follows and without folder goes nowhere; a " TOUS" folder takes every label, for every
// representative of the factory.
TEST_P(RouteCommerciaux, ParSequence) {
    Route_document r = Route_document_rtf(QStringLiteral("35"), QStringLiteral("TG-12"));
    EXPECT_EQ(r.chemin, dossier + QStringLiteral("TG-12.rtf"));
    EXPECT_EQ(r.adresses, (QStringList{"yann@demo.invalid"}));
    r = Route_document_rtf(QStringLiteral("37"), QStringLiteral("TG-12"));
    EXPECT_EQ(r.chemin, foundation::REP_TEMP + QStringLiteral("TG-12.rtf"));
    EXPECT_EQ(r.adresses, (QStringList{"claire@demo.invalid"}));
    r = Route_document_rtf(QStringLiteral("36"), QStringLiteral("TG-12"));
    EXPECT_TRUE(r.chemin.isEmpty());
    EXPECT_TRUE(r.adresses.isEmpty());

    Destination(QStringLiteral(" TOUS"), dossier + QStringLiteral("tous"));
    for (const QString& sequence : {QStringLiteral("36"), QString()}) {
        r = Route_document_rtf(sequence, QStringLiteral("TG-12"));
        EXPECT_EQ(r.chemin, dossier + QStringLiteral("tous/TG-12.rtf"));
        EXPECT_EQ(r.adresses, (QStringList{"yann@demo.invalid", "claire@demo.invalid"}));
    }
}

// A product code comes from the label file: one holding "/", "\\" or ".." still names a document
// of the sequence's folder (or of the work folder), never a file elsewhere.
TEST_P(RouteCommerciaux, CodeProduitNettoye) {
    Destination(QStringLiteral("38"), dossier + QStringLiteral("sous"));
    const struct {
        const char* code;
        const char* nom;
    } cas[] = {{"../../x", ".._.._x.rtf"}, {"..", "...rtf"}, {"A/B\\C", "A_B_C.rtf"}, {"TG\r\n12", "TG__12.rtf"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Route_document_rtf(QStringLiteral("35"), QLatin1String(c.code)).chemin,
                  dossier + QLatin1String(c.nom));
        EXPECT_EQ(Route_document_rtf(QStringLiteral("38"), QLatin1String(c.code)).chemin,
                  dossier + QStringLiteral("sous/") + QLatin1String(c.nom));
        EXPECT_EQ(Route_document_rtf(QStringLiteral("37"), QLatin1String(c.code)).chemin,
                  foundation::REP_TEMP + QLatin1String(c.nom));
    }
}

// The document is written at its route and mailed to each address with the label as its item.
TEST_P(RouteCommerciaux, EcritEtEnvoie) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    auto& site = foundation::configuration_site;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.ADRESSE_SMTP = smtp.Adresse();
    const labels::Lignes_simplifiees lignes{Ligne("Arial", 10, 170)};
    const Route_document route{dossier + QStringLiteral("TG-12.rtf"),
                               {QStringLiteral("yann@demo.invalid"), QStringLiteral("claire@demo.invalid")}};
    ASSERT_TRUE(Ecrit_document_rtf_commerciaux(lignes, {QStringLiteral("TRUIE GESTANTE")}, route));
    const QByteArray rtf = testsupport::Lit_fichier(route.chemin);
    EXPECT_EQ(rtf, Document_rtf_etiquette(lignes, {QStringLiteral("TRUIE GESTANTE")}));
    const auto courriels = smtp.Messages(2);
    ASSERT_EQ(courriels.size(), 2);
    QStringList destinataires;
    for (const auto& c : courriels) {
        destinataires << c.Entete("to");
        EXPECT_EQ(c.Entete("subject"), QStringLiteral("Envoi d'étiquette"));
        EXPECT_TRUE(c.corps.contains(QStringLiteral("TRUIE GESTANTE"))) << c.corps.toStdString();
        ASSERT_EQ(c.pieces_jointes.size(), 1);
        EXPECT_EQ(c.pieces_jointes[0].nom, QStringLiteral("TG-12.rtf"));
        EXPECT_EQ(c.pieces_jointes[0].contenu, rtf);
    }
    destinataires.sort();
    EXPECT_EQ(destinataires, (QStringList{"claire@demo.invalid", "yann@demo.invalid"}));

    // A path that cannot be written: said, and nobody gets a mail.
    QDir().mkpath(dossier + QStringLiteral("VL-3.rtf"));
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Ecrit_document_rtf_commerciaux(
        lignes, {QStringLiteral("X")}, {dossier + QStringLiteral("VL-3.rtf"), {QStringLiteral("yann@demo.invalid")}}));
    EXPECT_EQ(testsupport::Messages::Textes(), (QStringList{QStringLiteral("Impossible de créer le fichier ") +
                                                            dossier + QStringLiteral("VL-3.rtf !")}));
    EXPECT_EQ(smtp.Messages(3, 500).size(), 2);
}

namespace {

// The sending's side: a formulation base where label 500 (TG-12) is of a formula of sequence 35
// and label 501 (VL-3) of a formula without sequence, with the representatives' flags of its
// labels; the site's model folder.
class DocumentEnvoye : public RouteCommerciaux {
protected:
    void SetUp() override {
        RouteCommerciaux::SetUp();
        formulation =
            platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin("FORMULATION.DB"), QStringLiteral("ORBEN"));
        formula::Cree_schema_formulation(*formulation);
        formulation->Execute(
            QStringLiteral("CREATE TABLE VESTRIM_ECHELLE_ETIQ (Code_usine Int, Code_etiquette Varchar(20), "
                           "Langue Char(2), ENVOI_COMMERCIAUX NUMBER(1))"));
        foundation::OraDatabaseOrig = formulation;
        foundation::OraDatabaseOrigEtiq = formulation;
        auto& u = factories::usine;
        u.UID_ORIGINE = QStringLiteral("ORBEN");
        u.CODE_USINE_ORBEN = QStringLiteral("35");
        u.ENVOI_AUTO_FICHIER_DOC = true;
        for (const auto& [etiquette, formule, sequence] :
             std::vector<std::tuple<int, int, QVariant>>{{500, 100, 35}, {501, 101, QVariant()}}) {
            formulation->Execute(QStringLiteral("INSERT INTO SP (NR, SEQ) VALUES (?,?)"), {formule, sequence});
            formulation->Execute(QStringLiteral("INSERT INTO ST_LBL (NR, SP_NR) VALUES (?,?)"), {etiquette, formule});
            formulation->Execute(
                QStringLiteral(
                    "INSERT INTO LBL_TAAL (SP_NR, LBL_VE_NR, TAAL_CODE, ST_LBL_NR_CURR) VALUES (?,1,'FR',?)"),
                {formule, etiquette});
            formulation->Execute(
                QStringLiteral(
                    "INSERT INTO ST_LBL_LN (ST_LBL_NR, LN_POS, LBL_SEC_TYPE_NR, TXT) VALUES (?,1,10004,'X')"),
                {etiquette});
        }
        for (const char* code : {"TG-12", "VL-3"})
            formulation->Execute(QStringLiteral("INSERT INTO VESTRIM_ECHELLE_ETIQ (Code_usine, Code_etiquette, "
                                                "Langue, ENVOI_COMMERCIAUX) VALUES (35,?,'FR',1)"),
                                 {QLatin1String(code)});
        QDir().mkpath(foundation::REP_TEMP);
        foundation::repertoire_modeles = testsupport::Chemin("modeles/");
        QDir().mkpath(foundation::repertoire_modeles);
        ASSERT_TRUE(smtp.Demarre());
        auto& site = foundation::configuration_site;
        site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
        site.ADRESSE_SMTP = smtp.Adresse();
    }
    static labels::Lignes_simplifiees Etiquette(const char* code, int32_t numero) {
        Type_ligne_etiquette_simplifiee l = Ligne("Arial", 10, 170);
        l.code_produit = QLatin1String(code);
        l.numero_etiquette = numero;
        l.texte = QStringLiteral("TRUIE {GESTANTE}");
        return {l};
    }
    platform::Connexion_ptr formulation;
    testsupport::Serveur_smtp smtp;
};

}  // namespace

// Without the factory's setting, or for a label not flagged, nothing is made. A flagged label gets
// its RTF document in its sequence's folder, mailed to its follower; a label without sequence is
// for every representative of the factory, mailed from the work folder. The PDF mode writes the RTF
// document too.
TEST_P(DocumentEnvoye, SelonLeReglageEtLeDrapeau) {
    factories::usine.ENVOI_AUTO_FICHIER_DOC = false;
    Envoi_document_commerciaux(Etiquette("TG-12", 500));
    EXPECT_FALSE(QFile::exists(dossier + QStringLiteral("TG-12.rtf")));

    factories::usine.ENVOI_AUTO_FICHIER_DOC = true;
    formulation->Execute(QStringLiteral("UPDATE VESTRIM_ECHELLE_ETIQ SET ENVOI_COMMERCIAUX = 0"));
    Envoi_document_commerciaux(Etiquette("TG-12", 500));
    EXPECT_FALSE(QFile::exists(dossier + QStringLiteral("TG-12.rtf")));

    formulation->Execute(QStringLiteral("UPDATE VESTRIM_ECHELLE_ETIQ SET ENVOI_COMMERCIAUX = 1"));
    Envoi_document_commerciaux(Etiquette("TG-12", 500));
    Envoi_document_commerciaux(Etiquette("VL-3", 501));
    const QByteArray rtf = testsupport::Lit_fichier(dossier + QStringLiteral("TG-12.rtf"));
    EXPECT_TRUE(rtf.contains("TRUIE \\{GESTANTE\\}\\par")) << rtf.toStdString();
    EXPECT_TRUE(QFile::exists(foundation::REP_TEMP + QStringLiteral("VL-3.rtf")));
    QStringList envois;
    for (const auto& c : smtp.Messages(3)) {
        envois << c.Entete("to") + QLatin1Char(' ') + c.pieces_jointes.value(0).nom;
        if (c.pieces_jointes.value(0).nom == QLatin1String("TG-12.rtf")) {
            EXPECT_EQ(c.pieces_jointes[0].contenu, rtf);
        }
    }
    envois.sort();
    EXPECT_EQ(envois, (QStringList{"claire@demo.invalid VL-3.rtf", "yann@demo.invalid TG-12.rtf",
                                   "yann@demo.invalid VL-3.rtf"}));

    // The PDF mode has no document of its own: the RTF one goes all the same.
    foundation::configuration_site.IMPRESSION_PDF = true;
    QFile::remove(dossier + QStringLiteral("TG-12.rtf"));
    Envoi_document_commerciaux(Etiquette("TG-12", 500));
    EXPECT_EQ(testsupport::Lit_fichier(dossier + QStringLiteral("TG-12.rtf")), rtf);
    EXPECT_EQ(smtp.Messages(4).size(), 4);
}

// Where a word processor is present, the document is a .doc typed by the labels' document writer;
// a label without sequence gets none; a missing model stops the document, said, and nothing is
// mailed.
TEST_P(DocumentEnvoye, AvecUnTraitementDeTexte) {
    foundation::configuration_site.WORD_PRESENT = true;
    ASSERT_TRUE(platform::Ecrit_fichier_windows(foundation::repertoire_modeles + QStringLiteral("MODELE_LLB.DOC"),
                                                {QStringLiteral("{\\rtf1}")}));
    Envoi_document_commerciaux(Etiquette("TG-12", 500));
    Envoi_document_commerciaux(Etiquette("VL-3", 501));
    const QByteArray doc = testsupport::Lit_fichier(dossier + QStringLiteral("TG-12.doc"));
    EXPECT_TRUE(doc.startsWith("{\\rtf1")) << doc.toStdString();
    EXPECT_TRUE(doc.contains("TRUIE \\{GESTANTE\\}")) << doc.toStdString();
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files), QStringList{"TG-12.doc"});
    const auto courriels = smtp.Messages(1);
    ASSERT_EQ(courriels.size(), 1);
    EXPECT_EQ(courriels[0].pieces_jointes.value(0).nom, QStringLiteral("TG-12.doc"));

    QFile::remove(dossier + QStringLiteral("TG-12.doc"));
    QFile::remove(foundation::repertoire_modeles + QStringLiteral("MODELE_LLB.DOC"));
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    Envoi_document_commerciaux(Etiquette("TG-12", 500));
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{QStringLiteral("Impossible, le modèle ") + foundation::repertoire_modeles +
                          QStringLiteral("MODELE_LLB.DOC \rn'existe pas, contrôlez ce fichier !")});
    EXPECT_FALSE(QFile::exists(dossier + QStringLiteral("TG-12.doc")));
    EXPECT_EQ(smtp.Messages(2, 300).size(), 1);
}

// A document that cannot be made while representatives follow its label's sequence is said, naming
// them and why: the word processor's for a sequence without folder (the RTF one is mailed from the
// work folder), either for a sequence whose folder does not exist; nothing is mailed. Within a send
// it is gathered with what the send says at its end.
TEST_P(DocumentEnvoye, DocumentImpossibleDitAvecSesCommerciaux) {
    auto& u = factories::usine;
    u.NOM_USINE = QStringLiteral("SAINT-MALO");
    ASSERT_TRUE(platform::Ecrit_fichier_windows(foundation::repertoire_modeles + QStringLiteral("MODELE_LLB.DOC"),
                                                {QStringLiteral("{\\rtf1}")}));
    for (const auto& [etiquette, formule, sequence, code] :
         std::vector<std::tuple<int, int, int, QString>>{{502, 102, 37, "TG-37"}, {503, 103, 38, "TG-38"}}) {
        formulation->Execute(QStringLiteral("INSERT INTO SP (NR, SEQ) VALUES (?,?)"), {formule, sequence});
        formulation->Execute(QStringLiteral("INSERT INTO ST_LBL (NR, SP_NR) VALUES (?,?)"), {etiquette, formule});
        formulation->Execute(
            QStringLiteral("INSERT INTO LBL_TAAL (SP_NR, LBL_VE_NR, TAAL_CODE, ST_LBL_NR_CURR) VALUES (?,1,'FR',?)"),
            {formule, etiquette});
        formulation->Execute(
            QStringLiteral("INSERT INTO ST_LBL_LN (ST_LBL_NR, LN_POS, LBL_SEC_TYPE_NR, TXT) VALUES (?,1,10004,'X')"),
            {etiquette});
        formulation->Execute(QStringLiteral("INSERT INTO VESTRIM_ECHELLE_ETIQ (Code_usine, Code_etiquette, Langue, "
                                            "ENVOI_COMMERCIAUX) VALUES (35,?,'FR',1)"),
                             {code});
    }
    // 38 is followed by both, its folder gone.
    for (int c : {1, 2})
        base->Execute(QStringLiteral("INSERT INTO SEQUENCE_COMMERCIAL (CODE_USINE, CODE_SEQUENCE, CODE_COMMERCIAL) "
                                     "VALUES (1,'38',?)"),
                      {c});
    Destination(QStringLiteral("38"), dossier + QStringLiteral("disparu/"));
    const QString sans_dossier = QStringLiteral(
        "Le document de l'étiquette TG-37 de SAINT-MALO n'a pas été fait pour MORVAN : la séquence 37 "
        "n'a pas de dossier de destination (fiche de l'usine, \"Paramétrage de l'envoi des "
        "étiquettes\", \"Configurer destinations\").");
    const QString disparu = QStringLiteral(
        "Le document de l'étiquette TG-38 de SAINT-MALO n'a pas été fait pour LE "
        "GALL, MORVAN : ");
    const struct {
        bool word;
        const char* code;
        int32_t numero;
        QString dit;  // empty: the document made and mailed
    } cas[] = {
        {true, "TG-37", 502, sans_dossier},
        {false, "TG-37", 502, QString()},
        {true, "TG-38", 503,
         disparu + QStringLiteral("le dossier ") + dossier +
             QStringLiteral("disparu/ de la séquence 38 n'existe pas.")},
        {false, "TG-38", 503,
         disparu + QStringLiteral("son dossier ") + dossier + QStringLiteral("disparu/ n'existe pas.")},
    };
    int courriels = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.code) + (c.word ? " (traitement de texte)" : " (RTF)"));
        foundation::configuration_site.WORD_PRESENT = c.word;
        testsupport::Messages::Efface();
        testsupport::Messages::Repondre(platform::Reponse::Ok);
        Envoi_document_commerciaux(Etiquette(c.code, c.numero));
        if (c.dit.isEmpty()) {
            EXPECT_TRUE(testsupport::Messages::Textes().isEmpty())
                << testsupport::Messages::Textes().join('|').toStdString();
            EXPECT_EQ(smtp.Messages(++courriels).size(), courriels);
            continue;
        }
        EXPECT_EQ(testsupport::Messages::Textes(), QStringList{c.dit});
        // Gathered within a send, said once at its end.
        testsupport::Messages::Efface();
        Documents_a_dire a_dire;
        Envoi_document_commerciaux(Etiquette(c.code, c.numero), &a_dire);
        EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());
        EXPECT_EQ(Message_documents_en_attente(a_dire), c.dit);
    }
    EXPECT_FALSE(QFileInfo::exists(dossier + QStringLiteral("disparu")));
    EXPECT_EQ(smtp.Messages(courriels + 1, 300).size(), courriels);
    testsupport::Messages::Reponses_en_attente().clear();
}

// A product code holding "../" writes its document in the sequence's folder all the same, RTF or
// word processor alike; nothing lands in the folder above.
TEST_P(DocumentEnvoye, CodeProduitNettoye) {
    ASSERT_TRUE(platform::Ecrit_fichier_windows(foundation::repertoire_modeles + QStringLiteral("MODELE_LLB.DOC"),
                                                {QStringLiteral("{\\rtf1}")}));
    formulation->Execute(
        QStringLiteral("INSERT INTO VESTRIM_ECHELLE_ETIQ (Code_usine, Code_etiquette, Langue, "
                       "ENVOI_COMMERCIAUX) VALUES (35,'../TG-12','FR',1)"));
    const QStringList documents{QStringLiteral("*.rtf"), QStringLiteral("*.doc")};
    const QStringList avant = QDir(dossier + QStringLiteral("..")).entryList(documents, QDir::Files | QDir::Hidden);
    for (const bool word : {false, true}) {
        SCOPED_TRACE(word);
        foundation::configuration_site.WORD_PRESENT = word;
        Envoi_document_commerciaux(Etiquette("../TG-12", 500));
    }
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{".._TG-12.doc", ".._TG-12.rtf"}));
    EXPECT_EQ(QDir(dossier + QStringLiteral("..")).entryList(documents, QDir::Files | QDir::Hidden), avant);
}

// A bag label that also goes to the bulk destination reaches two folders, but its representatives
// get its document once.
TEST_P(DocumentEnvoye, UneFoisParEnvoi) {
    auto& u = factories::usine;
    u.DIFF_DEST_ETIQ_VRAC_SAC = true;
    u.DEST_ETIQ_SAC_SUR_VRAC = true;
    for (int i = 1; i <= 2; ++i) {
        u.TYPE_DEST_ETIQ[i] = QStringLiteral("TEXTE");
        u.FORMAT_FICHIER_ETIQ_DEST[i] = QStringLiteral("LLB");
        u.CHEMIN_FICHIER_ETIQ_DEST[i] = testsupport::Chemin(QStringLiteral("destination%1/").arg(i));
        QDir().mkpath(u.CHEMIN_FICHIER_ETIQ_DEST[i]);
    }
    QDir().mkpath(foundation::REP_TEMP);
    labels::Lignes_simplifiees lignes = Etiquette("TG-12", 500);
    lignes.front().type_etiquette = QStringLiteral("S");
    ASSERT_TRUE(platform::Ecrit_fichier_windows(labels::Chemin_fichier_llb(foundation::REP_TEMP, "TG-12", "FR"),
                                                labels::Lignes_fichier_llb(lignes, {})));
    testsupport::Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    ASSERT_EQ(e.etiquettes_envoyees.size(), 1u);
    for (int i = 1; i <= 2; ++i)
        EXPECT_TRUE(QFile::exists(u.CHEMIN_FICHIER_ETIQ_DEST[i] + QStringLiteral("TG-12.LLB")));
    EXPECT_TRUE(QFile::exists(dossier + QStringLiteral("TG-12.rtf")));
    EXPECT_EQ(smtp.Messages(2, 500).size(), 1);
}

// The mail server down: a document that goes to the work folder only to be mailed (a label without
// sequence folder) is kept and said, for each representative it missed; made again while it waits,
// the newer one takes its place. The server back, the next document sent lets it leave first,
// once to each, with the text it was kept with.
TEST_P(DocumentEnvoye, NonEnvoyeGardeDitPuisEnvoyeUneFois) {
    const testsupport::Port_ferme ferme;  // the server down: nobody listens there
    foundation::configuration_site.ADRESSE_SMTP = QStringLiteral("127.0.0.1:") + QString::number(ferme.Numero());
    labels::Lignes_simplifiees vl3 = Etiquette("VL-3", 501);
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    Envoi_document_commerciaux(vl3);
    QStringList textes = testsupport::Messages::Textes();
    ASSERT_EQ(textes.size(), 1);
    const QStringList lignes = textes[0].split('\n');
    ASSERT_EQ(lignes.size(), 3) << textes[0].toStdString();
    EXPECT_EQ(lignes[0], QStringLiteral("Ces documents des commerciaux n'ont pas été envoyés ; ils sont gardés dans ") +
                             foundation::Dossier_courriels_en_attente() +
                             QStringLiteral(" et partiront au prochain envoi d'étiquettes :"));
    EXPECT_TRUE(lignes[1].startsWith(
        QStringLiteral("- Le document de l'étiquette VL-3 (VL-3.rtf), pour yann@demo.invalid : Le message n'a pas pu")))
        << lignes[1].toStdString();
    EXPECT_TRUE(
        lignes[2].startsWith(QStringLiteral("- Le document de l'étiquette VL-3 (VL-3.rtf), pour "
                                            "claire@demo.invalid : ")))
        << lignes[2].toStdString();

    // Made again while it waits: the newer text waits in its place.
    vl3.front().texte = QStringLiteral("TRUIE ALLAITANTE");
    testsupport::Messages::Efface();
    testsupport::Messages::Repondre(platform::Reponse::Ok);
    Envoi_document_commerciaux(vl3);
    const QByteArray attendu = testsupport::Lit_fichier(foundation::REP_TEMP + QStringLiteral("VL-3.rtf"));
    ASSERT_TRUE(attendu.contains("TRUIE ALLAITANTE"));
    // The work folder's copy is written over by a later label of that code: the kept one leaves.
    testsupport::Ecrit_fichier(foundation::REP_TEMP + QStringLiteral("VL-3.rtf"), "ecrase");
    EXPECT_TRUE(smtp.Messages(0, 0).isEmpty());

    foundation::configuration_site.ADRESSE_SMTP = smtp.Adresse();
    testsupport::Messages::Efface();
    Envoi_document_commerciaux(Etiquette("TG-12", 500));
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty()) << testsupport::Messages::Textes().join('\n').toStdString();
    QStringList envois;
    for (const auto& c : smtp.Prend_messages()) {
        envois << c.Entete("to") + QLatin1Char(' ') + c.pieces_jointes.value(0).nom;
        if (c.pieces_jointes.value(0).nom == QLatin1String("VL-3.rtf")) {
            EXPECT_EQ(c.pieces_jointes[0].contenu, attendu);
        }
    }
    envois.sort();
    EXPECT_EQ(envois, (QStringList{"claire@demo.invalid VL-3.rtf", "yann@demo.invalid TG-12.rtf",
                                   "yann@demo.invalid VL-3.rtf"}));
    Envoi_document_commerciaux(Etiquette("TG-12", 500));
    envois.clear();
    for (const auto& c : smtp.Prend_messages())
        envois << c.Entete("to") + QLatin1Char(' ') + c.pieces_jointes.value(0).nom;
    EXPECT_EQ(envois, QStringList{"yann@demo.invalid TG-12.rtf"});
}

// A label send whose representatives' documents do not leave (the mail server down) says them in
// one box at its end, whatever the number of labels; the next send delivers them, once.
TEST_P(DocumentEnvoye, DitsEnUneFoisALaFinDeLEnvoi) {
    auto& u = factories::usine;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = testsupport::Chemin(QStringLiteral("destination/"));
    QDir().mkpath(u.CHEMIN_FICHIER_ETIQ_DEST[1]);
    const testsupport::Port_ferme ferme;  // the server down: nobody listens there
    foundation::configuration_site.ADRESSE_SMTP = QStringLiteral("127.0.0.1:") + QString::number(ferme.Numero());
    const auto envoi = [&](std::initializer_list<std::pair<const char*, int>> etiquettes) {
        for (const auto& [code, numero] : etiquettes)
            EXPECT_TRUE(platform::Ecrit_fichier_windows(labels::Chemin_fichier_llb(foundation::REP_TEMP, code, "FR"),
                                                        labels::Lignes_fichier_llb(Etiquette(code, numero), {})));
        testsupport::Messages::Efface();
        for (int k = 0; k < 4; ++k) testsupport::Messages::Repondre(platform::Reponse::Ok);
        const Envoi_etiquettes e = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
        testsupport::Messages::Reponses_en_attente().clear();
        return testsupport::Messages::Textes().filter(QStringLiteral("documents des commerciaux"));
    };
    const QStringList dits = envoi({{"TG-12", 500}, {"VL-3", 501}});
    ASSERT_EQ(dits.size(), 1) << testsupport::Messages::Textes().join("\n---\n").toStdString();
    for (const char* ligne : {"- Le document de l'étiquette TG-12 (TG-12.rtf), pour yann@demo.invalid : ",
                              "- Le document de l'étiquette VL-3 (VL-3.rtf), pour yann@demo.invalid : ",
                              "- Le document de l'étiquette VL-3 (VL-3.rtf), pour claire@demo.invalid : "})
        EXPECT_TRUE(dits[0].contains(QString::fromUtf8(ligne))) << dits[0].toStdString();

    foundation::configuration_site.ADRESSE_SMTP = smtp.Adresse();
    EXPECT_TRUE(envoi({{"TG-12", 500}}).isEmpty());
    QStringList envois;
    for (const auto& c : smtp.Prend_messages())
        envois << c.Entete("to") + QLatin1Char(' ') + c.pieces_jointes.value(0).nom;
    envois.sort();
    // TG-12's waiting document gave way to the one of this send.
    EXPECT_EQ(envois, (QStringList{"claire@demo.invalid VL-3.rtf", "yann@demo.invalid TG-12.rtf",
                                   "yann@demo.invalid VL-3.rtf"}));
}

// A representative's address refused for weeks keeps each document of the factory waiting: the box
// at the end of a send fits the screen, naming the first documents that wait and how many more.
TEST_P(DocumentEnvoye, DocumentsEnAttenteDitsDansUneBoiteQuiTientALEcran) {
    smtp.Comportement("refuse yann@demo.invalid");
    Documents_a_dire a_dire;
    for (int i = 0; i < 40; ++i) {
        labels::Lignes_simplifiees lignes = Etiquette("TG-12", 500);
        lignes.front().code_produit = QStringLiteral("P-%1").arg(100 + i);
        ASSERT_TRUE(Ecrit_document_rtf_commerciaux(
            lignes, {QStringLiteral("X")},
            {foundation::REP_TEMP + lignes.front().code_produit + QStringLiteral(".rtf"),
             {QStringLiteral("yann@demo.invalid"), QStringLiteral("claire@demo.invalid")}},
            1, &a_dire));
    }
    EXPECT_EQ(foundation::Courriels_en_attente(QStringLiteral("document")).size(), 40u);
    const QString texte = Message_documents_en_attente(a_dire);
    EXPECT_LE(texte.count(QLatin1Char('\n')), 25) << texte.toStdString();
    EXPECT_TRUE(
        texte.contains(QStringLiteral("\n- Le document de l'étiquette P-100 (P-100.rtf), pour yann@demo.invalid : ")))
        << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("\n... et 25 autres documents, pour yann@demo.invalid.")))
        << texte.toStdString();
}

// A document waits for the one address the mail server refuses; a newer document of the same name
// then goes to a list without that address (the representative no longer follows the sequence, or
// another factory's label of that code): the older one is still owed to that address and reaches it
// once the server takes it, while the newer one reaches its own list.
TEST_P(DocumentEnvoye, DocumentEnAttenteGardePourSonAdresse) {
    smtp.Comportement("refuse yann@demo.invalid");
    const auto document = [](const char* texte, const QStringList& adresses) {
        labels::Lignes_simplifiees lignes = Etiquette("P-1", 500);
        lignes.front().code_produit = QStringLiteral("P-1");
        Documents_a_dire a_dire;
        EXPECT_TRUE(Ecrit_document_rtf_commerciaux(
            lignes, {QLatin1String(texte)}, {foundation::REP_TEMP + QStringLiteral("P-1.rtf"), adresses}, 1, &a_dire));
    };
    const auto recus = [this] {
        QStringList envois;
        for (const auto& c : smtp.Prend_messages())
            for (const auto& p : c.pieces_jointes)
                envois << c.Entete("to") + QLatin1Char(' ') + p.nom + QLatin1Char(' ') +
                              QString::fromLatin1(p.contenu.contains("ANCIEN") ? "ancien" : "nouveau");
        envois.sort();
        return envois;
    };
    document("ANCIEN", {QStringLiteral("yann@demo.invalid"), QStringLiteral("claire@demo.invalid")});
    EXPECT_EQ(recus(), QStringList{"claire@demo.invalid P-1.rtf ancien"});
    ASSERT_EQ(foundation::Courriels_en_attente(QStringLiteral("document")).size(), 1u);

    document("NOUVEAU", {QStringLiteral("claire@demo.invalid")});
    EXPECT_EQ(recus(), QStringList{"claire@demo.invalid P-1.rtf nouveau"});
    const auto attente = foundation::Courriels_en_attente(QStringLiteral("document"));
    ASSERT_EQ(attente.size(), 1u);
    EXPECT_EQ(attente[0].listes, QStringList{"yann@demo.invalid"});

    smtp.Comportement({});
    Documents_a_dire a_dire;
    Envoie_documents_en_attente(a_dire);
    EXPECT_EQ(recus(), QStringList{"yann@demo.invalid P-1.rtf ancien"});
    EXPECT_TRUE(foundation::Courriels_en_attente(QStringLiteral("document")).empty());
}

// Documents kept while the mail server was down leave with the next label send even when it makes
// none of its own (its label not for the representatives), as the box promised: once to each
// address, and nothing more is said of them.
TEST_P(DocumentEnvoye, EnAttentePartentAvecUnEnvoiSansDocument) {
    auto& u = factories::usine;
    u.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
    u.CHEMIN_FICHIER_ETIQ_DEST[1] = testsupport::Chemin(QStringLiteral("destination/"));
    QDir().mkpath(u.CHEMIN_FICHIER_ETIQ_DEST[1]);
    const auto envoi = [&](const char* code, int numero) {
        EXPECT_TRUE(platform::Ecrit_fichier_windows(labels::Chemin_fichier_llb(foundation::REP_TEMP, code, "FR"),
                                                    labels::Lignes_fichier_llb(Etiquette(code, numero), {})));
        testsupport::Messages::Efface();
        for (int k = 0; k < 4; ++k) testsupport::Messages::Repondre(platform::Reponse::Ok);
        static_cast<void>(Envoi_fichiers_LLB(foundation::REP_TEMP, false));
        testsupport::Messages::Reponses_en_attente().clear();
        return testsupport::Messages::Textes().filter(QStringLiteral("documents des commerciaux"));
    };
    {
        const testsupport::Port_ferme ferme;
        foundation::configuration_site.ADRESSE_SMTP = QStringLiteral("127.0.0.1:") + QString::number(ferme.Numero());
        ASSERT_EQ(envoi("VL-3", 501).size(), 1) << testsupport::Messages::Textes().join("\n---\n").toStdString();
    }
    ASSERT_EQ(foundation::Courriels_en_attente(QStringLiteral("document")).size(), 2u);

    foundation::configuration_site.ADRESSE_SMTP = smtp.Adresse();
    EXPECT_TRUE(envoi("AB-7", 502).isEmpty()) << testsupport::Messages::Textes().join("\n---\n").toStdString();
    QStringList envois;
    for (const auto& c : smtp.Prend_messages())
        envois << c.Entete("to") + QLatin1Char(' ') + c.pieces_jointes.value(0).nom;
    envois.sort();
    EXPECT_EQ(envois, (QStringList{"claire@demo.invalid VL-3.rtf", "yann@demo.invalid VL-3.rtf"}));
    EXPECT_TRUE(foundation::Courriels_en_attente(QStringLiteral("document")).empty());

    EXPECT_TRUE(envoi("AB-8", 503).isEmpty());
    EXPECT_TRUE(smtp.Prend_messages().isEmpty());
}

// The own database's modes are the route's business, tried above.
INSTANTIATE_TEST_SUITE_P(Modes, DocumentEnvoye, ::testing::Values(testusine::Mode::Fichier), testusine::Nom_mode);

INSTANTIATE_TEST_SUITE_P(Modes, RouteCommerciaux,
                         ::testing::Values(testusine::Mode::Fichier, testusine::Mode::Sql_sqlite,
                                           testusine::Mode::Sql_mariadb),
                         testusine::Nom_mode);
