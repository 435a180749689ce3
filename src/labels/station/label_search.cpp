/*
 * Finds the stored labels of a formula and sends a chosen one again. Cherche_etiquettes checks the
 * criteria, turns an article code into a formula through Formule_article, then folds the name and
 * code sections of each label, which arrive as separate rows, into one result row. That folding
 * depends on the order of the query. Renvoie_etiquette works through shared state: it loads the
 * label into the formula namespace's variables, simplifies a copy and hands the work folder to a
 * sending function set elsewhere.
 */
#include "labels/station/label_search.h"

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "formula/labels/stored_labels.h"
#include "foundation/services/date_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "labels/scales/label_scales.h"
#include "labels/simplification/simplification.h"
#include "labels/station_list/station_list.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"

namespace labels {
namespace {

using platform::MsgBox;

void Message(const QString& texte) { MsgBox(texte, platform::Boutons::Ok, platform::Icone::Exclamation); }

// Each character is replaced on its own, so a CR LF pair leaves two blanks.
QString Sans_sauts(QString texte) {
    texte.replace(QLatin1Char('\r'), QLatin1Char(' '));
    texte.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return texte;
}

// The formula (SP number) behind an article code at the current site; none when there is none.
std::optional<QString> Formule_article(const QString& article) {
    // The pattern keeps formulas whose number starts with the site's code; sorting by descending
    // NR makes the label with the highest number decide.
    auto r =
        Lit_etiquettes(QStringLiteral("Select SP_NR from ST_LBL where LBL_VE_NR = ? and SP_NR like ? order by NR Desc"),
                       {article, factories::usine.CODE_USINE_ORBEN.trimmed() + QLatin1Char('%')});
    // A statement that gave no result is not reported as an unknown article: the search goes on
    // with formula "0". Only an empty result gives nullopt and the caller's message.
    if (!r) return QStringLiteral("0");
    if (r->Fin()) return std::nullopt;
    return formula::Texte(r->Valeur(0)).trimmed();
}

}  // namespace

std::optional<Resultat_recherche_etiquette> Cherche_etiquettes(const Critere_recherche_etiquette& critere,
                                                               const QDate& aujourdhui) {
    const QString valeur = critere.valeur.trimmed();
    if (valeur.isEmpty()) {
        Message(critere.par_article ? QStringLiteral("Commencez par saisir un code article GESCOM !")
                                    : QStringLiteral("Commencez par saisir une spécification de ORBEN !"));
        return std::nullopt;
    }
    const auto date = foundation::Lit_date_texte(critere.date_texte.trimmed());
    if (!date) {
        Message(QStringLiteral("Vous devez indiquer une date d'édition !"));
        return std::nullopt;
    }
    // Today itself is accepted. The current day is a parameter, so the result does not depend on
    // the clock here.
    if (date->date() > aujourdhui) {
        Message(QStringLiteral("La date d'édition ne peut être dans le futur !"));
        return std::nullopt;
    }
    QString formule = valeur;
    if (critere.par_article) {
        const auto s = Formule_article(valeur);
        if (!s) {
            Message(QStringLiteral("Impossible de trouver de code article !"));
            return std::nullopt;
        }
        formule = *s;
    }
    Resultat_recherche_etiquette resultat;
    const auto prefixe = Prefixe_schema(factories::usine.BASE_ORIGINE);
    // Unlike the wrong criteria above, a refused schema name gives an empty result with
    // lignes_lues false, and only the journal tells why.
    if (!prefixe) {
        foundation::Ecrit_journal(QStringLiteral("Nom de schéma refusé : ") + factories::usine.BASE_ORIGINE);
        return resultat;
    }
    const QDate jour = date->date();
    // The upper bound is the start of the next day, so that labels changed at any hour of the
    // chosen day are included: for 15 March, everything before 16 March.
    QString requete = QStringLiteral("SELECT LB.*,LBL_SEC_TYPE_NR,TXT from ") + *prefixe +
                      QStringLiteral(
                          "ST_LBL LB,ST_LBL_LN LN where LB.SP_NR = ? and LB.NR = LN.ST_LBL_NR and "
                          "LBL_SEC_TYPE_NR in (10001,10004) ") +
                      QStringLiteral(" and DT_UPD < ") + foundation::Formate_to_date(jour.addDays(1));
    if (critere.moins_un_an)
        requete += QStringLiteral(" and DT_UPD >= ") + foundation::Formate_to_date(jour.addYears(-1));
    // Rows of one label must follow each other, its sections in number order, because a code is
    // written into the last row added to the result.
    requete += QStringLiteral(" order by DT_UPD desc,NR,LBL_SEC_TYPE_NR");
    auto r = Lit_etiquettes(requete, {formule});
    for (; r && !r->Fin(); r->Suivant()) {
        // Set before the article filter, so it is true even when no row passes.
        resultat.lignes_lues = true;
        // The formula was found from one label of the article, but it can also have labels of
        // other articles; these are left out.
        if (critere.par_article && formula::Texte(r->Valeur(QStringLiteral("LBL_VE_NR"))).trimmed() != valeur) continue;
        const int32_t numero = r->Valeur(QStringLiteral("NR")).toInt();
        const QString texte = formula::Texte(r->Valeur(QStringLiteral("TXT")));
        if (r->Valeur(QStringLiteral("LBL_SEC_TYPE_NR")).toInt() == formula::section_nom_produit) {
            QString nom = formula::Renvoie_nom_produit_etiquette(numero, 0, true);
            // The section's own text stands in for a name that is blank or unknown, with its line
            // breaks removed to keep the name on one line.
            if (nom.trimmed().isEmpty() || nom == QLatin1String("INCONNU")) nom = Sans_sauts(texte);
            const auto moment = formula::Date(r->Valeur(QStringLiteral("DT_UPD")));
            // The values follow the field order of Etiquette_trouvee. All are strings, so
            // reordering the struct would mix them up without a compile error. The code stays
            // empty until a code section is met.
            resultat.etiquettes.push_back({QString::number(numero),
                                           moment ? platform::Texte_date_defaut(*moment) : QString(),
                                           formula::Texte(r->Valeur(QStringLiteral("LBL_REL_NR"))).trimmed(), QString(),
                                           nom, formula::Texte(r->Valeur(QStringLiteral("FO_VE_NR"))).trimmed()});
        } else if (!resultat.etiquettes.empty()) {
            // The code belongs to the row its label's name started (a label without a name row
            // writes into the previous one).
            const QString code = formula::Renvoie_code_produit_etiquette(numero, true);
            // The text of the section serves only when the lookup finds no code.
            resultat.etiquettes.back().code = code.isEmpty() ? texte : code;
        }
    }
    return resultat;
}

bool Renvoie_etiquette(int32_t numero, const QString& code_produit) {
    if (MsgBox(QStringLiteral("Voulez-vous renvoyer cette étiquette ?"), platform::Boutons::OuiNon,
               platform::Icone::Question) != platform::Reponse::Oui)
        return false;
    formula::Lit_etiquette_ORBEN(numero);
    // Taken after the load, which fills these shared variables. Simplification works on copies, so
    // the loaded label stays as it was read.
    Lignes_detaillees detail = formula::lignes_etiquette;
    int16_t nb = formula::nb_lignes_etiquette;
    Lignes_simplifiees lignes;
    // No lines, or a negative result, ends here without a message.
    if (Simplifie_etiquette(detail, nb, lignes, code_produit, 0) <= 0) return false;
    // Calling an empty std::function would throw. The label has already been simplified when this
    // is tested.
    if (!Envoi_etiquettes_dossier) {
        Message(QStringLiteral("L'envoi des étiquettes n'est pas disponible !"));
        return false;
    }
    // The function returns nothing, so true means that the folder was handed over, not that the
    // factory received it.
    Envoi_etiquettes_dossier(foundation::REP_TEMP, Est_etiquette_commande_minerale(code_produit));
    return true;
}

}  // namespace labels
