#include "production/text_files/file_identity.h"

#include <algorithm>
#include <tuple>

#include "foundation/startup/journal.h"
#include "platform/database/database.h"
#include "platform/system/file_identity.h"

namespace production::depot {

using foundation::Ecrit_journal;
using foundation::Journalise_erreur;

namespace {

using Production = std::tuple<QString, QString, int32_t, int32_t>;  // code, formula (LIM: none), version, day
Production Production_de(const Ligne_de_fichier& l, bool lim) {
    return {l.code, lim ? QString() : l.formule, l.version, l.jour};
}

// Two copies of one file (the dated copies of FABR.DAT, when that name is found or remembered),
// each taken at its moment of a file kept whole, rolled by whole days: of each day, the earlier
// holds some of the later's lines, or a day the later dropped, older than all it kept. Two files
// that each were FABR.DAT on their days (renamed away each night) hold days of their own.
bool Copies_d_un_fichier(Depot_trouve& d, const QString& a, const QString& b) {
    const QString x = a.section(QLatin1Char('/'), 0, 0), y = b.section(QLatin1Char('/'), 0, 0);
    const auto commun = [&](const QString& nom) {
        const QString n = nom.section(QLatin1Char('/'), 0, 0);
        return !n.isEmpty() && Nom_derive(x, n) && Nom_derive(y, n);
    };
    const bool meme_origine =
        std::any_of(d.candidats.begin(), d.candidats.end(), [&](const Fichier_depose& f) { return commun(f.nom); }) ||
        std::any_of(d.memoire.fichiers.begin(), d.memoire.fichiers.end(),
                    [&](const Fichier_memorise& m) { return commun(m.nom) || commun(m.precedent); });
    if (!meme_origine) return false;
    const auto* ja = Jours_trouve(d, a);
    const auto* jb = Jours_trouve(d, b);
    return ja && jb && (Avant(*ja, *jb) || Avant(*jb, *ja));
}

// Whether each file found is free of its name's memory (new, or another under a name a rotation
// passed on): one that may be the one a file read went on into. Taken when first asked; as the
// files are weighed in their order, for every file up to the second one free.
class Detaches {
public:
    explicit Detaches(Depot_trouve& d) : d(d), valeurs(d.candidats.size()) {
        if (d.candidats.size() < 2) return;
        for (size_t k = 0; k < d.candidats.size() && premiers.size() < 2; ++k)
            if (Est(k)) premiers.push_back(k);
    }
    bool Est(size_t k) {
        if (!valeurs[k]) {
            Fichier_depose& g = d.candidats[k];
            const Fichier_memorise* mg = d.memoire.Memorise(g.nom);
            valeurs[k] = !mg || !(Memes_octets(g, mg) || Continue_de(Avec_chaines(d, g), *mg));
        }
        return *valeurs[k];
    }
    // Another file than the `k`-th is free.
    bool Autre_que(size_t k) const {
        return std::any_of(premiers.begin(), premiers.end(), [&](size_t j) { return j != k; });
    }

private:
    Depot_trouve& d;
    std::vector<std::optional<bool>> valeurs;
    std::vector<size_t> premiers;  // the first two free
};

// Known by its lines alone (claimed "being posted" by a run stopped before it noted the file), the
// file of that name holding lines alike those claimed but not a line of their product, version and
// day for each: the file read left (moved out at night) and this is a new one, whose batches, alike
// those claimed, may be batches of their own. Nothing tells: they wait for the user, never taken for
// the claimed lines in silence.
bool Reclame_par_un_arret(Depot_trouve& d, Fichier_depose& f) {
    const std::vector<Ligne_memorisee> lignes = d.memoire.Lignes_ou_rien(f.nom);
    if (std::none_of(lignes.begin(), lignes.end(),
                     [](const Ligne_memorisee& l) { return l.etat == Etat_ligne::En_cours; }))
        return false;
    const bool lim = d.format.lim;
    const std::vector<Ligne_de_fichier> lues = Lignes_de(d, f);
    std::multiset<QByteArray> pareilles_lues, distinctes_lues;
    std::multiset<Production> reste_champs;
    for (const Ligne_de_fichier& l : lues) {
        (l.distincte ? distinctes_lues : pareilles_lues).insert(l.contenu);
        reste_champs.emplace(Production_de(l, lim));
    }
    bool tient = false, tient_pareil = false, perd = false;
    for (const Ligne_memorisee& l : lignes) {
        if (l.etat != Etat_ligne::En_cours || l.ligne.contenu.isEmpty()) continue;
        tient = tient || distinctes_lues.count(l.ligne.contenu) > 0;
        tient_pareil = tient_pareil || pareilles_lues.count(l.ligne.contenu) > 0;
        const auto r = reste_champs.find(Production_de(l.ligne, lim));
        if (r != reste_champs.end())
            reste_champs.erase(r);
        else
            perd = true;
    }
    return !tient && tient_pareil && perd;
}

// Written again as such files are: its oldest days dropped whole and the rest as it was, then the
// new lines; or sorted by product. Not so, its lines alike those read are another file's.
bool Reecrit_comme_ses_pareils(const std::vector<Ligne_de_fichier>& lues, const std::vector<Ligne_memorisee>& lignes,
                               const Fichier_memorise& m) {
    if (lues.empty()) return false;
    int32_t premier_jour = lues.front().jour;
    for (const Ligne_de_fichier& l : lues) premier_jour = std::min(premier_jour, l.jour);
    // The lines of its days kept, where the last reading saw them (not those a later run claimed
    // and did not note the file of), one a place.
    std::map<int32_t, QByteArray> gardees;
    for (const Ligne_memorisee& l : lignes)
        if (l.ligne.jour >= premier_jour && !l.ligne.gabarit.isEmpty() && l.ligne.numero > 0 &&
            l.ligne.numero <= m.nb_lignes)
            gardees.emplace(l.ligne.numero, l.ligne.gabarit);
    std::map<int32_t, QByteArray> places;
    for (const Ligne_de_fichier& l : lues) places.emplace(l.numero, l.gabarit);
    bool debut = true;
    if (!gardees.empty()) {
        const int32_t decalage = places.begin()->first - gardees.begin()->first;
        for (const auto& [numero, gabarit] : gardees) {
            const auto p = places.find(numero + decalage);
            if (p == places.end() || p->second != gabarit) {
                debut = false;
                break;
            }
        }
    }
    const bool trie =
        std::is_sorted(lues.begin(), lues.end(), [](const auto& a, const auto& b) { return a.code < b.code; });
    return debut || trie;
}

// Every line read of it has a line of its fields there: the file with its lines corrected in place
// (a quantity, a LIM line's formula), whose lines wait for the user where they may be those posted.
bool Corrige_sur_place(const std::vector<Ligne_de_fichier>& lues, const std::vector<Ligne_memorisee>& lignes,
                       bool lim) {
    // Its lines by their fields (a LIM line's formula left out: the factory may correct it), and
    // without their quantity.
    std::multiset<Production> champs;
    std::multiset<QByteArray> gabarits;
    for (const Ligne_de_fichier& l : lues) {
        champs.emplace(Production_de(l, lim));
        gabarits.insert(l.gabarit);
    }
    return !lues.empty() && !lignes.empty() && std::all_of(lignes.begin(), lignes.end(), [&](const auto& l) {
        // Remembered without it: by its fields.
        if (l.ligne.gabarit.isEmpty()) {
            const auto c = champs.find(Production_de(l.ligne, lim));
            if (c == champs.end()) return false;
            champs.erase(c);
            return true;
        }
        const auto g = gabarits.find(l.ligne.gabarit);
        if (g == gabarits.end()) return false;
        gabarits.erase(g);
        return true;
    });
}

// What the file of that name holds of the lines read of it.
struct Tenue {
    // A line whose bytes are its batch's alone; or lines alike another batch's.
    bool tient = false, tient_pareil = false;
    // Every line posted of the days it holds is there (a held line may be corrected in its file).
    bool jours_entiers = false;
    bool corrige = false;
    bool connus = false;  // every line remembered with its content
    bool reecrit = false;
    // Posted lines of it gone (or a held line, with no line of its product, version and day left),
    // and how many posted ones it kept.
    bool perd_des_lignes = false;
    int gardees = 0;
};

Tenue Tenue_de(Depot_trouve& d, Fichier_depose& f, const Fichier_memorise& m) {
    const bool lim = d.format.lim;
    const std::vector<Ligne_memorisee> lignes = d.memoire.Lignes_ou_rien(f.nom);
    const std::vector<Ligne_de_fichier> lues = Lignes_de(d, f);
    Tenue t;
    std::set<QByteArray> tenus;
    std::vector<QByteArray> tenus_tous;
    for (const Ligne_de_fichier& l : lues) {
        tenus.insert(l.contenu);
        tenus_tous.push_back(l.contenu);
    }
    // A line whose bytes are its batch's alone says the file is the one read; lines alike another
    // batch's say it only when they are every line read of their days (the file written again whole:
    // rolled, sorted): one or two of them, the others of their days gone, may as well be the next
    // batches of a new file of that name (the one read taken away at night, a batch begun before
    // midnight written after).
    std::set<QByteArray> tenus_distincts;
    std::map<int32_t, std::multiset<QByteArray>> par_jour;
    for (const Ligne_de_fichier& l : lues) {
        if (l.distincte) tenus_distincts.insert(l.contenu);
        par_jour[l.jour].insert(l.contenu);
    }
    t.tient = std::any_of(lignes.begin(), lignes.end(), [&](const Ligne_memorisee& l) {
        return !l.ligne.contenu.isEmpty() && tenus_distincts.count(l.ligne.contenu);
    });
    t.tient_pareil = std::any_of(lignes.begin(), lignes.end(), [&](const Ligne_memorisee& l) {
        return !l.ligne.contenu.isEmpty() && tenus.count(l.ligne.contenu);
    });
    t.jours_entiers = std::all_of(lignes.begin(), lignes.end(), [&](const Ligne_memorisee& l) {
        if (l.etat != Etat_ligne::Integree) return true;
        const auto j = par_jour.find(l.ligne.jour);
        if (j == par_jour.end()) return true;
        const auto c = j->second.find(l.ligne.contenu);
        if (c == j->second.end()) return false;
        j->second.erase(c);
        return true;
    });
    t.corrige = Corrige_sur_place(lues, lignes, lim);
    t.connus = !lignes.empty() &&
               std::none_of(lignes.begin(), lignes.end(), [](const auto& l) { return l.ligne.contenu.isEmpty(); });
    t.reecrit = Reecrit_comme_ses_pareils(lues, lignes, m);
    std::multiset<QByteArray> reste(tenus_tous.begin(), tenus_tous.end());
    std::multiset<Production> reste_champs;
    for (const Ligne_de_fichier& l : lues) reste_champs.emplace(Production_de(l, lim));
    for (const Ligne_memorisee& l : lignes) {
        if (l.etat != Etat_ligne::Integree) {
            const auto r = reste_champs.find(Production_de(l.ligne, lim));
            if (r != reste_champs.end())
                reste_champs.erase(r);
            else
                t.perd_des_lignes = true;
        }
        if (l.etat != Etat_ligne::Integree || l.ligne.contenu.isEmpty()) continue;
        if (const auto r = reste.find(l.ligne.contenu); r != reste.end()) {
            reste.erase(r);
            ++t.gardees;
        } else {
            t.perd_des_lignes = true;
        }
    }
    return t;
}

// The file of its name no longer begins with what was read of it: whether it is that file all the
// same (written again), a doubt, or another file (the one read went whole).
void Pese_le_nom(Depot_trouve& d, Identification& id, Fichier_depose& f, const Fichier_memorise& m,
                 bool& continue_sa_memoire) {
    const Tenue t = Tenue_de(d, f, m);
    if (t.tient || (t.tient_pareil && (t.jours_entiers || t.corrige) && t.reecrit)) {
        continue_sa_memoire = true;
        id.regles[f.nom] = t.tient ? Regle::Tient_une_ligne_propre : Regle::Reecrit_entier;
        // Lines alike other batches' alone, posted lines of it gone and but one kept: the file
        // rolled (its oldest days dropped), or a new file of that name (the one read moved out, or
        // copied then emptied, at night or in the morning) whose one batch happens to be alike the
        // one kept. Nothing tells: the user decides. A held line gone with no line of its product,
        // version and day left (not corrected in place) is a line lost as well.
        if (!t.tient && t.perd_des_lignes && t.gardees <= 1) id.appartenance_douteuse.insert(f.nom);
    } else if (t.tient_pareil) {
        // That file's, unless a file found goes on from what was read of it.
        id.regles[f.nom] = Regle::Pareilles_seules;
        id.appartenance_douteuse.insert(f.nom);
        if (t.perd_des_lignes) id.autre_fichier_probable.insert(f.nom);
    } else if (t.connus && !t.corrige) {
        id.regles[f.nom] = Regle::Nom_repris;
        id.partis.insert(f.nom);
    }
}

// Lines alike other batches' that stand in it as they stood in the file read, while another file of
// the folder begins with all that was read of it and holds more, which this one, were it that file
// kept since, would hold as well: the file read went on into the other (renamed, copied then
// emptied), and this one is a new file whose batches happen to be alike.
bool Un_autre_va_plus_loin(Depot_trouve& d, Detaches& detaches, Fichier_depose& f, const Fichier_memorise& m) {
    const std::vector<Ligne_de_fichier> siennes = Lignes_de(d, f);
    const auto* jours_f =
        std::none_of(siennes.begin(), siennes.end(), [](const Ligne_de_fichier& l) { return l.distincte; })
            ? Jours_trouve(d, f.nom)
            : nullptr;
    // Lines noted under its name past what its row says was read (a run stopped once it had noted
    // them, before it noted the files), each standing in it at its place: it is the file that run
    // read. Another that does not hold them there is not it gone on, whatever it begins with (the
    // next night's copy, its first batch alike).
    std::map<int32_t, QByteArray> notees_au_dela;
    if (jours_f)
        for (const Ligne_memorisee& l : d.memoire.Lignes_ou_rien(f.nom))
            if (l.ligne.numero > m.nb_lignes && !l.ligne.contenu.isEmpty())
                notees_au_dela.emplace(l.ligne.numero, l.ligne.contenu);
    const auto tient_les_notees = [&](Fichier_depose& x) {
        std::map<int32_t, QByteArray> places;
        for (const Ligne_de_fichier& l : Lignes_de(d, x)) places.emplace(l.numero, l.contenu);
        return !notees_au_dela.empty() && std::all_of(notees_au_dela.begin(), notees_au_dela.end(), [&](const auto& n) {
            const auto p = places.find(n.first);
            return p != places.end() && p->second == n.second;
        });
    };
    const bool tient_ses_notees = tient_les_notees(f);
    for (size_t k = 0; k < d.candidats.size(); ++k) {
        Fichier_depose& g = d.candidats[k];
        if (!jours_f || &g == &f || !detaches.Est(k)) continue;
        if (tient_ses_notees && !tient_les_notees(g)) continue;
        Avec_chaines(d, g);
        if (g.nb_lignes <= m.nb_lignes || g.chaines[size_t(m.nb_lignes - 1)] != m.chaine) continue;
        const auto* jours_g = Jours_trouve(d, g.nom);
        if (jours_g && !Avant(*jours_g, *jours_f)) return true;
    }
    return false;
}

// Whether the file read is found under a name new to the memory, untouched on its disk: its inode
// and its time, and what was read of it at its head.
bool Intact_sous_un_autre_nom(Depot_trouve& d, size_t k, const Fichier_memorise& m) {
    if (m.nb_lignes <= 0 || m.chaine.isEmpty()) return false;
    for (size_t j = 0; j < d.candidats.size(); ++j) {
        Fichier_depose& g = d.candidats[j];
        if (j == k || d.memoire.Memorise(g.nom) || !Meme_identite(m.identite, g.identite) || g.date != m.date_fichier)
            continue;
        Avec_chaines(d, g);
        if (g.nb_lignes >= m.nb_lignes && g.chaines[size_t(m.nb_lignes - 1)] == m.chaine) return true;
    }
    return false;
}

// Whether a file found under a name new to the memory, that the rotation of the file read gives
// (Noms_parents), begins with what was read of it: the file read copied aside.
bool Copie_tournee_a_cote(Depot_trouve& d, size_t k, const Fichier_memorise& m) {
    if (m.nb_lignes <= 0 || m.chaine.isEmpty()) return false;
    for (size_t j = 0; j < d.candidats.size(); ++j) {
        Fichier_depose& g = d.candidats[j];
        if (j == k || d.memoire.Memorise(g.nom) || !Noms_parents(m.nom, g.nom)) continue;
        Avec_chaines(d, g);
        if (g.nb_lignes >= m.nb_lignes && g.chaines[size_t(m.nb_lignes - 1)] == m.chaine) return true;
    }
    return false;
}

// By name: the file found there is the file read, going on from what was read of it, or written
// again (rolled, sorted, a line corrected) and still holding lines read of it.
void Identifie_par_nom(Depot_trouve& d, Identification& id) {
    Detaches detaches(d);
    for (size_t k = 0; k < d.candidats.size(); ++k) {
        Fichier_depose& f = d.candidats[k];
        const Fichier_memorise* m = d.memoire.Memorise(f.nom);
        const bool memes_octets = m && Memes_octets(f, m);
        bool continue_sa_memoire = m && (memes_octets || Continue_de(Avec_chaines(d, f), *m));
        id.regles[f.nom] = !m ? Regle::Nouveau : memes_octets ? Regle::Memes_octets : Regle::Continue_sa_lecture;
        if (!m && Reclame_par_un_arret(d, f)) {
            id.regles[f.nom] = Regle::Reclame_par_un_arret;
            id.appartenance_douteuse.insert(f.nom);
        }
        if (m && !continue_sa_memoire) {
            id.regles[f.nom] = Regle::Nouveau;
            Pese_le_nom(d, id, f, *m, continue_sa_memoire);
        }
        const bool nouveau_trouve = detaches.Autre_que(k);
        if (continue_sa_memoire && nouveau_trouve && m->nb_lignes > 0 && !m->chaine.isEmpty() && !Memes_octets(f, m) &&
            Un_autre_va_plus_loin(d, detaches, f, *m)) {
            continue_sa_memoire = false;
            id.regles[f.nom] = Regle::Un_autre_va_plus_loin;
            id.appartenance_douteuse.erase(f.nom);
        }
        // The file read found untouched under a name new to the memory (its inode, its time, what
        // was read of it): renamed by its rotation; the file under its name is another, its lines
        // new however alike they are.
        if (continue_sa_memoire && !Meme_identite(m->identite, f.identite) && Intact_sous_un_autre_nom(d, k, *m)) {
            continue_sa_memoire = false;
            id.regles[f.nom] = Regle::Intact_ailleurs;
            id.partis.insert(f.nom);
            id.appartenance_douteuse.erase(f.nom);
        }
        // Its one line read, alike another batch's, that it begins with again: the file grown, or a
        // new file of that name whose first batch is alike (the one read taken out of the folder
        // at night); the same file on the disk says the first, else nothing does. Nor does it when
        // the file holds the very bytes read, written again since, and a copy under a name its
        // rotation gives holds them beside it: copied then emptied in place (its inode kept) and
        // the next batch written alike, or a copy made and the file rewritten as it was.
        if (continue_sa_memoire && m->nb_lignes == 1 && m->taille_totale >= 0 &&
            (!Memes_octets(f, m) || f.date != m->date_fichier) &&
            (!Meme_identite(m->identite, f.identite) ||
             (memes_octets && f.date != m->date_fichier && Copie_tournee_a_cote(d, k, *m)))) {
            const std::vector<Ligne_de_fichier> siennes = Lignes_de(d, f);
            if (!siennes.empty() && siennes.front().numero == 1 && !siennes.front().distincte) {
                id.regles[f.nom] = Regle::Une_ligne_pareille;
                id.appartenance_douteuse.insert(f.nom);
            }
        }
        id.suit[f.nom] = continue_sa_memoire;
        if (!continue_sa_memoire) id.libres.push_back(&f);
    }
}

// Whether the first `k` lines of a file hold lines that carry a production, none of their own
// (Distincte): alike the lines of any other batch of their product, day and quantity.
bool Debut_pareil(Depot_trouve& d, Fichier_depose& f, int32_t k) {
    const std::vector<Ligne_de_fichier> lignes = Lignes_de(d, f);
    return std::any_of(lignes.begin(), lignes.end(), [&](const Ligne_de_fichier& l) { return l.numero <= k; }) &&
           std::none_of(lignes.begin(), lignes.end(),
                        [&](const Ligne_de_fichier& l) { return l.numero <= k && l.distincte; });
}

// The files remembered that the file of their name no longer holds, the longest first (a file
// beginning with two of them is the longer one's), each followed into the file found free that
// begins with what was read of it: the same file on its disk first, then a name new to the memory.
void Suit_les_chaines(Depot_trouve& d, Identification& id) {
    // The files found free to be another's, by the chain of their first lines, in their order.
    std::multimap<std::pair<int32_t, QByteArray>, Fichier_depose*> debuts;
    for (Fichier_depose* f : id.libres) {
        Avec_chaines(d, *f);
        for (int32_t k = 1; k <= f->nb_lignes; ++k) debuts.emplace(std::pair{k, f->chaines[size_t(k - 1)]}, f);
    }
    std::vector<const Fichier_memorise*> perdus;
    for (const Fichier_memorise& m : d.memoire.fichiers) {
        if (m.nom.contains(QLatin1Char('/'))) continue;
        // Its lines' chain, its first bytes (read before the chain was kept), or, a file whose only
        // line was still being written, its bytes.
        if (!(m.nb_lignes > 0 && !m.chaine.isEmpty()) && !(m.nb_lignes < 0 && m.taille > 0) &&
            !(m.nb_lignes == 0 && m.taille_totale > 0))
            continue;
        if (const auto s = id.suit.find(m.nom); s != id.suit.end() && s->second) continue;
        perdus.push_back(&m);
    }
    std::stable_sort(perdus.begin(), perdus.end(),
                     [](const Fichier_memorise* a, const Fichier_memorise* b) { return a->nb_lignes > b->nb_lignes; });
    for (const Fichier_memorise* m : perdus) {
        std::vector<Fichier_depose*> suites;
        if (m->nb_lignes > 0) {
            const auto [debut, fin] = debuts.equal_range({m->nb_lignes, m->chaine});
            for (auto it = debut; it != fin; ++it) suites.push_back(it->second);
        } else if (m->nb_lignes == 0) {
            // Its bytes as they were, elsewhere: a last line the retrievals wait for keeps the
            // time it was first found; or those bytes and more (its line ended since, others
            // written after it).
            for (Fichier_depose* f : id.libres)
                if (Memes_octets(*f, m) ||
                    (f->octets.size() > m->taille_totale &&
                     platform::Empreinte_sha256(f->octets.left(m->taille_totale)) == m->empreinte_totale))
                    suites.push_back(f);
        } else {
            for (Fichier_depose* f : id.libres)
                if (Continue_de(*f, *m)) suites.push_back(f);
        }
        std::erase_if(suites, [&](const Fichier_depose* f) { return f->nom == m->nom || id.cibles.count(f->nom); });
        // Lines alike another batch's (nothing of the factory's own in them) say that a file went on
        // into another only where a rotation's names tie the two (copied then emptied), or where it is
        // the file read on the disk, untouched since (renamed: its inode and its time): one file per
        // batch of a mixer of fixed size holds those very bytes, the file read deleted meanwhile (and
        // a disk gives a new file the inode of one deleted).
        if (m->nb_lignes >= 0)
            std::erase_if(suites, [&](Fichier_depose* f) {
                return !(Meme_identite(m->identite, f->identite) && f->date == m->date_fichier) &&
                       !Noms_parents(m->nom, f->nom) && Debut_pareil(d, *f, std::max(m->nb_lignes, 1));
            });
        if (suites.empty()) continue;
        const auto rang = [&](const Fichier_depose* f) {
            return Meme_identite(m->identite, f->identite) ? 0 : d.memoire.Memorise(f->nom) ? 2 : 1;
        };
        const Fichier_depose* suite = *std::min_element(
            suites.begin(), suites.end(), [&](const auto* a, const auto* b) { return rang(a) < rang(b); });
        id.renommages.emplace_back(m->nom, suite->nom);
        id.sources.insert(m->nom);
        id.cibles.insert(suite->nom);
        id.regles[suite->nom] = Regle::Suit_sa_chaine;
    }
}

// The lines of the files found free, taken once.
struct Lignes_libres {
    Depot_trouve& d;
    std::map<Fichier_depose*, std::vector<Ligne_de_fichier>> lignes;
    const std::vector<Ligne_de_fichier>& De(Fichier_depose* f) {
        auto it = lignes.find(f);
        if (it == lignes.end()) it = lignes.emplace(f, Lignes_de(d, *f)).first;
        return it->second;
    }
};

// A file remembered that no file found goes on from, whose lines stand in a file found (renamed or
// copied after a run stopped before it noted what it read, the file's remembered start then behind
// what its lines are): that file is it, the one that holds the most of them. Lines alike another
// batch's stand for it only in a file its rotation names so.
void Suit_par_lignes(Depot_trouve& d, Identification& id, Lignes_libres& libres, const QString& nom) {
    if (id.sources.count(nom)) return;
    std::multiset<QByteArray> siennes;
    for (const Ligne_memorisee& l : d.memoire.Lignes_ou_rien(nom))
        if (!l.ligne.contenu.isEmpty()) siennes.insert(l.ligne.contenu);
    if (siennes.empty()) return;
    Fichier_depose* suite = nullptr;
    size_t tenues_suite = 0;
    for (Fichier_depose* f : id.libres) {
        if (f->nom == nom || id.cibles.count(f->nom)) continue;
        const bool parents = Noms_parents(nom, f->nom);
        std::multiset<QByteArray> reste = siennes;
        size_t tenues = 0;
        for (const Ligne_de_fichier& l : libres.De(f)) {
            if (!l.distincte && !parents) continue;
            if (const auto r = reste.find(l.contenu); r != reste.end()) {
                reste.erase(r);
                ++tenues;
            }
        }
        if (tenues > tenues_suite) {
            suite = f;
            tenues_suite = tenues;
        }
    }
    if (!suite) return;
    id.renommages.emplace_back(nom, suite->nom);
    id.sources.insert(nom);
    id.cibles.insert(suite->nom);
    id.regles[suite->nom] = Regle::Suit_ses_lignes;
}

// Followed by their lines: the files whose name another file took, and those known by their lines
// alone (a run stopped dead once it had claimed them, before it noted the file they are in) whose
// name is no longer in the folder (the night's rotation renamed it). False when the own database
// cannot tell which files hold the lines found (told).
bool Suit_les_lignes(Depot_trouve& d, Identification& id, Lignes_libres& libres) {
    for (const QString& parti : id.partis) Suit_par_lignes(d, id, libres, parti);
    std::set<QString> trouves;
    for (const Fichier_depose& f : d.candidats) trouves.insert(f.nom);
    std::vector<QByteArray> contenus;
    for (Fichier_depose* f : id.libres)
        if (!id.cibles.count(f->nom))
            for (const Ligne_de_fichier& l : libres.De(f)) contenus.push_back(l.contenu);
    std::sort(contenus.begin(), contenus.end());
    contenus.erase(std::unique(contenus.begin(), contenus.end()), contenus.end());
    std::set<QString> sans_fichier;
    if (!contenus.empty()) {
        try {
            for (const auto& [contenu, nom] : d.memoire.registre->Fichiers_des_contenus(contenus))
                if (!nom.contains(QLatin1Char('/')) && !d.memoire.Memorise(nom) && !trouves.count(nom))
                    sans_fichier.insert(nom);
        } catch (const platform::Erreur_base& erreur) {
            Memoire_illisible(erreur);
            return false;
        }
    }
    for (const QString& nom : sans_fichier) Suit_par_lignes(d, id, libres, nom);
    return true;
}

// Files read before that left the folder while the factory may have written on into them (moved
// out of it at night, renamed to a name the mask does not take, deleted, replaced by another file),
// the memory following them nowhere: what the factory wrote there after they were last read no
// retrieval will read. The user is told of the file then being written (the last one read), once:
// its memory is kept as a file's taken away. Not while the folder shows neither the mask's files
// nor its note of the memory that follows it (a share not mounted).
void Ferme_les_partis(Depot_trouve& d, Identification& id, bool dossier_vu) {
    for (const QString& nom : id.partis) id.cibles.insert(nom);
    for (const QString& cible : id.cibles)
        if (d.memoire.Memorise(cible) && !id.sources.count(cible)) id.fermes << cible;
    std::set<QString> trouves;
    for (const Fichier_depose& f : d.candidats) trouves.insert(f.nom);
    QDateTime derniere;
    for (const Fichier_memorise& m : d.memoire.fichiers)
        if (!m.nom.contains(QLatin1Char('/')) && m.date_lecture > derniere) derniere = m.date_lecture;
    for (const Fichier_memorise& m : d.memoire.fichiers) {
        if (m.nom.contains(QLatin1Char('/')) || id.sources.count(m.nom) || m.taille_totale < 0) continue;
        const bool absent = !trouves.count(m.nom) && dossier_vu;
        if (absent && !id.fermes.contains(m.nom) && !id.cibles.count(m.nom)) {
            id.fermes << m.nom;
            id.regles[m.nom] = Regle::Absent;
        }
        if ((absent || id.partis.count(m.nom)) && m.date_lecture == derniere && m.taille_totale > 0)
            id.partis_a_dire.insert(m.nom);
    }
}

// A file that went on into another while a new one began under its name (renamed, copied then
// emptied): the new one holds no batch of the other, unless it goes on from what the other holds
// beyond what was read of it (a rolling file whose days read are gone, its dated copy taken since).
// What the other holds beyond that were the very bytes last seen of the file (its last line then
// waiting for its line end): it went, and the new one began after.
void Separe_les_nouveaux(Depot_trouve& d, Identification& id, Lignes_libres& libres) {
    std::map<QString, Fichier_depose*> par_nom_trouve;
    for (Fichier_depose& f : d.candidats) par_nom_trouve.emplace(f.nom, &f);
    for (const auto& [ancien, nom] : id.renommages) {
        const auto reste = par_nom_trouve.find(ancien);
        const auto suite = par_nom_trouve.find(nom);
        const Fichier_memorise* m = d.memoire.Memorise(ancien);
        if (suite == par_nom_trouve.end()) continue;
        // None under its name now: whatever comes there next is a newer file.
        if (reste == par_nom_trouve.end()) {
            id.nouveaux_separes.insert(nom);
            continue;
        }
        Fichier_depose& g = *suite->second;
        if (m && m->taille_totale == g.octets.size() && m->empreinte_totale == Empreinte(g)) {
            id.nouveaux_separes.insert(nom);
            continue;
        }
        // Goes on from it: holds, of each day they share, every line the other holds (a rolling
        // file drops whole days). One line alike another batch's, shared so, tells nothing: the
        // lines of those two files that may be one batch wait for the user.
        Jours_lignes jours_g, jours_f;
        std::set<QByteArray> distinctes;
        for (const Ligne_de_fichier& l : libres.De(&g)) {
            jours_g[l.jour].insert(l.contenu);
            if (l.distincte) distinctes.insert(l.contenu);
        }
        for (const Ligne_de_fichier& l : Lignes_de(d, *reste->second)) jours_f[l.jour].insert(l.contenu);
        bool contraire = false;
        std::multiset<QByteArray> partagees;
        for (const auto& [jour, lignes] : jours_f) {
            const auto j = jours_g.find(jour);
            if (j == jours_g.end()) continue;
            if (std::includes(lignes.begin(), lignes.end(), j->second.begin(), j->second.end()))
                partagees.insert(j->second.begin(), j->second.end());
            else
                contraire = true;
        }
        if (partagees.empty() || contraire)
            id.nouveaux_separes.insert(nom);
        else if (partagees.size() == 1 && !distinctes.count(*partagees.begin()))
            id.incertains.emplace(ancien, nom);
    }
}

// A file new to the memory whose name is a rotation's of a file found, that holds nothing that file
// does not (of the days that file keeps) but one line alike another batch's, and not as its first
// lines (a copy taken of it): that file rolled, or what that file was before it was emptied and
// began anew with a batch alike; the user tells. The other way round, the file found holding, of a
// day the new one keeps, only a part of its lines (its first ones, or others): a copy holds what
// its file held, no rotation leaves part of a day behind, that file was emptied and began anew, its
// lines alike the copy's are batches of their own, or the same; the user tells as well.
void Lie_les_generations(Depot_trouve& d, Identification& id) {
    const auto debute_par = [](const Fichier_depose& a, const Fichier_depose& b) {
        return a.nb_lignes > 0 && a.nb_lignes <= b.nb_lignes &&
               a.chaines[size_t(a.nb_lignes - 1)] == b.chaines[size_t(a.nb_lignes - 1)];
    };
    for (Fichier_depose& g : d.candidats) {
        if (d.memoire.Memorise(g.nom)) continue;
        for (Fichier_depose& p : d.candidats) {
            if (&p == &g || !Nom_derive(g.nom, p.nom)) continue;
            Avec_chaines(d, g);
            Avec_chaines(d, p);
            const auto* jg = Jours_trouve(d, g.nom);
            const auto* jp = Jours_trouve(d, p.nom);
            if (!jg || !jp) continue;
            if (!debute_par(g, p) && Avant(*jg, *jp)) {
                int partagees = 0;
                for (const auto& [jour, lignes] : *jg)
                    if (jp->count(jour)) partagees += int(lignes.size());
                if (partagees <= 1) id.incertains.emplace(g.nom, p.nom);
            } else if (p.nb_lignes > 0 && Avant(*jp, *jg) && std::any_of(jp->begin(), jp->end(), [&](const auto& jour) {
                           const auto k = jg->find(jour.first);
                           return k != jg->end() && jour.second.size() < k->second.size();
                       })) {
                id.incertains.emplace(g.nom, p.nom);
            }
        }
    }
}

// A file whose hold on what was read of its name is in doubt: whether its copies of a rotation hold
// its batches is in doubt as well, unless the two begin with the same lines, more than one (the copy
// taken again over itself as its file grew).
void Lie_les_douteux(Depot_trouve& d, Identification& id) {
    for (const QString& nom : id.appartenance_douteuse) {
        const auto f =
            std::find_if(d.candidats.begin(), d.candidats.end(), [&](const Fichier_depose& c) { return c.nom == nom; });
        for (Fichier_depose& g : d.candidats) {
            if (g.nom == nom || !Noms_parents(nom, g.nom)) continue;
            if (f != d.candidats.end()) {
                Avec_chaines(d, *f);
                Avec_chaines(d, g);
                const int32_t k = std::min(f->nb_lignes, g.nb_lignes);
                if (k >= 2 && f->chaines[size_t(k - 1)] == g.chaines[size_t(k - 1)]) continue;
            }
            id.incertains.emplace(nom, g.nom);
        }
    }
}

// Two files of one rotation holding other lines, tied by lines alike other batches' while nothing
// read before tells a copy from another batch (one begun before midnight and written after the copy:
// the same batch in a file copied whole, another in the file emptied then): both unread, or one
// unread that is no backup of the other (the file of the name a dated copy read came from, begun
// since; a copy of one file beside another). A file read and its backup holding what was read of it
// are one, as are a file and its copy alike byte for byte.
void Lie_les_non_lus(Depot_trouve& d, Identification& id) {
    const auto rien_lu = [&](const QString& nom) {
        const Fichier_memorise* m = d.memoire.Memorise(nom);
        return !m || m->nb_lignes <= 0;
    };
    // Alike byte for byte, a file the memory follows, found empty before, and its copy, holding one
    // line alike another batch's, tell no more: the file copied whole, or emptied then begun with
    // the next batch alike (one begun before midnight, written after the copy). (Two files no run
    // ever found are a file and its backup.)
    const auto une_ligne_pareille = [&](Fichier_depose& f, const Fichier_depose& g) {
        if (!d.memoire.Memorise(f.nom) && !d.memoire.Memorise(g.nom)) return false;
        const std::vector<Ligne_de_fichier> lignes = Lignes_de(d, f);
        return lignes.size() == 1 && !lignes.front().distincte;
    };
    for (Fichier_depose& f : d.candidats) {
        // A file read is no party to such a tie (asked once for all the files beside it).
        if (!rien_lu(f.nom)) continue;
        for (Fichier_depose& g : d.candidats) {
            if (&f == &g || (f.octets == g.octets && !une_ligne_pareille(f, g)) || !Parents(d, id.liens, f.nom, g.nom))
                continue;
            if (rien_lu(g.nom) || !Nom_derive(f.nom, g.nom)) {
                id.incertains.emplace(f.nom, g.nom);
                id.incertains_sans_lecture.emplace(f.nom, g.nom);
            }
        }
    }
}

}  // namespace

bool Parents(Depot_trouve& d, Liens_fichiers& liens, const QString& a, const QString& b) {
    if (liens.separes.count({a, b}) || liens.separes.count({b, a})) return false;
    if (Noms_parents(a, b)) return true;
    const auto herite = [&](const QString& x, const QString& y) {
        const auto h = liens.heritiers.find(x);
        return h != liens.heritiers.end() && Noms_parents(y, h->second);
    };
    if (herite(a, b) || herite(b, a)) return true;
    const auto [p, nouveau] = liens.parentes.emplace(std::pair{a, b}, false);
    if (!nouveau) return p->second;
    p->second = Copies_d_un_fichier(d, a, b);
    return p->second;
}

QString Generation_de(Depot_trouve& d, const QString& nom) {
    QString origine;
    const auto candidate = [&](const QString& autre) {
        if (!autre.contains(QLatin1Char('/')) && autre != nom && Nom_derive(nom, autre) &&
            autre.size() > origine.size())
            origine = autre;
    };
    for (const Fichier_depose& f : d.candidats) candidate(f.nom);
    for (const Fichier_memorise& m : d.memoire.fichiers) candidate(m.nom);
    if (origine.isEmpty()) return {};
    const auto* jours_g = Jours_trouve(d, nom);
    const auto* jours_p = Jours_trouve(d, origine);
    if (jours_g && jours_p && Avant(*jours_g, *jours_p)) return {};
    return origine;
}


std::optional<Identification> Identifie_fichiers(Depot_trouve& d, bool dossier_vu) {
    Identification id;
    Identifie_par_nom(d, id);
    Suit_les_chaines(d, id);
    Lignes_libres libres{d, {}};
    if (!Suit_les_lignes(d, id, libres)) return std::nullopt;
    Ferme_les_partis(d, id, dossier_vu);
    Separe_les_nouveaux(d, id, libres);
    return id;
}

void Note_identification(Depot_trouve& d, Identification& id, const QString& depot, QStringList& problemes,
                         QStringList& partis_dits) {
    // The rows of the files as they were read (none of a file known by its lines alone).
    std::map<QString, QString> identites;
    for (const QString& nom : id.fermes) identites[nom] = d.memoire.Memorise(nom)->identite;
    for (const QString& nom : id.sources)
        if (const Fichier_memorise* m = d.memoire.Memorise(nom)) identites[nom] = m->identite;
    if (!id.renommages.empty() || !id.fermes.isEmpty()) {
        try {
            const QStringList archives =
                d.memoire.registre->Renomme(id.renommages, id.fermes, identites, id.nouveaux_separes, id.partis_a_dire);
            std::map<QString, QString> noms;
            for (qsizetype k = 0; k < id.fermes.size(); ++k) {
                noms[id.fermes[k]] = archives[k];
                Ecrit_journal(QStringLiteral("Fichier ") + id.fermes[k] +
                              QStringLiteral(" remplacé par un autre fichier : ce qui en a été lu est gardé"));
            }
            for (const auto& [ancien, nom] : id.renommages) {
                noms[ancien] = nom;
                Ecrit_journal(QStringLiteral("Fichier ") + nom + QStringLiteral(" : ") + ancien +
                              QStringLiteral(" renommé ou copié, déjà lu ; seules ses lignes nouvelles sont "
                                             "intégrées"));
            }
            d.memoire.Suit_noms(noms);
            for (const auto& [ancien, nom] : id.renommages) {
                id.suivis.insert(nom);
                if (!id.nouveaux_separes.count(nom)) continue;
                id.precedents[nom] = ancien;
                if (Fichier_memorise* m = d.memoire.Memorise(nom)) m->precedent = ancien;
            }
        } catch (const platform::Erreur_base& erreur) {
            Journalise_erreur(erreur);
        }
    }
    // A file that went on into another (renamed, copied then emptied), or whose name another's
    // memory took: the file found under its name is decided.
    for (const QString& nom : id.sources) id.appartenance_douteuse.erase(nom);
    for (const QString& nom : id.cibles) id.appartenance_douteuse.erase(nom);
    for (const Fichier_memorise& m : d.memoire.fichiers)
        if (!m.precedent.isEmpty() && !m.nom.contains(QLatin1Char('/'))) id.liens.separes.emplace(m.precedent, m.nom);
    for (const auto& [ancien, nom] : id.renommages)
        if (!id.nouveaux_separes.count(nom)) id.liens.heritiers.emplace(nom, ancien);
    // The files that left the folder, not told yet (a run stopped before its end told nobody).
    std::set<QString> trouves;
    for (const Fichier_depose& f : d.candidats) trouves.insert(f.nom);
    for (const Fichier_memorise& m : d.memoire.fichiers) {
        if (!Parti_a_dire(m.nom)) continue;
        const QString nom = Nom_vu(m.nom);
        problemes << QStringLiteral("Le fichier ") + nom + QStringLiteral(", tel qu'il a été lu le ") +
                         m.date_lecture.toString(QStringLiteral("dd/MM/yyyy à HH:mm")) +
                         (trouves.count(nom) ? QStringLiteral(", a été remplacé dans ") + depot +
                                                   QStringLiteral(" par un autre fichier")
                                             : QStringLiteral(", n'est plus dans ") + depot +
                                                   QStringLiteral(" (déplacé, renommé ou supprimé)")) +
                         QStringLiteral(" : ce que l'usine y aurait écrit après n'a pu être récupéré");
        partis_dits << m.nom;
    }
}

void Lie_fichiers(Depot_trouve& d, Identification& id) {
    Lie_les_generations(d, id);
    Lie_les_douteux(d, id);
    Lie_les_non_lus(d, id);
}

}  // namespace production::depot
