#include "production/posting/tonnage_posting.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "factories/parasite/parasite_formulas.h"
#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "formula/formulation/versions.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/date_helpers.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/database/transaction.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "production/components/component_rebuild.h"
#include "production/posting/posted_batches.h"
#include "production/retrieval/production_base.h"
#include "production/text_files/file_lines.h"

namespace production {

using factories::usine;
using foundation::Ecrit_journal;
using foundation::Journalise_erreur;
using foundation::Texte_lie;

namespace {

const QString inconnue = QStringLiteral("Inconnue");

QString Jour(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
double Valeur(const QString& texte) { return platform::Val(texte); }
bool Site_140() { return Valeur(usine.CODE_USINE_ORBEN) == 140; }

// The first line of a base's description, for the problem list.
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
    return l;
}

// What the posting asks of the formulation system, once per run for each question.
class Periodes {
public:
    std::optional<Periode_version> De(const QString& formule, int32_t version, const QDate& date) {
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
    // Whether the formulation system holds the formula on the site (a number a factory sends as
    // its code may be none); a lookup that fails says yes.
    bool Connue(const QString& formule) {
        const int32_t numero = int32_t(Valeur(formule));
        auto c = connues.find(numero);
        if (c == connues.end()) c = connues.emplace(numero, formula::Renvoie_version_en_production(numero) != -1).first;
        return c->second;
    }

private:
    // The internal version of a displayed one on a day, as formula::Renvoie_version_interne tells
    // it: the last one put in production by fifteen days after the day, the displayed number when
    // none was, 0 when the base cannot be read. The versions of a displayed number are read once,
    // not once a day: a retrieval brings thousands of batches of a few formulas.
    int32_t Interne(int32_t numero, int32_t version, const QDate& date) {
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

    std::map<std::pair<int32_t, int32_t>, std::optional<std::vector<std::pair<QDateTime, int32_t>>>> versions;
    std::map<int32_t, bool> connues;
    std::map<std::pair<int32_t, int32_t>, std::optional<Periode_version>> periodes;
};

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

}  // namespace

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

namespace {

// How many lines of batches go in one transaction of each base: few enough that the progress moves
// and a refused commit holds back little, enough that a disk's flush is not paid per batch.
constexpr size_t lignes_par_groupe = 1000;

// A batch as the user reads it: its number without the blanks a column of fixed width pads it with.
QString Du_lot(const QString& lot, int32_t melange) {
    return QStringLiteral("lot ") + lot.trimmed() + QStringLiteral(" (mélange ") + QString::number(melange) +
           QLatin1Char(')');
}

// "Maj impossible : 1234 - 1 (6 T fabriquée le 12/03/2026)"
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

// A line of a factory's files: "la ligne 4 du fichier FABR01.DAT", or the first of those it stands for.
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

// Asked before a line whose posting was cut short is posted again.
QString Question_interrompue(const Ligne_erreur& l, const std::optional<Cle_lot>& cle) {
    if (cle)
        return QStringLiteral("Intégration interrompue du ") + Du_lot(cle->lot, cle->melange) +
               QStringLiteral(
                   " : ses tonnages sont-ils déjà dans ORBEN ?\n\nOui : ils y sont, le lot est seulement marqué "
                   "intégré.\nNon : ils n'y sont pas, le lot est intégré.\nAnnuler : le lot reste dans la liste "
                   "des erreurs.");
    return QStringLiteral("Intégration interrompue de ") + Ligne_du_fichier(l.origines) + QStringLiteral(" (") +
           l.code_usine.trimmed() + QStringLiteral(", ") + l.tonnes.trimmed() + QStringLiteral(" T fabriquée le ") +
           l.date.trimmed() +
           QStringLiteral(
               ") : son tonnage est-il déjà dans ORBEN ?\n\nOui : il y est, la ligne est seulement notée "
               "intégrée.\nNon : il n'y est pas, la ligne est intégrée.\nAnnuler : la ligne reste dans la liste "
               "des erreurs.");
}

QString Question_interrompues(int nombre) {
    return QStringLiteral("L'intégration de ") + QString::number(nombre) +
           QStringLiteral(
               " lots ou lignes cochés a été interrompue : leurs tonnages sont-ils déjà dans ORBEN ?\n\nOui : "
               "ils y sont, ils sont seulement notés intégrés.\nNon : ils n'y sont pas, ils sont intégrés.\n"
               "Annuler : ils restent dans la liste des erreurs (cochez-les à part pour répondre de chacun).");
}

QString Prise_ailleurs(const std::vector<Ligne_de_fichier>& origines) {
    return QStringLiteral("Intégration de ") + Ligne_du_fichier(origines) +
           QStringLiteral(" laissée : une autre récupération l'a déjà prise");
}

// The tonnes a file line is noted with, for a tonnage posted that stands for several: each its
// share of what is posted.
double Facteur_origines(const std::vector<Ligne_de_fichier>& origines, double tonnes) {
    double lues = 0;
    for (const Ligne_de_fichier& o : origines) lues += o.tonnes;
    return lues != 0 ? tonnes / lues : 1.0;
}

QString Non_marque(const QString& lot, int32_t melange) {
    return QStringLiteral("Le ") + Du_lot(lot, melange) +
           QStringLiteral(" est intégré mais n'a pu être marqué dans la base usine !");
}

// A batch found claimed by another retrieval when this one began: it may be being posted there
// now, or that run may have been cut short before its end.
QString Reserve_ailleurs(const QString& lot, int32_t melange) {
    return QStringLiteral("Intégration du ") + Du_lot(lot, melange) +
           QStringLiteral(
               " en cours sur un autre poste, ou interrompue : si elle n'est plus en cours, vérifiez dans "
               "ORBEN si ses tonnages y sont avant de le valider !");
}

// A batch this retrieval read waiting whose claim another took first (or that was flagged or
// removed meanwhile).
QString Pris_ailleurs(const QString& lot, int32_t melange) {
    return QStringLiteral("Le ") + Du_lot(lot, melange) +
           QStringLiteral(
               " est en cours d'intégration sur un autre poste, ou déjà intégré : il n'est pas intégré ici.");
}

// A refused batch whose claim could not be given back: it stays claimed, and the next retrieval
// holds it for the user rather than posting it.
QString Reste_reserve(const QString& lot, int32_t melange) {
    return QStringLiteral("Le ") + Du_lot(lot, melange) +
           QStringLiteral(" n'a pu être rendu dans la base usine : la prochaine récupération le retiendra.");
}

// Why the own database cannot note the batches, or the lines of a factory's files: none of them is
// then posted.
QString Panne_registre(const platform::Erreur_base& e) {
    return QStringLiteral("Les lots ne peuvent être notés dans la base USINES : ") + Premiere_ligne(e.description);
}
QString Panne_fichiers(const platform::Erreur_base& e) {
    return QStringLiteral("La mémoire des fichiers ne peut être écrite dans la base USINES : ") +
           Premiere_ligne(e.description);
}

// The lines of a factory's files, remembered in the own database: `panne` says why they cannot be.
void Ouvre_registre_fichiers(std::optional<Registre_fichiers>& fichiers, QString& panne) {
    try {
        fichiers.emplace();
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        panne = Panne_fichiers(e);
    }
}

// A line of a factory's files whose tonnage is in, but that the own database could not note so.
QString Integree_non_notee() {
    return QStringLiteral(
        "Ligne intégrée mais non notée comme telle dans la base USINES : la prochaine récupération la "
        "présentera comme interrompue");
}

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

// A batch's key as the rebuild looks its components up: the line's site, else the factory's.
Cle_composants Cle_composants_de(const Ligne_tonnage& l) {
    const QString site = l.site.trimmed().isEmpty() ? usine.CODE_USINE_ORBEN.trimmed() : l.site.trimmed();
    return {site, l.lot.trimmed(), l.melange};
}

// The lines of one retrieval posted batch by batch, the batches in groups.
//
// A batch is its lines (its formula's, and the supplementation components that are formulas): they
// are posted together or not at all, and the batch is flagged only once they all are. While one of
// them is held back, the others wait with it in the error lines.
//
// A group is written to three bases that share no transaction: the own database, the formulation
// system and the factory's production base. The commits come in this order:
//   0. production base: the group's batches claimed (flag 2, only where it still waits), so that
//      another retrieval at the same time, on this machine or another, leaves them; a batch whose
//      claim another took first is left to it, and said so;
//   1. own database: the claimed batches noted "being posted" (E);
//   2. formulation system: the group's tonnages;
//   3. own database: the group's batches noted "posted" (I), those refused forgotten, then their
//      claims given back (flag 0) in the production base;
//   4. production base: the group's flags, from the claim to 1;
//   5. own database: the flagged batches forgotten.
// Whatever commit a crash or a failure cuts the run before, the next retrieval knows what to do
// with every batch by its flag and its record: waiting with no record, the batch was never posted;
// flagged, it is not read again (a record left by a failure of 5 is forgotten at the next run, see
// Oublie_perimees); claimed with its record I, it is posted: it is only flagged; claimed without a
// record, or with its record E, the run stopped between 0 and 3 (or is running elsewhere) and
// nobody can tell whether 2 went through: the batch is held back in the error lines for the user
// to check, never posted twice nor dropped in silence.
class Envoi {
public:
    Envoi(const std::vector<Ligne_tonnage>& lignes, const Suivi& suivi)
        : lignes(lignes),
          suivi(suivi),
          base_usine(Source_base(usine.FORMAT_RECUP_USINE)),
          aujourdhui(platform::Aujourdhui()),
          site(usine.CODE_USINE_ORBEN.trimmed()),
          n(QString::number(lignes.size())) {}

