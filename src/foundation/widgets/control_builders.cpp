/*
 * Builds named controls and arranges them in rows, columns and grid lines. Controls belong to the
 * parent they are given, while layouts are returned for the caller to install. Rows and columns of
 * buttons also attach a Largeur_boutons, an event filter that keeps the buttons' minimum widths in
 * step with their fonts and style for as long as the first button lives.
 */
#include "foundation/widgets/control_builders.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QSizePolicy>

#include "foundation/widgets/window_helpers.h"

namespace foundation {

QPushButton* Cree_bouton(QWidget* parent, const QString& nom, const QString& texte) {
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    // Qt makes push buttons in a dialog auto-default unless told otherwise.
    b->setAutoDefault(false);
    return b;
}

Boutons_valider_abandon Cree_valider_abandon(QWidget* parent) {
    return {Cree_bouton(parent, QStringLiteral("BUT_valider"), QStringLiteral("&Valider")),
            Cree_bouton(parent, QStringLiteral("BUT_abandon"), QStringLiteral("&Abandon"))};
}


int Largeur_bouton(const QPushButton* bouton) {
    // Room on each side of the caption, whatever the style draws as the button's own margin.
    constexpr int marge = 16;
    // The "&" only marks the shortcut and is not drawn as such: "&Valider" is measured as
    // "Valider". A 60-pixel caption needs at least 60 + 2 * 16 = 92 pixels.
    const QString texte = QString(bouton->text()).remove(QLatin1Char('&'));
    return std::max(bouton->sizeHint().width(), QFontMetrics(bouton->font()).horizontalAdvance(texte) + 2 * marge);
}

namespace {

// Gives a set of buttons one width, the widest caption's need. The fonts a window ends up with
// are known only once it is polished and shown, so the width is measured again then.
class Largeur_boutons : public QObject {
public:
    // `commune`: every button gets the widest one's width; else each its own caption's need.
    Largeur_boutons(std::vector<QPushButton*> boutons, bool commune)
        : QObject(boutons.front()), boutons(std::move(boutons)), commune(commune) {
        // `this->` is required: the parameter of the same name hides the member and has already
        // been moved from. The first button is the parent of this object, so the set must not be
        // empty.
        for (QPushButton* b : this->boutons) b->installEventFilter(this);
        Applique();
    }
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
            case QEvent::Polish:
            case QEvent::Show:
            case QEvent::FontChange:
            case QEvent::StyleChange: Applique(); break;
            default: break;
        }
        // The event is only observed; the button still has to handle it.
        return false;
    }

private:
    // For needs of 90, 120 and 80 pixels, a common width gives 120 to all three; otherwise each
    // keeps its own. The need comes from the caption and the size hint, not from the width in
    // force, so it can shrink again with a smaller font.
    void Applique() {
        int largeur = 0;
        for (QPushButton* b : boutons) largeur = std::max(largeur, Largeur_bouton(b));
        for (QPushButton* b : boutons) {
            const int voulue = commune ? largeur : Largeur_bouton(b);
            if (b->minimumWidth() != voulue) b->setMinimumWidth(voulue);
        }
    }
    std::vector<QPushButton*> boutons;
    bool commune;
};

}  // namespace

QHBoxLayout* Rangee_boutons(std::initializer_list<QPushButton*> boutons) {
    auto* rangee = new QHBoxLayout;
    rangee->addStretch();
    for (QPushButton* b : boutons) rangee->addWidget(b);
    // Owned by the first button, so no pointer is kept. An empty row has no first button and gets
    // none.
    if (boutons.size() > 0) new Largeur_boutons(std::vector<QPushButton*>(boutons), false);
    return rangee;
}

QVBoxLayout* Colonne_boutons(std::initializer_list<QPushButton*> haut, std::initializer_list<QPushButton*> bas) {
    auto* colonne = new QVBoxLayout;
    std::vector<QPushButton*> tous;
    for (QPushButton* b : haut) {
        colonne->addWidget(b);
        tous.push_back(b);
    }
    colonne->addStretch();
    for (QPushButton* b : bas) {
        colonne->addWidget(b);
        // Top and bottom buttons go into one set, so both groups share the same width.
        tous.push_back(b);
    }
    if (!tous.empty()) new Largeur_boutons(tous, true);
    return colonne;
}

QCheckBox* Cree_case(QWidget* parent, const QString& nom, const QString& texte, const QString& bulle) {
    auto* c = new QCheckBox(texte, parent);
    c->setObjectName(nom);
    if (!bulle.isEmpty()) c->setToolTip(bulle);
    return c;
}

QLineEdit* Cree_zone(QWidget* parent, const QString& nom, int longueur_max) {
    auto* z = new QLineEdit(parent);
    z->setObjectName(nom);
    if (longueur_max > 0) z->setMaxLength(longueur_max);
    return z;
}

QComboBox* Cree_liste(QWidget* parent, const QString& nom, bool saisie_refusee) {
    auto* l = new QComboBox(parent);
    l->setObjectName(nom);
    // Must come before lineEdit() is used: a combo box has no line edit until it is editable.
    l->setEditable(true);
    // Text entered by hand is not added to the entries.
    l->setInsertPolicy(QComboBox::NoInsert);
    if (saisie_refusee) l->lineEdit()->setReadOnly(true);
    return l;
}

QGroupBox* Cree_cadre(QWidget* parent, const QString& nom, const QString& titre) {
    auto* c = new QGroupBox(titre, parent);
    c->setObjectName(nom);
    return c;
}

QLabel* Ajoute_ligne_libellee(QGridLayout* grille, int ligne, const QString& libelle, QWidget* controle, int colonnes) {
    // Shares the control's parent, so the control must already have one for the caption to belong
    // to the same window.
    auto* l = new QLabel(libelle, controle->parentWidget());
    l->setBuddy(controle);
    grille->addWidget(l, ligne, 0);
    grille->addWidget(controle, ligne, 1, 1, colonnes);
    return l;
}

std::vector<QRadioButton*> Cree_options(QWidget* parent, const QString& nom, const QStringList& legendes,
                                        QBoxLayout* disposition) {
    std::vector<QRadioButton*> options;
    // Without a group of their own, radio buttons under the same parent would all exclude one
    // another, whatever set they belong to.
    auto* groupe = new QButtonGroup(parent);
    for (int i = 0; i < legendes.size(); ++i) {
        auto* o = new QRadioButton(legendes[i], parent);
        o->setObjectName(Nom_element(nom, i));
        groupe->addButton(o);
        // Without a layout the caller places the buttons; they come back in the order of the
        // captions.
        if (disposition) disposition->addWidget(o);
        options.push_back(o);
    }
    return options;
}

void Garde_place_cachee(QWidget* controle) {
    // sizePolicy() returns a copy, so the change takes effect only when set back.
    QSizePolicy p = controle->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    controle->setSizePolicy(p);
}

}  // namespace foundation
