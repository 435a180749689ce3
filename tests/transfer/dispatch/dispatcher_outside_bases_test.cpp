// The formula send into the factories' outside bases (AGROELEC, NUTRICIEL, QIR) through the real
// dispatcher, on SQLite stand-ins of the bases and of the formulation base: which versions go into
// production, under which schema the rows go, and a workstation stopped dead between a base's
// commit and the production dates.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/child_program.h"
#include "common/mariadb_server.h"
#include "common/simulation.h"
#include "common/smtp_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_fixture.h"
#include "factories/record/factory_record.h"
#include "formats/database_exports/outside_schemas.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/database/recording_connection.h"
#include "platform/system/clock.h"
#include "platform/ui/messages.h"
#include "platform/ui/printing.h"
#include "transfer/code_upkeep/formula_detail.h"
#include "transfer/dispatch/dispatcher.h"
#include "transfer/dispatch/formula_deliveries.h"
#include "transfer/dispatch/formula_send_fixture.h"
#include "transfer/opening/factory_opening.h"

namespace {

using namespace transfer;

// The stand-in of an outside base of the kind `genre` ("AGROELEC", "NUTRICIEL", "FERU") at `chemin`,
// its tables in the schema `schema` (MOVANE's always in "movane").
platform::Connexion_ptr Ouvre_base(const QString& chemin, const QString& genre, const QString& schema) {
    return platform::Connexion::Ouvre_substitut_oracle(
        chemin, genre == QLatin1String("NUTRICIEL") ? QStringLiteral("movane") : schema);
}

// The same, made with its tables.
platform::Connexion_ptr Base_exterieure(const QString& chemin, const QString& genre, const QString& schema) {
    auto base = Ouvre_base(chemin, genre, schema);
    if (genre == QLatin1String("NUTRICIEL"))
        formats::Cree_tables_movane(*base);
    else
        formats::Cree_tables_import(*base);
    return base;
}

// The formulas of the base's import tables: "code/version" of each header.
QStringList Formules_de(const platform::Connexion_ptr& base, const QString& genre) {
    return testsupport::Lignes(base,
                               genre == QLatin1String("NUTRICIEL")
                                   ? QStringLiteral("SELECT CD_FORM, CD_VER FROM impform ORDER BY CD_FORM")
                                   : QStringLiteral("SELECT IF_CODE, IF_IND FROM Import_formule ORDER BY IF_CODE"));
}

// Sets a stage's destination to a base of that kind, open or not.
void Destination_base(bool gestion, const QString& genre, const platform::Connexion_ptr& base, const QString& schema,
                      bool ouverte = true) {
    auto& u = factories::usine;
    (gestion ? u.TYPE_DEST : u.TYPE_DEST_USINE) = genre;
    (gestion ? u.UID_DEST : u.UID_DEST_USINE) = schema;
    (gestion ? u.BASE_DEST : u.BASE_DEST_USINE) = schema;
    (gestion ? foundation::OraDatabaseDest : foundation::OraDatabaseDestUsine) = base;
    (gestion ? base_dest_ouverte : base_dest_usine_ouverte) = ouverte;
}

class Bases_exterieures : public ::testing::Test {
protected:
    void SetUp() override {
        dossier = testsupport::Dossier_test();
        essai_envoi::Prepare_formulation(dossier + QStringLiteral("FORMULATION.DB"), 2, 1);
        essai_envoi::Prepare_poste(dossier, QStringLiteral("A"), QString(), QStringLiteral("DAT"),
                                   QStringLiteral("FORMULES.DAT"));
        auto& u = factories::usine;
        u.MULTIPLICATION_POURCENT_MOVANE = 1;
        u.CODE_REGION = QStringLiteral("OU");
        platform::Fixe_gestionnaire_messages([this](const platform::Message& m) {
            vus << m.texte;
            return platform::Reponse::Ok;
        });
    }
    void TearDown() override {
        foundation::Libere_connexions();
        platform::Fixe_horloge(std::nullopt);
    }
    // A send of formulas 1 and 2 (version 1 of each).
    Bilan_envoi Envoie() {
        const QString rje = essai_envoi::Rje({{1, 1}, {2, 1}}, ++numero);
        const Bilan_envoi bilan = Envoie_formules_usine(rje, false);
        EXPECT_TRUE(QFile::remove(rje));
        return bilan;
    }
    QStringList Dates_production() const {
        return testsupport::Lignes(foundation::OraDatabaseOrig,
                                   QStringLiteral("SELECT DT_PD FROM ST_PFO ORDER BY SP_NR, VE_NR"));
    }
    QString dossier;
    QStringList vus;
    int numero = 4710;
};

const QStringList pas_produites = {"<null>", "<null>"};
const QStringList produites = {"2026-12-14 09:30:00", "2026-12-14 09:30:00"};
const QStringList deux_formules = {"35000001/1 (ALIMENT 1 V1)", "35000002/1 (ALIMENT 2 V1)"};

// A version goes into production only once the factory holds it: in mode 2 a management base
// (AGROELEC, NUTRICIEL) that took the formulas puts none of them into production while the factory's
// destination did not receive them (a folder that cannot be written, a base closed); once the
// factory holds them, they are, whatever became of the management destination. A management-only
// factory (mode 1) has its management base for its one destination.
TEST_F(Bases_exterieures, EnProductionQuandLUsineLesTient) {
    const struct {
        int mode;
        const char* gestion;  // the management destination's kind
        bool gestion_ok;      // its base takes the formulas (else a trigger refuses them)
        const char* usine;    // the factory destination's kind: a folder, or a base
        bool usine_ok;        // it receives them (a folder that can be written, a base open)
        bool produites;
    } cas[] = {
        {2, "AGROELEC", true, "TEXTE", false, false}, {2, "NUTRICIEL", true, "TEXTE", false, false},
        {2, "AGROELEC", true, "FERU", false, false},  {2, "NUTRICIEL", true, "AGROELEC", false, false},
        {2, "AGROELEC", true, "TEXTE", true, true},   {2, "NUTRICIEL", true, "FERU", true, true},
        {2, "NUTRICIEL", false, "TEXTE", true, true}, {1, "AGROELEC", true, "", false, true},
        {1, "NUTRICIEL", true, "", false, true},
    };
    int n = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(QStringLiteral("mode %1, gestion %2%3, usine %4%5")
                         .arg(c.mode)
                         .arg(QLatin1String(c.gestion), c.gestion_ok ? "" : " en panne", QLatin1String(c.usine),
                              c.usine_ok ? "" : " en panne")
                         .toStdString());
        ++n;
        foundation::OraDatabaseOrig->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
        vus.clear();
        auto& u = factories::usine;
        u.TYPE_TRANSFERT = int16_t(c.mode);
        const QString gestion = QLatin1String(c.gestion);
        const auto base_gestion =
            Base_exterieure(dossier + QStringLiteral("GESTION%1.DB").arg(n), gestion, QStringLiteral("GEST"));
        if (!c.gestion_ok)
            base_gestion->Execute(
                QStringLiteral("CREATE TRIGGER PANNE BEFORE INSERT ON ") +
                (gestion == QLatin1String("NUTRICIEL") ? QStringLiteral("impform") : QStringLiteral("Import_formule")) +
                QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'base en panne'); END"));
        Destination_base(true, gestion, base_gestion, QStringLiteral("GEST"));
        const QString usine = QLatin1String(c.usine);
        const QString dossier_usine = dossier + QStringLiteral("usine%1/").arg(n);
        platform::Connexion_ptr base_usine;
        if (usine == QLatin1String("TEXTE")) {
            u.TYPE_DEST_USINE = usine;
            u.FORMAT_FICHIER_FORM_DEST_USINE = QStringLiteral("DAT");
            u.NOM_FICHIER_FORM_DEST_USINE = QStringLiteral("FORMULES.DAT");
            u.CHEMIN_FICHIER_FORM_DEST_USINE = c.usine_ok ? dossier_usine : QStringLiteral("/proc/pas/ici/");
            QDir().mkpath(dossier_usine);
        } else if (!usine.isEmpty()) {
            base_usine = Base_exterieure(dossier + QStringLiteral("USINE%1.DB").arg(n), usine, QStringLiteral("GEST"));
            Destination_base(false, usine, base_usine, QStringLiteral("GEST"), c.usine_ok);
        }

        const Bilan_envoi bilan = Envoie();
        EXPECT_EQ(Formules_de(base_gestion, gestion).size(), c.gestion_ok ? 2 : 0) << vus.join('\n').toStdString();
        EXPECT_EQ(bilan.non_envoyees_gestion, c.gestion_ok ? QStringList() : deux_formules);
        if (c.mode == 2) {
            EXPECT_EQ(bilan.non_envoyees_usine, c.usine_ok ? QStringList() : deux_formules);
            if (c.usine_ok && usine == QLatin1String("TEXTE")) {
                EXPECT_TRUE(QFile::exists(dossier_usine + QStringLiteral("FORMULES.DAT")));
            }
            if (base_usine && c.usine_ok) {
                EXPECT_EQ(Formules_de(base_usine, usine).size(), 2);
            }
        }
        EXPECT_EQ(Dates_production(), c.produites ? produites : pas_produites) << vus.join('\n').toStdString();
    }
}

