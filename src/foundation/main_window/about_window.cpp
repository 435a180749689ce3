/*
 * Shows the program's about box as a modal dialog, with one instance kept between showings.
 * Affiche_a_propos creates it on demand and blocks in exec() until OK hides it; a_propos_charge
 * tracks the instance, and the program-state reset deletes it. The constructor draws the logos and
 * sets the fixed texts, while showEvent calls Active to read the executable's name and version
 * afresh. Anime_logos works on the same labels and keeps its caller waiting until the last blink.
 */
#include "foundation/main_window/about_window.h"

#include <QDateTime>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

#include "foundation/startup/site_config.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/system/clock.h"
#include "platform/system/pause.h"
#include "platform/system/program_state.h"
#include "platform/ui/application.h"

namespace foundation {

namespace {

// The guarded pointer turns null when the dialog is destroyed, by its Qt parent or by the reset
// below, so Affiche_a_propos then builds a new one instead of using a dead pointer. The parent of
// the creating call owns the dialog; the parent given by a later call is ignored while it lives.
QPointer<A_propos> a_propos_charge;
const platform::Reinitialisation reinitialisation([] { delete a_propos_charge.data(); });

// The program's logo, drawn: a rounded square with the program's initial.
QPixmap Logo(const QColor& fond, const QSize& taille) {
    QPixmap image(taille);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(fond);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(taille)).adjusted(1, 1, -1, -1), 8, 8);
    QFont police = p.font();
    police.setBold(true);
    // Integer arithmetic: a height of 48 gives a 32 pixel letter, 72 gives 48 and 160 gives 106.
    police.setPixelSize(taille.height() * 2 / 3);
    p.setFont(police);
    p.setPen(Qt::white);
    p.drawText(QRect(QPoint(0, 0), taille), Qt::AlignCenter, QStringLiteral("P"));
    return image;
}

QLabel* Etiquette(QWidget* parent, const QString& nom, const QString& texte, const QRect& place) {
    auto* e = new QLabel(texte, parent);
    e->setObjectName(nom);
    e->setGeometry(place);
    return e;
}

// Waits until the clock's second changes (as the original busy wait did).
void Attend_seconde_suivante() {
    const QDateTime maintenant = platform::Maintenant();
    // At 250 ms past the second the argument is 750. As msec() runs from 0 to 999, it stays
    // between 1 and 1000, so a call made exactly on a second waits for the next one.
    platform::Attente(1000 - maintenant.time().msec());
}

}  // namespace

A_propos::A_propos(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("A_propos"));
    setWindowTitle(QStringLiteral("A propos de ..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(480, 250);
    Garde_centree(this);
    QFont police = font();
    police.setBold(true);
    setFont(police);

    Picture5 = Etiquette(this, QStringLiteral("Picture5"), QString(), QRect(12, 12, 48, 48));
    Picture5->setPixmap(Logo(QColor(0x2e, 0x6d, 0xb4), QSize(48, 48)));
    // Picture1 and Picture2 share one rectangle, so hiding one and showing the other looks like a
    // colour change in place.
    Picture1 = Etiquette(this, QStringLiteral("Picture1"), QString(), QRect(390, 12, 72, 72));
    Picture1->setPixmap(Logo(QColor(0x2e, 0x8b, 0x57), QSize(72, 72)));
    Picture2 = Etiquette(this, QStringLiteral("Picture2"), QString(), QRect(390, 12, 72, 72));
    Picture2->setPixmap(Logo(QColor(0xc0, 0x39, 0x2b), QSize(72, 72)));
    ZLB_nom_appli = Etiquette(this, QStringLiteral("ZLB_nom_appli"), QString(), QRect(76, 14, 300, 24));
    QFont grande = police;
    grande.setPointSizeF(police.pointSizeF() + 4);
    ZLB_nom_appli->setFont(grande);
    ZLB_version_date = Etiquette(this, QStringLiteral("ZLB_version_date"), QString(), QRect(76, 42, 300, 20));
    Label2 = Etiquette(this, QStringLiteral("Label2"), QString(), QRect(24, 92, 440, 20));
    Etiquette(this, QStringLiteral("ZLB_editeur"), QStringLiteral("Transfert de formules et d'étiquettes"),
              QRect(24, 128, 440, 20));
    Etiquette(this, QStringLiteral("ZLB_adresse"), QStringLiteral("Service informatique de formulation"),
              QRect(24, 150, 440, 20));
    Etiquette(this, QStringLiteral("ZLB_contact"), QStringLiteral("Contact : votre administrateur Pirandel"),
              QRect(24, 172, 440, 20));
    But_OK = Cree_bouton(this, QStringLiteral("But_OK"), QStringLiteral("OK"));
    But_OK->setGeometry(200, 208, 80, 28);
    But_OK->setDefault(true);
    But_OK->setAutoDefault(true);
    connect(But_OK, &QPushButton::clicked, this, [this] { accept(); });  // hides; stays loaded
    // rect() is read after setFixedSize, so this label covers the whole 480 by 250 window; its
    // filled background masks the texts behind it during the animation.
    Picture3 = Etiquette(this, QStringLiteral("Picture3"), QString(), rect());
    Picture3->setAutoFillBackground(true);
    Picture3->setAlignment(Qt::AlignCenter);
    Picture3->setPixmap(Logo(QColor(0x2e, 0x6d, 0xb4), QSize(160, 160)));
    Picture3->hide();

    // The window takes the keys before its controls.
    auto* animation = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_F1), this);
    animation->setContext(Qt::WindowShortcut);
    connect(animation, &QShortcut::activated, this, [this] { Anime_logos(); });

    Picture2->hide();
    Label2->setText(QStringLiteral("Réalisé pour ") + configuration_site.SOCIETE);
}

void A_propos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Active();
}

void A_propos::Active() {
    ZLB_nom_appli->setText(platform::Nom_executable());
    ZLB_version_date->setText(Texte_version(Chemin_executable_programme()));
}

// QDialog sends Escape and window-close requests here. With an empty body they leave the box open,
// and accept() from the OK button ends exec().
void A_propos::reject() {}

void A_propos::Anime_logos() {
    Picture3->show();
    Picture3->raise();
    repaint();
    for (int i = 0; i < 5; ++i) {
        Picture1->hide();
        Picture2->show();
        Picture2->raise();
        // repaint() draws at once, where update() would leave the drawing to the event loop; each
        // state is thus on screen before its wait begins.
        repaint();
        Attend_seconde_suivante();
        Picture2->hide();
        Picture1->show();
        Picture1->raise();
        repaint();
        Attend_seconde_suivante();
    }
    Picture1->hide();
    Picture3->hide();
    repaint();
}

void Affiche_a_propos(QWidget* parent) {
    if (!a_propos_charge) a_propos_charge = new A_propos(parent);
    a_propos_charge->exec();
}

A_propos* A_propos_charge() { return a_propos_charge.data(); }

}  // namespace foundation
