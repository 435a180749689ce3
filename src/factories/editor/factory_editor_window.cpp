/*
 * Runs the dialog that creates, edits, copies or displays one factory record. The constructor
 * builds the controls by name and connects them; the first show reads the record into the shared
 * usine and fills the controls from it. Valider checks and tidies the controls, has Decharge_ecran
 * copy them back into usine, then writes the record and after it the species and sequences.
 * Copying from another factory overwrites usine but keeps the code being edited, and nothing is
 * stored until Valider. Because usine is shared, Abandon reads the stored record again to drop
 * what the editing session changed in it.
 */
#include "factories/editor/factory_editor_window.h"

#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QShowEvent>

#include "factories/correspondence/correspondence_tables.h"
#include "factories/editor/editor_fields.h"
#include "factories/editor/editor_rules.h"
#include "factories/editor/formulation_link.h"
#include "factories/masks/label_masks.h"
#include "factories/record/factory_fields.h"
#include "factories/record/factory_reader.h"
#include "factories/record/factory_record.h"
#include "factories/record/factory_writer.h"
#include "factories/record/own_base.h"
#include "foundation/databases/lookups.h"
#include "foundation/main_window/window_registry.h"
#include "foundation/services/mail.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "foundation/widgets/grid.h"
#include "platform/ui/messages.h"

namespace factories {

namespace {

using foundation::Coche;
using foundation::Nom_element;
using foundation::Sur_clic;
using foundation::Zone_saisie;
using platform::Boutons;
using platform::MsgBox;
using platform::Reponse;

// Paired by position with dossiers_groupes: group 0 goes with CHEMIN_FICHIER_FORM, group 5 with
// CHEMIN_FICHIER_MP. The loops that fill and save these folders run over five positions, so both
// arrays must keep the same length and order.
const int groupes_bases[] = {0, 1, 2, 5, 6};
const char* const dossiers_groupes[] = {"CHEMIN_FICHIER_FORM", "CHEMIN_FICHIER_FORM_DEST",
                                        "CHEMIN_FICHIER_FORM_DEST_USINE", "CHEMIN_FICHIER_MP",
                                        "CHEMIN_FICHIER_MP_DEST"};

// Gives access to a record column by its name, which lets loops build names such as
// DSN_RECUP_USINE. The looked-up field is used at once without a test, so the name must be one
// Champ_usine knows.
QVariant Champ(const QString& champ) { return Champ_usine(champ)->Valeur(usine); }
void Fixe_champ(const QString& champ, const QVariant& v) { Champ_usine(champ)->Affecte(usine, v); }

// Takes off one final slash for display: "/data/cor/" becomes "/data/cor". A lone "/" is kept,
// since cutting it would turn the root folder into an empty path.
QString Sans_barre_finale(QString t) {
    if (t.endsWith(QLatin1Char('/')) && t.size() > 1) t.chop(1);
    return t;
}

}  // namespace

// The order matters: Construit creates the controls that the later lines look up by name, and
// Relie comes last so that the starting values set here do not run the handlers it connects.
FRM_ajout_usine::FRM_ajout_usine(const QString& mode_, int code_usine, bool avec_copie_, QWidget* parent)
    : QDialog(parent), mode(mode_), avec_copie(avec_copie_) {
    Construit();
    Prepare_grilles();
    // Code 0 leaves the box empty. In MODIF and VISU, Active reads the code back from this box, so
    // it is also how the constructor hands the code on.
    TXT_code_usine->Fixe_texte(code_usine ? QString::number(code_usine) : QString());
    // The manufacturing factory: every factory of the own database, its code as item data.
    auto* fabrication = C<QComboBox>(QStringLiteral("CBX_usine_fabrication"));
    // A failed read is only logged: the dialog still opens, with whatever names were added before
    // the error.
    try {
        auto r = Requete_journalisee(Base_propre(),
                                     QStringLiteral("Select CODE_USINE,NOM_USINE from USINES order by NOM_USINE"));
        // Remplit_ecran finds the stored factory again through this item data, and Decharge_ecran
        // saves it, so the name on show never has to be looked up.
        for (; !r->Fin(); r->Suivant()) fabrication->addItem(r->Valeur(1).toString(), r->Valeur(0).toInt());
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Liste des usines de fabrication illisible : ") + e.what());
    }
    // Qt selects the first item added to an empty combo box. Going back to -1 keeps "nothing
    // chosen" distinct, which is what Valider tests when another manufacturing factory is ticked.
    fabrication->setCurrentIndex(-1);
    C<QWidget>(QStringLiteral("LBL_usine_fabrication"))->hide();
    fabrication->hide();
    C<QWidget>(QStringLiteral("FRA_option_supplementation"))->hide();
    SST_param->setTabVisible(onglet_supplementations, false);
    // Both pairs start on option 0, so a factory that never touches them still saves a definite
    // answer: TYPE_BASE_BRULVEN 1 and ENVOI_CODE_GESTION_BRULVEN 1.
    Coche(C<QRadioButton>(QStringLiteral("OPT_brulven_ou_zov"), 0), true);
    Coche(C<QRadioButton>(QStringLiteral("OPT_envoi_code_gestion_BRULVEN"), 0), true);
    if (!avec_copie) {
        C<QWidget>(QStringLiteral("BUT_copier_depuis"))->hide();
        C<QWidget>(QStringLiteral("CBX_choix_usine"))->hide();
    }
    Relie();
}

FRM_ajout_usine::~FRM_ajout_usine() = default;

// Runs at each show, not just at the first; Active tells them apart and loads the record once.
void FRM_ajout_usine::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Active();
}

// The rule functions return a list of control names with a visibility, and this is where it
// reaches the widgets. Names with no control are skipped, and when a control appears twice the
// later entry wins.
void FRM_ajout_usine::Applique(const std::vector<Effet_affichage>& effets) {
    for (const auto& e : effets)
        if (auto* w = C<QWidget>(e.controle)) w->setVisible(e.visible);
}

// Returns 0 to 2, or -1 when no mode is checked. Mode_choisi then leaves the tabs as they are,
// while Decharge_ecran stores anything other than 0 or 1 as type 3.
int FRM_ajout_usine::Option_mode() const {
    for (int i = 0; i < 3; ++i)
        if (C<QRadioButton>(QStringLiteral("OPT_mode"), i)->isChecked()) return i;
    return -1;
}

// The tab state set here also counts at save time: Valider does not require an email address on a
// disabled tab.
void FRM_ajout_usine::Mode_choisi() {
    const int i = Option_mode();
    if (i < 0) return;
    const auto etat = Onglets_mode(i);
    SST_param->setTabEnabled(onglet_gestion, etat.gestion);
    SST_param->setTabEnabled(onglet_usine, etat.usine);
}

