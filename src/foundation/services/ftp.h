#pragma once
// FTP requests. The program never speaks FTP itself: each request is written as "requete.txt" in
// the user's FTP work folder (repertoire_ftp) and carried out by the FTP transfer program
// "ftp_transfert", which lies next to the program and leaves "Error.txt" there when the request
// failed (its reason, in French, on the first line), "Dir_.txt" for a listing, and "Envoi.txt"
// for an upload.
//
// Request lines (CR LF, Windows-1252):
//   send:        PUT|SPUT, local file, URL, ["TEMPORAIRE"], ["TEMOIN=" local file], "end"
//   fetch:       GET|SGET, URL, local file, "end"
//   delete:      DEL, URL, "end"
//   remove what a cut upload left: RETIRE, URL, ["PARTIE_DE=" local file], "end"
//   list:        DIR|SDIR, URL, "END"
//   make folder: MKDIR|SMKDIR, URL, "END"
// where URL is "ftp://" user ":" password "@" host folder remote-path, user, password and
// folder remote-path percent-encoded (UTF-8; "/" kept in the path). The "S" forms ask for an
// explicit FTPS connection. The work folder is the user's alone (mode 0700) and the request,
// which holds the password, is created with mode 0600.
//
// An upload counts only once confirmed by the best evidence the server gives: the size of the
// file it now holds (SIZE); else the size a listing gives (MLST, else a LIST line, Unix or
// Windows/IIS); else, where the server says nothing more (the file already taken away by an
// upload hook from a folder whose listing works, a write-only account refused SIZE and every
// listing), its "226" after every byte was sent, as every FTP client takes it. A size that differs
// from the bytes sent is a failed upload; so is a local file that changed during its upload.
// With the line "TEMPORAIRE" the file goes up under a temporary name of the same remote folder,
// "pirandel-" + 16 hexadecimal digits + ".part" (".partiel" for a final name ending with ".part"),
// which no factory's mask takes for one of its files; that file is confirmed, then renamed to the
// final name (RNFR, RNTO): until then the final name keeps its earlier file. A failed upload or
// confirmation removes the temporary file where the server allows it; without "TEMPORAIRE", a file
// whose size the server shows short is removed from under its final name where the server allows
// it, the reason saying whether it went. A rename the server refuses
// for good (it would not take the old name, RNFR, with a 5xx reply: not implemented, not
// permitted, the file already taken away) fails the request with "RENOMMAGE=refuse", the final
// name untouched. A server that takes the old name and refuses the new one is asked again at once
// (a file held a moment), then, over an earlier file it will not replace, once that file is removed;
// refused still, the request fails with "RENOMMAGE=echoue", maybe for a moment only.
//
// With "TEMOIN=", the transfer program writes into that local file (in place, whole, on the disk),
// right before the upload can leave a name on the server, "TEMPORAIRE=" each temporary name it goes
// under ("FINAL=" the final name, without "TEMPORAIRE"), and right after the file stands whole
// under its final name, "LIVRE=" that name: a caller stopped at any point of the upload leaves what
// it did known to the next one. A witness that cannot be written before the upload fails it.
//
// An upload that failed once the server opened the file (a link dropped mid-upload, a transfer
// cut, a file found short) has what the server kept of it removed at once where the server lets it,
// under the temporary or the final name ("RETIRE="); where it stays (the server no longer answers,
// or will not remove it) it is named ("RESTE="), and the request RETIRE removes it later: at once
// for a temporary name, only while the file there is still a beginning of the bytes sent (kept in
// the local file of "PARTIE_DE=") for a final name, where another whole file may have taken its
// place since. It leaves "Retrait.txt": "RETRAIT=" then "retire", "absent" (not there), "garde"
// (another file took its place: left) or "refuse".
//
// The transfer program ends with 3 when the server did not answer in time: the connection, its
// greeting and the login within FTP_DELAI_CONNEXION (handed in PIRANDEL_FTP_DELAI_CONNEXION), a
// reply, a stalled transfer; a run stopped at FTP_DELAI_MAXIMAL counts the same.
//
// "Envoi.txt", written for every upload request, failed or not, one line for each known item:
//   "CONFIRMATION=" then "taille" (SIZE), "liste" (a size in a listing), "presence" (a listing
//                   shows the file, without its size) or "226" (the server said nothing more);
//                   only for a confirmed upload
//   "TEMPORAIRE=" the temporary name uploaded under
//   "RENOMMAGE=" "fait", "refuse" (the server refused the rename for good) or "echoue" (refused,
//                maybe for a moment)
//   "RETIRE=", "RESTE=" a name under which a failed upload's part was removed, or may stay
// It is written a first time as soon as the bytes start going ("RESTE=" the name being written):
// a program stopped during the upload leaves that said.
#include <QString>
#include <QStringList>

