// FRM_transfert under the offscreen platform: first activation, the command line's factory,
// switching factories, the lists shown, searches, and leaving with the connections released.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTest>

#include "common/testsupport.h"
#include "formats/database_exports/export_common.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/main_window/window_registry.h"
#include "transfer/lists/list_lines.h"
#include "transfer/opening/transfer_fixture.h"
#include "transfer/window/transfer_window.h"

using namespace transfer;
using platform::Reponse;
using testsupport::Messages;

namespace {

class FenetreTransfert : public Usines_transfert {
protected:
    void SetUp() override {
        Usines_transfert::SetUp();
        Usine(1, "ALPHA", "35", [](auto& u) { u.ENVOI_CODES_FORM_USINE = 1; });
        Usine(2, "BETA", "35", [](auto& u) {
            u.TYPE_ORIGINE_MP = QStringLiteral("ORBEN");
            u.DSN_ORIGINE_MP = u.DSN_ORIGINE;
            u.UID_ORIGINE_MP = QStringLiteral("ORBEN");
            u.PWD_ORIGINE_MP = QStringLiteral("MOTSECRET");
            u.TABLES_CORRESPONDANCE = true;
        });
    }
    static QString Texte(FRM_transfert& f, const char* nom) { return f.C<QLineEdit>(QLatin1String(nom))->text(); }
    // A current label for each formula of the stand-in, those of `envoyees` stamped sent since.
    void Etiquettes(const QStringList& envoyees) {
        auto f = platform::Connexion::Ouvre_substitut_oracle(formulation, QStringLiteral("ORBEN"));
        for (const QString& s : foundation::Creation_table_maker(foundation::tables_maker::echelle_etiq)) f->Execute(s);
        for (int k = 1; k <= 3; ++k) {
            const int sp = 35000000 + k, nr = 500 + k;
            const QString code = QStringLiteral("E%1").arg(sp);
            f->Execute(QStringLiteral("INSERT INTO ST_LBL (NR,SP_NR,LBL_VE_NR,TAAL_CODE,DT_UPD,LA,FO_VE_NR_PD) VALUES "
                                      "(?,?,1,'FR','2026-12-01 10:00:00',1,10)"),
                       {nr, sp});
            f->Execute(QStringLiteral("INSERT INTO LBL_TAAL (SP_NR,LBL_VE_NR,ST_LBL_NR_CURR,TAAL_CODE) VALUES "
                                      "(?,1,?,'FR')"),
                       {sp, nr});
            f->Execute(QStringLiteral("INSERT INTO ST_LBL_LN (ST_LBL_NR,LN_POS,LBL_SEC_TYPE_NR,TXT) VALUES "
                                      "(?,1,10004,?)"),
                       {nr, code});
            f->Execute(QStringLiteral("INSERT INTO ST_LBL_LN (ST_LBL_NR,LN_POS,LBL_SEC_TYPE_NR,TXT) VALUES "
                                      "(?,2,10001,?)"),
                       {nr, QStringLiteral("ALIMENT %1").arg(k)});
            if (envoyees.contains(code))
                f->Execute(
                    QStringLiteral("INSERT INTO VESTRIM_ECHELLE_ETIQ (CODE_USINE,CODE_ETIQUETTE,LANGUE,DATE_ENVOI) "
                                   "VALUES (35,?,'FR','2026-12-02 10:00:00')"),
                    {code});
        }
        f->Ferme();
    }
    // The user chooses the factory `nom` and clicks "&Ouvrir"; false when it did not open.
    static bool Ouvre(FRM_transfert& f, const QString& nom) {
        f.CBX_usine->setCurrentIndex(f.CBX_usine->findText(nom));
        QTest::mouseClick(f.BUT_usine, Qt::LeftButton);
        return f.FRA_transfert->isVisible();
    }
    // "&Sortir", answered yes.
    static void Quitte(FRM_transfert& f) {
        Messages::Repondre(Reponse::Oui);
        QTest::mouseClick(f.BUT_quitter, Qt::LeftButton);
    }
    // The user's click on a tab of `onglets`, on a line of `liste`.
    static void Clique_onglet(QTabWidget* onglets, int i) {
        QTest::mouseClick(onglets->tabBar(), Qt::LeftButton, {}, onglets->tabBar()->tabRect(i).center());
    }
    static void Clique_ligne(QListWidget* liste, int ligne) {
        QListWidgetItem* item = liste->item(ligne);
        liste->scrollToItem(item);
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(item).center());
    }
};

