// The transfer window's controls and their layout: the factory frame, the transfer frame with its
// summary lines and its ten tabs, the menus and the timers.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "foundation/main_window/window_registry.h"
#include "foundation/widgets/control_builders.h"
#include "transfer/lists/list_lines.h"
#include "transfer/window/transfer_window.h"

namespace transfer {

namespace {

using foundation::Nom_element;
using foundation::Zone_saisie;

// A negative k means the control stands alone and keeps its bare name. From 0 up it is one of a
// numbered set, so "BUT_transfert" with k = 0 gives the name Grise_a_venir looks up as
// "BUT_transfert_0". The rest of the window finds its controls by these names only, so a renamed
// control must be renamed in every lookup as well.
QString N(const QString& nom, int k) { return k < 0 ? nom : Nom_element(nom, k); }

// Built without a parent: the layout that receives the box gives it one, and with it an owner. The
// index is recorded on the box only when it belongs to a numbered set.
Zone_saisie* Boite(const QString& nom, int k = -1) {
    auto* b = new Zone_saisie(nullptr, N(nom, k));
    if (k >= 0) b->Fixe_indice(k);
    return b;
}

// Left unticked: the states that depend on the factory are set later, by Applique.
QCheckBox* Case(const QString& nom, const QString& libelle, int k = -1) {
    auto* c = new QCheckBox(libelle);
    c->setObjectName(N(nom, k));
    return c;
}

// Options exclude one another because Qt groups radio buttons that share a parent widget. Those of
// one set must therefore stay in the same frame.
QRadioButton* Option(const QString& nom, const QString& libelle, int k) {
    auto* o = new QRadioButton(libelle);
    o->setObjectName(N(nom, k));
    return o;
}

// Frames that share a name and differ by k are alternatives in several tabs: Applique shows one of
// them and hides the others.
QGroupBox* Cadre(const QString& nom, const QString& titre, int k = -1) {
    auto* c = new QGroupBox(titre);
    c->setObjectName(N(nom, k));
    return c;
}

// Editable by default, which lets Applique write a format with setEditText although the list has
// no such entry. The drive lists pass false and get their single entry through addItem.
QComboBox* Liste(const QString& nom, int k = -1, bool saisie = true) {
    auto* l = new QComboBox;
    l->setObjectName(N(nom, k));
    l->setEditable(saisie);
    return l;
}

// In a QDialog a push button is auto-default, so Enter typed in a box could press it. That is
// turned off because Enter in the search and sequence boxes has its own meaning, handled in Relie.
QPushButton* Bouton(const QString& nom, const QString& libelle, int k = -1) {
    auto* b = new QPushButton(libelle);
    b->setObjectName(N(nom, k));
    b->setAutoDefault(false);
    return b;
}

// Only a label that other code must find again is given a name; a plain caption keeps an empty
// object name.
QLabel* Etiquette(const QString& texte, const QString& nom = QString(), int k = -1) {
    auto* l = new QLabel(texte);
    if (!nom.isEmpty()) l->setObjectName(N(nom, k));
    return l;
}

// A list whose lines show their fields apart (Ligne_en_colonnes); the items keep the lines as they
// are, for the commands that read them back.
class Delegue_colonnes : public QStyledItemDelegate {
public:
    // The column ends are kept by reference, not copied, so the vector passed in must live at
    // least as long as the list that owns this delegate.
    Delegue_colonnes(const std::vector<int>& fins, QObject* parent) : QStyledItemDelegate(parent), fins(fins) {}

protected:
    // The base class first fills the option with the item's own text, the raw record. Only this
    // copy, made for drawing, is then replaced, so item->text() still returns the record for the
    // searches and the commands.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Remplit stores a ready-made text under this role when it is given one, as for the
        // formulas. Rows without it, such as the labels, are split here from their raw text each
        // time they are drawn.
        const QVariant montree = index.data(role_ligne_montree);
        option->text = montree.isValid() ? montree.toString() : Ligne_en_colonnes(option->text, fins);
    }

private:
    // A reference member: a temporary vector given to the constructor would leave it dangling
    // after the list is built.
    const std::vector<int>& fins;
};

// The lists' lines are fixed-width records: a fixed-pitch font keeps their columns.
QListWidget* Liste_lignes(const QString& nom, int k = -1, const std::vector<int>& colonnes = {}) {
    // Gives the list its font, selection mode and, when column ends are given, its delegate. The
    // rows come later through Remplit, which expects a QListWidget with one item per record.
    auto* l = new QListWidget;
    l->setObjectName(N(nom, k));
    QFont f(QStringLiteral("Courier New"));
    // The hint is for a machine without Courier New: Qt then looks for another typewriter face, so
    // that the records keep their alignment.
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSizeF(9);
    l->setFont(f);
    // Several rows can be taken at once with Ctrl and Shift; the counters in Clic_formules and
    // Clic_etiquettes rely on this when they count selectedItems.
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Qt may then measure one row and use its height for all, which matters on long lists. It
    // holds only while each row has a single line in the same font.
    l->setUniformItemSizes(true);
    // The default argument is a temporary vector, but it is empty and so never reaches the
    // delegate, which would keep a reference to it. The list is the delegate's parent and deletes
    // it.
    if (!colonnes.empty()) l->setItemDelegate(new Delegue_colonnes(colonnes, l));
    return l;
}

// A counter's caption and its read-only box, side by side at the end of `ligne`.
void Ajoute_compteur(QHBoxLayout* ligne, const QString& libelle, const QString& nom) {
    ligne->addWidget(Etiquette(libelle));
    // The box gets a name so that the list handlers can write the number into it; nothing here
    // computes a count.
    auto* b = Boite(nom);
    b->setReadOnly(true);
    b->setFixedWidth(60);
    b->setAlignment(Qt::AlignRight);
    ligne->addWidget(b);
    ligne->addSpacing(12);
}

// Starts with no rows and no editing; the caller adds what it needs. Headers are optional, but
// when given there should be one for each column, in order.
QTableWidget* Grille(const QString& nom, int colonnes, const QStringList& entetes = {}) {
    auto* g = new QTableWidget(0, colonnes);
    g->setObjectName(nom);
    if (!entetes.isEmpty()) g->setHorizontalHeaderLabels(entetes);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// A column of buttons and boxes on the right of a tab.
QVBoxLayout* Colonne(std::initializer_list<QWidget*> controles) {
    // The controls appear from top to bottom in the order of the braces. The final stretch takes
    // the spare height, so they stay packed at the top of the tab.
    auto* v = new QVBoxLayout;
    for (QWidget* w : controles) v->addWidget(w);
    v->addStretch();
    return v;
}

}  // namespace

// Shows the database settings of one family: the index i goes into each box's name, and Applique
// fills the three boxes from the presentation's entry of the same index.
QWidget* FRM_transfert::Famille_base(int i) {
    auto* cadre = new QWidget;
    auto* f = new QFormLayout(cadre);
    f->addRow(QStringLiteral("DSN :"), Boite(QStringLiteral("TXT_dsn"), i));
    f->addRow(QStringLiteral("Utilisateur :"), Boite(QStringLiteral("TXT_uid"), i));
    auto* pwd = Boite(QStringLiteral("TXT_pwd"), i);
    // A password is never shown: the box shows the mask character only.
    pwd->Fixe_caractere_mot_de_passe(QLatin1Char('*'));
    f->addRow(QStringLiteral("Mot de passe :"), pwd);
    // The form layout is already installed on the frame, so addRow has made the boxes its children
    // and findChildren reaches them. The rows must be added before this loop, or a late one would
    // stay editable.
    for (auto* b : cadre->findChildren<QLineEdit*>()) b->setReadOnly(true);
    return cadre;
}

// Builds two forms of the same path, one chosen by drive and folder, one typed. Applique writes
// the path into both and shows the one that chemins_saisis calls for, so both must exist for each
// family built here.
QWidget* FRM_transfert::Famille_fichiers(int i, bool liste_fichiers) {
    auto* cadre = new QWidget;
    auto* v = new QVBoxLayout(cadre);
    v->setContentsMargins(0, 0, 0, 0);
    auto* choisi = Cadre(QStringLiteral("FRA_fichier"), QString(), i);
    auto* g = new QFormLayout(choisi);
    // The captions that Applique or Format_texte_clic hide along with their box need a name of
    // their own, since a form layout's plain text caption could not be found again.
    g->addRow(Etiquette(QStringLiteral("Lecteur :"), QStringLiteral("ZLB_lecteur"), i),
              Liste(QStringLiteral("DRV_texte"), i, false));
    g->addRow(Etiquette(QStringLiteral("Répertoire :"), QStringLiteral("ZLB_repertoire"), i),
              Boite(QStringLiteral("DIR_texte"), i));
    v->addWidget(choisi);
    auto* saisi = Cadre(QStringLiteral("FRA_fichier_ad"), QString(), i);
    auto* s = new QFormLayout(saisi);
    s->addRow(QStringLiteral("Chemin :"), Boite(QStringLiteral("TXT_fichier_ad"), i));
    // Hidden until Applique decides between this frame and the drive and folder frame above.
    saisi->hide();
    v->addWidget(saisi);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Format :"), Liste(QStringLiteral("CBX_format_texte"), i));
    f->addRow(Etiquette(QStringLiteral("Nom du fichier :"), QStringLiteral("ZLB_nom_transfert_gestion"), i),
              Boite(QStringLiteral("TXT_nom_texte"), i));
    f->addRow(Etiquette(QStringLiteral("Email :"), QStringLiteral("ZLB_email_texte"), i),
              Boite(QStringLiteral("TXT_email_texte"), i));
    f->addRow(Etiquette(QStringLiteral("FTP :"), QStringLiteral("ZLB_ftp_texte"), i),
              Boite(QStringLiteral("TXT_ftp_texte"), i));
    // This call makes the rows of the form children of the frame, as the form was created without
    // a parent. The findChild lookups below would return null, and crash, if they ran before it.
    v->addLayout(f);
    // E-mail and FTP rows start hidden, caption and box together, so that no caption is left
    // alone. Applique shows them by email_visible and ftp_visible.
    for (const char* nom : {"ZLB_email_texte", "TXT_email_texte", "ZLB_ftp_texte", "TXT_ftp_texte"})
        cadre->findChild<QWidget*>(N(QLatin1String(nom), i))->hide();
    // Only the two origin tabs for formulas and labels ask for the file list. Relie,
    // Remplit_fichiers_texte and Format_texte_clic address these lists and buttons as 0 and 1, so
    // the two families must keep those indices.
    if (liste_fichiers) {
        v->addWidget(Liste_lignes(QStringLiteral("LST_formules_texte"), i), 1);
        auto* h = new QHBoxLayout;
        h->addStretch();
        h->addWidget(Bouton(QStringLiteral("BUT_rafraichir_formules_texte"), QStringLiteral("&Rafraichir"), i));
        v->addLayout(h);
    }
    return cadre;
}

// The tick box and the address frame are always created as a pair. Applique counts on it: once it
// has found the box, it uses the frame of the same index without testing for null.
QWidget* FRM_transfert::Confirmation(int i) {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(Case(QStringLiteral("CHK_email_confirmation"), QStringLiteral("Email de confirmation"), i));
    auto* cadre = Cadre(QStringLiteral("FRA_email_confirmation"), QStringLiteral("Adresses de confirmation"), i);
    auto* f = new QFormLayout(cadre);
    f->addRow(QStringLiteral("Adresse 1 :"), Boite(QStringLiteral("TXT_email_confirmation_1"), i));
    f->addRow(QStringLiteral("Adresse 2 :"), Boite(QStringLiteral("TXT_email_confirmation_2"), i));
    // Shown by Applique only when the confirmation is ticked for the factory opened.
    cadre->hide();
    v->addWidget(cadre);
    return w;
}

// Builds three stacked frames for the origin of the formulas, of which Applique shows one: the
// database list (0), the FORMAT folder (1) or the text files (2). The column on the right serves
// whichever is shown.
QWidget* FRM_transfert::Construit_origine_formules() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    // What the last automatic retrieval of the factory did, where the user works: its page writes it
    // here (by this name), the retrieval itself waiting for nobody.
    auto* recup_auto = Etiquette(QString(), QStringLiteral("ZLB_recup_auto"));
    // Wrapping goes with the disabled horizontal scroll bar below: long text grows downwards,
    // where it can be scrolled, instead of being cut at the right.
    recup_auto->setWordWrap(true);
    recup_auto->setStyleSheet(QStringLiteral("color: red"));
    recup_auto->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A bad day's run can say a lot: six lines show, the rest scrolls, and the formulas keep their
    // place on a small screen.
    defile_recup_auto = new QScrollArea;
    defile_recup_auto->setWidget(recup_auto);
    defile_recup_auto->setWidgetResizable(true);
    defile_recup_auto->setFrameShape(QFrame::NoFrame);
    defile_recup_auto->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With a Maximum policy the area never grows past its size hint, so a short message takes
    // little room; the maximum height then limits a long one.
    defile_recup_auto->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // With a line spacing of 16 pixels, for example, this gives 16 * 6 + 4 = 100 pixels, the 4
    // leaving a small margin.
    defile_recup_auto->setMaximumHeight(recup_auto->fontMetrics().lineSpacing() * 6 + 4);
    // On the page's own background, as a plain label.
    defile_recup_auto->viewport()->setAutoFillBackground(false);
    recup_auto->setAutoFillBackground(false);
    defile_recup_auto->hide();
    // Hidden after it went in, which shows it: its page's showing it then shows its scroll area.
    recup_auto->hide();
    // From here on eventFilter sees the label being shown or hidden and does the same to the
    // scroll area. It is installed last so that the hide() just above does not pass through it.
    recup_auto->installEventFilter(this);
    v->addWidget(defile_recup_auto);
    auto* h = new QHBoxLayout;
    v->addLayout(h, 1);
    auto* gauche = new QVBoxLayout;

