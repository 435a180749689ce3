#pragma once
// The files waiting for an FTP destination. A file whose send failed waits, for the address it was
// meant for and no other, in a folder of that address under AttenteFTP/ of the work folder; the
// next send to that same address sends it first, and it leaves the folder once the server has it.
// Two destinations (the management and the factory stage, two factories of one site, a label
// destination) therefore never receive each other's files.
//
// An address's folder is named after its user, host and remote folder, never its password (which
// may be corrected between two sends), followed by a short digest of them, so that two addresses
// never share a folder whatever the cleaning of their names makes of them. The folders are the
// user's alone (platform::Prepare_dossier_prive): no one else can put a file there to be sent, or
// take one.
//
// The formula dispatcher uses it for every file it sends; any other road that sends files by FTP
// (the labels) takes the same three calls.
#include <QString>
#include <QStringList>
#include <functional>

namespace transfer {

// The pending folder of one FTP address: REP_TEMP + "AttenteFTP/" + the address's own folder.
QString Dossier_attente_ftp(const QString& adresse);

// Keeps a copy of the file for the address (it replaces an older pending file of the same name,
// which the new one supersedes). False, journaled, when the copy cannot be made.
bool Met_en_attente_ftp(const QString& chemin, const QString& adresse);

// Sends one local file to the address under "/" + its name. When the send fails the file waits
// for that address (Met_en_attente_ftp). True when it was sent.
bool Envoie_fichier_ftp(const QString& chemin, const QString& adresse);

// Sends the files waiting for the address, those that `garde` accepts (all when it is empty), in
// the order of their names; each leaves the folder once sent, the others stay. Gives the names
// sent.
QStringList Renvoie_fichiers_en_attente(const QString& adresse,
                                        const std::function<bool(const QString& nom)>& garde = {});

}  // namespace transfer
