/*
 * Chooses the own database for the mode in force and runs statements on it, with a journal line
 * written before each one. Base_propre supplies the connection that callers then pass to the two
 * runners.
 */
#include "factories/record/own_base.h"

#include "foundation/databases/connections.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"

namespace factories {

platform::Connexion& Base_propre() {
    // The mode is read again on each call. The returned reference stays valid only while the
    // global pointer keeps its connection.
    const auto& base =
        foundation::configuration_site.base_usines_access ? foundation::base_usines : foundation::connexion_usines;
    if (!base || !base->Ouverte())
        throw platform::Erreur_base(platform::erreurs_base::connexion_fermee,
                                    QStringLiteral("La base USINES n'est pas ouverte."));
    return *base;
}

// The journal line of every statement, as the query runner writes it.
static void Journalise(const QString& sql) { foundation::Ecrit_journal(QStringLiteral("Requète     : ") + sql); }

platform::Resultat_ptr Requete_journalisee(platform::Connexion& base, const QString& sql, const QVariantList& valeurs) {
    // Journaled before running, so a statement that throws still leaves its text. The line shows
    // the "?" marks, not the bound values.
    Journalise(sql);
    return valeurs.isEmpty() ? base.Requete(sql) : base.Requete(sql, valeurs);
}

long Execute_journalise(platform::Connexion& base, const QString& sql, const QVariantList& valeurs) {
    Journalise(sql);
    return valeurs.isEmpty() ? base.Execute(sql) : base.Execute(sql, valeurs);
}

}  // namespace factories
