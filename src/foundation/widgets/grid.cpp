/*
 * Compares, sorts, copies, pastes and sizes grids through Modele_grille, holding nothing between
 * calls. Copie_grille_controle takes a snapshot; Ligne_controle then pairs a row with its snapshot
 * row, and Ligne_modifiee and Reporte_modifications build on that pairing, whereas Grille_modifiee
 * compares position by position. Sorting first settles one kind for the column (numbers, dates or
 * texts), then swaps rows in place. Copying and pasting share one text form, tabs between cells
 * and a line break after each row.
 */
#include "foundation/widgets/grid.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/services/date_helpers.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"

namespace foundation {

// --- Snapshot and change tests ---------------------------------------------------------------

void Copie_grille_controle(const Modele_grille& grille, Modele_grille& controle) {
    controle.Fixe_nb_colonnes(grille.Nb_colonnes());
    // Cutting the twin to one row drops the rows of an earlier snapshot; Copie_ligne_controle then
    // grows it back row by row.
    controle.Fixe_nb_lignes(1);
    for (int l = 0; l < grille.Nb_lignes(); ++l) Copie_ligne_controle(grille, l, controle);
}

void Copie_ligne_controle(const Modele_grille& grille, int ligne, Modele_grille& controle) {
    if (ligne >= controle.Derniere_ligne()) controle.Fixe_nb_lignes(ligne + 1);
    for (int c = 0; c < grille.Nb_colonnes(); ++c) controle.Fixe_texte(ligne, c, grille.Texte(ligne, c));
    controle.Fixe_donnee_ligne(ligne, grille.Donnee_ligne(ligne));
}

bool Grille_modifiee(const Modele_grille& grille, const Modele_grille& controle, int derniere_colonne) {
    // Rows are compared by position, so a sort that moves differing texts makes the grid count as
    // modified. Fixed rows take part in the comparison below, fixed columns do not.
    if (grille.Nb_lignes() != controle.Nb_lignes()) return true;
    const int derniere = derniere_colonne == 0 ? grille.Derniere_colonne() : derniere_colonne;
    // A cell the twin lacks (columns added after the snapshot) counts as empty there.
    for (int l = 0; l < controle.Nb_lignes(); ++l)
        for (int c = grille.Colonnes_fixes(); c <= derniere; ++c)
            if (grille.Texte(l, c) != controle.Texte(l, c)) return true;
    return false;
}

int Ligne_controle(const Modele_grille& grille, int ligne, const Modele_grille& controle) {
    const QVariant donnee = grille.Donnee_ligne(ligne);
    // Without hidden data a row can be told only by its number, so such rows must not move between
    // the snapshot and the test.
    if (!donnee.isValid()) return ligne >= 0 && ligne < controle.Nb_lignes() ? ligne : -1;
    // Where it stood when loaded, unless rows moved since.
    return controle.Ligne_de_donnee(donnee, ligne);
}

bool Ligne_modifiee(const Modele_grille& grille, int ligne, const Modele_grille& controle, int derniere_colonne) {
    const int chargee = Ligne_controle(grille, ligne, controle);
    if (chargee < 0) return true;
    const int derniere = derniere_colonne == 0 ? grille.Derniere_colonne() : derniere_colonne;
    for (int c = 0; c <= derniere; ++c)
        if (grille.Texte(ligne, c) != controle.Texte(chargee, c)) return true;
    return false;
}

std::vector<int> Reporte_modifications(const Modele_grille& avant, const Modele_grille& controle_avant,
                                       Modele_grille& grille, int premiere_colonne, int derniere_colonne) {
    const int derniere = derniere_colonne == 0 ? avant.Derniere_colonne() : derniere_colonne;
    std::vector<int> perdues;
    for (int l = avant.Lignes_fixes(); l < avant.Nb_lignes(); ++l) {
        const int chargee = Ligne_controle(avant, l, controle_avant);
        std::vector<int> changees;
        // A row with no snapshot row is compared with empty texts, so each of its filled cells
        // counts as typed.
        for (int c = std::max(premiere_colonne, 0); c <= derniere; ++c)
            if (avant.Texte(l, c) != (chargee < 0 ? QString() : controle_avant.Texte(chargee, c)))
                changees.push_back(c);
        // An added row left empty ends here and is not reported as lost.
        if (changees.empty()) continue;
        const int cible = grille.Ligne_de_donnee(avant.Donnee_ligne(l), l);
        // A key no longer listed (-1) and a fixed row both fall under this test.
        if (cible < grille.Lignes_fixes()) {
            perdues.push_back(l);
            continue;
        }
        // Only the changed cells go over, the rest keep what was just loaded: if a key stood in
        // row 3 with column 2 changed and now stands in row 8, only cell (8, 2) is written.
        for (int c : changees) grille.Fixe_texte(cible, c, avant.Texte(l, c));
    }
    return perdues;
}

// --- Sorting -----------------------------------------------------------------------------------

namespace {

std::optional<double> Nombre(const QString& texte) {
    bool ok = false;
    const double v = texte.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The date forms a cell may hold (Lit_date_texte). The value is the day count from the zero date,
// the time as its fraction, so that later is always larger.
std::optional<double> Date(const QString& texte) {
    const auto d = Lit_date_texte(texte);
    if (!d) return std::nullopt;
    // Day 10 at 18:00 gives 10.75, and the day before the zero date at 06:00 gives -0.75, so the
    // order holds on both sides of zero.
    return double(platform::Date_zero().daysTo(d->date())) + d->time().msecsSinceStartOfDay() / 86400000.0;
}

enum class Genre_tri { Nombres, Dates, Textes };

Genre_tri Genre_colonne(const Modele_grille& g, int colonne, int premiere, int derniere) {
    bool nombres = true, dates = true;
    for (int l = premiere; l <= derniere && (nombres || dates); ++l) {
        const QString t = g.Texte(l, colonne);
        if (t.isEmpty()) continue;
        if (nombres && !Nombre(t)) nombres = false;
        if (dates && !Date(t)) dates = false;
    }
    // A column of empty cells alone gets here with both flags still true and sorts as numbers, all
    // equal to 0.
    if (nombres) return Genre_tri::Nombres;
    if (dates) return Genre_tri::Dates;
    return Genre_tri::Textes;
}

// True when row a must come after row b.
bool Apres(const Modele_grille& g, int colonne, Genre_tri genre, bool descendant, int a, int b) {
    const QString ta = g.Texte(a, colonne), tb = g.Texte(b, colonne);
    int cmp = 0;
    switch (genre) {
        case Genre_tri::Nombres: {
            const double va = ta.isEmpty() ? 0 : Nombre(ta).value_or(0);
            const double vb = tb.isEmpty() ? 0 : Nombre(tb).value_or(0);
            cmp = va < vb ? -1 : (va > vb ? 1 : 0);
            break;
        }
        case Genre_tri::Dates: {
            const double va = ta.isEmpty() ? 0 : Date(ta).value_or(0);
            const double vb = tb.isEmpty() ? 0 : Date(tb).value_or(0);
            cmp = va < vb ? -1 : (va > vb ? 1 : 0);
            break;
        }
        case Genre_tri::Textes:
            cmp = descendant ? QString::compare(ta, tb, Qt::CaseSensitive)
                             : QString::compare(ta.toUpper(), tb.toUpper(), Qt::CaseSensitive);
            break;
    }
    // Equal rows give false in both directions; Tri_grille relies on it, as swapping equals would
    // keep its passes going forever.
    return descendant ? cmp < 0 : cmp > 0;
}

}  // namespace

void Tri_grille(Modele_grille& grille, int colonne, bool descendant, int premiere_colonne, int derniere_colonne,
                int premiere_ligne, int derniere_ligne, bool couleurs, int seconde_colonne) {
    if (premiere_ligne == 0)
        premiere_ligne = 1;
    else if (premiere_ligne == -1)
        premiere_ligne = 0;
    if (derniere_ligne == 0) derniere_ligne = grille.Derniere_ligne();
    if (derniere_colonne < 1) derniere_colonne = grille.Derniere_colonne();
    derniere_ligne = std::min(derniere_ligne, grille.Derniere_ligne());
    // Fewer than two rows leave nothing to sort. Redraw is switched on here as at the end, so a
    // caller that had turned it off finds it on after either path.
    if (premiere_ligne < 0 || premiere_ligne >= derniere_ligne) {
        grille.Fixe_redessin(true);
        return;
    }

    grille.Fixe_redessin(false);
    const Genre_tri genre = Genre_colonne(grille, colonne, premiere_ligne, derniere_ligne);
    // Shell sort: halve the gap, then pass until a pass makes no swap.
    int ecart = derniere_ligne - premiere_ligne + 1;
    // Seven rows give the gaps 3 and 1. The passes at gap 1 repeat until no neighbours are out of
    // order, which guarantees the result; the wider gaps only bring rows nearer their place. Rows
    // with equal values can change their relative order.
    while (ecart >= 1) {
        ecart /= 2;
        if (ecart == 0) break;
        bool echange = true;
        while (echange) {
            echange = false;
            for (int l = premiere_ligne; l + ecart <= derniere_ligne; ++l) {
                if (Apres(grille, colonne, genre, descendant, l, l + ecart)) {
                    grille.Echange_lignes(l, l + ecart, premiere_colonne, derniere_colonne, couleurs);
                    echange = true;
                }
            }
        }
    }

    if (seconde_colonne != 0) {
        // Runs of rows whose sort-column texts are equal, sorted again on the second column.
        int debut = std::max(premiere_ligne, 1);
        // Equality here is that of the texts, not of the sort: "1" and "1.0" rank as equal numbers
        // but form separate runs.
        while (debut <= derniere_ligne) {
            int fin = debut;
            while (fin + 1 <= derniere_ligne && grille.Texte(fin + 1, colonne) == grille.Texte(debut, colonne)) ++fin;
            // The inner call gets 0 as its second column, so it goes no deeper. It settles the
            // kind from this run alone: one run may sort as numbers and another as texts.
            if (fin > debut)
                Tri_grille(grille, seconde_colonne, false, premiere_colonne, derniere_colonne, debut, fin, couleurs, 0);
            debut = fin + 1;
        }
    }
    grille.Fixe_redessin(true);
}

// --- Clipboard ---------------------------------------------------------------------------------

QString Texte_presse_papier(const Modele_grille& grille, bool tout, bool colonnes_cachees, bool lignes_cachees) {
    int l1, l2, c1, c2;
    if (tout) {
        l1 = 0;
        l2 = grille.Derniere_ligne();
        c1 = 0;
        c2 = grille.Derniere_colonne();
    } else {
        l1 = std::min(grille.Ligne(), grille.Ligne_selection());
        l2 = std::max(grille.Ligne(), grille.Ligne_selection());
        c1 = std::min(grille.Colonne(), grille.Colonne_selection());
        c2 = std::max(grille.Colonne(), grille.Colonne_selection());
    }
    if (l1 == 0) --l2;  // from the header row on, the last row is left out

    QString texte;
    for (int l = l1; l <= l2; ++l) {
        if (!lignes_cachees && grille.Hauteur_ligne(l) == 0) continue;
        QStringList cellules;
        for (int c = c1; c <= c2; ++c) {
            // A hidden column leaves no empty field behind; by default Colle_texte skips hidden
            // columns too, so the fields meet visible columns again.
            if (!colonnes_cachees && grille.Largeur_colonne(c) == 0) continue;
            cellules << grille.Texte(l, c);
        }
        texte += cellules.join(QLatin1Char('\t'));
        texte += QStringLiteral("\r\n");
    }
    return texte;
}

void Copie_presse_papier(const Modele_grille& grille, bool tout, bool colonnes_cachees, bool lignes_cachees) {
    const QString texte = Texte_presse_papier(grille, tout, colonnes_cachees, lignes_cachees);
    QClipboard* presse_papier = QGuiApplication::clipboard();
    bool ok = presse_papier != nullptr;
    if (ok) {
        presse_papier->clear();
        presse_papier->setText(texte);
        // setText reports no failure, so the text is read back: a difference is the sign that the
        // copy did not take.
        ok = presse_papier->text() == texte;
    }
    if (!ok) platform::MsgBox(QStringLiteral("Copie impossible vers le presse papier !"));
}

QStringList Lignes_collees(const QString& texte) {
    QStringList lignes;
    QString courante;
    for (int i = 0; i < texte.size(); ++i) {
        const QChar ch = texte[i];
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            if (ch == QLatin1Char('\r') && i + 1 < texte.size() && texte[i + 1] == QLatin1Char('\n')) ++i;
            lignes << courante;
            courante.clear();
        } else {
            courante += ch;
        }
    }
    // "a\r\n\r\nb" gives "a", "" and "b", while "a\r\n" gives "a" alone; an empty text gives no
    // lines.
    if (!courante.isEmpty()) lignes << courante;
    return lignes;
}

bool Collage_admis(const QString& texte, int maximum) {
    const qsizetype n = Lignes_collees(texte).size();
    if (n <= maximum) return true;
    platform::MsgBox(QStringLiteral("Le presse-papier contient ") + QString::number(n) +
                     QStringLiteral(" lignes : un collage en prend ") + QString::number(maximum) +
                     QStringLiteral(" au plus, rien n'est collé."));
    return false;
}

std::vector<Valeur_collee> Colle_texte(Modele_grille& grille, const QString& texte, bool colonnes_cachees,
                                       const Regle_collage& regle) {
    const QStringList lignes = Lignes_collees(texte);
    const int ligne_depart = grille.Ligne(), colonne_depart = grille.Colonne();
    grille.Oublie_saisie();  // a key after a paste starts a new value
    // The rows the paste needs, added in one step (one at a time, each would redraw the grid's rows).
    if (const int lignes_avant = grille.Nb_lignes(); ligne_depart + lignes.size() > lignes_avant) {
        // Pasting 3 lines from row 3 of a grid of 4 rows asks for 6 rows. The new rows 4 and 5 are
        // numbered before the values land, so a value pasted into column 0 replaces the number.
        grille.Fixe_nb_lignes(ligne_depart + int(lignes.size()));
        for (int ligne = lignes_avant; ligne < grille.Nb_lignes(); ++ligne)
            grille.Fixe_texte(ligne, 0, QString::number(ligne));
    }
    std::vector<Valeur_collee> collees;
    for (int i = 0; i < lignes.size(); ++i) {
        const int ligne = ligne_depart + i;
        // A blank line still splits into one empty field, so it empties the cell in the starting
        // column, or offers "" to the rule.
        const QStringList champs = lignes[i].split(QLatin1Char('\t'));
        int colonne = colonne_depart;
        for (int j = 0; j < champs.size(); ++j) {
            // The first field goes to the current cell even if its column is hidden; with column 3
            // hidden, fields pasted from column 2 land in 2, 4 and 5.
            if (j > 0) {
                ++colonne;
                if (!colonnes_cachees)
                    while (colonne < grille.Nb_colonnes() && grille.Largeur_colonne(colonne) == 0) ++colonne;
            }
            if (colonne >= grille.Nb_colonnes()) break;  // past the last column: the rest is dropped
            Valeur_collee v{ligne, colonne, champs[j], false};
            const std::optional<QString> pris = regle ? regle(ligne, colonne, champs[j]) : champs[j];
            if (pris)
                grille.Fixe_texte(ligne, colonne, *pris);
            else
                v.refusee = true;
            collees.push_back(std::move(v));
        }
    }
    return collees;
}

std::optional<QString> Lit_presse_papier() {
    const QClipboard* presse_papier = QGuiApplication::clipboard();
    if (!presse_papier) {
        platform::MsgBox(QStringLiteral("Copie impossible depuis le presse papier !"));
        return std::nullopt;
    }
    const QMimeData* donnees = presse_papier->mimeData();
    if (!donnees || !donnees->hasText()) return std::nullopt;
    return donnees->text();
}

void Colle_presse_papier(Modele_grille& grille, bool colonnes_cachees) {
    // No rule is passed, so no value can be refused and the returned list can be ignored.
    if (const auto texte = Lit_presse_papier()) Colle_texte(grille, *texte, colonnes_cachees);
}

QString Liste_abregee(const QStringList& elements, const QString& separateur) {
    constexpr int montres = 12;
    QString liste = elements.mid(0, montres).join(separateur);
    if (elements.size() > montres)
        liste += separateur + QStringLiteral("... et ") + QString::number(elements.size() - montres) +
                 QStringLiteral(" autres");
    return liste;
}

int Signale_valeurs_refusees(const Modele_grille& grille, const std::vector<Valeur_collee>& collees,
                             const QString& remarque) {
    QStringList refusees;
    for (const Valeur_collee& v : collees)
        if (v.refusee)
            refusees << QStringLiteral("ligne ") + QString::number(v.ligne) + QStringLiteral(", ") +
                            grille.Texte(0, v.colonne) + QStringLiteral(" : ") + v.texte.left(40);
    if (refusees.isEmpty()) return 0;
    platform::MsgBox(QStringLiteral("Ces valeurs collées ne sont pas acceptées par leur colonne, les cellules "
                                    "gardent leur valeur :\n") +
                     Liste_abregee(refusees, QStringLiteral("\n")) +
                     (remarque.isEmpty() ? QString() : QStringLiteral("\n") + remarque));
    return int(refusees.size());
}

// --- Sizing and scrolling ------------------------------------------------------------------------

void Ajuste_largeur_grille(Modele_grille& grille, int maximum) {
    if (grille.Gauche() <= 0) return;
    int largeur = 350;
    for (int c = 0; c < grille.Nb_colonnes(); ++c) {
        // The first column that does not fit ends the count, even if a narrower one follows: with
        // a maximum of 3000 and columns of 1000, the sum goes 1350, 2350 and stops before 3350.
        if (maximum > 0 && largeur + grille.Largeur_colonne(c) > maximum) break;
        largeur += grille.Largeur_colonne(c);
    }
    // Taken from the old width, so it must come before Fixe_largeur: left 1000 and width 4000 give
    // centre 3000, and a largeur of 2350 puts the left edge at 1825.
    const int centre = grille.Gauche() + grille.Largeur() / 2;
    grille.Fixe_position(centre - largeur / 2, grille.Haut());
    grille.Fixe_largeur(largeur + 10);
}

void Ajuste_hauteur_grille(Modele_grille& grille, int maximum) {
    const int derniere = grille.Derniere_ligne();
    int hauteur = grille.Position_ligne(derniere) + grille.Hauteur_ligne(derniere) + 100;
    if (maximum > 0) hauteur = std::min(hauteur, maximum);
    grille.Fixe_hauteur(hauteur);
}

void Renvoie_cellule_souris(const Modele_grille& grille, int x, int y, int& ligne, int& colonne) {
    ligne = -1;
    for (int l = 0; l < grille.Nb_lignes(); ++l) {
        // The last row starting at or above y is kept: tops at 0, 240 and 480 with y = 300 give
        // row 1. This needs positions that grow with the row number. A point below the last row
        // still gives the last row.
        if (grille.Position_ligne(l) > y) break;
        ligne = l;
    }
    colonne = -1;
    for (int c = 0; c < grille.Nb_colonnes(); ++c) {
        if (grille.Position_colonne(c) > x) break;
        colonne = c;
    }
}

void Rend_ligne_visible(Modele_grille& grille) {
    const int ligne = grille.Ligne();
    // A ceiling on the steps, so that a row that never becomes visible cannot hold the loop.
    int garde = grille.Nb_lignes() + 1;
    while (!grille.Ligne_visible(ligne) && garde-- > 0) {
        const int haut = grille.Premiere_ligne_visible();
        const int suivant = ligne < haut ? haut - 1 : haut + 1;
        if (suivant < 0 || suivant >= grille.Nb_lignes()) break;
        grille.Fixe_premiere_ligne_visible(suivant);
        if (grille.Premiere_ligne_visible() == haut) break;  // cannot move further
    }
}

void Agrandit_liste_deroulante(QComboBox& liste, int maximum) {
    const int nombre = std::min(liste.count(), maximum);
    // The test is on the smaller of the two numbers, so a maximum below 9 also leaves the list as
    // it is.
    if (nombre < 9) return;
    liste.setMaxVisibleItems(nombre);
}

void Bascule_marque(Modele_grille& grille, int ligne, int colonne) {
    if (ligne < grille.Lignes_fixes() || colonne < grille.Colonnes_fixes() || !grille.Existe(ligne, colonne)) return;
    // Any text other than the mark, not just an empty one, becomes the mark.
    grille.Fixe_texte(ligne, colonne, grille.Texte(ligne, colonne) == marque_grille ? QString() : marque_grille);
}

void Bascule_marques(Modele_grille& grille, int ligne_1, int colonne_1, int ligne_2, int colonne_2) {
    // One of the two loops below thus runs over a single value; a press and release on the same
    // cell turns that one over, and Bascule_marque skips fixed cells on the way.
    if (ligne_1 != ligne_2 && colonne_1 != colonne_2) return;
    for (int l = std::min(ligne_1, ligne_2); l <= std::max(ligne_1, ligne_2); ++l)
        for (int c = std::min(colonne_1, colonne_2); c <= std::max(colonne_1, colonne_2); ++c)
            Bascule_marque(grille, l, c);
}

}  // namespace foundation
