/*
 * Composes the SQL behind the transfer window's lists, runs it on the open factory's connections
 * and turns the rows into fixed-width lines. The Requete_ functions build a statement and its
 * bound values from their parameters; Liste_formules, Liste_mp and Remplit_listes_etiquettes take
 * the settings from the shared `usine`, hand the statement to Lit and walk the result until Fin. A
 * statement that cannot run is journaled in Lit and comes back as a null result, which the callers
 * test before reading. Labels need a second read, their sending dates, matched in memory by code
 * and language. The file lists read a folder instead, and the two searches ask the formula module.
 */
#include "transfer/lists/list_queries.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <vector>

#include "factories/record/factory_record.h"
#include "formula/codes/administrative_codes.h"
#include "formula/formulation/formulation_query.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/date_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "transfer/lists/list_lines.h"

namespace transfer {

namespace {

using factories::usine;
using foundation::Ecrit_journal;

// An owner "ABC" gives "ABC.", put before each table name; an empty owner gives nothing, since a
// lone "." would break the statement.
QString Prefixe(const QString& uid) { return uid.isEmpty() ? QString() : uid + QLatin1Char('.'); }

// Runs a bound query; nothing when it fails (journaled by the caller's words).
platform::Resultat_ptr Lit(const Requete_liee& r, const platform::Connexion_ptr& base) {
    platform::Resultat_ptr resultat;
    // A connection that is not open gives the same null result as a failed statement, so callers
    // have a single case to test.
    if (!base) {
        Ecrit_journal(QStringLiteral("Base non ouverte pour : ") + r.sql);
        return nullptr;
    }
    // Only the execution is covered here. An error raised later, while the rows are walked,
    // reaches the caller, which is why Remplit_listes_etiquettes has a catch of its own.
    try {
        foundation::Execute_requete(r.sql, r.valeurs, base, &resultat);
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Erreur requète !!!"));
        Ecrit_journal(QStringLiteral("Description erreur : ") + e.description);
        return nullptr;
    }
    return resultat;
}

// Drops the milliseconds: 14:05:09.730 becomes 14:05:09. An invalid date is returned as it is, so
// that it still reads as "none".
QDateTime A_la_seconde(const QDateTime& d) {
    return d.isValid() ? QDateTime(d.date(), QTime(d.time().hour(), d.time().minute(), d.time().second())) : d;
}

// Whether a label is to send: never sent, or its stamp (the moment the text its factory holds was
// taken) not later than its last update, to the second. A text taken in the very second of its
// update may have been read before it.
bool A_envoyer(const QDateTime& envoi, const QDateTime& mise_a_jour) {
    // With an update at 10:00:05, a stamp of 10:00:05.800 still leaves the label to send, both
    // being cut to 10:00:05; a stamp of 10:00:06 makes it already sent. The validity test comes
    // first because a label without a stamp has no date to compare.
    return !envoi.isValid() || A_la_seconde(envoi) <= A_la_seconde(mise_a_jour);
}

// A LIKE pattern for the texts that begin with `debut`, its wildcards escaped by "\".
QString Motif_debut(const QString& debut) {
    // "A_1" gives "A\_1%". The backslash is escaped too, or one typed by the user would change the
    // meaning of the character after it. The pattern only works with the escape clause that
    // Requete_etiquettes writes beside its placeholder.
    QString m;
    for (const QChar c : debut) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) m += QLatin1Char('\\');
        m += c;
    }
    return m + QLatin1Char('%');
}

