/*
 * Snapshots the window's lists, ticks and texts into a command struct on a click, runs the command
 * inside the click handler, then brings the lists into line with the result. The command reports
 * back during the run through callbacks that hold the window by reference, so the window must
 * outlive it. Label commands also write their result into the struct: the codes and languages sent
 * drive both the optional printing and the move between the two label lists. The rows recorded
 * before the run stay the reference for what was chosen, as the widgets may have been refilled
 * since.
 */
#include "transfer/command/transfer_command_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <memory>
#include <optional>

#include "factories/record/factory_record.h"
#include "foundation/main_window/window_registry.h"
#include "foundation/startup/globals.h"
#include "foundation/widgets/text_input.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"
#include "transfer/actions/transfer_actions.h"
#include "transfer/command/formula_choice_window.h"
#include "transfer/command/label_command.h"
#include "transfer/command/transfer_command.h"
#include "transfer/lists/list_lines.h"
#include "transfer/window/transfer_window.h"

namespace transfer {

namespace {

// One flag per row in row order, so flag i belongs to text i of Lignes as long as both are read
// from the list with no refill between them.
std::vector<bool> Selection(const QListWidget* liste) {
    std::vector<bool> s(size_t(liste->count()), false);
    for (int i = 0; i < liste->count(); ++i) s[size_t(i)] = liste->item(i)->isSelected();
    return s;
}

QStringList Lignes(const QListWidget* liste) {
    QStringList l;
    for (int i = 0; i < liste->count(); ++i) l << liste->item(i)->text();
    return l;
}

// The progress frame: shown with its line, under the hourglass, hidden with an empty one. The
// hourglass also goes with the command, whatever road it leaves by.
std::function<void(const QString&)> Avance(FRM_transfert& f) {
    // Copies of the returned callback share this one hourglass, so an empty text given to one copy
    // ends it for all, and destroying the last copy releases it.
    auto sablier = std::make_shared<std::optional<foundation::Sablier>>();
    return [&f, sablier](const QString& texte) {
        auto* cadre = f.C<QGroupBox>(QStringLiteral("FRA_avance"));
        auto* ligne = f.C<QLabel>(QStringLiteral("ZLB_avance"));
        if (texte.isEmpty()) {
            if (cadre) cadre->hide();
            sablier->reset();
            return;
        }
        if (cadre) cadre->show();
        // Created on the first text only: later texts keep the same hourglass, and a text that
        // follows an empty one starts a new one.
        if (!*sablier) sablier->emplace();
        if (ligne) {
            ligne->setText(texte);
            // The command holds the event loop while it runs, so a plain update could wait until
            // the end; repaint draws the line at once.
            ligne->repaint();
        }
    };
}

// A negative k means the box is looked up by name alone, otherwise by name and index. A box the
// window lacks counts as unticked.
bool Coche(FRM_transfert& f, const QString& nom, int k = -1) {
    auto* c = k < 0 ? f.C<QCheckBox>(nom) : f.C<QCheckBox>(nom, k);
    return c && c->isChecked();
}

}  // namespace

void Clic_transfert_formules(FRM_transfert& f) {
    Commande_formules c;
    c.lignes = Lignes(f.LST_formules);
    c.selection = Selection(f.LST_formules);
    c.etat = f.Etat_selectionne();
    c.commentaire = f.C<foundation::Zone_saisie>(QStringLiteral("TXT_commentaire_formules"))->text();
    auto* choix = f.C<QCheckBox>(QStringLiteral("CHK_choix_formule"));
    // isHidden tells only of a box hidden explicitly: one that is merely on a tab not shown still
    // counts, which isVisible would miss.
    c.choix_offert = choix && !choix->isHidden() && choix->isChecked();
    c.impression = Coche(f, QStringLiteral("CHK_impression"), 0);
    c.kaplund = Coche(f, QStringLiteral("CHK_kaplund"));
    c.maj_dt_pd = Coche(f, QStringLiteral("CHK_maj_dt_pd"));
    c.onglet_etiquettes = f.SST_chemins->isTabVisible(1);
    // The text list, name and format are optional controls: where one is absent, its fields keep
    // the struct's defaults.
    if (auto* textes = f.C<QListWidget>(QStringLiteral("LST_formules_texte"), 0)) {
        c.lignes_texte = Lignes(textes);
        c.selection_texte = Selection(textes);
        c.courante_texte = textes->currentRow();
    }
    if (auto* nom = f.C<QLineEdit>(QStringLiteral("TXT_nom_texte"), 0)) c.nom_texte = nom->text();
    if (auto* format = f.C<QComboBox>(QStringLiteral("CBX_format_texte"), 0)) c.format_texte = format->currentText();
    c.avance = Avance(f);
    c.selection_dans_rje = [&f](const QString& chemin) { return Selection_dans_RJE(chemin, &f); };
    c.liste_xml = [&f] { foundation::Ouvre_fenetre(foundation::Fenetre_menu::Liste_ftp_YTR, &f); };
    c.rafraichit_formules = [&f] { f.Remplit_formules(0); };
    c.rafraichit_fichiers_texte = [&f] { f.Remplit_fichiers_texte(0); };

    // One transfer at a time: the button stays greyed while this one runs.
    auto* bouton = f.C<QPushButton>(QStringLiteral("BUT_transfert"), 0);
    // The earlier state is put back after the run, so a button that was already greyed is not
    // enabled by it.
    const bool actif = bouton->isEnabled();
    bouton->setEnabled(false);
    Transfert_formules(c);
    bouton->setEnabled(actif);
    // The version rule may have deselected lines, and the list may have been filled again: what
    // stays selected is found by formula and version, never by row.
    const std::vector<bool> selection = Reporte_selection(c.lignes, c.selection, Lignes(f.LST_formules));
    // The flags follow the rows as they are now, not c.lignes: a line chosen at row 5 and found at
    // row 3 after a refill is selected at row 3.
    for (int i = 0; i < f.LST_formules->count(); ++i) f.LST_formules->item(i)->setSelected(selection[size_t(i)]);
}

void Clic_transfert_matieres(FRM_transfert& f) {
    Commande_matieres c;
    c.lignes = Lignes(f.LST_mp);
    c.selection = Selection(f.LST_mp);
    c.avance = Avance(f);
    auto* bouton = f.C<QPushButton>(QStringLiteral("BUT_transfert"), 2);
    const bool actif = bouton->isEnabled();
    bouton->setEnabled(false);
    Transfert_matieres(c);
    bouton->setEnabled(actif);
}

namespace {

// The label lists after a label command: the labels sent leave "A envoyer" for the top of "Déjà
// envoyées"; the lines still there keep their selection.
void Deplace_lignes_envoyees(FRM_transfert& f, const QStringList& codes, const QStringList& langues) {
    auto* a_envoyer = f.C<QListWidget>(QStringLiteral("LST_code"), 0);
    auto* deja = f.C<QListWidget>(QStringLiteral("LST_code"), 1);
    QStringList restent = Lignes(a_envoyer), envoyees = Lignes(deja);
    QStringList choisies;
    // The texts are copied before clear(), which deletes the items. Selection comes back by text,
    // so rows with equal text are selected together.
    for (const QListWidgetItem* l : a_envoyer->selectedItems()) choisies << l->text();
    Deplace_etiquettes_envoyees(codes, restent, envoyees, langues);
    a_envoyer->clear();
    a_envoyer->addItems(restent);
    for (int i = 0; i < a_envoyer->count(); ++i)
        a_envoyer->item(i)->setSelected(choisies.contains(a_envoyer->item(i)->text()));
    deja->clear();
    deja->addItems(envoyees);
    f.Clic_etiquettes(f.SST_etiq->currentIndex());  // the counts of the list shown
}

Commande_etiquettes Commande_de_fenetre(FRM_transfert& f) {
    Commande_etiquettes c;
    c.commentaire = f.C<foundation::Zone_saisie>(QStringLiteral("TXT_commentaire_etiquettes"))->text();
    c.onglet = f.SST_etiq->currentIndex();
    // The tab index doubles as the list index: 0 is the labels to send, 1 those already sent.
    auto* liste = f.C<QListWidget>(QStringLiteral("LST_code"), c.onglet);
    c.lignes = Lignes(liste);
    c.selection = Selection(liste);
    c.lecture_lignes = f.lecture_etiquettes;
    if (auto* textes = f.C<QListWidget>(QStringLiteral("LST_formules_texte"), 1)) {
        c.lignes_texte = Lignes(textes);
        c.selection_texte = Selection(textes);
        // Files are read in the same pass as the lines, since printing later pairs file i with
        // line i.
        c.fichiers_texte = Fichiers_lignes(textes);
    }
    c.avance = Avance(f);
    c.rafraichit_fichiers_texte = [&f] {
        f.Remplit_fichiers_texte(0);
        f.Remplit_fichiers_texte(1);
    };
    return c;
}

}  // namespace

namespace {

// "Imprimer les étiquettes" ticked: the labels the send recorded as sent are printed, as "&Imprimer"
// of the tab prints them (on the mask chosen), or the user is told why they are not.
void Imprime_etiquettes_envoyees(FRM_transfert& f, const Commande_etiquettes& c) {
    const auto non = [](const QString& pourquoi) {
        platform::MsgBox(pourquoi + QStringLiteral(" : les étiquettes envoyées ne sont pas imprimées."),
                         platform::Boutons::Ok, platform::Icone::Exclamation);
    };
    if (c.envoyees.isEmpty()) {
        platform::MsgBox(QStringLiteral("Aucune étiquette n'a été envoyée : aucune n'est imprimée."),
                         platform::Boutons::Ok, platform::Icone::Exclamation);
        return;
    }
    if (foundation::aucune_imprimante) return non(QStringLiteral("Aucune imprimante n'est installée"));
    if (!foundation::Fenetre_enregistree(foundation::Fenetre_menu::Impression_etiquettes))
        return non(QStringLiteral("L'impression des étiquettes ne fait pas partie du programme"));
    // The lines chosen for the send, each taken once for the label (code and language) that went.
    const bool stockees = factories::usine.TYPE_ORIGINE_ETIQ == QLatin1String("ORBEN");
    QStringList choisies, fichiers;
    // Stored labels are searched among the label list's rows; for the other origin, among the text
    // list's rows, which also carry a file each.
    const QStringList& lignes = stockees ? c.lignes : c.lignes_texte;
    const std::vector<bool>& selection = stockees ? c.selection : c.selection_texte;
    for (int i = 0; i < lignes.size(); ++i)
        if (size_t(i) < selection.size() && selection[size_t(i)]) {
            choisies << lignes[i];
            // Grows in step with choisies, so one index serves both lists below.
            if (!stockees) fichiers << c.fichiers_texte.value(i);
        }
    QStringList a_imprimer, fichiers_a_imprimer;
    for (qsizetype n = 0; n < c.envoyees.size(); ++n) {
        // With three codes sent but two languages recorded, the third code is searched without a
        // language.
        const int i = n < c.langues_envoyees.size()
                          ? Cherche_ligne_etiquette(choisies, c.envoyees[n], c.langues_envoyees[n])
                          : Cherche_ligne_etiquette(choisies, c.envoyees[n]);
        // Skips a label with no chosen line, and a line already taken: two codes that lead to the
        // same line print it once. Skipping before both appends keeps lines and files paired.
        if (i < 0 || a_imprimer.contains(choisies[i])) continue;
        a_imprimer << choisies[i];
        if (!stockees) fichiers_a_imprimer << fichiers.value(i);
    }
    if (a_imprimer.isEmpty()) return non(QStringLiteral("Les étiquettes envoyées ne sont plus dans la liste"));
    // The whole request is set before the print window opens, and each value is overwritten, with
    // an empty file list for stored labels and an empty mask when none is current, so nothing
    // remains from an earlier print.
    etiquettes_a_imprimer = a_imprimer;
    fichiers_etiquettes_a_imprimer = fichiers_a_imprimer;
    etiquettes_suppl_a_imprimer = false;
    dossier_etiquettes_a_imprimer = f.C<QLineEdit>(QStringLiteral("DIR_texte"), 1)->text();
    const QListWidgetItem* masque = f.LST_masques->currentItem();
    masque_a_imprimer = masque ? masque->text() : QString();
    foundation::Ouvre_fenetre(foundation::Fenetre_menu::Impression_etiquettes, &f);
}

}  // namespace

void Clic_transfert_etiquettes(FRM_transfert& f) {
    if (!Transfert_etiquettes_usine) return;
    Commande_etiquettes c = Commande_de_fenetre(f);
    auto* impression = f.C<QCheckBox>(QStringLiteral("CHK_impression"), 1);
    // Read before the run, so the choice is the one that stood at the click.
    const bool imprimer = impression && !impression->isHidden() && impression->isChecked();
    auto* bouton = f.C<QPushButton>(QStringLiteral("BUT_transfert"), 1);
    const bool actif = bouton->isEnabled();
    bouton->setEnabled(false);
    Transfert_etiquettes_usine(c);
    bouton->setEnabled(actif);
    // Printing works from the rows held in c, so it does not depend on the lists being moved
    // afterwards.
    if (imprimer) Imprime_etiquettes_envoyees(f, c);
    // Tests the tab recorded at the click, not the one shown now. Labels sent again from the other
    // tab are already in the sent list and do not move.
    if (c.onglet == 0) Deplace_lignes_envoyees(f, c.envoyees, c.langues_envoyees);
}

void Clic_forcer_etiquettes(FRM_transfert& f) {
    // Forcing applies only to the list still to send, which also guarantees that the snapshot
    // below is taken from list 0.
    if (!Force_etiquettes_envoyees || f.SST_etiq->currentIndex() != 0) return;
    Commande_etiquettes c = Commande_de_fenetre(f);
    Force_etiquettes_envoyees(c);
    Deplace_lignes_envoyees(f, c.envoyees, c.langues_envoyees);
}

namespace {

void Relie_etiquettes(FRM_transfert& f) {
    // The window is the connection's context object, so Qt drops the connection with it and the
    // lambda never runs on a destroyed window.
    QObject::connect(f.C<QPushButton>(QStringLiteral("BUT_transfert"), 1), &QPushButton::clicked, &f,
                     [&f] { Clic_transfert_etiquettes(f); });
    QObject::connect(f.C<QPushButton>(QStringLiteral("BUT_forcer_etiquettes")), &QPushButton::clicked, &f,
                     [&f] { Clic_forcer_etiquettes(f); });
}

}  // namespace

// To be called once per window, after its buttons exist: a second call would connect them again
// and each click would run its command twice.
void Relie_commandes_transfert(FRM_transfert& f) {
    Relie_etiquettes(f);
    QObject::connect(f.C<QPushButton>(QStringLiteral("BUT_transfert"), 0), &QPushButton::clicked, &f,
                     [&f] { Clic_transfert_formules(f); });
    QObject::connect(f.C<QPushButton>(QStringLiteral("BUT_transfert"), 2), &QPushButton::clicked, &f,
                     [&f] { Clic_transfert_matieres(f); });
}

}  // namespace transfer
