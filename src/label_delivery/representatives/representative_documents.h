#pragma once
// A label as a readable document for the sales representatives: routed by the product sequence of
// the label to the folder the factory gives that sequence (or the folder of every sequence, " TOUS"),
// written as RTF and mailed to each representative who follows the sequence in the factory.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>

#include "labels/label_file/label_file.h"

namespace label_delivery {

// The folder of the sequence in the current factory (DESTINATION_SEQUENCE), or an empty text. A
// factory with a " TOUS" destination answers that one whatever the sequence, and `sequence`
// becomes " TOUS". Failures of the own database throw platform::Erreur_base.
QString Renvoie_destination_sequence(QString& sequence);
// The e-mail addresses of the representatives who follow the sequence in the current factory
// (every representative of the factory for " TOUS"), in the order of their codes, those without an
// address left out. Empty when the base cannot be read (journaled).
QStringList Renvoie_courriels_sequence(const QString& sequence);

// The label's RTF document: the fonts of its lines in order of first use as the font table, then
// one paragraph a line (its font, its size times `facteur`, bold, italic, a right indent from its
// width unless it is 170 mm) with its text escaped. `textes`: each line's text as the document
// shows it, one per line, as plain text (labels::Renvoie_texte_ligne_etiquette, Forme_document::Texte):
// the writer escapes it.
QByteArray Document_rtf_etiquette(const labels::Lignes_simplifiees& lignes, const QStringList& textes,
                                  double facteur = 1);
// Several labels in one document, each as above, a page break between two; the font table holds the
// fonts of every label.
struct Etiquette_document {
    labels::Lignes_simplifiees lignes;
    QStringList textes;
    double facteur = 1;
};
QByteArray Document_rtf_etiquettes(const std::vector<Etiquette_document>& etiquettes);

// A representative who follows a sequence in the current factory.
struct Commercial_sequence {
    QString nom;
    QString email;  // empty: he gets no mail
};
// The representatives who follow the sequence in the current factory (every representative of the
// factory for " TOUS"), in the order of their codes. Empty when the base cannot be read (journaled).
std::vector<Commercial_sequence> Renvoie_commerciaux_sequence(const QString& sequence);

// Where a label's document goes, and to whom.
struct Route_document {
    QString chemin;                // empty: nowhere
    QStringList adresses;          // who gets it by mail
    QStringList commerciaux = {};  // the names of the representatives who follow its sequence
};
// The route of the RTF document of a label whose product sequence is `sequence` (" TOUS" when it
// has none): the sequence's folder + code + ".rtf", or the work folder when the sequence has no
// folder but someone follows it; nowhere when nobody would see the document.
Route_document Route_document_rtf(const QString& sequence, const QString& code_produit);

// What the mails of the documents gave that the user is to be told: gathered over a label send and
// said once at its end (Message_documents_en_attente), or said by each mailing when none is given.
struct Documents_a_dire {
    bool essaye = false;                // documents were mailed (the waiting ones tried)
    std::map<QString, QString> causes;  // why a document of the queue did not leave, by its folder
    QStringList textes;                 // documents that could neither leave nor wait, and the like
};
// What the user is told: the documents that wait in the mail queue now, each with whom it misses
// and why, and when they will leave; then the texts gathered. Empty when nothing was mailed or
// nothing is to be said.
QString Message_documents_en_attente(const Documents_a_dire& a_dire);

// The documents that wait in the work folder's mail queue from earlier sends, sent now: a label
// send that makes no document of its own still delivers them, as its message promised. What it
// gives is gathered in `a_dire`. Nothing is done when none waits.
void Envoie_documents_en_attente(Documents_a_dire& a_dire);

// Writes the document at the route's path and mails it to each address
// ("Envoi d'étiquette", the label as the one item). False after a message when it cannot be
// written: nothing is mailed then. The mail goes through the work folder's mail queue
// (foundation/services/mail_queue.h), with a copy of the document: the documents that wait from
// earlier sends leave first, one of the same name waiting for an address gives way to this one, and
// an address this one misses (the mail server down) is said, the document kept for it until a
// later send delivers it, once. Said at once, or gathered in `a_dire` when one is given. A route
// whose folder does not exist makes no document: said, with the representatives it misses.
[[nodiscard]] bool Ecrit_document_rtf_commerciaux(const labels::Lignes_simplifiees& lignes, const QStringList& textes,
                                                  const Route_document& route, double facteur = 1,
                                                  Documents_a_dire* a_dire = nullptr);

// The document as a word processor's: the label typed by the labels' document writer into
// <folder of the sequence><code>.doc, then mailed as above. Only a label with a product sequence
// whose folder is known and exists gets one (no " TOUS" fallback); the site's model MODELE_LLB.DOC
// must be in the model folder. False after a message when the model is missing or the file cannot
// be written. A label whose sequence has no folder, or a folder that does not exist, gets no
// document either: said, when representatives follow the sequence, naming them and why.
[[nodiscard]] bool Ecrit_document_word_commerciaux(const labels::Lignes_simplifiees& lignes,
                                                   Documents_a_dire* a_dire = nullptr);

// What every branch of the label sending does once a label has reached its destination: when the
// factory sends documents to its representatives (ENVOI_AUTO_FICHIER_DOC) and the label is flagged
// for them, its document, routed by the product sequence: the word processor's where one is present
// (WORD_PRESENT), else the RTF one (also in the PDF mode: the document stays readable). A label
// without product code gets none. What its mail gives to say goes to `a_dire` (the send says it
// once at its end), or is said at once without one.
void Envoi_document_commerciaux(const labels::Lignes_simplifiees& lignes, Documents_a_dire* a_dire = nullptr);

}  // namespace label_delivery
