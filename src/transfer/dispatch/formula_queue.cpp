#include "transfer/dispatch/formula_queue.h"

#include <QDir>
#include <QSet>

#include "factories/record/factory_record.h"
#include "formula/formulation/versions.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/journal.h"
#include "platform/text/textfile.h"
#include "transfer/dispatch/dispatcher.h"
#include "transfer/dispatch/formula_deliveries.h"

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
                                 const std::vector<formula::Cle_formule>& a_produire) {
    QByteArray rje;
    for (const Formule_rje& f : formules) rje += f.octets;
    const QByteArray description = "ETAPE\t" + etape.toUtf8() + "\nFORMAT\t" + format.toUtf8() + "\nPRODUCTION\t" +
                                   Cles_texte(a_produire).toUtf8() + '\n';
    return {{fichier_formules, rje}, {fichier_description_formules, description}};
}

std::optional<Formules_en_attente> Formules_du_fichier_en_attente(const QString& adresse, const QString& nom) {
    const QString porte = Dossier_contenu_attente(adresse, nom);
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
        }
    }
    if (f.etape.isEmpty()) return std::nullopt;
    f.formules = Formules_rje(*rje);
    // Described before the line was written: its formulas went as formulas are sent, from the list
    // "A produire".
    if (!production_dite)
        for (const Formule_rje& w : f.formules) f.a_produire.push_back(w.element.cle);
    return f;
}

bool Version_plus_recente_en_production(const formula::Cle_formule& formule) {
    if (!foundation::OraDatabaseOrig || !foundation::OraDatabaseOrig->Ouverte()) return false;
    const int32_t version = Version_affichee_a_valider(factories::usine.CODE_USINE_ORBEN, formule.version);
    return formula::Renvoie_version_validee(formule.numero, version, false) > version;
}

File_formules Prend_file_formules(const QString& adresse, const QString& etape, const QString& format,
                                  const QString& format_rje, const std::vector<Formule_rje>& envoi,
                                  Livraisons_formules& journal, const QString& destination, bool verifie_base,
                                  const QString& fichier_complete) {
    File_formules file;
    const QDir dossier(Dossier_attente_ftp(adresse));
    if (!dossier.exists()) return file;
    QSet<int32_t> envoyees;
    for (const Formule_rje& f : envoi) envoyees.insert(f.element.cle.numero);
    // The waiting formulas taken in, by number and by the file they go into (false: the format's,
    // true: the extra RJE file): the highest version of each.
    std::map<std::pair<int32_t, bool>, Formule_rje> prises;
    // Those the file this send adds to holds already, by number.
    std::map<int32_t, Formule_rje> deja;
    const auto complete = fichier_complete.isEmpty() ? std::nullopt : platform::Lit_fichier_octets(fichier_complete);
    // The waiting versions their send meant for production.
    std::vector<formula::Cle_formule> voulues;
    for (const QString& nom : dossier.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name)) {
        const auto attente = Formules_du_fichier_en_attente(adresse, nom);
        if (!attente || attente->etape != etape) continue;
        const QString chemin = dossier.absoluteFilePath(nom);
        if (const Copie_notee* c = journal.Copie_du_fichier(chemin); c && c->livree.contains(destination)) {
            foundation::Ecrit_journal(QStringLiteral("Fichier en attente déjà livré avant un arrêt : ") + chemin);
            if (Retire_fichier_en_attente(adresse, nom)) {
                journal.Retiree(c->id, destination);
                file.deja_livres << nom;
            } else
                foundation::Ecrit_journal(QStringLiteral("Fichier en attente non retiré : ") + chemin +
                                          QStringLiteral(" (") + platform::Erreur_ecriture() + QLatin1Char(')'));
            continue;
        }
        voulues.insert(voulues.end(), attente->a_produire.begin(), attente->a_produire.end());
        const bool rje = !format_rje.isEmpty() && attente->format == format_rje && attente->format != format;
        if (attente->format != format && !rje) {
            // Written in a format this send no longer writes: it cannot be taken in.
            bool entier = true;
            std::vector<formula::Cle_formule> cles;
            for (const Formule_rje& f : attente->formules) {
                cles.push_back(f.element.cle);
                if (envoyees.contains(f.element.cle.numero) ||
                    (verifie_base && Version_plus_recente_en_production(f.element.cle)))
                    entier = false;
            }
            if (entier) {
                file.tels_quels[nom] = cles;
                for (const Formule_rje& f : attente->formules)
                    if (std::none_of(file.formules_tels_quels.begin(), file.formules_tels_quels.end(),
                                     [&](const Formule_rje& g) { return g.element.cle == f.element.cle; }))
                        file.formules_tels_quels.push_back(f);
                file.a_produire.insert(file.a_produire.end(), attente->a_produire.begin(), attente->a_produire.end());
            } else {
                file.retenus << nom;
            }
            continue;
        }
        // The file the send could not upload, that this send adds to: its formulas are in it.
        bool dans_le_fichier = false;
        if (!rje && complete) {
            const auto octets = platform::Lit_fichier_octets(chemin);
            dans_le_fichier = octets && !octets->isEmpty() && complete->startsWith(*octets);
        }
        auto& cles = file.remplaces[nom];
        for (const Formule_rje& f : attente->formules) {
            cles.push_back(f.element.cle);
            if (envoyees.contains(f.element.cle.numero)) continue;
            const auto garde_la_plus_recente = [&f](auto& formules, const auto& cle) {
                const auto [place, nouvelle] = formules.try_emplace(cle, f);
                if (!nouvelle && place->second.element.cle.version < f.element.cle.version) place->second = f;
            };
            if (dans_le_fichier)
                garde_la_plus_recente(deja, f.element.cle.numero);
            else
                garde_la_plus_recente(prises, std::pair{f.element.cle.numero, rje});
        }
    }
    for (const auto& [numero, f] : deja) {
        prises.erase({numero, false});
        if (verifie_base && Version_plus_recente_en_production(f.element.cle)) {
            file.sans_production << Formule_affichee(f.element);
            file.retirees_cles.push_back(f.element.cle);
        } else {
            file.dans_le_fichier.push_back(f);
        }
    }
    for (const auto& [cle, f] : prises) {
        if (verifie_base && Version_plus_recente_en_production(f.element.cle)) {
            if (!file.retirees.contains(Formule_affichee(f.element))) {
                file.retirees << Formule_affichee(f.element);
                file.retirees_cles.push_back(f.element.cle);
            }
            continue;
        }
        (cle.second ? file.pour_rje : file.pour_fichier).push_back(f);
    }
    for (const auto* liste : {&file.pour_fichier, &file.pour_rje, &file.dans_le_fichier})
        for (const Formule_rje& f : *liste)
            if (std::find(voulues.begin(), voulues.end(), f.element.cle) != voulues.end())
                file.a_produire.push_back(f.element.cle);
    return file;
}

}  // namespace transfer
