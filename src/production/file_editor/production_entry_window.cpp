/*
 * Runs the modal grid window in which a factory file is typed over, and the two menu entries that
 * first ask for a file: one opens the window, the other redates the file without it. The window
 * holds no rule on the data itself: it routes keys, cell exits and buttons to the functions of
 * production_entry.h, which work on the grid. Three things pass from loading to each save: the
 * grid, its snapshot GRD_controle, which tells whether anything changed, and `lu`, the bytes the
 * file must still hold to be written over. A typed day has to be settled before a save, a paste or
 * a new row uses it.
 */
#include "production/file_editor/production_entry_window.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "factories/record/factory_record.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/keys.h"
#include "platform/system/clock.h"
#include "platform/ui/messages.h"
#include "production/file_editor/file_choice_window.h"
#include "production/file_editor/production_entry.h"

namespace production {

namespace {

namespace col = colonnes_fichier;
using foundation::Cree_bouton;


// The longest text each column shows, which widens it past its width in twips on this screen's font.
const char* const textes_les_plus_longs[col::nombre] = {"0000", "000000", "", "Ver", "00/00/0000", "000000.0"};

// Files whose lines follow the FRMM layout: those of a factory that drops FRMM files.
bool Fichiers_frmm() {
    // FRMM is reached by two settings: directly as the format, or as the text layout under
    // "TEXTE". The text layout alone does not count: with any other main format it is ignored.
    const auto& u = factories::usine;
    return u.FORMAT_RECUP_USINE == QLatin1String("FRMM") ||
           (u.FORMAT_RECUP_USINE == QLatin1String("TEXTE") && u.FORMAT_RECUP_TEXTE_USINE == QLatin1String("FRMM"));
}

}  // namespace

FRM_saisie::FRM_saisie(const QString& chemin_, bool code_usine_, QWidget* parent)
    : QDialog(parent), chemin(chemin_), code_usine(code_usine_) {
    // The order matters: Construit creates the grid that Affiche_fichier prepares and fills, and
    // the widening starts from the widths that preparation set.
    Construit();
    Affiche_fichier(*GRD_saisie, GRD_controle, chemin, code_usine, lu);
    Elargit_colonnes();
    GRD_saisie->setFocus();
}

// Widths only grow, so running this again after each save is harmless. A column of width 0 is
// skipped, which keeps the hidden line rank hidden. For example, a longest text of 28 pixels asks
// for 28 + 16 = 44 pixels, or 660 twips at 96 dots per inch; a column already wider keeps its
// width.
void FRM_saisie::Elargit_colonnes() {
    for (int c = 0; c < col::nombre; ++c) {
        const int twips = GRD_saisie->Largeur_colonne(c);
        if (twips > 0)
            GRD_saisie->Fixe_largeur_colonne(
                c, std::max(twips, foundation::Pixels_en_twips(GRD_saisie->fontMetrics().horizontalAdvance(
                                                                   QLatin1String(textes_les_plus_longs[c])) +
                                                               16)));
    }
}

void FRM_saisie::Construit() {
    setObjectName(QStringLiteral("FRM_saisie"));
    setWindowTitle(QStringLiteral("Saisie fabrication en usine"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* tout = new QVBoxLayout(this);
    FRA_saisie = foundation::Cree_cadre(this, QStringLiteral("FRA_saisie"), QString());
    auto* h = new QHBoxLayout(FRA_saisie);
    GRD_saisie = new foundation::Grille(this, QStringLiteral("GRD_saisie"));
    GRD_saisie->setToolTip(QStringLiteral("Ici, saisissez les quantités en kilos !"));
    GRD_saisie->setMinimumSize(420, 420);
    h->addWidget(GRD_saisie, 1);
    BUT_increment_date = Cree_bouton(this, QStringLiteral("BUT_increment_date"),
                                     QStringLiteral("Incrémenter la date à partir de ce point"));
    BUT_decrement_date = Cree_bouton(this, QStringLiteral("BUT_decrement_date"),
                                     QStringLiteral("Décrémenter la date à partir de ce point"));
    BUT_enregistrer_quitter =
        Cree_bouton(this, QStringLiteral("BUT_enregistrer_quitter"), QStringLiteral("&Enregistrer"));
    BUT_enregistrer = Cree_bouton(this, QStringLiteral("BUT_enregistrer"), QStringLiteral("&Enregistrement rapide"));
    h->addLayout(foundation::Colonne_boutons({BUT_increment_date, BUT_decrement_date},
                                             {BUT_enregistrer_quitter, BUT_enregistrer}));
    tout->addWidget(FRA_saisie, 1);
    BUT_quitter = Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));
    tout->addLayout(foundation::Rangee_boutons({BUT_quitter}));
    tout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed border

    foundation::Grille* g = GRD_saisie;
    // The key code comes by reference, so that Touche can set it to 0 for a key it has used up
    // itself.
    connect(g, &foundation::Grille::Touche_pressee, this, [this](int& code) { Touche(code); });
    connect(g, &foundation::Grille::Touche_enfoncee, this,
            [this](int& code, int majuscules) { Touche_enfoncee(code, majuscules); });
    connect(g, &foundation::Grille::Cellule_quittee, this,
            [this](int ligne, int colonne) { Quitte_cellule(ligne, colonne); });
    connect(BUT_increment_date, &QPushButton::clicked, this,
            [this] { Decale_dates_fichier(*GRD_saisie, GRD_saisie->Ligne(), 1); });
    connect(BUT_decrement_date, &QPushButton::clicked, this,
            [this] { Decale_dates_fichier(*GRD_saisie, GRD_saisie->Ligne(), -1); });
    // Closes only after a successful save; on a failure the window stays open with the grid as the
    // save left it. The flag goes up before accept(), so that a later reject() would ask nothing.
    connect(BUT_enregistrer_quitter, &QPushButton::clicked, this, [this] {
        if (Enregistre_ecran(false)) {
            fermeture = true;
            accept();
        }
    });
    connect(BUT_enregistrer, &QPushButton::clicked, this, [this] { Enregistre_ecran(true); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { Quitte(); });
    foundation::Ajoute_titre_forme(this);
    foundation::Garde_centree(this);
}

bool FRM_saisie::Enregistre_ecran(bool rapport) {
    // A day refused as its cell is left has been told: the save stops there.
    if (!Regle_cellule_courante()) return false;
    // What is saved is done with: Escape no longer gives it up.
    GRD_saisie->Fixe_saisie_en_cours(false);
    const bool ok =
        Enregistre_fichier(*GRD_saisie, GRD_controle, chemin, code_usine, rapport, platform::Aujourdhui(), lu);
    // A file the factory changed meanwhile may have been read again, the grid prepared anew: its
    // columns take again the widths this screen's font needs.
    Elargit_colonnes();
    return ok;
}

// The question comes only when the grid differs from its snapshot, so leaving straight after a
// successful save is silent. Any answer but yes keeps the window open.
void FRM_saisie::Quitte() {
    if (foundation::Grille_modifiee(*GRD_saisie, GRD_controle) &&
        platform::MsgBox(QStringLiteral("Voulez-vous abandonner les changements effectués ?"),
                         platform::Boutons::OuiNon) != platform::Reponse::Oui)
        return;
    fermeture = true;
    QDialog::reject();
}

// Qt brings Escape and the title bar's close button here, so they meet the same question as the
// Quitter button. Once `fermeture` is set the base class closes at once, without going through
// Quitte again.
void FRM_saisie::reject() {
    if (fermeture) {
        QDialog::reject();
        return;
    }
    Quitte();
}

void FRM_saisie::Touche(int& code) {
    if (code == foundation::touche_ctrl_c) {
        code = 0;
        foundation::Copie_presse_papier(*GRD_saisie, false);
        return;
    }
    if (code == foundation::touche_ctrl_v) {
        // Cleared before the day is checked, so the key is used up even when a refused day stops
        // the paste.
        code = 0;
        // The cell being typed in obeys its rules first: the paste starts from a settled grid.
        if (!Regle_cellule_courante()) return;
        if (const auto texte = foundation::Lit_presse_papier())
            Colle_fichier(*GRD_saisie, *texte, code_usine, platform::Aujourdhui());
        return;
    }
    if (code == foundation::touche_entree) {
        // The day obeys its rule before a new row copies it; the move tells the cell left.
        Regle_cellule_courante();
        // Reached even when the day was refused: the cell then has its former content back, and
        // that is what a new row copies.
        Entree_fichier(*GRD_saisie);
        return;
    }
    Saisit_fichier(*GRD_saisie, code, code_usine);
}

// The modifier keys are ignored, and Delete acts on the whole current row, not on the text of the
// cell.
void FRM_saisie::Touche_enfoncee(int& code, int) {
    if (code != foundation::touche_suppr) return;
    code = 0;
    Supprime_ligne_fichier(*GRD_saisie);
}

// Only the day column has a rule on leaving; any other cell is accepted unread. In 2025, "12/03"
// is completed to "12/03/2025" and accepted, while a text that is no date gives a message, then
// the beep and false.
bool FRM_saisie::Quitte_cellule(int ligne, int colonne) {
    const bool accepte = colonne != col::date || Quitte_date_fichier(*GRD_saisie, ligne, platform::Aujourdhui());
    if (!accepte) QApplication::beep();
    return accepte;
}

// Applies the leaving rule while the cursor is still in the cell, for actions that do not move it
// first.
bool FRM_saisie::Regle_cellule_courante() {
    return Quitte_cellule(GRD_saisie->Ligne_entree(), GRD_saisie->Colonne_entree());
}

void Visualise_fichier(QWidget* parent) {
    const QString chemin = Choisit_fichier_recup(parent);
    if (chemin.isEmpty()) return;
    FRM_saisie saisie(chemin, factories::usine.SAISIE_CODE_USINE, parent);
    saisie.exec();
}

// Here the file's layout matters: the flag decides whether columns 2-7 of the lines take the new
// day. An empty path means no file was chosen, and nothing is touched.
void Change_dates(QWidget* parent) {
    const QString chemin = Choisit_fichier_recup(parent);
    if (chemin.isEmpty()) return;
    Change_dates_fichier(chemin, Fichiers_frmm());
}

}  // namespace production
