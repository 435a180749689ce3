/*
 * Collects a source connection and factory codes from the user, then runs either the recoding or
 * the catch-up on that connection. Both handlers first go through Prepare, which checks the boxes
 * and opens the member connection; only when it returns true is the database work handed over.
 * Recodifie gives its errors back as a text and its progress through a callback, whereas the
 * catch-up fails by exception, so the two handlers are built differently. The folder is fixed at
 * construction and decides there whether the recoding can be started.
 */
#include "formula/recoding/recoding_window.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "formula/recoding/recoding.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/globals.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace formula {

// An empty folder argument falls back on the settings folder's one; any other goes through
// Avec_separateur_final, so that Recodification_possible and Recodifie receive the same form of
// it. The folder is examined only here: files that arrive while the window is open do not enable
// the recoding button.
FRM_recodif::FRM_recodif(QWidget* parent, const QString& dossier_fichiers)
    : QDialog(parent),
      dossier(dossier_fichiers.isEmpty() ? Dossier_recodification(foundation::repertoire_ini)
                                         : platform::Avec_separateur_final(dossier_fichiers)) {
    using foundation::Zone_saisie;
    setObjectName(QStringLiteral("FRM_recodif"));
    setWindowTitle(QStringLiteral("Recodification des spécifications, codes Gescom ou codes MP ou  de ORBEN"));
    setModal(true);

    const QStringList consignes = {
        QStringLiteral("Attention, cet écran permet de mettre à jour les spécifications, codes MP ou code_Gescom  de "
                       "la base 'Usines' si elles ont été modifiées dans ORBEN."),
        QStringLiteral(" On s'appuie sur un fichier CORRESP.TXT, CORRESP_MP.TXT, CORRESP_GE.TXT ou CORRESP_US.TXT qui "
                       "doit être dans le même répertoire que l'application."),
        QStringLiteral("C'est un fichier texte (séparateur tabulation), avec une ligne de titres et 2 colonnes (au "
                       "moins), la première étant l l'ancien code et la deuxième le nouveau.")};
    QLabel* etiquettes[3];
    for (int i = 0; i < 3; ++i) {
        etiquettes[i] = new QLabel(consignes[i], this);
        etiquettes[i]->setObjectName(foundation::Nom_element(QStringLiteral("ZLB_consigne"), i));
        etiquettes[i]->setWordWrap(true);
        etiquettes[i]->setStyleSheet(QStringLiteral("color: red"));
    }
    ZLB_consigne_0 = etiquettes[0];
    ZLB_consigne_1 = etiquettes[1];
    ZLB_consigne_2 = etiquettes[2];

    FRA_base_0 = new QGroupBox(QStringLiteral("BASE SOURCE"), this);
    FRA_base_0->setObjectName(foundation::Nom_element(QStringLiteral("FRA_base"), 0));
    // The boxes are children of the group box, whose form layout places them. The limit of 20 also
    // covers the factory list: seven two-digit codes with their six commas fill it exactly (14 +
    // 6).
    const auto zone = [this](const char* nom, const QString& defaut) {
        auto* z = new Zone_saisie(FRA_base_0, QString::fromLatin1(nom));
        z->Fixe_longueur_max(20);
        z->Fixe_texte(defaut);
        return z;
    };
    TXT_dsn = zone("TXT_dsn", QStringLiteral("ORBEN_GROUPE"));
    TXT_base = zone("TXT_base", QStringLiteral("ORBEN"));
    // The user and the password are typed each time: no account is written into the program.
    TXT_uid = zone("TXT_uid", QString());
    TXT_pwd = zone("TXT_pwd", QString());
    TXT_pwd->Fixe_caractere_mot_de_passe(QLatin1Char('*'));
    TXT_code_usine = zone("TXT_code_usine", QStringLiteral("40"));
    TXT_code_usine->setToolTip(QStringLiteral("Tapez un code d'usine ou plusieurs séparés par des virgules"));
    auto* champs = new QFormLayout(FRA_base_0);
    champs->addRow(QStringLiteral("DSN  :"), TXT_dsn);
    champs->addRow(QStringLiteral("BASE :"), TXT_base);
    champs->addRow(QStringLiteral("UID :"), TXT_uid);
    champs->addRow(QStringLiteral("PWD :"), TXT_pwd);
    champs->addRow(QStringLiteral("Code(s) usine :"), TXT_code_usine);

    QFont gras = font();
    gras.setBold(true);
    ZLB_aucun = new QLabel(this);
    ZLB_aucun->setObjectName(QStringLiteral("ZLB_aucun"));
    ZLB_aucun->setFont(gras);
    ZLB_aucun->setWordWrap(true);
    ZLB_message = new QLabel(this);
    ZLB_message->setObjectName(QStringLiteral("ZLB_message"));
    ZLB_message->setFont(gras);
    ZLB_message->hide();
    // A push button in a QDialog is auto-default unless told otherwise, and Enter in a text box
    // would then press one. Turning this off keeps a half-filled form from starting a run.
    const auto bouton = [this](const char* nom, const QString& texte) {
        auto* b = new QPushButton(texte, this);
        b->setObjectName(QString::fromLatin1(nom));
        b->setAutoDefault(false);
        return b;
    };
    BUT_convertir = bouton("BUT_convertir", QStringLiteral("Lancer la recodification"));
    BUT_ratrapage = bouton("BUT_ratrapage", QStringLiteral("Rattrapage 04/10/2010"));
    BUT_ratrapage->setToolTip(
        QStringLiteral("Ce jour TOUS les codes ORBEN base étaient pourris (?), ce patch les recalcule"));
    BUT_abandon = bouton("BUT_abandon", QStringLiteral("&Abandon"));

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(BUT_convertir);
    boutons->addWidget(BUT_ratrapage);
    boutons->addStretch();
    boutons->addWidget(BUT_abandon);
    auto* tout = new QVBoxLayout(this);
    for (QLabel* l : etiquettes) tout->addWidget(l);
    tout->addWidget(FRA_base_0);
    tout->addWidget(ZLB_aucun);
    tout->addWidget(ZLB_message);
    tout->addLayout(boutons);
    tout->addSpacing(14);
    resize(620, 460);
    foundation::Ajoute_titre_forme(this);

    // Only the recoding depends on the files of the folder. The catch-up works from the connection
    // and the UID alone, so its button stays enabled when none is found.
    if (Recodification_possible(dossier)) {
        ZLB_aucun->hide();
        BUT_convertir->setEnabled(true);
    } else {
        ZLB_aucun->setText(QStringLiteral("Aucun fichier de correspondance dans ") + dossier + QStringLiteral(" !"));
        BUT_convertir->setEnabled(false);
    }

    connect(BUT_convertir, &QPushButton::clicked, this, [this] { Convertir(); });
    connect(BUT_ratrapage, &QPushButton::clicked, this, [this] { Rattrapage(); });
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { reject(); });
}

