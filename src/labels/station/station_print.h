#pragma once
// The label station's printing and preview: each selected label of the list read from its source,
// then drawn on its own page of the current printer, at the station's scale, on the chosen mask,
// with its print date; or drawn into the preview window.
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "labels/label_file/label_file.h"
#include "labels/station/station_rules.h"
#include "labels/station_list/station_list.h"

namespace labels {

// Where the station's entries come from: the factory's label origin (Formulation: "ORBEN",
// "FERU", any other a folder), and the folder of the folder source.
struct Source_station {
    QString formulation;
    QString dossier;
};

// Reads the label of a list entry into `lignes`; false when it gives no line. "ORBEN": the stored
// label simplified at `echelle` with the supplemented formula chosen (an "Oubli CodeAdm" entry
// has none); "FERU": the imported label of the entry's index (the latest for a preview); a
// folder: the entry's own file, a label file or a label sheet, at `echelle` (an entry without a
// file, whose name could not be read, says so).
bool Lit_etiquette_station(const Entree_station& entree, const Source_station& source, double echelle,
                           const Supplementation_choisie& suppl, bool apercu, Lignes_simplifiees& lignes);

// The stored label whose number was typed, simplified at `echelle` (0: 1); false when the text is
// not a whole number or names no label with lines.
bool Lit_etiquette_numero(const QString& numero, double echelle, const Supplementation_choisie& suppl,
                          Lignes_simplifiees& lignes);

// The checks before a print of the selected entries, in order: a selection, a print date that is
// a date (else the field `date_texte` goes back to today), not in the future, confirmed when very
// old, and with several copies of a label just chosen, the scale confirmed (else the copies go
// back to 1). Sets date_edition. False to stop, after its message.
struct Demande_impression_station {
    int selectionnees = 0;
    QString date_texte;
    int copies = 1;
    bool etiquette_changee = false;
};
bool Verifie_impression_station(Demande_impression_station& demande, const QDate& aujourdhui);
// The print date's checks alone (a typed label number has no selection nor copies).
bool Verifie_date_impression(QString& date_texte, const QDate& aujourdhui);

// What the station shows during a print: the label being printed (empty: the progress hidden), and
// the copy being drawn of how many (0 of 0: the counter hidden).
struct Suivi_impression_station {
    std::function<void(const QString& texte)> progression = [](const QString&) {};
    std::function<void(int copie, int total)> compteur = [](int, int) {};
};

struct Impression_station {
    Entrees_station entrees;  // the selected entries, in list order
    Source_station source;
    int echelle = echelle_defaut;  // the scale bar, percent
    QString masque;                // the mask chosen (" AUCUN" or empty: none)
    Supplementation_choisie suppl;
    int copies = 1;
};
// Prints the entries in one document, one label a page (a series of more than 50 copies prints its
// first copy alone, asks whether it is right, then prints them all). A single label's scale and
// mask are stored for it. Gives the number of labels printed. The caller puts the printer back.
int Imprime_entrees_station(const Impression_station& impression, const Suivi_impression_station& suivi);

// The print of a stored label whose number was typed ("OK"): read, simplified at the scale,
// printed on the chosen mask. False after "Code étiquette inconnu dans ORBEN !" when the text
// names no label that can be read.
bool Imprime_numero_station(const QString& numero, int echelle, const QString& masque);

// The end of every print: the print date goes back to today, saying so, when it was another day.
// Gives the field's new text.
QString Remet_date_edition(const QString& date_texte, const QDate& aujourdhui);

// One label of a preview series: the lines to draw; `suivant` tells whether a later entry follows.
// Gives false once the user has abandoned the series.
using Montre_apercu_station = std::function<bool(Lignes_simplifiees& lignes, bool suivant)>;
// The preview of the entries: each read (a stored label simplified at scale 1, with the
// supplemented formula; a file at the station's scale) and handed to `montre` until the user
// abandons; entries without lines are passed over. Gives the number shown.
int Apercu_entrees_station(const Entrees_station& entrees, const Source_station& source, int echelle,
                           const Supplementation_choisie& suppl,
                           const std::function<void(const QString& texte)>& progression,
                           const Montre_apercu_station& montre);

}  // namespace labels
