#include "production/posting/batch_posting.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "factories/record/factory_record.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/date_helpers.h"
#include "foundation/startup/journal.h"
#include "platform/database/transaction.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "production/components/component_rebuild.h"
#include "production/posting/held_batch_changes.h"
#include "production/posting/posted_batches.h"
#include "production/posting/posting_core.h"
#include "production/retrieval/production_base.h"
#include "production/retrieval/retrieval.h"

namespace production {

using factories::usine;
using foundation::Ecrit_journal;
using foundation::Journalise_erreur;
using foundation::Texte_lie;

namespace {

using namespace envoi;

using Cle_composants = std::tuple<QString, QString, int32_t>;  // site, batch, mix

// Which of these batches have their component rows already, fifty a statement; a statement that
// fails tells nothing of its batches.
std::set<Cle_composants> Composants_presents(const platform::Connexion_ptr& base,
                                             const std::vector<Cle_composants>& lots) {
    std::set<Cle_composants> presents;
    constexpr size_t par_instruction = 50;
    for (size_t debut = 0; debut < lots.size(); debut += par_instruction) {
        const size_t fin = std::min(lots.size(), debut + par_instruction);
        QString sql = QStringLiteral("Select distinct ECOMP_CUSI, ECOMP_NLOT, ECOMP_NMEL from ") +
                      Table_production(QStringLiteral("EXPORT_COMPOSANT")) + QStringLiteral(" where ");
        QVariantList valeurs;
        for (size_t k = debut; k < fin; ++k) {
            if (k > debut) sql += QStringLiteral(" or ");
            sql += QStringLiteral("(ECOMP_CUSI = ? and ECOMP_NLOT = ? and ECOMP_NMEL = ?)");
            valeurs << Texte_lie(std::get<0>(lots[k])) << Texte_lie(std::get<1>(lots[k])) << std::get<2>(lots[k]);
        }
        try {
            platform::Resultat_ptr r;
            foundation::Execute_requete(sql, valeurs, base, &r);
            for (; r && !r->Fin(); r->Suivant())
                presents.emplace(r->Valeur(0).toString().trimmed(), r->Valeur(1).toString().trimmed(),
                                 int32_t(r->Valeur(2).toLongLong()));
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e);
        }
    }
    return presents;
}

// A batch whose claim was gone when its tonnages were about to be committed: taken over by another
// machine's user, or set waiting again by the factory's side. Not posted here.
QString Plus_reserve(const QString& lot, int32_t melange) {
    return QStringLiteral("Le ") + Du_lot(lot, melange) +
           QStringLiteral(
               " n'était plus réservé à cette récupération au moment d'être intégré (repris par un autre poste, ou "
               "remis en attente dans la base usine) : il n'est pas intégré ici.");
}

// A batch's key as the rebuild looks its components up: the line's site, else the factory's.
Cle_composants Cle_composants_de(const Ligne_tonnage& l) {
    const QString site = l.site.trimmed().isEmpty() ? usine.CODE_USINE_ORBEN.trimmed() : l.site.trimmed();
    return {site, l.lot.trimmed(), l.melange};
}

class Envoi_de_lots : public Envoi {
public:
    using Envoi::Envoi;

private:
    // A batch whose tonnage this run posts: claimed first.
    static bool A_reserver(const Lot_pret& lot) { return lot.cle && !lot.deja_integre && !lot.lignes.empty(); }

    void Prepare() override;
    std::vector<std::vector<size_t>> Unites() override;
    bool Unite_connue(const std::vector<size_t>& unite, Lot_pret& lot) override;
    QString Panne(const Lot_pret& lot) const override { return lot.cle ? panne_registre : QString(); }
    bool Garde_sans_tonnage() const override { return true; }
    void Reserve_groupe() override;
    bool Confirme_groupe() override;
    bool Issue_a_verifier(const Lot_pret& lot) const override { return lot.cle.has_value(); }
    QString Interrompu(const Lot_pret& lot) const override { return Interrompue(lot.numero, lot.melange); }
    void Conclut_groupe(bool issue_inconnue) override;

    void Reserve_flags();
    void Rend(const std::vector<Lot_pret*>& lots);
    void Oublie_perimees();
    double Tonnes(const Lot_pret& lot) const {
        double t = 0;
        for (size_t i : lot.lignes) t += lignes[i].tonnes;
        return t;
    }