// When each label of the open factory was last sent, by code and language: one statement on the
// label-scale table (the formulation schema's when the labels come from it, the own one else).
QHash<QString, QDateTime> Dates_envoi_etiquettes() {
    QHash<QString, QDateTime> dates;
    // The origin decides the connection, the table and the form of the factory code together; the
    // three must stay matched. Remplit_listes_etiquettes makes the same test to build its lookup
    // key.
    const bool orben = usine.TYPE_ORIGINE_ETIQ == QLatin1String("ORBEN");
    platform::Connexion_ptr base;
    Requete_liee r;
    if (orben) {
        base = foundation::OraDatabaseOrigEtiq;
        r = {QStringLiteral("Select CODE_ETIQUETTE, LANGUE, DATE_ENVOI from VESTRIM_ECHELLE_ETIQ where CODE_USINE = ?"),
             {usine.CODE_USINE_ORBEN.toInt()}};
    } else {
        base = foundation::Base_fichier_active() ? foundation::base_usines : foundation::connexion_usines;
        // The own table is keyed by the factory's number, as the label stamps write it.
        r = {QStringLiteral("Select CODE_ETIQUETTE, LANGUE, DATE_ENVOI from ECHELLE_ETIQUETTE where CODE_USINE = ?"),
             {int(factories::CODE_USINE)}};
    }
    auto resultat = Lit(r, base);
    // Without a result the map stays empty, so the caller finds no date for any label and puts
    // them all in the list to send.
    if (!resultat) return dates;
    for (; !resultat->Fin(); resultat->Suivant()) {
        const auto d = formula::Date(resultat->Valeur(2));
        // A row without a readable date is left out, which makes its label count as never sent.
        if (!d) continue;
        // The key is code, tab, language, both trimmed, exactly as Remplit_listes_etiquettes
        // rebuilds it; a change on one side alone would make the lookups miss. If two rows share a
        // key, the last one read replaces the other.
        dates.insert(formula::Texte(resultat->Valeur(0)).trimmed() + QLatin1Char('\t') +
                         formula::Texte(resultat->Valeur(1)).trimmed(),
                     *d);
    }
    return dates;
}

// A date value of a list row. The bases give ISO texts ("yyyy-MM-dd HH:mm:ss") or dates; the ISO
// text is read by hand, a list of thousands of rows being read at each refresh.
QDateTime Date_ligne(const QVariant& valeur) {
    if (valeur.typeId() == QMetaType::QString) {
        int c[6];
        // Champs_iso splits the text into year, month, day, hour, minute and second. Fields that
        // do not form a valid date-time fall through to the general conversion below.
        if (formula::Champs_iso(valeur.toString(), c)) {
            const QDateTime d(QDate(c[0], c[1], c[2]), QTime(c[3], c[4], c[5]));
            if (d.isValid()) return d;
        }
    }
    // A value that is no date becomes an invalid QDateTime, which the lines show as blanks.
    return formula::Date(valeur).value_or(QDateTime());
}

// The dates of the formula list as its lines write them ("dd/MM/yyyy HH:mm:ss", empty for none).
// Every local date-time built asks the system's time zone again (a system call each): an ISO text
// of a day on which the clock does not change is written from its own digits, which is what its
// date-time would show; any other value goes through Date_ligne.
QString Texte_date_liste(const QVariant& valeur) {
    if (valeur.typeId() == QMetaType::QString) {
        const QString t = valeur.toString();
        int c[6];
        // Years of four digits: the written form of the others is the date-time's to say.
        if (formula::Champs_iso_locaux(t, c) && c[0] >= 1000) {
            // Only a text of 19 characters carries a time; for a shorter one the time digits are
            // written as zeros, so that "2024-03-05" shows "05/03/2024 00:00:00".
            const auto h = [&](int k) { return t.size() == 19 ? t[k] : QChar(u'0'); };
            // Picks the digits by position: "2024-03-05 14:07:09" gives "05/03/2024 14:07:09". The
            // result must keep these 19 characters, the width of the date field that is read back
            // from the line.
            const QChar ecrit[19] = {t[8], t[9],  u'/',  t[5], t[6],  u'/',  t[0], t[1],  t[2], t[3],
                                     u' ', h(11), h(12), u':', h(14), h(15), u':', h(17), h(18)};
            return QString(ecrit, 19);
        }
    }
    const QDateTime d = Date_ligne(valeur);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

// Surrounding blanks are ignored and the decimal sign is the point, whatever the system's
// language: "12.5" is a number, "12,5" is not. An empty text is not a number either, so the caller
// tests for it separately.
bool Est_nombre(const QString& texte) {
    bool ok = false;
    texte.trimmed().toDouble(&ok);
    return ok;
}

}  // namespace

