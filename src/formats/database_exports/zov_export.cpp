/*
 * Sends the formulas held in formula::formules_lues into the ZOV base and, on request, writes a
 * KAPLUND file for those committed. Transfert_RJE_BRULVEN reads the RJE file and passes its count
 * to Exporte_formules_ZOV, which checks a formula and gathers its Envoi_ZOV before opening the
 * transaction that Ecrit_version_ZOV fills. The serial number travels through the shared
 * numero_serie_envoi, so it must be settled before the loop, where Reference_envoi reads it. A
 * refusal or a database error concerns one formula, and the loop goes on to the next.
 */
#include "formats/database_exports/zov_export.h"

#include <QDate>
#include <QMap>
#include <cmath>
#include <vector>

#include "factories/record/factory_record.h"
#include "formats/database_exports/export_common.h"
#include "formats/drivers/format_driver.h"
#include "formula/formulation/versions.h"
#include "formula/labels/stored_labels.h"
#include "formula/rje/rje_file.h"
#include "formula/sent_list/sent_list.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config_io.h"
#include "platform/database/transaction.h"
#include "platform/system/clock.h"
#include "platform/system/file_names.h"
#include "platform/text/ini_profile.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace formats {
namespace {

using formula::Type_formule;
using foundation::Ecrit_journal;

QString Date_serveur() { return platform::Aujourdhui().toString(QStringLiteral("yyyyMMdd")); }

// Statements go straight to the ZOV connection, each journaled with its values in place. A row
// inserted is written, or the version's transaction fails; the deletes of a version's earlier
// rows, the procedure and the update of the article take whatever rows there are.
void Execute_ZOV(platform::Connexion& base, const QString& sql, const QVariantList& valeurs = {}) {
    // Journaled before it runs, so that a statement that throws still leaves its text in the
    // journal, without the closing line that follows a success.
    Ecrit_journal(QStringLiteral("Requete : ") + platform::Requete_lisible(sql, valeurs));
    const long lignes = base.Execute(sql, valeurs);
    // The test ignores case and stops at the verb, so it covers both "Insert into FORMULEQ" and
    // "insert CMARQ_FAB". A statement starting with anything else, even a blank, would escape the
    // row check.
    if (sql.startsWith(QLatin1String("insert"), Qt::CaseInsensitive))
        foundation::Verifie_lignes(lignes, 1, sql, valeurs);
    Ecrit_journal(QStringLiteral("Requete exécutée"));
}

// The first row of a query, by upper-case column name; nothing when it has none.
std::optional<QVariantMap> Premiere_ligne(platform::Connexion& base, const QString& sql, const QVariantList& valeurs) {
    Ecrit_journal(QStringLiteral("Requete : ") + platform::Requete_lisible(sql, valeurs));
    auto r = base.Requete(sql, valeurs);
    if (r->Fin()) return std::nullopt;
    QVariantMap ligne;
    // Callers must look columns up in upper case: CMPRS_id is found under CMPRS_ID. Any other
    // spelling gives an invalid QVariant, not an error.
    for (int i = 0; i < r->Nb_champs(); ++i) ligne.insert(r->Nom_champ(i).toUpper(), r->Valeur(i));
    return ligne;
}

// Serves for finished products and raw materials alike: both are looked up in CM_ARTICLEQ by
// CMARQ_id.
std::optional<QVariantMap> Article(platform::Connexion& base, const QString& code) {
    return Premiere_ligne(base, QStringLiteral("select * from CM_ARTICLEQ where CMARQ_id = ?"), {code});
}

// The batch unit and minimum of the manufacturing settings by manufacturing site; nothing for a
// site ZOV is not told about.
std::optional<int> Unite_fabrication(const QString& lieu, const QString& presentation) {
    // One figure serves as both unit and minimum. Only U5 looks at the presentation: FA and GR
    // give 2500, any other gives 1000.
    if (lieu == QLatin1String("U4") || lieu == QLatin1String("U8")) return 1000;
    if (lieu == QLatin1String("U5"))
        return presentation == QLatin1String("FA") || presentation == QLatin1String("GR") ? 2500 : 1000;
    if (lieu == QLatin1String("U6")) return 2000;
    if (lieu == QLatin1String("U9")) return 20;
    // The caller turns this into 0 in both columns plus a warning; the formula is still sent.
    return std::nullopt;
}

// The result is null when neither the argument nor AdoConnectionDest holds a connection, so it
// must be tested before use.
platform::Connexion_ptr Connexion_ZOV(const platform::Connexion_ptr& base) {
    return base ? base : foundation::AdoConnectionDest;
}


// What one formula's send to ZOV is made of, read before its transaction opens.
struct Envoi_ZOV {
    QString code;                         // the article: the management code, trimmed
    QString presentation;                 // CMPRS_id
    QVariant version_arh;                 // the article's archive version
    QString lieu;                         // its manufacturing site, "U8" for the sites beginning with "B"
    QMap<QString, QVariant> versions_mp;  // each raw material's archive version
    int32_t version_interne = 0;
    // Bound as a number in FORMULEQ but as text in FORMULEH.
    int32_t etiquette = -1;
    QString reference;
    QString date;
};

// The first raw material of the formula that ZOV does not know, if any; the archive versions of
// those it knows go into `versions_mp`.
std::optional<QString> Matiere_inconnue(platform::Connexion& base, const Type_formule& f,
                                        QMap<QString, QVariant>& versions_mp) {
    // Formula lines are numbered from 1, so the last index is nb_lignes itself.
    for (int i = 1; i <= f.nb_lignes; ++i) {
        const QString& code = f.lignes[i].code_usine_mp;
        // A raw material that comes back on another line is not queried twice.
        if (versions_mp.contains(code)) continue;
        const auto article = Article(base, code);
        // The map is then only partly filled, which does not matter because the caller drops the
        // formula along with its Envoi_ZOV.
        if (!article) return code;
        versions_mp.insert(code, article->value(QStringLiteral("CMARQ_VERSION_ARH")));
    }
    return std::nullopt;
}

// Everything one formula writes, in ZOV's order; the caller holds the transaction. What the user
// must be told goes into `avertissements`, shown once the formula is safe.
void Ecrit_version_ZOV(const platform::Connexion_ptr& connexion, const Type_formule& f, const Envoi_ZOV& e,
                       QStringList& avertissements) {
    // The statements use the plain reference; the shared pointer is kept as the parameter because
    // Renvoie_id_nutriment_ZOV takes one.
    platform::Connexion& base = *connexion;
    const QString& code = e.code;
    const int version = f.indice_version;
    const QString& date = e.date;

    // The current formula: every version up to 49, only this one from 50 on; the version's history.
    const QString selon_version = version > 49 ? QStringLiteral(" and FRMEC_version = ?") : QString();
    // The key must hold as many values as the condition has marks. Version 12 binds the code alone
    // and clears the article's rows of every version, those from 50 on included; version 50 binds
    // the code and 50, and leaves the other versions in place.
    QVariantList cle{code};
    if (version > 49) cle << version;
    Execute_ZOV(base, QStringLiteral("delete FORMULEQ_MP where CMARQ_id = ?") + selon_version, cle);
    Execute_ZOV(base, QStringLiteral("delete from FORMULEQ_NUTRIMENT where CMARQ_id = ?") + selon_version, cle);
    Execute_ZOV(base, QStringLiteral("delete FORMULEQ where CMARQ_id = ?") + selon_version, cle);
    // History rows are narrowed by the archive version too, so those written under an earlier
    // archive version of the article remain. The order of the values follows the marks of the
    // three deletes below.
    const QVariantList cle_h{code, version, e.version_arh};
    Execute_ZOV(base,
                QStringLiteral("delete FORMULEH_MP where CMARH_id = ? and FRMEC_version = ? and CMARH_version = ?"),
                cle_h);
    Execute_ZOV(
        base,
        QStringLiteral("delete from FORMULEH_NUTRIMENT where CMARH_id = ? and FRMEC_version = ? and CMARH_version = ?"),
        cle_h);
    Execute_ZOV(base, QStringLiteral("delete FORMULEH where CMARH_id = ? and FRMEC_version = ? and CMARH_version = ?"),
                cle_h);

    // A raw material on several lines takes the cells 0, 1, ... of the current formula (its rows of
    // the version were all deleted above, so counting here gives what ZOV would tell).
    QMap<QString, int> cellules;
    for (int i = 1; i <= f.nb_lignes; ++i) {
        const auto& l = f.lignes[i];
        // A new counter starts at 0 and the postfix ++ yields the value before the increment:
        // lines A, B, A get the cells 0, 0, 1.
        const int cellule = cellules[l.code_usine_mp]++;
        Execute_ZOV(base,
                    QStringLiteral("insert into FORMULEQ_MP(CMARQ_id,FRMEC_version,FRMMP_CMARQ_id,FRMMP_cellule,"
                                   "FRMMP_code_format,FRMMP_taux_incorporation,FRMMP_prix) values (?,?,?,?,?,?,0)"),
                    {code, version, l.code_usine_mp, cellule, l.numero_mp, Nombre_lie(l.pourcentage)});
    }

    // Settings the article already has are left as they are, even if its site or presentation has
    // changed since.
    if (!Premiere_ligne(base, QStringLiteral("select * from CMARQ_FAB where CMARQ_id = ?"), {code})) {
        const auto unite = Unite_fabrication(e.lieu, e.presentation);
        if (!unite)
            avertissements << QStringLiteral("ATTENTION, l'usine de fabrication est ") + e.lieu +
                                  QStringLiteral(", signalez le au ZOV !");
        Execute_ZOV(base,
                    QStringLiteral("insert CMARQ_FAB (CMARQ_id, CMARF_coef_peremption, CMARF_unite_fabr,"
                                   "CMARF_mini_fabr) values (?,1,?,?)"),
                    {code, unite.value_or(0), unite.value_or(0)});
    }

    Ecrit_journal(QStringLiteral("Avant insertion FORMULEQ"));
    // Only the last character of the site is read as the factory number: U8 gives 8. An empty
    // site, or one that does not end in a digit, gives 0.
    Execute_ZOV(base,
                QStringLiteral("Insert into FORMULEQ(CMARQ_id,FRMEC_version,FRMEC_etiquette,FRMEC_date_creation,"
                               "FRMEC_date_maj,FRMEC_usine,FRMEC_ref,FRMEC_version_ORBEN) values (?,?,?,?,?,?,?,?)"),
                {code, version, e.etiquette, date, date, e.lieu.right(1).toInt(), e.reference, e.version_interne});

    // The interface row: the factory's flag cleared at every send.
    if (version < 50) {
        // The row is looked for first to choose between insert and update. The insert names no
        // columns, so its five values depend on the column order of the table.
        if (!Premiere_ligne(base,
                            QStringLiteral("select * from FORMULEQ_INTERF where CMARQ_id = ? and FRMEC_version = ?"),
                            {code, version}))
            Execute_ZOV(base, QStringLiteral("insert FORMULEQ_INTERF values (?,?,NULL,?,?)"),
                        {code, version, date, e.reference});
        else
            Execute_ZOV(base,
                        QStringLiteral("update FORMULEQ_INTERF set FRMIN_top_usine = NULL,FRMIN_date_transfert = ?"
                                       ",FRMEC_ref = ? where CMARQ_id = ? and FRMEC_version = ?"),
                        {date, e.reference, code, version});
    }

    // Each raw material is recorded with the archive version read before the transaction. The map
    // is keyed by code_usine_mp, the same code Matiere_inconnue used to fill it, so every line
    // finds its entry.
    for (int i = 1; i <= f.nb_lignes; ++i) {
        const auto& l = f.lignes[i];
        Execute_ZOV(base,
                    QStringLiteral("insert into FORMULEH_MP(CMARH_id,CMARH_version,FRMEC_version,FRMMP_CMARH_id,"
                                   "FRMMP_CMARH_version,FRMMP_cellule,FRMMP_code_format,"
                                   "FRMMP_taux_incorporation,FRMMP_prix) values (?,?,?,?,?,0,?,?,0)"),
                    {code, e.version_arh, version, l.code_usine_mp, e.versions_mp.value(l.code_usine_mp), l.numero_mp,
                     Nombre_lie(l.pourcentage)});
    }

    // Runs on the connection that holds the transaction, once the raw materials of both tables are
    // in and before the FORMULEH row is written.
    Execute_ZOV(base,
                QStringLiteral("Execute DORVAKQL_NT.ZOV.dbo.versionformule_update @CMARQ_id = ?,"
                               "@CMARH_version = ?,@CMARQ_version_formule = ?"),
                {code, e.version_arh, version});
    // The article is found here by its factory code in CMARQ_refbase, whereas the statements
    // around it use the management code.
    Execute_ZOV(base, QStringLiteral("Update CM_ARTICLEQ set CMARQ_version_formule = ? where CMARQ_refbase = ?"),
                {version, f.code_usine});
    Execute_ZOV(base,
                QStringLiteral("Insert into FORMULEH(CMARH_id,CMARH_version,FRMEC_version,FRMEC_etiquette,"
                               "FRMEC_date_creation,FRMEC_date_maj,FRMEC_version_ORBEN) values (?,?,?,?,?,?,?)"),
                {code, e.version_arh, version, QString::number(e.etiquette), date, date, e.version_interne});

    for (int i = 1; i <= f.nb_nutriments; ++i) {
        const auto& nu = f.nutriments[i];
        // A nutrient without a number cannot be looked up. The value is compared exactly, so a
        // tiny one such as 0.0001 is still sent.
        if (nu.numero_nutriment == 0 || nu.valeur == 0) continue;
        // The transaction's own connection is passed on; left out, the lookup would fall back on
        // AdoConnectionDest, which need not be the same one.
        const QString id = Renvoie_id_nutriment_ZOV(nu, connexion);
        // Such an identifier is only shown to the user after the commit; it is still inserted,
        // being bound as a value.
        if (id.contains(QLatin1Char('\''))) avertissements << id;
        // A nutrient ZOV does not know is left out without a message, and the formula goes without
        // it.
        if (id.isEmpty()) continue;
        Execute_ZOV(base,
                    QStringLiteral("insert into FORMULEQ_NUTRIMENT(CMARQ_id,FRMEC_version,CMNUT_id,"
                                   "CMNUT_code_format,FRMNT_teneur,FRMNT_garantie) values(?,?,?,?,?,?)"),
                    {code, version, id, nu.numero_nutriment, Nombre_lie(nu.valeur), Nombre_lie(nu.valeur)});
        Execute_ZOV(
            base,
            QStringLiteral("insert into FORMULEH_NUTRIMENT(CMARH_id,CMARH_version,FRMEC_version,CMNUT_id,"
                           "CMNUT_code_format,FRMNT_teneur,FRMNT_garantie) values(?,?,?,?,?,?,?)"),
            {code, e.version_arh, version, id, nu.numero_nutriment, Nombre_lie(nu.valeur), Nombre_lie(nu.valeur)});
    }
}

}  // namespace

