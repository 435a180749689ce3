#include "production/text_files/line_placing.h"

#include <algorithm>
#include <deque>

#include "foundation/startup/journal.h"
#include "platform/database/database.h"
#include "platform/ui/messages.h"

namespace production::depot {

using foundation::Ecrit_journal;
using foundation::Journalise_erreur;

Identite_ligne Identite_de(const Ligne_de_fichier& l) {
    return {l.fichier, l.code, l.formule, l.version, l.jour, l.rang};
}

namespace {

// Where each line read stands, by its bytes. A line gone from its file that came whole, in this
// run, into another file found (a line that file did not hold before) moved there: it is no
// candidate for a line changed in its old file. A line another file held before (a backup copy
// left beside its file) did not move: a file corrected in place keeps its question.
// Lines alike another batch's (Distincte) stand for one line in two files only where a rotation's
// names say so: the same bytes in files of unrelated names are two batches.
class Lieux {
public:
    Lieux(Depot_trouve& d, Identification& id, Fichiers_lus& fl) : d(d), id(id), fl(fl) {
        for (const Lecture_fichier& lu : fl.lus)
            for (const Ligne_de_fichier& o : lu.valides)
                if (!o.distincte) pareilles.insert(o.contenu);
        for (const Fichier_depose* l : fl.laisses) laisse_nomme.emplace(l->nom, l);
        for (size_t x = 0; x < fl.lus.size(); ++x) {
            std::map<QByteArray, int> tenues;
            for (const Ligne_memorisee& m : fl.lus[x].memoire)
                if (!m.ligne.contenu.isEmpty()) ++tenues[m.ligne.contenu];
            for (const Ligne_de_fichier& o : fl.lus[x].valides) {
                const auto t = tenues.find(o.contenu);
                if (t != tenues.end() && t->second > 0)
                    --t->second;
                else
                    venues[o.contenu].push_back(x);
            }
        }
        for (size_t x = 0; x < fl.lus.size(); ++x)
            for (const Ligne_de_fichier& o : fl.lus[x].valides) places[o.contenu].push_back(x);
    }

    // Such a line and its copy are of one day of two files of which one is a copy of the other,
    // taken at some moment: that day's lines of one are among the other's (a rolling file drops
    // whole days). Two files of which neither holds the other's lines of the day are no such copies.
    bool Meme_lot(const QByteArray& contenu, const QString& a, const QString& b) {
        return !pareilles.count(contenu) || (Parents(d, id.liens, a, b) && Coherents(a, b));
    }
    // A line that left its file for another (a rotation that moved it): the files' names say it,
    // whatever each holds now.
    bool Meme_deplace(const QByteArray& contenu, const QString& a, const QString& b) {
        return !pareilles.count(contenu) || Parents(d, id.liens, a, b);
    }
    // Whether a line of `nom` came, in this run, into another file read.
    bool Venue_ailleurs(const QString& nom, const QByteArray& contenu) {
        if (contenu.isEmpty()) return false;
        if (const auto v = venues.find(contenu); v != venues.end())
            for (size_t x : v->second)
                if (fl.lus[x].f->nom != nom && Meme_deplace(contenu, nom, fl.lus[x].f->nom)) return true;
        return false;
    }
    // The files found and left as they were, by the contents of their lines (looked at only when
    // asked).
    const std::multimap<QByteArray, Fichier_depose*>& Laisses_par_contenu() {
        if (places_laissees) return *places_laissees;
        places_laissees.emplace();
        for (Fichier_depose* l : fl.laisses)
            for (const Ligne_de_fichier& ligne : Lignes_de(d, *l)) {
                places_laissees->emplace(ligne.contenu, l);
                if (!ligne.distincte) pareilles.insert(ligne.contenu);
            }
        return *places_laissees;
    }
    // Whether a held line's bytes stand anywhere else: in a file read, or in one left as it was.
    bool Ailleurs(const QString& nom, const QByteArray& contenu) {
        if (contenu.isEmpty()) return false;
        const auto [debut, fin] = Laisses_par_contenu().equal_range(contenu);
        if (const auto p = places.find(contenu); p != places.end())
            for (size_t x : p->second)
                if (fl.lus[x].f->nom != nom && Meme_deplace(contenu, nom, fl.lus[x].f->nom)) return true;
        for (auto it = debut; it != fin; ++it)
            if (it->second->nom != nom && Meme_deplace(contenu, nom, it->second->nom)) return true;
        return false;
    }
    bool Pareille(const QByteArray& contenu) const { return pareilles.count(contenu) > 0; }

