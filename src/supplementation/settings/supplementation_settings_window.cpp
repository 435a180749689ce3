/*
 * Edits the supplementation settings held in the shared record factories::usine. The constructor
 * builds the tabs, connects the handlers with Relie, then loads the record with Remplit; Valider
 * gathers the boxes into a Saisie_calculs_suppl, has it checked, and only then writes the record.
 * Widgets are mostly reached by object name rather than through members, so a name given in a tab
 * builder must match the one used in Relie, Remplit and Valider. The plant and management code
 * rules share the same methods, told apart by the flag gescom, which selects both the widget names
 * and the CUS or CGS fields.
 */
#include "supplementation/settings/supplementation_settings_window.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "factories/record/factory_record.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/text_input.h"
#include "platform/ui/messages.h"
#include "supplementation/settings/supplementation_settings.h"

namespace supplementation {

namespace {

using factories::usine;
using foundation::Coche;
using foundation::Format_saisie;
using foundation::Nom_element;
using foundation::Zone_saisie;

// Suffix that tells the twin widgets of the two rule pages apart: "FRA_methode" on the plant page,
// "FRA_methode_gescom" on the other. Nearly every name in the rule methods is built with it, so
// changing it here changes them all together.
QString S(bool gescom) { return gescom ? QStringLiteral("_gescom") : QString(); }

Zone_saisie* Boite(QWidget* parent, const QString& nom, int longueur, Format_saisie format = Format_saisie::Libre,
                   const QString& bulle = QString()) {
    auto* b = new Zone_saisie(parent, nom);
    b->Fixe_longueur_max(longueur);
    b->Fixe_format(format);
    if (!bulle.isEmpty()) b->setToolTip(bulle);
    return b;
}

// The parent matters beyond placement: Qt makes radio buttons with the same parent exclude one
// another. Each independent choice therefore needs a frame of its own, and k is the number by
// which the option is later found and, for several groups, the value stored.
QRadioButton* Option(QWidget* parent, const QString& nom, int k, const QString& libelle, QBoxLayout* disposition,
                     const QString& bulle = QString()) {
    auto* b = new QRadioButton(libelle, parent);
    b->setObjectName(Nom_element(nom, k));
    if (!bulle.isEmpty()) b->setToolTip(bulle);
    disposition->addWidget(b);
    return b;
}

// Selects the option `k` of the array `nom` as the program does (its handler runs).
template <typename F>
void Choisit(const F& trouve, const QString& nom, int k) {
    // A stored value for which no option exists is skipped, leaving the group as it was instead of
    // failing on a null pointer.
    if (auto* b = trouve(nom, k)) Coche(b, true);
}

}  // namespace

FRM_parametrage_calculs_suppl::FRM_parametrage_calculs_suppl(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_parametrage_calculs_suppl"));
    setModal(true);
    SST_suppl = new QTabWidget(this);
    SST_suppl->setObjectName(QStringLiteral("SST_suppl"));
    SST_suppl->addTab(Onglet_associations(), QStringLiteral("Associations"));
    SST_suppl->addTab(Onglet_etiquettes(), QStringLiteral("Etiquettes"));
    const auto boutons = foundation::Cree_valider_abandon(this);
    BUT_valider = boutons.valider;
    BUT_abandon = boutons.abandon;
    auto* fenetre = new QVBoxLayout(this);
    fenetre->addWidget(SST_suppl, 1);
    fenetre->addLayout(foundation::Rangee_boutons({BUT_valider, BUT_abandon}));
    fenetre->addSpacing(14);
    foundation::Ajoute_titre_forme(this);
    // Done before Remplit, which is the first to hide some of these fields according to the stored
    // settings.
    for (const char* nom : {"TXT_pourcentage_incorporation", "LBL_pourcentage_incorporation",
                            "TXT_nb_jours_avant_archivage", "LBL_nb_jours_avant_archivage", "SST_codes"})
        if (auto* w = C<QWidget>(QString::fromLatin1(nom))) foundation::Garde_place_cachee(w);
    // The order counts: handlers are connected before the record is loaded, so that the ticks set
    // by Remplit already show and hide the dependent fields. Both need the two tabs to be built.
    Relie();
    Remplit();
    // At least 900 wide, more if the contents ask for it. The height can stay fixed because the
    // tall rule pages scroll.
    resize(std::max(900, minimumSizeHint().width()), 600);
}

// Builds the general settings on the left and, on the right, the two rule pages inside SST_codes.
// It only creates and names the widgets; values and handlers come later.
QWidget* FRM_parametrage_calculs_suppl::Onglet_associations() {
    auto* page = new QWidget;
    auto* colonnes = new QHBoxLayout(page);
    auto* gauche = new QVBoxLayout;
    auto* mode = foundation::Cree_cadre(page, QStringLiteral("FRA_mode_calcul"),
                                        QStringLiteral("Mode des calcul des formules supplémentées"));
    auto* m = new QVBoxLayout(mode);
    // The numbers 0, 1 and 2 of these options are the very values kept in MODE_CALCUL_SUPPL, and
    // Verifie_calculs_suppl tests for 2. Reordering the options without renumbering is harmless,
    // renumbering them changes the meaning of stored settings.
    Option(mode, QStringLiteral("OPT_mode_calcul_supplementation"), 0,
           QStringLiteral("Aucun calcul, envoi de la formule à plus de 100 %"), m);
    Option(mode, QStringLiteral("OPT_mode_calcul_supplementation"), 1,
           QStringLiteral("Envoi de la formule à 100 %, tous les pourcentages sont recalculés"), m);
    Option(mode, QStringLiteral("OPT_mode_calcul_supplementation"), 2,
           QStringLiteral("Envoi de la formule à 100 %,la supplémentation est déduite des incorporations supérieures à "
                          "un certain %"),
           m);
    auto* pourcentage = new QHBoxLayout;
    auto* lp = new QLabel(QStringLiteral("% minimal d'incorporation :"), mode);
    lp->setObjectName(QStringLiteral("LBL_pourcentage_incorporation"));
    pourcentage->addWidget(lp);
    auto* bp = Boite(mode, QStringLiteral("TXT_pourcentage_incorporation"), 2, Format_saisie::Entier);
    // Only the upper limit is set on the box. The floor of 10 is applied at Valider: a refusal in
    // mode 2, a silent correction in the other modes.
    bp->Fixe_valeur_max(30);
    bp->setMaximumWidth(50);
    pourcentage->addWidget(bp);
    pourcentage->addStretch();
    m->addLayout(pourcentage);
    gauche->addWidget(mode);
    gauche->addWidget(foundation::Cree_case(
        page, QStringLiteral("CHK_formules_minerales"), QStringLiteral("Création de formules minrérales"),
        QStringLiteral(
            "Créer des formules minréales à partir de la commande blanche et des commandes de minéral associées")));
    auto* qir = foundation::Cree_case(page, QStringLiteral("CHK_tables_suppl_dans_QIR"),
                                      QStringLiteral("Tables de supplémentation dans QIR"));
    // Never shown, but still needed: Remplit ticks it from TABLES_SUPPL_DANS_QIR and Valider
    // writes the tick back, so the stored setting passes through the window unchanged.
    qir->hide();
    gauche->addWidget(qir);
    auto* archivage = new QHBoxLayout;
    archivage->addWidget(foundation::Cree_case(page, QStringLiteral("CHK_archivage"),
                                               QStringLiteral("Archivage automatique des formules supplémentées")));
    auto* lj = new QLabel(QStringLiteral("Nb jours :"), page);
    lj->setObjectName(QStringLiteral("LBL_nb_jours_avant_archivage"));
    archivage->addWidget(lj);
    auto* bj =
        Boite(page, QStringLiteral("TXT_nb_jours_avant_archivage"), 3, Format_saisie::Entier,
              QStringLiteral("Cette valeur indique le nombre de jours avant archivage d'une formule non mouvementée"));
    bj->Fixe_valeur_max(400);
    bj->setMaximumWidth(50);
    archivage->addWidget(bj);
    archivage->addStretch();
    gauche->addLayout(archivage);
    gauche->addWidget(foundation::Cree_case(page, QStringLiteral("CHK_pf_dans_suppl"),
                                            QStringLiteral("Les supplémentations peuvent contenir des PF")));
    auto* codes = foundation::Cree_cadre(page, QStringLiteral("FRA_codes_auto"),
                                         QStringLiteral("Gestion des codes usine des formules supplémentées"));
    auto* c = new QVBoxLayout(codes);
    c->addWidget(foundation::Cree_case(codes, QStringLiteral("CHK_attribution_auto_cus"),
                                       QStringLiteral("Code usine automatique")));
    c->addWidget(foundation::Cree_case(codes, QStringLiteral("CHK_attribution_auto_cgs"),
                                       QStringLiteral("Code gescom automatique")));
    gauche->addWidget(codes);
    gauche->addStretch();

    SST_codes = new QTabWidget(page);
    SST_codes->setObjectName(QStringLiteral("SST_codes"));
    // The rule pages scroll when the screen is too low for them.
    for (bool gescom : {false, true}) {
        // The loop adds the plant page first and the management page second. Codes_auto_cliques
        // shows and hides them by these positions, 0 and 1.
        auto* defilement = new QScrollArea(SST_codes);
        defilement->setWidgetResizable(true);
        defilement->setFrameShape(QFrame::NoFrame);
        QWidget* page = Onglet_regle(gescom);
        defilement->setWidget(page);
        // A scroll area does not widen itself to suit its page, so the page's own minimum width is
        // passed on; otherwise the rules could be cut off sideways in a narrow window.
        defilement->setMinimumWidth(page->minimumSizeHint().width() + 20);
        SST_codes->addTab(defilement, gescom ? QStringLiteral("Gescom") : QStringLiteral("Usine"));
    }
    colonnes->addLayout(gauche, 1);
    colonnes->addWidget(SST_codes, 1);
    return page;
}

// Builds one rule page; both have the same boxes under different names. Three naming schemes
// coexist and the loading and saving methods must follow them: most names end with S(gescom), the
// range and naming options end with the word "usine" or "gescom", and the length box is numbered 0
// or 1.
QWidget* FRM_parametrage_calculs_suppl::Onglet_regle(bool gescom) {
    const QString s = S(gescom);
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* methode = foundation::Cree_cadre(page, QStringLiteral("FRA_methode") + s,
                                           QStringLiteral("Méthode de calcul automatique du code"));
    auto* g = new QVBoxLayout(methode);
    // Creates rule box k and puts it straight into the main column. The numbers are fixed by
    // Regle_cliquee and Decharge_regle: 0 header, 1 base code, 2 separator, 3 supplementation
    // code.
    const auto regle = [&](int k, const QString& libelle) {
        auto* c = foundation::Cree_case(methode, Nom_element(QStringLiteral("CHK_calcul_code") + s, k), libelle);
        g->addWidget(c);
        return c;
    };
    // Builds the "whole or part" choice for the base code (k = 0) or the supplementation code (k =
    // 1). Options are numbered through both: for k = 1 the pair is 2 and 3, for the whole or
    // partial choice as well as for left or right.
    const auto complet_partiel = [&](int k) {
        auto* cadre = foundation::Cree_cadre(methode, Nom_element(QStringLiteral("FRA_complet_partiel") + s, k),
                                             QStringLiteral("Complet ou partiel"));
        auto* h = new QHBoxLayout(cadre);
        Option(cadre, QStringLiteral("OPT_complet_partiel") + s, 2 * k, QStringLiteral("Complet"), h);
        Option(cadre, QStringLiteral("OPT_complet_partiel") + s, 2 * k + 1, QStringLiteral("Partiel"), h);
        // A frame inside the frame, not just a row: its left and right options get another parent,
        // so choosing a side does not untick "Partiel" next to it.
        auto* decoupage = foundation::Cree_cadre(cadre, Nom_element(QStringLiteral("FRA_decoupage") + s, k),
                                                 QStringLiteral("Découpage"));
        auto* d = new QHBoxLayout(decoupage);
        d->addWidget(new QLabel(QStringLiteral("Nb car :"), decoupage));
        auto* nb =
            Boite(decoupage, Nom_element(QStringLiteral("TXT_nb_car_code_suppl") + s, k), 1, Format_saisie::Entier);
        nb->setMaximumWidth(30);
        d->addWidget(nb);
        Option(decoupage, QStringLiteral("OPT_car_suppl_position") + s, 2 * k, QStringLiteral("A gauche"), d);
        Option(decoupage, QStringLiteral("OPT_car_suppl_position") + s, 2 * k + 1, QStringLiteral("A droite"), d);
        h->addWidget(decoupage);
        h->addStretch();
        g->addWidget(cadre);
    };
    auto* entete = new QHBoxLayout;
    // regle(0, ...) has just placed the box in the column g; adding it to this row takes it out
    // again, since Qt keeps a widget in one layout at a time. The box and its text field thus
    // share a line. The separator below is handled the same way.
    entete->addWidget(regle(0, QStringLiteral("Commence par un en-tête")));
    entete->addWidget(Boite(methode, QStringLiteral("TXT_entete_suppl") + s, 2));
    entete->addStretch();
    g->addLayout(entete);
    regle(1, QStringLiteral("Contient le code usine ou gescom"));
    auto* usine_ou_gescom = foundation::Cree_cadre(methode, QStringLiteral("FRA_code_usine_ou_gescom") + s);
    auto* ug = new QHBoxLayout(usine_ou_gescom);
    Option(usine_ou_gescom, QStringLiteral("OPT_code_usine_ou_gescom") + s, 0, QStringLiteral("Code Usine"), ug);
    Option(usine_ou_gescom, QStringLiteral("OPT_code_usine_ou_gescom") + s, 1, QStringLiteral("Code Gescom"), ug);
    ug->addStretch();
    g->addWidget(usine_ou_gescom);
    complet_partiel(0);
    auto* separateur = new QHBoxLayout;
    g->addLayout(separateur);
    separateur->addWidget(regle(2, QStringLiteral("Contient un séparateur entre le code et la supplémentation")));
    separateur->addWidget(Boite(methode, QStringLiteral("TXT_separateur") + s, 2));
    separateur->addStretch();
    regle(3, QStringLiteral("Contient le code supplémentation"));
    complet_partiel(1);
    auto* longueur = foundation::Cree_cadre(methode, QStringLiteral("FRA_longueur") + s);
    auto* l = new QHBoxLayout(longueur);
    auto* ll = new QLabel(QStringLiteral("Longueur suffixe :"), longueur);
    ll->setObjectName(QStringLiteral("LBL_longueur_suffixe") + s);
    l->addWidget(ll);
    // One character, at most 8. The lower bound of 2 is not set here but enforced by Relie_regle
    // when the box loses the focus.
    auto* bl = Boite(longueur, Nom_element(QStringLiteral("TXT_longueur_suffixe"), gescom ? 1 : 0), 1,
                     Format_saisie::Entier, gescom ? QStringLiteral("Cette valeur vaut 2 ou 3 uniquement") : QString());
    bl->Fixe_valeur_max(8);
    bl->setMaximumWidth(30);
    l->addWidget(bl);
    l->addStretch();
    g->addWidget(longueur);
    v->addWidget(methode);
    auto* plage = foundation::Cree_cadre(
        page, QStringLiteral("FRA_plage") + s,
        gescom ? QStringLiteral("Plage des codes GESCOM") : QStringLiteral("Plage des codes usine"));
    auto* p = new QHBoxLayout(plage);
    const QString mot = gescom ? QStringLiteral("gescom") : QStringLiteral("usine");
    p->addWidget(new QLabel(QStringLiteral("Base :"), plage));
    // Eight digits at most, so the largest entry, 99999999, fits the 32-bit fields that
    // Decharge_regle writes.
    p->addWidget(Boite(plage, QStringLiteral("TXT_base_") + mot, 8, Format_saisie::Entier));
    p->addWidget(new QLabel(QStringLiteral("Plafond :"), plage));
    p->addWidget(Boite(plage, QStringLiteral("TXT_plafond_") + mot, 8, Format_saisie::Entier));
    v->addWidget(plage);
    auto* nom =
        foundation::Cree_cadre(page, QStringLiteral("FRA_attribution_nom") + s, QStringLiteral("Attribution du nom"));
    auto* n = new QHBoxLayout(nom);
    const QString tableau = QStringLiteral("OPT_attribution_nom_") + mot;
    // The option number is the stored MODE_ATTRIBUTION value of the page: 0 adds the
    // supplementation's code to the name, 1 its name, 2 adds nothing.
    Option(nom, tableau, 0, QStringLiteral("Nom + Code suppl."), n);
    Option(nom, tableau, 1, QStringLiteral("Nom + Nom suppl."), n);
    Option(nom, tableau, 2, QStringLiteral("Nom"), n);
    v->addWidget(nom);
    // The last box differs from page to page and exists once only. That is why Remplit and Valider
    // deal with CHK_art and CHK_nom_usine_base_sur_orben themselves, outside the rule methods
    // shared by both pages.
    if (gescom)
        v->addWidget(foundation::Cree_case(page, QStringLiteral("CHK_art"),
                                           QStringLiteral("La GESCOM gère ses propres formules supplémentées")));
    else
        v->addWidget(foundation::Cree_case(page, QStringLiteral("CHK_nom_usine_base_sur_orben"),
                                           QStringLiteral("Nom usine basé sur le nom ORBEN (GESCOM sinon)")));
    v->addStretch();
    return page;
}

// Builds the label settings. Four check boxes here each govern a frame of details, which Relie
// shows or hides; the contents of a hidden frame remain in its boxes and are still read at
// Valider.
QWidget* FRM_parametrage_calculs_suppl::Onglet_etiquettes() {
    auto* page = new QWidget;
    auto* colonnes = new QHBoxLayout(page);
    auto* gauche = new QVBoxLayout;
    gauche->addWidget(foundation::Cree_case(page, QStringLiteral("CHK_calcul_etiquettes_kelpo"),
                                            QStringLiteral("Etiquettes calculées par KELPO")));
    auto* tavlin = foundation::Cree_cadre(page, QStringLiteral("FRA_chemin_tavlin"));
    auto* t = new QFormLayout(tavlin);
    t->addRow(QStringLiteral("Chemin TAVLIN :"), Boite(tavlin, QStringLiteral("TXT_chemin_tavlin"), 0));
    gauche->addWidget(tavlin);
    auto* type = foundation::Cree_cadre(page, QStringLiteral("FRA_type_nom_etiquette"),
                                        QStringLiteral("Nom du fichier étiquette"));
    auto* tn = new QVBoxLayout(type);
    // As with the calculation mode, the option numbers 0 to 2 are what TYPE_NOM_ETIQUETTE stores.
    Option(type, QStringLiteral("OPT_type_nom_etiquette"), 0, QStringLiteral("CodeGBase\"+\"Code Suppl"), tn,
           QStringLiteral("On concatène le code gestion du produit de base et le code de la supplémentation séparés "
                          "par un \"+\""));
    Option(type, QStringLiteral("OPT_type_nom_etiquette"), 1, QStringLiteral("CodeG produit supplémenté"), tn,
           QStringLiteral("Le code de l'étiquette est le code gestion du produit obtenu"));
    Option(type, QStringLiteral("OPT_type_nom_etiquette"), 2, QStringLiteral("Les deux"), tn,
           QStringLiteral("Les deux étiquettes précédentes seront générées"));
    gauche->addWidget(type);
    auto* usine_suppl = new QFormLayout;
    usine_suppl->addRow(
        QStringLiteral("Code usine :"),
        Boite(page, QStringLiteral("TXT_code_usine_suppl"), 3, Format_saisie::Entier,
              QStringLiteral(
                  "Indiquez ici le code de l'usine qui est la réelle destinataire des étiquettes supplémentées")));
    gauche->addLayout(usine_suppl);
    gauche->addStretch();

    auto* droite = new QVBoxLayout;
    droite->addWidget(foundation::Cree_case(
        page, QStringLiteral("CHK_correspondance_suppl"), QStringLiteral("Correspondance de supplémentation"),
        QStringLiteral(
            "Cochez cette case s'il faut aller chercher le code des supplémentationsgrâce à une correspondance "
            "en Gescom")));
    auto* base = foundation::Cree_cadre(page, QStringLiteral("FRA_base_gescom"), QStringLiteral("BASE GESCOM"));
    auto* b = new QFormLayout(base);
    b->addRow(QStringLiteral("DSN  :"), Boite(base, QStringLiteral("TXT_dsn"), 30));
    b->addRow(QStringLiteral("BASE :"), Boite(base, QStringLiteral("TXT_base"), 20));
    b->addRow(QStringLiteral("UID :"), Boite(base, QStringLiteral("TXT_uid"), 20));
    b->addRow(QStringLiteral("PWD :"), Boite(base, QStringLiteral("TXT_pwd"), 20));
    b->addRow(QStringLiteral("Code orig. :"), Boite(base, QStringLiteral("TXT_code_site_orig_suppl"), 10));
    b->addRow(QStringLiteral("Code dest. :"), Boite(base, QStringLiteral("TXT_code_site_dest_suppl"), 10));
    droite->addWidget(base);
    droite->addWidget(foundation::Cree_case(page, QStringLiteral("CHK_etiquettes_sur_conditionnement"),
                                            QStringLiteral("Etiquettes par conditionnement")));
    auto* conditionnement = foundation::Cree_cadre(page, QStringLiteral("FRA_conditionnement"),
                                                   QStringLiteral("Indiquez les condtionnements"));
    auto* cc = new QVBoxLayout(conditionnement);
    // Blanks after the commas do no harm: Code_normalise removes them and puts the list in
    // capitals before it is stored.
    cc->addWidget(Boite(conditionnement, QStringLiteral("TXT_conditionnement"), 20, Format_saisie::Libre,
                        QStringLiteral("Saisissez les différentes valeurs séparées par des virgules")));
    droite->addWidget(conditionnement);
    droite->addWidget(foundation::Cree_case(page, QStringLiteral("CHK_etiquettes_sur_serv"),
                                            QStringLiteral("Etiquettes par champ \"SERV\"")));
    auto* serv =
        foundation::Cree_cadre(page, QStringLiteral("FRA_serv"), QStringLiteral("Indiquez les valeurs de \"SERV\""));
    auto* cs = new QVBoxLayout(serv);
    cs->addWidget(Boite(serv, QStringLiteral("TXT_serv"), 30));
    droite->addWidget(serv);
    droite->addStretch();
    colonnes->addLayout(gauche, 1);
    colonnes->addLayout(droite, 1);
    return page;
}

// Connects each choice to the fields that depend on it. It must run once only, after the tabs are
// built and before Remplit, whose ticks rely on these handlers.
void FRM_parametrage_calculs_suppl::Relie() {
    for (int k = 0; k < 3; ++k) {
        auto* b = C<QRadioButton>(QStringLiteral("OPT_mode_calcul_supplementation"), k);
        foundation::Sur_clic(b, [this, b, k] {
            // Only the option that is selected decides. Without this test, a run of the handler of
            // option 2 while it is unticked would bring the percentage box back.
            if (!b->isChecked()) return;
            C<QWidget>(QStringLiteral("TXT_pourcentage_incorporation"))->setVisible(k == 2);
            C<QWidget>(QStringLiteral("LBL_pourcentage_incorporation"))->setVisible(k == 2);
        });
    }
    // Makes a check box govern the visibility of the widgets named. The handler looks them up at
    // each click instead of keeping pointers.
    const auto montre = [this](const QString& boite, std::initializer_list<const char*> cibles) {
        auto* c = C<QCheckBox>(boite);
        // The names are copied because the handler outlives this call, whereas the array behind
        // the initializer_list ends with it.
        std::vector<QString> noms;
        for (const char* n : cibles) noms.push_back(QString::fromLatin1(n));
        foundation::Sur_clic(c, [this, c, noms] {
            for (const QString& n : noms) C<QWidget>(n)->setVisible(c->isChecked());
        });
    };
    montre(QStringLiteral("CHK_archivage"), {"TXT_nb_jours_avant_archivage", "LBL_nb_jours_avant_archivage"});
    montre(QStringLiteral("CHK_calcul_etiquettes_kelpo"), {"FRA_chemin_tavlin"});
    montre(QStringLiteral("CHK_correspondance_suppl"), {"FRA_base_gescom"});
    montre(QStringLiteral("CHK_etiquettes_sur_conditionnement"), {"FRA_conditionnement"});
    montre(QStringLiteral("CHK_etiquettes_sur_serv"), {"FRA_serv"});
    // Both boxes share one handler, since whether SST_codes shows at all depends on the two ticks
    // together.
    for (const char* nom : {"CHK_attribution_auto_cus", "CHK_attribution_auto_cgs"})
        foundation::Sur_clic(C<QCheckBox>(QString::fromLatin1(nom)), [this] { Codes_auto_cliques(); });
    auto* art = C<QCheckBox>(QStringLiteral("CHK_art"));
    // Ticking CHK_art changes no visibility: it only rewords the title of the management rules,
    // which then apply to the remaining codes.
    foundation::Sur_clic(art, [this, art] {
        C<QGroupBox>(QStringLiteral("FRA_methode_gescom"))
            ->setTitle(art->isChecked() ? QStringLiteral("Méthode de calcul automatique du code pour les autres")
                                        : QStringLiteral("Méthode de calcul automatique du code"));
    });
    Relie_regle(false);
    Relie_regle(true);
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { reject(); });
}