// The effects of an option also depend on whether the Brulven option of group 1 is checked, so
// that button is read afresh at each choice rather than remembered.
void FRM_ajout_usine::Option_choisie(Option_groupe o, int k) {
    const bool brulven_gestion = C<QRadioButton>(Nom_option(Option_groupe::Brulven), 1)->isChecked();
    Applique(Effets_option(o, k, brulven_gestion));
}

// Connects the controls to the rules that show, hide or enable others, then the buttons to their
// windows and actions. It must run once only, because a second pass would double each connection.
void FRM_ajout_usine::Relie() {
    for (int k : Groupes_options())
        for (Option_groupe o : Options_du_groupe(k)) {
            auto* bouton = C<QRadioButton>(Nom_option(o), k);
            // The button, option and group are captured by value because the handler outlives the
            // loop. The test inside limits the effects to the button that is checked when it runs.
            Sur_clic(bouton, [this, bouton, o, k] {
                if (bouton->isChecked()) Option_choisie(o, k);
            });
        }
    for (int i = 0; i < 3; ++i) Sur_clic(C<QRadioButton>(QStringLiteral("OPT_mode"), i), [this] { Mode_choisi(); });
    QStringList cases{QStringLiteral("CHK_usine_fabrication"),
                      QStringLiteral("CHK_gestion_supplementation"),
                      QStringLiteral("CHK_vevavod"),
                      QStringLiteral("CHK_envoi_XML"),
                      QStringLiteral("CHK_envoi_QUAMBEL"),
                      QStringLiteral("CHK_tables_cor"),
                      QStringLiteral("CHK_recup")};
    for (int k : {1, 2, 6}) cases << Nom_element(QStringLiteral("CHK_email_confirmation"), k);
    for (const QString& nom : cases) {
        auto* c = C<QCheckBox>(nom);
        // One handler serves all these boxes: the visibility rules go by name through Effets_case,
        // and two boxes have an extra step. The supplementation box shows or hides a whole tab,
        // and the manufacturing box has the tab states worked out again from the transfer mode.
        Sur_clic(c, [this, c, nom] {
            Applique(Effets_case(nom, c->isChecked()));
            if (nom == QLatin1String("CHK_gestion_supplementation"))
                SST_param->setTabVisible(onglet_supplementations, c->isChecked());
            if (nom == QLatin1String("CHK_usine_fabrication")) Mode_choisi();
        });
    }
    auto* format_recup = C<QComboBox>(QStringLiteral("CBX_format_recup"));
    connect(format_recup, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { Applique(Effets_format_recup(t)); });
    connect(C<QComboBox>(QStringLiteral("CBX_format_texte_recup")), &QComboBox::currentTextChanged, this,
            [this] { C<QWidget>(QStringLiteral("FRA_recup_reel_ou_theorique"))->setEnabled(true); });
    // The format boxes of all groups are watched, but the frame depends on group 2 alone. Its text
    // is read again each time, so a change in another group cannot show the frame by mistake.
    for (int k : Groupes_options())
        connect(C<QComboBox>(QStringLiteral("CBX_format_texte"), k), &QComboBox::currentTextChanged, this, [this] {
            C<QWidget>(QStringLiteral("FRA_WUP"))
                ->setVisible(C<QComboBox>(QStringLiteral("CBX_format_texte"), 2)->currentText() ==
                             QLatin1String("WUP"));
        });
    for (int i = 0; i < 2; ++i)
        Sur_clic(C<QRadioButton>(QStringLiteral("OPT_code_usine"), i), [this] {
            // The two length boxes exclude each other: option 0 opens the factory code length,
            // option 1 the management code length.
            const bool usine_choisie = C<QRadioButton>(QStringLiteral("OPT_code_usine"), 0)->isChecked();
            C<QWidget>(QStringLiteral("TXT_longueur_code_usine"))->setEnabled(usine_choisie);
            C<QWidget>(QStringLiteral("TXT_longueur_code_gestion"))->setEnabled(!usine_choisie);
        });
    Sur_clic(C<QRadioButton>(QStringLiteral("OPT_brulven_ou_zov"), 0), [this] {
        if (C<QRadioButton>(QStringLiteral("OPT_brulven_ou_zov"), 0)->isChecked())
            C<QWidget>(QStringLiteral("FRA_envoi_code_gestion_BRULVEN"))->show();
    });
    Sur_clic(C<QRadioButton>(QStringLiteral("OPT_brulven_ou_zov"), 1), [this] {
        if (!C<QRadioButton>(QStringLiteral("OPT_brulven_ou_zov"), 1)->isChecked()) return;
        C<QWidget>(QStringLiteral("FRA_envoi_code_gestion_BRULVEN"))->hide();
        // Choosing option 1 ticks this box as well. Going back to option 0 shows the frame again
        // but does not untick it.
        Coche(C<QCheckBox>(QStringLiteral("CHK_creation_auto_article_sql")), true);
    });

    // Sub-windows: through the registry, greyed while they are not part of the program.
    const auto ouvre = [this](const QString& bouton, foundation::Fenetre_menu fenetre) {
        // The button's enabled state is taken once, here: a window registered after this point
        // would leave its button grey.
        auto* b = C<QPushButton>(bouton);
        b->setEnabled(foundation::Fenetre_enregistree(fenetre));
        connect(b, &QPushButton::clicked, this, [this, fenetre] { foundation::Ouvre_fenetre(fenetre, this); });
    };
    using F = foundation::Fenetre_menu;
    ouvre(QStringLiteral("BUT_commentaires_interdits"), F::Commentaires_interdits);
    ouvre(QStringLiteral("BUT_etiquettes"), F::Parametrage_etiquettes);
    ouvre(QStringLiteral("BUT_supplementations"), F::Parametrage_calculs_suppl);
    // The supplementation settings also edit the management base shown on the outside-systems tab:
    // that tab shows what they accepted, so the editor's own save keeps it.
    connect(C<QPushButton>(QStringLiteral("BUT_supplementations")), &QPushButton::clicked, this, [this] {
        // Qt runs the slots of a signal in the order they were connected, so this refresh has to
        // stay below the ouvre call for the same button, which opens the window. For "dsn", box
        // TXT_dsn of group 3 receives the column DSN_GESCOM.
        for (const char* boite : {"dsn", "base", "uid", "pwd"})
            C<Zone_saisie>(QStringLiteral("TXT_") + QLatin1String(boite), 3)
                ->Fixe_texte(Champ(QString::fromLatin1(boite).toUpper() + QStringLiteral("_GESCOM")).toString());
    });
    // The rinse formulas live in the factory's formulation schema: its connection is opened from the
    // stored record first (the opener says why when it fails), and the window shows only then.
    auto* rincages = C<QPushButton>(QStringLiteral("BUT_rincages"));
    rincages->setEnabled(foundation::Fenetre_enregistree(F::Rincages));
    connect(rincages, &QPushButton::clicked, this, [this] {
        if (Reouvre_formulation_usine()) foundation::Ouvre_fenetre(foundation::Fenetre_menu::Rincages, this);
    });
    ouvre(QStringLiteral("BUT_XML"), F::Destinations_XML);
    ouvre(QStringLiteral("BUT_tables_cor"), F::Tables_cor);
    // For the two mask buttons ouvre serves to set the enabled state. Its click handlers are
    // removed below and replaced, otherwise a click would open the editor a second time.
    ouvre(QStringLiteral("BUT_ajouter_masque"), F::Editeur_masque);
    ouvre(QStringLiteral("BUT_modifier_masque"), F::Editeur_masque);
    // The mask editor opens on a new mask, and the list then shows what it stored.
    disconnect(C<QPushButton>(QStringLiteral("BUT_ajouter_masque")), &QPushButton::clicked, this, nullptr);
    connect(C<QPushButton>(QStringLiteral("BUT_ajouter_masque")), &QPushButton::clicked, this, [this] {
        // Both are reset before the window opens, so that the mask edited last is not taken up
        // again. The list is refreshed once the opening call returns.
        no_masque_a_editer = 0;
        masque_courant = {};
        foundation::Ouvre_fenetre(foundation::Fenetre_menu::Editeur_masque, this);
        Liste_masques();
    });
    // A new factory has no code yet: what these windows write at once would go to the factory
    // last read.
    if (mode == QLatin1String("AJOUT"))
        for (const char* b : {"BUT_XML", "BUT_ajouter_masque", "BUT_modifier_masque"})
            C<QWidget>(QString::fromLatin1(b))->setEnabled(false);
    // This drops every connection from the button's click to this dialog, so it must stay above
    // the connect that follows.
    disconnect(C<QPushButton>(QStringLiteral("BUT_modifier_masque")), &QPushButton::clicked, this, nullptr);
    connect(C<QPushButton>(QStringLiteral("BUT_modifier_masque")), &QPushButton::clicked, this,
            [this] { Modifier_masque(); });
    connect(LST_masque, &QListWidget::itemDoubleClicked, this, [this] { Modifier_masque(); });
    connect(C<QPushButton>(QStringLiteral("BUT_supprimer_masque")), &QPushButton::clicked, this,
            [this] { Supprimer_masque(); });
    // Only the nutrient table is read again, from the record's folder and name.
    connect(C<QPushButton>(QStringLiteral("BUT_rafraichir_correspondance")), &QPushButton::clicked, this, [] {
        foundation::Sablier sablier;
        Lit_table_cor_nu();
    });
    connect(C<QPushButton>(QStringLiteral("BUT_par_defaut")), &QPushButton::clicked, this, [this] {
        // Qt can keep a current item that is no longer selected, hence the second test. With no
        // selected mask the default is cleared. The change goes to the record in memory and is
        // stored by the save.
        auto* choisi = LST_masque->currentItem();
        usine.NOM_MASQUE_DEFAUT = choisi && choisi->isSelected() ? choisi->text() : QString();
    });

    // The copy panel.
    connect(C<QPushButton>(QStringLiteral("BUT_copier_depuis")), &QPushButton::clicked, this,
            [this] { Copier_depuis(); });
    connect(C<Zone_saisie>(QStringLiteral("TXT_base_depuis")), &Zone_saisie::Focus_perdu, this,
            [this] { Base_depuis_quittee(); });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { Abandon(); });
}

