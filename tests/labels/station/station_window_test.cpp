// The label station driven as a user drives it, over a folder of label files, the formulation
// stand-in's label scale table and the factory's masks: choosing, searching, the scale, masks and
// colours of a label, the print date's checks and timer, printing to PDF, the preview, deleting.
#include "labels/station/station_window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QKeyEvent>
#include <QTest>
#include <cstdio>
#include <memory>

#include "../scales/scales_fixture.h"
#include "common/window_driver.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/label_station_config.h"
#include "labels/label_file/label_file.h"
#include "labels/print_state/print_state.h"
#include "labels/scales/label_scales.h"
#include "labels/station/station_files.h"
#include "labels/station_list/station_list.h"
#include "platform/text/textfile.h"
#include "platform/ui/printing.h"

using namespace labels;
using platform::Reponse;
using testsupport::Messages;

namespace {

Type_ligne_etiquette_simplifiee Ligne_llb(const QString& code, const QString& nom, const QString& texte) {
    Type_ligne_etiquette_simplifiee l;
    l.nom_produit = nom;
    l.code_produit = code;
    l.version_affichee = 2;
    l.texte = texte;
    l.police = QStringLiteral("Arial");
    l.taille = 10;
    l.largeur = 150;
    l.alignement = 1;
    return l;
}

// The folder source (today 14/12/2026 at 09:30): three label files, scale rows for two of them.
class Station : public Echelles {
protected:
    void SetUp() override {
        Echelles::SetUp();
        testsupport::Garde_fou();
        dossier = testsupport::Chemin(QStringLiteral("etiquettes/"));
        QDir().mkpath(dossier);
        Fichier(QStringLiteral("A100"), QStringLiteral("PORC CROISSANCE"), QStringLiteral("ALIMENT POUR PORCS"));
        Fichier(QStringLiteral("AB200"), QStringLiteral("TRUIE GESTANTE"), QStringLiteral("ALIMENT POUR TRUIES"));
        Fichier(QStringLiteral("B300"), QStringLiteral("AGNEAU"), QStringLiteral("ALIMENT POUR AGNEAUX"));
        factories::Formulation = QStringLiteral("TEXTE");
        factories::usine.CHEMIN_FICHIER_ETIQ = dossier;
        factories::usine.NB_MAX_CAR_ETIQ[1] = 1000;
        foundation::configuration_site.IMPRIMANTE_GENERIQUE = platform::nom_imprimante_pdf;
        foundation::REP_TEMP = testsupport::Chemin(QString());
        ASSERT_TRUE(Enregistre_echelle_etiquette(3, QStringLiteral("AB200"), QStringLiteral("FR"), 120));
        ASSERT_TRUE(
            Enregistre_couleur_etiquette(3, QStringLiteral("AB200"), QStringLiteral("FR"), QStringLiteral("CYAN")));
        ASSERT_TRUE(
            Enregistre_masque_etiquette(3, QStringLiteral("AB200"), QStringLiteral("FR"), QStringLiteral("VRAC")));
        ASSERT_TRUE(Enregistre_echelle_etiquette(3, QStringLiteral("B300"), QStringLiteral("FR"), 95));
        pdf = testsupport::Chemin(QStringLiteral("station.pdf"));
        platform::Fixe_fichier_sortie(pdf);
    }
    void Fichier(const QString& code, const QString& nom, const QString& texte) {
        ASSERT_TRUE(platform::Ecrit_fichier_windows(
            dossier + code + QStringLiteral(".LLB"),
            Lignes_fichier_llb({Ligne_llb(code, nom, texte), Ligne_llb(code, nom, QStringLiteral("Lot : DDMMYY"))},
                               {})));
    }
    // The station shown, its list built.
    std::unique_ptr<FRM_selection_ORBEN> Ouvre() {
        auto f = std::make_unique<FRM_selection_ORBEN>();
        f->show();
        return f;
    }
    static void Choisit(FRM_selection_ORBEN& f, const QList<int>& lignes) {
        f.LST_code->clearSelection();
        for (int l : lignes) {
            f.LST_code->setCurrentRow(l, QItemSelectionModel::Select);
        }
    }
    static QStringList Selection(const FRM_selection_ORBEN& f) {
        QStringList codes;
        for (const Entree_station& e : f.Entrees_selectionnees()) codes << Code_entree(e.texte);
        return codes;
    }
    static QString Masque(const FRM_selection_ORBEN& f) {
        const auto* m = f.LST_masques->currentItem();
        return m && m->isSelected() ? m->text() : QString();
    }
    QString dossier;
    QString pdf;
};

}  // namespace