    auto* base = Cadre(QStringLiteral("FRA_origine"), QStringLiteral("Formules de la formulation"), 0);
    auto* b = new QVBoxLayout(base);
    auto* etats = new QHBoxLayout;
    // The indices 0, 1 and 2 are converted directly to Etat_production in Remplit_formules, so the
    // order of these options must follow that type.
    etats->addWidget(Option(QStringLiteral("OPT_etat_production"), QStringLiteral("A produire"), 0));
    etats->addWidget(Option(QStringLiteral("OPT_etat_production"), QStringLiteral("Produites depuis un mois"), 1));
    etats->addWidget(Option(QStringLiteral("OPT_etat_production"), QStringLiteral("Produites depuis un an"), 2));
    etats->addStretch();
    etats->addWidget(Case(QStringLiteral("CHK_tri_formules"), QStringLiteral("Tri par code formule")));
    etats->addWidget(Case(QStringLiteral("CHK_etudes"), QStringLiteral("Etudes")));
    b->addLayout(etats);
    // Kept in a member as well as by name, since the filling, the selection count and the search
    // all use this list.
    LST_formules = Liste_lignes(QStringLiteral("LST_formules"), -1, colonnes_formules);
    b->addWidget(LST_formules, 1);
    auto* bas = new QHBoxLayout;
    Ajoute_compteur(bas, QStringLiteral("Nb formules :"), QStringLiteral("TXT_nb_formules"));
    bas->addWidget(Case(QStringLiteral("CHK_maj_dt_pd"),
                        QStringLiteral("Mise à jour automatique la date de mise en production ORBEN")));
    auto* choix = Case(QStringLiteral("CHK_choix_formule"), QStringLiteral("Choix de la formule"));
    // Clic_formules shows it only while exactly one formula is selected and the factory has
    // GESTION_SUPPL_FORM set.
    choix->hide();
    bas->addWidget(choix);
    bas->addStretch();
    bas->addWidget(Etiquette(QStringLiteral("Code usine :")));
    // Index 0 ties this box and its button to the formulas: Relie connects both to Recherche(0),
    // while the pair numbered 1 searches the labels.
    auto* recherche = Boite(QStringLiteral("TXT_recherche"), 0);
    recherche->setMaximumWidth(120);
    bas->addWidget(recherche);
    bas->addWidget(Bouton(QStringLiteral("BUT_recherche"), QStringLiteral("&Chercher"), 0));
    b->addLayout(bas);
    gauche->addWidget(base, 1);