// Loads the data at the first show. Later shows only go back to the first tab, because filling the
// controls again would wipe out what the user has typed.
void FRM_ajout_usine::Active() {
    if (!premiere_activation) {
        SST_param->setCurrentIndex(0);
        return;
    }
    premiere_activation = false;
    const auto& site = foundation::configuration_site;
    // The copy panel starts on the own database file, in every mode: a copy made without naming
    // another file reads from it, however many copies the user makes.
    C<Zone_saisie>(QStringLiteral("TXT_base_depuis"))
        ->Fixe_texte(site.CHEMIN_BASE_USINES + QStringLiteral("USINES.MDB"));
    // Null stands for the own database, which matches the file name just put in the box.
    Rafraichir_usines(nullptr);
    setWindowTitle(Titre_mode(mode));
    // In AJOUT nothing is read here: the steps after this block work on the record as it stood
    // before the dialog opened.
    if (mode == QLatin1String("MODIF") || mode == QLatin1String("VISU")) {
        // The code is held in 16 bits, so codes must stay within 32767.
        CODE_USINE = int16_t(TXT_code_usine->Texte().toInt());
        foundation::Ecrit_journal(QStringLiteral("Avant lecture usine"));
        bool lue = false;
        try {
            // A read that throws and a read that returns false end the same way, with lue still
            // false.
            lue = Lit_usine(CODE_USINE, foundation::mode_debogage);
        } catch (const platform::Erreur_base& e) {
            foundation::Ecrit_journal(QStringLiteral("Lecture de l'usine impossible : ") + e.what());
        }
        if (!lue) {
            // The flag records that the dialog closes because of the failed read and not by the
            // user's choice. Returning here keeps the fill steps below from showing the values of
            // another record.
            lecture_echouee = true;
            reject();
            return;
        }
        nb_especes_usine = Compte_especes_usine(usine.CODE_USINE_ORBEN);
        foundation::Ecrit_journal(QStringLiteral("Usine lue"));
        C<Zone_saisie>(QStringLiteral("TXT_nom_usine"))->Fixe_texte(usine.NOM_USINE);
        C<Zone_saisie>(QStringLiteral("TXT_code_orben"))->Fixe_texte(usine.CODE_USINE_ORBEN);
        C<Zone_saisie>(QStringLiteral("TXT_code_gestion"))->Fixe_texte(usine.CODE_USINE_GESTION);
        // The false argument leaves out the name and the two codes, which the three lines above
        // have just set.
        Remplit_ecran(false);
        foundation::Ecrit_journal(QStringLiteral("Ecran rempli"));
        Remplit_especes();
        if (mode == QLatin1String("VISU")) Applique_mode_lecture();
    }
    Remplit_dosages();
    // A table is read only when the record names it, so a factory that uses one table does not
    // cause a read for the other.
    if (usine.TABLES_CORRESPONDANCE) {
        if (!usine.NOM_TABLE_COR_MP.isEmpty()) Lit_table_cor_mp();
        if (!usine.NOM_TABLE_COR_NU.isEmpty()) Lit_table_cor_nu();
    }
    C<QWidget>(QStringLiteral("BUT_tables_cor"))->setVisible(usine.TABLES_CORRESPONDANCE);
    // Remplit_ecran fills the logos too, but AJOUT does not pass through it, so the call is needed
    // here as well.
    Remplit_logos();
    Liste_masques();
    SST_param->setCurrentIndex(0);
}

