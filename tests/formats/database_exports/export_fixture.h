/*
 * Builds formula records from short literal lists and gives export tests repeatable surroundings.
 * A test queues its formulas with Envoie, runs an exporter on them, then checks the tables, or the
 * journal through Journal and Requetes_journal. The clock, journal folder and formula list are
 * global, so a derived fixture with its own SetUp must call Exports::SetUp as well.
 */
#pragma once
// What the tests of the database exports share: a fixed clock, the journal in the test's folder,
// formulas built in a line, and the stand-ins of the outside bases.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formats/database_exports/outside_schemas.h"
#include "formula/record/formula_record.h"
#include "formula/rje/rje_file.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"

namespace testexport {

// The constructor is not explicit, so a test can write a line as {10, "A", "GA"}. Texts are read
// as UTF-8 to keep accents intact.
struct Ligne {
    Ligne(double p, const char* cu, const char* cg, const char* nom = "", int numero = 0)
        : pourcentage(p),
          code_usine_mp(QString::fromUtf8(cu)),
          code_gestion_mp(QString::fromUtf8(cg)),
          nom_mp(QString::fromUtf8(nom)),
          numero_mp(numero) {}
    double pourcentage;
    QString code_usine_mp;
    QString code_gestion_mp;
    QString nom_mp;
    int numero_mp = 0;
};

inline formula::Type_formule Formule(const QString& code_usine, const QString& code_gestion, const QString& nom,
                                     int version, const std::vector<Ligne>& lignes,
                                     const std::vector<formula::Type_nutriment>& nutriments = {}) {
    formula::Type_formule f;
    // The number follows from the version alone: version 3 gives 503, and two formulas of the same
    // version share one number.
    f.numero = 500 + version;
    f.code_usine = code_usine;
    f.code_gestion = code_gestion;
    f.nom = nom;
    // The version is narrowed to 16 bits here, so test versions must stay within 32767.
    f.indice_version = static_cast<int16_t>(version);
    f.version_interne = version;
    for (const Ligne& l : lignes) {
        formula::Type_ligne_mp lm;
        lm.pourcentage = l.pourcentage;
        lm.code_usine_mp = l.code_usine_mp;
        lm.code_gestion_mp = l.code_gestion_mp;
        lm.nom_mp = l.nom_mp;
        lm.numero_mp = l.numero_mp;
        formula::Ajoute_ligne(f, lm);
    }
    for (const auto& n : nutriments) formula::Ajoute_nutriment(f, n);
    return f;
}

class Exports : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        foundation::mode_debogage = true;
        foundation::repertoire_journal = testsupport::Dossier_test();
    }
    // The fixed clock is global and would otherwise carry over into tests that run later in the
    // same program.
    void TearDown() override { platform::Fixe_horloge(std::nullopt); }

    // A stand-in of an outside Oracle schema owned by `proprietaire`.
    static platform::Connexion_ptr Substitut(const QString& nom, const QString& proprietaire) {
        return platform::Connexion::Ouvre_substitut_oracle(testsupport::Chemin(nom), proprietaire);
    }
    // Replaces the whole list. The exporters are given only a count, so call this before each
    // export, with at least that many formulas.
    static void Envoie(std::vector<formula::Type_formule> formules) { formula::formules_lues = std::move(formules); }
    static QString Journal() {
        return platform::Decode_windows(testsupport::Lit_fichier(testsupport::Chemin(QStringLiteral("Pirandel.err"))));
    }
    // The statements the journal shows, in order.
    static QStringList Requetes_journal(const QString& debut = QStringLiteral("Requète     : ")) {
        QStringList r;
        for (const QString& l : Journal().split(QStringLiteral("\r\n"))) {
            // The prefix may stand anywhere in the line, and whatever precedes it is dropped with
            // it. Its spaces must match exactly, or the statement is left out.
            const int i = l.indexOf(debut);
            if (i >= 0) r << l.mid(i + debut.size());
        }
        return r;
    }
    // Queues one OK answer per expected message box, so it must be called before the export that
    // shows them.
    static void Ok(int n = 1) {
        for (int i = 0; i < n; ++i) testsupport::Messages::Repondre(platform::Reponse::Ok);
    }
};

}  // namespace testexport
