// A WUP production file as a factory drops it: the input's first line is the file's name, the rest
// its bytes (Windows-1252), read as the drop folder reads them (dropped_file.h): lines of one code,
// version and day added together. The day the name gives is a real day within six months of today,
// its day and month those the name says, and every line read carries it; each detail line read is read with its product: its code is its product
// line's.
#include <cstdlib>

#include "dropped_file.h"
#include "fuzz_support.h"
#include "platform/system/raw_file_names.h"
#include "production/text_files/production_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray entree(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype fin_nom = entree.indexOf('\n');
    if (fin_nom < 0) return 0;
    // The name told, and the name its day is read from, as the drop folder has them.
    const QString nom = platform::Nom_brut_lisible(entree.left(fin_nom));
    const QByteArray octets = entree.mid(fin_nom + 1);
    const QDate aujourdhui(2027, 1, 5);
    const auto date = production::Date_fichier_wup(platform::Nom_brut_decode(entree.left(fin_nom)), aujourdhui);
    if (!date) return 0;
    const QString nom_lu = platform::Nom_brut_decode(entree.left(fin_nom));
    fuzz::Verifie(date->isValid() && std::abs(date->daysTo(aujourdhui)) <= 183 &&
                      date->day() == nom_lu.mid(4, 2).toInt() && date->month() == nom_lu.mid(6, 2).toInt(),
                  "un jour à six mois au plus, celui du nom", nom);
    const fuzz::Lecteur_lignes lecteur = [&](const QStringList& lignes) {
        return production::Lignes_wup(lignes, *date);
    };
    const fuzz::Depot_lu d = fuzz::Lit_comme_le_depot(octets, nom, lecteur, false, true);
    fuzz::Verifie_depot(octets, nom, lecteur, d, true, true);
    for (const production::Ligne_lue& l : d.lues) {
        if (!l.probleme.isEmpty()) continue;
        fuzz::Verifie(l.produit >= 1 && l.produit < l.numero, "après sa ligne de produit", l.texte);
        const QString& produit = d.entieres.lignes[l.produit - 1];
        fuzz::Verifie(produit.startsWith(QLatin1Char('F')) && produit.mid(1, 8).trimmed() == l.code,
                      "le code de son produit", l.texte);
        fuzz::Verifie(l.date == *date, "le jour du fichier", l.texte);
        fuzz::Verifie(!l.code.isEmpty() && l.code.size() <= 8, "le code tient dans ses colonnes", l.texte);
    }
    return 0;
}
