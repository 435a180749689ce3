/*
 * Lists the supplemented formulas, stores their switches on or off and sends the mail that
 * announces them. The announcement is put in a queue with one prepared entry per switch before the
 * base is changed, then replaced by its final text once the switches are stored. Fin_annonce
 * rebuilds that text from the base when a run stopped in between, so a mail tells of switches the
 * base really holds. The readers return nothing and fill erreur on failure, while the sending side
 * shows its own messages. Texts built here are split again later, so their separators must agree.
 */
#include "supplementation/formulas/supplementation_formulas.h"

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "formula/formulation/versions.h"
#include "formula/supplementation/supplementation.h"
#include "formula/supplementation/supplementation_query.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/mail.h"
#include "foundation/services/mail_queue.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "supplementation/catalogue/catalogue.h"

namespace supplementation {

namespace {

using factories::table_form_suppl;
using factories::table_form_suppl_arch;
using factories::table_suppl;
using factories::usine;
using formula::Site_lie;
using formula::Texte;
using foundation::Texte_lie;

// Ends each line made by Ligne_activation and is what the lines of a mail are split on again, so
// both sides must use it.
const QString CRLF = QStringLiteral("\r\n");

// Gives an empty text when the value holds no date. The time is added for archiving dates and left
// out for creation dates.
QString Texte_date(const QVariant& valeur, bool heure) {
    const auto date = formula::Date(valeur);
    if (!date) return {};
    return date->toString(heure ? QStringLiteral("dd/MM/yyyy hh:mm:ss") : QStringLiteral("dd/MM/yyyy"));
}

// The announcements of the switches go through the work folder's mail queue, under this road.
const QString genre_annonce = QStringLiteral("annonce");

// A switch as its announcement keeps it while it is being stored: the site, the formula's management
// code, its new flag and its line of the mail, separated by TABs.
QString Preparation(const QString& site, const Formule_de_supplementation& f, const QString& ligne) {
    // The mail's line goes last on purpose: the readers take everything from the fourth field on,
    // so a TAB inside a formula's name does not cut it. For site 12, code 4501 switched on, the
    // fields are "12", "4501", "1" and the line.
    return site + QLatin1Char('\t') + f.code_gestion + QLatin1Char('\t') +
           (f.active ? QStringLiteral("1") : QStringLiteral("0")) + QLatin1Char('\t') + ligne;
}

// The lines of an announcement: its mail's, or those of its switches while they are being stored.
QStringList Lignes_annonce(const foundation::Courriel_garde& c) {
    QStringList lignes;
    // While entries are prepared the final text is not yet written, so the lines are read from the
    // entries, from field 3 to the end.
    if (!c.preparation.isEmpty()) {
        for (const QString& p : c.preparation) lignes << p.section(QLatin1Char('\t'), 3).trimmed();
        return lignes;
    }
    // Each line ends with a CR LF, so the split gives an empty last part, which is skipped.
    for (const QString& l : c.rapport.commentaire.split(CRLF, Qt::SkipEmptyParts)) lignes << l.trimmed();
    return lignes;
}

// An announcement a stopped program left while it stored its switches: it announces those the base
// holds, and only those (the program stopped before the others). A base that cannot be read throws:
// it waits for a later pass.
std::optional<foundation::Courriel_garde> Fin_annonce(const foundation::Courriel_garde& prepare) {
    // Works on a copy: the kept announcement stays as it was if the base throws midway, and can be
    // finished by a later pass.
    foundation::Courriel_garde c = prepare;
    QString corps;
    for (const QString& p : prepare.preparation) {
        const QStringList champs = p.split(QLatin1Char('\t'));
        platform::Resultat_ptr r;
        // The site comes from the entry, not from the open factory, since another factory may be
        // open when the announcement is finished.
        foundation::Execute_requete(QStringLiteral("Select ACTIVE from ") + table_form_suppl +
                                        QStringLiteral(" where CODE_USINE = ? and CODE_GESCOM = ?"),
                                    {Site_lie(champs.value(0)), Texte_lie(champs.value(1))},
                                    foundation::OraDatabaseOrig, &r);
        // No result is treated as a closed base and throws: going on would drop the switch from
        // the mail as if it had not been stored.
        if (!r) throw platform::Erreur_base(platform::erreurs_base::connexion_fermee, QStringLiteral("base fermée"));
        // The formula's row is gone, so there is no state to announce for it.
        if (r->Fin()) continue;
        const bool active = formula::suppl::Nombre(r->Valeur(0)) == 1;
        // The switch counts as stored when the base holds the flag the entry wanted: wanted "1"
        // and ACTIVE at 1 adds the line, ACTIVE at 0 leaves it out. The lines bring their own line
        // ends, so they are simply joined.
        if (active == (champs.value(2) == QLatin1String("1"))) corps += champs.mid(3).join(QLatin1Char('\t'));
    }
    // None of the switches was stored: giving nothing means there is no announcement to send.
    if (corps.isEmpty()) return std::nullopt;
    c.rapport.commentaire = corps;
    // Without prepared entries the announcement is final, and Lignes_annonce then reads its text.
    c.preparation.clear();
    return c;
}

// The announcements that still wait, said in one box: which switches, for whom, why, and when they
// will leave.
void Dit_annonces_en_attente(const foundation::Bilan_courriels& bilan) {
    QStringList textes;
    for (const foundation::Courriel_garde& c : bilan.restants) {
        QStringList listes;
        // Each list is a text of addresses separated by commas; it is spread out with blanks for
        // reading, and the lists are parted by semicolons.
        for (const QString& l : c.listes)
            listes << l.split(QLatin1Char(','), Qt::SkipEmptyParts).join(QStringLiteral(", "));
        QString texte = c.objet + QStringLiteral(", vers ") + listes.join(QStringLiteral(" ; ")) + QStringLiteral(" :");
        for (const QString& l : Lignes_annonce(c)) texte += QLatin1Char('\n') + l;
        if (!c.raison.isEmpty()) texte += QStringLiteral("\nCause : ") + c.raison;
        textes << texte;
    }
    // A folder that cannot be read has no lines to quote, so its place is given instead.
    for (const QString& d : bilan.illisibles)
        textes << QStringLiteral("Un courriel en attente est illisible dans ") + d +
                      QStringLiteral(" : voyez-le avec l'informatique.");
    textes << bilan.avertissements;
    // With nothing waiting, nothing unreadable and no warning, no box is shown, so callers can
    // call this after each pass.
    if (textes.isEmpty()) return;
    const bool une = bilan.restants.size() == 1;
    const QString debut = une ? QStringLiteral(
                                    "L'annonce par courriel de ces changements de formules supplémentées "
                                    "n'est pas partie :\n\n")
                              : QStringLiteral(
                                    "Les annonces par courriel de ces changements de formules "
                                    "supplémentées ne sont pas parties :\n\n");
    // The promise of a later departure is made for announcements that remain; it is left out when
    // the box holds just unreadable folders or warnings.
    const QString fin =
        bilan.restants.empty()
            ? QString()
            : (une ? QStringLiteral("\n\nElle est gardée et partira ")
                   : QStringLiteral("\n\nElles sont gardées et partiront ")) +
                  QStringLiteral(
                      "au prochain enregistrement de formules d'une supplémentation, ou à la prochaine "
                      "ouverture de la liste des formules d'une supplémentation. D'ici là, prévenez les "
                      "usines de ces changements.");
    platform::MsgBox(debut + textes.join(QStringLiteral("\n\n")) + fin, platform::Boutons::Ok,
                     platform::Icone::Exclamation);
}

}  // namespace

// The distinct codes in order, read without a condition on the site. An empty list means there are
// none; nothing means the read failed, with the reason in erreur.
std::optional<QStringList> Lit_codes_supplementations(QString& erreur) {
    const auto lignes = Lignes_formulation(QStringLiteral("Select distinct CODE_SUPPLEMENTATION from ") + table_suppl +
                                               QStringLiteral(" order by CODE_SUPPLEMENTATION"),
                                           {}, erreur);
    if (!lignes) return std::nullopt;
    QStringList codes;
    for (const QVariantMap& l : *lignes) codes << Texte(l.value(QStringLiteral("CODE_SUPPLEMENTATION")));
    return codes;
}

// The formulas of the open factory's site for one supplementation, by management code. No box is
// shown here: the caller decides what to do with erreur.
std::optional<std::vector<Formule_de_supplementation>> Lit_formules_de_supplementation(const QString& code,
                                                                                       QString& erreur) {
    const auto lignes = Lignes_formulation(QStringLiteral("Select * from ") + table_form_suppl +
                                               QStringLiteral(" where CODE_USINE = ? and CODE_SUPPLEMENTATION = ? "
                                                              "order by CODE_GESCOM"),
                                           {Site_lie(), Texte_lie(code)}, erreur);
    if (!lignes) return std::nullopt;
    std::vector<Formule_de_supplementation> formules;
    // The values fill the structure by position, so their order must follow its fields: management
    // code, name, base code, factory code, flag. A formula is active when ACTIVE equals 1; another
    // number counts as inactive.
    for (const QVariantMap& l : *lignes)
        formules.push_back(
            {Texte(l.value(QStringLiteral("CODE_GESCOM"))), Texte(l.value(QStringLiteral("NOM_FORMULE_SUPPLEMENTEE"))),
             Texte(l.value(QStringLiteral("CODE_ORBEN_BASE"))), Texte(l.value(QStringLiteral("CODE_FORMULE_USINE"))),
             formula::suppl::Nombre(l.value(QStringLiteral("ACTIVE"))) == 1});
    return formules;
}

QString Sujet_activation(const QString& code) {
    return QStringLiteral("Activation/désactivation de formules supplémentées avec la supplémentation ") + code +
           QStringLiteral(" (Usine ") + usine.CODE_USINE_ORBEN + QStringLiteral(")");
}

// One line of the mail, such as "- 4501/3" for factory code 4501 in version 3, then the state and
// the name. Both state texts are 13 characters long, so the names line up. The closing CR LF is
// needed because the lines are joined without a separator.
QString Ligne_activation(const Formule_de_supplementation& f, int version) {
    return QStringLiteral("      - ") +
           foundation::Cadre_gauche(f.code_usine + QLatin1Char('/') + QString::number(version), 15) +
           QStringLiteral(" :") + (f.active ? QStringLiteral(" Activée     ") : QStringLiteral(" Désactivée  ")) +
           QStringLiteral(" (") + f.nom + QStringLiteral(")") + CRLF;
}

// Gathers the lists to mail, blank ones left out: the formulator's, then the factory's
// destination, then its two confirmation addresses. An empty result means nobody to tell, and
// Enregistre_activations then skips the queue.
QStringList Destinataires_activation() {
    QStringList listes;
    // The factory's own address comes first; the site's general one serves when it is blank.
    const QString formulateur = usine.EMAIL_FORMULATEUR_USINE.trimmed().isEmpty()
                                    ? foundation::configuration_site.EMAIL_FORMULATEUR
                                    : usine.EMAIL_FORMULATEUR_USINE;
    if (!formulateur.trimmed().isEmpty()) listes << formulateur;
    const QString destination = usine.EMAIL_FICHIER_FORM_DEST_USINE;
    if (!destination.trimmed().isEmpty()) listes << destination;
    // A confirmation address equal to the destination is skipped, so that the same list is not
    // mailed twice.
    for (const QString& conf : {usine.ADRESSE_CONF_USINE_1, usine.ADRESSE_CONF_USINE_2})
        if (!conf.trimmed().isEmpty() && conf != destination) listes << conf;
    return listes;
}

// Tries again what earlier runs left in the queue, finishing half-prepared announcements from the
// base, and tells the user what still waits.
void Envoie_annonces_en_attente() {
    Dit_annonces_en_attente(foundation::Envoie_courriels_en_attente(genre_annonce, Fin_annonce));
}

// Stores the switches one by one in the order given, stops at the first refusal and returns how
// many were stored, so the first ones of changees up to that count are in the base. The order
// matters: finish old announcements, keep the new one prepared, store, complete it, then send.
int Enregistre_activations(const QString& code, const std::vector<Formule_de_supplementation>& changees,
                           const QDate& jour) {
    if (changees.empty()) return 0;
    // What a stopped program left half stored is announced from the base before this changes it.
    static_cast<void>(foundation::Envoie_courriels_en_attente(genre_annonce, Fin_annonce, false));

    // The announcement is kept, prepared, before anything is stored: a stop between two switches
    // leaves what the next pass needs to announce those stored.
    const QString site = usine.CODE_USINE_ORBEN.trimmed();
    foundation::Courriel_garde annonce;
    annonce.genre = genre_annonce;
    annonce.moment = platform::Maintenant();
    annonce.objet =
        QStringLiteral("Supplémentation ") + code + QStringLiteral(", usine ") + site +
        (usine.NOM_USINE.isEmpty() ? QString() : QStringLiteral(" (") + usine.NOM_USINE + QLatin1Char(')')) +
        QStringLiteral(", changements du ") + annonce.moment.toString(QStringLiteral("dd/MM/yyyy 'à' HH:mm"));
    annonce.rapport.sujet = Sujet_activation(code);
    annonce.rapport.formules = false;
    annonce.listes = Destinataires_activation();
    // The factory's details are copied into the announcement, because it may leave later, when
    // another factory is open.
    annonce.usine = {usine.EMAIL_FORMULATEUR_USINE, usine.NOM_USINE, usine.CODE_USINE_ORBEN};
    QStringList lignes;
    // One line and one prepared entry per switch, in the same order as changees: the storing loop
    // finds its line by position. The version shown is the one in production at midnight of the
    // given day.
    for (const Formule_de_supplementation& f : changees) {
        QDateTime date(jour, QTime(0, 0));
        lignes << Ligne_activation(f, formula::Renvoie_version_affichee_en_production(f.code_orben_base, date));
        annonce.preparation << Preparation(site, f, lignes.last());
    }
    // Where the queue cannot keep it (the work folder cannot be written), the switches are stored all
    // the same (one may be urgent) and mailed at once: a list that misses it is said, to be told by
    // hand.
    std::optional<foundation::Courriel_en_file> en_file;
    QString hors_file;
    // With no one to write to, there is nothing to keep and the switches are stored without an
    // announcement.
    if (!annonce.listes.isEmpty()) {
        en_file.emplace(annonce);
        if (!en_file->Garde()) {
            // The reason is saved before the entry is dropped; a non-empty hors_file is also what
            // starts the direct mailing further down.
            hors_file = en_file->Erreur();
            en_file.reset();
        }
    }

    QString corps;
    int faites = 0;
    QString refus;
    for (const Formule_de_supplementation& f : changees) {
        try {
            // The formula's row, no longer there, is a refusal as a failing statement is.
            const QString sql = QStringLiteral("Update ") + table_form_suppl +
                                QStringLiteral(" set ACTIVE = ? where CODE_USINE = ? and CODE_GESCOM = ?");
            // The values are bound in the order of the question marks: flag, site, management
            // code.
            const QVariantList valeurs{f.active ? 1 : 0, Site_lie(), Texte_lie(f.code_gestion)};
            if (const long n = foundation::Execute_requete(sql, valeurs, foundation::OraDatabaseOrig); n < 1)
                throw foundation::Erreur_lignes(sql, valeurs, n, 1);
        } catch (const platform::Erreur_base& e) {
            // The journal gets the error number and its text. The message to the user waits until
            // the mail has been tried, so that it can say whether the earlier changes were
            // announced.
            foundation::Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") +
                                      e.description);
            refus = QStringLiteral("La formule ") + f.code_gestion + QStringLiteral(" n'a pas été ") +
                    (f.active ? QStringLiteral("activée") : QStringLiteral("désactivée")) +
                    QStringLiteral(", ni les suivantes ; la base de formulation a répondu : ") + e.description;
            // The formulas after the refused one are not attempted, as the message says.
            break;
        }
        // Since the loop leaves at the first failure, faites is also the index of the current
        // formula. With three switches and the second refused, corps holds the first line and
        // faites is 1.
        corps += lignes.at(faites);
        ++faites;
    }

