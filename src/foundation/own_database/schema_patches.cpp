/*
 * Brings USINES.MDB to the schema the program expects at its start and tells whether the start may
 * go on. Applique_patches opens the file, begins one transaction and compares the file's mark with
 * the one this build would give: when they agree two checks of the rows run, otherwise
 * Premiers_patches and then Derniers_patches test for tables and columns and add, convert or drop
 * them. Their order matters, as later patches use columns made by earlier ones. Patch gives each
 * its savepoint, Patcheur runs the statements, and Fin_des_patches commits, then hands on or
 * closes the connection.
 */
#include "foundation/own_database/schema_patches.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <functional>
#include <vector>

#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/main_window/program_version.h"
#include "foundation/own_database/own_database.h"
#include "foundation/own_database/own_schema.h"
#include "foundation/own_database/schema_helpers.h"
#include "foundation/startup/journal.h"
#include "platform/database/database.h"
#include "platform/database/transaction.h"
#include "platform/system/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/messages.h"

namespace foundation {

namespace {

const QString USINES = QStringLiteral("USINES");
// Both are texts because Remplit joins its value into the statement as SQL.
const QString vrai = QStringLiteral("-1");  // true, as the file mode stores it
const QString faux = QStringLiteral("0");

// A text of the program itself (a site number of its own list) as a literal.
QString Texte_sql(const QString& t) {
    QString d = t;
    // A quote inside the text is doubled: l'un becomes 'l''un'.
    d.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + d + QLatin1Char('\'');
}

// Goes by the start of the name: ADRESSE_CONF_ETIQ_2 is taken, ENVOI_EMAIL_CONF is not. The patch
// of NOM_RESPONSABLE uses it to choose the columns it lengthens.
bool Adresse_ou_email(const QString& nom) {
    const QString n = nom.toUpper();
    return n.startsWith(QLatin1String("ADRESSE")) || n.startsWith(QLatin1String("EMAIL"));
}

// Runs the patches' statements on the open file. Until patch 100 has run at this start, a failing
// statement stops the patches; from then on it is journaled and the next statement runs.
class Patcheur {
public:
    explicit Patcheur(platform::Connexion& b) : base(b) {}

    // Becomes true inside the patch that adds EMAIL_FICHIER_ETIQ_DEST_SAC. On a file that already
    // has this column it stays false, and a failing statement stops the run up to the end.
    bool reprise = false;
    // Above 0 it keeps Applique_patches from marking the file, so the next start looks at the
    // patches again.
    int erreurs_passees = 0;

    void Protege(const std::function<void()>& action) {
        try {
            action();
        } catch (const std::exception& e) {
            // Passed on as it came: the exception leaves Patch, whose savepoint is then undone,
            // and ends in a handler of Applique_patches. Once reprise is true the patch goes on
            // with its next statement instead, and its savepoint is still validated.
            if (!reprise) throw;
            ++erreurs_passees;
            Ecrit_journal(QStringLiteral("Erreur passée : ") + QString::fromUtf8(e.what()));
        }
    }

    // A definition, or a statement over the whole of a table: no count to check.
    void Sql(const QString& sql, const QVariantList& valeurs = {}) {
        Protege([&] { base.Execute_sans_compte(sql, valeurs); });
    }
    // A row written: one, or the patch fails.
    void Ligne(const QString& sql, const QVariantList& valeurs) {
        Protege([&] { Verifie_lignes(base.Execute(sql, valeurs), 1, sql, valeurs); });
    }
    // The statements that go through the query runner, which journals them.
    void Runner(const QString& sql, const QVariantList& valeurs = {}) {
        Protege([&] { Execute_requete_sans_compte(sql, valeurs); });
    }
    void Ligne_runner(const QString& sql, const QVariantList& valeurs) {
        Protege([&] { Execute_requete_lignes(sql, valeurs, nullptr); });
    }

    // Reads the whole result into memory before returning, so that callers can delete or insert
    // rows of the same table while they loop, with no reader open on it. When a failure is passed
    // over, the rows read up to then are returned.
    std::vector<std::vector<QVariant>> Lignes(const QString& sql, const QVariantList& valeurs = {}) {
        std::vector<std::vector<QVariant>> lignes;
        Protege([&] {
            auto r = base.Requete(sql, valeurs);
            for (; !r->Fin(); r->Suivant()) {
                std::vector<QVariant> l;
                for (int i = 0; i < r->Nb_champs(); ++i) l.push_back(r->Valeur(i));
                lignes.push_back(std::move(l));
            }
        });
        return lignes;
    }
    // The first value of the first row as a number. It is 0 when there is no row, and so also when
    // the query failed and the error was passed over.
    long long Compte(const QString& sql, const QVariantList& valeurs = {}) {
        const auto l = Lignes(sql, valeurs);
        return l.empty() || l.front().empty() ? 0 : l.front().front().toLongLong();
    }

    // Static because the question goes to base_usines and not to the member base; the two must be
    // the same connection, as Applique_patches makes them. A missing table or a failed reading
    // also counts as a missing column.
    static bool Manque(const QString& table, const QString& champ) { return !Existe_champ_access(table, champ); }
    static bool Manque_table(const QString& table) { return !Existe_table_access(table); }