TEST_F(Station, ListeEtControles) {
    auto f = Ouvre();
    EXPECT_EQ(f->windowTitle(),
              QStringLiteral("Sélection Etiquettes (vers ") + platform::nom_imprimante_pdf + QStringLiteral(")"));
    EXPECT_EQ(f->Entrees().size(), 3);
    EXPECT_EQ(Code_entree(f->Entrees()[1]), QStringLiteral("AB200"));
    EXPECT_TRUE(f->DLB_chemin->isVisible());
    EXPECT_FALSE(f->FRA_orben->isVisible());
    EXPECT_FALSE(f->ZLB_consigne_suppression->isVisible());
    // The list's refresh puts the scale at 80 %.
    EXPECT_EQ(f->HSC_echelle->value(), 80);
    EXPECT_TRUE(f->OPT_ech[1]->isChecked());
    // The masks: " AUCUN" then the factory's, " AUCUN" chosen.
    ASSERT_EQ(f->LST_masques->count(), 3);
    EXPECT_EQ(f->LST_masques->item(0)->text(), QStringLiteral(" AUCUN"));
    EXPECT_EQ(Masque(*f), QStringLiteral(" AUCUN"));
    // The printers: the system's and the PDF printer, the program's printer ticked.
    QStringList menu;
    for (QAction* a : f->MNU_imprimante) menu << a->text();
    EXPECT_EQ(menu, platform::Liste_imprimantes());
    EXPECT_TRUE(f->MNU_imprimante.back()->isChecked());
    EXPECT_EQ(f->TXT_date_edition->text(), QStringLiteral("14/12/2026"));
}

// A click gives the label's stored scale (within 60-160, else 100), its mask and colour.
TEST_F(Station, ClicSurUneEtiquette) {
    auto f = Ouvre();
    Choisit(*f, {1});  // AB200: 120 %, VRAC, cyan
    EXPECT_EQ(f->HSC_echelle->value(), 120);
    EXPECT_TRUE(f->OPT_ech[3]->isChecked());
    EXPECT_EQ(f->TXT_ech->text(), QStringLiteral("120"));
    EXPECT_EQ(Masque(*f), QStringLiteral("VRAC"));
    EXPECT_EQ(f->PIC_couleur->palette().color(QPalette::Window), QColor(0, 0xFF, 0xFF));
    EXPECT_EQ(f->TXT_rechercher->text(), QStringLiteral("AB200"));

    Choisit(*f, {2});  // B300: 95, no option
    EXPECT_EQ(f->TXT_ech->text(), QStringLiteral("95"));
    for (auto* o : f->OPT_ech) EXPECT_FALSE(o->isChecked());
    EXPECT_EQ(Masque(*f), QString());  // no stored mask: none chosen

    Choisit(*f, {0});  // A100: no row
    EXPECT_EQ(f->HSC_echelle->value(), 100);
    EXPECT_TRUE(f->OPT_ech[2]->isChecked());
    EXPECT_EQ(f->PIC_couleur->palette().color(QPalette::Window), QColor(Qt::white));

    // A stored mask deleted since reads as no mask: none chosen, the label prints without one.
    ASSERT_TRUE(factories::Supprime_masque(3, 8));
    f->Rafraichit_masques();
    Choisit(*f, {1});
    EXPECT_EQ(Masque(*f), QString());
}

TEST_F(Station, RechercheEnTapant) {
    auto f = Ouvre();
    Choisit(*f, {0, 2});
    f->TXT_rechercher->clear();
    QTest::keyClicks(f->TXT_rechercher, QStringLiteral("ab"));
    EXPECT_EQ(f->TXT_rechercher->text(), QStringLiteral("AB"));
    EXPECT_EQ(Selection(*f), QStringList{QStringLiteral("AB200")});
    EXPECT_EQ(f->HSC_echelle->value(), 120);  // the click's work done
    f->TXT_rechercher->setText(QStringLiteral("Z"));
    EXPECT_TRUE(Selection(*f).isEmpty());
    EXPECT_EQ(f->LST_code->currentRow(), -1);
}

