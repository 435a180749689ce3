#pragma once
// Printed formula sheets: the formulas of an RJE file printed straight on the current printer, one
// print document per formula, as the set-up sheet (DOC(MP)), the preparation sheet (DOC(PR)) or the
// mixing sheet (DOC(MIX), also for DOC(TOT)). Their lines follow the formula documents but are not
// the same (the printed mixing sheet is titled "PR Feuille de mélange", the preparation sheet has no
// cumulative column...).
#include <QString>

#include "formats/documents/formula_documents.h"
#include "formula/record/formula_record.h"

namespace formats {

// The lines of one sheet at its font size (10, 12.5 in landscape; 8 and 10 for the mixing sheet),
// the analyses table added when asked. Nothing for a kind without a printed layout (DOC(FP)...).
Paragraphes Lignes_feuille(const formula::Type_formule& formule, const QString& type, bool analyses, bool paysage,
                           const Contexte_document& contexte);

// The analyses table of the sheets: two tabs before each line, a third below size 10.
Paragraphes Lignes_analyses_feuille(const formula::Type_formule& formule, int taille, double taille_police);
// Prints that table at the current position of an open sheet.
void Imprime_analyses_formule(const formula::Type_formule& formule, int taille = 8);

// Prints one sheet per formula of the RJE file. The orientation is set once, before the first
// sheet, and stays. Gives the number of sheets printed; a printer failure is reported once and the
// following sheets are still tried.
int Imprime_document_formules(const QString& chemin_rje, const QString& type, bool analyses, bool paysage = false);

}  // namespace formats