// A ZOV factory destination puts into production what it took, as every factory destination does:
// factory only (mode 3), or ZOV on both stages (mode 2, the management stage's one write serving the
// factory's). A formula it refuses (a raw material it does not know) stays "A produire" and is said
// not sent. A management-only ZOV (mode 1) is no factory destination, and decides nothing.
TEST_F(Bases_exterieures, ZovDUsineMetEnProductionCeQuIlTient) {
    const QStringList seule_la_1 = {produites.front(), "<null>"};
    const QStringList seule_la_2_refusee = {"35000002/1 (ALIMENT 2 V1)"};
    const struct {
        int mode;
        bool m3_connue;  // ZOV knows raw material M3, which only formula 2 has
        QStringList dates;
        QStringList non_envoyees;  // said not sent to the factory destination (mode 1: the management's)
    } cas[] = {{3, true, produites, {}},
               {3, false, seule_la_1, seule_la_2_refusee},
               {2, true, produites, {}},
               {2, false, seule_la_1, seule_la_2_refusee},
               {1, true, pas_produites, {}}};
    int n = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(QStringLiteral("mode %1%2").arg(c.mode).arg(c.m3_connue ? "" : ", M3 inconnue").toStdString());
        ++n;
        foundation::OraDatabaseOrig->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
        vus.clear();
        auto& u = factories::usine;
        u.TYPE_TRANSFERT = int16_t(c.mode);
        u.TYPE_BASE_BRULVEN = 2;
        u.CODE_USINE_GESTION = QStringLiteral("U5");
        const auto substitut = platform::Connexion::Ouvre_substitut_oracle(
            dossier + QStringLiteral("ZOV_USINE%1.DB").arg(n), QStringLiteral("dbo"));
        formats::Cree_tables_ZOV(*substitut);
        QStringList connus = {"M1", "M2", "M4", "G1", "G2"};
        if (c.m3_connue) connus << "M3";
        for (const QString& article : connus)
            substitut->Execute(QStringLiteral("INSERT INTO CM_ARTICLEQ (CMARQ_id, CMPRS_id, CMARQ_version_arh, "
                                              "CMARQ_lieu_fabr, CMARQ_refbase) VALUES (?, 'FA', 1, 'U5', ?)"),
                               {article, QStringLiteral("U") + article.mid(1)});
        const auto zov = std::make_shared<platform::Connexion_enregistreuse>(substitut);
        // The factory destination's own connection in mode 3; in mode 2 the management stage's.
        u.TYPE_DEST = c.mode == 3 ? QString() : QStringLiteral("BRULVEN");
        u.TYPE_DEST_USINE = c.mode == 1 ? QString() : QStringLiteral("BRULVEN");
        foundation::AdoConnectionDest = c.mode == 3 ? nullptr : zov;
        foundation::AdoConnectionDestUsine = c.mode == 3 ? zov : nullptr;
        base_dest_ouverte = c.mode != 3;
        base_dest_usine_ouverte = c.mode == 3;

        const Bilan_envoi bilan = Envoie();
        EXPECT_EQ(testsupport::Lignes(substitut, QStringLiteral("SELECT CMARQ_id FROM FORMULEQ ORDER BY CMARQ_id")),
                  c.m3_connue ? QStringList({"G1", "G2"}) : QStringList{"G1"})
            << vus.join('\n').toStdString();
        EXPECT_EQ(c.mode == 1 ? bilan.non_envoyees_gestion : bilan.non_envoyees_usine, c.non_envoyees);
        EXPECT_EQ(Dates_production(), c.dates) << vus.join('\n').toStdString();
    }
}

