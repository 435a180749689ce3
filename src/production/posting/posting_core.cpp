#include "production/posting/posting_core.h"

#include <algorithm>

#include "factories/parasite/parasite_formulas.h"
#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "formula/formulation/versions.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/date_helpers.h"
#include "foundation/startup/journal.h"
#include "platform/database/transaction.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "production/components/component_rebuild.h"

namespace production::envoi {

using factories::usine;
using foundation::Ecrit_journal;
using foundation::Journalise_erreur;

namespace {

const QString inconnue = QStringLiteral("Inconnue");

QString Question_interrompues(int nombre) {
    return QStringLiteral("L'intégration de ") + QString::number(nombre) +
           QStringLiteral(
               " lots ou lignes cochés a été interrompue : leurs tonnages sont-ils déjà dans ORBEN ?\n\nOui : "
               "ils y sont, ils sont seulement notés intégrés.\nNon : ils n'y sont pas, ils sont intégrés.\n"
               "Annuler : ils restent dans la liste des erreurs (cochez-les à part pour répondre de chacun).");
}

// Asked once for several units that may be posted already, for the same reason.
QString Question_douteuses(Doute doute, int nombre) {
    const QString n = QString::number(nombre);
    const QString annuler = QStringLiteral(
        "\nAnnuler : ils restent dans la liste des erreurs (cochez-les à part pour "
        "répondre de chacun).");
    switch (doute) {
        case Doute::Copie:
            return n +
                   QStringLiteral(
                       " lignes cochées reprennent des lignes de fichiers déjà lus : copies, ou autres fabrications "
                       "?\n\nOui : ce sont des copies, elles ne sont pas intégrées et ne sont plus présentées."
                       "\nNon : ce sont d'autres fabrications, elles sont intégrées.") +
                   annuler;
        case Doute::Ligne_changee:
            return n +
                   QStringLiteral(
                       " lignes cochées remplacent dans leur fichier des lignes déjà intégrées : corrections, ou "
                       "nouvelles fabrications ?\n\nOui : ce sont des corrections, elles ne sont pas intégrées "
                       "(corrigez si besoin les tonnages intégrés dans ORBEN) et ne sont plus présentées.\nNon : "
                       "ce sont de nouvelles fabrications, elles sont intégrées.") +
                   annuler;
        case Doute::Lot_deja_integre:
        case Doute::Aucun: break;
    }
    return n +
           QStringLiteral(
               " lots cochés ont déjà été intégrés, puis l'usine les a présentés de nouveau : mêmes lots, ou autres "
               "fabrications ?\n\nOui : ce sont les mêmes, ils sont seulement marqués intégrés.\nNon : ce sont "
               "d'autres fabrications, ils sont intégrés de nouveau.") +
           annuler;
}

}  // namespace

QString Jour(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
double Valeur(const QString& texte) { return platform::Val(texte); }
bool Site_140() { return Valeur(usine.CODE_USINE_ORBEN) == 140; }
QString Premiere_ligne(const QString& texte) { return texte.section(QLatin1Char('\n'), 0, 0).trimmed(); }

Ligne_erreur Ligne_de_tonnage(const Ligne_tonnage& t, Genre_erreur genre, const std::optional<Periode_version>& p) {
    Ligne_erreur l;
    l.genre = genre;
    l.code_usine = t.code_usine.trimmed();
    l.formule = t.formule.trimmed();
    l.version = QString::number(t.version);
    l.libelle = t.composant ? QStringLiteral("OK") : QString();
    l.date = Jour(t.date);
    l.quantite = Quantite_affichee(t.tonnes);
    l.tonnes = platform::CStr(t.tonnes);
    l.supplementation = t.supplementation;
    l.date_debut = p ? Jour(p->debut.date()) : inconnue;
    l.date_fin = p ? Jour(p->fin.date()) : inconnue;
    l.lot = t.lot;
    l.melange = QString::number(t.melange);
    l.releve = t.releve;
    return l;
}

std::optional<Periode_version> Periodes::De(const QString& formule, int32_t version, const QDate& date) {
    const int32_t numero = int32_t(Valeur(formule));
    const auto cle = std::make_pair(numero, Interne(numero, version, date));
    auto p = periodes.find(cle);
    if (p == periodes.end()) {
        Periode_version periode;
        const bool lue = formula::Renvoie_periode_production(numero, cle.second, periode.debut, periode.fin);
        p = periodes.emplace(cle, lue ? std::optional(periode) : std::nullopt).first;
    }
    return p->second;
}

bool Periodes::Connue(const QString& formule) {
    const int32_t numero = int32_t(Valeur(formule));
    auto c = connues.find(numero);
    if (c == connues.end()) c = connues.emplace(numero, formula::Renvoie_version_en_production(numero) != -1).first;
    return c->second;
}

// The internal version of a displayed one on a day, as formula::Renvoie_version_interne tells it:
// the last one put in production by fifteen days after the day, the displayed number when none was,
// 0 when the base cannot be read. The versions of a displayed number are read once, not once a day:
// a retrieval brings thousands of batches of a few formulas.
int32_t Periodes::Interne(int32_t numero, int32_t version, const QDate& date) {
    auto v = versions.find({numero, version});
    if (v == versions.end()) {
        std::optional<std::vector<std::pair<QDateTime, int32_t>>> lues;
        if (auto r = formula::Lit_formulation(QStringLiteral("SELECT VE_NR, DT_PD from ") +
                                                  formula::Table_orben(QStringLiteral("ST_PFO")) +
                                                  QStringLiteral(" where SP_NR = ? and VE_NR_TOON = ? and DT_PD "
                                                                 "is not Null"),
                                              {numero, version})) {
            lues.emplace();
            for (; !r->Fin(); r->Suivant())
                if (const auto jour = formula::Date(r->Valeur(1)))
                    lues->emplace_back(*jour, int32_t(Valeur(formula::Texte(r->Valeur(0)))));
        }
        v = versions.emplace(std::make_pair(numero, version), std::move(lues)).first;
    }
    if (!v->second) return 0;
    // DT_PD <= the day fifteen days on, at midnight: compared as written, whatever its zone.
    const QDate limite = date.addDays(15);
    std::optional<int32_t> interne;
    for (const auto& [mise_en_production, ve] : *v->second)
        if (mise_en_production.date() < limite ||
            (mise_en_production.date() == limite && mise_en_production.time() == QTime(0, 0)))
            interne = std::max(interne.value_or(ve), ve);
    return interne.value_or(version);
}

bool Est_parasite(const QString& code, std::map<QString, bool>& connus) {
    auto it = connus.find(code);
    if (it != connus.end()) return it->second;
    bool parasite = false;
    try {
        parasite = factories::Verifie_formule_parasite(code);
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
    }
    return connus.emplace(code, parasite).first->second;
}

QString Du_lot(const QString& lot, int32_t melange) {
    return QStringLiteral("lot ") + lot.trimmed() + QStringLiteral(" (mélange ") + QString::number(melange) +
           QLatin1Char(')');
}

QString Maj_impossible(const QString& formule, int32_t version, double tonnes, const QDate& jour) {
    return QStringLiteral("Maj impossible : ") + formule + QStringLiteral(" - ") + QString::number(version) +
           QStringLiteral(" (") + platform::CStr(tonnes) + QStringLiteral(" T fabriquée le ") + Jour(jour) +
           QLatin1Char(')');
}

QString Attente(const Ligne_tonnage& l) {
    return QStringLiteral("Ligne en attente du ") + Du_lot(l.lot, l.melange) + QStringLiteral(" : ") +
           l.formule.trimmed() + QStringLiteral(" - ") + QString::number(l.version) + QStringLiteral(" (") +
           platform::CStr(l.tonnes) + QStringLiteral(" T fabriquée le ") + Jour(l.date) + QLatin1Char(')');
}

QString Interrompue(const QString& lot, int32_t melange) {
    return QStringLiteral("Intégration interrompue du ") + Du_lot(lot, melange) +
           QStringLiteral(" : vérifiez dans ORBEN si ses tonnages y sont avant de le valider !");
}

QString Ligne_du_fichier(const std::vector<Ligne_de_fichier>& origines) {
    if (origines.empty()) return QStringLiteral("la ligne");
    const Ligne_de_fichier& o = origines.front();
    return QStringLiteral("la ligne ") + QString::number(o.numero) + QStringLiteral(" du fichier ") +
           o.fichier.section(QLatin1Char('/'), 0, 0) +
           (origines.size() > 1
                ? QStringLiteral(" (et ") + QString::number(origines.size() - 1) + QStringLiteral(" autre(s))")
                : QString());
}

QString Interrompue_fichier(const std::vector<Ligne_de_fichier>& origines) {
    return QStringLiteral("Intégration interrompue de ") + Ligne_du_fichier(origines) +
           QStringLiteral(" : vérifiez dans ORBEN si son tonnage y est avant de la valider !");
}

QString Fabrication_de(const Ligne_erreur& l) {
    return QStringLiteral(" (") + l.code_usine.trimmed() + QStringLiteral(", ") + l.tonnes.trimmed() +
           QStringLiteral(" T fabriquée le ") + l.date.trimmed() + QLatin1Char(')');
}

QString Question_interrompue_fichier(const Ligne_erreur& l) {
    return QStringLiteral("Intégration interrompue de ") + Ligne_du_fichier(l.origines) + Fabrication_de(l) +
           QStringLiteral(
               " : son tonnage est-il déjà dans ORBEN ?\n\nOui : il y est, la ligne est seulement notée "
               "intégrée.\nNon : il n'y est pas, la ligne est intégrée.\nAnnuler : la ligne reste dans la liste "
               "des erreurs.");
}

QString Prise_ailleurs(const std::vector<Ligne_de_fichier>& origines) {
    return QStringLiteral("Intégration de ") + Ligne_du_fichier(origines) +
           QStringLiteral(" laissée : une autre récupération l'a déjà prise");
}

double Facteur_origines(const std::vector<Ligne_de_fichier>& origines, double tonnes) {
    double lues = 0;
    for (const Ligne_de_fichier& o : origines) lues += o.tonnes;
    return lues != 0 ? tonnes / lues : 1.0;
}

QString Non_marque(const QString& lot, int32_t melange) {
    return QStringLiteral("Le ") + Du_lot(lot, melange) +
           QStringLiteral(" est intégré mais n'a pu être marqué dans la base usine !");
}

QString Reserve_ailleurs(const QString& lot, int32_t melange) {
    return QStringLiteral("Intégration du ") + Du_lot(lot, melange) +
           QStringLiteral(
               " en cours sur un autre poste, ou interrompue : si elle n'est plus en cours, vérifiez dans "
               "ORBEN si ses tonnages y sont avant de le valider !");
}

QString Pris_ailleurs(const QString& lot, int32_t melange) {
    return QStringLiteral("Le ") + Du_lot(lot, melange) +
           QStringLiteral(
               " est en cours d'intégration sur un autre poste, ou déjà intégré : il n'est pas intégré ici.");
}

QString Reste_reserve(const QString& lot, int32_t melange) {
    return QStringLiteral("Le ") + Du_lot(lot, melange) +
           QStringLiteral(" n'a pu être rendu dans la base usine : la prochaine récupération le retiendra.");
}

QString Panne_registre(const platform::Erreur_base& e) {
    return QStringLiteral("Les lots ne peuvent être notés dans la base USINES : ") + Premiere_ligne(e.description);
}

QString Panne_fichiers(const platform::Erreur_base& e) {
    return QStringLiteral("La mémoire des fichiers ne peut être écrite dans la base USINES : ") +
           Premiere_ligne(e.description);
}

QString Integree_non_notee() {
    return QStringLiteral(
        "Ligne intégrée mais non notée comme telle dans la base USINES : la prochaine récupération la "
        "présentera comme interrompue");
}

// ---------------------------------------------------------------------------------------------
// The first posting.

Envoi::Envoi(const std::vector<Ligne_tonnage>& lignes, const Suivi& suivi)
    : lignes(lignes),
      suivi(suivi),
      aujourdhui(platform::Aujourdhui()),
      site(usine.CODE_USINE_ORBEN.trimmed()),
      n(QString::number(lignes.size())) {}

void Envoi::Avance() {
    suivi.Avance(QStringLiteral(" Intégration ") + QString::number(vues) + QStringLiteral(" / ") + n +
                 QStringLiteral(" en cours..."));
}

Decision Decide_ligne(const Ligne_tonnage& l, Periodes& periodes, std::map<QString, bool>& parasites,
                      const QDate& aujourdhui) {
    Decision d;
    if (Est_parasite(l.code_usine, parasites)) {
        d.sort = Sort_ligne::Parasite;
        return d;
    }
    const auto inconnu = [&] {
        d.sort = Sort_ligne::Retenue;
        d.genre = Genre_erreur::Produit_inconnu;
        d.periode.reset();
        d.messages << QStringLiteral("Impossible de trouver la formule ORBEN de ") + Genre_code() + l.code_usine
                   << Detail_tonnage(l.version, l.date, l.tonnes);
        return d;
    };
    if (Valeur(l.formule) == 0) return inconnu();
    const int tolerance = usine.TOLERANCE_USINE;
    if (tolerance != 0 && !l.composant) d.periode = periodes.De(l.formule, l.version, l.date);
    if (const auto genre =
            Classe_tonnage(l.date, l.composant, tolerance, usine.CODE_REGION.trimmed(), d.periode, aujourdhui)) {
        // A factory that sends formula numbers as its codes may send one the formulation system
        // does not have: an unknown product, not a date out of its period.
        if (!d.periode && *genre == Genre_erreur::Hors_periode && !periodes.Connue(l.formule)) return inconnu();
        d.sort = Sort_ligne::Retenue;
        d.genre = *genre;
        // Every line held back says why, a date out of its version's period too.
        d.messages << QStringLiteral("PB date sur la formule ORBEN de ") + Genre_code() + l.code_usine
                   << Detail_tonnage(l.version, l.date, l.tonnes);
    }
    return d;
}

std::vector<Ligne_erreur> Lignes_retenues(const std::vector<Ligne_tonnage>& lignes, QStringList& messages) {
    Periodes periodes;
    std::map<QString, bool> parasites;
    const QDate aujourdhui = platform::Aujourdhui();
    std::vector<Ligne_erreur> retenues;
    for (const Ligne_tonnage& l : lignes) {
        const Decision d = Decide_ligne(l, periodes, parasites, aujourdhui);
        if (d.sort != Sort_ligne::Retenue) continue;
        Ligne_erreur e = Ligne_de_tonnage(l, d.genre, d.periode);
        if (d.genre == Genre_erreur::Produit_inconnu) e.site = l.site;
        e.messages = d.messages;
        e.origines = l.origines;
        messages << d.messages;
        retenues.push_back(std::move(e));
    }
    return retenues;
}

Envoi::Decision Envoi::Decide(size_t i) {
    suivi.Etat(QStringLiteral("Envoi ") + QString::number(i + 1) + QLatin1Char('/') + n);
    return Decide_ligne(lignes[i], periodes, parasites, aujourdhui);
}

void Envoi::Erreur(size_t i, Genre_erreur genre, const std::optional<Periode_version>& periode, const QStringList& m,
                   Doute doute) {
    Ligne_erreur e = Ligne_de_tonnage(lignes[i], genre, periode);
    e.doute = doute;
    if (genre == Genre_erreur::Produit_inconnu) e.site = lignes[i].site;
    e.messages = m;
    e.origines = lignes[i].origines;
    Note_erreur(i, e);
    erreurs.emplace_back(i, std::move(e));
    Messages(i, m);
}

void Envoi::Retient(const Lot_pret& lot, size_t refusee, const QStringList& messages_refus, Genre_erreur genre) {
    for (size_t k = 0; k < lot.lignes.size(); ++k) {
        const size_t i = lot.lignes[k];
        if (i == refusee)
            Erreur(i, genre, lot.periodes[k], messages_refus);
        else
            Erreur(i, Genre_erreur::Attente_du_lot, lot.periodes[k], {Attente(lignes[i])});
    }
}

void Envoi::Ajoute(Lot_pret lot, size_t lignes_unite) {
    lignes_groupe += lignes_unite;
    groupe.push_back(std::move(lot));
    if (lignes_groupe >= lignes_par_groupe) Integre_groupe();
}

void Envoi::Lot(const std::vector<size_t>& unite) {
    const Ligne_tonnage& premiere = lignes[unite.front()];
    Lot_pret lot;
    lot.numero = premiere.lot;
    lot.melange = premiere.melange;
    if (Unite_connue(unite, lot)) return;

    std::vector<Decision> decisions;
    bool retenu = false;
    for (size_t i : unite) {
        ++vues;
        Avance();
        decisions.push_back(Decide(i));
        retenu = retenu || decisions.back().sort == Sort::Retenue;
    }
    if (retenu) {
        for (size_t k = 0; k < unite.size(); ++k) {
            const Decision& d = decisions[k];
            if (d.sort == Sort::Retenue)
                Erreur(unite[k], d.genre, d.periode, d.messages);
            else if (d.sort == Sort::Integree)
                Erreur(unite[k], Genre_erreur::Attente_du_lot, d.periode, {Attente(lignes[unite[k]])});
        }
        return;
    }
    for (size_t k = 0; k < unite.size(); ++k)
        if (decisions[k].sort == Sort::Integree) {
            lot.lignes.push_back(unite[k]);
            lot.periodes.push_back(decisions[k].periode);
        }
    // Parasites alone: nothing to post; a batch of them is still flagged.
    if (lot.lignes.empty() && !Garde_sans_tonnage()) return;
    for (size_t i : lot.lignes) lot.lignes_fichiers = lot.lignes_fichiers || !lignes[i].origines.empty();
    if (const QString panne = Panne(lot); !lot.lignes.empty() && !panne.isEmpty()) {
        const Ligne_tonnage& l = lignes[lot.lignes.front()];
        Retient(lot, lot.lignes.front(),
                {Maj_impossible(l.formule, l.version, l.tonnes, l.date), QStringLiteral("   ") + panne});
        return;
    }
    const size_t nombre = std::max<size_t>(1, lot.lignes.size());
    Ajoute(std::move(lot), nombre);
}

void Envoi::Poste_groupe(bool& repris, bool& envoyes) {
    if (!foundation::OraDatabaseOrig)
        throw platform::Erreur_base(platform::erreurs_base::connexion_fermee,
                                    QStringLiteral("La base ORBEN n'est pas ouverte."));
    platform::Connexion& formulation = *foundation::OraDatabaseOrig;
    platform::Transaction transaction(formulation);
    int faites = 0;
    for (Lot_pret& lot : groupe) {
        if (!a_poster.count(&lot)) continue;
        std::optional<platform::Point_de_sauvegarde> point;
        if (lot.lignes.size() > 1) point.emplace(formulation);
        for (size_t i : lot.lignes) {
            const Ligne_tonnage& l = lignes[i];
            if (QString erreur; !Integre_tonnage({l.code_usine, l.formule, l.version, l.date, l.tonnes}, erreur)) {
                lot.refuse = true;
                // Left unflagged, its batch would come back; held here, it is posted again when ticked.
                Retient(lot, i,
                        {Maj_impossible(l.formule, l.version, l.tonnes, l.date),
                         QStringLiteral("   ") + Premiere_ligne(erreur)});
                break;
            }
            if (++faites % 100 == 0) Avance();
        }
        if (!point) continue;
        if (lot.refuse)
            point->Annule();
        else
            point->Valide();
    }
    if (!Confirme_groupe()) {
        repris = true;
        // A rollback refused leaves the group's tonnages where something may still commit them.
        envoyes = true;
        transaction.Annule();
        envoyes = false;
        return;
    }
    envoyes = true;
    transaction.Valide();
}

void Envoi::Integre_groupe() {
    if (groupe.empty()) return;
    // Claimed, and noted as being posted, as each posting does it.
    Reserve_groupe();

    // The tonnages, in one transaction; a unit of several lines in a savepoint of its own, so that
    // one refused line takes its unit's others back with it. A savepoint that cannot be taken back
    // fails the group: those lines would be committed with the others while their unit is held back
    // to be posted again.
    bool envoyes = false;  // the commit was asked for: its outcome may be unknown
    QString panne;
    Avance();
    // Posted again without the units another run took over while they were being posted.
    for (bool repris = true; repris && panne.isEmpty();) {
        repris = false;
        a_poster.clear();
        for (const Lot_pret& lot : groupe)
            if (!lot.refuse && !lot.deja_integre && !lot.lignes.empty()) a_poster.insert(&lot);
        try {
            Poste_groupe(repris, envoyes);
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e);
            panne = Premiere_ligne(e.description);
        }
    }
    const bool issue_inconnue = envoyes && !panne.isEmpty();

    if (!panne.isEmpty()) {
        // Nothing of the group is in, or (a refused commit) nobody can tell: held back either way,
        // the notes and claims of a commit whose outcome is unknown kept for the next retrieval.
        for (Lot_pret& lot : groupe) {
            if (!a_poster.count(&lot) || lot.refuse) continue;
            lot.refuse = true;
            const Ligne_tonnage& l = lignes[lot.lignes.front()];
            if (issue_inconnue && Issue_a_verifier(lot))
                Retient(lot, lot.lignes.front(), {Interrompu(lot), QStringLiteral("   ") + panne},
                        Genre_erreur::Integration_interrompue);
            else
                Retient(lot, lot.lignes.front(),
                        {Maj_impossible(l.formule, l.version, l.tonnes, l.date), QStringLiteral("   ") + panne});
        }
    }

    Conclut_groupe(issue_inconnue);
    for (const Lot_pret& lot : groupe)
        if (!lot.refuse && !lot.deja_integre) integrees += int(lot.lignes.size());
    groupe.clear();
    a_poster.clear();
    lignes_groupe = 0;
}

Resultat_envoi Envoi::Fait() {
    Prepare();
    for (const auto& unite : Unites()) Lot(unite);
    Integre_groupe();
    suivi.Avance(QString());

    Resultat_envoi r;
    r.integrees = integrees;
    std::stable_sort(erreurs.begin(), erreurs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::stable_sort(messages.begin(), messages.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [i, e] : erreurs) r.erreurs.push_back(std::move(e));
    for (const auto& [i, m] : messages) r.messages << m;
    return r;
}

// ---------------------------------------------------------------------------------------------
// The re-posting.

Reprise::Reprise(std::vector<Ligne_erreur>& erreurs, const std::vector<Ligne_erreur>& controle, QStringList& messages,
                 const Suivi& suivi)
    : erreurs(erreurs), controle(controle), messages(messages), suivi(suivi), aujourdhui(platform::Aujourdhui()) {}

bool Reprise::Interrompue(const std::vector<size_t>& unite) const {
    return std::any_of(unite.begin(), unite.end(),
                       [&](size_t i) { return erreurs[i].genre == Genre_erreur::Integration_interrompue; });
}

Doute Reprise::Doute_de(const std::vector<size_t>& unite) const {
    for (size_t i : unite)
        if (erreurs[i].genre == Genre_erreur::Douteuse && erreurs[i].doute != Doute::Aucun) return erreurs[i].doute;
    return Doute::Aucun;
}

void Reprise::Echec_avant(Unite& u, const platform::Erreur_base& e) {
    Journalise_erreur(e);
    u.echec = true;
    const Ligne_erreur& premiere = erreurs[u.lignes.front()];
    u.echecs << Maj_impossible(premiere.formule, int32_t(Valeur(premiere.version)), Valeur(premiere.tonnes),
                               foundation::Lit_date_texte(premiere.date).value_or(QDateTime()).date())
             << QStringLiteral("   ") + Premiere_ligne(e.description);
}

namespace {

// What the rebuild of a re-posted line's components is given: the line as the user left it, with
// what it was when retrieved (`avant`); its version, when the formulation system does not have it,
// the one in production on its day.
Composants_fabrication Composants_de_ligne(const Ligne_erreur& l, const Ligne_erreur& avant) {
    const QDate jour = foundation::Lit_date_texte(l.date).value_or(QDateTime()).date();
    Composants_fabrication c;
    c.code_usine = l.code_usine;
    c.version = int32_t(Valeur(l.version));
    c.tonnes = Valeur(l.tonnes);
    c.lot = l.lot;
    c.melange = int32_t(Valeur(l.melange));
    c.supplementation = l.supplementation;
    c.code_precedent = avant.code_usine;
    c.version_precedente = int32_t(Valeur(avant.version));
    c.tonnes_precedentes = Valeur(avant.tonnes);
    c.supplementation_precedente = avant.supplementation;
    c.date = jour;
    c.site = l.site;
    int32_t version = c.version;
    QString systeme;
    if (version == 0 || !formula::Verifie_existence_formule(int32_t(Valeur(l.formule)), version, systeme)) {
        QDateTime d = jour.startOfDay();
        c.version = formula::Renvoie_version_affichee_en_production(l.formule, d);
    }
    return c;
}

// " (6 T fabriquée le 12/03/2026)"
QString Detail_ligne(double tonnes, const QDate& jour) {
    return QStringLiteral(" (") + platform::CStr(tonnes) + QStringLiteral(" T fabriquée le ") + Jour(jour) +
           QLatin1Char(')');
}

}  // namespace

void Reprise::Ouvre_transaction(Unite& u, std::optional<platform::Transaction>& transaction) {
    if (u.echec) return;
    try {
        if (!foundation::OraDatabaseOrig)
            throw platform::Erreur_base(platform::erreurs_base::connexion_fermee,
                                        QStringLiteral("La base ORBEN n'est pas ouverte."));
        transaction.emplace(*foundation::OraDatabaseOrig);
    } catch (const platform::Erreur_base& e) {
        Echec_avant(u, e);
    }
}

void Reprise::Note_sans_integration(const Unite& u, size_t i, Composants_fabrication& c) {
    const Ligne_erreur& l = erreurs[i];
    if (u.sans_tonnage) {
        // Not a production of its own, the user says (a copy, a correction, a batch posted
        // already): nothing posted, nothing rebuilt; it is only noted.
        Ecrit_journal(QStringLiteral("Ligne seulement notée selon l'utilisateur, sans intégration : ") + l.formule +
                      QStringLiteral(" - ") + l.version + Detail_ligne(c.tonnes, c.date));
        return;
    }
    // Its tonnage is in: its components are rebuilt when they can be, and it is only noted.
    sans_composants[i] = !Ecrit_composants_fabrication(c);
    Ecrit_journal(QStringLiteral("Tonnage déjà dans ORBEN selon l'utilisateur, seulement noté intégré : ") + l.formule +
                  QStringLiteral(" - ") + QString::number(c.version) + Detail_ligne(c.tonnes, c.date));
}

void Reprise::Integre_ligne(Unite& u, size_t i, Composants_fabrication& c) {
    const Ligne_erreur& l = erreurs[i];
    const auto echoue = [&] {
        en_echec[i] = true;
        u.echec = true;
    };
    if (!Ecrit_composants_fabrication(c)) {
        platform::MsgBox(QStringLiteral("La formule ") + l.code_usine + QStringLiteral(" (version ") +
                         QString::number(c.version) +
                         QStringLiteral(") n'a pas été trouvée ou a des code MP usine non renseignés !"));
        // Site 140 posts it all the same. Once its tonnage is in, the line leaves the error lines
        // like any other: kept there, still ticked, it would be posted a second time at the next
        // re-posting. Its components are rebuilt later, by "Recalcul magique" or the batch's
        // detail; the user is told so.
        if (!Site_140()) return echoue();
        sans_composants[i] = true;
    }
    const bool pravin = usine.NOM_USINE == QLatin1String("PRAVIN");
    const auto integre = [&](int32_t v) {
        QString erreur;
        return Integre_tonnage({l.code_usine, l.formule, v, c.date, c.tonnes}, erreur,
                               pravin ? l.date.trimmed() : QString());
    };
    if (integre(c.version)) return;
    // Refused: the version in production on that day, if the formulation system takes it.
    const int32_t ancienne = int32_t(Valeur(l.version));
    QDateTime d = c.date.startOfDay();
    c.version = formula::Renvoie_version_affichee_en_production(l.formule, d);
    if (!Ecrit_composants_fabrication(c)) {
        platform::MsgBox(QStringLiteral("La formule ") + l.code_usine +
                         QStringLiteral(" n'a pas été trouvée ou a des code MP usine non renseignés !"));
        return echoue();
    }
    sans_composants[i] = false;
    if (integre(c.version)) {
        u.faits << QStringLiteral("Modif version  : ") + l.formule + QStringLiteral(" - ") +
                       QString::number(c.version) + Detail_ligne(c.tonnes, c.date)
                << QStringLiteral("      ancienne : ") + QString::number(ancienne);
        return;
    }
    // Refused both ways: the line stays, to be posted once the formulation system takes it.
    u.echecs << Maj_impossible(l.formule, c.version, c.tonnes, c.date);
    echoue();
}

void Reprise::Poste_lignes(Unite& u) {
    for (size_t i : u.lignes) {
        if (u.echec) break;
        const Ligne_erreur& l = erreurs[i];
        suivi.Avance(QStringLiteral("Récupération ligne ") + QString::number(i + 1) + QStringLiteral(" en cours..."));
        // As retrieved: the snapshot's row; a line added since stands for itself.
        Composants_fabrication c = Composants_de_ligne(l, i < controle.size() ? controle[i] : l);
        if (u.sans_tonnage || u.deja_integre)
            Note_sans_integration(u, i, c);
        else
            Integre_ligne(u, i, c);
    }
}

void Reprise::Valide_transaction(Unite& u, std::optional<platform::Transaction>& transaction) {
    // Its claim confirmed, and held until it is noted: a unit another run took over meanwhile is
    // left to it, its tonnages taken back here.
    if (!u.echec) {
        try {
            Confirme(u);
        } catch (const platform::Erreur_base& e) {
            Echec_avant(u, e);
        }
    }
    // A refused commit may have gone through all the same: a unit noted as being posted then stays
    // so, and nothing posts it again before the user has checked.
    if (!u.echec) {
        try {
            transaction->Valide();
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e);
            u.echec = true;
            u.issue_inconnue = Notee(u);
            const Ligne_erreur& premiere = erreurs[u.lignes.front()];
            u.echecs << (u.issue_inconnue
                             ? Interrompu(u)
                             : Maj_impossible(premiere.formule, int32_t(Valeur(premiere.version)),
                                              Valeur(premiere.tonnes),
                                              foundation::Lit_date_texte(premiere.date).value_or(QDateTime()).date()))
                     << QStringLiteral("   ") + Premiere_ligne(e.description);
        }
    }
    // A unit that failed: its lines posted so far are taken back. A rollback the formulation system
    // refuses leaves them in a transaction that something may still commit: whether they are in is
    // then unknown, as after a refused commit.
    if (u.echec && transaction) {
        try {
            transaction->Annule();
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e);
            if (Notee(u) && !u.issue_inconnue) {
                u.issue_inconnue = true;
                u.echecs << Interrompu(u) << QStringLiteral("   ") + Premiere_ligne(e.description);
            }
        }
    }
    transaction.reset();
}

