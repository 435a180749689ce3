/*
 * Runs the editor window of a label mask: the body zone is placed on one canvas, the texts and
 * logos on another of the same size. The window edits masque_courant, textes_masque and
 * logos_masque directly, and Reconstruit makes one label per text or logo, in the same order, so
 * that an index serves for both. Mouse events of the canvases and labels come through eventFilter
 * to Presse, Bouge and Relache, which move widgets in pixels and store percentages on release.
 * Changes set modifie, which makes reject ask before leaving; Enregistrer writes to the database.
 */
#include "labels/mask_editor/mask_editor_window.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "factories/record/factory_record.h"
#include "foundation/databases/lookups.h"
#include "foundation/startup/journal.h"
#include "foundation/widgets/control_builders.h"
#include "labels/mask_editor/logo_choice_window.h"
#include "labels/mask_editor/text_composition_window.h"
#include "labels/print_state/print_state.h"
#include "platform/database/database.h"
#include "platform/ui/messages.h"

namespace labels {
namespace {

using foundation::Coche;
using foundation::Sur_clic;
using platform::MsgBox;

// These texts are compared with the fields' texts to recognize A4, so the height must be written
// as Hauteur_affichee writes it.
const QString nom_a4_largeur = QStringLiteral("21");
const QString nom_a4_hauteur = QStringLiteral("29.7");

QFrame* Toile(QWidget* parent, const QString& nom) {
    auto* t = new QFrame(parent);
    t->setObjectName(nom);
    t->setFrameShape(QFrame::Box);
    // Without this, the white of the palette would not be painted on a child widget.
    t->setAutoFillBackground(true);
    QPalette p = t->palette();
    p.setColor(QPalette::Window, Qt::white);
    t->setPalette(p);
    t->setMouseTracking(true);
    return t;
}

// The button is checkable, so a second click releases the tool; Choisit_outil keeps the two tools
// from being on together.
QToolButton* Outil_palette(QWidget* parent, const QString& nom, const QString& texte) {
    auto* b = new QToolButton(parent);
    b->setObjectName(nom);
    b->setText(texte);
    b->setCheckable(true);
    b->setAutoRaise(false);
    b->setMinimumSize(64, 32);
    return b;
}

// Opposite corners share a diagonal, hence a cursor. Away from the corners, the cursor announces a
// move.
Qt::CursorShape Pointeur(Coin coin) {
    switch (coin) {
        case Coin::Haut_gauche:
        case Coin::Bas_droit: return Qt::SizeFDiagCursor;
        case Coin::Haut_droit:
        case Coin::Bas_gauche: return Qt::SizeBDiagCursor;
        case Coin::Aucun: break;
    }
    return Qt::SizeAllCursor;
}

// Serves the body zone, the texts and the logos alike, as they name their four percentages the
// same way.
QRect Rectangle_de(const auto& objet, QSize toile) {
    return Rectangle_toile(objet.x_pourcent, objet.y_pourcent, objet.largeur, objet.hauteur, toile);
}

// The reverse of Rectangle_de, but from whole pixels: storing a place that has not moved could
// still alter the percentages slightly.
template <class T>
void Range_pourcentages(T& objet, const QRect& place, QSize toile) {
    const QRectF p = Pourcentages(place, toile);
    objet.x_pourcent = p.x();
    objet.y_pourcent = p.y();
    objet.largeur = p.width();
    objet.hauteur = p.height();
}

}  // namespace

// Builds the widgets, connects them, then loads the mask; no_masque 0 means a new one.
// Montre_proportions and Reconstruit come last because they read the loaded mask.
FRM_etiq::FRM_etiq(int no, QWidget* parent) : QDialog(parent), no_masque(int16_t(no)) {
    setObjectName(QStringLiteral("FRM_etiq"));
    setWindowTitle(QStringLiteral("Mise à jour d'un masque d'étiquette"));
    setModal(true);
    using namespace foundation;

    // The two pictures of the label.
    PIC_fond = Toile(this, QStringLiteral("PIC_fond"));
    // A child of the canvas, so its geometry is directly in canvas pixels.
    PIC_corps = new QLabel(PIC_fond);
    PIC_corps->setObjectName(QStringLiteral("PIC_corps"));
    PIC_corps->setToolTip(QStringLiteral("Cette image permet d'indiquer la zone d'impression de l'étiquette"));
    PIC_corps->setStyleSheet(QStringLiteral("background: #dde6f5; border: 1px solid #4060a0"));
    PIC_corps->setMouseTracking(true);
    PIC_corps->installEventFilter(this);
    PIC_etiq = Toile(this, QStringLiteral("PIC_etiq"));
    PIC_etiq->installEventFilter(this);
    PIC_fond->installEventFilter(this);
    contour_corps = new QFrame(PIC_etiq);
    contour_corps->setObjectName(QStringLiteral("SHP_corps"));
    contour_corps->setStyleSheet(QStringLiteral("border: 1px solid blue; background: transparent"));
    // The outline is raised above the objects, so it must let the mouse through or they could not
    // be grabbed.
    contour_corps->setAttribute(Qt::WA_TransparentForMouseEvents);
    elastique = new QFrame(PIC_etiq);
    elastique->setStyleSheet(QStringLiteral("border: 1px solid black; background: transparent"));
    elastique->setAttribute(Qt::WA_TransparentForMouseEvents);
    elastique->hide();
    const auto colonne_toile = [](const QString& titre, QFrame* toile) {
        auto* c = new QVBoxLayout;
        auto* l = new QLabel(titre);
        l->setAlignment(Qt::AlignCenter);
        c->addWidget(l);
        c->addWidget(toile, 0, Qt::AlignHCenter | Qt::AlignTop);
        c->addStretch();
        return c;
    };

    // The name.
    TXT_nom = new Zone_saisie(this, QStringLiteral("TXT_nom"));
    TXT_nom->Fixe_longueur_max(30);
    auto* nom = new QGridLayout;
    Ajoute_ligne_libellee(nom, 0, QStringLiteral("Nom masque :"), TXT_nom);

    // Copy from another factory's mask.
    auto* copie = Cree_cadre(this, QStringLiteral("FRA_copie"), QStringLiteral("Copier depuis..."));
    auto* gc = new QGridLayout(copie);
    CBX_usine = Cree_liste(this, QStringLiteral("CBX_usine"), true);
    CBX_masque = Cree_liste(this, QStringLiteral("CBX_masque"), true);
    Ajoute_ligne_libellee(gc, 0, QStringLiteral("Usine :"), CBX_usine);
    Ajoute_ligne_libellee(gc, 1, QStringLiteral("Masque :"), CBX_masque);
    BUT_copier = Cree_bouton(this, QStringLiteral("BUT_copier"), QStringLiteral("Copier"));
    gc->addLayout(Rangee_boutons({BUT_copier}), 2, 0, 1, 2);

    // The proportions.
    auto* rapport = Cree_cadre(this, QStringLiteral("FRA_rapport"), QStringLiteral("Rapport Hauteur/Largeur"));
    auto* vr = new QVBoxLayout(rapport);
    auto* options = new QHBoxLayout;
    OPT_rapport = Cree_options<2>(this, QStringLiteral("OPT_rapport"),
                                  {QStringLiteral("A4"), QStringLiteral("Personnalisé")}, options);
    options->addStretch();
    vr->addLayout(options);
    cadre_personnalise = new QWidget;
    auto* gp = new QGridLayout(cadre_personnalise);
    gp->setContentsMargins(0, 0, 0, 0);
    // The loop fills the two member pointers themselves, so both fields get the same limits: a
    // decimal number up to 100, in five characters.
    for (Zone_saisie** z : {&TXT_largeur, &TXT_hauteur}) {
        *z = new Zone_saisie(this, z == &TXT_largeur ? QStringLiteral("TXT_largeur") : QStringLiteral("TXT_hauteur"));
        (*z)->Fixe_format(Format_saisie::Decimal);
        (*z)->Fixe_valeur_max(100);
        (*z)->Fixe_longueur_max(5);
        (*z)->setMaximumWidth(70);
    }
    Ajoute_ligne_libellee(gp, 0, QStringLiteral("Largeur :"), TXT_largeur);
    Ajoute_ligne_libellee(gp, 1, QStringLiteral("Hauteur :"), TXT_hauteur);
    BUT_appliquer = Cree_bouton(this, QStringLiteral("BUT_appliquer"), QStringLiteral("&Appliquer"));
    gp->addWidget(BUT_appliquer, 0, 2, 2, 1, Qt::AlignVCenter);
    vr->addWidget(cadre_personnalise);
    Garde_place_cachee(cadre_personnalise);

    // The palette.
    auto* palette = Cree_cadre(this, QStringLiteral("FRA_palette"), QStringLiteral("Outils"));
    auto* hp = new QHBoxLayout(palette);
    PIC_texte0 = Outil_palette(this, QStringLiteral("PIC_texte0"), QStringLiteral("Texte"));
    PIC_logo0 = Outil_palette(this, QStringLiteral("PIC_logo0"), QStringLiteral("Logo"));
    hp->addWidget(PIC_texte0);
    hp->addWidget(PIC_logo0);
    hp->addStretch();

    BUT_enregistrer = Cree_bouton(this, QStringLiteral("BUT_enregistrer"), QStringLiteral("&Enregistrer"));
    BUT_abandon = Cree_bouton(this, QStringLiteral("BUT_abandon"), QStringLiteral("&Abandon"));

    MNU_option = new QMenu(QStringLiteral("&Option"), this);
    MNU_option->setObjectName(QStringLiteral("MNU_option"));
    MNU_modifier = MNU_option->addAction(QStringLiteral("&Modifier"));
    MNU_modifier->setObjectName(QStringLiteral("MNU_modifier"));
    MNU_supprimer = MNU_option->addAction(QStringLiteral("&Supprimer"));
    MNU_supprimer->setObjectName(QStringLiteral("MNU_supprimer"));

    auto* droite = new QVBoxLayout;
    droite->addLayout(nom);
    droite->addWidget(copie);
    droite->addWidget(rapport);
    droite->addWidget(palette);
    droite->addStretch();
    droite->addLayout(Rangee_boutons({BUT_enregistrer, BUT_abandon}));
    auto* tout = new QHBoxLayout(this);
    tout->addLayout(colonne_toile(QStringLiteral("FOND DE L'ETIQUETTE"), PIC_fond));
    tout->addLayout(colonne_toile(QStringLiteral("LOGOS ET TEXTES"), PIC_etiq));
    tout->addSpacing(8);
    tout->addLayout(droite);
    // The window takes the size its layout asks for, so it follows the canvases when the
    // proportions change their height.
    tout->setSizeConstraint(QLayout::SetFixedSize);
    Ajoute_titre_forme(this);
    Garde_centree(this);

    connect(CBX_usine, &QComboBox::currentTextChanged, this, [this] { Remplit_masques_usine(); });
    connect(BUT_copier, &QPushButton::clicked, this, [this] { Copier(); });
    connect(BUT_appliquer, &QPushButton::clicked, this, [this] { Appliquer(); });
    // A4 is applied at once, through the same fields and checks as custom proportions.
    Sur_clic(OPT_rapport[0], [this] {
        if (!OPT_rapport[0]->isChecked()) return;
        TXT_largeur->Fixe_texte(nom_a4_largeur);
        TXT_hauteur->Fixe_texte(nom_a4_hauteur);
        Appliquer();
    });
    // Shows the fields only: the label keeps its proportions until "&Appliquer".
    Sur_clic(OPT_rapport[1], [this] { cadre_personnalise->setVisible(OPT_rapport[1]->isChecked()); });
    Sur_clic(PIC_texte0, [this] { Choisit_outil(PIC_texte0->isChecked() ? Outil::Texte : Outil::Aucun); });
    Sur_clic(PIC_logo0, [this] { Choisit_outil(PIC_logo0->isChecked() ? Outil::Logo : Outil::Aucun); });
    connect(MNU_modifier, &QAction::triggered, this, [this] { Modifier_objet(); });
    connect(MNU_supprimer, &QAction::triggered, this, [this] { Supprimer_objet(); });
    connect(BUT_enregistrer, &QPushButton::clicked, this, [this] { Enregistrer(); });
    // Goes through this class's reject, which asks about unsaved changes.
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { reject(); });

