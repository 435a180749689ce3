// The command line (foundation/startup/command_line): the input is a command line as one text,
// cut into arguments as the program cuts it, and also taken line by line as the arguments the
// system hands over. Only the reading is tried: acting on the options would create folders.
#include "foundation/startup/command_line.h"
#include "fuzz_support.h"

using namespace foundation;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList lignes = fuzz::Lignes(data, size);
    const QString texte = lignes.join(QLatin1Char(' '));
    const QStringList arguments = Decoupe_ligne_commande(texte);
    for (const QString& a : arguments)
        fuzz::Verifie(!a.isEmpty() && !a.startsWith(QLatin1Char(' ')), "argument découpé", a);
    // Without quotes, the arguments are the words between blanks.
    if (!texte.contains(QLatin1Char('"')))
        fuzz::Verifie(arguments == texte.split(QLatin1Char(' '), Qt::SkipEmptyParts), "découpage aux blancs", texte);

    for (const QStringList& liste : {arguments, lignes}) {
        const Options_ligne_commande o = Interprete_ligne_commande(liste);
        for (const auto* dossier : {&o.ini, &o.modeles, &o.top})
            if (*dossier) fuzz::Verifie(dossier->value().endsWith(QLatin1Char('/')), "dossier normalisé");
        if (o.verbeux) fuzz::Verifie(o.debogage, "-V vaut -D");
    }
    for (const QString& l : lignes) Normalise_dossier_ligne_commande(l);
    return 0;
}
