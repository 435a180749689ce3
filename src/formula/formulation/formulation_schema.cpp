/*
 * Describes two sets of tables as data, the formulation schema and the label import tables, and
 * creates them on a connection. Compact text specifications are parsed once, on first use, into
 * lists kept for the life of the program, and those same lists serve both the search by name and
 * the creation. Creation leaves alone a table that the base already has, so it can be repeated on
 * a filled base. On SQLite it also adds triggers that turn empty texts into Null. A separate
 * switch installs or removes a trigger that makes tonnage inserts fail.
 */
#include "formula/formulation/formulation_schema.h"

#include "platform/database/database.h"

namespace formula {
namespace {

// "NAME:kind" items, kinds N (whole number), R (decimal), T (text), D (date).
Table_formulation Table(const QString& nom, const QString& colonnes, const QString& cle) {
    Table_formulation t;
    t.nom = nom;
    for (const QString& item : colonnes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList p = item.split(QLatin1Char(':'));
        Colonne_formulation c;
        c.nom = p[0];
        // An item without a colon is a text column: in "NR:N NM", NR gets kind N and NM falls back
        // to T. A colon must be followed by a letter, since at(0) needs a non-empty text.
        const QChar k = p.value(1, QStringLiteral("T")).at(0);
        // Any letter other than N, R or D ends up as text, so a mistyped kind raises no error and
        // shows only in the type of the created column.
        c.type = k == QLatin1Char('N')   ? Type_formulation::Nombre
                 : k == QLatin1Char('R') ? Type_formulation::Decimal
                 : k == QLatin1Char('D') ? Type_formulation::Date
                                         : Type_formulation::Texte;
        t.colonnes.push_back(c);
    }
    // The order of the names is the order of the columns in the primary key. An empty text gives
    // an empty list, and the table is then created without a key, so identical rows may stand side
    // by side, as in ST_PFO_TON.
    t.cle = cle.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return t;
}

// Gives the column type written in CREATE TABLE. SQLite treats these names as affinities rather
// than strict types: an ISO date text put in a DATETIME column stays text.
QString Type_sql(Type_formulation t) {
    switch (t) {
        case Type_formulation::Nombre: return QStringLiteral("INTEGER");
        case Type_formulation::Decimal: return QStringLiteral("REAL");
        case Type_formulation::Date: return QStringLiteral("DATETIME");
        case Type_formulation::Texte: return QStringLiteral("VARCHAR(4000)");
    }
    // Reached only by a value outside the enumeration, as each kind returns from the switch.
    return {};
}

}  // namespace

// The list is built at the first call and shared afterwards. It does not change once built, so
// references and pointers into it stay valid while the program runs.
const std::vector<Table_formulation>& Tables_formulation() {
    static const std::vector<Table_formulation> tables = {
        // Formulas, their descriptions, versions, compositions and nutrient values.
        Table("SP", "NR:N SY_NR:N NM CODE_ADM CODE_CONT LA:N DT_CRE:D SEQ:N TO_INT:N COST_PD:R VKP:R BATCHQ:R ESP_NR:N",
              "NR"),
        Table("SP_TAAL", "SP_NR:N TAAL_CODE DESCR NM", "SP_NR,TAAL_CODE"),
        Table("ST_PFO", "SP_NR:N VE_NR:N VE_NR_TOON:N SY_NR:N DT_VAN:D DT_PD:D DT_TOT:D KOMM KOMM2 ET_REASON_NR:N",
              "SP_NR,VE_NR"),
        Table("ST_PFO_GS", "SP_NR:N VE_NR:N GS_NR:N GS_NR_BASIS:N SY_NR:N AANDEEL:R", "SP_NR,VE_NR,GS_NR"),
        Table("ST_PFO_NU", "SP_NR:N VE_NR:N NU_NR:N AANDEEL:R", "SP_NR,VE_NR,NU_NR"),
        Table("ST_PFO_TON", "SP_NR:N VE_NR:N SY_NR:N DT:D TON:R", ""),
        // Raw materials, nutrients, systems (sites), plants.
        Table("GS", "NR:N NM CODE DT_UPD:D LA:N SEQ:N", "NR"),
        Table("GS_TAAL", "GS_NR:N TAAL_CODE NM DESCR", "GS_NR,TAAL_CODE"),
        Table("SY_GS", "SY_NR:N GS_NR:N CODE_ADM DOSAGE_MIN:R", "SY_NR,GS_NR"),
        Table("NU", "NR:N NM CODE SEQ:N LA:N QL:N", "NR"),
        Table("NU_TAAL", "NR:N TAAL_CODE DESCR", "NR,TAAL_CODE"),
        Table("SY", "NR:N NM DESCR", "NR"),
        Table("FO", "SP_NR:N VE_NR:N PL_NR:N", "SP_NR,VE_NR"),
        Table("PL", "NR:N NM", "NR"),
        // Reasons of a version, outside codes, species, product sequences.
        Table("ET_REASON", "NR:N CODE", "NR"),
        Table("ET_REASON_TAAL", "ET_REASON_NR:N TAAL_CODE DESCR", "ET_REASON_NR,TAAL_CODE"),
        Table("COR_OBJ", "COR_TYPE_NR:N COR_NR:N CODE_INT1 CODE_EXT1", "COR_TYPE_NR,COR_NR,CODE_INT1"),
        Table("ESP", "NR:N CODE", "NR"),
        Table("ESP_TAAL", "ESP_NR:N TAAL_CODE DESCR", "ESP_NR,TAAL_CODE"),
        Table("SP_SEQ", "SEQ:N", "SEQ"),
        // Raw-material analysis matrices and the outside feed system's views.
        Table("MX", "NR:N", "NR"),
        Table("MX_GS", "MX_NR:N GS_NR:N DT_UPD:D", "MX_NR,GS_NR"),
        Table("MX_GS_NU", "MX_NR:N GS_NR:N NU_NR:N AN:R", "MX_NR,GS_NR,NU_NR"),
        Table("GBR", "CODE GBR_OS", "CODE"),
        Table("GBR_AUT", "GBR_CODE AUT_NR:N", "GBR_CODE,AUT_NR"),
        Table("AUT", "NR:N NU_AL_VIS:N", "NR"),
        Table("AUT_NU_VIS", "AUT_NR:N NU_NR:N", "AUT_NR,NU_NR"),
        // Stored labels.
        Table("ST_LBL",
              "NR:N SP_NR:N LBL_VE_NR:N LBL_MOD_NR:N TAAL_CODE DT_UPD:D LA:N FO_VE_NR:N FO_VE_NR_PD:N LBL_REL_NR:N",
              "NR"),
        Table("ST_LBL_LN",
              "ST_LBL_NR:N LN_POS:N SEC_POS:N LBL_SEC_TYPE_NR:N LBL_TXT_NR:N NU_CAT_NR:N LBL_ING_NR:N NU_NR:N TXT TAG "
              "VAL:R UVAL LVAL EH FT_FACE_NM FT_SIZE:R FT_ISSTRIKEOUT:N FT_ISBOLD:N FT_ISUNDERLINE:N FT_ISITALIC:N "
              "ALN_TYPE_NR:N TRIM_BLANKS:N SEPARATOR SAME_LN:N COMMA:N CONCAT:N WIDTH_MM:R BR_VAL",
              "ST_LBL_NR,LN_POS"),
        Table("LBL", "SP_NR:N LBL_VE_NR:N DESCR DT_UPD:D", "SP_NR,LBL_VE_NR"),
        Table("LBL_TAAL", "SP_NR:N LBL_VE_NR:N ST_LBL_NR_CURR:N TAAL_CODE", "SP_NR,LBL_VE_NR,TAAL_CODE"),
        Table("LBL_USR_TXT", "SP_NR:N LBL_VE_NR:N TAAL_CODE LBL_SEC_TYPE_NR:N TXT", ""),
        Table("LBL_REQ", "NR:N ST_LBL_NR:N", "NR"),
        Table("LBL_REQ_ARG", "REQ_NR:N ARG_CODE VAL", "REQ_NR,ARG_CODE"),
    };
    return tables;
}

// Scans the list without regard to case and returns a pointer into the shared list, which the
// caller must not delete. An unknown name gives nullptr, and so do the label import tables, which
// are kept in another list.
const Table_formulation* Table_formulation_nommee(const QString& nom) {
    for (const Table_formulation& t : Tables_formulation())
        if (t.nom.compare(nom, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

namespace {

// Builds one CREATE TABLE statement for each missing table, then its triggers where they are
// needed. The comparison is by name alone: a table already there with other columns is neither
// altered nor given triggers.
void Cree_tables(platform::Connexion& base, const std::vector<Table_formulation>& tables) {
    QStringList existantes;
    // Put in upper case because contains() is case-sensitive and the specifications spell their
    // table names in upper case.
    for (const QString& t : base.Tables()) existantes << t.toUpper();
    for (const Table_formulation& t : tables) {
        if (existantes.contains(t.nom)) continue;
        QStringList colonnes, textes;
        for (const Colonne_formulation& c : t.colonnes) {
            // The parentheses around the default matter: SQLite accepts a function call as a
            // DEFAULT only as a parenthesised expression.
            colonnes << c.nom + QLatin1Char(' ') + Type_sql(c.type) +
                            (c.defaut.isEmpty() ? QString()
                                                : QStringLiteral(" DEFAULT (") + c.defaut + QLatin1Char(')'));
            // Collects one assignment per text column, such as "NM = NULLIF(NM, '')", which yields
            // Null for an empty text and leaves any other value unchanged. They are joined later
            // into the SET list of the triggers.
            if (c.type == Type_formulation::Texte) textes << QStringLiteral("%1 = NULLIF(%1, '')").arg(c.nom);
        }
        // The key is a clause of the table, not of a column, because it may span several:
        // "SP_NR,VE_NR" gives PRIMARY KEY (SP_NR,VE_NR).
        if (!t.cle.isEmpty()) colonnes << QStringLiteral("PRIMARY KEY (%1)").arg(t.cle.join(QLatin1Char(',')));
        base.Execute_sans_compte(
            QStringLiteral("CREATE TABLE %1 (%2)").arg(t.nom, colonnes.join(QStringLiteral(", "))));
        // The triggers use SQLite syntax and rowid, so other engines stop here, as does a table
        // with no text column such as ST_PFO_NU, whose SET list would be empty.
        if (textes.isEmpty() || base.Moteur_base() != platform::Moteur::Sqlite) continue;
        // Oracle stores an empty text as Null: so does the stand-in, after every insert and update.
        for (const char* quand : {"INSERT", "UPDATE"})
            base.Execute_sans_compte(QStringLiteral("CREATE TRIGGER %1_VIDE_%2 AFTER %2 ON %1 BEGIN UPDATE %1 SET %3 "
                                                    "WHERE rowid = NEW.rowid; END")
                                         .arg(t.nom, QLatin1String(quand), textes.join(QStringLiteral(", "))));
    }
}

}  // namespace

void Cree_schema_formulation(platform::Connexion& base) { Cree_tables(base, Tables_formulation()); }

// Acts on the inserts into ST_PFO_TON: with `formule` 12 the trigger carries "WHEN NEW.SP_NR = 12"
// and other formulas are still recorded; with 0 it has no condition and refuses every insert.
void Fixe_echec_tonnages(platform::Connexion& base, bool echec, int32_t formule) {
    // Dropped first in both cases: this is all that is needed to accept tonnages again, and it
    // lets a second call with another formula replace the trigger instead of clashing with its
    // name.
    base.Execute_sans_compte(QStringLiteral("DROP TRIGGER IF EXISTS ECHEC_F_TON_N"));
    if (!echec) return;
    base.Execute_sans_compte(
        QStringLiteral("CREATE TRIGGER ECHEC_F_TON_N BEFORE INSERT ON ST_PFO_TON") +
        (formule != 0 ? QStringLiteral(" WHEN NEW.SP_NR = ") + QString::number(formule) : QString()) +
        QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'ORA-20001: pck_st_pfo.f_ton_n : tonnage refusé'); END"));
}

// Built by a lambda because the specification text has no place for a default, which must be set
// after parsing and before the list becomes constant.
const std::vector<Table_formulation>& Tables_etiquettes_importees() {
    static const std::vector<Table_formulation> tables = [] {
        std::vector<Table_formulation> t = {
            Table("IMPORT_ETIQ_ENT",
                  "IETIE_CODE IETIE_CUSI IETIE_IND:N IETIE_LIB IETIE_NB_LIGNES:N IETIE_SOCIETE IETIE_SUPPL IETIE_FRM "
                  "IETIE_VENR:N IETIE_IND_REV:N IETIE_ETAT:N IETIE_CODE_BASE IETIE_DATE:D",
                  ""),
            Table("IMPORT_ETIQUETTE",
                  "IETIQ_CODE IETIQ_CUSI IETIQ_GCOM IETIQ_IND:N IETIQ_LIGNE:N IETIQ_TEXTE IETIQ_POLICE IETIQ_TAILLE:R "
                  "IETIQ_STRIKEOUT:N IETIQ_GRAS:N IETIQ_SOULIGNE:N IETIQ_ITALIQUE:N IETIQ_MARGE:N IETIQ_LARGEUR:N "
                  "IETIQ_ALIGNEMENT:N IETIQ_CADRE:N IETIQ_SOCIETE IETIQ_SUPPL",
                  ""),
        };
        // Found by position: IETIE_DATE must stay the last column of the first table, or the
        // default would go to another column. The expression is SQLite's own and gives local time,
        // not UTC.
        t[0].colonnes.back().defaut = QStringLiteral("datetime('now','localtime')");
        return t;
    }();
    return tables;
}

void Cree_schema_etiquettes_importees(platform::Connexion& base) { Cree_tables(base, Tables_etiquettes_importees()); }

}  // namespace formula
