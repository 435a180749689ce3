/*
 * Moves a factory's XML recipients between the DESTINATAIRE_XML table, a plain address list and an
 * editable grid. The usual path is table to list to grid, then back from grid to list, through the
 * address check, to the table. Row 0 of the grid is the header, so the address at index i of a
 * list stands in row i + 1. Empty entries are kept in the lists so that this match holds, and are
 * left out only when the list is written.
 */
#include "formats/xml_recipients/xml_recipients.h"

#include "factories/record/own_base.h"
#include "foundation/services/mail.h"
#include "foundation/startup/journal.h"
#include "foundation/widgets/grid_model.h"
#include "platform/database/transaction.h"

namespace formats {

QStringList Lit_destinataires_xml(int code_usine) {
    QStringList adresses;
    try {
        auto r = factories::Requete_journalisee(factories::Base_propre(),
                                                QStringLiteral("Select * from DESTINATAIRE_XML where CODE_USINE = ?"),
                                                {code_usine});
        for (; !r->Fin(); r->Suivant()) {
            const QVariant v = r->Valeur(QStringLiteral("EMAIL_DESTINATAIRE"));
            adresses << (v.isNull() ? QString() : v.toString());
        }
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Lecture des destinataires XML impossible : ") + e.description);
        // Rows read before the error are thrown away, so a caller gets the full list or an empty
        // one, not a partial one.
        adresses.clear();
    }
    return adresses;
}

bool Ecrit_destinataires_xml(int code_usine, const QStringList& adresses, QString& erreur) {
    try {
        platform::Connexion& base = factories::Base_propre();
        // The delete and the inserts belong to one transaction: an insert refused after the delete
        // would otherwise leave the factory with a shortened list.
        platform::Transaction transaction(base);
        factories::Execute_journalise(base, QStringLiteral("Delete from DESTINATAIRE_XML where CODE_USINE = ?"),
                                      {code_usine});
        for (const QString& a : adresses)
            if (!a.isEmpty())
                factories::Execute_journalise(
                    base, QStringLiteral("Insert into DESTINATAIRE_XML(CODE_USINE,EMAIL_DESTINATAIRE) values (?,?)"),
                    {code_usine, a});
        transaction.Valide();
        return true;
    } catch (const platform::Erreur_base& e) {
        erreur = e.description;
        return false;
    }
}

// Addresses after the first incorrect one are not trimmed. With a good first address and a bad
// second, it returns 2 and leaves the third as typed.
int Premiere_adresse_incorrecte(QStringList& adresses) {
    for (int i = 0; i < adresses.size(); ++i) {
        adresses[i] = adresses[i].trimmed();
        if (!adresses[i].isEmpty() && !foundation::Verifie_adresses_courriel(adresses[i])) return i + 1;
    }
    return 0;
}

void Remplit_grille_destinataires(foundation::Modele_grille& grille, const QStringList& adresses) {
    grille.Fixe_nb_colonnes(2);
    // One row more than the addresses for the header, and no fewer than two: 0 addresses give 2
    // rows, 3 give 4.
    grille.Fixe_nb_lignes(std::max<int>(2, int(adresses.size()) + 1));
    grille.Fixe_lignes_fixes(1);
    grille.Fixe_colonnes_fixes(1);
    grille.Fixe_texte(0, 0, QStringLiteral("N°"));
    grille.Fixe_texte(0, 1, QStringLiteral("Email"));
    grille.Fixe_largeur_colonne(0, 400);
    grille.Fixe_largeur_colonne(1, 10000);
    for (int i = 1; i < grille.Nb_lignes(); ++i) {
        grille.Fixe_texte(i, 0, QString::number(i));
        // value() gives an empty string past the end of the list, which fills the blank row shown
        // when there is no address.
        grille.Fixe_texte(i, 1, adresses.value(i - 1));
        grille.Fixe_alignement(i, 1, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

QStringList Adresses_grille(const foundation::Modele_grille& grille) {
    QStringList a;
    for (int i = 1; i < grille.Nb_lignes(); ++i) a << grille.Texte(i, 1);
    return a;
}

void Supprime_destinataire(foundation::Modele_grille& grille, int ligne) {
    if (ligne < 1 || ligne >= grille.Nb_lignes()) return;
    // Two rows are the header and the last data row, which is emptied rather than removed so that
    // there is still a row to type in.
    if (grille.Nb_lignes() <= 2) {
        grille.Fixe_texte(ligne, 1, QString());
        return;
    }
    grille.Supprime_ligne(ligne);
    for (int i = 1; i < grille.Nb_lignes(); ++i) grille.Fixe_texte(i, 0, QString::number(i));
}

void Ajoute_destinataire(foundation::Modele_grille& grille) {
    // The header counts as a row, so the count before the addition is both the index and the
    // number of the new row: with the header and rows 1 and 2, n is 3.
    const int n = grille.Nb_lignes();
    grille.Ajoute_ligne({QString::number(n), QString()});
    grille.Fixe_alignement(n, 1, Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace formats
