#include "labels/label_printing/preview_window.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "factories/record/factory_record.h"
#include "foundation/services/printed_files.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/window_helpers.h"
#include "labels/label_printing/label_preview.h"
#include "labels/label_printing/label_printing.h"
#include "labels/print_state/print_state.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "transfer/actions/transfer_actions.h"

namespace labels {
namespace {

// A step of the scroll bar, mm.
constexpr double pas_defilement = 5;
// The pictures are drawn at the screen's usual resolution, shown one point for one.
constexpr int resolution_ecran = 96;
// Labels reaching further than this (twips, 14980 twips for 263.5 mm) need the scroll bar.
constexpr double hauteur_sans_defilement = 10000;

int Points(double mm) { return int(std::lround(mm * resolution_ecran / 25.4)); }

// How far down the picture something is drawn, mm: a tall mask reaches further than its text.
double Bas_du_dessin(const QImage& image) {
    for (int y = image.height() - 1; y >= 0; --y) {
        const QRgb* ligne = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((ligne[x] & 0xFFFFFF) != 0xFFFFFF) return (y + 1) * 1000.0 / image.dotsPerMeterY();
    }
    return 0;
}

}  // namespace

FRM_apercu_KELPO::FRM_apercu_KELPO(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_apercu_KELPO"));
    setWindowTitle(QStringLiteral("Apercu ORBEN"));
    setModal(true);

    cadre = new QWidget(this);
    cadre->setObjectName(QStringLiteral("FRA_image"));
    cadre->setFixedSize(Points(largeur_image_mm), Points(hauteur_visible_mm));
    cadre->setAutoFillBackground(true);
    QPalette fond = cadre->palette();
    fond.setColor(QPalette::Window, Qt::white);
    cadre->setPalette(fond);
    Picture1 = new QLabel(cadre);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->installEventFilter(this);
    VSC_image = new QScrollBar(Qt::Vertical, this);
    VSC_image->setObjectName(QStringLiteral("VSC_image"));
    VSC_image->setFixedHeight(cadre->height());
    // A page is what the frame shows, less a step kept in sight.
    VSC_image->setPageStep(std::max(1, int(hauteur_visible_mm / pas_defilement) - 1));

    BUT_suivant = foundation::Cree_bouton(this, QStringLiteral("BUT_suivant"), QStringLiteral("&Suivant"));
    BUT_abandon = foundation::Cree_bouton(this, QStringLiteral("BUT_abandon"), QStringLiteral("&Abandon"));
    BUT_imprimer = foundation::Cree_bouton(this, QStringLiteral("BUT_imprimer"), QStringLiteral("&Imprimer"));
    BUT_imprimer->setDefault(true);
    BUT_imprimer->hide();
    for (QPushButton* b : {BUT_suivant, BUT_abandon, BUT_imprimer}) b->installEventFilter(this);
    TXT_code_etiquette = foundation::Cree_zone(this, QStringLiteral("TXT_code_etiquette"));
    TXT_code_etiquette->hide();
    for (int i = 0; i < 3; ++i) {
        TXT_suppl[size_t(i)] = foundation::Cree_zone(this, QStringLiteral("TXT_suppl_") + QString::number(i));
        TXT_suppl[size_t(i)]->hide();
    }

    auto* tout = new QHBoxLayout(this);
    tout->addWidget(cadre, 0, Qt::AlignTop);
    tout->addWidget(VSC_image, 0, Qt::AlignTop);
    tout->addLayout(foundation::Colonne_boutons({BUT_suivant, BUT_abandon, BUT_imprimer}));
    tout->setSizeConstraint(QLayout::SetFixedSize);
    foundation::Ajoute_titre_forme(this);
    foundation::Garde_centree(this);

    connect(BUT_suivant, &QPushButton::clicked, this, [this] { accept(); });
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { Abandon(); });
    connect(BUT_imprimer, &QPushButton::clicked, this, [this] { Imprimer(); });
    connect(VSC_image, &QScrollBar::valueChanged, this, [this](int v) { Defile(v); });
    Efface();
}