    // The announcement ready with what was stored (nothing stored: no announcement). Where it cannot
    // be written so, it stays prepared, and the pass below finishes it from the base.
    bool partie = true;
    if (en_file) {
        // Nothing was stored, so the prepared announcement is withdrawn. If that fails, it is
        // noted in the journal and the pass below finds from the base whether there is something
        // to say.
        if (faites == 0) {
            if (!en_file->Retire())
                foundation::Ecrit_journal(QStringLiteral("Annonce sans changement non retirée : ") + en_file->Erreur());
        } else {
            // The final form: no prepared entries, and the lines of the stored switches as its
            // text.
            foundation::Courriel_garde prete = annonce;
            prete.preparation.clear();
            prete.rapport.commentaire = corps;
            if (!en_file->Remplace(prete))
                foundation::Ecrit_journal(QStringLiteral("Annonce non mise à jour : ") + en_file->Erreur());
        }
        // This pass takes the whole queue of this kind, so it may also send, or report,
        // announcements of earlier runs.
        const foundation::Bilan_courriels bilan = foundation::Envoie_courriels_en_attente(genre_annonce, Fin_annonce);
        // This announcement is known by its folder: if it is among those that remain, it has not
        // left.
        for (const foundation::Courriel_garde& c : bilan.restants)
            if (c.dossier == en_file->Courriel().dossier) partie = false;
        en_file.reset();
        // The refusal says nothing of earlier changes when there were none; otherwise it says
        // whether their announcement has left.
        if (!refus.isEmpty())
            platform::MsgBox(refus + (faites == 0 ? QString()
                                      : partie ? QStringLiteral("\nLes changements précédents sont enregistrés et "
                                                                "annoncés par courriel.")
                                               : QStringLiteral("\nLes changements précédents sont enregistrés ; "
                                                                "leur annonce par courriel n'est pas partie.")),
                             platform::Boutons::Ok, platform::Icone::Critique);
        Dit_annonces_en_attente(bilan);
        return faites;
    }
    // Reached when the announcement could not be kept in the queue, or when there was no one to
    // announce to.
    QStringList manquees;
    QString cause;
    if (!hors_file.isEmpty() && faites > 0) {
        // One mail per list, so a list that fails does not keep the others from being told.
        for (const QString& liste : annonce.listes) {
            foundation::Rapport_envoi rapport = annonce.rapport;
            rapport.destinataires = liste;
            rapport.commentaire = corps;
            const auto r = foundation::Envoi_courriel(rapport, annonce.usine);
            if (r.envoye) continue;
            // If no address was served the whole list is named, otherwise those left out: with
            // three addresses and two served, the message names the third.
            manquees << (r.remis.isEmpty() ? liste : r.non_remis.join(QStringLiteral(", ")));
            // With several failures, the cause shown is that of the last one.
            cause = r.Message();
        }
    }
    // "Announced" is said when there were lists and none was missed; without a recipient the
    // message stops at the storing.
    if (!refus.isEmpty())
        platform::MsgBox(refus + (faites == 0 ? QString()
                                  : manquees.isEmpty() && !annonce.listes.isEmpty()
                                      ? QStringLiteral("\nLes changements précédents sont enregistrés et annoncés "
                                                       "par courriel.")
                                      : QStringLiteral("\nLes changements précédents sont enregistrés.")),
                         platform::Boutons::Ok, platform::Icone::Critique);
    if (!manquees.isEmpty())
        platform::MsgBox(
            QStringLiteral("L'annonce par courriel de ces changements de formules supplémentées n'est pas "
                           "partie vers ") +
                manquees.join(QStringLiteral(" ; ")) + QStringLiteral(" :\n") +
                [&corps] {
                    // The lines are split and trimmed for the box, which drops the mail's
                    // indentation and the empty part after the last line end.
                    QStringList lignes;
                    for (const QString& l : corps.split(CRLF, Qt::SkipEmptyParts)) lignes << l.trimmed();
                    return lignes.join(QLatin1Char('\n'));
                }() +
                QStringLiteral("\nCause : ") + cause +
                QStringLiteral("\n\nElle ne peut être gardée pour partir plus tard (") + hors_file +
                QStringLiteral(") : prévenez l'usine de ces changements."),
            platform::Boutons::Ok, platform::Icone::Exclamation);
    return faites;
}

