/*
 * Asks for a period and raw materials, runs the consumption queries and shows their totals in a
 * grid. One class serves two kinds of request, told apart by genre: the supplementation kind adds
 * the MP/Suppl choice, a report by batch composition and the export. OK goes through Recherche,
 * which checks the request, turns the choice into a component filter, queries and fills the grid;
 * Montre_resultat swaps the list for the result. resultat_affiche and the quit button's caption
 * hold which view is on. Widgets are built before they are wired, and the list is read at the
 * first show.
 */
#include "supplementation/consumption/consumption_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "factories/record/factory_record.h"
#include "foundation/startup/globals.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/entry_list.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/text_input.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "transfer/opening/factory_opening.h"

namespace supplementation {

namespace {

using foundation::Cree_bouton;
using foundation::Cree_cadre;
using foundation::Cree_case;

// The report's first three supplementations always have their columns; more get columns of their own.
constexpr int supplementations_minimum = 3;
// Used twice, to select the list lines at the first show and to build the query's filter, so that
// what the user sees selected and what is counted follow one rule.
const QStringList prefixes_site_41 = {QStringLiteral("B"), QStringLiteral("P"), QStringLiteral("V"),
                                      QStringLiteral("L")};

// The grid with its header row alone, numbered in a fixed first column; drawn again by the caller.
void Vide_grille(foundation::Modele_grille& g, int colonnes) {
    // Drawing stays off until the caller has added its rows: both Affiche methods end by switching
    // it on again, and a return before that would leave the grid undrawn.
    g.Fixe_redessin(false);
    g.Fixe_nb_colonnes(colonnes);
    g.Fixe_nb_lignes(1);
    g.Fixe_lignes_fixes(1);
    g.Fixe_colonnes_fixes(1);
}

// A width of 0 hides the column while its cells keep their text, which is how the key and the
// unused formula column are carried. With an alignement of 0 the column's alignment is not
// touched.
void Colonne(foundation::Modele_grille& g, int c, const QString& titre, int twips, int alignement = 0) {
    g.Fixe_texte(0, c, titre);
    g.Fixe_largeur_colonne(c, twips);
    if (alignement) g.Fixe_alignement_colonne(c, alignement);
}

// Each column shown made as wide as its widest text on this screen's font (its header included):
// a total of tens of tonnes is read whole, never cut.
void Ajuste_colonnes(foundation::Grille& g) {
    const QFontMetrics texte = g.fontMetrics();
    QFont gras = g.font();
    gras.setBold(true);
    const QFontMetrics entete(gras);
    for (int c = 0; c < g.Nb_colonnes(); ++c) {
        const int twips = g.Largeur_colonne(c);
        // A width of 0 marks a hidden column; measuring it would bring it back on screen.
        if (twips == 0) continue;
        // The header is measured in bold and the cells in the normal font, since the same text is
        // wider in bold.
        int pixels = entete.horizontalAdvance(g.Texte(0, c));
        for (int r = 1; r < g.Nb_lignes(); ++r) pixels = std::max(pixels, texte.horizontalAdvance(g.Texte(r, c)));
        // The column is widened but not narrowed: a widest text of 90 pixels asks for 106, and the
        // width given at creation stays if it is larger.
        g.Fixe_largeur_colonne(c, std::max(twips, foundation::Pixels_en_twips(pixels + 16)));
    }
}

}  // namespace

// The kind is set before the body runs because Construit, Relie and Site_41 read it. Relie
// dereferences the widgets Construit makes, and Montre_resultat comes last since it shows and
// hides the finished frames.
Fenetre_consommation::Fenetre_consommation(QWidget* parent, Genre_consommation g, Acces_production a)
    : QDialog(parent), genre(g), acces(std::move(a)) {
    const bool suppl = genre == Genre_consommation::Supplementations;
    setObjectName(suppl ? QStringLiteral("FRM_conso_suppl") : QStringLiteral("FRM_conso_MP"));
    setWindowTitle(suppl ? QStringLiteral("Consommations supplémentation") : QStringLiteral("Consommations MP"));
    setModal(true);
    Construit();
    Relie();
    foundation::Ajoute_titre_forme(this);
    Montre_resultat(false);
}

// Lays out the request frame above the result frame, both children of one vertical layout whose
// stretch Montre_choix changes later. OPT_quoi and FRA_suppl are made for the supplementation kind
// alone and stay null otherwise, so the other methods test them before use.
void Fenetre_consommation::Construit() {
    const bool suppl = genre == Genre_consommation::Supplementations;
    // The request on top, the list or the result below it: a result takes the whole width and the
    // height the list leaves, the request then showing only its period and options.
    fenetre = new QVBoxLayout(this);

    FRA_demande = Cree_cadre(this, QStringLiteral("FRA_demande"));
    auto* demande = new QVBoxLayout(FRA_demande);
    auto* haut = new QHBoxLayout;
    auto* dates = Cree_cadre(this, QStringLiteral("FRA_date_QIR"), QStringLiteral("Période"));
    auto* d = new QGridLayout(dates);
    const QString libelles[2] = {QStringLiteral("Date debut :"), QStringLiteral("Date fin :")};
    for (int i = 0; i < 2; ++i) {
        auto* date =
            new foundation::Zone_saisie(this, foundation::Nom_element(QStringLiteral("TXT_date_fabrication"), i));
        date->Fixe_indice(i);
        date->Fixe_format(foundation::Format_saisie::Date);
        date->Fixe_longueur_max(10);
        // The sample has one digit more than the 10 characters accepted, which with the 12 pixels
        // leaves room around a full date.
        date->setFixedWidth(date->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
        foundation::Ajoute_ligne_libellee(d, i, libelles[i], date);
        TXT_date_fabrication[size_t(i)] = date;
    }
    haut->addWidget(dates);

    // The choice between raw materials picked by hand and those of the site's supplementations;
    // without it the request rests on FRA_mp alone.
    if (suppl) {
        auto* quoi = new QVBoxLayout;
        OPT_quoi = foundation::Cree_options<2>(this, QStringLiteral("OPT_quoi"),
                                               {QStringLiteral("MP"), QStringLiteral("Suppl")}, quoi);
        haut->addSpacing(12);
        haut->addLayout(quoi);
        FRA_suppl = Cree_cadre(this, QStringLiteral("FRA_suppl"), QStringLiteral("Suppl"));
        auto* s = new QVBoxLayout(FRA_suppl);
        auto* explication =
            new QLabel(QStringLiteral("Les matières premières des supplémentations de l'usine"), FRA_suppl);
        explication->setWordWrap(true);
        s->addWidget(explication);
        s->addStretch();
    }
    haut->addStretch();
    CHK_formule = Cree_case(this, QStringLiteral("CHK_formule"), QStringLiteral("Conso par formule"));
    haut->addWidget(CHK_formule, 0, Qt::AlignBottom);
    haut->addSpacing(12);
    BUT_recherche = Cree_bouton(this, QStringLiteral("BUT_recherche"), QStringLiteral("&OK"));
    haut->addWidget(BUT_recherche, 0, Qt::AlignBottom);
    demande->addLayout(haut);

    FRA_mp = Cree_cadre(this, QStringLiteral("FRA_mp"));
    auto* mp = new QVBoxLayout(FRA_mp);
    auto* choix = new QHBoxLayout;
    OPT_choix = foundation::Cree_options<2>(
        this, QStringLiteral("OPT_choix"), {QStringLiteral("Choix dans liste"), QStringLiteral("Choix manuel")}, choix);
    choix->addStretch();
    mp->addLayout(choix);
    FRA_choix[0] = Cree_cadre(this, foundation::Nom_element(QStringLiteral("FRA_choix"), 0));
    auto* liste = new QVBoxLayout(FRA_choix[0]);
    CHK_tri = Cree_case(this, QStringLiteral("CHK_tri"), QStringLiteral("Tri par code"));
    liste->addWidget(CHK_tri);
    LST_mp = foundation::Cree_liste_entrees(this, QStringLiteral("LST_mp"), true, false);
    // Number, name and codes fit without a scroll bar.
    LST_mp->setMinimumWidth(LST_mp->fontMetrics().horizontalAdvance(QString(92, QLatin1Char('M'))));
    // At least 14 text lines of height, measured on the list's font so that it follows the
    // screen's settings.
    LST_mp->setMinimumHeight(LST_mp->fontMetrics().height() * 14);
    liste->addWidget(LST_mp, 1);
    mp->addWidget(FRA_choix[0], 1);
    // The second face of the choice: it shares its place with FRA_choix[0], and the handler in
    // Relie shows one or the other.
    FRA_choix[1] = Cree_cadre(this, foundation::Nom_element(QStringLiteral("FRA_choix"), 1));
    auto* manuel = new QGridLayout(FRA_choix[1]);
    TXT_code_mp = new foundation::Zone_saisie(this, QStringLiteral("TXT_code_mp"));
    TXT_code_mp->Fixe_longueur_max(10);
    TXT_code_mp->setToolTip(
        QStringLiteral("Vous pouvez ne saisir que le début du nom suivi d'une étoile pour chercher sur le début"));
    foundation::Ajoute_ligne_libellee(manuel, 0, QStringLiteral("Nom matière :"), TXT_code_mp);
    manuel->setColumnStretch(2, 1);
    manuel->setRowStretch(1, 1);
    mp->addWidget(FRA_choix[1], 1);
    demande->addWidget(FRA_mp, 1);
    if (FRA_suppl) demande->addWidget(FRA_suppl, 1);
    fenetre->addWidget(FRA_demande, 1);

    FRA_conso = Cree_cadre(this, QStringLiteral("FRA_conso"));
    auto* conso = new QVBoxLayout(FRA_conso);
    GRD_conso = new foundation::Grille(this, QStringLiteral("GRD_conso"));
    conso->addWidget(GRD_conso, 1);
    BUT_imprimer = Cree_bouton(this, QStringLiteral("BUT_imprimer"), QStringLiteral("&Imprimer"));
    conso->addLayout(foundation::Rangee_boutons({BUT_imprimer}));
    fenetre->addWidget(FRA_conso, 1);
    BUT_quitter = Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));
    fenetre->addLayout(foundation::Rangee_boutons({BUT_quitter}));
    if (!suppl) {
        // The raw-material window has no export of its own.
        BUT_imprimer->setEnabled(false);
        BUT_imprimer->setToolTip(QStringLiteral("Copiez la grille avec Ctrl+C"));
    }
    resize(980, 640);
}

