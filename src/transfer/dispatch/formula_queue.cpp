#include "transfer/dispatch/formula_queue.h"

#include <QDir>
#include <QSet>
#include <algorithm>

#include "factories/record/factory_record.h"
#include "formula/formulation/versions.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/journal.h"
#include "platform/text/textfile.h"
#include "transfer/dispatch/dispatcher.h"
#include "transfer/dispatch/formula_deliveries.h"
#include "transfer/dispatch/sent_versions.h"

namespace transfer {

namespace {

// The records of the formulas a waiting file carries, as the send's RJE file held them.
const QString fichier_formules = QStringLiteral("FORMULES.RJE");

// A record's type: the last character of its line, before the line end.
char Type_enregistrement(QByteArrayView ligne) {
    while (!ligne.isEmpty() && (ligne.back() == '\n' || ligne.back() == '\r')) ligne.chop(1);
    return ligne.isEmpty() ? '\0' : ligne.back();
}

}  // namespace

std::vector<Formule_rje> Formules_rje(const QByteArray& octets) {
    std::vector<Formule_rje> formules;
    // Each line with its end, as the file has it.
    std::vector<QByteArrayView> lignes;
    for (qsizetype debut = 0; debut < octets.size();) {
        qsizetype fin = octets.indexOf('\n', debut);
        fin = fin < 0 ? octets.size() : fin + 1;
        lignes.emplace_back(octets.constData() + debut, fin - debut);
        debut = fin;
    }
    const auto texte = [](QByteArrayView ligne) {
        while (!ligne.isEmpty() && (ligne.back() == '\n' || ligne.back() == '\r')) ligne.chop(1);
        return platform::Decode_windows(ligne.toByteArray());
    };
    for (size_t i = 0; i < lignes.size(); ++i) {
        if (Type_enregistrement(lignes[i]) != '1') {
            if (!formules.empty()) formules.back().octets += lignes[i];
            continue;
        }
        Formule_rje f;
        f.element = formula::Element_des_lignes(i + 1 < lignes.size() ? texte(lignes[i + 1]) : QString(),
                                                i + 2 < lignes.size() ? texte(lignes[i + 2]) : QString());
        f.octets = lignes[i].toByteArray();
        formules.push_back(std::move(f));
    }
    return formules;
}

QString Formule_affichee(const formula::Element_envoye& e) {
    return e.numero + QLatin1Char('/') + e.version + QStringLiteral(" (") + e.nom + QLatin1Char(')');
}

Contenu_attente Contenu_formules(const QString& etape, const QString& format, const std::vector<Formule_rje>& formules,
                                 const std::vector<formula::Cle_formule>& a_produire, const QString& adresse) {
    QByteArray rje;
    for (const Formule_rje& f : formules) rje += f.octets;
    // An address may be shown with a line break of a user's typing: one line each, whatever it holds.
    QString lieu = Adresse_ftp_affichable(adresse);
    lieu.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QByteArray description = "ETAPE\t" + etape.toUtf8() + "\nFORMAT\t" + format.toUtf8() + "\nPRODUCTION\t" +
                                   Cles_texte(a_produire).toUtf8() + "\nUSINE\t" +
                                   QByteArray::number(int(factories::CODE_USINE)) + "\nADRESSE\t" + lieu.toUtf8() +
                                   '\n';
    return {{fichier_formules, rje}, {fichier_description_formules, description}};
}

namespace {

// The description kept in the folder `porte`.
std::optional<Formules_en_attente> Description_dans(const QString& porte) {
    const auto description = platform::Lit_fichier_octets(porte + fichier_description_formules);
    const auto rje = platform::Lit_fichier_octets(porte + fichier_formules);
    if (!description || !rje) return std::nullopt;
    Formules_en_attente f;
    bool production_dite = false;
    for (const QByteArray& ligne : description->split('\n')) {
        const qsizetype tab = ligne.indexOf('\t');
        if (tab < 0) continue;
        const QString valeur = QString::fromUtf8(ligne.mid(tab + 1));
        if (ligne.startsWith("ETAPE\t")) {
            f.etape = valeur;
        } else if (ligne.startsWith("FORMAT\t")) {
            f.format = valeur;
        } else if (ligne.startsWith("PRODUCTION\t")) {
            f.a_produire = Cles_lues(valeur);
            production_dite = true;
        } else if (ligne.startsWith("USINE\t")) {
            bool lu = false;
            const int code = valeur.toInt(&lu);
            if (lu) f.usine = code;
        } else if (ligne.startsWith("ADRESSE\t")) {
            f.adresse = valeur;
        }
    }
    if (f.etape.isEmpty()) return std::nullopt;
    f.formules = Formules_rje(*rje);
    // Described before the line was written: its formulas went as formulas are sent, from the list
    // "A produire".
    if (!production_dite)
        for (const Formule_rje& w : f.formules) f.a_produire.push_back(w.element.cle);
    // Described before supplementations were kept: a formula meant for production is known by its
    // number and version, which its supplemented formulas share.
    std::vector<formula::Cle_formule> voulues;
    for (const formula::Cle_formule& c : f.a_produire) {
        bool trouvee = false;
        for (const Formule_rje& w : f.formules)
            if (w.element.cle == c || (c.supplementation.isEmpty() && w.element.cle.numero == c.numero &&
                                       w.element.cle.version == c.version)) {
                voulues.push_back(w.element.cle);
                trouvee = true;
            }
        if (!trouvee) voulues.push_back(c);
    }
    f.a_produire = voulues;
    return f;
}

// The description of the waiting file `nom` of the pending folder `dossier`. A stop while the file
// was put to wait may have left the new description beside its place and the old one set aside,
// the file being either: what both name waits (the newer one holds what the older one did, but a
// formula withdrawn meanwhile, which the next send withdraws again).
std::optional<Formules_en_attente> Formules_dans(const QString& dossier, const QString& nom) {
    const QStringList portes = Contenus_possibles_du_fichier_en_attente(dossier, nom);
    std::optional<Formules_en_attente> f;
    // The newest first: the new one not yet in its place, the one in its place, the old one.
    for (const QString& porte : {portes.value(1), portes.value(0), portes.value(2)}) {
        auto lue = Description_dans(porte);
        if (!lue) continue;
        if (!f) {
            f = std::move(lue);
            continue;
        }
        for (Formule_rje& w : lue->formules)
            if (std::none_of(f->formules.begin(), f->formules.end(),
                             [&](const Formule_rje& v) { return v.element.cle == w.element.cle; }))
                f->formules.push_back(std::move(w));
        for (const formula::Cle_formule& c : lue->a_produire)
            if (std::find(f->a_produire.begin(), f->a_produire.end(), c) == f->a_produire.end())
                f->a_produire.push_back(c);
    }
    return f;
}

}  // namespace

std::optional<Formules_en_attente> Formules_du_fichier_en_attente(const QString& adresse, const QString& nom) {
    return Formules_dans(Dossier_attente_ftp(adresse), nom);
}

std::vector<Fichier_en_attente> Fichiers_formules_en_attente(const QString& etape, const QString& adresse) {
    std::vector<Fichier_en_attente> fichiers;
    const QDir racine(Racine_attente_ftp());
    if (!racine.exists()) return fichiers;
    const QString propre = adresse.isEmpty() ? QString() : Dossier_attente_ftp(adresse);
    for (const QString& sous : racine.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name)) {
        // Named as Dossier_attente_ftp names an address's folder: the stage's own is known as such.
        const QString dossier = Racine_attente_ftp() + sous + QLatin1Char('/');
        const bool le_sien = dossier == propre;
        for (const QString& nom : QDir(dossier).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name)) {
            auto attente = Formules_dans(dossier, nom);
            if (!attente || attente->etape != etape) continue;
            // Another factory's (two factories of a site share its work folder and may share an
            // FTP folder): it waits for that factory's next send. One written before factories
            // were named belongs to the factory that sends to its address.
            if (attente->usine ? *attente->usine != int(factories::CODE_USINE) : !le_sien) continue;
            Fichier_en_attente f;
            f.dossier = dossier;
            f.nom = nom;
            f.lieu = !attente->adresse.isEmpty() ? attente->adresse
                     : le_sien                   ? Adresse_ftp_affichable(adresse)
                                                 : QDir::toNativeSeparators(dossier);
            f.attente = std::move(*attente);
            fichiers.push_back(std::move(f));
        }
    }
    // Those of the stage's own address first: what the factory waited for longest there stays
    // ahead of what changed destination.
    std::stable_partition(fichiers.begin(), fichiers.end(),
                          [&](const Fichier_en_attente& f) { return f.dossier == propre; });
    return fichiers;
}