// Stand-ins of the production tabs, which the program's own pages fill: the retrieval tab is told
// the factory is left (and may keep it open), the records tab holds unsaved changes.
class Page_retours_temoin : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE bool Quitte_usine() {
        appels << Messages::Textes().size();
        return quitter;
    }
    QList<qsizetype> appels;  // the number of questions asked before each call
    bool quitter = true;
};
class Page_corrections_temoin : public QWidget {
    Q_OBJECT
public:
    explicit Page_corrections_temoin(QWidget* parent) : QWidget(parent) {
        // The controls the window sets by their names.
        for (const char* nom : {"BUT_recalcul_compo", "FRA_date_QIR", "FRA_QIR"})
            (new QWidget(this))->setObjectName(QLatin1String(nom));
    }
    Q_INVOKABLE bool Donnees_modifiees() const { return true; }
};

}  // namespace

// "Etes-vous sûr..." first; then the retrieval tab gives a text factory's lines back (it may keep
// the factory open); then the unsaved records' question, whose No keeps it open; an open "Quambel"
// is closed with the factory.
TEST_F(FenetreTransfert, QuitterLUsineDansLOrdreDesQuestions) {
    Page_retours_temoin* retours = nullptr;
    foundation::Enregistre_onglet(foundation::Onglet_transfert::Retours_usine, [&](QWidget* fenetre) {
        retours = new Page_retours_temoin(fenetre);
        return retours;
    });
    foundation::Enregistre_onglet(foundation::Onglet_transfert::Corrections_QIR,
                                  [](QWidget* fenetre) { return new Page_corrections_temoin(fenetre); });
    FRM_transfert f;
    f.show();
    f.CBX_usine->setCurrentText(QStringLiteral("ALPHA"));
    f.BUT_usine->click();
    ASSERT_TRUE(f.FRA_transfert->isVisible()) << Messages::Textes().join('|').toStdString();
    ASSERT_NE(retours, nullptr);
    const QString sur = QStringLiteral("Etes-vous sûr de ne plus vouloir transférer pour cette usine ?");
    const QString qir = QStringLiteral("Vous avez modifié les données QIR, êtes-vous sûr de ne pas les enregistrer ?");

    // No to the first question: nothing else is asked nor done.
    Messages::Repondre(Reponse::Non);
    f.BUT_quitter->click();
    EXPECT_EQ(Messages::Textes(), QStringList{sur});
    EXPECT_TRUE(retours->appels.isEmpty());
    // The retrieval tab keeps the factory open: the records' question is not asked.
    Messages::Efface();
    retours->quitter = false;
    Messages::Repondre(Reponse::Oui);
    f.BUT_quitter->click();
    EXPECT_EQ(Messages::Textes(), QStringList{sur});
    EXPECT_EQ(retours->appels, QList<qsizetype>{1});
    EXPECT_TRUE(f.FRA_transfert->isVisible());
    // No to the records' question keeps it open too.
    Messages::Efface();
    retours->quitter = true;
    Messages::Repondre({Reponse::Oui, Reponse::Non});
    f.BUT_quitter->click();
    EXPECT_EQ(Messages::Textes(), (QStringList{sur, qir}));
    EXPECT_EQ(retours->appels.last(), 1);
    EXPECT_TRUE(f.FRA_transfert->isVisible());

    QDialog quambel(&f);
    quambel.setObjectName(QStringLiteral("FRM_quambel"));
    quambel.show();
    Messages::Efface();
    Messages::Repondre({Reponse::Oui, Reponse::Oui});
    f.BUT_quitter->click();
    EXPECT_EQ(Messages::Textes(), (QStringList{sur, qir}));
    EXPECT_FALSE(f.FRA_transfert->isVisible());
    EXPECT_FALSE(quambel.isVisible());
}

