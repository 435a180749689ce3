// The station's printing and preview: the checks, what the window shows while it prints, the
// preview window, a stored label by its typed number, and the print date's timer.
#include "factories/masks/label_masks.h"
#include "factories/record/factory_record.h"
#include "foundation/services/printed_files.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "labels/label_printing/label_printing.h"
#include "labels/label_printing/preview_window.h"
#include "labels/print_state/print_state.h"
#include "labels/station/station_window.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"

namespace labels {
namespace {

// The preview's scale and the label it draws.
constexpr double echelle_apercu = 0.8;

// Draws at the fixed preview scale, whatever the station's scale bar says. The destination holds a
// pointer to what Efface returns, so the window has to outlive the drawing.
void Dessine_apercu(FRM_apercu_KELPO& fenetre, Lignes_simplifiees& lignes, int no_masque) {
    Impression_etiquette p;
    p.echelle_x = p.echelle_y = echelle_apercu;
    p.destination = {Genre_destination::Apercu, QString(), &fenetre.Efface()};
    p.code_usine = factories::CODE_USINE;
    p.no_masque = no_masque;
    // This position is shared between drawings; without the reset a label could start where the
    // previous one ended.
    position_y_impression = 0;
    if (foundation::mode_debogage) platform::MsgBox(QStringLiteral("Avant impression étiquette simplifiée..."));
    Imprime_etiquette_KELPO_simplifiee(lignes, p);
    if (foundation::mode_debogage) platform::MsgBox(QStringLiteral("Après impression étiquette simplifiée..."));
}

}  // namespace

// A list can have a current item that is not selected, so both are tested; otherwise the text is
// empty, which stands for no mask.
QString FRM_selection_ORBEN::Masque_choisi() const {
    const auto* m = LST_masques->currentItem();
    return m && m->isSelected() ? m->text() : QString();
}

// The combo counts only for exactly one selected entry of the "ORBEN" origin, with the factory's
// option on and the frame not hidden. With two entries selected, both are printed without a
// supplemented formula, whatever the combo still shows.
Supplementation_choisie FRM_selection_ORBEN::Supplementation() const {
    if (Entrees_selectionnees().size() != 1 || factories::Formulation != QLatin1String("ORBEN") ||
        !factories::usine.GESTION_SUPPL || FRA_supplementation->isHidden())
        return {};
    return Supplementation_de_texte(CBX_supplementation->currentText());
}

// toInt gives 0 for a text that is not a number, so "", "abc" and "-3" all become 1 copy.
int FRM_selection_ORBEN::Copies() const {
    const int n = TXT_nb_exemplaires->text().trimmed().toInt();
    return n > 0 ? n : 1;
}

// Printing runs inside one call without returning to the event loop, so repaint draws at once
// where update would wait.
void FRM_selection_ORBEN::Montre_avance(const QString& texte) {
    FRA_avance->setVisible(!texte.isEmpty());
    if (!texte.isEmpty()) ZLB_avance->setText(texte);
    repaint();
}

void FRM_selection_ORBEN::Montre_compteur(int copie, int total) {
    FRA_no_etiq->setVisible(total > 0);
    TXT_no_etiq[0]->setText(total > 0 ? QString::number(copie) : QString());
    TXT_no_etiq[1]->setText(total > 0 ? QString::number(total) : QString());
    FRA_no_etiq->repaint();
}

// Ends both kinds of print, including one that printed nothing, because the printer and the date
// field have to be put back in each case.
void FRM_selection_ORBEN::Fin_impression() {
    Check_imprimante(foundation::configuration_site.IMPRIMANTE_GENERIQUE);
    TXT_date_edition->setText(Remet_date_edition(TXT_date_edition->text(), platform::Aujourdhui()));
}

// A typed label number takes precedence: while that field holds text, the selection in the list is
// not looked at.
void FRM_selection_ORBEN::Imprimer() {
    if (!TXT_code_etiquette->text().isEmpty()) {
        Imprimer_numero();
        return;
    }
    Demande_impression_station demande{int(Entrees_selectionnees().size()), TXT_date_edition->text(), Copies(),
                                       etiquette_changee};
    const bool permise = Verifie_impression_station(demande, platform::Aujourdhui());
    // Copied back before `permise` is tested, because a refused check may have put the date back
    // to today, the copies to 1 or the flag to false.
    TXT_date_edition->setText(demande.date_texte);
    TXT_nb_exemplaires->setText(QString::number(demande.copies));
    etiquette_changee = demande.etiquette_changee;
    if (!permise) return;

    Impression_station impression;
    impression.entrees = Entrees_selectionnees();
    impression.source = Source();
    impression.echelle = HSC_echelle->value();
    impression.masque = Masque_choisi();
    impression.suppl = Supplementation();
    impression.copies = demande.copies;
    Suivi_impression_station suivi;
    suivi.progression = [this](const QString& t) { Montre_avance(t); };
    suivi.compteur = [this](int copie, int total) { Montre_compteur(copie, total); };
    const foundation::Suivi_pdf pdf;
    {
        // The inner block destroys the Sablier before Fin_impression, which may open a message box
        // about the date.
        foundation::Sablier sablier;
        Imprime_entrees_station(impression, suivi);
    }
    Fin_impression();
    pdf.Annonce();
}

void FRM_selection_ORBEN::Imprimer_numero() {
    QString date = TXT_date_edition->text();
    const bool permise = Verifie_date_impression(date, platform::Aujourdhui());
    TXT_date_edition->setText(date);
    if (!permise) return;
    const foundation::Suivi_pdf pdf;
    bool lue = false;
    {
        foundation::Sablier sablier;
        lue = Imprime_numero_station(TXT_code_etiquette->text(), HSC_echelle->value(), Masque_choisi());
    }
    // Cleared only after a successful reading: an unknown number stays to be corrected, and an
    // empty field lets the next print use the list again.
    if (lue) TXT_code_etiquette->clear();
    Fin_impression();
    pdf.Annonce();
}

// One window serves the whole series. For each label the callback draws, sets the button and waits
// for Montre, whose answer decides whether the series goes on. Capturing locals by reference holds
// because Apercu_entrees_station calls it before returning.
void FRM_selection_ORBEN::Apercu() {
    FRM_apercu_KELPO fenetre(this);
    const int no_masque = factories::Renvoie_no_masque(Masque_choisi());
    Apercu_entrees_station(
        Entrees_selectionnees(), Source(), HSC_echelle->value(), Supplementation(),
        [this](const QString& t) { Montre_avance(t); },
        [&](Lignes_simplifiees& lignes, bool suivant) {
            Dessine_apercu(fenetre, lignes, no_masque);
            fenetre.BUT_suivant->setVisible(suivant);
            return fenetre.Montre();
        });
}

void FRM_selection_ORBEN::Apercu_numero() {
    const QString numero = TXT_code_etiquette->text();
    if (numero.isEmpty()) return;
    Lignes_simplifiees lignes;
    // The scale 0 stands for 1, so the scale bar plays no part here. A text that is not a whole
    // number ends in the same message as an unknown label.
    if (!Lit_etiquette_numero(numero, 0, {}, lignes)) {
        platform::MsgBox(QStringLiteral("Pas d'étiquette avec ce code !"));
        return;
    }
    if (foundation::mode_debogage) platform::MsgBox(QStringLiteral("Etiquette simplifiée..."));
    abandon_impression = false;
    FRM_apercu_KELPO fenetre(this);
    Dessine_apercu(fenetre, lignes, factories::Renvoie_no_masque(Masque_choisi()));
    fenetre.BUT_suivant->hide();
    fenetre.Montre();
}

void FRM_selection_ORBEN::Tic_minuterie() {
    const QDateTime maintenant = platform::Maintenant();
    // Before the limit hour each tick rewrites the field, so a date typed by hand in that period
    // is replaced at the next tick.
    if (Date_edition_a_remettre(maintenant)) TXT_date_edition->setText(Texte_date_edition(maintenant.date()));
}

}  // namespace labels