    auto* format = Cadre(QStringLiteral("FRA_origine"), QStringLiteral("FORMAT"), 1);
    auto* f = new QFormLayout(format);
    f->addRow(QStringLiteral("Lecteur :"), Liste(QStringLiteral("DRV_FORMAT"), 0, false));
    f->addRow(QStringLiteral("Répertoire :"), Boite(QStringLiteral("DIR_FORMAT"), 0));
    // Only the first of the three frames starts visible; the others wait for Applique.
    format->hide();
    gauche->addWidget(format);

    auto* texte = Cadre(QStringLiteral("FRA_origine"), QStringLiteral("Origine Formules"), 2);
    auto* t = new QVBoxLayout(texte);
    t->addWidget(Famille_fichiers(famille::origine_formules, true), 1);
    auto* supprimer = Bouton(QStringLiteral("BUT_supprimer_texte"), QStringLiteral("Supprimer"));
    supprimer->hide();
    t->addWidget(supprimer, 0, Qt::AlignRight);
    texte->hide();
    gauche->addWidget(texte, 1);
    h->addLayout(gauche, 1);

    auto* commentaire = Boite(QStringLiteral("TXT_commentaire_formules"));
    commentaire->setPlaceholderText(QStringLiteral("Commentaire de l'envoi"));
    // The send button carries index 0, as the labels' one carries 1 and the raw materials' one 2.
    // Applique reads transfert_actif with the same index.
    h->addLayout(Colonne({Etiquette(QStringLiteral("Commentaire :")), commentaire,
                          Case(QStringLiteral("CHK_impression"), QStringLiteral("Imprimer le transfert"), 0),
                          Case(QStringLiteral("CHK_kaplund"), QStringLiteral("KAPLUND")),
                          Bouton(QStringLiteral("BUT_transfert"), QStringLiteral(">>>"), 0),
                          Bouton(QStringLiteral("BUT_imprimer"), QStringLiteral("&Imprimer"), 0),
                          Bouton(QStringLiteral("BUT_forcer"), QStringLiteral("&Forcer")),
                          Bouton(QStringLiteral("BUT_supplementations"), QStringLiteral("Supplé&mentations"))}));
    return page;
}

