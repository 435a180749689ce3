/*
 * Checks the settings window in three layers: the validation of a filled screen, the calculation
 * of which parts are shown, and the real window from opening to saving. Valide_parametres takes
 * the screen's values, normalises them, and fills the configuration and the work folder, or
 * returns false after a message. The window tests start with Site(), which prepares the factory
 * database, the settings file, the Word model and the configuration the window displays. After
 * each closing, the result code, the global configuration and the file are compared with what was
 * chosen. The repair window is tested last, on the same prepared database.
 */
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "common/window_driver.h"
#include "foundation/main_window/main_window.h"
#include "foundation/main_window/settings_window.h"
#include "foundation/own_database/own_database.h"
#include "foundation/own_database/own_db_fixture.h"
#include "foundation/own_database/repair_window.h"
#include "foundation/own_database/schema_patches.h"
#include "foundation/startup/site_config_io.h"
#include "foundation/startup/system_folders.h"
#include "foundation/widgets/window_helpers.h"
#include "platform/text/ini_profile.h"

using namespace foundation;
using namespace owndb_test;
using platform::Reponse;
using testsupport::Controle;

namespace {

QString Ini() { return testsupport::Chemin("PIRANDEL.INI"); }
// The fallback text makes a missing key fail differently from a key saved with an empty value.
QString Cle(const char* cle) { return platform::Lit_chaine_profil(Ini(), "SITE", QLatin1String(cle), "<absente>"); }

// A valid screen: every check passes without a question.
Ecran_parametres Ecran_valide() {
    Ecran_parametres e;
    e.nom_site = QStringLiteral("SITE");
    e.qui_suis_je = QStringLiteral("MOI");
    e.format_date = QStringLiteral("dd/mm/yyyy");
    // The folders end with a separator on purpose: a formulation folder without one is checked for
    // its sequence list and would bring a message.
    e.rep_temp = QStringLiteral("/tmp/x/");
    e.repertoire_orben = QStringLiteral("/orben/");
    e.chemin_usines = QStringLiteral("/base/");
    return e;
}

// A site in the file mode with the factories given, its settings file and work folder in the
// test's folder, and the RJE model present.
void Site(const QStringList& usines) {
    // The order matters: the patches prepare the tables and the opening fills base_usines, which
    // the inserts below use.
    Site_fichier();
    ASSERT_TRUE(Applique_patches());
    ASSERT_TRUE(Ouverture_bases());
    // Factories are numbered from 1 in the order given, so {"NORD", "SUD"} becomes codes 1 and 2.
    int code = 1;
    for (const QString& u : usines)
        base_usines->Execute(
            QStringLiteral("INSERT INTO USINES(CODE_USINE, NOM_USINE) VALUES (%1, '%2')").arg(code++).arg(u));
    repertoire_ini = testsupport::Dossier_test();
    // The work folder is placed in the file and not in the configuration, since the window takes
    // that value from the file.
    testsupport::Ecrit_fichier(Ini(), "[SITE]\r\nREP_TEMP=" + testsupport::Chemin("travail/").toUtf8() + "\r\n");
    repertoire_modeles = testsupport::Chemin("modeles/");
    QDir().mkpath(repertoire_modeles);
    // Without this model, a window opened with Word present would raise a message that the tests
    // using this preparation do not expect.
    testsupport::Ecrit_fichier(repertoire_modeles + "MODELE_RJE.DOC", "doc");
    auto& c = configuration_site;
    c.NOM_SITE = QStringLiteral("SITE");
    c.NOM_FORMULATEUR = QStringLiteral("MOI");
    c.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
    c.TYPE_MESSAGERIE = QStringLiteral("NOTES");
    c.REPERTOIRE_ORBEN = testsupport::Dossier_test();
    c.TYPE_CODE_BARRE = QStringLiteral("CODE39");
    c.IMPRIMANTE_GENERIQUE = QStringLiteral("COURANTE");
    droits_administrateur = true;
}

}  // namespace

