#include "foundation/main_window/settings_window.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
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
#include "foundation/widgets/window_helpers.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace foundation {
namespace {

const QString legende_word_present = QStringLiteral("Utilisation des transferts DOC");
const QString legende_word_absent = QStringLiteral("Utilisation des transferts");

// The trimmed folder typed, `defaut` when empty, with its final separator. `ajoute` tells whether
// the separator had to be added.
QString Dossier_saisi(const QString& saisie, const QString& defaut, bool* ajoute = nullptr) {
    QString d = saisie.trimmed();
    if (d.isEmpty()) d = defaut;
    const bool manque = !d.endsWith(QLatin1Char('/'));
    if (manque) d += QLatin1Char('/');
    if (ajoute) *ajoute = manque;
    return d;
}

// The factory names of the own database, counted into nb_usines; empty when they cannot be read.
QStringList Noms_usines() {
    QStringList noms;
    try {
        for (const QVariant& v : Valeurs_base_usines(QStringLiteral("Select NOM_USINE from USINES")))
            noms << v.toString();
    } catch (const std::exception& e) {
        Ecrit_journal(QStringLiteral("Lecture des usines impossible : ") + QString::fromUtf8(e.what()));
        noms.clear();
    }
    nb_usines = int(noms.size());
    return noms;
}

QCheckBox* Case(QWidget* parent, const char* nom, const QString& texte, const QString& bulle = QString()) {
    auto* c = new QCheckBox(texte, parent);
    c->setObjectName(QString::fromLatin1(nom));
    if (!bulle.isEmpty()) c->setToolTip(bulle);
    return c;
}

QLineEdit* Zone(QWidget* parent, const QString& nom, int longueur = 0) {
    auto* z = new QLineEdit(parent);
    z->setObjectName(nom);
    if (longueur > 0) z->setMaxLength(longueur);
    return z;
}

QRadioButton* Option(QWidget* parent, const QString& nom, int index, const QString& texte) {
    auto* o = new QRadioButton(texte, parent);
    o->setObjectName(nom + QLatin1Char('_') + QString::number(index));
    return o;
}

}  // namespace

int Option_format_date(const QString& format) {
    for (int i = 0; i < int(formats_date_options.size()); ++i)
        if (format == formats_date_options[size_t(i)]) return i;
    return 3;
}

QString Dossier_racine_defaut() { return QStringLiteral("/"); }

QString Dossier_base_usines_defaut() {
    const QString d = repertoire_installation.isEmpty() ? dossier_installation_systeme : repertoire_installation;
    return platform::Avec_separateur_final(d);
}

