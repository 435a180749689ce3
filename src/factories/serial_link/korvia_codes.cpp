/*
 * Translates between the codes of the KORVIA database and those used by the program, and prepares
 * check data for the serial link. Most lookups are a single statement run by Premiere_valeur,
 * which reduces the result to one text; raw-material codes and locations need a choice between
 * rows or tables and run their own queries. The connection is fetched through Base_KORVIA at each
 * query, so a closed database throws out of the lookup. Management codes are translated from
 * table_traduction_KORVIA in memory, and the check figure is computed from lignes_KORVIA; both
 * must be filled before the call. Translation failures go to a text file through
 * Ecrit_erreur_KORVIA.
 */
#include "factories/serial_link/korvia_codes.h"

#include <QDir>
#include <cmath>
#include <cstdint>

#include "foundation/databases/connections.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "platform/database/database.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"

namespace factories {
namespace {

platform::Connexion& Base_KORVIA() {
    if (!foundation::AdoConnectionDestUsine || !foundation::AdoConnectionDestUsine->Ouverte())
        throw platform::Erreur_base(platform::erreurs_base::connexion_fermee,
                                    QStringLiteral("La base KORVIA n'est pas ouverte."));
    return *foundation::AdoConnectionDestUsine;
}

// A database Null and an empty text both come out as "", so callers cannot tell them apart.
QString Texte(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The column of the first row, "" when there is none.
QString Premiere_valeur(const QString& sql, const QVariantList& valeurs, const QString& colonne) {
    // An answer of "" therefore means either no row or a Null in the requested column.
    auto r = Base_KORVIA().Requete(sql, valeurs);
    if (!r || r->Fin()) return QString();
    return Texte(r->Valeur(colonne));
}

// A LIKE pattern for the texts that begin with `debut`, its wildcards taken literally.
QString Motif_debut(const QString& debut) {
    QString motif = debut;
    // The backslash must be doubled first; done later, it would also double the ones added before
    // % and _. For example A_1% becomes A\_1\%% once the closing wildcard is added.
    motif.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    motif.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    motif.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return motif + QLatin1Char('%');
}

// Must follow a LIKE whose pattern comes from Motif_debut, as it declares the backslash used there
// as the escape character.
const QString echappement = QStringLiteral(" escape '\\'");

}  // namespace

// The prefix is matched against the beginning of REC_id; an empty prefix gives the pattern % and
// so accepts any recipe that has an id.
QString Renvoie_article_recette_KORVIA(const QString& prefixe_recette) {
    return Premiere_valeur(QStringLiteral("Select REC_id, ART_id from US_RECETTE where REC_id like ?") + echappement,
                           {Motif_debut(prefixe_recette)}, QStringLiteral("ART_id"));
}

QString Renvoie_recette_KORVIA(const QString& prefixe_recette) {
    return Premiere_valeur(QStringLiteral("Select REC_id from US_RECETTE where REC_id like ?") + echappement,
                           {Motif_debut(prefixe_recette)}, QStringLiteral("REC_id"));
}

QString Renvoie_id_espece_KORVIA(const QString& code_espece) {
    return Premiere_valeur(QStringLiteral("Select ESP_id, ESP_nom from US_ESPECE where ESP_code_KORVIA = ?"),
                           {code_espece}, QStringLiteral("ESP_id"));
}

QString Renvoie_nom_espece_KORVIA(const QString& code_espece) {
    return Premiere_valeur(QStringLiteral("Select ESP_id, ESP_nom from US_ESPECE where ESP_code_KORVIA = ?"),
                           {code_espece}, QStringLiteral("ESP_nom"));
}

QString Renvoie_code_espece_KORVIA(const QString& id_espece) {
    return Premiere_valeur(QStringLiteral("Select ESP_code_KORVIA from US_ESPECE where ESP_id = ?"), {id_espece},
                           QStringLiteral("ESP_code_KORVIA"));
}

QString Renvoie_id_mp_KORVIA(int code_mp) {
    // The code goes in as a text, as the column was always compared with a quoted value.
    return Premiere_valeur(QStringLiteral("Select MPU_id from US_MATIERE_PREMIERE_KORVIA where MPU_code_KORVIA = ?"),
                           {QString::number(code_mp)}, QStringLiteral("MPU_id"));
}

// Reads the rows of the raw material in descending code order, then picks one by quantity. With
// codes 4700, 4200 and 4100, a quantity of 5000 gives 4200, the first one below 4500, and a
// quantity of 1000 gives 4700.
QString Renvoie_code_mp_KORVIA(const QString& id_mp, double quantite) {
    auto r = Base_KORVIA().Requete(
        QStringLiteral("Select MPU_code_KORVIA, MPU_mot_code_KORVIA from US_MATIERE_PREMIERE_KORVIA "
                       "where MPU_id = ? order by MPU_code_KORVIA desc"),
        {id_mp});
    struct Ligne {
        double code;
        QString texte_code;
        QString mot;
    };
    // The rows are copied out because the choice may need the last one. The code is kept both as a
    // number, for the comparisons, and as text, for the output.
    std::vector<Ligne> lignes;
    for (; r && !r->Fin(); r->Suivant()) {
        const QVariant code = r->Valeur(0);
        lignes.push_back({platform::Valeur_numerique(code), Texte(code), Texte(r->Valeur(1))});
    }
    if (lignes.empty()) return QString();
    const Ligne* choisie = nullptr;
    // A quantity of exactly 3200 belongs to the other branch.
    if (quantite > quantite_limite_KORVIA) {
        for (const Ligne& l : lignes)
            if (l.code < 4500) {
                choisie = &l;
                break;
            }
    } else {
        // For smaller quantities the first row wins when its code is above 4500, otherwise the
        // last: 4200 and 4100 give 4100.
        choisie = lignes.front().code > 4500 ? &lignes.front() : &lignes.back();
    }
    // Happens only for a large quantity when no row has a code below 4500.
    if (!choisie) return QString();
    QString code = choisie->texte_code;
    // A number column may come back as "4200.0" from some drivers: write whole codes bare.
    if (choisie->code == std::floor(choisie->code)) code = QString::number(static_cast<qlonglong>(choisie->code));
    return foundation::Cadre_gauche(code, 4) + choisie->mot;
}

QString Renvoie_lieu_KORVIA(const QString& code_lieu, const QString& prefixe_id) {
    const bool avec_prefixe = !prefixe_id.isEmpty();
    // The optional separates "no row" from a row whose id is Null: only the first lets the search
    // go on to the next table.
    const auto cherche = [&](const QString& table, const QString& id, const QString& code) -> std::optional<QString> {
        QString sql = QStringLiteral("Select %1 from %2 where %3 = ?").arg(id, table, code);
        QVariantList valeurs{code_lieu};
        if (avec_prefixe) {
            // The added condition puts its "?" after that of the code, so its value is appended
            // second.
            sql += QStringLiteral(" and %1 like ?").arg(id) + echappement;
            valeurs << Motif_debut(prefixe_id);
        }
        auto r = Base_KORVIA().Requete(sql, valeurs);
        if (!r || r->Fin()) return std::nullopt;
        return Texte(r->Valeur(0));
    };
    // Storage locations take precedence: the processing table is queried only when this one has no
    // matching row.
    if (auto id =
            cherche(QStringLiteral("US_LIEU_STOCKAGE"), QStringLiteral("LS_id"), QStringLiteral("LS_code_KORVIA")))
        return *id;
    if (auto id = cherche(QStringLiteral("US_LIEU_TRANSFORMATION"), QStringLiteral("LT_id"),
                          QStringLiteral("LT_code_KORVIA")))
        return *id;
    return QString();
}

QString Renvoie_lettre_mois_KORVIA(const QString& mois) {
    static const QStringList mois_connus = {
        QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05"),
        QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"), QStringLiteral("10"),
        QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14")};
    // The position in the list is the offset from A, so "03" at index 2 gives C. The match is
    // exact: "3" without its zero gives "".
    const int i = mois_connus.indexOf(mois);
    return i < 0 ? QString() : QString(QChar(QLatin1Char('A').unicode() + i));
}

// Searches in two passes: first by `code_cherche` in column 1, then by management code in column
// 4. The quantity selects the column that is read, and column 2 serves as fallback when column 3
// is empty. `code_formule` is used only in the error text.
QString Traduit_code_gestion_KORVIA(const QString& code_formule, const QString& code_cherche, double quantite,
                                    const QString& code_gestion) {
    // Columns counted from 1 as in the table's description.
    const int c = quantite > quantite_limite_KORVIA ? 2 : 3;
    // Shifts the 1-based column numbers to the array's 0-based index, so n must stay between 1 and
    // 4.
    const auto colonne = [](const Ligne_traduction_KORVIA& l, int n) -> const QString& { return l[n - 1]; };
    const auto& table = table_traduction_KORVIA;
    QString resultat;
    bool trouve = false;
    if (!code_cherche.isEmpty()) {
        for (const auto& l : table)
            if (colonne(l, 1).trimmed() == code_cherche.trimmed()) {
                trouve = true;
                resultat = colonne(l, c);
                if (resultat.isEmpty() && c == 3 && !colonne(l, 2).isEmpty()) resultat = colonne(l, 2);
                break;
            }
    }
    // A row found by code ends the search even when its translation is empty; the second pass then
    // does not run and nothing is written to the error file.
    if (trouve || !resultat.isEmpty()) return resultat;
    // Starts at 1 because row 0 takes part in the first pass only.
    for (size_t i = 1; i < table.size(); ++i) {
        const auto& l = table[i];
        if (colonne(l, 4).trimmed() != code_gestion.trimmed()) continue;
        resultat = colonne(l, c);
        if (resultat.isEmpty()) resultat = colonne(l, 2);
        if (resultat.isEmpty())
            Ecrit_erreur_KORVIA(QStringLiteral("Le code gestion ") + code_gestion +
                                QStringLiteral(" n'a pas de traduction pour la formule ") + code_formule +
                                QStringLiteral(" (quantite : ") + platform::CStr(quantite) + QStringLiteral(")"));
        // Only the first row with this management code counts, even when it yields "".
        return resultat;
    }
    Ecrit_erreur_KORVIA(QStringLiteral("ERREUR : Le code gestion ") + code_gestion +
                        QStringLiteral(" n'est pas connu par KORVIA !"));
    return QString();
}

// Adds up value times quantity over the lines, then combines the four bytes of the sum by
// exclusive or. A single line of 300 and 2 gives 600, whose bytes are 0, 0, 2 and 88; the result
// is 90, written "090".
QString Calcule_controle_KORVIA() {
    double somme = 0;
    for (const Ligne_KORVIA& l : lignes_KORVIA) {
        // Rounded to a whole 32-bit number after each addition, halves to even.
        somme = std::nearbyint(somme + platform::Val(l.valeur) * platform::Val(l.quantite));
    }
    const auto s = static_cast<uint32_t>(static_cast<int32_t>(somme));
    const uint32_t controle = ((s >> 24) & 0xFF) ^ ((s >> 16) & 0xFF) ^ ((s >> 8) & 0xFF) ^ (s & 0xFF);
    return QStringLiteral("%1").arg(controle, 3, 10, QLatin1Char('0'));
}

void Ecrit_erreur_KORVIA(const QString& texte) {
    const QString fichier = platform::Avec_separateur_final(foundation::REP_TEMP) + QStringLiteral("ERR_LG.TXT");
    // When the file cannot be written, the message goes to the journal with the reason, so the
    // error text is not lost.
    if (!platform::Ajoute_lignes_windows(fichier, {texte}))
        foundation::Ecrit_journal(QStringLiteral("Impossible d'écrire dans ") + fichier + QStringLiteral(" (") +
                                  platform::Erreur_ecriture() + QStringLiteral(") : ") + texte);
}

}  // namespace factories
