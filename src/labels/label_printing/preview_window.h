#pragma once
// FRM_apercu_KELPO ("Apercu ORBEN"): one label of a series drawn on its picture. "&Suivant" (or
// Escape) goes on to the next label, "&Abandon" stops the series (abandon_impression), "&Imprimer"
// prints the stored label shown. The picture scrolls 5 mm a step, by its bar, the wheel and the
// keys (arrows, Page Up and Down, Home, End, with or without Ctrl); no other key, and no click on
// the picture, closes the window.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <array>
#include <cstdint>
#include <memory>

#include "labels/label_file/label_file.h"
#include "labels/label_printing/label_preview.h"
#include "labels/line_output/line_drawing.h"

namespace labels {

class FRM_apercu_KELPO : public QDialog {
    Q_OBJECT
public:
    explicit FRM_apercu_KELPO(QWidget* parent = nullptr);
    ~FRM_apercu_KELPO() override;

    QLabel* Picture1 = nullptr;
    QScrollBar* VSC_image = nullptr;
    QPushButton* BUT_suivant = nullptr;
    QPushButton* BUT_abandon = nullptr;
    QPushButton* BUT_imprimer = nullptr;
    // Hidden: the stored label's number (empty for a label without one), and a supplemented
    // label's supplementation code, code and name.
    QLineEdit* TXT_code_etiquette = nullptr;
    std::array<QLineEdit*, 3> TXT_suppl{};

    // The picture, white again, ready to be drawn on ("APERCU").
    Image_apercu& Efface();
    Image_apercu& Image() { return *image; }
    // Shows the picture drawn and waits for the user; false once the series is abandoned.
    bool Montre();

    // The picture's size, mm, and the height of its visible part.
    static constexpr double largeur_image_mm = 171.7;
    static constexpr double hauteur_image_mm = 264.6;
    static constexpr double hauteur_visible_mm = 167.6;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void Active();
    void Defile(int valeur);
    void Imprimer();
    void Abandon();
    std::unique_ptr<Image_apercu> image;
    QWidget* cadre = nullptr;
};

// Draws a label into the window's picture ("APERCU") at `echelle`, on the mask `no_masque` of the
// open factory (0: none), with the stored label's number `numero` and a supplemented label's
// supplementation for "&Imprimer" (0 and empty: none), and shows it; false once the series is
// abandoned.
bool Montre_etiquette(FRM_apercu_KELPO& fenetre, Lignes_simplifiees lignes, double echelle, int no_masque,
                      int32_t numero, const Supplementation_etiquette& suppl = {});

// The preview of a series of labels over `parent`, as the transfer window's "A&percu" shows them:
// scale 0.8 on the mask `no_masque` of the open factory (0: none), the label files read from
// `dossier`, each stored label followed, with `supplementees`, by its supplemented labels; the
// progress frame of the parent's window (FRA_avance and its caption ZLB_avance, when it has them)
// says which label of the list is shown; `fichiers`: each line's own label file, when the list
// kept it. Gives the number shown.
int Montre_apercus(QWidget* parent, const QStringList& lignes_liste, const QString& origine, const QString& dossier,
                   bool supplementees, int no_masque, const QStringList& fichiers = {});

// The transfer window's "A&percu" and "&Imprimer" of labels: the labels and the mask it handed
// over (transfer::etiquettes_a_imprimer, masque_a_imprimer, ...), of the open factory.
void Apercu_etiquettes_transfert(QWidget* parent);
void Impression_etiquettes_transfert(QWidget* parent);

}  // namespace labels
