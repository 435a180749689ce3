// The RJE and RJE2 destinations: the file names, one named file or one file per formula, and the
// FTP send through the real FTP transfer program and a real FTP server.
#include "formats/rje_destination/rje_destination.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "common/ftp_server.h"
#include "factories/record/factory_record.h"
#include "formats/drivers/format_driver.h"
#include "formats/drivers/formats_fixture.h"
#include "formula/rje/rje_file.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"

using namespace formats;
using formula::Type_formule;
using testformats::Exemple;
using testformats::Formats;
using testformats::Lignes_crlf;
using testsupport::Messages;

namespace {

// The lines a formula takes in the RJE format, as the RJE writer makes them, once read back from
// the transfer's file (which does not give the total back).
QStringList Rje_de(Type_formule f, bool libre) {
    f.total = 0;
    const std::vector<QString> l = formula::Lignes_formule_rje(f, 0, 0, libre);
    return QStringList(l.begin(), l.end());
}

Type_formule Code(const QString& code_gestion, const QString& nom = QStringLiteral("FORMULE")) {
    Type_formule f = Exemple();
    f.code_gestion = code_gestion;
    f.nom = nom;
    return f;
}

TEST(Noms_rje, NomConfigureEtNomDeFormule) {
    const std::pair<const char*, const char*> noms[] = {
        {"FORMULES", "FORMULES.RJE"}, {"FORMULES.", "FORMULES"}, {"FORM.TXT", "FORM.TXT"}, {"A.B.", "A.B"}};
    for (const auto& [configure, nom] : noms)
        EXPECT_EQ(Nom_fichier_rje_destination(QString::fromLatin1(configure)), QString::fromLatin1(nom)) << configure;
    const std::pair<QString, QString> formules[] = {
        {"ALIMENT VEAU 2", "ALIMENT_VEAU_2"},
        {"VEAU 1/2: BIO? \"A\" <B> C*D|E\\F", "VEAU_1_2__BIO___A___B__C_D_E_F"},
        {QStringLiteral("Génisse\tété"), QStringLiteral("Génisse_été")},
    };
    for (const auto& [nom, fichier] : formules) EXPECT_EQ(Nom_fichier_de_formule(nom), fichier) << qPrintable(nom);
}

class Destination_rje : public Formats {
protected:
    void SetUp() override {
        Formats::SetUp();
        usine = dossier + QStringLiteral("usine/");
        gestion = dossier + QStringLiteral("gestion/");
        QDir().mkpath(usine);
        QDir().mkpath(gestion);
        auto& u = factories::usine;
        u.CHEMIN_FICHIER_FORM_DEST_USINE = usine;
        u.FORMAT_FICHIER_FORM_DEST_USINE = QStringLiteral("RJE");
        u.TYPE_DEST_USINE = QStringLiteral("REPERTOIRE");
        u.CHEMIN_FICHIER_FORM_DEST = gestion;
        u.FORMAT_FICHIER_FORM_DEST = QStringLiteral("RJE2");
        u.TYPE_DEST = QStringLiteral("REPERTOIRE");
    }
    QString usine, gestion;
};

TEST_F(Destination_rje, UnFichierNommeRemplaceLAncien) {
    factories::usine.NOM_FICHIER_FORM_DEST_USINE = QStringLiteral("FORMULES");
    testsupport::Ecrit_fichier(usine + "FORMULES.RJE", "ancien\r\n");
    const QString rje = Rje({Exemple(), testformats::Doublons()});
    ASSERT_TRUE(Transfert_RJE_format_RJE(rje, true));
    EXPECT_EQ(Lignes_crlf(usine + "FORMULES.RJE"), Rje_de(Exemple(), false) + Rje_de(testformats::Doublons(), false));
    EXPECT_EQ(fichiers_joints, QStringList{usine + "FORMULES.RJE"});

    // The management destination in the free layout, under a name ending with a point.
    factories::usine.NOM_FICHIER_FORM_DEST = QStringLiteral("FORMULES.");
    ASSERT_TRUE(Transfert_RJE_format_RJE(rje, false));
    const QStringList libre = Lignes_crlf(gestion + "FORMULES");
    EXPECT_EQ(libre, Rje_de(Exemple(), true) + Rje_de(testformats::Doublons(), true));
    EXPECT_EQ(libre[0].size(), 80);
    EXPECT_LT(libre[1].size(), 80);
    EXPECT_EQ(fichiers_joints, QStringList{gestion + "FORMULES"});
}

TEST_F(Destination_rje, UnFichierParFormule) {
    testsupport::Ecrit_fichier(usine + "B.RJE", "ancien\r\n");
    ASSERT_TRUE(Transfert_RJE_format_RJE(Rje({Code("A"), Code("B"), Code("C")}), true));
    EXPECT_EQ(QDir(usine).entryList(QDir::Files, QDir::Name), QStringList({"A.RJE", "B.RJE", "C.RJE"}));
    EXPECT_EQ(Lignes_crlf(usine + "B.RJE"), Rje_de(Code("B"), false));
    EXPECT_EQ(fichiers_joints, QStringList({usine + "A.RJE", usine + "B.RJE", usine + "C.RJE"}));
    EXPECT_EQ(Nb_fichiers_joints, 3);

    // "$NOM": named after each formula, blanks and forbidden characters made "_".
    factories::usine.NOM_FICHIER_FORM_DEST_USINE = QStringLiteral("$NOM");
    ASSERT_TRUE(Transfert_RJE_format_RJE(Rje({Code("A", "ALIMENT VEAU 2"), Code("D", "VEAU 1/2: BIO?")}), true));
    EXPECT_EQ(Lignes_crlf(usine + "ALIMENT_VEAU_2.RJE"), Rje_de(Code("A", "ALIMENT VEAU 2"), false));
    EXPECT_TRUE(QFile::exists(usine + "VEAU_1_2__BIO_.RJE"));
    EXPECT_EQ(fichiers_joints, QStringList({usine + "ALIMENT_VEAU_2.RJE", usine + "VEAU_1_2__BIO_.RJE"}));
}

TEST_F(Destination_rje, FichierRjeIlliblePrecedentsGardes) {
    foundation::configuration_site.TRANSFERT_AUTOMATIQUE = true;
    factories::usine.NOM_FICHIER_FORM_DEST_USINE = QStringLiteral("FORMULES");
    testsupport::Ecrit_fichier(usine + "FORMULES.RJE", "ancien\r\n");
    EXPECT_FALSE(Transfert_RJE_format_RJE(dossier + "ABSENT.RJE", true));
    EXPECT_EQ(testsupport::Lit_fichier(usine + "FORMULES.RJE"), QByteArray("ancien\r\n"));
    EXPECT_EQ(Nb_fichiers_joints, 0);
}

// Where the build puts the programs: build/src/app, seen from build/tests/formats.
QString Dossier_programmes_construits() {
    const QString construction = qEnvironmentVariable("PIRANDEL_BINARY_DIR");
    if (!construction.isEmpty()) return construction + QStringLiteral("/src/app");
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/app")).absolutePath();
}

TEST_F(Destination_rje, EnvoiFtpEtEchec) {
    testsupport::Serveur_ftp serveur;
    ASSERT_TRUE(serveur.Demarre());
    foundation::repertoire_ftp = testsupport::Chemin("Ftp/");
    foundation::repertoire_programme = Dossier_programmes_construits();
    ASSERT_TRUE(QFile::exists(foundation::repertoire_programme + QStringLiteral("/ftp_transfert")));
    auto& u = factories::usine;
    u.TYPE_DEST_USINE = QStringLiteral("FTP");
    u.FTP_FICHIER_FORM_DEST_USINE =
        QStringLiteral("ftp://") + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
    ASSERT_TRUE(Transfert_RJE_format_RJE(Rje({Code("A"), Code("B")}), true));
    EXPECT_EQ(testsupport::Lit_fichier(serveur.Racine() + "A.RJE"), testsupport::Lit_fichier(usine + "A.RJE"));
    EXPECT_TRUE(QFile::exists(serveur.Racine() + "B.RJE"));

    // A refused login: the message once per file, the files kept and listed.
    u.FTP_FICHIER_FORM_DEST_USINE = QStringLiteral("ftp://") + serveur.Utilisateur() + ":faux@" + serveur.Hote();
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    EXPECT_FALSE(Transfert_RJE_format_RJE(Rje({Code("C"), Code("D")}, QStringLiteral("2.RJE")), true));
    EXPECT_EQ(Messages::Textes(), QStringList({"Problème de transfert FTP !", "Problème de transfert FTP !"}));
    EXPECT_TRUE(QFile::exists(usine + "C.RJE"));
    EXPECT_FALSE(QFile::exists(serveur.Racine() + "C.RJE"));
    EXPECT_EQ(Nb_fichiers_joints, 2);
}

}  // namespace