TEST_F(FenetreTransfert, PremiereActivationAvecUsineParDefaut) {
    foundation::configuration_site.USINE_DEFAUT = QStringLiteral("BETA");
    FRM_transfert f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Gestion des Transferts"));
    ASSERT_EQ(f.CBX_usine->count(), 2);
    EXPECT_EQ(f.CBX_usine->currentText(), QStringLiteral("BETA"));
    EXPECT_FALSE(f.FRA_transfert->isVisible());
    EXPECT_TRUE(f.FRA_usine->isEnabled());
    EXPECT_EQ(f.BUT_quitter->text(), QStringLiteral("&Quitter"));
    EXPECT_FALSE(f.C<QMenu>(QStringLiteral("MNU_formules"))->menuAction()->isVisible());

    // A default factory the user has no right on leaves the first one chosen.
    foundation::configuration_site.USINE_DEFAUT = QStringLiteral("GAMMA");
    FRM_transfert g;
    g.show();
    EXPECT_EQ(g.CBX_usine->currentText(), QStringLiteral("ALPHA"));
    EXPECT_TRUE(Messages::Textes().isEmpty()) << Messages::Textes().join('|').toStdString();
}

TEST_F(FenetreTransfert, UsineDeLaLigneDeCommandePuisChangementDUsine) {
    foundation::configuration_site.USINE_DEFAUT = QStringLiteral("ALPHA");
    foundation::usine_ligne_commande = QStringLiteral("BETA");
    FRM_transfert f;
    f.show();
    ASSERT_TRUE(f.FRA_transfert->isVisible()) << Messages::Textes().join('|').toStdString();
    EXPECT_EQ(f.CBX_usine->currentText(), QStringLiteral("BETA"));
    EXPECT_FALSE(f.FRA_usine->isEnabled());
    EXPECT_EQ(f.BUT_quitter->text(), QStringLiteral("&Sortir"));
    EXPECT_EQ(f.C<QLabel>(QStringLiteral("ZLB_rappel_formules"))->text(),
              QStringLiteral("Formules issues de ORBEN et envoyées vers TEXTE (format DAT)"));
    // The versions to produce, newest validation first, in their fixed-width lines.
    ASSERT_EQ(f.LST_formules->count(), 3);
    EXPECT_EQ(f.LST_formules->item(0)->text().left(40), QStringLiteral("ALIMENT 3                     35000003  "));
    EXPECT_TRUE(f.C<QRadioButton>(QStringLiteral("OPT_etat_production"), 0)->isChecked());
    EXPECT_TRUE(formats::formules_a_produire);
    EXPECT_TRUE(f.SST_chemins->isTabVisible(5));  // correspondence tables
    EXPECT_FALSE(f.SST_chemins->isTabVisible(2));
    EXPECT_TRUE(f.C<QMenu>(QStringLiteral("MNU_formules"))->menuAction()->isVisible());
    f.LST_formules->item(0)->setSelected(true);
    f.LST_formules->item(2)->setSelected(true);
    EXPECT_EQ(Texte(f, "TXT_nb_formules"), QStringLiteral("2"));
    EXPECT_TRUE(foundation::OraDatabaseOrigMp);
    // Every password box shows its mask, never the password.
    for (int i = 0; i < famille::nombre; ++i) {
        if (auto* pwd = f.C<QLineEdit>(QStringLiteral("TXT_pwd"), i)) {
            EXPECT_EQ(pwd->echoMode(), QLineEdit::Password) << i;
        }
    }
    // The formulas are sent from here; the labels' command comes later and is there, greyed.
    EXPECT_TRUE(f.C<QPushButton>(QStringLiteral("BUT_transfert"), 0)->isEnabled());
    EXPECT_FALSE(f.C<QPushButton>(QStringLiteral("BUT_transfert"), 1)->isEnabled());

    // Leaving: No keeps the factory; Yes releases its connections and goes back to the choice.
    Messages::Repondre(Reponse::Non);
    f.BUT_quitter->click();
    EXPECT_TRUE(f.FRA_transfert->isVisible());
    Messages::Repondre(Reponse::Oui);
    f.BUT_quitter->click();
    EXPECT_EQ(Messages::Textes().last(),
              QStringLiteral("Etes-vous sûr de ne plus vouloir transférer pour cette usine ?"));
    EXPECT_FALSE(f.FRA_transfert->isVisible());
    EXPECT_TRUE(f.FRA_usine->isEnabled());
    EXPECT_EQ(f.BUT_quitter->text(), QStringLiteral("&Quitter"));
    EXPECT_FALSE(foundation::OraDatabaseOrig);
    EXPECT_FALSE(foundation::OraDatabaseOrigMp);
    EXPECT_TRUE(f.isVisible());

    // Another factory: its own tabs.
    f.CBX_usine->setCurrentIndex(0);
    f.BUT_usine->click();
    ASSERT_TRUE(f.FRA_transfert->isVisible());
    EXPECT_FALSE(f.SST_chemins->isTabVisible(5));
    EXPECT_EQ(f.LST_formules->count(), 3);
    Messages::Repondre(Reponse::Oui);
    f.BUT_quitter->click();
    f.BUT_quitter->click();  // "&Quitter" closes the window
    EXPECT_FALSE(f.isVisible());
}

