#include "label_delivery/sending/label_base.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_schema.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/startup/site_config.h"
#include "platform/text/textfile.h"
#include "transfer/lists/list_lines.h"

namespace testetiquettes {

namespace {

// Makes one placeholder per value, so three values give "?,?,?"; `colonnes` must name as many
// columns, in the same order. Table and column names go into the statement as they are, while the
// values are bound.
void Ligne(platform::Connexion& base, const char* table, const char* colonnes, const QVariantList& valeurs) {
    QStringList marques;
    for (int i = 0; i < valeurs.size(); ++i) marques << QStringLiteral("?");
    base.Execute_une_ligne(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(QLatin1String(table), QLatin1String(colonnes), marques.join(QLatin1Char(','))),
                           valeurs);
}

// The text lines of a label (sections 20001 on) from its text: one line per "|".
QStringList Lignes_texte(const QString& texte) { return texte.split(QLatin1Char('|')); }

}  // namespace

Base_etiquettes::Base_etiquettes(const QString& chemin, int site_) : site(site_) {
    // Looked up before the opening, which makes a missing file. An existing base keeps its tables
    // and rows, so a second object on the same path finds the labels of the first.
    const bool nouvelle = !QFileInfo::exists(chemin);
    base = platform::Connexion::Ouvre_substitut_oracle(chemin, QStringLiteral("ORBEN"));
    if (nouvelle) {
        formula::Cree_schema_formulation(*base);
        for (const QString& s : foundation::Creation_table_maker(foundation::tables_maker::echelle_etiq))
            base->Execute(s);
        // Whether a label goes to the sales representatives, a column of the formulation schema's own.
        if (!base->Colonnes(QStringLiteral("VESTRIM_ECHELLE_ETIQ"))
                 .contains(QStringLiteral("ENVOI_COMMERCIAUX"), Qt::CaseInsensitive))
            base->Execute(QStringLiteral("ALTER TABLE VESTRIM_ECHELLE_ETIQ ADD ENVOI_COMMERCIAUX NUMBER(1)"));
    }
    // Both globals share this object's connection, so the code under test reads the rows written
    // here. They outlive the object, and building another one redirects them.
    foundation::OraDatabaseOrig = foundation::OraDatabaseOrigEtiq = base;
    auto& u = factories::usine;
    u.UID_ORIGINE = QStringLiteral("ORBEN");
    u.CODE_USINE_ORBEN = QString::number(site);
    u.TYPE_ORIGINE = QStringLiteral("ORBEN");
    u.TYPE_ORIGINE_ETIQ = QStringLiteral("ORBEN");
    // The labels keep their name and code sections, as the factories read them.
    u.EXTRACTION_10001_10004[1] = 3;
    foundation::configuration_site.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
}

// The label's current stored label (an earlier one, stored for an earlier version of its formula,
// stays as history).
int Base_etiquettes::Numero(const QString& code, const QString& langue) const {
    // The join on ST_LBL_NR_CURR leaves out history: an earlier label of the formula has the same
    // 10004 line and would match too. The result has no order, so a code should be created once
    // per language.
    auto r = base->Requete(QStringLiteral("SELECT L.ST_LBL_NR FROM ST_LBL_LN L JOIN ST_LBL B ON B.NR = L.ST_LBL_NR "
                                          "JOIN LBL_TAAL T ON T.ST_LBL_NR_CURR = L.ST_LBL_NR "
                                          "WHERE L.LBL_SEC_TYPE_NR = 10004 AND L.TXT = ? AND B.TAAL_CODE = ?"),
                           {code, langue});
    // 0 is never a number given here (they start at 500001), so Texte and Mise_a_jour come back
    // empty for an unknown label. The methods that change a label need it to exist.
    return r->Fin() ? 0 : r->Valeur(0).toInt();
}

void Base_etiquettes::Cree(const QString& code, const QString& texte, bool sac, const QString& langue) {
    // Labels are added to ST_LBL and not removed by this class, so the count grows and gives a
    // fresh rank each time, translations and new versions included.
    auto r = base->Requete(QStringLiteral("SELECT COUNT(*) FROM ST_LBL"));
    const int rang = r->Valeur(0).toInt() + 1;
    r.reset();
    // For site 22, the first label gets formula 22000001 and stored number 500001.
    // Nouvelle_version numbers from 600000 and Traduit from 700000, so the three ranges stay apart
    // below 100000 labels.
    const int formule = site * 1000000 + rang;
    const int numero = 500000 + rang;
    // A bag label is a label version named by its article code, which is its code.
    const int version = sac ? code.toInt() : 1;
    Ligne(*base, "SP", "NR,SY_NR,NM,LA,TO_INT", {formule, site, QStringLiteral("ALIMENT ") + code, 1, 1});
    Ligne(*base, "SP_TAAL", "SP_NR,TAAL_CODE,DESCR",
          {formule, QStringLiteral("FR"), QStringLiteral("ALIMENT ") + code});
    // Version 1 has a production date (DT_PD), unlike the versions Nouvelle_version adds.
    Ligne(*base, "ST_PFO", "SP_NR,VE_NR,VE_NR_TOON,SY_NR,DT_VAN,DT_PD",
          {formule, 1, 1, site, QStringLiteral("2026-01-10 00:00:00"), QStringLiteral("2026-01-11 00:00:00")});
    Ligne(*base, "LBL", "SP_NR,LBL_VE_NR,DESCR,DT_UPD",
          {formule, version, code, QStringLiteral("2026-01-10 00:00:00")});
    // This row makes the label the current one of its formula and language; Numero cannot find it
    // otherwise.
    Ligne(*base, "LBL_TAAL", "SP_NR,LBL_VE_NR,ST_LBL_NR_CURR,TAAL_CODE", {formule, version, numero, langue});
    Ligne(*base, "LBL_USR_TXT", "SP_NR,LBL_VE_NR,TAAL_CODE,LBL_SEC_TYPE_NR,TXT",
          {formule, version, langue, 10004, code});
    if (sac)
        Ligne(*base, "LBL_USR_TXT", "SP_NR,LBL_VE_NR,TAAL_CODE,LBL_SEC_TYPE_NR,TXT",
              {formule, version, langue, 10008, QStringLiteral("S")});
    Ligne(*base, "ST_LBL", "NR,SP_NR,LBL_VE_NR,LBL_MOD_NR,TAAL_CODE,DT_UPD,LA,FO_VE_NR,FO_VE_NR_PD,LBL_REL_NR",
          {numero, formule, version, 1, langue, QStringLiteral("2026-01-10 00:00:00"), 1, 1, 1, 1});
    // A bound value cannot carry the expression sysdate, so the fixed date just inserted is
    // replaced here by the server's time, with any shift set by Decale_horloge.
    base->Execute_une_ligne(QStringLiteral("UPDATE ST_LBL SET DT_UPD = sysdate WHERE NR = ?"), {numero});
    const struct {
        int section;
        QString texte;
    } entetes[] = {{10001, QStringLiteral("ALIMENT ") + code}, {10004, code}};
    // The count runs on from the two heading lines, so text starts at position 3: "A|B" is stored
    // at positions 3 and 4, in sections 20003 and 20004. An empty text still gives one empty line.
    int position = 0;
    for (const auto& l : entetes)
        Ligne(*base, "ST_LBL_LN",
              "ST_LBL_NR,LN_POS,SEC_POS,LBL_SEC_TYPE_NR,TXT,FT_FACE_NM,FT_SIZE,ALN_TYPE_NR,WIDTH_MM",
              {numero, ++position, 0, l.section, l.texte, QStringLiteral("Arial"), 8, 1, 90});
    for (const QString& t : Lignes_texte(texte)) {
        ++position;
        Ligne(
            *base, "ST_LBL_LN",
            "ST_LBL_NR,LN_POS,SEC_POS,LBL_SEC_TYPE_NR,TXT,TAG,FT_FACE_NM,FT_SIZE,ALN_TYPE_NR,WIDTH_MM",
            {numero, position, position, 20000 + position, t, QStringLiteral("T"), QStringLiteral("Arial"), 8, 1, 90});
    }
}

void Base_etiquettes::Corrige(const QString& code, const QString& texte, const QString& langue) {
    const int numero = Numero(code, langue);
    // The heading lines stay, among them the 10004 line by which Numero finds the label. Deleting
    // nothing is normal: Traduit calls this for a label that has no text yet.
    base->Execute(QStringLiteral("DELETE FROM ST_LBL_LN WHERE ST_LBL_NR = ? AND LBL_SEC_TYPE_NR > 20000"), {numero});
    // Stands for the two heading lines kept, so that the new text takes the same positions and
    // sections as in Cree.
    int position = 2;
    for (const QString& t : Lignes_texte(texte)) {
        ++position;
        Ligne(
            *base, "ST_LBL_LN",
            "ST_LBL_NR,LN_POS,SEC_POS,LBL_SEC_TYPE_NR,TXT,TAG,FT_FACE_NM,FT_SIZE,ALN_TYPE_NR,WIDTH_MM",
            {numero, position, position, 20000 + position, t, QStringLiteral("T"), QStringLiteral("Arial"), 8, 1, 90});
    }
    base->Execute_une_ligne(QStringLiteral("UPDATE ST_LBL SET DT_UPD = sysdate WHERE NR = ?"), {numero});
}

// Starts from the French label, which must exist, and shares its formula and label version. The
// language must be new to the label, or two labels would be current for it.
void Base_etiquettes::Traduit(const QString& code, const QString& langue, const QString& texte) {
    const int francais = Numero(code, QStringLiteral("FR"));
    auto r = base->Requete(
        QStringLiteral("SELECT SP_NR, LBL_VE_NR, (SELECT COUNT(*) FROM ST_LBL) FROM ST_LBL WHERE NR = ?"), {francais});
    const int formule = r->Valeur(0).toInt();
    const int version = r->Valeur(1).toInt();
    const int numero = 700000 + r->Valeur(2).toInt();
    r.reset();
    Ligne(*base, "LBL_TAAL", "SP_NR,LBL_VE_NR,ST_LBL_NR_CURR,TAAL_CODE", {formule, version, numero, langue});
    Ligne(*base, "LBL_USR_TXT", "SP_NR,LBL_VE_NR,TAAL_CODE,LBL_SEC_TYPE_NR,TXT",
          {formule, version, langue, 10004, code});
    base->Execute_une_ligne(
        QStringLiteral("INSERT INTO ST_LBL (NR,SP_NR,LBL_VE_NR,LBL_MOD_NR,TAAL_CODE,DT_UPD,LA,FO_VE_NR,FO_VE_NR_PD,"
                       "LBL_REL_NR) SELECT ?,SP_NR,LBL_VE_NR,LBL_MOD_NR,?,DT_UPD,LA,FO_VE_NR,FO_VE_NR_PD,LBL_REL_NR "
                       "FROM ST_LBL WHERE NR = ?"),
        {numero, langue, francais});
    // Copies the name and code lines without the French text. The name stays as it was in French.
    base->Execute(QStringLiteral("INSERT INTO ST_LBL_LN (ST_LBL_NR,LN_POS,SEC_POS,LBL_SEC_TYPE_NR,TXT,TAG,FT_FACE_NM,"
                                 "FT_SIZE,ALN_TYPE_NR,WIDTH_MM) SELECT ?,LN_POS,SEC_POS,LBL_SEC_TYPE_NR,TXT,TAG,"
                                 "FT_FACE_NM,FT_SIZE,ALN_TYPE_NR,WIDTH_MM FROM ST_LBL_LN WHERE ST_LBL_NR = ? AND "
                                 "LBL_SEC_TYPE_NR < 20000"),
                  {numero, francais});
    // Must come last: Numero finds the new label through the LBL_TAAL, ST_LBL and 10004 rows
    // written above. It also replaces the update time copied from the French label.
    Corrige(code, texte, langue);
}

int Base_etiquettes::Nouvelle_version(const QString& code, const QString& texte, const QString& langue) {
    const int ancien = Numero(code, langue);
    auto r = base->Requete(QStringLiteral("SELECT SP_NR FROM ST_LBL WHERE NR = ?"), {ancien});
    const int formule = r->Valeur(0).toInt();
    // The highest version of the formula counts, not the label's own: after version 1 comes 2.
    // With one label stored, the new one is numbered 600001.
    r = base->Requete(QStringLiteral("SELECT MAX(VE_NR), (SELECT COUNT(*) FROM ST_LBL) FROM ST_PFO WHERE SP_NR = ?"),
                      {formule});
    const int version = r->Valeur(0).toInt() + 1;
    const int nouveau = 600000 + r->Valeur(1).toInt();
    r.reset();
    // DT_PD is left out, so Production gives an empty text for this version.
    base->Execute_une_ligne(
        QStringLiteral("INSERT INTO ST_PFO (SP_NR,VE_NR,VE_NR_TOON,SY_NR,DT_VAN) VALUES (?,?,?,?,sysdate)"),
        {formule, version, version, site});
    // Only the number and the two formula versions change. LBL_VE_NR is copied, so a bag label is
    // still named by its article code.
    base->Execute_une_ligne(
        QStringLiteral("INSERT INTO ST_LBL (NR,SP_NR,LBL_VE_NR,LBL_MOD_NR,TAAL_CODE,DT_UPD,LA,FO_VE_NR,FO_VE_NR_PD,"
                       "LBL_REL_NR) SELECT ?,SP_NR,LBL_VE_NR,LBL_MOD_NR,TAAL_CODE,DT_UPD,LA,?,?,LBL_REL_NR FROM ST_LBL "
                       "WHERE NR = ?"),
        {nouveau, version, version, ancien});
    base->Execute(QStringLiteral("INSERT INTO ST_LBL_LN (ST_LBL_NR,LN_POS,SEC_POS,LBL_SEC_TYPE_NR,TXT,TAG,FT_FACE_NM,"
                                 "FT_SIZE,ALN_TYPE_NR,WIDTH_MM) SELECT ?,LN_POS,SEC_POS,LBL_SEC_TYPE_NR,TXT,TAG,"
                                 "FT_FACE_NM,FT_SIZE,ALN_TYPE_NR,WIDTH_MM FROM ST_LBL_LN WHERE ST_LBL_NR = ? AND "
                                 "LBL_SEC_TYPE_NR < 20000"),
                  {nouveau, ancien});
    int position = 2;
    for (const QString& t : Lignes_texte(texte)) {
        ++position;
        Ligne(
            *base, "ST_LBL_LN",
            "ST_LBL_NR,LN_POS,SEC_POS,LBL_SEC_TYPE_NR,TXT,TAG,FT_FACE_NM,FT_SIZE,ALN_TYPE_NR,WIDTH_MM",
            {nouveau, position, position, 20000 + position, t, QStringLiteral("T"), QStringLiteral("Arial"), 8, 1, 90});
    }
    base->Execute_une_ligne(QStringLiteral("UPDATE ST_LBL SET DT_UPD = sysdate WHERE NR = ?"), {nouveau});
    // Until this step Numero still gives the earlier label. Matching on its number moves this
    // language alone; a translation of the same formula stays on its own stored label.
    base->Execute_une_ligne(QStringLiteral("UPDATE LBL_TAAL SET ST_LBL_NR_CURR = ? WHERE ST_LBL_NR_CURR = ?"),
                            {nouveau, ancien});
    return version;
}

QString Base_etiquettes::Production(const QString& code, int version, const QString& langue) const {
    // The label serves to find the formula, so any of its versions can be asked for, not just the
    // current label's. An unknown version and one without a date both give an empty text.
    auto r = base->Requete(QStringLiteral("SELECT P.DT_PD FROM ST_PFO P JOIN ST_LBL B ON B.SP_NR = P.SP_NR "
                                          "WHERE B.NR = ? AND P.VE_NR = ?"),
                           {Numero(code, langue), version});
    return r->Fin() ? QString() : r->Valeur(0).toString();
}

QString Base_etiquettes::Texte(const QString& code, const QString& langue) const {
    QStringList lignes;
    auto r = base->Requete(
        QStringLiteral("SELECT TXT FROM ST_LBL_LN WHERE ST_LBL_NR = ? AND LBL_SEC_TYPE_NR > 20000 ORDER BY LN_POS"),
        {Numero(code, langue)});
    // Joins in line order, the reverse of Lignes_texte, so the text given to Cree comes back
    // unchanged.
    for (; !r->Fin(); r->Suivant()) lignes << r->Valeur(0).toString();
    return lignes.join(QLatin1Char('|'));
}

// The time is the server's: after Decale_horloge it differs from the workstation's by that shift.
// An unknown label gives a null date.
QDateTime Base_etiquettes::Mise_a_jour(const QString& code, const QString& langue) const {
    auto r = base->Requete(QStringLiteral("SELECT DT_UPD FROM ST_LBL WHERE NR = ?"), {Numero(code, langue)});
    return r->Fin() ? QDateTime()
                    : QDateTime::fromString(r->Valeur(0).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Acts on later stamps; times already stored stay as they are.
void Base_etiquettes::Decale_horloge(qint64 secondes) { platform::Fixe_ecart_horloge_substitut(*base, secondes); }

transfer::Listes_etiquettes Base_etiquettes::Listes() const {
    transfer::Listes_etiquettes l;
    // A failed read marks the test as failed but does not stop it, and the lists are returned as
    // they stand.
    EXPECT_TRUE(transfer::Remplit_listes_etiquettes(QString(), transfer::Tri_etiquettes(1), l));
    return l;
}

QStringList Base_etiquettes::Codes(const QStringList& lignes) {
    QStringList codes;
    for (const QString& ligne : lignes) {
        const transfer::Ligne_etiquette l = transfer::Lit_ligne_etiquette(ligne);
        codes << l.code_produit + QLatin1Char('/') + l.langue;
    }
    return codes;
}

transfer::Commande_etiquettes Base_etiquettes::Commande(const QStringList& codes, int onglet) const {
    const transfer::Listes_etiquettes l = Listes();
    transfer::Commande_etiquettes c;
    c.onglet = onglet;
    // Lines and read time come from the same call of Listes, so they belong together.
    c.lignes = onglet == 0 ? l.a_envoyer : l.deja_envoyees;
    c.lecture_lignes = l.lecture;
    for (const QString& ligne : c.lignes) {
        const transfer::Ligne_etiquette e = transfer::Lit_ligne_etiquette(ligne);
        // One entry per line, in the order of `lignes`. "E22001" selects the label in every
        // language listed, "E22001/FR" in French alone; a code absent from the list selects
        // nothing, without a word.
        c.selection.push_back(codes.contains(e.code_produit) || codes.contains(e.code_produit + '/' + e.langue));
    }
    return c;
}

// Drops the two bytes that close the line, so the text can also be found inside a longer line.
QByteArray Texte_fichier(const QString& texte) { return platform::Octets_windows({texte}).chopped(2); }

}  // namespace testetiquettes
