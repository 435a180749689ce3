#include "platform/ui/messages.h"

#include <QApplication>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <algorithm>

#include "platform/system/program_state.h"

namespace platform {
namespace {
Gestionnaire_messages& gestionnaire() {
    static Gestionnaire_messages g;
    return g;
}
Gestionnaire_saisies& gestionnaire_saisies() {
    static Gestionnaire_saisies g;
    return g;
}
bool silencieux = false;
const Reinitialisation reinitialisation([] { silencieux = false; });
Recueil_messages* recueil_actif = nullptr;

// A box is as wide as its text, which leaves a short message ("Transfert terminé !") too narrow
// for its title bar: the title, the window manager's buttons and some air set a least width.
void Fixe_largeur_minimale(QMessageBox& box, const QString& titre) {
    constexpr int decor_titre = 200;  // the title bar's icon and buttons, with their margins
    constexpr int largeur_plancher = 320;
    const int largeur = std::max(largeur_plancher, box.fontMetrics().horizontalAdvance(titre) + decor_titre);
    if (auto* grille = qobject_cast<QGridLayout*>(box.layout()))
        grille->addItem(new QSpacerItem(largeur, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grille->rowCount(), 0,
                        1, grille->columnCount());
}

// A box waits for the user: while it is up the pointer is the arrow, even when the caller shows
// the hourglass, which comes back with the answer.
struct Fleche {
    const bool active = QApplication::overrideCursor() != nullptr;
    Fleche() {
        if (active) QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~Fleche() {
        if (active) QApplication::restoreOverrideCursor();
    }
    Fleche(const Fleche&) = delete;
    Fleche& operator=(const Fleche&) = delete;
};

// A box's title, text and icon, as the message gives them.
void Prepare_boite(QMessageBox& box, const Message& m) {
    box.setWindowTitle(m.titre);
    box.setText(m.texte);
    switch (m.icone) {
        case Icone::Aucune: box.setIcon(QMessageBox::NoIcon); break;
        case Icone::Information: box.setIcon(QMessageBox::Information); break;
        case Icone::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case Icone::Critique: box.setIcon(QMessageBox::Critical); break;
        case Icone::Question: box.setIcon(QMessageBox::Question); break;
    }
}

// The answer of a box left without a button (closed, Escape) or that nobody sees: the most cautious
// it offers.
Reponse Reponse_prudente(Boutons boutons) {
    switch (boutons) {
        case Boutons::Ok: return Reponse::Ok;
        case Boutons::OuiNon: return Reponse::Non;
        case Boutons::OkAnnuler:
        case Boutons::OuiNonAnnuler: break;
    }
    return Reponse::Annuler;
}

Reponse Boite_reelle(const Message& m) {
    QMessageBox box(Parent_des_messages());
    Prepare_boite(box, m);
    QPushButton* ok = nullptr;
    QPushButton* oui = nullptr;
    QPushButton* non = nullptr;
    QPushButton* annuler = nullptr;
    switch (m.boutons) {
        case Boutons::Ok: ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole); break;
        case Boutons::OkAnnuler:
            ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
            annuler = box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
            break;
        case Boutons::OuiNon:
            oui = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
            non = box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
            break;
        case Boutons::OuiNonAnnuler:
            oui = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
            non = box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
            annuler = box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
            break;
    }
    Fixe_largeur_minimale(box, m.titre);
    if (annuler)
        box.setEscapeButton(annuler);
    else if (non)
        box.setEscapeButton(non);
    else
        box.setEscapeButton(ok);
    box.exec();
    QAbstractButton* clique = box.clickedButton();
    if (clique && clique == oui) return Reponse::Oui;
    if (clique && clique == non) return Reponse::Non;
    if (clique && clique == annuler) return Reponse::Annuler;
    if (!clique) return Reponse_prudente(m.boutons);
    return Reponse::Ok;
}
}  // namespace

QWidget* Parent_des_messages() {
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    // Without a window manager the focus may not come back to a window once a dialog closes.
    QWidget* parent = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            parent = w;
    return parent;
}

Recueil_messages::Recueil_messages() : precedent(recueil_actif) { recueil_actif = this; }
Recueil_messages::~Recueil_messages() { recueil_actif = precedent; }

Reponse MsgBox(const QString& texte, Boutons boutons, Icone icone, const QString& titre) {
    Message m{texte, boutons, icone, titre.isEmpty() ? titre_par_defaut : titre};
    if (recueil_actif) {
        recueil_actif->recus.push_back(m);
        return Reponse_prudente(boutons);
    }
    const Fleche fleche;
    if (gestionnaire()) return gestionnaire()(m);
    return Boite_reelle(m);
}

Reponse MsgBox_silencieux(const QString& texte, Boutons boutons, Icone icone, const QString& titre,
                          Reponse reponse_silencieuse) {
    if (silencieux) return reponse_silencieuse;
    return MsgBox(texte, boutons, icone, titre);
}

void Affiche_message(const QString& texte, const QString& nom, Icone icone, const QString& titre) {
    const Message m{texte, Boutons::Ok, icone, titre.isEmpty() ? titre_par_defaut : titre, false};
    if (gestionnaire()) {
        gestionnaire()(m);
        return;
    }
    QWidget* parent = Parent_des_messages();
    if (parent)
        if (auto* avant = parent->findChild<QMessageBox*>(nom, Qt::FindDirectChildrenOnly)) avant->close();
    auto* box = new QMessageBox(parent);
    box->setObjectName(nom);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    Prepare_boite(*box, m);
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    Fixe_largeur_minimale(*box, m.titre);
    box->show();
}

void Fixe_messages_silencieux(bool s) { silencieux = s; }
bool Messages_silencieux() { return silencieux; }

void Fixe_gestionnaire_messages(Gestionnaire_messages g) { gestionnaire() = std::move(g); }

std::optional<QString> InputBox(const QString& invite, const QString& titre, const QString& defaut) {
    const Saisie s{invite, titre.isEmpty() ? titre_par_defaut : titre, defaut};
    const Fleche fleche;
    if (gestionnaire_saisies()) return gestionnaire_saisies()(s);
    QInputDialog boite(Parent_des_messages());
    boite.setWindowTitle(s.titre);
    boite.setLabelText(s.invite);
    boite.setTextValue(s.defaut);
    boite.setInputMode(QInputDialog::TextInput);
    boite.setOkButtonText(QStringLiteral("OK"));
    boite.setCancelButtonText(QStringLiteral("Annuler"));
    // Wide enough for its title and for a line of text typed in the field (the dialog's layout
    // takes its width from the field's).
    constexpr int largeur_plancher = 360;
    if (auto* champ = boite.findChild<QLineEdit*>())
        champ->setMinimumWidth(std::max(largeur_plancher, boite.fontMetrics().horizontalAdvance(s.titre) + 160));
    if (boite.exec() != QDialog::Accepted) return std::nullopt;
    return boite.textValue();
}

void Fixe_gestionnaire_saisies(Gestionnaire_saisies g) { gestionnaire_saisies() = std::move(g); }

}  // namespace platform
