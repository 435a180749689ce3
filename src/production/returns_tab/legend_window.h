#pragma once
// FRM_legende_recup ("Légende des erreurs"): the kinds of error of a retrieval, each with its
// colour and what it means, opened by "Légende" of the tab "Retours Usine": the five kinds of the
// posting's checks, and the yellow of a negative quantity held for the user.
#include <QColor>
#include <QDialog>
#include <QString>
#include <vector>

class QPushButton;

namespace production {

struct Entree_legende {
    QString cadre;   // the frame's caption
    QColor couleur;  // the swatch; invalid: the window's background
    QString texte;
};
// The legend's own colours: those of the fourth and fifth kinds are lighter than the grid's; the
// sixth is the grid's.
const std::vector<Entree_legende>& Entrees_legende();

class FRM_legende_recup : public QDialog {
    Q_OBJECT
public:
    explicit FRM_legende_recup(QWidget* parent = nullptr);

    QPushButton* BUT_ok = nullptr;
};

}  // namespace production
