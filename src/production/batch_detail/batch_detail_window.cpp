/*
 * Shows one batch in a modal dialog whose read-only boxes are also its working state. The
 * constructor only fills them from the caller's values; each show event calls Affiche, which
 * empties the grid, has Lit_detail_lot read the batch that Entete collects from the boxes, and
 * passes the answer to Montre. Stepping changes the number box and calls Affiche again, and an
 * accepted rebuild ends there too. The site is held apart from the boxes and stays the same
 * throughout.
 */
#include "production/batch_detail/batch_detail_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "factories/record/factory_record.h"
#include "foundation/startup/site_config.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"
#include "production/components/recalculation_code_window.h"

namespace production {

namespace {

// Text of the mix box until a first record is shown; Entete turns it into an empty mix, on which
// Recalcule_lot does nothing.
const QString melange_vide = QStringLiteral("Melange");
// The only formulator the protected rebuild is offered to.
const QString formulateur_recalcul = QStringLiteral("VAZURA RUZUZAVURE");

// Read-only, because Entete takes the boxes back as the batch's values: a number typed over would
// be read, and rebuilt, as another batch.
QLineEdit* Boite(QWidget* parent, const QString& nom) {
    auto* b = foundation::Cree_zone(parent, nom);
    b->setReadOnly(true);
    return b;
}

}  // namespace

FRM_detail_fabrication::FRM_detail_fabrication(QWidget* parent, const Entete_lot& v) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_detail_fabrication"));
    setWindowTitle(QStringLiteral("Détail fabrication"));
    setModal(true);
    setAutoFillBackground(true);
    auto* fenetre = new QVBoxLayout(this);

    auto* cadre = foundation::Cree_cadre(this, QStringLiteral("FRA_entete"));
    auto* g = new QGridLayout(cadre);
    TXT_no_lot = Boite(this, QStringLiteral("TXT_no_lot"));
    TXT_date = Boite(this, QStringLiteral("TXT_date"));
    TXT_code = Boite(this, QStringLiteral("TXT_code"));
    TXT_version = Boite(this, QStringLiteral("TXT_version"));
    TXT_suppl = Boite(this, QStringLiteral("TXT_suppl"));
    TXT_nom = Boite(this, QStringLiteral("TXT_nom"));
    TXT_quantite = Boite(this, QStringLiteral("TXT_quantite"));
    TXT_version_ORBEN = Boite(this, QStringLiteral("TXT_version_ORBEN"));
    // Hidden and left out of the layout: it only carries the record's mix number from Montre to
    // Entete.
    TXT_mel = Boite(this, QStringLiteral("TXT_mel"));
    TXT_mel->hide();
    foundation::Ajoute_ligne_libellee(g, 0, QStringLiteral("N° de lot :"), TXT_no_lot);
    foundation::Ajoute_ligne_libellee(g, 1, QStringLiteral("Date :"), TXT_date);
    foundation::Ajoute_ligne_libellee(g, 2, QStringLiteral("Code :"), TXT_code);
    foundation::Ajoute_ligne_libellee(g, 3, QStringLiteral("Version :"), TXT_version);
    foundation::Ajoute_ligne_libellee(g, 4, QStringLiteral("Supplémentation :"), TXT_suppl);
    foundation::Ajoute_ligne_libellee(g, 5, QStringLiteral("Nom :"), TXT_nom);
    foundation::Ajoute_ligne_libellee(g, 6, QStringLiteral("Quantité :"), TXT_quantite);
    foundation::Ajoute_ligne_libellee(g, 7, QStringLiteral("Version ORBEN :"), TXT_version_ORBEN);
    fenetre->addWidget(cadre);

