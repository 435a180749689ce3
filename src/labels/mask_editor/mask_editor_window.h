#pragma once
// FRM_etiq ("Mise à jour d'un masque d'étiquette"): creates or changes one label mask of the
// current factory on two pictures of the label: on the left the body zone where the label's lines
// print, on the right the fixed texts, barcodes and logos, drawn as the label prints them. Objects
// are drawn with the palette's tools, dragged and resized with the mouse, and given their content
// through their context menu's "&Modifier" (FRM_aide_texte, FRM_aide_logo). The proportions of the
// label can be changed, and the content of any factory's mask copied in. "&Enregistrer" stores
// the mask; nothing is stored otherwise.
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/widgets/text_input.h"
#include "foundation/widgets/window_helpers.h"
#include "labels/mask_editor/mask_editing.h"

namespace labels {

class FRM_etiq : public QDialog, public foundation::Controles_nommes<FRM_etiq> {
    Q_OBJECT
public:
    // `no_masque`: the mask of the current factory (CODE_USINE) to change, 0 for a new mask.
    FRM_etiq(int no_masque, QWidget* parent = nullptr);

    QFrame* PIC_fond = nullptr;
    QLabel* PIC_corps = nullptr;
    QFrame* PIC_etiq = nullptr;
    foundation::Zone_saisie* TXT_nom = nullptr;
    QComboBox* CBX_usine = nullptr;
    QComboBox* CBX_masque = nullptr;
    QPushButton* BUT_copier = nullptr;
    std::array<QRadioButton*, 2> OPT_rapport{};
    foundation::Zone_saisie* TXT_largeur = nullptr;
    foundation::Zone_saisie* TXT_hauteur = nullptr;
    QPushButton* BUT_appliquer = nullptr;
    QToolButton* PIC_texte0 = nullptr;
    QToolButton* PIC_logo0 = nullptr;
    QPushButton* BUT_enregistrer = nullptr;
    QPushButton* BUT_abandon = nullptr;
    QMenu* MNU_option = nullptr;
    QAction* MNU_modifier = nullptr;
    QAction* MNU_supprimer = nullptr;

    // The mask's number: set when a new mask is first stored.
    int16_t No_masque() const { return no_masque; }
    bool Modifie() const { return modifie; }
    // The object of a text or logo of the lists (index from 0); nullptr when there is none.
    QLabel* Objet_texte(size_t indice) const;
    QLabel* Objet_logo(size_t indice) const;

    // The pointer's reach around an object's corner that resizes it, pixels.
    static constexpr int marge_coin = 7;

protected:
    bool eventFilter(QObject* objet, QEvent* e) override;
    void reject() override;

private:
    enum class Genre { Corps, Texte, Logo };
    enum class Outil { Aucun, Texte, Logo };
    struct Glissement {
        QWidget* objet = nullptr;
        Genre genre = Genre::Corps;
        size_t indice = 0;
        Coin coin = Coin::Aucun;
        QPointF depart_global;
        QRect depart;
    };

    void Reconstruit();
    void Peint_texte(QLabel* objet, const factories::Type_texte_masque& texte);
    void Peint_logo(QLabel* objet, const factories::Type_logo_masque& logo);
    void Place_corps();
    void Montre_proportions();
    bool Appliquer();
    void Choisit_outil(Outil outil);
    void Remplit_masques_usine();
    void Copier();
    void Enregistrer();
    void Modifier_objet();
    void Supprimer_objet();

    bool Presse(QWidget* objet, QMouseEvent* e);
    bool Bouge(QWidget* objet, QMouseEvent* e);
    bool Relache(QMouseEvent* e);
    void Fin_glissement(const QRect& place);

    int16_t no_masque = 0;
    bool modifie = false;
    Outil outil = Outil::Aucun;
    QString largeur_appliquee, hauteur_appliquee;
    std::vector<QLabel*> objets_textes, objets_logos;
    QFrame* contour_corps = nullptr;
    QFrame* elastique = nullptr;
    QPoint debut_elastique;
    bool trace_elastique = false;
    std::optional<Glissement> glissement;
    Genre genre_menu = Genre::Texte;
    size_t indice_menu = 0;
    QWidget* cadre_personnalise = nullptr;
};

// Opens the mask editor modally over `parent` on the mask `no_masque` of the current factory (0:
// a new mask). True when the mask was stored.
bool Ouvre_editeur_masque(QWidget* parent, int no_masque);
// The mask editor as the window registry opens it: on the mask factories::no_masque_a_editer, or,
// when none is named, on the mask of the current factory its caller loaded (masque_courant, found
// by its name), else on a new mask. The number named is used once: it is put back to 0.
void Ouvre_editeur_masque_demande(QWidget* parent);

}  // namespace labels
