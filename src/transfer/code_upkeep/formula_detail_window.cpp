/*
 * Builds the formula viewer and drives it from hidden key fields: the opener fills the text boxes
 * and the origin, then the first show triggers Active, which reads the formula and repaints the
 * whole window from it. The origin chooses between two sources, the formulation database or an RJE
 * file, and decides again how the sheet is prepared for printing. Moving to a neighbouring version
 * rewrites the key fields and runs Active once more. Two pieces of shared state tie the methods
 * together: remplissage mutes the change signal while the program fills the code boxes, and the
 * enabled state of BUT_enregistrer records that typed codes are still unsaved.
 */
#include "transfer/code_upkeep/formula_detail_window.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "factories/record/factory_record.h"
#include "formula/formulation/versions.h"
#include "formula/reader/formula_reader.h"
#include "formula/rje/rje_file.h"
#include "foundation/services/file_helpers.h"
#include "foundation/services/printed_files.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/widgets/control_builders.h"
#include "foundation/widgets/grid.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"
#include "transfer/code_upkeep/code_upkeep.h"
#include "transfer/code_upkeep/formula_detail.h"

namespace transfer {
namespace {

// Black is set explicitly, not left to the default, because the same labels serve one version
// after another: a red left by the previous one would otherwise stay.
void Couleur(QLabel* l, bool rouge) {
    l->setStyleSheet(rouge ? QStringLiteral("color: red") : QStringLiteral("color: black"));
}

QLineEdit* Zone_lecture(QWidget* parent, const QString& nom) {
    auto* z = new QLineEdit(parent);
    z->setObjectName(nom);
    z->setReadOnly(true);
    return z;
}

}  // namespace

// Creates the controls, lays them out and connects them, but loads nothing: the key fields and the
// origin are still empty here, and reading waits for the first show.
FRM_formule_detail::FRM_formule_detail(QWidget* parent) : QDialog(parent) {
    using namespace foundation;
    setObjectName(QStringLiteral("FRM_formule_detail"));
    setWindowTitle(QStringLiteral("Visu d'une formule"));
    setModal(true);

    // TXT_spec and TXT_ver stay hidden because they are keys, not display: Active and
    // Version_voisine read them back as numbers, while TXT_ver_toon carries the version the user
    // sees.
    TXT_spec = Zone_lecture(this, QStringLiteral("TXT_spec"));
    TXT_spec->hide();
    TXT_nom = Zone_lecture(this, QStringLiteral("TXT_nom"));
    TXT_ver = Zone_lecture(this, QStringLiteral("TXT_ver"));
    TXT_ver->hide();
    TXT_ver_toon = Zone_lecture(this, QStringLiteral("TXT_ver_toon"));
    TXT_ver_toon->setMaximumWidth(60);
    TXT_code_gestion = new Zone_saisie(this, QStringLiteral("TXT_code_gestion"));
    TXT_code_gestion->Fixe_longueur_max(10);
    TXT_code_usine = new Zone_saisie(this, QStringLiteral("TXT_code_usine"));
    TXT_code_usine->Fixe_longueur_max(10);
    TXT_info_usine = new Zone_saisie(this, QStringLiteral("TXT_info_usine"));
    TXT_qte_batch = Zone_lecture(this, QStringLiteral("TXT_qte_batch"));
    for (QLineEdit* z : {static_cast<QLineEdit*>(TXT_code_gestion), static_cast<QLineEdit*>(TXT_code_usine),
                         static_cast<QLineEdit*>(TXT_info_usine), TXT_qte_batch})
        z->setMaximumWidth(120);

    GRD_mp = new Grille(this, QStringLiteral("GRD_mp"));
    GRD_mp->Fixe_nb_colonnes(6);
    const QStringList entetes_mp = {"N°", "CodeG", "CodeU", "Nom", " %", "Qté"};
    // A little wider than the old controls' twips: codes and kilograms fit in today's fonts.
    const int largeurs_mp[] = {500, 1100, 1100, 2800, 900, 1100};
    for (int c = 0; c < 6; ++c) {
        GRD_mp->Fixe_texte(0, c, entetes_mp[c]);
        GRD_mp->Fixe_largeur_colonne(c, largeurs_mp[c]);
    }
    GRD_mp->Fixe_alignement_colonne(3, int(Qt::AlignLeft | Qt::AlignVCenter));
    // The grid is fixed at the sum of its columns, 7500 twips here, plus the scroll bar and both
    // frame edges, so that the bar does not cover the last column. The figures repeat those of
    // largeurs_mp: change a width in both places.
    GRD_mp->setFixedWidth(Twips_en_pixels(500 + 1100 + 1100 + 2800 + 900 + 1100) +
                          GRD_mp->verticalScrollBar()->sizeHint().width() + 2 * GRD_mp->frameWidth() + 2);
    GRD_nut = new Grille(this, QStringLiteral("GRD_nut"));
    GRD_nut->Fixe_nb_colonnes(3);
    const QStringList entetes_nut = {"N°", "Nom", "Valeur"};
    // These widths are repeated in the fixed width of the grid below, 4500 twips in total, and
    // must change together with it.
    const int largeurs_nut[] = {500, 2800, 1200};
    for (int c = 0; c < 3; ++c) {
        GRD_nut->Fixe_texte(0, c, entetes_nut[c]);
        GRD_nut->Fixe_largeur_colonne(c, largeurs_nut[c]);
    }
    GRD_nut->Fixe_alignement_colonne(1, int(Qt::AlignLeft | Qt::AlignVCenter));
    GRD_nut->setFixedWidth(Twips_en_pixels(500 + 2800 + 1200) + GRD_nut->verticalScrollBar()->sizeHint().width() +
                           2 * GRD_nut->frameWidth() + 2);
    for (Grille* g : {GRD_mp, GRD_nut}) g->setMinimumHeight(330);

    // Makes a bold label. The font is copied, changed and set back, since font() gives only a
    // read-only reference to the label's own.
    const auto etiquette = [this](const char* nom) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(nom));
        QFont gras = l->font();
        gras.setBold(true);
        l->setFont(gras);
        return l;
    };
    ZLB_alerte = etiquette("ZLB_alerte");
    ZLB_alerte0 = etiquette("ZLB_alerte0");
    ZLB_alerte0->setStyleSheet(QStringLiteral("color: red"));
    ZLB_alerte1 = etiquette("ZLB_alerte1");
    // Why a check could not be made may be long (the base's own words): it wraps, the window keeps
    // its width.
    ZLB_alerte1->setWordWrap(true);
    ZLB_dt_pd = etiquette("ZLB_dt_pd");

    BUT_enregistrer = Cree_bouton(this, QStringLiteral("BUT_enregistrer"), QStringLiteral("&Enregistrer"));
    BUT_imprimer = Cree_bouton(this, QStringLiteral("BUT_imprimer"), QStringLiteral("&Imprimer fiche"));
    BUT_quitter = Cree_bouton(this, QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));
    BUT_precedente = Cree_bouton(this, QStringLiteral("BUT_precedente"), QStringLiteral("< Version prec."));
    BUT_suivante = Cree_bouton(this, QStringLiteral("BUT_suivante"), QStringLiteral("Version suiv. >"));

    auto* entete = new QGridLayout;
    entete->addWidget(new QLabel(QStringLiteral("Formule :"), this), 0, 0);
    entete->addWidget(TXT_nom, 0, 1, 1, 3);
    entete->addWidget(new QLabel(QStringLiteral("Version :"), this), 0, 4);
    entete->addWidget(TXT_ver_toon, 0, 5);
    Ajoute_ligne_libellee(entete, 1, QStringLiteral("Code gestion :"), TXT_code_gestion);
    entete->addWidget(new QLabel(QStringLiteral("Code usine :"), this), 1, 2);
    entete->addWidget(TXT_code_usine, 1, 3);
    Ajoute_ligne_libellee(entete, 2, QStringLiteral("Info usine 1 :"), TXT_info_usine);
    entete->addWidget(new QLabel(QStringLiteral("Qté batch :"), this), 2, 2);
    entete->addWidget(TXT_qte_batch, 2, 3);
    // The empty column 6 takes all the spare width, which keeps the labels and boxes packed to the
    // left when the window widens.
    entete->setColumnStretch(6, 1);
    auto* grilles = new QHBoxLayout;
    grilles->addWidget(GRD_mp, 3);
    grilles->addWidget(GRD_nut, 2);
    auto* versions = new QHBoxLayout;
    versions->addWidget(BUT_precedente);
    versions->addWidget(BUT_suivante);
    versions->addStretch();
    auto* tout = new QVBoxLayout(this);
    tout->addLayout(entete);
    tout->addLayout(grilles, 1);
    tout->addWidget(ZLB_alerte);
    tout->addWidget(ZLB_alerte0);
    tout->addWidget(ZLB_alerte1);
    tout->addWidget(ZLB_dt_pd);
    auto* bas = new QHBoxLayout;
    bas->addLayout(versions);
    bas->addStretch();
    bas->addLayout(Rangee_boutons({BUT_enregistrer, BUT_imprimer, BUT_quitter}));
    tout->addLayout(bas);
    tout->addSpacing(14);
    resize(sizeHint().width(), 620);
    Ajoute_titre_forme(this);

    // The three code boxes share one rule: a change by the user enables the save, a change made
    // while remplissage is true does not. Code that fills these boxes must therefore raise the
    // flag first and lower it afterwards.
    for (Zone_saisie* z : {TXT_code_gestion, TXT_code_usine, TXT_info_usine})
        connect(z, &Zone_saisie::Change, this, [this] {
            if (!remplissage) BUT_enregistrer->setEnabled(true);
        });
    connect(BUT_enregistrer, &QPushButton::clicked, this, [this] { Enregistrer(); });
    connect(BUT_imprimer, &QPushButton::clicked, this, [this] { Imprimer_fiche(); });
    connect(BUT_quitter, &QPushButton::clicked, this, [this] { reject(); });
    connect(BUT_precedente, &QPushButton::clicked, this, [this] { Version_voisine(false); });
    connect(BUT_suivante, &QPushButton::clicked, this, [this] { Version_voisine(true); });
}

