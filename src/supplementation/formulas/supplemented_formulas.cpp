/*
 * Prepares, checks and turns into SQL the association of one base formula with supplementations.
 * The base formula's species selects the supplementations offered, one grid line each, and the
 * supplemented formulas already stored are then placed on those lines. Three grids run in
 * parallel, line for line: the one shown, `controle` (as loaded or last saved) and `memoire`
 * (texts set aside when a line is unticked). Ticking, duplicating and removing lines must keep
 * them aligned, because Instructions_association compares line l of the grid with line l of
 * `controle`. The base is read here but not written: the statements are returned to the caller, to
 * be run in their order.
 */
#include "supplementation/formulas/supplemented_formulas.h"

#include "factories/record/factory_record.h"
#include "factories/record/own_base.h"
#include "formula/codes/administrative_codes.h"
#include "formula/formulation/formulation_query.h"
#include "formula/formulation/schema_lookups.h"
#include "formula/supplementation/supplementation.h"
#include "formula/supplementation/supplementation_query.h"
#include "formula/supplementation/supplemented_codes.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "foundation/widgets/grid.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"

namespace supplementation {

namespace {

namespace c = colonne_association;
using factories::table_espece_suppl;
using factories::table_form_suppl;
using factories::table_suppl;
using factories::usine;
using formula::Site_lie;
using formula::Table_orben;
using formula::Texte;
using foundation::Modele_grille;
using foundation::Texte_lie;

const QString X = foundation::marque_grille;

// Ligne_formule_site lays a line out with these widths and Numero_ligne_formule cuts it at the
// first one, so both must use the same value.
constexpr int largeur_nom_formule = 30;
constexpr int largeur_numero_formule = 10;

bool Cochee(const Modele_grille& g, int ligne) { return g.Texte(ligne, c::ok) == X; }

// A name as the duplicate test compares it.
QString Nom_compare(const QString& nom) { return foundation::Supprime_accents(nom).toUpper(); }

// The count a query gives; nothing when it did not run.
std::optional<qlonglong> Compte(const platform::Connexion_ptr& base, const QString& requete,
                                const QVariantList& valeurs, QString& erreur) {
    // A missing or closed connection is reported as a failure and not as a count of zero:
    // Decoche_permise would read zero as "never made" and let the formula go.
    if (!base || !base->Ouverte()) {
        erreur = QStringLiteral("la base n'est pas ouverte");
        return std::nullopt;
    }
    try {
        platform::Resultat_ptr r;
        foundation::Execute_requete(requete, valeurs, base, &r);
        if (!r || r->Fin()) return qlonglong(0);
        return r->Valeur(0).toLongLong();
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") +
                                  e.description);
        erreur = e.description;
        return std::nullopt;
    }
}

// Grid line l becomes entry l - 1, the heading line being left out. Coche_ligne relies on this
// shift when it points at its own line.
std::vector<formula::Ligne_association> Lignes_codes(const Modele_grille& g) {
    std::vector<formula::Ligne_association> lignes;
    for (int l = 1; l < g.Nb_lignes(); ++l)
        lignes.push_back({g.Texte(l, c::code), g.Texte(l, c::code_usine), g.Texte(l, c::code_gestion)});
    return lignes;
}

}  // namespace

// --- The base formula ------------------------------------------------------------------------

std::optional<std::vector<Formule_site>> Lit_formules_site(bool tri_code, QString& erreur) {
    // The join with ST_PFO keeps the formulas that have at least one row there, and `distinct`
    // brings a formula with several such rows back to one line.
    const auto lignes = Lignes_formulation(
        QStringLiteral("SELECT distinct SP_TAAL.DESCR, SP.NR from ") + Table_orben(QStringLiteral("SP")) +
            QStringLiteral(", ") + Table_orben(QStringLiteral("ST_PFO")) + QStringLiteral(", ") +
            Table_orben(QStringLiteral("SP_TAAL")) +
            QStringLiteral(" where SP.NR = ST_PFO.SP_NR AND SP.NR = SP_TAAL.SP_NR AND TAAL_CODE = 'FR' AND SP.SY_NR "
                           "= ? ORDER BY ") +
            (tri_code ? QStringLiteral("SP.NR") : QStringLiteral("SP_TAAL.DESCR")),
        {Site_lie()}, erreur);
    if (!lignes) return std::nullopt;
    std::vector<Formule_site> formules;
    for (const QVariantMap& l : *lignes)
        formules.push_back({Texte(l.value(QStringLiteral("NR"))), Texte(l.value(QStringLiteral("DESCR")))});
    return formules;
}