// Connects the widgets to their methods and sets the starting options: choice in the list and,
// where OPT_quoi exists, MP.
void Fenetre_consommation::Relie() {
    const auto montre_choix = [this] {
        const bool liste = OPT_choix[0]->isChecked();
        FRA_choix[0]->setVisible(liste);
        FRA_choix[1]->setVisible(!liste);
    };
    for (QRadioButton* o : OPT_choix) foundation::Sur_clic(o, montre_choix);
    foundation::Coche(OPT_choix[0], true);
    if (OPT_quoi[0]) {
        for (QRadioButton* o : OPT_quoi) foundation::Sur_clic(o, [this] { Montre_choix(); });
        foundation::Coche(OPT_quoi[0], true);
    }
    foundation::Sur_clic(CHK_tri, [this] { Rafraichit_liste_mp(); });
    connect(BUT_recherche, &QPushButton::clicked, this, [this] { Recherche(); });
    connect(BUT_imprimer, &QPushButton::clicked, this, [this] { Imprime(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { Quitte(); });
    // The key code comes by reference: it is set to 0 once the grid is copied, so that what reads
    // it afterwards no longer sees Ctrl+C. Other keys pass through unchanged.
    connect(GRD_conso, &foundation::Grille::Touche_pressee, this, [this](int& code) {
        if (code != foundation::touche_ctrl_c) return;
        foundation::Copie_presse_papier(*GRD_conso, false);
        code = 0;
    });
}

// The first activation needs the database and may put up a message, so it waits until the window
// is shown. The flag is lowered before the call, so a later show, or one that happens during it,
// does not read the list again.
void Fenetre_consommation::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!rafraichir) return;
    rafraichir = false;
    Premiere_activation();
}