// Replaces the reader used by Remplit_listes_etiquettes. An empty function is accepted: the name
// is then left as read, since the reader is tested before each call.
void Fixe_nom_produit_etiquette(Nom_produit_etiquette lecteur) { nom_produit_etiquette = std::move(lecteur); }

// The result is placed in the statement as it stands, a sort clause not being something a
// placeholder can hold. Versions come in descending order, so a formula's highest version precedes
// its others when the earlier sort keys are equal. The date sorted on is the one Liste_formules
// shows for the same state.
QString Tri_formules(Etat_production etat, bool tri_par_code) {
    if (tri_par_code) return QStringLiteral("SP.NR,VE_NR DESC");
    return etat == Etat_production::A_produire ? QStringLiteral("ST_PFO.DT_VAN DESC,SP.NR,VE_NR DESC")
                                               : QStringLiteral("ST_PFO.DT_PD DESC,SP.NR,VE_NR DESC");
}

Requete_liee Requete_formules(Etat_production etat, const QString& tri, bool etudes, const QString& uid,
                              const QString& site, const QDate& aujourdhui) {
    const QString u = Prefixe(uid);
    QString sql =
        QStringLiteral("SELECT SP_TAAL.DESCR, SP.NR, ST_PFO.VE_NR, ST_PFO.VE_NR_TOON,ST_PFO.DT_VAN,ST_PFO.DT_PD") +
        QStringLiteral(" from ") + u + QStringLiteral("SP, ") + u + QStringLiteral("ST_PFO, ") + u +
        QStringLiteral("SP_TAAL") + QStringLiteral(" where SP.NR = ST_PFO.SP_NR");
    // Without `etudes` the list is narrowed to the formulas whose TO_INT is 1; with it no
    // condition is set on that column.
    if (!etudes) sql += QStringLiteral(" and SP.TO_INT = 1");
    sql += QStringLiteral(" AND SP.NR = SP_TAAL.SP_NR AND TAAL_CODE = 'FR' AND SP.SY_NR = ? ");
    using foundation::Formate_to_date;
    // For 15/03/2024: "A_produire" keeps versions never produced and validated after 15/03/2023;
    // "Depuis_un_mois" those produced after 15/02/2024 and validated after 15/12/2023;
    // "Depuis_un_an" those produced after 15/03/2023 and validated after 15/12/2022. The
    // validation limit lies further back than the production one, to leave time between the two.
    // The comparisons are strict, and a day missing from the target month becomes its last day.
    switch (etat) {
        case Etat_production::A_produire:
            sql += QStringLiteral(" AND ST_PFO.DT_PD is NULL AND ST_PFO.DT_VAN > ") +
                   Formate_to_date(aujourdhui.addYears(-1));
            break;
        case Etat_production::Depuis_un_mois:
            sql += QStringLiteral(" AND ST_PFO.DT_PD is NOT NULL AND ST_PFO.DT_PD > ") +
                   Formate_to_date(aujourdhui.addMonths(-1)) + QStringLiteral(" AND ST_PFO.DT_VAN > ") +
                   Formate_to_date(aujourdhui.addMonths(-3));
            break;
        case Etat_production::Depuis_un_an:
            sql += QStringLiteral(" AND ST_PFO.DT_PD is NOT NULL AND ST_PFO.DT_PD > ") +
                   Formate_to_date(aujourdhui.addYears(-1)) + QStringLiteral(" AND ST_PFO.DT_VAN > ") +
                   Formate_to_date(aujourdhui.addMonths(-15));
            break;
    }
    sql += QStringLiteral(" ORDER BY ") + tri;
    // The site is the single "?" of the statement; the dates are already written into its text. A
    // further placeholder needs its value added here in the same order.
    return {sql, {foundation::Texte_lie(site)}};
}

