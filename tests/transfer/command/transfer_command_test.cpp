// The transfer commands for formulas and raw materials, and the formula-choice dialog, on files of
// the test's folder.
#include "transfer/command/transfer_command.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "common/testsupport.h"
#include "common/window_driver.h"
#include "factories/record/factory_record.h"
#include "formula/rje/rje_file.h"
#include "formula/sent_list/sent_list.h"
#include "foundation/startup/globals.h"
#include "platform/system/clock.h"
#include "transfer/actions/transfer_actions.h"
#include "transfer/command/formula_choice_window.h"
#include "transfer/dispatch/dispatcher.h"
#include "transfer/lists/list_lines.h"

namespace {

using namespace transfer;
using testsupport::Messages;

// Goes through Ligne_liste_formules, so the tests hand the command lines laid out by the program's
// own formatter. The description and the displayed version are the same for each line; two lines
// differ only by number and internal version.
QString Ligne(const char* numero, const char* version_interne) {
    Ligne_formule l;
    l.description = QStringLiteral("ALIMENT");
    l.numero = QLatin1String(numero);
    l.version_affichee = QStringLiteral("1");
    l.version_interne = QLatin1String(version_interne);
    return Ligne_liste_formules(l);
}

// Reduit_versions edits the selection in place and returns true only when it deselected something.
// With 1/3, 1/7 and 1/5 all selected, only 1/7 stays and the result is true; with 1/3 and 2/5
// nothing changes and the result is false.
TEST(VersionsDUneFormule, SeuleLaPlusRecenteResteChoisie) {
    const struct {
        std::vector<const char*> lignes;  // "number/internal version"
        std::vector<bool> selection, attendue;
        bool reduit;
    } cas[] = {
        {{"1/3", "1/5"}, {true, true}, {false, true}, true},
        {{"1/5", "1/3"}, {true, true}, {true, false}, true},
        {{"1/3", "1/7", "1/5"}, {true, true, true}, {false, true, false}, true},
        {{"1/3", "2/5", "1/2"}, {true, true, true}, {true, true, false}, true},
        {{"1/3", "1/5"}, {true, false}, {true, false}, false},  // only selected lines count
        {{"1/3", "2/5"}, {true, true}, {true, true}, false},
        {{"1/10", "1/9"}, {true, true}, {true, false}, true},  // compared as numbers
    };
    for (const auto& c : cas) {
        QStringList lignes;
        for (const char* l : c.lignes) {
            // "1/10" gives formula 1, internal version 10. The temporary byte arrays live until
            // the call to Ligne returns, so the pointers passed on the next line stay valid.
            const QStringList p = QString::fromLatin1(l).split('/');
            lignes << Ligne(p[0].toLatin1().constData(), p[1].toLatin1().constData());
        }
        // Copied because the table is const and the function writes into the vector it receives.
        std::vector<bool> selection = c.selection;
        EXPECT_EQ(Reduit_versions(lignes, selection), c.reduit) << c.lignes.front();
        EXPECT_EQ(selection, c.attendue) << c.lignes.front();
    }
}

// Each test starts from the same factory record, an ORBEN origin with a text destination, and from
// a stopped clock. The record is a global the commands read directly, so a test changes a setting
// by assigning to it after SetUp has run.
class Commande : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        dossier = testsupport::Dossier_test();
        // Paths are built by plain concatenation throughout, so a folder must end with a slash.
        foundation::REP_TEMP = dossier + QStringLiteral("TEMP/");
        QDir().mkpath(foundation::REP_TEMP);
        auto& u = factories::usine;
        u.NOM_USINE = QStringLiteral("MOULIN NORD");
        u.CODE_USINE_ORBEN = QStringLiteral("35");
        u.TYPE_ORIGINE = QStringLiteral("ORBEN");
        u.TYPE_TRANSFERT = 3;
        u.TYPE_DEST_USINE = QStringLiteral("TEXTE");
        u.FORMAT_FICHIER_FORM_DEST_USINE = QStringLiteral("ALL");
        u.CHEMIN_FICHIER_FORM_DEST_USINE = dossier + QStringLiteral("usine/");
        // The destination must exist for a send to succeed; the failing-send test points the
        // record at a folder it does not create.
        QDir().mkpath(u.CHEMIN_FICHIER_FORM_DEST_USINE);
    }
    // The clock is global: without this, later tests in the same process would still run at the
    // fixed time.
    void TearDown() override { platform::Fixe_horloge(std::nullopt); }
    // Everything derives from k, which is how the expected texts can be read: k = 1 gives number
    // 1001, version 1, "ALIMENT 1", management code G1 and factory code U1.
    static formula::Type_formule Formule(int k) {
        formula::Type_formule f;
        f.numero = 1000 + k;
        f.indice_version = 1;
        f.nom = QStringLiteral("ALIMENT %1").arg(k);
        f.code_gestion = QStringLiteral("G%1").arg(k);
        f.code_usine = QStringLiteral("U%1").arg(k);
        f.taille_batch = 1000;
        f.total = 100;
        formula::Type_ligne_mp m;
        m.numero_mp = m.numero_mp_ligne = 7;
        m.nom_mp = QStringLiteral("BLE");
        m.code_usine_mp = m.code_gestion_mp = QStringLiteral("M7");
        // One raw material makes up the whole formula: 100 percent matches the total, and 1000
        // matches the batch size.
        m.pourcentage = 100;
        m.quantite_batch = 1000;
        formula::Ajoute_ligne(f, m);
        return f;
    }
    // The first formula is written with ajout false and the following ones with true, so {1, 2}
    // leaves one file holding 1001 and 1002. The check inside is an EXPECT because a gtest ASSERT
    // cannot be used in a function that returns a value.
    QString Rje(const QString& chemin, std::initializer_list<int> formules) {
        bool ajout = false;
        for (int k : formules) {
            formula::Type_formule f = Formule(k);
            EXPECT_TRUE(formula::Ecrit_formule_rje(f, chemin, ajout));
            ajout = true;
        }
        return chemin;
    }
    // The folder is listed anew at each call, so the answer reflects the disk at that moment.
    // Tests use it to check that a send leaves no gathering file behind, whether it succeeded,
    // failed or stopped early.
    QStringList Fichiers_temporaires() const {
        return QDir(foundation::REP_TEMP).entryList({QStringLiteral("RJE*.TMP")}, QDir::Files);
    }
    QString dossier;
};

