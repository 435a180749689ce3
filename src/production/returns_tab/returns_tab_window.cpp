#include "production/returns_tab/returns_tab_window.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "factories/record/factory_record.h"
#include "formula/formulation/schema_lookups.h"
#include "formula/formulation/versions.h"
#include "foundation/startup/journal.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/grid_widget.h"
#include "foundation/widgets/keys.h"
#include "foundation/widgets/tabs.h"
#include "foundation/widgets/text_input.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/waiting.h"
#include "production/file_editor/production_entry_window.h"
#include "production/returns_tab/error_editing.h"
#include "production/returns_tab/held_batches.h"
#include "production/returns_tab/legend_window.h"
#include "production/returns_tab/problem_report.h"
#include "production/summary/summary_window.h"
#include "production/text_files/production_files.h"
#include "transfer/code_upkeep/formula_detail_window.h"

namespace production {

namespace {

using foundation::Cree_bouton;
using foundation::Grille;

// Widths of the error grid's columns, in twips (0 hides a column), each widened when this screen's
// font needs more for the longest text its column holds.
constexpr int largeurs_erreurs[nb_colonnes_erreurs] = {1000, 1200, 600,  0, 1000, 1000, 0,
                                                       500,  1000, 1000, 0, 0,    0,    300};
const char* const textes_les_plus_longs[nb_colonnes_erreurs] = {
    "S10001010", "21000000",   "Ver",        "", "00/00/0000", "00000.000", "",
    "Supp",      "00/00/0000", "00/00/0000", "", "",           "",          "",
};

// While a run lasts, the user's clicks, keys and closing on the transfer window are dropped, while
// its captions still repaint: a second click would start a second run, and leaving the factory would
// close the connections the run works on. Message boxes are windows of their own: they answer.
class Saisie_suspendue : public QObject {
public:
    explicit Saisie_suspendue(QWidget* fenetre) : fenetre(fenetre) { qApp->installEventFilter(this); }
    ~Saisie_suspendue() override { qApp->removeEventFilter(this); }
    Saisie_suspendue(const Saisie_suspendue&) = delete;
    Saisie_suspendue& operator=(const Saisie_suspendue&) = delete;

protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (!platform::Saisie_utilisateur(*e) && e->type() != QEvent::Close) return false;
        auto* w = qobject_cast<QWidget*>(objet);
        return w && w->window() == fenetre;
    }

private:
    QWidget* fenetre;
};

const QString bulle_liste = QStringLiteral("Double-cliquez sur cette liste pour la voir en entier ! ");

}  // namespace

Onglet_retours_usine::Onglet_retours_usine(QWidget* parent) : QWidget(parent) {
    Construit();
    Affiche();
    // The transfer window's timer of the automatic retrieval, which the window starts and stops as
    // factories open and close.
    if (parent) Tim_recup = parent->findChild<QTimer*>(QStringLiteral("Tim_recup"));
    if (Tim_recup) connect(Tim_recup, &QTimer::timeout, this, [this] { Tim_recup_Timer(); });
}

