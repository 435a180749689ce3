#pragma once
// The lookups on the users tables that the opening of the own database needs.
#include <QString>

namespace foundation {

// Creates UTILISATEUR and DROIT_UTILISATEUR with their keys when the file mode's database lacks
// them (a data source is prepared outside the program: nothing is created there).
void Verifie_existence_table_droits();
// The code of the user of that login; 0 when there is none.
int Renvoie_code_utilisateur(const QString& login);
// The largest user code plus 1; 1 for an empty table.
int Renvoie_nouveau_code_utilisateur();
// ADMIN of that user; False when there is no such user or no value.
bool Utilisateur_administrateur(int code_utilisateur);

}  // namespace foundation