// Works by disabling whole frames, which in Qt disables the controls inside them, while the tabs
// can still be browsed. The confirmation boxes are disabled one by one in addition to the frames,
// and the save button is hidden.
void FRM_ajout_usine::Applique_mode_lecture() {
    BUT_valider->hide();
    C<QWidget>(QStringLiteral("FRA_usine"))->setEnabled(false);
    C<QWidget>(QStringLiteral("BUT_copier_depuis"))->hide();
    C<QWidget>(QStringLiteral("CBX_choix_usine"))->hide();
    for (int k : Groupes_options()) {
        C<QWidget>(QStringLiteral("FRA_formulation"), k)->setEnabled(false);
        C<QWidget>(QStringLiteral("FRA_texte"), k)->setEnabled(false);
    }
    for (int k : {0, 1, 2, 3, 5, 6, 7, 8}) C<QWidget>(QStringLiteral("FRA_base"), k)->setEnabled(false);
    for (int k : {1, 2, 6}) C<QWidget>(QStringLiteral("CHK_email_confirmation"), k)->setEnabled(false);
}

// Turns the checked radio button of a group into the code stored in the record. The empty result
// means none is checked, and Decharge_ecran then leaves the column as it was.
QString FRM_ajout_usine::Code_groupe(int k) const {
    for (Option_groupe o : Options_du_groupe(k))
        if (C<QRadioButton>(Nom_option(o), k)->isChecked()) return Code_option(o, k);
    return {};
}

// The reverse of Code_groupe. An empty code, or one that no option of the group has, checks
// nothing, so the button already checked stays so.
void FRM_ajout_usine::Selectionne_code(int k, const QString& code) {
    if (code.isEmpty()) return;
    for (Option_groupe o : Options_du_groupe(k))
        if (Code_option(o, k) == code) Coche(C<QRadioButton>(Nom_option(o), k), true);
}

// Copies the record to the controls, both at opening and after a copy from another factory. The
// flag tout decides whether the name and the two codes are replaced too; without it a copy brings
// over the settings while the edited factory keeps its own identity.
void FRM_ajout_usine::Remplit_ecran(bool tout) {
    if (tout) {
        C<Zone_saisie>(QStringLiteral("TXT_nom_usine"))->Fixe_texte(usine.NOM_USINE);
        C<Zone_saisie>(QStringLiteral("TXT_code_orben"))->Fixe_texte(usine.CODE_USINE_ORBEN);
        C<Zone_saisie>(QStringLiteral("TXT_code_gestion"))->Fixe_texte(usine.CODE_USINE_GESTION);
    }
    // Decharge_ecran walks the same table in the other direction, so a plain column needs just one
    // entry there to be both shown and saved.
    for (const Lien_controle& l : Liens_controles()) {
        const QVariant v = Champ(l.colonne);
        QWidget* w = C<QWidget>(l.controle);
        // The kind of control decides how the value is shown. A Case_1_0 box is ticked for exactly
        // 1, whereas other boxes take any true value: a stored -1 leaves the first kind unticked
        // and ticks the second.
        if (auto* b = qobject_cast<QLineEdit*>(w))
            b->setText(v.toString());
        else if (auto* c = qobject_cast<QComboBox*>(w))
            c->setCurrentText(v.toString());
        else if (auto* x = qobject_cast<QCheckBox*>(w))
            Coche(x, l.conversion == Conversion::Case_1_0 ? v.toInt() == 1 : v.toBool());
    }
    // Types 1 to 3 match options 0 to 2, so type 2 checks option 1. Any other value leaves the
    // mode as it is.
    const int type = usine.TYPE_TRANSFERT;
    if (type >= 1 && type <= 3) Coche(C<QRadioButton>(QStringLiteral("OPT_mode"), type - 1), true);
    auto* fabrication = C<QComboBox>(QStringLiteral("CBX_usine_fabrication"));
    // Both 0 and the factory's own code mean that it makes its own products. For factory 12, a
    // stored 0 or 12 leaves the box unticked, and 7 ticks it and selects factory 7. If 7 is no
    // longer in the list, nothing is selected and Valider asks for a choice.
    const bool autre = usine.CODE_USINE_FABRICATION != 0 && usine.CODE_USINE_FABRICATION != CODE_USINE;
    Coche(C<QCheckBox>(QStringLiteral("CHK_usine_fabrication")), autre);
    fabrication->setCurrentIndex(autre ? fabrication->findData(int(usine.CODE_USINE_FABRICATION)) : -1);
    // The tick is worked out from the email box, not from a column, so this must stay below the
    // loop that fills the linked controls. Valider empties the address when the box is unticked,
    // which keeps the two in step.
    Coche(C<QCheckBox>(QStringLiteral("CHK_envoi_QUAMBEL")),
          !C<Zone_saisie>(QStringLiteral("TXT_email_QUAMBEL"))->Texte().isEmpty());
    C<QWidget>(QStringLiteral("BUT_rincages"))->setVisible(usine.TYPE_ORIGINE == QLatin1String("ORBEN"));
    for (int k : Groupes_options()) Selectionne_code(k, Champ(Champ_groupe(k)).toString());
    // The result is ignored on purpose of filling the rest: a formulation database that cannot be
    // opened does not stop the other settings from being shown.
    Reouvre_formulation_usine();
    // For other destination types the record's two values are not shown, and the buttons keep
    // their present state. Here 1 checks option 0 and any other value checks option 1.
    if (usine.TYPE_DEST == QLatin1String("BRULVEN")) {
        Coche(C<QRadioButton>(QStringLiteral("OPT_brulven_ou_zov"), usine.TYPE_BASE_BRULVEN == 1 ? 0 : 1), true);
        Coche(C<QRadioButton>(QStringLiteral("OPT_envoi_code_gestion_BRULVEN"),
                              usine.ENVOI_CODE_GESTION_BRULVEN == 1 ? 0 : 1),
              true);
    }
    // The retrieval database: the factory destination's settings until it has its own.
    const QString source =
        usine.DSN_RECUP_USINE.isEmpty() ? QStringLiteral("DEST_USINE") : QStringLiteral("RECUP_USINE");
    // With DSN_RECUP_USINE empty, the four boxes show DSN_DEST_USINE and its companions.
    // Decharge_ecran writes the boxes to the RECUP_USINE columns, so the borrowed values become
    // the factory's own at the next save.
    for (const char* boite : {"dsn", "base", "uid", "pwd"})
        C<Zone_saisie>(QStringLiteral("TXT_") + QLatin1String(boite), 7)
            ->Fixe_texte(Champ(QString::fromLatin1(boite).toUpper() + QLatin1Char('_') + source).toString());
    for (int i = 0; i < 5; ++i)
        C<Zone_saisie>(QStringLiteral("TXT_destination_ad"), groupes_bases[i])
            ->Fixe_texte(Champ(QString::fromLatin1(dossiers_groupes[i])).toString());
    C<QWidget>(QStringLiteral("FRA_WUP"))->setVisible(usine.FORMAT_FICHIER_FORM_DEST_USINE == QLatin1String("WUP"));
    C<Zone_saisie>(QStringLiteral("TXT_nb_car_WUP"))->Fixe_texte(QString::number(usine.NB_CAR_WUP));
    Coche(C<QCheckBox>(QStringLiteral("CHK_tables_cor")), usine.TABLES_CORRESPONDANCE);
    if (usine.TABLES_CORRESPONDANCE) {
        C<Zone_saisie>(QStringLiteral("DIR_tables_cor"))->Fixe_texte(Sans_barre_finale(usine.CHEMIN_TABLES_COR));
        C<Zone_saisie>(QStringLiteral("TXT_table_cor_mp"))->Fixe_texte(usine.NOM_TABLE_COR_MP);
        C<Zone_saisie>(QStringLiteral("TXT_table_cor_nu"))->Fixe_texte(usine.NOM_TABLE_COR_NU);
    }
    Coche(C<QCheckBox>(QStringLiteral("CHK_recup_auto")), usine.RECUP_AUTO_USINE);
    // In this pair and the similar ones below, option 0 stands for true and option 1 for false, as
    // Decharge_ecran reads them.
    Coche(C<QRadioButton>(QStringLiteral("OPT_tonnes"), usine.USINE_EN_TONNES ? 0 : 1), true);
    C<Zone_saisie>(QStringLiteral("TXT_chemin_recup_usine"))->Fixe_texte(usine.CHEMIN_RECUP_USINE);
    C<Zone_saisie>(QStringLiteral("TXT_chemin_envoi_usine"))->Fixe_texte(usine.CHEMIN_ENVOI_USINE);
    // Called directly because the combo box signals only a change of text: a record with the
    // format already on show would otherwise leave the dependent controls as they were.
    Applique(Effets_format_recup(usine.FORMAT_RECUP_USINE));
    Coche(C<QRadioButton>(QStringLiteral("OPT_code_usine"), usine.SAISIE_CODE_USINE ? 0 : 1), true);
    C<Zone_saisie>(QStringLiteral("TXT_repertoire_archive_usine"))->Fixe_texte(usine.REPERTOIRE_ARCHIVE_USINE);
    foundation::Ecrit_journal(QStringLiteral("REPERTOIRE_ARCHIVE_USINE : ") + usine.REPERTOIRE_ARCHIVE_USINE);
    Coche(C<QRadioButton>(QStringLiteral("OPT_RECUP_FABRICATIONS_REELLES"), usine.RECUP_FABRICATIONS_REELLES ? 0 : 1),
          true);
    Coche(C<QCheckBox>(QStringLiteral("CHK_envoi_XML")), usine.ENVOI_XML);
    C<Zone_saisie>(QStringLiteral("TXT_XML"), 0)->Fixe_texte(usine.ORIGINE_XML);
    C<Zone_saisie>(QStringLiteral("TXT_XML"), 1)->Fixe_texte(usine.DESTINATION_XML);
    Remplit_logos();
    Remplit_sequences();
}

