#pragma once
// The stored labels of one formula (SP number) of the formulation system, or of the formula
// behind a management article code, edited before a date (within the year before it, when asked);
// and a stored label sent to the factory again.
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/system/program_state.h"

namespace labels {

struct Critere_recherche_etiquette {
    bool par_article = false;  // the value is a management article code, not a formula number
    QString valeur;
    QString date_texte;       // edited before the end of this day
    bool moins_un_an = true;  // and not before the same day a year earlier
};

// A stored label found: a row of the result grid.
struct Etiquette_trouvee {
    QString numero;  // the stored label number
    QString date;
    QString version_etiquette;
    QString code;     // the product code
    QString produit;  // the product name
    QString version_produit;
    bool operator==(const Etiquette_trouvee&) const = default;
};

struct Resultat_recherche_etiquette {
    bool lignes_lues = false;  // the statement returned rows (the grid shows, even empty)
    std::vector<Etiquette_trouvee> etiquettes;
};

// The search; nothing after its message when the criteria are missing or wrong, or no
// formula has that article code. A statement that fails gives no row.
std::optional<Resultat_recherche_etiquette> Cherche_etiquettes(const Critere_recherche_etiquette& critere,
                                                               const QDate& aujourdhui);

// Hands the label files of a folder to the label sending (the mineral-order files, "CM*", with
// `mineral`); set by the program's wiring, the sending being a later part of the program.
using Envoi_dossier_etiquettes = std::function<void(const QString& dossier, bool mineral)>;
#define LABELS_RECHERCHE(X) X(Envoi_dossier_etiquettes, Envoi_etiquettes_dossier, nullptr)
PIRANDEL_VARIABLES_PROGRAMME(LABELS_RECHERCHE)

// "Envoyer": after the user confirms, the stored label is simplified into the work folder under
// its product code, then every label file of the work folder goes to the factory (a product code
// beginning with "CM" sends as a mineral order). False when nothing was sent.
bool Renvoie_etiquette(int32_t numero, const QString& code_produit);

}  // namespace labels
