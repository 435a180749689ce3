/*
 * Shows the summary file in a list, with totals derived from it, and lets the user remove, purge,
 * print and save lines. LST_synthese holds the working copy: the totals are recomputed from its
 * rows after each change, and the file is written only by Purge or on leaving. lignes_chargees
 * remembers how many lines were last loaded, which is how Quitte knows that some were removed. The
 * ways of closing the dialog meet in Quitte, through reject, and fermeture lets the final close
 * pass without a second question.
 */
#include "production/summary/summary_window.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "factories/record/factory_record.h"
#include "foundation/services/printed_files.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/text_input.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "production/summary/retrieval_summary.h"

namespace production {

namespace {

// The same three decimals as Total_jour::Texte, so that the general total reads like the daily
// ones above it.
QString Total_texte(double total) { return platform::Format_nombre(total, QStringLiteral("0.000")); }

}  // namespace

// The controls must exist before Charge fills them. A file that cannot be read gives an empty list
// and a count of 0, so leaving then asks nothing.
FRM_synthese::FRM_synthese(const QString& chemin_, QWidget* parent) : QDialog(parent), chemin(chemin_) {
    Construit();
    foundation::Sablier sablier;
    Charge(platform::Lit_lignes_windows(chemin).value_or(QStringList()));
}

void FRM_synthese::Construit() {
    setObjectName(QStringLiteral("FRM_synthese"));
    setWindowTitle(QStringLiteral("Synthèse des récupérations"));
    setModal(true);

    auto* tout = new QHBoxLayout(this);
    LST_synthese = new QListWidget(this);
    LST_synthese->setObjectName(QStringLiteral("LST_synthese"));
    LST_synthese->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LST_synthese->setMinimumWidth(480);
    // Delete is caught by this dialog's eventFilter, which spares a list class of its own.
    LST_synthese->installEventFilter(this);
    tout->addWidget(LST_synthese, 1);

    auto* droite = new QVBoxLayout;
    ZLB_total = new QLabel(QStringLiteral("Total par jour"), this);
    ZLB_total->setObjectName(QStringLiteral("ZLB_total"));
    droite->addWidget(ZLB_total);
    LST_total = new QListWidget(this);
    LST_total->setObjectName(QStringLiteral("LST_total"));
    // Several days can be selected together, which Total_selection needs to show a partial total.
    LST_total->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The font is set before the minimum width, which is measured with it on a sample row.
    LST_total->setFont(QFont(QStringLiteral("Courier New"), 9));
    LST_total->setMinimumWidth(LST_total->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00      00000.000")) +
                               30);
    ZLB_total->setBuddy(LST_total);
    droite->addWidget(LST_total, 1);
    auto* bas = new QGridLayout;
    ZLB_tot = new QLabel(QStringLiteral("Total général :"), this);
    ZLB_tot->setObjectName(QStringLiteral("ZLB_tot"));
    // Wide enough for the longer of the label's two texts, so that the total box does not shift
    // when Total_selection changes the wording.
    ZLB_tot->setMinimumWidth(ZLB_tot->fontMetrics().horizontalAdvance(QStringLiteral("Total sélection : ")) + 8);
    TXT_total = foundation::Cree_zone(this, QStringLiteral("TXT_total"));
    TXT_total->setReadOnly(true);
    TXT_total->setAlignment(Qt::AlignRight);
    bas->addWidget(ZLB_tot, 0, 0);
    bas->addWidget(TXT_total, 0, 1);
    ZLB_burge = new QLabel(QStringLiteral("Date purge :"), this);
    ZLB_burge->setObjectName(QStringLiteral("ZLB_burge"));
    TXT_date_purge = new foundation::Zone_saisie(this, QStringLiteral("TXT_date_purge"));
    TXT_date_purge->Fixe_format(foundation::Format_saisie::Date);
    TXT_date_purge->Fixe_longueur_max(10);
    ZLB_burge->setBuddy(TXT_date_purge);
    bas->addWidget(ZLB_burge, 1, 0);
    bas->addWidget(TXT_date_purge, 1, 1);
    droite->addLayout(bas);
    BUT_purger = foundation::Cree_bouton(this, QStringLiteral("BUT_purger"), QStringLiteral("&Purger"));
    BUT_imprimer = foundation::Cree_bouton(this, QStringLiteral("BUT_imprimer"), QStringLiteral("&Imprimer"));
    BUT_quitter = foundation::Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));
    droite->addLayout(foundation::Rangee_boutons({BUT_purger, BUT_imprimer, BUT_quitter}));
    tout->addLayout(droite);
    resize(900, 520);

    connect(LST_total, &QListWidget::itemSelectionChanged, this, [this] { Total_selection(); });
    connect(BUT_purger, &QPushButton::clicked, this, [this] { Purge(); });
    connect(BUT_imprimer, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { Quitte(); });
    foundation::Ajoute_titre_forme(this);
    foundation::Garde_centree(this);
}

// Sets the count that Quitte compares with, so it is called only with lines the file holds: at
// opening and after a purge has been written.
void FRM_synthese::Charge(const QStringList& lignes) {
    LST_synthese->clear();
    LST_synthese->addItems(lignes);
    lignes_chargees = int(lignes.size());
    Recalcule_totaux();
}

QStringList FRM_synthese::Lignes() const {
    QStringList l;
    for (int i = 0; i < LST_synthese->count(); ++i) l << LST_synthese->item(i)->text();
    return l;
}

