#pragma once
// Formula documents: the formulas of an RJE file laid out for people (preparation, mixing and
// set-up sections with their analyses), as one document model written as RTF under the name the
// caller gives (".DOC" included) and rendered on the printer through the printing layer.
//
// "Word output" (WORD_PRESENT) is the same writer working on the site's model MODELE_RJE.DOC of the
// model folder: an RTF model is copied and the sections are added to it in the Word layout (the
// model's own header, fonts and margins kept); a binary Word model cannot be read here and is
// reported as not usable, the document then being written without it.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "formula/record/formula_record.h"

namespace formats {

// The kinds of formula document (FORMAT_FICHIER_FORM_DEST and its factory twin).
inline const QString doc_pr = QStringLiteral("DOC(PR)");
inline const QString doc_mix = QStringLiteral("DOC(MIX)");
inline const QString doc_tot = QStringLiteral("DOC(TOT)");
inline const QString doc_mp = QStringLiteral("DOC(MP)");
inline const QString doc_fp = QStringLiteral("DOC(FP)");

// Whether the kind names a document laid out by this writer (the four above and DOC(FP), which
// takes the preparation layout).
bool Type_document_connu(const QString& type);

// The two layouts of the lines: the RTF file written alone, or the document completed from the
// site's model (leading tabs that the model's tab stops place, analyses always in the preparation
// section).
enum class Sortie_document { Rtf, Word };

// One paragraph of the document model: a line of text (tabs included) in Courier New, or a page
// break.
struct Paragraphe_document {
    QString texte;
    double taille = 10;  // points
    bool saut_page = false;
    bool operator==(const Paragraphe_document&) const = default;
};
using Paragraphes = QList<Paragraphe_document>;

// What the layouts read of the current factory and the clock.
struct Contexte_document {
    QString NOM_USINE;
    bool site_30 = false;  // CODE_USINE_ORBEN 30: the key line and the rounded column of the set-up section
    QDateTime maintenant;
};
// The current factory's name and site, and the program clock.
Contexte_document Contexte_courant();

// The width of the code column: the longest management code among the lines (0 when all are empty).
int Largeur_codes(const formula::Type_formule& formule);

// The formula key of the set-up section: the XOR of the bytes of S (the sum over the lines of the
// percentage in hundredths times the factory code, plus the family code). A negative S, or one
// beyond 32 bits, is taken as its 32-bit two's complement.
int16_t Renvoie_cle_formule(const formula::Type_formule& formule);

// The analyses section: heading, rule, then the nutrients two to a row (i beside i + h). A size
// below 10 puts one more tab before every line.
Paragraphes Paragraphes_analyses(const formula::Type_formule& formule, double taille, Sortie_document sortie);

// Every section of one formula for a kind, in the kind's order, with the page breaks inside the
// kind (DOC(TOT)) and, unless `dernier`, the page break that ends the formula. An unknown kind
// gives nothing.
Paragraphes Paragraphes_formule(const formula::Type_formule& formule, const QString& type, bool dernier, bool analyses,
                                Sortie_document sortie, const Contexte_document& contexte);

// The paragraphs as RTF paragraph lines, Courier New (font `police`), each at its size.
QStringList Lignes_rtf(const Paragraphes& paragraphes, int police = 3);

// Appends the sections of one formula to the RTF file at `chemin` (its header already written);
// `dernier` closes the document with "}" whatever the kind, so the file is always whole. False when
// the file cannot be written.
[[nodiscard]] bool Ecrit_formule_document(const formula::Type_formule& formule, const QString& chemin,
                                          const QString& type, bool dernier, bool analyses);
// Appends the analyses section at a size (0 means 10) to the RTF file at `chemin`.
[[nodiscard]] bool Ecrit_analyses_document(const formula::Type_formule& formule, double taille, const QString& chemin);

// The site's model: missing, an RTF document (usable), or something else (a binary Word document).
enum class Etat_modele { Absent, Rtf, Inutilisable };
// The model file MODELE_RJE.DOC of the model folder (found without regard to case).
QString Chemin_modele_rje();
Etat_modele Etat_modele_rje(const QString& chemin);
// The message that says the model cannot serve.
QString Message_modele_inutilisable(const QString& chemin);

// Writes `cible` as the RTF model with the paragraphs added at its end (or at its start), in the
// model's Courier New (added to its font table when missing). False when the model cannot be read
// or the target written.
[[nodiscard]] bool Ecrit_document_sur_modele(const QString& modele, const QString& cible,
                                             const Paragraphes& paragraphes, bool au_debut,
                                             bool marges_mise_en_place = false);

// The whole document of an RJE file: the target becomes the one attachment; RTF output, or the Word
// output on the site's model (printed when asked). False when nothing could be written.
[[nodiscard]] bool Ecrit_document_formules(const QString& chemin_rje, const QString& cible, const QString& type,
                                           bool imprimer, bool analyses, QStringList& fichiers_joints);

// Prints the formulas of an RJE file through the site's Word model, as the word processor did: the
// document is written as the work file REP_TEMP + "TOTO.DOC", printed, then removed. False when
// it could not be written.
bool Imprime_document_word(const QString& chemin_rje, const QString& type, bool analyses);

// Prints the paragraphs with the printing layer, tabs at every 12.5 mm, a new page when a page is
// full or at a page break; the document is left open for the caller to end.
void Imprime_paragraphes(const Paragraphes& paragraphes);

// There is no word processor to take or leave: the document writer is always at hand. Kept so
// callers that once took Word still read the same.
void Ouverture_word();
void Fermeture_word();

}  // namespace formats
