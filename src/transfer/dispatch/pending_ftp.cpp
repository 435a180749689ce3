#include "transfer/dispatch/pending_ftp.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <memory>

#include "foundation/services/ftp.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "platform/system/file_names.h"
#include "platform/system/folder_lock.h"
#include "platform/system/private_folder.h"
#include "platform/system/program_state.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace transfer {

namespace {

using foundation::Ecrit_journal;

// The address as it names its destination: user, host and remote folder, without the password.
QString Destination(const QString& adresse) {
    const foundation::Adresse_ftp a = foundation::Decoupe_adresse_ftp(adresse);
    return a.utilisateur + QLatin1Char('@') + a.hote;
}

// The pending folder's root and the address's folder in it, both made the user's alone, or the
// group's in a work folder a group shares. Empty, journaled, when one of them is refused (a symbolic
// link, another user's folder, one that others may write in).
QString Dossier_pret(const QString& adresse) {
    const QString racine = Racine_attente_ftp();
    const QString dossier = Dossier_attente_ftp(adresse);
    QString raison;
    if (platform::Prepare_sous_dossier_de_travail(racine, &raison) &&
        platform::Prepare_sous_dossier_de_travail(dossier, &raison))
        return dossier;
    Ecrit_journal(QStringLiteral("File d'attente FTP inutilisable : ") + raison);
    return {};
}

// The send under way (Seance_ftp): its own mark, for the notes it leaves in the pending folders;
// the addresses (Destination) whose server did not answer, and those whose leftovers of earlier
// sends were dealt with; what is said of each address.
struct Etat_seance_ftp {
    int ouvertes = 0;
    QString marque;
    QStringList muettes;
    QStringList visitees;
    QHash<QString, QStringList> notes;
};
#define TRANSFER_SEANCE_FTP(X) X(Etat_seance_ftp, seance_ftp, {})
PIRANDEL_VARIABLES_PROGRAMME(TRANSFER_SEANCE_FTP)

QString Lieu(const QString& adresse) { return QStringLiteral("ftp://") + Destination(adresse); }

// A text said to the user of the address, once in the send.
void Note(const QString& adresse, const QString& texte) {
    QStringList& notes = seance_ftp.notes[Destination(adresse)];
    if (notes.contains(texte)) return;
    notes << texte;
    Ecrit_journal(texte);
}

// The server of the address did not answer: nothing more goes to it in this send.
void Muette(const QString& adresse) {
    const QString cle = Destination(adresse);
    if (seance_ftp.muettes.contains(cle)) return;
    seance_ftp.muettes << cle;
    Note(adresse, QStringLiteral("Le serveur ") + Lieu(adresse) +
                      QStringLiteral(" n'a pas répondu à temps : Pirandel n'essaie plus de lui envoyer de fichier "
                                     "pendant cet envoi, ses fichiers attendent le prochain envoi."));
}

// The notes of what a cut upload left on an address's server, to be removed at its next send: one
// entry a name, "<key>.txt" (the remote name, the file sent) and, for a final name, "<key>.octets"
// (the bytes sent under it, by which what is there is known as that part still).
QString Dossier_restes(const QString& adresse) { return Dossier_attente_ftp(adresse) + QStringLiteral("_a_retirer/"); }

// The note of an upload under way, its folder with its files.
bool Efface_note(const QString& note) { return platform::Efface_dossier(note); }

// A temporary name as the transfer program gives one: a witness that anyone of the work folder's
// group may write names no other file of the server to remove.
bool Nom_temporaire_valide(const QString& nom) {
    static const QRegularExpression forme(QStringLiteral("^pirandel-[0-9a-f]{16}\\.part(iel)?$"));
    return forme.match(nom).hasMatch();
}

QString Cle_reste(const QString& nom) {
    return QString::fromLatin1(QCryptographicHash::hash(nom.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// Notes, in the pending folder `dossier` of an address, that the part of `fichier` cut under `nom`
// stays on the server; `octets`, for a final name, the bytes sent. False when it cannot be.
bool Note_reste_dans(const QString& dossier, const QString& nom, const QString& fichier, const QByteArray* octets) {
    const QString restes = dossier + QStringLiteral("_a_retirer/");
    if (!platform::Prepare_sous_dossier_de_travail(Racine_attente_ftp()) ||
        !platform::Prepare_sous_dossier_de_travail(dossier) || !platform::Prepare_sous_dossier_de_travail(restes))
        return false;
    const QString base = restes + Cle_reste(nom);
    const bool final_ = octets != nullptr;
    if (final_ && !platform::Remplace_fichier_de_travail(base + QStringLiteral(".octets"), *octets)) return false;
    return platform::Remplace_fichier_de_travail(
        base + QStringLiteral(".txt"),
        platform::Octets_windows(
            {QStringLiteral("NOM=") + QString::fromLatin1(QUrl::toPercentEncoding(nom)),
             QStringLiteral("FICHIER=") + QString::fromLatin1(QUrl::toPercentEncoding(fichier)),
             QStringLiteral("FINAL=") + (final_ ? QStringLiteral("oui") : QStringLiteral("non"))}));
}

// The same, for the address, `chemin` the local file whose part it is.
bool Note_reste(const QString& adresse, const QString& nom, const QString& fichier, const QString& chemin,
                bool final_) {
    const QString dossier = Dossier_pret(adresse);
    if (dossier.isEmpty()) return false;
    if (!final_) return Note_reste_dans(dossier, nom, fichier, nullptr);
    const auto octets = platform::Lit_fichier_octets(chemin);
    return octets && Note_reste_dans(dossier, nom, fichier, &*octets);
}

// An upload under way, noted in the work folder (Dossier_envois_ftp_en_cours(), a folder of its
// own key) for as long as the transfer program runs: what goes where ("envoi.txt": the address's
// pending folder, the remote name, the local file, its identity and digest) and the program's own
// witness of each step ("temoin.txt", written by the program), the folder locked by this process.
// Once the upload has ended the note goes, its outcome known and dealt with; a workstation stopped
// in the middle leaves it, its lock dropped with the process, for the next send of the work folder
// (Envois_interrompus).
class Note_envoi_en_cours {
public:
    Note_envoi_en_cours(const QString& adresse, const QString& chemin, const QString& nom) {
        const auto empreinte = Empreinte(chemin);
        if (foundation::REP_TEMP.isEmpty() || !empreinte) return;
        const QString notes = Dossier_envois_ftp_en_cours();
        const QString note = notes + QUuid::createUuid().toString(QUuid::Id128) + QLatin1Char('/');
        QString raison;
        if (!platform::Prepare_sous_dossier_de_travail(notes, &raison) ||
            !platform::Prepare_sous_dossier_de_travail(note, &raison)) {
            Ecrit_journal(QStringLiteral("Envoi en cours non noté : ") + note + QStringLiteral(" (") + raison +
                          QLatin1Char(')'));
            return;
        }
        dossier = note;
        verrou = std::make_unique<platform::Verrou_dossier>(note);
        // The address's pending folder by its own name, whatever path the work folder is reached by.
        const QString attente = Dossier_attente_ftp(adresse).chopped(1).section(QLatin1Char('/'), -1);
        const QStringList lignes = {QStringLiteral("ATTENTE=") + QString::fromLatin1(QUrl::toPercentEncoding(attente)),
                                    QStringLiteral("NOM=") + QString::fromLatin1(QUrl::toPercentEncoding(nom)),
                                    QStringLiteral("FICHIER=") + QString::fromLatin1(QUrl::toPercentEncoding(chemin)),
                                    QStringLiteral("IDENTITE=") + empreinte->identite,
                                    QStringLiteral("EMPREINTE=") + empreinte->empreinte};
        if (!verrou->Acquis() ||
            !platform::Remplace_fichier_de_travail(note + QStringLiteral("envoi.txt"),
                                                   platform::Octets_windows(lignes)) ||
            !platform::Remplace_fichier_de_travail(note + QStringLiteral("temoin.txt"), {})) {
            Ecrit_journal(QStringLiteral("Envoi en cours non noté : ") + note + QStringLiteral(" (") +
                          platform::Erreur_ecriture() + QLatin1Char(')'));
            Oublie();
        }
    }
    ~Note_envoi_en_cours() { Oublie(); }
    Note_envoi_en_cours(const Note_envoi_en_cours&) = delete;
    Note_envoi_en_cours& operator=(const Note_envoi_en_cours&) = delete;

    // The witness the transfer program writes; empty when the upload could not be noted.
    QString Temoin() const { return dossier.isEmpty() ? QString() : dossier + QStringLiteral("temoin.txt"); }

private:
    void Oublie() {
        if (dossier.isEmpty()) return;
        if (!Efface_note(dossier))
            Ecrit_journal(QStringLiteral("Note d'envoi non supprimée : ") + dossier + QStringLiteral(" (") +
                          platform::Erreur_ecriture() + QLatin1Char(')'));
        dossier.clear();
        verrou.reset();
    }
    QString dossier;
    std::unique_ptr<platform::Verrou_dossier> verrou;
};

void Oublie_reste(const QString& base) {
    for (const QString& fin : {QStringLiteral(".octets"), QStringLiteral(".txt")})
        if (QFileInfo::exists(base + fin) && !platform::Efface_fichier(base + fin))
            Ecrit_journal(QStringLiteral("Note non supprimée : ") + base + fin + QStringLiteral(" (") +
                          platform::Erreur_ecriture() + QLatin1Char(')'));
}

// What a failed upload of `fichier` (the local `chemin`) left on the server: removed at once, or
// noted to be removed at the next send; said either way.
void Traite_coupure(const QString& adresse, const QString& fichier, const QString& chemin,
                    const foundation::Bilan_envoi_ftp& envoi, Bilan_ftp& bilan) {
    const auto sous = [&](const QString& nom) {
        return nom == fichier ? QStringLiteral(" sous son nom") : QStringLiteral(" sous le nom temporaire ") + nom;
    };
    for (const QString& nom : envoi.retires) {
        bilan.retires << nom;
        // A temporary name no factory takes for its file: only the failure is said.
        if (nom != fichier) continue;
        Note(adresse, QStringLiteral("L'envoi du fichier ") + fichier + QStringLiteral(" vers ") + Lieu(adresse) +
                          QStringLiteral(" a échoué : ce que le serveur en avait reçu") + sous(nom) +
                          QStringLiteral(" en a été retiré aussitôt."));
    }
    for (const QString& nom : envoi.restes) {
        bilan.restes << nom;
        const bool final_ = nom == fichier;
        const QString debut = QStringLiteral("L'envoi du fichier ") + fichier + QStringLiteral(" vers ") +
                              Lieu(adresse) + QStringLiteral(" a échoué : ce que le serveur en a reçu reste") +
                              sous(nom);
        if (Note_reste(adresse, nom, fichier, chemin, final_)) {
            Note(adresse, debut + QStringLiteral(", Pirandel l'en retirera au prochain envoi vers ce serveur.") +
                              (final_ ? QStringLiteral(" D'ici là, l'usine pourrait y lire un fichier incomplet : "
                                                       "faites-le retirer si elle doit le lire avant !")
                                      : QString()));
        } else {
            Ecrit_journal(QStringLiteral("Reste d'envoi non noté : ") + Dossier_restes(adresse) + QStringLiteral(" (") +
                          platform::Erreur_ecriture() + QLatin1Char(')'));
            Note(adresse,
                 debut + QStringLiteral(", et Pirandel n'a pas pu noter de l'en retirer : faites-le retirer !"));
        }
    }
}

// At the send's first upload to the address: what cut uploads of earlier sends left on its server
// goes, before anything else goes up there (a file of that name that this send puts there is never
// taken for it). A server that does not answer keeps them noted for the next send.
void Retire_restes(const QString& adresse) {
    // Uploads to the address that a stopped workstation left in the middle, its file not delivered:
    // what they may have left there goes with the rest. One that delivered its file is its road's.
    for (const Envoi_interrompu& e : Envois_interrompus())
        if (!e.livre && e.dossier == Dossier_attente_ftp(adresse)) Solde_envoi_interrompu(e);
    const QDir dossier(Dossier_restes(adresse));
    if (!dossier.exists()) return;
    const foundation::Adresse_ftp a = foundation::Decoupe_adresse_ftp(adresse);
    for (const QString& note :
         dossier.entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::NoSymLinks, QDir::Name)) {
        const QString base = dossier.absoluteFilePath(note).chopped(4);
        QString nom, fichier;
        bool final_ = false;
        for (const QString& ligne :
             platform::Lit_lignes_windows(base + QStringLiteral(".txt")).value_or(QStringList())) {
            const QString valeur = ligne.section(QLatin1Char('='), 1);
            if (ligne.startsWith(QLatin1String("NOM="))) nom = QUrl::fromPercentEncoding(valeur.toLatin1());
            if (ligne.startsWith(QLatin1String("FICHIER="))) fichier = QUrl::fromPercentEncoding(valeur.toLatin1());
            if (ligne.startsWith(QLatin1String("FINAL="))) final_ = valeur == QLatin1String("oui");
        }
        // A note half written (a stop between its two files) names nothing sure: it goes.
        if (nom.isEmpty() || (final_ && !QFileInfo(base + QStringLiteral(".octets")).isFile())) {
            Oublie_reste(base);
            continue;
        }
        const foundation::Bilan_retrait_ftp r =
            foundation::Retire_reste_ftp(QLatin1Char('/') + nom, a.hote, a.utilisateur, a.mot_de_passe,
                                         final_ ? base + QStringLiteral(".octets") : QString());
        const QString quoi =
            QStringLiteral("Ce qu'un envoi coupé du fichier ") + fichier +
            QStringLiteral(" avait laissé sur le serveur ") + Lieu(adresse) +
            (final_ ? QStringLiteral(" sous son nom") : QStringLiteral(" sous le nom temporaire ") + nom);
        switch (r.issue) {
            case foundation::Retrait_ftp::Retire: Note(adresse, quoi + QStringLiteral(" en a été retiré.")); break;
            case foundation::Retrait_ftp::Absent:
            case foundation::Retrait_ftp::Garde:
                // Gone, or a whole file of that name in its place: nothing left to remove.
                Ecrit_journal(quoi + (r.issue == foundation::Retrait_ftp::Absent
                                          ? QStringLiteral(" n'y est plus.")
                                          : QStringLiteral(" a été remplacé depuis par un fichier entier.")));
                break;
            case foundation::Retrait_ftp::Refuse:
                Note(adresse, quoi + QStringLiteral(" n'a pas pu en être retiré (") + r.motif +
                                  QStringLiteral(") : faites-le retirer !"));
                break;
            case foundation::Retrait_ftp::Sans_reponse: Muette(adresse); return;
            case foundation::Retrait_ftp::Echec:
                // Said, and tried again at the next send.
                Ecrit_journal(quoi + QStringLiteral(" n'a pas pu être retiré : ") + r.motif);
                continue;
        }
        Oublie_reste(base);
    }
}

// The rename a server refused at this send: at an earlier send too, with none done since, it is a
// server that refuses renames, and true; else noted for the next (a file held a moment).
bool Renommage_refuse_deux_fois(const QString& adresse, const QString& motif) {
    const QString echec = Dossier_attente_ftp(adresse) + QStringLiteral(".renommage_echoue");
    const QStringList note = platform::Lit_lignes_windows(echec).value_or(QStringList());
    if (!note.isEmpty() && note.front() != seance_ftp.marque) return true;
    if (note.isEmpty() &&
        (Dossier_pret(adresse).isEmpty() ||
         !platform::Remplace_fichier_de_travail(echec, platform::Octets_windows({seance_ftp.marque, motif}))))
        Ecrit_journal(QStringLiteral("Refus de renommer non noté : ") + echec + QStringLiteral(" (") +
                      platform::Erreur_ecriture() + QLatin1Char(')'));
    Note(adresse, QStringLiteral("Le serveur ") + Lieu(adresse) +
                      QStringLiteral(" a refusé de renommer un fichier reçu, peut-être un instant seulement (un "
                                     "fichier ouvert par un autre programme) : ce fichier attend le prochain envoi. "
                                     "S'il le refuse encore, ses fichiers lui seront envoyés directement sous leur "
                                     "nom final."));
    return false;
}

// The one upload of both roads: under a temporary name renamed once confirmed, unless the address's
// server is known to refuse renames; at its first refusal for good, noted for the address, the file
// goes up under its final name at once. Never to an address that did not answer earlier in the send.
// The issue is Envoye, or Non_envoye for the caller to settle.
Bilan_ftp Envoi(const QString& chemin, const QString& adresse, const QString& nom) {
    const Seance_ftp seance;
    const QString cle = Destination(adresse);
    Bilan_ftp bilan;
    bilan.nom = nom;
    const auto fin = [&] {
        bilan.notes = seance_ftp.notes.value(cle);
        return bilan;
    };
    if (!seance_ftp.visitees.contains(cle)) {
        seance_ftp.visitees << cle;
        Retire_restes(adresse);
    }
    if (seance_ftp.muettes.contains(cle)) {
        bilan.sans_reponse = bilan.non_essaye = true;
        bilan.motif = QStringLiteral("Le serveur ") + Lieu(adresse) +
                      QStringLiteral(" n'a pas répondu plus tôt dans cet envoi : le fichier ") + nom +
                      QStringLiteral(" n'a pas été essayé.");
        Ecrit_journal(bilan.motif);
        return fin();
    }
    const foundation::Adresse_ftp a = foundation::Decoupe_adresse_ftp(adresse);
    const QString distant = QLatin1Char('/') + nom;
    const QString refus = Dossier_attente_ftp(adresse) + QStringLiteral(".renommage_refuse");
    const QString echec = Dossier_attente_ftp(adresse) + QStringLiteral(".renommage_echoue");
    const bool renomme = !QFileInfo(refus).isFile();
    foundation::Bilan_envoi_ftp envoi;
    {
        const Note_envoi_en_cours note(adresse, chemin, nom);
        envoi = foundation::Envoie_ftp(chemin, distant, a.hote, a.utilisateur, a.mot_de_passe, false, renomme,
                                       note.Temoin());
    }
    if (renomme && envoi.envoye && QFileInfo::exists(echec) && !platform::Efface_fichier(echec))
        Ecrit_journal(QStringLiteral("Note non supprimée : ") + echec + QStringLiteral(" (") +
                      platform::Erreur_ecriture() + QLatin1Char(')'));
    if (renomme &&
        (envoi.renommage_refuse || (envoi.renommage_echoue && Renommage_refuse_deux_fois(adresse, envoi.motif)))) {
        const QString texte = QStringLiteral("Le serveur ") + Lieu(adresse) +
                              QStringLiteral(
                                  " refuse de renommer les fichiers reçus : ils lui sont désormais envoyés "
                                  "directement sous leur nom final (un fichier en cours d'envoi peut y être lu "
                                  "incomplet).");
        Note(adresse, texte);
        // Not noted, the next upload tries the rename again, and says so again.
        if (Dossier_pret(adresse).isEmpty() ||
            !platform::Remplace_fichier_de_travail(refus, platform::Octets_windows({texte})))
            Ecrit_journal(QStringLiteral("Refus de renommer non noté : ") + refus + QStringLiteral(" (") +
                          platform::Erreur_ecriture() + QLatin1Char(')'));
        else if (QFileInfo::exists(echec) && !platform::Efface_fichier(echec))
            Ecrit_journal(QStringLiteral("Note non supprimée : ") + echec + QStringLiteral(" (") +
                          platform::Erreur_ecriture() + QLatin1Char(')'));
        const Note_envoi_en_cours note(adresse, chemin, nom);
        envoi =
            foundation::Envoie_ftp(chemin, distant, a.hote, a.utilisateur, a.mot_de_passe, false, false, note.Temoin());
    }
    bilan.issue = envoi.envoye ? Issue_ftp::Envoye : Issue_ftp::Non_envoye;
    bilan.confirmation = envoi.confirmation;
    bilan.motif = envoi.motif;
    bilan.sans_reponse = envoi.sans_reponse;
    if (!envoi.envoye) Traite_coupure(adresse, nom, chemin, envoi, bilan);
    if (envoi.sans_reponse) Muette(adresse);
    return fin();
}

}  // namespace

QString Racine_attente_ftp() {
    return platform::Avec_separateur_final(foundation::REP_TEMP) + QStringLiteral("AttenteFTP/");
}

Seance_ftp::Seance_ftp() {
    if (seance_ftp.ouvertes++ > 0) return;
    seance_ftp = Etat_seance_ftp{};
    seance_ftp.ouvertes = 1;
    seance_ftp.marque = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

Seance_ftp::~Seance_ftp() {
    if (--seance_ftp.ouvertes == 0) seance_ftp = Etat_seance_ftp{};
}

QString Dossier_attente_ftp(const QString& adresse) {
    const QString destination = Destination(adresse);
    const QByteArray empreinte =
        QCryptographicHash::hash(destination.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    return Racine_attente_ftp() + platform::Nom_fichier_nettoye(destination).left(60) + QLatin1Char('-') +
           QString::fromLatin1(empreinte) + QLatin1Char('/');
}

QString Contenu_du_fichier_en_attente(const QString& dossier, const QString& nom) {
    return dossier + QStringLiteral("_contenus/") + platform::Nom_fichier_nettoye(nom) + QLatin1Char('/');
}

QStringList Contenus_possibles_du_fichier_en_attente(const QString& dossier, const QString& nom) {
    const QString porte = Contenu_du_fichier_en_attente(dossier, nom);
    return {porte, porte.chopped(1) + QStringLiteral(".nouveau/"), porte.chopped(1) + QStringLiteral(".ancien/")};
}

QString Dossier_contenu_attente(const QString& adresse, const QString& nom) {
    return Contenu_du_fichier_en_attente(Dossier_attente_ftp(adresse), nom);
}

bool Porte_un_contenu(const QString& adresse, const QString& nom) {
    return QFileInfo(Dossier_contenu_attente(adresse, nom)).isDir() && !Porte_des_formules(adresse, nom);
}

bool Porte_des_formules(const QString& adresse, const QString& nom) {
    // A stop while a formula file was put to wait may leave its description beside its place: the
    // file carries formulas all the same, and is never sent as a file that describes none.
    const QStringList portes = Contenus_possibles_du_fichier_en_attente(Dossier_attente_ftp(adresse), nom);
    return std::any_of(portes.begin(), portes.end(),
                       [](const QString& porte) { return QFileInfo(porte + fichier_description_formules).isFile(); });
}

namespace {

// What a waiting file's step leaves of a list folder it gave up: removed, or journaled (the next
// attempt of that name removes it first).
void Abandonne(const QString& porte) {
    if (!platform::Efface_dossier(porte))
        Ecrit_journal(QStringLiteral("Dossier non supprimé : ") + porte + QStringLiteral(" (") +
                      platform::Erreur_ecriture() + QLatin1Char(')'));
}

}  // namespace

bool Met_en_attente_ftp(const QString& chemin, const QString& adresse, const Contenu_attente& contenu,
                        const QString& nom_attente) {
    const QString dossier = Dossier_pret(adresse);
    const QString nom =
        platform::Nom_fichier_nettoye(nom_attente.isEmpty() ? QFileInfo(chemin).fileName() : nom_attente);
    const QString copie = dossier + nom;
    const auto octets = platform::Lit_fichier_octets(chemin);
    const auto echec = [&] {
        Ecrit_journal(QStringLiteral("Impossible de mettre en attente le fichier ") + chemin);
        return false;
    };
    if (dossier.isEmpty() || !octets) return echec();
    // What the new file carries is written apart first, then the copy takes the old one's place,
    // then its list: until the end, what waited under that name is whole, and a stop between two
    // steps never leaves a list naming a label its file does not hold.
    const QString porte = Dossier_contenu_attente(adresse, nom);
    const QString porte_neuve = porte.chopped(1) + QStringLiteral(".nouveau/");
    const QString porte_ancienne = porte.chopped(1) + QStringLiteral(".ancien/");
    // What an earlier attempt left of both must go first, or nothing is changed.
    if (!platform::Efface_dossier(porte_neuve) || !platform::Efface_dossier(porte_ancienne)) return echec();
    // Something else standing where its list goes: nothing is changed.
    const QFileInfo place(porte.chopped(1));
    if (place.exists() && !place.isDir()) return echec();
    if (!contenu.empty()) {
        QString raison;
        bool garde = platform::Prepare_sous_dossier_de_travail(dossier + QStringLiteral("_contenus/"), &raison) &&
                     platform::Prepare_sous_dossier_de_travail(porte_neuve, &raison);
        for (const auto& [nom_porte, octets_porte] : contenu) {
            if (!garde) break;
            garde = platform::Remplace_fichier_de_travail(porte_neuve + platform::Nom_fichier_nettoye(nom_porte),
                                                          octets_porte);
        }
        if (!garde) {
            Abandonne(porte_neuve);
            return echec();
        }
    }
    // Written through a temporary file renamed in place: a link standing under that name is
    // replaced, never written through, and a file another user of the folder's group left there too.
    if (!platform::Remplace_fichier_de_travail(copie, *octets)) {
        Abandonne(porte_neuve);
        return echec();
    }
    const bool avait = QFileInfo(porte).isDir();
    if (avait && !platform::Renomme_dossier(porte.chopped(1), porte_ancienne.chopped(1))) {
        Abandonne(porte_neuve);
        return echec();
    }
    if (!contenu.empty() && !platform::Renomme_dossier(porte_neuve.chopped(1), porte.chopped(1))) {
        if (avait && !platform::Renomme_dossier(porte_ancienne.chopped(1), porte.chopped(1)))
            Ecrit_journal(QStringLiteral("Liste des étiquettes en attente non remise : ") + porte_ancienne);
        Abandonne(porte_neuve);
        return echec();
    }
    Abandonne(porte_ancienne);
    Ecrit_journal(QStringLiteral("Fichier mis en attente d'envoi FTP : ") + copie);
    return true;
}

Issue_ftp Envoie_ou_met_en_attente_ftp(const QString& chemin, const QString& adresse, const Contenu_attente& contenu,
                                       const QString& nom, Bilan_ftp& bilan) {
    bilan = Envoi(chemin, adresse, nom.isEmpty() ? QFileInfo(chemin).fileName() : nom);
    if (bilan.issue != Issue_ftp::Envoye)
        bilan.issue = Met_en_attente_ftp(chemin, adresse, contenu, nom) ? Issue_ftp::En_attente : Issue_ftp::Non_envoye;
    return bilan.issue;
}

Issue_ftp Envoie_ou_met_en_attente_ftp(const QString& chemin, const QString& adresse, const Contenu_attente& contenu,
                                       const QString& nom) {
    Bilan_ftp bilan;
    return Envoie_ou_met_en_attente_ftp(chemin, adresse, contenu, nom, bilan);
}

bool Envoie_fichier_ftp(const QString& chemin, const QString& adresse) {
    return Envoie_ou_met_en_attente_ftp(chemin, adresse) == Issue_ftp::Envoye;
}

QStringList Renvoie_fichiers_en_attente(const QString& adresse, const std::function<bool(const QString&)>& garde,
                                        const std::function<void(const QString&, const QString&)>& parti) {
    std::vector<Bilan_ftp> bilans;
    return Renvoie_fichiers_en_attente(adresse, garde, parti, bilans);
}

QStringList Renvoie_fichiers_en_attente(const QString& adresse, const std::function<bool(const QString&)>& garde,
                                        const std::function<void(const QString&, const QString&)>& parti,
                                        std::vector<Bilan_ftp>& bilans) {
    QStringList envoyes;
    const QDir dossier(Dossier_attente_ftp(adresse));
    if (!dossier.exists() || Dossier_pret(adresse).isEmpty()) return envoyes;
    for (const QString& nom : dossier.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name)) {
        if (garde && !garde(nom)) continue;
        const QString chemin = dossier.absoluteFilePath(nom);
        Ecrit_journal(QStringLiteral("Renvoi du fichier en attente ") + nom);
        // It leaves the pending folder only once the server has it.
        Bilan_ftp& bilan = bilans.emplace_back(Envoi(chemin, adresse, nom));
        if (bilan.issue != Issue_ftp::Envoye) bilan.issue = Issue_ftp::En_attente;
        if (bilan.issue == Issue_ftp::Envoye) {
            const QString porte = Dossier_contenu_attente(adresse, nom);
            if (parti) parti(nom, porte);
            // A file that stays would leave again with the next send, and its labels be counted
            // again: the user is told.
            if (!platform::Efface_fichier(chemin) || !platform::Efface_dossier(porte)) {
                const QString texte =
                    QStringLiteral("Le fichier en attente ") + chemin +
                    QStringLiteral(" a été envoyé mais n'a pas pu être retiré de la file d'attente (") +
                    platform::Erreur_ecriture() +
                    QStringLiteral(") : retirez-le avant le prochain envoi, qui l'enverrait de nouveau !");
                Ecrit_journal(texte);
                platform::MsgBox(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
            }
            envoyes << nom;
        }
    }
    return envoyes;
}

bool Retire_fichier_en_attente(const QString& adresse, const QString& nom) {
    return Retire_du_dossier_en_attente(Dossier_attente_ftp(adresse), nom);
}

bool Retire_du_dossier_en_attente(const QString& dossier, const QString& nom) {
    return platform::Efface_fichier(dossier + nom) &&
           platform::Efface_dossier(Contenu_du_fichier_en_attente(dossier, nom));
}

QString Dossier_envois_ftp_en_cours() {
    return platform::Avec_separateur_final(foundation::REP_TEMP) + QStringLiteral(".envois_ftp/");
}

std::vector<Envoi_interrompu> Envois_interrompus() {
    std::vector<Envoi_interrompu> envois;
    const QDir notes(Dossier_envois_ftp_en_cours());
    if (foundation::REP_TEMP.isEmpty() || !notes.exists()) return envois;
    for (const QString& cle : notes.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name)) {
        Envoi_interrompu e;
        e.note = notes.absoluteFilePath(cle) + QLatin1Char('/');
        // Locked: its upload goes on (another workstation's send of the work folder).
        e.verrou = std::make_shared<platform::Verrou_dossier>(e.note);
        if (!e.verrou->Acquis()) continue;
        QString attente;
        for (const QString& ligne :
             platform::Lit_lignes_windows(e.note + QStringLiteral("envoi.txt")).value_or(QStringList())) {
            const QString valeur = ligne.section(QLatin1Char('='), 1);
            if (ligne.startsWith(QLatin1String("ATTENTE="))) attente = QUrl::fromPercentEncoding(valeur.toLatin1());
            if (ligne.startsWith(QLatin1String("NOM="))) e.nom = QUrl::fromPercentEncoding(valeur.toLatin1());
            if (ligne.startsWith(QLatin1String("FICHIER="))) e.fichier = QUrl::fromPercentEncoding(valeur.toLatin1());
            if (ligne.startsWith(QLatin1String("IDENTITE="))) e.copie.identite = valeur;
            if (ligne.startsWith(QLatin1String("EMPREINTE="))) e.copie.empreinte = valeur;
        }
        // A note half written (a stop while it was made) names no upload that began: it goes.
        if (attente.isEmpty() || attente.contains(QLatin1Char('/')) || attente.startsWith(QLatin1Char('.')) ||
            e.nom.isEmpty()) {
            if (!Efface_note(e.note))
                Ecrit_journal(QStringLiteral("Note d'envoi non supprimée : ") + e.note + QStringLiteral(" (") +
                              platform::Erreur_ecriture() + QLatin1Char(')'));
            continue;
        }
        e.dossier = Racine_attente_ftp() + attente + QLatin1Char('/');
        for (const QString& ligne :
             platform::Lit_lignes_windows(e.note + QStringLiteral("temoin.txt")).value_or(QStringList())) {
            const QString valeur = ligne.section(QLatin1Char('='), 1);
            if (ligne.startsWith(QLatin1String("LIVRE=")) && valeur == e.nom) e.livre = true;
            if (ligne.startsWith(QLatin1String("TEMPORAIRE=")) && Nom_temporaire_valide(valeur))
                e.temporaires << valeur;
            if (ligne.startsWith(QLatin1String("FINAL=")) && valeur == e.nom) e.final_ = valeur;
        }
        envois.push_back(std::move(e));
    }
    return envois;
}

void Solde_envoi_interrompu(const Envoi_interrompu& e) {
    if (!e.livre) {
        // What it may have left: a temporary name goes whatever it holds; the final name only while it
        // holds a beginning of the bytes sent, which the local file still is when its digest is.
        bool notes = true;
        for (const QString& nom : e.temporaires) notes &= Note_reste_dans(e.dossier, nom, e.nom, nullptr);
        if (!e.final_.isEmpty()) {
            const auto octets = platform::Lit_fichier_octets(e.fichier);
            if (octets && Empreinte_octets(*octets) == e.copie.empreinte)
                notes &= Note_reste_dans(e.dossier, e.final_, e.nom, &*octets);
            else
                Ecrit_journal(
                    QStringLiteral("Envoi interrompu de ") + e.nom +
                    QStringLiteral(" : le fichier envoyé a changé, ce qu'il a pu laisser sous son nom reste"));
        }
        // Kept for the next send, which notes them again.
        if (!notes) {
            Ecrit_journal(QStringLiteral("Reste d'envoi interrompu non noté : ") + e.dossier + QStringLiteral(" (") +
                          platform::Erreur_ecriture() + QLatin1Char(')'));
            return;
        }
    }
    if (!Efface_note(e.note))
        Ecrit_journal(QStringLiteral("Note d'envoi non supprimée : ") + e.note + QStringLiteral(" (") +
                      platform::Erreur_ecriture() + QLatin1Char(')'));
}

}  // namespace transfer