void FRM_formule_detail::Fixe_origine(const QString& o) { origine = o; }

void FRM_formule_detail::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Shown again from the task bar: the codes typed and not saved stay.
    if (foundation::Premier_affichage(this)) Active();
}

// Reads the formula named by the key fields and refreshes every part of the window from it. It
// overwrites the three code boxes and greys the save button, so a caller that wants to keep typed
// codes must set them aside first, as Version_voisine does.
void FRM_formule_detail::Active() {
    using factories::usine;
    const bool orben = origine == QStringLiteral("ORBEN");
    // The closing is posted to the event loop instead of done at once, because this runs inside
    // showEvent, while the dialog is still being shown.
    if (!orben && origine != QStringLiteral("RJE")) {
        // An origin the viewer does not know (a factory file format): nothing to show.
        QTimer::singleShot(0, this, [this] { reject(); });
        return;
    }
    BUT_precedente->setVisible(orben);
    BUT_suivante->setVisible(orben);
    foundation::Sablier sablier;
    // Starts from a blank record: when the RJE file yields no formula, the window shows an empty
    // one and not what was loaded before.
    formule = formula::Type_formule{};
    if (orben) {
        // Text that is not a number becomes 0 through toInt. The version goes in as a local
        // variable, so TXT_ver keeps its text whatever the read does with it.
        int32_t version = TXT_ver->text().toInt();
        formula::Lit_formule(TXT_spec->text().toInt(), version, formule, QStringLiteral("ST_PFO_GS.AANDEEL DESC"));
    } else {
        // For this origin TXT_spec is the file name without its extension: "1234" gives
        // CHEMIN_FICHIER_FORM followed by "1234.RJE". No separator is added, so the folder setting
        // must end with its own.
        const QString chemin = usine.CHEMIN_FICHIER_FORM + TXT_spec->text() + QStringLiteral(".RJE");
        if (formula::Decharge_fichier_rje(chemin) > 0) {
            // Only the first formula of the file is shown. Its name and version replace those
            // given by the opener, and the internal and displayed versions become the same number.
            formule = formula::formules_lues.front();
            TXT_nom->setText(formule.nom);
            TXT_ver->setText(QString::number(formule.indice_version));
            TXT_ver_toon->setText(QString::number(formule.indice_version));
        }
    }

    remplissage = true;
    TXT_code_gestion->Fixe_texte(formule.code_gestion);
    // The management code is locked only when both factory settings are on; with just one of them
    // it stays editable.
    TXT_code_gestion->setEnabled(!(usine.CODE_ADMIN_DANS_TABLE && usine.COMPATIBILITE_DANS_TABLE));
    TXT_code_usine->Fixe_texte(formule.code_usine);
    TXT_info_usine->Fixe_texte(formule.code_compatibilite);
    TXT_qte_batch->setText(QString::number(formule.taille_batch));
    remplissage = false;

    // Row 0 holds the headers, so 5 ingredients need 6 rows. With none the grid still keeps 2
    // rows, and row 1 is blanked next because the loop will not run to overwrite what an earlier
    // version left there.
    GRD_mp->Fixe_nb_lignes(std::max(2, formule.nb_lignes + 1));
    for (int c = 0; c < 6; ++c) GRD_mp->Fixe_texte(1, c, QString());
    for (int i = 1; i <= formule.nb_lignes; ++i) {
        // The record's ingredients are numbered from 1, like the grid rows, so i serves both
        // without an offset; lignes[0] is not an ingredient shown here.
        const formula::Type_ligne_mp& l = formule.lignes[i];
        const QStringList textes = {QString::number(i),
                                    l.code_gestion_mp,
                                    l.code_usine_mp,
                                    l.nom_mp,
                                    platform::CStr(l.pourcentage),
                                    foundation::Formate_decimales(l.quantite_batch, QStringLiteral("0.000"))};
        for (int c = 0; c < 6; ++c) GRD_mp->Fixe_texte(i, c, textes[c]);
    }
    // Same sizing as the ingredient grid: 12 nutrients give 13 rows, none gives a header and one
    // blank row.
    GRD_nut->Fixe_nb_lignes(std::max(2, formule.nb_nutriments + 1));
    for (int c = 0; c < 3; ++c) GRD_nut->Fixe_texte(1, c, QString());
    for (int j = 1; j <= formule.nb_nutriments; ++j) {
        const formula::Type_nutriment& n = formule.nutriments[j];
        GRD_nut->Fixe_texte(j, 0, QString::number(j));
        GRD_nut->Fixe_texte(j, 1, n.nom_nutriment);
        GRD_nut->Fixe_texte(j, 2, platform::Format(n.valeur, QStringLiteral("0.000")));
    }

    const Controle_total total = Controle_total_formule(formule);
    ZLB_alerte->setText(total.texte);
    Couleur(ZLB_alerte, total.rouge);
    // The warning text is always set and only its visibility follows the check, so an earlier
    // version's warning disappears when the new one has no zero percentage.
    ZLB_alerte0->setText(QStringLiteral("ATTENTION, il y a des pourcentages nuls !"));
    ZLB_alerte0->setVisible(total.pourcentages_nuls);
    ZLB_dt_pd->setText(Texte_date_envoi(formule.date_production));
    const Ligne_qir qir = Ligne_presence_qir(formule);
    ZLB_alerte1->setText(qir.texte);
    Couleur(ZLB_alerte1, qir.rouge);
    ZLB_alerte1->setVisible(qir.visible);
    // The boxes now hold exactly what was read, so there is nothing to save until the user types.
    BUT_enregistrer->setEnabled(false);
    // The print hook is an std::function that may be unset; the button follows it at each refresh,
    // so a hook installed later is noticed at the next Active.
    BUT_imprimer->setEnabled(static_cast<bool>(imprime_fiche_formule));
}