    // Loading: a new mask of A4 proportions, no object; then the stored mask.
    try {
        for (const QVariant& v : Valeurs_base_usines(QStringLiteral("Select NOM_USINE from USINES order by NOM_USINE")))
            CBX_usine->addItem(v.toString());
    } catch (const platform::Erreur_base& e) {
        // The window stays usable without the list of factories, which serves only for copying.
        Ecrit_journal(QStringLiteral("Lecture des usines impossible : ") + e.description);
    }
    // Filling an empty combo box can select its first entry. Clearing the selection also empties
    // the list of masks through the signal connected above.
    CBX_usine->setCurrentIndex(-1);
    // The shared mask is reset first, so nothing of the mask edited before remains in a new one.
    masque_courant = Masque_neuf();
    textes_masque.clear();
    logos_masque.clear();
    if (no_masque != 0) {
        factories::Lit_zone_masque(factories::CODE_USINE, no_masque);
        factories::Lit_textes_masque(factories::CODE_USINE, no_masque);
        factories::Lit_logos_masque(factories::CODE_USINE, no_masque);
        // A stored ratio of 0 or less cannot give a canvas shape; A4 takes its place.
        if (masque_courant.rapport_xy <= 0) masque_courant.rapport_xy = largeur_a4 / hauteur_a4;
    }
    // The name is typed for a new mask only. A stored mask keeps its name, which is why
    // Enregistrer checks for duplicates only when no_masque is 0.
    TXT_nom->setEnabled(no_masque == 0);
    TXT_nom->Fixe_texte(no_masque == 0 ? QString() : masque_courant.nom_masque);
    Montre_proportions();
    Reconstruit();
}

