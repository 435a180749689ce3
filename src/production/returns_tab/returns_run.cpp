#include "production/returns_tab/returns_run.h"

#include <set>
#include <utility>

#include "factories/record/factory_fields.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/journal.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "production/posting/posting_core.h"
#include "production/posting/tonnage_posting.h"
#include "production/returns_tab/error_editing.h"
#include "production/returns_tab/held_batches.h"
#include "production/returns_tab/problem_report.h"
#include "production/text_files/drop_folder.h"

namespace production {

using factories::usine;
using foundation::Journalise_erreur;
using foundation::OraDatabaseOrig;

namespace {

// The day of this retrieval, which the automatic retrieval compares with today.
void Enregistre_date_recuperation() {
    const QDateTime aujourdhui(platform::Aujourdhui(), QTime(0, 0));
    try {
        const QString sql = QStringLiteral("Update USINES set DATE_RECUP_USINE = ? where CODE_USINE = ?");
        const QVariantList valeurs{aujourdhui, factories::CODE_USINE};
        // The open factory's own row, counted even when it held that day already: none is the
        // factory gone from the base.
        foundation::Verifie_lignes(foundation::Execute_base_usines(sql, valeurs), 1, sql, valeurs);
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
    }
    usine.DATE_RECUP_USINE = aujourdhui;
}

// A line of a negative quantity, held back with its reason: no factory produces a negative tonnage,
// so it waits in the error grid until the user posts it knowingly (ticked, it is posted as it is).
void Retient_negative(const Ligne_tonnage& t, Etat_retours& etat) {
    Ligne_erreur l;
    l.genre = Genre_erreur::Quantite_negative;
    l.code_usine = t.code_usine.trimmed();
    l.formule = t.formule.trimmed();
    l.version = QString::number(t.version);
    l.libelle = t.composant ? QStringLiteral("OK") : QString();
    l.date = t.date.toString(QStringLiteral("dd/MM/yyyy"));
    l.quantite = Quantite_affichee(t.tonnes);
    l.tonnes = platform::CStr(t.tonnes);
    l.supplementation = t.supplementation;
    l.lot = t.lot;
    l.melange = QString::number(t.melange);
    l.site = t.site;
    l.origines = t.origines;
    l.releve = t.releve;
    l.messages << QStringLiteral("Quantité négative sur la formule ORBEN de ") + Genre_code() + l.code_usine +
                      QStringLiteral(" : ligne retenue, cochez-la pour l'intégrer telle quelle")
               << Detail_tonnage(t.version, t.date, t.tonnes);
    etat.messages << l.messages;
    etat.erreurs.push_back(std::move(l));
}

}  // namespace

bool Ouvre_formulation() {
    if (OraDatabaseOrig && OraDatabaseOrig->Ouverte()) return true;
    try {
        if (foundation::Ouverture_base_oracle(OraDatabaseOrig, usine.DSN_ORIGINE, usine.UID_ORIGINE, usine.PWD_ORIGINE,
                                              true))
            return true;
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
    }
    platform::MsgBox(QStringLiteral("Impossible d'ouvrir la base ORBEN, cette opération est impossible !"));
    return false;
}

Issue_recuperation Lance_recuperation(const Periode_recuperation& periode, const Suivi& suivi, Etat_retours& etat,
                                      const QStringList& deja_dits) {
    etat = {};
    if (!Ouvre_formulation()) return Issue_recuperation::Impossible;
    // The posting looks the parasite formulas up in it.
    try {
        foundation::Verifie_existence_table_parasite(OraDatabaseOrig);
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
    }

    std::vector<Ligne_tonnage> negatives;
    std::optional<Lecture_depot> depot;
    if (usine.FORMAT_RECUP_USINE == QLatin1String("TEXTE")) {
        depot = Lit_fichiers_production(suivi, etat.messages);
        if (!depot) {
            suivi.Etat(QString());
            suivi.Avance(QString());
            return Issue_recuperation::Interrompue;
        }
        // The lines to post are the run's now; the files read and what they noted stay for the end.
        etat.tonnages = std::move(depot->lignes);
        negatives = std::move(depot->negatives);
    } else {
        etat.tonnages = Lit_fabrications(periode, Lit_sites(), suivi);
    }
    std::erase_if(etat.tonnages, [&](const Ligne_tonnage& l) {
        if (l.tonnes >= 0) return false;
        negatives.push_back(l);
        return true;
    });
    // A file the mask matches that could not be read, or a last line left to read, is never a
    // success in silence.
    QString reserves;
    if (depot && depot->non_lus > 0)
        reserves += QString::number(depot->non_lus) +
                    QStringLiteral(" fichier(s) de l'usine n'ont pu être lus : voyez la liste des problèmes.");
    if (depot && depot->en_attente > 0)
        reserves += (reserves.isEmpty() ? QStringLiteral("la") : QStringLiteral("\nLa")) +
                    QStringLiteral(" dernière ligne de ") + QString::number(depot->en_attente) +
                    QStringLiteral(" fichier(s) de l'usine n'est pas terminée : ") + Attente_derniere_ligne() +
                    QLatin1Char('.');
    if (etat.tonnages.empty() && negatives.empty() &&
        (!depot || (depot->interrompues.empty() && depot->douteuses.empty()))) {
        suivi.Etat(QString());
        suivi.Avance(QString());
        if (depot) Termine_fichiers_production(*depot, etat.erreurs, etat.messages);
        if (!etat.messages.isEmpty() && etat.messages != deja_dits) Rapport_recuperation(etat.erreurs, etat.messages);
        platform::MsgBox(reserves.isEmpty() ? QStringLiteral("Rien à récupérer ce jour !")
                                            : QStringLiteral("Rien n'a été récupéré : ") + reserves);
        return Issue_recuperation::Rien;
    }
    Resultat_envoi envoi = Envoi_tonnages_ORBEN(etat.tonnages, suivi);
    etat.erreurs = std::move(envoi.erreurs);
    etat.messages << envoi.messages;
    for (const Ligne_tonnage& l : negatives) Retient_negative(l, etat);
    if (depot) {
        // Held from the moment they are held: noted before anything leaves the drop folder.
        etat.erreurs.insert(etat.erreurs.end(), depot->interrompues.begin(), depot->interrompues.end());
        etat.erreurs.insert(etat.erreurs.end(), depot->douteuses.begin(), depot->douteuses.end());
        Termine_fichiers_production(*depot, etat.erreurs, etat.messages);
    }
    suivi.Etat(QString());
    suivi.Avance(QString());
    if (!etat.erreurs.empty() || !etat.messages.isEmpty()) {
        etat.controle = etat.erreurs;
        Rapport_recuperation(etat.erreurs, etat.messages);
    }
    platform::MsgBox(reserves.isEmpty() ? QStringLiteral("Récupération terminée !")
                                        : QStringLiteral("Récupération terminée, mais ") + reserves);
    Enregistre_date_recuperation();
    return Issue_recuperation::Terminee;
}

bool Charge_lignes_retenues(Etat_retours& etat) {
    etat = {};
    if (Retenues_en_base()) return Charge_retenues_base(etat);
    if (usine.FORMAT_RECUP_USINE.trimmed() != QLatin1String("TEXTE")) return false;
    std::optional<Lecture_depot> retenues = Lignes_retenues_memorisees(etat.messages);
    if (!retenues || (retenues->lignes.empty() && retenues->negatives.empty() && retenues->interrompues.empty() &&
                      retenues->douteuses.empty())) {
        etat = {};
        return false;
    }
    // Which of the others the posting holds is the formulation system's to say.
    if (!retenues->lignes.empty()) {
        bool ouverte = OraDatabaseOrig && OraDatabaseOrig->Ouverte();
        if (!ouverte) {
            try {
                ouverte = foundation::Ouverture_base_oracle(OraDatabaseOrig, usine.DSN_ORIGINE, usine.UID_ORIGINE,
                                                            usine.PWD_ORIGINE, true);
            } catch (const platform::Erreur_base& e) {
                Journalise_erreur(e);
            }
        }
        if (ouverte) {
            try {
                etat.erreurs = envoi::Lignes_retenues(retenues->lignes, etat.messages);
            } catch (const platform::Erreur_base& e) {
                Journalise_erreur(e);
            }
        }
    }
    for (const Ligne_tonnage& l : retenues->negatives) Retient_negative(l, etat);
    etat.erreurs.insert(etat.erreurs.end(), retenues->interrompues.begin(), retenues->interrompues.end());
    etat.erreurs.insert(etat.erreurs.end(), retenues->douteuses.begin(), retenues->douteuses.end());
    if (etat.erreurs.empty()) {
        etat = {};
        return false;
    }
    etat.controle = etat.erreurs;
    return true;
}

bool Recuperation_due(const QDate& aujourdhui, const QDateTime& date_recup_usine) {
    return !date_recup_usine.isValid() || aujourdhui > date_recup_usine.date();
}

QDateTime Date_recuperation_enregistree() {
    try {
        const auto v = foundation::Valeur_base_usines(
            QStringLiteral("Select DATE_RECUP_USINE from USINES where CODE_USINE = ?"), {factories::CODE_USINE});
        if (v) {
            if (v->isNull() || v->toString().trimmed().isEmpty()) return QDateTime();
            if (const auto date = factories::Date_de(*v)) {
                usine.DATE_RECUP_USINE = *date;
                return *date;
            }
        }
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
    }
    return usine.DATE_RECUP_USINE;
}

Periode_recuperation Periode_automatique(const QDate& aujourdhui) { return {aujourdhui.addDays(-35), aujourdhui}; }

namespace {

// The automatic run itself, its boxes gathered by its caller.
Issue_recuperation Recuperation_automatique_recueillie(const Periode_recuperation& periode, const Suivi& suivi,
                                                       Etat_retours& etat, const QStringList& deja_dits) {
    const Issue_recuperation issue = Lance_recuperation(periode, suivi, etat, deja_dits);
    if (issue == Issue_recuperation::Terminee && !etat.erreurs.empty() && !etat.erreurs.front().code_usine.isEmpty()) {
        Coche_toutes(etat.erreurs, true);
        // A negative quantity waits for somebody to post it knowingly; a batch whose posting was cut
        // short, for somebody to check whether the formulation system holds it already; a line that
        // may be posted already (a copy, a line changed, a batch flagged again), for somebody to
        // decide: posted again by the run, it could be there twice. The other lines of such a batch
        // wait with it (a batch is posted whole).
        const auto pour_l_utilisateur = [](const Ligne_erreur& l) {
            return l.genre == Genre_erreur::Quantite_negative || l.genre == Genre_erreur::Integration_interrompue ||
                   l.genre == Genre_erreur::Douteuse;
        };
        std::set<std::pair<QString, QString>> en_attente;
        for (const Ligne_erreur& l : etat.erreurs)
            if (pour_l_utilisateur(l)) en_attente.emplace(l.lot, l.melange);
        bool cochees = false;
        for (Ligne_erreur& l : etat.erreurs) {
            if (pour_l_utilisateur(l) || (!l.lot.isEmpty() && en_attente.count({l.lot, l.melange}))) l.coche.clear();
            cochees = cochees || !l.coche.isEmpty();
        }
        if (cochees) Reprend_lignes_cochees(etat, suivi);
        // What the run ticked is its own doing, even when the re-posting refused the lines (a line
        // without a formula number): only what the user does from here on waits to be posted.
        etat.controle = etat.erreurs;
    }
    return issue;
}

}  // namespace

Issue_recuperation Recuperation_automatique(const Periode_recuperation& periode, const Suivi& suivi, Etat_retours& etat,
                                            const QStringList& deja_dits) {
    platform::Recueil_messages recueil;
    const Issue_recuperation issue = Recuperation_automatique_recueillie(periode, suivi, etat, deja_dits);
    for (const platform::Message& m : recueil.Messages()) etat.dits << m.texte;
    return issue;
}

QString Bilan_automatique(const QString& nom_usine, const QDateTime& quand, const QStringList& avant,
                          const Etat_retours& etat, bool& a_signaler) {
    static const QStringList ordinaires{QStringLiteral("Récupération terminée !"),
                                        QStringLiteral("Rien à récupérer ce jour !"),
                                        QStringLiteral("Données mise à jour !")};
    QStringList dits = avant + etat.dits;
    a_signaler = !etat.erreurs.empty() || !etat.messages.isEmpty() ||
                 std::any_of(dits.begin(), dits.end(), [](const QString& d) { return !ordinaires.contains(d); });
    if (!etat.erreurs.empty()) dits << Message_lignes_retenues(etat.erreurs.size());
    return QStringLiteral("Récupération automatique de ") + nom_usine + QStringLiteral(" du ") +
           quand.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ") +
           quand.toString(QStringLiteral("HH:mm")) + QStringLiteral(" :\n") + dits.join(QLatin1Char('\n'));
}

bool Corrections_en_attente(const Etat_retours& etat) {
    // A line added in the grid counts too: one left empty holds nothing of the user's.
    return Corrections_perdues(etat.erreurs, etat.controle, false) > 0;
}

QString Message_lignes_retenues(size_t lignes) {
    return QString::number(lignes) +
           QStringLiteral(
               " ligne(s) retenue(s) par la récupération automatique attendent votre décision dans l'onglet "
               "\"Retours Usine\" : corrigez-les si besoin, cochez-les puis cliquez sur \"Valider les lignes "
               "cochées\".");
}

void Reprend_lignes_cochees(Etat_retours& etat, const Suivi& suivi) {
    const Issue_reprise issue = Valide_lignes_cochees(etat.erreurs, etat.controle, etat.messages, suivi);
    if (issue == Issue_reprise::Refusee) return;
    etat.controle = etat.erreurs;
    // Every line went through: what was said on the way may be printed.
    if (issue == Issue_reprise::Faite && etat.erreurs.empty() && !etat.messages.isEmpty())
        Imprime_erreurs(etat.erreurs, etat.messages);
}

}  // namespace production
