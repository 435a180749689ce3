/*
 * Shows the debug journal in a modal, read-only text window. Montre_journal checks that the file
 * exists and runs a FRM_journal on it; the constructor lays out the controls and calls Lit for the
 * first reading, and the refresh button calls Lit again. The text is a snapshot: lines written
 * later appear after the next refresh.
 */
#include "foundation/main_window/journal_window.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QScrollBar>
#include <QVBoxLayout>

#include "foundation/startup/journal.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace foundation {

FRM_journal::FRM_journal(const QString& chemin_journal, QWidget* parent) : QDialog(parent), chemin(chemin_journal) {
    setObjectName(QStringLiteral("FRM_journal"));
    setWindowTitle(QStringLiteral("Journal de débogage"));
    setModal(true);

    ZLB_chemin = new QLabel(chemin, this);
    ZLB_chemin->setObjectName(QStringLiteral("ZLB_chemin"));
    ZLB_chemin->setTextInteractionFlags(Qt::TextSelectableByMouse);
    TXT_journal = new QPlainTextEdit(this);
    TXT_journal->setObjectName(QStringLiteral("TXT_journal"));
    TXT_journal->setReadOnly(true);
    TXT_journal->setLineWrapMode(QPlainTextEdit::NoWrap);
    TXT_journal->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    BUT_actualiser = Cree_bouton(this, QStringLiteral("BUT_actualiser"), QStringLiteral("&Actualiser"));
    BUT_fermer = Cree_bouton(this, QStringLiteral("BUT_fermer"), QStringLiteral("&Fermer"));

    auto* tout = new QVBoxLayout(this);
    tout->addWidget(ZLB_chemin);
    tout->addWidget(TXT_journal, 1);
    tout->addLayout(Rangee_boutons({BUT_actualiser, BUT_fermer}));
    tout->addSpacing(14);
    resize(900, 560);
    Ajoute_titre_forme(this);

    connect(BUT_actualiser, &QPushButton::clicked, this, [this] { Lit(); });
    connect(BUT_fermer, &QPushButton::clicked, this, [this] { accept(); });
    Lit();
}

// Replaces the whole text at each call. A reading that returns no list empties the view rather
// than leaving the old lines in it.
void FRM_journal::Lit() {
    const auto lignes = platform::Lit_lignes_windows(chemin);
    TXT_journal->setPlainText(lignes ? lignes->join(QLatin1Char('\n')) : QString());
    // The newest lines are at the end.
    TXT_journal->verticalScrollBar()->setValue(TXT_journal->verticalScrollBar()->maximum());
}

void Montre_journal(QWidget* parent, bool dire_si_absent) {
    const QString chemin = Chemin_journal_affiche();
    if (!QFileInfo(chemin).isFile()) {
        if (dire_si_absent)
            platform::MsgBox(QStringLiteral("Le journal de débogage ") + chemin +
                             QStringLiteral(" n'existe pas encore : rien n'y a encore été écrit."));
        return;
    }
    // The window lives on the stack: exec() returns once it closes, and the next showing starts
    // with a new reading.
    FRM_journal fenetre(chemin, parent);
    fenetre.exec();
}

}  // namespace foundation