    std::optional<Registre_lots> registre;
    std::map<Cle_lot, Etat_lot> notes;
    std::map<Cle_lot, Lot_integre> integres;  // the batches read posted and flagged before
    // The production base's transaction that holds the group's claims from before the formulation
    // system's commit to their flags.
    platform::Connexion_ptr production;
    std::optional<platform::Transaction> verrou;
    std::map<std::pair<QString, int32_t>, int> reserves;  // the batches claimed when the run began
    QString panne_registre;  // why the own database cannot note the batches: none is posted
    QString marque;          // the group's mark in the own database
};

void Envoi_de_lots::Prepare() {
    try {
        registre.emplace();
        notes = registre->Lit(site);
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        panne_registre = Panne_registre(e);
    }
    if (!notes.empty()) Oublie_perimees();
    // The batches read that were posted and flagged before: none is posted again without the user.
    if (registre) {
        std::vector<Cle_lot> lus;
        for (const Ligne_tonnage& l : lignes)
            if (!l.lot.isEmpty()) lus.push_back({site, l.lot, l.melange});
        std::sort(lus.begin(), lus.end());
        lus.erase(std::unique(lus.begin(), lus.end()), lus.end());
        try {
            integres = registre->Integres(lus);
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e);
            panne_registre = Panne_registre(e);
        }
    }
    // The batches claimed by a retrieval when this one begins: posted there, or being posted, or
    // cut short. A base that cannot tell leaves them to their claims, which fail.
    try {
        reserves = Lit_lots_reserves();
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
    }
}

std::vector<std::vector<size_t>> Envoi_de_lots::Unites() {
    // The batches, in the order of their first line; a line without a batch number stands alone.
    std::vector<std::vector<size_t>> unites;
    std::map<std::pair<QString, int32_t>, size_t> par_lot;
    for (size_t i = 0; i < lignes.size(); ++i) {
        const Ligne_tonnage& l = lignes[i];
        if (l.lot.isEmpty()) {
            unites.push_back({i});
            continue;
        }
        const auto [it, nouveau] = par_lot.try_emplace({l.lot, l.melange}, unites.size());
        if (nouveau) unites.emplace_back();
        unites[it->second].push_back(i);
    }
    return unites;
}

bool Envoi_de_lots::Unite_connue(const std::vector<size_t>& unite, Lot_pret& lot) {
    const Ligne_tonnage& premiere = lignes[unite.front()];
    if (premiere.lot.isEmpty()) return false;
    lot.cle = Cle_lot{site, premiere.lot, premiere.melange};

    // A batch an earlier run noted or claimed: only flagged when it is posted, held back when nobody
    // knows.
    const auto note = notes.find(*lot.cle);
    const auto reservation = reserves.find({premiere.lot, premiere.melange});
    const bool integre = note != notes.end() && note->second == Etat_lot::Integre;
    if (reservation != reserves.end() && !integre) {
        vues += unite.size();
        Avance();
        for (size_t i : unite)
            Erreur(i, Genre_erreur::Integration_interrompue, std::nullopt,
                   i == unite.front() ? QStringList{Reserve_ailleurs(premiere.lot, premiere.melange)} : QStringList{});
        return true;
    }
    if (reservation != reserves.end()) lot.reserve = reservation->second;
    if (note == notes.end()) {
        const auto integre = integres.find(*lot.cle);
        if (integre == integres.end()) return false;
        // Posted and flagged before, waiting again: the factory's side set it back (a correction
        // there, a backup of its base restored). The same batch or another production, only the
        // user can tell.
        vues += unite.size();
        Avance();
        for (size_t i : unite) {
            QStringList m;
            if (i == unite.front())
                m << QStringLiteral("Le ") + Du_lot(premiere.lot, premiere.melange) +
                         QStringLiteral(" a déjà été intégré le ") + Jour(integre->second.date.date()) +
                         QStringLiteral(" pour ") + platform::CStr(integre->second.tonnes) +
                         QStringLiteral(
                             " tonnes et la base usine le présente de nouveau : il attend votre décision (même "
                             "lot, ou autre fabrication ?), cochez-le puis validez les lignes cochées.")
                  << Detail_tonnage(lignes[i].version, lignes[i].date, lignes[i].tonnes);
            Erreur(i, Genre_erreur::Douteuse, std::nullopt, m, Doute::Lot_deja_integre);
        }
        return true;
    }
    vues += unite.size();
    Avance();
    if (note->second == Etat_lot::En_cours) {
        for (size_t i : unite)
            Erreur(i, Genre_erreur::Integration_interrompue, std::nullopt,
                   i == unite.front() ? QStringList{Interrompue(premiere.lot, premiere.melange)} : QStringList{});
        return true;
    }
    Ecrit_journal(QStringLiteral("Le ") + Du_lot(premiere.lot, premiere.melange) +
                  QStringLiteral(" est déjà intégré dans ORBEN : il est seulement marqué dans la base usine"));
    lot.deja_integre = true;
    for (size_t i : unite)
        if (!Est_parasite(lignes[i].code_usine, parasites)) {
            lot.lignes.push_back(i);
            lot.periodes.emplace_back();
        }
    Ajoute(std::move(lot), 1);
    return true;
}