// What confirms a send holds what its destination received: a QIR base that refuses formula 2 (a
// row of its raw material M3), the factory's confirmation mail carries a document (~FORMULES.DOC) of
// formula 1 alone, as its list names formula 1 alone, and "Imprimer le transfert" prints formula 1
// alone; so for a management-only factory (mode 1), whose print is its management base's. A base
// that took nothing leaves nothing to print.
TEST_F(Bases_exterieures, LaConfirmationEtLImpressionNeTiennentQueCeQuiEstLivre) {
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    auto& site = foundation::configuration_site;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.ADRESSE_SMTP = smtp.Adresse();
    site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@moulin.fr");
    site.WORD_PRESENT = false;
    platform::Choisit_imprimante(platform::nom_imprimante_pdf);
    platform::Fixe_fichier_sortie(QString());
    const struct {
        int mode;
        const char* refusee;  // the raw material whose rows QIR refuses
        QStringList imprimees, non_imprimees;
    } cas[] = {{3, "M3", {"ALIMENT 1 V1"}, {"ALIMENT 2 V1"}},
               {1, "M3", {"ALIMENT 1 V1"}, {"ALIMENT 2 V1"}},
               {3, "", {"ALIMENT 1 V1", "ALIMENT 2 V1"}, {}},
               {3, "M1", {}, {"ALIMENT 1 V1", "ALIMENT 2 V1"}}};
    int n = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(QStringLiteral("mode %1, %2 refusée").arg(c.mode).arg(QLatin1String(c.refusee)).toStdString());
        ++n;
        foundation::OraDatabaseOrig->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
        vus.clear();
        smtp.Vide();
        auto& u = factories::usine;
        u.TYPE_TRANSFERT = int16_t(c.mode);
        u.ENVOI_EMAIL_CONF_USINE = true;
        u.ENVOI_FICHIERS_DOC_USINE = true;
        u.ADRESSE_CONF_USINE_1 = QStringLiteral("bureau@moulin.fr");
        const auto qir = Base_exterieure(dossier + QStringLiteral("QIR_CONF%1.DB").arg(n), QStringLiteral("FERU"),
                                         QStringLiteral("QIR"));
        if (*c.refusee)
            qir->Execute(QStringLiteral("CREATE TRIGGER panne BEFORE INSERT ON Import_formule_comp WHEN NEW.IFCOMP_CMP "
                                        "= '%1' BEGIN SELECT RAISE(ABORT, 'ligne refusee'); END")
                             .arg(QLatin1String(c.refusee)));
        Destination_base(c.mode == 1, QStringLiteral("FERU"), qir, QStringLiteral("QIR"));
        if (c.mode == 1) u.TYPE_DEST_USINE.clear();
        const qsizetype avant = platform::Fichiers_pdf_ecrits().size();

        const QString rje = essai_envoi::Rje({{1, 1}, {2, 1}}, ++numero);
        const QString fin = Message_fin_transfert(Envoie_formules_usine(rje, true));
        EXPECT_TRUE(QFile::remove(rje));
        // Nothing to print: the end of the send says why nothing was.
        EXPECT_EQ(fin.contains(QStringLiteral("Le transfert n'est pas imprimé : la destination usine n'a reçu aucune "
                                              "formule.")),
                  c.imprimees.isEmpty())
            << fin.toStdString();

        // What was printed: each formula's sheet.
        QString imprime;
        for (const QString& pdf : platform::Fichiers_pdf_ecrits().mid(avant)) imprime += testsupport::Texte_pdf(pdf);
        EXPECT_EQ(imprime.isEmpty(), c.imprimees.isEmpty()) << vus.join('\n').toStdString();
        for (const QString& nom : c.imprimees) EXPECT_TRUE(imprime.contains(nom)) << nom.toStdString();
        for (const QString& nom : c.non_imprimees) EXPECT_FALSE(imprime.contains(nom)) << nom.toStdString();
        // The factory's confirmation: its mail exactly when the factory received something.
        const auto recus = smtp.Messages(c.mode == 1 || c.imprimees.isEmpty() ? 0 : 1, 300);
        if (c.mode == 1 || c.imprimees.isEmpty()) {
            EXPECT_TRUE(recus.isEmpty());
            continue;
        }
        ASSERT_EQ(recus.size(), 1);
        ASSERT_EQ(recus[0].pieces_jointes.size(), 1);
        EXPECT_EQ(recus[0].pieces_jointes[0].nom, QStringLiteral("~FORMULES.DOC"));
        const QByteArray document = recus[0].pieces_jointes[0].contenu;
        for (const QString& nom : c.imprimees) {
            EXPECT_TRUE(document.contains(nom.toLatin1())) << nom.toStdString();
            EXPECT_TRUE(recus[0].corps.contains(nom)) << nom.toStdString();
        }
        for (const QString& nom : c.non_imprimees) {
            EXPECT_FALSE(document.contains(nom.toLatin1())) << nom.toStdString();
            EXPECT_FALSE(recus[0].corps.contains(nom)) << nom.toStdString();
        }
    }
}

