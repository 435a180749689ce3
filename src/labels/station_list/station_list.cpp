/*
 * Makes the list of labels the station offers, from stored labels in the database, from imported
 * labels or from a folder of files, according to the formulation asked for. A label becomes one
 * line of text with fixed-width columns; the Lit_ functions, Code_entree and the sort find the
 * fields again by their position alone, so writers and readers have to change together. Folder
 * entries also carry their file's name, which the text cannot give back. Listing a folder is more
 * than reading: it can move old mineral-order files to an archive and show messages.
 */
#include "labels/station_list/station_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "formula/labels/imported_labels.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/date_helpers.h"
#include "foundation/services/file_helpers.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "labels/label_file/label_file.h"
#include "labels/spreadsheets/label_sheets.h"
#include "platform/system/clock.h"
#include "platform/system/file_names.h"
#include "platform/text/format.h"
#include "platform/text/spreadsheet.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "transfer/lists/list_queries.h"

namespace labels {
namespace {

using factories::usine;
using foundation::Cadre_gauche;
using foundation::Ecrit_journal;

// A value as an entry holds it: one line, its fields in place.
QString Champ(const QString& valeur) { return Valeur_llb(valeur); }

// The value is cleaned before it is framed: a change of length afterwards would shift the columns
// that follow, and these are read back by position.
QString Cadre(const QString& valeur, int largeur) { return Cadre_gauche(Champ(valeur), int16_t(largeur)); }

// Eight characters, so 5 March 2024 is "05/03/24" and fits the 18 or 20 columns kept for it. The
// century is lost and has to be worked out again on reading.
const QString format_date_entree = QStringLiteral("dd/MM/yy");

// An invalid date leaves the column blank, and Lit_date_entree turns a blank column back into an
// invalid date.
QString Date_entree(const QDateTime& date) { return date.isValid() ? date.toString(format_date_entree) : QString(); }

// A date "dd/mm/yy" of an entry, its year in the two-digit window.
QDateTime Lit_date_entree(const QString& texte) {
    const QDate d = QDate::fromString(texte.trimmed(), format_date_entree);
    if (!d.isValid()) return {};
    // Qt reads a two-digit year as 19xx, so "05/03/24" first gives 1924. The remainder 24 goes to
    // Annee_fenetre, which chooses the century, and the date is rebuilt with that year. It is
    // checked again below because 29 February does not exist in every year.
    const QDate jour(platform::Annee_fenetre(d.year() % 100), d.month(), d.day());
    return jour.isValid() ? QDateTime(jour, QTime(0, 0)) : QDateTime();
}

void Message(const QString& texte) { platform::MsgBox(texte, platform::Boutons::Ok, platform::Icone::Exclamation); }

void Message_debogage(const QString& texte) {
    if (foundation::mode_debogage) platform::MsgBox(texte);
}

// ---------------------------------------------------------------------------------------------
// "ORBEN": the current stored labels.

QStringList Liste_orben(bool tri_code) {
    QStringList entrees;
    // A schema name cannot be bound as a query value, so it goes into the SQL text itself and has
    // to pass Prefixe_schema first. A blank name is accepted and gives an empty prefix; just a
    // malformed one ends here, with an empty list.
    const auto prefixe = Prefixe_schema(usine.BASE_ORIGINE);
    if (!prefixe) {
        Ecrit_journal(QStringLiteral("Nom de schéma refusé : ") + usine.BASE_ORIGINE);
        return entrees;
    }
    const QString& b = *prefixe;
    const QString site = usine.CODE_USINE_ORBEN.trimmed();
    // LT points to the current label, LB is that label's record, and ST_LBL_LN is joined twice: LL
    // needs a line of type 10004 with a text, while LL1, of type 10001, supplies the product name.
    // As these are inner joins, a label lacking either line is not listed, nor is one last updated
    // over a year ago. Sorting by code goes through TO_CHAR, so codes sort as text: 1000 comes
    // before 200.
    const QString requete =
        QStringLiteral("SELECT LL.ST_LBL_NR,LL.TXT,LB.SP_NR,LB.FO_VE_NR_PD,LB.DT_UPD,LB.NR,LB.TAAL_CODE,LB.LBL_VE_NR") +
        QStringLiteral(",LL1.TXT as NomP") + QStringLiteral(" FROM ") + b + QStringLiteral("LBL_TAAL LT,") + b +
        QStringLiteral("ST_LBL_LN LL,") + b + QStringLiteral("ST_LBL LB,") + b + QStringLiteral("SP SP") +
        QStringLiteral(",") + b + QStringLiteral("ST_LBL_LN LL1") +
        QStringLiteral(" where LT.ST_LBL_NR_CURR <> 0 and LT.ST_LBL_NR_CURR is not NULL ") +
        QStringLiteral(" and LT.ST_LBL_NR_CURR = LL.ST_LBL_NR") + QStringLiteral(" and LT.ST_LBL_NR_CURR = LB.NR") +
        QStringLiteral(" and LL.TXT is not Null") + QStringLiteral(" and LL.LBL_SEC_TYPE_NR = 10004 ") +
        QStringLiteral(" and LB.SP_NR = SP.NR ") + QStringLiteral(" and LB.SP_NR like ?") +
        QStringLiteral(" and LL1.ST_LBL_NR = LL.ST_LBL_NR ") + QStringLiteral(" and LL1.LBL_SEC_TYPE_NR = 10001") +
        QStringLiteral(" and LB.LBL_VE_NR > 100") + QStringLiteral(" and LB.DT_UPD >= ") +
        foundation::Formate_to_date(platform::Aujourdhui().addYears(-1)) +
        (tri_code ? QStringLiteral(" order by TO_CHAR(LB.LBL_VE_NR),LB.DT_UPD Desc")
                  : QStringLiteral(" order by Trim(LL1.TXT),LB.DT_UPD Desc"));
    // The site's code is bound as a prefix, so "12" becomes "12%"; a blank code becomes "%", which
    // matches any formula that is not null. Lit_etiquettes returns null on a database error, in
    // which case the loop does not run and the list is empty.
    auto r = Lit_etiquettes(requete, {foundation::Texte_lie(site + QLatin1Char('%'))});
    for (; r && !r->Fin(); r->Suivant()) {
        const QString formule = formula::Texte(r->Valeur(QStringLiteral("SP_NR"))).trimmed();
        // The prefix "12%" also lets through formulas that merely begin with the same characters,
        // so Formule_du_site checks the row again. Without a site code there is nothing to check
        // and the row is kept.
        if (!site.isEmpty() && !transfer::Formule_du_site(formule, site)) continue;
        const QString numero = formula::Texte(r->Valeur(QStringLiteral("ST_LBL_NR"))).trimmed();
        const QString code = formula::Texte(r->Valeur(QStringLiteral("LBL_VE_NR"))).trimmed();
        // A label without a code is still listed, as an entry that names its label number, so that
        // it can be noticed instead of silently missing.
        if (code.isEmpty()) {
            entrees << Entree_oubli_code(numero);
            continue;
        }
        // A missing update date becomes an invalid QDateTime and so a blank column; the row is not
        // dropped for it.
        entrees << Entree_liste_orben({code, formula::Texte(r->Valeur(QStringLiteral("NomP"))),
                                       formula::Date(r->Valeur(QStringLiteral("DT_UPD"))).value_or(QDateTime()), numero,
                                       formula::Texte(r->Valeur(QStringLiteral("FO_VE_NR_PD"))).trimmed(), formule,
                                       formula::Texte(r->Valeur(QStringLiteral("TAAL_CODE"))).trimmed()});
    }
    return entrees;
}

// ---------------------------------------------------------------------------------------------
// "FERU": the latest imported labels.

// The latest import of each product is the one the preview reads (formula::Plus_recente): dates
// compared as dates, not as the texts a MAX of the base compares. A product whose import dates
// hold one that is not a date has no latest label: it is not listed, and the user is told which.
QStringList Liste_feru(bool tri_code) {
    formula::Dernieres_importees d = formula::Lit_dernieres_etiquettes_importees();
    // Liste_etiquettes_station sorts again when a sort box is ticked, so the order made here is
    // the final one when neither is: by name. The comparison is by character code, with capitals
    // before small letters, and equal keys keep the order they were read in.
    std::stable_sort(d.etiquettes.begin(), d.etiquettes.end(),
                     [tri_code](const formula::Entete_importee& a, const formula::Entete_importee& b) {
                         return tri_code ? a.code < b.code : a.nom < b.nom;
                     });
    QStringList entrees;
    for (const formula::Entete_importee& e : d.etiquettes)
        entrees << Entree_liste_feru({e.code, e.nom, QString::number(e.indice)});
    // The readable products are already in the list and are returned whatever happens here; the
    // unreadable ones are written to the journal and then shown in a single message.
    if (!d.illisibles.empty()) {
        QStringList produits;
        for (const formula::Entete_importee& e : d.illisibles)
            produits << QStringLiteral("« ") + Champ(e.code).left(40) + QStringLiteral(" » (indice ") +
                            QString::number(e.indice) + QStringLiteral(", \"") + formula::Date_importee_montree(e) +
                            QStringLiteral("\")");
        Ecrit_journal(QStringLiteral("IMPORT_ETIQ_ENT : dates d'import illisibles, produits non listés : ") +
                      produits.join(QStringLiteral(", ")));
        Message((produits.size() == 1 ? QStringLiteral("La date d'import de l'étiquette importée ") + produits.front() +
                                            QStringLiteral(" n'est pas une date : ce produit n'est pas listé, sa "
                                                           "dernière étiquette ne pouvant être connue.")
                                      : QStringLiteral("Les dates d'import des étiquettes importées ") +
                                            produits.join(QStringLiteral(", ")) +
                                            QStringLiteral(" ne sont pas des dates : ces produits ne sont pas "
                                                           "listés, leur dernière étiquette ne pouvant être connue.")) +
                QStringLiteral(" Corrigez ces dates dans la table IMPORT_ETIQ_ENT de la base des étiquettes."));
    }
    return entrees;
}

// ---------------------------------------------------------------------------------------------
// A folder of label files and sheets.

// A file of the folder that holds a label: the code its name gives, and its name; a name that
// cannot be read is only shown (platform::Fichiers_au_nom_illisible): no path reaches its file.
struct Fichier_etiquette {
    QString code;
    QString nom;
    bool lisible = true;
};

// The code a file's name gives: its name without ".LLB", or the part between "ETIQ" and ".XLS";
// empty for any other file.
QString Code_fichier(const QString& nom) {
    // The capitals serve the tests alone; the code is cut from the name as written, so "205a.llb"
    // gives "205a".
    const QString majuscules = nom.toUpper();
    if (majuscules.endsWith(QLatin1String(".LLB"))) return nom.chopped(4);
    // "ETIQ" and ".XLS" take 8 characters, so a name has to be longer to leave a code:
    // "ETIQ205_NL.XLS" has 14 and gives the 6 from position 4, "205_NL", while "ETIQ.XLS" gives
    // none and is left out.
    if (majuscules.startsWith(QLatin1String("ETIQ")) && majuscules.endsWith(QLatin1String(".XLS")) && nom.size() > 8)
        return nom.mid(4, nom.size() - 8);
    return {};
}

// The folder's label files in the folder's order (names in alphabetical order, letters without
// regard to case, as the Windows file system gave them), then those whose names cannot be read.
std::vector<Fichier_etiquette> Fichiers_etiquettes(const QString& dossier) {
    std::vector<Fichier_etiquette> fichiers;
    QDir d(dossier);
    d.setFilter(QDir::Files);
    d.setSorting(QDir::Name | QDir::IgnoreCase);
    for (const QString& nom : d.entryList())
        if (const QString code = Code_fichier(nom); !code.isEmpty()) fichiers.push_back({code, nom});
    // These files are added after the sorted ones and marked unreadable, which keeps later steps
    // from building a path out of a name that does not lead to the file.
    for (const QString& nom : platform::Fichiers_au_nom_illisible(dossier))
        if (const QString code = Code_fichier(nom); !code.isEmpty()) fichiers.push_back({code, nom, false});
    return fichiers;
}

// The mineral-order labels leave the list: every entry of a code beginning "CM" that is the code
// of a .LLB file; those files dated more than 20 days back go to ArchivesCM (a file whose copy fails
// stays where it is).
void Retire_etiquettes_minerales(std::vector<Fichier_etiquette>& fichiers, const QString& dossier) {
    // With 20 days and today 30 June the limit is 10 June: a file dated 10 June stays in the
    // folder and one dated 9 June is archived.
    const QDate limite = platform::Aujourdhui().addDays(-jours_avant_archivage_cm);
    // Codes are gathered first and the entries erased after the loop, since erasing inside it
    // would invalidate the iteration. It also removes other files of the same code: with CM12.LLB
    // present, ETIQCM12.XLS leaves the list too, although the sheet itself is not moved.
    QSet<QString> retires;
    for (const Fichier_etiquette& f : fichiers) {
        if (!f.code.startsWith(debut_etiquette_minerale) || !f.lisible || Est_feuille_etiquette(f.nom)) continue;
        // The code is noted before the date and the copy are looked at, so a recent file, or one
        // whose archiving fails, leaves the list as well while staying in the folder.
        retires.insert(f.code);
        const QString chemin = dossier + f.nom;
        if (QFileInfo(chemin).lastModified().date() >= limite) continue;
        const QString archives = dossier + dossier_archives_cm + QLatin1Char('/');
        // The order of the three tests protects the label: the original is deleted once the
        // archive folder is there and the copy has succeeded, and a failure at any step goes to
        // the journal.
        if (!foundation::Cree_repertoire(archives) || !foundation::Copie_fichier(chemin, archives + f.nom, true) ||
            !platform::Efface_fichier(chemin))
            Ecrit_journal(QStringLiteral("Archivage impossible de ") + chemin);
    }
    std::erase_if(fichiers, [&](const Fichier_etiquette& f) { return retires.contains(f.code); });
}

// The first line of a file, at most 64 kB of it; none when the file cannot be read.
std::optional<QString> Premiere_ligne(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray ligne = f.readLine(64 * 1024);
    // An empty result alone is no failure: an empty file or a blank first line gives an empty
    // text, and a read error gives none.
    if (ligne.isEmpty() && f.error() != QFileDevice::NoError) return std::nullopt;
    while (ligne.endsWith('\n') || ligne.endsWith('\r')) ligne.chop(1);
    // The line endings are removed from the raw bytes first, then the rest is decoded as Windows
    // text.
    return platform::Decode_windows(ligne);
}

QString Entree_fichier_llb(const QString& code, const QString& chemin) {
    const auto ligne = Premiere_ligne(chemin);
    if (!ligne) {
        Message(QStringLiteral("Le fichier ") + chemin + QStringLiteral(" est incorrect, contrôlez-le !"));
        // A file that cannot be read keeps its place in the list under its code, marked as
        // incorrect, so one bad file does not stop the listing.
        return Entree_fichier_incorrect(code);
    }
    QStringList champs;
    foundation::Decoupe_chaine(platform::Trim(*ligne), champs);
    // Fields are taken by index after the count is checked, so a short line gives defaults instead
    // of reading past the end: no product name below 2 fields, and "FR" as language below 19.
    Entree_dossier e{code, champs.size() >= 2 ? champs[1] : QString(), {}, QStringLiteral("FR")};
    if (champs.size() >= 19) e.langue = champs[17];
    if (champs.size() >= 23) e.date = Lit_date_llb(champs[21]).value_or(QDateTime());
    // The file's own modification date stands in when the line has fewer than 23 fields or its
    // field 21 does not read as a date.
    if (!e.date.isValid()) e.date = QFileInfo(chemin).lastModified();
    return Entree_liste_dossier(e);
}

QString Entree_fichier_tableur(const QString& code, const QString& chemin) {
    const auto classeur = Ouvre_feuille_etiquette(chemin);
    // A workbook that cannot be opened gives an entry made of the bare code, without the columns
    // that follow in the others.
    if (!classeur) return code;
    Entree_dossier e{code, {}, QFileInfo(chemin).lastModified(), {}};
    // Two sheet layouts are told apart by cell (1, 2). When it is filled, it holds the product
    // name and cell (1, 18) the language; when it is empty, the name comes from cell (1, 1) and
    // the language from the code.
    if (!classeur->Cellule(1, 2).isEmpty()) {
        e.nom_produit = classeur->Cellule(1, 2);
        e.langue = classeur->Cellule(1, 18);
    } else {
        e.nom_produit = classeur->Cellule(1, 1);
        const qsizetype souligne = code.indexOf(QLatin1Char('_'));
        // The language is what follows the first "_": "205_NL" gives "NL", and "205" has none and
        // gives "FR".
        e.langue = souligne < 0 ? QStringLiteral("FR") : code.mid(souligne + 1);
    }
    return Entree_liste_dossier(e);
}

// The entry of a file, completed from the file itself.
Entree_station Entree_fichier(const Fichier_etiquette& f, const QString& dossier) {
    // The entry is given no file name, which is how Signale_fichiers_ambigus later knows to leave
    // it out of its comparison.
    if (!f.lisible) return {Entree_fichier_incorrect(f.code), {}};
    const QString chemin = dossier + f.nom;
    Ecrit_journal(QStringLiteral("Lecture étiquette ") + chemin);
    // Files this small are not opened at all. QFileInfo gives size 0 for a missing file, so one
    // that has vanished since the folder was read also ends here. The entry is the bare code but
    // keeps its file name.
    if (QFileInfo(chemin).size() <= taille_minimum_etiquette) {
        Message(QStringLiteral("La taille du fichier ") + chemin +
                QStringLiteral(" est trop petite pour être un fichier d'étiquette !"));
        return {f.code, f.nom};
    }
    return {Est_feuille_etiquette(f.nom) ? Entree_fichier_tableur(f.code, chemin) : Entree_fichier_llb(f.code, chemin),
            f.nom};
}

// What the user is told of the files the list cannot tell apart or cannot open.
void Signale_fichiers_ambigus(const Entrees_station& entrees, const std::vector<Fichier_etiquette>& fichiers,
                              const QString& dossier, const QString& formulation) {
    QStringList illisibles;
    for (const Fichier_etiquette& f : fichiers)
        if (!f.lisible) illisibles << f.nom;
    if (!illisibles.isEmpty())
        Message(QStringLiteral("Le nom de ces fichiers de ") + dossier +
                QStringLiteral(" n'est pas lisible (il n'est pas écrit en UTF-8), ils ne peuvent pas être lus : "
                               "renommez-les pour imprimer leur étiquette.\n") +
                illisibles.join(QLatin1Char('\n')));

    // Entries that share one code and language, in the order of the list.
    QList<QPair<QString, QStringList>> cles;
    for (const Entree_station& e : entrees) {
        if (e.fichier.isEmpty()) continue;
        // The key is taken from the entry's text and not from the file's code, because the text is
        // what the station reads later. Codes that differ after the 12th character therefore meet:
        // "ETIQUETTE-0001A" and "ETIQUETTE-0001B" both give "ETIQUETTE-00".
        const QString cle =
            Code_entree(e.texte) + QStringLiteral(" (") + Langue_entree(e.texte, formulation) + QLatin1Char(')');
        // A plain search through a list keeps the keys in the order of the entries, so the message
        // reads like the list on screen; a hash would lose that order.
        auto trouvee = std::find_if(cles.begin(), cles.end(), [&](const auto& c) { return c.first == cle; });
        // Each name quoted: a name may begin with blanks.
        const QString nom = QStringLiteral("« ") + Champ(e.fichier) + QStringLiteral(" »");
        if (trouvee == cles.end())
            cles.append({cle, {nom}});
        else
            trouvee->second << nom;
    }
    QStringList communs;
    for (const auto& [cle, noms] : std::as_const(cles))
        if (noms.size() > 1) communs << cle + QStringLiteral(" : ") + noms.join(QStringLiteral(", "));
    if (!communs.isEmpty())
        Message(QStringLiteral("Ces fichiers de ") + dossier +
                QStringLiteral(" ont le même code et la même langue dans la liste, où un code tient en 12 "
                               "caractères. Chacun s'imprime depuis son propre fichier, mais ils partagent l'échelle, "
                               "le masque et la couleur retenus pour ce code :\n") +
                communs.join(QLatin1Char('\n')));
}

// The steps depend on their order: names are read first, mineral-order files are then taken out,
// and what remains is opened one by one. Files taken out are thus not opened and cause no messages
// about their contents.
Entrees_station Liste_dossier(const Choix_liste_station& choix) {
    // No folder is no folder: never the program's current one (whose CM files would be archived).
    if (choix.dossier.trimmed().isEmpty()) {
        Ecrit_journal(QStringLiteral("Aucun dossier d'étiquettes"));
        return {};
    }
    // Paths are made by joining the folder and the name directly, so the folder has to end with a
    // separator.
    const QString dossier = platform::Avec_separateur_final(choix.dossier);
    Ecrit_journal(QStringLiteral("Listage des étiquettes de ") + dossier + QStringLiteral("*.LLB et *ETIQ*.XLS(X)"));
    std::vector<Fichier_etiquette> fichiers = Fichiers_etiquettes(dossier);
    Ecrit_journal(QStringLiteral("Etiquettes lues"));
    Message_debogage(QString::number(fichiers.size()) + QStringLiteral(" étiquettes lues"));

    // Archiving happens solely on this path: with the mineral labels asked for, or at the site
    // that keeps them, no file is moved.
    if (!choix.mineraux) {
        if (usine.CODE_USINE_ORBEN == site_gardant_mineraux) {
            Ecrit_journal(QStringLiteral("On ne vire pas les CM"));
        } else {
            Ecrit_journal(QStringLiteral("On vire les CM"));
            Retire_etiquettes_minerales(fichiers, dossier);
            Message_debogage(QStringLiteral("Etiquettes CM retirées"));
        }
    }
    Entrees_station entrees;
    for (const Fichier_etiquette& f : fichiers) entrees << Entree_fichier(f, dossier);
    // This comes last because it compares the finished texts, where the code and the language
    // stand as the station will read them.
    Signale_fichiers_ambigus(entrees, fichiers, dossier, choix.formulation);
    return entrees;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

QString Entree_liste_orben(const Entree_orben& e) {
    // The columns start at 0, 12, 52, 72, 92, 112 and 182, for 184 characters in all.
    // Lit_entree_orben uses these same positions, and Langue_entree relies on the language being
    // the last two characters, so a new column or width has to be carried to both.
    return Cadre(e.code, 12) + Cadre(e.nom_produit, 40) + Cadre(Date_entree(e.date), 20) +
           Cadre(e.numero_etiquette, 20) + Cadre(e.version_production, 20) + Cadre(e.numero_formule, 70) +
           Cadre(e.langue, 2);
}

// Cuts at the positions Entree_liste_orben writes. A text that is too short gives empty fields and
// an invalid date, not an error. The date comes back without its time of day, which the entry does
// not hold.
Entree_orben Lit_entree_orben(const QString& entree) {
    return {entree.left(12).trimmed(),    entree.mid(12, 40).trimmed(), Lit_date_entree(entree.mid(52, 20)),
            entree.mid(72, 20).trimmed(), entree.mid(92, 20).trimmed(), entree.mid(112, 70).trimmed(),
            entree.mid(182, 2).trimmed()};
}

// This entry has no columns: the fixed beginning is followed directly by the label number, so it
// cannot be read by position like the others.
QString Entree_oubli_code(const QString& numero_etiquette) { return debut_oubli_code + Champ(numero_etiquette); }

// The widths 12, 40, 10 and 10 put the index at column 72, where Lit_entree_feru looks for it.
QString Entree_liste_feru(const Entree_feru& e) {
    return Cadre(e.code, 12) + Cadre(e.libelle, 40) + Cadre(QStringLiteral("NR"), 10) +
           Cadre(QStringLiteral("Suppl"), 10) + Cadre(e.indice, 10);
}

Entree_feru Lit_entree_feru(const QString& entree) {
    // Columns 52 to 71 hold the two fixed words, the same in these entries, so they are skipped.
    return {entree.left(12).trimmed(), entree.mid(12, 40).trimmed(), entree.mid(72, 10).trimmed()};
}

// The first fields take 12 + 40 + 18 = 70 characters and the fixed text 5 more; the outer frame
// brings these 75 to 110, so the language starts at column 110 whatever comes before it.
QString Entree_liste_dossier(const Entree_dossier& e) {
    return Cadre(
               Cadre(e.code, 12) + Cadre(e.nom_produit, 40) + Cadre(Date_entree(e.date), 18) + QStringLiteral("  (0)"),
               110) +
           Champ(e.langue);
}

QString Entree_fichier_incorrect(const QString& code) {
    // The code keeps its 12 columns, so Code_entree works on this entry too; the notice takes the
    // place of the name and the date, 58 columns, and no language follows.
    return Cadre(code, 12) + Cadre(fichier_incorrect, 58) + QStringLiteral("(0)");
}

// The framed layouts all begin with the code in 12 columns, so one function serves them. A longer
// code comes back shortened to its first 12 characters.
QString Code_entree(const QString& entree) { return entree.left(12).trimmed(); }

QString Langue_entree(const QString& entree, const QString& formulation) {
    // An "ORBEN" entry ends with its two language columns, so they can be read from the right; two
    // blanks there give an empty language.
    if (formulation == QLatin1String("ORBEN")) return entree.right(2).trimmed();
    const qsizetype souligne = entree.indexOf(QLatin1Char('_'));
    // Otherwise the language is the two characters after the entry's first "_": "205_NL" gives
    // "NL". An entry without "_" counts as "FR".
    return souligne < 0 ? QStringLiteral("FR") : entree.mid(souligne + 1, 2);
}

// A Shell sort, as the station always sorted: the gap from the highest index, halved down to 1;
// for each gap, passes that swap an entry with the one a gap further when it is greater, until a
// pass swaps nothing.
void Trie_entrees(Entrees_station& entrees, int depuis) {
    const qsizetype n = entrees.size();
    // With 8 entries the gaps are 7, 3 and 1; the last one compares neighbours, which is what
    // guarantees the final order. With no entry or a single one the gap starts at -1 or 0 and
    // nothing runs.
    for (qsizetype ecart = n - 1; ecart > 0; ecart /= 2) {
        bool echange = true;
        while (echange) {
            echange = false;
            for (qsizetype j = 0; j + ecart < n; ++j) {
                // Texts are compared from column depuis to their end, so later columns decide
                // between equal ones; a text shorter than depuis counts as empty and comes first.
                // The test must stay strictly greater: swapping equal entries would keep the
                // passes going for ever.
                if (QStringView(entrees[j].texte)
                        .mid(depuis)
                        .compare(QStringView(entrees[j + ecart].texte).mid(depuis)) > 0) {
                    // Whole entries are exchanged, not just their texts, so a file name stays with
                    // the label it belongs to.
                    entrees.swapItemsAt(j, j + ecart);
                    echange = true;
                }
            }
        }
    }
}

// The texts keep the order of the entries, so an index in one list is valid in the other.
QStringList Textes_entrees(const Entrees_station& entrees) {
    QStringList textes;
    for (const Entree_station& e : entrees) textes << e.texte;
    return textes;
}

Entrees_station Liste_etiquettes_station(const Choix_liste_station& choix) {
    Ecrit_journal(QStringLiteral("ADRESSE DUMP = ") + choix.adresse_dump);
    Ecrit_journal(QStringLiteral("Formulation = ") + choix.formulation);
    // Labels from the database have no file behind them, so their entries are given an empty file
    // name.
    const auto Sans_fichier = [](const QStringList& textes) {
        Entrees_station entrees;
        for (const QString& t : textes) entrees << Entree_station{t, {}};
        return entrees;
    };
    // The query has already sorted these, so they return before the sort below; without the code
    // sort they come by product name, whatever tri_nom says.
    if (choix.formulation == QLatin1String("ORBEN")) return Sans_fichier(Liste_orben(choix.tri_code));

    const bool feru = choix.formulation == QLatin1String("FERU");
    Entrees_station entrees = feru ? Sans_fichier(Liste_feru(choix.tri_code)) : Liste_dossier(choix);
    Ecrit_journal(QStringLiteral("Avant Tri"));
    // The folder's own order is kept for a formulation other than "FERU" and "TEXTE", and when
    // neither sort is asked for. If both are, the code wins. Sorting by name starts at column 12,
    // just after the code.
    if (feru || choix.formulation == QLatin1String("TEXTE")) {
        if (choix.tri_code)
            Trie_entrees(entrees, 0);
        else if (choix.tri_nom)
            Trie_entrees(entrees, 12);
    }
    Ecrit_journal(QStringLiteral("Tri terminé"));
    return entrees;
}

// Runs a query on the label database and turns its database errors into a null result, so callers
// have to test the pointer before reading rows. The cause is written to the journal and not shown
// to the user; exceptions of other types still pass through.
platform::Resultat_ptr Lit_etiquettes(const QString& requete, const QVariantList& valeurs) {
    try {
        // A closed connection is raised as a database error so that it takes the same way out as a
        // failing query: two journal lines and a null result.
        if (!foundation::OraDatabaseOrigEtiq)
            throw platform::Erreur_base(platform::erreurs_base::connexion_fermee,
                                        QStringLiteral("La base des étiquettes n'est pas ouverte."));
        platform::Resultat_ptr r;
        foundation::Execute_requete(requete, valeurs, foundation::OraDatabaseOrigEtiq, &r);
        return r;
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Erreur requète !!!"));
        foundation::Ecrit_journal(QStringLiteral("Description erreur : ") + e.description);
        return nullptr;
    }
}

// There are three outcomes: a blank name gives an empty prefix, a valid one gives the name and a
// dot, and anything else gives none. "ORB" becomes "ORB.", while "1A" and "A.B" are refused, since
// the name has to start with a letter and can hold letters, digits, "_", "$" and "#". Callers have
// to tell the empty prefix from no prefix.
std::optional<QString> Prefixe_schema(const QString& base) {
    const QString b = base.trimmed();
    if (b.isEmpty()) return QString();
    static const QRegularExpression nom(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
    if (!nom.match(b).hasMatch()) return std::nullopt;
    return b + QLatin1Char('.');
}

// Decides which reader opens a file, so it follows the same pattern as the sheet names in
// Code_fichier: begins with "ETIQ", ends with ".XLS", in capitals or not. The two have to change
// together, or a listed sheet would be read as a text label.
bool Est_feuille_etiquette(const QString& fichier) {
    return fichier.endsWith(QLatin1String(".XLS"), Qt::CaseInsensitive) &&
           fichier.startsWith(QLatin1String("ETIQ"), Qt::CaseInsensitive);
}

}  // namespace labels