// 0. The batches to post, claimed in the production base in one transaction. A batch whose claim
// another retrieval took first (or that was flagged or removed since it was read) is left: that
// retrieval posts it. A claim the base refuses, or whose commit fails, holds the group's batches
// back: not posted, since they could not be flagged.
void Envoi_de_lots::Reserve_flags() {
    std::vector<Lot_pret*> lots;
    std::vector<Lot_usine> cles;
    for (Lot_pret& lot : groupe)
        if (A_reserver(lot) && !lot.refuse) {
            lots.push_back(&lot);
            cles.push_back({lot.numero, lot.melange, std::nullopt});
        }
    const std::vector<Issue_drapeau> issues = Change_drapeaux_valides(cles, drapeau_reserve);
    for (size_t k = 0; k < lots.size(); ++k) {
        Lot_pret& lot = *lots[k];
        if (issues[k].change) {
            lot.reserve = drapeau_reserve;
            continue;
        }
        lot.refuse = true;
        if (!issues[k].refus.isEmpty()) {
            // Refused by the base: held back, to be posted again when ticked.
            const Ligne_tonnage& l = lignes[lot.lignes.front()];
            Retient(lot, lot.lignes.front(),
                    {Maj_impossible(l.formule, l.version, l.tonnes, l.date), QStringLiteral("   ") + issues[k].refus});
            continue;
        }
        const QString texte = Pris_ailleurs(lot.numero, lot.melange);
        Ecrit_journal(texte);
        Messages(lot.lignes.front(), {texte});
    }
}

// The claims of batches this run holds and does not post, given back: their flag waits again. A
// claim that cannot be given back stays, and is said so: the next retrieval holds the batch for
// the user to check.
void Envoi_de_lots::Rend(const std::vector<Lot_pret*>& lots) {
    if (lots.empty()) return;
    std::vector<Lot_usine> cles;
    for (const Lot_pret* lot : lots) cles.push_back({lot->numero, lot->melange, lot->reserve});
    std::vector<Issue_drapeau> rendus;
    if (verrou) {
        try {
            rendus = Change_drapeaux(production, cles, 0);
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e);
            rendus.assign(cles.size(), {false, Premiere_ligne(e.description)});
        }
    } else {
        rendus = Change_drapeaux_valides(cles, 0);
    }
    for (size_t k = 0; k < lots.size(); ++k) {
        lots[k]->reserve.reset();
        if (rendus[k].change) continue;
        const QString texte = Reste_reserve(lots[k]->numero, lots[k]->melange);
        Ecrit_journal(texte);
        Messages(lots[k]->lignes.front(), {texte});
    }
}

void Envoi_de_lots::Reserve_groupe() {
    // 0. The batches to post, claimed.
    Reserve_flags();

    // 1. The batches claimed, noted as being posted.
    std::vector<Cle_lot> a_noter;
    for (const Lot_pret& lot : groupe)
        if (A_reserver(lot) && !lot.refuse) a_noter.push_back(*lot.cle);
    marque.clear();
    if (a_noter.empty()) return;
    std::vector<double> tonnes;
    for (const Lot_pret& lot : groupe)
        if (A_reserver(lot) && !lot.refuse) tonnes.push_back(Tonnes(lot));
    try {
        marque = registre->Note_en_cours(a_noter, false, tonnes);
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        std::vector<Lot_pret*> a_rendre;
        for (Lot_pret& lot : groupe)
            if (A_reserver(lot) && !lot.refuse) {
                lot.refuse = true;
                const Ligne_tonnage& l = lignes[lot.lignes.front()];
                Retient(lot, lot.lignes.front(),
                        {Maj_impossible(l.formule, l.version, l.tonnes, l.date),
                         QStringLiteral("   ") + Premiere_ligne(e.description)});
                a_rendre.push_back(&lot);
            }
        Rend(a_rendre);
    }
}

