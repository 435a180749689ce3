/*
 * Shows one order line in two phases held in one dialog: an entry row, then a read-only state with
 * two editable code boxes. Montre_commande reads the line into a local Etat_commande, moves it
 * into the member etat and hands it to Affiche, which fills the boxes and locks the entry row.
 * Enregistre_codes works on etat, not on the entry boxes, and shows the line again when it turns
 * out to have been analysed meanwhile. Quitter reads the caption of BUT_quitter to know which
 * phase is on, so that caption must change together with what is shown.
 */
#include "supplementation/mineral_orders/order_state_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"

namespace supplementation {
namespace {

// These two captions double as the window's phase: Affiche sets the second, Quitter compares with
// it and puts the first back. Setting any other text on BUT_quitter while a state is shown would
// make Quitter close the window.
const QString legende_quitter = QStringLiteral("&Quitter");
const QString legende_abandon = QStringLiteral("&Abandon");
// Stand in the two label lines until an order is shown, and again whenever demande_etiquette or
// retour_etiquette holds nothing, so the text of the previous order does not stay on screen.
const QString design_demande = QStringLiteral("Etat demande étiquette");
const QString design_retour = QStringLiteral("Etat retour étiquette");

// Read-only from the start; the constructor makes boxes 6 and 9 of TXT_quoi writable again
// afterwards.
QLineEdit* Boite(QWidget* parent, const QString& nom, int largeur) {
    QLineEdit* b = foundation::Cree_zone(parent, nom);
    b->setReadOnly(true);
    b->setMinimumWidth(largeur);
    return b;
}

}  // namespace

// Many boxes are created on the dialog or on FRA_etat first and change parent when their layout is
// attached to a frame. The frames must therefore exist before the layouts, and a box ends up shown
// or hidden with the frame whose layout holds it.
FRM_etat_commande::FRM_etat_commande(QWidget* parent) : QDialog(parent) {
    using namespace foundation;
    setObjectName(QStringLiteral("FRM_etat_commande"));
    setWindowTitle(QStringLiteral("Etat d'une commande"));
    setModal(true);

    // Order entry.
    FRA_commande = Cree_cadre(this, QStringLiteral("FRA_commande"), QStringLiteral("Commande"));
    for (int i = 0; i < 2; ++i) TXT_commande[size_t(i)] = Cree_zone(FRA_commande, Nom_element("TXT_commande", i));
    TXT_commande[0]->setMaxLength(10);
    // The pattern accepts an empty box too, which matters for the Enter key: QLineEdit emits
    // returnPressed only for acceptable input, so Montre_commande can still be reached and ask for
    // the number.
    TXT_commande[0]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    TXT_commande[1]->setMaxLength(2);
    // Accepts nothing, one digit, or two digits from 00 to 19: "7", "07" and "12" pass, "20"
    // cannot be typed.
    TXT_commande[1]->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("(0?[0-9]|1[0-9])?")), this));
    TXT_commande[1]->setMaximumWidth(48);
    BUT_ok = Cree_bouton(FRA_commande, QStringLiteral("BUT_ok"), QStringLiteral("&OK"));
    auto* saisie = new QGridLayout(FRA_commande);
    Ajoute_ligne_libellee(saisie, 0, QStringLiteral("Commande :"), TXT_commande[0]);
    saisie->addWidget(new QLabel(QStringLiteral("Ligne :"), FRA_commande), 0, 2);
    saisie->addWidget(TXT_commande[1], 0, 3);
    saisie->addWidget(BUT_ok, 0, 4);
    ZLB_aucune = new QLabel(QStringLiteral("Commande introuvable !"), this);
    ZLB_aucune->setObjectName(QStringLiteral("ZLB_aucune"));
    QFont grande = ZLB_aucune->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.6);
    grande.setBold(true);
    ZLB_aucune->setFont(grande);
    ZLB_aucune->setStyleSheet(QStringLiteral("color: red"));
    ZLB_aucune->hide();
    Garde_place_cachee(ZLB_aucune);

    // The state shown, read-only.
    FRA_etat = Cree_cadre(this, QStringLiteral("FRA_etat"));
    // Boxes 1, 3 and 5 hold names (supplementation, mineral, product) and get the wider minimum;
    // the others hold codes, quantities and the like.
    for (int i = 0; i < 10; ++i)
        TXT_quoi[size_t(i)] = Boite(this, Nom_element("TXT_quoi", i), i == 1 || i == 3 || i == 5 ? 300 : 90);
    TXT_date = Boite(FRA_etat, QStringLiteral("TXT_date"), 90);
    TXT_date_creation = Boite(this, QStringLiteral("TXT_date_creation"), 90);
    const QString cases[] = {QStringLiteral("Commande supplémentée"),
                             QStringLiteral("Commande avec incorporation minérale"),
                             QStringLiteral("Commande entièrement analysée par Moskevar")};
    for (int i = 0; i < 3; ++i) {
        CHK_info[size_t(i)] = Cree_case(FRA_etat, Nom_element("CHK_info", i), cases[i]);
        // Set by the window only: the frame is read-only.
        CHK_info[size_t(i)]->setAttribute(Qt::WA_TransparentForMouseEvents);
        // With no mouse and no focus the user cannot change the tick, yet the box keeps its normal
        // look, which disabling it would grey out.
        CHK_info[size_t(i)]->setFocusPolicy(Qt::NoFocus);
        FRA_info[size_t(i)] = Cree_cadre(FRA_etat, Nom_element("FRA_info", i));
        Garde_place_cachee(FRA_info[size_t(i)]);
        FRA_info[size_t(i)]->hide();
        // Affiche only ticks the boxes and counts on this handler to open or close the matching
        // detail frame. Both i and the frame index must stay aligned: 0 supplementation, 1
        // mineral, 2 label lines.
        Sur_clic(CHK_info[size_t(i)], [this, i] { FRA_info[size_t(i)]->setVisible(CHK_info[size_t(i)]->isChecked()); });
    }
    ZLB_quoi[0] = new QLabel(design_demande, FRA_info[2]);
    // The object names carry the numbers 6 and 7 although the array positions are 0 and 1; a
    // search by object name has to use 6 and 7.
    ZLB_quoi[0]->setObjectName(Nom_element("ZLB_quoi", 6));
    ZLB_quoi[1] = new QLabel(design_retour, FRA_info[2]);
    ZLB_quoi[1]->setObjectName(Nom_element("ZLB_quoi", 7));

    auto* produit = new QGridLayout;
    Ajoute_ligne_libellee(produit, 0, QStringLiteral("Date :"), TXT_date);
    Ajoute_ligne_libellee(produit, 1, QStringLiteral("Code produit :"), TXT_quoi[4]);
    produit->addWidget(TXT_quoi[5], 1, 2);
    produit->addWidget(new QLabel(QStringLiteral("Quantite :"), FRA_etat), 1, 3);
    produit->addWidget(TXT_quoi[7], 1, 4);
    produit->setColumnStretch(2, 1);

    auto* suppl = new QGridLayout(FRA_info[0]);
    Ajoute_ligne_libellee(suppl, 0, QStringLiteral("Supplémentée avec :"), TXT_quoi[0]);
    suppl->addWidget(TXT_quoi[1], 0, 2);
    suppl->addWidget(new QLabel(QStringLiteral("Créée le :"), FRA_info[0]), 0, 3);
    suppl->addWidget(TXT_date_creation, 0, 4);
    suppl->setColumnStretch(2, 1);
    auto* mineral = new QGridLayout(FRA_info[1]);
    Ajoute_ligne_libellee(mineral, 0, QStringLiteral("Commande minéralec :"), TXT_quoi[2]);
    mineral->addWidget(TXT_quoi[3], 0, 2);
    mineral->addWidget(new QLabel(QStringLiteral("Quantite :"), FRA_info[1]), 0, 3);
    mineral->addWidget(TXT_quoi[8], 0, 4);
    mineral->setColumnStretch(2, 1);
    auto* etiquette = new QVBoxLayout(FRA_info[2]);
    etiquette->addWidget(ZLB_quoi[0]);
    etiquette->addWidget(ZLB_quoi[1]);

    auto* etat_disposition = new QVBoxLayout(FRA_etat);
    etat_disposition->addLayout(produit);
    for (int i = 0; i < 3; ++i) {
        etat_disposition->addWidget(CHK_info[size_t(i)]);
        etat_disposition->addWidget(FRA_info[size_t(i)]);
    }

    // The formula codes, correctable while the line is not analysed.
    FRA_code = Cree_cadre(this, QStringLiteral("FRA_code"));
    const QString bulle =
        QStringLiteral("FRM : Vous pouvez ici modifier le code usine dans QIR pour corriger une erreur de la GESCOM");
    // Undoes the read-only state given by Boite for the two formula codes only; every other box of
    // TXT_quoi stays display only.
    for (int i : {6, 9}) {
        TXT_quoi[size_t(i)]->setReadOnly(false);
        TXT_quoi[size_t(i)]->setParent(FRA_code);
        TXT_quoi[size_t(i)]->setToolTip(bulle);
    }
    BUTok = Cree_bouton(FRA_code, QStringLiteral("BUTok"), QStringLiteral("&OK"));
    BUTok->setToolTip(QStringLiteral("Permet de valider le code formule ci-contre dans QIR"));
    auto* codes = new QGridLayout(FRA_code);
    codes->addWidget(new QLabel(QStringLiteral("FRM"), FRA_code), 0, 1, Qt::AlignHCenter);
    codes->addWidget(new QLabel(QStringLiteral("COD_ART_USI"), FRA_code), 0, 2, Qt::AlignHCenter);
    codes->addWidget(new QLabel(QStringLiteral("Code formule :"), FRA_code), 1, 0);
    codes->addWidget(TXT_quoi[6], 1, 1);
    codes->addWidget(TXT_quoi[9], 1, 2);
    codes->addWidget(BUTok, 1, 3);
    codes->setColumnStretch(4, 1);

    BUT_quitter = Cree_bouton(this, QStringLiteral("BUT_quitter"), legende_quitter);

    auto* haut = new QHBoxLayout;
    haut->addWidget(FRA_commande);
    haut->addWidget(ZLB_aucune, 1, Qt::AlignCenter);
    auto* tout = new QVBoxLayout(this);
    tout->addLayout(haut);
    tout->addWidget(FRA_etat);
    tout->addWidget(FRA_code);
    tout->addLayout(Rangee_boutons({BUT_quitter}));
    tout->addSpacing(14);
    for (QWidget* w : {static_cast<QWidget*>(FRA_etat), static_cast<QWidget*>(FRA_code)}) {
        Garde_place_cachee(w);
        w->hide();
    }
    Ajoute_titre_forme(this);

    // textEdited fires for typing but not for setText, so only the user's own change of the order
    // number takes the "not found" notice away.
    connect(TXT_commande[0], &QLineEdit::textEdited, this, [this] { ZLB_aucune->hide(); });
    for (QLineEdit* t : TXT_commande) connect(t, &QLineEdit::returnPressed, this, [this] { Montre_commande(); });
    connect(BUT_ok, &QPushButton::clicked, this, [this] { Montre_commande(); });
    connect(BUTok, &QPushButton::clicked, this, [this] { Enregistre_codes(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { Quitter(); });
    Garde_centree(this);
}

// Each early return leaves etat and the displayed phase as they were: a missing number is asked
// for, a failed reading has already been reported by Lit_etat_commande, and an unknown order only
// brings up ZLB_aucune.
void FRM_etat_commande::Montre_commande() {
    if (TXT_commande[0]->text().trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("Tapez le n° de commande !"));
        return;
    }
    if (TXT_commande[1]->text().trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("Tapez le n° de ligne !"));
        return;
    }
    // Filled apart from the member, so a reading that fails halfway cannot leave etat mixing two
    // orders.
    Etat_commande e;
    switch (Lit_etat_commande(TXT_commande[0]->text(), TXT_commande[1]->text(), e)) {
        case Lecture_commande::Echec: return;
        case Lecture_commande::Introuvable: ZLB_aucune->show(); return;
        case Lecture_commande::Trouvee: break;
    }
    ZLB_aucune->hide();
    etat = std::move(e);
    Affiche(etat);
}