    GRD_compo = new foundation::Grille(this, QStringLiteral("GRD_compo"));
    GRD_compo->setMinimumHeight(220);
    fenetre->addWidget(GRD_compo, 1);
    auto* total = new QHBoxLayout;
    total->addStretch();
    TXT_total = Boite(this, QStringLiteral("TXT_total"));
    TXT_total->setAlignment(Qt::AlignRight);
    TXT_total->setFixedWidth(TXT_total->fontMetrics().horizontalAdvance(QStringLiteral("0000000.000")) + 12);
    auto* libelle = new QLabel(QStringLiteral("Total de contrôle :"), this);
    libelle->setBuddy(TXT_total);
    total->addWidget(libelle);
    total->addWidget(TXT_total);
    fenetre->addLayout(total);

    BUT_prec = foundation::Cree_bouton(this, QStringLiteral("BUT_prec"), QStringLiteral("<<<"));
    BUT_suiv = foundation::Cree_bouton(this, QStringLiteral("BUT_suiv"), QStringLiteral(">>>"));
    BUT_recalcul_compo =
        foundation::Cree_bouton(this, QStringLiteral("BUT_recalcul_compo"), QStringLiteral("Recalcul magique"));
    BUT_abandon = foundation::Cree_bouton(this, QStringLiteral("BUT_abandon"), QStringLiteral("&Abandon"));
    for (QPushButton* b : {BUT_prec, BUT_suiv}) foundation::Garde_place_cachee(b);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(BUT_prec);
    boutons->addWidget(BUT_suiv);
    boutons->addStretch();
    boutons->addWidget(BUT_recalcul_compo);
    boutons->addWidget(BUT_abandon);
    fenetre->addLayout(boutons);
    foundation::Ajoute_titre_forme(this);
    BUT_recalcul_compo->setVisible(foundation::configuration_site.NOM_FORMULATEUR == formulateur_recalcul);

    TXT_no_lot->setText(v.lot);
    TXT_date->setText(v.date);
    TXT_code->setText(v.code);
    TXT_nom->setText(v.nom);
    // The corrections grid gives tonnes here; a record found replaces them with the kilograms that
    // Total_en_alerte and Recalcule_lot count in.
    TXT_quantite->setText(v.quantite);
    TXT_version->setText(v.version);
    TXT_suppl->setText(v.supplementation);
    TXT_mel->setText(melange_vide);
    site = v.site;

    // Only the number changes: the other boxes keep the former batch's values until Montre
    // replaces them. Montre shows the button only when `precedent` holds a number, so a click does
    // not ask for an empty one.
    connect(BUT_prec, &QPushButton::clicked, this, [this] {
        TXT_no_lot->setText(precedent);
        Affiche();
    });
    connect(BUT_suiv, &QPushButton::clicked, this, [this] {
        TXT_no_lot->setText(suivant);
        Affiche();
    });
    connect(BUT_abandon, &QPushButton::clicked, this, &QDialog::reject);
    connect(BUT_recalcul_compo, &QPushButton::clicked, this, [this] {
        if (const auto code = Demande_code_magique(this)) Recalcule(*code);
    });
    resize(640, 600);
}

// Runs at every show event, so a window shown again reads the base afresh.
void FRM_detail_fabrication::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Affiche();
}

Entete_lot FRM_detail_fabrication::Entete() const {
    Entete_lot e;
    e.lot = TXT_no_lot->text();
    e.date = TXT_date->text();
    e.code = TXT_code->text();
    e.version = TXT_version->text();
    e.supplementation = TXT_suppl->text();
    e.nom = TXT_nom->text();
    e.quantite = TXT_quantite->text();
    e.version_orben = TXT_version_ORBEN->text();
    e.melange = TXT_mel->text() == melange_vide ? QString() : TXT_mel->text();
    e.site = site;
    return e;
}

