#include "production/posting/file_line_posting.h"

#include <algorithm>
#include <optional>

#include "factories/record/factory_record.h"
#include "foundation/startup/journal.h"
#include "platform/database/database.h"
#include "platform/database/transaction.h"
#include "platform/ui/messages.h"
#include "production/file_memory/remembered_lines.h"
#include "production/posting/posting_core.h"

namespace production {

using foundation::Ecrit_journal;
using foundation::Journalise_erreur;

namespace {

using namespace envoi;

// The lines of a factory's files, remembered in the own database: `panne` says why they cannot be.
void Ouvre_registre_fichiers(std::optional<Registre_fichiers>& fichiers, QString& panne) {
    try {
        fichiers.emplace();
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        panne = Panne_fichiers(e);
    }
}

// Notes what `note` writes in the transaction that holds the lines' claim around the commit, or in
// one of its own where none holds it, and ends it, whatever the base answers.
template <class Note>
void Note_sous_verrou(std::optional<platform::Transaction>& verrou, Registre_fichiers& fichiers, Note note) {
    try {
        if (!verrou) verrou.emplace(fichiers.Base());
        note();
        verrou->Valide();
    } catch (...) {
        verrou.reset();
        throw;
    }
    verrou.reset();
}

class Envoi_de_lignes : public Envoi {
public:
    using Envoi::Envoi;

private:
    void Prepare() override;
    std::vector<std::vector<size_t>> Unites() override;
    bool Unite_connue(const std::vector<size_t>&, Lot_pret&) override { return false; }
    QString Panne(const Lot_pret& lot) const override { return lot.lignes_fichiers ? panne_fichiers : QString(); }
    bool Garde_sans_tonnage() const override { return false; }
    void Reserve_groupe() override;
    bool Confirme_groupe() override;
    bool Issue_a_verifier(const Lot_pret& lot) const override { return lot.lignes_fichiers; }
    QString Interrompu(const Lot_pret& lot) const override {
        return Interrompue_fichier(lignes[lot.lignes.front()].origines);
    }
    void Conclut_groupe(bool issue_inconnue) override;
    void Note_erreur(size_t i, Ligne_erreur& e) override {
        if (i < prises.size() && prises[i])
            for (Ligne_de_fichier& o : e.origines) o.groupe = marque;
    }