// Null for an index past the end.
QLabel* FRM_etiq::Objet_texte(size_t i) const { return i < objets_textes.size() ? objets_textes[i] : nullptr; }
QLabel* FRM_etiq::Objet_logo(size_t i) const { return i < objets_logos.size() ? objets_logos[i] : nullptr; }

// The width always shows as 21 and the height follows from the ratio: a label of 10 by 5 has a
// ratio of 2 and shows as 21 by 10.5. The texts shown become the ones Appliquer returns to after a
// refusal.
void FRM_etiq::Montre_proportions() {
    TXT_largeur->Fixe_texte(nom_a4_largeur);
    TXT_hauteur->Fixe_texte(Hauteur_affichee(masque_courant.rapport_xy));
    largeur_appliquee = TXT_largeur->Texte();
    hauteur_appliquee = TXT_hauteur->Texte();
    // The comparison is on the displayed text, so a height that rounds to 29.7 counts as A4.
    const bool a4 = hauteur_appliquee == nom_a4_hauteur;
    OPT_rapport[a4 ? 0 : 1]->setChecked(true);
    cadre_personnalise->setVisible(!a4);
}

// One rectangle serves both canvases, because Reconstruit gives them the same size.
void FRM_etiq::Place_corps() {
    const QSize toile = PIC_fond->size();
    const QRect r = Rectangle_de(masque_courant, toile);
    PIC_corps->setGeometry(r);
    contour_corps->setGeometry(r);
}