QStringList Liste_formules(Etat_production etat, const QString& tri, bool etudes, QStringList* descriptions) {
    const Requete_liee r =
        Requete_formules(etat, tri, etudes, usine.UID_ORIGINE, usine.CODE_USINE_ORBEN, platform::Aujourdhui());
    Ecrit_journal(QStringLiteral("Lancement de la requète :") + platform::Requete_lisible(r.sql, r.valeurs));
    QStringList lignes;
    // Cleared before the statement runs, so that a failure leaves no descriptions from an earlier
    // filling beside an empty list.
    if (descriptions) descriptions->clear();
    auto resultat = Lit(r, foundation::OraDatabaseOrig);
    if (!resultat) return lignes;
    Ecrit_journal(QStringLiteral("Requete exécutée !"));
    const bool a_produire = etat == Etat_production::A_produire;
    for (; !resultat->Fin(); resultat->Suivant()) {
        Ligne_formule l;
        l.description = formula::Texte(resultat->Valeur(0));
        l.numero = formula::Texte(resultat->Valeur(1));
        l.version_interne = formula::Texte(resultat->Valeur(2));
        l.version_affichee = formula::Texte(resultat->Valeur(3));
        // Columns are read by their position in Requete_formules: 4 is DT_VAN, 5 is DT_PD.
        // Changing the order of that select means changing these indexes. `l.date` stays unset
        // because this overload takes the date as text.
        lignes << Ligne_liste_formules(l, Texte_date_liste(resultat->Valeur(a_produire ? 4 : 5)));
        // Added in step with the line, so that one index serves both lists.
        if (descriptions) *descriptions << l.description;
    }
    Ecrit_journal(QStringLiteral("Requete terminée !"));
    return lignes;
}

// The sort columns all appear in the select of Requete_etiquettes, as a "select distinct"
// requires; NomP is the alias given there to the product name. An option other than 1, 2 or 3
// sorts by last update, newest first.
QString Tri_etiquettes(int option) {
    switch (option) {
        case 1: return QStringLiteral("order by LL.TXT");
        case 2: return QStringLiteral("order by LB.SP_NR");
        case 3: return QStringLiteral("order by NomP");
        default: return QStringLiteral("order by LB.DT_UPD DESC");
    }
}

