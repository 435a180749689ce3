#pragma once
// A label send of L'ISLE (factory 22) from the test's work folder `TEMP22/` to its destination 1,
// a folder `usine/` (channel TEXTE), at 09:05 on 14/12/2026.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QStringList>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "label_delivery/sending/label_destination.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"

// The formulation base the labels' scales are read from and stamped in (an Oracle stand-in at
// `chemin`), its table made when missing, for the send.
inline void Base_echelles(const QString& chemin) {
    auto base = platform::Connexion::Ouvre_substitut_oracle(chemin, QStringLiteral("ORBEN"));
    base->Execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS VESTRIM_ECHELLE_ETIQ (Code_usine Int, Code_etiquette Varchar(20), Echelle Int, "
        "Couleur Varchar(10), Masque Int, Date_envoi Date, Langue Char(2), ENVOI_COMMERCIAUX NUMBER(1))"));
    foundation::OraDatabaseOrig = foundation::OraDatabaseOrigEtiq = base;
}

class Envoi_lisle : public ::testing::Test {
protected:
    void SetUp() override {
        dossier = testsupport::Dossier_test();
        foundation::REP_TEMP = dossier + QStringLiteral("TEMP22/");
        QDir().mkpath(foundation::REP_TEMP);
        destination = dossier + QStringLiteral("usine/");
        QDir().mkpath(destination);
        auto& u = factories::usine;
        u.NOM_USINE = QStringLiteral("L'ISLE");
        u.CODE_USINE_ORBEN = QStringLiteral("22");
        u.TYPE_DEST_ETIQ[1] = QStringLiteral("TEXTE");
        u.CHEMIN_FICHIER_ETIQ_DEST[1] = destination;
        platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 5)));
    }
    void TearDown() override { platform::Fixe_horloge(std::nullopt); }

    // The codes of the labels a send counts as sent, sorted.
    static QStringList Codes(const label_delivery::Envoi_etiquettes& e) {
        QStringList l;
        for (const auto& x : e.etiquettes_envoyees) l << x.code;
        l.sort();
        return l;
    }
    // The label files left in the work folder, and the files of the destination folder.
    QStringList Reste() const { return QDir(foundation::REP_TEMP).entryList({"*.LLB"}, QDir::Files, QDir::Name); }
    QStringList Fichiers() const { return QDir(destination).entryList(QDir::Files, QDir::Name); }

    QString dossier, destination;
};
