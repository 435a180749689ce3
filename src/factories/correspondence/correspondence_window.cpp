/*
 * Lets the user edit both correspondence tables in grids and saves the ones that changed. Active
 * fills the grids and takes a snapshot of each; edits stay in the grids, and comparing with the
 * snapshots tells Enregistrer what to write and reject whether to ask. One set of fields describes
 * the cell being edited for both tabs, with onglet_edite at -1 when no box is open. Whatever moves
 * on or reads the grids must therefore first close an open box through Fin_edition.
 */
#include "factories/correspondence/correspondence_window.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "factories/correspondence/correspondence_grid.h"
#include "factories/correspondence/correspondence_tables.h"
#include "factories/record/factory_record.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"

namespace factories {

using foundation::Grille;

FRM_tables_cor::FRM_tables_cor(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_tables_cor"));
    setWindowTitle(QStringLiteral("Gestion des tables de correspondance"));
    setModal(true);

    SST_cor = new QTabWidget(this);
    SST_cor->setObjectName(QStringLiteral("SST_cor"));
    const QString titres[] = {QStringLiteral("Nutriments"), QStringLiteral("Raw Materials")};
    for (int i = 0; i < 2; ++i) {
        auto* page = new QWidget;
        GRD_cor[size_t(i)] = new Grille(page, foundation::Nom_element(QStringLiteral("GRD_cor"), i));
        auto* boite = new foundation::Zone_saisie(page, foundation::Nom_element(QStringLiteral("TXT_texte"), i));
        boite->Fixe_indice(i);
        boite->Fixe_longueur_max(120);
        boite->Fixe_bordure(false);
        // The box floats over the grid, outside the layout, and stays hidden until Clic_cellule
        // places it on a cell.
        boite->hide();
        TXT_texte[size_t(i)] = boite;
        auto* disposition = new QVBoxLayout(page);
        disposition->addWidget(GRD_cor[size_t(i)]);
        SST_cor->addTab(page, titres[i]);
    }
    BUT_abandon = foundation::Cree_bouton(this, QStringLiteral("BUT_abandon"), QStringLiteral("&Abandon"));
    BUT_enregistrer = foundation::Cree_bouton(this, QStringLiteral("BUT_enregistrer"), QStringLiteral("&Enregistrer"));
    auto* fenetre = new QVBoxLayout(this);
    fenetre->addWidget(SST_cor, 1);
    fenetre->addLayout(foundation::Rangee_boutons({BUT_enregistrer, BUT_abandon}));
    fenetre->addSpacing(14);
    resize(560, 460);
    foundation::Ajoute_titre_forme(this);

    for (int i = 0; i < 2; ++i) {
        Grille* g = GRD_cor[size_t(i)];
        connect(g, &Grille::Click, this, [this, i] { Clic_cellule(i); });
        // Keys take the same path as clicks, so a key pressed on a "Tr" cell toggles it.
        connect(g, &Grille::Touche_pressee, this, [this, i](int& code) {
            code = 0;  // the key opens the box on the current cell but is not typed into it
            Clic_cellule(i);
        });
        auto* boite = TXT_texte[size_t(i)];
        // Leaving the box by any other way, such as clicking elsewhere, keeps the typed text; only
        // Esc drops it.
        connect(boite, &foundation::Zone_saisie::Focus_perdu, this, [this, i] { Fin_edition(i, false); });
        connect(boite, &foundation::Zone_saisie::Touche_pressee, this, [this, i](int& code) {
            if (code == foundation::touche_echap) {
                code = 0;
                Fin_edition(i, true);
            } else if (code == foundation::touche_entree) {
                code = 0;
                Fin_edition(i, false);
            }
        });
    }
    connect(BUT_enregistrer, &QPushButton::clicked, this, [this] { Enregistrer(); });
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { reject(); });
}

void FRM_tables_cor::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Filling again at a later showing would overwrite edits not yet saved.
    if (foundation::Premier_affichage(this)) Active();
}

void FRM_tables_cor::Active() {
    foundation::Sablier sablier;
    const auto comptees = [](const std::vector<Type_ligne_cor>& table, int nombre) {
        return std::vector<Type_ligne_cor>(table.begin(), table.begin() + std::clamp(nombre, 0, int(table.size())));
    };
    Remplit_grille_cor(*GRD_cor[0], comptees(table_cor_nu, nb_table_cor_nu));
    Remplit_grille_cor(*GRD_cor[1], comptees(table_cor_mp, nb_table_cor_mp));
    // The snapshots come after the filling, so that a freshly opened window counts as unchanged.
    for (int i = 0; i < 2; ++i) foundation::Copie_grille_controle(*GRD_cor[size_t(i)], GRD_controle[size_t(i)]);
}