QString Ligne_formule_site(const Formule_site& f) {
    return foundation::Cadre_gauche(f.nom, largeur_nom_formule) +
           foundation::Cadre_gauche(f.numero, largeur_numero_formule);
}

// The number starts right after the 30 characters of the name. In a line whose tail is "1234"
// followed by six spaces, the cut at 30 and the trim give "1234".
QString Numero_ligne_formule(const QString& ligne) { return ligne.mid(largeur_nom_formule).trimmed(); }

Formule_base Lit_formule_base(const QString& numero, bool usine_a_especes) {
    Formule_base f;
    f.numero = numero;
    f.nom = formula::Renvoie_description_formule(numero);
    QString code_adm;
    f.code_gestion = formula::Renvoie_code_gestion_formule(numero, &code_adm);
    f.code_usine = formula::Renvoie_code_usine_formule(numero, &code_adm);
    f.code_espece_orben = formula::Renvoie_code_espece_formule(numero);
    f.code_espece = f.code_espece_orben;
    // In a factory without species both codes are emptied, and Lit_supplementations_offertes
    // answers an empty species with the site's whole catalogue.
    if (!usine_a_especes) {
        f.code_espece.clear();
        f.code_espece_orben.clear();
        return f;
    }
    // The species names are looked up by number, so a code such as "007" is searched as 7; the
    // query on ESPECES_ORBEN below still uses the code as it was read.
    const qlonglong numero_espece = qlonglong(platform::Val(f.code_espece_orben));
    f.espece_orben = foundation::configuration_site.ESPECES_DANS_ORBEN
                         ? formula::Renvoie_description_espece(int32_t(numero_espece))
                         : foundation::Renvoie_nom_espece_ORBEN(QString::number(numero_espece));
    // The formulation species names the management species whose supplementations suit it; a
    // species without one keeps its own code.
    try {
        auto r = factories::Requete_journalisee(factories::Base_propre(),
                                                QStringLiteral("Select CODE_GESCOM from ESPECES_ORBEN where "
                                                               "CODE_ESPECE = ?"),
                                                {Texte_lie(f.code_espece_orben)});
        // When no row matches, `code_espece` stays equal to the formulation code set above and
        // `espece` is not filled.
        if (!r->Fin()) {
            f.code_espece = Texte(r->Valeur(0)).trimmed();
            if (!f.code_espece.isEmpty()) f.espece = foundation::Renvoie_nom_espece(f.code_espece);
        }
        r->Ferme();
    } catch (const platform::Erreur_base& e) {
        // A failed reading is written to the journal and does not stop the loading: the formula is
        // returned with what was found before it.
        foundation::Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") +
                                  e.description);
    }
    return f;
}

// The codes come as one text separated by commas, factory code first. "U12,G7" gives U12 and G7;
// "U12" alone serves for both. When there is no code the result is false and the two output texts
// keep their former values.
bool Codes_formule_base(const QString& numero, QString& code_usine, QString& code_gestion) {
    const QString codes = formula::Renvoie_codes_admin_formule(numero);
    if (codes.isEmpty()) return false;
    const QStringList champs = codes.split(QLatin1Char(','));
    code_usine = champs.value(0);
    code_gestion = champs.size() > 1 ? champs.value(1) : champs.value(0);
    return true;
}

// --- What the grid shows ---------------------------------------------------------------------

