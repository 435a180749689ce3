#include "production/text_files/line_sorting.h"

#include "factories/record/factory_record.h"
#include "formula/codes/administrative_codes.h"
#include "formula/formulation/versions.h"
#include "platform/system/clock.h"
#include "platform/system/file_identity.h"
#include "platform/text/format.h"

namespace production::depot {

using factories::usine;

namespace {

// "la ligne 4 du fichier FABR01.DAT" (a file taken away is named as it was dropped).
QString Designation(const Ligne_de_fichier& l) {
    const QString fichier = Nom_vu(l.fichier);
    return (l.numero > 0 ? QStringLiteral("la ligne ") + QString::number(l.numero) + QStringLiteral(" du fichier ")
                         : QStringLiteral("une ligne du fichier ")) +
           fichier;
}

// "   (version 2, fabriquée le 10/12/2026 pour 3 tonnes)"
QString Detail(int32_t version, int32_t jour, double tonnes) {
    return Detail_tonnage(version, Jour_date(jour), tonnes);
}

// "tonne", "tonnes" with their figure.
QString Tonnes_texte(double tonnes) { return platform::CStr(tonnes) + QStringLiteral(" tonnes"); }

}  // namespace

QString Tri::Formule(const QString& code, int32_t version) {
    const QString cle = code + QLatin1Char('\n') + (wup ? QString::number(version) : QString());
    auto it = formules.find(cle);
    if (it != formules.end()) return it->second;
    QString formule;
    if (wup) {
        formule = formula::Renvoie_formule_par_code_usine(code, false);
        if (platform::Val(formule) != 0 &&
            !formula::Verifie_version_dans_systeme(int32_t(platform::Val(formule)), version))
            formule = QStringLiteral("0");
    } else if (usine.SAISIE_CODE_USINE) {
        formule = formula::Renvoie_formule_par_code_usine(code, true);
    } else {
        formule = formula::Renvoie_formule_par_code_gestion(code);
    }
    return formules.emplace(cle, formule).first->second;
}

QString Tri::Formule_de(const Ligne_de_fichier& o) { return lim ? o.formule : Formule(o.code, o.version); }

void Tri::A_integrer(const Ligne_de_fichier& o) {
    Ligne_tonnage l;
    l.code_usine = o.code;
    l.formule = Formule_de(o);
    l.version = o.version;
    l.date = Jour_date(o.jour);
    l.tonnes = o.tonnes;
    l.origines = {o};
    if (l.tonnes < 0)
        lecture.negatives.push_back(l);
    else
        Ajoute_production(lecture.lignes, l, wup, index_lignes);
}

void Tri::Interrompue(const Ligne_de_fichier& o) {
    Ligne_erreur& e = interrompues[{o.groupe, o.code, o.formule, o.version, o.jour}];
    if (e.origines.empty()) {
        e.genre = Genre_erreur::Integration_interrompue;
        e.code_usine = o.code;
        e.formule = Formule_de(o);
        e.version = QString::number(o.version);
        e.date = Jour_texte(o.jour);
        e.date_debut = e.date_fin = QStringLiteral("Inconnue");
    }
    e.origines.push_back(o);
    double tonnes = 0;
    for (const Ligne_de_fichier& l : e.origines) tonnes += l.tonnes;
    e.tonnes = platform::CStr(tonnes);
    e.quantite = Quantite_affichee(tonnes);
}

void Tri::Douteuse(const Ligne_de_fichier& o) {
    Ligne_erreur e;
    e.genre = Genre_erreur::Douteuse;
    e.doute = o.doute;
    e.code_usine = o.code;
    e.formule = Formule_de(o);
    e.version = QString::number(o.version);
    e.date = Jour_texte(o.jour);
    e.tonnes = platform::CStr(o.tonnes);
    e.quantite = Quantite_affichee(o.tonnes);
    e.date_debut = e.date_fin = QStringLiteral("Inconnue");
    e.origines = {o};
    e.messages << Designation(o).replace(0, 1, QLatin1Char('L')) + QStringLiteral(" (") + Genre_code() + o.code +
                      QStringLiteral(") ") + o.raison +
                      QStringLiteral(" ? Elle attend votre décision : cochez-la puis validez les lignes cochées.")
               << Detail(o.version, o.jour, o.tonnes);
    problemes << e.messages;
    lecture.douteuses.push_back(std::move(e));
}

void Tri::Retenue(const Ligne_de_fichier& o) {
    if (o.doute != Doute::Aucun)
        Douteuse(o);
    else
        A_integrer(o);
}

void Tri::A_revoir(const Ligne_memorisee& m) {
    if (m.etat == Etat_ligne::En_cours)
        Interrompue(m.ligne);
    else
        Retenue(m.ligne);
}

void Tri::Termine() {
    for (auto& [cle, e] : interrompues) {
        const Ligne_de_fichier& o = e.origines.front();
        e.messages << QStringLiteral("Intégration interrompue de ") + Designation(o) + QStringLiteral(" (") +
                          Genre_code() + o.code +
                          QStringLiteral(") : vérifiez dans ORBEN si son tonnage y est avant de la valider !")
                   << Detail(o.version, o.jour, platform::Val(e.tonnes));
        problemes << e.messages;
        lecture.interrompues.push_back(std::move(e));
    }
    interrompues.clear();
}

namespace {

// The rule that places the `i`-th line of a file read, the first whose evidence holds, in the
// table's order (reading_rules.h).
Place Place_de(const Lecture_fichier& lu, size_t i) {
    const Ligne_de_fichier& o = lu.valides[i];
    const Rapport_ligne rapport = lu.r.lues[i].rapport;
    if (lu.apparies[i]) return Place::Suit_ses_octets;
    if (o.numero <= lu.copie_lue && (rapport == Rapport_ligne::Nouvelle || rapport == Rapport_ligne::Douteuse))
        return Place::Copie_d_un_fichier_lu;
    if (lu.connues[i]) return Place::Ligne_de_l_archive;
    if (lu.doubles[i]) return Place::Double;
    if (lu.connues_douteuses.count(i) && o.tonnes != 0) return Place::Pareille_a_l_archive;
    if (!lu.doubles_incertains.empty() && lu.doubles_incertains[i] && o.tonnes != 0)
        return Place::Pareille_d_une_rotation;
    switch (rapport) {
        case Rapport_ligne::Meme: return Place::Meme_ligne;
        case Rapport_ligne::Retenue_corrigee: return Place::Retenue_corrigee;
        case Rapport_ligne::Douteuse: return Place::Changee_ou_autre;
        case Rapport_ligne::Nouvelle: break;
    }
    if (o.numero <= lu.copie_changee) return Place::Copie_puis_autre;
    if (lu.reprise) return Place::Reprise;
    return Place::Nouvelle;
}

// A line read and what it is, as the sorting of one file goes.
struct Tri_fichier {
    Tri& tri;
    Lecture_fichier& lu;
    Lecture_depot& lecture;
    int nouvelles = 0;

