#include "production/text_files/file_reading.h"

#include <algorithm>

#include "foundation/startup/journal.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/system/file_identity.h"
#include "platform/system/system_info.h"
#include "platform/text/textfile.h"

namespace production::depot {

using foundation::Ecrit_journal;
using foundation::Journalise_erreur;

namespace {

// The copy of a dropped file read in the work folder, read: one that stays is replaced at the
// next reading of that file (journaled).
void Retire_copie(const QString& copie) {
    if (!platform::Efface_fichier(copie))
        Ecrit_journal(QStringLiteral("Copie non supprimée : ") + copie + QStringLiteral(" (") +
                      platform::Erreur_ecriture() + QLatin1Char(')'));
}

// The chains of the files read in this run, at each of their lines, with the count of their
// lines: a file whose lines repeat from its start those of one of them is a copy.
struct Lue_de {
    QString nom;
    int32_t ligne, lignes;
};

// What the reading of the files keeps from one file to the next.
struct Etat_lecture {
    std::map<QByteArray, Lue_de> chaines_lues;
    // The files left as they were last read are not read again; a copy of a part of one is told all
    // the same: the chains of those that begin with the first line of a file to check are taken
    // then, each once (a copy begins with its file's first line).
    std::optional<std::multimap<QByteArray, Fichier_depose*>> premieres;  // by their first line's chain
    // The files remembered, by the count and chain of their whole lines, in their order: the file a
    // copy repeats is found at once, however many were archived. A file taken back from its archive
    // below keeps the name the user sees.
    std::multimap<std::pair<int32_t, QByteArray>, const Fichier_memorise*> par_chaine;
    std::set<QString> en_cours_de;  // the files with lines being posted
};

void Prend_laisses(Depot_trouve& d, Fichiers_lus& fl, Etat_lecture& e, const Fichier_depose& f) {
    if (f.nb_lignes == 0 || fl.laisses.empty()) return;
    if (!e.premieres) {
        e.premieres.emplace();
        for (Fichier_depose* l : fl.laisses) {
            const qsizetype fin = l->octets.indexOf('\n');
            const Lignes_entieres premiere =
                Decoupe_lignes_entieres(fin < 0 ? l->octets : l->octets.left(fin + 1), true);
            if (!premiere.lignes.isEmpty())
                e.premieres->emplace(Chaine_suivante(Graine(d, *l), premiere.lignes.front()), l);
        }
    }
    const auto [debut, fin] = e.premieres->equal_range(f.chaines.front());
    for (auto it = debut; it != fin; ++it) {
        const Fichier_depose& l = Avec_chaines(d, *it->second);
        for (int32_t k = 1; k <= l.nb_lignes; ++k)
            e.chaines_lues.emplace(l.chaines[size_t(k - 1)], Lue_de{l.nom, k, l.nb_lignes});
    }
    e.premieres->erase(debut, fin);
}

// The file of the mask, other than `f`, with a whole line that begins with the bytes of `f`'s
// last line without its end (from `fin`), if any.
QString Entamee_ailleurs(Depot_trouve& d, Identification& id, const Fichier_depose& f, qint64 fin) {
    QByteArray debut = f.octets.mid(fin);
    while (debut.endsWith('\x1a') || debut.endsWith('\r')) debut.chop(1);
    if (debut.trimmed().isEmpty()) return {};
    // Without anything of the factory's own, the start of a line is that of any batch alike: a
    // copy of this file only under a name its rotation gives.
    Ligne_lue partielle;
    partielle.texte = QString::fromLatin1(debut);
    const bool distincte = Distincte(d.format, partielle);
    for (const Fichier_depose& g : d.candidats) {
        if (&g == &f || (!distincte && !Parents(d, id.liens, f.nom, g.nom))) continue;
        const qsizetype derniere = g.octets.lastIndexOf('\n');
        // The start of a line there, not that whole line (a line whole but for its line end is one).
        for (qsizetype p = g.octets.indexOf(debut); p >= 0 && p + debut.size() <= derniere;
             p = g.octets.indexOf(debut, p + 1)) {
            const char suivant = g.octets[p + debut.size()];
            if (suivant == '\r' || suivant == '\n') continue;
            if (p == 0 || g.octets[p - 1] == '\n' || (p == 3 && g.octets.startsWith("\xEF\xBB\xBF"))) return g.nom;
        }
    }
    return {};
}

// A last line without its line end is whole once its file has stayed as it is long enough (many
// exporters write no line end after their last line): until then the factory may still be writing
// it. One that is the start of a whole line of another file of the mask is no line (a nightly copy
// taken while the factory wrote that line, which it finished in its own file): nothing will finish
// it, and it is left unread, with nothing to say, as long as its file stays so.
void Lit_la_derniere_ligne(Depot_trouve& d, Identification& id, Lecture_fichier& lu, const Fichier_memorise* connu,
                           bool meme_octets, Lecture_depot& lecture) {
    Fichier_depose& f = *lu.f;
    lu.entieres = Decoupe_lignes_entieres(f.octets);
    if (!lu.entieres.reste) return;
    bool lire = false;
    if (meme_octets && connu->complet) {
        // Read so already: as a line (every byte of the file taken), or left as such a start.
        lire = connu->taille == f.octets.size();
        lu.entamee = !lire;
    } else if (const QString autre = Entamee_ailleurs(d, id, f, lu.entieres.fin); !autre.isEmpty()) {
        lu.entamee = true;
        Ecrit_journal(QStringLiteral("Fichier ") + f.nom +
                      QStringLiteral(" : sa dernière ligne, non terminée, est le début d'une ligne du fichier ") +
                      autre + QStringLiteral(" : elle n'est pas lue"));
    } else {
        // Counted on this workstation's clock alone, from its first run that found these very
        // bytes (noted when the run ends): another workstation's clock may be minutes apart, and a
        // time it noted would cut the wait short (or start it over at each of its runs).
        QDateTime vue;
        try {
            vue = d.memoire.registre->Premiere_vue(lecture.fin.poste, Empreinte(f), lu.lus_depuis);
        } catch (const platform::Erreur_base& erreur) {
            // Counted from now: a later run reads it.
            Journalise_erreur(erreur);
        }
        if (!vue.isValid()) vue = platform::Maintenant();
        lire = vue.secsTo(platform::Maintenant()) >= secondes_derniere_ligne;
        if (!lire) lecture.fin.premieres_vues.emplace(Empreinte(f), vue);
    }
    if (lire) lu.entieres = Decoupe_lignes_entieres(f.octets, true);
}

// Whether the file's first `k` lines hold one whose bytes tell its batch from any other: only then
// do they say, by themselves, that the file repeats another's (a copy, an archive put back, the
// file of that name taken away): lines of fixed-size batches without a number of theirs are new
// batches as well.
bool Debut_distinct(const Format_depot& format, const std::vector<Ligne_lue>& lues, int32_t k) {
    return k < 0 || std::any_of(lues.begin(), lues.end(), [&](const Ligne_lue& l) {
               return l.numero <= k && l.probleme.isEmpty() && Distincte(format, l);
           });
}

// Its lines as remembered (a WUP file's of its day alone: the name comes back each year); a file
// dropped again under the name of one taken away, that begins with what that one held, takes its
// memory back (`connu` then its row, `dernier` the last archive of its name otherwise). Whether
// lines were remembered under its name goes to `lignes_connues`. False when the own database cannot
// tell (the file told unread).
bool Memoire_du_fichier(Depot_trouve& d, Lecture_fichier& lu, Fichier_memorise*& connu,
                        const Fichier_memorise*& dernier, bool& lignes_connues, const std::vector<Ligne_lue>& lues,
                        Non_lus& non_lus) {
    Fichier_depose& f = *lu.f;
    const auto du_jour = [&] {
        if (d.format.wup)
            std::erase_if(lu.memoire, [&](const Ligne_memorisee& m) { return m.ligne.jour != Jour_entier(lu.jour); });
    };
    try {
        lu.memoire = d.memoire.registre->Lignes_du_fichier(f.nom);
    } catch (const platform::Erreur_base& erreur) {
        Journalise_erreur(erreur);
        non_lus.Ajoute(f.nom, QStringLiteral("Ce qui a été intégré du fichier ") + f.nom +
                                  QStringLiteral(" ne peut être lu dans la base USINES (") +
                                  Premiere_ligne(erreur.description) + QStringLiteral(") : il n'est pas lu"));
        return false;
    }
    // Remembered without a line (read empty, or its only line still being written): nothing of
    // it stands in the way of a file of its name taken away before.
    const bool sans_lignes = lu.memoire.empty() && connu && connu->taille_totale >= 0;
    du_jour();
    lignes_connues = !lu.memoire.empty();
    if (lignes_connues || (connu && !sans_lignes)) return true;
    // Dropped again: a file that begins with what a file of that name taken away held is that
    // file, grown or as it was; its lines are those remembered.
    Fichier_memorise* ancien = nullptr;
    for (Fichier_memorise& m : d.memoire.fichiers) {
        if (!m.nom.startsWith(f.nom + QLatin1Char('/'))) continue;
        if (!dernier || m.date_lecture > dernier->date_lecture) dernier = &m;
        if (Continue_de(f, m) && (Debut_distinct(d.format, lues, m.nb_lignes) || !Retire_par_le_programme(m.nom)) &&
            (!ancien || m.date_lecture > ancien->date_lecture))
            ancien = &m;
    }
    if (!ancien) return true;
    lu.remis = true;
    // Its lines alike other batches': the file put back, or the next one the factory began under
    // that name whose batches happen to be alike; the user tells.
    if (!Debut_distinct(d.format, lues, ancien->nb_lignes)) lu.appartenance_douteuse = true;
    try {
        d.memoire.registre->Rouvre(ancien->nom, f.nom);
        lu.memoire = d.memoire.registre->Lignes_du_fichier(f.nom);
    } catch (const platform::Erreur_base& erreur) {
        Journalise_erreur(erreur);
        non_lus.Ajoute(f.nom, QStringLiteral("Le fichier ") + f.nom +
                                  QStringLiteral(" a déjà été déposé ; la base USINES ne peut le noter (") +
                                  Premiere_ligne(erreur.description) + QStringLiteral(") : il n'est pas lu"));
        return false;
    }
    du_jour();
    Ecrit_journal(QStringLiteral("Fichier ") + f.nom +
                  QStringLiteral(" déjà déposé : seules ses lignes nouvelles sont intégrées"));
    // The row without a line of its name went (Rouvre): no name is its.
    if (connu) connu->nom.clear();
    d.memoire.Suit_noms({{ancien->nom, f.nom}});
    connu = d.memoire.Memorise(f.nom);
    dernier = nullptr;
    return true;
}

// A file that begins with exactly what was read of another file (or with the whole of one read in
// this run, or that is a part of one from its start) repeats lines taken already: a copy, or a file
// rotated by copying it; those lines are the lines read, noted as such, never posted nor asked
// about. One that repeats only a part of another's lines and then goes on otherwise, which no
// rotation does, has those lines held for the user.
void Reconnait_la_copie(Depot_trouve& d, Identification& id, Fichiers_lus& fl, Etat_lecture& e, Lecture_fichier& lu,
                        const std::vector<Ligne_lue>& lues) {
    Fichier_depose& f = *lu.f;
    const auto debut_distinct = [&](int32_t k) { return Debut_distinct(d.format, lues, k); };
    Prend_laisses(d, fl, e, f);
    for (int32_t k = f.nb_lignes; k >= 1 && lu.copie_lue == 0 && !lu.copie_incertaine; --k) {
        const auto [debut, fin] = e.par_chaine.equal_range({k, f.chaines[size_t(k - 1)]});
        for (auto m = debut; m != fin; ++m)
            if (Nom_vu(m->second->nom) != f.nom && (debut_distinct(k) || Parents(d, id.liens, f.nom, m->second->nom))) {
                lu.copie_de = Nom_vu(m->second->nom);
                // Alike lines alone, between files that nothing read before ties: the user decides.
                if (!debut_distinct(k) && (id.incertains_sans_lecture.count({f.nom, lu.copie_de}) ||
                                           id.incertains_sans_lecture.count({lu.copie_de, f.nom}))) {
                    lu.copie_changee = k;
                    lu.copie_incertaine = true;
                } else {
                    lu.copie_lue = k;
                }
                break;
            }
    }
    for (int32_t k = f.nb_lignes; k > lu.copie_lue && !lu.copie_incertaine; --k) {
        const auto l = e.chaines_lues.find(f.chaines[size_t(k - 1)]);
        if (l == e.chaines_lues.end() || (!debut_distinct(k) && !Parents(d, id.liens, f.nom, l->second.nom))) continue;
        if (!debut_distinct(k) &&
            (id.incertains.count({f.nom, l->second.nom}) || id.incertains.count({l->second.nom, f.nom}))) {
            lu.copie_changee = k;
            lu.copie_incertaine = true;
        } else if (k == f.nb_lignes || k == l->second.lignes) {
            lu.copie_lue = k;
        } else {
            lu.copie_changee = k;
        }
        lu.copie_de = l->second.nom;
        break;
    }
    if (lu.copie_lue > 0)
        Ecrit_journal(QStringLiteral("Fichier ") + f.nom + QStringLiteral(" : copie de ") + lu.copie_de +
                      QStringLiteral(", déjà lu (") + QString::number(lu.copie_lue) +
                      QStringLiteral(" ligne(s) ; seules les suivantes sont intégrées)"));
}

// The lines read that carry a production (those that do not fit their format told, their file kept
// where it is), and, for a file dropped under the name of a file read and archived and not going on
// from it, the lines of that name's archives of their days, against which its lines are matched as
// a file written again is against what was read of it. False when the own database cannot tell
// (the file told unread).
bool Lignes_lues(Depot_trouve& d, Lecture_fichier& lu, const Fichier_memorise* dernier,
                 const std::vector<Ligne_lue>& lues, Non_lus& non_lus, QStringList& problemes) {
    Fichier_depose& f = *lu.f;
    const QByteArray graine_lignes = Graine(d, f);
    std::set<int32_t> jours;
    for (const Ligne_lue& lue : lues) {
        if (!lue.probleme.isEmpty()) {
            problemes << Probleme_ligne(f.nom, lue);
            f.garde = lu.illisible = true;
            continue;
        }
        lu.valides.push_back(Ligne_de(f.nom, lue, Contenu_lu(d.format.wup, graine_lignes, lu.entieres.lignes, lue),
                                      Gabarit_lu(d.format, graine_lignes, lu.entieres.lignes, lue), f.archives));
        lu.valides.back().distincte = Distincte(d.format, lue);
        jours.insert(lu.valides.back().jour);
    }
    if (!dernier) return true;
    lu.archive_le = dernier->date_lecture;
    try {
        const QStringList noms = Archives_du_nom(d.memoire.fichiers, f.nom);
        const std::set<QString> archives(noms.begin(), noms.end());
        for (int32_t jour : jours)
            for (Ligne_memorisee& m : d.memoire.registre->Lignes_du_jour(archives, jour))
                lu.archivees.push_back(std::move(m));
    } catch (const platform::Erreur_base& erreur) {
        Journalise_erreur(erreur);
        non_lus.Ajoute(f.nom, QStringLiteral("Ce qui a été intégré des fichiers archivés sous le nom ") + f.nom +
                                  QStringLiteral(" ne peut être lu dans la base USINES (") +
                                  Premiere_ligne(erreur.description) + QStringLiteral(") : il n'est pas lu"));
        return false;
    }
    return true;
}

// One file read: nothing when it is left as it was last read, or cannot be read (told).
std::optional<Lecture_fichier> Lit_le_fichier(Depot_trouve& d, Identification& id, const Dossiers_lecture& dossiers,
                                              Fichiers_lus& fl, Etat_lecture& e, Fichier_depose& f, Non_lus& non_lus,
                                              QStringList& problemes, Lecture_depot& lecture) {
    Fichier_memorise* connu = d.memoire.Memorise(f.nom);
    const bool meme_octets = Memes_octets(f, connu);
    // As it was read, every line of it read: nothing in it is new. Its held lines are shown with
    // those of the files gone. Files taken away once read are read to be taken. (Lines of it claimed
    // by a run stopped before it noted the file are read again with it: they may have gone with the
    // night's rotation into another file.)
    if (meme_octets && connu->complet && !dossiers.retire && !id.appartenance_douteuse.count(f.nom) &&
        !e.en_cours_de.count(f.nom) && !id.suivis.count(f.nom)) {
        fl.laisses.push_back(&f);
        return std::nullopt;
    }
    // Read from its copy in the work folder, as the factories' files always were.
    const QString copie = dossiers.travail + f.nom_propre;
    if (!dossiers.sur_place && !platform::Ecrit_fichier_octets(copie, f.octets)) {
        non_lus.Ajoute(f.nom, QStringLiteral("Le fichier ") + f.nom + QStringLiteral(" n'a pu être copié dans ") +
                                  dossiers.travail + QStringLiteral(" : il n'est pas lu et reste dans ") +
                                  dossiers.depot);
        return std::nullopt;
    }
    Lecture_fichier lu;
    lu.f = &f;
    // Since when the retrievals have found these very bytes: the first that read them, on its
    // clock (this workstation's may be minutes apart).
    lu.lus_depuis = meme_octets ? connu->date_lecture : QDateTime();
    lu.appartenance_douteuse = id.appartenance_douteuse.count(f.nom) > 0;
    lu.autre_probable = lu.appartenance_douteuse && id.autre_fichier_probable.count(f.nom) > 0;
    if (d.format.wup) {
        const auto j = Jour_wup(d, f);
        if (!j) {
            if (!dossiers.sur_place) Retire_copie(copie);
            non_lus.Ajoute(f.nom, QStringLiteral("Le fichier ") + f.nom +
                                      QStringLiteral(" ne porte pas de date lisible dans son nom : il n'est pas lu"));
            return std::nullopt;
        }
        lu.jour = *j;
    }
    Lit_la_derniere_ligne(d, id, lu, connu, meme_octets, lecture);
    const Lignes_entieres& entieres = lu.entieres;
    if (!dossiers.sur_place) Retire_copie(copie);
    f.fin = entieres.fin;
    // Taken already, on the same lines, when no line is left to be written.
    if (entieres.reste || !d.chaines_prises.count(&f)) Chaines_de(d, f, entieres);
    if (entieres.reste) f.garde = true;
    if (entieres.reste && !lu.entamee) {
        ++lecture.en_attente;
        problemes << QStringLiteral("Fichier ") + f.nom +
                         QStringLiteral(" : sa dernière ligne n'est pas terminée (l'usine l'écrit encore ?), ") +
                         Attente_derniere_ligne();
    }
    const std::vector<Ligne_lue> lues = Lignes_du_format(d.format, entieres.lignes, lu.jour);
    const Fichier_memorise* dernier = nullptr;
    bool lignes_connues = false;
    if (!Memoire_du_fichier(d, lu, connu, dernier, lignes_connues, lues, non_lus)) return std::nullopt;
    if (lu.remis) id.regles[f.nom] = Regle::Remis_sous_son_nom;
    Reconnait_la_copie(d, id, fl, e, lu, lues);
    f.archives = Archives_du_nom(d.memoire.fichiers, f.nom);
    fl.jours_lus[f.nom] = d.format.wup ? Jour_entier(lu.jour) : 0;
    // Read before its lines were remembered one by one: the bytes then read were taken; when the
    // file no longer begins with them, nobody can tell which of its lines were.
    if (!lignes_connues && connu && connu->taille_totale < 0) {
        lu.reprise = connu->taille >= 0 && connu->taille <= f.octets.size() &&
                     platform::Empreinte_sha256(f.octets.left(connu->taille)) == connu->empreinte;
        lu.taille_lue = connu->taille;
        lu.fins = Fins_de_lignes(f.octets, f.fin);
    }
    if (!Lignes_lues(d, lu, dernier, lues, non_lus, problemes)) return std::nullopt;
    for (int32_t k = 1; k <= f.nb_lignes; ++k)
        e.chaines_lues.emplace(f.chaines[size_t(k - 1)], Lue_de{f.nom, k, f.nb_lignes});
    return lu;
}

}  // namespace

Fichiers_lus Lit_les_fichiers(Depot_trouve& d, Identification& id, const Dossiers_lecture& dossiers, Non_lus& non_lus,
                              QStringList& problemes, Lecture_depot& lecture) {
    // The files known first, so that a copy is told against what its original holds now.
    std::stable_partition(d.candidats.begin(), d.candidats.end(),
                          [&](const Fichier_depose& f) { return d.memoire.Memorise(f.nom) != nullptr; });
    Fichiers_lus fl;
    Etat_lecture e;
    for (const Fichier_memorise& m : d.memoire.fichiers)
        if (m.nb_lignes > 0) e.par_chaine.emplace(std::pair{m.nb_lignes, m.chaine}, &m);
    for (const Ligne_memorisee& m : d.memoire.a_revoir)
        if (m.etat == Etat_ligne::En_cours) e.en_cours_de.insert(m.ligne.fichier);
    lecture.fin.poste = platform::Nom_machine();
    for (Fichier_depose& f : d.candidats) {
        std::optional<Lecture_fichier> lu = Lit_le_fichier(d, id, dossiers, fl, e, f, non_lus, problemes, lecture);
        if (!lu) continue;
        fl.lus.push_back(std::move(*lu));
    }
    return fl;
}

}  // namespace production::depot
