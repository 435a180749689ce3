#pragma once
// FRM_controle_formule_QIR "Contrôle des formules dans QIR", from the transfer window's button
// "Contrôle formules QIR": a management code and a version in, the day the formula was sent to the
// production system, whether that system took it, and its components out.
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace foundation {
class Grille;
class Zone_saisie;
}  // namespace foundation

namespace production {

class FRM_controle_formule_QIR : public QDialog {
public:
    explicit FRM_controle_formule_QIR(QWidget* parent);

    void Affiche();  // "&Afficher"
    void Quitte();   // "&Quitter" / "&Abandon"

    QGroupBox *FRA_demande, *FRA_affichage;
    foundation::Zone_saisie *TXT_code, *TXT_version;
    QLabel* ZLB_nom;
    QLineEdit *TXT_date, *TXT_etat;
    foundation::Grille* GRD_compo;
    QPushButton *BUT_afficher, *BUT_quitter;

private:
    void Montre_resultat(bool resultat);
};

void Ouvre_controle_formule_QIR(QWidget* parent);

}  // namespace production