TEST_F(Commande, NomDuFichierRjeTemporaire) {
    // The 35 expected after RJE is the CODE_USINE_ORBEN given in SetUp; only digits may follow the
    // underscore.
    const QString nom = Nom_fichier_rje_temporaire();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^RJE35_\\d+\\.TMP$")).match(nom.mid(foundation::REP_TEMP.size())).hasMatch())
        << nom.toStdString();
    EXPECT_TRUE(nom.startsWith(foundation::REP_TEMP));
    // Always a name that no file of the work folder bears.
    testsupport::Ecrit_fichier(nom, "");
    // Each name is compared with the existing file only, not with the other names drawn: no file
    // is created for those, so they may repeat.
    for (int i = 0; i < 20; ++i) EXPECT_NE(Nom_fichier_rje_temporaire(), nom);
}

// The stops before anything is gathered: nothing is written, nothing is sent.
TEST_F(Commande, ArretsAvantLeRassemblement) {
    // Both lines are formula 1001, with internal versions 3 and 5, so selecting both triggers the
    // reduction to the latest version.
    const QStringList lignes = {Ligne("1001", "3"), Ligne("1001", "5")};
    struct Cas {
        const char* nom;
        std::vector<bool> selection;
        bool commentaire_obligatoire;
        std::vector<platform::Reponse> reponses;
        QStringList messages;
        std::vector<bool> selection_finale;
    };
    const Cas cas[] = {
        {"commentaire",
         {true, false},
         true,
         {platform::Reponse::Ok},
         {"Le commentaire doit obligatoirement être renseigné !"},
         {true, false}},
        {"rien de choisi",
         {false, false},
         false,
         {platform::Reponse::Ok},
         {"Commencez par sélectionner au moins une formule !"},
         {false, false}},
        // Two lines of one formula: the older one is left out, and the question counts both lines.
        {"non",
         {true, true},
         false,
         {platform::Reponse::Ok, platform::Reponse::Non},
         {" vous avez essayé d'envoyer plusieurs versions de la même formule, seule la dernière sera envoyée.",
          "Etes-vous sûr de vouloir transférer ces formules ?"},
         {false, true}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Messages::Efface();
        factories::usine.COMMENTAIRE_FORM_OBLIGATOIRE = c.commentaire_obligatoire;
        // Answers are queued before the command runs, since its message boxes block until
        // answered. They are used in order: in the last case Ok closes the notice about versions,
        // then No answers the question.
        for (auto r : c.reponses) Messages::Repondre(r);
        Commande_formules commande;
        commande.lignes = lignes;
        commande.selection = c.selection;
        // Blanks alone count as no comment when one is mandatory; in the two other cases the same
        // blanks do not stop the command.
        commande.commentaire = QStringLiteral("   ");
        bool envoye = false;
        // The assignment is also the value returned, so the callback would both record that it was
        // reached and let the send go on.
        commande.selection_dans_rje = [&](const QString&) { return envoye = true; };
        commande.choix_offert = true;
        Transfert_formules(commande);
        EXPECT_EQ(Messages::Textes(), c.messages);
        // The selection belongs to the caller and is changed even when the user then answers No:
        // {true, true} comes back as {false, true}.
        EXPECT_EQ(commande.selection, c.selection_finale);
        EXPECT_FALSE(envoye);
        EXPECT_TRUE(Fichiers_temporaires().isEmpty());
        EXPECT_TRUE(QDir(factories::usine.CHEMIN_FICHIER_FORM_DEST_USINE).isEmpty());
    }
}

// Formulas taken from the formula files of a folder: gathered into the send's file, sent, archived.
TEST_F(Commande, FichiersTexteRassemblesEnvoyesEtArchives) {
    auto& u = factories::usine;
    u.TYPE_ORIGINE = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_FORM = QStringLiteral("RJE");
    u.CHEMIN_FICHIER_FORM = dossier + QStringLiteral("formulation/");
    u.SUPPRESSION_FORM_TEXTE_ORIGINE = true;
    QDir().mkpath(u.CHEMIN_FICHIER_FORM);
    // LOT1 holds two formulas and the others one each, so a count of files cannot be mistaken for
    // a count of formulas.
    Rje(u.CHEMIN_FICHIER_FORM + "LOT1.RJE", {1, 2});
    Rje(u.CHEMIN_FICHIER_FORM + "LOT2.RJE", {3});
    Rje(u.CHEMIN_FICHIER_FORM + "LOT3.RJE", {4});

    Commande_formules c;
    c.lignes_texte = {Ligne_fichier_formule("LOT1"), Ligne_fichier_formule("LOT2"), Ligne_fichier_formule("LOT3")};
    c.selection_texte = {true, false, true};
    // Row of LOT3, counted from zero; a row of -1 stands for no current file, as the test on
    // nothing to transfer shows.
    c.courante_texte = 2;
    c.format_texte = QStringLiteral("RJE");
    QString vu;
    int rafraichi = 0;
    c.rafraichit_fichiers_texte = [&] { ++rafraichi; };
    c.choix_offert = true;
    // Called after the gathering and before the send. The gathered file is deleted afterwards, so
    // its content can only be checked in here. Decharge_fichier_rje returns the number of formulas
    // and leaves them in the global formules_lues.
    c.selection_dans_rje = [&](const QString& chemin) {
        vu = chemin;
        EXPECT_EQ(formula::Decharge_fichier_rje(chemin), 3);
        QStringList numeros;
        for (const auto& f : formula::formules_lues) numeros << QString::number(f.numero);
        EXPECT_EQ(numeros, (QStringList{"1001", "1002", "1004"}));
        return true;
    };
    // A single answer is enough: with this text origin no confirmation is asked, and only the
    // closing message appears.
    Messages::Repondre(platform::Reponse::Ok);
    Transfert_formules(c);
    EXPECT_EQ(Messages::Textes(), QStringList{"Transfert terminé !"});
    EXPECT_TRUE(vu.startsWith(foundation::REP_TEMP + "RJE35_"));
    EXPECT_FALSE(QFile::exists(vu));  // deleted once sent
    // Counts formulas, not files: two from LOT1 and one from LOT3.
    EXPECT_EQ(formula::nb_elements_envoyes, 3);
    EXPECT_FALSE(testsupport::Lit_fichier(u.CHEMIN_FICHIER_FORM_DEST_USINE + "FORMULES.ALL").isEmpty());
    // The files sent moved into the archive; the other stays.
    EXPECT_TRUE(QFile::exists(u.CHEMIN_FICHIER_FORM + "ARCHIVES/LOT1.RJE"));
    EXPECT_TRUE(QFile::exists(u.CHEMIN_FICHIER_FORM + "ARCHIVES/LOT3.RJE"));
    EXPECT_FALSE(QFile::exists(u.CHEMIN_FICHIER_FORM + "LOT1.RJE"));
    EXPECT_TRUE(QFile::exists(u.CHEMIN_FICHIER_FORM + "LOT2.RJE"));
    // Once for the whole send, not once per archived file.
    EXPECT_EQ(rafraichi, 1);
}

// A text-origin send that did not reach the factory archives nothing: its files stay in the list,
// to be sent again, and the end of the send says which formulas did not leave.
TEST_F(Commande, EnvoiNonAboutiRienNArchive) {
    auto& u = factories::usine;
    u.TYPE_ORIGINE = QStringLiteral("TEXTE");
    u.FORMAT_FICHIER_FORM = QStringLiteral("RJE");
    u.CHEMIN_FICHIER_FORM = dossier + QStringLiteral("formulation/");
    u.SUPPRESSION_FORM_TEXTE_ORIGINE = true;
    // This folder is not created, which is what makes the write to the factory fail after the
    // gathering has succeeded.
    u.CHEMIN_FICHIER_FORM_DEST_USINE = dossier + QStringLiteral("absent/");
    QDir().mkpath(u.CHEMIN_FICHIER_FORM);
    Rje(u.CHEMIN_FICHIER_FORM + "LOT1.RJE", {1, 2});

    Commande_formules c;
    c.lignes_texte = {Ligne_fichier_formule("LOT1")};
    c.selection_texte = {true};
    c.courante_texte = 0;
    c.format_texte = QStringLiteral("RJE");
    int rafraichi = 0;
    c.rafraichit_fichiers_texte = [&] { ++rafraichi; };
    // One answer for the write error, one for the closing message that lists the formulas left
    // behind as number/version (name).
    Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
    Transfert_formules(c);
    EXPECT_EQ(Messages::Textes(),
              QStringList({"Impossible d'écrire le fichier " + u.CHEMIN_FICHIER_FORM_DEST_USINE +
                               "FORMULES.ALL : le dossier n'existe pas !",
                           "Transfert terminé, mais des formules n'ont pas été envoyées à MOULIN NORD.\n\nEn usine :\n"
                           "  1001/1 (ALIMENT 1)\n  1002/1 (ALIMENT 2)"}));
    EXPECT_TRUE(QFile::exists(u.CHEMIN_FICHIER_FORM + "LOT1.RJE"));
    EXPECT_FALSE(QDir(u.CHEMIN_FICHIER_FORM + "ARCHIVES").exists());
    // No file left the list, so there is nothing to refresh.
    EXPECT_EQ(rafraichi, 0);
    // The gathering file is removed on failure too; a new attempt gathers again from the files
    // still in the folder.
    EXPECT_TRUE(Fichiers_temporaires().isEmpty());
}

// After a send the list is filled again: what stays selected is found by formula and version,
// never by row (the versions sent have left the list, other formulas took their rows).
TEST(SelectionApresRafraichissement, ReporteeParFormuleEtVersion) {
    const QStringList avant = {Ligne("1", "3"), Ligne("2", "5"), Ligne("3", "1"), Ligne("4", "2")};
    const QStringList apres = {Ligne("3", "1"), Ligne("4", "2"), Ligne("4", "3"), Ligne("5", "1")};
    // The selected 1/3 and 2/5 are both gone. Carrying the selection over by row would have
    // wrongly chosen 3/1 and 4/2, formulas the user had not picked.
    EXPECT_EQ(Reporte_selection(avant, {true, true, false, false}, apres),
              (std::vector<bool>{false, false, false, false}));
    // 2/5 is gone, while 4/2 moved from row 3 to row 1 and is found there. 4/3 stays unselected:
    // the same formula in another version does not match.
    EXPECT_EQ(Reporte_selection(avant, {false, true, false, true}, apres),
              (std::vector<bool>{false, true, false, false}));
    // An empty selection is accepted and means nothing chosen; the result still has one entry per
    // new line.
    EXPECT_EQ(Reporte_selection(avant, {}, apres), (std::vector<bool>{false, false, false, false}));
}

TEST_F(Commande, RienATransferer) {
    auto& u = factories::usine;
    u.TYPE_ORIGINE = QStringLiteral("TEXTE");
    u.CHEMIN_FICHIER_FORM = dossier;
    const struct {
        const char* format;
        int courante;
        QStringList messages;
    } cas[] = {
        {"LIM", 0, {"Rien à transférer !"}},  // a format that cannot be gathered
        {"RJE", -1, {"Choisissez un fichier dans la liste !", "Rien à transférer !"}},
    };
    for (const auto& k : cas) {
        Messages::Efface();
        // The format set on the factory decides here: the command's own format_texte stays RJE in
        // both cases, yet LIM is refused.
        u.FORMAT_FICHIER_FORM = QLatin1String(k.format);
        Commande_formules c;
        c.lignes_texte = {Ligne_fichier_formule("LOT1")};
        c.selection_texte = {true};
        // With -1 the command asks for a file even though the only line is marked as selected.
        c.courante_texte = k.courante;
        c.format_texte = QStringLiteral("RJE");
        Messages::Repondre({platform::Reponse::Ok, platform::Reponse::Ok});
        Transfert_formules(c);
        // The LIM case shows one message but two answers were queued; the spare one must not be
        // left to answer a later dialog.
        Messages::Reponses_en_attente().clear();
        EXPECT_EQ(Messages::Textes(), k.messages) << k.format;
        EXPECT_TRUE(Fichiers_temporaires().isEmpty());
    }
}

TEST_F(Commande, ChoixDesFormulesAEnvoyer) {
    // The dialog works on this file itself: what is chosen is read back from the same path below.
    const QString chemin = Rje(foundation::REP_TEMP + "RJE35_12.TMP", {1, 2, 3});
    {
        FRM_choix_formules choix(chemin);
        EXPECT_EQ(choix.windowTitle(), QStringLiteral("Choix des formules à envoyer"));
        // Asserted rather than expected, because the next lines dereference items that would be
        // null in a shorter list.
        ASSERT_EQ(choix.LST_formules->count(), 3);
        // The management code is padded with blanks, then the name to 80 characters, so the
        // factory code lines up in a column.
        EXPECT_EQ(choix.LST_formules->item(0)->text(),
                  QStringLiteral("G1          ") + QStringLiteral("ALIMENT 1").leftJustified(80) + "U1");
        // Nothing chosen: said, and the dialog stays.
        Messages::Repondre(platform::Reponse::Ok);
        // The steps run while the dialog is open. The first validation finds nothing selected and
        // is refused; the second has rows 0 and 2, closes the dialog and rewrites the file with
        // 1001 and 1003.
        testsupport::Execute(choix, [&] {
            choix.Aucune();
            choix.BUT_valider->click();
            EXPECT_TRUE(choix.isVisible());
            choix.Toutes();
            choix.LST_formules->item(1)->setSelected(false);
            choix.BUT_valider->click();
        });
        EXPECT_EQ(Messages::Textes(), QStringList{"Vous devez au moins choisir une formule !"});
    }
    ASSERT_EQ(formula::Decharge_fichier_rje(chemin), 2);
    EXPECT_EQ(formula::formules_lues[0].numero, 1001);
    EXPECT_EQ(formula::formules_lues[1].numero, 1003);

    // Giving up: asked first; No keeps the dialog, Yes deletes the file.
    Messages::Efface();
    Messages::Repondre({platform::Reponse::Non, platform::Reponse::Oui});
    // Must be set up before Selection_dans_RJE is called, since that call opens the dialog and
    // does not return until it is closed.
    testsupport::Sur_fenetre_modale([](QWidget* w) {
        auto* choix = qobject_cast<FRM_choix_formules*>(w);
        ASSERT_TRUE(choix);
        choix->BUT_abandon->click();
        EXPECT_TRUE(choix->isVisible());
        choix->BUT_abandon->click();
    });
    testsupport::Garde_fou();
    // False tells the caller to stop the send; the file is already deleted by then, so the caller
    // has nothing left to send.
    EXPECT_FALSE(Selection_dans_RJE(chemin));
    EXPECT_FALSE(QFile::exists(chemin));
    EXPECT_EQ(Messages::Textes(), (QStringList{"Voulez vous vraiment abandonner ce transfert ?",
                                               "Voulez vous vraiment abandonner ce transfert ?"}));
}

TEST_F(Commande, FichierDesMatieresCopieVersSaDestination) {
    auto& u = factories::usine;
    testsupport::Ecrit_fichier(foundation::REP_TEMP + "RM.TMP", "MP\r\n");
    // The folder is not created here: for the TEXTE and FTP cases the copy has to create it.
    u.CHEMIN_FICHIER_MP_DEST = dossier + QStringLiteral("mp/");
    const struct {
        // attendu is the file name expected at the destination, or nullptr when no copy must be
        // made.
        const char *genre, *nom, *attendu;
    } cas[] = {{"TEXTE", "", "RM.TMP"}, {"FTP", "MATIERES.TXT", "MATIERES.TXT"}, {"ORBEN", "", nullptr}};
    for (const auto& c : cas) {
        // Cleared at each turn, so that a file copied for one case cannot satisfy the check of the
        // next.
        QDir(u.CHEMIN_FICHIER_MP_DEST).removeRecursively();
        u.TYPE_DEST_MP = QLatin1String(c.genre);
        u.NOM_FICHIER_MP_DEST = QLatin1String(c.nom);
        // True for ORBEN as well: having nothing to copy is a success, not a failure.
        EXPECT_TRUE(Copie_fichier_mp(foundation::REP_TEMP)) << c.genre;
        if (c.attendu)
            EXPECT_EQ(testsupport::Lit_fichier(u.CHEMIN_FICHIER_MP_DEST + c.attendu), QByteArray("MP\r\n"));
        else
            EXPECT_FALSE(QDir(u.CHEMIN_FICHIER_MP_DEST).exists());
    }
    // A destination that cannot be written: said, and the earlier file is not touched.
    u.TYPE_DEST_MP = QStringLiteral("TEXTE");
    // On Linux no folder can be created under /proc, even by root, so the failure does not depend
    // on who runs the tests.
    u.CHEMIN_FICHIER_MP_DEST = QStringLiteral("/proc/pas-ici/");
    Messages::Repondre(platform::Reponse::Ok);
    EXPECT_FALSE(Copie_fichier_mp(foundation::REP_TEMP));
    EXPECT_EQ(Messages::Textes(), QStringList{"Impossible de copier le fichier des matières premières vers "
                                              "/proc/pas-ici/RM.TMP (le dossier n'existe pas) !"});
}

TEST_F(Commande, MatieresSansOrigineOuSansChoix) {
    Commande_matieres c;
    c.lignes = {Ligne_liste_mp("BLE", "M7", QString(), "7")};
    c.selection = {false};
    // The line is not selected, yet no message comes: the origin is tested before the selection.
    // The same command run with the ORBEN origin does complain.
    factories::usine.TYPE_ORIGINE = QStringLiteral("TEXTE");
    Transfert_matieres(c);  // nothing, silently
    EXPECT_TRUE(Messages::Affiches().empty());
    factories::usine.TYPE_ORIGINE = QStringLiteral("ORBEN");
    Messages::Repondre(platform::Reponse::Ok);
    Transfert_matieres(c);
    EXPECT_EQ(Messages::Textes(), QStringList{"Commencez par sélectionner au moins une matière première !"});
    Messages::Efface();
    c.selection = {true};
    // With one line selected the question is in the singular; No must stop the command before
    // RM.TMP is written.
    Messages::Repondre(platform::Reponse::Non);
    Transfert_matieres(c);
    EXPECT_EQ(Messages::Textes(), QStringList{"Etes-vous sûr de vouloir transférer cette matière ?"});
    EXPECT_FALSE(QFile::exists(foundation::REP_TEMP + "RM.TMP"));
    // A global counter that callers can read after the command; a refused transfer must leave it
    // at zero.
    EXPECT_EQ(nb_matieres_envoyees, 0);
}

}  // namespace
