#include "production/posting/tonnage_posting.h"

#include <map>

#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/date_helpers.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "production/posting/batch_posting.h"
#include "production/posting/file_line_posting.h"
#include "production/retrieval/production_base.h"

namespace production {

using factories::usine;
using foundation::Ecrit_journal;
using foundation::Texte_lie;

namespace {

// A day as the formulation system reads it, written once for each day and date format: a posting
// writes thousands of tonnages on a few days.
QString Date_ecrite(const QDate& jour) {
    thread_local std::map<std::pair<QString, QDate>, QString> ecrites;
    const auto cle = std::make_pair(foundation::configuration_site.FORMAT_DATE_ODBC, jour);
    auto it = ecrites.find(cle);
    if (it == ecrites.end()) {
        if (ecrites.size() >= 1024) ecrites.clear();
        it = ecrites.emplace(cle, foundation::Formate_to_date(jour)).first;
    }
    return it->second;
}

}  // namespace

Instruction_liee Bloc_tonnage(const Tonnage_a_integrer& t, const QString& date_saisie) {
    Instruction_liee i;
    QString arguments;
    if (usine.NOM_USINE == QLatin1String("PRAVIN")) {
        arguments = QStringLiteral("?,0,");
        i.valeurs << Texte_lie(t.code_usine);
    }
    arguments += QStringLiteral("?,?,?,");
    i.valeurs << Texte_lie(t.formule.trimmed()) << QString::number(t.version)
              << QString::number(usine.LONGUEUR_CODE_FORM);
    if (date_saisie.isEmpty()) {
        arguments += Date_ecrite(t.date);
    } else {
        arguments += QLatin1Char('?');
        i.valeurs << Texte_lie(date_saisie);
    }
    arguments += QStringLiteral(",?");
    i.valeurs << t.tonnes;
    const QString proprietaire = usine.UID_ORIGINE.trimmed();
    i.sql = QStringLiteral("Declare RC Number; begin RC :=") +
            (proprietaire.isEmpty() ? QString() : proprietaire + QLatin1Char('.')) +
            QStringLiteral("pck_st_pfo.f_ton_n(") + arguments + QStringLiteral(");end;");
    return i;
}

bool Integre_tonnage(const Tonnage_a_integrer& t, QString& erreur, const QString& date_saisie) {
    erreur.clear();
    // Without the formulation connection the query runner would take the program's own database.
    if (!foundation::OraDatabaseOrig) {
        erreur = QStringLiteral("La base ORBEN n'est pas ouverte.");
        return false;
    }
    const Instruction_liee i = Bloc_tonnage(t, date_saisie);
    try {
        // A block calling the formulation system's posting function: it counts no row, a refusal throws.
        foundation::Execute_requete_sans_compte(i.sql, i.valeurs, foundation::OraDatabaseOrig);
        return true;
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Erreur requète !!!"));
        Ecrit_journal(QStringLiteral("Description erreur : ") + e.description);
        erreur = e.description;
        return false;
    }
}

std::optional<Genre_erreur> Classe_tonnage(const QDate& date, bool composant, int tolerance, const QString& region,
                                           const std::optional<Periode_version>& periode, const QDate& aujourdhui) {
    if (tolerance != 0 && !composant) {
        if (!periode) return Genre_erreur::Hors_periode;
        const QDate debut = periode->debut.date(), fin = periode->fin.date();
        if (date >= debut && date <= fin.addDays(tolerance)) return std::nullopt;
        if (date < debut) return Genre_erreur::Avant_envoi;
        if (date.addDays(-365) > fin) return Genre_erreur::Version_perimee;
        return Genre_erreur::Hors_periode;
    }
    if (region != QLatin1String("BM") && date < aujourdhui.addDays(-5)) return Genre_erreur::Ancienne;
    return std::nullopt;
}

// A factory keeps its production in a base, whose batches are claimed and flagged there, or returns
// it in files, whose lines the own database remembers: each posting its own.
Resultat_envoi Envoi_tonnages_ORBEN(const std::vector<Ligne_tonnage>& lignes, const Suivi& suivi) {
    return Source_base(usine.FORMAT_RECUP_USINE) ? Envoi_lots(lignes, suivi) : Envoi_lignes_fichiers(lignes, suivi);
}

Issue_reprise Valide_lignes_cochees(std::vector<Ligne_erreur>& erreurs, const std::vector<Ligne_erreur>& controle,
                                    QStringList& messages, const Suivi& suivi) {
    return Source_base(usine.FORMAT_RECUP_USINE) ? Reprise_lots(erreurs, controle, messages, suivi)
                                                 : Reprise_lignes_fichiers(erreurs, controle, messages, suivi);
}

}  // namespace production