    // The lines noted as being posted (their claim) before their tonnages, as posted after;
    // `panne_fichiers` tells why they cannot be, and then none is posted.
    std::optional<Registre_fichiers> fichiers;
    QString panne_fichiers;
    const QString marque = Nouveau_groupe();
    std::vector<bool> prises;  // by line: claimed under `marque`
    // The own database's transaction that holds the group's claims from before the formulation
    // system's commit to their note as posted.
    std::optional<platform::Transaction> verrou;
};

// The lines of a unit, as the memory notes them.
std::vector<Ligne_de_fichier> Origines(const std::vector<Ligne_tonnage>& lignes, const std::vector<size_t>& unite) {
    std::vector<Ligne_de_fichier> origines;
    for (size_t i : unite) origines.insert(origines.end(), lignes[i].origines.begin(), lignes[i].origines.end());
    return origines;
}

bool Envoi_de_lignes::Confirme_groupe() {
    std::vector<Lot_pret*> lots;
    std::vector<std::vector<Ligne_de_fichier>> unites;
    for (Lot_pret& lot : groupe)
        if (a_poster.count(&lot) && !lot.refuse && lot.lignes_fichiers && prises[lot.lignes.front()]) {
            lots.push_back(&lot);
            unites.push_back(Origines(lignes, lot.lignes));
        }
    if (lots.empty()) return true;
    verrou.emplace(fichiers->Base());
    const std::vector<bool> confirmees = fichiers->Confirme(marque, unites);
    bool toutes = true;
    for (size_t k = 0; k < lots.size(); ++k) {
        if (confirmees[k]) continue;
        // Taken over meanwhile by another retrieval, whose user said it was not posted: it posts it.
        toutes = false;
        lots[k]->refuse = lots[k]->repris = true;
        for (size_t i : lots[k]->lignes) prises[i] = false;
        Messages(lots[k]->lignes.front(), {Prise_ailleurs(unites[k])});
    }
    if (!toutes) verrou.reset();
    return toutes;
}

void Envoi_de_lignes::Prepare() {
    prises.assign(lignes.size(), false);
    if (std::any_of(lignes.begin(), lignes.end(), [](const Ligne_tonnage& l) { return !l.origines.empty(); }))
        Ouvre_registre_fichiers(fichiers, panne_fichiers);
}

std::vector<std::vector<size_t>> Envoi_de_lignes::Unites() {
    std::vector<std::vector<size_t>> unites;
    for (size_t i = 0; i < lignes.size(); ++i) unites.push_back({i});
    return unites;
}

// The lines of a factory's files, claimed: one another retrieval holds is left to it.
void Envoi_de_lignes::Reserve_groupe() {
    std::vector<Lot_pret*> a_prendre;
    std::vector<std::vector<Ligne_de_fichier>> unites;
    for (Lot_pret& lot : groupe) {
        if (!lot.lignes_fichiers || lot.refuse || lot.deja_integre || lot.lignes.empty()) continue;
        a_prendre.push_back(&lot);
        unites.push_back(Origines(lignes, lot.lignes));
    }
    if (a_prendre.empty()) return;
    try {
        const std::vector<bool> prises_ici = fichiers->Prend(unites, marque);
        for (size_t k = 0; k < a_prendre.size(); ++k) {
            Lot_pret& lot = *a_prendre[k];
            if (prises_ici[k]) {
                for (size_t i : lot.lignes) prises[i] = true;
                continue;
            }
            lot.refuse = true;
            Messages(lot.lignes.front(), {Prise_ailleurs(unites[k])});
        }
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        for (Lot_pret* lot : a_prendre) {
            lot->refuse = true;
            const Ligne_tonnage& l = lignes[lot->lignes.front()];
            Retient(
                *lot, lot->lignes.front(),
                {Maj_impossible(l.formule, l.version, l.tonnes, l.date), QStringLiteral("   ") + Panne_fichiers(e)});
        }
    }
}

// The lines posted noted so; those refused stay claimed until the retrieval notes them held.
void Envoi_de_lignes::Conclut_groupe(bool issue_inconnue) {
    if (issue_inconnue) {
        verrou.reset();
        return;
    }
    std::vector<Ligne_de_fichier> integrees;
    for (const Lot_pret& lot : groupe)
        if (lot.lignes_fichiers && !lot.refuse && !lot.deja_integre)
            for (size_t i : lot.lignes)
                if (prises[i]) integrees.insert(integrees.end(), lignes[i].origines.begin(), lignes[i].origines.end());
    if (integrees.empty()) {
        verrou.reset();
        return;
    }
    try {
        Note_sous_verrou(verrou, *fichiers, [&] { fichiers->Note_integrees(marque, integrees); });
    } catch (const platform::Erreur_base& e) {
        // Left as being posted: the next retrieval holds them back for the user to check.
        Journalise_erreur(e);
        for (const Lot_pret& lot : groupe)
            if (lot.lignes_fichiers && !lot.refuse && !lot.deja_integre)
                Messages(lot.lignes.front(), {Integree_non_notee()});
    }
}

class Reprise_de_lignes : public Reprise {
public:
    using Reprise::Reprise;

private:
    bool Verifie(const std::vector<size_t>& a_reprendre) override;
    std::vector<std::vector<size_t>> Unites(const std::vector<size_t>& a_reprendre) override {
        std::vector<std::vector<size_t>> unites;
        for (size_t i : a_reprendre) unites.push_back({i});
        return unites;
    }
    void Prepare(const std::vector<std::vector<size_t>>& unites) override;
    QString Question(const std::vector<size_t>& unite) const override;
    void Reserve(Unite& u) override;
    void Confirme(Unite& u) override;
    bool Notee(const Unite&) const override { return !marque.isEmpty(); }
    QString Interrompu(const Unite& u) const override {
        return Interrompue_fichier(erreurs[u.lignes.front()].origines);
    }
    void Echec(Unite& u) override;
    void Integree(Unite& u) override;
    void Marque(Unite&) override {}