// Follows the plan of the formulas tab, with three alternative origin frames. The database frame
// holds an inner tab widget with two lists: the labels to send and those already sent.
QWidget* FRM_transfert::Construit_origine_etiquettes() {
    auto* page = new QWidget;
    auto* h = new QHBoxLayout(page);
    auto* gauche = new QVBoxLayout;

    auto* base = Cadre(QStringLiteral("FRA_origine_etiquettes"), QStringLiteral("Etiquettes de la formulation"), 0);
    auto* b = new QVBoxLayout(base);
    auto* tris = new QHBoxLayout;
    // The index becomes a Tri_etiquettes value in Relie, so these four options must stay in the
    // order of that type.
    tris->addWidget(Option(QStringLiteral("OPT_tri"), QStringLiteral("Tri par dates"), 0));
    tris->addWidget(Option(QStringLiteral("OPT_tri"), QStringLiteral("Tri par codes"), 1));
    tris->addWidget(Option(QStringLiteral("OPT_tri"), QStringLiteral("Tri par espèces"), 2));
    tris->addWidget(Option(QStringLiteral("OPT_tri"), QStringLiteral("Tri par noms"), 3));
    tris->addStretch();
    tris->addWidget(Etiquette(QStringLiteral("Séquence :")));
    auto* sequence = Boite(QStringLiteral("TXT_code_seq"));
    sequence->setMaximumWidth(80);
    tris->addWidget(sequence);
    tris->addWidget(Bouton(QStringLiteral("BUT_rafraichir"), QStringLiteral("&Rafraichir")));
    b->addLayout(tris);
    SST_etiq = new QTabWidget;
    SST_etiq->setObjectName(QStringLiteral("SST_etiq"));
    // The index of each list is also the index of its inner tab. Clic_etiquettes compares the two
    // to ignore the list that is not shown, so the tabs and the list numbers must move together.
    SST_etiq->addTab(Liste_lignes(QStringLiteral("LST_code"), 0, colonnes_etiquettes), QStringLiteral("A envoyer"));
    SST_etiq->addTab(Liste_lignes(QStringLiteral("LST_code"), 1, colonnes_etiquettes), QStringLiteral("Déjà envoyées"));
    b->addWidget(SST_etiq, 1);
    auto* bas = new QHBoxLayout;
    Ajoute_compteur(bas, QStringLiteral("Nb étiquettes :"), QStringLiteral("TXT_nb_etiquettes"));
    Ajoute_compteur(bas, QStringLiteral("Sélectionnées :"), QStringLiteral("TXT_nb_etiquettes_sel"));
    bas->addStretch();
    bas->addWidget(Etiquette(QStringLiteral("Code gestion :")));
    auto* recherche = Boite(QStringLiteral("TXT_recherche"), 1);
    recherche->setMaximumWidth(120);
    bas->addWidget(recherche);
    bas->addWidget(Bouton(QStringLiteral("BUT_recherche"), QStringLiteral("C&hercher"), 1));
    b->addLayout(bas);
    gauche->addWidget(base, 1);

    auto* format = Cadre(QStringLiteral("FRA_origine_etiquettes"), QStringLiteral("FORMAT"), 1);
    auto* f = new QFormLayout(format);
    f->addRow(QStringLiteral("Lecteur :"), Liste(QStringLiteral("DRV_FORMAT"), 1, false));
    f->addRow(QStringLiteral("Répertoire :"), Boite(QStringLiteral("DIR_FORMAT"), 1));
    format->hide();
    gauche->addWidget(format);
    auto* texte = Cadre(QStringLiteral("FRA_origine_etiquettes"), QStringLiteral("Origine Etiquettes"), 2);
    auto* t = new QVBoxLayout(texte);
    t->addWidget(Famille_fichiers(famille::origine_etiquettes, true), 1);
    texte->hide();
    gauche->addWidget(texte, 1);
    h->addLayout(gauche, 1);

    auto* masque = Cadre(QStringLiteral("FRA_masque"), QStringLiteral("Choix du masque"));
    auto* m = new QVBoxLayout(masque);
    // A plain list, not one of fixed-width records. Applique refills it with the factory's masks
    // and selects the first.
    LST_masques = new QListWidget;
    LST_masques->setObjectName(QStringLiteral("LST_masques"));
    LST_masques->setMaximumHeight(90);
    m->addWidget(LST_masques);
    // Hidden before it joins the column; an explicit hide() survives the page being shown, until
    // Applique finds masks to offer.
    masque->hide();
    auto* commentaire = Boite(QStringLiteral("TXT_commentaire_etiquettes"));
    commentaire->setPlaceholderText(QStringLiteral("Commentaire de l'envoi"));
    h->addLayout(Colonne({Etiquette(QStringLiteral("Commentaire :")), commentaire,
                          Case(QStringLiteral("CHK_impression"), QStringLiteral("Imprimer les étiquettes"), 1),
                          Bouton(QStringLiteral("BUT_transfert"), QStringLiteral(">>>"), 1),
                          Bouton(QStringLiteral("BUT_imprimer"), QStringLiteral("&Imprimer"), 1),
                          Bouton(QStringLiteral("BUT_apercu"), QStringLiteral("A&percu")), masque,
                          Bouton(QStringLiteral("BUT_forcer_etiquettes"), QStringLiteral("&Forcer")),
                          Bouton(QStringLiteral("BUT_selection_etiquettes"), QStringLiteral("&Sélection")),
                          Case(QStringLiteral("CHK_etiq_suppl"), QStringLiteral("Etiquettes suppl."))}));
    return page;
}

