/*
 * Turns the drop folder into records holding each file's bytes: the raw listing is filtered by the
 * mask, and each plain entry given to the reading step is then read whole. A name stays in its raw
 * bytes all the way to the disk read and is decoded only to be matched, compared or shown. The
 * three steps share no state, and the reading step keeps the order of the entries it is given.
 */
#include "production/text_files/folder_listing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "platform/system/file_names.h"
#include "production/text_files/drop_folder_memory.h"

namespace production::depot {

std::optional<Depot_liste> Liste_le_depot(const QString& depot, const QString& masque) {
    auto liste = platform::Liste_dossier_brut(depot);
    if (!liste) return std::nullopt;
    // The mask as QDir::match reads it, made once for a year of files.
    std::vector<QRegularExpression> filtres;
    // A mask may hold several patterns: "*.txt;*.csv" gives two expressions, and a name is taken
    // when either matches the whole of it, whatever its case.
    for (const QString& f : QDir::nameFiltersFromString(masque))
        filtres.emplace_back(QRegularExpression::wildcardToRegularExpression(f),
                             QRegularExpression::CaseInsensitiveOption);
    const auto pris = [&](const QString& nom) {
        return std::any_of(filtres.begin(), filtres.end(),
                           [&](const QRegularExpression& r) { return r.match(nom).hasMatch(); });
    };
    Depot_liste d;
    for (platform::Entree_brute& e : *liste) {
        const QString nom = platform::Nom_brut_decode(e.nom);
        if (!pris(nom) || nom == Nom_fichier_suivi()) continue;
        // Both lists grow together, so the same index stands for the same file in each.
        d.noms << nom;
        d.entrees.push_back(std::move(e));
    }
    return d;
}

void Trie_par_nom(std::vector<platform::Entree_brute>& entrees) {
    std::sort(entrees.begin(), entrees.end(), [](const auto& a, const auto& b) {
        const int c =
            QString::compare(platform::Nom_brut_decode(a.nom), platform::Nom_brut_decode(b.nom), Qt::CaseInsensitive);
        // Names alike but for case, such as A.TXT and a.txt, are settled by their raw bytes:
        // std::sort is not stable and could otherwise swap them between runs.
        return c != 0 ? c < 0 : a.nom < b.nom;
    });
}

std::vector<Fichier_depose> Lit_les_entrees(const QString& depot, const std::vector<platform::Entree_brute>& entrees,
                                            Non_lus& non_lus) {
    std::vector<Fichier_depose> candidats;
    for (const platform::Entree_brute& e : entrees) {
        Fichier_depose f;
        f.nom_brut = e.nom;
        f.nom = platform::Nom_brut_lisible(e.nom);
        f.nom_propre = platform::Nom_fichier_nettoye(platform::Nom_brut_decode(e.nom));
        f.date = e.modification;
        if (!e.ordinaire) {
            // A folder is no file; a link or anything else is told, never followed.
            if (!QFileInfo(QFile::decodeName(QFile::encodeName(depot) + e.nom)).isDir()) {
                non_lus.Ajoute(f.nom, QStringLiteral("Le fichier ") + f.nom +
                                          QStringLiteral(" n'est pas un fichier ordinaire : il n'est pas lu"));
            }
            continue;
        }
        // The limit counts the characters of the readable name. The message shows the first 60,
        // while the whole name is what is noted as not read.
        if (f.nom.size() > 200) {
            non_lus.Ajoute(f.nom, QStringLiteral("Le fichier ") + f.nom.left(60) +
                                      QStringLiteral("... a un nom de plus de 200 caractères : il n'est pas lu"));
            continue;
        }
        const auto octets = platform::Lit_fichier_brut(depot, e.nom, &f.identite);
        // Only a missing result counts as a failure: a file read as zero bytes still becomes a
        // candidate.
        if (!octets) {
            non_lus.Ajoute(f.nom, QStringLiteral("Le fichier ") + f.nom + QStringLiteral(" ne peut être lu dans ") +
                                      depot + QStringLiteral(" : il n'est pas lu"));
            continue;
        }
        f.octets = *octets;
        candidats.push_back(std::move(f));
    }
    return candidats;
}

}  // namespace production::depot