// 0 means "no serial number", so typing 0 has the same effect as leaving the box empty or
// cancelling it.
int16_t Demande_numero_serie() {
    // Nobody answers in the unattended mode: the send goes without a serial number.
    if (platform::Messages_silencieux()) return 0;
    for (;;) {
        // With no box set, the question counts as cancelled, which also ends the loop.
        const std::optional<QString> saisie =
            Saisie_numero_serie ? Saisie_numero_serie(invite_numero_serie) : std::nullopt;
        const QString texte = saisie.value_or(QString()).trimmed();
        if (texte.isEmpty()) return 0;
        bool nombre = false;
        const double valeur = QString(texte).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&nombre);
        if (!nombre || !std::isfinite(valeur)) {
            platform::MsgBox(QStringLiteral("Vous devez saisir un numérique !"));
        } else if (valeur > 32000) {
            platform::MsgBox(QStringLiteral("Le n° de série ne doit pas dépasser 32000 !"));
        } else if (valeur < 0) {
            platform::MsgBox(QStringLiteral("Le n° de série ne peut pas être négatif !"));
        } else {
            // The range is tested before rounding, so 32000.4 and -0.4 are refused. 12.5 gives 13,
            // as lround takes halves away from zero. The result fits int16_t, which ends at 32767.
            return static_cast<int16_t>(std::lround(valeur));
        }
    }
}