// Serves the four destination tabs. The caller gives the family index i, which names the inner
// boxes, and the frame name, which lets Applique switch between database (0) and files (1) on this
// tab alone.
QWidget* FRM_transfert::Construit_destination(int i, const QString& cadre) {
    auto* page = new QWidget;
    auto* h = new QHBoxLayout(page);
    auto* colonne = new QWidget;
    // Settings read at a glance: the boxes keep a readable width on a wide window.
    colonne->setMaximumWidth(760);
    // The column takes the width up to its limit of 760 pixels and the stretch after it absorbs
    // the rest, so it stays at the left of a wide window.
    h->addWidget(colonne, 1);
    h->addStretch();
    auto* v = new QVBoxLayout(colonne);
    v->setContentsMargins(0, 0, 0, 0);
    auto* base = Cadre(cadre, QStringLiteral("Base de données"), 0);
    auto* b = new QVBoxLayout(base);
    b->addWidget(Famille_base(i));
    // Both frames start hidden: until a presentation names one of them, the tab offers neither.
    base->hide();
    v->addWidget(base);
    auto* fichiers = Cadre(cadre, QStringLiteral("Fichiers"), 1);
    auto* f = new QVBoxLayout(fichiers);
    f->addWidget(Famille_fichiers(i, false));
    fichiers->hide();
    v->addWidget(fichiers);
    if (i != famille::origine_mp) v->addWidget(Confirmation(i));
    // Only the factory destination gets these buttons. Applique shows or hides each of them
    // separately, according to what the opened factory uses.
    if (i == famille::usine) {
        auto* korvia = Cadre(QStringLiteral("FRA_KORVIA"), QStringLiteral("KORVIA"), 2);
        auto* k = new QHBoxLayout(korvia);
        k->addWidget(Bouton(QStringLiteral("BUT_formules_VELSORT"), QStringLiteral("Formules VELSORT")));
        k->addWidget(Bouton(QStringLiteral("BUT_controle_formule_QIR"), QStringLiteral("Contrôle formules QIR")));
        k->addWidget(Bouton(QStringLiteral("BUT_formules_attente"), QStringLiteral("Formules en &attente")));
        k->addStretch();
        v->addWidget(korvia);
    }
    v->addStretch();
    return page;
}