FRM_apercu_KELPO::~FRM_apercu_KELPO() = default;

Image_apercu& FRM_apercu_KELPO::Efface() {
    image = std::make_unique<Image_apercu>(largeur_image_mm, hauteur_image_mm, resolution_ecran);
    return *image;
}

bool FRM_apercu_KELPO::Montre() {
    Active();
    exec();
    return !abandon_impression;
}

void FRM_apercu_KELPO::Active() {
    const QPixmap dessin = QPixmap::fromImage(image->Image());
    Picture1->setPixmap(dessin);
    Picture1->resize(dessin.size());
    const double hauteur_twips = position_y_impression * 14980 / 263.5;
    // The bar scrolls down to the bottom of the picture, whatever reaches below the visible part:
    // the text, or a mask taller than the window (its vertical product name at the bottom).
    const QImage& i = image->Image();
    const QImage dessin_rgb = i.format() == QImage::Format_RGB32 || i.format() == QImage::Format_ARGB32
                                  ? i
                                  : i.convertToFormat(QImage::Format_RGB32);
    VSC_image->setVisible(hauteur_twips > hauteur_sans_defilement || Bas_du_dessin(dessin_rgb) > hauteur_visible_mm);
    VSC_image->setRange(0, std::max(0, int(std::ceil((image->Hauteur_mm() - hauteur_visible_mm) / pas_defilement))));
    VSC_image->setValue(0);
    Defile(0);
    BUT_imprimer->setVisible(!TXT_code_etiquette->text().isEmpty());
}

void FRM_apercu_KELPO::Defile(int valeur) { Picture1->move(0, -Points(pas_defilement * valeur)); }

void FRM_apercu_KELPO::Imprimer() {
    const foundation::Suivi_pdf pdf;
    {
        foundation::Sablier sablier;
        Supplementation_etiquette suppl;
        if (!TXT_suppl[0]->text().isEmpty()) suppl = {TXT_suppl[0]->text(), TXT_suppl[1]->text(), TXT_suppl[2]->text()};
        Imprime_etiquette_stockee(int32_t(platform::Val(TXT_code_etiquette->text())), suppl);
    }
    pdf.Annonce();
}

void FRM_apercu_KELPO::Abandon() {
    abandon_impression = true;
    reject();
}

void FRM_apercu_KELPO::keyPressEvent(QKeyEvent* e) {
    // Keys move the picture, as over a page (a short label does not move). A key never closes the
    // window by itself: a user reaching the end of a long label (Ctrl+End, then End) would lose it
    // without a word. The buttons (Enter for the default one, their letters) and Escape close it.
    const bool defile = !VSC_image->isHidden();
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (e->key()) {
        case Qt::Key_Down: action = QAbstractSlider::SliderSingleStepAdd; break;
        case Qt::Key_Up: action = QAbstractSlider::SliderSingleStepSub; break;
        case Qt::Key_PageDown: action = QAbstractSlider::SliderPageStepAdd; break;
        case Qt::Key_PageUp: action = QAbstractSlider::SliderPageStepSub; break;
        case Qt::Key_End: action = QAbstractSlider::SliderToMaximum; break;
        case Qt::Key_Home: action = QAbstractSlider::SliderToMinimum; break;
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter: QDialog::keyPressEvent(e); return;
        default: e->ignore(); return;
    }
    if (defile) VSC_image->triggerAction(action);
    e->accept();
}

bool FRM_apercu_KELPO::eventFilter(QObject* objet, QEvent* e) {
    // The arrows up and down move the picture whatever button has the focus (a button would take
    // them to move the focus).
    if (e->type() == QEvent::KeyPress && objet != Picture1) {
        auto* touche = static_cast<QKeyEvent*>(e);
        if (touche->key() == Qt::Key_Up || touche->key() == Qt::Key_Down) {
            keyPressEvent(touche);
            return true;
        }
    }
    // The wheel over the picture moves the bar, as over the bar itself.
    if (objet == Picture1 && e->type() == QEvent::Wheel && VSC_image->isVisible()) {
        QCoreApplication::sendEvent(VSC_image, e);
        return true;
    }
    return QDialog::eventFilter(objet, e);
}

