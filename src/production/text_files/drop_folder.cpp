#include "production/text_files/drop_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <deque>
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
#include "platform/system/file_identity.h"
#include "platform/system/file_names.h"
#include "platform/system/raw_file_names.h"
#include "platform/system/system_info.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "production/file_memory/line_matching.h"
#include "production/text_files/drop_folder_memory.h"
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

// What tells a file in the drop folder from the others (platform::Lit_fichier_brut): its inode. An
// identity remembered by an older version carries the device before it ("12:3456"), which a share
// mounted again changes.
QString Inode(const QString& identite) { return identite.section(QLatin1Char(':'), -1); }
bool Meme_identite(const QString& a, const QString& b) { return !a.isEmpty() && Inode(a) == Inode(b); }

// A file's name as the user reads it: a file taken away is named as it was dropped.
QString Nom_vu(const QString& nom) { return nom.section(QLatin1Char('/'), 0, 0); }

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

// A line's identity, as the own database keeps it.
using Identite = std::tuple<QString, QString, QString, int32_t, int32_t, int32_t>;
Identite Identite_de(const Ligne_de_fichier& l) { return {l.fichier, l.code, l.formule, l.version, l.jour, l.rang}; }

// A line read, as the memory knows lines: its file, fields and tonnes, where it stands, its content.
Ligne_de_fichier Ligne_de(const QString& fichier, const Ligne_lue& lue, const QByteArray& contenu,
                          const QByteArray& gabarit, const QStringList& archives = {}) {
    Ligne_de_fichier o;
    o.fichier = fichier;
    o.archives = archives;
    o.code = lue.code.trimmed();
    o.formule = lue.formule;
    o.version = lue.version;
    o.jour = Jour_entier(lue.date);
    o.tonnes = lue.tonnes;
    o.numero = lue.numero;
    o.contenu = contenu;
    o.gabarit = gabarit;
    return o;
}

// The byte after each line of the file's whole lines, by line number (from 1).
std::vector<qint64> Fins_de_lignes(const QByteArray& octets, qint64 fin) {
    std::vector<qint64> fins{0};
    for (qsizetype i = 0; i < fin; ++i)
        if (octets[i] == '\n') fins.push_back(i + 1);
    return fins;
}

// "tonne", "tonnes" with their figure.
QString Tonnes_texte(double tonnes) { return platform::CStr(tonnes) + QStringLiteral(" tonnes"); }

// How a retrieval sorts the lines of a factory's files out: those to post (added into their tonnage
// lines), those held for the user's decision and those whose posting was cut short, each with its
// messages; the formula of each code looked up once.
class Tri {
public:
    Tri(Lecture_depot& lecture, QStringList& problemes, bool lim, bool wup)
        : lecture(lecture), problemes(problemes), lim(lim), wup(wup) {}