// Connects the handlers of one rule page. The flag gescom is captured by value, so each page's
// handlers act on that page alone.
void FRM_parametrage_calculs_suppl::Relie_regle(bool gescom) {
    const QString s = S(gescom);
    for (int k = 0; k < 4; ++k)
        foundation::Sur_clic(C<QCheckBox>(QStringLiteral("CHK_calcul_code") + s, k),
                             [this, gescom] { Regle_cliquee(gescom); });
    // Both options of a pair lead to the same call, with k naming the pair: options 2 and 3 give
    // Partiel_choisi k = 1.
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            foundation::Sur_clic(C<QRadioButton>(QStringLiteral("OPT_complet_partiel") + s, 2 * k + j),
                                 [this, gescom, k] { Partiel_choisi(gescom, k); });
    auto* longueur = C<Zone_saisie>(QStringLiteral("TXT_longueur_suffixe"), gescom ? 1 : 0);
    // Corrects the length on leaving the box rather than during typing. An empty box, "0" and "1"
    // all read as less than 2 and become "2", with a beep to draw attention to the change.
    connect(longueur, &Zone_saisie::Focus_perdu, this, [longueur] {
        if (longueur->Texte().toInt() < 2) {
            QApplication::beep();
            longueur->Fixe_texte(QStringLiteral("2"));
        }
    });
}

