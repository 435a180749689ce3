/*
 * Lets the user compose one entry of the shared list textes_masque, as a normal text or as a
 * barcode, with a live preview. The constructor builds the controls, fills them from the entry
 * through Composition_de and Remplit, and only then connects their signals. Each later change
 * reads the controls back with Composition, makes a temporary text with Texte_compose and draws
 * it. The list itself is changed only by Valider, which writes the entry, or Supprimer, which
 * removes it; leaving by BUT_abandon keeps it as it was.
 */
#include "labels/mask_editor/text_composition_window.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/startup/site_config.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/window_helpers.h"
#include "labels/barcodes/picture_rotation.h"
#include "labels/mask_editor/mask_editing.h"
#include "labels/print_state/print_state.h"
#include "platform/ui/messages.h"

namespace labels {
namespace {

using foundation::Coche;
using foundation::Sur_clic;

// Pixels per inch: divided by 25.4 mm, it makes a text 25.4 mm wide 96 pixels wide in the preview.
constexpr int resolution_ecran = 96;
// The preview boxes, pixels: a picture larger than its box is shown smaller.
const QSize boite_apercu(380, 200);
const QSize boite_echantillon(300, 80);
// Counted in the stored form, where each line end takes two characters.
constexpr int longueur_max_texte = 200;
constexpr int longueur_max_code_barre = 40;

QLabel* Image_blanche(QWidget* parent, const QString& nom, QSize taille) {
    auto* l = new QLabel(parent);
    l->setObjectName(nom);
    l->setFixedSize(taille);
    l->setAlignment(Qt::AlignCenter);
    // Without this the label would not paint the white Window colour set below.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    l->setPalette(p);
    l->setFrameShape(QFrame::Box);
    return l;
}

// The text drawn as it prints, at its printed size (smaller when it would not fit the box).
QImage Image_a_l_echelle(const factories::Type_texte_masque& t, QSize boite) {
    const QSizeF mm = Taille_texte_masque(t);
    // A text with no width or height gives a null image, which leaves the label blank.
    if (mm.isEmpty()) return {};
    QSizeF points = mm * (resolution_ecran / 25.4);
    // For example 200 x 20 mm is about 756 x 76 pixels; in a box of 380 x 200 it shrinks to about
    // 380 x 38. A text that fits is never enlarged.
    if (points.width() > boite.width() || points.height() > boite.height())
        points.scale(QSizeF(boite), Qt::KeepAspectRatio);
    // Truncation could bring a very thin text down to 0 pixels, hence the minimum of 1.
    return Image_texte_masque(t, QSize(std::max(1, int(points.width())), std::max(1, int(points.height()))));
}

QLabel* Rappel(const QString& texte) {
    // Created without a parent: the window's layout gives it one when it is added.
    auto* l = new QLabel(texte);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: red"));
    return l;
}

}  // namespace

QStringList FRM_aide_texte::Polices_proposees() {
    // These three names are offered whether or not they are installed; the Liberation families are
    // added only when the font database reports them.
    QStringList polices = {QStringLiteral("Arial"), QStringLiteral("Courier New"), QStringLiteral("Times New Roman")};
    for (const QString& f : QFontDatabase::families())
        if (f.startsWith(QLatin1String("Liberation"), Qt::CaseInsensitive) && !polices.contains(f)) polices << f;
    return polices;
}

// `i` is the position of the text in textes_masque. The order matters: controls, then loading,
// then connections, then a first explicit display, since loading itself draws nothing.
FRM_aide_texte::FRM_aide_texte(size_t i, QWidget* parent) : QDialog(parent), indice(i) {
    setObjectName(QStringLiteral("FRM_aide_texte"));
    setWindowTitle(QStringLiteral("Composition du texte"));
    setModal(true);
    using namespace foundation;

    auto* genre = new QHBoxLayout;
    OPT_texte = Cree_options<2>(this, QStringLiteral("OPT_texte"),
                                {QStringLiteral("Texte normal"), QStringLiteral("Code barre")}, genre);
    CHK_rotation = Cree_case(this, QStringLiteral("CHK_rotation"), QStringLiteral("Rotation 90°"));
    genre->addSpacing(24);
    genre->addWidget(CHK_rotation);
    genre->addStretch();

    // The normal text's frame.
    cadre_texte = new QWidget;
    cadre_texte->setObjectName(QStringLiteral("FRA_texte"));
    auto* gt = new QGridLayout(cadre_texte);
    gt->setContentsMargins(0, 0, 0, 0);
    CBX_police = Cree_liste(this, QStringLiteral("CBX_police"));
    CBX_police->addItems(Polices_proposees());
    CBX_taille = Cree_liste(this, QStringLiteral("CBX_taille"));
    CBX_taille->addItems(Tailles_texte());
    Ajoute_ligne_libellee(gt, 0, QStringLiteral("Police :"), CBX_police, 3);
    Ajoute_ligne_libellee(gt, 1, QStringLiteral("Taille :"), CBX_taille, 1);
    CHK_gras = Cree_case(this, QStringLiteral("CHK_gras"), QStringLiteral("Gras"));
    CHK_italique = Cree_case(this, QStringLiteral("CHK_italique"), QStringLiteral("Italique"));
    CHK_souligne = Cree_case(this, QStringLiteral("CHK_souligne"), QStringLiteral("Souligné"));
    auto* styles = new QHBoxLayout;
    for (QCheckBox* c : {CHK_gras, CHK_italique, CHK_souligne}) styles->addWidget(c);
    styles->addStretch();
    gt->addLayout(styles, 2, 1, 1, 3);
    TXT_texte = new QPlainTextEdit(this);
    TXT_texte->setObjectName(QStringLiteral("TXT_texte"));
    // QPlainTextEdit has no maximum length of its own, so Limite_texte enforces it after each
    // change.
    TXT_texte->setFixedHeight(90);
    Ajoute_ligne_libellee(gt, 3, QStringLiteral("Texte :"), TXT_texte, 3);

    // The barcode's frame.
    cadre_code_barre = new QWidget;
    cadre_code_barre->setObjectName(QStringLiteral("FRA_code_barre"));
    auto* gc = new QGridLayout(cadre_code_barre);
    gc->setContentsMargins(0, 0, 0, 0);
    auto* types = new QHBoxLayout;
    OPT_code_barre =
        Cree_options<3>(this, QStringLiteral("OPT_code_barre"),
                        {QStringLiteral("Code39"), QStringLiteral("EAN128"), QStringLiteral("EAN13")}, types);
    types->addStretch();
    gc->addLayout(types, 0, 0, 1, 4);
    CBX_police_CB = Cree_liste(this, QStringLiteral("CBX_police_CB"));
    CBX_police_CB->addItems(Polices_code39());
    CBX_taille_CB = Cree_liste(this, QStringLiteral("CBX_taille_CB"));
    CBX_taille_CB->addItems(Tailles_code_barre());
    // The label is kept so that Montre_cadre can hide it together with its list.
    libelle_police_CB = Ajoute_ligne_libellee(gc, 1, QStringLiteral("Police :"), CBX_police_CB, 3);
    Ajoute_ligne_libellee(gc, 2, QStringLiteral("Taille :"), CBX_taille_CB, 1);
    TXT_texte_CB = new Zone_saisie(this, QStringLiteral("TXT_texte_CB"));
    TXT_texte_CB->Fixe_longueur_max(longueur_max_code_barre);
    Ajoute_ligne_libellee(gc, 3, QStringLiteral("Texte :"), TXT_texte_CB, 3);
    PIC_CB = Image_blanche(this, QStringLiteral("PIC_CB"), boite_echantillon);
    gc->addWidget(PIC_CB, 4, 1, 1, 3);
    gc->setRowStretch(5, 1);

    // The stack becomes the parent of both frames, which were created without one, and shows one
    // of them at a time.
    auto* cadres = new QStackedWidget;
    cadres->addWidget(cadre_texte);
    cadres->addWidget(cadre_code_barre);

    // The preview, upright or turned, at one place.
    auto* apercus = new QStackedWidget;
    apercus->setFixedSize(boite_apercu);
    PIC_apercu = Image_blanche(this, QStringLiteral("PIC_apercu"), boite_apercu);
    PIC_apercu_90 = Image_blanche(this, QStringLiteral("PIC_apercu_90"), boite_apercu);
    // Adding the labels makes the stack their parent; Rafraichit_apercu relies on this to find the
    // stack again through parentWidget().
    apercus->addWidget(PIC_apercu);
    apercus->addWidget(PIC_apercu_90);
    auto* colonne_apercu = new QVBoxLayout;
    colonne_apercu->addWidget(new QLabel(QStringLiteral("Aperçu :")));
    colonne_apercu->addWidget(apercus);
    colonne_apercu->addStretch();

    auto* milieu = new QHBoxLayout;
    milieu->addWidget(cadres, 1);
    milieu->addSpacing(12);
    milieu->addLayout(colonne_apercu);

    BUT_supprimer = Cree_bouton(this, QStringLiteral("BUT_supprimer"), QStringLiteral("&Supprimer"));
    BUT_valider = Cree_bouton(this, QStringLiteral("BUT_valider"), QStringLiteral("&Valider"));
    BUT_abandon = Cree_bouton(this, QStringLiteral("BUT_abandon"), QStringLiteral("&Abandon"));

    auto* tout = new QVBoxLayout(this);
    tout->addLayout(genre);
    tout->addLayout(milieu);
    tout->addWidget(Rappel(QStringLiteral(
        "RAPPEL : Vous pouvez utiliser les fonctions §CODE, §CODEBARRE, §NOM, §LOT, §DATE, §DATEF, §DATEP, §QTE et "
        "§NOW pour afficher des champs variables, dépendant du contenu de l'étiquette ou du moment de l'impression")));
    tout->addWidget(Rappel(QStringLiteral("RAPPEL2 : §QUOI et §COMMENT demandent un texte libre à l'opérateur")));
    tout->addLayout(Rangee_boutons({BUT_supprimer, BUT_valider, BUT_abandon}));
    // The window follows its layout's size and cannot be resized by the user; the fixed width
    // below keeps the frames' column steady when the font row is hidden.
    tout->setSizeConstraint(QLayout::SetFixedSize);
    cadres->setFixedWidth(420);
    Ajoute_titre_forme(this);
    Garde_centree(this);

    // Loading: the defaults, then the text of the mask (barcodes offered only when they can be drawn).
    const Codes_barres_disponibles codes = Polices_code_barre_installees();
    OPT_code_barre[0]->setEnabled(codes.code39);
    OPT_code_barre[1]->setEnabled(codes.code128);
    OPT_code_barre[2]->setEnabled(codes.ean13);
    // The barcode choice stays open as long as at least one of the three types can be drawn.
    OPT_texte[1]->setEnabled(codes.code39 || codes.code128 || codes.ean13);
    // An index past the end of the list shows a blank text with the default choices instead of
    // reading outside it.
    const factories::Type_texte_masque t =
        indice < textes_masque.size() ? textes_masque[indice] : factories::Type_texte_masque{};
    Remplit(Composition_de(t, foundation::configuration_site.TYPE_CODE_BARRE));

    // The stack is captured by value because the local pointer ends with the constructor, while
    // the widget lives on in the window.
    const auto montre = [this, cadres] {
        cadres->setCurrentWidget(OPT_texte[1]->isChecked() ? cadre_code_barre : cadre_texte);
        Montre_cadre();
    };
    for (QRadioButton* o : OPT_texte) Sur_clic(o, montre);
    for (QRadioButton* o : OPT_code_barre) Sur_clic(o, [this] { Montre_cadre(); });
    // The barcode controls feed two pictures, the sample in their frame and the general preview;
    // the normal text's controls affect the preview alone.
    const auto redessine = [this] {
        Rafraichit_echantillon();
        Rafraichit_apercu();
    };
    connect(CBX_police_CB, &QComboBox::currentTextChanged, this, redessine);
    connect(CBX_taille_CB, &QComboBox::currentTextChanged, this, redessine);
    connect(TXT_texte_CB, &foundation::Zone_saisie::Change, this, redessine);
    connect(CBX_police, &QComboBox::currentTextChanged, this, [this] { Rafraichit_apercu(); });
    connect(CBX_taille, &QComboBox::currentTextChanged, this, [this] { Rafraichit_apercu(); });
    for (QCheckBox* c : {CHK_gras, CHK_italique, CHK_souligne, CHK_rotation})
        Sur_clic(c, [this] { Rafraichit_apercu(); });
    connect(TXT_texte, &QPlainTextEdit::textChanged, this, [this] {
        // The cut comes first so that the preview shows the text as it will be kept.
        Limite_texte();
        Rafraichit_apercu();
    });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_supprimer, &QPushButton::clicked, this, [this] { Supprimer(); });
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { reject(); });
    // The handlers above run on clicks only, so the frame and pictures of the loaded text have to
    // be shown here once.
    cadres->setCurrentWidget(OPT_texte[1]->isChecked() ? cadre_code_barre : cadre_texte);
    Montre_cadre();
}