void FRM_tables_cor::Clic_cellule(int i) {
    Grille& g = *GRD_cor[size_t(i)];
    // Must come before the fields below are set: they still name the cell that the open box
    // belongs to, and its text would otherwise land in the new cell.
    if (onglet_edite >= 0) Fin_edition(onglet_edite, false);
    const int ligne = g.Ligne(), colonne = g.Colonne();
    // The header row and the number column cannot be edited.
    if (ligne < 1 || colonne < 1) return;
    ligne_editee = ligne;
    colonne_editee = colonne;
    texte_cellule = g.Texte(ligne, colonne);
    // The toggle writes straight to the grid and leaves onglet_edite at -1, so there is no edit to
    // finish afterwards.
    if (colonne == colonne_cor_transfert) {
        g.Fixe_texte(ligne, colonne, Bascule_transfert(texte_cellule));
        return;
    }
    auto* boite = TXT_texte[size_t(i)];
    onglet_edite = i;
    foundation::Place_sur_cellule(boite, g, ligne, colonne);
    boite->Fixe_texte(texte_cellule);
    boite->show();
    boite->raise();
    boite->setFocus();
}

void FRM_tables_cor::Fin_edition(int i, bool abandon) {
    if (onglet_edite != i) return;
    // Cleared before the box is hidden: hiding a box that has the focus can raise Focus_perdu,
    // which calls this method again, and the test above then stops it.
    onglet_edite = -1;
    auto* boite = TXT_texte[size_t(i)];
    // Esc puts the old text into the box, so that the line below serves both outcomes.
    if (abandon) boite->Fixe_texte(texte_cellule);
    GRD_cor[size_t(i)]->Fixe_texte(ligne_editee, colonne_editee, boite->Texte());
    boite->hide();
    GRD_cor[size_t(i)]->setFocus();
}

bool FRM_tables_cor::Enregistrer() {
    if (onglet_edite >= 0) Fin_edition(onglet_edite, false);
    // Done before the comparison below, so that the dropped row counts as a change and is not
    // written.
    Retire_derniere_ligne_sans_nom(*GRD_cor[1]);
    struct Table {
        std::vector<Type_ligne_cor>* lignes;
        int16_t* nombre;
        QString nom, nom_ast;
        Genre_table_cor genre;
    };
    const Table tables[] = {{&table_cor_nu, &nb_table_cor_nu, usine.NOM_TABLE_COR_NU,
                             Nom_table_cor_ast(usine.NOM_TABLE_COR_NU), Genre_table_cor::Nutriments},
                            {&table_cor_mp, &nb_table_cor_mp, usine.NOM_TABLE_COR_MP,
                             Nom_table_cor_ast(usine.NOM_TABLE_COR_MP), Genre_table_cor::Matieres}};
    for (int i = 0; i < 2; ++i) {
        Grille& g = *GRD_cor[size_t(i)];
        // An unchanged table is passed over entirely: its files are not rewritten, and a missing
        // file name does not matter.
        if (!foundation::Grille_modifiee(g, GRD_controle[size_t(i)])) continue;
        const Table& t = tables[i];
        const std::vector<Type_ligne_cor> lignes = Lignes_grille_cor(g);
        QString erreur;
        if (t.nom.isEmpty()) {
            platform::MsgBox(QStringLiteral("Aucun nom de fichier n'est donné pour la table des ") +
                                 (i == 0 ? QStringLiteral("nutriments") : QStringLiteral("matières premières")) +
                                 QStringLiteral(" : rien n'est enregistré."),
                             platform::Boutons::Ok, platform::Icone::Exclamation);
            return false;
        }
        // The table in memory changes only once both files are written; on failure it keeps its
        // old rows and the window stays open with the edits.
        if (!Ecrit_fichier_table_cor(Chemin_table_cor(t.nom),
                                     t.nom_ast.isEmpty() ? QString() : Chemin_table_cor(t.nom_ast), t.genre, lignes,
                                     erreur)) {
            platform::MsgBox(erreur, platform::Boutons::Ok, platform::Icone::Critique);
            return false;
        }
        *t.lignes = lignes;
        *t.nombre = int16_t(lignes.size());
        // With a new snapshot, a table already saved is not written again, nor asked about by
        // reject, if the other one then fails and the window stays open.
        foundation::Copie_grille_controle(g, GRD_controle[size_t(i)]);
    }
    accept();
    return true;
}

void FRM_tables_cor::reject() {
    // Text still in an open box goes to the grid first, so that it counts as a change in the
    // comparison.
    if (onglet_edite >= 0) Fin_edition(onglet_edite, false);
    const bool change = foundation::Grille_modifiee(*GRD_cor[0], GRD_controle[0]) ||
                        foundation::Grille_modifiee(*GRD_cor[1], GRD_controle[1]);
    // Any answer but yes keeps the window open. Abandoning has nothing to restore, as the edits
    // never reached the tables in memory.
    if (change && platform::MsgBox(QStringLiteral("Voulez-vous abandonner les changements ?"),
                                   platform::Boutons::OuiNon) != platform::Reponse::Oui)
        return;
    QDialog::reject();
}

}  // namespace factories
