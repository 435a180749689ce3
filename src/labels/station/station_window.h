#pragma once
// FRM_selection_ORBEN, the label station: the current factory's labels (station_list.h), chosen
// one or several at a time with a print scale, a mask, a printer and a print date, then printed
// or previewed (station_print.h). It also shows the colour remembered for a label, searches the
// list as the user types, prints or writes the list, deletes label files, and opens the mask
// editor, the colour window, the label search and the label information.
//
// Closing with "&Fin" hides the window: it stays loaded with its list, and the next opening shows
// it again (the list is rebuilt only when Rafraichir is set).
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <array>
#include <utility>
#include <vector>

#include "foundation/widgets/file_lists.h"
#include "foundation/widgets/window_helpers.h"
#include "labels/station/station_print.h"

namespace labels {

class FRM_selection_ORBEN : public QDialog, public foundation::Controles_nommes<FRM_selection_ORBEN> {
    Q_OBJECT
public:
    explicit FRM_selection_ORBEN(QWidget* parent = nullptr);

    QListWidget* LST_code = nullptr;
    QLineEdit* TXT_rechercher = nullptr;
    foundation::Liste_dossiers* DLB_chemin = nullptr;
    std::array<QRadioButton*, 6> OPT_ech{};
    QScrollBar* HSC_echelle = nullptr;
    QLineEdit* TXT_ech = nullptr;
    QLabel* PIC_couleur = nullptr;
    QPushButton* BUT_couleurs = nullptr;
    QPushButton* BUT_rafraichir = nullptr;
    QPushButton* BUT_liste = nullptr;
    QPushButton* BUT_apercu = nullptr;
    QPushButton* But_exe = nullptr;
    QPushButton* But_fin = nullptr;
    QGroupBox* FRA_masque = nullptr;
    QListWidget* LST_masques = nullptr;
    QPushButton* BUT_ajouter_masque = nullptr;
    QPushButton* BUT_modifier_masque = nullptr;
    QGroupBox* FRA_supplementation = nullptr;
    QComboBox* CBX_supplementation = nullptr;
    QCheckBox* CHK_tri = nullptr;
    QCheckBox* CHK_tri_nom = nullptr;
    QCheckBox* CHK_mineraux = nullptr;
    QGroupBox* FRA_orben = nullptr;
    QLineEdit* TXT_code_etiquette = nullptr;
    QPushButton* BUT_apercu_orben = nullptr;
    QPushButton* BUT_ok = nullptr;
    QPushButton* BUT_recherche_etiquette = nullptr;
    QLineEdit* TXT_date_edition = nullptr;
    QLabel* ZLB_consigne_suppression = nullptr;
    QGroupBox* FRA_avance = nullptr;
    QLabel* ZLB_avance = nullptr;
    QGroupBox* FRA_no_etiq = nullptr;
    std::array<QLineEdit*, 2> TXT_no_etiq{};
    QGroupBox* FRA_nb_exemplaires = nullptr;
    QLineEdit* TXT_nb_exemplaires = nullptr;
    std::array<QRadioButton*, 3> OPT_Impression{};
    QMenu* MNU_imprimantes = nullptr;
    std::vector<QAction*> MNU_imprimante;
    QTimer* Timer1 = nullptr;

    // The list is rebuilt at the next activation.
    bool Rafraichir = true;

    // The procedures of the window, for its controls and the tests.
    void Active();
    void Rafraichit_masques();
    void Check_imprimante(const QString& nom_imprimante);
    void Construit_liste();
    void Clic_liste();
    void Recherche(const QString& texte);
    void Double_clic(QListWidgetItem* entree);
    void Supprime_selection();
    void Fixe_echelle(int valeur);
    void Imprimer();
    void Apercu();
    void Imprimer_numero();
    void Apercu_numero();
    void Imprimer_liste();
    void Tic_minuterie();

    QStringList Entrees() const;
    // The factory the station was loaded for: its list, its folder and its choices are that
    // factory's (Cle_usine_station()).
    const QString& Usine_chargee() const { return usine_chargee; }
    // The selected entries, each with its own file for the folder source (kept with its item).
    Entrees_station Entrees_selectionnees() const;
    // The source of the entries (the factory's label origin) and the folder of the folder source.
    Source_station Source() const;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    // Building, area by area; Construit lays the areas out.
    void Construit();
    QLayout* Construit_zone_liste();
    QGroupBox* Construit_echelle();
    void Construit_masques();
    void Construit_supplementation();
    void Construit_numero();
    std::pair<QLayout*, QLayout*> Construit_impression();  // the print date's row, the print modes' row
    void Construit_boutons();
    QLayout* Construit_avance();
    void Relie();
    void Charge();
    void Reconstruit_imprimantes();
    void Ouvre_editeur_masque(int no_masque);
    void Montre_avance(const QString& texte);
    void Montre_compteur(int copie, int total);
    void Fin_impression();
    QString Masque_choisi() const;
    Supplementation_choisie Supplementation() const;
    int Copies() const;

    QString usine_chargee;            // the factory it was loaded for
    int derniere_entree = -1;         // the entry last clicked, none after each activation
    bool etiquette_changee = false;   // another entry clicked since the last print
    bool clic_en_cours = false;       // the list writes into the search box
    bool recherche_en_cours = false;  // the search box moves the list
};

// What makes the station another factory's: the open factory, its label source and folder.
QString Cle_usine_station();

// Opens the station modally over `parent`; the same window comes back at each opening while its
// parent lives and the same factory is open. Another factory opened in the transfer window gets a
// station of its own, loaded afresh: the list, folder and choices of the one before are not its.
void Ouvre_selection_ORBEN(QWidget* parent);

}  // namespace labels