// True for the supplementation kind alone: the raw-material window opened on the same factory
// keeps its free choice. The code is compared as a number, so "41" with blanks around it matches.
bool Fenetre_consommation::Site_41() const {
    return genre == Genre_consommation::Supplementations &&
           platform::Val(factories::usine.CODE_USINE_ORBEN.trimmed()) == 41;
}

// Fills the list, then for site 41 fixes the request on MP and selects the lines whose factory
// code starts with one of the prefixes. The list must be filled first, as the selection is made on
// its items.
void Fenetre_consommation::Premiere_activation() {
    Rafraichit_liste_mp();
    if (!Site_41()) return;
    // This site's supplementations are the raw materials whose factory codes begin so.
    foundation::Coche(OPT_quoi[0], true);
    // With both options disabled on MP, Recherche cannot take the branch that reads the
    // supplementation catalogue.
    OPT_quoi[0]->setEnabled(false);
    OPT_quoi[1]->setEnabled(false);
    // The selection also matters to the check of the request, which wants something chosen:
    // Recherche counts the selected lines even though this site's query goes by prefixes.
    for (int i = 0; i < LST_mp->count(); ++i) {
        const QString code = Code_usine_ligne(LST_mp->item(i)->text());
        LST_mp->item(i)->setSelected(std::any_of(prefixes_site_41.begin(), prefixes_site_41.end(),
                                                 [&](const QString& p) { return code.startsWith(p); }));
    }
}

