/*
 * Journals in REP_TEMP which formulas a send delivered to which destination, so that a send
 * stopped midway can still have its formulas put into production. Inscrit (a file) or
 * Inscrit_rangees (rows in a base) registers a copy, and the id it returns carries the later notes
 * of waiting, delivery, withdrawal and production. Acheve_envois_interrompus picks up the copies
 * delivered everywhere but not yet marked, has Met_en_production validate their formulas, marks
 * them, tidies the journal and returns the text for the user. Ouvre must succeed first: without an
 * open journal the notes do nothing and the lookups come back empty.
 */
#include "transfer/dispatch/formula_deliveries.h"

#include <QFileInfo>
#include <QUrl>
#include <QUuid>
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
#include "transfer/dispatch/formula_queue.h"

namespace transfer {

using foundation::Ecrit_journal;

namespace {

// Written in the copy's langue field, where it means that the delivery decides production.
// A_mettre_en_production and Range pass over copies without it.
const QString production_suit = QStringLiteral("P");

}  // namespace

QString Destination_formules(const QString& etape, const QString& genre) { return etape + QLatin1Char(' ') + genre; }

// One text for a list of keys, read back by Cles_lues: formula 815 version 3, alone and then with
// the supplementation "A,B", gives "815/3,815/3/A%2CB". An empty list gives an empty text.
QString Cles_texte(const std::vector<formula::Cle_formule>& cles) {
    QStringList textes;
    for (const formula::Cle_formule& c : cles) {
        QString texte = QString::number(c.numero) + QLatin1Char('/') + QString::number(c.version);
        // A supplementation after a third "/", encoded so that no "," or "/" of its own can cut it.
        if (!c.supplementation.isEmpty())
            texte += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(c.supplementation));
        textes << texte;
    }
    return textes.join(QLatin1Char(','));
}

// The inverse of Cles_texte. An entry that is not two or three parts starting with two integers is
// dropped without a word, so "815" or "815/x" yields no key while its neighbours are still read.
std::vector<formula::Cle_formule> Cles_lues(const QString& texte) {
    std::vector<formula::Cle_formule> cles;
    for (const QString& cle : texte.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parties = cle.split(QLatin1Char('/'));
        bool numero_lu = false, version_lue = false;
        // value() gives an empty string for a missing part, whose toInt fails, so a short entry is
        // turned down by the test below instead of reading out of range.
        formula::Cle_formule c{parties.value(0).toInt(&numero_lu), parties.value(1).toInt(&version_lue), {}};
        // "number/version", as the journal and the queue wrote them before supplementations were kept.
        if (parties.size() == 3) c.supplementation = QUrl::fromPercentEncoding(parties[2].toLatin1());
        if ((parties.size() == 2 || parties.size() == 3) && numero_lu && version_lue) cles.push_back(c);
    }
    return cles;
}

