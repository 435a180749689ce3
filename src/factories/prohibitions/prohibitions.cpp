/*
 * Loads and saves the rows of the INTERDITS table, each a code with its text, and converts them to
 * and from a grid. The path is Lit_interdits, Remplit_grille_interdits, editing,
 * Lignes_grille_interdits, Verifie_interdits, then Ecrit_interdits. Verifie_interdits must come
 * before the writing, because it puts the codes in their stored form and refuses duplicates.
 * Lit_interdits and Ecrit_interdits let database errors reach the caller, while
 * Renvoie_texte_interdit journals them.
 */
#include "factories/prohibitions/prohibitions.h"

#include <algorithm>

#include "factories/record/own_base.h"
#include "foundation/startup/journal.h"
#include "foundation/widgets/grid_model.h"
#include "platform/database/transaction.h"

namespace factories {

std::vector<Type_interdit> Lit_interdits() {
    std::vector<Type_interdit> lignes;
    auto r = Requete_journalisee(
        Base_propre(), QStringLiteral("Select CODE_INTERDIT,TEXTE_INTERDIT from INTERDITS order by CODE_INTERDIT"));
    for (; !r->Fin(); r->Suivant()) {
        const QVariant texte = r->Valeur(1);
        lignes.push_back({r->Valeur(0).toString(), texte.isNull() ? QString() : texte.toString()});
    }
    return lignes;
}

// Rows in neither list stay untouched, so a renamed code needs its old value in `supprimes`. These
// deletions come first: a code present in both lists ends up stored.
void Ecrit_interdits(const std::vector<Type_interdit>& lignes, const QStringList& supprimes) {
    platform::Connexion& base = Base_propre();
    platform::Transaction transaction(base);
    for (const QString& code : supprimes)
        Execute_journalise(base, QStringLiteral("Delete from INTERDITS where CODE_INTERDIT = ?"), {code});
    for (const Type_interdit& l : lignes) {
        // Deleting before inserting handles new and existing codes alike, with no need to know
        // which they are.
        Execute_journalise(base, QStringLiteral("Delete from INTERDITS where CODE_INTERDIT = ?"), {l.code});
        // An empty text is stored as Null; the readers turn it back into an empty text.
        Execute_journalise(base, QStringLiteral("Insert into INTERDITS (CODE_INTERDIT,TEXTE_INTERDIT) values (?,?)"),
                           {l.code, l.texte.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(l.texte)});
    }
    transaction.Valide();
}

QString Renvoie_texte_interdit(const QString& code_interdit) {
    try {
        auto r = Requete_journalisee(Base_propre(),
                                     QStringLiteral("Select TEXTE_INTERDIT from INTERDITS where CODE_INTERDIT = ?"),
                                     {code_interdit});
        // An unknown code and a Null text both give an empty text, as does a failure.
        if (r->Fin() || r->Valeur(0).isNull()) return {};
        return r->Valeur(0).toString();
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Lecture du texte de l'interdit impossible : ") + e.description);
        return {};
    }
}

void Remplit_grille_interdits(foundation::Modele_grille& g, const std::vector<Type_interdit>& lignes) {
    g.Fixe_nb_colonnes(3);
    // One title row plus the data, with at least one data row: 0 entries give 2 rows, 5 give 6.
    // The tests below fill the extra row with blanks.
    g.Fixe_nb_lignes(std::max<int>(2, int(lignes.size()) + 1));
    g.Fixe_lignes_fixes(1);
    g.Fixe_colonnes_fixes(1);
    g.Fixe_texte(0, 0, QStringLiteral("N°"));
    g.Fixe_texte(0, 1, QStringLiteral("Code"));
    g.Fixe_texte(0, 2, QStringLiteral("Commentaires"));
    g.Fixe_largeur_colonne(0, 400);
    // Wider than the codes' 800 twips of old, so that a code such as "FARINES ANIMALES" shows whole.
    g.Fixe_largeur_colonne(1, 2600);
    g.Fixe_largeur_colonne(2, 10000);
    for (int i = 1; i < g.Nb_lignes(); ++i) {
        g.Fixe_texte(i, 0, QString::number(i));
        g.Fixe_texte(i, 1, i <= int(lignes.size()) ? lignes[size_t(i - 1)].code : QString());
        g.Fixe_texte(i, 2, i <= int(lignes.size()) ? lignes[size_t(i - 1)].texte : QString());
        g.Fixe_alignement(i, 2, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

std::vector<Type_interdit> Lignes_grille_interdits(const foundation::Modele_grille& g) {
    std::vector<Type_interdit> lignes;
    // Blank rows are kept, so that positions here still match grid rows when Verifie_interdits
    // numbers its messages.
    for (int i = 1; i < g.Nb_lignes(); ++i) lignes.push_back({g.Texte(i, 1), g.Texte(i, 2)});
    return lignes;
}

// Returns the message for the first faulty row, or nothing when all is well. `lignes` is replaced
// only on success; after a message it is as the caller gave it.
std::optional<QString> Verifie_interdits(std::vector<Type_interdit>& lignes) {
    std::vector<Type_interdit> gardees;
    QStringList codes;
    std::vector<size_t> numeros;
    for (size_t i = 0; i < lignes.size(); ++i) {
        Type_interdit l = lignes[i];
        // Upper case makes "abc" and "ABC" the same code. The text is kept as typed.
        l.code = l.code.trimmed().toUpper();
        if (l.code.isEmpty() && l.texte.trimmed().isEmpty()) continue;
        const QString ligne = QString::number(i + 1);
        if (l.code.isEmpty()) return QStringLiteral("Le code de la ligne ") + ligne + QStringLiteral(" est vide !");
        if (codes.contains(l.code))
            return QStringLiteral("Le code ") + l.code + QStringLiteral(" est déjà en ligne ") +
                   QString::number(numeros[size_t(codes.indexOf(l.code))] + 1) + QStringLiteral(" !");
        codes << l.code;
        numeros.push_back(i);
        gardees.push_back(l);
    }
    lignes = std::move(gardees);
    return std::nullopt;
}

}  // namespace factories
