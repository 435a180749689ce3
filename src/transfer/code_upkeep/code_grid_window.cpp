/*
 * Provides the common behaviour of dialogs in which codes are typed into a grid of listed rows. A
 * derived window describes its grid to the constructor, lays itself out with Dispose, and fills
 * the rows in Remplit_liste, which Active calls when the window is shown or a check box changes.
 * Active then copies the fresh list into GRD_controle, and comparing the grid with that copy is
 * how changed rows, codes about to be lost and unsaved work are found. Row 0 holds the headings
 * and rows 1 to nb_listees the listed codes; an empty list still has one blank row, which
 * nb_listees leaves out.
 */
#include "transfer/code_upkeep/code_grid_window.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

#include "factories/record/factory_record.h"
#include "foundation/services/printed_files.h"
#include "foundation/services/table_printer.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"
#include "transfer/code_upkeep/code_upkeep.h"

namespace transfer {

FRM_codes::FRM_codes(QWidget* parent, const QString& nom, const QString& titre, const Grille_codes& description)
    : QDialog(parent), derniere_colonne(description.derniere_colonne) {
    using namespace foundation;
    setObjectName(nom);
    setWindowTitle(titre);
    setModal(true);

    ZLB_code = new QLabel(factories::usine.CODE_USINE_ORBEN, this);
    ZLB_code->setObjectName(QStringLiteral("ZLB_code"));
    QFont gras = ZLB_code->font();
    gras.setBold(true);
    gras.setPointSize(gras.pointSize() + 2);
    ZLB_code->setFont(gras);

    grille = new Grille(this, description.nom);
    const std::vector<int>& largeurs = description.largeurs;
    const int n = int(largeurs.size());
    grille->Fixe_nb_colonnes(n);
    grille->Fixe_nb_lignes(2);
    for (int c = 0; c < n; ++c) {
        grille->Fixe_texte(0, c, description.entetes.value(c));
        grille->Fixe_largeur_colonne(c, largeurs[size_t(c)]);
    }
    grille->Fixe_alignement_colonne(1, int(Qt::AlignLeft | Qt::AlignVCenter));
    Ajuste_largeur_grille(*grille);
    // Every visible column without a horizontal scroll bar.
    const int visibles = std::accumulate(largeurs.begin(), largeurs.end(), 0);
    // The hidden column is 0 wide, so the sum of all widths is that of the visible ones. The
    // scroll bar, both frame edges and 2 spare pixels are added to it.
    grille->setFixedWidth(Twips_en_pixels(visibles) + grille->verticalScrollBar()->sizeHint().width() +
                          2 * grille->frameWidth() + 2);
    grille->setMinimumHeight(360);

    BUT_imprimer = Cree_bouton(this, QStringLiteral("BUT_imprimer"), QStringLiteral("&Imprimer"));
    BUT_imprimer_controle =
        Cree_bouton(this, QStringLiteral("BUT_imprimer_controle"), QStringLiteral("&Imprimer contrôle"));
    BUT_valider = Cree_bouton(this, QStringLiteral("BUT_valider"), QStringLiteral("&Valider"));
    BUT_quitter = Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));

    // The key code travels by reference, so Touche can set it to 0 for the sender of the signal to
    // see.
    connect(grille, &Grille::Touche_pressee, this, [this](int& code) { Touche(code); });
    connect(BUT_imprimer, &QPushButton::clicked, this, [this] { Imprimer(); });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { Quitter(); });
}

QCheckBox* FRM_codes::Case_liste(const QString& nom, const QString& libelle) {
    auto* coche = foundation::Cree_case(this, nom, libelle);
    foundation::Sur_clic(coche, [this, coche] {
        // The box already has its new state here, so Restera_listee judges by the list about to be
        // built. On a refusal the box is turned back with its signals blocked, so that this does
        // not count as another change.
        if (!Accepte_nouvelle_liste()) {
            const QSignalBlocker sans_signal(coche);
            coche->setChecked(!coche->isChecked());
            return;
        }
        // Must be set before Active, which returns at once while the flag is false.
        liste_a_faire = true;
        Active();
    });
    return coche;
}

// By default no row is expected to disappear, so no question is asked. A window whose check boxes
// filter the rows has to override this for Accepte_nouvelle_liste to warn.
bool FRM_codes::Restera_listee(int) const { return true; }

namespace {
// A listed row as the user knows it: its number or code and its name.
QString Designation(const foundation::Modele_grille& grille, int ligne) {
    return grille.Texte(ligne, 0) + QStringLiteral(" (") + grille.Texte(ligne, 1).trimmed() + QLatin1Char(')');
}
}  // namespace

