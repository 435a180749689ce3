/*
 * Shows two grids side by side, supplementation names on the left and species marks on the right,
 * and saves the lines whose marks changed. Both grids have a heading row 0 and the same number of
 * rows, so row k of either one stands for supplementation k - 1 of the matrix. Charge fills them
 * once, from the constructor, and keeps a copy of the marks in GRD_controle; Valider and Quitter
 * compare against that copy. Moving the mouse over the species grid shows the name of the species
 * under the pointer.
 */
#include "supplementation/catalogue/kind_reservations_window.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"

namespace supplementation {

namespace {

using foundation::Grille;

constexpr int largeur_colonne_espece = 300;  // twips
// The species part grows up to this width, then scrolls. At the minimum column width, 32 species
// (9600) fit and 33 (9900) do not.
constexpr int largeur_max_especes = 9855;    // twips

}  // namespace

FRM_especes_supplementations::FRM_especes_supplementations(QWidget* parent) : QDialog(parent) {
    using namespace foundation;
    setObjectName(QStringLiteral("FRM_especes_supplementations"));
    setWindowTitle(QStringLiteral("Attribution des espèces réservées par supplémentation"));
    setModal(true);

    GRD_suppl = new Grille(this, QStringLiteral("GRD_suppl"));
    GRD_espece = new Grille(this, QStringLiteral("GRD_espece"));
    ZLB_espece = new QLabel(this);
    ZLB_espece->setObjectName(QStringLiteral("ZLB_espece"));
    BUT_valider = Cree_bouton(this, QStringLiteral("BUT_valider"), QStringLiteral("&Valider"));
    BUT_quitter = Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));

    // The left grid scrolls with the right one, whose scroll bar serves both.
    GRD_suppl->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(GRD_espece->verticalScrollBar(), &QScrollBar::valueChanged, GRD_suppl->verticalScrollBar(),
            &QScrollBar::setValue);
    // The left grid can also scroll by itself, by wheel or keyboard, hence the link back. The two
    // links do not call each other forever, because setValue emits valueChanged only when the
    // value really changes.
    connect(GRD_suppl->verticalScrollBar(), &QScrollBar::valueChanged, GRD_espece->verticalScrollBar(),
            &QScrollBar::setValue);

    auto* grilles = new QGridLayout;
    // The name shown may be longer than the species grid is wide.
    ZLB_espece->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Guarantees one line of height while the label has no text.
    ZLB_espece->setMinimumHeight(ZLB_espece->fontMetrics().height());
    // Spans the species column and the stretching empty column 2, which gives a long name room
    // beyond the grid.
    grilles->addWidget(ZLB_espece, 0, 1, 1, 2);
    grilles->addWidget(GRD_suppl, 1, 0);
    grilles->addWidget(GRD_espece, 1, 1, Qt::AlignLeft);
    grilles->setColumnStretch(2, 1);
    grilles->setRowStretch(1, 1);
    auto* tout = new QVBoxLayout(this);
    tout->addLayout(grilles, 1);
    tout->addLayout(Rangee_boutons({BUT_valider, BUT_quitter}));
    tout->addSpacing(14);
    Ajoute_titre_forme(this);

    // Runs before the connections below, so that filling the grids triggers none of them, and
    // before the resize, which relies on the widths fixed there.
    Charge();

    // Without tracking, mouse moves arrive only while a button is held. The filters sit on the
    // viewports because those, not the grid or its header, receive the mouse events.
    GRD_espece->setMouseTracking(true);
    GRD_espece->viewport()->installEventFilter(this);
    GRD_espece->horizontalHeader()->setMouseTracking(true);
    GRD_espece->horizontalHeader()->viewport()->setMouseTracking(true);
    GRD_espece->horizontalHeader()->viewport()->installEventFilter(this);
    // The left grid follows the current row, so that the supplementation being marked can be read
    // off.
    connect(GRD_espece, &Grille::Cellule_entree, this,
            [this] { GRD_suppl->Fixe_cellule(GRD_espece->Ligne(), col_nom); });
    connect(GRD_espece, &Grille::Touche_pressee, this, [this](int& code) {
        if (code != foundation::touche_espace) return;
        // The key comes by reference and is set to zero once it has been used to turn the mark
        // over; other keys pass unchanged.
        code = 0;
        Bascule_marque(*GRD_espece, GRD_espece->Ligne(), GRD_espece->Colonne());
    });
    Relie_marques_souris(*GRD_espece);
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { Quitter(); });

    resize(std::max(minimumSizeHint().width(), 560), 600);
    Garde_centree(this);
}