// The raw materials tab has two alternative frames, the database list (0) and the text file (1),
// both hidden until Applique picks one.
QWidget* FRM_transfert::Construit_origine_mp() {
    auto* page = new QWidget;
    auto* h = new QHBoxLayout(page);
    auto* gauche = new QVBoxLayout;
    auto* base = Cadre(QStringLiteral("FRA_origine_mp"), QStringLiteral("Matières de la formulation"), 0);
    auto* b = new QVBoxLayout(base);
    auto* tris = new QHBoxLayout;
    // Remplit_mp turns the index of the ticked option into a Tri_mp value, so this order must
    // match that type.
    tris->addWidget(Option(QStringLiteral("OPT_tri_mp"), QStringLiteral("Trié par code"), 0));
    tris->addWidget(Option(QStringLiteral("OPT_tri_mp"), QStringLiteral("Trié par nom"), 1));
    tris->addWidget(Option(QStringLiteral("OPT_tri_mp"), QStringLiteral("Trié par date MAJ"), 2));
    tris->addStretch();
    tris->addWidget(Bouton(QStringLiteral("BUT_rafraichir_MP"), QStringLiteral("&Rafraichir")));
    b->addLayout(tris);
    LST_mp = Liste_lignes(QStringLiteral("LST_mp"), -1, colonnes_mp);
    b->addWidget(LST_mp, 1);
    base->hide();
    gauche->addWidget(base, 1);
    auto* texte = Cadre(QStringLiteral("FRA_origine_mp"), QStringLiteral("Origine Matières"), 1);
    auto* t = new QVBoxLayout(texte);
    // Without a file list: the path and the file name are enough here, and nothing in Relie looks
    // for such a list under this index.
    t->addWidget(Famille_fichiers(famille::origine_mp, false));
    texte->hide();
    gauche->addWidget(texte);
    gauche->addStretch();
    h->addLayout(gauche, 1);
    h->addLayout(Colonne({Bouton(QStringLiteral("BUT_transfert"), QStringLiteral(">>>"), 2)}));
    return page;
}

// Whatever is returned becomes pages[7]. Ouvre and Quitter ask its meta-object for the methods
// they call, so the plain empty widget works there without any special case.
QWidget* FRM_transfert::Construit_retours() {
    // The production retrieval builds its own page; without it the tab stays empty.
    if (QWidget* page = foundation::Construit_onglet(foundation::Onglet_transfert::Retours_usine, this)) return page;
    return new QWidget;
}

// The page returned becomes pages[8]. With either branch the window must contain
// BUT_recalcul_compo and FRA_date_QIR, which the constructor and Applique use without testing for
// null.
QWidget* FRM_transfert::Construit_corrections() {
    // The production records tab builds its own page; without it, an empty request frame.
    if (QWidget* page = foundation::Construit_onglet(foundation::Onglet_transfert::Corrections_QIR, this)) return page;
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* date = Cadre(QStringLiteral("FRA_date_QIR"), QStringLiteral("Date de fabrication"));
    auto* d = new QHBoxLayout(date);
    d->addWidget(Boite(QStringLiteral("TXT_date_fabrication"), 0));
    d->addStretch();
    auto* purge = Bouton(QStringLiteral("BUT_purger_ORBEN"), QStringLiteral("&Purger ORBEN"));
    auto* recalcul = Bouton(QStringLiteral("BUT_recalcul_compo"), QStringLiteral("Recalcul magique"));
    for (QPushButton* b : {purge, recalcul}) {
        b->setEnabled(false);  // their commands are the production records tab's
        d->addWidget(b);
    }
    v->addWidget(date);
    auto* qir = Cadre(QStringLiteral("FRA_QIR"), QStringLiteral("Saisie QIR"));
    auto* q = new QVBoxLayout(qir);
    auto* saisie = Grille(QStringLiteral("GRD_saisie"), 12,
                          {QStringLiteral("N°"), QStringLiteral("Lot"), QStringLiteral("Mel"), QStringLiteral("CodeU"),
                           QStringLiteral("Nom"), QStringLiteral("Ver"), QStringLiteral("Supp"), QStringLiteral("Date"),
                           QStringLiteral("Théo"), QStringLiteral("Réel"), QString(), QStringLiteral("Ok")});
    // Column 10, counted from 0, is the one with the empty caption between "Réel" and "Ok". It
    // stays in the grid so that the column numbers after it do not shift.
    saisie->setColumnHidden(10, true);
    saisie->setRowCount(1);
    // Column 1 is "Lot": the single starting row comes with lot 1. setRowCount must come first, as
    // an item cannot be placed in a row that does not exist.
    saisie->setItem(0, 1, new QTableWidgetItem(QStringLiteral("1")));
    q->addWidget(saisie);
    v->addWidget(qir, 1);
    v->addStretch();
    return page;
}