    Fichier_depose& f() { return *lu.f; }

    // A line of another file that followed its bytes here, as it was there.
    void Suit_ses_octets(Ligne_de_fichier& o, const Ligne_memorisee& m) {
        o.rang = m.ligne.rang;
        if (m.etat == Etat_ligne::Integree) {
            f().lignes.push_back(o);
        } else if (m.etat == Etat_ligne::En_cours) {
            f().lignes.push_back(o);
            tri.Interrompue(m.ligne);
        } else {
            o.groupe = m.ligne.groupe;
            o.doute = m.ligne.doute;
            o.raison = m.ligne.raison;
            f().lignes.push_back(o);
            tri.Retenue(o);
        }
    }
    // The same bytes as a line taken from another file: noted, neither posted nor asked.
    void Copie(const Ligne_de_fichier& o, Rapport_ligne rapport) {
        if (o.tonnes == 0 && rapport == Rapport_ligne::Nouvelle) return;
        f().lignes.push_back(o);
        Ligne_memorisee notee{o, Etat_ligne::Integree, o.tonnes};
        notee.ligne.groupe = Marque_copie();
        lecture.fin.ajoutees.push_back(notee);
    }
    // A line that waits for the user's decision, with the reason why.
    void Demande(Ligne_de_fichier& o, Doute doute, const QString& raison) {
        o.doute = doute;
        o.raison = raison;
        f().lignes.push_back(o);
        tri.Douteuse(o);
    }
    void Meme_ligne(Ligne_de_fichier& o, const Ligne_memorisee& m) {
        f().lignes.push_back(o);
        if (m.etat == Etat_ligne::Integree) {
            if (m.ligne.numero != o.numero || m.ligne.contenu != o.contenu || m.ligne.gabarit != o.gabarit) {
                Ligne_memorisee vue = m;
                vue.ligne.numero = o.numero;
                vue.ligne.contenu = o.contenu;
                vue.ligne.gabarit = o.gabarit;
                vue.tonnes_lues = o.tonnes;
                lecture.fin.vues.push_back(vue);
            }
        } else if (m.etat == Etat_ligne::En_cours) {
            Ligne_de_fichier e = m.ligne;
            e.numero = o.numero;
            tri.Interrompue(e);
        } else {
            o.groupe = m.ligne.groupe;
            o.doute = m.ligne.doute;
            o.raison = m.ligne.raison;
            f().lignes.back() = o;
            tri.Retenue(o);
        }
    }
    // Held back: posted again with what its file says now; 0, nothing to post.
    void Retenue_corrigee(Ligne_de_fichier& o, const Ligne_memorisee& m) {
        if (o.tonnes == 0) {
            tri.problemes << QStringLiteral("La ligne retenue ") + Genre_code() + o.code +
                                 QStringLiteral(" du fichier ") + f().nom +
                                 QStringLiteral(" n'a plus de quantité : elle est oubliée")
                          << Detail(o.version, o.jour, m.ligne.tonnes);
            lecture.fin.oubliees.push_back(m);
            return;
        }
        o.groupe = m.ligne.groupe;
        o.doute = m.ligne.doute;
        o.raison = m.ligne.raison;
        f().lignes.push_back(o);
        tri.Retenue(o);
    }
    // A line with the fields of a line posted (or cut short) of its file and another content.
    void Changee_ou_autre(Ligne_de_fichier& o, const Ligne_memorisee& m) {
        const double avant = m.etat == Etat_ligne::Integree ? m.ligne.tonnes : m.tonnes_lues;
        if (o.tonnes == 0) {
            // Nothing produced by it now: nothing to post; what was posted may need correcting.
            tri.problemes << QStringLiteral("Fichier ") + f().nom + QStringLiteral(", ligne ") +
                                 QString::number(o.numero) + QStringLiteral(" (") + Genre_code() + o.code +
                                 QStringLiteral(
                                     ") : une ligne de mêmes code, version et jour déjà intégrée "
                                     "pour ") +
                                 Tonnes_texte(avant) +
                                 QStringLiteral(
                                     " y dit maintenant 0 tonne : corrigez le tonnage dans ORBEN "
                                     "si besoin")
                          << Detail(o.version, o.jour, avant);
            return;
        }
        if (o.contenu == m.ligne.contenu) {
            Demande(o, Doute::Copie,
                    QStringLiteral("reprend la ligne ") + QString::number(m.ligne.numero) +
                        (m.etat == Etat_ligne::En_cours ? QStringLiteral(", dont l'intégration a été interrompue,")
                                                        : QStringLiteral(" déjà intégrée")) +
                        QStringLiteral(" d'un fichier de ce nom, qui ne garde pas les autres "
                                       "lignes lues de ce jour : la même ligne, ou une autre fabrication "
                                       "toute pareille"));
            return;
        }
        Demande(o, Doute::Ligne_changee,
                QStringLiteral("dit ") + Tonnes_texte(o.tonnes) +
                    QStringLiteral(" où une ligne de mêmes code, version et jour a été intégrée pour ") +
                    Tonnes_texte(avant) + QStringLiteral(" (sa ligne ") + QString::number(m.ligne.numero) +
                    QStringLiteral(") : correction de cette ligne, ou nouvelle fabrication"));
    }
    // A line new to its file, read before its lines were remembered one by one.
    void Reprise(Ligne_de_fichier& o) {
        const std::vector<qint64>& fins = lu.fins;
        const qint64 debut = size_t(o.numero) < fins.size() ? fins[size_t(o.numero) - 1] : f().fin;
        const qint64 bout = size_t(o.numero) < fins.size() ? fins[size_t(o.numero)] : f().fin;
        if (*lu.reprise && debut >= lu.taille_lue) {
            tri.A_integrer(o);
            return;
        }
        // Taken before (posted, or held then given back), or nobody can tell (a file rewritten
        // since, a line of which only the beginning was read): noted so.
        const bool integree = *lu.reprise && bout <= lu.taille_lue;
        Ligne_memorisee ajoutee{o, integree ? Etat_ligne::Integree : Etat_ligne::En_cours, o.tonnes};
        ajoutee.ligne.groupe = QStringLiteral("reprise");
        lecture.fin.ajoutees.push_back(ajoutee);
        if (!integree) tri.Interrompue(ajoutee.ligne);
    }