// Serial number 12 gives "12"; with none, a send on 5 March 2024 gives "20240305".
QString Reference_envoi() { return numero_serie_envoi != 0 ? QString::number(numero_serie_envoi) : Date_serveur(); }

void Exporte_formules_base_BRULVEN() {}

void Transfert_RJE_BRULVEN(const QString& chemin, bool kaplund, const platform::Connexion_ptr& base,
                           const Suivi_livraison& suivi) {
    // The file is read before the kind of base is tested, so it is loaded even when nothing is
    // exported.
    int16_t nb = formula::Decharge_fichier_rje(chemin);
    if (factories::usine.TYPE_BASE_BRULVEN == 1) {
        Exporte_formules_base_BRULVEN();
        return;
    }
    // The count stored includes formulas skipped for a wrong total, an unknown article or a
    // database error; only those with an unknown raw material are taken off.
    formula::nb_elements_envoyes = Exporte_formules_ZOV(nb, kaplund, base, suivi);
}

QString Renvoie_id_nutriment_ZOV(const formula::Type_nutriment& nutriment, const platform::Connexion_ptr& base_) {
    const platform::Connexion_ptr base = Connexion_ZOV(base_);
    // The management code of the factory picks the column the nutrient number is compared with, so
    // the same number can give another identifier at U8 than elsewhere.
    const QString& gestion = factories::usine.CODE_USINE_GESTION;
    const QString sql = QStringLiteral("Select CMNUT_id from CM_NUTRIMENT where ") +
                        (gestion == QLatin1String("U8") ? QStringLiteral("CMNUT_no_formulation_super = ?")
                                                        : QStringLiteral("CMNUT_no_formulation_aliment = ?"));
    const QVariantList valeurs{nutriment.numero_nutriment};
    Ecrit_journal(QStringLiteral("Usine ") + gestion + QStringLiteral(" : ") + platform::Requete_lisible(sql, valeurs));
    // The query is journaled even without a connection; the caller then gets the same empty text
    // as for an unknown nutrient.
    if (!base) return {};
    auto r = base->Requete(sql, valeurs);
    if (r->Fin()) return {};
    const QString id = r->Valeur(0).toString();
    Ecrit_journal(QStringLiteral("Nutriment =  ") + id);
    return id;
}

