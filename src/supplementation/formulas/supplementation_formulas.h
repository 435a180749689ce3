#pragma once
// The supplemented formulas that use one supplementation of the current site, switched active or
// inactive with a mail to the factory's formulator and destinations; and the lists of the site's
// current and archived supplemented formulas.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace supplementation {

// Every supplementation code of the catalogue table (all sites), for the code choice.
std::optional<QStringList> Lit_codes_supplementations(QString& erreur);

struct Formule_de_supplementation {
    QString code_gestion;
    QString nom;
    QString code_orben_base;
    QString code_usine;
    bool active = false;
    bool operator==(const Formule_de_supplementation&) const = default;
};
// The site's supplemented formulas made with `code`.
std::optional<std::vector<Formule_de_supplementation>> Lit_formules_de_supplementation(const QString& code,
                                                                                       QString& erreur);

// The mail announcing the switches: its subject, and one body line per formula switched.
QString Sujet_activation(const QString& code);
QString Ligne_activation(const Formule_de_supplementation& f, int version);
// The recipient lists: the formulator (the factory's, else the site's), the factory's formula
// destination list, and each confirmation list that is not that destination list.
QStringList Destinataires_activation();

// Stores the new flags of `changees`, one formula after the other, on `jour`'s versions, and mails
// what was stored. The first formula the base refuses stops the switches: the user is told which
// and why, and the mail (when one was stored before it) names only those stored. Gives the number
// stored.
//
// The announcement is kept in the work folder's mail queue (foundation/services/mail_queue.h) from
// before the first switch is stored until every recipient list has it: a list it misses (the mail
// server down) keeps it, the user is told which switches were not announced to whom, and it leaves
// with the next pass, after the announcements older than it, once. A program stopped between two
// switches leaves it prepared: the next pass announces the switches the base holds. When the
// announcement cannot be kept (the work folder read-only), the switches are stored all the same
// (one may be urgent) and mailed at once; a list that misses it is said, for the user to tell the
// factory.
int Enregistre_activations(const QString& code, const std::vector<Formule_de_supplementation>& changees,
                           const QDate& jour);

// Sends the announcements of switches that wait in the mail queue (of every factory of the work
// folder), and tells the user of those that still wait. The window of a supplementation's formulas
// does it when it opens; Enregistre_activations at each save.
void Envoie_annonces_en_attente();

// --- The lists -------------------------------------------------------------------------------

// One line of a list: date (creation, or archiving), management code, factory code, base factory
// code, base management code, supplementation, factory name.
using Ligne_liste_supplementees = QStringList;
// The current list, newest first; or the archive, newest first, only the last month's when
// `recentes` (archived after `jour` less one month).
std::optional<std::vector<Ligne_liste_supplementees>> Lit_liste_supplementees(bool archive, bool recentes,
                                                                              const QDate& jour, QString& erreur);

}  // namespace supplementation
