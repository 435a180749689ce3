// The RJE and RJE2 destinations: the file names, one named file or one file per formula. The
// dispatcher sends them on (its own tests).
#include "formats/rje_destination/rje_destination.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// The lines a formula takes in the RJE format, as the RJE writer makes them.
QStringList Rje_de(Type_formule f, bool libre) {
    // The formula is taken by value, so the caller's copy stays as it was. As the expected lines
    // come from the writer itself, the tests below check names, order and choice of layout, not
    // the content of each RJE line.
    const std::vector<QString> l = formula::Lignes_formule_rje(f, 0, 0, libre);
    return QStringList(l.begin(), l.end());
}

// Differs from the example only by its management code and name, the two values a file can be
// named after.
Type_formule Code(const QString& code_gestion, const QString& nom = QStringLiteral("FORMULE")) {
    Type_formule f = Exemple();
    f.code_gestion = code_gestion;
    f.nom = nom;
    return f;
}

TEST(Noms_rje, NomConfigureEtNomDeFormule) {
    // A name without a point receives .RJE. A final point means "no extension" and is removed
    // alone, so "A.B." gives "A.B". Other names are kept.
    const std::pair<const char*, const char*> noms[] = {
        {"FORMULES", "FORMULES.RJE"}, {"FORMULES.", "FORMULES"}, {"FORM.TXT", "FORM.TXT"}, {"A.B.", "A.B"}};
    for (const auto& [configure, nom] : noms)
        EXPECT_EQ(Nom_fichier_rje_destination(QString::fromLatin1(configure)), QString::fromLatin1(nom)) << configure;
    // Each blank or forbidden character gives its own "_" and runs are not merged: "2: BIO"
    // becomes "2__BIO". Accented letters stay.
    const std::pair<QString, QString> formules[] = {
        {"ALIMENT VEAU 2", "ALIMENT_VEAU_2"},
        {"VEAU 1/2: BIO? \"A\" <B> C*D|E\\F", "VEAU_1_2__BIO___A___B__C_D_E_F"},
        {QStringLiteral("Génisse\tété"), QStringLiteral("Génisse_été")},
    };
    for (const auto& [nom, fichier] : formules) EXPECT_EQ(Nom_fichier_de_formule(nom), fichier) << qPrintable(nom);
    // The extra RJE file of the factory stage never takes the factory file's name.
    const struct {
        // The last extension is replaced by .RJE, so A.B.DAT gives A.B.RJE. If the result is the
        // factory file's name, _RJE is added before the extension: RECETTE.RJE gives
        // RECETTE_RJE.RJE. An empty name and "$NOM" come back unchanged, since they stand for one
        // file per formula.
        const char *configure, *usine, *rje;
    } supplementaires[] = {
        {"FORMULES.CSV", "FORMULES.CSV", "FORMULES.RJE"},
        {"FORMULES", "FORMULES.ALL", "FORMULES.RJE"},
        {"RECETTE.RJE", "RECETTE.RJE", "RECETTE_RJE.RJE"},
        {"recette.rje", "recette.rje", "recette_RJE.RJE"},
        {"A.B.DAT", "A.B.DAT", "A.B.RJE"},
        {"", "", ""},
        {"$NOM", "", "$NOM"},
    };
    for (const auto& c : supplementaires)
        EXPECT_EQ(Nom_rje_supplementaire(QString::fromLatin1(c.configure), QString::fromLatin1(c.usine)),
                  QString::fromLatin1(c.rje))
            << c.configure;
}

// Sets up both destinations at once, each with its own folder: the factory in RJE and the
// management in RJE2. The second argument of Transfert_RJE_format_RJE chooses between them, true
// for the factory, so a file in the wrong folder shows at once.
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
    // Both formulas end up in the one named file, in the order of the source, and nothing of the
    // old content is left.
    EXPECT_EQ(Lignes_crlf(usine + "FORMULES.RJE"), Rje_de(Exemple(), false) + Rje_de(testformats::Doublons(), false));
    EXPECT_EQ(fichiers_joints, QStringList{usine + "FORMULES.RJE"});

    // The management destination in the free layout, under a name ending with a point.
    factories::usine.NOM_FICHIER_FORM_DEST = QStringLiteral("FORMULES.");
    ASSERT_TRUE(Transfert_RJE_format_RJE(rje, false));
    const QStringList libre = Lignes_crlf(gestion + "FORMULES");
    EXPECT_EQ(libre, Rje_de(Exemple(), true) + Rje_de(testformats::Doublons(), true));
    // In the free layout lines are not all filled up to 80 characters; the second is shorter.
    EXPECT_EQ(libre[0].size(), 80);
    EXPECT_LT(libre[1].size(), 80);
    // The factory file of the first transfer is no longer listed: each transfer starts the list
    // again.
    EXPECT_EQ(fichiers_joints, QStringList{gestion + "FORMULES"});
}