int16_t Exporte_formules_ZOV(int16_t& nb_formules, bool kaplund, const platform::Connexion_ptr& base_,
                             const Suivi_livraison& suivi) {
    const platform::Connexion_ptr base = Connexion_ZOV(base_);
    auto& formules = formula::formules_lues;
    // The count is capped at the size of the array, so that formules[n] stays in range. It is the
    // caller's variable, which therefore sees the cap and the later removals.
    nb_formules = static_cast<int16_t>(std::min<std::size_t>(nb_formules, formules.size()));

    const QString site = factories::usine.CODE_USINE_ORBEN;
    // Reset at each send, so that the number of an earlier grouped send is not used again. The
    // question depends on the count before any refusal: two formulas of which one is then removed
    // still carry the number.
    numero_serie_envoi = 0;
    if (nb_formules >= 2 &&
        (site == QLatin1String("601") || site == QLatin1String("602") || site == QLatin1String("605")))
        numero_serie_envoi = Demande_numero_serie();

    for (int n = 0; n < nb_formules;) {
        Type_formule& f = formules[n];
        const int courant = n;
        try {
            // Tested for each formula, so a closed base gives one message per formula through the
            // catch below.
            if (!base || !base->Ouverte())
                throw platform::Erreur_base(platform::erreurs_base::connexion_fermee,
                                            QStringLiteral("La base ZOV n'est pas ouverte."));
            Envoi_ZOV e;
            // This check comes before the total and the article, so a formula with an unknown raw
            // material is removed even if it would also fail those.
            if (const auto manquante = Matiere_inconnue(*base, f, e.versions_mp)) {
                platform::MsgBox_silencieux(QStringLiteral("ATTENTION, la mp ") + *manquante +
                                            QStringLiteral(" n'existe pas dans le ZOV !"));
                platform::MsgBox_silencieux(QStringLiteral("Je ne peux pas envoyer la formule ") + f.nom +
                                            QStringLiteral(" !"));
                // The next formula slides into index n, so n must not advance. With three formulas
                // and the second removed, the third moves from index 1+1 to 1 and the count drops
                // to 2. f no longer refers to the refused formula after this.
                formules.erase(formules.begin() + n);
                --nb_formules;
                continue;
            }
            // Advancing here lets each later continue move on to the next formula, which stays
            // counted.
            ++n;

            const double total = Total_formule(f);
            if (!Total_a_100(total, 500)) {
                platform::MsgBox_silencieux(Message_total(f, total));
                continue;
            }
            const auto article = Article(*base, f.code_gestion);
            if (!article) {
                platform::MsgBox_silencieux(
                    f.code_gestion + QStringLiteral(" : Mauvais code formule, créez ce produit auparavant "
                                                    "dans la Gescom de DORVAK !"),
                    platform::Boutons::Ok, platform::Icone::Exclamation);
                continue;
            }
            e.code = f.code_gestion.trimmed();
            e.presentation = article->value(QStringLiteral("CMPRS_ID")).toString().trimmed();
            e.version_arh = article->value(QStringLiteral("CMARQ_VERSION_ARH"));
            e.lieu = article->value(QStringLiteral("CMARQ_LIEU_FABR")).toString().trimmed();
            // A site such as "B2" thus gets the batch unit of U8, 1000, and the factory number 8.
            if (e.lieu.startsWith(QLatin1Char('B'))) e.lieu = QStringLiteral("U8");
            e.version_interne = formula::Renvoie_version_interne(f.numero, f.indice_version);
            e.etiquette = formula::Renvoie_etiquette_courante(QString::number(f.numero), f.indice_version);
            e.reference = Reference_envoi();
            e.date = Date_serveur();

            QStringList avertissements;
            platform::Transaction transaction(*base);
            Ecrit_version_ZOV(base, f, e, avertissements);
            transaction.Valide();
            // The delivery is followed up before any box waits for the user.
            Note_livree(f);
            if (suivi) suivi(f);
            for (const QString& a : avertissements) platform::MsgBox_silencieux(a);
            // A file that cannot be written is said by the writer; the rows went anyway.
            if (kaplund) static_cast<void>(Ecrit_fichier_KAPLUND(f));
        } catch (const platform::Erreur_base& erreur_base) {
            // An error raised before the ++n above, by the connection test or a raw material
            // lookup, would otherwise retry the same formula for ever.
            if (n == courant) ++n;
            // The password is masked once, before the text goes to both the journal and the box.
            const QString erreur = platform::Masque_mot_de_passe(erreur_base.description);
            Ecrit_journal(QStringLiteral("Erreur requète !!! ") + QString::number(erreur_base.numero) +
                          QStringLiteral(" : ") + erreur);
            platform::MsgBox_silencieux(QStringLiteral("Impossible d'envoyer la formule ") + f.nom +
                                            QStringLiteral(" (") + f.code_gestion +
                                            QStringLiteral(") : rien n'a été écrit pour elle dans le ZOV, qui garde la "
                                                           "version qu'il avait.\n") +
                                            erreur,
                                        platform::Boutons::Ok, platform::Icone::Exclamation);
        }
    }
    return nb_formules;
}

