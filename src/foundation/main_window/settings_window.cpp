/*
 * Edits the site configuration in a modal window of fixed size. The constructor builds the widgets
 * and connects their rules, then loads the configuration into them, so loading runs the same rules
 * as the user's clicks. Applique_aspect reads the choices back from the widgets and shows or hides
 * the parts that depend on them. On validation, Ecran gathers the values, Valide_parametres
 * converts them into a copy of the configuration, and that copy replaces the shared
 * configuration_site and REP_TEMP, which are put back when the file cannot be written.
 */
#include "foundation/main_window/settings_window.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/databases/lookups.h"
#include "foundation/main_window/main_window.h"
#include "foundation/main_window/printer_choices.h"
#include "foundation/own_database/own_database.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config_io.h"
#include "foundation/startup/system_folders.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace foundation {
namespace {

// The factory names of the own database, counted into nb_usines; empty when they cannot be read.
QStringList Noms_usines() {
    QStringList noms;
    // A database that cannot be read must not stop the window from opening: the error goes to the
    // journal and the factory list stays empty.
    try {
        for (const QVariant& v : Valeurs_base_usines(QStringLiteral("Select NOM_USINE from USINES")))
            noms << v.toString();
    } catch (const std::exception& e) {
        Ecrit_journal(QStringLiteral("Lecture des usines impossible : ") + QString::fromUtf8(e.what()));
        noms.clear();
    }
    // Set after a failure too, where it becomes 0, so opening the window refreshes the shared
    // count in both cases.
    nb_usines = int(noms.size());
    return noms;
}

}  // namespace

