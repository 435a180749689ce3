/*
 * Reads supplementations and the raw materials offered for them, and writes a supplementation
 * back. Each read returns nothing, with the base's answer in `erreur`, as soon as one of its
 * statements fails, so an empty result and a failed one stay distinct. A save first goes through
 * Refus_supplementation, then builds a list of instructions: raw-material codes, catalogue row,
 * composition, species. Nothing is written while the list is being built; it goes to
 * transfer::Execute_enregistrement in one call at the end. Values are bound to the statements'
 * placeholders, and only table names are joined into the text.
 */
#include "supplementation/catalogue/supplementation_editor.h"

#include "factories/record/factory_record.h"
#include "formula/codes/administrative_codes.h"
#include "formula/codes/code_rules.h"
#include "formula/formulation/formulation_query.h"
#include "formula/supplementation/supplementation.h"
#include "formula/supplementation/supplementation_query.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/text_helpers.h"
#include "platform/system/clock.h"
#include "platform/ui/messages.h"
#include "supplementation/catalogue/catalogue.h"
#include "transfer/code_upkeep/code_upkeep.h"

namespace supplementation {

namespace {

using factories::table_detail_suppl;
using factories::table_suppl;
using factories::usine;
using formula::Site_lie;
using formula::Texte;
using foundation::Texte_lie;

// Ligne_matiere and Decoupe_ligne_matiere share these widths, and the window gets a raw material
// back from the text of its list line. Positions 0 to 39 hold the name, 40 to 54 the code, and the
// number starts at 55.
constexpr int largeur_nom_mp = 40;
constexpr int largeur_code_mp = 15;

// A raw-material number as stored in a composition: a whole number as its decimal text.
std::optional<qlonglong> Numero_matiere(const QString& code) {
    // " 120 " gives 120; "", "12.5" and "12a" give nothing. Callers that write the number turn the
    // result back into text, so "0120" is stored as "120".
    bool ok = false;
    const qlonglong n = code.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// The check of a save and its insert both read the percentage through here, so the value found to
// be above 0 is the value written.
double Pourcentage(const QString& texte) { return formula::suppl::Nombre(texte.trimmed()); }

// Flags are stored as 1 or 0; Lit_supplementation takes whatever is not 0 as true.
QVariant Drapeau(bool b) { return b ? 1 : 0; }

}  // namespace

// The number comes last because it has no fixed width.
QString Ligne_matiere(const Matiere_offerte& m) {
    return foundation::Cadre_gauche(m.nom, largeur_nom_mp) +
           foundation::Cadre_gauche(m.code.trimmed(), largeur_code_mp) + m.numero.trimmed();
}

// Cuts by position and not at spaces, so a name or a code may itself contain spaces.
Matiere_offerte Decoupe_ligne_matiere(const QString& ligne) {
    return {ligne.left(largeur_nom_mp).trimmed(), ligne.mid(largeur_nom_mp, largeur_code_mp).trimmed(),
            ligne.mid(largeur_nom_mp + largeur_code_mp).trimmed()};
}

std::optional<std::vector<Matiere_offerte>> Lit_matieres_offertes(bool tri_code, QString& erreur) {
    // The raw-material codes window lists the same raw materials.
    const transfer::Instruction requete = transfer::Requete_liste_mp(tri_code);
    const auto lignes = Lignes_formulation(requete.sql, requete.valeurs, erreur);
    if (!lignes) return std::nullopt;
    // The column that holds the name in the rows depends on this setting; reading the other one
    // would give empty names, and the loop below would drop those raw materials.
    const QString colonne_nom = usine.DESCRIPTION_RENSEIGNEE ? QStringLiteral("DESCR") : QStringLiteral("NM");
    std::vector<Matiere_offerte> matieres;
    for (const QVariantMap& l : *lignes) {
        const QString nom = Texte(l.value(colonne_nom));
        if (nom.isEmpty()) continue;
        matieres.push_back(
            {nom, Texte(l.value(QStringLiteral("CODE"))).trimmed(), Texte(l.value(QStringLiteral("NR"))).trimmed()});
    }
    return matieres;
}

void Codes_matiere(const QString& numero, QString& code_gestion, QString& code_usine) {
    QString code_adm;  // one reading of the stored code serves both
    code_gestion = formula::Renvoie_code_gestion_mp(numero, &code_adm);
    code_usine = formula::Renvoie_code_usine_mp(numero, &code_adm);
}

// A missing catalogue row is not a failure: the flags keep their false defaults and the
// composition and species are still read. The three reads are separate statements, and a failure
// in any of them discards the whole result, so that a caller never edits half a supplementation.
std::optional<Supplementation_lue> Lit_supplementation(const QString& code, QString& erreur) {
    Supplementation_lue s;
    const auto entete = Lignes_formulation(QStringLiteral("Select MEDICAMENTEUSE, NEGOCE from ") + table_suppl +
                                               QStringLiteral(" where CODE_USINE = ? and CODE_SUPPLEMENTATION = ?"),
                                           {Site_lie(), Texte_lie(code)}, erreur);
    if (!entete) return std::nullopt;
    if (!entete->empty()) {
        s.medicamenteuse = formula::suppl::Nombre(entete->front().value(QStringLiteral("MEDICAMENTEUSE"))) != 0;
        s.negoce = formula::suppl::Nombre(entete->front().value(QStringLiteral("NEGOCE"))) != 0;
    }
    const auto composition =
        Lignes_formulation(QStringLiteral("Select CODE_MP, NOM_MP, POURCENTAGE_MP from ") + table_detail_suppl +
                               QStringLiteral(" where CODE_SUPPLEMENTATION = ? and CODE_USINE = ? order by CODE_MP"),
                           {Texte_lie(code), Site_lie()}, erreur);
    if (!composition) return std::nullopt;
    for (const QVariantMap& l : *composition) {
        Ligne_composition ligne;
        ligne.code = Texte(l.value(QStringLiteral("CODE_MP"))).trimmed();
        ligne.nom = Texte(l.value(QStringLiteral("NOM_MP")));
        // Fifteen significant digits hide the noise of binary fractions: 0.30000000000000004 shows
        // as "0.3" and 12.5 as "12.5". The decimal separator is a point whatever the system's
        // language.
        ligne.pourcentage = QString::number(formula::suppl::Nombre(l.value(QStringLiteral("POURCENTAGE_MP"))), 'g', 15);
        // The composition rows do not hold these two codes, so they are looked up for each line.
        Codes_matiere(ligne.code, ligne.code_gestion, ligne.code_usine);
        s.composition.push_back(ligne);
    }
    const auto reservations = Lit_reservations(erreur, code);
    if (!reservations) return std::nullopt;
    for (const Reservation& r : *reservations) s.especes << r.code_espece;
    return s;
}

// Stops at the first problem found, so the order of the tests decides which message the user sees.
QString Refus_supplementation(const Supplementation_saisie& s) {
    if (s.code.isEmpty()) return QStringLiteral("Vous devez entrer un code pour cette supplémentation !");
    if (s.nom.isEmpty()) return QStringLiteral("Vous devez entrer un nom pour cette supplémentation !");
    if (s.ajout) {
        const QVariant nb =
            formula::suppl::Premiere_valeur(QStringLiteral("Select count(*) from ") + table_suppl +
                                                QStringLiteral(" where CODE_USINE = ? and CODE_SUPPLEMENTATION = ?"),
                                            {Site_lie(), Texte_lie(s.code)});
        if (nb.toLongLong() > 0) return QStringLiteral("Ce code de supplémentation est déjà pris !");
    } else {
        // A change may keep its own name: only a name that leads to a different code is refused.
        // Saving S1 under the name already held by S2 is refused, while saving S1 under its
        // present name passes.
        const QString autre = formula::Renvoie_code_supplementation(s.nom);
        if (!autre.isEmpty() && autre != s.code)
            return QStringLiteral("Ce nom de supplémentation porte déjà le code ") + autre + QStringLiteral(" !");
    }
    // A trading supplementation has neither composition nor species to save, so the remaining
    // checks do not apply to it.
    if (s.negoce) return {};
    for (const Ligne_composition& l : s.composition) {
        // Refuses negative percentages as well as zero.
        if (Pourcentage(l.pourcentage) <= 0) return QStringLiteral("Les % des mp supplémentées ne peuvent être nuls !");
        if (l.code_usine.trimmed().isEmpty()) return QStringLiteral("Les codes USINE des mp doivent être renseignés !");
        if (l.code_gestion.trimmed().isEmpty())
            return QStringLiteral("Les codes GESTION des mp doivent être renseignés !");
        // Enregistre_supplementation dereferences Numero_matiere without testing it again; this
        // check is its guarantee.
        if (!Numero_matiere(l.code))
            return QStringLiteral("Le code de la matière première ") + l.nom.trimmed() +
                   QStringLiteral(" n'est pas un nombre entier !");
    }
    if (s.composition.empty()) return QStringLiteral("Vous devez choisir des matières premières de supplémentation !");
    if (s.usine_a_especes && s.especes.isEmpty())
        return QStringLiteral("Vous devez choisir au moins une espèce concernée par cette supplémentation !");
    return {};
}

bool Enregistre_supplementation(const Supplementation_saisie& s) {
    const QString refus = Refus_supplementation(s);
    if (!refus.isEmpty()) {
        platform::MsgBox(refus, platform::Boutons::Ok, platform::Icone::Exclamation);
        return false;
    }
    // Collected first and run last: a stored code that cannot be read below ends the save with the
    // base unchanged.
    std::vector<transfer::Instruction> instructions;
    // A factory that sends raw-material numbers in place of a code shows the number in that column:
    // the stored code keeps its own field then.
    const bool numeros_usine = usine.ENVOI_CODES_MATIERES_USINE;
    const bool numeros_gestion = usine.ENVOI_CODES_MATIERES_GESTION;
    // When both columns show raw-material numbers, the grid holds no typed code to store, so the
    // whole step is skipped.
    if (!s.negoce && !usine.CODE_ADMIN_DANS_TABLE && !(numeros_usine && numeros_gestion)) {
        // The raw materials' codes as typed; the fields of their stored code that the grid does not
        // show stay as they are.
        for (const Ligne_composition& l : s.composition) {
            QString erreur;
            const auto stocke = Lignes_formulation(QStringLiteral("Select CODE_ADM from ") +
                                                       formula::Table_orben(QStringLiteral("SY_GS")) +
                                                       QStringLiteral(" where SY_NR = ? and GS_NR = ?"),
                                                   {Site_lie(), *Numero_matiere(l.code)}, erreur);
            if (!stocke) {
                platform::MsgBox(QStringLiteral("Aucun changement n'a été enregistré, la base de formulation a "
                                                "répondu : ") +
                                     erreur,
                                 platform::Boutons::Ok, platform::Icone::Critique);
                return false;
            }
            transfer::Ligne_code_mp matiere;
            matiere.numero = QString::number(*Numero_matiere(l.code));
            matiere.code_gestion = l.code_gestion.trimmed();
            matiere.code_usine = l.code_usine.trimmed();
            // Without a stored row the code stays empty, and the new one is built from the typed
            // codes alone.
            if (!stocke->empty()) matiere.code_adm = Texte(stocke->front().value(QStringLiteral("CODE_ADM")));
            // With this setting the grid may show 120, the raw material's number, where a factory
            // code would stand. Saving that would overwrite the real code, so the stored one is
            // put back. The next line does the same for the management code.
            if (numeros_usine) matiere.code_usine = formula::Code_usine_mp(matiere.code_adm.trimmed());
            if (numeros_gestion) matiere.code_gestion = formula::Code_gestion_mp(matiere.code_adm.trimmed());
            instructions.push_back(transfer::Instruction_code_mp(matiere, transfer::Code_a_enregistrer(matiere)));
        }
    }
    // The creation date is written only here, so a later change keeps it. It is passed as
    // day-first text that has to match the mask given to to_date.
    if (s.ajout)
        instructions.push_back({QStringLiteral("Insert into ") + table_suppl +
                                    QStringLiteral("(CODE_USINE,CODE_SUPPLEMENTATION,NOM_SUPPLEMENTATION,DATE_CREATION,"
                                                   "MEDICAMENTEUSE,NEGOCE) values(?,?,?,to_date(?,'DD/MM/YYYY'),?,?)"),
                                {Site_lie(), Texte_lie(s.code), Texte_lie(s.nom),
                                 platform::Aujourdhui().toString(QStringLiteral("dd/MM/yyyy")),
                                 Drapeau(s.medicamenteuse), Drapeau(s.negoce)}});
    else
        instructions.push_back(
            {QStringLiteral("Update ") + table_suppl +
                 QStringLiteral(" set NOM_SUPPLEMENTATION = ?,MEDICAMENTEUSE = ?,NEGOCE = ? where "
                                "CODE_USINE = ? and CODE_SUPPLEMENTATION = ?"),
             {Texte_lie(s.nom), Drapeau(s.medicamenteuse), Drapeau(s.negoce), Site_lie(), Texte_lie(s.code)}});
    // The composition is replaced as a whole: the old rows are deleted, then the grid's lines
    // inserted. An addition needs no delete, its code having just been checked as free. An
    // unchanged composition keeps its rows.
    if (!s.negoce && s.composition_modifiee) {
        if (!s.ajout)
            instructions.push_back({QStringLiteral("Delete from ") + table_detail_suppl +
                                        QStringLiteral(" where CODE_USINE = ? and CODE_SUPPLEMENTATION = ?"),
                                    {Site_lie(), Texte_lie(s.code)}});
        for (const Ligne_composition& l : s.composition)
            instructions.push_back(
                {QStringLiteral("Insert into ") + table_detail_suppl +
                     QStringLiteral(
                         "(CODE_USINE,CODE_SUPPLEMENTATION,CODE_MP,NOM_MP,POURCENTAGE_MP) values(?,?,?,?,?)"),
                 {Site_lie(), Texte_lie(s.code), QString::number(*Numero_matiere(l.code)), Texte_lie(l.nom),
                  Pourcentage(l.pourcentage)}});
    }
    if (!s.negoce && s.usine_a_especes && s.especes_modifiees)
        for (transfer::Instruction& i : Instructions_especes(s.code, s.especes)) instructions.push_back(std::move(i));
    // The instructions are handed over in the order built, with the catalogue row ahead of the
    // composition and species rows that carry its code.
    return transfer::Execute_enregistrement(instructions);
}

}  // namespace supplementation
