/*
 * Builds the three-tab dialog that edits how labels are fetched and sent, and carries its values
 * between the widgets and the shared settings usine and configuration_etiquette. The constructor
 * creates the controls, connects them, then fills them from the settings; from there clicks change
 * only what is visible. Valider checks both destinations, then copies the widgets back into the
 * settings and closes, while reject asks for confirmation and leaves them alone. Controls are
 * named by a base name and an index, with 0 for the origin, 1 for bulk and 2 for bag, and these
 * numbers also serve as tab positions and as indexes into the destination arrays.
 */
#include "label_delivery/settings/label_settings_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "factories/record/factory_record.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/label_station_config.h"
#include "foundation/startup/site_config.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/text_input.h"
#include "foundation/widgets/window_helpers.h"
#include "label_delivery/settings/label_settings.h"
#include "label_delivery/settings/sequence_destinations_window.h"
#include "platform/ui/messages.h"

namespace label_delivery {

namespace {

using factories::usine;
using foundation::Coche;
using foundation::Nom_element;
using foundation::Zone_saisie;

QString N(const QString& nom, int k) { return Nom_element(nom, k); }

// Creates the named input box used throughout the tabs, with its maximum length; a tooltip is set
// only when one is given.
Zone_saisie* Boite(QWidget* parent, const QString& nom, int longueur, const QString& bulle = QString()) {
    auto* b = new Zone_saisie(parent, nom);
    b->Fixe_longueur_max(longueur);
    if (!bulle.isEmpty()) b->setToolTip(bulle);
    return b;
}

QFormLayout* Formulaire(QWidget* cadre) {
    auto* f = new QFormLayout(cadre);
    f->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    return f;
}

}  // namespace

// The order of the last three calls matters. Relie connects controls that Construit has created,
// and Remplit comes last so that the values it loads can set off the handlers, such as the one
// that hides the file name when the origin format is LLB.
FRM_parametrage_etiquettes::FRM_parametrage_etiquettes(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_parametrage_etiquettes"));
    setWindowTitle(QStringLiteral("Paramétrage de l'envoi des étiquettes"));
    setModal(true);
    Construit();
    Relie();
    Remplit();
}

// Builds the connection frame that each of the three tabs shows for a database type. The DSN
// length is a parameter because the origin accepts 30 characters and the destinations 20. The
// frame starts as a child of the dialog; Qt moves it under the page once the column holding it
// joins the page's layout.
QWidget* FRM_parametrage_etiquettes::Cadre_base(int i, const QString& titre, int longueur_dsn) {
    auto* cadre = foundation::Cree_cadre(this, N(QStringLiteral("FRA_base"), i), titre);
    auto* f = Formulaire(cadre);
    f->addRow(QStringLiteral("DSN  :"), Boite(cadre, N(QStringLiteral("TXT_dsn"), i), longueur_dsn));
    f->addRow(QStringLiteral("BASE :"), Boite(cadre, N(QStringLiteral("TXT_base"), i), 20));
    f->addRow(QStringLiteral("UID :"), Boite(cadre, N(QStringLiteral("TXT_uid"), i), 20));
    f->addRow(QStringLiteral("PWD :"), Boite(cadre, N(QStringLiteral("TXT_pwd"), i), 20));
    return cadre;
}

// Builds tab 0. The left column holds what depends on the chosen type, the right column the
// options that apply whatever the type is. The names given here must match those used in Relie,
// Remplit, Valider and Effets_type_etiquettes, since a renamed control would no longer be reached
// by them.
QWidget* FRM_parametrage_etiquettes::Onglet_origine() {
    auto* page = new QWidget;
    auto* colonnes = new QHBoxLayout(page);
    auto* gauche = new QVBoxLayout;
    auto* formulation =
        foundation::Cree_cadre(page, N(QStringLiteral("FRA_formulation"), 0), QStringLiteral("Formulation"));
    auto* fo = new QGridLayout(formulation);
    int n = 0;
    for (const auto& o : Options_etiquettes(0)) {
        auto* b = new QRadioButton(o.libelle, formulation);
        b->setObjectName(N(o.controle, 0));
        // Fills the grid column by column with three rows each: the fourth option (n = 3) goes to
        // row 0, column 1. The six origin options therefore take two columns.
        fo->addWidget(b, n % 3, n / 3);
        ++n;
    }
    gauche->addWidget(formulation);
    gauche->addWidget(Cadre_base(0, QStringLiteral("BASE ORIGINE"), 30));
    auto* texte = foundation::Cree_cadre(page, N(QStringLiteral("FRA_texte"), 0));
    auto* ft = Formulaire(texte);
    auto* format = foundation::Cree_liste(texte, N(QStringLiteral("CBX_format_texte"), 0), true);
    format->addItems(Formats_origine_etiquettes());
    ft->addRow(QStringLiteral("Format fichiers d'origine :"), format);
    auto* nom = Boite(texte, N(QStringLiteral("TXT_nom_texte"), 0), 20);
    // The label is an object of its own, with a name, because Relie hides it together with its box
    // for the LLB format.
    auto* libelle_nom = new QLabel(QStringLiteral("Nom fichiers d'origine :"), texte);
    libelle_nom->setObjectName(N(QStringLiteral("LBL_nom_texte"), 0));
    ft->addRow(libelle_nom, nom);
    auto* dossier = foundation::Cree_cadre(texte, N(QStringLiteral("FRA_destination_ad"), 0),
                                           QStringLiteral("Chemin fichier d'origine"));
    auto* fd = new QVBoxLayout(dossier);
    fd->addWidget(Boite(dossier, N(QStringLiteral("TXT_destination_ad"), 0), 0));
    ft->addRow(dossier);
    auto* ftp = foundation::Cree_cadre(texte, N(QStringLiteral("FRA_destination_ftp"), 0));
    // The origin table has no FTP option, so this frame stays empty and hidden; choosing TEXTE
    // hides it again through the effects list.
    ftp->hide();
    ft->addRow(ftp);
    gauche->addWidget(texte);
    gauche->addStretch();

    auto* droite = new QVBoxLayout;
    droite->addWidget(foundation::Cree_case(page, QStringLiteral("CHK_suppression_etiquette"),
                                            QStringLiteral("Suppression du fichier origine après transfert")));
    droite->addWidget(foundation::Cree_case(page, QStringLiteral("CHK_etiq_vrac_brelox"),
                                            QStringLiteral("Les étiquettes vrac sont gérées par BRELOX")));
    droite->addWidget(
        foundation::Cree_case(page, QStringLiteral("CHK_diff_dest_vrac_sac"),
                              QStringLiteral("Les étiquettes vrac et sac n'ont pas la même destination")));
    droite->addWidget(foundation::Cree_case(
        page, QStringLiteral("CHK_envoi_LLB"),
        QStringLiteral("Envoi systématique de fichiers LLB même si ça n'est pas le format de destination")));
    droite->addWidget(foundation::Cree_case(page, QStringLiteral("CHK_on_passe"),
                                            QStringLiteral("Ne pas transférer les lignes \"§\"")));
    droite->addWidget(foundation::Cree_case(
        page, QStringLiteral("CHK_remplace_paragraphes"),
        QStringLiteral("Remplacer les lignes §NR et §DESCR par les textes des sections 10001 et 10004")));
    droite->addWidget(foundation::Cree_case(page, QStringLiteral("CHK_commentaire"),
                                            QStringLiteral("Commentaire obligatoire lors de l'envoi d'un mail")));
    auto* nb = new QHBoxLayout;
    auto* libelle_nb =
        new QLabel(QStringLiteral("Nombre de caractères significatifs dans le code produit de l'étiquette :"), page);
    libelle_nb->setWordWrap(true);
    nb->addWidget(libelle_nb, 1);
    auto* boite_nb = Boite(page, QStringLiteral("TXT_nb_car_code_etiq"), 1);
    // One character in integer format leaves room for a single digit, 0 to 9.
    boite_nb->Fixe_format(foundation::Format_saisie::Entier);
    boite_nb->setMaximumWidth(40);
    nb->addWidget(boite_nb);
    droite->addLayout(nb);
    droite->addStretch();
    // Must come after the last check box is made, since findChildren sees only the children that
    // exist at that moment. The minimum height stops the layout from squeezing a box below its
    // size hint when the column is short of room.
    for (QCheckBox* c : page->findChildren<QCheckBox*>()) c->setMinimumHeight(c->sizeHint().height());
    colonnes->addLayout(gauche, 1);
    colonnes->addLayout(droite, 1);
    return page;
}

// Builds the tab of one destination, where `i` is 1 for bulk and 2 for bag. Both tabs have the
// same controls under different indexes, apart from the box that sends bag labels to the bulk
// destination too, which exists once, on tab 1.
QWidget* FRM_parametrage_etiquettes::Onglet_destination(int i) {
    auto* page = new QWidget;
    auto* colonnes = new QHBoxLayout(page);
    auto* gauche = new QVBoxLayout;
    auto* formulation =
        foundation::Cree_cadre(page, N(QStringLiteral("FRA_formulation"), i), QStringLiteral("Destination étiquettes"));
    auto* fo = new QGridLayout(formulation);
    int n = 0;
    for (const auto& o : Options_etiquettes(i)) {
        auto* b = new QRadioButton(o.libelle, formulation);
        b->setObjectName(N(o.controle, i));
        fo->addWidget(b, n % 3, n / 3);
        ++n;
    }
    gauche->addWidget(formulation);
    gauche->addWidget(Cadre_base(i, QStringLiteral("BASE DESTINATION"), 20));
    auto* texte = foundation::Cree_cadre(page, N(QStringLiteral("FRA_texte"), i));
    auto* ft = Formulaire(texte);
    auto* format = foundation::Cree_liste(texte, N(QStringLiteral("CBX_format_texte"), i), true);
    format->addItems(Formats_destination_etiquettes());
    ft->addRow(QStringLiteral("Format fichier de transfert :"), format);
    auto* nom = new QHBoxLayout;
    auto* boite_nom = Boite(texte, N(QStringLiteral("TXT_nom_texte"), i), 20);
    boite_nom->setMinimumWidth(170);
    nom->addWidget(boite_nom, 1);
    // This check box is numbered from 0, one below the other controls of the tab: tab 1 holds
    // CHK_version 0 and tab 2 holds CHK_version 1. Remplit and Valider apply the same shift, so
    // the three places must change together. The matching setting VERSION_DANS_NOM_ETIQUETTE is
    // indexed by `i` itself.
    nom->addWidget(
        foundation::Cree_case(texte, N(QStringLiteral("CHK_version"), i - 1), QStringLiteral("+ n° version")));
    nom->addWidget(foundation::Cree_case(texte, N(QStringLiteral("CHK_10001"), i), QStringLiteral("10001")));
    nom->addWidget(foundation::Cree_case(texte, N(QStringLiteral("CHK_10004"), i), QStringLiteral("10004")));
    ft->addRow(QStringLiteral("Nom fichier de transfert :"), nom);
    // The folder and FTP frames are placed inside FRA_texte, so hiding that one frame for a
    // database type hides them as well, without listing them in the effects.
    auto* dossier = foundation::Cree_cadre(texte, N(QStringLiteral("FRA_destination_ad"), i),
                                           QStringLiteral("Chemin fichier de transfert"));
    auto* fd = new QVBoxLayout(dossier);
    fd->addWidget(Boite(dossier, N(QStringLiteral("TXT_destination_ad"), i), 0));
    ft->addRow(dossier);
    auto* libelle_email = new QLabel(QStringLiteral("Email fichier de transfert :"), texte);
    libelle_email->setObjectName(N(QStringLiteral("LBL_email_texte"), i));
    ft->addRow(libelle_email, Boite(texte, N(QStringLiteral("TXT_email_texte"), i), 0));
    auto* ftp = foundation::Cree_cadre(texte, N(QStringLiteral("FRA_destination_ftp"), i));
    auto* fftp = Formulaire(ftp);
    fftp->setContentsMargins(0, 0, 0, 0);
    fftp->addRow(QStringLiteral("Adresse FTP :"), Boite(ftp, N(QStringLiteral("TXT_adresse_ftp"), i), 0));
    ft->addRow(ftp);
    gauche->addWidget(texte);
    gauche->addStretch();

    auto* droite = new QVBoxLayout;
    droite->addWidget(foundation::Cree_case(page, N(QStringLiteral("CHK_email_confirmation"), i),
                                            QStringLiteral("Envoi d'un mail de confirmation")));
    auto* adresses =
        foundation::Cree_cadre(page, N(QStringLiteral("FRA_email_confirmation"), i), QStringLiteral("Adresses"));
    auto* fa = Formulaire(adresses);
    const QString bulle = QStringLiteral("Vous pouvez taper plusieurs adresses séparées par une virgule");
    fa->addRow(QStringLiteral("Email 1 :"),
               Boite(adresses, N(QStringLiteral("TXT_email_confirmation_1"), i), 100, bulle));
    fa->addRow(QStringLiteral("Email 2 :"),
               Boite(adresses, N(QStringLiteral("TXT_email_confirmation_2"), i), 100, bulle));
    droite->addWidget(adresses);
    auto* nb = new QHBoxLayout;
    auto* libelle_nb = new QLabel(QStringLiteral("Nb maxi de caractères par ligne dans les étiquettes :"), page);
    libelle_nb->setWordWrap(true);
    nb->addWidget(libelle_nb, 1);
    auto* boite_nb = Boite(page, N(QStringLiteral("TXT_nb_max_car_etiq"), i), 4,
                           QStringLiteral("Cette valeur doit être laissée à 1000 sauf si on ne peut pas imprimer plus "
                                          "d'un certain nombre de caractères par ligne (PELDRIS)"));
    boite_nb->Fixe_format(foundation::Format_saisie::Entier);
    // The ceiling of 1000 is also the value the tooltip recommends, and it fits the int16_t in
    // which Valider stores the number.
    boite_nb->Fixe_valeur_max(1000);
    boite_nb->setMaximumWidth(60);
    nb->addWidget(boite_nb);
    droite->addLayout(nb);
    auto* commerciaux = new QHBoxLayout;
    // The caption is worked out once, when the tab is built, from the site's document settings: a
    // site with Word reads ".DOC" here.
    commerciaux->addWidget(
        foundation::Cree_case(page, N(QStringLiteral("CHK_envoi_commerciaux"), i),
                              Libelle_envoi_commerciaux(foundation::configuration_site.WORD_PRESENT,
                                                        foundation::configuration_site.IMPRESSION_PDF)));
    commerciaux->addWidget(foundation::Cree_bouton(page, N(QStringLiteral("BUT_configurer_envoi"), i),
                                                   QStringLiteral("Configurer destinations")));
    commerciaux->addStretch();
    droite->addLayout(commerciaux);
    // The name carries no index because the box is made for the bulk tab alone. Diff_dest_cliquee
    // hides it when both kinds of labels share one destination, where it would have no meaning.
    if (i == 1)
        droite->addWidget(
            foundation::Cree_case(page, QStringLiteral("CHK_dest_etiq_sac_sur_vrac"),
                                  QStringLiteral("Envoyer les étiquettes sac aussi sur cette destination")));
    droite->addStretch();
    colonnes->addLayout(gauche, 1);
    colonnes->addLayout(droite, 1);
    return page;
}

// The tabs are added in the order origin, bulk, bag, and their positions 0, 1 and 2 are the same
// numbers that index the controls and are passed to setTabVisible. Inserting a tab before them
// would shift all of that. The room for hidden controls is reserved at the end, once the tabs
// exist; the null test skips names that a tab lacks, such as FRA_email_confirmation on the origin.
void FRM_parametrage_etiquettes::Construit() {
    SST_parametrage = new QTabWidget(this);
    SST_parametrage->setObjectName(QStringLiteral("SST_parametrage"));
    SST_parametrage->addTab(Onglet_origine(), QStringLiteral("Origine étiquettes"));
    SST_parametrage->addTab(Onglet_destination(1), QStringLiteral("Destination étiquettes vrac"));
    SST_parametrage->addTab(Onglet_destination(2), QStringLiteral("Destination étiquettes sacs"));
    const auto boutons = foundation::Cree_valider_abandon(this);
    BUT_valider = boutons.valider;
    BUT_abandon = boutons.abandon;
    auto* fenetre = new QVBoxLayout(this);
    fenetre->addWidget(SST_parametrage, 1);
    fenetre->addLayout(foundation::Rangee_boutons({BUT_valider, BUT_abandon}));
    fenetre->addSpacing(14);
    foundation::Ajoute_titre_forme(this);
    // Frames shown and hidden by the choices keep their room, so the window does not jump.
    for (int i = 0; i < 3; ++i)
        for (const char* nom : {"FRA_destination_ftp", "FRA_email_confirmation", "BUT_configurer_envoi",
                                "TXT_email_texte", "LBL_email_texte"})
            if (auto* w = C<QWidget>(QString::fromLatin1(nom), i)) foundation::Garde_place_cachee(w);
    resize(980, 560);
}

// Connects the controls by the names given in Construit. The option buttons come from the same
// tables that created them, so a new option needs no line here. Except for the two dialog buttons
// and the one that opens the representatives' window, the handlers only show, hide or restyle
// controls and leave the settings untouched.
void FRM_parametrage_etiquettes::Relie() {
    for (int i = 0; i < 3; ++i) {
        for (const auto& o : Options_etiquettes(i)) {
            auto* b = C<QRadioButton>(o.controle, i);
            const QString type = o.type;
            foundation::Sur_clic(b, [this, b, type, i] {
                // The test makes only the button that ends up chosen apply its effects; one that
                // has lost its mark must not bring its own frames back. The type is captured by
                // value because the handler outlives this pass of the loop.
                if (b->isChecked()) Type_choisi(type, i);
            });
        }
        if (i > 0) {
            auto* confirmation = C<QCheckBox>(QStringLiteral("CHK_email_confirmation"), i);
            foundation::Sur_clic(confirmation, [this, confirmation, i] {
                // The addresses are hidden, not cleared, so unticking and ticking the box again
                // brings back what was typed, and Valider stores them in either case.
                C<QWidget>(QStringLiteral("FRA_email_confirmation"), i)->setVisible(confirmation->isChecked());
            });
            auto* commerciaux = C<QCheckBox>(QStringLiteral("CHK_envoi_commerciaux"), i);
            foundation::Sur_clic(commerciaux, [this, commerciaux, i] {
                C<QWidget>(QStringLiteral("BUT_configurer_envoi"), i)->setVisible(commerciaux->isChecked());
            });
            // The same window opens from both destination tabs, with no index passed to it. It
            // lives on the stack: exec() blocks until it is closed, then it is destroyed.
            connect(C<QPushButton>(QStringLiteral("BUT_configurer_envoi"), i), &QPushButton::clicked, this, [this] {
                FRM_envoi_commerciaux fenetre(this);
                fenetre.exec();
            });
        }
    }
    connect(C<QComboBox>(QStringLiteral("CBX_format_texte"), 0), &QComboBox::currentTextChanged, this,
            [this](const QString& format) {
                // An LLB origin needs no file name, so the box and its label disappear together.
                // The text stays in the box and Valider still stores it.
                const bool nom = format != QLatin1String("LLB");
                C<QWidget>(QStringLiteral("TXT_nom_texte"), 0)->setVisible(nom);
                C<QWidget>(QStringLiteral("LBL_nom_texte"), 0)->setVisible(nom);
            });
    foundation::Sur_clic(C<QCheckBox>(QStringLiteral("CHK_diff_dest_vrac_sac")), [this] { Diff_dest_cliquee(); });
    foundation::Sur_clic(C<QCheckBox>(QStringLiteral("CHK_etiq_vrac_brelox")), [this] { Brelox_cliquee(); });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    // Calls the overridden reject, so the cancel button goes through the same confirmation as the
    // Escape key.
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { reject(); });
}

