// The label send's simulated month: the formulators of a group of mills correct their labels at any
// hour (some labels long, their whole composition; those of the formulation base typed with a word
// processor's apostrophe, "œ", "€" and French quotes), the factories' servers go down and come back,
// refuse a rename once, cut a file short, require FTPS; the mail server goes down, refuses a
// mailbox, drops the link in the middle of a message; the labels are sent every working day to
// factories of every destination kind (folders, FTP servers of every kind the tests know, mailboxes
// of one address or two, label bases, label printers' files one per label or gathered in one file,
// bag labels to a place of their own or to the bulk labels' server), from the formulation base and
// from a factory's label folder (label files or label printer files, percentages stripped, sent
// files archived); a workstation is stopped dead at a marked step of a send (a statement, a box,
// while its mail hangs, inside an upload), and a stop that did not come is tried again; in autumn
// and spring the clock changes its hour while a night shift works. The representatives' clerk of a
// factory that mails its labels' documents chooses in its "Sélection" window, clicking, which labels
// go to them (some labels never chosen before), its documents now and then in a folder on a share
// that drops for a day; a second representative of such a factory, his
// mailbox refused for a day while documents wait for him, stops following the factory's sequences
// before a newer document of the same name leaves for the first one alone. After every event the month checks what the mills rely on, from what the
// factories' places received: no factory holds an older text of a label after a newer one, nor a
// label cut short; a label is stamped only when each of its destinations holds the text its stamp
// names, and is stamped once they do; no label text leaves the work folder before it is delivered
// or waits for its server; nothing reaches a factory twice (but the first file of a server that
// takes files away on arrival); a factory's file has CR LF lines, a .LLB file those signs in
// Windows-1252 byte for byte, a label printer's file their readable form, never "?"; a
// representative gets each label's document once, never an older after a newer, and only of a
// label the clerk did not untick; the "Sélection" window shows what is stored, stores nothing when it
// opens and, validated, stores what it showed; a document the mail left waiting in the work folder's
// queue is named by its send; a label file of the label
// folder whose text reached the factory is no longer listed; and no question is asked. At the
// month's end every label is at its factory in its latest text, and every representative has its
// latest document (of a label still chosen for him), but one the user was told could not be made,
// and one who stopped following the sequences the documents still owed to him when he did.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

#include "common/child_program.h"
#include "common/file_systems.h"
#include "common/ftp_server.h"
#include "common/grid_driver.h"
#include "common/group_accounts.h"
#include "common/simulation.h"
#include "common/smtp_server.h"
#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/own_database/own_database.h"
#include "foundation/services/ftp.h"
#include "foundation/services/mail_queue.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/grid_widget.h"
#include "label_delivery/outside_tables/label_rows.h"
#include "label_delivery/representatives/label_choice.h"
#include "label_delivery/representatives/label_choice_window.h"
#include "label_delivery/representatives/representatives.h"
#include "label_delivery/sending/label_base.h"
#include "label_delivery/sending/label_month.h"
#include "label_delivery/sending/label_transfer.h"
#include "labels/label_file/label_file.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "transfer/command/label_command.h"
#include "transfer/lists/list_lines.h"
#include "transfer/lists/list_queries.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace testsupport::simulation;
using namespace mois_etiquettes;
using testetiquettes::Base_etiquettes;

const QDateTime debut_mois(QDate(2026, 3, 2), QTime(7, 0));
constexpr int jours_du_mois = 26;

// ---------------------------------------------------------------------------------------------
// A factory as the month sets it, in words the month writes down for a workstation run apart.

using Reglages = QMap<QString, QString>;

// The text of a label's version: a few lines, its marks, and for a label of a factory's label folder
// a composition whose percentages a site may strip. Lines separated by "|".
// A long label carries its whole composition, a line for each raw material: some 8 kB.
// The labels of the formulation base are typed with the signs of a word processor: its instructions
// line is `typographique`.
const QString typographique = QStringLiteral("Mode d\u2019emploi : \u0153ufs \u00ab 2 \u20ac \u00bb");
// `matieres`: the raw materials its composition lists, one a line (a long label: 120).
QString Texte_etiquette(const QString& code, int version, Tirage& des, int matieres = 0, bool typographie = false) {
    QString composition;
    for (int k = 1; k <= matieres; ++k)
        composition += QStringLiteral("Matière première %1 : blé, orge, tourteau, minéraux|").arg(k);
    return QStringLiteral("Aliment complet pour porcs|Protéine brute %1,%2 %|%3|%4%5|%6")
        .arg(des.Entre(14, 19))
        .arg(des.Entre(0, 9))
        .arg(Marque_debut(code, version), composition,
             typographie ? typographique : QStringLiteral("Mode d'emploi : à volonté"), Marque_fin(code, version));
}

// A label file of a factory's label folder: LLB lines, or a label printer's DMP block.
QByteArray Fichier_texte(const QString& code, const QString& texte, bool dmp) {
    QStringList lignes = texte.split(QLatin1Char('|'));
    lignes.insert(1, QStringLiteral("Composition"));
    lignes.insert(2, QStringLiteral("Blé 45.5 %"));
    lignes.insert(3, QStringLiteral("Orge 20 %"));
    lignes.insert(4, QString());
    if (dmp) {
        QByteArray b = " WK  09:05\r\n DMP 14-DEC-26\r\n" + code.toLatin1() + ",ALIMENT " + code.toLatin1() + "\r\n" +
                       code.toLatin1() + ",   0,   0,   0,2201,   0,   0,   0,   0," + code.toLatin1() +
                       ",    \r\n   " + QByteArray::number(lignes.size()) + ",\r\n";
        for (const QString& l : lignes) b += "    2," + platform::Octets_windows({l}).chopped(2) + "\r\n";
        return b;
    }
    labels::Lignes_simplifiees simplifiees(size_t(lignes.size() + 1));
    for (auto& l : simplifiees) {
        l.numero_etiquette = 1;
        l.nom_produit = QStringLiteral("ALIMENT ") + code;
        l.code_produit = code;
        l.version_affichee = 1;
        l.police = QStringLiteral("Arial");
        l.taille = 8;
        l.langue = QStringLiteral("FR");
        l.largeur = 160;
    }
    simplifiees[0].texte = QStringLiteral("ALIMENT ") + code;
    for (qsizetype k = 0; k < lignes.size(); ++k) simplifiees[size_t(k + 1)].texte = lignes[k];
    return platform::Octets_windows(labels::Lignes_fichier_llb(simplifiees, {}));
}

// The factory's settings and connections, as opening it gives them: `r` holds them by name.
struct Ouverture {
    std::unique_ptr<Base_etiquettes> base;
    platform::Connexion_ptr propre;
    platform::Connexion_ptr tables[3];
};

void Ouvre_usine(const Reglages& r, Ouverture& o) {
    factories::usine = {};
    factories::CODE_USINE = int16_t(r.value("CODE_USINE").toInt());
    o.base = std::make_unique<Base_etiquettes>(r.value("BASE"), r.value("SITE").toInt());
    auto& u = factories::usine;
    u.NOM_USINE = r.value("NOM_USINE");
    u.TYPE_ORIGINE_ETIQ = r.value("TYPE_ORIGINE_ETIQ");
    u.FORMAT_FICHIER_ETIQ = r.value("FORMAT_FICHIER_ETIQ");
    u.CHEMIN_FICHIER_ETIQ = r.value("CHEMIN_FICHIER_ETIQ");
    u.SUPPRESSION_ETIQ_TEXTE_ORIGINE = r.value("SUPPRESSION_ETIQ_TEXTE_ORIGINE") == QLatin1String("1");
    u.DIFF_DEST_ETIQ_VRAC_SAC = r.value("DIFF_DEST_ETIQ_VRAC_SAC") == QLatin1String("1");
    u.DEST_ETIQ_SAC_SUR_VRAC = r.value("DEST_ETIQ_SAC_SUR_VRAC") == QLatin1String("1");
    u.ENVOI_SYSTEMATIQUE_LLB = r.value("ENVOI_SYSTEMATIQUE_LLB") == QLatin1String("1");
    u.ENVOI_AUTO_FICHIER_DOC = r.value("ENVOI_AUTO_FICHIER_DOC") == QLatin1String("1");
    for (int i = 1; i <= 2; ++i) {
        const QString n = QString::number(i);
        u.TYPE_DEST_ETIQ[size_t(i)] = r.value("TYPE_DEST_ETIQ" + n);
        u.FORMAT_FICHIER_ETIQ_DEST[size_t(i)] = r.value("FORMAT_FICHIER_ETIQ_DEST" + n);
        u.CHEMIN_FICHIER_ETIQ_DEST[size_t(i)] = r.value("CHEMIN_FICHIER_ETIQ_DEST" + n);
        u.NOM_FICHIER_ETIQ_DEST[size_t(i)] = r.value("NOM_FICHIER_ETIQ_DEST" + n);
        u.EMAIL_FICHIER_ETIQ_DEST[size_t(i)] = r.value("EMAIL_FICHIER_ETIQ_DEST" + n);
        u.FTP_FICHIER_ETIQ_DEST[size_t(i)] = r.value("FTP_FICHIER_ETIQ_DEST" + n);
        foundation::OraDatabaseDestEtiq[size_t(i)].reset();
        if (!r.value("TABLES" + n).isEmpty()) {
            o.tables[i] = platform::Connexion::Ouvre_substitut_oracle(r.value("TABLES" + n), QStringLiteral("movane"));
            o.tables[i]->Declare_proprietaire(QStringLiteral("movane"));
            foundation::OraDatabaseDestEtiq[size_t(i)] = o.tables[i];
        }
    }
    platform::Options_fichier options;
    options.creer = true;
    o.propre = platform::Connexion::Ouvre_fichier(r.value("PROPRE"), options);
    foundation::base_usines = o.propre;
    foundation::configuration_site.base_usines_access = true;
    foundation::Tab_echetiq_ouvert = true;
    auto& site = foundation::configuration_site;
    site.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    site.ADRESSE_SMTP = r.value("SMTP");
    site.EMAIL_FORMULATEUR = QStringLiteral("formulateur@moulin.fr");
    site.ENLEVER_POURCENTAGES = r.value("ENLEVER_POURCENTAGES") == QLatin1String("1");
    // A server that hangs without a word is given up after a few seconds, not minutes; one that
    // works has the site's own time (testsupport::simulation::Parc_ftp::Silence).
    site.FTP_DELAI_CONNEXION =
        QFile::exists(r.value("SILENCE")) ? 2 : foundation::Type_configuration_site{}.FTP_DELAI_CONNEXION;
    foundation::REP_TEMP = r.value("TRAVAIL");
    foundation::repertoire_ftp = r.value("REPERTOIRE_FTP");
    foundation::repertoire_programme = testsupport::Dossier_programmes();
}

void Ecrit_reglages(const QString& chemin, const Reglages& r) {
    QStringList lignes;
    for (auto it = r.begin(); it != r.end(); ++it) lignes << it.key() + QLatin1Char('=') + it.value();
    testsupport::Ecrit_fichier(chemin, lignes.join(QLatin1Char('\n')).toUtf8());
}

Reglages Lit_reglages(const QString& chemin) {
    Reglages r;
    for (const QByteArray& ligne : testsupport::Lit_fichier(chemin).split('\n')) {
        const qsizetype egal = ligne.indexOf('=');
        if (egal > 0) r.insert(QString::fromUtf8(ligne.left(egal)), QString::fromUtf8(ligne.mid(egal + 1)));
    }
    return r;
}

// The command of a send: the lines of the factory's list (its labels to send, or its label
// folder's files) with `choix` selected (label codes, or file names).
transfer::Commande_etiquettes Commande(const Reglages& r, Ouverture& o, const QStringList& choix) {
    transfer::Commande_etiquettes c;
    if (r.value("TYPE_ORIGINE_ETIQ") == QLatin1String("ORBEN")) {
        const transfer::Listes_etiquettes l = o.base->Listes();
        c.lignes = l.a_envoyer;
        c.lecture_lignes = l.lecture;
        for (const QString& ligne : c.lignes)
            c.selection.push_back(choix.contains(transfer::Lit_ligne_etiquette(ligne).code_produit));
        return c;
    }
    QStringList fichiers;
    c.lignes_texte =
        transfer::Liste_fichiers_etiquettes(r.value("CHEMIN_FICHIER_ETIQ"), r.value("FORMAT_FICHIER_ETIQ"), &fichiers);
    c.fichiers_texte = fichiers;
    for (const QString& f : fichiers) c.selection_texte.push_back(choix.contains(f));
    return c;
}

// A workstation run apart: the factory of the settings file (first argument) opened, the send of
// `choix` (second argument, separated by ","), stopped dead at a marked step: "base", the `rang`-th
// statement on the labels' stamps; "message", the `rang`-th box; "document", the `rang`-th box
// about a representatives' document; "ftp", an upload that hangs (the FTP programs' folder given);
// or run to its end. Its boxes are written down (a question with "?"
// first), answered as on an ordinary day. Its FTP requests' folder is the eighth argument when one
// is given (the workstation of another user).
const testsupport::Enregistre_piece_enfant piece_envoi("mois_etiquettes_envoi", [](const QStringList& a) {
    Reprend_horloge();
    const Reglages r = Lit_reglages(a.value(0));
    const QStringList choix = a.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString arret = a.value(2), parametre = a.value(3), marque = a.value(5), boites = a.value(6);
    const int rang = a.value(4).toInt();
    Ouverture o;
    Ouvre_usine(r, o);
    // Each workstation has its FTP requests' folder.
    if (!a.value(7).isEmpty()) foundation::repertoire_ftp = a.value(7);
    int vues = 0;
    platform::Fixe_gestionnaire_messages([&](const platform::Message& m) {
        const bool question = m.attend && m.boutons != platform::Boutons::Ok;
        // Written out before a stop at this box, which nothing would flush.
        QFile f(boites);
        if (f.open(QIODevice::Append))
            f.write((question ? "?" : "") + QString(m.texte).replace(QLatin1Char('\n'), QLatin1String(" / ")).toUtf8() +
                    '\n');
        f.close();
        // "document": the `rang`-th box about a representatives' document (its file named).
        const bool document = arret == QLatin1String("document") && m.texte.contains(QLatin1String(".rtf"));
        if ((arret == QLatin1String("message") || document) && ++vues == rang) {
            testsupport::Ecrit_fichier(marque, "message");
            testsupport::Attend_sans_fin();
        }
        if (!question) return platform::Reponse::Ok;
        return m.boutons == platform::Boutons::OuiNon ? platform::Reponse::Non : platform::Reponse::Annuler;
    });
    if (arret == QLatin1String("base")) {
        if (r.value("TYPE_ORIGINE_ETIQ") == QLatin1String("ORBEN"))
            foundation::OraDatabaseOrigEtiq =
                std::make_shared<Connexion_arretee>(o.base->Base(), QStringLiteral("To_date(?"), rang, marque);
        else
            foundation::base_usines =
                std::make_shared<Connexion_arretee>(o.propre, QStringLiteral("ECHELLE_ETIQUETTE"), rang, marque);
    } else if (arret == QLatin1String("ftp")) {
        foundation::repertoire_programme = parametre;
    }
    transfer::Commande_etiquettes c = Commande(r, o, choix);
    label_delivery::Transfert_etiquettes(c);
});

// ---------------------------------------------------------------------------------------------
// The month.

// A label of a factory, version by version: its text and its last update, on the clock of its
// stamps (the formulation server's for a label of the base, the workstation's for a file of the
// factory's label folder).
struct Version_mois {
    QString texte;
    QDateTime mise_a_jour;
    int formule = 1;  // the version of the label's formula it was stored for
};

