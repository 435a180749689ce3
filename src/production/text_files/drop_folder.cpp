#include "production/text_files/drop_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <set>
#include <tuple>

#include "factories/record/factory_record.h"
#include "foundation/services/file_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/system/raw_file_names.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "production/text_files/drop_folder_memory.h"
#include "production/text_files/file_identity.h"
#include "production/text_files/file_reading.h"
#include "production/text_files/folder_listing.h"
#include "production/text_files/line_placing.h"
#include "production/text_files/line_sorting.h"
#include "production/text_files/production_files.h"

namespace production {

using depot::Identite_de;
using depot::Jour_entier;
using depot::Premiere_ligne;
using factories::usine;
using foundation::Journalise_erreur;

namespace {

// Two folder values that name the same folder (links and "./" included).
bool Meme_dossier(const QString& a, const QString& b) {
    const auto chemin = [](const QString& d) {
        const QFileInfo f(d);
        const QString canonique = f.canonicalFilePath();
        return canonique.isEmpty() ? QDir::cleanPath(f.absoluteFilePath()) : canonique;
    };
    return chemin(a) == chemin(b);
}

// The layout the current factory's files are in; nothing for a type no reader reads.
std::optional<depot::Format_depot> Format_de_l_usine() {
    depot::Format_depot format;
    format.type = usine.FORMAT_RECUP_TEXTE_USINE.trimmed();
    format.frmm = format.type == QLatin1String("FRMM");
    format.lim = format.type == QLatin1String("LIM");
    format.wup = format.type == QLatin1String("WUP");
    format.code_usine = usine.SAISIE_CODE_USINE;
    format.en_tonnes = usine.USINE_EN_TONNES;
    if (!format.frmm && !format.lim && !format.wup) return std::nullopt;
    return format;
}

depot::Dossiers_lecture Dossiers_de_l_usine() {
    depot::Dossiers_lecture dossiers;
    dossiers.depot = platform::Avec_separateur_final(usine.CHEMIN_RECUP_USINE);
    dossiers.travail = platform::Avec_separateur_final(foundation::REP_TEMP);
    dossiers.sur_place = Meme_dossier(dossiers.depot, dossiers.travail);
    dossiers.retire = usine.SUPPRESSION_FICHIERS_USINE;
    return dossiers;
}

// What was taken already: without it, any file could be posted a second time. The lines of every
// file are read only for the files read again; those held back or cut short, of all. False when
// the own database refuses (told).
bool Ouvre_la_memoire(std::optional<Registre_fichiers>& registre, depot::Memoire_depot& memoire) {
    try {
        registre.emplace();
        memoire.registre = &*registre;
        memoire.a_revoir = registre->Lignes_a_revoir();
        memoire.fichiers = registre->Fichiers();
    } catch (const platform::Erreur_base& e) {
        depot::Memoire_illisible(e);
        return false;
    }
    memoire.Indexe();
    return true;
}

// The folder listed; what this memory does not know of the folder another workstation's may have
// taken: nothing when another memory follows its files (told). Its files read whole, or told.
bool Trouve_les_fichiers(depot::Depot_trouve& d, const depot::Dossiers_lecture& dossiers, depot::Non_lus& non_lus) {
    const QString masque = usine.NOM_FICHIER_RECUP_USINE.trimmed();
    std::optional<depot::Depot_liste> liste = depot::Liste_le_depot(dossiers.depot, masque);
    if (!liste) {
        non_lus.problemes << QStringLiteral("Le répertoire de récupération ") + dossiers.depot +
                                 QStringLiteral(" ne peut être lu : aucun de ses fichiers n'est lu");
        ++non_lus.compte;
        liste.emplace();
    }
    try {
        if (!Depot_suivi_par(dossiers.depot, masque, liste->noms, d.memoire.registre->Marque(),
                             !d.memoire.fichiers.empty()))
            return false;
    } catch (const platform::Erreur_base& e) {
        depot::Memoire_illisible(e);
        return false;
    }
    depot::Trie_par_nom(liste->entrees);
    d.candidats = depot::Lit_les_entrees(dossiers.depot, liste->entrees, non_lus);
    return true;
}

}  // namespace

QString Attente_derniere_ligne() {
    return QStringLiteral("elle sera lue par une prochaine récupération, une fois son fichier resté ") +
           QString::number(depot::secondes_derniere_ligne / 60) + QStringLiteral(" minutes sans changer");
}

// The reading as a log shipper reads its files and a database recovers: the folder listed, each
// file identified against the memory and what that decides noted, each file read, each line placed,
// then what each line becomes and what is noted of each file (reading_rules.h).
std::optional<Lecture_depot> Lit_fichiers_production(const Suivi& suivi, QStringList& problemes) {
    using namespace depot;
    Lecture_depot lecture;
    const std::optional<Format_depot> format = Format_de_l_usine();
    if (!format) return lecture;
    const Dossiers_lecture dossiers = Dossiers_de_l_usine();
    if (dossiers.retire && dossiers.sur_place) {
        platform::MsgBox(
            QStringLiteral("ATTENTION : le chemin de récup ne doit pas être le même que le répertoire temporaire !"));
        return std::nullopt;
    }
    if (dossiers.depot.isEmpty()) return lecture;
    std::optional<Registre_fichiers> registre;
    Depot_trouve d;
    d.format = *format;
    if (!Ouvre_la_memoire(registre, d.memoire)) return std::nullopt;
    d.aujourdhui = platform::Aujourdhui();
    Non_lus non_lus{problemes, lecture.non_lus, {}};
    if (!Trouve_les_fichiers(d, dossiers, non_lus)) return std::nullopt;
    Tri tri(lecture, problemes, format->lim, format->wup);

    const bool dossier_vu = !d.candidats.empty() || QFileInfo::exists(dossiers.depot + Nom_fichier_suivi());
    std::optional<Identification> id = Identifie_fichiers(d, dossier_vu);
    if (!id) return std::nullopt;
    Note_identification(d, *id, dossiers.depot, problemes, lecture.fin.partis_dits);
    Lie_fichiers(d, *id);

    Fichiers_lus lus = Lit_les_fichiers(d, *id, dossiers, non_lus, problemes, lecture);
    std::optional<Placement> placement = Place_les_lignes(d, *id, lus);
    if (!placement || !Note_deplacements(d, *placement)) return std::nullopt;

    Trie_les_lignes(lus, tri, dossiers, suivi);
    Note_les_fichiers_lus(d, *id, lus, lecture);
    Reprend_les_retenues(d, *placement, lus, non_lus, tri);
    tri.Termine();
    suivi.Etat(QStringLiteral("Récup ") + QString::number(lecture.lignes.size()));
    return lecture;
}

std::optional<Lecture_depot> Lignes_retenues_memorisees(QStringList& problemes) {
    const QString type = usine.FORMAT_RECUP_TEXTE_USINE.trimmed();
    const bool lim = type == QLatin1String("LIM"), wup = type == QLatin1String("WUP");
    if (!lim && !wup && type != QLatin1String("FRMM")) return std::nullopt;
    std::vector<Ligne_memorisee> a_revoir;
    try {
        a_revoir = Registre_fichiers().Lignes_a_revoir();
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        return std::nullopt;
    }
    Lecture_depot lecture;
    depot::Tri tri(lecture, problemes, lim, wup);
    for (const Ligne_memorisee& m : a_revoir) {
        if (m.etat == Etat_ligne::En_cours)
            tri.Interrompue(m.ligne);
        else
            tri.Retenue(m.ligne);
    }
    tri.Termine();
    return lecture;
}

void Termine_fichiers_production(const Lecture_depot& lecture, std::vector<Ligne_erreur>& erreurs,
                                 QStringList& messages) {
    const bool frmm = usine.FORMAT_RECUP_TEXTE_USINE.trimmed() == QLatin1String("FRMM");
    Registre_fichiers::Fin_lecture fin = lecture.fin;
    for (const Ligne_erreur& e : erreurs)
        if (e.genre != Genre_erreur::Integration_interrompue)
            fin.retenues.insert(fin.retenues.end(), e.origines.begin(), e.origines.end());
    if (fin.retenues.empty() && fin.ajoutees.empty() && fin.vues.empty() && fin.oubliees.empty() &&
        fin.fichiers.empty() && fin.partis_dits.isEmpty())
        return;
    std::optional<Registre_fichiers> registre;
    const QString groupe = Nouveau_groupe();
    try {
        registre.emplace();
        const std::vector<Ligne_de_fichier> notees = registre->Termine(fin, groupe);
        // The files gone from the folder that the problem list now tells of: told once (their held
        // lines, in the error lines, follow the name their rows take).
        for (const QString& archive : fin.partis_dits) {
            const QString dite = registre->Dit(archive);
            for (Ligne_erreur& e : erreurs)
                for (Ligne_de_fichier& o : e.origines)
                    if (o.fichier == archive) o.fichier = dite;
        }
        for (Ligne_erreur& e : erreurs)
            for (Ligne_de_fichier& o : e.origines)
                if (e.genre != Genre_erreur::Integration_interrompue &&
                    std::any_of(notees.begin(), notees.end(),
                                [&](const Ligne_de_fichier& n) { return n.Meme_ligne(o); }))
                    o.groupe = groupe;
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        messages << QStringLiteral("Les lignes retenues n'ont pu être notées dans la base USINES (") +
                        Premiere_ligne(e.description) +
                        QStringLiteral(
                            ") : leurs fichiers restent dans le répertoire de récupération et la prochaine "
                            "récupération les relira.");
        return;
    }
    if (!usine.SUPPRESSION_FICHIERS_USINE) return;

    const QString depot = platform::Avec_separateur_final(usine.CHEMIN_RECUP_USINE);
    const QString dossier_archive = platform::Avec_separateur_final(usine.REPERTOIRE_ARCHIVE_USINE);
    std::map<QString, QStringList> archives_depuis;  // archived meanwhile by another retrieval
    try {
        std::map<QString, QStringList> lus;
        for (const Fichier_depose& f : lecture.fichiers) lus.emplace(f.nom, f.archives);
        archives_depuis = registre->Archives_depuis(lus);
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        return;
    }
    const QDate aujourdhui = platform::Aujourdhui();
    for (const Fichier_depose& f : lecture.fichiers) {
        if (f.garde) continue;
        if (archives_depuis.count(f.nom)) {
            messages << QStringLiteral("Le fichier ") + f.nom +
                            QStringLiteral(
                                " a été archivé par une autre récupération faite en même temps : les lignes "
                                "qu'elle en a prises ne sont pas reprises ici");
            continue;
        }
        // Every line of it in the own database: posted, being posted or held.
        std::set<depot::Identite_ligne> en_base;
        try {
            for (const Ligne_memorisee& m : registre->Lignes_du_fichier(f.nom)) en_base.insert(Identite_de(m.ligne));
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e);
        }
        const bool tout_note = std::all_of(f.lignes.begin(), f.lignes.end(), [&](const Ligne_de_fichier& o) {
            return en_base.count(Identite_de(o)) > 0;
        });
        if (!tout_note) {
            messages << QStringLiteral("Le fichier ") + f.nom + QStringLiteral(" reste dans ") + depot +
                            QStringLiteral(" : toutes ses lignes n'ont pu être notées dans la base USINES");
            continue;
        }
        // Only as it was read: lines the factory added meanwhile stay to be read.
        const auto maintenant = platform::Lit_fichier_brut(depot, f.nom_brut);
        if (!maintenant) {
            messages << QStringLiteral("Le fichier ") + f.nom + QStringLiteral(" ne peut plus être lu dans ") + depot +
                            QStringLiteral(" (retiré ou remplacé pendant la récupération) : il n'est pas archivé");
            continue;
        }
        if (*maintenant != f.octets) {
            messages << QStringLiteral("Le fichier ") + f.nom +
                            QStringLiteral(" a changé pendant la récupération : il reste dans ") + depot +
                            QStringLiteral(" et ses nouvelles lignes seront lues à la prochaine récupération");
            continue;
        }
        const QString archive = Nom_archive(dossier_archive, f.nom_propre, frmm, aujourdhui);
        if (dossier_archive.isEmpty() || !foundation::Cree_repertoire(dossier_archive) ||
            !platform::Ecrit_fichier_octets(archive, f.octets)) {
            messages << QStringLiteral("Le fichier ") + f.nom + QStringLiteral(" n'a pu être archivé dans ") +
                            dossier_archive + QStringLiteral(" : il reste dans ") + depot;
            continue;
        }
        // A new file dropped under its name is a new file: noted before the file goes, so that a
        // file removed is never remembered under its name (the next file of that name would be
        // taken for it, the lines held of it forgotten). A file noted so that stays is found again
        // by its bytes at the next retrieval.
        try {
            const QString ferme = registre->Ferme(f.nom, true);
            for (Ligne_erreur& e : erreurs)
                for (Ligne_de_fichier& o : e.origines)
                    if (o.fichier == f.nom) o.fichier = ferme;
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e);
            messages << QStringLiteral("Le fichier ") + f.nom + QStringLiteral(" est archivé sous ") + archive +
                            QStringLiteral(" mais la base USINES ne peut le noter (") + Premiere_ligne(e.description) +
                            QStringLiteral(") : il reste dans ") + depot;
            continue;
        }
        if (!platform::Supprime_fichier_brut(depot, f.nom_brut))
            messages << QStringLiteral("Le fichier ") + f.nom + QStringLiteral(" a été archivé sous ") + archive +
                            QStringLiteral(" mais n'a pu être retiré de ") + depot;
    }
}