TEST_F(FenetreTransfert, UneSeuleUsineSOuvreEtSeFermeAvecLaFenetre) {
    base->Execute(QStringLiteral("DELETE FROM DROIT_UTILISATEUR WHERE CODE_USINE = 2"));
    FRM_transfert f;
    f.show();
    ASSERT_TRUE(f.FRA_transfert->isVisible());
    EXPECT_EQ(f.C<QListWidget>(QStringLiteral("LST_code"), 0)->count(), 0);
    Messages::Repondre(Reponse::Oui);
    f.BUT_quitter->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(foundation::OraDatabaseOrig);
}

TEST_F(FenetreTransfert, RecherchesEtSequence) {
    foundation::configuration_site.USINE_DEFAUT = QStringLiteral("ALPHA");
    FRM_transfert f;
    f.show();
    f.BUT_usine->click();
    ASSERT_EQ(f.LST_formules->count(), 3);

    auto* recherche = f.C<QLineEdit>(QStringLiteral("TXT_recherche"), 0);
    recherche->setText(QStringLiteral(" 35000001 "));
    Messages::Repondre(Reponse::Ok);
    f.C<QPushButton>(QStringLiteral("BUT_recherche"), 0)->click();
    EXPECT_EQ(Messages::Textes(), QStringList{QStringLiteral("Code orben de cette formule : 35000001")});
    EXPECT_EQ(f.LST_formules->currentRow(), 2);
    EXPECT_EQ(recherche->text(), QStringLiteral("35000001"));

    Messages::Efface();
    recherche->clear();
    Messages::Repondre(Reponse::Ok);
    f.C<QPushButton>(QStringLiteral("BUT_recherche"), 0)->click();
    EXPECT_EQ(Messages::Textes(), QStringList{QStringLiteral("Indiquez le code à chercher !")});

    auto* sequence = f.C<QLineEdit>(QStringLiteral("TXT_code_seq"));
    sequence->setFocus();
    QTest::keyClicks(sequence, QStringLiteral("ab "));
    QTest::keyClick(sequence, Qt::Key_Return);
    EXPECT_EQ(sequence->text(), QStringLiteral("AB"));
}

// The restricted mode (re-sending only) shows the code upkeep menus greyed, as the opening decides;
// without Word the print buttons stay, only the boxes that print along with a send go.
TEST_F(FenetreTransfert, ModeRestreintEtSansWord) {
    const auto menu = [](FRM_transfert& f, const char* nom) { return f.C<QMenu>(QLatin1String(nom))->menuAction(); };
    foundation::configuration_site.USINE_DEFAUT = QStringLiteral("ALPHA");
    {
        FRM_transfert f;
        f.show();
        f.BUT_usine->click();
        ASSERT_TRUE(f.FRA_transfert->isVisible()) << Messages::Textes().join('|').toStdString();
        for (const char* nom : {"MNU_matieres", "MNU_formules"}) {
            EXPECT_TRUE(menu(f, nom)->isVisible()) << nom;
            EXPECT_TRUE(menu(f, nom)->isEnabled()) << nom;
        }
        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(f.C<QWidget>(QStringLiteral("BUT_imprimer"), i)->isHidden()) << i;
            EXPECT_FALSE(f.C<QWidget>(QStringLiteral("CHK_impression"), i)->isHidden()) << i;
        }
        Messages::Repondre(Reponse::Oui);
        f.BUT_quitter->click();
    }

    foundation::mode_restreint = true;
    foundation::configuration_site.WORD_PRESENT = false;
    FRM_transfert f;
    f.C<QCheckBox>(QStringLiteral("CHK_impression"), 0)->setChecked(true);
    f.show();
    f.BUT_usine->click();
    ASSERT_TRUE(f.FRA_transfert->isVisible()) << Messages::Textes().join('|').toStdString();
    for (const char* nom : {"MNU_matieres", "MNU_formules"}) {
        EXPECT_TRUE(menu(f, nom)->isVisible()) << nom;
        EXPECT_FALSE(menu(f, nom)->isEnabled()) << nom;
    }
    EXPECT_TRUE(f.C<QRadioButton>(QStringLiteral("OPT_etat_production"), 1)->isChecked());
    EXPECT_FALSE(f.C<QRadioButton>(QStringLiteral("OPT_etat_production"), 0)->isEnabled());
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(f.C<QWidget>(QStringLiteral("BUT_imprimer"), i)->isHidden()) << i;
        auto* impression = f.C<QCheckBox>(QStringLiteral("CHK_impression"), i);
        EXPECT_TRUE(impression->isHidden()) << i;
        EXPECT_FALSE(impression->isChecked()) << i;
    }
}

