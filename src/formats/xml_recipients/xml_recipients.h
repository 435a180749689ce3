#pragma once
// The recipients of a factory's premix XML sheets (DESTINATAIRE_XML of the own database), and the
// rules of their grid: one address a row, rows numbered from 1, at least one row.
#include <QString>
#include <QStringList>

namespace foundation {
class Modele_grille;
}

namespace formats {

// The factory's addresses in the database's order; a Null address reads "". Empty when the table
// cannot be read (journaled).
QStringList Lit_destinataires_xml(int code_usine);

// Replaces the factory's addresses with `adresses` (the empty ones left out), in one transaction:
// a refusal keeps what was stored. False, with the engine's reason in `erreur`, when refused.
[[nodiscard]] bool Ecrit_destinataires_xml(int code_usine, const QStringList& adresses, QString& erreur);

// Trims every address in place, from the first; stops at the first non-empty one that is not a
// valid address and gives its number (from 1); 0 when all are valid.
int Premiere_adresse_incorrecte(QStringList& adresses);

// The grid: header row ("N°", "Email"), then one numbered row per address, at least one.
void Remplit_grille_destinataires(foundation::Modele_grille& grille, const QStringList& adresses);
// The addresses of the grid's data rows, in order.
QStringList Adresses_grille(const foundation::Modele_grille& grille);
// The Delete key on a row: the only data row is emptied; otherwise the row goes and the rows are
// numbered again from 1.
void Supprime_destinataire(foundation::Modele_grille& grille, int ligne);
// Adds an empty numbered row at the end.
void Ajoute_destinataire(foundation::Modele_grille& grille);

}  // namespace formats
