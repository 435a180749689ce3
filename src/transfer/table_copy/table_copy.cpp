/*
 * Copies a fixed list of supplementation and label tables from one database to another, then can
 * recompute the base codes held in the destination. Each table is described by its key, its
 * columns and the form of each value, and one generic routine turns that description into SQL. A
 * table is copied in its own transaction, and a database error is written in its report instead of
 * stopping the tables after it. The correction runs separately on the destination and borrows the
 * global factory record for its look-ups, so nothing else may rely on that record meanwhile. The
 * message functions turn both reports into the text shown.
 */
#include "transfer/table_copy/table_copy.h"

#include <map>

#include "factories/record/factory_record.h"
#include "formula/codes/administrative_codes.h"
#include "formula/formulation/formulation_query.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/databases/query_runner.h"
#include "platform/database/transaction.h"
#include "platform/text/format.h"

namespace transfer {
namespace {

using F = Forme_valeur;
namespace t = foundation::tables_maker;

// Null and empty become the same empty text, so one isEmpty test in the callers covers both.
QString Texte(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The quotes belong to the constant because it is pasted into the SQL, not bound. Its order of
// day, month, year and time must stay that of Texte_date_copie.
const QString format_to_date = QStringLiteral("'DD/MM/YYYY HH24:MI:SS'");

// One list serves both the supplemented formulas and their archive, so a column added here is read
// and inserted for both tables.
std::vector<Colonne_copiee> Colonnes_form_suppl() {
    return {{"CODE_USINE", F::Brut},
            {"CODE_ORBEN_BASE", F::Texte},
            {"CODE_SUPPLEMENTATION", F::Texte},
            {"NOM_FORMULE_SUPPLEMENTEE", F::Texte},
            {"CODE_GESCOM", F::Texte},
            {"CODE_FORMULE_USINE", F::Texte},
            {"DATE_CREATION", F::Date},
            {"ACTIVE", F::Brut},
            {"CODE_USINE_BASE", F::Texte},
            {"DATE_DERNIERE_COMMANDE", F::Date},
            {"CODE_GESCOM_BASE", F::Texte},
            {"NOM_FORMULE_SUPPLEMENTEE_USINE", F::Texte},
            {"CODE_ETIQUETTE", F::Texte},
            {"VERSION_ORBEN", F::Numerique}};
}

// The value of a row's column, by name whatever its case; Null when the row has no such column.
QVariant Champ(const platform::Resultat& r, const QString& nom) { return r.A_champ(nom) ? r.Valeur(nom) : QVariant(); }

// Whether the destination already holds the row's key.
bool Existe_dans_destination(const platform::Connexion_ptr& destination, const Table_copiee& table,
                             const platform::Resultat& ligne) {
    // Only the table and column names are pasted in, and they come from the constants of
    // Tables_copiees; the row's values are bound.
    QString sql = QStringLiteral("Select * from ") + table.nom + QStringLiteral(" where ");
    QVariantList valeurs;
    bool premiere = true;
    for (const QString& cle : table.cle) {
        if (!premiere) sql += QStringLiteral(" and ");
        premiere = false;
        const QVariant lue = Champ(ligne, cle);
        // The key holds names without their forms, so the date column is recognised by its name
        // and compared as a date.
        if (cle == QStringLiteral("DATE_CREATION")) {
            const auto date = formula::Date(lue);
            // In SQL "= Null" never holds, so without this branch an undated row would never be
            // found and would be inserted again at each copy. No placeholder is written and no
            // value is added, which keeps the two aligned.
            if (!date) {
                sql += cle + QStringLiteral(" is Null");
                continue;
            }
            sql += cle + QStringLiteral(" = To_date(?,") + format_to_date + QLatin1Char(')');
            valeurs << Texte_date_copie(*date);
        } else if (cle == QStringLiteral("CODE_USINE")) {
            // The site is bound as read and the other keys go through Texte_lie, just as Insere
            // binds them (forms Brut and Texte). If the two differed, a row copied earlier might
            // not be recognised.
            sql += cle + QStringLiteral(" = ?");
            valeurs << lue;
        } else {
            sql += cle + QStringLiteral(" = ?");
            valeurs << foundation::Texte_lie(Texte(lue));
        }
    }
    platform::Resultat_ptr r;
    foundation::Execute_requete(sql, valeurs, destination, &r);
    // Only the presence of a row counts; its other columns are not compared. No result at all is
    // taken as "not there".
    return r && !r->Fin();
}

// Builds the column names, the markers and the bound values side by side from the table's
// description. A column that the source lacks is still named, with the value that its form gives
// to Null.
void Insere(const platform::Connexion_ptr& destination, const Table_copiee& table, const platform::Resultat& ligne) {
    QStringList noms, marques;
    QVariantList valeurs;
    for (const Colonne_copiee& c : table.colonnes) {
        QString marque;
        const QVariant v = Valeur_copiee(Champ(ligne, c.nom), c.forme, marque);
        noms << c.nom;
        marques << marque;
        // A marker without "?" is a literal Null and takes no value. For a label scale with every
        // field filled except ECHELLE, that makes 8 names, 8 markers and 7 values.
        if (marque.contains(QLatin1Char('?'))) valeurs << v;
    }
    foundation::Execute_requete_lignes(QStringLiteral("Insert into ") + table.nom + QLatin1Char('(') +
                                           noms.join(QLatin1Char(',')) + QStringLiteral(") values (") +
                                           marques.join(QLatin1Char(',')) + QLatin1Char(')'),
                                       valeurs, destination);
}

// Copies one table and never lets a database error out: the error goes into the report. With a
// key, rows are looked up first and any failing insert gives up the whole table; without one, each
// row is tried under its own save point.
Bilan_table Copie_table(const platform::Connexion_ptr& source, const platform::Connexion_ptr& destination,
                        const Table_copiee& table) {
    Bilan_table bilan;
    bilan.table = table.nom;
    try {
        // Valide is reached only once every row has been handled; an error leaves this block
        // before it.
        platform::Transaction transaction(*destination);
        platform::Resultat_ptr r;
        // The whole source table is read, whatever the site of its rows.
        foundation::Execute_requete(QStringLiteral("Select * from ") + table.nom, source, &r);
        for (; r && !r->Fin(); r->Suivant()) {
            // A row whose required column is missing, Null or blank is passed over and appears in
            // neither count.
            if (!table.colonne_requise.isEmpty() && Texte(Champ(*r, table.colonne_requise)).trimmed().isEmpty())
                continue;
            if (table.cle.isEmpty()) {
                // The destination's unique key refuses a row it already holds: that refusal undoes
                // only its own row.
                try {
                    // The save point lives inside the inner try, so it is gone before the refusal
                    // is counted. The row counts as copied only after Valide, so it cannot fall
                    // into both counts.
                    platform::Point_de_sauvegarde point(*destination);
                    Insere(destination, table, *r);
                    point.Valide();
                    ++bilan.copiees;
                } catch (const platform::Erreur_base&) {
                    ++bilan.refusees;
                }
                continue;
            }
            // A row already there is left as it is, neither updated nor counted. The test runs on
            // the connection that inserts, so when the source holds the same key twice the second
            // row finds the first and is skipped.
            if (Existe_dans_destination(destination, table, *r)) continue;
            Insere(destination, table, *r);
            ++bilan.copiees;
        }
        r.reset();
        transaction.Valide();
    } catch (const platform::Erreur_base& e) {
        // Rows counted before the error were not validated, so the report must not announce them.
        bilan.copiees = 0;
        bilan.refusees = 0;
        bilan.erreur = e.description;
    }
    return bilan;
}

}  // namespace

// The tables in the order they are copied, supplementations ahead of their details. The list is
// built at the first call and lives until the program ends, so callers may keep the reference.
const std::vector<Table_copiee>& Tables_copiees() {
    // The last two arguments are left out by the ordinary tables. The label scale has to pass
    // "false" explicitly to reach the required column that follows.
    const auto table = [](const QString& nom, const QStringList& cle, std::vector<Colonne_copiee> colonnes,
                          bool erreurs = false, const QString& requise = QString()) {
        return Table_copiee{nom, cle, std::move(colonnes), erreurs, requise};
    };
    // The error tables come in two shapes, one identified by CODE_SUPPL and the other by
    // CODE_COMMANDE, hence separate lists for the errors and for their message lines.
    const std::vector<Colonne_copiee> erreur_suppl = {
        {"CODE_USINE", F::Brut}, {"CODE_SUPPL", F::Texte}, {"DATE_ERREUR", F::Date}};
    const std::vector<Colonne_copiee> erreur_cde = {
        {"CODE_USINE", F::Brut}, {"CODE_COMMANDE", F::Texte}, {"DATE_ERREUR", F::Date}};
    const std::vector<Colonne_copiee> message_suppl = {
        {"CODE_USINE", F::Brut}, {"CODE_SUPPL", F::Texte}, {"NO_LIGNE", F::Brut}, {"TEXTE", F::Texte}};
    const std::vector<Colonne_copiee> message_cde = {
        {"CODE_USINE", F::Brut}, {"CODE_COMMANDE", F::Texte}, {"NO_LIGNE", F::Brut}, {"TEXTE", F::Texte}};
    // An empty key is what sends a table through the save points of Copie_table, and the flag set
    // to true makes its copy optional. Here the same six tables have both; a new entry must choose
    // each one knowingly.
    static const std::vector<Table_copiee> tables = {
        table(t::suppl, {"CODE_USINE", "CODE_SUPPLEMENTATION"},
              {{"CODE_USINE", F::Brut},
               {"CODE_SUPPLEMENTATION", F::Texte},
               {"NOM_SUPPLEMENTATION", F::Texte},
               {"DATE_CREATION", F::Date},
               {"MEDICAMENTEUSE", F::Numerique},
               {"NEGOCE", F::Numerique}}),
        table(t::detail_suppl, {"CODE_USINE", "CODE_SUPPLEMENTATION", "CODE_MP"},
              {{"CODE_USINE", F::Brut},
               {"CODE_SUPPLEMENTATION", F::Texte},
               {"CODE_MP", F::Texte},
               {"POURCENTAGE_MP", F::Pourcentage},
               {"NOM_MP", F::Texte}}),
        table(t::form_suppl, {"CODE_USINE", "CODE_GESCOM"}, Colonnes_form_suppl()),
        table(t::form_suppl_arch, {"CODE_USINE", "CODE_GESCOM", "DATE_CREATION"}, Colonnes_form_suppl()),
        table(t::echelle_etiq, {"CODE_USINE", "CODE_ETIQUETTE"},
              {{"CODE_USINE", F::Brut},
               {"CODE_ETIQUETTE", F::Texte},
               {"ECHELLE", F::Nombre_ou_null},
               {"COULEUR", F::Texte},
               {"MASQUE", F::Nombre_ou_null},
               {"DATE_ENVOI", F::Date},
               {"LANGUE", F::Texte},
               {"ENVOI_COMMERCIAUX", F::Numerique}},
              false, QStringLiteral("CODE_ETIQUETTE")),
        table(t::erreur_suppl, {}, erreur_suppl, true),
        table(t::erreur_cde_suppl, {}, erreur_cde, true),
        table(t::erreur_cde_min, {}, erreur_cde, true),
        table(t::message_erreur_suppl, {}, message_suppl, true),
        table(t::message_err_cde_suppl, {}, message_cde, true),
        table(t::message_err_cde_min, {}, message_cde, true),
    };
    return tables;
}

// The time is written only when it is not midnight: 5 March 2024 at 00:00 gives "05/03/2024", and
// at 14:30 "05/03/2024 14:30:00". Both the key test and the insert use this text, so they compare
// and store the same moment, to the second.
QString Texte_date_copie(const QDateTime& moment) {
    QString texte = moment.date().toString(QStringLiteral("dd/MM/yyyy"));
    if (moment.time() != QTime(0, 0)) texte += QLatin1Char(' ') + moment.time().toString(QStringLiteral("HH:mm:ss"));
    return texte;
}

// Returns the value to bind and sets in `marque` the SQL that receives it. When `marque` comes
// back as "Null", the returned value is empty and must not be bound.
QVariant Valeur_copiee(const QVariant& lue, Forme_valeur forme, QString& marque) {
    marque = QStringLiteral("?");
    const QString texte = Texte(lue);
    switch (forme) {
        case F::Brut: return lue;
        // Blank text would not be a number, so it becomes a literal Null; anything else is passed
        // on as read.
        case F::Nombre_ou_null:
            if (texte.trimmed().isEmpty()) {
                marque = QStringLiteral("Null");
                return QVariant();
            }
            return lue;
        case F::Texte: return foundation::Texte_lie(texte);
        // The decimal comma becomes a point before the reading, so "12,5" gives 12.5. Unlike
        // Numerique, the result stays a double even when it is whole.
        case F::Pourcentage: {
            QString point = texte;
            point.replace(QLatin1Char(','), QLatin1Char('.'));
            return QVariant(platform::Val(point));
        }
        case F::Numerique: {
            QString point = texte;
            point.replace(QLatin1Char(','), QLatin1Char('.'));
            const double v = platform::Val(point);
            // A whole value is bound as an integer and the rest as a double: "3,0" gives 3, while
            // "2,5" gives 2.5.
            if (v == double(qint64(v))) return QVariant(qint64(v));
            return QVariant(v);
        }
        // A value that cannot be read as a date is written as Null; the row itself is still
        // copied.
        case F::Date: {
            const auto date = formula::Date(lue);
            if (!date) {
                marque = QStringLiteral("Null");
                return QVariant();
            }
            marque = QStringLiteral("to_date(?,") + format_to_date + QLatin1Char(')');
            return Texte_date_copie(*date);
        }
    }
    return lue;
}

// Returns the message for the first blank box, or an empty text when all eight are filled. Each
// pair holds the departure at index 0 and the arrival at index 1. With both DSN boxes blank, only
// "Renseignez le DSN de départ !" comes back.
QString Controle_parametres_copie(const Parametres_copie& p) {
    const struct {
        const QString* valeurs;
        QString quoi;
    } boites[] = {{p.dsn, QStringLiteral("le DSN")},
                  {p.base, QStringLiteral("la base")},
                  {p.uid, QStringLiteral("l'UID")},
                  {p.pwd, QStringLiteral("le password")}};
    // The entries point into `p` without copying it, which is enough because they do not outlive
    // the call.
    for (const auto& b : boites) {
        if (b.valeurs[0].trimmed().isEmpty())
            return QStringLiteral("Renseignez ") + b.quoi + QStringLiteral(" de départ !");
        if (b.valeurs[1].trimmed().isEmpty())
            return QStringLiteral("Renseignez ") + b.quoi + QStringLiteral(" d'arrivée !");
    }
    return QString();
}

// Refused rows do not make a copy fail; only an error text does. The preparation is tested on its
// own because its failure leaves `tables` empty, which the loop alone would take for a success.
bool Bilan_copie::Reussie() const {
    if (!erreur_preparation.isEmpty()) return false;
    for (const Bilan_table& b : tables)
        if (!b.erreur.isEmpty()) return false;
    return true;
}

// Prepares the destination, then copies the tables one after the other. Since each has its own
// transaction, a failure at the third leaves the first two copied and the fourth is still tried.
Bilan_copie Copie_tables_vestrim(const platform::Connexion_ptr& source, const platform::Connexion_ptr& destination,
                                 bool avec_erreurs, const Progression_copie& progression) {
    Bilan_copie bilan;
    try {
        // The inserts need their tables to exist, so these checks come first. An error here
        // returns before any row is read.
        foundation::Verifie_existence_tables_supplementation(destination, true);
        foundation::Verifie_existence_table_parasite(destination);
    } catch (const platform::Erreur_base& e) {
        bilan.erreur_preparation = e.description;
        return bilan;
    }
    for (const Table_copiee& table : Tables_copiees()) {
        if (table.erreurs && !avec_erreurs) continue;
        // Called before the copy of each table and after the filter, so the tables left out are
        // not announced. The callback may be empty.
        if (progression) progression(table.nom);
        bilan.tables.push_back(Copie_table(source, destination, table));
    }
    return bilan;
}

// A preparation error replaces the whole message, as there are no tables to list. Otherwise each
// table has one line, for instance "X : 3 lignes copiées, 2 déjà présente(s)".
QString Message_bilan(const Bilan_copie& bilan) {
    if (!bilan.erreur_preparation.isEmpty())
        return QStringLiteral("Transfert impossible, les tables de la base d'arrivée n'ont pu être créées : ") +
               bilan.erreur_preparation;
    QStringList lignes;
    for (const Bilan_table& b : bilan.tables) {
        if (!b.erreur.isEmpty()) {
            lignes << b.table + QStringLiteral(" : non copiée, la base a répondu : ") + b.erreur;
            continue;
        }
        // French keeps the singular for 0 as well as for 1, hence the test above 1.
        QString ligne = b.table + QStringLiteral(" : ") + QString::number(b.copiees) +
                        (b.copiees > 1 ? QStringLiteral(" lignes copiées") : QStringLiteral(" ligne copiée"));
        if (b.refusees > 0)
            ligne += QStringLiteral(", ") + QString::number(b.refusees) + QStringLiteral(" déjà présente(s)");
        lignes << ligne;
    }
    const QString titre = bilan.Reussie()
                              ? QStringLiteral("Transfert terminé !")
                              : QStringLiteral("Transfert terminé, mais des tables n'ont pas été copiées !");
    return titre + QStringLiteral("\n\n") + lignes.join(QLatin1Char('\n'));
}

namespace {

// How a site's factory knows its formulas: by codes of the formulation schema's table, or by
// their numbers (else by the administrative codes).
struct Codes_du_site {
    // The types follow the fields of the factory record, so the values go back into it without
    // conversion, even if those fields change type.
    decltype(factories::usine.CODE_ADMIN_DANS_TABLE) dans_table{};
    decltype(factories::usine.ENVOI_CODES_FORM_USINE) numeros{};
};

// The settings of the own database's factory of that site; the current factory's when the own
// database has none for it (or cannot be read).
Codes_du_site Reglages_codes_site(const QString& site) {
    const auto& u = factories::usine;
    // Starts from the current factory's settings, so every early way out returns a complete pair.
    Codes_du_site r{u.CODE_ADMIN_DANS_TABLE, u.ENVOI_CODES_FORM_USINE};
    try {
        const QString cle = QStringLiteral(" from USINES where CODE_USINE_ORBEN = ?");
        const auto table = foundation::Valeur_base_usines(QStringLiteral("Select CODE_ADMIN_DANS_TABLE") + cle, {site});
        const auto numeros =
            foundation::Valeur_base_usines(QStringLiteral("Select ENVOI_CODES_FORM_USINE") + cle, {site});
        // Both settings are taken or neither: one site's value mixed with the current factory's
        // other one would describe no real factory. Both readings also come before the first
        // assignment, so an error between them leaves the pair whole.
        if (!table || !numeros) return r;
        r.dans_table = table->toInt() != 0;
        r.numeros = decltype(r.numeros)(numeros->toInt());
    } catch (const platform::Erreur_base&) {
        // The own database cannot answer: the current factory's settings stay.
    }
    return r;
}

}  // namespace

// Works in two passes within one transaction: every supplemented formula is read and its base code
// looked up again from CODE_USINE_BASE, then only the rows whose code differs are updated.
Bilan_correction Corrige_codes_orben_base(const platform::Connexion_ptr& destination, const QString& uid) {
    // The look-ups read the destination as the formulation schema, under its own owner, for the
    // time of the correction; the connection stays the formulation connection afterwards. Each
    // row's base code is a code of its own site's factory: it is looked up with that factory's
    // code settings, not those of whatever factory was opened last (a factory that sends formula
    // numbers as codes would turn every base code into its own number).
    struct Reglages_pretes {
        // These initialisers take the snapshot when `pret` is created, so it must stay ahead of
        // the assignments below. The destructor gives the three settings back on every way out,
        // exceptions included.
        QString proprietaire = factories::usine.UID_ORIGINE;
        decltype(factories::usine.CODE_ADMIN_DANS_TABLE) dans_table = factories::usine.CODE_ADMIN_DANS_TABLE;
        decltype(factories::usine.ENVOI_CODES_FORM_USINE) numeros = factories::usine.ENVOI_CODES_FORM_USINE;
        ~Reglages_pretes() {
            factories::usine.UID_ORIGINE = proprietaire;
            factories::usine.CODE_ADMIN_DANS_TABLE = dans_table;
            factories::usine.ENVOI_CODES_FORM_USINE = numeros;
        }
    } pret;
    factories::usine.UID_ORIGINE = uid;
    foundation::OraDatabaseOrig = destination;

    Bilan_correction bilan;
    try {
        platform::Transaction transaction(*destination);
        struct Correction {
            QString numero, site, gescom, ancien;
        };
        // The corrections are gathered first and the result is released at the end of the inner
        // block, so no update touches the table while it is being read.
        std::vector<Correction> corrections;
        {
            platform::Resultat_ptr r;
            foundation::Execute_requete(QStringLiteral("Select * from ") + t::form_suppl, destination, &r);
            // Keeps the settings by site, so each site is asked for once: 500 rows from 3 sites
            // need three readings, not 500.
            std::map<QString, Codes_du_site> reglages;
            for (; r && !r->Fin(); r->Suivant()) {
                const QString site = Texte(r->Valeur(QStringLiteral("CODE_USINE"))).trimmed();
                if (!reglages.contains(site)) {
                    // Read with the borrowed settings put back: a site without a factory keeps the
                    // current factory's.
                    factories::usine.CODE_ADMIN_DANS_TABLE = pret.dans_table;
                    factories::usine.ENVOI_CODES_FORM_USINE = pret.numeros;
                    reglages[site] = Reglages_codes_site(site);
                }
                // The look-up is not given these settings as arguments, so they are put in the
                // global record before each row, even for a site already known, since the previous
                // row may belong to another.
                factories::usine.CODE_ADMIN_DANS_TABLE = reglages[site].dans_table;
                factories::usine.ENVOI_CODES_FORM_USINE = reglages[site].numeros;
                // Separates "could not be looked up" from "no code found". The first leaves the
                // row untouched and counts it as not verified; the second gives an empty number,
                // which does replace the old code.
                bool lue = true;
                const QString numero = formula::Renvoie_formule_par_code_usine(
                    Texte(r->Valeur(QStringLiteral("CODE_USINE_BASE"))), false, 0, site, &lue);
                if (!lue) {
                    ++bilan.non_verifiees;
                    continue;
                }
                // Trimmed so that padding blanks in the stored code do not count as a difference.
                // CODE_GESCOM is kept as read, because the update uses it to find the row again.
                const QString ancien = Texte(r->Valeur(QStringLiteral("CODE_ORBEN_BASE"))).trimmed();
                if (numero != ancien)
                    corrections.push_back({numero, site, Texte(r->Valeur(QStringLiteral("CODE_GESCOM"))), ancien});
            }
        }
        for (const Correction& c : corrections) {
            // A row no longer there is not a correction made.
            if (foundation::Execute_requete(
                    QStringLiteral("Update ") + t::form_suppl +
                        QStringLiteral(" set CODE_ORBEN_BASE = ? where CODE_USINE = ? and CODE_GESCOM = ?"),
                    {foundation::Texte_lie(c.numero), QVariant(qint64(platform::Val(c.site))),
                     foundation::Texte_lie(c.gescom)},
                    destination) < 1)
                continue;
            // Counted and detailed together, once the update has reached a row, so the count and
            // the number of detail lines agree.
            ++bilan.corrigees;
            bilan.details << QStringLiteral("Usine ") + c.site + QStringLiteral(", ") + c.gescom.trimmed() +
                                 QStringLiteral(" : ") + (c.ancien.isEmpty() ? QStringLiteral("(vide)") : c.ancien) +
                                 QStringLiteral(" -> ") + (c.numero.isEmpty() ? QStringLiteral("(vide)") : c.numero);
        }
        transaction.Valide();
    } catch (const platform::Erreur_base& e) {
        // The corrections were not validated, so neither their count nor their details may be
        // shown. The count of unverified rows stays, but Message_correction does not mention it
        // after an error.
        bilan.corrigees = 0;
        bilan.details.clear();
        bilan.erreur = e.description;
    }
    return bilan;
}

namespace {
// A box as tall as a screen at most: the first lines and how many more.
QString Premieres_lignes(const QStringList& lignes) {
    // The limit has one line to spare, because "et 1 autres" would take as much room as the line
    // it hides: 21 lines are shown in full, while 22 give the first 20 and "... et 2 autres".
    constexpr qsizetype montrees = 20;
    if (lignes.size() <= montrees + 1) return lignes.join(QLatin1Char('\n'));
    return lignes.mid(0, montrees).join(QLatin1Char('\n')) +
           QStringLiteral("\n... et %1 autres").arg(lignes.size() - montrees);
}
}  // namespace

QString Message_correction(const Bilan_correction& bilan) {
    if (!bilan.erreur.isEmpty())
        return QStringLiteral("Aucun code de base n'a été corrigé, la base a répondu : ") + bilan.erreur;
    // The unverified case is tested first: with nothing corrected but some rows unchecked, saying
    // that nothing was to be corrected would claim too much.
    QString texte =
        bilan.corrigees == 0 && bilan.non_verifiees > 0
            ? QStringLiteral("Aucun code de base ORBEN n'a été corrigé dans VESTRIM_FORM_SUPPL.")
        : bilan.corrigees == 0
            ? QStringLiteral("Aucun code de base ORBEN n'était à corriger dans VESTRIM_FORM_SUPPL.")
            : QStringLiteral("%1 code(s) de base ORBEN corrigé(s) dans VESTRIM_FORM_SUPPL :\n").arg(bilan.corrigees) +
                  Premieres_lignes(bilan.details);
    // Added after a list of corrections as well as after "Aucun", since some rows may be corrected
    // while others could not be looked up.
    if (bilan.non_verifiees > 0)
        texte += QStringLiteral("\n\n") + QString::number(bilan.non_verifiees) +
                 QStringLiteral(
                     " formule(s) supplémentée(s) n'ont pu être vérifiée(s) et restent telles qu'elles "
                     "étaient.");
    return texte;
}

}  // namespace transfer
