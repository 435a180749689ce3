/*
 * Creates the rows of a new product by copying those of an existing one, which the formula's
 * import header names in IF_CPROD. Cree_produit_par_copie chooses the product table from the site
 * code and keeps database errors from reaching its caller. Copie finds the source product, then
 * adds the rows that are missing inside one transaction. The column lists drive Insere_copie: the
 * kind of a column tells Valeur_copiee whether to take the source's value or to put the new code,
 * the new name or today's date in its place. The same lists feed Colonnes_copiees, so a column
 * added to one is both copied and present in the tables created from it.
 */
#include "formats/database_exports/product_copy.h"

#include <QDate>
#include <vector>

#include "factories/record/factory_record.h"
#include "foundation/databases/query_runner.h"
#include "foundation/startup/journal.h"
#include "platform/database/transaction.h"
#include "platform/system/clock.h"

namespace formats {
namespace {

using foundation::Execute_requete;
using foundation::Texte_lie;

// How a column of the copy is written.
enum class Genre { Texte, Nombre, Nombre_ou_null, Texte_ou_null, Code, Libelle, Date };

// `nom` points to a string literal and is not owned. In the product list it lacks its P_ or PF_
// prefix; in the two parameter lists it is the full column name.
struct Colonne {
    const char* nom;
    Genre genre;
};

// One list serves PRODUIT and PRODUIT_FINI, the caller adding the prefix: CODE becomes P_CODE or
// PF_CODE. CODE and CFB both take the new product's code, LIB and LFB its name, and DATCRE today's
// date; the other columns come from the source row.
const std::vector<Colonne>& Colonnes_produit() {
    static const std::vector<Colonne> c = {
        {"CODE", Genre::Code},  {"LIB", Genre::Libelle}, {"PRES", Genre::Texte},  {"TYPE", Genre::Texte},
        {"COND", Genre::Texte}, {"CFB", Genre::Code},    {"LFB", Genre::Libelle}, {"IFB", Genre::Nombre},
        {"VFB", Genre::Nombre}, {"DATCRE", Genre::Date}, {"CFAM", Genre::Texte},  {"LFAM", Genre::Texte},
        {"PS", Genre::Nombre},  {"ETAT", Genre::Texte},
    };
    return c;
}

// Only PFAB_CPROD and PFAB_LPROD are replaced; the other columns keep the source's settings. A
// column of the table that is not listed is left out of the insert, even though the source row is
// read with all its columns.
const std::vector<Colonne>& Colonnes_fabrication() {
    static const std::vector<Colonne> c = {
        {"PFAB_TYPE", Genre::Texte},
        {"PFAB_NOPER", Genre::Texte},
        {"PFAB_CPROD", Genre::Code},
        {"PFAB_LPROD", Genre::Libelle},
        {"PFAB_PPROD", Genre::Texte},
        {"PFAB_MELG", Genre::Texte},
        {"PFAB_PDS_MIN", Genre::Nombre_ou_null},
        {"PFAB_PDS_MAX", Genre::Nombre_ou_null},
        {"PFAB_TPS_PMEL", Genre::Nombre_ou_null},
        {"PFAB_TPS_MEL", Genre::Nombre_ou_null},
        {"PFAB_DEBIT_MLS", Genre::Nombre_ou_null},
        {"PFAB_PGRS", Genre::Nombre_ou_null},
        {"PFAB_BLUT", Genre::Nombre_ou_null},
        {"PFAB_TAMIS", Genre::Nombre_ou_null},
        {"PFAB_EMIET", Genre::Nombre_ou_null},
        {"PFAB_DBP1", Genre::Nombre_ou_null},
        {"PFAB_DBP2", Genre::Nombre_ou_null},
        {"PFAB_DBP3", Genre::Nombre_ou_null},
        {"PFAB_DVS1", Genre::Nombre_ou_null},
        {"PFAB_DVS2", Genre::Nombre_ou_null},
        {"PFAB_DL", Genre::Nombre_ou_null},
        {"PFAB_DM", Genre::Nombre_ou_null},
        {"PFAB_PDS_BP1", Genre::Nombre_ou_null},
        {"PFAB_CRECY", Genre::Texte_ou_null},
        {"PFAB_PRECY", Genre::Nombre_ou_null},
        {"PFAB_CRECYM", Genre::Texte_ou_null},
        {"PFAB_PRECYM", Genre::Nombre_ou_null},
        {"PFAB_CRET", Genre::Texte_ou_null},
        {"PFAB_PRET", Genre::Texte_ou_null},
    };
    return c;
}

const std::vector<Colonne>& Colonnes_granulation() {
    // Built once, on the first call, then shared by reference. Runs of numeric columns are added
    // in loops and the text columns between them one by one. The order carries no meaning for the
    // copy, as each name is inserted together with its own value.
    static const std::vector<Colonne> c = [] {
        std::vector<Colonne> v = {{"PGRA_TYPE", Genre::Texte},  {"PGRA_NOPER", Genre::Texte},
                                  {"PGRA_CPROD", Genre::Code},  {"PGRA_LPROD", Genre::Libelle},
                                  {"PGRA_PPROD", Genre::Texte}, {"PGRA_PRESSE", Genre::Texte}};
        for (const char* n : {"PGRA_NPRESSE", "PGRA_TEMP_FAR", "PGRA_TEMP_MAX", "PGRA_CHG_PR", "PGRA_CHG_EM",
                              "PGRA_VIT_DIST_EM", "PGRA_DEBIT_NOM", "PGRA_DEBIT_ENR", "PGRA_TAMIS"})
            v.push_back({n, Genre::Nombre_ou_null});
        v.push_back({"PGRA_POS_TAMIS", Genre::Texte});
        for (const char* n :
             {"PGRA_TPS_TAMIS", "PGRA_TEMP_MAX_REF", "PGRA_POS_ASP", "PGRA_VIT_ASP", "PGRA_VIT_REG", "PGRA_CPT_PDS",
              "PGRA_PTALC", "PGRA_PAROM", "PGRA_VIT_LIM_DIST", "PGRA_INT_COUP_INJ", "PGRA_PID_DIST", "PGRA_PID_VAP"})
            v.push_back({n, Genre::Nombre_ou_null});
        v.push_back({"PGRA_GRA_FINES", Genre::Texte});
        v.push_back({"PGRA_TPS_FINES", Genre::Nombre_ou_null});
        v.push_back({"PGRA_RET_FINES", Genre::Texte});
        for (const char* n : {"PGRA_VIT_AL_ENR", "PGRA_DL", "PGRA_DENR"}) v.push_back({n, Genre::Nombre_ou_null});
        v.push_back({"PGRA_RET_FINES_F", Genre::Texte});
        v.push_back({"PGRA_DEBIT_ASP", Genre::Nombre_ou_null});
        v.push_back({"PGRA_INC_TALC", Genre::Texte});
        for (const char* n : {"PGRA_PRS_VAP", "PGRA_QTE_VAP", "PGRA_OUV_MIN_BOA", "PGRA_OUV_MAX_BOA", "PGRA_VIT_BOA",
                              "PGRA_CHG_BOA", "PGRA_INT_COUP_BOA"})
            v.push_back({n, Genre::Nombre_ou_null});
        return v;
    }();
    return c;
}

// Holds the values of the new product that replace those of the copied row; the row copied from
// travels separately as a Ligne.
struct Source {
    QString code;     // the new product's code
    QString libelle;  // IF_LIB
};

// A row read, by upper-case column name.
using Ligne = QVariantMap;

// Reads the whole result into memory, so callers can run inserts on the same connection while they
// walk the rows. A missing result and a result without rows both give an empty list.
std::vector<Ligne> Lit_lignes(const QString& sql, const QVariantList& valeurs, const platform::Connexion_ptr& base) {
    std::vector<Ligne> lignes;
    platform::Resultat_ptr r;
    Execute_requete(sql, valeurs, base, &r);
    for (; r && !r->Fin(); r->Suivant()) {
        Ligne l;
        // Names are put in upper case because bases differ in the case they return; Valeur_copiee
        // looks up with an upper-case name too, and the two must stay alike.
        for (int i = 0; i < r->Nb_champs(); ++i) l.insert(r->Nom_champ(i).toUpper(), r->Valeur(i));
        lignes.push_back(l);
    }
    return lignes;
}

// The first switch settles the kinds that do not depend on the row read; the second handles those
// taken from it.
QVariant Valeur_copiee(const Ligne& ligne, const QString& colonne, Genre genre, const Source& s) {
    switch (genre) {
        case Genre::Code: return Texte_lie(s.code);
        case Genre::Libelle: return Texte_lie(s.libelle);
        // Bound as text, with day and month on two digits, and not as a date value.
        case Genre::Date: return platform::Aujourdhui().toString(QStringLiteral("dd/MM/yyyy"));
        default: break;
    }
    // A column the source row does not have gives an invalid value here and is then treated like a
    // Null one.
    const QVariant v = ligne.value(colonne.toUpper());
    // A text made only of blanks counts as empty. For such a text, Texte_ou_null writes Null while
    // Texte keeps the blanks; a Null source gives an empty text under Texte, for columns that are
    // not to receive Null.
    const bool vide = v.isNull() || v.toString().trimmed().isEmpty();
    switch (genre) {
        case Genre::Texte: return Texte_lie(v.isNull() ? QString() : v.toString());
        case Genre::Texte_ou_null: return vide ? QVariant() : Texte_lie(v.toString());
        default: return vide ? QVariant() : v;  // numbers: as read, Null when empty
    }
}

// Inserts one copy of the current row of `source`; the columns are named by their list (with the
// product table's prefix when given).
void Insere_copie(const QString& table, const std::vector<Colonne>& colonnes, const QString& prefixe_colonne,
                  const Ligne& source, const Source& s, const platform::Connexion_ptr& base) {
    // Names, marks and values grow in the same loop, so they stay equal in number and order: three
    // columns give "(a,b,c) values (?,?,?)".
    QStringList noms, marques;
    QVariantList valeurs;
    for (const Colonne& c : colonnes) {
        // The prefixed name serves twice, as the column inserted into and as the key looked up in
        // the source row, which is possible because source and copy are in the same table.
        const QString nom = prefixe_colonne + QLatin1String(c.nom);
        noms << nom;
        marques << QStringLiteral("?");
        valeurs << Valeur_copiee(source, nom, c.genre, s);
    }
    foundation::Execute_requete_lignes(QStringLiteral("Insert into ") + table + QLatin1Char('(') +
                                           noms.join(QLatin1Char(',')) + QStringLiteral(") values (") +
                                           marques.join(QLatin1Char(',')) + QLatin1Char(')'),
                                       valeurs, base);
}

bool Existe(const QString& sql, const QVariantList& valeurs, const platform::Connexion_ptr& base) {
    return !Lit_lignes(sql, valeurs, base).empty();
}

// Does nothing, without a message, when the header row, the source code or the source product is
// missing. Otherwise the product row and the two sets of parameters are each tested on their own,
// so existing rows are neither changed nor doubled.
void Copie(const QString& code_usine, const QString& table_produit, const platform::Connexion_ptr& base,
           const QString& prefixe) {
    const QString schema = prefixe + QLatin1Char('.');
    // The prefix also tells the two tables apart further down, so a third product table would need
    // its own case here.
    const QString p = table_produit == QLatin1String("PRODUIT") ? QStringLiteral("P_") : QStringLiteral("PF_");
    const QString produits = schema + table_produit;
    const QString select_produit =
        QStringLiteral("Select * from ") + produits + QStringLiteral(" where ") + p + QStringLiteral("CODE = ?");

    // The new product already there: nothing to copy (a formula sent again adds nothing).
    const bool produit_existe = Existe(select_produit, {Texte_lie(code_usine)}, base);
    // An existing product ends the copy for PRODUIT only. For PRODUIT_FINI the work goes on,
    // because its parameter rows may still be missing.
    if (produit_existe && p == QLatin1String("P_")) return;

    const auto formule = Lit_lignes(QStringLiteral("Select IF_CPROD,IF_CSUP,IF_LIB from ") + schema +
                                        QStringLiteral("IMPORT_FORMULE where IF_CODE = ?"),
                                    {Texte_lie(code_usine)}, base);
    if (formule.empty()) return;
    // Trimmed so that a code padded with blanks can be compared with the new code, and so that a
    // blank or Null one reads as no source.
    const QString code_source = formule.front().value(QStringLiteral("IF_CPROD")).toString().trimmed();
    const Source s{code_usine, formule.front().value(QStringLiteral("IF_LIB")).toString()};
    // No source product named: nothing to copy from.
    if (code_source.isEmpty() || code_source == code_usine) return;

    const auto produit = Lit_lignes(select_produit, {Texte_lie(code_source)}, base);
    if (produit.empty()) return;

    // Opened once the reads have shown that there is a source to copy. Valide is the last step, so
    // an error thrown by one of the inserts leaves it uncalled and the new product is not
    // committed with only part of its rows.
    platform::Transaction transaction(*base);
    if (!produit_existe) Insere_copie(produits, Colonnes_produit(), p, produit.front(), s, base);

    const QString fabrication = schema + QStringLiteral("PARAM_FABRICATION");
    const QString select_fabrication =
        QStringLiteral("Select * from ") + fabrication + QStringLiteral(" where PFAB_CPROD = ?");
    if (!Existe(select_fabrication, {Texte_lie(code_usine)}, base)) {
        const auto f = Lit_lignes(select_fabrication, {Texte_lie(code_source)}, base);
        // One fabrication row is copied, the first one read, whereas all the granulation rows are
        // copied below. The column prefix is empty because this list already holds full names.
        if (!f.empty()) Insere_copie(fabrication, Colonnes_fabrication(), {}, f.front(), s, base);
    }

    const QString granulation = schema + QStringLiteral("PARAM_GRANULATION");
    const QString select_granulation =
        QStringLiteral("Select * from ") + granulation + QStringLiteral(" where PGRA_CPROD = ?");
    // The test is made once, before the loop; made for each row, it would find the first copy and
    // stop there. A source with three granulation rows gives three rows under the new code.
    if (!Existe(select_granulation, {Texte_lie(code_usine)}, base))
        for (const Ligne& g : Lit_lignes(select_granulation, {Texte_lie(code_source)}, base))
            Insere_copie(granulation, Colonnes_granulation(), {}, g, s, base);
    transaction.Valide();
}

}  // namespace

// A name other than PRODUIT, PRODUIT_FINI or PARAM_FABRICATION gets the granulation list, so
// callers must pass one of the four table names exactly, in upper case and without a schema.
std::vector<Colonne_copiee> Colonnes_copiees(const QString& table) {
    const bool produit = table == QLatin1String("PRODUIT") || table == QLatin1String("PRODUIT_FINI");
    const QString prefixe = table == QLatin1String("PRODUIT")        ? QStringLiteral("P_")
                            : table == QLatin1String("PRODUIT_FINI") ? QStringLiteral("PF_")
                                                                     : QString();
    const auto& colonnes = produit                                       ? Colonnes_produit()
                           : table == QLatin1String("PARAM_FABRICATION") ? Colonnes_fabrication()
                                                                         : Colonnes_granulation();
    std::vector<Colonne_copiee> v;
    // Both numeric kinds set the flag that makes a DOUBLE column; codes, names, texts and the date
    // leave it false.
    for (const Colonne& c : colonnes)
        v.push_back({prefixe + QLatin1String(c.nom), c.genre == Genre::Nombre || c.genre == Genre::Nombre_ou_null});
    return v;
}

// An empty result means that the site has no copy, and Cree_produit_par_copie then stops before it
// reads anything.
QString Table_produit_copie(const QString& code_usine_orben) {
    if (code_usine_orben == QLatin1String("20")) return QStringLiteral("PRODUIT");
    if (code_usine_orben == QLatin1String("30") || code_usine_orben == QLatin1String("31"))
        return QStringLiteral("PRODUIT_FINI");
    return {};
}

// Called after the formula has been committed, so a failure here costs the product copy and not
// the formula. Only platform::Erreur_base is caught; an exception of another type still reaches
// the caller.
void Cree_produit_par_copie(const QString& code_usine, const platform::Connexion_ptr& base, const QString& schema) {
    const QString table = Table_produit_copie(factories::usine.CODE_USINE_ORBEN);
    if (table.isEmpty() || !base) return;
    try {
        Copie(code_usine, table, base, schema);
    } catch (const platform::Erreur_base& e) {
        // The error description passes through Masque_mot_de_passe on its way to the journal; keep
        // that step if the message is reworded.
        foundation::Ecrit_journal(QStringLiteral("Erreur requète !!! ") + QString::number(e.numero) +
                                  QStringLiteral(" : ") + platform::Masque_mot_de_passe(e.description));
        foundation::Ecrit_journal(QStringLiteral("Le produit ") + code_usine +
                                  QStringLiteral(" n'a pas été créé par copie."));
    }
}

}  // namespace formats
