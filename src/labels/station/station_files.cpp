/*
 * Supplies the station window with the supplemented formulas of a formula, the removal of label
 * files and the output of the list. The functions keep no state of their own: each works from its
 * arguments and, for the formulas, from the current factory's database. Failures come back in the
 * result, as an empty list, the codes left over or false, and the caller decides what to tell the
 * user, except for printing, which shows its own message.
 */
#include "labels/station/station_files.h"

#include <QFile>
#include <QFileInfo>

#include "factories/record/factory_record.h"
#include "formula/supplementation/supplementation.h"
#include "formula/supplementation/supplementation_query.h"
#include "foundation/services/file_helpers.h"
#include "foundation/startup/journal.h"
#include "labels/station/station_rules.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "platform/ui/printing.h"

namespace labels {

QStringList Entrees_supplementation(const QString& numero_formule) {
    if (numero_formule.trimmed().isEmpty()) return {};
    // The site and the formula number are bound to the two question marks in that order.
    auto r =
        formula::suppl::Lit(QStringLiteral("Select CODE_SUPPLEMENTATION,CODE_GESCOM,NOM_FORMULE_SUPPLEMENTEE from ") +
                                factories::table_form_suppl +
                                QStringLiteral(" where CODE_USINE = ? and CODE_ORBEN_BASE = ? order by CODE_GESCOM"),
                            {formula::Site_lie(), numero_formule.trimmed()});
    // Returning before the first entry is added means " Aucune" never stands alone: a non-empty
    // list holds at least one formula, and Clic_liste() relies on that to show the combo.
    if (!r || r->Fin()) return {};
    QStringList entrees{aucune_supplementation};
    // Valeur counts from 0, so 1 is CODE_GESCOM and 2 the formula's name.
    for (; !r->Fin(); r->Suivant())
        entrees << Entree_supplementation(r->Valeur(1).toString().trimmed(), r->Valeur(2).toString().trimmed());
    return entrees;
}

QStringList Supprime_etiquettes(const Entrees_station& entrees, const QString& dossier) {
    const QString d = platform::Avec_separateur_final(dossier);
    const QString archives = d + dossier_archives + QLatin1Char('/');
    QStringList restees;
    // Without the archive folder nothing is deleted, and the codes of all the entries come back as
    // left over.
    if (!foundation::Cree_repertoire(archives)) {
        for (const Entree_station& e : entrees) restees << Code_entree(e.texte);
        return restees;
    }
    for (const Entree_station& entree : entrees) {
        const QString code = Code_entree(entree.texte);
        const bool fichier_etiquette =
            !entree.fichier.isEmpty() && entree.fichier.endsWith(QLatin1String(".LLB"), Qt::CaseInsensitive);
        const QString chemin = fichier_etiquette ? d + entree.fichier : QString();
        // The order matters: each test runs only if the previous ones passed, so the deletion is
        // tried only after a successful copy. If the deletion itself fails, the copy stays in the
        // archive and the code is reported.
        if (chemin.isEmpty() || !QFileInfo(chemin).isFile() ||
            !foundation::Copie_fichier(chemin, archives + entree.fichier, true) || !platform::Efface_fichier(chemin)) {
            foundation::Ecrit_journal(QStringLiteral("Suppression impossible de l'étiquette ") + code);
            restees << code;
        }
    }
    return restees;
}

bool Ecrit_liste_etiquettes(const QStringList& entrees, const QString& chemin) {
    return platform::Ecrit_fichier_windows(chemin, entrees);
}

bool Imprime_liste_etiquettes(const QStringList& entrees) {
    platform::Imprime(QStringLiteral("Liste des étiquettes présentes le ") +
                      platform::Texte_date_courte(platform::Aujourdhui()));
    platform::Imprime(QString());
    platform::Police police;
    police.nom = QStringLiteral("Courier New");
    police.taille = 8;
    // Set after the title, so the title keeps the font in force before.
    platform::Fixe_police(police);
    // A list of hundreds of labels goes on over as many pages as it takes.
    for (const QString& e : entrees) platform::Imprime_ligne(e);
    // The lines' own results are not looked at; the end of the document decides whether the
    // printing succeeded.
    if (platform::Fin_document()) return true;
    platform::MsgBox(QStringLiteral("L'impression de la liste a échoué : ") + platform::Erreur_impression(),
                     platform::Boutons::Ok, platform::Icone::Exclamation);
    return false;
}

}  // namespace labels