void FRM_synthese::Recalcule_totaux() {
    // Emptying a list with days selected would signal a selection change and run Total_selection
    // on a half-built list. The signals stay blocked and the total is refreshed once, at the end,
    // with no day selected.
    const QSignalBlocker blocage(LST_total);
    LST_total->clear();
    for (const Total_jour& t : Totaux_par_jour(Lignes())) LST_total->addItem(t.Texte());
    Total_selection();
}

void FRM_synthese::Total_selection() {
    // Row i of LST_total is entry i here, since both come from Totaux_par_jour on the same lines.
    // LST_total must therefore be rebuilt whenever LST_synthese changes, or the selected rows
    // would point at other days.
    const auto totaux = Totaux_par_jour(Lignes());
    std::vector<int> selection;
    for (int i = 0; i < LST_total->count(); ++i)
        if (LST_total->item(i)->isSelected()) selection.push_back(i);
    // The threshold of two is the one in Total_general; the label and the sum must switch
    // together.
    ZLB_tot->setText(selection.size() >= 2 ? QStringLiteral("Total sélection : ") : QStringLiteral("Total général : "));
    TXT_total->setText(Total_texte(Total_general(totaux, selection)));
}

void FRM_synthese::Supprime_selection() {
    const auto choisies = LST_synthese->selectedItems();
    if (choisies.isEmpty()) return;
    // Deleting an item also takes it out of its list widget. selectedItems returned a separate
    // list, so the loop is not disturbed by the removals. The file is not touched yet.
    for (QListWidgetItem* l : choisies) delete l;
    Recalcule_totaux();
    if (LST_synthese->count() > 0) LST_synthese->setCurrentRow(LST_synthese->count() - 1);
}

// Works from the lines shown, so lines removed earlier with Delete and not yet saved leave the
// file too. The file is written first: if that fails, the list and its count stay as they were.
void FRM_synthese::Purge() {
    const auto purge = Date_purge(TXT_date_purge->text(), platform::Aujourdhui());
    if (!purge) return;
    const QStringList gardees = Lignes_purgees(Lignes(), *purge);
    if (!Ecrit_synthese(chemin, gardees)) return;
    // The list shows what the file now holds.
    Charge(gardees);
}

void FRM_synthese::Imprime() {
    const platform::Reponse r = platform::MsgBox(
        QStringLiteral("Voulez-vous imprimer le total par jour (Oui) ou le détail des fichiers (Non) ?"),
        platform::Boutons::OuiNonAnnuler);
    if (r == platform::Reponse::Annuler) return;
    const bool par_jour = r == platform::Reponse::Oui;
    QStringList lignes;
    if (par_jour) {
        // The daily totals are printed as LST_total shows them, whether selected or not.
        for (int i = 0; i < LST_total->count(); ++i) lignes << LST_total->item(i)->text();
    } else {
        lignes = Lignes();
    }
    // On the PDF printer the print is a file: the user is told where.
    const foundation::Suivi_pdf pdf;
    {
        // The inner block ends the Sablier before the PDF message is shown.
        foundation::Sablier sablier;
        Imprime_synthese(lignes, par_jour, factories::usine.NOM_USINE, platform::Aujourdhui());
    }
    pdf.Annonce();
}

void FRM_synthese::Quitte() {
    // Comparing counts is enough because the user can only remove lines here, not add or edit
    // them: 12 loaded and 10 left asks the question. Answering No closes without writing.
    if (LST_synthese->count() != lignes_chargees &&
        platform::MsgBox(QStringLiteral("Voulez-vous enregistrer les modifs effectuées?"), platform::Boutons::OuiNon) ==
            platform::Reponse::Oui) {
        const QStringList lignes = Lignes_enregistrees(Lignes(), TXT_date_purge->text(), platform::Aujourdhui());
        // A failed write, already told, keeps the window open so that the removals are not lost.
        if (!Ecrit_synthese(chemin, lignes)) return;
    }
    // Set before closing, so that a reject() called during the close goes straight to QDialog
    // instead of asking again.
    fermeture = true;
    QDialog::reject();
}

// Escape and the title bar's close button arrive here in a QDialog, so they ask about unsaved
// removals just as the button does.
void FRM_synthese::reject() {
    if (fermeture) {
        QDialog::reject();
        return;
    }
    Quitte();
}

bool FRM_synthese::eventFilter(QObject* objet, QEvent* e) {
    // Only the list of lines is watched: Delete keeps its usual effect in the purge date box.
    // Returning true stops the key from going on to the list.
    if (objet == LST_synthese && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        Supprime_selection();
        return true;
    }
    return QDialog::eventFilter(objet, e);
}

void Montre_synthese(QWidget* parent) {
    const QString chemin =
        platform::Avec_separateur_final(factories::usine.CHEMIN_RECUP_USINE) + QStringLiteral("SYNTHESE.TXT");
    // The folder setting is tested by itself because chemin always ends with the file name and so
    // is never empty. The file is checked before the window opens, since the constructor would
    // show a missing one as an empty list.
    if (factories::usine.CHEMIN_RECUP_USINE.isEmpty() || !QFileInfo(chemin).isFile()) {
        platform::MsgBox(QStringLiteral("Aucune synthèse disponible !"));
        return;
    }
    // exec returns once the dialog is closed, so the window can live on the stack and goes with
    // this function.
    FRM_synthese synthese(chemin, parent);
    synthese.exec();
}

}  // namespace production
