// The retrieval summary: totals per day of SYNTHESE.TXT, the purge and its one-month limit, lines
// removed and saved on leaving, and the window driven as a user does.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/widgets/text_input.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "platform/ui/printing.h"
#include "production/summary/retrieval_summary.h"
#include "production/summary/summary_window.h"

using namespace production;
using platform::Reponse;
using testsupport::Messages;

namespace {

const QDate aujourdhui(2026, 12, 14);

const QStringList lignes = {QStringLiteral("01/12/2026\tFABR0112.DAT\t12.5\t8"),
                            QStringLiteral("02/12/2026\tFABR0212.DAT\t3"),
                            QStringLiteral("01/12/2026\tFABR0112_2.DAT\t7,25"),
                            QStringLiteral("01/11/2026\tFABR0111.DAT\t10.0004"),
                            QStringLiteral("trop court\t1"),
                            QStringLiteral("??\tFABR.DAT\t1")};

QStringList Textes(const std::vector<Total_jour>& totaux) {
    QStringList t;
    for (const Total_jour& j : totaux) t << j.Texte();
    return t;
}

}  // namespace

TEST(Synthese, TotauxParJour) {
    const auto totaux = Totaux_par_jour(lignes);
    // Two lines of one day (12.5 and 7.25) make one line of 19.75; a line of two fields counts in
    // none; a first field that is no date makes a line of its own.
    EXPECT_EQ(Textes(totaux),
              (QStringList{"2026/11/01\t10.000", "2026/12/01\t19.750", "2026/12/02\t3.000", "??\t1.000"}));
    EXPECT_DOUBLE_EQ(totaux[1].total, 19.75);
    EXPECT_DOUBLE_EQ(Total_general(totaux, {}), 33.75);
    EXPECT_DOUBLE_EQ(Total_general(totaux, {1}), 33.75);  // one line selected: all of them
    EXPECT_DOUBLE_EQ(Total_general(totaux, {1, 2}), 22.75);
}

TEST(Synthese, PurgeAUnMoisAuMoins) {
    struct Cas {
        const char* texte;
        const char* message;
    };
    const Cas cas[] = {{"14/11/2026", "Impossible de purger à moins d'un mois !"},  // 30 days back
                       {"13/11/2026", nullptr},                                     // 31 days back
                       {"01/01/2026", nullptr},
                       {"32/11/2026", "Saisissez une date de purge correcte !"},
                       {"", "Saisissez une date de purge correcte !"}};
    for (const Cas& c : cas) {
        Messages::Efface();
        if (c.message) Messages::Repondre(Reponse::Ok);
        EXPECT_EQ(Date_purge(QLatin1String(c.texte), aujourdhui).has_value(), c.message == nullptr) << c.texte;
        EXPECT_EQ(Messages::Textes(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList()) << c.texte;
    }

    // The purge keeps the lines dated on or after it; those without a date go.
    EXPECT_EQ(Lignes_purgees(lignes, QDate(2026, 12, 1)), (QStringList{lignes[0], lignes[1], lignes[2]}));
    // On leaving, a date the purge would refuse filters nothing; an old one filters, keeping the
    // lines without a date.
    EXPECT_EQ(Lignes_enregistrees(lignes, QStringLiteral("01/12/2026"), aujourdhui), lignes);
    EXPECT_EQ(Lignes_enregistrees(lignes, QString(), aujourdhui), lignes);
    EXPECT_EQ(Lignes_enregistrees(lignes, QStringLiteral("02/11/2026"), aujourdhui),
              (QStringList{lignes[0], lignes[1], lignes[2], lignes[4], lignes[5]}));
}

TEST(FenetreSynthese, SupprimerPurgerQuitter) {
    platform::Fixe_horloge(QDateTime(aujourdhui, QTime(10, 0)));
    const QString chemin = testsupport::Chemin("SYNTHESE.TXT");
    platform::Ecrit_fichier_windows(chemin, lignes);
    FRM_synthese f(chemin);
    f.show();
    ASSERT_EQ(f.LST_synthese->count(), 6);
    EXPECT_EQ(f.LST_total->count(), 4);
    EXPECT_EQ(f.ZLB_tot->text(), QStringLiteral("Total général : "));
    EXPECT_EQ(f.TXT_total->text(), QStringLiteral("33.750"));
    f.LST_total->item(1)->setSelected(true);
    f.LST_total->item(2)->setSelected(true);
    EXPECT_EQ(f.ZLB_tot->text(), QStringLiteral("Total sélection : "));
    EXPECT_EQ(f.TXT_total->text(), QStringLiteral("22.750"));

    // Delete removes the selected line; the totals follow, the file not yet.
    f.LST_synthese->setCurrentRow(1);
    QTest::keyClick(f.LST_synthese, Qt::Key_Delete);
    EXPECT_EQ(f.LST_synthese->count(), 5);
    EXPECT_EQ(f.LST_synthese->currentRow(), 4);
    EXPECT_EQ(f.TXT_total->text(), QStringLiteral("30.750"));
    EXPECT_EQ(platform::Lit_lignes_windows(chemin), lignes);

    // A purge a month back rewrites the file; the list shows what it holds.
    f.TXT_date_purge->setText(QStringLiteral("01/11/2026"));
    f.BUT_purger->click();
    EXPECT_TRUE(Messages::Textes().isEmpty());
    const QStringList gardees = {lignes[0], lignes[2], lignes[3]};
    EXPECT_EQ(platform::Lit_lignes_windows(chemin), gardees);
    EXPECT_EQ(f.Lignes(), gardees);

    // One more line removed, kept on leaving.
    f.LST_synthese->setCurrentRow(0);
    QTest::keyClick(f.LST_synthese, Qt::Key_Delete);
    Messages::Repondre(Reponse::Oui);
    f.BUT_quitter->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Messages::Textes(), QStringList{"Voulez-vous enregistrer les modifs effectuées?"});
    EXPECT_EQ(platform::Lit_lignes_windows(chemin), (QStringList{lignes[2], lignes[3]}));
}