// The AGROELEC rows go under the schema of the base they are written into: a management-only factory
// (mode 1) leaves its factory destination's settings empty, and its management base takes them
// under its own user's schema, as does a management base beside a factory destination of another
// kind; a factory whose two destinations are AGROELEC keeps both under the factory destination's
// schema, as it always had.
TEST_F(Bases_exterieures, AgroelecSousLeSchemaDeSaBase) {
    const struct {
        int mode;
        const char* usine;           // the factory destination's kind
        const char* uid_dest_usine;  // its user
        const char* schema;          // the schema of the AGROELEC base of the management destination
    } cas[] = {{1, "", "", "GEST"}, {2, "FERU", "QIRU", "GEST"}, {2, "AGROELEC", "AGRO", "AGRO"}};
    int n = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(QStringLiteral("mode %1, usine %2").arg(c.mode).arg(QLatin1String(c.usine)).toStdString());
        ++n;
        foundation::OraDatabaseOrig->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
        vus.clear();
        auto& u = factories::usine;
        u.TYPE_TRANSFERT = int16_t(c.mode);
        const auto agro = Base_exterieure(dossier + QStringLiteral("AGROELEC%1.DB").arg(n), QStringLiteral("AGROELEC"),
                                          QLatin1String(c.schema));
        Destination_base(true, QStringLiteral("AGROELEC"), agro, QStringLiteral("GEST"));
        const QString usine = QLatin1String(c.usine);
        platform::Connexion_ptr base_usine;
        if (usine.isEmpty()) {
            u.TYPE_DEST_USINE.clear();
            u.UID_DEST_USINE.clear();
            u.BASE_DEST_USINE.clear();
        } else {
            base_usine =
                Base_exterieure(dossier + QStringLiteral("USINE%1.DB").arg(n), usine, QLatin1String(c.uid_dest_usine));
            Destination_base(false, usine, base_usine, QLatin1String(c.uid_dest_usine));
        }
        const Bilan_envoi bilan = Envoie();
        EXPECT_TRUE(bilan.livre) << Message_fin_transfert(bilan).toStdString();
        EXPECT_TRUE(vus.isEmpty()) << vus.join('\n').toStdString();
        EXPECT_EQ(Formules_de(agro, QStringLiteral("AGROELEC")), (QStringList{"U1|1", "U2|1"}));
        if (base_usine) {
            EXPECT_EQ(Formules_de(base_usine, usine), (QStringList{"U1|1", "U2|1"}));
        }
        EXPECT_EQ(Dates_production(), produites);
    }
}