// Puts the choices into the controls. While `chargement` is set the two refresh methods draw
// nothing, so a half-filled window is never composed; the caller must refresh afterwards.
void FRM_aide_texte::Remplit(const Composition_texte& c) {
    chargement = true;
    CBX_police->setCurrentText(c.police);
    CBX_taille->setCurrentText(c.taille);
    Coche(CHK_gras, c.gras);
    Coche(CHK_italique, c.italique);
    Coche(CHK_souligne, c.souligne);
    TXT_texte->setPlainText(Lignes_affichees(c.texte));
    CBX_police_CB->setCurrentText(c.police_cb);
    CBX_taille_CB->setCurrentText(c.taille_cb);
    TXT_texte_CB->Fixe_texte(c.texte_cb);
    // The clamp keeps a stored type outside 0 to 2 from indexing past the three buttons: 5 selects
    // EAN13 and -1 selects Code39.
    Coche(OPT_code_barre[size_t(std::clamp(c.type_code_barre, 0, 2))], true);
    Coche(OPT_texte[c.code_barre ? 1 : 0], true);
    Coche(CHK_rotation, c.rotation);
    chargement = false;
}

// Reads both frames, the hidden one included, so switching between text and barcode loses nothing
// typed. code_barre then tells Texte_compose which half to use.
Composition_texte FRM_aide_texte::Composition() const {
    Composition_texte c;
    c.code_barre = OPT_texte[1]->isChecked();
    c.rotation = CHK_rotation->isChecked();
    c.police = CBX_police->currentText();
    c.taille = CBX_taille->currentText();
    c.gras = CHK_gras->isChecked();
    c.italique = CHK_italique->isChecked();
    c.souligne = CHK_souligne->isChecked();
    c.texte = Lignes_stockees(TXT_texte->toPlainText());
    // With neither of the last two buttons checked, the type falls back to 0, Code 39.
    c.type_code_barre = OPT_code_barre[2]->isChecked() ? 2 : OPT_code_barre[1]->isChecked() ? 1 : 0;
    c.police_cb = CBX_police_CB->currentText();
    c.taille_cb = CBX_taille_CB->currentText();
    c.texte_cb = TXT_texte_CB->Texte();
    return c;
}

