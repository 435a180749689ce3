// The representatives' documents over ordinary days of the label send: a label whose bag
// destination's server was down reaches its bulk destination one day and its bag one the next; its
// representatives get its document once, not once a day.
#include <gtest/gtest.h>

#include <QDir>

#include "common/ftp_server.h"
#include "common/smtp_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_fixture.h"
#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_schema.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "label_delivery/sending/label_batch.h"
#include "label_delivery/sending/label_destination.h"
#include "platform/text/textfile.h"

using namespace label_delivery;

namespace {

// Factory 1 of the own database, whose sequence 35 is followed by one representative with an
// address; label 500 (TG-12), a bag label of a formula of sequence 35, flagged for the
// representatives in the formulation base. Its bulk destination is a folder, its bag one an FTP
// server.
class DocumentJoursOrdinaires : public ::testing::Test {
protected:
    void SetUp() override {
        base = testusine::Prepare_base(testusine::Mode::Fichier);
        for (const char* t : {"SEQUENCE_COMMERCIAL", "COMMERCIAL", "DESTINATION_SEQUENCE"})
            base->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        base->Execute(
            QStringLiteral("INSERT INTO COMMERCIAL (CODE_COMMERCIAL, NOM_COMMERCIAL, EMAIL_COMMERCIAL) "
                           "VALUES (1,'LE GALL','yann@demo.invalid')"));
        base->Execute(QStringLiteral(
            "INSERT INTO SEQUENCE_COMMERCIAL (CODE_USINE, CODE_SEQUENCE, CODE_COMMERCIAL) VALUES (1,'35',1)"));
        documents = testsupport::Chemin("documents/");
        QDir().mkpath(documents);
        base->Execute(
            QStringLiteral(
                "INSERT INTO DESTINATION_SEQUENCE (CODE_USINE, CODE_SEQUENCE, DESTINATION) VALUES (1,'35',?)"),
            {documents});
        factories::CODE_USINE = 1;
        foundation::REP_TEMP = testsupport::Chemin("temp/");
        QDir().mkpath(foundation::REP_TEMP);

        formulation =
            platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin("FORMULATION.DB"), QStringLiteral("ORBEN"));
        formula::Cree_schema_formulation(*formulation);
        formulation->Execute(
            QStringLiteral("CREATE TABLE VESTRIM_ECHELLE_ETIQ (Code_usine Int, Code_etiquette Varchar(20), "
                           "Langue Char(2), ENVOI_COMMERCIAUX NUMBER(1))"));
        foundation::OraDatabaseOrig = foundation::OraDatabaseOrigEtiq = formulation;
        formulation->Execute(QStringLiteral("INSERT INTO SP (NR, SEQ) VALUES (100, 35)"));
        formulation->Execute(QStringLiteral("INSERT INTO ST_LBL (NR, SP_NR) VALUES (500, 100)"));
        formulation->Execute(QStringLiteral(
            "INSERT INTO LBL_TAAL (SP_NR, LBL_VE_NR, TAAL_CODE, ST_LBL_NR_CURR) VALUES (100,1,'FR',500)"));
        formulation->Execute(
            QStringLiteral("INSERT INTO VESTRIM_ECHELLE_ETIQ (Code_usine, Code_etiquette, Langue, ENVOI_COMMERCIAUX) "
                           "VALUES (35,'TG-12','FR',1)"));

        auto& u = factories::usine;
        u.UID_ORIGINE = QStringLiteral("ORBEN");
        u.CODE_USINE_ORBEN = QStringLiteral("35");
        u.NOM_USINE = QStringLiteral("L'ISLE");
        u.ENVOI_AUTO_FICHIER_DOC = true;
        u.DIFF_DEST_ETIQ_VRAC_SAC = true;
        u.DEST_ETIQ_SAC_SUR_VRAC = true;
        ASSERT_TRUE(ftp.Demarre());
        vrac = testsupport::Chemin("vrac/");
        QDir().mkpath(vrac);
        u.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
        u.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
        u.CHEMIN_FICHIER_ETIQ_DEST[1] = vrac;
        u.TYPE_DEST_ETIQ[2] = QStringLiteral("FTP");
        u.FORMAT_FICHIER_ETIQ_DEST[2] = QStringLiteral("LLB");
        u.FTP_FICHIER_ETIQ_DEST[2] = "ftp://" + ftp.Utilisateur() + ":" + ftp.Mot_de_passe() + "@" + ftp.Hote();
        foundation::repertoire_ftp = testsupport::Chemin("Ftp/");
        foundation::repertoire_programme = testsupport::Dossier_programmes();
        foundation::repertoire_modeles = testsupport::Chemin("modeles/");
        QDir().mkpath(foundation::repertoire_modeles);

        ASSERT_TRUE(smtp.Demarre());
        auto& site = foundation::configuration_site;
        site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
        site.ADRESSE_SMTP = smtp.Adresse();
        platform::Fixe_gestionnaire_messages([this](const platform::Message& m) {
            vus << m.texte;
            return platform::Reponse::Ok;
        });
    }

    // The mails that carried the label's document.
    int Documents_postes(int attendus) const {
        int n = 0;
        for (const auto& c : smtp.Messages(attendus, 1500))
            for (const auto& p : c.pieces_jointes)
                if (p.nom == QLatin1String("TG-12.rtf")) ++n;
        return n;
    }

    platform::Connexion_ptr base, formulation;
    QString documents, vrac;
    testsupport::Serveur_ftp ftp;
    testsupport::Serveur_smtp smtp;
    QStringList vus;
};

}  // namespace

// Monday the bag label TG-12 reaches the bulk folder, but the bag destination's server refuses the
// upload: the label waits for it, and its representative gets its document. Tuesday the server is
// back and the waiting file leaves with the next send: the representative must not get the same
// document a second time (he would see the same label mailed to him on two days, as if it had
// changed).
TEST_F(DocumentJoursOrdinaires, EtiquetteEnAttentePartieLeLendemainDocumenteeUneFois) {
    labels::Type_ligne_etiquette_simplifiee l;
    l.code_produit = QStringLiteral("TG-12");
    l.nom_produit = QStringLiteral("TRUIE GESTANTE");
    l.numero_etiquette = 500;
    l.type_etiquette = QStringLiteral("S");
    l.police = QStringLiteral("Arial");
    l.taille = 10;
    l.largeur = 170;
    l.texte = QStringLiteral("TRUIE GESTANTE");
    ASSERT_TRUE(platform::Ecrit_fichier_windows(labels::Chemin_fichier_llb(foundation::REP_TEMP, "TG-12", "FR"),
                                                labels::Lignes_fichier_llb({l}, {})));

    ftp.Refuse_les_envois(true);
    const Envoi_etiquettes lundi = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    ASSERT_TRUE(QFile::exists(vrac + QStringLiteral("TG-12.LLB"))) << vus.join('\n').toStdString();
    ASSERT_EQ(Etiquettes_en_attente_usine(), QStringList{"TG-12\tFR"}) << vus.join('\n').toStdString();
    ASSERT_EQ(Documents_postes(1), 1);

    ftp.Retablit();
    const Envoi_etiquettes mardi = Envoi_fichiers_LLB(foundation::REP_TEMP, false);
    ASSERT_TRUE(QFile::exists(ftp.Racine() + QStringLiteral("TG-12.LLB"))) << vus.join('\n').toStdString();
    ASSERT_TRUE(Etiquettes_en_attente_usine().isEmpty());
    EXPECT_EQ(Documents_postes(2), 1) << "le même document est posté au commercial une deuxième fois";
}
