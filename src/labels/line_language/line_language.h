#pragma once
// The small language of label lines: forms in a line's text that are resolved only when the label
// is printed.
//
//   #DD/M1/YY#, #DD/MM/YYYY#     the print date, plus a number of months (one digit, "M" for none)
//   DATE(format)                 the current date and time in that format ("dd/mm/yyyy hh:nn")
//   DD/MM/YY, DD/MM/YYYY + 6 M   the print date plus an offset (D, W, Y days, M months, Q
//                                quarters, H hours, N minutes, S seconds; months when the line
//                                ends after the number)
//   MM/YY, /YY                   the same, as month and year, or as a date
//   §DD/MM/YY                    a date the operator confirms
//   [S]                          removed (it only kept a date from the forms above)
//   DDMMYY, DDMMYYHH, DDMMYYHHMM, DDMMYYHHMMSS, DDMMYYHH24MI   the current date and time
//   §LOT, §LOT_NR, §DESCR, §DUREEM, §DUREEJ, §QUANTITE, §ORDNR   fields the operator types
//   BARCODE(data), ñ             a barcode and the Greek alpha, drawn by the line output
//
// Forms are found without regard to case. The interpretation is a text transformer: the text,
// the print date, the clock, the site, the skip flag and the answers already given come in, the
// text comes out; the operator is asked through the program's input boxes (platform/ui/messages.h).
// The answers given are kept in the answer store, so the following copies of a label print the
// same values without asking again. The answers to the "§" fields are not read for forms again
// (the fields come last); a confirmed date is typed in before the later forms are looked for.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace labels {

// The answers to the "§" fields of one print.
struct Reponses_champs {
    int no_champ_courant = 0;  // ordinal of the last field met in this drawing of the label
    QStringList reponses;      // the answer of ordinal n is element n - 1
    int nb_reponses = 0;       // ordinals 1 .. nb_reponses have an answer
    bool lot_saisi = false;    // a batch number was given in this drawing of the label
};

struct Contexte_ligne_etiquette {
    QDate date_edition;    // base of the computed dates
    QDateTime maintenant;  // "the current date and time" of DATE( and DDMMYY
    QString code_site;     // CODE_USINE_ORBEN: site 41 needs its batch number, site 62 names months
};

// Resolves the forms of a label line. With `passer` (the factory skips the "§" paragraphs) each
// date form is resolved at most once, DDMMYY is left alone, nothing is asked, and a line that
// holds a "§" field comes back empty.
QString Interprete_texte_etiquette(const QString& texte, bool passer, const Contexte_ligne_etiquette& contexte,
                                   Reponses_champs& reponses);

// The same on the label print state (print_state.h): date_edition (today while it is not set), the
// clock, the current factory's site and the answers of the print in progress.
QString Interprete_ligne_etiquette(const QString& texte, bool passer);

// The first DATE( form of a text replaced by the current date and time in its format
// ("dd/mm/yyyy" when it is blank); a form without ")" runs to the end of the text.
QString Remplace_date_courante(const QString& texte, const QDateTime& maintenant);

// What a line becomes in a document:
//  - Texte: plain text, each run of ten blanks or more (the first run met, and every other run of
//    exactly its length) turned into a TAB; for a word processor that types it, or a text file.
//  - Rtf: the same as RTF text ("\", "{", "}" escaped, letters beyond ASCII as \'hh, the TABs as
//    \tab), to be put into a paragraph of an RTF document as it stands.
//  - Selon_site: Texte where a word processor is present (WORD_PRESENT), else Rtf.
// The first "ñ" becomes "Alpha"; a BARCODE( form stays as text.
enum class Forme_document { Selon_site, Texte, Rtf };
QString Renvoie_texte_ligne_etiquette(const QString& texte, bool passer,
                                      Forme_document forme = Forme_document::Selon_site);
// The same for a line already interpreted, with the clock given: plain text, or RTF text.
QString Texte_document_ligne(const QString& ligne, const QDateTime& maintenant, bool rtf);

}  // namespace labels