// Normalises the codes, asks for confirmation, then saves them. The cleaning comes before the
// question: " ab12 " becomes "AB12" and stays so even if the user answers no. The button is greyed
// only after a successful save, which leaves a refused or failed one ready to be tried again.
void FRM_formule_detail::Enregistrer() {
    remplissage = true;
    for (foundation::Zone_saisie* z : {TXT_code_gestion, TXT_code_usine, TXT_info_usine})
        z->Fixe_texte(z->Texte().trimmed().toUpper());
    remplissage = false;
    if (platform::MsgBox(QStringLiteral("Etes-vous sûr de vouloir enregistrer la modification du code administratif ?"),
                         platform::Boutons::OuiNon, platform::Icone::Question) != platform::Reponse::Oui)
        return;
    if (Enregistre_codes_detail(TXT_spec->text().trimmed(), TXT_code_gestion->Texte(), TXT_code_usine->Texte(),
                                TXT_info_usine->Texte()))
        BUT_enregistrer->setEnabled(false);
}

// Moves to the next or previous version in two steps, finding the neighbour and then checking that
// it exists. The visible fields are written only after both succeed, so either early return leaves
// the window on the version it was showing.
void FRM_formule_detail::Version_voisine(bool suivante) {
    const int32_t numero = TXT_spec->text().toInt();
    QString affichee = TXT_ver_toon->text();
    const int16_t version = suivante ? formula::Renvoie_version_suivante(numero, TXT_ver->text().toInt(), affichee)
                                     : formula::Renvoie_version_precedente(numero, TXT_ver->text().toInt(), affichee);
    // Version 0 means there is no neighbour on that side; it is not a version to open.
    if (version == 0) {
        platform::MsgBox(suivante ? QStringLiteral("Pas de version suivante !")
                                  : QStringLiteral("Pas de version précédente !"));
        return;
    }
    int32_t trouvee = version;
    QString systeme;
    if (!formula::Verifie_existence_formule(numero, trouvee, systeme)) {
        platform::MsgBox(suivante ? QStringLiteral("Impossible de trouver la version suivante !")
                                  : QStringLiteral("Impossible de trouver la version précédente !"),
                         platform::Boutons::Ok, platform::Icone::Exclamation);
        return;
    }
    TXT_ver->setText(QString::number(trouvee));
    TXT_ver_toon->setText(affichee);
    // The codes are the formula's, whatever version shows: those typed and not saved stay.
    const bool tapes = BUT_enregistrer->isEnabled();
    const QStringList codes = {TXT_code_gestion->Texte(), TXT_code_usine->Texte(), TXT_info_usine->Texte()};
    Active();
    if (!tapes) return;
    // Puts the typed codes back over those Active has just loaded. If "AB12" was typed over "AB10"
    // and not saved, the box shows "AB12" again on the new version. As the flag mutes the change
    // signal, the save button has to be enabled by hand at the end.
    remplissage = true;
    TXT_code_gestion->Fixe_texte(codes[0]);
    TXT_code_usine->Fixe_texte(codes[1]);
    TXT_info_usine->Fixe_texte(codes[2]);
    remplissage = false;
    BUT_enregistrer->setEnabled(true);
}

