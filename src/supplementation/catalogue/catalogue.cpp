/*
 * Reads and changes a site's supplementations and their species rows, and converts a
 * supplementation to and from a list line. Reads on the formulation tables pass through
 * Lignes_formulation, which answers a closed base, a factory without supplementations or a refused
 * statement with an empty optional and a text in `erreur` for the caller to show. A deletion is
 * built as a list of statements and handed to transfer::Execute_enregistrement in one call. The
 * factory's species come from its own base instead, so Lit_especes_usine runs its own query and
 * catches its own errors.
 */
#include "supplementation/catalogue/catalogue.h"

#include "factories/record/factory_record.h"
#include "factories/record/own_base.h"
#include "formula/formulation/formulation_query.h"
#include "formula/supplementation/supplementation.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/journal.h"
#include "platform/ui/messages.h"

namespace supplementation {

namespace {

using factories::table_detail_suppl;
using factories::table_espece_suppl;
using factories::table_form_suppl;
using factories::table_suppl;
using formula::Site_lie;
using formula::Texte;

// Used both to write a list line and to cut it up again: with two different widths, the code read
// back from a line would be wrong.
constexpr int largeur_code = 10;

// The journal gets the error number and the description; the returned text is the description
// alone, so the number has to be looked up in the journal.
QString Journal_erreur(const platform::Erreur_base& e) {
    foundation::Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") +
                              e.description);
    return e.description;
}

}  // namespace

bool Catalogue_accessible() {
    if (formula::Supplementations_actives()) return true;
    platform::MsgBox(QStringLiteral("Les supplémentations ne sont gérées que pour les usines dont les formules "
                                    "viennent d'ORBEN !"),
                     platform::Boutons::Ok, platform::Icone::Exclamation);
    return false;
}

std::optional<std::vector<QVariantMap>> Lignes_formulation(const QString& requete, const QVariantList& valeurs,
                                                           QString& erreur) {
    // A null connection and a closed one are answered alike. The null test comes first because
    // Ouverte() is called through the pointer.
    const platform::Connexion_ptr base = foundation::OraDatabaseOrig;
    if (!base || !base->Ouverte()) {
        erreur = QStringLiteral("la base de formulation n'est pas ouverte");
        foundation::Ecrit_journal(QStringLiteral("Base de formulation non ouverte : ") + requete);
        return std::nullopt;
    }
    // This refusal is told through `erreur` alone, without a message box, so that the caller can
    // put it into its own message.
    if (!formula::Supplementations_actives()) {
        erreur = QStringLiteral("l'usine ne gère pas de supplémentations");
        return std::nullopt;
    }
    // Rows read before an error are dropped: the caller gets either the complete result or
    // nothing.
    std::vector<QVariantMap> lignes;
    try {
        platform::Resultat_ptr r;
        foundation::Execute_requete(requete, valeurs, base, &r);
        // A query without rows gives an empty vector, which callers must keep apart from the empty
        // optional of a failure.
        for (; r && !r->Fin(); r->Suivant()) {
            QVariantMap ligne;
            // Upper-casing the names lets callers look a column up by a fixed key such as "NB",
            // whatever case the base reports it in.
            for (int i = 0; i < r->Nb_champs(); ++i) ligne.insert(r->Nom_champ(i).toUpper(), r->Valeur(i));
            lignes.push_back(std::move(ligne));
        }
    } catch (const platform::Erreur_base& e) {
        erreur = Journal_erreur(e);
        return std::nullopt;
    }
    return lignes;
}

// Only the order by clause depends on `tri_code`. Sorting by name adds the code as second key, so
// that supplementations of the same name come in a settled order.
std::optional<std::vector<Supplementation_catalogue>> Lit_catalogue(bool tri_code, QString& erreur) {
    const auto lignes = Lignes_formulation(QStringLiteral("Select CODE_SUPPLEMENTATION,NOM_SUPPLEMENTATION from ") +
                                               table_suppl + QStringLiteral(" where CODE_USINE = ? order by ") +
                                               (tri_code ? QStringLiteral("CODE_SUPPLEMENTATION")
                                                         : QStringLiteral("NOM_SUPPLEMENTATION,CODE_SUPPLEMENTATION")),
                                           {Site_lie()}, erreur);
    if (!lignes) return std::nullopt;
    std::vector<Supplementation_catalogue> catalogue;
    for (const QVariantMap& l : *lignes)
        catalogue.push_back({Texte(l.value(QStringLiteral("CODE_SUPPLEMENTATION"))),
                             Texte(l.value(QStringLiteral("NOM_SUPPLEMENTATION")))});
    return catalogue;
}

// A code "AB12" is followed by six spaces before the name. Decoupe_ligne_catalogue gives the same
// code back as long as it has at most ten characters and no spaces around it.
QString Ligne_catalogue(const Supplementation_catalogue& s) {
    return foundation::Cadre_gauche(s.code, largeur_code) + s.nom;
}

// Trimming removes the padding of the code; the name is kept as it stands, leading spaces
// included. A line of fewer than ten characters is all code and gives an empty name.
Supplementation_catalogue Decoupe_ligne_catalogue(const QString& ligne) {
    return {ligne.left(largeur_code).trimmed(), ligne.mid(largeur_code)};
}