// Recomputes the whole page from the four rule boxes rather than from the one clicked, so it can
// be called at any time and always gives a consistent layout. Example: with boxes 1 and 3 ticked,
// the range, the header field and the separator field are hidden, the choice of base code and both
// "whole or part" frames are shown, and the length is hidden.
void FRM_parametrage_calculs_suppl::Regle_cliquee(bool gescom) {
    const QString s = S(gescom);
    bool coches[4];
    for (int k = 0; k < 4; ++k) coches[k] = C<QCheckBox>(QStringLiteral("CHK_calcul_code") + s, k)->isChecked();
    // With no rule ticked the code is a plain number taken from the range, hence the range frame
    // and the other caption for the length.
    const bool aucune = !coches[0] && !coches[1] && !coches[2] && !coches[3];
    C<QWidget>(QStringLiteral("FRA_plage") + s)->setVisible(aucune);
    C<QLabel>(QStringLiteral("LBL_longueur_suffixe") + s)->setText(Libelle_longueur(aucune));
    C<QWidget>(QStringLiteral("TXT_entete_suppl") + s)->setVisible(coches[0]);
    C<QWidget>(QStringLiteral("FRA_code_usine_ou_gescom") + s)->setVisible(coches[1]);
    C<QWidget>(QStringLiteral("FRA_complet_partiel") + s, 0)->setVisible(coches[1]);
    C<QWidget>(QStringLiteral("TXT_separateur") + s)->setVisible(coches[2]);
    C<QWidget>(QStringLiteral("FRA_complet_partiel") + s, 1)->setVisible(coches[3]);
    // The length is asked for only while the supplementation code is not part of the code built.
    C<QWidget>(QStringLiteral("FRA_longueur") + s)->setVisible(!coches[3]);
}