// Applies the effects of a type one by one. An effect whose control does not exist is skipped, and
// a control that the list does not mention keeps its present state.
void FRM_parametrage_etiquettes::Type_choisi(const QString& type, int i) {
    for (const auto& e : Effets_type_etiquettes(type, i))
        if (auto* w = C<QWidget>(e.controle)) w->setVisible(e.visible);
}

// Decides whether one or two destination tabs are offered. When the box is unticked, tab 1 serves
// both kinds of labels: the bag tab goes away and the title loses the word "vrac".
void FRM_parametrage_etiquettes::Diff_dest_cliquee() {
    const bool coche = C<QCheckBox>(QStringLiteral("CHK_diff_dest_vrac_sac"))->isChecked();
    SST_parametrage->setTabVisible(2, coche);
    SST_parametrage->setTabText(
        1, coche ? QStringLiteral("Destination étiquettes vrac") : QStringLiteral("Destination étiquettes"));
    C<QWidget>(QStringLiteral("CHK_dest_etiq_sac_sur_vrac"))->setVisible(coche);
}

// BRELOX takes over the bulk labels, so the bulk tab and the choice between one or two
// destinations disappear and the bag tab must be present. When the box is unticked, the bulk tab
// returns and Diff_dest_cliquee decides again about the bag tab, from a box that kept its tick
// while hidden.
void FRM_parametrage_etiquettes::Brelox_cliquee() {
    auto* brelox = C<QCheckBox>(QStringLiteral("CHK_etiq_vrac_brelox"));
    const bool coche = brelox->isChecked();
    brelox->setStyleSheet(coche ? QStringLiteral("color: red;") : QString());
    SST_parametrage->setTabVisible(1, !coche);
    C<QWidget>(QStringLiteral("CHK_diff_dest_vrac_sac"))->setVisible(!coche);
    if (coche)
        SST_parametrage->setTabVisible(2, true);
    else
        Diff_dest_cliquee();
}