// Lists the open factory's supplemented formulas, newest first: those in use by creation date, or
// the archived ones by archiving date. recentes has an effect on the archive alone.
std::optional<std::vector<Ligne_liste_supplementees>> Lit_liste_supplementees(bool archive, bool recentes,
                                                                              const QDate& jour, QString& erreur) {
    QString requete;
    // The site is the first value in both forms, matching the first question mark; a date added
    // later must come second.
    QVariantList valeurs{Site_lie()};
    if (archive) {
        requete = QStringLiteral("Select * from ") + table_form_suppl_arch +
                  QStringLiteral(" where Code_usine = ? and Date_archivage is not null");
        if (recentes) {
            requete += QStringLiteral(" and Date_archivage > to_date(?,'dd/mm/yyyy')");
            // The text must follow the mask given to to_date. For 15/06/2024 the bound is
            // 15/05/2024 at midnight, so a formula archived that day at 08:00 is kept. From
            // 31/03/2023 the bound is 28/02/2023, as a missing day falls back to the month's last.
            valeurs << jour.addMonths(-1).toString(QStringLiteral("dd/MM/yyyy"));
        }
        requete += QStringLiteral(" order by Date_archivage Desc");
    } else {
        requete = QStringLiteral("Select * from ") + table_form_suppl +
                  QStringLiteral(" where Code_usine = ? order by Date_creation Desc");
    }
    const auto lignes = Lignes_formulation(requete, valeurs, erreur);
    if (!lignes) return std::nullopt;
    std::vector<Ligne_liste_supplementees> liste;
    for (const QVariantMap& l : *lignes) {
        // Reads a column as text under its upper-case name, the form in which the rows are keyed,
        // whatever the case used in the statement.
        const auto t = [&l](const char* colonne) { return Texte(l.value(QLatin1String(colonne))); };
        // The fields are filled by position. The first is the date the list is sorted on: with its
        // time for an archived formula, the day alone for one in use.
        liste.push_back({archive ? Texte_date(l.value(QStringLiteral("DATE_ARCHIVAGE")), true)
                                 : Texte_date(l.value(QStringLiteral("DATE_CREATION")), false),
                         t("CODE_GESCOM"), t("CODE_FORMULE_USINE"), t("CODE_USINE_BASE"), t("CODE_GESCOM_BASE"),
                         t("CODE_SUPPLEMENTATION"), t("NOM_FORMULE_SUPPLEMENTEE_USINE")});
    }
    return liste;
}

}  // namespace supplementation