// Shows the split fields of pair k when "Partiel" is chosen. Only the odd option, 2k + 1, is read:
// since the pair is exclusive, its state is enough whichever of the two was clicked.
void FRM_parametrage_calculs_suppl::Partiel_choisi(bool gescom, int k) {
    const QString s = S(gescom);
    C<QWidget>(QStringLiteral("FRA_decoupage") + s, k)
        ->setVisible(C<QRadioButton>(QStringLiteral("OPT_complet_partiel") + s, 2 * k + 1)->isChecked());
}

// Shows a rule page for each code that is assigned automatically. With only the management box
// ticked, position 0 is hidden and position 1 shown; with neither, the whole tab widget
// disappears.
void FRM_parametrage_calculs_suppl::Codes_auto_cliques() {
    const bool cus = C<QCheckBox>(QStringLiteral("CHK_attribution_auto_cus"))->isChecked();
    const bool cgs = C<QCheckBox>(QStringLiteral("CHK_attribution_auto_cgs"))->isChecked();
    SST_codes->setVisible(cus || cgs);
    SST_codes->setTabVisible(0, cus);
    SST_codes->setTabVisible(1, cgs);
}

// Loads one rule page from the record, the reverse of Decharge_regle: a field added to one must be
// added to the other, for both the CUS and the CGS side.
void FRM_parametrage_calculs_suppl::Remplit_regle(bool gescom) {
    const QString s = S(gescom);
    const auto trouve = [this](const QString& nom, int k) { return C<QRadioButton>(nom, k); };
    const QString entete = gescom ? usine.ENTETE_CGS : usine.ENTETE_CUS;
    const QString separateur = gescom ? usine.SEPARATEUR_CGS : usine.SEPARATEUR_CUS;
    const int nb_code = gescom ? usine.NB_CAR_CODE_DANS_CGS : usine.NB_CAR_CODE_DANS_CUS;
    const int nb_suppl = gescom ? usine.NB_CAR_SUPPL_DANS_CGS : usine.NB_CAR_SUPPL_DANS_CUS;
    C<Zone_saisie>(QStringLiteral("TXT_entete_suppl") + s)->Fixe_texte(entete);
    C<Zone_saisie>(QStringLiteral("TXT_separateur") + s)->Fixe_texte(separateur);
    // The record has no flag for the header or the separator: a non-empty text means the rule is
    // on. A box ticked with its text left empty is therefore unticked when the window is next
    // opened.
    Coche(C<QCheckBox>(QStringLiteral("CHK_calcul_code") + s, 0), !entete.isEmpty());
    Coche(C<QCheckBox>(QStringLiteral("CHK_calcul_code") + s, 1), gescom ? usine.CODE_DANS_CGS : usine.CODE_DANS_CUS);
    Coche(C<QCheckBox>(QStringLiteral("CHK_calcul_code") + s, 2), !separateur.isEmpty());
    Coche(C<QCheckBox>(QStringLiteral("CHK_calcul_code") + s, 3),
          gescom ? usine.CODE_SUPPL_DANS_CGS : usine.CODE_SUPPL_DANS_CUS);
    // Called directly as well, so the layout is right even if none of the four ticks above changed
    // and no handler ran.
    Regle_cliquee(gescom);
    Choisit(trouve, QStringLiteral("OPT_code_usine_ou_gescom") + s,
            (gescom ? usine.CODE_USINE_DANS_CGS : usine.CODE_USINE_DANS_CUS) ? 0 : 1);
    // A character count of 0 stands for the whole code. With a count of 3 for the base code,
    // option 1 ("Partiel") is selected and the box below shows 3; the supplementation code uses
    // options 2 and 3 in the same way.
    Choisit(trouve, QStringLiteral("OPT_complet_partiel") + s, nb_code != 0 ? 1 : 0);
    Choisit(trouve, QStringLiteral("OPT_complet_partiel") + s, nb_suppl != 0 ? 3 : 2);
    C<Zone_saisie>(QStringLiteral("TXT_nb_car_code_suppl") + s, 0)->Fixe_texte(QString::number(nb_code));
    C<Zone_saisie>(QStringLiteral("TXT_nb_car_code_suppl") + s, 1)->Fixe_texte(QString::number(nb_suppl));
    // Left is the even option of each pair, right the odd one: 0 and 1 for the base code, 2 and 3
    // for the supplementation code.
    Choisit(trouve, QStringLiteral("OPT_car_suppl_position") + s,
            (gescom ? usine.GAUCHE_CODE_DANS_CGS : usine.GAUCHE_CODE_DANS_CUS) ? 0 : 1);
    Choisit(trouve, QStringLiteral("OPT_car_suppl_position") + s,
            (gescom ? usine.GAUCHE_SUPPL_DANS_CGS : usine.GAUCHE_SUPPL_DANS_CUS) ? 2 : 3);
    C<Zone_saisie>(QStringLiteral("TXT_longueur_suffixe"), gescom ? 1 : 0)
        ->Fixe_texte(QString::number(gescom ? usine.LONGUEUR_SUFFIXE_CGS : usine.LONGUEUR_SUFFIXE_CUS));
    const QString mot = gescom ? QStringLiteral("gescom") : QStringLiteral("usine");
    C<Zone_saisie>(QStringLiteral("TXT_base_") + mot)
        ->Fixe_texte(QString::number(gescom ? usine.BASE_CGS : usine.BASE_CUS));
    C<Zone_saisie>(QStringLiteral("TXT_plafond_") + mot)
        ->Fixe_texte(QString::number(gescom ? usine.PLAFOND_CGS : usine.PLAFOND_CUS));
    Choisit(trouve, QStringLiteral("OPT_attribution_nom_") + mot,
            gescom ? usine.MODE_ATTRIBUTION_NGS : usine.MODE_ATTRIBUTION_NUS);
}

