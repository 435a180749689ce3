/*
 * The dialog edits one sales representative, and `mode` decides whether saving inserts a row or
 * updates one. On the first show, Active sets the window up for the mode and, in MODIF, loads the
 * row whose code the caller put into TXT_code. Valider gathers the fields into a
 * Saisie_commercial, lets Enregistre_commercial check and store it, and turns the outcome into a
 * message, a switch to MODIF or a close. After an addition the same window goes on with the new
 * code in TXT_code, which Sequences hands to the sequences dialog.
 */
#include "label_delivery/representatives/representative_edit_window.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "factories/record/factory_record.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/window_helpers.h"
#include "label_delivery/representatives/representative_sequences_window.h"
#include "label_delivery/representatives/representatives.h"
#include "platform/ui/messages.h"

namespace label_delivery {

FRM_ajout_commercial::FRM_ajout_commercial(const QString& tag, QWidget* parent) : QDialog(parent), mode(tag) {
    using foundation::Zone_saisie;
    setObjectName(QStringLiteral("FRM_ajout_commercial"));
    setWindowTitle(QStringLiteral("Ajout_modif_commercial"));
    setModal(true);

    TXT_code = new Zone_saisie(this, QStringLiteral("TXT_code"));
    // The code is the key that Active, Valider and Sequences read back from this field, so the
    // user must not be able to type in it.
    TXT_code->setReadOnly(true);
    TXT_code->setFocusPolicy(Qt::NoFocus);
    TXT_code->setMaximumWidth(90);
    TXT_nom = new Zone_saisie(this, QStringLiteral("TXT_nom"));
    TXT_nom->Fixe_longueur_max(50);
    TXT_email = new Zone_saisie(this, QStringLiteral("TXT_email"));
    TXT_email->Fixe_longueur_max(255);
    BUT_sequences = foundation::Cree_bouton(this, QStringLiteral("BUT_sequences"), QStringLiteral("&Séquences"));
    foundation::Garde_place_cachee(BUT_sequences);
    const auto boutons = foundation::Cree_valider_abandon(this);
    BUT_valider = boutons.valider;
    BUT_abandon = boutons.abandon;

    auto* grille = new QGridLayout;
    foundation::Ajoute_ligne_libellee(grille, 0, QStringLiteral("Code :"), TXT_code);
    foundation::Ajoute_ligne_libellee(grille, 1, QStringLiteral("Nom :"), TXT_nom, 2);
    foundation::Ajoute_ligne_libellee(grille, 2, QStringLiteral("Courriel :"), TXT_email, 2);
    grille->setColumnStretch(1, 1);
    grille->setColumnStretch(2, 2);
    auto* tout = new QVBoxLayout(this);
    tout->addLayout(grille);
    tout->addLayout(foundation::Rangee_boutons({BUT_sequences, BUT_valider, BUT_abandon}));
    tout->addSpacing(14);
    setMinimumWidth(460);
    foundation::Ajoute_titre_forme(this);
    foundation::Garde_centree(this);

    connect(BUT_sequences, &QPushButton::clicked, this, [this] { Sequences(); });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { reject(); });
}

void FRM_ajout_commercial::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first time: coming back from the sequences keeps what was typed meanwhile.
    if (!active) Active();
}

void FRM_ajout_commercial::Active() {
    // Set before the reading, so that a failed load is not tried again by a later show. Valider
    // calls Active directly after an addition and so gets past this flag.
    active = true;
    const bool modif = mode == mode_modif_commercial;
    BUT_sequences->setVisible(modif);
    // In AJOUT there is no row yet: the fields stay empty and the base is not queried.
    if (!modif) return;
    try {
        // When the row is gone the fields are left as they are. A later save that passes the name
        // checks then comes back as Disparu.
        if (const auto c = Lit_commercial(TXT_code->Texte().toInt())) {
            TXT_nom->Fixe_texte(c->nom);
            TXT_email->Fixe_texte(c->email);
        }
    } catch (const platform::Erreur_base& e) {
        platform::MsgBox(QStringLiteral("Impossible de lire le commercial : ") + e.description, platform::Boutons::Ok,
                         platform::Icone::Critique);
    }
}

bool FRM_ajout_commercial::Valider() {
    // In AJOUT the code field is empty, so toInt gives 0. Enregistre_commercial puts the real code
    // into `saisie` when it inserts the row.
    Saisie_commercial saisie{mode == mode_ajout_commercial, TXT_code->Texte().toInt(), TXT_nom->Texte(),
                             TXT_email->Texte()};
    QString refus;
    Issue_commercial issue = Issue_commercial::Refuse;
    try {
        issue = Enregistre_commercial(saisie, refus);
    } catch (const platform::Erreur_base& e) {
        platform::MsgBox(QStringLiteral("Impossible d'enregistrer le commercial : ") + e.description,
                         platform::Boutons::Ok, platform::Icone::Critique);
        return false;
    }
    // Enregistre_commercial has tidied the entry in place, even when it refuses it: " dupont "
    // comes back as "DUPONT". After an exception these lines are not reached and the fields keep
    // what was typed.
    TXT_nom->Fixe_texte(saisie.nom);
    TXT_email->Fixe_texte(saisie.email);
    switch (issue) {
        case Issue_commercial::Refuse:
            platform::MsgBox(refus, platform::Boutons::Ok, platform::Icone::Exclamation);
            // Both refusals, a missing name and a name already borne, are cured in this field.
            TXT_nom->setFocus();
            return false;
        case Issue_commercial::Disparu:
            platform::MsgBox(QStringLiteral("Ce commercial a été supprimé entre-temps, rien n'a été enregistré !"),
                             platform::Boutons::Ok, platform::Icone::Exclamation);
            // There is no row left to update, so trying again from this window could not succeed.
            reject();
            return false;
        case Issue_commercial::Enregistre: break;
    }
    // The order matters: Active reads the code from TXT_code and shows the sequences button
    // according to `mode`, so both are set first. If the mode stayed AJOUT, the next Valider would
    // take the insertion path again.
    if (mode == mode_ajout_commercial) {
        TXT_code->Fixe_texte(QString::number(saisie.code));
        mode = mode_modif_commercial;
        Active();
        return true;
    }
    accept();
    return true;
}

void FRM_ajout_commercial::Sequences() {
    // The sequences are those of the factory read last (the transfer window's or the factory
    // editor's): without one they would belong to no factory.
    if (factories::CODE_USINE == 0) {
        platform::MsgBox(QStringLiteral("Aucune usine n'est ouverte : ouvrez d'abord l'usine dont ce commercial "
                                        "doit suivre les séquences (menu Transfert ou Usines) !"),
                         platform::Boutons::Ok, platform::Icone::Exclamation);
        return;
    }
    FRM_sequences_commercial sequences(this);
    // The code has to be in place before exec, because the dialog loads its grid from it on its
    // first show.
    sequences.TXT_code->Fixe_texte(TXT_code->Texte());
    sequences.exec();
}

}  // namespace label_delivery
