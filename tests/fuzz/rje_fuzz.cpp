// The RJE formula file (formula/rje/rje_file): the input is a file's bytes. The reader gives
// formulas that fit the record, or refuses them; every formula it gives that the format can carry,
// written again, makes a file of whole records (one per line) that reads back as the same number
// of formulas, and from then on a write and a read of what the format can carry change nothing:
// same formulas, same bytes.
#include <vector>

#include "formula/rje/rje_file.h"
#include "fuzz_support.h"
#include "platform/text/textfile.h"

using namespace formula;

namespace {

std::vector<Type_formule> Ecrit_et_relit(std::vector<Type_formule> formules, const QString& chemin,
                                         QByteArray& octets) {
    QStringList lignes;
    for (Type_formule& f : formules)
        for (QString& l : Lignes_formule_rje(f, 0, 0, true)) lignes << std::move(l);
    octets = platform::Octets_windows(lignes);
    if (!platform::Ecrit_fichier_octets(chemin, octets)) std::abort();
    for (const QString& l : lignes) {
        const QChar type = l.isEmpty() ? QChar() : l.back();
        fuzz::Verifie(type >= QLatin1Char('1') && type <= QLatin1Char('6'), "un enregistrement par ligne", l.left(200));
    }
    const int n = Decharge_fichier_rje(chemin);
    fuzz::Verifie(size_t(n) == formules.size(), "autant de formules relues qu'écrites",
                  QString::number(n) + QStringLiteral(" / ") + QString::number(formules.size()));
    return formules_lues;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString chemin = fuzz::Dossier_travail() + QStringLiteral("ENTREE.RJE");
    const QString copie = fuzz::Dossier_travail() + QStringLiteral("COPIE.RJE");
    if (!platform::Ecrit_fichier_octets(chemin,
                                        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))))
        std::abort();
    const int n = Decharge_fichier_rje(chemin);
    fuzz::Verifie(n >= 0 && size_t(n) == formules_lues.size(), "nombre de formules lues");
    std::vector<Type_formule> ecrivables;
    for (const Type_formule& f : formules_lues) {
        fuzz::Verifie(f.nb_lignes >= 0 && f.nb_lignes <= nb_max_lignes, "lignes dans la fiche");
        fuzz::Verifie(f.nb_nutriments >= 0 && f.nb_nutriments <= nb_max_nutriments, "nutriments dans la fiche");
        if (Refus_formule_rje(f, true).isEmpty()) ecrivables.push_back(f);
    }
    QByteArray premier, second;
    const std::vector<Type_formule> relues = Ecrit_et_relit(ecrivables, copie, premier);
    // Reading may fill a field from another (a displayed version of 0 takes the internal version)
    // with a value its own field cannot carry: a writer refuses such a formula with its message
    // rather than cut the value, so only what it accepts is written again.
    std::vector<Type_formule> reecrivables;
    for (const Type_formule& f : relues)
        if (Refus_formule_rje(f, true).isEmpty()) reecrivables.push_back(f);
    const std::vector<Type_formule> encore = Ecrit_et_relit(reecrivables, copie, second);
    fuzz::Verifie(encore == reecrivables, "relue, réécrite et relue, la formule est la même");
    QByteArray troisieme;
    Ecrit_et_relit(encore, copie, troisieme);
    fuzz::Verifie(troisieme == second, "réécrit, le fichier est le même octet pour octet");
    return 0;
}
