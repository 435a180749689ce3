/*
 * Edits the current factory's parasite codes in a grid whose row 0 holds the titles and whose
 * column 0 holds row numbers. Charge fills the grid and takes a snapshot, GRD_controle; Ok and
 * reject compare the grid with it to know whether there is something to save or to lose. The key
 * handlers change only the grid. Nothing reaches the database before Ok, which cleans the codes,
 * refuses duplicates and writes the whole list.
 */
#include "factories/parasite/parasite_window.h"

#include <QFont>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <optional>

#include "factories/parasite/parasite_formulas.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"

namespace factories {

using foundation::Grille;

FRM_parasite::FRM_parasite(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_parasite"));
    setWindowTitle(QStringLiteral("Formules paraistes"));
    setModal(true);
    // No close button in the title bar: the window closes by its two buttons.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);

    ZLB_consigne = new QLabel(
        QStringLiteral("Indiquez ici les codes des formules provenant de l'usine mais qu'on ne doit pas récupérer"),
        this);
    ZLB_consigne->setObjectName(QStringLiteral("ZLB_consigne"));
    ZLB_consigne->setAlignment(Qt::AlignCenter);
    ZLB_consigne->setWordWrap(true);
    QFont police = ZLB_consigne->font();
    police.setPointSize(12);
    ZLB_consigne->setFont(police);
    GRD_parasite = new Grille(this, QStringLiteral("GRD_parasite"));
    BUT_ok = new QPushButton(QStringLiteral("&OK"), this);
    BUT_ok->setObjectName(QStringLiteral("BUT_ok"));
    BUT_abandon = new QPushButton(QStringLiteral("&Abandon*"), this);
    BUT_abandon->setObjectName(QStringLiteral("BUT_abandon"));
    // In a dialog, Enter can press an auto-default button; here the key must stay available for
    // moving down the grid.
    for (QPushButton* b : {BUT_ok, BUT_abandon}) b->setAutoDefault(false);

    auto* grille = new QHBoxLayout;
    grille->addStretch();
    grille->addWidget(GRD_parasite);
    grille->addStretch();
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(BUT_ok);
    boutons->addWidget(BUT_abandon);
    auto* fenetre = new QVBoxLayout(this);
    fenetre->addWidget(ZLB_consigne);
    fenetre->addLayout(grille, 1);
    fenetre->addLayout(boutons);
    fenetre->addSpacing(14);
    resize(460, 420);
    foundation::Ajoute_titre_forme(this);

    Charge();

    connect(GRD_parasite, &Grille::Touche_enfoncee, this, [this](int& code, int) { Touche_enfoncee(code); });
    connect(GRD_parasite, &Grille::Touche_pressee, this, [this](int& code) { Touche(code); });
    connect(BUT_ok, &QPushButton::clicked, this, [this] { Ok(); });
    // Goes through the override of reject, which QDialog also calls for Escape, so both ways out
    // ask the same question.
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { reject(); });
}

void FRM_parasite::Charge() {
    QStringList codes;
    try {
        foundation::Verifie_existence_table_parasite(foundation::OraDatabaseOrig);
        codes = Lit_formules_parasites();
    } catch (const std::exception& e) {
        // After the message the window still opens, with one blank row. As the snapshot is taken
        // from that same grid, pressing OK without typing writes nothing.
        platform::MsgBox(QStringLiteral("Impossible de lire les formules parasites : ") + QString::fromUtf8(e.what()));
    }
    Grille& g = *GRD_parasite;
    g.Fixe_nb_colonnes(2);
    // One title row and one blank data row: the smallest grid, kept even when there are no codes.
    g.Fixe_nb_lignes(2);
    g.Fixe_lignes_fixes(1);
    g.Fixe_colonnes_fixes(1);
    g.Fixe_largeur_colonne(0, 600);
    g.Fixe_largeur_colonne(1, 1200);
    foundation::Ajuste_largeur_grille(g);
    g.Fixe_texte(1, 0, QStringLiteral("1"));
    g.Fixe_texte(0, 0, QStringLiteral("N°"));
    g.Fixe_texte(0, 1, QStringLiteral("Code"));
    // Code number i goes in row i, since row 0 is the title row; three codes make four rows.
    for (int i = 1; i <= codes.size(); ++i) {
        g.Fixe_nb_lignes(i + 1);
        g.Fixe_texte(i, 0, QString::number(i));
        g.Fixe_texte(i, 1, codes[i - 1]);
    }
    g.Fixe_cellule(1, 1);
    // Must come last: whatever was changed in the grid after this copy would count as a change by
    // the user.
    foundation::Copie_grille_controle(g, GRD_controle);
}

