// The factory editor's controls and their layout: the header, the 15 tabs and the bottom buttons.
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "factories/editor/editor_rules.h"
#include "factories/editor/factory_editor_window.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/file_lists.h"

namespace factories {

namespace {

using foundation::Format_saisie;
using foundation::Nom_element;
using foundation::Zone_saisie;

// A negative k stands for a control that exists once and keeps its plain name. From 0 upwards the
// name comes from Nom_element, which Remplit_listes also calls to reach the same control, so both
// sides have to agree on the name and the number.
QString N(const QString& nom, int k) { return k < 0 ? nom : Nom_element(nom, k); }

// Creates a text box with no parent; the layout it is later added to gives it one, and with it an
// owner. The length, format and maximum are handed to Zone_saisie as they come, so a caller that
// leaves them out passes 0, Libre and 0. TXT_code_orben, for example, passes 5 characters, whole
// numbers and 99999.
Zone_saisie* Boite(const QString& nom, int k = -1, int longueur = 0, Format_saisie format = Format_saisie::Libre,
                   double maximum = 0) {
    auto* b = new Zone_saisie(nullptr, N(nom, k));
    // A box that exists once has k at -1, which is no index, so the setter is skipped for it.
    if (k >= 0) b->Fixe_indice(k);
    b->Fixe_longueur_max(longueur);
    b->Fixe_format(format);
    b->Fixe_valeur_max(maximum);
    return b;
}

QCheckBox* Case(const QString& nom, const QString& libelle, int k = -1) {
    auto* c = new QCheckBox(libelle);
    c->setObjectName(N(nom, k));
    return c;
}

// Qt makes radio buttons that share a parent widget mutually exclusive. The parent comes from the
// layout the button is added to, so the frame around a set of options decides which of them switch
// each other off; the name and index play no part in that.
QRadioButton* Option(const QString& nom, const QString& libelle, int k = -1) {
    auto* o = new QRadioButton(libelle);
    o->setObjectName(N(nom, k));
    return o;
}

// An untitled frame is made flat because it serves to hold controls together under one name, not
// to show a heading. Such a frame can be shown, hidden or disabled as a whole, and it bounds the
// radio buttons placed directly inside it.
QGroupBox* Cadre(const QString& nom, const QString& titre, int k = -1) {
    auto* c = new QGroupBox(titre);
    c->setObjectName(N(nom, k));
    if (titre.isEmpty()) c->setFlat(true);
    return c;
}

// Lists accept typed text unless saisie is false, in which case the user can pick nothing but an
// existing item. The list is empty on return; those with fixed contents are filled by
// Remplit_listes.
QComboBox* Liste(const QString& nom, int k = -1, bool saisie = true) {
    auto* l = new QComboBox;
    l->setObjectName(N(nom, k));
    l->setEditable(saisie);
    return l;
}

QLabel* Etiquette(const QString& texte, const QString& nom = QString()) {
    auto* l = new QLabel(texte);
    // Labels that stay as they are get no object name; a name is given to those that must be found
    // again later.
    if (!nom.isEmpty()) l->setObjectName(nom);
    return l;
}

QPushButton* Bouton(const QString& nom, const QString& libelle) {
    auto* b = new QPushButton(libelle);
    b->setObjectName(nom);
    // Push buttons in a Qt dialog are auto-default unless told otherwise, and Enter could then
    // press one of them, such as a delete or copy button, while the user is merely filling in a
    // field.
    b->setAutoDefault(false);
    return b;
}

// A page of the tab control: a scrolled column of areas.
QWidget* Page(const std::vector<QWidget*>& gauche, const std::vector<QWidget*>& droite = {}) {
    auto* contenu = new QWidget;
    auto* grille = new QHBoxLayout(contenu);
    for (const auto* colonne : {&gauche, &droite}) {
        // An empty column is left out altogether. Were its layout added, its stretch of 1 would
        // take half the width and a page given just a left column would be squeezed into the other
        // half.
        if (colonne->empty()) continue;
        auto* v = new QVBoxLayout;
        for (QWidget* w : *colonne) v->addWidget(w);
        // The stretch at the bottom takes the spare height, so the areas stay packed at the top
        // instead of spreading over the page.
        v->addStretch();
        grille->addLayout(v, 1);
    }
    auto* defile = new QScrollArea;
    defile->setWidget(contenu);
    // Lets the contents follow the width of the visible area. Without it the page would keep its
    // preferred size and leave a blank margin in a wide window. Scroll bars appear once the
    // contents can shrink no further.
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    return defile;
}

// Installs the form on the given widget and lets the fields grow to the available width, whatever
// growth policy the platform's style would choose by itself.
QFormLayout* Formulaire(QWidget* parent) {
    auto* f = new QFormLayout(parent);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return f;
}

}  // namespace

// Builds the whole dialog once. The order matters: the tabs must exist before the size is worked
// out, because the width of their row enters into it, and Remplit_listes comes last because it
// looks up combo boxes that Construit_entete and Construit_onglets have created.
void FRM_ajout_usine::Construit() {
    setObjectName(QStringLiteral("FRM_ajout_usine"));
    setWindowTitle(QStringLiteral("Ajout/Modif usine"));
    setModal(true);

    SST_param = new QTabWidget;
    SST_param->setObjectName(QStringLiteral("SST_param"));
    // The row of tabs scrolls rather than widening the window past a laptop's screen.
    SST_param->setUsesScrollButtons(true);
    Construit_onglets();

    // The structured binding declares new local names and cannot assign to members, hence the two
    // copies that follow.
    const auto [valider, abandon] = foundation::Cree_valider_abandon(this);
    BUT_valider = valider;
    BUT_abandon = abandon;
    auto* boutons = foundation::Rangee_boutons({BUT_valider, BUT_abandon});

    auto* fenetre = new QVBoxLayout(this);
    fenetre->addWidget(Construit_entete());
    fenetre->addWidget(
        Case(QStringLiteral("CHK_envoi_simultane"), QStringLiteral("Envoi simultané des étiquettes et des formules")));
    // The tab control is the one row with a stretch factor, so extra height goes to the tabs while
    // the header and the buttons keep theirs.
    fenetre->addWidget(SST_param, 1);
    fenetre->addLayout(boutons);
    fenetre->addSpacing(14);
    // As large as it was designed and as wide as its row of tabs, but never beyond the screen, its
    // frame and the desktop's panels included: the tab pages scroll.
    QSize taille =
        minimumSizeHint().expandedTo(QSize(std::max(1180, SST_param->tabBar()->sizeHint().width() + 40), 860));
    // Suppose the tab row is 1500 wide and the contents need less than that: the wanted size is
    // 1540 x 860. On a screen with 1366 x 728 available the bound is 1346 x 648, and that becomes
    // the size. With no screen known, the wanted size stands.
    if (const QScreen* ecran = screen()) taille = taille.boundedTo(ecran->availableGeometry().size() - QSize(20, 80));
    resize(taille);
    foundation::Tient_dans_l_ecran(this);
    foundation::Ajoute_titre_forme(this);
    Remplit_listes();
}

// Builds the part above the tabs as three columns: the factory's identity, its operating mode, and
// the sending and copying options. The widget is returned without a parent, and the layout in
// Construit adopts it.
QWidget* FRM_ajout_usine::Construit_entete() {
    auto* usine = Cadre(QStringLiteral("FRA_usine"), QStringLiteral("Usine"));
    auto* f = Formulaire(usine);
    f->addRow(QStringLiteral("Nom usine :"), Boite(QStringLiteral("TXT_nom_usine"), -1, 20));
    f->addRow(QStringLiteral("Code usine ORBEN :"),
              Boite(QStringLiteral("TXT_code_orben"), -1, 5, Format_saisie::Entier, 99999));
    f->addRow(QStringLiteral("Code région :"), Boite(QStringLiteral("TXT_code_region"), -1, 2));
    f->addRow(QStringLiteral("Code usine Gestion :"), Boite(QStringLiteral("TXT_code_gestion"), -1, 20));
    f->addRow(QStringLiteral("Qté batch :"),
              Boite(QStringLiteral("TXT_quantite_batch"), -1, 0, Format_saisie::Entier, 10000));
    f->addRow(QStringLiteral("Email formulateur :"), Boite(QStringLiteral("TXT_email_formulateur_usine"), -1, 50));
    f->addRow(QStringLiteral("No AFFSA :"), Boite(QStringLiteral("TXT_no_affsa"), -1, 50));
    auto* vevavod = new QHBoxLayout;
    vevavod->addWidget(Case(QStringLiteral("CHK_vevavod"), QStringLiteral("Orben GO")));
    auto* nom_vevavod = Boite(QStringLiteral("TXT_nom_vevavOd"), -1, 50);
    // A widget hidden explicitly stays hidden when its window is shown, so this box appears only
    // after some code shows it. The same holds for the other controls and frames hidden while the
    // dialog is built.
    nom_vevavod->hide();
    vevavod->addWidget(nom_vevavod, 1);
    f->addRow(vevavod);
    TXT_code_usine = Boite(QStringLiteral("TXT_code_usine"));
    // This box sits in no layout, so nothing else would give it a parent. The explicit parent
    // makes the frame own and delete it, and keeps it from being a window of its own.
    TXT_code_usine->setParent(usine);
    TXT_code_usine->hide();

    auto* mode_f = Cadre(QStringLiteral("FRA_mode"), QStringLiteral("Mode de fonctionnement"));
    auto* m = new QVBoxLayout(mode_f);
    // Here the index numbers the choice, 0 to 2, and the three buttons share one name.
    // Groupe_options does it the other way round: the name tells the option and the index tells
    // the group.
    m->addWidget(Option(QStringLiteral("OPT_mode"), QStringLiteral("Envoi des formules uniquement en gestion"), 0));
    m->addWidget(Option(QStringLiteral("OPT_mode"), QStringLiteral("Envoi des formules en gestion et en usine"), 1));
    m->addWidget(Option(QStringLiteral("OPT_mode"), QStringLiteral("Envoi des formules uniquement en usine"), 2));
    auto* suppl = new QHBoxLayout;
    suppl->addWidget(
        Case(QStringLiteral("CHK_gestion_supplementation"), QStringLiteral("Gestion des supplémentations")));
    // The frame is a single handle on the two boxes that detail the supplementation choice, so
    // they can be shown or enabled together. Its margins are removed so that they line up with the
    // box in front.
    auto* option_suppl = Cadre(QStringLiteral("FRA_option_supplementation"), QString());
    auto* os = new QHBoxLayout(option_suppl);
    os->setContentsMargins(0, 0, 0, 0);
    os->addWidget(Case(QStringLiteral("CHK_supplementation_formule"), QStringLiteral("Formules")));
    os->addWidget(Case(QStringLiteral("CHK_supplementation_etiquette"), QStringLiteral("Etiquettes")));
    suppl->addWidget(option_suppl);
    suppl->addStretch();
    m->addLayout(suppl);
    m->addWidget(Case(QStringLiteral("CHK_code_admin_dans_table"),
                      QStringLiteral("Code gestion dans les tables Cor de la formulation")));
    m->addWidget(Case(QStringLiteral("CHK_compatibilite_dans_table"),
                      QStringLiteral("Compatibilité dans les tables Cor de la formulation")));
    m->addWidget(
        Case(QStringLiteral("CHK_usine_fabrication"), QStringLiteral("Une autre usine fabrique les formules")));
    auto* fab = new QHBoxLayout;
    fab->addWidget(Etiquette(QStringLiteral("Usine :"), QStringLiteral("LBL_usine_fabrication")));
    // Neither this list nor CBX_choix_usine is filled by Remplit_listes, so both are still empty
    // when Construit ends. As they refuse typed text, they offer no choice until items are added.
    fab->addWidget(Liste(QStringLiteral("CBX_usine_fabrication"), -1, false), 1);
    m->addLayout(fab);
    m->addStretch();

    auto* droite = new QWidget;
    auto* d = new QVBoxLayout(droite);
    d->setContentsMargins(0, 0, 0, 0);
    d->addWidget(Case(QStringLiteral("CHK_envoi"), QStringLiteral("Envoi des formules"), 0));
    d->addWidget(Case(QStringLiteral("CHK_envoi"), QStringLiteral("Envoi des étiquettes"), 1));
    d->addWidget(Case(QStringLiteral("CHK_tables_cor"), QStringLiteral("Tables de correspondances ORBEN-FORMAT")));
    auto* copie = new QHBoxLayout;
    auto* bouton_copie = Bouton(QStringLiteral("BUT_copier_depuis"), QString());
    bouton_copie->setFixedWidth(24);
    // The button has no caption; an arrow and a tip tell what it does.
    bouton_copie->setIcon(bouton_copie->style()->standardIcon(QStyle::SP_ArrowLeft));
    bouton_copie->setToolTip(QStringLiteral("Copier depuis"));
    copie->addWidget(bouton_copie, 0, Qt::AlignTop);
    auto* cadre_copie = Cadre(QStringLiteral("FRA_copier_depuis"), QString());
    auto* fc = Formulaire(cadre_copie);
    auto* copier = Etiquette(QStringLiteral("&Copier depuis"));
    // The ampersand in the label makes Alt+C its shortcut, and the buddy link passes it on to the
    // arrow button, which has no caption to carry a shortcut itself.
    copier->setBuddy(bouton_copie);
    fc->addRow(copier);
    fc->addRow(QStringLiteral("Base :"), Boite(QStringLiteral("TXT_base_depuis")));
    fc->addRow(QStringLiteral("Usine :"), Liste(QStringLiteral("CBX_choix_usine"), -1, false));
    fc->addRow(Case(QStringLiteral("CHK_tout_copier"), QStringLiteral("Tout")));
    copie->addWidget(cadre_copie, 1);
    d->addLayout(copie);
    d->addStretch();

    auto* entete = new QWidget;
    auto* h = new QHBoxLayout(entete);
    h->setContentsMargins(0, 0, 0, 0);
    // The widths are shared 4 to 4 to 3, so the right-hand column gets three elevenths of the
    // space as far as the minimum widths allow.
    h->addWidget(usine, 4);
    h->addWidget(mode_f, 4);
    h->addWidget(droite, 3);
    return entete;
}

// Builds one frame of exclusive choices for group k. The options, their names and their captions
// all come from the editor's rules, so an option is added or removed there and not here. The
// caption also depends on k, so one option can read differently from group to group.
QWidget* FRM_ajout_usine::Groupe_options(int k, const QString& titre) {
    auto* cadre = Cadre(QStringLiteral("FRA_formulation"), titre, k);
    auto* g = new QGridLayout(cadre);
    int i = 0;
    for (Option_groupe o : Options_du_groupe(k)) {
        // The grid fills column by column with four buttons in each: the option at i = 5 lands in
        // row 1 of column 1, and the ninth option opens a third column.
        g->addWidget(Option(Nom_option(o), Libelle_option(o, k), k), i % 4, i / 4);
        ++i;
    }
    return cadre;
}

// Builds the connection fields of database k. The index becomes part of the names, so the same
// four boxes can exist once for each database. It must not be used twice in the dialog, or two
// sets of boxes would answer to the same names. Databases 1 and 2 get extra rows of their own.
QWidget* FRM_ajout_usine::Cadre_base(int k, const QString& titre) {
    auto* cadre = Cadre(QStringLiteral("FRA_base"), titre, k);
    auto* f = Formulaire(cadre);
    // Database 7 accepts a DSN of 50 characters where the others stop at 30.
    f->addRow(QStringLiteral("DSN :"), Boite(QStringLiteral("TXT_dsn"), k, k == 7 ? 50 : 30));
    f->addRow(QStringLiteral("BASE :"), Boite(QStringLiteral("TXT_base"), k, 20));
    f->addRow(QStringLiteral("UID :"), Boite(QStringLiteral("TXT_uid"), k, 20));
    auto* pwd = Boite(QStringLiteral("TXT_pwd"), k, 20);
    f->addRow(QStringLiteral("PWD :"), pwd);
    if (k == 1) {
        f->addRow(Case(QStringLiteral("CHK_creation_auto_article_sql"),
                       QStringLiteral("Création auto de l'article par ORBEN")));
        auto* genre = Cadre(QStringLiteral("FRA_brulven_ou_zov"), QString());
        auto* g = new QHBoxLayout(genre);
        g->setContentsMargins(0, 0, 0, 0);
        g->addWidget(Option(QStringLiteral("OPT_brulven_ou_zov"), QStringLiteral("Brulven"), 0));
        g->addWidget(Option(QStringLiteral("OPT_brulven_ou_zov"), QStringLiteral("ZOV"), 1));
        // This second pair needs a frame of its own. Placed directly in the outer frame, its
        // buttons would be exclusive with the Brulven and ZOV pair, and choosing an ART_id would
        // undo that choice.
        auto* art = Cadre(QStringLiteral("FRA_envoi_code_gestion_BRULVEN"), QString());
        auto* a = new QHBoxLayout(art);
        a->setContentsMargins(0, 0, 0, 0);
        a->addWidget(Etiquette(QStringLiteral("ART_id =")));
        a->addWidget(Option(QStringLiteral("OPT_envoi_code_gestion_BRULVEN"), QStringLiteral("Gestion"), 0));
        a->addWidget(Option(QStringLiteral("OPT_envoi_code_gestion_BRULVEN"), QStringLiteral("Usine"), 1));
        g->addWidget(art);
        g->addStretch();
        f->addRow(genre);
    }
    if (k == 2) {
        auto* etiquette =
            Etiquette(QStringLiteral("Coeff multiplicateur MOVANE :"), QStringLiteral("LBL_coeff_movane"));
        // The coefficient exists for one database only, so its box has no index although the frame
        // around it has one.
        f->addRow(etiquette, Boite(QStringLiteral("TXT_coeff_movane"), -1, 0, Format_saisie::Entier, 1000));
    }
    return cadre;
}

// Builds the text-file settings for destination or source k: format, file name, folder and FTP
// address. Only k = 0 takes the captions about original files. The format list is created empty,
// so each k used here also needs its line in Remplit_listes; at present these are 0, 1, 2, 5 and
// 6.
QWidget* FRM_ajout_usine::Cadre_texte(int k) {
    const bool origine = k == 0;
    auto* cadre = Cadre(QStringLiteral("FRA_texte"), QString(), k);
    auto* f = Formulaire(cadre);
    f->addRow(origine ? QStringLiteral("Format fichiers d'origine :") : QStringLiteral("Format fichier de transfert :"),
              Liste(QStringLiteral("CBX_format_texte"), k));
    f->addRow(origine ? QStringLiteral("Nom fichiers d'origine :") : QStringLiteral("Nom fichier de transfert :"),
              Boite(QStringLiteral("TXT_nom_texte"), k, 20));
    auto* dossier =
        Cadre(QStringLiteral("FRA_destination_ad"),
              origine ? QStringLiteral("Chemin fichier d'origine") : QStringLiteral("Chemin fichier de transfert"), k);
    auto* d = new QVBoxLayout(dossier);
    d->addWidget(Boite(QStringLiteral("TXT_destination_ad"), k));
    f->addRow(dossier);
    auto* ftp = Cadre(QStringLiteral("FRA_destination_ftp"), QString(), k);
    auto* ff = Formulaire(ftp);
    ff->setContentsMargins(0, 0, 0, 0);
    ff->addRow(QStringLiteral("Adresse FTP :"), Boite(QStringLiteral("TXT_adresse_ftp"), k));
    f->addRow(ftp);
    // These are the same three indexes for which Confirmation is built. Elsewhere the e-mail box
    // does not exist, so code that looks it up must keep to 1, 2 and 6.
    if (k == 1 || k == 2 || k == 6) {
        auto* etiquette =
            Etiquette(QStringLiteral("Email fichier de transfert :"), N(QStringLiteral("LBL_email_texte"), k));
        auto* email = Boite(QStringLiteral("TXT_email_texte"), k);
        // Label and box are separate widgets in the form, so both have to be hidden, and later
        // shown, together. That is why the label is built by hand and named instead of being left
        // to the form.
        etiquette->hide();
        email->hide();
        f->addRow(etiquette, email);
    }
    if (k == 0)
        f->addRow(Case(QStringLiteral("CHK_suppression_formule"),
                       QStringLiteral("Suppression du fichier origine après transfert")));
    if (k == 2) {
        // Wrapping the row in a frame lets one call hide the caption and its box together, with no
        // need to name the label.
        auto* wup = Cadre(QStringLiteral("FRA_WUP"), QString());
        auto* w = Formulaire(wup);
        w->setContentsMargins(0, 0, 0, 0);
        w->addRow(QStringLiteral("Nb car WUP :"),
                  Boite(QStringLiteral("TXT_nb_car_WUP"), -1, 9, Format_saisie::Entier));
        wup->hide();
        f->addRow(wup);
    }
    return cadre;
}

// Builds the confirmation e-mail block for destination k. The tick box stays outside the address
// frame, so it remains visible and usable while the frame is hidden.
QWidget* FRM_ajout_usine::Confirmation(int k) {
    auto* bloc = new QWidget;
    auto* v = new QVBoxLayout(bloc);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(Case(QStringLiteral("CHK_email_confirmation"), QStringLiteral("Envoi d'un mail de confirmation"), k));
    auto* cadre = Cadre(QStringLiteral("FRA_email_confirmation"), QStringLiteral("Adresses"), k);
    auto* f = Formulaire(cadre);
    // The addresses of the raw-material destination, k = 6, stop at 50 characters and those of the
    // two formula destinations at 100.
    const int longueur = k == 6 ? 50 : 100;
    f->addRow(QStringLiteral("Email 1 :"), Boite(QStringLiteral("TXT_email_confirmation_1"), k, longueur));
    f->addRow(QStringLiteral("Email 2 :"), Boite(QStringLiteral("TXT_email_confirmation_2"), k, longueur));
    if (k == 2) f->addRow(Case(QStringLiteral("CHK_commentaire"), QStringLiteral("Commentaire obligatoire")));
    cadre->hide();
    v->addWidget(cadre);
    return bloc;
}

// Adds the tabs in a fixed order, and the order is what numbers them:
// onglet_destination_etiquettes and onglet_logo_espece are positions in this row. A tab inserted
// in the middle shifts all those after it, so the constants must move too. The index given to the
// shared builders is a separate number; it equals the tab's position for 0, 1, 2, 5, 6 and 7, but
// tab 10 uses databases 8 and 3.
void FRM_ajout_usine::Construit_onglets() {
    // 0 Formula source.
    auto* longueur = Cadre(QStringLiteral("FRA_longueur_code_formule"), QString());
    auto* lf = Formulaire(longueur);
    lf->addRow(QStringLiteral("Longueur du code formule (hors code système) :"),
               Boite(QStringLiteral("TXT_longueur_code_formule"), -1, 0, Format_saisie::Entier, 9));
    auto* impression = Cadre(QStringLiteral("FRA_impression"), QStringLiteral("Impression des formules"));
    auto* fi = Formulaire(impression);
    fi->addRow(QStringLiteral("Type impression :"), Liste(QStringLiteral("CBX_type_impression")));
    fi->addRow(Case(QStringLiteral("CHK_impression_paysage"), QStringLiteral("Impression formule en paysage")));
    fi->addRow(Case(QStringLiteral("CHK_impression_analyse"), QStringLiteral("Impression analyse dans la  formule")));
    auto* descr = Cadre(QStringLiteral("FRA_descr"), QStringLiteral("Infos ORBEN"));
    (new QVBoxLayout(descr))
        ->addWidget(Case(QStringLiteral("CHK_descr"), QStringLiteral("Description toujours renseignée")));
    SST_param->addTab(
        Page(
            {Groupe_options(0, QStringLiteral("Formulation")), Cadre_base(0, QStringLiteral("BASE SOURCE")),
             Cadre_texte(0)},
            {Bouton(QStringLiteral("BUT_commentaires_interdits"), QStringLiteral("Commentaires d'interdits")), longueur,
             impression,
             Case(QStringLiteral("CHK_maj_date_prod"), QStringLiteral("Mise à jour de la date de mise en production ")),
             descr}),
        QStringLiteral("Origines formules"));

    // 1 Management destination.
    SST_param->addTab(Page({Groupe_options(1, QStringLiteral("Destination formules")),
                            Cadre_base(1, QStringLiteral("BASE DESTINATION")), Cadre_texte(1)},
                           {Confirmation(1),
                            Case(QStringLiteral("CHK_envoi_codes_formules_gestion"),
                                 QStringLiteral("Codes formules identiques en formulation et en gestion")),
                            Case(QStringLiteral("CHK_envoi_codes_matieres_gestion"),
                                 QStringLiteral("Codes matières identiques en formulation et en gestion"))}),
                      QStringLiteral("Destination formules Gestion"));

    // 2 Factory destination.
    auto* xml = Cadre(QStringLiteral("FRA_envoi_XML"), QStringLiteral("Chemins et adresses"));
    auto* fx = Formulaire(xml);
    // The two paths share one name and are told apart by index: 0 is the source and 1 the
    // destination.
    fx->addRow(QStringLiteral("Source :"), Boite(QStringLiteral("TXT_XML"), 0));
    fx->addRow(QStringLiteral("Destination :"), Boite(QStringLiteral("TXT_XML"), 1));
    fx->addRow(Bouton(QStringLiteral("BUT_XML"), QStringLiteral("Configurer Emails")));
    // The frame starts hidden while its tick box, CHK_envoi_XML, is placed in the page beside it
    // and stays in view.
    xml->hide();
    auto* dosages = Cadre(QStringLiteral("FRA_dosages"), QStringLiteral("Dosages à envoyer"));
    GRD_dosages = new foundation::Grille(dosages, QStringLiteral("GRD_dosages"));
    (new QVBoxLayout(dosages))->addWidget(GRD_dosages);
    // A minimum height keeps some rows of the grid in view: when space is short, the page scrolls
    // instead of squeezing the grid flat.
    GRD_dosages->setMinimumHeight(150);
    auto* joindre = Case(QStringLiteral("CHK_joindre_fichiers"), QStringLiteral("Joindre les fichiers DOC"));
    joindre->hide();
    // Page accepts widgets and not layouts, so this one-row form needs a plain widget to carry it.
    auto* decimales = new QWidget;
    auto* fd = Formulaire(decimales);
    fd->setContentsMargins(0, 0, 0, 0);
    fd->addRow(QStringLiteral("Nb décimales :"),
               Boite(QStringLiteral("TXT_nb_decimales_usine"), -1, 1, Format_saisie::Entier, 4));
    SST_param->addTab(
        Page({Groupe_options(2, QStringLiteral("Destination formules")),
              Cadre_base(2, QStringLiteral("BASE DESTINATION")), Cadre_texte(2),
              Case(QStringLiteral("CHK_envoi_XML"), QStringLiteral("Envoi de fichiers XML de KELPO")), xml},
             {Confirmation(2), joindre,
              Case(QStringLiteral("CHK_envoi_codes_formules_usine"),
                   QStringLiteral("Codes formules identiques en formulation et à l'usine")),
              Case(QStringLiteral("CHK_envoi_codes_matieres_usine"),
                   QStringLiteral("Codes matières identiques en formulation et à l'usine")),
              dosages, decimales}),
        QStringLiteral(" Destination formules Usine"));

    // 3 Labels, 4 label destinations (never shown).
    SST_param->addTab(
        Page({Bouton(QStringLiteral("BUT_etiquettes"), QStringLiteral("Paramétrage de l'envoi des étiquettes"))}),
        QStringLiteral("Etiquettes"));
    // The empty page keeps position 4 occupied, so the raw-material tabs stay at 5 and 6 even
    // though this one is hidden further down.
    SST_param->addTab(new QWidget, QStringLiteral("Destination Etiquettes"));

    // 5 Raw-material source, 6 raw-material destination.
    SST_param->addTab(
        Page({Groupe_options(5, QStringLiteral("Formulation")), Cadre_base(5, QStringLiteral("BASE SOURCE"))},
             {Cadre_texte(5)}),
        QStringLiteral("Origines matières"));
    auto* tables = Cadre(QStringLiteral("FRA_tables_cor"), QStringLiteral("Tables de correspondances  ORBEN-FORMAT"));
    auto* ft = Formulaire(tables);
    // Despite its prefix this is a text box, unlike DIR_logo, which is a folder list. A lookup by
    // type has to ask for a Zone_saisie.
    ft->addRow(QStringLiteral("Répertoire tables :"), Boite(QStringLiteral("DIR_tables_cor")));
    ft->addRow(QStringLiteral("Table Matières Premières"), Boite(QStringLiteral("TXT_table_cor_mp")));
    ft->addRow(QStringLiteral("Table Nutriments"), Boite(QStringLiteral("TXT_table_cor_nu")));
    auto* bt = new QHBoxLayout;
    bt->addWidget(
        Bouton(QStringLiteral("BUT_rafraichir_correspondance"), QStringLiteral("Rafraichir les correspondances")));
    bt->addWidget(Bouton(QStringLiteral("BUT_tables_cor"), QStringLiteral("Gestion des correspondances")));
    ft->addRow(bt);
    tables->hide();
    SST_param->addTab(Page({Groupe_options(6, QStringLiteral("Destination matières")),
                            Cadre_base(6, QStringLiteral("BASE DESTINATION")), Cadre_texte(6)},
                           {Confirmation(6), tables}),
                      QStringLiteral("Destination matières"));

    // 7 Retrieval.
    auto* recup = Cadre(QStringLiteral("FRA_recup"), QString());
    auto* r = new QVBoxLayout(recup);
    // The frame already has its vertical layout, and a widget can hold just one, so this form is
    // created without a parent and nested in that layout.
    auto* fr = new QFormLayout;
    fr->addRow(QStringLiteral("Format données récupération :"), Liste(QStringLiteral("CBX_format_recup")));
    r->addLayout(fr);
    auto* format = Cadre(QStringLiteral("FRA_format_recup"), QString());
    auto* ff = Formulaire(format);
    ff->addRow(QStringLiteral("Type des fichiers texte de l'usine :"), Liste(QStringLiteral("CBX_format_texte_recup")));
    ff->addRow(QStringLiteral("Chemin des fichiers renvoyés par l'usine :"),
               Boite(QStringLiteral("TXT_chemin_recup_usine"), -1, 50));
    ff->addRow(QStringLiteral("Noms fichiers renvoyés par l'usine :"),
               Boite(QStringLiteral("TXT_nom_fichier_recup_usine")));
    ff->addRow(
        Case(QStringLiteral("CHK_suppression_fichiers_usine"), QStringLiteral("Suppression des fichiers de l'usine")));
    ff->addRow(QStringLiteral("Répertoire archive des fichiers supprimés :"),
               Boite(QStringLiteral("TXT_repertoire_archive_usine"), -1, 50));
    // The two code options share this widget as their parent, which makes them exclusive with each
    // other and with nothing else on the tab. The grid lines up each length box with its option.
    auto* code = new QWidget;
    auto* fcode = new QGridLayout(code);
    fcode->setContentsMargins(0, 0, 0, 0);
    fcode->addWidget(Option(QStringLiteral("OPT_code_usine"), QStringLiteral("Code formule usine"), 0), 0, 0);
    fcode->addWidget(Etiquette(QStringLiteral("Longueur :")), 0, 1);
    fcode->addWidget(Boite(QStringLiteral("TXT_longueur_code_usine"), -1, 0, Format_saisie::Entier, 9), 0, 2);
    fcode->addWidget(Option(QStringLiteral("OPT_code_usine"), QStringLiteral("Code formule gestion"), 1), 1, 0);
    fcode->addWidget(Etiquette(QStringLiteral("Longueur :")), 1, 1);
    fcode->addWidget(Boite(QStringLiteral("TXT_longueur_code_gestion"), -1, 0, Format_saisie::Entier, 9), 1, 2);
    ff->addRow(code);
    r->addWidget(format);
    r->addWidget(Cadre_base(7, QStringLiteral("BASE QIR")));
    // The tonnes and kilos pair gets its own widget, and the real and theoretical pair below gets
    // its own frame. Put straight into the surrounding frame, the four buttons would form one
    // exclusive set and only one of the two questions could be answered.
    auto* tonnes = new QWidget;
    auto* t = new QHBoxLayout(tonnes);
    t->setContentsMargins(0, 0, 0, 0);
    t->addWidget(Etiquette(QStringLiteral("Quantités récupérées en :")));
    t->addWidget(Option(QStringLiteral("OPT_tonnes"), QStringLiteral("tonnes"), 0));
    t->addWidget(Option(QStringLiteral("OPT_tonnes"), QStringLiteral("kilos"), 1));
    t->addStretch();
    r->addWidget(tonnes);
    auto* reel = Cadre(QStringLiteral("FRA_recup_reel_ou_theorique"), QString());
    auto* re = new QHBoxLayout(reel);
    re->setContentsMargins(0, 0, 0, 0);
    re->addWidget(Etiquette(QStringLiteral("Quantités MP récupérées :")));
    re->addWidget(Option(QStringLiteral("OPT_RECUP_FABRICATIONS_REELLES"), QStringLiteral("en réel"), 0));
    re->addWidget(Option(QStringLiteral("OPT_RECUP_FABRICATIONS_REELLES"), QStringLiteral("en théorique"), 1));
    re->addStretch();
    r->addWidget(reel);
    auto* tolerance = new QHBoxLayout;
    auto* lt =
        Etiquette(QStringLiteral("Tolérance en nombre de jours sur le contrôle de version : (Tapez 0 si aucun "
                                 "contrôle de validité)"));
    // Without wrapping, this long caption would impose its full one-line width on the page.
    lt->setWordWrap(true);
    tolerance->addWidget(lt, 1);
    auto* tol = Boite(QStringLiteral("TXT_tolerance"), -1, 2, Format_saisie::Entier, 99);
    tol->setAlignment(Qt::AlignRight);
    tol->setMaximumWidth(60);
    tolerance->addWidget(tol);
    r->addLayout(tolerance);
    auto* recup_auto = Case(QStringLiteral("CHK_recup_auto"),
                            QStringLiteral("Récupération automatique des données de l'usine dans ORBEN"));
    // The box is both disabled and hidden, so showing it is not enough to make it usable; it has
    // to be enabled as well.
    recup_auto->setEnabled(false);
    recup_auto->hide();
    r->addWidget(recup_auto);
    // Hides all the retrieval settings at once, including database 7. CHK_recup is added to the
    // page next to this frame and so stays visible.
    recup->hide();
    SST_param->addTab(
        Page({Case(QStringLiteral("CHK_recup"), QStringLiteral("Récupération des données de l'usine dans ORBEN")),
              recup}),
        QStringLiteral("Récup Usine"));

    // 8 Masks.
    auto* masques = Cadre(QStringLiteral("FRA_masques"), QString());
    auto* mq = new QVBoxLayout(masques);
    mq->addWidget(Etiquette(QStringLiteral("Liste des masques disponibles pour cette usine")));
    LST_masque = new QListWidget;
    LST_masque->setObjectName(QStringLiteral("LST_masque"));
    // The list starts with one row that is a message and not a mask. Code that counts rows or acts
    // on the selected one has to allow for it: a count of 1 can mean that there is no mask.
    LST_masque->addItem(QStringLiteral("Aucun"));
    mq->addWidget(LST_masque);
    auto* bm = new QHBoxLayout;
    bm->addWidget(Bouton(QStringLiteral("BUT_ajouter_masque"), QStringLiteral("&Ajouter")));
    bm->addWidget(Bouton(QStringLiteral("BUT_modifier_masque"), QStringLiteral("&Modifier")));
    auto* defaut = Bouton(QStringLiteral("BUT_par_defaut"), QStringLiteral("&Par défaut"));
    defaut->setToolTip(
        QStringLiteral("Cliquez ce bouton si vous voulez que ce masque soit proposé par défaut pour les étiquettes"));
    bm->addWidget(defaut);
    bm->addWidget(Bouton(QStringLiteral("BUT_supprimer_masque"), QStringLiteral("&Supprimer")));
    bm->addStretch();
    mq->addLayout(bm);
    SST_param->addTab(Page({masques}), QStringLiteral("Masques"));

    // 9 Species logos (a hidden tab): the grid, and the chooser of a logo's file that a click in
    // the path column opens below it.
    auto* logos = new QWidget;
    auto* vl = new QVBoxLayout(logos);
    GRD_logo = new foundation::Grille(logos, QStringLiteral("GRD_logo"));
    GRD_logo->setMinimumHeight(150);
    vl->addWidget(GRD_logo, 1);
    auto* chemin = Cadre(QStringLiteral("FRA_chemin"), QStringLiteral("Chemin logo"));
    auto* hc = new QHBoxLayout(chemin);
    auto* dossiers = new QVBoxLayout;
    // The drive, folder and file lists carry index 4 in their names although there is one of each
    // here. A lookup by plain name would miss them; the members reach them directly.
    DRV_logo = new foundation::Liste_lecteurs(chemin, Nom_element(QStringLiteral("DRV_logo"), 4));
    DIR_logo = new foundation::Liste_dossiers(chemin, Nom_element(QStringLiteral("DIR_logo"), 4));
    dossiers->addWidget(DRV_logo);
    // The folder the lists show, in full: the folder list names only what lies below it.
    auto* dossier_logo = Etiquette(QString(), QStringLiteral("ZLB_dossier_logo"));
    dossier_logo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label is the connection's context object, so the link ends if the label is destroyed.
    // The text is set on a change alone, which leaves the label empty until the folder list first
    // reports one after this point.
    connect(DIR_logo, &foundation::Liste_dossiers::Change, dossier_logo,
            [this, dossier_logo] { dossier_logo->setText(DIR_logo->Chemin()); });
    dossiers->addWidget(dossier_logo);
    dossiers->addWidget(DIR_logo, 1);
    hc->addLayout(dossiers, 1);
    FLB_logo = new foundation::Liste_fichiers(chemin, Nom_element(QStringLiteral("FLB_logo"), 4),
                                              QStringLiteral("*.bmp;*.jpg"));
    hc->addWidget(FLB_logo, 1);
    auto* valider_logo = Bouton(QStringLiteral("BUT_valider_logo"), QStringLiteral("&Valider"));
    hc->addWidget(valider_logo, 0, Qt::AlignBottom);
    chemin->setMinimumHeight(160);
    // The chooser is hidden as one frame, so showing it brings back the lists, the folder label
    // and the confirm button together. The grid above has the whole tab until then.
    chemin->hide();
    vl->addWidget(chemin);
    SST_param->addTab(logos, QStringLiteral("Logo/Espèce"));

    // 10 QIR/GESCOM.
    auto* wup = Cadre(QStringLiteral("FRA_WUP_chemins"),
                      QStringLiteral("Si transferts de fichiers avec WUP, indiquez ici le chemin : "));
    (new QVBoxLayout(wup))->addWidget(Boite(QStringLiteral("TXT_chemin_envoi_usine")));
    // The first frame has the same title as the one on the retrieval tab but is database 8, not 7,
    // so the two keep separate fields.
    SST_param->addTab(
        Page({Cadre_base(8, QStringLiteral("BASE QIR")), wup}, {Cadre_base(3, QStringLiteral("BASE GESCOM Groupe"))}),
        QStringLiteral("QIR/GESCOM"));

    // 11 QUAMBEL.
    auto* quambel = Cadre(QStringLiteral("FRA_quambel"), QString());
    auto* fq = Formulaire(quambel);
    fq->addRow(QStringLiteral("Email QUAMBEL :"), Boite(QStringLiteral("TXT_email_QUAMBEL"), -1, 50));
    GRD_seq = new foundation::Grille(quambel, QStringLiteral("GRD_seq"));
    GRD_seq->setMinimumHeight(180);
    fq->addRow(QStringLiteral("Sequence :"), GRD_seq);
    // As on the retrieval tab, the settings start hidden and the tick box that goes with them is
    // left outside the frame.
    quambel->hide();
    SST_param->addTab(Page({Case(QStringLiteral("CHK_envoi_QUAMBEL"), QStringLiteral("Envoi QUAMBEL")), quambel}),
                      QStringLiteral("Quambel"));

    // 12 Supplementations.
    SST_param->addTab(
        Page({Bouton(QStringLiteral("BUT_rincages"), QStringLiteral("&Rincages")),
              Bouton(QStringLiteral("BUT_supplementations"),
                     QStringLiteral("Paramétrage du calcul des associations, formules et étiquettes supplémentées"))}),
        QStringLiteral(" Supplémentations"));

    // 13 Species.
    auto* especes = new QWidget;
    auto* ve = new QVBoxLayout(especes);
    ve->addWidget(Etiquette(QStringLiteral("Espèces pour lesquelles cette usine produit des aliments :"),
                            QStringLiteral("ZLB_especes")));
    GRD_espece = new foundation::Grille(especes, QStringLiteral("GRD_espece"));
    ve->addWidget(GRD_espece, 1);
    SST_param->addTab(especes, QStringLiteral("Espèces"));

    // 14 Prescriptions.
    auto* ordo = Cadre(QStringLiteral("FRA_chemin_ordo"), QString());
    auto* fo = Formulaire(ordo);
    fo->addRow(QStringLiteral("Chemin ordonnances :"), Boite(QStringLiteral("TXT_chemin_ordo"), -1, 100));
    SST_param->addTab(Page({ordo}), QStringLiteral("Ordonnances"));

    // Neither tab is shown: the logo grid only carries the record's species logos to the save.
    SST_param->setTabVisible(onglet_destination_etiquettes, false);
    SST_param->setTabVisible(onglet_logo_espece, false);
    SST_param->setCurrentIndex(0);
}

// Fills the lists whose contents are fixed. Each name must match a combo box built earlier, as the
// result of the lookup is used at once without a test.
void FRM_ajout_usine::Remplit_listes() {
    const auto remplit = [this](const QString& nom, const QStringList& items) {
        auto* l = C<QComboBox>(nom);
        l->clear();
        l->addItems(items);
        // Qt selects the first item when items are added to an empty combo box. Going back to -1
        // leaves the list with no choice and its text blank, so a value nobody picked is not taken
        // for a real one.
        l->setCurrentIndex(-1);
    };
    // These four formats open the lists of elements 0, 1 and 2, in the same order, at positions 0
    // to 3.
    const QStringList debut{QStringLiteral("RJE"), QStringLiteral("FAB"), QStringLiteral("LIM"), QStringLiteral("ALL")};
    remplit(Nom_element(QStringLiteral("CBX_format_texte"), 0), debut);
    // After the shared start the positions differ from list to list. This one has 11 entries with
    // RJE2 at 5 and DAT at 10; the next has 20 with RJE2 at 4 and DAT at 12. A format must
    // therefore be matched by its text and not by its position.
    remplit(Nom_element(QStringLiteral("CBX_format_texte"), 1),
            debut + QStringList{"VERLAIX", "RJE2", "DOC(PR)", "DOC(FP)", "DOC(MIX)", "DOC(TOT)", "DAT"});
    remplit(Nom_element(QStringLiteral("CBX_format_texte"), 2),
            debut + QStringList{"RJE2", "CSV", "WUP", "ALO", "PR", "NC", "ZEFT", "TRUMELIS", "DAT", "VERLAIX", "XML",
                                "DOC(PR)", "DOC(FP)", "DOC(MIX)", "DOC(TOT)", "DOC(MP)"});
    // Elements 3 and 4 are skipped because Cadre_texte is not called for them, so they have no
    // combo box to fill.
    remplit(Nom_element(QStringLiteral("CBX_format_texte"), 5), {QStringLiteral("RM"), QStringLiteral("DOC")});
    remplit(Nom_element(QStringLiteral("CBX_format_texte"), 6), {QStringLiteral("RM"), QStringLiteral("DOC")});
    remplit(QStringLiteral("CBX_type_impression"), {QStringLiteral("MIX"), QStringLiteral("PR")});
    remplit(QStringLiteral("CBX_format_recup"), {"MOVANE", "QIR", "MYSQL", "ZOV", "TEXTE"});
    remplit(QStringLiteral("CBX_format_texte_recup"), {"FRMM", "LIM", "WUP", "WUP (DBF)", "KORVIA"});
}

}  // namespace factories
