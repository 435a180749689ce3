/*
 * Shows the mineral orders in a modal grid and turns its ticks into what the buttons may do. The
 * first show fills commandes and the grid together, so that grid row r stands for element r - 1
 * until the next fill. Each accepted click reads the whole tick column again and sets the two
 * action buttons and ligne_a_recreer from it; the buttons then act on the ticks or on that row. A
 * successful undoing ends with a new fill, which drops the ticks and the row number together.
 */
#include "supplementation/mineral_orders/mineral_orders_window.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "factories/record/factory_record.h"
#include "foundation/databases/connections.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/window_helpers.h"
#include "label_delivery/label_platform/exchange.h"
#include "labels/label_printing/preview_window.h"
#include "platform/system/clock.h"
#include "platform/ui/messages.h"

namespace supplementation {
namespace {

using foundation::Grille;

// A width of 0 marks a column that stays hidden; for the others but the product name it is a
// minimum, which Ajuste_colonnes may widen.
struct Colonne {
    const char* entete;
    int largeur;  // twips
};
// The order must match the column constants of the class: product name at 4, hidden label number
// at 10, CodeU at 11, tick cell at 12. The widths add up to 18000 twips, the total Ajuste_colonnes
// shares out.
const Colonne colonnes[] = {{"N°", 600},       {"Commande", 1000}, {"Ligne", 600},    {"Code", 1200},
                            {"Libellé", 7000}, {"Qté", 800},       {"Code Min", 800}, {"Libéllé minéral", 3000},
                            {"Qté", 800},      {"Date", 1000},     {"", 0},           {"CodeU", 900},
                            {"", 300}};
constexpr int nb_colonnes = int(std::size(colonnes));
// A row whose label is not computed yet (red, 255 as the grids' colours are written).
const QColor rouge(255, 0, 0);

QString Quantite(double q) { return label_delivery::Nombre_simple(q); }

}  // namespace

FRM_commande_mineral::FRM_commande_mineral(QWidget* parent) : QDialog(parent) {
    using namespace foundation;
    setObjectName(QStringLiteral("FRM_commande_mineral"));
    setWindowTitle(QStringLiteral("Commandes avec ajout de minéral au chargement"));
    setModal(true);

    ZLB_liste = new QLabel(
        QStringLiteral("Liste des commandes avec ajout de minéral au chargement des trois derniers mois"), this);
    ZLB_liste->setObjectName(QStringLiteral("ZLB_liste"));
    GRD_comm = new Grille(this, QStringLiteral("GRD_comm"));
    BUT_apercu = Cree_bouton(this, QStringLiteral("BUT_apercu"), QStringLiteral("&Apercu étiquette"));
    BUT_recreer_formule =
        Cree_bouton(this, QStringLiteral("BUT_recreer_formule"), QStringLiteral("&Recréer association"));
    BUT_recreer_formule->setToolTip(QStringLiteral(
        "Ce bouton permet de supprimer la formule minérale supplémentée et de la faire recréer par Moskevar"));
    BUT_recreer_formule->hide();
    BUT_quitter = Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));
    for (QPushButton* b : {BUT_apercu, BUT_recreer_formule}) Garde_place_cachee(b);

    auto& g = *GRD_comm;
    g.Fixe_nb_colonnes(nb_colonnes);
    g.Fixe_nb_lignes(1);
    g.Fixe_colonnes_fixes(0);
    for (int c = 0; c < nb_colonnes; ++c) g.Fixe_texte(0, c, QString::fromUtf8(colonnes[c].entete));
    g.Fixe_alignement_colonne(col_coche, int(Qt::AlignCenter));
    g.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g.setMinimumHeight(420);
    // Only the headers can be measured at this point; Remplit measures again once there are rows.
    Ajuste_colonnes();

    auto* tout = new QVBoxLayout(this);
    tout->addWidget(ZLB_liste, 0, Qt::AlignHCenter);
    tout->addWidget(GRD_comm, 1, Qt::AlignHCenter);
    tout->addLayout(Rangee_boutons({BUT_apercu, BUT_recreer_formule, BUT_quitter}));
    tout->addSpacing(14);
    Ajoute_titre_forme(this);

    connect(GRD_comm, &Grille::Click, this, [this] { Clic(GRD_comm->Ligne(), GRD_comm->Colonne()); });
    connect(GRD_comm, &Grille::Touche_pressee, this, [this](int& code) {
        if (code != touche_espace) return;
        code = 0;
        Clic(GRD_comm->Ligne(), GRD_comm->Colonne());
    });
    connect(BUT_apercu, &QPushButton::clicked, this, [this] { Apercu(); });
    connect(BUT_recreer_formule, &QPushButton::clicked, this, [this] { Recreer(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { reject(); });
    Garde_centree(this);
}

void FRM_commande_mineral::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!a_remplir) return;
    // Cleared before the fill, so that a show event arriving while Remplit runs does not start a
    // second one. Later shows keep the grid and its ticks.
    a_remplir = false;
    Remplit();
}

