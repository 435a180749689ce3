/*
 * Lets the user pick the default printer in a modal dialog and saves it at once. The constructor
 * fills the list and shows the value held in configuration_site; Valider puts the choice into that
 * shared configuration, writes the file and closes the window only when the write succeeded.
 * Abandon closes it without touching the configuration.
 */
#include "foundation/main_window/printer_window.h"

#include <QGridLayout>
#include <QLabel>

#include "foundation/main_window/printer_choices.h"
#include "foundation/startup/site_config.h"
#include "foundation/startup/site_config_io.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"

namespace foundation {

FRM_imprimante::FRM_imprimante(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_imprimante"));
    setWindowTitle(QStringLiteral("Choix de l'imprimante par défaut"));
    // With CustomizeWindowHint the title bar gets just the hints named here, so it has no close
    // button; the window is left by its buttons or by Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* consigne = new QLabel(
        QStringLiteral("Indiquez ici l'imprimante par défaut pour toutes les impressions de Pirandel"), this);
    consigne->setObjectName(QStringLiteral("ZLB_consigne"));
    consigne->setStyleSheet(QStringLiteral("color: red"));
    consigne->setWordWrap(true);

    auto* libelle = new QLabel(QStringLiteral("Imprimante :"), this);
    libelle->setObjectName(QStringLiteral("ZLB_imprimante"));

    // The text shows the configured value even when it is not listed; typing is refused, so only
    // a listed entry can be chosen.
    CBX_imprimante = Cree_liste(this, QStringLiteral("CBX_imprimante"), true);
    CBX_imprimante->addItems(Liste_choix_imprimantes());
    // Set after the items are added, because Qt makes the first item added to an empty combo the
    // current one and would show its name instead.
    CBX_imprimante->setEditText(configuration_site.IMPRIMANTE_GENERIQUE);

    const auto boutons = Cree_valider_abandon(this);
    BUT_valider = boutons.valider;
    BUT_abandon = boutons.abandon;

    auto* grille = new QGridLayout(this);
    grille->addWidget(consigne, 0, 0, 1, 3);
    grille->addWidget(libelle, 1, 0);
    grille->addWidget(CBX_imprimante, 1, 1, 1, 2);
    grille->addWidget(BUT_valider, 2, 1);
    grille->addWidget(BUT_abandon, 2, 2);
    // Row 3 holds no widget; it keeps 14 pixels free below the buttons.
    grille->setRowMinimumHeight(3, 14);
    Ajoute_titre_forme(this);
    Garde_centree(this);
    setMinimumWidth(480);

    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { reject(); });
}

void FRM_imprimante::Valider() {
    const QString avant = configuration_site.IMPRIMANTE_GENERIQUE;
    // Ecrit_fichier_ini takes no argument, so the choice goes into the shared configuration before
    // the write, and the old name is kept to put back on failure.
    configuration_site.IMPRIMANTE_GENERIQUE = CBX_imprimante->currentText();
    if (!Ecrit_fichier_ini()) {
        // The writer has said why; the window stays open with nothing changed.
        configuration_site.IMPRIMANTE_GENERIQUE = avant;
        return;
    }
    platform::MsgBox(QStringLiteral("Imprimante enregistrée !"));
    accept();
}

}  // namespace foundation