// Two labels, a mask and a scale, printed to one PDF in list order; nothing stored for two labels,
// the scale and mask stored for one.
TEST_F(Station, ImpressionEnPdf) {
    auto f = Ouvre();
    Choisit(*f, {2, 0});
    f->LST_masques->setCurrentRow(1);  // SAC D'AUGE
    f->HSC_echelle->setValue(140);
    Messages::Repondre(Reponse::Ok);  // where the PDF is
    f->But_exe->click();
    const QString texte = testsupport::Texte_pdf(pdf);
    const auto porcs = texte.indexOf(QStringLiteral("ALIMENT POUR PORCS"));
    const auto agneaux = texte.indexOf(QStringLiteral("ALIMENT POUR AGNEAUX"));
    EXPECT_GE(porcs, 0) << texte.toStdString();
    EXPECT_GT(agneaux, porcs);
    EXPECT_EQ(testsupport::Pages_pdf(pdf), 2);
    EXPECT_EQ(Renvoie_echelle_etiquette(3, QStringLiteral("A100"), QStringLiteral("FR")), -1);
    EXPECT_FALSE(f->FRA_avance->isVisible());
    EXPECT_FALSE(f->FRA_no_etiq->isVisible());

    Choisit(*f, {0});
    f->LST_masques->setCurrentRow(1);
    f->HSC_echelle->setValue(140);
    Messages::Repondre(Reponse::Ok);
    f->But_exe->click();
    EXPECT_EQ(Renvoie_echelle_etiquette(3, QStringLiteral("A100"), QStringLiteral("FR")), 140);
    EXPECT_EQ(Renvoie_masque_etiquette(3, QStringLiteral("A100"), QStringLiteral("FR")), QStringLiteral("SAC D'AUGE"));
    EXPECT_EQ(testsupport::Pages_pdf(pdf), 1);
}