FRM_parametres::FRM_parametres(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_parametres"));
    setWindowTitle(QStringLiteral("Paramètres application"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // Construit must run first: Charge writes into the widgets it creates and counts on the rules
    // it connects to show the parts that suit the loaded values.
    Construit();
    Charge();
}

// Creates the widgets in two columns, hides the parts that depend on a choice, and connects the
// rules last, when the widgets they use exist.
void FRM_parametres::Construit() {
    // Created without a parent on purpose: a layout given the window would become its main layout,
    // and that place is for `tout`, which takes this one in through `colonnes` and then owns it.
    auto* grille = new QGridLayout;
    // Each addition uses the current row and moves to the next: the eight labelled boxes take rows
    // 0 to 7 and the two frames rows 8 and 9, which leaves row 10 for the stretch.
    int ligne = 0;
    TXT_qui_suis_je = Cree_zone(this, QStringLiteral("TXT_qui_suis_je"), 30);
    Ajoute_ligne_libellee(grille, ligne++, QStringLiteral("Identité utilisateur :"), TXT_qui_suis_je);
    TXT_email = Cree_zone(this, QStringLiteral("TXT_email"), 50);
    Ajoute_ligne_libellee(grille, ligne++, QStringLiteral("Email utilisateur :"), TXT_email);
    TXT_nom_site = Cree_zone(this, QStringLiteral("TXT_nom_site"));
    Ajoute_ligne_libellee(grille, ligne++, QStringLiteral("Nom site :"), TXT_nom_site);
    CBX_usine = Cree_liste(this, QStringLiteral("CBX_usine"));
    Ajoute_ligne_libellee(grille, ligne++, QStringLiteral("Usine par défaut :"), CBX_usine);
    CBX_logo = Cree_liste(this, QStringLiteral("CBX_logo"));
    Ajoute_ligne_libellee(grille, ligne++, QStringLiteral("Logo :"), CBX_logo);
    TXT_chemin_usines = Cree_zone(this, QStringLiteral("TXT_chemin_usines"));
    Ajoute_ligne_libellee(grille, ligne++, QStringLiteral("Répertoire base USINES :"), TXT_chemin_usines);
    TXT_rep_temp = Cree_zone(this, QStringLiteral("TXT_rep_temp"));
    Ajoute_ligne_libellee(grille, ligne++, QStringLiteral("Répertoire temporaire :"), TXT_rep_temp);
    CBX_imprimante = Cree_liste(this, QStringLiteral("CBX_imprimante"));
    Ajoute_ligne_libellee(grille, ligne++, QStringLiteral("Imprimante :"), CBX_imprimante);

    FRA_orben = Cree_cadre(this, QStringLiteral("FRA_orben"), QStringLiteral("ORBEN"));
    auto* l_orben = new QGridLayout(FRA_orben);
    TXT_repertoire_ORBEN = Cree_zone(FRA_orben, QStringLiteral("TXT_repertoire_ORBEN"));
    Ajoute_ligne_libellee(l_orben, 0, QStringLiteral("Répertoire ORBEN :"), TXT_repertoire_ORBEN);
    CHK_maj_dt_pd =
        Cree_case(FRA_orben, QStringLiteral("CHK_maj_dt_pd"),
                  QStringLiteral("Si ORBEN, Mise à jour automatique la date de mise en production"),
                  QStringLiteral("Cette option fait passer une formule lors d'un transfert de l'état \"à produire\" "
                                 "à l'état \"Produite\". C'est la seule façon de faire savoir ce changement d'état "
                                 "à ORBEN si on n'est pas couplé avec BRELOX"));
    l_orben->addWidget(CHK_maj_dt_pd, 1, 0, 1, 2);
    grille->addWidget(FRA_orben, ligne++, 0, 1, 2);

    FRA_format_date = Cree_cadre(this, QStringLiteral("FRA_format_date"), QStringLiteral("Format de date dans Oracle"));
    auto* l_date = new QHBoxLayout(FRA_format_date);
    // The first three buttons follow the order of formats_date_options, so a button's position can
    // go straight to Format_de_l_option; "Autre" comes last, at 3.
    OPT_format_date = Cree_options<4>(
        FRA_format_date, QStringLiteral("OPT_format_date"),
        {formats_date_options[0], formats_date_options[1], formats_date_options[2], QStringLiteral("Autre")}, l_date);
    TXT_format_date = Cree_zone(FRA_format_date, QStringLiteral("TXT_format_date"), 15);
    l_date->addWidget(TXT_format_date);
    grille->addWidget(FRA_format_date, ligne++, 0, 1, 2);
    // The rows keep their own heights; what the right column adds in height stays below them.
    grille->setRowStretch(ligne, 1);

    auto* droite = new QVBoxLayout;
    CHK_AUTOMATIQUE =
        Cree_case(this, QStringLiteral("CHK_AUTOMATIQUE"), QStringLiteral("Transfert entièrement automatique"));
    QFont gras = CHK_AUTOMATIQUE->font();
    gras.setBold(true);
    CHK_AUTOMATIQUE->setFont(gras);
    CHK_AUTOMATIQUE->setStyleSheet(QStringLiteral("color: red"));
    droite->addWidget(CHK_AUTOMATIQUE);
    CHK_bouton_rafraichir =
        Cree_case(this, QStringLiteral("CHK_bouton_rafraichir"),
                  QStringLiteral("Bouton <Rafraîchir> pour mettre à jour les infos"),
                  QStringLiteral("Si vous êtes sur un site distant de la formulation, cette option permet "
                                 "de ne pas rafraichir les listes de produits sans cesse..."));
    droite->addWidget(CHK_bouton_rafraichir);
    CHK_rafraichissement_automatique = Cree_case(this, QStringLiteral("CHK_rafraichissement_automatique"),
                                                 QStringLiteral("Rafraichissement automatique toutes les 10 mn"));
    droite->addWidget(CHK_rafraichissement_automatique);
    // The order gives the numbers 0, 1 and 2 that Option_messagerie returns and Valide_parametres
    // stores; moving a button would save another mail type.
    OPT_messagerie = Cree_options<3>(
        this, QStringLiteral("OPT_messagerie"),
        {QStringLiteral("Messagerie Notes"), QStringLiteral("Messagerie Outlook"), QStringLiteral("Messagerie SMTP")},
        droite);
    FRA_smtp = Cree_cadre(this, QStringLiteral("FRA_smtp"));
    auto* l_smtp = new QHBoxLayout(FRA_smtp);
    TXT_adresse_smtp = Cree_zone(FRA_smtp, QStringLiteral("TXT_adresse_smtp"));
    l_smtp->addWidget(new QLabel(QStringLiteral("Adresse serveur :"), FRA_smtp));
    l_smtp->addWidget(TXT_adresse_smtp);
    droite->addWidget(FRA_smtp);
    CHK_active_directory =
        Cree_case(this, QStringLiteral("CHK_active_directory"), QStringLiteral("Active directory présent"));
    droite->addWidget(CHK_active_directory);
    CHK_FTP = Cree_case(this, QStringLiteral("CHK_FTP"), QStringLiteral("Transferts FTP sous DOS"));
    droite->addWidget(CHK_FTP);
    const QString bulle_word = QStringLiteral("Si vous cochez cette case, Word doit être installé !!!");
    CHK_word_present =
        Cree_case(this, QStringLiteral("CHK_word_present"), QStringLiteral("WORD est présent sur ce PC"), bulle_word);
    droite->addWidget(CHK_word_present);
    // The first caption comes from the rules with default choices, where Word is not present, so
    // its wording is kept in one place. Applique_aspect replaces it when the choices change.
    CHK_utilisation_word = Cree_case(this, QStringLiteral("CHK_utilisation_word"),
                                     Calcule_aspect_parametres({}).legende_utilisation_word, bulle_word);
    droite->addWidget(CHK_utilisation_word);
    FRA_pdf_rtf = Cree_cadre(this, QStringLiteral("FRA_pdf_rtf"));
    // PDF must stay first: Charge ticks position 0 when IMPRESSION_PDF is set, and Ecran reads
    // that button alone.
    OPT_pdf_rtf = Cree_options<2>(FRA_pdf_rtf, QStringLiteral("OPT_pdf_rtf"),
                                  {QStringLiteral("PDF"), QStringLiteral("RTF")}, new QHBoxLayout(FRA_pdf_rtf));
    droite->addWidget(FRA_pdf_rtf);
    CHK_especes_ORBEN = Cree_case(this, QStringLiteral("CHK_especes_ORBEN"), QStringLiteral("Espèces issues de ORBEN"));
    droite->addWidget(CHK_especes_ORBEN);
    CHK_gestion_etiquettes =
        Cree_case(this, QStringLiteral("CHK_gestion_etiquettes"), QStringLiteral("Gestion des étiquettes"));
    droite->addWidget(CHK_gestion_etiquettes);
    FRA_type_code_barre =
        Cree_cadre(this, QStringLiteral("FRA_type_code_barre"), QStringLiteral("Type de codes à barres"));
    OPT_type_code_barre =
        Cree_options<2>(FRA_type_code_barre, QStringLiteral("OPT_type_code_barre"),
                        {QStringLiteral("Code 39"), QStringLiteral("Code 128")}, new QHBoxLayout(FRA_type_code_barre));
    droite->addWidget(FRA_type_code_barre);
    CHK_delai_attente =
        Cree_case(this, QStringLiteral("CHK_delai_attente"), QStringLiteral("Calcul du délai d'attente"));
    droite->addWidget(CHK_delai_attente);
    CHK_envoi_RJE =
        Cree_case(this, QStringLiteral("CHK_envoi_RJE"),
                  QStringLiteral("Envoi systématique de fichiers RJE même si ça n'est pas le format de destination"));
    droite->addWidget(CHK_envoi_RJE);
    droite->addStretch();

    // What the rules show and hide keeps its place: the window never changes size.
    for (QWidget* w : std::initializer_list<QWidget*>{TXT_format_date, FRA_smtp, FRA_pdf_rtf, FRA_type_code_barre,
                                                      CHK_delai_attente}) {
        Garde_place_cachee(w);
        // Hidden from the start, which is what the rules answer when nothing is chosen;
        // Applique_aspect then shows those that the loaded settings call for.
        w->hide();
    }

    const auto boutons = Cree_valider_abandon(this);
    BUT_valider = boutons.valider;
    BUT_abandon = boutons.abandon;

    auto* colonnes = new QHBoxLayout;
    colonnes->addLayout(grille);
    colonnes->addLayout(droite);
    auto* tout = new QVBoxLayout(this);
    tout->addLayout(colonnes);
    tout->addLayout(Rangee_boutons({BUT_valider, BUT_abandon}));
    tout->addSpacing(14);
    // The window takes its size from the layout and cannot be resized by the user. The size would
    // follow the layout's content, hence the places kept for hidden widgets above.
    tout->setSizeConstraint(QLayout::SetFixedSize);
    Ajoute_titre_forme(this);
    Garde_centree(this);

    // The rules of the screen (settings_rules.h). They answer the program's settings as they
    // answer the user's clicks.
    Sur_clic(CHK_AUTOMATIQUE, [this] { transfert_automatique = CHK_AUTOMATIQUE->isChecked(); });
    for (int i = 0; i < 4; ++i) {
        // The number is captured by value, as the loop variable is gone when the click comes.
        // Choosing "Autre" empties format_date until the free box is filled in.
        Sur_clic(OPT_format_date[size_t(i)], [this, i] {
            format_date = Format_de_l_option(i);
            Applique_aspect();
        });
    }
    // editingFinished comes when Enter is pressed or the box loses the focus, not at each key
    // typed, so a half-typed format is not taken.
    connect(TXT_format_date, &QLineEdit::editingFinished, this,
            [this] { format_date = TXT_format_date->text().trimmed(); });
    // These five buttons change just what the screen shows; their values are read when the user
    // validates.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             OPT_messagerie[0], OPT_messagerie[1], OPT_messagerie[2], CHK_utilisation_word, CHK_gestion_etiquettes})
        Sur_clic(b, [this] { Applique_aspect(); });
    // A missing model gives a warning and leaves the box ticked. The message can also appear while
    // the window loads, since Charge ticks this box from the configuration.
    Sur_clic(CHK_word_present, [this] {
        Applique_aspect();
        if (CHK_word_present->isChecked() && !Modeles_rje_presents(repertoire_modeles))
            platform::MsgBox(
                QStringLiteral("Attention, il vous manque les modèles RJE et LLB, procurez vous les "
                               "auprès du service informatique !"));
    });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { reject(); });
}

// Copies the configuration into the widgets. It reads configuration_site through a const reference
// and changes none of its settings, so abandoning the window needs no undo there.
void FRM_parametres::Charge() {
    const Type_configuration_site& c = configuration_site;
    transfert_automatique = c.TRANSFERT_AUTOMATIQUE;
    format_date = c.FORMAT_DATE_ODBC;

    QDir programme(repertoire_programme);
    QStringList logos;
    // Qt matches name filters without regard to case unless told otherwise, so "maison.jpg" is
    // found too. The last four characters are the extension: that file is listed as "MAISON".
    for (const QString& f : programme.entryList({QStringLiteral("*.JPG")}, QDir::Files))
        logos << f.left(f.size() - 4).toUpper();
    // Sorted after the upper-casing, so the order is that of the names as shown.
    logos.sort();
    CBX_logo->addItems(logos);
    // The configured logo is set after the list is filled, as the first item added to an empty
    // combo becomes the current one. It is shown even when its file is no longer in the folder.
    CBX_logo->setEditText(c.LOGO);

    TXT_qui_suis_je->setText(c.NOM_FORMULATEUR);
    TXT_email->setText(c.EMAIL_FORMULATEUR);
    TXT_nom_site->setText(c.NOM_SITE);
    TXT_chemin_usines->setText(c.CHEMIN_BASE_USINES);
    TXT_repertoire_ORBEN->setText(c.REPERTOIRE_ORBEN);

    const int option_date = Option_format_date(c.FORMAT_DATE_ODBC);
    // The free format goes into its box before "Autre" is ticked. Ticking runs the rule that
    // empties format_date, and from then on Ecran takes the format from this box.
    if (option_date == 3) TXT_format_date->setText(c.FORMAT_DATE_ODBC);
    Coche(OPT_format_date[size_t(option_date)], true);

    Coche(CHK_AUTOMATIQUE, c.TRANSFERT_AUTOMATIQUE);
    Coche(CHK_utilisation_word, c.UTILISATION_WORD);
    Coche(CHK_active_directory, c.ACTIVE_DIRECTORY);
    Coche(CHK_word_present, c.WORD_PRESENT);
    Coche(OPT_pdf_rtf[c.IMPRESSION_PDF ? 0 : 1], true);

    // Read once and used twice, for the list and for the name shown; the call also refreshes
    // nb_usines.
    const QStringList usines = Noms_usines();
    CBX_usine->addItems(usines);
    CBX_usine->setEditText(Usine_affichee(usines, c.USINE_DEFAUT));

    Coche(CHK_gestion_etiquettes, c.GESTION_ETIQ);
    Coche(CHK_especes_ORBEN, c.ESPECES_DANS_ORBEN);
    Coche(CHK_maj_dt_pd, c.MAJ_DATE_PROD_ORBEN);
    Coche(CHK_bouton_rafraichir, c.BOUTON_RAFRAICHIR);
    Coche(CHK_rafraichissement_automatique, c.RAFRAICHISSEMENT_AUTOMATIQUE);
    Coche(CHK_FTP, c.FTP_DOS);
    Coche(CHK_delai_attente, c.CALCUL_DELAI_ATTENTE);
    Coche(CHK_envoi_RJE, c.ENVOI_SYSTEMATIQUE_RJE);
    // A stored type that matches no button gives -1, which must not be used as an index. No button
    // is ticked then, and validating without choosing one keeps the stored type.
    if (const int o = Option_code_barre(c.TYPE_CODE_BARRE); o >= 0) Coche(OPT_type_code_barre[size_t(o)], true);
    if (const int o = Option_messagerie(c.TYPE_MESSAGERIE); o >= 0) Coche(OPT_messagerie[size_t(o)], true);
    TXT_adresse_smtp->setText(c.ADRESSE_SMTP);

    // Called before REP_TEMP is shown, so the box holds the value this call leaves there.
    Lecture_repertoire_temporaire();
    TXT_rep_temp->setText(REP_TEMP);

    CBX_imprimante->addItems(Liste_choix_imprimantes());
    CBX_imprimante->setEditText(c.IMPRIMANTE_GENERIQUE);
    // The printer can be changed only when imprimante_ligne_commande is empty and
    // droits_administrateur is set. A disabled combo is still read by Ecran, so validating writes
    // its text back.
    CBX_imprimante->setEnabled(imprimante_ligne_commande.isEmpty() && droits_administrateur);
}

// Reads the choices afresh from the buttons, so a rule can call it without saying what changed,
// and calling it twice does no harm.
void FRM_parametres::Applique_aspect() {
    Choix_parametres choix;
    for (int i = 0; i < 4; ++i)
        if (OPT_format_date[size_t(i)]->isChecked()) choix.option_date = i;
    for (int i = 0; i < 3; ++i)
        if (OPT_messagerie[size_t(i)]->isChecked()) choix.messagerie = i;
    choix.utilisation_word = CHK_utilisation_word->isChecked();
    choix.word_present = CHK_word_present->isChecked();
    choix.gestion_etiq = CHK_gestion_etiquettes->isChecked();
    const Aspect_parametres a = Calcule_aspect_parametres(choix);
    // Hiding a widget does not clear it: its text or tick comes back when it is shown again, and
    // Ecran reads it in the meantime.
    TXT_format_date->setVisible(a.format_libre_visible);
    FRA_smtp->setVisible(a.smtp_visible);
    FRA_pdf_rtf->setVisible(a.pdf_rtf_visible);
    FRA_type_code_barre->setVisible(a.code_barre_visible);
    // Shares the label setting with the bar code frame: without label management, both disappear
    // together.
    CHK_delai_attente->setVisible(a.code_barre_visible);
    CHK_utilisation_word->setText(a.legende_utilisation_word);
}

// Gathers the values as they stand on the screen, with no check; apart from the free date format,
// which is trimmed here, cleaning up is left to Valide_parametres.
Ecran_parametres FRM_parametres::Ecran() const {
    Ecran_parametres e;
    e.nom_site = TXT_nom_site->text();
    e.qui_suis_je = TXT_qui_suis_je->text();
    e.email = TXT_email->text();
    // When no button is ticked the value keeps its initial -1, which Valide_parametres takes as
    // "leave the stored type".
    for (int i = 0; i < 3; ++i)
        if (OPT_messagerie[size_t(i)]->isChecked()) e.messagerie = i;
    e.adresse_smtp = TXT_adresse_smtp->text();
    // The free format is taken when its box is left; Valider leaves it too.
    e.format_date = OPT_format_date[3]->isChecked() ? TXT_format_date->text().trimmed() : format_date;
    e.usine = CBX_usine->currentText();
    e.utilisation_word = CHK_utilisation_word->isChecked();
    e.active_directory = CHK_active_directory->isChecked();
    e.word_present = CHK_word_present->isChecked();
    e.gestion_etiq = CHK_gestion_etiquettes->isChecked();
    e.maj_date_prod = CHK_maj_dt_pd->isChecked();
    e.bouton_rafraichir = CHK_bouton_rafraichir->isChecked();
    e.rafraichissement_automatique = CHK_rafraichissement_automatique->isChecked();
    e.ftp_dos = CHK_FTP->isChecked();
    e.delai_attente = CHK_delai_attente->isChecked();
    e.envoi_rje = CHK_envoi_RJE->isChecked();
    e.especes_orben = CHK_especes_ORBEN->isChecked();
    // Taken from the variable that Charge sets and the box's rule updates, not from the box
    // itself.
    e.transfert_automatique = transfert_automatique;
    e.pdf = OPT_pdf_rtf[0]->isChecked();
    if (OPT_type_code_barre[0]->isChecked()) e.type_code_barre = 0;
    if (OPT_type_code_barre[1]->isChecked()) e.type_code_barre = 1;
    e.rep_temp = TXT_rep_temp->text();
    e.repertoire_orben = TXT_repertoire_ORBEN->text();
    e.chemin_usines = TXT_chemin_usines->text();
    e.logo = CBX_logo->currentText();
    e.imprimante = CBX_imprimante->currentText();
    return e;
}

// Checks, stores and saves in that order. A refused value or a failed write leaves the window open
// with the configuration as it was.
void FRM_parametres::Valider() {
    Ecran_parametres e = Ecran();
    // Works on copies, because a refusal can come when part of the values are already filled in.
    // Settings that Valide_parametres does not assign keep their present value, such as the SMTP
    // address when Notes is chosen.
    Type_configuration_site nouvelle = configuration_site;
    QString rep_temp = REP_TEMP;
    const bool accepte = Valide_parametres(e, nouvelle, rep_temp);
    // Shown even after a refusal, so the user sees the upper-cased and trimmed name that was
    // checked.
    TXT_nom_site->setText(e.nom_site);
    // With an empty site name Valide_parametres stops before it reaches the identity, so that box
    // is left as typed.
    if (!e.nom_site.isEmpty()) TXT_qui_suis_je->setText(e.qui_suis_je);
    if (!accepte) return;

    // Kept for the way back: Ecrit_fichier_ini takes no argument, so the shared values have to
    // change before the write, and both must return together if it fails.
    const Type_configuration_site ancienne = configuration_site;
    const QString ancien_rep_temp = REP_TEMP;
    configuration_site = nouvelle;
    REP_TEMP = rep_temp;
    if (!Ecrit_fichier_ini()) {
        // The writer has said why; nothing changes and the window stays open.
        configuration_site = ancienne;
        REP_TEMP = ancien_rep_temp;
        return;
    }
    // Reached only after a successful write, so an accepted window means that the settings are in
    // force and saved.
    accept();
}

}  // namespace foundation