// Either page must supply a frame named FRA_fabr, because Quitter hides it without testing for
// null when a factory is left.
QWidget* FRM_transfert::Construit_fabrications() {
    // The production listing builds its own page; without it, an empty one.
    if (QWidget* page = foundation::Construit_onglet(foundation::Onglet_transfert::Fabrications, this)) return page;
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* dates = Cadre(QStringLiteral("FRA_dates"), QStringLiteral("Période"));
    auto* d = new QHBoxLayout(dates);
    d->addWidget(Etiquette(QStringLiteral("Aucune fabrication listée pour cette usine.")));
    v->addWidget(dates);
    auto* fabr = Cadre(QStringLiteral("FRA_fabr"), QStringLiteral("Fabrications"));
    fabr->hide();
    v->addWidget(fabr, 1);
    v->addStretch();
    return page;
}

void FRM_transfert::Construit_menus(QMenuBar* barre) {
    const std::pair<const char*, const char*> menus[] = {
        {"MNU_matieres", "Matières premières"},
        {"MNU_formules", "Formules"},
        {"MNU_supplementations", "Supplémentations"},
        {"MNU_especes_supplementations", "Espèces supplémentations"},
        {"MNU_formules_supplementees", "Formules supplémentées"},
        {"MNU_etiquettes", "Etiquettes"},
        {"MNU_commandes", "Commandes"},
        {"MNU_quambel", "Quambel"},
    };
    // The menu and its entry in the bar share one name. Lookups ask for the type QMenu, so they
    // still find a single object, and it is through menuAction() that a menu is shown, hidden or
    // greyed.
    for (const auto& [nom, titre] : menus) {
        // fromUtf8 is needed here: these captions are plain char strings with accents, which a
        // Latin-1 conversion would garble. The names are pure ASCII, so QLatin1String suits them.
        QMenu* m = barre->addMenu(QString::fromUtf8(titre));
        m->setObjectName(QLatin1String(nom));
        m->menuAction()->setObjectName(QLatin1String(nom));
        menus_usine << m;
    }
    QAction* quitter = barre->addAction(QStringLiteral("Quitter"));
    quitter->setObjectName(QStringLiteral("MNU_quitter"));
    // Goes through the same Quitter() as the button, so its questions cannot be skipped from the
    // menu bar.
    connect(quitter, &QAction::triggered, this, [this] { Quitter(); });
}

