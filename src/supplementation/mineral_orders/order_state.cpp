/*
 * Gathers what is known of one order line, and corrects its formula codes while the order program
 * has not analysed it. The reading goes from the line in TRF_CMD to its mineral line, then to the
 * supplementation's name and creation date, and last to the exchange folders, where the label's
 * request and answer are found by file name. That last step depends on fields set by the earlier
 * ones. The correction checks the codes, asks the user, then writes under a condition and reads
 * the line again when nothing was written.
 */
#include "supplementation/mineral_orders/order_state.h"

#include <QDir>
#include <QFileInfo>

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "formula/supplementation/archiving.h"
#include "formula/supplementation/supplementation.h"
#include "foundation/databases/query_runner.h"
#include "label_delivery/label_platform/exchange.h"
#include "label_delivery/label_platform/platform_answer.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "supplementation/mineral_orders/mineral_orders.h"

namespace supplementation {
namespace {

using foundation::Texte_lie;
using platform::Boutons;
using platform::Icone;
using platform::MsgBox;

// Stays in place when the trace folder exists but no request file is found, unlike the unset
// value, which means that there is no folder to look in.
const QString aucune_demande = QStringLiteral("Aucune demande d'étiquette faite");
// How far after the order a mineral order's request may have been made, in days.
constexpr int delai_demande_minerale = 15;

// A column of the row as text ("" when the base has no such column).
QString Champ(const platform::Resultat& r, const QString& nom) {
    // Trimming lets a padded column compare equal to a plain text: "1 " counts as "1" in the tests
    // on ETAT_TRF_ORBEN.
    return r.A_champ(nom) ? formula::Texte(r.Valeur(nom)).trimmed() : QString();
}

// A quantity as the boxes show it: a number written plainly, any other text as it is.
QString Quantite(const platform::Resultat& r, const QString& nom) {
    if (!r.A_champ(nom)) return {};
    const QVariant v = r.Valeur(nom);
    return platform::IsNumeric(v) ? label_delivery::Nombre_simple(platform::Valeur_numerique(v))
                                  : formula::Texte(v).trimmed();
}

QString Date_texte(const QVariant& valeur) {
    const auto d = formula::Date(valeur);
    return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The moment told is the file's last modification, not a date read inside it, so a file written
// again later shows the later time.
QString Moment_fichier(const QString& chemin) {
    return QFileInfo(chemin).lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Only the characters 0 to 9 pass: an empty text, "-5", "1.5" and "1 2" all fail.
bool Chiffres(const QString& texte) {
    if (texte.isEmpty()) return false;
    for (const QChar c : texte)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// An empty folder stays empty instead of becoming "/", so that the caller can still tell that none
// is set.
QString Avec_barre(const QString& dossier) {
    return dossier.isEmpty() || dossier.endsWith(QLatin1Char('/')) ? dossier : dossier + QLatin1Char('/');
}

}  // namespace

// Works on a local state and moves it into etat only at the end: after Echec or Introuvable the
// caller's etat is unchanged. Echec has been told to the user, Introuvable has not.
Lecture_commande Lit_etat_commande(const QString& commande, const QString& ligne, Etat_commande& etat) {
    const platform::Connexion_ptr base = formula::Base_commandes();
    if (!base) {
        Signale_echec(QStringLiteral("La base des commandes ne peut être ouverte !"));
        return Lecture_commande::Echec;
    }
    Etat_commande e;
    e.commande = commande.trimmed();
    e.ligne = ligne.trimmed();
    const QVariant cde = Texte_lie(e.commande);
    const QVariant cdl = e.ligne.toLongLong();
    try {
        platform::Resultat_ptr r;
        foundation::Execute_requete(QStringLiteral("Select * from TRF_CMD where CDE = ? and CDL = ?"), {cde, cdl}, base,
                                    &r);
        if (!r || r->Fin()) return Lecture_commande::Introuvable;
        e.usine = Champ(*r, QStringLiteral("USI"));
        // A date that cannot be read becomes an invalid one, which later stops the search for the
        // label files.
        e.date = formula::Date(r->Valeur(QStringLiteral("DAT_CDE"))).value_or(QDateTime());
        e.code = Champ(*r, QStringLiteral("ART"));
        e.libelle = Champ(*r, QStringLiteral("ART_LIB"));
        e.frm = Champ(*r, QStringLiteral("FRM"));
        e.cod_art_usi = Champ(*r, QStringLiteral("COD_ART_USI"));
        e.quantite = Quantite(*r, QStringLiteral("QTE_CDE"));
        e.supplementation = Champ(*r, QStringLiteral("SPL"));
        // Any value other than "1", Null included, counts as not analysed.
        e.analysee = Champ(*r, QStringLiteral("ETAT_TRF_ORBEN")) == QLatin1String("1");
        // The first result is closed and released before r receives the second one.
        r->Ferme();
        r.reset();
        // CDL_MEL of a mineral line holds the CDL of its product line. Only the first mineral line
        // found is kept; without one the order is not marked as mineral.
        foundation::Execute_requete(QStringLiteral("Select * from TRF_CMD where CDE = ? and CDL_MEL = ?"), {cde, cdl},
                                    base, &r);
        if (r && !r->Fin()) {
            e.minerale = true;
            e.code_mineral = Champ(*r, QStringLiteral("ART"));
            e.libelle_mineral = Champ(*r, QStringLiteral("ART_LIB"));
            e.quantite_mineral = Quantite(*r, QStringLiteral("QTE_CDE"));
        }
    } catch (const platform::Erreur_base& x) {
        Signale_echec(QStringLiteral("Impossible de lire la commande ") + e.commande + QStringLiteral(" : ") +
                      x.description);
        return Lecture_commande::Echec;
    }
    if (!e.supplementation.isEmpty()) {
        e.nom_supplementation = formula::Renvoie_nom_supplementation(e.supplementation);
        // The table's name cannot be bound and is joined to the text, while the two codes are
        // bound. Without a table name, or without a matching row, the creation date is simply not
        // filled in.
        if (!factories::table_form_suppl.isEmpty())
            if (auto r = formula::Lit_formulation(QStringLiteral("Select DATE_CREATION from ") +
                                                      factories::table_form_suppl +
                                                      QStringLiteral(" where CODE_USINE_BASE = ? and "
                                                                     "CODE_SUPPLEMENTATION = ?"),
                                                  {Texte_lie(e.frm), Texte_lie(e.supplementation)});
                r && !r->Fin())
                e.date_creation = Date_texte(r->Valeur(0));
    }
    // Must come last: it reads the supplementation, the mineral mark, the product code and the
    // date just stored in e.
    Lit_etat_etiquette(factories::usine.CHEMIN_TAVLIN, factories::usine.CODE_USINE_ORBEN.trimmed(), e);
    etat = std::move(e);
    return Lecture_commande::Trouvee;
}

// Gives the first matching file in name order, ignoring case, or "" when the folder is empty,
// missing or holds no match. What stands between the given beginning and ".xml" is free.
QString Premier_fichier_echange(const QString& dossier, const QString& debut) {
    if (dossier.isEmpty()) return {};
    const QDir d(dossier);
    // The added 4 is the length of ".xml": it keeps the beginning and the extension from
    // overlapping, so a beginning of 9 characters needs a name of at least 13.
    for (const QString& nom : d.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (nom.size() >= debut.size() + 4 && nom.startsWith(debut, Qt::CaseInsensitive) &&
            nom.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            return d.filePath(nom);
    return {};
}

// The two texts have three kinds of result: unset when there is no trace folder, empty when the
// order has neither supplementation nor mineral and so no label to follow, and otherwise a
// sentence for the user.
void Lit_etat_etiquette(const QString& tavlin, const QString& site, Etat_commande& etat) {
    etat.demande_etiquette.reset();
    etat.retour_etiquette.reset();
    const QString dossier = Avec_barre(tavlin);
    if (dossier.isEmpty() || !QFileInfo(dossier + QStringLiteral("in/trace")).isDir()) return;
    if (etat.supplementation.isEmpty() && !etat.minerale) {
        etat.demande_etiquette = etat.retour_etiquette = QString();
        return;
    }
    etat.demande_etiquette = aucune_demande;
    etat.retour_etiquette = QStringLiteral("Pas de réponse");
    // The folders searched are named from the order's date; without one the two default sentences
    // stand.
    if (!etat.date.isValid()) return;
    const QString traces = dossier + QStringLiteral("in/trace/");
    // Both the month folder and the beginning of the name may change during the search for the
    // request, and the answer is then sought with their last values.
    QString mois = label_delivery::Nom_dossier_mois(etat.date.date());
    QString debut, trace;
    if (!etat.supplementation.isEmpty()) {
        // A supplementation takes precedence over a mineral line. With site "7", code "1200" and
        // supplementation "45", files beginning "7_1200+45" are sought first, then "7_120045".
        debut = site + QLatin1Char('_') + etat.code + QLatin1Char('+') + etat.supplementation;
        trace = Premier_fichier_echange(traces + mois, debut);
        if (trace.isEmpty()) {
            debut = site + QLatin1Char('_') + etat.code + etat.supplementation;
            trace = Premier_fichier_echange(traces + mois, debut);
        }
    } else {
        debut = site + QLatin1Char('_') + Code_etiquette_commande(etat.commande, etat.ligne);
        trace = Premier_fichier_echange(traces + mois, debut);
        if (trace.isEmpty()) {
            // The request may have been made well after the order, so an order of 20 March is
            // sought again in the folder for 4 April. If both dates give the same folder, the
            // second search finds nothing more.
            mois = label_delivery::Nom_dossier_mois(etat.date.date().addDays(delai_demande_minerale));
            trace = Premier_fichier_echange(traces + mois, debut);
        }
    }
    if (!trace.isEmpty())
        etat.demande_etiquette = QStringLiteral("Demande étiquette faite le ") + Moment_fichier(trace);
    // The answer is sought even when no request was found, so the two sentences are independent of
    // each other. The number in brackets is obtained from the answer file itself.
    const QString reponse = Premier_fichier_echange(dossier + QStringLiteral("out/") + mois, debut);
    if (!reponse.isEmpty())
        etat.retour_etiquette =
            QStringLiteral("Etiquette kelpo traitée le ") + Moment_fichier(reponse) + QStringLiteral(" (") +
            QString::number(label_delivery::Renvoie_id_historique_etiquette(reponse)) + QLatin1Char(')');
}

// An empty result means that both codes are accepted. FRM is checked first and only one refusal is
// given at a time: " 120 " passes once trimmed, "12a" is refused as not numeric.
QString Refus_codes_formule(const QString& frm, const QString& cod_art_usi) {
    const QString f = frm.trimmed(), c = cod_art_usi.trimmed();
    if (f.isEmpty()) return QStringLiteral("Le code formule FRM ne peut pas être vide !");
    if (!Chiffres(f)) return QStringLiteral("Saisissez un code formule FRM numérique !");
    if (c.isEmpty()) return QStringLiteral("Le code formule COD_ART_USI ne peut pas être vide !");
    if (!Chiffres(c)) return QStringLiteral("Saisissez un code formule COD_ART_USI numérique !");
    return {};
}

Issue_correction Corrige_codes_formule(const QString& commande, const QString& ligne, const QString& frm,
                                       const QString& cod_art_usi) {
    // Checked before the question, so that the user is not asked to confirm codes that would be
    // refused.
    if (const QString refus = Refus_codes_formule(frm, cod_art_usi); !refus.isEmpty()) {
        MsgBox(refus, Boutons::Ok, Icone::Exclamation);
        return Issue_correction::Refusee;
    }
    if (MsgBox(QStringLiteral("Voulez-vous enregistrer ces codes formule dans QIR ?"), Boutons::OuiNon,
               Icone::Question) != platform::Reponse::Oui)
        return Issue_correction::Abandonnee;
    const platform::Connexion_ptr base = formula::Base_commandes();
    QString analysee;  // what the user is told of a line the order program analysed meanwhile
    try {
        // Thrown inside the try so that a base that cannot be opened is told by the same message
        // as a refused statement.
        if (!base)
            throw platform::Erreur_base(platform::erreurs_base::connexion_fermee,
                                        QStringLiteral("la base des commandes ne peut être ouverte"));
        // The same key serves the update and the reading that may follow it, so both concern the
        // same line.
        const QVariantList cle{Texte_lie(commande.trimmed()), ligne.trimmed().toLongLong()};
        // Only a line the order program has not analysed: one it analysed (since it was shown,
        // while the question waited) was analysed on its codes as they stand, and will not be
        // analysed again on new ones.
        const QString sql = QStringLiteral(
            "Update TRF_CMD set FRM = ?,COD_ART_USI = ? where CDE = ? and CDL = ? and (ETAT_TRF_ORBEN is null or "
            "ETAT_TRF_ORBEN <> '1')");
        // The values follow the order of the question marks: the two codes, then the order and the
        // line. The statement tests Null apart because in SQL a comparison of Null with <> '1' is
        // not true, and such a line would never be updated.
        const QVariantList valeurs = QVariantList{Texte_lie(frm.trimmed()), Texte_lie(cod_art_usi.trimmed())} + cle;
        // None written: the line no longer there, analysed, or (MariaDB, MySQL) written again as it was.
        if (foundation::Execute_requete(sql, valeurs, base) < 1) {
            platform::Resultat_ptr r;
            foundation::Execute_requete(
                QStringLiteral("Select FRM, COD_ART_USI, ETAT_TRF_ORBEN from TRF_CMD where CDE = ? and CDL = ?"), cle,
                base, &r);
            // No row at all means that the line has gone: one was expected and none was written.
            if (!r || r->Fin()) throw foundation::Erreur_lignes(sql, valeurs, 0, 1);
            // The codes quoted are those now in the base, on which the analysis was made. If the
            // line is there and not analysed, nothing is noted and the correction counts as done.
            if (Champ(*r, QStringLiteral("ETAT_TRF_ORBEN")) == QLatin1String("1"))
                analysee = QStringLiteral("La ligne ") + ligne.trimmed() + QStringLiteral(" de la commande ") +
                           commande.trimmed() +
                           QStringLiteral(
                               " a été entièrement analysée par Moskevar entre-temps, sur ses codes "
                               "formule ") +
                           Champ(*r, QStringLiteral("FRM")) + QStringLiteral(" / ") +
                           Champ(*r, QStringLiteral("COD_ART_USI")) +
                           QStringLiteral(" : ils ne sont pas modifiés dans QIR.");
        }
    } catch (const platform::Erreur_base& e) {
        Signale_echec(QStringLiteral("Les codes formule n'ont pas été enregistrés dans QIR : ") + e.description);
        return Issue_correction::Echec;
    }
    // Told after the base work is over, and in place of the success message, since the user's
    // codes were not written.
    if (!analysee.isEmpty()) {
        MsgBox(analysee, Boutons::Ok, Icone::Exclamation);
        return Issue_correction::Analysee;
    }
    MsgBox(QStringLiteral("Données enregistrées dans QIR !"));
    return Issue_correction::Faite;
}

}  // namespace supplementation
