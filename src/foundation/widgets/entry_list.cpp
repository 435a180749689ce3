/*
 * Supplies list windows with their list, their search box and their layout. Typing in the box
 * moves the list to the first entry with that beginning, and clicking an entry copies its text
 * into the box. Lien_recherche carries both directions, and its two flags stop one from setting
 * off the other.
 */
#include "foundation/widgets/entry_list.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/window_helpers.h"

namespace foundation {

namespace {

// Ties a search box to its list both ways without either feeding the other back.
class Lien_recherche : public QObject {
public:
    // The search box is the parent, so the link lives and dies with it.
    Lien_recherche(Zone_saisie* boite_, QListWidget* liste_, QItemSelectionModel::SelectionFlags selection_)
        : QObject(boite_), boite(boite_), liste(liste_), selection(selection_) {
        boite->installEventFilter(this);
        connect(boite, &Zone_saisie::Change, this, [this] { Recherche(); });
        connect(liste, &QListWidget::itemClicked, this, [this](QListWidgetItem* entree) {
            if (recherche_en_cours || !entree) return;
            // Without this flag, a Change raised by filling the box would start a search, which
            // could move the list from the clicked entry to an earlier one with the same
            // beginning.
            clic_en_cours = true;
            boite->Fixe_texte(entree->text());
            clic_en_cours = false;
        });
    }

protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        // Selecting the old text lets the next key typed replace it.
        if (objet == boite && e->type() == QEvent::FocusIn) boite->selectAll();
        return QObject::eventFilter(objet, e);
    }

private:
    void Recherche() {
        if (clic_en_cours) return;
        QStringList entrees;
        // Taken from the list at each search, since its entries may have been replaced since the
        // last one.
        for (int i = 0; i < liste->count(); ++i) entrees << liste->item(i)->text();
        const int ligne = Cherche_entree(entrees, boite->Texte());
        // When nothing matches, the list stays where it is.
        if (ligne < 0) return;
        recherche_en_cours = true;
        liste->setCurrentRow(ligne, selection);
        recherche_en_cours = false;
    }

    Zone_saisie* boite;
    QListWidget* liste;
    QItemSelectionModel::SelectionFlags selection;
    bool recherche_en_cours = false;  // the search is moving the list
    bool clic_en_cours = false;       // the list is filling the search box
};

}  // namespace

// Compares beginnings, case included, and the first match wins: "Du" in Adam, Dubois, Durand gives
// 1. An empty text matches the first entry; -1 means no match.
int Cherche_entree(const QStringList& entrees, const QString& texte) {
    for (int i = 0; i < entrees.size(); ++i)
        if (entrees[i].startsWith(texte, Qt::CaseSensitive)) return i;
    return -1;
}

QListWidget* Cree_liste_entrees(QWidget* parent, const QString& nom, bool plusieurs, bool triee) {
    auto* liste = new QListWidget(parent);
    liste->setObjectName(nom);
    if (plusieurs) liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A sorted list places entries itself as they are added; otherwise they stay in insertion
    // order.
    liste->setSortingEnabled(triee);
    liste->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return liste;
}

Zone_saisie* Cree_recherche(QWidget* parent, QListWidget* liste, QItemSelectionModel::SelectionFlags selection) {
    auto* boite = new Zone_saisie(parent, QStringLiteral("TXT_rechercher"));
    new Lien_recherche(boite, liste, selection);
    return boite;
}

void Dispose_fenetre_liste(QDialog* fenetre, QWidget* dessus, QListWidget* liste,
                           std::initializer_list<QPushButton*> haut, std::initializer_list<QPushButton*> bas,
                           QSize taille) {
    auto* gauche = new QVBoxLayout;
    // The widget above the list is optional.
    if (dessus) gauche->addWidget(dessus);
    gauche->addWidget(liste);
    auto* tout = new QHBoxLayout;
    // The stretch gives extra width to the list side, while the button column keeps to what it
    // needs.
    tout->addLayout(gauche, 1);
    tout->addLayout(Colonne_boutons(haut, bas));
    auto* disposition = new QVBoxLayout(fenetre);
    disposition->addLayout(tout);
    disposition->addSpacing(14);
    fenetre->resize(taille);
    Ajoute_titre_forme(fenetre);
    Garde_centree(fenetre);
}

}  // namespace foundation