void FRM_especes_supplementations::Charge() {
    using namespace foundation;
    Sablier sablier;
    QString erreur;
    const Matrice_especes matrice = Lit_matrice_especes(erreur);
    especes = matrice.especes;
    // One more than the supplementations, for the heading row: with none, only row 0 remains and
    // the loops starting at 1 do nothing.
    const int nb_lignes = int(matrice.supplementations.size()) + 1;

    auto& g = *GRD_suppl;
    g.Fixe_redessin(false);
    g.Fixe_nb_colonnes(3);
    g.Fixe_nb_lignes(nb_lignes);
    g.Fixe_colonnes_fixes(0);
    g.Fixe_largeur_colonne(col_position, 0);
    // The code column has no width but must be filled: Valider reads the code of a changed line
    // from it.
    g.Fixe_largeur_colonne(col_code, 0);
    g.Fixe_largeur_colonne(col_nom, 3750);
    g.Fixe_texte(0, col_nom, QStringLiteral("Supplémentation"));
    for (int k = 1; k < nb_lignes; ++k) {
        const Supplementation_catalogue& s = matrice.supplementations[size_t(k - 1)];
        g.Fixe_texte(k, col_position, QString::number(k));
        g.Fixe_texte(k, col_code, s.code);
        g.Fixe_texte(k, col_nom, s.nom);
    }

    auto& e = *GRD_espece;
    e.Fixe_redessin(false);
    e.Fixe_nb_colonnes(int(especes.size()));
    e.Fixe_nb_lignes(nb_lignes);
    e.Fixe_colonnes_fixes(0);
    const QFontMetrics mesure(e.horizontalHeader()->font());
    int largeur = 0;
    for (int j = 0; j < int(especes.size()); ++j) {
        const QString& code = especes[size_t(j)].code;
        // The heading holds the code rather than the name, because Valider takes the species codes
        // from row 0.
        e.Fixe_texte(0, j, code);
        e.Fixe_alignement_colonne(j, int(Qt::AlignCenter));
        // The text width plus 12 pixels of margin, but never below the minimum: at 15 twips per
        // pixel, a code 30 pixels wide gives 42 pixels, or 630 twips.
        const int l = std::max(largeur_colonne_espece, Pixels_en_twips(mesure.horizontalAdvance(code) + 12));
        e.Fixe_largeur_colonne(j, l);
        largeur += l;
    }
    for (int k = 1; k < nb_lignes; ++k)
        for (int j = 0; j < int(especes.size()); ++j)
            e.Fixe_texte(k, j, matrice.marques[size_t(k - 1)][size_t(j)] ? marque_espece : QString());
    g.Fixe_redessin(true);
    e.Fixe_redessin(true);

    // Rows stay side by side: both grids get a horizontal scroll bar when the species need one.
    const Qt::ScrollBarPolicy barre = largeur > largeur_max_especes ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    g.setHorizontalScrollBarPolicy(barre);
    e.setHorizontalScrollBarPolicy(barre);
    const int cadre = 2 * e.frameWidth() + 2;
    g.setFixedWidth(Twips_en_pixels(3750) + cadre);
    // Room for the vertical scroll bar is added to the columns, so that it does not cover the last
    // one. Ten columns of 300 are shown whole at 3000 twips; forty would need 12000 and are held
    // to 9855.
    e.setFixedWidth(Twips_en_pixels(std::min(largeur, largeur_max_especes)) +
                    e.verticalScrollBar()->sizeHint().width() + cadre);
    for (Grille* grille : {GRD_suppl, GRD_espece}) grille->setMinimumHeight(360);
    // Must follow the last mark written, or marks just loaded would count as changes by the user.
    Copie_grille_controle(e, GRD_controle);
    // Told only now, when the grids are complete and drawing again; after a failed read they show
    // whatever could be read.
    if (!erreur.isEmpty())
        platform::MsgBox(QStringLiteral("Impossible de lire les espèces réservées des supplémentations : ") + erreur,
                         platform::Boutons::Ok, platform::Icone::Critique);
}

