#pragma once
// FRM_aide_logo ("Choix du logo"): chooses the picture file of one logo of the mask being edited
// among the pictures of a folder, with a preview; "&Supprimer" removes the logo from the
// mask. Only the mask in memory changes: the editor stores it.
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "foundation/widgets/file_lists.h"

namespace labels {

class FRM_aide_logo : public QDialog {
    Q_OBJECT
public:
    // `indice`: the logo's place in logos_masque.
    FRM_aide_logo(size_t indice, QWidget* parent = nullptr);

    QLabel* ZLB_chemin_complet = nullptr;
    foundation::Liste_lecteurs* DRV_logo = nullptr;
    foundation::Liste_dossiers* DIR_logo = nullptr;
    foundation::Liste_fichiers* FLB_logo = nullptr;
    QLabel* PIC_apercu = nullptr;
    QPushButton* BUT_supprimer = nullptr;
    QPushButton* BUT_valider = nullptr;
    QPushButton* BUT_abandon = nullptr;

    // The patterns of the pictures offered: the masks' .bmp and .jpg, and the PNG of Linux logos.
    static inline const QString motifs = QStringLiteral("*.bmp;*.jpg;*.jpeg;*.png");

private:
    QString Chemin_choisi() const;
    void Montre_image(const QString& chemin);
    void Valider();
    void Supprimer();

    size_t indice;
};

}  // namespace labels
