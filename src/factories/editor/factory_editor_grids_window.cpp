// The factory editor's grids (species, dosages, sequences, species logos) and its mask list.
#include <QApplication>
#include <QDir>
#include <QRadioButton>

#include "factories/editor/editor_fields.h"
#include "factories/editor/factory_editor_window.h"
#include "factories/masks/label_masks.h"
#include "factories/record/factory_fields.h"
#include "factories/record/factory_record.h"
#include "factories/record/own_base.h"
#include "foundation/main_window/window_registry.h"
#include "foundation/startup/journal.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"
#include "platform/ui/messages.h"

namespace factories {

namespace {

using foundation::Modele_grille;
using platform::MsgBox;

// Row 0 holds the headings, so the grid needs at least one row before this is called. The list
// also fixes the column numbers: inserting a heading shifts the indexes that the other methods use
// to read and write cells.
void Entetes(Modele_grille& g, const std::vector<std::pair<QString, int>>& colonnes) {
    g.Fixe_nb_colonnes(int(colonnes.size()));
    for (int c = 0; c < int(colonnes.size()); ++c) {
        g.Fixe_texte(0, c, colonnes[c].first);
        g.Fixe_largeur_colonne(c, colonnes[c].second);
    }
}

// Column 0 shows the row's own index. Row 0 is left out because it holds the headings.
void Numerote(Modele_grille& g) {
    for (int i = 1; i < g.Nb_lignes(); ++i) g.Fixe_texte(i, 0, QString::number(i));
}

// Fifteen significant digits hide binary rounding noise and drop useless zeros: 12.5 is written
// "12.5", and 0.1 + 0.2 comes out as "0.3".
QString Nombre_texte(double v) { return QString::number(v, 'g', 15); }

}  // namespace

// Lays out the four grids and connects their handlers. It has to run before the Remplit methods,
// which write under the headings set here, and once per window: a second run would connect the
// handlers again, and a click on a species would then toggle its mark twice.
void FRM_ajout_usine::Prepare_grilles() {
    // Species rows are appended by Remplit_especes, so this grid starts with its heading row
    // alone. The other three start with one blank row to type in.
    GRD_espece->Fixe_nb_lignes(1);
    // Column 1 has no heading and zero width. It carries the species code, which Remplit_especes
    // matches and the saving code stores.
    Entetes(
        *GRD_espece,
        {{QStringLiteral("No"), 600}, {QString(), 0}, {QStringLiteral("Espèce"), 3500}, {QStringLiteral("Ok"), 300}});
    // Keeps a copy of the grid's state, against which Grille_modifiee later judges whether the
    // user changed something.
    foundation::Copie_grille_controle(*GRD_espece, GRD_controle_espece);
    connect(GRD_espece, &foundation::Grille::Click, this, [this] {
        // Only the "Ok" column of a species row reacts, where a click switches between "X" and
        // blank.
        if (GRD_espece->Colonne() != 3 || GRD_espece->Ligne() < 1) return;
        GRD_espece->Fixe_texte_courant(GRD_espece->Texte_courant() == QLatin1String("X") ? QString()
                                                                                         : QStringLiteral("X"));
    });

    GRD_dosages->Fixe_nb_lignes(2);
    Entetes(*GRD_dosages, {{QStringLiteral("N°"), 400}, {QStringLiteral("Dosage"), 2150}});
    GRD_dosages->Fixe_texte(1, 0, QStringLiteral("1"));
    connect(GRD_dosages, &foundation::Grille::Touche_pressee, this, [this](int& code) { Touche_dosages(code); });
    connect(GRD_dosages, &foundation::Grille::Touche_enfoncee, this, [this](int& code, int) {
        if (code != foundation::touche_suppr) return;
        // The key is marked as dealt with by setting the code to 0, before the early return below.
        code = 0;
        const int ligne = GRD_dosages->Ligne();
        // The heading and one entry row must remain, so the last dosage is blanked rather than
        // removed.
        if (GRD_dosages->Nb_lignes() <= 2) {
            GRD_dosages->Fixe_texte(1, 1, QString());
            return;
        }
        // Has to be worked out before the deletion, which changes the index of the last row.
        const bool derniere = ligne == GRD_dosages->Derniere_ligne();
        GRD_dosages->Supprime_ligne(ligne);
        // The rows below have moved up by one, so their numbers are written again.
        Numerote(*GRD_dosages);
        // Deleting row 5 of 5 would leave the cursor past the end, so it goes to row 4.
        if (derniere) GRD_dosages->Fixe_ligne(ligne - 1);
    });

    GRD_seq->Fixe_nb_lignes(2);
    Entetes(*GRD_seq, {{QStringLiteral("N°"), 400}, {QStringLiteral("Séquence"), 1000}});
    GRD_seq->Fixe_alignement_colonne(1, int(Qt::AlignLeft | Qt::AlignVCenter));
    GRD_seq->Fixe_texte(1, 0, QStringLiteral("1"));
    connect(GRD_seq, &foundation::Grille::Touche_pressee, this, [this](int& code) { Touche_sequences(code); });
    foundation::Copie_grille_controle(*GRD_seq, GRD_controle_seq);

    GRD_logo->Fixe_nb_lignes(2);
    // Column 2 is the image path, filled by the chooser; 3 and 4 are the position and 5 and 6 the
    // size. The logo methods below address the cells by these numbers.
    Entetes(*GRD_logo, {{QStringLiteral("N°"), 500},
                        {QStringLiteral("Esp."), 1000},
                        {QStringLiteral("Chemin logo"), 4500},
                        {QStringLiteral("CoorX%"), 800},
                        {QStringLiteral("CoorY%"), 800},
                        {QStringLiteral("%Larg."), 800},
                        {QStringLiteral("%Haut."), 800}});
    GRD_logo->Fixe_texte(1, 0, QStringLiteral("1"));
    auto* choix_fichier = C<QWidget>(QStringLiteral("FRA_chemin"));
    // Coming back to the grid closes the file chooser, and a click on a path cell opens it through
    // Clic_logo.
    connect(GRD_logo, &foundation::Grille::Focus_recu, choix_fichier, &QWidget::hide);
    connect(GRD_logo, &foundation::Grille::Click, this, [this] { Clic_logo(); });
    connect(GRD_logo, &foundation::Grille::Touche_pressee, this, [this](int& code) { Touche_logo(code); });
    connect(GRD_logo, &foundation::Grille::Touche_enfoncee, this, [this](int& code, int) { Supprime_logo(code); });
    // The three lists form a chain: a new drive sets the folder list, and a new folder sets the
    // file list.
    connect(DRV_logo, &foundation::Liste_lecteurs::Change_lecteur, this,
            [this](const QString& lecteur) { DIR_logo->Fixe_chemin(lecteur); });
    connect(DIR_logo, &foundation::Liste_dossiers::Change, this, [this] { FLB_logo->Fixe_chemin(DIR_logo->Chemin()); });
    connect(C<QPushButton>(QStringLiteral("BUT_valider_logo")), &QPushButton::clicked, this,
            [this] { Valider_logo(); });
    // The lists start at the user's home folder. The drive goes first because its change handler
    // can move the folder list; the folder set afterwards then holds.
    DRV_logo->Fixe_lecteur(foundation::Lecteur_du_chemin(QDir::homePath()));
    DIR_logo->Fixe_chemin(QDir::homePath());
}

// Notes the clicked row in ligne_logo. Valider_logo needs it later, when the focus has gone to the
// chooser.
void FRM_ajout_usine::Clic_logo() {
    auto* choix_fichier = C<QWidget>(QStringLiteral("FRA_chemin"));
    ligne_logo = GRD_logo->Ligne();
    // The chooser belongs to the path column of a real logo row, so a click elsewhere closes it.
    if (GRD_logo->Colonne() != 2 || ligne_logo < 1) {
        choix_fichier->hide();
        return;
    }
    choix_fichier->show();
    const QString chemin = GRD_logo->Texte(ligne_logo, 2);
    // With no path yet, the lists stay where the user last browsed, which helps when several logos
    // share a folder.
    if (chemin.isEmpty()) return;
    // A drive or folder that is no longer there leaves the lists where they were.
    DRV_logo->Fixe_lecteur(foundation::Lecteur_du_chemin(chemin));
    // The folder must come before the file, since the name is then selected in the list of that
    // folder.
    DIR_logo->Fixe_chemin(foundation::Dossier_du_chemin(chemin));
    FLB_logo->Choisit(foundation::Nom_du_chemin(chemin));
}

void FRM_ajout_usine::Valider_logo() {
    const QString nom = FLB_logo->Nom_choisi();
    // The row is checked again because the grid may have lost rows since it was noted. Without a
    // chosen file the chooser stays open.
    if (nom.isEmpty() || ligne_logo < 1 || ligne_logo >= GRD_logo->Nb_lignes()) return;
    QString dossier = DIR_logo->Chemin();
    // A root folder already ends with a slash, so one is added only when needed: "/logos" and
    // "a.png" give "/logos/a.png", while "/" gives "/a.png".
    if (!dossier.endsWith(QLatin1Char('/'))) dossier += QLatin1Char('/');
    GRD_logo->Fixe_texte(ligne_logo, 2, dossier + nom);
    C<QWidget>(QStringLiteral("FRA_chemin"))->hide();
    GRD_logo->setFocus();
}

// Enter walks the grid cell by cell, then row by row; other keys go to the cell being typed in.
// The current row is stored in ligne_logo first, so the shared member follows the keyboard as well
// as the mouse.
void FRM_ajout_usine::Touche_logo(int& code) {
    auto& g = *GRD_logo;
    ligne_logo = g.Ligne();
    if (code == foundation::touche_entree) {
        code = 0;
        if (g.Colonne() < g.Derniere_colonne()) {
            g.Fixe_colonne(g.Colonne() + 1);
            return;
        }
        if (ligne_logo < g.Derniere_ligne()) {
            g.Fixe_cellule(ligne_logo + 1, 1);
            return;
        }
        // On the last cell of the last row, a new row is added only if columns 1 to 5 are filled.
        // Otherwise the cursor returns to the first entry cell, which prevents a trail of
        // unfinished rows.
        bool remplie = true;
        for (int c = 1; c <= 5; ++c) remplie = remplie && !g.Texte(ligne_logo, c).isEmpty();
        if (remplie) {
            g.Ajoute_ligne();
            // The current row was the last one, so the row just added has the next index, and that
            // index is also its number.
            g.Fixe_texte(ligne_logo + 1, 0, QString::number(ligne_logo + 1));
            g.Fixe_cellule(ligne_logo + 1, 1);
        } else {
            g.Fixe_cellule(1, 1);
        }
        return;
    }
    const int c = g.Colonne();
    // Column 1 accepts text and columns 3 to 6 whole numbers. Column 2 takes no typing, as its
    // path comes from the chooser.
    if (ligne_logo >= 1 && c == 1) foundation::Saisie_cellule(g, code, foundation::saisie_chaine, 10);
    if (ligne_logo >= 1 && c >= 3 && c <= 6) foundation::Saisie_cellule(g, code, foundation::saisie_entier, 2);
    // The key is dropped even when no cell took it, so it cannot have a further effect in the
    // grid.
    code = 0;
}

// Asks before changing the grid. A refusal still consumes the Delete key, since the code is
// cleared first.
void FRM_ajout_usine::Supprime_logo(int& code) {
    if (code != foundation::touche_suppr) return;
    code = 0;
    auto& g = *GRD_logo;
    ligne_logo = g.Ligne();
    if (MsgBox(QStringLiteral("On supprime ce logo ?"), platform::Boutons::OuiNon) != platform::Reponse::Oui) return;
    // With a single entry row, the cells are blanked from column 1 on, so the row and its number
    // stay.
    if (g.Nb_lignes() <= 2) {
        for (int c = 1; c < g.Nb_colonnes(); ++c) g.Fixe_texte(1, c, QString());
        return;
    }
    // The cursor may stand on the heading row, which must not be deleted.
    if (ligne_logo < 1 || ligne_logo >= g.Nb_lignes()) return;
    const bool derniere = ligne_logo == g.Derniere_ligne();
    // The rows after it keep their numbers, as they always have.
    g.Supprime_ligne(ligne_logo);
    // ligne_logo is shared with Valider_logo, so after the last row is removed it steps back to
    // one that exists: deleting row 4 of 4 leaves 3.
    if (derniere) {
        --ligne_logo;
        g.setFocus();
    }
}

// Enter goes down one row and creates the row if needed; other keys edit the dosage cell.
void FRM_ajout_usine::Touche_dosages(int& code) {
    auto& g = *GRD_dosages;
    if (code == foundation::touche_entree) {
        code = 0;
        const int ligne = g.Ligne();
        // An empty last row stops the move, so at most one blank row can be opened at the end.
        // Above the last row, Enter moves down whether the cell is filled or not.
        if (ligne < g.Derniere_ligne() || !g.Texte(ligne, 1).isEmpty()) {
            // With rows 0 to 3 and the cursor on 3, the next index 4 equals the row count, so a
            // row is added before the cursor moves onto it.
            if (ligne + 1 >= g.Nb_lignes()) {
                g.Ajoute_ligne();
                g.Fixe_texte(ligne + 1, 0, QString::number(ligne + 1));
            }
            g.Fixe_ligne(ligne + 1);
            foundation::Rend_ligne_visible(g);
        }
        return;
    }
    if (g.Colonne() == 1 && g.Ligne() >= 1) foundation::Saisie_cellule(g, code, foundation::saisie_chaine, 20);
    code = 0;
}

// Works like the dosage grid, except that Enter on an empty last row beeps instead of doing
// nothing.
void FRM_ajout_usine::Touche_sequences(int& code) {
    auto& g = *GRD_seq;
    if (code == foundation::touche_entree) {
        code = 0;
        const int ligne = g.Ligne();
        if (ligne < g.Derniere_ligne()) {
            g.Fixe_ligne(ligne + 1);
        } else if (!g.Texte(ligne, 1).isEmpty()) {
            // Reached on the last row alone, so the added row receives index ligne + 1.
            g.Ajoute_ligne();
            g.Fixe_texte(ligne + 1, 0, QString::number(ligne + 1));
            g.Fixe_ligne(ligne + 1);
        } else {
            QApplication::beep();
        }
        return;
    }
    if (g.Colonne() >= 1 && g.Ligne() >= 1) foundation::Saisie_cellule(g, code, foundation::saisie_chaine, 4);
    code = 0;
}

// Lists the species first, then marks those recorded for the factory's site. The rows are
// appended, so the grid should hold just its heading when this is called.
void FRM_ajout_usine::Remplit_especes() {
    auto& g = *GRD_espece;
    try {
        auto r = Requete_journalisee(Base_propre(),
                                     QStringLiteral("Select Code_espece,Nom_espece from ESPECES order by CODE_ESPECE"));
        // The record's position gives the row number, starting at 1 below the heading. The mark
        // column starts blank.
        for (int i = 1; !r->Fin(); r->Suivant(), ++i)
            g.Ajoute_ligne({QString::number(i), r->Valeur(0).toString(), r->Valeur(1).toString(), QString()});
        foundation::Ecrit_journal(QStringLiteral("Grille des espèces remplie"));
        // Without a site code no species can be looked up, and the list stays unmarked.
        if (!usine.CODE_USINE_ORBEN.isEmpty()) {
            // In ESPECE_USINE the column Code_usine holds the site code, not the factory's own
            // CODE_USINE. The record keeps that code as text, hence the conversion.
            auto e =
                Requete_journalisee(Base_propre(), QStringLiteral("Select * from ESPECE_USINE where Code_usine = ?"),
                                    {usine.CODE_USINE_ORBEN.toInt()});
            for (; !e->Fin(); e->Suivant()) {
                const QString espece = e->Valeur(QStringLiteral("CODE_ESPECE")).toString();
                // Looks for the species in the hidden code column. A recorded code that is no
                // longer in the list finds no row and is passed over.
                for (int i = 1; i < g.Nb_lignes(); ++i)
                    if (g.Texte(i, 1) == espece) {
                        g.Fixe_texte(i, 3, QStringLiteral("X"));
                        break;
                    }
            }
            foundation::Ecrit_journal(QStringLiteral("Grille des especes par usine remplie"));
        }
    } catch (const platform::Erreur_base& e) {
        // A database error is only written to the journal, so the window stays usable with the
        // rows read so far.
        foundation::Ecrit_journal(QStringLiteral("Grille des espèces illisible : ") + e.what());
    }
    // Taken after the filling, so that loaded marks do not count as changes made by the user.
    foundation::Copie_grille_controle(g, GRD_controle_espece);
}

void FRM_ajout_usine::Remplit_dosages() {
    auto& g = *GRD_dosages;
    // The count and the list are separate members, so both bound the loop and a count larger than
    // the list cannot read past its end.
    for (int i = 0; i < nb_nutriments_usine && i < liste_nutriments_usine.size(); ++i) {
        // The first dosage uses the blank row already there; later ones add their own.
        if (i + 1 >= g.Nb_lignes()) g.Ajoute_ligne();
        g.Fixe_texte(i + 1, 0, QString::number(i + 1));
        g.Fixe_texte(i + 1, 1, liste_nutriments_usine[i]);
    }
}

// The reverse of Remplit_dosages. Blank rows are dropped, so the list has no holes, and the count
// is set again from its size to keep the two members in step.
void FRM_ajout_usine::Reconstruit_nutriments() {
    liste_nutriments_usine.clear();
    for (int i = 1; i < GRD_dosages->Nb_lignes(); ++i) {
        const QString t = GRD_dosages->Texte(i, 1).trimmed();
        if (!t.isEmpty()) liste_nutriments_usine << t;
    }
    nb_nutriments_usine = int16_t(liste_nutriments_usine.size());
}

void FRM_ajout_usine::Remplit_sequences() {
    auto& g = *GRD_seq;
    try {
        auto r = Requete_journalisee(
            Base_propre(), QStringLiteral("Select * from SEQ_QUAMBERIO where CODE_USINE = ? order by SEQUENCE"),
            {usine.CODE_USINE_ORBEN.toInt()});
        int i = 1;
        for (; !r->Fin(); r->Suivant(), ++i) {
            // The grid is cut back to one entry row when the first record arrives. If the query
            // returns nothing, it keeps the rows it had.
            if (i == 1) g.Fixe_nb_lignes(2);
            if (i >= g.Nb_lignes()) g.Ajoute_ligne();
            g.Fixe_texte(i, 0, QString::number(i));
            g.Fixe_texte(i, 1, r->Valeur(QStringLiteral("SEQUENCE")).toString());
        }
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Séquences illisibles : ") + e.what());
    }
    // Renews the comparison copy even after a failed read, so the saving code sees only what
    // changes from here on.
    foundation::Copie_grille_controle(g, GRD_controle_seq);
}

// Tidies the sequences in place and tells whether one remains. "a1", blank and "b" become "A1" and
// "B", numbered 1 and 2, and the result is true; a lone blank row stays and gives false.
bool FRM_ajout_usine::Range_sequences() {
    auto& g = *GRD_seq;
    int i = 1;
    while (i < g.Nb_lignes()) {
        const QString t = g.Texte(i, 1).trimmed().toUpper();
        g.Fixe_texte(i, 1, t);
        // After a deletion the next row takes index i, so i must not advance or that row would be
        // skipped. The size test keeps one entry row under the heading.
        if (t.isEmpty() && g.Nb_lignes() > 2)
            g.Supprime_ligne(i);
        else
            ++i;
    }
    Numerote(g);
    int remplies = 0;
    for (int l = 1; l < g.Nb_lignes(); ++l) remplies += !g.Texte(l, 1).isEmpty();
    return remplies > 0;
}

// Writes the stored logos from row 1 on, adding rows as needed. As with the dosages, the loop
// stops at the smaller of the count and the list's size.
void FRM_ajout_usine::Remplit_logos() {
    auto& g = *GRD_logo;
    foundation::Ecrit_journal(QStringLiteral("NB_LOGOS_ESPECE : ") + QString::number(NB_LOGOS_ESPECE));
    for (int i = 0; i < NB_LOGOS_ESPECE && i < int(logos_espece.size()); ++i) {
        const auto& l = logos_espece[i];
        if (i + 1 >= g.Nb_lignes()) g.Ajoute_ligne();
        g.Fixe_texte(i + 1, 0, QString::number(i + 1));
        g.Fixe_texte(i + 1, 1, l.code_espece);
        g.Fixe_texte(i + 1, 2, l.nom_logo);
        g.Fixe_texte(i + 1, 3, Nombre_texte(l.x_pourcent));
        g.Fixe_texte(i + 1, 4, Nombre_texte(l.y_pourcent));
        g.Fixe_texte(i + 1, 5, Nombre_texte(l.largeur));
        g.Fixe_texte(i + 1, 6, Nombre_texte(l.hauteur));
    }
}

// Rebuilds the logo list from the grid and sets the count to match. A row without a species code
// is left out even if it has a path; Verifie_logos reports such a row to the user.
void FRM_ajout_usine::Decharge_logos() {
    logos_espece.clear();
    for (int i = 1; i < GRD_logo->Nb_lignes(); ++i) {
        if (GRD_logo->Texte(i, 1).isEmpty()) continue;
        // The values are given by position, so their order must follow the fields of the logo
        // structure: species, path, X, Y, width, height.
        logos_espece.push_back({GRD_logo->Texte(i, 1), GRD_logo->Texte(i, 2), Valeur_numerique(GRD_logo->Texte(i, 3)),
                                Valeur_numerique(GRD_logo->Texte(i, 4)), Valeur_numerique(GRD_logo->Texte(i, 5)),
                                Valeur_numerique(GRD_logo->Texte(i, 6))});
    }
    NB_LOGOS_ESPECE = int16_t(logos_espece.size());
}

// Checks the rows that have a path. A faulty row gives one message, for its first fault, and the
// loop goes on, so the user hears of the other faulty rows in the same pass.
bool FRM_ajout_usine::Verifie_logos() {
    bool valide = true;
    for (int i = 1; i < GRD_logo->Nb_lignes(); ++i) {
        if (GRD_logo->Texte(i, 2).isEmpty()) continue;
        const QString n = QString::number(i);
        const auto faute = [&](const QString& texte) {
            MsgBox(texte);
            valide = false;
        };
        // Shows one message for an empty cell and another for a value out of range. The comma
        // expression calls faute and then returns false; 0 and 100 themselves are accepted.
        const auto pourcentage = [&](int colonne, const QString& quoi, const QString& hors) {
            const QString t = GRD_logo->Texte(i, colonne);
            if (t.isEmpty()) return faute(quoi), false;
            const double v = Valeur_numerique(t);
            if (v < 0 || v > 100) return faute(hors), false;
            return true;
        };
        // A species code that reads as 0, such as an empty cell, counts as not chosen.
        if (Valeur_numerique(GRD_logo->Texte(i, 1)) == 0) {
            faute(QStringLiteral("Vous devez choisir une espèce pour le logo ") + n + QStringLiteral(" !"));
            continue;
        }
        if (!pourcentage(3,
                         QStringLiteral("Indiquez le pourcentage en largeur (X) du logo ") + n + QStringLiteral(" !"),
                         QStringLiteral("Le pourcentage en largeur (X) du logo ") + n +
                             QStringLiteral(" n'est pas compris entre 0 et 100 !")))
            continue;
        if (!pourcentage(4,
                         QStringLiteral("Indiquez le pourcentage en hauteur (Y) du logo ") + n + QStringLiteral(" !"),
                         QStringLiteral("Le pourcentage en hauteur (Y) du logo ") + n +
                             QStringLiteral(" n'est pas compris entre 0 et 100 !")))
            continue;
        const QString taille = GRD_logo->Texte(i, 5);
        if (taille.isEmpty())
            faute(QStringLiteral("Indiquez la taille du logo ") + n + QStringLiteral(" !"));
        else if (Valeur_numerique(taille) < 5 || Valeur_numerique(taille) > 60)
            faute(QStringLiteral("La taille du logo ") + n + QStringLiteral(" doit être comprise entre 5 et 60 mm !"));
    }
    return valide;
}

namespace {

// A count of the own database, 0 when the statement gives no row.
long Compte(platform::Connexion& base, const QString& sql, const QVariantList& valeurs) {
    auto r = Requete_journalisee(base, sql, valeurs);
    // A missing result and an empty one both count as 0, so callers need no test of their own.
    const long n = r && !r->Fin() ? r->Valeur(0).toLongLong() : 0;
    // Closes the result before the caller sends its next statement on the same connection.
    if (r) r->Ferme();
    return n;
}

}  // namespace

// Writes the species and sequences only when something calls for it: an edited grid or a change of
// site. It expects the record to hold the new site code already, with the former one passed in.
void FRM_ajout_usine::Enregistre_especes_et_sequences(const QString& ancien_code_orben) {
    const QString site = usine.CODE_USINE_ORBEN;
    // The rows are stored under the site code, so without one there is nothing to write them
    // under.
    if (site.isEmpty()) return;
    const bool especes = foundation::Grille_modifiee(*GRD_espece, GRD_controle_espece);
    // Species are kept by site. A factory moved to another site takes its species there when that
    // site has none yet; the old site keeps its rows while another factory still works for it.
    const bool site_change = !ancien_code_orben.isEmpty() && ancien_code_orben != site;
    // With the box unticked, the sequences already stored for the site are left alone, even if the
    // grid was edited.
    const bool sequences = C<QCheckBox>(QStringLiteral("CHK_envoi_QUAMBEL"))->isChecked() &&
                           foundation::Grille_modifiee(*GRD_seq, GRD_controle_seq);
    if (!especes && !site_change && !sequences) return;
    auto& base = Base_propre();
    try {
        // The deletions and insertions form one transaction, so a failure midway does not leave a
        // site with its old rows gone and the new ones half written.
        base.Debut_transaction();
        const QString par_site = QStringLiteral("Delete from ESPECE_USINE where CODE_USINE = ?");
        // The old site's species go only when no other factory uses that site. Excluding this
        // factory's own number makes the count the same whether or not its new site is already
        // saved.
        if (site_change &&
            Compte(base, QStringLiteral("Select count(*) from USINES where CODE_USINE_ORBEN = ? and CODE_USINE <> ?"),
                   {ancien_code_orben, int(CODE_USINE)}) == 0)
            Execute_journalise(base, par_site, {ancien_code_orben.toInt()});
        // An unedited grid is carried to the new site only if that site has no species. Moving
        // from site 12 to 14 copies the marks when 14 has none; otherwise the rows of 14 stay. An
        // edited grid is written in both cases.
        const bool emporte =
            site_change && !especes &&
            Compte(base, QStringLiteral("Select count(*) from ESPECE_USINE where CODE_USINE = ?"), {site.toInt()}) == 0;
        // Replaces the site's whole set instead of comparing row by row, so species that were
        // unmarked disappear as well.
        if (especes || emporte) {
            Execute_journalise(base, par_site, {site.toInt()});
            for (int i = 1; i < GRD_espece->Nb_lignes(); ++i)
                if (GRD_espece->Texte(i, 3) == QLatin1String("X"))
                    Execute_journalise(base,
                                       QStringLiteral("Insert into ESPECE_USINE(CODE_USINE,CODE_ESPECE) values(?,?)"),
                                       {site.toInt(), GRD_espece->Texte(i, 1)});
        }
        if (sequences) {
            Execute_journalise(base, QStringLiteral("Delete from SEQ_QUAMBERIO where CODE_USINE = ?"), {site.toInt()});
            // Blank rows are skipped, so the empty entry row at the bottom is not stored.
            for (int i = 1; i < GRD_seq->Nb_lignes(); ++i)
                if (!GRD_seq->Texte(i, 1).isEmpty())
                    Execute_journalise(base,
                                       QStringLiteral("Insert into SEQ_QUAMBERIO(Code_usine,Sequence) values(?,?)"),
                                       {site.toInt(), GRD_seq->Texte(i, 1)});
        }
        base.Valide_transaction();
    } catch (const platform::Erreur_base& e) {
        // Undoes the partial work before the message is shown, so the transaction does not stay
        // open while the user reads it. The caller gets no return value and learns nothing of the
        // failure.
        base.Annule_transaction();
        MsgBox(QStringLiteral("Les espèces et les séquences de l'usine n'ont pas pu être enregistrées : ") + e.what(),
               platform::Boutons::Ok, platform::Icone::Critique);
    }
}

// Reads the factory's masks again and rebuilds the list from the shared masques. Clearing the list
// also drops the selection.
void FRM_ajout_usine::Liste_masques() {
    foundation::Ecrit_journal(QStringLiteral("Lecture des masques"));
    Lit_masques(CODE_USINE);
    foundation::Ecrit_journal(QStringLiteral("Lecture des masques terminée"));
    LST_masque->clear();
    for (const auto& m : masques) LST_masque->addItem(m.nom_masque);
    // With no mask there is nothing to change or delete, so both buttons are hidden.
    C<QWidget>(QStringLiteral("BUT_modifier_masque"))->setVisible(!masques.empty());
    C<QWidget>(QStringLiteral("BUT_supprimer_masque"))->setVisible(!masques.empty());
}

void FRM_ajout_usine::Modifier_masque() {
    auto* choisi = LST_masque->currentItem();
    // In Qt the current item may exist without being selected, so both conditions are tested.
    if (!choisi || !choisi->isSelected()) {
        MsgBox(QStringLiteral("Commencez par choisir un masque !"));
        return;
    }
    // Stops before loading anything if no mask editor window is registered.
    if (!foundation::Fenetre_enregistree(foundation::Fenetre_menu::Editeur_masque)) return;
    const int16_t no = Renvoie_no_masque(choisi->text());
    // The mask's number and its zones, texts and logos are loaded before the editor opens, so the
    // window finds them ready.
    no_masque_a_editer = no;
    Lit_zone_masque(CODE_USINE, no);
    Lit_textes_masque(CODE_USINE, no);
    Lit_logos_masque(CODE_USINE, no);
    foundation::Ouvre_fenetre(foundation::Fenetre_menu::Editeur_masque, this);
    // Rebuilds the list after the call that opens the editor returns.
    Liste_masques();
}

void FRM_ajout_usine::Supprimer_masque() {
    auto* choisi = LST_masque->currentItem();
    if (!choisi || !choisi->isSelected()) {
        MsgBox(QStringLiteral("Commencez par choisir un masque !"));
        return;
    }
    // The name is copied now because Liste_masques clears the list, which destroys the item it
    // comes from.
    const QString nom = choisi->text();
    using platform::Boutons;
    using platform::Reponse;
    if (MsgBox(QStringLiteral("Etes-vous sûr de vouloir supprimer le masque ") + nom + QStringLiteral(" ?"),
               Boutons::OuiNon) != Reponse::Oui)
        return;
    // A second question follows because the deletion cannot be undone. An answer other than yes to
    // either one stops here.
    if (MsgBox(QStringLiteral("Cette suppression sera définitive, la confirmez-vous ?"), Boutons::OuiNon) !=
        Reponse::Oui)
        return;
    bool fait = false;
    {
        // The inner block ends the life of this object before the final message, while fait is
        // declared outside it so that the result survives.
        foundation::Sablier sablier;
        fait = Supprime_masque(CODE_USINE, Renvoie_no_masque(nom));
        // The list is read again whether or not the deletion worked, so it shows what is really
        // stored.
        Liste_masques();
    }
    if (fait) MsgBox(QStringLiteral("Suppression effectuée !"));
}

}  // namespace factories