std::optional<std::vector<Supplementation_catalogue>> Lit_supplementations_offertes(const QString& espece,
                                                                                    QString& erreur) {
    std::optional<std::vector<QVariantMap>> lignes;
    // An empty species and "0" both mean that no species restricts the choice; the other branch
    // then lists every supplementation of the site.
    if (!espece.isEmpty() && espece != QLatin1String("0")) {
        // The site is matched in both tables, since the link between species and supplementation
        // is itself kept per site.
        lignes = Lignes_formulation(QStringLiteral("Select S.CODE_SUPPLEMENTATION as CODE_SUPPLEMENTATION, "
                                                   "S.NOM_SUPPLEMENTATION as NOM_SUPPLEMENTATION from ") +
                                        table_suppl + QStringLiteral(" S, ") + table_espece_suppl +
                                        QStringLiteral(" ES where S.CODE_USINE = ? and S.CODE_USINE = ES.CODE_USINE "
                                                       "and ES.CODE_ESPECE = ? and ES.CODE_SUPPLEMENTATION = "
                                                       "S.CODE_SUPPLEMENTATION order by S.CODE_SUPPLEMENTATION"),
                                    {Site_lie(), Texte_lie(espece)}, erreur);
    } else {
        lignes =
            Lignes_formulation(QStringLiteral("Select CODE_SUPPLEMENTATION,NOM_SUPPLEMENTATION from ") + table_suppl +
                                   QStringLiteral(" where CODE_USINE = ? order by CODE_SUPPLEMENTATION"),
                               {Site_lie()}, erreur);
    }
    if (!lignes) return std::nullopt;
    std::vector<Supplementation_catalogue> offertes;
    for (const QVariantMap& l : *lignes)
        offertes.push_back({Texte(l.value(QStringLiteral("CODE_SUPPLEMENTATION"))),
                            Texte(l.value(QStringLiteral("NOM_SUPPLEMENTATION")))});
    return offertes;
}

std::optional<std::vector<Formule_supplementee_lue>> Lit_formules_supplementees(const QString& numero,
                                                                                QString& erreur) {
    // Every site's rows of the base: a formula number belongs to one site.
    const auto lignes = Lignes_formulation(
        QStringLiteral("Select * from ") + table_form_suppl +
            QStringLiteral(" where CODE_ORBEN_BASE = ? order by CODE_FORMULE_USINE,NOM_FORMULE_SUPPLEMENTEE"),
        {Texte_lie(numero)}, erreur);
    // Nothing returned means the reading failed; a base formula without supplemented formulas
    // gives an empty list instead. The caller has to keep the two apart, or stored formulas would
    // look absent.
    if (!lignes) return std::nullopt;
    std::vector<Formule_supplementee_lue> lues;
    for (const QVariantMap& l : *lignes)
        lues.push_back({Texte(l.value(QStringLiteral("CODE_SUPPLEMENTATION"))),
                        Texte(l.value(QStringLiteral("CODE_GESCOM"))),
                        Texte(l.value(QStringLiteral("CODE_FORMULE_USINE"))),
                        Texte(l.value(QStringLiteral("NOM_FORMULE_SUPPLEMENTEE"))),
                        Texte(l.value(QStringLiteral("CODE_GESCOM_BASE"))),
                        formula::suppl::Nombre(l.value(QStringLiteral("ACTIVE"))) == 1});
    return lues;
}

void Prepare_grille_association(Modele_grille& g) {
    g.Fixe_nb_colonnes(c::nb);
    // One heading line and one blank line. The blank one stays when nothing is offered, and
    // Remplit_supplementations reuses it for the first supplementation.
    g.Fixe_nb_lignes(2);
    g.Fixe_lignes_fixes(1);
    g.Fixe_colonnes_fixes(3);
    // Both arrays are read up to c::nb, so a column added to colonne_association needs an entry in
    // each, at the same position. The last column has no heading and a width of zero, which keeps
    // it out of sight.
    const char* entetes[] = {"N°", "Code", "Nom", "OK", "CodeU", "CodeG", "Nom formule supplémentée", "Act", ""};
    const int largeurs[] = {500, 1200, 4000, 400, 1300, 1300, 5200, 500, 0};
    for (int col = 0; col < c::nb; ++col) {
        g.Fixe_texte(0, col, QString::fromUtf8(entetes[col]));
        g.Fixe_largeur_colonne(col, largeurs[col]);
        g.Fixe_texte(1, col, QString());
    }
    g.Fixe_alignement_colonne(c::ok, int(Qt::AlignCenter));
    g.Fixe_alignement_colonne(c::active, int(Qt::AlignCenter));
}

