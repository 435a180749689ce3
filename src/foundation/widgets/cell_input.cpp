// The keystroke filter of edited grid cells: each key gives the cell's new text according to the
// column's input type.
#include <QApplication>
#include <cmath>

#include "foundation/widgets/grid.h"

namespace foundation {

namespace {

constexpr int touche_retour = 8;
constexpr int touche_espace = 32;
constexpr int touche_vide = 5;  // Ctrl+E

// ASCII digits only, where QChar::isDigit would also accept those of other scripts.
bool Chiffre(int code) { return code >= '0' && code <= '9'; }

// Takes off a separator left at the end along with the last character: "12.5" gives "12", not
// "12.".
void Enleve_dernier(QString& t, QChar aussi) {
    t.chop(1);
    if (t.endsWith(aussi)) t.chop(1);
}

// A width of 0 means no limit here, unlike in the number rules, where it leaves no room for a
// digit. A full cell keeps its text and beeps.
Resultat_saisie Chaine(QString t, int code, int w) {
    if (code == touche_retour) {
        t.chop(1);
        return {t};
    }
    if (w == 0 || t.size() < w) return {t + QChar(code)};
    return {t, true};
}

// `w` counts every character, sign and point included; `d` is the number of decimals. An emptied
// number falls back to "0", which the next digit replaces.
Resultat_saisie Reel(QString t, int code, int w, int d) {
    if (code == touche_retour) {
        if (t.isEmpty()) return {t};
        Enleve_dernier(t, QLatin1Char('.'));
        if (t.isEmpty()) t = QStringLiteral("0");
        return {t};
    }
    // A minus sign is accepted only at the start; later it falls through to the digit test and
    // beeps.
    if (code == '-' && (t == QLatin1String("0") || t.isEmpty())) return {QStringLiteral("-")};
    if (code == '.' && d > 0) {
        if (t.contains(QLatin1Char('.'))) return {t};
        return {t.isEmpty() ? QStringLiteral("0.") : t + QLatin1Char('.')};
    }
    if (t.size() >= w || !Chiffre(code)) return {t, true};
    if (t == QLatin1String("0"))
        t.clear();
    else if (t == QLatin1String("-0"))
        t = QStringLiteral("-");
    const QChar chiffre(code);
    const int point = t.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        if (t.size() - point - 1 < d) return {t + chiffre};
        return {t, true};
    }
    // Room is kept for the point and the decimals: with w = 8 and d = 2 the whole part stops at 5
    // characters, and typing 6 after "12345" gives "12345.6".
    const int limite = d == 0 ? w : w - d - 1;
    if (t.size() < limite) return {t + chiffre};
    if (d > 0) return {t + QLatin1Char('.') + chiffre};
    return {t};
}

// Same handling of zero as Reel: "0" then 7 gives "7", "-0" then 7 gives "-7". The minus sign
// counts in the width.
Resultat_saisie Entier(QString t, int code, int w, bool signe) {
    if (code == touche_retour) {
        if (t.isEmpty()) return {t};
        t.chop(1);
        if (t.isEmpty()) t = QStringLiteral("0");
        return {t};
    }
    if (signe && code == '-' && (t == QLatin1String("0") || t.isEmpty())) return {QStringLiteral("-")};
    if (!Chiffre(code)) return {t, signe};  // unsigned cells ignore it silently
    if (t == QLatin1String("0"))
        t.clear();
    else if (t == QLatin1String("-0"))
        t = QStringLiteral("-");
    if (t.size() < w) return {t + QChar(code)};
    return {t, true};
}

// Pads a lone non-zero day or month digit ("5" then "/" gives "05/").
bool Complete_jour_mois(QString& t) {
    // Length 1 is a lone day digit, length 4 a lone month digit: "12/5" becomes "12/05/". A lone 0
    // is left for its second digit.
    if ((t.size() == 1 || t.size() == 4) && Chiffre(t.back().unicode()) && t.back() != QLatin1Char('0')) {
        t.insert(t.size() - 1, QLatin1Char('0'));
        t += QLatin1Char('/');
        return true;
    }
    return false;
}

// Puts the slashes in by itself, so a typed slash serves only to complete a one-digit day or
// month.
Resultat_saisie Date(QString t, int code, int w) {
    if (code == touche_retour) {
        if (!t.isEmpty()) Enleve_dernier(t, QLatin1Char('/'));
        return {t};
    }
    if (code == '/') {
        Complete_jour_mois(t);
        return {t};
    }
    if (!Chiffre(code)) return {t};
    if (t.size() >= w) return {t, true};
    // The slash can be missing after a backspace: "12/0" goes back to "12", and the next digit
    // must still start the month.
    if (t.size() == 2 || t.size() == 5) t += QLatin1Char('/');
    const QChar chiffre(code);
    // No day starts with a digit above 3 and no month with one above 1, so such a digit is
    // complete at once: 5 gives "05/", then 4 gives "05/04/".
    if (t.isEmpty() && code > '3') return {QStringLiteral("0") + chiffre + QLatin1Char('/')};
    if (t.size() == 3 && code > '1') return {t + QLatin1Char('0') + chiffre + QLatin1Char('/')};
    t += chiffre;
    if (t.size() == 2 || t.size() == 5) t += QLatin1Char('/');
    return {t};
}

// Unlike Date, leaves the slashes to the user: after "12" a digit beeps until a slash is typed. A
// third slash beeps, one typed elsewhere out of place is ignored.
Resultat_saisie Date_libre(QString t, int code, int w) {
    if (code == touche_retour) {
        if (!t.isEmpty()) Enleve_dernier(t, QLatin1Char('/'));
        return {t};
    }
    if (Chiffre(code)) {
        if (t.size() < w && t.size() != 2 && t.size() != 5) return {t + QChar(code)};
        return {t, true};
    }
    if (code == '/') {
        if (t.count(QLatin1Char('/')) > 1) return {t, true};
        if (!Complete_jour_mois(t) && (t.size() == 2 || t.size() == 5)) t += QLatin1Char('/');
        return {t};
    }
    return {t};
}

}  // namespace

