/*
 * Turns the entries selected in the station's list, or one typed label number, into printed pages
 * or preview drawings. A print first passes the date and copy checks, which set the shared
 * date_edition; each entry is then read into simplified lines, fitted to its mask and drawn page
 * by page, while a preview hands its lines to a callback. Reading comes before the mask step,
 * which changes formula::largeur_etiquette in place. State also travels through globals such as
 * echelle_impression and abandon_impression, so two runs must not overlap.
 */
#include "labels/station/station_print.h"

#include "factories/masks/label_masks.h"
#include "factories/record/factory_record.h"
#include "formula/labels/imported_labels.h"
#include "formula/labels/stored_labels.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "labels/label_printing/label_preview.h"
#include "labels/label_printing/label_printing.h"
#include "labels/print_state/print_state.h"
#include "labels/scales/label_scales.h"
#include "labels/simplification/simplification.h"
#include "labels/spreadsheets/label_sheets.h"
#include "labels/station_list/station_list.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "platform/ui/printing.h"

namespace labels {
namespace {

using platform::MsgBox;
using platform::Reponse;

// A label without a width is drawn 140 mm wide.
constexpr double largeur_etiquette_defaut = 140;
// The mask of a print without one: A4 proportions, the whole label as body.
const factories::Type_masque masque_pleine_page{0.707, 0, 0, 100, 100, QString()};

bool Est_source(const Source_station& source, const char* nom) { return source.formulation == QLatin1String(nom); }

// The stored label `numero` simplified at `echelle` (0: 1).
bool Lit_etiquette_stockee_station(int32_t numero, double echelle, const Supplementation_choisie& suppl,
                                   Lignes_simplifiees& lignes) {
    // Cleared before the tests, so a number of 0 or less, or a label without lines, leaves the
    // caller an empty list rather than the previous label.
    lignes.clear();
    if (numero <= 0) return false;
    formula::Lit_etiquette_ORBEN(numero);
    if (formula::nb_lignes_etiquette <= 0) return false;
    Lignes_detaillees detail = formula::lignes_etiquette;
    int16_t nb = formula::nb_lignes_etiquette;
    return Simplifie_etiquette(detail, nb, lignes, QString(), echelle, suppl.code, suppl.nom) > 0 && !lignes.empty();
}

// The mask number of a name chosen, and the label's width on it (step by step as the printing
// wants it: a mask's body narrower than the label widens the label in proportion).
int16_t Prepare_masque(const QString& masque) {
    if (formula::largeur_etiquette == 0) formula::largeur_etiquette = largeur_etiquette_defaut;
    const int16_t n = masque.trimmed().isEmpty() ? 0 : factories::Renvoie_no_masque(masque);
    if (n != 0) {
        factories::Lit_zone_masque(factories::CODE_USINE, n);
        // With a 140 mm label and a body taking 70 % of the mask, 140 / 70 * 100 gives 200 mm, of
        // which the body is again 140. A second call without a fresh width would widen 200 to
        // about 285.7, so this runs once per label read. A body width of 0 is passed over, as it
        // would divide by zero.
        if (factories::masque_courant.largeur != 0)
            formula::largeur_etiquette = formula::largeur_etiquette / factories::masque_courant.largeur * 100;
    } else {
        // The shared mask is overwritten here too, otherwise the previous entry's mask would stay
        // in force for a label printed without one.
        factories::masque_courant = masque_pleine_page;
    }
    foundation::Ecrit_journal(QStringLiteral("Eventuel masque lu..."));
    return n;
}

Impression_etiquette Papier(int16_t no_masque, bool textes_prets) {
    Impression_etiquette p = Impression_papier(no_masque);
    p.textes_prets = textes_prets;
    return p;
}

// A page for the next label of the document.
void Page_suivante(int& dessinees) {
    // A page is asked for only when a label came before: three labels counted from 0 make two
    // calls of Nouvelle_page. Setting the counter back to 0 therefore begins a document without a
    // leading blank page.
    if (dessinees++ > 0) platform::Nouvelle_page();
}

}  // namespace

// Picks the reader from the source and keeps its success in `lu`; the final test also wants at
// least one line, so callers can draw `lignes` after true without testing for an empty list.
bool Lit_etiquette_station(const Entree_station& entree, const Source_station& source, double echelle,
                           const Supplementation_choisie& suppl, bool apercu, Lignes_simplifiees& lignes) {
    lignes.clear();
    const QString code = Code_entree(entree.texte);
    bool lu = false;
    if (Est_source(source, "ORBEN")) {
        const QString numero = Lit_entree_orben(entree.texte).numero_etiquette;
        lu = Lit_etiquette_stockee_station(int32_t(platform::Val(numero)), apercu ? 0 : echelle, suppl, lignes);
    } else if (Est_source(source, "FERU")) {
        int16_t indice = apercu ? 0 : int16_t(platform::Val(Lit_entree_feru(entree.texte).indice));
        lu = formula::Lit_etiquette_importee(code, lignes, indice) > 0;
    } else if (entree.fichier.isEmpty()) {
        // `lu` stays false after the message, so a print or a preview passes over this entry and
        // goes on with the next.
        MsgBox(QStringLiteral("L'étiquette ") + code + QStringLiteral(" n'a pas de fichier lisible dans ") +
                   platform::Avec_separateur_final(source.dossier) +
                   QStringLiteral(" : son nom ne peut pas être lu, renommez son fichier."),
               platform::Boutons::Ok, platform::Icone::Exclamation);
    } else {
        // The entry's own file: its code, cut to 12 characters, may be another file's too.
        const QString fichier = platform::Avec_separateur_final(source.dossier) + entree.fichier;
        lu = (Est_feuille_etiquette(entree.fichier) ? Lit_etiquette_tableur(fichier, lignes, 0, echelle)
                                                    : Lit_etiquette_simplifiee(fichier, lignes, 0, echelle)) > 0;
    }
    foundation::Ecrit_journal(QStringLiteral("Etiquette lue..."));
    return lu && !lignes.empty();
}

// The shared date_edition is written only once the date is accepted, so a refused print leaves the
// former one in place.
bool Verifie_date_impression(QString& date_texte, const QDate& aujourdhui) {
    const Controle_date_edition controle = Controle_date(date_texte, aujourdhui);
    switch (controle.verdict) {
        case Verdict_date_edition::Pas_une_date:
            MsgBox(Message_date_edition(controle.verdict), platform::Boutons::Ok, platform::Icone::Exclamation);
            // The field is corrected but the print still stops, so the user sees the new date
            // before starting again.
            date_texte = Texte_date_edition(aujourdhui);
            return false;
        case Verdict_date_edition::Future:
            MsgBox(Message_date_edition(controle.verdict), platform::Boutons::Ok, platform::Icone::Exclamation);
            return false;
        case Verdict_date_edition::Ancienne:
            if (MsgBox(Message_date_edition(controle.verdict), platform::Boutons::OuiNon, platform::Icone::Question) ==
                Reponse::Non)
                return false;
            break;
        case Verdict_date_edition::Valide: break;
    }
    date_edition = controle.date;
    return true;
}

// The date is checked before the scale question, so date_edition may already be set when that
// question stops the print. `demande` is both input and output: the caller has to take its date,
// copies and flag back even after false.
bool Verifie_impression_station(Demande_impression_station& demande, const QDate& aujourdhui) {
    if (demande.selectionnees <= 0) {
        MsgBox(QStringLiteral("Choisissez d'abord au moins un code produit !"), platform::Boutons::Ok,
               platform::Icone::Exclamation);
        return false;
    }
    if (!Verifie_date_impression(demande.date_texte, aujourdhui)) return false;
    if (demande.etiquette_changee) {
        // Cleared before asking, so the question comes once for a newly chosen label; with a
        // single copy the flag is used up without a question.
        demande.etiquette_changee = false;
        if (demande.copies > 1 &&
            MsgBox(QStringLiteral(
                       "Vous avez sélectionné plus d'une étiquette, êtes-vous certain que l'échelle est correcte ?"),
                   platform::Boutons::OuiNon, platform::Icone::Question) == Reponse::Non) {
            demande.copies = 1;
            return false;
        }
    }
    return true;
}

// `dessinees` counts the pages of the open document, `imprimees` the labels finished. An entry
// that cannot be read, or whose series is abandoned after the trial copy, is not counted, and the
// loop goes on with the next one. The date and copy checks are left to the caller.
int Imprime_entrees_station(const Impression_station& impression, const Suivi_impression_station& suivi) {
    const bool seule = impression.entrees.size() == 1;
    const bool multi = foundation::configuration_site.GESTION_MULTI_ETIQUETTES;
    int imprimees = 0;
    int dessinees = 0;  // pages of the open document
    for (const Entree_station& entree : impression.entrees) {
        factories::Lit_masques(factories::CODE_USINE);
        const QString code = Code_entree(entree.texte);
        const QString langue = Langue_entree(entree.texte, impression.source.formulation);
        suivi.progression(QStringLiteral("Impression etiquette ") + code);
        echelle_impression = impression.echelle / 100.0;
        // An entry of a stored label without a label code has no key to store anything under.
        if (seule && !entree.texte.startsWith(debut_oubli_code)) {
            // Remembered for the next print of the label; one not remembered is only journaled, the
            // label printing all the same at what was chosen.
            const bool echelle =
                Enregistre_echelle_etiquette(int16_t(factories::CODE_USINE), code, langue, int16_t(impression.echelle));
            // A separate call rather than one joined by &&, so a scale that could not be stored
            // does not keep the mask from being tried.
            const bool masque =
                Enregistre_masque_etiquette(int16_t(factories::CODE_USINE), code, langue, impression.masque);
            foundation::Ecrit_journal(
                echelle && masque
                    ? QStringLiteral("Caractéristiques d'impression de l'étiquette enregistrées !")
                    : QStringLiteral("Caractéristiques d'impression de l'étiquette non enregistrées : ") + code);
        }
        Lignes_simplifiees lignes;
        if (!Lit_etiquette_station(entree, impression.source, echelle_impression, impression.suppl, false, lignes))
            continue;
        const int16_t no_masque = Prepare_masque(impression.masque);

        // For 60 copies the passes are 1 then 60, so 61 pages come out when the trial copy is
        // accepted; for 20 there is one pass of 20.
        const std::vector<int> passes = Passes_copies(impression.copies);
        bool abandonnee = false;
        for (size_t passe = 0; passe < passes.size() && !abandonnee; ++passe) {
            const int n = passes[passe];
            // Reset per pass and not per copy: what the first copy puts here is still there for
            // the following ones, while the full series after a trial starts afresh.
            reponses_champs.clear();
            nb_reponses_champs = 0;
            for (int copie = 1; copie <= n; ++copie) {
                if (!multi) suivi.compteur(copie, n);
                platform::Fixe_orientation(platform::Orientation::Portrait);
                emplacement_etiquette = 1;
                Page_suivante(dessinees);
                // Each copy draws from its own duplicate, so a change made to the lines while
                // drawing cannot reach the next copy.
                Lignes_simplifiees dessin = lignes;
                Imprime_etiquette_KELPO_simplifiee(dessin, Papier(no_masque, copie > 1));
            }
            // The first copy of a long series goes out alone, to be checked before the others.
            if (passes.size() > 1 && passe == 0) {
                // The document is closed just below, along with any earlier labels still in it, so
                // the next pass must begin without asking for a new page.
                dessinees = 0;
                // When closing the document fails, the || stops there: the series is abandoned
                // without asking about a copy that may not have come out.
                abandonnee = !Termine_impression_etiquettes() ||
                             MsgBox(QStringLiteral("Le premier exemplaire de la série a été imprimé, est-il correct ?"),
                                    platform::Boutons::OuiNon, platform::Icone::Question) == Reponse::Non;
                if (abandonnee) MsgBox(QStringLiteral("L'impression a été abandonnée !"));
            }
        }
        if (!abandonnee) ++imprimees;
    }
    if (dessinees > 0) Termine_impression_etiquettes();
    suivi.compteur(0, 0);
    suivi.progression(QString());
    return imprimees;
}

bool Lit_etiquette_numero(const QString& numero, double echelle, const Supplementation_choisie& suppl,
                          Lignes_simplifiees& lignes) {
    bool entier = false;
    // The whole text must be a number: " 12 " gives 12, "12a" leaves `entier` false, and "-5" is
    // converted but refused afterwards as not positive.
    const int32_t n = numero.trimmed().toInt(&entier);
    lignes.clear();
    return entier && Lit_etiquette_stockee_station(n, echelle, suppl, lignes);
}

bool Imprime_numero_station(const QString& numero, int echelle, const QString& masque) {
    emplacement_etiquette = 1;
    Lignes_simplifiees lignes;
    if (!Lit_etiquette_numero(numero, echelle / 100.0, {}, lignes)) {
        MsgBox(QStringLiteral("Code étiquette inconnu dans ORBEN !"), platform::Boutons::Ok,
               platform::Icone::Exclamation);
        return false;
    }
    if (formula::largeur_etiquette != 0) {
        platform::Fixe_orientation(platform::Orientation::Portrait);
        const int16_t no_masque = masque.trimmed().isEmpty() ? 0 : factories::Renvoie_no_masque(masque);
        Imprime_etiquette_KELPO_simplifiee(lignes, Papier(no_masque, false));
        Termine_impression_etiquettes();
    }
    return true;
}

QString Remet_date_edition(const QString& date_texte, const QDate& aujourdhui) {
    const Controle_date_edition controle = Controle_date(date_texte, aujourdhui);
    // Days are compared, not texts, so today typed in another accepted form is returned as typed.
    // A text that is not a date gives a null date, which differs from today, and is replaced too.
    if (controle.date == aujourdhui) return date_texte;
    MsgBox(QStringLiteral("Je remets la date d'édition à aujourd'hui !"));
    return Texte_date_edition(aujourdhui);
}

// abandon_impression serves as the stop flag: reset here, tested before each entry and set when
// `montre` gives false. The label on which the user abandons still counts as shown, since the
// count goes up before the call.
int Apercu_entrees_station(const Entrees_station& entrees, const Source_station& source, int echelle,
                           const Supplementation_choisie& suppl,
                           const std::function<void(const QString& texte)>& progression,
                           const Montre_apercu_station& montre) {
    abandon_impression = false;
    echelle_impression = echelle / 100.0;
    int montrees = 0;
    for (qsizetype i = 0; i < entrees.size() && !abandon_impression; ++i) {
        nb_reponses_champs = 0;
        progression(QStringLiteral("Impression étiquette ") + Code_entree(entrees[i].texte));
        Lignes_simplifiees lignes;
        const bool lu = Lit_etiquette_station(entrees[i], source, echelle_impression, suppl, true, lignes);
        if (lu && foundation::mode_debogage) MsgBox(QStringLiteral("Etiquette simplifiée..."));
        if (lu) {
            ++montrees;
            // `suivant` goes by position, not by what can be read: with three entries it is true
            // for the first two, even if the third then gives no line.
            if (!montre(lignes, i + 1 < entrees.size())) abandon_impression = true;
        }
        progression(QString());
    }
    return montrees;
}

}  // namespace labels
