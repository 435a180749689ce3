/*
 * Reads the pairs of correspondence files into the tables in memory, looks codes up there and
 * writes the pairs back. Loading goes from the factory record's names through Chemin_table_cor to
 * Lit_fichier_table_cor, which only parses and collects messages; Lit_table then journals or shows
 * them and fills the shared table and its count. Lookups depend on that count, so a table has to
 * be loaded before they can find anything. Reader and writer share one fixed-width layout and must
 * change together.
 */
#include "factories/correspondence/correspondence_tables.h"

#include <QFileInfo>
#include <algorithm>

#include "factories/record/factory_record.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/system/program_state.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace factories {
namespace {

// Each count is reset along with its table, since lookups stop at the count.
const platform::Reinitialisation reinitialisation([] {
    table_cor_nu.clear();
    nb_table_cor_nu = 0;
    table_cor_mp.clear();
    nb_table_cor_mp = 0;
});

// The pointer returned points into `table` and is good only until that table changes. The clamp
// turns a negative count into no rows and stops a count that is too large at the table's end.
const Type_ligne_cor* Premiere_ligne(int nombre, const std::vector<Type_ligne_cor>& table,
                                     QString Type_ligne_cor::*colonne, const QString& code) {
    const int n = std::clamp(nombre, 0, int(table.size()));
    for (int i = 0; i < n; ++i)
        if (table[size_t(i)].*colonne == code) return &table[size_t(i)];
    return nullptr;
}

constexpr int nb_lignes_entete = 4;

// Only spaces go: a trailing tab or end-of-file mark has to stay for A_caractere_de_controle to
// find it.
QString Sans_blancs_finaux(const QString& t) {
    int n = int(t.size());
    while (n > 0 && t[n - 1] == QLatin1Char(' ')) --n;
    return t.left(n);
}

bool A_caractere_de_controle(const QString& t) {
    return std::any_of(t.begin(), t.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// A line as the journal shows it: control characters as "?".
QString Lisible(QString t) {
    for (QChar& c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = QLatin1Char('?');
    return t;
}

// Why a data line (trailing blanks removed, not blank) is not loaded; "" when it is. Only active
// correspondences are loaded; a line that names no code or no number, or holds control
// characters (a DOS end-of-file mark), maps nothing.
QString Raison_ligne_ignoree(const QString& ligne) {
    // Tested first because trimmed() would strip a tab from the flag and let the line pass as a
    // good one.
    if (A_caractere_de_controle(ligne)) return QStringLiteral("caractères de contrôle");
    // The code fills characters 0 to 8 and the number 9 to 18, so a right-aligned "1" stands at
    // 28. A line that ends before the flag gives an empty text here and is refused too.
    if (ligne.mid(20).trimmed() != QLatin1String("1")) return QStringLiteral("drapeau autre que 1");
    if (ligne.left(9).trimmed().isEmpty()) return QStringLiteral("code format vide");
    if (ligne.mid(9, 10).trimmed().isEmpty()) return QStringLiteral("numéro ORBEN vide");
    return {};
}

bool Lit_table(const QString& nom, const QString& nom_ast, std::vector<Type_ligne_cor>& table, int16_t& nombre) {
    // Emptied before reading, so that a failed load leaves no rows of a previously loaded factory
    // behind.
    table.clear();
    nombre = 0;
    const Lecture_table_cor lecture =
        Lit_fichier_table_cor(Chemin_table_cor(nom), nom_ast.isEmpty() ? QString() : Chemin_table_cor(nom_ast));
    for (const QString& ignoree : lecture.ignorees) foundation::Ecrit_journal(ignoree);
    if (!lecture.lue) {
        foundation::Ecrit_journal(lecture.erreur);
        // A message box would wait for an answer that nobody gives in automatic transfer; the
        // journal has the text in both cases.
        if (!foundation::configuration_site.TRANSFERT_AUTOMATIQUE)
            platform::MsgBox(lecture.erreur, platform::Boutons::Ok, platform::Icone::Exclamation);
        return false;
    }
    table = lecture.lignes;
    // The count is 16 bits wide: 40000 rows would give 32767, and the table is cut to the same
    // length to keep the two equal.
    nombre = int16_t(std::min<size_t>(table.size(), INT16_MAX));
    table.resize(size_t(nombre));
    return true;
}

}  // namespace

QString Renvoie_code_cor(const QString& code, int nombre, const std::vector<Type_ligne_cor>& table) {
    const auto* l = Premiere_ligne(nombre, table, &Type_ligne_cor::code_format, code);
    return l ? l->numero_orben : QString();
}

// Not a strict inverse of Renvoie_code_cor when numbers repeat: if formats "3" and "7" both map to
// "120", "120" gives back "3", the earlier row.
QString Renvoie_code_cor_inverse(const QString& code, int nombre, const std::vector<Type_ligne_cor>& table) {
    const auto* l = Premiere_ligne(nombre, table, &Type_ligne_cor::numero_orben, code);
    return l ? l->code_format : QString();
}

QString Renvoie_libelle_cor(const QString& code, int nombre, const std::vector<Type_ligne_cor>& table) {
    const auto* l = Premiere_ligne(nombre, table, &Type_ligne_cor::numero_orben, code);
    return l ? l->libelle : QString();
}

// The reader skips these lines by their number and does not compare their text, but there must be
// nb_lignes_entete of them.
QStringList Entete_table_cor(Genre_table_cor genre) {
    const bool nu = genre == Genre_table_cor::Nutriments;
    return {QStringLiteral("KELPO AUTOMATION"),
            nu ? QStringLiteral("Table de correspondence des nutriments")
               : QStringLiteral("Table de correspondence des matières premières"),
            nu ? QStringLiteral("Import ORBEN") : QStringLiteral(" Import ORBEN"),
            QStringLiteral("---------   ---------")};
}

// For "12", "345" and "1" the code ends at character 8, the number at 18 and the flag at 28, where
// Raison_ligne_ignoree looks for them.
QString Ligne_table_cor(const Type_ligne_cor& ligne) {
    return foundation::Cadre_droite(ligne.code_format, 9) + foundation::Cadre_droite(ligne.numero_orben, 10) +
           foundation::Cadre_droite(ligne.transfert, 10);
}

// The cut counts characters and does not look for a dot: "MP.TXT" gives "MP.AST", but "TABLE"
// gives "T.AST".
QString Nom_table_cor_ast(const QString& nom) {
    return nom.size() >= 4 ? nom.left(nom.size() - 4) + QStringLiteral(".AST") : QString();
}

Lecture_table_cor Lit_fichier_table_cor(const QString& chemin, const QString& chemin_noms) {
    Lecture_table_cor r;
    const QString fichier = QStringLiteral("Le fichier de correspondance ") + chemin;
    if (!QFileInfo(chemin).isFile()) {
        r.erreur = fichier + QStringLiteral(" est introuvable !");
        return r;
    }
    const auto lignes = platform::Lit_lignes_windows(chemin);
    if (!lignes) {
        r.erreur = fichier + QStringLiteral(" est illisible !");
        return r;
    }
    // Exactly four lines are enough: the loop below then has nothing to do and the result is a
    // successful, empty table.
    if (lignes->size() < nb_lignes_entete) {
        r.erreur = fichier + QStringLiteral(" est vide ou n'a pas ses quatre lignes d'en-tête !");
        return r;
    }
    QStringList noms;
    if (!chemin_noms.isEmpty() && QFileInfo(chemin_noms).isFile()) {
        // The names only label the rows: without them the codes still map.
        if (const auto lus = platform::Lit_lignes_windows(chemin_noms))
            noms = *lus;
        else
            r.ignorees << QStringLiteral("Le fichier des noms ") + chemin_noms +
                              QStringLiteral(" est illisible, les noms restent vides.");
    }
    std::vector<Type_ligne_cor> table;
    for (int i = nb_lignes_entete; i < lignes->size(); ++i) {
        const QString ligne = Sans_blancs_finaux(lignes->at(i));
        // Line k of the name file goes with data line k, skipped lines included, so that the
        // following names stay aligned; a name file too short names nothing more.
        const QString nom = i - nb_lignes_entete < noms.size() ? noms[i - nb_lignes_entete].trimmed() : QString();
        if (ligne.trimmed().isEmpty()) continue;
        // "0" is the table's own way of setting a correspondence aside: nothing to say.
        if (ligne.mid(20).trimmed() == QLatin1String("0")) continue;
        // Flag "0" has to be dealt with before this call, which would report it as a flag other
        // than 1.
        if (const QString raison = Raison_ligne_ignoree(ligne); !raison.isEmpty()) {
            r.ignorees << QStringLiteral("Ligne ") + QString::number(i + 1) +
                              QStringLiteral(" du fichier de correspondance ") + chemin + QStringLiteral(" ignorée (") +
                              raison + QStringLiteral(") : ") + Lisible(ligne.trimmed().left(40));
            continue;
        }
        // The flag is stored as a plain "1" because no line with another flag gets this far.
        table.push_back({ligne.left(9).trimmed(), ligne.mid(9, 10).trimmed(), QStringLiteral("1"), nom});
    }
    r.lue = true;
    r.lignes = std::move(table);
    return r;
}

bool Ecrit_fichier_table_cor(const QString& chemin, const QString& chemin_noms, Genre_table_cor genre,
                             const std::vector<Type_ligne_cor>& lignes, QString& erreur) {
    // Rows without a name still add an empty line to `noms`; leaving it out would shift the later
    // names onto the wrong rows at the next reading.
    QStringList principal = Entete_table_cor(genre);
    QStringList noms;
    for (const auto& l : lignes) {
        principal << Ligne_table_cor(l);
        noms << l.libelle;
    }
    if (!platform::Ecrit_fichier_windows(chemin, principal)) {
        erreur = QStringLiteral("Impossible d'écrire le fichier de correspondance ") + chemin + QStringLiteral(" !");
        return false;
    }
    // The main file has already been replaced at this point, so false can also mean that only the
    // names failed.
    if (!chemin_noms.isEmpty() && !platform::Ecrit_fichier_windows(chemin_noms, noms)) {
        erreur = QStringLiteral("Impossible d'écrire le fichier des noms ") + chemin_noms + QStringLiteral(" !");
        return false;
    }
    return true;
}

QString Chemin_table_cor(const QString& nom) {
    QString dossier = usine.CHEMIN_TABLES_COR;
    // An empty folder gets no separator, as "/" in front of the name would point to the root; the
    // name then stands alone as a relative path.
    if (!dossier.isEmpty() && !dossier.endsWith(QLatin1Char('/')) && !dossier.endsWith(QLatin1Char('\\')))
        dossier += QLatin1Char('/');
    return dossier + nom;
}

bool Lit_table_cor_nu() {
    QString& dossier = usine.CHEMIN_TABLES_COR;
    // `dossier` refers to the record's own field, so the cut lasts beyond this call. A path of one
    // character, such as "/", is kept whole.
    if (dossier.size() > 1 && (dossier.endsWith(QLatin1Char('/')) || dossier.endsWith(QLatin1Char('\\'))))
        dossier.chop(1);
    nom_table_cor_nu_ast = Nom_table_cor_ast(usine.NOM_TABLE_COR_NU);
    return Lit_table(usine.NOM_TABLE_COR_NU, nom_table_cor_nu_ast, table_cor_nu, nb_table_cor_nu);
}

// Needs no earlier call of Lit_table_cor_nu: Chemin_table_cor accepts the folder with or without a
// final separator.
bool Lit_table_cor_mp() {
    nom_table_cor_mp_ast = Nom_table_cor_ast(usine.NOM_TABLE_COR_MP);
    return Lit_table(usine.NOM_TABLE_COR_MP, nom_table_cor_mp_ast, table_cor_mp, nb_table_cor_mp);
}

}  // namespace factories
