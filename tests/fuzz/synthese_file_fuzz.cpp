// The summary SYNTHESE.TXT a factory's system keeps (Windows-1252): its totals per day, their sum
// and a purge never fail on any line; a day's line comes from lines of three fields at least, and
// a purge keeps only lines of the file.
#include <QDate>

#include "fuzz_support.h"
#include "platform/text/textfile.h"
#include "production/summary/retrieval_summary.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString texte = platform::Decode_windows(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QStringList lignes = texte.split(QStringLiteral("\r\n"));
    const auto totaux = production::Totaux_par_jour(lignes);
    fuzz::Verifie(qsizetype(totaux.size()) <= lignes.size(), "au plus un jour par ligne");
    production::Total_general(totaux, {0, 1});
    const QStringList gardees = production::Lignes_purgees(lignes, QDate(2026, 1, 1));
    for (const QString& l : gardees) fuzz::Verifie(lignes.contains(l), "une ligne du fichier", l);
    production::Lignes_enregistrees(lignes, QStringLiteral("01/01/2020"), QDate(2026, 12, 14));
    return 0;
}
