#pragma once
// What a retrieval leaves for the record: the problem report (the factory, the day, each error
// line in fixed columns and the problem list), printed and appended to PB_RECUP.TXT of the work
// folder; and the printed list of the error lines.
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "production/posting/error_lines.h"

namespace production {

// The report's header line of columns.
inline const QString entete_rapport =
    QStringLiteral("Code Usine  Code Orben     Ver  DateFab     Quantite  DateDeb     DateFin");

// The report as PB_RECUP.TXT takes it: the factory's name, "Problèmes de récupération du " and
// the day, the header, one line per error line (code 12 characters, formula 15, version 5, date
// 12, quantity 10, the period's start and end 12 each; each cut or padded), an empty line, then
// every problem message.
QStringList Rapport_problemes(const QString& nom_usine, const QDate& aujourdhui,
                              const std::vector<Ligne_erreur>& erreurs, const QStringList& messages);

// Prints the report (Courier New; a printer that fails is passed over; a PDF written is told with
// its path, as every print to PDF is), then appends it to
// PB_RECUP.TXT of the work folder, which keeps the reports of every retrieval. False when the file
// could not take it (nothing half written): the user is told, and where the problems still show.
bool Rapport_recuperation(const std::vector<Ligne_erreur>& erreurs, const QStringList& messages);

// The error list's print ("&Imprimer"): asks first; one row per error line through the table
// printer, the formula's name in its label column, then the problem messages (a PDF written told).
void Imprime_erreurs(const std::vector<Ligne_erreur>& erreurs, const QStringList& messages);

}  // namespace production
