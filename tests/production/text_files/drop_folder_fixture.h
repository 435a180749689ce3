#pragma once
// The drop folder tests' factory: site 35, FRMM files (factory codes, kilograms) dropped in `depot/`,
// archived in `archives/`, and the retrievals run on it as the tab runs them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/testsupport.h"
#include "foundation/databases/connections.h"
#include "foundation/own_database/own_schema.h"
#include "foundation/startup/globals.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "production/production_fixture.h"
#include "production/returns_tab/returns_run.h"

// A factory of site 35 that drops FRMM files (factory codes, kilograms) in `depot/`, archived in
// `archives/`.
class Fichiers : public Production {
protected:
    void SetUp() override {
        Production::SetUp();
        depot = testsupport::Chemin("depot/");
        archives = testsupport::Chemin("archives/");
        QDir().mkpath(depot);
        Usine_production(1, "ALPHA", "35", [this](auto& u) {
            u.FORMAT_RECUP_USINE = QStringLiteral("TEXTE");
            u.FORMAT_RECUP_TEXTE_USINE = QStringLiteral("FRMM");
            u.CHEMIN_RECUP_USINE = depot;
            u.NOM_FICHIER_RECUP_USINE = QStringLiteral("FABR*.DAT");
            u.SUPPRESSION_FICHIERS_USINE = true;
            u.REPERTOIRE_ARCHIVE_USINE = archives;
        });
    }
    void Depose(const QString& nom, const QStringList& lignes) {
        ASSERT_TRUE(platform::Ecrit_fichier_windows(depot + nom, lignes));
    }
    // The factory's system writing into its file as it goes: bytes added at its end.
    void Ajoute(const QString& nom, const QByteArray& octets) {
        QFile f(depot + nom);
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_EQ(f.write(octets), octets.size());
    }
    // The file's time as the factory's clock, or the share it writes to, stamps it.
    void Date_fichier(const QString& nom, const QDateTime& quand) {
        QFile f(depot + nom);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(quand, QFileDevice::FileModificationTime));
    }
    // A case of a table starts on an empty folder the program never read, nothing posted.
    void Repart_de_rien() {
        foundation::base_usines->Execute(QStringLiteral("DELETE FROM LIGNES_RECUP_USINE"));
        foundation::base_usines->Execute(QStringLiteral("DELETE FROM FICHIERS_RECUP_USINE"));
        Formulation()->Execute(QStringLiteral("DELETE FROM ST_PFO_TON"));
        for (const QString& f : Fichiers_de(depot)) QFile::remove(depot + f);
    }
    static QStringList Fichiers_de(const QString& dossier) { return QDir(dossier).entryList(QDir::Files, QDir::Name); }
    // A retrieval as the tab runs it, every message answered OK; the state of the one before is
    // dropped, as a program stopped and started again would have it.
    production::Etat_retours Recupere(production::Issue_recuperation attendue) {
        production::Etat_retours etat;
        testsupport::Messages::Efface();
        for (int k = 0; k < 8; ++k) testsupport::Messages::Repondre(platform::Reponse::Ok);
        EXPECT_EQ(production::Lance_recuperation({}, {}, etat), attendue)
            << testsupport::Messages::Textes().join('|').toStdString();
        testsupport::Messages::Reponses_en_attente().clear();
        return etat;
    }
    production::Etat_retours Recupere_auto(production::Issue_recuperation attendue) {
        production::Etat_retours etat;
        testsupport::Messages::Efface();
        for (int k = 0; k < 8; ++k) testsupport::Messages::Repondre(platform::Reponse::Ok);
        EXPECT_EQ(
            production::Recuperation_automatique(production::Periode_automatique(platform::Aujourdhui()), {}, etat),
            attendue)
            << testsupport::Messages::Textes().join('|').toStdString();
        testsupport::Messages::Reponses_en_attente().clear();
        return etat;
    }
    // A retrieval cut short between the formulation system's commit and the note of its lines
    // posted (the own database refusing that note, as a program stopped there): they stay noted
    // as being posted.
    void Recupere_coupee() {
        foundation::base_usines->Execute(
            QStringLiteral("CREATE TRIGGER ARRET BEFORE UPDATE ON LIGNES_RECUP_USINE WHEN NEW.ETAT = 'I' BEGIN SELECT "
                           "RAISE(ABORT, 'arrêt'); END"));
        Recupere(production::Issue_recuperation::Terminee);
        foundation::base_usines->Execute(QStringLiteral("DROP TRIGGER ARRET"));
    }
    // What the own database remembers of the factory's file lines, names and codes read back from
    // their stored form.
    static QStringList Memoire() {
        QStringList lues = testsupport::Lignes(
            foundation::base_usines, QStringLiteral("SELECT NOM_FICHIER, CODE, VERSION, JOUR, RANG, ETAT, TONNES FROM "
                                                    "LIGNES_RECUP_USINE ORDER BY NOM_FICHIER, JOUR, CODE, RANG"));
        for (QString& l : lues) {
            QStringList champs = l.split(QLatin1Char('|'));
            for (int k : {0, 1}) champs[k] = foundation::Texte_lu_de_cle(champs[k]);
            l = champs.join(QLatin1Char('|'));
        }
        return lues;
    }
    static QStringList Genres(const production::Etat_retours& etat) {
        QStringList g;
        for (const production::Ligne_erreur& e : etat.erreurs)
            g << QString::number(int(e.genre)) + ':' + e.code_usine + ':' + e.quantite;
        return g;
    }
    QString depot, archives;
};
