#pragma once
// The posting of the lines a factory returns in its files (FRMM, LIM, WUP), first by the retrieval,
// then again from the error lines the user ticked. Each tonnage line stands for one or more lines
// of the factory's files, remembered in the own database (file_memory/remembered_lines.h): they are
// claimed there ("being posted", under this run's mark) before their tonnage goes into the
// formulation system, and noted posted once it is in; a line another retrieval claimed first is
// left to it, and said so. A crash between the two leaves them "being posted": the next retrieval
// holds them for the user to check, never posts them again by itself. Lines the user added in the
// grid stand for no file line: they are posted alone, with nothing noted.
#include <QStringList>
#include <vector>

#include "production/posting/error_lines.h"
#include "production/posting/tonnage_posting.h"
#include "production/retrieval/tonnage_lines.h"

namespace production {

Resultat_envoi Envoi_lignes_fichiers(const std::vector<Ligne_tonnage>& lignes, const Suivi& suivi);
Issue_reprise Reprise_lignes_fichiers(std::vector<Ligne_erreur>& erreurs, const std::vector<Ligne_erreur>& controle,
                                      QStringList& messages, const Suivi& suivi);

}  // namespace production
