// A LIM production file as a factory drops it (Windows-1252, fields separated by "|"). Every
// production read is a real day and a number of tonnes other than 0; each line is read or told.
#include <cmath>

#include "fuzz_support.h"
#include "platform/text/textfile.h"
#include "production/text_files/production_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList lignes =
        platform::Decode_windows(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)))
            .split(QLatin1Char('\n'));
    const production::Lecture_fichier l = production::Lit_lim(lignes, QStringLiteral("LIM.TXT"));
    fuzz::Verifie(qsizetype(l.productions.size()) + l.problemes.size() <= lignes.size(), "au plus une par ligne");
    for (const production::Production_fichier& p : l.productions) {
        fuzz::Verifie(p.date.isValid(), "un vrai jour", p.code);
        fuzz::Verifie(std::isfinite(p.tonnes) && p.tonnes != 0, "des tonnes", p.code);
    }
    return 0;
}
