/*
 * Keeps reports on disk as one folder per message until they have left for all their recipients,
 * so that a failed send can be tried again later. A message is built in a hidden folder and
 * renamed into the queue once whole; leaving the queue is also a rename, followed by deletion.
 * Changes are made under a folder lock, taken by a Courriel_en_file or by the pass, and Tenus
 * lists the folders this process already holds. The pass cleans leftovers, walks the messages
 * oldest first, completes those still in preparation and sends them. After a list has left, it
 * saves what is still due, so an interrupted pass resumes from there.
 */
#include "foundation/services/mail_queue.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/system/folder_lock.h"
#include "platform/system/private_folder.h"
#include "platform/text/textfile.h"

namespace foundation {

namespace {

const QString fichier_courriel = QStringLiteral("COURRIEL.TXT");
// The leading dot of this prefix and the next keeps a folder out of the queue: Dossiers separates
// hidden from queued folders by that character.
const QString prefixe_en_cours = QStringLiteral(".en-cours-");
const QString prefixe_retire = QStringLiteral(".retire-");
const QString CRLF = QStringLiteral("\r\n");

// The folders of the queue this process holds (a Courriel_en_file alive): a pass sends them without
// locking them again, which the lock of this very process would refuse.
QSet<QString>& Tenus() {
    static QSet<QString> tenus;
    return tenus;
}

// Percent-encoding escapes tabs, line breaks and the percent sign, so a value cannot break the
// layout of one field per line: a tab inside a value is written as %09.
QByteArray Champ(const char* nom, const QString& valeur) {
    return QByteArray(nom) + '\t' + valeur.toUtf8().toPercentEncoding() + '\n';
}

// The attachments are passed relative to the folder because the folder is renamed after this text
// is written; absolute paths would then point to the old name.
QByteArray Contenu(const Courriel_garde& c, const QStringList& joints) {
    QByteArray o;
    o += Champ("GENRE", c.genre);
    o += Champ("OBJET", c.objet);
    o += Champ("CLE", c.cle);
    o += Champ("MOMENT", c.moment.toString(Qt::ISODateWithMs));
    o += Champ("SUJET", c.rapport.sujet);
    o += Champ("FORMULES", c.rapport.formules ? QStringLiteral("1") : QStringLiteral("0"));
    // An element is four parts joined by tabs and then encoded as a single value, so those inner
    // tabs do not clash with the one after the field name.
    for (int i = 0; i < c.rapport.nb_elements; ++i)
        o += Champ("ELEMENT", c.rapport.codes_elements.value(i) + QLatin1Char('\t') +
                                  c.rapport.lignes_elements.value(i) + QLatin1Char('\t') +
                                  QString::number(c.rapport.medicamenteux.value(i)) + QLatin1Char('\t') +
                                  c.rapport.raisons.value(i));
    for (const QString& j : joints) o += Champ("JOINT", j);
    o += Champ("COMMENTAIRE", c.rapport.commentaire);
    o += Champ("SERIE", QString::number(c.rapport.numero_serie_envoi));
    // The recipients are saved as these lists; rapport.destinataires is not written, since the
    // pass fills it anew for each send.
    for (const QString& l : c.listes) o += Champ("LISTE", l);
    o += Champ("USINE_FORMULATEUR", c.usine.EMAIL_FORMULATEUR_USINE);
    o += Champ("USINE_NOM", c.usine.NOM_USINE);
    o += Champ("USINE_SITE", c.usine.CODE_USINE_ORBEN);
    for (const QString& p : c.preparation) o += Champ("PREPARATION", p);
    // End marker: Lit_courriel refuses a text without it, so a truncated file is not taken for a
    // shorter message.
    o += "FIN\n";
    return o;
}

// The message of a queue's folder; nothing when its file cannot be read or is not whole.
std::optional<Courriel_garde> Lit_courriel(const QString& dossier) {
    const auto octets = platform::Lit_fichier_octets(dossier + fichier_courriel);
    if (!octets) return std::nullopt;
    Courriel_garde c;
    c.dossier = dossier;
    bool fin = false;
    for (const QByteArray& ligne : octets->split('\n')) {
        if (ligne.isEmpty()) continue;
        // Must be tested before the search for a tab, as this line has none and would otherwise
        // cause the file to be rejected.
        if (ligne == "FIN") {
            fin = true;
            continue;
        }
        const qsizetype tab = ligne.indexOf('\t');
        // A line without a tab cannot be a field, so the file is considered damaged and the
        // message is refused as a whole.
        if (tab < 0) return std::nullopt;
        const QByteArray nom = ligne.left(tab);
        const QString valeur = QString::fromUtf8(QByteArray::fromPercentEncoding(ligne.mid(tab + 1)));
        if (nom == "GENRE") {
            c.genre = valeur;
        } else if (nom == "OBJET") {
            c.objet = valeur;
        } else if (nom == "CLE") {
            c.cle = valeur;
        } else if (nom == "MOMENT") {
            c.moment = QDateTime::fromString(valeur, Qt::ISODateWithMs);
        } else if (nom == "SUJET") {
            c.rapport.sujet = valeur;
        } else if (nom == "FORMULES") {
            c.rapport.formules = valeur == QLatin1String("1");
        } else if (nom == "ELEMENT") {
            const QStringList champs = valeur.split(QLatin1Char('\t'));
            c.rapport.codes_elements << champs.value(0);
            c.rapport.lignes_elements << champs.value(1);
            c.rapport.medicamenteux << int16_t(champs.value(2).toInt());
            c.rapport.raisons << champs.value(3);
            // No count is stored in the file; nb_elements is rebuilt by counting the ELEMENT
            // lines, which keeps it in step with the four lists.
            ++c.rapport.nb_elements;
        } else if (nom == "JOINT") {
            // Turns the relative name back into a full path under the folder's present name;
            // Joints_relatifs does the reverse before a rewrite.
            c.rapport.fichiers_joints << dossier + valeur;
        } else if (nom == "COMMENTAIRE") {
            c.rapport.commentaire = valeur;
        } else if (nom == "SERIE") {
            c.rapport.numero_serie_envoi = int16_t(valeur.toInt());
        } else if (nom == "LISTE") {
            c.listes << valeur;
        } else if (nom == "USINE_FORMULATEUR") {
            c.usine.EMAIL_FORMULATEUR_USINE = valeur;
        } else if (nom == "USINE_NOM") {
            c.usine.NOM_USINE = valeur;
        } else if (nom == "USINE_SITE") {
            c.usine.CODE_USINE_ORBEN = valeur;
        } else if (nom == "PREPARATION") {
            // The chain has no final else, so a field with an unknown name is skipped and does not
            // invalidate the message.
            c.preparation << valeur;
        }
    }
    // Apart from the end marker, the kind is the only field required; the others keep their
    // defaults when absent.
    if (!fin || c.genre.isEmpty()) return std::nullopt;
    return c;
}

// The attachments of a message as its file names them: relative to its folder.
QStringList Joints_relatifs(const Courriel_garde& c) {
    // With the folder "/q/m1/", the path "/q/m1/1/plan.pdf" becomes "1/plan.pdf". A path outside
    // the folder is kept as it is.
    QStringList joints;
    for (const QString& j : c.rapport.fichiers_joints)
        joints << (j.startsWith(c.dossier) ? j.mid(c.dossier.size()) : j);
    return joints;
}

// Writes the message's file anew, whole, in its folder.
bool Ecrit_courriel(const Courriel_garde& c) {
    return platform::Remplace_fichier_de_travail(c.dossier + fichier_courriel, Contenu(c, Joints_relatifs(c)));
}

// Takes a folder out of the queue: renamed hidden (it is no longer in the queue), then removed. A
// folder left hidden by a stop is removed by the next pass.
bool Retire_dossier(const QString& dossier, QString& erreur) {
    // The trailing slash has to go, because QFileInfo::fileName() is empty for a path that ends
    // with one.
    QString sans_barre = dossier;
    while (sans_barre.endsWith(QLatin1Char('/'))) sans_barre.chop(1);
    const QFileInfo info(sans_barre);
    const QString cache = info.absolutePath() + QLatin1Char('/') + prefixe_retire + info.fileName() + QLatin1Char('/');
    // The rename decides the outcome: if it fails, the message is still queued and the caller is
    // told so.
    if (!platform::Renomme_dossier(dossier, cache)) {
        erreur = platform::Erreur_ecriture();
        return false;
    }
    // Past the rename the message can no longer be sent, so a failed deletion is only put in the
    // journal and the function still succeeds.
    if (!platform::Efface_dossier(cache))
        Ecrit_journal(QStringLiteral("Courriel en attente retiré, son dossier reste : ") + cache +
                      QStringLiteral(" (") + platform::Erreur_ecriture() + QLatin1Char(')'));
    return true;
}

// The folders of the queue, oldest first; the hidden ones (being made or removed) apart.
QStringList Dossiers(const QString& racine, bool caches) {
    QStringList dossiers;
    const QDir d(racine);
    // QDir::Hidden is needed for the dotted names to be listed at all. Sorting by name gives the
    // oldest first because Nouveau_nom starts with the date and time.
    for (const QString& nom : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        if (nom.startsWith(QLatin1Char('.')) == caches) dossiers << racine + nom + QLatin1Char('/');
    return dossiers;
}

// Removes what stops left hidden in the queue: a message half made, or one being removed. Those a
// living process holds are its own.
void Nettoie(const QString& racine) {
    for (const QString& dossier : Dossiers(racine, true)) {
        // Without this test, a message this process is still building could be taken for a
        // leftover.
        if (Tenus().contains(dossier)) continue;
        const platform::Verrou_dossier verrou(dossier);
        // The folder is looked at again once locked: its owner may have renamed it into the queue,
        // or another pass removed it, since the listing.
        if (!verrou.Acquis() || !QFileInfo(dossier).isDir()) continue;
        if (!platform::Efface_dossier(dossier))
            Ecrit_journal(QStringLiteral("Reste d'un courriel en attente non supprimé : ") + dossier +
                          QStringLiteral(" (") + platform::Erreur_ecriture() + QLatin1Char(')'));
    }
}

// Makes a name whose alphabetical order is the order of creation. The counter, padded to six
// digits (12 becomes 000012), orders messages made by this process in the same millisecond; the
// random hexadecimal end keeps apart names made by different processes.
QString Nouveau_nom(const QDateTime& moment) {
    static int compte = 0;
    return moment.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + QLatin1Char('-') +
           QStringLiteral("%1").arg(++compte, 6, 10, QLatin1Char('0')) + QLatin1Char('-') +
           QString::number(QRandomGenerator::global()->generate(), 16);
}

// The entries of a recipient list (addresses, or "MOI"), trimmed.
QStringList Entrees(const QString& liste) {
    // Yields an empty list for a blank text, which the pass reads as nobody left to send to.
    QStringList entrees;
    for (const QString& a : liste.split(QLatin1Char(',')))
        if (!a.trimmed().isEmpty()) entrees << a.trimmed();
    return entrees;
}

// A list as the user reads it.
QString Liste_lisible(const QString& liste) { return Entrees(liste).join(QStringLiteral(", ")); }

}  // namespace

// Wraps the folder lock so that the class can own it through a pointer: it is taken when the
// wrapper is made and kept as long as the wrapper lives.
struct Courriel_en_file::Verrou {
    explicit Verrou(const QString& dossier) : verrou(dossier) {}
    platform::Verrou_dossier verrou;
};

QString Dossier_courriels_en_attente() { return REP_TEMP + QStringLiteral("AttenteCourriel/"); }

// Puts the message in the queue in a fixed order: lock, attachments, message file, rename. garde
// becomes true on the last line alone, so the early returns leave it false with the cause in
// erreur; callers must test it before counting on the queue.
Courriel_en_file::Courriel_en_file(Courriel_garde c) : courriel(std::move(c)) {
    const QString racine = Dossier_courriels_en_attente();
    QString raison;
    if (!platform::Prepare_sous_dossier_de_travail(racine, &raison)) {
        erreur = QStringLiteral("le dossier ") + racine + QStringLiteral(" ne peut être préparé : ") + raison;
        return;
    }
    // A moment already set is kept, as it determines the message's place in the queue and the date
    // shown when it is sent late.
    if (!courriel.moment.isValid()) courriel.moment = platform::Maintenant();
    // Made in a hidden folder, locked before anything is put in it (a pass removes an unlocked one,
    // a stop's leftover), then renamed into the queue whole.
    QString cache, nom;
    // Up to five names are tried, because another process's pass may remove the new folder between
    // its creation and its locking.
    for (int essai = 0; essai < 5 && !verrou; ++essai) {
        nom = Nouveau_nom(courriel.moment);
        cache = racine + prefixe_en_cours + nom + QLatin1Char('/');
        if (!platform::Prepare_sous_dossier_de_travail(cache, &raison)) {
            erreur = QStringLiteral("le dossier ") + cache + QStringLiteral(" ne peut être créé : ") + raison;
            return;
        }
        auto v = std::make_unique<Verrou>(cache);
        // A wrapper that does not qualify is destroyed at the end of the round, before the next
        // name is tried.
        if (v->verrou.Acquis() && QFileInfo(cache).isDir()) verrou = std::move(v);
    }
    if (!verrou) {
        erreur = QStringLiteral("le dossier ") + racine + QStringLiteral(" ne garde pas ses courriels");
        return;
    }
    // From here on Nettoie, run in this same process, leaves the unfinished folder alone.
    Tenus().insert(cache);
    courriel.dossier = cache;
    // Nothing of it is left in the queue (what a failure cannot remove, the next pass does).
    const auto echec = [&](const QString& texte) {
        erreur = texte;
        if (!platform::Efface_dossier(cache))
            Ecrit_journal(QStringLiteral("Courriel en attente inachevé non supprimé : ") + cache);
    };
    QStringList joints;
    for (int i = 0; i < courriel.rapport.fichiers_joints.size(); ++i) {
        const QString source = courriel.rapport.fichiers_joints.at(i);
        const auto octets = platform::Lit_fichier_octets(source);
        // A numbered subfolder per file lets two attachments share a name: "1/plan.pdf" and
        // "2/plan.pdf". The file's own name stays intact for the recipient.
        const QString relatif = QString::number(i + 1) + QLatin1Char('/') + QFileInfo(source).fileName();
        if (!octets) {
            echec(QStringLiteral("le fichier joint ") + source + QStringLiteral(" ne peut être lu"));
            return;
        }
        if (!platform::Prepare_sous_dossier_de_travail(cache + QString::number(i + 1) + QLatin1Char('/'), &raison) ||
            !platform::Remplace_fichier_de_travail(cache + relatif, *octets)) {
            echec(QStringLiteral("la copie de ") + source + QStringLiteral(" ne peut être écrite dans ") + cache +
                  QStringLiteral(" : ") + (raison.isEmpty() ? platform::Erreur_ecriture() : raison));
            return;
        }
        joints << relatif;
    }
    // Written after the copies, so the message file does not name an attachment that has yet to be
    // written.
    if (!platform::Remplace_fichier_de_travail(cache + fichier_courriel, Contenu(courriel, joints))) {
        echec(QStringLiteral("le courriel ne peut être écrit dans ") + cache + QStringLiteral(" : ") +
              platform::Erreur_ecriture());
        return;
    }
    const QString dossier = racine + nom + QLatin1Char('/');
    // This makes the message visible to passes. Until then it has a hidden name, so none of them
    // can read it half built.
    if (!platform::Renomme_dossier(cache, dossier)) {
        echec(QStringLiteral("le dossier ") + cache + QStringLiteral(" ne peut être renommé : ") +
              platform::Erreur_ecriture());
        return;
    }
    // The registered path has to follow the rename, since a pass of this process looks folders up
    // under their queue name.
    Tenus().remove(cache);
    Tenus().insert(dossier);
    courriel.dossier = dossier;
    courriel.rapport.fichiers_joints.clear();
    // The report now points to the copies, so sending no longer depends on the original files.
    for (const QString& j : joints) courriel.rapport.fichiers_joints << dossier + j;
    garde = true;
}

Courriel_en_file::~Courriel_en_file() {
    // The path is empty when construction stopped before a lock was obtained; nothing was
    // registered in that case.
    if (!courriel.dossier.isEmpty()) Tenus().remove(courriel.dossier);
}

// Replaces the content but not the identity: the folder and the attachment copies stay those
// already kept, whatever the new message holds. The object in memory changes only after the file
// is written, so a failure leaves both in the old state.
bool Courriel_en_file::Remplace(const Courriel_garde& nouveau) {
    Courriel_garde c = nouveau;
    c.dossier = courriel.dossier;
    c.rapport.fichiers_joints = courriel.rapport.fichiers_joints;
    if (!garde || !Ecrit_courriel(c)) {
        // When the message was not kept in the first place, the error from its construction is
        // preserved as the real cause.
        erreur = garde ? platform::Erreur_ecriture() : erreur;
        return false;
    }
    courriel = c;
    return true;
}

bool Courriel_en_file::Retire() {
    // A message that is not in the queue counts as removed, so a second call does nothing and
    // succeeds.
    if (!garde) return true;
    if (!Retire_dossier(courriel.dossier, erreur)) return false;
    garde = false;
    return true;
}

// Runs one pass over the messages of one kind. A message still due ends in restants with its
// reason and holds back later messages to the same addresses; one that has left for all its lists
// ends in partis. With envoyer false the pass completes preparations and sends nothing.
Bilan_courriels Envoie_courriels_en_attente(const QString& genre, const Fin_preparation& finit, bool envoyer) {
    Bilan_courriels bilan;
    const QString racine = Dossier_courriels_en_attente();
    if (!QFileInfo(racine).isDir()) return bilan;
    Nettoie(racine);
    // The addresses that wait for an older message of the road: its later ones are not sent to them
    // before it (a message goes to the other addresses of a list at once, the blocked ones wait).
    QSet<QString> bloquees;
    // Why the mail system could not be reached in this pass, once it could not.
    QString injoignable;
    const auto bloque = [&bloquees](const QStringList& entrees) {
        // Stored in lower case, so that two spellings of one address differing by case block each
        // other.
        for (const QString& e : entrees) bloquees.insert(e.toLower());
    };
    // Blocks all the addresses still listed in the message before reporting it; this is what keeps
    // the order of messages for an address.
    const auto reste = [&](Courriel_garde c, const QString& raison) {
        for (const QString& l : c.listes) bloque(Entrees(l));
        c.raison = raison;
        bilan.restants.push_back(std::move(c));
    };
    for (const QString& dossier : Dossiers(racine, false)) {
        const bool tenu_ici = Tenus().contains(dossier);
        std::optional<platform::Verrou_dossier> verrou;
        if (!tenu_ici) verrou.emplace(dossier);
        // Read even when the lock was refused: the kind and the lists are needed to hold back
        // later messages for the same addresses.
        std::optional<Courriel_garde> lu = Lit_courriel(dossier);
        if (verrou && !verrou->Acquis()) {
            // Another process makes, finishes or sends it: its lists wait for it.
            if (lu && lu->genre == genre) reste(*lu, QStringLiteral("en cours d'envoi sur un autre poste"));
            continue;
        }
        if (!lu) {
            // A folder gone since the listing was sent or withdrawn by someone else; only one that
            // still exists is reported as unreadable.
            if (QFileInfo(dossier).isDir()) bilan.illisibles << dossier;
            continue;
        }
        Courriel_garde c = *lu;
        // Kinds are independent of one another: a waiting message of another kind blocks nobody
        // here.
        if (c.genre != genre) continue;
        // Steps still listed mean that the work behind the message is not finished. The callback
        // can return the completed message, return nothing to have it dropped, or throw a platform
        // error to leave it waiting.
        if (!c.preparation.isEmpty()) {
            if (!finit) {
                reste(c, QStringLiteral("en cours d'enregistrement"));
                continue;
            }
            std::optional<Courriel_garde> fini;
            try {
                fini = finit(c);
            } catch (const platform::Erreur_base& e) {
                reste(c, e.description);
                continue;
            }
            QString erreur;
            if (!fini) {
                if (!Retire_dossier(dossier, erreur)) reste(c, erreur);
                continue;
            }
            const Courriel_garde avant = c;
            c = *fini;
            c.dossier = dossier;
            c.rapport.fichiers_joints = avant.rapport.fichiers_joints;
            c.preparation.clear();
            // Saved before any sending, so that a stop after this point does not run the callback
            // again. If the write fails, the earlier version waits, as it is still the one on
            // disk.
            if (!Ecrit_courriel(c)) {
                reste(avant, platform::Erreur_ecriture());
                continue;
            }
        }
        if (!envoyer) {
            reste(c, QString());
            continue;
        }
        // Sent again after its making, the message says when it was made.
        Rapport_envoi rapport = c.rapport;
        // A message held by this process is on its first attempt and carries no such note. The
        // text goes into a copy of the report, so the saved comment does not grow from one attempt
        // to the next.
        if (!tenu_ici)
            rapport.commentaire = QStringLiteral("(Courriel du ") +
                                  c.moment.toString(QStringLiteral("dd/MM/yyyy 'à' HH:mm")) +
                                  QStringLiteral(", qui n'avait pu partir.)") + CRLF + CRLF + rapport.commentaire;
        // The loop walks this unchanged copy, because c.listes is rewritten along the way to
        // record progress.
        const Courriel_garde tel_quel = c;
        QString raison;
        QStringList restantes;  // what is left of the lists tried so far
        for (qsizetype i = 0; i < tel_quel.listes.size(); ++i) {
            const QString& liste = tel_quel.listes.at(i);
            QStringList libres, retenues;
            // With b blocked, the list "a,b" is split into a, sent now, and b, which stays due.
            for (const QString& e : Entrees(liste)) (bloquees.contains(e.toLower()) ? retenues : libres) << e;
            if (libres.isEmpty()) {
                restantes << liste;
                if (raison.isEmpty())
                    raison = QStringLiteral("il attend qu'un courriel plus ancien parte vers ") + Liste_lisible(liste);
                continue;
            }
            // The mail system out of reach: nothing else is tried in this pass (a silent server
            // would hold each try for its whole delay).
            if (!injoignable.isEmpty()) {
                bloque(libres);
                restantes << liste;
                raison = injoignable;
                continue;
            }
            rapport.destinataires = libres.join(QLatin1Char(','));
            const Resultat_courriel r = Envoi_courriel(rapport, c.usine);
            // Nothing reached anybody, so the list stays due exactly as it was, blocked addresses
            // included.
            if (!r.Parti()) {
                bloque(libres);
                restantes << liste;
                raison = r.Message();
                // Remembered for the rest of the pass, for the later messages as well as for the
                // remaining lists of this one.
                if (r.serveur_injoignable) injoignable = raison;
                continue;
            }
            // What it missed of the list (some of its recipients refused) waits, alone.
            QStringList manquees = retenues;
            if (!r.envoye) {
                manquees << r.non_remis;
                bloque(r.non_remis);
                raison = r.Message();
            }
            if (!manquees.isEmpty()) restantes << manquees.join(QLatin1Char(','));
            // Joins what earlier lists left over with the lists not yet tried. After the first of
            // three lists has fully left, the file names the two others, so a stop now does not
            // send to the first again.
            c.listes = restantes + tel_quel.listes.mid(i + 1);
            QString erreur;
            // With nothing due any more the whole folder leaves the queue; otherwise its file is
            // rewritten.
            const bool note = c.listes.isEmpty() ? Retire_dossier(dossier, erreur) : Ecrit_courriel(c);
            // The send cannot be undone, so a failure to record it becomes a warning for the
            // caller and the pass goes on.
            if (!note) {
                const QString texte = QStringLiteral("Le courriel \"") + c.rapport.sujet +
                                      QStringLiteral("\" est parti vers ") + Liste_lisible(rapport.destinataires) +
                                      QStringLiteral(" mais cela n'a pu être noté dans ") + dossier +
                                      QStringLiteral(" (") + (erreur.isEmpty() ? platform::Erreur_ecriture() : erreur) +
                                      QStringLiteral(") : il pourrait leur partir à nouveau.");
                Ecrit_journal(texte);
                bilan.avertissements << texte;
            }
        }
        // Lists that failed after the last save need no new write: the file still names them.
        c.listes = restantes;
        if (c.listes.isEmpty())
            bilan.partis.push_back(tel_quel);
        else
            reste(c, raison);
    }
    return bilan;
}

// Withdraws the waiting messages that share a kind and a key, and returns how many left the queue.
// Those in use, here or in another process, are passed over.
int Retire_courriels_de_cle(const QString& genre, const QString& cle) {
    int retires = 0;
    const QString racine = Dossier_courriels_en_attente();
    // Messages without a key would all match an empty one, so an empty key withdraws nothing.
    if (cle.isEmpty() || !QFileInfo(racine).isDir()) return 0;
    for (const QString& dossier : Dossiers(racine, false)) {
        if (Tenus().contains(dossier)) continue;
        const platform::Verrou_dossier verrou(dossier);
        if (!verrou.Acquis()) continue;
        // Read under the lock, so the key compared is that of a message no other holder is
        // changing.
        const auto c = Lit_courriel(dossier);
        if (!c || c->genre != genre || c->cle != cle) continue;
        QString erreur;
        if (Retire_dossier(dossier, erreur))
            ++retires;
        else
            Ecrit_journal(QStringLiteral("Courriel en attente remplacé non retiré : ") + dossier +
                          QStringLiteral(" (") + erreur + QLatin1Char(')'));
    }
    return retires;
}

// Takes no lock, so the result is a snapshot: a message listed here may be sent or withdrawn by
// another process right after. Unreadable folders are left out, and the oldest message comes
// first.
std::vector<Courriel_garde> Courriels_en_attente(const QString& genre) {
    std::vector<Courriel_garde> courriels;
    const QString racine = Dossier_courriels_en_attente();
    for (const QString& dossier : Dossiers(racine, false))
        if (const auto c = Lit_courriel(dossier); c && c->genre == genre) courriels.push_back(*c);
    return courriels;
}

}  // namespace foundation