bool Envoi_de_lots::Confirme_groupe() {
    std::vector<Lot_pret*> lots;
    std::vector<Lot_usine> cles;
    for (Lot_pret& lot : groupe)
        if (a_poster.count(&lot) && !lot.refuse && lot.cle && lot.reserve) {
            lots.push_back(&lot);
            cles.push_back({lot.numero, lot.melange, lot.reserve});
        }
    if (lots.empty()) return true;
    production = Connexion_production();
    verrou.emplace(*production);
    // Each claim written again as it stands (2, or 3 for a claim taken over): its row held by this
    // transaction from now on.
    std::vector<Issue_drapeau> issues(cles.size());
    for (const int claim : {drapeau_reserve, drapeau_reserve_repris}) {
        std::vector<size_t> indices;
        std::vector<Lot_usine> tels;
        for (size_t k = 0; k < cles.size(); ++k)
            if (cles[k].drapeau == claim) {
                indices.push_back(k);
                tels.push_back(cles[k]);
            }
        const std::vector<Issue_drapeau> faits = Change_drapeaux(production, tels, claim);
        for (size_t k = 0; k < indices.size(); ++k) issues[indices[k]] = faits[k];
    }
    bool tous = true;
    for (size_t k = 0; k < lots.size(); ++k) {
        if (issues[k].change) continue;
        if (!issues[k].refus.isEmpty()) {
            verrou.reset();
            throw platform::Erreur_base(0, issues[k].refus);
        }
        tous = false;
        Lot_pret& lot = *lots[k];
        lot.refuse = lot.repris = true;
        lot.reserve.reset();
        const QString texte = Plus_reserve(lot.numero, lot.melange);
        Ecrit_journal(texte);
        Messages(lot.lignes.front(), {texte});
    }
    if (!tous) verrou.reset();
    return tous;
}

