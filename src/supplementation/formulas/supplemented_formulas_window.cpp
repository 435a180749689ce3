/*
 * Runs the dialog that ties supplementations to one base formula, from the choice of the formula
 * to the save. Choosing, typing or handing over a formula fills `base` and sets `rafraichir`;
 * Active then loads the grid and copies it into two twins. GRD_controle is the snapshot that shows
 * what has changed, and GRD_memoire keeps codes and names for lines ticked again. The three grids
 * are compared by line number, so lines are added to and removed from all of them together. A cell
 * being edited lives in TXT_texte until Fin_edition writes it back, so most actions call that
 * first.
 */
#include "supplementation/formulas/supplemented_formulas_window.h"

#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

#include "factories/record/factory_record.h"
#include "formula/supplementation/archiving.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/system/clock.h"
#include "platform/ui/messages.h"
#include "supplementation/catalogue/catalogue_window.h"

namespace supplementation {

namespace {

namespace c = colonne_association;
using foundation::Grille;
using platform::Boutons;
using platform::Icone;
using platform::MsgBox;
using platform::Reponse;

// The text that stands for a tick in the `ok` and `active` columns; an unticked cell is simply a
// different text, normally empty.
const QString X = foundation::marque_grille;
// These captions also carry the window's state: Quitter compares the button's text with `quitter`
// to tell closing from going back to the choice.
const QString quitter = QStringLiteral("&Quitter");
const QString abandon = QStringLiteral("&Abandon");
// Menu_ligne recognises the chosen action by its text, so the menu and the tests must share these
// constants.
const QString entree_dupliquer = QStringLiteral("Dupliquer");
const QString entree_supprimer = QStringLiteral("Supprimer");
const QString entree_archiver = QStringLiteral("Archiver");
// A twip is 1/1440 inch, so at 96 dpi this makes 345 pixels.
constexpr int hauteur_grille = 5175;  // twips
constexpr int longueur_code = 10;
constexpr int longueur_nom = 50;

foundation::Zone_saisie* Zone_lecture(QWidget* parent, const QString& nom, int largeur) {
    auto* z = new foundation::Zone_saisie(parent, nom);
    z->setReadOnly(true);
    z->setMinimumWidth(largeur);
    return z;
}

// Any reply other than Oui counts as a refusal.
bool Oui(const QString& question) { return MsgBox(question, Boutons::OuiNon, Icone::Question) == Reponse::Oui; }

}  // namespace

// The order matters: Relie connects widgets that Construit creates, and Remplit_formules reads the
// sort option that Construit has checked.
FRM_association_supplementations::FRM_association_supplementations(QWidget* parent) : QDialog(parent) {
    Construit();
    Relie();
    Remplit_formules();
    foundation::Agrandit_liste_deroulante(*CBX_choix_formule, 25);
}

void FRM_association_supplementations::Construit() {
    using namespace foundation;
    setObjectName(QStringLiteral("FRM_association_supplementations"));
    setWindowTitle(QStringLiteral("Association des supplémentations à une formule"));
    setModal(true);

    FRA_choix_formule = Cree_cadre(this, QStringLiteral("FRA_choix_formule"));
    auto* libelle_choix = new QLabel(QStringLiteral("Choisissez la formule à supplémenter :"), FRA_choix_formule);
    CBX_choix_formule = Cree_liste(FRA_choix_formule, QStringLiteral("CBX_choix_formule"), true);
    // The lines of the list are laid out in character columns, 30 for the name and 10 for the
    // number. A fixed pitch font keeps them aligned, and the minimum of 40 characters shows a
    // whole line.
    QFont fixe(QStringLiteral("Monospace"));
    fixe.setStyleHint(QFont::TypeWriter);
    CBX_choix_formule->setFont(fixe);
    CBX_choix_formule->setMinimumContentsLength(40);
    auto* choix = new QHBoxLayout(FRA_choix_formule);
    choix->addWidget(libelle_choix);
    choix->addWidget(CBX_choix_formule, 1);
    OPT_tri = Cree_options<2>(FRA_choix_formule, QStringLiteral("OPT_tri"), {"Tri par code", "Tri par nom"}, choix);
    // One option must be checked before the first fill, since Remplit_formules takes "by code" or
    // "by name" from this button alone.
    OPT_tri[0]->setChecked(true);

    FRA_formule = Cree_cadre(this, QStringLiteral("FRA_formule"));
    TXT_code_ORBEN = new Zone_saisie(FRA_formule, QStringLiteral("TXT_code_ORBEN"));
    TXT_code_ORBEN->Fixe_longueur_max(8);
    TXT_code_ORBEN->setMaximumWidth(110);
    TXT_nom_orben = Zone_lecture(FRA_formule, QStringLiteral("TXT_nom_orben"), 320);
    auto* formule = new QGridLayout(FRA_formule);
    Ajoute_ligne_libellee(formule, 0, QStringLiteral("Code ORBEN"), TXT_code_ORBEN);
    formule->addWidget(new QLabel(QStringLiteral("Nom ORBEN :"), FRA_formule), 0, 2);
    formule->addWidget(TXT_nom_orben, 0, 3);
    formule->setColumnStretch(3, 1);

    FRA_codes_autres = Cree_cadre(this, QStringLiteral("FRA_codes_autres"));
    TXT_code_usine = Zone_lecture(FRA_codes_autres, QStringLiteral("TXT_code_usine"), 110);
    TXT_code_gescom = Zone_lecture(FRA_codes_autres, QStringLiteral("TXT_code_gescom"), 110);
    TXT_espece = Zone_lecture(FRA_codes_autres, QStringLiteral("TXT_espece"), 200);
    auto* codes = new QHBoxLayout(FRA_codes_autres);
    for (auto [libelle, zone] : {std::pair{"Code USINE", TXT_code_usine}, std::pair{"Code GESCOM", TXT_code_gescom},
                                 std::pair{"ESPECE", TXT_espece}}) {
        codes->addWidget(new QLabel(QString::fromUtf8(libelle), FRA_codes_autres));
        codes->addWidget(zone);
        codes->addSpacing(12);
    }
    codes->addStretch();

    FRA_suppl = Cree_cadre(this, QStringLiteral("FRA_suppl"));
    auto* libelle_suppl = new QLabel(QStringLiteral("Liste des supplémentations possibles :"), FRA_suppl);
    GRD_suppl = new Grille(FRA_suppl, QStringLiteral("GRD_suppl"));
    Prepare_grille_association(*GRD_suppl);
    // The column widths add up in twips and are converted once, as a sum. Room for the vertical
    // scroll bar, the frame on both sides and 2 spare pixels is then added, so that the columns
    // fit without horizontal scrolling.
    int largeur = 0;
    for (int col = 0; col < GRD_suppl->Nb_colonnes(); ++col) largeur += GRD_suppl->Largeur_colonne(col);
    GRD_suppl->setMinimumWidth(Twips_en_pixels(largeur) + GRD_suppl->verticalScrollBar()->sizeHint().width() +
                               2 * GRD_suppl->frameWidth() + 2);
    GRD_suppl->setMinimumHeight(Twips_en_pixels(hauteur_grille));
    // One editor serves every editable cell. It stays out of the layout below because
    // Edite_cellule sets its geometry to that of the cell.
    TXT_texte = new Zone_saisie(FRA_suppl, QStringLiteral("TXT_texte"));
    TXT_texte->Fixe_bordure(false);
    TXT_texte->hide();
    // The filter lets eventFilter see the Up and Down keys before the editor does.
    TXT_texte->installEventFilter(this);
    BUT_supplementations =
        Cree_bouton(FRA_suppl, QStringLiteral("BUT_supplementations"), QStringLiteral("&Supplémentations"));
    BUT_valider = Cree_bouton(FRA_suppl, QStringLiteral("BUT_valider"), QStringLiteral("&Valider"));
    auto* suppl = new QVBoxLayout(FRA_suppl);
    suppl->addWidget(libelle_suppl);
    suppl->addWidget(GRD_suppl, 1);
    suppl->addLayout(Rangee_boutons({BUT_supplementations, BUT_valider}));

    BUT_quitter = Cree_bouton(this, QStringLiteral("BUT_quitter"), quitter);
    auto* tout = new QVBoxLayout(this);
    tout->addWidget(FRA_choix_formule);
    tout->addWidget(FRA_formule);
    tout->addWidget(FRA_codes_autres);
    tout->addWidget(FRA_suppl, 1);
    tout->addLayout(Rangee_boutons({BUT_quitter}));
    tout->addSpacing(14);
    // The editing frames keep their place in the choice state, so that the window does not jump.
    for (QWidget* w : {static_cast<QWidget*>(FRA_formule), static_cast<QWidget*>(FRA_codes_autres),
                       static_cast<QWidget*>(FRA_suppl)})
        Garde_place_cachee(w);
    Ajoute_titre_forme(this);
    resize(sizeHint());
    Garde_centree(this);
}

// The key signals pass the code by reference, and the handlers set it to 0 for the keys they deal
// with.
void FRM_association_supplementations::Relie() {
    for (QRadioButton* o : OPT_tri) foundation::Sur_clic(o, [this] { Remplit_formules(); });
    // `activated` is emitted for a user's choice only, so clearing the list or setting its index
    // to -1 in code does not start Choix_formule.
    connect(CBX_choix_formule, &QComboBox::activated, this, [this] { Choix_formule(); });
    connect(TXT_code_ORBEN, &foundation::Zone_saisie::Touche_pressee, this, [this](int& code) {
        if (code != foundation::touche_entree) return;
        code = 0;
        Code_saisi();
    });
    connect(GRD_suppl, &Grille::Souris_enfoncee, this, [this](int bouton, int, int x, int y) { Souris(bouton, x, y); });
    // Enter moves to the next cell. A character from the space upwards opens the editor with that
    // character as its first text, and beeps if the cell cannot be edited. Lower codes are dropped
    // silently.
    connect(GRD_suppl, &Grille::Touche_pressee, this, [this](int& code) {
        const int touche = code;
        code = 0;
        if (touche == foundation::touche_entree) {
            Suivante();
        } else if (touche >= foundation::touche_espace &&
                   !Edite_cellule(GRD_suppl->Ligne(), GRD_suppl->Colonne(), QString(QChar(touche)))) {
            QApplication::beep();
        }
    });
    // The editor does not move with the lines, so scrolling ends the edit and keeps its text;
    // otherwise it would lie over another cell.
    connect(GRD_suppl->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Fin_edition(false); });
    connect(TXT_texte, &foundation::Zone_saisie::Focus_perdu, this, [this] { Fin_edition(false); });
    // Escape gives up the typed text and leaves the cell as it was. Enter stores it and moves on,
    // so a line can be filled from the keyboard alone.
    connect(TXT_texte, &foundation::Zone_saisie::Touche_pressee, this, [this](int& code) {
        if (code == foundation::touche_echap) {
            code = 0;
            Fin_edition(true);
            GRD_suppl->setFocus();
        } else if (code == foundation::touche_entree) {
            code = 0;
            Fin_edition(false);
            GRD_suppl->setFocus();
            Suivante();
        }
    });
    connect(BUT_supplementations, &QPushButton::clicked, this, [this] { Supplementations(); });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { Quitter(); });
}