// Fills everything from e and switches to the "state shown" phase. It serves both the first
// display and the refresh made by Enregistre_codes, so it must set each box even when the new
// value is empty.
void FRM_etat_commande::Affiche(const Etat_commande& e) {
    using foundation::Coche;
    TXT_date->setText(e.date.isValid() ? e.date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    TXT_quoi[4]->setText(e.code);
    TXT_quoi[5]->setText(e.libelle);
    TXT_quoi[6]->setText(e.frm);
    TXT_quoi[7]->setText(e.quantite);
    TXT_quoi[9]->setText(e.cod_art_usi);
    TXT_quoi[0]->setText(e.supplementation);
    TXT_quoi[1]->setText(e.nom_supplementation);
    TXT_date_creation->setText(e.date_creation);
    Coche(CHK_info[0], !e.supplementation.isEmpty());
    TXT_quoi[2]->setText(e.code_mineral);
    TXT_quoi[3]->setText(e.libelle_mineral);
    TXT_quoi[8]->setText(e.quantite_mineral);
    Coche(CHK_info[1], e.minerale);
    ZLB_quoi[0]->setText(e.demande_etiquette.value_or(design_demande));
    ZLB_quoi[1]->setText(e.retour_etiquette.value_or(design_retour));
    Coche(CHK_info[2], e.analysee);
    // An analysed line has its codes greyed and their button gone; Enregistre_codes tests the same
    // flag again before doing anything.
    FRA_code->setEnabled(!e.analysee);
    BUTok->setVisible(!e.analysee);
    // Locked until Quitter, so the numbers in the entry row remain those of the order displayed
    // and corrected.
    FRA_commande->setEnabled(false);
    FRA_etat->show();
    FRA_code->show();
    BUT_quitter->setText(legende_abandon);
}

// Only the outcome Analysee needs the display redone. After a refusal, an abandon, a failure or a
// successful save the boxes simply keep what was typed.
void FRM_etat_commande::Enregistre_codes() {
    if (etat.analysee) return;
    if (Corrige_codes_formule(etat.commande, etat.ligne, TXT_quoi[6]->text(), TXT_quoi[9]->text()) !=
        Issue_correction::Analysee)
        return;
    // Analysed meanwhile: the line shown as it stands now, its codes no longer to be corrected.
    Etat_commande e;
    // If the line cannot be read again, the previous state stays both in etat and on screen.
    if (Lit_etat_commande(etat.commande, etat.ligne, e) != Lecture_commande::Trouvee) return;
    etat = std::move(e);
    Affiche(etat);
}

// Leaves one phase at a time: from a displayed state it goes back to the entry row, with the
// numbers still in it, and from the entry row it closes the dialog.
void FRM_etat_commande::Quitter() {
    if (BUT_quitter->text() != legende_abandon) {
        // Called with its class name on purpose: the plain reject() is overridden below to call
        // Quitter and would recurse without end.
        QDialog::reject();
        return;
    }
    FRA_commande->setEnabled(true);
    FRA_etat->hide();
    FRA_code->hide();
    BUT_quitter->setText(legende_quitter);
    TXT_commande[0]->setFocus();
}

// Qt sends Escape and the title bar's close button here, so both follow the same two steps as
// BUT_quitter.
void FRM_etat_commande::reject() { Quitter(); }

}  // namespace supplementation