namespace foundation {

// The name of the FTP transfer program, and its full path in repertoire_programme.
inline const QString nom_programme_ftp = QStringLiteral("ftp_transfert");
QString Chemin_programme_ftp();

// The environment variable through which the FTP transfer program learns the FTP work folder, and
// the one of FTP_DELAI_CONNEXION.
inline const QString variable_repertoire_ftp = QStringLiteral("PIRANDEL_REPERTOIRE_FTP");
inline const QString variable_delai_connexion_ftp = QStringLiteral("PIRANDEL_FTP_DELAI_CONNEXION");

// The user's FTP work folder when start-up has set none: "~/.local/share/Ftp/", where the FTP
// transfer program also looks without the variable above.
QString Repertoire_ftp_par_defaut();

// An FTP address "ftp://user:password@host[/folder]" split as stored in the factory settings: the
// first six characters are dropped, the last "@" ends the credentials, the last ":" of the
// credentials ends the user.
struct Adresse_ftp {
    QString utilisateur;
    QString mot_de_passe;
    QString hote;  // host, optionally followed by "/" and a folder
};
Adresse_ftp Decoupe_adresse_ftp(const QString& adresse);

// Sends (sens "ENVOI": source local, destination remote) or fetches (any other sens: source
// remote, destination local) one file. Remote names begin with "/". Empty host, user or password
// take FTP_SERVEUR_DEFAUT, FTP_UTILISATEUR_DEFAUT, FTP_MOT_DE_PASSE_DEFAUT. `reserve` is not read.
// An upload goes under its final name (Envoie_ftp gives its whole outcome).
bool Transfert_ftp(const QString& sens, const QString& source, const QString& destination, const QString& hote,
                   const QString& reserve, const QString& utilisateur, const QString& mot_de_passe, bool securise);

// What confirmed an upload (the lines "CONFIRMATION=" of "Envoi.txt").
enum class Confirmation_ftp {
    Inconnue,  // not sent, or the transfer program did not say
    Taille,    // the server's SIZE of the file it holds: every byte sent
    Liste,     // the size a listing of the folder gives (MLST or LIST): every byte sent
    Presence,  // a listing shows the file, without its size; its "226" after every byte stands
    Fin_226,   // the server says nothing more (the file taken away, an account that may not look):
               // its "226" after every byte sent stands
};
// The word of the result file: "taille", "liste", "presence", "226"; empty for Inconnue.
QString Mot_confirmation_ftp(Confirmation_ftp confirmation);

// The whole outcome of an upload.
struct Bilan_envoi_ftp {
    bool envoye = false;  // the server holds the file under its final name
    Confirmation_ftp confirmation = Confirmation_ftp::Inconnue;
    QString motif;                  // why it was not sent, in French, for the user to see
    bool renommage_refuse = false;  // sent under a temporary name, the server refused to rename it for
                                    // good: the final name is untouched, the caller may upload
                                    // under it at once
    bool renommage_echoue = false;  // the server renames, but refused this rename (maybe for a
                                    // moment): a failed upload, the final name untouched
    bool sans_reponse = false;      // the server did not answer in time (or the run was stopped)
    QString temporaire;             // the temporary name uploaded under
    // A failed upload whose server kept part of the file: the names it was removed from at once, and
    // those it may stay under (the caller removes them later, Retire_reste_ftp).
    QStringList retires;
    QStringList restes;
};

// Uploads the local file `source` under the remote name `destination` ("/" + name, as
// Transfert_ftp), with the host, user, password and defaults of Transfert_ftp; through a temporary
// name renamed once confirmed when `par_nom_temporaire`; `temoin`: the upload's witness (above),
// none when empty. Journaled as Transfert_ftp; the reason of a failure is in the outcome, never
// only in the journal.
Bilan_envoi_ftp Envoie_ftp(const QString& source, const QString& destination, const QString& hote,
                           const QString& utilisateur, const QString& mot_de_passe, bool securise,
                           bool par_nom_temporaire, const QString& temoin = QString());

[[nodiscard]] bool Supprime_fichier_ftp(const QString& chemin_distant, const QString& hote, const QString& reserve,
                                        const QString& utilisateur, const QString& mot_de_passe);

// What became of a part of a file that a cut upload left on a server.
enum class Retrait_ftp {
    Retire,        // removed now
    Absent,        // not there any more
    Garde,         // another whole file took its place: left
    Refuse,        // the server would not remove it (motif)
    Sans_reponse,  // the server did not answer (motif)
    Echec,         // the request could not be made (motif)
};
struct Bilan_retrait_ftp {
    Retrait_ftp issue = Retrait_ftp::Echec;
    QString motif;
};
// Removes the remote file `chemin_distant` ("/" + name, with host, user, password and defaults as
// Envoie_ftp) that a cut upload left: whatever it holds when `partie_de` is empty (a temporary
// name), else only while it is a shorter beginning of that local file (the bytes sent under it).
[[nodiscard]] Bilan_retrait_ftp Retire_reste_ftp(const QString& chemin_distant, const QString& hote,
                                                 const QString& utilisateur, const QString& mot_de_passe,
                                                 const QString& partie_de);

// Appends to `entrees` (not cleared first) the names of the remote folder that end with the mask
// stripped of its "*" (any case; an empty mask keeps every name).
bool Liste_repertoire_ftp(const QString& chemin_distant, QStringList& entrees, const QString& masque,
                          const QString& hote, const QString& reserve, const QString& utilisateur,
                          const QString& mot_de_passe, bool securise);

// Creates the remote folder (every missing level). The port is not part of the request.
[[nodiscard]] bool Cree_repertoire_ftp(const QString& dossier, const QString& hote, const QString& port,
                                       const QString& utilisateur, const QString& mot_de_passe, bool securise);

// Sends "TEST_FTP.TXT" (one line "TESTOK") from REP_TEMP to the address and deletes it there;
// the outcome goes to the journal.
void Teste_ftp(const QString& adresse);

}  // namespace foundation