// Up and Down store the text and give the focus back to the grid. Returning true consumes the key,
// so this first press ends the edit without moving the current cell.
bool FRM_association_supplementations::eventFilter(QObject* objet, QEvent* e) {
    if (objet == TXT_texte && e->type() == QEvent::KeyPress) {
        const int touche = static_cast<QKeyEvent*>(e)->key();
        if (touche == Qt::Key_Up || touche == Qt::Key_Down) {
            Fin_edition(false);
            GRD_suppl->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(objet, e);
}

// Every showing goes through Active, which returns at once unless `rafraichir` is set. A formula
// handed over before the window is visible is therefore loaded here.
void FRM_association_supplementations::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Active();
}

void FRM_association_supplementations::Remplit_formules() {
    QString erreur;
    std::optional<std::vector<Formule_site>> formules;
    {
        // The inner block ends the hourglass before a message can open.
        foundation::Sablier sablier;
        formules = Lit_formules_site(OPT_tri[0]->isChecked(), erreur);
    }
    CBX_choix_formule->clear();
    if (!formules) {
        MsgBox(QStringLiteral("Impossible de lire les formules : ") + erreur, Boutons::Ok, Icone::Critique);
        return;
    }
    for (const Formule_site& f : *formules) CBX_choix_formule->addItem(Ligne_formule_site(f));
    // Adding items to an empty list selects the first one; this puts it back to no choice, so that
    // the user has to pick a formula.
    CBX_choix_formule->setCurrentIndex(-1);
}

void FRM_association_supplementations::Choix_formule() {
    if (CBX_choix_formule->currentIndex() < 0) return;
    {
        foundation::Sablier sablier;
        QString erreur;
        // Species that cannot be read count like a factory without species: the formula then gets
        // no species filter and every supplementation is offered.
        const auto especes = Lit_especes_usine(erreur);
        base = Lit_formule_base(Numero_ligne_formule(CBX_choix_formule->currentText()), especes && !especes->empty());
    }
    TXT_code_ORBEN->Fixe_texte(base.numero);
    TXT_nom_orben->Fixe_texte(base.nom);
    TXT_code_gescom->Fixe_texte(base.code_gestion);
    TXT_code_usine->Fixe_texte(base.code_usine);
    TXT_espece->Fixe_texte(base.espece);
    // Without this flag Active would return at once and the grid would keep its previous content.
    rafraichir = true;
    Active();
}

// An empty number is ignored and an unknown one leaves `base` and the grid untouched, because
// `base` is replaced only once the codes are found.
void FRM_association_supplementations::Code_saisi() {
    const QString numero = TXT_code_ORBEN->Texte().trimmed();
    if (numero.isEmpty()) return;
    QString code_usine, code_gestion;
    if (!Codes_formule_base(numero, code_usine, code_gestion)) {
        MsgBox(QStringLiteral("Code inconnu !"));
        return;
    }
    // A formula typed or handed over has no species filter: every supplementation is offered.
    base = Formule_base{};
    base.numero = numero;
    // The name is not looked up: it is whatever the name field holds, which is why
    // Ouvre_sur_formule fills that field first.
    base.nom = TXT_nom_orben->Texte();
    base.code_usine = code_usine;
    base.code_gestion = code_gestion;
    TXT_code_usine->Fixe_texte(code_usine);
    TXT_code_gescom->Fixe_texte(code_gestion);
    TXT_espece->Fixe_texte(QString());
    rafraichir = true;
    // Before the first showing nothing is loaded here; showEvent does it, so the grid is not
    // filled twice.
    if (isVisible()) Active();
}

// Both fields must be set before Code_saisi, which reads the number and the name from them.
void FRM_association_supplementations::Ouvre_sur_formule(const QString& numero, const QString& nom) {
    TXT_code_ORBEN->Fixe_texte(numero);
    TXT_nom_orben->Fixe_texte(nom);
    Code_saisi();
}

void FRM_association_supplementations::Etat_choix() {
    FRA_choix_formule->setEnabled(true);
    FRA_formule->hide();
    FRA_codes_autres->hide();
    FRA_suppl->hide();
    CBX_choix_formule->setFocus();
}

void FRM_association_supplementations::Active() {
    // Shown again (restored from the task bar) with nothing to list anew: the grid, and the
    // snapshot a save compares it with, stay as the user left them.
    if (!rafraichir) return;
    // An edit still open is dropped, not stored: its line number would refer to a grid that is
    // about to be refilled.
    Fin_edition(true);
    // The number field alone decides between the two states of the window: empty for the choice of
    // a formula, filled for the grid.
    if (TXT_code_ORBEN->Texte().trimmed().isEmpty()) {
        Etat_choix();
    } else {
        foundation::Sablier sablier;
        GRD_suppl->Fixe_redessin(false);
        // The supplementation lines must exist first, since each stored formula is placed on the
        // line of its own supplementation.
        Rafraichir_supplementations(base.code_espece);
        QString erreur;
        const auto lues = Lit_formules_supplementees(base.numero, erreur);
        if (lues)
            Place_formules_supplementees(*GRD_suppl, *lues);
        else
            MsgBox(QStringLiteral("Impossible de lire les formules supplémentées : ") + erreur, Boutons::Ok,
                   Icone::Critique);
        GRD_suppl->Fixe_redessin(true);
        FRA_formule->show();
        // The formula is locked while its grid is shown; the way to another one is the Abandon
        // button, which asks before dropping changes.
        FRA_formule->setEnabled(false);
        FRA_codes_autres->show();
        FRA_suppl->show();
        FRA_choix_formule->setEnabled(false);
        BUT_quitter->setText(abandon);
        rafraichir = false;
        GRD_suppl->Fixe_cellule(1, c::ok);
    }
    // The twins are taken last, from the finished grid, so a freshly loaded grid counts as
    // unmodified and both twins have the same lines as the grid.
    foundation::Copie_grille_controle(*GRD_suppl, GRD_controle);
    foundation::Copie_grille_controle(*GRD_suppl, GRD_memoire);
}

void FRM_association_supplementations::Rafraichir_supplementations(const QString& espece) {
    foundation::Sablier sablier;
    QString erreur;
    const auto offertes = Lit_supplementations_offertes(espece, erreur);
    // When the read fails the grid is filled from an empty list, so the lines of the previous
    // formula do not stay under the new one.
    Remplit_supplementations(*GRD_suppl, offertes ? *offertes : std::vector<Supplementation_catalogue>{});
    if (!offertes)
        MsgBox(QStringLiteral("Impossible de lire les supplémentations : ") + erreur, Boutons::Ok, Icone::Critique);
}

// --- Cells -----------------------------------------------------------------------------------

void FRM_association_supplementations::Souris(int bouton, int x, int y) {
    // Lines below 1 are the header or no line at all, and are ignored for both buttons.
    int ligne = -1, colonne = -1;
    foundation::Renvoie_cellule_souris(*GRD_suppl, x, y, ligne, colonne);
    if (ligne < 1 || ligne >= GRD_suppl->Nb_lignes()) return;
    GRD_suppl->Fixe_ligne(ligne);
    if (bouton == 2) {
        // The pending text has to reach the grid before Entrees_menu compares the line with the
        // snapshot, otherwise an edited line could still offer the archiving.
        Fin_edition(false);
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("LST_menu"));
        for (const QString& entree : Entrees_menu(ligne)) menu.addAction(entree);
        // A menu closed without a choice returns null and nothing is done.
        if (const QAction* choisie = menu.exec(QCursor::pos())) Menu_ligne(ligne, choisie->text());
        return;
    }
    if (bouton == 1) Clic_cellule(ligne, colonne);
}