void FRM_detail_fabrication::Affiche() {
    foundation::Sablier sablier;
    auto& g = *GRD_compo;
    g.Fixe_redessin(false);
    g.Fixe_nb_colonnes(5);
    // Back to the title row and one blank row, so that no component of the former batch remains
    // when the new one has fewer or is not found.
    g.Fixe_nb_lignes(2);
    g.Efface();
    g.Fixe_lignes_fixes(1);
    g.Fixe_colonnes_fixes(1);
    const char* titres[] = {"N°", "Code", "Libelle", "Théo", "Réel"};
    // One width per title, in the same order; both arrays must keep the five entries that the loop
    // and the column count rely on.
    const int largeurs[] = {600, 1000, 2500, 1000, 1000};
    for (int c = 0; c < 5; ++c) {
        g.Fixe_texte(0, c, QString::fromUtf8(titres[c]));
        g.Fixe_largeur_colonne(c, largeurs[c]);
    }
    g.Fixe_alignement_colonne(1, Qt::AlignRight | Qt::AlignVCenter);
    foundation::Ajuste_largeur_grille(g);
    g.Fixe_redessin(true);
    Montre(Lit_detail_lot(Entete()));
}

void FRM_detail_fabrication::Montre(const Detail_lot& d) {
    precedent = d.precedent.value_or(QString());
    suivant = d.suivant.value_or(QString());
    BUT_prec->setVisible(d.precedent.has_value());
    BUT_suiv->setVisible(d.suivant.has_value());
    // No record: the neighbours are already in place, and the boxes keep their values, on a first
    // opening those of the caller.
    if (!d.trouve) return;
    const Entete_lot& e = d.entete;
    TXT_suppl->setText(e.supplementation);
    TXT_version->setText(e.version);
    TXT_mel->setText(e.melange);
    TXT_date->setText(e.date);
    TXT_code->setText(e.code);
    TXT_quantite->setText(e.quantite);
    TXT_nom->setText(e.nom);
    TXT_version_ORBEN->setText(e.version_orben);
    auto& g = *GRD_compo;
    g.Fixe_redessin(false);
    // Row 0 holds the titles, so components start at row 1. The grid begins with two rows and
    // grows from the second component on: at r = 2, Nb_lignes() is 2 and becomes 3.
    int r = 0;
    for (const Composant_detail& c : d.composants) {
        ++r;
        if (r >= g.Nb_lignes()) g.Fixe_nb_lignes(r + 1);
        g.Fixe_texte(r, 0, QString::number(r));
        g.Fixe_texte(r, 1, c.matiere);
        g.Fixe_texte(r, 2, c.nom);
        g.Fixe_texte(r, 3, QString::number(c.theorique, 'g', 15));
        g.Fixe_texte(r, 4, QString::number(c.reel, 'g', 15));
    }
    g.Fixe_redessin(true);
    TXT_total->setText(Texte_total(d.total));
    Colore(Total_en_alerte(d.total, e.quantite));
}

void FRM_detail_fabrication::Colore(bool rouge) {
    alerte = rouge;
    QPalette p = palette();
    // Set both ways at each call, so that a matching batch clears the red of the one before. The
    // normal colour comes from the application, since this window's own palette may already be
    // red.
    p.setColor(QPalette::Window, rouge ? QColor(255, 0, 0) : QApplication::palette().color(QPalette::Window));
    setPalette(p);
}

void FRM_detail_fabrication::Recalcule(const QString& code_saisi) {
    const auto fait = Recalcule_lot(Entete(), code_saisi);
    // No answer (code refused or no mix) changes nothing. True and false both read the batch
    // again, so that the window shows what the base now holds; only true gives the message.
    if (!fait) return;
    Affiche();
    if (*fait) platform::MsgBox(QStringLiteral("Données de EXPORT_COMPOSANT recalculées !"));
}

void Ouvre_detail_fabrication(QWidget* parent, const Entete_lot& valeurs) {
    // Lives on the stack: exec() blocks until the window is closed, and nothing is handed back to
    // the caller.
    FRM_detail_fabrication fenetre(parent, valeurs);
    fenetre.exec();
}

}  // namespace production