QString FRM_especes_supplementations::Nom_espece(int colonne) const {
    // Covers the -1 that columnAt and logicalIndexAt return where there is no column; Survol then
    // clears both the tooltip and the label.
    if (colonne < 0 || colonne >= int(especes.size())) return {};
    return especes[size_t(colonne)].nom;
}

void FRM_especes_supplementations::Survol(int colonne) {
    const QString nom = Nom_espece(colonne);
    GRD_espece->setToolTip(nom);
    ZLB_espece->setText(nom);
}

bool FRM_especes_supplementations::eventFilter(QObject* objet, QEvent* e) {
    if (e->type() == QEvent::MouseMove) {
        // The position is relative to the viewport that received the event, as columnAt and
        // logicalIndexAt expect.
        const int x = static_cast<QMouseEvent*>(e)->position().toPoint().x();
        if (objet == GRD_espece->viewport())
            Survol(GRD_espece->columnAt(x));
        else if (objet == GRD_espece->horizontalHeader()->viewport())
            Survol(GRD_espece->horizontalHeader()->logicalIndexAt(x));
    }
    // The move is only observed, not consumed, so the grid goes on handling it.
    return QDialog::eventFilter(objet, e);
}

// Returns True when the window closes. Without a change it closes with no question and no write;
// answering no, or a refused save, leaves it open with the marks as they are.
bool FRM_especes_supplementations::Valider() {
    if (!foundation::Grille_modifiee(*GRD_espece, GRD_controle)) {
        accept();
        return true;
    }
    if (platform::MsgBox(QStringLiteral("Voulez-vous enregistrer les modifications ?"), platform::Boutons::OuiNon,
                         platform::Icone::Question) != platform::Reponse::Oui)
        return false;
    std::vector<Especes_supplementation> lignes;
    for (int k = 1; k < GRD_espece->Nb_lignes(); ++k) {
        if (!foundation::Ligne_modifiee(*GRD_espece, k, GRD_controle)) continue;
        Especes_supplementation l{GRD_suppl->Texte(k, col_code), {}};
        // Gathers all the marks of the line, not just the new ones, because saving replaces its
        // species rows. A line marked P to which Q is added sends P and Q; a line fully cleared
        // sends an empty list.
        for (int j = 0; j < GRD_espece->Nb_colonnes(); ++j)
            if (GRD_espece->Texte(k, j) == marque_espece) l.especes << GRD_espece->Texte(0, j);
        lignes.push_back(l);
    }
    if (!Enregistre_especes(lignes)) return false;
    platform::MsgBox(QStringLiteral("Changements enregistrés !"));
    accept();
    return true;
}

void FRM_especes_supplementations::Quitter() {
    if (foundation::Grille_modifiee(*GRD_espece, GRD_controle) &&
        platform::MsgBox(QStringLiteral("Voulez-vous vraiment abandonner les changements effectués ?"),
                         platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return;
    // Names the base class on purpose: this class's own reject() calls Quitter, so an unqualified
    // call would recurse endlessly.
    QDialog::reject();
}

// Escape and the window's close box reach QDialog through reject(), so they ask the same question
// as the button.
void FRM_especes_supplementations::reject() { Quitter(); }

void Ouvre_especes_supplementations(QWidget* parent) {
    // Checked before the window is built, because its constructor already reads the base.
    if (!Catalogue_accessible()) return;
    FRM_especes_supplementations fenetre(parent);
    fenetre.exec();
}

}  // namespace supplementation
