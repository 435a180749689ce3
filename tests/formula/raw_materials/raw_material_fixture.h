/*
 * Prepares database rows for the raw material tests. Once the inherited set-up has run, matrices 1
 * and 2 are inserted, and the helpers then add rows through the inherited Ligne, linked only by
 * the numbers the caller passes. A test must therefore use the same number for a raw material, its
 * site row and its analyses.
 */
#pragma once
// Raw materials in the formulation stand-in: the raw material, its language rows, its system row
// of a site and its analyses of matrix 1.
#include "../formulation/formulation_fixture.h"

class Matieres : public Formulation {
protected:
    void SetUp() override {
        Formulation::SetUp();
        Ligne(QStringLiteral("MX"), QStringLiteral("NR"), {1});
        Ligne(QStringLiteral("MX"), QStringLiteral("NR"), {2});
    }
    // Always writes a French language row, even with null texts; a raw material without one has to
    // be inserted with Ligne directly.
    void Matiere(int nr, const QVariant& nom, const QVariant& nom_fr, const QVariant& descr_fr, int la = 1,
                 const QVariant& maj = QStringLiteral("2026-11-02 08:15:00")) {
        Ligne(QStringLiteral("GS"), QStringLiteral("NR,NM,DT_UPD,LA"), {nr, nom, maj, la});
        Ligne(QStringLiteral("GS_TAAL"), QStringLiteral("GS_NR,TAAL_CODE,NM,DESCR"),
              {nr, QStringLiteral("FR"), nom_fr, descr_fr});
    }
    void Site(int nr, const QVariant& code_adm, const QVariant& dosage = {}, int site = 35) {
        Ligne(QStringLiteral("SY_GS"), QStringLiteral("SY_NR,GS_NR,CODE_ADM,DOSAGE_MIN"), {site, nr, code_adm, dosage});
    }
    void Nutriment(int nr, const QVariant& nom, const QVariant& descr_fr) {
        Ligne(QStringLiteral("NU"), QStringLiteral("NR,NM"), {nr, nom});
        Ligne(QStringLiteral("NU_TAAL"), QStringLiteral("NR,TAAL_CODE,DESCR"), {nr, QStringLiteral("FR"), descr_fr});
    }
    void Analyse(int mp, int nu, const QVariant& valeur, int matrice = 1) {
        Ligne(QStringLiteral("MX_GS_NU"), QStringLiteral("MX_NR,GS_NR,NU_NR,AN"), {matrice, mp, nu, valeur});
    }
};
