// The simplified label file (labels/label_file): the first byte chooses whether the site strips
// the composition's percentages (its low bit) and how many leading lines are skipped (the rest),
// the other bytes are the file. Whatever the file, the reader gives one product's lines or none,
// and the lines it gives, written again, read back as many, with the same texts and codes.
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "fuzz_support.h"
#include "labels/label_file/label_file.h"
#include "platform/text/textfile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    // A malformed file of the work folder is deleted: the fuzzed file lies there.
    foundation::REP_TEMP = fuzz::Dossier_travail();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    foundation::configuration_site.ENLEVER_POURCENTAGES = (data[0] & 1) != 0;
    const int a_sauter = data[0] >> 1;
    const QString chemin = fuzz::Dossier_travail() + QStringLiteral("ETIQUETTE.LLB");
    if (!platform::Ecrit_fichier_octets(
            chemin, QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1))))
        return 0;
    labels::Lignes_simplifiees lignes;
    const int nb = labels::Lit_etiquette_simplifiee(chemin, lignes, a_sauter);
    fuzz::Verifie(nb == int(lignes.size()), "autant de lignes que le compte");
    for (const auto& l : lignes) {
        fuzz::Verifie(l.code_produit == lignes.front().code_produit, "un seul produit", l.code_produit);
        fuzz::Verifie(!l.langue.isEmpty(), "une langue");
        fuzz::Verifie(l.type_etiquette.size() <= 1, "un caractère de type");
    }
    const auto logos = factories::logos_espece;
    if (nb == 0) return 0;

    foundation::configuration_site.ENLEVER_POURCENTAGES = false;
    const QString copie = fuzz::Dossier_travail() + QStringLiteral("COPIE.LLB");
    fuzz::Verifie(platform::Ecrit_fichier_windows(copie, labels::Lignes_fichier_llb(lignes, logos)), "copie écrite");
    labels::Lignes_simplifiees relues;
    fuzz::Verifie(labels::Lit_etiquette_simplifiee(copie, relues) == nb, "copie relue entière");
    fuzz::Verifie(factories::logos_espece.size() == logos.size(), "logos relus");
    for (size_t i = 0; i < relues.size() && i < lignes.size(); ++i) {
        // Written again, a CR inside a value becomes a blank, and a character without a place in
        // Windows-1252 its stand-in.
        const QString attendu = platform::Decode_windows(
            platform::Encode_windows(QString(lignes[i].texte).replace(QLatin1Char('\r'), QLatin1Char(' '))));
        fuzz::Verifie(relues[i].texte == attendu, "texte relu", relues[i].texte);
        fuzz::Verifie(relues[i].version_affichee == lignes[i].version_affichee, "version relue");
    }
    return 0;
}
