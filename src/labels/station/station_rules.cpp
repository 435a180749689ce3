/*
 * Holds the station's decisions as functions of their arguments alone, without window or shared
 * state, so the same input gives the same answer. Printing builds on the date verdict and the
 * passes, the window on the conversions between fields and values.
 */
#include "labels/station/station_rules.h"

#include <algorithm>

#include "foundation/services/date_helpers.h"

namespace labels {

QString Texte_date_edition(const QDate& jour) { return jour.toString(QStringLiteral("dd/MM/yyyy")); }

// Today is valid, tomorrow is Future; a date exactly 300 days back is still Valide and 301 days
// back is Ancienne. Pas_une_date comes with a null date.
Controle_date_edition Controle_date(const QString& texte, const QDate& aujourdhui) {
    const auto lue = foundation::Lit_date_texte(texte.trimmed());
    if (!lue) return {Verdict_date_edition::Pas_une_date, {}};
    const QDate date = lue->date();
    if (date > aujourdhui) return {Verdict_date_edition::Future, date};
    if (date < aujourdhui.addDays(-jours_date_ancienne)) return {Verdict_date_edition::Ancienne, date};
    return {Verdict_date_edition::Valide, date};
}

QString Message_date_edition(Verdict_date_edition verdict) {
    switch (verdict) {
        case Verdict_date_edition::Pas_une_date:
            return QStringLiteral("Vérifiez la date au dessus du bouton <Imprimer>");
        case Verdict_date_edition::Future:
            return QStringLiteral("La date au dessus du bouton <Imprimer> ne peut être postérieure à aujourd'hui !");
        case Verdict_date_edition::Ancienne:
            return QStringLiteral(
                "La date au dessus du bouton <Imprimer> est très ancienne, êtes-vous sur d'imprimer une étiquette "
                "à cette date ?");
        case Verdict_date_edition::Valide: break;
    }
    return {};
}

// True at 06:59, false from 07:00.
bool Date_edition_a_remettre(const QDateTime& maintenant) { return maintenant.time().hour() < heure_fin_remise_date; }

std::optional<int> Option_echelle(int echelle) {
    const auto o = std::find(echelles_options.begin(), echelles_options.end(), echelle);
    if (o == echelles_options.end()) return std::nullopt;
    return int(o - echelles_options.begin());
}

// Both ends are included: 60 and 160 are kept, while 0, 59 or 161 give 100.
int Echelle_montree(int echelle_stockee) {
    return echelle_stockee >= echelle_minimum && echelle_stockee <= echelle_maximum ? echelle_stockee : echelle_defaut;
}

std::optional<int> Entree_commencant_par(const QStringList& entrees, const QString& texte) {
    const QString cherche = texte.toUpper();
    if (cherche.isEmpty()) return std::nullopt;
    for (int i = 0; i < entrees.size(); ++i)
        if (entrees[i].startsWith(cherche)) return i;
    return std::nullopt;
}

// 50 copies give {50}, 51 give {1, 51}, and 0 or less gives {1}.
std::vector<int> Passes_copies(int copies) {
    const int n = std::max(copies, 1);
    if (n > copies_sans_essai) return {1, n};
    return {n};
}

// Supplementation_de_texte cuts at the same width, so the two change together and a code must fit
// in it.
QString Entree_supplementation(const QString& code_gescom, const QString& nom) {
    return code_gescom.leftJustified(largeur_code_supplementation) + nom;
}

Supplementation_choisie Supplementation_de_texte(const QString& texte) {
    if (texte.isEmpty() || texte == aucune_supplementation) return {};
    // "AB12" padded to 10 characters and followed by "Vanille" splits back into those two texts.
    return {texte.left(largeur_code_supplementation).trimmed(), texte.mid(largeur_code_supplementation).trimmed()};
}

}  // namespace labels