    Resultat_envoi Fait();

private:
    enum class Sort { Integree, Parasite, Retenue };
    struct Decision {
        Sort sort = Sort::Integree;
        Genre_erreur genre = Genre_erreur::Hors_periode;
        std::optional<Periode_version> periode;
        QStringList messages;
    };
    struct Lot_pret {
        QString numero;  // the batch number, as the base holds it, and the mix
        int32_t melange = 0;
        std::vector<size_t> lignes;  // the lines to post (a parasite's are not)
        std::vector<std::optional<Periode_version>> periodes;
        std::optional<Cle_lot> cle;  // a batch of a production base
        bool deja_integre = false;   // posted by an earlier run: only flagged
        std::optional<int> reserve;  // the claim on its flag: this run's, or an earlier run's once posted
        bool refuse = false;         // not posted (nor flagged) by this run
        bool marque = false;
        bool lignes_fichiers = false;  // lines of a factory's files, claimed before their posting
    };
    // A batch whose tonnage this run posts: claimed first.
    static bool A_reserver(const Lot_pret& lot) { return lot.cle && !lot.deja_integre && !lot.lignes.empty(); }

    Decision Decide(size_t i);
    void Lot(const std::vector<size_t>& unite);
    void Erreur(size_t i, Genre_erreur genre, const std::optional<Periode_version>& periode,
                const QStringList& messages = {});
    void Messages(size_t i, const QStringList& m) {
        if (!m.isEmpty()) messages.emplace_back(i, m);
    }
    void Retient(const Lot_pret& lot, size_t refusee, const QStringList& messages_refus,
                 Genre_erreur genre = Genre_erreur::Integration_refusee);
    void Integre_groupe();
    void Reserve_groupe();
    void Rend(const std::vector<Lot_pret*>& lots);
    void Oublie_perimees();
    void Avance() {
        suivi.Avance(QStringLiteral(" Intégration ") + QString::number(vues) + QStringLiteral(" / ") + n +
                     QStringLiteral(" en cours..."));
    }

