#pragma once
// The rules of the label-sending settings window, without the window: the format lists, the
// origin and destination types of its option groups, what each choice shows and hides, the
// section-extraction code and the checks of its destinations.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "factories/editor/editor_rules.h"

namespace label_delivery {

// Formats of the label files the factory takes in, and of each destination's files.
QStringList Formats_origine_etiquettes();
QStringList Formats_destination_etiquettes();

// The option groups: tab 0 is the origin, tabs 1 (bulk) and 2 (bag) the destinations. Each option
// is a control array ("OPT_orben") with its caption and the type it stores.
struct Option_etiquettes {
    QString controle;
    QString libelle;
    QString type;
};
const std::vector<Option_etiquettes>& Options_etiquettes(int onglet);

// What choosing the type `type` on tab `onglet` shows and hides (objectNames with their index).
std::vector<factories::Effet_affichage> Effets_type_etiquettes(const QString& type, int onglet);

// The caption of the "send to the sales representatives" boxes, by the site's document settings.
QString Libelle_envoi_commerciaux(bool word_present, bool impression_pdf);

// EXTRACTION_10001_10004: 1 for section 10001, 2 for 10004, 3 for both.
int Extraction_sections(bool section_10001, bool section_10004);
bool Extrait_10001(int extraction);
bool Extrait_10004(int extraction);

// A folder box read back: trimmed, with a final "/" (an empty box gives "/").
QString Dossier_saisi_etiquettes(const QString& texte);

// What Valider checks of one destination: its chosen type, its e-mail box and its FTP box.
struct Destination_etiquettes_saisie {
    QString type;
    QString email;
    QString ftp;
};
// Trims each e-mail box, then the first refusal's message, bulk before bag, hidden tab included;
// std::nullopt when both pass.
std::optional<QString> Verifie_destinations_etiquettes(std::array<Destination_etiquettes_saisie, 2>& destinations);

}  // namespace label_delivery
