/*
 * This code reads and writes the representatives and their followed sequences, and converts
 * between a grid of marks and the rows to store. The functions that write open a transaction and
 * call Valide as their last step, so an early return or an exception leaves before the changes are
 * confirmed. For the sequences, Remplit_grille_sequences builds the grid, Changements_sequences
 * compares it later with a snapshot, and Ecrit_sequences_commercial applies the resulting list.
 */
#include "label_delivery/representatives/representatives.h"

#include "factories/record/own_base.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/widgets/grid.h"
#include "platform/database/transaction.h"

namespace label_delivery {
namespace {

using factories::Base_propre;
using factories::Execute_journalise;
using factories::Requete_journalisee;

// Null is read as an empty text, so an e-mail stored as Null by Email_stocke comes back as an
// empty field.
QString Texte(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// An e-mail address as stored: Null when there is none.
QVariant Email_stocke(const QString& email) {
    // The Null carries the text type, so it is still bound as a string parameter. The caller has
    // trimmed the address, so one made of spaces also counts as none.
    return email.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : foundation::Texte_lie(email);
}

Commercial Ligne_commercial(const platform::Resultat& r) {
    // The indexes follow the column order of the two selects below: code, name, e-mail. The code
    // goes through trimmed text, so " 12 " gives 12, while Null or anything that is not a number
    // gives 0.
    return {r.Valeur(0).toString().trimmed().toInt(), Texte(r.Valeur(1)), Texte(r.Valeur(2))};
}

}  // namespace

std::vector<Commercial> Lit_commerciaux() {
    std::vector<Commercial> liste;
    auto r = Requete_journalisee(
        Base_propre(),
        QStringLiteral(
            "Select CODE_COMMERCIAL,NOM_COMMERCIAL,EMAIL_COMMERCIAL from COMMERCIAL order by NOM_COMMERCIAL"));
    // The result already stands on its first row, so Fin is tested before anything is read. An
    // empty table gives an empty list.
    for (; !r->Fin(); r->Suivant()) liste.push_back(Ligne_commercial(*r));
    return liste;
}

std::optional<Commercial> Lit_commercial(int code) {
    auto r = Requete_journalisee(
        Base_propre(),
        QStringLiteral(
            "Select CODE_COMMERCIAL,NOM_COMMERCIAL,EMAIL_COMMERCIAL from COMMERCIAL where CODE_COMMERCIAL = ?"),
        {code});
    // An unknown code is no error here. Enregistre_commercial relies on this to find out whether a
    // row still exists.
    if (r->Fin()) return std::nullopt;
    return Ligne_commercial(*r);
}

foundation::Textes_suppression Textes_suppression_commerciaux(int nombre) {
    // Any count other than 1 takes the plural texts, 0 included.
    if (nombre == 1)
        return {QStringLiteral("Etes-vous vraiment sûr de vouloir supprimer ce commercial ?"),
                QStringLiteral("Ce commercial sera définitivement supprimé, voulez-vous vraiment faire cela ?"),
                QStringLiteral("Commercial effacé !")};
    return {QStringLiteral("Etes-vous vraiment sûr de vouloir supprimer ces commerciaux ?"),
            QStringLiteral("Ces commerciaux seront définitivement supprimés, voulez vous vraiment faire cela ?"),
            QStringLiteral("Commerciaux effacés !")};
}

void Supprime_commerciaux(const std::vector<int>& codes) {
    platform::Connexion& base = Base_propre();
    platform::Transaction transaction(base);
    for (int code : codes) {
        // The dependent rows go first, so that no sequence row ever refers to a representative
        // already deleted.
        Execute_journalise(base, QStringLiteral("Delete from SEQUENCE_COMMERCIAL where CODE_COMMERCIAL = ?"), {code});
        Execute_journalise(base, QStringLiteral("Delete from COMMERCIAL where CODE_COMMERCIAL = ?"), {code});
    }
    transaction.Valide();
}

Issue_commercial Enregistre_commercial(Saisie_commercial& s, QString& refus) {
    // The name is put in its stored form before it is compared: "Dupont " and "dupont" are both
    // looked up as "DUPONT". As `s` is the caller's object, the window gets this form back even on
    // a refusal.
    s.nom = s.nom.trimmed().toUpper();
    s.email = s.email.trimmed();
    // Tested before the base is touched, so an empty name costs neither a query nor a transaction.
    if (s.nom.isEmpty()) {
        refus = QStringLiteral("Le nom est obligatoire !");
        return Issue_commercial::Refuse;
    }
    platform::Connexion& base = Base_propre();
    platform::Transaction transaction(base);
    const int porteur = foundation::Renvoie_code_commercial(s.nom);
    // A `porteur` of 0 means nobody bears the name. When modifying code 7, a `porteur` of 7 is the
    // representative himself and passes, while 9 is refused. For an addition any bearer is a
    // refusal.
    if (porteur != 0 && (s.ajout || porteur != s.code)) {
        refus = QStringLiteral("Ce nom existe déjà !");
        return Issue_commercial::Refuse;
    }
    if (s.ajout) {
        // The code is written into the entry because the window needs it to go on in MODIF mode.
        s.code = foundation::Renvoie_nouveau_code_commercial();
        Execute_journalise(
            base,
            QStringLiteral("Insert into COMMERCIAL(CODE_COMMERCIAL,NOM_COMMERCIAL,EMAIL_COMMERCIAL) values(?,?,?)"),
            {s.code, foundation::Texte_lie(s.nom), Email_stocke(s.email)});
    } else if (Execute_journalise(
                   base,
                   QStringLiteral(
                       "Update COMMERCIAL set NOM_COMMERCIAL = ?,EMAIL_COMMERCIAL = ? where CODE_COMMERCIAL = ?"),
                   {foundation::Texte_lie(s.nom), Email_stocke(s.email), s.code}) == 0 &&
               !Lit_commercial(s.code)) {
        // Some engines count only the rows an update really changed: the row is looked for.
        return Issue_commercial::Disparu;
    }
    // Reached only after an insertion, or an update whose row was counted or found again.
    transaction.Valide();
    return Issue_commercial::Enregistre;
}

QStringList Lit_sequences_commercial(int code_commercial, int code_usine) {
    QStringList sequences;
    auto r = Requete_journalisee(
        Base_propre(),
        QStringLiteral("Select CODE_SEQUENCE from SEQUENCE_COMMERCIAL where CODE_COMMERCIAL = ? and CODE_USINE = ? "
                       "order by CODE_SEQUENCE"),
        {code_commercial, code_usine});
    for (; !r->Fin(); r->Suivant()) sequences << Texte(r->Valeur(0));
    return sequences;
}

void Remplit_grille_sequences(foundation::Modele_grille& g, const QStringList& sequences, const QStringList& suivies) {
    g.Fixe_nb_colonnes(2);
    // One row more than the sequences, for the header: three sequences give rows 0 to 3, and the
    // sequence at index i - 1 goes to row i. An empty list leaves the header alone.
    g.Fixe_nb_lignes(int(sequences.size()) + 1);
    g.Fixe_lignes_fixes(1);
    g.Fixe_colonnes_fixes(0);
    g.Fixe_largeur_colonne(colonne_sequence_commercial, 1500);
    g.Fixe_largeur_colonne(colonne_ok_commercial, 300);
    g.Fixe_texte(0, colonne_sequence_commercial, QStringLiteral("Séquence"));
    g.Fixe_texte(0, colonne_ok_commercial, QStringLiteral("OK"));
    g.Fixe_alignement_colonne(colonne_sequence_commercial, Qt::AlignLeft | Qt::AlignVCenter);
    g.Fixe_alignement_colonne(colonne_ok_commercial, Qt::AlignCenter);
    for (int i = 1; i < g.Nb_lignes(); ++i) {
        const QString& sequence = sequences[i - 1];
        g.Fixe_texte(i, colonne_sequence_commercial, sequence);
        // The comparison is exact, case included. A stored sequence that is not in the list gets
        // no row, so it cannot come out of Changements_sequences and saving leaves it as it is.
        g.Fixe_texte(i, colonne_ok_commercial, suivies.contains(sequence) ? foundation::marque_grille : QString());
    }
}

std::vector<Changement_sequence> Changements_sequences(const foundation::Modele_grille& g,
                                                       const foundation::Modele_grille& controle) {
    std::vector<Changement_sequence> changements;
    // Row 0, the header, is skipped. Rows are compared at the same index, so the snapshot must
    // keep the grid's row order. If A lost its mark, B gained one and C is unchanged, the result
    // is {A, false} and {B, true}.
    for (int i = 1; i < g.Nb_lignes(); ++i)
        if (foundation::Ligne_modifiee(g, i, controle))
            changements.push_back({g.Texte(i, colonne_sequence_commercial),
                                   g.Texte(i, colonne_ok_commercial) == foundation::marque_grille});
    return changements;
}

void Ecrit_sequences_commercial(int code_commercial, int code_usine,
                                const std::vector<Changement_sequence>& changements) {
    platform::Connexion& base = Base_propre();
    platform::Transaction transaction(base);
    for (const Changement_sequence& c : changements) {
        // The order of the values, factory, representative, sequence, has to match the
        // placeholders of both statements below, which share this key.
        const QVariantList cle = {code_usine, code_commercial, foundation::Texte_lie(c.sequence)};
        // Another workstation may have ticked the same sequence meanwhile: the row is replaced.
        Execute_journalise(
            base,
            QStringLiteral("Delete from SEQUENCE_COMMERCIAL where CODE_USINE = ? and CODE_COMMERCIAL = ? "
                           "and CODE_SEQUENCE = ?"),
            cle);
        // For a sequence no longer followed the deletion above is the whole job, and it does no
        // harm if the row was already gone.
        if (c.suivie)
            Execute_journalise(
                base,
                QStringLiteral(
                    "Insert into SEQUENCE_COMMERCIAL(CODE_USINE,CODE_COMMERCIAL,CODE_SEQUENCE) values(?,?,?)"),
                cle);
    }
    transaction.Valide();
}

}  // namespace label_delivery