// Goes through Valide_parametres without a window: the normalised names, the refusals, the date
// format and the folders. The screen is passed by reference because the cleaned values are written
// back into it as well as into the configuration.
TEST(Parametres, ControlesDeValider) {
    Type_configuration_site c;
    QString rep;

    Ecran_parametres e = Ecran_valide();
    // Outer spaces are removed and the name is put in upper case, the inner space being kept: "
    // site nord " gives "SITE NORD" in both places.
    e.nom_site = QStringLiteral("  site nord ");
    e.qui_suis_je = QStringLiteral(" jean ");
    ASSERT_TRUE(Valide_parametres(e, c, rep));
    EXPECT_EQ(e.nom_site, QStringLiteral("SITE NORD"));
    EXPECT_EQ(c.NOM_SITE, QStringLiteral("SITE NORD"));
    EXPECT_EQ(c.NOM_FORMULATEUR, QStringLiteral("JEAN"));
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());

    // One refusal: the change that spoils a valid screen, the answers in the order the boxes
    // appear, and the texts expected in that same order.
    struct Refus {
        std::function<void(Ecran_parametres&)> change;
        std::vector<Reponse> reponses;
        QStringList messages;
    };
    // Two spaces count as an empty site name. The eight-character format takes two answers: No to
    // the question, then Ok to the message that refuses it.
    const Refus refus[] = {
        {[](Ecran_parametres& e) { e.nom_site = "  "; }, {Reponse::Ok}, {"Le nom du site est obligatoire !"}},
        {[](Ecran_parametres& e) { e.qui_suis_je = ""; },
         {Reponse::Ok},
         {"L'identité du formulateur est obligatoire !"}},
        {[](Ecran_parametres& e) { e.format_date = ""; }, {Reponse::Ok}, {"Vous devez indiquer le format de date !"}},
        {[](Ecran_parametres& e) { e.format_date = "yyyymmdd"; },
         {Reponse::Non, Reponse::Ok},
         {"Etes-vous sûr du format de date ?", "Indiquez un format correct !"}},
    };
    for (const Refus& r : refus) {
        testsupport::Messages::Efface();
        for (Reponse rep_message : r.reponses) testsupport::Messages::Repondre(rep_message);
        // Each case starts again from a valid screen, so a refusal can come only from the one
        // field it changes.
        Ecran_parametres ecran = Ecran_valide();
        r.change(ecran);
        EXPECT_FALSE(Valide_parametres(ecran, c, rep));
        EXPECT_EQ(testsupport::Messages::Textes(), r.messages);
    }

    // A free format of 8 characters is accepted after Yes; the formats of the options never ask.
    testsupport::Messages::Efface();
    testsupport::Messages::Repondre(Reponse::Oui);
    e = Ecran_valide();
    e.format_date = QStringLiteral("yyyymmdd");
    EXPECT_TRUE(Valide_parametres(e, c, rep));
    EXPECT_EQ(c.FORMAT_DATE_ODBC, QStringLiteral("yyyymmdd"));
    for (const QString& f : formats_date_options) {
        e.format_date = f;
        EXPECT_TRUE(Valide_parametres(e, c, rep));
    }
    // The single text is the question about "yyyymmdd"; the option formats added none.
    EXPECT_EQ(testsupport::Messages::Textes().size(), 1);

    // Folders: empty boxes give the roots, a missing final separator is added. The work folder's
    // root is the user's private folder of the temporary folder, made ready, not the temporary
    // folder every user writes into.
    testsupport::Messages::Efface();
    const QString tmp = testsupport::Chemin("tmp");
    QDir().mkpath(tmp);
    // TMPDIR points into the test's folder, which is where the private folder must then be made.
    // For a user number of 1000 its path ends in /pirandel-1000/.
    testsupport::Variable_environnement tmpdir("TMPDIR", tmp.toUtf8());
    const QString prive = tmp + QStringLiteral("/pirandel-") + QString::number(getuid()) + QLatin1Char('/');
    e = Ecran_valide();
    // Spaces alone count as an empty box, so the default work folder is used.
    e.rep_temp = QStringLiteral("  ");
    e.repertoire_orben = QString();
    e.chemin_usines = QString();
    EXPECT_TRUE(Valide_parametres(e, c, rep));
    EXPECT_EQ(rep, prive);
    // The folder was created by the validation itself, readable and writable by its owner alone.
    EXPECT_EQ(testsupport::Mode_fichier(prive), 0700);
    // Open to others' writing, it is refused with the reason.
    ::chmod(QFile::encodeName(prive).constData(), 0777);
    testsupport::Messages::Repondre(Reponse::Ok);
    EXPECT_FALSE(Valide_parametres(e, c, rep));
    ASSERT_EQ(testsupport::Messages::Textes().size(), 1);
    // The message gives the folder without its final separator, hence the last character taken
    // off.
    EXPECT_TRUE(testsupport::Messages::Textes()[0].startsWith(QStringLiteral("Le dossier ") + prive.chopped(1) +
                                                              QStringLiteral(" est ouvert en écriture")));
    testsupport::Messages::Efface();
    // An empty formulation folder becomes the root "/", while an empty factory folder takes the
    // program's default place.
    EXPECT_EQ(c.REPERTOIRE_ORBEN, QStringLiteral("/"));
    EXPECT_EQ(c.CHEMIN_BASE_USINES, Dossier_base_usines_defaut());
    // Both repairs at once: the outer spaces go and the separator is added, giving "/data/temp/".
    e.rep_temp = QStringLiteral(" /data/temp ");
    e.chemin_usines = QStringLiteral("/data/base");
    EXPECT_TRUE(Valide_parametres(e, c, rep));
    EXPECT_EQ(rep, QStringLiteral("/data/temp/"));
    EXPECT_EQ(c.CHEMIN_BASE_USINES, QStringLiteral("/data/base/"));
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());

    // The formulation folder typed without its separator is checked for its sequence list; the
    // save goes on. Typed with it, it is not checked.
    const QString orben = testsupport::Chemin("F");
    QDir().mkpath(orben);
    e.repertoire_orben = orben;
    testsupport::Messages::Repondre(Reponse::Ok);
    EXPECT_TRUE(Valide_parametres(e, c, rep));
    EXPECT_EQ(c.REPERTOIRE_ORBEN, orben + "/");
    // The path in the message is the completed one, so the separator is added before the list is
    // looked for.
    EXPECT_EQ(testsupport::Messages::Textes(),
              QStringList{"Pas de fichiers de séquence présent dans le répertoire " + orben + "/VVD/ !"});
    testsupport::Messages::Efface();
    e.repertoire_orben = orben + "/";
    EXPECT_TRUE(Valide_parametres(e, c, rep));
    // Folder and file are made in lower case, although the message names VVD: the search has to
    // ignore case to find them.
    QDir().mkpath(orben + "/vvd");
    testsupport::Ecrit_fichier(orben + "/vvd/sp_seq.cl", "x");
    e.repertoire_orben = orben;
    EXPECT_TRUE(Valide_parametres(e, c, rep));
    EXPECT_TRUE(testsupport::Messages::Textes().isEmpty());
}

