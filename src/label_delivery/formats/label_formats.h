#pragma once
// The label destination formats other than the plain .LLB files: the label files of a sending
// converted into the destination's format (FORMAT_FICHIER_ETIQ_DEST), written into its folder,
// then uploaded or left for the mail by the destination's channel ("TEXTE", "EMAIL" or "FTP").
// Plain data with lookups, as the formula formats' table: the batch (sending/label_batch.h) finds
// the format of a destination here.
//
// Families:
//  - text files: ETQ (one per label), LIM (one for all), ALL and KELPO (one fixed file, the
//    formula's record before each label's tagged lines), ZEFT (one per label);
//  - documents: DOC and RTF, written by the program (RTF), or a PDF through the label printing;
//  - label printers: DMP, ETI and NC.
//
// A label counts as delivered once its file is written into the destination folder ("TEXTE"),
// uploaded ("FTP"; a failed upload waits in the address's pending folder, transfer/dispatch/
// pending_ftp.h, with the labels it carries, which are counted when it leaves), or mailed (the
// batch's mail, "EMAIL"). A file that cannot be written, or neither uploaded nor kept for the next
// send, is said, its label stays in the sending's folder and the next labels go on.
#include <QString>
#include <vector>

#include "label_delivery/sending/label_batch.h"

namespace label_delivery {

// The destination file name setting (NOM_FICHIER_ETIQ_DEST) read for a format:
//  - "*.EXT": one file per label, extension ".EXT";
//  - "NAME.EXT" or "NAME": one fixed file NAME + ".EXT" (or "." + format), unless NAME is "*", ""
//    or "$NOM", which give one file per label.
// For DOC and RTF, a fixed or bare name's ".DOC" becomes ".RTF" without a word processor.
struct Nom_destination {
    QString base;
    QString extension;  // with its "."
    bool fixe = false;
    bool operator==(const Nom_destination&) const = default;
};
Nom_destination Regle_nom_destination(const QString& reglage, const QString& format, bool word_present);

// What became of a destination's labels, for the batch.
enum class Issue_format {
    Traitee,      // the labels were handled (each delivered, or said why not)
    Impossible,   // the destination's settings cannot give a file: nothing was sent (said)
    Arret_envoi,  // the sending stops here (a missing document model): the label files stay
};

enum class Famille_format { Texte, Document, Imprimante };

struct Format_etiquette {
    QString code;
    Famille_format famille;
    Issue_format (*envoi)(Envoi_etiquettes& envoi, int i);
};

// Every format, in the table's order.
const std::vector<Format_etiquette>& Formats_etiquette();
// The format of that code (exact, as the factory settings hold it), or nullptr.
const Format_etiquette* Format_etiquette_de(const QString& code);

}  // namespace label_delivery
