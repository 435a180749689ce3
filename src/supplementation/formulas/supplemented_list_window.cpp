/*
 * Builds a modal window around one grid of supplemented formulas and fills it from the catalogue.
 * The tag given at construction picks the current or the archived list, and with it the title, the
 * first column and whether the "last month" box shows. The grid is filled when the window is shown
 * and again at a click on the box, each time by a full reread. Row 0 holds the headers, so
 * refilling cuts the grid back to one row and appends the rest.
 */
#include "supplementation/formulas/supplemented_list_window.h"

#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/system/clock.h"
#include "platform/ui/messages.h"
#include "supplementation/catalogue/catalogue.h"
#include "supplementation/formulas/supplementation_formulas.h"

namespace supplementation {

// The tag is stored in the initializer list because Archive(), which reads it, is called from the
// title onwards.
FRM_liste_formules_supplementees::FRM_liste_formules_supplementees(const QString& tag_, QWidget* parent)
    : QDialog(parent), tag(tag_) {
    using namespace foundation;
    setObjectName(QStringLiteral("FRM_liste_formules_supplementees"));
    setWindowTitle(Archive() ? QStringLiteral("Liste des formules supplémentées archivées")
                             : QStringLiteral("Liste des formules supplémentées en cours"));
    setModal(true);
    CHK_recent = Cree_case(this, QStringLiteral("CHK_recent"), QStringLiteral("Uniquement du mois dernier"));
    CHK_recent->setChecked(true);
    // Hidden for the current list but left ticked, so Remplit still passes true for it there.
    CHK_recent->setVisible(Archive());
    GRD_form = new Grille(this, QStringLiteral("GRD_form"));
    auto& g = *GRD_form;
    g.Fixe_nb_colonnes(7);
    g.Fixe_nb_lignes(1);
    g.Fixe_colonnes_fixes(0);
    const char* entetes[] = {
        Archive() ? "Date Arch" : "Date Créat", "Code G", "Code U", "Code Ubase", "Code Gbase", "Suppl", "Nom"};
    // A little wider than the old control's twips, so that codes of 10 characters and the headers
    // fit today's fonts.
    const int largeurs[] = {Archive() ? 2300 : 1500, 1500, 1500, 1500, 1500, 900, 6000};
    int largeur = 0;
    for (int c = 0; c < 7; ++c) {
        g.Fixe_texte(0, c, QString::fromUtf8(entetes[c]));
        g.Fixe_largeur_colonne(c, largeurs[c]);
        largeur += largeurs[c];
    }
    // The column widths are in twips and add up to 14400 for the current list and 15200 for the
    // archived one; the scroll bar and frame are added in pixels so that all seven columns fit
    // without scrolling sideways.
    g.setMinimumWidth(Twips_en_pixels(largeur) + g.verticalScrollBar()->sizeHint().width() + 2 * g.frameWidth() + 2);
    g.setMinimumHeight(360);
    auto* aide = new QLabel(QStringLiteral("<Ctrl>+<C> pour tout copier dans le presse papier"), this);
    BUT_quitter = Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));
    auto* tout = new QVBoxLayout(this);
    tout->addWidget(CHK_recent);
    tout->addWidget(GRD_form, 1);
    tout->addWidget(aide);
    tout->addLayout(Rangee_boutons({BUT_quitter}));
    tout->addSpacing(14);
    Ajoute_titre_forme(this);
    resize(sizeHint());
    Garde_centree(this);

    Sur_clic(CHK_recent, [this] { Remplit(); });
    connect(GRD_form, &Grille::Touche_enfoncee, this, [this](int& code, int majuscules) {
        if (code == 'C' && (majuscules & majuscule_ctrl) != 0) {
            // The key code comes by reference; zeroing it tells the grid that the key has been
            // dealt with.
            code = 0;
            Copie_presse_papier(*GRD_form, true);
        }
    });
    connect(GRD_form, &Grille::Souris_enfoncee, this, [this](int bouton, int, int x, int y) {
        int ligne = -1, colonne = -1;
        Renvoie_cellule_souris(*GRD_form, x, y, ligne, colonne);
        // Only a left click on row 0 sorts; the -1 starting values keep a click that finds no cell
        // from sorting.
        if (bouton == 1 && ligne == 0 && colonne >= 0) Tri_grille(*GRD_form, colonne);
    });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { accept(); });
}

void FRM_liste_formules_supplementees::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Remplit();
}

// The old rows go before the read, so a failed read leaves the headers alone under the error
// message.
void FRM_liste_formules_supplementees::Remplit() {
    foundation::Sablier sablier;
    auto& g = *GRD_form;
    g.Fixe_nb_lignes(1);
    QString erreur;
    const auto lignes = Lit_liste_supplementees(Archive(), CHK_recent->isChecked(), platform::Aujourdhui(), erreur);
    if (!lignes) {
        platform::MsgBox(QStringLiteral("Impossible de lire les formules supplémentées : ") + erreur,
                         platform::Boutons::Ok, platform::Icone::Critique);
        return;
    }
    // Redrawing is suspended only after the read has succeeded, so the early return above cannot
    // leave the grid frozen.
    g.Fixe_redessin(false);
    for (const Ligne_liste_supplementees& l : *lignes) g.Ajoute_ligne(l);
    g.Fixe_redessin(true);
}

// Returns without opening anything when the catalogue is not accessible; otherwise blocks until
// the window is closed.
void Ouvre_liste_formules_supplementees(QWidget* parent, bool archive) {
    if (!Catalogue_accessible()) return;
    FRM_liste_formules_supplementees fenetre(archive ? QStringLiteral("ARCHIVE") : QString(), parent);
    fenetre.exec();
}

}  // namespace supplementation
