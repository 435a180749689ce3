/*
 * Applies the user's corrections to error lines as plain functions over those lines. Saisie_erreur
 * decides from a line's kind and the column what may be typed, and both typed keys and pasted
 * formula numbers ask it, so a line closed to typing is closed to pasting too. The cells stay
 * text; they are turned into numbers and days only when the formulation system is asked for a
 * version or its period.
 */
#include "production/returns_tab/error_editing.h"

#include <algorithm>

#include "formula/formulation/versions.h"
#include "foundation/services/date_helpers.h"
#include "foundation/widgets/grid.h"
#include "platform/text/format.h"
#include "production/corrections_tab/production_records.h"

namespace production {

namespace {

int32_t Numero(const QString& texte) { return int32_t(platform::Val(texte)); }

// A day that cannot be read gives a null QDateTime, which is handed on as it is.
QDateTime Jour(const Ligne_erreur& l) { return foundation::Lit_date_texte(l.date).value_or(QDateTime()); }

}  // namespace

std::optional<Saisie_colonne> Saisie_erreur(int colonne, Genre_erreur genre) {
    // The kind's colour is the test: without a valid one only the version opens, with size 2
    // against 3 on a coloured line.
    if (!Couleur_erreur(genre).isValid()) {
        if (colonne == colonne_version) return Saisie_colonne{foundation::saisie_entier, 2};
        return std::nullopt;
    }
    switch (colonne) {
        case colonne_formule: return Saisie_colonne{foundation::saisie_entier, 8};
        case colonne_version: return Saisie_colonne{foundation::saisie_entier, 3};
        case colonne_date: return Saisie_colonne{foundation::saisie_date, 10};
        case colonne_quantite: return Saisie_colonne{foundation::saisie_reel, 6.1};
        case colonne_supplementation: return Saisie_colonne{foundation::saisie_entier, 3};
        default: return std::nullopt;
    }
}

bool Saisit(Ligne_erreur& l, int colonne, int code, bool& en_cours) {
    const auto saisie = Saisie_erreur(colonne, l.genre);
    if (!saisie) return false;
    const QString avant = Cellules(l).value(colonne);
    const foundation::Resultat_saisie r =
        foundation::Applique_saisie(avant, code, saisie->type, saisie->taille, en_cours);
    // Noted before the returns below, so a key the filter took counts as typing begun even when
    // the text comes out unchanged.
    if (r.prise) en_cours = true;
    if (r.bip) return false;
    // A key that changed nothing (Escape with nothing typed) leaves the tonnes posted as they were
    // read, not rewritten in the quantity's display ("2.000" for "2"): the line is no correction.
    if (r.texte == avant) return true;
    Fixe_cellule(l, colonne, r.texte);
    // The quantity shown and the tonnes posted are two cells; writing both keeps them equal after
    // a correction.
    if (colonne == colonne_quantite) Fixe_cellule(l, colonne_tonnes, r.texte);
    return true;
}

bool Saisit(Ligne_erreur& l, int colonne, int code) {
    // Starting from true makes the key edit the text already there instead of starting a new
    // value; what becomes of the flag is dropped.
    bool en_cours = true;
    return Saisit(l, colonne, code, en_cours);
}

bool Quitte_date_erreur(Ligne_erreur& l) {
    if (l.date.trimmed().isEmpty() || foundation::Lit_date_tapee(l.date)) return true;
    l.date.clear();
    return false;
}

int Corrections_perdues(const std::vector<Ligne_erreur>& erreurs, const std::vector<Ligne_erreur>& controle,
                        bool fichiers) {
    int perdues = 0;
    for (size_t i = 0; i < erreurs.size(); ++i) {
        // Lines are paired by index, so `erreurs` must still begin with the lines of `controle` in
        // the same order. With 3 lines in `controle` and 5 shown, indices 3 and 4 are the user's
        // own; if one of them is blank, only the other counts.
        if (i < controle.size()) {
            perdues += erreurs[i] == controle[i] ? 0 : 1;
            continue;
        }
        if (fichiers) continue;
        const QStringList cellules = Cellules(erreurs[i]);
        perdues +=
            std::any_of(cellules.begin(), cellules.end(), [](const QString& c) { return !c.trimmed().isEmpty(); }) ? 1
                                                                                                                   : 0;
    }
    return perdues;
}

void Fixe_coches(std::vector<Ligne_erreur>& lignes, int de, int a, bool coche) {
    if (lignes.empty()) return;
    if (de > a) std::swap(de, a);
    // With 4 lines, 5 to -2 becomes -2 to 5, then 0 to 3; a range wholly past the end, 6 to 8,
    // becomes 6 to 3 and the loop does nothing.
    de = std::max(de, 0);
    a = std::min(a, int(lignes.size()) - 1);
    for (int i = de; i <= a; ++i) lignes[size_t(i)].coche = coche ? QStringLiteral("X") : QString();
}


int Colle_formules(std::vector<Ligne_erreur>& lignes, int de, int a, const QStringList& copiees,
                   std::vector<std::pair<int, QString>>* refusees_nommees) {
    if (copiees.isEmpty() || lignes.empty()) return 0;
    if (de > a) std::swap(de, a);
    de = std::max(de, 0);
    a = std::min(a, int(lignes.size()) - 1);
    int refusees = 0;
    // By the rule of a number typed there: as many digits as the column takes, nothing else.
    const auto colle = [&](int i, const QString& numero) {
        Ligne_erreur& l = lignes[size_t(i)];
        const auto saisie = Saisie_erreur(colonne_formule, l.genre);
        const QString n = numero.trimmed();
        // `saisie` is tested before its size is read, since a colourless line has none. At size 8,
        // "12345678" passes, while "123456789", "12a" and a blank text are refused and counted.
        bool chiffres = !n.isEmpty() && saisie && n.size() <= int(saisie->taille);
        for (const QChar c : n) chiffres = chiffres && c.isDigit();
        if (chiffres) {
            l.formule = n;
            return;
        }
        ++refusees;
        if (refusees_nommees) refusees_nommees->emplace_back(i, numero);
    };
    if (copiees.size() == 1) {
        for (int i = de; i <= a; ++i) colle(i, copiees.front());
        return refusees;
    }
    // Here `a` plays no part: the copied list sets the length. Three numbers pasted from index 3
    // of 5 lines fill indices 3 and 4; the third is dropped without counting as refused.
    for (qsizetype k = 0; k < copiees.size() && de + k < qsizetype(lignes.size()); ++k) colle(int(de + k), copiees[k]);
    return refusees;
}

std::optional<std::pair<QString, QString>> Periode_version_saisie(const Ligne_erreur& l) {
    const int32_t formule = Numero(l.formule);
    if (formule == 0) return std::nullopt;
    // The line holds the version as displayed, while the period is looked up by the internal one,
    // so it is converted first, for the line's day.
    const int32_t interne = formula::Renvoie_version_interne(formule, Numero(l.version), Jour(l));
    QDateTime debut, fin;
    if (!formula::Renvoie_periode_production(formule, interne, debut, fin)) return std::nullopt;
    return std::pair{debut.toString(QStringLiteral("dd/MM/yyyy")), fin.toString(QStringLiteral("dd/MM/yyyy"))};
}

int Version_probable(const Ligne_erreur& l) {
    if (l.formule.trimmed().isEmpty()) return 0;
    QDateTime jour = Jour(l);
    return formula::Renvoie_version_affichee_en_production(l.formule.trimmed(), jour);
}

}  // namespace production