// Copies the controls into the shared record without writing that record to the database. It does
// no checks of its own, so Valider must have checked and tidied the boxes first. The query for a
// new code can throw, and the caller has to catch it.
void FRM_ajout_usine::Decharge_ecran() {
    if (mode == QLatin1String("AJOUT")) {
        auto r = Requete_journalisee(Base_propre(), QStringLiteral("Select Max(CODE_USINE) from USINES"));
        // Max gives a row holding null when the table is empty, so both cases lead to code 1. With
        // 41 as the highest code the new factory gets 42. The code is chosen at save time, not
        // when the dialog opens.
        CODE_USINE = int16_t(r->Fin() || r->Valeur(0).isNull() ? 1 : r->Valeur(0).toInt() + 1);
    }
    usine.NOM_USINE = C<Zone_saisie>(QStringLiteral("TXT_nom_usine"))->Texte();
    usine.CODE_USINE_ORBEN = C<Zone_saisie>(QStringLiteral("TXT_code_orben"))->Texte();
    usine.CODE_USINE_GESTION = C<Zone_saisie>(QStringLiteral("TXT_code_gestion"))->Texte();
    for (const Lien_controle& l : Liens_controles()) {
        QWidget* w = C<QWidget>(l.controle);
        // Stays an invalid value if the control is none of the three kinds below, and would then
        // be assigned to the column. Entries in Liens_controles must therefore name a line edit, a
        // combo box or a check box.
        QVariant v;
        if (auto* b = qobject_cast<QLineEdit*>(w)) {
            const QString t = b->text();
            v = l.conversion == Conversion::Nombre        ? QVariant(Nombre_de_texte(t))
                : l.conversion == Conversion::Texte_coupe ? QVariant(t.trimmed())
                                                          : QVariant(t);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            v = c->currentText();
        } else if (auto* x = qobject_cast<QCheckBox*>(w)) {
            v = l.conversion == Conversion::Case_1_0 ? QVariant(x->isChecked() ? 1 : 0) : QVariant(x->isChecked());
        }
        Fixe_champ(l.colonne, v);
    }
    // No control edits the date format: each save stores this one.
    usine.FORMAT_DATE = QStringLiteral("dd/mm/yyyy");
    const int option_mode = Option_mode();
    usine.TYPE_TRANSFERT = int16_t(option_mode == 0 ? 1 : option_mode == 1 ? 2 : 3);
    auto* fabrication = C<QComboBox>(QStringLiteral("CBX_usine_fabrication"));
    // Stores 0 when the box is unticked, which Remplit_ecran reads back as "no other factory".
    usine.CODE_USINE_FABRICATION = int16_t(
        C<QCheckBox>(QStringLiteral("CHK_usine_fabrication"))->isChecked() ? fabrication->currentData().toInt() : 0);
    for (int k : Groupes_options()) {
        const QString code = Code_groupe(k);
        // Without a checked option the previous code is kept instead of being blanked.
        if (!code.isEmpty()) Fixe_champ(Champ_groupe(k), code);
    }
    usine.TYPE_BASE_BRULVEN = int16_t(C<QRadioButton>(QStringLiteral("OPT_brulven_ou_zov"), 0)->isChecked() ? 1 : 2);
    usine.ENVOI_CODE_GESTION_BRULVEN =
        int16_t(C<QRadioButton>(QStringLiteral("OPT_envoi_code_gestion_BRULVEN"), 0)->isChecked() ? 1 : 0);
    for (int i = 0; i < 5; ++i)
        Fixe_champ(QString::fromLatin1(dossiers_groupes[i]),
                   Dossier_stocke(C<Zone_saisie>(QStringLiteral("TXT_destination_ad"), groupes_bases[i])->Texte()));
    const int wup = Nombre_de_texte(C<Zone_saisie>(QStringLiteral("TXT_nb_car_WUP"))->Texte());
    // A width of 0 is not stored: the previous value stays in the record.
    if (wup != 0) usine.NB_CAR_WUP = int16_t(wup);
    usine.TABLES_CORRESPONDANCE = C<QCheckBox>(QStringLiteral("CHK_tables_cor"))->isChecked();
    // When the tables are switched off, the folder and names remain in the record, so ticking the
    // box again at a later opening can still find them there.
    if (usine.TABLES_CORRESPONDANCE) {
        usine.CHEMIN_TABLES_COR = C<Zone_saisie>(QStringLiteral("DIR_tables_cor"))->Texte();
        usine.NOM_TABLE_COR_MP = C<Zone_saisie>(QStringLiteral("TXT_table_cor_mp"))->Texte();
        usine.NOM_TABLE_COR_NU = C<Zone_saisie>(QStringLiteral("TXT_table_cor_nu"))->Texte();
    }
    // Automatic retrieval is kept only if retrieval itself is on, even when its box is still
    // ticked. RECUP_USINE must thus have its new value before this line.
    usine.RECUP_AUTO_USINE = usine.RECUP_USINE && C<QCheckBox>(QStringLiteral("CHK_recup_auto"))->isChecked();
    usine.USINE_EN_TONNES = C<QRadioButton>(QStringLiteral("OPT_tonnes"), 0)->isChecked();
    usine.SAISIE_CODE_USINE = C<QRadioButton>(QStringLiteral("OPT_code_usine"), 0)->isChecked();
    usine.RECUP_FABRICATIONS_REELLES =
        C<QRadioButton>(QStringLiteral("OPT_RECUP_FABRICATIONS_REELLES"), 0)->isChecked();
    for (const char* boite : {"dsn", "base", "uid", "pwd"})
        Fixe_champ(QString::fromLatin1(boite).toUpper() + QStringLiteral("_RECUP_USINE"),
                   C<Zone_saisie>(QStringLiteral("TXT_") + QLatin1String(boite), 7)->Texte());
    usine.CHEMIN_RECUP_USINE = Dossier_stocke(C<Zone_saisie>(QStringLiteral("TXT_chemin_recup_usine"))->Texte());
    usine.CHEMIN_ENVOI_USINE = Dossier_stocke(C<Zone_saisie>(QStringLiteral("TXT_chemin_envoi_usine"))->Texte());
    const QString archive = C<Zone_saisie>(QStringLiteral("TXT_repertoire_archive_usine"))->Texte().trimmed();
    // An empty archive folder falls back to the retrieval folder, which is why CHEMIN_RECUP_USINE
    // has to be set first.
    usine.REPERTOIRE_ARCHIVE_USINE = archive.isEmpty() ? usine.CHEMIN_RECUP_USINE : Dossier_stocke(archive);
    usine.ENVOI_XML = C<QCheckBox>(QStringLiteral("CHK_envoi_XML"))->isChecked();
    if (usine.ENVOI_XML) {
        // Valider has already cut the final slash from both boxes under the same tick, so
        // "/xml/out/" is stored with one slash and not two.
        usine.ORIGINE_XML = C<Zone_saisie>(QStringLiteral("TXT_XML"), 0)->Texte() + QLatin1Char('/');
        usine.DESTINATION_XML = C<Zone_saisie>(QStringLiteral("TXT_XML"), 1)->Texte() + QLatin1Char('/');
    }
    Decharge_logos();
}