void Onglet_retours_usine::Construit() {
    auto* page = new QVBoxLayout(this);

    auto* periode = foundation::Cree_cadre(this, QStringLiteral("FRA_du_au"), QStringLiteral("Période"));
    auto* p = new QHBoxLayout(periode);
    for (int i = 0; i < 2; ++i) {
        auto* boite = new foundation::Zone_saisie(this, foundation::Nom_element(QStringLiteral("TXT_du_au"), i));
        boite->Fixe_indice(i);
        boite->Fixe_format(foundation::Format_saisie::Date);
        boite->Fixe_longueur_max(10);
        boite->setFixedWidth(boite->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
        auto* libelle = new QLabel(i == 0 ? QStringLiteral("Du") : QStringLiteral("au"), this);
        libelle->setBuddy(boite);
        p->addWidget(libelle);
        p->addWidget(boite);
        TXT_du_au[size_t(i)] = boite;
    }
    BUT_recup = Cree_bouton(this, QStringLiteral("BUT_recup"),
                            QStringLiteral("Lancer la récupération des fabrications usines"));
    TXT_etat_recup = foundation::Cree_zone(this, QStringLiteral("TXT_etat_recup"));
    TXT_etat_recup->setReadOnly(true);
    TXT_etat_recup->setFixedWidth(TXT_etat_recup->fontMetrics().horizontalAdvance(QStringLiteral("Envoi 00000/00000")) +
                                  12);
    TXT_etat_recup->hide();
    foundation::Garde_place_cachee(TXT_etat_recup);
    auto* haut = new QHBoxLayout;
    haut->addWidget(periode);
    haut->addWidget(BUT_recup, 0, Qt::AlignVCenter);
    haut->addWidget(TXT_etat_recup, 0, Qt::AlignVCenter);
    haut->addStretch();
    BUT_synthese = Cree_bouton(this, QStringLiteral("BUT_synthese"), QStringLiteral("Synthèse"));
    BUT_synthese->setToolTip(QStringLiteral("Consulter la synthèse des récupérations"));
    BUT_visu_fichier = Cree_bouton(this, QStringLiteral("BUT_visu_fichier"), QStringLiteral("Visualiser un fichier"));
    BUT_visu_fichier->setToolTip(
        QStringLiteral("Permet de voir un fichier de récup (éventuellementr pour le modifier !)"));
    BUT_changer_date =
        Cree_bouton(this, QStringLiteral("BUT_changer_date"), QStringLiteral("Changer dates dans un fichier"));
    for (QPushButton* b : {BUT_synthese, BUT_visu_fichier, BUT_changer_date}) haut->addWidget(b, 0, Qt::AlignVCenter);
    page->addLayout(haut);

    FRA_erreurs = foundation::Cree_cadre(this, QStringLiteral("FRA_erreurs"), QStringLiteral("Erreurs"));
    auto* e = new QVBoxLayout(FRA_erreurs);
    const QStringList consignes = {
        QStringLiteral("Vous pouvez corriger ici le numéro de version afin de valider la fabrication (Double-clic si "
                       "vous ne le connaissez pas !)"),
        QStringLiteral("Vous pouvez visualiser la formule en erreur par un clic-droit")};
    for (int i = 0; i < 2; ++i) {
        auto* consigne = new QLabel(consignes[i], this);
        consigne->setObjectName(foundation::Nom_element(QStringLiteral("ZLB_consigne"), i));
        consigne->setStyleSheet(QStringLiteral("color: red"));
        consigne->setWordWrap(true);
        e->addWidget(consigne);
    }
    GRD_erreur_version = new Grille(this, QStringLiteral("GRD_erreur_version"));
    GRD_erreur_version->setToolTip(
        QStringLiteral("Double-cliquez sur la version pour connaître la bonne, clic-droit pour visualiser la formule"));
    Grille& g = *GRD_erreur_version;
    g.Fixe_nb_colonnes(nb_colonnes_erreurs);
    g.Fixe_lignes_fixes(1);
    g.Fixe_colonnes_fixes(1);
    int largeur = 0;
    for (int c = 0; c < nb_colonnes_erreurs; ++c) {
        int twips = largeurs_erreurs[c];
        if (twips > 0)
            twips =
                std::max(twips, foundation::Pixels_en_twips(
                                    g.fontMetrics().horizontalAdvance(QLatin1String(textes_les_plus_longs[c])) + 12));
        g.Fixe_largeur_colonne(c, twips);
        largeur += twips;
    }
    // As wide as its columns, with room for its frame and the scroll bar; the problem list takes the rest.
    g.setFixedWidth(foundation::Twips_en_pixels(largeur) + g.verticalScrollBar()->sizeHint().width() +
                    2 * g.frameWidth() + 2);
    BUT_toutes = Cree_bouton(this, QStringLiteral("BUT_toutes"), QStringLiteral("Toutes"));
    BUT_aucune = Cree_bouton(this, QStringLiteral("BUT_aucune"), QStringLiteral("Aucune"));
    BUT_legende = Cree_bouton(this, QStringLiteral("BUT_legende"), QStringLiteral("Légende"));
    BUT_legende->setToolTip(QStringLiteral("Permet d'avoir des informations sur les erreurs de récupération types"));
    BUT_valider_cochees =
        Cree_bouton(this, QStringLiteral("BUT_valider_cochees"), QStringLiteral("&Valider les lignes cochées"));
    auto* grille = new QHBoxLayout;
    grille->addWidget(GRD_erreur_version);
    grille->addLayout(foundation::Colonne_boutons({BUT_toutes, BUT_aucune, BUT_legende}, {BUT_valider_cochees}));
    e->addLayout(grille, 1);

    LST_pb = new QListWidget(this);
    LST_pb->setObjectName(QStringLiteral("LST_pb"));
    LST_pb->setToolTip(bulle_liste);
    // A message is read whole: wider than the list, it scrolls sideways rather than being cut.
    LST_pb->setTextElideMode(Qt::ElideNone);
    LST_pb->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    LST_pb->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    BUT_imprimer_erreurs = Cree_bouton(this, QStringLiteral("BUT_imprimer_erreurs"), QStringLiteral("&Imprimer"));
    auto* droite = new QVBoxLayout;
    droite->addWidget(LST_pb, 1);
    droite->addWidget(BUT_imprimer_erreurs, 0, Qt::AlignRight);
    auto* milieu = new QHBoxLayout;
    milieu->addWidget(FRA_erreurs);
    milieu->addLayout(droite, 1);
    page->addLayout(milieu, 1);
    for (QWidget* w : {static_cast<QWidget*>(FRA_erreurs), static_cast<QWidget*>(LST_pb),
                       static_cast<QWidget*>(BUT_imprimer_erreurs)})
        foundation::Garde_place_cachee(w);

    connect(BUT_recup, &QPushButton::clicked, this, [this] { Recupere(); });
    connect(BUT_valider_cochees, &QPushButton::clicked, this, [this] { Valide_cochees(); });
    connect(BUT_toutes, &QPushButton::clicked, this, [this] { Coche(true); });
    connect(BUT_aucune, &QPushButton::clicked, this, [this] { Coche(false); });
    connect(BUT_legende, &QPushButton::clicked, this, [this] { Legende(); });
    connect(BUT_imprimer_erreurs, &QPushButton::clicked, this, [this] { Imprimer_erreurs(); });
    connect(LST_pb, &QListWidget::itemDoubleClicked, this, [this] { Double_clic_liste(); });
    connect(BUT_synthese, &QPushButton::clicked, this, [this] { Montre_synthese(window()); });
    connect(BUT_visu_fichier, &QPushButton::clicked, this, [this] { Visualise_fichier(window()); });
    connect(BUT_changer_date, &QPushButton::clicked, this, [this] { Change_dates(window()); });
    Relie_grille();
}

void Onglet_retours_usine::Relie_grille() {
    Grille* g = GRD_erreur_version;
    connect(g, &Grille::Click, this, [this] { Clic_grille(); });
    connect(g, &Grille::Touche_pressee, this, [this](int& code) { Touche_grille(code); });
    connect(g, &Grille::Cellule_quittee, this, [this](int ligne, int colonne) { Quitte_cellule(ligne, colonne); });
    connect(g, &Grille::Saisie_annulee, this, [this](int ligne) { Relit_ligne(ligne); });
    connect(g, &Grille::Double_click, this, [this] { Double_clic_grille(); });
    connect(g, &Grille::Souris_enfoncee, this, [this](int bouton, int, int x, int y) {
        if (bouton == 2) Souris_grille(bouton, x, y);
    });
}

void Onglet_retours_usine::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    Oublie_autre_usine();
    // The window's loading hides the problem list once its first factory is open, after this page
    // showed there what waits for the user.
    LST_pb->setVisible(!etat.messages.isEmpty());
}

