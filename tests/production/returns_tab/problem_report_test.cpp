// What a retrieval leaves for the record: the problem report's fixed columns, appended to
// PB_RECUP.TXT run after run and printed; the printed list of the error lines.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "foundation/startup/globals.h"
#include "platform/system/clock.h"
#include "platform/text/textfile.h"
#include "platform/ui/printing.h"
#include "production/production_fixture.h"
#include "production/returns_tab/problem_report.h"

using namespace production;
using platform::Reponse;
using testsupport::Messages;

namespace {

Ligne_erreur Erreur(const char* code, const char* formule, const char* version, const char* date, const char* quantite,
                    const char* debut, const char* fin) {
    Ligne_erreur l;
    l.code_usine = QString::fromUtf8(code);
    l.formule = QString::fromUtf8(formule);
    l.version = QString::fromUtf8(version);
    l.date = QString::fromUtf8(date);
    l.quantite = QString::fromUtf8(quantite);
    l.tonnes = l.quantite;
    l.date_debut = QString::fromUtf8(debut);
    l.date_fin = QString::fromUtf8(fin);
    return l;
}

const std::vector<Ligne_erreur> erreurs = {
    Erreur("5678", "5678", "1", "10/12/2026", "2.000", "01/01/2025", "01/06/2025"),
    Erreur("UN-CODE-TRES-LONG", "123456789012345678", "123456", "02/12/2026", "12345.6789", "Inconnue", "Inconnue"),
};
const QStringList messages = {QStringLiteral("PB date sur la formule ORBEN de code usine 5678"),
                              QStringLiteral("   (version 1, fabriquée le 10/12/2026 pour 2 tonnes)")};

}  // namespace

TEST(RapportProblemes, ColonnesFixes) {
    EXPECT_EQ(Rapport_problemes(QStringLiteral("ALPHA"), QDate(2026, 12, 14), erreurs, messages),
              (QStringList{"ALPHA", "Problèmes de récupération du 14/12/2026",
                           "Code Usine  Code Orben     Ver  DateFab     Quantite  DateDeb     DateFin",
                           "5678        5678           1    10/12/2026  2.000     01/01/2025  01/06/2025  ",
                           "UN-CODE-TRES1234567890123451234502/12/2026  12345.6789Inconnue    Inconnue    ", "",
                           "PB date sur la formule ORBEN de code usine 5678",
                           "   (version 1, fabriquée le 10/12/2026 pour 2 tonnes)"}));
}

// Two retrievals of a day: two reports one after the other in the file, each printed too; a report
// printed to PDF says where it went.
TEST_F(Production, RapportAjouteAPBRecupEtImprime) {
    Usine_production(1, "ALPHA", "35");
    Ouvre("ALPHA");
    const QString fichier = foundation::REP_TEMP + "PB_RECUP.TXT";
    Messages::Repondre(Reponse::Ok);
    EXPECT_TRUE(Rapport_recuperation(erreurs, messages));
    const QString premier_pdf = platform::Dernier_fichier_pdf();
    EXPECT_EQ(Messages::Textes(), QStringList{"Le document a été écrit en PDF dans le fichier :\n" + premier_pdf});
    EXPECT_TRUE(QFile::exists(premier_pdf));
    const QString pdf = testsupport::Texte_pdf(premier_pdf);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Problèmes de récupération du 14/12/2026"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("01/06/2025"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("(version 1, fabriquée le 10/12/2026 pour 2 tonnes)")))
        << pdf.toStdString();
    Messages::Repondre(Reponse::Ok);
    EXPECT_TRUE(Rapport_recuperation({}, {QStringLiteral("Le fichier FABR01.DAT ne peut être lu")}));
    const auto lignes = platform::Lit_lignes_windows(fichier);
    ASSERT_TRUE(lignes);
    const QStringList attendu = Rapport_problemes(QStringLiteral("ALPHA"), QDate(2026, 12, 14), erreurs, messages) +
                                QStringList{"ALPHA", "Problèmes de récupération du 14/12/2026", entete_rapport, "",
                                            "Le fichier FABR01.DAT ne peut être lu"};
    EXPECT_EQ(*lignes, attendu);
    EXPECT_TRUE(testsupport::Lit_fichier(fichier).contains("\r\n"));

    // A printer that fails does not keep the file from its report, and tells of no PDF.
    ASSERT_TRUE(platform::Choisit_imprimante(platform::nom_imprimante_pdf));
    platform::Fixe_fichier_sortie(testsupport::Chemin("absent/dossier/x.pdf"));
    Messages::Efface();
    EXPECT_TRUE(Rapport_recuperation({}, {QStringLiteral("troisième")}));
    EXPECT_EQ(Messages::Textes(), QStringList());
    EXPECT_EQ(platform::Lit_lignes_windows(fichier)->last(), QStringLiteral("troisième"));
}

