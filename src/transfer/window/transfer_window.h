#pragma once
// FRM_transfert "Gestion des Transferts": the window in which the user works on one factory at a
// time. Its factory frame chooses and opens a factory (the opening itself is
// transfer/opening/factory_opening.h, applied here); its tabs show the factory's formulas, labels,
// raw materials, destinations and production returns. The lists and their searches are
// transfer/lists/. The window holds construction, the applying of what the opening decides,
// reading back and the wiring of its controls.
#include <QDateTime>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTimer>

#include "foundation/widgets/text_input.h"
#include "foundation/widgets/window_helpers.h"
#include "transfer/opening/factory_opening.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QCheckBox;
class QRadioButton;
class QScrollArea;

namespace transfer {

class FRM_transfert : public QDialog, public foundation::Controles_nommes<FRM_transfert> {
    Q_OBJECT
public:
    explicit FRM_transfert(QWidget* parent = nullptr);
    ~FRM_transfert() override;

    // Its controls are looked up by objectName through C<T>(nom) and C<T>(nom, k) (arrays).

    // The first activation: the user's factories, the preselected one, the factory of the command
    // line. Acts once per loading; showing the window runs it.
    void Active();
    // "&Ouvrir": opens the factory named in CBX_usine.
    void Ouvre();
    // BUT_quitter: closes the window when no factory is open, else leaves the factory: "Etes-vous
    // sûr..." first; then the retrieval tab gives a text factory's unposted lines back to its file
    // (it may keep the factory open); then, when the records tab holds unsaved changes, their
    // question (No keeps the factory open); an open "Quambel" is closed with the factory.
    void Quitter();
    // The production records tab holds changes not saved.
    bool Corrections_modifiees() const;

    // The lists' handlers.
    void Remplit_formules(int etat);
    void Remplit_etiquettes();
    void Remplit_mp();
    void Remplit_fichiers_texte(int indice);
    void Clic_formules();
    void Clic_etiquettes(int indice);
    void Recherche(int indice);
    void Code_sequence_saisi();
    void Format_texte_clic(int indice);

    int Etat_selectionne() const;
    const Presentation_transfert& Presentation() const { return presentation; }

    QComboBox* CBX_usine = nullptr;
    QPushButton* BUT_usine = nullptr;
    QPushButton* BUT_quitter = nullptr;
    QCheckBox* CHK_sans_etiquettes = nullptr;
    QGroupBox* FRA_usine = nullptr;
    QGroupBox* FRA_transfert = nullptr;
    QLabel* ZLB_rappel_formules = nullptr;
    QLabel* ZLB_rappel_etiquettes = nullptr;
    QTabWidget* SST_chemins = nullptr;
    QTabWidget* SST_etiq = nullptr;
    QListWidget* LST_formules = nullptr;
    QListWidget* LST_mp = nullptr;
    QListWidget* LST_masques = nullptr;
    QTimer* TIM_rafraichir = nullptr;
    QTimer* Tim_recup = nullptr;
    // When the label lists were last read (Listes_etiquettes::lecture): what "&Forcer" stamps.
    QDateTime lecture_etiquettes;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    // Building (transfer_layout_window.cpp).
    void Construit();
    QWidget* Construit_origine_formules();
    QWidget* Construit_origine_etiquettes();
    QWidget* Construit_destination(int indice, const QString& cadre);
    QWidget* Construit_origine_mp();
    QWidget* Construit_retours();
    QWidget* Construit_corrections();
    QWidget* Construit_fabrications();
    QWidget* Famille_base(int indice);
    QWidget* Famille_fichiers(int indice, bool liste_fichiers);
    QWidget* Confirmation(int indice);
    void Construit_menus(QMenuBar* barre);
    void Relie();

    // Applies what the loading, an opening or the leaving decided.
    void Applique(const Presentation_transfert& p);
    void Applique_listes(const Presentation_transfert& p);
    void Montre_onglets(const Presentation_transfert& p);
    // Every visible tab within reach, without the tab bar's arrows.
    void Ajuste_aux_onglets();
    // "&Forcer" shows on "A envoyer" of labels stored in the formulation system only.
    void Montre_forcer_etiquettes();
    // Controls whose commands come with later work: shown, greyed.
    void Grise_a_venir();
    // What a transfer waits for, in the progress line; empty: the wait is over.
    void Annonce_attente(const QString& texte);

    Presentation_transfert presentation;
    // Scrolls what the last automatic retrieval said, shown while its label is.
    QScrollArea* defile_recup_auto = nullptr;
    QSet<QWidget*> a_venir;
    QList<QMenu*> menus_usine;
    std::array<QWidget*, 10> pages{};
    std::array<QString, 10> titres{};
    bool premiere_activation = true;
    int nb_usines = 0;
    int compteur_rafraichissement = 0;
    QString tri_formules = QStringLiteral("ST_PFO.DT_VAN DESC,SP.NR,VE_NR DESC");
    QString tri_etiquettes = QStringLiteral("order by LB.DT_UPD DESC");
    bool en_fermeture = false;
    QString imprimante_initiale;
    // The progress line as a command left it before a wait was told there.
    bool attente_annoncee = false;
    QString avance_avant;
    bool avance_visible_avant = false;
};

// The text a list's line shows when it is not the line itself (a formula's whole description
// where its line cuts it); the line stays the item's text, which the commands read back.
inline constexpr int role_ligne_montree = Qt::UserRole + 1;

// Opens the window modally over `parent` (the main window's transfer menu).
void Ouvre_transferts(QWidget* parent);

// The label-file list (LST_formules_texte(1)) keeps each line's own file name with it, which its
// 12 characters do not always give: the names of its lines (all, or the selected ones), empty for
// a line that has none.
QStringList Fichiers_lignes(const QListWidget* liste, bool selectionnees = false);

}  // namespace transfer