    void Trie(size_t i) {
        Ligne_de_fichier& o = lu.valides[i];
        const Rapprochement::Lue& rl = lu.r.lues[i];
        const Ligne_memorisee* m = rl.memorisee ? &lu.memoire[*rl.memorisee] : nullptr;
        const Place place = Place_de(lu, i);
        switch (place) {
            case Place::Suit_ses_octets: Suit_ses_octets(o, *lu.apparies[i]); return;
            case Place::Copie_d_un_fichier_lu:
            case Place::Ligne_de_l_archive:
            case Place::Double: Copie(o, rl.rapport); return;
            case Place::Pareille_a_l_archive:
                Demande(o, Doute::Copie,
                        QStringLiteral("reprend une ligne déjà intégrée du fichier de ce nom qui l'a précédé, "
                                       "emporté ou remplacé depuis : cette ligne remise, ou une autre fabrication "
                                       "toute pareille"));
                return;
            case Place::Pareille_d_une_rotation:
                Demande(o, Doute::Copie,
                        QStringLiteral("est pareille à une ligne d'un autre fichier de ses rotations, que seule cette "
                                       "ligne lie à celui-ci : la même fabrication, ou une autre toute pareille"));
                return;
            case Place::Meme_ligne: Meme_ligne(o, *m); return;
            case Place::Retenue_corrigee: Retenue_corrigee(o, *m); return;
            case Place::Changee_ou_autre: Changee_ou_autre(o, *m); return;
            case Place::Copie_puis_autre:
            case Place::Reprise:
            case Place::Nouvelle: break;
        }
        if (o.tonnes == 0) return;  // nothing produced, nothing to remember
        ++nouvelles;
        f().lignes.push_back(o);
        if (place == Place::Copie_puis_autre) {
            o.doute = Doute::Copie;
            o.raison = QStringLiteral("reprend la ligne ") + QString::number(o.numero) +
                       QStringLiteral(" du fichier ") + lu.copie_de +
                       (lu.copie_incertaine
                            ? QStringLiteral(", toute pareille, sans que rien dise si l'un des deux fichiers est "
                                             "la copie de l'autre : la même fabrication, ou une autre")
                            : QStringLiteral(", déjà lu, puis ce fichier continue autrement : copie de ce "
                                             "fichier, ou autre fabrication"));
            f().lignes.back() = o;
            tri.Douteuse(o);
        } else if (place == Place::Reprise) {
            Reprise(o);
        } else {
            tri.A_integrer(o);
        }
    }
};

// The lines of one file read, each as what it is, then the lines remembered that the file no longer
// holds. Posted ones stay remembered, so that none is posted again if it comes back (a file read
// while the factory rewrote it); so do those whose posting was cut short, held for the user until he
// has settled them: whether they are in is unknown. A held line that went into another file found
// now went with its bytes; one in no file any more (a rolling file that dropped its day, a file
// rewritten without it) stays the user's as remembered, as a line of a file taken away does, until
// he settles it: a return forgotten at night would never be posted.
void Trie_le_fichier(Lecture_fichier& lu, Tri& tri, const Dossiers_lecture& dossiers) {
    Tri_fichier t{tri, lu, tri.lecture};
    for (size_t i = 0; i < lu.valides.size(); ++i) t.Trie(i);
    Fichier_depose& f = *lu.f;
    if (!lu.archivees.empty() && lu.du_nom > 0)
        tri.problemes << QStringLiteral("Le fichier ") + f.nom +
                             QStringLiteral(" porte le nom d'un fichier déjà intégré et archivé le ") +
                             lu.archive_le.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" : ") +
                             QString::number(lu.du_nom) +
                             QStringLiteral(" de ses lignes y étaient déjà (elles ne sont pas intégrées à nouveau), ") +
                             QString::number(t.nouvelles) + QStringLiteral(" ligne(s) nouvelle(s)");
    for (size_t k = 0; k < lu.memoire.size(); ++k) {
        const Ligne_memorisee& m = lu.memoire[k];
        if (lu.r.retrouvees[k] || m.etat == Etat_ligne::Integree || lu.sorts[k] == Sort_memoire::Deplacee) continue;
        tri.A_revoir(m);
    }
    if (lu.illisible && dossiers.retire)
        tri.problemes << QStringLiteral("Le fichier ") + f.nom + QStringLiteral(" reste dans ") + dossiers.depot +
                             QStringLiteral(
                                 " tant que toutes ses lignes ne sont pas lisibles : corrigez-le "
                                 "(\"Visualiser un fichier\")");
}

}  // namespace