// Prepares a temporary RJE file, hands it to the print hook, then deletes it. For ORBEN the file
// is written from the record already loaded; for RJE it is a copy, so the factory's own file is
// never the one deleted.
void FRM_formule_detail::Imprimer_fiche() {
    if (!imprime_fiche_formule) return;
    foundation::Sablier sablier;
    const QString fichier = Nom_fichier_fiche(foundation::REP_TEMP, factories::usine.CODE_USINE_ORBEN);
    bool pret = false;
    if (origine == QStringLiteral("ORBEN")) {
        pret = formula::Ecrit_formule_rje(formule, fichier, false, TXT_spec->text().toInt(), formule.version_interne);
    } else {
        pret = foundation::Copie_fichier(
            factories::usine.CHEMIN_FICHIER_FORM + TXT_spec->text() + QStringLiteral(".RJE"), fichier, true);
        if (!pret)
            platform::MsgBox(QStringLiteral("Impossible de copier le fichier de la formule dans ") + fichier,
                             platform::Boutons::Ok, platform::Icone::Exclamation);
    }
    // Created before the printing and asked to announce only after the clean-up, so the whole
    // print falls between the two.
    const foundation::Suivi_pdf pdf;
    // The file is deleted as soon as this call returns, so the hook must have finished reading it
    // by then. Its result is not used: the deletion runs whether or not the print succeeded.
    if (pret) imprime_fiche_formule(fichier, this);
    // The sheet's work copy is written whole again by the next print: one that stays is only in the
    // way (journaled).
    if (!platform::Efface_fichier(fichier))
        foundation::Ecrit_journal(QStringLiteral("Fichier non supprimé : ") + fichier);
    pdf.Annonce();
}

// The fields and the origin must be set before exec, since the first show already reads them. The
// dialog lives on the stack: exec blocks until it closes, and it is destroyed on return.
void Ouvre_formule_detail(QWidget* parent, const QString& numero, const QString& nom, const QString& version,
                          const QString& version_affichee, const QString& origine) {
    FRM_formule_detail detail(parent);
    detail.TXT_spec->setText(numero);
    detail.TXT_nom->setText(nom);
    detail.TXT_ver->setText(version);
    detail.TXT_ver_toon->setText(version_affichee);
    detail.Fixe_origine(origine);
    detail.exec();
}

}  // namespace transfer