void Reprise::Conclut_echec(Unite& u) {
    // None of its lines is in, or nobody knows: they all stay. A unit another retrieval holds is
    // left to it: unticked, so that no automatic run tries it again.
    for (size_t i : u.lignes) {
        en_echec[i] = true;
        if (u.issue_inconnue) erreurs[i].genre = Genre_erreur::Integration_interrompue;
        if (u.issue_inconnue || u.ailleurs) erreurs[i].coche.clear();
    }
    Echec(u);
    messages << u.echecs;
    // The unit's lines stay: what was said of them goes with them.
    erreurs[u.lignes.front()].messages << u.echecs;
}

void Reprise::Conclut_integree(Unite& u) {
    Integree(u);
    messages << u.faits;
    for (size_t i : u.lignes) {
        if (!sans_composants[i]) continue;
        const Ligne_erreur& l = erreurs[i];
        ++sans_composants_integrees;
        messages << QStringLiteral("Composants non recalculés : ") + l.formule + QStringLiteral(" - ") + l.version +
                        QStringLiteral(" (") + platform::CStr(Valeur(l.tonnes)) + QStringLiteral(" T fabriquée le ") +
                        l.date.trimmed() + QLatin1Char(')')
                 << QStringLiteral(
                        "      tonnage intégré : recalculez ses composants par \"Recalcul magique\" "
                        "ou le détail de fabrication");
    }
    Marque(u);
}