bool Accepte_reecriture_fichier(const QString& chemin, const QStringList& avant, const QStringList& apres) {
    if (!Usine_frmm() || !Meme_dossier(QFileInfo(chemin).absolutePath(), usine.CHEMIN_RECUP_USINE)) return true;
    const QString nom = platform::Nom_brut_lisible(QFile::encodeName(QFileInfo(chemin).fileName()));
    std::multiset<QByteArray> integrees;  // the contents of the lines of it posted
    try {
        for (const Ligne_memorisee& m : Registre_fichiers().Lignes_du_fichier(nom))
            if (m.etat == Etat_ligne::Integree) integrees.insert(m.ligne.contenu);
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        return true;
    }
    if (integrees.empty()) return true;
    struct Lue {
        QByteArray contenu;
        std::tuple<QString, int32_t, int32_t> champs;  // code, version, day
    };
    const auto lues = [&](const QStringList& lignes) {
        std::vector<Lue> l;
        for (const Ligne_lue& lue : Lignes_frmm(lignes, usine.SAISIE_CODE_USINE, usine.USINE_EN_TONNES))
            if (lue.probleme.isEmpty())
                l.push_back({Contenu_ligne(lue.texte), {lue.code.trimmed(), lue.version, Jour_entier(lue.date)}});
        return l;
    };
    const std::vector<Lue> anciennes = lues(avant), nouvelles = lues(apres);
    // The lines the new text takes out, and those it brings, by content (one each).
    std::multiset<QByteArray> reste_nouvelles;
    for (const Lue& l : nouvelles) reste_nouvelles.insert(l.contenu);
    std::vector<const Lue*> sorties, venues;
    for (const Lue& l : anciennes) {
        const auto it = reste_nouvelles.find(l.contenu);
        if (it != reste_nouvelles.end())
            reste_nouvelles.erase(it);
        else
            sorties.push_back(&l);
    }
    std::multiset<QByteArray> reste_anciennes;
    for (const Lue& l : anciennes) reste_anciennes.insert(l.contenu);
    for (const Lue& l : nouvelles) {
        const auto it = reste_anciennes.find(l.contenu);
        if (it != reste_anciennes.end())
            reste_anciennes.erase(it);
        else
            venues.push_back(&l);
    }
    // A posted line that goes while a line of its code, version and day comes waits, at the next
    // retrieval, for the user to tell a correction from another batch; one whose code, version or
    // day changes comes back a new line, posted a second time.
    int changees = 0;
    for (const Lue* s : sorties) {
        if (!integrees.count(s->contenu)) continue;
        if (std::none_of(venues.begin(), venues.end(), [&](const Lue* v) { return v->champs == s->champs; }))
            ++changees;
    }
    if (changees == 0 || venues.empty()) return true;
    return platform::MsgBox(QString::number(changees) +
                                QStringLiteral(" ligne(s) de ce fichier déjà intégrée(s) dans ORBEN changent de code, "
                                               "de version ou de jour : la prochaine récupération les intégrerait une "
                                               "seconde fois (corrigez plutôt le tonnage dans ORBEN). Enregistrer "
                                               "quand même ?"),
                            platform::Boutons::OuiNon) == platform::Reponse::Oui;
}

}  // namespace production