// Files the list cannot tell apart by their 12-character codes (a code of 13 characters, one
// agreeing on the first 12, one of 10 that the deletion's 10 characters would take), a name with a
// line break, and a name that is not UTF-8: each entry prints its own file, the unreadable one says
// it cannot be read, and deleting an entry archives its own file and no other.
TEST_F(Station, ChaqueEntreeSonPropreFichier) {
    const QMap<QString, QString> textes{{"123456789012.LLB", "ETIQUETTE DOUZE"},
                                        {"1234567890123.LLB", "ETIQUETTE TREIZE"},
                                        {"123456789012_NL.LLB", "ETIQUETTE DOUZE NL"},
                                        {"1234567890.LLB", "ETIQUETTE DIX"},
                                        {"B\n300.LLB", "ETIQUETTE SAUT"}};
    for (auto it = textes.cbegin(); it != textes.cend(); ++it) Fichier(it.key().chopped(4), it.value(), it.value());
    // A name that is not UTF-8, made as its bytes (and removed so: the test's folder cannot list it).
    const QByteArray illisible = QFile::encodeName(dossier) + "E4\xFF\xFE.LLB";
    const std::unique_ptr<const char, int (*)(const char*)> efface(illisible.constData(), std::remove);
    {
        QFile brut;
        ASSERT_TRUE(brut.open(fopen(illisible.constData(), "wb"), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        brut.write("1\tILLISIBLE\tE4\t2\tILLISIBLE\tArial\t10\t0\t0\t0\t0\t0\t150\t1\r\n");
    }
    Messages::Repondre({Reponse::Ok, Reponse::Ok});  // the unreadable name, the shared code
    auto f = Ouvre();
    ASSERT_EQ(f->Entrees().size(), 9);
    EXPECT_TRUE(Messages::Textes().value(1).contains(
        QStringLiteral("123456789012 (FR) : « 123456789012.LLB », « 1234567890123.LLB », « 123456789012_NL.LLB »")));
    for (int i = 0; i < f->Entrees().size(); ++i) {
        Choisit(*f, {i});
        const Entree_station e = f->Entrees_selectionnees().value(0);
        SCOPED_TRACE(e.texte.toStdString());
        QFile::remove(pdf);
        Messages::Efface();
        Messages::Repondre(Reponse::Ok);
        f->But_exe->click();
        if (e.fichier.isEmpty()) {
            EXPECT_EQ(Code_entree(e.texte), QStringLiteral("E4\\xFF\\xFE"));
            EXPECT_TRUE(Messages::Textes().value(0).contains(QStringLiteral("n'a pas de fichier lisible")));
            EXPECT_FALSE(QFile::exists(pdf));
            continue;
        }
        const QString texte = testsupport::Texte_pdf(pdf);
        const QString attendu =
            textes.value(e.fichier, e.fichier == QLatin1String("A100.LLB")    ? "ALIMENT POUR PORCS"
                                    : e.fichier == QLatin1String("AB200.LLB") ? "ALIMENT POUR TRUIES"
                                                                              : "ALIMENT POUR AGNEAUX");
        EXPECT_TRUE(texte.contains(attendu)) << texte.toStdString();
        for (const QString& autre : textes) {
            if (autre != attendu && !attendu.startsWith(autre)) {
                EXPECT_FALSE(texte.contains(autre)) << autre.toStdString();
            }
        }
    }

    // Deleting the entry of 123456789012.LLB archives that file, not 1234567890.LLB.
    foundation::configuration_etiquette.SUPPRESSION_ETIQUETTES = true;
    const int douze = int(f->Entrees().indexOf(f->Entrees().filter(QStringLiteral("ETIQUETTE DOUZE  ")).value(0)));
    ASSERT_GE(douze, 0);
    Choisit(*f, {douze});
    ASSERT_EQ(f->Entrees_selectionnees().value(0).fichier, QStringLiteral("123456789012.LLB"));
    Messages::Efface();
    Messages::Repondre({Reponse::Oui, Reponse::Oui, Reponse::Ok, Reponse::Ok, Reponse::Ok});
    QKeyEvent suppr(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(f->LST_code, &suppr);
    EXPECT_TRUE(Messages::Textes().contains(QStringLiteral("Etiquette supprimée !")));
    EXPECT_TRUE(QFile::exists(dossier + QStringLiteral("ARCHIVES/123456789012.LLB")));
    EXPECT_FALSE(QFile::exists(dossier + QStringLiteral("123456789012.LLB")));
    EXPECT_TRUE(QFile::exists(dossier + QStringLiteral("1234567890.LLB")));
    EXPECT_TRUE(QFile::exists(dossier + QStringLiteral("1234567890123.LLB")));
    EXPECT_FALSE(QFile::exists(dossier + QStringLiteral("ARCHIVES/1234567890.LLB")));
}

// Back from one of its windows (colours, label search), the station is active again: its
// activation runs as when it is shown.
TEST_F(Station, ActivationAuRetourDUneFenetreEnfant) {
    auto f = Ouvre();
    ASSERT_EQ(f->Entrees().size(), 3);
    int fichiers = 3;
    for (const char* bouton : {"BUT_couleurs", "BUT_recherche_etiquette"}) {
        SCOPED_TRACE(bouton);
        Fichier(QStringLiteral("C40") + QString::number(fichiers), QStringLiteral("VEAU"), QStringLiteral("VEAUX"));
        ++fichiers;
        f->Rafraichir = true;
        emplacement_etiquette = 2;
        f->TXT_nb_exemplaires->setText(QStringLiteral("7"));
        f->FRA_nb_exemplaires->show();
        foundation::NOM_IMPRIMANTE = QStringLiteral("autre");
        QString fenetre;
        testsupport::Sur_fenetre_modale([&](QWidget* w) {
            fenetre = w->objectName();
            qobject_cast<QDialog*>(w)->reject();
        });
        testsupport::Controle<QPushButton>(f.get(), bouton)->click();
        EXPECT_FALSE(fenetre.isEmpty());
        EXPECT_EQ(emplacement_etiquette, 1);
        EXPECT_EQ(f->TXT_nb_exemplaires->text(), QStringLiteral("1"));
        EXPECT_FALSE(f->FRA_nb_exemplaires->isVisible());
        EXPECT_EQ(foundation::NOM_IMPRIMANTE, foundation::configuration_site.IMPRIMANTE_GENERIQUE);
        EXPECT_FALSE(f->Rafraichir);
        EXPECT_EQ(f->Entrees().size(), fichiers);
    }
}

TEST_F(Station, ControlesDeLaDate) {
    auto f = Ouvre();
    const QDate aujourdhui(2026, 12, 14);
    // No label chosen.
    Messages::Repondre(Reponse::Ok);
    f->But_exe->click();
    EXPECT_EQ(Messages::Textes().last(), QStringLiteral("Choisissez d'abord au moins un code produit !"));

    Choisit(*f, {0});
    const struct {
        QDate date;
        std::vector<Reponse> reponses;  // the boxes answered, in order
        QString premier;                // the first box
        bool imprime;
    } cas[] = {
        {aujourdhui.addDays(1),
         {Reponse::Ok},
         QStringLiteral("La date au dessus du bouton <Imprimer> ne peut être postérieure à aujourd'hui !"),
         false},
        {aujourdhui.addDays(-301),
         {Reponse::Non},
         QStringLiteral("La date au dessus du bouton <Imprimer> est très ancienne, êtes-vous sur d'imprimer une "
                        "étiquette à cette date ?"),
         false},
        {aujourdhui.addDays(-300),
         {Reponse::Ok, Reponse::Ok},
         QStringLiteral("Je remets la date d'édition à aujourd'hui !"),
         true},
        {aujourdhui.addDays(-1),
         {Reponse::Ok, Reponse::Ok},
         QStringLiteral("Je remets la date d'édition à aujourd'hui !"),
         true},
    };
    for (const auto& c : cas) {
        Messages::Efface();
        QFile::remove(pdf);
        for (Reponse r : c.reponses) Messages::Repondre(r);
        f->TXT_date_edition->setText(Texte_date_edition(c.date));
        f->But_exe->click();
        ASSERT_FALSE(Messages::Textes().isEmpty());
        EXPECT_EQ(Messages::Textes().first(), c.premier) << c.date.toString().toStdString();
        EXPECT_EQ(QFile::exists(pdf), c.imprime) << c.date.toString().toStdString();
        if (c.imprime) {
            EXPECT_EQ(f->TXT_date_edition->text(), QStringLiteral("14/12/2026"));
            EXPECT_EQ(date_edition, c.date);
        }
    }
    // Not a date: the field goes back to today.
    Messages::Efface();
    Messages::Repondre(Reponse::Ok);
    f->TXT_date_edition->setText(QStringLiteral("32/13/2026"));
    f->But_exe->click();
    EXPECT_EQ(Messages::Textes(), QStringList{QStringLiteral("Vérifiez la date au dessus du bouton <Imprimer>")});
    EXPECT_EQ(f->TXT_date_edition->text(), QStringLiteral("14/12/2026"));
}

// The timer puts the print date back to today before 07:00 only.
TEST_F(Station, MinuterieDeLaDate) {
    auto f = Ouvre();
    EXPECT_EQ(f->Timer1->interval(), 10000);
    EXPECT_TRUE(f->Timer1->isActive());
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 15), QTime(6, 59, 50)));
    f->TXT_date_edition->setText(QStringLiteral("01/12/2026"));
    f->Timer1->setInterval(1);  // the timer's own tick, without waiting ten seconds
    EXPECT_TRUE(QTest::qWaitFor([&] { return f->TXT_date_edition->text() == QLatin1String("15/12/2026"); }, 600000));
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 15), QTime(7, 0)));
    f->Timer1->stop();
    f->TXT_date_edition->setText(QStringLiteral("01/12/2026"));
    f->Tic_minuterie();
    EXPECT_EQ(f->TXT_date_edition->text(), QStringLiteral("01/12/2026"));
}