void Remplit_supplementations(Modele_grille& g, const std::vector<Supplementation_catalogue>& offertes) {
    g.Fixe_nb_lignes(2);
    for (int col = 0; col < g.Nb_colonnes(); ++col) g.Fixe_texte(1, col, QString());
    for (int i = 0; i < int(offertes.size()); ++i) {
        const int ligne = i + 1;
        if (ligne >= g.Nb_lignes()) g.Ajoute_ligne();
        g.Fixe_texte(ligne, c::numero, QString::number(ligne));
        g.Fixe_texte(ligne, c::code, offertes[size_t(i)].code);
        g.Fixe_texte(ligne, c::nom, offertes[size_t(i)].nom);
    }
}

// Expects lines freshly filled by Remplit_supplementations: the tick of a line is what tells it
// already holds a formula, so placing the same list twice would double the formulas.
void Place_formules_supplementees(Modele_grille& g, const std::vector<Formule_supplementee_lue>& lues) {
    for (const Formule_supplementee_lue& f : lues) {
        int ligne = -1;
        // The search stops at the first line of the supplementation. The test on an empty code
        // keeps the blank line of an empty catalogue from matching a formula stored without a
        // supplementation.
        for (int l = 1; l < g.Nb_lignes() && ligne < 0; ++l)
            if (!g.Texte(l, c::code).isEmpty() && g.Texte(l, c::code) == f.code_supplementation) ligne = l;
        // A formula whose supplementation is not among those offered has no line to go on and is
        // left out of the grid.
        if (ligne < 0) continue;
        // A line already holding a supplemented formula gets a twin right below it.
        if (Cochee(g, ligne)) {
            g.Ajoute_ligne({g.Texte(ligne, c::numero), g.Texte(ligne, c::code), g.Texte(ligne, c::nom)}, ligne + 1);
            ++ligne;
        }
        g.Fixe_texte(ligne, c::ok, X);
        g.Fixe_texte(ligne, c::code_gestion, f.code_gestion);
        g.Fixe_texte(ligne, c::code_usine, f.code_usine);
        g.Fixe_texte(ligne, c::nom_formule, f.nom);
        g.Fixe_texte(ligne, c::gestion_base, f.code_gestion_base);
        g.Fixe_texte(ligne, c::active, f.active ? X : QString());
    }
}

// --- Ticking ---------------------------------------------------------------------------------

bool Decoche_permise(const QString& code_usine) {
    // The check needs a configured production base, the "QIR" format and a factory code. If one is
    // missing, unticking is allowed without any query or message.
    if (usine.DSN_RECUP_USINE.isEmpty() || usine.FORMAT_RECUP_USINE != QLatin1String("QIR") || code_usine.isEmpty())
        return true;
    QString erreur;
    // The table is prefixed with its owner when one is configured: "ABC" gives
    // ABC.EXPORT_FABRICATION.
    const QString table = usine.UID_RECUP_USINE.isEmpty()
                              ? QStringLiteral("EXPORT_FABRICATION")
                              : usine.UID_RECUP_USINE + QStringLiteral(".EXPORT_FABRICATION");
    const auto fabriquee =
        Compte(foundation::OraDatabaseRecupUsine,
               QStringLiteral("Select count(*) from ") + table + QStringLiteral(" where EFAB_CPF = ?"),
               {Texte_lie(code_usine)}, erreur);
    // Without the count nobody knows whether batches were made of it: the formula stays.
    if (!fabriquee) {
        platform::MsgBox(QStringLiteral("Impossible de vérifier si cette formule a déjà été fabriquée, elle est "
                                        "gardée : ") +
                             erreur,
                         platform::Boutons::Ok, platform::Icone::Critique);
        return false;
    }
    if (*fabriquee == 0) return true;
    // The count is made on the stored rows, not on the grid: twins added or unticked since the
    // last save do not change it.
    const auto associations = Compte(foundation::OraDatabaseOrig,
                                     QStringLiteral("Select Count(*) from ") + table_form_suppl +
                                         QStringLiteral(" where CODE_USINE = ? and CODE_FORMULE_USINE = ?"),
                                     {Site_lie(), Texte_lie(code_usine)}, erreur);
    if (!associations) {
        platform::MsgBox(QStringLiteral("Impossible de compter les formules supplémentées de ce code usine, la "
                                        "formule est gardée : ") +
                             erreur,
                         platform::Boutons::Ok, platform::Icone::Critique);
        return false;
    }
    // A count of 1 is the single association left for a code already manufactured, and removing it
    // would leave that code without any. From 2 on another one remains, and the user decides.
    if (*associations <= 1) {
        platform::MsgBox(QStringLiteral("Impossible, cette formule a déjà été fabriquée !"), platform::Boutons::Ok,
                         platform::Icone::Exclamation);
        return false;
    }
    return platform::MsgBox(QStringLiteral("Attention cette formule a déjà été fabriquée, une autre assocation "
                                           "existe aussi, puis-je supprimer celle-là ?"),
                            platform::Boutons::OuiNon, platform::Icone::Question) == platform::Reponse::Oui;
}