Requete_liee Requete_etiquettes(const QString& uid, const QString& site, bool vrac_brelox, const QString& code_sequence,
                                const QString& tri) {
    // The label line table is joined once per section needed: LL for 10004, whose text is read as
    // the product code, LL1 for 10001, the product name, and LL2 for 10008 when `vrac_brelox` is
    // set. These are inner joins, so a label lacking one of the sections gives no row.
    const QString u = Prefixe(uid);
    QVariantList valeurs;
    QString sql =
        QStringLiteral("SELECT distinct LL.ST_LBL_NR,LL.TXT,LB.SP_NR,LB.FO_VE_NR_PD,LB.DT_UPD,LB.NR,PF.VE_NR") +
        QStringLiteral(",LL1.TXT as NomP,LB.TAAL_CODE,LL.LBL_SEC_TYPE_NR ") + QStringLiteral(" from ") + u +
        QStringLiteral("LBL_TAAL LT,") + u + QStringLiteral("ST_LBL_LN LL,") + u + QStringLiteral("ST_LBL LB,") + u +
        QStringLiteral("SP SP,") + u + QStringLiteral("ST_LBL_LN LL1,") + u + QStringLiteral("ST_PFO PF ");
    // The flag is tested twice because the table belongs to the "from" part and its conditions to
    // the "where" part; LL2 joined without those conditions would multiply the rows.
    if (vrac_brelox) sql += QStringLiteral(",") + u + QStringLiteral("ST_LBL_LN LL2");
    sql += QStringLiteral(
        " where LT.ST_LBL_NR_CURR <> 0 and LT.ST_LBL_NR_CURR is not NULL  and LT.ST_LBL_NR_CURR = LL.ST_LBL_NR and "
        "LT.ST_LBL_NR_CURR = LB.NR and LL.TXT is not Null and LL.LBL_SEC_TYPE_NR = 10004 and LB.SP_NR = SP.NR  and "
        "SP.SY_NR = ? and SP.LA <> 0  and PF.SP_NR = LB.SP_NR  and PF.VE_NR = LB.FO_VE_NR_PD  and LL1.ST_LBL_NR = "
        "LL.ST_LBL_NR and LL1.LBL_SEC_TYPE_NR = 10001 ");
    valeurs << foundation::Texte_lie(site);
    if (vrac_brelox)
        sql += QStringLiteral(" and LL2.ST_LBL_NR = LL.ST_LBL_NR and LL2.LBL_SEC_TYPE_NR = 10008 and LL2.TXT = 'S'");
    if (!code_sequence.isEmpty()) {
        // Typed by the user: bound, its wildcards escaped, so that it only ever matches a beginning.
        sql += QStringLiteral(" and SP.SEQ like ? escape '\\' ");
        // Appended after the site, in the order of the "?" marks; the two would be exchanged if
        // the conditions were moved without their values.
        valeurs << Motif_debut(code_sequence);
    }
    sql += QLatin1Char(' ') + tri;
    return {sql, valeurs};
}

bool Formule_du_site(const QString& numero_formule, const QString& site) {
    const QString n = numero_formule.trimmed();
    if (n.isEmpty()) return false;
    // "12000345" has eight characters and gives "12"; "1234567" gives "1", and so does "12345"
    // through the short case. The comparison is between texts, so a site written with a leading
    // zero would not equal one without.
    const QString debut = n.size() < 7 ? n.left(1) : n.left(n.size() - 6);
    return debut == site.trimmed();
}

namespace {

// Now on the clock of the label stamps: the formulation server's when the labels come from it (read
// in whole seconds: never later than it is), else the workstation's.
QDateTime Heure_des_envois() {
    if (usine.TYPE_ORIGINE_ETIQ == QLatin1String("ORBEN") &&
        (foundation::OraDatabaseOrig || foundation::OraDatabaseOrigEtiq)) {
        try {
            const QDateTime serveur = foundation::Renvoie_date_serveur();
            // An invalid answer, like an error, falls through to the workstation's clock, so the
            // caller still gets a time.
            if (serveur.isValid()) return serveur;
        } catch (const platform::Erreur_base& e) {
            Ecrit_journal(QStringLiteral("Date du serveur illisible : ") + e.description);
        }
    }
    return platform::Maintenant();
}

}  // namespace

