/*
 * Lets the user walk from drive to folder to file and keeps the full path of the file picked. The
 * three lists are chained by signals: a new drive moves the folder list, whose change refreshes
 * the folder label and the file list. Ouvre and Abandonne both end the dialog, and the result
 * text, not the dialog's return code, tells the caller which happened.
 */
#include "production/file_editor/file_choice_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "factories/record/factory_record.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/file_lists.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"

namespace production {

FRM_choix_fichier::FRM_choix_fichier(const QString& chemin, const QString& motif, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_choix_fichier"));
    setWindowTitle(QStringLiteral("Choix du ficichier"));
    setModal(true);

    auto* tout = new QVBoxLayout(this);
    auto* cadre = foundation::Cree_cadre(this, QStringLiteral("FRA_fichier"), QStringLiteral("Choix du fichier"));
    auto* h = new QHBoxLayout(cadre);
    auto* gauche = new QVBoxLayout;
    DRV_fichier = new foundation::Liste_lecteurs(cadre, QStringLiteral("DRV_fichier"));
    DIR_fichier = new foundation::Liste_dossiers(cadre, QStringLiteral("DIR_fichier"));
    // The folder the lists show, in full: the folder list names only what lies below it.
    auto* dossier = new QLabel(cadre);
    dossier->setObjectName(QStringLiteral("ZLB_dossier"));
    // Lets the user select the path with the mouse to copy it.
    dossier->setTextInteractionFlags(Qt::TextSelectableByMouse);
    gauche->addWidget(DRV_fichier);
    gauche->addWidget(dossier);
    gauche->addWidget(DIR_fichier, 1);
    h->addLayout(gauche, 1);
    FLB_fichier = new foundation::Liste_fichiers(cadre, QStringLiteral("FLB_fichier"), motif);
    h->addWidget(FLB_fichier, 1);
    cadre->setMinimumSize(560, 300);
    tout->addWidget(cadre, 1);
    BUT_ouvrir = foundation::Cree_bouton(this, QStringLiteral("BUT_ouvrir"), QStringLiteral("&Ouvrir"));
    BUT_abandon = foundation::Cree_bouton(this, QStringLiteral("BUT_abandon"), QStringLiteral("&Abandon"));
    // Enter then acts as "&Ouvrir".
    BUT_ouvrir->setDefault(true);
    tout->addLayout(foundation::Rangee_boutons({BUT_ouvrir, BUT_abandon}));

    connect(DRV_fichier, &foundation::Liste_lecteurs::Change_lecteur, this,
            [this](const QString& lecteur) { DIR_fichier->Fixe_chemin(lecteur); });
    // The label and the file list get their folder here and nowhere else in the constructor, so a
    // folder change that skipped this signal would leave them behind.
    connect(DIR_fichier, &foundation::Liste_dossiers::Change, this, [this, dossier] {
        foundation::Sablier sablier;
        dossier->setText(DIR_fichier->Chemin());
        FLB_fichier->Fixe_chemin(DIR_fichier->Chemin());
    });
    connect(FLB_fichier, &QListWidget::itemDoubleClicked, this, [this] { Ouvre(); });
    connect(BUT_ouvrir, &QPushButton::clicked, this, [this] { Ouvre(); });
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { Abandonne(); });

    {
        foundation::Sablier sablier;
        // Set once the connections exist, so that the changes made here reach the handlers above.
        // The drive goes before the folder: its handler points the folder list at the drive, which
        // would undo a folder set earlier.
        DRV_fichier->Fixe_lecteur(foundation::Lecteur_du_chemin(chemin));
        DIR_fichier->Fixe_chemin(foundation::Dossier_du_chemin(chemin));
    }
    foundation::Ajoute_titre_forme(this);
    foundation::Garde_centree(this);
}

void FRM_choix_fichier::Ouvre() {
    const QString nom = FLB_fichier->Nom_choisi();
    // With no file picked the dialog stays open and the result stays empty.
    if (nom.isEmpty()) {
        platform::MsgBox(QStringLiteral("Sélectionner d'abord un fichier !"));
        return;
    }
    QString dossier = FLB_fichier->Chemin();
    // A drive's root such as "C:/" already ends with the separator, while "C:/recup" needs one
    // before the name.
    if (!dossier.endsWith(QLatin1Char('/'))) dossier += QLatin1Char('/');
    resultat = dossier + nom;
    accept();
}

void FRM_choix_fichier::Abandonne() {
    // Escape reaches reject() without passing here; the result is empty then too, since Ouvre
    // fills it just before accepting.
    resultat.clear();
    reject();
}

QString Choisit_fichier_recup(QWidget* parent) {
    FRM_choix_fichier choix(factories::usine.CHEMIN_RECUP_USINE, factories::usine.NOM_FICHIER_RECUP_USINE, parent);
    // Blocks until the dialog closes. Its return code can be ignored because an abandoned choice
    // leaves the path empty.
    choix.exec();
    return choix.Resultat();
}

}  // namespace production