bool Onglet_retours_usine::Quitte_usine() {
    if (en_cours) return false;
    if (!Accepte_perte_corrections(QStringLiteral("si vous quittez cette usine.\n\nVoulez-vous quitter quand même ?")))
        return false;
    if (usine_etat != factories::CODE_USINE || Format_fichiers_usine().isEmpty()) return true;
    if (!Rend_lignes_a_l_usine(etat.erreurs)) return false;
    // In the file now: kept here too, they would go back a second time at the next leaving.
    etat = {};
    Affiche();
    return true;
}

bool Onglet_retours_usine::Accepte_perte_corrections(const QString& suite) {
    // What the user typed, added or ticked here and has not posted lives only in this grid.
    const int perdues = usine_etat == factories::CODE_USINE
                            ? Corrections_perdues(etat.erreurs, etat.controle, !Format_fichiers_usine().isEmpty())
                            : 0;
    if (perdues == 0) return true;
    if (platform::MsgBox(QStringLiteral("Des corrections faites dans l'onglet \"Retours Usine\" (") +
                             QString::number(perdues) +
                             (perdues == 1 ? QStringLiteral(" ligne corrigée, ajoutée ou cochée")
                                           : QStringLiteral(" lignes corrigées, ajoutées ou cochées")) +
                             QStringLiteral(") n'ont pas été validées : elles seront perdues ") + suite,
                         platform::Boutons::OuiNon, platform::Icone::Exclamation) == platform::Reponse::Oui)
        return true;
    // The user stays to post them: they are in front of him.
    Montre_onglet(true);
    return false;
}

