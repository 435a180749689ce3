/*
 * Fills an editable grid with the formulas and their codes, colours the duplicates, and saves the
 * rows that changed. The base class FRM_codes supplies the grid and the shared steps of listing,
 * cleaning, change detection and printing; this class supplies the contents and the formula rules.
 * Everything rests on one alignment: formules[k], etats[k] and grid row k + 1 describe the same
 * formula. Remplit_liste sets up that alignment, and the save, the detail window and the check on
 * staying listed all convert rows through it.
 */
#include "transfer/code_upkeep/formulas_window.h"

#include <QGroupBox>
#include <QHBoxLayout>

#include "factories/record/factory_record.h"
#include "formula/formulation/versions.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/ui/messages.h"
#include "transfer/code_upkeep/formula_detail_window.h"

namespace transfer {
namespace {

const QColor blanc(255, 255, 255);
const QColor rouge(255, 0, 0);

// Turns a cell state into its background. The grey comes from the caller because it belongs to the
// window's palette; the last return covers a value outside the three states.
QColor Couleur(Etat_cellule etat, const QColor& grise) {
    switch (etat) {
        case Etat_cellule::Blanc: return blanc;
        case Etat_cellule::Grise: return grise;
        case Etat_cellule::Rouge: return rouge;
    }
    return blanc;
}

}  // namespace

// The order of the columns is a contract: the other methods address them by number, 2 for the
// management code, 3 for the factory code, 4 and 5 for the two info codes. Moving a column means
// changing those numbers too.
FRM_formules::FRM_formules(QWidget* parent)
    : FRM_codes(parent, QStringLiteral("FRM_formules"),
                QStringLiteral("Suivi des codes usines et gestions des formules"),
                // A little wider than the old controls' twips: the codes and headers fit in today's fonts.
                {QStringLiteral("GRD_formule"),
                 {"CodeORBEN", "Nom", "CodeGescom", "CodeUsine", "Info1", "Info2", "OK"},
                 {1200, 3500, 1400, 1400, 1000, 1000, 0},
                 5}) {
    using namespace foundation;
    // A second name for the base class's grid, not another grid: both pointers lead to the same
    // widget.
    GRD_formule = grille;
    CHK_desactivees = Case_liste(QStringLiteral("CHK_desactivees"), QStringLiteral("Inclure les formules désactivées"));
    CHK_tri_code = Case_liste(QStringLiteral("CHK_tri_code"), QStringLiteral("Tri par code"));

    auto* recherche = Cree_cadre(this, QStringLiteral("FRA_recherche"), QStringLiteral("Recherche"));
    TXT_recherche = new Zone_saisie(recherche, QStringLiteral("TXT_recherche"));
    TXT_recherche->Fixe_longueur_max(8);
    auto* options = new QHBoxLayout;
    const auto opt = Cree_options<2>(recherche, QStringLiteral("OPT_recherche"),
                                     {QStringLiteral("Code gestion"), QStringLiteral("Code usine")}, options);
    OPT_recherche_0 = opt[0];
    OPT_recherche_1 = opt[1];
    Coche(OPT_recherche_0, true);
    BUT_ok = Cree_bouton(recherche, QStringLiteral("BUT_ok"), QStringLiteral("OK"));
    auto* ligne_recherche = new QHBoxLayout(recherche);
    ligne_recherche->addWidget(TXT_recherche);
    ligne_recherche->addLayout(options);
    ligne_recherche->addWidget(BUT_ok);
    Dispose({CHK_desactivees, CHK_tri_code}, recherche, 640);

    // Only column 2 opens the detail; a double click elsewhere is ignored here.
    connect(GRD_formule, &Grille::Double_click, this, [this] {
        if (GRD_formule->Colonne() == 2) Ouvre_detail(GRD_formule->Ligne());
    });
    // Enter starts the search just as the OK button does, and its code is handed back as 0; other
    // keys pass through unchanged.
    connect(TXT_recherche, &Zone_saisie::Touche_pressee, this, [this](int& code) {
        if (code != touche_entree) return;
        code = 0;
        Rechercher();
    });
    connect(BUT_ok, &QPushButton::clicked, this, [this] { Rechercher(); });
}

// Reads the list and rebuilds the grid, returning the number of rows. When the read fails it
// returns nothing before touching formules, etats or the grid, so the three still agree with each
// other.
std::optional<size_t> FRM_formules::Remplit_liste() {
    const auto liste = Liste_codes_formules(CHK_desactivees->isChecked(), CHK_tri_code->isChecked());
    if (!liste) return std::nullopt;
    formules = *liste;
    etats = Marque_doublons(formules);
    Dimensionne(formules.size());
    const QColor grise = palette().color(QPalette::Button);
    for (size_t k = 0; k < formules.size(); ++k) {
        const int r = int(k) + 1;
        const Ligne_code_formule& f = formules[k];
        const QStringList textes = {f.numero, f.nom, f.code_gestion, f.code_usine, f.info1, f.info2, QString()};
        for (int c = 0; c < 7; ++c) GRD_formule->Fixe_texte(r, c, textes[c]);
        GRD_formule->Fixe_donnee_ligne(r, f.numero);
        // Two passes, and the order matters: the row first gets white or grey according to whether
        // the formula is active, then columns 2 and 3 take the colour of their own state. A
        // duplicate management code on an inactive formula thus shows red in an otherwise grey
        // row.
        for (int c = 2; c <= 6; ++c) GRD_formule->Fixe_couleur_fond(r, c, f.active ? blanc : grise);
        GRD_formule->Fixe_couleur_fond(r, 2, Couleur(etats[k].gestion, grise));
        GRD_formule->Fixe_couleur_fond(r, 3, Couleur(etats[k].usine, grise));
    }
    return formules.size();
}

// Tells whether the formula of a grid row would still appear in a new list. An inactive formula
// drops out when CHK_desactivees is unchecked; a row that matches no formula counts as staying.
// The bounds are tested first because row 3 reads formules[2], and row 0 would read before the
// start.
bool FRM_formules::Restera_listee(int ligne) const {
    return ligne < 1 || size_t(ligne) > formules.size() || formules[size_t(ligne - 1)].active ||
           CHK_desactivees->isChecked();
}

// Looks for an exact, case-sensitive match of the whole cell, not of a part: "AB1" does not find
// "AB12". It starts from row 1 each time, so searching again for a duplicated code returns to its
// first row.
void FRM_formules::Rechercher() {
    const QString cherche = TXT_recherche->Texte().trimmed();
    TXT_recherche->Fixe_texte(cherche);
    if (cherche.isEmpty()) {
        platform::MsgBox(QStringLiteral("Saisissez un code à chercher !"));
        return;
    }
    const int colonne = OPT_recherche_1->isChecked() ? 3 : 2;
    for (int r = 1; r <= GRD_formule->Derniere_ligne(); ++r) {
        if (GRD_formule->Texte(r, colonne) != cherche) continue;
        // The cell is selected first because the next call receives only the grid, with no row
        // number.
        GRD_formule->Fixe_cellule(r, colonne);
        foundation::Rend_ligne_visible(*GRD_formule);
        GRD_formule->setFocus();
        return;
    }
    platform::MsgBox(QStringLiteral("Code introuvable !"));
}

void FRM_formules::Imprimer() {
    Imprime_liste(QStringLiteral("Voulez-vous imprimer la liste des formules ?"),
                  QStringLiteral("Liste des formules système ") + factories::usine.CODE_USINE_ORBEN,
                  {15, 20, 110, 20, 20, 0, 0}, QStringLiteral("L'impression de la liste des formules a échoué !"));
}

// Starts from the listed formulas and replaces only the four editable codes, so the number, name
// and active mark stay as listed. It relies on the grid rows keeping the order of the list.
std::vector<Ligne_code_formule> FRM_formules::Lignes_grille() const {
    std::vector<Ligne_code_formule> lignes = formules;
    for (size_t k = 0; k < lignes.size(); ++k) {
        const int r = int(k) + 1;
        lignes[k].code_gestion = GRD_formule->Texte(r, 2);
        lignes[k].code_usine = GRD_formule->Texte(r, 3);
        lignes[k].info1 = GRD_formule->Texte(r, 4);
        lignes[k].info2 = GRD_formule->Texte(r, 5);
    }
    return lignes;
}

// Cleans the codes, refuses duplicates, then writes only the changed rows. The cleaning comes
// first so that the duplicate check and the change detection both see the codes as they will be
// saved. The duplicate check receives etats, the states computed when the list was filled, beside
// the current codes.
void FRM_formules::Valider() {
    Nettoie_codes();
    const std::vector<Ligne_code_formule> lignes = Lignes_grille();
    const QString doublon = Doublon_a_l_enregistrement(lignes, etats);
    if (!doublon.isEmpty()) {
        platform::MsgBox(doublon, platform::Boutons::Ok, platform::Icone::Exclamation);
        return;
    }
    if (Sans_changement()) return;
    // These are grid rows, numbered from 1: rows 2 and 5 pick lignes[1] and lignes[4]. The save
    // gets both vectors, where changees[i] belongs to row rangs[i].
    const std::vector<int> rangs = Lignes_changees();
    std::vector<Ligne_code_formule> changees;
    for (int r : rangs) changees.push_back(lignes[size_t(r - 1)]);
    std::optional<int> ecrites;
    {
        foundation::Sablier sablier;
        ecrites = Enregistre_codes_formules(changees, rangs);
    }
    // The base refused the save: nothing was written and what was typed stays in the grid.
    if (!ecrites) return;
    // Every changed row was refused for its length: the window stays open with what was typed.
    if (*ecrites == 0 && !changees.empty()) return;
    Fin_enregistrement(*ecrites);
}

// Opens the viewer on the version in production. The displayed version is looked up first because
// the internal one is derived from it. The header row and rows past the end of the list are
// ignored.
void FRM_formules::Ouvre_detail(int ligne) {
    if (ligne < 1 || size_t(ligne) > formules.size()) return;
    QDateTime aujourdhui;
    const QString numero = GRD_formule->Texte(ligne, 0);
    const int16_t affichee = formula::Renvoie_version_affichee_en_production(numero, aujourdhui);
    // The detail reads an internal version; the displayed one goes beside it.
    Ouvre_formule_detail(this, numero, GRD_formule->Texte(ligne, 1),
                         QString::number(formula::Renvoie_version_interne(numero.toInt(), affichee, aujourdhui)),
                         QString::number(affichee), QStringLiteral("ORBEN"));
}

}  // namespace transfer