// The line must exist at the same index in `memoire`. Moving the texts there lets a line unticked
// by mistake get its factory code and name back in Coche_ligne.
void Decoche_ligne(Modele_grille& g, Modele_grille& memoire, int ligne) {
    g.Fixe_texte(ligne, c::ok, QString());
    for (int col : {c::code_gestion, c::code_usine, c::nom_formule}) {
        // The copy comes before the clearing; in the reverse order `memoire` would receive empty
        // texts.
        memoire.Fixe_texte(ligne, col, g.Texte(ligne, col));
        g.Fixe_texte(ligne, col, QString());
    }
    g.Fixe_texte(ligne, c::active, QString());
}

// For the base "Porc 25" and the supplementation V1 named "Vitamine", mode 0 gives "Porc 25 + V1",
// mode 1 "Porc 25 + Vitamine", and other modes "Porc 25". In the last case two ticked lines get
// the same name, which Refus_association rejects until one is edited.
QString Nom_propose(int mode, const QString& nom_base, const QString& code_supplementation,
                    const QString& nom_supplementation) {
    switch (mode) {
        case 0: return nom_base + QStringLiteral(" + ") + code_supplementation;
        case 1: return nom_base + QStringLiteral(" + ") + nom_supplementation;
        default: return nom_base;
    }
}

void Coche_ligne(Modele_grille& g, const Modele_grille& memoire, int ligne, const Formule_base& base) {
    g.Fixe_texte(ligne, c::ok, X);
    g.Fixe_texte(ligne, c::active, X);
    // The texts set aside come back first, and the codes and name are generated just for what is
    // still empty, so an entry typed earlier by the user wins over a proposal.
    g.Fixe_texte(ligne, c::code_usine, memoire.Texte(ligne, c::code_usine));
    g.Fixe_texte(ligne, c::nom_formule, memoire.Texte(ligne, c::nom_formule));
    const QString code = g.Texte(ligne, c::code);
    // With manual attribution the code stays blank for the user to type, and Refus_association
    // blocks the save until it is filled.
    if (g.Texte(ligne, c::code_usine).isEmpty() && !usine.ATTRIBUTION_MANUELLE_CUS) {
        g.Fixe_texte(ligne, c::code_usine,
                     formula::Cree_code_usine_supplementee(base.code_gestion, base.code_usine, code, Lignes_codes(g)));
        // The name is proposed along with a generated factory code; when that code came back from
        // `memoire` or is typed by hand, the name is left as it is.
        if (g.Texte(ligne, c::nom_formule).isEmpty())
            g.Fixe_texte(ligne, c::nom_formule,
                         Nom_propose(usine.MODE_ATTRIBUTION_NUS, base.nom, code, g.Texte(ligne, c::nom)));
    }
    if (g.Texte(ligne, c::code_gestion).isEmpty() && !usine.ATTRIBUTION_MANUELLE_CGS)
        g.Fixe_texte(ligne, c::code_gestion,
                     formula::Cree_code_gestion_supplementee(base.code_gestion, base.code_usine, code, Lignes_codes(g),
                                                             ligne - 1));
}

// --- The line menu ---------------------------------------------------------------------------

void Duplique_ligne(Modele_grille& g, Modele_grille& controle, Modele_grille& memoire, int ligne) {
    const QStringList textes{g.Texte(ligne, c::numero), g.Texte(ligne, c::code), g.Texte(ligne, c::nom)};
    // The new line goes into the three grids at the same index. In `controle` it has no tick, so
    // once ticked and saved it counts as a new formula and gives an insertion.
    for (Modele_grille* m : {&g, &controle, &memoire}) m->Ajoute_ligne(textes, ligne + 1);
}