void Envoi_de_lots::Conclut_groupe(bool issue_inconnue) {
    // 3. The batches posted, the refused ones forgotten, then their claims given back.
    if (!issue_inconnue) {
        std::vector<Cle_lot> refuses;
        std::vector<Lot_pret*> a_rendre;
        for (Lot_pret& lot : groupe)
            if ((a_poster.count(&lot) || lot.repris) && lot.refuse) {
                if (lot.cle) refuses.push_back(*lot.cle);
                if (lot.reserve) a_rendre.push_back(&lot);
            }
        if (!marque.isEmpty()) {
            try {
                registre->Note_integres(marque, refuses);
            } catch (const platform::Erreur_base& e) {
                // Left as being posted: the next retrieval holds them back for the user to check.
                Journalise_erreur(e);
            }
        }
        Rend(a_rendre);
    }

    // 4. The flags, in one transaction: from this run's claim (or an earlier run's, for a batch it
    // posted), or from waiting for a batch posted without one or never to post (a parasite's).
    std::set<Cle_composants> composants_presents;  // of the group's batches
    std::vector<Lot_pret*> a_marquer;
    for (Lot_pret& lot : groupe)
        if (!lot.refuse) a_marquer.push_back(&lot);
    if (!a_marquer.empty() || verrou) {
        try {
            std::optional<platform::Transaction> propre;
            if (!verrou) {
                production = Connexion_production();
                propre.emplace(*production);
            }
            platform::Transaction& transaction = verrou ? *verrou : *propre;
            std::vector<Lot_usine> cles;
            for (const Lot_pret* lot : a_marquer) cles.push_back({lot->numero, lot->melange, lot->reserve});
            // A flag that changes no row (its key no longer as read, its claim taken over) is not
            // set: the batch stays noted as posted, and is told.
            const std::vector<Issue_drapeau> marques = Change_drapeaux(production, cles, drapeau_integre);
            for (size_t k = 0; k < a_marquer.size(); ++k) a_marquer[k]->marque = marques[k].change;
            // The batches whose components the factory sent, looked up in the same transaction: the
            // rebuild below would leave them as they are.
            if (!Site_140()) {
                std::vector<Cle_composants> cles_composants;
                for (Lot_pret* lot : a_marquer)
                    for (size_t i : lot->lignes) cles_composants.push_back(Cle_composants_de(lignes[i]));
                std::sort(cles_composants.begin(), cles_composants.end());
                cles_composants.erase(std::unique(cles_composants.begin(), cles_composants.end()),
                                      cles_composants.end());
                composants_presents = Composants_presents(production, cles_composants);
            }
            transaction.Valide();
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e);
            for (Lot_pret* lot : a_marquer) lot->marque = false;
        }
        verrou.reset();
    }
    // 5. The flagged batches forgotten; those left to flag stay posted.
    std::vector<Cle_lot> non_marques, autres;
    for (Lot_pret* lot : a_marquer) {
        if (!lot->cle) continue;
        if (lot->deja_integre) {
            if (lot->marque) autres.push_back(*lot->cle);
        } else if (!lot->marque && !lot->lignes.empty()) {
            non_marques.push_back(*lot->cle);
        }
    }
    for (Lot_pret* lot : a_marquer)
        if (!lot->marque && !lot->lignes.empty()) {
            Ecrit_journal(Non_marque(lot->numero, lot->melange));
            Messages(lot->lignes.front(), {Non_marque(lot->numero, lot->melange)});
        }
    if (!marque.isEmpty() || !autres.empty()) {
        try {
            registre->Efface_marques(marque, non_marques, autres);
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e);
        }
    }

    // The components of the batches posted, rebuilt where the factory does not send them.
    if (Site_140()) return;
    for (const Lot_pret& lot : groupe) {
        if (lot.refuse) continue;
        for (size_t i : lot.lignes) {
            const Ligne_tonnage& l = lignes[i];
            if (composants_presents.count(Cle_composants_de(l))) continue;
            Composants_fabrication c;
            c.code_usine = l.code_usine;
            c.version = l.version;
            c.tonnes = Valeur(Quantite_affichee(l.tonnes));
            c.lot = l.lot;
            c.melange = l.melange;
            c.supplementation = l.supplementation;
            c.date = l.date;
            c.site = l.site;
            if (!Ecrit_composants_fabrication(c))
                Messages(i, {QStringLiteral("La formule ") + l.code_usine +
                             QStringLiteral(" n'a pas été trouvée ou des code MP usine sont non renseignés !")});
        }
    }
}

// The records that no longer stand for a batch awaiting its flag: the batch is flagged (a run whose
// flag went through could not note it after it) or no longer in the production base. Kept, such a
// record would make a batch that comes back under that key later (un-flagged to be posted again, or
// sent again by the factory) only flagged, its tonnage never posted. The formulation system cannot
// settle it instead: its tonnage rows hold a formula, a version, a day and tonnes, nothing of the
// batch, and two batches alike in those are common; so a batch noted "posted" and still waiting is
// taken at its record's word, and the records are kept true here and wherever the program un-posts
// a batch. A batch noted and found flagged is posted and flagged: noted so, for good, one noted
// being posted too (a run whose notes the own database refused after its tonnages went in and its
// flag was set; forgotten, it would be posted a second time once set waiting again, where a batch
// noted so waits for the user); the others are forgotten. A production base that cannot be read
// leaves them.
void Envoi_de_lots::Oublie_perimees() {
    std::vector<Cle_lot> cles;
    for (const auto& [cle, etat] : notes) cles.push_back(cle);
    std::map<Cle_lot, bool> en_base;  // found, and whether flagged
    constexpr size_t par_instruction = 50;
    try {
        for (size_t debut = 0; debut < cles.size(); debut += par_instruction) {
            const size_t fin = std::min(cles.size(), debut + par_instruction);
            QString sql = QStringLiteral("Select EFAB_NLOT, EFAB_NMEL, EFAB_FLG from ") +
                          Table_production(QStringLiteral("EXPORT_FABRICATION")) +
                          QStringLiteral(" where EFAB_CUSI = ? and (");
            QVariantList valeurs{Texte_lie(site)};
            for (size_t k = debut; k < fin; ++k) {
                if (k > debut) sql += QStringLiteral(" or ");
                sql += QStringLiteral("(EFAB_NLOT = ? and EFAB_NMEL = ?)");
                valeurs << Texte_lie(cles[k].lot) << cles[k].melange;
            }
            sql += QLatin1Char(')');
            platform::Resultat_ptr r;
            Execute_production(sql, valeurs, &r);
            for (; r && !r->Fin(); r->Suivant())
                en_base[{site, r->Valeur(0).toString(), int32_t(r->Valeur(1).toLongLong())}] =
                    !r->Valeur(2).isNull() && r->Valeur(2).toLongLong() == drapeau_integre;
        }
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        return;
    }
    std::vector<Cle_lot> perimees, marques;
    for (const Cle_lot& c : cles) {
        const auto trouve = en_base.find(c);
        if (trouve != en_base.end() && !trouve->second) continue;  // waiting still
        (trouve != en_base.end() ? marques : perimees).push_back(c);
    }
    if (perimees.empty() && marques.empty()) return;
    try {
        registre->Change_etat(marques, Etat_lot::Marque);
        registre->Oublie(perimees);
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        return;
    }
    for (const Cle_lot& c : perimees) notes.erase(c);
    for (const Cle_lot& c : marques) notes.erase(c);
}

