/*
 * Builds the label station's dialog control by control, and opens it. The constructor calls
 * Construit, which has one method per area create its controls and then places the areas in a left
 * column, a right column and a progress row. An area method either returns a layout for Construit
 * to place or leaves its frame or buttons in members that Construit reads afterwards, so building
 * has to come before placing. Ouvre_selection_ORBEN keeps a single dialog between openings and
 * replaces it when the parent or the factory key has changed.
 */
#include "labels/station/station_window.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/entry_list.h"
#include "labels/station/station_rules.h"

namespace labels {
namespace {

using foundation::Cree_bouton;
using foundation::Cree_cadre;
using foundation::Cree_case;
using foundation::Cree_zone;

QLabel* Libelle(QWidget* parent, const QString& texte) { return new QLabel(texte, parent); }

// A read-only, centred field of fixed width, so the progress row does not change size as the
// numbers in it grow.
QLineEdit* Compteur(QWidget* parent, const QString& nom) {
    auto* z = Cree_zone(parent, nom, 4);
    z->setReadOnly(true);
    z->setAlignment(Qt::AlignCenter);
    z->setFixedWidth(48);
    return z;
}

}  // namespace

FRM_selection_ORBEN::FRM_selection_ORBEN(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_selection_ORBEN"));
    setWindowTitle(QStringLiteral("Sélection Etiquettes"));
    setModal(true);
    // The control pointers are null until Construit has run, so it goes before the two other
    // calls; connecting or filling a control earlier would go through a null pointer.
    Construit();
    Relie();
    Charge();
}

// The list of the factory's labels, its search box, its sorts and its folder.
QLayout* FRM_selection_ORBEN::Construit_zone_liste() {
    LST_code = foundation::Cree_liste_entrees(this, QStringLiteral("LST_code"), true, false);
    QFont courier(QStringLiteral("Courier New"));
    // The entries are texts whose columns are lined up with spaces, so they need a font of equal
    // character widths. The hint makes Qt pick another typewriter font where Courier New is not
    // installed; a proportional one would break the columns.
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(8.25);
    LST_code->setFont(courier);
    LST_code->setToolTip(
        QStringLiteral("Double_cliquez sur une étiquette si vous ne savez pas à quoi elle correspond..."));
    // The window's eventFilter sees the list's events before the list handles them, keys included.
    LST_code->installEventFilter(this);
    TXT_rechercher = Cree_zone(this, QStringLiteral("TXT_rechercher"), 10);
    TXT_rechercher->setFont(courier);
    DLB_chemin = new foundation::Liste_dossiers(this, QStringLiteral("DLB_chemin"));
    DLB_chemin->setMaximumHeight(110);
    CHK_tri = Cree_case(this, QStringLiteral("CHK_tri"), QStringLiteral("Trié par code"));
    CHK_tri_nom = Cree_case(this, QStringLiteral("CHK_tri_nom"), QStringLiteral("Trié par nom"));
    CHK_mineraux = Cree_case(
        this, QStringLiteral("CHK_mineraux"), QStringLiteral("Voir les étiquettes minéraux"),
        QStringLiteral("Cochez cette cases pour voir les étiquettes des commandes avec incorporation de minéral"));
    ZLB_consigne_suppression =
        new QLabel(QStringLiteral("Vous pouvez effacer une étiquette avec la touche <Suppr> (ou <Del>)"), this);
    ZLB_consigne_suppression->setObjectName(QStringLiteral("ZLB_consigne_suppression"));
    ZLB_consigne_suppression->setStyleSheet(QStringLiteral("color: red;"));
    // The line keeps its space in the layout while hidden, so the list above does not change
    // height when it is shown or hidden.
    foundation::Garde_place_cachee(ZLB_consigne_suppression);

    auto* recherche = new QHBoxLayout;
    recherche->addWidget(Libelle(this, QStringLiteral("Rechercher :")));
    recherche->addWidget(TXT_rechercher);
    recherche->addStretch();
    auto* tris = new QHBoxLayout;
    tris->addWidget(CHK_tri);
    tris->addWidget(CHK_tri_nom);
    tris->addWidget(CHK_mineraux);
    tris->addStretch();
    auto* liste = new QVBoxLayout;
    liste->addLayout(recherche);
    // The stretch of 1 gives the list the spare height; the rows around it keep their own.
    liste->addWidget(LST_code, 1);
    liste->addLayout(tris);
    liste->addWidget(DLB_chemin);
    liste->addWidget(ZLB_consigne_suppression);
    return liste;
}

// The print scale, by option or by its bar, and the colour remembered for a label.
QGroupBox* FRM_selection_ORBEN::Construit_echelle() {
    auto* cadre_echelle = Cree_cadre(this, QStringLiteral("FRA_echelle"), QStringLiteral("Echelle :"));
    auto* options = new QGridLayout(cadre_echelle);
    QStringList legendes;
    // The legends follow the order of echelles_options, so a button's index is also the index of
    // its scale; a value of 80 reads "80 %". The table has to supply the six legends that
    // Cree_options<6> and the loop below count on.
    for (int e : echelles_options) legendes << QString::number(e) + QStringLiteral(" %");
    auto* rangee = new QHBoxLayout;
    const auto opt = foundation::Cree_options<6>(this, QStringLiteral("OPT_ech"), legendes, rangee);
    OPT_ech = opt;
    // Three buttons to a row: button 4 goes to row 4 / 3 = 1, column 4 % 3 = 1. The six fill rows
    // 0 and 1, which is why the bar starts at row 2.
    for (int i = 0; i < 6; ++i) options->addWidget(OPT_ech[size_t(i)], i / 3, i % 3);
    HSC_echelle = new QScrollBar(Qt::Horizontal, this);
    HSC_echelle->setObjectName(QStringLiteral("HSC_echelle"));
    HSC_echelle->setRange(echelle_minimum, echelle_maximum);
    HSC_echelle->setPageStep(10);
    HSC_echelle->setSingleStep(1);
    // The range is set before the value: a new scroll bar runs from 0 to 99 and would cut a higher
    // value down to 99.
    HSC_echelle->setValue(echelle_defaut);
    TXT_ech = Cree_zone(this, QStringLiteral("TXT_ech"), 3);
    TXT_ech->setFrame(false);
    TXT_ech->setReadOnly(true);
    TXT_ech->setFixedWidth(40);
    // The text is written by hand because Relie runs after Construit: moving the bar above does
    // not yet update this field.
    TXT_ech->setText(QString::number(echelle_defaut));
    auto* barre = new QHBoxLayout;
    // The two ends of the bar are plain texts, separate from echelle_minimum and echelle_maximum,
    // so a change to those constants has to be repeated in these labels.
    barre->addWidget(Libelle(this, QStringLiteral("60")));
    barre->addWidget(HSC_echelle, 1);
    barre->addWidget(Libelle(this, QStringLiteral("160")));
    barre->addWidget(TXT_ech);
    options->addLayout(barre, 2, 0, 1, 3);
    PIC_couleur = new QLabel(this);
    PIC_couleur->setObjectName(QStringLiteral("PIC_couleur"));
    PIC_couleur->setFixedSize(60, 24);
    PIC_couleur->setFrameShape(QFrame::Box);
    // A label does not paint its own background by default; with this on, a background colour set
    // in its palette fills the box.
    PIC_couleur->setAutoFillBackground(true);
    BUT_couleurs = Cree_bouton(this, QStringLiteral("BUT_couleurs"), QStringLiteral("&Couleurs"));
    auto* couleur = new QHBoxLayout;
    couleur->addWidget(PIC_couleur);
    couleur->addWidget(BUT_couleurs);
    couleur->addStretch();
    options->addLayout(couleur, 3, 0, 1, 3);
    return cadre_echelle;
}

void FRM_selection_ORBEN::Construit_masques() {
    FRA_masque = Cree_cadre(this, QStringLiteral("FRA_masque"), QStringLiteral("Choix du masque"));
    // The list and its two buttons are children of the frame, so hiding or disabling FRA_masque
    // acts on them together.
    LST_masques = new QListWidget(FRA_masque);
    LST_masques->setObjectName(QStringLiteral("LST_masques"));
    LST_masques->setMaximumHeight(90);
    BUT_ajouter_masque = Cree_bouton(FRA_masque, QStringLiteral("BUT_ajouter_masque"), QStringLiteral("&Ajouter"));
    BUT_modifier_masque = Cree_bouton(FRA_masque, QStringLiteral("BUT_modifier_masque"), QStringLiteral("&Modifier"));
    auto* masques = new QHBoxLayout(FRA_masque);
    masques->addWidget(LST_masques, 1);
    masques->addLayout(foundation::Colonne_boutons({BUT_ajouter_masque, BUT_modifier_masque}));
}

// The supplemented formulas of a stored label, shown with such a label.
void FRM_selection_ORBEN::Construit_supplementation() {
    FRA_supplementation = Cree_cadre(this, QStringLiteral("FRA_supplementation"), QStringLiteral("Supplementation"));
    CBX_supplementation = foundation::Cree_liste(FRA_supplementation, QStringLiteral("CBX_supplementation"), true);
    auto* suppl = new QHBoxLayout(FRA_supplementation);
    suppl->addWidget(Libelle(FRA_supplementation, QStringLiteral("Supplementation :")));
    suppl->addWidget(CBX_supplementation, 1);
    // Hidden from the start: its children disappear with it and the right column gives its room to
    // the rest until it is shown.
    FRA_supplementation->hide();
}

// A stored label by its number: previewed, printed or looked for.
void FRM_selection_ORBEN::Construit_numero() {
    FRA_orben = Cree_cadre(this, QStringLiteral("FRA_orben"));
    TXT_code_etiquette = Cree_zone(FRA_orben, QStringLiteral("TXT_code_etiquette"), 9);
    TXT_code_etiquette->setToolTip(QStringLiteral("Tapez ici le code ORBEN de l'étiquette que vous voudriez imprimer"));
    BUT_apercu_orben = Cree_bouton(FRA_orben, QStringLiteral("BUT_apercu_orben"), QStringLiteral("AP."));
    BUT_apercu_orben->setToolTip(QStringLiteral("Cliquez ce bouton pour un aperçu de l'étiquette"));
    BUT_ok = Cree_bouton(FRA_orben, QStringLiteral("BUT_ok"), QStringLiteral("OK"));
    BUT_ok->setToolTip(QStringLiteral("Cliquez ce bouton pour imprimer l'étiquette"));
    BUT_recherche_etiquette = Cree_bouton(FRA_orben, QStringLiteral("BUT_recherche_etiquette"), QStringLiteral("?"));
    BUT_recherche_etiquette->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // The "?" given at creation is cleared once the icon is set, so that the button shows the icon
    // alone.
    BUT_recherche_etiquette->setText(QString());
    BUT_recherche_etiquette->setToolTip(
        QStringLiteral("Cliquez ici pour rechercher les codes étiquettes de ORBEN correspondant à un produit"));
    auto* orben = new QHBoxLayout(FRA_orben);
    orben->addWidget(Libelle(FRA_orben, QStringLiteral("Code  étiquette :")));
    orben->addWidget(TXT_code_etiquette, 1);
    orben->addWidget(BUT_apercu_orben);
    orben->addWidget(BUT_ok);
    orben->addWidget(BUT_recherche_etiquette);
    // The whole number area starts hidden; showing the frame is enough to bring back the field and
    // its three buttons.
    FRA_orben->hide();
}

// The print date's row and the print modes' row (the copies' frame is the window's own).
std::pair<QLayout*, QLayout*> FRM_selection_ORBEN::Construit_impression() {
    TXT_date_edition = Cree_zone(this, QStringLiteral("TXT_date_edition"), 10);
    TXT_date_edition->setToolTip(QStringLiteral(
        "Changez ici la date pour imprimer une étiquette d'une date antérieure (à faire avec précaution, par exemple "
        "pour réimprimer avec la bonne date de péremption quand elle est calculée)"));
    TXT_date_edition->setFixedWidth(100);
    auto* date = new QHBoxLayout;
    date->addWidget(Libelle(this, QStringLiteral("Date impression :")));
    date->addWidget(TXT_date_edition);
    date->addStretch();
    auto* modes = new QHBoxLayout;
    const auto imp = foundation::Cree_options<3>(
        this, QStringLiteral("OPT_Impression"),
        {QStringLiteral("Normale"), QStringLiteral("DUMP"), QStringLiteral("ORBEN")}, modes);
    OPT_Impression = imp;
    // The three mode buttons exist and sit in their row but start hidden, so code that reads or
    // sets them can do so whether or not they are displayed.
    for (auto* o : OPT_Impression) o->hide();
    FRA_nb_exemplaires = Cree_cadre(this, QStringLiteral("FRA_nb_exemplaires"), QStringLiteral("Nb exemplaires"));
    TXT_nb_exemplaires = Cree_zone(FRA_nb_exemplaires, QStringLiteral("TXT_nb_exemplaires"), 4);
    // One copy is the starting value, in place even while the frame is hidden, so the field does
    // not start out empty.
    TXT_nb_exemplaires->setText(QStringLiteral("1"));
    (new QHBoxLayout(FRA_nb_exemplaires))->addWidget(TXT_nb_exemplaires);
    FRA_nb_exemplaires->hide();
    // The date's row comes first and the modes' row second. Both have the same type, so swapping
    // them here or in Construit would still compile and would merely exchange the rows on screen.
    return {date, modes};
}

// These buttons are only created here; Construit places them in two rows. Qt's default tab order
// follows creation, so the order of these lines also matters to keyboard users.
void FRM_selection_ORBEN::Construit_boutons() {
    BUT_rafraichir = Cree_bouton(this, QStringLiteral("BUT_rafraichir"), QStringLiteral("&Rafraichir"));
    BUT_liste = Cree_bouton(this, QStringLiteral("BUT_liste"), QStringLiteral("&Imprimer liste"));
    BUT_apercu = Cree_bouton(this, QStringLiteral("BUT_apercu"), QStringLiteral("&Aperçu..."));
    But_exe = Cree_bouton(this, QStringLiteral("But_exe"), QStringLiteral("&Imprimer"));
    But_fin = Cree_bouton(this, QStringLiteral("But_fin"), QStringLiteral("&Fin"));
}

// What is being printed, and the copy being printed out of how many; both keep their place hidden.
QLayout* FRM_selection_ORBEN::Construit_avance() {
    FRA_avance = Cree_cadre(this, QStringLiteral("FRA_avance"));
    ZLB_avance = new QLabel(QStringLiteral("Transfert en cours..."), FRA_avance);
    ZLB_avance->setObjectName(QStringLiteral("ZLB_avance"));
    ZLB_avance->setStyleSheet(QStringLiteral("color: red; font-size: 12pt; font-weight: bold;"));
    (new QHBoxLayout(FRA_avance))->addWidget(ZLB_avance);
    FRA_no_etiq = Cree_cadre(this, QStringLiteral("FRA_no_etiq"));
    // Index 0 is the copy being printed and index 1 the total, in the order they stand around the
    // "/" below: copy 2 of 5 reads "2 / 5".
    TXT_no_etiq = {Compteur(FRA_no_etiq, QStringLiteral("TXT_no_etiq_0")),
                   Compteur(FRA_no_etiq, QStringLiteral("TXT_no_etiq_1"))};
    auto* no = new QHBoxLayout(FRA_no_etiq);
    no->addWidget(TXT_no_etiq[0]);
    no->addWidget(Libelle(FRA_no_etiq, QStringLiteral("/")));
    no->addWidget(TXT_no_etiq[1]);
    for (QWidget* w : {static_cast<QWidget*>(FRA_avance), static_cast<QWidget*>(FRA_no_etiq)}) {
        // Space is reserved before the frame is hidden, so the window does not shift when printing
        // starts and the progress appears.
        foundation::Garde_place_cachee(w);
        w->hide();
    }
    auto* avance = new QHBoxLayout;
    avance->addWidget(FRA_avance, 1);
    avance->addWidget(FRA_no_etiq);
    return avance;
}

// The list on the left; the scale, the mask and what to print on the right; the progress below.
void FRM_selection_ORBEN::Construit() {
    // The areas are created before the right column is put together, because the lines below read
    // the members these calls fill; a frame added before its method had run would still be null.
    QLayout* liste = Construit_zone_liste();
    QGroupBox* echelle = Construit_echelle();
    Construit_masques();
    Construit_supplementation();
    Construit_numero();
    const auto [date, modes] = Construit_impression();
    Construit_boutons();

    auto* droite = new QVBoxLayout;
    droite->addWidget(echelle);
    droite->addWidget(FRA_masque);
    droite->addWidget(FRA_supplementation);
    droite->addWidget(FRA_orben);
    droite->addLayout(date);
    droite->addLayout(modes);
    droite->addWidget(FRA_nb_exemplaires);
    // The stretch takes the spare height, which keeps the two button rows at the bottom while the
    // frames above appear and disappear.
    droite->addStretch();
    droite->addLayout(foundation::Rangee_boutons({BUT_rafraichir, BUT_liste}));
    droite->addLayout(foundation::Rangee_boutons({BUT_apercu, But_exe, But_fin}));
    QLayout* avance = Construit_avance();

    auto* haut = new QHBoxLayout;
    // Spare width is shared 3 to 2 between the list and the settings, so the long entries get the
    // larger part.
    haut->addLayout(liste, 3);
    haut->addLayout(droite, 2);
    // Giving the dialog to this layout installs it as the top one; the layouts added to it pass
    // their widgets on to the dialog.
    auto* tout = new QVBoxLayout(this);
    auto* menus = new QMenuBar(this);
    MNU_imprimantes = menus->addMenu(QStringLiteral("Imprimantes"));
    MNU_imprimantes->setObjectName(QStringLiteral("MNU_imprimantes"));
    // A QDialog has no menu bar of its own as a main window has, so the layout is given this one
    // and puts it above its contents.
    tout->setMenuBar(menus);
    tout->addLayout(haut, 1);
    tout->addLayout(avance);
    tout->addSpacing(14);
    resize(1060, 640);
    foundation::Ajoute_titre_forme(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Just the interval is set here; the timer is not started by the building.
    Timer1->setInterval(intervalle_minuterie_ms);
}

// The static pointer outlives the call, and the dialog it points to is reused while the tests
// below hold. If the parent is destroyed, Qt deletes the dialog with it and the QPointer turns
// null, so a dead window is never reopened.
void Ouvre_selection_ORBEN(QWidget* parent) {
    // One station while its parent lives and its factory is open: closing hides it with its list
    // and choices. A station left by another factory would print, send or delete that factory's
    // labels under this one's settings.
    static QPointer<FRM_selection_ORBEN> station;
    // Deleting the dialog also sets the QPointer to null, so the next test creates the
    // replacement; with a plain pointer that test would see the old address and reopen a deleted
    // window.
    if (station && (station->parentWidget() != parent || station->Usine_chargee() != Cle_usine_station()))
        delete station;
    if (!station) station = new FRM_selection_ORBEN(parent);
    // exec() blocks until the dialog is closed and does not delete it, which leaves the list and
    // the choices ready for the next call.
    station->exec();
}

}  // namespace labels
