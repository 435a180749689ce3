/*
 * Lists the waiting formula versions in a grid, lets the user mark them and stamps the marked ones
 * with today's date. The choice lives in the grid alone, as an "X" in column 4. Row 0 holds the
 * headings, and row r shows versions[r - 1], so Liste refills the grid and `versions` together.
 * Every change of marks ends in Montre_valider, which shows the validation button only while
 * something is marked.
 */
#include "transfer/validation_dates/validation_dates_window.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "foundation/databases/connections.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/system/clock.h"
#include "platform/ui/messages.h"

namespace transfer {

FRM_formules_velsort::FRM_formules_velsort(QWidget* parent) : QDialog(parent) {
    using namespace foundation;
    setObjectName(QStringLiteral("FRM_formules_velsort"));
    setWindowTitle(QStringLiteral("Formules en attente de mise en place usine"));
    setModal(true);

    GRD_formule = new Grille(this, QStringLiteral("GRD_formule"));
    // The sum, 5600 twips, repeats the column widths set in Liste; a width changed there has to be
    // changed here too.
    GRD_formule->setMinimumWidth(Twips_en_pixels(600 + 1000 + 600 + 3000 + 400) + 40);
    GRD_formule->setMinimumHeight(320);
    BUT_tout = Cree_bouton(this, QStringLiteral("BUT_tout"), QStringLiteral("Tout sélectionner"));
    BUT_rien = Cree_bouton(this, QStringLiteral("BUT_rien"), QStringLiteral("Ne rien sélectionner"));
    BUT_valider = Cree_bouton(this, QStringLiteral("BUT_valider"), QStringLiteral("&Valider"));
    BUT_abandon = Cree_bouton(this, QStringLiteral("BUT_abandon"), QStringLiteral("&Abandon"));
    Garde_place_cachee(GRD_formule);
    Garde_place_cachee(BUT_valider);

    auto* selection = new QHBoxLayout;
    selection->addWidget(BUT_tout);
    selection->addWidget(BUT_rien);
    selection->addStretch();
    auto* tout = new QVBoxLayout(this);
    tout->addWidget(GRD_formule, 1);
    tout->addLayout(selection);
    tout->addLayout(Rangee_boutons({BUT_valider, BUT_abandon}));
    tout->addSpacing(14);
    resize(560, 480);
    Ajoute_titre_forme(this);

    connect(GRD_formule, &Grille::Click, this, [this] { Clic_cellule(GRD_formule->Ligne(), GRD_formule->Colonne()); });
    connect(BUT_tout, &QPushButton::clicked, this, [this] { Selectionne(true); });
    connect(BUT_rien, &QPushButton::clicked, this, [this] { Selectionne(false); });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { reject(); });
}

void FRM_formules_velsort::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Listed when the window opens and after each stamping; shown again from the task bar, the
    // versions chosen stay chosen.
    if (foundation::Premier_affichage(this)) Liste();
}

void FRM_formules_velsort::Liste() {
    foundation::Sablier sablier;
    GRD_formule->Fixe_redessin(false);
    // Cuts the grid back to its heading row before the new rows are added; otherwise a second
    // listing would follow the rows of the first.
    GRD_formule->Fixe_nb_lignes(1);
    GRD_formule->Fixe_nb_colonnes(5);
    const QStringList entetes = {"N°", "Code", "Ver", "Nom", "Ok"};
    const int largeurs[] = {600, 1000, 600, 3000, 400};
    for (int c = 0; c < 5; ++c) {
        GRD_formule->Fixe_texte(0, c, entetes[c]);
        GRD_formule->Fixe_largeur_colonne(c, largeurs[c]);
    }
    GRD_formule->Fixe_alignement_colonne(3, int(Qt::AlignLeft | Qt::AlignVCenter));
    foundation::Ajuste_largeur_grille(*GRD_formule);
    // A failed reading has already shown its message and is then treated like an empty list: the
    // grid is hidden.
    versions = Liste_versions_en_attente(foundation::AdoConnectionDest).value_or(std::vector<Version_en_attente>{});
    // Four texts for five columns: the "Ok" cell is left unfilled, so no version starts out
    // chosen.
    for (size_t k = 0; k < versions.size(); ++k)
        GRD_formule->Ajoute_ligne({QString::number(k + 1), versions[k].article, versions[k].version, versions[k].nom});
    GRD_formule->Fixe_redessin(true);
    GRD_formule->setVisible(!versions.empty());
    // New rows carry no mark, so the button is hidden without looking through them.
    BUT_valider->setVisible(false);
}

// Has to be called after each change of marks, as the button does not follow the cells by itself.
void FRM_formules_velsort::Montre_valider() {
    bool choisie = false;
    for (int r = 1; r <= GRD_formule->Derniere_ligne(); ++r)
        if (GRD_formule->Texte(r, 4) == QStringLiteral("X")) choisie = true;
    BUT_valider->setVisible(choisie);
}

void FRM_formules_velsort::Clic_cellule(int ligne, int colonne) {
    // Only the "Ok" column of a version's row toggles. Without the lower bound a click on the
    // heading would replace its "Ok" by an "X".
    if (colonne == 4 && ligne >= 1 && ligne <= GRD_formule->Derniere_ligne())
        GRD_formule->Fixe_texte(ligne, 4,
                                GRD_formule->Texte(ligne, 4) == QStringLiteral("X") ? QString() : QStringLiteral("X"));
    Montre_valider();
}

void FRM_formules_velsort::Selectionne(bool tout) {
    for (int r = 1; r <= GRD_formule->Derniere_ligne(); ++r)
        GRD_formule->Fixe_texte(r, 4, tout ? QStringLiteral("X") : QString());
    Montre_valider();
}

// The confirmation comes before anything is gathered, since nothing in this window takes a stamp
// back.
void FRM_formules_velsort::Valider() {
    if (platform::MsgBox(
            QStringLiteral("Etes-vous sûr de vouloir marquer ces formules comme 'déjà envoyées' et ne plus "
                           "pouvoir les intégrer en usine ?"),
            platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return;
    std::vector<Version_en_attente> choisies;
    // Code and version are read back from the grid, the name from `versions`: row 3 takes
    // versions[2]. The second bound keeps that index within the vector should the grid have more
    // rows.
    for (int r = 1; r <= GRD_formule->Derniere_ligne() && size_t(r) <= versions.size(); ++r)
        if (GRD_formule->Texte(r, 4) == QStringLiteral("X"))
            choisies.push_back({GRD_formule->Texte(r, 1).trimmed(), GRD_formule->Texte(r, 2), versions[r - 1].nom});
    // A refused stamping keeps the choices on screen, after its message.
    if (!Valide_versions_usine(foundation::AdoConnectionDest, choisies, platform::Aujourdhui())) return;
    // Also reached when no version was found to stamp, as a count of 0 is still a value and only a
    // failure returns early. The new listing drops the stamped versions and clears the marks.
    Liste();
}

}  // namespace transfer
