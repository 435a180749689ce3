#pragma once
// The production prohibitions: one comment per prohibition code (the name of the nutrient that
// flags it) in INTERDITS of the own database. The formula control sheet prints, for every
// prohibition whose nutrient is not zero in the formula, its code and this comment.
// Values go into the statements bound, never pasted.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace foundation {
class Modele_grille;
}

namespace factories {

struct Type_interdit {
    QString code;   // CODE_INTERDIT
    QString texte;  // TEXTE_INTERDIT, "" for Null
    bool operator==(const Type_interdit&) const = default;
};

inline constexpr int longueur_max_code_interdit = 50;
inline constexpr int longueur_max_texte_interdit = 120;

// Every row of INTERDITS in code order. Throws platform::Erreur_base.
std::vector<Type_interdit> Lit_interdits();

// Saves the window's rows in one transaction: each code's row is deleted then inserted with its
// comment (Null for an empty one), and the rows of `supprimes` are deleted. All or nothing;
// throws platform::Erreur_base.
void Ecrit_interdits(const std::vector<Type_interdit>& lignes, const QStringList& supprimes);

// TEXTE_INTERDIT of the code's row; "" when there is none, when it is Null or when it cannot be
// read.
QString Renvoie_texte_interdit(const QString& code_interdit);

// The grid: header row ("N°", "Code", "Commentaires"), one numbered row a prohibition, at least one.
void Remplit_grille_interdits(foundation::Modele_grille& grille, const std::vector<Type_interdit>& lignes);
std::vector<Type_interdit> Lignes_grille_interdits(const foundation::Modele_grille& grille);

// Codes as saved: trimmed and in capitals. The French message of the first row that cannot be
// saved (an empty code on a row that has a comment, a code given twice), std::nullopt when all
// can. Rows with neither code nor comment are left out of `lignes`.
std::optional<QString> Verifie_interdits(std::vector<Type_interdit>& lignes);

}  // namespace factories
