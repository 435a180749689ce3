/*
 * Drives a tab that lists productions between two dates in a main grid, with a one-line totals
 * grid kept aligned beneath it. The check boxes and radio buttons are gathered by Demande into one
 * request, which both Liste and Imprime use. Changing a grouping option relists only if a listing
 * is on screen, and typing in a date box hides the listing until the button is clicked again.
 * After each fill, Ajuste_colonnes gives both grids the same column widths.
 */
#include "production/listing_tab/listing_tab_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/services/printed_files.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/text_input.h"
#include "platform/system/clock.h"

namespace production {

namespace {

namespace col = colonnes_fabr;
using foundation::Cree_bouton;
using foundation::Cree_case;


QString Jour(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

Onglet_fabrications::Onglet_fabrications(QWidget* parent) : QWidget(parent) {
    Construit();
    // Needs the widgets that Construit creates, so the order of these two calls matters.
    Relie();
    // From the start of the month before last: the last two months and this one so far.
    const QDate aujourdhui = platform::Aujourdhui();
    // Qt shortens the day when the target month lacks it, which is harmless because only the month
    // and year are kept. From 30/04/2023 this gives 28/02/2023, then 01/02/2023; from 10/01/2024
    // it gives 01/11/2023, with the year taken from the shifted date.
    const QDate debut = aujourdhui.addMonths(-2);
    TXT_date_debut->setText(Jour(QDate(debut.year(), debut.month(), 1)));
    TXT_date_fin->setText(Jour(aujourdhui));
}

void Onglet_fabrications::Construit() {
    auto* page = new QVBoxLayout(this);
    auto* haut = new QHBoxLayout;
    const auto date = [this](const QString& nom, const QString& libelle, QHBoxLayout* l) {
        auto* boite = new foundation::Zone_saisie(this, nom);
        boite->Fixe_format(foundation::Format_saisie::Date);
        boite->Fixe_longueur_max(10);
        // The sample has one digit more than the ten characters of a date, which leaves a little
        // slack.
        boite->setFixedWidth(boite->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
        auto* etiquette = new QLabel(libelle, this);
        etiquette->setBuddy(boite);
        l->addWidget(etiquette);
        l->addWidget(boite);
        return boite;
    };
    TXT_date_debut = date(QStringLiteral("TXT_date_debut"), QStringLiteral("Date début :"), haut);
    haut->addSpacing(8);
    TXT_date_fin = date(QStringLiteral("TXT_date_fin"), QStringLiteral("Date fin :"), haut);
    haut->addSpacing(12);
    BUT_fabrications = Cree_bouton(this, QStringLiteral("BUT_fabrications"), QStringLiteral("Lister les fabrications"));
    haut->addWidget(BUT_fabrications);
    haut->addSpacing(12);
    CHK_tri_code_PF = Cree_case(this, QStringLiteral("CHK_tri_code_PF"), QStringLiteral("Tri par code usine"));
    CHK_groupe = Cree_case(this, QStringLiteral("CHK_groupe"), QStringLiteral("Regroupé par produit"));
    CHK_version = Cree_case(this, QStringLiteral("CHK_version"), QStringLiteral("... et par version"));
    CHK_version->hide();
    foundation::Garde_place_cachee(CHK_version);
    CHK_regr = Cree_case(this, QStringLiteral("CHK_regr"), QStringLiteral("Regroupé par "));
    FRA_regr = foundation::Cree_cadre(this, QStringLiteral("FRA_regr"));
    auto* r = new QHBoxLayout(FRA_regr);
    r->setContentsMargins(4, 0, 4, 0);
    OPT_regr = foundation::Cree_options<2>(this, QStringLiteral("OPT_regr"),
                                           {QStringLiteral("jour"), QStringLiteral("mois")}, r);
    // One option must start checked: Demande tests only the month button and takes anything else
    // as grouping by day.
    OPT_regr[0]->setChecked(true);
    FRA_regr->hide();
    foundation::Garde_place_cachee(FRA_regr);
    auto* cases = new QGridLayout;
    cases->addWidget(CHK_tri_code_PF, 0, 0);
    cases->addWidget(CHK_groupe, 0, 1);
    cases->addWidget(CHK_version, 0, 2);
    cases->addWidget(CHK_regr, 1, 1);
    cases->addWidget(FRA_regr, 1, 2);
    haut->addLayout(cases);
    haut->addStretch();
    page->addLayout(haut);

    FRA_fabr = foundation::Cree_cadre(this, QStringLiteral("FRA_fabr"), QStringLiteral("Fabrications"));
    auto* f = new QHBoxLayout(FRA_fabr);
    auto* grilles = new QVBoxLayout;
    grilles->setSpacing(0);
    GRD_fabr = new foundation::Grille(this, QStringLiteral("GRD_fabr"));
    GRD_fabr->setToolTip(QStringLiteral("Ctrl+C copie la sélection"));
    GRD_tot = new foundation::Grille(this, QStringLiteral("GRD_tot"));
    GRD_tot->setFocusPolicy(Qt::NoFocus);
    GRD_tot->setSelectionMode(QAbstractItemView::NoSelection);
    // Mouse events pass through the totals, so they can't be clicked or scrolled away from the
    // columns above.
    GRD_tot->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A line of totals, not cells to pick: no current cell shows.
    QPalette sans_selection = GRD_tot->palette();
    sans_selection.setColor(QPalette::Highlight, sans_selection.color(QPalette::Base));
    sans_selection.setColor(QPalette::HighlightedText, sans_selection.color(QPalette::Text));
    GRD_tot->setPalette(sans_selection);
    GRD_tot->horizontalHeader()->hide();
    GRD_tot->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GRD_tot->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont gras = GRD_tot->font();
    gras.setBold(true);
    GRD_tot->setFont(gras);
    // Both grids are aligned left with fixed widths, so that their columns start at the same
    // place.
    grilles->addWidget(GRD_fabr, 1, Qt::AlignLeft);
    grilles->addWidget(GRD_tot, 0, Qt::AlignLeft);
    f->addLayout(grilles, 1);
    BUT_imprimer_fabr = Cree_bouton(this, QStringLiteral("BUT_imprimer_fabr"), QStringLiteral("&Imprimer"));
    CHK_jour_par_jour = Cree_case(this, QStringLiteral("CHK_jour_par_jour"), QStringLiteral("Jour par jour"));
    CHK_fab_fichier = Cree_case(this, QStringLiteral("CHK_fab_fichier"), QStringLiteral("Fichier texte"));
    auto* droite = new QVBoxLayout;
    droite->addStretch();
    droite->addWidget(CHK_jour_par_jour);
    droite->addWidget(CHK_fab_fichier);
    droite->addWidget(BUT_imprimer_fabr);
    f->addLayout(droite);
    // Stays hidden until a first listing succeeds.
    FRA_fabr->hide();
    page->addWidget(FRA_fabr, 1);
    page->addStretch();
    // Sets up the columns before Ajuste_colonnes, which reads their widths and the first row of
    // the totals.
    Prepare_grilles_fabrications(*GRD_fabr, *GRD_tot, Vue_fabrications::Detail, false);
    Ajuste_colonnes();
}

void Onglet_fabrications::Relie() {
    connect(BUT_fabrications, &QPushButton::clicked, this, [this] { Liste(); });
    connect(BUT_imprimer_fabr, &QPushButton::clicked, this, [this] { Imprime(); });
    // Any key typed in a date box: the listing shown is no longer that of the boxes.
    for (foundation::Zone_saisie* boite : {TXT_date_debut, TXT_date_fin})
        connect(boite, &foundation::Zone_saisie::Touche_pressee, this, [this](int&) { FRA_fabr->hide(); });
    // Qt emits clicked for a user's action but not for setChecked. The handlers can therefore
    // untick each other's box without setting off the other handler and a second listing.
    connect(CHK_groupe, &QCheckBox::clicked, this, [this] { Groupe_clique(); });
    connect(CHK_regr, &QCheckBox::clicked, this, [this] { Regroupement_clique(); });
    connect(CHK_version, &QCheckBox::clicked, this, [this] { Reliste(); });
    for (QRadioButton* o : OPT_regr)
        connect(o, &QRadioButton::clicked, this, [this] {
            CHK_jour_par_jour->setText(OPT_regr[1]->isChecked() ? QStringLiteral("Mois par mois")
                                                                : QStringLiteral("Jour par jour"));
            Reliste();
        });
    connect(GRD_fabr, &foundation::Grille::Touche_pressee, this, [this](int& code) {
        if (code == foundation::touche_ctrl_c) foundation::Copie_presse_papier(*GRD_fabr, false);
    });
}

// Grouping by product and grouping by period exclude each other: ticking one unticks the other and
// hides its extra options. The day-by-day box belongs to the ungrouped view, so it is unticked and
// hidden under either grouping.
void Onglet_fabrications::Groupe_clique() {
    const bool groupe = CHK_groupe->isChecked();
    CHK_version->setVisible(groupe);
    CHK_jour_par_jour->setVisible(!groupe);
    if (groupe) {
        CHK_jour_par_jour->setChecked(false);
        if (CHK_regr->isChecked()) {
            CHK_regr->setChecked(false);
            FRA_regr->hide();
        }
    }
    Reliste();
}

void Onglet_fabrications::Regroupement_clique() {
    const bool regroupe = CHK_regr->isChecked();
    FRA_regr->setVisible(regroupe);
    CHK_jour_par_jour->setVisible(!regroupe);
    if (regroupe) {
        CHK_jour_par_jour->setChecked(false);
        if (CHK_groupe->isChecked()) {
            CHK_groupe->setChecked(false);
            // Only hidden, not unticked: the version choice returns as it was when grouping by
            // product is ticked again.
            CHK_version->hide();
        }
    }
    Reliste();
}

void Onglet_fabrications::Reliste() {
    // With no listing on screen, a changed option simply waits for the next click on the list
    // button.
    if (FRA_fabr->isVisible()) Liste();
}

// With neither grouping ticked, vue keeps the default of Demande_fabrications.
Demande_fabrications Onglet_fabrications::Demande() const {
    Demande_fabrications d;
    if (CHK_groupe->isChecked())
        d.vue = Vue_fabrications::Par_formule;
    else if (CHK_regr->isChecked())
        d.vue = OPT_regr[1]->isChecked() ? Vue_fabrications::Par_mois : Vue_fabrications::Par_jour;
    d.tri_code_usine = CHK_tri_code_PF->isChecked();
    // The box keeps its tick while hidden, so this can be true in the other views too.
    d.par_version = CHK_version->isChecked();
    return d;
}

void Onglet_fabrications::Liste() {
    // Disabled until the end, so that a second click can't start another listing over this one.
    BUT_fabrications->setEnabled(false);
    GRD_fabr->Fixe_redessin(false);
    GRD_tot->Fixe_redessin(false);
    const bool liste = Liste_fabrications(*GRD_fabr, *GRD_tot, TXT_date_debut->text(), TXT_date_fin->text(), Demande(),
                                          platform::Aujourdhui());
    // Has to follow the fill, since it measures the texts now in the grids, and to precede the
    // redraw, so the user doesn't see the columns move.
    Ajuste_colonnes();
    GRD_fabr->Fixe_redessin(true);
    GRD_tot->Fixe_redessin(true);
    // When nothing was listed the frame is left as it was, whether shown or hidden.
    if (liste) FRA_fabr->show();
    BUT_fabrications->setEnabled(true);
}

void Onglet_fabrications::Imprime() {
    // On the PDF printer the print is a file: the user is told where.
    const foundation::Suivi_pdf pdf;
    // The grids go along with the dates and options as they stand at the click.
    Imprime_fabrications_postees(*GRD_fabr, *GRD_tot, TXT_date_debut->text(), TXT_date_fin->text(), Demande(),
                                 CHK_jour_par_jour->isChecked(), CHK_fab_fichier->isChecked(), platform::Aujourdhui());
    pdf.Annonce();
}

void Onglet_fabrications::Ajuste_colonnes() {
    // The widest text of each shown column, on this screen's font.
    int largeur = 0;
    for (int c = 0; c < col::nombre; ++c) {
        int twips = GRD_fabr->Largeur_colonne(c);
        // A column of width zero is hidden and must stay so; measuring it would bring it back into
        // view.
        if (twips > 0) {
            int pixels = 0;
            for (int r = 0; r < GRD_fabr->Nb_lignes(); ++r)
                pixels = std::max(pixels, GRD_fabr->fontMetrics().horizontalAdvance(GRD_fabr->Texte(r, c)));
            // The totals are in bold, so they are measured with their own font; the same digits
            // can be wider than in the main grid.
            pixels = std::max(pixels, GRD_tot->fontMetrics().horizontalAdvance(GRD_tot->Texte(0, c)));
            // The present width acts as a minimum. At 15 twips a pixel, a text of 84 pixels plus
            // 16 of margin needs 1500 twips: a column of 1200 grows to 1500, one of 1800 stays.
            twips = std::max(twips, foundation::Pixels_en_twips(pixels + 16));
        }
        // The same width goes to both grids, which keeps each total under its column.
        GRD_fabr->Fixe_largeur_colonne(c, twips);
        GRD_tot->Fixe_largeur_colonne(c, twips);
        largeur += foundation::Twips_en_pixels(twips);
    }
    // Room for the scroll bar is added to both grids, although the totals never show one, so that
    // their outer widths match. Without it in the main grid, the bar would cover part of the last
    // column.
    const int barre = GRD_fabr->verticalScrollBar()->sizeHint().width();
    GRD_fabr->setFixedWidth(largeur + barre + 2 * GRD_fabr->frameWidth() + 2);
    GRD_tot->setFixedWidth(largeur + barre + 2 * GRD_tot->frameWidth() + 2);
    // The height is fixed at that of the single totals row plus the frame, so the main grid takes
    // up the remaining space.
    GRD_tot->setFixedHeight(foundation::Twips_en_pixels(GRD_tot->Hauteur_ligne(0)) + 2 * GRD_tot->frameWidth() + 2);
}

}  // namespace production