// Returns true only once the factory is written and the dialog accepted. Some failures stop at
// once; others clear valide and let the checks go on, so the user can see several messages in one
// attempt. Corrected texts are put back in the boxes because Decharge_ecran reads the boxes.
bool FRM_ajout_usine::Valider() {
    const auto boite = [this](const char* nom) { return C<Zone_saisie>(QString::fromLatin1(nom)); };
    // With majuscules set, " Usine nord " becomes "USINE NORD"; without it only the outer spaces
    // go.
    const auto normalise = [](Zone_saisie* b, bool majuscules) {
        b->Fixe_texte(majuscules ? b->Texte().toUpper().trimmed() : b->Texte().trimmed());
    };
    normalise(boite("TXT_no_affsa"), true);
    normalise(boite("TXT_nom_usine"), true);
    normalise(boite("TXT_code_gestion"), true);
    // The ORBEN code is trimmed but keeps its case, unlike the name and the management code.
    normalise(boite("TXT_code_orben"), false);
    if (boite("TXT_code_orben")->Texte().isEmpty()) {
        MsgBox(QStringLiteral("Le code usine ORBEN est obligatoire !"));
        return false;
    }
    if (C<QCheckBox>(QStringLiteral("CHK_vevavod"))->isChecked()) {
        normalise(boite("TXT_nom_vevavOd"), true);
        if (boite("TXT_nom_vevavOd")->Texte().isEmpty()) {
            MsgBox(QStringLiteral("Le nom d'utilisateur Orben GO est obligatoire si vous cocher 'Orben GO'."));
            return false;
        }
    }
    // Factories are found by their name: a name must stay unique, in both modes.
    const QString nom = boite("TXT_nom_usine")->Texte();
    if (!nom.isEmpty()) {
        // Code 0 means the name is free. When factory 12 is edited, finding 12 is its own name and
        // passes, while finding 7 is refused; in AJOUT any match is refused. The search must
        // follow the change to capitals above, so that it looks for the name that will be saved.
        const int code_du_nom = foundation::Renvoie_code_usine(nom);
        if (code_du_nom != 0 && (mode == QLatin1String("AJOUT") || code_du_nom != CODE_USINE)) {
            MsgBox(QStringLiteral("Ce nom d'usine est déjà pris !"));
            return false;
        }
    }
    if (nom.isEmpty()) {
        MsgBox(QStringLiteral("Le nom de l'usine est obligatoire !"));
        return false;
    }
    if (Nombre_de_texte(boite("TXT_longueur_code_formule")->Texte()) == 0) {
        MsgBox(QStringLiteral("La longueur du code formule ne peut être nulle !"));
        return false;
    }
    for (int k : {1, 2}) {
        auto* email = C<Zone_saisie>(QStringLiteral("TXT_email_texte"), k);
        normalise(email, false);
        // Here k is both the group of the controls and the index of the tab. The address is
        // trimmed before this test, so it is tidied even when it is not required.
        if (!C<QRadioButton>(QStringLiteral("OPT_email"), k)->isChecked() || !SST_param->isTabEnabled(k)) continue;
        const QString quoi = k == 1 ? QStringLiteral("gestion") : QStringLiteral("usine");
        if (email->Texte().isEmpty()) {
            MsgBox(QStringLiteral("L'adresse Email du destinataire des formules ") + quoi +
                   QStringLiteral(" est manquante !"));
            return false;
        }
        if (!foundation::Verifie_adresses_courriel(email->Texte())) {
            MsgBox(QStringLiteral("L'adresse Email du destinataire des formules ") + quoi +
                   QStringLiteral(" est incorrecte !"));
            return false;
        }
    }
    auto* ordo = boite("TXT_chemin_ordo");
    // Kept as typed: on this system a folder's name in capitals names another folder.
    QString chemin_ordo = ordo->Texte().trimmed();
    if (chemin_ordo.endsWith(QLatin1Char('/'))) chemin_ordo.chop(1);
    ordo->Fixe_texte(chemin_ordo);
    // An empty path passes without a question. A missing folder brings up a question instead of a
    // refusal, and the && order means it is asked only in that case.
    if (!chemin_ordo.isEmpty() && !QFileInfo(chemin_ordo).isDir() &&
        MsgBox(QStringLiteral("Le chemin des ordonnances est incorrect, on continue quand même ?"), Boutons::OuiNon) !=
            Reponse::Oui)
        return false;
    // The box first held the path without its slash for the folder test, and now receives the form
    // that is stored.
    ordo->Fixe_texte(Dossier_stocke(chemin_ordo));
    static const QStringList coefficients{"1", "10", "100", "1000", "10000"};
    auto* coefficient = boite("TXT_coeff_movane");
    // isHidden is true only for a control hidden itself, not for one on a tab that is not in
    // front, so the coefficient is checked whichever tab is open. The comparison is on the text:
    // "010" is refused.
    if (!coefficient->isHidden() && !coefficients.contains(coefficient->Texte())) {
        MsgBox(QStringLiteral("Le coefficient multiplicateur d'MOVANE doit être 1,10,100,1000 ou 10000 !"));
        return false;
    }
    bool valide = Verifie_logos();
    const bool quambel = C<QCheckBox>(QStringLiteral("CHK_envoi_QUAMBEL"))->isChecked();
    // Range_sequences is called only when the QUAMBEL box is ticked, and its refusal ends the
    // save.
    if (quambel && !Range_sequences()) {
        MsgBox(QStringLiteral("Vous devez indiquer les séquences pour QUAMBERIO !"));
        return false;
    }
    if (usine.GESTION_SUPPL) {
        bool marquee = false;
        // Row 0 is left out, and an "X" in column 3 marks a species as chosen. Having none is
        // allowed if the user confirms it; otherwise the remaining checks still run, but the save
        // is dropped.
        for (int i = 1; i < GRD_espece->Nb_lignes(); ++i) marquee |= GRD_espece->Texte(i, 3) == QLatin1String("X");
        if (!marquee && MsgBox(QStringLiteral("Aucune espèce définie pour cette usine, est-ce normal ?"),
                               Boutons::OuiNon) != Reponse::Oui) {
            MsgBox(QStringLiteral("Allez dans l'onglet 'Espèces' pour les définir !"));
            valide = false;
        }
    }
    auto* email_quambel = boite("TXT_email_QUAMBEL");
    if (quambel) {
        normalise(email_quambel, false);
        if (email_quambel->Texte().isEmpty()) {
            MsgBox(QStringLiteral("L'email du destinataire QUAMBEL est obligatoire !"));
            return false;
        }
        if (!email_quambel->Texte().contains(QLatin1Char('@'))) {
            MsgBox(QStringLiteral("L'email du destinataire QUAMBEL est incorrect !"));
            return false;
        }
    } else {
        // The address has to go, because at the next opening Remplit_ecran ticks the box whenever
        // an address is present.
        email_quambel->Fixe_texte(QString());
    }
    Reconstruit_nutriments();
    if (C<QCheckBox>(QStringLiteral("CHK_envoi_XML"))->isChecked()) {
        // Both folders are tested even if the first fails, so each wrong one gets its message. The
        // slash is cut here and added again by Decharge_ecran.
        for (int k : {0, 1}) {
            auto* xml = C<Zone_saisie>(QStringLiteral("TXT_XML"), k);
            QString t = xml->Texte().trimmed();
            if (t.endsWith(QLatin1Char('/'))) t.chop(1);
            xml->Fixe_texte(t);
            if (!QFileInfo(t).isDir()) {
                MsgBox(k == 0 ? QStringLiteral("Le dossier origine des fichiers XML est incorect !")
                              : QStringLiteral("Le dossier destination des fichiers XML est incorect !"));
                valide = false;
            }
        }
    }
    if (C<QCheckBox>(QStringLiteral("CHK_usine_fabrication"))->isChecked() &&
        C<QComboBox>(QStringLiteral("CBX_usine_fabrication"))->currentIndex() < 0) {
        MsgBox(QStringLiteral(
            "Si vous dites qu'il y a une autre usine qui fabrique les formules, vous devez dire laquelle !"));
        valide = false;
    }
    // The failures gathered in valide stop the save here, before the user is asked to confirm.
    if (!valide) return false;
    if (MsgBox(QStringLiteral("Etes-vous sûr de vouloir enregistrer ces informations ?"), Boutons::OuiNon) !=
        Reponse::Oui)
        return false;

    // The site the factory is stored under: after "Copier depuis" the record holds the copied
    // factory's site, which is not this factory's.
    const QString ancien_code_orben =
        mode == QLatin1String("AJOUT") ? QString() : foundation::Renvoie_code_usine_ORBEN(CODE_USINE).trimmed();
    // From this point the shared record is changed. The old ORBEN code is fetched above, before
    // the write can replace it. If no new code can be worked out, the error is shown and the
    // dialog stays open.
    try {
        Decharge_ecran();
    } catch (const platform::Erreur_base& e) {
        MsgBox(QStringLiteral("Enregistrement impossible : ") + e.what());
        return false;
    }
    // When the two label destinations are not kept apart, entry 2 takes all the settings of entry
    // 1. This has to follow Decharge_ecran so that the values just typed are the ones copied, and
    // a new per-destination setting needs its own line here.
    if (!usine.DIFF_DEST_ETIQ_VRAC_SAC) {
        usine.TYPE_DEST_ETIQ[2] = usine.TYPE_DEST_ETIQ[1];
        usine.DSN_DEST_ETIQ[2] = usine.DSN_DEST_ETIQ[1];
        usine.BASE_DEST_ETIQ[2] = usine.BASE_DEST_ETIQ[1];
        usine.UID_DEST_ETIQ[2] = usine.UID_DEST_ETIQ[1];
        usine.PWD_DEST_ETIQ[2] = usine.PWD_DEST_ETIQ[1];
        usine.CHEMIN_FICHIER_ETIQ_DEST[2] = usine.CHEMIN_FICHIER_ETIQ_DEST[1];
        usine.NOM_FICHIER_ETIQ_DEST[2] = usine.NOM_FICHIER_ETIQ_DEST[1];
        usine.FORMAT_FICHIER_ETIQ_DEST[2] = usine.FORMAT_FICHIER_ETIQ_DEST[1];
        usine.ENVOI_EMAIL_CONF_ETIQ[2] = usine.ENVOI_EMAIL_CONF_ETIQ[1];
        usine.FTP_FICHIER_ETIQ_DEST[2] = usine.FTP_FICHIER_ETIQ_DEST[1];
        usine.ADRESSE_CONF_ETIQ_1[2] = usine.ADRESSE_CONF_ETIQ_1[1];
        usine.ADRESSE_CONF_ETIQ_2[2] = usine.ADRESSE_CONF_ETIQ_2[1];
        usine.EMAIL_FICHIER_ETIQ_DEST[2] = usine.EMAIL_FICHIER_ETIQ_DEST[1];
        usine.EXTRACTION_10001_10004[2] = usine.EXTRACTION_10001_10004[1];
        usine.NB_MAX_CAR_ETIQ[2] = usine.NB_MAX_CAR_ETIQ[1];
    }
    // If the factory is not written, the dialog stays open and the species and sequences are left
    // alone. They come second and receive the earlier ORBEN code, which is empty for a new
    // factory.
    if (!Ecrit_usine()) return false;
    Enregistre_especes_et_sequences(ancien_code_orben);
    accept();
    return true;
}