bool Version_plus_recente_en_production(const formula::Cle_formule& formule) {
    if (!foundation::OraDatabaseOrig || !foundation::OraDatabaseOrig->Ouverte()) return false;
    const int32_t version = Version_affichee_a_valider(factories::usine.CODE_USINE_ORBEN, formule.version);
    // A later version marked produced without a send bears the marker date, older than any real
    // production: the factory has it all the same.
    return formula::Renvoie_version_validee(formule.numero, version, false) > version ||
           formula::Version_plus_recente_forcee(formule.numero, version);
}

QString Raison_de_retrait(const QString& etape, const formula::Cle_formule& formule, bool verifie_base) {
    if (verifie_base) {
        const int32_t version = Version_affichee_a_valider(factories::usine.CODE_USINE_ORBEN, formule.version);
        if (formula::Version_forcee(formule.numero, version))
            return QStringLiteral("elle a été passée à l'état 'produite' sans être transférée.");
        if (Version_plus_recente_en_production(formule))
            return QStringLiteral("une version plus récente y est déjà en production.");
    }
    const auto notee = Derniere_version_envoyee(etape, formule);
    if (!notee || notee->version <= formule.version) return {};
    const QString version = QString::number(notee->version);
    if (notee->livree)
        return QStringLiteral("sa version ") + version + QStringLiteral(", plus récente, y a été livrée le ") +
               notee->date.toString(QStringLiteral("dd/MM/yyyy à HH:mm")) + QStringLiteral(" (") + notee->lieu +
               QStringLiteral(").");
    return QStringLiteral("sa version ") + version + QStringLiteral(", plus récente, attend son envoi dans ") +
           notee->lieu + QLatin1Char('.');
}