// Each label of the selection in the preview window; "&Suivant" hidden for the last one.
TEST_F(Station, Apercu) {
    auto f = Ouvre();
    Choisit(*f, {0, 1});
    QList<bool> suivant;
    std::function<void(QWidget*)> pas = [&](QWidget* w) {
        suivant << testsupport::Controle<QPushButton>(w, "BUT_suivant")->isVisible();
        EXPECT_FALSE(testsupport::Controle<QLabel>(w, "Picture1")->pixmap().isNull());
        if (suivant.size() < 2) testsupport::Sur_fenetre_modale(pas);
        testsupport::Controle<QPushButton>(w, "BUT_suivant")->click();
    };
    testsupport::Sur_fenetre_modale(pas);
    f->BUT_apercu->click();
    EXPECT_EQ(suivant, (QList<bool>{true, false}));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(Station, SuppressionDansLesArchives) {
    auto f = Ouvre();
    Choisit(*f, {0});
    const auto suppr = [&] {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(f->LST_code, &e);
    };
    suppr();  // not allowed: nothing asked, nothing deleted
    EXPECT_TRUE(Messages::Textes().isEmpty());

    foundation::configuration_etiquette.SUPPRESSION_ETIQUETTES = true;
    f->Active();
    EXPECT_TRUE(f->ZLB_consigne_suppression->isVisible());
    Choisit(*f, {0});
    Messages::Repondre({Reponse::Oui, Reponse::Non});
    suppr();
    EXPECT_TRUE(QFile::exists(dossier + QStringLiteral("A100.LLB")));

    Messages::Repondre({Reponse::Oui, Reponse::Oui, Reponse::Ok});
    suppr();
    EXPECT_EQ(Messages::Textes().last(), QStringLiteral("Etiquette supprimée !"));
    EXPECT_FALSE(QFile::exists(dossier + QStringLiteral("A100.LLB")));
    EXPECT_TRUE(QFile::exists(dossier + QStringLiteral("ARCHIVES/A100.LLB")));
    EXPECT_EQ(f->Entrees().size(), 2);

    // Nothing selected.
    f->LST_code->clearSelection();
    Messages::Repondre(Reponse::Ok);
    suppr();
    EXPECT_EQ(Messages::Textes().last(), QStringLiteral("Commencez par sélectionner des étiquettes à supprimer !"));
}

TEST_F(Station, ListeEnFichierTexte) {
    auto f = Ouvre();
    Messages::Repondre({Reponse::Oui, Reponse::Oui, Reponse::Ok});
    f->BUT_liste->click();
    const QString fichier = foundation::REP_TEMP + QStringLiteral("LST_etiq.txt");
    EXPECT_EQ(Messages::Textes().last(), QStringLiteral("Le fichier ") + fichier + QStringLiteral(" a été créé !"));
    EXPECT_EQ(platform::Lit_lignes_windows(fichier).value_or(QStringList()), f->Entrees());
}

// A list longer than a page is printed whole: every entry, on as many pages as it takes.
TEST_F(Station, UneLongueListeImprimeeEnEntier) {
    ASSERT_TRUE(platform::Choisit_imprimante(platform::nom_imprimante_pdf));
    QStringList entrees;
    for (int i = 1; i <= 300; ++i) entrees << QStringLiteral("E%1 ALIMENT NUMERO %1").arg(i, 4, 10, QLatin1Char('0'));
    ASSERT_TRUE(Imprime_liste_etiquettes(entrees));
    const QString texte = testsupport::Texte_pdf(pdf);
    for (const QString& e : entrees) EXPECT_EQ(texte.count(e), 1) << e.toStdString();
    EXPECT_FALSE(testsupport::Texte_pdf(pdf, 2).trimmed().isEmpty());
}

// The runs themselves: the copy counter, a long series checked after its first copy, an entry
// without a label, and a mask's body narrower than the label widening it.
TEST_F(Station, CopiesMasqueEtEntreesSansEtiquette) {
    factories::masque_courant = {0.7, 25, 0, 50, 100, QStringLiteral("DEMI")};
    ASSERT_TRUE(factories::Ecrit_zone_masque(3, 9));
    foundation::configuration_site.GESTION_MULTI_ETIQUETTES = false;
    QStringList compteur, avance;
    Suivi_impression_station suivi;
    suivi.compteur = [&](int copie, int total) { compteur << QStringLiteral("%1/%2").arg(copie).arg(total); };
    suivi.progression = [&](const QString& t) { avance << t; };
    Impression_station impression;
    impression.source = {QStringLiteral("TEXTE"), dossier};
    impression.entrees = {{Entree_liste_dossier({"A100", "PORC CROISSANCE", {}, "FR"}), QStringLiteral("A100.LLB")},
                          {QStringLiteral("ZZ999"), {}}};
    impression.masque = QStringLiteral("DEMI");
    Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Imprime_entrees_station(impression, suivi), 1);  // ZZ999 has no file
    EXPECT_EQ(Messages::Textes(),
              QStringList{QStringLiteral("L'étiquette ZZ999 n'a pas de fichier lisible dans ") + dossier +
                          QStringLiteral(" : son nom ne peut pas être lu, renommez son fichier.")});
    Messages::Efface();
    EXPECT_EQ(compteur, (QStringList{"1/1", "0/0"}));
    EXPECT_EQ(avance, (QStringList{"Impression etiquette A100", "Impression etiquette ZZ999", ""}));
    EXPECT_DOUBLE_EQ(formula::largeur_etiquette, 300);  // 150 mm on a body half as wide
    // Without a mask: the whole page as body, at A4 proportions.
    impression.masque = QStringLiteral(" AUCUN");
    Messages::Repondre(Reponse::Ok);
    EXPECT_EQ(Imprime_entrees_station(impression, {}), 1);
    Messages::Efface();
    EXPECT_DOUBLE_EQ(factories::masque_courant.rapport_xy, 0.707);
    EXPECT_DOUBLE_EQ(factories::masque_courant.largeur, 100);

    // 51 copies: the first one alone, checked; refused, the series stops there.
    impression.entrees.removeLast();
    impression.copies = 51;
    compteur.clear();
    suivi.compteur = [&](int copie, int total) {
        if (copie <= 1 || copie == total) compteur << QStringLiteral("%1/%2").arg(copie).arg(total);
    };
    Messages::Repondre({Reponse::Non, Reponse::Ok});
    EXPECT_EQ(Imprime_entrees_station(impression, suivi), 0);
    EXPECT_EQ(Messages::Textes(), (QStringList{"Le premier exemplaire de la série a été imprimé, est-il correct ?",
                                               "L'impression a été abandonnée !"}));
    EXPECT_EQ(testsupport::Pages_pdf(pdf), 1);
    Messages::Repondre(Reponse::Oui);
    EXPECT_EQ(Imprime_entrees_station(impression, suivi), 1);
    EXPECT_EQ(compteur.mid(compteur.size() - 3), (QStringList{"1/51", "51/51", "0/0"}));
    EXPECT_EQ(testsupport::Pages_pdf(pdf), 51);
}