// Looking at the two neighbours is enough because duplicates are inserted directly below their
// line. Sorting or moving lines would break this test.
bool Ligne_unique(const Modele_grille& g, int ligne) {
    const QString code = g.Texte(ligne, c::code);
    const bool dessus = ligne > 1 && g.Texte(ligne - 1, c::code) == code;
    const bool dessous = ligne < g.Derniere_ligne() && g.Texte(ligne + 1, c::code) == code;
    return !dessus && !dessous;
}

// Removed from one grid alone, a line would leave every line below it compared with the wrong one.
// As its copy in `controle` goes too, the removal itself produces no Delete.
void Retire_ligne(Modele_grille& g, Modele_grille& controle, Modele_grille& memoire, int ligne) {
    for (Modele_grille* m : {&g, &controle, &memoire}) m->Supprime_ligne(ligne);
}

void Vide_ligne_archivee(Modele_grille& g, Modele_grille& controle, Modele_grille& memoire, int ligne) {
    // Read before the clearing below, which empties this very cell.
    const QString gestion = g.Texte(ligne, c::code_gestion);
    // The columns before c::ok keep their texts: the supplementation remains offered on a line
    // that is free again.
    for (int col = c::ok; col < c::nb; ++col) {
        g.Fixe_texte(ligne, col, QString());
        memoire.Fixe_texte(ligne, col, QString());
    }
    // The reference lines are found by management code and emptied too. With both sides blank,
    // Ligne_modifiee sees no change there, and the next save produces no Delete for the archived
    // formula.
    for (int l = 1; l < controle.Nb_lignes(); ++l)
        if (controle.Texte(l, c::code_gestion) == gestion)
            for (int col = c::ok; col < c::nb; ++col) controle.Fixe_texte(l, col, QString());
}

// --- Saving ----------------------------------------------------------------------------------

QString Refus_association(const Modele_grille& g) {
    const auto n = [](int ligne) { return QString::number(ligne); };
    for (int l = 1; l < g.Nb_lignes(); ++l) {
        // A line without a tick may have blank codes: they are required of the lines to be stored.
        if (!Cochee(g, l)) continue;
        if (g.Texte(l, c::code_gestion).trimmed().isEmpty())
            return QStringLiteral("Le code gestion doit figurer en ligne ") + n(l) + QStringLiteral(" !");
        if (g.Texte(l, c::code_usine).trimmed().isEmpty())
            return QStringLiteral("Le code usine doit figurer en ligne ") + n(l) + QStringLiteral(" !");
        if (g.Texte(l, c::nom_formule).trimmed().isEmpty())
            return QStringLiteral("Le nom de la formule supplémentée doit figurer en ligne ") + n(l) +
                   QStringLiteral(" !");
    }
    // Each pair is compared once, j being below i. Testing line j for blanks is enough, because a
    // blank text on line i cannot equal a filled one on line j.
    for (int i = 1; i < g.Nb_lignes(); ++i)
        for (int j = i + 1; j < g.Nb_lignes(); ++j) {
            const QString gestion_j = g.Texte(j, c::code_gestion);
            const QString nom_j = g.Texte(j, c::nom_formule);
            if (gestion_j.isEmpty() || nom_j.isEmpty()) continue;
            if (g.Texte(i, c::code_gestion) == gestion_j)
                return QStringLiteral("Doublon de code gestion entre les lignes ") + n(i) + QStringLiteral(" et ") +
                       n(j) + QStringLiteral(" !");
            // Accents and case do not make two names different: "Pâtée" and "PATEE" are a
            // duplicate.
            if (Nom_compare(g.Texte(i, c::nom_formule)) == Nom_compare(nom_j))
                return QStringLiteral("Doublon de nom entre les lignes ") + g.Texte(i, c::numero) +
                       QStringLiteral(" et ") + g.Texte(j, c::numero) + QStringLiteral(" !");
        }
    for (int i = 1; i < g.Nb_lignes(); ++i)
        for (int j = i + 1; j < g.Nb_lignes(); ++j) {
            const QString usine_j = g.Texte(j, c::code_usine);
            // The same factory code is accepted on lines of one supplementation and refused
            // between two different ones. U5 may thus stand on two lines of V1, but not on one of
            // V1 and one of V2.
            if (usine_j.isEmpty() || g.Texte(i, c::code) == g.Texte(j, c::code)) continue;
            if (g.Texte(i, c::code_usine) == usine_j)
                return QStringLiteral("Doublon de code usine entre les lignes ") + n(i) + QStringLiteral(" et ") +
                       n(j) + QStringLiteral(" !");
        }
    return {};
}