void Reprise::Poste(Unite& u) {
    std::optional<platform::Transaction> transaction;
    Ouvre_transaction(u, transaction);
    traitees += int(u.lignes.size());
    Poste_lignes(u);
    Valide_transaction(u, transaction);
    if (u.echec)
        Conclut_echec(u);
    else
        Conclut_integree(u);
}

Issue_reprise Reprise::Fait() {
    const auto cochee = [](const Ligne_erreur& l) { return l.coche == QLatin1String("X"); };
    for (size_t i = 0; i < erreurs.size(); ++i) {
        const Ligne_erreur& l = erreurs[i];
        if (!cochee(l) || l.quantite.isEmpty()) continue;
        // The rule of a day typed, again: a year of 226 is no day to post.
        const auto date = foundation::Lit_date_tapee(l.date);
        QString faute;
        if (Valeur(l.formule) == 0) {
            faute = QStringLiteral(" doit avoir son code ORBEN renseigné !");
        } else if (!date) {
            // A day typed that is none is said wrong, not missing.
            platform::MsgBox(Message_date_erreur(int(i + 1), l.date));
            return Issue_reprise::Refusee;
        } else if (date->date() > aujourdhui)
            faute = QStringLiteral(" ne peut avoir une date dans le futur !");
        else if (Valeur(l.tonnes) == 0)
            faute = QStringLiteral(" doit avoir une quantité renseignée !");
        if (!faute.isEmpty()) {
            platform::MsgBox(QStringLiteral("La ligne ") + QString::number(i + 1) + faute);
            return Issue_reprise::Refusee;
        }
    }
    std::vector<size_t> a_reprendre;
    for (size_t i = 0; i < erreurs.size(); ++i)
        if (cochee(erreurs[i]) && !erreurs[i].tonnes.isEmpty()) a_reprendre.push_back(i);
    if (!Verifie(a_reprendre)) return Issue_reprise::Refusee;
    const std::vector<std::vector<size_t>> unites = Unites(a_reprendre);
    Prepare(unites);

    // The ticked units whose posting was cut short: whether their tonnages reached the formulation
    // system is the user's to say, once he has looked there. Already in, they are only noted posted;
    // not in, they are posted; neither, they stay as they are, unticked. Those that may be posted
    // already (a copy, a line changed, a batch flagged again): the user says whether they are
    // productions of their own. Asked once for each reason.
    enum Question_posee { Aucune = -1, Interruption, Copie, Ligne_changee, Lot_deja_integre, Nombre };
    const auto question_de = [&](const std::vector<size_t>& unite) {
        if (Interrompue(unite)) return Interruption;
        switch (Doute_de(unite)) {
            case Doute::Copie: return Copie;
            case Doute::Ligne_changee: return Ligne_changee;
            case Doute::Lot_deja_integre: return Lot_deja_integre;
            case Doute::Aucun: break;
        }
        return Aucune;
    };
    platform::Reponse reponses[Nombre];
    for (int q = 0; q < Nombre; ++q) {
        reponses[q] = platform::Reponse::Annuler;
        std::vector<const std::vector<size_t>*> a_demander;
        for (const std::vector<size_t>& unite : unites)
            if (question_de(unite) == q) a_demander.push_back(&unite);
        if (a_demander.empty()) continue;
        const Doute doute = q == Copie           ? Doute::Copie
                            : q == Ligne_changee ? Doute::Ligne_changee
                                                 : Doute::Lot_deja_integre;
        reponses[q] = platform::MsgBox(a_demander.size() == 1 ? Question(*a_demander.front())
                                       : q == Interruption    ? Question_interrompues(int(a_demander.size()))
                                                              : Question_douteuses(doute, int(a_demander.size())),
                                       platform::Boutons::OuiNonAnnuler, platform::Icone::Question);
    }

    en_echec.assign(erreurs.size(), false);
    sans_composants.assign(erreurs.size(), false);
    for (const std::vector<size_t>& lignes_unite : unites) {
        Unite u;
        u.lignes = lignes_unite;
        const int question = question_de(u.lignes);
        const platform::Reponse reponse = question == Aucune ? platform::Reponse::Non : reponses[question];
        u.deja_integre = question != Aucune && reponse == platform::Reponse::Oui;
        u.sans_tonnage = u.deja_integre && question != Interruption;
        if (question != Aucune && !u.deja_integre && reponse != platform::Reponse::Non) {
            traitees += int(u.lignes.size());
            for (size_t i : u.lignes) {
                en_echec[i] = true;
                erreurs[i].coche.clear();
            }
            continue;
        }
        Reserve(u);
        Poste(u);
    }
    suivi.Avance(QString());
    int echouees = 0;
    for (size_t i = 0; i < erreurs.size(); ++i) echouees += en_echec[i] ? 1 : 0;

    std::vector<Ligne_erreur> restantes;
    for (size_t i = 0; i < erreurs.size(); ++i) {
        if (!cochee(erreurs[i]) || en_echec[i])
            restantes.push_back(std::move(erreurs[i]));
        else
            // Posted: the problem list no longer tells of it.
            Retire_messages(messages, erreurs[i].messages);
    }
    erreurs = std::move(restantes);
    if (traitees == 0) {
        platform::MsgBox(QStringLiteral("Commencez par cocher des lignes à valider !"));
        return Issue_reprise::Aucune_ligne;
    }
    // Never said done for a line that is not, nor whole for a line posted without its components.
    const QString composants =
        sans_composants_integrees == 0
            ? QString()
            : QStringLiteral("\nLes composants de ") + QString::number(sans_composants_integrees) +
                  QStringLiteral(" ligne(s) intégrée(s) n'ont pu être recalculés : voyez la liste des problèmes.");
    if (echouees == 0)
        platform::MsgBox(QStringLiteral("Données mise à jour !") + composants);
    else if (echouees < traitees)
        platform::MsgBox(QStringLiteral("Données mise à jour, sauf ") + QString::number(echouees) +
                         QStringLiteral(" ligne(s) restée(s) dans la liste des erreurs !") + composants);
    else
        platform::MsgBox(
            QStringLiteral("Aucune donnée mise à jour : les lignes cochées restent dans la liste des "
                           "erreurs !"));
    return Issue_reprise::Faite;
}

}  // namespace production::envoi
