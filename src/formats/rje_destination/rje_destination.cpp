/*
 * Rewrites the loaded formulas as RJE text, either together in one named file or each in its own
 * file. Transfert_RJE_format_RJE takes folder, name and format from the global factories::usine,
 * and the name alone decides between the two branches. Both check each formula before composing
 * its lines, carry on after a refusal, and record deliveries and attachments only for files that
 * were written.
 */
#include "formats/rje_destination/rje_destination.h"

#include "factories/record/factory_record.h"
#include "formats/drivers/format_driver.h"
#include "formula/rje/rje_file.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/system/file_names.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace formats {

using formula::Type_formule;
using foundation::Ecrit_journal;

QString Nom_fichier_rje_destination(const QString& nom_configure) {
    // An empty name would come out as ".RJE", so the caller handles it before coming here. Only
    // one final "." is removed: "A.." gives "A.".
    QString nom = nom_configure.contains(QLatin1Char('.')) ? nom_configure : nom_configure + QStringLiteral(".RJE");
    if (nom.endsWith(QLatin1Char('.'))) nom.chop(1);
    return nom;
}

QString Nom_fichier_de_formule(const QString& nom) {
    return platform::Nom_fichier_nettoye(nom).replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString Nom_rje_supplementaire(const QString& nom_configure, const QString& fichier_usine) {
    if (nom_configure.isEmpty() || nom_configure == QLatin1String("$NOM")) return nom_configure;
    // Only the last extension is replaced: "A.B.CSV" gives "A.B.RJE".
    const qsizetype point = nom_configure.lastIndexOf(QLatin1Char('.'));
    const QString racine = point < 0 ? nom_configure : nom_configure.left(point);
    const QString nom = racine + QStringLiteral(".RJE");
    // Case is ignored because names differing only by case are the same file on Windows.
    // FORMULES.RJE against a factory file formules.rje gives FORMULES_RJE.RJE.
    return nom.compare(fichier_usine, Qt::CaseInsensitive) == 0 ? racine + QStringLiteral("_RJE.RJE") : nom;
}

namespace {

struct Destination {
    QString dossier;
    QString nom;
    QString format;
};

Destination Destination_choisie(bool usine) {
    const auto& u = factories::usine;
    if (usine)
        return {u.CHEMIN_FICHIER_FORM_DEST_USINE, u.NOM_FICHIER_FORM_DEST_USINE, u.FORMAT_FICHIER_FORM_DEST_USINE};
    return {u.CHEMIN_FICHIER_FORM_DEST, u.NOM_FICHIER_FORM_DEST, u.FORMAT_FICHIER_FORM_DEST};
}

}  // namespace

bool Transfert_RJE_format_RJE(const QString& chemin_rje, bool usine, bool kaplund, const QString& nom_impose) {
    Ecrit_journal(QStringLiteral("Transfert RJE lancé"));
    Destination d = Destination_choisie(usine);
    // The test is isNull, not isEmpty: an empty but non-null name does replace the configured one,
    // and selects one file per formula named after the management code.
    if (!nom_impose.isNull()) d.nom = nom_impose;
    const bool libre = d.format == QLatin1String("RJE2");
    const QString dossier = platform::Avec_separateur_final(d.dossier);
    if (!Lit_formules_transfert(chemin_rje)) return false;
    auto& formules = formula::formules_lues;

    if (!d.nom.isEmpty() && d.nom != QLatin1String("$NOM")) {
        const QString chemin = dossier + Nom_fichier_rje_destination(d.nom);
        // The KAPLUND output is tied to the management destination in RJE2 format and to this
        // single-file branch; the other branch ignores the `kaplund` argument.
        const bool avec_kaplund = kaplund && !usine && libre && formula::Ecrit_fichier_KAPLUND;
        QStringList lignes;
        // These pointers refer to elements of formules_lues, so that list must not be reloaded or
        // resized before the deliveries are noted below.
        std::vector<const Type_formule*> ecrites;
        bool tout = true;
        for (auto& f : formules) {
            if (const QString refus = formula::Refus_formule_rje(f, libre); !refus.isEmpty()) {
                tout = Refuse_formule(f, refus + QStringLiteral(" !"));
                continue;
            }
            for (QString& l : formula::Lignes_formule_rje(f, 0, 0, libre)) lignes << std::move(l);
            if (avec_kaplund) formula::Ecrit_fichier_KAPLUND(f);
            ecrites.push_back(&f);
        }
        // On failure the function leaves before noting any delivery or replacing the attachment
        // list.
        if (ecrites.empty() || !Ecrit_fichier_formules(chemin, lignes, false)) return false;
        for (const Type_formule* f : ecrites) Note_livree(*f);
        Fixe_fichiers_joints({chemin});
        return tout;
    }

    // One file per formula, named after its management code or, for "$NOM", its name: a name that
    // another formula of this send took already is refused for the second formula, which would
    // otherwise overwrite the first one's file.
    bool tout = true;
    QStringList joints;
    // Shared by all turns of the loop, since it carries the names already taken from one formula
    // to the next.
    Noms_pris pris;
    for (auto& f : formules) {
        const QString nom = Nom_fichier_formule(f, d.nom.isEmpty() ? f.code_gestion : Nom_fichier_de_formule(f.nom),
                                                QStringLiteral(".RJE"), pris);
        if (nom.isEmpty()) {
            tout = false;
            continue;
        }
        if (const QString refus = formula::Refus_formule_rje(f, libre); !refus.isEmpty()) {
            tout = Refuse_formule(f, refus + QStringLiteral(" !"));
            continue;
        }
        const QString chemin = dossier + nom;
        const std::vector<QString> rje = formula::Lignes_formule_rje(f, 0, 0, libre);
        // A failed write makes the result false but the remaining formulas are still tried.
        if (!Ecrit_fichier_formules(chemin, QStringList(rje.begin(), rje.end()), false)) {
            tout = false;
            continue;
        }
        Note_livree(f, chemin);
        joints << chemin;
    }
    // Only the files written are listed; if there were none, the list is set to empty.
    Fixe_fichiers_joints(joints);
    return tout;
}

}  // namespace formats
