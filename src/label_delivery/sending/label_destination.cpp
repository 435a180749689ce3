#include "label_delivery/sending/label_destination.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "factories/record/factory_record.h"
#include "foundation/services/ftp.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "labels/label_file/label_file.h"
#include "labels/label_file/label_identity.h"
#include "labels/scales/label_scales.h"
#include "platform/system/file_identity.h"
#include "platform/system/file_names.h"
#include "platform/system/private_folder.h"
#include "platform/system/system_info.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "transfer/dispatch/dispatcher.h"
#include "transfer/dispatch/pending_ftp.h"

namespace label_delivery {

namespace {

using factories::usine;
using foundation::Ecrit_journal;
using platform::MsgBox;

// The sites whose destination takes one file per label whatever its fixed name.
bool Site_un_fichier_par_etiquette() {
    const int site = usine.CODE_USINE_ORBEN.toInt();
    return site == 530 || site == 143 || site == 144;
}

bool Est_llb(const QString& nom) { return nom.endsWith(QLatin1String(".LLB"), Qt::CaseInsensitive); }

QString Avant_point(const QString& nom) { return nom.section(QLatin1Char('.'), 0, 0); }

// Two folders are one when the file system says so: the work folder typed as a link to it, with
// "..", or with a "." at its end is still the work folder, and a folder of another case is another.
bool Memes_dossiers(const QString& a, const QString& b) { return platform::Meme_fichier(a, b); }

// Whether the folder takes a file: "TEST" is written into its TOTO.TXT, which then goes (the
// factory's own programs read that folder; a stray file there is noise to them).
bool Dossier_accessible(const QString& dossier) {
    if (dossier.isEmpty()) return false;
    const QString temoin = dossier + QStringLiteral("TOTO.TXT");
    const bool ecrit = platform::Ecrit_fichier_windows(temoin, {QStringLiteral("TEST")}) && QFileInfo(temoin).isFile();
    // The folder took the file: that is all the test asks. One that keeps it is only noise there.
    if (!platform::Efface_fichier(temoin))
        Ecrit_journal(QStringLiteral("Fichier de test non supprimé : ") + temoin + QStringLiteral(" (") +
                      platform::Erreur_ecriture() + QLatin1Char(')'));
    return ecrit;
}

QString Ligne_affichee(const labels::Lignes_simplifiees& lignes) {
    return QString::number(lignes.front().numero_etiquette) + QLatin1Char(' ') + lignes.front().nom_produit;
}

// The tab of the label settings where destination i's settings are typed.
QString Onglet_destination(int i) {
    if (i == 2) return QStringLiteral("Destination étiquettes sacs");
    return usine.DIFF_DEST_ETIQ_VRAC_SAC ? QStringLiteral("Destination étiquettes vrac")
                                         : QStringLiteral("Destination étiquettes");
}

// The manifest of what a waiting file carries: one line per label, its code, its language and its
// file's name there (files parked by an older version: the code and the file's name).
const QString manifeste = QStringLiteral("ETIQUETTES.TXT");

QString Cle(const QString& code, const QString& langue) { return code + QLatin1Char('\t') + langue; }

// The name a destination file of this sending gives, with the label's language or a number before
// its extension (k: 0 none, 1 the language, 2 and on the language and k).
QString Nom_variante(const QString& nom, const QString& langue, int k) {
    if (k == 0) return nom;
    const qsizetype point = nom.lastIndexOf(QLatin1Char('.'));
    const QString base = point > 0 ? nom.left(point) : nom;
    const QString extension = point > 0 ? nom.mid(point) : QString();
    QString suffixe = QLatin1Char('_') + (langue.isEmpty() ? QStringLiteral("FR") : langue);
    if (k >= 2) suffixe += QLatin1Char('_') + QString::number(k);
    return platform::Nom_fichier_nettoye(base + suffixe + extension);
}

QString Cle_nom(const QString& lieu, const QString& nom) { return lieu + QLatin1Char('\n') + nom.toLower(); }

// The name a label file is delivered under with the displayed version in it (X.LLB as X_3.LLB).
QString Nom_avec_version(const QString& nom, int16_t version) {
    const QString suffixe = QLatin1Char('_') + QString::number(version) + QStringLiteral(".LLB");
    if (nom.endsWith(suffixe, Qt::CaseInsensitive)) return nom;
    return nom.left(nom.size() - 4) + suffixe;
}

// Copies a label file into the destination of channel `canal` (Remplace_fichier_destination); the
// reason when it could not be.
QString Copie(const QString& source, const QString& cible, const QString& canal) {
    const auto contenu = platform::Lit_fichier_octets(source);
    if (!contenu) return QStringLiteral("le fichier ne peut être lu");
    if (!Remplace_fichier_destination(cible, *contenu, canal)) return platform::Erreur_ecriture();
    return {};
}

}  // namespace

bool Remplace_fichier_destination(const QString& chemin, const QByteArray& contenu, const QString& canal) {
    return canal == QLatin1String("TEXTE") ? platform::Remplace_fichier_octets(chemin, contenu)
                                           : platform::Remplace_fichier_de_travail(chemin, contenu);
}

void Avertit(const QString& texte) {
    Ecrit_journal(texte);
    MsgBox(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
}

QString Affiche_etiquette(const QString& code, const QString& langue) {
    return langue.isEmpty() || langue == QLatin1String("FR") ? code
                                                             : code + QStringLiteral(" (") + langue + QLatin1Char(')');
}

// The label files of the sending: a mineral order's ("CM...") with the mineral flag, the others
// without, so that neither leaves with the other's sending.
QStringList Fichiers_etiquettes(const QString& dossier, bool mineral, const QStringList& ecartes) {
    QStringList retenus;
    for (const QString& nom :
         QDir(dossier).entryList({QStringLiteral("*.LLB")}, QDir::Files | QDir::NoSymLinks, QDir::Name))
        if (nom.startsWith(QLatin1String("CM"), Qt::CaseInsensitive) == mineral && !ecartes.contains(nom))
            retenus << nom;
    return retenus;
}

QString Code_etiquette(const QString& dossier, const QString& nom, const labels::Lignes_simplifiees& lignes) {
    if (const auto note = labels::Code_etiquette_note(dossier + nom)) return *note;
    QString base = Est_llb(nom) ? nom.left(nom.size() - 4) : nom;
    const QString langue = lignes.empty() ? QString() : lignes.front().langue;
    if (!langue.isEmpty() && langue != QLatin1String("FR") && base.endsWith(QLatin1Char('_') + langue))
        base.chop(langue.size() + 1);
    const QString produit = lignes.empty() ? QString() : lignes.front().code_produit.trimmed();
    return !produit.isEmpty() && labels::Chemin_fichier_llb(QString(), produit, QString()).chopped(4) == base ? produit
                                                                                                              : base;
}

QString Refus_dossier_envoi(const QString& dossier, bool mineral) {
    const QString suite = QStringLiteral(
        " : aucune étiquette n'est envoyée. Les étiquettes y restent et ne sont pas marquées envoyées ; rendez ce "
        "dossier accessible en écriture (ou libérez de la place) puis recommencez l'envoi.");
    if (!platform::Dossier_inscriptible(dossier))
        return QStringLiteral("Le dossier de travail ") + dossier + QStringLiteral(" ne peut pas être écrit (") +
               platform::Erreur_ecriture() + QLatin1Char(')') + suite;
    QStringList bloques;
    QString raison;
    QStringList fichiers = Fichiers_etiquettes(dossier, mineral);
    // The bag labels wait under this name between the bulk destination and their own.
    for (const QString& nom : QDir(dossier).entryList({QStringLiteral("*.LLS")}, QDir::Files)) fichiers << nom;
    for (const QString& nom : fichiers)
        if (!platform::Fichier_supprimable(dossier + nom)) {
            bloques << nom;
            raison = platform::Erreur_ecriture();
        }
    if (bloques.isEmpty()) return {};
    return (bloques.size() == 1 ? QStringLiteral("Le fichier ") + bloques.front() +
                                      QStringLiteral(" ne peut pas être retiré du dossier de travail ")
                                : QStringLiteral("Les fichiers ") + bloques.join(QStringLiteral(", ")) +
                                      QStringLiteral(" ne peuvent pas être retirés du dossier de travail ")) +
           dossier + QStringLiteral(" (") + raison + QLatin1Char(')') + suite;
}

namespace {

// What an older version noted of its sendings in place of the journal: nothing reads it any more.
const QString ancien_fichier_envois = QStringLiteral(".ENVOIS.TXT");

// The journal could not take a note: the send goes on (what it delivered is known here until its
// end), and the user knows what a stop would cost.
void Journal_en_defaut(Envoi_etiquettes& e) {
    Ecrit_journal(QStringLiteral("Note non écrite dans ") + e.journal->Chemin() + QStringLiteral(" (") +
                  platform::Erreur_ecriture() + QLatin1Char(')'));
    if (e.journal_en_defaut) return;
    e.journal_en_defaut = true;
    Avertit(QStringLiteral("Le journal des livraisons ") + e.journal->Chemin() +
            QStringLiteral(" ne peut plus être écrit (") + platform::Erreur_ecriture() +
            QStringLiteral(") : l'envoi continue, mais s'il s'arrête avant sa fin, une étiquette déjà livrée pourrait "
                           "l'être de nouveau par le prochain envoi."));
}

// The label's send date recorded: the time the text delivered was taken (now when it is not known),
// and the sending's lists of the labels stamped or not with it.
bool Enregistre_marque(Envoi_etiquettes& e, const QString& code, const QString& langue, const QDateTime& prise) {
    const QString cle = Cle(code, langue);
    if (!labels::Enregistre_date_envoi_etiquette(factories::CODE_USINE, code, langue, QString(), prise)) {
        Ecrit_journal(QStringLiteral("Date d'envoi non enregistrée pour l'étiquette ") + code);
        if (!e.non_marquees.contains(cle)) e.non_marquees << cle;
        return false;
    }
    if (!e.marquees.contains(cle)) e.marquees << cle;
    e.non_marquees.removeAll(cle);
    return true;
}

// The label of a copy every destination of its sending has: stamped as sent, and the stamp noted.
// Where the factory keeps no send dates there is nothing to record, and nothing left to do.
void Marque_copie(Envoi_etiquettes& e, const QString& id) {
    const Copie_notee* c = e.journal->Copie(id);
    if (!c) return;
    const QString cle = Cle(c->code, c->langue);
    const bool tenues = labels::Dates_envoi_tenues();
    // Stamped already (by the sending that delivered it): it counts among the labels stamped.
    if (c->marquee) {
        if (tenues && !e.marquees.contains(cle)) e.marquees << cle;
        if (!e.copies_marquees.contains(id)) e.copies_marquees << id;
        return;
    }
    // The stamp says which text the destinations hold: the one taken then, not the moment it left.
    // A newer text of the label, taken later, that these destinations got with it or after it and
    // that is stamped already (an older text and a newer one in one file, a send stopped before it
    // stamped the older one) keeps its stamp: the destinations hold it last.
    const bool plus_recente = std::any_of(e.journal->Copies().begin(), e.journal->Copies().end(), [&](const auto& k) {
        const Copie_notee& autre = k.second;
        if (autre.id == c->id || !autre.marquee || autre.code != c->code || autre.langue != c->langue ||
            !(autre.origine.prise > c->origine.prise))
            return false;
        return std::all_of(c->destinations.begin(), c->destinations.end(),
                           [&](const QString& d) { return autre.livree.contains(d); });
    });
    if (tenues && !plus_recente && !Enregistre_marque(e, c->code, c->langue, c->origine.prise)) return;
    if (plus_recente && tenues && !e.marquees.contains(cle)) e.marquees << cle;
    if (!e.journal->Note_marquee(id)) Journal_en_defaut(e);
    if (!e.copies_marquees.contains(id)) e.copies_marquees << id;
}

// Notes that a destination has a copy (or that it waits for the destination's address); a copy
// every destination of its sending has is stamped then, or, with `a_marquer`, once the deliveries
// made with it are all noted (Marque_livrees): one file or one mail reaches its place with several
// labels, and each of them is noted before any stamp, so that a stop at a stamp never leaves a
// delivery of that file unnoted, to be made again.
void Note(Envoi_etiquettes& e, const QString& id, const QString& destination, bool en_attente,
          const QString& preuve = {}, QStringList* a_marquer = nullptr);

// The copy a delivery of `fichier` (or of `copie`) is noted for, and the destination (that of the
// sending under way when none is given); nothing without the journal, or for a file it did not take.
std::optional<std::pair<QString, QString>> Livraison_a_noter(const Envoi_etiquettes& e, const QString& fichier,
                                                             const QString& copie, const QString& destination) {
    if (!e.journal) return std::nullopt;
    const QString id = Copie_portee(e, fichier, copie);
    if (id.isEmpty()) return std::nullopt;
    return std::pair{id, destination.isEmpty() ? e.destination_journal : destination};
}

// A delivery the destination's mail has nothing to do with (an upload): noted at once, with what
// confirmed it (`preuve`, the word of foundation::Mot_confirmation_ftp).
void Note_immediate(Envoi_etiquettes& e, const QString& fichier, bool en_attente, const QString& copie = {},
                    const QString& destination = {}, const QString& preuve = {}, QStringList* a_marquer = nullptr) {
    if (const auto n = Livraison_a_noter(e, fichier, copie, destination))
        Note(e, n->first, n->second, en_attente, preuve, a_marquer);
}

void Note(Envoi_etiquettes& e, const QString& id, const QString& destination, bool en_attente, const QString& preuve,
          QStringList* a_marquer) {
    const Copie_notee* copie = e.journal->Copie(id);
    if (!copie) return;
    // The same text of the label in other copies, neither at that destination nor waiting for it (a
    // file chosen again in that very text while this one waited for its server, and kept in the work
    // folder since): the destination has that text now, whichever copy brought it, and must not get
    // it a second time from them.
    QStringList ids{id};
    if (!en_attente)
        for (const auto& [autre_id, autre] : e.journal->Copies())
            if (autre_id != id && autre.code == copie->code && autre.langue == copie->langue &&
                autre.empreinte == copie->empreinte && !autre.Tenue_par(destination))
                ids << autre_id;
    for (const QString& n : ids) {
        if (!(en_attente ? e.journal->Note_en_attente(n, destination)
                         : e.journal->Note_livree(n, destination, preuve))) {
            Journal_en_defaut(e);
            return;
        }
        if (en_attente) return;
        if (a_marquer) {
            if (!a_marquer->contains(n)) *a_marquer << n;
        } else if (e.journal->Copie(n)->Livree_partout()) {
            Marque_copie(e, n);
        }
    }
}

// Whether a file carries, after its `k`-th label text, another text of that label (an older one, then
// the newer added to it): the representatives get the document of the last one.
bool Texte_suivant(const std::vector<Etiquette_portee>& portees, size_t k) {
    return std::any_of(portees.begin() + std::ptrdiff_t(k) + 1, portees.end(), [&](const Etiquette_portee& p) {
        return p.code == portees[k].code && p.langue == portees[k].langue;
    });
}

// The label files of the folder (bag labels hidden as .LLS too), whichever sending they belong to.
QStringList Fichiers_du_dossier(const QString& dossier) {
    return QDir(dossier).entryList({QStringLiteral("*.LLB"), QStringLiteral("*.LLS")}, QDir::Files | QDir::NoSymLinks,
                                   QDir::Name);
}

// The copies among what waits in the pending folders of the factory's label destinations.
QStringList Copies_en_file(const std::vector<Attente_usine>& attentes) {
    QStringList ids;
    for (const Attente_usine& a : attentes)
        if (!a.portee.copie.isEmpty() && !ids.contains(a.portee.copie)) ids << a.portee.copie;
    return ids;
}

// Whether `autre` is a later-taken text of the label of `ancienne` that `destination` already has:
// the older copy waiting for that destination must never reach it after it.
bool Texte_plus_recent_livre(const Copie_notee& ancienne, const Copie_notee& autre, const QString& destination) {
    return autre.id != ancienne.id && autre.code == ancienne.code && autre.langue == ancienne.langue &&
           ancienne.origine.prise.isValid() && autre.origine.prise.isValid() &&
           autre.origine.prise > ancienne.origine.prise && autre.livree.contains(destination);
}

// The send refused for its journal: what stands in the way, what to do, and what not to do.
QString Refus_journal(const QString& dossier, const QString& probleme, const QString& remede) {
    return QStringLiteral("Le journal des livraisons ") + dossier + fichier_livraisons + probleme +
           QStringLiteral(
               " : aucune étiquette n'est envoyée. Les étiquettes restent dans le dossier de travail et ne sont pas "
               "marquées envoyées ; ") +
           remede +
           QStringLiteral(
               ", puis recommencez l'envoi. Ne supprimez pas ce journal : les étiquettes qu'il dit déjà livrées "
               "partiraient de nouveau.");
}

// The journal could not be written anew (`raison`, as the writer said it), and what would let it be.
// Any user of the work folder may replace it, whoever wrote it last: what stands in the way is the
// folder, or the disk.
QString Refus_ecriture_journal(const QString& dossier, const QString& raison) {
    const QString chemin = dossier + fichier_livraisons;
    QString remede = QStringLiteral("rendez le dossier de travail accessible en écriture à votre compte");
    if (raison == QLatin1String("le disque est plein") || raison.startsWith(QLatin1String("le quota")))
        remede = QStringLiteral("libérez de la place sur le disque du dossier de travail");
    else if (raison == QLatin1String("le disque est en lecture seule"))
        remede = QStringLiteral("rendez au disque du dossier de travail l'écriture");
    else if (platform::Dossier_reserve_a_chacun(dossier) &&
             platform::Compte_proprietaire(chemin) != platform::Utilisateur_systeme())
        // A folder that keeps each user's files to their owner (its "sticky" right): another user's
        // journal cannot be replaced there.
        remede = QStringLiteral(
                     "le dossier de travail ne laisse à chacun que ses propres fichiers (droit « sticky ») : "
                     "retirez-lui ce droit (chmod -t ") +
                 dossier + QLatin1Char(')');
    return Refus_journal(dossier, QStringLiteral(" ne peut pas être écrit (") + raison + QLatin1Char(')'), remede);
}

}  // namespace

bool Documentee_ailleurs(const Envoi_etiquettes& e, const Etiquette_portee& p) {
    const Copie_notee* copie = p.copie.isEmpty() || !e.journal ? nullptr : e.journal->Copie(p.copie);
    return copie && std::any_of(copie->livree.begin(), copie->livree.end(),
                                [&](const QString& d) { return d != p.destination; });
}

bool Ouvre_journal_livraisons(Envoi_etiquettes& e) {
    const QString chemin = e.dossier + fichier_livraisons;
    const QFileInfo info(chemin);
    // Something other than the journal in its place, or a journal someone marked to be kept as it is.
    if (info.isSymLink()) {
        Avertit(Refus_journal(e.dossier, QStringLiteral(" est un lien symbolique, que Pirandel ne suit pas"),
                              QStringLiteral("mettez à la place de ce lien le fichier qu'il désigne")));
        return false;
    }
    if (info.exists() && !info.isFile()) {
        Avertit(Refus_journal(e.dossier, QStringLiteral(" n'est pas un fichier"),
                              QStringLiteral("retirez ce qui porte son nom dans le dossier de travail, qui n'est pas "
                                             "le journal")));
        return false;
    }
    if (info.exists() && platform::Fichier_protege(chemin)) {
        Avertit(Refus_journal(e.dossier, QStringLiteral(" est marqué en lecture seule"),
                              QStringLiteral("rendez-lui le droit d'écriture de son propriétaire et de son groupe "
                                             "(chmod ug+w)")));
        return false;
    }
    e.journal = std::make_shared<Journal_livraisons>(Journal_livraisons::Lit(e.dossier));
    // Taken for empty, it would have the deliveries it holds made again, then be written over. Any
    // user of the work folder who may read it takes it up (another's is replaced by a copy of
    // theirs); one this user may not read is the only journal that stops them.
    if (e.journal->Illisible()) {
        const QString proprietaire = platform::Compte_proprietaire(chemin);
        const QString moi = platform::Utilisateur_systeme();
        const QString administrateur =
            QStringLiteral("demandez à l'administrateur de donner au groupe le droit de le lire, chmod g+r");
        const QString probleme = QStringLiteral(" ne peut pas être lu par le compte ") + moi +
                                 QStringLiteral(" : il appartient à ") + proprietaire +
                                 QStringLiteral(", qui ne l'a pas ouvert à son groupe");
        // Another user of the group rewrites it, at their next send, readable by the group; one the
        // administrator left (a restore) is the administrator's to open.
        Avertit(proprietaire.isEmpty() || proprietaire == moi
                    ? Refus_journal(e.dossier, QStringLiteral(" ne peut pas être lu"),
                                    QStringLiteral("rendez-lui le droit de lecture (chmod u+r)"))
                : proprietaire == QLatin1String("root")
                    ? Refus_journal(e.dossier, probleme, administrateur)
                    : Refus_journal(e.dossier, probleme,
                                    QStringLiteral("un envoi d'étiquettes depuis le compte ") + proprietaire +
                                        QStringLiteral(" le rendra lisible au groupe du dossier (ou ") +
                                        administrateur + QLatin1Char(')')));
        return false;
    }
    if (e.journal->Lignes_illisibles() > 0) {
        const QString texte =
            QStringLiteral("Le journal des livraisons ") + e.journal->Chemin() + QStringLiteral(" a ") +
            QString::number(e.journal->Lignes_illisibles()) +
            QStringLiteral(" ligne(s) illisible(s), mises de côté dans ") + e.journal->Chemin() +
            QStringLiteral(
                ".illisible : une étiquette qu'un envoi arrêté avant sa fin a déjà livrée pourrait être livrée "
                "de nouveau. Voulez-vous continuer l'envoi ? (Non : aucune étiquette n'est envoyée.)");
        Ecrit_journal(texte);
        if (MsgBox(texte, platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui) return false;
    }
    return true;
}

namespace {

// A file a stopped sending added labels to, which reached its destination: its labels' deliveries
// are noted one after the other once it did, and one of them noted is the file delivered with all
// of them. Those the stop left unnoted are noted now, as delivered there: none is added to that
// file again. False, said, when the journal cannot take them.
bool Note_ajouts_livres(Envoi_etiquettes& e) {
    Journal_livraisons& journal = *e.journal;
    for (const auto& [chemin, ajout] : journal.Ajouts()) {
        const Copie_notee* livree = nullptr;
        for (const QString& id : ajout.copies)
            if (const Copie_notee* c = journal.Copie(id); c && c->livree.contains(ajout.destination)) livree = c;
        if (!livree) continue;
        const QString preuve = livree->preuves.value(ajout.destination);
        for (const QString& id : ajout.copies)
            if (const Copie_notee* c = journal.Copie(id);
                c && !c->Tenue_par(ajout.destination) && !journal.Note_livree(id, ajout.destination, preuve)) {
                Avertit(Refus_ecriture_journal(e.dossier, platform::Erreur_ecriture()));
                return false;
            }
    }
    return true;
}

// The texts some destination had before this sending: their documents were made then.
void Retient_textes_documentes(Envoi_etiquettes& e) {
    for (const auto& [id, c] : e.journal->Copies())
        if (!c.livree.isEmpty())
            e.textes_documentes << c.code + QLatin1Char('\t') + c.langue + QLatin1Char('\t') + c.empreinte;
}

// The very text of the label an earlier copy delivered (the user chose the label again, as it is
// still to send: the send that delivered it stopped before its stamp, or another of its destinations
// still misses it): each destination that has it has it from the copy `id` too, and is not given it
// twice. A copy stamped as sent is not such a leftover: the label chosen again after it is a send the
// user asks for (the factory lost its file), delivered; unless both were copied from the very file of
// the factory's label folder, as it still is (the send that stamped the earlier one stopped before it
// could archive that file). False, said, when the journal cannot take the notes.
bool Herite_livraisons(Envoi_etiquettes& e, const QString& id) {
    Journal_livraisons& journal = *e.journal;
    const Copie_notee* c = journal.Copie(id);
    QStringList herites;
    QMap<QString, QString> preuves;
    const auto meme_source = [&](const Copie_notee& autre) {
        return !c->origine.source.isEmpty() && autre.origine.source == c->origine.source &&
               autre.origine.empreinte_source == c->origine.empreinte_source;
    };
    // Its systematic .LLB copy's places too ("1 LLB"), which its sending gives it later.
    QStringList places = c->destinations;
    for (const QString& d : c->destinations) places << d + QStringLiteral(" LLB");
    for (const auto& [autre_id, autre] : journal.Copies())
        if (autre_id != c->id && (!autre.marquee || meme_source(autre)) && autre.empreinte == c->empreinte &&
            autre.code == c->code && autre.langue == c->langue)
            for (const QString& d : places)
                if (autre.livree.contains(d) && !c->livree.contains(d) && !herites.contains(d)) {
                    herites << d;
                    preuves.insert(d, autre.preuves.value(d));
                }
    for (const QString& d : herites)
        if (!journal.Note_livree(id, d, preuves.value(d))) {
            Avertit(Refus_ecriture_journal(e.dossier, platform::Erreur_ecriture()));
            return false;
        }
    return true;
}

// What a sending finds of the label files it is given and does not take: a copy every destination it
// has now has already (stamped by the sending that delivered it, or by this one now, or not stamped),
// or waits for; a file it cannot read. The first three and the last leave the folder.
enum class Copie_trouvee { Marquee_avant, Marquee_maintenant, Livree, Illisible, Attend };

using Copies_trouvees = std::map<Copie_trouvee, QStringList>;

// What the user is told of each, in this order: the start and end of the sentence for one label
// (its file, when unreadable), then for several; %1 is the sending's folder.
struct Texte_trouvees {
    Copie_trouvee cas;
    QString une, une_fin, plusieurs, plusieurs_fin;
};

const std::vector<Texte_trouvees>& Textes_trouvees() {
    static const std::vector<Texte_trouvees> textes{
        {Copie_trouvee::Marquee_avant, QStringLiteral("L'étiquette "),
         QStringLiteral(" a déjà été envoyée et marquée envoyée par un envoi précédent, qui n'avait pas pu retirer son "
                        "fichier de %1 : ce fichier est retiré, elle n'est pas envoyée de nouveau."),
         QStringLiteral("Les étiquettes "),
         QStringLiteral(" ont déjà été envoyées et marquées envoyées par un envoi précédent, qui n'avait pas pu "
                        "retirer leurs fichiers de %1 : ces fichiers sont retirés, elles ne sont pas envoyées de "
                        "nouveau.")},
        {Copie_trouvee::Marquee_maintenant, QStringLiteral("L'étiquette "),
         QStringLiteral(" a déjà été envoyée par un envoi précédent, arrêté avant de la marquer envoyée et de retirer "
                        "son fichier de %1 : elle est marquée envoyée, ce fichier est retiré, elle n'est pas envoyée "
                        "de nouveau."),
         QStringLiteral("Les étiquettes "),
         QStringLiteral(" ont déjà été envoyées par un envoi précédent, arrêté avant de les marquer envoyées et de "
                        "retirer leurs fichiers de %1 : elles sont marquées envoyées, ces fichiers sont retirés, "
                        "elles ne sont pas envoyées de nouveau.")},
        {Copie_trouvee::Livree, QStringLiteral("L'étiquette "),
         QStringLiteral(" a déjà été envoyée par un envoi précédent, qui n'avait pas pu retirer son fichier de %1 : ce "
                        "fichier est retiré, elle n'est pas envoyée de nouveau."),
         QStringLiteral("Les étiquettes "),
         QStringLiteral(" ont déjà été envoyées par un envoi précédent, qui n'avait pas pu retirer leurs fichiers de "
                        "%1 : ces fichiers sont retirés, elles ne sont pas envoyées de nouveau.")},
        {Copie_trouvee::Illisible, QStringLiteral("Le fichier d'étiquette "),
         QStringLiteral(" ne peut pas être lu : il n'est pas envoyé et reste dans %1, rendez-le lisible puis "
                        "recommencez l'envoi."),
         QStringLiteral("Les fichiers d'étiquettes "),
         QStringLiteral(" ne peuvent pas être lus : ils ne sont pas envoyés et restent dans %1, rendez-les lisibles "
                        "puis recommencez l'envoi.")},
        {Copie_trouvee::Attend, QStringLiteral("L'étiquette "),
         QStringLiteral(" attend déjà son envoi FTP depuis un envoi précédent, qui n'avait pas pu retirer son fichier "
                        "de %1 : ce fichier est retiré, elle n'est pas envoyée de nouveau."),
         QStringLiteral("Les étiquettes "),
         QStringLiteral(" attendent déjà leur envoi FTP depuis un envoi précédent, qui n'avait pas pu retirer leurs "
                        "fichiers de %1 : ces fichiers sont retirés, elles ne sont pas envoyées de nouveau.")},
    };
    return textes;
}

void Dit_copies_trouvees(const Envoi_etiquettes& e, const Copies_trouvees& trouvees) {
    for (const Texte_trouvees& t : Textes_trouvees()) {
        const auto k = trouvees.find(t.cas);
        if (k == trouvees.end() || k->second.isEmpty()) continue;
        const QStringList& noms = k->second;
        Avertit(noms.size() == 1 ? t.une + noms.front() + t.une_fin.arg(e.dossier)
                                 : t.plusieurs + noms.join(QStringLiteral(", ")) + t.plusieurs_fin.arg(e.dossier));
    }
}

// A copy every destination it has now has already (or waits for) is not delivered again: stamped
// when all have it, its file removed, and said.
void Retire_copie_faite(Envoi_etiquettes& e, const QString& id, const QString& fichier, Copies_trouvees& trouvees) {
    const Copie_notee* c = e.journal->Copie(id);
    const bool marquee = c->marquee;
    if (c->Livree_partout()) Marque_copie(e, id);
    c = e.journal->Copie(id);
    Ecrit_journal(QStringLiteral("Copie déjà livrée retirée : ") + fichier + QStringLiteral(" (") + c->code +
                  QLatin1Char('/') + c->langue + QLatin1Char(')'));
    if (!Retire_fichier_etiquette(e.dossier, fichier)) return;
    const Copie_trouvee cas = !c->Livree_partout()                           ? Copie_trouvee::Attend
                              : marquee                                      ? Copie_trouvee::Marquee_avant
                              : e.marquees.contains(Cle(c->code, c->langue)) ? Copie_trouvee::Marquee_maintenant
                                                                             : Copie_trouvee::Livree;
    trouvees[cas] << Affiche_etiquette(c->code, c->langue);
    if (c->Livree_partout()) Ajoute_etiquette_envoyee(e.etiquettes_envoyees, c->code, c->langue);
}

// Takes the label file `nom` (hidden as .LLS when a bag label the bulk destination took): its copy
// noted with its destinations, with the deliveries an earlier copy of that very text made; one every
// destination has already is not taken (Retire_copie_faite), nor one that cannot be read now, which
// stays for a later sending. `maintenant`: the clock of the label stamps, read once when needed.
// False, said, when the journal cannot take the note: nothing may leave.
bool Prend_fichier(Envoi_etiquettes& e, const QString& nom, const QStringList& destinations, QDateTime& maintenant,
                   Copies_trouvees& trouvees) {
    QString fichier = nom;
    if (!QFileInfo::exists(e.dossier + fichier)) fichier = nom.chopped(4) + QStringLiteral(".LLS");
    auto f = Empreinte(e.dossier + fichier);
    if (!f) {
        trouvees[Copie_trouvee::Illisible] << fichier;
        return true;
    }
    labels::Lignes_simplifiees lignes;
    const bool lue = labels::Lit_etiquette_simplifiee(e.dossier + fichier, lignes) > 0;
    // A site that strips its labels' percentages has them taken off the file as it is read: the
    // copy to send is the file as the reading left it.
    if (const auto lu = Empreinte(e.dossier + fichier)) f = lu;
    const QString code = Code_etiquette(e.dossier, nom, lignes);
    const QString langue = lue ? lignes.front().langue : QString();
    // When its text was taken, and from which file of the factory's label folder; a file no road
    // noted (put there by hand) had it taken now at the latest.
    transfer::Origine_copie origine;
    if (const auto o = labels::Origine_etiquette_notee(e.dossier + fichier))
        origine = {o->prise, o->source, o->empreinte_source};
    if (!origine.prise.isValid()) {
        if (!maintenant.isValid()) maintenant = labels::Heure_dates_envoi();
        origine.prise = maintenant;
    }
    const Copie_notee* c = e.journal->Inscrit(nom, *f, code, langue, destinations, origine);
    if (!c) {
        Avertit(Refus_ecriture_journal(e.dossier, platform::Erreur_ecriture()));
        return false;
    }
    const QString id = c->id;
    if (!c->Partie_partout() && !Herite_livraisons(e, id)) return false;
    if (!e.journal->Copie(id)->Partie_partout()) {
        e.copies.insert(nom, id);
        return true;
    }
    Retire_copie_faite(e, id, fichier, trouvees);
    return true;
}

// The stamps a sending could not record (the base unreachable then) are recorded now.
void Marque_en_suspens(Envoi_etiquettes& e) {
    QStringList a_marquer;
    for (const auto& [id, c] : e.journal->Copies())
        if (c.Livree_partout() && !c.marquee) a_marquer << id;
    for (const QString& id : a_marquer) {
        Marque_copie(e, id);
        const Copie_notee* c = e.journal->Copie(id);
        if (c->marquee) Ajoute_etiquette_envoyee(e.etiquettes_envoyees, c->code, c->langue);
    }
}

// A sending stopped once it had stamped a copy, before it archived the file of the factory's label
// folder the copy came from: this one archives it (Envoi_fichiers_LLB), while that file still holds
// the text that left.
void Retient_sources_a_archiver(Envoi_etiquettes& e) {
    if (usine.TYPE_ORIGINE_ETIQ != QLatin1String("TEXTE") || !usine.SUPPRESSION_ETIQ_TEXTE_ORIGINE) return;
    const auto source_a_archiver = [](const Copie_notee& c) {
        if (!c.marquee || c.origine.source.isEmpty()) return false;
        const auto octets = platform::Lit_fichier_octets(c.origine.source);
        return octets && QString::fromLatin1(platform::Empreinte_sha256(*octets)) == c.origine.empreinte_source;
    };
    for (const auto& [id, c] : e.journal->Copies())
        if (!e.copies_marquees.contains(id) && source_a_archiver(c)) e.copies_marquees << id;
}

// The journal keeps only what is still to follow: a copy in the folder (this sending's, the other
// one's: a mineral order's, or the others), one waiting for an FTP address, one whose stamp is still
// to record, one whose file of the label folder is still to archive. False, said, when it cannot be
// written again: nothing may leave.
bool Garde_suivi_journal(Envoi_etiquettes& e, const std::vector<Attente_usine>& attentes) {
    std::vector<Empreinte_fichier> presentes;
    for (const QString& nom : Fichiers_du_dossier(e.dossier))
        if (const auto f = Empreinte(e.dossier + nom)) presentes.push_back(*f);
    const QStringList en_file = Copies_en_file(attentes);
    // A newer text a destination holds while an older one still waits for its address (the sending
    // that delivered it stopped before it could withdraw that one) is kept: the next withdraws the
    // older one by it (Retire_attentes_depassees).
    std::vector<std::pair<const Copie_notee*, QString>> copies_en_attente;
    for (const Attente_usine& a : attentes)
        if (const Copie_notee* c = a.portee.copie.isEmpty() ? nullptr : e.journal->Copie(a.portee.copie))
            copies_en_attente.emplace_back(c, a.portee.destination);
    const auto depasse_une_attente = [&](const Copie_notee& c) {
        return std::any_of(copies_en_attente.begin(), copies_en_attente.end(),
                           [&](const auto& a) { return Texte_plus_recent_livre(*a.first, c, a.second); });
    };
    if (!e.journal->Reecrit([&](const Copie_notee& c) {
            return en_file.contains(c.id) || (c.Livree_partout() && !c.marquee) || e.copies_marquees.contains(c.id) ||
                   depasse_une_attente(c) ||
                   std::any_of(presentes.begin(), presentes.end(),
                               [&](const Empreinte_fichier& f) { return c.Est(f); });
        })) {
        Avertit(Refus_ecriture_journal(e.dossier, platform::Erreur_ecriture()));
        return false;
    }
    if (QFileInfo::exists(e.dossier + ancien_fichier_envois) &&
        !platform::Efface_fichier(e.dossier + ancien_fichier_envois))
        Ecrit_journal(QStringLiteral("Fichier non supprimé : ") + e.dossier + ancien_fichier_envois);
    return true;
}

}  // namespace

bool Prend_fichiers_envoi(Envoi_etiquettes& e, const QHash<QString, QStringList>& destinations,
                          const std::vector<Attente_usine>& attentes) {
    // On the disk at once when the journal is written again below, before anything leaves.
    e.journal->Rassemble_notes();
    if (!Note_ajouts_livres(e)) return false;
    Retient_textes_documentes(e);
    QStringList noms = destinations.keys();
    noms.sort();
    Copies_trouvees trouvees;
    QDateTime maintenant;
    for (const QString& nom : noms)
        if (!Prend_fichier(e, nom, destinations.value(nom), maintenant, trouvees)) return false;
    Marque_en_suspens(e);
    Retient_sources_a_archiver(e);
    Dit_copies_trouvees(e, trouvees);
    return Garde_suivi_journal(e, attentes);
}

namespace {

// The copy of the file `nom` this sending took, as its journal notes it (none when it took none).
const Copie_notee* Copie_prise(const Envoi_etiquettes& e, const QString& nom) {
    const QString id = e.copies.value(nom);
    return id.isEmpty() || !e.journal ? nullptr : e.journal->Copie(id);
}

}  // namespace

QStringList Fichiers_envoi(const Envoi_etiquettes& e) {
    QStringList retenus;
    for (const QString& nom : Fichiers_etiquettes(e.dossier, e.mineral, e.ecartes)) {
        const Copie_notee* c = Copie_prise(e, nom);
        // Not taken by this sending (put there since it began), or no longer the copy it took.
        if (!c) continue;
        if (c->Tenue_par(e.destination_journal)) continue;
        const auto f = Empreinte(e.dossier + nom);
        if (!f || !c->Est(*f)) continue;
        retenus << nom;
    }
    return retenus;
}

bool Est_copie_prise(const Envoi_etiquettes& e, const QString& nom, const QByteArray& octets) {
    const Copie_notee* c = Copie_prise(e, nom);
    return c && c->empreinte == Empreinte_octets(octets);
}

QString Copie_portee(const Envoi_etiquettes& e, const QString& fichier, const QString& copie) {
    if (!copie.isEmpty()) return copie;
    const QFileInfo f(fichier);
    if (!platform::Meme_fichier(f.path() + QLatin1Char('/'), e.dossier)) return {};
    QString nom = f.fileName();
    if (nom.endsWith(QLatin1String(".LLS"))) nom = nom.chopped(4) + QStringLiteral(".LLB");
    return e.copies.value(nom);
}

void Note_livraison(Envoi_etiquettes& e, const QString& fichier, bool en_attente, const QString& copie,
                    const QString& destination, QStringList* a_marquer) {
    const auto n = Livraison_a_noter(e, fichier, copie, destination);
    if (!n) return;
    if (e.courriel_a_suivre) {
        e.a_noter.push_back({n->first, n->second, en_attente});
        return;
    }
    Note(e, n->first, n->second, en_attente, {}, a_marquer);
}

void Marque_livrees(Envoi_etiquettes& e, const QStringList& ids) {
    for (const QString& id : ids)
        if (const Copie_notee* c = e.journal ? e.journal->Copie(id) : nullptr; c && c->Livree_partout())
            Marque_copie(e, id);
}

bool Tenue_par(const Envoi_etiquettes& e, const QString& nom, const QString& destination) {
    const Copie_notee* c = Copie_prise(e, nom);
    return c && c->Tenue_par(destination);
}

void Note_autre_fichier(Envoi_etiquettes& e, const QString& nom, const QString& chemin) {
    const QString id = e.copies.value(nom);
    const QString identite = platform::Identite_fichier(chemin);
    if (id.isEmpty() || !e.journal || identite.isEmpty()) return;
    if (!e.journal->Note_autre_fichier(id, identite)) Journal_en_defaut(e);
}

void Marque_restantes(Envoi_etiquettes& e) {
    const bool tenues = labels::Dates_envoi_tenues();
    for (const Etiquette_envoyee& l : e.etiquettes_envoyees) {
        const QString cle = Cle(l.code, l.langue);
        // Stamped when its copy reached its last destination (or tried): nothing left to do.
        if (e.marquees.contains(cle) || e.non_marquees.contains(cle) || !tenues) continue;
        // Its text was taken when the earliest of its copies the journal knows was: never a stamp
        // later than the text delivered.
        QDateTime prise;
        if (e.journal)
            for (const auto& [id, c] : e.journal->Copies())
                if (c.code == l.code && c.langue == l.langue && c.origine.prise.isValid() &&
                    (!prise.isValid() || c.origine.prise < prise))
                    prise = c.origine.prise;
        static_cast<void>(Enregistre_marque(e, l.code, l.langue, prise));  // the lists say how it went
    }
}

void Note_livraisons_differees(Envoi_etiquettes& e) {
    const auto notes = std::move(e.a_noter);
    e.a_noter.clear();
    QStringList a_marquer;
    for (const auto& n : notes) Note(e, n.copie, n.destination, n.en_attente, {}, &a_marquer);
    Marque_livrees(e, a_marquer);
    // The mail left: the documents of the labels it carried are made now.
    const auto documents = std::move(e.documents_differes);
    e.documents_differes.clear();
    const bool a_suivre = std::exchange(e.courriel_a_suivre, false);
    for (const labels::Lignes_simplifiees& lignes : documents) Document_commerciaux(e, lignes);
    e.courriel_a_suivre = a_suivre;
}

bool Retire_copie_livree(Envoi_etiquettes& e, const QString& nom) {
    const Copie_notee* c = Copie_prise(e, nom);
    if (c) {
        const auto f = Empreinte(e.dossier + nom);
        if (!f && !QFileInfo::exists(e.dossier + nom)) return true;
        if (!f || !c->Est(*f)) {
            // The text taken reached the destination, or waits for its FTP address.
            const bool attend = c->en_attente.contains(e.destination_journal);
            Avertit(QStringLiteral("L'étiquette ") + Affiche_etiquette(c->code, c->langue) +
                    QStringLiteral(" a été écrite de nouveau dans ") + e.dossier + nom +
                    QStringLiteral(" pendant son envoi : c'est le texte d'avant qui ") +
                    (attend ? QStringLiteral("attend son envoi FTP") : QStringLiteral("est parti")) +
                    QStringLiteral(". Le nouveau reste dans ") + e.dossier +
                    QStringLiteral(" et partira au prochain envoi."));
            return false;
        }
    }
    return Retire_fichier_etiquette(e.dossier, nom);
}

bool Retire_fichier_etiquette(const QString& dossier, const QString& nom) {
    if (platform::Efface_fichier(dossier + nom)) return true;
    const QString texte = QStringLiteral("Le fichier d'étiquette ") + nom +
                          QStringLiteral(" n'a pas pu être retiré du dossier de travail ") + dossier +
                          QStringLiteral(" (") + platform::Erreur_ecriture() +
                          QStringLiteral(") : retirez-le avant le prochain envoi, qui l'enverrait de nouveau !");
    Ecrit_journal(texte);
    MsgBox(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
    return false;
}

// A label delivered: its mail item and its place in the destination's delivered labels.
void Note_etiquette_livree(Envoi_etiquettes& e, const QString& code, const labels::Lignes_simplifiees& lignes,
                           const QString& ligne_affichee) {
    const auto& l = lignes.front();
    e.codes_elements << code;
    e.lignes_elements << ligne_affichee;
    Ajoute_etiquette_envoyee(e.livrees, code, l.langue, l.code_espece, l.texte_complementaire);
}

std::vector<Etiquette_portee> Etiquettes_en_attente(const QString& adresse, const QString& nom) {
    std::vector<Etiquette_portee> etiquettes;
    const QString attente = transfer::Dossier_attente_ftp(adresse);
    if (adresse.isEmpty() || !QFileInfo(attente + nom).isFile()) return etiquettes;
    if (transfer::Porte_un_contenu(adresse, nom)) {
        const QString porte = transfer::Dossier_contenu_attente(adresse, nom);
        for (const QString& ligne : platform::Lit_lignes_windows(porte + manifeste).value_or(QStringList())) {
            QStringList champs = ligne.split(QLatin1Char('\t'));
            // Since the journal: every field percent-encoded, then the copy and its destination.
            if (champs.size() == 5)
                for (QString& champ : champs) champ = QUrl::fromPercentEncoding(champ.toLatin1());
            const QString fichier = champs.size() >= 3 ? champs[2] : champs.value(1);
            labels::Lignes_simplifiees lignes;
            if (champs.size() < 2 || fichier.isEmpty() || fichier.contains(QLatin1Char('/')) ||
                labels::Lit_etiquette_simplifiee(porte + fichier, lignes) <= 0)
                continue;
            etiquettes.push_back({champs[0], champs.size() >= 3 ? champs[1] : lignes.front().langue, porte + fichier,
                                  true, champs.value(3), champs.value(4)});
        }
    } else if (Est_llb(nom)) {
        // A label file parked by an older version, without the list of what it carries.
        labels::Lignes_simplifiees lignes;
        if (labels::Lit_etiquette_simplifiee(attente + nom, lignes) > 0)
            etiquettes.push_back({Code_etiquette(attente, nom, lignes), lignes.front().langue, attente + nom, true});
    }
    return etiquettes;
}

QString Lieu_dossier(const QString& dossier) {
    const QString canonique = QFileInfo(dossier).canonicalFilePath();
    return QStringLiteral("dossier:") + (canonique.isEmpty() ? QDir::cleanPath(dossier) : canonique);
}

QString Lieu_ftp(const QString& adresse) { return QStringLiteral("ftp:") + transfer::Dossier_attente_ftp(adresse); }

QString Nom_libre(Envoi_etiquettes& e, const QStringList& lieux, const QString& adresse, const QString& nom,
                  const QString& code, const QString& langue) {
    const QString cle = Cle(code, langue);
    for (int k = 0;; ++k) {
        const QString candidat = Nom_variante(nom, langue, k);
        bool libre = true;
        for (const QString& lieu : lieux)
            for (const QString& autre : e.noms_pris.value(Cle_nom(lieu, candidat)))
                if (autre != cle) libre = false;
        if (libre && !adresse.isEmpty())
            for (const Etiquette_portee& p : Etiquettes_en_attente(adresse, candidat))
                if (Cle(p.code, p.langue) != cle) libre = false;
        if (!libre) continue;
        for (const QString& lieu : lieux) {
            QStringList& pris = e.noms_pris[Cle_nom(lieu, candidat)];
            if (!pris.contains(cle)) pris << cle;
        }
        if (k > 0)
            Ecrit_journal(QStringLiteral("Le nom ") + nom + QStringLiteral(" est déjà pris dans cet envoi : ") +
                          candidat + QStringLiteral(" pour l'étiquette ") + code + QLatin1Char('/') + langue);
        return candidat;
    }
}

bool Prend_nom_commun(Envoi_etiquettes& e, const QStringList& lieux, const QString& nom,
                      const std::vector<Etiquette_portee>& etiquettes) {
    QStringList cles;
    for (const Etiquette_portee& p : etiquettes) cles << Cle(p.code, p.langue);
    for (const QString& lieu : lieux)
        for (const QString& autre : e.noms_pris.value(Cle_nom(lieu, nom)))
            if (!cles.contains(autre)) {
                QStringList codes;
                for (const Etiquette_portee& p : etiquettes)
                    if (!p.en_attente) codes << p.code;
                // Two destinations of the factory write one file at one place: each sending with
                // labels for both would refuse these again. Said as it is, with what to put right.
                const QString texte =
                    QStringLiteral("Le fichier ") + nom +
                    QStringLiteral(
                        " vient d'être écrit pour d'autres étiquettes de cet envoi, au même endroit : "
                        "les étiquettes ") +
                    codes.join(QStringLiteral(", ")) + QStringLiteral(" restent dans ") + e.dossier +
                    QStringLiteral(
                        " et ne sont pas marquées envoyées. Les destinations vrac et sac de l'usine écrivent ce même "
                        "fichier au même endroit : donnez-leur des noms de fichiers ou des adresses différents "
                        "(ou les mêmes paramètres en tout), sinon ces étiquettes ne partiront qu'avec un envoi "
                        "sans étiquette pour l'autre destination !");
                Ecrit_journal(texte);
                MsgBox(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
                return false;
            }
    for (const QString& lieu : lieux) {
        QStringList& pris = e.noms_pris[Cle_nom(lieu, nom)];
        for (const QString& cle : cles)
            if (!pris.contains(cle)) pris << cle;
    }
    return true;
}

namespace {

// Removes the copies of the waiting file `nom` (`octets`) that the folders of the factory's label
// destinations uploading to `adresse` keep: each was written there only to be uploaded, and a file of
// that name gathers from it when nothing waits for the address. Only a copy that is still the waiting
// file itself, never one of the work folder. False, Erreur_ecriture() saying why, when one stays.
bool Retire_copies_attente(const Envoi_etiquettes& e, const QString& adresse, const QString& nom,
                           const QByteArray& octets) {
    for (int i = 1; i <= 2; ++i) {
        const QString& dossier = usine.CHEMIN_FICHIER_ETIQ_DEST[i];
        if (usine.TYPE_DEST_ETIQ[i] != QLatin1String("FTP") || usine.FTP_FICHIER_ETIQ_DEST[i].isEmpty() ||
            Lieu_ftp(usine.FTP_FICHIER_ETIQ_DEST[i]) != Lieu_ftp(adresse) || dossier.isEmpty() ||
            Memes_dossiers(dossier, e.dossier))
            continue;
        const QString copie = platform::Avec_separateur_final(dossier) + nom;
        if (platform::Lit_fichier_octets(copie) != octets) continue;
        if (!platform::Efface_fichier(copie)) return false;
        Ecrit_journal(QStringLiteral("Copie du fichier retiré de la file d'attente supprimée : ") + copie);
    }
    return true;
}

// The files waiting for the address (but `sauf`) that carry a label `remplacee` says a newer text of
// reached or waits for the same place: an older text must never reach the factory after a newer
// one. Each is withdrawn from the queue; the labels it carries besides are put back into the work
// folder, to leave with the next send (unless a newer text of theirs is there already). The user is
// told: `par_cet_envoi`, the newer text is this sending's; else its destination had it already.
void Retire_attentes_remplacees(Envoi_etiquettes& e, const QString& adresse, const QString& sauf,
                                const std::function<bool(const Etiquette_portee&)>& remplacee, bool par_cet_envoi) {
    if (adresse.isEmpty()) return;
    const QString attente = transfer::Dossier_attente_ftp(adresse);
    const QString ce_fichier = sauf.isEmpty() ? QString() : platform::Nom_fichier_nettoye(sauf);
    for (const QString& nom : QDir(attente).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name)) {
        if (nom == ce_fichier) continue;
        std::vector<Etiquette_portee> remplacees, autres;
        for (const Etiquette_portee& p : Etiquettes_en_attente(adresse, nom))
            (remplacee(p) ? remplacees : autres).push_back(p);
        // A file that carries, besides an older text of a label, one that is not (the newer text added
        // after it, as a file that gathers labels does): it leaves the factory with that one last.
        std::erase_if(remplacees, [&](const Etiquette_portee& p) {
            return std::any_of(autres.begin(), autres.end(),
                               [&](const Etiquette_portee& a) { return a.code == p.code && a.langue == p.langue; });
        });
        if (remplacees.empty()) continue;
        QStringList anciennes, remises;
        for (const Etiquette_portee& p : remplacees) anciennes << Affiche_etiquette(p.code, p.langue);
        // Its other labels go back to the work folder, unless a newer text of theirs is there
        // already. Another label's file of one of their names would be lost under it: the waiting
        // file then stays as it is.
        std::vector<std::pair<QString, const Etiquette_portee*>> a_remettre;
        bool remis = true;
        for (const Etiquette_portee& p : autres) {
            const QString cible = labels::Chemin_fichier_llb(e.dossier, p.code, p.langue);
            // A label the file carries twice in one text (chosen again while it waited) goes back once.
            if (std::any_of(a_remettre.begin(), a_remettre.end(), [&](const auto& r) { return r.first == cible; }))
                continue;
            if (!QFileInfo::exists(cible)) {
                a_remettre.emplace_back(cible, &p);
                continue;
            }
            labels::Lignes_simplifiees lignes;
            remis = remis && labels::Lit_etiquette_simplifiee(cible, lignes) > 0 &&
                    Code_etiquette(e.dossier, QFileInfo(cible).fileName(), lignes) == p.code &&
                    lignes.front().langue == p.langue;
        }
        QStringList ecrits;
        for (const auto& [cible, p] : a_remettre) {
            if (!remis) break;
            const auto octets = platform::Lit_fichier_octets(p->fichier);
            remis = octets && platform::Remplace_fichier_de_travail(cible, *octets);
            if (!remis) break;
            ecrits << cible;
            // Its text is the one taken when it first left the work folder. Put back without its
            // note, it would be stamped with the moment it leaves again (labels::Retire_etiquette_non_notee):
            // it stays in the queue.
            labels::Origine_etiquette origine;
            if (const Copie_notee* c = e.journal && !p->copie.isEmpty() ? e.journal->Copie(p->copie) : nullptr)
                origine = {c->origine.prise, c->origine.source, c->origine.empreinte_source};
            if (!labels::Note_code_etiquette(cible, p->code, origine)) {
                Ecrit_journal(QStringLiteral("Code non noté pour ") + cible);
                remis = false;
                break;
            }
            remises << Affiche_etiquette(p->code, p->langue);
            if (!e.remises.contains(Cle(p->code, p->langue))) e.remises << Cle(p->code, p->langue);
        }
        // What it carries must not leave either with the next file of its name, which gathers from the
        // copy its destination's folder keeps when nothing waits.
        if (remis)
            if (const auto octets = platform::Lit_fichier_octets(attente + nom))
                remis = Retire_copies_attente(e, adresse, nom, *octets);
        // Put back only with the waiting file gone: else they would leave twice.
        if (remis && !transfer::Retire_fichier_en_attente(adresse, nom)) remis = false;
        if (!remis)
            for (const QString& cible : ecrits)
                if (!platform::Efface_fichier(cible)) Ecrit_journal(QStringLiteral("Fichier non supprimé : ") + cible);
        if (!remis) {
            // It stays in the queue, and must not leave with this sending, after the newer text.
            QStringList& retenus = e.retenus_ftp[Lieu_ftp(adresse)];
            if (!retenus.contains(nom)) retenus << nom;
            Avertit(QStringLiteral("Le fichier en attente ") + attente + nom +
                    QStringLiteral(" porte un texte plus ancien de ") + anciennes.join(QStringLiteral(", ")) +
                    (par_cet_envoi ? QStringLiteral(" que celui que cet envoi vient de livrer ou de mettre en attente")
                                   : QStringLiteral(" que celui que sa destination a déjà reçu")) +
                    QStringLiteral(", et n'a pas pu être retiré de la file d'attente (") + platform::Erreur_ecriture() +
                    QStringLiteral(") : retirez-le avant le prochain envoi, qui l'enverrait après le nouveau !"));
            continue;
        }
        for (const std::vector<Etiquette_portee>* liste : {&remplacees, &autres})
            for (const Etiquette_portee& p : *liste)
                if (!p.copie.isEmpty() && e.journal && e.journal->Copie(p.copie) &&
                    !e.journal->Note_retiree(p.copie, p.destination))
                    Journal_en_defaut(e);
        for (const Etiquette_portee& p : remplacees) {
            const QString cle = Cle(p.code, p.langue);
            if (!e.remplacees.contains(cle)) e.remplacees << cle;
        }
        Avertit((anciennes.size() == 1
                     ? QStringLiteral("L'étiquette ") + anciennes.front() +
                           QStringLiteral(", en attente d'envoi FTP depuis un envoi précédent dans le fichier ")
                     : QStringLiteral("Les étiquettes ") + anciennes.join(QStringLiteral(", ")) +
                           QStringLiteral(", en attente d'envoi FTP depuis un envoi précédent dans le fichier ")) +
                nom +
                (anciennes.size() == 1
                     ? (par_cet_envoi ? QStringLiteral(", est remplacée par son texte de cet envoi")
                                      : QStringLiteral(", est remplacée par un texte plus récent "
                                                       "que sa destination a déjà reçu"))
                     : (par_cet_envoi ? QStringLiteral(", sont remplacées par leur texte de cet envoi")
                                      : QStringLiteral(", sont remplacées par des textes plus "
                                                       "récents que leur destination a déjà reçus"))) +
                QStringLiteral(" : ce fichier est retiré de la file d'attente et ne partira pas.") +
                (remises.isEmpty() ? QString()
                                   : QStringLiteral(" Les étiquettes ") + remises.join(QStringLiteral(", ")) +
                                         QStringLiteral(" qu'il portait aussi sont remises dans ") + e.dossier +
                                         QStringLiteral(" et partiront au prochain envoi.")));
    }
}

// An older text of a label `etiquettes` brings from the sending's folder (its code and language, other
// bytes) waiting for the address under another name than `distant` is withdrawn.
void Retire_textes_remplaces(Envoi_etiquettes& e, const QString& adresse, const QString& distant,
                             const std::vector<Etiquette_portee>& etiquettes) {
    QHash<QString, QString> nouvelles;  // "code\tlangue" -> the digest of the text this file brings
    for (const Etiquette_portee& p : etiquettes)
        if (!p.en_attente)
            if (const auto octets = platform::Lit_fichier_octets(p.fichier))
                nouvelles.insert(Cle(p.code, p.langue), Empreinte_octets(*octets));
    if (nouvelles.isEmpty()) return;
    Retire_attentes_remplacees(
        e, adresse, distant,
        [&](const Etiquette_portee& p) {
            const QString cle = Cle(p.code, p.langue);
            if (!nouvelles.contains(cle)) return false;
            const auto octets = platform::Lit_fichier_octets(p.fichier);
            return !octets || Empreinte_octets(*octets) != nouvelles.value(cle);
        },
        true);
}

// What the sending keeps of a failed upload to the address for the box that ends it: the first
// reason the server gave.
Envoi_etiquettes::Probleme_ftp& Retient_probleme_ftp(Envoi_etiquettes& e, const QString& adresse,
                                                     const QString& motif) {
    const QString lieu = Lieu_ftp(adresse);
    auto p = std::find_if(e.problemes_ftp.begin(), e.problemes_ftp.end(),
                          [&](const Envoi_etiquettes::Probleme_ftp& x) { return x.lieu == lieu; });
    if (p == e.problemes_ftp.end()) {
        Envoi_etiquettes::Probleme_ftp nouveau;
        nouveau.lieu = lieu;
        nouveau.adresse = adresse;
        p = e.problemes_ftp.insert(p, nouveau);
    }
    Envoi_etiquettes::Probleme_ftp& probleme = *p;
    if (probleme.motif.isEmpty()) probleme.motif = motif;
    return probleme;
}

// What a server did, to be said once (its refusal of renames, its silence, what a cut upload left
// there and what became of it).
void Retient_note_ftp(Envoi_etiquettes& e, const transfer::Bilan_ftp& bilan) {
    for (const QString& note : bilan.notes)
        if (!e.notes_ftp.contains(note)) e.notes_ftp << note;
}

// The systematic .LLB copy of the destination under way.
bool Copie_systematique(const Envoi_etiquettes& e) { return e.destination_journal.endsWith(QLatin1String(" LLB")); }

}  // namespace

transfer::Issue_ftp Envoie_fichier_etiquettes(Envoi_etiquettes& e, const QString& chemin, const QString& adresse,
                                              const std::vector<Etiquette_portee>& etiquettes, const QString& nom) {
    const QString distant = nom.isEmpty() ? QFileInfo(chemin).fileName() : nom;
    QStringList cles;
    std::vector<std::pair<QString, QByteArray>> contenu;
    QStringList lignes;
    for (const Etiquette_portee& p : etiquettes) {
        const auto octets = platform::Lit_fichier_octets(p.fichier);
        // A label whose file cannot be read will not be counted when the file leaves: never counted
        // unsent.
        if (!octets) continue;
        cles << Cle(p.code, p.langue);
        const QString nom_copie = QString::number(contenu.size() + 1) + QStringLiteral(".LLB");
        contenu.emplace_back(nom_copie, *octets);
        // The copy and the destination it waits for, by which its delivery is noted when it leaves.
        const QString copie = p.en_attente ? p.copie : Copie_portee(e, p.fichier);
        const QString destination = p.en_attente ? p.destination : e.destination_journal;
        QStringList champs{p.code, p.langue, nom_copie, copie, destination};
        for (QString& champ : champs) champ = QString::fromLatin1(QUrl::toPercentEncoding(champ));
        lignes << champs.join(QLatin1Char('\t'));
    }
    if (!contenu.empty()) contenu.emplace_back(manifeste, platform::Octets_windows(lignes));
    // What waits under that name leaves with this file, or this file does not go: a file of one name
    // replaces the other on the server, and in the pending folder.
    bool tout_porte = true;
    for (const Etiquette_portee& p : Etiquettes_en_attente(adresse, distant))
        if (!cles.contains(Cle(p.code, p.langue))) tout_porte = false;
    QStringList& noms = e.noms_ftp[Lieu_ftp(adresse)];
    if (!noms.contains(distant.toLower())) noms << distant.toLower();
    transfer::Bilan_ftp bilan;
    transfer::Issue_ftp issue = transfer::Issue_ftp::Non_envoye;
    if (tout_porte) {
        issue = transfer::Envoie_ou_met_en_attente_ftp(chemin, adresse, contenu, distant, bilan);
    } else {
        bilan.motif = QStringLiteral("Le fichier ") + distant +
                      QStringLiteral(" attend déjà son envoi avec d'autres étiquettes, qu'il remplacerait.");
        Ecrit_journal(QStringLiteral("Le fichier ") + distant +
                      QStringLiteral(" n'est pas envoyé : un fichier de ce nom attend avec d'autres étiquettes"));
    }
    Retient_note_ftp(e, bilan);
    // Said in the box that ends the sending: which labels, for which server, where, and why.
    if (issue != transfer::Issue_ftp::Envoye) {
        Envoi_etiquettes::Probleme_ftp& probleme = Retient_probleme_ftp(e, adresse, bilan.motif);
        const bool systematique = Copie_systematique(e);
        if (issue == transfer::Issue_ftp::En_attente && systematique) probleme.llb_en_attente = true;
        for (const Etiquette_portee& p : etiquettes) {
            if (p.en_attente) continue;
            const QString cle = Cle(p.code, p.langue);
            QStringList& echecs = e.echecs_ftp[e.destination_journal];
            if (!echecs.contains(cle)) echecs << cle;
            if (issue != transfer::Issue_ftp::Non_envoye) continue;
            QStringList& non_mises = systematique ? probleme.non_mises_llb : probleme.non_mises;
            const QString affichee = Affiche_etiquette(p.code, p.langue);
            if (!non_mises.contains(affichee)) non_mises << affichee;
        }
    }
    if (!tout_porte) return issue;
    // Noted at once, whatever follows (a mail that carries the files or not), with what confirmed
    // the upload.
    const QString preuve = foundation::Mot_confirmation_ftp(bilan.confirmation);
    QStringList a_marquer;
    if (issue != transfer::Issue_ftp::Non_envoye)
        for (const Etiquette_portee& p : etiquettes) {
            if (p.en_attente && issue == transfer::Issue_ftp::Envoye)
                Note_immediate(e, p.fichier, false, p.copie, p.destination, preuve, &a_marquer);
            else if (!p.en_attente)
                Note_immediate(e, p.fichier, issue == transfer::Issue_ftp::En_attente, {}, {}, preuve, &a_marquer);
        }
    Marque_livrees(e, a_marquer);
    // An older text of these labels waiting for the address under another name must not reach the
    // factory after this one.
    if (issue != transfer::Issue_ftp::Non_envoye) Retire_textes_remplaces(e, adresse, distant, etiquettes);
    // What waited under that name left with this file: it must not leave again with the next send.
    if (issue == transfer::Issue_ftp::Envoye && !transfer::Retire_fichier_en_attente(adresse, distant)) {
        const QString texte = QStringLiteral("Le fichier en attente ") + transfer::Dossier_attente_ftp(adresse) +
                              distant + QStringLiteral(" vient de partir mais n'a pas pu être retiré (") +
                              platform::Erreur_ecriture() +
                              QStringLiteral(") : retirez-le avant le prochain envoi, qui l'enverrait de nouveau !");
        Ecrit_journal(texte);
        MsgBox(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
    }
    return issue;
}

namespace {

// The labels named in a sentence of the box: "L'étiquette X" (`une`) or "Les étiquettes X, Y"
// (`plusieurs`), each followed by its words.
QString Phrase(const QStringList& etiquettes, const QString& une, const QString& plusieurs) {
    return etiquettes.size() == 1
               ? QStringLiteral("L'étiquette ") + etiquettes.front() + une
               : QStringLiteral("Les étiquettes ") + etiquettes.join(QStringLiteral(", ")) + plusieurs;
}

}  // namespace

QString Message_probleme_ftp(const Envoi_etiquettes& e, const std::vector<Attente_usine>& attentes) {
    // The factory's label addresses, each once, then any other this sending uploaded to.
    QStringList adresses, lieux;
    const auto ajoute = [&](const QString& adresse) {
        if (adresse.isEmpty() || lieux.contains(Lieu_ftp(adresse))) return;
        adresses << adresse;
        lieux << Lieu_ftp(adresse);
    };
    for (int i = 1; i <= 2; ++i) ajoute(usine.FTP_FICHIER_ETIQ_DEST[i]);
    for (const Envoi_etiquettes::Probleme_ftp& p : e.problemes_ftp) ajoute(p.adresse);
    QStringList parties;
    bool llb_en_attente = false;
    for (qsizetype k = 0; k < adresses.size(); ++k) {
        const QString& lieu = lieux[k];
        // Shown without its password.
        const QString serveur = transfer::Adresse_ftp_affichable(adresses[k]);
        const auto p = std::find_if(e.problemes_ftp.begin(), e.problemes_ftp.end(),
                                    [&](const Envoi_etiquettes::Probleme_ftp& x) { return x.lieu == lieu; });
        const bool echec = p != e.problemes_ftp.end();
        // A file kept back for an older text was said when it was: it is not to leave.
        QStringList attendent;
        for (const Attente_usine& a : attentes) {
            const QString affichee = Affiche_etiquette(a.portee.code, a.portee.langue);
            if (a.lieu == lieu && !e.retenus_ftp.value(lieu).contains(a.nom) && !attendent.contains(affichee))
                attendent << affichee;
        }
        QStringList phrases;
        if (!attendent.isEmpty())
            phrases << Phrase(attendent,
                              QStringLiteral(" attend son envoi FTP vers ") + serveur + QStringLiteral(" dans ") +
                                  transfer::Dossier_attente_ftp(adresses[k]) +
                                  QStringLiteral(" : Pirandel essaiera de l'envoyer au prochain envoi, elle n'est pas "
                                                 "marquée envoyée !"),
                              QStringLiteral(" attendent leur envoi FTP vers ") + serveur + QStringLiteral(" dans ") +
                                  transfer::Dossier_attente_ftp(adresses[k]) +
                                  QStringLiteral(" : Pirandel essaiera de les envoyer au prochain envoi, elles ne sont "
                                                 "pas marquées envoyées !"));
        if (echec && !p->non_mises.isEmpty())
            phrases << Phrase(p->non_mises,
                              QStringLiteral(" n'a pu être ni envoyée par FTP vers ") + serveur +
                                  QStringLiteral(" ni mise en attente d'envoi : elle reste dans ") + e.dossier +
                                  QStringLiteral(" et n'est pas marquée envoyée !"),
                              QStringLiteral(" n'ont pu être ni envoyées par FTP vers ") + serveur +
                                  QStringLiteral(" ni mises en attente d'envoi : elles restent dans ") + e.dossier +
                                  QStringLiteral(" et ne sont pas marquées envoyées !"));
        if (echec && !p->non_mises_llb.isEmpty())
            phrases << (p->non_mises_llb.size() == 1
                            ? QStringLiteral("La copie LLB de l'étiquette ") + p->non_mises_llb.front() +
                                  QStringLiteral(" n'a pu être ni envoyée par FTP vers ") + serveur +
                                  QStringLiteral(" ni mise en attente d'envoi : elle ne partira pas d'elle-même !")
                            : QStringLiteral("Les copies LLB des étiquettes ") +
                                  p->non_mises_llb.join(QStringLiteral(", ")) +
                                  QStringLiteral(" n'ont pu être ni envoyées par FTP vers ") + serveur +
                                  QStringLiteral(
                                      " ni mises en attente d'envoi : elles ne partiront pas d'elles-mêmes !"));
        if (phrases.isEmpty()) continue;
        if (echec && !p->motif.isEmpty()) phrases << QStringLiteral("Cause : ") + p->motif;
        if (echec && p->llb_en_attente) llb_en_attente = true;
        parties << phrases.join(QLatin1Char('\n'));
    }
    if (parties.isEmpty()) return {};
    QString texte = QStringLiteral("Problème de transfert FTP !");
    if (llb_en_attente)
        texte += QStringLiteral(
            "\nATTENTION, les fichiers LLB n'ont pas tous été envoyés correctement, Pirandel essaiera de les "
            "renvoyer automatiquement au prochain envoi.");
    return texte + QStringLiteral("\n\n") + parties.join(QStringLiteral("\n\n"));
}

std::vector<Attente_usine> Attentes_usine() {
    std::vector<Attente_usine> attentes;
    QStringList vues;
    for (int i = 1; i <= 2; ++i) {
        const QString adresse = usine.FTP_FICHIER_ETIQ_DEST[i];
        if (adresse.isEmpty() || vues.contains(Lieu_ftp(adresse))) continue;
        vues << Lieu_ftp(adresse);
        const QDir attente(transfer::Dossier_attente_ftp(adresse));
        for (const QString& nom : attente.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name))
            for (Etiquette_portee& p : Etiquettes_en_attente(adresse, nom))
                attentes.push_back({Lieu_ftp(adresse), nom, std::move(p)});
    }
    return attentes;
}

QStringList Etiquettes_en_attente_usine(const std::vector<Attente_usine>& attentes,
                                        const QHash<QString, QStringList>& sauf) {
    QStringList cles;
    for (const Attente_usine& a : attentes) {
        const QString cle = Cle(a.portee.code, a.portee.langue);
        if (!sauf.value(a.lieu).contains(a.nom) && !cles.contains(cle)) cles << cle;
    }
    return cles;
}

QStringList Etiquettes_en_attente_usine() { return Etiquettes_en_attente_usine(Attentes_usine()); }

std::vector<Etiquette_partie> Renvoie_etiquettes_en_attente(Envoi_etiquettes& e) {
    std::vector<Etiquette_partie> parties;
    QStringList vues;
    for (int i = 1; i <= 2; ++i) {
        const QString adresse = usine.FTP_FICHIER_ETIQ_DEST[i];
        if (adresse.isEmpty() || vues.contains(Lieu_ftp(adresse))) continue;
        vues << Lieu_ftp(adresse);
        const QStringList deja = e.noms_ftp.value(Lieu_ftp(adresse));
        const QStringList retenus = e.retenus_ftp.value(Lieu_ftp(adresse));
        std::vector<Etiquette_portee> portees;
        // What the server said of each upload: what confirmed it, or why it failed.
        std::vector<transfer::Bilan_ftp> bilans;
        const QStringList envoyes = transfer::Renvoie_fichiers_en_attente(
            adresse,
            [&](const QString& nom) {
                if (deja.contains(nom.toLower()) || retenus.contains(nom)) return false;
                const bool etiquettes = Est_llb(nom) || transfer::Porte_un_contenu(adresse, nom);
                // Read before it leaves: what it carries goes with it.
                if (etiquettes) portees = Etiquettes_en_attente(adresse, nom);
                return etiquettes;
            },
            [&](const QString&, const QString&) {
                const QString preuve = foundation::Mot_confirmation_ftp(bilans.back().confirmation);
                // Noted before anything else: the address has each, and what confirmed it.
                QStringList a_marquer;
                for (const Etiquette_portee& p : portees)
                    if (!p.copie.isEmpty())
                        Note_immediate(e, p.fichier, false, p.copie, p.destination, preuve, &a_marquer);
                Marque_livrees(e, a_marquer);
                for (size_t k = 0; k < portees.size(); ++k) {
                    const Etiquette_portee& p = portees[k];
                    labels::Lignes_simplifiees lignes;
                    if (labels::Lit_etiquette_simplifiee(p.fichier, lignes) <= 0) continue;
                    const auto& l = lignes.front();
                    Ecrit_journal(QStringLiteral("Etiquette en attente envoyée : ") + p.code);
                    Ajoute_etiquette_envoyee(e.etiquettes_envoyees, p.code, p.langue, l.code_espece,
                                             l.texte_complementaire);
                    // The document of the label's last text in the file, once.
                    if (!Documentee_ailleurs(e, p) && !Texte_suivant(portees, k)) Document_commerciaux(e, lignes);
                    // Two texts of one label in the file (an older one and the newer added to it):
                    // one label that left.
                    if (std::any_of(parties.begin(), parties.end(),
                                    [&](const Etiquette_partie& x) { return x.destination == i && x.code == p.code; }))
                        continue;
                    parties.push_back(
                        {i, p.code, QString::number(l.numero_etiquette) + QLatin1Char(' ') + l.nom_produit});
                }
            },
            bilans);
        for (const transfer::Bilan_ftp& b : bilans) {
            Retient_note_ftp(e, b);
            // Its labels still wait, named with the reason in the box that ends the sending.
            if (b.issue != transfer::Issue_ftp::Envoye) static_cast<void>(Retient_probleme_ftp(e, adresse, b.motif));
        }
        for (const QString& nom : envoyes) Ecrit_journal(QStringLiteral("Fichier en attente envoyé : ") + nom);
    }
    return parties;
}

void Retire_attentes_livrees(Envoi_etiquettes& e) {
    if (!e.journal) return;
    QStringList vues;
    for (int i = 1; i <= 2; ++i) {
        const QString adresse = usine.FTP_FICHIER_ETIQ_DEST[i];
        if (adresse.isEmpty() || vues.contains(Lieu_ftp(adresse))) continue;
        vues << Lieu_ftp(adresse);
        const QString attente = transfer::Dossier_attente_ftp(adresse);
        for (const QString& nom : QDir(attente).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name)) {
            const std::vector<Etiquette_portee> portees = Etiquettes_en_attente(adresse, nom);
            // Its labels are noted delivered only once the server has the file, all of them then.
            QString preuve;
            bool parti = false;
            for (const Etiquette_portee& p : portees) {
                const Copie_notee* c = p.copie.isEmpty() ? nullptr : e.journal->Copie(p.copie);
                if (!c || !c->livree.contains(p.destination)) continue;
                parti = true;
                preuve = c->preuves.value(p.destination);
            }
            if (!parti) continue;
            Ecrit_journal(QStringLiteral("Fichier en attente déjà envoyé avant un arrêt : ") + attente + nom);
            QStringList a_marquer;
            for (const Etiquette_portee& p : portees) {
                const Copie_notee* c = p.copie.isEmpty() ? nullptr : e.journal->Copie(p.copie);
                if (c && !c->livree.contains(p.destination))
                    Note_immediate(e, p.fichier, false, p.copie, p.destination, preuve, &a_marquer);
            }
            Marque_livrees(e, a_marquer);
            if (transfer::Retire_fichier_en_attente(adresse, nom)) continue;
            Ecrit_journal(QStringLiteral("Fichier en attente non retiré : ") + attente + nom + QStringLiteral(" (") +
                          platform::Erreur_ecriture() + QLatin1Char(')'));
            QStringList& retenus = e.retenus_ftp[Lieu_ftp(adresse)];
            if (!retenus.contains(nom)) retenus << nom;
        }
    }
}

void Retire_attentes_depassees(Envoi_etiquettes& e) {
    if (!e.journal) return;
    // A copy waiting for a destination's address that a later-taken text of its label reached by
    // another road meanwhile (the destination set to a folder while its server was down): sent
    // once the server is back, it would put the older text over the newer one.
    const auto depassee = [&e](const Etiquette_portee& p) {
        const Copie_notee* c = p.copie.isEmpty() ? nullptr : e.journal->Copie(p.copie);
        if (!c || p.destination.isEmpty()) return false;
        const auto& copies = e.journal->Copies();
        return std::any_of(copies.begin(), copies.end(),
                           [&](const auto& k) { return Texte_plus_recent_livre(*c, k.second, p.destination); });
    };
    QStringList vues;
    for (int i = 1; i <= 2; ++i) {
        const QString adresse = usine.FTP_FICHIER_ETIQ_DEST[i];
        if (adresse.isEmpty() || vues.contains(Lieu_ftp(adresse))) continue;
        vues << Lieu_ftp(adresse);
        Retire_attentes_remplacees(e, adresse, QString(), depassee, false);
    }
}

bool Retire_etiquette(Envoi_etiquettes& e, const QString& chemin) {
    if (e.courriel_a_suivre) {
        if (!e.a_retirer.contains(chemin)) e.a_retirer << chemin;
        return false;
    }
    const QFileInfo f(chemin);
    if (platform::Meme_fichier(f.path() + QLatin1Char('/'), e.dossier)) return Retire_copie_livree(e, f.fileName());
    return Retire_fichier_etiquette(f.path() + QLatin1Char('/'), f.fileName());
}

void Retient_etat_fichier(Envoi_etiquettes& e, const QString& chemin, const std::optional<QByteArray>& avant) {
    if (!e.courriel_a_suivre) return;
    for (const auto& [c, a] : e.a_remettre)
        if (c == chemin) return;
    e.a_remettre.emplace_back(chemin, avant);
}

namespace {

// What a stopped sending added to the file `chemin` that destination's labels are added to, and that
// it never noted delivered (its upload or its mail stopped, the workstation shut down): those copies,
// while the file holds what that sending left in it. They stay in it: their destination may have it
// already (the stop came between the delivery and its note), and the file that goes next carries them
// whichever way, so that a factory reading what is added to its file never reads them twice. None
// with `attente`, where what waits for the FTP address under its name is what is added to.
QStringList Ajout_interrompu(const Envoi_etiquettes& e, const QString& chemin, bool attente) {
    const Ajout_note* a = e.journal && !attente ? e.journal->Ajout(chemin) : nullptr;
    if (!a || a->destination != e.destination_journal) return {};
    const std::optional<QByteArray> octets = platform::Lit_fichier_octets(chemin);
    if (!octets || a->taille_avant > octets->size() || Empreinte_octets(*octets) != a->empreinte_apres) return {};
    QStringList copies;
    for (const QString& id : a->copies)
        if (const Copie_notee* c = e.journal->Copie(id)) {
            if (c->livree.contains(a->destination)) return {};
            copies << id;
        }
    if (!copies.isEmpty())
        Ecrit_journal(QStringLiteral("Etiquettes d'un envoi arrêté avant leur livraison gardées dans ") + chemin);
    return copies;
}

}  // namespace

QString Dossier_poubelle() {
    return platform::Avec_separateur_final(foundation::REP_TEMP) + QStringLiteral("POUBELLE/");
}

namespace {

// How a destination of format LLB takes the label files of the sending, pass after pass: the first
// row whose case holds decides. Read with the destination folder as the write test left it
// (POUBELLE/ when its own takes no file).
enum class Mode_llb { Un_par_etiquette, Combine, Liste, Envoi_par_fichier };

struct Cas_llb {
    bool sans_nom_fixe;          // no fixed file name (NOM_FICHIER_ETIQ_DEST)
    bool site_un_par_etiquette;  // a site whose destination takes one file per label whatever its name
    bool dans_dossier_envoi;     // the destination folder is the sending's own folder
    bool nom_en_etoile;          // the fixed name begins with "*"
    bool canal_ftp;
};

struct Regle_mode_llb {
    Mode_llb mode;
    bool (*tient)(const Cas_llb&);
};

constexpr Regle_mode_llb modes_llb[] = {
    // Each label its own file, copied or uploaded under its own name; never "copied" into the
    // sending's folder, where it is already.
    {Mode_llb::Un_par_etiquette,
     [](const Cas_llb& c) { return (c.sans_nom_fixe || c.site_un_par_etiquette) && !c.dans_dossier_envoi; }},
    // Every label appended to the file of the fixed name, which keeps what earlier sendings wrote.
    {Mode_llb::Combine, [](const Cas_llb& c) { return !c.sans_nom_fixe && !c.nom_en_etoile; }},
    // A "*" name, or the sending's own folder: the files are the attachments of the destination's
    // mail where they are, and reach no one without it.
    {Mode_llb::Liste, [](const Cas_llb& c) { return !c.canal_ftp; }},
    // The same on an FTP channel: each file uploaded as it is.
    {Mode_llb::Envoi_par_fichier, [](const Cas_llb&) { return true; }},
};

Mode_llb Mode_livraison_llb(const QString& nom_fixe, const QString& canal, const QString& dossier,
                            const QString& destination) {
    const Cas_llb cas{nom_fixe.isEmpty(), Site_un_fichier_par_etiquette(), Memes_dossiers(dossier, destination),
                      nom_fixe.startsWith(QLatin1Char('*')), canal == QLatin1String("FTP")};
    for (const Regle_mode_llb& r : modes_llb)
        if (r.tient(cas)) return r.mode;
    return Mode_llb::Envoi_par_fichier;
}

// A destination of format LLB while its passes run: its settings, where its files land, and what
// the passes did, for the message that ends it.
struct Destination_llb {
    Envoi_etiquettes& e;
    int i;
    bool garder;            // the files stay in the folder (the systematic copy)
    bool ftp_systematique;  // uploaded whatever the channel
    QString canal, adresse, nom_fixe;
    QString destination;  // its folder, POUBELLE/ when its own takes no file
    // A file copied into the waste folder reaches no one, unless the destination's mail carries it;
    // an upload leaves from the sending's folder and does not care.
    bool poubelle = false;
    bool par_ftp = false;  // its label files uploaded rather than copied
    size_t livrees_avant = 0;
    // What the passes did.
    bool resultat = true;          // no upload failed
    QStringList en_poubelle = {};  // the labels whose copy only the waste folder has
    QStringList listees = {};      // the labels only listed where they are, which nothing carries
    QStringList gardes = {};       // the files that stay (their copy failed...): not tried again
    int nb_fichiers = 0;
    QString nom_unique = {};  // the name of the one file handled, for the final message
    bool combine = false;
};

// A passe over the label files: how many it removed from the folder, and whether it is the last.
struct Passe {
    int retires = 0;
    bool derniere = false;
};

// A destination that uploads its files one by one ("*" names on an FTP channel) has nowhere to send
// them without an address: refused, said; its labels stay in the folder.
bool Refuse_sans_adresse(Envoi_etiquettes& e, int i) {
    if (!usine.FTP_FICHIER_ETIQ_DEST[i].isEmpty() ||
        Mode_livraison_llb(usine.NOM_FICHIER_ETIQ_DEST[i], usine.TYPE_DEST_ETIQ[i], e.dossier,
                           usine.CHEMIN_FICHIER_ETIQ_DEST[i]) != Mode_llb::Envoi_par_fichier)
        return false;
    const QString refus =
        QStringLiteral(
            "Les étiquettes ne sont pas envoyées : la destination FTP n'a pas d'adresse FTP (\"Adresse "
            "FTP\" de l'onglet \"") +
        Onglet_destination(i) + QStringLiteral("\" du paramétrage des étiquettes). Elles restent dans ") + e.dossier +
        QStringLiteral(" et ne sont pas marquées envoyées, contrôlez les paramètres de l'usine !");
    Ecrit_journal(refus);
    MsgBox(refus, platform::Boutons::Ok, platform::Icone::Exclamation);
    e.nb_elements_envoyes = 0;
    return true;
}

// Destination i's folder once it proved to take a file; else the waste folder, which stays its folder
// until the factory is read again.
QString Prouve_dossier_destination(int i) {
    QString& destination = usine.CHEMIN_FICHIER_ETIQ_DEST[i];
    if (Dossier_accessible(destination)) return destination;
    // A waste folder that cannot be made fails each copy into it, each said. It is shared as the
    // work folder is.
    if (QString raison; !platform::Prepare_sous_dossier_de_travail(Dossier_poubelle(), &raison))
        Ecrit_journal(QStringLiteral("Dossier non créé : ") + Dossier_poubelle() + QStringLiteral(" (") + raison +
                      QLatin1Char(')'));
    Ecrit_journal(QStringLiteral("Le dossier ") + destination + QStringLiteral(" n'accepte aucun fichier : ") +
                  Dossier_poubelle());
    destination = Dossier_poubelle();
    return destination;
}

// A label delivered; its document for the sales representatives follows, except for the files
// listed where they are, which go as the attachments of the destination's mail.
void Livree(Destination_llb& d, const QString& code, const labels::Lignes_simplifiees& lignes, const QString& ligne,
            bool document = true) {
    Note_etiquette_livree(d.e, code, lignes, ligne);
    if (document) Document_commerciaux(d.e, lignes);
}

// A label whose file was copied into the destination folder; false when that copy reaches no one
// (the waste folder, no mail carrying it): the label file then stays where it is. Its document for
// the representatives waits for the note of its delivery (Document_commerciaux once Note_livraison is
// made): a document that cannot be written shows a box, and its mail may hang, where a workstation
// stopped must leave the delivery noted.
bool Copiee(Destination_llb& d, const QString& code, const labels::Lignes_simplifiees& lignes) {
    if (d.poubelle && !d.e.courriel_a_suivre) {
        if (!d.en_poubelle.contains(code)) d.en_poubelle << code;
        return false;
    }
    Livree(d, code, lignes, Ligne_affichee(lignes), false);
    return true;
}

// What follows the upload of a label's own file (`nom`, uploaded as `distant`) that the server did
// not take at once, by what became of it; whether the file leaves the sending's folder. The failure
// is said, with the server's reason, in the box that ends the sending.
bool Suite_envoi_refuse(Destination_llb& d, transfer::Issue_ftp issue, const QString& nom, const QString& code,
                        const QString& distant) {
    d.resultat = false;
    // It waits in the address's pending folder for the next send, and is counted once it leaves.
    if (issue == transfer::Issue_ftp::En_attente) {
        d.e.fichiers_en_echec << Avant_point(distant);
        return true;
    }
    // Neither sent nor kept for the next send: it stays, and the user knows.
    d.gardes << nom;
    if (!d.garder) d.e.non_mises_en_attente << code;
    return false;
}

// One label file copied into the destination folder, under a name no other label of the sending took
// there; false when it stays in the sending's folder (its copy failed or reaches no one).
bool Copie_fichier_llb(Destination_llb& d, const QString& nom, const labels::Lignes_simplifiees& lignes,
                       const QString& code, const QString& livre_sous) {
    Envoi_etiquettes& e = d.e;
    const QString cible = d.destination + Nom_libre(e, {Lieu_dossier(d.destination)}, QString(),
                                                    foundation::Supprime_espaces(livre_sous, QStringLiteral("_")), code,
                                                    lignes.front().langue);
    d.nom_unique = QFileInfo(cible).fileName();
    Ecrit_journal(QStringLiteral("Copie de ") + e.dossier + nom + QStringLiteral(" vers ") + cible +
                  QStringLiteral(" lancée..."));
    // The waste folder is the work folder's.
    const QString echec = Copie(e.dossier + nom, cible, d.poubelle ? QStringLiteral("POUBELLE") : d.canal);
    if (!echec.isEmpty()) {
        // The label stays in the folder, unsent, and the user knows why.
        d.gardes << nom;
        Ecrit_journal(QStringLiteral("Copie échouée : ") + echec);
        MsgBox(QStringLiteral("L'étiquette ") + code + QStringLiteral(" n'a pas pu être copiée vers ") + cible +
                   QStringLiteral(" : ") + echec + QStringLiteral(" !"),
               platform::Boutons::Ok, platform::Icone::Exclamation);
        return false;
    }
    Ecrit_journal(QStringLiteral("Copie effectuée."));
    e.fichiers_joints << cible;
    if (!Copiee(d, code, lignes)) {
        d.gardes << nom;
        return false;
    }
    Note_livraison(e, e.dossier + nom);
    Document_commerciaux(e, lignes);
    return true;
}

// One label file uploaded under a name no other label of the sending took at its address (a file
// that waits carries its label's code along: its name may not give it back); false when it stays in
// the sending's folder.
bool Envoie_fichier_llb(Destination_llb& d, const QString& nom, const labels::Lignes_simplifiees& lignes,
                        const QString& code, const QString& livre_sous) {
    Envoi_etiquettes& e = d.e;
    const QString langue = lignes.front().langue;
    const QString distant = Nom_libre(e, {Lieu_ftp(d.adresse)}, d.adresse, livre_sous, code, langue);
    const transfer::Issue_ftp envoi =
        Envoie_fichier_etiquettes(e, e.dossier + nom, d.adresse, {{code, langue, e.dossier + nom}}, distant);
    if (envoi != transfer::Issue_ftp::Envoye) return Suite_envoi_refuse(d, envoi, nom, code, distant);
    Livree(d, code, lignes, Ligne_affichee(lignes));
    return true;
}

// One file per label: each copied or uploaded under its own name (its version in it where the
// destination wants it), then removed from the sending's folder.
Passe Passe_un_par_etiquette(Destination_llb& d, const QStringList& fichiers) {
    Envoi_etiquettes& e = d.e;
    Passe passe;
    Ecrit_journal(QStringLiteral("J'envoie les etiquettes en LLB..."));
    Ecrit_journal(QStringLiteral("J'ai lu les ") + QString::number(fichiers.size()) +
                  QStringLiteral(" étiquettes trouvées"));
    for (const QString& nom : fichiers) {
        labels::Lignes_simplifiees lignes;
        if (labels::Lit_etiquette_simplifiee(e.dossier + nom, lignes) <= 0) continue;
        const QString code = Code_etiquette(e.dossier, nom, lignes);
        Ecrit_journal(QStringLiteral("TYPE_DEST_ETIQ(") + QString::number(d.i) + QStringLiteral(") = ") + d.canal);
        Ecrit_journal(d.ftp_systematique ? QStringLiteral("Envoi FTP SYSTEMATIQUE")
                                         : QStringLiteral("Pas d'envoi FTP SYSTEMATIQUE"));
        Ecrit_journal(QStringLiteral("FTP_FICHIER_ETIQ_DEST(") + QString::number(d.i) + QStringLiteral(") = ") +
                      transfer::Adresse_ftp_affichable(d.adresse));
        // Delivered with its version in its name; the label file keeps its own, so that no other
        // label's file of the folder is replaced by the new name.
        const QString livre_sous =
            usine.VERSION_DANS_NOM_ETIQUETTE[d.i] ? Nom_avec_version(nom, lignes.front().version_affichee) : nom;
        // The name it is delivered under, for the final message.
        d.nom_unique = code + QStringLiteral(".LLB");
        const bool traite = d.par_ftp ? Envoie_fichier_llb(d, nom, lignes, code, livre_sous)
                                      : Copie_fichier_llb(d, nom, lignes, code, livre_sous);
        ++d.nb_fichiers;
        if (d.garder || !traite || !QFileInfo::exists(e.dossier + nom)) continue;
        Ecrit_journal(QStringLiteral("Avant suppression ") + e.dossier + nom);
        // Kept for the destination's mail: not taken again by the next pass.
        if (Retire_etiquette(e, e.dossier + nom)) {
            ++passe.retires;
            Ecrit_journal(QStringLiteral("Fichier supprimé !"));
        } else {
            d.gardes << nom;
        }
    }
    return passe;
}

// The file a combined pass writes: its name and place, what it held and will hold, the labels it adds
// and those that waited for the address under its name, which leave with it.
struct Fichier_combine {
    QString nom, cible;
    bool ftp = false;                   // uploaded to the destination's address
    std::optional<QByteArray> attente;  // what waits for the address under that name
    std::optional<QByteArray> avant;    // the destination's file as it was
    QByteArray contenu;
    // The copies a stopped sending added to it and never noted delivered: they leave with it.
    QStringList suspendus;
    // The sending's files added, their labels, as counted and as carried.
    QStringList ajoutes;
    std::vector<std::pair<QString, labels::Lignes_simplifiees>> etiquettes;
    std::vector<Etiquette_portee> portees;
    QStringList cles;
    // What waited for the address since an earlier sending, read before it leaves with this file.
    std::vector<Etiquette_portee> en_attente;
    std::vector<labels::Lignes_simplifiees> lignes_attente;
    // The waiting texts of labels this sending adds again: still in the file, before the text added
    // (or that very text), they reach the address with it and are noted so, but the label is counted
    // once.
    std::vector<Etiquette_portee> portees_aussi;

    // Every label the file carries to the address.
    std::vector<Etiquette_portee> Toutes() const {
        std::vector<Etiquette_portee> toutes = en_attente;
        toutes.insert(toutes.end(), portees_aussi.begin(), portees_aussi.end());
        toutes.insert(toutes.end(), portees.begin(), portees.end());
        return toutes;
    }
};

// The combined file with the sending's labels appended: it starts from what waits for the address
// under its name (labels that never reached it: one upload carries them all), else from the
// destination's file; a text already in it (chosen again while it waits, or added by a stopped
// sending) is not added a second time.
Fichier_combine Compose_fichier_combine(Destination_llb& d, const QStringList& fichiers) {
    Envoi_etiquettes& e = d.e;
    Fichier_combine f;
    f.nom = platform::Nom_fichier_nettoye(foundation::Supprime_espaces(d.nom_fixe, QStringLiteral("_")));
    if (!f.nom.contains(QLatin1Char('.'))) f.nom += QStringLiteral(".LLB");
    d.nom_unique = f.nom;
    f.cible = d.destination + f.nom;
    f.ftp = d.canal == QLatin1String("FTP") && !d.adresse.isEmpty();
    if (f.ftp) f.attente = platform::Lit_fichier_octets(transfer::Dossier_attente_ftp(d.adresse) + f.nom);
    f.avant = platform::Lit_fichier_octets(f.cible);
    f.contenu = f.attente ? *f.attente : f.avant.value_or(QByteArray());
    QHash<QString, QByteArray> textes_en_attente;
    if (f.attente)
        for (const Etiquette_portee& p : Etiquettes_en_attente(d.adresse, f.nom))
            if (const auto octets = platform::Lit_fichier_octets(p.fichier))
                textes_en_attente.insert(Cle(p.code, p.langue), *octets);
    f.suspendus = Ajout_interrompu(e, f.cible, f.attente.has_value());
    QSet<QString> textes_suspendus;
    for (const QString& id : f.suspendus)
        if (const Copie_notee* c = e.journal->Copie(id))
            textes_suspendus << Cle(c->code, c->langue) + QLatin1Char('\n') + c->empreinte;
    for (const QString& nom : fichiers) {
        // The combined file itself, when the destination is the sending's folder.
        if (platform::Meme_fichier(e.dossier + nom, f.cible)) continue;
        labels::Lignes_simplifiees lignes;
        if (labels::Lit_etiquette_simplifiee(e.dossier + nom, lignes) <= 0) continue;
        const auto octets = platform::Lit_fichier_octets(e.dossier + nom);
        // Written anew since the sending took it: the next sending's.
        if (!octets || !Est_copie_prise(e, nom, *octets)) continue;
        const QString code = Code_etiquette(e.dossier, nom, lignes);
        const QString cle = Cle(code, lignes.front().langue);
        if (textes_en_attente.value(cle) != *octets &&
            !textes_suspendus.contains(cle + QLatin1Char('\n') + Empreinte_octets(*octets))) {
            if (!f.contenu.isEmpty() && !f.contenu.endsWith('\n')) f.contenu += "\r\n";
            f.contenu += *octets;
            if (!f.contenu.endsWith('\n')) f.contenu += "\r\n";
        }
        f.ajoutes << nom;
        f.etiquettes.emplace_back(code, lignes);
        f.portees.push_back({code, lignes.front().langue, e.dossier + nom});
        f.cles << cle;
    }
    return f;
}

// What waits for the address under the combined file's name, read before it leaves with it.
void Lit_attentes_combine(const Destination_llb& d, Fichier_combine& f) {
    if (!f.ftp) return;
    for (const Etiquette_portee& p : Etiquettes_en_attente(d.adresse, f.nom)) {
        if (f.cles.contains(p.code + QLatin1Char('\t') + p.langue)) {
            f.portees_aussi.push_back(p);
            continue;
        }
        labels::Lignes_simplifiees lignes;
        if (labels::Lit_etiquette_simplifiee(p.fichier, lignes) <= 0) continue;
        f.en_attente.push_back(p);
        f.lignes_attente.push_back(lignes);
    }
}

// Noted before the file is written: a stop before the destination has it (its upload or its mail
// hanging) must not leave the labels in it for the next sending to add again.
void Note_ajout_combine(Destination_llb& d, const Fichier_combine& f) {
    Envoi_etiquettes& e = d.e;
    if (f.attente || !e.journal) return;
    Ajout_note ajout{f.cible, f.avant ? f.avant->size() : -1, Empreinte_octets(f.contenu), e.destination_journal, {}};
    for (const QString& nom : f.ajoutes) ajout.copies << e.copies.value(nom);
    for (const QString& id : f.suspendus)
        if (!ajout.copies.contains(id)) ajout.copies << id;
    if (!e.journal->Note_ajout(ajout)) Journal_en_defaut(e);
}

// The combined file uploaded: true when the server has it. A failed upload waits, with the labels it
// adds to those that waited, for the address's next send (they are counted when it leaves); one that
// can neither leave nor wait has the file put back as it was (`garde`), so that its labels, which
// stay for a later sending, are not appended twice.
bool Envoie_fichier_combine(Destination_llb& d, const Fichier_combine& f, bool& garde) {
    Envoi_etiquettes& e = d.e;
    Ecrit_journal(QStringLiteral("Avant envoi en ftp"));
    const transfer::Issue_ftp envoi = Envoie_fichier_etiquettes(e, f.cible, d.adresse, f.Toutes(), f.nom);
    const bool envoye = envoi == transfer::Issue_ftp::Envoye;
    if (!envoye) {
        // Said, with the server's reason, in the box that ends the sending.
        d.resultat = false;
        if (envoi == transfer::Issue_ftp::En_attente) {
            e.fichiers_en_echec << Avant_point(f.cible);
        } else {
            garde = true;
            const bool remis =
                f.avant ? Remplace_fichier_destination(f.cible, *f.avant, d.canal) : platform::Efface_fichier(f.cible);
            if (!remis)
                MsgBox(QStringLiteral("Le fichier ") + f.cible +
                           QStringLiteral(" n'a pas pu être remis comme avant l'envoi (") +
                           platform::Erreur_ecriture() +
                           QStringLiteral(") : il contient des étiquettes non envoyées, qui y seront "
                                          "ajoutées de nouveau au prochain envoi !"),
                       platform::Boutons::Ok, platform::Icone::Exclamation);
            for (const Etiquette_portee& p : f.portees)
                if (!d.garder) e.non_mises_en_attente << p.code;
        }
    }
    Ecrit_journal(QStringLiteral("Après envoi en ftp"));
    return envoye;
}

// The combined file reached its place: its labels delivered (what waited for the address, the
// sending's, what a stopped sending had added), each noted before any is stamped, then their
// documents. False when it reached no one (the waste folder, no mail): its labels stay.
bool Note_combine_livre(Destination_llb& d, const Fichier_combine& f) {
    Envoi_etiquettes& e = d.e;
    for (size_t k = 0; k < f.en_attente.size(); ++k) {
        Ecrit_journal(QStringLiteral("Etiquette en attente envoyée : ") + f.en_attente[k].code);
        // The document of the label's last text the file carries, once.
        Livree(d, f.en_attente[k].code, f.lignes_attente[k], Ligne_affichee(f.lignes_attente[k]),
               !Documentee_ailleurs(e, f.en_attente[k]) && !Texte_suivant(f.en_attente, k));
    }
    QStringList a_marquer;
    std::vector<const labels::Lignes_simplifiees*> documents;
    bool personne = false;
    for (size_t k = 0; k < f.etiquettes.size(); ++k) {
        const auto& [code, lignes] = f.etiquettes[k];
        if (f.ftp) {
            Livree(d, code, lignes, Ligne_affichee(lignes));
        } else if (Copiee(d, code, lignes)) {
            Note_livraison(e, f.portees[k].fichier, false, {}, {}, &a_marquer);
            documents.push_back(&lignes);
        } else {
            personne = true;
        }
    }
    // What the stopped sending had added left with the file.
    if (!personne)
        for (const QString& id : f.suspendus) Note_livraison(e, QString(), false, id, {}, &a_marquer);
    Marque_livrees(e, a_marquer);
    for (const labels::Lignes_simplifiees* lignes : documents) Document_commerciaux(e, *lignes);
    return !personne;
}

// Every label appended to one file of the fixed name, written whole, uploaded or left for the mail.
Passe Passe_combine(Destination_llb& d, const QStringList& fichiers) {
    Envoi_etiquettes& e = d.e;
    const Passe derniere{0, true};
    d.combine = true;
    Ecrit_journal(QStringLiteral("J'envoie les etiquettes en LLB..."));
    Fichier_combine f = Compose_fichier_combine(d, fichiers);
    if (f.ajoutes.isEmpty()) return derniere;
    Lit_attentes_combine(d, f);
    // The other destination of this sending uploaded a file of this name to this address: this one
    // would replace it there.
    if (f.ftp && !Prend_nom_commun(e, {Lieu_ftp(d.adresse)}, f.nom, f.Toutes())) return derniere;
    Note_ajout_combine(d, f);
    // Written whole: a failure leaves the file as it was and the labels in the folder.
    Retient_etat_fichier(e, f.cible, f.avant);
    if (!Remplace_fichier_destination(f.cible, f.contenu, d.canal)) {
        MsgBox(QStringLiteral("Le fichier ") + f.cible + QStringLiteral(" n'a pas pu être écrit : ") +
                   platform::Erreur_ecriture() + QStringLiteral(" !"),
               platform::Boutons::Ok, platform::Icone::Exclamation);
        return derniere;
    }
    d.nb_fichiers = int(f.ajoutes.size());
    e.fichiers_joints << f.cible;
    bool garde = false;  // neither uploaded nor kept for the next send: the labels stay
    bool envoye = true;
    if (f.ftp)
        envoye = Envoie_fichier_combine(d, f, garde);
    else
        Ecrit_journal(QStringLiteral("Pas d'envoi en FTP !"));
    const bool personne = envoye && !Note_combine_livre(d, f);
    if (garde || personne) return derniere;
    Passe passe;
    for (const QString& nom : f.ajoutes) {
        if (d.garder) continue;
        if (Retire_etiquette(e, e.dossier + nom))
            ++passe.retires;
        else
            d.gardes << nom;
    }
    Ecrit_journal(QStringLiteral("Nb_fichiers_joints : ") + QString::number(e.fichiers_joints.size()) +
                  QStringLiteral(" !"));
    return passe;
}

// The files are the attachments where they are; they stay in the folder. Only the destination's
// mail carries them: without it they reach no one.
Passe Passe_liste(Destination_llb& d, const QStringList& fichiers) {
    Envoi_etiquettes& e = d.e;
    for (const QString& nom : fichiers) {
        labels::Lignes_simplifiees lignes;
        if (labels::Lit_etiquette_simplifiee(e.dossier + nom, lignes) <= 0) continue;
        e.fichiers_joints << e.dossier + nom;
        const QString code = Code_etiquette(e.dossier, nom, lignes);
        if (e.courriel_a_suivre) {
            Livree(d, code, lignes, Ligne_affichee(lignes), false);
            Note_livraison(e, e.dossier + nom);
            e.fichiers_listes << nom;
        } else {
            d.listees << code;
        }
        ++d.nb_fichiers;
    }
    return {0, true};
}

// Each file uploaded as it is, then removed from the sending's folder.
Passe Passe_envoi_par_fichier(Destination_llb& d, const QStringList& fichiers) {
    Envoi_etiquettes& e = d.e;
    Passe passe;
    for (const QString& nom : fichiers) {
        labels::Lignes_simplifiees lignes;
        if (labels::Lit_etiquette_simplifiee(e.dossier + nom, lignes) <= 0) continue;
        ++d.nb_fichiers;
        d.nom_unique = nom;
        const QString code = Code_etiquette(e.dossier, nom, lignes);
        const QString langue = lignes.front().langue;
        const QString distant = Nom_libre(e, {Lieu_ftp(d.adresse)}, d.adresse, nom, code, langue);
        const transfer::Issue_ftp envoi =
            Envoie_fichier_etiquettes(e, e.dossier + nom, d.adresse, {{code, langue, e.dossier + nom}}, distant);
        if (envoi == transfer::Issue_ftp::Envoye) {
            e.fichiers_joints << d.destination + nom;
            Livree(d, code, lignes, lignes.front().nom_produit);
        } else if (!Suite_envoi_refuse(d, envoi, nom, code, distant)) {
            continue;
        }
        if (d.garder) continue;
        if (Retire_copie_livree(e, nom))
            ++passe.retires;
        else
            d.gardes << nom;
    }
    return passe;
}

// The passes, while label files remain and a pass removes one; each pass in the mode its settings
// choose.
void Passes_llb(Destination_llb& d) {
    for (;;) {
        QStringList fichiers = Fichiers_envoi(d.e);
        for (const QString& f : d.gardes) fichiers.removeAll(f);
        if (fichiers.isEmpty()) return;
        Passe passe;
        switch (Mode_livraison_llb(d.nom_fixe, d.canal, d.e.dossier, d.destination)) {
            case Mode_llb::Un_par_etiquette: passe = Passe_un_par_etiquette(d, fichiers); break;
            case Mode_llb::Combine: passe = Passe_combine(d, fichiers); break;
            case Mode_llb::Liste: passe = Passe_liste(d, fichiers); break;
            case Mode_llb::Envoi_par_fichier: passe = Passe_envoi_par_fichier(d, fichiers); break;
        }
        if (passe.derniere || d.garder || passe.retires == 0) return;
    }
}

// What the destination's passes left to say: the copies only the waste folder has, the files only
// listed, and where its files were created.
void Dit_fin_llb(const Destination_llb& d) {
    const Envoi_etiquettes& e = d.e;
    Ecrit_journal(QStringLiteral("Tout a été envoyé..."));
    if (!d.en_poubelle.isEmpty())
        MsgBox(QStringLiteral("Le dossier destination des étiquettes n'accepte aucun fichier : les fichiers sont "
                              "gardés dans ") +
                   Dossier_poubelle() + QStringLiteral(" et ne sont pas comptés comme envoyés ! Les étiquettes ") +
                   d.en_poubelle.join(QStringLiteral(", ")) + QStringLiteral(" restent dans ") + e.dossier +
                   QStringLiteral(" pour un prochain envoi."),
               platform::Boutons::Ok, platform::Icone::Exclamation);
    if (!d.listees.isEmpty()) {
        const QString texte = QStringLiteral("Les étiquettes ") + d.listees.join(QStringLiteral(", ")) +
                              QStringLiteral(" sont seulement listées dans ") + e.dossier +
                              QStringLiteral(
                                  " : elles ne sont envoyées nulle part et ne sont pas comptées comme "
                                  "envoyées !");
        Ecrit_journal(texte);
        // Before the destination's own format, the labels still leave by it.
        if (!d.garder) MsgBox(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
    }
    const bool livre = e.livrees.size() > d.livrees_avant;
    if (d.garder || d.canal != QLatin1String("TEXTE") || !livre || foundation::configuration_site.TRANSFERT_AUTOMATIQUE)
        return;
    if (e.livrees.size() - d.livrees_avant == 1 || d.combine)
        MsgBox(QStringLiteral("Le fichier ") + d.nom_unique + QStringLiteral(" a été créé sous ") + d.destination +
               QStringLiteral(" !"));
    else
        MsgBox(QStringLiteral("Les fichiers LLB ont été créés sous ") + d.destination + QStringLiteral(" !"));
}

}  // namespace

bool Envoi_fichiers_LLB_destination(Envoi_etiquettes& e, int i, bool garder, bool ftp_systematique) {
    if (Refuse_sans_adresse(e, i)) return true;
    Destination_llb d{e,
                      i,
                      garder,
                      ftp_systematique,
                      usine.TYPE_DEST_ETIQ[i],
                      usine.FTP_FICHIER_ETIQ_DEST[i],
                      usine.NOM_FICHIER_ETIQ_DEST[i],
                      Prouve_dossier_destination(i)};
    d.poubelle = Memes_dossiers(d.destination, Dossier_poubelle());
    d.par_ftp = !d.adresse.isEmpty() && (ftp_systematique || d.canal == QLatin1String("FTP"));
    // What waits for its FTP address leaves with the sending's files of the same names, or at the
    // sending's end (Renvoie_etiquettes_en_attente).
    d.livrees_avant = e.livrees.size();
    Passes_llb(d);
    e.nb_elements_envoyes = int16_t(d.nb_fichiers);
    Dit_fin_llb(d);
    return d.resultat;
}

}  // namespace label_delivery