bool Onglet_retours_usine::Rend_avant_recuperation() {
    // The grid is cleared for the new run: a text factory's held lines, from files archived since,
    // go back into its file first, and the run reads them again with the rest.
    if (usine_etat != factories::CODE_USINE || Format_fichiers_usine().isEmpty()) return true;
    return Rend_lignes_a_l_usine(etat.erreurs, Depart_lignes::Nouvelle_recuperation);
}

void Onglet_retours_usine::Oublie_autre_usine() {
    if (usine_etat == factories::CODE_USINE) return;
    etat = {};
    usine_etat = factories::CODE_USINE;
    Affiche();
}

void Onglet_retours_usine::Affiche(bool memes_lignes) {
    Grille& g = *GRD_erreur_version;
    // Other lines: a typing begun on one of them, and the rules of its cell, are over.
    if (!memes_lignes) g.Oublie_saisie();
    g.Fixe_redessin(false);
    const int n = int(etat.erreurs.size());
    // The grid always holds one line, empty when there is no error line.
    g.Fixe_nb_lignes(1 + std::max(1, n));
    const QStringList& entetes = Entetes_erreurs();
    for (int c = 0; c < nb_colonnes_erreurs; ++c) g.Fixe_texte(0, c, entetes[c]);
    for (int r = 1; r < g.Nb_lignes(); ++r) Affiche_ligne(r);
    g.Fixe_redessin(true);
    // Enlarged, the problem list takes the error frame's place.
    QSizePolicy p = FRA_erreurs->sizePolicy();
    p.setRetainSizeWhenHidden(!liste_agrandie);
    FRA_erreurs->setSizePolicy(p);
    FRA_erreurs->setVisible(n > 0 && !liste_agrandie);
    LST_pb->clear();
    LST_pb->addItems(etat.messages);
    LST_pb->setVisible(!etat.messages.isEmpty());
    BUT_imprimer_erreurs->setVisible(n > 0 || !etat.messages.isEmpty());
}

void Onglet_retours_usine::Affiche_ligne(int r) {
    Grille& g = *GRD_erreur_version;
    const bool ligne = r >= 1 && r <= int(etat.erreurs.size());
    const QStringList cellules = ligne ? Cellules(etat.erreurs[size_t(r - 1)]) : QStringList();
    const QColor couleur = ligne ? Couleur_erreur(etat.erreurs[size_t(r - 1)].genre) : QColor();
    for (int c = 0; c < nb_colonnes_erreurs; ++c) {
        g.Fixe_texte(r, c, cellules.value(c));
        if (c >= 1) g.Fixe_couleur_fond(r, c, couleur);
    }
}

void Onglet_retours_usine::Relit_ligne(int r) {
    if (r < 1 || r > int(etat.erreurs.size())) return;
    const Grille& g = *GRD_erreur_version;
    QStringList cellules;
    for (int c = 0; c < nb_colonnes_erreurs; ++c) cellules << g.Texte(r, c);
    Fixe_cellules(etat.erreurs[size_t(r - 1)], cellules);
}