// Adapts the controls to the checked options, moves the focus to the text field in use and redraws
// both pictures. The font row shows for Code 39 only, as Police_code_barre fixes the font of the
// other types.
void FRM_aide_texte::Montre_cadre() {
    const bool code39 = OPT_code_barre[0]->isChecked();
    CBX_police_CB->setVisible(code39);
    libelle_police_CB->setVisible(code39);
    if (OPT_texte[1]->isChecked())
        TXT_texte_CB->setFocus();
    else
        TXT_texte->setFocus();
    Rafraichit_echantillon();
    Rafraichit_apercu();
}

void FRM_aide_texte::Limite_texte() {
    // The stored text (lines ended by CR LF) holds at most 200 characters.
    const QString texte = TXT_texte->toPlainText();
    // Measured after conversion: 199 letters and one line break make 201 characters, so the break
    // is cut and 199 remain.
    if (Lignes_stockees(texte).size() <= longueur_max_texte) return;
    QString coupe = texte;
    while (!coupe.isEmpty() && Lignes_stockees(coupe).size() > longueur_max_texte) coupe.chop(1);
    // setPlainText would otherwise emit textChanged and re-enter this method; the handler that
    // called it redraws the preview anyway.
    const QSignalBlocker bloque(TXT_texte);
    TXT_texte->setPlainText(coupe);
    // setPlainText puts the cursor back at the start, which would send the next typed letters
    // there.
    QTextCursor curseur = TXT_texte->textCursor();
    curseur.movePosition(QTextCursor::End);
    TXT_texte->setTextCursor(curseur);
}