QString Nom_fichier_KAPLUND(const Type_formule& f) {
    // The management code comes from the formulation base: cleaned, it names a file of the KAPLUND
    // folder and no other.
    return QStringLiteral("formule_") + platform::Nom_fichier_nettoye(f.code_gestion) + QLatin1Char('_') +
           QString::number(f.indice_version) + QStringLiteral(".txt");
}

// The first line carries the formula's name and ends with a tab; each raw material line carries
// its management code and percentage. QString::number writes a point whatever the locale, with up
// to 15 significant digits: 12.5 gives "12.5".
QStringList Lignes_KAPLUND(const Type_formule& f) {
    const QString debut = f.code_gestion + QLatin1Char('\t') + QString::number(f.indice_version) + QLatin1Char('\t');
    QStringList lignes{debut + f.nom + QLatin1Char('\t')};
    for (int i = 1; i <= f.nb_lignes; ++i)
        lignes << debut + f.lignes[i].code_gestion_mp + QLatin1Char('\t') +
                      QString::number(f.lignes[i].pourcentage, 'g', 15);
    return lignes;
}

QString Dossier_KAPLUND() {
    // A copy, because replace below changes the text in place and must not touch the shared
    // setting.
    QString partage = partage_kaplund;
    if (partage.isEmpty())
        partage = platform::Lit_chaine_profil(foundation::Chemin_fichier_ini(), QStringLiteral("SITE"),
                                              QStringLiteral("PARTAGE_KAPLUND"))
                      .trimmed();
    // Without this exit, a missing share would give the relative path programmes/kaplund/ under
    // the current directory.
    if (partage.isEmpty()) return {};
    return platform::Avec_separateur_final(partage.replace(QLatin1Char('\\'), QLatin1Char('/'))) +
           QStringLiteral("programmes/kaplund/");
}

bool Ecrit_fichier_KAPLUND(const Type_formule& f) {
    const QString dossier = Dossier_KAPLUND();
    // With no share set no write is attempted, and the user gets the same message as for a failed
    // write.
    if (!dossier.isEmpty() && platform::Ecrit_fichier_windows(dossier + Nom_fichier_KAPLUND(f), Lignes_KAPLUND(f)))
        return true;
    platform::MsgBox_silencieux(
        QStringLiteral("Impossible de créer le fichier (") + Nom_fichier_KAPLUND(f) +
            QStringLiteral(") pour KAPLUND. La formule ne sera donc pas exportée vers KAPLUND."),
        platform::Boutons::Ok, platform::Icone::Aucune, QStringLiteral("Envoi KAPLUND"));
    return false;
}

}  // namespace formats