void Onglet_retours_usine::Coche(bool toutes) {
    Coche_toutes(etat.erreurs, toutes);
    Affiche(true);
}

void Onglet_retours_usine::Clic_grille() {
    Grille& g = *GRD_erreur_version;
    if (g.Colonne() != colonne_coche) return;
    // The rows from the current one to the selection's other end take the opposite of the current cell.
    Fixe_coches(etat.erreurs, g.Ligne() - 1, g.Ligne_selection() - 1, g.Texte_courant() != QLatin1String("X"));
    for (int r = 1; r <= int(etat.erreurs.size()); ++r) Affiche_ligne(r);
}

void Onglet_retours_usine::Touche_grille(int& code) {
    Grille& g = *GRD_erreur_version;
    const int touche = code;
    code = 0;  // every key is handled here
    const int r = g.Ligne(), c = g.Colonne();
    const int de = std::min(r, g.Ligne_selection()), a = std::max(r, g.Ligne_selection());
    const int n = int(etat.erreurs.size());
    if (c == colonne_formule && touche == 3) {
        codes_copies.clear();
        for (int i = std::max(de, 1); i <= std::min(a, n); ++i) codes_copies << etat.erreurs[size_t(i - 1)].formule;
        foundation::Copie_presse_papier(g, false);
        return;
    }
    if (c == colonne_formule && touche == 22) {
        // A key after the paste starts a new value.
        g.Fixe_saisie_en_cours(false);
        std::vector<std::pair<int, QString>> refusees;
        Colle_formules(etat.erreurs, de - 1, a - 1, codes_copies, &refusees);
        for (int i = std::max(de, 1); i <= n; ++i) Affiche_ligne(i);
        if (refusees.empty()) return;
        // Each number a line kept its own against is named, and why a line may refuse it.
        std::vector<foundation::Valeur_collee> collees;
        bool sans_couleur = false;
        for (const auto& [i, numero] : refusees) {
            collees.push_back({i + 1, colonne_formule, numero, true});
            sans_couleur = sans_couleur || !Couleur_erreur(etat.erreurs[size_t(i)].genre).isValid();
        }
        QApplication::beep();
        foundation::Signale_valeurs_refusees(
            g, collees,
            sans_couleur ? QStringLiteral("Une ligne sans couleur garde son code ORBEN : seule sa version se corrige.")
                         : QString());
        return;
    }
    if (touche == foundation::touche_entree) {
        Entree(r, c);
        return;
    }
    if (c == colonne_coche) {
        if (touche == foundation::touche_espace) Clic_grille();
        return;
    }
    if (r < 1 || r > n || !Saisie_erreur(c, etat.erreurs[size_t(r - 1)].genre)) return;
    bool en_cours = g.Saisie_en_cours();
    const bool prise = Saisit(etat.erreurs[size_t(r - 1)], c, touche, en_cours);
    g.Fixe_saisie_en_cours(en_cours);
    if (prise)
        Affiche_ligne(r);
    else
        QApplication::beep();
}

void Onglet_retours_usine::Entree(int r, int c) {
    Grille& g = *GRD_erreur_version;
    int ligne = r, colonne = c;
    if (c < colonne_coche) {
        // The next column the user can see.
        colonne = c + 1;
        while (colonne < colonne_coche && g.Largeur_colonne(colonne) == 0) ++colonne;
    } else if (r < int(etat.erreurs.size())) {
        ligne = r + 1;
        colonne = colonne_formule;
    } else if (r >= 1 && r == int(etat.erreurs.size()) && !etat.erreurs.back().formule.isEmpty()) {
        // A line the factory did not send, typed by the user.
        Ligne_erreur nouvelle;
        nouvelle.genre = Genre_erreur::Ajoutee;
        etat.erreurs.push_back(nouvelle);
        Affiche(true);
        ligne = r + 1;
        colonne = colonne_formule;
    } else {
        return;
    }
    // The cell left obeys its rules (Cellule_quittee).
    g.Fixe_cellule(ligne, colonne);
}

