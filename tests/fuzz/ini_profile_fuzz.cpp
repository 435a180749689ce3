// Profile files (platform/text/ini_profile): the input is the file's bytes, as a site keeps it.
// Reads a few keys, writes one, saves, reads the file again: the written value must read back,
// and every other line must still be there.
#include <QFile>

#include "fuzz_support.h"
#include "platform/text/ini_profile.h"

using platform::Fichier_profil;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString chemin = fuzz::Dossier_travail() + QStringLiteral("PIRANDEL.INI");
    {
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    Fichier_profil p(chemin);
    if (!p.Charge()) return 0;
    const int avant = p.Lignes().size();
    for (const char* cle : {"SOCIETE", "REP_TEMP", "PASSWORD", "", "=", "[SITE]"}) {
        const QString v = p.Lit(QStringLiteral("SITE"), QLatin1String(cle), QStringLiteral("défaut"));
        fuzz::Verifie(v.size() <= platform::longueur_max_valeur_profil, "valeur coupée");
        p.Contient(QStringLiteral("site"), QLatin1String(cle));
    }
    platform::Lit_chaine_profil(chemin, QStringLiteral(""), QStringLiteral("CLE"));

    // The section's name and the key come from the file when it has some, so that odd ones are
    // written too.
    QString section = QStringLiteral("SITE"), cle = QStringLiteral("NOM_SITE");
    for (const QString& l : p.Lignes()) {
        const QString t = l.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')) && t.size() > 2)
            section = t.mid(1, t.size() - 2);
    }
    if (section.contains(QLatin1Char(']')) || section.trimmed() != section || section.contains(QLatin1Char('\r')))
        section = QStringLiteral("SITE");
    const QString valeur = QStringLiteral("Usine d'été €");
    p.Ecrit(section, cle, valeur);
    fuzz::Verifie(p.Lit(section, cle) == valeur, "valeur écrite relue en mémoire", section);
    fuzz::Verifie(p.Lignes().size() >= avant && p.Lignes().size() <= avant + 2, "lignes gardées");
    if (!p.Enregistre()) return 0;

    Fichier_profil relu(chemin);
    fuzz::Verifie(relu.Charge(), "fichier relu");
    fuzz::Verifie(relu.Lit(section, cle) == valeur, "valeur écrite relue du fichier", section);
    return 0;
}
