#include "foundation/widgets/window_helpers.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <algorithm>

#include "foundation/startup/globals.h"

namespace foundation {

QString Nom_element(const QString& nom, int indice) { return nom + QLatin1Char('_') + QString::number(indice); }

bool Premier_affichage(QWidget* fenetre) {
    static const char* const propriete = "pirandel_premier_affichage_fait";
    if (fenetre->property(propriete).toBool()) return false;
    fenetre->setProperty(propriete, true);
    return true;
}

namespace {

// Keeps the name label at the window's lower left corner when the window changes size, and shows
// it only in debug mode: it helps whoever reads the debug journal, not the users.
class Suivi_titre_forme : public QObject {
public:
    Suivi_titre_forme(QWidget* fenetre, QLabel* etiquette) : QObject(fenetre), fenetre(fenetre), etiquette(etiquette) {
        fenetre->installEventFilter(this);
        Place();
    }
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (objet == fenetre && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) Place();
        return false;
    }

private:
    void Place() {
        etiquette->setVisible(mode_debogage);
        etiquette->adjustSize();
        etiquette->move(4, fenetre->height() - etiquette->height() - 2);
        etiquette->raise();
    }
    QWidget* fenetre;
    QLabel* etiquette;
};

// Centres a window when it is shown and again when its size changes, as long as it stands
// where it was put.
class Maintien_au_centre : public QObject {
public:
    explicit Maintien_au_centre(QWidget* fenetre) : QObject(fenetre), fenetre(fenetre) {
        fenetre->installEventFilter(this);
    }
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (objet != fenetre) return false;
        if (e->type() == QEvent::Show || (e->type() == QEvent::Resize && fenetre->isVisible() && !deplacee))
            Place();
        else if (e->type() == QEvent::Move && fenetre->isVisible() && fenetre->pos() != position)
            deplacee = true;
        else if (e->type() == QEvent::Hide)
            deplacee = false;
        return false;
    }

private:
    void Place() {
        Centre_fenetre(fenetre);
        position = fenetre->pos();
    }
    QWidget* fenetre;
    QPoint position;
    bool deplacee = false;
};

// Shrinks a shown window whose frame goes past the screen's available area, once the window
// manager has framed it.
class Maintien_dans_l_ecran : public QObject {
public:
    explicit Maintien_dans_l_ecran(QWidget* fenetre) : QObject(fenetre), fenetre(fenetre) {
        fenetre->installEventFilter(this);
    }
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (objet == fenetre && e->type() == QEvent::Show) {
            // The frame's size comes from the window manager a moment after the window shows.
            for (int delai : {0, 150}) QTimer::singleShot(delai, this, [this] { Ajuste(); });
        }
        return false;
    }

private:
    void Ajuste() {
        const QScreen* ecran = fenetre->screen();
        if (!ecran || !fenetre->isVisible()) return;
        const QRect zone = ecran->availableGeometry();
        const QRect cadre = fenetre->frameGeometry();
        const int trop_large = cadre.width() - zone.width();
        const int trop_haut = cadre.height() - zone.height();
        if (trop_large <= 0 && trop_haut <= 0) return;
        fenetre->resize(fenetre->width() - std::max(0, trop_large), fenetre->height() - std::max(0, trop_haut));
        Centre_fenetre(fenetre);
    }
    QWidget* fenetre;
};

}  // namespace

void Tient_dans_l_ecran(QWidget* fenetre) { new Maintien_dans_l_ecran(fenetre); }

QLabel* Ajoute_titre_forme(QWidget* fenetre) {
    auto* etiquette = new QLabel(fenetre->objectName(), fenetre);
    etiquette->setObjectName(QStringLiteral("ZLB_titre_forme"));
    QFont police = etiquette->font();
    police.setItalic(true);
    police.setPointSizeF(std::max(police.pointSizeF() - 2, 6.0));
    etiquette->setFont(police);
    etiquette->setAttribute(Qt::WA_TransparentForMouseEvents);
    new Suivi_titre_forme(fenetre, etiquette);
    return etiquette;
}

void Sur_clic(QAbstractButton* bouton, std::function<void()> traitement) {
    QObject::connect(bouton, &QAbstractButton::clicked, bouton, [traitement = std::move(traitement)] { traitement(); });
}

void Coche(QAbstractButton* bouton, bool etat) {
    if (qobject_cast<QRadioButton*>(bouton)) {
        if (!etat) {
            // An exclusive option cannot be cleared by setChecked alone.
            const bool exclusive = bouton->autoExclusive();
            bouton->setAutoExclusive(false);
            bouton->setChecked(false);
            bouton->setAutoExclusive(exclusive);
            return;
        }
        bouton->setChecked(true);
        Q_EMIT bouton->clicked(true);
        return;
    }
    if (bouton->isChecked() == etat) return;
    bouton->setChecked(etat);
    Q_EMIT bouton->clicked(etat);
}

void Centre_fenetre(QWidget* fenetre) {
    QWidget* parent = fenetre->parentWidget() ? fenetre->parentWidget()->window() : nullptr;
    QRect zone;
    if (parent && parent->isVisible()) {
        zone = parent->frameGeometry();
    } else {
        QScreen* ecran = parent ? parent->screen() : fenetre->screen();
        if (!ecran) ecran = QGuiApplication::primaryScreen();
        if (!ecran) return;
        zone = ecran->availableGeometry();
    }
    const QSize taille = fenetre->frameGeometry().size();
    QPoint coin = zone.center() - QPoint(taille.width() / 2, taille.height() / 2);
    // Over its parent, but never past the screen's edges (panels excluded) when it fits in it.
    if (const QScreen* ecran = fenetre->screen() ? fenetre->screen() : QGuiApplication::primaryScreen()) {
        const QRect bureau = ecran->availableGeometry();
        coin.setX(std::clamp(coin.x(), bureau.left(), std::max(bureau.left(), bureau.right() + 1 - taille.width())));
        coin.setY(std::clamp(coin.y(), bureau.top(), std::max(bureau.top(), bureau.bottom() + 1 - taille.height())));
    }
    fenetre->move(coin);
}

void Garde_centree(QWidget* fenetre) {
    Centre_fenetre(fenetre);
    new Maintien_au_centre(fenetre);
}

}  // namespace foundation