    QString Formule(const QString& code, int32_t version) {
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
    QString Formule_de(const Ligne_de_fichier& o) { return lim ? o.formule : Formule(o.code, o.version); }

    // A line to post, or to hold for the user to post knowingly (a negative quantity).
    void A_integrer(const Ligne_de_fichier& o) {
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
    // A line whose posting was cut short: with those of the posting that claimed it, one tonnage.
    void Interrompue(const Ligne_de_fichier& o) {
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
    // A line that may be a production posted already: it waits, unticked, for the user's decision.
    void Douteuse(const Ligne_de_fichier& o) {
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
    // A held line, as it is remembered: waiting for the user's decision, or posted again.
    void Retenue(const Ligne_de_fichier& o) {
        if (o.doute != Doute::Aucun)
            Douteuse(o);
        else
            A_integrer(o);
    }
    // The lines cut short, told, into the reading.
    void Termine() {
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

private:
    Lecture_depot& lecture;
    QStringList& problemes;
    const bool lim, wup;
    std::map<QString, QString> formules;  // by code and version, for this run
    Index_productions index_lignes;
    std::map<std::tuple<QString, QString, QString, int32_t, int32_t>, Ligne_erreur> interrompues;
};

// How long a file must have stayed as it is, as the retrievals saw it, before a last line without
// its line end is read: a factory's system may write a batch's line in two goes (its fields when the
// batch starts, its quantity when it ends), and two retrievals a minute apart (the automatic one's
// next tick, a second click) would read 40 kg of a 4 t batch, or an FRMM line cut short as
// unreadable. Longer than a batch of a mixer.
constexpr qint64 secondes_derniere_ligne = 10 * 60;

// The bytes of the lines of a file that carry a production (a WUP detail with its product's line
// and its file's day, for a WUP file: its day is part of what it is).
QByteArray Contenu_lu(bool wup, const QByteArray& graine, const QStringList& lignes, const Ligne_lue& lue) {
    if (!wup) return Contenu_ligne(lue.texte);
    return Contenu_ligne(QString::fromLatin1(graine) + QLatin1Char('\n') + lignes.value(lue.produit - 1) +
                         QLatin1Char('\n') + lue.texte);
}

// The same bytes without the line's quantity: the same for the line whose quantity alone the factory
// (or the user, in "Visualiser un fichier") corrected; another for another batch of its product, day
// and version, when the factory writes a batch number or a time in the columns no layout reads. An
// FRMM line's first quantity, which the program's editor writes as the second, goes with it when it
// says the same, and so does the code's copy, which that editor writes over; a LIM line's formula
// too, which the factory may correct.
QByteArray Gabarit_lu(const QString& type, const QByteArray& graine, const QStringList& lignes, const Ligne_lue& lue) {
    QString texte = lue.texte;
    if (type == QLatin1String("FRMM")) {
        const Colonnes_frmm d = Disposition_frmm(usine.SAISIE_CODE_USINE);
        const Champs_frmm c = Decoupe_ligne_frmm(texte, usine.SAISIE_CODE_USINE);
        const QString blanc(Colonnes_frmm::largeur_quantite, QLatin1Char(' '));
        if (c.quantite.trimmed() == c.quantite_bis.trimmed()) texte.replace(d.quantite() - 1, blanc.size(), blanc);
        texte.replace(d.quantite_bis() - 1, blanc.size(), blanc);
        texte.replace(d.code_bis() - 1, d.largeur_code, QString(d.largeur_code, QLatin1Char(' ')));
        return Contenu_ligne(texte);
    }
    if (type == QLatin1String("LIM")) {
        QStringList champs = texte.split(QLatin1Char('|'));
        for (qsizetype k : {5, 8})
            if (k < champs.size()) champs[k].clear();
        return Contenu_ligne(champs.join(QLatin1Char('|')));
    }
    return Contenu_ligne(QString::fromLatin1(graine) + QLatin1Char('\n') + lignes.value(lue.produit - 1) +
                         QLatin1Char('\n') + texte.left(43));
}

// Whether a line's bytes tell its batch from any other: something of the factory's own (a batch
// number, a time) in what its layout leaves unread (FRMM's code copy and first quantity unless they
// repeat the code and the quantity read, as the program's editor writes them; a LIM line's fields
// 1, 4, 5 and those after the ninth; a WUP detail's first 43 characters). Without it, two batches of
// one product, day, version and quantity (a mixer of fixed size) are the same bytes.
bool Distincte(const QString& type, const Ligne_lue& lue) {
    const auto marque = [](const QString& t) {
        return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isLetterOrNumber(); });
    };
    if (type == QLatin1String("FRMM")) {
        const Champs_frmm c = Decoupe_ligne_frmm(lue.texte, usine.SAISIE_CODE_USINE);
        return (c.code_bis.trimmed() != c.code.trimmed() && marque(c.code_bis)) ||
               (c.quantite.trimmed() != c.quantite_bis.trimmed() && marque(c.quantite));
    }
    if (type == QLatin1String("LIM")) {
        const QStringList champs = lue.texte.split(QLatin1Char('|'));
        for (qsizetype k = 0; k < champs.size(); ++k)
            if ((k == 0 || k == 3 || k == 4 || k >= 9) && marque(champs[k])) return true;
        return false;
    }
    return marque(lue.texte.left(43));
}

// Whether `nom` is `de`'s name as a rotation names a copy or the next file of it: something added
// before its extension (FABR20261212.DAT of FABR.DAT, FABR01_SAUV.DAT of FABR01.DAT) or after the
// whole name (FABR.DAT.1 of FABR.DAT). FABR0002.DAT is no such name of FABR0001.DAT, nor FABR10.DAT of
// FABR1.DAT: digits that go on from the ones a name ends with make another number of a counter (one
// file per batch, numbered without leading zeros), where a rotation adds a date (four digits at least).
bool Nom_derive(const QString& nom, const QString& de) {
    if (nom.size() <= de.size()) return false;
    const auto autre_numero = [](const QString& tige, const QString& ajout) {
        if (tige.isEmpty() || !tige.back().isDigit() || ajout.isEmpty() || !ajout.front().isDigit()) return false;
        qsizetype chiffres = 0;
        while (chiffres < ajout.size() && ajout[chiffres].isDigit()) ++chiffres;
        return chiffres < 4;
    };
    if (nom.startsWith(de, Qt::CaseInsensitive)) return !autre_numero(de, nom.mid(de.size()));
    const qsizetype point = de.lastIndexOf(QLatin1Char('.'));
    const QString tige = point < 0 ? de : de.left(point), extension = point < 0 ? QString() : de.mid(point);
    return nom.startsWith(tige, Qt::CaseInsensitive) && nom.endsWith(extension, Qt::CaseInsensitive) &&
           !autre_numero(tige, nom.mid(tige.size(), nom.size() - tige.size() - extension.size()));
}
// Two files of one rotation, as their names tell (a file taken away is named as it was dropped).
bool Noms_parents(const QString& a, const QString& b) {
    const QString x = a.section(QLatin1Char('/'), 0, 0), y = b.section(QLatin1Char('/'), 0, 0);
    return Nom_derive(x, y) || Nom_derive(y, x);
}

// The day a WUP file's name was counted back to, from the day the file was last written, before
// each file's day was kept with it: what a file remembered then was read as.
std::optional<QDate> Jour_wup_d_avant(const QString& nom, const QDateTime& date_fichier, const QDate& aujourdhui) {
    const QDate reference =
        date_fichier.isValid() && date_fichier.date() < aujourdhui ? date_fichier.date() : aujourdhui;
    const QString jour = nom.mid(4, 2), mois = nom.mid(6, 2);
    bool j = false, m = false;
    const int n_jour = jour.toInt(&j), n_mois = mois.toInt(&m);
    if (!j || !m || jour.size() != 2 || mois.size() != 2) return std::nullopt;
    QDate date(reference.year(), n_mois, n_jour);
    if (!date.isValid() || date > reference) date = QDate(reference.year() - 1, n_mois, n_jour);
    if (!date.isValid()) return std::nullopt;
    return date;
}

}  // namespace

QString Attente_derniere_ligne() {
    return QStringLiteral("elle sera lue par une prochaine récupération, une fois son fichier resté ") +
           QString::number(secondes_derniere_ligne / 60) + QStringLiteral(" minutes sans changer");
}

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

    // What was taken already: without it, any file could be posted a second time. The lines of
    // every file are read only for the files read again; those held back or cut short, of all.
    std::vector<Ligne_memorisee> a_revoir;
    std::vector<Fichier_memorise> fichiers_memorises;
    std::optional<Registre_fichiers> registre;
    // The memory refused: nothing can be read without posting twice what was posted.
    const auto memoire_illisible = [](const platform::Erreur_base& e) {
        Journalise_erreur(e);
        platform::MsgBox(
            QStringLiteral("Ce qui a déjà été intégré des fichiers de l'usine ne peut être lu dans la base "
                           "USINES (") +
            Premiere_ligne(e.description) + QStringLiteral(") : aucun fichier n'est lu et rien n'est intégré."));
    };
    try {
        registre.emplace();
        a_revoir = registre->Lignes_a_revoir();
        fichiers_memorises = registre->Fichiers();
    } catch (const platform::Erreur_base& e) {
        memoire_illisible(e);
        return std::nullopt;
    }
    // The files remembered, by their names (a year of kept files is looked up at every step).
    std::map<QString, size_t> par_nom;
    const auto indexe = [&] {
        par_nom.clear();
        for (size_t k = 0; k < fichiers_memorises.size(); ++k) par_nom.emplace(fichiers_memorises[k].nom, k);
    };
    indexe();
    const auto memorise = [&](const QString& nom) -> Fichier_memorise* {
        const auto m = par_nom.find(nom);
        return m == par_nom.end() ? nullptr : &fichiers_memorises[m->second];
    };

    const QDate aujourdhui = platform::Aujourdhui();
    const QString masque = usine.NOM_FICHIER_RECUP_USINE.trimmed();
    std::vector<platform::Entree_brute> entrees;
    QStringList noms_trouves;
    if (auto liste = platform::Liste_dossier_brut(depot)) {
        // The mask as QDir::match reads it, made once for a year of files.
        std::vector<QRegularExpression> filtres;
        for (const QString& f : QDir::nameFiltersFromString(masque))
            filtres.emplace_back(QRegularExpression::wildcardToRegularExpression(f),
                                 QRegularExpression::CaseInsensitiveOption);
        const auto pris = [&](const QString& nom) {
            return std::any_of(filtres.begin(), filtres.end(),
                               [&](const QRegularExpression& r) { return r.match(nom).hasMatch(); });
        };
        for (platform::Entree_brute& e : *liste) {
            const QString nom = platform::Nom_brut_decode(e.nom);
            if (!pris(nom) || nom == Nom_fichier_suivi()) continue;
            noms_trouves << nom;
            entrees.push_back(std::move(e));
        }
    } else {
        problemes << QStringLiteral("Le répertoire de récupération ") + depot +
                         QStringLiteral(" ne peut être lu : aucun de ses fichiers n'est lu");
        ++lecture.non_lus;
    }
    // What this memory does not know of the folder, another workstation's may have taken.
    try {
        if (!Depot_suivi_par(depot, masque, noms_trouves, registre->Marque())) return std::nullopt;
    } catch (const platform::Erreur_base& e) {
        memoire_illisible(e);
        return std::nullopt;
    }
    std::sort(entrees.begin(), entrees.end(), [](const auto& a, const auto& b) {
        const int c =
            QString::compare(platform::Nom_brut_decode(a.nom), platform::Nom_brut_decode(b.nom), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.nom < b.nom;
    });

    Tri tri(lecture, problemes, lim, wup);

    // Every file the mask matches is read whole, or told.
    std::vector<Fichier_depose> candidats;
    std::set<QString> non_lus;  // the names of the files found that could not be read
    const auto non_lu = [&](const QString& nom, const QString& raison) {
        problemes << raison;
        ++lecture.non_lus;
        non_lus.insert(nom);
    };
    for (const platform::Entree_brute& e : entrees) {
        Fichier_depose f;
        f.nom_brut = e.nom;
        f.nom = platform::Nom_brut_lisible(e.nom);
        f.nom_propre = platform::Nom_fichier_nettoye(platform::Nom_brut_decode(e.nom));
        f.date = e.modification;
        if (!e.ordinaire) {
            // A folder is no file; a link or anything else is told, never followed.
            if (!QFileInfo(QFile::decodeName(QFile::encodeName(depot) + e.nom)).isDir()) {
                non_lu(f.nom, QStringLiteral("Le fichier ") + f.nom +
                                  QStringLiteral(" n'est pas un fichier ordinaire : il n'est pas lu"));
            }
            continue;
        }
        if (f.nom.size() > 200) {
            non_lu(f.nom, QStringLiteral("Le fichier ") + f.nom.left(60) +
                              QStringLiteral("... a un nom de plus de 200 caractères : il n'est pas lu"));
            continue;
        }
        const auto octets = platform::Lit_fichier_brut(depot, e.nom, &f.identite);
        if (!octets) {
            non_lu(f.nom, QStringLiteral("Le fichier ") + f.nom + QStringLiteral(" ne peut être lu dans ") + depot +
                              QStringLiteral(" : il n'est pas lu"));
            continue;
        }
        f.octets = *octets;
        candidats.push_back(std::move(f));
    }

    const auto empreinte_de = [](Fichier_depose& f) -> const QByteArray& {
        if (f.empreinte.isEmpty()) f.empreinte = platform::Empreinte_sha256(f.octets);
        return f.empreinte;
    };
    // The file as it was last read, every byte of it.
    const auto meme_octets_que = [&](Fichier_depose& f, const Fichier_memorise* m) {
        return m && m->taille_totale == f.octets.size() && m->empreinte_totale == empreinte_de(f);
    };
    const auto graine_du = [&](const std::optional<QDate>& jour) {
        return wup && jour ? platform::Empreinte_sha256(jour->toString(Qt::ISODate).toLatin1()) : QByteArray();
    };
    // The chain of a file's whole lines (Chaine_suivante) at each of them, from `graine`.
    const auto chaines_lignes = [](const QStringList& lignes, QByteArray chaine) {
        std::vector<QByteArray> chaines;
        chaines.reserve(size_t(lignes.size()));
        for (const QString& ligne : lignes) chaines.push_back(chaine = Chaine_suivante(chaine, ligne));
        return chaines;
    };
    const auto continue_chaines = [](const std::vector<QByteArray>& chaines, const Fichier_memorise& m) {
        return m.nb_lignes > 0 && !m.chaine.isEmpty() && size_t(m.nb_lignes) <= chaines.size() &&
               chaines[size_t(m.nb_lignes - 1)] == m.chaine;
    };

    // A WUP file's day: what its name says, in the year nearest to today, when it is first found;
    // then the day it was given, kept with it as long as it is that file (the same bytes, or what
    // was read of it and more): a clock a few minutes off, the file's time moved, never make its
    // lines another day's. A file remembered before days were kept has the day its name was
    // counted back to from its time, if that is how it was read.
    const auto jour_wup = [&](Fichier_depose& f) -> std::optional<QDate> {
        if (f.jour_lu) return f.jour;
        f.jour_lu = true;
        const QString nom = platform::Nom_brut_decode(f.nom_brut);
        f.jour = Date_fichier_wup(nom, aujourdhui);
        const Fichier_memorise* m = memorise(f.nom);
        if (!m) return f.jour;
        const std::optional<QDate> garde = m->jour != 0 ? std::optional<QDate>(Jour_date(m->jour))
                                                        : Jour_wup_d_avant(nom, m->date_fichier, aujourdhui);
        if (!garde || garde == f.jour) return f.jour;
        if ((m->jour != 0 && meme_octets_que(f, m)) ||
            continue_chaines(chaines_lignes(Decoupe_lignes_entieres(f.octets, true).lignes, graine_du(garde)), *m))
            f.jour = garde;
        return f.jour;
    };
    const auto graine = [&](Fichier_depose& f) { return wup ? graine_du(jour_wup(f)) : QByteArray(); };
    // A file's whole lines as they stand (a last line without its line end when `lire_reste`), with
    // the chain of their contents.
    const auto chaines_de = [&](Fichier_depose& f, const Lignes_entieres& entieres) {
        f.chaines = chaines_lignes(entieres.lignes, graine(f));
        f.nb_lignes = int32_t(entieres.lignes.size());
    };
    const auto continue_de = [&](const Fichier_depose& f, const Fichier_memorise& m) {
        if (m.nb_lignes > 0 && !m.chaine.isEmpty()) return continue_chaines(f.chaines, m);
        // Remembered before its lines' chain was: by its first bytes.
        return m.nb_lignes < 0 && m.taille > 0 && m.taille <= f.octets.size() &&
               platform::Empreinte_sha256(f.octets.left(m.taille)) == m.empreinte;
    };
    // Before a file is read, its chain is needed only to know whether it begins with what was read
    // of a file: taken then, on all its lines, a last one without its line end included.
    std::set<const Fichier_depose*> chaines_prises;
    const auto avec_chaines = [&](Fichier_depose& f) -> Fichier_depose& {
        if (chaines_prises.insert(&f).second) chaines_de(f, Decoupe_lignes_entieres(f.octets, true));
        return f;
    };

    // The lines of a file that carry a production, with their contents as the memory keeps them,
    // every line of it (a last one without its line end included); none for a WUP file whose day
    // is unknown.
    const auto lignes_de = [&](Fichier_depose& f) {
        std::vector<Ligne_de_fichier> lignes;
        const std::optional<QDate> jour = wup ? jour_wup(f) : std::nullopt;
        if (wup && !jour) return lignes;
        const Lignes_entieres entieres = Decoupe_lignes_entieres(f.octets, true);
        const std::vector<Ligne_lue> lues =
            frmm  ? Lignes_frmm(entieres.lignes, usine.SAISIE_CODE_USINE, usine.USINE_EN_TONNES)
            : lim ? Lignes_lim(entieres.lignes)
                  : Lignes_wup(entieres.lignes, *jour);
        const QByteArray g = graine(f);
        for (const Ligne_lue& lue : lues)
            if (lue.probleme.isEmpty()) {
                lignes.push_back(Ligne_de(f.nom, lue, Contenu_lu(wup, g, entieres.lignes, lue),
                                          Gabarit_lu(type, g, entieres.lignes, lue)));
                lignes.back().distincte = Distincte(type, lue);
            }
        return lignes;
    };

    // What is known of files whose rows the memory moved to other names (old name -> new), under
    // those names.
    const auto suit_noms = [&](const std::map<QString, QString>& noms) {
        for (Fichier_memorise& m : fichiers_memorises)
            if (const auto n = noms.find(m.nom); n != noms.end()) m.nom = n->second;
        for (Ligne_memorisee& l : a_revoir)
            if (const auto n = noms.find(l.ligne.fichier); n != noms.end()) l.ligne.fichier = n->second;
        indexe();
    };

    // The files found under the name of a file read whose lines alike other batches' they hold are
    // not every line read of their days: that file written again, or a new one of its name.
    std::set<QString> appartenance_douteuse;
    // Of those, the files that no longer hold lines posted of the file read: likely a new file of
    // that name (the one read moved out at night), whose lines alike a held one may be other batches.
    std::set<QString> autre_fichier_probable;
    // Two files of one rotation that moved (the file read renamed or copied then emptied, a new one
    // begun under its name), in this run or before: the new one is no copy of the other, whatever
    // their names.
    std::set<std::pair<QString, QString>> separes;
    std::map<QString, QString> precedents;  // the files renamed in this run: their names before
    // The files that took in this run the memory of another (renamed, copied then emptied): read
    // whole, so that their rows note them as they are on their disk, not as the other was.
    std::set<QString> suivis;
    // The file found under a name and the one the memory of that name went to, that one line alike
    // another batch's alone ties (the one kept whole, or a new one after the other went?).
    std::set<std::pair<QString, QString>> incertains;
    // Of those, two files that nothing read before ties (below): a file that repeats from its start what
    // was read of the other is no copy of it on that alone.
    std::set<std::pair<QString, QString>> incertains_sans_lecture;
    // A file that took in this run the memory of one whose name still holds its next file, which goes
    // on from it (a rolling file whose days read are gone, its dated copy taken since): the copies of
    // that name are its copies too.
    std::map<QString, QString> heritiers;
    // Two copies of one file (the dated copies of FABR.DAT, when that name is found or remembered),
    // each taken at its moment of a file kept whole, rolled by whole days: of each day, the earlier
    // holds some of the later's lines, or a day the later dropped, older than all it kept. Two files
    // that each were FABR.DAT on their days (renamed away each night) hold days of their own.
    std::map<QString, std::map<int32_t, std::multiset<QByteArray>>> jours_trouves;
    const auto jours_trouve = [&](const QString& nom) -> const std::map<int32_t, std::multiset<QByteArray>>* {
        if (const auto j = jours_trouves.find(nom); j != jours_trouves.end()) return &j->second;
        for (Fichier_depose& f : candidats)
            if (f.nom == nom) {
                auto& jours = jours_trouves[nom];
                for (const Ligne_de_fichier& l : lignes_de(f)) jours[l.jour].insert(l.contenu);
                return &jours;
            }
        return nullptr;
    };
    const auto avant = [](const std::map<int32_t, std::multiset<QByteArray>>& tot,
                          const std::map<int32_t, std::multiset<QByteArray>>& tard) {
        if (tot.empty() || tard.empty()) return false;
        const int32_t premier = tard.begin()->first;
        return std::all_of(tot.begin(), tot.end(), [&](const auto& jour) {
            const auto j = tard.find(jour.first);
            if (j == tard.end()) return jour.first < premier;
            return std::includes(j->second.begin(), j->second.end(), jour.second.begin(), jour.second.end());
        });
    };
    std::map<std::pair<QString, QString>, bool> parentes;
    const auto copies_d_un_fichier = [&](const QString& a, const QString& b) {
        const QString x = a.section(QLatin1Char('/'), 0, 0), y = b.section(QLatin1Char('/'), 0, 0);
        const auto commun = [&](const QString& nom) {
            const QString n = nom.section(QLatin1Char('/'), 0, 0);
            return !n.isEmpty() && Nom_derive(x, n) && Nom_derive(y, n);
        };
        const bool meme_origine =
            std::any_of(candidats.begin(), candidats.end(), [&](const Fichier_depose& f) { return commun(f.nom); }) ||
            std::any_of(fichiers_memorises.begin(), fichiers_memorises.end(),
                        [&](const Fichier_memorise& m) { return commun(m.nom) || commun(m.precedent); });
        if (!meme_origine) return false;
        const auto* ja = jours_trouve(a);
        const auto* jb = jours_trouve(b);
        return ja && jb && (avant(*ja, *jb) || avant(*jb, *ja));
    };
    // A file new to the memory whose name is another's as a rotation names its files (FABR20261104.DAT of
    // FABR.DAT), when that file is not there, or holds now less than it of its days (it was emptied
    // since): it is what that file was, not a copy of it as it is; the file of that name from then on
    // is a newer one. Its name then, else none.
    const auto Generation_de = [&](const QString& nom) -> QString {
        QString origine;
        const auto candidate = [&](const QString& autre) {
            if (!autre.contains(QLatin1Char('/')) && autre != nom && Nom_derive(nom, autre) &&
                autre.size() > origine.size())
                origine = autre;
        };
        for (const Fichier_depose& f : candidats) candidate(f.nom);
        for (const Fichier_memorise& m : fichiers_memorises) candidate(m.nom);
        if (origine.isEmpty()) return {};
        const auto* jours_g = jours_trouve(nom);
        const auto* jours_p = jours_trouve(origine);
        if (jours_g && jours_p && avant(*jours_g, *jours_p)) return {};
        return origine;
    };
    const auto parents = [&](const QString& a, const QString& b) {
        if (separes.count({a, b}) || separes.count({b, a})) return false;
        if (Noms_parents(a, b)) return true;
        const auto herite = [&](const QString& x, const QString& y) {
            const auto h = heritiers.find(x);
            return h != heritiers.end() && Noms_parents(y, h->second);
        };
        if (herite(a, b) || herite(b, a)) return true;
        const auto [p, nouveau] = parentes.emplace(std::pair{a, b}, false);
        if (!nouveau) return p->second;
        p->second = copies_d_un_fichier(a, b);
        return p->second;
    };
    // A file whose content begins with exactly what was read of a file remembered, whatever its
    // name, inode or time, is that file, when the file of that name no longer begins so (renamed,
    // copied then emptied, or gone): its memory follows it, its lines read are those read, with
    // their states, and only what follows is new. The file under the old name, if any, is a new
    // file. Names may pass from file to file (two names swapped, a rotation that moves each file
    // one number on, FABR.1.DAT becoming FABR.2.DAT as FABR.DAT becomes FABR.1.DAT): every memory
    // follows its file at once, and the memory of a name whose file is gone from it, another file
    // there now, is kept as a file's taken away.
    {
        // By name: the file found there is the file read, going on from what was read of it, or
        // written again (rolled, sorted, a line corrected) and still holding lines read of it.
        std::map<QString, bool> suit;
        std::vector<Fichier_depose*> libres;
        // The names whose file read went whole (moved or renamed away, emptied): the file found
        // there holds none of its lines. Its memory follows a file that goes on from it, or is kept
        // as a file's taken away; the file found is a new one.
        std::set<QString> partis;
        for (Fichier_depose& f : candidats) {
            const Fichier_memorise* m = memorise(f.nom);
            bool continue_sa_memoire = m && (meme_octets_que(f, m) || continue_de(avec_chaines(f), *m));
            // Lines alike other batches' that begin it as they began the file read, while another file
            // of the folder begins so too and holds more, which this one, were it that file kept
            // since, would hold as well: the file read went on into the other (renamed, copied then
            // emptied), and this one is a new file whose first batches happen to be alike.
            // Known by its lines alone (claimed "being posted" by a run stopped before it noted the
            // file), the file of that name holding lines alike those claimed but not a line of their
            // product, version and day for each: the file read left (moved out at night) and this is
            // a new one, whose batches, alike those claimed, may be batches of their own. Nothing
            // tells: they wait for the user, never taken for the claimed lines in silence.
            if (!m) {
                std::vector<Ligne_memorisee> lignes;
                try {
                    lignes = registre->Lignes_du_fichier(f.nom);
                } catch (const platform::Erreur_base& erreur) {
                    Journalise_erreur(erreur);
                }
                if (std::any_of(lignes.begin(), lignes.end(),
                                [](const Ligne_memorisee& l) { return l.etat == Etat_ligne::En_cours; })) {
                    const std::vector<Ligne_de_fichier> lues = lignes_de(f);
                    std::multiset<QByteArray> pareilles_lues, distinctes_lues;
                    std::multiset<std::tuple<QString, QString, int32_t, int32_t>> reste_champs;
                    for (const Ligne_de_fichier& l : lues) {
                        (l.distincte ? distinctes_lues : pareilles_lues).insert(l.contenu);
                        reste_champs.emplace(l.code, lim ? QString() : l.formule, l.version, l.jour);
                    }
                    bool tient = false, tient_pareil = false, perd = false;
                    for (const Ligne_memorisee& l : lignes) {
                        if (l.etat != Etat_ligne::En_cours || l.ligne.contenu.isEmpty()) continue;
                        tient = tient || distinctes_lues.count(l.ligne.contenu) > 0;
                        tient_pareil = tient_pareil || pareilles_lues.count(l.ligne.contenu) > 0;
                        const auto r = reste_champs.find(
                            {l.ligne.code, lim ? QString() : l.ligne.formule, l.ligne.version, l.ligne.jour});
                        if (r != reste_champs.end())
                            reste_champs.erase(r);
                        else
                            perd = true;
                    }
                    if (!tient && tient_pareil && perd) appartenance_douteuse.insert(f.nom);
                }
            }
            if (m && !continue_sa_memoire) {
                std::vector<Ligne_memorisee> lignes;
                try {
                    lignes = registre->Lignes_du_fichier(f.nom);
                } catch (const platform::Erreur_base& erreur) {
                    Journalise_erreur(erreur);
                }
                const std::vector<Ligne_de_fichier> lues = lignes_de(f);
                std::set<QByteArray> tenus;
                std::vector<QByteArray> tenus_tous;
                // Its lines by their fields (a LIM line's formula left out: the factory may correct
                // it), and without their quantity.
                std::multiset<std::tuple<QString, QString, int32_t, int32_t>> champs;
                std::multiset<QByteArray> gabarits;
                for (const Ligne_de_fichier& l : lues) {
                    tenus.insert(l.contenu);
                    tenus_tous.push_back(l.contenu);
                    champs.emplace(l.code, lim ? QString() : l.formule, l.version, l.jour);
                    gabarits.insert(l.gabarit);
                }
                // A line whose bytes are its batch's alone says the file is the one read; lines alike
                // another batch's say it only when they are every line read of their days (the file
                // written again whole: rolled, sorted): one or two of them, the others of their days
                // gone, may as well be the next batches of a new file of that name (the one read taken
                // away at night, a batch begun before midnight written after).
                std::set<QByteArray> tenus_distincts;
                std::map<int32_t, std::multiset<QByteArray>> par_jour;
                for (const Ligne_de_fichier& l : lues) {
                    if (l.distincte) tenus_distincts.insert(l.contenu);
                    par_jour[l.jour].insert(l.contenu);
                }
                const bool tient = std::any_of(lignes.begin(), lignes.end(), [&](const Ligne_memorisee& l) {
                    return !l.ligne.contenu.isEmpty() && tenus_distincts.count(l.ligne.contenu);
                });
                const bool tient_pareil = std::any_of(lignes.begin(), lignes.end(), [&](const Ligne_memorisee& l) {
                    return !l.ligne.contenu.isEmpty() && tenus.count(l.ligne.contenu);
                });
                // (A held line may be corrected in its file: the lines posted must be there.)
                const bool jours_entiers = std::all_of(lignes.begin(), lignes.end(), [&](const Ligne_memorisee& l) {
                    if (l.etat != Etat_ligne::Integree) return true;
                    const auto j = par_jour.find(l.ligne.jour);
                    if (j == par_jour.end()) return true;
                    const auto c = j->second.find(l.ligne.contenu);
                    if (c == j->second.end()) return false;
                    j->second.erase(c);
                    return true;
                });
                // Every line read of it has a line of its fields there: the file with its lines
                // corrected in place (a quantity, a LIM line's formula), whose lines wait for the user
                // where they may be those posted; unless another memory's file goes on into it.
                const bool corrige =
                    !lues.empty() && !lignes.empty() && std::all_of(lignes.begin(), lignes.end(), [&](const auto& l) {
                        // Remembered without it: by its fields.
                        if (l.ligne.gabarit.isEmpty()) {
                            const auto c = champs.find(
                                {l.ligne.code, lim ? QString() : l.ligne.formule, l.ligne.version, l.ligne.jour});
                            if (c == champs.end()) return false;
                            champs.erase(c);
                            return true;
                        }
                        const auto g = gabarits.find(l.ligne.gabarit);
                        if (g == gabarits.end()) return false;
                        gabarits.erase(g);
                        return true;
                    });
                // Lines remembered before their contents were: nobody can tell.
                const bool connus = !lignes.empty() && std::none_of(lignes.begin(), lignes.end(), [](const auto& l) {
                    return l.ligne.contenu.isEmpty();
                });
                // Written again as such files are: its oldest days dropped whole and the rest as it was,
                // then the new lines; or sorted by product. Not so, its lines alike those read are
                // another file's.
                const bool reecrit = [&] {
                    if (lues.empty()) return false;
                    int32_t premier_jour = lues.front().jour;
                    for (const Ligne_de_fichier& l : lues) premier_jour = std::min(premier_jour, l.jour);
                    // The lines of its days kept, where the last reading saw them (not those a later
                    // run claimed and did not note the file of), one a place.
                    std::map<int32_t, QByteArray> gardees;
                    for (const Ligne_memorisee& l : lignes)
                        if (l.ligne.jour >= premier_jour && !l.ligne.gabarit.isEmpty() && l.ligne.numero > 0 &&
                            l.ligne.numero <= m->nb_lignes)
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
                    const bool trie = std::is_sorted(lues.begin(), lues.end(),
                                                     [](const auto& a, const auto& b) { return a.code < b.code; });
                    return debut || trie;
                }();
                // Lines alike other batches' alone, posted lines of it gone and but one kept: the file
                // rolled (its oldest days dropped), or a new file of that name (the one read moved
                // out, or copied then emptied, at night or in the morning) whose one batch happens to
                // be alike the one kept. Nothing tells: the user decides. A held line gone with no line
                // of its product, version and day left (not corrected in place) is a line lost as well.
                bool perd_des_lignes = false;
                int gardees = 0;
                {
                    std::multiset<QByteArray> reste(tenus_tous.begin(), tenus_tous.end());
                    std::multiset<std::tuple<QString, QString, int32_t, int32_t>> reste_champs;
                    for (const Ligne_de_fichier& l : lues)
                        reste_champs.emplace(l.code, lim ? QString() : l.formule, l.version, l.jour);
                    for (const Ligne_memorisee& l : lignes) {
                        if (l.etat != Etat_ligne::Integree) {
                            const auto r = reste_champs.find(
                                {l.ligne.code, lim ? QString() : l.ligne.formule, l.ligne.version, l.ligne.jour});
                            if (r != reste_champs.end())
                                reste_champs.erase(r);
                            else
                                perd_des_lignes = true;
                        }
                        if (l.etat != Etat_ligne::Integree || l.ligne.contenu.isEmpty()) continue;
                        if (const auto r = reste.find(l.ligne.contenu); r != reste.end()) {
                            reste.erase(r);
                            ++gardees;
                        } else {
                            perd_des_lignes = true;
                        }
                    }
                }
                if (tient || (tient_pareil && (jours_entiers || corrige) && reecrit)) {
                    continue_sa_memoire = true;
                    if (!tient && perd_des_lignes && gardees <= 1) appartenance_douteuse.insert(f.nom);
                } else if (tient_pareil) {
                    // That file's, unless a file found goes on from what was read of it.
                    appartenance_douteuse.insert(f.nom);
                    if (perd_des_lignes) autre_fichier_probable.insert(f.nom);
                } else if (connus && !corrige)
                    partis.insert(f.nom);
            }
            // Lines alike other batches' that stand in it as they stood in the file read, while another
            // file of the folder begins with all that was read of it and holds more, which this one,
            // were it that file kept since, would hold as well: the file read went on into the other
            // (renamed, copied then emptied), and this one is a new file whose batches happen to be
            // alike.
            // A file that is not the file its name's memory remembers (new, or another under a name
            // a rotation passed on) may be the one the file read went on into.
            const auto detache = [&](Fichier_depose& g) {
                const Fichier_memorise* mg = memorise(g.nom);
                return !mg || !(meme_octets_que(g, mg) || continue_de(avec_chaines(g), *mg));
            };
            const bool nouveau_trouve = std::any_of(candidats.begin(), candidats.end(),
                                                    [&](Fichier_depose& g) { return &g != &f && detache(g); });
            if (continue_sa_memoire && nouveau_trouve && m->nb_lignes > 0 && !m->chaine.isEmpty() &&
                !meme_octets_que(f, m)) {
                const std::vector<Ligne_de_fichier> siennes = lignes_de(f);
                const auto* jours_f =
                    std::none_of(siennes.begin(), siennes.end(), [](const Ligne_de_fichier& l) { return l.distincte; })
                        ? jours_trouve(f.nom)
                        : nullptr;
                // Lines noted under its name past what its row says was read (a run stopped once it
                // had noted them, before it noted the files), each standing in it at its place: it is
                // the file that run read. Another that does not hold them there is not it gone on,
                // whatever it begins with (the next night's copy, its first batch alike).
                std::map<int32_t, QByteArray> notees_au_dela;
                if (jours_f) {
                    std::vector<Ligne_memorisee> lignes;
                    try {
                        lignes = registre->Lignes_du_fichier(f.nom);
                    } catch (const platform::Erreur_base& erreur) {
                        Journalise_erreur(erreur);
                    }
                    for (const Ligne_memorisee& l : lignes)
                        if (l.ligne.numero > m->nb_lignes && !l.ligne.contenu.isEmpty())
                            notees_au_dela.emplace(l.ligne.numero, l.ligne.contenu);
                }
                const auto tient_les_notees = [&](Fichier_depose& x) {
                    std::map<int32_t, QByteArray> places;
                    for (const Ligne_de_fichier& l : lignes_de(x)) places.emplace(l.numero, l.contenu);
                    return !notees_au_dela.empty() &&
                           std::all_of(notees_au_dela.begin(), notees_au_dela.end(), [&](const auto& n) {
                               const auto p = places.find(n.first);
                               return p != places.end() && p->second == n.second;
                           });
                };
                const bool tient_ses_notees = tient_les_notees(f);
                for (Fichier_depose& g : candidats) {
                    if (!jours_f || &g == &f || !detache(g)) continue;
                    if (tient_ses_notees && !tient_les_notees(g)) continue;
                    avec_chaines(g);
                    if (g.nb_lignes <= m->nb_lignes || g.chaines[size_t(m->nb_lignes - 1)] != m->chaine) continue;
                    const auto* jours_g = jours_trouve(g.nom);
                    if (jours_g && !avant(*jours_g, *jours_f)) {
                        continue_sa_memoire = false;
                        appartenance_douteuse.erase(f.nom);
                        break;
                    }
                }
            }
            // Its one line read, alike another batch's, that it begins with again: the file grown, or a
            // new file of that name whose first batch is alike (the one read taken out of the folder
            // at night); the same file on the disk says the first, else nothing does.
            if (continue_sa_memoire && m->nb_lignes == 1 && m->taille_totale >= 0 &&
                (!meme_octets_que(f, m) || f.date != m->date_fichier) && !Meme_identite(m->identite, f.identite)) {
                const std::vector<Ligne_de_fichier> siennes = lignes_de(f);
                if (!siennes.empty() && siennes.front().numero == 1 && !siennes.front().distincte)
                    appartenance_douteuse.insert(f.nom);
            }
            suit[f.nom] = continue_sa_memoire;
            if (!continue_sa_memoire) libres.push_back(&f);
        }
        // The files found free to be another's, by the chain of their first lines, in their order.
        std::multimap<std::pair<int32_t, QByteArray>, Fichier_depose*> debuts;
        for (Fichier_depose* f : libres) {
            avec_chaines(*f);
            for (int32_t k = 1; k <= f->nb_lignes; ++k) debuts.emplace(std::pair{k, f->chaines[size_t(k - 1)]}, f);
        }
        // The files remembered that the file of their name no longer holds, the longest first: a
        // file beginning with two of them is the longer one's.
        std::vector<const Fichier_memorise*> perdus;
        for (const Fichier_memorise& m : fichiers_memorises) {
            if (m.nom.contains(QLatin1Char('/'))) continue;
            // Its lines' chain, its first bytes (read before the chain was kept), or, a file whose only
            // line was still being written, its bytes.
            if (!(m.nb_lignes > 0 && !m.chaine.isEmpty()) && !(m.nb_lignes < 0 && m.taille > 0) &&
                !(m.nb_lignes == 0 && m.taille_totale > 0))
                continue;
            if (const auto s = suit.find(m.nom); s != suit.end() && s->second) continue;
            perdus.push_back(&m);
        }
        std::stable_sort(perdus.begin(), perdus.end(), [](const Fichier_memorise* a, const Fichier_memorise* b) {
            return a->nb_lignes > b->nb_lignes;
        });
        std::vector<std::pair<QString, QString>> renommages;
        std::set<QString> sources, cibles;
        for (const Fichier_memorise* m : perdus) {
            std::vector<Fichier_depose*> suites;
            if (m->nb_lignes > 0) {
                const auto [debut, fin] = debuts.equal_range({m->nb_lignes, m->chaine});
                for (auto it = debut; it != fin; ++it) suites.push_back(it->second);
            } else if (m->nb_lignes == 0) {
                // Its bytes as they were, elsewhere: a last line the retrievals wait for keeps the
                // time it was first found; or those bytes and more (its line ended since, others
                // written after it).
                for (Fichier_depose* f : libres)
                    if (meme_octets_que(*f, m) ||
                        (f->octets.size() > m->taille_totale &&
                         platform::Empreinte_sha256(f->octets.left(m->taille_totale)) == m->empreinte_totale))
                        suites.push_back(f);
            } else {
                for (Fichier_depose* f : libres)
                    if (continue_de(*f, *m)) suites.push_back(f);
            }
            std::erase_if(suites, [&](const Fichier_depose* f) { return f->nom == m->nom || cibles.count(f->nom); });
            if (suites.empty()) continue;
            // The same file on its disk first, then a name new to the memory.
            const auto rang = [&](const Fichier_depose* f) {
                return Meme_identite(m->identite, f->identite) ? 0 : memorise(f->nom) ? 2 : 1;
            };
            const Fichier_depose* suite = *std::min_element(
                suites.begin(), suites.end(), [&](const auto* a, const auto* b) { return rang(a) < rang(b); });
            renommages.emplace_back(m->nom, suite->nom);
            sources.insert(m->nom);
            cibles.insert(suite->nom);
        }
        // A file remembered that no file found goes on from, whose lines stand in a file found
        // (renamed or copied after a run stopped before it noted what it read, the file's remembered
        // start then behind what its lines are): that file is it, the one that holds the most of
        // them. Lines alike another batch's stand for it only in a file its rotation names so.
        std::map<Fichier_depose*, std::vector<Ligne_de_fichier>> lignes_libres;
        const auto lignes_libres_de = [&](Fichier_depose* f) -> const std::vector<Ligne_de_fichier>& {
            auto it = lignes_libres.find(f);
            if (it == lignes_libres.end()) it = lignes_libres.emplace(f, lignes_de(*f)).first;
            return it->second;
        };
        const auto suit_par_lignes = [&](const QString& nom) {
            if (sources.count(nom)) return;
            std::vector<Ligne_memorisee> lignes;
            try {
                lignes = registre->Lignes_du_fichier(nom);
            } catch (const platform::Erreur_base& erreur) {
                Journalise_erreur(erreur);
            }
            std::multiset<QByteArray> siennes;
            for (const Ligne_memorisee& l : lignes)
                if (!l.ligne.contenu.isEmpty()) siennes.insert(l.ligne.contenu);
            if (siennes.empty()) return;
            Fichier_depose* suite = nullptr;
            size_t tenues_suite = 0;
            for (Fichier_depose* f : libres) {
                if (f->nom == nom || cibles.count(f->nom)) continue;
                const bool parents = Noms_parents(nom, f->nom);
                std::multiset<QByteArray> reste = siennes;
                size_t tenues = 0;
                for (const Ligne_de_fichier& l : lignes_libres_de(f)) {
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
            renommages.emplace_back(nom, suite->nom);
            sources.insert(nom);
            cibles.insert(suite->nom);
        };
        // Its name taken by another file.
        for (const QString& parti : partis) suit_par_lignes(parti);
        // Known by its lines alone (a run stopped dead once it had claimed them, before it noted the
        // file they are in), its name no longer in the folder: the night's rotation renamed it.
        {
            std::set<QString> trouves;
            for (const Fichier_depose& f : candidats) trouves.insert(f.nom);
            std::vector<QByteArray> contenus;
            for (Fichier_depose* f : libres)
                if (!cibles.count(f->nom))
                    for (const Ligne_de_fichier& l : lignes_libres_de(f)) contenus.push_back(l.contenu);
            std::sort(contenus.begin(), contenus.end());
            contenus.erase(std::unique(contenus.begin(), contenus.end()), contenus.end());
            std::set<QString> sans_fichier;
            if (!contenus.empty()) {
                try {
                    for (const auto& [contenu, nom] : registre->Fichiers_des_contenus(contenus))
                        if (!nom.contains(QLatin1Char('/')) && !memorise(nom) && !trouves.count(nom))
                            sans_fichier.insert(nom);
                } catch (const platform::Erreur_base& erreur) {
                    memoire_illisible(erreur);
                    return std::nullopt;
                }
            }
            for (const QString& nom : sans_fichier) suit_par_lignes(nom);
        }
        QStringList fermes;
        std::set<QString> partis_a_dire;
        for (const QString& nom : partis) cibles.insert(nom);
        for (const QString& cible : cibles)
            if (memorise(cible) && !sources.count(cible)) fermes << cible;
        // Files read before that left the folder while the factory may have written on into them
        // (moved out of it at night, renamed to a name the mask does not take, deleted, replaced by
        // another file), the memory following them nowhere: what the factory wrote there after they
        // were last read no retrieval will read. The user is told of the file then being written
        // (the last one read), once: its memory is kept as a file's taken away. Not while the folder
        // shows neither the mask's files nor its note of the memory that follows it (a share not
        // mounted).
        {
            std::set<QString> trouves;
            for (const Fichier_depose& f : candidats) trouves.insert(f.nom);
            const bool dossier_vu = !candidats.empty() || QFileInfo::exists(depot + Nom_fichier_suivi());
            QDateTime derniere;
            for (const Fichier_memorise& m : fichiers_memorises)
                if (!m.nom.contains(QLatin1Char('/')) && m.date_lecture > derniere) derniere = m.date_lecture;
            for (const Fichier_memorise& m : fichiers_memorises) {
                if (m.nom.contains(QLatin1Char('/')) || sources.count(m.nom) || m.taille_totale < 0) continue;
                const bool absent = !trouves.count(m.nom) && dossier_vu;
                if (absent && !fermes.contains(m.nom) && !cibles.count(m.nom)) fermes << m.nom;
                if ((absent || partis.count(m.nom)) && m.date_lecture == derniere && m.taille_totale > 0)
                    partis_a_dire.insert(m.nom);
            }
        }
        // A file that went on into another while a new one began under its name (renamed, copied then
        // emptied): the new one holds no batch of the other, unless it goes on from what the other
        // holds beyond what was read of it (a rolling file whose days read are gone, its dated copy
        // taken since). What the other holds beyond that were the very bytes last seen of the file
        // (its last line then waiting for its line end): it went, and the new one began after.
        std::set<QString> nouveaux_separes;
        {
            std::map<QString, Fichier_depose*> par_nom_trouve;
            for (Fichier_depose& f : candidats) par_nom_trouve.emplace(f.nom, &f);
            for (const auto& [ancien, nom] : renommages) {
                const auto reste = par_nom_trouve.find(ancien);
                const auto suite = par_nom_trouve.find(nom);
                const Fichier_memorise* m = memorise(ancien);
                if (suite == par_nom_trouve.end()) continue;
                // None under its name now: whatever comes there next is a newer file.
                if (reste == par_nom_trouve.end()) {
                    nouveaux_separes.insert(nom);
                    continue;
                }
                Fichier_depose& g = *suite->second;
                if (m && m->taille_totale == g.octets.size() && m->empreinte_totale == empreinte_de(g)) {
                    nouveaux_separes.insert(nom);
                    continue;
                }
                // Goes on from it: holds, of each day they share, every line the other holds (a rolling
                // file drops whole days).
                // One line alike another batch's, shared so, tells nothing: the lines of those two files
                // that may be one batch wait for the user.
                std::map<int32_t, std::multiset<QByteArray>> jours_g, jours_f;
                std::set<QByteArray> distinctes;
                for (const Ligne_de_fichier& l : lignes_libres_de(&g)) {
                    jours_g[l.jour].insert(l.contenu);
                    if (l.distincte) distinctes.insert(l.contenu);
                }
                for (const Ligne_de_fichier& l : lignes_de(*reste->second)) jours_f[l.jour].insert(l.contenu);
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
                    nouveaux_separes.insert(nom);
                else if (partagees.size() == 1 && !distinctes.count(*partagees.begin()))
                    incertains.emplace(ancien, nom);
            }
        }
        // The rows of the files as they were read (none of a file known by its lines alone).
        std::map<QString, QString> identites;
        for (const QString& nom : fermes) identites[nom] = memorise(nom)->identite;
        for (const QString& nom : sources)
            if (const Fichier_memorise* m = memorise(nom)) identites[nom] = m->identite;
        if (!renommages.empty() || !fermes.isEmpty()) {
            try {
                const QStringList archives =
                    registre->Renomme(renommages, fermes, identites, nouveaux_separes, partis_a_dire);
                std::map<QString, QString> noms;
                for (qsizetype k = 0; k < fermes.size(); ++k) {
                    noms[fermes[k]] = archives[k];
                    Ecrit_journal(QStringLiteral("Fichier ") + fermes[k] +
                                  QStringLiteral(" remplacé par un autre fichier : ce qui en a été lu est gardé"));
                }
                for (const auto& [ancien, nom] : renommages) {
                    noms[ancien] = nom;
                    Ecrit_journal(QStringLiteral("Fichier ") + nom + QStringLiteral(" : ") + ancien +
                                  QStringLiteral(" renommé ou copié, déjà lu ; seules ses lignes nouvelles sont "
                                                 "intégrées"));
                }
                suit_noms(noms);
                for (const auto& [ancien, nom] : renommages) {
                    suivis.insert(nom);
                    if (!nouveaux_separes.count(nom)) continue;
                    precedents[nom] = ancien;
                    if (Fichier_memorise* m = memorise(nom)) m->precedent = ancien;
                }
            } catch (const platform::Erreur_base& erreur) {
                Journalise_erreur(erreur);
            }
        }
        // A file that went on into another (renamed, copied then emptied), or whose name another's
        // memory took: the file found under its name is decided.
        for (const QString& nom : sources) appartenance_douteuse.erase(nom);
        for (const QString& nom : cibles) appartenance_douteuse.erase(nom);
        for (const Fichier_memorise& m : fichiers_memorises)
            if (!m.precedent.isEmpty() && !m.nom.contains(QLatin1Char('/'))) separes.emplace(m.precedent, m.nom);
        for (const auto& [ancien, nom] : renommages)
            if (!nouveaux_separes.count(nom)) heritiers.emplace(nom, ancien);
        // The files that left the folder, not told yet (a run stopped before its end told nobody).
        {
            std::set<QString> trouves;
            for (const Fichier_depose& f : candidats) trouves.insert(f.nom);
            for (const Fichier_memorise& m : fichiers_memorises) {
                if (!Parti_a_dire(m.nom)) continue;
                const QString nom = Nom_vu(m.nom);
                problemes << QStringLiteral("Le fichier ") + nom + QStringLiteral(", tel qu'il a été lu le ") +
                                 m.date_lecture.toString(QStringLiteral("dd/MM/yyyy à HH:mm")) +
                                 (trouves.count(nom) ? QStringLiteral(", a été remplacé dans ") + depot +
                                                           QStringLiteral(" par un autre fichier")
                                                     : QStringLiteral(", n'est plus dans ") + depot +
                                                           QStringLiteral(" (déplacé, renommé ou supprimé)")) +
                                 QStringLiteral(" : ce que l'usine y aurait écrit après n'a pu être récupéré");
                lecture.fin.partis_dits << m.nom;
            }
        }
        // A file new to the memory whose name is a rotation's of a file found, that holds nothing that
        // file does not (of the days that file keeps) but one line alike another batch's, and not as its
        // first lines (a copy taken of it): that file rolled, or what that file was before it was
        // emptied and began anew with a batch alike; the user tells. The other way round, the file
        // found holding, of a day the new one keeps, only a part of its lines (its first ones, or
        // others): a copy holds what its file held, no rotation leaves part of a day behind, that file
        // was emptied and began anew, its lines alike the copy's are batches of their own, or the
        // same; the user tells as well.
        const auto debute_par = [](const Fichier_depose& a, const Fichier_depose& b) {
            return a.nb_lignes > 0 && a.nb_lignes <= b.nb_lignes &&
                   a.chaines[size_t(a.nb_lignes - 1)] == b.chaines[size_t(a.nb_lignes - 1)];
        };
        for (Fichier_depose& g : candidats) {
            if (memorise(g.nom)) continue;
            for (Fichier_depose& p : candidats) {
                if (&p == &g || !Nom_derive(g.nom, p.nom)) continue;
                avec_chaines(g);
                avec_chaines(p);
                const auto* jg = jours_trouve(g.nom);
                const auto* jp = jours_trouve(p.nom);
                if (!jg || !jp) continue;
                if (!debute_par(g, p) && avant(*jg, *jp)) {
                    int partagees = 0;
                    for (const auto& [jour, lignes] : *jg)
                        if (jp->count(jour)) partagees += int(lignes.size());
                    if (partagees <= 1) incertains.emplace(g.nom, p.nom);
                } else if (p.nb_lignes > 0 && avant(*jp, *jg) &&
                           std::any_of(jp->begin(), jp->end(), [&](const auto& jour) {
                               const auto k = jg->find(jour.first);
                               return k != jg->end() && jour.second.size() < k->second.size();
                           })) {
                    incertains.emplace(g.nom, p.nom);
                }
            }
        }
        // A file whose hold on what was read of its name is in doubt: whether its copies of a
        // rotation hold its batches is in doubt as well, unless the two begin with the same lines,
        // more than one (the copy taken again over itself as its file grew).
        for (const QString& nom : appartenance_douteuse) {
            const auto f =
                std::find_if(candidats.begin(), candidats.end(), [&](const Fichier_depose& c) { return c.nom == nom; });
            for (Fichier_depose& g : candidats) {
                if (g.nom == nom || !Noms_parents(nom, g.nom)) continue;
                if (f != candidats.end()) {
                    avec_chaines(*f);
                    avec_chaines(g);
                    const int32_t k = std::min(f->nb_lignes, g.nb_lignes);
                    if (k >= 2 && f->chaines[size_t(k - 1)] == g.chaines[size_t(k - 1)]) continue;
                }
                incertains.emplace(nom, g.nom);
            }
        }
        // Two files of one rotation holding other lines, tied by lines alike other batches' while
        // nothing read before tells a copy from another batch (one begun before midnight and
        // written after the copy: the same batch in a file copied whole, another in the file
        // emptied then): both unread, or one unread that is no backup of the other (the file of
        // the name a dated copy read came from, begun since; a copy of one file beside another).
        // A file read and its backup holding what was read of it are one, as are a file and its
        // copy alike byte for byte.
        const auto rien_lu = [&](const QString& nom) {
            const Fichier_memorise* m = memorise(nom);
            return !m || m->nb_lignes <= 0;
        };
        // Alike byte for byte, a file the memory follows, found empty before, and its copy, holding
        // one line alike another batch's, tell no more: the file copied whole, or emptied then begun
        // with the next batch alike (one begun before midnight, written after the copy). (Two files
        // no run ever found are a file and its backup.)
        const auto une_ligne_pareille = [&](Fichier_depose& f, const Fichier_depose& g) {
            if (!memorise(f.nom) && !memorise(g.nom)) return false;
            const std::vector<Ligne_de_fichier> lignes = lignes_de(f);
            return lignes.size() == 1 && !lignes.front().distincte;
        };
        for (Fichier_depose& f : candidats)
            for (Fichier_depose& g : candidats) {
                if (&f == &g || (f.octets == g.octets && !une_ligne_pareille(f, g)) || !rien_lu(f.nom) ||
                    !parents(f.nom, g.nom))
                    continue;
                if (rien_lu(g.nom) || !Nom_derive(f.nom, g.nom)) {
                    incertains.emplace(f.nom, g.nom);
                    incertains_sans_lecture.emplace(f.nom, g.nom);
                }
            }
    }

    // The files known first, so that a copy is told against what its original holds now.
    std::stable_partition(candidats.begin(), candidats.end(),
                          [&](const Fichier_depose& f) { return memorise(f.nom) != nullptr; });
    // The chains of the files read in this run, at each of their lines, with the count of their
    // lines: a file whose lines repeat from its start those of one of them is a copy.
    struct Lue_de {
        QString nom;
        int32_t ligne, lignes;
    };
    std::map<QByteArray, Lue_de> chaines_lues;
    std::map<QString, int32_t> jours_lus;  // the files read, with the day of a WUP file's lines
    // The files left as they were last read are not read again; a copy of a part of one is told all
    // the same: the chains of those that begin with the first line of a file to check are taken
    // then, each once (a copy begins with its file's first line).
    std::vector<Fichier_depose*> laisses;
    std::optional<std::multimap<QByteArray, Fichier_depose*>> premieres;  // by their first line's chain
    const auto prend_laisses = [&](const Fichier_depose& f) {
        if (f.nb_lignes == 0 || laisses.empty()) return;
        if (!premieres) {
            premieres.emplace();
            for (Fichier_depose* l : laisses) {
                const qsizetype fin = l->octets.indexOf('\n');
                const Lignes_entieres premiere =
                    Decoupe_lignes_entieres(fin < 0 ? l->octets : l->octets.left(fin + 1), true);
                if (!premiere.lignes.isEmpty())
                    premieres->emplace(Chaine_suivante(graine(*l), premiere.lignes.front()), l);
            }
        }
        const auto [debut, fin] = premieres->equal_range(f.chaines.front());
        for (auto it = debut; it != fin; ++it) {
            const Fichier_depose& l = avec_chaines(*it->second);
            for (int32_t k = 1; k <= l.nb_lignes; ++k)
                chaines_lues.emplace(l.chaines[size_t(k - 1)], Lue_de{l.nom, k, l.nb_lignes});
        }
        premieres->erase(debut, fin);
    };

    // The files remembered, by the count and chain of their whole lines, in their order: the file a
    // copy repeats is found at once, however many were archived. A file taken back from its archive
    // below keeps the name the user sees.
    std::multimap<std::pair<int32_t, QByteArray>, const Fichier_memorise*> par_chaine;
    for (const Fichier_memorise& m : fichiers_memorises)
        if (m.nb_lignes > 0) par_chaine.emplace(std::pair{m.nb_lignes, m.chaine}, &m);

    // Each file read, as it is matched against what is remembered of it and of the others.
    enum class Sort_memoire { Disparue, Deplacee, Ailleurs };
    struct Lecture_fichier {
        Fichier_depose* f = nullptr;
        QDate jour;
        Lignes_entieres entieres;
        std::vector<Ligne_memorisee> memoire;
        std::vector<Ligne_de_fichier> valides;
        bool illisible = false;
        QString copie_de;               // the file whose lines this one repeats from its start
        int32_t copie_lue = 0;          // up to that line, what was read of it or all of it: a copy
        int32_t copie_changee = 0;      // up to that line, a part of it, then other lines: the user decides
        bool copie_incertaine = false;  // or alike lines of a file that may be its copy: the user decides
        std::optional<bool> reprise;    // read before lines were remembered: whether it begins with those bytes
        std::vector<qint64> fins;
        qint64 taille_lue = 0;
        std::vector<Ligne_memorisee> archivees;  // of the archives of its name, of its days
        QDateTime archive_le;                    // when the last of them was read
        Rapprochement r;
        std::vector<std::optional<Ligne_memorisee>> apparies;  // by line read: the line of another file it is
        std::vector<bool> connues;  // by line read: the same bytes as a line posted from an archive of its name
        int du_nom = 0;             // lines read that are lines of an archive of its name, posted or held
        std::vector<bool> doubles;  // by line read: the bytes of a line of another file read now
        std::vector<bool> doubles_incertains;  // or perhaps so: for the user to decide
        std::vector<Sort_memoire> sorts;       // by line remembered gone from the file
        QDateTime lus_depuis;                  // its bytes as they are, first read then (else now)
        bool entamee = false;                  // its last line, without its end, begins a line of another file
        bool appartenance_douteuse = false;    // its lines alike those read of its name may be new batches
        bool autre_probable = false;           // and its lines alike a held one too
        std::set<size_t> connues_douteuses;    // by line read: alike a line posted of an archive of its name
    };
    std::vector<Lecture_fichier> lus;

    // The file of the mask, other than `f`, with a whole line that begins with the bytes of `f`'s
    // last line without its end (from `fin`), if any.
    const auto entamee_ailleurs = [&](const Fichier_depose& f, qint64 fin) -> QString {
        QByteArray debut = f.octets.mid(fin);
        while (debut.endsWith('\x1a') || debut.endsWith('\r')) debut.chop(1);
        if (debut.trimmed().isEmpty()) return {};
        // Without anything of the factory's own, the start of a line is that of any batch alike: a
        // copy of this file only under a name its rotation gives.
        Ligne_lue partielle;
        partielle.texte = QString::fromLatin1(debut);
        const bool distincte = Distincte(type, partielle);
        for (const Fichier_depose& g : candidats) {
            if (&g == &f || (!distincte && !parents(f.nom, g.nom))) continue;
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
    };

    std::set<QString> en_cours_de;  // the files with lines being posted
    for (const Ligne_memorisee& m : a_revoir)
        if (m.etat == Etat_ligne::En_cours) en_cours_de.insert(m.ligne.fichier);
    lecture.fin.poste = platform::Nom_machine();
    for (Fichier_depose& f : candidats) {
        Fichier_memorise* connu = memorise(f.nom);
        const bool meme_octets = meme_octets_que(f, connu);
        // Since when the retrievals have found these very bytes: the first that read them, on its
        // clock (this workstation's may be minutes apart).
        const QDateTime lus_depuis = meme_octets ? connu->date_lecture : QDateTime();
        // As it was read, every line of it read: nothing in it is new. Its held lines are shown
        // below with those of the files gone. Files taken away once read are read to be taken.
        // (Lines of it claimed by a run stopped before it noted the file are read again with it: they
        // may have gone with the night's rotation into another file.)
        if (meme_octets && connu->complet && !usine.SUPPRESSION_FICHIERS_USINE && !appartenance_douteuse.count(f.nom) &&
            !en_cours_de.count(f.nom) && !suivis.count(f.nom)) {
            laisses.push_back(&f);
            continue;
        }
        // Read from its copy in the work folder, as the factories' files always were.
        const QString copie = travail + f.nom_propre;
        if (!sur_place && !platform::Ecrit_fichier_octets(copie, f.octets)) {
            non_lu(f.nom, QStringLiteral("Le fichier ") + f.nom + QStringLiteral(" n'a pu être copié dans ") + travail +
                              QStringLiteral(" : il n'est pas lu et reste dans ") + depot);
            continue;
        }
        Lecture_fichier lu;
        lu.f = &f;
        lu.lus_depuis = lus_depuis;
        lu.appartenance_douteuse = appartenance_douteuse.count(f.nom) > 0;
        lu.autre_probable = lu.appartenance_douteuse && autre_fichier_probable.count(f.nom) > 0;
        if (wup) {
            const auto j = jour_wup(f);
            if (!j) {
                if (!sur_place) Retire_copie(copie);
                non_lu(f.nom, QStringLiteral("Le fichier ") + f.nom +
                                  QStringLiteral(" ne porte pas de date lisible dans son nom : il n'est pas lu"));
                continue;
            }
            lu.jour = *j;
        }
        // A last line without its line end is whole once its file has stayed as it is long enough
        // (many exporters write no line end after their last line): until then the factory may
        // still be writing it. One that is the start of a whole line of another file of the mask
        // is no line (a nightly copy taken while the factory wrote that line, which it finished in
        // its own file): nothing will finish it, and it is left unread, with nothing to say, as
        // long as its file stays so.
        lu.entieres = Decoupe_lignes_entieres(f.octets);
        if (lu.entieres.reste) {
            bool lire = false;
            if (meme_octets && connu->complet) {
                // Read so already: as a line (every byte of the file taken), or left as such a start.
                lire = connu->taille == f.octets.size();
                lu.entamee = !lire;
            } else if (const QString autre = entamee_ailleurs(f, lu.entieres.fin); !autre.isEmpty()) {
                lu.entamee = true;
                Ecrit_journal(
                    QStringLiteral("Fichier ") + f.nom +
                    QStringLiteral(" : sa dernière ligne, non terminée, est le début d'une ligne du fichier ") + autre +
                    QStringLiteral(" : elle n'est pas lue"));
            } else {
                // Counted on this workstation's clock alone, from its first run that found these very
                // bytes (noted when the run ends): another workstation's clock may be minutes apart,
                // and a time it noted would cut the wait short (or start it over at each of its runs).
                QDateTime vue;
                try {
                    vue = registre->Premiere_vue(lecture.fin.poste, empreinte_de(f), lus_depuis);
                } catch (const platform::Erreur_base& erreur) {
                    // Counted from now: a later run reads it.
                    Journalise_erreur(erreur);
                }
                if (!vue.isValid()) vue = platform::Maintenant();
                lire = vue.secsTo(platform::Maintenant()) >= secondes_derniere_ligne;
                if (!lire) lecture.fin.premieres_vues.emplace(empreinte_de(f), vue);
            }
            if (lire) lu.entieres = Decoupe_lignes_entieres(f.octets, true);
        }
        const Lignes_entieres& entieres = lu.entieres;
        if (!sur_place) Retire_copie(copie);
        f.fin = entieres.fin;
        // Taken already, on the same lines, when no line is left to be written.
        if (entieres.reste || !chaines_prises.count(&f)) chaines_de(f, entieres);
        if (entieres.reste) f.garde = true;
        if (entieres.reste && !lu.entamee) {
            ++lecture.en_attente;
            problemes << QStringLiteral("Fichier ") + f.nom +
                             QStringLiteral(" : sa dernière ligne n'est pas terminée (l'usine l'écrit encore ?), ") +
                             Attente_derniere_ligne();
        }
        const std::vector<Ligne_lue> lues =
            frmm  ? Lignes_frmm(entieres.lignes, usine.SAISIE_CODE_USINE, usine.USINE_EN_TONNES)
            : lim ? Lignes_lim(entieres.lignes)
                  : Lignes_wup(entieres.lignes, lu.jour);
        // Whether the file's first `k` lines hold one whose bytes tell its batch from any other: only
        // then do they say, by themselves, that the file repeats another's (a copy, an archive put
        // back, the file of that name taken away): lines of fixed-size batches without a number of
        // theirs are new batches as well.
        const auto debut_distinct = [&](int32_t k) {
            return k < 0 || std::any_of(lues.begin(), lues.end(), [&](const Ligne_lue& l) {
                       return l.numero <= k && l.probleme.isEmpty() && Distincte(type, l);
                   });
        };

        // Its lines as remembered (a WUP file's of its day alone: the name comes back each year).
        try {
            lu.memoire = registre->Lignes_du_fichier(f.nom);
        } catch (const platform::Erreur_base& erreur) {
            Journalise_erreur(erreur);
            non_lu(f.nom, QStringLiteral("Ce qui a été intégré du fichier ") + f.nom +
                              QStringLiteral(" ne peut être lu dans la base USINES (") +
                              Premiere_ligne(erreur.description) + QStringLiteral(") : il n'est pas lu"));
            continue;
        }
        // Remembered without a line (read empty, or its only line still being written): nothing of
        // it stands in the way of a file of its name taken away before.
        const bool sans_lignes = lu.memoire.empty() && connu && connu->taille_totale >= 0;
        if (wup)
            std::erase_if(lu.memoire, [&](const Ligne_memorisee& m) { return m.ligne.jour != Jour_entier(lu.jour); });
        const bool lignes_connues = !lu.memoire.empty();
        Fichier_memorise* ancien = nullptr;
        const Fichier_memorise* dernier = nullptr;
        if (!lignes_connues && (!connu || sans_lignes)) {
            // Dropped again: a file that begins with what a file of that name taken away held is
            // that file, grown or as it was; its lines are those remembered.
            for (Fichier_memorise& m : fichiers_memorises) {
                if (!m.nom.startsWith(f.nom + QLatin1Char('/'))) continue;
                if (!dernier || m.date_lecture > dernier->date_lecture) dernier = &m;
                if (continue_de(f, m) && (debut_distinct(m.nb_lignes) || !Retire_par_le_programme(m.nom)) &&
                    (!ancien || m.date_lecture > ancien->date_lecture))
                    ancien = &m;
            }
            if (ancien) {
                // Its lines alike other batches': the file put back, or the next one the factory
                // began under that name whose batches happen to be alike; the user tells.
                if (!debut_distinct(ancien->nb_lignes)) lu.appartenance_douteuse = true;
                try {
                    registre->Rouvre(ancien->nom, f.nom);
                    lu.memoire = registre->Lignes_du_fichier(f.nom);
                } catch (const platform::Erreur_base& erreur) {
                    Journalise_erreur(erreur);
                    non_lu(f.nom, QStringLiteral("Le fichier ") + f.nom +
                                      QStringLiteral(" a déjà été déposé ; la base USINES ne peut le noter (") +
                                      Premiere_ligne(erreur.description) + QStringLiteral(") : il n'est pas lu"));
                    continue;
                }
                if (wup)
                    std::erase_if(lu.memoire,
                                  [&](const Ligne_memorisee& m) { return m.ligne.jour != Jour_entier(lu.jour); });
                Ecrit_journal(QStringLiteral("Fichier ") + f.nom +
                              QStringLiteral(" déjà déposé : seules ses lignes nouvelles sont intégrées"));
                // The row without a line of its name went (Rouvre): no name is its.
                if (connu) connu->nom.clear();
                suit_noms({{ancien->nom, f.nom}});
                connu = memorise(f.nom);
                dernier = nullptr;
            }
        }
        // A file that begins with exactly what was read of another file (or with the whole of one
        // read in this run, or that is a part of one from its start) repeats lines taken already:
        // a copy, or a file rotated by copying it; those lines are the lines read, noted as such,
        // never posted nor asked about. One that repeats only a part of another's lines and then
        // goes on otherwise, which no rotation does, has those lines held for the user.
        prend_laisses(f);
        for (int32_t k = f.nb_lignes; k >= 1 && lu.copie_lue == 0 && !lu.copie_incertaine; --k) {
            const auto [debut, fin] = par_chaine.equal_range({k, f.chaines[size_t(k - 1)]});
            for (auto m = debut; m != fin; ++m)
                if (Nom_vu(m->second->nom) != f.nom && (debut_distinct(k) || parents(f.nom, m->second->nom))) {
                    lu.copie_de = Nom_vu(m->second->nom);
                    // Alike lines alone, between files that nothing read before ties: the user decides.
                    if (!debut_distinct(k) && (incertains_sans_lecture.count({f.nom, lu.copie_de}) ||
                                               incertains_sans_lecture.count({lu.copie_de, f.nom}))) {
                        lu.copie_changee = k;
                        lu.copie_incertaine = true;
                    } else {
                        lu.copie_lue = k;
                    }
                    break;
                }
        }
        for (int32_t k = f.nb_lignes; k > lu.copie_lue && !lu.copie_incertaine; --k) {
            const auto l = chaines_lues.find(f.chaines[size_t(k - 1)]);
            if (l == chaines_lues.end() || (!debut_distinct(k) && !parents(f.nom, l->second.nom))) continue;
            if (!debut_distinct(k) &&
                (incertains.count({f.nom, l->second.nom}) || incertains.count({l->second.nom, f.nom}))) {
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
        f.archives = Archives_du_nom(fichiers_memorises, f.nom);
        jours_lus[f.nom] = wup ? Jour_entier(lu.jour) : 0;
        // Read before its lines were remembered one by one: the bytes then read were taken; when
        // the file no longer begins with them, nobody can tell which of its lines were.
        if (!lignes_connues && connu && connu->taille_totale < 0) {
            lu.reprise = connu->taille >= 0 && connu->taille <= f.octets.size() &&
                         platform::Empreinte_sha256(f.octets.left(connu->taille)) == connu->empreinte;
            lu.taille_lue = connu->taille;
            lu.fins = Fins_de_lignes(f.octets, f.fin);
        }

        // The lines read.
        const QByteArray graine_lignes = graine(f);
        std::set<int32_t> jours;
        for (const Ligne_lue& lue : lues) {
            if (!lue.probleme.isEmpty()) {
                problemes << Probleme_ligne(f.nom, lue);
                f.garde = lu.illisible = true;
                continue;
            }
            lu.valides.push_back(Ligne_de(f.nom, lue, Contenu_lu(wup, graine_lignes, entieres.lignes, lue),
                                          Gabarit_lu(type, graine_lignes, entieres.lignes, lue), f.archives));
            lu.valides.back().distincte = Distincte(type, lue);
            jours.insert(lu.valides.back().jour);
        }
        // Dropped under the name of a file read and archived, and not going on from it: its lines
        // are matched against those of that name's archives of their days, as a file written again
        // is against what was read of it.
        if (dernier) {
            lu.archive_le = dernier->date_lecture;
            try {
                const QStringList noms = Archives_du_nom(fichiers_memorises, f.nom);
                const std::set<QString> archives(noms.begin(), noms.end());
                for (int32_t jour : jours)
                    for (Ligne_memorisee& m : registre->Lignes_du_jour(archives, jour))
                        lu.archivees.push_back(std::move(m));
            } catch (const platform::Erreur_base& erreur) {
                Journalise_erreur(erreur);
                non_lu(f.nom, QStringLiteral("Ce qui a été intégré des fichiers archivés sous le nom ") + f.nom +
                                  QStringLiteral(" ne peut être lu dans la base USINES (") +
                                  Premiere_ligne(erreur.description) + QStringLiteral(") : il n'est pas lu"));
                continue;
            }
        }
        for (int32_t k = 1; k <= f.nb_lignes; ++k)
            chaines_lues.emplace(f.chaines[size_t(k - 1)], Lue_de{f.nom, k, f.nb_lignes});
        lus.push_back(std::move(lu));
    }

    // Where each line read stands, by its bytes. A line gone from its file that came whole, in this
    // run, into another file found (a line that file did not hold before) moved there: it is no
    // candidate for a line changed in its old file. A line another file held before (a backup copy
    // left beside its file) did not move: a file corrected in place keeps its question.
    // Lines alike another batch's (Distincte) stand for one line in two files only where a rotation's
    // names say so: the same bytes in files of unrelated names are two batches.
    std::set<QByteArray> pareilles;  // by content: lines read without anything of their own
    for (const Lecture_fichier& lu : lus)
        for (const Ligne_de_fichier& o : lu.valides)
            if (!o.distincte) pareilles.insert(o.contenu);
    // Such a line and its copy are of one day of two files of which one is a copy of the other, taken
    // at some moment: that day's lines of one are among the other's (a rolling file drops whole
    // days). Two files of which neither holds the other's lines of the day are no such copies.
    std::map<QString, std::map<int32_t, std::multiset<QByteArray>>> jours_des_fichiers;
    std::map<QString, const Fichier_depose*> laisse_nomme;
    for (const Fichier_depose* l : laisses) laisse_nomme.emplace(l->nom, l);
    const auto jours_de = [&](const QString& nom) -> const std::map<int32_t, std::multiset<QByteArray>>* {
        if (const auto j = jours_des_fichiers.find(nom); j != jours_des_fichiers.end()) return &j->second;
        for (const Lecture_fichier& lu : lus)
            if (lu.f->nom == nom) {
                auto& jours = jours_des_fichiers[nom];
                for (const Ligne_de_fichier& o : lu.valides) jours[o.jour].insert(o.contenu);
                return &jours;
            }
        if (const auto l = laisse_nomme.find(nom); l != laisse_nomme.end()) {
            auto& jours = jours_des_fichiers[nom];
            for (const Ligne_de_fichier& o : lignes_de(*const_cast<Fichier_depose*>(l->second)))
                jours[o.jour].insert(o.contenu);
            return &jours;
        }
        return nullptr;
    };
    const auto coherents = [&](int32_t, const QString& a, const QString& b) {
        const auto* ja = jours_de(a);
        const auto* jb = jours_de(b);
        if (!ja || !jb) return true;
        return avant(*ja, *jb) || avant(*jb, *ja);
    };
    const auto meme_lot = [&](const QByteArray& contenu, int32_t jour, const QString& a, const QString& b) {
        return !pareilles.count(contenu) || (parents(a, b) && coherents(jour, a, b));
    };
    // A line that left its file for another (a rotation that moved it): the files' names say it,
    // whatever each holds now.
    const auto meme_deplace = [&](const QByteArray& contenu, int32_t, const QString& a, const QString& b) {
        return !pareilles.count(contenu) || parents(a, b);
    };
    std::map<QByteArray, std::vector<size_t>> venues;  // by content: the files read that it came into
    for (size_t x = 0; x < lus.size(); ++x) {
        std::map<QByteArray, int> tenues;
        for (const Ligne_memorisee& m : lus[x].memoire)
            if (!m.ligne.contenu.isEmpty()) ++tenues[m.ligne.contenu];
        for (const Ligne_de_fichier& o : lus[x].valides) {
            const auto t = tenues.find(o.contenu);
            if (t != tenues.end() && t->second > 0)
                --t->second;
            else
                venues[o.contenu].push_back(x);
        }
    }
    const auto venue_ailleurs = [&](const QString& nom, const QByteArray& contenu, int32_t jour) {
        if (contenu.isEmpty()) return false;
        if (const auto v = venues.find(contenu); v != venues.end())
            for (size_t x : v->second)
                if (lus[x].f->nom != nom && meme_deplace(contenu, jour, nom, lus[x].f->nom)) return true;
        return false;
    };
    // Whether a held line's bytes stand anywhere else: in a file read, or in one left as it was
    // (looked at only then).
    std::map<QByteArray, std::vector<size_t>> places;  // by content: the files read that hold it
    for (size_t x = 0; x < lus.size(); ++x)
        for (const Ligne_de_fichier& o : lus[x].valides) places[o.contenu].push_back(x);
    std::optional<std::multimap<QByteArray, Fichier_depose*>> places_laissees;
    const auto laisses_par_contenu = [&]() -> const std::multimap<QByteArray, Fichier_depose*>& {
        if (places_laissees) return *places_laissees;
        places_laissees.emplace();
        for (Fichier_depose* l : laisses)
            for (const Ligne_de_fichier& ligne : lignes_de(*l)) {
                places_laissees->emplace(ligne.contenu, l);
                if (!ligne.distincte) pareilles.insert(ligne.contenu);
            }
        return *places_laissees;
    };
    const auto ailleurs = [&](const QString& nom, const QByteArray& contenu, int32_t jour) {
        if (contenu.isEmpty()) return false;
        const auto [debut, fin] = laisses_par_contenu().equal_range(contenu);
        if (const auto p = places.find(contenu); p != places.end())
            for (size_t x : p->second)
                if (lus[x].f->nom != nom && meme_deplace(contenu, jour, nom, lus[x].f->nom)) return true;
        for (auto it = debut; it != fin; ++it)
            if (it->second->nom != nom && meme_deplace(contenu, jour, nom, it->second->nom)) return true;
        return false;
    };
    for (Lecture_fichier& lu : lus) {
        const QString nom = lu.f->nom;
        lu.r = Rapproche(
            lu.memoire, lu.valides,
            [&](const Ligne_memorisee& m) { return venue_ailleurs(nom, m.ligne.contenu, m.ligne.jour); },
            lu.appartenance_douteuse, lu.autre_probable);
        lu.apparies.assign(lu.valides.size(), std::nullopt);
        lu.connues.assign(lu.valides.size(), false);
        lu.sorts.assign(lu.memoire.size(), Sort_memoire::Disparue);
    }

    // A line gone from its file (written again, emptied) whose bytes stand in another file found in
    // the same run follows them, with its state: posted, held with its own reason and tonnage, or
    // cut short. It becomes the line of that file that is new to it (a copy of the line there is
    // replaced), its row moved there before anything is posted.
    std::vector<Registre_fichiers::Deplacement> deplacements;
    std::set<Identite> deplacees_de;                                   // the lines moved, as they were
    std::vector<std::pair<Ligne_memorisee, Fichier_depose*>> suivies;  // into a file left as it was
    {
        std::map<QByteArray, std::deque<std::pair<size_t, size_t>>> nouvelles;  // by content: file read, line
        std::map<QByteArray, std::deque<std::pair<size_t, size_t>>> copies;     // the lines of copies noted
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
                    meme_deplace(lus[it->first].valides[it->second].contenu, lus[it->first].valides[it->second].jour,
                                 lus[x].f->nom, lus[it->first].f->nom)) {
                    const auto p = *it;
                    file.erase(it);
                    return p;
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
                            remplace =
                                lus[place->first].memoire[*lus[place->first].r.lues[place->second].memorisee].ligne;
                    }
                if (place) {
                    Lecture_fichier& la = lus[place->first];
                    const Ligne_de_fichier& o = la.valides[place->second];
                    Ligne_memorisee suivie = m;
                    suivie.ligne.fichier = o.fichier;
                    suivie.ligne.rang = remplace ? remplace->rang : o.rang;
                    suivie.ligne.numero = o.numero;
                    suivie.ligne.archives = o.archives;
                    deplacements.push_back({m, suivie.ligne, remplace});
                    la.apparies[place->second] = suivie;
                    lu.sorts[k] = Sort_memoire::Deplacee;
                    continue;
                }
                if (m.etat == Etat_ligne::Integree || !ailleurs(lu.f->nom, m.ligne.contenu, m.ligne.jour)) continue;
                lu.sorts[k] = Sort_memoire::Ailleurs;
                // Held, or cut short, and standing in a file left as it was: it follows into the
                // copy of it noted there.
                const auto [debut, fin] = laisses_par_contenu().equal_range(m.ligne.contenu);
                for (auto it = debut; it != fin && lu.sorts[k] == Sort_memoire::Ailleurs; ++it) {
                    Fichier_depose* l = it->second;
                    if (l->nom == lu.f->nom || !meme_deplace(m.ligne.contenu, m.ligne.jour, lu.f->nom, l->nom))
                        continue;
                    if (!copies_laissees) copies_laissees.emplace();
                    auto c = copies_laissees->find(l->nom);
                    if (c == copies_laissees->end()) {
                        std::vector<Ligne_memorisee> lignes;
                        try {
                            lignes = registre->Lignes_du_fichier(l->nom);
                        } catch (const platform::Erreur_base& erreur) {
                            Journalise_erreur(erreur);
                        }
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
                        deplacements.push_back({m, suivie.ligne, copie->ligne});
                        suivies.emplace_back(suivie, l);
                        c->second.erase(copie);
                        lu.sorts[k] = Sort_memoire::Deplacee;
                        break;
                    }
                }
            }
        }
        // A file dropped under the name of one archived: a line with the bytes of one of the
        // archives' lines of its day is that line, posted already, or held there (then it follows).
        for (size_t x = 0; x < lus.size(); ++x) {
            Lecture_fichier& lu = lus[x];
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
                deplacements.push_back({m, suivie.ligne, std::nullopt});
                lu.apparies[j] = suivie;
            }
        }
        // A line's bytes stand for one line, whichever of the factory's files hold them: a line new
        // to its file with the bytes of a line read from another file (a copy of a file written
        // again, sorted or rolled, that does not begin as it does; the start of a file read, then
        // other lines), or that is new in another file read now too (a batch written into a file
        // and its copy before any retrieval found either), is that line, noted as a copy; the first
        // file read (those known first) has it. Lines alike another batch's are counted: a file that
        // holds one more of them than its copy holds has one more batch.
        const auto candidate = [&](const Lecture_fichier& lu, size_t j) {
            return !lu.valides[j].contenu.isEmpty() && lu.r.lues[j].rapport == Rapport_ligne::Nouvelle &&
                   !lu.apparies[j] && !lu.connues[j] && lu.valides[j].numero > lu.copie_lue;
        };
        // By file read and content: its lines that stand for a batch of their own accounted for (read
        // before, or decided below; not the start of a file that repeats another's, which stands
        // for that file's lines).
        std::vector<std::map<QByteArray, int>> pris(lus.size());
        for (size_t x = 0; x < lus.size(); ++x)
            for (size_t j = 0; j < lus[x].valides.size(); ++j) {
                const Ligne_de_fichier& o = lus[x].valides[j];
                const bool copie =
                    o.numero <= lus[x].copie_lue && (lus[x].r.lues[j].rapport == Rapport_ligne::Nouvelle ||
                                                     lus[x].r.lues[j].rapport == Rapport_ligne::Douteuse);
                if (!candidate(lus[x], j) && !copie && !o.contenu.isEmpty()) ++pris[x][o.contenu];
            }
        // And the lines read of it before that it no longer holds (a rolling file's day gone): its
        // copies taken before hold them still.
        for (size_t x = 0; x < lus.size(); ++x)
            for (size_t k = 0; k < lus[x].memoire.size(); ++k)
                if (!lus[x].r.retrouvees[k] && !lus[x].memoire[k].ligne.contenu.isEmpty())
                    ++pris[x][lus[x].memoire[k].ligne.contenu];
        // What the memory holds of those bytes, in the other files found now (asked only when lines
        // are new).
        std::set<QString> presents, lus_ici;
        for (const Fichier_depose& f : candidats) presents.insert(f.nom);
        for (const Lecture_fichier& lu : lus) lus_ici.insert(lu.f->nom);
        std::vector<QByteArray> a_chercher;
        for (const Lecture_fichier& lu : lus)
            for (size_t j = 0; j < lu.valides.size(); ++j)
                if (candidate(lu, j)) a_chercher.push_back(lu.valides[j].contenu);
        std::multimap<QByteArray, QString> memorisees;
        if (!a_chercher.empty()) {
            std::sort(a_chercher.begin(), a_chercher.end());
            a_chercher.erase(std::unique(a_chercher.begin(), a_chercher.end()), a_chercher.end());
            try {
                memorisees = registre->Fichiers_des_contenus(a_chercher);
            } catch (const platform::Erreur_base& erreur) {
                Journalise_erreur(erreur);
                platform::MsgBox(
                    QStringLiteral("Ce qui a déjà été intégré des fichiers de l'usine ne peut être lu dans "
                                   "la base USINES (") +
                    Premiere_ligne(erreur.description) +
                    QStringLiteral(") : aucun fichier n'est lu et rien n'est intégré."));
                return std::nullopt;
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
                if (!candidate(lu, j)) continue;
                const QByteArray& contenu = lu.valides[j].contenu;
                const QString& nom = lu.f->nom;
                int& ici = pris[x][contenu];
                // The files that may hold its batch: sure of it, or only by a tie that tells nothing.
                bool double_ = false, incertain = false;
                const auto autre_tient = [&](const QString& autre, int nombre) {
                    if (autre == nom || nombre <= ici || !meme_lot(contenu, lu.valides[j].jour, nom, autre)) return;
                    if (pareilles.count(contenu) && (incertains.count({nom, autre}) || incertains.count({autre, nom})))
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
    }
    if (!deplacements.empty()) {
        try {
            registre->Deplace(deplacements);
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e);
            platform::MsgBox(QStringLiteral("Les lignes passées d'un fichier de l'usine à un autre ne peuvent être "
                                            "notées dans la base USINES (") +
                             Premiere_ligne(e.description) +
                             QStringLiteral(") : aucun fichier n'est lu et rien n'est intégré."));
            return std::nullopt;
        }
        for (const Registre_fichiers::Deplacement& d : deplacements) {
            deplacees_de.insert(Identite_de(d.de.ligne));
            Ecrit_journal(QStringLiteral("Ligne ") + QString::number(d.de.ligne.numero) +
                          QStringLiteral(" du fichier ") + d.de.ligne.fichier + QStringLiteral(" passée ligne ") +
                          QString::number(d.vers.numero) + QStringLiteral(" du fichier ") + d.vers.fichier);
        }
    }

    // The lines read, each as what it is.
    for (Lecture_fichier& lu : lus) {
        Fichier_depose& f = *lu.f;
        const Rapprochement& r = lu.r;
        int nouvelles = 0;
        for (size_t i = 0; i < lu.valides.size(); ++i) {
            Ligne_de_fichier& o = lu.valides[i];
            const Rapprochement::Lue& rl = r.lues[i];
            // A line of another file that followed its bytes here, as it was there.
            if (lu.apparies[i]) {
                const Ligne_memorisee& m = *lu.apparies[i];
                o.rang = m.ligne.rang;
                if (m.etat == Etat_ligne::Integree) {
                    f.lignes.push_back(o);
                } else if (m.etat == Etat_ligne::En_cours) {
                    f.lignes.push_back(o);
                    tri.Interrompue(m.ligne);
                } else {
                    o.groupe = m.ligne.groupe;
                    o.doute = m.ligne.doute;
                    o.raison = m.ligne.raison;
                    f.lignes.push_back(o);
                    tri.Retenue(o);
                }
                continue;
            }
            // The same bytes as a line taken from another file: noted, neither posted nor asked.
            const bool copie = o.numero <= lu.copie_lue &&
                               (rl.rapport == Rapport_ligne::Nouvelle || rl.rapport == Rapport_ligne::Douteuse);
            if (copie || lu.connues[i] || lu.doubles[i]) {
                if (o.tonnes == 0 && rl.rapport == Rapport_ligne::Nouvelle) continue;
                f.lignes.push_back(o);
                Ligne_memorisee notee{o, Etat_ligne::Integree, o.tonnes};
                notee.ligne.groupe = Marque_copie();
                lecture.fin.ajoutees.push_back(notee);
                continue;
            }
            if (lu.connues_douteuses.count(i) && o.tonnes != 0) {
                o.doute = Doute::Copie;
                o.raison = QStringLiteral(
                    "reprend une ligne déjà intégrée du fichier de ce nom qui l'a précédé, "
                    "emporté ou remplacé depuis : cette ligne remise, ou une autre fabrication "
                    "toute pareille");
                f.lignes.push_back(o);
                tri.Douteuse(o);
                continue;
            }
            if (!lu.doubles_incertains.empty() && lu.doubles_incertains[i] && o.tonnes != 0) {
                o.doute = Doute::Copie;
                o.raison = QStringLiteral(
                    "est pareille à une ligne d'un autre fichier de ses rotations, que seule cette "
                    "ligne lie à celui-ci : la même fabrication, ou une autre toute pareille");
                f.lignes.push_back(o);
                tri.Douteuse(o);
                continue;
            }
            const Ligne_memorisee* m = rl.memorisee ? &lu.memoire[*rl.memorisee] : nullptr;
            switch (rl.rapport) {
                case Rapport_ligne::Meme:
                    f.lignes.push_back(o);
                    if (m->etat == Etat_ligne::Integree) {
                        if (m->ligne.numero != o.numero || m->ligne.contenu != o.contenu ||
                            m->ligne.gabarit != o.gabarit) {
                            Ligne_memorisee vue = *m;
                            vue.ligne.numero = o.numero;
                            vue.ligne.contenu = o.contenu;
                            vue.ligne.gabarit = o.gabarit;
                            vue.tonnes_lues = o.tonnes;
                            lecture.fin.vues.push_back(vue);
                        }
                    } else if (m->etat == Etat_ligne::En_cours) {
                        Ligne_de_fichier e = m->ligne;
                        e.numero = o.numero;
                        tri.Interrompue(e);
                    } else {
                        o.groupe = m->ligne.groupe;
                        o.doute = m->ligne.doute;
                        o.raison = m->ligne.raison;
                        f.lignes.back() = o;
                        tri.Retenue(o);
                    }
                    break;
                case Rapport_ligne::Retenue_corrigee:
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
                    o.doute = m->ligne.doute;
                    o.raison = m->ligne.raison;
                    f.lignes.push_back(o);
                    tri.Retenue(o);
                    break;
                case Rapport_ligne::Douteuse: {
                    const double avant = m->etat == Etat_ligne::Integree ? m->ligne.tonnes : m->tonnes_lues;
                    if (o.tonnes == 0) {
                        // Nothing produced by it now: nothing to post; what was posted may need
                        // correcting.
                        problemes << QStringLiteral("Fichier ") + f.nom + QStringLiteral(", ligne ") +
                                         QString::number(o.numero) + QStringLiteral(" (") + Genre_code() + o.code +
                                         QStringLiteral(
                                             ") : une ligne de mêmes code, version et jour déjà intégrée "
                                             "pour ") +
                                         Tonnes_texte(avant) +
                                         QStringLiteral(
                                             " y dit maintenant 0 tonne : corrigez le tonnage dans ORBEN "
                                             "si besoin")
                                  << Detail(o.version, o.jour, avant);
                        break;
                    }
                    if (o.contenu == m->ligne.contenu) {
                        o.doute = Doute::Copie;
                        o.raison =
                            QStringLiteral("reprend la ligne ") + QString::number(m->ligne.numero) +
                            (m->etat == Etat_ligne::En_cours ? QStringLiteral(", dont l'intégration a été interrompue,")
                                                             : QStringLiteral(" déjà intégrée")) +
                            QStringLiteral(
                                " d'un fichier de ce nom, qui ne garde pas les autres "
                                "lignes lues de ce jour : la même ligne, ou une autre fabrication "
                                "toute pareille");
                        f.lignes.push_back(o);
                        tri.Douteuse(o);
                        break;
                    }
                    o.doute = Doute::Ligne_changee;
                    o.raison = QStringLiteral("dit ") + Tonnes_texte(o.tonnes) +
                               QStringLiteral(" où une ligne de mêmes code, version et jour a été intégrée pour ") +
                               Tonnes_texte(avant) + QStringLiteral(" (sa ligne ") + QString::number(m->ligne.numero) +
                               QStringLiteral(") : correction de cette ligne, ou nouvelle fabrication");
                    f.lignes.push_back(o);
                    tri.Douteuse(o);
                    break;
                }
                case Rapport_ligne::Nouvelle: {
                    if (o.tonnes == 0) continue;  // nothing produced, nothing to remember
                    ++nouvelles;
                    f.lignes.push_back(o);
                    if (o.numero <= lu.copie_changee) {
                        o.doute = Doute::Copie;
                        o.raison =
                            QStringLiteral("reprend la ligne ") + QString::number(o.numero) +
                            QStringLiteral(" du fichier ") + lu.copie_de +
                            (lu.copie_incertaine
                                 ? QStringLiteral(", toute pareille, sans que rien dise si l'un des deux fichiers est "
                                                  "la copie de l'autre : la même fabrication, ou une autre")
                                 : QStringLiteral(", déjà lu, puis ce fichier continue autrement : copie de ce "
                                                  "fichier, ou autre fabrication"));
                        f.lignes.back() = o;
                        tri.Douteuse(o);
                        break;
                    }
                    if (!lu.reprise) {
                        tri.A_integrer(o);
                        break;
                    }
                    const std::vector<qint64>& fins = lu.fins;
                    const qint64 debut = size_t(o.numero) < fins.size() ? fins[size_t(o.numero) - 1] : f.fin;
                    const qint64 bout = size_t(o.numero) < fins.size() ? fins[size_t(o.numero)] : f.fin;
                    if (*lu.reprise && debut >= lu.taille_lue) {
                        tri.A_integrer(o);
                        break;
                    }
                    // Taken before (posted, or held then given back), or nobody can tell (a file
                    // rewritten since, a line of which only the beginning was read): noted so.
                    const bool integree = *lu.reprise && bout <= lu.taille_lue;
                    Ligne_memorisee ajoutee{o, integree ? Etat_ligne::Integree : Etat_ligne::En_cours, o.tonnes};
                    ajoutee.ligne.groupe = QStringLiteral("reprise");
                    lecture.fin.ajoutees.push_back(ajoutee);
                    if (!integree) tri.Interrompue(ajoutee.ligne);
                    break;
                }
            }
        }
        if (!lu.archivees.empty() && lu.du_nom > 0)
            problemes << QStringLiteral("Le fichier ") + f.nom +
                             QStringLiteral(" porte le nom d'un fichier déjà intégré et archivé le ") +
                             lu.archive_le.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" : ") +
                             QString::number(lu.du_nom) +
                             QStringLiteral(" de ses lignes y étaient déjà (elles ne sont pas intégrées à nouveau), ") +
                             QString::number(nouvelles) + QStringLiteral(" ligne(s) nouvelle(s)");
        // The lines remembered that the file no longer holds. Posted ones stay remembered, so that
        // none is posted again if it comes back (a file read while the factory rewrote it); so do
        // those whose posting was cut short, held for the user until he has settled them: whether
        // they are in is unknown. A held line that went into another file found now went with its
        // bytes; one in no file any more (a rolling file that dropped its day, a file rewritten
        // without it) stays the user's as remembered, as a line of a file taken away does, until he
        // settles it: a return forgotten at night would never be posted.
        for (size_t k = 0; k < lu.memoire.size(); ++k) {
            const Ligne_memorisee& m = lu.memoire[k];
            if (r.retrouvees[k] || m.etat == Etat_ligne::Integree || lu.sorts[k] == Sort_memoire::Deplacee) continue;
            if (m.etat == Etat_ligne::En_cours)
                tri.Interrompue(m.ligne);
            else
                tri.Retenue(m.ligne);
        }
        Fichier_memorise lu_memorise;
        lu_memorise.nom = f.nom;
        lu_memorise.taille = f.fin;
        lu_memorise.empreinte =
            f.fin == f.octets.size() ? empreinte_de(f) : platform::Empreinte_sha256(f.octets.left(f.fin));
        lu_memorise.date_fichier = f.date;
        lu_memorise.date_lecture = lu.lus_depuis.isValid() ? lu.lus_depuis : platform::Maintenant();
        lu_memorise.taille_totale = f.octets.size();
        lu_memorise.empreinte_totale = empreinte_de(f);
        lu_memorise.identite = f.identite;
        lu_memorise.nb_lignes = f.nb_lignes;
        lu_memorise.chaine = f.nb_lignes > 0 ? f.chaines.back() : QByteArray();
        // A last line left as the start of another file's line: nothing in it is to read until it changes.
        lu_memorise.complet = !f.garde || (lu.entamee && !lu.illisible);
        lu_memorise.jour = wup ? Jour_entier(lu.jour) : 0;
        if (const auto p = precedents.find(f.nom); p != precedents.end())
            lu_memorise.precedent = p->second;
        else if (const Fichier_memorise* connu = memorise(f.nom))
            lu_memorise.precedent = connu->precedent;
        else
            lu_memorise.precedent = Generation_de(f.nom);
        lecture.fin.fichiers.push_back(lu_memorise);
        if (lu.illisible && usine.SUPPRESSION_FICHIERS_USINE)
            problemes << QStringLiteral("Le fichier ") + f.nom + QStringLiteral(" reste dans ") + depot +
                             QStringLiteral(
                                 " tant que toutes ses lignes ne sont pas lisibles : corrigez-le "
                                 "(\"Visualiser un fichier\")");
        suivi.Etat(QStringLiteral("Récup ") + QString::number(lecture.lignes.size()));
    }
    // The held lines that followed their bytes into a file left as it was.
    for (const auto& [m, l] : suivies) {
        if (m.etat == Etat_ligne::En_cours)
            tri.Interrompue(m.ligne);
        else
            tri.Retenue(m.ligne);
    }
    for (Lecture_fichier& lu : lus) lecture.fichiers.push_back(std::move(*lu.f));

    // The lines held, or cut short, of a file not read again (left as it was, archived, or taken away
    // by the factory), as remembered; those of a file found but not readable wait for it.
    for (const Ligne_memorisee& m : a_revoir) {
        const auto lu = jours_lus.find(m.ligne.fichier);
        // A WUP name read this year: its lines of another year are those of a file gone.
        if (lu != jours_lus.end() && (!wup || lu->second == m.ligne.jour)) continue;
        if (non_lus.count(m.ligne.fichier) || deplacees_de.count(Identite_de(m.ligne))) continue;
        if (m.etat == Etat_ligne::En_cours)
            tri.Interrompue(m.ligne);
        else
            tri.Retenue(m.ligne);
    }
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
    Tri tri(lecture, problemes, lim, wup);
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
        std::set<Identite> en_base;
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
