#pragma once
// The operator fields of a mask's fixed texts. A mask text can hold, once each, fields that are
// filled when a label is printed, in this order (letters in any case):
//
//   §CODEBARRE  the label's barcode text           §DATE    the print date, yymmdd
//   §CODE       the product code                   §NOW     the print date dd/mm/yyyy and hh:mm
//   §QUOI       a text asked with the text before  §NOM     the product name
//   §DATEP      an expiry date, asked              §LOT     the batch number, asked once a label
//   §DATEF      a manufacturing date, asked        §QTE     a unit quantity, asked
//   §COMMENT    a comment of at most 80 characters, asked
//
// What the operator types is put in as it stands and never read for fields again.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace labels {

// What the fields are filled from: the label's first line, the print date and the site.
struct Contexte_champs_masque {
    QString code_barre;
    QString code_produit;
    QString nom_produit;
    QDate date_edition;
    QDateTime maintenant;
    QString code_site;  // CODE_USINE_ORBEN: site 41 must have a batch number, site 48 has none
};

// The answers that last for one drawing of a label: the batch number is asked once and goes into
// every text that holds the field.
struct Saisies_champs_masque {
    std::optional<QString> lot;
};

// The longest comment a label takes.
inline constexpr int longueur_maximale_commentaire = 80;

// The text with its fields filled; asks the operator through the program's input boxes, again
// while an answer is refused. Sets lot_saisi when a batch number was asked.
QString Remplit_champs_masque(const QString& texte, const Contexte_champs_masque& contexte,
                              Saisies_champs_masque& saisies);

}  // namespace labels