bool Valide_parametres(Ecran_parametres& e, Type_configuration_site& c, QString& rep_temp) {
    e.nom_site = e.nom_site.toUpper().trimmed();
    if (e.nom_site.isEmpty()) {
        platform::MsgBox(QStringLiteral("Le nom du site est obligatoire !"));
        return false;
    }
    e.qui_suis_je = e.qui_suis_je.toUpper().trimmed();
    if (e.qui_suis_je.isEmpty()) {
        platform::MsgBox(QStringLiteral("L'identité du formulateur est obligatoire !"));
        return false;
    }
    c.NOM_SITE = e.nom_site;
    c.NOM_FORMULATEUR = e.qui_suis_je;
    c.EMAIL_FORMULATEUR = e.email;

    switch (e.messagerie) {
        case 0: c.TYPE_MESSAGERIE = QStringLiteral("NOTES"); break;
        case 1: c.TYPE_MESSAGERIE = QStringLiteral("OUTLOOK"); break;
        case 2:
            c.TYPE_MESSAGERIE = QStringLiteral("SMTP");
            c.ADRESSE_SMTP = e.adresse_smtp;
            break;
        default: break;
    }

    c.FORMAT_DATE_ODBC = e.format_date;
    if (c.FORMAT_DATE_ODBC.isEmpty()) {
        platform::MsgBox(QStringLiteral("Vous devez indiquer le format de date !"));
        return false;
    }
    if (c.FORMAT_DATE_ODBC.size() <= 9 &&
        platform::MsgBox(QStringLiteral("Etes-vous sûr du format de date ?"), platform::Boutons::OuiNon,
                         platform::Icone::Question) == platform::Reponse::Non) {
        platform::MsgBox(QStringLiteral("Indiquez un format correct !"));
        return false;
    }

    c.USINE_DEFAUT = e.usine;
    c.UTILISATION_WORD = e.utilisation_word;
    c.ACTIVE_DIRECTORY = e.active_directory;
    c.WORD_PRESENT = e.word_present;
    c.GESTION_ETIQ = e.gestion_etiq;
    c.MAJ_DATE_PROD_ORBEN = e.maj_date_prod;
    c.BOUTON_RAFRAICHIR = e.bouton_rafraichir;
    c.RAFRAICHISSEMENT_AUTOMATIQUE = e.rafraichissement_automatique;
    c.FTP_DOS = e.ftp_dos;
    c.CALCUL_DELAI_ATTENTE = e.delai_attente;
    c.ENVOI_SYSTEMATIQUE_RJE = e.envoi_rje;
    c.ESPECES_DANS_ORBEN = e.especes_orben;
    c.TRANSFERT_AUTOMATIQUE = e.transfert_automatique;
    c.IMPRESSION_PDF = e.pdf;
    if (e.type_code_barre == 0) c.TYPE_CODE_BARRE = QStringLiteral("CODE39");
    if (e.type_code_barre == 1) c.TYPE_CODE_BARRE = QStringLiteral("CODE128");

    // An empty work folder falls back on the user's private folder of the temporary folder, never
    // on the temporary folder itself, which every user may write into.
    rep_temp = Dossier_saisi(e.rep_temp, Repertoire_temporaire_defaut());
    if (rep_temp == Repertoire_temporaire_defaut() && !Prepare_repertoire_temporaire_defaut()) return false;

    bool ajoute = false;
    c.REPERTOIRE_ORBEN = Dossier_saisi(e.repertoire_orben, Dossier_racine_defaut(), &ajoute);
    if (ajoute) {
        const QString vvd = platform::Chemin_sans_casse(c.REPERTOIRE_ORBEN, QStringLiteral("VVD"));
        if (!QFileInfo(platform::Chemin_sans_casse(vvd + QLatin1Char('/'), QStringLiteral("SP_SEQ.CL"))).isFile())
            platform::MsgBox(QStringLiteral("Pas de fichiers de séquence présent dans le répertoire ") +
                             c.REPERTOIRE_ORBEN + QStringLiteral("VVD/ !"));
    }

    c.CHEMIN_BASE_USINES = Dossier_saisi(e.chemin_usines, Dossier_base_usines_defaut());
    c.LOGO = e.logo;
    c.IMPRIMANTE_GENERIQUE = e.imprimante;
    return true;
}