bool Onglet_retours_usine::Quitte_cellule(int r, int c) {
    // While lines are posted the grid is the posting's.
    if (en_cours || r < 1 || r > int(etat.erreurs.size())) return true;
    Ligne_erreur& l = etat.erreurs[size_t(r - 1)];
    const QString date_tapee = l.date;
    if (c == colonne_date && !Quitte_date_erreur(l)) {
        // The day typed over comes back (the cell is emptied when it is not known).
        if (GRD_erreur_version->Retablit_avant_saisie(r, c)) Relit_ligne(r);
        Affiche_ligne(r);
        QApplication::beep();
        platform::MsgBox(Message_date_erreur(r, date_tapee));
        return false;
    }
    if (c != colonne_version) return true;
    // Left as retrieved: the period shown is that version's already.
    if (size_t(r - 1) < etat.controle.size() && etat.controle[size_t(r - 1)].version == l.version) return true;
    if (const auto periode = Periode_version_saisie(l)) {
        l.date_debut = periode->first;
        l.date_fin = periode->second;
        Affiche_ligne(r);
    }
    return true;
}

void Onglet_retours_usine::Double_clic_grille() {
    Grille& g = *GRD_erreur_version;
    const int r = g.Ligne();
    if (g.Colonne() == colonne_coche || r < 1 || r > int(etat.erreurs.size())) return;
    const Ligne_erreur& l = etat.erreurs[size_t(r - 1)];
    if (l.formule.isEmpty()) return;
    int version = 0;
    {
        foundation::Sablier sablier;
        version = Version_probable(l);
    }
    platform::MsgBox(QStringLiteral("A priori, la bonne version de cette formule serait la ") +
                     QString::number(version) + QStringLiteral(" !"));
}

void Onglet_retours_usine::Souris_grille(int, int x, int y) {
    int r = 0, c = 0;
    foundation::Renvoie_cellule_souris(*GRD_erreur_version, x, y, r, c);
    if (r < 1 || r > int(etat.erreurs.size())) return;
    const Ligne_erreur& l = etat.erreurs[size_t(r - 1)];
    if (l.formule.isEmpty()) return;
    const int32_t formule = int32_t(platform::Val(l.formule));
    int32_t version = formula::Renvoie_version_interne(formule, int32_t(platform::Val(l.version)));
    QString affichee = l.version;
    if (version == 0) {
        const int probable = Version_probable(l);
        platform::MsgBox(QStringLiteral("Impossible d'afficher une version 0, j'affiche la version probable : ") +
                         QString::number(probable));
        // The viewer takes internal versions: the one standing for the probable displayed version.
        version = probable == 0 ? 0 : formula::Renvoie_version_interne(formule, probable);
        affichee = QString::number(probable);
    }
    if (version == 0) {
        platform::MsgBox(QStringLiteral("Affichage impossible !"));
        return;
    }
    transfer::Ouvre_formule_detail(window(), l.formule, formula::Renvoie_description_formule(l.formule),
                                   QString::number(version), affichee, QStringLiteral("ORBEN"));
}

void Onglet_retours_usine::Double_clic_liste() {
    liste_agrandie = !liste_agrandie;
    LST_pb->setToolTip(liste_agrandie ? QStringLiteral("Double-cliquez sur cette liste pour la réduire !")
                                      : bulle_liste);
    Affiche(true);
}

void Onglet_retours_usine::Legende() {
    FRM_legende_recup legende(window());
    legende.exec();
}

void Onglet_retours_usine::Imprimer_erreurs() { Imprime_erreurs(etat.erreurs, etat.messages); }

void Onglet_retours_usine::Montre_avance(bool tout_de_suite) {
    // The captions follow, and the window answers, at most twenty times a second: a run calls this
    // for each line, and letting the window system look at its events each time (a few microseconds
    // each, twice a line) cost a retrieval and posting of 50,000 batches a tenth of its time.
    const qint64 maintenant = QDateTime::currentMSecsSinceEpoch();
    if (tout_de_suite || maintenant - dernier_affichage >= 50) {
        dernier_affichage = maintenant;
        if (auto* cadre = window()->findChild<QGroupBox*>(QStringLiteral("FRA_avance")))
            cadre->setVisible(!avance.isEmpty());
        if (auto* ligne = window()->findChild<QLabel*>(QStringLiteral("ZLB_avance"))) ligne->setText(avance);
        TXT_etat_recup->setText(etat_recup);
        TXT_etat_recup->setVisible(!etat_recup.isEmpty());
        QCoreApplication::processEvents();
    }
}