bool FRM_codes::Accepte_nouvelle_liste() {
    QStringList cachees;
    // Only rows that are both changed and about to leave the list matter. With nothing listed the
    // loop does not run and the blank row is ignored.
    for (int r = 1; size_t(r) <= nb_listees; ++r)
        if (foundation::Ligne_modifiee(*grille, r, GRD_controle) && !Restera_listee(r))
            cachees << Designation(*grille, r);
    if (cachees.isEmpty()) return true;
    return platform::MsgBox(QStringLiteral("Les codes saisis pour ") +
                                foundation::Liste_abregee(cachees, QStringLiteral(", ")) +
                                QStringLiteral(" ne seront plus affichés et seront perdus.\n\nVoulez-vous continuer ?"),
                            platform::Boutons::OuiNon, platform::Icone::Question) == platform::Reponse::Oui;
}

// To be called once, after the derived window has created its check boxes and sub-grid: a widget
// takes a single top-level layout. The inner layouts pass to the outer one as they are added.
void FRM_codes::Dispose(const QList<QCheckBox*>& cases, QWidget* sous_grille, int hauteur) {
    auto* haut = new QHBoxLayout;
    haut->addWidget(new QLabel(QStringLiteral("Système :"), this));
    haut->addWidget(ZLB_code);
    haut->addStretch();
    for (QCheckBox* coche : cases) haut->addWidget(coche);
    auto* gauche = new QVBoxLayout;
    gauche->addWidget(grille, 1);
    if (sous_grille) gauche->addWidget(sous_grille, 0, Qt::AlignLeft);
    auto* milieu = new QHBoxLayout;
    milieu->addLayout(gauche);
    milieu->addLayout(foundation::Colonne_boutons({BUT_imprimer, BUT_imprimer_controle}, {BUT_valider, BUT_quitter}));
    auto* tout = new QVBoxLayout(this);
    tout->addLayout(haut);
    tout->addLayout(milieu, 1);
    tout->addSpacing(14);
    // Comes after everything is added, so that the width suggested by the layout takes in all the
    // controls.
    resize(sizeHint().width(), hauteur);
    foundation::Ajoute_titre_forme(this);
}

void FRM_codes::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Active();
}

void FRM_codes::Active() {
    if (!liste_a_faire) return;
    // Cleared before the list is read, so a failed read is not tried again at the next showing; a
    // click on a check box asks for a new list.
    liste_a_faire = false;
    std::vector<int> perdues;
    // The list as the user left it: what he typed there goes into the new one.
    const foundation::Modele_grille avant = *grille, controle_avant = GRD_controle;
    {
        foundation::Sablier sablier;
        grille->Fixe_redessin(false);
        // When the list cannot be read, nb_listees and GRD_controle keep their values too, so they
        // still match the grid left in place.
        if (const auto listees = Remplit_liste()) {
            nb_listees = *listees;
            // The reference copy is taken before the typed codes are carried over. In the opposite
            // order those codes would look like stored ones and would no longer count as changes.
            foundation::Copie_grille_controle(*grille, GRD_controle);
            perdues = foundation::Reporte_modifications(avant, controle_avant, *grille, 2, derniere_colonne);
        }
        grille->Fixe_redessin(true);
    }
    // Rows gone from the base since the last list: what was typed there cannot be saved.
    if (perdues.empty()) return;
    QStringList lignes;
    // The row numbers in `perdues` belong to the former list, so the names are read from `avant`,
    // not from the grid just filled.
    for (int r : perdues) lignes << Designation(avant, r);
    platform::MsgBox(QStringLiteral("Les codes saisis pour ") +
                         foundation::Liste_abregee(lignes, QStringLiteral(", ")) +
                         QStringLiteral(" n'ont pas pu être gardés : ils ne sont plus dans la liste."),
                     platform::Boutons::Ok, platform::Icone::Exclamation);
}

void FRM_codes::Dimensionne(size_t nb) {
    // The rows of the last list stand for nothing now.
    grille->Fixe_nb_lignes(1);
    // One more row than listed, for the headings: 5 listed rows give 6, and none gives 2, the
    // headings and a blank row.
    grille->Fixe_nb_lignes(std::max<int>(2, int(nb) + 1));
}

