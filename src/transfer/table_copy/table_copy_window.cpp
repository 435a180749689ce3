/*
 * Builds a dialog with two sets of connection boxes, index 0 for the source and 1 for the
 * destination, and runs two jobs from them. Transferer reads both sets, opens the two shared
 * connections, asks for a confirmation and hands the copy to Copie_tables_vestrim. Corriger reads
 * the destination set alone and hands it to Corrige_codes_orben_base. The statements themselves
 * are run by those two functions; here their report is only turned into a message and an icon.
 */
#include "transfer/table_copy/table_copy_window.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "foundation/databases/connections.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"
#include "transfer/table_copy/table_copy.h"

namespace transfer {
namespace {

// Opens a shared connection; False when it does not open (Ouverture_base_oracle has said why,
// unless it threw).
bool Ouvre(platform::Connexion_ptr& connexion, const QString& dsn, const QString& uid, const QString& pwd) {
    try {
        return foundation::Ouverture_base_oracle(connexion, dsn, uid, pwd);
    } catch (const std::exception&) {
        // A throw becomes the same False as a refused opening, so the callers have one failure to
        // test. Let through, it would leave a slot called by Qt's event loop, which does not
        // support exceptions.
        return false;
    }
}

}  // namespace

FRM_transfert_VESTRIM::FRM_transfert_VESTRIM(QWidget* parent) : QDialog(parent) {
    using namespace foundation;
    setObjectName(QStringLiteral("FRM_transfert_VESTRIM"));
    setWindowTitle(QStringLiteral("Transfert des tables VESTRIM"));
    setModal(true);
    // With CustomizeWindowHint only the hints named are given, here a title without a close box.
    // The window is left by BUT_quitter or the Escape key, both through reject().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    const QString titres[2] = {QStringLiteral("BASE SOURCE"), QStringLiteral("BASE DESTINATION")};
    const QString dsn_defaut[2] = {QStringLiteral("ORBEN_FRISCAVEN"), QStringLiteral("ORBEN_GROUPE")};
    auto* cadres = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        auto* cadre = Cree_cadre(this, Nom_element(QStringLiteral("FRA_base"), i), titres[i]);
        // Captures `cadre` and `i` by reference, so it serves only within its own turn of the
        // loop. Every box it makes takes at most 20 characters.
        const auto zone = [&](const QString& nom, const QString& defaut) {
            auto* z = new Zone_saisie(cadre, Nom_element(nom, i));
            z->Fixe_longueur_max(20);
            z->Fixe_indice(i);
            z->Fixe_texte(defaut);
            return z;
        };
        TXT_dsn[i] = zone(QStringLiteral("TXT_dsn"), dsn_defaut[i]);
        TXT_base[i] = zone(QStringLiteral("TXT_base"), QStringLiteral("ORBEN"));
        // The user and the password are typed each time: no account is written into the program.
        TXT_uid[i] = zone(QStringLiteral("TXT_uid"), QString());
        TXT_pwd[i] = zone(QStringLiteral("TXT_pwd"), QString());
        TXT_pwd[i]->Fixe_caractere_mot_de_passe(QLatin1Char('*'));
        auto* champs = new QFormLayout(cadre);
        champs->addRow(QStringLiteral("DSN  :"), TXT_dsn[i]);
        champs->addRow(QStringLiteral("BASE :"), TXT_base[i]);
        champs->addRow(QStringLiteral("UID :"), TXT_uid[i]);
        champs->addRow(QStringLiteral("PWD :"), TXT_pwd[i]);
        cadres->addWidget(cadre);
        // Added after the first frame only, so the row reads source, button, destination and the
        // ">>>" points the way the rows go.
        if (i == 0) {
            BUT_transfert = Cree_bouton(this, QStringLiteral("BUT_transfert"), QStringLiteral(">>>"));
            cadres->addWidget(BUT_transfert);
        }
    }
    CHK_erreur = Cree_case(this, QStringLiteral("CHK_erreur"), QStringLiteral("Avec les erreurs"));
    BUT_correction = Cree_bouton(this, QStringLiteral("BUT_correction"), QStringLiteral("..."));
    BUT_correction->setToolTip(
        QStringLiteral("Contrôle et rectification éventuelle des codes de base ORBEN dans VESTRIM_FORM_SUPPL"));
    BUT_quitter = Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));
    ZLB_transfert = new QLabel(QStringLiteral("Transfert en cours, patientez..."), this);
    ZLB_transfert->setObjectName(QStringLiteral("ZLB_transfert"));
    ZLB_transfert->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    ZLB_transfert->hide();
    Garde_place_cachee(ZLB_transfert);

    auto* bas = new QHBoxLayout;
    bas->addWidget(CHK_erreur);
    bas->addWidget(BUT_correction);
    bas->addStretch();
    bas->addWidget(BUT_quitter);
    auto* tout = new QVBoxLayout(this);
    tout->addLayout(cadres);
    tout->addWidget(ZLB_transfert);
    tout->addLayout(bas);
    tout->addSpacing(14);
    Ajoute_titre_forme(this);
    // Comes after the layouts are filled, because sizeHint() counts what they hold. Each dimension
    // takes the larger value: a hint of 700 x 200 gives 700 x 260.
    setFixedSize(sizeHint().expandedTo(QSize(640, 260)));

    connect(BUT_transfert, &QPushButton::clicked, this, [this] { Transferer(); });
    connect(BUT_correction, &QPushButton::clicked, this, [this] { Corriger(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { reject(); });
}

// Nothing is written before the user answers yes: the boxes are checked first, then the source and
// the destination are opened, and each failure ends the run with its own message.
void FRM_transfert_VESTRIM::Transferer() {
    Parametres_copie p;
    for (int i = 0; i < 2; ++i) {
        p.dsn[i] = TXT_dsn[i]->Texte();
        p.base[i] = TXT_base[i]->Texte();
        p.uid[i] = TXT_uid[i]->Texte();
        p.pwd[i] = TXT_pwd[i]->Texte();
    }
    const QString manque = Controle_parametres_copie(p);
    if (!manque.isEmpty()) {
        platform::MsgBox(manque, platform::Boutons::Ok, platform::Icone::Exclamation);
        return;
    }
    if (!Ouvre(foundation::OraDatabaseOrig, p.dsn[0], p.uid[0], p.pwd[0])) {
        platform::MsgBox(QStringLiteral("Impossible d'ouvrir la base d'origine !"), platform::Boutons::Ok,
                         platform::Icone::Critique);
        return;
    }
    if (!Ouvre(foundation::OraDatabaseDest, p.dsn[1], p.uid[1], p.pwd[1])) {
        platform::MsgBox(QStringLiteral("Impossible d'ouvrir la base de destination !"), platform::Boutons::Ok,
                         platform::Icone::Critique);
        return;
    }
    // Asked once both bases have opened, so the user never confirms a copy that could not start.
    // Any answer but yes leaves the two connections open.
    if (platform::MsgBox(QStringLiteral("Etes-vous vraiment sûr de vouloir transférer ces tables ?"),
                         platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return;
    Bilan_copie bilan;
    {
        // The inner block ends the life of `sablier` before the final message box waits for the
        // user.
        foundation::Sablier sablier;
        ZLB_transfert->show();
        // The copy runs in this same thread and holds up the event loop, so the label just shown
        // has to be painted now or it would not appear until the copy is over.
        QApplication::processEvents();
        bilan = Copie_tables_vestrim(foundation::OraDatabaseOrig, foundation::OraDatabaseDest, CHK_erreur->isChecked());
        ZLB_transfert->hide();
    }
    platform::MsgBox(Message_bilan(bilan), platform::Boutons::Ok,
                     bilan.Reussie() ? platform::Icone::Information : platform::Icone::Exclamation);
}

// Both shared connections are opened on the destination, as the look-ups read that schema as the
// formulation schema. Transferer opens both again from its own boxes, so a later copy does not
// read from the connection left here.
void FRM_transfert_VESTRIM::Corriger() {
    const QString dsn = TXT_dsn[1]->Texte(), uid = TXT_uid[1]->Texte(), pwd = TXT_pwd[1]->Texte();
    if (!Ouvre(foundation::OraDatabaseOrig, dsn, uid, pwd) || !Ouvre(foundation::OraDatabaseDest, dsn, uid, pwd)) {
        platform::MsgBox(QStringLiteral("Impossible d'ouvrir la base de destination !"), platform::Boutons::Ok,
                         platform::Icone::Critique);
        return;
    }
    Bilan_correction bilan;
    {
        foundation::Sablier sablier;
        bilan = Corrige_codes_orben_base(foundation::OraDatabaseDest, uid);
    }
    // The user is told what changed, also when nothing needed it.
    const platform::Icone icone = !bilan.erreur.isEmpty()   ? platform::Icone::Critique
                                  : bilan.non_verifiees > 0 ? platform::Icone::Exclamation
                                                            : platform::Icone::Information;
    // The icon follows the gravest result: an error comes first, then unchecked rows. With no
    // error, 3 rows corrected and 2 unchecked give the exclamation mark; 3 corrected and none
    // unchecked give the information icon.
    platform::MsgBox(Message_correction(bilan), platform::Boutons::Ok, icone);
}

}  // namespace transfer
