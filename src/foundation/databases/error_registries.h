#pragma once
// Error registries shared with the sibling program MOSKEVAR and the order system, and the sibling
// program's log files.
//  - FENDRIKO (orders base): one row per error of an application on a reference, its message lines
//    and a purge flag (0 live, 1 purged).
//  - The maker registries (formulation schema, see maker_tables.h): per factory, one dated error
//    row per supplementation, order line or mineral order line, its message lines, and the label
//    error messages. Their statements reach the formulation connection only for a factory whose
//    origin is "ORBEN"; for another origin nothing is written and the tests answer False.
// The factory's site number and name come from parametres_tables_maker. Outside texts (codes,
// references, application names, messages) are bound to the statements, never written into them.
// Statements are unguarded: a failure reaches the caller as platform::Erreur_base.
#include <QString>

#include "platform/database/database.h"

namespace foundation {

// FENDRIKO. True when a new error row was inserted; a purged error is re-armed (no new lines), a
// live one is left as it is.
bool Inscrit_erreur_FENDRIKO(const platform::Connexion_ptr& base, const QString& appli, const QString& reference,
                             const QString& texte, long no_erreur);
// The lines of `texte` (cut at each CR LF, each kept to its first 150 characters), numbered from 1.
void Inscrit_message_FENDRIKO(const platform::Connexion_ptr& base, const QString& appli, const QString& reference,
                              const QString& texte, long no_erreur);
// One line; also appended to REP_TEMP/FENDRIKO.TXT (errors of that file ignored).
void Inscrit_ligne_FENDRIKO(const platform::Connexion_ptr& base, const QString& appli, const QString& reference,
                            int no_ligne, const QString& texte, long no_erreur);
// `no_erreur` 0: every error number. `supprimer`: the rows go; otherwise they are flagged purged.
void Purge_erreur_FENDRIKO(const platform::Connexion_ptr& base, const QString& appli, const QString& reference,
                           long no_erreur, bool supprimer);
void Verifie_existence_tables_FENDRIKO(const platform::Connexion_ptr& base);

// Maker registries. An order reference is the order code, "/" and the line number ("1234/2").
void Enregistre_erreur_supplementation(const QString& code);
void Enregistre_erreur_commande(const QString& reference);
void Enregistre_erreur_commande_mineral(const QString& reference);
bool Existe_erreur_supplementation(const QString& code);
bool Existe_erreur_commande(const QString& reference);
bool Existe_erreur_commande_mineral(const QString& reference);
bool Existe_erreur_etiquette(const QString& code_gescom);
void Supprime_erreurs_supplementation(const QString& code);
void Supprime_erreurs_commande(const QString& reference);
void Supprime_erreurs_commande_mineral(const QString& reference);
void Supprime_messages_etiquette_suppl(const QString& reference);
void Supprime_messages_etiquette(const QString& code_gescom);
// Replaces the label-error message of a management code.
void Enregistre_erreur_etiquette(const QString& code_gescom);
// Replaces the message of an order line whose product pair has no blank label.
void Enregistre_erreur_etiquette_blanche(const QString& commande, const QString& ligne, const QString& produit_1,
                                         const QString& produit_2);

// Appends to the sibling program's log (MOSKEVAR.LOG for genre 0, MOSKEVAR_ERR.LOG for 1 to 3, in
// the journal folder) and, for genres 1 (supplementation), 2 (supplemented order) and 3 (mineral
// order), rewrites that registry's message lines and error row.
void Ecrit_journal_MOSKEVAR(const QString& texte, int genre, const QString& commande, const QString& ligne,
                            const QString& code_suppl);

}  // namespace foundation