TEST_F(Destination_rje, UnFichierParFormule) {
    testsupport::Ecrit_fichier(usine + "B.RJE", "ancien\r\n");
    // The files take their names from the management codes. The B.RJE already there is replaced,
    // because it does not come from this sending; only two formulas of the same sending can clash.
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

// Two formulas whose names give one file name: the second is not sent (its message says why)
// rather than overwrite the first, which alone counts as delivered. A management code that tries
// to leave the folder stays in it; one that names no file refuses its formula.
TEST_F(Destination_rje, NomsDeFichiersVenusDeLaBase) {
    factories::usine.NOM_FICHIER_FORM_DEST_USINE = QStringLiteral("$NOM");
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    // The slash and the colon both become "_", so A and B give PORC_LABEL.RJE. C differs only by
    // case and is refused as well, since a file system that ignores case would take both names for
    // one file.
    EXPECT_FALSE(Transfert_RJE_format_RJE(
        Rje({Code("A", "PORC/LABEL"), Code("B", "PORC:LABEL"), Code("C", "porc_label")}), true));
    EXPECT_EQ(Messages::Textes(),
              QStringList({"La formule B (PORC:LABEL) n'est pas envoyée : son fichier PORC_LABEL.RJE serait celui "
                           "d'une autre formule de cet envoi !",
                           "La formule C (porc_label) n'est pas envoyée : son fichier porc_label.RJE serait celui "
                           "d'une autre formule de cet envoi !"}));
    Messages::Efface();
    EXPECT_EQ(Lignes_crlf(usine + "PORC_LABEL.RJE"), Rje_de(Code("A", "PORC/LABEL"), false));
    EXPECT_EQ(fichiers_joints, QStringList{usine + "PORC_LABEL.RJE"});
    ASSERT_EQ(formules_livrees.size(), 1u);

    // Without a configured name the management code names the file, which is what the second half
    // tries.
    factories::usine.NOM_FICHIER_FORM_DEST_USINE.clear();
    QDir(usine).removeRecursively();
    QDir().mkpath(usine);
    // Emptied by hand so that the final count covers the second transfer alone.
    formules_livrees.clear();
    Messages::Repondre(platform::Reponse::Ok);
    // The slashes of the first code become "_" while its points stay, which makes it a plain file
    // name inside the folder. ".." has no character to replace and would still mean the parent
    // folder, so that formula is refused.
    EXPECT_FALSE(Transfert_RJE_format_RJE(Rje({Code("../../../../PIEGE"), Code("..")}, QStringLiteral("P.RJE")), true));
    EXPECT_EQ(Messages::Textes(),
              QStringList{"La formule .. (FORMULE) n'est pas envoyée : \"..\" ne peut pas nommer son fichier !"});
    // The name begins with a point, which makes the file hidden on Unix; without QDir::Hidden the
    // list would be empty there.
    EXPECT_EQ(QDir(usine).entryList(QDir::Files | QDir::Hidden), QStringList{".._.._.._.._PIEGE.RJE"});
    EXPECT_FALSE(QFileInfo::exists(usine + "../../../../PIEGE.RJE"));
    EXPECT_EQ(formules_livrees.size(), 1u);
}

TEST_F(Destination_rje, FichierRjeIlliblePrecedentsGardes) {
    foundation::configuration_site.TRANSFERT_AUTOMATIQUE = true;
    factories::usine.NOM_FICHIER_FORM_DEST_USINE = QStringLiteral("FORMULES");
    testsupport::Ecrit_fichier(usine + "FORMULES.RJE", "ancien\r\n");
    // The source file does not exist. The previous destination file must survive, so it may be
    // replaced only once the source has been read.
    EXPECT_FALSE(Transfert_RJE_format_RJE(dossier + "ABSENT.RJE", true));
    EXPECT_EQ(testsupport::Lit_fichier(usine + "FORMULES.RJE"), QByteArray("ancien\r\n"));
    EXPECT_EQ(Nb_fichiers_joints, 0);
}

}  // namespace