// Makes the labels again from the mask, after any change to the number or order of the objects, or
// to the canvas. Pointers to the old labels are invalid afterwards.
void FRM_etiq::Reconstruit() {
    // A drag under way points to a label that is about to go.
    glissement.reset();
    // An object may be rebuilt from its own mouse event: it goes once the event is over.
    for (std::vector<QLabel*>* objets : {&objets_textes, &objets_logos})
        for (QLabel* o : *objets) {
            // deleteLater leaves the old label alive for a while: it is hidden, loses the name its
            // successor will take, and no longer sends its events here.
            o->hide();
            o->setObjectName(QString());
            o->removeEventFilter(this);
            o->deleteLater();
        }
    objets_textes.clear();
    objets_logos.clear();
    const QSize toile = Taille_toile(masque_courant.rapport_xy);
    PIC_fond->setFixedSize(toile);
    PIC_etiq->setFixedSize(toile);
    // Place_corps reads the size of PIC_fond, so the canvases must be resized before it.
    Place_corps();
    const auto nouvel_objet = [this](const QString& nom, size_t i, const QRect& r) {
        auto* o = new QLabel(PIC_etiq);
        // Names count from 1, while the index in the lists counts from 0.
        o->setObjectName(foundation::Nom_element(nom, int(i) + 1));
        o->setGeometry(r);
        o->setMouseTracking(true);
        o->installEventFilter(this);
        // A child created under a parent already on screen stays hidden until it is shown.
        o->show();
        return o;
    };
    for (size_t i = 0; i < textes_masque.size(); ++i) {
        const auto& t = textes_masque[i];
        QLabel* o = nouvel_objet(t.angle != 0 ? QStringLiteral("PIC_texte_90") : QStringLiteral("PIC_texte"), i,
                                 Rectangle_de(t, toile));
        // The picture is drawn at the label's size, so the geometry must be set before.
        Peint_texte(o, t);
        objets_textes.push_back(o);
    }
    for (size_t i = 0; i < logos_masque.size(); ++i) {
        const auto& l = logos_masque[i];
        QLabel* o = nouvel_objet(QStringLiteral("PIC_logo"), i, Rectangle_de(l, toile));
        Peint_logo(o, l);
        objets_logos.push_back(o);
    }
    // The labels just created are on top of the outline, which goes back above them.
    contour_corps->raise();
}