// Returns the formulas now in production, under their displayed versions. Those with number 0,
// those forced and those the base refused are left out, so a caller learns of a failure by a key's
// absence from the result.
std::vector<formula::Cle_formule> Met_en_production(const std::vector<formula::Cle_formule>& formules) {
    // In automatic transfer no message box is opened; a refusal then shows only in the returned
    // list.
    const bool silence = foundation::configuration_site.TRANSFERT_AUTOMATIQUE;
    std::vector<formula::Cle_formule> validees;
    for (const formula::Cle_formule& f : formules) {
        if (f.numero == 0) {
            if (!silence)
                platform::MsgBox(QStringLiteral("Impossible de valider cette formule en usine (NoSpec = 0) !"));
            continue;
        }
        // The displayed version loses its site offset here, for example 203 becomes 3 at site 29.
        // Only the calls to the base use the result; the comparisons and messages below keep
        // f.version.
        const int32_t version = Version_affichee_a_valider(factories::usine.CODE_USINE_ORBEN, f.version);
        // A supplemented formula shares its base formula's version: that version is validated once.
        if (std::any_of(validees.begin(), validees.end(), [&](const formula::Cle_formule& v) {
                return v.numero == f.numero && v.version == f.version;
            })) {
            // Returned like its base formula although the base is not asked again, so that the
            // caller counts the supplemented key as in production too.
            validees.push_back(f);
            continue;
        }
        // Marked as produced without a send ("Forcer"): the mark stays, which a real date would hide.
        if (formula::Version_forcee(f.numero, version)) {
            Ecrit_journal(QStringLiteral("Formule ") + QString::number(f.numero) + QLatin1Char('/') +
                          QString::number(f.version) + QStringLiteral(" passée produite sans transfert : non validée"));
            continue;
        }
        // Second conversion: the version without its offset is turned into the internal one, which
        // is what the validation takes.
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

// On failure, raison holds the end of a sentence for the user or the log. A journal that does not
// exist yet is accepted; one that cannot be read or opened is released, which turns the other
// methods into no-ops.
bool Livraisons_formules::Ouvre(QString& raison) {
    const QString dossier = platform::Avec_separateur_final(foundation::REP_TEMP);
    const QFileInfo info(Chemin());
    // The link test comes first and by itself because exists() follows links: a link to a missing
    // target would otherwise pass for a journal not yet created.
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

// A note that could not be written is logged and nothing more: the caller is not told and the send
// goes on.
void Livraisons_formules::Note(bool ecrite, const QString& quoi) {
    if (!ecrite)
        Ecrit_journal(QStringLiteral("Le journal des livraisons de formules ") + Chemin() +
                      QStringLiteral(" n'a pas pris la note : ") + quoi + QStringLiteral(" (") +
                      platform::Erreur_ecriture() + QLatin1Char(')'));
}

// Registers a file under its fingerprint, with the formulas it holds and its single destination.
// The id returned is empty when there is no journal, no fingerprint or no written entry; the other
// notes accept an empty id and do nothing, so callers need not test it.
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

// The counterpart of Inscrit for a delivery without a file: one copy per formula, with the
// destination standing where the file name would be.
QString Livraisons_formules::Inscrit_rangees(const QString& destination, const formula::Cle_formule& formule,
                                             bool production) {
    if (!journal) return {};
    const QString cles = Cles_texte({formule});
    // An identity no file can have, and a digest no file's bytes give: no file is ever taken for
    // these rows, and each delivery of them is a copy of its own.
    const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const Empreinte_fichier f{
        QStringLiteral("base:") + unique,
        Empreinte_octets((destination + QLatin1Char('\n') + cles + QLatin1Char('\n') + unique).toUtf8())};
    const Copie_notee* c =
        journal->Inscrit(destination, f, cles, production ? production_suit : QString(), {destination});
    Note(c != nullptr, QStringLiteral("lignes ") + cles + QStringLiteral(" ") + destination);
    return c ? c->id : QString();
}

// Adds the identity of a second file to a registered copy. The identity is read from the file
// itself, so call it once that file is in place; an empty identity ends it without a log entry.
void Livraisons_formules::Autre_fichier(const QString& id, const QString& chemin) {
    const QString identite = platform::Identite_fichier(chemin);
    if (!journal || id.isEmpty() || identite.isEmpty()) return;
    Note(journal->Note_autre_fichier(id, identite), QStringLiteral("copie ") + chemin);
}

void Livraisons_formules::Livree(const QString& id, const QString& destination, const QString& preuve) {
    if (journal && !id.isEmpty())
        Note(journal->Note_livree(id, destination, preuve), QStringLiteral("livraison ") + id);
}

// From this note on Range keeps the copy whatever its other marks, until Retiree notes it out of
// the queue.
void Livraisons_formules::En_attente(const QString& id, const QString& destination) {
    if (journal && !id.isEmpty()) Note(journal->Note_en_attente(id, destination), QStringLiteral("attente ") + id);
}

void Livraisons_formules::Retiree(const QString& id, const QString& destination) {
    if (journal && !id.isEmpty()) Note(journal->Note_retiree(id, destination), QStringLiteral("retrait ") + id);
}

// Call it only after the base has been asked: A_mettre_en_production skips a marked copy, so a
// stop between an early mark and the validation would leave its formulas out for good.
void Livraisons_formules::En_production(const QString& id) {
    if (journal && !id.isEmpty()) Note(journal->Note_marquee(id), QStringLiteral("mise en production ") + id);
}

// Null when the journal is not open or the file has no fingerprint.
const Copie_notee* Livraisons_formules::Copie_du_fichier(const QString& chemin) {
    const auto f = Empreinte(chemin);
    return journal && f ? journal->Copie_du_fichier(*f) : nullptr;
}

// Collects every copy that still has to be marked, but each formula once: copies holding "815/3"
// and "815/3,816/1" give two ids and the formulas 815/3 and 816/1. Both ids are needed, since each
// copy is marked separately.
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

// Rewrites the journal with only the copies for which the test below returns true. An entry
// neither queued nor delivered everywhere is dropped, so do not call it while a send still has
// notes to add to such a copy.
void Livraisons_formules::Range() {
    if (!journal) return;
    const bool range = journal->Reecrit([](const Copie_notee& c) {
        // A copy still noted in a queue is kept until it is noted out of it: a send stopped between
        // its upload and its removal from the queue leaves it there, and the next send must know
        // it went, not send it again.
        if (!c.en_attente.isEmpty()) return true;
        // What remains is exactly what A_mettre_en_production would pick: delivered everywhere,
        // deciding production and not yet marked.
        return c.Livree_partout() && c.langue == production_suit && !c.marquee;
    });
    Note(range, QStringLiteral("rangement"));
}

// Returns an empty text when there is nothing to tell: no journal file, settings that do not date
// production, an unusable journal or no copy left to finish.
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
    if (a.copies.isEmpty()) {
        journal.Range();
        return {};
    }
    Ecrit_journal(QStringLiteral("Envoi de formules arrêté après une livraison : mise en production de ") +
                  Cles_texte(a.formules));
    // What becomes of each version, said for each: one that was overtaken meanwhile (a newer version
    // put into production from any workstation) or marked produced without a send is rightly left
    // as the base has it, never said to be put into production.
    QStringList mises, forcees, plus_recentes, refusees;
    // Forced and overtaken versions are tested before Met_en_production, whose empty result could
    // not tell them from a refusal. Passing one key at a time gives each formula its own outcome.
    for (const formula::Cle_formule& k : a.formules) {
        const QString nom = QString::number(k.numero) + QLatin1Char('/') + QString::number(k.version) +
                            (k.supplementation.isEmpty() ? QString() : QLatin1Char(' ') + k.supplementation);
        const int32_t version = Version_affichee_a_valider(factories::usine.CODE_USINE_ORBEN, k.version);
        if (formula::Version_forcee(k.numero, version))
            forcees << nom;
        else if (Version_plus_recente_en_production(k))
            plus_recentes << nom;
        else if (!Met_en_production({k}).empty())
            mises << nom;
        else
            refusees << nom;
    }
    // Done, whatever the base said of each: a version it refuses (a newer one went out) stays refused.
    for (const QString& id : a.copies) journal.En_production(id);
    // Comes after the marks, so the copies just finished leave the journal unless a queue still
    // holds them. A stop before the marks leaves them unmarked, and the next call takes them up
    // again.
    journal.Range();
    const int total = int(a.formules.size());
    QString texte = QStringLiteral("Un envoi de formules arrêté avant sa fin (programme interrompu) avait livré ") +
                    (total == 1 ? QStringLiteral("la formule ") : QStringLiteral("les formules "));
    const QStringList toutes = mises + forcees + plus_recentes + refusees;
    texte += toutes.join(QStringLiteral(", ")) + QStringLiteral(" à l'usine sans ") +
             (total == 1 ? QStringLiteral("la mettre en production") : QStringLiteral("les mettre en production")) +
             QStringLiteral(" :");
    // With a single formula in all, its outcome ends the opening sentence. Otherwise each
    // non-empty group gets a line with its names, singular or plural by its own size: of three
    // formulas, two put into production and one refused give a plural line, then a singular one.
    const auto partie = [&texte, total](const QStringList& formules, const QString& une, const QString& plusieurs) {
        if (formules.isEmpty()) return;
        if (total == 1) {
            texte += QLatin1Char(' ') + une;
            return;
        }
        texte += QStringLiteral("\n  ") + formules.join(QStringLiteral(", ")) + QStringLiteral(" : ") +
                 (formules.size() == 1 ? une : plusieurs);
    };
    partie(mises, QStringLiteral("elle y est mise maintenant."), QStringLiteral("elles y sont mises maintenant."));
    partie(forcees,
           QStringLiteral("elle avait été passée à l'état 'produite' sans transfert entre-temps, et le reste."),
           QStringLiteral("elles avaient été passées à l'état 'produite' sans transfert entre-temps, et le restent."));
    partie(
        plus_recentes, QStringLiteral("elle n'y est pas mise, une version plus récente y ayant été mise entre-temps."),
        QStringLiteral("elles n'y sont pas mises, une version plus récente de chacune y ayant été mise entre-temps."));
    partie(refusees, QStringLiteral("la base de formulation ne l'a pas prise (voyez les messages)."),
           QStringLiteral("la base de formulation ne les a pas prises (voyez les messages)."));
    return texte;
}

}  // namespace transfer
