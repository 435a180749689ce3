/*
 * Extracts one formula version into the RJE file, then the supplemented and mineral formulas built
 * on it. Extrait_formule_rje reads and writes the base formula first and gives 0 when either step
 * fails; the two loops over derived formulas run only after that and add their own counts. One
 * Type_formule is handed to every reading in turn, so what is needed of the base formula is copied
 * before the loops. The statement builders pair an SQL text with its bound values, and Lignes
 * loads the rows they select into memory before anything else is read or updated.
 */
#include "formula/extraction/extraction.h"

#include <QMap>
#include <vector>

#include "factories/record/factory_record.h"
#include "formula/codes/administrative_codes.h"
#include "formula/formulation/formulation_query.h"
#include "formula/raw_materials/raw_material.h"
#include "formula/reader/formula_reader.h"
#include "formula/rje/rje_file.h"
#include "formula/supplementation/supplementation.h"
#include "formula/supplementation/supplemented_codes.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace formula {
using foundation::Ecrit_journal;
using foundation::Texte_lie;
namespace {

constexpr int longueur_nom_supplementee = 100;
constexpr int nb_max_mineraux_commande = 9;  // the table's tenth mineral is not read

// In the unattended mode the answer is yes without any box, and the question goes to the journal
// so that the choice leaves a trace.
bool Oui(const QString& question) {
    if (foundation::configuration_site.TRANSFERT_AUTOMATIQUE) {
        Ecrit_journal(question + QStringLiteral(" (mode automatique : oui)"));
        return true;
    }
    return platform::MsgBox(question, platform::Boutons::OuiNon, platform::Icone::Question) == platform::Reponse::Oui;
}

// The rows of a query, read whole before the formulas are read and the names updated.
struct Ligne_lue {
    QMap<QString, QVariant> champs;
    // Column names are put in capitals here and when Lignes stores them, so a caller may spell
    // them in either case. A column the row does not have gives an invalid QVariant, which Texte
    // turns into an empty text.
    QString Texte_de(const QString& champ) const { return Texte(champs.value(champ.toUpper())); }
};

// Lit_formulation gives a null result when the base is closed or the query fails; the loop is then
// skipped and the caller sees no rows, the reason being in the journal.
std::vector<Ligne_lue> Lignes(const Instruction_formulation& i) {
    std::vector<Ligne_lue> lignes;
    auto r = Lit_formulation(i.sql, i.valeurs);
    for (; r && !r->Fin(); r->Suivant()) {
        Ligne_lue l;
        for (int c = 0; c < r->Nb_champs(); ++c) l.champs.insert(r->Nom_champ(c).toUpper(), r->Valeur(c));
        lignes.push_back(l);
    }
    return lignes;
}

// The stored name and codes of a supplemented or mineral formula replace the base formula's.
void Applique_identite(Type_formule& f, const QString& nom, const Ligne_lue& ligne) {
    // Each value is replaced on its own: an empty name or code in the row leaves what `f` already
    // holds.
    if (!nom.isEmpty()) f.nom = nom;
    if (const QString c = ligne.Texte_de(QStringLiteral("Code_formule_usine")); !c.isEmpty()) f.code_usine = c;
    if (const QString c = ligne.Texte_de(QStringLiteral("Code_gescom")); !c.isEmpty()) f.code_gestion = c;
}

// The stored names of the base's supplemented formulas of that supplementation, brought up to the
// factory's name rules.
void Rafraichit_noms(const QString& nom_base, const QString& code_gestion_base, const QString& code_supplementation) {
    // Kept outside the loop on purpose of use: a row with an empty Nom_gescom_base takes the last
    // name found in an earlier row, or an empty text when there was none.
    QString nom_gestion_base;
    for (const Ligne_lue& l : Lignes(Requete_noms_formules_supplementees(code_gestion_base, code_supplementation))) {
        const QString code = l.Texte_de(QStringLiteral("Code_supplementation"));
        const QString nom_suppl = Renvoie_nom_supplementation(code);
        if (const QString n = l.Texte_de(QStringLiteral("Nom_gescom_base")); !n.isEmpty()) nom_gestion_base = n;
        const QString nom_gestion = Compose_nom_gestion_supplementee({}, nom_base, nom_gestion_base, code, nom_suppl);
        const QString nom_usine = Compose_nom_usine_supplementee({}, nom_base, nom_gestion_base, code, nom_suppl);
        // Both names are written together as soon as one differs from the composed one; a row
        // whose names already agree costs no update.
        if (l.Texte_de(QStringLiteral("Nom_formule_supplementee")) != nom_gestion ||
            l.Texte_de(QStringLiteral("Nom_formule_supplementee_usine")) != nom_usine) {
            const Instruction_formulation maj =
                Mise_a_jour_noms_formule_supplementee(nom_gestion, nom_usine, code_gestion_base, code);
            // A name left as it was (the failure journaled) changes nothing else.
            static_cast<void>(Execute_formulation(maj.sql, maj.valeurs));
        }
    }
}

// Reads the base formula again for each active supplementation, this time with the
// supplementation's code, puts the stored identity on the result and appends it to the file. A row
// that cannot be read is passed over and the others still go out; the count returned covers only
// formulas really written.
int16_t Extrait_supplementees(int32_t numero, int32_t version_interne, const QString& chemin, const QString& ordre,
                              bool controle, Type_formule& f, const QString& nom_base) {
    const auto& usine = factories::usine;
    int16_t nb = 0;
    for (const Ligne_lue& l : Lignes(Requete_formules_supplementees(numero))) {
        const QString code_gestion_base = l.Texte_de(QStringLiteral("Code_gescom_base"));
        const QString code = l.Texte_de(QStringLiteral("Code_supplementation"));
        // Each row starts again from the version asked for, and the same variable then goes to the
        // writer, so reading and writing agree on the version.
        int32_t version = version_interne;
        if (Lit_formule(numero, version, f, ordre, controle, code) != lecture_reussie) continue;
        // The name comes from the row loaded before Rafraichit_noms runs, so an update made there
        // does not change the name of this record.
        const QString nom = l.Texte_de(usine.NOM_USINE_BASE_SUR_ORBEN ? QStringLiteral("NOM_FORMULE_SUPPLEMENTEE_USINE")
                                                                      : QStringLiteral("Nom_formule_supplementee"));
        Rafraichit_noms(nom_base, code_gestion_base, code);
        // Must come after Lit_formule, which is given `f` to fill, and before the writer, which
        // takes the name and codes from it.
        Applique_identite(f, nom, l);
        // A formula the file could not take (said by the writer) is not counted: it is not sent.
        if (Ecrit_formule_rje(f, chemin, true, numero, version, true, false)) ++nb;
    }
    return nb;
}

// Reads the base formula once for each recent mineral order, handing the reader the order's
// minerals as parallel lists of codes, names, shares and factory codes. The entries at one index
// of the four lists describe the same mineral, so they must grow and be filled together.
int16_t Extrait_minerales(int32_t numero, int32_t version_interne, const QString& chemin, const QString& ordre,
                          bool controle, Type_formule& f, const QString& code_usine_base) {
    const auto& usine = factories::usine;
    const bool site_20 = qlonglong(platform::Val(usine.CODE_USINE_ORBEN)) == 20;
    int16_t nb = 0;
    // This list is declared outside the function. It is emptied first so that a formula without
    // mineral orders does not keep the codes of an earlier one, then set for each order before its
    // reading; after the loop it holds the codes of the last order handled.
    codes_mineraux_variant.clear();
    QString derniere_commande;
    for (const Ligne_lue& l : Lignes(Requete_formules_minerales(code_usine_base, platform::Maintenant().date()))) {
        const QString commande = l.Texte_de(QStringLiteral("Code_commande"));
        // A row is compared with the one before it only: orders A, A, B give two formulas, the
        // first row of A being the one used. An empty order code equals the starting value, so
        // leading rows without a code are skipped.
        if (commande == derniere_commande) continue;
        derniere_commande = commande;
        const double quantite_base = platform::Val(l.Texte_de(QStringLiteral("QUANTITE_BASE")));
        QStringList codes, noms, formules;
        QList<double> parts;
        int16_t nb_mineraux = 0;
        for (int i = 1; i <= nb_max_mineraux_commande; ++i) {
            const QString code = l.Texte_de(QStringLiteral("CODE_MINERAL_%1").arg(i)).trimmed();
            // Position 1 is kept even when its code is empty, so each order has at least one
            // mineral entry. An empty later position is skipped and does not raise `nb_mineraux`.
            if (i > 1 && code.isEmpty()) continue;
            nb_mineraux = int16_t(i);
            // Fills the positions skipped so far, so that a mineral keeps its column number as its
            // rank: codes in columns 1 and 3 give a count of 3 and lists of three entries, the
            // second one empty with a share of 0.
            while (codes.size() < i) {
                codes << QString();
                noms << QString();
                formules << QString();
                parts << 0;
            }
            codes[i - 1] = code;
            noms[i - 1] = site_20 ? Renvoie_formule_par_code_usine(code) : Renvoie_nom_mp_usine(code);
            formules[i - 1] = Renvoie_code_usine_mp(code);
            const double quantite = platform::Val(l.Texte_de(QStringLiteral("QTE_MINERAL_%1").arg(i)));
            // The share is a percentage of the order's base quantity: 25 on 500 gives 5. A base
            // quantity of 0, which would divide by zero, gives a share of 0.
            parts[i - 1] = quantite_base == 0 ? 0 : 100 * quantite / quantite_base;
        }
        codes_mineraux_variant = codes;
        int32_t version = version_interne;
        bool affichee = false;
        int16_t nb_lignes_mineraux = 0;
        if (Lit_formule(numero, version, f, ordre, controle, QString(), affichee, nb_mineraux, codes, noms, parts,
                        formules, false, nb_lignes_mineraux) != lecture_reussie)
            continue;
        const QString nom = l.Texte_de(usine.NOM_USINE_BASE_SUR_ORBEN ? QStringLiteral("NOM_FORMULE_MINERALE")
                                                                      : QStringLiteral("Nom_formule_minerale"));
        Applique_identite(f, nom, l);
        // A formula the file could not take (said by the writer) is not counted: it is not sent.
        if (Ecrit_formule_rje(f, chemin, true, numero, version, true, false)) ++nb;
    }
    return nb;
}

}  // namespace