Suivi Onglet_retours_usine::Suivi_fenetre() {
    Suivi s;
    s.avance = [this](const QString& texte) {
        avance = texte;
        Montre_avance(texte.isEmpty());
    };
    s.etat = [this](const QString& texte) {
        etat_recup = texte;
        Montre_avance(texte.isEmpty());
    };
    return s;
}

void Onglet_retours_usine::Recupere() {
    if (en_cours) return;
    const auto periode = Verifie_periode(TXT_du_au[0]->text(), TXT_du_au[1]->text());
    if (!periode) return;
    // The run clears the grid: the lines come back from the factory, the user's corrections do not.
    if (!Accepte_perte_corrections(
            QStringLiteral("si vous relancez la récupération.\n\nVoulez-vous la relancer quand même ?")))
        return;
    en_cours = true;
    BUT_recup->setEnabled(false);
    if (!Rend_avant_recuperation()) {
        BUT_recup->setEnabled(true);
        en_cours = false;
        return;
    }
    {
        Saisie_suspendue garde(window());
        foundation::Sablier sablier;
        etat = {};
        usine_etat = factories::CODE_USINE;
        Affiche();
        Lance_recuperation(*periode, Suivi_fenetre(), etat);
        Complete_retenues_base(etat);
    }
    Affiche();
    BUT_recup->setEnabled(true);
    en_cours = false;
}

void Onglet_retours_usine::Valide_cochees() {
    if (en_cours) return;
    // The cell being typed in obeys its rules before the lines are read; a refused day stops here.
    if (!Quitte_cellule(GRD_erreur_version->Ligne_entree(), GRD_erreur_version->Colonne_entree())) return;
    Oublie_autre_usine();
    en_cours = true;
    BUT_valider_cochees->setEnabled(false);
    {
        Saisie_suspendue garde(window());
        foundation::Sablier sablier;
        Reprend_lignes_cochees(etat, Suivi_fenetre());
        // The lines left stay held, as the re-posting left them.
        Memorise_retenues_base(etat.controle);
    }
    Affiche();
    BUT_valider_cochees->setEnabled(true);
    en_cours = false;
}