// "&Forcer" belongs to "A envoyer" of stored labels. The user leaves ALPHA while "Déjà envoyées"
// shows, a label chosen there, and opens BETA: its labels tab shows "A envoyer" with its "&Forcer"
// and its own counts; going to "Déjà envoyées" and back hides it and shows it again. GAMMA, whose
// labels are files, opened next, has none.
TEST_F(FenetreTransfert, ForcerRevientSurAEnvoyerDeLUsineSuivante) {
    Etiquettes({QStringLiteral("E35000001"), QStringLiteral("E35000002")});
    const QString fichiers = testsupport::Chemin("etiquettes_gamma/");
    ASSERT_TRUE(QDir().mkpath(fichiers));
    Usine(3, "GAMMA", "35", [&](auto& u) {
        u.TYPE_ORIGINE_ETIQ = QStringLiteral("TEXTE");
        u.FORMAT_FICHIER_ETIQ = QStringLiteral("LLB");
        u.CHEMIN_FICHIER_ETIQ = fichiers;
    });
    FRM_transfert f;
    f.resize(1366, 768);
    f.show();
    ASSERT_TRUE(Ouvre(f, QStringLiteral("ALPHA"))) << Messages::Textes().join('|').toStdString();
    auto* forcer = f.C<QWidget>(QStringLiteral("BUT_forcer_etiquettes"));
    auto* deja = f.C<QListWidget>(QStringLiteral("LST_code"), 1);
    Clique_onglet(f.SST_chemins, 1);
    ASSERT_EQ(f.SST_chemins->currentIndex(), 1);
    EXPECT_TRUE(forcer->isVisible());
    Clique_onglet(f.SST_etiq, 1);
    ASSERT_EQ(f.SST_etiq->currentIndex(), 1);
    ASSERT_EQ(deja->count(), 2);
    Clique_ligne(deja, 1);
    EXPECT_FALSE(forcer->isVisible());
    EXPECT_EQ(Texte(f, "TXT_nb_etiquettes_sel"), QStringLiteral("1"));

    Quitte(f);
    ASSERT_FALSE(f.FRA_transfert->isVisible());
    ASSERT_TRUE(Ouvre(f, QStringLiteral("BETA"))) << Messages::Textes().join('|').toStdString();
    Clique_onglet(f.SST_chemins, 1);
    EXPECT_EQ(f.SST_etiq->currentIndex(), 0);
    EXPECT_TRUE(forcer->isVisible());
    EXPECT_EQ(Texte(f, "TXT_nb_etiquettes"), QStringLiteral("1"));
    EXPECT_EQ(Texte(f, "TXT_nb_etiquettes_sel"), QStringLiteral("0"));

    Clique_onglet(f.SST_etiq, 1);
    EXPECT_FALSE(forcer->isVisible());
    EXPECT_EQ(Texte(f, "TXT_nb_etiquettes"), QStringLiteral("2"));
    Clique_onglet(f.SST_etiq, 0);
    EXPECT_TRUE(forcer->isVisible());
    EXPECT_EQ(Texte(f, "TXT_nb_etiquettes"), QStringLiteral("1"));

    // GAMMA's labels are the files of a folder: no "&Forcer" there, though BETA left it shown.
    Quitte(f);
    ASSERT_TRUE(Ouvre(f, QStringLiteral("GAMMA"))) << Messages::Textes().join('|').toStdString();
    Clique_onglet(f.SST_chemins, 1);
    EXPECT_TRUE(f.C<QWidget>(QStringLiteral("FRA_origine_etiquettes"), 2)->isVisible());
    EXPECT_FALSE(forcer->isVisible());
    Quitte(f);
    QTest::mouseClick(f.BUT_quitter, Qt::LeftButton);
}

