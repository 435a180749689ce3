// The site settings (foundation/startup/site_config_io): the input is PIRANDEL.INI's bytes. The
// file is read as at start-up (missing keys written back, the question about Active Directory
// answered Yes), written back as the settings window does, and read once more.
#include <QFile>

#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "foundation/startup/site_config_io.h"
#include "fuzz_support.h"

using namespace foundation;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    repertoire_ini = fuzz::Dossier_travail();
    // The own database the file mode looks for, so that the reading goes on to the last keys.
    QFile base(repertoire_ini + QStringLiteral("USINES.MDB"));
    if (!base.open(QIODevice::WriteOnly)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        QFile f(repertoire_ini + QStringLiteral("PIRANDEL.INI"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    configuration_site = Type_configuration_site{};
    REP_TEMP = repertoire_ini + QStringLiteral("TEMP/");
    if (Lecture_fichier_ini() != Issue_fichier_ini::Lu) return 0;
    Valeur_entier_16(configuration_site.SOCIETE);
    Valeur_numerique(configuration_site.NOM_SITE);
    fuzz::Verifie(Ecrit_fichier_ini(QStringLiteral("U01")), "paramètres enregistrés");
    const Type_configuration_site lue = configuration_site;
    configuration_site = Type_configuration_site{};
    fuzz::Verifie(Lecture_fichier_ini() == Issue_fichier_ini::Lu, "fichier relu après enregistrement");
    // What was written reads back as the program holds it. The profile functions drop the
    // blanks around a value and one pair of quotes at each reading, and write values as they
    // are: a value read from quotes loses its blanks, or its next pair of quotes, on a save.
    for (const auto& [relu, tenu] :
         {std::pair{configuration_site.NOM_SITE, lue.NOM_SITE}, std::pair{configuration_site.SOCIETE, lue.SOCIETE},
          std::pair{configuration_site.CHEMIN_BASE_USINES, lue.CHEMIN_BASE_USINES}}) {
        // A line break inside a value is written as a blank (one line per key).
        QString t = tenu;
        t.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
        t = t.trimmed();
        const bool entre_guillemets =
            t.size() >= 2 && (t.front() == QLatin1Char('"') || t.front() == QLatin1Char('\'')) && t.back() == t.front();
        if (!entre_guillemets && !t.isEmpty())
            fuzz::Verifie(relu == t, "valeur relue", tenu + QStringLiteral(" / ") + relu);
    }
    return 0;
}