// In VISU the dialog closes without a question or a new read. In the other modes, a copy, a
// sub-window or a save that did not complete may have altered usine, so the stored record is read
// over it. A failed read is logged and does not keep the dialog open.
void FRM_ajout_usine::Abandon() {
    if (mode != QLatin1String("VISU") &&
        MsgBox(QStringLiteral("Voulez-vous abandonner cette saisie ?"), Boutons::OuiNon) != Reponse::Oui)
        return;
    if (mode != QLatin1String("VISU")) {
        try {
            Lit_usine(CODE_USINE);
        } catch (const platform::Erreur_base& e) {
            foundation::Ecrit_journal(QStringLiteral("Relecture de l'usine impossible : ") + e.what());
        }
    }
    reject();
}

// Fills the copy list from the given connection, or from the own database when it is null. The
// connection is only borrowed: the names are copied into the list, so the caller may close it
// afterwards.
void FRM_ajout_usine::Rafraichir_usines(platform::Connexion* base) {
    auto* liste = C<QComboBox>(QStringLiteral("CBX_choix_usine"));
    liste->clear();
    try {
        // Base_propre is called inside the try, so an error it throws is logged like one from the
        // query, and the list is left empty.
        platform::Connexion& b = base ? *base : Base_propre();
        auto r = Requete_journalisee(b, QStringLiteral("Select NOM_USINE from USINES order by NOM_USINE"));
        for (; !r->Fin(); r->Suivant()) liste->addItem(r->Valeur(0).toString());
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Liste des usines illisible : ") + e.what());
    }
    foundation::Agrandit_liste_deroulante(*liste, 20);
    // Leaves no factory chosen, so that Copier_depuis can ask for a choice rather than take the
    // first name.
    liste->setCurrentIndex(-1);
}

