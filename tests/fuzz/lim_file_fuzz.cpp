// A LIM production file as a factory drops it (Windows-1252, fields separated by "|"), read as the
// drop folder reads it (dropped_file.h): lines of one formula, version and day added together, the
// formula number the line's own.
#include "dropped_file.h"
#include "fuzz_support.h"
#include "production/text_files/production_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray octets(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString nom = QStringLiteral("LIM.TXT");
    const fuzz::Lecteur_lignes lecteur = [](const QStringList& lignes) { return production::Lignes_lim(lignes); };
    const fuzz::Depot_lu d = fuzz::Lit_comme_le_depot(octets, nom, lecteur, true, false);
    fuzz::Verifie_depot(octets, nom, lecteur, d, false, false);
    return 0;
}
