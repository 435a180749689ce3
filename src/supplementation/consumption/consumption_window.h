#pragma once
// The consumption windows: FRM_conso_suppl "Consommations supplémentation" (the transfer window's
// "Supplémentations" > "Consommation par période") and, built on the same window by the production
// library, FRM_conso_MP "Consommations MP" ("Matières premières" > "Consommation par période").
// A request (period, raw materials from the list or by the beginning of their name, per formula or
// not) and its result grid; "&Abandon" goes back to the request.
#include <QDialog>
#include <QStringList>
#include <array>

#include "supplementation/consumption/consumption.h"

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace foundation {
class Grille;
class Zone_saisie;
}  // namespace foundation

namespace supplementation {

enum class Genre_consommation {
    Supplementations,  // FRM_conso_suppl: 366 days, site 41's prefixes, per formula with its supplementations, export
    Matieres,          // FRM_conso_MP: 350 days, per formula as one line per raw material and formula
};

class Fenetre_consommation : public QDialog {
public:
    Fenetre_consommation(QWidget* parent, Genre_consommation genre, Acces_production acces);

    // Fills LST_mp from the formulation base in the order "Tri par code" asks.
    void Rafraichit_liste_mp();
    // The name of a factory code in the list; empty when it is not there.
    QString Renvoie_description(const QString& code) const;

    std::array<foundation::Zone_saisie*, 2> TXT_date_fabrication{};
    std::array<QRadioButton*, 2> OPT_quoi{};  // FRM_conso_suppl only
    std::array<QRadioButton*, 2> OPT_choix{};
    std::array<QGroupBox*, 2> FRA_choix{};
    QGroupBox* FRA_demande = nullptr;
    QGroupBox* FRA_mp = nullptr;
    QGroupBox* FRA_suppl = nullptr;
    QGroupBox* FRA_conso = nullptr;
    QCheckBox* CHK_tri = nullptr;
    QCheckBox* CHK_formule = nullptr;
    QListWidget* LST_mp = nullptr;
    foundation::Zone_saisie* TXT_code_mp = nullptr;
    QPushButton* BUT_recherche = nullptr;
    QPushButton* BUT_imprimer = nullptr;
    QPushButton* BUT_quitter = nullptr;
    foundation::Grille* GRD_conso = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Construit();
    void Relie();
    void Premiere_activation();
    void Recherche();
    void Affiche_resume(const std::vector<Consommation>& lignes, bool par_formule);
    void Affiche_par_formule(const std::vector<Ligne_formule>& lignes);
    void Imprime();
    void Quitte();
    void Montre_resultat(bool resultat);
    void Montre_choix();
    bool Site_41() const;

    Genre_consommation genre;
    Acces_production acces;
    QVBoxLayout* fenetre = nullptr;
    bool resultat_affiche = false;
    bool rafraichir = true;
    Periode periode;
};

class FRM_conso_suppl : public Fenetre_consommation {
public:
    FRM_conso_suppl(QWidget* parent, Acces_production acces);
};

// Opens FRM_conso_suppl modally over `parent` for the open factory.
void Ouvre_conso_suppl(QWidget* parent, const Acces_production& acces);

}  // namespace supplementation