// A click ticks or unticks in the `ok` and `active` columns and tries to open the editor in the
// others. A line without a supplementation code, such as the empty line of an unfilled grid, does
// not react.
void FRM_association_supplementations::Clic_cellule(int ligne, int colonne) {
    Fin_edition(false);
    auto& g = *GRD_suppl;
    if (ligne < 1 || ligne >= g.Nb_lignes() || g.Texte(ligne, c::code).isEmpty()) return;
    g.Fixe_cellule(ligne, colonne);
    if (colonne == c::ok) {
        if (g.Texte(ligne, c::ok) == X) {
            // A refusal leaves the line ticked. When it is allowed, the codes and name go to
            // GRD_memoire, from which Coche_ligne can bring them back.
            if (Decoche_permise(g.Texte(ligne, c::code_usine))) Decoche_ligne(g, GRD_memoire, ligne);
        } else {
            {
                foundation::Sablier sablier;
                Coche_ligne(g, GRD_memoire, ligne, base);
            }
            MsgBox(QStringLiteral("Pensez bien à vérifier le code GESCOM de base !"));
        }
        return;
    }
    if (colonne == c::active) {
        // A line without a name has no supplemented formula to make active or inactive, so its
        // cell stays as it is.
        if (!g.Texte(ligne, c::nom_formule).isEmpty())
            g.Fixe_texte(ligne, c::active, g.Texte(ligne, c::active) == X ? QString() : X);
        return;
    }
    Edite_cellule(ligne, colonne);
}