bool Remplit_listes_etiquettes(const QString& code_sequence, const QString& tri, Listes_etiquettes& listes) {
    listes = {};
    // Taken before the statement runs: a label updated while the rows are being read then has an
    // update no earlier than this moment, and remains to send even if it is stamped with it.
    const QDateTime lecture = Heure_des_envois();
    const Requete_liee r =
        Requete_etiquettes(usine.UID_ORIGINE, usine.CODE_USINE_ORBEN, usine.ETIQ_VRAC_BRELOX, code_sequence, tri);
    Ecrit_journal(platform::Requete_lisible(r.sql, r.valeurs));
    Ecrit_journal(QStringLiteral("Requète avant exécution"));
    if (foundation::mode_debogage &&
        !platform::Ecrit_fichier_windows(foundation::REP_TEMP + QStringLiteral("REQUETE.TXT"),
                                         {platform::Requete_lisible(r.sql, r.valeurs)}))
        Ecrit_journal(QStringLiteral("REQUETE.TXT non écrit : ") + platform::Erreur_ecriture());
    auto resultat = Lit(r, foundation::OraDatabaseOrigEtiq);
    // No message box here, Lit having journaled the failure. The lists were emptied on entry, so
    // the caller gets nothing left over from an earlier reading.
    if (!resultat) return false;
    Ecrit_journal(QStringLiteral("Requète exécutée"));
    try {
        // Loaded once before the rows are walked, which spares a statement per label.
        const QHash<QString, QDateTime> envois = Dates_envoi_etiquettes();
        const bool orben = usine.TYPE_ORIGINE_ETIQ == QLatin1String("ORBEN");
        for (; !resultat->Fin(); resultat->Suivant()) {
            Ligne_etiquette l;
            l.code_produit = formula::Texte(resultat->Valeur(QStringLiteral("TXT"))).trimmed();
            l.numero_formule = formula::Texte(resultat->Valeur(QStringLiteral("SP_NR"))).trimmed();
            l.langue = formula::Texte(resultat->Valeur(QStringLiteral("TAAL_CODE"))).trimmed();
            // A label without a product code, or whose formula number belongs to another site,
            // goes to neither list.
            if (l.code_produit.isEmpty() || !Formule_du_site(l.numero_formule, usine.CODE_USINE_ORBEN)) continue;
            l.nom_produit = formula::Texte(resultat->Valeur(QStringLiteral("NomP")));
            // The name section may be blank or hold a mere number; the installed reader is then
            // asked for the name by the label's own number, NR. Without a reader the section's
            // text stays.
            if ((l.nom_produit.trimmed().isEmpty() || Est_nombre(l.nom_produit)) && nom_produit_etiquette)
                l.nom_produit = nom_produit_etiquette(formula::Texte(resultat->Valeur(QStringLiteral("NR"))));
            l.mise_a_jour = Date_ligne(resultat->Valeur(QStringLiteral("DT_UPD")));
            l.numero_etiquette = formula::Texte(resultat->Valeur(QStringLiteral("ST_LBL_NR")));
            l.version_produite = formula::Texte(resultat->Valeur(QStringLiteral("VE_NR")));
            // Must equal the key made by Dates_envoi_etiquettes. In the factory's own table the
            // code is looked up by its first 10 characters: "ABCDEFGHIJKL" is sought as
            // "ABCDEFGHIJ".
            const QString cle = (orben ? l.code_produit : l.code_produit.left(10)) + QLatin1Char('\t') + l.langue;
            // A key that is absent yields an invalid date, which A_envoyer takes as never sent.
            const QDateTime envoi = envois.value(cle);
            const bool a_envoyer = A_envoyer(envoi, l.mise_a_jour);
            (a_envoyer ? listes.a_envoyer : listes.deja_envoyees) << Ligne_liste_etiquettes(l);
        }
    } catch (const platform::Erreur_base& e) {
        // Rows already sorted into the lists are discarded, so that a reading broken off halfway
        // is not taken for a complete one.
        listes = {};
        Ecrit_journal(QStringLiteral("Erreur en rafraichissant les étiquettes : ") + e.description);
        platform::MsgBox(
            QStringLiteral("Impossible de visualiser la liste des étiquettes !\nChaque étiquette doit avoir "
                           "une section 10004 avec le code produit associé !"));
        return false;
    }
    Ecrit_journal(QStringLiteral("Etiquettes rafraichies"));
    listes.lecture = lecture;
    return true;
}

