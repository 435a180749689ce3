#pragma once
// FRM_journal ("Journal de débogage"): the debug journal shown read-only, newest lines in view, for
// the main window's "Visu" button. The journal is a plain text file that the desktop may have no
// program for, so the program shows it itself.
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace foundation {

class FRM_journal : public QDialog {
    Q_OBJECT
public:
    FRM_journal(const QString& chemin, QWidget* parent = nullptr);

    QLabel* ZLB_chemin = nullptr;
    QPlainTextEdit* TXT_journal = nullptr;
    QPushButton* BUT_actualiser = nullptr;
    QPushButton* BUT_fermer = nullptr;

private:
    void Lit();
    QString chemin;
};

// "Visu": shows the journal the main window's buttons work on (Chemin_journal_affiche) over
// `parent`. When there is none yet, says so when `dire_si_absent`, else does nothing.
void Montre_journal(QWidget* parent, bool dire_si_absent = true);

}  // namespace foundation