// The decimals are the first non-zero digit after the point of the size: 8.2 gives 2. The bound
// 0.999 and the added 0.1 absorb binary rounding: 8.1 leaves 0.0999..., then 0.9999..., which must
// stop there and count as 1 rather than be multiplied again to 9.99.
int Decimales_taille(double taille) {
    double fraction = taille - std::floor(taille);
    if (fraction < 1e-9) return 0;
    for (int i = 0; i < 12 && fraction < 0.999; ++i) fraction *= 10;
    return int(std::floor(fraction + 0.1));
}

namespace {

// The value a key edits: a number or a date without the blanks that pad its display, a decimal
// with a point. Text cells keep their blanks.
QString Valeur_editee(const QString& texte, const QString& type) {
    if (type == saisie_chaine) return texte;
    QString t = texte.trimmed();
    if (type == saisie_reel) t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t;
}

// The whole part of `taille` is the width, its fraction the decimals. An unknown type leaves the
// text as it was, yet the key still counts as taken.
Resultat_saisie Applique_regle(const QString& texte, int code, const QString& type, double taille) {
    const int w = int(std::floor(taille));
    const int d = Decimales_taille(taille);
    Resultat_saisie r{texte};
    if (type == saisie_chaine)
        r = Chaine(texte, code, w);
    else if (type == saisie_reel)
        r = Reel(texte, code, w, d);
    else if (type == saisie_entier)
        r = Entier(texte, code, w, true);
    else if (type == saisie_non_signe)
        r = Entier(texte, code, w, false);
    else if (type == saisie_date)
        r = Date(texte, code, w);
    else if (type == saisie_date_libre)
        r = Date_libre(texte, code, w);
    // Space empties every cell but a text one, where it is an ordinary character; Ctrl+E empties
    // them all. This overrides whatever the rule returned.
    if ((code == touche_espace && type != saisie_chaine) || code == touche_vide) r.texte.clear();
    r.prise = true;
    return r;
}

}  // namespace

// Either goes on with the displayed value or starts a new one. Backspace and the emptying keys
// work on the displayed value even when no entry is under way; any other first key starts from
// nothing, so 7 typed on "125" gives "7".
Resultat_saisie Applique_saisie(const QString& texte, int code, const QString& type, double taille, bool en_cours) {
    if (code == 0) return {texte};
    // Escape, Ctrl+letters the window leaves to the cell, and other control characters type
    // nothing: a batch number or a code never holds them.
    if (code < touche_espace && code != touche_retour && code != touche_vide) return {texte};
    const bool vide = code == touche_vide || (code == touche_espace && type != saisie_chaine);
    if (en_cours || code == touche_retour || vide)
        return Applique_regle(Valeur_editee(texte, type), code, type, taille);
    // The first key of a new value.
    const Resultat_saisie r = Applique_regle(QString(), code, type, taille);
    // A first key that is refused or yields nothing must not wipe the cell: the old text comes
    // back, and no entry is marked as taken.
    if (r.bip || r.texte.isEmpty()) return {texte, r.bip};
    return r;
}

QString Saisie_cellule(const QString& texte, int code, const QString& type, double taille, bool en_cours) {
    const Resultat_saisie r = Applique_saisie(texte, code, type, taille, en_cours);
    if (r.bip) QApplication::beep();
    return r.texte;
}

// Reads the text and the entry state from the grid, and marks the entry as under way once a key is
// taken, so that the next key adds to the value instead of replacing it. The caller stores the
// returned text.
QString Saisie_courante(Modele_grille& grille, int code, const QString& type, double taille) {
    const Resultat_saisie r = Applique_saisie(grille.Texte_courant(), code, type, taille, grille.Saisie_en_cours());
    if (r.bip) QApplication::beep();
    if (r.prise) grille.Fixe_saisie_en_cours(true);
    return r.texte;
}

void Saisie_cellule(Modele_grille& grille, int code, const QString& type, double taille) {
    const QString texte = Saisie_courante(grille, code, type, taille);
    grille.Fixe_texte_courant(texte);
}

}  // namespace foundation
