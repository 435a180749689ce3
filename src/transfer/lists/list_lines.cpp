/*
 * Writes and reads back the fixed-width lines of the lists, where a field is known only by its
 * position. Each writer, its reader and the searches share the same offsets as bare numbers, so a
 * width changed in one must be changed in all. The column functions near the end make wider texts
 * for display, which the readers here can no longer parse.
 */
#include "transfer/lists/list_lines.h"

#include <algorithm>

#include "foundation/services/text_helpers.h"

namespace transfer {

namespace {

using foundation::Cadre_gauche;

// An invalid date still fills its width, so that the columns after it keep their positions.
QString Date_ou_blancs(const QDateTime& date, const QString& format, int largeur) {
    return Cadre_gauche(date.isValid() ? date.toString(format) : QString(), int16_t(largeur));
}

// The padding must go first, since fromString wants the text to match the format exactly; a blank
// field gives an invalid date.
QDateTime Lit_date(const QString& texte, const QString& format) {
    return QDateTime::fromString(texte.trimmed(), format);
}

// Appends a text framed in `largeur` characters: cut, or completed with blanks.
void Ajoute_cadre(QString& ligne, QStringView texte, qsizetype largeur) {
    // The cut comes before the resize, which therefore only ever adds blanks: "ABC" framed in 10
    // gets 7 of them.
    const QStringView t = texte.left(largeur);
    ligne += t;
    ligne.resize(ligne.size() + largeur - t.size(), QLatin1Char(' '));
}

}  // namespace

QString Ligne_liste_formules(const Ligne_formule& l) {
    return Ligne_liste_formules(l,
                                l.date.isValid() ? l.date.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString());
}

QString Ligne_liste_formules(const Ligne_formule& l, QStringView date) {
    // One text for the line: the list holds thousands of them.
    QString ligne;
    // 30 + 10 + 8 + 19 + 9 + 10 = 86, the whole line in a single allocation.
    ligne.reserve(86);
    Ajoute_cadre(ligne, l.description, 30);
    Ajoute_cadre(ligne, l.numero, 10);
    Ajoute_cadre(ligne, l.version_affichee, 8);
    Ajoute_cadre(ligne, date, 19);
    // Positions 67 to 75 stay blank and are not read back; the internal version starts at 76.
    Ajoute_cadre(ligne, {}, 9);
    Ajoute_cadre(ligne, l.version_interne, 10);
    return ligne;
}

Ligne_formule Lit_ligne_formule(const QString& ligne) {
    Ligne_formule l;
    l.description = ligne.left(30).trimmed();
    l.numero = ligne.mid(30, 10).trimmed();
    l.version_affichee = ligne.mid(40, 8).trimmed();
    l.date = Lit_date(ligne.mid(48, 19), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // Taken from the end, so the line must still have its full 86 characters: trimmed, its last
    // ten would straddle other columns.
    l.version_interne = ligne.right(10).trimmed();
    return l;
}

// The fields start at 0, 12, 50, 60, 80 and 90; the language, unframed, runs from 100 to the end.
QString Ligne_liste_etiquettes(const Ligne_etiquette& l) {
    return Cadre_gauche(l.code_produit, 12) + Cadre_gauche(l.nom_produit, 38) + Cadre_gauche(l.numero_formule, 10) +
           Date_ou_blancs(l.mise_a_jour, QStringLiteral("dd/MM/yy HH:mm"), 20) + Cadre_gauche(l.numero_etiquette, 10) +
           Cadre_gauche(l.version_produite, 10) + l.langue.trimmed();
}

Ligne_etiquette Lit_ligne_etiquette(const QString& ligne) {
    Ligne_etiquette l;
    l.code_produit = ligne.left(12).trimmed();
    l.nom_produit = ligne.mid(12, 38).trimmed();
    l.numero_formule = ligne.mid(50, 10).trimmed();
    // Qt reads a two-digit year as 19xx: "24" comes back as 1924, and the correction below makes
    // it 2024.
    l.mise_a_jour = Lit_date(ligne.mid(60, 20), QStringLiteral("dd/MM/yy HH:mm"));
    // Two-digit years are of this century.
    if (l.mise_a_jour.isValid() && l.mise_a_jour.date().year() < 2000) l.mise_a_jour = l.mise_a_jour.addYears(100);
    l.numero_etiquette = ligne.mid(80, 10).trimmed();
    l.version_produite = ligne.mid(90, 10).trimmed();
    l.langue = ligne.mid(100).trimmed();
    return l;
}

// The number comes after 40 + 15 + 20 = 75 positions, unframed, so its length is free;
// Numero_ligne_mp reads it from there.
QString Ligne_liste_mp(const QString& nom, const QString& code, const QString& mise_a_jour, const QString& numero) {
    return Cadre_gauche(nom.trimmed(), 40) + Cadre_gauche(code.trimmed(), 15) + Cadre_gauche(mise_a_jour, 20) + numero;
}

QString Numero_ligne_mp(const QString& ligne) { return ligne.mid(75).trimmed(); }

// `fins` holds the end of each column, exclusive and ascending. A column filled to its last
// position with text right behind it gives up its last character for an ellipsis: "ABCDEFG" with
// an end at 5 shows "ABCD… FG". A line shorter than an end keeps its remainder as it is.
QString Ligne_en_colonnes(const QString& ligne, const std::vector<int>& fins) {
    QString montree;
    int debut = 0;
    for (const int fin : fins) {
        if (fin > ligne.size()) break;
        QString champ = ligne.mid(debut, fin - debut);
        const bool plein = !champ.isEmpty() && champ.back() != QLatin1Char(' ');
        if (plein && fin < ligne.size() && ligne.at(fin) != QLatin1Char(' ')) champ.back() = QChar(0x2026);
        montree += champ + QLatin1Char(' ');
        debut = fin;
    }
    return montree + ligne.mid(debut);
}

// Two passes, because the width is known only once every name is cleaned: if the longest has 42
// characters, the number starts at position 43 on every line.
QStringList Lignes_formules_en_colonnes(const QStringList& lignes, const QStringList& descriptions) {
    QStringList noms;
    qsizetype largeur = 30;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        // Without its description, a line shows its own 30 positions.
        QString nom = descriptions.value(i, lignes[i].left(30));
        // Each control character becomes one blank, as a tab or line break would upset the
        // alignment; trailing blanks then go, so that padding does not widen the column.
        for (QChar& c : nom)
            if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
        while (nom.endsWith(QLatin1Char(' '))) nom.chop(1);
        largeur = std::max(largeur, nom.size());
        noms << nom;
    }
    QStringList montrees;
    montrees.reserve(lignes.size());
    for (qsizetype i = 0; i < lignes.size(); ++i)
        montrees << noms[i].leftJustified(largeur) + QLatin1Char(' ') + lignes[i].mid(30);
    return montrees;
}

// "(0)" falls at position 30, where the formula number is read.
QString Ligne_fichier_formule(const QString& nom_sans_extension) {
    return Cadre_gauche(nom_sans_extension, 30) + QStringLiteral("(0)");
}

// The code keeps its 12 positions, so the searches by code find this line too; having nothing at
// position 100, it counts as French.
QString Ligne_fichier_etiquette(const QString& nom_sans_extension, const QString& second_champ) {
    return Cadre_gauche(nom_sans_extension, 12) + Cadre_gauche(second_champ, 28) + QStringLiteral("(0)");
}

// Compares the whole trimmed field, so `numero` must come without blanks; the first match wins,
// and -1 means none.
int Cherche_ligne_formule(const QStringList& lignes, const QString& numero) {
    for (int i = 0; i < lignes.size(); ++i)
        if (lignes[i].mid(30, 10).trimmed() == numero) return i;
    return -1;
}

int Cherche_ligne_etiquette(const QStringList& lignes, const QString& code) {
    for (int i = 0; i < lignes.size(); ++i)
        if (lignes[i].left(12).trimmed() == code) return i;
    return -1;
}

int Cherche_ligne_etiquette(const QStringList& lignes, const QString& code, const QString& langue) {
    // A label without a language is in French.
    const auto langue_de = [](const QString& l) { return l.isEmpty() ? QStringLiteral("FR") : l; };
    // Both sides go through langue_de, so an empty language and "FR" match each other either way
    // round.
    for (int i = 0; i < lignes.size(); ++i)
        if (lignes[i].left(12).trimmed() == code && langue_de(lignes[i].mid(100).trimmed()) == langue_de(langue))
            return i;
    return -1;
}

// Position 12 is the first letter of the product name in a label line. The search starts after the
// current line, so that pressing the same key again moves to the next match; a key outside A to Z,
// accented letters included, gives -1.
int Saut_lettre(const QStringList& lignes, int courante, QChar touche) {
    const QChar lettre = touche.toUpper();
    if (lettre < QLatin1Char('A') || lettre > QLatin1Char('Z')) return -1;
    const auto commence = [&](int i) { return lignes[i].size() >= 13 && lignes[i].at(12).toUpper() == lettre; };
    for (int i = courante + 1; i < lignes.size(); ++i)
        if (commence(i)) return i;
    // Wraps round to the top and includes the current line, which is returned when it is the sole
    // match. With `courante` at -1 the first loop has already covered everything.
    for (int i = 0; i <= courante && i < lignes.size(); ++i)
        if (commence(i)) return i;
    return -1;
}

}  // namespace transfer