QString Question_interrompue(const Cle_lot& cle) {
    return QStringLiteral("Intégration interrompue du ") + Du_lot(cle.lot, cle.melange) +
           QStringLiteral(
               " : ses tonnages sont-ils déjà dans ORBEN ?\n\nOui : ils y sont, le lot est seulement marqué "
               "intégré.\nNon : ils n'y sont pas, le lot est intégré.\nAnnuler : le lot reste dans la liste "
               "des erreurs.");
}

class Reprise_de_lots : public Reprise {
public:
    using Reprise::Reprise;

private:
    // The lines of a batch go together: it is flagged once they all are in.
    std::optional<Cle_lot> Cle_de(const Ligne_erreur& l) const {
        if (l.lot.isEmpty()) return std::nullopt;
        return Cle_lot{site, l.lot, int32_t(Valeur(l.melange))};
    }

    bool Verifie(const std::vector<size_t>& a_reprendre) override;
    std::vector<std::vector<size_t>> Unites(const std::vector<size_t>& a_reprendre) override;
    void Prepare(const std::vector<std::vector<size_t>>& unites) override;
    QString Question(const std::vector<size_t>& unite) const override;
    void Reserve(Unite& u) override;
    void Confirme(Unite& u) override;
    bool Notee(const Unite&) const override { return !marque.isEmpty(); }
    QString Interrompu(const Unite&) const override { return envoi::Interrompue(cle->lot, cle->melange); }
    void Echec(Unite& u) override;
    void Integree(Unite&) override {}
    void Marque(Unite& u) override;

    std::optional<int> Reserve_flag(const Unite& u);
    // Once claimed: what its record changed since its lines were held (they then show it).
    Changement_lot Changement_depuis_retenue(const Unite& u);
    void Rend(int reserve, QStringList& echecs);
    // The flag of the unit under way: in the transaction that holds its claim, when there is one.
    Issue_drapeau Change_drapeau(std::optional<int> de, int vers);

    const QString site = usine.CODE_USINE_ORBEN.trimmed();
    std::optional<Registre_lots> registre;
    QString panne_registre;
    // What a record is read again with: the sites its code is looked up under, the parasite codes.
    std::optional<QStringList> sites;
    std::map<QString, bool> parasites;
    // A batch held because its posting was cut short, ticked by the user once checked: its claim,
    // if one was left, is taken over. The claims are read once, when the first such batch comes.
    std::optional<std::map<std::pair<QString, int32_t>, int>> reserves;
    // The unit under way: its batch, its mark in the own database, this re-posting's claim on it.
    std::optional<Cle_lot> cle;
    QString marque;
    std::optional<int> reserve;
    // The production base's transaction that holds its claim from before the formulation system's
    // commit to its flag.
    platform::Connexion_ptr production;
    std::optional<platform::Transaction> verrou;
};

bool Reprise_de_lots::Verifie(const std::vector<size_t>& a_reprendre) {
    const std::set<size_t> reprises(a_reprendre.begin(), a_reprendre.end());
    for (size_t i : a_reprendre) {
        const auto c = Cle_de(erreurs[i]);
        if (!c) continue;
        for (size_t j = 0; j < erreurs.size(); ++j)
            if (j != i && Cle_de(erreurs[j]) == c && !reprises.count(j)) {
                platform::MsgBox(QStringLiteral("La ligne ") + QString::number(i + 1) +
                                 QStringLiteral(" doit être validée avec les autres lignes du ") +
                                 Du_lot(c->lot, c->melange) + QStringLiteral(" : cochez-les toutes !"));
                return false;
            }
    }
    return true;
}