// With a single factory, the window shows that one even when the configured default names another:
// SUD is configured, NORD is shown and then saved.
TEST(Parametres, UneSeuleUsineEtEnregistrement) {
    Site({"NORD"});
    configuration_site.USINE_DEFAUT = QStringLiteral("SUD");
    FRM_parametres f;
    auto* usine = Controle<QComboBox>(&f, "CBX_usine");
    EXPECT_EQ(usine->currentText(), QStringLiteral("NORD"));
    EXPECT_EQ(Controle<QLineEdit>(&f, "TXT_rep_temp")->text(), testsupport::Chemin("travail/"));
    auto* site = Controle<QLineEdit>(&f, "TXT_nom_site");
    site->setText(QStringLiteral("  nouveau site "));
    Controle<QLineEdit>(&f, "TXT_repertoire_ORBEN")->setText(testsupport::Dossier_test());
    // Accepted means that the validation passed and the window closed; the checks after it compare
    // the box, the configuration and the file.
    const int r = testsupport::Execute(f, [&] { Controle<QPushButton>(&f, "BUT_valider")->click(); });
    EXPECT_EQ(r, QDialog::Accepted);
    // The box itself shows the cleaned name, since validation writes its result back to the
    // screen.
    EXPECT_EQ(site->text(), QStringLiteral("NOUVEAU SITE"));
    EXPECT_EQ(configuration_site.USINE_DEFAUT, QStringLiteral("NORD"));
    EXPECT_EQ(Cle("USINE_DEFAUT"), QStringLiteral("NORD"));
    EXPECT_EQ(Cle("NOM_SITE"), QStringLiteral("NOUVEAU SITE"));
    EXPECT_EQ(Cle("REP_TEMP"), testsupport::Chemin("travail/"));
    EXPECT_EQ(nb_usines, 1);
}

