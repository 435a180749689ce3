#pragma once
// The sales representatives (COMMERCIAL) and the product sequences each follows in a factory
// (SEQUENCE_COMMERCIAL), as their windows keep them. Every operation runs on the own database in
// the mode in force (the embedded file, or the data source); texts are bound to the statements,
// never written into them. Failures throw platform::Erreur_base unless stated.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "foundation/users/user_rules.h"
#include "foundation/widgets/grid_model.h"
#include "platform/database/database.h"

namespace label_delivery {

struct Commercial {
    int code = 0;
    QString nom;
    QString email;
};

// Every representative, by name.
std::vector<Commercial> Lit_commerciaux();
std::optional<Commercial> Lit_commercial(int code);

// The two questions asked before deleting, and the message after it, for one representative or
// several.
foundation::Textes_suppression Textes_suppression_commerciaux(int nombre);
// Deletes each representative's sequences in every factory, then the representative, all in one
// transaction: a refusal of the base leaves every row as it was.
void Supprime_commerciaux(const std::vector<int>& codes);

// What the representative editor saves. `ajout`: a new representative ("AJOUT"), else the one
// of `code` ("MODIF").
struct Saisie_commercial {
    bool ajout = true;
    int code = 0;
    QString nom;
    QString email;
};
enum class Issue_commercial {
    Enregistre,  // saved; a new representative has its code in the entry
    Refuse,      // the refusal's message is given
    Disparu,     // "MODIF" of a representative deleted meanwhile: nothing written, not recreated
};
// Valider's checks, then the saving: the name is trimmed and put in upper case in `saisie` (the
// window shows it so), and must be given and borne by no other representative; the e-mail is
// trimmed and an empty one stored as Null. A new representative takes the largest code + 1.
Issue_commercial Enregistre_commercial(Saisie_commercial& saisie, QString& refus);

// The sequences the representative follows in the factory, as stored.
QStringList Lit_sequences_commercial(int code_commercial, int code_usine);

// The sequences window's grid: "Séquence" and "OK", one row a sequence of the product-sequence
// list, marked "X" when the representative follows it.
inline constexpr int colonne_sequence_commercial = 0;
inline constexpr int colonne_ok_commercial = 1;
void Remplit_grille_sequences(foundation::Modele_grille& grille, const QStringList& sequences,
                              const QStringList& suivies);
struct Changement_sequence {
    QString sequence;
    bool suivie = false;
    bool operator==(const Changement_sequence&) const = default;
};
// The rows that differ from the snapshot, with their new state.
std::vector<Changement_sequence> Changements_sequences(const foundation::Modele_grille& grille,
                                                       const foundation::Modele_grille& controle);
// Writes the changes for the factory in one transaction: a sequence now followed gets its row
// (once, whatever was there), one no longer followed loses it.
void Ecrit_sequences_commercial(int code_commercial, int code_usine,
                                const std::vector<Changement_sequence>& changements);

}  // namespace label_delivery