// Counts the rows of table_form_suppl under this code before touching anything. A failed count and
// a count above zero both end in False after a message; only a count of zero leads to the
// deletions.
bool Supprime_supplementation(const QString& code) {
    QString erreur;
    const auto compte = Lignes_formulation(QStringLiteral("Select count(*) as NB from ") + table_form_suppl +
                                               QStringLiteral(" where CODE_USINE = ? and CODE_SUPPLEMENTATION = ?"),
                                           {Site_lie(), foundation::Texte_lie(code)}, erreur);
    // Without the count nobody can tell whether a supplemented formula still needs the
    // supplementation: nothing is deleted.
    if (!compte || compte->empty()) {
        platform::MsgBox(QStringLiteral("Impossible de vérifier si cette supplémentation est utilisée, rien n'a été "
                                        "supprimé : ") +
                             erreur,
                         platform::Boutons::Ok, platform::Icone::Critique);
        return false;
    }
    // count(*) answers with a single row even when nothing matches, so the first row holds the
    // number.
    const qlonglong nb = compte->front().value(QStringLiteral("NB")).toLongLong();
    if (nb != 0) {
        platform::MsgBox(QStringLiteral("Impossible de supprimer cette supplémentation, elle est utilisée dans ") +
                             QString::number(nb) + QStringLiteral(" formules !"),
                         platform::Boutons::Ok, platform::Icone::Exclamation);
        return false;
    }
    // Its species rows go with it, so that a supplementation created later under the same code
    // does not find itself reserved for the species of the one deleted.
    std::vector<transfer::Instruction> instructions;
    // The supplementation's own row goes last, so that at no point do composition or species rows
    // stand without the supplementation they belong to.
    for (const QString& table : {table_detail_suppl, table_espece_suppl, table_suppl})
        instructions.push_back({QStringLiteral("Delete from ") + table +
                                    QStringLiteral(" where CODE_USINE = ? and CODE_SUPPLEMENTATION = ?"),
                                {Site_lie(), foundation::Texte_lie(code)}});
    return transfer::Execute_enregistrement(instructions);
}

// Runs on the factory's own base, so the checks made in Lignes_formulation do not apply here. The
// join keeps a species only when it is attached to the site and also has a row in ESPECES.
std::optional<std::vector<Espece_usine>> Lit_especes_usine(QString& erreur) {
    std::vector<Espece_usine> especes;
    try {
        auto r = factories::Requete_journalisee(
            factories::Base_propre(),
            QStringLiteral("Select E.NOM_ESPECE, E.CODE_ESPECE from ESPECES E, ESPECE_USINE EU where E.CODE_ESPECE = "
                           "EU.CODE_ESPECE and EU.CODE_USINE = ? order by E.NOM_ESPECE, E.CODE_ESPECE"),
            {Site_lie()});
        // The query selects the name first and the code second, while Espece_usine starts with the
        // code: hence field 1 before field 0.
        for (; !r->Fin(); r->Suivant()) especes.push_back({Texte(r->Valeur(1)), Texte(r->Valeur(0))});
        r->Ferme();
    } catch (const platform::Erreur_base& e) {
        erreur = Journal_erreur(e);
        return std::nullopt;
    }
    return especes;
}

std::optional<std::vector<Reservation>> Lit_reservations(QString& erreur, const QString& code) {
    QString requete = QStringLiteral(
                          "Select ES.CODE_SUPPLEMENTATION as CODE_SUPPLEMENTATION, ES.CODE_ESPECE as "
                          "CODE_ESPECE from ") +
                      table_espece_suppl + QStringLiteral(" ES, ") + table_suppl +
                      QStringLiteral(
                          " S where ES.CODE_USINE = ? and S.CODE_USINE = ES.CODE_USINE and "
                          "S.CODE_SUPPLEMENTATION = ES.CODE_SUPPLEMENTATION");
    QVariantList valeurs = {Site_lie()};
    // Null, not empty, means every supplementation: the default argument is a null string, whereas
    // an empty string that is not null still adds the condition.
    if (!code.isNull()) {
        requete += QStringLiteral(" and ES.CODE_SUPPLEMENTATION = ?");
        // Values are matched to the question marks by position, so the code must follow the site,
        // as its condition follows the site's in the text.
        valeurs << foundation::Texte_lie(code);
    }
    requete += QStringLiteral(" order by ES.CODE_SUPPLEMENTATION, ES.CODE_ESPECE");
    const auto lignes = Lignes_formulation(requete, valeurs, erreur);
    if (!lignes) return std::nullopt;
    std::vector<Reservation> reservations;
    for (const QVariantMap& l : *lignes)
        reservations.push_back(
            {Texte(l.value(QStringLiteral("CODE_SUPPLEMENTATION"))), Texte(l.value(QStringLiteral("CODE_ESPECE")))});
    return reservations;
}

// Only builds the statements; the caller runs them. The deletion must come first, or it would
// remove the rows just inserted. Two species give three statements, and an empty list gives the
// deletion alone, which leaves the supplementation without species rows.
std::vector<transfer::Instruction> Instructions_especes(const QString& code, const QStringList& especes) {
    std::vector<transfer::Instruction> instructions;
    instructions.push_back({QStringLiteral("Delete from ") + table_espece_suppl +
                                QStringLiteral(" where CODE_USINE = ? and CODE_SUPPLEMENTATION = ?"),
                            {Site_lie(), foundation::Texte_lie(code)}});
    for (const QString& espece : especes)
        instructions.push_back({QStringLiteral("Insert into ") + table_espece_suppl +
                                    QStringLiteral("(CODE_USINE,CODE_SUPPLEMENTATION,CODE_ESPECE) values (?,?,?)"),
                                {Site_lie(), foundation::Texte_lie(code), foundation::Texte_lie(espece)}});
    return instructions;
}

}  // namespace supplementation