// A piece run apart: workstation A sends formulas 1 and 2 into its factory's base of the kind given
// (mode 3), and stops for good when the first production date is about to be set.
const testsupport::Enregistre_piece_enfant piece_base("envoi_base_exterieure", [](const QStringList& a) {
    const QString dossier = a.value(0), genre = a.value(1), marque = a.value(2);
    essai_envoi::Prepare_poste(dossier, QStringLiteral("A"), QString(), QStringLiteral("DAT"),
                               QStringLiteral("FORMULES.DAT"));
    factories::usine.MULTIPLICATION_POURCENT_MOVANE = 1;
    Destination_base(false, genre, Ouvre_base(dossier + QStringLiteral("USINE.DB"), genre, QStringLiteral("GEST")),
                     QStringLiteral("GEST"));
    foundation::OraDatabaseOrig = std::make_shared<testsupport::simulation::Connexion_arretee>(
        foundation::OraDatabaseOrig, QStringLiteral("f_dt_pd_set"), 1, marque);
    platform::Fixe_gestionnaire_messages([](const platform::Message&) { return platform::Reponse::Ok; });
    static_cast<void>(Envoie_formules_usine(essai_envoi::Rje({{1, 1}, {2, 1}}, 4700), false));
});

// The workstation stopped between a base's commit of a formula and its production date: the base
// holds the version, and the next opening of the factory (or the next send) puts it into production
// and says so, as after a file delivered.
TEST_F(Bases_exterieures, ArretEntreLeCommitEtLaDateDeProduction) {
    for (const QString& genre : {QStringLiteral("AGROELEC"), QStringLiteral("NUTRICIEL"), QStringLiteral("FERU")}) {
        SCOPED_TRACE(genre.toStdString());
        foundation::OraDatabaseOrig->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
        const QString chemin_base = dossier + QStringLiteral("USINE.DB");
        ASSERT_TRUE(!QFile::exists(chemin_base) || QFile::remove(chemin_base));
        const auto base = Base_exterieure(chemin_base, genre, QStringLiteral("GEST"));
        const QString marque = dossier + QStringLiteral("marque");
        QFile::remove(marque);
        {
            testsupport::Enfant enfant(QStringLiteral("envoi_base_exterieure"), {dossier, genre, marque});
            ASSERT_TRUE(enfant.Attend(marque)) << enfant.Sortie().toStdString();
            enfant.Tue();
        }
        const QStringList dans_la_base = Formules_de(base, genre);
        ASSERT_EQ(dans_la_base.size(), 1);
        EXPECT_TRUE(dans_la_base.front().startsWith(QLatin1String("U1|")));
        ASSERT_EQ(Dates_production(), pas_produites);

        const QString dit = Acheve_envois_interrompus();
        EXPECT_EQ(Dates_production(), (QStringList{produites.front(), "<null>"}));
        EXPECT_TRUE(
            dit.contains("Un envoi de formules arrêté avant sa fin (programme interrompu) avait livré la "
                         "formule 35000001/1 à l'usine sans la mettre en production : elle y est mise "
                         "maintenant."))
            << dit.toStdString();
        // Finished once: said once.
        EXPECT_TRUE(Acheve_envois_interrompus().isEmpty());
    }
}

