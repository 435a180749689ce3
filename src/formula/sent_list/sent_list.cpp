/*
 * Turns the text lines of an RJE file into a displayable list of the formulas it holds, without
 * building full formula records. Reading fills several lists in parallel, one entry per formula at
 * the same index, with their length in `nb_elements_envoyes`; sorting then permutes those same
 * lists and rewrites their display lines. Both the file path and the path that takes one formula's
 * lines go through `Element_des_lignes`, so they pick fields alike. Sorting works on what the last
 * read left, so the read comes first.
 */
#include "formula/sent_list/sent_list.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "factories/record/factory_record.h"
#include "formula/rje/rje_file.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/journal.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"

namespace formula {
using foundation::Ecrit_journal;
namespace {

// Wording used while the list is still in file order; `Tri_formules_envoyees` replaces it with
// that of `Ligne_triee`.
QString Ligne_lue(const Element_envoye& e) {
    return e.nom + QStringLiteral(" -> Code formulation : ") + e.numero + QStringLiteral(" version ") + e.version +
           QStringLiteral(" Code usine : ") + e.code_usine;
}

// Puts the factory code first because the list is sorted on it: code "A1", version "3" and name
// "X" start the line as "A1/3 (X) ". An empty code shows as "Indéfini/", in the text only: the
// item's own `code_usine` stays empty.
QString Ligne_triee(const Element_envoye& e, const QString& code_gestion) {
    const QString debut = e.code_usine.isEmpty() ? QStringLiteral("Indéfini/") : e.code_usine + QStringLiteral("/");
    return foundation::Cadre_gauche(debut + e.version + QStringLiteral(" (") + e.nom + QStringLiteral(") "), 35) +
           QStringLiteral(" CodeF : ") + e.numero + QStringLiteral(" (CodeG : ") + code_gestion + QStringLiteral(")");
}

// The test is a hook that may be unset. It is checked before the call, and without it every code
// counts as not medicated.
bool Medicamenteuse(const QString& code) {
    Ecrit_journal(QStringLiteral("Je regarde si la supplémentation ") + code +
                  QStringLiteral(" est médicamenteuse..."));
    const bool oui = Est_supplementation_medicamenteuse && Est_supplementation_medicamenteuse(code);
    Ecrit_journal(oui ? QStringLiteral("Cette supplémentation est médicamenteuse")
                      : QStringLiteral("Cette supplémentation n'est pas médicamenteuse"));
    return oui;
}

}  // namespace

// Expects records 2 and 3 of the same formula. The version and factory code come from record 3,
// the name and number from record 2. Texts are kept for display, while `cle` holds the numeric
// form used to identify the formula.
Element_envoye Element_des_lignes(const QString& deux_texte, const QString& trois_texte) {
    const Type_champs_ligne deux = Decoupe_ligne_rje(deux_texte);
    const Type_champs_ligne trois = Decoupe_ligne_rje(trois_texte);
    Element_envoye e;
    e.nom = deux.champs[3].trimmed();
    e.numero = deux.champs[1].trimmed();
    e.version = trois.champs[7].trimmed();
    e.code_usine = trois.champs[8].trimmed();
    // The key as the RJE reader gives it: the displayed version, else the internal one.
    e.cle.numero = int32_t(std::clamp(std::trunc(platform::Val(e.numero)), -2147483648.0, 2147483647.0));
    // Zero means no displayed version: "0" in record 3 and "12" in record 2's second field give
    // key version 12, while `e.version` still shows "0". The clamp comes before the cast because
    // converting an out-of-range double to an integer is undefined.
    const double version = std::trunc(platform::Val(e.version));
    e.cle.version = int32_t(
        std::clamp(version != 0 ? version : std::trunc(platform::Val(deux.champs[2])), -2147483648.0, 2147483647.0));
    // The supplementation as the RJE reader restores it: record 3's second field beside a code of
    // the formula's in the first, else the management code from its eighth character on.
    const QString a = trois.champs[1].trimmed();
    // A management code "ABCDEFGHI" gives "HI". One of seven characters or fewer, or one starting
    // with "CM", leaves the supplementation empty. This route is taken when the first field is
    // empty or a price such as "5.0000".
    const QString code_gestion = trois.champs[6].trimmed();
    if (!a.isEmpty() && !Champ_prix_rje(a))
        e.cle.supplementation = trois.champs[2].trimmed();
    else if (code_gestion.size() > 7 && !code_gestion.startsWith(QLatin1String("CM")))
        e.cle.supplementation = code_gestion.mid(7);
    return e;
}

// The lists are emptied before the file is opened, so an unreadable file leaves an empty list
// rather than the previous one.
void Lit_formules_envoyees(const QString& chemin) {
    nb_elements_envoyes = 0;
    lignes_elements_envoyes.clear();
    codes_elements_envoyes.clear();
    medicamenteux_elements_envoyes.clear();
    raisons_elements_envoyes.clear();
    details_elements_envoyes.clear();
    const auto lignes = platform::Lit_lignes_windows(chemin);
    if (!lignes) return;
    for (qsizetype i = 0; i < lignes->size(); ++i) {
        const QString& ligne = lignes->at(i);
        if (ligne.endsWith(QLatin1Char('1'))) {
            Ecrit_journal(QStringLiteral("Ligne entête :  ") + ligne);
            // Records 2 and 3 are consumed here, so the loop never tests them as headers. `value`
            // gives an empty text past the end, so a file cut after its header still adds an item,
            // with empty fields.
            const QString deux_texte = lignes->value(++i);
            Ecrit_journal(QStringLiteral("J'ai repéré la formule ") + Decoupe_ligne_rje(deux_texte).champs[3]);
            const QString trois_texte = lignes->value(++i);
            Ecrit_journal(QStringLiteral("Je découpe la ligne ") + trois_texte);
            const Element_envoye e = Element_des_lignes(deux_texte, trois_texte);
            const Type_champs_ligne trois = Decoupe_ligne_rje(trois_texte);
            Ecrit_journal(QStringLiteral("Ligne découpée... "));
            bool medicamenteux = false;
            const QString supplementation = trois.champs[2].trimmed();
            // Looks at record 3's second field itself, not at `e.cle.supplementation`, which may
            // come from the management code. A price in that field is not a code, and nothing is
            // asked when the factory does not manage supplementations.
            if (!supplementation.isEmpty() && !Champ_prix_rje(supplementation) && factories::usine.GESTION_SUPPL_FORM)
                medicamenteux = Medicamenteuse(supplementation);
            // The count and the five lists grow together; an append missing from one would shift
            // its entries against the others. The reason starts empty since record 6 comes later.
            ++nb_elements_envoyes;
            lignes_elements_envoyes << Ligne_lue(e);
            codes_elements_envoyes << trois.champs[6].trimmed();
            medicamenteux_elements_envoyes << medicamenteux;
            raisons_elements_envoyes << QString();
            details_elements_envoyes.push_back(e);
        } else if (ligne.endsWith(QLatin1Char('6')) && nb_elements_envoyes > 0) {
            // A record 6 belongs to the last item added. The count test keeps `last` from being
            // called on an empty list when no header came before.
            Ecrit_journal(QStringLiteral("Ligne raison :  ") + ligne);
            // Shown in the mails: without the TABs that separate record 6's empty fields.
            raisons_elements_envoyes.last() = Decoupe_ligne_rje(ligne).champs[1].trimmed();
        }
    }
}

// Takes one formula's lines in record order, header at index 0. A shorter list gives empty fields,
// not an out-of-range access. If several lines end in "6", the last one gives the reason.
Element_liste Element_de_formule(const QStringList& lignes) {
    Element_liste l;
    const Element_envoye e = Element_des_lignes(lignes.value(1), lignes.value(2));
    const Type_champs_ligne trois = Decoupe_ligne_rje(lignes.value(2));
    l.code = trois.champs[6].trimmed();
    l.ligne = Ligne_triee(e, l.code);
    const QString supplementation = trois.champs[2].trimmed();
    if (!supplementation.isEmpty() && !Champ_prix_rje(supplementation) && factories::usine.GESTION_SUPPL_FORM)
        l.medicamenteux = Medicamenteuse(supplementation);
    for (const QString& ligne : lignes)
        if (ligne.endsWith(QLatin1Char('6'))) l.raison = Decoupe_ligne_rje(ligne).champs[1].trimmed();
    return l;
}

// Builds the key from the record's own fields, the counterpart of the `cle` that
// `Element_des_lignes` derives from text.
Cle_formule Cle_de(const Type_formule& formule) {
    return {formule.numero, formule.indice_version, formule.code_supplementation};
}

void Tri_formules_envoyees() {
    Ecrit_journal(QStringLiteral("Avant Tri_formules_envoyees"));
    const int n = nb_elements_envoyes;
    // A shell sort by factory code, comparing character codes; each swap moves the whole item.
    const auto Echange = [](int a, int b) {
        // Every parallel list must be swapped here; one left out would give an item another
        // formula's code, flag or reason.
        std::swap(details_elements_envoyes[size_t(a)], details_elements_envoyes[size_t(b)]);
        lignes_elements_envoyes.swapItemsAt(a, b);
        codes_elements_envoyes.swapItemsAt(a, b);
        medicamenteux_elements_envoyes.swapItemsAt(a, b);
        raisons_elements_envoyes.swapItemsAt(a, b);
    };
    // Five items are compared at gaps 2 then 1; zero or one item leaves at once. The final pass at
    // gap 1 is what guarantees the full order.
    int ecart = n;
    do {
        ecart /= 2;
        if (ecart == 0) break;
        bool echange;
        do {
            echange = false;
            // Passes repeat at each gap until one makes no swap. The strict comparison leaves
            // equal codes alone, without which the loop would never end. Empty codes come first
            // and "B" comes before "a"; items with equal codes may not keep their file order.
            for (int i = 0; i + ecart < n; ++i)
                if (details_elements_envoyes[size_t(i)].code_usine.compare(
                        details_elements_envoyes[size_t(i + ecart)].code_usine, Qt::CaseSensitive) > 0) {
                    Echange(i, i + ecart);
                    echange = true;
                }
        } while (echange);
    } while (ecart > 0);
    // Rebuilt after the swaps from the details and codes, which moved together, so each line
    // describes the item at its index.
    for (int i = 0; i < n; ++i)
        lignes_elements_envoyes[i] = Ligne_triee(details_elements_envoyes[size_t(i)], codes_elements_envoyes.value(i));
    Ecrit_journal(QStringLiteral("Après Tri_formules_envoyees"));
}

}  // namespace formula