bool Montre_etiquette(FRM_apercu_KELPO& fenetre, Lignes_simplifiees lignes, double echelle, int no_masque,
                      int32_t numero, const Supplementation_etiquette& suppl) {
    position_y_impression = 0;
    fenetre.TXT_code_etiquette->setText(numero > 0 ? QString::number(numero) : QString());
    fenetre.TXT_suppl[0]->setText(suppl.code_suppl);
    fenetre.TXT_suppl[1]->setText(suppl.code);
    fenetre.TXT_suppl[2]->setText(suppl.nom);
    Impression_etiquette p;
    p.echelle_x = p.echelle_y = echelle;
    p.destination = {Genre_destination::Apercu, QString(), &fenetre.Efface()};
    p.code_usine = factories::CODE_USINE;
    p.no_masque = no_masque;
    Imprime_etiquette_KELPO_simplifiee(lignes, p);
    return fenetre.Montre();
}

int Montre_apercus(QWidget* parent, const QStringList& lignes_liste, const QString& origine, const QString& dossier,
                   bool supplementees, int no_masque, const QStringList& fichiers) {
    FRM_apercu_KELPO fenetre(parent);
    // The opener's progress frame, found by its controls' names: the window that opens the preview
    // comes before it and is reached only through them.
    QWidget* cadre = parent ? parent->window()->findChild<QWidget*>(QStringLiteral("FRA_avance")) : nullptr;
    QLabel* legende = cadre ? cadre->findChild<QLabel*>(QStringLiteral("ZLB_avance")) : nullptr;
    const auto avance = [cadre, legende](const QString& texte) {
        if (!cadre || !legende) return;
        legende->setText(texte);
        cadre->setVisible(!texte.isEmpty());
        legende->repaint();
    };
    return Apercu_etiquettes(
        Etiquettes_de_lignes(lignes_liste, origine, fichiers), dossier, supplementees,
        [&](const Lignes_simplifiees& lignes, const Etiquette_liste& etiquette) {
            Montre_etiquette(fenetre, lignes, 0.8, no_masque, etiquette.stockee ? etiquette.numero : 0,
                             etiquette.suppl);
        },
        avance);
}

namespace {
// The labels handed over by the transfer window; none after a message.
bool Etiquettes_choisies() {
    if (!transfer::etiquettes_a_imprimer.isEmpty()) return true;
    platform::MsgBox(QStringLiteral("Sélectionnez d'abord une étiquette !"));
    return false;
}
}  // namespace

void Apercu_etiquettes_transfert(QWidget* parent) {
    if (!Etiquettes_choisies()) return;
    // The preview reads the label files from the folder of the text-file list.
    Montre_apercus(parent, transfer::etiquettes_a_imprimer, factories::usine.TYPE_ORIGINE_ETIQ,
                   transfer::dossier_etiquettes_a_imprimer, transfer::etiquettes_suppl_a_imprimer,
                   factories::Renvoie_no_masque(transfer::masque_a_imprimer), transfer::fichiers_etiquettes_a_imprimer);
}

void Impression_etiquettes_transfert(QWidget*) {
    if (!Etiquettes_choisies()) return;
    const foundation::Suivi_pdf pdf;
    {
        foundation::Sablier sablier;
        // The print reads the label files from the factory's label folder.
        Imprime_etiquettes(Etiquettes_de_lignes(transfer::etiquettes_a_imprimer, factories::usine.TYPE_ORIGINE_ETIQ,
                                                transfer::fichiers_etiquettes_a_imprimer),
                           factories::usine.CHEMIN_FICHIER_ETIQ,
                           factories::Renvoie_no_masque(transfer::masque_a_imprimer));
    }
    pdf.Annonce();
}

}  // namespace labels
