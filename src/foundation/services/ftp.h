#pragma once
// FTP requests. The program never speaks FTP itself: each request is written as "requete.txt" in
// the user's FTP work folder (repertoire_ftp) and carried out by the FTP transfer program
// "ftp_transfert", which lies next to the program and leaves "Error.txt" there when the request
// failed and "Dir_.txt" for a listing.
//
// Request lines (CR LF, Windows-1252):
//   send:        PUT|SPUT, local file, URL, "end"
//   fetch:       GET|SGET, URL, local file, "end"
//   delete:      DEL, URL, "end"
//   list:        DIR|SDIR, URL, "END"
//   make folder: MKDIR|SMKDIR, URL, "END"
// where URL is "ftp://" user ":" password "@" host folder remote-path, user, password and
// folder remote-path percent-encoded (UTF-8; "/" kept in the path). The "S" forms ask for an
// explicit FTPS connection. The work folder is the user's alone (mode 0700) and the request,
// which holds the password, is created with mode 0600.
#include <QString>
#include <QStringList>

namespace foundation {

// The name of the FTP transfer program, and its full path in repertoire_programme.
inline const QString nom_programme_ftp = QStringLiteral("ftp_transfert");
QString Chemin_programme_ftp();

// The environment variable through which the FTP transfer program learns the FTP work folder.
inline const QString variable_repertoire_ftp = QStringLiteral("PIRANDEL_REPERTOIRE_FTP");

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
bool Transfert_ftp(const QString& sens, const QString& source, const QString& destination, const QString& hote,
                   const QString& reserve, const QString& utilisateur, const QString& mot_de_passe, bool securise);

[[nodiscard]] bool Supprime_fichier_ftp(const QString& chemin_distant, const QString& hote, const QString& reserve,
                                        const QString& utilisateur, const QString& mot_de_passe);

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