// The name can be typed in any factory; each of the two codes only where the factory's settings
// have it assigned by hand.
bool FRM_association_supplementations::Colonne_editable(int colonne) const {
    return colonne == c::nom_formule || (colonne == c::code_gestion && factories::usine.ATTRIBUTION_MANUELLE_CGS) ||
           (colonne == c::code_usine && factories::usine.ATTRIBUTION_MANUELLE_CUS);
}

// Opens the editor over a cell and returns false when that is not possible: header, column not
// editable, or line not ticked. `debut` replaces the cell's text: typing "A" on a cell holding
// "Bloc" starts with "A", while a click passes nothing and starts with "Bloc".
bool FRM_association_supplementations::Edite_cellule(int ligne, int colonne, const QString& debut) {
    Fin_edition(false);
    auto& g = *GRD_suppl;
    if (ligne < 1 || ligne >= g.Nb_lignes() || !Colonne_editable(colonne) || g.Texte(ligne, c::ok) != X) return false;
    ligne_editee = ligne;
    colonne_editee = colonne;
    const bool nom = colonne == c::nom_formule;
    TXT_texte->Fixe_longueur_max(nom ? longueur_nom : longueur_code);
    TXT_texte->setAlignment(nom ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    // Exactly over the cell, so that the lines around it stay readable.
    TXT_texte->setGeometry(g.Rectangle_cellule(ligne, colonne));
    TXT_texte->Fixe_texte(debut.isEmpty() ? g.Texte(ligne, colonne) : debut);
    TXT_texte->show();
    TXT_texte->raise();
    TXT_texte->setFocus();
    // The cursor goes to the end without a selection, so that the next key adds to a first
    // character already typed instead of replacing it.
    TXT_texte->end(false);
    return true;
}

// Closes the editor, storing its text unless `abandon_saisie` is set. With no edit open it does
// nothing, so callers need not check.
void FRM_association_supplementations::Fin_edition(bool abandon_saisie) {
    if (ligne_editee < 0) return;
    const int ligne = ligne_editee, colonne = colonne_editee;
    // The edit is marked as finished before the editor is hidden: hiding takes its focus away, and
    // the Focus_perdu handler calls this method again, which must then find nothing to do.
    ligne_editee = colonne_editee = -1;
    TXT_texte->hide();
    if (abandon_saisie) return;
    auto& g = *GRD_suppl;
    // Codes lose their outer spaces, so " 123 " is stored as "123"; a name is kept exactly as
    // typed.
    const QString texte = colonne == c::nom_formule ? TXT_texte->Texte() : TXT_texte->Texte().trimmed();
    g.Fixe_texte(ligne, colonne, texte);
    // An emptied cell does not erase the remembered text, so GRD_memoire keeps the last value that
    // was not empty.
    if (!texte.isEmpty()) GRD_memoire.Fixe_texte(ligne, colonne, texte);
}

void FRM_association_supplementations::Suivante() {
    auto& g = *GRD_suppl;
    int ligne = g.Ligne(), colonne = g.Colonne();
    if (colonne < c::active) {
        ++colonne;
    } else {
        colonne = c::ok;
        ligne = ligne < g.Derniere_ligne() ? ligne + 1 : 1;
    }
    g.Fixe_cellule(ligne, colonne);
    foundation::Rend_ligne_visible(g);
}

// --- The line menu ---------------------------------------------------------------------------

QStringList FRM_association_supplementations::Entrees_menu(int ligne) const {
    // Archiving is offered only for a line that has a management code and equals the snapshot:
    // Menu_ligne passes the code shown in the grid, which must be the stored one and not one just
    // typed.
    QStringList entrees{entree_dupliquer, entree_supprimer};
    if (!GRD_suppl->Texte(ligne, c::code_gestion).isEmpty() &&
        !foundation::Ligne_modifiee(*GRD_suppl, ligne, GRD_controle))
        entrees << entree_archiver;
    return entrees;
}

void FRM_association_supplementations::Menu_ligne(int ligne, const QString& entree) {
    auto& g = *GRD_suppl;
    if (ligne < 1 || ligne >= g.Nb_lignes()) return;
    if (entree == entree_dupliquer) {
        // The new line goes into the grid and both twins at the same place; otherwise every line
        // below would be compared with its neighbour.
        Duplique_ligne(g, GRD_controle, GRD_memoire, ligne);
    } else if (entree == entree_supprimer) {
        // The snapshot tells whether the line held a supplemented formula when loaded or last
        // saved; only then is the question asked.
        if (GRD_controle.Texte(ligne, c::ok) == X && !Oui(QStringLiteral("Voulez-vous vraiment supprimer cette "
                                                                         "supplémentation ?")))
            return;
        // Each supplementation keeps at least one line, so that it can still be ticked later.
        if (Ligne_unique(g, ligne)) {
            MsgBox(QStringLiteral("Impossible de supprimer une ligne unique !"));
            return;
        }
        Retire_ligne(g, GRD_controle, GRD_memoire, ligne);
    } else if (entree == entree_archiver) {
        // The condition is checked again on the line as it stands now, whatever list the entry
        // came from.
        if (!Entrees_menu(ligne).contains(entree_archiver)) return;
        if (!Oui(QStringLiteral("Voulez-vous vraiment archiver cette supplémentation ?")) ||
            !Oui(QStringLiteral("Attention, cette opération est irréversible, voulez-vous vraiment archiver cette "
                                "supplémentation ?")))
            return;
        bool archivee = false;
        {
            foundation::Sablier sablier;
            archivee = formula::Archive_formule_supplementee(factories::usine.CODE_USINE_ORBEN,
                                                             g.Texte(ligne, c::code_gestion));
        }
        // The line is emptied only after a successful archiving; after a failure the grid and its
        // twins stay as they were.
        if (archivee) Vide_ligne_archivee(g, GRD_controle, GRD_memoire, ligne);
    }
}

// --- Buttons ---------------------------------------------------------------------------------

bool FRM_association_supplementations::Valider() {
    // Returns true only when something was written. The text being edited is stored first, so that
    // it takes part in the comparison, the checks and the save.
    Fin_edition(false);
    auto& g = *GRD_suppl;
    if (!foundation::Grille_modifiee(g, GRD_controle)) {
        MsgBox(QStringLiteral("Aucune modification effectuée !"));
        return false;
    }
    if (const QString refus = Refus_association(g); !refus.isEmpty()) {
        MsgBox(refus, Boutons::Ok, Icone::Exclamation);
        return false;
    }
    if (!Oui(QStringLiteral("Tout est correct dans cette grille ?")) ||
        !Oui(QStringLiteral("Avez-vous contrôlé le code gescom du produit de base ?")))
        return false;
    {
        foundation::Sablier sablier;
        // The statements come from the differences with the snapshot, so they must be built before
        // it is renewed. On failure the snapshot stays as it was, and the same changes can be sent
        // again.
        if (!transfer::Execute_enregistrement(Instructions_association(g, GRD_controle, base, platform::Aujourdhui())))
            return false;
        // A line created now shows what was stored: active, on the base's management code.
        for (int l = 1; l < g.Nb_lignes(); ++l)
            if (g.Texte(l, c::ok) == X && GRD_controle.Texte(l, c::ok) != X) {
                // These lines are ticked in the grid but not in the snapshot, which marks them as
                // just inserted. They must be adjusted before the copy below, so that the snapshot
                // holds the stored values too.
                g.Fixe_texte(l, c::gestion_base, base.code_gestion);
                g.Fixe_texte(l, c::active, X);
            }
        // From here on the grid counts as unmodified: validating again without a change reports
        // that there is nothing to save.
        foundation::Copie_grille_controle(g, GRD_controle);
    }
    MsgBox(QStringLiteral("Données enregistrées !"));
    return true;
}

// With the Abandon caption this goes back to the choice of a formula; with Quitter it closes the
// window. A refused question leaves everything in place.
void FRM_association_supplementations::Quitter() {
    Fin_edition(false);
    // Whatever the caption, changes are not dropped without the question.
    if (!TXT_code_ORBEN->Texte().isEmpty() && !FRA_suppl->isHidden() &&
        foundation::Grille_modifiee(*GRD_suppl, GRD_controle) &&
        !Oui(QStringLiteral("Voulez-vous abandonner les changements effectués ?")))
        return;
    if (BUT_quitter->text() == quitter) {
        // The base class is called by name because this class's own reject comes back to Quitter
        // and would call it without end.
        QDialog::reject();
        return;
    }
    // The emptied number field is what makes Active return to the choice state.
    for (foundation::Zone_saisie* z : {TXT_code_ORBEN, TXT_code_gescom, TXT_code_usine, TXT_nom_orben, TXT_espece})
        z->Fixe_texte(QString());
    base = Formule_base{};
    CBX_choix_formule->setCurrentIndex(-1);
    rafraichir = true;
    BUT_quitter->setText(quitter);
    Active();
}

// Escape and the window's close button reach a QDialog through reject, so they follow the same
// path as the button and cannot skip the question about changes.
void FRM_association_supplementations::reject() { Quitter(); }

void FRM_association_supplementations::Supplementations() {
    Fin_edition(false);
    // Coming back from the catalogue reloads the grid from what is stored, which would lose
    // unsaved changes; they have to be saved first.
    if (foundation::Grille_modifiee(*GRD_suppl, GRD_controle)) {
        MsgBox(QStringLiteral("Enregistrez d'abord les changements éffectués !"));
        return;
    }
    {
        FRM_supplementation catalogue(this);
        catalogue.exec();
    }
    // The catalogue may have added, changed or removed supplementations: the same formula is shown
    // again with them.
    rafraichir = true;
    Active();
}

// Without a number the window opens on the choice of a formula. With one, the formula is set
// before exec, so that the first showing already loads its grid.
void Ouvre_association_supplementations(QWidget* parent, const QString& numero, const QString& nom) {
    if (!Catalogue_accessible()) return;
    FRM_association_supplementations fenetre(parent);
    if (!numero.isEmpty()) fenetre.Ouvre_sur_formule(numero, nom);
    fenetre.exec();
}

}  // namespace supplementation