// Copies the record into the widgets. Wherever a tick governs other fields, their visibility is
// also set directly from the record: the box may already be in the wanted state, and the display
// must not depend on its handler having run.
void FRM_parametrage_calculs_suppl::Remplit() {
    const auto trouve = [this](const QString& nom, int k) { return C<QRadioButton>(nom, k); };
    const auto coche = [this](const char* nom, bool v) { Coche(C<QCheckBox>(QString::fromLatin1(nom)), v); };
    const auto texte = [this](const char* nom, const QString& v) {
        C<Zone_saisie>(QString::fromLatin1(nom))->Fixe_texte(v);
    };
    Choisit(trouve, QStringLiteral("OPT_mode_calcul_supplementation"), usine.MODE_CALCUL_SUPPL);
    // A stored mode outside 0 to 2 selects no option, so no handler runs to hide the percentage
    // fields; they are hidden here instead.
    if (usine.MODE_CALCUL_SUPPL < 0 || usine.MODE_CALCUL_SUPPL > 2) {
        C<QWidget>(QStringLiteral("TXT_pourcentage_incorporation"))->hide();
        C<QWidget>(QStringLiteral("LBL_pourcentage_incorporation"))->hide();
    }
    texte("TXT_pourcentage_incorporation", QString::number(usine.POURCENTAGE_INCORPORATION));
    coche("CHK_formules_minerales", usine.CREATION_FORMULE_MINERALE);
    coche("CHK_tables_suppl_dans_QIR", usine.TABLES_SUPPL_DANS_QIR);
    // One number holds both the choice and the delay: 0 means no archiving, anything else is the
    // number of days.
    coche("CHK_archivage", usine.ARCHIVAGE_FORM_SUPPL != 0);
    C<QWidget>(QStringLiteral("TXT_nb_jours_avant_archivage"))->setVisible(usine.ARCHIVAGE_FORM_SUPPL != 0);
    C<QWidget>(QStringLiteral("LBL_nb_jours_avant_archivage"))->setVisible(usine.ARCHIVAGE_FORM_SUPPL != 0);
    texte("TXT_nb_jours_avant_archivage", QString::number(usine.ARCHIVAGE_FORM_SUPPL));
    coche("CHK_pf_dans_suppl", usine.PF_DANS_SUPPL);
    // The record stores the opposite of what the box says: manual assignment there, automatic
    // assignment here. Valider inverts it again.
    coche("CHK_attribution_auto_cus", !usine.ATTRIBUTION_MANUELLE_CUS);
    coche("CHK_attribution_auto_cgs", !usine.ATTRIBUTION_MANUELLE_CGS);
    // Settles which rule pages are visible even when the two ticks above changed nothing.
    Codes_auto_cliques();
    Remplit_regle(false);
    Remplit_regle(true);
    coche("CHK_nom_usine_base_sur_orben", usine.NOM_USINE_BASE_SUR_ORBEN);
    coche("CHK_art", usine.CODE_FORM_SUPPL_EGAL_ART);
    coche("CHK_calcul_etiquettes_kelpo", usine.CALCUL_ETIQ_KELPO);
    C<QWidget>(QStringLiteral("FRA_chemin_tavlin"))->setVisible(usine.CALCUL_ETIQ_KELPO);
    texte("TXT_chemin_tavlin", usine.CHEMIN_TAVLIN);
    Choisit(trouve, QStringLiteral("OPT_type_nom_etiquette"), usine.TYPE_NOM_ETIQUETTE);
    coche("CHK_correspondance_suppl", usine.CORRESPONDANCE_SUPPL);
    C<QWidget>(QStringLiteral("FRA_base_gescom"))->setVisible(usine.CORRESPONDANCE_SUPPL);
    texte("TXT_dsn", usine.DSN_GESCOM);
    texte("TXT_base", usine.BASE_GESCOM);
    texte("TXT_uid", usine.UID_GESCOM);
    texte("TXT_pwd", usine.PWD_GESCOM);
    texte("TXT_code_usine_suppl", usine.CODE_USINE_SUPPL);
    texte("TXT_code_site_orig_suppl", usine.CODE_SITE_ORIG_SUPPL);
    texte("TXT_code_site_dest_suppl", usine.CODE_SITE_DEST_SUPPL);
    coche("CHK_etiquettes_sur_conditionnement", usine.ETIQUETTES_SUR_CONDITIONNEMENT);
    C<QWidget>(QStringLiteral("FRA_conditionnement"))->setVisible(usine.ETIQUETTES_SUR_CONDITIONNEMENT);
    texte("TXT_conditionnement", usine.CONDITIONNEMENT_ETIQUETTES);
    coche("CHK_etiquettes_sur_serv", usine.ETIQUETTES_SUR_SERV);
    C<QWidget>(QStringLiteral("FRA_serv"))->setVisible(usine.ETIQUETTES_SUR_SERV);
    texte("TXT_serv", usine.SERV_ETIQUETTES);
}

