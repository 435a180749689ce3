/*
 * Turns the formulas of an RJE file into a semicolon-separated recipe table, then into printed
 * control sheets. Transfert_RJE_CSV drives the whole: it loads the shared list
 * formula::formules_lues, sets aside the formulas that are too long, has Lignes_recette_csv build
 * the table for the rest, and prints only once the file is written. Lignes_fiche_controle builds a
 * sheet as plain text lines, which Imprime_fiche_controle sends to the printer.
 */
#include "formats/recipe_csv/recipe_csv.h"

#include <cmath>

#include "formats/drivers/format_driver.h"
#include "formula/rje/rje_file.h"
#include "foundation/databases/lookups.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/printing.h"

namespace formats {

using formula::Type_formule;
using foundation::Cadre_droite;
using foundation::Cadre_gauche;

// Rows are built one tag at a time with the formulas in the inner loop, so a formula keeps the
// same column in every row. Formulas longer than nb_max_lignes_csv must be removed beforehand,
// because the loops stop there and the lines beyond would not appear.
QStringList Lignes_recette_csv(const std::vector<Type_formule>& formules) {
    QStringList lignes;
    QString l1 = QStringLiteral(":IngredientName;IngredientType;Unit");
    QString l2 = QStringLiteral(":Names;;main");
    QString l3 = QStringLiteral("f1;Message;z_form_name");
    for (const auto& f : formules) {
        l1 += QStringLiteral(";recipe");
        l2 += QLatin1Char(';') + f.nom;
        l3 += QLatin1Char(';') + f.nom;
    }
    lignes << l1 << l2 << l3;
    // Ingredient lines are numbered from 1, and f1 is the name row, so these tags run from f2 to
    // f26.
    for (int i = 1; i <= nb_max_lignes_csv; ++i) {
        QString l = QStringLiteral("f%1;Analog;z_dv_actn_%2").arg(i + 1).arg(i);
        for (const auto& f : formules) {
            // Short formulas are padded with 0 to keep the columns aligned: with 18 lines, rows 19
            // to 25 of each block hold 0. Otherwise the first letter of the factory code decides:
            // "V12" or "v12" gives 1, "S12" gives 6.
            if (f.nb_lignes < i)
                l += QStringLiteral(";0");
            else
                l += f.lignes[i].code_usine_mp.startsWith(QLatin1Char('V'), Qt::CaseInsensitive) ? QStringLiteral(";1")
                                                                                                 : QStringLiteral(";6");
        }
        lignes << l;
    }
    for (int i = 1; i <= nb_max_lignes_csv; ++i) {
        QString l = QStringLiteral("f%1;Analog;z_dv_numb_%2").arg(i + 26).arg(i);
        // The first character of the code is dropped and the rest stays text, so "V012" gives 012
        // with its leading zero.
        for (const auto& f : formules)
            l += f.nb_lignes < i ? QStringLiteral(";0") : QLatin1Char(';') + f.lignes[i].code_usine_mp.mid(1);
        lignes << l;
    }
    for (int i = 1; i <= nb_max_lignes_csv; ++i) {
        QString l = QStringLiteral("f%1;Analog;z_dv_data_%2").arg(i + 51).arg(i);
        // Quantities are written as whole tenths, rounded half up, so no decimal separator
        // appears: 12.36 becomes floor(124.1) = 124.
        for (const auto& f : formules) {
            if (f.nb_lignes < i)
                l += QStringLiteral(";0");
            else
                l += QLatin1Char(';') +
                     QString::number(static_cast<qlonglong>(std::floor(f.lignes[i].quantite_batch * 10 + 0.5)));
        }
        lignes << l;
    }
    lignes << QStringLiteral("f77;Analog;z_form_no");
    return lignes;
}

QStringList Lignes_fiche_controle(const Type_formule& f, const Recherche_interdit& interdit) {
    const QString regle(85, QLatin1Char('*'));
    const QString b = QStringLiteral(" ");
    QStringList l;
    l << Cadre_gauche(QStringLiteral("GAMBREUX TUSKARINE"), 59) + platform::Texte_date_courte(platform::Aujourdhui())
      << regle
      << QStringLiteral("NOM : ") + f.nom + QStringLiteral(", ") + f.code_gestion + QStringLiteral("     TIVRAS : ") +
             f.code_usine + QStringLiteral(" VER ") + QString::number(f.indice_version)
      << regle << QString()
      << Cadre_gauche(QStringLiteral("NomMP"), 40) + Cadre_gauche(QStringLiteral("NumMP"), 10) +
             Cadre_droite(QStringLiteral("%MP"), 10) + Cadre_droite(QStringLiteral("Poids"), 10) +
             Cadre_droite(QStringLiteral("Cumulé"), 10);
    const QString masque = QStringLiteral("##0.00");
    double cumul = 0;
    for (int i = 1; i <= f.nb_lignes; ++i) {
        const auto& m = f.lignes[i];
        // Without a batch size, the factor 20 amounts to a batch of 2000: 5 % gives 100. With a
        // batch of 1500, 5 % gives 75.
        const double poids = f.taille_batch == 0 ? m.pourcentage * 20 : m.pourcentage * f.taille_batch / 100;
        // The unrounded weights are added up, so the printed running total can differ by a
        // hundredth from the sum of the printed weights.
        cumul += poids;
        l << Cadre_gauche(m.nom_mp, 40) + Cadre_gauche(m.code_usine_mp, 10) +
                 Cadre_droite(platform::Format_nombre(m.pourcentage, masque), 10) +
                 Cadre_droite(platform::Format_nombre(poids, masque), 10) +
                 Cadre_droite(platform::Format_nombre(cumul, masque), 10);
    }
    l << QString() << regle << QString(35, QLatin1Char(' ')) + QStringLiteral("INTERDITS EVENTUELS") << regle
      << QString();
    for (int i = 1; i <= f.nb_nutriments; ++i) {
        const auto& n = f.nutriments[i];
        if (n.valeur == 0) continue;
        // An empty std::function would throw when called, hence the test; the sheet then simply
        // lists no prohibition.
        const QString texte = interdit ? interdit(n.nom_nutriment) : QString();
        if (!texte.isEmpty()) l << Cadre_gauche(n.nom_nutriment, 10) + QStringLiteral(" : ") + texte;
    }
    l << QString() << regle << QString()
      << QStringLiteral("    Date") + QString(35, QLatin1Char(' ')) + QStringLiteral("VISA DE CONTROLE");
    return l;
}

bool Imprime_fiche_controle(const Type_formule& f, const Recherche_interdit& interdit) {
    platform::Fixe_orientation(platform::Orientation::Paysage);
    platform::Police police;
    police.nom = QStringLiteral("Courier New");
    police.taille = 12;
    platform::Fixe_police(police);
    // Twenty-five lines of composition and the prohibitions fill more than a page: the sheet goes on
    // over the next ones.
    for (const QString& ligne : Lignes_fiche_controle(f, interdit)) platform::Imprime_ligne(ligne);
    const bool imprime = platform::Fin_document();
    // Portrait is restored before the result is examined, so that a failed print does not leave
    // the printer in landscape.
    platform::Fixe_orientation(platform::Orientation::Portrait);
    if (imprime) return true;
    const QString texte = QStringLiteral("Impossible d'imprimer la fiche de contrôle de la formule ") + f.code_gestion +
                          QStringLiteral(" : ") + platform::Erreur_impression();
    foundation::Ecrit_journal(texte);
    // In automatic transfer no message box is opened, as it would wait for someone to close it;
    // the journal entry above is written in both cases.
    if (!foundation::configuration_site.TRANSFERT_AUTOMATIQUE) platform::MsgBox(texte);
    return false;
}

bool Transfert_RJE_CSV(const QString& chemin_rje, const QString& chemin_csv, const Recherche_interdit& interdit) {
    if (!Lit_formules_transfert(chemin_rje)) return false;
    std::vector<Type_formule> acceptees;
    bool tout = true;
    for (const auto& f : formula::formules_lues) {
        if (f.nb_lignes > nb_max_lignes_csv) {
            tout = Refuse_formule(f, QStringLiteral("elle a %1 lignes de composition et la recette CSV n'en accepte "
                                                    "que %2 !")
                                         .arg(f.nb_lignes)
                                         .arg(nb_max_lignes_csv));
            continue;
        }
        acceptees.push_back(f);
    }
    // Leaving here, before any write, keeps the previous CSV file in place when no formula is
    // accepted.
    if (acceptees.empty()) return false;
    if (!Ecrit_fichier_formules(chemin_csv, Lignes_recette_csv(acceptees), false)) return false;
    Fixe_fichiers_joints({chemin_csv});
    // Delivery depends on the file alone: it is noted before printing, so a printer failure makes
    // the result false without undoing it.
    for (const auto& f : acceptees) Note_livree(f);
    // The print call must stay on the left of &&: the other way round, one failed sheet would keep
    // the following ones from being printed.
    for (const auto& f : acceptees) tout = Imprime_fiche_controle(f, interdit) && tout;
    return tout;
}

}  // namespace formats
