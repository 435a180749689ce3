// A factory file read again: its lines as read now matched against what the memory keeps of its
// lines as read before (line_matching.h). The input: a first byte of settings, then the file's bytes
// as it was read before, a NUL byte, then its bytes as read now (no NUL: the same bytes read again).
//   bit 0: factory codes (FRMM), else management codes;   bit 1: a LIM file, else FRMM;
//   bits 2-3: what became of the lines read before: posted, held back, being posted, or each its own;
//   bits 4-5: which of them the memory knows the content of: all, none (rows written before contents
//             were kept), every other one, or as their content's first digit says;
//   bit 6: the posted lines' tonnes are not those read (a posting that scaled them);
//   bit 7: one remembered line in three is gone (held lines forgotten since).
// Both files are read by the real reader, their lines made as the drop folder makes them; the
// memory is the first file's lines with the ranks a first reading gives, lines of 0 tonnes aside
// (nothing produced, nothing remembered). Then what every matching keeps: each remembered line is at
// most one line read, each line read is a remembered line only as the rules allow, none is left new
// while a remembered line the rules give it is left, and ranks tell the lines of one set of fields
// apart. A file matched against its own memory finds every line it produced again, whatever the
// order its lines come in, and so does a file remembered without its contents, read in its order.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "dropped_file.h"
#include "fuzz_support.h"
#include "production/file_memory/line_matching.h"
#include "production/file_memory/remembered_lines.h"
#include "production/text_files/production_files.h"