void FRM_ajout_usine::Base_depuis_quittee() {
    auto* boite = C<Zone_saisie>(QStringLiteral("TXT_base_depuis"));
    const QString chemin = boite->Texte().trimmed();
    boite->Fixe_texte(chemin);
    // A path without the .mdb ending, in capitals or not, changes neither the list nor
    // base_depuis. A proper name with no file behind it empties the list instead.
    if (chemin.isEmpty() || !chemin.toUpper().endsWith(QLatin1String(".MDB"))) return;
    if (!QFileInfo::exists(chemin)) {
        C<QComboBox>(QStringLiteral("CBX_choix_usine"))->clear();
        return;
    }
    try {
        auto base = platform::Connexion::Ouvre_fichier(chemin, true);
        Rafraichir_usines(base.get());
        // Reached only if the file could be opened, so base_depuis holds the last file that did.
        // Copier_depuis opens it again to look up the chosen name.
        base_depuis = chemin;
    } catch (const platform::Erreur_base&) {
        // A file that is not a database, or a locked one: nothing listed.
    }
}

// Turns the chosen name into a code in the source database, reads that factory over the shared
// record and shows it in the controls.
void FRM_ajout_usine::Copier_depuis() {
    auto* liste = C<QComboBox>(QStringLiteral("CBX_choix_usine"));
    if (liste->currentText().isEmpty()) {
        MsgBox(QStringLiteral("Commencez par choisir une usine !"));
        return;
    }
    // Remains 0 when the lookup throws, so an unreadable source and an unknown name both end in
    // the same message.
    int code = 0;
    try {
        if (base_depuis.isEmpty()) {
            code = foundation::Renvoie_code_usine(liste->currentText());
        } else {
            auto base = platform::Connexion::Ouvre_fichier(base_depuis, true);
            code = foundation::Renvoie_code_usine(liste->currentText(), base.get());
        }
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Usine à copier introuvable : ") + e.what());
    }
    if (code == 0) {
        MsgBox(QStringLiteral("Choisissez une usine valide !"));
        return;
    }
    // Reading the source factory must not change which factory is being edited. When 7 is copied
    // into 12, usine holds the values of 7 but the code returns to 12, even if the read fails;
    // Valider relies on it for the name check and the old ORBEN code.
    const int16_t code_edite = CODE_USINE;
    bool lue = false;
    try {
        lue = Lit_usine(int16_t(code), false, C<Zone_saisie>(QStringLiteral("TXT_base_depuis"))->Texte());
    } catch (const platform::Erreur_base& e) {
        foundation::Ecrit_journal(QStringLiteral("Lecture de l'usine à copier impossible : ") + e.what());
    }
    CODE_USINE = code_edite;
    if (!lue) return;
    Remplit_ecran(C<QCheckBox>(QStringLiteral("CHK_tout_copier"))->isChecked());
}

// Blocks until the dialog closes, and destroys it on return. Nothing tells the caller whether the
// factory was saved or abandoned. In AJOUT the code passed in only fills the code box, since the
// new code is worked out at save time.
void Ouvre_editeur_usine(QWidget* parent, const QString& mode, int code_usine, bool avec_copie) {
    FRM_ajout_usine fenetre(mode, code_usine, avec_copie, parent);
    fenetre.exec();
}

}  // namespace factories
