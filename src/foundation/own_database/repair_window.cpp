/*
 * Builds a modal dialog of fixed size that runs the repair and compaction of the base and shows
 * its progress text as it arrives. The constructor creates the widgets and connects one button to
 * Reparer, the other to reject(). Reparer gives Repare_et_compacte_base a callback that appends
 * each text to the read-only box, then closes the window with accept(). showEvent empties the box,
 * so a window opened again starts blank.
 */
#include "foundation/own_database/repair_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>
#include <optional>

#include "foundation/own_database/own_database.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/window_helpers.h"

namespace foundation {

FRM_reparation_base::FRM_reparation_base(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_reparation_base"));
    setWindowTitle(QStringLiteral("Réparation et compactage de la base"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    const QString consignes[6] = {
        QStringLiteral("Cet écran permet de réparer et compacter la base"),
        QStringLiteral("En effet, la base de données accroit sa taille lorsqu'on y ajoute des données"),
        QStringLiteral("mais ne la réduit pas lorsqu'on en enlève."),
        QStringLiteral("Compacter la base permet souvent de diminuer considérablement sa taille"),
        QStringLiteral("et donc d'accélerer les traitements."),
        QStringLiteral("En cas de base de données corrompue, cet écran peut aussi permettre de la réparer."),
    };
    auto* textes = new QVBoxLayout;
    for (int i = 0; i < 6; ++i) {
        ZLB_consigne[size_t(i)] = new QLabel(consignes[i], this);
        ZLB_consigne[size_t(i)]->setObjectName(Nom_element(QStringLiteral("ZLB_consigne"), i));
        textes->addWidget(ZLB_consigne[size_t(i)]);
    }
    PIC_sos = new QLabel(this);
    PIC_sos->setObjectName(QStringLiteral("PIC_sos"));
    PIC_sos->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    auto* haut = new QHBoxLayout;
    haut->addWidget(PIC_sos, 0, Qt::AlignTop);
    haut->addLayout(textes, 1);

    TXTprocess = new QPlainTextEdit(this);
    TXTprocess->setObjectName(QStringLiteral("TXTprocess"));
    TXTprocess->setReadOnly(true);
    TXTprocess->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TXTprocess->setStyleSheet(QStringLiteral("color: red"));
    TXTprocess->setMinimumHeight(90);

    BUT_reparer = Cree_bouton(this, QStringLiteral("BUT_reparer"), QStringLiteral("&Réparer et compacter"));
    BUTquitter = Cree_bouton(this, QStringLiteral("BUTquitter"), QStringLiteral("&Quitter"));

    auto* tout = new QVBoxLayout(this);
    tout->addLayout(haut);
    tout->addWidget(TXTprocess);
    tout->addLayout(Rangee_boutons({BUT_reparer, BUTquitter}));
    tout->addSpacing(14);
    // The window takes the size its layout asks for, so the user cannot stretch it.
    tout->setSizeConstraint(QLayout::SetFixedSize);
    Ajoute_titre_forme(this);
    Garde_centree(this);

    connect(BUT_reparer, &QPushButton::clicked, this, [this] { Reparer(); });
    connect(BUTquitter, &QPushButton::clicked, this, [this] { reject(); });
}

void FRM_reparation_base::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    TXTprocess->clear();
}

void FRM_reparation_base::Reparer() {
    // Held in an optional so that the callback can end it before Reparer returns.
    std::optional<Sablier> sablier(std::in_place);
    TXTprocess->clear();
    Repare_et_compacte_base([&](const QString& texte) {
        // insertPlainText writes at the cursor, which a click in the box may have moved.
        TXTprocess->moveCursor(QTextCursor::End);
        // texte is const, so the line ends are changed in a copy.
        TXTprocess->insertPlainText(QString(texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // The size report follows the last progress text: the pointer is normal again by then.
        if (texte.contains(QStringLiteral("TERMINEE"))) sablier.reset();
        // Lets the box repaint while the work holds this thread; with user input left out, a click
        // cannot start a second repair or close the window midway.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // Ends the wait pointer when no text held TERMINEE; after an earlier reset it does nothing.
    sablier.reset();
    accept();
}

}  // namespace foundation