namespace {
// What a list draws for a line: with its own delegate, or as a plain list draws `texte`.
QImage Dessin(QListWidget* liste, int ligne, const QString& texte = {}) {
    const QModelIndex index = liste->model()->index(ligne, 0);
    QStyleOptionViewItem o;
    o.initFrom(liste->viewport());
    o.font = liste->font();
    o.fontMetrics = QFontMetrics(o.font);
    o.rect = QRect(0, 0, 1200, liste->visualRect(index).height());
    QImage image(o.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter peintre(&image);
    if (texte.isNull()) {
        liste->itemDelegate()->paint(&peintre, o, index);
    } else {
        QStandardItemModel modele;
        modele.appendRow(new QStandardItem(texte));
        QStyledItemDelegate().paint(&peintre, o, modele.index(0, 0));
    }
    return image;
}
}  // namespace

// Each formula shows its whole name, in one column, and the line fits the list at 1366x768: the
// 32 characters of "AGNEAU ENGRAISSEMENT GRANULE 3MM", and "SPECIAL 2" never read "SPECIAL …".
TEST_F(FenetreTransfert, LesFormulesMontrentLeurNomEntier) {
    const QString longue = QStringLiteral("AGNEAU ENGRAISSEMENT GRANULE 3MM");
    const QString speciale = QStringLiteral("AGNEAU ENGRAISSEMENT SPECIAL 2");
    {
        auto base_formulation = platform::Connexion::Ouvre_substitut_oracle(formulation, QStringLiteral("ORBEN"));
        base_formulation->Execute(QStringLiteral("UPDATE SP_TAAL SET DESCR = ? WHERE SP_NR = 35000001"), {longue});
        base_formulation->Execute(QStringLiteral("UPDATE SP_TAAL SET DESCR = ? WHERE SP_NR = 35000002"), {speciale});
        base_formulation->Ferme();
    }
    FRM_transfert f;
    f.resize(1366, 768);
    f.show();
    ASSERT_TRUE(Ouvre(f, QStringLiteral("ALPHA"))) << Messages::Textes().join('|').toStdString();
    QListWidget* liste = f.LST_formules;
    ASSERT_EQ(liste->count(), 3);
    QStringList vus;
    for (int i = 0; i < liste->count(); ++i) {
        const QString ligne = liste->item(i)->text();
        const QString numero = Lit_ligne_formule(ligne).numero;
        const QString nom = numero == QLatin1String("35000001")   ? longue
                            : numero == QLatin1String("35000002") ? speciale
                                                                  : QStringLiteral("ALIMENT 3");
        vus << nom;
        // The line itself, which the commands read back, keeps its 30 characters.
        EXPECT_EQ(ligne.left(30), nom.left(30).leftJustified(30));
        const QString montree = nom.leftJustified(longue.size()) + QLatin1Char(' ') + ligne.mid(30);
        EXPECT_TRUE(Dessin(liste, i) == Dessin(liste, i, montree)) << montree.toStdString();
        EXPECT_LT(liste->fontMetrics().horizontalAdvance(montree), liste->viewport()->width()) << nom.toStdString();
    }
    EXPECT_TRUE(vus.contains(longue) && vus.contains(speciale));
    Quitte(f);
    QTest::mouseClick(f.BUT_quitter, Qt::LeftButton);
}

// The captions of the commands, as the users know them.
TEST_F(FenetreTransfert, LibellesDesCommandes) {
    FRM_transfert f;
    const struct {
        const char* nom;
        int indice;
        const char* libelle;
    } attendus[] = {
        {"CHK_impression", 0, "Imprimer le transfert"},
        {"CHK_kaplund", -1, "KAPLUND"},
        {"CHK_maj_dt_pd", -1, "Mise à jour automatique la date de mise en production ORBEN"},
        {"BUT_controle_formule_QIR", -1, "Contrôle formules QIR"},
        {"BUT_apercu", -1, "A&percu"},
        {"CHK_etiq_suppl", -1, "Etiquettes suppl."},
        {"BUT_imprimer", 0, "&Imprimer"},
        {"BUT_formules_VELSORT", -1, "Formules VELSORT"},
        {"BUT_supprimer_texte", -1, "Supprimer"},
    };
    for (const auto& a : attendus) {
        auto* bouton = a.indice < 0 ? f.C<QAbstractButton>(QLatin1String(a.nom))
                                    : f.C<QAbstractButton>(QLatin1String(a.nom), a.indice);
        ASSERT_NE(bouton, nullptr) << a.nom;
        EXPECT_EQ(bouton->text(), QString::fromUtf8(a.libelle)) << a.nom;
    }
    EXPECT_EQ(f.C<QGroupBox>(QStringLiteral("FRA_masque"))->title(), QStringLiteral("Choix du masque"));
}

#include "transfer_window_test.moc"

// A factory that has many tabs (both destinations, labels, raw materials, the
// retrieval): every one within reach without the tab bar's arrows, the window as wide as the screen
// lets it and its tab captions a point smaller where even that is short; a factory of few tabs
// opened next gets them at full size again.
TEST_F(FenetreTransfert, ChaqueOngletALaPortee) {
    Usine(3, "GAMMA", "35", [](auto& u) {
        u.TYPE_TRANSFERT = 2;
        u.TYPE_DEST = QStringLiteral("TEXTE");
        u.FORMAT_FICHIER_FORM_DEST = QStringLiteral("ALL");
        u.CHEMIN_FICHIER_FORM_DEST = u.CHEMIN_FICHIER_FORM_DEST_USINE;
        u.TYPE_ORIGINE_MP = QStringLiteral("ORBEN");
        u.DSN_ORIGINE_MP = u.DSN_ORIGINE;
        u.UID_ORIGINE_MP = QStringLiteral("ORBEN");
        u.TYPE_DEST_MP = QStringLiteral("TEXTE");
        u.FORMAT_FICHIER_MP_DEST = QStringLiteral("RM");
        u.CHEMIN_FICHIER_MP_DEST = u.CHEMIN_FICHIER_FORM_DEST_USINE;
        u.RECUP_USINE = true;
        u.FORMAT_RECUP_USINE = QStringLiteral("TEXTE");
        u.FORMAT_RECUP_TEXTE_USINE = QStringLiteral("FRMM");
        u.CHEMIN_RECUP_USINE = u.CHEMIN_FICHIER_FORM_DEST_USINE;
    });
    foundation::usine_ligne_commande = QStringLiteral("GAMMA");
    FRM_transfert f;
    f.show();
    ASSERT_TRUE(f.FRA_transfert->isVisible()) << Messages::Textes().join('|').toStdString();
    int visibles = 0;
    for (int i = 0; i < f.SST_chemins->count(); ++i) visibles += f.SST_chemins->isTabVisible(i) ? 1 : 0;
    ASSERT_GE(visibles, 7);
    QTabBar* barre = f.SST_chemins->tabBar();
    const int ecran = f.screen()->availableGeometry().width();
    const bool tout_tient = barre->sizeHint().width() <= f.SST_chemins->width();
    const bool au_plus_juste = f.width() >= ecran - 20 && barre->font().pointSizeF() < f.font().pointSizeF();
    EXPECT_TRUE(tout_tient || au_plus_juste)
        << barre->sizeHint().width() << " / " << f.SST_chemins->width() << ", écran " << ecran;

    // A factory of few tabs: at full size.
    Messages::Repondre(Reponse::Oui);
    f.BUT_quitter->click();
    f.CBX_usine->setCurrentIndex(f.CBX_usine->findText(QStringLiteral("ALPHA")));
    f.BUT_usine->click();
    ASSERT_TRUE(f.FRA_transfert->isVisible());
    EXPECT_EQ(barre->font().pointSizeF(), f.font().pointSizeF());
    Messages::Repondre(Reponse::Oui);
    f.BUT_quitter->click();
    f.BUT_quitter->click();
}
