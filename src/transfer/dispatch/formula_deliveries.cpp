#include "transfer/dispatch/formula_deliveries.h"

#include <QFileInfo>
#include <algorithm>

#include "factories/record/factory_record.h"
#include "formula/formulation/production_validation.h"
#include "formula/formulation/versions.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/system/file_identity.h"
#include "platform/system/file_names.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "transfer/dispatch/dispatcher.h"

namespace transfer {

using foundation::Ecrit_journal;

namespace {

const QString production_suit = QStringLiteral("P");

}  // namespace

QString Destination_formules(const QString& etape, const QString& genre) { return etape + QLatin1Char(' ') + genre; }

QString Cles_texte(const std::vector<formula::Cle_formule>& cles) {
    QStringList textes;
    for (const formula::Cle_formule& c : cles)
        textes << QString::number(c.numero) + QLatin1Char('/') + QString::number(c.version);
    return textes.join(QLatin1Char(','));
}

std::vector<formula::Cle_formule> Cles_lues(const QString& texte) {
    std::vector<formula::Cle_formule> cles;
    for (const QString& cle : texte.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList deux = cle.split(QLatin1Char('/'));
        bool numero_lu = false, version_lue = false;
        const formula::Cle_formule c{deux.value(0).toInt(&numero_lu), deux.value(1).toInt(&version_lue)};
        if (deux.size() == 2 && numero_lu && version_lue) cles.push_back(c);
    }
    return cles;
}

std::vector<formula::Cle_formule> Met_en_production(const std::vector<formula::Cle_formule>& formules) {
    const bool silence = foundation::configuration_site.TRANSFERT_AUTOMATIQUE;
    std::vector<formula::Cle_formule> validees;
    for (const formula::Cle_formule& f : formules) {
        if (f.numero == 0) {
            if (!silence)
                platform::MsgBox(QStringLiteral("Impossible de valider cette formule en usine (NoSpec = 0) !"));
            continue;
        }
        const int32_t version = Version_affichee_a_valider(factories::usine.CODE_USINE_ORBEN, f.version);
        const int32_t interne = formula::Renvoie_version_interne(f.numero, version);
        if (formula::Valide_formule_en_production(f.numero, interne))
            validees.push_back(f);
        else if (!silence)
            platform::MsgBox(QStringLiteral("Impossible de valider la formule ") + QString::number(f.numero) +
                             QStringLiteral(" en production dans ORBEN !"));
    }
    return validees;
}

QString Livraisons_formules::Chemin() const {
    return platform::Avec_separateur_final(foundation::REP_TEMP) + fichier_livraisons_formules;
}

bool Livraisons_formules::Ouvre(QString& raison) {
    const QString dossier = platform::Avec_separateur_final(foundation::REP_TEMP);
    const QFileInfo info(Chemin());
    if (info.isSymLink() || (info.exists() && (!info.isFile() || platform::Fichier_protege(Chemin())))) {
        raison = QStringLiteral("ce n'est pas un fichier que Pirandel peut écrire");
        return false;
    }
    journal = std::make_shared<Journal_livraisons>(Journal_livraisons::Lit(dossier, fichier_livraisons_formules));
    // Taken for empty, it would have a stopped send's formulas left out of production.
    if (journal->Illisible()) {
        raison = QStringLiteral("il ne peut pas être lu");
        journal.reset();
        return false;
    }
    if (!journal->Ouvre()) {
        raison = platform::Erreur_ecriture();
        journal.reset();
        return false;
    }
    return true;
}

void Livraisons_formules::Note(bool ecrite, const QString& quoi) {
    if (!ecrite)
        Ecrit_journal(QStringLiteral("Le journal des livraisons de formules ") + Chemin() +
                      QStringLiteral(" n'a pas pris la note : ") + quoi + QStringLiteral(" (") +
                      platform::Erreur_ecriture() + QLatin1Char(')'));
}

QString Livraisons_formules::Inscrit(const QString& chemin, const QString& destination,
                                     const std::vector<formula::Cle_formule>& formules, bool production) {
    if (!journal) return {};
    const auto f = Empreinte(chemin);
    const Copie_notee* c = f ? journal->Inscrit(QFileInfo(chemin).fileName(), *f, Cles_texte(formules),
                                                production ? production_suit : QString(), {destination})
                             : nullptr;
    Note(c != nullptr, QStringLiteral("fichier ") + chemin);
    return c ? c->id : QString();
}

void Livraisons_formules::Autre_fichier(const QString& id, const QString& chemin) {
    const QString identite = platform::Identite_fichier(chemin);
    if (!journal || id.isEmpty() || identite.isEmpty()) return;
    Note(journal->Note_autre_fichier(id, identite), QStringLiteral("copie ") + chemin);
}

void Livraisons_formules::Livree(const QString& id, const QString& destination, const QString& preuve) {
    if (journal && !id.isEmpty())
        Note(journal->Note_livree(id, destination, preuve), QStringLiteral("livraison ") + id);
}

void Livraisons_formules::En_attente(const QString& id, const QString& destination) {
    if (journal && !id.isEmpty()) Note(journal->Note_en_attente(id, destination), QStringLiteral("attente ") + id);
}

void Livraisons_formules::Retiree(const QString& id, const QString& destination) {
    if (journal && !id.isEmpty()) Note(journal->Note_retiree(id, destination), QStringLiteral("retrait ") + id);
}

void Livraisons_formules::En_production(const QString& id) {
    if (journal && !id.isEmpty()) Note(journal->Note_marquee(id), QStringLiteral("mise en production ") + id);
}

const Copie_notee* Livraisons_formules::Copie_du_fichier(const QString& chemin) {
    const auto f = Empreinte(chemin);
    return journal && f ? journal->Copie_du_fichier(*f) : nullptr;
}

Livraisons_formules::A_produire Livraisons_formules::A_mettre_en_production() const {
    A_produire a;
    if (!journal) return a;
    for (const auto& [id, c] : journal->Copies()) {
        if (!c.Livree_partout() || c.marquee || c.langue != production_suit) continue;
        a.copies << id;
        for (const formula::Cle_formule& k : Cles_lues(c.code))
            if (std::find(a.formules.begin(), a.formules.end(), k) == a.formules.end()) a.formules.push_back(k);
    }
    return a;
}

void Livraisons_formules::Range() {
    if (!journal) return;
    const bool range = journal->Reecrit([](const Copie_notee& c) {
        // A copy still noted in a queue is kept until it is noted out of it: a send stopped between
        // its upload and its removal from the queue leaves it there, and the next send must know
        // it went, not send it again.
        if (!c.en_attente.isEmpty()) return true;
        return c.Livree_partout() && c.langue == production_suit && !c.marquee;
    });
    Note(range, QStringLiteral("rangement"));
}

QString Acheve_envois_interrompus() {
    const auto& site = foundation::configuration_site;
    const bool base = foundation::OraDatabaseOrig && foundation::OraDatabaseOrig->Ouverte();
    if (foundation::REP_TEMP.isEmpty() ||
        !QFileInfo::exists(platform::Avec_separateur_final(foundation::REP_TEMP) + fichier_livraisons_formules))
        return {};
    // Without the base, the dates are set another time: the journal keeps them.
    if (!base || !site.MAJ_DATE_PROD_ORBEN || factories::usine.TYPE_ORIGINE != QLatin1String("ORBEN")) return {};
    Livraisons_formules journal;
    QString raison;
    if (!journal.Ouvre(raison)) {
        Ecrit_journal(QStringLiteral("Journal des livraisons de formules inutilisable : ") + raison);
        return {};
    }
    const Livraisons_formules::A_produire a = journal.A_mettre_en_production();
    const std::vector<formula::Cle_formule>& a_valider = a.formules;
    if (a.copies.isEmpty()) {
        journal.Range();
        return {};
    }
    Ecrit_journal(QStringLiteral("Envoi de formules arrêté après une livraison : mise en production de ") +
                  Cles_texte(a_valider));
    const std::vector<formula::Cle_formule> validees = Met_en_production(a_valider);
    // Done, whatever the base said of each: a version it refuses (a newer one went out) stays refused.
    for (const QString& id : a.copies) journal.En_production(id);
    journal.Range();
    if (a_valider.empty()) return {};
    QStringList noms;
    for (const formula::Cle_formule& k : a_valider)
        noms << QString::number(k.numero) + QLatin1Char('/') + QString::number(k.version);
    QString texte = QStringLiteral("Un envoi de formules arrêté avant sa fin (programme interrompu) avait livré ") +
                    (noms.size() == 1 ? QStringLiteral("la formule ") : QStringLiteral("les formules ")) +
                    noms.join(QStringLiteral(", ")) + QStringLiteral(" à l'usine sans ");
    texte += noms.size() == 1 ? QStringLiteral("la mettre en production : elle y est mise maintenant.")
                              : QStringLiteral("les mettre en production : elles y sont mises maintenant.");
    if (validees.size() != a_valider.size())
        texte += QStringLiteral(" (La base de formulation n'en a pas pris certaines : voyez les messages.)");
    return texte;
}

}  // namespace transfer
