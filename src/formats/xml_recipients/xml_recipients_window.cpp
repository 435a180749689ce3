/*
 * Lets the user edit the recipients in a grid, with one text field laid over the cell being
 * edited. The constructor loads the addresses and keeps a copy of the grid, against which Valider
 * and reject look for changes. ligne_editee holds the row under edit, or -1 when there is none,
 * and Fin_edition is where the typed text goes back to the grid. Deleting a row, typing over a
 * cell, saving and quitting therefore all end the open edit before they read or change the grid.
 * Valider checks the addresses, then writes them in one go.
 */
#include "formats/xml_recipients/xml_recipients_window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "factories/record/factory_record.h"
#include "formats/xml_recipients/xml_recipients.h"
#include "foundation/services/mail.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"

namespace formats {

using foundation::Grille;

FRM_destinations_XML::FRM_destinations_XML(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_destinations_XML"));
    setWindowTitle(QStringLiteral("Destinataires des fichiers XML"));
    setModal(true);

    GRD_email = new Grille(this, QStringLiteral("GRD_email"));
    TXT_texte = new foundation::Zone_saisie(this, QStringLiteral("TXT_texte"));
    TXT_texte->Fixe_longueur_max(120);
    TXT_texte->hide();
    BUT_valider = new QPushButton(QStringLiteral("&Valider"), this);
    BUT_valider->setObjectName(QStringLiteral("BUT_valider"));
    BUT_quitter = new QPushButton(QStringLiteral("&Quitter"), this);
    BUT_quitter->setObjectName(QStringLiteral("BUT_quitter"));
    // Qt makes the push buttons of a dialog auto-default, so Enter pressed while editing could
    // otherwise trigger one of them.
    for (QPushButton* b : {BUT_valider, BUT_quitter}) b->setAutoDefault(false);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(BUT_valider);
    boutons->addWidget(BUT_quitter);
    auto* fenetre = new QVBoxLayout(this);
    fenetre->addWidget(GRD_email, 1);
    fenetre->addLayout(boutons);
    fenetre->addSpacing(14);
    resize(720, 360);
    foundation::Ajoute_titre_forme(this);

    Remplit_grille_destinataires(*GRD_email, Lit_destinataires_xml(factories::CODE_USINE));
    // Copied after the grid is filled, so that its blank row and numbering do not count as changes
    // made by the user.
    foundation::Copie_grille_controle(*GRD_email, GRD_controle);

    connect(GRD_email, &Grille::Click, this, [this] {
        if (GRD_email->Colonne() == 1 && GRD_email->Ligne() >= 1) Edite_cellule(GRD_email->Ligne());
    });
    connect(GRD_email, &Grille::Touche_pressee, this, [this](int& code) { Touche(code); });
    // The open edit is ended before the row goes: ligne_editee is a row index, and once the rows
    // have moved up the typed text would land on another address.
    connect(GRD_email, &Grille::Touche_enfoncee, this, [this](int& code, int) {
        if (code != foundation::touche_suppr) return;
        Fin_edition(false);
        Supprime_destinataire(*GRD_email, GRD_email->Ligne());
        code = 0;
    });
    connect(TXT_texte, &foundation::Zone_saisie::Focus_perdu, this, [this] { Fin_edition(false); });
    connect(TXT_texte, &foundation::Zone_saisie::Touche_pressee, this, [this](int& code) {
        if (code != foundation::touche_echap) return;
        code = 0;
        // The edit is abandoned before the focus moves. The loss of focus then calls
        // Fin_edition(false), which finds no open edit and cannot store the text being dropped.
        Fin_edition(true);
        GRD_email->setFocus();
    });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { reject(); });
}

// An edit open on another row has to be ended first, as Touche does, because the row number and
// the editor's text are both replaced here.
void FRM_destinations_XML::Edite_cellule(int ligne) {
    ligne_editee = ligne;
    foundation::Place_sur_cellule(TXT_texte, *GRD_email, ligne, 1);
    TXT_texte->Fixe_texte(GRD_email->Texte(ligne, 1));
    TXT_texte->show();
    TXT_texte->raise();
    TXT_texte->setFocus();
}

void FRM_destinations_XML::Fin_edition(bool abandon) {
    if (ligne_editee < 0) return;
    const int ligne = ligne_editee;
    // Cleared before the editor is hidden: hiding a field that has the focus makes it lose it, and
    // the nested call to Fin_edition must return at once.
    ligne_editee = -1;
    if (!abandon) GRD_email->Fixe_texte(ligne, 1, TXT_texte->Texte());
    TXT_texte->hide();
}

void FRM_destinations_XML::Touche(int& code) {
    code = 0;            // the typed key itself is not entered
    Fin_edition(false);  // an edit still open ends with what was typed
    if (GRD_email->Colonne() != 1 || GRD_email->Ligne() < 1) return;
    const int ligne = GRD_email->Ligne();
    const QString adresse = GRD_email->Texte(ligne, 1);
    // Only a valid address in the last row makes the list grow. The editor then reopens on the
    // same row, not the new one: with a good address in row 3 of 3, row 4 appears and row 3 is
    // edited. An incorrect address is reported and also reopened.
    if (ligne == GRD_email->Derniere_ligne() && !adresse.isEmpty()) {
        if (foundation::Verifie_adresses_courriel(adresse))
            Ajoute_destinataire(*GRD_email);
        else
            platform::MsgBox(QStringLiteral("Email incorrect !"));
    }
    Edite_cellule(ligne);
}

void FRM_destinations_XML::Valider() {
    Fin_edition(false);
    // An unchanged grid closes the window with no check and no write, even if an address loaded
    // from the table is incorrect.
    if (!foundation::Grille_modifiee(*GRD_email, GRD_controle)) {
        accept();
        return;
    }
    QStringList adresses = Adresses_grille(*GRD_email);
    const int incorrecte = Premiere_adresse_incorrecte(adresses);
    // Shows the trimmed text of the addresses that passed. If incorrecte is 3, rows 1 and 2 are
    // rewritten and row 3 keeps what was typed; if it is 0, every row is rewritten.
    for (int i = 0; i < (incorrecte ? incorrecte - 1 : adresses.size()); ++i)
        GRD_email->Fixe_texte(i + 1, 1, adresses[i]);
    if (incorrecte) {
        platform::MsgBox(QStringLiteral("L'adresse en ligne ") + QString::number(incorrecte) +
                         QStringLiteral(" est incorrecte !"));
        return;
    }
    QString erreur;
    // When the save is refused the window stays open with the grid as it is, so the user can try
    // again without retyping.
    if (!Ecrit_destinataires_xml(factories::CODE_USINE, adresses, erreur)) {
        platform::MsgBox(QStringLiteral("Impossible d'enregistrer les destinataires : ") + erreur,
                         platform::Boutons::Ok, platform::Icone::Critique);
        return;
    }
    accept();
}

void FRM_destinations_XML::reject() {
    // Text still in the editor is stored first, so that it counts as a change in the comparison
    // that follows. Saving closes through accept() and does not ask this question.
    Fin_edition(false);
    if (foundation::Grille_modifiee(*GRD_email, GRD_controle) &&
        platform::MsgBox(QStringLiteral("Voulez-vous abandonner les changements effectués ?"),
                         platform::Boutons::OuiNon) == platform::Reponse::Non)
        return;
    QDialog::reject();
}

}  // namespace formats