// Runs once, first thing in the constructor: Relie and Applique look the controls up by name and
// need them all to exist. It loads no data; it creates the controls, their starting visibility and
// the two timers, which are left stopped.
void FRM_transfert::Construit() {
    setObjectName(QStringLiteral("FRM_transfert"));
    setWindowTitle(QStringLiteral("Gestion des Transferts"));
    setModal(true);

    auto* fenetre = new QVBoxLayout(this);
    auto* barre = new QMenuBar(this);
    barre->setObjectName(QStringLiteral("MNU_barre"));
    Construit_menus(barre);
    fenetre->setMenuBar(barre);

    FRA_usine = Cadre(QStringLiteral("FRA_usine"), QString());
    auto* u = new QHBoxLayout(FRA_usine);
    auto* libelle = Etiquette(QStringLiteral("&Usine :"));
    CBX_usine = foundation::Cree_liste(this, QStringLiteral("CBX_usine"), true);
    CBX_usine->setMinimumWidth(260);
    // The buddy makes the caption's mnemonic, Alt+U, move the focus to the factory list, as a
    // label cannot take the focus itself.
    libelle->setBuddy(CBX_usine);
    u->addWidget(libelle);
    u->addWidget(CBX_usine);
    BUT_usine = Bouton(QStringLiteral("BUT_usine"), QStringLiteral("&Ouvrir"));
    u->addWidget(BUT_usine);
    CHK_sans_etiquettes =
        Case(QStringLiteral("CHK_sans_etiquettes"), QStringLiteral("Transférer uniquement les formules"));
    u->addWidget(CHK_sans_etiquettes);
    u->addStretch();
    // Placed outside FRA_usine on purpose of use: that frame is disabled when a presentation has
    // usine_active false, and the way out must remain usable.
    BUT_quitter = Bouton(QStringLiteral("BUT_quitter"), QStringLiteral("&Quitter"));

    auto* haut = new QHBoxLayout;
    haut->addWidget(FRA_usine, 1);
    haut->addWidget(BUT_quitter, 0, Qt::AlignVCenter);
    fenetre->addLayout(haut);

    FRA_transfert = Cadre(QStringLiteral("FRA_transfert"), QStringLiteral("Transfert"));
    auto* t = new QVBoxLayout(FRA_transfert);
    ZLB_rappel_formules = Etiquette(QString(), QStringLiteral("ZLB_rappel_formules"));
    ZLB_rappel_etiquettes = Etiquette(QString(), QStringLiteral("ZLB_rappel_etiquettes"));
    for (QLabel* l : {ZLB_rappel_formules, ZLB_rappel_etiquettes}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        t->addWidget(l);
    }
    auto* avance = Cadre(QStringLiteral("FRA_avance"), QString());
    auto* a = new QVBoxLayout(avance);
    auto* zlb_avance = Etiquette(QString(), QStringLiteral("ZLB_avance"));
    QFont fa(QStringLiteral("Arial"), 24);
    fa.setBold(true);
    zlb_avance->setFont(fa);
    zlb_avance->setStyleSheet(QStringLiteral("color: red"));
    zlb_avance->setAlignment(Qt::AlignCenter);
    // What an FTP transfer waits for (the file and the server) can be longer than the window.
    zlb_avance->setWordWrap(true);
    a->addWidget(zlb_avance);
    // Annonce_attente shows this frame for the length of a wait and then puts back the state it
    // had.
    avance->hide();
    t->addWidget(avance);

    SST_chemins = new QTabWidget;
    SST_chemins->setObjectName(QStringLiteral("SST_chemins"));
    SST_chemins->setUsesScrollButtons(true);
    // These captions run parallel to `pages` below, ten of each in the same order. Adding or
    // moving a tab means changing both lists and the tab arrays of the presentation.
    titres = {QStringLiteral("Origine formules"),       QStringLiteral("Origine étiquettes"),
              QStringLiteral("Destination formules"),   QStringLiteral("Destination formules Usine"),
              QStringLiteral("Destination Etiquettes"), QStringLiteral("Origine matières"),
              QStringLiteral("Destination matières"),   QStringLiteral("Retours Usine"),
              QStringLiteral("Corrections QIR"),        QStringLiteral("Fabrications")};
    // Before the pages: the retrieval tab's page runs it.
    Tim_recup = new QTimer(this);
    Tim_recup->setObjectName(QStringLiteral("Tim_recup"));
    // In milliseconds, so one tick every 65 seconds. Applique starts or stops it according to the
    // factory's recup_auto.
    Tim_recup->setInterval(65000);
    // Elements in braces are built from left to right, and the position becomes the tab index.
    // Other code relies on it by number: 7 is the retrieval page in Ouvre and Quitter, 8 the
    // corrections page in Corrections_modifiees.
    pages = {Construit_origine_formules(),
             Construit_origine_etiquettes(),
             Construit_destination(famille::gestion, QStringLiteral("FRA_destination")),
             Construit_destination(famille::usine, QStringLiteral("FRA_destination_usine")),
             Construit_destination(famille::etiquettes, QStringLiteral("FRA_destination_etiquettes")),
             Construit_origine_mp(),
             Construit_destination(famille::matieres, QStringLiteral("FRA_destination_matieres")),
             Construit_retours(),
             Construit_corrections(),
             Construit_fabrications()};
    // Tab i holds page i, the match on which Montre_onglets depends when it shows and enables tabs
    // by number.
    for (size_t i = 0; i < pages.size(); ++i) SST_chemins->addTab(pages[i], titres[i]);
    t->addWidget(SST_chemins, 1);
    // Stays hidden until a presentation has transfert_visible set, so the window opens on the
    // choice of a factory.
    FRA_transfert->hide();
    fenetre->addWidget(FRA_transfert, 1);
    foundation::Garde_place_cachee(FRA_transfert);

    TIM_rafraichir = new QTimer(this);
    TIM_rafraichir->setObjectName(QStringLiteral("TIM_rafraichir"));
    TIM_rafraichir->setInterval(60000);

    // Designed for a laptop's screen: never beyond the screen.
    QSize taille = minimumSizeHint().expandedTo(QSize(1180, 700));
    // On a screen with 1366 x 728 available, the limit is 1346 x 688: a wanted 1180 x 700 becomes
    // 1180 x 688. The 20 and 40 pixels leave room for the window's frame and title bar.
    if (const QScreen* ecran = screen()) taille = taille.boundedTo(ecran->availableGeometry().size() - QSize(20, 40));
    resize(taille);
    foundation::Ajoute_titre_forme(this);
}

}  // namespace transfer