// A stored label by its number: an unknown or malformed number says so and keeps the text.
TEST_F(Station, NumeroTapeInconnu) {
    auto f = Ouvre();
    for (const char* tape : {"12a", "999999"}) {
        Messages::Efface();
        f->TXT_code_etiquette->setText(QString::fromLatin1(tape));
        Messages::Repondre(Reponse::Ok);
        f->BUT_ok->click();
        EXPECT_EQ(Messages::Textes(), QStringList{QStringLiteral("Code étiquette inconnu dans ORBEN !")});
        EXPECT_EQ(f->TXT_code_etiquette->text(), QString::fromLatin1(tape));
        Messages::Repondre(Reponse::Ok);
        f->BUT_apercu_orben->click();
        EXPECT_EQ(Messages::Textes().last(), QStringLiteral("Pas d'étiquette avec ce code !"));
    }
    EXPECT_FALSE(QFile::exists(pdf));
}

// The formulation system's labels: the typed-code frame, the supplemented formulas of a label's
// formula to choose from, a print with one, and an entry without a label code printing nothing.
TEST_F(Station, EtiquettesDeLaFormulationEtSupplementations) {
    foundation::Verifie_existence_tables_supplementation(base, true);
    factories::table_suppl = foundation::tables_maker::suppl;
    factories::table_form_suppl = foundation::tables_maker::form_suppl;
    factories::Formulation = QStringLiteral("ORBEN");
    factories::usine.GESTION_SUPPL = true;
    const auto etiquette = [&](int nr, qint64 sp, const QVariant& code, const QString& nom) {
        Ligne("SP", "NR,SY_NR", {sp, 35});
        Ligne("ST_LBL", "NR,SP_NR,LBL_VE_NR,TAAL_CODE,DT_UPD,LA,FO_VE_NR_PD",
              {nr, sp, code, "FR", "2026-12-01 10:00:00", 1, 12});
        Ligne("LBL_TAAL", "SP_NR,LBL_VE_NR,ST_LBL_NR_CURR,TAAL_CODE", {sp, code, nr, "FR"});
        Ligne("ST_LBL_LN", "ST_LBL_NR,LN_POS,LBL_SEC_TYPE_NR,TXT",
              {nr, 1, 10004, QStringLiteral("E") + QString::number(sp)});
        Ligne("ST_LBL_LN", "ST_LBL_NR,LN_POS,LBL_SEC_TYPE_NR,TXT", {nr, 2, 10001, nom});
        Ligne("ST_LBL_LN", "ST_LBL_NR,LN_POS,LBL_SEC_TYPE_NR,TXT,FT_FACE_NM,FT_SIZE,WIDTH_MM",
              {nr, 3, 10010, QStringLiteral("Aliment complet pour ") + nom, "Arial", 10, 120});
    };
    etiquette(501, 35000001, 1050, QStringLiteral("PORCS"));
    etiquette(502, 35000002, 1051, QStringLiteral("AGNEAUX"));
    Ligne("VESTRIM_FORM_SUPPL", "CODE_USINE,CODE_ORBEN_BASE,CODE_SUPPLEMENTATION,CODE_GESCOM,NOM_FORMULE_SUPPLEMENTEE",
          {35, "35000001", "CUIV", "35001C", "PORCS + CUIVRE"});
    auto f = Ouvre();
    ASSERT_EQ(f->Entrees().size(), 2);
    EXPECT_TRUE(f->FRA_orben->isVisible());
    EXPECT_FALSE(f->DLB_chemin->isVisible());
    const int orben = Code_entree(f->Entrees()[0]) == QLatin1String("1050") ? 0 : 1;

    Choisit(*f, {orben});
    EXPECT_TRUE(f->FRA_supplementation->isVisible());
    QStringList suppl;
    for (int i = 0; i < f->CBX_supplementation->count(); ++i) suppl << f->CBX_supplementation->itemText(i);
    EXPECT_EQ(suppl, (QStringList{" Aucune", "35001C    PORCS + CUIVRE"}));
    Choisit(*f, {0, 1});
    EXPECT_FALSE(f->FRA_supplementation->isVisible());

    Choisit(*f, {orben});
    f->CBX_supplementation->setCurrentIndex(1);
    Messages::Repondre(Reponse::Ok);
    f->But_exe->click();
    EXPECT_TRUE(testsupport::Texte_pdf(pdf).contains(QStringLiteral("Aliment complet pour PORCS")));

    const int rangees = int(Rangees().size());
    // A stored label without a label code: nothing printed, nothing stored.
    QFile::remove(pdf);
    Impression_station impression;
    impression.source = f->Source();
    impression.entrees = {{Entree_oubli_code(QStringLiteral("503")), {}}};
    EXPECT_EQ(Imprime_entrees_station(impression, {}), 0);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(Rangees().size(), rangees);
}

