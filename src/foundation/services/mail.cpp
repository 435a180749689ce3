/*
 * Composes transfer reports and plain messages in the manner of one of three mail systems and
 * hands them to the SMTP server of the site configuration. A report is dispatched on the
 * configured type to a sender that splits the recipient list, checks that a server is set, builds
 * the body and passes its messages to Envoie. The plain sender takes the same path with a body
 * supplied by its caller. Envoie and the server check record failures in a shared
 * Resultat_courriel. Conclut has to come after the last message, because it derives the verdict
 * from the number sent and the errors gathered until then.
 */
#include "foundation/services/mail.h"

#include <QFileInfo>
#include <QMap>

#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/network/smtp.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"

namespace foundation {
namespace {

const QString CRLF = QStringLiteral("\r\n");
// Compared with the sum of the file sizes on disk; the body text is not counted.
constexpr qint64 taille_maximale_groupe = 5000000;

// Case is ignored, so "moi" matches too. The entire entry must be equal: an address that merely
// contains these letters is left alone.
bool Est_moi(const QString& entree) { return entree.compare(QLatin1String("MOI"), Qt::CaseInsensitive) == 0; }


// Addresses of one recipient entry: an entry may itself hold several addresses separated by commas
// (the Notes and Outlook senders keep the rest of the list as one entry).
QStringList Adresses(const QString& entree) {
    QStringList r;
    for (const QString& a : entree.split(QLatin1Char(',')))
        if (!a.trimmed().isEmpty()) r << a.trimmed();
    return r;
}

QString Nom_messagerie(Messagerie m) {
    switch (m) {
        case Messagerie::Notes: return QStringLiteral("NOTES");
        case Messagerie::Outlook: return QStringLiteral("OUTLOOK");
        case Messagerie::Smtp: return QStringLiteral("SMTP");
    }
    // Satisfies the compiler for a value outside the enum; the three named values return above.
    return {};
}

// The SMTP server must be known before anything is composed; when it is not, the user is told once.
bool Serveur_smtp_configure(Resultat_courriel& resultat, const QString& sujet) {
    if (!configuration_site.ADRESSE_SMTP.trimmed().isEmpty()) return true;
    const QString texte = QStringLiteral("Aucun serveur SMTP n'est configuré (ADRESSE_SMTP) : le courriel \"") + sujet +
                          QStringLiteral("\" n'a pas été envoyé.");
    Ecrit_journal(texte);
    platform::MsgBox_silencieux(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
    resultat.erreurs << texte;
    // Set as if the server had not answered, so that a queue pass stops trying further messages
    // until the next pass.
    resultat.serveur_injoignable = true;
    return false;
}

// Called after Serveur_smtp_configure has succeeded, so the address put in the journal is not
// blank.
void Journal_relais(Messagerie m) {
    Ecrit_journal(QStringLiteral("Messagerie ") + Nom_messagerie(m) +
                  QStringLiteral(" absente sous Linux : message transmis au serveur SMTP ") +
                  configuration_site.ADRESSE_SMTP.trimmed());
}

// A number of 0 is passed by callers for failures found before the server was contacted, such as a
// missing attachment.
QString Ligne_non_envoye(const QString& prefixe, const QString& liste, int numero, const QString& texte) {
    return prefixe + liste + QStringLiteral(" ! (erreur ") + QString::number(numero) + QLatin1Char(' ') + texte +
           QLatin1Char(')');
}

// Sends one message; on failure its text joins the result's errors.
platform::Resultat_smtp Envoie(const platform::Courriel& c, Resultat_courriel& resultat) {
    platform::Resultat_smtp r = platform::Envoie_smtp(configuration_site.ADRESSE_SMTP, c);
    // Errors accumulate over all the messages of one send, and the flag below is never reset here:
    // a later success does not erase an earlier failure.
    if (!r.envoye) resultat.erreurs << r.erreur;
    if (r.serveur_absent) resultat.serveur_injoignable = true;
    return r;
}

// One error is enough to make the send incomplete: with three messages sent and one refused,
// envoye is false, and the caller must look at remis to learn that something left.
void Conclut(Resultat_courriel& resultat, int nb_envoyes) {
    // The generic text is added only when no more precise error explains why nothing was sent.
    if (nb_envoyes == 0 && resultat.erreurs.isEmpty())
        resultat.erreurs << QStringLiteral("Aucun destinataire valable : aucun courriel n'a été envoyé.");
    resultat.envoye = nb_envoyes > 0 && resultat.erreurs.isEmpty();
}

}  // namespace

QString Expediteur_courriel(const Usine_courriel& usine) {
    if (!usine.EMAIL_FORMULATEUR_USINE.isEmpty()) return usine.EMAIL_FORMULATEUR_USINE;
    if (!configuration_site.EMAIL_FORMULATEUR.isEmpty()) return configuration_site.EMAIL_FORMULATEUR;
    // The last fallback is returned without a test, so the sender is empty when none of the three
    // addresses is set.
    return configuration_site.EMAIL_EXPEDITEUR_DEFAUT;
}

// Builds the body from top to bottom: date, comment, count line, summary of reasons (SMTP), then
// the items. The item lists are read with value(i), so a list shorter than nb_elements gives empty
// texts or 0 instead of an out-of-range access. Spacing and wording differ by mail system on
// purpose of each layout, so a change in one branch should not be copied blindly to the others.
QString Corps_rapport(Messagerie m, const Rapport_envoi& r, const Usine_courriel& usine) {
    QString corps = QStringLiteral("Le ") + platform::Aujourdhui().toString(QStringLiteral("dd/MM/yyyy"));
    corps += m == Messagerie::Outlook ? CRLF : CRLF + CRLF;

    const bool commentaire = !r.commentaire.trimmed().isEmpty();
    if (commentaire) corps += r.commentaire;
    // Outlook gets one line break with or without a comment, SMTP gets two in both cases, and
    // Notes gets two only after a comment, since its date line is already followed by a blank
    // line.
    if (m == Messagerie::Outlook)
        corps += CRLF;
    else if (m == Messagerie::Smtp || commentaire)
        corps += CRLF + CRLF;

    // Selects unaccented wording for the formula count and reason lines. The label lines and the
    // serial number keep their accents in all three systems.
    const bool smtp = m == Messagerie::Smtp;
    if (r.nb_elements != 0) {
        const QString n = QString::number(r.nb_elements);
        if (r.formules) {
            if (r.nb_elements == 1) {
                corps +=
                    (smtp ? QStringLiteral("1 formule envoyee : ") : QStringLiteral("1 formule envoyée : ")) + CRLF;
            } else {
                corps += n +
                         (smtp ? QStringLiteral(" formules envoyees : ") : QStringLiteral(" formules envoyées : ")) +
                         CRLF;
                // Belongs to the plural branch: a report of a single formula has no serial line,
                // even when a number is set.
                if (r.numero_serie_envoi != 0)
                    corps += (m == Messagerie::Outlook ? QStringLiteral("Numéro de série : ")
                                                       : QStringLiteral(" Numéro de série : ")) +
                             QString::number(r.numero_serie_envoi) + CRLF;
            }
        } else if (r.nb_elements == 1) {
            // Notes puts the factory name in front as well, so a single label for site X reads "X
            // : 1 étiquette envoyée pour le site de X : ".
            if (m == Messagerie::Notes) corps += usine.NOM_USINE + QStringLiteral(" : ");
            corps +=
                QStringLiteral("1 étiquette envoyée pour le site de ") + usine.NOM_USINE + QStringLiteral(" : ") + CRLF;
        } else {
            corps += n + QStringLiteral(" étiquettes envoyées pour le site de ") + usine.NOM_USINE +
                     QStringLiteral(" : ") + CRLF;
        }
    }

    if (smtp && r.formules && r.nb_elements > 0) {
        // The reasons in the order they first appear, with the number of formulas of each.
        QStringList ordre;
        // The map is sorted by reason, hence the separate list for the order of appearance.
        // Reasons B, A, B and an empty one give the order B, A with counts 2 and 1; the empty one
        // is in neither.
        QMap<QString, int> nombres;
        for (int i = 0; i < r.nb_elements; ++i) {
            const QString raison = r.raisons.value(i);
            if (raison.isEmpty()) continue;
            if (!nombres.contains(raison)) ordre << raison;
            ++nombres[raison];
        }
        for (const QString& raison : ordre) {
            const int nb = nombres.value(raison);
            corps += nb == 1 ? QStringLiteral("1 formule envoyee pour raison :  ")
                             : QString::number(nb) + QStringLiteral(" formules envoyees pour raison :  ");
            corps += raison + CRLF;
        }
        // The blank line separates the summary from the items, and is left out when no formula had
        // a reason.
        if (!ordre.isEmpty()) corps += CRLF;
    }

    // Used for labels alone, as formulas take a line each. With four labels, Notes breaks after
    // the second and fourth, the other two systems after the third.
    const int etiquettes_par_ligne = m == Messagerie::Notes ? 2 : 3;
    // Decided once from the factory code, so the suffix appears on all the formula lines of a
    // report or on none.
    const bool espece = platform::Val(usine.CODE_USINE_ORBEN) == 38;
    for (int i = 0; i < r.nb_elements; ++i) {
        const bool dernier = i == r.nb_elements - 1;
        if (r.formules) {
            corps += r.lignes_elements.value(i);
            if (r.medicamenteux.value(i) != 0) corps += QStringLiteral(" (Médicamenteuse)");
            const QString raison = r.raisons.value(i);
            // Outlook bodies leave the reason out. Elsewhere it follows the medicated mark, as in
            // "F1 (Médicamenteuse) (essai), ".
            if (m != Messagerie::Outlook && !raison.isEmpty())
                corps += QStringLiteral(" (") + raison + QLatin1Char(')');
            if (espece) corps += QStringLiteral(", Espèce :        ");
            if (!dernier) corps += QStringLiteral(", ");
            corps += CRLF;
        } else {
            corps += r.codes_elements.value(i) + QStringLiteral(" (") + r.lignes_elements.value(i) + QLatin1Char(')');
            if (!dernier) corps += QStringLiteral(", ");
            // Counts from 1, so the break comes after a full row and not before the first label.
            if ((i + 1) % etiquettes_par_ligne == 0) corps += CRLF;
        }
    }
    return corps;
}

// Fills groups greedily in the order given, without reordering files to pack them better. Sizes of
// 3,000,000, 1,500,000 and 1,000,000 give two groups: the third file would bring the total to
// 5,500,000.
QList<QStringList> Groupes_pieces_jointes(const QStringList& fichiers) {
    // Starting with one empty group makes the SMTP sender's loop run once for a report without
    // attachments, so its text still leaves.
    QList<QStringList> groupes{QStringList()};
    qint64 total = 0;
    for (const QString& f : fichiers) {
        const QFileInfo info(f);
        // A path that is not an existing file is left out of the groups and adds no error.
        if (!info.isFile()) continue;
        // The test for a non-empty group lets an oversized file enter a fresh group instead of
        // leaving an empty one behind. The comparison is strict, so a total of exactly 5,000,000
        // still fits.
        if (!groupes.last().isEmpty() && total + info.size() > taille_maximale_groupe) {
            groupes << QStringList();
            total = 0;
        }
        groupes.last() << f;
        total += info.size();
    }
    return groupes;
}

Resultat_courriel Envoi_courriel(const Rapport_envoi& rapport, const Usine_courriel& usine) {
    // Compared exactly, case included: "smtp" is treated as an unknown type.
    const QString type = configuration_site.TYPE_MESSAGERIE;
    if (type == QLatin1String("NOTES")) return Envoi_courriel_notes(rapport, usine);
    if (type == QLatin1String("OUTLOOK")) return Envoi_courriel_outlook(rapport, usine);
    if (type == QLatin1String("SMTP")) return Envoi_courriel_smtp(rapport, usine);
    Resultat_courriel resultat;
    const QString texte = QStringLiteral("Le type de messagerie \"") + type +
                          QStringLiteral("\" est inconnu : le courriel \"") + rapport.sujet +
                          QStringLiteral("\" n'a pas été envoyé.\nTYPE_MESSAGERIE doit valoir NOTES, OUTLOOK ou SMTP.");
    Ecrit_journal(texte);
    platform::MsgBox_silencieux(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
    resultat.erreurs << texte;
    // An unknown type would stop any other message in the same way, so the queue is told not to go
    // on trying.
    resultat.serveur_injoignable = true;
    return resultat;
}

// Sends at most two messages, one for each side of the first comma, with the same body. A failure
// on one side does not prevent the other from being sent.
Resultat_courriel Envoi_courriel_notes(const Rapport_envoi& rapport, const Usine_courriel& usine) {
    Resultat_courriel resultat;
    Ecrit_journal(QStringLiteral("Adresse_d'envoi : ") + rapport.destinataires);
    // At the first comma only: the second recipient is the whole rest of the list.
    const int virgule = rapport.destinataires.indexOf(QLatin1Char(','));
    // "a,b,c" gives "a" and "b,c". The second part stays one entry in the result, but Adresses
    // makes two recipients of it within a single message.
    QStringList destinataires{virgule < 0 ? rapport.destinataires : rapport.destinataires.left(virgule)};
    if (virgule >= 0) destinataires << rapport.destinataires.mid(virgule + 1);
    for (QString& d : destinataires) {
        if (!Est_moi(d)) continue;
        // The factory's formulator comes first here, whereas the Outlook and SMTP senders replace
        // "MOI" with the site's address alone.
        d = !usine.EMAIL_FORMULATEUR_USINE.isEmpty() ? usine.EMAIL_FORMULATEUR_USINE
                                                     : configuration_site.EMAIL_FORMULATEUR;
    }
    // value(1) is empty when there was no comma. The test precedes the server check, so an empty
    // list does not bring up the message box about the server.
    if (destinataires.value(0).isEmpty() && destinataires.value(1).isEmpty()) {
        Conclut(resultat, 0);
        return resultat;
    }
    if (!Serveur_smtp_configure(resultat, rapport.sujet)) return resultat;
    Journal_relais(Messagerie::Notes);

    const QString corps = Corps_rapport(Messagerie::Notes, rapport, usine);
    int nb_envoyes = 0;
    for (const QString& d : destinataires) {
        if (d.trimmed().isEmpty()) continue;
        Ecrit_journal(QStringLiteral("Avant création document..."));
        platform::Courriel c{Expediteur_courriel(usine), Adresses(d), {}, rapport.sujet, corps, {}};
        // One missing attachment abandons the message for this recipient. The files are checked
        // again for the next one, which then reports its own error.
        bool abandonne = false;
        for (const QString& f : rapport.fichiers_joints) {
            if (!QFileInfo(f).isFile()) {
                const QString texte = QStringLiteral("Le fichier joint ") + f + QStringLiteral(" n'existe pas !");
                platform::MsgBox_silencieux(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
                resultat.erreurs << texte;
                abandonne = true;
                break;
            }
            c.pieces_jointes << f;
        }
        if (abandonne) {
            resultat.non_remis << d.trimmed();
            continue;
        }
        Ecrit_journal(QStringLiteral("Avant envoi Notes..."));
        const auto r = Envoie(c, resultat);
        if (!r.envoye) {
            Ecrit_journal(
                Ligne_non_envoye(QStringLiteral("Message non envoyé en NOTES à "), d, r.code_erreur, r.erreur));
            resultat.non_remis << d.trimmed();
            continue;
        }
        ++nb_envoyes;
        // Kept as the trimmed entry, commas included; the queue joins the entries of non_remis
        // with commas again, so "b,c" remains a valid piece of list.
        resultat.remis << d.trimmed();
        Ecrit_journal(QStringLiteral("Après envoi Notes..."));
    }
    Conclut(resultat, nb_envoyes);
    return resultat;
}

// Sends a single message to everybody, so its success or failure holds for the To and Cc addresses
// together.
Resultat_courriel Envoi_courriel_outlook(const Rapport_envoi& rapport, const Usine_courriel& usine) {
    Resultat_courriel resultat;
    // At the first comma only: the first part is the To recipient, the rest the Cc recipient.
    const QString& liste = rapport.destinataires;
    const int virgule = liste.indexOf(QLatin1Char(','));
    QString a = virgule < 0 ? liste : liste.left(virgule);
    QString cc = virgule < 0 ? QString() : liste.mid(virgule + 1);
    if (Est_moi(a)) a = configuration_site.EMAIL_FORMULATEUR;
    if (Est_moi(cc)) cc = configuration_site.EMAIL_FORMULATEUR;
    // The test reads liste, because a already holds the formulator's address by now. For "MOI", a
    // is that address and cc is empty; the swap leaves To empty and the address in Cc.
    if (virgule < 0 && Est_moi(liste)) std::swap(a, cc);  // a lone "MOI" goes in Cc
    platform::Courriel c{Expediteur_courriel(usine),
                         Adresses(a),
                         Adresses(cc),
                         rapport.sujet,
                         Corps_rapport(Messagerie::Outlook, rapport, usine),
                         rapport.fichiers_joints};
    // Tested on the split lists, so a list such as "," counts as having no recipient.
    if (c.destinataires.isEmpty() && c.copies.isEmpty()) {
        Conclut(resultat, 0);
        return resultat;
    }
    if (!Serveur_smtp_configure(resultat, rapport.sujet)) return resultat;
    Journal_relais(Messagerie::Outlook);
    const auto r = Envoie(c, resultat);
    if (!r.envoye)
        Ecrit_journal(
            Ligne_non_envoye(QStringLiteral("Message non envoyé par Outlook à "), liste, r.code_erreur, r.erreur));
    // One message for all of them.
    (r.envoye ? resultat.remis : resultat.non_remis) << c.destinataires << c.copies;
    Conclut(resultat, r.envoye ? 1 : 0);
    return resultat;
}

// Sends one message per recipient and per attachment group: three recipients and two groups make
// six messages.
Resultat_courriel Envoi_courriel_smtp(const Rapport_envoi& rapport, const Usine_courriel& usine) {
    Resultat_courriel resultat;
    // Returns with its own error text and without Conclut; envoye keeps its initial false.
    if (rapport.destinataires.trimmed().isEmpty()) {
        resultat.erreurs << QStringLiteral("Aucun destinataire : aucun courriel n'a été envoyé.");
        return resultat;
    }
    QStringList destinataires = rapport.destinataires.split(QLatin1Char(','));
    for (QString& d : destinataires)
        if (Est_moi(d)) d = configuration_site.EMAIL_FORMULATEUR;
    if (!Serveur_smtp_configure(resultat, rapport.sujet)) return resultat;

    // Computed once before the loop, so all recipients get the same parts under the same numbers.
    const QList<QStringList> groupes = Groupes_pieces_jointes(rapport.fichiers_joints);
    const QString corps = Corps_rapport(Messagerie::Smtp, rapport, usine);
    const int nb_groupes = static_cast<int>(groupes.size());
    int nb_envoyes = 0;
    for (const QString& d : destinataires) {
        if (d.trimmed().isEmpty()) continue;
        // Stays true only if all parts reach this recipient. With part 1 sent and part 2 refused,
        // the recipient is listed in non_remis.
        bool remis = true;
        for (int g = 0; g < nb_groupes; ++g) {
            QString sujet = rapport.sujet;
            // The second of three groups gets " (Envoi 2/3)"; a lone group keeps the plain
            // subject.
            if (nb_groupes > 1)
                sujet += QStringLiteral(" (Envoi ") + QString::number(g + 1) + QLatin1Char('/') +
                         QString::number(nb_groupes) + QLatin1Char(')');
            const platform::Courriel c{Expediteur_courriel(usine), {d.trimmed()}, {}, sujet, corps, groupes.at(g)};
            const auto r = Envoie(c, resultat);
            if (!r.envoye) {
                Ecrit_journal(Ligne_non_envoye(QStringLiteral("Message non envoyé en SMTP à "), rapport.destinataires,
                                               r.code_erreur, r.erreur));
                remis = false;
                // The server cannot be reached: the other parts for this recipient would fail too.
                if (r.serveur_injoignable) break;
                // A refusal of one part does not stop the next part from being tried. The break
                // above leaves the loop over parts, not the loop over recipients.
                continue;
            }
            ++nb_envoyes;
            Ecrit_journal(QStringLiteral("Message envoyé en SMTP à ") + rapport.destinataires + QStringLiteral(" !"));
        }
        (remis ? resultat.remis : resultat.non_remis) << d.trimmed();
    }
    // The count is of messages, not of recipients; Conclut only needs to know whether it is zero.
    Conclut(resultat, nb_envoyes);
    return resultat;
}

// Sends a separate message to each non-blank entry. It does not fill remis or non_remis, so on its
// result Parti() says the same as envoye.
Resultat_courriel Envoi_courriel_simple(const QString& sujet, const QString& destinataires, const QString& corps,
                                        const QStringList& fichiers_joints, const Usine_courriel& usine) {
    Resultat_courriel resultat;
    const QString type = configuration_site.TYPE_MESSAGERIE;
    // Left unset here: the three known types assign it and the last branch returns before it is
    // read.
    Messagerie m;
    QString prefixe;
    if (type == QLatin1String("NOTES")) {
        m = Messagerie::Notes;
        prefixe = QStringLiteral("Message non envoyé en NOTES à ");
    } else if (type == QLatin1String("OUTLOOK")) {
        m = Messagerie::Outlook;
        prefixe = QStringLiteral("Message non envoyé par Outlook à ");
    } else if (type == QLatin1String("SMTP")) {
        m = Messagerie::Smtp;
        prefixe = QStringLiteral("Message non envoyé en SMTP à ");
    } else {
        const QString texte =
            QStringLiteral("Le type de messagerie \"") + type + QStringLiteral("\" est inconnu : le courriel \"") +
            sujet + QStringLiteral("\" n'a pas été envoyé.\nTYPE_MESSAGERIE doit valoir NOTES, OUTLOOK ou SMTP.");
        Ecrit_journal(texte);
        platform::MsgBox_silencieux(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
        resultat.erreurs << texte;
        return resultat;
    }
    if (!Serveur_smtp_configure(resultat, sujet)) return resultat;
    if (m != Messagerie::Smtp) Journal_relais(m);

    int nb_envoyes = 0;
    for (const QString& entree : destinataires.split(QLatin1Char(','))) {
        platform::Courriel c{Expediteur_courriel(usine), {entree}, {}, sujet, corps, {}};
        QString erreur;
        for (const QString& f : fichiers_joints) {
            // With SMTP a missing file is dropped and the message leaves without it. For the two
            // others the first missing file is remembered and fails the message further down.
            if (QFileInfo(f).isFile())
                c.pieces_jointes << f;
            else if (m != Messagerie::Smtp && erreur.isEmpty())
                // Notes and Outlook cannot attach a missing file: that message fails.
                erreur = QStringLiteral("Le fichier joint ") + f + QStringLiteral(" n'existe pas !");
        }
        if (entree.trimmed().isEmpty()) {
            // An empty entry (a list ending with a comma, two commas in a row) names nobody: it is
            // tried and journaled, but no one missed a message because of it.
            Ecrit_journal(Ligne_non_envoye(prefixe, destinataires, 0, QStringLiteral("Adresse du destinataire vide")));
            continue;
        }
        if (!erreur.isEmpty()) {
            resultat.erreurs << erreur;
            Ecrit_journal(Ligne_non_envoye(prefixe, destinataires, 0, erreur));
            continue;
        }
        const auto r = Envoie(c, resultat);
        if (!r.envoye) {
            Ecrit_journal(Ligne_non_envoye(prefixe, destinataires, r.code_erreur, r.erreur));
            continue;
        }
        ++nb_envoyes;
    }
    // A list made up of blank entries arrives here with nothing sent and no error, and gets the
    // text about having no valid recipient.
    Conclut(resultat, nb_envoyes);
    return resultat;
}

// Reads sensibly only when both remis and non_remis have entries; the caller has to check that
// first, since empty lists are joined without complaint.
QString Message_courriel_partiel(const QString& objet, const Resultat_courriel& resultat, const QString& parametrage) {
    return QStringLiteral("Le courriel ") + objet + QStringLiteral(" est parti vers ") +
           resultat.remis.join(QStringLiteral(", ")) + QStringLiteral(" mais n'a pas pu être remis à ") +
           resultat.non_remis.join(QStringLiteral(", ")) +
           QStringLiteral(
               " : elles sont envoyées et ne repartiront pas vers les premiers. Faites-le suivre aux "
               "autres, et corrigez leur adresse dans ") +
           parametrage + QStringLiteral(" si elle est fausse !");
}

// Takes the entries off the front one by one and stops at the first bad one. A trailing comma is
// accepted, because nothing remains after it, while a leading or doubled comma gives an empty
// entry and is refused.
bool Verifie_adresses_courriel(const QString& liste) {
    bool correct = !liste.trimmed().isEmpty();
    QString reste = liste;
    while (!reste.isEmpty() && correct) {
        const int virgule = reste.indexOf(QLatin1Char(','));
        const QString entree = virgule < 0 ? reste : reste.left(virgule);
        reste = virgule < 0 ? QString() : reste.mid(virgule + 1);
        const int arobase = entree.indexOf(QLatin1Char('@'));
        correct = arobase >= 0 && entree.size() - arobase - 1 >= 4 && entree.lastIndexOf(QLatin1Char('.')) > arobase;
    }
    return correct;
}

}  // namespace foundation