    const std::vector<Ligne_tonnage>& lignes;
    const Suivi& suivi;
    const bool base_usine;
    const QDate aujourdhui;
    const QString site;
    const QString n;
    size_t vues = 0;
    Periodes periodes;
    std::map<QString, bool> parasites;
    std::optional<Registre_lots> registre;
    std::map<Cle_lot, Etat_lot> notes;
    std::map<std::pair<QString, int32_t>, int> reserves;  // the batches claimed when the run began
    QString panne_registre;  // why the own database cannot note the batches: none is posted
    // The lines of a factory's files: noted as being posted (their claim) before their tonnages,
    // as posted after; `panne_fichiers` tells why they cannot be, and then none is posted.
    std::optional<Registre_fichiers> fichiers;
    QString panne_fichiers;
    const QString marque_fichiers = Nouveau_groupe();
    std::vector<bool> prises;  // by line: claimed under `marque_fichiers`
    std::vector<Lot_pret> groupe;
    size_t lignes_groupe = 0;
    std::set<Cle_composants> composants_presents;  // of the group's batches
    std::vector<std::pair<size_t, Ligne_erreur>> erreurs;
    std::vector<std::pair<size_t, QStringList>> messages;
    int integrees = 0;
};

Envoi::Decision Envoi::Decide(size_t i) {
    const Ligne_tonnage& l = lignes[i];
    Decision d;
    if (Est_parasite(l.code_usine, parasites)) {
        d.sort = Sort::Parasite;
        return d;
    }
    suivi.Etat(QStringLiteral("Envoi ") + QString::number(i + 1) + QLatin1Char('/') + n);
    const auto inconnu = [&] {
        d.sort = Sort::Retenue;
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
        d.sort = Sort::Retenue;
        d.genre = *genre;
        // Every line held back says why, a date out of its version's period too.
        d.messages << QStringLiteral("PB date sur la formule ORBEN de ") + Genre_code() + l.code_usine
                   << Detail_tonnage(l.version, l.date, l.tonnes);
    }
    return d;
}

void Envoi::Erreur(size_t i, Genre_erreur genre, const std::optional<Periode_version>& periode, const QStringList& m) {
    Ligne_erreur e = Ligne_de_tonnage(lignes[i], genre, periode);
    if (genre == Genre_erreur::Produit_inconnu) e.site = lignes[i].site;
    e.messages = m;
    e.origines = lignes[i].origines;
    if (i < prises.size() && prises[i])
        for (Ligne_de_fichier& o : e.origines) o.groupe = marque_fichiers;
    erreurs.emplace_back(i, std::move(e));
    Messages(i, m);
}

// A batch that could not be posted: its refused line with its messages, the others waiting with it.
void Envoi::Retient(const Lot_pret& lot, size_t refusee, const QStringList& messages_refus, Genre_erreur genre) {
    for (size_t k = 0; k < lot.lignes.size(); ++k) {
        const size_t i = lot.lignes[k];
        if (i == refusee)
            Erreur(i, genre, lot.periodes[k], messages_refus);
        else
            Erreur(i, Genre_erreur::Attente_du_lot, lot.periodes[k], {Attente(lignes[i])});
    }
}

void Envoi::Lot(const std::vector<size_t>& unite) {
    const Ligne_tonnage& premiere = lignes[unite.front()];
    Lot_pret lot;
    lot.numero = premiere.lot;
    lot.melange = premiere.melange;
    if (base_usine && !premiere.lot.isEmpty()) lot.cle = Cle_lot{site, premiere.lot, premiere.melange};

    // A batch an earlier run noted or claimed: only flagged when it is posted, held back when nobody
    // knows.
    if (lot.cle) {
        const auto note = notes.find(*lot.cle);
        const auto reservation = reserves.find({premiere.lot, premiere.melange});
        const bool integre = note != notes.end() && note->second == Etat_lot::Integre;
        if (reservation != reserves.end() && !integre) {
            vues += unite.size();
            Avance();
            for (size_t i : unite)
                Erreur(
                    i, Genre_erreur::Integration_interrompue, std::nullopt,
                    i == unite.front() ? QStringList{Reserve_ailleurs(premiere.lot, premiere.melange)} : QStringList{});
            return;
        }
        if (reservation != reserves.end()) lot.reserve = reservation->second;
        if (note != notes.end()) {
            vues += unite.size();
            Avance();
            if (note->second == Etat_lot::En_cours) {
                for (size_t i : unite)
                    Erreur(
                        i, Genre_erreur::Integration_interrompue, std::nullopt,
                        i == unite.front() ? QStringList{Interrompue(premiere.lot, premiere.melange)} : QStringList{});
                return;
            }
            Ecrit_journal(QStringLiteral("Le ") + Du_lot(premiere.lot, premiere.melange) +
                          QStringLiteral(" est déjà intégré dans ORBEN : il est seulement marqué dans la base usine"));
            lot.deja_integre = true;
            for (size_t i : unite)
                if (!Est_parasite(lignes[i].code_usine, parasites)) {
                    lot.lignes.push_back(i);
                    lot.periodes.emplace_back();
                }
            groupe.push_back(std::move(lot));
            if (++lignes_groupe >= lignes_par_groupe) Integre_groupe();
            return;
        }
    }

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
    if (lot.lignes.empty() && !base_usine) return;  // parasites alone: nothing to post, nothing to flag
    if (lot.cle && !lot.lignes.empty() && !panne_registre.isEmpty()) {
        Retient(lot, lot.lignes.front(),
                {Maj_impossible(lignes[lot.lignes.front()].formule, lignes[lot.lignes.front()].version,
                                lignes[lot.lignes.front()].tonnes, lignes[lot.lignes.front()].date),
                 QStringLiteral("   ") + panne_registre});
        return;
    }
    for (size_t i : lot.lignes) lot.lignes_fichiers = lot.lignes_fichiers || !lignes[i].origines.empty();
    if (lot.lignes_fichiers && !panne_fichiers.isEmpty()) {
        const Ligne_tonnage& l = lignes[lot.lignes.front()];
        Retient(lot, lot.lignes.front(),
                {Maj_impossible(l.formule, l.version, l.tonnes, l.date), QStringLiteral("   ") + panne_fichiers});
        return;
    }
    lignes_groupe += std::max<size_t>(1, lot.lignes.size());
    groupe.push_back(std::move(lot));
    if (lignes_groupe >= lignes_par_groupe) Integre_groupe();
}

// 0. The batches to post, claimed in the production base in one transaction. A batch whose claim
// another retrieval took first (or that was flagged or removed since it was read) is left: that
// retrieval posts it. A claim the base refuses, or whose commit fails, holds the group's batches
// back: not posted, since they could not be flagged.
void Envoi::Reserve_groupe() {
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
void Envoi::Rend(const std::vector<Lot_pret*>& lots) {
    if (lots.empty()) return;
    std::vector<Lot_usine> cles;
    for (const Lot_pret* lot : lots) cles.push_back({lot->numero, lot->melange, lot->reserve});
    const std::vector<Issue_drapeau> rendus = Change_drapeaux_valides(cles, 0);
    for (size_t k = 0; k < lots.size(); ++k) {
        lots[k]->reserve.reset();
        if (rendus[k].change) continue;
        const QString texte = Reste_reserve(lots[k]->numero, lots[k]->melange);
        Ecrit_journal(texte);
        Messages(lots[k]->lignes.front(), {texte});
    }
}

void Envoi::Integre_groupe() {
    if (groupe.empty()) return;
    // 0. The batches to post, claimed.
    if (base_usine) Reserve_groupe();

    // 1. The batches claimed, noted as being posted.
    std::vector<Cle_lot> a_noter;
    for (const Lot_pret& lot : groupe)
        if (A_reserver(lot) && !lot.refuse) a_noter.push_back(*lot.cle);
    QString marque;
    if (!a_noter.empty()) {
        try {
            marque = registre->Note_en_cours(a_noter);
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

    // 1'. The lines of a factory's files, claimed: one another retrieval holds is left to it.
    std::vector<Lot_pret*> a_prendre;
    std::vector<std::vector<Ligne_de_fichier>> unites;
    for (Lot_pret& lot : groupe) {
        if (!lot.lignes_fichiers || lot.refuse || lot.deja_integre || lot.lignes.empty()) continue;
        a_prendre.push_back(&lot);
        unites.emplace_back();
        for (size_t i : lot.lignes)
            unites.back().insert(unites.back().end(), lignes[i].origines.begin(), lignes[i].origines.end());
    }
    if (!a_prendre.empty()) {
        try {
            const std::vector<bool> prises_ici = fichiers->Prend(unites, marque_fichiers);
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
                Retient(*lot, lot->lignes.front(),
                        {Maj_impossible(l.formule, l.version, l.tonnes, l.date),
                         QStringLiteral("   ") + Panne_fichiers(e)});
            }
        }
    }

    // 2. The tonnages, in one transaction; a batch of several lines in a savepoint of its own, so
    // that one refused line takes its batch's others back with it. A savepoint that cannot be taken
    // back fails the group: those lines would be committed with the others while their batch is
    // held back to be posted again.
    std::set<const Lot_pret*> a_poster;  // the batches whose tonnages this group sends
    for (const Lot_pret& lot : groupe)
        if (!lot.refuse && !lot.deja_integre && !lot.lignes.empty()) a_poster.insert(&lot);
    bool envoyes = false;  // the commit was asked for: its outcome may be unknown
    QString panne;
    try {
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
                const Instruction_liee bloc = Bloc_tonnage({l.code_usine, l.formule, l.version, l.date, l.tonnes});
                try {
                    // A block calling the posting function: it counts no row, a refusal throws.
                    foundation::Execute_requete_sans_compte(bloc.sql, bloc.valeurs, foundation::OraDatabaseOrig);
                } catch (const platform::Erreur_base& e) {
                    Ecrit_journal(QStringLiteral("Erreur requète !!!"));
                    Ecrit_journal(QStringLiteral("Description erreur : ") + e.description);
                    lot.refuse = true;
                    // Left unflagged, its batch would come back; held here, it is posted again when ticked.
                    Retient(lot, i,
                            {Maj_impossible(l.formule, l.version, l.tonnes, l.date),
                             QStringLiteral("   ") + Premiere_ligne(e.description)});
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
        envoyes = true;
        transaction.Valide();
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        panne = Premiere_ligne(e.description);
    }
    const bool issue_inconnue = envoyes && !panne.isEmpty();
    if (!panne.isEmpty()) {
        // Nothing of the group is in, or (a refused commit) nobody can tell: held back either way,
        // the records and claims of a commit whose outcome is unknown kept for the next retrieval.
        for (Lot_pret& lot : groupe) {
            if (!a_poster.count(&lot) || lot.refuse) continue;
            lot.refuse = true;
            const Ligne_tonnage& l = lignes[lot.lignes.front()];
            if (issue_inconnue && lot.cle)
                Retient(lot, lot.lignes.front(), {Interrompue(l.lot, l.melange), QStringLiteral("   ") + panne},
                        Genre_erreur::Integration_interrompue);
            else if (envoyes && lot.lignes_fichiers)
                Retient(lot, lot.lignes.front(), {Interrompue_fichier(l.origines), QStringLiteral("   ") + panne},
                        Genre_erreur::Integration_interrompue);
            else
                Retient(lot, lot.lignes.front(),
                        {Maj_impossible(l.formule, l.version, l.tonnes, l.date), QStringLiteral("   ") + panne});
        }
    }

    // 3. The batches posted, the refused ones forgotten, then their claims given back.
    if (!issue_inconnue) {
        std::vector<Cle_lot> refuses;
        std::vector<Lot_pret*> a_rendre;
        for (Lot_pret& lot : groupe)
            if (a_poster.count(&lot) && lot.refuse) {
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

    // 3'. The lines of a factory's files posted; those refused stay claimed until the retrieval
    // notes them held.
    if (!issue_inconnue) {
        std::vector<Ligne_de_fichier> integrees_fichiers;
        for (const Lot_pret& lot : groupe)
            if (lot.lignes_fichiers && !lot.refuse && !lot.deja_integre)
                for (size_t i : lot.lignes)
                    if (prises[i])
                        integrees_fichiers.insert(integrees_fichiers.end(), lignes[i].origines.begin(),
                                                  lignes[i].origines.end());
        if (!integrees_fichiers.empty()) {
            try {
                fichiers->Integrees(marque_fichiers, integrees_fichiers);
            } catch (const platform::Erreur_base& e) {
                // Left as being posted: the next retrieval holds them back for the user to check.
                Journalise_erreur(e);
                for (const Lot_pret& lot : groupe)
                    if (lot.lignes_fichiers && !lot.refuse && !lot.deja_integre)
                        Messages(lot.lignes.front(), {Integree_non_notee()});
            }
        }
    }

    // 4. The flags, in one transaction: from this run's claim (or an earlier run's, for a batch it
    // posted), or from waiting for a batch posted without one or never to post (a parasite's).
    if (base_usine) {
        std::vector<Lot_pret*> a_marquer;
        for (Lot_pret& lot : groupe)
            if (!lot.refuse) a_marquer.push_back(&lot);
        if (!a_marquer.empty()) {
            try {
                const platform::Connexion_ptr production = Connexion_production();
                platform::Transaction transaction(*production);
                std::vector<Lot_usine> cles;
                for (const Lot_pret* lot : a_marquer) cles.push_back({lot->numero, lot->melange, lot->reserve});
                // A flag that changes no row (its key no longer as read, its claim taken over) is
                // not set: the batch stays noted as posted, and is told.
                const std::vector<Issue_drapeau> marques = Change_drapeaux(production, cles, drapeau_integre);
                for (size_t k = 0; k < a_marquer.size(); ++k) a_marquer[k]->marque = marques[k].change;
                // The batches whose components the factory sent, looked up in the same transaction:
                // the rebuild below would leave them as they are.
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
    }

    // The components of the batches posted, rebuilt where the factory does not send them.
    for (const Lot_pret& lot : groupe) {
        if (lot.refuse) continue;
        if (!lot.deja_integre) integrees += int(lot.lignes.size());
        if (!base_usine || Site_140()) continue;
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
    groupe.clear();
    lignes_groupe = 0;
    composants_presents.clear();
}

// The records that no longer stand for a batch awaiting its flag: the batch is flagged (a run whose
// flag went through could not remove its record after it) or no longer in the production base.
// Kept, such a record would make a batch that comes back under that key later (un-flagged to be
// posted again, or sent again by the factory) only flagged, its tonnage never posted. The
// formulation system cannot settle it instead: its tonnage rows hold a formula, a version, a day
// and tonnes, nothing of the batch, and two batches alike in those are common; so a batch noted
// "posted" and still waiting is taken at its record's word, and the records are kept true here
// and wherever the program un-posts a batch. A production base that cannot be read leaves them.
void Envoi::Oublie_perimees() {
    std::vector<Cle_lot> cles;
    for (const auto& [cle, etat] : notes) cles.push_back(cle);
    std::set<Cle_lot> en_attente;
    constexpr size_t par_instruction = 50;
    try {
        for (size_t debut = 0; debut < cles.size(); debut += par_instruction) {
            const size_t fin = std::min(cles.size(), debut + par_instruction);
            QString sql = QStringLiteral("Select EFAB_NLOT, EFAB_NMEL from ") +
                          Table_production(QStringLiteral("EXPORT_FABRICATION")) +
                          QStringLiteral(" where coalesce(EFAB_FLG,0) <> 1 and EFAB_CUSI = ? and (");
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
                en_attente.insert({site, r->Valeur(0).toString(), int32_t(r->Valeur(1).toLongLong())});
        }
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        return;
    }
    std::vector<Cle_lot> perimees;
    for (const Cle_lot& c : cles)
        if (!en_attente.count(c)) perimees.push_back(c);
    if (perimees.empty()) return;
    try {
        registre->Oublie(perimees);
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        return;
    }
    for (const Cle_lot& c : perimees) notes.erase(c);
}

Resultat_envoi Envoi::Fait() {
    prises.assign(lignes.size(), false);
    if (std::any_of(lignes.begin(), lignes.end(), [](const Ligne_tonnage& l) { return !l.origines.empty(); }))
        Ouvre_registre_fichiers(fichiers, panne_fichiers);
    if (base_usine) {
        try {
            registre.emplace();
            notes = registre->Lit(site);
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e);
            panne_registre = Panne_registre(e);
        }
        if (!notes.empty()) Oublie_perimees();
        // The batches claimed by a retrieval when this one begins: posted there, or being posted,
        // or cut short. A base that cannot tell leaves them to their claims, which fail.
        try {
            reserves = Lit_lots_reserves();
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e);
        }
    }
    // The batches, in the order of their first line; a line without a batch number stands alone.
    std::vector<std::vector<size_t>> unites;
    std::map<std::pair<QString, int32_t>, size_t> par_lot;
    for (size_t i = 0; i < lignes.size(); ++i) {
        const Ligne_tonnage& l = lignes[i];
        if (!base_usine || l.lot.isEmpty()) {
            unites.push_back({i});
            continue;
        }
        const auto [it, nouveau] = par_lot.try_emplace({l.lot, l.melange}, unites.size());
        if (nouveau) unites.emplace_back();
        unites[it->second].push_back(i);
    }
    for (const auto& unite : unites) Lot(unite);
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

}  // namespace

Resultat_envoi Envoi_tonnages_ORBEN(const std::vector<Ligne_tonnage>& lignes, const Suivi& suivi) {
    return Envoi(lignes, suivi).Fait();
}

Issue_reprise Valide_lignes_cochees(std::vector<Ligne_erreur>& erreurs, const std::vector<Ligne_erreur>& controle,
                                    QStringList& messages, const Suivi& suivi) {
    const QDate aujourdhui = platform::Aujourdhui();
    const bool base_usine = Source_base(usine.FORMAT_RECUP_USINE);
    const QString site = usine.CODE_USINE_ORBEN.trimmed();
    const auto cochee = [](const Ligne_erreur& l) { return l.coche == QLatin1String("X"); };
    const auto a_reprendre = [&](const Ligne_erreur& l) { return cochee(l) && !l.tonnes.isEmpty(); };
    // The lines of a batch of the production base go together: it is flagged once they all are in.
    const auto cle_de = [&](const Ligne_erreur& l) -> std::optional<Cle_lot> {
        if (!base_usine || l.lot.isEmpty()) return std::nullopt;
        return Cle_lot{site, l.lot, int32_t(Valeur(l.melange))};
    };
    for (size_t i = 0; i < erreurs.size(); ++i) {
        const Ligne_erreur& l = erreurs[i];
        if (!cochee(l) || l.quantite.isEmpty()) continue;
        // The rule of a day typed, again: a year of 226 is no day to post.
        const auto date = foundation::Lit_date_tapee(l.date);
        QString faute;
        if (Valeur(l.formule) == 0)
            faute = QStringLiteral(" doit avoir son code ORBEN renseigné !");
        else if (!date)
            faute = QStringLiteral(" doit avoir sa date renseignée !");
        else if (date->date() > aujourdhui)
            faute = QStringLiteral(" ne peut avoir une date dans le futur !");
        else if (Valeur(l.tonnes) == 0)
            faute = QStringLiteral(" doit avoir une quantité renseignée !");
        if (!faute.isEmpty()) {
            platform::MsgBox(QStringLiteral("La ligne ") + QString::number(i + 1) + faute);
            return Issue_reprise::Refusee;
        }
    }
    for (size_t i = 0; i < erreurs.size(); ++i) {
        const auto cle = cle_de(erreurs[i]);
        if (!a_reprendre(erreurs[i]) || !cle) continue;
        for (size_t j = 0; j < erreurs.size(); ++j)
            if (j != i && cle_de(erreurs[j]) == cle && !a_reprendre(erreurs[j])) {
                platform::MsgBox(QStringLiteral("La ligne ") + QString::number(i + 1) +
                                 QStringLiteral(" doit être validée avec les autres lignes du ") +
                                 Du_lot(cle->lot, cle->melange) + QStringLiteral(" : cochez-les toutes !"));
                return Issue_reprise::Refusee;
            }
    }

    // The ticked lines, batch by batch, in the order of their first line.
    std::vector<std::vector<size_t>> unites;
    std::map<Cle_lot, size_t> par_lot;
    for (size_t i = 0; i < erreurs.size(); ++i) {
        if (!a_reprendre(erreurs[i])) continue;
        const auto cle = cle_de(erreurs[i]);
        if (!cle) {
            unites.push_back({i});
            continue;
        }
        const auto [it, nouveau] = par_lot.try_emplace(*cle, unites.size());
        if (nouveau) unites.emplace_back();
        unites[it->second].push_back(i);
    }
    std::optional<Registre_lots> registre;
    QString panne_registre;
    if (base_usine && !par_lot.empty()) {
        try {
            registre.emplace();
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e);
            panne_registre = Panne_registre(e);
        }
    }

    // The lines of a factory's files are claimed as the first posting claims them, each before
    // its tonnage, noted posted after it, given back as held when refused.
    std::optional<Registre_fichiers> fichiers;
    QString panne_fichiers;
    if (std::any_of(unites.begin(), unites.end(),
                    [&](const std::vector<size_t>& u) { return !erreurs[u.front()].origines.empty(); }))
        Ouvre_registre_fichiers(fichiers, panne_fichiers);
    // A batch held because its posting was cut short, ticked by the user once checked: its claim, if
    // one was left, is taken over. The claims are read once, when the first such batch comes.
    std::optional<std::map<std::pair<QString, int32_t>, int>> reserves;
    const auto Reserve = [&](const std::vector<size_t>& unite, const Cle_lot& cle) -> std::optional<int> {
        std::optional<int> de;
        const bool reprise = std::any_of(unite.begin(), unite.end(), [&](size_t i) {
            return erreurs[i].genre == Genre_erreur::Integration_interrompue;
        });
        if (reprise) {
            if (!reserves) reserves = Lit_lots_reserves();
            const auto it = reserves->find({cle.lot, cle.melange});
            if (it != reserves->end()) de = it->second;
        }
        const int vers = de == drapeau_reserve ? drapeau_reserve_repris : drapeau_reserve;
        const Issue_drapeau issue = Change_drapeaux_valides({{cle.lot, cle.melange, de}}, vers).front();
        if (!issue.refus.isEmpty()) throw platform::Erreur_base(0, issue.refus);
        if (!issue.change) return std::nullopt;
        return vers;
    };
    // A claim given back (its batch refused): its flag waits again; one that cannot be given back
    // stays, and is said so.
    const auto Rend = [&](const Cle_lot& cle, int reserve, QStringList& echecs) {
        if (Change_drapeaux_valides({{cle.lot, cle.melange, reserve}}, 0).front().change) return;
        Ecrit_journal(Reste_reserve(cle.lot, cle.melange));
        echecs << Reste_reserve(cle.lot, cle.melange);
    };

    // The ticked lines whose posting was cut short: whether their tonnages reached the formulation
    // system is the user's to say, once he has looked there. Already in, they are only noted posted
    // (their batches flagged); not in, they are posted; neither, they stay as they are, unticked.
    const auto interrompue = [&](const std::vector<size_t>& unite) {
        return std::any_of(unite.begin(), unite.end(),
                           [&](size_t i) { return erreurs[i].genre == Genre_erreur::Integration_interrompue; });
    };
    platform::Reponse reponse_interrompues = platform::Reponse::Annuler;
    {
        std::vector<const std::vector<size_t>*> a_demander;
        for (const std::vector<size_t>& unite : unites)
            if (interrompue(unite)) a_demander.push_back(&unite);
        if (!a_demander.empty()) {
            const Ligne_erreur& l = erreurs[a_demander.front()->front()];
            reponse_interrompues =
                platform::MsgBox(a_demander.size() == 1 ? Question_interrompue(l, cle_de(l))
                                                        : Question_interrompues(int(a_demander.size())),
                                 platform::Boutons::OuiNonAnnuler, platform::Icone::Question);
        }
    }

    const bool pravin = usine.NOM_USINE == QLatin1String("PRAVIN");
    std::vector<bool> en_echec(erreurs.size(), false);
    std::vector<bool> sans_composants(erreurs.size(), false);  // posted, its components not rebuilt
    int sans_composants_integrees = 0;
    int traitees = 0, echouees = 0;
    for (const std::vector<size_t>& unite : unites) {
        const Ligne_erreur& premiere = erreurs[unite.front()];
        const auto cle = cle_de(premiere);
        QStringList faits, echecs;  // what the problem list is told, as the batch goes through or not
        bool echec_lot = false;
        // Each in the same order as the first posting: claimed, noted as being posted, the tonnages,
        // noted as posted (or forgotten and given back), the flag, forgotten (see Envoi above).
        // A failure before the batch's first line: the batch is told refused with its first line.
        const auto Echec_avant_le_lot = [&](const platform::Erreur_base& e) {
            Journalise_erreur(e);
            echec_lot = true;
            echecs << Maj_impossible(premiere.formule, int32_t(Valeur(premiere.version)), Valeur(premiere.tonnes),
                                     foundation::Lit_date_texte(premiere.date).value_or(QDateTime()).date())
                   << QStringLiteral("   ") + Premiere_ligne(e.description);
        };
        const bool deja_integre = interrompue(unite) && reponse_interrompues == platform::Reponse::Oui;
        if (interrompue(unite) && !deja_integre && reponse_interrompues != platform::Reponse::Non) {
            traitees += int(unite.size());
            for (size_t i : unite) {
                en_echec[i] = true;
                erreurs[i].coche.clear();
            }
            continue;
        }
        QString marque;
        std::optional<int> reserve;  // this re-posting's claim on the batch
        bool ailleurs = false;       // claimed by another retrieval first, or flagged or removed since
        if (cle) {
            try {
                if (!registre) throw platform::Erreur_base(platform::erreurs_base::connexion_fermee, panne_registre);
                reserve = Reserve(unite, *cle);
                if (!reserve) {
                    ailleurs = echec_lot = true;
                    Ecrit_journal(Pris_ailleurs(cle->lot, cle->melange));
                    echecs << Pris_ailleurs(cle->lot, cle->melange);
                } else {
                    marque = registre->Note_en_cours({*cle}, true);
                }
            } catch (const platform::Erreur_base& e) {
                Echec_avant_le_lot(e);
            }
        }
        // A line of a factory's files (alone in its unit): claimed, its lines noted with their share
        // of the tonnes posted.
        QString marque_fichiers;
        std::vector<Ligne_de_fichier>& origines = erreurs[unite.front()].origines;
        if (!echec_lot && !origines.empty()) {
            try {
                if (!fichiers) throw platform::Erreur_base(platform::erreurs_base::connexion_fermee, panne_fichiers);
                const QString groupe = Nouveau_groupe();
                if (fichiers->Prend({origines}, groupe, {Facteur_origines(origines, Valeur(premiere.tonnes))})
                        .front()) {
                    marque_fichiers = groupe;
                    for (Ligne_de_fichier& o : origines) o.groupe = groupe;
                } else {
                    // Another retrieval holds it (posted there, or held again): not posted here, it
                    // stays, unticked, as a batch another retrieval holds does.
                    ailleurs = echec_lot = true;
                    Ecrit_journal(Prise_ailleurs(origines));
                    echecs << Prise_ailleurs(origines);
                }
            } catch (const platform::Erreur_base& e) {
                Echec_avant_le_lot(e);
            }
        }
        std::optional<platform::Transaction> transaction;
        if (!echec_lot) {
            try {
                if (!foundation::OraDatabaseOrig)
                    throw platform::Erreur_base(platform::erreurs_base::connexion_fermee,
                                                QStringLiteral("La base ORBEN n'est pas ouverte."));
                transaction.emplace(*foundation::OraDatabaseOrig);
            } catch (const platform::Erreur_base& e) {
                Echec_avant_le_lot(e);
            }
        }
        traitees += int(unite.size());
        for (size_t i : unite) {
            if (echec_lot) break;
            const Ligne_erreur& l = erreurs[i];
            suivi.Avance(QStringLiteral("Récupération ligne ") + QString::number(i + 1) +
                         QStringLiteral(" en cours..."));
            const QDate jour = foundation::Lit_date_texte(l.date).value_or(QDateTime()).date();
            const double tonnes = Valeur(l.tonnes);
            const int32_t melange = int32_t(Valeur(l.melange));
            // As retrieved: the snapshot's row; a line added since stands for itself.
            const Ligne_erreur& avant = i < controle.size() ? controle[i] : l;

            Composants_fabrication c;
            c.code_usine = l.code_usine;
            c.version = int32_t(Valeur(l.version));
            c.tonnes = tonnes;
            c.lot = l.lot;
            c.melange = melange;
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
            if (deja_integre) {
                // Its tonnage is in: its components are rebuilt when they can be, and it is only noted.
                sans_composants[i] = !Ecrit_composants_fabrication(c);
                Ecrit_journal(QStringLiteral("Tonnage déjà dans ORBEN selon l'utilisateur, seulement noté intégré : ") +
                              l.formule + QStringLiteral(" - ") + QString::number(c.version) + QStringLiteral(" (") +
                              platform::CStr(tonnes) + QStringLiteral(" T fabriquée le ") + Jour(jour) +
                              QLatin1Char(')'));
                continue;
            }
            if (!Ecrit_composants_fabrication(c)) {
                platform::MsgBox(QStringLiteral("La formule ") + l.code_usine + QStringLiteral(" (version ") +
                                 QString::number(c.version) +
                                 QStringLiteral(") n'a pas été trouvée ou a des code MP usine non renseignés !"));
                // Site 140 posts it all the same. Once its tonnage is in, the line leaves the error
                // lines like any other: kept there, still ticked, it would be posted a second time at
                // the next re-posting. Its components are rebuilt later, by "Recalcul magique" or the
                // batch's detail; the user is told so.
                if (!Site_140()) {
                    en_echec[i] = true;
                    echec_lot = true;
                    break;
                }
                sans_composants[i] = true;
            }

            const auto integre = [&](int32_t v) {
                QString erreur;
                return Integre_tonnage({l.code_usine, l.formule, v, jour, tonnes}, erreur,
                                       pravin ? l.date.trimmed() : QString());
            };
            if (integre(c.version)) continue;
            // Refused: the version in production on that day, if the formulation system takes it.
            const int32_t ancienne = int32_t(Valeur(l.version));
            QDateTime d = jour.startOfDay();
            c.version = formula::Renvoie_version_affichee_en_production(l.formule, d);
            const QString detail = QStringLiteral(" (") + platform::CStr(tonnes) + QStringLiteral(" T fabriquée le ") +
                                   Jour(jour) + QLatin1Char(')');
            if (!Ecrit_composants_fabrication(c)) {
                platform::MsgBox(QStringLiteral("La formule ") + l.code_usine +
                                 QStringLiteral(" n'a pas été trouvée ou a des code MP usine non renseignés !"));
                en_echec[i] = true;
                echec_lot = true;
                break;
            }
            sans_composants[i] = false;
            if (integre(c.version)) {
                faits << QStringLiteral("Modif version  : ") + l.formule + QStringLiteral(" - ") +
                             QString::number(c.version) + detail
                      << QStringLiteral("      ancienne : ") + QString::number(ancienne);
                continue;
            }
            // Refused both ways: the line stays, to be posted once the formulation system takes it.
            echecs << Maj_impossible(l.formule, c.version, tonnes, jour);
            en_echec[i] = true;
            echec_lot = true;
            break;
        }
        // A refused commit may have gone through all the same: a batch of the production base then
        // stays noted as being posted, and nothing posts it again before the user has checked.
        bool issue_inconnue = false;
        if (!echec_lot) {
            try {
                transaction->Valide();
            } catch (const platform::Erreur_base& e) {
                Journalise_erreur(e);
                echec_lot = true;
                issue_inconnue = !marque.isEmpty() || !marque_fichiers.isEmpty();
                echecs << (issue_inconnue
                               ? (cle ? Interrompue(cle->lot, cle->melange) : Interrompue_fichier(origines))
                               : Maj_impossible(premiere.formule, int32_t(Valeur(premiere.version)),
                                                Valeur(premiere.tonnes),
                                                foundation::Lit_date_texte(premiere.date).value_or(QDateTime()).date()))
                       << QStringLiteral("   ") + Premiere_ligne(e.description);
            }
        }
        // A batch that failed: its lines posted so far are taken back. A rollback the formulation
        // system refuses leaves them in a transaction that something may still commit: whether they
        // are in is then unknown, as after a refused commit.
        if (echec_lot && transaction) {
            try {
                transaction->Annule();
            } catch (const platform::Erreur_base& e) {
                Journalise_erreur(e);
                if ((!marque.isEmpty() || !marque_fichiers.isEmpty()) && !issue_inconnue) {
                    issue_inconnue = true;
                    echecs << (cle ? Interrompue(cle->lot, cle->melange) : Interrompue_fichier(origines))
                           << QStringLiteral("   ") + Premiere_ligne(e.description);
                }
            }
        }
        transaction.reset();
        if (echec_lot) {
            // None of its lines is in, or nobody knows: they all stay. A batch another retrieval
            // holds is left to it: unticked, so that no automatic run tries it again.
            for (size_t i : unite) {
                en_echec[i] = true;
                if (issue_inconnue) erreurs[i].genre = Genre_erreur::Integration_interrompue;
                if (issue_inconnue || ailleurs) erreurs[i].coche.clear();
            }
            if (!issue_inconnue) {
                if (!marque.isEmpty()) {
                    try {
                        registre->Note_integres(marque, {*cle});
                    } catch (const platform::Erreur_base& e) {
                        Journalise_erreur(e);
                    }
                }
                if (reserve) Rend(*cle, *reserve, echecs);
            }
            if (!marque_fichiers.isEmpty() && !issue_inconnue) {
                try {
                    fichiers->Relache(marque_fichiers, origines);
                } catch (const platform::Erreur_base& e) {
                    // Left as being posted: the next retrieval holds it back for the user to check.
                    Journalise_erreur(e);
                    echecs << QStringLiteral(
                        "Ligne non intégrée et non notée comme retenue dans la base USINES : la prochaine "
                        "récupération la présentera comme interrompue");
                }
            }
            messages << echecs;
            // The batch's lines stay: what was said of them goes with them.
            erreurs[unite.front()].messages << echecs;
            continue;
        }
        if (!marque_fichiers.isEmpty()) {
            try {
                fichiers->Integrees(marque_fichiers, origines);
            } catch (const platform::Erreur_base& e) {
                Journalise_erreur(e);
                messages << Integree_non_notee();
            }
        }
        messages << faits;
        for (size_t i : unite) {
            if (!sans_composants[i]) continue;
            const Ligne_erreur& l = erreurs[i];
            ++sans_composants_integrees;
            messages << QStringLiteral("Composants non recalculés : ") + l.formule + QStringLiteral(" - ") + l.version +
                            QStringLiteral(" (") + platform::CStr(Valeur(l.tonnes)) +
                            QStringLiteral(" T fabriquée le ") + l.date.trimmed() + QLatin1Char(')')
                     << QStringLiteral(
                            "      tonnage intégré : recalculez ses composants par \"Recalcul magique\" "
                            "ou le détail de fabrication");
        }
        if (!marque.isEmpty()) {
            try {
                registre->Note_integres(marque, {});
            } catch (const platform::Erreur_base& e) {
                Journalise_erreur(e);
            }
        }
        if (!base_usine) continue;
        // The flag, from this re-posting's claim; a line without a batch number, by its day, code
        // and quantity. A flag that changes no row is not set, and is told.
        bool marque_faite = false;
        if (cle) {
            marque_faite = Change_drapeaux_valides({{cle->lot, cle->melange, reserve}}, drapeau_integre).front().change;
        } else {
            try {
                const Ligne_erreur& avant = unite.front() < controle.size() ? controle[unite.front()] : premiere;
                marque_faite =
                    Marque_fabrication_integree(foundation::Lit_date_texte(premiere.date).value_or(QDateTime()).date(),
                                                avant.code_usine, Valeur(premiere.tonnes)) > 0;
            } catch (const platform::Erreur_base& e) {
                Journalise_erreur(e);
            }
        }
        if (!marque_faite) {
            const QString texte =
                cle ? Non_marque(cle->lot, cle->melange)
                    : QStringLiteral("La fabrication du ") + premiere.date.trimmed() + QStringLiteral(" (") +
                          premiere.code_usine.trimmed() +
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
    suivi.Avance(QString());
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

}  // namespace production
