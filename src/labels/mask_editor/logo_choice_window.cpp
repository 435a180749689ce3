/*
 * Lets the user pick the picture file of one logo of the mask in memory, or remove that logo. A
 * change of drive sets the folder list, a change of folder refills the file list and clears the
 * preview, and a choice of file shows its full path and picture. The mask is touched at the end:
 * Valider writes the chosen path into logos_masque at indice, Supprimer erases the entry, and both
 * close the window as accepted. The signals are connected before the first folder is set, because
 * the file list gets its folder from the folder list's signal.
 */
#include "labels/mask_editor/logo_choice_window.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPixmap>
#include <QVBoxLayout>

#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/window_helpers.h"
#include "labels/mask_editor/mask_editing.h"
#include "labels/print_state/print_state.h"
#include "platform/ui/messages.h"

namespace labels {
namespace {
const QSize taille_apercu(220, 160);
}

FRM_aide_logo::FRM_aide_logo(size_t i, QWidget* parent) : QDialog(parent), indice(i) {
    setObjectName(QStringLiteral("FRM_aide_logo"));
    setWindowTitle(QStringLiteral("Choix du logo"));
    setModal(true);
    // CustomizeWindowHint drops the default title bar buttons, so the window shows a title without
    // a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    using namespace foundation;

    ZLB_chemin_complet = new QLabel(this);
    ZLB_chemin_complet->setObjectName(QStringLiteral("ZLB_chemin_complet"));
    ZLB_chemin_complet->setFrameShape(QFrame::Box);
    ZLB_chemin_complet->setMinimumWidth(440);
    ZLB_chemin_complet->setTextInteractionFlags(Qt::TextSelectableByMouse);
    DRV_logo = new Liste_lecteurs(this, QStringLiteral("DRV_logo"));
    DIR_logo = new Liste_dossiers(this, QStringLiteral("DIR_logo"));
    FLB_logo = new Liste_fichiers(this, QStringLiteral("FLB_logo"), motifs);
    for (QWidget* w : {static_cast<QWidget*>(DIR_logo), static_cast<QWidget*>(FLB_logo)}) w->setFixedSize(210, 200);
    PIC_apercu = new QLabel(this);
    PIC_apercu->setObjectName(QStringLiteral("PIC_apercu"));
    PIC_apercu->setFixedSize(taille_apercu);
    PIC_apercu->setAlignment(Qt::AlignCenter);
    PIC_apercu->setFrameShape(QFrame::Box);

    auto* dossiers = new QVBoxLayout;
    dossiers->addWidget(DRV_logo);
    dossiers->addWidget(DIR_logo);
    auto* apercu = new QVBoxLayout;
    apercu->addWidget(new QLabel(QStringLiteral("Aperçu :")));
    apercu->addWidget(PIC_apercu);
    apercu->addStretch();
    auto* listes = new QHBoxLayout;
    listes->addLayout(dossiers);
    listes->addWidget(FLB_logo, 0, Qt::AlignBottom);
    listes->addLayout(apercu);

    BUT_supprimer = Cree_bouton(this, QStringLiteral("BUT_supprimer"), QStringLiteral("&Supprimer"));
    BUT_valider = Cree_bouton(this, QStringLiteral("BUT_valider"), QStringLiteral("&Valider"));
    BUT_abandon = Cree_bouton(this, QStringLiteral("BUT_abandon"), QStringLiteral("&Abandon"));
    auto* tout = new QVBoxLayout(this);
    tout->addWidget(ZLB_chemin_complet);
    tout->addLayout(listes);
    tout->addLayout(Rangee_boutons({BUT_supprimer, BUT_valider, BUT_abandon}));
    tout->setSizeConstraint(QLayout::SetFixedSize);
    Ajoute_titre_forme(this);
    Garde_centree(this);

    connect(DRV_logo, &Liste_lecteurs::Change_lecteur, this,
            [this](const QString& lecteur) { DIR_logo->Fixe_chemin(lecteur); });
    connect(DIR_logo, &Liste_dossiers::Change, this, [this] {
        FLB_logo->Fixe_chemin(DIR_logo->Chemin());
        QString dossier = DIR_logo->Chemin();
        // A root such as "/" already ends with a slash; "/home/a" gets one, so the label reads as
        // a folder.
        if (!dossier.endsWith(QLatin1Char('/'))) dossier += QLatin1Char('/');
        ZLB_chemin_complet->setText(dossier);
        PIC_apercu->clear();
    });
    connect(FLB_logo, &QListWidget::currentItemChanged, this, [this] {
        const QString chemin = Chemin_choisi();
        // No file is current, for instance once the list has been emptied: the label keeps the
        // folder.
        if (chemin.isEmpty()) return;
        ZLB_chemin_complet->setText(chemin);
        Montre_image(chemin);
    });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_supprimer, &QPushButton::clicked, this, [this] { Supprimer(); });
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { reject(); });

    // The logo's picture, its folder listed and the file chosen; else the user's own folder.
    const QString chemin = indice < logos_masque.size() ? logos_masque[indice].chemin : QString();
    // A path that is empty, gone from the disk or names a folder opens the window at the home
    // folder instead.
    const bool existe = !chemin.isEmpty() && QFileInfo(chemin).isFile();
    const QString dossier = existe ? Dossier_du_chemin(chemin) : QDir::homePath();
    // The drive comes before the folder, because a drive change points DIR_logo at the drive
    // itself and would replace the folder.
    DRV_logo->Fixe_lecteur(Lecteur_du_chemin(dossier));
    DIR_logo->Fixe_chemin(dossier);
    // Set after the folder, whose Change handler writes the folder into this label. The stored
    // path shows even when its file is gone.
    ZLB_chemin_complet->setText(chemin);
    if (existe) {
        FLB_logo->Choisit(Nom_du_chemin(chemin));
        Montre_image(chemin);
    }
}

