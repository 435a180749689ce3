#include "production/text_files/drop_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "factories/record/factory_record.h"
#include "formula/codes/administrative_codes.h"
#include "formula/formulation/versions.h"
#include "foundation/services/file_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/system/file_names.h"
#include "platform/system/raw_file_names.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "production/text_files/production_files.h"

namespace production {

using factories::usine;
using foundation::Ecrit_journal;
using foundation::Journalise_erreur;

namespace {

// The copy of a dropped file read in the work folder, read: one that stays is replaced at the
// next reading of that file (journaled).
void Retire_copie(const QString& copie) {
    if (!platform::Efface_fichier(copie))
        foundation::Ecrit_journal(QStringLiteral("Copie non supprimée : ") + copie + QStringLiteral(" (") +
                                  platform::Erreur_ecriture() + QLatin1Char(')'));
}


QString Premiere_ligne(const QString& texte) { return texte.section(QLatin1Char('\n'), 0, 0).trimmed(); }

// Two folder values that name the same folder (links and "./" included).
bool Meme_dossier(const QString& a, const QString& b) {
    const auto chemin = [](const QString& d) {
        const QFileInfo f(d);
        const QString canonique = f.canonicalFilePath();
        return canonique.isEmpty() ? QDir::cleanPath(f.absoluteFilePath()) : canonique;
    };
    return chemin(a) == chemin(b);
}

int32_t Jour_entier(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }
QDate Jour_date(int32_t j) { return QDate(j / 10000, (j / 100) % 100, j % 100); }
QString Jour_texte(int32_t j) { return Jour_date(j).toString(QStringLiteral("dd/MM/yyyy")); }

// "la ligne 4 du fichier FABR01.DAT" (a file taken away is named as it was dropped).
QString Designation(const Ligne_de_fichier& l) {
    const QString fichier = l.fichier.section(QLatin1Char('/'), 0, 0);
    return (l.numero > 0 ? QStringLiteral("la ligne ") + QString::number(l.numero) + QStringLiteral(" du fichier ")
                         : QStringLiteral("une ligne du fichier ")) +
           fichier;
}

// "   (version 2, fabriquée le 10/12/2026 pour 3 tonnes)"
QString Detail(int32_t version, int32_t jour, double tonnes) {
    return Detail_tonnage(version, Jour_date(jour), tonnes);
}

// A line's identity, to find it among thousands remembered (a rolling file's lines stay remembered).
using Identite = std::tuple<QString, QString, QString, int32_t, int32_t, int32_t>;
Identite Identite_de(const Ligne_de_fichier& l) { return {l.fichier, l.code, l.formule, l.version, l.jour, l.rang}; }

// A line read, by its identity in its file: `rangs` counts the lines of each fields met so far.
Ligne_de_fichier Ligne_identifiee(const QString& fichier, const Ligne_lue& lue,
                                  std::map<std::tuple<QString, QString, int32_t, int32_t>, int32_t>& rangs,
                                  const QStringList& archives = {}) {
    Ligne_de_fichier o;
    o.fichier = fichier;
    o.archives = archives;
    o.code = lue.code.trimmed();
    o.formule = lue.formule;
    o.version = lue.version;
    o.jour = Jour_entier(lue.date);
    o.rang = rangs[{o.code, o.formule, o.version, o.jour}]++;
    o.tonnes = lue.tonnes;
    o.numero = lue.numero;
    return o;
}

// The byte after each line of the file's whole lines, by line number (from 1).
std::vector<qint64> Fins_de_lignes(const QByteArray& octets, qint64 fin) {
    std::vector<qint64> fins{0};
    for (qsizetype i = 0; i < fin; ++i)
        if (octets[i] == '\n') fins.push_back(i + 1);
    return fins;
}

}  // namespace

std::optional<Lecture_depot> Lit_fichiers_production(const Suivi& suivi, QStringList& problemes) {
    Lecture_depot lecture;
    const QString type = usine.FORMAT_RECUP_TEXTE_USINE.trimmed();
    const bool frmm = type == QLatin1String("FRMM"), lim = type == QLatin1String("LIM"),
               wup = type == QLatin1String("WUP");
    if (!frmm && !lim && !wup) return lecture;
    const QString depot = platform::Avec_separateur_final(usine.CHEMIN_RECUP_USINE);
    const QString travail = platform::Avec_separateur_final(foundation::REP_TEMP);
    const bool sur_place = Meme_dossier(depot, travail);
    if (usine.SUPPRESSION_FICHIERS_USINE && sur_place) {
        platform::MsgBox(
            QStringLiteral("ATTENTION : le chemin de récup ne doit pas être le même que le répertoire temporaire !"));
        return std::nullopt;
    }
    if (depot.isEmpty()) return lecture;

    // What was taken already: without it, any file could be posted a second time.
    std::vector<Ligne_memorisee> memoire;
    std::vector<Fichier_memorise> fichiers_memorises;
    std::optional<Registre_fichiers> registre;
    try {
        registre.emplace();
        memoire = registre->Lignes();
        fichiers_memorises = registre->Fichiers();
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        platform::MsgBox(
            QStringLiteral("Ce qui a déjà été intégré des fichiers de l'usine ne peut être lu dans la base "
                           "USINES (") +
            Premiere_ligne(e.description) + QStringLiteral(") : aucun fichier n'est lu et rien n'est intégré."));
        return std::nullopt;
    }

    std::map<Identite, size_t> index;
    const auto indexe = [&] {
        index.clear();
        for (size_t k = 0; k < memoire.size(); ++k) index.emplace(Identite_de(memoire[k].ligne), k);
    };
    indexe();

    const QDate aujourdhui = platform::Aujourdhui();
    const QString masque = usine.NOM_FICHIER_RECUP_USINE.trimmed();
    std::vector<platform::Entree_brute> entrees;
    if (auto liste = platform::Liste_dossier_brut(depot)) {
        for (platform::Entree_brute& e : *liste)
            if (QDir::match(masque, platform::Nom_brut_decode(e.nom))) entrees.push_back(std::move(e));
    } else {
        problemes << QStringLiteral("Le répertoire de récupération ") + depot +
                         QStringLiteral(" ne peut être lu : aucun de ses fichiers n'est lu");
        ++lecture.non_lus;
    }
    std::sort(entrees.begin(), entrees.end(), [](const auto& a, const auto& b) {
        const int c =
            QString::compare(platform::Nom_brut_decode(a.nom), platform::Nom_brut_decode(b.nom), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.nom < b.nom;
    });

    std::map<QString, QString> formules;  // by code and version, for this run
    const auto formule_de = [&](const QString& code, int32_t version) {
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
    };
    const auto a_integrer = [&](const Ligne_de_fichier& o) {
        Ligne_tonnage l;
        l.code_usine = o.code;
        l.formule = lim ? o.formule : formule_de(o.code, o.version);
        l.version = o.version;
        l.date = Jour_date(o.jour);
        l.tonnes = o.tonnes;
        l.origines = {o};
        if (l.tonnes < 0)
            lecture.negatives.push_back(l);
        else
            Ajoute_production(lecture.lignes, l, wup);
    };
    // Lines whose posting was cut short, by the posting that claimed them: one tonnage each.
    std::map<std::tuple<QString, QString, QString, int32_t, int32_t>, Ligne_erreur> interrompues;
    const auto interrompue = [&](const Ligne_de_fichier& o) {
        Ligne_erreur& e = interrompues[{o.groupe, o.code, o.formule, o.version, o.jour}];
        if (e.origines.empty()) {
            e.genre = Genre_erreur::Integration_interrompue;
            e.code_usine = o.code;
            e.formule = lim ? o.formule : formule_de(o.code, o.version);
            e.version = QString::number(o.version);
            e.date = Jour_texte(o.jour);
            e.date_debut = e.date_fin = QStringLiteral("Inconnue");
        }
        e.origines.push_back(o);
        double tonnes = 0;
        for (const Ligne_de_fichier& l : e.origines) tonnes += l.tonnes;
        e.tonnes = platform::CStr(tonnes);
        e.quantite = Quantite_affichee(tonnes);
    };

    // Every file the mask matches is read, or told.
    std::set<QString> presents;            // the names of the files found, read or not
    std::map<QString, int32_t> jours_lus;  // the files read, with the day of a WUP file's lines
    for (const platform::Entree_brute& e : entrees) {
        Fichier_depose f;
        f.nom_brut = e.nom;
        f.nom = platform::Nom_brut_lisible(e.nom);
        f.nom_propre = platform::Nom_fichier_nettoye(platform::Nom_brut_decode(e.nom));
        f.date = e.modification;
        presents.insert(f.nom);
        if (!e.ordinaire) {
            // A folder is no file; a link or anything else is told, never followed.
            if (!QFileInfo(QFile::decodeName(QFile::encodeName(depot) + e.nom)).isDir()) {
                problemes << QStringLiteral("Le fichier ") + f.nom +
                                 QStringLiteral(" n'est pas un fichier ordinaire : il n'est pas lu");
                ++lecture.non_lus;
            }
            continue;
        }
        if (f.nom.size() > 200) {
            problemes << QStringLiteral("Le fichier ") + f.nom.left(60) +
                             QStringLiteral("... a un nom de plus de 200 caractères : il n'est pas lu");
            ++lecture.non_lus;
            continue;
        }
        const auto octets = platform::Lit_fichier_brut(depot, e.nom);
        if (!octets) {
            problemes << QStringLiteral("Le fichier ") + f.nom + QStringLiteral(" ne peut être lu dans ") + depot +
                             QStringLiteral(" : il n'est pas lu");
            ++lecture.non_lus;
            continue;
        }
        f.octets = *octets;
        // Read from its copy in the work folder, as the factories' files always were.
        const QString copie = travail + f.nom_propre;
        if (!sur_place && !platform::Ecrit_fichier_octets(copie, f.octets)) {
            problemes << QStringLiteral("Le fichier ") + f.nom + QStringLiteral(" n'a pu être copié dans ") + travail +
                             QStringLiteral(" : il n'est pas lu et reste dans ") + depot;
            ++lecture.non_lus;
            continue;
        }
        // The day a WUP file's name gives, counted back from the day the file was written: a file
        // left in its folder keeps its year, one dropped again a year later is a new file.
        QDate jour_wup;
        if (wup) {
            const QDate reference = f.date.isValid() && f.date.date() < aujourdhui ? f.date.date() : aujourdhui;
            const auto jour = Date_fichier_wup(platform::Nom_brut_decode(e.nom), reference);
            if (!jour) {
                if (!sur_place) Retire_copie(copie);
                problemes << QStringLiteral("Le fichier ") + f.nom +
                                 QStringLiteral(" ne porte pas de date lisible dans son nom : il n'est pas lu");
                ++lecture.non_lus;
                continue;
            }
            jour_wup = *jour;
        }
        const Lignes_entieres entieres = Decoupe_lignes_entieres(f.octets);
        if (!sur_place) Retire_copie(copie);
        f.fin = entieres.fin;
        if (entieres.reste) {
            f.garde = true;
            problemes << QStringLiteral("Fichier ") + f.nom +
                             QStringLiteral(
                                 " : sa dernière ligne n'est pas terminée (l'usine l'écrit encore ?), elle "
                                 "sera lue à la prochaine récupération");
        }
        const std::vector<Ligne_lue> lues =
            frmm  ? Lignes_frmm(entieres.lignes, usine.SAISIE_CODE_USINE, usine.USINE_EN_TONNES)
            : lim ? Lignes_lim(entieres.lignes)
                  : Lignes_wup(entieres.lignes, jour_wup);
        jours_lus[f.nom] = wup ? Jour_entier(jour_wup) : 0;

        // Its lines as remembered (a WUP file's of this year alone: the name comes back each year).
        const auto du_fichier = [&](const Ligne_memorisee& m) {
            return m.ligne.fichier == f.nom && (!wup || m.ligne.jour == Jour_entier(jour_wup));
        };
        // Lines of that name remembered, of any year.
        const auto du_nom = [&](const Ligne_memorisee& m) { return m.ligne.fichier == f.nom; };
        bool connu = std::any_of(memoire.begin(), memoire.end(), du_nom);
        const auto ligne_fichier = std::find_if(fichiers_memorises.begin(), fichiers_memorises.end(),
                                                [&](const Fichier_memorise& m) { return m.nom == f.nom; });
        // Dropped again: a file that begins with what a file of that name taken away held is that
        // file, grown or as it was; its lines are those remembered.
        if (!connu && ligne_fichier == fichiers_memorises.end()) {
            const Fichier_memorise* ancien = nullptr;
            for (const Fichier_memorise& m : fichiers_memorises)
                if (m.nom.startsWith(f.nom + QLatin1Char('/')) && m.taille > 0 && m.taille <= f.fin &&
                    Empreinte(f.octets.left(m.taille)) == m.empreinte &&
                    (!ancien || m.date_lecture > ancien->date_lecture))
                    ancien = &m;
            if (ancien) {
                try {
                    registre->Rouvre(ancien->nom, f.nom);
                } catch (const platform::Erreur_base& erreur) {
                    Journalise_erreur(erreur);
                    problemes << QStringLiteral("Le fichier ") + f.nom +
                                     QStringLiteral(" a déjà été déposé ; la base USINES ne peut le noter (") +
                                     Premiere_ligne(erreur.description) + QStringLiteral(") : il n'est pas lu");
                    ++lecture.non_lus;
                    jours_lus.erase(f.nom);
                    continue;
                }
                Ecrit_journal(QStringLiteral("Fichier ") + f.nom +
                              QStringLiteral(" déjà déposé : seules ses lignes nouvelles sont intégrées"));
                for (Ligne_memorisee& m : memoire)
                    if (m.ligne.fichier == ancien->nom) m.ligne.fichier = f.nom;
                const QString rouvert = ancien->nom;
                for (Fichier_memorise& m : fichiers_memorises)
                    if (m.nom == rouvert) m.nom = f.nom;
                indexe();
                connu = std::any_of(memoire.begin(), memoire.end(), du_nom);
            }
        }
        f.archives = Archives_du_nom(fichiers_memorises, f.nom);
        // Read before its lines were remembered one by one: the bytes then read were taken; when the
        // file no longer begins with them, nobody can tell which of its lines were.
        std::optional<bool> reprise;
        std::vector<qint64> fins;
        if (!connu && ligne_fichier != fichiers_memorises.end()) {
            reprise = ligne_fichier->taille >= 0 && ligne_fichier->taille <= f.octets.size() &&
                      Empreinte(f.octets.left(ligne_fichier->taille)) == ligne_fichier->empreinte;
            fins = Fins_de_lignes(f.octets, f.fin);
        }

        std::map<std::tuple<QString, QString, int32_t, int32_t>, int32_t> rangs;
        std::vector<bool> vues(memoire.size(), false);
        bool illisible = false;
        for (const Ligne_lue& lue : lues) {
            if (!lue.probleme.isEmpty()) {
                problemes << Probleme_ligne(f.nom, lue);
                f.garde = illisible = true;
                continue;
            }
            Ligne_de_fichier o = Ligne_identifiee(f.nom, lue, rangs, f.archives);
            const auto trouvee = index.find(Identite_de(o));
            const auto m = trouvee == index.end() ? memoire.end() : memoire.begin() + qsizetype(trouvee->second);
            if (m != memoire.end()) vues[size_t(m - memoire.begin())] = true;
            if (m == memoire.end()) {
                if (o.tonnes == 0) continue;  // nothing produced, nothing to remember
                f.lignes.push_back(o);
                if (!reprise) {
                    a_integrer(o);
                    continue;
                }
                const qint64 debut = size_t(o.numero) < fins.size() ? fins[size_t(o.numero) - 1] : f.fin;
                const qint64 bout = size_t(o.numero) < fins.size() ? fins[size_t(o.numero)] : f.fin;
                if (*reprise && debut >= ligne_fichier->taille) {
                    a_integrer(o);
                    continue;
                }
                // Taken before (posted, or held then given back), or nobody can tell (a file
                // rewritten since, a line of which only the beginning was read): noted so.
                const bool integree = *reprise && bout <= ligne_fichier->taille;
                Ligne_memorisee ajoutee{o, integree ? Etat_ligne::Integree : Etat_ligne::En_cours, o.tonnes};
                ajoutee.ligne.groupe = QStringLiteral("reprise");
                lecture.fin.ajoutees.push_back(ajoutee);
                if (!integree) interrompue(ajoutee.ligne);
                continue;
            }
            switch (m->etat) {
                case Etat_ligne::Integree:
                    f.lignes.push_back(o);
                    if (std::fabs(o.tonnes - m->tonnes_lues) > 1e-9) {
                        problemes << QStringLiteral("Fichier ") + f.nom + QStringLiteral(", ligne ") +
                                         QString::number(o.numero) + QStringLiteral(" (") + Genre_code() + o.code +
                                         QStringLiteral(") : déjà intégrée pour ") + platform::CStr(m->ligne.tonnes) +
                                         QStringLiteral(" tonnes, ses ") + platform::CStr(o.tonnes) +
                                         QStringLiteral(
                                             " tonnes ne sont pas intégrées : corrigez le tonnage dans "
                                             "ORBEN")
                                  << Detail(o.version, o.jour, m->ligne.tonnes);
                        Ligne_memorisee vue = *m;
                        vue.tonnes_lues = o.tonnes;
                        vue.ligne.numero = o.numero;
                        lecture.fin.vues.push_back(vue);
                    }
                    break;
                case Etat_ligne::Retenue:
                    // Held back: posted again with what its file says now; 0, nothing to post.
                    if (o.tonnes == 0) {
                        problemes << QStringLiteral("La ligne retenue ") + Genre_code() + o.code +
                                         QStringLiteral(" du fichier ") + f.nom +
                                         QStringLiteral(" n'a plus de quantité : elle est oubliée")
                                  << Detail(o.version, o.jour, m->ligne.tonnes);
                        lecture.fin.oubliees.push_back(*m);
                        break;
                    }
                    o.groupe = m->ligne.groupe;
                    f.lignes.push_back(o);
                    a_integrer(o);
                    break;
                case Etat_ligne::En_cours: {
                    Ligne_de_fichier e = m->ligne;
                    e.numero = o.numero;
                    f.lignes.push_back(o);
                    interrompue(e);
                    break;
                }
            }
        }
        // Held lines gone from their file are gone: read again, they would be new lines, posted or
        // held again. Posted ones stay remembered, so that none is posted again if it comes back (a
        // file read while the factory rewrote it); so do those whose posting was cut short, held
        // for the user until he has settled them: whether they are in is unknown.
        for (size_t k = 0; k < memoire.size(); ++k) {
            const Ligne_memorisee& m = memoire[k];
            if (vues[k] || !du_fichier(m) || m.etat == Etat_ligne::Integree) continue;
            if (m.etat == Etat_ligne::En_cours) {
                interrompue(m.ligne);
                continue;
            }
            problemes << QStringLiteral("La ligne retenue ") + Genre_code() + m.ligne.code +
                             QStringLiteral(" n'est plus dans le fichier ") + f.nom +
                             QStringLiteral(" : elle est oubliée")
                      << Detail(m.ligne.version, m.ligne.jour, m.ligne.tonnes);
            lecture.fin.oubliees.push_back(m);
        }
        lecture.fin.fichiers.push_back({f.nom, f.fin, Empreinte(f.octets.left(f.fin)), f.date, platform::Maintenant()});
        if (illisible && usine.SUPPRESSION_FICHIERS_USINE)
            problemes << QStringLiteral("Le fichier ") + f.nom + QStringLiteral(" reste dans ") + depot +
                             QStringLiteral(
                                 " tant que toutes ses lignes ne sont pas lisibles : corrigez-le "
                                 "(\"Visualiser un fichier\")");
        lecture.fichiers.push_back(std::move(f));
        suivi.Etat(QStringLiteral("Récup ") + QString::number(lecture.lignes.size()));
    }

    // The lines held, or cut short, whose file is gone (archived, or taken away by the factory),
    // as remembered; those of a file found but not read wait for it.
    for (const Ligne_memorisee& m : memoire) {
        if (m.etat == Etat_ligne::Integree) continue;
        const auto lu = jours_lus.find(m.ligne.fichier);
        // A WUP name read this year: its lines of another year are those of a file gone.
        if (lu != jours_lus.end() && (!wup || lu->second == m.ligne.jour)) continue;
        if (lu == jours_lus.end() && presents.count(m.ligne.fichier)) continue;
        if (m.etat == Etat_ligne::En_cours)
            interrompue(m.ligne);
        else
            a_integrer(m.ligne);
    }
    for (auto& [cle, e] : interrompues) {
        const Ligne_de_fichier& o = e.origines.front();
        e.messages << QStringLiteral("Intégration interrompue de ") + Designation(o) + QStringLiteral(" (") +
                          Genre_code() + o.code +
                          QStringLiteral(") : vérifiez dans ORBEN si son tonnage y est avant de la valider !")
                   << Detail(o.version, o.jour, platform::Val(e.tonnes));
        problemes << e.messages;
        lecture.interrompues.push_back(std::move(e));
    }
    suivi.Etat(QStringLiteral("Récup ") + QString::number(lecture.lignes.size()));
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
        fin.fichiers.empty())
        return;
    std::optional<Registre_fichiers> registre;
    const QString groupe = Nouveau_groupe();
    try {
        registre.emplace();
        const std::vector<Ligne_de_fichier> notees = registre->Termine(fin, groupe);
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
    std::set<Identite> en_base;
    std::map<QString, QStringList> archives_depuis;  // archived meanwhile by another retrieval
    try {
        for (const Ligne_memorisee& m : registre->Lignes()) en_base.insert(Identite_de(m.ligne));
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
        if (!platform::Supprime_fichier_brut(depot, f.nom_brut)) {
            messages << QStringLiteral("Le fichier ") + f.nom + QStringLiteral(" a été archivé sous ") + archive +
                            QStringLiteral(" mais n'a pu être retiré de ") + depot;
            continue;
        }
        // A new file dropped under its name is a new file.
        try {
            const QString ferme = registre->Ferme(f.nom);
            for (Ligne_erreur& e : erreurs)
                for (Ligne_de_fichier& o : e.origines)
                    if (o.fichier == f.nom) o.fichier = ferme;
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e);
            messages << QStringLiteral("Le fichier ") + f.nom + QStringLiteral(" est archivé sous ") + archive +
                            QStringLiteral(" mais la base USINES ne peut le noter (") + Premiere_ligne(e.description) +
                            QStringLiteral(") : un nouveau fichier de ce nom serait pris pour lui.");
        }
    }
}

bool Accepte_reecriture_fichier(const QString& chemin, const QStringList& avant, const QStringList& apres) {
    if (!Usine_frmm() || !Meme_dossier(QFileInfo(chemin).absolutePath(), usine.CHEMIN_RECUP_USINE)) return true;
    const QString nom = platform::Nom_brut_lisible(QFile::encodeName(QFileInfo(chemin).fileName()));
    std::set<Identite> integrees;
    try {
        for (const Ligne_memorisee& m : Registre_fichiers().Lignes())
            if (m.etat == Etat_ligne::Integree && m.ligne.fichier == nom) integrees.insert(Identite_de(m.ligne));
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e);
        return true;
    }
    if (integrees.empty()) return true;
    const auto identites = [&](const QStringList& lignes) {
        std::set<Identite> ids;
        std::map<std::tuple<QString, QString, int32_t, int32_t>, int32_t> rangs;
        for (const Ligne_lue& lue : Lignes_frmm(lignes, usine.SAISIE_CODE_USINE, usine.USINE_EN_TONNES))
            if (lue.probleme.isEmpty()) ids.insert(Identite_de(Ligne_identifiee(nom, lue, rangs)));
        return ids;
    };
    const std::set<Identite> anciennes = identites(avant), nouvelles = identites(apres);
    // Posted lines that go, while lines nobody posted come: what changed would be posted again.
    int changees = 0;
    for (const Identite& i : anciennes) changees += integrees.count(i) && !nouvelles.count(i) ? 1 : 0;
    const bool ajoutees = std::any_of(nouvelles.begin(), nouvelles.end(),
                                      [&](const Identite& i) { return !anciennes.count(i) && !integrees.count(i); });
    if (changees == 0 || !ajoutees) return true;
    return platform::MsgBox(QString::number(changees) +
                                QStringLiteral(" ligne(s) de ce fichier déjà intégrée(s) dans ORBEN changent de code, "
                                               "de version ou de jour : la prochaine récupération les intégrerait une "
                                               "seconde fois (corrigez plutôt le tonnage dans ORBEN). Enregistrer "
                                               "quand même ?"),
                            platform::Boutons::OuiNon) == platform::Reponse::Oui;
}

}  // namespace production
