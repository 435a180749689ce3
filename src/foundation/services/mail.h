#pragma once
// The e-mail senders: transfer reports (Envoi_courriel), plain messages (Envoi_courriel_simple)
// and the check of typed address lists.
//
// The mail system is chosen by TYPE_MESSAGERIE: "NOTES", "OUTLOOK" or "SMTP". Each keeps its own
// way of composing and addressing the messages; on Linux, where neither Lotus Notes nor Outlook
// exists, the messages of all three leave through the SMTP server ADRESSE_SMTP.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace foundation {

// What the senders read from the current factory record. The factory record belongs to a later
// library, so the callers copy these three fields from it (an empty value when no factory is open).
struct Usine_courriel {
    QString EMAIL_FORMULATEUR_USINE;
    QString NOM_USINE;
    QString CODE_USINE_ORBEN;
};

// The report of one transfer. The item lists hold item 1 first; the attachments are all sent.
struct Rapport_envoi {
    QString sujet;
    QString destinataires;  // addresses separated by commas; "MOI" stands for the formulator
    bool formules = true;   // false: the items are labels
    int16_t nb_elements = 0;
    QStringList codes_elements;      // codes_elements_envoyes (labels)
    QStringList lignes_elements;     // lignes_elements_envoyes
    QList<int16_t> medicamenteux;    // medicamenteux_elements_envoyes
    QStringList fichiers_joints;     // full paths
    QStringList raisons;             // raisons_elements_envoyes (formulas)
    QString commentaire;             // commentaire_envoi
    int16_t numero_serie_envoi = 0;  // 0: no serial-number line
};

// Whether every message left; the French texts of the failures otherwise.
struct Resultat_courriel {
    bool envoye = false;
    QStringList erreurs;
    // The recipients (the list's entries) that had every message meant for them, and those that
    // missed one: a message that left for some of them cannot be taken back.
    QStringList remis, non_remis;
    // No message could leave for want of the mail system itself (the server not reached or silent,
    // none configured, an unknown mail system): any other message would fail the same way now. A
    // server that refused a recipient, or broke the connection, is not that.
    bool serveur_injoignable = false;
    explicit operator bool() const { return envoye; }
    // The message left, for every recipient or for some of them: what it carried reached those, and
    // sending it again would double it there.
    bool Parti() const { return envoye || !remis.isEmpty(); }
    QString Message() const { return erreurs.join(QLatin1Char('\n')); }
};

enum class Messagerie { Notes, Outlook, Smtp };

// Sends a transfer report through the mail system of TYPE_MESSAGERIE. An unknown mail system or a
// missing SMTP server sends nothing and says so in a message box (silenced in the unattended mode).
Resultat_courriel Envoi_courriel(const Rapport_envoi& rapport, const Usine_courriel& usine = {});
Resultat_courriel Envoi_courriel_notes(const Rapport_envoi& rapport, const Usine_courriel& usine = {});
Resultat_courriel Envoi_courriel_outlook(const Rapport_envoi& rapport, const Usine_courriel& usine = {});
Resultat_courriel Envoi_courriel_smtp(const Rapport_envoi& rapport, const Usine_courriel& usine = {});

// One plain message to each comma-separated entry of `destinataires` (entries are taken as they
// are: no "MOI", no trimming, an empty entry is tried and fails).
Resultat_courriel Envoi_courriel_simple(const QString& sujet, const QString& destinataires, const QString& corps,
                                        const QStringList& fichiers_joints, const Usine_courriel& usine = {});

// What the user is told of a message that left for some of its recipients only: `objet` ("des
// étiquettes E22001"...) went to those, is sent and will not go to them again; the message is to be
// forwarded to the others, whose address is corrected in `parametrage` if it is wrong.
QString Message_courriel_partiel(const QString& objet, const Resultat_courriel& resultat, const QString& parametrage);

// True when the list is not blank and every comma-separated entry looks like an address.
bool Verifie_adresses_courriel(const QString& liste);

// The standard report body as each mail system writes it.
QString Corps_rapport(Messagerie messagerie, const Rapport_envoi& rapport, const Usine_courriel& usine);

// The attachments that exist, in groups of at most 5,000,000 bytes (a larger file alone in its
// group). Always at least one group, possibly empty.
QList<QStringList> Groupes_pieces_jointes(const QStringList& fichiers);

// The sender's address: the factory's formulator, else the site's, else EMAIL_EXPEDITEUR_DEFAUT.
QString Expediteur_courriel(const Usine_courriel& usine);

}  // namespace foundation