// Returns the stored type of the chosen button, not its caption, or an empty string when none is
// chosen. It reads the check state and not the visibility, so it also answers for a hidden tab.
QString FRM_parametrage_etiquettes::Type_coche(int i) const {
    for (const auto& o : Options_etiquettes(i))
        if (C<QRadioButton>(o.controle, i)->isChecked()) return o.type;
    return {};
}

// Copies the settings into the controls, with the destination arrays read at 1 and 2 to match the
// tabs. Visibility that depends on a check box is set directly after the box, so that it is right
// even if the box already had the loaded value.
void FRM_parametrage_etiquettes::Remplit() {
    const auto texte = [this](const QString& nom, int i, const QString& valeur) {
        C<Zone_saisie>(nom, i)->Fixe_texte(valeur);
    };
    const auto coche = [this](const QString& nom, bool valeur) { Coche(C<QCheckBox>(nom), valeur); };
    texte(QStringLiteral("TXT_dsn"), 0, usine.DSN_ORIGINE_ETIQ);
    texte(QStringLiteral("TXT_base"), 0, usine.BASE_ORIGINE_ETIQ);
    texte(QStringLiteral("TXT_uid"), 0, usine.UID_ORIGINE_ETIQ);
    texte(QStringLiteral("TXT_pwd"), 0, usine.PWD_ORIGINE_ETIQ);
    texte(QStringLiteral("TXT_nom_texte"), 0, usine.NOM_FICHIER_ETIQ);
    texte(QStringLiteral("TXT_destination_ad"), 0, usine.CHEMIN_FICHIER_ETIQ);
    C<QComboBox>(QStringLiteral("CBX_format_texte"), 0)->setCurrentText(usine.FORMAT_FICHIER_ETIQ);
    // This option comes from configuration_etiquette, while the other boxes are filled from usine;
    // Valider writes it back to the same place.
    coche(QStringLiteral("CHK_suppression_etiquette"), foundation::configuration_etiquette.SUPPRESSION_ETIQUETTES);
    coche(QStringLiteral("CHK_envoi_LLB"), usine.ENVOI_SYSTEMATIQUE_LLB);
    coche(QStringLiteral("CHK_on_passe"), usine.ON_PASSE_LES_PARAGRAPHES);
    coche(QStringLiteral("CHK_remplace_paragraphes"), usine.REMPLACE_PARAGRAPHES);
    coche(QStringLiteral("CHK_commentaire"), usine.COMMENTAIRE_ETIQ_OBLIGATOIRE);
    C<Zone_saisie>(QStringLiteral("TXT_nb_car_code_etiq"))->Fixe_texte(QString::number(usine.NB_CAR_CODE_ETIQ));
    coche(QStringLiteral("CHK_dest_etiq_sac_sur_vrac"), usine.DEST_ETIQ_SAC_SUR_VRAC);
    // The tabs follow these two boxes, even when their value does not change.
    coche(QStringLiteral("CHK_diff_dest_vrac_sac"), usine.DIFF_DEST_ETIQ_VRAC_SAC);
    Diff_dest_cliquee();
    coche(QStringLiteral("CHK_etiq_vrac_brelox"), usine.ETIQ_VRAC_BRELOX);
    // Must follow the call to Diff_dest_cliquee, because BRELOX has the last word on the tabs.
    // With BRELOX ticked and a single destination, the opposite order would leave the bag tab
    // hidden, and the bulk tab hidden as well.
    Brelox_cliquee();
    for (int i = 1; i <= 2; ++i) {
        texte(QStringLiteral("TXT_dsn"), i, usine.DSN_DEST_ETIQ[i]);
        texte(QStringLiteral("TXT_base"), i, usine.BASE_DEST_ETIQ[i]);
        texte(QStringLiteral("TXT_uid"), i, usine.UID_DEST_ETIQ[i]);
        texte(QStringLiteral("TXT_pwd"), i, usine.PWD_DEST_ETIQ[i]);
        C<QComboBox>(QStringLiteral("CBX_format_texte"), i)->setCurrentText(usine.FORMAT_FICHIER_ETIQ_DEST[i]);
        texte(QStringLiteral("TXT_nom_texte"), i, usine.NOM_FICHIER_ETIQ_DEST[i]);
        Coche(C<QCheckBox>(QStringLiteral("CHK_version"), i - 1), usine.VERSION_DANS_NOM_ETIQUETTE[i]);
        // The stored code is split over two boxes: 3 ticks both, 2 ticks 10004 alone, 0 ticks
        // neither.
        Coche(C<QCheckBox>(QStringLiteral("CHK_10001"), i), Extrait_10001(usine.EXTRACTION_10001_10004[i]));
        Coche(C<QCheckBox>(QStringLiteral("CHK_10004"), i), Extrait_10004(usine.EXTRACTION_10001_10004[i]));
        texte(QStringLiteral("TXT_destination_ad"), i, usine.CHEMIN_FICHIER_ETIQ_DEST[i]);
        texte(QStringLiteral("TXT_email_texte"), i, usine.EMAIL_FICHIER_ETIQ_DEST[i]);
        texte(QStringLiteral("TXT_adresse_ftp"), i, usine.FTP_FICHIER_ETIQ_DEST[i]);
        auto* confirmation = C<QCheckBox>(QStringLiteral("CHK_email_confirmation"), i);
        Coche(confirmation, usine.ENVOI_EMAIL_CONF_ETIQ[i]);
        C<QWidget>(QStringLiteral("FRA_email_confirmation"), i)->setVisible(confirmation->isChecked());
        texte(QStringLiteral("TXT_email_confirmation_1"), i, usine.ADRESSE_CONF_ETIQ_1[i]);
        texte(QStringLiteral("TXT_email_confirmation_2"), i, usine.ADRESSE_CONF_ETIQ_2[i]);
        texte(QStringLiteral("TXT_nb_max_car_etiq"), i, QString::number(usine.NB_MAX_CAR_ETIQ[i]));
        auto* commerciaux = C<QCheckBox>(QStringLiteral("CHK_envoi_commerciaux"), i);
        // One setting, not an array, feeds this box on both tabs, so they open with the same
        // state.
        Coche(commerciaux, usine.ENVOI_AUTO_FICHIER_DOC);
        C<QWidget>(QStringLiteral("BUT_configurer_envoi"), i)->setVisible(commerciaux->isChecked());
    }
    // Placed so that the position equals the tab number: the origin's type first, then bulk, then
    // bag.
    const QString types[] = {usine.TYPE_ORIGINE_ETIQ, usine.TYPE_DEST_ETIQ[1], usine.TYPE_DEST_ETIQ[2]};
    for (int i = 0; i < 3; ++i) {
        bool choisi = false;
        for (const auto& o : Options_etiquettes(i))
            if (o.type == types[i]) {
                Coche(C<QRadioButton>(o.controle, i), true);
                choisi = true;
            }
        // A stored type can be missing from the tab's table: ZOZUR is an origin type with no
        // destination button. The tab then opens with no choice, and Valider keeps the stored type
        // as long as none is made.
        if (!choisi) {
            // No option for another value: nothing is chosen and no frame belongs to it.
            for (const auto& o : Options_etiquettes(i)) {
                auto* b = C<QRadioButton>(o.controle, i);
                // Qt does not let the checked button of an exclusive group be unchecked, so
                // exclusivity is lifted for the change and restored straight after, to keep later
                // clicks exclusive.
                b->setAutoExclusive(false);
                b->setChecked(false);
                b->setAutoExclusive(true);
            }
        }
    }
    // Logs the two line lengths as loaded from the settings, not as read back from the boxes.
    foundation::Ecrit_journal(QStringLiteral("NB_MAX_CAR_ETIQ(1) : ") + QString::number(usine.NB_MAX_CAR_ETIQ[1]));
    foundation::Ecrit_journal(QStringLiteral("NB_MAX_CAR_ETIQ(2) : ") + QString::number(usine.NB_MAX_CAR_ETIQ[2]));
}