// Empty when no file is chosen. The folder is the file list's own, the one the name belongs to.
QString FRM_aide_logo::Chemin_choisi() const {
    const QString nom = FLB_logo->Nom_choisi();
    if (nom.isEmpty()) return {};
    QString dossier = FLB_logo->Chemin();
    if (!dossier.endsWith(QLatin1Char('/'))) dossier += QLatin1Char('/');
    return dossier + nom;
}

void FRM_aide_logo::Montre_image(const QString& chemin) {
    const QImage image(chemin);
    if (image.isNull()) {
        PIC_apercu->setText(QStringLiteral("Image illisible"));
        return;
    }
    // The picture fits inside 220 by 160 with its shape kept: 800 by 400 becomes 220 by 110.
    PIC_apercu->setPixmap(
        QPixmap::fromImage(image.scaled(taille_apercu, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void FRM_aide_logo::Valider() {
    const QString chemin = Chemin_choisi();
    if (chemin.isEmpty()) {
        platform::MsgBox(QStringLiteral("Vous devez choisir une image !"));
        return;
    }
    // A file that is no picture would print nothing: the logo keeps what it had.
    if (!QImageReader(chemin).canRead()) {
        platform::MsgBox(QStringLiteral("Le fichier ") + chemin + QStringLiteral(" n'est pas une image lisible !"),
                         platform::Boutons::Ok, platform::Icone::Exclamation);
        return;
    }
    if (indice < logos_masque.size()) logos_masque[indice].chemin = chemin;
    accept();
}

void FRM_aide_logo::Supprimer() {
    if (platform::MsgBox(QStringLiteral("Voulez-vous vraiment supprimer ce logo du masque ?"),
                         platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return;
    Supprime_logo_masque(indice);
    // Accepted as for a new choice: the editor rebuilds its objects in both cases, which the
    // shifted indices require.
    accept();
}

}  // namespace labels