void FRM_commande_mineral::Remplit() {
    const auto& usine = factories::usine;
    // The connection is opened only when the factory names a source and it is not open already, so
    // a refill uses the one it has.
    if (!usine.DSN_ORIGINE_ETIQ.isEmpty() &&
        !(foundation::OraDatabaseOrigEtiq && foundation::OraDatabaseOrigEtiq->Ouverte()))
        foundation::Ouverture_base_oracle(foundation::OraDatabaseOrigEtiq, usine.DSN_ORIGINE_ETIQ,
                                          usine.UID_ORIGINE_ETIQ, usine.PWD_ORIGINE_ETIQ);
    foundation::Sablier sablier;
    auto& g = *GRD_comm;
    g.Fixe_redessin(false);
    // Leaves the header row alone: the old rows and their ticks go before the new ones are
    // appended.
    g.Fixe_nb_lignes(1);
    // A failed read has already been told to the user and is treated here as an empty list, which
    // keeps commandes and the grid in step.
    commandes = Lit_commandes_minerales(platform::Aujourdhui()).value_or(std::vector<Commande_minerale>{});
    int r = 0;
    for (const Commande_minerale& c : commandes) {
        ++r;
        g.Ajoute_ligne({QString::number(r), c.commande, c.ligne, c.code, c.libelle, Quantite(c.quantite),
                        c.code_mineral, c.libelle_mineral, Quantite(c.quantite_mineral),
                        c.date.toString(QStringLiteral("dd/MM/yyyy")), c.etiquette, QString(), QString()});
        // Columns 1 to 11 turn red; the row number and the tick cell keep their colour, the tick
        // cell being the one still meant for use.
        if (c.Sans_etiquette())
            for (int col = 1; col <= col_code_usine; ++col) g.Fixe_couleur_fond(r, col, rouge);
    }
    Ajuste_colonnes();
    g.Fixe_redessin(true);
    // The number kept from before the fill could now point to another order, so it is dropped
    // along with the button that uses it.
    ligne_a_recreer = 0;
    BUT_recreer_formule->hide();
}

void FRM_commande_mineral::Ajuste_colonnes() {
    using foundation::Pixels_en_twips;
    auto& g = *GRD_comm;
    // Each column as wide as its design says, or as its header and texts need in the fonts of this
    // screen; the names of the products give back what the others took, down to half their width.
    const QFontMetrics entete(g.horizontalHeader()->font()), cellules(g.font());
    constexpr int marge = 12;  // pixels
    int total = 0, autres = 0;
    for (int c = 0; c < nb_colonnes; ++c) {
        // The total takes in every design width, the product name's too, whereas autres adds up
        // only the other columns at the width they really get.
        total += colonnes[c].largeur;
        if (c == col_libelle || colonnes[c].largeur == 0) continue;
        int pixels = entete.horizontalAdvance(g.Texte(0, c)) + marge;
        for (int r = 1; r < g.Nb_lignes(); ++r)
            pixels = std::max(pixels, cellules.horizontalAdvance(g.Texte(r, c)) + marge);
        const int largeur = std::max(colonnes[c].largeur, Pixels_en_twips(pixels));
        g.Fixe_largeur_colonne(c, largeur);
        autres += largeur;
    }
    // With the design widths the others take 11000 twips and the name keeps 7000. If they grow to
    // 12500 the name gets 5500; at 15000 it would get 3000, so it stops at 3500 and the grid grows
    // to 18500 instead.
    const int libelle = std::max(colonnes[col_libelle].largeur / 2, total - autres);
    g.Fixe_largeur_colonne(col_libelle, libelle);
    g.Fixe_largeur_colonne(col_etiquette, 0);
    // The horizontal scroll bar is switched off, so the fixed width must hold every column plus
    // the vertical bar and both frame edges, or the tick column on the right would be cut.
    g.setFixedWidth(foundation::Twips_en_pixels(autres + libelle) + g.verticalScrollBar()->sizeHint().width() +
                    2 * g.frameWidth() + 2);
}

