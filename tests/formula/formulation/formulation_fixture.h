#pragma once
// A formulation schema stand-in in the test's folder, opened as the formulation connection of the
// current factory (site 35, schema owner ORBEN), with helpers to put rows in.
#include <QDateTime>
#include <QString>
#include <QVariantList>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_schema.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"

class Formulation : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        base = platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin(QStringLiteral("FORMULATION.DB")),
                                                           QStringLiteral("ORBEN"));
        formula::Cree_schema_formulation(*base);
        foundation::OraDatabaseOrig = base;
        factories::usine.UID_ORIGINE = QStringLiteral("ORBEN");
        factories::usine.CODE_USINE_ORBEN = QStringLiteral("35");
        factories::usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
        foundation::configuration_site.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
    }
    void TearDown() override { platform::Fixe_horloge(std::nullopt); }

    void Ligne(const QString& table, const QString& colonnes, const QVariantList& valeurs) {
        QStringList marques;
        for (int i = 0; i < valeurs.size(); ++i) marques << QStringLiteral("?");
        base->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, colonnes, marques.join(',')),
                      valeurs);
    }
    // A version of a formula of site 35; `production` empty for a version never produced.
    void Version(int sp, int ve, int toon, const QString& production = {}, int systeme = 35) {
        Ligne(QStringLiteral("ST_PFO"), QStringLiteral("SP_NR,VE_NR,VE_NR_TOON,SY_NR,DT_VAN,DT_PD"),
              {sp, ve, toon, systeme, QStringLiteral("2026-01-10 00:00:00"),
               production.isEmpty() ? QVariant() : QVariant(production)});
    }
    QStringList Lignes(const QString& sql) { return testsupport::Lignes(base, sql); }

    platform::Connexion_ptr base;
};
