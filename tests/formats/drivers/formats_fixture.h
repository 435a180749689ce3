#pragma once
// What the formula-file tests share: a fixed clock, site 35 as the current factory, example
// formulas, and the transfer's RJE file written from them.
#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "common/testsupport.h"
#include "formula/record/formula_record.h"

namespace testformats {

// Formula 1234 version 7 "ALIMENT VEAU 2", two lines (V120 60.5 %, M0450 39.5 %), a batch of
// 2000 kg and three nutrients (PROT 16.5, ENERGIE 2250, LYS 0).
formula::Type_formule Exemple();
// Formula 555 version 2 "TRUIE, GESTANTE" with four lines: two coded U1 (10 % and 20 %), one
// without factory code (30 %) and a second without code (40 %).
formula::Type_formule Doublons();
// A formula of n lines coded "C1" ... "Cn", each 100 / n %, numbered 1000 + i.
formula::Type_formule Lignes(int n, int numero = 900, const QString& code_gestion = QStringLiteral("L"));

// The lines of a file split at CR LF (the last CR LF ends the last line); std::nullopt-free: an
// unreadable file gives no line.
QStringList Lignes_crlf(const QString& chemin);

class Formats : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The transfer's RJE file holding these formulas.
    QString Rje(const std::vector<formula::Type_formule>& formules, const QString& nom = QStringLiteral("RJE.TMP"));
    QString dossier;  // the test's folder
};

}  // namespace testformats
