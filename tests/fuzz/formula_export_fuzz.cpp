// The formula export files (formula/import/formula_import): the input is an export file's bytes.
// Every line splits into at most 20 fields; a file is either refused at a line of the file, or
// gives formulas that fit the record, whose ingredient codes have at least four characters and
// whose percentages, when they are numbers, add up to 100 once completed. The formulas the RJE
// format can carry, written into the transfer's RJE file as the import writes them, read back as
// the same formulas: their numbers, codes, percentages and nutrients.
#include <algorithm>
#include <cmath>

#include "formula/import/formula_import.h"
#include "formula/rje/rje_file.h"
#include "fuzz_support.h"
#include "platform/text/textfile.h"

using namespace formula;

namespace {

// A code as the RJE file carries it: its control characters made blanks (a TAB stays), in the
// Windows code page, without blanks at its ends.
QString Comme_ecrit(QString code) {
    for (QChar& c : code)
        if (c.unicode() < 0x20 && c != QLatin1Char('\t')) c = QLatin1Char(' ');
    code = platform::Decode_windows(platform::Encode_windows(code));
    while (code.startsWith(QLatin1Char(' '))) code.remove(0, 1);
    while (code.endsWith(QLatin1Char(' '))) code.chop(1);
    return code;
}

}  // namespace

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
    std::vector<Type_formule> ecrites;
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
        if (Refus_formule_rje(f, true).isEmpty()) ecrites.push_back(f);
    }

    // Round trip through the transfer's RJE file.
    QStringList rje;
    for (Type_formule f : ecrites)
        for (QString& l : Lignes_formule_rje(f, 0, 0, true)) rje << std::move(l);
    const QString chemin = fuzz::Dossier_travail() + QStringLiteral("TRANSFERT.RJE");
    if (!platform::Ecrit_fichier_windows(chemin, rje)) std::abort();
    const int n = Decharge_fichier_rje(chemin);
    fuzz::Verifie(size_t(n) == ecrites.size(), "autant de formules relues qu'importées");
    for (size_t k = 0; k < ecrites.size() && k < formules_lues.size(); ++k) {
        const Type_formule& e = ecrites[k];
        const Type_formule& l = formules_lues[k];
        fuzz::Verifie(l.numero == e.numero && l.nb_lignes == e.nb_lignes && l.nb_nutriments == e.nb_nutriments,
                      "numéro et nombres de lignes relus", QString::number(e.numero));
        for (int i = 1; i <= e.nb_lignes; ++i) {
            const auto& a = e.lignes[size_t(i)];
            const auto& b = l.lignes[size_t(i)];
            fuzz::Verifie(
                b.code_usine_mp == Comme_ecrit(a.code_usine_mp) && b.code_gestion_mp == Comme_ecrit(a.code_gestion_mp),
                "codes de matière relus", a.code_usine_mp);
            fuzz::Verifie(Quatre_decimales_rje(b.pourcentage) == Quatre_decimales_rje(a.pourcentage),
                          "pourcentage relu", Quatre_decimales_rje(a.pourcentage));
        }
        for (int i = 1; i <= e.nb_nutriments; ++i)
            fuzz::Verifie(l.nutriments[size_t(i)].numero_nutriment == e.nutriments[size_t(i)].numero_nutriment,
                          "numéro de nutriment relu");
    }
    return 0;
}
