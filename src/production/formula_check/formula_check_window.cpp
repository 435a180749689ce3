/*
 * Runs a modal dialog that switches between two states: asking for a code and version, and showing
 * the formula found. Affiche passes the typed text to Lit_formule_qir and fills the fields and
 * grid only if a formula comes back. Montre_resultat does the switching for the constructor,
 * Affiche and Quitte, and the caption it puts on the quit button is also what tells Quitte which
 * state the dialog is in.
 */
#include "production/formula_check/formula_check_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/text_input.h"
#include "foundation/widgets/window_helpers.h"
#include "production/formula_check/formula_check.h"

namespace production {

FRM_controle_formule_QIR::FRM_controle_formule_QIR(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_controle_formule_QIR"));
    setWindowTitle(QStringLiteral("Contrôle des formules dans QIR"));
    setModal(true);
    auto* fenetre = new QVBoxLayout(this);

    FRA_demande = foundation::Cree_cadre(this, QStringLiteral("FRA_demande"),
                                         QStringLiteral("Saisissez ici la formule que vous voulez rechercher"));
    auto* d = new QGridLayout(FRA_demande);
    TXT_code = new foundation::Zone_saisie(this, QStringLiteral("TXT_code"));
    TXT_code->Fixe_format(foundation::Format_saisie::Entier);
    TXT_code->Fixe_longueur_max(8);
    TXT_code->setFixedWidth(TXT_code->fontMetrics().horizontalAdvance(QStringLiteral("000000000")) + 12);
    foundation::Ajoute_ligne_libellee(d, 0, QStringLiteral("Code gestion :"), TXT_code);
    ZLB_nom = new QLabel(QStringLiteral("-"), this);
    ZLB_nom->setObjectName(QStringLiteral("ZLB_nom"));
    d->addWidget(ZLB_nom, 0, 2);
    TXT_version = new foundation::Zone_saisie(this, QStringLiteral("TXT_version"));
    TXT_version->Fixe_format(foundation::Format_saisie::Entier);
    TXT_version->Fixe_longueur_max(2);
    TXT_version->Fixe_valeur_max(99);
    TXT_version->setFixedWidth(TXT_version->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    foundation::Ajoute_ligne_libellee(d, 1, QStringLiteral("Version :"), TXT_version);
    BUT_afficher = foundation::Cree_bouton(this, QStringLiteral("BUT_afficher"), QStringLiteral("&Afficher"));
    d->addWidget(BUT_afficher, 1, 3);
    d->setColumnStretch(2, 1);
    fenetre->addWidget(FRA_demande);

    FRA_affichage = foundation::Cree_cadre(this, QStringLiteral("FRA_affichage"));
    auto* a = new QVBoxLayout(FRA_affichage);
    auto* entete = new QGridLayout;
    TXT_date = foundation::Cree_zone(this, QStringLiteral("TXT_date"));
    TXT_date->setReadOnly(true);
    TXT_date->setAlignment(Qt::AlignCenter);
    // Measured on a sample text in the current font, so the width follows the font; the 12 pixels
    // leave room for the frame.
    TXT_date->setFixedWidth(TXT_date->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:000")) + 12);
    TXT_etat = foundation::Cree_zone(this, QStringLiteral("TXT_etat"));
    TXT_etat->setReadOnly(true);
    foundation::Ajoute_ligne_libellee(entete, 0, QStringLiteral("Date d'envoi dans QIR :"), TXT_date);
    foundation::Ajoute_ligne_libellee(entete, 1, QStringLiteral("Etat :"), TXT_etat);
    entete->setColumnStretch(2, 1);
    a->addLayout(entete);
    GRD_compo = new foundation::Grille(this, QStringLiteral("GRD_compo"));
    GRD_compo->setMinimumHeight(260);
    a->addWidget(GRD_compo, 1);
    fenetre->addWidget(FRA_affichage, 1);
    foundation::Garde_place_cachee(FRA_affichage);

    BUT_quitter = foundation::Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));
    fenetre->addLayout(foundation::Rangee_boutons({BUT_quitter}));
    foundation::Ajoute_titre_forme(this);

    // The name is looked up when the code box loses focus, not at each key. An emptied box leaves
    // the previous name in place, while an unknown code blanks the label.
    connect(TXT_code, &foundation::Zone_saisie::Focus_perdu, this, [this] {
        if (!TXT_code->text().trimmed().isEmpty()) ZLB_nom->setText(Nom_formule_qir(TXT_code->text().trimmed()));
    });
    connect(BUT_afficher, &QPushButton::clicked, this, [this] { Affiche(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { Quitte(); });
    // Comes after every control is built, since it uses both frames and the quit button.
    Montre_resultat(false);
    resize(620, 520);
}

void FRM_controle_formule_QIR::Affiche() {
    const auto f = Lit_formule_qir(TXT_code->text(), TXT_version->text());
    // The user has already had a message, and the dialog stays in the asking state with its boxes
    // enabled.
    if (!f) return;
    TXT_date->setText(f->date);
    TXT_etat->setText(f->etat);
    auto& g = *GRD_compo;
    // Drawing is suspended while the grid is rebuilt and resumes once the rows and widths are
    // final.
    g.Fixe_redessin(false);
    g.Fixe_nb_colonnes(4);
    // Cutting back to the header row removes the components of the previous formula, because
    // Ajoute_ligne below only appends.
    g.Fixe_nb_lignes(1);
    g.Fixe_lignes_fixes(1);
    g.Fixe_colonnes_fixes(1);
    // The titles follow the order of the strings in each composants row: number, code, name,
    // percentage. A change to one must be made to the other.
    const char* titres[] = {"N°", "Code", "Libellé", "  %"};
    const int largeurs[] = {600, 800, 3000, 1000};
    for (int c = 0; c < 4; ++c) {
        // The titles are narrow literals with accented characters, so they must be decoded as
        // UTF-8.
        g.Fixe_texte(0, c, QString::fromUtf8(titres[c]));
        g.Fixe_largeur_colonne(c, largeurs[c]);
    }
    g.Fixe_alignement_colonne(3, Qt::AlignRight | Qt::AlignVCenter);
    for (const QStringList& c : f->composants) g.Ajoute_ligne(c);
    foundation::Ajuste_largeur_grille(g);
    g.Fixe_redessin(true);
    Montre_resultat(true);
}

// The request frame is disabled while a result is shown, so the code and version on screen remain
// those of the formula displayed.
void FRM_controle_formule_QIR::Montre_resultat(bool resultat) {
    FRA_affichage->setVisible(resultat);
    FRA_demande->setEnabled(!resultat);
    BUT_quitter->setText(resultat ? QStringLiteral("&Abandon") : QStringLiteral("&Quitter"));
}

void FRM_controle_formule_QIR::Quitte() {
    // This text must match the caption set in Montre_resultat exactly, or the button would close
    // the dialog instead of returning to the request.
    if (BUT_quitter->text() == QLatin1String("&Abandon")) {
        // The request frame has to be enabled again before the focus call, as Qt gives no focus to
        // a disabled widget.
        Montre_resultat(false);
        TXT_code->setFocus();
        return;
    }
    reject();
}

void Ouvre_controle_formule_QIR(QWidget* parent) {
    FRM_controle_formule_QIR fenetre(parent);
    // exec blocks until the dialog closes, so the local object outlives its use.
    fenetre.exec();
}

}  // namespace production
