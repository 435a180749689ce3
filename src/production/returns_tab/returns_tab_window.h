#pragma once
// The tab "Retours Usine" of the transfer window FRM_transfert: the period of the retrieval, its
// button, the error frame with its coloured error lines (corrected, ticked and posted again there),
// the problem list and the prints; the summary of the factory's files (summary/) and the tools on
// its dropped production files (file_editor/) open from it. The transfer window hosts it (the application registers it,
// foundation/main_window/window_registry.h) and reaches by their names the controls it sets when a
// factory opens (TXT_du_au, BUT_changer_date...); the page runs the window's timer Tim_recup of the
// automatic daily retrieval. The runs themselves are returns_run.h; this page shows their state and
// lets the window repaint while they work.
#include <QMap>
#include <QStringList>
#include <QWidget>
#include <array>

#include "foundation/widgets/window_helpers.h"
#include "production/returns_tab/returns_run.h"

class QLabel;
class QListWidget;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace foundation {
class Grille;
class Zone_saisie;
}  // namespace foundation

namespace production {

class Onglet_retours_usine : public QWidget, public foundation::Controles_nommes<Onglet_retours_usine> {
    Q_OBJECT
public:
    explicit Onglet_retours_usine(QWidget* parent = nullptr);

    // "Lancer la récupération des fabrications usines"; corrections not yet posted are asked about
    // first, since the run clears the grid.
    void Recupere();
    // "&Valider les lignes cochées".
    void Valide_cochees();
    // "Toutes" / "Aucune".
    void Coche(bool toutes);
    // A tick of Tim_recup: the automatic retrieval when one is due.
    void Tim_recup_Timer();
    // The transfer window leaves the factory: corrections typed, lines added or ticked here and not
    // posted are asked about first (No stays, on this tab); then a text factory's error lines, none
    // of them posted, go back into its retrieval file and leave the grid, so that the next retrieval
    // brings them back once. False when the leaving must stop (the user was told, or chose to stay).
    Q_INVOKABLE bool Quitte_usine();
    // The transfer window opened a factory: the lines its runs left for the user show again, in their
    // tab (the opening hides it for a factory retrieved automatically), and the window's first page
    // shows the summary of its last automatic run here, or none.
    Q_INVOKABLE void Usine_ouverte();
    // A retrieval or a re-posting is running (the automatic retrieval must not start another).
    bool En_cours() const { return en_cours; }
    const Etat_retours& Etat() const { return etat; }

    std::array<foundation::Zone_saisie*, 2> TXT_du_au{};
    QPushButton* BUT_recup = nullptr;
    QLineEdit* TXT_etat_recup = nullptr;
    QGroupBox* FRA_erreurs = nullptr;
    foundation::Grille* GRD_erreur_version = nullptr;
    QPushButton* BUT_toutes = nullptr;
    QPushButton* BUT_aucune = nullptr;
    QPushButton* BUT_legende = nullptr;
    QPushButton* BUT_valider_cochees = nullptr;
    QListWidget* LST_pb = nullptr;
    QPushButton* BUT_imprimer_erreurs = nullptr;
    QPushButton* BUT_synthese = nullptr;
    QPushButton* BUT_visu_fichier = nullptr;
    QPushButton* BUT_changer_date = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Construit();
    // The lines of a factory left since are of no use to the one open now.
    void Oublie_autre_usine();
    // Before a retrieval clears the grid: a text factory's lines go back into its files. False
    // when the retrieval must not start (told, or the user kept the lines).
    bool Rend_avant_recuperation();
    // Corrections the user made in the grid and has not posted, which leaving the factory or a
    // retrieval would lose: asked first, "...elles seront perdues " + `suite`. False when he keeps
    // them (the tab then shows, in front of him); True when there are none.
    bool Accepte_perte_corrections(const QString& suite);
    // The error grid, the problem list and their frame as the state says. `memes_lignes`: the
    // lines are those the grid showed (a tick, a line added at the end), so that a value being
    // typed keeps its rules for when its cell is left; otherwise they are other lines.
    void Affiche(bool memes_lignes = false);
    // This page shown among the transfer window's tabs (hidden for a factory retrieved
    // automatically); `courant`: brought in front, else the user stays on the tab he is on.
    void Montre_onglet(bool courant = false);
    void Relie_grille();
    void Clic_grille();
    void Touche_grille(int& code);
    void Entree(int ligne, int colonne);
    // The rules of a cell left (the grid tells of every cell the user leaves, whoever moves him);
    // False when its text was refused (and told).
    bool Quitte_cellule(int ligne, int colonne);
    void Double_clic_grille();
    void Souris_grille(int bouton, int x, int y);
    void Double_clic_liste();
    void Legende();
    void Imprimer_erreurs();
    // The line's cells and colour in the grid, from the state.
    void Affiche_ligne(int ligne);
    // The line takes back what the grid's row shows (a typing given up, a value refused).
    void Relit_ligne(int ligne);
    Suivi Suivi_fenetre();
    void Montre_avance(bool tout_de_suite);
    // ZLB_recup_auto of the window with the summary of the open factory's last automatic run.
    void Montre_bilan();

    Etat_retours etat;
    int usine_etat = 0;  // the factory (CODE_USINE) the state belongs to
    bool en_cours = false;
    bool report_journalise = false;  // the automatic run waits for the user's corrections: journaled once
    // The day's last automatic run that found nothing, or that was refused before reading anything
    // (another workstation follows the drop folder...), the problems it told and what its boxes
    // said: the runs after it that day, at every tick, do not tell them again.
    QDate jour_rien;
    QStringList dits_rien, boites_rien;
    QStringList codes_copies;     // the formula numbers Ctrl+C took from column 1
    bool liste_agrandie = false;  // the problem list over the whole tab (double click)
    QTimer* Tim_recup = nullptr;
    QMap<int, QString> bilans;  // the last automatic run's summary, by factory (CODE_USINE)
    QString avance, etat_recup;
    qint64 dernier_affichage = 0;
};

}  // namespace production
