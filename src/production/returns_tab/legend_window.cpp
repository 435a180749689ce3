/*
 * Builds a modal dialog from one static table: the constructor goes once through Entrees_legende()
 * and turns each entry into a captioned frame holding a colour swatch and a wrapped text. A new
 * entry therefore gets its frame without a change to the loop, though the introduction above the
 * frames states the number of kinds in fixed words. The dialog changes nothing outside itself, and
 * its button ends it through accept.
 */
#include "production/returns_tab/legend_window.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/window_helpers.h"
#include "production/posting/error_lines.h"

namespace production {

// The table is built on the first call and then kept until the program ends, so the returned
// reference stays valid and the constructor can iterate over it without a copy. The order here is
// the order on screen.
const std::vector<Entree_legende>& Entrees_legende() {
    static const std::vector<Entree_legende> entrees = {
        {QStringLiteral("Première erreur"), QColor(),
         QStringLiteral(
             "La date de la fabrication ne correspond pas aux dates de mises en place consignées dans ORBEN")},
        {QStringLiteral("Deuxième erreur"), QColor(255, 0, 0),
         QStringLiteral("Le code produit remonté par l'usine est inconnu dans ORBEN")},
        {QStringLiteral("Troisième erreur"), QColor(255, 128, 0),
         QStringLiteral("Le produit a été fabriqué par l'usine avant que  ORBEN ne l'ait envoyé")},
        {QStringLiteral("Quatrième erreur (avertissement)"), QColor(128, 255, 255),
         QStringLiteral("La fabrication date de plus de 5 jours, est-ce normal ou est-ce un doublon de remontée ?")},
        {QStringLiteral("Cinquième erreur (avertissement)"), QColor(0, 192, 0),
         QStringLiteral("La version fabriquée est la même depuis plus d'un an, est-ce normal ?")},
        // The grid's own yellow: these lines wait for the user, whatever the retrieval's mode.
        {QStringLiteral("Sixième erreur (à valider vous-même)"), Couleur_erreur(Genre_erreur::Quantite_negative),
         QStringLiteral("La quantité remontée par l'usine est négative (un retour, une annulation ?) : la ligne "
                        "n'est jamais intégrée d'elle-même, cochez-la puis validez-la pour l'intégrer telle quelle")},
    };
    return entrees;
}

FRM_legende_recup::FRM_legende_recup(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_legende_recup"));
    setWindowTitle(QStringLiteral("Légende des erreurs"));
    // No control box: "&OK" closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* tout = new QVBoxLayout(this);
    auto* titre = new QLabel(QStringLiteral("Information sur les erreurs de la récupération de fabrication"), this);
    titre->setObjectName(QStringLiteral("ZLB_titre"));
    // A copy of the label's own font is changed and set back, so the family stays the one the
    // label already had and just the size and weight differ.
    QFont police = titre->font();
    police.setPointSize(12);
    police.setBold(true);
    titre->setFont(police);
    titre->setAlignment(Qt::AlignCenter);
    tout->addWidget(titre);
    auto* explication = new QLabel(
        QStringLiteral("Après la récupération des farications, un certain nombre d'erreur peuvent apparaître. Six "
                       "types d'erreur ont été référencés. Pour chacun, une couleur différente a été choisie. Chaque "
                       "ligne en erreur est est dans la couleur du type d'erreur."),
        this);
    explication->setObjectName(QStringLiteral("ZLB_explication"));
    explication->setWordWrap(true);
    tout->addWidget(explication);

    // The same index goes into the names of the frame, its swatch and its text, which ties the
    // three together: the third entry gives index 2 to each. Moving an entry in the table
    // therefore changes the names of its widgets.
    int i = 0;
    for (const Entree_legende& e : Entrees_legende()) {
        auto* cadre = foundation::Cree_cadre(this, foundation::Nom_element(QStringLiteral("FRA_erreur"), i), e.cadre);
        auto* ligne = new QHBoxLayout(cadre);
        auto* pastille = new QFrame(cadre);
        pastille->setObjectName(foundation::Nom_element(QStringLiteral("PIC_couleur"), i));
        pastille->setFrameShape(QFrame::Box);
        pastille->setFixedSize(40, 24);
        // A plain child frame does not paint its own background; without this the Window colour
        // set below would not show.
        pastille->setAutoFillBackground(true);
        if (e.couleur.isValid()) {
            QPalette p = pastille->palette();
            p.setColor(QPalette::Window, e.couleur);
            pastille->setPalette(p);
        }
        auto* texte = new QLabel(e.texte, cadre);
        texte->setObjectName(foundation::Nom_element(QStringLiteral("ZLB_erreur"), i));
        texte->setWordWrap(true);
        // Stretch 0 against 1: the swatch keeps its fixed 40 by 24 and the text takes the rest of
        // the width, the swatch staying centred beside a text of several lines.
        ligne->addWidget(pastille, 0, Qt::AlignVCenter);
        ligne->addWidget(texte, 1);
        tout->addWidget(cadre);
        ++i;
    }
    BUT_ok = foundation::Cree_bouton(this, QStringLiteral("BUT_ok"), QStringLiteral("&OK"));
    tout->addLayout(foundation::Rangee_boutons({BUT_ok}));
    // As wide as its title; each wrapped text as high as it needs at that width.
    tout->setSizeConstraint(QLayout::SetFixedSize);
    connect(BUT_ok, &QPushButton::clicked, this, &QDialog::accept);
    foundation::Ajoute_titre_forme(this);
    foundation::Garde_centree(this);
}

}  // namespace production