void FRM_codes::Touche(int& code) {
    foundation::Grille& g = *grille;
    const int colonne = g.Colonne();
    const int ligne = g.Ligne();
    // Enter moves through the code cells as in a form. With 3 as last code column, it goes from
    // column 2 to 3, from column 3 of row 4 to column 2 of row 5, and from the end of the last row
    // back to row 1, column 2.
    if (code == foundation::touche_entree) {
        code = 0;
        if (colonne < derniere_colonne) {
            g.Fixe_colonne(colonne + 1);
        } else if (ligne < g.Derniere_ligne()) {
            g.Fixe_cellule(ligne + 1, 2);
            if (!g.Ligne_visible(ligne + 1)) g.Fixe_premiere_ligne_visible(g.Premiere_ligne_visible() + 1);
        } else {
            g.Fixe_cellule(1, 2);
            g.Fixe_premiere_ligne_visible(1);
        }
        return;
    }
    // Only the code cells of the listed rows are typed into; the number and the name stay.
    if (colonne >= 2 && colonne <= derniere_colonne && ligne >= 1 && size_t(ligne) <= nb_listees)
        foundation::Saisie_cellule(g, code, foundation::saisie_chaine, 10);
    code = 0;
}

void FRM_codes::Imprime_liste(const QString& question, const QString& titre, const std::vector<int>& largeurs,
                              const QString& echec) {
    using namespace foundation;
    if (platform::MsgBox(question, platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return;
    // Comes first, because the lines below fill the printer's shared table one setting at a time.
    Initialise_tableau();
    quadrillage_tableau = true;
    lignes_par_page = 56;
    taille_police_tableau = 9;
    titres_tableau[1] = titre;
    titres_tableau[5] = QStringLiteral("No");
    for (size_t c = 0; c < largeurs.size(); ++c) largeurs_colonnes[int(c)] = largeurs[c];
    // The first width is for the row numbers, which are not a grid column. With 5 widths, grid
    // columns 0 to 3 are printed as table columns 1 to 4.
    const int colonnes = int(largeurs.size()) - 1;
    for (int c = 0; c < colonnes; ++c) entetes_colonnes(c + 1, 1) = grille->Texte(0, c);
    const int n = grille->Derniere_ligne();
    for (int r = 1; r <= n; ++r) {
        libelles_lignes[r] = QString::number(r);
        for (int c = 0; c < colonnes; ++c) cellules_tableau(c + 1, r) = grille->Texte(r, c);
    }
    const Suivi_pdf pdf;
    if (!Imprime_tableau(n, colonnes)) platform::MsgBox(echec, platform::Boutons::Ok, platform::Icone::Exclamation);
    pdf.Annonce();
}

// Run this before Sans_changement and Lignes_changees: they compare the texts as they stand in the
// grid, so the clean-up has to be done by then. Columns 2 and 3 are cleaned whatever
// derniere_colonne is.
void FRM_codes::Nettoie_codes() {
    for (int r = 1; r <= grille->Derniere_ligne(); ++r)
        for (int c : {2, 3}) grille->Fixe_texte(r, c, Nettoie_code_saisi(grille->Texte(r, c)));
}

bool FRM_codes::Sans_changement() {
    // A true answer means the window has already been accepted, so the calling save must stop
    // there.
    if (foundation::Grille_modifiee(*grille, GRD_controle)) return false;
    platform::MsgBox(QStringLiteral("Aucun changement effectué !"));
    accept();
    return true;
}

// Can be empty although Sans_changement answered false, for example when the only change was to
// empty both codes of one row. Fin_enregistrement(0) then closes without a message.
std::vector<int> FRM_codes::Lignes_changees() const {
    std::vector<int> lignes;
    for (int r = 1; size_t(r) <= nb_listees; ++r)
        if (foundation::Ligne_modifiee(*grille, r, GRD_controle) &&
            (!grille->Texte(r, 2).isEmpty() || !grille->Texte(r, 3).isEmpty()))
            lignes.push_back(r);
    return lignes;
}

void FRM_codes::Fin_enregistrement(int ecrites) {
    if (ecrites > 0) platform::MsgBox(QStringLiteral("Changements enregistrés !"));
    // accept() does not pass through reject(), so the question about unsaved changes is not asked,
    // even though the grid still differs from GRD_controle.
    accept();
}

void FRM_codes::Quitter() { reject(); }

void FRM_codes::reject() {
    // The question is asked only when something changed. Returning without calling QDialog::reject
    // keeps the window open with the typed codes in place.
    if (foundation::Grille_modifiee(*grille, GRD_controle) &&
        platform::MsgBox(QStringLiteral("Voulez-vous quitter sans enregistrer les changements effectués ?"),
                         platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return;
    QDialog::reject();
}

}  // namespace transfer