std::vector<std::vector<size_t>> Reprise_de_lots::Unites(const std::vector<size_t>& a_reprendre) {
    // The ticked lines, batch by batch, in the order of their first line.
    std::vector<std::vector<size_t>> unites;
    std::map<Cle_lot, size_t> par_lot;
    for (size_t i : a_reprendre) {
        const auto c = Cle_de(erreurs[i]);
        if (!c) {
            unites.push_back({i});
            continue;
        }
        const auto [it, nouveau] = par_lot.try_emplace(*c, unites.size());
        if (nouveau) unites.emplace_back();
        unites[it->second].push_back(i);
    }
    return unites;
}

void Reprise_de_lots::Prepare(const std::vector<std::vector<size_t>>& unites) {
    if (std::none_of(unites.begin(), unites.end(),
                     [&](const std::vector<size_t>& u) { return Cle_de(erreurs[u.front()]).has_value(); }))
        return;
    try {
        registre.emplace();
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        panne_registre = Panne_registre(e);
    }
}

QString Reprise_de_lots::Question(const std::vector<size_t>& unite) const {
    const Ligne_erreur& l = erreurs[unite.front()];
    if (Doute_de(unite) == Doute::Lot_deja_integre) {
        const auto c = Cle_de(l);
        return QStringLiteral("Le ") + Du_lot(c ? c->lot : l.lot, c ? c->melange : 0) +
               QStringLiteral(
                   " a déjà été intégré et marqué, puis la base usine l'a présenté de nouveau : même lot, ou autre "
                   "fabrication ?\n\nOui : c'est le même, il est seulement marqué intégré.\nNon : c'est une autre "
                   "fabrication, il est intégré de nouveau.\nAnnuler : le lot reste dans la liste des erreurs.");
    }
    if (const auto c = Cle_de(l)) return Question_interrompue(*c);
    return Question_interrompue_fichier(l);
}

Changement_lot Reprise_de_lots::Changement_depuis_retenue(const Unite& u) {
    if (!sites) sites = Lit_sites();
    return Reporte_changements_lot(erreurs, u.lignes, Lit_lot(cle->lot, cle->melange, *sites),
                                   [this](const QString& code) { return Est_parasite(code, parasites); });
}

std::optional<int> Reprise_de_lots::Reserve_flag(const Unite& u) {
    std::optional<int> de;
    if (Interrompue(u.lignes)) {
        if (!reserves) reserves = Lit_lots_reserves();
        const auto it = reserves->find({cle->lot, cle->melange});
        if (it != reserves->end()) de = it->second;
    }
    const int vers = de == drapeau_reserve ? drapeau_reserve_repris : drapeau_reserve;
    const Issue_drapeau issue = Change_drapeaux_valides({{cle->lot, cle->melange, de}}, vers).front();
    if (!issue.refus.isEmpty()) throw platform::Erreur_base(0, issue.refus);
    if (!issue.change) return std::nullopt;
    return vers;
}

void Reprise_de_lots::Reserve(Unite& u) {
    cle = Cle_de(erreurs[u.lignes.front()]);
    marque.clear();
    reserve.reset();
    if (!cle) return;
    try {
        if (!registre) throw platform::Erreur_base(platform::erreurs_base::connexion_fermee, panne_registre);
        reserve = Reserve_flag(u);
        if (!reserve) {
            u.ailleurs = u.echec = true;
            Ecrit_journal(Pris_ailleurs(cle->lot, cle->melange));
            u.echecs << Pris_ailleurs(cle->lot, cle->melange);
        } else if (const Changement_lot change = Changement_depuis_retenue(u); change.Change()) {
            // Its claim is given back with the unit: the user validates the lines as they now stand.
            u.echec = true;
            const QString texte = Message_lot_change(cle->lot, cle->melange, change);
            Ecrit_journal(texte);
            platform::MsgBox(texte);
            u.echecs << texte;
        } else {
            // The tonnes it posts; said the same as a batch posted and flagged before, those
            // posted then.
            double tonnes = 0;
            for (size_t i : u.lignes) tonnes += Valeur(erreurs[i].tonnes);
            if (u.sans_tonnage) {
                const auto avant = registre->Integres({*cle});
                if (!avant.empty()) tonnes = avant.begin()->second.tonnes;
            }
            marque = registre->Note_en_cours({*cle}, true, {tonnes});
        }
    } catch (const platform::Erreur_base& e) {
        Echec_avant(u, e);
    }
}