void Trie_les_lignes(Fichiers_lus& fl, Tri& tri, const Dossiers_lecture& dossiers, const Suivi& suivi) {
    for (Lecture_fichier& lu : fl.lus) {
        Trie_le_fichier(lu, tri, dossiers);
        suivi.Etat(QStringLiteral("Récup ") + QString::number(tri.lecture.lignes.size()));
    }
}

void Note_les_fichiers_lus(Depot_trouve& d, const Identification& id, const Fichiers_lus& fl, Lecture_depot& lecture) {
    for (const Lecture_fichier& lu : fl.lus) {
        Fichier_depose& f = *lu.f;
        Fichier_memorise lu_memorise;
        lu_memorise.nom = f.nom;
        lu_memorise.taille = f.fin;
        lu_memorise.empreinte =
            f.fin == f.octets.size() ? Empreinte(f) : platform::Empreinte_sha256(f.octets.left(f.fin));
        lu_memorise.date_fichier = f.date;
        lu_memorise.date_lecture = lu.lus_depuis.isValid() ? lu.lus_depuis : platform::Maintenant();
        lu_memorise.taille_totale = f.octets.size();
        lu_memorise.empreinte_totale = Empreinte(f);
        lu_memorise.identite = f.identite;
        lu_memorise.nb_lignes = f.nb_lignes;
        lu_memorise.chaine = f.nb_lignes > 0 ? f.chaines.back() : QByteArray();
        // A last line left as the start of another file's line: nothing in it is to read until it changes.
        lu_memorise.complet = !f.garde || (lu.entamee && !lu.illisible);
        lu_memorise.jour = d.format.wup ? Jour_entier(lu.jour) : 0;
        if (const auto p = id.precedents.find(f.nom); p != id.precedents.end())
            lu_memorise.precedent = p->second;
        else if (const Fichier_memorise* connu = d.memoire.Memorise(f.nom))
            lu_memorise.precedent = connu->precedent;
        else
            lu_memorise.precedent = Generation_de(d, f.nom);
        lecture.fin.fichiers.push_back(lu_memorise);
    }
    for (const Lecture_fichier& lu : fl.lus) lecture.fichiers.push_back(std::move(*lu.f));
}

void Reprend_les_retenues(Depot_trouve& d, const Placement& p, const Fichiers_lus& fl, const Non_lus& non_lus,
                          Tri& tri) {
    // The held lines that followed their bytes into a file left as it was.
    for (const auto& [m, l] : p.suivies) tri.A_revoir(m);
    for (const Ligne_memorisee& m : d.memoire.a_revoir) {
        const auto lu = fl.jours_lus.find(m.ligne.fichier);
        // A WUP name read this year: its lines of another year are those of a file gone.
        if (lu != fl.jours_lus.end() && (!d.format.wup || lu->second == m.ligne.jour)) continue;
        if (non_lus.noms.count(m.ligne.fichier) || p.deplacees_de.count(Identite_de(m.ligne))) continue;
        tri.A_revoir(m);
    }
}

}  // namespace production::depot
