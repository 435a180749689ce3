// What a label belongs to: a label file's first line, or a stored label with the last version the
// factory's production label base holds and the supplemented labels made from it.
#include "labels/station/label_info.h"

#include <gtest/gtest.h>

#include <QDir>

#include "common/testsupport.h"
#include "formula/formulation/formulation_fixture.h"
#include "foundation/databases/connections.h"
#include "platform/text/textfile.h"

using namespace labels;
using platform::Reponse;
using testsupport::Messages;

TEST(InfoEtiquette, FichierDEtiquette) {
    const QString dossier = testsupport::Chemin(QStringLiteral("etiq"));
    QDir().mkpath(dossier);
    ASSERT_TRUE(platform::Ecrit_fichier_windows(dossier + QStringLiteral("/E456.LLB"),
                                                {QStringLiteral("123\tALIMENT X\tA456\t2\tTEXTE\t1")}));
    ASSERT_TRUE(platform::Ecrit_fichier_windows(dossier + QStringLiteral("/E457.llb"),
                                                {QStringLiteral("124\tALIMENT Y\tA457\tdeux")}));
    QString d = dossier + QStringLiteral("///"), nom, version;
    Messages::Repondre({Reponse::Ok, Reponse::Ok, Reponse::Ok});
    Affiche_info_etiquette(QStringLiteral("E456"), 0, QStringLiteral("TEXTE"), d, QString(), nom, version);
    EXPECT_EQ(d, dossier + QLatin1Char('/'));
    EXPECT_EQ(Messages::Textes().last(), QStringLiteral("Cette étiquette correspond au produit\nA456 : ALIMENT X "
                                                        "(version 2)\npour info : code ORBEN = 123"));
    EXPECT_EQ(nom, QStringLiteral("ALIMENT X"));
    EXPECT_EQ(version, QStringLiteral("2"));
    // A version that is no number, a missing file: one message.
    Affiche_info_etiquette(QStringLiteral("E457"), 0, QStringLiteral("TEXTE"), d, QString(), nom, version);
    EXPECT_EQ(Messages::Textes().last(),
              QStringLiteral("Fichier ") + dossier + QStringLiteral("/E457.llb incorrect ou inexistant !"));
    Affiche_info_etiquette(QStringLiteral("E999"), 0, QStringLiteral("TEXTE"), d, QString(), nom, version);
    EXPECT_EQ(Messages::Textes().last(),
              QStringLiteral("Fichier ") + dossier + QStringLiteral("/E999.llb incorrect ou inexistant !"));
    // Another origin: nothing.
    Affiche_info_etiquette(QStringLiteral("E456"), 0, QStringLiteral("FERU"), d, QString(), nom, version);
    EXPECT_EQ(Messages::Textes().size(), 3);
}

namespace {

// The factory's bulk label destination: the production label base (owner QIR) with its import
// tables; label E21001 at index 4 with a supplemented label, E21002 never imported.
class Info_orben : public Formulation {
protected:
    void SetUp() override {
        Formulation::SetUp();
        foundation::OraDatabaseOrigEtiq = base;
        qir = platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin(QStringLiteral("QIR.DB")),
                                                          QStringLiteral("QIR"));
        formula::Cree_schema_etiquettes_importees(*qir);
        foundation::OraDatabaseDestEtiq[1] = qir;
        factories::usine.TYPE_DEST_ETIQ[1] = QStringLiteral("QIR");
        factories::usine.UID_DEST_ETIQ[1] = QStringLiteral("QIR");
        factories::usine.GESTION_SUPPL_ETIQ = true;
        const auto ligne = [&](const char* code, const char* base, int indice, int venr, const char* lib) {
            qir->Execute(
                QStringLiteral("insert into IMPORT_ETIQ_ENT (IETIE_CODE,IETIE_CODE_BASE,IETIE_IND,IETIE_VENR,"
                               "IETIE_LIB) values (?,?,?,?,?)"),
                {QString::fromLatin1(code), QString::fromLatin1(base), indice, venr, QString::fromLatin1(lib)});
        };
        ligne("E21001", "", 3, 1, "PORC");
        ligne("E21001", "", 4, 2, "PORC");
        ligne("E21001C", "E21001", 4, 1, "PORC + CUIVRE");
        ligne("E21001Z", "E21001", 3, 1, "PORC + ZINC (ancienne)");
    }
    QString Affiche(const QString& code, int numero, QString nom, QString version = QStringLiteral("7")) {
        QString dossier;
        Messages::Repondre(Reponse::Ok);
        Affiche_info_etiquette(code, numero, QStringLiteral("ORBEN"), dossier, QStringLiteral("35000001"), nom,
                               version);
        return Messages::Textes().last();
    }
    platform::Connexion_ptr qir;
};

}  // namespace

TEST_F(Info_orben, EtiquetteDeLaFormulation) {
    const QString debut = QStringLiteral(
        "Cette étiquette correspond au produit\nE21001 : PORC CROISSANCE (version 4)\n"
        "pour info : \n   code ORBEN étiquette = 501\n   code ORBEN formule = "
        "35000001\n   version ORBEN = 7");
    EXPECT_EQ(Affiche(QStringLiteral("E21001"), 501, QStringLiteral("PORC CROISSANCE")),
              debut + QStringLiteral("\n\nEtiquettes supplémentées :\nPORC + CUIVRE"));
    // Never imported: the parenthesis holds the word version only, no supplemented part.
    EXPECT_EQ(Affiche(QStringLiteral("E21002"), 502, QStringLiteral("TRUIE")),
              QStringLiteral("Cette étiquette correspond au produit\nE21002 : TRUIE (version )\npour info : \n   code "
                             "ORBEN étiquette = 502\n   code ORBEN formule = 35000001\n   version ORBEN = 7"));
    // No supplemented label with that index.
    qir->Execute(QStringLiteral("delete from IMPORT_ETIQ_ENT where IETIE_CODE = 'E21001C'"));
    EXPECT_EQ(Affiche(QStringLiteral("E21001"), 501, QStringLiteral("PORC CROISSANCE")),
              debut + QStringLiteral("\n\nAucune étiquette supplémentée\n avec cette version dans QIR !"));
    // An "Oubli CodeAdm" entry has no stored label number.
    EXPECT_EQ(Affiche(QString(), 0, QString()), QStringLiteral("Cette étiquette n'est pas correcte dans ORBEN."));
    // A label destination that is no production label base.
    factories::usine.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
    EXPECT_EQ(Affiche(QStringLiteral("E21001"), 501, QStringLiteral("PORC")),
              QStringLiteral("Impossible d'afficher les infos de cette étiquette, pas de base QIR !"));
    // A schema name that is no name never reaches the statement: no index.
    factories::usine.TYPE_DEST_ETIQ[1] = QStringLiteral("QIR");
    factories::usine.UID_DEST_ETIQ[1] = QStringLiteral("QIR.IMPORT_ETIQ_ENT --");
    EXPECT_TRUE(Affiche(QStringLiteral("E21001"), 501, QStringLiteral("PORC")).contains(QStringLiteral("(version )")));
}