// Writes one rule page into the record without any check of its own, so Valider calls it only once
// the entry has been accepted. Choices in hidden frames are stored too and are found again when
// their rule is ticked later; only the header and separator texts are dropped when their box is
// unticked.
void FRM_parametrage_calculs_suppl::Decharge_regle(bool gescom) {
    const QString s = S(gescom);
    const auto coche = [this, &s](int k) {
        return C<QCheckBox>(QStringLiteral("CHK_calcul_code") + s, k)->isChecked();
    };
    const auto option = [this, &s](const QString& nom, int k) { return C<QRadioButton>(nom + s, k)->isChecked(); };
    const auto nombre = [this](const QString& nom) { return C<Zone_saisie>(nom)->Texte().trimmed().toLongLong(); };
    const QString entete = coche(0) ? C<Zone_saisie>(QStringLiteral("TXT_entete_suppl") + s)->Texte() : QString();
    const QString separateur = coche(2) ? C<Zone_saisie>(QStringLiteral("TXT_separateur") + s)->Texte() : QString();
    // "Complet" gives 0 whatever number is still in the hidden box. "Partiel" with an empty box or
    // 0 also gives 0, and so comes back as "Complet" at the next loading.
    const auto nb_car = [&](int k) {
        return option(QStringLiteral("OPT_complet_partiel"), 2 * k)
                   ? int16_t(0)
                   : int16_t(
                         C<Zone_saisie>(Nom_element(QStringLiteral("TXT_nb_car_code_suppl") + s, k))->Texte().toInt());
    };
    const int16_t longueur =
        int16_t(C<Zone_saisie>(QStringLiteral("TXT_longueur_suffixe"), gescom ? 1 : 0)->Texte().toInt());
    const QString mot = gescom ? QStringLiteral("gescom") : QStringLiteral("usine");
    // Stays 0 if no option is selected, which happens when the stored value was outside 0 to 2.
    int16_t nom = 0;
    for (int k = 0; k < 3; ++k)
        if (C<QRadioButton>(QStringLiteral("OPT_attribution_nom_") + mot, k)->isChecked()) nom = int16_t(k);
    // The two branches must remain field for field alike. In both, options 0 and 2 of the position
    // group are the "A gauche" buttons of the base code and of the supplementation code.
    if (gescom) {
        usine.ENTETE_CGS = entete;
        usine.CODE_DANS_CGS = coche(1);
        usine.CODE_USINE_DANS_CGS = option(QStringLiteral("OPT_code_usine_ou_gescom"), 0);
        usine.NB_CAR_CODE_DANS_CGS = nb_car(0);
        usine.GAUCHE_CODE_DANS_CGS = option(QStringLiteral("OPT_car_suppl_position"), 0);
        usine.SEPARATEUR_CGS = separateur;
        usine.CODE_SUPPL_DANS_CGS = coche(3);
        usine.NB_CAR_SUPPL_DANS_CGS = nb_car(1);
        usine.GAUCHE_SUPPL_DANS_CGS = option(QStringLiteral("OPT_car_suppl_position"), 2);
        usine.LONGUEUR_SUFFIXE_CGS = longueur;
        usine.BASE_CGS = int32_t(nombre(QStringLiteral("TXT_base_gescom")));
        usine.PLAFOND_CGS = int32_t(nombre(QStringLiteral("TXT_plafond_gescom")));
        usine.MODE_ATTRIBUTION_NGS = nom;
    } else {
        usine.ENTETE_CUS = entete;
        usine.CODE_DANS_CUS = coche(1);
        usine.CODE_USINE_DANS_CUS = option(QStringLiteral("OPT_code_usine_ou_gescom"), 0);
        usine.NB_CAR_CODE_DANS_CUS = nb_car(0);
        usine.GAUCHE_CODE_DANS_CUS = option(QStringLiteral("OPT_car_suppl_position"), 0);
        usine.SEPARATEUR_CUS = separateur;
        usine.CODE_SUPPL_DANS_CUS = coche(3);
        usine.NB_CAR_SUPPL_DANS_CUS = nb_car(1);
        usine.GAUCHE_SUPPL_DANS_CUS = option(QStringLiteral("OPT_car_suppl_position"), 2);
        usine.LONGUEUR_SUFFIXE_CUS = longueur;
        usine.BASE_CUS = int32_t(nombre(QStringLiteral("TXT_base_usine")));
        usine.PLAFOND_CUS = int32_t(nombre(QStringLiteral("TXT_plafond_usine")));
        usine.MODE_ATTRIBUTION_NUS = nom;
    }
}