namespace {

using production::Etat_ligne;
using production::Ligne_de_fichier;
using production::Ligne_memorisee;
using production::Rapport_ligne;
using production::Rapprochement;

using Champs = std::tuple<QString, QString, int32_t, int32_t>;  // code, formula, version, day
Champs Champs_de(const Ligne_de_fichier& l) { return {l.code, l.formule, l.version, l.jour}; }
// What a doubt is told by: the same production, whatever formula a LIM line posts it under.
std::tuple<QString, int32_t, int32_t> Production_de(const Ligne_de_fichier& l) { return {l.code, l.version, l.jour}; }

struct Reglages {
    bool code_usine = false, lim = false;
    int etats = 0, contenus = 0;
    bool tonnes_postees_autres = false, oubliees = false;
};

Reglages Reglages_de(uint8_t octet) {
    Reglages r;
    r.code_usine = (octet & 1) != 0;
    r.lim = (octet & 2) != 0;
    r.etats = (octet >> 2) & 3;
    r.contenus = (octet >> 4) & 3;
    r.tonnes_postees_autres = (octet & 0x40) != 0;
    r.oubliees = (octet & 0x80) != 0;
    return r;
}

// The file's readable lines as the drop folder hands them to the matching: every line its format
// reads, of 0 tonnes too, with its content; no rank yet.
std::vector<Ligne_de_fichier> Lignes_lues(const QByteArray& octets, const Reglages& g) {
    const production::Lignes_entieres entieres = production::Decoupe_lignes_entieres(octets);
    const std::vector<production::Ligne_lue> lues =
        g.lim ? production::Lignes_lim(entieres.lignes) : production::Lignes_frmm(entieres.lignes, g.code_usine, false);
    std::vector<Ligne_de_fichier> lignes;
    for (const production::Ligne_lue& lue : lues) {
        if (!lue.probleme.isEmpty()) continue;
        Ligne_de_fichier o;
        o.fichier = QStringLiteral("FABR01.DAT");
        o.code = lue.code.trimmed();
        o.formule = lue.formule;
        o.version = lue.version;
        o.jour = fuzz::Jour_entier(lue.date);
        o.tonnes = lue.tonnes;
        o.numero = lue.numero;
        o.contenu = production::Contenu_ligne(lue.texte);
        lignes.push_back(o);
    }
    return lignes;
}

// The tonnes a remembered line's file said when it was last read.
double Tonnes_lues(const Ligne_memorisee& m) { return m.etat == Etat_ligne::Integree ? m.tonnes_lues : m.ligne.tonnes; }

// Each line's rank among the lines of its fields before it, in the file's order.
std::vector<int32_t> Rangs_comptes(const std::vector<Ligne_de_fichier>& lues) {
    std::map<Champs, int32_t> vus;
    std::vector<int32_t> rangs;
    for (const Ligne_de_fichier& l : lues) rangs.push_back(vus[Champs_de(l)]++);
    return rangs;
}

QString Decrit(const Ligne_de_fichier& l) {
    return QStringLiteral("ligne ") + QString::number(l.numero) + QStringLiteral(" code ") + l.code +
           QStringLiteral(" formule ") + l.formule + QStringLiteral(" version ") + QString::number(l.version) +
           QStringLiteral(" jour ") + QString::number(l.jour) + QStringLiteral(" rang ") + QString::number(l.rang) +
           QStringLiteral(" tonnes ") + QString::number(l.tonnes, 'g', 17);
}

bool Trouvee(Rapport_ligne r) { return r == Rapport_ligne::Meme || r == Rapport_ligne::Retenue_corrigee; }

// Matches `lues` (without ranks) against `memoire`, checks what every matching keeps, and gives the
// matching with the lines as ranked.
Rapprochement Rapproche_et_verifie(const std::vector<Ligne_memorisee>& memoire, std::vector<Ligne_de_fichier>& lues) {
    const std::vector<Ligne_de_fichier> avant = lues;
    const Rapprochement r = production::Rapproche(memoire, lues);
    const size_t n = lues.size(), m = memoire.size();
    fuzz::Verifie(r.lues.size() == n && r.retrouvees.size() == m, "un résultat par ligne lue et par ligne mémorisée");
    for (size_t i = 0; i < n; ++i) {
        Ligne_de_fichier sans_rang = lues[i];
        sans_rang.rang = avant[i].rang;
        fuzz::Verifie(sans_rang == avant[i], "seul le rang d'une ligne lue change", Decrit(lues[i]));
    }
    const std::vector<int32_t> comptes = Rangs_comptes(lues);

    // Each remembered line is at most one line read, found (the same, or held and corrected) or
    // doubted; found exactly when a line read is it.
    std::vector<int> fois(m, 0);
    std::vector<bool> trouvee(m, false), doutee(m, false);
    for (size_t i = 0; i < n; ++i) {
        const Rapprochement::Lue& rl = r.lues[i];
        fuzz::Verifie((rl.rapport == Rapport_ligne::Nouvelle) == !rl.memorisee, "une ligne nouvelle n'est aucune autre",
                      Decrit(lues[i]));
        if (!rl.memorisee) continue;
        const size_t k = *rl.memorisee;
        fuzz::Verifie(k < m, "une ligne mémorisée de la mémoire", Decrit(lues[i]));
        fuzz::Verifie(++fois[k] == 1, "une ligne mémorisée est au plus une ligne lue", Decrit(lues[i]));
        (Trouvee(rl.rapport) ? trouvee : doutee)[k] = true;
    }
    for (size_t k = 0; k < m; ++k)
        fuzz::Verifie(r.retrouvees[k] == trouvee[k], "retrouvée quand une ligne lue l'est", Decrit(memoire[k].ligne));

    // Each line read is its remembered line only as the rules allow.
    for (size_t i = 0; i < n; ++i) {
        const Rapprochement::Lue& rl = r.lues[i];
        if (!rl.memorisee) continue;
        const Ligne_memorisee& mm = memoire[*rl.memorisee];
        const Ligne_de_fichier& l = lues[i];
        switch (rl.rapport) {
            case Rapport_ligne::Meme:
                fuzz::Verifie(Champs_de(l) == Champs_de(mm.ligne), "la même ligne a ses champs", Decrit(l));
                if (!mm.ligne.contenu.isEmpty()) {
                    fuzz::Verifie(l.contenu == mm.ligne.contenu, "la même ligne a son contenu", Decrit(l));
                } else {
                    fuzz::Verifie(std::fabs(l.tonnes - Tonnes_lues(mm)) <= 1e-9,
                                  "une ligne sans contenu mémorisé a ses tonnes", Decrit(l));
                    fuzz::Verifie(comptes[i] == mm.ligne.rang, "une ligne sans contenu mémorisé a son rang compté",
                                  Decrit(l));
                }
                break;
            case Rapport_ligne::Retenue_corrigee:
                fuzz::Verifie(mm.etat == Etat_ligne::Retenue && Champs_de(l) == Champs_de(mm.ligne),
                              "corrige une ligne retenue de mêmes champs", Decrit(l));
                break;
            case Rapport_ligne::Douteuse:
                fuzz::Verifie(mm.etat != Etat_ligne::Retenue && !r.retrouvees[*rl.memorisee] &&
                                  Production_de(l) == Production_de(mm.ligne),
                              "doute d'une ligne non retenue, non retrouvée, de mêmes code, version et jour",
                              Decrit(l));
                break;
            case Rapport_ligne::Nouvelle: break;
        }
    }

    // None is left out that the rules give it.
    for (size_t k = 0; k < m; ++k) {
        const Ligne_memorisee& mm = memoire[k];
        if (!mm.ligne.contenu.isEmpty()) continue;
        // A line remembered without its content: the line read of its fields, counted rank and tonnes.
        for (size_t i = 0; i < n; ++i)
            if (Champs_de(lues[i]) == Champs_de(mm.ligne) && comptes[i] == mm.ligne.rang &&
                std::fabs(lues[i].tonnes - Tonnes_lues(mm)) <= 1e-9)
                fuzz::Verifie(r.lues[i].rapport == Rapport_ligne::Meme && r.lues[i].memorisee == k,
                              "la ligne de ses champs, son rang et ses tonnes", Decrit(lues[i]));
    }
    for (size_t i = 0; i < n; ++i) {
        const Rapprochement::Lue& rl = r.lues[i];
        if (Trouvee(rl.rapport)) continue;
        for (size_t k = 0; k < m; ++k) {
            const Ligne_memorisee& mm = memoire[k];
            if (r.retrouvees[k]) continue;
            fuzz::Verifie(mm.ligne.contenu != lues[i].contenu, "une ligne de même contenu restante", Decrit(lues[i]));
            fuzz::Verifie(mm.etat != Etat_ligne::Retenue || Champs_de(mm.ligne) != Champs_de(lues[i]),
                          "une ligne retenue de mêmes champs restante", Decrit(lues[i]));
            if (rl.rapport == Rapport_ligne::Nouvelle && mm.etat != Etat_ligne::Retenue &&
                Production_de(mm.ligne) == Production_de(lues[i]))
                fuzz::Verifie(doutee[k], "une ligne de mêmes code, version et jour restante", Decrit(lues[i]));
        }
    }

    // By content, the first lines read of a content are its first remembered lines, in the order of
    // their lines then (those found by their fields and rank aside).
    std::vector<size_t> ordre(m);
    for (size_t k = 0; k < m; ++k) ordre[k] = k;
    std::sort(ordre.begin(), ordre.end(), [&](size_t a, size_t b) {
        return std::tie(memoire[a].ligne.numero, memoire[a].ligne.rang) <
               std::tie(memoire[b].ligne.numero, memoire[b].ligne.rang);
    });
    std::map<QByteArray, std::vector<size_t>> memorisees_de, lues_de;
    for (size_t k : ordre)
        if (!memoire[k].ligne.contenu.isEmpty()) memorisees_de[memoire[k].ligne.contenu].push_back(k);
    for (size_t i = 0; i < n; ++i) {
        const Rapprochement::Lue& rl = r.lues[i];
        const bool par_rang = rl.rapport == Rapport_ligne::Meme && memoire[*rl.memorisee].ligne.contenu.isEmpty();
        if (!par_rang) lues_de[lues[i].contenu].push_back(i);
    }
    for (const auto& [contenu, les_lues] : lues_de) {
        const std::vector<size_t>& les_memorisees = memorisees_de[contenu];
        const size_t communes = std::min(les_lues.size(), les_memorisees.size());
        for (size_t j = 0; j < les_lues.size(); ++j) {
            const Rapprochement::Lue& rl = r.lues[les_lues[j]];
            if (j < communes)
                fuzz::Verifie(rl.rapport == Rapport_ligne::Meme && rl.memorisee == les_memorisees[j],
                              "les lignes d'un contenu dans leur ordre", Decrit(lues[les_lues[j]]));
            else
                fuzz::Verifie(rl.rapport != Rapport_ligne::Meme, "pas plus de lignes d'un contenu que mémorisées",
                              Decrit(lues[les_lues[j]]));
        }
    }

    // Ranks: those of the remembered lines found; above every remembered rank of their fields for
    // the others; never two lines read of the same fields with one rank.
    std::map<Champs, int32_t> plus_haut;
    for (const Ligne_memorisee& mm : memoire) {
        const auto [p, nouveau] = plus_haut.try_emplace(Champs_de(mm.ligne), mm.ligne.rang);
        if (!nouveau) p->second = std::max(p->second, mm.ligne.rang);
    }
    std::set<std::pair<Champs, int32_t>> rangs;
    for (size_t i = 0; i < n; ++i) {
        const Rapprochement::Lue& rl = r.lues[i];
        const Ligne_de_fichier& l = lues[i];
        if (Trouvee(rl.rapport)) {
            fuzz::Verifie(l.rang == memoire[*rl.memorisee].ligne.rang, "le rang de la ligne retrouvée", Decrit(l));
        } else {
            const auto p = plus_haut.find(Champs_de(l));
            fuzz::Verifie(l.rang >= 0 && (p == plus_haut.end() || l.rang > p->second),
                          "un rang qu'aucune ligne mémorisée n'a", Decrit(l));
        }
        fuzz::Verifie(rangs.insert({Champs_de(l), l.rang}).second, "un rang par ligne de mêmes champs", Decrit(l));
    }

    // Lines remembered that came into another file found in the same run (here: those whose content
    // ends in an odd digit) are no candidates: never a held line corrected nor a doubt, each asked
    // of only when it would be one; what steps 1 and 2 find is the same.
    const auto ailleurs = [](const Ligne_memorisee& mm) {
        return !mm.ligne.contenu.isEmpty() && (mm.ligne.contenu.back() - '0') % 2 == 1;
    };
    std::vector<Ligne_de_fichier> deplacees = avant;
    const Rapprochement ra = production::Rapproche(memoire, deplacees, ailleurs);
    fuzz::Verifie(ra.ailleurs.size() == m, "un drapeau par ligne mémorisée");
    for (size_t k = 0; k < m; ++k)
        fuzz::Verifie(!ra.ailleurs[k] || (ailleurs(memoire[k]) && !ra.retrouvees[k]),
                      "une ligne partie ailleurs l'est et n'est pas retrouvée", Decrit(memoire[k].ligne));
    for (size_t i = 0; i < n; ++i) {
        const Rapprochement::Lue& rl = ra.lues[i];
        if (r.lues[i].rapport == Rapport_ligne::Meme)
            fuzz::Verifie(rl.rapport == Rapport_ligne::Meme && rl.memorisee == r.lues[i].memorisee,
                          "la même ligne, qu'une autre soit partie ou non", Decrit(lues[i]));
        if (rl.rapport == Rapport_ligne::Retenue_corrigee || rl.rapport == Rapport_ligne::Douteuse)
            fuzz::Verifie(!ailleurs(memoire[*rl.memorisee]), "ni corrigée ni douteuse d'une ligne partie ailleurs",
                          Decrit(lues[i]));
        if (rl.rapport != Rapport_ligne::Nouvelle) continue;
        for (size_t k = 0; k < m; ++k) {
            const Ligne_memorisee& mm = memoire[k];
            if (ra.retrouvees[k] || ailleurs(mm) || mm.ligne.contenu.isEmpty()) continue;
            fuzz::Verifie(mm.etat != Etat_ligne::Retenue || Champs_de(mm.ligne) != Champs_de(deplacees[i]),
                          "une ligne retenue de mêmes champs restante, non partie", Decrit(deplacees[i]));
        }
    }

    // The rows come from the base in any order: the matching is the same.
    std::vector<Ligne_memorisee> inverse(memoire.rbegin(), memoire.rend());
    std::vector<Ligne_de_fichier> encore = avant;
    const Rapprochement r2 = production::Rapproche(inverse, encore);
    for (size_t i = 0; i < n; ++i) {
        const std::optional<size_t> attendue =
            r.lues[i].memorisee ? std::optional<size_t>(m - 1 - *r.lues[i].memorisee) : std::nullopt;
        fuzz::Verifie(r2.lues[i].rapport == r.lues[i].rapport && r2.lues[i].memorisee == attendue &&
                          encore[i].rang == lues[i].rang,
                      "le même rapprochement quel que soit l'ordre des lignes mémorisées", Decrit(lues[i]));
    }
    return r;
}

// A file matched against its own memory: each line it produced is found, in the file's own order as
// the very line remembered of it (`propre`), else as a line of the same content (the same line, or
// one written alike); its lines of 0 tonnes are new.
void Verifie_retrouvees(const std::vector<Ligne_memorisee>& memoire, const std::vector<Ligne_de_fichier>& lues,
                        const std::vector<std::optional<size_t>>& propre, bool dans_son_ordre, const char* quoi) {
    std::vector<Ligne_de_fichier> relues = lues;
    for (Ligne_de_fichier& l : relues) l.rang = 0;
    const Rapprochement r = Rapproche_et_verifie(memoire, relues);
    for (size_t i = 0; i < relues.size(); ++i) {
        if (!propre[i]) {
            fuzz::Verifie(r.lues[i].rapport == Rapport_ligne::Nouvelle, quoi, Decrit(relues[i]));
            continue;
        }
        fuzz::Verifie(r.lues[i].rapport == Rapport_ligne::Meme, quoi, Decrit(relues[i]));
        const Ligne_memorisee& mm = memoire[*r.lues[i].memorisee];
        fuzz::Verifie(dans_son_ordre ? r.lues[i].memorisee == propre[i] : mm.ligne.contenu == relues[i].contenu, quoi,
                      Decrit(relues[i]));
    }
    for (size_t k = 0; k < memoire.size(); ++k) fuzz::Verifie(r.retrouvees[k], quoi, Decrit(memoire[k].ligne));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Demarre_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const Reglages g = Reglages_de(data[0]);
    const QByteArray octets(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const qsizetype separateur = octets.indexOf('\0');
    const QByteArray avant = separateur < 0 ? octets : octets.left(separateur);
    const QByteArray maintenant = separateur < 0 ? octets : octets.mid(separateur + 1);

    // The first reading: nothing remembered, every line new, ranked in the file's order among the
    // lines of its fields.
    std::vector<Ligne_de_fichier> premieres = Lignes_lues(avant, g);
    const Rapprochement r0 = Rapproche_et_verifie({}, premieres);
    const std::vector<int32_t> comptes = Rangs_comptes(premieres);
    for (size_t i = 0; i < premieres.size(); ++i)
        fuzz::Verifie(r0.lues[i].rapport == Rapport_ligne::Nouvelle && premieres[i].rang == comptes[i],
                      "une première lecture range ses lignes dans leur ordre", Decrit(premieres[i]));

    // What the memory keeps of it: each line that produced something, in the state the settings
    // give, its content or not.
    std::vector<Ligne_memorisee> memoire;
    std::vector<std::optional<size_t>> propre(premieres.size());
    for (size_t i = 0; i < premieres.size(); ++i) {
        const Ligne_de_fichier& l = premieres[i];
        if (l.tonnes == 0) continue;
        const size_t k = memoire.size();
        static constexpr Etat_ligne etats[] = {Etat_ligne::Integree, Etat_ligne::Retenue, Etat_ligne::En_cours};
        Ligne_memorisee mm{l, g.etats < 3 ? etats[g.etats] : etats[k % 3], l.tonnes};
        if (mm.etat == Etat_ligne::Integree && g.tonnes_postees_autres) mm.ligne.tonnes = l.tonnes * 0.97 + 0.5;
        const bool sans_contenu =
            g.contenus == 1 || (g.contenus == 2 && k % 2 == 1) || (g.contenus == 3 && (l.contenu.at(0) - '0') % 2 == 0);
        if (sans_contenu) mm.ligne.contenu.clear();
        propre[i] = k;
        memoire.push_back(mm);
    }

    // Read again as it was: every line found, its own; in another order (sorted otherwise), every
    // line found by its content; remembered without contents, in its order, by its fields and rank.
    Verifie_retrouvees(memoire, premieres, propre, true, "le fichier relu tel quel retrouve ses lignes");
    std::vector<Ligne_memorisee> avec_contenus = memoire, sans_contenus = memoire;
    for (Ligne_memorisee& mm : sans_contenus) mm.ligne.contenu.clear();
    for (size_t i = 0; i < premieres.size(); ++i)
        if (propre[i]) avec_contenus[*propre[i]].ligne.contenu = premieres[i].contenu;
    std::vector<Ligne_de_fichier> inversees(premieres.rbegin(), premieres.rend());
    for (size_t j = 0; j < inversees.size(); ++j) inversees[j].numero = int32_t(j + 1);
    std::vector<std::optional<size_t>> propre_inverse(propre.rbegin(), propre.rend());
    Verifie_retrouvees(avec_contenus, inversees, propre_inverse, false,
                       "le fichier trié autrement retrouve ses lignes");
    Verifie_retrouvees(sans_contenus, premieres, propre, true, "le fichier relu retrouve ses lignes sans leur contenu");

    // The file as read now against that memory, some of its lines gone since.
    if (g.oubliees) {
        std::vector<Ligne_memorisee> restantes;
        for (size_t k = 0; k < memoire.size(); ++k)
            if (k % 3 != 1) restantes.push_back(memoire[k]);
        memoire = restantes;
    }
    std::vector<Ligne_de_fichier> lues = Lignes_lues(maintenant, g);
    Rapproche_et_verifie(memoire, lues);
    return 0;
}