void Onglet_retours_usine::Tim_recup_Timer() {
    // A run (or one of its messages) is waiting: this tick is not another.
    if (en_cours) return;
    // No factory open, or one without the automatic retrieval: the timer has nothing to do.
    if (factories::usine.CODE_USINE_ORBEN.trimmed().isEmpty() || !factories::usine.RECUP_AUTO_USINE) {
        if (Tim_recup) Tim_recup->stop();
        return;
    }
    // Another window, a message or a long action of the program waits for the user: later.
    if (QWidget* modale = QApplication::activeModalWidget(); modale && modale != window()) return;
    if (QApplication::overrideCursor()) return;
    const QDate aujourdhui = platform::Aujourdhui();
    if (!Recuperation_due(aujourdhui, Date_recuperation_enregistree())) return;
    // The user corrects the lines a run held for him: a run now would clear what he typed (the
    // lines come back from the factory, his corrections do not). It waits until he has posted them;
    // meanwhile they show, in their tab.
    if (usine_etat == factories::CODE_USINE && Corrections_en_attente(etat)) {
        Montre_onglet();
        if (!report_journalise)
            foundation::Ecrit_journal(
                QStringLiteral("Récupération automatique reportée : des lignes de l'onglet \"Retours Usine\" sont "
                               "corrigées ou cochées sans avoir été validées"));
        report_journalise = true;
        return;
    }
    report_journalise = false;
    // The period follows the days while the window stays open.
    const Periode_recuperation periode = Periode_automatique(aujourdhui);
    TXT_du_au[0]->setText(periode.du.toString(QStringLiteral("dd/MM/yyyy")));
    TXT_du_au[1]->setText(periode.au.toString(QStringLiteral("dd/MM/yyyy")));
    en_cours = true;
    BUT_recup->setEnabled(false);
    // Nothing of the run waits for the user: its boxes are gathered, told at its end in one.
    QStringList avant;
    bool rendues = false;
    {
        platform::Recueil_messages recueil;
        rendues = Rend_avant_recuperation();
        for (const platform::Message& m : recueil.Messages()) avant << m.texte;
    }
    // A day that finds nothing is tried again at every tick: what such a run told is not told
    // again by the next ones that day, as long as they have nothing else to tell.
    if (jour_rien != aujourdhui || usine_etat != factories::CODE_USINE) jour_rien = QDate();
    const QStringList deja_dits = jour_rien.isValid() ? dits_rien : QStringList();
    bool repete = false;
    if (rendues) {
        Saisie_suspendue garde(window());
        foundation::Sablier sablier;
        etat = {};
        usine_etat = factories::CODE_USINE;
        Affiche();
        const Issue_recuperation issue = Recuperation_automatique(periode, Suivi_fenetre(), etat, deja_dits);
        Complete_retenues_base(etat);
        const bool rien = issue == Issue_recuperation::Rien || issue == Issue_recuperation::Interrompue;
        // A refused run tells its refusal in a box only: the same box is the same run again.
        repete = rien && jour_rien.isValid() && avant.isEmpty() && etat.messages == dits_rien &&
                 (issue == Issue_recuperation::Rien || etat.dits == boites_rien);
        jour_rien = rien ? aujourdhui : QDate();
        dits_rien = etat.messages;
        boites_rien = etat.dits;
    }
    Affiche();
    // The run holds lines for the user (it posts none of them by itself): held again every day,
    // they would never be posted if nobody saw them. The tab shows them; he is told where, on the
    // window's first page and, on a day that is not ordinary, in a box that does not wait: the runs
    // of the days after go on whether he has read it or not.
    if (!etat.erreurs.empty()) Montre_onglet();
    bool a_signaler = false;
    const QString bilan =
        Bilan_automatique(factories::usine.NOM_USINE, platform::Maintenant(), avant, etat, a_signaler);
    a_signaler = a_signaler || !rendues;
    bilans[factories::CODE_USINE] = bilan;
    Montre_bilan();
    if (!repete) {
        foundation::Ecrit_journal(bilan);
        if (a_signaler) platform::Affiche_message(bilan, QStringLiteral("MSG_recup_auto"));
    }
    BUT_recup->setEnabled(true);
    en_cours = false;
}

void Onglet_retours_usine::Montre_bilan() {
    // What the window shows belongs to the factory open: another's summary, which would read as
    // this one's, goes with its factory and comes back with it.
    if (auto* zlb = window()->findChild<QLabel*>(QStringLiteral("ZLB_recup_auto"))) {
        const QString bilan = bilans.value(factories::CODE_USINE);
        zlb->setText(bilan);
        zlb->setVisible(!bilan.isEmpty());
    }
}

void Onglet_retours_usine::Usine_ouverte() {
    Oublie_autre_usine();
    Montre_bilan();
    // The lines held for the user are the own database's from the moment they are held, whatever
    // the factory's source: after a restart, or once the factory was left, they show as soon as it
    // is opened again, not only once a retrieval has run. A base factory's are read again as kept
    // (the user accepted to lose what he had not posted when he left it): a batch settled meanwhile
    // on another workstation is no longer shown.
    const bool relues = Retenues_en_base() && !etat.erreurs.empty();
    if (relues) etat = {};
    if (etat.erreurs.empty() && etat.messages.isEmpty() && !Charge_lignes_retenues(etat) && !relues) return;
    // The opening hid the frames (and, for a factory retrieved automatically, the tab).
    Affiche();
    if (!etat.erreurs.empty()) Montre_onglet();
}

void Onglet_retours_usine::Montre_onglet(bool courant) {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* onglets = qobject_cast<QTabWidget*>(w)) {
            if (const int i = onglets->indexOf(this); i >= 0) foundation::Montre_onglet(onglets, i, true);
            if (courant) onglets->setCurrentWidget(this);
            return;
        }
}

}  // namespace production