// Draws the barcode fields upright in their own frame, even while the normal text is the one
// selected; hence the two choices forced below.
void FRM_aide_texte::Rafraichit_echantillon() {
    PIC_CB->clear();
    if (chargement) return;
    Composition_texte c = Composition();
    c.code_barre = true;
    c.rotation = false;
    // Composing over a blank text keeps the mask's entry out of the drawing; with an empty field,
    // the blank text itself comes back.
    const factories::Type_texte_masque t = Texte_compose(c, {});
    PIC_CB->setPixmap(QPixmap::fromImage(Image_a_l_echelle(t, boite_echantillon)));
}

void FRM_aide_texte::Rafraichit_apercu() {
    if (chargement) return;
    // Both labels are emptied so that the one about to be hidden keeps no outdated picture.
    PIC_apercu->clear();
    PIC_apercu_90->clear();
    Composition_texte c = Composition();
    const bool tourne = c.rotation;
    // The text is composed upright, because the picture is turned as a whole further down.
    c.rotation = false;
    const factories::Type_texte_masque t = Texte_compose(c, {});
    // A turned text is first fitted into the box on its side, 200 x 380: about 756 x 76 pixels
    // shrink to 200 x 20, which fills 20 x 200 once turned and so fits the 380 x 200 box.
    const QImage image = Image_a_l_echelle(t, tourne ? boite_apercu.transposed() : boite_apercu);
    auto* pile = qobject_cast<QStackedWidget*>(PIC_apercu->parentWidget());
    if (tourne) {
        foundation::Sablier sablier;
        PIC_apercu_90->setPixmap(QPixmap::fromImage(Tourne_image(image)));
        if (pile) pile->setCurrentWidget(PIC_apercu_90);
    } else {
        PIC_apercu->setPixmap(QPixmap::fromImage(image));
        if (pile) pile->setCurrentWidget(PIC_apercu);
    }
}

// Checks the choices, stores them and closes. A refusal leaves the window open with everything
// typed still in place.
void FRM_aide_texte::Valider() {
    const Composition_texte c = Composition();
    if (const QString refus = Refus_composition(c); !refus.isEmpty()) {
        platform::MsgBox(refus);
        return;
    }
    // Passing the current entry as the former text keeps its other fields, and leaves it unchanged
    // when the text field in use is empty. The window closes as accepted in that case too.
    if (indice < textes_masque.size()) textes_masque[indice] = Texte_compose(c, textes_masque[indice]);
    accept();
}

void FRM_aide_texte::Supprimer() {
    // An answer other than Oui returns to the window with the text still in the list.
    if (platform::MsgBox(QStringLiteral("Voulez-vous vraiment supprimer ce texte du masque ?"),
                         platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return;
    Supprime_texte_masque(indice);
    // Closes with the same result as Valider; `indice` is not used again after the removal, when
    // it may no longer name the same text.
    accept();
}

}  // namespace labels
