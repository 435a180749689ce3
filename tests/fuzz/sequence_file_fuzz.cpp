// The product-sequence file VVD/SP_SEQ.CL of the formulation software
// (label_delivery/settings/sequence_destinations): the input is the file's bytes. Each sequence
// read is the start of a line after the first, before its first blank, so it is not empty and
// holds no blank and no line break, and there are no more sequences than line ends.
#include "fuzz_support.h"
#include "label_delivery/settings/sequence_destinations.h"
#include "platform/text/textfile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray octets(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString chemin = fuzz::Dossier_travail() + QStringLiteral("SP_SEQ.CL");
    if (!platform::Ecrit_fichier_octets(chemin, octets)) return 0;
    const QStringList sequences = label_delivery::Lit_sequences_fichier(chemin);
    const qsizetype fins = octets.count('\r') + octets.count('\n');
    fuzz::Verifie(sequences.size() <= fins, "pas plus de séquences que de lignes après la première");
    for (const QString& s : sequences)
        fuzz::Verifie(!s.isEmpty() && !s.contains(QLatin1Char(' ')) && !s.contains(QLatin1Char('\n')) &&
                          !s.contains(QLatin1Char('\r')),
                      "une séquence, sans blanc ni fin de ligne", s);
    return 0;
}