// The transfer window keeps its station while it lives; another factory opened there gets the
// station of its own labels: its folder and files, never the list or folder of the one before
// (whose labels would be printed, or deleted, as this factory's). A factory whose labels come
// from the formulation system, then one of label files: the station lists the files' folder.
TEST_F(Station, UneAutreUsineOuverteSaStationASesEtiquettes) {
    const QString autre = testsupport::Chemin(QStringLiteral("etiquettes_brest/"));
    QDir().mkpath(autre);
    ASSERT_TRUE(platform::Ecrit_fichier_windows(
        autre + QStringLiteral("C500.LLB"),
        Lignes_fichier_llb({Ligne_llb(QStringLiteral("C500"), QStringLiteral("VEAU"), QStringLiteral("ALIMENT VEAUX"))},
                           {})));
    QWidget transfert;
    // Opens the station as the transfer window does; gives its entries and folder, after printing
    // its first entry when `imprime`.
    const auto station = [&](bool imprime) {
        QStringList entrees;
        QString chemin;
        testsupport::Sur_fenetre_modale([&](QWidget* w) {
            auto* f = qobject_cast<FRM_selection_ORBEN*>(w);
            ASSERT_NE(f, nullptr);
            entrees = f->Entrees();
            chemin = f->Source().dossier;
            if (imprime && !entrees.isEmpty()) {
                Choisit(*f, {0});
                Messages::Repondre(Reponse::Ok);  // where the PDF is
                f->But_exe->click();
            }
            f->But_fin->click();
        });
        Ouvre_selection_ORBEN(&transfert);
        return std::pair{entrees, chemin};
    };
    auto [entrees, chemin] = station(false);
    EXPECT_EQ(entrees.size(), 3);
    EXPECT_EQ(Code_entree(entrees.value(0)), QStringLiteral("A100"));

    factories::CODE_USINE = 4;
    factories::usine.CHEMIN_FICHIER_ETIQ = autre;
    std::tie(entrees, chemin) = station(true);
    ASSERT_EQ(entrees.size(), 1);
    EXPECT_EQ(Code_entree(entrees.value(0)), QStringLiteral("C500"));
    EXPECT_EQ(platform::Avec_separateur_final(chemin), autre);
    const QString texte = testsupport::Texte_pdf(pdf);
    EXPECT_TRUE(texte.contains(QStringLiteral("ALIMENT VEAUX"))) << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("ALIMENT POUR PORCS")));
    // The same factory again: the same station, its list kept.
    std::tie(entrees, chemin) = station(false);
    EXPECT_EQ(entrees.size(), 1);

    factories::CODE_USINE = 5;
    factories::Formulation = QStringLiteral("ORBEN");
    station(false);
    factories::CODE_USINE = 6;
    factories::Formulation = QStringLiteral("TEXTE");
    std::tie(entrees, chemin) = station(false);
    ASSERT_EQ(entrees.size(), 1);
    EXPECT_EQ(Code_entree(entrees.value(0)), QStringLiteral("C500"));
    EXPECT_EQ(platform::Avec_separateur_final(chemin), autre);
}