// The two statements return their columns in different orders: description, number, date, code by
// date, but description, code, number otherwise. Liste_mp reads them by position and follows the
// same split. Nothing is bound, the only outside text being the schema owner.
Requete_liee Requete_mp(Tri_mp tri, const QString& uid) {
    const QString u = Prefixe(uid);
    if (tri == Tri_mp::Date)
        return {QStringLiteral("Select GS_TAAL.DESCR,MX_GS.GS_NR,MX_GS.DT_UPD,GS.CODE from ") + u +
                    QStringLiteral("MX_GS,") + u + QStringLiteral("GS_TAAL,") + u +
                    QStringLiteral("GS where GS_TAAL.GS_NR = MX_GS.GS_NR and MX_GS.DT_UPD is not Null  and "
                                   "GS_TAAL.TAAL_CODE = 'FR' and MX_GS.GS_NR = GS.NR order by MX_GS.DT_UPD Desc"),
                {}};
    return {QStringLiteral("SELECT Distinct GS_TAAL.DESCR, GS.CODE,GS.NR from ") + u + QStringLiteral("GS_TAAL, ") + u +
                QStringLiteral("GS where GS.NR = GS_TAAL.GS_NR and GS_TAAL.TAAL_CODE = 'FR' and GS.LA <> 0 order by ") +
                (tri == Tri_mp::Code ? QStringLiteral("GS.CODE") : QStringLiteral("GS_TAAL.DESCR")),
            {}};
}

QStringList Liste_mp(Tri_mp tri) {
    QStringList lignes;
    auto resultat = Lit(Requete_mp(tri, usine.UID_ORIGINE), foundation::OraDatabaseOrigMp);
    if (!resultat) return lignes;
    // By code or name the rows are already distinct and carry no date, so they become lines
    // directly, with the date field blank.
    if (tri != Tri_mp::Date) {
        for (; !resultat->Fin(); resultat->Suivant())
            lignes << Ligne_liste_mp(formula::Texte(resultat->Valeur(0)), formula::Texte(resultat->Valeur(1)),
                                     QString(), formula::Texte(resultat->Valeur(2)));
        return lignes;
    }
    // Newest first: a raw material already listed is skipped, found by bisection in the sorted
    // list of those listed.
    std::vector<QString> deja;
    for (; !resultat->Fin(); resultat->Suivant()) {
        const QString numero = formula::Texte(resultat->Valeur(1)).trimmed();
        // `deja` is kept in text order, which need not be numeric order since only equality
        // matters. For the numbers 30, 10, 30, the first two are inserted to give 10, 30, and the
        // third is found and skipped. The row kept is the latest update because the statement
        // sorts by date, newest first.
        const auto place = std::lower_bound(deja.begin(), deja.end(), numero);
        if (place != deja.end() && *place == numero) continue;
        // Inserting at the place found keeps the list sorted, without which the next bisection
        // could miss a number.
        deja.insert(place, numero);
        const QDateTime date = Date_ligne(resultat->Valeur(2));
        lignes << Ligne_liste_mp(formula::Texte(resultat->Valeur(0)), formula::Texte(resultat->Valeur(3)),
                                 date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString(),
                                 numero);
    }
    return lignes;
}

// Cuts at the first ".": "F12.LLB" gives "LLB", "A.B.C" gives "B.C", and "F12." gives an empty
// extension. Liste_fichiers_formules cuts the same name at the same point to find its stem.
QString Extension_fichiers(const QString& nom, const QString& format) {
    const int point = nom.indexOf(QLatin1Char('.'));
    if (!nom.isEmpty() && point >= 0) return nom.mid(point + 1);
    return format;
}

namespace {
// Qt matches the name filter without regard to case, so "a.llb" is found for the extension "LLB".
// Folders are left out, and a folder that does not exist gives an empty list.
QFileInfoList Fichiers(const QString& dossier, const QString& extension) {
    QDir d(dossier);
    d.setNameFilters({QStringLiteral("*.") + extension});
    d.setFilter(QDir::Files);
    d.setSorting(QDir::Name | QDir::IgnoreCase);
    return d.entryInfoList();
}
// Removes the extension and its dot by length, so the case of the file's extension does not
// matter: "AB.llb" with "LLB" keeps 6 - 3 - 1 = 2 characters. The name must end with that
// extension, as the filter in Fichiers ensures.
QString Sans_extension(const QString& nom, const QString& extension) {
    return nom.left(nom.size() - extension.size() - 1);
}
}  // namespace

