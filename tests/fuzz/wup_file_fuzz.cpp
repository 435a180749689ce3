// A WUP production file as a factory drops it: the input's first line is the file's name, the rest
// its content (Windows-1252). The day the name gives is a real day of the last year; every product
// read carries it and a number of tonnes other than 0; each line is read or told. Each detail line
// read is read with its product: its code and version are its product line's.
#include <cmath>

#include "fuzz_support.h"
#include "platform/text/textfile.h"
#include "production/text_files/production_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QStringList lignes = platform::Decode_windows(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)))
                             .split(QLatin1Char('\n'));
    const QString nom = lignes.takeFirst();
    const QDate aujourdhui(2027, 1, 5);
    const auto date = production::Date_fichier_wup(nom, aujourdhui);
    if (!date) return 0;
    fuzz::Verifie(date->isValid() && *date <= aujourdhui && *date > aujourdhui.addYears(-2), "un jour de l'année", nom);
    const production::Lecture_fichier l = production::Lit_wup(lignes, *date, nom);
    fuzz::Verifie(qsizetype(l.productions.size()) + l.problemes.size() <= lignes.size(), "au plus une par ligne");
    for (const production::Production_fichier& p : l.productions) {
        fuzz::Verifie(p.date == *date, "le jour du fichier", p.code);
        fuzz::Verifie(std::isfinite(p.tonnes) && p.tonnes != 0, "des tonnes", p.code);
    }
    for (const production::Ligne_lue& l : production::Lignes_wup(lignes, *date)) {
        if (!l.probleme.isEmpty()) continue;
        fuzz::Verifie(l.produit >= 1 && l.produit < l.numero, "après sa ligne de produit", l.texte);
        const QString& produit = lignes[l.produit - 1];
        fuzz::Verifie(produit.startsWith(QLatin1Char('F')) && produit.mid(1, 8).trimmed() == l.code,
                      "le code de son produit", l.texte);
        fuzz::Verifie(l.date == *date && std::isfinite(l.tonnes), "le jour du fichier", l.texte);
    }
    return 0;
}
