/*
 * Writes labels read from files as rows of a factory's label tables. Each public sending function
 * gives one shared loop a callback; the loop reads a file label by label, and the callback turns
 * the label's lines into a list of bound statements, run in one transaction of their own. A label
 * the base refuses is journaled and added to the result's failures, and it marks its file so that
 * a .err copy is made before the file leaves the folder. The functions that build statements touch
 * no database, so the rows of a label can be checked without one.
 */
#include "label_delivery/outside_tables/label_rows.h"

#include <QFile>
#include <QFileInfo>

#include "factories/record/factory_record.h"
#include "formula/labels/stored_labels.h"
#include "formula/supplementation/bases.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/journal.h"
#include "label_delivery/sending/label_destination.h"
#include "labels/scales/label_scales.h"
#include "platform/database/transaction.h"
#include "platform/text/textfile.h"

namespace label_delivery {

namespace {

using foundation::Ecrit_journal;
using foundation::Texte_lie;

// Takes ASCII digits only, whereas QChar::isDigit also accepts the digits of other scripts.
bool Est_chiffre(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Decides two things that go together for these sites: the scale of size classes and the rows set
// before an additives title.
bool Sites_additifs(const QString& site) {
    const QString s = site.trimmed();
    return s == QLatin1String("18") || s == QLatin1String("606");
}

// A label file kept beside itself as <file>.err; false (journaled) when it could not be.
bool Garde_en_erreur(const QString& chemin) {
    const QString erreur = chemin + QStringLiteral(".err");
    const auto contenu = platform::Lit_fichier_octets(chemin);
    // An unreadable source and a failed copy end alike, in the journal and with false, on which
    // the caller leaves the original file where it is.
    if (contenu && platform::Remplace_fichier_de_travail(erreur, *contenu)) return true;
    Ecrit_journal(QStringLiteral("Copie impossible vers ") + erreur);
    return false;
}

// Reads each label of the file in turn, from a running line offset, until a read gives no line;
// `pour_etiquette` answers false to stop reading the file.
void Pour_chaque_etiquette(const QString& chemin,
                           const std::function<bool(const Lignes_simplifiees&)>& pour_etiquette) {
    // Each read answers how far it went, and the next starts there: if the first read answers 12,
    // the second starts from offset 12. A zero or negative answer ends the loop, so the offset
    // grows at each turn.
    int decalage = 0;
    for (;;) {
        // Declared inside the loop so that each label starts from an empty set of lines, with none
        // left from the one before.
        Lignes_simplifiees lignes;
        const int nb = labels::Lit_etiquette_simplifiee(chemin, lignes, decalage);
        if (nb <= 0) return;
        decalage += nb;
        if (!pour_etiquette(lignes)) return;
    }
}

// Writes one label's rows; true when written, else the base's answer joins the failures.
bool Ecrit_etiquette(const platform::Connexion_ptr& base, const std::vector<Instruction_sql>& instructions,
                     const QString& code, Bilan_tables& bilan) {
    // Only the base's own errors are caught, so one refused label does not stop the sending; any
    // other exception goes up to the caller. The rows need no cleaning up here, since the
    // transaction has already been undone when the error arrives.
    try {
        Ecrit_instructions(base, instructions);
        return true;
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Etiquette ") + code + QStringLiteral(" non écrite : ") + e.description);
        bilan.echecs << code + QStringLiteral(" : ") + e.description;
        return false;
    }
}

// The sending of one channel: each label of each file goes through `ecrit`, which answers
// whether the file may be read further; the file is deleted once read, and kept as <file>.err
// when one of its labels could not be written.
Bilan_tables Envoi_fichiers(
    const QString& dossier, const QStringList& fichiers,
    const std::function<bool(const QString& nom, const Lignes_simplifiees&, bool& en_erreur, Bilan_tables&)>& ecrit,
    const Retire_fichier_livre& retire) {
    Bilan_tables bilan;
    for (const QString& nom : fichiers) {
        // Joined without a separator, so the folder must come with its final slash.
        const QString chemin = dossier + nom;
        // One flag per file, which the callback sets and nothing clears. If the second of three
        // labels is refused, the third is still written, and the whole file, all three labels, is
        // what goes to .err.
        bool en_erreur = false;
        // The callback fills the flag and the result through references, so both are read only
        // after this call. A file that gives no label leaves the flag false and is retired like a
        // delivered one.
        Pour_chaque_etiquette(chemin,
                              [&](const Lignes_simplifiees& lignes) { return ecrit(nom, lignes, en_erreur, bilan); });
        // A label refused leaves the sending's files only once kept as .err: otherwise it stays as it is.
        if (en_erreur && QFileInfo::exists(chemin) && !Garde_en_erreur(chemin)) continue;
        // Its labels are in the tables: a file that cannot leave is said, and the next sending
        // knows it for delivered.
        if (retire)
            static_cast<void>(retire(nom));
        else
            static_cast<void>(Retire_fichier_etiquette(dossier, nom));
    }
    return bilan;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// FERU and QIR.

QString Site_tables_feru(const QString& site) {
    // Only the comparison ignores blanks around the site: any site other than 22 comes back
    // exactly as given.
    return site.trimmed() == QLatin1String("22") ? QStringLiteral("20") : site;
}

// Expects the site as Site_tables_feru gives it. 22 is not in the list, yet its labels lose their
// "+" too, because the sending has turned it into 20 before asking.
bool Site_codes_sans_plus(const QString& site) {
    static const QStringList sites = {QStringLiteral("20"), QStringLiteral("21"), QStringLiteral("30"),
                                      QStringLiteral("31")};
    return sites.contains(site.trimmed());
}

// Traced on "[S]MM/YY +28d": the marker goes, giving "MM/YY +28d", then the scan passes 2 and 8,
// stops on "d" and gives "MM/YY +28D". Without the marker the same text is returned unchanged,
// small "d" included.
QString Texte_ligne_feru(const QString& texte) {
    if (texte.isEmpty()) return QStringLiteral(" ");
    const QString marque = QStringLiteral("[S]");
    if (!texte.contains(marque)) return texte;
    QString t = texte;
    // Removed before the searches, so that the positions found below are those of the text
    // returned, and a marker inside "MM/YY" cannot hide it.
    t.remove(marque);
    const qsizetype date = t.indexOf(QLatin1String("MM/YY"));
    if (date < 0) return t;
    // Searched from the date on, so a "+" standing before it is passed over.
    qsizetype p = t.indexOf(QLatin1Char('+'), date);
    if (p < 0) return t;
    // Steps over the "+" and then the digits. The bound is tested before the character, here and
    // on the next line, because a text may end on its last digit, as "MM/YY +28" does. A blank
    // after the "+" stops the scan at once and nothing changes.
    for (++p; p < t.size() && Est_chiffre(t[p]);) ++p;
    if (p < t.size() && t[p] == QLatin1Char('d')) t[p] = QLatin1Char('D');
    return t;
}

// The statements must run in the order given, deletes first. A label without lines gives no
// statement at all, not even the deletes, so its earlier rows stay.
std::vector<Instruction_sql> Instructions_feru(const Lignes_simplifiees& lignes, const Identite_feru& id) {
    std::vector<Instruction_sql> instructions;
    if (lignes.empty()) return instructions;
    const auto& premiere = lignes.front();
    // The first line speaks for the whole label: its version goes into every row and both deletes,
    // whatever the other lines hold.
    const int version = premiere.version_affichee;
    const QVariant code = Texte_lie(id.code), site = Texte_lie(id.site), societe = Texte_lie(id.societe);
    instructions.push_back({QStringLiteral("delete from IMPORT_ETIQ_ENT where IETIE_CODE = ? and IETIE_CUSI = ? and "
                                           "IETIE_IND = ?"),
                            {code, site, version}});
    instructions.push_back({QStringLiteral("delete from IMPORT_ETIQUETTE where IETIQ_CODE = ? and IETIQ_CUSI = ? and "
                                           "IETIQ_IND = ?"),
                            {code, site, version}});
    int numero = 0;
    // Eighteen columns but sixteen bound values: IETIQ_CADRE and IETIQ_SUPPL are constants in the
    // statement. The values follow the column order, where the formula stands between site and
    // version, unlike in the deletes.
    for (const auto& l : lignes)
        instructions.push_back(
            {QStringLiteral("insert into IMPORT_ETIQUETTE(IETIQ_CODE,IETIQ_CUSI,IETIQ_GCOM,IETIQ_IND,IETIQ_LIGNE,"
                            "IETIQ_TEXTE,IETIQ_POLICE,IETIQ_TAILLE,IETIQ_STRIKEOUT,IETIQ_GRAS,IETIQ_SOULIGNE,"
                            "IETIQ_ITALIQUE,IETIQ_MARGE,IETIQ_LARGEUR,IETIQ_ALIGNEMENT,IETIQ_CADRE,IETIQ_SOCIETE,"
                            "IETIQ_SUPPL) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,?,'0')"),
             {code, site, Texte_lie(id.formule), version, ++numero, Texte_lie(Texte_ligne_feru(l.texte)),
              Texte_lie(l.police), l.taille, l.barre ? 1 : 0, l.gras ? 1 : 0, l.souligne ? 1 : 0, l.italique ? 1 : 0,
              int(l.marge), int(l.largeur), int(l.alignement), societe}});
    // The line count equals the last number given above. The product name is cut to 80 characters,
    // the width of IETIE_LIB in the table created below; IETIE_SUPPL and IETIE_ETAT are constants
    // and take no bound value.
    instructions.push_back(
        {QStringLiteral("insert into IMPORT_ETIQ_ENT(IETIE_CODE,IETIE_CUSI,IETIE_IND,IETIE_LIB,IETIE_NB_LIGNES,"
                        "IETIE_SOCIETE,IETIE_SUPPL,IETIE_FRM,IETIE_VENR,IETIE_IND_REV,IETIE_ETAT,IETIE_CODE_BASE) "
                        "values (?,?,?,?,?,?,'0',?,?,?,0,?)"),
         {code, site, version, Texte_lie(premiere.nom_produit.left(80)), int(lignes.size()), societe, Texte_lie(id.frm),
          int(premiere.version_interne), int(premiere.version_etiquette), Texte_lie(id.code_base)}});
    return instructions;
}

// ---------------------------------------------------------------------------------------------
// NUTRICIEL.

QString Classe_taille_nutriciel(const QString& site, double taille, bool texte_vide) {
    // The comma belongs to the class and parts it from the text. Tests go from the largest size
    // down and the first that holds wins: for sites 18 and 606, 12 gives "12,", 11 gives "10," and
    // 7.5 gives "6,". Those sites are served before the test on empty text, so their empty lines
    // are classed by size too.
    if (Sites_additifs(site))
        return taille >= 15   ? QStringLiteral("15,")
               : taille >= 12 ? QStringLiteral("12,")
               : taille >= 8  ? QStringLiteral("10,")
                              : QStringLiteral("6,");
    if (texte_vide) return QStringLiteral("1,");
    // For site 140 only a size of exactly 18 gives "9,": 20 falls to "4,", and 12 to "1,".
    if (site.trimmed() == QLatin1String("140"))
        return taille == 18 ? QStringLiteral("9,") : taille > 12 ? QStringLiteral("4,") : QStringLiteral("1,");
    return taille >= 16 ? QStringLiteral("9,") : taille >= 10.5 ? QStringLiteral("4,") : QStringLiteral("1,");
}

// The whole text must be the title, apart from case and outer blanks: " Additifs " matches,
// "Additifs :" does not.
bool Est_titre_additifs(const QString& texte) {
    static const QStringList titres = {QStringLiteral("ADDITIFS"), QStringLiteral("ADDITIVI"),
                                       QStringLiteral("ADDITIVES"), QStringLiteral("ADITIVOS"),
                                       QStringLiteral("DODATKI")};
    return titres.contains(texte.trimmed().toUpper());
}

std::vector<Instruction_sql> Instructions_nutriciel(const Lignes_simplifiees& lignes, const QString& site) {
    std::vector<Instruction_sql> instructions;
    if (lignes.empty()) return instructions;
    const QVariant code = Texte_lie(lignes.front().code_produit);
    // Bound as text because CD_VER is a character column, unlike the integer version of the import
    // tables.
    const QString version = QString::number(lignes.front().version_affichee);
    instructions.push_back(
        {QStringLiteral("delete from movane.impetiq where cd_form = ? and cd_ver = ?"), {code, version}});
    const QString insertion =
        QStringLiteral("insert into movane.impetiq(CD_FORM,CD_VER,NO_LIGNE,LB_LIGNE) values (?,?,?,?)");
    const bool additifs = Sites_additifs(site);
    int n = 0;
    for (const auto& l : lignes) {
        ++n;
        // A title takes three numbers instead of one. If it comes at n = 3, the rule is row 3, the
        // blank row is 4, n becomes 5 for the title itself, and the next line is 6. Without the
        // jump the title would repeat the rule's number, which the primary key refuses.
        if (additifs && Est_titre_additifs(l.texte)) {
            instructions.push_back({insertion, {code, version, n, QStringLiteral("8,============")}});
            instructions.push_back({insertion, {code, version, n + 1, QStringLiteral("6,")}});
            n += 2;
        }
        QString texte = foundation::Supprime_accents(l.texte);
        texte.replace(QStringLiteral("ñ"), QStringLiteral("alpha"));
        // The class is chosen from the text as read, before any replacement. A size 12 title at
        // site 18 becomes "12,ADDITIFS".
        const QString valeur = Classe_taille_nutriciel(site, l.taille, l.texte.isEmpty()) + texte;
        instructions.push_back({insertion, {code, version, n, Texte_lie(valeur)}});
    }
    return instructions;
}

// ---------------------------------------------------------------------------------------------
// Sending.

void Ecrit_instructions(const platform::Connexion_ptr& base, const std::vector<Instruction_sql>& instructions) {
    // Needs an open base: the pointer is used unchecked, and both sendings test it before calling.
    platform::Transaction transaction(*base);
    // The label's earlier rows go, whatever they were; each of its rows is written, or the label is
    // refused whole (the transaction undoes it).
    for (const Instruction_sql& i : instructions) {
        // A delete may find nothing, as for a label sent for the first time, so its row count is
        // not asked for. The test looks at the very start of the statement: a delete with a
        // leading blank would be run as an insert.
        if (i.sql.startsWith(QLatin1String("delete"), Qt::CaseInsensitive))
            foundation::Execute_requete_sans_compte(i.sql, i.valeurs, base);
        else
            foundation::Execute_requete_lignes(i.sql, i.valeurs, base);
    }
    // Reached only when no statement has thrown; leaving earlier undoes the deletes along with the
    // inserts.
    transaction.Valide();
}

Bilan_tables Envoi_etiquettes_feru(const QString& dossier, const QStringList& fichiers, const QString& site_envoi,
                                   const platform::Connexion_ptr& base, const Apres_etiquette& apres,
                                   const Retire_fichier_livre& retire) {
    // Converted once here, so the rows, the formula test and the "+" rule below work on the same
    // site.
    const QString site = Site_tables_feru(site_envoi);
    return Envoi_fichiers(
        dossier, fichiers,
        [&](const QString& nom, const Lignes_simplifiees& lignes, bool& en_erreur, Bilan_tables& bilan) {
            const auto& premiere = lignes.front();
            Identite_feru id;
            id.code = premiere.code_produit;
            // A mineral order takes its label code from the file name less its last extension:
            // "CM12.3.txt" gives "CM12.3". Any other label keeps its product code, which also
            // stands in for a base code that is not found.
            if (labels::Est_etiquette_commande_minerale(nom)) {
                id.code_base = premiere.code_produit;
                id.code = QFileInfo(nom).completeBaseName();
            } else {
                id.code_base = formula::Renvoie_code_gestion_base(id.code);
                if (id.code_base.isEmpty()) id.code_base = id.code;
            }
            // Both branches fall back on the product code, so this happens only when that is
            // empty. Reading stops here: labels already written from the file stay in the tables,
            // and those after this one are not sent.
            if (id.code_base.isEmpty()) {
                Ecrit_journal(QStringLiteral("Etiquette sans code produit dans le fichier ") + nom);
                en_erreur = true;
                return false;
            }
            id.site = site;
            id.formule = formula::Renvoie_formule_etiquette(premiere.numero_etiquette);
            // With site "20", formula "20123" is kept and "30123" becomes "-", as does an empty
            // one.
            if (!id.formule.startsWith(site)) id.formule = QStringLiteral("-");
            // The label keeps its own code in the sent-label list, which stamps it as sent.
            const QString code_envoye = id.code;
            // Must come after the base code lookup and the copy above, which need the full code:
            // at site 20, "1234+" is written as "1234", while the callback still receives "1234+".
            if (Site_codes_sans_plus(site)) id.code.remove(QLatin1Char('+'));
            id.societe = factories::usine.CODE_REGION;
            id.frm = formula::Renvoie_code_usine_base(id.code_base);
            // Answers true so that reading goes on and each label of the file is named among the
            // failures.
            if (!base) {
                bilan.echecs << id.code + QStringLiteral(
                                              " : la base d'étiquettes de l'usine "
                                              "n'est pas ouverte");
                en_erreur = true;
                return true;
            }
            if (!Ecrit_etiquette(base, Instructions_feru(lignes, id), id.code, bilan)) {
                en_erreur = true;
                return true;
            }
            ++bilan.envoyees;
            // Called only once the label's transaction is validated, so it hears of no refused
            // label; an empty function is skipped.
            if (apres) apres(lignes, code_envoye);
            return true;
        },
        retire);
}

Bilan_tables Envoi_etiquettes_nutriciel(const QString& dossier, const QStringList& fichiers, const QString& site,
                                        const platform::Connexion_ptr& base, const Apres_etiquette& apres,
                                        const Retire_fichier_livre& retire) {
    return Envoi_fichiers(
        dossier, fichiers,
        [&](const QString& nom, const Lignes_simplifiees& lignes, bool& en_erreur, Bilan_tables& bilan) {
            // Journaled for each label, so a file holding three labels is named three times.
            Ecrit_journal(QStringLiteral("Lecture fichier ") + dossier + nom);
            Ecrit_journal(QStringLiteral("Fichier lu."));
            const QString code = lignes.front().code_produit;
            if (!base) {
                bilan.echecs << code + QStringLiteral(" : la base d'étiquettes de l'usine n'est pas ouverte");
                en_erreur = true;
                return true;
            }
            // Both messages come before the transaction starts; seeing them in the journal does
            // not mean the rows were changed.
            Ecrit_journal(QStringLiteral("Avant effacement de l'ancienne étiquette MOVANE"));
            Ecrit_journal(QStringLiteral("Avant insertion de la nouvelle étiquette MOVANE"));
            if (!Ecrit_etiquette(base, Instructions_nutriciel(lignes, site), code, bilan)) {
                en_erreur = true;
                return true;
            }
            ++bilan.envoyees;
            if (apres) apres(lignes, code);
            return true;
        },
        retire);
}

// Each failure stands on its own line, in the order the labels were met.
QString Message_echecs_tables(const Bilan_tables& bilan) {
    if (bilan.echecs.isEmpty()) return {};
    return QStringLiteral(
               "Ces étiquettes n'ont pas pu être écrites dans les tables d'étiquettes de l'usine, leurs "
               "anciennes lignes sont gardées et leurs fichiers copiés en .err :\r\n") +
           bilan.echecs.join(QStringLiteral("\r\n"));
}

// ---------------------------------------------------------------------------------------------
// Stand-ins.

void Cree_tables_import_etiquettes(platform::Connexion& base) {
    // The key has no line number, so a label holds a single header row per code, site and version.
    base.Execute_sans_compte(QStringLiteral(
        "CREATE TABLE IMPORT_ETIQ_ENT (IETIE_CODE VARCHAR(30) NOT NULL, IETIE_CUSI VARCHAR(10) NOT NULL, "
        "IETIE_IND INTEGER NOT NULL, IETIE_LIB VARCHAR(80), IETIE_NB_LIGNES INTEGER, IETIE_SOCIETE VARCHAR(10), "
        "IETIE_SUPPL VARCHAR(1), IETIE_FRM VARCHAR(20), IETIE_VENR INTEGER, IETIE_IND_REV INTEGER, "
        "IETIE_ETAT INTEGER, IETIE_CODE_BASE VARCHAR(20), PRIMARY KEY (IETIE_CODE, IETIE_CUSI, IETIE_IND))"));
    // The line number is part of the key, which is why a label's numbers must not repeat.
    base.Execute_sans_compte(QStringLiteral(
        "CREATE TABLE IMPORT_ETIQUETTE (IETIQ_CODE VARCHAR(30) NOT NULL, IETIQ_CUSI VARCHAR(10) NOT NULL, "
        "IETIQ_GCOM VARCHAR(20), IETIQ_IND INTEGER NOT NULL, IETIQ_LIGNE INTEGER NOT NULL, IETIQ_TEXTE VARCHAR(1000), "
        "IETIQ_POLICE VARCHAR(40), IETIQ_TAILLE DOUBLE PRECISION, IETIQ_STRIKEOUT INTEGER, IETIQ_GRAS INTEGER, "
        "IETIQ_SOULIGNE INTEGER, IETIQ_ITALIQUE INTEGER, IETIQ_MARGE INTEGER, IETIQ_LARGEUR INTEGER, "
        "IETIQ_ALIGNEMENT INTEGER, IETIQ_CADRE INTEGER, IETIQ_SOCIETE VARCHAR(10), IETIQ_SUPPL VARCHAR(1), "
        "PRIMARY KEY (IETIQ_CODE, IETIQ_CUSI, IETIQ_IND, IETIQ_LIGNE))"));
}

void Cree_table_impetiq(platform::Connexion& base) {
    // CD_VER is text, as the version is bound, and the key covers NO_LIGNE, so the rows added
    // before a title need numbers of their own.
    base.Execute_sans_compte(
        QStringLiteral("CREATE TABLE movane.impetiq (CD_FORM VARCHAR(20) NOT NULL, CD_VER VARCHAR(8) NOT NULL, "
                       "NO_LIGNE INTEGER NOT NULL, LB_LIGNE VARCHAR(1000), PRIMARY KEY (CD_FORM, CD_VER, NO_LIGNE))"));
}

}  // namespace label_delivery