// The values follow the order of the question marks, the site then the formula number, which is
// bound as text. In SQL a null ACTIVE does not satisfy "<> 0", so such a row is left out as well.
Instruction_formulation Requete_formules_supplementees(int32_t numero) {
    return {QStringLiteral("Select * from ") + factories::table_form_suppl +
                QStringLiteral(" where CODE_USINE = ? and CODE_ORBEN_BASE = ? and ACTIVE <> 0"),
            {Site_lie(Site_fabrication()), QString::number(numero)}};
}

Instruction_formulation Requete_noms_formules_supplementees(const QString& code_gestion_base,
                                                            const QString& code_supplementation) {
    return {QStringLiteral("Select * from ") + factories::table_form_suppl +
                QStringLiteral(" where CODE_USINE = ? and CODE_GESCOM_BASE = ? and ACTIVE <> 0 and "
                               "Code_supplementation = ?"),
            {Site_lie(), Texte_lie(code_gestion_base), Texte_lie(code_supplementation)}};
}

// The two names are bound first because the "set" part comes before the "where" part. ACTIVE is
// not tested here, unlike in the query that finds the names, so an inactive row with the same site
// and codes is renamed too.
Instruction_formulation Mise_a_jour_noms_formule_supplementee(const QString& nom_gestion, const QString& nom_usine,
                                                              const QString& code_gestion_base,
                                                              const QString& code_supplementation) {
    return {
        QStringLiteral("Update ") + factories::table_form_suppl +
            QStringLiteral(" set Nom_formule_supplementee = ?,Nom_formule_supplementee_usine = ? where CODE_USINE "
                           "= ? and Code_gescom_base = ? and Code_supplementation = ?"),
        {Texte_lie(nom_gestion.left(longueur_nom_supplementee)), Texte_lie(nom_usine.left(longueur_nom_supplementee)),
         Site_lie(), Texte_lie(code_gestion_base), Texte_lie(code_supplementation)}};
}