struct Etiquette_mois {
    QString code;
    bool sac = false;
    bool longue = false;  // its whole composition: a long text
    // Longer still: more than a nearly full work folder can take, while a short label fits.
    bool tres_longue = false;
    int Matieres() const { return tres_longue ? 1500 : longue ? 120 : 0; }
    std::vector<Version_mois> versions;
    QString fichier;      // a label of the factory's label folder: its file's name there
    int prise = 0;        // the newest version a send took
    QStringList propres;  // its destinations ("1", "2"); not the systematic .LLB copy's
    // Chosen in a send whose workstation was stopped, which may have delivered it a moment before its
    // stop, before it could write that down: until it is stamped, the program may not know it there.
    bool arretee = false;
};

struct Usine_mois {
    Reglages r;
    Ouverture o;
    QString nom;
    int site = 0;
    bool texte = false, dmp = false, archive = false;
    // Its workstations are two users of the mill's group (no destination of its is a folder of the
    // factory's, which would be a share of its own).
    bool partage = true;
    std::vector<Etiquette_mois> etiquettes;
    QString fichier_reglages;
    // Labels whose document for the representatives the user was told could not be made or kept;
    // versions whose document a stopped send may never have made (the delivery noted, the workstation
    // stopped before the document).
    QSet<QString> documents_dits, documents_peut_manquer;
    // What the representatives' flag of each label is, as the month knows it: nothing (no row: never
    // chosen, the first send gives it one, flagged), chosen or not; and how many versions the label had
    // when the flag last changed (or became known).
    QHash<QString, std::optional<bool>> drapeaux;
    QHash<QString, int> version_choix;
    // The second representative (his code, 0 when none), whether he stopped following the factory's
    // sequences, and the documents ("code#version") waiting for him when he did.
    int second_commercial = 0;
    bool second_parti = false;
    QSet<QString> dus_au_second;
    // The folder of its representatives' documents, when it has one, and whether its share is down.
    QString dossier_documents;
    bool partage_absent = false;
    bool Choisie_non(const QString& code) const {
        const auto d = drapeaux.constFind(code);
        return d != drapeaux.cend() && d->has_value() && !**d;
    }
    Etiquette_mois* Etiquette(const QString& code) {
        for (auto& e : etiquettes)
            if (e.code == code) return &e;
        return nullptr;
    }
};

// What the month saw of the work folders and their queues: each label version ("code#version") held
// whole in a label file of a work folder, and in what waits for an FTP server.
struct Presents {
    QSet<QString> travail, attente;
    // What waits, destination by destination ("1|code#version"), as the list of each waiting file
    // names them; and what waits in a file without such a list, for any destination.
    QSet<QString> attente_destination, attente_sans_liste;
    bool Attend(const QString& destination, const QString& cle) const {
        return attente_destination.contains(destination + QLatin1Char('|') + cle) || attente_sans_liste.contains(cle);
    }
    // The representatives' documents waiting in the work folder's mail queue: the file name of each
    // message's document, by the message's folder.
    QMap<QString, QString> documents;
};

QString Cle_version(const QString& code, int version) { return code + QLatin1Char('#') + QString::number(version); }