// A factory whose formulas another factory makes writes them into QIR under that factory's site,
// and under its own when that factory is unknown (deleted, or without a site number): never under
// an empty site. Right after the send, the formula detail finds the version where it was written,
// and does not find a version not sent; on a MySQL-kind QIR base too, whose database is not named
// after its user.
TEST_F(Bases_exterieures, QirSousLeSiteQuiFabriqueEtLeDetailLyTrouve) {
    auto usines = testusine::Prepare_base(testusine::Mode::Fichier);
    usines->Execute("INSERT INTO USINES (CODE_USINE, CODE_USINE_ORBEN, NOM_USINE) VALUES (3, '35', 'MOULIN NORD')");
    usines->Execute("INSERT INTO USINES (CODE_USINE, CODE_USINE_ORBEN, NOM_USINE) VALUES (7, '44', 'FABRIQUE')");
    usines->Execute("INSERT INTO USINES (CODE_USINE, CODE_USINE_ORBEN, NOM_USINE) VALUES (8, '', 'SANS SITE')");
    essai_envoi::Prepare_poste(dossier, QStringLiteral("A"), QString(), QStringLiteral("DAT"),
                               QStringLiteral("FORMULES.DAT"));
    factories::CODE_USINE = 3;
    const struct {
        int16_t fabrication;
        const char* site;
        bool mariadb;
    } cas[] = {{0, "35", false}, {3, "35", false}, {7, "44", false},
               {8, "35", false}, {9, "35", false}, {7, "44", true}};
    int n = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(
            QStringLiteral("fabriquée par %1%2").arg(c.fabrication).arg(c.mariadb ? " (MariaDB)" : "").toStdString());
        ++n;
        vus.clear();
        auto& u = factories::usine;
        u.CODE_USINE_FABRICATION = c.fabrication;
        platform::Connexion_ptr qir;
        if (c.mariadb) {
            auto& serveur = testsupport::Serveur_mariadb::Instance();
            serveur.Cree_base(QStringLiteral("QIR"));
            qir = platform::Connexion::Ouvre_odbc(serveur.Chaine_connexion(QStringLiteral("QIR")));
            formats::Cree_tables_import(*qir);
            Destination_base(false, QStringLiteral("FERU"), qir, serveur.Utilisateur());
            u.BASE_DEST_USINE = QStringLiteral("QIR");
        } else {
            qir = Base_exterieure(dossier + QStringLiteral("QIR%1.DB").arg(n), QStringLiteral("FERU"),
                                  QStringLiteral("QIR"));
            Destination_base(false, QStringLiteral("FERU"), qir, QStringLiteral("QIR"));
        }
        const QString rje = essai_envoi::Rje({{1, 1}}, ++numero);
        const Bilan_envoi bilan = Envoie_formules_usine(rje, false);
        EXPECT_TRUE(bilan.livre) << Message_fin_transfert(bilan).toStdString() << vus.join('\n').toStdString();
        EXPECT_EQ(testsupport::Lignes(qir, QStringLiteral("SELECT DISTINCT IF_CUSI FROM Import_formule")),
                  QStringList{QLatin1String(c.site)});
        EXPECT_EQ(testsupport::Lignes(qir, QStringLiteral("SELECT DISTINCT IFCOMP_CUSI FROM Import_formule_comp")),
                  QStringList{QLatin1String(c.site)});
        EXPECT_EQ(Presence_dans_qir(essai_envoi::Formule(1, 1)), std::optional<bool>(true));
        EXPECT_EQ(Presence_dans_qir(essai_envoi::Formule(2, 1)), std::optional<bool>(false));
    }
}