// Ten weeks of a factory's files printed: every line and every day's total, on as many pages as they
// take, the PDF written told.
TEST(FenetreSynthese, ImprimerDixSemainesSurPlusieursPages) {
    platform::Fixe_horloge(QDateTime(aujourdhui, QTime(10, 0)));
    ASSERT_TRUE(platform::Choisit_imprimante(platform::nom_imprimante_pdf));
    platform::Fixe_dossier_pdf(testsupport::Dossier_test());
    QStringList dix_semaines;
    for (int jour = 70; jour >= 1; --jour) {
        const QString date = aujourdhui.addDays(-jour).toString(QStringLiteral("dd/MM/yyyy"));
        dix_semaines << date + QStringLiteral("\tFABR%1.DAT\t%2").arg(jour).arg(jour + 0.5)
                     << date + QStringLiteral("\tFABR%1_2.DAT\t2").arg(jour);
    }
    const QString chemin = testsupport::Chemin("SYNTHESE.TXT");
    platform::Ecrit_fichier_windows(chemin, dix_semaines);
    FRM_synthese f(chemin);
    f.show();
    const auto imprime = [&](Reponse choix) {
        Messages::Efface();
        Messages::Repondre({choix, Reponse::Ok, Reponse::Ok});
        f.BUT_imprimer->click();
        const QString pdf = platform::Dernier_fichier_pdf();
        EXPECT_EQ(Messages::Textes(),
                  (QStringList{"Voulez-vous imprimer le total par jour (Oui) ou le détail des fichiers (Non) ?",
                               "Impression terminée !", "Le document a été écrit en PDF dans le fichier :\n" + pdf}));
        const int pages = testsupport::Pages_pdf(pdf);
        EXPECT_GE(pages, 2);
        QString texte;
        for (int page = 1; page <= pages; ++page) texte += testsupport::Texte_pdf(pdf, page);
        return texte;
    };
    const QString detail = imprime(Reponse::Non);
    for (int jour = 70; jour >= 1; --jour) {
        EXPECT_TRUE(detail.contains(QStringLiteral("FABR%1.DAT").arg(jour))) << jour;
        EXPECT_TRUE(detail.contains(QStringLiteral("FABR%1_2.DAT").arg(jour))) << jour;
    }
    const QString totaux = imprime(Reponse::Oui);
    for (int jour = 70; jour >= 1; --jour)
        EXPECT_TRUE(totaux.contains(
            QRegularExpression(aujourdhui.addDays(-jour).toString(QStringLiteral("yyyy/MM/dd")) +
                               QStringLiteral("\\s+") + QString::number(jour + 2.5, 'f', 3).replace('.', "\\."))))
            << jour;
}

TEST(FenetreSynthese, SansFichierRienAMontrer) {
    factories::usine.CHEMIN_RECUP_USINE = testsupport::Dossier_test();
    Messages::Repondre(Reponse::Ok);
    Montre_synthese(nullptr);
    EXPECT_EQ(Messages::Textes(), QStringList{"Aucune synthèse disponible !"});
}
