// The formula export files (formula/import/formula_import): the input is an export file's bytes.
// Every line splits into at most 20 fields; a file is either refused at a line of the file, or
// gives formulas that fit the record, whose ingredient codes have at least four characters and
// whose percentages, when they are numbers, add up to 100 once completed.
#include <algorithm>
#include <cmath>

#include "formula/import/formula_import.h"
#include "fuzz_support.h"
#include "platform/text/textfile.h"

using namespace formula;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString texte =
        platform::Decode_windows(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    QString unifie = texte;
    unifie.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lignes = unifie.split(QLatin1Char('\n'));
    for (const QString& l : lignes) {
        const Type_champs_ligne c = Decoupe_ligne_export(l);
        fuzz::Verifie(c.nb_champs >= 0 && c.nb_champs <= 20, "au plus 20 champs", l);
    }
    Erreur_export erreur;
    const auto formules = Lit_formules_export(lignes, erreur);
    if (!formules) {
        fuzz::Verifie(erreur.ligne >= 1 && erreur.ligne <= lignes.size(), "ligne de l'erreur dans le fichier",
                      QString::number(erreur.ligne));
        fuzz::Verifie(!erreur.raison.isEmpty(), "raison de l'erreur");
        return 0;
    }
    for (const Type_formule& f : *formules) {
        fuzz::Verifie(f.nb_lignes >= 0 && f.nb_lignes <= nb_max_lignes, "lignes dans la fiche");
        fuzz::Verifie(f.nb_nutriments >= 0 && f.nb_nutriments <= nb_max_nutriments, "nutriments dans la fiche");
        double somme = 0, plus_grand = 0;
        for (int i = 1; i <= f.nb_lignes; ++i) {
            plus_grand = std::max(plus_grand, std::fabs(f.lignes[size_t(i)].pourcentage));
            fuzz::Verifie(f.lignes[size_t(i)].code_gestion_mp.size() >= 4, "code de matière complété",
                          f.lignes[size_t(i)].code_gestion_mp);
            somme += f.lignes[size_t(i)].pourcentage;
        }
        // Far from the percentages of a formula, the sum loses its last digits.
        if (f.nb_lignes > 0 && plus_grand < 1e6 && std::fabs(f.total) < 1e6)
            fuzz::Verifie(std::fabs(somme - 100) < 1e-6, "pourcentages complétés à 100", QString::number(somme));
    }
    return 0;
}
