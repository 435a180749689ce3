/*
 * Shows the site's formulas made with one supplementation and stores the active flags the user
 * changes. The window has two states, told apart by the caption of BUT_quitter: choosing a code,
 * with the grid hidden, and working on formulas, with the code choice locked. Charge_code goes
 * from the first state to the second and copies the filled grid into GRD_controle; Valider and
 * Quitter compare the grid with that copy to find what changed. Nothing is stored before Valider,
 * which hands the changed lines to Enregistre_activations and then leaves through Quitter.
 */
#include "supplementation/formulas/supplementation_formulas_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/system/clock.h"
#include "platform/ui/messages.h"
#include "supplementation/formulas/supplementation_formulas.h"

namespace supplementation {

namespace {

const QString X = foundation::marque_grille;
// These two captions are also the window's state: showEvent and Quitter compare the button's text
// with `quitter`, so a caption set anywhere else must come from these constants.
const QString quitter = QStringLiteral("&Quitter");
const QString abandon = QStringLiteral("&Abandon");

}  // namespace

FRM_formules_par_suppl::FRM_formules_par_suppl(const QString& code, QWidget* parent) : QDialog(parent) {
    Construit();
    QString erreur;
    if (const auto codes = Lit_codes_supplementations(erreur)) {
        CBX_code->addItems(*codes);
    } else {
        platform::MsgBox(QStringLiteral("Impossible de lire les supplémentations : ") + erreur, platform::Boutons::Ok,
                         platform::Icone::Critique);
    }
    // Adding items to an empty combo box makes the first one current. Clearing that choice first
    // keeps an unasked code from being loaded when `code` is empty.
    CBX_code->setCurrentIndex(-1);
    CBX_code->setCurrentText(code);
}

void FRM_formules_par_suppl::Construit() {
    using namespace foundation;
    setObjectName(QStringLiteral("FRM_formules_par_suppl"));
    setWindowTitle(QStringLiteral("Visualisation des formules associées à une supplémentation"));
    setModal(true);

    FRA_suppl = Cree_cadre(this, QStringLiteral("FRA_suppl"));
    CBX_code = Cree_liste(FRA_suppl, QStringLiteral("CBX_code"), true);
    CBX_code->setMinimumContentsLength(12);
    auto* code = new QHBoxLayout(FRA_suppl);
    code->addWidget(new QLabel(QStringLiteral("Code supplémentation  :"), FRA_suppl));
    code->addWidget(CBX_code);
    code->addStretch();

    FRA_formules = Cree_cadre(this, QStringLiteral("FRA_formules"));
    GRD_form = new Grille(FRA_formules, QStringLiteral("GRD_form"));
    auto& g = *GRD_form;
    g.Fixe_nb_colonnes(6);
    g.Fixe_nb_lignes(1);
    g.Fixe_colonnes_fixes(1);
    const char* entetes[] = {"N°", "Code", "Nom", "Orben", "Usine", "Act"};
    // Widths in twips; they add up to 9900, that is 660 pixels at 96 dots per inch.
    const int largeurs[] = {500, 1400, 5000, 1200, 1400, 400};
    int largeur = 0;
    for (int c = 0; c < 6; ++c) {
        g.Fixe_texte(0, c, QString::fromUtf8(entetes[c]));
        g.Fixe_largeur_colonne(c, largeurs[c]);
        largeur += largeurs[c];
    }
    g.Fixe_alignement_colonne(col_active, int(Qt::AlignCenter));
    // The scroll bar and both frame edges are added to the columns, so that the six of them fit
    // without scrolling sideways.
    g.setMinimumWidth(Twips_en_pixels(largeur) + g.verticalScrollBar()->sizeHint().width() + 2 * g.frameWidth() + 2);
    g.setMinimumHeight(260);
    BUT_activer = Cree_bouton(FRA_formules, QStringLiteral("BUT_activer"), QStringLiteral("&Activer tout"));
    BUT_desactiver = Cree_bouton(FRA_formules, QStringLiteral("BUT_desactiver"), QStringLiteral("&Désactiver tout"));
    BUT_valider = Cree_bouton(FRA_formules, QStringLiteral("BUT_valider"), QStringLiteral("&Valider"));
    auto* formules = new QVBoxLayout(FRA_formules);
    formules->addWidget(GRD_form, 1);
    formules->addLayout(Rangee_boutons({BUT_activer, BUT_desactiver, BUT_valider}));

    ZLB_aucune = new QLabel(QStringLiteral("Aucune formule associée !"), this);
    ZLB_aucune->setObjectName(QStringLiteral("ZLB_aucune"));
    QFont grande = ZLB_aucune->font();
    grande.setPointSize(24);
    grande.setBold(true);
    ZLB_aucune->setFont(grande);
    ZLB_aucune->setStyleSheet(QStringLiteral("color: red"));
    ZLB_aucune->setAlignment(Qt::AlignCenter);
    ZLB_aucune->hide();

    BUT_quitter = Cree_bouton(this, QStringLiteral("BUT_quitter"), quitter);
    auto* tout = new QVBoxLayout(this);
    tout->addWidget(FRA_suppl);
    // The message takes the place of the formulas, which keeps its size in every state.
    auto* zone = new QGridLayout;
    zone->addWidget(FRA_formules, 0, 0);
    zone->addWidget(ZLB_aucune, 0, 0);
    tout->addLayout(zone, 1);
    tout->addLayout(Rangee_boutons({BUT_quitter}));
    tout->addSpacing(14);
    Garde_place_cachee(FRA_formules);
    FRA_formules->hide();
    Ajoute_titre_forme(this);
    resize(sizeHint().width(), 460);
    Garde_centree(this);

    // `activated` comes from a choice made by the user, not from the setCurrentText of the
    // constructor; a code given to the constructor is loaded by showEvent.
    connect(CBX_code, &QComboBox::activated, this, [this] { Charge_code(); });
    Relie_marques_souris(*GRD_form, col_active, col_active);
    connect(BUT_activer, &QPushButton::clicked, this, [this] { Active_toutes(true); });
    connect(BUT_desactiver, &QPushButton::clicked, this, [this] { Active_toutes(false); });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { Quitter(); });
}

