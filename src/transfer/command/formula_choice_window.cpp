/*
 * Runs two modal windows of a formula send. The first loads the formulas of an RJE file into a
 * list, lets the user mark rows, and passes the marked row numbers to Reecrit_formules_choisies,
 * which rewrites the file; giving up removes it instead. Selection_dans_RJE opens that window and
 * turns its outcome into a yes or no for the transfer. The second window lays out a grid with its
 * headings and a button to close it.
 */
#include "transfer/command/formula_choice_window.h"

#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "formula/rje/rje_file.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "transfer/command/transfer_command.h"

namespace transfer {

FRM_choix_formules::FRM_choix_formules(const QString& chemin_rje, QWidget* parent)
    : QDialog(parent), chemin(chemin_rje) {
    setObjectName(QStringLiteral("FRM_choix_formules"));
    setWindowTitle(QStringLiteral("Choix des formules à envoyer"));
    // CustomizeWindowHint drops the default title bar controls and just the title is asked back,
    // so there is no close button and the user leaves through Valider or Abandon.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    LST_formules = new QListWidget(this);
    LST_formules->setObjectName(QStringLiteral("LST_formules"));
    // In this mode a click toggles one row and leaves the others as they are, with no need to hold
    // Ctrl.
    LST_formules->setSelectionMode(QAbstractItemView::MultiSelection);
    QFont police(QStringLiteral("Courier New"));
    police.setStyleHint(QFont::TypeWriter);
    police.setPointSizeF(8.25);
    // The rows are padded text, so a fixed-pitch font is what keeps code, name and factory code in
    // columns.
    LST_formules->setFont(police);
    // Room for the 92 characters of code and name, and a few of the factory code.
    LST_formules->setMinimumWidth(QFontMetrics(police).horizontalAdvance(QString(100, QLatin1Char('M'))) + 30);
    LST_formules->setMinimumHeight(QFontMetrics(police).lineSpacing() * 16);
    BUT_toutes = foundation::Cree_bouton(this, QStringLiteral("BUT_toutes"), QStringLiteral("&Toutes"));
    BUT_aucune = foundation::Cree_bouton(this, QStringLiteral("BUT_aucune"), QStringLiteral("Au&cune"));
    BUT_valider = foundation::Cree_bouton(this, QStringLiteral("BUT_valider"), QStringLiteral("&Valider"));
    BUT_abandon = foundation::Cree_bouton(this, QStringLiteral("BUT_abandon"), QStringLiteral("&Abandon"));
    auto* tout = new QVBoxLayout(this);
    tout->addWidget(LST_formules);
    auto* boutons = foundation::Rangee_boutons({BUT_toutes, BUT_aucune, BUT_valider, BUT_abandon});
    tout->addLayout(boutons);
    tout->addSpacing(14);
    // The layout holds the window at its size hint, so the minimum sizes given to the list above
    // decide how large it is.
    tout->setSizeConstraint(QLayout::SetFixedSize);
    foundation::Ajoute_titre_forme(this);
    foundation::Garde_centree(this);
    connect(BUT_toutes, &QPushButton::clicked, this, [this] { Toutes(); });
    connect(BUT_aucune, &QPushButton::clicked, this, [this] { Aucune(); });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { Abandon(); });

    // Activation: the formulas of the file, one line each.
    formula::Decharge_fichier_rje(chemin);
    // Lignes_choix_formules walks formula::formules_lues from 0, so a row number is also the index
    // Valider hands back. Sorting or filtering this list would break that link.
    LST_formules->addItems(Lignes_choix_formules());
}

void FRM_choix_formules::keyPressEvent(QKeyEvent* e) {
    // No control box: Escape does not close it.
    if (e->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(e);
}

void FRM_choix_formules::Toutes() {
    for (int i = 0; i < LST_formules->count(); ++i) LST_formules->item(i)->setSelected(true);
}

void FRM_choix_formules::Aucune() {
    for (int i = 0; i < LST_formules->count(); ++i) LST_formules->item(i)->setSelected(false);
}

// Rows are collected from top to bottom, so the rewritten file keeps the order of the list: rows 2
// and 0 clicked in that order still give {0, 2}. With nothing marked the window stays open for
// another try.
void FRM_choix_formules::Valider() {
    std::vector<int> choisies;
    for (int i = 0; i < LST_formules->count(); ++i)
        if (LST_formules->item(i)->isSelected()) choisies.push_back(i);
    if (choisies.empty()) {
        platform::MsgBox(QStringLiteral("Vous devez au moins choisir une formule !"));
        return;
    }
    // A file that does not hold the choice would send other formulas: the transfer stops.
    if (!Reecrit_formules_choisies(chemin, choisies)) {
        platform::MsgBox(QStringLiteral("Le choix des formules n'a pas pu être enregistré dans ") + chemin +
                             QStringLiteral(" : le transfert est abandonné !"),
                         platform::Boutons::Ok, platform::Icone::Exclamation);
        // The rejected result makes Selection_dans_RJE answer False, which stops the transfer in
        // the caller.
        reject();
        return;
    }
    accept();
}

void FRM_choix_formules::Abandon() {
    // An answer other than Oui leaves the window open with its selection untouched.
    if (platform::MsgBox(QStringLiteral("Voulez vous vraiment abandonner ce transfert ?"), platform::Boutons::OuiNon,
                         platform::Icone::Question) != platform::Reponse::Oui)
        return;
    // Abandoned, the file sends nothing whether it goes or not (the window's answer says so).
    static_cast<void>(platform::Efface_fichier(chemin));
    reject();
}

// Only a choice made sends: the window closed otherwise (Escape too) stops the transfer, whose end
// removes the file.
bool Selection_dans_RJE(const QString& chemin, QWidget* parent) {
    FRM_choix_formules choix(chemin, parent);
    // An accepted window is not enough: the file must also be on disk, since it is what gets sent.
    return choix.exec() == QDialog::Accepted && QFile::exists(chemin);
}

FRM_etat_formules_usine::FRM_etat_formules_usine(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_etat_formules_usine"));
    setWindowTitle(QStringLiteral("Etat des fomules en usine"));
    setModal(true);
    GRD_formules = new QTableWidget(0, 6, this);
    GRD_formules->setObjectName(QStringLiteral("GRD_formules"));
    GRD_formules->setHorizontalHeaderLabels({QStringLiteral("N°"), QStringLiteral("Code"), QStringLiteral("Nom"),
                                             QStringLiteral("CodeU"), QStringLiteral("DateEnv"),
                                             QStringLiteral("Etat")});
    // Widths of 600, 800, 2000, 800 and 1000 twips; the state column is hidden.
    const int largeurs[] = {40, 53, 133, 53, 67, 0};
    // At 15 twips to the pixel, 600 gives 40, 800 gives 53, 2000 gives 133 and 1000 gives 67.
    for (int c = 0; c < 6; ++c) GRD_formules->setColumnWidth(c, largeurs[c]);
    // Hidden, the column still exists at index 5, so a row can carry its state there.
    GRD_formules->setColumnHidden(5, true);
    GRD_formules->setMinimumWidth(40 + 53 + 133 + 53 + 67 + 40);
    BUT_quitter = foundation::Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));
    auto* tout = new QVBoxLayout(this);
    tout->addWidget(GRD_formules);
    tout->addLayout(foundation::Rangee_boutons({BUT_quitter}));
    tout->addSpacing(14);
    foundation::Ajoute_titre_forme(this);
    foundation::Garde_centree(this);
    connect(BUT_quitter, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace transfer