    // SQLite puts an added column after the existing ones, and the rows already there get its
    // default, or null. Most patches therefore fill the column right after adding it.
    void Ajoute(const QString& table, const Colonne& c) {
        Sql(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") +
            Declaration_colonne(c, Dialecte::Fichier));
    }
    // A column of the table as the current schema has it.
    void Ajoute(const QString& table, const QString& champ) {
        // Columns of USINES are looked up in a list of their own, those of other tables in the
        // table's schema.
        if (table == USINES) {
            Ajoute(table, Colonne_ajoutee(champ));
            return;
        }
        // Neither lookup is tested: the schema must know both the table and the column named here.
        Ajoute(table, *Table_du_schema(table)->Trouve(champ));
    }
    void Ajoute_usines(const QString& premiere, const QString& derniere) {
        for (const Colonne& c : Colonnes_ajoutees_entre(premiere, derniere)) Ajoute(USINES, c);
    }
    // SQLite refuses to drop a column that an index or a key uses, so such an index has to be
    // dropped first.
    void Supprime(const QString& table, const QString& champ) {
        Sql(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP COLUMN ") + champ);
    }
    // valeur and condition are SQL, put in as they stand. So 'FR' needs its own quotes, while a
    // bare column name copies that column within each row, as CHEMIN_RECUP_USINE does for the
    // archive directory. Without a condition the whole table is written.
    void Remplit(const QString& table, const QString& champ, const QString& valeur, const QString& condition = {}) {
        QString sql =
            QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + champ + QStringLiteral(" = ") + valeur;
        if (!condition.isEmpty()) sql += QStringLiteral(" WHERE ") + condition;
        Sql(sql);
    }
    // Creates a table of the schema with its first columns (all when `jusqua` is empty) and its key.
    void Cree(const QString& table, const QString& jusqua = {}, const std::vector<Colonne>& colonnes = {}) {
        // An explicit list of columns wins; otherwise jusqua cuts the schema's list, and an empty
        // jusqua takes it whole. A patch that stops at an early column counts on later patches to
        // add the rest.
        const Table_schema& t = *Table_du_schema(table);
        std::vector<Colonne> liste = colonnes;
        if (liste.empty()) liste = jusqua.isEmpty() ? t.colonnes : t.Colonnes_jusqua(jusqua);
        Sql(Creation_table(t, Dialecte::Fichier, liste));
        // The key is a statement apart from the table's creation, so a patch can drop it and make
        // it again without rebuilding the table.
        if (!t.cle.isEmpty()) Sql(Creation_cle(t.nom, t.cle));
    }

    platform::Connexion& base;
};

// The file being patched. The patches run in one transaction, each patch in a savepoint of its
// own: a failing patch is undone whole and the ones before it are kept, with one write to disk.
platform::Connexion* base_patchee = nullptr;

// Runs one patch between its two journal lines.
void Patch(const QString& quoi, const std::function<void()>& travail) {
    Ecrit_journal(QStringLiteral("Avant création ") + quoi);
    platform::Point_de_sauvegarde point(*base_patchee);
    travail();
    point.Valide();
    Ecrit_journal(QStringLiteral("Après création ") + quoi);
}

// Old column names: the words of the first versions shortened.
void Renomme_anciennes_colonnes(Patcheur& p) {
    // The order counts, as each pair works on the result of the one before. FORMULES has to come
    // before FORMULE, or it would end as FORMS; CONFIRMATION before CONFIRM, or it would end as
    // CONFATION. The empty pair marks the one case where the whole name is compared, since an
    // empty search text would match everywhere.
    const std::vector<std::pair<QString, QString>> substitutions = {
        {QStringLiteral("FORMULES"), QStringLiteral("FORM")},
        {QStringLiteral("FORMULE"), QStringLiteral("FORM")},
        {QString(), QString()},  // the whole name TYPE_ORIGINE_ETIQS
        {QStringLiteral("ETIQUETTES"), QStringLiteral("ETIQ")},
        {QStringLiteral("ETIQUETTE"), QStringLiteral("ETIQ")},
        {QStringLiteral("SUPPLEMENTATION"), QStringLiteral("SUPPL")},
        {QStringLiteral("SUPPLEMENTEES"), QStringLiteral("SUPPL")},
        {QStringLiteral("SUPPLEMENTEE"), QStringLiteral("SUPPL")},
        {QStringLiteral("CONFIRMATION"), QStringLiteral("CONF")},
        {QStringLiteral("CONFIRM"), QStringLiteral("CONF")},
    };
    // The list of names is a copy read before the first rename, so the renames do not disturb the
    // loop.
    for (const QString& colonne : fichier::Colonnes(p.base, USINES)) {
        QString nom = colonne;
        for (const auto& [ancien, nouveau] : substitutions) {
            QString suivant = nom;
            if (ancien.isEmpty()) {
                if (suivant == QLatin1String("TYPE_ORIGINE_ETIQS")) suivant = QStringLiteral("TYPE_ORIGINE_ETIQ");
            } else {
                suivant.replace(ancien, nouveau, Qt::CaseSensitive);
            }
            // A name holding two of the words is renamed twice: ADRESSE_CONFIRMATION_ETIQUETTE_1
            // becomes ADRESSE_CONFIRMATION_ETIQ_1, then ADRESSE_CONF_ETIQ_1. The call bypasses
            // Patcheur, so a failure neither stops the patch nor counts in erreurs_passees.
            if (suivant != nom) Renomme_champ_access(USINES, nom, suivant);  // a failed rename is passed over
            nom = suivant;
        }
    }
}

// Turns a Boolean column into an integer one through a twin column.
void Booleen_en_entier(Patcheur& p, const QString& colonne, const QString& jumelle, const QString& si_vrai,
                       const QString& si_faux, bool par_le_runner) {
    // The choice concerns the three updates; the columns are added and dropped through Sql in both
    // cases.
    auto execute = [&](const QString& sql) { par_le_runner ? p.Runner(sql) : p.Sql(sql); };
    // The values wait in the twin while the column is dropped and added again with its new type,
    // which puts it at the end of the table. With 100 and 1 as the two values, a row holding -1
    // passes 100 through the twin and a row holding 0 passes 1.
    p.Ajoute(USINES, Colonne{jumelle, Type_colonne::Int});
    // Compared with 0 and not with -1, so that any way of storing true is taken.
    execute(QStringLiteral("UPDATE USINES SET %1 = %2 WHERE %3 <> 0").arg(jumelle, si_vrai, colonne));
    // Null needs its own test, because a comparison of null with 0 is not true in SQL and the row
    // would be left without a value.
    execute(QStringLiteral("UPDATE USINES SET %1 = %2 WHERE %3 = 0 OR %3 IS NULL").arg(jumelle, si_faux, colonne));
    p.Supprime(USINES, colonne);
    p.Ajoute(USINES, Colonne_ajoutee(colonne));
    execute(QStringLiteral("UPDATE USINES SET %1 = %2").arg(colonne, jumelle));
    p.Supprime(USINES, jumelle);
}

// Rebuilds the key of ECHELLE_ETIQUETTE: of several rows with one factory, label and language the
// first in the reading order stays; a row without a language becomes French.
void Reconstruit_cle_echelle(Patcheur& p) {
    // The rows are read into memory, the table is emptied, the key is made on the empty table and
    // the rows go back one by one. Made on the full table, the key would be refused at the first
    // duplicate.
    const QString table = QStringLiteral("ECHELLE_ETIQUETTE");
    p.Sql(QStringLiteral("DROP INDEX IF EXISTS ") + Nom_cle_primaire(table));
    const auto lignes = p.Lignes(QStringLiteral(
        "SELECT CODE_USINE, CODE_ETIQUETTE, ECHELLE, COULEUR, MASQUE, DATE_ENVOI, LANGUE FROM ECHELLE_ETIQUETTE "
        "ORDER BY CODE_USINE, CODE_ETIQUETTE"));
    p.Sql(QStringLiteral("DELETE FROM ECHELLE_ETIQUETTE"));
    p.Sql(Creation_cle(table, Table_du_schema(table)->cle));
    // An empty text is written back as null.
    auto valeur = [](const QVariant& v) { return v.isNull() || v.toString().isEmpty() ? QVariant() : v; };
    auto ajoute = [&](const std::vector<QVariant>& l, const QString& langue) {
        // A row whose key is already there is left out quietly; inserting it would break the
        // unique key and make the patch fail.
        if (p.Compte(
                QStringLiteral("SELECT count(*) FROM ECHELLE_ETIQUETTE WHERE CODE_USINE = ? AND CODE_ETIQUETTE = ? "
                               "AND LANGUE = ?"),
                {l[0].toLongLong(), Texte_lie(l[1].toString()), Texte_lie(langue)}) > 0)
            return;
        p.Ligne(QStringLiteral("INSERT INTO ECHELLE_ETIQUETTE(CODE_USINE,CODE_ETIQUETTE,LANGUE,ECHELLE,COULEUR,MASQUE,"
                               "DATE_ENVOI) VALUES(?,?,?,?,?,?,?)"),
                {l[0], l[1], langue, valeur(l[2]), valeur(l[3]), valeur(l[4]), valeur(l[5])});
    };
    // Rows that have a language go first. With two rows of factory 5 and label A, one marked FR
    // and one without a language, the FR row is written and the other, which would also become FR,
    // is dropped.
    for (const auto& l : lignes)
        if (!l[6].toString().isEmpty()) ajoute(l, l[6].toString());
    // A null language reads as an empty text, so both cases come here.
    for (const auto& l : lignes)
        if (l[6].toString().isEmpty()) ajoute(l, QStringLiteral("FR"));
}

// Patches 1 to 55.
void Premiers_patches(Patcheur& p) {
    // Must be the first patch: the tests below look for the short names. A file still holding the
    // long ones would otherwise get new empty columns beside those that hold its settings.
    if (Existe_champ_access(USINES, QStringLiteral("ADRESSE_CONFIRMATION_1")))
        Patch(QStringLiteral("des nouveaux noms de champs"), [&] { Renomme_anciennes_colonnes(p); });
    // One column answers for the whole group added with it. That holds because the savepoint
    // leaves either all the columns of a stopped patch or none.
    if (p.Manque(USINES, QStringLiteral("ENVOI_EMAIL_CONF")))
        Patch(QStringLiteral("ENVOI_EMAIL_CONF"),
              [&] { p.Ajoute_usines(QStringLiteral("ENVOI_EMAIL_CONF"), QStringLiteral("ADRESSE_CONF_ETIQ_2")); });
    const QString movane = QStringLiteral("MULTIPLICATION_POURCENT_MOVANE");
    // A missing column has type -1 and so goes on to the second test; an integer column passes
    // neither and is left as it is.
    if (Type_champ_access(USINES, movane) == types_champ::booleen) {
        Patch(movane, [&] {
            // True becomes 100; false and null become 1.
            Booleen_en_entier(p, movane, movane + QStringLiteral("_2"), QStringLiteral("100"), QStringLiteral("1"),
                              false);
        });
    } else if (p.Manque(USINES, movane)) {
        // Added as an integer at once, with the value a false Boolean would have become: a Boolean
        // column here would turn a multiplier written before the next start into 100 or 1.
        Patch(movane, [&] {
            p.Ajoute(USINES, movane);
            p.Remplit(USINES, movane, QStringLiteral("1"));
        });
    }
    if (p.Manque(USINES, QStringLiteral("NB_MAX_CAR_ETIQ")))
        Patch(QStringLiteral("NB_MAX_CAR_ETIQ"), [&] {
            p.Ajoute(USINES, QStringLiteral("NB_MAX_CAR_ETIQ"));
            p.Remplit(USINES, QStringLiteral("NB_MAX_CAR_ETIQ"), QStringLiteral("1000"));
        });
    if (p.Manque(USINES, QStringLiteral("FTP_FICHIER_FORM_DEST")))
        Patch(QStringLiteral("FTP_FICHIER_FORM_DEST"), [&] {
            p.Ajoute_usines(QStringLiteral("FTP_FICHIER_FORM_DEST"), QStringLiteral("FTP_FICHIER_ETIQ_DEST"));
        });
    if (p.Manque(USINES, QStringLiteral("TYPE_ORIGINE_MP")))
        Patch(QStringLiteral("TYPE_ORIGINE_MP"),
              [&] { p.Ajoute_usines(QStringLiteral("TYPE_ORIGINE_MP"), QStringLiteral("FTP_FICHIER_MP_DEST")); });
    if (p.Manque(USINES, QStringLiteral("TABLES_CORRESPONDANCE")))
        Patch(QStringLiteral("TABLES_CORRESPONDANCE"),
              [&] { p.Ajoute_usines(QStringLiteral("TABLES_CORRESPONDANCE"), QStringLiteral("NOM_TABLE_COR_NU")); });
    if (p.Manque(USINES, QStringLiteral("NB_CAR_WUP")))
        Patch(QStringLiteral("NB_CAR_WUP"), [&] {
            p.Ajoute(USINES, QStringLiteral("NB_CAR_WUP"));
            p.Remplit(USINES, QStringLiteral("NB_CAR_WUP"), QStringLiteral("4"));
        });
    // The column tested is not the one that opens the range added. It has to stand between
    // RECUP_USINE and DATE_RECUP_USINE in the list of added columns, or the test would still find
    // it missing at a later start.
    if (p.Manque(USINES, QStringLiteral("RECUP_AUTO_USINE")))
        Patch(QStringLiteral("RECUP_AUTO_USINE"), [&] {
            p.Ajoute_usines(QStringLiteral("RECUP_USINE"), QStringLiteral("DATE_RECUP_USINE"));
            // Each factory gets the day before at midnight: a start on the 10th writes the 9th at
            // 00:00.
            p.Remplit(USINES, QStringLiteral("DATE_RECUP_USINE"),
                      Date_sql(QDateTime(platform::Aujourdhui().addDays(-1), QTime(0, 0))));
        });
    if (p.Manque(USINES, QStringLiteral("FORMAT_DATE")))
        Patch(QStringLiteral("FORMAT_DATE"), [&] {
            p.Ajoute(USINES, QStringLiteral("FORMAT_DATE"));
            p.Remplit(USINES, QStringLiteral("FORMAT_DATE"), QStringLiteral("'dd/mm/yyyy'"));
        });
    if (p.Manque(USINES, QStringLiteral("CHEMIN_RECUP_USINE")))
        Patch(QStringLiteral("CHEMIN_RECUP_USINE"), [&] {
            p.Ajoute_usines(QStringLiteral("CHEMIN_RECUP_USINE"), QStringLiteral("NOM_FICHIER_RECUP_USINE"));
        });
    // Each column has its own test and its own savepoint, so a file that has one of them still
    // gets the other.
    for (const QString& c : {QStringLiteral("FORMAT_RECUP_USINE"), QStringLiteral("CHEMIN_ENVOI_USINE")})
        if (p.Manque(USINES, c)) Patch(c, [&] { p.Ajoute(USINES, c); });
    if (p.Manque(USINES, QStringLiteral("ATTRIBUTION_MANUELLE_CUS")))
        Patch(QStringLiteral("ATTRIBUTION_MANUELLE_CUS"), [&] {
            p.Ajoute_usines(QStringLiteral("ATTRIBUTION_MANUELLE_CUS"), QStringLiteral("GAUCHE_SUPPL_DANS_CUS"));
        });
    if (p.Manque(USINES, QStringLiteral("ATTRIBUTION_MANUELLE_CGS")))
        Patch(QStringLiteral("ATTRIBUTION_MANUELLE_CGS"),
              [&] { p.Ajoute(USINES, QStringLiteral("ATTRIBUTION_MANUELLE_CGS")); });
    if (p.Manque(USINES, QStringLiteral("ENTETE_CGS")))
        Patch(QStringLiteral("ENTETE_CGS"),
              [&] { p.Ajoute_usines(QStringLiteral("ENTETE_CGS"), QStringLiteral("GAUCHE_SUPPL_DANS_CGS")); });
    // CHEMIN_LOGO1 stands for the old logo settings: four prefixes with the numbers 1 to 4, so up
    // to sixteen columns, from CHEMIN_LOGO1 to TAILLE_LOGO4. Each is looked for before it is
    // dropped, because dropping a column that is not there is an error.
    if (Existe_champ_access(USINES, QStringLiteral("CHEMIN_LOGO1")))
        Patch(QStringLiteral("suppression des logos"), [&] {
            for (const char* prefixe : {"CHEMIN_LOGO", "XPOURCENT_LOGO", "YPOURCENT_LOGO", "TAILLE_LOGO"})
                for (int i = 1; i <= 4; ++i) {
                    const QString c = QString::fromLatin1(prefixe) + QString::number(i);
                    if (Existe_champ_access(USINES, c)) p.Supprime(USINES, c);
                }
        });
    if (p.Manque(USINES, QStringLiteral("SUPPRESSION_FICHIERS_USINE")))
        Patch(QStringLiteral("SUPPRESSION_FICHIERS_USINE"), [&] {
            p.Ajoute(USINES, QStringLiteral("SUPPRESSION_FICHIERS_USINE"));
            p.Remplit(USINES, QStringLiteral("SUPPRESSION_FICHIERS_USINE"), faux);
        });
    if (p.Manque(USINES, QStringLiteral("REPERTOIRE_ARCHIVE_USINE")))
        Patch(QStringLiteral("REPERTOIRE_ARCHIVE_USINE"), [&] {
            p.Ajoute(USINES, QStringLiteral("REPERTOIRE_ARCHIVE_USINE"));
            // The value is a column name: each factory's archive directory starts as its own
            // CHEMIN_RECUP_USINE, which a patch above has added when it was missing.
            p.Remplit(USINES, QStringLiteral("REPERTOIRE_ARCHIVE_USINE"), QStringLiteral("CHEMIN_RECUP_USINE"));
        });
    if (p.Manque(USINES, QStringLiteral("TOLERANCE_USINE")))
        Patch(QStringLiteral("TOLERANCE_USINE"), [&] {
            p.Ajoute(USINES, QStringLiteral("TOLERANCE_USINE"));
            p.Remplit(USINES, QStringLiteral("TOLERANCE_USINE"), QStringLiteral("1"));
        });
    if (p.Manque(USINES, QStringLiteral("SUPPRESSION_FORM_TEXTE_ORIGINE")))
        Patch(QStringLiteral("SUPPRESSION_FORM_TEXTE_ORIGINE"), [&] {
            for (const QString& c :
                 {QStringLiteral("SUPPRESSION_FORM_TEXTE_ORIGINE"), QStringLiteral("SUPPRESSION_ETIQ_TEXTE_ORIGINE")}) {
                p.Ajoute(USINES, c);
                p.Remplit(USINES, c, faux);
            }
        });
    if (p.Manque(USINES, QStringLiteral("ENVOI_AUTO_FICHIER_DOC")))
        Patch(QStringLiteral("ENVOI_AUTO_FICHIER_DOC"), [&] {
            p.Ajoute(USINES, QStringLiteral("ENVOI_AUTO_FICHIER_DOC"));
            p.Remplit(USINES, QStringLiteral("ENVOI_AUTO_FICHIER_DOC"), faux);
            // Made here with its columns up to DESTINATION; EMAIL is added by a later patch, in
            // Derniers_patches, which also serves files where the table already exists.
            if (p.Manque_table(QStringLiteral("DESTINATION_SEQUENCE")))
                p.Cree(QStringLiteral("DESTINATION_SEQUENCE"), QStringLiteral("DESTINATION"));
        });
    {
        const QString logo = QStringLiteral("LOGO_ESPECE");
        // CODE_SEQ marks an older layout of the table. Such a table is dropped with its rows and
        // made again empty; it is not converted. The answer is taken before the patch, since the
        // column is gone once the table is dropped.
        const bool ancienne = Existe_champ_access(logo, QStringLiteral("CODE_SEQ"));
        if (!fichier::Existe_table_exacte(p.base, logo) || ancienne)
            Patch(logo, [&] {
                if (ancienne) p.Sql(QStringLiteral("DROP TABLE ") + logo);
                const Table_schema& t = *Table_du_schema(logo);
                std::vector<Colonne> c = t.Colonnes_jusqua(QStringLiteral("YPOURCENT"));
                // TAILLE is given by hand and not taken from the schema. The test that follows
                // finds it and puts LARGEUR and HAUTEUR in its place, so a new table and an
                // existing one with TAILLE take the same way.
                c.push_back(Colonne{QStringLiteral("TAILLE"), Type_colonne::Real});
                p.Cree(logo, {}, c);
            });
        if (Existe_champ_access(logo, QStringLiteral("TAILLE")))
            Patch(QStringLiteral("LARGEUR et HAUTEUR de LOGO_ESPECE"), [&] {
                p.Supprime(logo, QStringLiteral("TAILLE"));
                p.Ajoute(logo, QStringLiteral("LARGEUR"));
                p.Ajoute(logo, QStringLiteral("HAUTEUR"));
            });
    }
    // The three mask tables come together, and MASQUE alone is tested. MASQUE is cut after
    // NOM_MASQUE and gets its other columns from the patches below; MASQUE_TEXTE is made up to
    // ANGLE, so the patch for the angle finds it there.
    if (p.Manque_table(QStringLiteral("MASQUE")))
        Patch(QStringLiteral("TABLE MASQUE"), [&] {
            p.Cree(QStringLiteral("MASQUE"), QStringLiteral("NOM_MASQUE"));
            p.Cree(QStringLiteral("MASQUE_TEXTE"), QStringLiteral("ANGLE"));
            p.Cree(QStringLiteral("MASQUE_LOGO"));
        });
    if (p.Manque_table(QStringLiteral("SEQ_QUAMBERIO")))
        Patch(QStringLiteral("TABLE SEQ_QUAMBERIO"), [&] {
            p.Cree(QStringLiteral("SEQ_QUAMBERIO"));
            // One set per site number: two factories of one site would otherwise collide on the key.
            for (const auto& l : p.Lignes(QStringLiteral("SELECT DISTINCT CODE_USINE_ORBEN FROM USINES"))) {
                const QString site = l[0].toString().trimmed();
                // A factory without a site number, null or blank, gets no sequences.
                if (site.isEmpty()) continue;
                for (const QString& s : Sequences_quamberio_par_defaut())
                    p.Ligne(QStringLiteral("INSERT INTO SEQ_QUAMBERIO(CODE_USINE,SEQUENCE) VALUES(?,?)"), {site, s});
            }
        });
    if (p.Manque(QStringLiteral("MASQUE"), QStringLiteral("XPOURCENT")))
        Patch(QStringLiteral("XPOURCENT de MASQUE"), [&] {
            // XPOURCENT alone is tested; the other three columns are added with it.
            for (const QString& c : {QStringLiteral("XPOURCENT"), QStringLiteral("YPOURCENT"),
                                     QStringLiteral("LARGEUR"), QStringLiteral("HAUTEUR")})
                p.Ajoute(QStringLiteral("MASQUE"), c);
        });
    if (p.Manque(QStringLiteral("MASQUE_TEXTE"), QStringLiteral("CODE_BARRE")))
        Patch(QStringLiteral("CODE_BARRE de MASQUE_TEXTE"), [&] {
            p.Ajoute(QStringLiteral("MASQUE_TEXTE"), QStringLiteral("CODE_BARRE"));
            p.Ajoute(QStringLiteral("MASQUE_TEXTE"), QStringLiteral("TYPE_CODE_BARRE"));
        });
    if (p.Manque(QStringLiteral("MASQUE"), QStringLiteral("RAPPORTXY")))
        Patch(QStringLiteral("RAPPORTXY de MASQUE"), [&] {
            p.Ajoute(QStringLiteral("MASQUE"), QStringLiteral("RAPPORTXY"));
            p.Remplit(QStringLiteral("MASQUE"), QStringLiteral("RAPPORTXY"), QStringLiteral("0.71"));
        });
    if (p.Manque(QStringLiteral("MASQUE_TEXTE"), QStringLiteral("ANGLE")))
        Patch(QStringLiteral("ANGLE de MASQUE_TEXTE et MASQUE_LOGO"), [&] {
            for (const QString& t : {QStringLiteral("MASQUE_TEXTE"), QStringLiteral("MASQUE_LOGO")}) {
                // MASQUE_TEXTE alone opens this patch, so each table is asked again: one that
                // already has its angles keeps them, and a second ADD COLUMN would fail.
                if (!p.Manque(t, QStringLiteral("ANGLE"))) continue;
                p.Ajoute(t, QStringLiteral("ANGLE"));
                p.Remplit(t, QStringLiteral("ANGLE"), QStringLiteral("0"));
            }
        });
    if (p.Manque(USINES, QStringLiteral("NOM_MASQUE_DEFAUT")))
        Patch(QStringLiteral("NOM_MASQUE_DEFAUT"), [&] {
            p.Ajoute(USINES, QStringLiteral("NOM_MASQUE_DEFAUT"));
            p.Remplit(USINES, QStringLiteral("NOM_MASQUE_DEFAUT"), QStringLiteral("''"));
        });
    // Under this one executable name the label scale table is neither made nor completed in this
    // function. The result of the patches therefore depends on the program's name, and
    // Marque_patches puts that name into the mark.
    if (platform::Nom_executable().toUpper() != QLatin1String("PIRANDEL")) {
        const QString e = QStringLiteral("ECHELLE_ETIQUETTE");
        if (p.Manque_table(e))
            Patch(QStringLiteral("TABLE ECHELLE_ETIQUETTE"), [&] {
                const Table_schema& t = *Table_du_schema(e);
                // The table starts in its earliest form, with the columns up to ECHELLE and a key
                // of two columns. The patches below bring it on step by step, so that a new file
                // and an old one end alike.
                p.Sql(Creation_table(t, Dialecte::Fichier, t.Colonnes_jusqua(QStringLiteral("ECHELLE"))));
                p.Sql(Creation_cle(e, {QStringLiteral("CODE_USINE"), QStringLiteral("CODE_ETIQUETTE")}));
            });
        // Tested on its own rather than with the table's creation, since the table may come from
        // the patch just above or from an earlier start.
        if (p.Manque(e, QStringLiteral("COULEUR")))
            Patch(QStringLiteral("COULEUR"), [&] {
                p.Ajoute(e, QStringLiteral("COULEUR"));
                p.Remplit(e, QStringLiteral("COULEUR"), QStringLiteral("'BLANCHE'"));
            });
        if (p.Manque(e, QStringLiteral("MASQUE")))
            Patch(QStringLiteral("MASQUE"), [&] {
                p.Ajoute(e, QStringLiteral("MASQUE"));
                p.Remplit(e, QStringLiteral("MASQUE"), QStringLiteral("0"));
            });
        if (p.Manque(e, QStringLiteral("DATE_ENVOI")))
            Patch(QStringLiteral("DATE_ENVOI"), [&] { p.Ajoute(e, QStringLiteral("DATE_ENVOI")); });
        if (p.Manque(e, QStringLiteral("LANGUE")))
            Patch(QStringLiteral("LANGUE"), [&] {
                p.Ajoute(e, QStringLiteral("LANGUE"));
                // The old key goes first, the language is filled next and the wider key is made
                // last. Rows that were unique by factory and label stay unique once all of them
                // carry FR, so the new key is accepted. IF EXISTS lets a file without the old key
                // through.
                p.Sql(QStringLiteral("DROP INDEX IF EXISTS ") + Nom_cle_primaire(e));
                p.Remplit(e, QStringLiteral("LANGUE"), QStringLiteral("'FR'"));
                p.Sql(Creation_cle(e, Table_du_schema(e)->cle));
            });
    }
    for (const QString& c : {QStringLiteral("USINE_EN_TONNES"), QStringLiteral("SAISIE_CODE_USINE")})
        if (p.Manque(USINES, c))
            Patch(c, [&] {
                p.Ajoute(USINES, c);
                p.Remplit(USINES, c, vrai);
            });
    if (p.Manque(USINES, QStringLiteral("DSN_RECUP_USINE")))
        Patch(QStringLiteral("DSN_RECUP_USINE"),
              [&] { p.Ajoute_usines(QStringLiteral("DSN_RECUP_USINE"), QStringLiteral("PWD_RECUP_USINE")); });
    if (p.Manque(USINES, QStringLiteral("FORMAT_RECUP_TEXTE_USINE")))
        Patch(QStringLiteral("FORMAT_RECUP_TEXTE_USINE"),
              [&] { p.Ajoute(USINES, QStringLiteral("FORMAT_RECUP_TEXTE_USINE")); });
    // Pairs of settings: the first name is tested and named in the journal, and the second column
    // is added with it. Both start as false.
    for (const auto& [premiere, seconde] :
         {std::pair{QStringLiteral("ENVOI_CODES_FORM_USINE"), QStringLiteral("ENVOI_CODES_MATIERES_USINE")},
          std::pair{QStringLiteral("ENVOI_CODES_FORM_GESTION"), QStringLiteral("ENVOI_CODES_MATIERES_GESTION")}})
        if (p.Manque(USINES, premiere))
            Patch(premiere, [&] {
                for (const QString& c : {premiere, seconde}) {
                    p.Ajoute(USINES, c);
                    p.Remplit(USINES, c, faux);
                }
            });
    if (p.Manque(USINES, QStringLiteral("LONGUEUR_CODE_FORM")))
        Patch(QStringLiteral("LONGUEUR_CODE_FORM"), [&] {
            p.Ajoute(USINES, QStringLiteral("LONGUEUR_CODE_FORM"));
            p.Remplit(USINES, QStringLiteral("LONGUEUR_CODE_FORM"), QStringLiteral("6"));
        });
    if (p.Manque(USINES, QStringLiteral("NOM_RESPONSABLE")))
        Patch(QStringLiteral("NOM_RESPONSABLE"), [&] {
            // Read before any twin exists: the twins' names also begin with ADRESSE or EMAIL, and
            // the loop must not take them for columns to lengthen.
            const QStringList avant = fichier::Colonnes(p.base, USINES);
            p.Ajoute(USINES, QStringLiteral("NOM_RESPONSABLE"));
            // The address and e-mail columns become 100 characters long, through a twin column.
            for (const QString& c : avant) {
                if (!Adresse_ou_email(c)) continue;
                const QString jumelle = c + QStringLiteral("_1");
                // SQLite does not enforce a declared length, so an address of more than 50
                // characters passes through the twin whole.
                p.Ajoute(USINES, Colonne{jumelle, Type_colonne::Text, 50});
                p.Remplit(USINES, jumelle, c);
                // The old column must be dropped before one of the same name can be added; until
                // the copy back, the twin alone holds the values.
                p.Supprime(USINES, c);
                p.Ajoute(USINES, Colonne{c, Type_colonne::Text, 100});
                p.Remplit(USINES, c, jumelle);
                p.Supprime(USINES, jumelle);
            }
        });
    if (p.Manque_table(QStringLiteral("SUPPLEMENTATION")))
        Patch(QStringLiteral("TABLES SUPPLEMENTATION"), [&] {
            // The three tables are made with their first columns; the patches that follow add
            // NOM_MP and MEDICAMENTEUSE, and later ones the rest.
            p.Cree(QStringLiteral("SUPPLEMENTATION"), QStringLiteral("DATE_CREATION"));
            p.Cree(QStringLiteral("DETAIL_SUPPLEMENTATION"), QStringLiteral("POURCENTAGE_MP"));
            p.Cree(QStringLiteral("FORMULE_SUPPLEMENTEE"), QStringLiteral("DATE_CREATION"));
        });
    if (p.Manque(QStringLiteral("DETAIL_SUPPLEMENTATION"), QStringLiteral("NOM_MP")))
        Patch(QStringLiteral("NOM_MP"),
              [&] { p.Ajoute(QStringLiteral("DETAIL_SUPPLEMENTATION"), QStringLiteral("NOM_MP")); });
    if (p.Manque(QStringLiteral("SUPPLEMENTATION"), QStringLiteral("MEDICAMENTEUSE")))
        Patch(QStringLiteral("MEDICAMENTEUSE"),
              [&] { p.Ajoute(QStringLiteral("SUPPLEMENTATION"), QStringLiteral("MEDICAMENTEUSE")); });
    for (const QString& c : {QStringLiteral("MODE_CALCUL_SUPPL"), QStringLiteral("RECUP_FABRICATIONS_REELLES")})
        if (p.Manque(USINES, c)) Patch(c, [&] { p.Ajoute(USINES, c); });
    if (p.Manque(USINES, QStringLiteral("DSN_QIR")))
        Patch(QStringLiteral("DSN_QIR"),
              [&] { p.Ajoute_usines(QStringLiteral("DSN_QIR"), QStringLiteral("DRIVER_QIR")); });
    if (p.Manque(USINES, QStringLiteral("CODE_REGION")))
        Patch(QStringLiteral("CODE_REGION"), [&] { p.Ajoute(USINES, QStringLiteral("CODE_REGION")); });
    if (p.Manque_table(QStringLiteral("TRACE")))
        Patch(QStringLiteral("TABLES TRACE"), [&] {
            for (const QString& t :
                 {QStringLiteral("TRACE"), QStringLiteral("BILAN_TRACE"), QStringLiteral("TRACE_ERREUR")})
                p.Cree(t);
        });
    for (const QString& c : {QStringLiteral("TABLES_SUPPL_DANS_QIR"), QStringLiteral("CREATION_AUTO_ARTICLE_SQL")})
        if (p.Manque(USINES, c)) Patch(c, [&] { p.Ajoute(USINES, c); });
    if (p.Manque(USINES, QStringLiteral("EXTRACTION_10001_10004")))
        Patch(QStringLiteral("EXTRACTION_10001_10004"), [&] {
            // Added as a Boolean holding true. In the same run Extraction_en_entier finds the
            // Boolean type and turns the column into an integer, where true becomes 3: a new
            // column therefore goes from -1 to 3.
            p.Ajoute(USINES, Colonne{QStringLiteral("EXTRACTION_10001_10004"), Type_colonne::Bit});
            p.Remplit(USINES, QStringLiteral("EXTRACTION_10001_10004"), vrai);
        });
    if (Existe_champ_access(USINES, QStringLiteral("IP_CONNEXION")))
        Patch(QStringLiteral("suppression IP_CONNEXION"), [&] {
            p.Supprime(USINES, QStringLiteral("IP_CONNEXION"));
            // The second column may be missing when the first is there, so it is looked for before
            // it is dropped.
            if (Existe_champ_access(USINES, QStringLiteral("CONNEXION_PERMANENTE")))
                p.Supprime(USINES, QStringLiteral("CONNEXION_PERMANENTE"));
        });
    if (p.Manque(USINES, QStringLiteral("ENVOI_SIMULTANE")))
        Patch(QStringLiteral("ENVOI_SIMULTANE"), [&] {
            p.Ajoute(USINES, QStringLiteral("ENVOI_SIMULTANE"));
            p.Remplit(USINES, QStringLiteral("ENVOI_SIMULTANE"), faux);
        });
    if (p.Manque(USINES, QStringLiteral("DATE_DERNIERE_RECUP")))
        Patch(QStringLiteral("DATE_DERNIERE_RECUP"), [&] {
            p.Ajoute(USINES, QStringLiteral("DATE_DERNIERE_RECUP"));
            // All factories get the present moment, so none is left with a null date.
            p.Remplit(USINES, QStringLiteral("DATE_DERNIERE_RECUP"), Date_sql(platform::Maintenant()));
        });
    if (p.Manque(USINES, QStringLiteral("EMAIL_FORMULATEUR_USINE")))
        Patch(QStringLiteral("EMAIL_FORMULATEUR_USINE"),
              [&] { p.Ajoute(USINES, QStringLiteral("EMAIL_FORMULATEUR_USINE")); });
}

// Site numbers in a condition: "CODE_USINE_ORBEN IN ('18','601')".
QString Sites(std::initializer_list<const char*> sites) {
    QStringList l;
    for (const char* s : sites) l << Texte_sql(QString::fromLatin1(s));
    return QStringLiteral("CODE_USINE_ORBEN IN (") + l.join(',') + QLatin1Char(')');
}

// An integer column whose value depends on the site number.
void Ajoute_selon_site(Patcheur& p, const QString& colonne, const QString& pour_sites,
                       std::initializer_list<const char*> sites, const QString& pour_autres) {
    // The whole table gets the value for the other sites first, then the listed sites are
    // overwritten. A factory whose site number is null is thus served as well; a NOT IN condition
    // would have left it out.
    p.Ajoute(USINES, colonne);
    p.Remplit(USINES, colonne, pour_autres);
    p.Remplit(USINES, colonne, pour_sites, Sites(sites));
}

// The patches that look at rows, not at the schema: an older copy of the program sharing the file
// may still write a true EXTRACTION_10001_10004 as -1, and a user may empty the species; they run
// at every start, even when the schema needs nothing.
// `schema_a_jour`: the file has the schema the patches make, whose column is there as an integer.
void Extraction_en_entier(Patcheur& p, bool schema_a_jour = false) {
    // A function and not a value, so that the query runs only when it is reached: on a file
    // without the column it would fail, and the tests before it prevent that. When the schema is
    // known to be current those tests, which read the catalogue, are not made.
    const auto vrais = [&] {
        return p.Compte(QStringLiteral("SELECT count(*) FROM USINES WHERE EXTRACTION_10001_10004 = -1")) > 0;
    };
    // Also a Boolean column of a file without factories: left so, it would turn a value 1 or 2
    // written by the factory editor into 3 at the first start that finds it true.
    if (schema_a_jour
            ? vrais()
            : Existe_champ_access(USINES, QStringLiteral("EXTRACTION_10001_10004")) &&
                  (Type_champ_access(USINES, QStringLiteral("EXTRACTION_10001_10004")) == types_champ::booleen ||
                   vrais()))
        Patch(QStringLiteral("EXTRACTION_10001_10004 entier"), [&] {
            // True becomes 3, false and null become 0; the updates go through the runner and so
            // are journaled.
            Booleen_en_entier(p, QStringLiteral("EXTRACTION_10001_10004"), QStringLiteral("EXTRACTION_10001_10004_bis"),
                              QStringLiteral("3"), QStringLiteral("0"), true);
        });
}

// ESPECES must exist before this is called: Derniers_patches creates it just before, and a file
// with a current mark already has it. A table with at least one row is left alone, so species a
// user has removed one by one do not come back.
void Especes_par_defaut_si_vide(Patcheur& p) {
    if (p.Compte(QStringLiteral("Select count(*) from ESPECES")) == 0) {
        Ecrit_journal(QStringLiteral("Avant remplssage des espèces"));
        for (const Espece_par_defaut& e : Especes_par_defaut())
            p.Ligne_runner(QStringLiteral("Insert into ESPECES(CODE_ESPECE,NOM_ESPECE) values(?,?)"),
                           {Texte_lie(e.code), Texte_lie(e.nom)});
        Ecrit_journal(QStringLiteral("Après remplissage des espèces"));
    }
}

// Patches 56 to 133.
void Derniers_patches(Patcheur& p) {
    if (p.Manque_table(QStringLiteral("INFOS_BASE")))
        Patch(QStringLiteral("TABLE INFOS_BASE"), [&] {
            p.Cree(QStringLiteral("INFOS_BASE"));
            // The table gets one row at once, dated 1 January 1900, so its date is not null.
            p.Ligne(QStringLiteral("INSERT INTO INFOS_BASE(DATE_SAUVEGARDE) VALUES(%1)")
                        .arg(Date_sql(QDateTime(QDate(1900, 1, 1), QTime(0, 0)))),
                    {});
        });
    if (p.Manque(USINES, QStringLiteral("NB_DECIMALES_USINE")))
        Patch(QStringLiteral("NB_DECIMALES_USINE"), [&] {
            // Sites 40 and 30 get 2 decimals, all the others 3.
            Ajoute_selon_site(p, QStringLiteral("NB_DECIMALES_USINE"), QStringLiteral("2"), {"40", "30"},
                              QStringLiteral("3"));
        });
    // Has to run before the patch of TYPE_DEST_ETIQ_SAC, which copies this column into its _SAC
    // twin: the copy then receives the integer and not the old Boolean value.
    Extraction_en_entier(p);
    // Stands before the filling of the species, which counts and writes the rows of ESPECES.
    for (const QString& t : {QStringLiteral("ESPECES"), QStringLiteral("ESPECES_ORBEN")})
        if (p.Manque_table(t)) Patch(QStringLiteral("TABLE ") + t, [&] { p.Cree(t); });
    Especes_par_defaut_si_vide(p);
    if (p.Manque(USINES, QStringLiteral("LONGUEUR_SUFFIXE_CUS")))
        Patch(QStringLiteral("LONGUEUR_SUFFIXE_CUS"), [&] {
            for (const QString& c : {QStringLiteral("LONGUEUR_SUFFIXE_CUS"), QStringLiteral("LONGUEUR_SUFFIXE_CGS")}) {
                p.Ajoute(USINES, c);
                p.Remplit(USINES, c, QStringLiteral("2"));
            }
        });
    if (p.Manque_table(QStringLiteral("ESPECE_USINE")))
        Patch(QStringLiteral("TABLE ESPECE_USINE"), [&] { p.Cree(QStringLiteral("ESPECE_USINE")); });
    if (p.Manque(USINES, QStringLiteral("LONGUEUR_CODE_GESTION")))
        Patch(QStringLiteral("LONGUEUR_CODE_GESTION"), [&] {
            // LONGUEUR_CODE_USINE is set to 0 for all factories; LONGUEUR_CODE_GESTION keeps what
            // the adding of the column gave it.
            p.Ajoute(USINES, QStringLiteral("LONGUEUR_CODE_GESTION"));
            p.Ajoute(USINES, QStringLiteral("LONGUEUR_CODE_USINE"));
            p.Runner(QStringLiteral("UPDATE USINES SET LONGUEUR_CODE_USINE = 0"));
        });
    if (p.Manque(USINES, QStringLiteral("MODE_ATTRIBUTION_NUS")))
        Patch(QStringLiteral("MODE_ATTRIBUTION_NUS"),
              [&] { p.Ajoute_usines(QStringLiteral("MODE_ATTRIBUTION_NUS"), QStringLiteral("PLAFOND_CGS")); });
    if (p.Manque(USINES, QStringLiteral("CODE_FM_COURANT")))
        Patch(QStringLiteral("CODE_FM_COURANT"), [&] { p.Ajoute(USINES, QStringLiteral("CODE_FM_COURANT")); });
    if (p.Manque(USINES, QStringLiteral("TYPE_BASE_BRULVEN")))
        Patch(QStringLiteral("TYPE_BASE_BRULVEN"), [&] {
            Ajoute_selon_site(p, QStringLiteral("TYPE_BASE_BRULVEN"), QStringLiteral("2"), {"18", "601", "602"},
                              QStringLiteral("1"));
        });
    if (p.Manque(USINES, QStringLiteral("ENVOI_CODE_GESTION_BRULVEN")))
        Patch(QStringLiteral("ENVOI_CODE_GESTION_BRULVEN"), [&] {
            Ajoute_selon_site(p, QStringLiteral("ENVOI_CODE_GESTION_BRULVEN"), QStringLiteral("0"), {"21"},
                              QStringLiteral("1"));
        });
    if (p.Manque(USINES, QStringLiteral("MAJ_DATE_PROD")))
        Patch(QStringLiteral("MAJ_DATE_PROD"), [&] {
            // MAJ_DATE_PROD, the column tested, closes the range here and does not open it. Four
            // of the printing settings get a starting value; 'PR' carries its own quotes because
            // Remplit joins it in as SQL.
            p.Ajoute_usines(QStringLiteral("IMPRESSION_FORM_PAYSAGE"), QStringLiteral("MAJ_DATE_PROD"));
            p.Remplit(USINES, QStringLiteral("MAJ_DATE_PROD"), vrai);
            p.Remplit(USINES, QStringLiteral("IMPRESSION_FORM_PAYSAGE"), faux);
            p.Remplit(USINES, QStringLiteral("IMPRESSION_FORM_TYPE"), QStringLiteral("'PR'"));
            p.Remplit(USINES, QStringLiteral("IMPRESSION_FORM_ANALYSE"), vrai);
        });
    if (p.Manque(USINES, QStringLiteral("POURCENTAGE_INCORPORATION")))
        Patch(QStringLiteral("POURCENTAGE_INCORPORATION"), [&] {
            p.Ajoute(USINES, QStringLiteral("POURCENTAGE_INCORPORATION"));
            p.Remplit(USINES, QStringLiteral("POURCENTAGE_INCORPORATION"), QStringLiteral("20"));
        });
    // Must come before the patch of GESTION_SUPPL_FORM, which reads this column. Site 21 gets
    // true, the others false.
    if (p.Manque(USINES, QStringLiteral("GESTION_SUPPL")))
        Patch(QStringLiteral("GESTION_SUPPL"),
              [&] { Ajoute_selon_site(p, QStringLiteral("GESTION_SUPPL"), vrai, {"21"}, faux); });
    for (const QString& c : {QStringLiteral("DESCRIPTION_RENSEIGNEE"), QStringLiteral("ENVOI_FICHIERS_DOC_USINE")})
        if (p.Manque(USINES, c))
            Patch(c, [&] {
                p.Ajoute(USINES, c);
                p.Remplit(USINES, c, faux);
            });
    if (p.Manque(USINES, QStringLiteral("GESTION_SUPPL_FORM")))
        Patch(QStringLiteral("GESTION_SUPPL_FORM"), [&] {
            for (const QString& c : {QStringLiteral("GESTION_SUPPL_FORM"), QStringLiteral("GESTION_SUPPL_ETIQ")}) {
                p.Ajoute(USINES, c);
                // Only the factories with GESTION_SUPPL on are written; the others keep what the
                // adding of the column gave them. The test is against 0, since true is stored as
                // -1.
                p.Remplit(USINES, c, vrai, QStringLiteral("GESTION_SUPPL <> 0"));
            }
        });
    // A_cle_primaire also answers false for a table that does not exist, so the table is looked
    // for first; without that test the rebuild would start on nothing.
    if (Existe_table_access(QStringLiteral("ECHELLE_ETIQUETTE")) &&
        !fichier::A_cle_primaire(p.base, QStringLiteral("ECHELLE_ETIQUETTE")))
        Patch(QStringLiteral("clé de ECHELLE_ETIQUETTE"), [&] { Reconstruit_cle_echelle(p); });
    for (const QString& c : {QStringLiteral("ARCHIVAGE_FORM_SUPPL"), QStringLiteral("EMAIL_QUAMBEL")})
        if (p.Manque(USINES, c)) Patch(c, [&] { p.Ajoute(USINES, c); });
    for (const QString& t : {QStringLiteral("MATIERES_PREMIERES_QUAMBEL"), QStringLiteral("NUTRIMENTS_QUAMBEL")})
        if (p.Manque_table(t)) Patch(QStringLiteral("TABLE ") + t, [&] { p.Cree(t); });
    {
        const QString n = QStringLiteral("NUTRIMENTS_USINE");
        // CODE_NUTRIMENT marks an older layout: such a table is dropped with its rows, then made
        // and filled like a new one.
        const bool ancienne = Existe_champ_access(n, QStringLiteral("CODE_NUTRIMENT"));
        if (p.Manque_table(n) || ancienne)
            Patch(QStringLiteral("TABLE ") + n, [&] {
                if (ancienne) p.Sql(QStringLiteral("DROP TABLE ") + n);
                p.Cree(n);
                // Each factory gets the complete default list. NO_ORDRE is the place in that list
                // counted from 1, so the first nutrient has i = 0 and is written with 1.
                for (const auto& l : p.Lignes(QStringLiteral("Select CODE_USINE from USINES"))) {
                    const qlonglong code = l[0].toLongLong();
                    const QStringList& nutriments = Nutriments_par_defaut();
                    for (int i = 0; i < nutriments.size(); ++i)
                        p.Runner(QStringLiteral(
                                     "Insert into NUTRIMENTS_USINE(CODE_USINE,NOM_NUTRIMENT,NO_ORDRE) values(?,?,?)"),
                                 {code, Texte_lie(nutriments[i]), i + 1});
                }
            });
    }
    if (p.Manque(USINES, QStringLiteral("QUANTITE_BATCH")))
        Patch(QStringLiteral("QUANTITE_BATCH"), [&] { p.Ajoute(USINES, QStringLiteral("QUANTITE_BATCH")); });
    for (const QString& t : {QStringLiteral("ERREUR_SUPPL"), QStringLiteral("MESSAGE_ERREUR_SUPPL"),
                             QStringLiteral("ERREUR_CDE_SUPPL"), QStringLiteral("MESSAGE_ERREUR_CDE_SUPPL"),
                             QStringLiteral("MESSAGE_ERREUR_ETIQ_SUPPL"), QStringLiteral("MESSAGE_ERREUR_ETIQ")})
        if (p.Manque_table(t)) Patch(QStringLiteral("TABLE ") + t, [&] { p.Cree(t); });
    if (p.Manque(QStringLiteral("FORMULE_SUPPLEMENTEE"), QStringLiteral("NOM_FORMULE_SUPPLEMENTEE_USINE")))
        Patch(QStringLiteral("NOM_FORMULE_SUPPLEMENTEE_USINE"), [&] {
            for (const QString& t :
                 {QStringLiteral("FORMULE_SUPPLEMENTEE"), QStringLiteral("FORMULE_SUPPLEMENTEE_ARCHIVEE")}) {
                // The archive table is asked separately, as the test that opened the patch looked
                // at FORMULE_SUPPLEMENTEE alone.
                if (!p.Manque(t, QStringLiteral("NOM_FORMULE_SUPPLEMENTEE_USINE"))) continue;
                p.Ajoute(t, QStringLiteral("NOM_FORMULE_SUPPLEMENTEE_USINE"));
                // The new name starts as a copy of NOM_FORMULE_SUPPLEMENTEE, row by row.
                p.Remplit(t, QStringLiteral("NOM_FORMULE_SUPPLEMENTEE_USINE"),
                          QStringLiteral("NOM_FORMULE_SUPPLEMENTEE"));
            }
        });
    if (p.Manque(USINES, QStringLiteral("NOM_USINE_BASE_SUR_ORBEN")))
        Patch(QStringLiteral("NOM_USINE_BASE_SUR_ORBEN"), [&] {
            p.Ajoute(USINES, QStringLiteral("NOM_USINE_BASE_SUR_ORBEN"));
            p.Remplit(USINES, QStringLiteral("NOM_USINE_BASE_SUR_ORBEN"), faux);
        });
    if (p.Manque(QStringLiteral("DESTINATION_SEQUENCE"), QStringLiteral("EMAIL")))
        Patch(QStringLiteral("EMAIL de DESTINATION_SEQUENCE"), [&] {
            p.Ajoute(QStringLiteral("DESTINATION_SEQUENCE"), QStringLiteral("EMAIL"));
            // DESTINATION_SEQUENCE is made without this column in Premiers_patches, so a new file
            // passes here as well.
            p.Remplit(QStringLiteral("DESTINATION_SEQUENCE"), QStringLiteral("EMAIL"), faux);
        });
    for (const QString& t : {QStringLiteral("COMMERCIAL"), QStringLiteral("SEQUENCE_COMMERCIAL")})
        if (p.Manque_table(t)) Patch(QStringLiteral("TABLE ") + t, [&] { p.Cree(t); });
    if (p.Manque(USINES, QStringLiteral("CODE_FORM_SUPPL_EGAL_ART")))
        Patch(QStringLiteral("CODE_FORM_SUPPL_EGAL_ART"), [&] {
            p.Ajoute(USINES, QStringLiteral("CODE_FORM_SUPPL_EGAL_ART"));
            p.Remplit(USINES, QStringLiteral("CODE_FORM_SUPPL_EGAL_ART"), faux);
        });
    for (const QString& t : {QStringLiteral("FORMULE_SUPPLEMENTEE"), QStringLiteral("FORMULE_SUPPLEMENTEE_ARCHIVEE")})
        if (p.Manque(t, QStringLiteral("CODE_ETIQUETTE")))
            Patch(QStringLiteral("CODE_ETIQUETTE de ") + t, [&] { p.Ajoute(t, QStringLiteral("CODE_ETIQUETTE")); });
    if (p.Manque(QStringLiteral("SUPPLEMENTATION"), QStringLiteral("NEGOCE")))
        Patch(QStringLiteral("NEGOCE"), [&] { p.Ajoute(QStringLiteral("SUPPLEMENTATION"), QStringLiteral("NEGOCE")); });
    for (const QString& c : {QStringLiteral("NB_CAR_CODE_ETIQ"), QStringLiteral("CHEMIN_ORDO")})
        if (p.Manque(USINES, c)) Patch(c, [&] { p.Ajoute(USINES, c); });
    if (p.Manque(USINES, QStringLiteral("TYPE_DEST_ETIQ_SAC")))
        Patch(QStringLiteral("TYPE_DEST_ETIQ_SAC"), [&] {
            // The range is kept in a variable because it is gone through twice: once to add the
            // columns, once to fill them.
            const auto colonnes = Colonnes_ajoutees_entre(QStringLiteral("DIFF_DEST_ETIQ_VRAC_SAC"),
                                                          QStringLiteral("EXTRACTION_10001_10004_SAC"));
            for (const Colonne& c : colonnes) p.Ajoute(USINES, c);
            // The bag labels start with the settings of the bulk labels.
            for (const Colonne& c : colonnes) {
                // These two cases have no column to copy from. DIFF_DEST_ETIQ_VRAC_SAC ends in
                // _SAC without being the twin of a bulk setting, and a name such as
                // DEST_ETIQ_SAC_SUR_VRAC does not end that way; both of these are set to false
                // after the loop.
                if (!c.nom.endsWith(QLatin1String("_SAC")) || c.nom == QLatin1String("DIFF_DEST_ETIQ_VRAC_SAC"))
                    continue;
                // Cutting the four characters of _SAC gives the source column: TYPE_DEST_ETIQ_SAC
                // is filled from TYPE_DEST_ETIQ.
                p.Remplit(USINES, c.nom, c.nom.left(c.nom.size() - 4));
            }
            p.Remplit(USINES, QStringLiteral("DIFF_DEST_ETIQ_VRAC_SAC"), faux);
            p.Remplit(USINES, QStringLiteral("DEST_ETIQ_SAC_SUR_VRAC"), faux);
        });
    if (p.Manque(USINES, QStringLiteral("EMAIL_FICHIER_ETIQ_DEST_SAC")))
        Patch(QStringLiteral("EMAIL_FICHIER_ETIQ_DEST_SAC"), [&] {
            // From this statement to the end of the run a failing statement is journaled and
            // counted but no longer stops the patches. It stands before the loop so that the
            // additions below already profit from it.
            p.reprise = true;
            for (const QString& c :
                 {QStringLiteral("ENVOI_EMAIL_CONF_ETIQ_SAC"), QStringLiteral("FTP_FICHIER_ETIQ_DEST_SAC"),
                  QStringLiteral("ADRESSE_CONF_ETIQ_1_SAC"), QStringLiteral("ADRESSE_CONF_ETIQ_2_SAC"),
                  QStringLiteral("EMAIL_FICHIER_ETIQ_DEST_SAC"), QStringLiteral("EXTRACTION_10001_10004_SAC")}) {
                // A column that is already there is passed over, so its values are not overwritten
                // with those of the bulk labels.
                if (Existe_champ_access(USINES, c)) continue;
                p.Ajoute(USINES, c);
                p.Remplit(USINES, c, c.left(c.size() - 4));
            }
        });
    if (p.Manque(USINES, QStringLiteral("NO_AFFSA")))
        Patch(QStringLiteral("NO_AFFSA"), [&] { p.Ajoute(USINES, QStringLiteral("NO_AFFSA")); });
    if (p.Manque(USINES, QStringLiteral("CALCUL_ETIQ_KELPO")))
        Patch(QStringLiteral("CALCUL_ETIQ_KELPO"), [&] {
            p.Ajoute(USINES, QStringLiteral("CALCUL_ETIQ_KELPO"));
            p.Ajoute(USINES, QStringLiteral("CHEMIN_TAVLIN"));
        });
    for (const QString& c : {QStringLiteral("TYPE_NOM_ETIQUETTE"), QStringLiteral("CODE_ADMIN_DANS_TABLE"),
                             QStringLiteral("COMPATIBILITE_DANS_TABLE"), QStringLiteral("ON_PASSE_LES_PARAGRAPHES")})
        if (p.Manque(USINES, c)) Patch(c, [&] { p.Ajoute(USINES, c); });
    if (p.Manque(USINES, QStringLiteral("ENVOI_FORMULES")))
        Patch(QStringLiteral("ENVOI_FORMULES"), [&] {
            for (const QString& c : {QStringLiteral("ENVOI_FORMULES"), QStringLiteral("ENVOI_ETIQUETTES")}) {
                p.Ajoute(USINES, c);
                p.Remplit(USINES, c, vrai);
            }
        });
    if (p.Manque(USINES, QStringLiteral("REMPLACE_PARAGRAPHES")))
        Patch(QStringLiteral("REMPLACE_PARAGRAPHES"), [&] {
            p.Ajoute(USINES, QStringLiteral("REMPLACE_PARAGRAPHES"));
            p.Remplit(USINES, QStringLiteral("REMPLACE_PARAGRAPHES"), faux);
        });
    // Exactly 20 is asked for, so a column already lengthened is left alone, and so is a missing
    // one, whose size is 0. The size of DSN_RECUP_USINE decides for DSN_DEST_USINE too.
    if (Taille_champ_access(USINES, QStringLiteral("DSN_RECUP_USINE")) == 20)
        Patch(QStringLiteral("DSN_RECUP_USINE à 50"), [&] {
            // Modifie_champ_texte_access throws when its rebuild fails, and it does not go through
            // Patcheur. Protege around each call applies the same rule as for the statements, so
            // once errors are passed over a failure on the first column does not prevent the
            // second.
            p.Protege(
                [] { Modifie_champ_texte_access(QStringLiteral("USINES"), QStringLiteral("DSN_RECUP_USINE"), 50); });
            p.Protege(
                [] { Modifie_champ_texte_access(QStringLiteral("USINES"), QStringLiteral("DSN_DEST_USINE"), 50); });
        });
    // The first name of each entry is the column whose presence shows that the group is still
    // there; the list holds all the columns to drop, that first one included.
    const std::vector<std::pair<const char*, std::vector<const char*>>> anciens_groupes = {
        {"DSN_QIR_FALDIN",
         {"DSN_QIR_FALDIN", "SERVEUR_QIR_FALDIN", "BASE_QIR_FALDIN", "UID_QIR_FALDIN", "PWD_QIR_FALDIN",
          "DRIVER_QIR_FALDIN"}},
        {"ENVOI_CODES_FORMS_USINE", {"ENVOI_CODES_FORMS_USINE"}},
        {"FTP_FICHIER_FORMS_DEST", {"FTP_FICHIER_FORMS_DEST"}},
        {"FTP_FICHIER_FORMS_DEST_USINE", {"FTP_FICHIER_FORMS_DEST_USINE"}},
        {"FTP_FICHIER_ETIQS_DEST", {"FTP_FICHIER_ETIQS_DEST"}},
        {"ENVOI_EMAIL_CONFATION",
         {"ENVOI_EMAIL_CONFATION", "ADRESSE_CONFATION_1", "ADRESSE_CONFATION_2", "ENVOI_EMAIL_CONFATION_USINE",
          "ADRESSE_CONFATION_USINE_1", "ADRESSE_CONFATION_USINE_2", "ENVOI_EMAIL_CONFATION_ETIQ",
          "ADRESSE_CONFATION_ETIQ_1", "ADRESSE_CONFATION_ETIQ_2"}},
        {"PORT_SERIE_KORVIA",
         {"PORT_SERIE_KORVIA", "VITESSE_KORVIA", "NB_CHIFFRES_KORVIA", "BORNE_KORVIA", "MULTIPLICATEUR_KORVIA"}},
    };
    for (const auto& [temoin, groupe] : anciens_groupes)
        if (Existe_champ_access(USINES, QString::fromLatin1(temoin)))
            Patch(QStringLiteral("suppression ") + QString::fromLatin1(temoin), [&] {
                // A file may hold just a part of a group, so each column is looked for before it
                // is dropped.
                for (const char* c : groupe)
                    if (Existe_champ_access(USINES, QString::fromLatin1(c))) p.Supprime(USINES, QString::fromLatin1(c));
            });
    // A missing column has size 0 and passes this test too; Modifie_champ_texte_access then finds
    // no column and changes nothing.
    if (Taille_champ_access(USINES, QStringLiteral("DSN_DEST")) < 50)
        Patch(QStringLiteral("DSN_DEST à 50"), [&] {
            p.Protege([] { Modifie_champ_texte_access(QStringLiteral("USINES"), QStringLiteral("DSN_DEST"), 50); });
        });
    if (p.Manque(USINES, QStringLiteral("ENVOI_XML")))
        Patch(QStringLiteral("ENVOI_XML"), [&] {
            p.Ajoute_usines(QStringLiteral("ENVOI_XML"), QStringLiteral("DESTINATION_XML"));
            p.Remplit(USINES, QStringLiteral("ENVOI_XML"), faux);
        });
    if (p.Manque_table(QStringLiteral("DESTINATAIRE_XML"))) {
        p.Cree(QStringLiteral("DESTINATAIRE_XML"));
        Ecrit_journal(QStringLiteral("Après création TABLE Destinataire_XML"));
    }
    if (p.Manque(USINES, QStringLiteral("ENVOI_SYSTEMATIQUE_LLB")))
        Patch(QStringLiteral("ENVOI_SYSTEMATIQUE_LLB"), [&] {
            p.Ajoute(USINES, QStringLiteral("ENVOI_SYSTEMATIQUE_LLB"));
            p.Remplit(USINES, QStringLiteral("ENVOI_SYSTEMATIQUE_LLB"), vrai);
        });
    if (p.Manque(USINES, QStringLiteral("CREATION_FORMULE_MINERALE")))
        Patch(QStringLiteral("CREATION_FORMULE_MINERALE"),
              [&] { p.Ajoute(USINES, QStringLiteral("CREATION_FORMULE_MINERALE")); });
    if (p.Manque(USINES, QStringLiteral("BASE_FM")))
        Patch(QStringLiteral("BASE_FM"),
              [&] { p.Ajoute_usines(QStringLiteral("BASE_FM"), QStringLiteral("PLAFOND_FM")); });
    if (p.Manque(USINES, QStringLiteral("COMMENTAIRE_FORM_OBLIGATOIRE")))
        Patch(QStringLiteral("COMMENTAIRE_FORM_OBLIGATOIRE"), [&] {
            p.Ajoute_usines(QStringLiteral("COMMENTAIRE_FORM_OBLIGATOIRE"),
                            QStringLiteral("COMMENTAIRE_ETIQ_OBLIGATOIRE"));
        });
    if (p.Manque_table(QStringLiteral("USINES_SUITE")))
        Patch(QStringLiteral("TABLE USINES_SUITE"), [&] {
            // Cut after NOM_VEVAVOD: the patches of USINES_SUITE further down add the columns that
            // follow.
            p.Cree(QStringLiteral("USINES_SUITE"), QStringLiteral("NOM_VEVAVOD"));
            // Each factory gets its row here. When Nom_vevavod finds a name for the site, VEVAVOD
            // is -1 (true) and the name is stored; otherwise the row holds 0 and an empty text.
            for (const auto& l : p.Lignes(QStringLiteral("Select CODE_USINE, CODE_USINE_ORBEN from USINES"))) {
                const QString vevavod = Nom_vevavod(l[1].toString());
                p.Ligne(QStringLiteral("INSERT INTO USINES_SUITE(CODE_USINE,VEVAVOD,NOM_VEVAVOD) VALUES(?,?,?)"),
                        {l[0], vevavod.isEmpty() ? 0 : -1, vevavod.isEmpty() ? QStringLiteral("") : vevavod});
            }
        });
    if (p.Manque(USINES, QStringLiteral("PF_DANS_SUPPL")))
        Patch(QStringLiteral("PF_DANS_SUPPL"), [&] { p.Ajoute(USINES, QStringLiteral("PF_DANS_SUPPL")); });
    // Runs after the patches that bring DSN_RECUP_USINE and DSN_DEST_USINE to 50. In the reverse
    // order these would be lengthened to 30 here, and the test for a size of 20 above would no
    // longer take them. Each column found means one rebuild of the table, under the savepoint that
    // Change_type_colonne opens itself.
    for (const QString& c : fichier::Colonnes(p.base, USINES))
        if (c.toUpper().startsWith(QLatin1String("DSN_")) && Taille_champ_access(USINES, c) == 20)
            p.Protege([&] { fichier::Change_type_colonne(p.base, USINES, c, QStringLiteral("Text(30)")); });
    if (p.Manque(USINES, QStringLiteral("ETIQ_VRAC_BRELOX")))
        Patch(QStringLiteral("ETIQ_VRAC_BRELOX"), [&] { p.Ajoute(USINES, QStringLiteral("ETIQ_VRAC_BRELOX")); });
    const QString suite = QStringLiteral("USINES_SUITE");
    // The schema must know USINES_SUITE: the result is used without a test.
    const Table_schema& schema_suite = *Table_du_schema(suite);
    // Adds the columns from premiere to derniere, both included, in the order of the schema. They
    // are not looked for one by one: the caller's test on the first column answers for all. With
    // an unknown first name nothing is added.
    auto ajoute_suite = [&](const QString& premiere, const QString& derniere) {
        bool dedans = false;
        for (const Colonne& c : schema_suite.colonnes) {
            if (c.nom == premiere) dedans = true;
            if (dedans) p.Ajoute(suite, c);
            if (c.nom == derniere) break;
        }
    };
    if (p.Manque(suite, QStringLiteral("CORRESPONDANCE_SUPPL")))
        Patch(QStringLiteral("CORRESPONDANCE_SUPPL"),
              [&] { ajoute_suite(QStringLiteral("CORRESPONDANCE_SUPPL"), QStringLiteral("SERV_ETIQUETTES")); });
    if (p.Manque(suite, QStringLiteral("CODE_SITE_ORIG_SUPPL")))
        Patch(QStringLiteral("CODE_SITE_ORIG_SUPPL"),
              [&] { ajoute_suite(QStringLiteral("CODE_SITE_ORIG_SUPPL"), QStringLiteral("CODE_SITE_DEST_SUPPL")); });
    for (const QString& c : {QStringLiteral("CODE_USINE_SUPPL"), QStringLiteral("CODE_USINE_FABRICATION")})
        if (p.Manque(suite, c)) Patch(c, [&] { p.Ajoute(suite, c); });
    // NOM alone is tested; EMAIL is added with it.
    if (p.Manque(QStringLiteral("UTILISATEUR"), QStringLiteral("NOM")))
        Patch(QStringLiteral("NOM et EMAIL de UTILISATEUR"), [&] {
            p.Ajoute(QStringLiteral("UTILISATEUR"), QStringLiteral("NOM"));
            p.Ajoute(QStringLiteral("UTILISATEUR"), QStringLiteral("EMAIL"));
        });
    if (p.Manque(USINES, QStringLiteral("VERSION_DANS_NOM_ETIQUETTE")))
        Patch(QStringLiteral("VERSION_DANS_NOM_ETIQUETTE"), [&] {
            p.Ajoute_usines(QStringLiteral("VERSION_DANS_NOM_ETIQUETTE"),
                            QStringLiteral("VERSION_DANS_NOM_ETIQUETTE_SAC"));
        });
    // This table and the ones after it are made whole, with all the columns the schema has. The
    // loop that ends the function therefore finds nothing to add to a table just created; it
    // serves files whose tables were made with fewer columns, and has to come after the creations
    // because it alters those tables.
    if (p.Manque_table(QStringLiteral("LOT_EN_INTEGRATION")))
        Patch(QStringLiteral("TABLE LOT_EN_INTEGRATION"), [&] { p.Cree(QStringLiteral("LOT_EN_INTEGRATION")); });
    if (p.Manque_table(QStringLiteral("FICHIERS_RECUP_USINE")))
        Patch(QStringLiteral("TABLE FICHIERS_RECUP_USINE"), [&] { p.Cree(QStringLiteral("FICHIERS_RECUP_USINE")); });
    if (p.Manque_table(QStringLiteral("LIGNES_RECUP_USINE")))
        Patch(QStringLiteral("TABLE LIGNES_RECUP_USINE"), [&] { p.Cree(QStringLiteral("LIGNES_RECUP_USINE")); });
    if (p.Manque_table(QStringLiteral("FORMULE_ENVOYEE")))
        Patch(QStringLiteral("TABLE FORMULE_ENVOYEE"), [&] { p.Cree(QStringLiteral("FORMULE_ENVOYEE")); });
    if (p.Manque_table(QStringLiteral("SUIVI_RECUP_USINE")))
        Patch(QStringLiteral("TABLE SUIVI_RECUP_USINE"), [&] { p.Cree(QStringLiteral("SUIVI_RECUP_USINE")); });
    if (p.Manque_table(QStringLiteral("VUES_RECUP_USINE")))
        Patch(QStringLiteral("TABLE VUES_RECUP_USINE"), [&] { p.Cree(QStringLiteral("VUES_RECUP_USINE")); });
    if (p.Manque_table(QStringLiteral("LIGNES_RETENUES_BASE")))
        Patch(QStringLiteral("TABLE LIGNES_RETENUES_BASE"), [&] { p.Cree(QStringLiteral("LIGNES_RETENUES_BASE")); });
    // What tells a factory's files and lines apart beyond their names, and a batch posted for good.
    for (const auto& [table, colonnes] :
         {std::pair{QStringLiteral("FICHIERS_RECUP_USINE"),
                    QStringList{"TAILLE_TOTALE", "EMPREINTE_TOTALE", "IDENTITE", "NB_LIGNES", "CHAINE", "COMPLET",
                                "JOUR", "NOM_PRECEDENT"}},
          std::pair{QStringLiteral("LIGNES_RECUP_USINE"), QStringList{"CONTENU", "DOUTE", "RAISON", "GABARIT"}},
          std::pair{QStringLiteral("LOT_EN_INTEGRATION"), QStringList{"TONNES"}},
          std::pair{QStringLiteral("LIGNES_RETENUES_BASE"), QStringList{"RELEVE"}}})
        for (const QString& colonne : colonnes)
            if (p.Manque(table, colonne)) Patch(table + QLatin1Char('.') + colonne, [&] { p.Ajoute(table, colonne); });
}

// Commits the patches; the connection stays open for the opening that follows when they all went
// through (`garder`) and were committed, else it is closed.
void Fin_des_patches(const QString& chemin, bool garder) {
    try {
        // The commit is made after a failure as well: the failing patch has been undone by its
        // savepoint, and the ones completed before it are kept, so the next start does not have to
        // make them again.
        if (base_usines) base_usines->Execute_sans_compte(QStringLiteral("COMMIT"));
    } catch (const std::exception& e) {
        Ecrit_journal(QStringLiteral("Validation des patches impossible : ") + QString::fromUtf8(e.what()));
        // Without a commit the connection is not handed on. It is closed below, and SQLite undoes
        // an open transaction when its connection closes.
        garder = false;
    }
    // Cleared before the connection may be destroyed, so that it does not point to a closed one.
    base_patchee = nullptr;
    if (garder && base_usines) {
        Garde_connexion_patchee(base_usines);
    } else {
        if (base_usines) base_usines->Ferme();
        base_usines.reset();
    }
    Ecrit_journal(QStringLiteral("Apres avoir appliqué les patches sur ") + chemin);
}

// The mark a file gets once this build of the program has patched it without an error: the
// schema's own counter (SQLite's schema_version, which any change of a table moves), with the
// program's name (the patches depend on it) and the executable's identity. A file whose mark is
// the one this start would give has the schema the patches make: they are not looked at again.
// Never 0, a file's value before any mark.
int Marque_patches(platform::Connexion& base) {
    auto r = base.Requete(QStringLiteral("PRAGMA schema_version"));
    const qint64 version = r->Fin() ? 0 : r->Valeur(0).toLongLong();
    // Size and time of last change stand for the build: another executable gives another mark, and
    // the file is checked again in full.
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    const QString cle = platform::Nom_executable().toUpper() + QLatin1Char('|') + Version_programme() +
                        QLatin1Char('|') + QString::number(executable.size()) + QLatin1Char('|') +
                        QString::number(executable.lastModified().toMSecsSinceEpoch()) + QLatin1Char('|') +
                        QString::number(version);
    // The seed is fixed at 0 because Qt otherwise takes one that can differ from one process to
    // the next, and the mark must compare equal at a later start. The mask keeps 31 bits, so the
    // number is positive and comes back from user_version, a signed field of 32 bits, as it was
    // written.
    const int marque = int(qHash(cle, 0) & 0x7fffffff);
    return marque == 0 ? 1 : marque;
}

// user_version is a number SQLite stores for the application and does not use itself. It is 0 in a
// file that was not marked, a value Marque_patches does not give, so such a file goes through the
// patches.
int Marque_lue(platform::Connexion& base) {
    auto r = base.Requete(QStringLiteral("PRAGMA user_version"));
    return r->Fin() ? 0 : int(r->Valeur(0).toLongLong());
}

bool Echec_patches(const QString& chemin, const std::exception& e) {
    Ecrit_journal(QStringLiteral("Erreur durant l'application des patches : ") + QString::fromUtf8(e.what()));
    // The connection is closed before the messages, so the file is not held open while a message
    // waits for the user.
    Fin_des_patches(chemin, false);
    platform::MsgBox(message_erreur_patches);
    platform::MsgBox(message_base_endommagee);
    platform::MsgBox(message_pas_entrer);
    return false;
}

}  // namespace

// True lets the start go on to the opening of the base; false comes after the user has been told
// that the program cannot be entered. The connection is left in base_usines, which the helpers
// asking about tables and columns also use.
bool Applique_patches() {
    const QString chemin = Chemin_fichier_base(QStringLiteral("USINES.MDB"));
    Ecrit_journal(QStringLiteral("Avant d'appliquer les patches sur ") + chemin);
    Ecrit_journal(QStringLiteral("Je tente d'ouvrir la base ") + chemin + QStringLiteral("..."));
    try {
        // At the first start the file is made from the template.
        Prepare_fichier_usines();
        base_usines = platform::Connexion::Ouvre_fichier(chemin, Options_ouverture_usines(chemin));
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Ouverture impossible : ") + e.description);
        // Empties base_usines, so nothing of a failed opening is left to the code that follows.
        base_usines.reset();
        // A file the engine does not take for a database is left to the opening that follows,
        // which offers its repair: ending here would leave no way to it.
        if (e.numero == platform::erreurs_base::pas_une_base) return true;
        platform::MsgBox(message_base_endommagee);
        platform::MsgBox(message_pas_entrer);
        return false;
    } catch (const std::exception& e) {
        Ecrit_journal(QStringLiteral("Ouverture impossible : ") + QString::fromUtf8(e.what()));
        base_usines.reset();
        platform::MsgBox(message_base_endommagee);
        platform::MsgBox(message_pas_entrer);
        return false;
    }
    Ecrit_journal(QStringLiteral("Base ") + chemin + QStringLiteral(" ouverte"));

    // Patcheur, base_patchee and the helpers behind Manque must all speak of this one connection:
    // the checks then see the changes of the transaction still open.
    Patcheur p(*base_usines);
    base_patchee = base_usines.get();
    bool schema_a_jour = false;
    try {
        // Opened before the first reading of the mark and closed by Fin_des_patches, on success as
        // on failure. The savepoints of the patches lie inside it.
        base_usines->Execute_sans_compte(QStringLiteral("BEGIN"));
        // Every check of the schema reads the catalogue; a file this build has brought to its
        // schema, unchanged since, skips them (a start's largest share of work on the database).
        schema_a_jour = Marque_lue(*base_usines) == Marque_patches(*base_usines);
        if (schema_a_jour) {
            Ecrit_journal(QStringLiteral("Schéma déjà à jour pour cette version du programme"));
            // When this finds something to convert it drops and adds columns, which moves
            // schema_version. The mark stored in the file then no longer agrees, and the next
            // start goes through all the patches once more before marking the file again.
            Extraction_en_entier(p, true);
            Especes_par_defaut_si_vide(p);
        } else {
            Premiers_patches(p);
        }
    } catch (const std::exception& e) {
        // Returns at once: Echec_patches has closed the connection, and p still refers to it.
        return Echec_patches(chemin, e);
    }
    // The later patches had no handler of their own: their failure is reported the same way.
    try {
        if (!schema_a_jour) {
            // The mark is computed after the last patch because each change of a table moves
            // schema_version, on which it depends; writing user_version does not move it. Being
            // written in the same transaction, the mark reaches the file together with the patches
            // or not at all.
            Derniers_patches(p);
            // Marked only when every statement went through: a passed error is looked at again.
            if (p.erreurs_passees == 0)
                base_usines->Execute_sans_compte(QStringLiteral("PRAGMA user_version = ") +
                                                 QString::number(Marque_patches(*base_usines)));
        }
    } catch (const std::exception& e) {
        return Echec_patches(chemin, e);
    }
    // Both ways come here, the full run and the short one: the conversion or the species written
    // by the short one need the commit too.
    Fin_des_patches(chemin, true);
    return true;
}

}  // namespace foundation
