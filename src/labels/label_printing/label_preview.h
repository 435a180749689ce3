#pragma once
// The label preview and print of the transfer window, and the print of the label the preview
// window shows: where a label's lines come from, and the series of previews that "&Abandon" stops.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "labels/label_file/label_file.h"
#include "labels/label_printing/label_printing.h"

namespace labels {

// A supplemented label's supplementation code, code and name (all empty for another label).
struct Supplementation_etiquette {
    QString code_suppl;
    QString code;
    QString nom;
    bool operator==(const Supplementation_etiquette&) const = default;
};

// A label of the transfer window's list: its product code and, for a label stored in the
// formulation system, its number and its formula's number; a supplemented label of that formula
// also carries its supplementation.
struct Etiquette_liste {
    QString code;
    int32_t numero = 0;
    bool stockee = false;  // stored in the formulation system, else a label file of a folder
    QString fichier;       // a label file's own name in its folder, when its list line kept it
    QString formule;
    Supplementation_etiquette suppl;
    bool operator==(const Etiquette_liste&) const = default;
};
// The labels of the list's lines as the factory's label origin (TYPE_ORIGINE_ETIQ) lays them out:
// "ORBEN" the stored labels of the label list, any other origin the label files of the text-file
// list (the code in the first 12 characters; `fichiers`, when given, each line's own file).
std::vector<Etiquette_liste> Etiquettes_de_lignes(const QStringList& lignes, const QString& origine,
                                                  const QStringList& fichiers = {});

// The supplemented labels of a stored label's formula ("Etiquettes suppl."): one per supplemented
// formula whose label code is a stored label's number, in the table's order.
std::vector<Etiquette_liste> Etiquettes_supplementees(const Etiquette_liste& base);

// The lines of a label: the stored label simplified (scale 1, no file, with its supplementation),
// or the label file `dossier` + its own .LLB file (else code + ".LLB"). False when it gives no line (after a message for a
// stored label).
bool Lignes_etiquette(const Etiquette_liste& etiquette, const QString& dossier, Lignes_simplifiees& lignes);

// The stored label `numero` simplified without a file and printed on the printer, scale 1, 3 mm
// from the top left corner, without a mask, the document ended ("&Imprimer" of the preview).
// False when it gave no line or the printer failed (after a message).
bool Imprime_etiquette_stockee(int32_t numero, const Supplementation_etiquette& suppl = {});

// On paper: a label 3 mm from the top left corner of its page, scale 1, on the mask `no_masque` of
// the open factory (0: none).
Impression_etiquette Impression_papier(int no_masque);
// Ends the printer's document of labels; false after a message when the print failed.
bool Termine_impression_etiquettes();

// The transfer window's "&Imprimer" of labels: each label (the label files read from `dossier`)
// on the printer at scale 1, 3 mm from the top left corner, on the mask `no_masque` of the open
// factory (0: none), in one document. Gives the number of labels printed.
int Imprime_etiquettes(const std::vector<Etiquette_liste>& etiquettes, const QString& dossier, int no_masque);

// One preview of a series: draws the label (its stored number given) and shows it; the series
// stops once abandon_impression is set.
using Montre_apercu = std::function<void(const Lignes_simplifiees& lignes, const Etiquette_liste& etiquette)>;
// The progress caption of the window the series is shown over: a text to show, empty to hide it.
using Avance_apercu = std::function<void(const QString& texte)>;
// The transfer window's "A&percu": each label (the label files read from `dossier`) read and
// handed to `montre`, followed, with `supplementees`, by the supplemented labels of its formula,
// until the user abandons. While a label of the list and its supplemented labels are read and
// shown, `avance` gets "Aperçu étiquette " and its code; it gets an empty text after them. Gives
// the number of labels shown.
int Apercu_etiquettes(const std::vector<Etiquette_liste>& etiquettes, const QString& dossier, bool supplementees,
                      const Montre_apercu& montre, const Avance_apercu& avance = {});

}  // namespace labels
