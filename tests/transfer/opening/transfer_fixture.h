/*
 * Provides a test base class that runs the transfer code against local files. SetUp fixes the
 * clock, the executable name and the site globals, prepares the own database, then fills and
 * closes the formulation file. A test next calls Usine for a factory it needs: the record is
 * assembled in the global `factories::usine`, written by Ecrit_usine and given its user right, and
 * the global is emptied again, so no factory is current when the helper has finished. TearDown
 * releases the connections and frees the clock.
 */
#pragma once
// The transfer tests' world: an own database in the file mode with factories the user (code 1)
// has rights on, and a formulation stand-in that the factories reach through their data source,
// holding a few formula versions of site 35 awaiting production.
#include <gtest/gtest.h>

#include <QDir>
#include <functional>

#include "common/testsupport.h"
#include "factories/record/factory_fields.h"
#include "factories/record/factory_fixture.h"
#include "factories/record/factory_record.h"
#include "factories/record/factory_writer.h"
#include "formula/formulation/formulation_schema.h"
#include "foundation/databases/connections.h"
#include "foundation/own_database/own_database.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/ui/application.h"

class Usines_transfert : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        // The program itself: the openers show their messages (a sibling program journals them).
        platform::Fixe_nom_executable(QStringLiteral("PIRANDEL"));
        base = testusine::Prepare_base(testusine::Mode::Fichier);
        auto& site = foundation::configuration_site;
        site.GESTION_ETIQ = true;
        site.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
        site.WORD_PRESENT = true;
        foundation::CODE_UTILISATEUR = 1;
        foundation::REP_TEMP = testsupport::Chemin("TEMP/");
        formulation = testsupport::Chemin("FORMULATION.DB");
        {
            auto f = platform::Connexion::Ouvre_substitut_oracle(formulation, QStringLiteral("ORBEN"));
            formula::Cree_schema_formulation(*f);
            // For k = 2 this gives SP 35000002, named F2, described as ALIMENT 2, with DT_VAN
            // 2026-12-02 08:00:00, twelve days before the fixed clock. The day is written as a 0
            // followed by k, so k has to stay below 10.
            for (int k = 1; k <= 3; ++k) {
                const int sp = 35000000 + k;
                f->Execute(QStringLiteral("INSERT INTO SP (NR,SY_NR,NM,LA,TO_INT) VALUES (?,35,?,1,1)"),
                           {sp, QStringLiteral("F%1").arg(k)});
                f->Execute(QStringLiteral("INSERT INTO SP_TAAL (SP_NR,TAAL_CODE,DESCR) VALUES (?,'FR',?)"),
                           {sp, QStringLiteral("ALIMENT %1").arg(k)});
                f->Execute(QStringLiteral("INSERT INTO ST_PFO (SP_NR,VE_NR,VE_NR_TOON,SY_NR,DT_VAN) VALUES "
                                          "(?,10,1,35,'2026-12-0%1 08:00:00')")
                               .arg(k),
                           {sp});
            }
            // Closed once filled, because the factories name this same file by its path in
            // DSN_ORIGINE and DSN_ORIGINE_ETIQ.
            f->Ferme();
        }
    }
    void TearDown() override {
        foundation::Libere_connexions();
        platform::Fixe_horloge(std::nullopt);
    }

    // A factory of site `site` whose formulas and labels come from the stand-in and go to folders
    // of the test; `regle` changes the record before it is written.
    void Usine(int16_t code, const QString& nom, const QString& site,
               const std::function<void(factories::Type_configuration_usine&)>& regle = {}) {
        using factories::usine;
        // The record is a shared global, so it is emptied and reset for both of its tables first;
        // otherwise a field changed by an earlier `regle` could pass into this factory.
        usine = {};
        factories::Remet_valeurs_nulles(usine, factories::Table_usine::USINES);
        factories::Remet_valeurs_nulles(usine, factories::Table_usine::USINES_SUITE);
        factories::CODE_USINE = code;
        const QString sortie = testsupport::Chemin(QStringLiteral("livraisons/") + QString::number(code) + "/");
        // For code 4 this makes livraisons/4/; the usine/ and etiquettes/ folders beneath it are
        // only named in the record, not created here.
        QDir().mkpath(sortie);
        usine.NOM_USINE = nom;
        usine.CODE_USINE_ORBEN = site;
        usine.TYPE_TRANSFERT = 3;
        usine.ENVOI_FORMULES = true;
        usine.ENVOI_ETIQUETTES = true;
        usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
        usine.DSN_ORIGINE = formulation;
        usine.UID_ORIGINE = QStringLiteral("ORBEN");
        usine.TYPE_ORIGINE_ETIQ = QStringLiteral("ORBEN");
        usine.DSN_ORIGINE_ETIQ = formulation;
        usine.UID_ORIGINE_ETIQ = QStringLiteral("ORBEN");
        usine.TYPE_DEST_USINE = QStringLiteral("TEXTE");
        usine.FORMAT_FICHIER_FORM_DEST_USINE = QStringLiteral("DAT");
        usine.CHEMIN_FICHIER_FORM_DEST_USINE = sortie + QStringLiteral("usine/");
        usine.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
        usine.FORMAT_FICHIER_ETIQ_DEST[1] = QStringLiteral("LLB");
        usine.CHEMIN_FICHIER_ETIQ_DEST[1] = sortie + QStringLiteral("etiquettes/");
        // Runs after the defaults so that its changes win, and before the write so that they are
        // stored.
        if (regle) regle(usine);
        factories::liste_nutriments_usine = {QStringLiteral("PROTEINE")};
        ASSERT_TRUE(factories::Ecrit_usine());
        base->Execute(QStringLiteral("INSERT INTO DROIT_UTILISATEUR (CODE_USINE, CODE_UTILISATEUR) VALUES (?, 1)"),
                      {code});
        // With the globals cleared, a test cannot pass by reading the record just built here; it
        // has to open the factory itself.
        usine = {};
        factories::CODE_USINE = 0;
    }

    platform::Connexion_ptr base;
    QString formulation;
};
