// A LIM production file as a factory drops it (Windows-1252, fields separated by "|"). Every
// production read is a real day and a number of tonnes other than 0; each line is read or told.
// Read from its bytes, only its whole lines are, and each gives one line read or told, whose
// identity fits what the own database keeps of it.
#include <cmath>

#include "fuzz_support.h"
#include "platform/text/textfile.h"
#include "production/text_files/production_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray octets(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lignes = platform::Decode_windows(octets).split(QLatin1Char('\n'));
    const production::Lecture_fichier l = production::Lit_lim(lignes, QStringLiteral("LIM.TXT"));
    fuzz::Verifie(qsizetype(l.productions.size()) + l.problemes.size() <= lignes.size(), "au plus une par ligne");
    for (const production::Production_fichier& p : l.productions) {
        fuzz::Verifie(p.date.isValid(), "un vrai jour", p.code);
        fuzz::Verifie(std::isfinite(p.tonnes) && p.tonnes != 0, "des tonnes", p.code);
    }
    const production::Lignes_entieres entieres = production::Decoupe_lignes_entieres(octets);
    fuzz::Verifie(entieres.fin == 0 || octets.at(entieres.fin - 1) == '\n', "la fin d'une ligne entière");
    const std::vector<production::Ligne_lue> lues = production::Lignes_lim(entieres.lignes);
    fuzz::Verifie(qsizetype(lues.size()) <= entieres.lignes.size(), "au plus une par ligne entière");
    for (const production::Ligne_lue& l : lues) {
        fuzz::Verifie(l.numero >= 1 && l.numero <= entieres.lignes.size(), "son numéro", l.texte);
        if (!l.probleme.isEmpty()) continue;
        fuzz::Verifie(l.date.isValid() && std::isfinite(l.tonnes), "un jour et des tonnes", l.texte);
        fuzz::Verifie(l.code.size() <= 50 && l.formule.size() <= 20, "son identité tient en base", l.texte);
    }
    return 0;
}
