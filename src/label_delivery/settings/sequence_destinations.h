#pragma once
// The folders into which the label documents of each product sequence go, for the factory being
// edited (destinations_sequences of the factory record, saved with the factory), and the list of
// product sequences they are chosen from.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "factories/record/factory_record.h"

namespace foundation {
class Modele_grille;
}

namespace label_delivery {

// The sequence standing for every sequence.
inline const QString sequence_tous = QStringLiteral(" TOUS");

// The sequences of the file: its first line skipped, then of each line that holds a blank the
// text before its first blank (none when the line begins with one). Lines end with CR LF, LF or
// a CR alone. Empty when the file cannot be read.
QStringList Lit_sequences_fichier(const QString& chemin);

// The product sequences of the current factory: sets factories::sequences_sp_seq (the label origin is the
// formulation system and its base holds SP_SEQ, or the site is one of those whose sequences are
// always there), then reads SP_SEQ in SEQ order, skipping a value equal, case ignored, to the one
// before it, or else the file under REPERTOIRE_ORBEN. `message`: what the user must be told
// (the base holds no SP_SEQ). With `efface_drapeau` false the flag is only ever set, so that a
// value found earlier (the factory editor, the transfer window's opening) stands.
QStringList Liste_sequences_produits(QString& message, bool efface_drapeau = true);

// The grid: "N°", "Séquence", "Destination", "Email" ("OUI"/"NON"); one row a destination, at
// least one.
inline constexpr int colonne_sequence = 1;
inline constexpr int colonne_destination = 2;
inline constexpr int colonne_email = 3;
void Remplit_grille_envoi(foundation::Modele_grille& grille,
                          const std::vector<factories::Type_destination_sequence>& destinations);
std::vector<factories::Type_destination_sequence> Destinations_grille(const foundation::Modele_grille& grille);
// "OUI" becomes "NON", anything else "OUI".
QString Bascule_email(const QString& valeur);
// Numbers the data rows from 1.
void Numerote_grille_envoi(foundation::Modele_grille& grille);
// Removes a row, the only one emptied instead.
void Supprime_ligne_envoi(foundation::Modele_grille& grille, int ligne);
// Valider's walk from the top: a row with a sequence and no destination stops it with its
// message; a destination gets its final "/"; a row without a sequence goes (the only one is
// emptied). std::nullopt when the grid passed.
std::optional<QString> Verifie_grille_envoi(foundation::Modele_grille& grille);

}  // namespace label_delivery
