/*
 * Builds and runs the two-tab QUAMBEL window, where tab 0 chooses raw materials and tab 1
 * formulas, each beside a nutrient grid. The two nutrient grids show one shared choice, so ticks
 * and sorts are carried from one to the other. The first showing loads the grids and keeps control
 * copies, used to detect changes and to restore the grids on abandon. Valider stores the ticks and
 * updates the lists held in factories; Transferer goes through it first when the tab has changed,
 * then has the file written and mailed.
 */
#include "formats/feed_system/quambel_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"

namespace formats {

using foundation::Grille;

namespace {

// Has to stay equal to Colonne_ok for the nutrient grid, which has no version column.
const int colonne_nut_ok = 4;

// The sum is in twips, 1440 to the inch, like the widths set by Prepare_grille_quambel; the caller
// converts it to pixels.
int Largeur_colonnes(const Grille& grille) {
    int twips = 0;
    for (int c = 0; c < grille.Nb_colonnes(); ++c) twips += grille.Largeur_colonne(c);
    return twips;
}

QLabel* Titre(QWidget* parent, const QString& texte) {
    auto* l = new QLabel(texte, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}  // namespace

FRM_quambel::FRM_quambel(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_quambel"));
    setWindowTitle(QStringLiteral("Quambel"));
    setModal(true);
    // The customised title bar has no close button. The window is left by the Abandon button or by
    // Escape, and both end in Abandon().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    TXT_email_QUAMBEL = foundation::Cree_zone(this, QStringLiteral("TXT_email_QUAMBEL"), 50);
    TAB_onglets = new QTabWidget(this);
    TAB_onglets->setObjectName(QStringLiteral("TAB_onglets"));
    const QStringList tris = {QStringLiteral("Tri par nom"), QStringLiteral("Tri par code"),
                              QStringLiteral("Tri par séquence")};
    // Index 0 is the raw materials tab and 1 the formulas tab. The same index runs through the
    // grids, control copies, buttons and handlers, so the order of the tabs cannot change alone.
    for (int i = 0; i < 2; ++i) {
        auto* onglet = new QWidget(TAB_onglets);
        GRD_mp[i] = new Grille(onglet, foundation::Nom_element(QStringLiteral("GRD_mp"), i));
        GRD_nut[i] = new Grille(onglet, foundation::Nom_element(QStringLiteral("GRD_nut"), i));
        auto* tri_mp = new QHBoxLayout;
        auto* tri_nut = new QHBoxLayout;
        OPT_tri_mp[i] =
            foundation::Cree_options<3>(onglet, foundation::Nom_element(QStringLiteral("OPT_tri_mp"), i), tris, tri_mp);
        OPT_tri_nut[i] = foundation::Cree_options<3>(onglet, foundation::Nom_element(QStringLiteral("OPT_tri_nut"), i),
                                                     tris, tri_nut);
        CHK_selection[i] = foundation::Cree_case(onglet, foundation::Nom_element(QStringLiteral("CHK_selection"), i),
                                                 QStringLiteral("N'afficher que les données sélectionnées"));
        BUT_valider[i] = foundation::Cree_bouton(onglet, foundation::Nom_element(QStringLiteral("BUT_valider"), i),
                                                 QStringLiteral("&Valider"));
        BUT_transferer[i] = foundation::Cree_bouton(
            onglet, foundation::Nom_element(QStringLiteral("BUT_transferer"), i), QStringLiteral("&Transférer"));
        auto* grilles = new QGridLayout;
        grilles->addWidget(Titre(onglet, i == 0 ? QStringLiteral("Liste des matières premières QUAMBEL")
                                                : QStringLiteral("Liste des formules QUAMBEL")),
                           0, 0);
        grilles->addWidget(Titre(onglet, QStringLiteral("Liste des nutriments QUAMBEL")), 0, 1);
        grilles->addWidget(GRD_mp[i], 1, 0);
        grilles->addWidget(GRD_nut[i], 1, 1);
        grilles->addLayout(tri_mp, 2, 0);
        grilles->addLayout(tri_nut, 2, 1);
        grilles->setRowStretch(1, 1);
        auto* bas = new QHBoxLayout;
        bas->addWidget(CHK_selection[i]);
        bas->addStretch();
        bas->addWidget(BUT_valider[i]);
        bas->addWidget(BUT_transferer[i]);
        auto* l = new QVBoxLayout(onglet);
        l->addLayout(grilles, 1);
        l->addLayout(bas);
        TAB_onglets->addTab(onglet, i == 0 ? QStringLiteral("Matières premières") : QStringLiteral("Formules"));
        // The columns must exist before the fixed widths are worked out just below. At this point
        // the grids hold only their header; the data comes at the first showing.
        Prepare_grille_quambel(*GRD_mp[i], Type_mp(i));
        Prepare_grille_quambel(*GRD_nut[i], Grille_quambel::Nutriments);
        // Each grid as wide as its columns, on either tab (a tab not shown has no geometry yet for
        // the fitting of the loading): no column cut, no room lost beside the other grid.
        for (Grille* g : {GRD_mp[i], GRD_nut[i]}) {
            // The nutrient columns add up to 600 + 3100 + 1000 + 700 + 300 = 5700 twips, or 380
            // pixels at 96 dpi. The scroll bar and both frame edges are added, so that a long list
            // does not cover the last column.
            g->setFixedWidth(foundation::Twips_en_pixels(Largeur_colonnes(*g)) +
                             g->verticalScrollBar()->sizeHint().width() + 2 * g->frameWidth() + 2);
        }
        // Column 2 holds nothing: it takes the spare width, which keeps the two grids side by side
        // at their fixed sizes.
        grilles->setColumnStretch(2, 1);
    }
    BUT_abandon = foundation::Cree_bouton(this, QStringLiteral("BUT_abandon"), QStringLiteral("&Abandon"));

    auto* courriel = new QHBoxLayout;
    courriel->addWidget(new QLabel(QStringLiteral("Email QUAMBEL :"), this));
    courriel->addWidget(TXT_email_QUAMBEL, 1);
    auto* fenetre = new QVBoxLayout(this);
    fenetre->addLayout(courriel);
    fenetre->addWidget(TAB_onglets, 1);
    fenetre->addLayout(foundation::Rangee_boutons({BUT_abandon}));
    fenetre->addSpacing(14);
    resize(960, 600);
    foundation::Ajoute_titre_forme(this);

    for (int i = 0; i < 2; ++i) {
        // The index is captured by value, since the loop variable is gone by the time a button is
        // pressed.
        connect(BUT_valider[i], &QPushButton::clicked, this, [this, i] { Valider(i); });
        connect(BUT_transferer[i], &QPushButton::clicked, this, [this, i] { Transferer(i); });
        // The signal is clicked, which setChecked does not emit: Affiche_selection can therefore
        // set both boxes without calling itself again.
        connect(CHK_selection[i], &QCheckBox::clicked, this, [this, i] { Affiche_selection(i); });
        for (int t = 0; t < 3; ++t) {
            // Column 0 is the row number, so the three choices map to columns 1 to 3.
            const int colonne = t + 1;  // name, code, sequence
            connect(OPT_tri_mp[i][t], &QRadioButton::clicked, this, [this, i, colonne] { Trie(i, false, colonne); });
            connect(OPT_tri_nut[i][t], &QRadioButton::clicked, this, [this, i, colonne] { Trie(i, true, colonne); });
        }
        // Ticks in this grid are made by dragging: the press notes the starting row, and the
        // release toggles the whole range. A plain click is a range of one row.
        connect(GRD_mp[i], &Grille::Souris_enfoncee, this, [this, i](int bouton, int, int x, int y) {
            int ligne = 0, colonne = 0;
            foundation::Renvoie_cellule_souris(*GRD_mp[i], x, y, ligne, colonne);
            // -1 means that no drag is under way. A press with another button, or outside the tick
            // column, cancels whatever was noted before.
            ligne_enfoncee[i] = bouton == 1 && colonne == Colonne_ok(Type_mp(i)) ? ligne : -1;
        });
        connect(GRD_mp[i], &Grille::Souris_relachee, this, [this, i](int bouton, int, int x, int y) {
            if (bouton != 1 || ligne_enfoncee[i] < 0) return;
            int ligne = 0, colonne = 0;
            foundation::Renvoie_cellule_souris(*GRD_mp[i], x, y, ligne, colonne);
            // Released outside the tick column, the drag toggles nothing; the start row is
            // forgotten either way.
            if (colonne == Colonne_ok(Type_mp(i)))
                Bascule_lignes_quambel(*GRD_mp[i], Type_mp(i), ligne_enfoncee[i], ligne);
            ligne_enfoncee[i] = -1;
        });
        // Nutrients are toggled one at a time, through a function that updates both tabs and
        // protects dry matter, and so have no dragging.
        connect(GRD_nut[i], &Grille::Click, this, [this, i] {
            if (GRD_nut[i]->Colonne() == colonne_nut_ok) Bascule_nutriment(GRD_nut[i]->Ligne());
        });
        connect(GRD_nut[i], &Grille::Touche_pressee, this, [this, i](int& code) {
            if (code == 3) foundation::Copie_presse_papier(*GRD_nut[i], false);  // Ctrl+C
        });
    }
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { Abandon(); });
    TAB_onglets->setCurrentIndex(0);
}

void FRM_quambel::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Loading waits for the showing, and a window shown again comes back through here; Rafraichir
    // decides whether there is work to do.
    Active();
}

void FRM_quambel::Active() {
    if (!Rafraichir) return;
    foundation::Sablier sablier;
    TXT_email_QUAMBEL->setText(factories::usine.EMAIL_QUAMBEL);
    // Opening the factory makes the choice tables; a base reached another way may still lack them.
    if (foundation::OraDatabaseOrig) foundation::Verifie_existence_tables_QUAMBEL(foundation::OraDatabaseOrig);
    // A single row is the header alone, so only a grid without data is loaded. Rows already
    // present keep their ticks.
    if (GRD_mp[0]->Nb_lignes() <= 1) Charge_matieres_quambel(*GRD_mp[0]);
    if (GRD_mp[1]->Nb_lignes() <= 1) Charge_formules_quambel(*GRD_mp[1]);
    if (GRD_nut[0]->Nb_lignes() <= 1) {
        Charge_nutriments_quambel(*GRD_nut[0], Lit_sequences_quambel());
        // The second tab receives a copy rather than a query of its own. This also gives both
        // grids the same row order, on which Bascule_nutriment relies.
        foundation::Copie_grille_controle(*GRD_nut[0], *GRD_nut[1]);
    }
    for (int i = 0; i < 2; ++i) {
        foundation::Ajuste_largeur_grille(*GRD_mp[i]);
        foundation::Ajuste_largeur_grille(*GRD_nut[i]);
        // The state just loaded becomes the reference: a grid counts as changed when it differs
        // from this copy. It must be taken after the loading, or the loaded rows would themselves
        // look like changes.
        foundation::Copie_grille_controle(*GRD_mp[i], GRD_controle_mp[i]);
        foundation::Copie_grille_controle(*GRD_nut[i], GRD_controle_nut[i]);
    }
    // Cleared last, so that later showings leave the grids and the typed address alone.
    Rafraichir = false;
}

void FRM_quambel::Affiche_selection(int index) {
    const bool selection = CHK_selection[index]->isChecked();
    for (int i = 0; i < 2; ++i) {
        // The filter is common to both tabs: the box just clicked decides, the other one follows,
        // and the four grids are shown again accordingly.
        CHK_selection[i]->setChecked(selection);
        Affiche_selection_quambel(*GRD_mp[i], Type_mp(i), selection);
        Affiche_selection_quambel(*GRD_nut[i], Grille_quambel::Nutriments, selection);
    }
}

void FRM_quambel::Bascule_nutriment(int ligne) {
    // Refuses the header and rows past the end. The first grid can answer for both, as they hold
    // the same rows in the same order.
    if (ligne < 1 || ligne >= GRD_nut[0]->Nb_lignes()) return;
    // Dry matter always goes.
    if (GRD_nut[0]->Texte(ligne, 2).trimmed().toLongLong() == nutriment_matiere_seche &&
        GRD_nut[0]->Texte(ligne, colonne_nut_ok) == QStringLiteral("X"))
        return;
    // The new mark is worked out once and written to both grids; toggling each on its own would
    // keep any difference between them.
    const QString marque =
        GRD_nut[0]->Texte(ligne, colonne_nut_ok) == QStringLiteral("X") ? QString() : QStringLiteral("X");
    for (auto* g : GRD_nut) g->Fixe_texte(ligne, colonne_nut_ok, marque);
}

void FRM_quambel::Trie(int index, bool nutriments, int colonne) {
    if (nutriments) {
        // The control copy is sorted along with its grid, so that a mere change of order is not
        // taken for a change of choice. Sorting the first tab's nutrients and copying the result
        // keeps the two tabs in step.
        foundation::Tri_grille(*GRD_nut[0], colonne);
        foundation::Tri_grille(GRD_controle_nut[0], colonne);
        foundation::Copie_grille_controle(*GRD_nut[0], *GRD_nut[1]);
        foundation::Copie_grille_controle(GRD_controle_nut[0], GRD_controle_nut[1]);
    } else {
        foundation::Tri_grille(*GRD_mp[index], colonne);
        foundation::Tri_grille(GRD_controle_mp[index], colonne);
    }
    // Puts back the row heights and numbers that the sort has moved. Index 0 serves for either
    // tab, because both boxes hold the same state.
    Affiche_selection(0);
}

bool FRM_quambel::Onglet_modifie(int index) const {
    // A nutrient change marks both tabs as changed, since each tab compares its own copy of the
    // shared nutrient grid.
    return foundation::Grille_modifiee(*GRD_mp[index], GRD_controle_mp[index]) ||
           foundation::Grille_modifiee(*GRD_nut[index], GRD_controle_nut[index]);
}

bool FRM_quambel::Valider(int index) {
    // The nutrients are read from the first grid whichever tab is validated. They are checked
    // before anything is written, so a bad code leaves the stored choices as they were.
    const QStringList nutriments = Codes_coches(*GRD_nut[0], Grille_quambel::Nutriments);
    const QString incorrect = Code_nutriment_incorrect(nutriments);
    if (!incorrect.isEmpty()) {
        // The feed system knows nutrients by number only: such a code would be sent as another one.
        platform::MsgBox(QStringLiteral("Le code de nutriment ") + incorrect +
                             QStringLiteral(" n'est pas un nombre : la sélection n'est pas enregistrée."),
                         platform::Boutons::Ok, platform::Icone::Exclamation);
        return false;
    }
    // The raw materials or formulas are rewritten only when this tab's grid has changed; the
    // nutrients below are stored each time.
    if (foundation::Grille_modifiee(*GRD_mp[index], GRD_controle_mp[index])) {
        const QStringList codes = Codes_coches(*GRD_mp[index], Type_mp(index));
        const bool ok = index == 0 ? Enregistre_choix_quambel(QStringLiteral("VESTRIM_MP_QUAMBEL"),
                                                              QStringLiteral("CODE_MP"), codes)
                                   : Enregistre_choix_quambel(QStringLiteral("VESTRIM_FORMULE_QUAMBEL"),
                                                              QStringLiteral("CODE_FORMULE"), codes);
        // The list in factories is replaced only after the base has accepted the codes. A refusal
        // has already shown its message, so the function just stops.
        if (!ok) return false;
        (index == 0 ? factories::codes_mp_quambel : factories::codes_formules_quambel) = codes;
    }
    if (!Enregistre_choix_quambel(QStringLiteral("VESTRIM_NUTRIMENT_QUAMBEL"), QStringLiteral("CODE_NUTRIMENT"),
                                  nutriments))
        return false;
    // These lists are what Transferer sends from and what the loading ticks from, so they have to
    // follow the stored choice.
    factories::codes_nutriments_quambel = nutriments;
    for (int i = 0; i < 2; ++i) {
        foundation::Copie_grille_controle(*GRD_mp[i], GRD_controle_mp[i]);
        foundation::Copie_grille_controle(*GRD_nut[i], GRD_controle_nut[i]);
    }
    return true;
}

void FRM_quambel::Transferer(int index) {
    if (platform::MsgBox(index == 1 ? QStringLiteral("Voulez-vous envoyer les formules QUAMBEL ?")
                                    : QStringLiteral("Voulez-vous envoyer les matières premières QUAMBEL ?"),
                         platform::Boutons::OuiNon) != platform::Reponse::Oui)
        return;
    // An unchanged tab is sent without another save. When there are changes, a refused save stops
    // the sending, so that the file is not built from a choice that was not stored.
    if (Onglet_modifie(index) && !Valider(index)) return;
    // The files are made and mailed under the hourglass.
    foundation::Sablier sablier;
    // The formulas are taken from the grid and not from factories::codes_formules_quambel, which
    // holds codes only: sending also needs the version in column 4 and the name in column 1, used
    // if the formula cannot be read.
    QList<Formule_quambel> formules;
    if (index == 1)
        for (int l = 1; l < GRD_mp[1]->Nb_lignes(); ++l)
            if (GRD_mp[1]->Texte(l, Colonne_ok(Grille_quambel::Formules)) == QStringLiteral("X"))
                formules << Formule_quambel{GRD_mp[1]->Texte(l, 2), GRD_mp[1]->Texte(l, 4), GRD_mp[1]->Texte(l, 1)};
    // The address is the one now in the text box, so a correction typed there applies to this
    // sending. Nothing here writes it back to the factory.
    if (index == 1)
        Envoie_formules_quambel(formules, factories::codes_nutriments_quambel, TXT_email_QUAMBEL->text());
    else
        Envoie_matieres_quambel(factories::codes_mp_quambel, factories::codes_nutriments_quambel,
                                TXT_email_QUAMBEL->text());
}

void FRM_quambel::Abandon() {
    if (Onglet_modifie(0) &&
        platform::MsgBox(QStringLiteral("Voulez-vous abandonner les changements effectués dans les MP ?"),
                         platform::Boutons::OuiNon) == platform::Reponse::Oui) {
        // On a yes, the control copies are written back over the grids. Both nutrient grids are
        // restored together, which keeps the tabs alike.
        foundation::Copie_grille_controle(GRD_controle_mp[0], *GRD_mp[0]);
        for (int i = 0; i < 2; ++i) foundation::Copie_grille_controle(GRD_controle_nut[i], *GRD_nut[i]);
    }
    // Tested after the first restoration: if only nutrients had changed and the first answer was
    // yes, the grids match their copies again and this question is not asked.
    if (Onglet_modifie(1) &&
        platform::MsgBox(QStringLiteral("Voulez-vous abandonner les changements effectués dans les formules ?"),
                         platform::Boutons::OuiNon) == platform::Reponse::Oui) {
        foundation::Copie_grille_controle(GRD_controle_mp[1], *GRD_mp[1]);
        for (int i = 0; i < 2; ++i) foundation::Copie_grille_controle(GRD_controle_nut[i], *GRD_nut[i]);
    }
    // Calls the base class by name: the window's own reject() leads back to Abandon(), and the two
    // would call each other without end.
    QDialog::reject();
}

// Escape arrives here in a QDialog, so it asks the same questions as the button instead of closing
// at once.
void FRM_quambel::reject() { Abandon(); }

}  // namespace formats