Issue_drapeau Reprise_de_lots::Change_drapeau(std::optional<int> de, int vers) {
    if (!verrou) return Change_drapeaux_valides({{cle->lot, cle->melange, de}}, vers).front();
    Issue_drapeau issue;
    try {
        issue = Change_drapeaux(production, {{cle->lot, cle->melange, de}}, vers).front();
        verrou->Valide();
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        issue = {false, Premiere_ligne(e.description)};
    }
    verrou.reset();
    return issue;
}

void Reprise_de_lots::Confirme(Unite& u) {
    if (!cle || !reserve) return;
    production = Connexion_production();
    verrou.emplace(*production);
    // The claim written again as it stands: its row held by this transaction until the flag.
    const Issue_drapeau issue = Change_drapeaux(production, {{cle->lot, cle->melange, reserve}}, *reserve).front();
    if (issue.change) return;
    verrou.reset();
    if (!issue.refus.isEmpty()) throw platform::Erreur_base(0, issue.refus);
    // Taken over meanwhile by another machine's user: that retrieval posts it.
    reserve.reset();
    u.echec = u.ailleurs = true;
    const QString texte = Plus_reserve(cle->lot, cle->melange);
    Ecrit_journal(texte);
    u.echecs << texte;
}

// A claim given back (its batch refused): its flag waits again; one that cannot be given back
// stays, and is said so.
void Reprise_de_lots::Rend(int claim, QStringList& echecs) {
    if (Change_drapeau(claim, 0).change) return;
    Ecrit_journal(Reste_reserve(cle->lot, cle->melange));
    echecs << Reste_reserve(cle->lot, cle->melange);
}

void Reprise_de_lots::Echec(Unite& u) {
    if (u.issue_inconnue) {
        verrou.reset();
        return;
    }
    if (!marque.isEmpty()) {
        try {
            registre->Note_integres(marque, {*cle});
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e);
        }
    }
    if (reserve) Rend(*reserve, u.echecs);
}

void Reprise_de_lots::Marque(Unite& u) {
    if (!marque.isEmpty()) {
        try {
            registre->Note_integres(marque, {});
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e);
        }
    }
    // The flag, from this re-posting's claim; a line without a batch number, by its day, code and
    // quantity. A flag that changes no row is not set, and is told.
    const Ligne_erreur& premiere = erreurs[u.lignes.front()];
    bool marque_faite = false;
    if (cle) {
        marque_faite = Change_drapeau(reserve, drapeau_integre).change;
    } else {
        try {
            const Ligne_erreur& avant = u.lignes.front() < controle.size() ? controle[u.lignes.front()] : premiere;
            marque_faite =
                Marque_fabrication_integree(foundation::Lit_date_texte(premiere.date).value_or(QDateTime()).date(),
                                            avant.code_usine, Valeur(premiere.tonnes)) > 0;
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e);
        }
    }
    if (!marque_faite) {
        const QString texte = cle ? Non_marque(cle->lot, cle->melange)
                                  : QStringLiteral("La fabrication du ") + premiere.date.trimmed() +
                                        QStringLiteral(" (") + premiere.code_usine.trimmed() +
                                        QStringLiteral(") est intégrée mais n'a pu être marquée dans la base usine !");
        Ecrit_journal(texte);
        messages << texte;
    }
    if (marque_faite && !marque.isEmpty()) {
        try {
            registre->Efface_marques(marque, {});
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e);
        }
    }
}

}  // namespace

Resultat_envoi Envoi_lots(const std::vector<Ligne_tonnage>& lignes, const Suivi& suivi) {
    return Envoi_de_lots(lignes, suivi).Fait();
}

Issue_reprise Reprise_lots(std::vector<Ligne_erreur>& erreurs, const std::vector<Ligne_erreur>& controle,
                           QStringList& messages, const Suivi& suivi) {
    return Reprise_de_lots(erreurs, controle, messages, suivi).Fait();
}

}  // namespace production