QStringList Liste_fichiers_formules(const QString& dossier, const QString& extension, const QString& nom,
                                    int& selection) {
    QStringList lignes;
    selection = -1;
    for (const QFileInfo& f : Fichiers(dossier, extension))
        lignes << Ligne_fichier_formule(Sans_extension(f.fileName(), extension));
    if (!nom.isEmpty()) {
        // The name box may hold an extension; what stands before its first "." is compared, in
        // upper case, with the stem at the start of each line. The loop below stops at the first
        // match.
        const QString cherche = nom.section(QLatin1Char('.'), 0, 0).toUpper();
        for (int i = 0; i < lignes.size() && selection < 0; ++i)
            if (lignes[i].left(30).trimmed().toUpper() == cherche) selection = i;
    }
    return lignes;
}

QStringList Liste_fichiers_etiquettes(const QString& dossier, const QString& extension, QStringList* fichiers) {
    QStringList lignes;
    if (fichiers) fichiers->clear();
    for (const QFileInfo& f : Fichiers(dossier, extension)) {
        const auto contenu = platform::Lit_lignes_windows(f.filePath());
        // An unreadable or empty file is skipped before either list grows, which keeps `fichiers`
        // aligned with the lines.
        if (!contenu || contenu->isEmpty()) continue;
        const QString premiere = contenu->first();
        QString second;
        const QString nom = f.fileName().toUpper();
        // The end of the name tells how the first line is divided: by tabs for LLB, where
        // "A\tB\tC" gives "B"; at the first comma for ETI, where "123,NOM,X" gives "NOM,X", later
        // commas included. With another ending, or without a separator, the second field stays
        // empty.
        if (nom.endsWith(QLatin1String("LLB"))) {
            second = premiere.section(QLatin1Char('\t'), 1, 1);
        } else if (nom.endsWith(QLatin1String("ETI"))) {
            const int virgule = premiere.indexOf(QLatin1Char(','));
            if (virgule >= 0) second = premiere.mid(virgule + 1);
        }
        lignes << Ligne_fichier_etiquette(Sans_extension(f.fileName(), extension), second);
        if (fichiers) *fichiers << f.fileName();
    }
    return lignes;
}

namespace {
// A formula found among the active ones wins. One found only by the wider search still returns its
// number, with a warning in the message; when neither is found the number is empty, which is how a
// caller recognises an unknown code.
Resultat_recherche Resultat(const QString& trouve_actives, const QString& trouve_toutes, const QString& inconnu) {
    if (!trouve_actives.isEmpty())
        return {QStringLiteral("Code orben de cette formule : ") + trouve_actives, trouve_actives};
    if (!trouve_toutes.isEmpty())
        return {QStringLiteral("Code orben de cette formule : ") + trouve_toutes +
                    QStringLiteral("\n(ATTENTION : formule inactive !)"),
                trouve_toutes};
    return {inconnu, QString()};
}
}  // namespace

Resultat_recherche Recherche_code_usine(const QString& code) {
    const QString actives = formula::Renvoie_formule_par_code_usine(code);
    // The second search, which also covers inactive formulas, runs only when the first found
    // nothing, so an active formula is never reported as inactive.
    return Resultat(actives, actives.isEmpty() ? formula::Renvoie_formule_par_code_usine(code, true) : QString(),
                    QStringLiteral("Code usine inconnu dans ORBEN !"));
}

Resultat_recherche Recherche_code_gestion(const QString& code) {
    // Same two steps as Recherche_code_usine, with the management code as the key.
    const QString actives = formula::Renvoie_formule_par_code_gestion(code);
    return Resultat(actives, actives.isEmpty() ? formula::Renvoie_formule_par_code_gestion(code, true) : QString(),
                    QStringLiteral("Code gestion inconnu dans ORBEN !"));
}

}  // namespace transfer