std::vector<transfer::Instruction> Instructions_association(const Modele_grille& g, const Modele_grille& controle,
                                                            const Formule_base& base, const QDate& jour) {
    // Deletions first, then updates, then insertions: a management code freed by one line can be
    // taken by another in the same save without the base seeing it twice.
    std::vector<transfer::Instruction> suppressions, mises_a_jour, insertions;
    for (int l = 1; l < g.Nb_lignes(); ++l) {
        // Untouched lines give no statement, so a save writes the lines that differ from
        // `controle` and leaves the other rows alone.
        if (!foundation::Ligne_modifiee(g, l, controle)) continue;
        // The index is tested first, so that a line beyond the end of `controle` counts as not
        // stored before. The ticks before and after then decide: new tick, insertion; tick
        // removed, deletion; tick kept, update. A line changed without a tick on either side gives
        // nothing.
        const bool avant = l < controle.Nb_lignes() && Cochee(controle, l);
        const bool apres = Cochee(g, l);
        const QString gestion = g.Texte(l, c::code_gestion).trimmed();
        const QString code_usine = g.Texte(l, c::code_usine).trimmed();
        const QString nom = g.Texte(l, c::nom_formule).trimmed();
        if (!avant && apres) {
            // The order of the values must follow the column list. The name is bound twice, for
            // the formula and its factory name, and so is the base name. Qt writes the month as MM
            // where Oracle reads mm: both describe day, month, year.
            insertions.push_back(
                {QStringLiteral("Insert into ") + table_form_suppl +
                     QStringLiteral("(CODE_USINE,CODE_ORBEN_BASE,CODE_USINE_BASE,CODE_GESCOM_BASE,CODE_SUPPLEMENTATION,"
                                    "NOM_FORMULE_SUPPLEMENTEE,NOM_FORMULE_SUPPLEMENTEE_USINE,CODE_GESCOM,"
                                    "CODE_FORMULE_USINE,NOM_GESCOM_BASE,NOM_ORBEN_BASE,DATE_CREATION,ACTIVE) values "
                                    "(?,?,?,?,?,?,?,?,?,?,?,to_date(?,'dd/mm/yyyy'),1)"),
                 {Site_lie(), Texte_lie(base.numero), Texte_lie(base.code_usine), Texte_lie(base.code_gestion),
                  Texte_lie(g.Texte(l, c::code)), Texte_lie(nom), Texte_lie(nom), Texte_lie(gestion),
                  Texte_lie(code_usine), Texte_lie(base.nom), Texte_lie(base.nom),
                  jour.toString(QStringLiteral("dd/MM/yyyy"))}});
        } else if (avant && !apres) {
            // The management code comes from `controle` because Decoche_ligne has already emptied
            // it in the grid.
            suppressions.push_back({QStringLiteral("Delete from ") + table_form_suppl +
                                        QStringLiteral(" where CODE_USINE = ? and CODE_GESCOM = ?"),
                                    {Site_lie(), Texte_lie(controle.Texte(l, c::code_gestion))}});
        } else if (avant && apres) {
            // The row is the one the line was loaded or last saved with: its own management code.
            mises_a_jour.push_back(
                {QStringLiteral("Update ") + table_form_suppl +
                     QStringLiteral(" set CODE_GESCOM = ?, CODE_FORMULE_USINE = ?, NOM_FORMULE_SUPPLEMENTEE = ?, "
                                    "NOM_FORMULE_SUPPLEMENTEE_USINE = ?, Active = ? where CODE_USINE = ? and "
                                    "CODE_GESCOM = ?"),
                 {Texte_lie(gestion), Texte_lie(code_usine), Texte_lie(nom), Texte_lie(nom),
                  g.Texte(l, c::active) == X ? 1 : 0, Site_lie(), Texte_lie(controle.Texte(l, c::code_gestion))}});
        }
    }
    std::vector<transfer::Instruction> instructions = std::move(suppressions);
    for (auto* liste : {&mises_a_jour, &insertions})
        instructions.insert(instructions.end(), std::make_move_iterator(liste->begin()),
                            std::make_move_iterator(liste->end()));
    return instructions;
}

}  // namespace supplementation