void FRM_etiq::Peint_texte(QLabel* o, const factories::Type_texte_masque& t) {
    // The picture is made at the exact size of the label, so it needs no stretching.
    o->setScaledContents(false);
    const QImage image = Image_texte_masque(t, o->size());
    if (image.isNull()) {
        // A text still to be written: its place only.
        o->setPixmap(QPixmap());
        o->setStyleSheet(QStringLiteral("border: 1px dashed gray"));
        return;
    }
    o->setStyleSheet(QString());
    o->setPixmap(QPixmap::fromImage(image));
}

void FRM_etiq::Peint_logo(QLabel* o, const factories::Type_logo_masque& l) {
    // The same label may be painted again after a drag, so what it showed is cleared first.
    o->setPixmap(QPixmap());
    o->setText(QString());
    o->setWordWrap(true);
    o->setAlignment(Qt::AlignCenter);
    if (l.chemin.isEmpty()) {
        o->setStyleSheet(QStringLiteral("border: 1px dashed gray; color: gray"));
        o->setText(QStringLiteral("Logo"));
        return;
    }
    const QImage image = QFileInfo(l.chemin).isFile() ? QImage(l.chemin) : QImage();
    if (image.isNull()) {
        // A picture that is gone: its path shows where it was.
        o->setStyleSheet(QStringLiteral("border: 1px solid gray; font-size: 8pt"));
        o->setText(l.chemin);
        return;
    }
    o->setStyleSheet(QString());
    // The picture fills the label whatever its own shape; a square logo in a wide place is
    // stretched.
    o->setScaledContents(true);
    o->setPixmap(QPixmap::fromImage(image));
}

// Gives the typed sizes to Applique_proportions and shows the outcome; true when the mask took
// them. A text that is no number reads as 0, so an empty field is refused like a zero, and the
// user stays in that field to correct it.
bool FRM_etiq::Appliquer() {
    const Resultat_proportions r =
        Applique_proportions(TXT_largeur->Texte().toDouble(), TXT_hauteur->Texte().toDouble());
    if (r.refus == Refus_proportions::Hauteur_nulle || r.refus == Refus_proportions::Largeur_nulle) {
        MsgBox(Message_refus(r.refus));
        (r.refus == Refus_proportions::Hauteur_nulle ? TXT_hauteur : TXT_largeur)->setFocus();
        return false;
    }
    if (r.refus != Refus_proportions::Aucun) {
        MsgBox(Message_refus(r.refus));
        // The mask has not changed, so the fields go back to the last proportions it accepted.
        TXT_largeur->Fixe_texte(largeur_appliquee);
        TXT_hauteur->Fixe_texte(hauteur_appliquee);
        // Custom proportions kept show as such; A4 kept leaves the option as the user chose it.
        if (hauteur_appliquee != nom_a4_hauteur || largeur_appliquee != nom_a4_largeur) {
            OPT_rapport[1]->setChecked(true);
            cadre_personnalise->show();
        }
        return false;
    }
    largeur_appliquee = TXT_largeur->Texte();
    hauteur_appliquee = TXT_hauteur->Texte();
    if (OPT_rapport[0]->isChecked()) cadre_personnalise->hide();
    modifie = true;
    // The canvas may have a new height and the percentages have been recomputed, so the labels are
    // placed again.
    Reconstruit();
    return true;
}