FRM_parametres::FRM_parametres(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRM_parametres"));
    setWindowTitle(QStringLiteral("Paramètres application"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    Construit();
    Charge();
}

void FRM_parametres::Construit() {
    auto* grille = new QGridLayout;
    int ligne = 0;
    auto ajoute = [&](const QString& libelle, QWidget* w) {
        auto* l = new QLabel(libelle, this);
        grille->addWidget(l, ligne, 0);
        grille->addWidget(w, ligne, 1);
        ++ligne;
    };
    TXT_qui_suis_je = Zone(this, QStringLiteral("TXT_qui_suis_je"), 30);
    ajoute(QStringLiteral("Identité utilisateur :"), TXT_qui_suis_je);
    TXT_email = Zone(this, QStringLiteral("TXT_email"), 50);
    ajoute(QStringLiteral("Email utilisateur :"), TXT_email);
    TXT_nom_site = Zone(this, QStringLiteral("TXT_nom_site"));
    ajoute(QStringLiteral("Nom site :"), TXT_nom_site);
    CBX_usine = new QComboBox(this);
    CBX_usine->setObjectName(QStringLiteral("CBX_usine"));
    CBX_usine->setEditable(true);
    CBX_usine->setInsertPolicy(QComboBox::NoInsert);
    ajoute(QStringLiteral("Usine par défaut :"), CBX_usine);
    CBX_logo = new QComboBox(this);
    CBX_logo->setObjectName(QStringLiteral("CBX_logo"));
    CBX_logo->setEditable(true);
    CBX_logo->setInsertPolicy(QComboBox::NoInsert);
    ajoute(QStringLiteral("Logo :"), CBX_logo);
    TXT_chemin_usines = Zone(this, QStringLiteral("TXT_chemin_usines"));
    ajoute(QStringLiteral("Répertoire base USINES :"), TXT_chemin_usines);
    TXT_rep_temp = Zone(this, QStringLiteral("TXT_rep_temp"));
    ajoute(QStringLiteral("Répertoire temporaire :"), TXT_rep_temp);
    CBX_imprimante = new QComboBox(this);
    CBX_imprimante->setObjectName(QStringLiteral("CBX_imprimante"));
    CBX_imprimante->setEditable(true);
    CBX_imprimante->setInsertPolicy(QComboBox::NoInsert);
    ajoute(QStringLiteral("Imprimante :"), CBX_imprimante);

    FRA_orben = new QGroupBox(QStringLiteral("ORBEN"), this);
    FRA_orben->setObjectName(QStringLiteral("FRA_orben"));
    auto* l_orben = new QGridLayout(FRA_orben);
    TXT_repertoire_ORBEN = Zone(FRA_orben, QStringLiteral("TXT_repertoire_ORBEN"));
    l_orben->addWidget(new QLabel(QStringLiteral("Répertoire ORBEN :"), FRA_orben), 0, 0);
    l_orben->addWidget(TXT_repertoire_ORBEN, 0, 1);
    CHK_maj_dt_pd = Case(
        FRA_orben, "CHK_maj_dt_pd", QStringLiteral("Si ORBEN, Mise à jour automatique la date de mise en production"),
        QStringLiteral("Cette option fait passer une formule lors d'un transfert de l'état \"à produire\" "
                       "à l'état \"Produite\". C'est la seule façon de faire savoir ce changement d'état "
                       "à ORBEN si on n'est pas couplé avec BRELOX"));
    l_orben->addWidget(CHK_maj_dt_pd, 1, 0, 1, 2);
    grille->addWidget(FRA_orben, ligne++, 0, 1, 2);

    FRA_format_date = new QGroupBox(QStringLiteral("Format de date dans Oracle"), this);
    FRA_format_date->setObjectName(QStringLiteral("FRA_format_date"));
    auto* l_date = new QHBoxLayout(FRA_format_date);
    const QString legendes_date[4] = {formats_date_options[0], formats_date_options[1], formats_date_options[2],
                                      QStringLiteral("Autre")};
    for (int i = 0; i < 4; ++i) {
        OPT_format_date[size_t(i)] = Option(FRA_format_date, QStringLiteral("OPT_format_date"), i, legendes_date[i]);
        l_date->addWidget(OPT_format_date[size_t(i)]);
    }
    TXT_format_date = Zone(FRA_format_date, QStringLiteral("TXT_format_date"), 15);
    TXT_format_date->hide();
    l_date->addWidget(TXT_format_date);
    grille->addWidget(FRA_format_date, ligne++, 0, 1, 2);

    auto* droite = new QVBoxLayout;
    CHK_AUTOMATIQUE = Case(this, "CHK_AUTOMATIQUE", QStringLiteral("Transfert entièrement automatique"));
    QFont gras = CHK_AUTOMATIQUE->font();
    gras.setBold(true);
    CHK_AUTOMATIQUE->setFont(gras);
    CHK_AUTOMATIQUE->setStyleSheet(QStringLiteral("color: red"));
    droite->addWidget(CHK_AUTOMATIQUE);
    CHK_bouton_rafraichir =
        Case(this, "CHK_bouton_rafraichir", QStringLiteral("Bouton <Rafraîchir> pour mettre à jour les infos"),
             QStringLiteral("Si vous êtes sur un site distant de la formulation, cette option permet "
                            "de ne pas rafraichir les listes de produits sans cesse..."));
    droite->addWidget(CHK_bouton_rafraichir);
    CHK_rafraichissement_automatique =
        Case(this, "CHK_rafraichissement_automatique", QStringLiteral("Rafraichissement automatique toutes les 10 mn"));
    droite->addWidget(CHK_rafraichissement_automatique);
    const QString legendes_messagerie[3] = {QStringLiteral("Messagerie Notes"), QStringLiteral("Messagerie Outlook"),
                                            QStringLiteral("Messagerie SMTP")};
    for (int i = 0; i < 3; ++i) {
        OPT_messagerie[size_t(i)] = Option(this, QStringLiteral("OPT_messagerie"), i, legendes_messagerie[i]);
        droite->addWidget(OPT_messagerie[size_t(i)]);
    }
    FRA_smtp = new QGroupBox(this);
    FRA_smtp->setObjectName(QStringLiteral("FRA_smtp"));
    auto* l_smtp = new QHBoxLayout(FRA_smtp);
    TXT_adresse_smtp = Zone(FRA_smtp, QStringLiteral("TXT_adresse_smtp"));
    l_smtp->addWidget(new QLabel(QStringLiteral("Adresse serveur :"), FRA_smtp));
    l_smtp->addWidget(TXT_adresse_smtp);
    FRA_smtp->hide();
    droite->addWidget(FRA_smtp);
    CHK_active_directory = Case(this, "CHK_active_directory", QStringLiteral("Active directory présent"));
    droite->addWidget(CHK_active_directory);
    CHK_FTP = Case(this, "CHK_FTP", QStringLiteral("Transferts FTP sous DOS"));
    droite->addWidget(CHK_FTP);
    const QString bulle_word = QStringLiteral("Si vous cochez cette case, Word doit être installé !!!");
    CHK_word_present = Case(this, "CHK_word_present", QStringLiteral("WORD est présent sur ce PC"), bulle_word);
    droite->addWidget(CHK_word_present);
    CHK_utilisation_word = Case(this, "CHK_utilisation_word", legende_word_absent, bulle_word);
    droite->addWidget(CHK_utilisation_word);
    FRA_pdf_rtf = new QGroupBox(this);
    FRA_pdf_rtf->setObjectName(QStringLiteral("FRA_pdf_rtf"));
    auto* l_pdf = new QHBoxLayout(FRA_pdf_rtf);
    OPT_pdf_rtf[0] = Option(FRA_pdf_rtf, QStringLiteral("OPT_pdf_rtf"), 0, QStringLiteral("PDF"));
    OPT_pdf_rtf[1] = Option(FRA_pdf_rtf, QStringLiteral("OPT_pdf_rtf"), 1, QStringLiteral("RTF"));
    l_pdf->addWidget(OPT_pdf_rtf[0]);
    l_pdf->addWidget(OPT_pdf_rtf[1]);
    FRA_pdf_rtf->hide();
    droite->addWidget(FRA_pdf_rtf);
    CHK_especes_ORBEN = Case(this, "CHK_especes_ORBEN", QStringLiteral("Espèces issues de ORBEN"));
    droite->addWidget(CHK_especes_ORBEN);
    CHK_gestion_etiquettes = Case(this, "CHK_gestion_etiquettes", QStringLiteral("Gestion des étiquettes"));
    droite->addWidget(CHK_gestion_etiquettes);
    FRA_type_code_barre = new QGroupBox(QStringLiteral("Type de codes à barres"), this);
    FRA_type_code_barre->setObjectName(QStringLiteral("FRA_type_code_barre"));
    auto* l_cb = new QHBoxLayout(FRA_type_code_barre);
    OPT_type_code_barre[0] =
        Option(FRA_type_code_barre, QStringLiteral("OPT_type_code_barre"), 0, QStringLiteral("Code 39"));
    OPT_type_code_barre[1] =
        Option(FRA_type_code_barre, QStringLiteral("OPT_type_code_barre"), 1, QStringLiteral("Code 128"));
    l_cb->addWidget(OPT_type_code_barre[0]);
    l_cb->addWidget(OPT_type_code_barre[1]);
    FRA_type_code_barre->hide();
    droite->addWidget(FRA_type_code_barre);
    CHK_delai_attente = Case(this, "CHK_delai_attente", QStringLiteral("Calcul du délai d'attente"));
    CHK_delai_attente->hide();
    droite->addWidget(CHK_delai_attente);
    CHK_envoi_RJE =
        Case(this, "CHK_envoi_RJE",
             QStringLiteral("Envoi systématique de fichiers RJE même si ça n'est pas le format de destination"));
    droite->addWidget(CHK_envoi_RJE);
    droite->addStretch();

    BUT_valider = new QPushButton(QStringLiteral("&Valider"), this);
    BUT_valider->setObjectName(QStringLiteral("BUT_valider"));
    BUT_abandon = new QPushButton(QStringLiteral("&Abandon"), this);
    BUT_abandon->setObjectName(QStringLiteral("BUT_abandon"));
    BUT_valider->setAutoDefault(false);
    BUT_abandon->setAutoDefault(false);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(BUT_valider);
    boutons->addWidget(BUT_abandon);

    auto* colonnes = new QHBoxLayout;
    colonnes->addLayout(grille);
    colonnes->addLayout(droite);
    // Each set of options is exclusive on its own.
    auto groupe = [this](auto& options) {
        auto* g = new QButtonGroup(this);
        for (QRadioButton* o : options) g->addButton(o);
    };
    groupe(OPT_format_date);
    groupe(OPT_messagerie);
    groupe(OPT_pdf_rtf);
    groupe(OPT_type_code_barre);

    auto* tout = new QVBoxLayout(this);
    tout->addLayout(colonnes);
    tout->addLayout(boutons);
    tout->addSpacing(14);
    tout->setSizeConstraint(QLayout::SetFixedSize);
    Ajoute_titre_forme(this);

    // The rules of the screen. They answer the program's settings as they answer the user's clicks.
    Sur_clic(CHK_AUTOMATIQUE, [this] { transfert_automatique = CHK_AUTOMATIQUE->isChecked(); });
    for (int i = 0; i < 4; ++i) {
        Sur_clic(OPT_format_date[size_t(i)], [this, i] {
            if (i < 3) {
                format_date = formats_date_options[size_t(i)];
                TXT_format_date->hide();
            } else {
                format_date.clear();
                TXT_format_date->show();
            }
        });
    }
    connect(TXT_format_date, &QLineEdit::editingFinished, this,
            [this] { format_date = TXT_format_date->text().trimmed(); });
    for (int i = 0; i < 3; ++i) {
        Sur_clic(OPT_messagerie[size_t(i)], [this, i] { FRA_smtp->setVisible(i == 2); });
    }
    Sur_clic(CHK_utilisation_word, [this] { FRA_pdf_rtf->setVisible(CHK_utilisation_word->isChecked()); });
    Sur_clic(CHK_word_present, [this] {
        if (CHK_word_present->isChecked()) {
            CHK_utilisation_word->setText(legende_word_present);
            if (!QFileInfo(platform::Chemin_sans_casse(repertoire_modeles, QStringLiteral("MODELE_RJE.DOC"))).isFile())
                platform::MsgBox(
                    QStringLiteral("Attention, il vous manque les modèles RJE et LLB, procurez vous les "
                                   "auprès du service informatique !"));
        } else {
            CHK_utilisation_word->setText(legende_word_absent);
        }
    });
    Sur_clic(CHK_gestion_etiquettes, [this] {
        FRA_type_code_barre->setVisible(CHK_gestion_etiquettes->isChecked());
        CHK_delai_attente->setVisible(CHK_gestion_etiquettes->isChecked());
    });
    connect(BUT_valider, &QPushButton::clicked, this, [this] { Valider(); });
    connect(BUT_abandon, &QPushButton::clicked, this, [this] { reject(); });
}

void FRM_parametres::Charge() {
    const Type_configuration_site& c = configuration_site;
    transfert_automatique = c.TRANSFERT_AUTOMATIQUE;
    format_date = c.FORMAT_DATE_ODBC;

    QDir programme(repertoire_programme);
    QStringList logos;
    for (const QString& f : programme.entryList({QStringLiteral("*.JPG")}, QDir::Files))
        logos << f.left(f.size() - 4).toUpper();
    logos.sort();
    CBX_logo->addItems(logos);
    CBX_logo->setEditText(c.LOGO);

    TXT_qui_suis_je->setText(c.NOM_FORMULATEUR);
    TXT_email->setText(c.EMAIL_FORMULATEUR);
    TXT_nom_site->setText(c.NOM_SITE);
    TXT_chemin_usines->setText(c.CHEMIN_BASE_USINES);
    TXT_repertoire_ORBEN->setText(c.REPERTOIRE_ORBEN);

    const int option_date = Option_format_date(c.FORMAT_DATE_ODBC);
    if (option_date == 3) TXT_format_date->setText(c.FORMAT_DATE_ODBC);
    Coche(OPT_format_date[size_t(option_date)], true);

    Coche(CHK_AUTOMATIQUE, c.TRANSFERT_AUTOMATIQUE);
    Coche(CHK_utilisation_word, c.UTILISATION_WORD);
    Coche(CHK_active_directory, c.ACTIVE_DIRECTORY);
    Coche(CHK_word_present, c.WORD_PRESENT);
    CHK_utilisation_word->setText(c.WORD_PRESENT ? legende_word_present : legende_word_absent);
    Coche(OPT_pdf_rtf[c.IMPRESSION_PDF ? 0 : 1], true);

    const QStringList usines = Noms_usines();
    CBX_usine->addItems(usines);
    if (!c.USINE_DEFAUT.isEmpty())
        CBX_usine->setEditText(usines.size() == 1 ? usines.first() : c.USINE_DEFAUT);
    else
        CBX_usine->setEditText(QString());

    Coche(CHK_gestion_etiquettes, c.GESTION_ETIQ);
    Coche(CHK_especes_ORBEN, c.ESPECES_DANS_ORBEN);
    Coche(CHK_maj_dt_pd, c.MAJ_DATE_PROD_ORBEN);
    Coche(CHK_bouton_rafraichir, c.BOUTON_RAFRAICHIR);
    Coche(CHK_rafraichissement_automatique, c.RAFRAICHISSEMENT_AUTOMATIQUE);
    Coche(CHK_FTP, c.FTP_DOS);
    Coche(CHK_delai_attente, c.CALCUL_DELAI_ATTENTE);
    Coche(CHK_envoi_RJE, c.ENVOI_SYSTEMATIQUE_RJE);
    if (c.TYPE_CODE_BARRE == QLatin1String("CODE39")) Coche(OPT_type_code_barre[0], true);
    if (c.TYPE_CODE_BARRE == QLatin1String("CODE128")) Coche(OPT_type_code_barre[1], true);

    if (c.TYPE_MESSAGERIE == QLatin1String("NOTES")) Coche(OPT_messagerie[0], true);
    if (c.TYPE_MESSAGERIE == QLatin1String("OUTLOOK")) Coche(OPT_messagerie[1], true);
    if (c.TYPE_MESSAGERIE == QLatin1String("SMTP")) Coche(OPT_messagerie[2], true);
    TXT_adresse_smtp->setText(c.ADRESSE_SMTP);

    Lecture_repertoire_temporaire();
    TXT_rep_temp->setText(REP_TEMP);

    CBX_imprimante->addItems(Liste_choix_imprimantes());
    CBX_imprimante->setEditText(c.IMPRIMANTE_GENERIQUE);
    CBX_imprimante->setEnabled(imprimante_ligne_commande.isEmpty() && droits_administrateur);
}

Ecran_parametres FRM_parametres::Ecran() const {
    Ecran_parametres e;
    e.nom_site = TXT_nom_site->text();
    e.qui_suis_je = TXT_qui_suis_je->text();
    e.email = TXT_email->text();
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

void FRM_parametres::Valider() {
    Ecran_parametres e = Ecran();
    Type_configuration_site nouvelle = configuration_site;
    QString rep_temp = REP_TEMP;
    const bool accepte = Valide_parametres(e, nouvelle, rep_temp);
    TXT_nom_site->setText(e.nom_site);
    if (!e.nom_site.isEmpty()) TXT_qui_suis_je->setText(e.qui_suis_je);
    if (!accepte) return;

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
    accept();
}

}  // namespace foundation
