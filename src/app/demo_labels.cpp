/*
 * Enriches an already generated formulation base with further labels, each derived from the French
 * labels stored in it. The stored labels are first read into a list, ordered by formula, and that
 * list drives the rest: its first entry gets a bag version and a Dutch label, some entries get a
 * version by article code, and the first of each site are written out as import rows. The rows all
 * go through the one connection passed in, and no transaction is opened here. New label numbers
 * are the formula number plus a fixed offset per kind of label, so the kinds stay apart for one
 * formula.
 */
#include "app/demo_labels.h"

#include <QDate>
#include <QMap>
#include <QStringList>
#include <QVariantList>

#include "formula/formulation/formulation_schema.h"
#include "platform/database/database.h"

namespace app {
namespace {

// Inserts one row, binding the values and writing the table and column names into the SQL as they
// stand, so these must be literals of the code. `valeurs` must follow the order and number of
// `colonnes`: three values give "VALUES (?,?,?)".
void Ligne(platform::Connexion& base, const char* table, const char* colonnes, const QVariantList& valeurs) {
    QStringList marques;
    for (int i = 0; i < valeurs.size(); ++i) marques << QStringLiteral("?");
    base.Execute_une_ligne(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(QLatin1String(table), QLatin1String(colonnes), marques.join(QLatin1Char(','))),
                           valeurs);
}

// What the demo's generator stored for a formula's label: the label, its version and its identity.
struct Etiquette_stockee {
    // The stored label's own number, from which its lines are found.
    int numero = 0;
    int formule = 0;
    int site = 0;
    // The internal version number links a label to its formula version. The displayed one below
    // serves as the release number in the import tables.
    int version_interne = 0;
    int version_affichee = 0;
    QString nom, code, code_barre;
};

QList<Etiquette_stockee> Etiquettes_stockees(platform::Connexion& base) {
    QList<Etiquette_stockee> etiquettes;
    auto r = base.Requete(QStringLiteral(
        "SELECT L.NR, L.SP_NR, SP.SY_NR, L.FO_VE_NR_PD, P.VE_NR_TOON, "
        "(SELECT TXT FROM ST_LBL_LN N WHERE N.ST_LBL_NR = L.NR AND N.LBL_SEC_TYPE_NR = 10001), "
        "(SELECT TXT FROM ST_LBL_LN N WHERE N.ST_LBL_NR = L.NR AND N.LBL_SEC_TYPE_NR = 10004), "
        "(SELECT TXT FROM ST_LBL_LN N WHERE N.ST_LBL_NR = L.NR AND N.LBL_SEC_TYPE_NR = 10006) "
        "FROM ST_LBL L JOIN SP ON SP.NR = L.SP_NR JOIN ST_PFO P ON P.SP_NR = L.SP_NR AND P.VE_NR = L.FO_VE_NR_PD "
        "WHERE L.LBL_VE_NR = 1 AND L.TAAL_CODE = 'FR' ORDER BY L.SP_NR"));
    while (!r->Fin()) {
        Etiquette_stockee e;
        e.numero = r->Valeur(0).toInt();
        e.formule = r->Valeur(1).toInt();
        e.site = r->Valeur(2).toInt();
        e.version_interne = r->Valeur(3).toInt();
        e.version_affichee = r->Valeur(4).toInt();
        e.nom = r->Valeur(5).toString();
        e.code = r->Valeur(6).toString();
        e.code_barre = r->Valeur(7).toString();
        etiquettes << e;
        r->Suivant();
    }
    return etiquettes;
}

// One line of a label to write. A `valeur` of 0 means the line carries no analysis value; `unite`
// and `balise` are read as Latin-1, while `texte` can hold any character.
struct Texte_etiquette {
    int section;
    QString texte;
    double valeur;
    const char* unite;
    const char* balise;
};

// Writes the lines in list order, numbered from 1, whatever their section numbers. Sections below
// 20000 are bold with a section position of 0; the others repeat the line position there. The
// name, 10001, alone gets size 12 and alignment 2. For example, a 20003 line in sixth place gets
// position 6, section position 6, size 8 and no bold.
void Lignes_etiquette(platform::Connexion& base, int numero, const std::vector<Texte_etiquette>& lignes) {
    int position = 0;
    for (const Texte_etiquette& l : lignes) {
        ++position;
        Ligne(base, "ST_LBL_LN",
              "ST_LBL_NR,LN_POS,SEC_POS,LBL_SEC_TYPE_NR,TXT,TAG,VAL,EH,FT_FACE_NM,FT_SIZE,FT_ISBOLD,FT_ISITALIC,"
              "FT_ISUNDERLINE,FT_ISSTRIKEOUT,ALN_TYPE_NR,TRIM_BLANKS,SAME_LN,COMMA,CONCAT,WIDTH_MM",
              {numero, position, l.section < 20000 ? 0 : position, l.section, l.texte, QLatin1String(l.balise),
               l.valeur, QLatin1String(l.unite), QStringLiteral("Arial"), l.section == 10001 ? 12.0 : 8.0,
               l.section < 20000 ? 1 : 0, 0, 0, 0, l.section == 10001 ? 2 : 1,
               // The analysis values are padded into a column; the other lines keep their blanks.
               l.valeur != 0 ? 0 : 1, 0, 1, 0, 90.0});
    }
}

// A second label version, for 25 kg bags: a two-sided label with its analysis tags, a line the
// label keeps for itself ("@") and a composition over several lines.
void Version_sac(platform::Connexion& base, const Etiquette_stockee& e) {
    // With this offset a formula numbered 12 gets bag label 600012, while its Dutch label is
    // 700012 and its article label 800012.
    const int numero = 600000 + e.formule;
    const QString nom = e.nom + QStringLiteral(" SAC 25 KG");
    const QString code = e.code + QLatin1Char('S');
    const QString maj = QStringLiteral("2026-12-05 14:00:00");
    Ligne(base, "LBL", "SP_NR,LBL_VE_NR,DESCR,DT_UPD", {e.formule, 2, nom, maj});
    Ligne(base, "LBL_TAAL", "SP_NR,LBL_VE_NR,ST_LBL_NR_CURR,TAAL_CODE", {e.formule, 2, numero, QStringLiteral("FR")});
    Ligne(base, "LBL_USR_TXT", "SP_NR,LBL_VE_NR,TAAL_CODE,LBL_SEC_TYPE_NR,TXT",
          {e.formule, 2, QStringLiteral("FR"), 10008, QStringLiteral("S")});
    Ligne(base, "LBL_USR_TXT", "SP_NR,LBL_VE_NR,TAAL_CODE,LBL_SEC_TYPE_NR,TXT",
          {e.formule, 2, QStringLiteral("FR"), 10004, code});
    Ligne(base, "ST_LBL", "NR,SP_NR,LBL_VE_NR,LBL_MOD_NR,TAAL_CODE,DT_UPD,LA,FO_VE_NR,FO_VE_NR_PD,LBL_REL_NR",
          {numero, e.formule, 2, 2, QStringLiteral("FR"), maj, 1, e.version_interne, e.version_interne, 2});
    Ligne(base, "LBL_REQ", "NR,ST_LBL_NR", {numero, numero});
    Ligne(base, "LBL_REQ_ARG", "REQ_NR,ARG_CODE,VAL", {numero, QStringLiteral("DESCR"), nom});
    Ligne(base, "LBL_REQ_ARG", "REQ_NR,ARG_CODE,VAL", {numero, QStringLiteral("NR"), code});
    // The order of this list is the printed order: the 20006 separator stands before the 20005
    // instructions. The composition is a single row whose text holds its own line breaks.
    Lignes_etiquette(
        base, numero,
        {
            {10001, nom, 0, "", ""},
            {10004, code, 0, "", ""},
            {10006, e.code_barre, 0, "", ""},
            {20001, QStringLiteral("Aliment complet pour truies"), 0, "", "TYPE"},
            {20002, QStringLiteral("TENEURS ANALYTIQUES"), 0, "", "TIT"},
            {20003, QStringLiteral("Protéine brute"), 15.5, "%", "PB"},
            {20003, QStringLiteral("Matières grasses brutes"), 3.2, "%", "MG"},
            {20003, QStringLiteral("Cellulose brute"), 5.1, "%", "CB"},
            {20003, QStringLiteral("Lysine calculée (interne)"), 0.82, "%", "@"},
            {20004, QStringLiteral("Composition :\r\nblé, orge, tourteau de soja,\r\nmaïs, carbonate de calcium, sel."),
             0, "", "CMP"},
            {20006, QStringLiteral("=========="), 0, "", ""},
            {20005, QStringLiteral("Mode d'emploi : distribuer 2,5 à 3 kg par jour en deux repas."), 0, "", "EMP"},
            {20007, QStringLiteral("Numéro d'agrément : FR 35 001 001"), 0, "", "AGR"},
        });
}

// The Dutch label of the first label version.
void Etiquette_neerlandaise(platform::Connexion& base, const Etiquette_stockee& e) {
    // This adds a language to label version 1 rather than a new version, so no LBL row is written.
    // The product code and bar code are those of the French label.
    const int numero = 700000 + e.formule;
    const QString maj = QStringLiteral("2026-12-06 09:00:00");
    Ligne(base, "LBL_TAAL", "SP_NR,LBL_VE_NR,ST_LBL_NR_CURR,TAAL_CODE", {e.formule, 1, numero, QStringLiteral("NL")});
    Ligne(base, "LBL_USR_TXT", "SP_NR,LBL_VE_NR,TAAL_CODE,LBL_SEC_TYPE_NR,TXT",
          {e.formule, 1, QStringLiteral("FR"), 10004, e.code});
    Ligne(base, "ST_LBL", "NR,SP_NR,LBL_VE_NR,LBL_MOD_NR,TAAL_CODE,DT_UPD,LA,FO_VE_NR,FO_VE_NR_PD,LBL_REL_NR",
          {numero, e.formule, 1, 1, QStringLiteral("NL"), maj, 1, e.version_interne, e.version_interne, 1});
    Lignes_etiquette(
        base, numero,
        {
            {10001, QStringLiteral("ZEUGENVOER DRACHTIG MEEL"), 0, "", ""},
            {10004, e.code, 0, "", ""},
            {10006, e.code_barre, 0, "", ""},
            {20001, QStringLiteral("Volledig diervoeder"), 0, "", "TYPE"},
            {20002, QStringLiteral("Analytische bestanddelen :"), 0, "", "TIT"},
            {20003, QStringLiteral("Ruw eiwit"), 15.5, "%", "PB"},
            {20003, QStringLiteral("Ruw vet"), 3.2, "%", "MG"},
            {20004, QStringLiteral("Samenstelling : tarwe, gerst, sojaschroot, maïs, zout."), 0, "", "CMP"},
        });
}

// A label version named by its article code (a number above 100, as the label station lists
// them), made from a stored label: the same lines, its own stored label, current in French. Its
// product code is the article code, as L'ISLE's bag label's is.
void Version_article(platform::Connexion& base, const Etiquette_stockee& e, int article) {
    // The article code serves as the label version number itself, so it must differ between the
    // versions of one formula.
    const int numero = 800000 + e.formule;
    const QString maj = QStringLiteral("2026-12-08 11:00:00");
    Ligne(base, "LBL", "SP_NR,LBL_VE_NR,DESCR,DT_UPD", {e.formule, article, e.nom, maj});
    Ligne(base, "LBL_TAAL", "SP_NR,LBL_VE_NR,ST_LBL_NR_CURR,TAAL_CODE",
          {e.formule, article, numero, QStringLiteral("FR")});
    Ligne(base, "LBL_USR_TXT", "SP_NR,LBL_VE_NR,TAAL_CODE,LBL_SEC_TYPE_NR,TXT",
          {e.formule, article, QStringLiteral("FR"), 10004, QString::number(article)});
    Ligne(base, "ST_LBL", "NR,SP_NR,LBL_VE_NR,LBL_MOD_NR,TAAL_CODE,DT_UPD,LA,FO_VE_NR,FO_VE_NR_PD,LBL_REL_NR",
          {numero, e.formule, article, 1, QStringLiteral("FR"), maj, 1, e.version_interne, e.version_interne, 1});
    Ligne(base, "LBL_REQ", "NR,ST_LBL_NR", {numero, numero});
    Ligne(base, "LBL_REQ_ARG", "REQ_NR,ARG_CODE,VAL", {numero, QStringLiteral("DESCR"), e.nom});
    Ligne(base, "LBL_REQ_ARG", "REQ_NR,ARG_CODE,VAL", {numero, QStringLiteral("NR"), QString::number(article)});
    // The column list is read from the base, so the copy carries over every column of a line. Only
    // the label number is taken out, whatever its case, because the new one is bound in its place.
    QStringList autres = base.Colonnes(QStringLiteral("ST_LBL_LN"));
    autres.removeIf([](const QString& c) { return c.compare(QLatin1String("ST_LBL_NR"), Qt::CaseInsensitive) == 0; });
    const QString colonnes = autres.join(QLatin1Char(','));
    // The first parameter is the new label's number, the second the label copied from. `%1`
    // appears twice, so the same columns in the same order are both written and read.
    base.Execute_sans_compte(
        QStringLiteral("INSERT INTO ST_LBL_LN (ST_LBL_NR,%1) SELECT ?,%1 FROM ST_LBL_LN WHERE ST_LBL_NR = ?")
            .arg(colonnes),
        {numero, e.numero});
    // Has to follow the copy: the copied 10004 line still holds the original product code until it
    // is replaced here.
    base.Execute_sans_compte(
        QStringLiteral("UPDATE ST_LBL_LN SET TXT = ? WHERE ST_LBL_NR = ? AND LBL_SEC_TYPE_NR = 10004"),
        {QString::number(article), numero});
}

// The labels a factory received in its label base's import tables: the lines of the stored label
// as the label sender writes them. `anciennete` days before the last import.
void Etiquette_importee(platform::Connexion& base, const Etiquette_stockee& e, int indice, int anciennete,
                        const QString& mention) {
    // The import tables take the site and the formula number as text.
    const QString site = QString::number(e.site);
    QStringList textes;
    QList<int> tailles;
    {
        // The bar code and the lines tagged "@" are left out. The NULL test is needed because in
        // SQL a NULL tag compared with '@' is not true, and untagged lines would be lost. The
        // block ends the query before the inserts start on the same connection.
        auto r =
            base.Requete(QStringLiteral("SELECT TXT, FT_SIZE FROM ST_LBL_LN WHERE ST_LBL_NR = ? AND "
                                        "LBL_SEC_TYPE_NR <> 10006 AND (TAG <> '@' OR TAG IS NULL) ORDER BY LN_POS"),
                         {e.numero});
        while (!r->Fin()) {
            textes << r->Valeur(0).toString();
            tailles << r->Valeur(1).toInt();
            r->Suivant();
        }
    }
    // The extra mention must join the lists before the header is written, since the header records
    // the number of lines.
    if (!mention.isEmpty()) {
        textes << mention;
        tailles << 8;
    }
    // The header and its lines share the code, the site and `indice`, so two releases of one label
    // differ by `indice`. An `anciennete` of 30 dates the import 2026-11-12, and 0 dates it
    // 2026-12-12.
    Ligne(base, "IMPORT_ETIQ_ENT",
          "IETIE_CODE,IETIE_CUSI,IETIE_IND,IETIE_LIB,IETIE_NB_LIGNES,IETIE_SOCIETE,IETIE_SUPPL,IETIE_FRM,IETIE_VENR,"
          "IETIE_IND_REV,IETIE_ETAT,IETIE_CODE_BASE,IETIE_DATE",
          {e.code, site, indice, e.nom.left(80), int(textes.size()), QStringLiteral("OU"), QStringLiteral("0"), e.code,
           e.version_interne, 1, 0, e.code,
           QDate(2026, 12, 12).addDays(-anciennete).toString(QStringLiteral("yyyy-MM-dd")) +
               QStringLiteral(" 07:30:00")});
    // Lines are renumbered from 1 without gaps for those left out. The first one is set bold with
    // alignment 2, which counts on the name being the label's first line.
    for (int i = 0; i < textes.size(); ++i)
        Ligne(base, "IMPORT_ETIQUETTE",
              "IETIQ_CODE,IETIQ_CUSI,IETIQ_GCOM,IETIQ_IND,IETIQ_LIGNE,IETIQ_TEXTE,IETIQ_POLICE,IETIQ_TAILLE,"
              "IETIQ_STRIKEOUT,IETIQ_GRAS,IETIQ_SOULIGNE,IETIQ_ITALIQUE,IETIQ_MARGE,IETIQ_LARGEUR,IETIQ_ALIGNEMENT,"
              "IETIQ_CADRE,IETIQ_SOCIETE,IETIQ_SUPPL",
              {e.code, site, QString::number(e.formule), indice, i + 1, textes[i], QStringLiteral("Arial"),
               double(tailles[i]), 0, i == 0 ? 1 : 0, 0, 0, 10, 90, i == 0 ? 2 : 1, 0, QStringLiteral("OU"),
               QStringLiteral("0")});
}

}  // namespace

// The import tables are created before the check for stored labels, so they exist even when there
// is nothing to put in them.
void Ajoute_etiquettes_demo(platform::Connexion& base) {
    formula::Cree_schema_etiquettes_importees(base);
    const QList<Etiquette_stockee> etiquettes = Etiquettes_stockees(base);
    if (etiquettes.isEmpty()) return;
    Version_sac(base, etiquettes.first());
    Etiquette_neerlandaise(base, etiquettes.first());
    // SAINT-MALO's labelled formulas numbered after its site also have a label version by article
    // code, which the label station lists.
    int articles = 0;
    // The counter moves only when a formula qualifies, so the article codes are 21001, 21002 and
    // 21003 at most.
    for (const Etiquette_stockee& e : etiquettes)
        if (e.site == 21 && QString::number(e.formule).startsWith(QLatin1String("21")) && articles < 3)
            Version_article(base, e, 21001 + articles++);
    // The first two labels of each site were sent to the factory's label base; the first one twice,
    // an older release still there beside the current one.
    QMap<int, int> par_site;
    // An absent site starts at 0 in the map, and the count is raised after the comparison: counts
    // 0 and 1 pass, later labels are skipped.
    for (const Etiquette_stockee& e : etiquettes) {
        if (par_site[e.site]++ >= 2) continue;
        // The count is already raised here, so 1 means the site's first label. A displayed version
        // 3 gives release 2, thirty days old, then release 3; a displayed version 1 has no earlier
        // release and is sent once.
        const bool deux_fois = par_site[e.site] == 1 && e.version_affichee > 1;
        if (deux_fois) Etiquette_importee(base, e, e.version_affichee - 1, 30, QStringLiteral("Version précédente"));
        Etiquette_importee(base, e, e.version_affichee, 0, QString());
    }
}

}  // namespace app