// The checks run in the order of the boxes and stop at the first that fails, so the user gets one
// message at a time and no opening is tried with an empty box. `avec_usines` is false for the
// catch-up, which takes no factory codes.
bool FRM_recodif::Prepare(bool avec_usines) {
    // Returns false so that a check can show its message and leave Prepare in one statement.
    const auto refus = [](const QString& message) {
        platform::MsgBox(message, platform::Boutons::Ok, platform::Icone::Exclamation);
        return false;
    };
    if (TXT_dsn->Texte().isEmpty()) return refus(QStringLiteral("Renseignez le DSN de départ !"));
    if (TXT_base->Texte().isEmpty()) return refus(QStringLiteral("Renseignez la base de départ !"));
    if (TXT_uid->Texte().isEmpty()) return refus(QStringLiteral("Renseignez l'UID de départ !"));
    if (TXT_pwd->Texte().isEmpty()) return refus(QStringLiteral("Renseignez le password de départ !"));
    if (avec_usines && platform::Val(TXT_code_usine->Texte()) == 0)
        return refus(QStringLiteral("Renseignez le code de l'usine (ou des usines) !"));
    bool ouverte = false;
    // An exception while opening counts as a plain failure: both end in the same message below,
    // and the caller just sees false.
    try {
        ouverte =
            foundation::Ouverture_base_oracle(connexion, TXT_dsn->Texte(), TXT_uid->Texte(), TXT_pwd->Texte(), true);
    } catch (const std::exception&) {
        ouverte = false;
    }
    if (!ouverte) return refus(QStringLiteral("Impossible d'ouvrir la base d'origine !"));
    return true;
}

// Undoes what the progress callback of Convertir set up. It also suits a run that never reported
// progress: resetting an empty optional, hiding a hidden label and enabling an enabled button
// change nothing.
void FRM_recodif::Repos() {
    ZLB_message->hide();
    sablier.reset();
    BUT_abandon->setEnabled(true);
}

void FRM_recodif::Convertir() {
    if (!Prepare(true)) return;
    const QString erreur = Recodifie(connexion, dossier, TXT_code_usine->Texte(), [this](const QString& progression) {
        // Only the first progress line finds the optional empty and raises the hourglass, so a run
        // refused before any progress shows none. Abandon is disabled because processEvents below
        // delivers waiting clicks, and one on it would close the dialog in the middle of the run.
        if (!sablier) {
            sablier.emplace();
            BUT_abandon->setEnabled(false);
        }
        ZLB_message->setText(progression);
        ZLB_message->show();
        // The run holds the interface thread; without this the label would not be repainted until
        // the end.
        QApplication::processEvents();
    });
    // Done before either message, so that the hourglass is down and Abandon works again when the
    // result is shown.
    Repos();
    if (!erreur.isEmpty()) {
        platform::MsgBox(erreur, platform::Boutons::Ok, platform::Icone::Critique);
        return;
    }
    platform::MsgBox(QStringLiteral("Conversion réussie !"));
}

void FRM_recodif::Rattrapage() {
    if (!Prepare(false)) return;
    try {
        // Local to the try block: unwinding destroys it before the handler runs, so the error
        // message is not shown under an hourglass.
        foundation::Sablier sablier_rattrapage;
        Rattrapage_codes_orben(connexion, TXT_uid->Texte());
    } catch (const std::exception& e) {
        platform::MsgBox(QStringLiteral("Le rattrapage a échoué : ") + QString::fromUtf8(e.what()),
                         platform::Boutons::Ok, platform::Icone::Critique);
    }
}

}  // namespace formula
