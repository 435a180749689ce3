/*
 * Builds a small top-level widget from an icon label above a centred text line, both held by a
 * vertical layout; once constructed it has no behaviour of its own, so the caller decides when it
 * shows and when it goes.
 */
#include "foundation/startup_window.h"

#include <QLabel>
#include <QVBoxLayout>

namespace foundation {

FRM_demarrage::FRM_demarrage(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FRM_demarrage"));
    setWindowTitle(QStringLiteral("Démarrage en cours..."));
    auto* disposition = new QVBoxLayout(this);
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("PIC_demarrage"));
    image->setPixmap(QIcon::fromTheme(QStringLiteral("system-run")).pixmap(48, 48));
    image->setAlignment(Qt::AlignCenter);
    disposition->addWidget(image);
    auto* texte = new QLabel(QStringLiteral("Démarrage de l'application en cours..."), this);
    texte->setObjectName(QStringLiteral("ZLB_demarrage"));
    texte->setAlignment(Qt::AlignCenter);
    disposition->addWidget(texte);
    resize(360, 140);
}

}  // namespace foundation