QString File_formules::Lieu(const formula::Cle_formule& cle) const {
    for (const auto& [c, lieu] : lieux)
        if (c == cle) return lieu;
    return {};
}

File_formules Prend_file_formules(const QString& adresse, const QString& etape, const QString& format,
                                  const QString& format_rje, const std::vector<Formule_rje>& envoi,
                                  Livraisons_formules& journal, bool verifie_base, const QString& fichier_complete) {
    File_formules file;
    const std::vector<Fichier_en_attente> fichiers = Fichiers_formules_en_attente(etape, adresse);
    if (fichiers.empty()) return file;
    // A waiting file is always a file of an FTP address.
    const QString destination = Destination_formules(etape, QStringLiteral("FTP"));
    const auto de_l_envoi = [&envoi](const formula::Cle_formule& c) {
        return std::any_of(envoi.begin(), envoi.end(),
                           [&](const Formule_rje& f) { return f.element.cle.Meme_formule(c); });
    };
    // A formula's identity in a map: its number and its supplementation.
    using Identite = std::pair<int32_t, QString>;
    const auto identite = [](const formula::Cle_formule& c) { return Identite{c.numero, c.supplementation}; };
    // The waiting formulas taken in, by identity and by the file they go into (false: the format's,
    // true: the extra RJE file): the highest version of each, with the address it waited for.
    struct Prise {
        Formule_rje formule;
        QString lieu;
    };
    std::map<std::pair<Identite, bool>, Prise> prises;
    // Those the file this send adds to holds already.
    std::map<Identite, Prise> deja;
    const auto complete = fichier_complete.isEmpty() ? std::nullopt : platform::Lit_fichier_octets(fichier_complete);
    // The waiting versions their send meant for production.
    std::vector<formula::Cle_formule> voulues;
    for (const Fichier_en_attente& w : fichiers) {
        const QString chemin = w.Chemin();
        if (const Copie_notee* c = journal.Copie_du_fichier(chemin); c && c->livree.contains(destination)) {
            foundation::Ecrit_journal(QStringLiteral("Fichier en attente déjà livré avant un arrêt : ") + chemin);
            if (Retire_du_dossier_en_attente(w.dossier, w.nom)) {
                journal.Retiree(c->id, destination);
                file.deja_livres << w.nom;
            } else
                foundation::Ecrit_journal(QStringLiteral("Fichier en attente non retiré : ") + chemin +
                                          QStringLiteral(" (") + platform::Erreur_ecriture() + QLatin1Char(')'));
            continue;
        }
        voulues.insert(voulues.end(), w.attente.a_produire.begin(), w.attente.a_produire.end());
        // Written for the extra RJE file, which this send writes too: it goes into that file. Any
        // other goes into the stage's own file, whatever format it was written in.
        const bool rje = !format_rje.isEmpty() && w.attente.format == format_rje && w.attente.format != format;
        // The file the send could not upload, that this send adds to: its formulas are in it.
        bool dans_le_fichier = false;
        if (!rje && complete) {
            const auto octets = platform::Lit_fichier_octets(chemin);
            dans_le_fichier = octets && !octets->isEmpty() && complete->startsWith(*octets);
        }
        File_formules::Remplace& remplace = file.remplaces.emplace_back();
        remplace.dossier = w.dossier;
        remplace.nom = w.nom;
        for (const Formule_rje& f : w.attente.formules) {
            remplace.cles.push_back(f.element.cle);
            if (de_l_envoi(f.element.cle)) continue;
            const auto garde_la_plus_recente = [&](auto& formules, const auto& cle) {
                const auto [place, nouvelle] = formules.try_emplace(cle, Prise{f, w.lieu});
                if (!nouvelle && place->second.formule.element.cle.version < f.element.cle.version)
                    place->second = Prise{f, w.lieu};
            };
            if (dans_le_fichier)
                garde_la_plus_recente(deja, identite(f.element.cle));
            else
                garde_la_plus_recente(prises, std::pair{identite(f.element.cle), rje});
        }
    }
    const auto retrait = [](const Prise& p, const QString& raison) {
        return Retrait{p.formule.element.cle, Formule_affichee(p.formule.element), p.lieu, raison};
    };
    for (const auto& [cle, p] : deja) {
        prises.erase({cle, false});
        if (const QString raison = Raison_de_retrait(etape, p.formule.element.cle, verifie_base); !raison.isEmpty()) {
            file.sans_production.push_back(retrait(p, raison));
            file.retirees_cles.push_back(p.formule.element.cle);
        } else {
            file.dans_le_fichier.push_back(p.formule);
            file.lieux.emplace_back(p.formule.element.cle, p.lieu);
        }
    }
    for (const auto& [cle, p] : prises) {
        const formula::Cle_formule& c = p.formule.element.cle;
        if (const QString raison = Raison_de_retrait(etape, c, verifie_base); !raison.isEmpty()) {
            if (std::find(file.retirees_cles.begin(), file.retirees_cles.end(), c) == file.retirees_cles.end()) {
                file.retraits.push_back(retrait(p, raison));
                file.retirees_cles.push_back(c);
            }
            continue;
        }
        (cle.second ? file.pour_rje : file.pour_fichier).push_back(p.formule);
        if (file.Lieu(c).isEmpty()) file.lieux.emplace_back(c, p.lieu);
    }
    for (const auto* liste : {&file.pour_fichier, &file.pour_rje, &file.dans_le_fichier})
        for (const Formule_rje& f : *liste)
            if (std::find(voulues.begin(), voulues.end(), f.element.cle) != voulues.end() &&
                std::find(file.a_produire.begin(), file.a_produire.end(), f.element.cle) == file.a_produire.end())
                file.a_produire.push_back(f.element.cle);
    return file;
}

}  // namespace transfer