    std::optional<Registre_fichiers> fichiers;
    QString panne_fichiers;
    QString marque;                               // the unit under way's claim on its lines
    std::optional<platform::Transaction> verrou;  // holding that claim around the commit
};

// A line a retrieval read from the factory's files stands for those lines, held in the own
// database: posted without them (a line whose link to them was lost on the way), its tonnage would
// be in the formulation system while they stay held, shown again and posted a second time. Only the
// lines the user added stand for no file line.
bool Reprise_de_lignes::Verifie(const std::vector<size_t>& a_reprendre) {
    const QString format = factories::usine.FORMAT_RECUP_USINE.trimmed();
    if (format != QLatin1String("TEXTE") && format != QLatin1String("FRMM")) return true;
    for (size_t i : a_reprendre) {
        const Ligne_erreur& l = erreurs[i];
        if (l.genre == Genre_erreur::Ajoutee || !l.origines.empty()) continue;
        platform::MsgBox(QStringLiteral("La ligne ") + QString::number(i + 1) +
                         QStringLiteral(" ne tient plus aux lignes du fichier de l'usine qu'elle représente : elle "
                                        "n'est pas intégrée, pour ne pas l'être deux fois. Relancez la récupération, "
                                        "puis corrigez-la à nouveau."));
        return false;
    }
    return true;
}

void Reprise_de_lignes::Confirme(Unite& u) {
    if (marque.isEmpty()) return;
    verrou.emplace(fichiers->Base());
    if (fichiers->Confirme(marque, {erreurs[u.lignes.front()].origines}).front()) return;
    verrou.reset();
    // Taken over meanwhile by another retrieval: that one posts it; this one's claim is gone.
    marque.clear();
    u.ailleurs = u.echec = true;
    Ecrit_journal(Prise_ailleurs(erreurs[u.lignes.front()].origines));
    u.echecs << Prise_ailleurs(erreurs[u.lignes.front()].origines);
}

// The lines of a factory's files are claimed as the first posting claims them, each before its
// tonnage, noted posted after it, given back as held when refused.
void Reprise_de_lignes::Prepare(const std::vector<std::vector<size_t>>& unites) {
    if (std::any_of(unites.begin(), unites.end(),
                    [&](const std::vector<size_t>& u) { return !erreurs[u.front()].origines.empty(); }))
        Ouvre_registre_fichiers(fichiers, panne_fichiers);
}

QString Reprise_de_lignes::Question(const std::vector<size_t>& unite) const {
    const Ligne_erreur& l = erreurs[unite.front()];
    const Doute doute = Doute_de(unite);
    if (doute != Doute::Aucun && !l.origines.empty()) {
        QString designation = Ligne_du_fichier(l.origines);
        designation[0] = designation[0].toUpper();
        return designation + Fabrication_de(l) + QLatin1Char(' ') + l.origines.front().raison +
               (doute == Doute::Copie
                    ? QStringLiteral(" ?\n\nOui : c'est une copie, elle n'est pas intégrée et n'est plus présentée.\n"
                                     "Non : c'est une autre fabrication, elle est intégrée.")
                    : QStringLiteral(" ?\n\nOui : c'est une correction, elle n'est pas intégrée (corrigez si besoin "
                                     "le tonnage intégré dans ORBEN) et n'est plus présentée.\nNon : c'est une "
                                     "nouvelle fabrication, elle est intégrée.")) +
               QStringLiteral("\nAnnuler : la ligne reste dans la liste des erreurs.");
    }
    return Question_interrompue_fichier(l);
}

// A line of a factory's files (alone in its unit): claimed, its lines noted with their share of the
// tonnes posted.
void Reprise_de_lignes::Reserve(Unite& u) {
    marque.clear();
    const Ligne_erreur& premiere = erreurs[u.lignes.front()];
    std::vector<Ligne_de_fichier>& origines = erreurs[u.lignes.front()].origines;
    if (origines.empty()) return;
    try {
        if (!fichiers) throw platform::Erreur_base(platform::erreurs_base::connexion_fermee, panne_fichiers);
        const QString groupe = Nouveau_groupe();
        // Not a production of its own, the user says: noted taken, with no tonnes posted for it.
        const double facteur = u.sans_tonnage ? 0 : Facteur_origines(origines, Valeur(premiere.tonnes));
        // Claimed as they stand now, whatever the retrievals made of their rows since the grid was
        // loaded (noted held again, their file renamed): only a line another hand took is refused.
        fichiers->Suit_retenues(origines);
        // The very line of its file posted already, or cut short (its bytes, alike another batch's):
        // forgotten, that line stands for it; noted again, it would stand for a batch that is not there.
        if (u.sans_tonnage && Doute_de(u.lignes) == Doute::Copie && origines.size() == 1 &&
            fichiers->Oublie_pareille(origines.front()))
            return;
        if (fichiers->Prend({origines}, groupe, {facteur}).front()) {
            marque = groupe;
            for (Ligne_de_fichier& o : origines) o.groupe = groupe;
        } else {
            // Another retrieval holds it (posted there, or held again): not posted here, it stays,
            // unticked, as a batch another retrieval holds does.
            u.ailleurs = u.echec = true;
            Ecrit_journal(Prise_ailleurs(origines));
            u.echecs << Prise_ailleurs(origines);
        }
    } catch (const platform::Erreur_base& e) {
        Echec_avant(u, e);
    }
}

void Reprise_de_lignes::Echec(Unite& u) {
    if (marque.isEmpty() || u.issue_inconnue) {
        verrou.reset();
        return;
    }
    try {
        Note_sous_verrou(verrou, *fichiers,
                         [&] { fichiers->Note_relachees(marque, erreurs[u.lignes.front()].origines); });
    } catch (const platform::Erreur_base& e) {
        // Left as being posted: the next retrieval holds it back for the user to check.
        Journalise_erreur(e);
        u.echecs << QStringLiteral(
            "Ligne non intégrée et non notée comme retenue dans la base USINES : la prochaine récupération la "
            "présentera comme interrompue");
    }
}

void Reprise_de_lignes::Integree(Unite& u) {
    if (marque.isEmpty()) return;
    try {
        Note_sous_verrou(verrou, *fichiers,
                         [&] { fichiers->Note_integrees(marque, erreurs[u.lignes.front()].origines); });
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        messages << Integree_non_notee();
    }
}

}  // namespace

Resultat_envoi Envoi_lignes_fichiers(const std::vector<Ligne_tonnage>& lignes, const Suivi& suivi) {
    return Envoi_de_lignes(lignes, suivi).Fait();
}

Issue_reprise Reprise_lignes_fichiers(std::vector<Ligne_erreur>& erreurs, const std::vector<Ligne_erreur>& controle,
                                      QStringList& messages, const Suivi& suivi) {
    return Reprise_de_lignes(erreurs, controle, messages, suivi).Fait();
}

}  // namespace production