// The formula detail looks a version up in the QIR base the send writes into, that of a stage the
// transfer mode runs: a factory moved to management only (mode 1) keeps the settings of its QIR
// factory destination, which the send never writes (even were its base open, empty); a factory
// destination alone (mode 3) never writes into the management QIR base it kept, and the detail then
// says nothing of QIR.
TEST_F(Bases_exterieures, LeDetailCherchePresenceOuLeModeEnvoie) {
    const struct {
        int mode;
        std::optional<bool> formule_1, formule_2;  // what the detail says of versions 1/1 and 2/1
    } cas[] = {{1, true, false}, {2, true, false}, {3, std::nullopt, std::nullopt}};
    int n = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(QStringLiteral("mode %1").arg(c.mode).toStdString());
        ++n;
        auto& u = factories::usine;
        u.TYPE_TRANSFERT = int16_t(c.mode);
        // The management destination: QIR. The factory destination: QIR in mode 2, a folder in mode
        // 3; in mode 1 the QIR base of the settings kept, open and empty.
        const auto gestion = Base_exterieure(dossier + QStringLiteral("QIRG%1.DB").arg(n), QStringLiteral("FERU"),
                                             QStringLiteral("QIRG"));
        Destination_base(true, QStringLiteral("FERU"), gestion, QStringLiteral("QIRG"));
        const auto usine = Base_exterieure(dossier + QStringLiteral("QIRU%1.DB").arg(n), QStringLiteral("FERU"),
                                           QStringLiteral("QIRU"));
        Destination_base(false, QStringLiteral("FERU"), usine, QStringLiteral("QIRU"), c.mode != 1);
        if (c.mode == 3) {
            u.TYPE_DEST_USINE = QStringLiteral("TEXTE");
            u.CHEMIN_FICHIER_FORM_DEST_USINE = dossier + QStringLiteral("usine%1/").arg(n);
            QDir().mkpath(u.CHEMIN_FICHIER_FORM_DEST_USINE);
            // The management settings kept, its base holding the version from an earlier send.
            gestion->Execute(
                QStringLiteral("INSERT INTO Import_formule (IF_CUSI, IF_CODE, IF_IND) VALUES "
                               "('35', 'U1', 1)"));
        }
        const QString rje = essai_envoi::Rje({{1, 1}}, ++numero);
        const Bilan_envoi bilan = Envoie_formules_usine(rje, false);
        EXPECT_TRUE(bilan.livre) << Message_fin_transfert(bilan).toStdString() << vus.join('\n').toStdString();
        EXPECT_EQ(Envoi_dans_qir(), c.mode != 3);
        EXPECT_EQ(Presence_dans_qir(essai_envoi::Formule(1, 1)), c.formule_1);
        EXPECT_EQ(Presence_dans_qir(essai_envoi::Formule(2, 1)), c.formule_2);
    }
}