// Sets the tool, the two buttons and the cursor together, so they agree however the choice was
// made: by a click, or by Relache once an object is drawn.
void FRM_etiq::Choisit_outil(Outil choisi) {
    outil = choisi;
    PIC_texte0->setChecked(outil == Outil::Texte);
    PIC_logo0->setChecked(outil == Outil::Logo);
    PIC_etiq->setCursor(outil == Outil::Aucun ? Qt::ArrowCursor : Qt::CrossCursor);
}

void FRM_etiq::Remplit_masques_usine() {
    // Cleared before anything else, so that no mask of the previous factory can be picked if the
    // reading fails.
    CBX_masque->clear();
    if (CBX_usine->currentText().isEmpty()) return;
    try {
        const int code = foundation::Renvoie_code_usine(CBX_usine->currentText());
        for (const QVariant& v : foundation::Valeurs_base_usines(
                 QStringLiteral("Select NOM_MASQUE from MASQUE where CODE_USINE = ? order by NOM_MASQUE"), {code}))
            CBX_masque->addItem(v.toString());
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Lecture des masques impossible : ") + e.description);
    }
    // Leaves no mask chosen: Copier demands an explicit choice.
    CBX_masque->setCurrentIndex(-1);
}

// Replaces the mask in memory with another one, from any factory in the list, but keeps the name
// and number of the mask being edited: saving writes the copy under this mask, not over its
// source.
void FRM_etiq::Copier() {
    if (CBX_usine->currentText().isEmpty() || CBX_masque->currentText().isEmpty()) {
        MsgBox(QStringLiteral("Commencez par choisir un masque !"));
        return;
    }
    if (modifie && MsgBox(QStringLiteral("Voulez-vous abandonner les changements effectués ?"),
                          platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return;
    const int code = foundation::Renvoie_code_usine(CBX_usine->currentText());
    // Kept aside because reading the source fills masque_courant, its name included.
    const QString nom_garde = TXT_nom->Texte();
    const int16_t usine_courante = factories::CODE_USINE;
    // Renvoie_no_masque is given a name but no factory, so the current factory is switched to the
    // source's for this one call and put back right after. The readings below receive the code as
    // an argument.
    factories::CODE_USINE = int16_t(code);
    const int16_t source = factories::Renvoie_no_masque(CBX_masque->currentText());
    factories::CODE_USINE = usine_courante;
    factories::Lit_zone_masque(code, source);
    factories::Lit_textes_masque(code, source);
    factories::Lit_logos_masque(code, source);
    if (masque_courant.rapport_xy <= 0) masque_courant.rapport_xy = largeur_a4 / hauteur_a4;
    masque_courant.nom_masque = nom_garde;
    TXT_nom->Fixe_texte(nom_garde);
    // What was copied is not stored until "&Enregistrer": leaving asks first.
    modifie = true;
    Montre_proportions();
    Reconstruit();
}

void FRM_etiq::Enregistrer() {
    const QString nom = Nom_masque_normalise(TXT_nom->Texte());
    // The normalized name is the one checked and stored, so " lot a " clashes with "LOT A".
    if (const QString refus = Refus_nom_masque(nom, no_masque == 0, factories::masques); !refus.isEmpty()) {
        MsgBox(refus);
        return;
    }
    TXT_nom->Fixe_texte(nom);
    if (!Enregistre_masque(factories::CODE_USINE, no_masque, nom)) {
        // A failed save may already have dropped the empty texts and logos. The labels are made
        // again so that their indices match the lists.
        Reconstruit();
        return;
    }
    modifie = false;
    // Closes without passing through reject, so no question is asked.
    accept();
}

// Overrides QDialog's, so the Escape key asks the same question as the button.
void FRM_etiq::reject() {
    if (modifie && MsgBox(QStringLiteral("Voulez-vous quitter et abandonner les modifications ?"),
                          platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return;
    QDialog::reject();
}

// Opens the window suited to the object the menu was opened on, remembered by Presse. Accepted can
// mean that the object was changed or, for a logo, removed, so the labels are made again in either
// case.
void FRM_etiq::Modifier_objet() {
    if (genre_menu == Genre::Texte) {
        FRM_aide_texte fenetre(indice_menu, this);
        if (fenetre.exec() != QDialog::Accepted) return;
    } else {
        FRM_aide_logo fenetre(indice_menu, this);
        if (fenetre.exec() != QDialog::Accepted) return;
    }
    modifie = true;
    Reconstruit();
}

void FRM_etiq::Supprimer_objet() {
    const bool texte = genre_menu == Genre::Texte;
    if (MsgBox(texte ? QStringLiteral("Voulez-vous vraiment supprimer ce texte du masque ?")
                     : QStringLiteral("Voulez-vous vraiment supprimer ce logo du masque ?"),
               platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return;
    if (texte)
        Supprime_texte_masque(indice_menu);
    else
        Supprime_logo_masque(indice_menu);
    // The objects after the erased one have moved down a place, so labels and lists must be
    // matched again.
    modifie = true;
    Reconstruit();
}

// True tells Qt that the event is dealt with and must not reach the widget; false lets it through.
// Other kinds of events take the dialog's usual path.
bool FRM_etiq::eventFilter(QObject* objet, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(objet);
    if (!w) return QDialog::eventFilter(objet, e);
    switch (e->type()) {
        case QEvent::MouseButtonPress: return Presse(w, static_cast<QMouseEvent*>(e));
        case QEvent::MouseMove: return Bouge(w, static_cast<QMouseEvent*>(e));
        case QEvent::MouseButtonRelease: return Relache(static_cast<QMouseEvent*>(e));
        default: return QDialog::eventFilter(objet, e);
    }
}

// Starts a rectangle on the bare canvas, opens the menu of an object, or starts a drag. A press on
// an object arrives with that object's label as w, so it drags the object even while a tool is
// chosen.
bool FRM_etiq::Presse(QWidget* w, QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (w == PIC_etiq) {
        // With no tool chosen, a press between the objects does nothing.
        if (e->button() != Qt::LeftButton || outil == Outil::Aucun) return false;
        trace_elastique = true;
        debut_elastique = p;
        elastique->setGeometry(QRect(p, QSize(1, 1)));
        elastique->show();
        elastique->raise();
        return true;
    }
    if (w == PIC_fond) return false;
    Genre genre = Genre::Corps;
    size_t indice = 0;
    if (w != PIC_corps) {
        // The position in the label list is also the position in the mask's list.
        const auto t = std::find(objets_textes.begin(), objets_textes.end(), w);
        const auto l = std::find(objets_logos.begin(), objets_logos.end(), w);
        if (t != objets_textes.end()) {
            genre = Genre::Texte;
            indice = size_t(t - objets_textes.begin());
        } else if (l != objets_logos.end()) {
            genre = Genre::Logo;
            indice = size_t(l - objets_logos.begin());
        } else {
            return false;
        }
    }
    // The body zone can be neither edited nor removed, so it has no menu.
    if (e->button() == Qt::RightButton && genre != Genre::Corps) {
        genre_menu = genre;
        indice_menu = indice;
        // popup returns at once and the action comes later, hence the object noted just before.
        MNU_option->popup(e->globalPosition().toPoint());
        return true;
    }
    if (e->button() != Qt::LeftButton) return false;
    // The corner is sought in the label's own coordinates, but the start of the drag is kept in
    // screen coordinates: the label moves under the pointer, which would distort local ones.
    glissement = Glissement{w,
                            genre,
                            indice,
                            Coin_sous_pointeur(QRect(QPoint(0, 0), w->size()), p, marge_coin),
                            e->globalPosition(),
                            w->geometry()};
    return true;
}

// Follows the pointer in three cases, in this order: a rectangle being drawn, an object being
// dragged, or a plain hover that sets the cursor.
bool FRM_etiq::Bouge(QWidget* w, QMouseEvent* e) {
    if (trace_elastique) {
        const QPoint p =
            w == PIC_etiq ? e->position().toPoint() : PIC_etiq->mapFromGlobal(e->globalPosition()).toPoint();
        const QRect bornes(QPoint(0, 0), PIC_etiq->size());
        // Normalizing allows drawing upwards or to the left, and the intersection keeps the
        // rectangle on the canvas when the pointer leaves it.
        elastique->setGeometry(QRect(debut_elastique, p).normalized().intersected(bornes));
        return true;
    }
    if (glissement && (e->buttons() & Qt::LeftButton)) {
        Glissement& g = *glissement;
        // The offset is counted from the start of the drag, not from the last move, so roundings
        // do not add up and an object held back at an edge joins the pointer again when it
        // returns.
        const QPoint decalage = (e->globalPosition() - g.depart_global).toPoint();
        const QSize toile = g.objet->parentWidget()->size();
        const QRect place = g.coin == Coin::Aucun
                                ? Deplace(g.depart, decalage, g.objet->geometry(), toile, g.genre == Genre::Corps)
                                : Redimensionne(g.depart, g.coin, decalage, g.objet->geometry(), toile);
        // The picture is stretched while the size changes; it is painted properly on release.
        if (auto* l = qobject_cast<QLabel*>(g.objet); l && g.genre != Genre::Corps) l->setScaledContents(true);
        g.objet->setGeometry(place);
        // The body moves on the first canvas and its outline follows on the second.
        if (g.genre == Genre::Corps) contour_corps->setGeometry(place);
        return true;
    }
    // The cursor is set with no button down, so it keeps its shape throughout a drag.
    if (e->buttons() == Qt::NoButton && w != PIC_etiq && w != PIC_fond)
        w->setCursor(Pointeur(Coin_sous_pointeur(QRect(QPoint(0, 0), w->size()), e->position().toPoint(), marge_coin)));
    return false;
}

// Ends a rectangle or a drag. The left button alone counts, as it alone starts them.
bool FRM_etiq::Relache(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return false;
    if (trace_elastique) {
        trace_elastique = false;
        elastique->hide();
        // Hiding a widget does not change its geometry, so the drawn place can still be read.
        const QRect place = elastique->geometry();
        modifie = true;
        // Under 2 pixels either way it was a click, not a rectangle: no object is made and the
        // tool stays chosen.
        if (place.width() < 2 || place.height() < 2) return true;
        const QSize toile = PIC_etiq->size();
        if (outil == Outil::Texte) {
            factories::Type_texte_masque t;
            // Only the place is set here. The object shows as a dashed frame until the menu fills
            // it, and saving drops it if it is still empty.
            Range_pourcentages(t, place, toile);
            textes_masque.push_back(t);
        } else if (outil == Outil::Logo) {
            factories::Type_logo_masque l;
            Range_pourcentages(l, place, toile);
            logos_masque.push_back(l);
        }
        // A tool serves for one object, then the pointer returns to moving them.
        Choisit_outil(Outil::Aucun);
        Reconstruit();
        return true;
    }
    if (!glissement) return false;
    Fin_glissement(glissement->objet->geometry());
    return true;
}

// Stores the final place of the dragged object in percent; called with a drag under way, whose
// geometry is in canvas pixels.
void FRM_etiq::Fin_glissement(const QRect& place) {
    // A copy, because the drag is cleared on the next line and Reconstruit clears it too.
    const Glissement g = *glissement;
    glissement.reset();
    // A click that moved nothing keeps the stored percentages exactly.
    if (place == g.depart) return;
    const QSize toile = g.objet->parentWidget()->size();
    modifie = true;
    switch (g.genre) {
        // Bouge has already placed the zone and its outline, so storing is enough.
        case Genre::Corps: Range_pourcentages(masque_courant, place, toile); break;
        case Genre::Texte:
            Range_pourcentages(textes_masque[g.indice], place, toile);
            // The text must be drawn again at its new size; this replaces the label that is still
            // handling the release.
            Reconstruit();
            break;
        case Genre::Logo:
            Range_pourcentages(logos_masque[g.indice], place, toile);
            // The logo's label stays: its picture stretches with it, and only its look is
            // restored.
            Peint_logo(objets_logos[g.indice], logos_masque[g.indice]);
            break;
    }
}

// Blocks until the window closes. True means the mask was saved; after a false, the shared mask
// may still hold the edits.
bool Ouvre_editeur_masque(QWidget* parent, int no_masque) {
    FRM_etiq fenetre(no_masque, parent);
    return fenetre.exec() == QDialog::Accepted;
}

void Ouvre_editeur_masque_demande(QWidget* parent) {
    // Takes the request and clears it in one step, so that it serves once.
    int no = std::exchange(factories::no_masque_a_editer, int16_t(0));
    // Without a request, the current mask is found by its name, and with no name either, 0 opens a
    // new mask. The name is read before the window opens, since its constructor resets
    // masque_courant.
    if (no == 0 && !masque_courant.nom_masque.isEmpty()) no = factories::Renvoie_no_masque(masque_courant.nom_masque);
    Ouvre_editeur_masque(parent, no);
}

}  // namespace labels