    Depot_trouve& d;
    Identification& id;
    Fichiers_lus& fl;

private:
    const Jours_lignes* Jours_de(const QString& nom) {
        if (const auto j = jours_des_fichiers.find(nom); j != jours_des_fichiers.end()) return &j->second;
        for (const Lecture_fichier& lu : fl.lus)
            if (lu.f->nom == nom) {
                auto& jours = jours_des_fichiers[nom];
                for (const Ligne_de_fichier& o : lu.valides) jours[o.jour].insert(o.contenu);
                return &jours;
            }
        if (const auto l = laisse_nomme.find(nom); l != laisse_nomme.end()) {
            auto& jours = jours_des_fichiers[nom];
            for (const Ligne_de_fichier& o : Lignes_de(d, *const_cast<Fichier_depose*>(l->second)))
                jours[o.jour].insert(o.contenu);
            return &jours;
        }
        return nullptr;
    }
    bool Coherents(const QString& a, const QString& b) {
        const auto* ja = Jours_de(a);
        const auto* jb = Jours_de(b);
        if (!ja || !jb) return true;
        return Avant(*ja, *jb) || Avant(*jb, *ja);
    }

    std::set<QByteArray> pareilles;  // by content: lines read without anything of their own
    std::map<QString, Jours_lignes> jours_des_fichiers;
    std::map<QString, const Fichier_depose*> laisse_nomme;
    std::map<QByteArray, std::vector<size_t>> venues;  // by content: the files read that it came into
    std::map<QByteArray, std::vector<size_t>> places;  // by content: the files read that hold it
    std::optional<std::multimap<QByteArray, Fichier_depose*>> places_laissees;
};

// A held line (or one cut short) standing in a file left as it was: it follows into the copy of it
// noted there. Whether it did.
bool Suit_dans_un_laisse(Lieux& lieux, Placement& p,
                         std::optional<std::map<QString, std::vector<Ligne_memorisee>>>& copies_laissees,
                         const Lecture_fichier& lu, const Ligne_memorisee& m) {
    const auto [debut, fin] = lieux.Laisses_par_contenu().equal_range(m.ligne.contenu);
    for (auto it = debut; it != fin; ++it) {
        Fichier_depose* l = it->second;
        if (l->nom == lu.f->nom || !lieux.Meme_deplace(m.ligne.contenu, lu.f->nom, l->nom)) continue;
        if (!copies_laissees) copies_laissees.emplace();
        auto c = copies_laissees->find(l->nom);
        if (c == copies_laissees->end()) {
            std::vector<Ligne_memorisee> lignes = lieux.d.memoire.Lignes_ou_rien(l->nom);
            std::erase_if(lignes, [](const Ligne_memorisee& ligne) {
                return ligne.etat != Etat_ligne::Integree || ligne.ligne.groupe != Marque_copie();
            });
            c = copies_laissees->emplace(l->nom, std::move(lignes)).first;
        }
        for (auto copie = c->second.begin(); copie != c->second.end(); ++copie) {
            if (copie->ligne.contenu != m.ligne.contenu) continue;
            Ligne_memorisee suivie = m;
            suivie.ligne.fichier = l->nom;
            suivie.ligne.rang = copie->ligne.rang;
            suivie.ligne.numero = copie->ligne.numero;
            p.deplacements.push_back({m, suivie.ligne, copie->ligne});
            p.suivies.emplace_back(suivie, l);
            c->second.erase(copie);
            return true;
        }
    }
    return false;
}

// A line gone from its file (written again, emptied) whose bytes stand in another file found in the
// same run follows them, with its state: posted, held with its own reason and tonnage, or cut
// short. It becomes the line of that file that is new to it (a copy of the line there is replaced),
// its row moved there before anything is posted.
void Suit_les_lignes_parties(Lieux& lieux, Placement& p) {
    std::vector<Lecture_fichier>& lus = lieux.fl.lus;
    using Places = std::map<QByteArray, std::deque<std::pair<size_t, size_t>>>;  // by content: file read, line
    Places nouvelles, copies;  // the lines new (or in doubt) of each file read, and those noted as copies
    for (size_t y = 0; y < lus.size(); ++y) {
        const Lecture_fichier& lu = lus[y];
        for (size_t j = 0; j < lu.valides.size(); ++j) {
            const Rapprochement::Lue& rl = lu.r.lues[j];
            if (rl.rapport == Rapport_ligne::Nouvelle || rl.rapport == Rapport_ligne::Douteuse)
                nouvelles[lu.valides[j].contenu].push_back({y, j});
            else if (rl.rapport == Rapport_ligne::Meme) {
                const Ligne_memorisee& m = lu.memoire[*rl.memorisee];
                if (m.etat == Etat_ligne::Integree && m.ligne.groupe == Marque_copie())
                    copies[lu.valides[j].contenu].push_back({y, j});
            }
        }
    }
    std::optional<std::map<QString, std::vector<Ligne_memorisee>>> copies_laissees;
    // The first place in another file than `x` where the line may have gone.
    const auto prend = [&](auto& file, size_t x) -> std::optional<std::pair<size_t, size_t>> {
        for (auto it = file.begin(); it != file.end(); ++it)
            if (it->first != x &&
                lieux.Meme_deplace(lus[it->first].valides[it->second].contenu, lus[x].f->nom, lus[it->first].f->nom)) {
                const auto place = *it;
                file.erase(it);
                return place;
            }
        return std::nullopt;
    };
    for (size_t x = 0; x < lus.size(); ++x) {
        Lecture_fichier& lu = lus[x];
        for (size_t k = 0; k < lu.memoire.size(); ++k) {
            const Ligne_memorisee& m = lu.memoire[k];
            if (lu.r.retrouvees[k] || m.ligne.contenu.isEmpty()) continue;
            std::optional<std::pair<size_t, size_t>> place;
            std::optional<Ligne_de_fichier> remplace;
            if (auto n = nouvelles.find(m.ligne.contenu); n != nouvelles.end()) place = prend(n->second, x);
            if (!place)
                if (auto c = copies.find(m.ligne.contenu); c != copies.end()) {
                    place = prend(c->second, x);
                    if (place)
                        remplace = lus[place->first].memoire[*lus[place->first].r.lues[place->second].memorisee].ligne;
                }
            if (place) {
                Lecture_fichier& la = lus[place->first];
                const Ligne_de_fichier& o = la.valides[place->second];
                Ligne_memorisee suivie = m;
                suivie.ligne.fichier = o.fichier;
                suivie.ligne.rang = remplace ? remplace->rang : o.rang;
                suivie.ligne.numero = o.numero;
                suivie.ligne.archives = o.archives;
                p.deplacements.push_back({m, suivie.ligne, remplace});
                la.apparies[place->second] = suivie;
                lu.sorts[k] = Sort_memoire::Deplacee;
                continue;
            }
            if (m.etat == Etat_ligne::Integree || !lieux.Ailleurs(lu.f->nom, m.ligne.contenu)) continue;
            lu.sorts[k] = Sort_memoire::Ailleurs;
            if (Suit_dans_un_laisse(lieux, p, copies_laissees, lu, m)) lu.sorts[k] = Sort_memoire::Deplacee;
        }
    }
}

// A file dropped under the name of one archived: a line with the bytes of one of the archives'
// lines of its day is that line, posted already, or held there (then it follows).
void Reconnait_les_archivees(Fichiers_lus& fl, Placement& p) {
    for (Lecture_fichier& lu : fl.lus) {
        if (lu.archivees.empty()) continue;
        std::map<QByteArray, std::deque<size_t>> archivees;
        for (size_t a = 0; a < lu.archivees.size(); ++a) archivees[lu.archivees[a].ligne.contenu].push_back(a);
        for (size_t j = 0; j < lu.valides.size(); ++j) {
            if (lu.apparies[j] || lu.r.lues[j].rapport != Rapport_ligne::Nouvelle) continue;
            const auto a = archivees.find(lu.valides[j].contenu);
            if (a == archivees.end() || lu.valides[j].contenu.isEmpty()) continue;
            // A line without anything of its own is no line of a file the program took away
            // itself: a new batch alike one posted; of one taken away by the factory's IT (or
            // written over), it may be either: the user tells.
            const auto prise = std::find_if(a->second.begin(), a->second.end(), [&](size_t k) {
                return lu.valides[j].distincte || !Retire_par_le_programme(lu.archivees[k].ligne.fichier);
            });
            if (prise == a->second.end()) continue;
            const Ligne_memorisee& m = lu.archivees[*prise];
            a->second.erase(prise);
            if (m.etat == Etat_ligne::Integree && !lu.valides[j].distincte) {
                lu.connues_douteuses.insert(j);
                continue;
            }
            ++lu.du_nom;
            if (m.etat == Etat_ligne::Integree) {
                lu.connues[j] = true;
                continue;
            }
            Ligne_memorisee suivie = m;
            suivie.ligne.fichier = lu.valides[j].fichier;
            suivie.ligne.rang = lu.valides[j].rang;
            suivie.ligne.numero = lu.valides[j].numero;
            suivie.ligne.archives = lu.valides[j].archives;
            p.deplacements.push_back({m, suivie.ligne, std::nullopt});
            lu.apparies[j] = suivie;
        }
    }
}

// A line new to its file that no other reading placed (its bytes to weigh against the other files').
bool Candidate(const Lecture_fichier& lu, size_t j) {
    return !lu.valides[j].contenu.isEmpty() && lu.r.lues[j].rapport == Rapport_ligne::Nouvelle && !lu.apparies[j] &&
           !lu.connues[j] && lu.valides[j].numero > lu.copie_lue;
}

// By file read and content: its lines that stand for a batch of their own accounted for (read
// before, or decided below; not the start of a file that repeats another's, which stands for that
// file's lines), and the lines read of it before that it no longer holds (a rolling file's day
// gone): its copies taken before hold them still.
std::vector<std::map<QByteArray, int>> Lignes_prises(const std::vector<Lecture_fichier>& lus) {
    std::vector<std::map<QByteArray, int>> pris(lus.size());
    for (size_t x = 0; x < lus.size(); ++x)
        for (size_t j = 0; j < lus[x].valides.size(); ++j) {
            const Ligne_de_fichier& o = lus[x].valides[j];
            const bool copie = o.numero <= lus[x].copie_lue && (lus[x].r.lues[j].rapport == Rapport_ligne::Nouvelle ||
                                                                lus[x].r.lues[j].rapport == Rapport_ligne::Douteuse);
            if (!Candidate(lus[x], j) && !copie && !o.contenu.isEmpty()) ++pris[x][o.contenu];
        }
    for (size_t x = 0; x < lus.size(); ++x)
        for (size_t k = 0; k < lus[x].memoire.size(); ++k)
            if (!lus[x].r.retrouvees[k] && !lus[x].memoire[k].ligne.contenu.isEmpty())
                ++pris[x][lus[x].memoire[k].ligne.contenu];
    return pris;
}

// A line's bytes stand for one line, whichever of the factory's files hold them: a line new to its
// file with the bytes of a line read from another file (a copy of a file written again, sorted or
// rolled, that does not begin as it does; the start of a file read, then other lines), or that is
// new in another file read now too (a batch written into a file and its copy before any retrieval
// found either), is that line, noted as a copy; the first file read (those known first) has it.
// Lines alike another batch's are counted: a file that holds one more of them than its copy holds
// has one more batch. False when the own database cannot tell which files hold them (told).
bool Reconnait_les_doubles(Lieux& lieux) {
    std::vector<Lecture_fichier>& lus = lieux.fl.lus;
    std::vector<std::map<QByteArray, int>> pris = Lignes_prises(lus);
    // What the memory holds of those bytes, in the other files found now (asked only when lines
    // are new).
    std::set<QString> presents, lus_ici;
    for (const Fichier_depose& f : lieux.d.candidats) presents.insert(f.nom);
    for (const Lecture_fichier& lu : lus) lus_ici.insert(lu.f->nom);
    std::vector<QByteArray> a_chercher;
    for (const Lecture_fichier& lu : lus)
        for (size_t j = 0; j < lu.valides.size(); ++j)
            if (Candidate(lu, j)) a_chercher.push_back(lu.valides[j].contenu);
    std::multimap<QByteArray, QString> memorisees;
    if (!a_chercher.empty()) {
        std::sort(a_chercher.begin(), a_chercher.end());
        a_chercher.erase(std::unique(a_chercher.begin(), a_chercher.end()), a_chercher.end());
        try {
            memorisees = lieux.d.memoire.registre->Fichiers_des_contenus(a_chercher);
        } catch (const platform::Erreur_base& erreur) {
            Memoire_illisible(erreur);
            return false;
        }
    }
    // The files found and left as they were, by content: how many of their lines have it.
    std::map<QByteArray, std::map<QString, int>> laisses_pris;
    for (const auto& [contenu, nom] : memorisees)
        if (presents.count(nom) && !lus_ici.count(nom)) ++laisses_pris[contenu][nom];
    for (size_t x = 0; x < lus.size(); ++x) {
        Lecture_fichier& lu = lus[x];
        lu.doubles.assign(lu.valides.size(), false);
        lu.doubles_incertains.assign(lu.valides.size(), false);
        for (size_t j = 0; j < lu.valides.size(); ++j) {
            if (!Candidate(lu, j)) continue;
            const QByteArray& contenu = lu.valides[j].contenu;
            const QString& nom = lu.f->nom;
            int& ici = pris[x][contenu];
            // The files that may hold its batch: sure of it, or only by a tie that tells nothing.
            bool double_ = false, incertain = false;
            const auto autre_tient = [&](const QString& autre, int nombre) {
                if (autre == nom || nombre <= ici || !lieux.Meme_lot(contenu, nom, autre)) return;
                if (lieux.Pareille(contenu) &&
                    (lieux.id.incertains.count({nom, autre}) || lieux.id.incertains.count({autre, nom})))
                    incertain = true;
                else
                    double_ = true;
            };
            for (size_t y = 0; y < lus.size(); ++y) {
                if (y == x) continue;
                if (const auto p = pris[y].find(contenu); p != pris[y].end()) autre_tient(lus[y].f->nom, p->second);
            }
            if (const auto l = laisses_pris.find(contenu); l != laisses_pris.end())
                for (const auto& [autre, nombre] : l->second) autre_tient(autre, nombre);
            lu.doubles[j] = double_;
            lu.doubles_incertains[j] = !double_ && incertain;
            ++ici;
        }
    }
    return true;
}

}  // namespace

std::optional<Placement> Place_les_lignes(Depot_trouve& d, Identification& id, Fichiers_lus& fl) {
    Lieux lieux(d, id, fl);
    for (Lecture_fichier& lu : fl.lus) {
        const QString nom = lu.f->nom;
        lu.r = Rapproche(
            lu.memoire, lu.valides,
            [&](const Ligne_memorisee& m) { return lieux.Venue_ailleurs(nom, m.ligne.contenu); },
            lu.appartenance_douteuse, lu.autre_probable);
        lu.apparies.assign(lu.valides.size(), std::nullopt);
        lu.connues.assign(lu.valides.size(), false);
        lu.sorts.assign(lu.memoire.size(), Sort_memoire::Disparue);
    }
    Placement p;
    Suit_les_lignes_parties(lieux, p);
    Reconnait_les_archivees(fl, p);
    if (!Reconnait_les_doubles(lieux)) return std::nullopt;
    return p;
}

bool Note_deplacements(Depot_trouve& d, Placement& p) {
    if (p.deplacements.empty()) return true;
    try {
        d.memoire.registre->Deplace(p.deplacements);
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        platform::MsgBox(QStringLiteral("Les lignes passées d'un fichier de l'usine à un autre ne peuvent être "
                                        "notées dans la base USINES (") +
                         Premiere_ligne(e.description) +
                         QStringLiteral(") : aucun fichier n'est lu et rien n'est intégré."));
        return false;
    }
    for (const Registre_fichiers::Deplacement& deplacement : p.deplacements) {
        p.deplacees_de.insert(Identite_de(deplacement.de.ligne));
        Ecrit_journal(QStringLiteral("Ligne ") + QString::number(deplacement.de.ligne.numero) +
                      QStringLiteral(" du fichier ") + deplacement.de.ligne.fichier + QStringLiteral(" passée ligne ") +
                      QString::number(deplacement.vers.numero) + QStringLiteral(" du fichier ") +
                      deplacement.vers.fichier);
    }
    return true;
}

}  // namespace production::depot