// Mode 2, the management destination ZOV, which refuses a formula whose raw materials or article it
// does not know: the factory's destination is sent every formula of the send all the same, and puts
// them into production; only the management destination is said to lack those ZOV refused. (ZOV
// refusing them all once kept the factory stage from running at all, and the user was not told.)
TEST_F(Bases_exterieures, ZovDeGestionQuiRefuseNePriveePasLUsine) {
    const struct {
        QStringList connus;          // the articles ZOV knows: raw materials, formulas
        QStringList non_en_gestion;  // said not sent to the management destination
    } cas[] = {{{}, deux_formules},
               {{"M1", "M2", "G1", "G2"}, {"35000002/1 (ALIMENT 2 V1)"}},
               {{"M1", "M2", "M3", "M4", "G1", "G2"}, {}}};
    int n = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.connus.join(',').toStdString());
        ++n;
        foundation::OraDatabaseOrig->Execute(QStringLiteral("UPDATE ST_PFO SET DT_PD = NULL"));
        vus.clear();
        auto& u = factories::usine;
        u.TYPE_TRANSFERT = 2;
        u.TYPE_DEST = QStringLiteral("BRULVEN");
        u.TYPE_BASE_BRULVEN = 2;
        u.CODE_USINE_GESTION = QStringLiteral("U5");
        const auto substitut = platform::Connexion::Ouvre_substitut_oracle(dossier + QStringLiteral("ZOV%1.DB").arg(n),
                                                                           QStringLiteral("dbo"));
        formats::Cree_tables_ZOV(*substitut);
        for (const QString& article : c.connus)
            substitut->Execute(QStringLiteral("INSERT INTO CM_ARTICLEQ (CMARQ_id, CMPRS_id, CMARQ_version_arh, "
                                              "CMARQ_lieu_fabr, CMARQ_refbase) VALUES (?, 'FA', 1, 'U5', ?)"),
                               {article, QStringLiteral("U") + article.mid(1)});
        foundation::AdoConnectionDest = std::make_shared<platform::Connexion_enregistreuse>(substitut);
        base_dest_ouverte = true;
        const QString dossier_usine = dossier + QStringLiteral("usine_zov%1/").arg(n);
        QDir().mkpath(dossier_usine);
        u.TYPE_DEST_USINE = QStringLiteral("TEXTE");
        u.FORMAT_FICHIER_FORM_DEST_USINE = QStringLiteral("DAT");
        u.NOM_FICHIER_FORM_DEST_USINE = QStringLiteral("FORMULES.DAT");
        u.CHEMIN_FICHIER_FORM_DEST_USINE = dossier_usine;

        const Bilan_envoi bilan = Envoie();
        EXPECT_EQ(bilan.non_envoyees_gestion, c.non_en_gestion) << vus.join('\n').toStdString();
        EXPECT_EQ(bilan.non_envoyees_usine, QStringList());
        const QByteArray fichier = testsupport::Lit_fichier(dossier_usine + QStringLiteral("FORMULES.DAT"));
        EXPECT_TRUE(fichier.contains("ALIMENT 1 V1") && fichier.contains("ALIMENT 2 V1")) << fichier.toStdString();
        EXPECT_EQ(Dates_production(), produites);
    }
}

}  // namespace