// Changes several controls, has one save refused, then gives up. Neither the changes nor the
// refused attempt may reach the configuration or the file.
TEST(Parametres, AbandonLaisseLaConfigurationInchangee) {
    Site({"NORD", "SUD"});
    configuration_site.USINE_DEFAUT = QStringLiteral("SUD");
    // Kept as raw bytes, so that even a rewrite with the same values in another layout would be
    // noticed.
    const QByteArray fichier = testsupport::Lit_fichier(Ini());
    FRM_parametres f;
    EXPECT_EQ(Controle<QComboBox>(&f, "CBX_usine")->currentText(), QStringLiteral("SUD"));
    // Ticked by the user, then a date option and the free format.
    Controle<QCheckBox>(&f, "CHK_AUTOMATIQUE")->click();
    Element<QRadioButton>(&f, "OPT_format_date", 1)->click();
    Element<QRadioButton>(&f, "OPT_format_date", 3)->click();
    EXPECT_FALSE(Controle<QLineEdit>(&f, "TXT_format_date")->isHidden());
    Controle<QLineEdit>(&f, "TXT_nom_site")->setText(QString());
    testsupport::Messages::Repondre({Reponse::Ok});
    // A refusal leaves the window usable, and it is then closed through BUT_abandon.
    Controle<QPushButton>(&f, "BUT_valider")->click();  // refused: the site name is missing
    const int r = testsupport::Execute(f, [&] { Controle<QPushButton>(&f, "BUT_abandon")->click(); });
    EXPECT_EQ(r, QDialog::Rejected);
    EXPECT_FALSE(configuration_site.TRANSFERT_AUTOMATIQUE);
    EXPECT_EQ(configuration_site.FORMAT_DATE_ODBC, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(configuration_site.NOM_SITE, QStringLiteral("SITE"));
    EXPECT_EQ(testsupport::Lit_fichier(Ini()), fichier);
}

// Opens the window with many parts shown, then follows the screen's rules as choices change, and
// ends with a save that shows which hidden values are kept.
TEST(Parametres, AutreFormatVideEtReglesDeLEcran) {
    Site({"NORD", "SUD"});
    auto& c = configuration_site;
    // This format is none of the option formats, so the window must select option 3 and put the
    // text in the free box.
    c.FORMAT_DATE_ODBC = QStringLiteral("dd.mm.yyyy");
    c.TYPE_MESSAGERIE = QStringLiteral("SMTP");
    c.ADRESSE_SMTP = QStringLiteral("smtp.site");
    c.GESTION_ETIQ = true;
    c.WORD_PRESENT = true;
    c.UTILISATION_WORD = true;
    c.TRANSFERT_AUTOMATIQUE = true;
    droits_administrateur = false;
    QFile::remove(repertoire_modeles + "MODELE_RJE.DOC");
    // The program ticking "Word present" runs its rule: the models are missing.
    testsupport::Messages::Repondre(Reponse::Ok);
    // The message about the models comes during construction, before any click, which is why its
    // answer is already in the queue.
    FRM_parametres f;
    EXPECT_EQ(
        testsupport::Messages::Textes(),
        QStringList{
            "Attention, il vous manque les modèles RJE et LLB, procurez vous les auprès du service informatique !"});
    EXPECT_TRUE(Element<QRadioButton>(&f, "OPT_format_date", 3)->isChecked());
    EXPECT_EQ(Controle<QLineEdit>(&f, "TXT_format_date")->text(), QStringLiteral("dd.mm.yyyy"));
    EXPECT_FALSE(Controle<QLineEdit>(&f, "TXT_format_date")->isHidden());
    EXPECT_FALSE(Controle<QGroupBox>(&f, "FRA_smtp")->isHidden());
    EXPECT_FALSE(Controle<QGroupBox>(&f, "FRA_type_code_barre")->isHidden());
    EXPECT_FALSE(Controle<QCheckBox>(&f, "CHK_delai_attente")->isHidden());
    EXPECT_FALSE(Controle<QGroupBox>(&f, "FRA_pdf_rtf")->isHidden());
    EXPECT_EQ(Controle<QCheckBox>(&f, "CHK_utilisation_word")->text(),
              QStringLiteral("Utilisation des transferts DOC"));
    EXPECT_TRUE(Element<QRadioButton>(&f, "OPT_pdf_rtf", 1)->isChecked());
    EXPECT_FALSE(Controle<QComboBox>(&f, "CBX_imprimante")->isEnabled());  // not an administrator
    // No default factory is configured in this test, so the list stays without a choice even
    // though two factories exist.
    EXPECT_EQ(Controle<QComboBox>(&f, "CBX_usine")->currentText(), QString());
    EXPECT_EQ(Controle<QLabel>(&f, "ZLB_titre_forme")->text(), QStringLiteral("FRM_parametres"));

    // Option 0 stands for NOTES and option 2 for SMTP; leaving SMTP hides its frame.
    Element<QRadioButton>(&f, "OPT_messagerie", 0)->click();
    EXPECT_TRUE(Element<QRadioButton>(&f, "OPT_messagerie", 0)->isChecked());
    EXPECT_EQ(f.Ecran().messagerie, 0);
    EXPECT_TRUE(Controle<QGroupBox>(&f, "FRA_smtp")->isHidden());
    // The box was ticked at opening, so this click unticks it, and the caption loses its "DOC"
    // ending.
    Controle<QCheckBox>(&f, "CHK_word_present")->click();
    EXPECT_EQ(Controle<QCheckBox>(&f, "CHK_utilisation_word")->text(), QStringLiteral("Utilisation des transferts"));

    // "Autre" with nothing typed.
    Controle<QLineEdit>(&f, "TXT_format_date")->clear();
    testsupport::Messages::Efface();
    testsupport::Messages::Repondre(Reponse::Ok);
    Controle<QPushButton>(&f, "BUT_valider")->click();
    EXPECT_EQ(testsupport::Messages::Textes(), QStringList{"Vous devez indiquer le format de date !"});

    // A ten-character free format is saved without a question, with the other values.
    Controle<QLineEdit>(&f, "TXT_format_date")->setText(QStringLiteral(" yyyy.mm.dd "));
    Controle<QCheckBox>(&f, "CHK_AUTOMATIQUE")->click();
    const int r = testsupport::Execute(f, [&] { Controle<QPushButton>(&f, "BUT_valider")->click(); });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_EQ(c.FORMAT_DATE_ODBC, QStringLiteral("yyyy.mm.dd"));
    EXPECT_EQ(Cle("FORMAT_DATE_ODBC"), QStringLiteral("yyyy.mm.dd"));
    EXPECT_FALSE(c.TRANSFERT_AUTOMATIQUE);
    // Switches are saved as words in the file; an unticked box is written as NON.
    EXPECT_EQ(Cle("TRANSFERT_AUTOMATIQUE"), QStringLiteral("NON"));
    EXPECT_EQ(c.TYPE_MESSAGERIE, QStringLiteral("NOTES"));
    // The messaging is now NOTES and the SMTP frame is hidden, yet the address is kept for a later
    // return to SMTP.
    EXPECT_EQ(c.ADRESSE_SMTP, QStringLiteral("smtp.site"));
    EXPECT_FALSE(c.WORD_PRESENT);
}

// Frames that appear must fit in the window as first laid out, and frames that go must not shrink
// it.
TEST(Parametres, LaFenetreGardeSaTailleQuandSesCadresApparaissent) {
    Site({"NORD"});
    FRM_parametres f;
    f.show();
    QCoreApplication::processEvents();
    // Measured after the pending events have run, so the first layout is already applied.
    const QSize taille = f.size();
    auto* format = Controle<QLineEdit>(&f, "TXT_format_date");
    ASSERT_TRUE(format->isHidden());
    // Each choice that shows a part of the screen, then each that hides it again.
    const std::vector<QAbstractButton*> choix = {
        Element<QRadioButton>(&f, "OPT_format_date", 3), Element<QRadioButton>(&f, "OPT_messagerie", 2),
        Controle<QCheckBox>(&f, "CHK_utilisation_word"), Controle<QCheckBox>(&f, "CHK_gestion_etiquettes"),
        Element<QRadioButton>(&f, "OPT_format_date", 0), Element<QRadioButton>(&f, "OPT_messagerie", 0),
        Controle<QCheckBox>(&f, "CHK_utilisation_word"), Controle<QCheckBox>(&f, "CHK_gestion_etiquettes"),
    };
    for (QAbstractButton* b : choix) {
        // Clicks near the left edge at mid height, on the mark itself; the centre of a wide button
        // may lie beyond its caption, where a click has no effect.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        QCoreApplication::processEvents();
        EXPECT_EQ(f.size(), taille) << b->objectName().toStdString();
        if (b == choix[0]) {
            EXPECT_FALSE(format->isHidden());
            // Two opposite corners, converted to the window's coordinates, are enough to prove
            // that the whole box lies inside the window.
            EXPECT_TRUE(f.rect().contains(format->mapTo(&f, format->rect().topLeft())));
            EXPECT_TRUE(f.rect().contains(format->mapTo(&f, format->rect().bottomRight())));
        }
    }
    EXPECT_TRUE(format->isHidden());
}

// Tests the screen's rules without building a window, so a failure here points at the calculation
// and not at the layout.
TEST(Parametres, AspectDeLEcranSelonSesChoix) {
    struct Cas {
        Choix_parametres choix;
        bool libre, smtp, pdf, code_barre;
        const char* legende;
    } cas[] = {
        {{}, false, false, false, false, "Utilisation des transferts"},
        {{3, 2, true, true, true}, true, true, true, true, "Utilisation des transferts DOC"},
        {{2, 1, false, true, false}, false, false, false, false, "Utilisation des transferts DOC"},
    };
    for (const Cas& k : cas) {
        const Aspect_parametres a = Calcule_aspect_parametres(k.choix);
        EXPECT_EQ(a.format_libre_visible, k.libre);
        EXPECT_EQ(a.smtp_visible, k.smtp);
        EXPECT_EQ(a.pdf_rtf_visible, k.pdf);
        EXPECT_EQ(a.code_barre_visible, k.code_barre);
        EXPECT_EQ(a.legende_utilisation_word, QString::fromUtf8(k.legende));
    }
    EXPECT_EQ(Format_de_l_option(2), QStringLiteral("YYYY-MM-DD"));
    // Option 3 is the free format and has no text of its own; it is typed by the user.
    EXPECT_EQ(Format_de_l_option(3), QString());
    EXPECT_EQ(Option_messagerie(QStringLiteral("SMTP")), 2);
    // The comparison respects case, and -1 means that no option matches.
    EXPECT_EQ(Option_messagerie(QStringLiteral("smtp")), -1);
    EXPECT_EQ(Option_code_barre(QStringLiteral("CODE128")), 1);
    // A single factory replaces a different default, two or more leave it as configured, and an
    // empty default stays empty even with a single factory.
    EXPECT_EQ(Usine_affichee({"NORD"}, QStringLiteral("SUD")), QStringLiteral("NORD"));
    EXPECT_EQ(Usine_affichee({"NORD", "EST"}, QStringLiteral("SUD")), QStringLiteral("SUD"));
    EXPECT_EQ(Usine_affichee({"NORD"}, QString()), QString());
}

// Covers both ways out of the repair window: quitting gives Rejected and leaves
// reparation_effectuee false, repairing gives Accepted and sets it.
TEST(Reparation, ReparerCacheLaFenetreQuitterNon) {
    Site({"NORD"});
    {
        // This first window lives in its own block and is destroyed before the second one opens on
        // the same database.
        FRM_reparation_base f;
        reparation_effectuee = false;
        const int r = testsupport::Execute(f, [&] { Controle<QPushButton>(&f, "BUTquitter")->click(); });
        EXPECT_EQ(r, QDialog::Rejected);
        EXPECT_FALSE(reparation_effectuee);
        EXPECT_EQ(Element<QLabel>(&f, "ZLB_consigne", 5)->text(),
                  QStringLiteral("En cas de base de données corrompue, cet écran peut aussi permettre de la réparer."));
    }
    FRM_reparation_base f;
    testsupport::Messages::Repondre(Reponse::Ok);
    QString texte;
    // The progress text is read inside the callback, right after the click. It already holds the
    // closing line, so the repair runs to its end within the click.
    const int r = testsupport::Execute(f, [&] {
        Controle<QPushButton>(&f, "BUT_reparer")->click();
        texte = Controle<QPlainTextEdit>(&f, "TXTprocess")->toPlainText();
    });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_TRUE(reparation_effectuee);
    EXPECT_EQ(texte, QStringLiteral("REPARATION BASE USINE\nVEUILLEZ PATIENTER ...\nREPARATION BASE USINE TERMINEE !"));
    ASSERT_EQ(testsupport::Messages::Textes().size(), 1);
    EXPECT_TRUE(testsupport::Messages::Textes()[0].startsWith("Réparation et compactage terminés !"));
    // After the repair, a file with the MDS extension lies beside the database.
    EXPECT_TRUE(QFileInfo::exists(testsupport::Chemin("USINES.MDS")));
    // The program goes on with the compacted file.
    ASSERT_TRUE(base_usines);
    // Reading the factory back through the reopened global shows that the data came through the
    // compacting.
    EXPECT_EQ(Valeur(*base_usines, "SELECT NOM_USINE FROM USINES"), QStringLiteral("NORD"));
}