// Starts at row 1 to skip the titles. Blank rows are included; Ok has them removed.
QStringList FRM_parasite::Codes() const {
    QStringList codes;
    for (int i = 1; i < GRD_parasite->Nb_lignes(); ++i) codes << GRD_parasite->Texte(i, 1);
    return codes;
}

void FRM_parasite::Numerote() {
    for (int i = 1; i < GRD_parasite->Nb_lignes(); ++i) GRD_parasite->Fixe_texte(i, 0, QString::number(i));
}

// `code` is a reference: both key handlers set it to 0 once they have dealt with the key.
void FRM_parasite::Touche_enfoncee(int& code) {
    if (code != foundation::touche_suppr) return;
    code = 0;
    Grille& g = *GRD_parasite;
    // The only data row is emptied instead of removed, so there is always a row to type in.
    if (g.Nb_lignes() <= 2)
        g.Fixe_texte(1, 1, QString());
    else if (g.Ligne() >= 1)
        g.Supprime_ligne(g.Ligne());
    // Removing a row leaves a gap in the numbers of column 0, so they are written again.
    Numerote();
}

void FRM_parasite::Touche(int& code) {
    Grille& g = *GRD_parasite;
    if (code == 3) {  // Ctrl+C
        foundation::Copie_presse_papier(g, false, false, false);
        code = 0;
        return;
    }
    if (code == foundation::touche_entree) {
        code = 0;
        // Above the last row, Enter only moves down. On the last row it adds a row if that one
        // holds a code: from a filled row 3 it creates row 4, numbered 4. A blank last row adds
        // nothing, which avoids piling up empty rows.
        if (g.Ligne() < g.Derniere_ligne()) {
            g.Fixe_ligne(g.Ligne() + 1);
        } else if (!g.Texte(g.Ligne(), 1).isEmpty()) {
            g.Ajoute_ligne();
            g.Fixe_cellule(g.Derniere_ligne(), 1);
            g.Fixe_texte(g.Derniere_ligne(), 0, QString::number(g.Derniere_ligne()));
        }
        foundation::Rend_ligne_visible(g);
        return;
    }
    // Only the code column of the data rows can be typed in; keys elsewhere are dropped.
    if (g.Colonne() != 1 || g.Ligne() < 1) {
        code = 0;
        return;
    }
    foundation::Saisie_cellule(g, code, foundation::saisie_chaine, 10);
    code = 0;
}

void FRM_parasite::Ok() {
    Grille& g = *GRD_parasite;
    if (!foundation::Grille_modifiee(g, GRD_controle)) {
        accept();
        return;
    }
    // Held in an optional so that it can be ended with reset() before each message box, ahead of
    // the end of the method.
    std::optional<foundation::Sablier> sablier(std::in_place);
    const QStringList codes = Nettoie_codes_parasites(Codes());
    g.Fixe_nb_lignes(codes.size() + 1);
    for (int i = 0; i < codes.size(); ++i) g.Fixe_texte(i + 1, 1, codes[i]);
    Numerote();
    if (const auto doublon = Cherche_doublon(codes)) {
        sablier.reset();
        platform::MsgBox(QStringLiteral("Doublon entre les lignes ") + QString::number(doublon->first) +
                         QStringLiteral(" et ") + QString::number(doublon->second) + QStringLiteral(" !"));
        return;
    }
    try {
        Ecrit_formules_parasites(codes);
    } catch (const std::exception& e) {
        sablier.reset();
        platform::MsgBox(
            QStringLiteral("Impossible d'enregistrer les formules parasites : ") + QString::fromUtf8(e.what()),
            platform::Boutons::Ok, platform::Icone::Critique);
        // The window stays open with the typed codes, so the user can try again.
        return;
    }
    sablier.reset();
    platform::MsgBox(QStringLiteral("Changements enregistrés !"));
    accept();
}

void FRM_parasite::reject() {
    // Asks only if the grid differs from the snapshot; any answer other than Oui keeps the window
    // open.
    if (foundation::Grille_modifiee(*GRD_parasite, GRD_controle) &&
        platform::MsgBox(QStringLiteral("Voulez-vous abandonner les changements effectués ?"),
                         platform::Boutons::OuiNon) != platform::Reponse::Oui)
        return;
    QDialog::reject();
}

}  // namespace factories
