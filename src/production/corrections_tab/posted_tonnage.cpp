#include "production/corrections_tab/posted_tonnage.h"

#include <QApplication>
#include <algorithm>
#include <map>

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/date_helpers.h"
#include "foundation/services/table_printer.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/database/transaction.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "production/components/component_rebuild.h"
#include "production/corrections_tab/production_records.h"
#include "production/posting/posted_batches.h"
#include "production/retrieval/production_base.h"
#include "production/retrieval/record_statements.h"

namespace production {

using factories::usine;
using foundation::Modele_grille;
namespace col = colonnes_saisie;

namespace {


bool Modifiee(const Modele_grille& g, const Modele_grille& c, const QString& message) {
    if (!foundation::Grille_modifiee(g, c)) return false;
    platform::MsgBox(message);
    return true;
}

// A row's mix as the base holds it: a row typed without one is stored as mix 1.
int32_t Melange(const Modele_grille& g, int r) {
    const QString t = g.Texte(r, col::melange).trimmed();
    return t.isEmpty() ? 1 : int32_t(platform::Val(t));
}

// Un-flags a site's batch number (of every mix without `melange`) in the production base's open
// transaction, so that the next retrieval posts it again; unless the factory keeps its real
// productions, its components go too. Gives how many records it un-flagged: none when none of them
// is flagged any more (nothing else is then done).
//
// A batch the own database still notes as posted (a run whose flag went through but whose record
// could not be removed after it) would then only be flagged by the next retrieval, and its tonnage
// never posted again: the records of the batches this clears go, committed before the flags are.
// A batch not flagged keeps its record: it is posted and awaits its flag. Should the production
// base then refuse its commit, its batches stay flagged, and a flagged batch needs no record.
long Deflagge(const platform::Connexion_ptr& base, const QString& site, const QString& lot,
              std::optional<int32_t> melange) {
    QString sql = QStringLiteral("Select EFAB_CUSI, EFAB_NMEL from ") +
                  Table_production(QStringLiteral("EXPORT_FABRICATION")) +
                  QStringLiteral(" where EFAB_FLG = 1 and EFAB_NLOT = ? and EFAB_CUSI = ?");
    QVariantList valeurs{foundation::Texte_lie(lot), foundation::Texte_lie(site)};
    if (melange) {
        sql += QStringLiteral(" and EFAB_NMEL = ?");
        valeurs << *melange;
    }
    std::vector<Cle_lot> marques;
    {
        platform::Resultat_ptr r;
        foundation::Execute_requete(sql, valeurs, base, &r);
        for (; r && !r->Fin(); r->Suivant())
            marques.push_back({r->Valeur(0).toString().trimmed(), lot, int32_t(r->Valeur(1).toLongLong())});
    }
    const long deflagges = Fixe_drapeau(base, site, lot, melange, false);
    if (deflagges == 0) return 0;
    if (!usine.RECUP_FABRICATIONS_REELLES) Supprime_composants(base, site, lot, melange);
    if (!marques.empty()) Registre_lots().Oublie(marques);
    return deflagges;
}

// A flag or un-flag that changed no record: the batch is no longer as the grid loaded it (flagged
// or un-flagged meanwhile by a retrieval or another user, or removed). Nothing is counted as done.
void Signale_inchange(const QString& lot, std::optional<int32_t> melange, bool integre) {
    const QString texte =
        QStringLiteral("Le lot ") + lot.trimmed() +
        (melange ? QStringLiteral(" (mélange ") + QString::number(*melange) + QLatin1Char(')') : QString()) +
        (integre ? QStringLiteral(" n'a pu être marqué dans la base usine : il l'est déjà ou n'y est "
                                  "plus, rechargez la période !")
                 : QStringLiteral(" n'a pu être démarqué dans la base usine : il ne l'est plus ou "
                                  "n'y est plus, rechargez la période !"));
    foundation::Ecrit_journal(texte);
    platform::MsgBox(texte);
}

// The batches of rows `lignes` whose tonnage the formulation system holds: posted by the program
// (the own database notes them so) on a day of which it holds tonnage for the site still (a purge
// since took them out). Un-flagged, the next retrieval posts them a second time. Nothing when the
// own database cannot tell (told).
struct Deja_integres {
    int lots = 0;
    double tonnes = 0;
};
std::optional<Deja_integres> Lots_deja_integres(const Modele_grille& g, const std::vector<int>& lignes) {
    std::map<Cle_lot, double> lots;  // the tonnes each was posted with, when noted
    try {
        Registre_lots registre;
        std::map<QString, std::map<Cle_lot, Etat_lot>> notes;
        std::vector<Cle_lot> cles;
        for (int r : lignes) {
            const QString site = Site_ligne(g, r);
            const Cle_lot cle{site, g.Texte(r, col::lot), Melange(g, r)};
            cles.push_back(cle);
            if (!notes.count(site)) notes[site] = registre.Lit(site);
            const auto note = notes[site].find(cle);
            if (note != notes[site].end() && note->second == Etat_lot::Integre)
                lots[cle] = platform::Val(g.Texte(r, col::quantite));
        }
        for (const auto& [cle, lot] : registre.Integres(cles)) lots[cle] = lot.tonnes;
    } catch (const platform::Erreur_base& e) {
        Signale_erreur_base(e);
        return std::nullopt;
    }
    Deja_integres deja;
    std::map<std::pair<QString, QDate>, bool> jours_tenus;
    for (int r : lignes) {
        const auto lot = lots.find({Site_ligne(g, r), g.Texte(r, col::lot), Melange(g, r)});
        if (lot == lots.end()) continue;
        const QDate jour = foundation::Lit_date_texte(g.Texte(r, col::date).trimmed()).value_or(QDateTime()).date();
        auto tenu = jours_tenus.find({lot->first.site, jour});
        if (tenu == jours_tenus.end()) {
            // A formulation system that cannot be read is taken to hold it: the user is asked.
            bool tient = true;
            if (auto t = formula::Lit_formulation(
                    QStringLiteral("Select count(*) from ") + formula::Table_orben(QStringLiteral("ST_PFO_TON")) +
                        QStringLiteral(" where SY_NR = ? and DT >= ") + foundation::Formate_to_date(jour) +
                        QStringLiteral(" and DT < ") + foundation::Formate_to_date(jour.addDays(1)),
                    {int32_t(platform::Val(lot->first.site))});
                t && !t->Fin())
                tient = t->Valeur(0).toLongLong() > 0;
            tenu = jours_tenus.emplace(std::make_pair(lot->first.site, jour), tient).first;
        }
        if (!tenu->second) continue;
        ++deja.lots;
        deja.tonnes += lot->second;
        lots.erase(lot);  // a batch counted once, whatever its rows
    }
    return deja;
}

// Un-flagging rows `lignes` would post a second time what the formulation system holds of them: the
// user says whether he wants it, told how many batches and tonnes. True when nothing would be
// doubled, or he said yes.
bool Deflaggage_accepte(const Modele_grille& g, const std::vector<int>& lignes) {
    const std::optional<Deja_integres> deja = Lots_deja_integres(g, lignes);
    if (!deja) return false;
    if (deja->lots == 0) return true;
    const bool un = deja->lots == 1;
    const QString tonnes = platform::Format_nombre(deja->tonnes, QStringLiteral("0.000"));
    return platform::MsgBox(
               (un ? QStringLiteral("1 lot déjà intégré dans ORBEN (") + tonnes +
                         QStringLiteral(
                             " t) serait déflaggé : la prochaine récupération l'y intégrera une seconde fois.")
                   : QString::number(deja->lots) + QStringLiteral(" lots déjà intégrés dans ORBEN (") + tonnes +
                         QStringLiteral(" t) seraient déflaggés : la prochaine récupération les y intégrera une "
                                        "seconde fois.")) +
                   QStringLiteral(
                       "\nPour les intégrer de nouveau sans doublon, purgez d'abord ORBEN à ces dates.\n\nVoulez-vous "
                       "vraiment les déflagger ?"),
               platform::Boutons::OuiNon, platform::Icone::Question) == platform::Reponse::Oui;
}

// "Tout flagger" (`integre`) or "Tout déflagger" passes over the rows that already show what it sets.
// Those rows take the flag their records hold now: a batch a retrieval (the tab "Retours Usine",
// another workstation) flagged since the period was loaded, or one un-flagged meanwhile, is then
// acted on with the others, and counted in the question, rather than left as it is under "Opération
// terminée !" (flagged, its tonnage taken away for good by the purge the question advises; or
// waiting, to be posted by the next retrieval). False when the base cannot be read (told).
bool Relit_drapeaux(Modele_grille& g, Modele_grille& c, bool integre) {
    try {
        const platform::Connexion_ptr base = Connexion_production();
        for (int r = 1; r < g.Nb_lignes(); ++r) {
            if (g.Texte(r, col::lot_lu).isEmpty() || (g.Texte(r, col::ok) == QLatin1String("X")) != integre) continue;
            const std::optional<Etat_enregistrement> etat = Etat_stocke(
                base,
                {g.Texte(r, col::site), g.Texte(r, col::lot_lu), int32_t(platform::Val(g.Texte(r, col::melange_lu)))});
            if (!etat || etat->drapeau == g.Texte(r, col::drapeau_lu)) continue;
            const QString marque = platform::Val(etat->drapeau) == 1 ? QStringLiteral("X") : QString();
            for (Modele_grille* m : {&g, &c}) {
                if (r >= m->Nb_lignes()) continue;
                m->Fixe_texte(r, col::ok, marque);
                m->Fixe_texte(r, col::drapeau_lu, etat->drapeau);
            }
        }
    } catch (const platform::Erreur_base& e) {
        Signale_erreur_base(e);
        return false;
    }
    return true;
}

}  // namespace

bool Bascule_drapeau(Modele_grille& g, Modele_grille& c, int r) {
    if (Modifiee(g, c, QStringLiteral("Enregistrez d'abord avant de faire cela !"))) return false;
    if (r < 1 || r >= g.Nb_lignes()) return false;
    const bool integre = g.Texte(r, col::ok) != QLatin1String("X");
    const QString lot = g.Texte(r, col::lot);
    const QString site = Site_ligne(g, r);
    if (!integre) {
        // Every mix of the batch goes: those shown, the grid's rows of that batch and site.
        std::vector<int> du_lot;
        for (int k = 1; k < g.Nb_lignes(); ++k)
            if (g.Texte(k, col::lot) == lot && Site_ligne(g, k) == site) du_lot.push_back(k);
        if (!Deflaggage_accepte(g, du_lot)) return false;
    }
    try {
        const platform::Connexion_ptr base = Connexion_production();
        platform::Transaction transaction(*base);
        // Every record of that batch number on the row's site: the flag belongs to the batch.
        // Another site's batch of the same number is its own, posted or not by its factory. The
        // components of what was un-flagged go: those records, and no other site's.
        const long changes =
            integre ? Fixe_drapeau(base, site, lot, std::nullopt, true) : Deflagge(base, site, lot, std::nullopt);
        if (changes == 0) {
            Signale_inchange(lot, std::nullopt, integre);
            return false;
        }
        transaction.Valide();
    } catch (const platform::Erreur_base& e) {
        Signale_erreur_base(e);
        return false;
    }
    // Every row of that batch on that site shows what its record now holds: a row left showing the
    // old flag would have its next click (or "Tout flagger") change nothing.
    const QString marque = integre ? QStringLiteral("X") : QString();
    // The flag the records now have, which a later save of a row expects to find.
    const QString drapeau = integre ? QStringLiteral("1") : QStringLiteral("0");
    for (int k = 1; k < g.Nb_lignes(); ++k) {
        const bool marquee = g.Texte(k, col::ok) == QLatin1String("X");
        if (k != r && (g.Texte(k, col::lot) != lot || Site_ligne(g, k) != site || marquee == integre)) continue;
        g.Fixe_texte(k, col::ok, marque);
        c.Fixe_texte(k, col::ok, marque);
        g.Fixe_texte(k, col::drapeau_lu, drapeau);
        c.Fixe_texte(k, col::drapeau_lu, drapeau);
    }
    return true;
}

bool Flagge_tout(Modele_grille& g, Modele_grille& c, bool integre) {
    if (Modifiee(g, c, QStringLiteral("Enregistrez d'abord avant de faire cela !"))) return false;
    if (!Relit_drapeaux(g, c, integre)) return false;
    if (!integre) {
        std::vector<int> marquees;
        for (int r = 1; r < g.Nb_lignes(); ++r)
            if (g.Texte(r, col::ok) == QLatin1String("X")) marquees.push_back(r);
        if (!Deflaggage_accepte(g, marquees)) return false;
    }
    bool tout = true;
    for (int r = 1; r < g.Nb_lignes(); ++r) {
        if ((g.Texte(r, col::ok) == QLatin1String("X")) == integre) continue;
        const QString lot = g.Texte(r, col::lot);
        const int32_t melange = Melange(g, r);
        const QString site = Site_ligne(g, r);
        try {
            const platform::Connexion_ptr base = Connexion_production();
            platform::Transaction transaction(*base);
            const long changes =
                integre ? Fixe_drapeau(base, site, lot, melange, true) : Deflagge(base, site, lot, melange);
            if (changes == 0) {
                Signale_inchange(lot, melange, integre);
                tout = false;
                continue;
            }
            transaction.Valide();
        } catch (const platform::Erreur_base& e) {
            // Told, and the next row follows; this one keeps its mark.
            Signale_erreur_base(e);
            tout = false;
            continue;
        }
        g.Fixe_texte(r, col::ok, integre ? QStringLiteral("X") : QString());
        g.Fixe_texte(r, col::drapeau_lu, integre ? QStringLiteral("1") : QStringLiteral("0"));
    }
    foundation::Copie_grille_controle(g, c);
    platform::MsgBox(QStringLiteral("Opération terminée !"));
    return tout;
}

std::pair<int, int> Lignes_decalees(const Modele_grille& g) {
    const int de = std::min(g.Ligne(), g.Ligne_selection()), a = std::max(g.Ligne(), g.Ligne_selection());
    if (a > de) return {de, a};
    return {g.Ligne(), g.Nb_lignes() - 1};
}

void Decale_dates(Modele_grille& g, int de, int a, int jours) {
    for (int r = std::max(de, 1); r <= std::min(a, g.Nb_lignes() - 1); ++r) {
        if (!g.Texte(r, col::ok).isEmpty()) continue;
        const auto date = foundation::Lit_date_texte(g.Texte(r, col::date).trimmed());
        if (date) g.Fixe_texte(r, col::date, platform::Texte_date_defaut(date->addDays(jours)));
    }
}

std::optional<QString> Libelle_purge(const QString& du, const QString& heure_du, const QString& au,
                                     const QString& heure_au, const QDate& aujourdhui) {
    const auto d = foundation::Lit_date_texte(du.trimmed());
    const auto f = foundation::Lit_date_texte(au.trimmed());
    if (!d || !f) return std::nullopt;
    if (d->date() > aujourdhui || f->date() > aujourdhui) return std::nullopt;
    if (heure_du != QLatin1String("00:00:00") || heure_au != QLatin1String("23:59:59")) return std::nullopt;
    if (f->date() < d->date() || d->date().daysTo(f->date()) > 35) return std::nullopt;
    return d->date() != f->date() ? QStringLiteral("Purger les données ORBEN à ces dates")
                                  : QStringLiteral("Purger les données ORBEN à cette date");
}

bool Purge_ORBEN(const QDate& du, const QDate& au) {
    const bool plusieurs = du != au;
    if (platform::MsgBox(plusieurs ? QStringLiteral("ATTENTION, toutes les données de fabrication à ces dates seront "
                                                    "effacées dans ORBEN. Il faudra les réentrer, voulez-vous vraiment "
                                                    "faire cela ?")
                                   : QStringLiteral("ATTENTION, toutes les données de fabrication à cette date seront "
                                                    "effacées dans ORBEN. Il faudra les réentrer, voulez-vous vraiment "
                                                    "faire cela ?"),
                         platform::Boutons::OuiNon) != platform::Reponse::Oui)
        return false;
    if (!foundation::OraDatabaseOrig || !foundation::OraDatabaseOrig->Ouverte()) {
        platform::MsgBox(QStringLiteral("Impossible d'ouvrir la base ORBEN, cette opération est impossible !"));
        return false;
    }
    // The batches of those days that the own database notes between their claim and their flag
    // lose their tonnages now: a retrieval that only flagged them (or held them for a check) would
    // lose them. Their records go, and their claims are given back, once the formulation system's
    // delete is committed, and only then: before it, a failure would leave their tonnages in place
    // while the next retrieval posted them again. Between the two, they are noted "being posted":
    // whatever stops the purge there, the next retrieval holds them for the user to check in the
    // formulation system, never only flags them nor posts them again in silence.
    // The batches of those days posted and flagged, noted so for good, are no longer posted either:
    // set waiting again to be entered anew, they would be held as batches posted already, and a
    // user who said so would lose their tonnages. Their notes go too, once the delete is committed.
    const QString site = usine.CODE_USINE_ORBEN.trimmed();
    std::optional<Registre_lots> registre;
    std::map<Cle_lot, Etat_lot> du_jour;
    std::map<Cle_lot, int> reserves;  // their claims on their flags
    std::vector<Cle_lot> marques;     // posted and flagged
    try {
        registre.emplace();
        const std::map<Cle_lot, Etat_lot> notes = registre->Lit(site);
        std::vector<Cle_lot> autres;
        platform::Resultat_ptr r;
        Execute_production(QStringLiteral("Select EFAB_NLOT, EFAB_NMEL, EFAB_FLG from ") +
                               Table_production(QStringLiteral("EXPORT_FABRICATION")) +
                               QStringLiteral(" where EFAB_CUSI = ? and EFAB_DATE >= ") + Date_production(du) +
                               QStringLiteral(" and EFAB_DATE < ") + Date_production(au.addDays(1)),
                           {foundation::Texte_lie(site)}, &r);
        for (; r && !r->Fin(); r->Suivant()) {
            const Cle_lot cle{site, r->Valeur(0).toString(), int32_t(r->Valeur(1).toLongLong())};
            const auto note = notes.find(cle);
            if (note == notes.end()) {
                autres.push_back(cle);
                continue;
            }
            du_jour.insert(*note);
            const int drapeau = int(r->Valeur(2).toLongLong());
            if (!r->Valeur(2).isNull() && Drapeau_reserve(drapeau)) reserves[cle] = drapeau;
        }
        r.reset();
        for (const auto& [cle, lot] : registre->Integres(autres)) marques.push_back(cle);
    } catch (const platform::Erreur_base& e) {
        Signale_erreur_base(e);
        return false;
    }
    std::vector<Cle_lot> cles, integres;
    for (const auto& [cle, etat] : du_jour) {
        cles.push_back(cle);
        if (etat == Etat_lot::Integre) integres.push_back(cle);
    }
    try {
        registre->Change_etat(integres, Etat_lot::En_cours);
    } catch (const platform::Erreur_base& e) {
        Signale_erreur_base(e);
        return false;
    }

    bool validation_demandee = false;
    try {
        platform::Transaction transaction(*foundation::OraDatabaseOrig);
        // Every tonnage of those days, however many.
        foundation::Execute_requete_sans_compte(
            QStringLiteral("Delete from ") + formula::Table_orben(QStringLiteral("ST_PFO_TON")) +
                QStringLiteral(" where SY_NR = ? and DT >= ") + foundation::Formate_to_date(du) +
                QStringLiteral(" and DT < ") + foundation::Formate_to_date(au.addDays(1)),
            {int32_t(platform::Val(usine.CODE_USINE_ORBEN))}, foundation::OraDatabaseOrig);
        validation_demandee = true;
        transaction.Valide();
    } catch (const platform::Erreur_base& e) {
        Signale_erreur_base(e);
        if (!validation_demandee) {
            // Nothing was deleted: the batches posted are posted still.
            try {
                registre->Change_etat(integres, Etat_lot::Integre);
            } catch (const platform::Erreur_base& retour) {
                foundation::Journalise_erreur(retour);
            }
        } else if (!cles.empty()) {
            platform::MsgBox(QStringLiteral(
                "La purge a peut-être été faite dans ORBEN : les lots notés de ces jours seront retenus à la prochaine "
                "récupération, vérifiez dans ORBEN si leurs tonnages y sont avant de les valider !"));
        }
        return false;
    }

    // Their claims given back, then their records forgotten: the next retrieval posts them. A batch
    // whose claim cannot be given back keeps its record: it is held for the user to check.
    std::vector<Cle_lot> a_oublier = marques, restes;
    std::vector<Lot_usine> a_rendre;
    std::vector<Cle_lot> rendus_cles;
    for (const Cle_lot& cle : cles) {
        const auto reserve = reserves.find(cle);
        if (reserve == reserves.end()) {
            a_oublier.push_back(cle);
        } else {
            a_rendre.push_back({cle.lot, cle.melange, reserve->second});
            rendus_cles.push_back(cle);
        }
    }
    if (!a_rendre.empty()) {
        const std::vector<Issue_drapeau> rendus = Change_drapeaux_valides(a_rendre, 0);
        for (size_t k = 0; k < rendus_cles.size(); ++k)
            (rendus[k].change ? a_oublier : restes).push_back(rendus_cles[k]);
    }
    try {
        registre->Oublie(a_oublier);
    } catch (const platform::Erreur_base& e) {
        foundation::Journalise_erreur(e);
        restes.insert(restes.end(), a_oublier.begin(), a_oublier.end());
    }
    if (!restes.empty()) {
        QStringList lots;
        for (const Cle_lot& c : restes)
            lots << c.lot.trimmed() + QStringLiteral(" (mélange ") + QString::number(c.melange) + QLatin1Char(')');
        platform::MsgBox(QStringLiteral("Les lots ") + lots.join(QStringLiteral(", ")) +
                         QStringLiteral(" restent notés en cours d'intégration : la prochaine récupération les "
                                        "retiendra, validez-les une fois vérifiés dans ORBEN."));
    }
    platform::MsgBox(plusieurs ? QStringLiteral("Purge terminée, il faudra réentrer ces journées !")
                               : QStringLiteral("Purge terminée, il faudra réentrer cette journée !"));
    return true;
}

bool Recalcule_composants(const Modele_grille& g, const Modele_grille& c, const QString& code_saisi,
                          const std::function<void(bool)>& avance) {
    if (!Code_recalcul_accepte(code_saisi)) return false;
    if (Modifiee(g, c, QStringLiteral("Vous devez tout enregistrer avant de faire cette opération !"))) return false;
    foundation::Sablier sablier;
    if (avance) avance(true);
    bool tout = true;
    for (int r = 1; r < g.Nb_lignes(); ++r) {
        const auto date = foundation::Lit_date_texte(g.Texte(r, col::date).trimmed());
        if (!date || g.Texte(r, col::melange).trimmed().isEmpty()) continue;
        Composants_fabrication b;
        b.code_usine = g.Texte(r, col::code).trimmed();
        b.version = int32_t(platform::Val(g.Texte(r, col::version)));
        b.tonnes = Nombre_saisi(g.Texte(r, col::quantite)).value_or(0);
        b.lot = g.Texte(r, col::lot);
        b.melange = Melange(g, r);
        b.supplementation = g.Texte(r, col::supplementation).trimmed();
        b.date = date->date();
        // Under the record's own site: another site's row (the factory's code not taken into
        // account) is rebuilt as that site's batch, never written as the factory's.
        b.site = Site_ligne(g, r);
        // The old rows go in the transaction that writes the new ones: a formula that cannot be
        // read leaves them.
        b.remplacer = true;
        if (!Ecrit_composants_fabrication(b)) {
            platform::MsgBox(QStringLiteral("La formule ") + b.code_usine +
                             QStringLiteral(" n'a pas été trouvée ou a des code MP usine non renseignés !"));
            tout = false;
        }
    }
    if (avance) avance(false);
    platform::MsgBox(QStringLiteral("Données de EXPORT_COMPOSANT recalculées !"));
    return tout;
}

bool Imprime_fabrications(const Modele_grille& g, const QString& du, const QString& au, bool jour_par_jour,
                          bool fichier) {
    using namespace foundation;
    Sablier sablier;
    const QString chemin = platform::Avec_separateur_final(REP_TEMP) + QStringLiteral("QIR.TXT");
    // The tables: every row at once, or each run of rows of one day (a row not dated yet goes
    // with the rows before it).
    struct Table {
        int de, a;
        QString titre;
    };
    std::vector<Table> tables;
    const int derniere = g.Nb_lignes() - 1;
    if (!jour_par_jour) {
        tables.push_back({1, derniere, QStringLiteral("du ") + du + QStringLiteral(" au ") + au});
    } else {
        QDate jour_courant;
        for (int r = 1; r <= derniere; ++r) {
            const auto date = Lit_date_texte(g.Texte(r, col::date).trimmed());
            if (tables.empty() || (date && date->date() != jour_courant)) {
                if (date) jour_courant = date->date();
                tables.push_back(
                    {r, r, QStringLiteral("le ") + (date ? platform::Texte_date_courte(date->date()) : QString())});
            } else {
                tables.back().a = r;
            }
        }
    }
    bool ok = true;
    bool premiere = true;
    for (const Table& t : tables) {
        Initialise_tableau();
        titres_tableau[1] = QStringLiteral("BILAN QIR ") + usine.NOM_USINE;
        titres_tableau[2] = t.titre;
        nb_titres_tableau = 2;
        titres_tableau[5] = QStringLiteral("N°");
        const int largeurs[col::nombre] = {9, 32, 32, 18, 90, 0, 10, 38, 18, 18, 0, 8};
        for (int c = 0; c < col::nombre; ++c) largeurs_colonnes[c] = largeurs[c];
        // Tonnes keep their three decimals: a batch of a few hundred kilograms is not 0 tonnes.
        formats_colonnes[col::theorique] = formats_colonnes[col::reel] = QStringLiteral("0.000");
        for (int c = 1; c < col::nombre; ++c) entetes_colonnes(c, 1) = g.Texte(0, c);
        double total = 0;
        int ligne = 0;
        for (int r = t.de; r <= t.a; ++r) {
            ++ligne;
            libelles_lignes[ligne] = g.Texte(r, col::numero);
            for (int c = 1; c < col::nombre; ++c) {
                const QString texte = g.Texte(r, c);
                const auto nombre = Nombre_saisi(texte);
                cellules_tableau(c, ligne) =
                    (c == col::theorique || c == col::reel) && nombre ? QVariant(*nombre) : QVariant(texte);
            }
            total += Nombre_saisi(g.Texte(r, col::reel)).value_or(0);
        }
        nb_lignes_totaux = 1;
        cellules_totaux(col::date, 1) = QStringLiteral("        TOTAL :");
        cellules_totaux(col::reel, 1) = platform::Format_nombre(total, QStringLiteral("0.0##"));
        taille_police_tableau = 9;
        orientation_tableau = QStringLiteral("PAYSAGE");
        lignes_par_page = 40;
        if (fichier) {
            export_fichier_tableau = true;
            fichier_export_tableau = chemin;
            // The days follow one another in the one file.
            ajout_export_tableau = !premiere;
        }
        ok = Imprime_tableau(ligne, col::nombre - 1) && ok;
        premiere = false;
    }
    if (fichier) {
        if (ok)
            platform::MsgBox(QStringLiteral("Fichier ") + chemin + QStringLiteral(" créé !"));
        else
            platform::MsgBox(QStringLiteral("Impossible d'écrire le fichier ") + chemin + QStringLiteral(" !"));
    }
    return ok;
}

}  // namespace production