void FRM_formules_par_suppl::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!annonces_envoyees) {
        // Set before the call, so that another show event, even one arriving while a message of
        // the sending is open, does not start it again.
        annonces_envoyees = true;
        foundation::Sablier sablier;
        Envoie_annonces_en_attente();
    }
    // The caption test keeps a later show event from reloading a grid the user is working on,
    // which would drop the marks not yet stored.
    if (!CBX_code->currentText().isEmpty() && BUT_quitter->text() == quitter) Charge_code();
}

void FRM_formules_par_suppl::Charge_code() {
    const QString code = CBX_code->currentText().trimmed();
    if (code.isEmpty()) return;
    foundation::Sablier sablier;
    auto& g = *GRD_form;
    // Back to the heading line alone: the lines of the code shown before must not stay above the
    // new ones.
    g.Fixe_nb_lignes(1);
    QString erreur;
    const auto formules = Lit_formules_de_supplementation(code, erreur);
    if (!formules)
        platform::MsgBox(QStringLiteral("Impossible de lire les formules de la supplémentation : ") + erreur,
                         platform::Boutons::Ok, platform::Icone::Critique);
    const std::vector<Formule_de_supplementation> lues =
        formules ? *formules : std::vector<Formule_de_supplementation>{};
    for (int i = 0; i < int(lues.size()); ++i) {
        const Formule_de_supplementation& f = lues[size_t(i)];
        g.Ajoute_ligne(
            {QString::number(i + 1), f.code_gestion, f.nom, f.code_orben_base, f.code_usine, f.active ? X : QString()});
    }
    ZLB_aucune->setVisible(lues.empty());
    FRA_formules->setVisible(!lues.empty());
    FRA_suppl->setEnabled(false);
    BUT_quitter->setText(abandon);
    // Taken once the grid is complete. Copied earlier, the lines added afterwards would count as
    // changes in Valider and in Quitter's question.
    foundation::Copie_grille_controle(g, GRD_controle);
}

void FRM_formules_par_suppl::Bascule(int ligne) { foundation::Bascule_marque(*GRD_form, ligne, col_active); }

// Changes the marks on screen and nothing else. A formula that already had the wanted state still
// equals its copy in GRD_controle, so Valider neither stores nor announces it.
void FRM_formules_par_suppl::Active_toutes(bool active) {
    for (int l = 1; l < GRD_form->Nb_lignes(); ++l) GRD_form->Fixe_texte(l, col_active, active ? X : QString());
}

void FRM_formules_par_suppl::Valider() {
    const auto& g = *GRD_form;
    // Without a change nothing is stored or mailed, and the validation simply returns to the code
    // choice.
    if (foundation::Grille_modifiee(g, GRD_controle)) {
        std::vector<Formule_de_supplementation> changees;
        for (int l = 1; l < g.Nb_lignes(); ++l)
            if (foundation::Ligne_modifiee(g, l, GRD_controle))
                changees.push_back({g.Texte(l, col_code), g.Texte(l, col_nom), g.Texte(l, col_orben),
                                    g.Texte(l, col_usine), g.Texte(l, col_active) == X});
        int faites = 0;
        {
            foundation::Sablier sablier;
            faites = Enregistre_activations(CBX_code->currentText().trimmed(), changees, platform::Aujourdhui());
        }
        // A switch the base refused: the formulas are shown as they stand now.
        if (faites < int(changees.size())) {
            // With three changes and the second refused, `faites` is 1: the reload shows the first
            // as stored, the two others with their old flags, and the window stays on this code.
            Charge_code();
            return;
        }
        // The stored state becomes the reference; otherwise Quitter would ask whether to abandon
        // changes that have just been saved.
        foundation::Copie_grille_controle(g, GRD_controle);
    }
    Quitter();
}

bool FRM_formules_par_suppl::Quitter() {
    if (BUT_quitter->text() == quitter) {
        // The base class is named on purpose: the reject of this class calls Quitter, and a plain
        // call would recurse without end.
        QDialog::reject();
        return true;
    }
    if (foundation::Grille_modifiee(*GRD_form, GRD_controle) &&
        platform::MsgBox(QStringLiteral("Voulez-vous abandonner les changements effectués ?"),
                         platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return false;
    BUT_quitter->setText(quitter);
    ZLB_aucune->hide();
    FRA_formules->hide();
    FRA_suppl->setEnabled(true);
    CBX_code->setFocus();
    return true;
}

// Escape and the window's close box reach QDialog through reject. Sent to Quitter, they first
// abandon the formulas shown, with the question if needed, and close the window from the code
// choice.
void FRM_formules_par_suppl::reject() { Quitter(); }

}  // namespace supplementation
