/*
 * Turns the command line into the program's launch settings and decides whether the launch goes
 * on. Decoupe_ligne_commande cuts a raw line into arguments, Interprete_ligne_commande reads
 * arguments into an options record without touching any global, and Lecture_ligne_commande sets
 * the default folders and modes, then lays the given options over them. A label option prints
 * through the registered function and ends the launch, so that function has to be registered
 * before Lecture_ligne_commande runs.
 */
#include "foundation/startup/command_line.h"


#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config_io.h"
#include "platform/ui/application.h"
#include "platform/ui/messages.h"

namespace foundation {
namespace {

// Empty until registered; a label option then prints nothing, leaves code_fin_programme alone and
// still ends the launch.
Impression_etiquette_ligne_commande impression_etiquette;

bool Dossier_de_developpement() { return platform::Dossier_executable().toUpper().contains(QLatin1String("DEVEL")); }

// The value of a printer option: a value that opens with a double quote runs to the closing one.
QString Sans_guillemets(const QString& valeur) {
    if (!valeur.startsWith(QLatin1Char('"'))) return valeur;
    const qsizetype fin = valeur.indexOf(QLatin1Char('"'), 1);
    // For "AB" with its quotes, fin is 3 and the 2 characters from position 1 are kept. Without a
    // closing quote, all that follows the opening one is the value.
    return fin < 0 ? valeur.mid(1) : valeur.mid(1, fin - 1);
}

}  // namespace

void Fixe_impression_etiquette_ligne_commande(Impression_etiquette_ligne_commande impression) {
    impression_etiquette = std::move(impression);
}

QString Normalise_dossier_ligne_commande(const QString& valeur) {
    if (valeur.endsWith(QLatin1Char('/'))) return valeur;
    return valeur + QLatin1Char('/');
}

QStringList Decoupe_ligne_commande(const QString& texte) {
    QStringList arguments;
    qsizetype i = 0;
    const qsizetype n = texte.size();
    while (i < n) {
        while (i < n && texte[i] == QLatin1Char(' ')) ++i;
        if (i >= n) break;
        qsizetype fin = texte.indexOf(QLatin1Char(' '), i);
        const bool imprimante_entre_guillemets =
            n - i >= 3 && (texte[i] == QLatin1Char('-') || texte[i] == QLatin1Char('/')) &&
            texte[i + 1].toUpper() == QLatin1Char('I') && texte[i + 2] == QLatin1Char('"');
        if (imprimante_entre_guillemets) {
            const qsizetype guillemet = texte.indexOf(QLatin1Char('"'), i + 3);
            fin = guillemet < 0 ? n : guillemet + 1;
        }
        if (fin < 0) fin = n;
        arguments.append(texte.mid(i, fin - i));
        // The scan resumes right at the end of the argument, which lies past i since texte[i] is
        // not a blank; that is what makes the loop finish. Text stuck to a closing quote becomes
        // the next argument.
        i = fin;
    }
    return arguments;
}

Options_ligne_commande Interprete_ligne_commande(const QStringList& arguments) {
    Options_ligne_commande o;
    for (const QString& argument : arguments) {
        if (argument.isEmpty()) continue;
        const QString option = argument.left(2).toUpper();
        // The first argument that does not open with a dash or slash and a letter position ends
        // the reading, so options placed after it have no effect.
        if (option.size() < 2 || (option[0] != QLatin1Char('-') && option[0] != QLatin1Char('/'))) break;
        const char lettre = option[1].toLatin1();
        // Taken from the argument, not from the upper-cased option, so paths and names keep their
        // case: -s/Data gives "/Data/".
        const QString valeur = argument.mid(2);
        switch (lettre) {
            case 'U': o.usine = valeur; break;
            case 'I': o.imprimante = Sans_guillemets(valeur); break;
            case 'R': o.ini = Normalise_dossier_ligne_commande(valeur); break;
            case 'M': o.modeles = Normalise_dossier_ligne_commande(valeur); break;
            case 'S': o.top = Normalise_dossier_ligne_commande(valeur); break;
            case 'D': o.debogage = true; break;
            case 'V':
                o.debogage = true;
                o.verbeux = true;
                break;
            case 'T': o.sans_effets = true; break;
            case 'L': o.restreint = true; break;
            // Returns at once: options before the label count, those after it are ignored.
            case 'E': o.etiquette = valeur; return o;
            // Accepted without effect, and unlike an unknown letter it lets the following options
            // be read.
            case '0': break;
            default: return o;  // -F, -A and anything unknown end the options
        }
    }
    return o;
}

Issue_ligne_commande Lecture_ligne_commande(const QStringList& arguments) {
    mode_debogage = false;
    imprimante_ligne_commande.clear();
    usine_ligne_commande.clear();

    const QString programme = platform::Dossier_executable();
    if (Dossier_de_developpement()) {
        repertoire_ini = repertoire_installation + QStringLiteral("/PIRANDEL/");
        repertoire_programme = repertoire_installation + QStringLiteral("/PIRANDEL");
    } else {
        repertoire_ini = programme + QLatin1Char('/');
        repertoire_programme = programme;
    }
    // Set before the options are applied, so an R option alone moves repertoire_ini and leaves the
    // models in the default folder; M is needed to move them.
    repertoire_modeles = repertoire_ini;
    mode_sans_effets = false;

    const Options_ligne_commande o = Interprete_ligne_commande(arguments);
    // Each setting is written only if its option was given; otherwise it keeps the value it had
    // before.
    if (o.usine) usine_ligne_commande = *o.usine;
    if (o.imprimante) imprimante_ligne_commande = *o.imprimante;
    if (o.ini) repertoire_ini = *o.ini;
    if (o.modeles) repertoire_modeles = *o.modeles;
    if (o.top) repertoire_top = *o.top;
    if (o.debogage) mode_debogage = true;
    if (o.verbeux) {
        mode_verbeux = true;
        platform::MsgBox(QStringLiteral("Mode débogage activé ..."));
    }
    if (o.sans_effets) mode_sans_effets = true;
    if (o.restreint) mode_restreint = true;
    if (o.etiquette) {
        // Printed with the settings the program has at launch: the configuration is not read.
        if (impression_etiquette && !impression_etiquette(*o.etiquette)) code_fin_programme = 1;
        return Issue_ligne_commande::Quitter;
    }

    // A work folder refused as not the user's own has been reported: nothing is written there.
    if (!Lecture_repertoire_temporaire()) return Issue_ligne_commande::Quitter;

    // Reached only when neither the S option nor an earlier assignment has filled repertoire_top.
    if (repertoire_top.isEmpty()) {
        if (!Dossier_de_developpement()) {
            repertoire_top = programme + QLatin1Char('/');
            Ecrit_journal(QStringLiteral("Rep_top = ") + repertoire_top);
        } else {
            repertoire_top = repertoire_installation + QStringLiteral("/PIRANDEL/");
        }
    }
    if (mode_debogage)
        platform::MsgBox(QStringLiteral("Mode débogage activé, journal dans ") + repertoire_journal +
                         QStringLiteral("..."));
    return Issue_ligne_commande::Continuer;
}

}  // namespace foundation