// The day is a parameter, so the statement does not depend on the clock. On 10 March the bound is
// 06/03 at midnight, and the strict comparison keeps an order created later on the 6th but not one
// stamped exactly midnight. The text format given to toString must stay in step with the to_date
// mask.
Instruction_formulation Requete_formules_minerales(const QString& code_usine_base, const QDate& aujourd_hui) {
    return {QStringLiteral("Select * from ") + factories::table_form_min +
                QStringLiteral(" where CODE_USINE = ? and CODE_USINE_BASE = ? and DATE_CREATION > "
                               "to_date(?,'dd/mm/yyyy')"),
            {Site_lie(Site_fabrication()), Texte_lie(code_usine_base),
             aujourd_hui.addDays(-4).toString(QStringLiteral("dd/MM/yyyy"))}};
}

int16_t Extrait_formule_rje(int32_t numero, int32_t version_interne, const QString& chemin, bool ajout,
                            const QString& ordre, bool controle, bool kaplund) {
    const auto& usine = factories::usine;
    // Only the first formula of a transfer empties the error file; a failure to do so is journaled
    // and the extraction goes on.
    if (!ajout && !platform::Ecrit_fichier_windows(Chemin_rje_err(), {}))
        Ecrit_journal(QStringLiteral("Impossible de vider ") + Chemin_rje_err() + QStringLiteral(" : ") +
                      platform::Erreur_ecriture());
    Ecrit_journal(QStringLiteral("Avant la lecture de ") + QString::number(numero));
    Type_formule f;
    int32_t version = version_interne;
    const int16_t lu = Lit_formule(numero, version, f, ordre, controle);

    // These two look at the record whatever the reading gave.
    if (transfert_en_cours)
        for (int i = 1; i <= f.nb_lignes; ++i)
            if (f.lignes[size_t(i)].pourcentage == 0) {
                // One line at exactly 0 refuses the whole formula before anything is written for
                // it. The lines are numbered from 1, and the check applies only while a transfer
                // is running.
                const QString texte = QStringLiteral("Impossible de tranférer la formule ") + QString::number(numero) +
                                      QStringLiteral("/") + QString::number(version_interne) +
                                      QStringLiteral(", elle a au moins un pourcentage nul !");
                Ecrit_journal(texte);
                if (!foundation::configuration_site.TRANSFERT_AUTOMATIQUE) platform::MsgBox(texte);
                return 0;
            }
    // The question is asked only when there are no nutrients, since the first test stops the
    // condition otherwise. A no gives 0; the unattended mode counts as a yes.
    if (f.nb_nutriments == 0 && !Oui(QStringLiteral("Attention la formule ") + f.nom +
                                     QStringLiteral(" n'a pas de nutriments renseignés, on l'envoie quand même ?")))
        return 0;
    // Done between reading and writing, so that the base record carries the replaced code; an
    // empty factory code leaves the management code alone.
    if (usine.GESTION_SUPPL && !f.code_usine.isEmpty()) f.code_gestion = f.code_usine;
    if (f.code_usine_base.isEmpty()) f.code_usine_base = f.code_usine;
    Ecrit_journal(QString::number(numero) + QStringLiteral(" lue..."));
    if (lu != lecture_reussie) return 0;

    // The base formula the file could not take (said by the writer) is not sent, nor are its
    // supplemented formulas.
    if (!Ecrit_formule_rje(f, chemin, ajout, numero, version, true, kaplund)) return 0;
    int16_t nb = 1;
    // These copies must be taken before the loops: Applique_identite overwrites the name and codes
    // in `f`, and the mineral orders would otherwise be searched with the code of the last
    // supplemented formula.
    const QString nom_base = f.nom;
    const QString code_usine_base = f.code_usine;
    // Factories whose formulas do not come from the formulation system have no such tables.
    if (!Supplementations_actives()) return nb;
    // The loops receive `version_interne`, not `version`, so each derived formula is read from the
    // version asked for, whatever the base reading left in `version`.
    if (usine.GESTION_SUPPL && usine.GESTION_SUPPL_FORM)
        nb += Extrait_supplementees(numero, version_interne, chemin, ordre, controle, f, nom_base);
    if (usine.CREATION_FORMULE_MINERALE)
        nb += Extrait_minerales(numero, version_interne, chemin, ordre, controle, f, code_usine_base);
    return nb;
}

}  // namespace formula