// Works in three steps: gather the entry, have it checked and normalised, then write the record
// and close. Nothing in usine changes before the check has passed, so a refusal leaves the
// settings as they were and the window open. Returns true only once the record is written.
bool FRM_parametrage_calculs_suppl::Valider() {
    const auto boite = [this](const char* nom) { return C<Zone_saisie>(QString::fromLatin1(nom)); };
    const auto coche = [this](const char* nom) { return C<QCheckBox>(QString::fromLatin1(nom))->isChecked(); };
    // mode_calcul starts at 0, so an entry with no mode selected is treated as "no calculation".
    Saisie_calculs_suppl s;
    for (int k = 0; k < 3; ++k)
        if (C<QRadioButton>(QStringLiteral("OPT_mode_calcul_supplementation"), k)->isChecked()) s.mode_calcul = k;
    s.pourcentage_incorporation = boite("TXT_pourcentage_incorporation")->Texte();
    s.calcul_kelpo = coche("CHK_calcul_etiquettes_kelpo");
    s.chemin_tavlin = boite("TXT_chemin_tavlin")->Texte();
    s.correspondance = coche("CHK_correspondance_suppl");
    s.dsn = boite("TXT_dsn")->Texte();
    s.base = boite("TXT_base")->Texte();
    s.uid = boite("TXT_uid")->Texte();
    s.pwd = boite("TXT_pwd")->Texte();
    s.code_site_orig = boite("TXT_code_site_orig_suppl")->Texte();
    s.code_site_dest = boite("TXT_code_site_dest_suppl")->Texte();
    s.sur_conditionnement = coche("CHK_etiquettes_sur_conditionnement");
    s.conditionnement = boite("TXT_conditionnement")->Texte();
    s.sur_serv = coche("CHK_etiquettes_sur_serv");
    s.serv = boite("TXT_serv")->Texte();
    s.code_usine_suppl = boite("TXT_code_usine_suppl")->Texte();
    // May write and delete a test file in the exchange folder, and changes s in place: from here
    // on s, not the boxes, holds the values to store for the fields it carries.
    const auto refus = Verifie_calculs_suppl(s);
    // The boxes show what was normalised, refused or not.
    boite("TXT_dsn")->Fixe_texte(s.dsn);
    // The path is not among the boxes refreshed; its completed form, with the final separator,
    // goes only into the record.
    boite("TXT_base")->Fixe_texte(s.base);
    boite("TXT_uid")->Fixe_texte(s.uid);
    boite("TXT_pwd")->Fixe_texte(s.pwd);
    boite("TXT_code_site_orig_suppl")->Fixe_texte(s.code_site_orig);
    boite("TXT_code_site_dest_suppl")->Fixe_texte(s.code_site_dest);
    boite("TXT_conditionnement")->Fixe_texte(s.conditionnement);
    boite("TXT_serv")->Fixe_texte(s.serv);
    if (refus) {
        platform::MsgBox(*refus, platform::Boutons::Ok, platform::Icone::Exclamation);
        return false;
    }
    usine.MODE_CALCUL_SUPPL = int16_t(s.mode_calcul);
    // Raises to 10 what modes 0 and 1 let through unchecked, so the stored percentage is never
    // below the minimum.
    usine.POURCENTAGE_INCORPORATION = int16_t(Pourcentage_incorporation_stocke(s.pourcentage_incorporation));
    usine.CREATION_FORMULE_MINERALE = coche("CHK_formules_minerales");
    usine.TABLES_SUPPL_DANS_QIR = coche("CHK_tables_suppl_dans_QIR");
    // Unticking stores 0 and forgets the number of days. A ticked box with 0 or nothing typed
    // stores 0 as well, which Remplit reads as no archiving.
    usine.ARCHIVAGE_FORM_SUPPL =
        int16_t(coche("CHK_archivage") ? boite("TXT_nb_jours_avant_archivage")->Texte().toInt() : 0);
    usine.PF_DANS_SUPPL = coche("CHK_pf_dans_suppl");
    usine.ATTRIBUTION_MANUELLE_CUS = !coche("CHK_attribution_auto_cus");
    usine.ATTRIBUTION_MANUELLE_CGS = !coche("CHK_attribution_auto_cgs");
    Decharge_regle(false);
    Decharge_regle(true);
    usine.NOM_USINE_BASE_SUR_ORBEN = coche("CHK_nom_usine_base_sur_orben");
    usine.CODE_FORM_SUPPL_EGAL_ART = coche("CHK_art");
    usine.CALCUL_ETIQ_KELPO = s.calcul_kelpo;
    // The path was checked and completed only if the platform computes the labels; otherwise it is
    // kept exactly as typed, without any test of the folder.
    usine.CHEMIN_TAVLIN = s.calcul_kelpo ? s.chemin_tavlin : boite("TXT_chemin_tavlin")->Texte();
    // Unlike the calculation mode, a group with no option selected leaves the stored value alone.
    for (int k = 0; k < 3; ++k)
        if (C<QRadioButton>(QStringLiteral("OPT_type_nom_etiquette"), k)->isChecked())
            usine.TYPE_NOM_ETIQUETTE = int16_t(k);
    usine.CORRESPONDANCE_SUPPL = s.correspondance;
    usine.DSN_GESCOM = s.dsn;
    usine.BASE_GESCOM = s.base;
    usine.UID_GESCOM = s.uid;
    usine.PWD_GESCOM = s.pwd;
    // Verifie_calculs_suppl trims this code only for its own test and leaves the field as typed,
    // so it is trimmed again here.
    usine.CODE_USINE_SUPPL = s.code_usine_suppl.trimmed();
    usine.CODE_SITE_ORIG_SUPPL = s.code_site_orig;
    usine.CODE_SITE_DEST_SUPPL = s.code_site_dest;
    usine.ETIQUETTES_SUR_CONDITIONNEMENT = s.sur_conditionnement;
    usine.CONDITIONNEMENT_ETIQUETTES = s.conditionnement;
    usine.ETIQUETTES_SUR_SERV = s.sur_serv;
    usine.SERV_ETIQUETTES = s.serv;
    // Last on purpose: a caller that sees the dialog accepted finds the record complete.
    accept();
    return true;
}

// BUT_abandon, Escape and the window's close button all arrive here, so none of them leaves
// without the question. Any answer other than Oui keeps the window open. Nothing has to be undone,
// because only Valider writes to the record.
void FRM_parametrage_calculs_suppl::reject() {
    if (platform::MsgBox(QStringLiteral("Voulez-vous abandonner les éventuelles modifications apportées au "
                                        "paramétrage de l'envoi des étiquettes ?"),
                         platform::Boutons::OuiNon) != platform::Reponse::Oui)
        return;
    // The base class version really closes the dialog; a plain reject() would ask the question
    // again.
    QDialog::reject();
}

}  // namespace supplementation