// The bounds leave out the header row and any row without an order behind it, so callers may pass
// a grid row unchecked.
bool FRM_commande_mineral::Rouge(int ligne) const {
    return ligne >= 1 && ligne <= int(commandes.size()) && commandes[size_t(ligne - 1)].Sans_etiquette();
}

void FRM_commande_mineral::Clic(int ligne, int colonne) {
    auto& g = *GRD_comm;
    if (ligne < 1 || ligne >= g.Nb_lignes()) return;
    // On a red row these cells are ignored altogether: neither the ticks nor the buttons change.
    if (Rouge(ligne) && colonne >= 1 && colonne <= col_code_usine) return;
    ligne_a_recreer = 0;
    // Only the tick cell toggles its mark. A click elsewhere on an accepted row still goes on to
    // work out the buttons from the ticks as they are.
    if (colonne == col_coche)
        g.Fixe_texte(ligne, col_coche, g.Texte(ligne, col_coche).isEmpty() ? foundation::marque_grille : QString());
    std::vector<bool> coches;
    std::vector<QDateTime> dates;
    for (int r = 1; r < g.Nb_lignes(); ++r) {
        coches.push_back(!g.Texte(r, col_coche).isEmpty());
        // A row without an order gets an invalid date, which keeps both lists the same length,
        // element 0 being grid row 1.
        dates.push_back(r <= int(commandes.size()) ? commandes[size_t(r - 1)].date : QDateTime());
    }
    // With three rows and only row 2 ticked, coches is {false, true, false}; if that order dates
    // from yesterday, ligne_a_recreer becomes 2.
    const Etat_coches e = Calcule_etat_coches(coches, dates, platform::Aujourdhui());
    BUT_apercu->setVisible(e.apercu_visible);
    if (e.apercu_visible) BUT_apercu->setText(e.legende_apercu);
    BUT_recreer_formule->setVisible(e.recreer_visible);
    ligne_a_recreer = e.ligne_a_recreer;
}

void FRM_commande_mineral::Apercu() {
    std::vector<Commande_minerale> cochees;
    // The ticks live only in the grid's text, so they are read again here and the matching orders
    // copied in grid order.
    for (int r = 1; r < GRD_comm->Nb_lignes() && r <= int(commandes.size()); ++r)
        if (!GRD_comm->Texte(r, col_coche).isEmpty()) cochees.push_back(commandes[size_t(r - 1)]);
    // One preview window serves the whole series, each label being shown in it in turn.
    labels::FRM_apercu_KELPO fenetre(this);
    Apercu_commandes(cochees, [&](labels::Lignes_simplifiees& lignes, const Commande_minerale&) {
        labels::Montre_etiquette(fenetre, lignes, 0.6, 0, 0);
    });
}

void FRM_commande_mineral::Recreer() {
    if (ligne_a_recreer < 1 || ligne_a_recreer > int(commandes.size())) return;
    // A copy, so that the order being undone stays the same whatever happens to the list while the
    // questions wait for an answer.
    const Commande_minerale c = commandes[size_t(ligne_a_recreer - 1)];
    if (Recree_association(c, platform::Aujourdhui()) != Issue_recreation::Faite) return;
    // Filled before the message, so that the grid behind it already shows the base's new state.
    Remplit();
    platform::MsgBox(
        QStringLiteral("Cette commande a été remise en ligne et la formule minérale va être recalculée par Moskevar, "
                       "patientez un peu."));
}

}  // namespace supplementation
