#pragma once
// The rules by which the reading of a drop folder decides which file each file found is (Regle)
// and what each line read is (Place); their table, with the evidence each reads, follows.
namespace production::depot {

enum class Regle {
    // Which file a file found is.
    Memes_octets,
    Continue_sa_lecture,
    Tient_une_ligne_propre,
    Reecrit_entier,
    Pareilles_seules,
    Nom_repris,
    Nouveau,
    Reclame_par_un_arret,
    Un_autre_va_plus_loin,
    Une_ligne_pareille,
    Suit_sa_chaine,
    Suit_ses_lignes,
    Absent,
    Remis_sous_son_nom,
};

// What a line read is.
enum class Place {
    Suit_ses_octets,
    Copie_d_un_fichier_lu,
    Ligne_de_l_archive,
    Double,
    Pareille_a_l_archive,
    Pareille_d_une_rotation,
    Meme_ligne,
    Retenue_corrigee,
    Changee_ou_autre,
    Copie_puis_autre,
    Reprise,
    Nouvelle,
};

}  // namespace production::depot