// The printed list of the error lines: asked first; the formula's name in its own column, the
// quantity with its decimals, then the problem messages.
TEST_F(Production, ListeDesErreursImprimee) {
    Usine_production(1, "ALPHA", "35");
    Ouvre("ALPHA");
    platform::Fixe_fichier_sortie(testsupport::Chemin("erreurs.pdf"));
    Messages::Repondre(Reponse::Non);
    Imprime_erreurs(erreurs, messages);
    EXPECT_EQ(Messages::Textes(), QStringList{"Voulez-vous imprimer la liste des erreurs de récupération ?"});
    EXPECT_FALSE(QFile::exists(testsupport::Chemin("erreurs.pdf")));

    Messages::Efface();
    Messages::Repondre({Reponse::Oui, Reponse::Ok});
    Imprime_erreurs(erreurs, messages);
    EXPECT_EQ(Messages::Textes(),
              (QStringList{"Voulez-vous imprimer la liste des erreurs de récupération ?",
                           "Le document a été écrit en PDF dans le fichier :\n" + testsupport::Chemin("erreurs.pdf")}));
    const QString pdf = testsupport::Texte_pdf(testsupport::Chemin("erreurs.pdf"));
    EXPECT_TRUE(pdf.contains(QStringLiteral("ALIMENT 5678"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("2.000"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("PB date sur la formule ORBEN de code usine 5678"))) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("01/06/2025"))) << pdf.toStdString();
}

// Ninety-one error lines, each with its two messages, and a message wider than the page.
struct Beaucoup_d_erreurs {
    std::vector<Ligne_erreur> erreurs;
    QStringList messages;
    Beaucoup_d_erreurs() {
        for (int i = 1; i <= 91; ++i) {
            const QByteArray code = QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
            erreurs.push_back(Erreur(code.constData(), "5678", "1", "10/12/2026", "2.000", "01/01/2025", "01/06/2025"));
            messages << QStringLiteral("PB date sur la formule ORBEN de code usine ") + QString::fromLatin1(code)
                     << QStringLiteral("   (version 1, fabriquée le 10/12/2026 pour 2 tonnes) fin ") +
                            QString::fromLatin1(code);
        }
        messages << QStringLiteral(
            "Intégration interrompue du lot 2612140003 (mélange 1) : vérifiez dans ORBEN si "
            "ses tonnages y sont avant de le valider ! DERNIER-MOT");
    }
};

// Every page of a PDF, one after the other.
QString Texte_des_pages(const QString& pdf, int& pages) {
    pages = testsupport::Pages_pdf(pdf);
    QString tout;
    for (int page = 1; page <= pages; ++page) tout += testsupport::Texte_pdf(pdf, page) + QLatin1Char('\n');
    return tout;
}

// A report longer than a page: every error line and every message printed, none past the paper's
// bottom nor its right edge, each page taking up where the last one ended, a message and the line
// that goes on with it on the same page.
TEST_F(Production, UnRapportDePlusieursPagesImprimeChaqueLigne) {
    Usine_production(1, "ALPHA", "35");
    Ouvre("ALPHA");
    const Beaucoup_d_erreurs b;
    Messages::Repondre(Reponse::Ok);
    EXPECT_TRUE(Rapport_recuperation(b.erreurs, b.messages));
    int pages = 0;
    const QString tout = Texte_des_pages(platform::Dernier_fichier_pdf(), pages);
    EXPECT_GE(pages, 3);
    for (const Ligne_erreur& e : b.erreurs) {
        EXPECT_EQ(tout.count(QRegularExpression(
                      QStringLiteral("^") + e.code_usine + QStringLiteral("\\s+5678\\s+1\\s+10/12/2026"),
                      QRegularExpression::MultilineOption)),
                  1)
            << e.code_usine.toStdString();
        EXPECT_TRUE(tout.contains(QStringLiteral("pour 2 tonnes) fin ") + e.code_usine)) << e.code_usine.toStdString();
    }
    EXPECT_TRUE(tout.contains(QStringLiteral("DERNIER-MOT"))) << tout.toStdString();
    for (int page = 1; page <= pages; ++page) {
        const QString texte = testsupport::Texte_pdf(platform::Dernier_fichier_pdf(), page);
        for (const Ligne_erreur& e : b.erreurs)
            EXPECT_EQ(texte.contains(QStringLiteral("code usine ") + e.code_usine),
                      texte.contains(QStringLiteral("fin ") + e.code_usine))
                << e.code_usine.toStdString() << " page " << page;
    }
}

// The printed error list of as many lines: each line once, under the columns that show (no page of
// the codes alone for the columns that are not printed), then every message.
TEST_F(Production, UneListeDErreursDePlusieursPages) {
    Usine_production(1, "ALPHA", "35");
    Ouvre("ALPHA");
    const Beaucoup_d_erreurs b;
    Messages::Repondre({Reponse::Oui, Reponse::Ok});
    Imprime_erreurs(b.erreurs, b.messages);
    int pages = 0;
    const QString tout = Texte_des_pages(platform::Dernier_fichier_pdf(), pages);
    EXPECT_GE(pages, 3);
    for (const Ligne_erreur& e : b.erreurs) {
        // Its line, and its two messages.
        EXPECT_EQ(tout.count(e.code_usine), 3) << e.code_usine.toStdString();
        EXPECT_EQ(tout.count(QRegularExpression(e.code_usine + QStringLiteral("\\s+5678\\s+1\\s+ALIMENT 5678"))), 1)
            << e.code_usine.toStdString();
        EXPECT_TRUE(tout.contains(QStringLiteral("pour 2 tonnes) fin ") + e.code_usine)) << e.code_usine.toStdString();
    }
    EXPECT_TRUE(tout.contains(QStringLiteral("DERNIER-MOT"))) << tout.toStdString();
}