QDateTime Date_table(const QVariant& v) {
    QString t = v.toString().left(19);
    t.replace(QLatin1Char('T'), QLatin1Char(' '));
    return QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The two workstations' users of the mill's group, made once a test program (as root); none when
// they cannot be (the month then sends from this program's user alone).
const std::optional<testsupport::Comptes_moulin>& Comptes() {
    static const std::optional<testsupport::Comptes_moulin> comptes = [] {
        QString raison;
        testsupport::Comptes_moulin c = testsupport::Comptes_du_moulin(raison);
        return raison.isEmpty() ? std::optional(c) : std::nullopt;
    }();
    return comptes;
}

// A representative's mailbox (a factory's first, "commerciaux", or its second, "commerciaux 2").
bool Commercial(const Lieu& l) { return l.role_autre.startsWith(QLatin1String("commerciaux")); }

// The month's printer scene as it was first drawn, for the named seeds found on it.
bool premiere_scene = false;
// The representatives' clerk and the second representative, drawn apart: the named seeds found before
// them play without them.
bool avec_commis = true;
// The seams the month draws apart from its other draws: destinations of format ALL, whose labels'
// formula goes into a new version (its label stored for it) while a send runs; and a label in two
// languages waiting for its server in the file that gathers the factory's labels while the factory's
// settings change. The named seeds found before them play without them, as they were drawn.
bool avec_coutures = false;

class Monde {
public:
    Monde(Mois& m, Parc_ftp& parc, testsupport::Serveur_smtp& smtp)
        : m(m),
          parc(parc),
          smtp(smtp),
          des(m.Des()),
          apart(m.Graine() ^ 0x5ce4e5ULL),
          commis(m.Graine() ^ 0x636f6d6d6973ULL),
          coutures(m.Graine() ^ 0xa11e9a6eULL),
          dossier(m.Dossier()) {}

    void Joue() {
        // The mills' clocks are France's: a month in autumn or in spring crosses a change of the hour.
        m.Fixe_fuseau("Europe/Paris");
        const int saison = des.Entre(0, 3);
        if (saison > 1) {
            m.Va_a(saison == 2 ? QDateTime(QDate(2026, 10, 12), QTime(7, 0))
                               : QDateTime(QDate(2026, 3, 16), QTime(7, 0)));
            m.Note(saison == 2 ? QStringLiteral("le mois passe à l'heure d'hiver")
                               : QStringLiteral("le mois passe à l'heure d'été"));
        }
        const std::optional<QDateTime> changement = m.Prochain_changement_d_heure();
        // Some months play a scene of their own on a day drawn (drawn apart: the other months stay as
        // they were).
        const int scene_tiree = apart.Entre(0, 99);
        scene = scene_tiree < 22   ? Scene::Attente_rassemblee
                : scene_tiree < 44 ? Scene::Document_disque_plein
                                   : Scene::Aucune;
        jour_scene = apart.Entre(1, jours_du_mois - 8);
        if (scene == Scene::Attente_rassemblee && !premiere_scene) scene_avec_copie = apart.Chance(50);
        if (avec_coutures) {
            scene_langues = coutures.Chance(40);
            jour_langues = coutures.Entre(1, jours_du_mois - 8);
        }
        Cree_usines();
        Observe();
        for (int jour = 0; jour < jours_du_mois; ++jour) {
            jour_du_mois = jour;
            if (jour > 0) m.Lendemain(QTime(7, 0));
            if (changement && changement->date() == m.Maintenant().date().addDays(1)) Nuit_du_changement(*changement);
            if (!m.Jour_ouvre()) continue;
            Journee();
        }
        Fin_du_mois();
    }

private:
    // --- The factories.

    QString Adresse(int rang) {
        const testsupport::Serveur_ftp& s = parc.Serveur(rang);
        return QStringLiteral("ftp://") + s.Utilisateur() + QLatin1Char(':') + s.Mot_de_passe() + QLatin1Char('@') +
               s.Hote();
    }

    // A new FTP server for a factory's place, of a kind drawn for the month.
    int Nouveau_serveur() {
        const int rang = serveurs++;
        genres.push_back(des.Parmi(Genres_ftp()));
        parc.Regle(m, rang, genres.back());
        return rang;
    }

    int Ajoute_lieu(Lieu l) {
        if (l.genre == Lieu::Genre::Ftp) l.serveur = &parc.Serveur(l.rang_ftp);
        lieux.push_back(std::move(l));
        return int(lieux.size()) - 1;
    }

    // Destination i of factory k, of the kind given. `rassemble`: its labels gathered in one file (a
    // folder's ETIQ.LLB; a label printer's ETIQ file, uploaded).
    void Destination(int k, Usine_mois& u, int i, const QString& genre, bool rassemble = false) {
        const QString n = QString::number(i);
        const QString chemin = dossier + QStringLiteral("usine%1-%2/").arg(u.site).arg(i);
        QDir().mkpath(chemin);
        Reglages& r = u.r;
        r["CHEMIN_FICHIER_ETIQ_DEST" + n] = chemin;
        r["FORMAT_FICHIER_ETIQ_DEST" + n] = QStringLiteral("LLB");
        Lieu l;
        l.usine = k;
        l.nom = u.nom + QLatin1Char(' ') + n + QLatin1Char(' ') + genre;
        l.role_llb = n;
        if (genre == QLatin1String("dossier")) {
            u.partage = false;
            r["TYPE_DEST_ETIQ" + n] = QStringLiteral("TEXTE");
            if (des.Chance(30) || rassemble) r["NOM_FICHIER_ETIQ_DEST" + n] = QStringLiteral("ETIQ");
            l.genre = Lieu::Genre::Dossier;
            l.chemin = chemin;
        } else if (genre == QLatin1String("ftp")) {
            r["TYPE_DEST_ETIQ" + n] = QStringLiteral("FTP");
            if (des.Chance(30)) r["NOM_FICHIER_ETIQ_DEST" + n] = QStringLiteral("ETIQ");
            l.genre = Lieu::Genre::Ftp;
            l.rang_ftp = Nouveau_serveur();
            r["FTP_FICHIER_ETIQ_DEST" + n] = Adresse(l.rang_ftp);
        } else if (genre == QLatin1String("courriel")) {
            r["TYPE_DEST_ETIQ" + n] = QStringLiteral("EMAIL");
            l.genre = Lieu::Genre::Boite;
            l.chemin = QStringLiteral("etiquettes-%1-%2@usine.fr").arg(u.site).arg(i);
            // Two mailboxes of the factory, now and then: the mail reaches it when one takes it.
            if (des.Chance(30)) l.chemin += QStringLiteral(",qualite-%1-%2@usine.fr").arg(u.site).arg(i);
            r["EMAIL_FICHIER_ETIQ_DEST" + n] = l.chemin;
        } else if (genre == QLatin1String("all")) {
            // The labels gathered in ETIQ.ALL with their formula, into a folder of the factory or its
            // mailbox.
            r["FORMAT_FICHIER_ETIQ_DEST" + n] = QStringLiteral("ALL");
            r["NOM_FICHIER_ETIQ_DEST" + n] = QStringLiteral("ETIQ");
            l.role_llb.clear();
            l.role_autre = n;
            if (coutures.Chance(30)) {
                r["TYPE_DEST_ETIQ" + n] = QStringLiteral("EMAIL");
                l.genre = Lieu::Genre::Boite;
                l.chemin = QStringLiteral("formules-%1-%2@usine.fr").arg(u.site).arg(i);
                r["EMAIL_FICHIER_ETIQ_DEST" + n] = l.chemin;
            } else {
                u.partage = false;
                r["TYPE_DEST_ETIQ" + n] = QStringLiteral("TEXTE");
                l.genre = Lieu::Genre::Dossier;
                l.chemin = chemin;
            }
        } else if (genre == QLatin1String("nutriciel") || genre == QLatin1String("feru")) {
            const bool nutriciel = genre == QLatin1String("nutriciel");
            r["TYPE_DEST_ETIQ" + n] = nutriciel ? QStringLiteral("NUTRICIEL") : QStringLiteral("FERU");
            const QString base = dossier + QStringLiteral("tables%1-%2.db").arg(u.site).arg(i);
            r["TABLES" + n] = base;
            l.table = platform::Connexion::Ouvre_substitut_oracle(base, QStringLiteral("movane"));
            l.table->Declare_proprietaire(QStringLiteral("movane"));
            label_delivery::Cree_tables_import_etiquettes(*l.table);
            label_delivery::Cree_table_impetiq(*l.table);
            l.genre = nutriciel ? Lieu::Genre::Nutriciel : Lieu::Genre::Feru;
            l.role_autre = n;
        } else {  // a label printer's files, in a folder or uploaded, and maybe the systematic .LLB copy
            const bool ftp = des.Chance(50) || rassemble;
            r["FORMAT_FICHIER_ETIQ_DEST" + n] = des.Parmi(std::vector<QString>{"DMP", "ETI", "NC"});
            r["TYPE_DEST_ETIQ" + n] = ftp ? QStringLiteral("FTP") : QStringLiteral("TEXTE");
            if (!ftp) u.partage = false;
            l.role_llb.clear();
            l.role_autre = n;
            // The scene's, half its months: its waiting .LLB copy, leaving first, makes the room its long
            // label needs, and another text of a label may wait in the other file.
            const bool systematique = i == 1 && des.Chance(50) && (!rassemble || scene_avec_copie || premiere_scene);
            if (systematique) r["ENVOI_SYSTEMATIQUE_LLB"] = QStringLiteral("1");
            if (ftp) {
                l.genre = Lieu::Genre::Ftp;
                l.rang_ftp = Nouveau_serveur();
                r["FTP_FICHIER_ETIQ_DEST" + n] = Adresse(l.rang_ftp);
                // One file gathering the labels (ETIQ.DMP...), which takes those that wait in it.
                if (des.Chance(40) || rassemble) r["NOM_FICHIER_ETIQ_DEST" + n] = QStringLiteral("ETIQ");
                if (systematique) l.role_llb = n + QStringLiteral(" LLB");
            } else {
                l.genre = Lieu::Genre::Dossier;
                l.chemin = chemin;
                if (systematique) {
                    // The copies uploaded to a server of their own, or written beside the printer's files.
                    if (des.Chance(50)) {
                        Lieu copies;
                        copies.usine = k;
                        copies.nom = u.nom + QLatin1Char(' ') + n + QStringLiteral(" LLB ftp");
                        copies.genre = Lieu::Genre::Ftp;
                        copies.rang_ftp = Nouveau_serveur();
                        copies.role_llb = n + QStringLiteral(" LLB");
                        r["FTP_FICHIER_ETIQ_DEST" + n] = Adresse(copies.rang_ftp);
                        Ajoute_lieu(std::move(copies));
                    } else {
                        l.role_llb = n + QStringLiteral(" LLB");
                    }
                }
            }
        }
        Ajoute_lieu(std::move(l));
    }

    // The bag destination of factory k on the FTP server of its bulk destination, one file per
    // label: that server's ETIQ.LLB is the bulk destination's, its other files the bag one's.
    void Destination_commune(int k, Usine_mois& u) {
        Reglages& r = u.r;
        const QString chemin = dossier + QStringLiteral("usine%1-2/").arg(u.site);
        QDir().mkpath(chemin);
        r["CHEMIN_FICHIER_ETIQ_DEST2"] = chemin;
        r["FORMAT_FICHIER_ETIQ_DEST2"] = QStringLiteral("LLB");
        r["TYPE_DEST_ETIQ2"] = QStringLiteral("FTP");
        r["FTP_FICHIER_ETIQ_DEST2"] = r.value("FTP_FICHIER_ETIQ_DEST1");
        for (Lieu& l : lieux)
            if (l.usine == k && l.genre == Lieu::Genre::Ftp && l.role_llb == QLatin1String("1")) {
                l.roles.insert(QStringLiteral("ETIQ.LLB"), QStringLiteral("1"));
                l.role_llb = QStringLiteral("2");
                l.nom += QStringLiteral(" (et 2)");
            }
    }

    // The destination a file of the place `l` named `nom` belongs to.
    static QString Role(const Lieu& l, const QString& nom) {
        if (const auto r = l.roles.constFind(nom.toUpper()); r != l.roles.cend()) return *r;
        return nom.endsWith(QLatin1String(".LLB"), Qt::CaseInsensitive) || l.role_autre.isEmpty() ? l.role_llb
                                                                                                  : l.role_autre;
    }

    void Cree_usines() {
        smtp_adresse = smtp.Adresse();
        // The formulation server's clock runs apart from the workstations'.
        const qint64 avance = des.Chance(50) ? 0 : des.Entre(-900, 900);
        const int nombre = des.Entre(3, 4);
        const int sites[] = {22, 33, 35, 36};
        platform::Options_fichier options;
        options.creer = true;
        auto propre = platform::Connexion::Ouvre_fichier(dossier + QStringLiteral("USINES.MDB"), options);
        propre->Execute(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS ECHELLE_ETIQUETTE (CODE_USINE Int, CODE_ETIQUETTE text(15), ECHELLE int, "
            "COULEUR Text(10), MASQUE Int, DATE_ENVOI DateTime, LANGUE Text(2), PRIMARY KEY (CODE_USINE, "
            "CODE_ETIQUETTE, LANGUE))"));
        // The sales representatives and the product sequences they follow, factory by factory.
        propre->Execute(
            QStringLiteral("CREATE TABLE IF NOT EXISTS COMMERCIAL (CODE_COMMERCIAL Int, NOM_COMMERCIAL "
                           "Text(50), EMAIL_COMMERCIAL Text(255), PRIMARY KEY (CODE_COMMERCIAL))"));
        propre->Execute(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS SEQUENCE_COMMERCIAL (CODE_USINE Int, CODE_SEQUENCE Text(10), CODE_COMMERCIAL "
            "Int, PRIMARY KEY (CODE_USINE, CODE_SEQUENCE, CODE_COMMERCIAL))"));
        propre->Execute(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS DESTINATION_SEQUENCE (CODE_USINE Int, CODE_SEQUENCE Text(10), DESTINATION "
            "Text(50), EMAIL Int, PRIMARY KEY (CODE_USINE, CODE_SEQUENCE))"));
        for (int k = 0; k < nombre; ++k) {
            usines.emplace_back();
            Usine_mois& u = usines.back();
            u.site = sites[k];
            u.nom = QStringLiteral("USINE%1").arg(u.site);
            // The last factory takes its labels from its label folder, as files.
            u.texte = k == nombre - 1;
            Reglages& r = u.r;
            r["CODE_USINE"] = QString::number(k + 1);
            r["SITE"] = QString::number(u.site);
            r["NOM_USINE"] = u.nom;
            r["BASE"] = dossier + QStringLiteral("F.DB");
            r["PROPRE"] = dossier + QStringLiteral("USINES.MDB");
            r["SMTP"] = smtp_adresse;
            r["TRAVAIL"] = dossier + QStringLiteral("TEMP%1/").arg(u.site);
            r["REPERTOIRE_FTP"] = dossier + QStringLiteral("Ftp/");
            r["SILENCE"] = parc.Silence();
            QDir().mkpath(r["TRAVAIL"]);
            r["TYPE_ORIGINE_ETIQ"] = u.texte ? QStringLiteral("TEXTE") : QStringLiteral("ORBEN");
            QString genre;
            if (u.texte) {
                u.dmp = des.Chance(40);
                u.archive = des.Chance(80);
                r["FORMAT_FICHIER_ETIQ"] = u.dmp ? QStringLiteral("DMP") : QStringLiteral("LLB");
                r["CHEMIN_FICHIER_ETIQ"] = dossier + QStringLiteral("etiquettes%1/").arg(u.site);
                QDir().mkpath(r["CHEMIN_FICHIER_ETIQ"]);
                r["SUPPRESSION_ETIQ_TEXTE_ORIGINE"] = u.archive ? QStringLiteral("1") : QStringLiteral("0");
                r["ENLEVER_POURCENTAGES"] = des.Chance(50) ? QStringLiteral("1") : QStringLiteral("0");
                // Its labels wait for their server often: an FTP destination most months.
                genre = des.Chance(70) ? QStringLiteral("ftp") : des.Parmi(std::vector<QString>{"dossier", "courriel"});
            } else {
                genre = des.Parmi(
                    std::vector<QString>{"dossier", "ftp", "ftp", "courriel", "nutriciel", "feru", "imprimante"});
            }
            // Its bulk and bag destinations on one FTP server: the bulk labels gathered in its ETIQ.LLB,
            // the bag labels each in a file of its own.
            const bool en_scene = k == 0 && scene != Scene::Aucune;
            // The factory of the two languages' scene: its labels as .LLB files to a server, one
            // destination for all of them.
            const bool en_scene_langues = scene_langues && k == 1;
            const bool serveur_commun = !u.texte && des.Chance(12) && !en_scene && !en_scene_langues;
            if (serveur_commun) genre = QStringLiteral("ftp");
            if (en_scene)
                genre = scene == Scene::Attente_rassemblee ? QStringLiteral("imprimante") : QStringLiteral("dossier");
            if (en_scene_langues)
                genre = QStringLiteral("ftp");
            else if (avec_coutures && !u.texte && !en_scene && !serveur_commun && coutures.Chance(25))
                genre = QStringLiteral("all");
            Destination(k, u, 1, genre, en_scene);
            if (serveur_commun) r["NOM_FICHIER_ETIQ_DEST1"] = QStringLiteral("ETIQ");
            // Its labels' documents for the sales representatives, mailed to its representative.
            if (!u.texte && (des.Chance(30) || (en_scene && scene == Scene::Document_disque_plein))) {
                r["ENVOI_AUTO_FICHIER_DOC"] = QStringLiteral("1");
                Ajoute_commercial(*propre, k, k + 1, QStringLiteral("COMMERCIAL %1").arg(u.site),
                                  QStringLiteral("commercial-%1@moulin.fr").arg(u.site), QStringLiteral("commerciaux"),
                                  QStringLiteral(" commercial"));
                // A second representative now and then, who may stop following the factory's sequences.
                if (avec_commis && commis.Chance(50)) {
                    u.second_commercial = 10 + k + 1;
                    const QString adresse = QStringLiteral("adjoint-%1@moulin.fr").arg(u.site);
                    Ajoute_commercial(*propre, k, u.second_commercial, QStringLiteral("ADJOINT %1").arg(u.site),
                                      adresse, QStringLiteral("commerciaux 2"), QStringLiteral(" second commercial"));
                    m.Note(QStringLiteral("%1 a un second commercial, %2").arg(u.nom, adresse));
                }
                // Its labels' documents in a folder of their own now and then, on a share that drops
                // some days: a document that cannot be made there is said, with the representatives
                // it misses.
                if (avec_commis && commis.Chance(40)) {
                    u.dossier_documents = dossier + QStringLiteral("documents%1/").arg(u.site);
                    QDir().mkpath(u.dossier_documents);
                    propre->Execute(QStringLiteral("INSERT INTO DESTINATION_SEQUENCE (CODE_USINE, CODE_SEQUENCE, "
                                                   "DESTINATION) VALUES (?,' TOUS',?)"),
                                    {k + 1, u.dossier_documents});
                    m.Note(QStringLiteral("%1 range les documents des commerciaux dans un partage").arg(u.nom));
                }
            }
            if (!u.texte && !en_scene_langues && (serveur_commun || des.Chance(35))) {
                r["DIFF_DEST_ETIQ_VRAC_SAC"] = QStringLiteral("1");
                if (des.Chance(serveur_commun ? 70 : 40)) r["DEST_ETIQ_SAC_SUR_VRAC"] = QStringLiteral("1");
                if (serveur_commun)
                    Destination_commune(k, u);
                else
                    Destination(k, u, 2, des.Parmi(std::vector<QString>{"dossier", "ftp"}));
            }
            u.fichier_reglages = dossier + QStringLiteral("usine%1.txt").arg(k + 1);
            Ecrit_reglages(u.fichier_reglages, r);
            Ouvre(u);
            if (k == 0) u.o.base->Decale_horloge(avance);
            QStringList decrit;
            for (auto it = r.begin(); it != r.end(); ++it)
                if (!it.key().startsWith(QLatin1String("CHEMIN")) && it.key() != QLatin1String("BASE") &&
                    it.key() != QLatin1String("PROPRE") && it.key() != QLatin1String("TRAVAIL") &&
                    it.key() != QLatin1String("REPERTOIRE_FTP") && it.key() != QLatin1String("SMTP") &&
                    it.key() != QLatin1String("SILENCE"))
                    decrit << it.key() + QLatin1Char('=') + it.value();
            m.Note(QStringLiteral("usine %1 : %2").arg(u.nom, decrit.join(QStringLiteral(", "))));
            const int etiquettes = des.Entre(3, 5);
            for (int e = 0; e < etiquettes; ++e) Nouvelle_etiquette(u);
        }
        if (avance != 0) m.Note(QStringLiteral("l'horloge du serveur de formulation avance de %1 s").arg(avance));
        // A small disk that fills up now and then: a factory's work folder, or its folder of labels.
        // The scene's factory has its work folder on it.
        if (des.Chance(50) || scene != Scene::Aucune) {
            Usine_mois* choisie = &usines[size_t(des.Entre(0, int(usines.size()) - 1))];
            // A label printer's file that gathers labels is written through the work folder: there a
            // long label's lines may not fit while a short one's do.
            for (Usine_mois& autre : usines)
                if (autre.r.value("TYPE_DEST_ETIQ1") == QLatin1String("FTP") &&
                    autre.r.value("FORMAT_FICHIER_ETIQ_DEST1") != QLatin1String("LLB") &&
                    !autre.r.value("NOM_FICHIER_ETIQ_DEST1").isEmpty() && des.Chance(80))
                    choisie = &autre;
            if (scene != Scene::Aucune) choisie = &usines[0];
            Usine_mois& u = *choisie;
            QString chemin = u.r.value("TRAVAIL");
            for (int i = 1; i <= 2; ++i)
                if (u.r.value(QStringLiteral("TYPE_DEST_ETIQ%1").arg(i)) == QLatin1String("TEXTE") && des.Chance(50) &&
                    scene == Scene::Aucune)
                    chemin = u.r.value(QStringLiteral("CHEMIN_FICHIER_ETIQ_DEST%1").arg(i));
            if (const QString raison = testsupport::Montage_indisponible(); raison.isEmpty()) {
                // The scene's very long label, waiting, and its copies take more than the usual disk.
                disque = std::make_unique<testsupport::Petit_disque>(
                    chemin, scene == Scene::Attente_rassemblee && !premiere_scene ? 4096 * 1024 : 256 * 1024);
                dossier_disque = chemin;
                // Its folder as the other folders of the factory are.
                static_cast<void>(::chmod(QFile::encodeName(chemin).constData(), 0755));
                m.Note(QStringLiteral("%1 est sur un petit disque").arg(chemin.mid(dossier.size())));
            } else {
                m.Note(QStringLiteral("pas de petit disque : ") + raison);
            }
        }
        Partage();
    }

    void Ouvre(Usine_mois& u) { Ouvre_usine(u.r, u.o); }

    // A representative of factory k (code, name, address), who follows its sequence "10", and his
    // mailbox, the place of the role given.
    void Ajoute_commercial(platform::Connexion& propre, int k, int code, const QString& nom, const QString& adresse,
                           const QString& role, const QString& nom_lieu) {
        Lieu l;
        l.usine = k;
        l.nom = usines[size_t(k)].nom + nom_lieu;
        l.genre = Lieu::Genre::Boite;
        l.chemin = adresse;
        l.role_autre = role;
        propre.Execute(
            QStringLiteral("INSERT INTO COMMERCIAL (CODE_COMMERCIAL, NOM_COMMERCIAL, EMAIL_COMMERCIAL) VALUES (?,?,?)"),
            {code, nom, adresse});
        propre.Execute(QStringLiteral("INSERT INTO SEQUENCE_COMMERCIAL (CODE_USINE, CODE_SEQUENCE, CODE_COMMERCIAL) "
                                      "VALUES (?,'10',?)"),
                       {k + 1, code});
        Ajoute_lieu(std::move(l));
    }

    // A file or folder of the mill's group, as its administrator made it: folders the group writes
    // in (their new files the group's), files the group reads and writes.
    void Au_groupe(const QString& chemin) const {
        if (!Comptes()) return;
        const QByteArray c = QFile::encodeName(chemin);
        static_cast<void>(::chown(c.constData(), 0, Comptes()->gid));
        static_cast<void>(::chmod(c.constData(), QFileInfo(chemin).isDir() ? 02770 : 0660));
    }

    // The seed's folder laid out for the two workstations of the group: the bases they stamp in,
    // the work folders, the label folders, the folders their sends write into; each its own folder
    // for its FTP requests.
    void Partage() {
        if (!Comptes()) return;
        // This program is a workstation of the group as well.
        groupe.emplace(Comptes()->gid);
        // The test's folder is this program's: each workstation passes through it.
        static_cast<void>(::chmod(QFile::encodeName(QFileInfo(dossier.chopped(1)).path()).constData(), 0711));
        Au_groupe(dossier);
        for (const QString& nom : QDir(dossier).entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot))
            Au_groupe(dossier + nom);
        for (const Usine_mois& u : usines)
            if (u.texte) {
                QDir().mkpath(u.r.value("CHEMIN_FICHIER_ETIQ") + QStringLiteral("ARCHIVES"));
                Au_groupe(u.r.value("CHEMIN_FICHIER_ETIQ") + QStringLiteral("ARCHIVES"));
                for (const Etiquette_mois& e : u.etiquettes) Au_groupe(u.r.value("CHEMIN_FICHIER_ETIQ") + e.fichier);
            }
        for (const auto* c : {&Comptes()->a, &Comptes()->b}) {
            const QString ftp = Poste(*c);
            QDir().mkpath(ftp);
            for (const QString& d : {ftp.chopped(4), ftp}) {
                static_cast<void>(::chown(QFile::encodeName(d).constData(), c->uid, c->gid));
                static_cast<void>(::chmod(QFile::encodeName(d).constData(), 0700));
            }
        }
    }
    QString Poste(const testsupport::Compte_test& c) const {
        return dossier + QStringLiteral("poste-%1/Ftp/").arg(c.nom);
    }

    // The destinations a label of the factory goes to.
    QStringList Propres(const Usine_mois& u, bool sac) const {
        if (u.r.value("DIFF_DEST_ETIQ_VRAC_SAC") != QLatin1String("1")) return {QStringLiteral("1")};
        if (!sac) return {QStringLiteral("1")};
        if (u.r.value("DEST_ETIQ_SAC_SUR_VRAC") == QLatin1String("1"))
            return {QStringLiteral("1"), QStringLiteral("2")};
        return {QStringLiteral("2")};
    }

    // `longue`: a long label or a short one, not drawn.
    Etiquette_mois& Nouvelle_etiquette(Usine_mois& u, std::optional<bool> longue = std::nullopt) {
        Etiquette_mois e;
        const int rang = int(u.etiquettes.size()) + 1;
        e.sac = !u.texte && u.r.value("DIFF_DEST_ETIQ_VRAC_SAC") == QLatin1String("1") && des.Chance(40);
        // A bag label is named by its article code, digits.
        e.code = e.sac ? QString::number(u.site * 1000 + 900 + rang)
                       : QStringLiteral("%1%2%3")
                             .arg(u.texte ? QLatin1Char('T') : QLatin1Char('E'))
                             .arg(u.site)
                             .arg(rang, 3, 10, QLatin1Char('0'));
        e.propres = Propres(u, e.sac);
        // The labels of a factory's base: some long ones, which a nearly full work folder cannot write
        // for a label printer while it writes the short ones.
        // Those of a factory whose label printer's file gathers labels on a server, more often.
        const bool imprimante_commune = u.r.value("TYPE_DEST_ETIQ1") == QLatin1String("FTP") &&
                                        u.r.value("FORMAT_FICHIER_ETIQ_DEST1") != QLatin1String("LLB") &&
                                        !u.r.value("NOM_FICHIER_ETIQ_DEST1").isEmpty();
        e.longue = !u.texte && des.Chance(imprimante_commune ? 40 : 15);
        if (longue) e.longue = !u.texte && *longue;
        const QString texte = Texte_etiquette(e.code, 1, des, e.Matieres(), !u.texte);
        if (u.texte) {
            e.fichier = e.code + (u.dmp ? QStringLiteral(".DMP") : QStringLiteral(".LLB"));
            testsupport::Ecrit_fichier(u.r.value("CHEMIN_FICHIER_ETIQ") + e.fichier,
                                       Fichier_texte(e.code, texte, u.dmp));
            Au_groupe(u.r.value("CHEMIN_FICHIER_ETIQ") + e.fichier);
            e.versions.push_back({texte, m.Maintenant()});
        } else {
            u.o.base->Cree(e.code, texte, e.sac);
            e.versions.push_back({texte, u.o.base->Mise_a_jour(e.code)});
            // A label its factory's representatives get the documents of; now and then one the clerk
            // never chose (no row: its first send gives it one, flagged, and no document that time).
            if (u.r.value("ENVOI_AUTO_FICHIER_DOC") == QLatin1String("1")) {
                const bool jamais_choisie = avec_commis && commis.Chance(35);
                if (!jamais_choisie)
                    u.o.base->Base()->Execute(
                        QStringLiteral("INSERT INTO VESTRIM_ECHELLE_ETIQ (CODE_USINE, CODE_ETIQUETTE, "
                                       "LANGUE, ENVOI_COMMERCIAUX) VALUES (?,?,'FR',1)"),
                        {u.site, e.code});
                u.drapeaux[e.code] = jamais_choisie ? std::nullopt : std::optional<bool>(true);
                documentables << Cle_version(e.code, 1);
            }
        }
        m.Note(QStringLiteral("%1 : nouvelle étiquette %2%3%4")
                   .arg(u.nom, e.code, e.sac ? " (sac)" : "", e.longue ? " (longue)" : ""));
        u.etiquettes.push_back(std::move(e));
        return u.etiquettes.back();
    }

    // `t`: the draws of its text (the month's own when none).
    void Corrige(Usine_mois& u, Etiquette_mois& e, Tirage* t = nullptr) {
        const int version = int(e.versions.size()) + 1;
        const QString texte = Texte_etiquette(e.code, version, t ? *t : des, e.Matieres(), !u.texte);
        if (u.texte) {
            testsupport::Ecrit_fichier(u.r.value("CHEMIN_FICHIER_ETIQ") + e.fichier,
                                       Fichier_texte(e.code, texte, u.dmp));
            Au_groupe(u.r.value("CHEMIN_FICHIER_ETIQ") + e.fichier);
            e.versions.push_back({texte, m.Maintenant()});
        } else {
            u.o.base->Corrige(e.code, texte);
            e.versions.push_back({texte, u.o.base->Mise_a_jour(e.code), e.versions.back().formule});
        }
        m.Note(QStringLiteral("%1 : %2 corrigée (version %3)").arg(u.nom, e.code).arg(version));
        // A version of a label the clerk did not untick may reach the representatives.
        if (A_documents(u) && !u.Choisie_non(e.code)) documentables << Cle_version(e.code, version);
    }

    // --- What the places received.

    QString Cle_tient(int usine, const QString& destination, const QString& code) const {
        return QStringLiteral("%1|%2|%3").arg(usine).arg(destination, code);
    }
    int Tient(int usine, const QString& destination, const QString& code) const {
        return tient.value(Cle_tient(usine, destination, code));
    }

    bool Lieu_renomme(const Lieu& l) const {
        if (l.genre != Lieu::Genre::Ftp) return true;
        const QByteArray mots = genres[size_t(l.rang_ftp)].mots;
        return !mots.contains("depot") && !mots.contains("emporte") && !mots.contains("sans-renommage") &&
               !mots.contains("renommage-interdit");
    }

    // What a place came to hold under `nom`: `nouveau`, the part it did not hold before, arrives
    // (counted: nothing arrives twice); `complet`, all it holds under that name now, says which text
    // of each label it holds: the last in it (a file that gathers labels keeps the earlier ones). Or
    // what a server took away under a temporary name (`temporaire`), which only counts.
    void Arrive(int li, const QString& nom, const QByteArray& nouveau, const QByteArray& complet,
                bool temporaire = false) {
        Lieu& l = lieux[size_t(li)];
        const QString destination = Role(l, nom);
        const Marques marques = Lit_marques(nouveau);
        if (destination.isEmpty()) {
            if (!marques.entieres.empty())
                m.Echoue(QStringLiteral("%1 a reçu %2, qui n'est d'aucune de ses destinations").arg(l.nom, nom));
            return;
        }
        for (const auto& [code, version] : marques.entieres) {
            // A representative gets the documents of the labels the clerk left for him only.
            if (Commercial(l) && !documentables.contains(Cle_version(code, version)))
                m.Echoue(QStringLiteral("%1 reçoit le document de %2 version %3, que le commis avait décoché pour les "
                                        "commerciaux")
                             .arg(l.nom, code)
                             .arg(version));
            m.Note(QStringLiteral("%1 reçoit %2 version %3 (%4%5)")
                       .arg(l.nom, code)
                       .arg(version)
                       .arg(nom, temporaire ? QStringLiteral(", emporté sous son nom temporaire") : QString()));
            const QString cle_fois = QStringLiteral("%1|%2|%3").arg(li).arg(destination, Cle_version(code, version));
            // A representative gets each document once, as the factory each text.
            if (++fois[cle_fois] > 1) {
                // An arrival allowed again counts once.
                if (l.premier_fichier.removeOne(Cle_version(code, version))) {
                    --fois[cle_fois];
                    m.Note(
                        QStringLiteral("(le premier fichier du serveur, pris avant que son refus des renommages "
                                       "ne soit connu)"));
                } else if (l.renvoi_permis.removeOne(Cle_version(code, version))) {
                    --fois[cle_fois];
                    m.Note(
                        QStringLiteral("(envoyée de nouveau : un poste arrêté après que le serveur l'a reçue, "
                                       "avant de le savoir)"));
                } else {
                    m.Echoue(
                        QStringLiteral("%1 a reçu deux fois l'étiquette %2 version %3").arg(l.nom, code).arg(version));
                }
            }
            if (temporaire && (!l.premier_vu || !l.refus_connu)) l.premier_fichier << Cle_version(code, version);
        }
        if (temporaire) {
            // What a workstation stopped in the middle of an upload left under the temporary name (no
            // label whole) is not the server's first file.
            if (!marques.entieres.empty()) l.premier_vu = true;
            return;
        }
        const Marques tenues = Lit_marques(complet);
        if (!tenues.coupees.empty()) {
            if (Lieu_renomme(l))
                m.Echoue(QStringLiteral("%1 tient l'étiquette %2 (version %3) coupée, sous le nom %4")
                             .arg(l.nom, tenues.coupees.front().first)
                             .arg(tenues.coupees.front().second)
                             .arg(nom));
            // A server that takes files under their final name may show one cut short while it
            // comes: what the factory holds is the file that follows.
            return;
        }
        QHash<QString, int> derniere;
        for (const auto& [code, version] : tenues.entieres) {
            if (derniere.value(code) > version)
                m.Echoue(QStringLiteral("%1 tient dans %2 l'étiquette %3 version %4 après la version %5")
                             .arg(l.nom, nom, code)
                             .arg(version)
                             .arg(derniere.value(code)));
            derniere[code] = version;
        }
        for (auto it = derniere.begin(); it != derniere.end(); ++it) {
            const QString cle = Cle_tient(l.usine, destination, it.key());
            if (tient.value(cle) > it.value())
                m.Echoue(QStringLiteral("%1 reçoit l'étiquette %2 version %3 après la version %4")
                             .arg(l.nom, it.key())
                             .arg(it.value())
                             .arg(tient.value(cle)));
            tient[cle] = it.value();
        }
    }

    // A factory's label file as its systems read it: lines ending CR LF; a .LLB file in
    // Windows-1252, each label of the formulation base with its instructions line byte for byte; a
    // label printer's file in its code page, those signs in their readable form (an apostrophe, "oe",
    // "EUR", the French quotes), never a "?".
    void Verifie_octets(const Lieu& l, const QString& nom, const QByteArray& contenu) {
        const QString extension = QFileInfo(nom).suffix().toUpper();
        const bool llb = extension == QLatin1String("LLB");
        if (!llb && extension != QLatin1String("DMP") && extension != QLatin1String("ETI") &&
            extension != QLatin1String("NC"))
            return;
        if (contenu.count('\n') != contenu.count("\r\n"))
            m.Echoue(QStringLiteral("%1 : %2 a des lignes qui ne finissent pas par CR LF").arg(l.nom, nom));
        qsizetype de_la_base = 0;
        for (const auto& [code, version] : Lit_marques(contenu).entieres)
            if (!code.startsWith(QLatin1Char('T'))) ++de_la_base;
        if (de_la_base == 0) return;
        if (llb) {
            static const QByteArray attendu = platform::Octets_windows({typographique}).chopped(2);
            if (contenu.count(attendu) < de_la_base)
                m.Echoue(QStringLiteral("%1 : %2 ne porte pas, en Windows-1252, la ligne \"%3\" de chacune de ses "
                                        "étiquettes")
                             .arg(l.nom, nom, typographique));
            return;
        }
        const QByteArray minuscules = contenu.toLower();
        if (contenu.contains('?') || minuscules.count("d'emploi : oeufs \xae 2 eur \xaf") < de_la_base)
            m.Echoue(QStringLiteral("%1 : le fichier d'imprimante d'étiquettes %2 ne donne pas \"%3\" en texte "
                                    "lisible : %4")
                         .arg(l.nom, nom, typographique,
                              QString::fromLatin1(
                                  contenu.mid(std::max<qsizetype>(0, contenu.indexOf("d'emploi") - 4), 60))));
    }

    // A file of the place, as it now is: its new part arrives; a file cut back to what it held
    // before (a send that did not deliver what it had added) forgets what it lost.
    void Fichier_vu(int li, const QString& nom, const QByteArray& contenu) {
        Lieu& l = lieux[size_t(li)];
        const QByteArray avant = l.vus.value(nom);
        if (contenu == avant) return;
        // A server that takes files under their final name shows one cut short while it comes, or
        // what a workstation stopped in the middle of its upload left: the factory does not take it
        // for whole, what it holds is the file that follows.
        if (!Lieu_renomme(l) && !Lit_marques(contenu).coupees.empty()) return;
        if (avant.startsWith(contenu)) {
            const QString destination = Role(l, nom);
            for (const auto& [code, version] : Lit_marques(avant.mid(contenu.size())).entieres)
                --fois[QStringLiteral("%1|%2|%3").arg(li).arg(destination, Cle_version(code, version))];
            l.vus[nom] = contenu;
            return;
        }
        l.vus[nom] = contenu;
        Verifie_octets(l, nom, contenu);
        Arrive(li, nom, Nouveau(avant, contenu), contenu);
    }

    void Observe() {
        QList<testsupport::Courriel_recu> courriels;
        bool courriels_lus = false;
        for (size_t li = 0; li < lieux.size(); ++li) {
            Lieu& l = lieux[li];
            switch (l.genre) {
                case Lieu::Genre::Dossier:
                    for (const QString& nom : QDir(l.chemin).entryList(QDir::Files, QDir::Name))
                        if (Nom_visible(nom)) Fichier_vu(int(li), nom, testsupport::Lit_fichier(l.chemin + nom));
                    break;
                case Lieu::Genre::Ftp: {
                    const std::vector<testsupport::Evenement_ftp> journal = l.serveur->Journal();
                    for (; l.lus < journal.size(); ++l.lus) {
                        const testsupport::Evenement_ftp& ev = journal[l.lus];
                        if (ev.genre == QLatin1String("STOR") || ev.genre == QLatin1String("INCOMPLET")) {
                            // A server that renames gets each file under a temporary name, renamed
                            // once whole there: one stored under its final name went as to a server
                            // that refuses renames, where a factory may read it cut short.
                            if (Nom_visible(ev.nom) && Lieu_renomme(l))
                                m.Echoue(QStringLiteral("%1, qui renomme, a reçu %2 directement sous son nom final")
                                             .arg(l.nom, ev.nom));
                            l.sur_serveur[ev.nom] = ev.contenu;
                            if (Nom_visible(ev.nom)) Fichier_vu(int(li), ev.nom, ev.contenu);
                        } else if (ev.genre == QLatin1String("RNTO")) {
                            const QByteArray contenu = l.sur_serveur.take(ev.nom);
                            l.sur_serveur[ev.autre] = contenu;
                            if (Nom_visible(ev.autre)) Fichier_vu(int(li), ev.autre, contenu);
                        } else if (ev.genre == QLatin1String("DELE")) {
                            l.sur_serveur.remove(ev.nom);
                        } else if (ev.genre == QLatin1String("EMPORTE")) {
                            const QByteArray contenu = l.sur_serveur.take(ev.nom);
                            if (!Nom_visible(ev.nom)) Arrive(int(li), ev.nom, contenu, contenu, true);
                        }
                    }
                    break;
                }
                case Lieu::Genre::Boite: {
                    if (!courriels_lus) {
                        courriels = smtp.Messages(0, 0);
                        courriels_lus = true;
                    }
                    const QStringList adresses = l.chemin.split(QLatin1Char(','));
                    for (qsizetype k = l.lus_courriels; k < courriels.size(); ++k) {
                        const QString a = courriels[k].Entete("to");
                        if (std::none_of(adresses.begin(), adresses.end(),
                                         [&](const QString& adresse) { return a.contains(adresse); }))
                            continue;
                        for (const auto& p : courriels[k].pieces_jointes)
                            // Each mail to a representative brings a document anew.
                            if (Commercial(l))
                                Arrive(int(li), p.nom, p.contenu, p.contenu);
                            else
                                Fichier_vu(int(li), p.nom, p.contenu);
                    }
                    l.lus_courriels = courriels.size();
                    break;
                }
                case Lieu::Genre::Nutriciel:
                case Lieu::Genre::Feru: {
                    const bool nutriciel = l.genre == Lieu::Genre::Nutriciel;
                    QMap<QString, QByteArray> lignes;
                    auto r = l.table->Requete(
                        nutriciel ? QStringLiteral("SELECT CD_FORM, LB_LIGNE FROM movane.impetiq ORDER BY CD_FORM, "
                                                   "CD_VER, NO_LIGNE")
                                  : QStringLiteral("SELECT IETIQ_CODE, IETIQ_TEXTE FROM IMPORT_ETIQUETTE ORDER BY "
                                                   "IETIQ_CODE, IETIQ_IND, IETIQ_LIGNE"));
                    for (; !r->Fin(); r->Suivant())
                        lignes[r->Valeur(0).toString()] += r->Valeur(1).toString().toLatin1() + '\n';
                    for (auto it = lignes.begin(); it != lignes.end(); ++it) Fichier_vu(int(li), it.key(), it.value());
                    break;
                }
            }
        }
    }

    // The label versions held whole in the work folder of the factory, and in its queues.
    Presents Presents_usine(const Usine_mois& u) const {
        Presents p;
        const QString travail = u.r.value("TRAVAIL");
        for (const QString& nom : QDir(travail).entryList({"*.LLB", "*.LLS"}, QDir::Files))
            for (const auto& [code, version] : Lit_marques(testsupport::Lit_fichier(travail + nom)).entieres)
                p.travail << Cle_version(code, version);
        const QString file = travail + QStringLiteral("AttenteCourriel/");
        for (const QString& message : QDir(file).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (QDirIterator it(file + message, {"*.rtf"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
                p.documents.insert(message, QFileInfo(it.next()).fileName());
        for (QDirIterator it(travail + QStringLiteral("AttenteFTP"), QDir::Files | QDir::Hidden,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            for (const auto& [code, version] : Lit_marques(testsupport::Lit_fichier(it.next())).entieres)
                p.attente << Cle_version(code, version);
        // Each waiting file of an address, and the list of the labels it carries with the destination
        // each waits for (code, language, its copy beside the list, the copy's note, the destination).
        for (const QString& adresse :
             QDir(travail + QStringLiteral("AttenteFTP")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString dossier_attente = travail + QStringLiteral("AttenteFTP/") + adresse + QLatin1Char('/');
            for (const QString& nom : QDir(dossier_attente).entryList(QDir::Files | QDir::Hidden)) {
                const QString contenu = dossier_attente + QStringLiteral("_contenus/") + nom + QLatin1Char('/');
                const QByteArray liste = testsupport::Lit_fichier(contenu + QStringLiteral("ETIQUETTES.TXT"));
                if (liste.isEmpty()) {
                    for (const auto& [code, version] :
                         Lit_marques(testsupport::Lit_fichier(dossier_attente + nom)).entieres)
                        p.attente_sans_liste << Cle_version(code, version);
                    continue;
                }
                for (const QByteArray& ligne : liste.split('\n')) {
                    const QList<QByteArray> champs = ligne.trimmed().split('\t');
                    if (champs.size() < 5) continue;
                    const QString copie = QUrl::fromPercentEncoding(champs[2]);
                    const QString destination = QUrl::fromPercentEncoding(champs[4]);
                    for (const auto& [code, version] : Lit_marques(testsupport::Lit_fichier(contenu + copie)).entieres)
                        p.attente_destination << destination + QLatin1Char('|') + Cle_version(code, version);
                }
            }
        }
        return p;
    }

    // The stamps of the factory's labels, by code.
    QHash<QString, QDateTime> Marques_usine(Usine_mois& u) {
        QHash<QString, QDateTime> marques;
        platform::Resultat_ptr r;
        // The month's labels are French (another language of a label is another label, stamped apart).
        if (u.texte)
            r = u.o.propre->Requete(QStringLiteral("SELECT CODE_ETIQUETTE, DATE_ENVOI FROM ECHELLE_ETIQUETTE WHERE "
                                                   "CODE_USINE = ? AND (LANGUE = 'FR' OR LANGUE IS NULL)"),
                                    {u.r.value("CODE_USINE").toInt()});
        else
            r = u.o.base->Base()->Requete(QStringLiteral("SELECT CODE_ETIQUETTE, DATE_ENVOI FROM VESTRIM_ECHELLE_ETIQ "
                                                         "WHERE CODE_USINE = ? AND (LANGUE = 'FR' OR LANGUE IS NULL)"),
                                          {u.site});
        for (; !r->Fin(); r->Suivant()) {
            const QDateTime d = Date_table(r->Valeur(1));
            if (d.isValid()) marques.insert(r->Valeur(0).toString().trimmed(), d);
        }
        return marques;
    }

    // The version a stamp names: the newest updated no later than it.
    static int Nommee(const Etiquette_mois& e, const QDateTime& marque) {
        int n = 0;
        for (size_t k = 0; k < e.versions.size(); ++k)
            if (e.versions[k].mise_a_jour <= marque) n = int(k) + 1;
        return n;
    }

    // The checks after an event. `apres_envoi`: the factory whose send ran to its end.
    void Verifie(const Usine_mois* apres_envoi = nullptr) {
        Observe();
        for (size_t k = 0; k < usines.size(); ++k) {
            Usine_mois& u = usines[k];
            const Presents p = Presents_usine(u);
            const QHash<QString, QDateTime> marques = Marques_usine(u);
            const QString origine = u.r.value("CHEMIN_FICHIER_ETIQ");
            for (Etiquette_mois& e : u.etiquettes) {
                // A stamp names a text each of the label's destinations holds.
                const auto marque = marques.constFind(e.code);
                const int nommee = marque == marques.cend() ? 0 : Nommee(e, *marque);
                if (marque != marques.cend()) {
                    if (nommee == 0)
                        m.Echoue(QStringLiteral("%1 : %2 est marquée envoyée le %3, avant son premier texte")
                                     .arg(u.nom, e.code, marque->toString(Qt::ISODate)));
                    for (const QString& d : e.propres)
                        if (Tient(int(k), d, e.code) < nommee)
                            m.Echoue(
                                QStringLiteral("%1 : %2 est marquée envoyée le %3 (version %4), mais sa destination %5 "
                                               "tient la version %6")
                                    .arg(u.nom, e.code, marque->toString(Qt::ISODate))
                                    .arg(nommee)
                                    .arg(d)
                                    .arg(Tient(int(k), d, e.code)));
                }
                // Every destination holds it: it is stamped so, once a send ran to its end.
                int partout = INT_MAX;
                for (const QString& d : e.propres) partout = std::min(partout, Tient(int(k), d, e.code));
                // Unless a stopped send may have delivered it without hearing of it (the server had its
                // file, whole or cut between two labels, when the workstation stopped): it goes again
                // (the same bytes under the same name, or in the file that gathers labels that carries it
                // on) and is stamped then; the month's end checks it is.
                const bool inconnue = e.arretee;
                // Or a newer text is still on its way to some destination (waiting for its server, or
                // in the work folder): the stamp names the text every destination holds once it has
                // left, not before (a destination's older text withdrawn from its queue is not one it
                // holds).
                bool en_route = false;
                for (int v = partout + 1; v <= int(e.versions.size()); ++v)
                    en_route = en_route || p.attente.contains(Cle_version(e.code, v)) ||
                               p.travail.contains(Cle_version(e.code, v));
                // It stays unknown until stamped at the newest text a destination holds: a stopped send
                // that reached only some of them leaves the others on the stamped text, and their
                // smallest says nothing of what the stop left unheard.
                int au_plus = 0;
                for (const QString& d : e.propres) au_plus = std::max(au_plus, Tient(int(k), d, e.code));
                if (nommee >= au_plus) e.arretee = false;
                if (apres_envoi == &u && partout > 0 && nommee < partout && !inconnue && !en_route)
                    m.Echoue(QStringLiteral("%1 : %2 est à chacune de ses destinations en version %3, mais %4")
                                 .arg(u.nom, e.code)
                                 .arg(partout)
                                 .arg(nommee == 0 ? QStringLiteral("n'est pas marquée envoyée")
                                                  : QStringLiteral("sa marque nomme la version %1").arg(nommee)));
                // The newest text taken is in the work folder, waits for its server as that destination's
                // (a waiting file's list names the destination of each label it carries), or is delivered.
                if (e.prise > 0 && !p.travail.contains(Cle_version(e.code, e.prise)))
                    for (const QString& d : e.propres)
                        if (Tient(int(k), d, e.code) < e.prise && !p.Attend(d, Cle_version(e.code, e.prise)))
                            m.Echoue(
                                QStringLiteral("%1 : le texte de %2 (version %3) a quitté le dossier de travail sans "
                                               "que sa destination %4 l'ait ni qu'il attende son serveur")
                                    .arg(u.nom, e.code)
                                    .arg(e.prise)
                                    .arg(d));
                // A file of the label folder that left it had its text taken.
                if (u.texte && !QFileInfo::exists(origine + e.fichier) && e.prise < int(e.versions.size()))
                    m.Echoue(
                        QStringLiteral("%1 : le fichier %2 a quitté le dossier des étiquettes avant que sa version "
                                       "%3 ne parte")
                            .arg(u.nom, e.fichier)
                            .arg(e.versions.size()));
                // One whose text reached the factory leaves it, once a send ran to its end (but where a
                // stopped send left the program not knowing it there, above).
                if (apres_envoi == &u && u.archive && QFileInfo::exists(origine + e.fichier) &&
                    partout >= int(e.versions.size()) && !inconnue)
                    m.Echoue(
                        QStringLiteral("%1 : le fichier %2 est encore à envoyer, alors que son texte (version %3) est "
                                       "à chacune de ses destinations")
                            .arg(u.nom, e.fichier)
                            .arg(e.versions.size()));
            }
        }
        m.Verifie_sans_question();
    }

    // --- Sends.

    // The labels (or files) the user chooses to send: all those listed, or some.
    QStringList Choix(Usine_mois& u, bool tout = false) {
        QStringList listees;
        if (u.texte) {
            // Where the sent files stay listed, the user sends those written since they were sent.
            for (const Etiquette_mois& e : u.etiquettes)
                if (QFileInfo::exists(u.r.value("CHEMIN_FICHIER_ETIQ") + e.fichier) &&
                    (u.archive || e.prise < int(e.versions.size())))
                    listees << e.fichier;
        } else {
            Ouvre(u);
            for (const QString& ligne : u.o.base->Listes().a_envoyer)
                listees << transfer::Lit_ligne_etiquette(ligne).code_produit;
        }
        if (tout || des.Chance(65)) return listees;
        QStringList choix;
        for (const QString& c : listees)
            if (des.Chance(60)) choix << c;
        return choix;
    }

    // --- Stops of a workstation, in the month's words: "base N", at the N-th statement on the labels'
    // stamps; "message N", at the N-th box; "document N", at the N-th box about a representatives'
    // document (one that cannot be written: a full disk); "ftp N <point>", in the N-th upload (or the first after
    // it that reaches the point) at a point of it (Nom_arret_ftp); "courriel 1", while its first
    // mail hangs (the mail server silent for that send).

    // The factory's FTP places, and whether one of them renames what it receives.
    bool A_ftp(const Usine_mois& u, bool qui_renomme = false) const {
        for (const Lieu& l : lieux)
            if (l.genre == Lieu::Genre::Ftp && &usines[size_t(l.usine)] == &u && (!qui_renomme || Lieu_renomme(l)))
                return true;
        return false;
    }
    bool A_courriel(const Usine_mois& u) const {
        for (const Lieu& l : lieux)
            if (l.genre == Lieu::Genre::Boite && &usines[size_t(l.usine)] == &u) return true;
        return false;
    }
    static bool A_documents(const Usine_mois& u) { return u.r.value("ENVOI_AUTO_FICHIER_DOC") == QLatin1String("1"); }
    QString Tire_arret(const Usine_mois& u) {
        QString genre = des.Parmi(std::vector<QString>{"base", "message", "ftp", "courriel"});
        if (genre == QLatin1String("ftp") && !A_ftp(u)) genre = QStringLiteral("message");
        if (genre == QLatin1String("courriel") && !A_courriel(u)) genre = QStringLiteral("base");
        if (genre == QLatin1String("courriel")) return QStringLiteral("courriel 1");
        // Where the disk is full, a box may be about a document for the representatives.
        if (genre == QLatin1String("message") && plein && A_documents(u) && apart.Chance(50))
            return QStringLiteral("document 1");
        // Most sends show a box or two and make an upload or two: a stop drawn further in rarely
        // comes.
        const int rang = genre == QLatin1String("base") ? des.Parmi(std::vector<int>{1, 1, 2, 3})
                                                        : des.Parmi(std::vector<int>{1, 1, 2});
        if (genre != QLatin1String("ftp")) return QStringLiteral("%1 %2").arg(genre).arg(rang);
        Arret_ftp point = des.Parmi(Arrets_ftp());
        // Where no server of the factory renames, an upload has no step between its bytes and its name.
        if (point == Arret_ftp::Avant_renommage && !A_ftp(u, true)) point = Arret_ftp::Pendant_envoi;
        return QStringLiteral("ftp %1 %2").arg(rang).arg(Nom_arret_ftp(point));
    }
    static Arret_ftp Point_ftp(const QString& arret) {
        for (const Arret_ftp p : Arrets_ftp())
            if (arret.endsWith(Nom_arret_ftp(p))) return p;
        return Arret_ftp::Avant_envoi;
    }
    bool Peut_arreter(const Usine_mois& u, const QString& arret) const {
        if (arret.startsWith(QLatin1String("courriel"))) return A_courriel(u);
        if (arret.startsWith(QLatin1String("document"))) return A_documents(u);
        if (!arret.startsWith(QLatin1String("ftp"))) return true;
        return A_ftp(u, Point_ftp(arret) == Arret_ftp::Avant_renommage);
    }

    Etiquette_mois* Etiquette_choisie(Usine_mois& u, const QString& choix) {
        for (Etiquette_mois& e : u.etiquettes)
            if (e.code == choix || e.fichier == choix) return &e;
        return nullptr;
    }

    // `choisies`: the labels the user chooses, not drawn; `arret_voulu`: the stop, not drawn.
    // What the work folder of the factory notes, as a send begins, of its servers' refusal of renames.
    void Note_refus_connus(const Usine_mois& u) {
        QByteArray notes;
        for (QDirIterator it(u.r.value("TRAVAIL") + QStringLiteral("AttenteFTP"), {QStringLiteral(".renommage_refuse")},
                             QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();)
            notes += testsupport::Lit_fichier(it.next());
        for (Lieu& l : lieux)
            if (&usines[size_t(l.usine)] == &u && l.genre == Lieu::Genre::Ftp && l.serveur)
                l.refus_connu = notes.contains(l.serveur->Hote().toLatin1());
    }

    void Envoi(Usine_mois& u, bool arrete = false, bool tout = false, int poste = 0, const QStringList& choisies = {},
               const QString& arret_voulu = {}) {
        Note_refus_connus(u);
        const QStringList choix = choisies.isEmpty() ? Choix(u, tout) : choisies;
        if (choix.isEmpty()) {
            // Nothing new to send, but labels wait for a server, or a stopped send left its files in
            // the work folder (delivered and stamped, maybe): the label search's "Envoyer" of the
            // work folder sends what waits and finishes what was begun.
            const Presents p = Presents_usine(u);
            if (!tout || (p.attente.isEmpty() && p.travail.isEmpty() && p.documents.isEmpty())) return;
            m.Note(QStringLiteral("%1 : envoi de ce qui attend").arg(u.nom));
            Ouvre(u);
            label_delivery::Envoie_etiquettes_dossier(u.r.value("TRAVAIL"), false);
            Verifie(&u);
            return;
        }
        // The stop of the workstation: drawn for this send, or one the month still owes (a stop
        // drawn earlier that the workstation ended before), where this factory's send can make it.
        QString arret = arret_voulu;
        if (arrete && arret.isEmpty()) arret = Tire_arret(u);
        if (const std::optional<QString> du = m.Arret_du(); !tout && du && arret.isEmpty() && Peut_arreter(u, *du))
            arret = *du;
        arrete = !arret.isEmpty();
        m.Note(QStringLiteral("%1 : envoi de %2%3")
                   .arg(u.nom, choix.join(QStringLiteral(", ")),
                        arrete ? QStringLiteral(" (le poste sera arrêté)") : QString()));
        bool complet = true;
        const std::size_t boites_avant = m.Boites().size();
        const QMap<QString, QString> documents_avant = Presents_usine(u).documents;
        QStringList boites_poste;  // those of a workstation run apart
        // The workstation of one of the two users of the mill's group (umask 022 or 077), when the
        // factory's workstations are: a program of its own, run as that user.
        const testsupport::Compte_test* compte = nullptr;
        if (poste > 0 && u.partage && Comptes()) compte = poste == 1 ? &Comptes()->a : &Comptes()->b;
        if (compte) m.Note(QStringLiteral("poste de %1 (umask %2)").arg(compte->nom, poste == 1 ? "022" : "077"));
        if (arrete || compte) {
            const QStringList mots = arret.split(QLatin1Char(' '));
            const QString genre = arrete ? mots.value(0) : QStringLiteral("aucun");
            const int rang = mots.value(1).toInt();
            const QString marque = dossier + QStringLiteral("arret-%1").arg(++arrets);
            const QString boites = marque + QStringLiteral(".boites");
            // An upload's request names "PUT" on a line of its own.
            const QString programmes =
                genre == QLatin1String("ftp")
                    ? Programmes_ftp_arretes(QStringLiteral("PUT"), rang, marque, Point_ftp(arret))
                    : QString();
            if (arrete) m.Note(QStringLiteral("poste arrêté à : %1").arg(arret));
            std::optional<testsupport::Identite_enfant> identite;
            if (compte) identite = testsupport::Identite(*compte, poste == 1 ? 022 : 077);
            // A mail that hangs: the server's silence for this send is the mark.
            const bool courriel = genre == QLatin1String("courriel");
            if (courriel) smtp.Comportement("muet");
            complet = !Arrete_au_point(m, QStringLiteral("mois_etiquettes_envoi"),
                                       {u.fichier_reglages, choix.join(QLatin1Char(',')), genre, programmes,
                                        QString::number(rang), marque, boites, compte ? Poste(*compte) : QString()},
                                       courriel ? smtp.Marque_muette() : marque, identite, arret);
            if (courriel) smtp.Comportement(panne_smtp);
            // What the servers took from a workstation stopped inside an upload, read as it stands.
            if (genre == QLatin1String("ftp")) parc.Synchronise();
            for (const QByteArray& ligne : testsupport::Lit_fichier(boites).split('\n')) {
                if (ligne.isEmpty()) continue;
                m.Note(QStringLiteral("boîte du poste : \"%1\"").arg(QString::fromUtf8(ligne)));
                boites_poste << QString::fromUtf8(ligne);
                if (ligne.startsWith('?'))
                    m.Echoue(QStringLiteral("question posée un jour ordinaire : \"%1\"")
                                 .arg(QString::fromUtf8(ligne.mid(1))));
            }
        } else {
            Ouvre(u);
            transfer::Commande_etiquettes c = Commande(u.r, u.o, choix);
            Version_pendant_l_envoi(u, choix);
            tenues_all = Tenues_all(u);
            label_delivery::Transfert_etiquettes(c);
        }
        const QStringList dites = m.Textes_depuis(boites_avant) + boites_poste;
        const bool refuse = dites.filter(QStringLiteral("aucune étiquette n'est envoyée")).size() > 0;
        // The labels the send said it left out (their reading could not be noted on a full disk, a
        // label folder's file it could not convert): it did not take them.
        const auto laissee = [&dites](const Etiquette_mois& e) {
            for (const QString& b : dites)
                if ((b.contains(QStringLiteral("ni marquée")) && b.contains(e.code)) ||
                    (b.contains(QStringLiteral("ne peut être converti")) && !e.fichier.isEmpty() &&
                     b.contains(e.fichier)))
                    return true;
            return false;
        };
        // What the send took: the versions chosen, when it ran to its end; else those it left a trace of.
        Observe();
        if (!arrete && !compte) Verifie_mises_en_production(u);
        const Presents p = Presents_usine(u);
        // Only a full disk keeps a document from being made or kept: one the month filled, or the small
        // disk of the work folder that the program's own files filled.
        const bool disque_plein = plein || (disque && dossier_disque == u.r.value("TRAVAIL"));
        for (const Etiquette_mois& e : u.etiquettes)
            for (const QString& b : dites)
                if ((disque_plein && b.contains(e.code + QStringLiteral(".rtf")) &&
                     (b.contains(QStringLiteral("ne peut être gardé")) ||
                      b.contains(QStringLiteral("Impossible de créer")))) ||
                    // Its share down: the document could not be made, said with whom it misses.
                    (u.partage_absent &&
                     b.contains(QStringLiteral("Le document de l'étiquette ") + e.code + QStringLiteral(" de ") +
                                u.nom + QStringLiteral(" n'a pas été fait pour "))))
                    u.documents_dits << e.code;
        if (!complet)
            for (const Etiquette_mois& e : u.etiquettes)
                for (int v = 1; v <= int(e.versions.size()); ++v) {
                    u.documents_peut_manquer << Cle_version(e.code, v);
                    // A document whose mail hung when the workstation stopped stays in the queue and
                    // leaves with the next send; one a workstation of another account of the group
                    // left there may leave beside the newer one of the same label: each may come
                    // once more.
                    if (arret.startsWith(QLatin1String("courriel")))
                        for (Lieu& l : lieux)
                            if (Commercial(l) && &usines[size_t(l.usine)] == &u)
                                l.renvoi_permis << Cle_version(e.code, v);
                }
        // A document this send left waiting in the mail queue is named by it.
        if (complet && !refuse)
            for (auto it = p.documents.cbegin(); it != p.documents.cend(); ++it)
                if (!documents_avant.contains(it.key()) &&
                    std::none_of(dites.begin(), dites.end(), [&](const QString& b) {
                        return b.contains(QLatin1Char('(') + *it + QLatin1Char(')'));
                    }))
                    m.Echoue(QStringLiteral("%1 : le document des commerciaux %2 attend dans AttenteCourriel/ sans que "
                                            "l'envoi l'ait dit")
                                 .arg(u.nom, *it));
        // A workstation stopped inside an upload once the server had the file's bytes (under its
        // temporary name that an upload hook takes at once, or in its place before the program heard
        // of it): what it may have uploaded (the labels chosen, those of its work folder and of its
        // queues) may go up again. The program cannot know the server has it; the README says so.
        if (!complet && arret.startsWith(QLatin1String("ftp")) && Point_ftp(arret) != Arret_ftp::Avant_envoi) {
            QSet<QString> cles = p.travail + p.attente;
            for (const QString& c : choix)
                if (const Etiquette_mois* e = Etiquette_choisie(u, c))
                    cles << Cle_version(e->code, int(e->versions.size()));
            // Its representatives get the document of a label sent again so.
            for (Lieu& l : lieux)
                if ((l.genre == Lieu::Genre::Ftp || Commercial(l)) && &usines[size_t(l.usine)] == &u)
                    for (const QString& cle : cles) l.renvoi_permis << cle;
            // Any label of the factory may be in the file it uploaded (one that gathers labels carries
            // the earlier ones): the program may not know any of them there.
            for (Etiquette_mois& e : u.etiquettes) e.arretee = true;
        }
        for (const QString& c : choix) {
            Etiquette_mois* e = Etiquette_choisie(u, c);
            if (!e) continue;
            const int version = int(e->versions.size());
            const QString cle = Cle_version(e->code, version);
            bool trace = p.travail.contains(cle) || p.attente.contains(cle);
            for (const QString& d : e->propres) trace = trace || Tient(int(&u - usines.data()), d, e->code) >= version;
            if ((complet && !refuse && !laissee(*e)) || trace) e->prise = std::max(e->prise, version);
            if (!complet) e->arretee = true;
        }
        // A send refused before it began (its work folder full) finishes nothing of an earlier one.
        Verifie(complet && !refuse ? &u : nullptr);
    }

    // --- The days.

    struct Evenement {
        QDateTime quand;
        std::function<void()> action;
    };

    QDateTime Heure(int de, int a) {
        const QDate jour = m.Maintenant().date();
        return QDateTime(jour, QTime(de, 0)).addSecs(des.Entre(0, (a - de) * 3600 - 1));
    }

    void Journee() {
        // The shares of the representatives' documents: one drops for a day now and then.
        for (Usine_mois& u : usines) {
            if (u.dossier_documents.isEmpty()) continue;
            if (u.partage_absent ? commis.Chance(60) : commis.Chance(12)) {
                const QString absent = u.dossier_documents.chopped(1) + QStringLiteral("-absent");
                const bool ok = u.partage_absent ? QDir().rename(absent, u.dossier_documents)
                                                 : QDir().rename(u.dossier_documents, absent);
                m.Verifie(ok, QStringLiteral("le partage des documents de %1 change").arg(u.nom));
                u.partage_absent = !u.partage_absent;
                m.Note(QStringLiteral("le partage des documents des commerciaux de %1 %2")
                           .arg(u.nom, u.partage_absent ? QStringLiteral("tombe") : QStringLiteral("revient")));
            }
        }
        std::vector<Evenement> evenements;
        // The mail server's day.
        {
            QByteArray panne;
            const QStringList boites = Boites();
            if (des.Chance(5))
                panne = des.Parmi(Pannes_smtp()).mots;
            else if (des.Chance(6) && !boites.isEmpty())
                panne = Refus_destinataire(boites[des.Entre(0, int(boites.size()) - 1)]);
            Regle_smtp(panne);
            if (!panne.isEmpty() && des.Chance(60)) evenements.push_back({Heure(8, 17), [this] { Regle_smtp({}); }});
        }
        // The servers' day.
        for (int rang = 0; rang < serveurs; ++rang) {
            QByteArray panne;
            const QByteArray mots = genres[size_t(rang)].mots;
            const bool coupe_visible = !mots.contains("depot") && !mots.contains("emporte");
            if (des.Chance(12))
                panne = "refus";
            else if (des.Chance(6) && coupe_visible)
                panne = "tronque 40";
            else if (des.Chance(5) && coupe_visible)
                panne = "coupe 40";
            else if (des.Chance(8))
                panne = "renommage-occupe-une-fois";
            else if (des.Chance(1))
                panne = "muet";
            else if (des.Chance(3))
                panne = "tls-exigee";
            if (panne != parc.Panne(rang)) parc.Regle(m, rang, genres[size_t(rang)], panne);
            if (!panne.isEmpty() && des.Chance(60))
                evenements.push_back({Heure(8, 17), [this, rang] { parc.Regle(m, rang, genres[size_t(rang)]); }});
        }
        if (scene_langues && !langues_jouee && jour_du_mois >= jour_langues) {
            langues_jouee = true;
            evenements.push_back(
                {QDateTime(m.Maintenant().date(), QTime(9, 0)).addSecs(coutures.Entre(0, 6 * 3600 - 1)),
                 [this] { Joue_deux_langues(); }});
        }
        if (scene != Scene::Aucune && !scene_jouee && jour_du_mois >= jour_scene) {
            scene_jouee = true;
            evenements.push_back({Heure(9, 15), [this] { Joue_scene(); }});
        }
        if (disque) {
            if (!plein && des.Chance(15))
                evenements.push_back({Heure(7, 17), [this] {
                                          m.Note(QStringLiteral("le petit disque se remplit"));
                                          disque->Remplit(des.Entre(0, 3) * 4096);
                                          plein = true;
                                      }});
            else if (plein && des.Chance(60))
                evenements.push_back({Heure(7, 17), [this] {
                                          m.Note(QStringLiteral("le petit disque est vidé"));
                                          disque->Vide();
                                          plein = false;
                                      }});
        }
        for (size_t k = 0; k < usines.size(); ++k) {
            Usine_mois& u = usines[k];
            for (size_t e = 0; e < u.etiquettes.size(); ++e)
                if (des.Chance(10))
                    evenements.push_back({Heure(7, 18), [this, &u, e] {
                                              Corrige(u, u.etiquettes[e]);
                                              Verifie();
                                          }});
            if (des.Chance(20))
                evenements.push_back({Heure(7, 18), [this, &u] {
                                          Nouvelle_etiquette(u);
                                          Verifie();
                                      }});
            // The representatives' clerk chooses which labels go to them; a second representative stops
            // following the factory's sequences while documents wait for him.
            if (avec_commis && A_documents(u) && !u.texte && commis.Chance(20))
                evenements.push_back({Heure_commis(8, 18), [this, &u] {
                                          Selection_commerciaux(u);
                                          Verifie();
                                      }});
            if (u.second_commercial != 0 && !u.second_parti && commis.Chance(6))
                evenements.push_back({Heure_commis(9, 16), [this, &u] { Depart_du_second(u); }});
            const int envois = des.Parmi(std::vector<int>{0, 1, 1, 1, 2});
            for (int n = 0; n < envois; ++n) {
                const bool arrete = des.Chance(8);
                // One of the two users of the mill's group sends, now and then.
                const int poste = des.Parmi(std::vector<int>{0, 0, 0, 0, 0, 0, 1, 2});
                evenements.push_back({Heure(8, 18), [this, &u, arrete, poste] { Envoi(u, arrete, false, poste); }});
            }
        }
        std::stable_sort(evenements.begin(), evenements.end(),
                         [](const Evenement& a, const Evenement& b) { return a.quand < b.quand; });
        for (const Evenement& ev : evenements) {
            // Each event at least a minute after the one before: a text read and a correction are
            // never in the same second.
            m.Va_a(std::max(ev.quand, m.Maintenant().addSecs(60)));
            ev.action();
        }
    }

    QDateTime Heure_commis(int de, int a) {
        return QDateTime(m.Maintenant().date(), QTime(de, 0)).addSecs(commis.Entre(0, (a - de) * 3600 - 1));
    }

    // --- The representatives' clerk.

    // The representatives' flag of each label of the factory, as stored (any of its rows flagged):
    // nothing for a label without row.
    QHash<QString, std::optional<bool>> Drapeaux_stockes(Usine_mois& u) {
        QHash<QString, std::optional<bool>> drapeaux;
        auto r = u.o.base->Base()->Requete(
            QStringLiteral("SELECT CODE_ETIQUETTE, ENVOI_COMMERCIAUX FROM VESTRIM_ECHELLE_ETIQ WHERE CODE_USINE = ?"),
            {u.site});
        for (; !r->Fin(); r->Suivant()) {
            std::optional<bool>& d = drapeaux[r->Valeur(0).toString().trimmed()];
            d = d.value_or(false) || r->Valeur(1).toInt() != 0;
        }
        return drapeaux;
    }
    static QString Texte_drapeau(const std::optional<bool>& d) {
        return !d ? QStringLiteral("sans choix") : *d ? QStringLiteral("cochée") : QStringLiteral("décochée");
    }

    // The clerk opens the factory's "Sélection", sees what is stored, ticks or unticks some labels with a
    // click in their "OK" cell or the space bar, and validates; or looks and leaves. Opening stores
    // nothing; validated, what the window showed is what is stored.
    void Selection_commerciaux(Usine_mois& u) {
        Ouvre(u);
        const QHash<QString, std::optional<bool>> avant = Drapeaux_stockes(u);
        QList<QStringList> lignes;
        for (const Etiquette_mois& e : u.etiquettes) {
            lignes << QStringList{QString::number(lignes.size() + 1), e.code, QStringLiteral("ALIMENT ") + e.code,
                                  QString()};
            // What the month knows of each flag: a label's first send gives it its row.
            std::optional<bool>& connu = u.drapeaux[e.code];
            const std::optional<bool> stocke = avant.value(e.code);
            if (!connu && stocke) {
                connu = stocke;
                u.version_choix[e.code] = int(e.versions.size());
            } else if (connu && stocke != connu) {
                m.Echoue(QStringLiteral("%1 : %2 est %3 pour les commerciaux, le commis l'avait laissée %4")
                             .arg(u.nom, e.code, Texte_drapeau(stocke), Texte_drapeau(connu)));
            }
        }
        label_delivery::FRM_selection_etiquettes f(lignes);
        f.show();
        QCoreApplication::processEvents();
        foundation::Grille& g = *f.GRD_etiq;
        for (int i = 1; i < g.Nb_lignes(); ++i) {
            const QString code = g.Texte(i, label_delivery::colonne_code_choix);
            const bool cochee = g.Texte(i, label_delivery::colonne_ok_choix) == foundation::marque_grille;
            if (cochee != avant.value(code).value_or(false))
                m.Echoue(QStringLiteral("%1 : la Sélection montre %2 %3, elle est %4")
                             .arg(u.nom, code, cochee ? QStringLiteral("cochée") : QStringLiteral("décochée"),
                                  Texte_drapeau(avant.value(code))));
        }
        if (Drapeaux_stockes(u) != avant)
            m.Echoue(QStringLiteral("%1 : ouvrir la Sélection change les choix des commerciaux").arg(u.nom));
        QStringList changees;
        for (int i = 1; i < g.Nb_lignes(); ++i) {
            if (!commis.Chance(30)) continue;
            if (commis.Chance(70)) {
                testsupport::Clique_cellule(g, i, label_delivery::colonne_ok_choix);
            } else {
                // The row's name clicked, then the arrows to "OK" and the space bar.
                testsupport::Clique_cellule(g, i, label_delivery::colonne_nom_choix);
                for (int c = label_delivery::colonne_nom_choix; c < label_delivery::colonne_ok_choix; ++c)
                    QTest::keyClick(&g, Qt::Key_Right);
                QTest::keyClick(&g, Qt::Key_Space);
            }
            changees << g.Texte(i, label_delivery::colonne_code_choix);
        }
        const bool valide = !changees.isEmpty() || commis.Chance(70);
        m.Note(QStringLiteral("%1 : le commis des commerciaux change %2 dans la Sélection, puis %3")
                   .arg(u.nom, changees.isEmpty() ? QStringLiteral("rien") : changees.join(QStringLiteral(", ")),
                        valide ? QStringLiteral("valide") : QStringLiteral("quitte")));
        QHash<QString, bool> montrees;
        for (int i = 1; i < g.Nb_lignes(); ++i)
            montrees.insert(g.Texte(i, label_delivery::colonne_code_choix),
                            g.Texte(i, label_delivery::colonne_ok_choix) == foundation::marque_grille);
        QTest::mouseClick(valide ? f.BUT_valider : f.BUT_quitter, Qt::LeftButton);
        m.Verifie(!f.isVisible(), QStringLiteral("%1 : la Sélection se ferme").arg(u.nom));
        const QHash<QString, std::optional<bool>> apres = Drapeaux_stockes(u);
        if (!valide) {
            if (apres != avant)
                m.Echoue(QStringLiteral("%1 : la Sélection quittée change les choix des commerciaux").arg(u.nom));
            return;
        }
        for (Etiquette_mois& e : u.etiquettes) {
            const bool cochee = montrees.value(e.code);
            if (apres.value(e.code) != std::optional<bool>(cochee))
                m.Echoue(QStringLiteral("%1 : %2 validée %3 dans la Sélection, la table la tient %4")
                             .arg(u.nom, e.code, cochee ? QStringLiteral("cochée") : QStringLiteral("décochée"),
                                  Texte_drapeau(apres.value(e.code))));
            std::optional<bool>& connu = u.drapeaux[e.code];
            if (connu != std::optional<bool>(cochee)) {
                connu = cochee;
                u.version_choix[e.code] = int(e.versions.size());
            }
            if (cochee) documentables << Cle_version(e.code, int(e.versions.size()));
        }
    }

    // The second representative's mailbox refused, a label's correction sent: its document waits for
    // him. He then stops following the factory's sequences, and the label is corrected and sent again:
    // its newer document, of the same name, leaves for the first representative alone. What waited for
    // the second one is still his.
    void Depart_du_second(Usine_mois& u) {
        const Lieu* second = nullptr;
        for (const Lieu& l : lieux)
            if (&usines[size_t(l.usine)] == &u && l.role_autre == QLatin1String("commerciaux 2")) second = &l;
        std::vector<Etiquette_mois*> choisies;
        for (Etiquette_mois& e : u.etiquettes)
            if (u.drapeaux.value(e.code) == std::optional<bool>(true)) choisies.push_back(&e);
        if (!second || choisies.empty()) return;
        Etiquette_mois& e = *commis.Parmi(choisies);
        const QString adresse = second->chemin;
        m.Note(QStringLiteral("scène : la boîte de %1 refusée, %2 corrigée et envoyée ; puis il ne suit plus les "
                              "séquences de %3, et %2 corrigée part de nouveau")
                   .arg(adresse, e.code, u.nom));
        const QByteArray panne_avant = panne_smtp;
        Regle_smtp(Refus_destinataire(adresse));
        Corrige(u, e, &commis);
        Verifie();
        m.Avance(60);
        Envoi(u, false, false, 0, {e.code});
        label_delivery::Ecrit_sequences_commercial(u.second_commercial, u.r.value("CODE_USINE").toInt(),
                                                   {{QStringLiteral("10"), false}});
        u.second_parti = true;
        // What waits for him in the work folder's mail queue is still his.
        Ouvre(u);
        for (const foundation::Courriel_garde& c : foundation::Courriels_en_attente(QStringLiteral("document"))) {
            if (c.listes != QStringList{adresse}) continue;
            for (QDirIterator it(c.dossier, {"*.rtf"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
                for (const auto& [code, version] : Lit_marques(testsupport::Lit_fichier(it.next())).entieres)
                    u.dus_au_second << Cle_version(code, version);
        }
        m.Note(QStringLiteral("%1 ne suit plus les séquences de %2 ; lui sont encore dus : %3")
                   .arg(adresse, u.nom, QStringList(u.dus_au_second.values()).join(QStringLiteral(", "))));
        m.Avance(60);
        Corrige(u, e, &commis);
        Verifie();
        m.Avance(60);
        Envoi(u, false, false, 0, {e.code});
        Regle_smtp(panne_avant);
    }

    // The small disk filled but for `libres` bytes, noted.
    void Remplit_disque(int libres) {
        if (!disque) return;
        m.Note(QStringLiteral("le petit disque se remplit (%1 octets libres)").arg(libres));
        disque->Remplit(libres);
        plein = true;
    }

    void Vide_disque() {
        if (!disque || !plein) return;
        m.Note(QStringLiteral("le petit disque est vidé"));
        disque->Vide();
        plein = false;
    }

    // The month's scene, on its day, at the first factory (its work folder on the small disk).
    void Joue_scene() {
        Usine_mois& u = usines[0];
        if (scene == Scene::Attente_rassemblee) {
            // Its label printer's ETIQ file, which gathers the labels on its server, waits there with a
            // long label; then, the work folder nearly full, a short label is sent: the file that would
            // carry it cannot carry the long one, and must not take the waiting one's place.
            m.Note(
                QStringLiteral("scène : le fichier d'imprimante d'étiquettes qui les rassemble attend son "
                               "serveur avec une étiquette longue ; puis un envoi, le disque presque plein"));
            int rang = -1;
            for (const Lieu& l : lieux)
                if (l.usine == 0 && l.genre == Lieu::Genre::Ftp && l.role_autre == QLatin1String("1"))
                    rang = l.rang_ftp;
            m.Verifie(rang >= 0, QStringLiteral("la première usine a un serveur d'imprimante d'étiquettes"));
            Etiquette_mois* longue = nullptr;
            for (Etiquette_mois& e : u.etiquettes)
                if (e.longue && !longue) longue = &e;
            if (premiere_scene) {
                if (longue)
                    Corrige(u, *longue);
                else
                    Nouvelle_etiquette(u, true);
            } else {
                if (!longue) longue = &Nouvelle_etiquette(u, true);
                longue->tres_longue = true;
                m.Note(QStringLiteral("%1 : %2 devient très longue").arg(u.nom, longue->code));
                Corrige(u, *longue);
            }
            Verifie();
            Vide_disque();
            parc.Regle(m, rang, genres[size_t(rang)], "refus");
            m.Avance(60);
            Envoi(u, false, true);
            QStringList attente;
            for (QDirIterator it(u.r.value("TRAVAIL") + QStringLiteral("AttenteFTP"), QDir::Files,
                                 QDirIterator::Subdirectories);
                 it.hasNext();) {
                it.next();
                attente << QStringLiteral("%1 (%2 octets)").arg(it.fileName()).arg(it.fileInfo().size());
            }
            m.Note(QStringLiteral("en attente : ") + attente.join(QStringLiteral(", ")));
            // The server back, the work folder with room for a short label's file, its lines and its
            // upload (what it parks before it leaves, the upload's notes), not for the long label's
            // lines.
            Remplit_disque(4096 * (premiere_scene ? apart.Entre(2, 4) : apart.Entre(12, 16)));
            parc.Regle(m, rang, genres[size_t(rang)]);
            m.Avance(60);
            // A label for the printer's destination (a bag label may go to the other one alone).
            QString courte;
            for (int essai = 0; essai < 8 && courte.isEmpty(); ++essai) {
                const Etiquette_mois& e = Nouvelle_etiquette(u, false);
                if (e.propres.contains(QStringLiteral("1")) || premiere_scene) courte = e.code;
            }
            if (courte.isEmpty()) return;
            Verifie();
            m.Avance(60);
            Envoi(u, false, true, 0, {courte});
            return;
        }
        // Two labels or more to send, their factory's folder destination gathering them in ETIQ.LLB, the
        // work folder full: a send is stopped at the box of a document for the representatives that
        // cannot be written; the factory then takes its file. The next send, later that day, the disk emptied or not.
        m.Note(
            QStringLiteral("scène : un envoi vers le fichier ETIQ.LLB qui rassemble les étiquettes, arrêté à la "
                           "boîte d'un document des commerciaux, le disque plein"));
        const int premiere = apart.Entre(0, int(u.etiquettes.size()) - 1);
        for (int n = 0; n < 2; ++n) {
            Corrige(u, u.etiquettes[size_t((premiere + n) % int(u.etiquettes.size()))]);
            m.Avance(60);
        }
        Verifie();
        Vide_disque();
        // Room for a page or so beyond the labels' files: their notes, a document or two, or none.
        Remplit_disque(4096 * (int(Choix(u, true).size()) + apart.Entre(1, 4)));
        Envoi(u, false, true, 0, {}, QStringLiteral("document 1"));
        // The factory's system takes what its folder received: the next send starts its ETIQ.LLB anew.
        m.Avance(300);
        for (Lieu& l : lieux)
            if (l.usine == 0 && l.genre == Lieu::Genre::Dossier)
                for (const QString& nom : QDir(l.chemin).entryList(QDir::Files))
                    if (Nom_visible(nom) && QFile::remove(l.chemin + nom)) {
                        m.Note(QStringLiteral("%1 prend son fichier %2").arg(l.nom, nom));
                        l.vus.remove(nom);
                    }
        m.Avance(300);
        if (apart.Chance(50)) Vide_disque();
        Envoi(u, false, true);
    }

    // --- Destinations of format ALL: their file carries each label's formula, and the send puts
    // into production the formula version each label they took was stored for.

    // The factory's destination of format ALL ("1" or "2"), if it has one.
    static QString Destination_all(const Usine_mois& u) {
        for (const QString& n : {QStringLiteral("1"), QStringLiteral("2")})
            if (u.r.value("FORMAT_FICHIER_ETIQ_DEST" + n) == QLatin1String("ALL")) return n;
        return {};
    }

    // What the factory's ALL destination holds of each label (its text version), before a send.
    QHash<QString, int> Tenues_all(const Usine_mois& u) const {
        QHash<QString, int> tenues;
        const QString d = Destination_all(u);
        if (d.isEmpty()) return tenues;
        for (const Etiquette_mois& e : u.etiquettes) tenues.insert(e.code, Tient(int(&u - usines.data()), d, e.code));
        return tenues;
    }

    // While the send of `choix` runs (its lists read, its labels not yet): the formula of one of its
    // labels goes into a new version, and its label is stored for it.
    void Version_pendant_l_envoi(Usine_mois& u, const QStringList& choix) {
        if (!avec_coutures || Destination_all(u).isEmpty() || choix.isEmpty() || !coutures.Chance(40)) return;
        Etiquette_mois* e = Etiquette_choisie(u, choix[coutures.Entre(0, int(choix.size()) - 1)]);
        if (!e || u.texte) return;
        const int version = int(e->versions.size()) + 1;
        const QString texte = Texte_etiquette(e->code, version, coutures, e->Matieres(), true);
        const int formule = u.o.base->Nouvelle_version(e->code, texte);
        e->versions.push_back({texte, u.o.base->Mise_a_jour(e->code), formule});
        // A label's new text, as a correction's: its version may reach the representatives the clerk
        // did not untick it for.
        if (A_documents(u) && !u.Choisie_non(e->code)) documentables << Cle_version(e->code, version);
        m.Note(QStringLiteral("%1 : la formule de %2 passe en version %3, son étiquette stockée pendant l'envoi "
                              "(version %4)")
                   .arg(u.nom, e->code)
                   .arg(formule)
                   .arg(version));
        // The send reads the label a moment later: stored in the very second it is read and stamped,
        // a label stays to send (its stamp cannot tell it was read after), and goes again.
        m.Avance(1);
    }

    // Each label the ALL destination took in the send just made (run to its end): the formula version
    // its text was stored for is in production, the version the file carried, whatever the lists
    // showed when they were read.
    void Verifie_mises_en_production(Usine_mois& u) {
        const QString d = Destination_all(u);
        if (d.isEmpty()) return;
        const int k = int(&u - usines.data());
        for (const Etiquette_mois& e : u.etiquettes) {
            const int tenue = Tient(k, d, e.code);
            if (tenue <= tenues_all.value(e.code) || tenue > int(e.versions.size())) continue;
            const int formule = e.versions[size_t(tenue - 1)].formule;
            if (u.o.base->Production(e.code, formule).isEmpty())
                m.Echoue(
                    QStringLiteral("%1 : %2 arrive à sa destination %3 (format ALL) en version %4, étiquette de la "
                                   "version %5 de sa formule, qui n'est pas mise en production")
                        .arg(u.nom, e.code, d)
                        .arg(tenue)
                        .arg(formule));
        }
        tenues_all.clear();
    }

    // --- A label in two languages waiting for its server.

    // The second factory's labels go as .LLB files to its server: one, new, has its English text too,
    // and both wait for the server in the file that gathers the factory's labels (ETIQ.LLB). The
    // factory's settings then give each label a file of its own, and the French text, corrected, is
    // sent: the waiting file, which would give the factory the old French text after the new one, is
    // withdrawn from the queue, and its English text leaves in a file of its own. Each text of the
    // label reaches the factory, never an older after a newer (the English text, marked as the label
    // code and "EN", is checked as the others are); at the month's end it is stamped too.
    void Joue_deux_langues() {
        Usine_mois& u = usines[1];
        int rang = -1;
        for (const Lieu& l : lieux)
            if (l.usine == 1 && l.genre == Lieu::Genre::Ftp && l.role_llb == QLatin1String("1")) rang = l.rang_ftp;
        m.Verifie(rang >= 0 && u.r.value("FORMAT_FICHIER_ETIQ_DEST1") == QLatin1String("LLB"),
                  QStringLiteral("la deuxième usine envoie ses étiquettes en .LLB à un serveur"));
        if (rang < 0) return;
        m.Note(
            QStringLiteral("scène : une étiquette en deux langues attend son serveur dans ETIQ.LLB, puis chaque "
                           "étiquette a son fichier et le texte français corrigé part"));
        const auto nomme = [&](const QString& nom) {
            u.r["NOM_FICHIER_ETIQ_DEST1"] = nom;
            Ecrit_reglages(u.fichier_reglages, u.r);
            Ouvre(u);
            m.Note(QStringLiteral("%1 : nom du fichier destination \"%2\"").arg(u.nom, nom));
        };
        nomme(QStringLiteral("ETIQ"));
        parc.Regle(m, rang, genres[size_t(rang)], "refus");
        Etiquette_mois& e = Nouvelle_etiquette(u, false);
        const QString code = e.code;
        u.o.base->Traduit(code, QStringLiteral("EN"),
                          Texte_etiquette(code + QStringLiteral("EN"), 1, coutures, 0, true));
        anglaises << QStringLiteral("%1|%2").arg(1).arg(code);
        m.Note(QStringLiteral("%1 : %2 a aussi un texte anglais").arg(u.nom, code));
        Verifie();
        m.Avance(60);
        Envoi(u, false, true, 0, {code});
        m.Avance(60);
        nomme(QString());
        parc.Regle(m, rang, genres[size_t(rang)]);
        if (Etiquette_mois* f = u.Etiquette(code)) Corrige(u, *f);
        Verifie();
        m.Avance(60);
        Envoi(u, false, true, 0, {code});
    }

    // The night the clock changes, the mill's night shift corrects a label and sends it, twice, on
    // either side of the change: in spring an hour of the clock never comes; in autumn the clock
    // goes back an hour between the two. Not within the hour the clock gives twice: the formulation
    // base and the stamps keep the time of the clock, which cannot tell a correction of its second
    // pass from one of the first (the README says so); after it, every time is later again.
    void Nuit_du_changement(const QDateTime& changement) {
        Usine_mois& u = usines[size_t(des.Entre(0, int(usines.size()) - 1))];
        if (u.etiquettes.empty()) return;
        Etiquette_mois& e = u.etiquettes[size_t(des.Entre(0, int(u.etiquettes.size()) - 1))];
        m.Note(QStringLiteral("nuit du changement d'heure : l'équipe de nuit de %1 travaille").arg(u.nom));
        const bool automne = changement.offsetFromUtc() < changement.addSecs(-3600).offsetFromUtc();
        const int apres = automne ? 65 : 15;
        for (const int minutes : {-40, -30, apres, apres + 10}) {
            m.Va_a(changement.addSecs(minutes * 60 + des.Entre(0, 240)));
            if (minutes == -40 || minutes == apres) {
                Corrige(u, e);
                Verifie();
            } else {
                Envoi(u);
            }
        }
    }

    // The mail server: as it should, or with a fault of the day (down, cutting messages, refusing
    // one of the mailboxes), noted.
    void Regle_smtp(const QByteArray& panne) {
        if (panne == panne_smtp) return;
        panne_smtp = panne;
        smtp.Comportement(panne);
        m.Note(panne.isEmpty() ? QStringLiteral("serveur de courriel rétabli")
                               : QStringLiteral("serveur de courriel : \"%1\"").arg(QString::fromUtf8(panne)));
    }
    QStringList Boites() const {
        QStringList adresses;
        for (const Lieu& l : lieux)
            if (l.genre == Lieu::Genre::Boite) adresses << l.chemin.split(QLatin1Char(','));
        return adresses;
    }

    void Fin_du_mois() {
        m.Lendemain(QTime(7, 0));
        m.Note(QStringLiteral("fin du mois : tous les serveurs remis en état, tout ce qui est à envoyer envoyé"));
        for (Usine_mois& u : usines)
            if (u.partage_absent) {
                m.Verifie(
                    QDir().rename(u.dossier_documents.chopped(1) + QStringLiteral("-absent"), u.dossier_documents),
                    QStringLiteral("le partage des documents de %1 revient").arg(u.nom));
                u.partage_absent = false;
            }
        for (int rang = 0; rang < serveurs; ++rang) parc.Regle(m, rang, genres[size_t(rang)]);
        Regle_smtp({});
        if (disque) {
            disque->Vide();
            // The program's own files (a gathering file waiting whole for its server, long labels,
            // the representatives' documents, the notes of uploads) may by now take the whole small
            // disk: every send is then rightly refused until the user makes room, as this one does.
            if (disque->Libres() < 128 * 1024) {
                m.Note(QStringLiteral("le petit disque, que les fichiers du programme remplissent, est agrandi"));
                m.Verifie(disque->Agrandit(4 * 1024 * 1024), QStringLiteral("le petit disque ne peut être agrandi"));
            }
        }
        for (int passe = 0; passe < 2; ++passe)
            for (Usine_mois& u : usines) {
                m.Avance(600);
                Envoi(u, false, true);
            }
        for (size_t k = 0; k < usines.size(); ++k) {
            Usine_mois& u = usines[k];
            const Presents p = Presents_usine(u);
            const QHash<QString, QDateTime> marques = Marques_usine(u);
            for (const Etiquette_mois& e : u.etiquettes) {
                const int derniere = int(e.versions.size());
                for (const QString& d : e.propres)
                    m.Verifie(Tient(int(k), d, e.code) == derniere,
                              QStringLiteral("%1 : %2 est à sa destination %3 dans sa dernière version (%4), non la "
                                             "version %5")
                                  .arg(u.nom, e.code, d)
                                  .arg(derniere)
                                  .arg(Tient(int(k), d, e.code)));
                m.Verifie(marques.contains(e.code) && Nommee(e, marques.value(e.code)) == derniere,
                          QStringLiteral("%1 : %2 est marquée envoyée dans sa dernière version").arg(u.nom, e.code));
            }
            m.Verifie(p.travail.isEmpty() && p.attente.isEmpty(),
                      QStringLiteral("%1 : rien ne reste dans son dossier de travail ni n'attend").arg(u.nom));
            // The representatives have each label's latest document, but one the user was told of or
            // that a stopped send may never have made.
            if (u.r.value("ENVOI_AUTO_FICHIER_DOC") == QLatin1String("1")) {
                m.Verifie(p.documents.isEmpty(),
                          QStringLiteral("%1 : aucun document des commerciaux n'attend plus (%2)")
                              .arg(u.nom, QStringList(p.documents.values()).join(QStringLiteral(", "))));
                for (const QString& role : {QStringLiteral("commerciaux"), QStringLiteral("commerciaux 2")}) {
                    // The second representative, gone, has what was owed to him when he left.
                    if (role == QLatin1String("commerciaux 2") && u.second_parti) {
                        for (const QString& du : u.dus_au_second) {
                            const QString code = du.section(QLatin1Char('#'), 0, 0);
                            const int version = du.section(QLatin1Char('#'), 1).toInt();
                            m.Verifie(Tient(int(k), role, code) >= version,
                                      QStringLiteral("%1 : le commercial parti a le document de %2 version %3 qui lui "
                                                     "était dû")
                                          .arg(u.nom, code)
                                          .arg(version));
                        }
                        continue;
                    }
                    for (const Etiquette_mois& e : u.etiquettes) {
                        const int derniere = int(e.versions.size());
                        const int tenue = Tient(int(k), role, e.code);
                        if (tenue == 0 || u.documents_dits.contains(e.code) ||
                            u.documents_peut_manquer.contains(Cle_version(e.code, derniere)))
                            continue;
                        // A label the clerk unticked, never chose, or chose while its latest version was
                        // there has no document of that version owed.
                        if (avec_commis && (u.drapeaux.value(e.code) != std::optional<bool>(true) ||
                                            u.version_choix.value(e.code) >= derniere))
                            continue;
                        m.Verifie(
                            tenue == derniere,
                            QStringLiteral("%1 : le commercial a le document de %2 dans sa dernière version (%3), "
                                           "non la version %4")
                                .arg(u.nom, e.code)
                                .arg(derniere)
                                .arg(tenue));
                    }
                }
            }
            if (!u.texte) {
                Ouvre(u);
                m.Verifie(u.o.base->Listes().a_envoyer.isEmpty(),
                          QStringLiteral("%1 : plus rien n'est à envoyer").arg(u.nom));
            }
            // A label's English text is at its destination too.
            for (const QString& a : anglaises)
                if (a.section(QLatin1Char('|'), 0, 0).toInt() == int(k))
                    m.Verifie(
                        Tient(int(k), QStringLiteral("1"), a.section(QLatin1Char('|'), 1) + QStringLiteral("EN")) >= 1,
                        QStringLiteral("%1 : le texte anglais de %2 est à sa destination")
                            .arg(u.nom, a.section(QLatin1Char('|'), 1)));
        }
    }

    Mois& m;
    Parc_ftp& parc;
    testsupport::Serveur_smtp& smtp;
    Tirage& des;
    // The draws of the scenes and of their stops, apart from the month's others.
    Tirage apart;
    // The draws of the representatives' clerk and of the second representative, apart as well.
    Tirage commis;
    // The month's scene, now and then: a label printer's file gathering labels on a server waits
    // there with a long label, then a send on a nearly full work folder cannot make it carry that
    // label (Attente_rassemblee); or a send to a folder's ETIQ.LLB, its work folder full, is stopped at
    // the box of a document for the representatives (Document_disque_plein).
    enum class Scene { Aucune, Attente_rassemblee, Document_disque_plein };
    Scene scene = Scene::Aucune;
    int jour_scene = 0, jour_du_mois = 0;
    // The scene's printer destination also sends the labels' systematic .LLB copy to its server.
    bool scene_avec_copie = false;
    // The seams drawn apart (avec_coutures): their draws, the two languages' scene and its day, the
    // labels with an English text ("usine|code"), and what the ALL destination of the factory whose
    // send runs held before it.
    Tirage coutures;
    bool scene_langues = false, langues_jouee = false;
    int jour_langues = 0;
    QStringList anglaises;
    QHash<QString, int> tenues_all;
    bool scene_jouee = false;
    QString dossier;
    QString smtp_adresse;
    std::vector<Usine_mois> usines;
    std::vector<Lieu> lieux;
    std::vector<Genre_ftp> genres;
    int serveurs = 0;
    int arrets = 0;
    QByteArray panne_smtp;
    std::optional<testsupport::Groupe_en_plus> groupe;
    std::unique_ptr<testsupport::Petit_disque> disque;
    QString dossier_disque;  // the folder on it
    bool plein = false;
    QHash<QString, int> tient;
    QHash<QString, int> fois;
    // The label versions ("code#version") whose document may reach a representative: those of labels
    // the clerk had not unticked while the version was there.
    QSet<QString> documentables;
};

// `premiere`: the printer scene as it was first drawn (a long label, little room, maybe the systematic
// copy), for the named seeds found on it.
// `commis`: with the representatives' clerk and the second representative (not for the named seeds
// found before them). `coutures`: the seams drawn apart too (avec_coutures).
void Joue_graines(const std::vector<std::uint64_t>& graines, bool premiere = false, bool commis = false,
                  bool coutures = false) {
    premiere_scene = premiere;
    avec_commis = commis;
    avec_coutures = coutures;
    Parc_ftp parc;
    testsupport::Serveur_smtp smtp;
    ASSERT_TRUE(smtp.Demarre());
    const auto echecs = Joue(QStringLiteral("etiquettes"), graines, debut_mois, [&](Mois& m) {
        parc.Remet_a_neuf();
        smtp.Comportement({});
        smtp.Vide();
        Monde(m, parc, smtp).Joue();
    });
    EXPECT_TRUE(echecs.empty());
}

}  // namespace

// The seeds CI plays; scripts/simulate.sh plays hundreds.
TEST(MoisEtiquettes, Graines) { Joue_graines(Graines({1, 2, 3, 4}), false, true, true); }

// Named cases: seeds that found a fault, played alone.

// A send refused on a full work folder after it wrote a label's file, whose note of when its text
// was read the disk could not take; the label corrected, a later send of other labels took that file
// and stamped it with its own moment, naming the correction the factory never got.
TEST(MoisEtiquettes, Graine9) { Joue_graines({9}); }

// A send stopped at its first box once its mail had left and its label was stamped, on the month's
// last working day: its file stays in the work folder until a send of the factory finishes it, with
// nothing listed to send; the month's end sends the work folder, which removes it, delivering nothing
// again.
TEST(MoisEtiquettes, Graine91) { Joue_graines({91}); }

// A factory whose labels are files of its label folder, archived once sent: a send stopped dead once
// it had delivered and stamped them, before it archived their files; the next send, choosing them
// again from that folder, delivered them a second time, to the factory's folder (254) and to its
// FTP server, the labels coming as DMP files (252).
TEST(MoisEtiquettes, Graine254) { Joue_graines({254}); }
TEST(MoisEtiquettes, Graine252) { Joue_graines({252}); }

// A send stopped at its first box, once the factory's ETIQ.LLB held bag labels 22902 and 22904: the
// box of 22904's document for the representatives, which the full work folder could not take, shown
// before 22904's delivery was noted; the next send appended 22904 to ETIQ.LLB again.
// Also: a work folder on the small disk that the program's own files fill once the disk is emptied
// (a gathering file waiting whole for a server that refuses renames, long labels, documents), every
// send rightly refused until the month's end makes room.
TEST(MoisEtiquettes, Graine1213) { Joue_graines({1213}); }

// A bag label that reached the bulk destination's label printer while the bag one's server refused
// it, chosen again in the same text: leaving for the bag destination, it was mailed to its
// representative a second time.
TEST(MoisEtiquettes, Graine32) { Joue_graines({32}); }

// A factory that takes its labels by mail, its mail refused: the labels stayed, but their
// representative's documents were made and waited in the mail queue; the next send delivered the
// labels and mailed the documents again.
TEST(MoisEtiquettes, Graine66) { Joue_graines({66}); }

// A bag label that also goes to the bulk destination's label printer waited for its server; chosen
// again in the same text with a long one, the file that would carry both could neither go nor wait on
// a nearly full work folder, and they stayed there. The next send could not set them aside while it
// served the bulk destination, but what waited left with it; the send after brought the waiting
// label to the server's ETIQ.LLB a second time.
TEST(MoisEtiquettes, Graine3) { Joue_graines({3}, true); }

// A bag label that reached its bag destination, with its representative's document, while the bulk
// destination's server refused it, waited in that server's ETIQ.LLB; a send of another label carried
// it there, and its representative got its document a second time.
TEST(MoisEtiquettes, Graine118) { Joue_graines({118}, true); }

// A label's file waiting for its server carried its older text, then its correction added to it;
// when it left, the representative got the older text's document, and never the correction's.
TEST(MoisEtiquettes, Graine114) { Joue_graines({114}); }

// A work folder on the small disk that the program's own files filled, the month's filler gone: a
// label's document could not be made and the user was told; the month's end took it for lost.
TEST(MoisEtiquettes, Graine200) { Joue_graines({200}, true); }

// A label printer's ETIQ.LLB, the systematic .LLB copy gathered for an FTP server that refused it,
// waited there; a correction chosen on a full work folder: the gathered file could neither go nor
// wait, the printer's own file waited with the corrected text and withdrew the older ETIQ.LLB from
// the queue. The next ETIQ.LLB gathered from the destination folder's copy of the withdrawn one: the
// printer got the withdrawn labels, then the same texts again.
TEST(MoisEtiquettes, Graine212) { Joue_graines({212}, true); }
TEST(MoisEtiquettes, Graine388) { Joue_graines({388}, true); }

// A workstation stopped just after its FTP uploads, before its folder destination: the printer held
// a corrected text the program never heard of. The next send's upload was refused and the label
// waited for its server, rightly not stamped, while each destination already held its newest text.
TEST(MoisEtiquettes, Graine493) { Joue_graines({493}, true); }

// A bag label that reached its bag destination, with its representative's document, while the bulk
// destination's label printer (its labels gathered in one ETIQ.NC, written anew from them) waited for
// its server; the file left days later with another send, and the representative got the bag
// label's document a second time.
TEST(MoisEtiquettes, Graine971) { Joue_graines({971}); }
TEST(MoisEtiquettes, Graine247) { Joue_graines({247}); }

// A server that takes each file as it arrives and so cannot rename it: its first file came twice, as
// allowed; the work folder, on a full disk, could not note the server's refusal of renames, and the
// next send, a day later, tried the rename again and its file came twice too (the program could not
// know better).
TEST(MoisEtiquettes, Graine916) { Joue_graines({916}); }

// A label's correction waited for its server, was chosen again while it waited, and left from the
// queue at the end of a send whose bulk destination had taken its labels by mail: its document for
// the representatives waited for that mail, already gone, and was never made.
TEST(MoisEtiquettes, Graine1075) { Joue_graines({1075}); }
TEST(MoisEtiquettes, Graine1086) { Joue_graines({1086}); }
