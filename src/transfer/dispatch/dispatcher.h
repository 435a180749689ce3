#pragma once
// The send dispatcher: the formulas of a transfer's RJE file delivered to the open factory's
// management destination, then to its factory destination, as the factory's mode asks; each
// destination by its kind (a file in a folder, sent on by FTP or by e-mail, or rows in an outside
// base) and its file format; then the confirmation mails, the production validation and the print.
//
// What a user is told is what happened: a file whose FTP send failed waits in the pending folder of
// its own address (pending_ftp.h) and leaves it only once a later send succeeded; "créé sous" is
// said only after a send that succeeded, with the address shown without its password; the versions
// are marked as in production only once their destination received them, formula by formula; a
// destination kind that nothing can send to is said so, and nothing of it is marked sent.
#include <QString>
#include <QStringList>

#include "platform/system/program_state.h"

namespace transfer {

// commentaire_envoi: the comment the user typed for this send, printed in its mails.
#define TRANSFER_ENVOI(X) X(QString, commentaire_envoi, QString())
PIRANDEL_VARIABLES_PROGRAMME(TRANSFER_ENVOI)

// What the user is told of the files of a stage whose FTP send failed (said once, in the message
// that ends the send): the address, the files that wait for its next send and where, that they
// leave with it and may so leave late; then the files that could not wait either (pending_ftp.h),
// which will not leave by themselves; then why, as the server or the transfer program said it.
QString Message_probleme_ftp(const QString& adresse, const QStringList& en_attente, const QStringList& non_gardes,
                             const QString& motif = QString());

// A factory destination BRULVEN is written by the management stage's BRULVEN send, in mode 2.
inline const QString message_brulven_sans_gestion = QStringLiteral(
    "Les formules ne peuvent partir vers la destination usine BRULVEN que si la destination de "
    "gestion est aussi BRULVEN : contrôlez les paramètres de l'usine !");

// The destination kinds the dispatcher delivers to.
bool Genre_connu(const QString& genre);

// The number of a send: the RJE file's name after its last folder separator and after its first
// "_", less its last four characters (RJE20_815.TMP gives 815).
QString Numero_envoi(const QString& chemin_rje);

// The naming rule of a destination file: a name holding "." is kept, a name without one gets the
// format's extension, an empty one the format's default; a final "." goes (format "FAB" excepted);
// a WUP name "*.ext" becomes the send's number followed by ".ext".
QString Nom_fichier_destination(const QString& nom, const QString& extension, const QString& defaut,
                                const QString& format, const QString& chemin_rje);

// The extension and the default name of a factory file format (`usine`) or a management one; empty
// both when the format has none. `site_61`: the group formats are named FORMULES.TXT there.
struct Nommage_format {
    bool connu = false;
    QString extension;
    QString defaut;
};
Nommage_format Nommage_usine(const QString& format, bool site_61, bool word_present);
Nommage_format Nommage_gestion(const QString& format);

// An FTP address as it may be shown or journaled: "ftp://user@host[/folder]", never the password.
QString Adresse_ftp_affichable(const QString& adresse);

// The version to validate in production for a displayed version, less the offset that the formula
// reader adds at sites 29 (200) and 26 (100, except for version 100 itself).
int32_t Version_affichee_a_valider(const QString& site, int32_t indice_version);

// What a send delivered. A formula counts as sent to a destination once its file is written and,
// for an FTP or e-mail destination, sent on, or once its rows are committed in the destination's
// base; what failed was said on the spot, but an FTP send, which the end of the send tells.
struct Bilan_envoi {
    bool livre = false;                // every destination of the send received every formula
    QStringList non_envoyees_gestion;  // "number/version (name)" of each formula the management
    QStringList non_envoyees_usine;    // or the factory destination did not receive
    QStringList problemes_ftp;         // each failed FTP stage (Message_probleme_ftp)
    // What became of the formulas that waited for an FTP address (left with this send, withdrawn),
    // and of a stopped send finished by this one.
    QStringList messages;
    QString refus;  // why nothing was sent (the delivery journal cannot be written)
};

// The message that ends a send: "Transfert terminé !", or which formulas were not sent where, after
// what became of the files of a failed FTP send: one box says it all.
QString Message_fin_transfert(const Bilan_envoi& bilan);

// Delivers the formulas of the RJE file to the open factory's destinations. `impression`: print the
// transfer (factory stage); `kaplund`: the KAPLUND files of the BRULVEN writer; `supplementees`: the
// file holds supplemented formulas (mail subjects only). Only the formulas a destination received
// are put into production (the factory's destination, whatever its kind, decides it) and named in
// its confirmation mails, their document and the transfer's print.
Bilan_envoi Envoie_formules_usine(const QString& chemin_rje, bool impression, bool kaplund = false,
                                  bool supplementees = false);

// What the open factory's waiting formula files, in any pending folder of the work folder, that its
// present settings send no more by the address they waited for say: those that no send takes (their
// stage no longer runs, or now sends into a base or a management document, which cannot take them
// in), and, `a_l_ouverture` (said at the factory's opening), those that the next send takes to the
// stage's new destination (its address, folder or kind changed). A text for the user, empty when
// there are none. The end of a send says the first kind (the send said what it took).
QString Formules_en_attente_ailleurs(bool a_l_ouverture);

}  // namespace transfer