// Empties the list before reading, so a failed read leaves it empty and not filled with lines in
// the previous order. The repaint shows the emptied list while the query runs.
void Fenetre_consommation::Rafraichit_liste_mp() {
    LST_mp->clear();
    repaint();
    foundation::Sablier sablier;
    if (const auto lignes = Lignes_liste_mp(CHK_tri->isChecked())) LST_mp->addItems(*lignes);
}

QString Fenetre_consommation::Renvoie_description(const QString& code) const {
    QStringList lignes;
    for (int i = 0; i < LST_mp->count(); ++i) lignes << LST_mp->item(i)->text();
    // The namespace is needed: inside the class the plain name finds this one-argument method,
    // which hides the free function.
    return supplementation::Renvoie_description(lignes, code);
}

// Runs a request from the boxes to the grid. It returns early, with the request still on screen,
// when a check fails, the catalogue cannot be read, no code comes out of the choice or a query
// fails; the result is shown at the very end.
void Fenetre_consommation::Recherche() {
    const bool suppl = genre == Genre_consommation::Supplementations;
    const bool par_supplementations = suppl && OPT_quoi[1]->isChecked();
    Demande_consommation demande;
    demande.du = TXT_date_fabrication[0]->text();
    demande.au = TXT_date_fabrication[1]->text();
    // Asking for the supplementations counts as a choice from the list with one line selected, so
    // the check does not demand a selection or a typed name that this option has no use for.
    demande.liste = par_supplementations || OPT_choix[0]->isChecked();
    demande.selection = par_supplementations ? 1 : int(LST_mp->selectedItems().size());
    demande.saisie = TXT_code_mp->text();
    // The longest period depends on the kind: 366 days for supplementations, 350 for raw
    // materials.
    const auto p = Verifie_demande(demande, platform::Aujourdhui(), suppl ? 366 : 350);
    // The box takes the trimmed, upper-cased text back even when the check has failed, so the user
    // sees what was judged.
    if (!demande.liste) TXT_code_mp->setText(demande.saisie);
    if (!p) return;
    periode = *p;

    foundation::Sablier sablier;
    // The lines are taken in the list's own order, so that index i names the same raw material
    // here and in LST_mp below.
    QStringList lignes;
    for (int i = 0; i < LST_mp->count(); ++i) lignes << LST_mp->item(i)->text();
    Filtre_composants filtre;
    if (par_supplementations) {
        const auto codes = Codes_supplementations(lignes);
        if (!codes) return;
        filtre = Filtre_codes(*codes);
    } else if (demande.liste && Site_41()) {
        // The prefixes go to the query as they are, not the codes of the selected lines, so a
        // component that the list of active raw materials does not hold is counted too.
        filtre = Filtre_prefixes(prefixes_site_41);
    } else if (demande.liste) {
        // Lines without a factory code are passed over and a repeated code is kept once: two
        // selected lines with the code B12 give one bound value.
        QStringList codes;
        for (int i = 0; i < LST_mp->count(); ++i)
            if (const QString code = Code_usine_ligne(lignes[i]);
                LST_mp->item(i)->isSelected() && !code.isEmpty() && !codes.contains(code))
                codes << code;
        filtre = Filtre_codes(codes);
    } else {
        filtre = Filtre_codes(Codes_par_nom(lignes, demande.saisie));
    }
    // An empty filter has no code to bind, so the search stops here. It happens when no selected
    // line has a factory code, or when no name begins with the typed text.
    if (filtre.Vide()) {
        // The wait cursor is lifted while the message waits for its answer, then put back, so that
        // the cursor's stack is as Sablier left it when the method returns.
        QApplication::restoreOverrideCursor();
        platform::MsgBox(suppl ? QStringLiteral("Aucune matière à traiter !")
                               : QStringLiteral("Aucune MP ne correspond !"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }

    // A failed query leaves an empty grid, never the rows and total of an earlier report.
    GRD_conso->Fixe_nb_lignes(1);
    const QString site = factories::usine.CODE_USINE_ORBEN.trimmed();
    const bool par_formule = CHK_formule->isChecked();
    // The report with supplementations needs the component rows of each batch, grouped here in
    // memory; the other reports get their totals from the query.
    if (suppl && par_formule) {
        const auto composants = Composants_periode(acces, site, periode, filtre);
        if (!composants) return;
        Affiche_par_formule(Regroupe_par_formule(*composants));
    } else {
        const auto totaux = Consommations(acces, site, periode, filtre, par_formule && !suppl);
        if (!totaux) return;
        Affiche_resume(*totaux, par_formule && !suppl);
    }
    // Reached once the grid is filled, so the request does not give way to a result that failed.
    Montre_resultat(true);
}

// One row per total, then a "Total" row. The formula column is present in both forms and hidden
// when the request is not per formula, which keeps the column count at 5 and the formula in last
// place, where Imprime leaves it out.
void Fenetre_consommation::Affiche_resume(const std::vector<Consommation>& lignes, bool par_formule) {
    auto& g = *GRD_conso;
    Vide_grille(g, 5);
    Colonne(g, 0, QStringLiteral("N°"), 500);
    Colonne(g, 1, QStringLiteral("Code"), 800);
    Colonne(g, 2, QStringLiteral("Nom"), 2000);
    Colonne(g, 3, QStringLiteral("Qté"), 1000, Qt::AlignRight | Qt::AlignVCenter);
    Colonne(g, 4, QStringLiteral("Formule"), par_formule ? 3000 : 0, Qt::AlignLeft | Qt::AlignVCenter);
    double total = 0;
    int n = 0;
    for (const Consommation& c : lignes) {
        // Rounding comes before adding, so the total is the sum of the rows as shown: 10.5 and
        // 10.5 give 11, 11 and a total of 22, not 21.
        const double kilos = Arrondi_kg(c.kilos);
        total += kilos;
        QString formule;
        if (par_formule) {
            // The name falls back on the base formula for a supplemented code; if there is none
            // either, the code stands alone.
            const QString nom = Nom_formule_usine(c.formule, false, true);
            formule = nom.isEmpty() ? c.formule : c.formule + QLatin1Char(' ') + nom;
        }
        g.Ajoute_ligne(
            {QString::number(++n), c.matiere, Renvoie_description(c.matiere), Texte_quantite(kilos), formule});
    }
    g.Ajoute_ligne({QString(), QString(), QStringLiteral("Total"), Texte_quantite(total), QString()});
    Ajuste_colonnes(g);
    foundation::Ajuste_largeur_grille(g);
    g.Fixe_redessin(true);
}

// One row per formula and combination of raw materials, with as many Sup/Qté pairs of columns as
// the longest row needs, and at least three.
void Fenetre_consommation::Affiche_par_formule(const std::vector<Ligne_formule>& lignes) {
    size_t paires = supplementations_minimum;
    for (const Ligne_formule& l : lignes) paires = std::max(paires, l.supplementations.size());
    auto& g = *GRD_conso;
    // Three fixed columns, then two per pair, then the total and the key: 3 pairs put the total in
    // column 9 and the key in 10, 5 pairs put them in 13 and 14.
    const int total = 3 + 2 * int(paires), cle = total + 1;
    Vide_grille(g, cle + 1);
    Colonne(g, 0, QStringLiteral("N°"), 500);
    Colonne(g, 1, QStringLiteral("CodeF"), 1000);
    Colonne(g, 2, QStringLiteral("Formule"), 2000);
    for (int i = 0; i < int(paires); ++i) {
        Colonne(g, 3 + 2 * i, QStringLiteral("Sup%1").arg(i + 1), 900);
        Colonne(g, 4 + 2 * i, QStringLiteral("Qté"), 900, Qt::AlignRight | Qt::AlignVCenter);
    }
    Colonne(g, total, QStringLiteral("Total"), 1200, Qt::AlignRight | Qt::AlignVCenter);
    // No header and no width: the key travels with its row without being seen.
    Colonne(g, cle, QString(), 0);
    int n = 0;
    for (const Ligne_formule& l : lignes) {
        // The cells start empty, so a row with fewer pairs than the widest leaves its last Sup/Qté
        // columns blank.
        QStringList cellules(cle + 1);
        cellules[0] = QString::number(++n);
        cellules[1] = l.formule;
        cellules[2] = Nom_formule_usine(l.formule, false, false);
        for (size_t i = 0; i < l.supplementations.size(); ++i) {
            cellules[3 + 2 * int(i)] = l.supplementations[i].first;
            cellules[4 + 2 * int(i)] = Texte_quantite(l.supplementations[i].second);
        }
        // This is the total of the batches themselves, not the sum of the quantities shown on the
        // row.
        cellules[total] = Texte_quantite(l.total);
        cellules[cle] = l.Cle();
        g.Ajoute_ligne(cellules);
    }
    Ajuste_colonnes(g);
    foundation::Ajuste_largeur_grille(g);
    g.Fixe_redessin(true);
}

// Takes the export from the grid's text, so the file repeats what is on screen, names and rounding
// included.
void Fenetre_consommation::Imprime() {
    const auto& g = *GRD_conso;
    // Every column but the hidden last one (the key, or the summary's formula).
    QStringList entetes;
    // Starts at 1 because the export writes its own number in front of each line.
    for (int c = 1; c < g.Nb_colonnes() - 1; ++c) entetes << g.Texte(0, c);
    std::vector<QStringList> lignes;
    for (int r = 1; r < g.Nb_lignes(); ++r) {
        QStringList cellules;
        for (int c = 1; c < g.Nb_colonnes() - 1; ++c) cellules << g.Texte(r, c);
        lignes.push_back(cellules);
    }
    const QString chemin = platform::Avec_separateur_final(foundation::REP_TEMP) + QStringLiteral("CONSOS_SUPPL.XLS");
    // The dates come from the boxes, which still hold the period of the result: the request frame
    // is disabled while a result is shown.
    if (Exporte_consommations(chemin, QStringLiteral("Consommation de supplémentations"),
                              TXT_date_fabrication[0]->text().trimmed(), TXT_date_fabrication[1]->text().trimmed(),
                              entetes, lignes))
        platform::MsgBox(QStringLiteral("Le fichier ") + chemin + QStringLiteral(" a été créé !"));
}

void Fenetre_consommation::Montre_choix() {
    // While a result is shown the request keeps only its period and options (disabled), the result
    // taking the room of the list.
    const bool resultat = resultat_affiche;
    // The raw-material frame goes when a result is shown or when "Suppl" is chosen; without
    // OPT_quoi it depends on the result alone.
    FRA_mp->setVisible(!resultat && (!OPT_quoi[0] || OPT_quoi[0]->isChecked()));
    if (FRA_suppl) FRA_suppl->setVisible(!resultat && OPT_quoi[1]->isChecked());
    // Without stretch the request shrinks to its period and options and leaves the height to the
    // result; with it, the list gets the room back.
    fenetre->setStretchFactor(FRA_demande, resultat ? 0 : 1);
    // Laid out again now, the request's frame first: the result shows in its room at once.
    FRA_demande->layout()->activate();
    fenetre->activate();
}

// Switches between request and result. The flag is set before Montre_choix, which reads it to
// decide which frames are visible.
void Fenetre_consommation::Montre_resultat(bool resultat) {
    resultat_affiche = resultat;
    FRA_conso->setVisible(resultat);
    FRA_demande->setEnabled(!resultat);
    Montre_choix();
    BUT_quitter->setText(resultat ? QStringLiteral("&Abandon") : QStringLiteral("&Quitter"));
}

// Goes back from a result to the request, or closes the window. The button's caption tells the two
// cases apart, so the text tested here must stay the one Montre_resultat sets.
void Fenetre_consommation::Quitte() {
    if (BUT_quitter->text() == QLatin1String("&Abandon")) {
        Montre_resultat(false);
        // Comes after Montre_resultat, which enables the request frame again: a disabled box
        // cannot take the focus.
        TXT_date_fabrication[0]->setFocus();
        return;
    }
    reject();
}

FRM_conso_suppl::FRM_conso_suppl(QWidget* parent, Acces_production acces)
    : Fenetre_consommation(parent, Genre_consommation::Supplementations, std::move(acces)) {}

void Ouvre_conso_suppl(QWidget* parent, const Acces_production& acces) {
    // The report reads the open factory's production.
    if (!transfer::usine_ouverte) {
        platform::MsgBox(QStringLiteral("Ouvrez d'abord une usine !"));
        return;
    }
    // The window lives on the stack for the length of exec and takes its own copy of the access
    // functions.
    FRM_conso_suppl fenetre(parent, acces);
    fenetre.exec();
}

}  // namespace supplementation
