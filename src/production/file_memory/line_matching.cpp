#include "production/file_memory/line_matching.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <tuple>

namespace production {

namespace {

using Champs = std::tuple<QString, QString, int32_t, int32_t>;  // code, formula, version, day
Champs Champs_de(const Ligne_de_fichier& l) { return {l.code, l.formule, l.version, l.jour}; }
// The production a line tells of: its code, version and day. A LIM line's formula is what its code
// is posted under, which the factory may correct: another formula is not another batch.
Champs Production_de(const Ligne_de_fichier& l) { return {l.code, QString(), l.version, l.jour}; }

}  // namespace

Rapprochement Rapproche(const std::vector<Ligne_memorisee>& memoire, std::vector<Ligne_de_fichier>& lues,
                        const std::function<bool(const Ligne_memorisee&)>& ailleurs, bool pareilles_douteuses,
                        bool retenues_douteuses) {
    Rapprochement r;
    r.lues.resize(lues.size());
    r.retrouvees.assign(memoire.size(), false);
    r.ailleurs.assign(memoire.size(), false);
    // The remembered lines, in the order of their lines in the file when it was last read.
    std::vector<size_t> ordre(memoire.size());
    for (size_t k = 0; k < ordre.size(); ++k) ordre[k] = k;
    std::stable_sort(ordre.begin(), ordre.end(), [&](size_t a, size_t b) {
        return std::tie(memoire[a].ligne.numero, memoire[a].ligne.rang) <
               std::tie(memoire[b].ligne.numero, memoire[b].ligne.rang);
    });
    // A line remembered that a line read stands for, or may (a doubt): no other is matched with it.
    std::vector<bool> prises(memoire.size(), false);
    const auto trouve = [&](size_t i, size_t k, Rapport_ligne rapport) {
        r.lues[i].rapport = rapport;
        r.lues[i].memorisee = k;
        lues[i].rang = memoire[k].ligne.rang;
        prises[k] = true;
        if (rapport != Rapport_ligne::Douteuse) r.retrouvees[k] = true;
    };

    // 1. Lines remembered without their content, by their fields and counted rank, tonnes alike.
    std::map<std::pair<Champs, int32_t>, size_t> anciennes;
    for (size_t k : ordre)
        if (memoire[k].ligne.contenu.isEmpty())
            anciennes.emplace(std::make_pair(Champs_de(memoire[k].ligne), memoire[k].ligne.rang), k);
    if (!anciennes.empty()) {
        std::map<Champs, int32_t> rangs;
        for (size_t i = 0; i < lues.size(); ++i) {
            const Champs champs = Champs_de(lues[i]);
            const auto a = anciennes.find({champs, rangs[champs]++});
            if (a == anciennes.end() || r.retrouvees[a->second]) continue;
            const Ligne_memorisee& m = memoire[a->second];
            const double tonnes = m.etat == Etat_ligne::Integree ? m.tonnes_lues : m.ligne.tonnes;
            if (std::fabs(tonnes - lues[i].tonnes) > 1e-9) continue;
            trouve(i, a->second, Rapport_ligne::Meme);
        }
    }

    // A held line asking whether it is a line posted of this file (alike another batch) stands for no
    // place of its own: it is that line, or a batch the file holds beside it; matched to a line read
    // it would take the place of the next batch alike.
    {
        std::set<std::pair<QByteArray, int32_t>> integrees;
        for (const Ligne_memorisee& m : memoire)
            if (m.etat == Etat_ligne::Integree) integrees.emplace(m.ligne.contenu, m.ligne.numero);
        for (size_t k = 0; k < memoire.size(); ++k) {
            const Ligne_memorisee& m = memoire[k];
            if (m.etat == Etat_ligne::Retenue && m.ligne.doute == Doute::Copie && !m.ligne.contenu.isEmpty() &&
                integrees.count({m.ligne.contenu, m.ligne.numero}))
                prises[k] = true;
        }
    }

    // 2. By content.
    std::map<QByteArray, std::deque<size_t>> par_contenu;
    for (size_t k : ordre)
        if (!prises[k] && !memoire[k].ligne.contenu.isEmpty()) par_contenu[memoire[k].ligne.contenu].push_back(k);
    for (size_t i = 0; i < lues.size(); ++i) {
        if (r.lues[i].memorisee) continue;
        const auto c = par_contenu.find(lues[i].contenu);
        if (c == par_contenu.end() || c->second.empty()) continue;
        const size_t k = c->second.front();
        trouve(
            i, k,
            pareilles_douteuses && !lues[i].distincte && (memoire[k].etat != Etat_ligne::Retenue || retenues_douteuses)
                ? Rapport_ligne::Douteuse
                : Rapport_ligne::Meme);
        c->second.pop_front();
    }

    // 3 and 4. By fields, among the lines remembered left: a held line corrected, else a doubt.
    std::map<Champs, std::deque<size_t>> retenues, autres;
    // A held line keeps its identity, its formula with it; a doubt is a line of its own.
    for (size_t k : ordre) {
        if (prises[k]) continue;
        if (memoire[k].etat == Etat_ligne::Retenue)
            retenues[Champs_de(memoire[k].ligne)].push_back(k);
        else
            autres[Production_de(memoire[k].ligne)].push_back(k);
    }
    for (const Rapport_ligne rapport : {Rapport_ligne::Retenue_corrigee, Rapport_ligne::Douteuse}) {
        const bool retenue = rapport == Rapport_ligne::Retenue_corrigee;
        auto& par_champs = retenue ? retenues : autres;
        for (size_t i = 0; i < lues.size(); ++i) {
            if (r.lues[i].memorisee) continue;
            const auto c = par_champs.find(retenue ? Champs_de(lues[i]) : Production_de(lues[i]));
            if (c == par_champs.end()) continue;
            // A line that moved to another file is no candidate: asked once, when it would be one.
            while (!c->second.empty() && ailleurs && !memoire[c->second.front()].ligne.contenu.isEmpty() &&
                   ailleurs(memoire[c->second.front()])) {
                r.ailleurs[c->second.front()] = true;
                c->second.pop_front();
            }
            // Bytes that differ elsewhere than in the quantity (a batch number, a time, in the
            // columns no layout reads) are another batch: no doubt, a line of its own.
            auto k = c->second.begin();
            if (!retenue)
                while (k != c->second.end() && !memoire[*k].ligne.gabarit.isEmpty() && !lues[i].gabarit.isEmpty() &&
                       memoire[*k].ligne.gabarit != lues[i].gabarit)
                    ++k;
            if (k == c->second.end()) continue;
            trouve(i, *k, rapport);
            c->second.erase(k);
        }
    }

    // 5. The new lines, and the doubts (another line than the one they may be), take ranks of their
    // fields that no line of the file has.
    std::map<Champs, int32_t> libres;
    for (const Ligne_memorisee& m : memoire) {
        int32_t& libre = libres[Champs_de(m.ligne)];
        libre = std::max(libre, m.ligne.rang + 1);
    }
    for (size_t i = 0; i < lues.size(); ++i)
        if (!r.lues[i].memorisee || r.lues[i].rapport == Rapport_ligne::Douteuse)
            lues[i].rang = libres[Champs_de(lues[i])]++;
    return r;
}

}  // namespace production