// Works in two stages: everything that can be refused is checked before the first setting is
// written, so a refusal leaves the settings as they were and the window open. The result is true
// once the settings are written and the dialog accepted.
bool FRM_parametrage_etiquettes::Valider() {
    const auto texte = [this](const QString& nom, int i) { return C<Zone_saisie>(nom, i)->Texte(); };
    const auto coche = [this](const QString& nom) { return C<QCheckBox>(nom)->isChecked(); };
    std::array<Destination_etiquettes_saisie, 2> destinations;
    // Both destinations are gathered whatever tabs are visible, so a missing address on a hidden
    // tab of type EMAIL also causes a refusal. Tabs 1 and 2 go to positions 0 and 1 of the array.
    for (int i = 1; i <= 2; ++i)
        destinations[size_t(i - 1)] = {Type_coche(i), texte(QStringLiteral("TXT_email_texte"), i),
                                       texte(QStringLiteral("TXT_adresse_ftp"), i)};
    const auto refus = Verifie_destinations_etiquettes(destinations);
    // The addresses are put back before the refusal is examined: the user sees the trimmed text in
    // either case, and the later read of the box stores it without its outer spaces.
    for (int i = 1; i <= 2; ++i)
        C<Zone_saisie>(QStringLiteral("TXT_email_texte"), i)->Fixe_texte(destinations[size_t(i - 1)].email);
    if (refus) {
        platform::MsgBox(*refus, platform::Boutons::Ok, platform::Icone::Exclamation);
        return false;
    }

    usine.DSN_ORIGINE_ETIQ = texte(QStringLiteral("TXT_dsn"), 0);
    usine.BASE_ORIGINE_ETIQ = texte(QStringLiteral("TXT_base"), 0);
    usine.UID_ORIGINE_ETIQ = texte(QStringLiteral("TXT_uid"), 0);
    usine.PWD_ORIGINE_ETIQ = texte(QStringLiteral("TXT_pwd"), 0);
    usine.FORMAT_FICHIER_ETIQ = C<QComboBox>(QStringLiteral("CBX_format_texte"), 0)->currentText();
    usine.NOM_FICHIER_ETIQ = texte(QStringLiteral("TXT_nom_texte"), 0);
    usine.CHEMIN_FICHIER_ETIQ = Dossier_saisi_etiquettes(texte(QStringLiteral("TXT_destination_ad"), 0));
    foundation::configuration_etiquette.SUPPRESSION_ETIQUETTES = coche(QStringLiteral("CHK_suppression_etiquette"));
    usine.ETIQ_VRAC_BRELOX = coche(QStringLiteral("CHK_etiq_vrac_brelox"));
    // Needs ETIQ_VRAC_BRELOX assigned just above. With BRELOX the choice box is hidden and the bag
    // destination stands apart, so the setting is stored as true even if that box is unticked.
    usine.DIFF_DEST_ETIQ_VRAC_SAC = coche(QStringLiteral("CHK_diff_dest_vrac_sac")) || usine.ETIQ_VRAC_BRELOX;
    usine.ENVOI_SYSTEMATIQUE_LLB = coche(QStringLiteral("CHK_envoi_LLB"));
    usine.ON_PASSE_LES_PARAGRAPHES = coche(QStringLiteral("CHK_on_passe"));
    usine.REMPLACE_PARAGRAPHES = coche(QStringLiteral("CHK_remplace_paragraphes"));
    usine.COMMENTAIRE_ETIQ_OBLIGATOIRE = coche(QStringLiteral("CHK_commentaire"));
    // An empty box gives 0, since toInt returns 0 for text that is not a number.
    usine.NB_CAR_CODE_ETIQ = int16_t(C<Zone_saisie>(QStringLiteral("TXT_nb_car_code_etiq"))->Texte().toInt());
    usine.DEST_ETIQ_SAC_SUR_VRAC = coche(QStringLiteral("CHK_dest_etiq_sac_sur_vrac"));
    usine.ENVOI_AUTO_FICHIER_DOC = C<QCheckBox>(QStringLiteral("CHK_envoi_commerciaux"), 1)->isChecked();
    for (int i = 1; i <= 2; ++i) {
        usine.DSN_DEST_ETIQ[i] = texte(QStringLiteral("TXT_dsn"), i);
        usine.BASE_DEST_ETIQ[i] = texte(QStringLiteral("TXT_base"), i);
        usine.UID_DEST_ETIQ[i] = texte(QStringLiteral("TXT_uid"), i);
        usine.PWD_DEST_ETIQ[i] = texte(QStringLiteral("TXT_pwd"), i);
        usine.FORMAT_FICHIER_ETIQ_DEST[i] = C<QComboBox>(QStringLiteral("CBX_format_texte"), i)->currentText();
        usine.NOM_FICHIER_ETIQ_DEST[i] = texte(QStringLiteral("TXT_nom_texte"), i);
        usine.VERSION_DANS_NOM_ETIQUETTE[i] = C<QCheckBox>(QStringLiteral("CHK_version"), i - 1)->isChecked();
        // Rebuilds the code that Remplit split: 10001 ticked alone gives 1, both boxes give 3.
        usine.EXTRACTION_10001_10004[i] =
            int16_t(Extraction_sections(C<QCheckBox>(QStringLiteral("CHK_10001"), i)->isChecked(),
                                        C<QCheckBox>(QStringLiteral("CHK_10004"), i)->isChecked()));
        // The stored folder ends with a slash, even if the user left it out; an empty box is
        // stored as "/".
        usine.CHEMIN_FICHIER_ETIQ_DEST[i] = Dossier_saisi_etiquettes(texte(QStringLiteral("TXT_destination_ad"), i));
        usine.EMAIL_FICHIER_ETIQ_DEST[i] = texte(QStringLiteral("TXT_email_texte"), i);
        usine.FTP_FICHIER_ETIQ_DEST[i] = texte(QStringLiteral("TXT_adresse_ftp"), i);
        usine.ENVOI_EMAIL_CONF_ETIQ[i] = C<QCheckBox>(QStringLiteral("CHK_email_confirmation"), i)->isChecked();
        usine.ADRESSE_CONF_ETIQ_1[i] = texte(QStringLiteral("TXT_email_confirmation_1"), i).trimmed();
        usine.ADRESSE_CONF_ETIQ_2[i] = texte(QStringLiteral("TXT_email_confirmation_2"), i).trimmed();
        usine.NB_MAX_CAR_ETIQ[i] = int16_t(texte(QStringLiteral("TXT_nb_max_car_etiq"), i).toInt());
        const QString type = Type_coche(i);
        // Without a chosen button the former type is kept instead of being replaced by an empty
        // one, which preserves a value that the tab has no option for. The origin follows the same
        // rule below.
        if (!type.isEmpty()) usine.TYPE_DEST_ETIQ[i] = type;
    }
    const QString origine = Type_coche(0);
    if (!origine.isEmpty()) usine.TYPE_ORIGINE_ETIQ = origine;
    // Closes the dialog with the accepted result and does not pass through reject, so no
    // confirmation is asked.
    accept();
    return true;
}

// Qt also calls this for the Escape key and for the window's close button, so every way of leaving
// without validating asks the question. Any answer but yes returns before the base call and keeps
// the window open. There is nothing to restore after a yes, because the values in these tabs reach
// the settings in Valider alone.
void FRM_parametrage_etiquettes::reject() {
    if (platform::MsgBox(QStringLiteral("Voulez-vous abandonner les éventuelles modifications apportées au "
                                        "paramétrage de l'envoi des étiquettes ?"),
                         platform::Boutons::OuiNon) != platform::Reponse::Oui)
        return;
    QDialog::reject();
}

}  // namespace label_delivery
